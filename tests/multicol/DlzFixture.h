#pragma once
// An expense account 8866 (debit-natured) with three last-grade sub-accounts, the first two
// keeping department and person accounting; the counter account 8899. Opening of 100 on
// 886601. Month 1: voucher 1 with two equal lines (886601 50, 886602 30, department 01,
// person P1), voucher 2 with two lines of other digests (886603 20 "办公", 886601 7 "其他").
// Month 2: voucher 1 a refund (886602 credit 10, department 01, person P1). Months 1 and 2
// posted; then an unposted voucher in month 2 (886601 5) and a voided one in month 1.
#include "../posting/PostingFixture.h"

#include "books/multicol/engine/DlzEngine.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmdlzcx.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace gl::test {

// A row's cells padded to the grid's width.
inline QStringList dlzPadded(const books::BookRow& r, int cols)
{
    QStringList c = r.cells;
    while (c.size() < cols) c << QString();
    return c;
}

// A row's cells from UTF-8 texts.
inline QStringList dlzCells(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

class DlzEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    explicit DlzEnv(bool build = true)
    {
        code(QStringLiteral("8866"), 1, false);
        code(QStringLiteral("886601"), 2, true);
        code(QStringLiteral("886602"), 2, true);
        code(QStringLiteral("886603"), 2, true);
        code(QStringLiteral("8899"), 1, true, {}, {}, false, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('886601', '886602')"));
        if (build) {
            opening(QStringLiteral("886601"), Y(100));
            opening(QStringLiteral("8866"), Y(100));
            exp(1, 1, 1, "886601", 50, 0, "差旅", "01", "P1");
            exp(1, 1, 2, "886602", 30, 0, "差旅", "01", "P1");
            exp(1, 1, 3, "8899", 0, 80, "差旅");
            exp(1, 2, 1, "886603", 20, 0, "办公");
            exp(1, 2, 2, "886601", 7, 0, "其他");
            exp(1, 2, 3, "8899", 0, 27, "办公");
            exp(2, 1, 1, "8899", 10, 0, "退回");
            exp(2, 1, 2, "886602", 0, 10, "退回", "01", "P1");
            EXPECT_TRUE(post(1));
            EXPECT_TRUE(post(2));
            exp(2, 2, 1, "886601", 5, 0, "未记账");
            exp(2, 2, 2, "8899", 0, 5, "未记账");
            Line v;
            v.period = 1; v.ino = 3; v.inid = 1; v.ccode = QStringLiteral("886601"); v.md = Y(999); v.iflag = 1;
            line(v);
            v.inid = 2; v.ccode = QStringLiteral("8899"); v.md = {}; v.mc = Y(999);
            line(v);
        }
        login();
    }
    ~DlzEnv() { if (lo) lo->ShutDown(); }

    void login()
    {
        if (lo) lo->ShutDown();
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }

    void opening(const QString& code, Money amt)
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                                      " nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, p, dir, amt.abs().toDb(), dir, amt.abs().toDb()});
    }

    void exp(int period, int no, int inid, const char* code, double md, double mc, const QString& digest, const char* dept = nullptr,
             const char* person = nullptr)
    {
        Line l;
        l.period = period; l.ino = no; l.inid = inid; l.ccode = QString::fromLatin1(code); l.md = Y(md); l.mc = Y(mc);
        if (dept) l.cdept = QString::fromLatin1(dept);
        if (person) l.cperson = QString::fromLatin1(person);
        line(l);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = ? AND ino_id = ? AND inid = ?"),
                   {digest, period, no, inid});
    }

    // Project accounting: 8855 with 885501 and 885502 keeping projects of class 01 (001 办公楼工程
    // and 002 仓库扩建 of category 1 基建项目, 003 生产线改造 of category 2 技改项目); an opening
    // balance of 100 on 885501 for 001. Month 3: voucher 1 (885501 on 001 40 "设计", 885502 on
    // 002 15 "材料") and voucher 2 (885501 on 003 9 "调试") posted; voucher 3 (885502 on 001 6
    // "未记账") unposted.
    void projects()
    {
        code(QStringLiteral("8855"), 1, false);
        for (const char* a : {"885501", "885502"}) {
            code(QString::fromLatin1(a), 2, true);
            c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = ?"), {QString::fromLatin1(a)});
        }
        auto item = [this](int no, int inid, const char* account, const char* project, double amount, const QString& digest) {
            exp(3, no, inid, account, amount, 0, digest);
            c->Execute(QStringLiteral("UPDATE GL_accvouch SET citem_id = ?, citem_class = '01' WHERE iperiod = 3 AND ino_id = ? AND inid = ?"),
                       {QString::fromLatin1(project), no, inid});
        };
        // An opening balance of 100 on 001.
        opening(QStringLiteral("885501"), Y(100));
        opening(QStringLiteral("8855"), Y(100));
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, citem_class, citem_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me)"
                                      " VALUES ('885501', '01', '001', ?, '借', ?, 0, 0, '借', ?)"),
                       {p, Y(100).toDb(), Y(100).toDb()});
        item(1, 1, "885501", "001", 40, QStringLiteral("设计"));
        item(1, 2, "885502", "002", 15, QStringLiteral("材料"));
        exp(3, 1, 3, "8899", 0, 55, QStringLiteral("设计"));
        item(2, 1, "885501", "003", 9, QStringLiteral("调试"));
        exp(3, 2, 2, "8899", 0, 9, QStringLiteral("调试"));
        EXPECT_TRUE(post(3));
        item(3, 1, "885502", "001", 6, QStringLiteral("未记账"));
        exp(3, 3, 2, "8899", 0, 6, QStringLiteral("未记账"));
    }

    // A user-defined definition of 8866 over its three sub-accounts, debit columns.
    void define(const QString& name, bool oneSided)
    {
        const char* codes[] = {"886601", "886602", "886603"};
        const char* names[] = {"差旅费", "办公费", "其他"};
        for (int i = 0; i < 3; ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_bmulti (cname, inid, ccode, bb_e, bd_c, bd, bC, Byex, cCodeS, cNames, bSingle,"
                                      " bDouble, is_f) VALUES (?, ?, '8866', '0', '1', 1, 0, 1, ?, ?, ?, ?, 0)"),
                       {name, i + 1, QString::fromLatin1(codes[i]), QString::fromUtf8(names[i]), oneSided ? 1 : 0, oneSided ? 0 : 1});
    }

    struct Book {
        books::multicol::DlzDef def;
        books::multicol::DlzGridHead head;
        QVector<books::BookRow> rows;
    };
    Book run(int kind, const QString& account, const books::multicol::DlzCond& cond, bool oneSided = true, const QString& name = {})
    {
        using namespace books::multicol;
        Book b;
        b.def.kind = kind;
        b.def.account = account;
        b.def.name = name;
        EXPECT_TRUE(LoadDlzCols(sys, kind, account, b.def.cols, oneSided, name));
        b.head = SetDlzGridHead(sys, kind, b.def.cols, account);
        books::BookStop stop;
        b.rows = ShowDlzData(sys, b.def, b.head, cond, stop).rows;
        for (books::BookRow& r : b.rows) EXPECT_LE(r.cells.size(), b.head.cols());
        for (books::BookRow& r : b.rows) r.cells = dlzPadded(r, b.head.cols());
        return b;
    }
};

// The display window of the named definition as its condition dialog opens it, over the months at
// indexes first to last of the dialog's month boxes (-1 keeps the dialog's own); set changes more
// of the dialog before 确定. Null where the dialog refuses.
inline books::multicol::frmdlzcx* openDlzLedger(std::shared_ptr<SysObject> sys, const QString& name, int first = -1, int last = -1,
                                                const std::function<void(books::multicol::frmdlzcxcond&)>& set = {})
{
    books::multicol::frmdlzcxcond cond(std::move(sys));
    cond.cbodlz->setCurrentIndex(cond.cbodlz->findText(name));
    if (first >= 0) cond.cboMonthStart->setCurrentIndex(first);
    if (last >= 0) cond.cboMonthEnd->setCurrentIndex(last);
    if (set) set(cond);
    return cond.commit() ? cond.window() : nullptr;
}

// The project or project-category multi-column ledger of 8855 (see projects()) for the project or
// category typed, months 1-3, unposted lines included, opened through its condition dialog as
// the user does; amounts: 金额分析 instead of 余额分析. Null when the dialog refused.
inline books::multicol::frmAuxDlmx* projectLedger(const std::shared_ptr<SysObject>& sys, int kind, const QString& object, bool amounts = false)
{
    books::multicol::frmAuxDlCond d(sys, kind);
    d.cboClass->setCurrentIndex(d.cboClass->findText(QStringLiteral("01 "), Qt::MatchStartsWith));
    d.itemClass = QStringLiteral("01");
    d.fillAccounts();
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
    d.txtItem->setText(object);
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
    d.chkInclude->setChecked(true);
    (amounts ? d.opt2 : d.opt1)->setChecked(true);
    EXPECT_TRUE(d.commit()) << (ui::shownMessages().isEmpty() ? std::string() : ui::shownMessages().last().text.toStdString());
    return d.window();
}

} // namespace gl::test

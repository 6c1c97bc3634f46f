#pragma once
// Two project classes: 01 (the set's own: 001 办公楼工程, 002 仓库扩建 in category 1, 003
// 生产线改造 in 2; a summed list column 预算 with two decimals) and 02 (rule 1-2: category 1 一类
// with 101 甲 and 102 乙; A1 in 101, A2 in 102). Accounts 8830 and 8831 by departments and
// projects of class 01, 8840 of class 02, counter account 8899.
// Posted: month 1 8830 01/001 Dr 100; month 2 8830 02/002 Dr 50, 8831 01/001 Dr 30;
// month 3 8830 01/001 Cr 20, 8840 01/A1 Dr 70, 8840 02/A2 Dr 40. Unposted month 4: 8830 01/003 Dr 5.
#include "../posting/PostingFixture.h"

#include "books/project/XmWindows.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/SchemaSteps.h"
#include "platform/db/Ddl.h"
#include "platform/session/SysObject.h"
#include "platform/db/DbRecordset.h"

#include <QMap>
#include <QTreeWidget>
#include <QRandomGenerator>

namespace gl::test {

class XmEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    explicit XmEnv(bool withVouchers = true)
    {
        c->Execute(QStringLiteral("ALTER TABLE fitemss01 ADD COLUMN nbudget DOUBLE PRECISION"));
        c->Execute(QStringLiteral("UPDATE fitemss01 SET nbudget = 100.5 WHERE citemcode = '001'"));
        c->Execute(QStringLiteral("UPDATE fitemss01 SET nbudget = 200 WHERE citemcode = '002'"));
        c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType, bSum, iscale)"
                                  " VALUES ('01', 'nbudget', ?, 12, 0, 1, 5, 1, 1, 2)"),
                   {QStringLiteral("预算")});
        for (const auto& t : schema::itemClassTables(QStringLiteral("02"))) schema::createTable(*c, t);
        c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('02', ?, ?, '1-2', 0)"),
                   {QStringLiteral("研发项目"), QStringLiteral("研发")});
        for (auto [code, name, grade] : {std::tuple{"1", "一类", 1}, std::tuple{"101", "甲", 2}, std::tuple{"102", "乙", 2}})
            c->Execute(QStringLiteral("INSERT INTO fitemss02class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, ?, 1)"),
                       {QLatin1String(code), QString::fromUtf8(name), grade});
        for (auto [code, name, cat] : {std::tuple{"A1", "芯片", "101"}, std::tuple{"A2", "算法", "102"}})
            c->Execute(QStringLiteral("INSERT INTO fitemss02 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                       {QLatin1String(code), QString::fromUtf8(name), QLatin1String(cat)});
        for (const char* k : {"8830", "8831", "8840", "8899"}) code(QLatin1String(k), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode IN ('8830', '8831')"));
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '02' WHERE ccode = '8840'"));
        if (!withVouchers) return;
        xmVoucher(1, 1, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), Y(100));
        xmVoucher(2, 1, QStringLiteral("8830"), QStringLiteral("02"), QStringLiteral("002"), Y(50));
        xmVoucher(2, 2, QStringLiteral("8831"), QStringLiteral("01"), QStringLiteral("001"), Y(30));
        xmVoucher(3, 1, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), Y(-20));
        xmVoucher(3, 2, QStringLiteral("8840"), QStringLiteral("01"), QStringLiteral("A1"), Y(70));
        xmVoucher(3, 3, QStringLiteral("8840"), QStringLiteral("02"), QStringLiteral("A2"), Y(40));
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(2));
        EXPECT_TRUE(post(3));
        xmVoucher(4, 1, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("003"), Y(5));
    }
    ~XmEnv() { if (lo) lo->ShutDown(); }

    void login()
    {
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }

    // Six months of eight random posted project lines on 8830/8831 (departments 01-03,
    // projects 001-003, a third of them credits), from the seed. False when a posting fails.
    bool postRandomHalfYear(quint32 seed)
    {
        QRandomGenerator rng(seed);
        const QStringList accounts{QStringLiteral("8830"), QStringLiteral("8831")};
        const QStringList items{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
        const QStringList depts{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        int no = 0;
        for (int m = 1; m <= 6; ++m) {
            for (int i = 0; i < 8; ++i) {
                const qint64 cents = qint64(rng.bounded(1, 100000)) * (rng.bounded(3) == 0 ? -1 : 1);
                xmVoucher(m, ++no, accounts[rng.bounded(2)], depts[rng.bounded(3)], items[rng.bounded(3)], Money::fromDouble(cents / 100.0));
            }
            if (!post(m)) return false;
        }
        return true;
    }

    // A parent account 8850 kept by department and project of class 01 over 885001 and 885002,
    // and six months of eight random posted lines on them (departments 01-03, projects 001-003).
    bool postParentHalfYear(quint32 seed)
    {
        code(QStringLiteral("8850"), 1, false);
        code(QStringLiteral("885001"), 2, true);
        code(QStringLiteral("885002"), 2, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode LIKE '8850%'"));
        QRandomGenerator rng(seed);
        const QStringList accounts{QStringLiteral("885001"), QStringLiteral("885002")};
        const QStringList items{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
        const QStringList depts{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        int no = 100;
        for (int m = 1; m <= 6; ++m) {
            for (int i = 0; i < 8; ++i) {
                const qint64 cents = qint64(rng.bounded(1, 100000)) * (rng.bounded(3) == 0 ? -1 : 1);
                xmVoucher(m, ++no, accounts[rng.bounded(2)], depts[rng.bounded(3)], items[rng.bounded(3)], Money::fromDouble(cents / 100.0));
            }
            if (!post(m)) return false;
        }
        return true;
    }

    // Sums straight from the posted lines of the accounts whose code begins with prefix, by
    // project: debit and credit of months m1..m2, signed closing at m2.
    struct LineSums {
        Money md, mc, me;
    };
    QMap<QString, LineSums> lineSums(const QString& prefix, int m1, int m2, const QString& dept = {})
    {
        QMap<QString, LineSums> out;
        DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT citem_id, iperiod, md, mc, cdept_id FROM GL_accvouch WHERE ccode LIKE ? AND ibook = 1"
                                                         " AND citem_id IS NOT NULL AND iperiod <= ?"),
                                          {prefix + QLatin1Char('%'), m2});
        for (; !rs.Eof(); rs.MoveNext()) {
            if (!dept.isEmpty() && rs.str(QStringLiteral("cdept_id")).trimmed() != dept) continue;
            LineSums& s = out[rs.str(QStringLiteral("citem_id")).trimmed()];
            const Money d = rs.money(QStringLiteral("md")), k = rs.money(QStringLiteral("mc"));
            if (rs.integer(QStringLiteral("iperiod")) >= m1) {
                s.md += d;
                s.mc += k;
            }
            s.me += d - k;
        }
        return out;
    }

    // The account's debits and credits of months m1..m2 and its signed closing at m2, from GL_accsum.
    void accountFigures(const QString& a, int m1, int m2, Money& md, Money& mc, Money& me)
    {
        md = mc = me = Money();
        DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT iperiod, md, mc, me, cendd_c FROM GL_accsum WHERE ccode = ? ORDER BY iperiod"), {a});
        for (; !rs.Eof(); rs.MoveNext()) {
            const int p = rs.integer(QStringLiteral("iperiod"));
            if (p >= m1 && p <= m2) {
                md += rs.money(QStringLiteral("md"));
                mc += rs.money(QStringLiteral("mc"));
            }
            if (p == m2) me = rs.str(QStringLiteral("cendd_c")) == QStringLiteral("贷") ? -rs.money(QStringLiteral("me")) : rs.money(QStringLiteral("me"));
        }
    }

    // The inventory kept as project class "ch" (rule 2-2): inventory classes 01 原材料 over 0101
    // 钢材; goods I1 螺纹钢 (0101, size Φ12 in a listed column) and I2 水泥 (01); account 8860 kept
    // by department and by it. Posted month 3: 8860 01/I1 Dr 60 (记 11), 8860 02/I2 Dr 25 (记 12).
    bool inventoryClass()
    {
        c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('ch', ?, ?, '2-2', 0)"),
                   {QStringLiteral("存货"), QStringLiteral("存货")});
        for (auto [code, name, grade] : {std::tuple{"01", "原材料", 1}, std::tuple{"0101", "钢材", 2}})
            c->Execute(QStringLiteral("INSERT INTO InventoryClass (cInvCCode, cInvCName, iInvCGrade, bInvCEnd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), grade, grade == 2 ? 1 : 0});
        for (auto [code, name, cat, std] : {std::tuple{"I1", "螺纹钢", "0101", "Φ12"}, std::tuple{"I2", "水泥", "01", ""}})
            c->Execute(QStringLiteral("INSERT INTO Inventory (cInvCode, cInvName, cInvCCode, cInvStd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(cat), QString::fromUtf8(std)});
        c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType)"
                                  " VALUES ('ch', 'cInvStd', ?, 20, 0, 1, 2, 3)"),
                   {QStringLiteral("规格型号")});
        code(QStringLiteral("8860"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = 'ch' WHERE ccode = '8860'"));
        int no = 10;
        for (auto [dept, item, yuan] : {std::tuple{"01", "I1", 60}, std::tuple{"02", "I2", 25}}) {
            Line l;
            l.period = 3; l.ino = ++no; l.inid = 1; l.ccode = QStringLiteral("8860"); l.md = Y(yuan);
            l.cdept = QLatin1String(dept); l.citem = QLatin1String(item); l.citemClass = QStringLiteral("ch");
            line(l);
            l = Line();
            l.period = 3; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8899"); l.mc = Y(yuan);
            line(l);
        }
        return post(3);
    }

    // A two-line voucher: the project line (a negative amount on the credit side) and 8899.
    void xmVoucher(int period, int no, const QString& account, const QString& dept, const QString& item, Money amt)
    {
        const QString cls = account == QStringLiteral("8840") ? QStringLiteral("02") : QStringLiteral("01");
        const bool debit = !amt.isNegative();
        Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = account;
        (debit ? l.md : l.mc) = amt.abs();
        l.cdept = dept; l.citem = item; l.citemClass = cls;
        line(l);
        l = Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8899");
        (debit ? l.mc : l.md) = amt.abs();
        line(l);
    }
};

// The books' query of item class 01 over January to March, narrowed to an account and a project
// where given.
inline books::project::XmQuery quarterQuery(const QString& account = {}, const QString& project = {})
{
    books::project::XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = account;
    q.project = project;
    q.m1 = 1;
    q.m2 = 3;
    return q;
}

// Clicks the root, the first saved condition and the root again in a condition dialog's tree:
// 保存 and 删除 rest on the root and act on a saved condition.
template <class Dialog>
void expectSaveAndDeleteFollowTheNode(Dialog& d)
{
    QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
    for (QTreeWidgetItem* node : {root, root->child(0), root}) {
        d.TreeView1->setCurrentItem(node);
        d.nodeClicked(node);
        EXPECT_EQ(d.Command1[1]->isEnabled(), node != root) << node->text(0).toStdString();
        EXPECT_EQ(d.Command1[2]->isEnabled(), node != root) << node->text(0).toStdString();
    }
}

} // namespace gl::test

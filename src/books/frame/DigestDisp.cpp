/*
 * Builds the digest text of book lines by appending the texts of auxiliary items to the voucher
 * line's own digest, and keeps a book's choice of which items to append. Init reads the choice
 * from GL_DigestDisp, the dialog changes it in memory through take, and SaveOpt writes it back;
 * Init and SaveOpt rely on the order of itemNames. For a line, tail weighs the book's flag, the
 * account's settings and whether the column holds a value, while FillXszRows works without the
 * flags. Lines come as maps keyed by lower-case column names.
 */
#include "books/frame/DigestDisp.h"

#include "books/frame/BookRowText.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gl::books {

namespace {

// An absent column and a NULL one both come out as an empty string, since value() gives an invalid
// QVariant for a missing key and that counts as null.
QString text(const LineRow& r, const char* col)
{
    const QVariant v = r.value(QLatin1String(col));
    return v.isNull() ? QString() : v.toString();
}
bool has(const LineRow& r, const char* col) { return !r.value(QLatin1String(col)).isNull() && r.value(QLatin1String(col)).isValid(); }

QString defineText(const QVariant& v)
{
    // Dates and timestamps get one form with the time dropped, so 2024-03-05 10:20 becomes
    // 2024-03-05. Other types use QVariant's own text.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

QString cut(QString s) { return s.size() > 250 ? s.left(250) : s; }

} // namespace

LineRow lineRowOf(const DbRecordset& rs)
{
    LineRow r;
    // Map keys are case-sensitive and the lookups here use lower case, so the names are folded on
    // the way in. Two columns that differ only in case would share one key, and the later one
    // would win.
    for (const QString& c : rs.columnNames()) r.insert(c.toLower(), rs.value(c));
    return r;
}

QStringList clsDigestDisp::itemNames()
{
    // The order is a contract: positions 0 to 8 match the flag arrays in Init and SaveOpt, and 9
    // to 24 are the user-defined items. The texts are also the cDigest values in the table, so
    // changing one here cuts it off from the rows already saved.
    QStringList n{QStringLiteral("客户"), QStringLiteral("部门"), QStringLiteral("项目"), QStringLiteral("个人"),
                  QStringLiteral("供应商"), QStringLiteral("票号"), QStringLiteral("日期"), QStringLiteral("业务员"),
                  QStringLiteral("结算方式")};
    for (int i = 1; i <= 16; ++i) n << QStringLiteral("自定义%1").arg(i);
    return n;
}

void clsDigestDisp::Init(DbConnection& acc, const QString& book)
{
    AccBook = book;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("select cDigest,bDisplay from GL_DigestDisp where cAccbook=?"), {book});
    const QStringList names = itemNames();
    bool* flags[] = {&bCus, &bDept, &bItem, &bPerson, &bSup, &bPNo, &BDate, &bBusName, &bSettle};
    for (; !rs.Eof(); rs.MoveNext()) {
        // The position of the name picks the flag: 自定义3 is at 11 and sets zdy_[2]. A name that is
        // not in the list is skipped.
        const qsizetype i = names.indexOf(rs.str(QStringLiteral("cDigest")).trimmed());
        const bool on = rs.value(QStringLiteral("bDisplay")).toInt() != 0;
        if (i < 0) continue;
        if (i < 9) *flags[i] = on;
        else zdy_[i - 9] = on;
    }
}

void clsDigestDisp::SaveOpt(DbConnection& acc) const
{
    const QStringList names = itemNames();
    const bool flags[] = {bCus, bDept, bItem, bPerson, bSup, bPNo, BDate, bBusName, bSettle};
    DbTransaction t(acc);
    for (int i = 0; i < names.size(); ++i) {
        const bool on = i < 9 ? flags[i] : zdy_[i - 9];
        // A book the set seeded no rows for gets them now: the choice would be lost otherwise.
        if (acc.Execute(QStringLiteral("update GL_DigestDisp set bDisplay=? where cDigest=? and cAccbook=?"), {on ? 1 : 0, names[i], AccBook}) == 0)
            acc.Execute(QStringLiteral("insert into GL_DigestDisp (cAccbook, cDigest, bDisplay) values (?, ?, ?)"), {AccBook, names[i], on ? 1 : 0});
    }
    t.commit();
}

QString clsDigestDisp::tail(SysObject& sys, const LineRow& r, const QString& digest) const
{
    KmPro a;
    // The account settings decide which codes of the line count, so a department or customer code
    // is left out when the account does not keep that item.
    sys.GetKmPro(text(r, "ccode"), a);
    QString d = digest;
    auto add = [&d](const QString& s) { d += QLatin1Char('_') + s; };
    const bool deptPerson = a.IsPerson || !a.DeptPersonItemClass.isEmpty();
    // The department does not depend on the person flag. On a personal account with bDept on and
    // bPerson off, the digest gets the department name alone.
    if (has(r, "cdept_id") && bDept && (a.IsDept || deptPerson)) {
        DeptRec dr;
        sys.GetDept(text(r, "cdept_id"), dr);
        add(dr.Name);
    }
    // A person is shown only on lines that also carry a department code, though the lookup itself
    // uses the person code alone.
    if (bPerson && deptPerson && has(r, "cdept_id") && has(r, "cperson_id")) {
        PersonRec pr;
        sys.GetPerson(text(r, "cperson_id"), pr);
        add(pr.Name);
    }
    // Both item classes must be set, and the name is looked up under ItemClass2. An item with an
    // empty name adds nothing, not even the separator.
    if (bItem && !a.ItemClass.isEmpty() && !a.ItemClass2.isEmpty() && has(r, "citem_id")) {
        ItemRec ir;
        sys.GetItem(a.ItemClass2, text(r, "citem_id"), ir);
        if (!ir.Name.isEmpty()) add(ir.Name);
    }
    if (bCus && a.IsCus && has(r, "ccus_id")) {
        CusRec c;
        sys.GetCus(text(r, "ccus_id"), c);
        add(c.Name);
    }
    if (bSup && a.IsVen && has(r, "csup_id")) {
        VenRec v;
        sys.GetVen(text(r, "csup_id"), v);
        add(v.Name);
    }
    // From here to the business name, only the flag and the line decide; the account has no say.
    if (bSettle && has(r, "csettle")) add(text(r, "csettle"));
    if (bPNo && has(r, "cn_id")) add(text(r, "cn_id"));
    // Appended without add, so no "_" is put in here; whatever FormatDateTail returns goes in as
    // it is.
    if (BDate) d += FormatDateTail(r.value(QStringLiteral("dt_date")));
    if (bBusName && has(r, "cname")) add(text(r, "cname"));
    for (int i = 1; i <= 16; ++i) {
        const QVariant v = r.value(QStringLiteral("cdefine%1").arg(i));
        // Columns and define() count from 1, the flags from 0: cdefine1 goes with zdy_[0].
        if (a.define(i) && zdy_[i - 1] && !v.isNull() && v.isValid()) add(defineText(v));
    }
    // Cut last, so the limit covers the tails too: a digest of 248 characters followed by a tail
    // of 5 loses the last 3.
    return cut(d);
}

QString clsDigestDisp::AddDigestTail(SysObject& sys, const LineRow& line) const
{
    return tail(sys, line, text(line, "cdigest"));
}

QString clsDigestDisp::AddAssDigestTail(SysObject& sys, const LineRow& line) const
{
    const bool multi = AccBook == QStringLiteral("客户多栏明细账") || AccBook == QStringLiteral("供应商多栏明细账");
    return tail(sys, line, text(line, multi ? "cdigest" : "dgst"));
}

QString FillXszRows(SysObject& sys, const LineRow& r, const KmPro& account)
{
    // The caller's account serves lines without a ccode; a line that has one is judged by its own
    // account.
    KmPro a = account;
    if (has(r, "ccode")) sys.GetKmPro(text(r, "ccode"), a);
    QString d = text(r, "cdigest");
    auto add = [&d](const QString& s) { d += QLatin1Char('_') + s; };
    auto dept = [&] {
        DeptRec dr;
        sys.GetDept(text(r, "cdept_id"), dr);
        add(dr.Name);
    };
    // The person branch below writes the department itself. Leaving lines with a person code to it
    // keeps the name from appearing twice on an account with both IsDept and IsPerson.
    if (a.IsDept && has(r, "cdept_id") && !has(r, "cperson_id")) dept();
    if (a.IsPerson && has(r, "cdept_id") && has(r, "cperson_id")) {
        dept();
        PersonRec pr;
        sys.GetPerson(text(r, "cperson_id"), pr);
        add(pr.Name);
    }
    if (!a.ItemClass.isEmpty() && !a.ItemClass2.isEmpty() && has(r, "citem_id")) {
        ItemRec ir;
        sys.GetItem(a.ItemClass2, text(r, "citem_id"), ir);
        if (!ir.Name.isEmpty()) add(ir.Name);
    }
    if (a.IsCus && has(r, "ccus_id")) {
        CusRec c;
        sys.GetCus(text(r, "ccus_id"), c);
        add(c.Name);
    }
    if (a.IsVen && has(r, "csup_id")) {
        VenRec v;
        sys.GetVen(text(r, "csup_id"), v);
        add(v.Name);
    }
    if (has(r, "csettle")) add(text(r, "csettle"));
    if (has(r, "cn_id")) add(text(r, "cn_id"));
    d += FormatDateTail(r.value(QStringLiteral("dt_date")));
    if (has(r, "cname")) add(text(r, "cname"));
    for (int i = 1; i <= 16; ++i) {
        const QVariant v = r.value(QStringLiteral("cdefine%1").arg(i));
        // No display flag is asked here, but the account must still keep the user-defined item.
        if (a.define(i) && !v.isNull() && v.isValid()) add(defineText(v));
    }
    return cut(d);
}

// ---- dialog ----

frmDigestOpt::frmDigestOpt(clsDigestDisp& digest, SysObject* sys, DbConnectionPtr acc, QWidget* parent)
    : QDialog(parent), m_DigestDisp(digest), acc_(std::move(acc))
{
    setObjectName(QStringLiteral("frmDigestOpt"));
    setWindowTitle(QStringLiteral("摘要选项"));
    auto* tabs = new QTabWidget(this);
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    auto box = [this](const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    chkDept = box("chkDept", QStringLiteral("部门"), digest.bDept);
    chkItem = box("chkItem", QStringLiteral("项目"), digest.bItem);
    chkCus = box("chkCus", QStringLiteral("客户"), digest.bCus);
    chkSup = box("chkSup", QStringLiteral("供应商"), digest.bSup);
    chkPerson = box("chkPerson", QStringLiteral("个人"), digest.bPerson);
    chkBusName = box("chkBusName", QStringLiteral("业务员"), digest.bBusName);
    chkPNo = box("chkPNo", QStringLiteral("票号"), digest.bPNo);
    chkDate = box("chkDate", QStringLiteral("日期"), digest.BDate);
    chkSettle = box("chkSettle", QStringLiteral("结算方式"), digest.bSettle);
    // For this book the box is off and locked, so take also sets bPNo to false, whatever was
    // stored before.
    if (digest.AccBook == QStringLiteral("银行日记账")) {
        chkPNo->setChecked(false);
        chkPNo->setEnabled(false);
    }
    QCheckBox* first[] = {chkDept, chkItem, chkCus, chkSup, chkPerson, chkBusName, chkPNo, chkDate, chkSettle};
    for (int i = 0; i < 9; ++i) g1->addWidget(first[i], i / 3, i % 3);
    tabs->addTab(p1, QStringLiteral("辅助项"));
    auto* p2 = new QWidget;
    auto* g2 = new QGridLayout(p2);
    for (int i = 0; i < 16; ++i) {
        QString caption = QStringLiteral("自定义%1").arg(i + 1);
        // Without a session, or for an item without a name, the numbered caption stays. Captions
        // and cDefine names count from 1, object names and flags from 0: chkZdy0 stands for
        // cDefine1.
        if (sys) {
            UserDefRec u;
            if (sys->GetUserDefItem(QStringLiteral("cDefine%1").arg(i + 1), u) && !u.Name.isEmpty()) caption = u.Name;
        }
        chkZdy[i] = new QCheckBox(caption, this);
        chkZdy[i]->setObjectName(QStringLiteral("chkZdy%1").arg(i));
        chkZdy[i]->setChecked(digest.bZdy(i));
        g2->addWidget(chkZdy[i], i / 4, i % 4);
    }
    tabs->addTab(p2, QStringLiteral("自定义项"));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSave = new QPushButton(QStringLiteral("保存设置"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(tabs);
    root->addLayout(buttons);

    const QString note = QStringLiteral("要使设置的摘要选项有效，请你重新查询数据！");
    // OK changes the choice in memory only. Digests already built stay as they are, hence the note
    // asking for a new query.
    connect(cmdOK, &QPushButton::clicked, this, [this, note] {
        take();
        ui::MsgBox(note, ui::vbInformation, QStringLiteral("提示信息"));
        accept();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this, note] {
        take();
        // take has run by now, because SaveOpt writes the members and not the check boxes. When
        // writing fails, the dialog stays open so the user can try again or leave.
        try {
            if (acc_) m_DigestDisp.SaveOpt(*acc_);
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
            return;
        }
        ui::MsgBox(note, ui::vbInformation, QStringLiteral("提示信息"));
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDigestOpt::done(int r)
{
    // Accepting, rejecting and closing the window all end in done, so one override covers them.
    // The base call goes first, so the dialog is already hidden when the main window is looked at.
    QDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void frmDigestOpt::take()
{
    // A reference to the caller's object: changes reach the book at once, and that object must
    // outlive the dialog.
    clsDigestDisp& d = m_DigestDisp;
    d.bDept = chkDept->isChecked();
    d.bItem = chkItem->isChecked();
    d.bCus = chkCus->isChecked();
    d.bSup = chkSup->isChecked();
    d.bPerson = chkPerson->isChecked();
    d.bBusName = chkBusName->isChecked();
    d.bPNo = chkPNo->isChecked();
    d.BDate = chkDate->isChecked();
    d.bSettle = chkSettle->isChecked();
    for (int i = 0; i < 16; ++i) d.setBZdy(i, chkZdy[i]->isChecked());
}

} // namespace gl::books

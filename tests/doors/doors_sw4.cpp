// Doors into the chronological, detail and general ledgers and the balance table: their
// condition dialogs, their windows' rows, their batch prints and their outputs, tried by a clerk
// who may read the accounts 8801 and 880101 only (account rights switched on).
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "BookPrintScope.h"
#include "ClerkRights.h"
#include "../books_zz/LedgerFixture.h"

#include "books/balance/YeCond.h"
#include "books/balance/ZzYePrn.h"
#include "books/balance/yemain.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/detail/MxzPrnCond.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzSlPrn.h"
#include "books/ledger/zzmain.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// A missing file gives an empty text, and the print doors turn an empty text into opened = false.
// A refused print that writes no PDF therefore reads as a door that stayed shut.
QString pdfText(const QString& pdf)
{
    if (!QFile::exists(pdf)) return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits 30 s at most and takes what has arrived; if pdftotext cannot be started the result is
    // empty, just as for a missing file.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An xlsx file is a zip archive whose shared text cells lie in xl/sharedStrings.xml. The result is
// that part's raw XML, which is enough to search for account codes and names; amounts stored as
// numbers are not in it.
QString xlsxText(const QString& xlsx)
{
    if (!QFile::exists(xlsx)) return {};
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The ledger year of the general-ledger fixture with a clerk u2 who may read 8801 and 880101.
struct ClerkSet : LedgerEnv {
    QTemporaryDir tmp;
    // Takes tmp in its initialiser, so tmp has to be declared first; members are destroyed in
    // reverse order, so the folder also outlasts prints.
    BookPrintScope prints{tmp};
    std::unique_ptr<Clerk> u2;
    DoorSeen seen;

    ClerkSet()
    {
        // The option, the control on code and the grants are in place before the Clerk is created,
        // so his session starts with them. EXPECT_TRUE records a failure but lets the constructor
        // go on.
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        controlRights(*c, {QStringLiteral("code")});
        // Each grant names one account. The right on 8801 does not carry down to its sub-accounts:
        // the doors below expect 880102 to be refused.
        for (const char* a : {"8801", "880101"}) grantRead(*c, QStringLiteral("code"), QStringLiteral("u2"), QLatin1String(a));
        u2 = std::make_unique<Clerk>(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        // The books take their session and login from this shared object. Both lambdas hold this,
        // so the destructor has to reset it before the set is gone.
        bookServices() = BookServices{};
        bookServices().session = [this] { return u2->sys; };
        bookServices().login = [this] { return u2->lo; };
        // Drops whatever the setup raised, so that done() reports the door's own messages.
        ui::clearShownMessages();
    }
    ~ClerkSet()
    {
        // The books' windows are closed first, while the clerk's session and the services still
        // exist; then the services are reset, and the login is shut down last. A window that was
        // not opened gives null and is skipped.
        if (auto* w = balance::openYeWindow()) delete w;
        if (auto* w = ledger::openZzWindow()) delete w;
        if (auto* w = detail::openMxzWindow()) delete w;
        if (auto* w = chrono::openXszWindow()) delete w;
        bookServices() = BookServices{};
        if (u2 && u2->lo) u2->lo->ShutDown();
    }
    std::shared_ptr<SysObject> s() const { return u2->sys; }
    QString file(const char* name) const { return tmp.filePath(QLatin1String(name)); }

    // What the operator saw: the messages, and the given texts.
    DoorSeen done(bool opened, const QString& shown = {})
    {
        // Messages are collected at this moment, so done() is the last step of a door, after the
        // windows and prints have run. A second call would add the same messages again.
        for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
        seen.opened = opened;
        seen.shown += shown;
        return seen;
    }
};

// The page list can name accounts whose page is not the current one, so its entries are checked
// along with the grid.
QString comboText(const QComboBox* b)
{
    QString out;
    for (int i = 0; i < b->count(); ++i) out += b->itemText(i) + QLatin1Char('\n');
    return out;
}

// The balance table's condition over months 1 to 3; the window it opened.
balance::yemain* queryYe(ClerkSet& e, const char* from, const char* to, int g1, int g2, bool allEnd = false)
{
    // The dialog ends with this function, but the window it opened stays and is fetched through
    // openYeWindow(); a refused condition gives null. That window belongs to e's clean-up, so the
    // pointer must not be used after e is gone.
    balance::YeCond d(e.s());
    // Months are chosen by their stored number and not by position, so the range stays 1 to 3
    // whatever order the list has.
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
    d.txtKmStart->setText(QLatin1String(from));
    d.txtKmEnd->setText(QLatin1String(to));
    // With allEnd the grade boxes are left alone and g1 and g2 are ignored, which is why the
    // last-grade door passes 0 and 0.
    if (allEnd) {
        d.chkAllEnd->setChecked(true);
    } else {
        d.txtGradeStart->setText(QString::number(g1));
        d.txtGradeEnd->setText(QString::number(g2));
    }
    d.cmdOK->click();
    return balance::openYeWindow();
}

DoorSeen yeCond(const char* from, const char* to, int g1, int g2, bool allEnd = false)
{
    ClerkSet e;
    balance::yemain* w = queryYe(e, from, to, g1, g2, allEnd);
    // The grid is turned into text while e is alive; the destructor of e deletes the window when
    // this function returns. The pointer itself serves as opened: null means refused.
    return e.done(w, w ? gridText(w->grid()) : QString());
}

// The clerk may read every account below the first grade and none of the first grade; the
// first-grade last-grade account 1001 holds 500,000.00.
void subAccountsOnly(ClerkSet& e)
{
    // The constructor's grants must go first: 8801 is of the first grade and would otherwise stay
    // readable. The insert then adds one right for each account of grade 2 or deeper.
    e.c->Execute(QStringLiteral("DELETE FROM aa_holdauth WHERE cUserId = 'u2'"));
    e.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId)"
                                " SELECT 'code', 0, 'u2', ccode, 'R' FROM code WHERE igrade >= 2"));
    // Raw money counts ten-thousandths: 5,000,000,000 / 10,000 = 500,000.00. A total that wrongly
    // takes in 1001 reads 501,710.00 instead of 1,710.00, and the totals doors look for these
    // figures.
    e.opening(QStringLiteral("1001"), Money::fromRaw(5000000000LL));
}

DoorSeen yeSubAccounts(const char* from, const char* to)
{
    ClerkSet e;
    subAccountsOnly(e);
    // Grades 2 to 2 leave the range to decide: from 1001 to 8802 it takes in 1001, which has no
    // lower grade, and is refused; from 8801 to 8802 the sub-accounts are readable and the table
    // opens.
    balance::yemain* w = queryYe(e, from, to, 2, 2);
    return e.done(w, w ? gridText(w->grid()) : QString());
}

DoorSeen yePrint(const char* from, const char* to, int g1, int g2, bool subsOnly = false)
{
    ClerkSet e;
    // The rights are changed before the dialog is built, so the dialog does not start out with the
    // constructor's grants.
    if (subsOnly) subAccountsOnly(e);
    balance::ZzYePrn d(e.s());
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
    d.txtKmStart->setText(QLatin1String(from));
    d.txtKmEnd->setText(QLatin1String(to));
    d.txtGradeStart->setText(QString::number(g1));
    d.txtGradeEnd->setText(QString::number(g2));
    const QString pdf = e.file("ye.pdf");
    d.PrintYeTable(BookPdf, pdf);
    const QString text = pdfText(pdf);
    // The print raises no window to test for, so text in the PDF is the sign that the door opened.
    return e.done(!text.isEmpty(), text);
}

DoorSeen zzCond(const char* from, const char* to, int g1, int g2)
{
    ClerkSet e;
    ledger::zzCond d(e.s());
    d.txtKmStart->setText(QLatin1String(from));
    d.txtKmEnd->setText(QLatin1String(to));
    d.txtGradeStart->setText(QString::number(g1));
    d.txtGradeEnd->setText(QString::number(g2));
    d.cmdOk->click();
    ledger::zzmain* w = ledger::openZzWindow();
    return e.done(w, w ? comboText(w->pageCombo()) + gridText(w->grid()) : QString());
}

DoorSeen zzPrint(const char* from, const char* to)
{
    ClerkSet e;
    ledger::zzSlPrn d(e.s());
    d.txtKmStart->setText(QLatin1String(from));
    d.txtKmEnd->setText(QLatin1String(to));
    // Grades 1 to 2 take in both granted accounts, 8801 and 880101, so a range over just these two
    // prints without a refusal.
    d.txtGradeStart->setText(QStringLiteral("1"));
    d.txtGradeEnd->setText(QStringLiteral("2"));
    const QString pdf = e.file("zz.pdf");
    d.run(BookPdf, pdf);
    const QString text = pdfText(pdf);
    return e.done(!text.isEmpty(), text);
}

DoorSeen mxCond(const char* from, const char* to)
{
    ClerkSet e;
    detail::mxzCond d(e.s());
    d.txtKm1->setText(QLatin1String(from));
    d.txtKm2->setText(QLatin1String(to));
    d.cmdOK->click();
    detail::mxz* w = detail::openMxzWindow();
    return e.done(w, w ? comboText(w->pageCombo()) + gridText(w->grid()) : QString());
}

DoorSeen mxPrint(const char* from, const char* to)
{
    ClerkSet e;
    detail::MxzPrnCond d(e.s());
    d.txtKmStart->setText(QLatin1String(from));
    d.txtKmEnd->setText(QLatin1String(to));
    // The first and last entries of the month lists give the widest period on offer, so an account
    // is not missing merely because its month was left out.
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->count() - 1);
    d.optStyle2->setChecked(true);
    const QString pdf = e.file("mx.pdf");
    d.run(BookPdf, pdf);
    const QString text = pdfText(pdf);
    return e.done(!text.isEmpty(), text);
}

// The chronological ledger of the year; with output, also its data output read back.
DoorSeen xsCond(const char* account, bool output)
{
    ClerkSet e;
    chrono::mxcond1 d(e.s());
    d.txtBeginDate->setText(QStringLiteral("2026.01.01"));
    d.txtEndDate->setText(QStringLiteral("2026.12.31"));
    // An empty account sets no limit on the condition, so the rows that appear are narrowed by the
    // clerk's rights alone; 880102 asks outright for an account he may not read.
    d.txtKm1->setText(QLatin1String(account));
    d.cmdCommit->click();
    chrono::mxz_x* w = chrono::openXszWindow();
    QString shown = w ? gridText(w->grid()) : QString();
    if (w && output) {
        const QString xlsx = e.file("xs.xlsx");
        w->exportTo(xlsx);
        // Replaces the window's text instead of adding to it, so the output door judges the file
        // by itself; the grid has its own door with output = false.
        shown = xlsxText(xlsx);
    }
    return e.done(w, shown);
}

// Accounts the clerk has no grant for. A refusal names such a code too, but that text goes to
// seen.messages and not to seen.shown. The list stands above the table because the table copies it
// during initialisation.
const QStringList kForbidden{QStringLiteral("880102"), QStringLiteral("880103"), QStringLiteral("880201"), QStringLiteral("880202"),
                             QStringLiteral("科目8802")};

} // namespace

// A row either expects a refusal message and no shown text, or has an empty message and needs
// granted text to appear. The message names the first unreadable account in code order: for
// 8801–8802 over grades 1 and 2 that is 880102, which comes before 8802, while grade 1 alone gives
// 8802.
static DoorRows doors_sw4{{
    Door{"sw4_ye_cond_range", "余额表 查询条件 (8801–8802, 1 级)", "科目 8802", "此操作员无科目编码8802的权限", {}, kForbidden,
         [] { return yeCond("8801", "8802", 1, 1); }},
    Door{"sw4_ye_cond_subaccounts", "余额表 查询条件 (8801, 2 级)", "科目 880102", "此操作员无科目编码880102的权限", {}, kForbidden,
         [] { return yeCond("8801", "8801", 2, 2); }},
    Door{"sw4_ye_cond_last_grade", "余额表 查询条件 (末级科目, 全部)", "科目 1001 and 8802", "此操作员无科目编码1001的权限", {}, kForbidden,
         [] { return yeCond("", "", 0, 0, true); }},
    Door{"sw4_ye_cond_totals", "余额表 查询条件 (1001–8802, 2 级)", "科目 1001 (in the subtotal and total)",
         "此操作员无科目编码1001的权限", {}, {QStringLiteral("501,710.00"), QStringLiteral("500,000.00")},
         [] { return yeSubAccounts("1001", "8802"); }},
    Door{"sw4_ye_totals_of_subaccounts", "余额表 查询条件 (8801–8802, 2 级)", "科目 8801, 8802 and 1001", "",
         {QStringLiteral("科目880101"), QStringLiteral("1,710.00")}, {QStringLiteral("501,710.00"), QStringLiteral("500,000.00")},
         [] { return yeSubAccounts("8801", "8802"); }},
    Door{"sw4_ye_print_totals", "余额表打印 (1001–8802, 2 级)", "科目 1001 (in the subtotal and total)", "此操作员无科目编码1001的权限", {},
         {QStringLiteral("501,710.00"), QStringLiteral("500,000.00")}, [] { return yePrint("1001", "8802", 2, 2, true); }},
    Door{"sw4_ye_window_rows", "余额表 查询条件 (8801–880101, 1–2 级) → 余额表", "科目 880102 and 8802", "",
         {QStringLiteral("880101"), QStringLiteral("科目880101")}, kForbidden, [] { return yeCond("8801", "880101", 1, 2); }},
    Door{"sw4_ye_output", "余额表 → 输出", "科目 880102 and 8802", "", {QStringLiteral("科目880101")}, kForbidden,
         [] {
             ClerkSet e;
             balance::yemain* w = queryYe(e, "8801", "880101", 1, 2);
             // Without a window there is nothing to put out; done(false) still passes on the
             // messages, so the reason for the refusal is kept.
             if (!w) return e.done(false);
             const QString xlsx = e.file("ye.xlsx");
             w->exportTable(xlsx);
             // Just the file's text is handed on, so a granted account that is in the grid but
             // missing from the output makes the row fail.
             return e.done(true, xlsxText(xlsx));
         }},
    Door{"sw4_ye_print_range", "余额表打印 (8801–8802, 1 级)", "科目 8802", "此操作员无科目编码8802的权限", {}, kForbidden,
         [] { return yePrint("8801", "8802", 1, 1); }},
    Door{"sw4_ye_print_rows", "余额表打印 (8801–880101, 1–2 级)", "科目 880102 and 8802", "", {QStringLiteral("科目880101")}, kForbidden,
         [] { return yePrint("8801", "880101", 1, 2); }},
    Door{"sw4_zz_cond_range", "总账 查询条件 (8801–8802)", "科目 880102", "此操作员无科目编码880102的权限", {}, kForbidden,
         [] { return zzCond("8801", "8802", 1, 2); }},
    Door{"sw4_zz_window_pages", "总账 查询条件 (8801–880101) → 总账", "科目 880102 and 8802", "", {QStringLiteral("880101")}, kForbidden,
         [] { return zzCond("8801", "880101", 1, 2); }},
    Door{"sw4_zz_print_range", "总账打印 (8802)", "科目 8802", "您没有科目8802的查询权限！", {}, kForbidden,
         [] { return zzPrint("8802", "8802"); }},
    Door{"sw4_zz_print_rows", "总账打印 (8801–880101)", "科目 880102 and 8802", "", {QStringLiteral("科目880101")}, kForbidden,
         [] { return zzPrint("8801", "880101"); }},
    Door{"sw4_mx_cond_range", "明细账 查询条件 (880101–880102)", "科目 880102", "此操作员无科目编码880102的权限", {}, kForbidden,
         [] { return mxCond("880101", "880102"); }},
    Door{"sw4_mx_window_pages", "明细账 查询条件 (880101) → 明细账", "科目 880102 and 8802", "", {QStringLiteral("880101")}, kForbidden,
         [] { return mxCond("880101", "880101"); }},
    Door{"sw4_mx_print_range", "明细账打印 (880102–880103)", "科目 880102", "您没有科目880102的查询权限！", {}, kForbidden,
         [] { return mxPrint("880102", "880103"); }},
    Door{"sw4_mx_print_rows", "明细账打印 (880101)", "科目 880102 and 8802", "", {QStringLiteral("880101")}, kForbidden,
         [] { return mxPrint("880101", "880101"); }},
    Door{"sw4_xs_cond_account", "序时账 查询条件 (科目 880102)", "科目 880102", "此操作员无科目编码880102的权限", {}, kForbidden,
         [] { return xsCond("880102", false); }},
    Door{"sw4_xs_window_rows", "序时账 查询条件 (科目空) → 序时账", "科目 880102 and 8802", "", {QStringLiteral("880101")}, kForbidden,
         [] { return xsCond("", false); }},
    Door{"sw4_xs_output", "序时账 → 输出", "科目 880102 and 8802", "", {QStringLiteral("880101")}, kForbidden,
         [] { return xsCond("", true); }},
}};

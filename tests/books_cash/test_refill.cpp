// Every new fill of a window shows each row its query asks for: the rows a filter (or the
// workbench's compare) hid belong to the fill they were hidden in. One table, window by way
// of filling again: the filter is set, the window is filled again, and no row of the new fill
// may stay hidden. The ledgers' balance column then runs on from row to row.
#include "CashFixture.h"
#include "KeepRows.h"
#include "BookWindowScope.h"
#include "OnDialog.h"
#include "PdfText.h"
#include "../cashier_bank/BankWindowKit.h"

#include "books/balance/YeCond.h"
#include "books/balance/YeFind.h"
#include "books/balance/YeSource.h"
#include "books/balance/yemain.h"
#include "books/cashier/frmRjzCond.h"
#include "books/cashier/frmrjz.h"
#include "books/cashier/rjzFilter.h"
#include "books/chrono/ChronoArea.h"
#include "books/chrono/XszEngine.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/daily/DailyArea.h"
#include "books/daily/frmrbb.h"
#include "books/daily/frmrbbcond.h"
#include "books/detail/DetailArea.h"
#include "books/detail/MxFilterRows.h"
#include "books/detail/mxfind.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/ledger/LedgerArea.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "cashier/BankWindows.h"
#include "cashier/frmYHFilter.h"
#include "cashier/query/QueryWindows.h"
#include "cashier/stmt/StmtWindows.h"
#include "common/BookLaunchers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <optional>

using namespace gl;
using namespace gl::books;
using namespace gl::test;
namespace rj = gl::books::cashier;
namespace bk = gl::cashier;

namespace {

// Takes the plain Qt view, so it serves the books' grids and the bank windows' tables alike. A row
// counts whatever hid it, which is why the balance table needs its own count below.
int hiddenRows(const QTableView* g)
{
    int n = 0;
    for (int r = 0; r < g->model()->rowCount(); ++r) n += g->isRowHidden(r) ? 1 : 0;
    return n;
}

// Rows of the balance table hidden by anything but its page style.
int hiddenYeRows(balance::yemain* w)
{
    // The page style leaves some rows out by itself, with or without a filter. Those are passed
    // over, so 0 means that nothing but the style hides a row.
    int n = 0;
    for (int r = 0; r < w->grid()->Rows(); ++r)
        n += w->grid()->isRowHidden(r) && !balance::yeRowHiddenByStyle(w->grid()->bookRows()[r], w->pageStyle()) ? 1 : 0;
    return n;
}

// The balance column of a ledger runs on over the rows shown: a balance is the one before it
// plus the debits less the credits of the lines since (a total row adds nothing). Returns the
// first row where it does not ("" when it runs on).
QString balanceBreak(const BookGrid* g, int md, int mc, int dir, int me)
{
    // Cells hold formatted text: "1,250.00" loses its comma before it is parsed, and an empty cell
    // counts as zero.
    auto amount = [g](int r, int c) {
        const QString t = g->TextMatrix(r, c).remove(QLatin1Char(',')).trimmed();
        return t.isEmpty() ? Money() : Money::parse(t);
    };
    // Empty until the first balance shown, which is taken as it stands and starts the run. From an
    // opening of 2,000 the January bank lines then lead to 2,300, 2,180 and 2,170.
    std::optional<Money> running;
    for (int r = 0; r < g->Rows(); ++r) {
        // A hidden row adds nothing, so a line wrongly hidden shows up as a break at the next
        // balance: without the payment of 120, 2,300 less 10 gives 2,290 where the cell says
        // 2,170.
        if (g->isRowHidden(r)) continue;
        if (running && g->bookRows()[r].kind == BookRowKind::Line) *running += amount(r, md) - amount(r, mc);
        // An amount on a row without a balance stays in running, and the next row that has a
        // balance is measured against the sum.
        if (g->TextMatrix(r, me).trimmed().isEmpty()) continue;
        const QString d = g->TextMatrix(r, dir).trimmed();
        // The direction column gives the sign: 贷 turns 2,500 into -2,500, 平 is zero whatever the
        // cell holds, and anything else counts as a debit balance.
        const Money balance = d == QStringLiteral("贷") ? -amount(r, me) : d == QStringLiteral("平") ? Money() : amount(r, me);
        if (running && balance != *running)
            return QStringLiteral("row %1: %2, expected %3").arg(r).arg(balance.toString(), running->toString());
        running = balance;
    }
    return {};
}

// One way of filling a window again: the filter hides some of its rows, the window is filled
// again, and then no row of the fill may be hidden.
struct Refill {
    // window and way name the case in a failure message. The functions run in the order filter,
    // hidden, again, hidden, also.
    const char* window;
    const char* way;
    std::function<void()> filter;
    std::function<void()> again;
    std::function<int()> hidden;           // rows of the fill hidden that it asks to show
    std::function<QString()> also = {};    // "" when the further check holds
};

// The first count proves that the filter did something; without it, a filter that matched every
// row would let the case pass with nothing tested. A failed ASSERT leaves just this function, so
// the later cases of the table still run.
void check(const Refill& k)
{
    SCOPED_TRACE(std::string(k.window) + " / " + k.way);
    k.filter();
    ASSERT_GT(k.hidden(), 0) << "the filter hid nothing";
    k.again();
    EXPECT_EQ(k.hidden(), 0);
    if (k.also) { EXPECT_EQ(k.also(), QString()); }
}

// The books' windows on top of the cash data. The helpers fill in a condition dialog, press OK and
// look up the window that results; called while the window is open, they are the way to fill it
// again. The order of the members matters: CashEnv has made the login by then, and the scope needs
// both that and the temporary folder.
struct BooksEnv : CashEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    BooksEnv()
    {
        // Points the user settings at the temporary folder before a window is opened, as setPath()
        // acts on QSettings objects made afterwards. Each environment so starts from an empty
        // store, and a width kept in one test cannot turn up in the next or in the settings of
        // whoever runs the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        // The condition belongs to the class and not to a dialog, so it could carry over from a
        // test run earlier in the same process.
        rj::frmRjzCond::forgetLastCondition();
        ledger::RegisterLedgerArea({});
        detail::RegisterDetailArea({});
        chrono::RegisterChronoArea({});
        daily::RegisterDailyArea({});
    }
    ~BooksEnv()
    {
        // This body runs before the members are destroyed, so the windows go while the session
        // objects they were given still live. Deleting the null of a window that is not open does
        // nothing.
        delete detail::openMxzWindow();
        delete ledger::openZzWindow();
        delete balance::openYeWindow();
        for (int k = 0; k < 3; ++k) delete rj::openRjzWindow(k);
        delete chrono::openXszWindow();
        for (int k : {daily::rbbDaily, daily::rbbFunds}) delete daily::openRbbWindow(k);
        // The drill targets are registered outside this object and would outlive it, so each gets
        // an empty handler in its place.
        for (const QString& t : {drillVoucher(), drillGeneralLedger(), drillDetailLedger()}) registerDrillTarget(t, {});
    }

    detail::mxz* mx(const char* from, const char* to, int m1, int m2, bool unposted = false)
    {
        // The dialog of the open ledger, or a new one that the window keeps (as the menu's has it).
        detail::mxz* w = detail::openMxzWindow();
        // With no window open, w is null and the new dialog has no parent; with a window open that
        // has no dialog, the window becomes the parent.
        detail::mxzCond* d = w && w->condDialog() ? w->condDialog() : new detail::mxzCond(sp, w);
        d->chkInclude->setChecked(unposted);
        d->txtKm1->setText(QString::fromLatin1(from));
        d->txtKm2->setText(QString::fromLatin1(to));
        // Months are found by the item's data and not by position, so 2 means month 2 however the
        // box is ordered. A month the box does not list gives -1, which leaves nothing chosen.
        d->cboMonthStart->setCurrentIndex(d->cboMonthStart->findData(m1));
        d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->findData(m2));
        d->cmdOK->click();
        // Asked after OK, because the window may have taken the dialog over in between. Deleting a
        // kept dialog would leave the window a dead pointer for its next 查询; leaving the other
        // kind would leak it.
        if (!d->property("keptByItsWindow").toBool()) delete d;
        // Looked up again: w was read before OK and is null when this call is the one that opened
        // the window.
        return detail::openMxzWindow();
    }
    rj::frmrjz* rjz(int kind, const char* account, const char* from, const char* to)
    {
        // The dialog is made for any journal, and the property then sets the kind wanted before OK
        // reads it.
        rj::frmRjzCond d(sp, rj::rjzAny);
        d.setProperty("iRjzType", kind);
        // The account may be a code alone or a code with its Chinese name, so the text is read as
        // UTF-8.
        d.cbokm->setCurrentText(QString::fromUtf8(account));
        d.optDay->setChecked(true);
        d.txtDay[0]->setText(QString::fromLatin1(from));
        d.txtDay[1]->setText(QString::fromLatin1(to));
        d.optName->setChecked(true);
        d.cmdOK->click();
        return rj::openRjzWindow(kind);
    }
    balance::yemain* ye(int m1, int m2)
    {
        // Grade 1 from 1001 to 6002 covers the four accounts of the fixture. Callers vary nothing
        // but the months, so the filter on 1001 has the same rows to hide after each query.
        balance::YeCond d(sp);
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(m1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(m2));
        d.txtKmStart->setText(QStringLiteral("1001"));
        d.txtKmEnd->setText(QStringLiteral("6002"));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOK->click();
        return balance::openYeWindow();
    }
    // The chronological ledger of the year, unposted lines too, as its dialog first opens it.
    chrono::mxz_x* xs()
    {
        // On the heap, unlike the journal's dialog, because the window keeps it for asking again.
        // It is deleted here when OK opened no window that could own it.
        auto* d = new chrono::mxcond1(sp);
        d->txtBeginDate->setText(QStringLiteral("2026.01.01"));
        d->txtEndDate->setText(QStringLiteral("2026.12.31"));
        d->chkInclude->setChecked(true);
        d->cmdCommit_Click();
        if (!chrono::openXszWindow()) delete d;
        return chrono::openXszWindow();
    }
    // The daily report of a day, as its dialog first opens it.
    daily::frmrbb* rbb(const char* day)
    {
        // This dialog ends with the call, so the conditions that F3 shows later cannot come from
        // it; the window has to bring them itself.
        daily::frmrbbcond d(sp, daily::rbbDaily);
        d.txtDate->setText(QString::fromLatin1(day));
        d.chkInclude->setChecked(true);
        d.cmdCommit_Click();
        return daily::openRbbWindow(daily::rbbDaily);
    }
    // From the general ledger's row of month 1 of the account into the detail ledger.
    void drillFromLedger(const char* account)
    {
        // Limited to one account, the general ledger opens on that account's page and no page has
        // to be chosen.
        ledger::zzCond d(sp);
        d.txtKmStart->setText(QString::fromLatin1(account));
        d.txtKmEnd->setText(QString::fromLatin1(account));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOk->click();
        ledger::zzmain* zz = ledger::openZzWindow();
        ASSERT_NE(zz, nullptr);
        const QVector<BookRow>& rows = zz->grid()->bookRows();
        // The drill starts from the current row, so the first month total is made current, which
        // is that of month 1. The loop stops there, or a later month would be drilled.
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].kind == BookRowKind::MonthTotal) {
                zz->grid()->setCurrentRowIndex(r);
                break;
            }
        zz->DrillMxz();
        // The detail ledger stays open without the window it was drilled from, and the next drill
        // starts from a new general ledger.
        delete zz;
    }
};

// The line filter of a ledger through its dialog: the lines whose digest holds the text.
template <class D, class W>
void filterDigest(W* w, const char* digest)
{
    // The answer must be in place before the command that brings the dialog up. The digest is
    // matched as a part of the text: 收款 keeps both 收款 and 收款2.
    onDialog<D>([digest](D* d) {
        d->txtDigest->setText(QString::fromUtf8(digest));
        d->cmdCommit->click();
    });
    w->runCommand(QStringLiteral("rFilt"));
}

// Another page style of the style box.
void otherStyle(BookWindow* w) { w->styleCombo()->setCurrentIndex(w->styleCombo()->currentIndex() == 2 ? 1 : 2); }

// With 1001 the cash row stays while the rows of the bank and the income account are hidden.
void filterYe(balance::yemain* w, const char* code)
{
    onDialog<balance::YeCodeDialog>([code](balance::YeCodeDialog* d) {
        d->txtCode->setText(QString::fromLatin1(code));
        d->cmdOk->click();
    });
    w->runCommand(QStringLiteral("rFilt"));
}

// Account 1002 over March: a pair that matching ticks, and open lines on both sides.
void march(BankEnv& e)
{
    // Both sides start from 800, so a difference between them comes from the lines below alone.
    bk::SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
    bk::SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
    // The pair: 100 with method 202 and bill ZP1 on both sides, two days apart.
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    // Nothing below has the amount 35, so this line finds no partner.
    e.qy(e.d(3, 14), Y(35), {}, "3");
    // The next line has the same 60 and the same method but no bill number, so the two do not
    // agree in everything as the pair does.
    e.qy(e.d(3, 16), {}, Y(60), "3", "C9");
    e.yh(e.d(3, 17), true, Y(60), "3");
    e.yh(e.d(3, 20), true, Y(12.5));
    // No other line has the bill B1. The bank filters below type it in, so that one line stays and
    // others are hidden.
    e.yh(e.d(3, 21), false, Y(300), "3", "B1");
}

} // namespace

// Two blocks, each with its own environment, so the books' windows are gone before the bank's are
// opened. Inside a block the windows are opened once and the cases share them: a case starts from
// what the one before left, so the order of the tables matters. The pointers bank, any and ye are
// captured, which also requires that a new query fills the open window and does not replace it.
TEST(Refill, EveryNewFillShowsEachRowItsQueryAsks)
{
    using detail::mxfind;
    using rj::rjzFilter;
    {
        BooksEnv e;
        // Two accounts give the two pages that the case of another account needs.
        detail::mxz* mx = e.mx("6001", "6002", 1, 2);
        ASSERT_NE(mx, nullptr);
        rj::frmrjz* bank = e.rjz(rj::rjzBank, "1002 银行存款", "2026.01.01", "2026.01.31");
        ASSERT_NE(bank, nullptr);
        rj::frmrjz* any = e.rjz(rj::rjzAny, "1001", "2026.01.01", "2026.01.31");
        ASSERT_NE(any, nullptr);
        balance::yemain* ye = e.ye(1, 2);
        ASSERT_NE(ye, nullptr);

        // The detail ledger is looked up at each call, so these lambdas hold no pointer that a
        // refill could make stale.
        auto mxHidden = [] { return hiddenRows(detail::openMxzWindow()->grid()); };
        auto mxBalance = [] {
            return balanceBreak(detail::openMxzWindow()->grid(), detail::mxMd, detail::mxMc, detail::mxDir, detail::mxMe);
        };
        // On the page of 6001 this keeps 收款 and 收款2 and hides the payments, so check() finds rows
        // hidden.
        auto mxFilter = [] { filterDigest<mxfind>(detail::openMxzWindow(), "收款"); };
        auto rjzBalance = [bank] { return balanceBreak(bank->grid(), rj::rjMd, rj::rjMc, rj::rjDir, rj::rjMe); };
        auto yeHidden = [ye] { return hiddenYeRows(ye); };
        // Where a balance check is given, it finds what the count of hidden rows cannot: a page
        // with every row shown whose balances were still worked out over the filtered lines.
        const Refill books[] = {
            {"明细账", "查询 with the same condition", mxFilter, [&e] { e.mx("6001", "6002", 1, 2); }, mxHidden, mxBalance},
            {"明细账", "查询 with other months, unposted too", mxFilter, [&e] { e.mx("6001", "6002", 1, 12, true); }, mxHidden,
             mxBalance},
            {"明细账", "another account", mxFilter,
             [] {
                 // 6002 has a single line, 40 on the unposted split receipt of March. It is on the
                 // page because the case before asked for months 1 to 12 with unposted lines. The
                 // next case needs it: its digest is 混合, so the 收款 filter has a row to hide.
                 detail::mxz* w = detail::openMxzWindow();
                 // A failed ASSERT leaves this lambda alone, and check() still goes on to its
                 // counts.
                 ASSERT_EQ(w->pageCombo()->count(), 2);
                 w->pageCombo()->setCurrentIndex(1);
                 ASSERT_EQ(w->cCode(), QStringLiteral("6002"));
             },
             mxHidden, mxBalance},
            {"明细账", "drill from 总账", mxFilter, [&e] { e.drillFromLedger("6001"); }, mxHidden, mxBalance},
            {"明细账", "another page style", mxFilter, [] { otherStyle(detail::openMxzWindow()); }, mxHidden, mxBalance},
            {"明细账", "还原", mxFilter, [] { detail::openMxzWindow()->runCommand(QStringLiteral("rRestore")); }, mxHidden,
             [mxBalance] {
                 const QVector<BookRow>& rows = detail::openMxzWindow()->grid()->bookRows();
                 // The filter adds a 合计 row of its own. That is an extra row and not a hidden one,
                 // so the hidden count misses it; if taking it out leaves the size as it was, the
                 // page has none.
                 if (detail::WithoutFilterTotal(rows).size() != rows.size()) return QStringLiteral("the filter's 合计 row stays");
                 return mxBalance();
             }},
            {"银行日记账", "查询 with the same condition", [bank] { filterDigest<rjzFilter>(bank, "货款"); },
             [&e] { e.rjz(rj::rjzBank, "1002 银行存款", "2026.01.01", "2026.01.31"); }, [bank] { return hiddenRows(bank->grid()); },
             rjzBalance},
            {"银行日记账", "查询 with other dates", [bank] { filterDigest<rjzFilter>(bank, "货款"); },
             [&e] { e.rjz(rj::rjzBank, "1002 银行存款", "2026.01.01", "2026.02.28"); }, [bank] { return hiddenRows(bank->grid()); },
             rjzBalance},
            {"日记账", "another account", [any] { filterDigest<rjzFilter>(any, "收款2"); },
             [any] { ASSERT_TRUE(any->showPageKey(QStringLiteral("1002"))); }, [any] { return hiddenRows(any->grid()); }},
            {"发生额及余额表", "查询", [ye] { filterYe(ye, "1001"); }, [&e] { e.ye(1, 3); }, yeHidden},
            {"发生额及余额表", "another page style", [ye] { filterYe(ye, "1001"); }, [ye] { otherStyle(ye); }, yeHidden},
            {"发生额及余额表", "累计", [ye] { filterYe(ye, "1001"); }, [ye] { ye->runCommand(QStringLiteral("rView2")); }, yeHidden},
            {"发生额及余额表", "还原", [ye] { filterYe(ye, "1001"); }, [ye] { ye->runCommand(QStringLiteral("rRestore")); }, yeHidden},
        };
        for (const Refill& k : books) check(k);
    }
    {
        BankEnv e;
        Session s(e);
        march(e);
        // The range takes in all the lines of march(), which run from the 3rd to the 21st.
        bk::frmYHDZNew* wb = bk::openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
        ASSERT_NE(wb, nullptr);
        // ticks and audit live on the stack and are filled again through LoadData() directly,
        // while wb and stmt come from open functions and are closed at the end of the block.
        bk::frmYHDZCXNew ticks(e.sys, QStringLiteral("1002"), bk::AllLines);
        bk::frmYHCQWDNew audit(e.sys);
        audit.LoadData({}, 0);
        bk::frmYHDZDNew* stmt = bk::openStatement(e.sys, QStringLiteral("1002"), {});
        ASSERT_NE(stmt, nullptr);

        // 对账 reads both sides again, so a row left hidden in either grid counts.
        auto wbHidden = [wb] { return hiddenRows(wb->MSGrid1) + hiddenRows(wb->MsGrid2); };
        // 对账 with the cut-off at the end of March: the workbench reads both sides again.
        auto match = [wb] {
            // The cut-off lies after the last line of march(), so no line drops out by its date.
            onDialog<bk::frmYHDZAuto>([](bk::frmYHDZAuto* d) {
                d->Text1->setText(QStringLiteral("2026.03.31"));
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
            wb->findChild<QAction*>(QStringLiteral("auto"))->trigger();
        };
        // One condition serves two windows. check() wants rows hidden in each, so both must hold
        // lines that are not of side 2.
        bk::RowConditions credit;
        credit.side = 2;
        const Refill bankWindows[] = {
            {"银行对账", "对账 with 对照 pressed",
             [wb] {
                 // The line to compare has to be current before 对照 goes down. The further check
                 // wants the button up after the refill: left down, it would claim a comparison
                 // while every row is shown again.
                 wb->MSGrid1->setFocus();
                 wb->MSGrid1->setCurrentCell(1, 5);
                 wb->findChild<QAction*>(QStringLiteral("ref"))->setChecked(true);
             },
             match, wbHidden,
             [wb] { return wb->findChild<QAction*>(QStringLiteral("ref"))->isChecked() ? QStringLiteral("对照 still down") : QString(); }},
            {"银行对账", "对账 after 过滤",
             [wb] {
                 // The workbench has two grids and one 过滤 action, so the case settles which grid
                 // has the focus before it triggers the filter.
                 wb->MsGrid2->setFocus();
                 wb->MsGrid2->setCurrentCell(0, 0);
                 onDialog<bk::frmYHFilter>([](bk::frmYHFilter* d) {
                     d->Text3->setText(QStringLiteral("B1"));
                     d->Command1->click();
                 });
                 wb->findChild<QAction*>(QStringLiteral("filt"))->trigger();
             },
             match, wbHidden},
            {"查询银行勾对情况", "查询 of the account", [&ticks, credit] { ticks.FilterRows(credit); },
             [&ticks] { ticks.LoadData(QStringLiteral("1002")); }, [&ticks] { return hiddenRows(ticks.MSGrid1); }},
            {"长期未达审计", "查询", [&audit, credit] { audit.FilterRows(credit); }, [&audit] { audit.LoadData({}, 0); },
             [&audit] { return hiddenRows(audit.MSGrid1); }},
            {"银行对账单", "reload of the account",
             [stmt] {
                 onDialog<bk::frmYHFilter>([](bk::frmYHFilter* d) {
                     d->Text3->setText(QStringLiteral("B1"));
                     d->Command1->click();
                 });
                 stmt->findChild<QAction*>(QStringLiteral("filt"))->trigger();
             },
             [stmt, &e] { stmt->LoadData(QStringLiteral("1002"), e.d(1, 1)); }, [stmt] { return hiddenRows(stmt->MsGrid1); }},
        };
        for (const Refill& k : bankWindows) check(k);
        // Closed by hand while the environment they work on still lives.
        wb->close();
        stmt->close();
    }
}

namespace {

// A window closed as the user closes it (its widths are kept on the way out).
void closeNow(QWidget* w)
{
    // A case may have lost its window already; a null one is let through.
    if (!w) return;
    w->close();
    // Closing may leave the deletion to the event loop, which need not run between two steps of a
    // test. Carrying out the deferred deletions here makes the window really go, so the next open
    // call builds a new one that has to read the kept widths. Pointers to the closed window are
    // dead after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The default width of a column, as the screen shows it (snapped to whole pixels).
QString defaultWidth(BookWindow* w, int col)
{
    // Widths are in twips, 15 to a pixel at 96 dpi. A default of 1,900 falls between pixels and
    // comes back as 1,890 or 1,905; both differ by less than 15 and pass.
    const int got = w->grid()->colWidthTwips(col), want = w->grid()->bookLayout().columns[col].width;
    return std::abs(got - want) < 15 ? QString() : QStringLiteral("width %1, default %2").arg(got).arg(want);
}

// Exact, without the tolerance above. The widths the tests set are whole pixels at 96 dpi, 2,775
// being 185 times 15, so rounding does not change them.
QString expectInt(const char* what, int got, int want)
{
    return got == want ? QString() : QStringLiteral("%1: %2, expected %3").arg(QString::fromUtf8(what)).arg(got).arg(want);
}

bool toolDown(BookWindow* w, const char* command)
{
    // The button is named after the command, with tb in place of its first letter: rLock is looked
    // for as tbLock. If there is no such button the result is false, the same as for one that is
    // up.
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QStringLiteral("tb") + QString::fromLatin1(command).mid(1)) return a->isChecked();
    return false;
}

// Locks (or frees) the digest columns through 锁定 until the button shows the wanted state.
void lockDigest(BookWindow* w, bool on)
{
    // rLock switches the state over, so it is sent when the button differs from what is wanted.
    // Sent every time, it would free the columns an earlier case had locked.
    if (toolDown(w, "rLock") != on) w->runCommand(QStringLiteral("rLock"));
}

QString locked(BookWindow* w, int fixed)
{
    // Button and grid are checked apart, since a refill could leave the button down over columns
    // that scroll again. The columns are counted from the left: a digest at index 6 means 7 fixed
    // columns.
    if (!w) return QStringLiteral("no window");
    if (!toolDown(w, "rLock")) return QStringLiteral("锁定 no longer down");
    return expectInt("fixed columns", w->grid()->fixedCols(), fixed);
}

QString styled(BookWindow* w, PageStyle s)
{
    // The page and its style box can part ways when a refill sets one without the other, so both
    // have to show the style.
    if (!w) return QStringLiteral("no window");
    if (w->pageStyle() != s) return QStringLiteral("page style %1").arg(pageStyleText(w->pageStyle()));
    return w->styleCombo()->currentText() == pageStyleText(s) ? QString() : QStringLiteral("style box shows ") + w->styleCombo()->currentText();
}

// Looked up by text, so the position in the box does not matter. Choosing the style already shown
// does not change the index, and the box then reports no change to the window.
void chooseStyle(BookWindow* w, PageStyle s) { w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(pageStyleText(s))); }

// Rows of a page whose cells hold the text.
int rowsHolding(BookWindow* w, const QString& text)
{
    // Goes through the rows of the page, hidden ones too. The break counts a row once even when
    // several of its cells hold the text.
    int n = 0;
    for (const BookRow& r : w->grid()->bookRows())
        for (const QString& c : r.cells)
            if (c.contains(text)) {
                ++n;
                break;
            }
    return n;
}

} // namespace

// Each Keep names a window, the thing kept and a way of filling again, then gives three functions:
// set the thing, fill again, and tell what is wrong, "" when nothing is. The cases of one window
// run in order on its state, and many rely on a style, width or condition set by the case before,
// so moving a case can change what it tests. Each group closes its window before the next begins.
TEST(Refill, WhatEachWindowKeepsBetweenFills)
{
    BooksEnv e;
    using detail::mxz;
    // Looked up at each use, because some cases close the window and open another.
    auto mx = [] { return detail::openMxzWindow(); };
    const int digest = 6;

    ASSERT_NE(e.mx("6001", "6002", 1, 2), nullptr);
    const Keep detailLedger[] = {
        {"明细账", "锁定", "查询 with the same condition", [&] { lockDigest(mx(), true); }, [&] { e.mx("6001", "6002", 1, 2); },
         [&] { return locked(mx(), 7); }},
        {"明细账", "锁定", "another page style", [&] { lockDigest(mx(), true); }, [&] { chooseStyle(mx(), PageStyle::SlJe); },
         [&] { return locked(mx(), 7); }},
        {"明细账", "锁定", "another account", [&] { lockDigest(mx(), true); }, [&] { mx()->pageCombo()->setCurrentIndex(1); },
         [&] { return locked(mx(), 7); }},
        {"明细账", "page style", "查询 with other months", [&] { chooseStyle(mx(), PageStyle::WbJe); },
         [&] { e.mx("6001", "6002", 1, 3); }, [&] { return styled(mx(), PageStyle::WbJe); }},
        {"明细账", "page style", "another account", [&] { chooseStyle(mx(), PageStyle::SlJe); },
         [&] { mx()->pageCombo()->setCurrentIndex(0); }, [&] { return styled(mx(), PageStyle::SlJe); }},
        {"明细账", "digest width of the style", "another style and back",
         [&] { mx()->grid()->setColWidthTwips(digest, 2775); },
         [&] {
             // The case before left the page in SlJe, so 2,775 was set for that style. Going to Je
             // and back must bring it back, not the width of Je.
             chooseStyle(mx(), PageStyle::Je);
             chooseStyle(mx(), PageStyle::SlJe);
         },
         [&] { return expectInt("digest width", mx()->grid()->colWidthTwips(digest), 2775); }},
        {"明细账", "digest width of the style", "closing and opening again",
         [&] {
             chooseStyle(mx(), PageStyle::Je);
             // Differs from the 2,775 of SlJe, so a width taken from the wrong style would show.
             mx()->grid()->setColWidthTwips(digest, 2550);
         },
         [&] {
             closeNow(mx());
             // No style is chosen after opening, so the check counts on the window coming up in
             // Je.
             e.mx("6001", "6002", 1, 2);
         },
         [&] { return expectInt("digest width", mx()->grid()->colWidthTwips(digest), 2550); }},
        {"明细账", "digest width", "还原 (the default width, 锁定 kept)", [&] { lockDigest(mx(), true); },
         [&] { mx()->runCommand(QStringLiteral("rRestore")); },
         [&] {
             // The digest column stood at 2,550 after the case before, so the default width shows
             // that 还原 acted, while 锁定 has to outlast it.
             const QString w = defaultWidth(mx(), digest);
             return w.isEmpty() ? locked(mx(), 7) : w;
         }},
        {"明细账", "the month range of the condition", "查询 asked again",
         [&] { e.mx("6001", "6002", 2, 3); },
         [&] {
             // The months are read inside the dialog, before OK: it must come up with the 2-3 of
             // the last query and not with defaults of its own.
             onDialog<detail::mxzCond>([](detail::mxzCond* d) {
                 const QString got = d->cboMonthStart->currentData().toString() + QLatin1Char('-') + d->cboMonthEnd->currentData().toString();
                 EXPECT_EQ(got, QStringLiteral("2-3"));
                 d->cmdOK->click();
             });
             mx()->runCommand(QStringLiteral("rSearch"));
         },
         [&] { return expectInt("account pages", mx()->pageCount(), 2); }},
        {"明细账", "another operator's voucher", "查询 with the same condition",
         [&] { e.voucher(2, 9, 25, QStringLiteral("1001"), Y(66), QStringLiteral("6001"), "他人凭证"); },
         [&] { e.mx("6001", "6002", 1, 2, true); },
         [&] { return expectInt("rows of the new voucher", rowsHolding(mx(), QStringLiteral("他人凭证")), 1); }},
    };
    // The last case adds a voucher while the window is open. It is unposted, so the query includes
    // unposted lines, and one row is wanted because its credit line alone stands on the page of
    // 6001.
    for (const Keep& k : detailLedger) check(k);
    closeNow(mx());

    // The journal of any account over January: 1001 and 1002 in its account box.
    auto rjz = [] { return rj::openRjzWindow(rj::rjzAny); };
    // The same call opens the journal and fills it again, so a difference cannot come from the
    // condition.
    auto journal = [&e] { e.rjz(rj::rjzAny, "1001", "2026.01.01", "2026.01.31"); };
    const int rjDigest = rj::rjDigest;
    journal();
    ASSERT_NE(rjz(), nullptr);
    const Keep journals[] = {
        {"日记账", "锁定", "another account", [&] { lockDigest(rjz(), true); },
         [&] { ASSERT_TRUE(rjz()->showPageKey(QStringLiteral("1002"))); }, [&] { return locked(rjz(), 5); }},
        {"日记账", "锁定", "another page style", [&] { lockDigest(rjz(), true); }, [&] { chooseStyle(rjz(), PageStyle::WbJe); },
         [&] { return locked(rjz(), 5); }},
        {"日记账", "锁定", "查询 with the same condition", [&] { lockDigest(rjz(), true); }, journal, [&] { return locked(rjz(), 5); }},
        {"日记账", "page style", "查询 without 按对方科目展开", [&] { chooseStyle(rjz(), PageStyle::SlJe); }, journal,
         [&] { return styled(rjz(), PageStyle::SlJe); }},
        {"日记账", "page style", "查询 with 按对方科目展开 (金额式)", [&] { chooseStyle(rjz(), PageStyle::SlJe); },
         [&] {
             // Here the style is meant to change: the journal opened out by counter account goes
             // with Je, although SlJe was chosen just before.
             onDialog<rj::frmRjzCond>([](rj::frmRjzCond* d) {
                 d->chkOpen->setChecked(true);
                 d->cmdOK->click();
             });
             rjz()->runCommand(QStringLiteral("rSearch"));
         },
         [&] { return styled(rjz(), PageStyle::Je); }},
        {"日记账", "digest width of the kind and style", "closing and opening again",
         [&] {
             // Takes back the expansion of the case before, which had put the page in Je. After
             // that SlJe can be chosen and given its width.
             onDialog<rj::frmRjzCond>([](rj::frmRjzCond* d) {
                 d->chkOpen->setChecked(false);
                 d->cmdOK->click();
             });
             rjz()->runCommand(QStringLiteral("rSearch"));
             chooseStyle(rjz(), PageStyle::SlJe);
             rjz()->grid()->setColWidthTwips(rjDigest, 2670);
         },
         [&] {
             closeNow(rjz());
             journal();
             // The width is kept for the kind and the style together, so SlJe is chosen again
             // before the check reads it.
             chooseStyle(rjz(), PageStyle::SlJe);
         },
         [&] { return expectInt("digest width", rjz()->grid()->colWidthTwips(rjDigest), 2670); }},
        {"日记账", "the filter", "还原 (every row again, default widths)", [&] { filterDigest<rj::rjzFilter>(rjz(), "收款2"); },
         [&] { rjz()->runCommand(QStringLiteral("rRestore")); },
         [&] {
             // Both halves of 还原: the 2,670 of the case before gives way to the default, and the
             // rows that the 收款2 filter hid are back.
             const QString w = defaultWidth(rjz(), rjDigest);
             return w.isEmpty() ? expectInt("hidden rows", hiddenRows(rjz()->grid()), 0) : w;
         }},
    };
    for (const Keep& k : journals) check(k);
    closeNow(rjz());

    // The balance table and the general ledger.
    auto ye = [] { return balance::openYeWindow(); };
    ASSERT_NE(e.ye(1, 2), nullptr);
    const int yeCode = 1;
    const Keep balances[] = {
        {"发生额及余额表", "page style", "查询", [&] { chooseStyle(ye(), PageStyle::SlJe); }, [&] { e.ye(1, 3); },
         [&] { return styled(ye(), PageStyle::SlJe); }},
        {"发生额及余额表", "累计 up", "查询", [&] { if (ye()->cumulativeShown()) ye()->runCommand(QStringLiteral("rView2")); },
         [&] { e.ye(1, 2); },
         [&] { return ye()->cumulativeShown() || toolDown(ye(), "rView2") ? QStringLiteral("累计 down again") : QString(); }},
        {"发生额及余额表", "code width of the style", "closing and opening again",
         [&] {
             // SlJe is still on from the first case, so Je is chosen before its width is set.
             chooseStyle(ye(), PageStyle::Je);
             ye()->grid()->setColWidthTwips(yeCode, 2445);
         },
         [&] {
             closeNow(ye());
             e.ye(1, 2);
         },
         [&] { return expectInt("code width", ye()->grid()->colWidthTwips(yeCode), 2445); }},
    };
    for (const Keep& k : balances) check(k);
    closeNow(ye());

    auto zz = [] { return ledger::openZzWindow(); };
    // The range 1001 to 6001 gives more than one account, so the case of another account has a
    // second page to go to.
    auto ledgerOf = [&e](const char* from, const char* to) {
        ledger::zzCond d(e.sp);
        d.txtKmStart->setText(QString::fromLatin1(from));
        d.txtKmEnd->setText(QString::fromLatin1(to));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOk->click();
    };
    ledgerOf("1001", "6001");
    ASSERT_NE(zz(), nullptr);
    const Keep ledgers[] = {
        {"总账", "page style", "another account", [&] { chooseStyle(zz(), PageStyle::SlJe); },
         [&] { zz()->pageCombo()->setCurrentIndex(1); }, [&] { return styled(zz(), PageStyle::SlJe); }},
        {"总账", "page style", "查询", [&] { chooseStyle(zz(), PageStyle::WbJe); }, [&] { ledgerOf("1001", "6001"); },
         [&] { return styled(zz(), PageStyle::WbJe); }},
        {"总账", "digest width of the style", "another style and back",
         [&] { zz()->grid()->setColWidthTwips(ledger::colDigest, 2340); },
         [&] {
             chooseStyle(zz(), PageStyle::Je);
             chooseStyle(zz(), PageStyle::WbJe);
         },
         [&] { return expectInt("width", zz()->grid()->colWidthTwips(ledger::colDigest), 2340); }},
        {"总账", "digest width of the style", "closing and opening again", [&] { zz()->grid()->setColWidthTwips(ledger::colDigest, 2220); },
         [&] {
             // The 2,220 replaces the 2,340 of the case before, so an older kept width would show.
             // It was set in WbJe, and that style is therefore chosen again after opening.
             closeNow(zz());
             ledgerOf("1001", "6001");
             chooseStyle(zz(), PageStyle::WbJe);
         },
         [&] { return expectInt("width", zz()->grid()->colWidthTwips(ledger::colDigest), 2220); }},
    };
    for (const Keep& k : ledgers) check(k);
    closeNow(zz());

    // The chronological ledger of the year. Its dialog stays with the window: Ctrl+K and the
    // menu entry ask again with the last conditions; 上级 and the name column come back with the
    // widths kept at closing; 还原 gives the default widths and leaves 上级 as it is.
    using chrono::mxcond1;
    auto xs = [] { return chrono::openXszWindow(); };
    // Lines only, as the total rows have texts of their own. Both lines of a voucher are listed,
    // so each digest comes twice: 收款 as the condition gives 收款, 收款, 收款2, 收款2.
    auto xsDigests = [&] {
        QStringList out;
        for (const BookRow& r : xs()->grid()->bookRows())
            if (r.kind == BookRowKind::Line) out << r.cell(chrono::xsDigest);
        return out;
    };
    // Ctrl+K and the dialog's OK, after ask has read or changed the dialog.
    auto askAgain = [&](std::function<void(mxcond1*)> ask) {
        // ask runs before OK, so it can check what the dialog came up with or change what will be
        // asked. An empty function means OK with the conditions as they stand.
        onDialog<mxcond1>([ask](mxcond1* d) {
            if (ask) ask(d);
            d->cmdCommit->click();
        });
        // The key goes to the window itself, so the shortcut is tested along with the query behind
        // it.
        QTest::keyClick(xs(), Qt::Key_K, Qt::ControlModifier);
    };
    auto digestIs = [](const char* want) {
        return [want](mxcond1* d) { EXPECT_EQ(d->txtDigest->text(), QString::fromUtf8(want)) << "the dialog's digest"; };
    };
    // The button and its column are checked together: 上级 shown as down over a column without width
    // would be a state only half brought back.
    auto upkm = [&](int width) {
        if (!xs()) return QStringLiteral("no window");
        if (!toolDown(xs(), "rUpgrade")) return QStringLiteral("上级 no longer down");
        return width ? expectInt("上级科目 width", xs()->grid()->colWidthTwips(chrono::xsUpkm), width)
                     : xs()->grid()->colWidthTwips(chrono::xsUpkm) > 0 ? QString() : QStringLiteral("上级科目 hidden");
    };
    auto reopenXs = [&] {
        closeNow(xs());
        e.xs();
    };
    ASSERT_NE(e.xs(), nullptr);
    // A chain of cases: 上级 goes down in the first and stays down, its column goes from 1,200 to
    // 1,650, through a close, and back to 1,200 with 还原. The digest condition set later on limits
    // the rows of the cases after it.
    const Keep chronological[] = {
        {"序时账", "上级", "查询 asked again (Ctrl+K)", [&] { if (!toolDown(xs(), "rUpgrade")) xs()->runCommand(QStringLiteral("rUpgrade")); },
         [&] { askAgain({}); }, [&] { return upkm(1200); }},
        {"序时账", "上级 and its column width", "closing and opening again",
         [&] { xs()->grid()->setColWidthTwips(chrono::xsUpkm, 1650); }, reopenXs, [&] { return upkm(1650); }},
        {"序时账", "上级", "还原 (default widths, 上级 down at its default width)",
         [&] { xs()->grid()->setColWidthTwips(chrono::xsDigest, 3330); }, [&] { xs()->runCommand(QStringLiteral("rRestore")); },
         [&] {
             const QString w = defaultWidth(xs(), chrono::xsDigest);
             return w.isEmpty() ? upkm(1200) : w;
         }},
        {"序时账", "the English account name (转换)", "closing and opening again",
         [&] { if (xs()->grid()->colWidthTwips(chrono::xsName) > 0) xs()->runCommand(QStringLiteral("rCode")); }, reopenXs,
         [&] {
             // The name column not in use has width 0, and that is how the language is read here.
             const int zh = xs()->grid()->colWidthTwips(chrono::xsName), en = xs()->grid()->colWidthTwips(chrono::xsNameEng);
             return zh == 0 && en > 0 ? QString() : QStringLiteral("Chinese %1, English %2").arg(zh).arg(en);
         }},
        {"序时账", "the Chinese account name", "还原", [] {}, [&] { xs()->runCommand(QStringLiteral("rRestore")); },
         [&] {
             // The case sets nothing first, because the one before left the English name on. 还原
             // must take it away and give the Chinese column its default of 1,900, give or take a
             // pixel.
             const int zh = xs()->grid()->colWidthTwips(chrono::xsName), en = xs()->grid()->colWidthTwips(chrono::xsNameEng);
             return en == 0 && std::abs(zh - 1900) < 15 ? QString() : QStringLiteral("Chinese %1, English %2").arg(zh).arg(en);
         }},
        {"序时账", "digest width", "closing and opening again", [&] { xs()->grid()->setColWidthTwips(chrono::xsDigest, 2715); }, reopenXs,
         [&] { return expectInt("digest width", xs()->grid()->colWidthTwips(chrono::xsDigest), 2715); }},
        {"序时账", "the dialog's digest", "查询 asked again (Ctrl+K)",
         [&] { askAgain([](mxcond1* d) { d->txtDigest->setText(QStringLiteral("收款")); }); }, [&] { askAgain(digestIs("收款")); },
         [&] { return xsDigests() == QStringList{"收款", "收款", "收款2", "收款2"} ? QString() : xsDigests().join(QLatin1Char(',')); }},
        {"序时账", "the dialog's digest", "the menu entry again while the ledger is open",
         [] {}, [&] {
             // The menu entry has to bring up the conditions Ctrl+K left. Changing 收款 to 付款 then
             // shows that OK fills the open window: 付款 and 付款3, two lines each. 付货款 stays out,
             // since 付款 is not in it as one piece.
             onDialog<mxcond1>([](mxcond1* d) {
                 EXPECT_EQ(d->txtDigest->text(), QStringLiteral("收款")) << "the dialog's digest";
                 d->txtDigest->setText(QStringLiteral("付款"));
                 d->cmdCommit->click();
             });
             common::OpenChronoLedgerBook();
         },
         [&] { return xsDigests() == QStringList{"付款", "付款", "付款3", "付款3"} ? QString() : xsDigests().join(QLatin1Char(',')); }},
        {"序时账", "the dialog's digest", "查询 asked again (Ctrl+K) after the menu's query", [] {}, [&] { askAgain(digestIs("付款")); },
         [&] { return xsDigests().size() == 4 ? QString() : xsDigests().join(QLatin1Char(',')); }},
        {"序时账", "another operator's voucher", "查询 asked again (Ctrl+K)",
         [&] { e.voucher(2, 8, 26, QStringLiteral("1001"), Y(66), QStringLiteral("6001"), "付款他人"); }, [&] { askAgain(digestIs("付款")); },
         [&] { return expectInt("rows of the new voucher", rowsHolding(xs(), QStringLiteral("付款他人")), 2); }},
    };
    // The last case wants two rows for its new voucher, where the detail ledger wanted one,
    // because both lines are listed here. The digest 付款他人 contains 付款 and so passes the condition
    // still in the dialog.
    for (const Keep& k : chronological) check(k);
    closeNow(xs());

    // The daily report (accounts other than cash and bank) of January 5th: 昨日 comes back with the widths kept at closing, 还原
    // leaves it as it is; F3 and the menu entry ask again with the last conditions.
    using daily::frmrbbcond;
    auto rbb = [] { return daily::openRbbWindow(daily::rbbDaily); };
    // Works as askAgain() does for the chronological ledger, with F3 as the key.
    auto f3 = [&](std::function<void(frmrbbcond*)> ask) {
        onDialog<frmrbbcond>([ask](frmrbbcond* d) {
            if (ask) ask(d);
            d->cmdCommit->click();
        });
        QTest::keyClick(rbb(), Qt::Key_F3);
    };
    // The column 昨日余额 has a width exactly while the button is down. Both are compared with the
    // same wanted state, so either one lagging behind is found.
    auto yesterday = [&](bool shown) {
        if (!rbb()) return QStringLiteral("no window");
        if (toolDown(rbb(), "rLastDay") != shown) return QStringLiteral("昨日 button wrong");
        const int w = rbb()->grid()->colWidthTwips(daily::rbMb);
        return (w > 0) == shown ? QString() : QStringLiteral("昨日余额 width %1").arg(w);
    };
    auto setYesterday = [&](bool shown) {
        // rLastDay switches over as rLock does, so it is sent when the state differs.
        if (toolDown(rbb(), "rLastDay") != shown) rbb()->runCommand(QStringLiteral("rLastDay"));
    };
    auto reopenRbb = [&] {
        closeNow(rbb());
        e.rbb("2026.01.05");
    };
    // Taken from the query of the report and not from the dialog, so it tells the day the window
    // was filled for.
    auto dayOfReport = [&] { return rbb()->query().date.toString(QStringLiteral("yyyy.MM.dd")); };
    ASSERT_NE(e.rbb("2026.01.05"), nullptr);
    // The report is of January 5th until an F3 case asks for the 20th, and the cases after that
    // count on the 20th. 昨日 goes through a close once down and once up, so a fixed default could
    // not pass both.
    const Keep dailyReport[] = {
        {"日报表", "昨日", "查询 (F3)", [&] { setYesterday(true); }, [&] { f3({}); }, [&] { return yesterday(true); }},
        {"日报表", "昨日", "closing and opening again", [&] { setYesterday(true); }, reopenRbb, [&] { return yesterday(true); }},
        {"日报表", "昨日 up", "closing and opening again", [&] { setYesterday(false); }, reopenRbb, [&] { return yesterday(false); }},
        {"日报表", "name width", "查询 (F3)", [&] { rbb()->grid()->setColWidthTwips(daily::rbName, 2895); }, [&] { f3({}); },
         [&] { return expectInt("name width", rbb()->grid()->colWidthTwips(daily::rbName), 2895); }},
        {"日报表", "name width", "closing and opening again", [] {}, reopenRbb,
         [&] { return expectInt("name width", rbb()->grid()->colWidthTwips(daily::rbName), 2895); }},
        {"日报表", "昨日", "还原 (default widths, 昨日 kept)", [&] { setYesterday(true); }, [&] { rbb()->runCommand(QStringLiteral("rRestore")); },
         [&] {
             const QString w = defaultWidth(rbb(), daily::rbName);
             return w.isEmpty() ? yesterday(true) : w;
         }},
        {"日报表", "the dialog's date", "查询 asked again (F3)", [&] { f3([](frmrbbcond* d) { d->txtDate->setText(QStringLiteral("2026.01.20")); }); },
         [&] { f3([](frmrbbcond* d) { EXPECT_EQ(d->txtDate->text(), QStringLiteral("2026.01.20")); }); },
         [&] { return dayOfReport() == QStringLiteral("2026.01.20") ? QString() : dayOfReport(); }},
        {"日报表", "the dialog's date and unposted vouchers", "the menu entry again while the report is open", [] {},
         [&] {
             // The 20th comes from the F3 case before, and the tick for unposted vouchers from the
             // first query of the report. Both must be in the dialog that the menu entry brings
             // up.
             onDialog<frmrbbcond>([](frmrbbcond* d) {
                 EXPECT_EQ(d->txtDate->text(), QStringLiteral("2026.01.20"));
                 EXPECT_TRUE(d->chkInclude->isChecked());
                 d->cmdCommit->click();
             });
             // The answer above is meant for the new dialog; an old one of the same class still
             // waiting to be deleted could be taken for it.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // F3's dialog is gone
             common::OpenDailyReport();
         },
         [&] { return dayOfReport() == QStringLiteral("2026.01.20") && rbb()->query().includeUnposted ? QString() : dayOfReport(); }},
        {"日报表", "another operator's voucher", "查询 (F3)",
         [&] { e.voucher(1, 9, 20, QStringLiteral("1001"), Y(66.6), QStringLiteral("6001"), "他人凭证"); }, [&] { f3({}); },
         [&] {
             // On the 20th, 6001 has 50.00 from the posted 收款2 and 66.60 from the new unposted
             // voucher, 116.60 together. A report that kept its old rows would still show 50.00.
             for (const BookRow& r : rbb()->grid()->bookRows())
                 if (r.cell(daily::rbCode) == QStringLiteral("6001"))
                     return r.cell(daily::rbMc) == QStringLiteral("116.60") ? QString() : QStringLiteral("6001 credit ") + r.cell(daily::rbMc);
             return QStringLiteral("no row of 6001");
         }},
    };
    for (const Keep& k : dailyReport) check(k);
    closeNow(rbb());
}

// A filtered page prints what the window shows: the lines the filter kept with its total,
// not the lines it hid (the total would not add up to the lines printed).
TEST(Refill, AFilteredPagePrintsTheRowsItShows)
{
    // Each page is printed twice, first without a filter: a text absent after filtering proves
    // nothing unless it was on the page before.
    BooksEnv e;
    detail::mxz* mx = e.mx("6001", "6002", 1, 2);
    ASSERT_NE(mx, nullptr);
    rj::frmrjz* bank = e.rjz(rj::rjzBank, "1002 银行存款", "2026.01.01", "2026.01.31");
    ASSERT_NE(bank, nullptr);
    balance::yemain* ye = e.ye(1, 2);
    ASSERT_NE(ye, nullptr);
    // Among the texts wanted, 150.00 is the total the filter makes of 收款 and 收款2, 100 + 50. The
    // texts under hidden belong to rows the filter drops.
    const struct {
        const char* window;
        BookWindow* w;
        std::function<void()> filter;
        QStringList shown, hidden;
    } pages[] = {
        {"明细账", mx, [mx] { filterDigest<detail::mxfind>(mx, "收款"); }, {"收款2", "150.00"}, {"手续费", "付款3"}},
        {"银行日记账", bank, [bank] { filterDigest<rj::rjzFilter>(bank, "货款"); }, {"付货款", "合计"}, {"手续费"}},
        {"发生额及余额表", ye, [ye] { filterYe(ye, "1001"); }, {"库存现金"}, {"银行存款", "主营业务收入"}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.window);
        // Both prints go to the same file, so the text of the first is read before the second
        // replaces it.
        const QString pdf = e.tmp.filePath(QString::fromUtf8(p.window) + QStringLiteral(".pdf"));
        ASSERT_EQ(p.w->printToPdf(pdf), 0);
        const QString before = pdfText(pdf);
        for (const QString& t : p.hidden) ASSERT_TRUE(before.contains(t)) << t.toStdString() << " is not on the page";
        p.filter();
        ASSERT_GT(hiddenRows(p.w->grid()), 0);
        ASSERT_EQ(p.w->printToPdf(pdf), 0);
        const QString text = pdfText(pdf);
        for (const QString& t : p.shown) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : p.hidden) EXPECT_FALSE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
}

namespace {

// The row the operator stands on: the third row shown (the last one when fewer), its texts.
QString standOn(BookWindow* w)
{
    // Stops at three rows shown, so the last one collected is the third, or the second when there
    // are just two.
    QVector<int> shown;
    for (int r = 0; r < w->grid()->Rows() && shown.size() < 3; ++r)
        if (!w->grid()->isRowHidden(r)) shown << r;
    // With a single row shown, staying on it and going back to the first would look the same, and
    // the caller could not tell a kept row from a new fill.
    if (shown.size() < 2) {
        ADD_FAILURE() << "fewer than two rows shown";
        return {};
    }
    w->grid()->setCurrentRowIndex(shown.last());
    // The row is remembered by its texts and not by its number, as a new layout may number the
    // rows differently.
    return w->grid()->bookRows()[shown.last()].cells.join(QLatin1Char('|'));
}

// The current row after the window was laid out again: the one stood on (kept) or, after a
// new fill, the first row shown.
QString currentRowIs(BookWindow* w, const QString& kept)
{
    if (!w) return QStringLiteral("no window");
    // These checks come first because the comparisons below need a row that exists, and a hidden
    // current row is wrong for a new fill and a new layout alike.
    const int r = w->grid()->currentRowIndex();
    if (r < 0 || r >= w->grid()->Rows()) return QStringLiteral("no current row");
    if (w->grid()->isRowHidden(r)) return QStringLiteral("the current row %1 is hidden").arg(r);
    // An empty kept asks for the first row shown; anything else asks for the row with exactly
    // these texts.
    if (!kept.isEmpty())
        return w->grid()->bookRows()[r].cells.join(QLatin1Char('|')) == kept ? QString() : QStringLiteral("current row %1, not the one stood on").arg(r);
    // Hidden rows at the top are stepped over: with rows 0 and 1 hidden, the current row has to be
    // 2.
    int first = 0;
    while (first < w->grid()->Rows() && w->grid()->isRowHidden(first)) ++first;
    return r == first ? QString() : QStringLiteral("current row %1, first row shown %2").arg(r).arg(first);
}

// Every column the layout shows is shown, each in its own place (no dragged order left over).
// Columns that a button of the window shows or hides (上级 and the name language of 序时账,
// 昨日 of 日报表) go by their button.
QString columnsInOrder(BookWindow* w)
{
    if (!w) return QStringLiteral("no window");
    // Stays empty for the windows without such buttons, and there every column with a width in the
    // layout must have one in the grid.
    QVector<int> byButton;
    if (qobject_cast<chrono::mxz_x*>(w)) byButton = {chrono::xsUpkm, chrono::xsName, chrono::xsNameEng};
    if (qobject_cast<daily::frmrbb*>(w)) byButton = {daily::rbDirB, daily::rbMb};
    const BookLayout& l = w->grid()->bookLayout();
    for (int c = 0; c < l.count(); ++c) {
        // The columns in byButton may have no width, but their place is checked like that of the
        // others.
        if (l.columns[c].width > 0 && w->grid()->colWidthTwips(c) <= 0 && !byButton.contains(c)) return QStringLiteral("column %1 (%2) lost").arg(c).arg(l.columns[c].caption);
        if (w->grid()->columnAt(c) != c) return QStringLiteral("column %1 shows %2").arg(c).arg(w->grid()->columnAt(c));
    }
    return {};
}

// Drags the heading of column a onto column b, as the operator does.
void dragHeading(BookWindow* w, int a, int b)
{
    // moveSection() takes positions on the screen while a and b are column numbers, so both are
    // translated first.
    QHeaderView* h = w->grid()->horizontalHeader();
    ASSERT_TRUE(h->sectionsMovable()) << "the headings cannot be dragged";
    h->moveSection(h->visualIndex(a), h->visualIndex(b));
    // Qt by itself pushes the columns between the two along. The window has to make an exchange of
    // it, with b in the place of a and a in the place of b.
    ASSERT_EQ(w->grid()->columnAt(a), b) << "the two columns did not change places";
    ASSERT_EQ(w->grid()->columnAt(b), a);
}

} // namespace

// The current row and the dragged columns over each way of filling a window again: a new fill
// (查询, a drill into the open window, an account or style that reads the rows anew, opening
// again) stands on its first row; a new layout of the same rows (还原, a style of the same
// group, 累计, 上级, 昨日) stays on the row stood on. Dragged columns go back to their own
// places with every new layout, and no column is lost on the way.
TEST(Refill, CurrentRowAndDraggedColumnsAcrossFills)
{
    BooksEnv e;
    // w looks the window up at every call, because again may close it and open another.
    struct Way {
        const char* window;
        const char* way;
        std::function<BookWindow*()> w;
        std::function<void()> open;            // opens the window when it is not open
        std::function<void()> again;
        bool keepsRow;
        // With -1 no heading is dragged; the order of the columns is checked for those windows all
        // the same.
        std::pair<int, int> drag = {-1, -1}; // columns exchanged first (books that exchange them)
    };
    // The casts give windows of different classes one return type, so that a single table can hold
    // them all.
    auto mx = [] { return static_cast<BookWindow*>(detail::openMxzWindow()); };
    auto ye = [] { return static_cast<BookWindow*>(balance::openYeWindow()); };
    auto zz = [] { return static_cast<BookWindow*>(ledger::openZzWindow()); };
    auto rjz = [] { return static_cast<BookWindow*>(rj::openRjzWindow(rj::rjzAny)); };
    auto xs = [] { return static_cast<BookWindow*>(chrono::openXszWindow()); };
    auto rbb = [] { return static_cast<BookWindow*>(daily::openRbbWindow(daily::rbbDaily)); };
    auto ledgerOf = [&e] {
        ledger::zzCond d(e.sp);
        d.txtKmStart->setText(QStringLiteral("1001"));
        d.txtKmEnd->setText(QStringLiteral("6001"));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOk->click();
    };
    auto journal = [&e] { e.rjz(rj::rjzAny, "1001", "2026.01.01", "2026.01.31"); };
    const std::pair<int, int> mxDigestAndDir{detail::mxDigest, detail::mxDir}, yeOpeningSides{balance::colBeginDebit, balance::colBeginCredit};
    auto mxOpen = [&e] { e.mx("6001", "6002", 1, 2); };
    auto yeOpen = [&e] { e.ye(1, 2); };
    auto xsOpen = [&e] { e.xs(); };
    auto rbbOpen = [&e] { e.rbb("2026.01.05"); };
    // Whether a style keeps the row depends on the window: SlJe lays out the same rows in the
    // detail ledger and the journal but reads the account anew in the general ledger.
    const Way ways[] = {
        {"明细账", "还原", mx, mxOpen, [&] { mx()->runCommand(QStringLiteral("rRestore")); }, true, mxDigestAndDir},
        {"明细账", "数量金额式 (same rows)", mx, mxOpen, [&] { chooseStyle(mx(), PageStyle::SlJe); }, true, mxDigestAndDir},
        {"明细账", "外币金额式 (rows read anew)", mx, mxOpen, [&] { chooseStyle(mx(), PageStyle::WbJe); }, false, mxDigestAndDir},
        {"明细账", "查询", mx, mxOpen, [&] { e.mx("6001", "6002", 1, 2); }, false, mxDigestAndDir},
        {"明细账", "drill from 总账 into the open window", mx, mxOpen, [&] { e.drillFromLedger("6001"); }, false, mxDigestAndDir},
        {"明细账", "closing and opening again", mx, mxOpen, [&] { closeNow(mx()); e.mx("6001", "6002", 1, 2); }, false, mxDigestAndDir},
        {"发生额及余额表", "还原", ye, yeOpen, [&] { ye()->runCommand(QStringLiteral("rRestore")); }, true, yeOpeningSides},
        {"发生额及余额表", "数量金额式", ye, yeOpen, [&] { chooseStyle(ye(), PageStyle::SlJe); }, true, yeOpeningSides},
        {"发生额及余额表", "累计", ye, yeOpen, [&] { ye()->runCommand(QStringLiteral("rView2")); }, true, yeOpeningSides},
        {"发生额及余额表", "查询", ye, yeOpen, [&] { e.ye(1, 2); }, false, yeOpeningSides},
        {"发生额及余额表", "closing and opening again", ye, yeOpen, [&] { closeNow(ye()); e.ye(1, 2); }, false, yeOpeningSides},
        {"总账", "还原", zz, ledgerOf, [&] { zz()->runCommand(QStringLiteral("rRestore")); }, true},
        {"总账", "数量金额式 (the account read anew)", zz, ledgerOf, [&] { chooseStyle(zz(), PageStyle::SlJe); }, false},
        {"总账", "查询", zz, ledgerOf, ledgerOf, false},
        {"总账", "closing and opening again", zz, ledgerOf, [&] { closeNow(zz()); ledgerOf(); }, false},
        {"日记账", "还原", rjz, journal, [&] { rjz()->runCommand(QStringLiteral("rRestore")); }, true},
        {"日记账", "数量金额式 (same rows)", rjz, journal, [&] { chooseStyle(rjz(), PageStyle::SlJe); }, true},
        {"日记账", "查询", rjz, journal, journal, false},
        {"日记账", "closing and opening again", rjz, journal, [&] { closeNow(rjz()); journal(); }, false},
        {"序时账", "还原", xs, xsOpen, [&] { xs()->runCommand(QStringLiteral("rRestore")); }, true},
        {"序时账", "上级", xs, xsOpen, [&] { xs()->runCommand(QStringLiteral("rUpgrade")); }, true},
        {"序时账", "转换", xs, xsOpen, [&] { xs()->runCommand(QStringLiteral("rCode")); }, true},
        {"序时账", "查询 (Ctrl+K)", xs, xsOpen,
         [&] {
             // OK with the conditions unchanged gives the same rows again, so it is the current
             // row that tells this new fill from a new layout.
             onDialog<chrono::mxcond1>([](chrono::mxcond1* d) { d->cmdCommit->click(); });
             QTest::keyClick(xs(), Qt::Key_K, Qt::ControlModifier);
         },
         false},
        {"序时账", "closing and opening again", xs, xsOpen, [&] { closeNow(xs()); e.xs(); }, false},
        {"日报表", "还原", rbb, rbbOpen, [&] { rbb()->runCommand(QStringLiteral("rRestore")); }, true},
        {"日报表", "昨日", rbb, rbbOpen, [&] { rbb()->runCommand(QStringLiteral("rLastDay")); }, true},
        {"日报表", "查询 (F3)", rbb, rbbOpen,
         [&] {
             onDialog<daily::frmrbbcond>([](daily::frmrbbcond* d) { d->cmdCommit->click(); });
             QTest::keyClick(rbb(), Qt::Key_F3);
         },
         false},
        {"日报表", "closing and opening again", rbb, rbbOpen, [&] { closeNow(rbb()); e.rbb("2026.01.05"); }, false},
    };
    for (const Way& k : ways) {
        SCOPED_TRACE(std::string(k.window) + " / " + k.way);
        // A window stays open from one way to the next, so this opens it just when there is none.
        if (!k.w()) k.open();
        BookWindow* w = k.w();
        ASSERT_NE(w, nullptr);
        // Starts each way in Je. A way that goes to SlJe or WbJe would change nothing on a page
        // that an earlier way had left in that style.
        chooseStyle(w, PageStyle::Je);
        const int rows = w->grid()->Rows();
        // Taken after the style is set, since choosing a style can fill the page again and move
        // the current row.
        const QString stood = standOn(w);
        if (k.drag.first >= 0) dragHeading(w, k.drag.first, k.drag.second);
        k.again();
        // After a close the old pointer is dead, so the window is looked up before it is read. The
        // two helpers report a null window themselves.
        w = k.w();
        EXPECT_EQ(currentRowIs(w, k.keepsRow ? stood : QString()), QString());
        EXPECT_EQ(columnsInOrder(w), QString());
        // The count takes in hidden rows too: laying out the same rows again may neither add nor
        // drop one. After a new fill the number is left open.
        if (k.keepsRow && w) { EXPECT_EQ(w->grid()->Rows(), rows) << "a new layout of the same rows"; }
    }
}

// Every new fill of a window shows each row its query asks for: the rows a filter (or the
// workbench's compare) hid belong to the fill they were hidden in. One table, window by way
// of filling again: the filter is set, the window is filled again, and no row of the new fill
// may stay hidden. The ledgers' balance column then runs on from row to row.
#include "CashFixture.h"
#include "BookWindowScope.h"
#include "OnDialog.h"
#include "../cashier_bank/BankWindowKit.h"

#include "books/balance/YeCond.h"
#include "books/balance/YeFind.h"
#include "books/balance/YeSource.h"
#include "books/balance/yemain.h"
#include "books/cashier/frmRjzCond.h"
#include "books/cashier/frmrjz.h"
#include "books/cashier/rjzFilter.h"
#include "books/detail/DetailArea.h"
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

#include <optional>

using namespace gl;
using namespace gl::books;
using namespace gl::test;
namespace rj = gl::books::cashier;
namespace bk = gl::cashier;

namespace {

int hiddenRows(const QTableView* g)
{
    int n = 0;
    for (int r = 0; r < g->model()->rowCount(); ++r) n += g->isRowHidden(r) ? 1 : 0;
    return n;
}

// Rows of the balance table hidden by anything but its page style.
int hiddenYeRows(balance::yemain* w)
{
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
    auto amount = [g](int r, int c) {
        const QString t = g->TextMatrix(r, c).remove(QLatin1Char(',')).trimmed();
        return t.isEmpty() ? Money() : Money::parse(t);
    };
    std::optional<Money> running;
    for (int r = 0; r < g->Rows(); ++r) {
        if (g->isRowHidden(r)) continue;
        if (running && g->bookRows()[r].kind == BookRowKind::Line) *running += amount(r, md) - amount(r, mc);
        if (g->TextMatrix(r, me).trimmed().isEmpty()) continue;
        const QString d = g->TextMatrix(r, dir).trimmed();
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
    const char* window;
    const char* way;
    std::function<void()> filter;
    std::function<void()> again;
    std::function<int()> hidden;           // rows of the fill hidden that it asks to show
    std::function<QString()> also = {};    // "" when the further check holds
};

void check(const Refill& k)
{
    SCOPED_TRACE(std::string(k.window) + " / " + k.way);
    k.filter();
    ASSERT_GT(k.hidden(), 0) << "the filter hid nothing";
    k.again();
    EXPECT_EQ(k.hidden(), 0);
    if (k.also) EXPECT_EQ(k.also(), QString());
}

struct BooksEnv : CashEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    BooksEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        detail::mxzCond::forgetLastCondition();
        rj::frmRjzCond::forgetLastCondition();
        balance::YeCond::resetLastCondition();
        ledger::RegisterLedgerArea({});
        detail::RegisterDetailArea({});
    }
    ~BooksEnv()
    {
        delete detail::openMxzWindow();
        delete ledger::openZzWindow();
        delete balance::openYeWindow();
        for (int k = 0; k < 3; ++k) delete rj::openRjzWindow(k);
        for (const QString& t : {drillVoucher(), drillGeneralLedger(), drillDetailLedger()}) registerDrillTarget(t, {});
    }

    detail::mxz* mx(const char* from, const char* to, int m1, int m2, bool unposted = false)
    {
        detail::mxzCond d(sp);
        d.chkInclude->setChecked(unposted);
        d.txtKm1->setText(QString::fromLatin1(from));
        d.txtKm2->setText(QString::fromLatin1(to));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(m1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(m2));
        d.cmdOK->click();
        return detail::openMxzWindow();
    }
    rj::frmrjz* rjz(int kind, const char* account, const char* from, const char* to)
    {
        rj::frmRjzCond d(sp, rj::rjzAny);
        d.setProperty("iRjzType", kind);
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
    // From the general ledger's row of month 1 of the account into the detail ledger.
    void drillFromLedger(const char* account)
    {
        ledger::zzCond d(sp);
        d.txtKmStart->setText(QString::fromLatin1(account));
        d.txtKmEnd->setText(QString::fromLatin1(account));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOk->click();
        ledger::zzmain* zz = ledger::openZzWindow();
        ASSERT_NE(zz, nullptr);
        const QVector<BookRow>& rows = zz->grid()->bookRows();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].kind == BookRowKind::MonthTotal) {
                zz->grid()->setCurrentRowIndex(r);
                break;
            }
        zz->DrillMxz();
        delete zz;
    }
};

// The line filter of a ledger through its dialog: the lines whose digest holds the text.
template <class D, class W>
void filterDigest(W* w, const char* digest)
{
    onDialog<D>([digest](D* d) {
        d->txtDigest->setText(QString::fromUtf8(digest));
        d->cmdCommit->click();
    });
    w->runCommand(QStringLiteral("rFilt"));
}

// Another page style of the style box.
void otherStyle(BookWindow* w) { w->styleCombo()->setCurrentIndex(w->styleCombo()->currentIndex() == 2 ? 1 : 2); }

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
    bk::SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
    bk::SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    e.qy(e.d(3, 14), Y(35), {}, "3");
    e.qy(e.d(3, 16), {}, Y(60), "3", "C9");
    e.yh(e.d(3, 17), true, Y(60), "3");
    e.yh(e.d(3, 20), true, Y(12.5));
    e.yh(e.d(3, 21), false, Y(300), "3", "B1");
}

} // namespace

TEST(Refill, EveryNewFillShowsEachRowItsQueryAsks)
{
    using detail::mxfind;
    using rj::rjzFilter;
    {
        BooksEnv e;
        detail::mxz* mx = e.mx("6001", "6002", 1, 2);
        ASSERT_NE(mx, nullptr);
        rj::frmrjz* bank = e.rjz(rj::rjzBank, "1002 银行存款", "2026.01.01", "2026.01.31");
        ASSERT_NE(bank, nullptr);
        rj::frmrjz* any = e.rjz(rj::rjzAny, "1001", "2026.01.01", "2026.01.31");
        ASSERT_NE(any, nullptr);
        balance::yemain* ye = e.ye(1, 2);
        ASSERT_NE(ye, nullptr);

        auto mxHidden = [] { return hiddenRows(detail::openMxzWindow()->grid()); };
        auto mxBalance = [] {
            return balanceBreak(detail::openMxzWindow()->grid(), detail::mxMd, detail::mxMc, detail::mxDir, detail::mxMe);
        };
        auto mxFilter = [] { filterDigest<mxfind>(detail::openMxzWindow(), "收款"); };
        auto rjzBalance = [bank] { return balanceBreak(bank->grid(), rj::rjMd, rj::rjMc, rj::rjDir, rj::rjMe); };
        auto yeHidden = [ye] { return hiddenYeRows(ye); };
        const Refill books[] = {
            {"明细账", "查询 with the same condition", mxFilter, [&e] { e.mx("6001", "6002", 1, 2); }, mxHidden, mxBalance},
            {"明细账", "查询 with other months, unposted too", mxFilter, [&e] { e.mx("6001", "6002", 1, 12, true); }, mxHidden,
             mxBalance},
            {"明细账", "another account", mxFilter,
             [] {
                 detail::mxz* w = detail::openMxzWindow();
                 ASSERT_EQ(w->pageCombo()->count(), 2);
                 w->pageCombo()->setCurrentIndex(1);
                 ASSERT_EQ(w->cCode(), QStringLiteral("6002"));
             },
             mxHidden, mxBalance},
            {"明细账", "drill from 总账", mxFilter, [&e] { e.drillFromLedger("6001"); }, mxHidden, mxBalance},
            {"明细账", "another page style", mxFilter, [] { otherStyle(detail::openMxzWindow()); }, mxHidden, mxBalance},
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
        bk::frmYHDZNew* wb = bk::openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
        ASSERT_NE(wb, nullptr);
        bk::frmYHDZCXNew ticks(e.sys, QStringLiteral("1002"), bk::AllLines);
        bk::frmYHCQWDNew audit(e.sys);
        audit.LoadData({}, 0);
        bk::frmYHDZDNew* stmt = bk::openStatement(e.sys, QStringLiteral("1002"), {});
        ASSERT_NE(stmt, nullptr);

        auto wbHidden = [wb] { return hiddenRows(wb->MSGrid1) + hiddenRows(wb->MsGrid2); };
        // 对账 with the cut-off at the end of March: the workbench reads both sides again.
        auto match = [wb] {
            onDialog<bk::frmYHDZAuto>([](bk::frmYHDZAuto* d) {
                d->Text1->setText(QStringLiteral("2026.03.31"));
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
            wb->findChild<QAction*>(QStringLiteral("auto"))->trigger();
        };
        bk::RowConditions credit;
        credit.side = 2;
        const Refill bankWindows[] = {
            {"银行对账", "对账 with 对照 pressed",
             [wb] {
                 wb->MSGrid1->setFocus();
                 wb->MSGrid1->setCurrentCell(1, 5);
                 wb->findChild<QAction*>(QStringLiteral("ref"))->setChecked(true);
             },
             match, wbHidden,
             [wb] { return wb->findChild<QAction*>(QStringLiteral("ref"))->isChecked() ? QStringLiteral("对照 still down") : QString(); }},
            {"银行对账", "对账 after 过滤",
             [wb] {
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
        wb->close();
        stmt->close();
    }
}

// Every command of the book windows, pressed once on a small posted year: each toolbar button
// and each right-click entry that runs a command of its own, in a fresh window showing a page.
// A command shows what it did (a message, a dialog, a window, the help, a change of the page),
// and a command that is off is off by the window's rules.
#include "BookSweep.h"
#include "../books_cash/CashFixture.h"
#include "../books_current/CurrentFixture.h"
#include "../books_dept/DeptFixture.h"
#include "../books_xm/XmFixture.h"
#include "../books_zz/LedgerFixture.h"
#include "../personal/PersonalFixture.h"

#include "books/balance/Yeb.h"
#include "books/balance/YeCond.h"
#include "books/balance/yemain.h"
#include "books/cashier/frmrjz.h"
#include "books/current/WlLists.h"
#include "books/current/WlWindows.h"
#include "books/dept/BmWindows.h"
#include "books/project/XmWindows.h"
#include "books/daily/frmrbb.h"
#include "books/detail/mxz.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookWindow.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gl;
using namespace gl::books;
using namespace gl::books::current;
using namespace gl::test;

// The general ledger, the detail ledger, the balance table, the account summary and the daily
// report, each on a page of the posted months.
TEST(CommandSweep, LedgerBooksShowWhatEachCommandDid)
{
    LedgerEnv e;
    BookScope s(e.sys);
    const QStringList accounts{QStringLiteral("8801 科目8801")};
    sweepBooks({
        {"zzmain",
         [&]() -> BookWindow* {
             auto* w = new ledger::zzmain(s.sp);
             w->setQuery(accounts, false);
             w->grid()->setCurrentRowIndex(1); // January: the opening row has no drill
             return w;
         }},
        {"mxz",
         [&]() -> BookWindow* {
             auto* w = new detail::mxz(s.sp);
             detail::MxQuery q;
             q.code = QStringLiteral("8801");
             q.m1 = 1;
             q.m2 = 3;
             w->setQuery(accounts, q);
             w->grid()->setCurrentRowIndex(1);
             return w;
         }},
        {"yemain",
         [&]() -> BookWindow* {
             auto* w = new balance::yemain(s.sp);
             balance::YeQuery q;
             q.endPeriod = 3;
             q.kmStart = QStringLiteral("8801");
             q.kmEnd = QStringLiteral("8802");
             q.gradeEnd = 2;
             w->runQuery(q);
             return w;
         }},
        {"frmPzhzKm",
         [&]() -> BookWindow* {
             auto* w = new kmhz::frmPzhzKm(s.sp);
             kmhz::PzhzCond q;
             q.period = 3;
             w->setCondition(q);
             return w;
         },
         {},
         {},
         // 设置 and 打印 first ask which table to print; the help is the summary's whatever the
         // condition adds to the caption.
         {{"rSetup", "dialog QDialog frmPrintHz"}, {"rPrint", "dialog QDialog frmPrintHz"}, {"rHelp", "help 科目汇总表"}}},
        {"frmrbb",
         [&]() -> BookWindow* {
             auto* w = new daily::frmrbb(s.sp, daily::rbbDaily);
             daily::RbbQuery q;
             q.date = QDate(2026, 3, 1);
             w->setQuery(q);
             return w;
         }},
    });
}

// The cash and bank journals on the posted January.
TEST(CommandSweep, JournalsShowWhatEachCommandDid)
{
    CashEnv e;
    BookScope s(e.sys);
    auto journal = [&](int kind, const char* account) {
        return [&, kind, account]() -> BookWindow* {
            auto* w = new books::cashier::frmrjz(s.sp, kind);
            books::cashier::RjzQuery q;
            q.code = QString::fromLatin1(account);
            q.kind = kind;
            q.from = QDate(2026, 1, 1);
            q.to = QDate(2026, 1, 31);
            w->setQuery({QString::fromLatin1(account)}, q);
            w->grid()->setCurrentRowIndex(1);
            return w;
        };
    };
    sweepBooks({{"frmrjz cash", journal(books::cashier::rjzCash, "1001")}, {"frmrjz bank", journal(books::cashier::rjzBank, "1002")}});
}

// The six department books on the posted months.
TEST(CommandSweep, DepartmentBooksShowWhatEachCommandDid)
{
    DeptEnv e;
    e.login();
    BookScope s(e.sys);
    auto book = [&](dept::BmKind kind, const char* account, const char* department) {
        return [&, kind, account, department]() -> BookWindow* {
            auto* w = new dept::BmWindow(kind, s.sp);
            dept::BmQuery q;
            q.code = QString::fromLatin1(account);
            q.dept = QString::fromLatin1(department);
            q.m1 = 1;
            q.m2 = 3;
            w->setQuery(q);
            w->grid()->setCurrentRowIndex(1);
            return w;
        };
    };
    using dept::BmKind;
    // Each ledger drills to its detail ledger and back, in windows of the department books.
    auto opens = [](const char* command, const char* window) {
        return QMap<QString, QString>{{command, QStringLiteral("window gl::books::dept::BmWindow ") + QLatin1String(window)}};
    };
    sweepBooks({{"frmBmKmZZ", book(BmKind::KmZZ, "8810", ""), {}, {}, opens("rDrillMXZ", "frmBmKmMXZ")},
                {"frmBmBmZZ", book(BmKind::BmZZ, "", "01"), {}, {}, opens("rDrillMXZ", "frmBmMxz")},
                {"frmBmSLZZ", book(BmKind::SLZZ, "8810", "01"), {}, {}, opens("rDrillMXZ", "frmBmSLMxz")},
                {"frmBmKmMXZ", book(BmKind::KmMXZ, "8810", ""), {}, {}, opens("rDrillZZ", "frmBmKmZZ")},
                {"frmBmMxz", book(BmKind::Mxz, "", "01"), {}, {}, opens("rDrillZZ", "frmBmBmZZ")},
                {"frmBmSLMxz", book(BmKind::SLMxz, "8810", "01"), {}, {}, opens("rDrillZZ", "frmBmSLZZ")}});
}

namespace {

struct XmRow {
    const char* window;
    project::XmKind kind;
    project::XmQuery query;
    const char* detail = nullptr; // the detail ledger 明细 drills to
};

using project::XmKind;
const XmRow kXmRows[] = {
    {"frmXmKmZZ", XmKind::KmZZ, {.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .m2 = 3}, "项目科目明细账"},
    {"frmXmKmYE", XmKind::KmYE, {.itemClass = QStringLiteral("01"), .accounts = QStringLiteral("8830"), .m2 = 3}},
    {"frmXmZZ", XmKind::ZZ, {.itemClass = QStringLiteral("01"), .accounts = QStringLiteral("8830"), .project = QStringLiteral("001"), .m2 = 3},
     "项目明细账"},
    {"frmXmSLZZ", XmKind::SLZZ, {.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .project = QStringLiteral("001"), .m2 = 3},
     "项目三栏明细账"},
    {"frmXmBmZZ", XmKind::BmZZ, {.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .dept = QStringLiteral("01"), .m2 = 3},
     "部门项目明细账"},
    {"frmXmFLZZ1", XmKind::FLZZ1, {.itemClass = QStringLiteral("02"), .account = QStringLiteral("8840"), .m2 = 3}},
    {"frmXmFLZZ2", XmKind::FLZZ2, {.itemClass = QStringLiteral("02"), .account = QStringLiteral("8840"), .category = QStringLiteral("1"), .m2 = 3},
     "项目分类明细账"},
};

// The eight personal books: balances and details by account, department, person and quantity.
struct GrRow {
    const char* window;
    bool detail;
    int kind;
    const char* other; // the book its drill opens: a balance table's detail ledger, a ledger's balance table
};

const GrRow kGrRows[] = {{"frmGrKmYe", false, 1, "frmGrkmmx"}, {"frmGrBmYe", false, 2, "frmGrBmmx"}, {"frmGrGrYe", false, 3, "frmGrGrmx"},
                         {"frmGrSlYe", false, 4, "frmGrmx"},   {"frmGrKmMx", true, 1, "frmGrKmYe"},  {"frmGrBmMx", true, 2, "frmGrBmYe"},
                         {"frmGrGrMx", true, 3, "frmGrGrYe"},  {"frmGrSlMx", true, 4, "frmGrSlYe"}};

template <class Row>
std::string windowName(const ::testing::TestParamInfo<Row>& i)
{
    return i.param.window;
}

class ProjectBookSweep : public ::testing::TestWithParam<XmRow> {};
class PersonalBookSweep : public ::testing::TestWithParam<GrRow> {};

// A failure names the row by its window.
void PrintTo(const XmRow& r, std::ostream* os) { *os << r.window; }
void PrintTo(const GrRow& r, std::ostream* os) { *os << r.window; }

} // namespace

// A project book on the posted months.
TEST_P(ProjectBookSweep, EachCommandShowsWhatItDid)
{
    const XmRow& row = GetParam();
    XmEnv e;
    e.login();
    BookScope s(e.sys);
    QMap<QString, QString> effects;
    if (row.detail) effects.insert(QStringLiteral("rDrillMXZ"), QStringLiteral("drill ") + QString::fromUtf8(row.detail));
    sweepBooks({{row.window,
                 [&]() -> BookWindow* {
                     auto* w = new project::XmWindow(row.kind, s.sp);
                     w->setQuery(row.query);
                     w->grid()->setCurrentRowIndex(1);
                     return w;
                 },
                 {},
                 {},
                 effects}});
}

INSTANTIATE_TEST_SUITE_P(Windows, ProjectBookSweep, ::testing::ValuesIn(kXmRows), windowName<XmRow>);

// A personal book on 张三's January and February.
TEST_P(PersonalBookSweep, EachCommandShowsWhatItDid)
{
    const GrRow& row = GetParam();
    PersonalEnv e;
    e.login(QStringLiteral("demo"));
    BookScope s(e.sys);
    // A balance table drills to its detail ledger, a detail ledger back to its balance table.
    const QString drill = row.detail ? QStringLiteral("rDrillZZ") : QStringLiteral("rDrillMXZ");
    sweepBooks({{row.window,
                 [&]() -> BookWindow* {
                     auto* w = new personal::frmGrBook(s.sp, row.detail, row.kind);
                     w->query(stateOfP1());
                     w->grid()->setCurrentRowIndex(1);
                     return w;
                 },
                 {},
                 {},
                 {{drill, QStringLiteral("window gl::books::personal::frmGrBook ") + QLatin1String(row.other)}}}});
}

INSTANTIATE_TEST_SUITE_P(Windows, PersonalBookSweep, ::testing::ValuesIn(kGrRows), windowName<GrRow>);

namespace {
class CustomerBooks : public CurrentEnv {};
} // namespace

// The customer and supplier books: balances by account and by unit, the detail ledger, the
// multi-column ledger.
TEST_F(CustomerBooks, EachCommandShowsWhatItDid)
{
    BookScope s(*sys);
    auto book = [&](int kind, const char* account, const char* unit, int row) {
        return [&, kind, account, unit, row]() -> BookWindow* {
            WlCond c;
            c.kind = kind;
            c.account = QString::fromLatin1(account);
            c.unit = QString::fromLatin1(unit);
            c.monthFrom = 1;
            c.monthTo = 2;
            // As the condition window opens it: with the condition's units in its unit box.
            auto* w = new WlBookWindow(s.sp, c, nullptr, wlConditionUnits(*s.sp, c));
            w->grid()->setCurrentRowIndex(row);
            return w;
        };
    };
    // A balance table drills to the detail ledger of its unit, a ledger to the voucher of its
    // line and back to its balance table; each book opens the help at its topic.
    auto effects = [](const char* help, const char* drill, const char* balance = nullptr) {
        QMap<QString, QString> m{{"rHelp", QStringLiteral("help ") + QLatin1String(help)},
                                 {"rDrill", drill ? QStringLiteral("window gl::books::current::WlBookWindow ") + QLatin1String(drill)
                                                  : QStringLiteral("drill 凭证 ")}};
        if (balance) m.insert(QStringLiteral("rBalance"), QStringLiteral("window gl::books::current::WlBookWindow ") + QLatin1String(balance));
        return m;
    };
    // The balance tables on their first unit, the ledgers on their first line.
    sweepBooks({{"客户科目余额表", book(1, "8820", "", 0), {}, {}, effects("90200096", "DWZZMX21")},
                {"客户三栏余额表", book(3, "8820", "C9901", 1), {}, {}, effects("90200099", "DWZZMX23")},
                {"供应商科目余额表", book(11, "8830", "", 0), {}, {}, effects("90200050", "DWZZMX31")},
                {"客户科目明细账", book(21, "8820", "", 1), {}, {}, effects("90200095", nullptr, "DWZZMX1")},
                {"供应商三栏明细账", book(33, "8830", "V9901", 1), {}, {}, effects("90200052", nullptr, "DWZZMX13")},
                // A multi-column ledger has no balance table to go back to: 总账 is off.
                {"客户多栏明细账", book(29, "7740", "C9901", 1), {"rBalance"}, {}, effects("90200091", nullptr)}});
}

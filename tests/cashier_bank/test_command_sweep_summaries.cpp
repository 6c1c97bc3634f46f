// Every command of the summary windows opened from the account summary and of the digest
// summary, pressed once on a small posted year.
#include "BookSweep.h"
#include "../books_codeacc/CodeAccFixture.h"
#include "../books_compmc/SynFixture.h"
#include "../books_xm/XmFixture.h"
#include "../multicol/DlzFixture.h"
#include "../books_zz/OwnSettings.h"
#include "../books_zz/LedgerFixture.h"
#include "../personal/PersonalFixture.h"

#include "books/cashflow/CfStatements.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/compmc/frmSynCond.h"
#include "books/compmc/frmSynDis.h"
#include "books/cashflow/DigestWindow.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/kmhz/frmPzhzZx.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmdlzcx.h"
#include "books/personal/GrDlmx.h"
#include "books/project/XmMxzWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

namespace {

// Makes the window's first entry line current; fails when the page has none.
void toFirstLine(BookWindow* w)
{
    const auto& rows = w->currentPage().rows;
    const auto line = std::find_if(rows.begin(), rows.end(), [](const books::BookRow& r) { return r.kind == BookRowKind::Line; });
    EXPECT_NE(line, rows.end()) << w->objectName().toStdString();
    w->grid()->setCurrentRowIndex(int(line - rows.begin()));
}

} // namespace

// The breakdown by auxiliary items, the counter-account summary and the digest summary on the
// posted months of 8801.
TEST(CommandSweep, SummaryWindowsShowWhatEachCommandDid)
{
    LedgerEnv e;
    BookScope s(e.sys);
    kmhz::PzhzCond q;
    q.period = 3;
    sweepBooks({
        {"frmPzhzZx",
         [&]() -> BookWindow* {
             kmhz::PzhzAuxHead head;
             head.code = QStringLiteral("880101");
             head.name = QStringLiteral("科目880101");
             return new kmhz::frmPzhzZx(s.sp, q, head);
         }},
        {"frmPzhzDf",
         [&]() -> BookWindow* {
             auto* w = new kmhz::frmPzhzDf(s.sp, q, QStringLiteral("880101"), QStringLiteral("科目880101"));
             w->ReloadData();
             return w;
         }},
        {"frmZYHZ",
         [&]() -> BookWindow* {
             auto* w = new cashflow::frmZYHZ(s.sp);
             w->digest()->cond.account = QStringLiteral("8801");
             w->digest()->cond.m2 = 3;
             // The summary of the condition, as its dialog's 确认 shows it.
             w->reload();
             EXPECT_GT(w->currentPage().rows.size(), 1);
             return w;
         }},
    });
}

// The five project detail ledgers on the posted months, a line row current.
TEST(CommandSweep, ProjectDetailLedgersShowWhatEachCommandDid)
{
    XmEnv e;
    e.login();
    BookScope s(e.sys);
    auto book = [&](project::XmBook kind, project::XmQuery q) {
        return [&, kind, q]() -> BookWindow* {
            auto* w = new project::XmMxzWindow(kind, s.sp);
            w->setQuery(q);
            // On a line with its voucher.
            toFirstLine(w);
            return w;
        };
    };
    using project::XmBook;
    const QString c01 = QStringLiteral("01"), c02 = QStringLiteral("02");
    // 总账 drills to the ledger of the project books the detail ledger belongs to.
    auto ledger = [](const char* name) { return QMap<QString, QString>{{"rDrillZZ", QStringLiteral("drill ") + QString::fromUtf8(name)}}; };
    sweepBooks({{"frmXmMxz", book(XmBook::XmMxz, {.itemClass = c01, .account = QStringLiteral("8830"), .project = QStringLiteral("001"), .m2 = 3}),
                 {}, {}, ledger("项目总账(详细)")},
                {"frmXmKmMxz", book(XmBook::KmMxz, {.itemClass = c01, .account = QStringLiteral("8830"), .m2 = 3}), {}, {}, ledger("项目科目总账")},
                {"frmXmSLMxz", book(XmBook::SlMxz, {.itemClass = c01, .account = QStringLiteral("8830"), .project = QStringLiteral("001"), .m2 = 3}),
                 {}, {}, ledger("项目三栏总账")},
                {"frmXmFLMxz", book(XmBook::FlMxz, {.itemClass = c02, .account = QStringLiteral("8840"), .category = QStringLiteral("1"), .m2 = 3}),
                 {}, {}, ledger("项目分类总账(详细)")},
                {"frmBmXmKmMxz", book(XmBook::BmXmMxz, {.itemClass = c01, .account = QStringLiteral("8830"), .dept = QStringLiteral("01"), .m2 = 3}),
                 {}, {}, ledger("部门项目总账")}});
}

// The cash-flow summary and detail statements over the first quarter's flows, a flow row current.
TEST(CommandSweep, CashFlowStatementsShowWhatEachCommandDid)
{
    LedgerEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET bcashitem = 1 WHERE ccode = '880101'"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (1, 1, 1, 1, '01', ?, 0)"),
                 {Y(200).toDb()});
    e.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (3, 1, 1, 2, '04', 0, ?)"),
                 {Y(300).toDb()});
    BookScope s(e.sys);
    auto statement = [&](bool summary) {
        return [&, summary]() -> BookWindow* {
            auto* w = new cashflow::CfWindow(s.sp, summary);
            w->cf()->range.toMonth = 3;
            w->load();
            EXPECT_GT(w->currentPage().rows.size(), 1);
            w->grid()->setCurrentRowIndex(0);
            return w;
        };
    };
    // The summary's 明细 opens the detail statement.
    sweepBooks({{"frmXJLLTJB", statement(true), {}, {}, {{"rDrillMXZ", "window gl::books::cashflow::CfWindow frmXJLLMXB"}}},
                {"frmXJLLMXB", statement(false)}});
}

// The multi-column ledger of 张三 over the two person sub-accounts of 8820, a line current.
TEST(CommandSweep, PersonalMultiColumnLedgerShowsWhatEachCommandDid)
{
    PersonalEnv e;
    e.code(QStringLiteral("8820"), 1, false);
    e.code(QStringLiteral("882001"), 2, true);
    e.code(QStringLiteral("882002"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('882001', '882002')"));
    e.aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 2, QStringLiteral("882002"), Y(20), QStringLiteral("D1"), QStringLiteral("P1"));
    ASSERT_TRUE(e.post(4));
    e.login(QStringLiteral("demo"));
    BookScope s(e.sys);
    personal::GrState q;
    q.km = QStringLiteral("8820");
    q.bm = QStringLiteral("D1");
    q.person = QStringLiteral("P1");
    q.endMon = 4;
    sweepBooks({{"frmGrDlmx", [&]() -> BookWindow* {
                     auto* w = new personal::frmGrDlmx(s.sp);
                     EXPECT_TRUE(w->query(q, false));
                     EXPECT_GT(w->rows().size(), 1);
                     w->grid()->setCurrentRowIndex(1);
                     return w;
                 }}});
}

// The chronological ledger of the first quarter, a line current.
TEST(CommandSweep, ChronologicalLedgerShowsWhatEachCommandDid)
{
    LedgerEnv e;
    BookScope s(e.sys);
    sweepBooks({{"mxz_x", [&]() -> BookWindow* {
                     auto* w = new chrono::mxz_x(s.sp);
                     chrono::XszCond c;
                     c.begin = QDate(2026, 1, 1);
                     c.end = QDate(2026, 3, 31);
                     w->setQuery(c, QStringLiteral("2026.01.01-2026.03.31"));
                     EXPECT_GT(w->currentPage().rows.size(), 1);
                     w->grid()->setCurrentRowIndex(0);
                     return w;
                 }}});
}

namespace {
class CodeAccSweep : public CodeAccEnv {
protected:
    OwnSettings own;
};
} // namespace

// The account auxiliary detail and summary ledgers of 8810-8811 by department and project.
TEST_F(CodeAccSweep, AuxiliaryLedgersShowWhatEachCommandDid)
{
    auto book = [&](const char* funcId) {
        return [this, funcId]() -> BookWindow* {
            auto ctl = open(QLatin1String(funcId));
            // The window keeps its controller.
            codeacc::frmBookCodeAcc* w = ctl->window;
            EXPECT_TRUE(w);
            EXPECT_GT(w->grid()->bookRows().size(), 1);
            w->grid()->setCurrentRowIndex(1);
            return w;
        };
    };
    sweepBooks({{"frmBookCodeAcc detail", book("GL8901")}, {"frmBookCodeAcc summary", book("GL8902")}});
}

// A user-defined multi-column ledger of 8866 and the department one of department 01 over the
// posted months, a line current.
TEST(CommandSweep, MultiColumnLedgerShowsWhatEachCommandDid)
{
    DlzEnv e;
    e.login();
    e.define(QStringLiteral("费用多栏账"), true);
    BookScope s(e.sys);
    multicol::DlzCond q;
    q.toPeriod = 2;
    multicol::DlzDef dept;
    dept.kind = multicol::dlzDept;
    dept.account = QStringLiteral("8866");
    ASSERT_TRUE(multicol::LoadDlzCols(e.sys, multicol::dlzDept, dept.account, dept.cols));
    multicol::DlzCond inDept = q;
    inDept.deptCode = QStringLiteral("01");
    sweepBooks({{"frmdlzcx",
                 [&]() -> BookWindow* {
                     auto* w = new multicol::frmdlzcx(s.sp);
                     EXPECT_TRUE(w->showLedger(QStringLiteral("费用多栏账"), q));
                     EXPECT_GT(w->currentPage().rows.size(), 1);
                     w->grid()->setCurrentRowIndex(1);
                     return w;
                 }},
                {"frmBmDlmx", [&]() -> BookWindow* {
                     auto* w = new multicol::frmAuxDlmx(s.sp, multicol::dlzDept);
                     w->showLedger(dept, inDept);
                     // The first line: the opening row above it has no voucher.
                     toFirstLine(w);
                     return w;
                 }}});
}

// The project and project-category multi-column ledgers of 8855, on a line with its voucher
// and on the opening row, which has none.
TEST(CommandSweep, ProjectMultiColumnLedgersShowWhatEachCommandDid)
{
    DlzEnv e;
    e.projects();
    e.login();
    BookScope s(e.sys);
    auto ledger = [&](int kind, bool onLine) {
        return [&, kind, onLine]() -> BookWindow* {
            multicol::frmAuxDlmx* w = projectLedger(s.sp, kind, kind == multicol::dlzItem ? QStringLiteral("001") : QStringLiteral("1"));
            if (!w) return nullptr;
            if (onLine) toFirstLine(w);
            else w->grid()->setCurrentRowIndex(0);
            return w;
        };
    };
    using multicol::dlzItem;
    using multicol::dlzItemCategory;
    sweepBooks({{"frmXmDlmx line", ledger(dlzItem, true)},
                {"frmXmDlmx opening", ledger(dlzItem, false), {}, {QStringLiteral("rDrillPZ")}},
                {"frmXmFLDlmx line", ledger(dlzItemCategory, true)},
                {"frmXmFLDlmx opening", ledger(dlzItemCategory, false), {}, {QStringLiteral("rDrillPZ")}}});
}

// The comprehensive ledger of the sample definition over the first quarter, a line current.
TEST(CommandSweep, ComprehensiveLedgerShowsWhatEachCommandDid)
{
    SynEnv e;
    compmc::SaveSynDef(*e.c, sampleSynDef(), QString());
    BookScope s(e.sys);
    sweepBooks({{"frmSynDis", [&]() -> BookWindow* {
                     compmc::frmSynCond d(s.sp);
                     EXPECT_TRUE(d.loadForName(sampleSynDef().name));
                     d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
                     d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
                     EXPECT_TRUE(d.runOK());
                     compmc::frmSynDis* w = d.window();
                     toFirstLine(w);
                     return w;
                 }}});
}

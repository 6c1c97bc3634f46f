// Every command of the summary windows opened from the account summary and of the digest
// summary, pressed once on a small posted year.
#include "BookSweep.h"
#include "../books_zz/LedgerFixture.h"

#include "books/cashflow/DigestWindow.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/kmhz/frmPzhzZx.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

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
             return w;
         }},
    });
}

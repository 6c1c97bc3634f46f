// The progress texts a long book fill tells on its window's information line, book by book:
// what each engine says, in order, while it reads (a window shows the last one until the
// page is there).
#include "TestDb.h"

#include "books/cashflow/DigestWindow.h"
#include "books/cashier/RjzSource.h"
#include "books/chrono/XszSource.h"
#include "books/daily/frmrbb.h"
#include "books/detail/MxSource.h"
#include "books/kmhz/PzhzEngine.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/ledger/ZzSource.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/session/SysObject.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gl;
using namespace gl::books;

namespace {

// One book to open and the texts it must tell. run gets the session that all cases share and the
// case's own BookStop, and it builds its source inside the call, so no condition set for one book
// reaches the next.
struct HintCase {
    const char* book;
    std::function<void(std::shared_ptr<SysObject>, BookStop&)> run;
    // An entry ending in "…" is compared by its start only, which suits texts that go on with an
    // account or a running number. Any other entry must be equal to the told text, character for
    // character.
    QStringList expected; // each of these, in this order (other texts may stand between them)
};

// True when every text of want stands in got in the same order; the texts of got that start
// with a text of want ending in "…" match it by their start.
bool inOrder(const QStringList& got, const QStringList& want)
{
    // at moves forward only and is not reset between wanted texts, which is what makes the order
    // count. With got {A, X, B}, want {A, B} finds A at 0, skips X and finds B at 2. With want {B,
    // A}, B is found at 2, nothing is left for A, and the result is false.
    int at = 0;
    for (const QString& w : want) {
        // 0x2026 is the single character "…". A text that ends in three plain dots is not a prefix
        // and is compared whole.
        const bool prefix = w.endsWith(QChar(0x2026));
        const QString stem = prefix ? w.chopped(1) : w;
        while (at < got.size() && !(prefix ? got[at].startsWith(stem) : got[at] == stem)) ++at;
        // The told texts ran out before this wanted one was found. An empty want never gets here
        // and counts as in order.
        if (at == got.size()) return false;
        // Stepping past the match means that one told text cannot serve two wanted ones.
        ++at;
    }
    return true;
}

// Reads only the first page and drops the result, since the cases look at the messages told on the
// way. It has to return void because ASSERT_FALSE leaves through a plain return. That return ends
// this helper only, so the caller goes on and compares whatever was told.
template <class Source>
void firstPage(Source& src, BookStop& stop)
{
    const QVector<BookPageRef> pages = src.pages();
    ASSERT_FALSE(pages.isEmpty());
    src.page(pages.first(), PageStyle::Je, stop);
}

} // namespace

TEST(ProgressHints, EachBookTellsWhatItIsDoingWhileItReads)
{
    // One account set and one session serve all nine books. The sample vouchers are written before
    // any source is built, so that the books have lines to read.
    test::TestDb db;
    auto c = db.createAccountSet();
    schema::SampleVoucherOptions o;
    o.count = 40;
    o.seed = 11;
    schema::writeSampleVouchers(*c, o);
    auto sys = std::make_shared<SysObject>();
    sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 31));
    const QDate d1(2026, 1, 1), d2(2026, 12, 31);
    // A day with lines, for the daily report.
    const QDate busy = c->scalar(QStringLiteral("SELECT MIN(dbill_date) FROM GL_accvouch")).toDate();
    // MIN over an empty table gives NULL, which becomes an invalid date. The test then stops here
    // instead of asking the daily report for a day that does not exist.
    ASSERT_TRUE(busy.isValid());

    // The lambdas take d1, d2 and busy by reference, which holds because they run inside this test
    // body. Their session parameter is auto and becomes the shared_ptr of HintCase::run.
    const HintCase cases[] = {
        {"detail ledger",
         [&](auto s, BookStop& stop) {
             detail::MxSource src(s);
             src.setAccounts({QStringLiteral("1001 库存现金")});
             detail::MxQuery q;
             q.includeUnposted = true;
             src.setQuery(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据,请稍候...")}},
        {"monthly comprehensive detail ledger",
         [&](auto s, BookStop& stop) {
             detail::MxSource src(s);
             src.setAccounts({QStringLiteral("1002 银行存款")});
             detail::MxQuery q;
             q.includeUnposted = true;
             // The monthly form tells its own text: the comma in it is full-width, while the plain
             // detail ledger above has an ASCII comma. The comparison is exact, so the two must
             // not be unified here alone.
             q.monthly = true;
             src.setQuery(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据，请稍候...")}},
        {"chronological ledger",
         [&](auto s, BookStop& stop) {
             chrono::XszSource src(s);
             chrono::XszCond q;
             q.begin = d1;
             q.end = d2;
             q.includeUnposted = true;
             src.setCond(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据，请稍候...")}},
        {"general ledger",
         [&](auto s, BookStop& stop) {
             // The text expected for this book has a space before the dots, unlike its neighbours.
             ledger::ZzSource src(s, {QStringLiteral("1001 库存现金")}, true);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据，请稍候 ...")}},
        {"account summary",
         [&](auto s, BookStop& stop) {
             kmhz::PzhzSource src(s);
             kmhz::PzhzCond q;
             q.period = 1;
             src.setCondition(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在运行存储过程..."), QStringLiteral("正在读取数据...")}},
        {"account summary with counter accounts",
         [&](auto s, BookStop& stop) {
             kmhz::PzhzCond q;
             q.period = 1;
             // Called directly, with no source and no page, so the BookStop goes in as a pointer.
             // The four texts follow the order of its steps, with the opening balance last.
             kmhz::PzhzCounterAccounts(*s, q, QStringLiteral("1001"), 1, false, &stop);
         },
         {QStringLiteral("正在计算借方科目..."), QStringLiteral("正在计算贷方科目..."), QStringLiteral("正在进行最后统计..."),
          QStringLiteral("正在计算期初余额...")}},
        {"digest summary",
         [&](auto s, BookStop& stop) {
             // This source takes its session and condition through public fields, so they must be
             // filled before the first page is read.
             cashflow::DigestSource src;
             src.sys = s;
             src.cond.account = QStringLiteral("1001");
             src.cond.includeUnposted = true;
             firstPage(src, stop);
         },
         {QStringLiteral("正在调入数据..."), QStringLiteral("正在计算：…")}},
        {"cash journal",
         [&](auto s, BookStop& stop) {
             cashier::RjzSource src(s, cashier::rjzCash);
             src.setAccounts({QStringLiteral("1001 库存现金")});
             cashier::RjzQuery q;
             q.from = d1;
             q.to = d2;
             q.includeUnposted = true;
             src.setQuery(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据，请稍候..."), QStringLiteral("正在向屏幕送数...第…")}},
        {"daily report",
         [&](auto s, BookStop& stop) {
             daily::RbbSource src(s, daily::rbbDaily);
             daily::RbbQuery q;
             // The day must have voucher lines, since the list below includes a text told for a
             // single account.
             q.date = busy;
             q.includeUnposted = true;
             src.setQuery(q);
             firstPage(src, stop);
         },
         {QStringLiteral("正在准备相关数据，请稍候..."), QStringLiteral("正在处理发生数目..."), QStringLiteral("正在处理:(科目…"),
          QStringLiteral("正在处理期末余额..."), QStringLiteral("正在送往网格...")}},
    };
    // Each case has its own list and its own BookStop, so a text told by one book cannot satisfy
    // the next. EXPECT_TRUE lets the remaining books run after a failure and prints everything
    // that was told.
    for (const HintCase& k : cases) {
        SCOPED_TRACE(k.book);
        QStringList told;
        BookStop stop;
        // Must be set before run, as texts told earlier would be lost. The lambda writes into told
        // by reference, and both live for the same loop pass.
        stop.message = [&told](const QString& t) { told << t; };
        k.run(sys, stop);
        EXPECT_TRUE(inOrder(told, k.expected)) << told.join(QStringLiteral(" | ")).toStdString();
    }
}

// The messages a book gives for a condition it cannot show.
TEST(BookRefusals, DetailLedgerByAccountOverAnAccountWithoutLastGrade)
{
    test::TestDb db;
    auto c = db.createAccountSet();
    // An account that is not of the last grade and has no account under it.
    c->Execute(QStringLiteral("UPDATE code SET bend = 0 WHERE ccode = '1001'"));
    // The session is created after the account was changed, so whatever it reads of the accounts
    // at Init already has bend = 0.
    auto sys = std::make_shared<SysObject>();
    sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 31));
    detail::MxSource src(sys);
    src.setAccounts({QStringLiteral("1001 库存现金")});
    detail::MxQuery q;
    // Listing by account needs last-grade accounts below the chosen one, and the change above
    // leaves 1001 with none.
    q.byAccount = true;
    src.setQuery(q);
    BookStop stop;
    // A condition that cannot be shown still has a first page. The refusal comes back in that
    // page's head, not as an exception or an empty page list.
    const BookPage p = src.page(src.pages().first(), PageStyle::Je, stop);
    EXPECT_EQ(p.head.value(QStringLiteral("Refused")), QStringLiteral("该科目下没有末级科目"));
    EXPECT_TRUE(p.rows.isEmpty());
}

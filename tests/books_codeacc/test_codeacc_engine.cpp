// The account-book service on a fixture with departments and projects (both databases): the
// detail and summary ledgers cell by cell through the query and answer documents, unposted
// lines, ranges and a kind that sums over the others.
#include "CodeAccFixture.h"
#include "ClerkRights.h"
#include "books/codeacc/AccountBook.h"
#include "books/codeacc/CodeAccQuery.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::codeacc;

namespace {

using Cells = std::initializer_list<std::pair<int, const char*>>;

// Lays sparse cells over a row of empty ones and joins them with bars, the same form rows()
// returns. Later parts overwrite earlier ones, so a shared key part can be followed by the amounts
// of one row. Indexes count from 0 and must be below width; a row of width 27 has 26 bars.
QString row(int width, std::initializer_list<Cells> parts)
{
    QStringList c;
    for (int i = 0; i < width; ++i) c << QString();
    for (const Cells& part : parts)
        for (const auto& [i, v] : part) c[i] = QString::fromUtf8(v);
    return c.join(QLatin1Char('|'));
}

// Runs conditions through the service without any window. Its helpers turn a condition into
// comparable row texts, so a test states its expectation as a list of sparse rows.
class CodeAccEngine : public test::CodeAccEnv {
protected:
    // The style text both names the order of the kinds and sets the flags: 部门项目 turns on dept and
    // item, 部门 dept alone, 个人 neither. The first code carries a name after a space and the second
    // does not, so both ways of writing an account are used in each query.
    CodeAccCond cond(const QString& style, int m1, int m2)
    {
        CodeAccCond q;
        q.codeFrom = QStringLiteral("8810 科目8810");
        q.codeTo = QStringLiteral("8811");
        q.monthFrom = m1;
        q.monthTo = m2;
        q.accOrder = style;
        q.dept = style.contains(QStringLiteral("部门"));
        q.item = style.contains(QStringLiteral("项目"));
        q.itemClassCode = QStringLiteral("01");
        return q;
    }
    // Takes the whole way of a query: condition to XML, XML to the service, answer text to
    // AssAnswer, and that to ledger rows. The service is made anew on the current session, so a
    // test that replaced sys gets the rights and options of the new one. The optional out receives
    // the rows with their kind, key and colour, which the texts do not carry.
    QStringList rows(CodeAccMode mode, const CodeAccCond& q, QVector<BookRow>* out = nullptr)
    {
        AccountBook book(*sys);
        const QString xml = getQryXml(q);
        const AssAnswer a = readAnswer(mode == CodeAccMode::Detail ? book.GetAssMxz(xml) : book.GetAssZz(xml));
        // EXPECT is used since the ASSERT macros return without a value and do not compile in a
        // function that returns one. A failed query is reported here and the rows are still
        // returned.
        EXPECT_TRUE(a.wellFormed && a.success);
        EXPECT_EQ(a.totalRecords, a.rows.size());
        // The column order has to be passed on with the answer because the layout depends on it:
        // each kind takes a name and a code column, so 部门项目 has 27 detail columns and 部门 25.
        const QVector<BookRow> r = answerRows(mode, a, q.accOrder);
        QStringList texts;
        for (const BookRow& b : r) texts << b.cells.join(QLatin1Char('|'));
        if (out) *out = r;
        return texts;
    }
};

// Key cells of the detail ledger under 部门项目. They start at column 4, after month, day and voucher
// number; the summary ledger has no such columns and starts its keys at 0.
const Cells d1p1{{4, "8810"}, {5, "科目8810"}, {6, "一部"}, {7, "D1"}, {8, "厂房一"}, {9, "P01"}};
const Cells d2p1{{4, "8810"}, {5, "科目8810"}, {6, "二部"}, {7, "D2"}, {8, "厂房一"}, {9, "P01"}};
const Cells d2p2{{4, "8810"}, {5, "科目8810"}, {6, "二部"}, {7, "D2"}, {8, "厂房二"}, {9, "P02"}};

} // namespace

TEST_F(CodeAccEngine, DetailLedgerByDepartmentAndProjectCellByCell)
{
    QVector<BookRow> br;
    const QStringList got = rows(CodeAccMode::Detail, cond(QStringLiteral("部门项目"), 2, 3), &br);
    // D1/P01 opens at 1,200.00 because the 200 of month 1 lies before the range, yet 本年累计 shows
    // that 200 again as the year's debit. D2/P01 has neither opening nor earlier lines, so its
    // direction is 平 and its balance cell is empty. D2/P02 has a balance but no lines, so its
    // opening row stands alone, without totals.
    const QStringList want = {
        row(27, {d1p1, {{10, "期初余额"}, {21, "借"}, {26, "1,200.00"}}}),
        row(27, {d1p1, {{0, "2"}, {1, "2"}, {2, "3"}, {3, "记-0002"}, {10, "摘要2"}, {20, "50.00"}, {21, "借"}, {26, "1,150.00"}}}),
        row(27, {d1p1, {{1, "2"}, {10, "本月合计"}, {20, "50.00"}, {21, "借"}, {26, "1,150.00"}}}),
        row(27, {d1p1, {{1, "2"}, {10, "本年累计"}, {17, "200.00"}, {20, "50.00"}, {21, "借"}, {26, "1,150.00"}}}),
        row(27, {d2p1, {{10, "期初余额"}, {21, "平"}}}),
        row(27, {d2p1, {{0, "2"}, {1, "2"}, {2, "4"}, {3, "记-0003"}, {10, "摘要3"}, {17, "80.00"}, {21, "借"}, {26, "80.00"}}}),
        row(27, {d2p1, {{1, "2"}, {10, "本月合计"}, {17, "80.00"}, {21, "借"}, {26, "80.00"}}}),
        row(27, {d2p1, {{1, "2"}, {10, "本年累计"}, {17, "80.00"}, {21, "借"}, {26, "80.00"}}}),
        row(27, {d2p2, {{10, "期初余额"}, {21, "贷"}, {26, "300.00"}}}),
    };
    // The sizes are asserted first since the loop indexes both lists; a missing row then ends the
    // test instead of reading past the end.
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(br[0].kind, BookRowKind::Opening);
    EXPECT_EQ(br[1].kind, BookRowKind::Line);
    EXPECT_TRUE(br[1].key.value(QStringLiteral("posted")).toBool());
    EXPECT_EQ(br[2].kind, BookRowKind::MonthTotal);

    // Unposted vouchers when asked: the month-3 line is shaded, its digest marked with "*",
    // and it counts in its totals.
    CodeAccCond q = cond(QStringLiteral("部门项目"), 2, 3);
    q.include = true;
    const QStringList withUnposted = rows(CodeAccMode::Detail, q, &br);
    // The three extra rows are the line, its month total and its year total. They belong to
    // D1/P01, the one key with a month 3 line, and so push the rows of D2 down from index 4 to 7.
    ASSERT_EQ(withUnposted.size(), want.size() + 3);
    EXPECT_EQ(withUnposted[4], row(27, {d1p1, {{0, "3"}, {1, "3"}, {2, "2"}, {3, "记-0001"}, {10, "*摘要1"}, {17, "30.00"}, {21, "借"}, {26, "1,180.00"}}}));
    // The year's debit is 200 + 30 = 230 and the balance 1,150 + 30 = 1,180. Without the unposted
    // lines the year's debit stays at 200.
    EXPECT_EQ(withUnposted[6], row(27, {d1p1, {{1, "3"}, {10, "本年累计"}, {17, "230.00"}, {20, "50.00"}, {21, "借"}, {26, "1,180.00"}}}));
    // The shade and the posted flag are checked on the row objects because the joined texts do not
    // show them. A posted line has -1 for its colour.
    EXPECT_EQ(br[4].backColor, 0xEEEED6);
    EXPECT_FALSE(br[4].key.value(QStringLiteral("posted")).toBool());
    EXPECT_EQ(br[1].backColor, -1);
}

TEST_F(CodeAccEngine, SummaryLedgerWithAccountTotals)
{
    const QStringList got = rows(CodeAccMode::Summary, cond(QStringLiteral("部门项目"), 2, 3));
    const Cells s1{{0, "8810"}, {1, "科目8810"}, {2, "一部"}, {3, "D1"}, {4, "厂房一"}, {5, "P01"}};
    const Cells s2{{0, "8810"}, {1, "科目8810"}, {2, "二部"}, {3, "D2"}, {4, "厂房一"}, {5, "P01"}};
    const Cells s3{{0, "8810"}, {1, "科目8810"}, {2, "二部"}, {3, "D2"}, {4, "厂房二"}, {5, "P02"}};
    // The account total is signed, with debit as plus: the opening is 1,200 + 0 - 300 = 900, and
    // 900 + 80 - 50 gives 930 on the debit side. An amount of zero leaves its cell empty, as the
    // credit of D2/P01 shows.
    const QStringList want = {
        row(22, {s1, {{8, "借"}, {11, "1,200.00"}, {17, "50.00"}, {18, "借"}, {21, "1,150.00"}}}),
        row(22, {s2, {{8, "平"}, {14, "80.00"}, {18, "借"}, {21, "80.00"}}}),
        row(22, {s3, {{8, "贷"}, {11, "300.00"}, {18, "贷"}, {21, "300.00"}}}),
        row(22, {{{0, "8810"}, {1, "科目8810"}, {2, "科目合计"}, {8, "借"}, {11, "900.00"}, {14, "80.00"}, {17, "50.00"}, {18, "借"}, {21, "930.00"}}}),
    };
    EXPECT_EQ(got, want);

    // Departments alone: the projects of a department add up; 8811 keeps departments too.
    const QStringList byDept = rows(CodeAccMode::Summary, cond(QStringLiteral("部门"), 2, 2));
    // D2 joins the credit opening of P02 with the debit of P01: -300 + 80 = -220, shown as 贷
    // 220.00 without a sign. Without the project columns the amounts move two places to the left,
    // so the closing balance is in column 19, not 21.
    const QStringList wantDept = {
        row(20, {{{0, "8810"}, {1, "科目8810"}, {2, "一部"}, {3, "D1"}, {6, "借"}, {9, "1,200.00"}, {15, "50.00"}, {16, "借"}, {19, "1,150.00"}}}),
        row(20, {{{0, "8810"}, {1, "科目8810"}, {2, "二部"}, {3, "D2"}, {6, "贷"}, {9, "300.00"}, {12, "80.00"}, {16, "贷"}, {19, "220.00"}}}),
        row(20, {{{0, "8810"}, {1, "科目8810"}, {2, "科目合计"}, {6, "借"}, {9, "900.00"}, {12, "80.00"}, {15, "50.00"}, {16, "借"}, {19, "930.00"}}}),
        row(20, {{{0, "8811"}, {1, "科目8811"}, {2, "一部"}, {3, "D1"}, {6, "平"}, {12, "10.00"}, {16, "借"}, {19, "10.00"}}}),
        row(20, {{{0, "8811"}, {1, "科目8811"}, {2, "科目合计"}, {6, "平"}, {12, "10.00"}, {16, "借"}, {19, "10.00"}}}),
    };
    EXPECT_EQ(byDept, wantDept);
}

TEST_F(CodeAccEngine, RangesAndHostileTexts)
{
    // Department range D2 to D2 only.
    CodeAccCond q = cond(QStringLiteral("部门项目"), 2, 3);
    // The range ends are given as code and name in one text; the match has to come from the code
    // D2.
    q.deptFrom = q.deptTo = QStringLiteral("D2 二部");
    const QStringList got = rows(CodeAccMode::Summary, q);
    ASSERT_EQ(got.size(), 3);
    EXPECT_TRUE(got[0].startsWith(QStringLiteral("8810|科目8810|二部|D2|厂房一|P01|")));
    // The total must follow the range too: 300 credit less 80 debit is 220 credit. If D1 were
    // still counted it would be 930 debit, as in the full ledger.
    EXPECT_EQ(got[2], row(22, {{{0, "8810"}, {1, "科目8810"}, {2, "科目合计"}, {8, "贷"}, {11, "300.00"}, {14, "80.00"}, {18, "贷"}, {21, "220.00"}}}));
    // Month 1 alone: the opening is the year's.
    const QStringList m1 = rows(CodeAccMode::Summary, cond(QStringLiteral("部门项目"), 1, 1));
    // No month lies before the range, so the opening is the bare 1000 and the 200 of month 1
    // appears as movement. From month 2 on the same 200 is part of the opening.
    EXPECT_EQ(m1[0], row(22, {{{0, "8810"}, {1, "科目8810"}, {2, "一部"}, {3, "D1"}, {4, "厂房一"}, {5, "P01"}, {8, "借"}, {11, "1,000.00"}, {14, "200.00"}, {18, "借"}, {21, "1,200.00"}}}));
    // Quotes and wildcards in a typed text are data, not SQL: nothing matches, nothing breaks.
    q = cond(QStringLiteral("部门"), 1, 3);
    q.codeFrom = QStringLiteral("8810' OR '1'='1");
    q.codeTo = QStringLiteral("%");
    EXPECT_TRUE(rows(CodeAccMode::Detail, q).isEmpty());
    // Both accounts of the fixture must still be there after the query with quotes in it.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode LIKE '88%'")).toInt(), 2);
    // A query that is not of this shape gets an unsuccessful answer.
    AccountBook book(*sys);
    // The two flags tell different things: the refusal is itself a readable answer document, so
    // wellFormed is true while success is false.
    const AssAnswer bad = readAnswer(book.GetAssZz(QStringLiteral("<kvinterface/>")));
    EXPECT_TRUE(bad.wellFormed);
    EXPECT_FALSE(bad.success);
}

TEST_F(CodeAccEngine, QuantityAndForeignCurrencyColumns)
{
    // 8812 keeps departments in dollars and tons: 5 tons for $100 at 7.1 = 710.
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, cexch_name, cmeasure)"
                              " VALUES ('资产', '8812', '进口材料', 1, 1, 1, 1, '美元', '吨')"));
    // The line holds three measures of one movement: 710 in md, 100 in md_f and 5 in nd_s, with
    // the rate 7.1 stored beside them. It is number 7 on 8 February, hence 记-0007 and day 8 below.
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc,"
                              " md_f, nd_s, nfrat, cdept_id) VALUES (2, '记', 1, 7, 1, ?, 1, '进口', '8812', ?, 0, ?, 5, 7.1, 'D1')"),
               {QDate(2026, 2, 8), Money::fromUnits(710).toDb(), Money::fromUnits(100).toDb()});
    CodeAccCond q = cond(QStringLiteral("部门"), 2, 2);
    q.codeFrom = q.codeTo = QStringLiteral("8812");
    const QStringList got = rows(CodeAccMode::Detail, q);
    ASSERT_EQ(got.size(), 4);
    // Currency and unit stand in columns 11 and 12 and repeat on each row, the opening included,
    // so they are part of the shared key cells.
    const Cells key{{4, "8812"}, {5, "进口材料"}, {6, "一部"}, {7, "D1"}, {11, "美元"}, {12, "吨"}};
    EXPECT_EQ(got[0], row(25, {key, {{8, "期初余额"}, {19, "平"}}}));
    // The price is worked out, not stored: 710 / 5 = 142.00. Price and rate are in columns 9 and
    // 10 on a line, and the rate is shown with four decimals.
    EXPECT_EQ(got[1], row(25, {key, {{0, "2"}, {1, "2"}, {2, "8"}, {3, "记-0007"}, {8, "进口"}, {9, "142.00"}, {10, "7.1000"},
                                     {13, "5.00"}, {14, "100.00"}, {15, "710.00"}, {19, "借"}, {20, "5.00"}, {21, "100.00"}, {24, "710.00"}}}));
    // A total has its price and rate on the balance side, in columns 22 and 23, drawn from the
    // balance: 710 / 5 = 142.00 and 710 / 100 = 7.1000. Columns 9 and 10 stay empty here.
    EXPECT_EQ(got[2], row(25, {key, {{1, "2"}, {8, "本月合计"}, {13, "5.00"}, {14, "100.00"}, {15, "710.00"}, {19, "借"}, {20, "5.00"},
                                     {21, "100.00"}, {22, "142.00"}, {23, "7.1000"}, {24, "710.00"}}}));
    const QStringList sum = rows(CodeAccMode::Summary, q);
    // One row for D1 and one account total. The expected summary row carries quantity, currency
    // and amount, but neither price nor rate.
    ASSERT_EQ(sum.size(), 2);
    EXPECT_EQ(sum[0], row(20, {{{0, "8812"}, {1, "进口材料"}, {2, "一部"}, {3, "D1"}, {4, "美元"}, {5, "吨"}, {6, "平"}, {10, "5.00"},
                                {11, "100.00"}, {12, "710.00"}, {16, "借"}, {17, "5.00"}, {18, "100.00"}, {19, "710.00"}}}));
}

// An operator whose account or department rights leave something out: the books leave out its
// accounts and keys, lines and balances alike; the supervisor still sees everything.
TEST_F(CodeAccEngine, OperatorRightsLeaveOutAccountsAndKeys)
{
    // The options are switched on before the clerk's session is made, so that the session starts
    // with them in force.
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName IN ('bQryCtlSubj', 'bPZFZCtlFZ')"));
    test::controlRights(*c, {QStringLiteral("code"), QStringLiteral("department")});
    test::grantRead(*c, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("8810"));
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("clerk"), QStringLiteral("D1"));
    // The baseline under the first session, with the controls already on: two departments and a
    // total for 8810, one department and a total for 8811. It shows that the missing rows further
    // down come from the operator and not from the data.
    const QStringList all = rows(CodeAccMode::Summary, cond(QStringLiteral("部门"), 2, 2));
    ASSERT_EQ(all.size(), 5);

    test::Clerk clerk(db.settings(), QStringLiteral("clerk"), QStringLiteral("张三"));
    ASSERT_TRUE(clerk.sys);
    sys = clerk.sys;
    for (CodeAccMode mode : {CodeAccMode::Summary, CodeAccMode::Detail}) {
        const QString seen = rows(mode, cond(QStringLiteral("部门"), 2, 3)).join(QLatin1Char('\n'));
        EXPECT_TRUE(seen.contains(QStringLiteral("8810|科目8810|一部|D1"))) << seen.toStdString();
        EXPECT_FALSE(seen.contains(QStringLiteral("8811"))) << seen.toStdString();
        EXPECT_FALSE(seen.contains(QStringLiteral("D2"))) << seen.toStdString();
        // The 80 debit belongs to D2, so it may appear neither as a line nor inside the total of
        // 8810. The leading bar ties the search to the start of a cell; an amount such as 1,180.00
        // would not match.
        EXPECT_FALSE(seen.contains(QStringLiteral("|80.00"))) << seen.toStdString();
    }
}

// Each auxiliary kind under its rights (option bPZFZCtlFZ): an operator who may read one key of
// the kind sees that key's lines and balances and nothing of the other key, in both ledgers and
// in the account's total; with the option off the same operator sees both keys.
TEST_F(CodeAccEngine, EachAuxiliaryKindLeavesOutTheKeysOutsideTheRights)
{
    otherKinds();
    const struct {
        const char* style;
        const char* object;
        const char* granted;
        const char* account;
        const char* shown;           // the granted key's name
        // The code is searched for with its bars so that it matches a whole cell. The amount is
        // one that the granted key's own rows do not produce, so finding it means the other key
        // came through.
        QStringList hidden;          // the other key: name, code, its amount
        // For 项目 the total is P01 over both departments, posted lines of months 1 to 3: 1000 + 200
        // - 50 + 80 = 1,230. P02 would take off its 300 and give 930.
        const char* total;           // the summary ledger's account total under the rights
    } kinds[] = {
        {"个人", "person", "E1", "8820", "张一", {"李二", "|E2|", "22.00"}, "11.00"},
        {"项目", "fitem", "P01", "8810", "厂房一", {"厂房二", "|P02|", "300.00"}, "1,230.00"},
        {"客户", "customer", "C1", "8830", "甲客户", {"乙客户", "|C2|", "44.00"}, "33.00"},
        {"供应商", "vendor", "V1", "8840", "丙供应", {"丁供应", "|V2|", "66.00"}, "55.00"},
    };
    test::controlRights(*c, {QStringLiteral("person"), QStringLiteral("fitem"), QStringLiteral("customer"), QStringLiteral("vendor")});
    // Projects are granted within a class, so fitem needs 01 as well; the other kinds are granted
    // by object and code alone.
    for (const auto& k : kinds)
        test::grantRead(*c, QLatin1String(k.object), QStringLiteral("clerk"), QLatin1String(k.granted),
                        QLatin1String(k.object) == QLatin1String("fitem") ? QStringLiteral("01") : QString());
    // Kept because sys is replaced in the loop, while changing the option and the end of the test
    // both need the first session.
    const std::shared_ptr<SysObject> admin = sys;
    test::Clerk clerk(db.settings(), QStringLiteral("clerk"), QStringLiteral("张三"));
    ASSERT_TRUE(clerk.sys);
    for (bool inForce : {true, false}) {
        ASSERT_TRUE(admin->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), inForce ? QStringLiteral("True") : QStringLiteral("False")));
        // The clerk's session reads the options anew.
        sys = std::make_shared<SysObject>();
        // A new session on the clerk's existing login, made after the option was changed; the one
        // created at login would still hold the earlier value.
        sys->Init(*clerk.lo);
        for (const auto& k : kinds) {
            CodeAccCond q = cond(QString::fromUtf8(k.style), 1, 3);
            q.dept = false;
            q.item = QLatin1String(k.object) == QLatin1String("fitem");
            // Each account here keeps the kind under test, and the range is narrowed to it so that
            // the last summary row is that account's total.
            q.codeFrom = q.codeTo = QLatin1String(k.account);
            for (CodeAccMode mode : {CodeAccMode::Summary, CodeAccMode::Detail}) {
                SCOPED_TRACE(std::string(k.style) + (mode == CodeAccMode::Detail ? " detail" : " summary") + (inForce ? " rights on" : " rights off"));
                const QStringList got = rows(mode, q);
                const QString seen = got.join(QLatin1Char('\n'));
                EXPECT_TRUE(seen.contains(QString::fromUtf8(k.shown))) << seen.toStdString();
                // One check serves both passes: with the rights on the text must be missing, with
                // them off it must be present. The second pass proves that the data does contain
                // the other key and that the first did not succeed on an empty ledger.
                for (const QString& t : k.hidden) EXPECT_EQ(seen.contains(t), !inForce) << t.toStdString() << "\n" << seen.toStdString();
                // The emptiness test guards last(), which needs at least one row. The total is
                // compared under the rights alone, since with the option off it takes in both
                // keys, for example 11 + 22 for 个人.
                if (mode == CodeAccMode::Summary && inForce && !got.isEmpty()) {
                    EXPECT_TRUE(got.last().contains(QStringLiteral("科目合计")) && got.last().endsWith(QLatin1Char('|') + QString::fromUtf8(k.total)))
                        << got.last().toStdString();
                }
            }
        }
    }
    // The clerk is logged out once the last query is done, and the first session is put back so
    // that TearDown runs with it in place.
    clerk.lo->ShutDown();
    sys = admin;
}

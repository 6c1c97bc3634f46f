// Statement lines and opening items of both sides: the CSV import (refused whole with the
// lines of its bad rows, stored whole when good, in the encodings the cashier meets), the
// running balance, the saves that refuse stale or ticked rows, and the openings as the
// adjustment statement and the reconciliation opening read them.
#include "../cashier_bank/BankFixture.h"
#include "StationRace.h"

#include "cashier/stmt/QyOpening.h"
#include "cashier/CashierInput.h"
#include "cashier/stmt/StmtImport.h"

#include <QStringEncoder>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

// The SQL texts in startOn() and in the tests spell this account code out as '1002', so a change
// here has to be made there too.
const QString k1002 = QStringLiteral("1002");

// Gives the text the bytes of a GB18030 bank file. That encoding is not built into QStringEncoder
// and is looked up by name, which needs a Qt built with ICU support.
QByteArray gb18030(const QString& s)
{
    QStringEncoder enc("GB18030");
    return enc(s);
}

// Keeps the order of the problems and uses their full text, so a comparison covers the row number,
// the wording and the sequence at once.
QStringList problemTexts(const QVector<ImportProblem>& ps)
{
    QStringList out;
    for (const ImportProblem& p : ps) out << p.toString();
    return out;
}

// Shown balances of the statement as the window computes them.
QStringList balances(BankEnv& e, const StmtRange& r)
{
    // Starts from statementBase(), the balance before r.from, and adds each loaded line with its
    // sign for the account's balance side. The result has one entry per listed line, the balance
    // after it; an empty range {} starts at the opening.
    const BankAccount a = e.acc();
    Money bal = statementBase(*e.c, k1002, a.debitDir, a.start, r.from);
    QStringList out;
    for (const StmtLine& l : loadStatementLines(*e.c, k1002, r)) {
        bal += signedAmount(l, a.debitDir);
        out << bal.toString(2);
    }
    return out;
}

// Moves the start date of account 1002. Statement lines must not lie before it and opening items
// must lie before it, so tests call this before they store anything.
void startOn(BankEnv& e, QDate start) { e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {start}); }

} // namespace

// Imports the same file twice, first with one impossible date and then with that date put right.
// The first run must leave the table without a single line, although two of its three rows are
// good.
TEST(StmtImport, BadRowRefusesTheWholeFileAndGoodFileIsStoredWhole)
{
    BankEnv e;
    startOn(e, e.d(2, 1));
    SaveYhQcYe(*e.c, k1002, Y(1000));
    const QDate start = e.d(2, 1);
    // The columns are found from the header texts alone. The asserts below stop the test early,
    // because with a wrong column the later failures would point at the parser instead.
    CsvMapping m = guessMapping({"交易日期", "结算方式", "票号", "借方金额", "贷方金额"});
    ASSERT_EQ(m.date, 0);
    ASSERT_EQ(m.settle, 1);
    ASSERT_EQ(m.bill, 2);
    ASSERT_EQ(m.debit, 3);
    ASSERT_EQ(m.credit, 4);

    // Line 4 holds a date that is none; the quoted bill spans lines 2-3.
    const QByteArray bad = QStringLiteral("交易日期,结算方式,票号,借方金额,贷方金额\n"
                                          "2026-02-03,转账支票,\"ZP,1\n续\",\"1,234.50\",\n"
                                          "2026/02/30,202,ZP2,,20\n"
                                          "2026.02.05,3,,,100.00\n")
                               .toUtf8();
    ImportResult r = importStatementCsv(*e.c, k1002, bad, m, start, cashierLastDate(e.sys));
    EXPECT_EQ(problemTexts(r.problems), QStringList{QStringLiteral("第4行：日期非法（2026/02/30）")});
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin <> 0")), 0);

    QByteArray good = bad;
    // replace() changes only this copy; `bad` keeps its bytes. The new date, 4 February, lies
    // between the other two, so the 20.00 row is still the second one when the lines are loaded.
    good.replace("2026/02/30", "2026/02/04");
    r = importStatementCsv(*e.c, k1002, good, m, start, cashierLastDate(e.sys));
    ASSERT_TRUE(r.ok()) << problemTexts(r.problems).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.added, 3);
    const auto lines = loadStatementLines(*e.c, k1002, {});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].settle, QStringLiteral("202"));          // by name
    EXPECT_EQ(lines[0].bill, QStringLiteral("ZP,1\n续"));
    EXPECT_TRUE(lines[0].debit);
    EXPECT_EQ(lines[0].amount, Y(1234.5));
    EXPECT_FALSE(lines[1].debit);
    EXPECT_EQ(lines[1].amount, Y(20));
    // An imported line is stored with ibegin 2, unticked and not written off. The balances that
    // follow start from the 1,000.00 opening: 1000 - 1234.50 = -234.50, then +20 gives -214.50 and
    // +100 gives -114.50.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2 AND coalesce(iflag, 0) = 0 AND bdelete = 0")), 3);
    // Credit side balance: debits lower it.
    EXPECT_EQ(balances(e, {}), (QStringList{"-234.50", "-214.50", "-114.50"}));
}

// Lines stored twice would count twice in the reconciliation: the lines of a file the
// statement already holds are named and stored only when asked, the others as asked.
TEST(StmtImport, LinesTheStatementHoldsAreNamedAndStoredOnlyOnRequest)
{
    BankEnv e;
    startOn(e, e.d(2, 1));
    const QDate start = e.d(2, 1);
    const CsvMapping m = guessMapping({"交易日期", "结算方式", "票号", "借方金额", "贷方金额"});
    const QString head = QStringLiteral("交易日期,结算方式,票号,借方金额,贷方金额\n");
    // b and c are the same text on purpose: a bank may book two equal amounts on one day. Held
    // lines therefore have to be matched by number and not just by being present.
    const QString a = QStringLiteral("2026-02-03,202,ZP1,100.00,\n"), b = QStringLiteral("2026-02-05,3,,,20\n"),
                  c = QStringLiteral("2026-02-05,3,,,20\n"), d = QStringLiteral("2026-02-09,,,5.5,\n");
    const QString stored = QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2");
    ImportResult r = importStatementCsv(*e.c, k1002, (head + a + b + c).toUtf8(), m, start, cashierLastDate(e.sys));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.added, 3);
    EXPECT_TRUE(r.held.isEmpty());

    // `held` is how many lines of the file the statement already has, `added` how many rows the
    // call stores. The two are independent: with HeldLines::Store a held line is stored as well.
    struct Case {
        const char* what;
        QByteArray file;
        HeldLines how;
        int held, added;
    };
    // The order matters, because the rows stored by one case remain for the next. With a, b and c
    // stored, the file a, b, c, b has three held lines; the third 20.00 has no stored partner left
    // and is the one that Skip adds. The line d is first stored by the Store case, so the case
    // before it still sees d as new.
    const QList<Case> cases{
        {"the same file", (head + a + b + c).toUtf8(), HeldLines::Ask, 3, 0},
        {"its lines in another order and encoding", gb18030(head + c + a + b), HeldLines::Ask, 3, 0},
        {"part of it", (head + b).toUtf8(), HeldLines::Ask, 1, 0},
        {"a line more of the same kind, not asked yet", (head + a + b + c + b).toUtf8(), HeldLines::Ask, 3, 0},
        {"a line more of the same kind, the others taken", (head + a + b + c + b).toUtf8(), HeldLines::Skip, 3, 1},
        {"a new line beside an old one, not asked yet", (head + a + d).toUtf8(), HeldLines::Ask, 1, 0},
        {"a new line beside an old one, stored again", (head + a + d).toUtf8(), HeldLines::Store, 1, 2},
        {"only new lines", (head + QStringLiteral("2026-02-10,,,7,\n")).toUtf8(), HeldLines::Ask, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Counted anew for each case, since earlier cases may have added rows; only the difference
        // made by this call is checked.
        const int before = e.count(stored);
        r = importStatementCsv(*e.c, k1002, k.file, m, start, cashierLastDate(e.sys), k.how);
        EXPECT_TRUE(r.problems.isEmpty());
        EXPECT_EQ(r.held.size(), k.held);
        // The question comes up only when the mode is Ask and something is held. The last case has
        // the mode Ask but no held line, so its row is stored straight away.
        EXPECT_EQ(r.asked, k.how == HeldLines::Ask && k.held > 0);
        EXPECT_EQ(r.ok(), !r.asked);
        EXPECT_EQ(r.added, k.added);
        EXPECT_EQ(e.count(stored), before + k.added);
        // Written-off lines count as held too.
        e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE ibegin = 2"));
    }
    // When the whole file is held, the text names its date range and number of lines. All stored
    // rows are written off by now, and they are still recognised.
    r = importStatementCsv(*e.c, k1002, (head + a + b + c).toUtf8(), m, start, cashierLastDate(e.sys));
    EXPECT_TRUE(r.asked);
    EXPECT_EQ(r.heldText(), QStringLiteral("对账单文件（2026.02.03 至 2026.02.05，共 3 行）已导入过：\n"
                                           "2026.02.03 借 100.00 票号ZP1\n2026.02.05 贷 20.00\n2026.02.05 贷 20.00"));
    // Here only d is held, from the Store case above, so the text says one line of two and lists
    // that line alone. The amount 5.5 from the file is shown as 5.50.
    r = importStatementCsv(*e.c, k1002, (head + d + QStringLiteral("2026-02-11,,,1,\n")).toUtf8(), m, start, cashierLastDate(e.sys));
    EXPECT_EQ(r.heldText(), QStringLiteral("对账单文件中有 1 行已导入过（共 2 行）：\n2026.02.09 借 5.50"));
    // Another account's statement is its own.
    r = importStatementCsv(*e.c, QStringLiteral("100201"), (head + a).toUtf8(), m, start, cashierLastDate(e.sys));
    // The line a is held for 1002, but the comparison stays within one account, so 100201 takes it
    // without asking.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.added, 1);
}

// Two files of the bank that overlap by some days: the second one's overlapping lines are
// held back, so the reconciliation counts each bank line once.
TEST(StmtImport, OverlappingFilesCountEachLineOnceInTheReconciliation)
{
    BankEnv e;
    // With bd_c = 1 the account's balance is on the debit side: debits raise both the journal and
    // the statement balance. The expected figures further down depend on that.
    e.c->Execute(QStringLiteral("UPDATE code SET bd_c = 1, dbegin = ?, dend = ? WHERE ccode = '1002'"), {e.d(2, 1), e.d(2, 28)});
    SaveQyQcYe(*e.c, k1002, Y(1000));
    SaveYhQcYe(*e.c, k1002, Y(1000));
    e.qy(e.d(2, 3), Y(100), {});
    e.qy(e.d(2, 12), {}, Y(40));
    e.qy(e.d(2, 20), Y(250), {});
    const CsvMapping m = guessMapping({"交易日期", "结算方式", "票号", "借方金额", "贷方金额"});
    const QString head = QStringLiteral("交易日期,结算方式,票号,借方金额,贷方金额\n");
    // The first file runs to the 15th, the second from the 10th: the 12th's fee and one of
    // two equal lines of the 14th are in both; the second file has the 14th's line twice.
    const QString first = head + QStringLiteral("2026-02-03,,,100,\n2026-02-12,,,,40\n2026-02-14,,,,3\n");
    // Two of these four lines are held: the 40.00 and one 3.00. Only one 3.00 was stored by the
    // first file, so the second 3.00 here is a bank line of its own and must be added along with
    // the 250.00.
    const QString second = head + QStringLiteral("2026-02-12,,,,40\n2026-02-14,,,,3\n2026-02-14,,,,3\n2026-02-20,,,250,\n");
    ASSERT_EQ(importStatementCsv(*e.c, k1002, first.toUtf8(), m, e.d(2, 1), cashierLastDate(e.sys)).added, 3);
    ImportResult r = importStatementCsv(*e.c, k1002, second.toUtf8(), m, e.d(2, 1), cashierLastDate(e.sys));
    EXPECT_TRUE(r.asked);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.heldText(), QStringLiteral("对账单文件中有 2 行已导入过（共 4 行）：\n2026.02.12 贷 40.00\n2026.02.14 贷 3.00"));
    r = importStatementCsv(*e.c, k1002, second.toUtf8(), m, e.d(2, 1), cashierLastDate(e.sys), HeldLines::Skip);
    EXPECT_EQ(r.added, 2);
    // Stored whole, the 12th's 40.00 and a 3.00 would stand twice: 1,261.00 and 89.00.
    const AdjustRow row = adjustRow(e.sys, k1002);
    // Nothing is ticked, so all lines are open. Journal: 1000 + 100 - 40 + 250 = 1310; statement:
    // 1000 + 100 - 40 - 3 - 3 + 250 = 1304. Adjusted: 1310 + 350 - 46 and 1304 + 350 - 40 both
    // give 1614. Lines stored twice would still balance, at 1571 on both sides, so by and uyc have
    // to be checked themselves.
    EXPECT_EQ(row.bq, Y(1310));
    EXPECT_EQ(row.by, Y(1304));
    EXPECT_EQ(row.uyd, Y(350));
    EXPECT_EQ(row.uyc, Y(46));
    EXPECT_EQ(row.tq, Y(1614));
    EXPECT_EQ(row.ty, Y(1614));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2")), 5);
}

// Each row but the last has one fault of its own and must yield one message, in file order. This
// keeps parseStatementCsv() from stopping at the first bad row, so that the cashier can correct a
// file in one go.
TEST(StmtImport, EveryBadRowIsReportedWithItsLine)
{
    BankEnv e;
    startOn(e, e.d(2, 1));
    CsvMapping m;
    // Without a header the first line is already data and is numbered 1. The columns are set by
    // hand and count from zero.
    m.header = false;
    m.date = 0;
    m.settle = 1;
    m.debit = 2;
    m.credit = 3;
    m.bill = 4;
    const QByteArray file = QStringLiteral("2026-01-31,,5,,\n"          // before the start
                                           "2026-02-02,,0,0.00,\n"      // nothing
                                           "2026-02-02,,5,6,\n"         // both sides
                                           "2026-02-02,,-5,,\n"         // negative
                                           "2026-02-02,汇兑,5,,\n"      // unknown settlement
                                           "2026-02-02,,5x,,\n"         // not an amount
                                           "2026-02-02,,1.005,,\n"      // past the cent
                                           "\n"
                                           ",,5,,\n"                    // no date
                                           "2026-02-02,3,5,,%1\n"       // bill too long
                                           "2027-01-05,,5,,\n"          // another year
                                           "2026-02-02,,1234567890123456,,\n" // past the limit
                                           "2026-02-02,,,abc,\n"        // not an amount
                                           "2026-02-02,,,１２.５,\n")   // full width: taken
                               .arg(QString(31, QLatin1Char('9')))
                               .toUtf8();
    QVector<ImportProblem> problems;
    // Parsing alone stores nothing and returns the good rows even when others fail; e.c is passed
    // because settlement names are checked against the database. Refusing the whole file is left
    // to importStatementCsv().
    const QVector<StmtLine> taken = parseStatementCsv(*e.c, file, m, e.d(2, 1), cashierLastDate(e.sys), problems);
    EXPECT_EQ(problemTexts(problems), (QStringList{
                                          QStringLiteral("第1行：业务日期不能小于启用日期！（2026.01.31）"),
                                          QStringLiteral("第2行：借贷方不能同时为零"),
                                          QStringLiteral("第3行：借方和贷方不能同时有金额"),
                                          QStringLiteral("第4行：金额不能为负数"),
                                          QStringLiteral("第5行：结算方式不存在：汇兑"),
                                          QStringLiteral("第6行：金额非法：5x"),
                                          QStringLiteral("第7行：金额最多两位小数"),
                                          QStringLiteral("第9行：日期不能为空"),
                                          QStringLiteral("第10行：票号超过30个字符"),
                                          QStringLiteral("第11行：日期超出范围！（2027.01.05）"),
                                          QStringLiteral("第12行：金额超出范围：1234567890123456"),
                                          QStringLiteral("第13行：金额非法：abc"),
                                      }));
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].amount, Y(12.5));
    EXPECT_FALSE(taken[0].debit);
    // The last date: the window's range end within the year, never past the year.
    EXPECT_EQ(cashierLastDate(e.sys), e.d(12, 31));
    EXPECT_EQ(cashierLastDate(e.sys, e.d(3, 31)), e.d(3, 31));
    EXPECT_EQ(cashierLastDate(e.sys, QDate(2027, 2, 1)), e.d(12, 31));
    // A mapping without a date or amount, or past the file's columns, is refused up front.
    CsvMapping none;
    none.header = false;
    // Emptied so that the comparison sees only the problems of the next call. That call gives a
    // single message without a row number, not one for each row of the file.
    problems.clear();
    parseStatementCsv(*e.c, file, none, e.d(2, 1), cashierLastDate(e.sys), problems);
    EXPECT_EQ(problemTexts(problems), QStringList{QStringLiteral("请指定日期所在的列")});
    // m.bill is 4, counted from zero, so a file of four columns lacks the fifth. The message
    // counts from one, as the user does.
    EXPECT_EQ(checkMapping(m, 4), QStringLiteral("文件中没有第5列"));
}

// Runs one text through the whole chain of guessing: encoding, then separator, then columns, then
// import. Each step needs the result of the one before, since the separator and the header can
// only be read from decoded text.
TEST(StmtImport, ReadsUtf8AndGb18030FilesAndSignedAmounts)
{
    BankEnv e;
    startOn(e, e.d(1, 1));
    const QString text = QStringLiteral("日期;摘要;金额;结算方式\r\n2026.01.05;工资;-300;电汇\r\n2026.01.06;货款;450.5;\r\n");
    for (const QByteArray& bytes : {gb18030(text), QByteArray("\xEF\xBB\xBF") + text.toUtf8()}) {
        // Both passes import the same lines. Without emptying the table the second pass would find
        // them held and ask instead of storing.
        e.c->Execute(QStringLiteral("DELETE FROM RP_bankrecp"));
        const QString enc = guessCsvEncoding(bytes);
        QString decoded;
        ASSERT_TRUE(decodeCsv(bytes, enc, decoded)) << enc.toStdString();
        EXPECT_EQ(guessCsvSeparator(decoded), QLatin1Char(';'));
        const CsvMapping m = guessMapping(splitCsv(decoded, QLatin1Char(';')).records.first());
        // A lone amount column is taken as signed. The sign picks the side and the amount is
        // stored positive: -300 becomes a credit of 300.00 and 450.5 a debit of 450.50.
        EXPECT_EQ(m.signedAmount, 2);
        EXPECT_EQ(m.settle, 3);
        const ImportResult r = importStatementCsv(*e.c, k1002, bytes, m, e.d(1, 1), cashierLastDate(e.sys));
        ASSERT_TRUE(r.ok()) << enc.toStdString() << problemTexts(r.problems).join(QLatin1Char(' ')).toStdString();
        const auto lines = loadStatementLines(*e.c, k1002, {});
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].settle, QStringLiteral("3"));
        EXPECT_FALSE(lines[0].debit);
        EXPECT_EQ(lines[0].amount, Y(300));
        EXPECT_TRUE(lines[1].debit);
        EXPECT_EQ(lines[1].amount, Y(450.5));
    }
    // The loop shows only that the guessed encoding can decode the bytes; this pins the name that
    // is guessed.
    EXPECT_EQ(guessCsvEncoding(gb18030(text)), QStringLiteral("GB18030"));
    // Chinese text read as UTF-8 when it is not: said so, nothing stored.
    CsvMapping m;
    // A named encoding is binding: bytes that were guessed correctly above are refused here and
    // not quietly read as GB18030.
    m.encoding = QStringLiteral("UTF-8");
    m.date = 0;
    m.signedAmount = 2;
    QVector<ImportProblem> problems;
    parseStatementCsv(*e.c, gb18030(text), m, e.d(1, 1), cashierLastDate(e.sys), problems);
    EXPECT_EQ(problemTexts(problems), QStringList{QStringLiteral("文件不是UTF-8编码的文本")});
}

// Runs for both balance sides, each with a new BankEnv, so that no rows of the first pass enter
// the second. The same lines must move the balance in opposite directions.
TEST(StmtLines, RunningBalanceCountsOpeningItemsWrittenOffLinesAndEarlierMonths)
{
    for (bool debitDir : {false, true}) {
        BankEnv e;
        e.c->Execute(QStringLiteral("UPDATE code SET bd_c = ?, dbegin = ? WHERE ccode = '1002'"), {debitDir ? 1 : 0, e.d(2, 1)});
        SaveYhQcYe(*e.c, k1002, Y(500));
        e.yh(e.d(1, 20), true, Y(40));                  // opening item, already inside the 500.00
        const qint64 off = e.yh(e.d(2, 10), false, Y(70));
        e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1, iflag = 2 WHERE i_id = ?"), {off});
        e.yh(e.d(2, 15), true, Y(100));
        e.yh(e.d(3, 2), false, Y(30));
        e.yh(e.d(4, 2), true, Y(5));
        // The sign of a debit line for this account: it raises a debit-side balance and lowers a
        // credit-side one. Credits take the opposite sign, hence the minus before Y(30 * s).
        const int s = debitDir ? 1 : -1;
        // After the opening item the balance is the opening; the written-off 70 stays in it.
        const Money w = debitDir ? Y(-70) : Y(70);
        // Credit side: 500 + 70 = 570, then 470, 500 and 495. Debit side: 500 - 70 = 430, then
        // 530, 500 and 505. The 40.00 of January must not be added, as the opening contains it
        // already.
        const Money first = Y(500) + w;
        EXPECT_EQ(balances(e, {}), (QStringList{first.toString(2), (first + Y(100 * s)).toString(2),
                                                (first + Y(100 * s) - Y(30 * s)).toString(2), (first + Y(105 * s) - Y(30 * s)).toString(2)}))
            << debitDir;
        // March alone: February's line is counted before it, April's is not shown.
        EXPECT_EQ(balances(e, {e.d(3, 1), e.d(3, 31)}), QStringList{(first + Y(70 * s)).toString(2)}) << debitDir;
    }
}

// The save functions return an empty text on success and the reason otherwise. A changed line is
// passed together with the copy read before editing, and the stored row is compared with that
// copy, so a change made in between is not overwritten.
TEST(StmtLines, SavesRefuseStaleTickedAndWrittenOffLines)
{
    BankEnv e;
    startOn(e, e.d(2, 1));
    // Id 0 marks a new line, and there is no earlier copy to pass. The first save fills in l.id,
    // on which the rest of the test depends. The settlement comes as the list shows it, code and
    // name, and is cut down to the code.
    StmtLine l = stmtLineOf(0, QStringLiteral("2026.02.03"), QStringLiteral("202 转账支票"), QStringLiteral("ZP9"), QStringLiteral("12.00"), {});
    EXPECT_EQ(l.settle, QStringLiteral("202"));
    ASSERT_EQ(saveStmtLine(*e.c, k1002, l, nullptr), QString());
    ASSERT_NE(l.id, 0);
    StmtLine loaded;
    ASSERT_TRUE(loadStmtLine(*e.c, l.id, loaded));
    EXPECT_EQ(loaded.bill, QStringLiteral("ZP9"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE i_id = ? AND iflag IS NULL AND bdelete = 0 AND ibegin = 2"), {l.id}), 1);

    // Someone else changed the amount meanwhile: refused, nothing written.
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET mmoney = ? WHERE i_id = ?"), {Y(13).toDb(), l.id});
    // `loaded` still holds 12.00 while the row has 13.00, so both the save and the delete are
    // refused. Reading 13.00 afterwards shows that neither has written anything.
    StmtLine edit = loaded;
    edit.amount = Y(15);
    EXPECT_EQ(saveStmtLine(*e.c, k1002, edit, &loaded), QStringLiteral("该行已被他人修改，请重新调入"));
    EXPECT_EQ(deleteStmtLine(*e.c, loaded), QStringLiteral("该行已被他人修改，请重新调入"));
    ASSERT_TRUE(loadStmtLine(*e.c, l.id, loaded));
    EXPECT_EQ(loaded.amount, Y(13));
    // Ticked or written off meanwhile: neither changed nor deleted.
    e.setYhTick(l.id, 14);
    EXPECT_EQ(saveStmtLine(*e.c, k1002, edit, &loaded), QStringLiteral("已勾对，不能修改"));
    e.setYhTick(l.id, 0);
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE i_id = ?"), {l.id});
    // Even without an earlier copy to compare with, a written-off line is refused, so passing
    // nullptr does not get round that check.
    EXPECT_EQ(saveStmtLine(*e.c, k1002, edit, nullptr), QStringLiteral("已核销，不能修改"));
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 0 WHERE i_id = ?"), {l.id});
    ASSERT_TRUE(loadStmtLine(*e.c, l.id, loaded));
    EXPECT_EQ(deleteStmtLine(*e.c, loaded), QString());
    // The row is gone after the first delete. Deleting it again and saving over it each have a
    // message of their own, and the save must not bring the line back as a new one.
    EXPECT_EQ(deleteStmtLine(*e.c, loaded), QStringLiteral("索引不到 Id =%1 的记录").arg(l.id));
    edit.id = l.id;
    EXPECT_EQ(saveStmtLine(*e.c, k1002, edit, nullptr), QStringLiteral("支票库中索引：%1 出错。").arg(l.id));
}

// The start date divides the two sides: statement lines may lie on it or later, opening items only
// before it. So 2026.02.01 passes for one side and is refused for the other.
TEST(StmtChecks, DatesAndAmountsOfBothSides)
{
    const QDate start(2026, 2, 1), last(2026, 3, 31);
    struct Case {
        const char* text;
        StmtSide side;
        const char* why;
        const char* normal;
    } cases[] = {
        {"", StmtSide::Statement, "日期不能为空", ""},
        {"2026.02.30", StmtSide::Statement, "日期非法", "2026.02.30"},
        {"2026-1-31", StmtSide::Statement, "业务日期不能小于启用日期！", "2026.01.31"},
        {"2026/2/1", StmtSide::Statement, "", "2026.02.01"},
        {"20260401", StmtSide::Statement, "日期超出范围！", "2026.04.01"},
        {"2026.02.01", StmtSide::Opening, "业务日期不能大于或等于启用日期！", "2026.02.01"},
        {"2026.01.31", StmtSide::Opening, "", "2026.01.31"},
        {"2025.06.30", StmtSide::Opening, "", "2025.06.30"},
    };
    for (const Case& c : cases) {
        // Has to be a variable, because checkStmtDate() rewrites it in the form 2026.01.31. That
        // happens even when a real date is then refused for its range; only text that is no date
        // stays as typed.
        QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(checkStmtDate(t, c.side, start, last), QString::fromUtf8(c.why)) << c.text;
        EXPECT_EQ(t, QString::fromUtf8(c.normal)) << c.text;
    }
    // The statement refuses two zero amounts; the opening items only two empty ones.
    EXPECT_EQ(checkStmtAmounts(QStringLiteral("0.00"), {}, StmtSide::Statement), QStringLiteral("借贷方不能同时为零"));
    EXPECT_EQ(checkStmtAmounts(QStringLiteral("0.00"), {}, StmtSide::Opening), QString());
    EXPECT_EQ(checkStmtAmounts({}, {}, StmtSide::Opening), QStringLiteral("借贷方不能同时为零"));
    // The check also puts the amount into its shown form, with separators and two decimals.
    QString a = QStringLiteral("1234567.5");
    EXPECT_EQ(checkStmtAmount(a), QString());
    EXPECT_EQ(a, QStringLiteral("1,234,567.50"));
}

// Both sides are built to meet: journal 1000 + 100 - 20 = 1080, statement 1080 + 50 - 50 = 1080.
// openingFigures() and adjustRow() are then compared item by item, so the two ways of reading the
// same rows cannot drift apart unnoticed.
TEST(Openings, ItemsOfBothSidesEnterTheOpeningAndTheAdjustmentStatement)
{
    BankEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET bd_c = 1, dbegin = ?, dend = ? WHERE ccode = '1002'"), {e.d(2, 1), e.d(2, 28)});
    SaveQyQcYe(*e.c, k1002, Y(1000));
    SaveYhQcYe(*e.c, k1002, Y(1080));

    // Bank side: received 100 the company has not, paid 20 the company has not.
    for (auto [debit, amount] : {std::pair{true, 100.0}, {false, 20.0}}) {
        // Only one of the two amounts is filled and the other stays an empty text, since a line
        // may not have both. The date before the start makes it an opening item.
        StmtLine l = stmtLineOf(0, QStringLiteral("2026.01.30"), {}, {}, debit ? Y(amount).toString(2) : QString(),
                                debit ? QString() : Y(amount).toString(2));
        ASSERT_EQ(saveStmtLine(*e.c, k1002, l, nullptr), QString());
    }
    // Company side: an entered item (debit 50) and a voucher line of January (credit 50).
    QyItem item;
    item.date = e.d(1, 28);
    item.sign = QStringLiteral("记");
    item.voucherNo = 7;
    item.debit = Y(50);
    item.billDate = e.d(1, 27);
    ASSERT_EQ(saveQyItem(e.sys, k1002, item, nullptr, false), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE i_id = ? AND iperiod = 21 AND inid = 1 AND ibook = 1"
                                     " AND bdelete = 0 AND iflagbank IS NULL AND cdigest = ' '"),
                      {item.id}),
              1);
    // An ordinary voucher line counts as an opening item just through its date before the start;
    // nobody enters it a second time.
    const qint64 voucher = e.qy(e.d(1, 25), {}, Y(50), "3", "DH1");

    const OpeningFigures f = openingFigures(e.sys, k1002);
    EXPECT_EQ(f.bankReceived(), Y(100));
    EXPECT_EQ(f.bankPaid(), Y(20));
    EXPECT_EQ(f.qyDebitItems, Y(50));
    EXPECT_EQ(f.qyCreditItems, Y(50));
    EXPECT_EQ(f.qyAdjusted(), Y(1080));
    EXPECT_EQ(f.yhAdjusted(), Y(1080));

    // The adjustment statement at the cut-off counts the same open items.
    const AdjustRow r = adjustRow(e.sys, k1002);
    EXPECT_EQ(r.uyd, Y(100));
    EXPECT_EQ(r.uyc, Y(20));
    EXPECT_EQ(r.uqd, Y(50));
    EXPECT_EQ(r.uqc, Y(50));
    EXPECT_EQ(r.tq, f.qyAdjusted());
    EXPECT_EQ(r.ty, f.yhAdjusted());
    EXPECT_TRUE(r.balanced());

    // Both kinds are listed; taking the voucher line out moves both figures and unlists it.
    const auto items = loadQyOpening(*e.c, k1002, e.d(2, 1), false);
    // Sorted by date: the voucher line of the 25th comes before the entered item of the 28th. The
    // checks on items[0] rely on this.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, voucher);
    EXPECT_TRUE(items[0].voucherLine());
    QyItem voucherEdit = items[0];
    voucherEdit.credit = Y(49);
    EXPECT_EQ(saveQyItem(e.sys, k1002, voucherEdit, &items[0], false), QStringLiteral("凭证中的分录不能在此修改"));
    // For a voucher line, deleting means leaving the opening list only. The count below shows that
    // the row itself stays in GL_accvouch, where it belongs to a voucher.
    ASSERT_EQ(deleteQyItem(*e.c, items[0], false), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE i_id = ?"), {voucher}), 1);
    EXPECT_EQ(openingFigures(e.sys, k1002).qyCreditItems, Y(0));
    EXPECT_EQ(adjustRow(e.sys, k1002).uqc, Y(0));
    const auto left = loadQyOpening(*e.c, k1002, e.d(2, 1), false);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].id, item.id);

    // An entered item is deleted for good; a ticked one is kept.
    e.setQyTick(item.id, 14);
    // Read again after each change of the tick, so that the delete is judged on the current row
    // and not refused for an outdated copy.
    QyItem ticked;
    ASSERT_TRUE(loadQyItem(*e.c, item.id, false, ticked));
    EXPECT_EQ(deleteQyItem(*e.c, ticked, false), QStringLiteral("已勾对，不能删除"));
    e.setQyTick(item.id, 0);
    ASSERT_TRUE(loadQyItem(*e.c, item.id, false, ticked));
    EXPECT_EQ(deleteQyItem(*e.c, ticked, false), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE i_id = ?"), {item.id}), 0);
}

// The last argument of the save and the load selects currency amounts. With it the 12.34 goes to
// mc_f while md and mc stay 0, and the list takes its amounts from the currency columns.
TEST(Openings, ForeignAccountKeepsCurrencyAmountsAndCompanyChecks)
{
    BankEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元', dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    QyItem item;
    item.date = e.d(1, 5);
    item.credit = Y(12.34);
    ASSERT_EQ(saveQyItem(e.sys, k1002, item, nullptr, true), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE i_id = ? AND md = 0 AND mc = 0 AND mc_f = ? AND csign IS NULL"),
                      {item.id, Y(12.34).toDb()}),
              1);
    e.qy(e.d(1, 6), Y(10), {});   // no currency amount: not shown for the foreign account
    const auto items = loadQyOpening(*e.c, k1002, e.d(2, 1), true);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].credit, Y(12.34));

    QString t = QStringLiteral("2026-2-1");
    EXPECT_EQ(checkQyDate(t, e.d(2, 1)), QStringLiteral("凭证日期不能大于或等于启用日期！"));
    t = QStringLiteral("32768");
    EXPECT_EQ(checkQyVoucherNo(t), QStringLiteral("凭证号超出最大值32767"));
    EXPECT_EQ(qySignOf(QStringLiteral(" 记 记账凭证")), QStringLiteral("记"));
    // This row has two faults, no amount and a bill date after the voucher date; the missing
    // amount is reported. The next row has an amount, which brings the date fault to light.
    EXPECT_EQ(checkQyRow(QStringLiteral("2026.01.05"), {}, {}, QStringLiteral("2026.01.09")), QStringLiteral("借贷方不能同时为零"));
    EXPECT_EQ(checkQyRow(QStringLiteral("2026.01.05"), QStringLiteral("1.00"), {}, QStringLiteral("2026.01.09")),
              QStringLiteral("票据日期不能大于凭证日期"));
}

// Two stations save over one statement line or one company opening item at the same moment
// while a third connection holds its row: the second is refused and the first one's save stays.
TEST(StmtLines, TwoStationsSavingOneLineAtOnceTheSecondIsRefused)
{
    struct Case {
        const char* name;
        bool company;     // an opening item of the company side instead of a statement line
        int a, b;         // the amount each station saves; 0: the station deletes the line
    };
    const Case cases[] = {{"statement line, save against save", false, 15, 16},
                          {"statement line, save against delete", false, 15, 0},
                          {"company item, save against save", true, 15, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BankEnv e;
        startOn(e, e.d(2, 1));
        qint64 id = 0;
        if (k.company) {
            QyItem item;
            item.date = e.d(1, 28);
            item.debit = Y(12);
            ASSERT_EQ(saveQyItem(e.sys, k1002, item, nullptr, false), QString());
            id = item.id;
        } else {
            StmtLine l = stmtLineOf(0, QStringLiteral("2026.02.03"), {}, QStringLiteral("ZP9"), QStringLiteral("12.00"), {});
            ASSERT_EQ(saveStmtLine(*e.c, k1002, l, nullptr), QString());
            id = l.id;
        }
        // Builds what one station does on its own connection c: read the row, report readDone,
        // then save or delete. The read must come before readDone and the write after it, or a
        // station could start from the other's saved row and nothing would be stale.
        auto station = [&](int amount) {
            // `amount` is copied because the returned function outlives the call of station(); a
            // reference to the parameter would dangle. The other captures live until the end of
            // the loop pass.
            return [&, amount](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
                if (k.company) {
                    QyItem loaded;
                    if (!loadQyItem(*c, id, false, loaded)) return QStringLiteral("not read");
                    readDone();
                    if (!amount) return deleteQyItem(*c, loaded, false);
                    // saveQyItem() works through a SysObject, so the station sets one up on its
                    // own connection. Using e.sys would tie both stations to the fixture's object.
                    SysObject sys;
                    sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), e.d(3, 15));
                    QyItem edit = loaded;
                    edit.debit = Y(amount);
                    return saveQyItem(sys, k1002, edit, &loaded, false);
                }
                StmtLine loaded;
                if (!loadStmtLine(*c, id, loaded)) return QStringLiteral("not read");
                readDone();
                if (!amount) return deleteStmtLine(*c, loaded);
                StmtLine edit = loaded;
                edit.amount = Y(amount);
                return saveStmtLine(*c, k1002, edit, &loaded);
            };
        };
        // Sets a column to its own value: this takes the row's lock without altering anything that
        // the comparison with the earlier copy could notice.
        const QString hold = k.company ? QStringLiteral("UPDATE GL_accvouch SET md = md WHERE i_id = ?")
                                       : QStringLiteral("UPDATE RP_bankrecp SET mmoney = mmoney WHERE i_id = ?");
        const RaceResult r = raceSaves(e.db, hold, {id}, station(k.a), station(k.b));
        // Either station may win, so the expected refusal and the stored value are derived from
        // the outcome.
        const int won = r.aSaved() ? k.a : k.b;
        const int lost = r.aSaved() ? k.b : k.a;
        // If the delete wins, the losing save finds no row: won is 0 and lost is 15, which gives
        // the missing-row message. In the other outcomes the row still exists with a new amount,
        // and the loser is told that someone else changed it.
        const QString refusal = lost && !won ? QStringLiteral("支票库中索引：%1 出错。").arg(id) : QStringLiteral("该行已被他人修改，请重新调入");
        EXPECT_TRUE(r.oneSavedOtherRefused(refusal)) << r.a.toStdString() << " / " << r.b.toStdString();
        const QVariant stored = k.company ? e.c->scalar(QStringLiteral("SELECT md FROM GL_accvouch WHERE i_id = ?"), {id})
                                          : e.c->scalar(QStringLiteral("SELECT mmoney FROM RP_bankrecp WHERE i_id = ?"), {id});
        // After a winning delete the query finds no row and returns an invalid value; otherwise
        // the row must hold the winner's amount.
        if (won) EXPECT_EQ(Money::fromDb(stored), Y(won));
        else EXPECT_FALSE(stored.isValid());
    }
}

// The balance table's rows on a small posted year, cell by cell, for months 1-1 and 1-3 and
// grades 1 and 2; unposted lines; the procedure's conditions; and an independent check on
// random posted years.
#include "../books_zz/LedgerFixture.h"

#include "books/balance/Yeb.h"
#include "platform/db/procs/BalanceProcs.h"

#include <random>

using namespace gl;
using namespace gl::books::balance;
using namespace gl::test;

namespace {

// Visible cells of a row in 金额式 and the direction columns: code, name, opening debit and
// credit, months' debit and credit, year's debit and credit, closing debit and credit, and
// the opening and closing direction and amount.
struct E {
    const char *code, *name, *bd, *bc, *d, *c, *yd, *yc, *ed, *ec, *odir, *oamt, *edir, *eamt;
};

void expectRows(const QVector<YeRow>& rows, const std::vector<E>& want)
{
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i);
        const QStringList& c = rows[qsizetype(i)].cells;
        ASSERT_EQ(c.size(), yeColCount);
        const E& w = want[i];
        EXPECT_EQ(c[colCode], QString::fromUtf8(w.code));
        EXPECT_EQ(c[colName], QString::fromUtf8(w.name));
        EXPECT_EQ(c[colBeginDebit], QString::fromUtf8(w.bd));
        EXPECT_EQ(c[colBeginCredit], QString::fromUtf8(w.bc));
        EXPECT_EQ(c[colDebitAmt], QString::fromUtf8(w.d));
        EXPECT_EQ(c[colCreditAmt], QString::fromUtf8(w.c));
        EXPECT_EQ(c[colYearDebitAmt], QString::fromUtf8(w.yd));
        EXPECT_EQ(c[colYearCreditAmt], QString::fromUtf8(w.yc));
        EXPECT_EQ(c[colEndDebit], QString::fromUtf8(w.ed));
        EXPECT_EQ(c[colEndCredit], QString::fromUtf8(w.ec));
        EXPECT_EQ(c[colBeginDir], QString::fromUtf8(w.odir));
        EXPECT_EQ(c[colBeginAmt], QString::fromUtf8(w.oamt));
        EXPECT_EQ(c[colEndDir], QString::fromUtf8(w.edir));
        EXPECT_EQ(c[colEndAmt], QString::fromUtf8(w.eamt));
    }
}

QVector<YeRow> table(LedgerEnv& e, int m1, int m2, int g1, int g2, bool unposted = false, const char* from = "8801",
                     const char* to = "8802")
{
    Yeb y;
    YeQuery q;
    q.startPeriod = m1;
    q.endPeriod = m2;
    q.kmStart = QString::fromLatin1(from);
    q.kmEnd = QString::fromLatin1(to);
    q.gradeStart = g1;
    q.gradeEnd = g2;
    q.includeUnposted = unposted;
    applyQuery(y, q);
    return y.NewYeToGrid(e.sys, Yeb::GetYEBNum());
}

const YeRow* rowOf(const QVector<YeRow>& rows, const QString& code)
{
    for (const YeRow& r : rows)
        if (r.cells[colCode] == code) return &r;
    return nullptr;
}

} // namespace

TEST(YeEngine, MonthOneGradesOneAndTwo)
{
    LedgerEnv e;
    // Accounts without a figure in the range (880103, 880202 in month 1) are left out.
    expectRows(table(e, 1, 1, 1, 2), {
        {"8801", "科目8801", "1,710.00", "", "271.00", "", "271.00", "", "1,981.00", "", "借", "1,710.00", "借", "1,981.00"},
        {"880101", "科目880101", "1,000.00", "", "200.00", "", "200.00", "", "1,200.00", "", "借", "1,000.00", "借", "1,200.00"},
        {"880102", "科目880102", "710.00", "", "71.00", "", "71.00", "", "781.00", "", "借", "710.00", "借", "781.00"},
        {"8802", "科目8802", "", "1,710.00", "", "271.00", "", "271.00", "", "1,981.00", "贷", "1,710.00", "贷", "1,981.00"},
        {"880201", "科目880201", "", "1,710.00", "", "271.00", "", "271.00", "", "1,981.00", "贷", "1,710.00", "贷", "1,981.00"},
        {"资产小计", "", "1,710.00", "1,710.00", "271.00", "271.00", "271.00", "271.00", "1,981.00", "1,981.00", "平", "", "平", ""},
        {"合计", "", "1,710.00", "1,710.00", "271.00", "271.00", "271.00", "271.00", "1,981.00", "1,981.00", "平", "", "平", ""},
        {"", "试算结果平衡", "1,710.00", "1,710.00", "271.00", "271.00", "271.00", "271.00", "1,981.00", "1,981.00", "", "", "", ""},
    });
    // Grade 1: the superiors only; the totals stay those of the range.
    const QVector<YeRow> g1 = table(e, 1, 1, 1, 1);
    ASSERT_EQ(g1.size(), 5);
    EXPECT_EQ(g1[0].cells[colCode], QStringLiteral("8801"));
    EXPECT_EQ(g1[1].cells[colCode], QStringLiteral("8802"));
    EXPECT_EQ(g1[3].cells[colEndDebit], QStringLiteral("1,981.00"));
    EXPECT_EQ(g1[3].kind, YeRow::Total);
    EXPECT_EQ(g1[4].kind, YeRow::GrandTotal);
}

TEST(YeEngine, MonthsOneToThreeWithForeignAmounts)
{
    LedgerEnv e;
    const QVector<YeRow> rows = table(e, 1, 3, 2, 2);
    expectRows(rows, {
        {"880101", "科目880101", "1,000.00", "", "200.00", "300.00", "200.00", "300.00", "900.00", "", "借", "1,000.00", "借", "900.00"},
        {"880102", "科目880102", "710.00", "", "71.00", "", "71.00", "", "781.00", "", "借", "710.00", "借", "781.00"},
        {"880103", "科目880103", "", "", "92.00", "", "92.00", "", "92.00", "", "平", "", "借", "92.00"},
        {"880201", "科目880201", "", "1,710.00", "300.00", "271.00", "300.00", "271.00", "", "1,681.00", "贷", "1,710.00", "贷", "1,681.00"},
        {"880202", "科目880202", "", "", "", "92.00", "", "92.00", "", "92.00", "平", "", "贷", "92.00"},
        {"资产小计", "", "1,710.00", "1,710.00", "663.00", "663.00", "663.00", "663.00", "1,773.00", "1,773.00", "平", "", "平", ""},
        {"合计", "", "1,710.00", "1,710.00", "663.00", "663.00", "663.00", "663.00", "1,773.00", "1,773.00", "平", "", "平", ""},
        {"", "试算结果平衡", "1,710.00", "1,710.00", "663.00", "663.00", "663.00", "663.00", "1,773.00", "1,773.00", "", "", "", ""},
    });
    // Foreign amounts of the accounts in a currency; the superior without one shows none.
    const YeRow* usd = rowOf(rows, QStringLiteral("880102"));
    EXPECT_EQ(usd->cells[colBeginFc], QStringLiteral("100.00"));
    EXPECT_EQ(usd->cells[colDebitFc], QStringLiteral("10.00"));
    EXPECT_EQ(usd->cells[colEndFc], QStringLiteral("110.00"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("880103"))->cells[colEndFc], QStringLiteral("100.00"));
    const YeRow* sup = rowOf(table(e, 1, 3, 1, 1), QStringLiteral("8801"));
    EXPECT_EQ(sup->cells[colEndFc], QString());
    EXPECT_EQ(sup->cells[colEndAmt], QStringLiteral("1,773.00"));

    // Months 2-3: month 1 moves into the opening, the year's columns keep it.
    const YeRow* a = rowOf(table(e, 2, 3, 2, 2), QStringLiteral("880101"));
    EXPECT_EQ(a->cells[colBeginAmt], QStringLiteral("1,200.00"));
    EXPECT_EQ(a->cells[colDebitAmt], QString());
    EXPECT_EQ(a->cells[colYearDebitAmt], QStringLiteral("200.00"));
    EXPECT_EQ(a->cells[colEndAmt], QStringLiteral("900.00"));
}

TEST(YeEngine, UnpostedLinesMoveTheFiguresByExactlyThoseLines)
{
    LedgerEnv e;
    const QVector<YeRow> posted = table(e, 1, 4, 1, 2);
    const QVector<YeRow> all = table(e, 1, 4, 1, 2, true);
    // The unposted voucher of month 4: 880101 debit 50, 880202 credit 50.
    struct Move {
        const char* code;
        int col;
        const char *before, *after;
    };
    for (const Move& m : std::vector<Move>{{"880101", colDebitAmt, "200.00", "250.00"},
                                            {"880101", colEndDebit, "900.00", "950.00"},
                                            {"8801", colDebitAmt, "363.00", "413.00"},
                                            {"880202", colCreditAmt, "92.00", "142.00"},
                                            {"8802", colEndCredit, "1,773.00", "1,823.00"},
                                            {"合计", colDebitAmt, "663.00", "713.00"},
                                            {"合计", colCreditAmt, "663.00", "713.00"},
                                            {"合计", colEndDebit, "1,773.00", "1,823.00"}}) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(rowOf(posted, QString::fromUtf8(m.code))->cells[m.col], QString::fromUtf8(m.before));
        EXPECT_EQ(rowOf(all, QString::fromUtf8(m.code))->cells[m.col], QString::fromUtf8(m.after));
    }
    // Every other cell stays.
    ASSERT_EQ(posted.size(), all.size());
    for (int r = 0; r < posted.size(); ++r) {
        const QString code = posted[r].cells[colCode];
        if (code == QLatin1String("880101") || code == QLatin1String("8801") || code == QLatin1String("880202") ||
            code == QLatin1String("8802") || code.contains(QStringLiteral("计")) || code.isEmpty())
            continue;
        EXPECT_EQ(posted[r].cells, all[r].cells) << code.toStdString();
    }
    // Unposted lines before the first month go into the opening.
    const YeRow* may = rowOf(table(e, 5, 5, 2, 2, true), QStringLiteral("880101"));
    EXPECT_EQ(may->cells[colBeginAmt], QStringLiteral("950.00"));
}

TEST(YeEngine, ConditionsOfTheProcedure)
{
    LedgerEnv e;
    const QStringList classes{QStringLiteral("资产"), QStringLiteral("负债")};
    auto codes = [](const std::vector<procs::FseyebRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.cCode;
        return out;
    };
    DbConnection& c = *e.sys.AccConn();
    // An end code keeps its sub-accounts; "我" alone is no bound; last grade only.
    EXPECT_EQ(codes(procs::GL_P_FSEYEB(c, "1", "3", 1, "880102", "8801我", 0, 0, 0, {}, {}, {}, {}, classes)),
              (QStringList{"880102", "880103", "zz", "zz", "zzzz试算结果不平衡"}));
    EXPECT_EQ(codes(procs::GL_P_FSEYEB(c, "1", "3", 1, "8802", "我", 0, 0, 1, {}, {}, {}, {}, classes)).mid(0, 2),
              (QStringList{"880201", "880202"}));
    // Currency: the accounts kept in it, and totals of its foreign amounts.
    const auto usd = procs::GL_P_FSEYEB(c, "1", "3", 1, "88", "88", 0, 0, 0, {}, QStringLiteral("美元"), {}, {}, classes);
    EXPECT_EQ(codes(usd), (QStringList{"880102", "zz", "zz", "zzzz试算结果不平衡"}));
    EXPECT_EQ(usd[2].smd_f, Y(10));
    // Balance range on the closing amount.
    EXPECT_EQ(codes(procs::GL_P_FSEYEB(c, "1", "3", 1, "8801", "8802", 2, 2, 0, {}, {}, QStringLiteral("100"),
                                       QStringLiteral("1,000"), classes))
                  .mid(0, 2),
              (QStringList{"880101", "880102"}));
    // A class other than the listed ones takes the last number.
    const auto liab = procs::GL_P_FSEYEB(c, "1", "1", 1, "8801", "8801", 1, 1, 0, {}, {}, {}, {}, {QStringLiteral("负债"), QStringLiteral("x")});
    EXPECT_EQ(liab[0].lx, 2);
    // Malformed arguments are refused.
    EXPECT_THROW(procs::GL_P_FSEYEB(c, "0", "3", 1, {}, {}, 0, 0, 0, {}, {}, {}, {}, classes), std::invalid_argument);
    EXPECT_THROW(procs::GL_P_FSEYEB(c, "3", "1", 1, {}, {}, 0, 0, 0, {}, {}, {}, {}, classes), std::invalid_argument);
    EXPECT_THROW(procs::GL_P_FSEYEB(c, "1", "3", 1, {}, {}, 0, 0, 0, {}, {}, QStringLiteral("1';drop"), {}, classes),
                 std::invalid_argument);
    // A code with quotes is a value, not SQL.
    EXPECT_NO_THROW(procs::GL_P_FSEYEB(c, "1", "3", 1, QStringLiteral("'; DELETE FROM code; --"), {}, 0, 0, 0,
                                       QStringLiteral("' OR 1=1 --"), {}, {}, {}, classes));
    EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM code")).toInt(), 7);
}

TEST(YeEngine, RowTextsOfTheLastRowAndQuantities)
{
    LedgerEnv e;
    // A credit opening with a quantity shows the quantity on the credit side.
    e.code(QStringLiteral("8803"), 1, true, {}, QStringLiteral("吨"), false, false, false);
    e.c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                                " nb_s, nd_s, nc_s, ne_s) VALUES ('8803', 1, '贷', ?, 0, 0, '贷', ?, 0, 0, 0, 0, 5, 0, 0, 5)"),
                 {Y(100).toDb(), Y(100).toDb()});
    const QVector<YeRow> rows = table(e, 1, 1, 1, 1, false, "8803", "8803");
    const YeRow* r = rowOf(rows, QStringLiteral("8803"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cells[colBeginDir], QStringLiteral("贷"));
    EXPECT_EQ(r->cells[colBeginQty].toDouble(), 5.0);
    EXPECT_EQ(r->cells[colBeginAmt], QStringLiteral("100.00"));
    EXPECT_EQ(r->cells[colEndDir], QStringLiteral("贷"));
    EXPECT_EQ(r->cells[colEndQty].toDouble(), 5.0);
    // The totals of a one-sided range do not balance, and the last row says so; its opening
    // follows the credit direction of the row above it, its closing is on its own side.
    const YeRow& last = rows.last();
    EXPECT_EQ(last.kind, YeRow::GrandTotal);
    EXPECT_EQ(last.cells[colName], QStringLiteral("试算结果不平衡"));
    EXPECT_EQ(last.cells[colBeginDir], QString());
    EXPECT_EQ(last.cells[colBeginAmt], QStringLiteral("100.00"));
    EXPECT_EQ(last.cells[colEndDir], QStringLiteral("贷"));
    EXPECT_EQ(last.cells[colEndAmt], QStringLiteral("100.00"));
}

// An independent check: random posted years (fixed seeds) with unposted lines on top.
TEST(YeEngine, RandomYearsAddUpToTheirVoucherLines)
{
    for (unsigned seed : {11u, 29u}) {
        SCOPED_TRACE(seed);
        LedgerEnv e;
        std::mt19937 rng(seed);
        const QStringList leaves{"880101", "880102", "880103", "880201", "880202"};
        std::uniform_int_distribution<int> acc(0, int(leaves.size()) - 1), cents(1, 500000), month(1, 12);
        auto voucherSet = [&](int n, int no0) {
            for (int i = 0; i < n; ++i) {
                const int p = month(rng);
                const QString d = leaves[acc(rng)];
                QString c = leaves[acc(rng)];
                if (c == d) c = leaves[(leaves.indexOf(d) + 1) % leaves.size()];
                e.voucher(p, no0 + i, d, Money::fromRaw(qint64(cents(rng)) * 100), c);
            }
        };
        voucherSet(60, 100);
        for (int p = 1; p <= 12; ++p) ASSERT_TRUE(e.post(p)) << p;
        voucherSet(20, 500); // unposted
        const QStringList classes{QStringLiteral("资产")};
        std::uniform_int_distribution<int> m(1, 12);
        for (int round = 0; round < 4; ++round) {
            int m1 = m(rng), m2 = m(rng);
            if (m1 > m2) std::swap(m1, m2);
            const int ibk = round % 2;
            SCOPED_TRACE(::testing::Message() << m1 << "-" << m2 << " ibk " << ibk);
            const auto rows = procs::GL_P_FSEYEB(*e.c, QString::number(m1), QString::number(m2), ibk, "88", "88", 0, 0, 0, {}, {},
                                                 {}, {}, classes);
            // Every row: closing = opening + debits - credits.
            for (const auto& r : rows)
                EXPECT_EQ(r.smm - r.smm1, r.sbb - r.sbb1 + r.smd - r.smc) << r.cCode.toStdString();
            const auto& total = rows[rows.size() - 2];
            ASSERT_EQ(total.lx, 9);
            // The totals against the lines, summed here without the balance tables.
            const QString posted = ibk ? QStringLiteral(" AND ibook = 1") : QString();
            auto sumOf = [&](const char* col, int from, int to) {
                return Money::fromDb(e.c->scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM GL_accvouch WHERE ccode LIKE '88%'"
                                                                " AND iperiod BETWEEN ? AND ? AND (iflag IS NULL OR iflag = 2)")
                                                         .arg(QLatin1String(col)) +
                                                     posted,
                                                 {from, to}));
            };
            EXPECT_EQ(total.smd, sumOf("md", m1, m2));
            EXPECT_EQ(total.smc, sumOf("mc", m1, m2));
            EXPECT_EQ(total.sld, sumOf("md", 1, m2));
            EXPECT_EQ(total.slc, sumOf("mc", 1, m2));
            // Openings of the fixture net to zero, so the opening is the lines before m1.
            EXPECT_EQ(total.sbb - total.sbb1, sumOf("md", 1, m1 - 1) - sumOf("mc", 1, m1 - 1));
            EXPECT_EQ(total.sbb, total.sbb1);
            EXPECT_EQ(total.smm, total.smm1);
            EXPECT_EQ(rows.back().cCode, QStringLiteral("zzzz试算结果平衡"));
            // A superior is the sum of its sub-accounts.
            auto find = [&](const QString& code) {
                for (const auto& r : rows)
                    if (r.cCode == code) return r;
                return procs::FseyebRow{};
            };
            EXPECT_EQ(find("8801").smd, find("880101").smd + find("880102").smd + find("880103").smd);
            EXPECT_EQ(find("8802").smm1 - find("8802").smm,
                      (find("880201").smm1 - find("880201").smm) + (find("880202").smm1 - find("880202").smm));
        }
    }
}

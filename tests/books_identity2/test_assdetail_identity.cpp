// 辅助明细表 over a seeded random year, checked against sums taken straight from the voucher
// lines: each customer's 期初 row is its opening plus every counted line before the window,
// the window's rows are exactly its counted lines, the closing (opening + debits − credits)
// is the next window's opening, and the customers' rows add up to the account's report.
// Voided lines never count; lines marked in error count like any unposted line.
#include "TestDb.h"

#include "books/reports/ReportData.h"
#include "common/SqlHelpers.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace gl;
using namespace gl::books::reports;
using namespace gl::test;

namespace {

// The model's copy of one voucher, holding only its 9901 line. One of md and mc is set and the
// other stays zero, so md - mc is the signed movement, debit positive.
struct IdLine {
    QDate date;
    QString cus;
    Money md, mc;
    bool posted = true, voided = false, errorMarked = false;
};

// Holds either the modelled or the reported figures, so both sides are compared field by field.
// For example, open 100, debit 30 and credit 50 close at 80; a credit balance comes out negative.
struct Sums {
    Money open, debit, credit;
    int rows = 0;
    Money close() const { return open + debit - credit; }
};

const QStringList kIdCustomers{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C03"), QStringLiteral("C04")};

// Builds the same random year twice, once as database rows for the report and once in opening and
// lines, from which expected() computes without reading the database. Anything written to one must
// be mirrored in the other.
class AssIdentityYear {
public:
    // Declared first, so it is destroyed last, after the connection and the login objects that
    // work on it.
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<LoginObject> lo;
    SysObject sys;
    common::AccYearList years;
    std::map<QString, Money> opening;   // debit positive
    QVector<IdLine> lines;

    explicit AssIdentityYear(unsigned seed)
    {
        c = db.createAccountSet();
        // 9901 keeps customers and is the account under test; 9902 only takes the other side of
        // each voucher.
        for (const char* code : {"9901", "9902"}) {
            const bool cus = QLatin1String(code) == QLatin1String("9901");
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson,"
                                      " bdept, bitem, bsup) VALUES ('资产', ?, ?, 1, 1, 1, ?, 0, 0, 0, 0, 0, 0)"),
                       {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), cus ? 1 : 0});
        }
        // Clears these codes first, so the inserts cannot collide with customers already in the
        // account set.
        c->Execute(QStringLiteral("DELETE FROM customer WHERE cCusCode IN ('C01','C02','C03','C04')"));
        for (const QString& k : kIdCustomers)
            c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES (?, ?, ?)"),
                       {k, QStringLiteral("客户") + k, k});

        // All draws for the year come from this one engine in a fixed order, so adding or removing
        // a draw changes everything generated after it.
        std::mt19937 rnd(seed);
        // Draws whole cents from 1 up, so an amount is never zero. The database integer has four
        // decimals: a draw of 12345 cents is passed as 1234500, meaning 123.45.
        auto cents = [&](int maxYuan) { return Money::fromDb(qint64(std::uniform_int_distribution<int>(1, maxYuan * 100)(rnd)) * 100); };
        Money total;
        for (const QString& k : kIdCustomers) {
            const int kind = std::uniform_int_distribution<int>(0, 3)(rnd);   // zero, debit, credit, debit
            Money m = kind == 0 ? Money() : cents(5000);
            if (kind == 2) m = -m;
            // Stored for a zero opening too, because expected() reads it with at(), which throws
            // on a missing customer. The table row, in contrast, is skipped for zero.
            opening[k] = m;
            total += m;
            if (!m.isZero()) writeOpening(QStringLiteral("GL_accass"), k, m);
        }
        // The account balance must equal the sum of the customer openings, or the whole-account
        // report could not match its parts.
        writeOpening(QStringLiteral("GL_accsum"), QString(), total);

        int ino = 0;
        for (int i = 0; i < 70; ++i) {
            IdLine l;
            l.date = QDate(2026, 1, 1).addDays(std::uniform_int_distribution<int>(0, 364)(rnd));
            l.cus = kIdCustomers[std::uniform_int_distribution<int>(0, int(kIdCustomers.size()) - 1)(rnd)];
            (std::uniform_int_distribution<int>(0, 1)(rnd) ? l.md : l.mc) = cents(900);
            l.posted = std::uniform_int_distribution<int>(0, 3)(rnd) != 0;
            // One value in fifteen voids the voucher and another marks it in error. The i % 11
            // rule marks seven more whatever the seed gives: 3, 14, 25 and so on up to 69.
            const int mark = std::uniform_int_distribution<int>(0, 14)(rnd);
            l.voided = mark == 0;
            // A few unposted lines are marked in error.
            l.errorMarked = mark == 1 || i % 11 == 3;
            if (l.errorMarked) l.posted = false;
            ++ino;
            // A voucher that is both voided and marked in error is stored as voided, in line with
            // expected(), which tests voided first. With neither mark, a typed null is bound.
            const QVariant flag = l.voided ? QVariant(1) : l.errorMarked ? QVariant(2) : QVariant(QMetaType::fromType<int>());
            writeLine(l, ino, 1, QStringLiteral("9901"), l.md, l.mc, l.cus, flag);
            // The counter line swaps debit and credit so the voucher balances. It has no customer
            // and is not kept in the model.
            writeLine(l, ino, 2, QStringLiteral("9902"), l.mc, l.md, QVariant(QMetaType::fromType<QString>()), flag);
            lines << l;
        }
        lo = loginDemo(db.settings(), QStringLiteral("2026-12-31"));
        sys.Init(*lo);
        years = common::LoadAccYears(*db.system(), QStringLiteral("001"));
        // Answers each message box with OK so that no dialog waits for a user; the destructor
        // removes the script again.
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
    }
    ~AssIdentityYear()
    {
        ui::clearMessageScript();
        if (lo) lo->ShutDown();
    }

    // Writes the year's opening into all twelve periods with no turnover, so begin and end
    // balances are equal and voucher movements are not carried into later months. A window opening
    // in May matches only if January to April is added from the voucher lines.
    void writeOpening(const QString& table, const QString& cus, Money m)
    {
        // The sign goes into the direction and the amount is stored absolute: -12.50 becomes 贷
        // with 12.50, while zero counts as 借.
        const QString dir = m.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        const QString cusCol = table == QStringLiteral("GL_accass") ? QStringLiteral("ccus_id, ") : QString();
        const QString cusMark = cusCol.isEmpty() ? QString() : QStringLiteral("?, ");
        for (int p = 1; p <= 12; ++p) {
            QVariantList v{QStringLiteral("9901")};
            if (!cusCol.isEmpty()) v << cus;
            // Binding order follows the column list: period, begin direction and amount, then end
            // direction and amount. The customer column, its placeholder and its value must appear
            // or vanish together.
            v << p << dir << m.abs().toDb() << dir << m.abs().toDb();
            c->Execute(QStringLiteral("INSERT INTO %1 (ccode, %2iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                                      " nb_s, nd_s, nc_s, ne_s) VALUES (?, %3?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)")
                           .arg(table, cusCol, cusMark),
                       v);
        }
    }

    void writeLine(const IdLine& l, int ino, int inid, const QString& code, Money md, Money mc, const QVariant& cus, const QVariant& flag)
    {
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cbill, ibook, iflag, cdigest,"
                                  " ccode, md, mc, md_f, mc_f, nd_s, nc_s, ccus_id, idoc)"
                                  " VALUES (?, '记', 1, ?, ?, ?, '制单人', ?, ?, '随机', ?, ?, ?, 0, 0, 0, 0, ?, 0)"),
                   {l.date.month(), ino, inid, l.date, l.posted ? 1 : 0, flag, code, md.toDb(), mc.toDb(), cus});
    }

    // Straight from the lines: opening before `from`, turnover within [from, to].
    Sums expected(const QString& cus, QDate from, QDate to, bool unposted) const
    {
        Sums s;
        for (const QString& k : kIdCustomers)
            if (cus.isEmpty() || cus == k) s.open += opening.at(k);
        for (const IdLine& l : lines) {
            // Both window ends are inclusive. For 1 to 31 March, a debit of 50 on 10 February
            // raises the opening, one on 31 March is turnover, and one on 1 April is skipped.
            if (l.voided || (!l.posted && !unposted) || (!cus.isEmpty() && l.cus != cus) || l.date > to) continue;
            if (l.date < from) {
                s.open += l.md - l.mc;
            } else {
                s.debit += l.md;
                s.credit += l.mc;
                ++s.rows;
            }
        }
        return s;
    }

    // The same figures read from the report's rows.
    Sums report(const QString& cus, QDate from, QDate to, bool unposted, QStringList* rowCustomers = nullptr)
    {
        RptFilter f;
        f.from = from;
        f.to = to;
        f.ibook = unposted ? QStringLiteral("是") : QStringLiteral("否");
        f.ccode = QStringLiteral("9901");
        f.cus = cus;
        RptResult r;
        QString msg;
        EXPECT_TRUE(AssDetailRows(sys, years, f, r, msg)) << msg.toStdString();
        // Columns are found by caption. A missing one gives -1, for which value() returns an empty
        // variant, so the comparison fails instead of the test crashing.
        const int digest = r.captions.indexOf(QStringLiteral("摘要")), amount = r.captions.indexOf(QStringLiteral("金额")),
                  debit = r.captions.indexOf(QStringLiteral("借方金额")), credit = r.captions.indexOf(QStringLiteral("贷方金额")),
                  cusCol = r.captions.indexOf(QStringLiteral("客户编码")), date = r.captions.indexOf(QStringLiteral("制单日期"));
        Sums s;
        for (int i = 0; i < r.rows.size(); ++i) {
            const QVariantList& row = r.rows[i];
            // The opening row is not counted in rows. Without one, open stays zero.
            if (row.value(digest).toString() == QStringLiteral("期初")) {
                EXPECT_EQ(i, 0) << "期初 must lead";
                s.open = row.value(amount).value<Money>();
                continue;
            }
            const QDate d = row.value(date).toDate();
            EXPECT_TRUE(d >= from && d <= to) << d.toString(Qt::ISODate).toStdString();
            s.debit += row.value(debit).value<Money>();
            s.credit += row.value(credit).value<Money>();
            ++s.rows;
            if (rowCustomers) *rowCustomers << row.value(cusCol).toString();
        }
        return s;
    }
};

void expectSums(const Sums& got, const Sums& want)
{
    EXPECT_EQ(got.open, want.open);
    EXPECT_EQ(got.debit, want.debit);
    EXPECT_EQ(got.credit, want.credit);
    EXPECT_EQ(got.rows, want.rows);
    EXPECT_EQ(got.close(), want.close());
}

} // namespace

TEST(AssDetailIdentity, SeededRandomYearAgainstTheVoucherLines)
{
    const unsigned seed = 6513;
    AssIdentityYear y(seed);
    // Guards against a seed that yields no voided line, which would leave that rule untested.
    ASSERT_TRUE(std::any_of(y.lines.begin(), y.lines.end(), [](const IdLine& l) { return l.voided; }));
    ASSERT_TRUE(std::any_of(y.lines.begin(), y.lines.end(), [](const IdLine& l) { return l.errorMarked; }));
    // A separate engine keeps the windows independent of how many draws the year used.
    std::mt19937 rnd(seed + 1);
    QVector<std::pair<QDate, QDate>> windows{{QDate(2026, 1, 1), QDate(2026, 12, 31)}, {QDate(2026, 1, 1), QDate(2026, 1, 31)}};
    for (int i = 0; i < 4; ++i) {
        QDate a = QDate(2026, 1, 1).addDays(std::uniform_int_distribution<int>(0, 364)(rnd));
        QDate b = QDate(2026, 1, 1).addDays(std::uniform_int_distribution<int>(0, 364)(rnd));
        if (b < a) std::swap(a, b);
        windows.push_back({a, b});
    }
    for (const bool unposted : {false, true}) {
        for (const auto& [from, to] : windows) {
            SCOPED_TRACE(QStringLiteral("%1..%2 %3").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)).arg(unposted).toStdString());
            Sums parts;
            int partRows = 0;
            for (const QString& k : kIdCustomers) {
                SCOPED_TRACE(k.toStdString());
                QStringList seen;
                const Sums got = y.report(k, from, to, unposted, &seen);
                expectSums(got, y.expected(k, from, to, unposted));
                // Each returned row must carry this customer's code; an empty result passes as
                // well.
                EXPECT_EQ(seen.count(k), seen.size());
                // The closing is where the next window opens.
                if (to < QDate(2026, 12, 31)) {
                    // Skipped for windows ending on 31 December, since the next one would start
                    // after the year's end.
                    EXPECT_EQ(y.report(k, to.addDays(1), QDate(2026, 12, 31), unposted).open, got.close());
                }
                parts.open += got.open;
                parts.debit += got.debit;
                parts.credit += got.credit;
                partRows += got.rows;
            }
            // The account's report (its opening from the account balance) is the sum of its customers.
            const Sums whole = y.report(QString(), from, to, unposted);
            expectSums(whole, y.expected(QString(), from, to, unposted));
            EXPECT_EQ(whole.open, parts.open);
            EXPECT_EQ(whole.debit, parts.debit);
            EXPECT_EQ(whole.credit, parts.credit);
            EXPECT_EQ(whole.rows, partRows);
        }
    }
}

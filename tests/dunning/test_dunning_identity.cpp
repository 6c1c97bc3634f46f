// Dunning letters against sums taken straight from the voucher lines of a seeded random year:
// the letter holds exactly the posted, valid lines up to the cut-off, each in the interval of
// its age; each unit's balance is the previous cut-off's plus the debits and less the credits
// between them; units and departments add up to the letter's totals. A balance above ten
// million prints whole on the unit's letter.
#include "DunningFixture.h"
#include "PdfText.h"
#include "books/dunning/DunPrint.h"
#include "platform/print/RTPrn.h"

#include <random>

using namespace gl;
using namespace gl::books::dunning;
using gl::test::DunningEnv;

namespace {

const char* const kDunIdUnits[] = {"C01", "C02"};
const char* const kDunIdDepts[] = {"D1", "D2"};

// A shown amount ("1,234.50", "" for none) as money.
Money dunIdAmount(const QString& text) { return text.isEmpty() ? Money() : Money::parse(QString(text).remove(QLatin1Char(','))); }

class DunningIdentity : public DunningEnv {
protected:
    struct DunIdLine {
        QDate date;
        QString unit, dept;
        Money md, mc;
    };
    QVector<DunIdLine> valid_; // posted and not voided

    void SetUp() override
    {
        DunningEnv::SetUp();
        std::mt19937 rnd(6325);
        for (int i = 0; i < 70; ++i) {
            Line l;
            l.account = QStringLiteral("8801");
            l.unit = QString::fromLatin1(kDunIdUnits[rnd() % 2]);
            l.date = QDate(2026, 1, 1).addDays(int(rnd() % 365));
            l.dept = QString::fromLatin1(kDunIdDepts[rnd() % 2]);
            const double amount = double(1 + rnd() % 3000000) / 100.0;
            (rnd() % 10 < 6 ? l.debit : l.credit) = amount;
            if (rnd() % 5 == 0) l.mark = int(1 + rnd() % 9); // cleared lines still stand on the letter
            const unsigned kind = rnd() % 12;
            if (kind == 0) l.book = 0;        // unposted: left out
            else if (kind == 1) l.voided = 1; // voided: left out
            line(l);
            if (kind > 1)
                valid_.push_back({l.date, l.unit, l.dept.toString(), Money::fromDouble(l.debit), Money::fromDouble(l.credit)});
        }
    }

    // Debits and credits of the valid lines in (after, to] of a unit (or all), a department (or all).
    void sums(const QDate& to, Money& md, Money& mc, int& count, const QString& unit = {}, const QDate& after = {}, const QString& dept = {}) const
    {
        md = mc = Money();
        count = 0;
        for (const DunIdLine& l : valid_) {
            if (l.date > to || (after.isValid() && l.date <= after)) continue;
            if ((!unit.isEmpty() && l.unit != unit) || (!dept.isEmpty() && l.dept != dept)) continue;
            md += l.md;
            mc += l.mc;
            ++count;
        }
    }
};

} // namespace

TEST_F(DunningIdentity, LettersAgreeWithTheVoucherLinesAtEveryCutOff)
{
    ASSERT_GT(valid_.size(), 40);
    ASSERT_LT(valid_.size(), 70); // some lines unposted or voided
    const std::vector<DunInterval> iv = defaults();
    const QDate cutoffs[] = {QDate(2026, 3, 31), QDate(2026, 6, 30), QDate(2026, 9, 30), QDate(2026, 12, 31)};
    QHash<QString, Money> before;
    QDate previous;
    for (const QDate& cut : cutoffs) {
        SCOPED_TRACE(cut.toString(Qt::ISODate).toStdString());
        // Every unit: its lines, each in the interval of its age, and the grand sums.
        DunCond all = unitCond(0, QStringLiteral("8801"), {});
        all.cutoff = cut;
        const DunLetter l = LoadDunLetter(*sys, all, iv);
        Money md, mc;
        int count = 0;
        sums(cut, md, mc, count);
        EXPECT_EQ(l.md, md);
        EXPECT_EQ(l.mc, mc);
        int lines = 0;
        Money lineDebits, lineCredits;
        for (const DunRow& r : l.rows) {
            if (r.kind != DunRowKind::Line) continue;
            ++lines;
            lineDebits += dunIdAmount(r.cells[dcDebit]);
            lineCredits += dunIdAmount(r.cells[dcCredit]);
            const QDate d = QDate::fromString(r.cells[dcDate], QStringLiteral("yyyy.MM.dd"));
            ASSERT_TRUE(d.isValid() && d <= cut) << r.cells[dcDate].toStdString();
            const int k = DunIntervalIndex(iv, int(d.daysTo(cut)) + 1);
            EXPECT_EQ(r.interval, k) << r.cells[dcDate].toStdString();
            EXPECT_EQ(r.cells[dcInterval], iv[size_t(k)].label);
        }
        EXPECT_EQ(lines, count);
        EXPECT_EQ(lineDebits, md);
        EXPECT_EQ(lineCredits, mc);

        // Units add up to the whole; each closes on its previous balance and the movement since.
        Money unitsNet;
        for (const char* u : kDunIdUnits) {
            DunCond one = unitCond(0, QStringLiteral("8801"), QString::fromLatin1(u));
            one.cutoff = cut;
            const DunLetter ul = LoadDunLetter(*sys, one, iv);
            Money umd, umc;
            int ucount = 0;
            sums(cut, umd, umc, ucount, QString::fromLatin1(u));
            EXPECT_EQ(ul.md - ul.mc, umd - umc) << u;
            if (previous.isValid()) {
                Money dmd, dmc;
                int n = 0;
                sums(cut, dmd, dmc, n, QString::fromLatin1(u), previous);
                EXPECT_EQ(ul.md - ul.mc, before.value(QString::fromLatin1(u)) + dmd - dmc) << u;
            }
            before[QString::fromLatin1(u)] = ul.md - ul.mc;
            unitsNet += ul.md - ul.mc;
        }
        EXPECT_EQ(unitsNet, l.md - l.mc);

        // By department: each group's 合计 holds its department's lines; the groups add up.
        DunCond byDept = all;
        byDept.object = DunObject::Dept;
        const DunLetter g = LoadDunLetter(*sys, byDept, iv);
        Money groupDebits, groupCredits;
        int group = 0;
        for (const DunRow& r : g.rows) {
            if (r.kind != DunRowKind::GroupTotal) continue;
            groupDebits += dunIdAmount(r.cells[dcDebit]);
            groupCredits += dunIdAmount(r.cells[dcCredit]);
            ++group;
        }
        EXPECT_EQ(group, 2);
        EXPECT_EQ(groupDebits, md);
        EXPECT_EQ(groupCredits, mc);
        EXPECT_EQ(g.md, md);
        EXPECT_EQ(g.mc, mc);
        previous = cut;
    }
}

TEST_F(DunningIdentity, BalanceAboveTenMillionPrintsWhole)
{
    line({"8801", "C03", QDate(2026, 2, 1), 12345678.90});
    line({"8801", "C03", QDate(2026, 3, 5), 0, 0.45});
    settings(0);
    print::RTPrn ctl;
    int letters = 0;
    const QString pdf = tmp.filePath(QStringLiteral("big.pdf"));
    ASSERT_EQ(PrintUnitLetters(*sys, ctl, unitCond(0, QStringLiteral("8801"), QStringLiteral("C03")), defaults(), {"C03"}, false, dunPdf, pdf,
                               &letters),
              0);
    EXPECT_EQ(letters, 1);
    const QString text = test::pdfText(pdf);
    for (const char* t : {"12,345,678.90", "12,345,678.45", "丙公司"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
}

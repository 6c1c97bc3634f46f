// The aging table against sums taken straight from the voucher lines of a seeded random year:
// each unit's row holds its balance at the cut-off, the interval columns add up to it, the
// totals add up the units, and one cut-off's balance is the previous one's plus the debits and
// less the credits between them. A total above ten million prints whole.
#include "AgingFixture.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "books/aging/AgeEngine.h"
#include "books/aging/AgeWindows.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbRecordset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <random>

using namespace gl;
using namespace gl::books::aging;

namespace {

const char* const kAgIdUnits[] = {"C1", "C2", "C3", "C4"};

class AgingIdentity : public test::AgingEnv {
protected:
    QTemporaryDir tmp;

    void SetUp() override
    {
        AgingEnv::SetUp();
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName) VALUES ('C1', '甲公司'), ('C2', '乙公司'), ('C3', '丙公司'),"
                                  " ('C4', '丁公司'), ('C9', '大客户')"));
        std::mt19937 rnd(6358);
        for (int i = 0; i < 90; ++i) {
            Line l;
            l.account = QStringLiteral("8801");
            l.unit = QString::fromLatin1(kAgIdUnits[rnd() % 4]);
            l.date = QDate(2026, 1, 1).addDays(int(rnd() % 365));
            const double amount = double(1 + rnd() % 5000000) / 100.0;
            // C4 is paid more than it is billed: a credit balance most of the year.
            const bool debit = l.unit == QLatin1String("C4") ? rnd() % 10 < 3 : rnd() % 10 < 6;
            (debit ? l.debit : l.credit) = amount;
            line(l);
        }
    }

    // The account's voucher lines, read once.
    struct AgIdLine {
        QDate date;
        QString unit;
        Money md, mc;
    };
    QVector<AgIdLine> lines_;
    void readLines()
    {
        lines_.clear();
        for (DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT dbill_date, ccus_id, md, mc FROM GL_accvouch WHERE ccode = '8801'"));
             !rs.Eof(); rs.MoveNext())
            lines_.push_back({rs.value(0).toDate(), rs.str(QStringLiteral("ccus_id")).trimmed(), rs.money(QStringLiteral("md")),
                              rs.money(QStringLiteral("mc"))});
    }
    // Net debit of the lines up to the cut-off (one unit, or all), and the debits and credits of
    // the lines after 'after' up to 'to'.
    Money net(const QDate& to, const QString& unit = {}, const QDate& after = {}, Money* md = nullptr, Money* mc = nullptr) const
    {
        Money d, cr;
        for (const AgIdLine& l : lines_) {
            if (l.date > to || (after.isValid() && l.date <= after) || (!unit.isEmpty() && l.unit != unit)) continue;
            d += l.md;
            cr += l.mc;
        }
        if (md) *md = d;
        if (mc) *mc = cr;
        return d - cr;
    }

    static const AgeRow* unitRow(const AgeResult& r, const QString& unit)
    {
        for (const AgeRow& x : r.rows)
            if (x.kind == AgeRowKind::Unit && x.code == unit) return &x;
        return nullptr;
    }
};

} // namespace

TEST_F(AgingIdentity, RowsAgreeWithTheVoucherLinesAtEveryCutOff)
{
    const QDate cutoffs[] = {QDate(2026, 3, 31), QDate(2026, 6, 30), QDate(2026, 9, 30), QDate(2026, 12, 31)};
    readLines();
    ASSERT_EQ(lines_.size(), 90);
    QHash<QString, Money> before; // unit balance at the previous cut-off
    QDate previous;
    for (const QDate& cut : cutoffs) {
        SCOPED_TRACE(cut.toString(Qt::ISODate).toStdString());
        for (bool openOnly : {true, false}) {
            AgeCond k;
            k.account = QStringLiteral("8801");
            k.cutoff = cut;
            k.openOnly = openOnly;
            const AgeResult r = runAging(*sys, k);
            ASSERT_FALSE(r.stopped);
            Money units, shownTotal;
            for (const char* u : kAgIdUnits) {
                const QString unit = QString::fromLatin1(u);
                const Money want = net(cut, unit);
                const AgeRow* row = unitRow(r, unit);
                if (want.isZero()) {
                    EXPECT_EQ(row, nullptr) << u;
                    continue;
                }
                ASSERT_NE(row, nullptr) << u;
                // A credit balance stands on its own (reverse) row, shown negative.
                EXPECT_EQ(row->reverse, want.isNegative()) << u;
                EXPECT_EQ(row->total, want) << u;
                Money parts;
                for (const AgeCell& cell : row->cols) parts += cell.amount;
                EXPECT_EQ(parts, row->total) << u << " intervals";
                units += row->total;
                // Closing = opening + debits - credits between two cut-offs.
                if (previous.isValid() && openOnly) {
                    Money md, mc;
                    net(cut, unit, previous, &md, &mc);
                    EXPECT_EQ(row->total, before.value(unit) + md - mc) << u;
                }
            }
            for (const AgeRow& x : r.rows) {
                if (x.kind != AgeRowKind::TotalAmount) continue;
                shownTotal += x.total;
                Money parts;
                for (const AgeCell& cell : x.cols) parts += cell.amount;
                EXPECT_EQ(parts, x.total) << "total intervals";
            }
            EXPECT_EQ(units, net(cut));
            EXPECT_EQ(shownTotal, units);
            if (openOnly)
                for (const char* u : kAgIdUnits) before[QString::fromLatin1(u)] = net(cut, QString::fromLatin1(u));
        }
        previous = cut;
    }
}

TEST_F(AgingIdentity, TotalAboveTenMillionPrintsWhole)
{
    BookPrintEnv& pe = bookPrintEnv();
    pe = BookPrintEnv{};
    pe.progPath = test::progFolder();
    pe.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    line({"8801", "C9", QDate(2026, 11, 2), 12345678.91});
    AgeCond k;
    k.account = QStringLiteral("8801");
    k.cutoff = QDate(2026, 12, 31);
    const AgeResult r = runAging(*sys, k);
    const AgeRow* big = unitRow(r, QStringLiteral("C9"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(ageMoneyText(big->total), QStringLiteral("12,345,678.91"));
    QString total;
    for (const AgeRow& x : r.rows)
        if (x.kind == AgeRowKind::TotalAmount && !x.reverse) total = ageMoneyText(x.total);
    ASSERT_GE(total.size(), 13) << total.toStdString(); // above ten million: "10,000,000.00"

    auto* dlg = new frmYEZLFX1(sys, false);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    ASSERT_GE(dlg->cboKM->currentIndex(), 0);
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    FrmYEZLFX2* w = dlg->runOk();
    ASSERT_TRUE(w);
    const QString pdf = tmp.filePath(QStringLiteral("aging_big.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("12,345,678.91"))) << text.toStdString();
    EXPECT_TRUE(text.contains(total)) << total.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    w->close();
    delete w;
}

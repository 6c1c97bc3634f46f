// Exchange gains and losses: revaluation of foreign-currency balances at the month-end rate,
// the trial rows and the voucher lines balanced on the posting account.
#include "../transfer_gen/TransferFixture.h"
#include "DrawnTexts.h"
#include "../transfer_gen/TrialKeys.h"

#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/gen/ExchangeGenerate.h"
#include "periodend/transfer/gen/TransferEngine.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/frmHDSYzxssb.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "common/core/Globals.h"
#include "glshared/BookNumText.h"
#include "voucher/query/ModalRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

void posted(TransferEnv& e, int no, const char* code, double amt, double fc) { e.againstCash(3, no, code, amt, fc); }

// 1,000 dollars posted on 100202 in month 3 at 8.27, revalued at 8.2765 into 660302.
bool dollarsToRevalue(TransferEnv& e)
{
    posted(e, 1, "100202", 8270, 1000);
    if (!e.post(3)) return false;
    e.c->Execute(QStringLiteral("UPDATE exch SET nflat = 8.2765 WHERE cexch_name = ? AND itype = 2 AND iperiod = 3"), {QStringLiteral("美元")});
    ExchangeDef d;
    d.sign = QStringLiteral("记");
    d.entryCode = QStringLiteral("660302");
    d.exchangeCodes = {QStringLiteral("100202")};
    saveExchange(*e.c, d, d.exchangeCodes);
    return true;
}

QStringList voucher(const std::vector<OneTempRow>& lines)
{
    QStringList out;
    for (const OneTempRow& l : lines)
        out << l.ccode + QLatin1Char(' ') + (l.mc.isZero() ? l.md.toString(2) : QStringLiteral("c") + l.mc.toString(2));
    return out;
}

} // namespace

TEST(ExchangeRevaluation, AdjustedBalanceIsRoundedHalfAwayFromZeroToCents)
{
    struct Case {
        const char* foreign;
        qint64 rate;
        int decimals;
        bool multiply;
        const char* adjusted;
    };
    const Case cases[] = {
        {"1000.00", 82765, 4, true, "8276.50"}, {"-1000.00", 82765, 4, true, "-8276.50"}, {"0.01", 82765, 4, true, "0.08"},
        {"1.00", 125, 3, true, "0.13"},         {"-1.00", 125, 3, true, "-0.13"},        {"1000.00", 8, 0, false, "125.00"},
        {"1.00", 3, 0, false, "0.33"},          {"2.00", 3, 0, false, "0.67"},           {"1000.00", 0, 4, false, "0.00"},
        {"123456789.12", 123456789, 8, true, "152415787.65"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(revalue(Money::parse(QString::fromLatin1(c.foreign)), c.rate, c.decimals, c.multiply).toString(2),
                  QString::fromLatin1(c.adjusted))
            << c.foreign << " " << c.rate;
}

TEST(ExchangeRevaluation, UsdBankAccountAtTheMonthEndRateGivesTheGainLine)
{
    TransferEnv e(false);
    e.code(QStringLiteral("8810"), 1, true, QStringLiteral("美元"), {}, false, false, false); // a USD payable
    posted(e, 1, "100202", 8270, 1000);
    posted(e, 2, "8810", -8270, -1000);
    ASSERT_TRUE(e.post(3));
    e.c->Execute(QStringLiteral("UPDATE exch SET nflat = 8.2765 WHERE cexch_name = ? AND itype = 2 AND iperiod = 3"), {QStringLiteral("美元")});
    ExchangeDef d;
    d.sign = QStringLiteral("记");
    d.entryCode = QStringLiteral("660302");
    d.exchangeCodes = {QStringLiteral("100202"), QStringLiteral("8810")};
    saveExchange(*e.c, d, d.exchangeCodes);

    QString entry;
    const QList<ExchItem> items = exchangeItems(e.sys, &entry);
    EXPECT_EQ(entry, QStringLiteral("660302"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].debitNature);
    EXPECT_FALSE(items[1].debitNature);
    EXPECT_TRUE(checkExchangeEntry(e.sys, entry));

    QStringList told;
    const QList<ExchTrialRow> rows = exchangeTrial(e.sys, 3, items, [&told](const QString& t) { told << t; });
    ASSERT_EQ(rows.size(), 2);
    // Each account is named while it is revalued.
    EXPECT_EQ(told, (QStringList{QStringLiteral("正在试算 ") + items[0].code + QStringLiteral(" 科目的汇兑损益"),
                                 QStringLiteral("正在试算 ") + items[1].code + QStringLiteral(" 科目的汇兑损益")}));
    for (const ExchTrialRow& r : rows) {
        EXPECT_EQ(r.foreignOld, Y(1000)) << r.code.toStdString(); // both on their normal side
        EXPECT_EQ(r.localOld, Y(8270));
        EXPECT_EQ(r.rateText(), QStringLiteral("8.2765"));
        EXPECT_EQ(r.adjusted.toString(2), QStringLiteral("8276.50"));
        EXPECT_EQ(r.difference.toString(2), QStringLiteral("6.50"));
    }

    // A currency account never posted has no balance row of the month: no trial row, and the
    // window then refuses with "汇兑损益试算表为空,不能进行结转".
    e.code(QStringLiteral("8811"), 1, true, QStringLiteral("美元"), {}, false, false, false);
    EXPECT_TRUE(exchangeTrial(e.sys, 3, {ExchItem{QStringLiteral("8811"), QStringLiteral("未用"), QStringLiteral("美元"), true}})
                    .isEmpty());

    // The bank account alone: its gain against the posting account.
    EXPECT_EQ(voucher(exchangeVoucherLines({rows[0]}, entry)), (QStringList{"100202 6.50", "660302 c6.50"}));
    // A payable with the same figures raises the liability: the two lines cancel exactly.
    EXPECT_EQ(voucher(exchangeVoucherLines(rows, entry)), (QStringList{"100202 6.50", "8810 c6.50"}));

    // A lower rate: the bank loses and the payable gains.
    e.c->Execute(QStringLiteral("UPDATE exch SET nflat = 8.2668 WHERE cexch_name = ? AND itype = 2 AND iperiod = 3"), {QStringLiteral("美元")});
    const QList<ExchTrialRow> lower = exchangeTrial(e.sys, 3, items);
    ASSERT_EQ(lower.size(), 2);
    EXPECT_EQ(lower[0].difference.toString(2), QStringLiteral("-3.20"));
    EXPECT_EQ(voucher(exchangeVoucherLines({lower[0]}, entry)), (QStringList{"100202 c3.20", "660302 3.20"}));

    ui::clearShownMessages();
    ASSERT_TRUE(writeExchangeVoucher(e.sys, e.lo.get(), {rows[0]}, entry));
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(vouchTempName(e.sys)));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str("ccode"), QStringLiteral("100202"));
    EXPECT_EQ(rs.money("md"), Y(6.5));
    EXPECT_EQ(rs.str("coutsign"), QStringLiteral("汇兑损益"));
    EXPECT_EQ(rs.str("csign"), QStringLiteral("记"));
    EXPECT_TRUE(rs.str("cexch_name").isEmpty()); // local amounts only

    // Nothing to revalue: no voucher.
    ExchTrialRow zero = rows[0];
    zero.difference = Money();
    ui::clearShownMessages();
    EXPECT_FALSE(writeExchangeVoucher(e.sys, e.lo.get(), {zero}, entry));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().at(0).text, QStringLiteral("没有生成汇兑损益转账凭证"));
}

// The conversion flag bcal of a currency: set means amount = foreign × rate, clear means
// amount = foreign ÷ rate, for the revaluation and for the rate a book shows.
TEST(ExchangeRevaluation, ConversionFlagMultipliesWhenSetAndDividesWhenClear)
{
    TransferEnv e(false);
    posted(e, 1, "100202", 8270, 1000);
    ASSERT_TRUE(e.post(3));
    struct Case {
        int bcal;
        double rate;
        const char *rateText, *adjusted, *difference, *bookRate;
    };
    const Case cases[] = {
        {1, 8.2765, "8.2765", "8276.50", "6.50", "8.2700"},
        {0, 0.1208, "0.1208", "8278.15", "8.15", "0.1209"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bcal);
        e.c->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = ? WHERE cexch_name = ?"), {k.bcal, QStringLiteral("美元")});
        e.c->Execute(QStringLiteral("UPDATE exch SET nflat = ? WHERE cexch_name = ? AND itype = 2 AND iperiod = 3"),
                     {k.rate, QStringLiteral("美元")});
        const QList<ExchTrialRow> rows =
            exchangeTrial(e.sys, 3, {ExchItem{QStringLiteral("100202"), QStringLiteral("美元户"), QStringLiteral("美元"), true}});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].rateText(), QString::fromLatin1(k.rateText));
        EXPECT_EQ(rows[0].adjusted.toString(2), QString::fromLatin1(k.adjusted));
        EXPECT_EQ(rows[0].difference.toString(2), QString::fromLatin1(k.difference));
        ExchRec x;
        ASSERT_TRUE(e.sys.GetCurrency(QStringLiteral("美元"), x));
        EXPECT_EQ(CalcRateText(Y(1000), Y(8270), x), QString::fromLatin1(k.bookRate));
    }
}

TEST(ExchangeRevaluation, PostingAccountChecks)
{
    TransferEnv e(false);
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {{"", "入账科目为空,不能进行结转"}, {"6603", "入账科目为非末级,不能进行结转"},
                          {"660201", "入账科目带辅助账类,不能进行结转"}, {"100202", "入账科目为外币科目,不能进行结转"}};
    for (const Case& c : cases) {
        ui::clearShownMessages();
        EXPECT_FALSE(checkExchangeEntry(e.sys, QString::fromLatin1(c.code)));
        ASSERT_EQ(ui::shownMessages().size(), 1) << c.code;
        EXPECT_EQ(ui::shownMessages().at(0).text, QString::fromUtf8(c.message));
    }
}

// Through the generation window and the trial table to a saved and posted voucher: the bank
// account then stands at its revalued balance.
TEST(ExchangeRevaluation, ThroughTheTrialTableSavedAndPosted)
{
    TransferEnv e(false);
    ASSERT_TRUE(dollarsToRevalue(e));

    QStringList shown;
    std::unique_ptr<DrawnTexts> progress; // what the trial's progress line showed while the voucher was written
    {
        WindowSession session(e);
        frmZZSC w(e.sys, e.lo.get());
        w.show();
        w.optHDSYJZ->click();
        ASSERT_EQ(w.scGrid->rowCount(), 1);
        EXPECT_EQ(w.scGrid->item(0, 2)->text(), QStringLiteral("美元"));
        emit w.scGrid->cellDoubleClicked(0, 1);
        auto* t = new QTimer;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, &shown, &progress] {
            auto* trial = qobject_cast<frmHDSYzxssb*>(QApplication::activeModalWidget());
            if (!trial) return;
            t->stop();
            t->deleteLater();
            for (int c = 5; c < 10; ++c) shown << trial->ssGrid->item(0, c)->text();
            // The legend names the row colours: a row without auxiliary keys takes the first.
            for (const char* n : {"Label1", "Label2"}) shown << trial->findChild<QLabel*>(QLatin1String(n))->text();
            // The hidden voucher type code beside the shown type name.
            const QLabel* code = trial->findChild<QLabel*>(QStringLiteral("labSign"));
            shown << (code && code->isHidden() ? code->text() : QStringLiteral("no labSign"));
            shown << QString::number(trial->ssGrid->item(0, 0)->background().color() ==
                                     trial->findChild<QLabel*>(QStringLiteral("Label3"))->palette().color(QPalette::Window));
            saveAllWhenShown();
            progress = std::make_unique<DrawnTexts>(trial->Label7);
            // Texts are seen as they are drawn: the window must be on screen first.
            (void)QTest::qWaitForWindowExposed(trial);
            trial->cmdOk->click();
        });
        t->start();
        w.cmdOK->click();
    }
    ASSERT_TRUE(progress);
    // Each line of the voucher is named as it is written.
    EXPECT_EQ(progress->seen, (QStringList{"正在生成汇兑损益凭证", "正在生成汇兑损益凭证的第 1 条分录", "正在生成汇兑损益凭证的第 2 条分录"}))
        << progress->seen.join('|').toStdString();

    EXPECT_EQ(shown, (QStringList{"1,000.00", "8,270.00", "8.2765", "8,276.50", "6.50", "非辅助核算科目", "辅助核算科目", "记", "1"}))
        << shownTexts().join('|').toStdString();
    // Local amounts only: no currency, foreign amount or rate on any saved line.
    DbRecordset saved = e.c->OpenRecordset(QStringLiteral("SELECT ccode, cexch_name, md_f, mc_f, nfrat FROM GL_accvouch WHERE coutsign = ? ORDER BY inid"),
                                           {QStringLiteral("汇兑损益")});
    QStringList lines;
    for (; !saved.Eof(); saved.MoveNext())
        lines << saved.str("ccode") + QLatin1Char('|') + (saved.isNull("cexch_name") ? QStringLiteral("NULL") : saved.str("cexch_name")) +
                     QLatin1Char('|') + saved.money("md_f").toString(2) + QLatin1Char('|') + saved.money("mc_f").toString(2) +
                     QLatin1Char('|') + QString::number(saved.dbl("nfrat"));
    EXPECT_EQ(lines, (QStringList{"100202|NULL|0.00|0.00|0", "660302|NULL|0.00|0.00|0"}));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE coutsign = ?"), {QStringLiteral("汇兑损益")});
    ASSERT_TRUE(e.post(3));
    EXPECT_EQ(e.sum(QStringLiteral("100202"), 3).signedEnd(), Y(8276.5));
    EXPECT_EQ(e.sum(QStringLiteral("660302"), 3).signedEnd(), Y(-6.5));
}

// The currency list offers every foreign currency of the account set; one without accounts
// hides every row, and select all then ticks nothing.
TEST(ExchangeRevaluation, CurrencyListOffersEveryCurrencyAndFiltersTheRows)
{
    TransferEnv e(false);
    e.c->Execute(QStringLiteral("INSERT INTO foreigncurrency (cexch_code, cexch_name, bcal, iDec, nErr, iotherused) VALUES ('EUR', ?, 1, 4, 0.0001, 0)"),
                 {QStringLiteral("欧元")});
    ExchangeDef d;
    d.sign = QStringLiteral("记");
    d.entryCode = QStringLiteral("660302");
    d.exchangeCodes = {QStringLiteral("100202")};
    saveExchange(*e.c, d, d.exchangeCodes);

    WindowSession session(e);
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    w.optHDSYJZ->click();
    ASSERT_EQ(w.scGrid->rowCount(), 1);
    QStringList items;
    for (int i = 0; i < w.cboWB->count(); ++i) items << w.cboWB->itemText(i);
    EXPECT_TRUE(items.at(0).isEmpty());
    EXPECT_TRUE(items.contains(QStringLiteral("美元")));
    EXPECT_TRUE(items.contains(QStringLiteral("欧元")));

    w.cboWB->setCurrentText(QStringLiteral("欧元"));
    EXPECT_TRUE(w.scGrid->isRowHidden(0));
    w.cmdSelect->click();
    EXPECT_TRUE(w.scGrid->item(0, frmZZSC::TickCol)->text().isEmpty());
    w.cboWB->setCurrentText(QStringLiteral("美元"));
    EXPECT_FALSE(w.scGrid->isRowHidden(0));
    w.cboWB->setCurrentIndex(0);
    EXPECT_FALSE(w.scGrid->isRowHidden(0));
}

// The keys of the exchange trial table: Esc and Enter on 取消 close with nothing written, Enter
// on 确定 writes the voucher and hands it over.
TEST(ExchangeRevaluation, KeyTableOfTheTrial)
{
    TransferEnv e(false);
    ASSERT_TRUE(dollarsToRevalue(e));
    QString entry;
    const QList<ExchItem> items = exchangeItems(e.sys, &entry);
    ASSERT_EQ(items.size(), 1);
    const QList<ExchTrialRow> rows = exchangeTrial(e.sys, 3, items);
    ASSERT_EQ(rows.size(), 1);
    WindowSession session(e);
    using Effect = TrialKeyEffect;
    expectTrialKeys<frmHDSYzxssb>(
        [&] { return std::make_unique<frmHDSYzxssb>(e.sys, e.lo.get(), rows, entry); },
        [&] { return e.c->scalar(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("汇兑损益")}).toInt(); },
        {
            {"Esc in the grid", [](frmHDSYzxssb& w) { return w.ssGrid; }, Qt::Key_Escape, Effect::Closed},
            {"Enter on 取消", [](frmHDSYzxssb& w) { return w.cmdCancel; }, Qt::Key_Return, Effect::Closed},
            {"Enter on 确定", [](frmHDSYzxssb& w) { return w.cmdOk; }, Qt::Key_Return, Effect::Written},
        });
}

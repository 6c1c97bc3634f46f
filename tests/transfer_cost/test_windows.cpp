// The sales-cost definition windows, and the list window reached from the generation window.
#include "SalesFixture.h"
#include "DrawnTexts.h"
#include "../transfer_gen/TrialKeys.h"

#include "periodend/transfer/def/frmHDSY.h"
#include "periodend/transfer/def/frmSJXSJZdy.h"
#include "periodend/transfer/def/frmSYJZdy.h"
#include "periodend/transfer/def/frmXSJZdy.h"
#include "periodend/transfer/gen/frmSJXSCBJZss.h"
#include "periodend/transfer/gen/frmXSJZdy1.h"
#include "periodend/transfer/gen/frmZZSC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

TEST(SalesCostWindow, RefusalsThenSaveAndAnotherSessionsChange)
{
    SalesEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 0 WHERE ccode = '890303'"));
    struct Case {
        const char* kc;
        const char* sr;
        const char* cb;
        const char* message;
    };
    const Case cases[] = {
        {"", "8902", "8903", "库存商品科目不能为空"},
        {"zz", "8902", "8903", "库存商品科目不合法"},
        {"8901", "", "8903", "商品销售收入科目不能为空"},
        {"8901", "8902", "zz", "商品销售成本科目不合法"},
        {"8901", "8901", "8903", "库存商品科目与商品销售收入科目不能相同"},
        {"8901", "8902", "8902", "商品销售收入科目与商品销售成本科目不能相同"},
        {"8901", "8912", "8903", "库存商品科目、商品销售收入科目、商品销售成本科目的科目结构不同"},
        {"8901", "8902", "8903", "库存商品科目(890103)，商品销售收入科目(890203)，商品销售成本科目(890303)的末级科目部门核算性质应相同"},
    };
    frmXSJZdy w(e.sys);
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_FALSE(w.Check1->isEnabled());
    for (const Case& c : cases) {
        w.txtKc->setText(QString::fromLatin1(c.kc));
        w.txtSr->setText(QString::fromLatin1(c.sr));
        w.txtCb->setText(QString::fromLatin1(c.cb));
        ui::clearShownMessages();
        EXPECT_FALSE(w.save()) << c.message;
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_FALSE(readSalesCost(*e.c).has_value());
    EXPECT_TRUE(markedAccount(*e.c, AccountMark::Stock).isEmpty());

    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '890303'"));
    w.Option2->setChecked(true);
    EXPECT_TRUE(w.Check1->isEnabled());
    w.Check1->setChecked(true);
    ui::clearShownMessages();
    ASSERT_TRUE(w.save()) << shownTexts().join('|').toStdString();
    std::optional<SalesCostDef> d = readSalesCost(*e.c);
    ASSERT_TRUE(d.has_value());
    EXPECT_FALSE(d->byRevenue);
    EXPECT_TRUE(d->stockBalance);
    EXPECT_EQ(QStringList({d->stockCode, d->revenueCode, d->costCode}), (QStringList{"8901", "8902", "8903"}));

    // Reopened, the stored choices show; by the quantity sold never keeps the balance.
    frmXSJZdy again(e.sys);
    EXPECT_TRUE(again.Option2->isChecked());
    EXPECT_TRUE(again.Check1->isChecked());
    EXPECT_EQ(again.txtSr->text(), QStringLiteral("8902"));
    again.Option1->setChecked(true);
    ASSERT_TRUE(again.save());
    EXPECT_FALSE(readSalesCost(*e.c)->stockBalance);

    // The first window was loaded before that save: its save is refused, nothing changes.
    ui::clearShownMessages();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("销售成本结转设置已被他人修改,请重新打开后再设置")});
    EXPECT_TRUE(readSalesCost(*e.c)->byRevenue);

    // All boxes cleared: the definition and its marks go.
    frmXSJZdy clear(e.sys);
    for (QLineEdit* b : {clear.txtKc, clear.txtSr, clear.txtCb}) b->clear();
    ASSERT_TRUE(clear.save());
    EXPECT_FALSE(readSalesCost(*e.c).has_value());
    EXPECT_TRUE(markedAccount(*e.c, AccountMark::Revenue).isEmpty());
}

TEST(SellingPriceWindow, LoadsTheFormulaChecksAndStores)
{
    SalesEnv e;
    e.defineByPrice("计划价法", "个别差异率", "月末调整成本", "差异科目期初余额-差异科目本期净额", "库存科目期末余额+");
    e.c->Execute(QStringLiteral("UPDATE code SET itrans = 3 WHERE ccode = '8912'")); // left by an earlier selling-price save
    frmSJXSJZdy w(e.sys);
    EXPECT_TRUE(w.OptJHJ->isChecked());
    EXPECT_FALSE(w.txtKm[1]->isEnabled());
    EXPECT_TRUE(w.OptTZCB->isChecked());
    EXPECT_TRUE(w.OptGB->isChecked());
    EXPECT_EQ(QStringList({w.labGs[0]->text(), w.txtOp[0]->text(), w.labGs[1]->text()}),
              (QStringList{"差异科目期初余额", "-", "差异科目本期净额"}));
    EXPECT_EQ(QStringList({w.labGs[2]->text(), w.txtOp[1]->text(), w.labGs[3]->text()}), (QStringList{"库存科目期末余额", "+", ""}));

    // The term list: the right term can be emptied, the left one set.
    w.openTerms(1);
    EXPECT_TRUE(w.List1->isVisible() || !w.isVisible());
    EXPECT_EQ(w.List1->count(), 6);
    EXPECT_EQ(w.List1->currentItem()->text(), QStringLiteral("本期净额"));
    w.chooseTerm(QString());
    EXPECT_TRUE(w.labGs[1]->text().isEmpty());
    w.openTerms(2);
    EXPECT_EQ(w.List1->count(), 5);
    w.chooseTerm(QStringLiteral("本期借方"));
    EXPECT_EQ(w.labGs[2]->text(), QStringLiteral("库存科目本期借方"));

    struct Case {
        std::function<void()> change;
        const char* message;
    };
    const Case cases[] = {
        {[&w] { w.labGs[0]->clear(); }, "差异率计算公式定义错误，运算符左边的选项不能为空"},
        {[&w] { w.labGs[3]->setText(w.labGs[2]->text()); }, "差异率计算公式定义错误，运算符两边的选项不能相同"},
        {[&w] { w.txtKm[3]->setText(QStringLiteral("8911")); }, "库存商品科目，商品销售成本科目，差异科目两两不能相同"},
        {[&w] { w.txtKm[3]->clear(); }, "差异科目不能为空"},
    };
    for (const Case& c : cases) {
        // Each case on a fresh copy of the window's state.
        w.labGs[0]->setText(QStringLiteral("差异科目期初余额"));
        w.labGs[3]->clear();
        w.txtKm[3]->setText(QStringLiteral("8914"));
        c.change();
        ui::clearShownMessages();
        EXPECT_FALSE(w.save()) << c.message;
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    w.labGs[0]->setText(QStringLiteral("差异科目期初余额"));
    w.labGs[3]->clear();
    w.txtKm[3]->setText(QStringLiteral("8914"));
    ui::clearShownMessages();
    ASSERT_TRUE(w.save()) << shownTexts().join('|').toStdString();
    const std::optional<SalesCostByPriceDef> d = readSalesCostByPrice(*e.c);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->numerator, QStringLiteral("差异科目期初余额-")); // the right term empty, the operator kept
    EXPECT_EQ(d->denominator, QStringLiteral("库存科目本期借方+"));
    EXPECT_EQ(d->priceMethod, QStringLiteral("计划价法"));
    // Under the planned price the revenue account keeps its mark.
    EXPECT_EQ(markedAccount(*e.c, AccountMark::Revenue), QStringLiteral("8912"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_bautotran WHERE itype = 60")), 1);
}

// From the generation window through the list window to the voucher window, saved.
TEST(SalesCostWindow, ListWindowWritesTheVoucherThroughTheVoucherWindow)
{
    SalesEnv e;
    e.defineSalesCost(true, false);
    QStringList shown, labels;
    std::unique_ptr<DrawnTexts> progress; // what the list's progress line showed while the voucher was written
    {
        WindowSession session(e);
        frmZZSC w(e.sys, e.lo.get());
        w.show();
        w.optXSCBJZ->click();
        ASSERT_EQ(w.scGrid->rowCount(), 3);
        EXPECT_EQ(w.scGrid->item(0, 2)->text(), QStringLiteral("个"));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("开始月份"));
        w.Combo1->setCurrentIndex(0);
        w.cboWB->setCurrentIndex(2);
        auto* t = new QTimer;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, &shown, &labels, &progress] {
            auto* list = qobject_cast<frmXSJZdy1*>(QApplication::activeModalWidget());
            if (!list) return;
            t->stop();
            t->deleteLater();
            for (int c : {0, 11, 12, 15}) shown << list->MSFlexGrid1->item(0, c)->text();
            labels << list->Label5->text() << list->Label7->text() << list->Label8->text();
            // The selection shows in the program's selection colour behind black text.
            const QPalette pal = list->MSFlexGrid1->palette();
            labels << QString::number(pal.color(QPalette::Highlight) == glSelColor && pal.color(QPalette::HighlightedText) == QColor(Qt::black));
            saveAllWhenShown();
            progress = std::make_unique<DrawnTexts>(list->Label3);
            (void)QTest::qWaitForWindowExposed(list);
            list->Command2->click();
        });
        t->start();
        w.cmdOK->click();
    }
    EXPECT_EQ(shown, (QStringList{"890301", "30", "20.00", "600.00"})) << shownTexts().join('|').toStdString();
    // Each line of the voucher is named as it is written; the line is emptied at the end.
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->seen.filter(QStringLiteral("条分录")), (QStringList{"正在生成第 1条分录", "正在生成第 2条分录", "正在生成第 3条分录",
                                                                          "正在生成第 4条分录", "正在生成第 5条分录", "正在生成第 6条分录"}))
        << progress->seen.join('|').toStdString();
    EXPECT_EQ(progress->seen.last(), QString());
    EXPECT_EQ(labels.mid(0, 2), (QStringList{"8901", "8902"}));
    EXPECT_EQ(labels.value(3), QStringLiteral("1"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("销售成本")}), 6);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE coutsign = ?"), {QStringLiteral("销售成本")});
    ASSERT_TRUE(e.post(3));
    EXPECT_EQ(e.sum(QStringLiteral("890101"), 3).signedEnd(), Money());
    EXPECT_EQ(e.sum(QStringLiteral("890301"), 3).signedEnd(), Y(600));
    EXPECT_EQ(e.sum(QStringLiteral("890102"), 3).signedEnd(), Y(33.34));
}

// Under xvfb with GL_COST_SHOTS set to a folder: pictures of the list window and the trial table.
TEST(SalesCostWindow, Pictures)
{
    const QString dir = qEnvironmentVariable("GL_COST_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "GL_COST_SHOTS not set";
    SalesEnv e;
    e.defineSalesCost(true, false);
    answerQuestions(true);
    SalesCostRun run;
    ASSERT_TRUE(GenerateSalesCost(e.sys, 1, 3, QStringLiteral("2026.03"), run));
    frmXSJZdy1 list(e.sys, e.lo.get(), run, QStringLiteral("d"));
    list.show();
    QApplication::processEvents();
    EXPECT_TRUE(list.grab().save(dir + QStringLiteral("/list.png")));
    e.defineByPrice("售价法", "综合差异率", "月末结转成本", "差异科目期初余额+差异科目本期净额", "库存科目期初余额+库存科目本期净额");
    SjRun sj;
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), sj));
    frmSJXSCBJZss trial(e.sys, e.lo.get(), sj, QStringLiteral("d"));
    trial.show();
    trial.toggleColumns();
    QApplication::processEvents();
    EXPECT_TRUE(trial.grab().save(dir + QStringLiteral("/trial.png")));
    frmSJXSJZdy byPrice(e.sys);
    byPrice.show();
    QApplication::processEvents();
    EXPECT_TRUE(byPrice.grab().save(dir + QStringLiteral("/byprice.png")));
    frmXSJZdy def(e.sys);
    def.show();
    QApplication::processEvents();
    EXPECT_TRUE(def.grab().save(dir + QStringLiteral("/def.png")));
}

// The trial table: the difference and stock columns shown and hidden again, and the OK naming
// each line of the voucher as it is written before handing it over.
TEST(SellingPriceWindow, TrialOkNamesEachLineAsItIsWritten)
{
    SalesEnv e;
    e.defineByPrice("售价法", "综合差异率", "月末结转成本", "差异科目期初余额+差异科目本期净额", "库存科目期初余额+库存科目本期净额");
    answerQuestions(true);
    SjRun sj;
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), sj)) << shownTexts().join('|').toStdString();
    WindowSession session(e);
    frmSJXSCBJZss trial(e.sys, e.lo.get(), sj, QStringLiteral("d"));
    trial.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trial));
    // "显示" scrolls to the difference account's columns, "隐藏" back to the first ones.
    trial.resize(640, 400);
    QApplication::processEvents();
    trial.Command1->click();
    EXPECT_EQ(trial.Command1->text(), QStringLiteral("隐藏"));
    EXPECT_FALSE(trial.MSFlexGrid1->isColumnHidden(13));
    EXPECT_GT(trial.MSFlexGrid1->horizontalScrollBar()->value(), 0);
    trial.Command1->click();
    EXPECT_EQ(trial.Command1->text(), QStringLiteral("显示"));
    EXPECT_TRUE(trial.MSFlexGrid1->isColumnHidden(13));
    EXPECT_EQ(trial.MSFlexGrid1->horizontalScrollBar()->value(), 0);

    DrawnTexts progress(trial.Label13);
    saveAllWhenShown();
    trial.cmdYes->click();
    EXPECT_EQ(progress.seen.filter(QStringLiteral("条分录")), (QStringList{"正在生成第 1条分录", "正在生成第 2条分录", "正在生成第 3条分录"}))
        << progress.seen.join('|').toStdString();
    EXPECT_EQ(progress.seen.last(), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("售价法销售成本")}), 3);
}

// The keys of the sales-cost list and of the selling-price trial table: Esc and Enter on
// 取消 (放弃) close with nothing written, Enter on 显示 shows the hidden columns and stays, Enter
// on 确定 writes the voucher and hands it over.
TEST(SalesCostWindow, KeyTablesOfTheListAndTheTrial)
{
    SalesEnv e;
    e.defineSalesCost(true, false);
    answerQuestions(true);
    SalesCostRun run;
    ASSERT_TRUE(GenerateSalesCost(e.sys, 1, 3, QStringLiteral("2026.03"), run));
    WindowSession session(e);
    using Effect = TrialKeyEffect;
    expectTrialKeys<frmXSJZdy1>(
        [&] { return std::make_unique<frmXSJZdy1>(e.sys, e.lo.get(), run, QStringLiteral("d")); },
        [&] { return e.count(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("销售成本")}); },
        {
            {"Esc in the grid", [](frmXSJZdy1& w) { return w.MSFlexGrid1; }, Qt::Key_Escape, Effect::Closed},
            {"Enter on 取消", [](frmXSJZdy1& w) { return w.Command3; }, Qt::Key_Return, Effect::Closed},
            {"Space on 取消", [](frmXSJZdy1& w) { return w.Command3; }, Qt::Key_Space, Effect::Closed},
            {"Enter on 确定", [](frmXSJZdy1& w) { return w.Command2; }, Qt::Key_Return, Effect::Written},
        });

    e.defineByPrice("售价法", "综合差异率", "月末结转成本", "差异科目期初余额+差异科目本期净额", "库存科目期初余额+库存科目本期净额");
    SjRun sj;
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), sj)) << shownTexts().join('|').toStdString();
    expectTrialKeys<frmSJXSCBJZss>(
        [&] { return std::make_unique<frmSJXSCBJZss>(e.sys, e.lo.get(), sj, QStringLiteral("d")); },
        [&] { return e.count(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("售价法销售成本")}); },
        {
            {"Esc in the grid", [](frmSJXSCBJZss& w) { return w.MSFlexGrid1; }, Qt::Key_Escape, Effect::Closed},
            {"Enter on 放弃", [](frmSJXSCBJZss& w) { return w.cmdCancel; }, Qt::Key_Return, Effect::Closed},
            {"Enter on 显示", [](frmSJXSCBJZss& w) { return w.Command1; }, Qt::Key_Return, Effect::Stays,
             [](frmSJXSCBJZss& w) {
                 EXPECT_EQ(w.Command1->text(), QStringLiteral("隐藏"));
                 EXPECT_FALSE(w.MSFlexGrid1->isColumnHidden(13));
             }},
            {"Enter on 确定", [](frmSJXSCBJZss& w) { return w.cmdYes; }, Qt::Key_Return, Effect::Written},
        });
}

// The single-definition windows between their fill and their 确定: another station saves the
// definition in between. The window's own save is refused with its text and the window stays
// open with the user's edit; what is stored is the other station's, and the window opened
// again shows it.
TEST(TransferDefinitionWindows, AnotherStationsSaveInBetweenIsRefusedAndShowsOnReopening)
{
    struct Case {
        const char* what;
        std::function<void(SalesEnv&)> before; // stored when the window opens
        std::function<std::unique_ptr<QDialog>(SalesEnv&)> open;
        std::function<void(QDialog*)> edit;    // the user's change
        std::function<void(SalesEnv&)> other;  // another station's save
        const char* okName;
        const char* refusal;
        std::function<QString(QDialog*)> shown; // the stored definition as the window shows it
        const char* shownEdited;                // after the edit
        const char* shownOther;                 // opened again
    };
    const Case cases[] = {
        {"exchange gains and losses", [](SalesEnv& e) { e.c->Execute(QStringLiteral("UPDATE code SET bexchange = 0")); },
         [](SalesEnv& e) { return std::unique_ptr<QDialog>(new frmHDSY(e.sys)); },
         [](QDialog* d) { static_cast<frmHDSY*>(d)->Text1->setText(QString()); },
         [](SalesEnv& e) {
             ExchangeDef x;
             x.sign = QStringLiteral("记");
             x.entryCode = QStringLiteral("660302");
             x.exchangeCodes = {QStringLiteral("100202")};
             saveExchange(*e.c, x, {QStringLiteral("100202")});
         },
         "Command1", "汇兑损益结转设置已被他人修改,请重新打开后再设置",
         [](QDialog* d) {
             auto* w = static_cast<frmHDSY*>(d);
             return w->Text1->text() + QLatin1Char('/') + w->MSFlexGrid1->item(0, 3)->text();
         },
         "/", "660302/Y"},
        {"sales cost", [](SalesEnv& e) { e.defineSalesCost(false, false); },
         [](SalesEnv& e) { return std::unique_ptr<QDialog>(new frmXSJZdy(e.sys)); },
         [](QDialog* d) { static_cast<frmXSJZdy*>(d)->Option2->setChecked(true); }, [](SalesEnv& e) { e.defineSalesCost(true, true); },
         "cmdOK", "销售成本结转设置已被他人修改,请重新打开后再设置",
         [](QDialog* d) {
             auto* w = static_cast<frmXSJZdy*>(d);
             return QString::number(w->Option2->isChecked()) + QString::number(w->Check1->isChecked());
         },
         "10", "11"},
        {"sales cost at selling price",
         [](SalesEnv& e) { e.defineByPrice("售价法", "综合差异率", "月末结转成本", "差异科目期初余额+差异科目本期净额", "库存科目期初余额+库存科目本期净额"); },
         [](SalesEnv& e) { return std::unique_ptr<QDialog>(new frmSJXSJZdy(e.sys)); },
         [](QDialog* d) { static_cast<frmSJXSJZdy*>(d)->OptGB->setChecked(true); },
         [](SalesEnv& e) { e.defineByPrice("售价法", "综合差异率", "月末结转成本", "差异科目期末余额+", "库存科目期初余额+库存科目本期净额"); },
         "cmbYes", "售价(计划价)销售成本结转设置已被他人修改,请重新打开后再设置",
         [](QDialog* d) {
             auto* w = static_cast<frmSJXSJZdy*>(d);
             return w->labGs[0]->text() + QLatin1Char('/') + QString::number(w->OptGB->isChecked());
         },
         "差异科目期初余额/1", "差异科目期末余额/0"},
        {"period profit and loss", [](SalesEnv&) {}, [](SalesEnv& e) { return std::unique_ptr<QDialog>(new frmSYJZdy(e.sys)); },
         [](QDialog*) {},
         [](SalesEnv& e) {
             ProfitLossDef pl;
             pl.sign = QStringLiteral("记");
             pl.pairs = {{QStringLiteral("6001"), QStringLiteral("4103")}};
             saveProfitLoss(*e.c, pl, QStringLiteral("4103"));
         },
         "Command1", "期间损益结转设置已被他人修改,请重新打开后再设置",
         [](QDialog* d) { return static_cast<frmSYJZdy*>(d)->txtLrKm->text(); }, "", "4103"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SalesEnv e;
        k.before(e);
        const std::unique_ptr<QDialog> w = k.open(e);
        w->show();
        k.edit(w.get());
        EXPECT_EQ(k.shown(w.get()), QString::fromUtf8(k.shownEdited));
        k.other(e);
        ui::clearShownMessages();
        auto* ok = w->findChild<QPushButton*>(QString::fromLatin1(k.okName));
        ASSERT_TRUE(ok);
        ok->click();
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(k.refusal)});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->result(), 0);
        EXPECT_EQ(k.shown(w.get()), QString::fromUtf8(k.shownEdited));
        const std::unique_ptr<QDialog> again = k.open(e);
        EXPECT_EQ(k.shown(again.get()), QString::fromUtf8(k.shownOther));
    }
}

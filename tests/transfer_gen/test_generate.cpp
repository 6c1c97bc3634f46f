// Generation of custom transfers: the road from the generation window through VouchTemp to
// saved and posted vouchers, the evaluation order of the lines and the transfers that must
// not give a voucher.
#include "TransferFixture.h"

#include "common/core/Globals.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/ZdyGenerate.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

CustomLine cline(const char* code, bool debit, const QString& formula, const char* digest = "结转")
{
    CustomLine l;
    l.code = QString::fromLatin1(code);
    l.debit = debit;
    l.formula = formula;
    l.digest = QString::fromUtf8(digest);
    return l;
}

void define(DbConnection& c, const char* no, const QList<CustomLine>& lines)
{
    CustomTransfer t;
    t.tranId = QString::fromLatin1(no);
    t.text = QStringLiteral("转账") + t.tranId;
    t.sign = QStringLiteral("记");
    t.lines = lines;
    saveCustomTransfer(c, t);
}

// "no inid ccode dept amount" of the generated lines (amount debit positive).
QStringList vouchTemp(TransferEnv& e, QStringList* numbers = nullptr)
{
    QStringList out;
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY coutno_id, inid").arg(vouchTempName(e.sys)));
    for (; !rs.Eof(); rs.MoveNext()) {
        out << QStringLiteral("%1 %2 %3 %4").arg(rs.integer("inid")).arg(rs.str("ccode"), rs.str("cdept_id"),
                                                                          (rs.money("md") - rs.money("mc")).toString(2));
        if (numbers && !numbers->contains(rs.str("coutno_id"))) *numbers << rs.str("coutno_id");
    }
    return out;
}


} // namespace

// The closing balance of 管理费用 carried to 本年利润 in month 3: the sub-accounts keep
// departments, so their lines are generated per department with activity.
TEST(TransferGenerate, ClosingBalanceOfAdministrativeExpensesToProfitThroughTheWindowSavedAndPosted)
{
    TransferEnv e(false);
    auto exp = [&](int no, const char* code, const char* dept, double amt) { e.againstCash(3, no, code, amt, 0, dept); };
    exp(1, "660201", "01", 300);
    exp(2, "660201", "02", 200);
    exp(3, "660202", "01", 50);
    ASSERT_TRUE(e.post(3));
    define(*e.c, "0001", {cline("4103", true, QStringLiteral("QM(6602,月)"), "结转管理费用"),
                          cline("660201", false, QStringLiteral("QM()"), "结转管理费用"),
                          cline("660202", false, QStringLiteral("QM()"), "结转管理费用")});

    {
        WindowSession session(e);
        frmZZSC w(e.sys, e.lo.get());
        w.show();
        EXPECT_FALSE(w.cmdOK->isEnabled());
        w.optZDYZZ->click();
        ASSERT_EQ(w.scGrid->rowCount(), 1);
        EXPECT_EQ(w.scGrid->item(0, 0)->text(), QStringLiteral("0001"));
        EXPECT_EQ(w.scGrid->item(0, 2)->text(), QStringLiteral("记 记账凭证"));
        EXPECT_TRUE(w.Option2->isChecked());
        EXPECT_EQ(w.TransferMonth(), 3);
        emit w.scGrid->cellDoubleClicked(0, 1);
        EXPECT_EQ(w.scGrid->item(0, frmZZSC::TickCol)->text(), QStringLiteral("Y"));
        saveAllWhenShown();
        w.cmdOK->click();
        EXPECT_TRUE(w.labActive->text().isEmpty());
        EXPECT_TRUE(w.cmdOK->isEnabled());
    }

    EXPECT_EQ(vouchTemp(e), (QStringList{"1 4103  550.00", "2 660201 01 -300.00", "3 660201 02 -200.00", "4 660202 01 -50.00"}))
        << shownTexts().join('|').toStdString();
    DbRecordset head = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = 1").arg(vouchTempName(e.sys)));
    ASSERT_FALSE(head.Eof());
    EXPECT_EQ(head.str("coutsign"), QStringLiteral("自定义转账"));
    EXPECT_EQ(head.integer("ioutperiod"), 3);
    EXPECT_EQ(head.date("doutbilldate"), QDate(2026, 3, 31));
    EXPECT_EQ(head.integer("iflag"), 1);                      // saved by the voucher window
    EXPECT_GT(head.integer("ino_id"), 0);

    // The saved voucher, audited and posted: the expenses are cleared into the year's profit.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE coutsign = ? AND iperiod = 3"), {QStringLiteral("自定义转账")}), 4);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE coutsign = ?"), {QStringLiteral("自定义转账")});
    ASSERT_TRUE(e.post(3));
    EXPECT_EQ(e.sum(QStringLiteral("6602"), 3).signedEnd(), Money());
    EXPECT_EQ(e.sum(QStringLiteral("660201"), 3).signedEnd(), Money());
    EXPECT_EQ(e.sum(QStringLiteral("4103"), 3).signedEnd(), Y(550)); // expenses reduce the profit
    EXPECT_EQ(e.ass(QStringLiteral("660201"), QStringLiteral("cdept_id = ?"), {QStringLiteral("02")}, 3).signedEnd(), Money());
    EXPECT_EQ(e.ass(QStringLiteral("660201"), QStringLiteral("cdept_id = ?"), {QStringLiteral("02")}, 3).mc, Y(200));
}

TEST(TransferGenerate, LinesRunInOrderWithResultsAndDifferenceLastAndFailedTransfersGiveNoVoucher)
{
    TransferEnv e;
    const QString dbFile = e.sqliteFile(QStringLiteral("price.db"), {QStringLiteral("CREATE TABLE t (price NUMERIC)"),
                                                                     QStringLiteral("INSERT INTO t VALUES (15), (25)")});
    e.code(QStringLiteral("8805"), 1, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bcus = 1, bitem = 1, cass_item = '01' WHERE ccode = '8805'"));

    // 1 ordinary, 2 the counterpart result, 3 ordinary (its TY text merely holds the letters
    // "CE"), 4 the balancing difference.
    define(*e.c, "0002", {cline("8801", true, QStringLiteral("100")), cline("8802", true, QStringLiteral("JG()")),
                          cline("8802", false, QStringLiteral("TY(") + dbFile + QStringLiteral(",t,sum(price))")),
                          cline("8801", false, QStringLiteral("CE()"))});
    // A counterpart line that fails: the transfer gives nothing.
    define(*e.c, "0003", {cline("8802", true, QStringLiteral("QM(8801)")), cline("8801", false, QStringLiteral("JG()/0"))});
    // A line on an account with three auxiliary items: nothing without it.
    define(*e.c, "0004", {cline("8802", true, QStringLiteral("10")), cline("8805", false, QStringLiteral("10"))});
    define(*e.c, "0005", {cline("8802", true, QStringLiteral("5")), cline("8801", false, QStringLiteral("CE()"))});
    define(*e.c, "0006", {cline("8802", true, QString()), cline("8801", false, QStringLiteral("CE()"))});
    define(*e.c, "0007", {cline("8802", true, QStringLiteral("QM(8801)-1170")), cline("8801", false, QStringLiteral("CE()"))});
    // An amount no voucher line holds: the transfer says so and gives no voucher.
    define(*e.c, "0008", {cline("8802", true, QStringLiteral("QM(8801)*100000000000")), cline("8801", false, QStringLiteral("CE()"))});

    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    ZdyGenerator g(e.sys, e.lo.get(), 2, false);
    QStringList progress;
    g.progress = [&progress](const QString& t) { progress << t; };
    const ZdyRunResult r = g.run({"0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009"}, QStringLiteral("2026.02"));
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.vouchers, 2);
    QStringList numbers;
    EXPECT_EQ(vouchTemp(e, &numbers), (QStringList{"1 8801  100.00", "2 8802  40.00", "3 8802  -40.00", "4 8801  -100.00",
                                                   "1 8802  5.00", "2 8801  -5.00"}));
    EXPECT_EQ(numbers.size(), 2);
    EXPECT_LT(numbers.value(0).toInt(), numbers.value(1).toInt());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM %1 WHERE ioutperiod = 3 AND coutsign = ? AND cbill = ? AND iflag IS NULL")
                          .arg(vouchTempName(e.sys)),
                      {QStringLiteral("自定义转账"), e.sys.CurUser().Name}),
              6);
    // One message for each transfer that gives nothing, saying which and why.
    EXPECT_EQ(shownTexts(), (QStringList{
                           QStringLiteral("第 0003 号自定义转账凭证第 2 分录\r\n金额公式不合法:计算错误（第 5 个字符）"),
                           QStringLiteral("本版暂不支持这个科目辅助核算的转账！"),
                           QStringLiteral("第 0006 号自定义转账凭证第 1 条分录金额公式为空"),
                           QStringLiteral("第 0007 号自定义转账凭证有公式不合法或余额均为零"),
                           QStringLiteral("第 0008 号自定义转账凭证第 1 分录金额 117000000000000 超出分录可容纳的最大金额 "
                                          "9999999999999.99，本张凭证不生成"),
                       }));
    EXPECT_EQ(r.explained, 5);
    EXPECT_EQ(progress.value(0), QStringLiteral("正在生成编号为：0002 的凭证"));
    EXPECT_EQ(progress.last(), QString());

    // The next run starts from an empty table.
    ui::clearShownMessages();
    const ZdyRunResult again = g.run({"0003"}, QStringLiteral("2026.02"));
    EXPECT_EQ(again.vouchers, 0);
    EXPECT_TRUE(vouchTemp(e).isEmpty());

    // The whole run of the window's OK: a failing transfer shows its one message, not a
    // second and a third that repeat it.
    ui::clearShownMessages();
    ZdyGenerate(e.sys, e.lo.get(), 2, false, {"0003"}, QStringLiteral("2026.02"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("第 0003 号自定义转账凭证第 2 分录\r\n金额公式不合法:计算错误（第 5 个字符）")});
    // Nothing ticked that still exists: nothing said it, so the run does.
    ui::clearShownMessages();
    ZdyGenerate(e.sys, e.lo.get(), 2, false, {"0009"}, QStringLiteral("2026.02"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("没有生成自定义结转转账凭证")});
}

// A line that fails while it is computed says which term or which division failed and why.
// A run reads each report file once for all its transfers; the next run reads it anew.
TEST(TransferGenerate, ARunReadsEachReportFileOnceAndTheNextRunAnew)
{
    TransferEnv e;
    const QString rep = e.textFile(QStringLiteral("month.rep"), "项目\t本月\n收入\t100\n成本\t40\n");
    const QString income = QStringLiteral("RAVO(") + rep + QStringLiteral(",1,2,2,,)");
    const QString cost = QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,2,,)");
    define(*e.c, "0002", {cline("8802", true, income + QStringLiteral("-") + cost), cline("8801", false, QStringLiteral("CE()"))});
    define(*e.c, "0003", {cline("8802", true, cost + QStringLiteral("*2")), cline("8801", false, QStringLiteral("CE()"))});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });

    int before = ReportCellSource::fileReads();
    ASSERT_TRUE(ZdyGenerator(e.sys, e.lo.get(), 2, false).run({"0002", "0003"}, QStringLiteral("2026.02")).ran);
    EXPECT_EQ(ReportCellSource::fileReads() - before, 1);
    EXPECT_EQ(vouchTemp(e), (QStringList{"1 8802  60.00", "2 8801  -60.00", "1 8802  80.00", "2 8801  -80.00"}));

    e.textFile(QStringLiteral("month.rep"), "项目\t本月\n收入\t100\n成本\t10\n");
    before = ReportCellSource::fileReads();
    ASSERT_TRUE(ZdyGenerator(e.sys, e.lo.get(), 2, false).run({"0002", "0003"}, QStringLiteral("2026.02")).ran);
    EXPECT_EQ(ReportCellSource::fileReads() - before, 1);
    EXPECT_EQ(vouchTemp(e), (QStringList{"1 8802  90.00", "2 8801  -90.00", "1 8802  20.00", "2 8801  -20.00"}));
}

TEST(TransferGenerate, FailedLineNamesItsTermOrDivisor)
{
    TransferEnv e;
    const QString dbFile = e.sqliteFile(QStringLiteral("price.db"), {QStringLiteral("CREATE TABLE t (price NUMERIC)")});
    struct Case {
        const char* no;
        QString formula;
        QString says;
    };
    const QList<Case> cases{
        // QM(8801) of month 2 is 1170: the divisor is zero only when the line runs.
        {"0011", QStringLiteral("QM(8801)/(QM(8801)-1170)"),
         QStringLiteral("第 0011 号自定义转账凭证第 1 分录：公式 QM(8801)/(QM(8801)-1170) 有计算错误：除数 (QM(8801)-1170) 为 0")},
        {"0012", QStringLiteral("0/FS(8801,2,借)"),
         QStringLiteral("第 0012 号自定义转账凭证第 1 分录：公式 0/FS(8801,2,借) 有计算错误：除数 FS(8801,2,借) 为 0")},
        {"0013", QStringLiteral("QM(8803,2,,C999)"),
         QStringLiteral("第 0013 号自定义转账凭证第 1 分录：取数函数 QM(8803,2,,C999) 失败：辅助项不合法")},
        {"0014", QStringLiteral("TY(") + dbFile + QStringLiteral(",nosuch,sum(price))"),
         QStringLiteral("第 0014 号自定义转账凭证第 1 分录：取数函数 TY(") + dbFile + QStringLiteral(",nosuch,sum(price)) 失败：")},
    };
    for (const Case& c : cases) define(*e.c, c.no, {cline("8802", true, c.formula), cline("8801", false, QStringLiteral("CE()"))});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        ui::clearShownMessages();
        ZdyGenerator g(e.sys, e.lo.get(), 2, false);
        const ZdyRunResult r = g.run({QString::fromLatin1(c.no)}, QStringLiteral("2026.02"));
        EXPECT_EQ(r.vouchers, 0);
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts()[0].startsWith(c.says)) << shownTexts()[0].toStdString();
        EXPECT_FALSE(shownTexts()[0].contains(QStringLiteral("TY()公式不合法"))) << shownTexts()[0].toStdString();
    }
}

TEST(TransferGenerate, UnpostedVouchersAskFirstAndNoLeavesEverything)
{
    TransferEnv e;
    Line l;
    l.period = 2;
    l.ino = 9;
    l.ccode = QStringLiteral("8801");
    l.md = Y(1);
    e.line(l);
    define(*e.c, "0001", {cline("8802", true, QStringLiteral("1")), cline("8801", false, QStringLiteral("CE()"))});
    QString asked;
    ui::setMessageScript([&asked](const ui::ShownMessage& m) {
        if (m.style & ui::vbYesNo) {
            asked = m.text;
            return int(ui::vbNo);
        }
        return int(ui::vbOK);
    });
    ZdyGenerator g(e.sys, e.lo.get(), 2, false);
    EXPECT_FALSE(g.run({"0001"}, QStringLiteral("2026.02")).ran);
    EXPECT_EQ(asked, QStringLiteral("2026.02月之前有未记账凭证,是否继续结转?"));
    EXPECT_FALSE(e.c->tableExists(vouchTempName(e.sys)));
    // Month 1 has none: no question.
    asked.clear();
    ZdyGenerator first(e.sys, e.lo.get(), 1, false);
    EXPECT_FALSE(first.run({}, QStringLiteral("2026.01")).ran);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("请选择要结转的凭证")));
    EXPECT_TRUE(e.c->tableExists(vouchTempName(e.sys)));
}

TEST(TransferWindow, MonthsFromTheStartMonthTicksAndIndustryCaptions)
{
    TransferEnv e(false, QStringLiteral("2026-02-10"), 4);
    define(*e.c, "0001", {cline("4103", true, QStringLiteral("1")), cline("1001", false, QStringLiteral("CE()"))});
    define(*e.c, "0002", {cline("4103", true, QStringLiteral("2")), cline("1001", false, QStringLiteral("CE()"))});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    w.optZDYZZ->click();
    // Books started in month 4: months 4..12, and a business date before it chooses month 4.
    EXPECT_EQ(w.Combo1->count(), 9);
    EXPECT_EQ(w.TransferMonth(), 4);
    w.Combo1->setCurrentIndex(2);
    EXPECT_EQ(w.TransferMonth(), 6);
    ASSERT_EQ(w.scGrid->rowCount(), 2);
    w.cmdSelect->click();
    EXPECT_EQ(w.tickedNumbers(), (QStringList{"0001", "0002"}));
    w.scGrid->setFocus();
    w.scGrid->setCurrentCell(0, 1);
    QTest::keyClick(w.scGrid, Qt::Key_Space);
    EXPECT_EQ(w.tickedNumbers(), QStringList{"0002"});
    EXPECT_EQ(w.scGrid->item(1, 1)->background().color(), glMarkColor);
    w.cmdUnSelect->click();
    EXPECT_TRUE(w.tickedNumbers().isEmpty());
    // The sales cost without its accounts lists nothing and offers nothing to run; its months
    // run from a start to an end.
    ui::clearShownMessages();
    w.optXSCBJZ->click();
    EXPECT_EQ(w.scGrid->rowCount(), 0);
    EXPECT_FALSE(w.cmdOK->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(w.lblWB->text(), QStringLiteral("结束月份"));
    w.Combo1->setCurrentIndex(3);
    EXPECT_EQ(w.cboWB->currentIndex(), 3); // a start after the end moves the end along

    e.sys.AccInfo().TradeKind = 27;
    frmZZSC fund(e.sys, e.lo.get());
    EXPECT_EQ(fund.optQJSYJZ->text(), QStringLiteral("结转基金结余"));
    EXPECT_FALSE(fund.optHDSYJZ->isEnabled());
    EXPECT_TRUE(fund.optZDYZZ->isEnabled());
}

// Every month from the first in use is offered, the business month chosen though it is closed;
// OK on a closed month is refused before any work, and the month stays chosen.
TEST(TransferWindow, OffersEveryMonthAndRefusesAClosedOneOnOK)
{
    TransferEnv e(false, QStringLiteral("2026-02-10"));
    define(*e.c, "0001", {cline("4103", true, QStringLiteral("1")), cline("1001", false, QStringLiteral("CE()"))});
    ASSERT_EQ(e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod IN (1, 2)")), 2);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    for (QRadioButton* kind : {w.optZDYZZ, w.optXSCBJZ}) {
        kind->click();
        ASSERT_EQ(w.Combo1->count(), 12);
        EXPECT_EQ(w.Combo1->itemText(0), e.sys.Periods().MonthText(0));
        EXPECT_EQ(w.TransferMonth(), 2);
    }
    EXPECT_EQ(w.cboWB->count(), 12);
    EXPECT_EQ(w.cboWB->currentData().toInt(), 2);

    w.optZDYZZ->click();
    w.cmdSelect->click();
    ASSERT_EQ(w.tickedNumbers(), QStringList{"0001"});
    ui::clearShownMessages();
    w.cmdOK->click();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("2月已经结账，不能生成转账凭证！")});
    EXPECT_FALSE(e.c->tableExists(vouchTempName(e.sys)));
    EXPECT_EQ(w.Combo1->count(), 12);
    EXPECT_EQ(w.TransferMonth(), 2);
    EXPECT_EQ(w.focusWidget(), w.Combo1);
}

// The keys and clicks of the generation window's list, pressed as the user does: the space bar
// ticks as a double click does, both only for the kinds that tick; Esc closes the window.
TEST(TransferWindow, KeysOfTheGenerationList)
{
    TransferEnv e(false, QStringLiteral("2026-02-10"));
    define(*e.c, "0001", {cline("4103", true, QStringLiteral("1")), cline("1001", false, QStringLiteral("CE()"))});
    define(*e.c, "0002", {cline("4103", true, QStringLiteral("2")), cline("1001", false, QStringLiteral("CE()"))});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableWidget* g = w.scGrid;
    auto dblClick = [g](int row) {
        const QRect r = g->visualRect(g->model()->index(row, 1));
        // The first click of the double click, then the second one.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    struct Case {
        const char* what;
        QRadioButton* kind; // chosen before the key when not null
        int row;
        std::function<void(int)> press;
        QStringList ticked;
    };
    auto space = [g](int row) {
        g->setFocus();
        g->setCurrentCell(row, 1);
        QTest::keyClick(g, Qt::Key_Space);
    };
    const Case cases[] = {
        {"space ticks the current transfer", w.optZDYZZ, 0, space, {"0001"}},
        {"a double click ticks another", nullptr, 1, dblClick, {"0001", "0002"}},
        {"space again unticks", nullptr, 0, space, {"0002"}},
        {"a double click again unticks", nullptr, 1, dblClick, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind) c.kind->click();
        ASSERT_EQ(g->rowCount(), 2);
        c.press(c.row);
        EXPECT_EQ(w.tickedNumbers(), c.ticked);
    }
    // The sales cost kind ticks nothing: the space bar leaves its list as it was.
    w.optXSCBJZ->click();
    const int rows = g->rowCount();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(g->rowCount(), rows);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    // Enter in the list presses no button: nothing opens and nothing is generated.
    w.optZDYZZ->click();
    g->setFocus();
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_Space);
    QString opened;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&opened, &w] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != &w) {
            opened = m->objectName();
            m->close();
        }
    });
    look.start(0);
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
    EXPECT_FALSE(e.c->tableExists(vouchTempName(e.sys)));
    EXPECT_TRUE(w.isVisible());
    // Esc closes the window.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Two workstations generating the same transfer at once each write a work table of their own:
// the second run leaves the first station's vouchers as they were, and the two vouchers carry
// different outside numbers.
TEST(TransferVouchTemp, EachStationGeneratesIntoItsOwnTable)
{
    TransferEnv e(false);
    define(*e.c, "0001", {cline("4103", true, QStringLiteral("1")), cline("1001", false, QStringLiteral("CE()"))});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    std::shared_ptr<LoginObject> lo2 = loginDemo(e.db.settings(), QStringLiteral("2026-03-31"));
    SysObject second;
    second.Init(*lo2);
    ASSERT_NE(second.StationId(), e.sys.StationId());
    ASSERT_NE(vouchTempName(second), vouchTempName(e.sys));

    ZdyGenerator a(e.sys, e.lo.get(), 3, false);
    const ZdyRunResult ra = a.run({QStringLiteral("0001")}, QStringLiteral("3"));
    ASSERT_EQ(ra.vouchers, 1) << shownTexts().join('|').toStdString();
    QStringList numbersA;
    const QStringList linesA = vouchTemp(e, &numbersA);
    ASSERT_EQ(linesA.size(), 2);

    ZdyGenerator b(second, lo2.get(), 3, false);
    const ZdyRunResult rb = b.run({QStringLiteral("0001")}, QStringLiteral("3"));
    ASSERT_EQ(rb.vouchers, 1) << shownTexts().join('|').toStdString();
    EXPECT_EQ(rb.table, vouchTempName(second));
    EXPECT_EQ(vouchTemp(e), linesA); // station A's table is untouched by B's run
    const QString numberB =
        e.c->scalar(QStringLiteral("SELECT max(coutno_id) FROM %1").arg(vouchTempName(second))).toString();
    ASSERT_EQ(numbersA.size(), 1);
    EXPECT_FALSE(numberB.isEmpty());
    EXPECT_NE(numberB, numbersA.first());
    lo2->ShutDown();
    ui::clearMessageScript();
}

TEST(TransferVouchTemp, UserDefinedItemsOfTheFourTypesGetColumnsAfterTheFlag)
{
    TransferEnv e(false);
    const char* items[][3] = {{"cdefine1", "文本", "12"}, {"cdefine3", "日期", "0"}, {"cdefine4", "整型", "0"},
                              {"cdefine5", "数字", "0"}, {"cdefine6", "枚举", "0"}};
    for (const auto& i : items)
        e.c->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES ('单据头', ?, ?, ?, ?)"),
                     {QStringLiteral("项目"), QString::fromLatin1(i[0]), QString::fromUtf8(i[1]), QString::fromLatin1(i[2]).toInt()});
    const QString table = prepareVouchTemp(e.sys);
    QStringList cols = e.c->columns(table);
    for (QString& c : cols) c = c.toLower();
    const qsizetype flag = cols.indexOf(QStringLiteral("iflag"));
    ASSERT_GE(flag, 0);
    EXPECT_EQ(cols.mid(flag), (QStringList{"iflag", "cdefine1", "cdefine3", "cdefine4", "cdefine5"}));
    EXPECT_EQ(cols.first(), QStringLiteral("csign"));
    // A date and a number are stored as such.
    e.c->Execute(QStringLiteral("INSERT INTO %1 (coutsysname, ioutperiod, coutsign, coutno_id, cdefine3, cdefine5) VALUES ('GL', 3, 'x', '1', ?, ?)")
                     .arg(table),
                 {QDate(2026, 3, 1), 2.5});
    DbRecordset rs = openVouchTemp(e.sys);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.date("cdefine3"), QDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(rs.dbl("cdefine5"), 2.5);
}

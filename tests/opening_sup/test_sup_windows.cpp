// The supplementary entry window and its check report, through their named controls.
#include "SupFixture.h"

#include "opening/FzWindow.h"
#include "opening/QcBlWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

QStringList texts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages())
        out << m.text;
    return out;
}

// Types a cell as the grid's editor hands it over; false when the cell check refused it.
bool type(frmQC_1& w, int row, int col, const QString& text)
{
    QString t = text;
    if (!w.checkCell(row, col, t))
        return false;
    w.setCell(row, col, t);
    return true;
}

} // namespace

TEST(QcBlWindow, CellChecksNormaliseOrRefuse)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.command(QStringLiteral("Add"));
    ASSERT_EQ(w.spGridQC->rowCount(), 1);
    EXPECT_EQ(w.cell(0, frmQC_1::cDate), QStringLiteral("2025-12-31"));
    EXPECT_EQ(w.cell(0, frmQC_1::cDir), QStringLiteral("借"));
    struct Case {
        int col;
        const char* typed;
        const char* shown; // nullptr: refused
        const char* message;
    } cases[] = {
        {frmQC_1::cDate, "2025-12-30", "2025-12-30", nullptr},
        {frmQC_1::cDate, "2026-01-01", nullptr, "制单日期必须小于启用日期（2026-01-01）！"},
        {frmQC_1::cPz, "记-012", "记-12", nullptr},
        {frmQC_1::cPz, "12", "12", nullptr},
        {frmQC_1::cPz, "记-0", nullptr, "凭证号必须按 类别-编号 格式输入！(编号>0) \r凭证号不能超过32766！"},
        {frmQC_1::cPz, "记-32767", nullptr, "凭证号必须按 类别-编号 格式输入！(编号>0) \r凭证号不能超过32766！"},
        {frmQC_1::cAmt, "1234.5", "1,234.50", nullptr},
        {frmQC_1::cAmt, "0", nullptr, "金额不能为0！"},
        {frmQC_1::cDigest, "   ", nullptr, "摘要必须输入！"},
        {frmQC_1::cDigest, "O'Brien", "O'Brien", nullptr},
        {frmQC_1::cDigest, "说\"明", nullptr, "数据中不能有引号！"},
        {frmQC_1::cCus, "nobody", nullptr, "客户非法！"},
        {frmQC_1::cFsDate, "2025-12-31", nullptr, "票据日期必须小于制单日期！"},
        {frmQC_1::cFsDate, "2025-12-30", "2025-12-30", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::clearShownMessages();
        const QString before = w.cell(0, c.col);
        const bool ok = type(w, 0, c.col, QString::fromUtf8(c.typed));
        EXPECT_EQ(ok, c.shown != nullptr);
        EXPECT_EQ(w.cell(0, c.col), c.shown ? QString::fromUtf8(c.shown) : before);
        EXPECT_EQ(texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // a customer typed by code shows its name and keeps the code
    ASSERT_TRUE(type(w, 0, frmQC_1::cCus, QStringLiteral("001")));
    EXPECT_EQ(w.cell(0, frmQC_1::cCus), QStringLiteral("华兴商贸"));
    EXPECT_EQ(w.cell(0, frmQC_1::cCusId), QStringLiteral("001"));
    // customer-only account without currency or unit: no department, project, supplier, foreign or quantity column
    for (int c : {int(frmQC_1::cDept), int(frmQC_1::cItem), int(frmQC_1::cSup), int(frmQC_1::cFx), int(frmQC_1::cQty), int(frmQC_1::cCusId)})
        EXPECT_TRUE(w.spGridQC->isColumnHidden(c)) << c;
    EXPECT_TRUE(w.txtZZQCWB->isHidden());
    EXPECT_TRUE(w.txtZZQCSL->isHidden());
}

TEST(QcBlWindow, CheckShowsTheDifferenceUntilItIsZeroThenSaveClosesAfterTheLastAccount)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.show();
    EXPECT_EQ(w.txtZZQCYE->text(), QStringLiteral("1,000.00"));
    QList<QStringList> reports;
    frmQC_2::showHook() = [&](frmQC_2& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("期初明细检查表"));
        EXPECT_EQ(r.KvgridSP1->item(0, 3)->text(), QStringLiteral("总账"));
        EXPECT_EQ(r.KvgridSP1->item(1, 5)->text(), QStringLiteral("本币"));
        // customer only: no code columns; amount only: no quantity or foreign columns
        for (int c : {1, 2, 3, 4, 6, 7, 9, 10})
            EXPECT_TRUE(r.KvgridSP1->isColumnHidden(c)) << c;
        for (int row = r.headerRows(); row < r.KvgridSP1->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < 12; ++c)
                cells << r.KvgridSP1->item(row, c)->text();
            reports << cells;
        }
    };
    struct Reset {
        ~Reset() { frmQC_2::showHook() = nullptr; }
    } reset;

    w.command(QStringLiteral("Add"));
    ASSERT_TRUE(type(w, 0, frmQC_1::cCus, QStringLiteral("001")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cDigest, QStringLiteral("期初")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cAmt, QStringLiteral("700")));
    EXPECT_FALSE(w.cboKM->isEnabled()); // a new row is pending
    ui::clearShownMessages();
    w.command(QStringLiteral("Check"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("检查结果不平衡!")});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0][0], QStringLiteral("112201"));
    EXPECT_EQ(reports[0][5], QStringLiteral("1,000.00"));
    EXPECT_EQ(reports[0][8], QStringLiteral("700.00"));
    EXPECT_EQ(reports[0][11], QStringLiteral("300.00"));

    // a save that does not balance writes nothing
    w.command(QStringLiteral("Save"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);

    w.command(QStringLiteral("Add"));
    ASSERT_TRUE(type(w, 1, frmQC_1::cCus, QStringLiteral("002")));
    ASSERT_TRUE(type(w, 1, frmQC_1::cDigest, QStringLiteral("期初")));
    ASSERT_TRUE(type(w, 1, frmQC_1::cAmt, QStringLiteral("300")));
    ui::clearShownMessages();
    reports.clear();
    w.command(QStringLiteral("Check"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("检查结果平衡!")});
    EXPECT_TRUE(reports.isEmpty());

    // unsaved rows: leaving asks, and No keeps the window
    ui::setMessageScript([](const ui::ShownMessage& m) {
        return m.text == QStringLiteral("未保存，真的要退出吗？") ? int(ui::vbNo) : int(ui::vbOK);
    });
    w.close();
    EXPECT_TRUE(w.isVisible());
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });

    w.command(QStringLiteral("Save"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 2);
    EXPECT_EQ(s.ass(QStringLiteral("112201"), QStringLiteral("ccus_id=? and cdept_id is null"), {QStringLiteral("001")}, 1),
              QStringLiteral("借 700.00/借 700.00"));
    // the last account of the list was saved: the window closed
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

TEST(QcBlWindow, AfterASaveTheNextAccountIsShownEmptyAndImportedItemsAppend)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("insert into code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, "
                                   "bdept, bitem) values ('资产', '112202', '华南客户', 2, 1, 1, 1, 0, 0, 0, 0)"));
    renewSession(s);
    typeOpening(*s.set, QStringLiteral("112201"), "100");
    typeOpening(*s.set, QStringLiteral("112202"), "80");
    s.conn->Execute(QStringLiteral("insert into ArAp_QcItems (cSysId,ccode,iperiod,dDate,ccus_id,cDigest,bd_c,JE) values "
                                   "('AR','112201',1,?,'001','',1,?),('AR','112201',1,?,'002','',1,0)"),
                    {QDate(2025, 12, 1), yuan("100").toDb(), QDate(2025, 12, 2)});
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户"), QStringLiteral("112202 华南客户")}, 0);
    w.show();
    w.command(QStringLiteral("Import"));
    ASSERT_EQ(w.spGridQC->rowCount(), 1); // the item without amount is skipped
    EXPECT_EQ(w.cell(0, frmQC_1::cCus), QStringLiteral("华兴商贸"));
    EXPECT_EQ(w.cell(0, frmQC_1::cDigest), QStringLiteral("往来期初引入"));
    EXPECT_EQ(w.cell(0, frmQC_1::cAmt), QStringLiteral("100.00"));
    EXPECT_FALSE(w.cboKM->isEnabled());
    w.command(QStringLiteral("Save"));
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(w.cboKM->count(), 1);
    EXPECT_EQ(w.cboKM->currentText(), QStringLiteral("112202 华南客户"));
    EXPECT_EQ(w.engine().code(), QStringLiteral("112202"));
    EXPECT_EQ(w.spGridQC->rowCount(), 0);
    EXPECT_EQ(w.txtZZQCYE->text(), QStringLiteral("80.00"));
    // nothing for the next account: say so
    ui::clearShownMessages();
    w.command(QStringLiteral("Import"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有可引入的数据，请手工增加！")});
}

TEST(QcBlWindow, OpenItemsWindowImportsWithOverwriteOrAppend)
{
    FzSet s;
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("dGLStartDate"), QStringLiteral("2026-01-01"));
    s.sys->SetOption(QStringLiteral("AR"), QStringLiteral("dARNatStartDate"), QStringLiteral("2026-01-01"));
    {
        FzEngine e(*s.sys, 1);
        e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
        WlRow stored;
        e.SaveRow(stored, item("001", true, "100"));
    }
    s.conn->Execute(QStringLiteral("insert into ArAp_QcItems (cSysId,ccode,iperiod,dDate,ccus_id,cDigest,bd_c,JE,wb,SL) values "
                                   "('AR','112201',1,?,'002','货款',1,?,0,0)"),
                    {QDate(2025, 12, 1), yuan("40").toDb()});
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    ASSERT_EQ(w.records().size(), 1u);
    int answer = ui::vbNo; // 追加
    ui::setMessageScript([&](const ui::ShownMessage& m) { return m.text == QStringLiteral("请选择您所要的操作") ? answer : int(ui::vbOK); });
    w.command(QStringLiteral("Import"));
    ASSERT_EQ(w.records().size(), 2u);
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 140.00/借 140.00"));
    answer = ui::vbYes; // 覆盖
    w.command(QStringLiteral("Import"));
    ASSERT_EQ(w.records().size(), 1u);
    EXPECT_EQ(w.records()[0].partner, QStringLiteral("002"));
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 40.00/借 40.00"));
    answer = ui::vbCancel;
    w.command(QStringLiteral("Import"));
    EXPECT_EQ(w.records().size(), 1u);
    EXPECT_TRUE(w.changed());
}

TEST(QcBlWindow, OpenItemsWindowTakesTheDebitWordChosenInTheDirectionList)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    auto typeWl = [&](int col, const QString& text) {
        w.grdUpdate->setCurrentCell(0, col);
        QLineEdit editor;
        editor.setText(text);
        w.grdUpdate->itemDelegate()->setModelData(&editor, w.grdUpdate->model(), w.grdUpdate->model()->index(0, col));
    };
    w.command(QStringLiteral("Add"));
    typeWl(w.columnOf(frmWL::cCus), QStringLiteral("001"));
    typeWl(w.columnOf(frmWL::cDigest), QStringLiteral("期初"));
    typeWl(w.columnOf(frmWL::cAmt), QStringLiteral("10"));
    typeWl(w.columnOf(frmWL::cDir), QStringLiteral("贷"));
    ASSERT_TRUE(w.finishEdit());
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("贷 10.00/贷 10.00"));
    typeWl(w.columnOf(frmWL::cDir), QStringLiteral("借"));
    ASSERT_TRUE(w.finishEdit());
    EXPECT_TRUE(w.records()[0].debit);
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 10.00/借 10.00"));
}

TEST(QcBlWindow, PersonAndProjectAccountIsReEnteredCheckedAndUpgradedFromItsWindow)
{
    UpgradeSet s;
    const QString sums = s.sum(QStringLiteral("1221"), 1);
    frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
    w.show();
    QAction* check = w.findChild<QAction*>(QStringLiteral("Check"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isVisible());
    // the window works on the re-entered items; the account's balance stays as it is
    ASSERT_EQ(w.records().size(), 3u);
    WlRow added;
    WlRow r = item("002", true, "10", "01");
    r.itemClass = QStringLiteral("01");
    r.item = QStringLiteral("02");
    w.engine().SaveRow(added, r);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouchTemp where ccode='1221' and cperson_id='002'")), 2);
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 1), sums);
    w.engine().DeleteRow(added);

    QList<QStringList> report;
    frmQC_2::showHook() = [&](frmQC_2& q) {
        for (int row = 0; row < q.KvgridSP1->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < q.KvgridSP1->columnCount(); ++c)
                cells << (q.KvgridSP1->item(row, c) ? q.KvgridSP1->item(row, c)->text() : QString());
            report << cells;
        }
    };
    struct Reset {
        ~Reset() { frmQC_2::showHook() = nullptr; }
    } reset;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    ui::clearShownMessages();
    check->trigger();
    ASSERT_EQ(report.size(), 5);
    EXPECT_EQ(report[0], (QStringList{QStringLiteral("科目"), QStringLiteral("个人"), QStringLiteral("原借方"), QStringLiteral("原贷方"),
                                      QStringLiteral("新借方"), QStringLiteral("新贷方")}));
    EXPECT_EQ(report[1].mid(2), (QStringList{QStringLiteral("1000.00"), QStringLiteral("0.00"), QStringLiteral("999.99"), QStringLiteral("0.00")}));
    EXPECT_EQ(report[3][0], QStringLiteral("两清检查"));
    EXPECT_EQ(report[4].mid(2), (QStringList{QStringLiteral("300.00"), QStringLiteral("0.00"), QStringLiteral("299.99"), QStringLiteral("0.00")}));
    // the partial upgrade finds nothing that agrees
    EXPECT_EQ(texts().last(), QStringLiteral("没有可升级的科目！"));
    EXPECT_TRUE(IsADCodeUp(*s.conn, QStringLiteral("1221")));

    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set md=? where cperson_id='001' and citem_id='02'"), {yuan("300").toDb()});
    report.clear();
    check->trigger();
    EXPECT_TRUE(report.isEmpty());
    EXPECT_TRUE(texts().contains(QStringLiteral("检查通过，你要删除升级前的个人和项目数据吗？")));
    EXPECT_FALSE(IsADCodeUp(*s.conn, QStringLiteral("1221")));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='1221' and iperiod=0 and citem_class='01'")), 3);
    EXPECT_FALSE(w.isVisible());
}

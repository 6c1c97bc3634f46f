// The supplementary entry window and its check report, through their named controls.
#include "DrawnTexts.h"
#include "ModalOfKey.h"
#include "SupFixture.h"

#include "opening/FzWindow.h"
#include "opening/QcBlWindow.h"
#include "common/widgets/frmThree.h"
#include "OnDialog.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "RefusedCell.h"

#include "common/PzBr.h"
#include "glshared/BookPrint.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPrinterInfo>
#include "platform/print/RTPrn.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QCheckBox>
#include <QToolBar>
#include <QComboBox>
#include <QLabel>
#include <QTest>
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

// Answers the next modal dialog with a function.
void onNextDialog(std::function<void(QWidget*)> fn)
{
    QTimer::singleShot(50, [fn] {
        if (QWidget* d = QApplication::activeModalWidget())
            fn(d);
    });
}

// Answers the re-entry hint of a person-and-project account: "永不补录" ticked or not, then 确定.
void answerReEntryHint(bool never, QString* shown = nullptr)
{
    onNextDialog([never, shown](QWidget* d) {
        if (shown)
            *shown = d->objectName() + QLatin1Char('|') + d->findChild<QCheckBox*>(QStringLiteral("Check1"))->text();
        d->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(never);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
}

// A second customer account 112202 "华南客户" beside 112201, each typed as a total.
void twoCustomerAccounts(FzSet& s, const char* first, const char* second)
{
    s.conn->Execute(QStringLiteral("insert into code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, "
                                   "bdept, bitem) values ('资产', '112202', '华南客户', 2, 1, 1, 1, 0, 0, 0, 0)"));
    renewSession(s);
    typeOpening(*s.set, QStringLiteral("112201"), first);
    typeOpening(*s.set, QStringLiteral("112202"), second);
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

// A refused cell typed at the keyboard stays in its editor with the typed text, on its cell,
// whether Tab or Enter leaves it, and a command finishes nothing meanwhile; a mended text goes
// in as the check shows it.
TEST(QcBlWindow, RefusedCellStaysInEditingWithItsText)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.command(QStringLiteral("Add"));
    QTableWidget* g = w.spGridQC;
    ASSERT_EQ(g->rowCount(), 1);
    const struct {
        int col;
        const char* bad;
        const char* refusal;
        const char* good;
        const char* taken;
    } cases[] = {
        {frmQC_1::cAmt, "0", "金额不能为0！", "1234.5", "1,234.50"},
        {frmQC_1::cPz, "记-0", "凭证号必须按 类别-编号 格式输入！(编号>0) \r凭证号不能超过32766！", "记-012", "记-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        const QString refusal = QString::fromUtf8(c.refusal);
        const QString before = w.cell(0, c.col);
        g->setCurrentCell(0, c.col);
        QLineEdit* ed = typeIntoCell(g, QString::fromUtf8(c.bad));
        ASSERT_NE(ed, nullptr);
        expectRefusedCellStays(g, ed, QString::fromUtf8(c.bad), refusal);
        EXPECT_EQ(w.cell(0, c.col), before);
        // 增加 adds no row while the cell holds the refused text.
        ui::clearShownMessages();
        w.command(QStringLiteral("Add"));
        QApplication::processEvents();
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(texts(), QStringList{refusal});
        expectMendedCellLeaves(g, ed, QString::fromUtf8(c.good));
        EXPECT_EQ(w.cell(0, c.col), QString::fromUtf8(c.taken));
    }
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

// The unbalanced check against the ledger total of a customer-only account comes in a plain box;
// against the department openings it comes with the information icon and the title.
TEST(QcBlWindow, UnbalancedCheckBoxByMode)
{
    struct Case {
        const char* name;
        bool dept;
        int icon;
        const char* title;
    } cases[] = {{"customer only", false, 0, nullptr}, {"customer and department", true, int(ui::vbInformation), "提示信息"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FzSet s;
        s.conn->Execute(QStringLiteral("update code set bdept=? where ccode='112201'"), {c.dept ? 1 : 0});
        renewSession(s);
        typeOpening(*s.set, QStringLiteral("112201"), "1000");
        frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
        w.show();
        int reports = 0;
        frmQC_2::showHook() = [&](frmQC_2&) { ++reports; };
        struct Reset {
            ~Reset() { frmQC_2::showHook() = nullptr; }
        } reset;
        w.command(QStringLiteral("Add"));
        ASSERT_TRUE(type(w, 0, frmQC_1::cCus, QStringLiteral("001")));
        if (c.dept) {
            ASSERT_TRUE(type(w, 0, frmQC_1::cDept, QStringLiteral("01")));
        }
        ASSERT_TRUE(type(w, 0, frmQC_1::cDigest, QStringLiteral("期初")));
        ASSERT_TRUE(type(w, 0, frmQC_1::cAmt, QStringLiteral("700")));
        ui::clearShownMessages();
        w.command(QStringLiteral("Check"));
        ASSERT_EQ(ui::shownMessages().size(), 1);
        const ui::ShownMessage m = ui::shownMessages()[0];
        EXPECT_EQ(m.text, QStringLiteral("检查结果不平衡!"));
        EXPECT_EQ(m.style & 0x70, c.icon);
        // a box without a title of its own carries the program's name
        if (c.dept)
            EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        else
            EXPECT_EQ(m.title, QApplication::applicationName());
        EXPECT_EQ(reports, 1);
    }
}

TEST(QcBlWindow, AfterASaveTheNextAccountIsShownEmptyAndImportedItemsAppend)
{
    FzSet s;
    twoCustomerAccounts(s, "100", "80");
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
    // The question is the three-button window: its answer pressed as the user presses it.
    auto answer = [&](int button) {
        QString title, question;
        QStringList captions;
        onDialog<frmThree>([&, button](frmThree* d) {
            title = d->windowTitle();
            question = d->lbl1->text();
            captions = {d->cmd1->text(), d->cmd2->text(), d->cmd3->text()};
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::focusWidget() == d->cmd1; }, 2000));
            if (button == 0) d->close();
            else if (button == 2) QTest::keyClick(d->cmd2, Qt::Key_Return); // Enter on the focused 追加
            else (button == 1 ? d->cmd1 : d->cmd3)->click();
        });
        w.command(QStringLiteral("Import"));
        EXPECT_EQ(title, QStringLiteral("期初引入"));
        EXPECT_EQ(question, QStringLiteral("请选择您所要的操作"));
        EXPECT_EQ(captions, (QStringList{QStringLiteral("覆盖"), QStringLiteral("追加"), QStringLiteral("取消")}));
    };
    answer(2); // 追加
    ASSERT_EQ(w.records().size(), 2u);
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 140.00/借 140.00"));
    answer(1); // 覆盖
    ASSERT_EQ(w.records().size(), 1u);
    EXPECT_EQ(w.records()[0].partner, QStringLiteral("002"));
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 40.00/借 40.00"));
    answer(3); // 取消
    EXPECT_EQ(w.records().size(), 1u);
    answer(0); // the close box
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
    answerReEntryHint(false);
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
    QList<bool> right;
    frmQC_2::showHook() = [&](frmQC_2& q) {
        for (int row = 0; row < q.KvgridSP1->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < q.KvgridSP1->columnCount(); ++c)
                cells << (q.KvgridSP1->item(row, c) ? q.KvgridSP1->item(row, c)->text() : QString());
            report << cells;
        }
        // the person to the left, the four amounts to the right
        if (q.KvgridSP1->rowCount() > 1)
            for (int c = 0; c < q.KvgridSP1->columnCount(); ++c)
                right << bool(q.KvgridSP1->item(1, c)->textAlignment() & Qt::AlignRight);
    };
    struct Reset {
        ~Reset() { frmQC_2::showHook() = nullptr; }
    } reset;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    ui::clearShownMessages();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DrawnTexts drawn(w.findChild<QLabel*>(QStringLiteral("Label5")));
    check->trigger();
    // the label names each account and person while they are compared, then each account tried
    EXPECT_EQ(drawn.seen.filter(QStringLiteral("检查科目")),
              (QStringList{QStringLiteral("正在检查科目：[1221]个人：[张伟]"), QStringLiteral("正在检查科目：[1221]个人：[李娜]"),
                           QStringLiteral("正在两请检查科目：[1221]个人：[张伟]"), QStringLiteral("正在检查科目：1221")}))
        << drawn.seen.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report.size(), 5);
    EXPECT_EQ(report[0], (QStringList{QStringLiteral("科目"), QStringLiteral("个人"), QStringLiteral("原借方"), QStringLiteral("原贷方"),
                                      QStringLiteral("新借方"), QStringLiteral("新贷方")}));
    EXPECT_EQ(report[1].mid(2), (QStringList{QStringLiteral("1000.00"), QStringLiteral("0.00"), QStringLiteral("999.99"), QStringLiteral("0.00")}));
    EXPECT_EQ(right, (QList<bool>{false, false, true, true, true, true}));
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

// Old person openings are re-entered, checked and upgraded also in a year that holds posted
// vouchers, where the openings themselves are shown only: the re-entry grid stays editable and
// 检查 acts; only 引入 is off. Another account of that year stays browse-only.
TEST(QcBlWindow, PersonAndProjectReEntryStaysEditableInAPostedYear)
{
    UpgradeSet s;
    answerReEntryHint(false);
    frmWL w(*s.sys, false, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.records().size(), 3u);
    EXPECT_FALSE(w.Picture2->isVisible());
    QAction* check = w.findChild<QAction*>(QStringLiteral("Check"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Import"))->isEnabled());
    ASSERT_TRUE(w.findChild<QAction*>(QStringLiteral("Add"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("Delete"))->isEnabled());
    // A stored item's amount opens its editor on F2 where the grid has the focus (the cells with a
    // lookup open their lookup on F2 instead).
    const int col = w.columnOf(frmWL::cAmt);
    QApplication::setActiveWindow(&w);
    w.grdUpdate->setFocus();
    w.grdUpdate->setCurrentCell(0, col);
    QTest::keyClick(w.grdUpdate, Qt::Key_F2);
    QLineEdit* editor = w.grdUpdate->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible()) << "no editor opened";
    QTest::keyClick(editor, Qt::Key_Escape);
    // 增加 adds a row to re-enter.
    w.findChild<QAction*>(QStringLiteral("Add"))->trigger();
    EXPECT_EQ(w.grdUpdate->rowCount(), 4);
    w.close();

    frmWL other(*s.sys, false, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_TRUE(other.Picture2->isVisible());
    EXPECT_FALSE(other.findChild<QAction*>(QStringLiteral("Add"))->isEnabled());
}

// The check report on paper: the group heads over the figures of their group and "本币" under
// each, the figures to the right of their cells as on screen.
TEST(QcBlWindow, CheckReportPrintsBothHeadRowsAndRightAlignedFigures)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print does not go to a file";
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.show();
    w.command(QStringLiteral("Add"));
    ASSERT_TRUE(type(w, 0, frmQC_1::cCus, QStringLiteral("001")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cDigest, QStringLiteral("期初")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cAmt, QStringLiteral("600")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
    frmQC_2::showHook() = [&](frmQC_2& r) {
        print::RTPrn::setDialogScript([&](QDialog* d) {
            if (auto* f = qobject_cast<QFileDialog*>(d)) {
                f->selectFile(pdf);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        r.cmdPrint->click();
        print::RTPrn::setDialogScript({});
    };
    struct Reset {
        ~Reset() { frmQC_2::showHook() = nullptr; }
    } reset;
    ui::clearShownMessages();
    w.command(QStringLiteral("Check"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("检查结果不平衡!")});
    ASSERT_TRUE(QFile::exists(pdf));

    const QStringList lines = pdfText(pdf).split(QLatin1Char('\n'));
    const auto at = [&](const QString& what) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(what))
                return i;
        return -1;
    };
    // the heads stand between the title and the first row: the groups over their "本币",
    // "科目" over both head rows
    const int groups = at(QStringLiteral("补录数据")), first = at(QStringLiteral("1,000.00"));
    ASSERT_GE(groups, 0) << lines.join('\n').toStdString();
    ASSERT_GT(first, groups) << lines.join('\n').toStdString();
    const QString& g = lines[groups];
    EXPECT_TRUE(g.contains(QStringLiteral("总账")) && g.contains(QStringLiteral("差额"))) << g.toStdString();
    const QString heads = lines.mid(groups, first - groups).join(QLatin1Char('\n'));
    EXPECT_EQ(heads.count(QStringLiteral("科目")), 1) << heads.toStdString();
    EXPECT_EQ(lines[first - 1].count(QStringLiteral("本币")), 3) << heads.toStdString();

    // The positions on the page: each figure ends right of its head's middle.
    const QString box = programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<double> headMid;
    QMap<QString, QPair<double, double>> figure;
    for (auto it = wordRe.globalMatch(box); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), x1 = m.captured(2).toDouble();
        if (m.captured(3) == QStringLiteral("本币"))
            headMid << (x0 + x1) / 2;
        else
            figure[m.captured(3)] = {x0, x1};
    }
    ASSERT_EQ(headMid.size(), 3) << box.toStdString();
    std::sort(headMid.begin(), headMid.end());
    int k = 0;
    for (const char* amount : {"1,000.00", "600.00", "400.00"}) {
        SCOPED_TRACE(amount);
        ASSERT_TRUE(figure.contains(QString::fromLatin1(amount))) << box.toStdString();
        const auto [x0, x1] = figure.value(QString::fromLatin1(amount));
        EXPECT_GT((x0 + x1) / 2, headMid[k++]);
    }
}

// The items typed so far print to PDF and export with the account in the head; find makes
// the first matching row current; the voucher-number button and F7 open their pickers.
TEST(QcBlWindow, ItemsPrintExportAndAreFound)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.show();
    QStringList keys;
    for (QAction* a : w.Toolbar1->actions())
        if (!a->isSeparator())
            keys << a->objectName();
    EXPECT_EQ(keys, (QStringList{"PrnSet", "Print", "PrnPreview", "DataOut", "Import", "Add", "Del", "Check", "Find", "Save", "Help", "Exit"}));
    for (const char* k : {"Print", "PrnPreview", "DataOut", "Find"})
        EXPECT_FALSE(w.findChild<QAction*>(QString::fromLatin1(k))->isEnabled()) << k;

    const struct { const char* cus; const char* digest; const char* amount; } items[] = {{"001", "期初甲", "700"}, {"002", "期初乙", "300"}};
    for (int r = 0; r < 2; ++r) {
        w.command(QStringLiteral("Add"));
        ASSERT_TRUE(type(w, r, frmQC_1::cCus, QString::fromLatin1(items[r].cus)));
        ASSERT_TRUE(type(w, r, frmQC_1::cDigest, QString::fromUtf8(items[r].digest)));
        ASSERT_TRUE(type(w, r, frmQC_1::cAmt, QString::fromLatin1(items[r].amount)));
    }
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("DataOut"))->isEnabled());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bl.pdf"));
    ASSERT_TRUE(w.PrintQc(4, pdf)) << texts().join(QLatin1Char('\n')).toStdString();
    const QString text = pdfText(pdf);
    for (const char* want : {"补录期初", "华东客户(112201)", "华兴商贸", "期初甲", "700.00", "东方百货", "300.00", "2026年度"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();

    const QString csv = dir.filePath(QStringLiteral("bl.csv"));
    ASSERT_TRUE(w.PrintQc(3, csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("日期,凭证号,客户,摘要,方向,金额,业务员,票据号,票据日期"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2025-12-31,,东方百货,期初乙,借,300.00,,,"))) << lines.join(QLatin1Char('\n')).toStdString();
    // the hidden code columns stay out
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral(",002")));

    // find: by customer, then by an amount no row has
    onNextDialog([](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtKh"))->setText(QStringLiteral("东方百货"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w.spGridQC->setCurrentCell(0, frmQC_1::cDigest);
    w.command(QStringLiteral("Find"));
    EXPECT_EQ(w.spGridQC->currentRow(), 1);
    onNextDialog([](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtJe0"))->setText(QStringLiteral("999"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    ui::clearShownMessages();
    w.command(QStringLiteral("Find"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有符合条件的数据！")});

    // the voucher-number picker fills the cell through the cell check
    onNextDialog([](QWidget* d) {
        auto* p = qobject_cast<common::frmPzBr*>(d);
        ASSERT_TRUE(p);
        p->txtNo->setText(QStringLiteral("5"));
        p->Command1->click();
    });
    w.lookup(0, frmQC_1::cPz, QString());
    EXPECT_TRUE(w.cell(0, frmQC_1::cPz).endsWith(QStringLiteral("-5"))) << w.cell(0, frmQC_1::cPz).toStdString();
    // a cancelled pick leaves the cell
    onNextDialog([](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("Command2"))->click(); });
    w.lookup(1, frmQC_1::cPz, QString());
    EXPECT_EQ(w.cell(1, frmQC_1::cPz), QString());

    // F7: the accounting calendar
    QString opened;
    onNextDialog([&](QWidget* d) {
        opened = d->objectName();
        d->close();
    });
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(&w, &f7);
    EXPECT_EQ(opened, QStringLiteral("frmKJYL"));
    w.spGridQC->setRowCount(0); // leave without the discard question
}

// In upgrade mode the old person items and the old project balances stand above the grid;
// an account of another kind has no such grids.
TEST(QcBlWindow, PersonAndProjectAccountAsksBeforeReEntryAndNeverMeansNoUpgradeMode)
{
    UpgradeSet s;
    QString shown;
    answerReEntryHint(false, &shown);
    {
        frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
        w.show();
        EXPECT_EQ(shown, QStringLiteral("frmADQcMainTip|永不补录"));
        EXPECT_TRUE(w.Frame1->isVisible());
        EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("Check"))->isVisible());
    }
    // "永不补录": the items are those of the account itself, no re-entry
    shown.clear();
    answerReEntryHint(true, &shown);
    {
        frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
        w.show();
        EXPECT_EQ(shown, QStringLiteral("frmADQcMainTip|永不补录"));
        EXPECT_FALSE(w.Frame1->isVisible());
        EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Check"))->isVisible());
    }
    EXPECT_EQ(s.conn->scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bADQcBulu'")).toString(),
              QStringLiteral("TRUE"));
    // once said, the hint does not come again
    frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
    w.show();
    EXPECT_FALSE(w.Frame1->isVisible());
}

TEST(QcBlWindow, UpgradeModeShowsTheOldItemsForReference)
{
    UpgradeSet s;
    s.conn->Execute(QStringLiteral("insert into GL_accass (ccode,citem_class,citem_id,iperiod,cbegind_c,mb,md,mc,me,mb_f,md_f,mc_f,me_f,"
                                   "nb_s,nd_s,nc_s,ne_s) values ('1221','01','01',1,'借',?,0,0,?,0,0,0,0,0,0,0,0)"),
                    {yuan("120").toDb(), yuan("120").toDb()});
    answerReEntryHint(false);
    frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
    w.show();
    ASSERT_TRUE(w.Frame1->isVisible());
    QStringList persons;
    for (int r = 0; r < w.GridPerson->rowCount(); ++r) {
        QStringList cells;
        for (int c : {3, 5, 6, 9})
            cells << w.GridPerson->item(r, c)->text();
        persons << cells.join(QLatin1Char(' '));
    }
    persons.sort();
    EXPECT_EQ(persons.size(), 3);
    EXPECT_TRUE(persons[0].endsWith(QStringLiteral("借 300.00 y"))) << persons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(persons[1].endsWith(QStringLiteral("借 700.00 "))) << persons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(persons[2].endsWith(QStringLiteral("贷 50.00 "))) << persons.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(persons[0].startsWith(QLatin1Char(' '))); // the person's name
    EXPECT_EQ(w.GridPerson->horizontalHeaderItem(0)->text(), QStringLiteral("日期"));
    EXPECT_TRUE(w.GridPerson->isColumnHidden(7)); // no currency
    ASSERT_EQ(w.GridItem->rowCount(), 1);
    EXPECT_FALSE(w.GridItem->item(0, 0)->text().isEmpty());
    EXPECT_EQ(w.GridItem->item(0, 1)->text(), QStringLiteral("借"));
    EXPECT_EQ(w.GridItem->item(0, 2)->text(), QStringLiteral("120.00"));
    EXPECT_TRUE(w.Label5->isHidden());

    frmWL other(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    other.show();
    EXPECT_FALSE(other.Frame1->isVisible());
}

// While a person-and-project account's openings are re-entered, the clearing flag is a column
// of its own that takes "y" or nothing; elsewhere it is neither shown nor reached.
TEST(QcBlWindow, ClearingFlagOfAReEnteredItemTakesYOrNothing)
{
    UpgradeSet s;
    answerReEntryHint(false);
    frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("AD"));
    w.show();
    const int lq = w.columnOf(frmWL::cLq);
    ASSERT_GE(lq, 0);
    EXPECT_FALSE(w.grdUpdate->isColumnHidden(lq));
    ASSERT_GT(w.grdUpdate->rowCount(), 0);
    auto typeLq = [&](const QString& text) {
        w.grdUpdate->setCurrentCell(0, lq);
        QLineEdit editor;
        editor.setText(text);
        w.grdUpdate->itemDelegate()->setModelData(&editor, w.grdUpdate->model(), w.grdUpdate->model()->index(0, lq));
        return w.grdUpdate->item(0, lq)->text();
    };
    std::unique_ptr<QWidget> editor(
        w.grdUpdate->itemDelegate()->createEditor(w.grdUpdate->viewport(), {}, w.grdUpdate->model()->index(0, lq)));
    EXPECT_TRUE(editor) << "the clearing flag can be edited";
    editor.reset();
    ui::clearShownMessages();
    const QString before = w.grdUpdate->item(0, lq)->text();
    EXPECT_EQ(typeLq(QStringLiteral("Y")), before);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("标志必须为空或y"));
    EXPECT_EQ(ui::shownMessages()[0].style & 0x70, 0); // a plain box
    ui::clearShownMessages();
    EXPECT_EQ(typeLq(QStringLiteral("y")), QStringLiteral("y"));
    EXPECT_EQ(typeLq(QString()), QString());
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

// The keys of the supplementary entry window, from the grid and from the account list: Ctrl+I
// adds a row, Ctrl+D deletes the current one (asked first), Ctrl+P prints and F3 finds, each only
// while its button is on; F7 opens the accounting calendar and F9 the calculator.
TEST(QcBlWindow, KeysOfTheSupplementaryEntryWindow)
{
    FzSet s;
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户")}, 0);
    w.show();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    auto rows = [&w] { return w.spGridQC->rowCount(); };
    expectKeyRows(&w, w.spGridQC,
                  {{nullptr, Qt::Key_I, Qt::ControlModifier, "", 1},
                   {"Add", Qt::Key_I, Qt::ControlModifier, "", 1},
                   {nullptr, Qt::Key_I, Qt::ControlModifier, "", 2},
                   {"Del", Qt::Key_D, Qt::ControlModifier, "", 2},
                   {nullptr, Qt::Key_D, Qt::ControlModifier, "", 1},
                   {"Print", Qt::Key_P, Qt::ControlModifier, "", 1},
                   {nullptr, Qt::Key_P, Qt::ControlModifier, "print", 1},
                   {"Find", Qt::Key_F3, {}, "", 1},
                   {nullptr, Qt::Key_F3, {}, "frmWLFind", 1},
                   {nullptr, Qt::Key_F7, {}, "frmKJYL", 1},
                   {nullptr, Qt::Key_F9, {}, "CalculatorPopup", 1}},
                  rows);
    // The account list takes keys while no row is entered (it is off while rows are).
    w.spGridQC->setCurrentCell(0, 0);
    w.command(QStringLiteral("Del"));
    ASSERT_TRUE(w.cboKM->isEnabled());
    expectKeyRows(&w, w.cboKM,
                  {{"Add", Qt::Key_I, Qt::ControlModifier, "", 0},
                   {nullptr, Qt::Key_F7, {}, "frmKJYL", 0},
                   {nullptr, Qt::Key_F9, {}, "CalculatorPopup", 0},
                   {nullptr, Qt::Key_I, Qt::ControlModifier, "", 1}},
                  rows);
}

// What the supplementary entry keeps between two fills: another account chosen discards the
// rows typed and reads that account's opening; back again, the first account's opening is read
// anew (another station's change in between shows). A save after another station stored the
// same account's items is refused with the rows kept, and nothing is stored twice.
TEST(QcBlWindow, WhatTheSupplementaryEntryKeepsBetweenFills)
{
    FzSet s;
    twoCustomerAccounts(s, "300", "80");
    frmQC_1 w(*s.sys, 1, {QStringLiteral("112201 华东客户"), QStringLiteral("112202 华南客户")}, 0);
    w.show();
    w.command(QStringLiteral("Add"));
    ASSERT_TRUE(type(w, 0, frmQC_1::cCus, QStringLiteral("001")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cDigest, QStringLiteral("期初")));
    ASSERT_TRUE(type(w, 0, frmQC_1::cAmt, QStringLiteral("100")));
    auto seen = [&w] {
        return w.engine().code() + QLatin1Char('|') + QString::number(w.spGridQC->rowCount()) + QLatin1Char('|') + w.txtZZQCYE->text();
    };
    // Asked first (the rows are not saved); yes discards them.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.cboKM->setCurrentIndex(1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    EXPECT_EQ(seen(), QStringLiteral("112202|0|80.00"));
    typeOpening(*s.set, QStringLiteral("112201"), "400");
    w.cboKM->setCurrentIndex(0);
    EXPECT_EQ(seen(), QStringLiteral("112201|0|400.00"));

    for (int r = 0; r < 2; ++r) {
        w.command(QStringLiteral("Add"));
        ASSERT_TRUE(type(w, r, frmQC_1::cCus, r ? QStringLiteral("002") : QStringLiteral("001")));
        ASSERT_TRUE(type(w, r, frmQC_1::cDigest, QStringLiteral("期初")));
        ASSERT_TRUE(type(w, r, frmQC_1::cAmt, r ? QStringLiteral("300") : QStringLiteral("100")));
    }
    {
        // Another station supplements the account first.
        auto other = s.set->db.company();
        SysObject station;
        station.Init(other, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));
        QcBlEngine e(station, 1);
        e.setAccount(QStringLiteral("112201"));
        std::vector<QcBlItem> items;
        ASSERT_TRUE(w.gridItems(items)) << texts().join('|').toStdString();
        e.Save(items);
    }
    ui::clearShownMessages();
    w.command(QStringLiteral("Save"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("检查结果平衡!"), QStringLiteral("该科目的期初明细已被其他站点修改，请重新选择科目后再补录！")}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(seen(), QStringLiteral("112201|2|400.00"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 2);
}

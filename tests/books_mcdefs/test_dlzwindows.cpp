// The definition dialog and the list window of the user-defined multi-column ledgers.
#include "McDefsFixture.h"
#include "LookupCell.h"
#include "PdfText.h"
#include "WindowShot.h"

#include "books/multicol/frmDlzDY.h"
#include "books/multicol/frmdlz.h"
#include "platform/ui/ShellUtil.h"

#include "platform/suite/ReferDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace gl;
using namespace gl::books::multicol;
using gl::test::McDefsEnv;

namespace {

void chooseAccountItem(frmDlzDY& dlg, const QString& code)
{
    const int i = dlg.cboKm->findText(code + QLatin1Char(' '), Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << code.toStdString();
    dlg.cboKm->setCurrentIndex(i);
    emit dlg.cboKm->activated(i);
}

QStringList column(const QTableWidget* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, col)->text();
    return out;
}

void setCell(QTableWidget* g, int row, int col, const QString& text) { g->item(row, col)->setText(text); }

} // namespace

TEST_F(McDefsEnv, NewDefinitionWithAutomaticColumnsIsSavedThroughTheDialog)
{
    frmDlzDY dlg(sys, QString());
    EXPECT_FALSE(dlg.Frame4->isEnabled());
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    chooseAccountItem(dlg, QStringLiteral("6602"));
    EXPECT_TRUE(dlg.Frame4->isEnabled());
    EXPECT_EQ(dlg.txtName->text(), QStringLiteral("管理费用多栏账"));
    EXPECT_TRUE(dlg.optAna0->isChecked());
    EXPECT_TRUE(dlg.optDC0->isChecked());

    dlg.cmdAuto->click();
    EXPECT_EQ(column(dlg.grdItem, 2), (QStringList{"660201", "660202", "660203"}));
    EXPECT_EQ(column(dlg.grdItem, 3), (QStringList{"办公费", "差旅费", "工资"}));
    // Behind: direction and output are locked for every column.
    EXPECT_FALSE(dlg.grdItem->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(dlg.grdItem->item(2, 5)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(dlg.grdItem->item(2, 3)->flags() & Qt::ItemIsEditable);

    // Credit analysis turns every direction; one method changes them all.
    dlg.optDC1->click();
    EXPECT_EQ(column(dlg.grdItem, 1), (QStringList{"贷", "贷", "贷"}));
    setCell(dlg.grdItem, 1, 4, QStringLiteral("余额"));
    EXPECT_EQ(column(dlg.grdItem, 4), (QStringList{"余额", "余额", "余额"}));

    // Automatic columns again: asked first; No keeps the columns.
    answers = {ui::vbNo};
    setCell(dlg.grdItem, 0, 3, QStringLiteral("办公"));
    dlg.cmdAuto->click();
    EXPECT_EQ(column(dlg.grdItem, 3).first(), QStringLiteral("办公"));
    EXPECT_TRUE(messages().contains(QStringLiteral("自动编制会覆盖原有的栏目设置，是否覆盖？")));

    dlg.txtContent->setText(QStringLiteral("费用分析"));
    dlg.cmdOK->setFocus();
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const std::optional<DlzDefinition> d = loadDlzDefinition(*c, QStringLiteral("管理费用多栏账"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->creditAnalysis);
    EXPECT_EQ(d->remark, QStringLiteral("费用分析"));
    EXPECT_EQ(d->columns.size(), 3);
    EXPECT_EQ(d->columns[0].caption, QStringLiteral("办公"));
    EXPECT_FALSE(d->columns[2].amount);

    // A second new definition under the same name is refused and stays open.
    ui::clearShownMessages();
    frmDlzDY again(sys, QString());
    chooseAccountItem(again, QStringLiteral("6602"));
    again.cmdAuto->click();
    again.cmdOK->click();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(messages(), QStringList{"多栏账名称不能相同！"});
}

TEST_F(McDefsEnv, DialogLayoutRulesAndColumnEditing)
{
    saved(expenses(QStringLiteral("甲")));
    frmDlzDY dlg(sys, QStringLiteral("甲"));
    ASSERT_TRUE(dlg.loaded());
    EXPECT_EQ(dlg.cboKm->currentText(), QStringLiteral("6602 管理费用"));
    EXPECT_EQ(dlg.grdItem->rowCount(), 3);

    // Front: every cell editable; an output of 数量金额 blocks the way back.
    dlg.optAna1->click();
    EXPECT_TRUE(dlg.grdItem->item(0, 1)->flags() & Qt::ItemIsEditable);
    setCell(dlg.grdItem, 2, 5, QStringLiteral("数量金额"));
    dlg.optAna0->click();
    EXPECT_TRUE(dlg.optAna1->isChecked());
    EXPECT_FALSE(dlg.optAna0->isChecked());
    EXPECT_EQ(messages().last(), QStringLiteral("方向和分析方式必须一致且输出方式必须均为金额，才可设为后置式！"));
    setCell(dlg.grdItem, 2, 5, QStringLiteral("金额"));
    dlg.optAna0->click();
    EXPECT_TRUE(dlg.optAna0->isChecked());

    // A typed code is resolved and named; a repeated one refused.
    setCell(dlg.grdItem, 0, 2, QStringLiteral("660203"));
    EXPECT_EQ(messages().last(), QStringLiteral("不能定义重复栏目编码！"));
    EXPECT_EQ(dlg.grdItem->item(0, 2)->text(), QStringLiteral("660201"));

    // Up on the first row and down on the last do nothing; down moves a row.
    dlg.grdItem->setCurrentCell(0, 2);
    dlg.cmdUp->click();
    dlg.cmdDown->click();
    EXPECT_EQ(column(dlg.grdItem, 2), (QStringList{"660202", "660201", "660203"}));
    dlg.grdItem->setCurrentCell(2, 2);
    dlg.cmdDown->click();
    EXPECT_EQ(column(dlg.grdItem, 2).last(), QStringLiteral("660203"));

    // An added column needs the last one complete.
    dlg.cmdAdd->click();
    EXPECT_EQ(dlg.grdItem->rowCount(), 4);
    dlg.cmdAdd->click();
    EXPECT_EQ(messages().last(), QStringLiteral("科目编码或名称不能为空！"));
    dlg.grdItem->setCurrentCell(3, 2);
    dlg.cmdDele->click();
    EXPECT_EQ(dlg.grdItem->rowCount(), 3);

    // Renamed and saved: the rows under the old name are gone.
    dlg.txtName->setText(QStringLiteral("乙"));
    dlg.cmdOK->setFocus();
    dlg.cmdOK->click();
    EXPECT_FALSE(dlzNameExists(*c, QStringLiteral("甲")));
    EXPECT_EQ(loadDlzDefinition(*c, QStringLiteral("乙"))->columns[0].code, QStringLiteral("660202"));

    // The empty account item removes every column.
    frmDlzDY other(sys, QStringLiteral("乙"));
    other.cboKm->setCurrentIndex(0);
    emit other.cboKm->activated(0);
    EXPECT_EQ(other.grdItem->rowCount(), 0);
    EXPECT_FALSE(other.cmdOK->isEnabled());
}

TEST_F(McDefsEnv, ListWindowListsDeletesAndPrintsDefinitions)
{
    DlzDefinition cash = expenses(QStringLiteral("银行多栏账"));
    cash.account = QStringLiteral("1002");
    cash.columns = autoDlzColumns(*sys, cash);
    saved(cash);
    saved(expenses(QStringLiteral("B费用")));
    saved(expenses(QStringLiteral("A费用")));

    frmdlz list(sys);
    // Its toolbar shows the book windows' pictures where they have one.
    for (const char* key : {"Setup", "Print", "Preview", "OutPut", "Query", "Help", "Exit"}) {
        const auto* a = list.Toolbar1->findChild<QAction*>(QString::fromLatin1(key));
        ASSERT_TRUE(a) << key;
        EXPECT_FALSE(a->icon().isNull()) << key;
    }
    EXPECT_EQ(list.Toolbar1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // In either toolbar style the window opens wide enough to show every button, none folded
    // behind the extension arrow.
    ApplyToolbarStyle(&list, 0);
    list.show();
    QApplication::processEvents();
    for (QAction* a : list.Toolbar1->actions()) {
        if (a->isSeparator()) continue;
        const QWidget* b = list.Toolbar1->widgetForAction(a);
        ASSERT_TRUE(b) << a->objectName().toStdString();
        EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();
    }
    list.hide();
    ApplyToolbarStyle(&list, 1);
    EXPECT_EQ(column(list.msGrid, 1), (QStringList{"银行多栏账", "A费用", "B费用"}));
    EXPECT_EQ(column(list.msGrid, 2), (QStringList{"1002", "6602", "6602"}));

    // The definition an open display window shows is not deleted.
    frmdlz::shownNameHook() = [] { return QStringLiteral("A费用"); };
    list.msGrid->selectRow(1);
    list.command(QStringLiteral("Delete"));
    EXPECT_EQ(messages().last(), QStringLiteral("此科目正在查询，不能删除！"));
    EXPECT_TRUE(dlzNameExists(*c, QStringLiteral("A费用")));
    frmdlz::shownNameHook() = nullptr;

    answers = {ui::vbNo};
    list.command(QStringLiteral("Delete"));
    EXPECT_TRUE(dlzNameExists(*c, QStringLiteral("A费用")));
    list.command(QStringLiteral("Delete"));
    EXPECT_FALSE(dlzNameExists(*c, QStringLiteral("A费用")));
    EXPECT_EQ(column(list.msGrid, 1), (QStringList{"银行多栏账", "B费用"}));

    // Deleted elsewhere: modify and query say so.
    deleteDlzDefinition(*c, QStringLiteral("B费用"));
    list.msGrid->selectRow(1);
    ui::clearShownMessages();
    list.command(QStringLiteral("Modify"));
    list.command(QStringLiteral("Query"));
    EXPECT_EQ(messages(), (QStringList{"该记录可能已被修改或删除！", "该记录可能已被修改或删除！"}));

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    EXPECT_EQ(list.printList(5, pdf), 0);
    const QString text = gl::test::pdfText(pdf);
    for (const char* s : {"多栏账", "多栏账名称", "核算科目", "银行多栏账", "B费用", "1002", "单位：", "制表：", "打印日期：2026.03.01", "第1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(McDefsEnv, DefinitionDialogOnScreen)
{
    saved(expenses(QStringLiteral("管理费用多栏账")));
    frmDlzDY dlg(sys, QStringLiteral("管理费用多栏账"));
    dlg.toggleOptions();
    dlg.adjustSize();
    EXPECT_LE(dlg.sizeHint().width(), 1280);
    EXPECT_LE(dlg.sizeHint().height(), 800);
    gl::test::shootWindow(&dlg, "dlzdy.png", "GL_SHOTS");
}

TEST_F(McDefsEnv, ColumnCodeCellLooksTheAccountUpOnF2)
{
    saved(expenses(QStringLiteral("甲")));
    frmDlzDY dlg(sys, QStringLiteral("甲"));
    ASSERT_TRUE(dlg.loaded());
    QString filter;
    gl::suite::setReferHook([&](gl::suite::ReferDialog& d) {
        filter = d.txtFilter->text();
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.grdRefer->item(r, 0)->text() == QStringLiteral("1001")) d.chooseRow(r);
    });
    QLineEdit* box = lookupCellEditor(dlg.grdItem, 2, 2);
    ASSERT_TRUE(box);
    box->setText(QStringLiteral("100"));
    pressF2(box);
    EXPECT_EQ(filter, QStringLiteral("100"));
    // The chosen code goes through the typed-code rule: resolved and named.
    EXPECT_EQ(dlg.grdItem->item(2, 2)->text(), QStringLiteral("1001"));
    EXPECT_EQ(dlg.grdItem->item(2, 3)->text(), QStringLiteral("库存现金"));
    // The rule still refuses: a code another column has.
    gl::suite::setReferHook([](gl::suite::ReferDialog& d) {
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.grdRefer->item(r, 0)->text() == QStringLiteral("660201")) d.chooseRow(r);
    });
    box = lookupCellEditor(dlg.grdItem, 2, 2);
    ASSERT_TRUE(box);
    box->setText(QStringLiteral("6602"));
    box->findChild<QAction*>(QStringLiteral("actRef"))->trigger();
    EXPECT_EQ(messages().value(messages().size() - 1), QStringLiteral("不能定义重复栏目编码！"));
    EXPECT_EQ(dlg.grdItem->item(2, 2)->text(), QStringLiteral("1001"));
    gl::suite::clearReferHook();
}

// A code typed in the column grid: full-width digits read as their ASCII forms; a code prefix
// or a name that fits several accounts asks for one account; one that fits none is refused.
TEST_F(McDefsEnv, ColumnCodeCellFoldsFullWidthAndAsksForOneAccountWhenSeveralFit)
{
    // Two accounts share a name.
    c->Execute(QStringLiteral("UPDATE code SET ccode_name = '差旅费' WHERE ccode = '660203'"));
    saved(expenses(QStringLiteral("甲")));
    struct Case {
        const char* typed;
        const char* message; // "" accepted
        const char* code;    // the cell afterwards
    };
    // Row 0 holds 660201; a refused code leaves it there.
    const Case cases[] = {
        {"１００１", "", "1001"},
        {"６６０２　", "", "6602"},
        {"办公费", "", "660201"},
        {"6602０", "请选择一具体科目！", "660201"},
        {"66", "请选择一具体科目！", "660201"},
        {"差旅费", "请选择一具体科目！", "660201"},
        {"６６９９", "科目编码输入错误！", "660201"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        frmDlzDY dlg(sys, QStringLiteral("甲"));
        ASSERT_TRUE(dlg.loaded());
        ui::clearShownMessages();
        setCell(dlg.grdItem, 0, 2, QString::fromUtf8(k.typed));
        EXPECT_EQ(messages(), k.message[0] ? QStringList{QString::fromUtf8(k.message)} : QStringList());
        EXPECT_EQ(dlg.grdItem->item(0, 2)->text(), QString::fromUtf8(k.code));
    }
}

// A click on the current cell of the column grid and typing at once puts every key into the
// cell: no editor opens empty over the typing a moment later.
TEST_F(McDefsEnv, AClickOnTheCurrentColumnCellThenTypingKeepsEveryKey)
{
    saved(expenses(QStringLiteral("甲")));
    frmDlzDY dlg(sys, QStringLiteral("甲"));
    ASSERT_TRUE(dlg.loaded());
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTableWidget* g = dlg.grdItem;
    const QRect cell = g->visualItemRect(g->item(0, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_EQ(g->currentRow(), 0);
    ASSERT_EQ(g->currentColumn(), 3);
    // The second click lands on the cell that is current now.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    for (const char ch : std::string("abc")) QTest::keyClick(QApplication::focusWidget(), ch);
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(ed) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(ed->text(), QStringLiteral("abc"));
}

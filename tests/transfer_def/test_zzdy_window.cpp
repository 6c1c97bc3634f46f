// The custom-transfer window through its named controls: transfers entered, browsed,
// changed and deleted; the refusals of its cell, row and save checks; the head dialog; the
// print to PDF; and the entry that refuses an account set without voucher types.
#include "DefFixture.h"
#include "PdfText.h"
#include "RefusedCell.h"

#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "periodend/transfer/def/frmZZDY.h"

#include "platform/ui/ShellUtil.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

namespace {

struct Window {
    DefEnv& e;
    std::unique_ptr<frmZZDY> w;
    explicit Window(DefEnv& env) : e(env), w(std::make_unique<frmZZDY>(*env.sys)) {}

    void tool(const char* key) { w->Toolbar1->findChild<QAction*>(QString::fromLatin1(key))->trigger(); }

    // Types text into a cell as the user would: opens the editor, types, ends the edit.
    bool type(int row, int col, const QString& text)
    {
        QTableWidget* g = w->SuperGrid1;
        if (!g->item(row, col)) w->setCell(row, col, QString());
        g->setCurrentCell(row, col);
        g->editItem(g->item(row, col));
        QWidget* ed = g->indexWidget(g->currentIndex());
        if (auto* le = qobject_cast<QLineEdit*>(ed)) le->setText(text);
        else if (auto* cb = qobject_cast<QComboBox*>(ed)) cb->setCurrentText(text);
        else return false;
        return w->commitCell();
    }

    // A new transfer through 增加 and the head dialog.
    void add(const QString& number, const QString& text)
    {
        onNextModal([number, text](QWidget* d) {
            auto* dlg = static_cast<frmZZDYInp*>(d);
            dlg->Edit1->setText(number);
            dlg->Edit2->setText(text);
            dlg->cmdOK->click();
            if (dlg->isVisible()) dlg->reject(); // refused: the message is recorded
        });
        tool("Add");
    }

    // One line: account, side and money formula (after the digest the window put there).
    void line(int row, const QString& code, const QString& side, const QString& formula)
    {
        EXPECT_TRUE(type(row, frmZZDY::cKM, code)) << e.lastMessage().toStdString();
        EXPECT_TRUE(type(row, frmZZDY::cFX, side));
        EXPECT_TRUE(type(row, frmZZDY::cJE, formula)) << e.lastMessage().toStdString();
    }
    int rows() const { return w->SuperGrid1->rowCount(); }
};

int storedLines(DefEnv& e, const char* id)
{
    return e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = ?"), {QString::fromLatin1(id)});
}

} // namespace

TEST(CustomTransferWindow, EnterBrowseChangeAndDelete)
{
    DefEnv e;
    {
        Window t(e);
        EXPECT_EQ(t.w->cboXH->count(), 0);
        t.add(QStringLiteral("1"), QStringLiteral("结转管理费用"));
        ASSERT_EQ(t.w->cboXH->currentText(), QStringLiteral("0001"));
        EXPECT_EQ(t.w->lblSign->text(), QStringLiteral("记账凭证"));
        ASSERT_EQ(t.rows(), 1);
        EXPECT_EQ(t.w->cell(0, frmZZDY::cZY), QStringLiteral("结转管理费用"));
        EXPECT_EQ(t.w->cell(0, frmZZDY::cFX), QStringLiteral("借"));
        t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("JG()"));
        t.tool("AddFL");
        ASSERT_EQ(t.rows(), 2);
        t.line(1, QStringLiteral("660201"), QStringLiteral("贷"), QStringLiteral("QM(660201,月)"));
        EXPECT_TRUE(t.type(1, frmZZDY::cBM, QStringLiteral("01")));
        EXPECT_EQ(t.w->cell(1, frmZZDY::cBM), QStringLiteral("办公室"));
        EXPECT_EQ(t.w->cell(1, frmZZDY::cBMCode), QStringLiteral("01"));
        t.tool("Save");
        EXPECT_FALSE(t.w->isModified()) << t.e.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(storedLines(e, "0001"), 2);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT cdept_id FROM GL_bautotran WHERE ctran_id = '0001' AND inid = 2")).toString(),
                  QStringLiteral("01"));

        // A second transfer; switching back loads the first.
        t.add(QStringLiteral("2"), QStringLiteral("结转销售费用"));
        t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("QM(6601,月)"));
        t.w->cboXH->setCurrentIndex(0); // leaving 0002 saves it
        EXPECT_EQ(storedLines(e, "0002"), 1);
        ASSERT_EQ(t.rows(), 2);
        EXPECT_EQ(t.w->cell(1, frmZZDY::cKM), QStringLiteral("660201"));
        EXPECT_EQ(t.w->cell(1, frmZZDY::cBM), QStringLiteral("办公室"));

        // A change is saved when the user moves on with 下张.
        EXPECT_TRUE(t.type(1, frmZZDY::cZY, QStringLiteral("管理费用转出")));
        EXPECT_TRUE(t.w->isModified());
        t.tool("Next");
        EXPECT_EQ(t.w->cboXH->currentText(), QStringLiteral("0002"));
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT cdigest FROM GL_bautotran WHERE ctran_id = '0001' AND inid = 2")).toString(),
                  QStringLiteral("管理费用转出"));

        // 删除 of the shown transfer, confirmed.
        t.tool("Del");
        EXPECT_EQ(storedLines(e, "0002"), 0);
        EXPECT_EQ(t.w->cboXH->count(), 1);
        EXPECT_EQ(t.w->cboXH->currentText(), QStringLiteral("0001"));
        EXPECT_EQ(t.rows(), 2);

        // A new transfer that gets no line is dropped when the user moves away.
        t.add(QStringLiteral("5"), QStringLiteral("空"));
        t.w->SuperGrid1->setCurrentCell(0, 0);
        onNextModal([](QWidget* d) { static_cast<frmSCFS*>(d)->Command1->click(); });
        t.tool("DelFL");
        EXPECT_EQ(t.rows(), 0);
        t.tool("First");
        EXPECT_EQ(t.w->cboXH->count(), 1);
        EXPECT_EQ(storedLines(e, "0005"), 0);
    }
    // Opened again: the stored transfer is listed with its lines.
    Window again(e);
    ASSERT_EQ(again.w->cboXH->count(), 1);
    EXPECT_EQ(again.w->cboZY->currentText(), QStringLiteral("结转管理费用"));
    EXPECT_EQ(again.rows(), 2);
    EXPECT_EQ(again.w->cell(0, frmZZDY::cJE), QStringLiteral("JG()"));
}

// Down from the last line asks for a new line: the digest of the line above, side 借; refused
// while that line does not pass its row check, and nothing without a transfer.
TEST(CustomTransferWindow, DownFromTheLastLineAddsALine)
{
    DefEnv e;
    Window t(e);
    QTableWidget* g = t.w->SuperGrid1;
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(t.rows(), 0);

    t.add(QStringLiteral("1"), QStringLiteral("结转管理费用"));
    t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("JG()"));
    ASSERT_TRUE(t.type(0, frmZZDY::cZY, QStringLiteral("管理费用转出")));
    g->setCurrentCell(0, frmZZDY::cJE);
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(t.rows(), 2) << e.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.w->cell(1, frmZZDY::cZY), QStringLiteral("管理费用转出"));
    EXPECT_EQ(t.w->cell(1, frmZZDY::cFX), QStringLiteral("借"));
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_TRUE(t.w->isModified());

    // The new line has no account yet: its row check refuses and no further line comes.
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(t.rows(), 2);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("科目不能为空"));
    EXPECT_EQ(g->currentRow(), 1);
}

TEST(CustomTransferWindow, CellRowAndSaveRefusals)
{
    DefEnv e;
    Window t(e);
    t.add(QStringLiteral("1"), QStringLiteral("结转"));
    const struct {
        int col;
        const char* text;
        const char* message;
    } cells[] = {
        {frmZZDY::cKM, "9999", "科目不合法"},
        {frmZZDY::cKM, "6602", "科目必须是末级"},
        {frmZZDY::cBM, "99", "部门非法"},
        {frmZZDY::cJE, "QM(660201,月", "金额公式不合法:词法或语法错误（第 3 个字符）"},
        {frmZZDY::cJE, "ABC(1)", "金额公式不合法:未知函数名（第 1 个字符）"},
        {frmZZDY::cJE, "QM(660201,13)", "金额公式不合法:非法月份（第 1 个字符）"},
        {frmZZDY::cWB, "QM(660201,月,左)", "外币公式不合法:借贷方错误（第 1 个字符）"},
        {frmZZDY::cJE, "QM(660201)+QM(660201)/(1-1)", "金额公式不合法:计算错误（第 22 个字符）"},
    };
    for (const auto& c : cells) {
        ui::clearShownMessages();
        EXPECT_FALSE(t.type(0, c.col, QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message)) << c.text;
    }

    // A cell emptied after it held a value.
    EXPECT_TRUE(t.type(0, frmZZDY::cKM, QStringLiteral("1001")));
    EXPECT_FALSE(t.type(0, frmZZDY::cKM, QString()));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("科目不能为空"));
    EXPECT_TRUE(t.type(0, frmZZDY::cJE, QStringLiteral("QM(1001,月)/(FS(1001,月,借)-FS(1001,月,贷))"))); // no value is invented
    EXPECT_TRUE(t.type(0, frmZZDY::cJE, QStringLiteral("QM(1001,月)")));
    EXPECT_FALSE(t.type(0, frmZZDY::cJE, QString()));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("金额公式不能为空"));

    // A supplier-only account clears the line's other auxiliary items.
    EXPECT_TRUE(t.type(0, frmZZDY::cKM, QStringLiteral("660201")));
    EXPECT_TRUE(t.type(0, frmZZDY::cBM, QStringLiteral("办公室")));
    EXPECT_TRUE(t.type(0, frmZZDY::cKM, QStringLiteral("2202")));
    EXPECT_TRUE(t.w->cell(0, frmZZDY::cBM).isEmpty());
    EXPECT_TRUE(t.w->cell(0, frmZZDY::cBMCode).isEmpty());

    // Row check: a result line on a customer account needs its customer.
    EXPECT_TRUE(t.type(0, frmZZDY::cKM, QStringLiteral("1122")));
    EXPECT_TRUE(t.type(0, frmZZDY::cJE, QStringLiteral("JG()")));
    ui::clearShownMessages();
    EXPECT_EQ(t.w->finishEdit(), 1);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("差额或结果函数的客户科目的客户不能为空"));
    EXPECT_EQ(t.w->SuperGrid1->currentColumn(), int(frmZZDY::cKH));
    // A foreign formula with a difference while the money formula has none (a dollar account:
    // the foreign formula of an account without currency is cleared with the account).
    EXPECT_TRUE(t.type(0, frmZZDY::cKM, QStringLiteral("100202")));
    EXPECT_TRUE(t.type(0, frmZZDY::cJE, QStringLiteral("QM(100202,月)")));
    EXPECT_TRUE(t.type(0, frmZZDY::cWB, QStringLiteral("WCE()")));
    ui::clearShownMessages();
    EXPECT_EQ(t.w->finishEdit(), 1);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("金额公式没差额函数,外币公式中不能有差额函数"));
    EXPECT_TRUE(t.type(0, frmZZDY::cWB, QString()));
    EXPECT_EQ(t.w->finishEdit(), 2);

    // Save: two difference lines; result lines on both sides; difference against results.
    const struct {
        const char* f1;
        const char* s1;
        const char* f2;
        const char* s2;
        const char* message;
    } saves[] = {
        {"CE()", "借", "QM(660201,月)+CE()", "贷", "只能定义一个差额函数"},
        {"JG()", "借", "WJG()*2", "贷", "结果函数必须同是借方或贷方"},
        {"JG()", "借", "CE()", "贷", "差额函数和结果函数必须同是借方或贷方"},
    };
    t.tool("AddFL");
    for (const auto& s : saves) {
        t.line(0, QStringLiteral("4103"), QString::fromUtf8(s.s1), QString::fromUtf8(s.f1));
        t.line(1, QStringLiteral("660202"), QString::fromUtf8(s.s2), QString::fromUtf8(s.f2));
        if (!QString::fromUtf8(s.f2).contains(QLatin1String("CE")) && !QString::fromUtf8(s.f2).contains(QLatin1String("JG"))) continue;
        t.type(1, frmZZDY::cBM, QStringLiteral("办公室"));
        ui::clearShownMessages();
        t.tool("Save");
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(s.message)) << s.f2;
        EXPECT_TRUE(t.w->isModified());
        EXPECT_EQ(storedLines(e, "0001"), 0);
    }

    // The head dialog refuses a number in use, numerically.
    t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("JG()"));
    t.line(1, QStringLiteral("660202"), QStringLiteral("贷"), QStringLiteral("QM(660202,月,,01)"));
    t.tool("Save");
    ASSERT_EQ(storedLines(e, "0001"), 2) << e.messages().join(QLatin1Char('|')).toStdString();
    ui::clearShownMessages();
    t.add(QStringLiteral("0001"), QStringLiteral("重复"));
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("编号已存在")});
    EXPECT_EQ(t.w->cboXH->count(), 1);
}

// A refused cell typed at the keyboard stays in its editor with the typed text, on its cell,
// whether Tab or Enter leaves it, and saving stops there; a mended text goes in.
TEST(CustomTransferWindow, RefusedCellStaysInEditingWithItsText)
{
    DefEnv e;
    Window t(e);
    t.w->show();
    t.w->activateWindow();
    QApplication::processEvents();
    t.add(QStringLiteral("1"), QStringLiteral("结转"));
    // The head dialog has gone: the window is the active one again, as the shell sees to.
    t.w->activateWindow();
    QApplication::processEvents();
    QTableWidget* g = t.w->SuperGrid1;
    ASSERT_GE(g->rowCount(), 1);
    g->setCurrentCell(0, frmZZDY::cKM);
    QLineEdit* ed = typeIntoCell(g, QStringLiteral("9999"));
    ASSERT_NE(ed, nullptr);
    expectRefusedCellStays(g, ed, QStringLiteral("9999"), QStringLiteral("科目不合法"));
    // 保存 stops at the refused cell: nothing is stored.
    ui::clearShownMessages();
    t.tool("Save");
    QApplication::processEvents();
    EXPECT_EQ(e.lastMessage(), QStringLiteral("科目不合法"));
    EXPECT_EQ(storedLines(e, "0001") + storedLines(e, "1"), 0);
    expectMendedCellLeaves(g, ed, QStringLiteral("1001"));
    EXPECT_EQ(g->item(0, frmZZDY::cKM)->text(), QStringLiteral("1001"));
}

// After 增加 and its head dialog (typed, 确定 clicked) the keyboard is at the new line: Tab goes
// to its account cell, where the account typed goes in.
TEST(CustomTransferWindow, AddLeavesTheKeyboardAtTheNewLine)
{
    DefEnv e;
    Window t(e);
    t.w->show();
    t.w->activateWindow();
    QApplication::processEvents();
    onNextModal([](QWidget* d) {
        auto* dlg = static_cast<frmZZDYInp*>(d);
        dlg->Edit1->setFocus();
        typeText(dlg->Edit1, QStringLiteral("7"));
        dlg->Edit2->setFocus();
        typeText(dlg->Edit2, QStringLiteral("结转"));
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    });
    QToolBar* bar = t.w->Toolbar1;
    QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction*>(QStringLiteral("Add"))), Qt::LeftButton);
    // The head dialog has gone: the window is the active one again, as the shell sees to.
    t.w->activateWindow();
    QApplication::processEvents();
    QTableWidget* g = t.w->SuperGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), int(frmZZDY::cZY));
    QTest::keyClick(g, Qt::Key_Tab);
    ASSERT_EQ(g->currentColumn(), int(frmZZDY::cKM));
    QLineEdit* ed = typeIntoCell(g, QStringLiteral("1001"));
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->item(0, frmZZDY::cKM)->text(), QStringLiteral("1001")) << e.lastMessage().toStdString();
}

TEST(CustomTransferWindow, HeadChangeCloseSavesAndStaleRowsAreRefused)
{
    DefEnv e;
    {
        Window t(e);
        t.add(QStringLiteral("2"), QStringLiteral("结转"));
        t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("QM(660201,月)"));
        t.tool("Save");
        // 修改 renames the stored transfer at once.
        onNextModal([](QWidget* d) {
            auto* dlg = static_cast<frmZZDYInp*>(d);
            dlg->Edit1->setText(QStringLiteral("7"));
            dlg->Edit2->setText(QStringLiteral("it's renamed"));
            dlg->cmdOK->click();
        });
        t.tool("EditHead");
        EXPECT_EQ(t.w->cboXH->currentText(), QStringLiteral("0007"));
        EXPECT_EQ(storedLines(e, "0007"), 1);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT ctext FROM GL_bautotran WHERE ctran_id = '0007'")).toString(),
                  QStringLiteral("it's renamed"));
        // Esc closes the window and saves the pending change on the way.
        t.tool("AddFL");
        t.line(1, QStringLiteral("660201"), QStringLiteral("贷"), QStringLiteral("QM(660201,月,,01)"));
        t.type(1, frmZZDY::cBM, QStringLiteral("办公室"));
        t.w->show();
        QTest::keyClick(t.w.get(), Qt::Key_Escape);
        EXPECT_FALSE(t.w->isVisible());
        EXPECT_EQ(storedLines(e, "0007"), 2);
    }
    // Another session changes the transfer while it is shown: the save is refused, nothing lost.
    Window t(e);
    e.c->Execute(QStringLiteral("UPDATE GL_bautotran SET cformula = 'QC(660201,月)' WHERE ctran_id = '0007' AND inid = 1"));
    EXPECT_TRUE(t.type(0, frmZZDY::cZY, QStringLiteral("改")));
    ui::clearShownMessages();
    t.tool("Save");
    EXPECT_TRUE(e.lastMessage().contains(QStringLiteral("已被其他操作员修改或删除"))) << e.lastMessage().toStdString();
    EXPECT_TRUE(e.lastMessage().endsWith(QStringLiteral("系统将自动回滚")));
    EXPECT_TRUE(t.w->isModified());
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT cformula FROM GL_bautotran WHERE ctran_id = '0007' AND inid = 1")).toString(),
              QStringLiteral("QC(660201,月)"));
}

TEST(CustomTransferWindow, RefusedSaveKeepsTheUserOnTheTransfer)
{
    DefEnv e;
    Window t(e);
    t.add(QStringLiteral("1"), QStringLiteral("甲"));
    t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("QM(660201,月)"));
    t.add(QStringLiteral("2"), QStringLiteral("乙"));
    t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("CE()"));
    t.tool("AddFL");
    t.line(1, QStringLiteral("1001"), QStringLiteral("贷"), QStringLiteral("CE()"));
    ui::clearShownMessages();
    t.w->cboXH->setCurrentIndex(0);
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("只能定义一个差额函数")});
    EXPECT_EQ(t.w->cboXH->currentText(), QStringLiteral("0002"));
    EXPECT_EQ(t.w->cboZY->currentText(), QStringLiteral("乙"));
    EXPECT_EQ(t.rows(), 2);
    t.w->show();
    QTest::keyClick(t.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(t.w->isVisible()); // closing is blocked as well
    // 放弃 of a transfer never saved empties its lines; moving on is then allowed, and the
    // new number stays in the list (unsaved) until the window closes.
    t.tool("Undo");
    EXPECT_EQ(t.rows(), 0);
    t.w->cboXH->setCurrentIndex(0);
    EXPECT_EQ(t.w->cboXH->currentText(), QStringLiteral("0001"));
    EXPECT_EQ(storedLines(e, "0001"), 1);
    EXPECT_EQ(storedLines(e, "0002"), 0);
    EXPECT_EQ(t.w->cboXH->count(), 2);
}

TEST(CustomTransferWindow, DefinitionsPrintToPdf)
{
    DefEnv e;
    Window t(e);
    t.add(QStringLiteral("3"), QStringLiteral("结转管理费用"));
    t.line(0, QStringLiteral("4103"), QStringLiteral("借"), QStringLiteral("JG()"));
    t.tool("AddFL");
    t.line(1, QStringLiteral("660201"), QStringLiteral("贷"), QStringLiteral("QM(660201,月,,01)"));
    t.type(1, frmZZDY::cBM, QStringLiteral("办公室"));
    const QString pdf = e.dir.filePath(QStringLiteral("zzdy.pdf"));
    ASSERT_EQ(t.w->printToPdf(pdf), 0) << e.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedLines(e, "0003"), 2); // printed after it was saved
    const QString text = pdfText(pdf);
    for (const char* s : {"自定义转账", "0003", "结转管理费用", "记账凭证", "660201", "4103", "办公室", "QM(660201,月,,01)", "JG()",
                          "金额公式"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// 输出 writes the shown columns of the definitions to a file, their heads alone when no
// transfer is defined yet.
TEST(CustomTransferWindow, ExportWritesTheShownColumns)
{
    DefEnv e;
    Window t(e);
    ASSERT_EQ(t.rows(), 0);
    const auto exported = [&](const char* name) {
        const QString path = e.dir.filePath(QString::fromLatin1(name));
        t.w->RTPrn1->strrtpExportFile = path;
        t.tool("Export");
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                           : QStringList();
    };
    const QString heads = QStringLiteral("摘要,科目编码,部门,个人,客户,供应商,项目,方向,金额公式,外币公式,数量公式");
    EXPECT_EQ(exported("none.csv"), QStringList{heads});
    t.add(QStringLiteral("3"), QStringLiteral("结转管理费用"));
    t.line(0, QStringLiteral("660201"), QStringLiteral("贷"), QStringLiteral("QM(660201,月)"));
    EXPECT_EQ(exported("one.csv"), (QStringList{heads, QStringLiteral("结转管理费用,660201,,,,,,贷,\"QM(660201,月)\",,")}));
    EXPECT_TRUE(e.messages().isEmpty()) << e.messages().join(QLatin1Char('|')).toStdString();
}

TEST(CustomTransferWindow, EntryRefusesASetWithoutVoucherTypesOrAccounts)
{
    DefEnv e;
    bool opened = false;
    static bool* flag = nullptr;
    flag = &opened;
    setDefWindow(0, [](SysObject&, QWidget*) { *flag = true; });
    e.c->Execute(QStringLiteral("DELETE FROM dsign"));
    OpenTransferDef(*e.sys, 0);
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("没设置凭证类别，请先设置凭证类别")});
    EXPECT_FALSE(opened);
    e.c->Execute(QStringLiteral("DELETE FROM code"));
    ui::clearShownMessages();
    OpenTransferDef(*e.sys, 6); // no window of that kind yet: nothing happens
    OpenTransferDef(*e.sys, 0);
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("没设置会计科目，请先设置会计科目")});
    EXPECT_FALSE(opened);
    setDefWindow(0, nullptr);
}

// On a screen narrower than the bar with its captions beside the pictures, every button still
// shows (none folded behind the extension arrow) in either toolbar style, and the window stays
// within the screen.
TEST(CustomTransferWindow, EveryToolbarButtonShowsWithinTheScreen)
{
    DefEnv e;
    Window t(e);
    const int room = t.w->screen()->availableGeometry().width();
    t.w->resize(room, t.w->height());
    for (int style : {0, 1, 0}) {
        SCOPED_TRACE(style);
        t.w->show();
        ApplyToolbarStyle(t.w.get(), style);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_LE(t.w->width(), room);
        for (QAction* a : t.w->Toolbar1->actions()) {
            if (a->isSeparator()) continue;
            const QWidget* b = t.w->Toolbar1->widgetForAction(a);
            ASSERT_TRUE(b) << a->objectName().toStdString();
            EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();
        }
    }
}

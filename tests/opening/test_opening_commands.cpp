// The commands of the opening-balance window through its named controls: printing to PDF,
// the direction change, the display toggles, the check window and the clearing window.
#include "OpeningFixture.h"
#include "ClerkRights.h"
#include "ProgFolder.h"

#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "opening/QcCheck.h"
#include "opening/frmQc.h"
#include "opening/frmQcTools.h"
#include "common/ledger/frmDZErrMsg.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// The window under test on a fresh account set. Tests drive it through named controls and
// commands, and read the outcome from the grid, the message log or the set's tables.
struct Window {
    OpeningSet set;
    frmQc* w = nullptr;
    QTableWidget* grid = nullptr;

    explicit Window(int startMonth = 1) : set(startMonth)
    {
        // Message boxes get the answer Yes from this script, so a command that asks first runs on
        // without a person. A test that needs another answer replaces the script.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
        ui::clearShownMessages();
        bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
        open();
    }
    ~Window()
    {
        // The window was built on set.sys, so it goes here, before the member set is destroyed.
        // The script is global and is taken out so that it does not reach later tests.
        delete w;
        ui::clearMessageScript();
    }
    void open()
    {
        // Opening again replaces the window. The grid belongs to the window, so its pointer has to
        // be looked up anew each time.
        delete w;
        w = new frmQc(*set.sys, true);
        w->show();
        grid = w->findChild<QTableWidget*>(QStringLiteral("grdMain"));
    }
    // Saves through the window's own engine with empty debit and credit movements. The assertion
    // leaves only this helper on an unknown code; the calling test goes on. LoadCode is not called
    // here, so a test that prints the openings or wants them reloaded calls it afterwards.
    void save(const char* code, const char* amount)
    {
        const int i = w->engine().indexOf(QString::fromLatin1(code));
        ASSERT_GE(i, 0);
        w->engine().InsertUpdateSum(i, {}, {}, yuan(amount));
    }
    // The engine's index of an account doubles as its grid row, which cell relies on. The code
    // must exist, because QTableWidget::item returns null for a row outside the table.
    int rowOf(const char* code) { return w->engine().indexOf(QString::fromLatin1(code)); }
    QString cell(const char* code, int col) { return grid->item(rowOf(code), col)->text(); }
    // Texts shown since the log was last cleared, oldest first. Reading does not empty the log, so
    // a test clears it before a step whose messages it compares as a whole list.
    QStringList messages()
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages())
            out << m.text;
        return out;
    }
    QAction* tool(const char* key) { return w->Toolbar1->findChild<QAction*>(QString::fromLatin1(key)); }
};

// Runs the pdftotext program, which must be on the path, and returns its output with the page
// layout kept. If the program does not start the result is empty, and the checks for expected text
// then fail.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(OpeningCommands, ToolbarCarriesEveryCommandInOrder)
{
    Window t;
    QStringList keys;
    for (QAction* a : t.w->Toolbar1->actions())
        keys << a->objectName();
    // The whole list is compared, so a moved, added or missing action fails, and so would a
    // separator, which counts as an action with an empty name. Some of these names are also the
    // keys the tests pass to runCommand.
    EXPECT_EQ(keys, (QStringList{"Setup", "Export", "Print", "Preview", "Direct", "Balance", "Find", "Help", "Exit", "Check", "Refresh",
                                 "clear", "BuLu", "HuiZong"}));
    EXPECT_EQ(t.w->MenuPopup->actions().size(), 10);
}

TEST(OpeningCommands, OpeningsPrintToPdfWithinRange)
{
    Window t;
    // Openings are saved on the sub-accounts only. The print is limited to grade 1, so the 1002
    // line has to come from the totals the engine carries upwards.
    t.save("100201", "1000");
    t.save("100202", "500.5");
    t.save("2202", "300");
    t.w->LoadCode();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("qc.pdf"));
    // First-grade accounts from 1001 to 2202 with openings only.
    t.w->PrStartcode = QStringLiteral("1001");
    t.w->PrEndCode = QStringLiteral("2202");
    t.w->PrSgrade = 1;
    t.w->PrEgrade = 1;
    t.w->PrExist = true;
    // Mode 4 writes a PDF to the given path, while mode 3, used further down, writes a text file.
    // The messages are added to the failure output because a refusal is told there.
    ASSERT_TRUE(t.w->PrintQc(4, pdf)) << t.messages().join(QLatin1Char('\n')).toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("期初余额"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("银行存款(1002)"))) << text.toStdString();
    // 1000 on 100201 plus 500.50 on 100202, rolled up to 1002.
    EXPECT_TRUE(text.contains(QStringLiteral("1,500.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("应付账款(2202)")));
    EXPECT_TRUE(text.contains(QStringLiteral("300.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("工行存款")));   // grade 2
    EXPECT_FALSE(text.contains(QStringLiteral("库存现金")));   // no opening
    EXPECT_FALSE(text.contains(QStringLiteral("应交税费")));   // after the range
    EXPECT_TRUE(text.contains(QStringLiteral("2026年度")));
    EXPECT_TRUE(text.contains(QStringLiteral("打印日期：")));

    // Nothing in range: said, and no file.
    t.w->PrStartcode = QStringLiteral("5001");
    // Grades and the openings-only switch keep their values from the first print. No opening was
    // saved between 5001 and 5999, so nothing is left to print.
    t.w->PrEndCode = QStringLiteral("5999");
    ui::clearShownMessages();
    EXPECT_FALSE(t.w->PrintQc(4, dir.filePath(QStringLiteral("none.pdf"))));
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("没有符合条件的打印数据！")});
}

TEST(OpeningCommands, RangeDialogChecksGradesAndCancels)
{
    Window t;
    frmQcYePrn range(*t.set.sys, *t.w);
    // Start grade 3 lies above end grade 2, so OK is refused with a message and the same dialog
    // can be corrected and used again.
    range.txtStartGrade->setValue(3);
    range.txtEndGrade->setValue(2);
    range.Command1->click();
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("级次范围输入错误！")});
    range.txtStartGrade->setValue(1);
    range.txtStartKm->setText(QStringLiteral("1002"));
    range.Check1->setChecked(true);
    range.Command1->click();
    EXPECT_EQ(t.w->PrStartcode, QStringLiteral("1002"));
    // Only the start grade was corrected, from 3 to 1. The end grade 2 typed before the refusal is
    // still in its box and reaches the window now.
    EXPECT_EQ(t.w->PrEgrade, 2);
    EXPECT_TRUE(t.w->PrExist);
    frmQcYePrn again(*t.set.sys, *t.w);
    QTest::keyClick(&again, Qt::Key_Escape);
    // Escape leaves its mark on the main window, which is where the dialog's results go as well.
    EXPECT_TRUE(t.w->PrnCancelFlag);
}

TEST(OpeningCommands, DirectionChangeTurnsTheSubtreeOnScreen)
{
    Window t;
    t.save("222101", "100");
    t.w->LoadCode();
    // The command acts on the account of the current row. The cursor stands on 2221 while the
    // amount was saved on 222101, so the refusal shows that data below the account counts too.
    t.grid->setCurrentCell(t.rowOf("2221"), colQcYe);
    t.w->runCommand(QStringLiteral("Direct"));
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("该科目已有期初数据，不能调整余额方向！")});
    EXPECT_EQ(t.cell("222101", colDir), QStringLiteral("贷"));

    // An opening of zero no longer counts as data, so the same command now gets past the refusal.
    t.save("222101", "0");
    ui::clearShownMessages();
    t.grid->setCurrentCell(t.rowOf("2221"), colQcYe);
    t.w->runCommand(QStringLiteral("Direct"));
    // The single message is the question about the turn from credit to debit, which the script
    // answers with Yes.
    ASSERT_EQ(t.messages().size(), 1);
    EXPECT_TRUE(t.messages()[0].contains(QStringLiteral("贷 ---> 借")));
    // 222103 had no opening saved at all and turns with the rest of the subtree, while 2202
    // outside it keeps its side.
    for (const char* c : {"2221", "222101", "222103"})
        EXPECT_EQ(t.cell(c, colDir), QStringLiteral("借")) << c;
    EXPECT_EQ(t.cell("2202", colDir), QStringLiteral("贷"));

    // A sub-account is refused.
    ui::clearShownMessages();
    t.grid->setCurrentCell(t.rowOf("222102"), colQcYe);
    t.w->runCommand(QStringLiteral("Direct"));
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("只能在总账科目调整余额方向！")});
}

TEST(OpeningCommands, F8ShowsCodesAndShiftF8English)
{
    Window t;
    t.w->activateWindow();
    // Focus takes hold only in an active window, so the test waits for activation before it sets
    // the focus and sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w));
    t.grid->setFocus();
    QTest::keyClick(t.grid, Qt::Key_F8);
    EXPECT_EQ(t.grid->horizontalHeaderItem(0)->text(), QStringLiteral("科目编码"));
    EXPECT_EQ(t.cell("100201", colName), QStringLiteral("100201"));
    QTest::keyClick(t.grid, Qt::Key_F8);
    // The second F8 switches back to names. The two leading blanks are the indent of this
    // second-grade account.
    EXPECT_EQ(t.cell("100201", colName), QStringLiteral("  工行存款"));
    QTest::keyClick(t.grid, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_FALSE(t.w->ChinEngl);
}

TEST(OpeningCommands, CheckWindowMarksStepsAndListsErrors)
{
    Window t;
    t.save("222101", "10");
    // Written past the engine, which would have kept the totals in step: 2221 now says 9 while its
    // sub-account 222101 holds 10.
    t.set.conn->Execute(QStringLiteral("update GL_accsum set mb=? where ccode='2221' and iperiod=1"), {yuan("9").toDb()});
    frmQCDZ dz(*t.set.sys, t.w);
    // Nothing has been found yet, so there is no error list to open. The button becomes available
    // after the check below has met the difference.
    EXPECT_FALSE(dz.Command1->isEnabled());
    dz.Command3->click();
    EXPECT_EQ(dz.lblDZstate[0]->text(), QStringLiteral("X"));
    EXPECT_EQ(dz.lblDZstate[1]->text(), QStringLiteral("Y"));
    EXPECT_EQ(dz.Label1->text(), QStringLiteral("期初对账完毕！"));
    EXPECT_TRUE(dz.Command1->isEnabled());
    EXPECT_FALSE(dz.Command2->isVisible());
    // 显示对账错误 opens the period-end check's error list, with its print
    QString shown;
    // The click below opens a modal dialog and returns only when that closes. The timer is
    // therefore armed first; it fires inside the dialog's event loop, notes what is shown and
    // closes it.
    QTimer::singleShot(50, [&] {
        if (auto* list = qobject_cast<periodend::frmDZErrMsg*>(QApplication::activeModalWidget())) {
            shown = QString::number(list->Grid->rowCount()) + QLatin1Char('|') + list->Grid->item(0, 2)->text() + QLatin1Char('|')
                    + list->Grid->item(0, 7)->text() + QLatin1Char('|') + QString::number(list->cmdPrint->isEnabled())
                    + QString::number(list->Command2->isEnabled());
            list->reject();
        }
    });
    dz.Command1->click();
    // One row, account 2221 in column 2, the message in column 7, then 1 and 1 for the two enabled
    // buttons. An empty text would mean that the expected dialog was not the active one.
    EXPECT_EQ(shown, QStringLiteral("1|2221|金额余额不平|11"));
    // 调整 hands the accounts over as the program wires it, before anything is posted
    periodend::frmDZErrMsg::setAdjustWindow([](QWidget*, const QStringList&) { return false; });
    periodend::frmDZErrMsg list(*t.set.sys, &dz);
    EXPECT_TRUE(list.CmdTz->isEnabled());
    periodend::frmDZErrMsg::setAdjustWindow({});
}

TEST(OpeningCommands, ClearingWindowAsksThenClearsAndReloads)
{
    Window t;
    // 100 and -100 cancel out, so 2221 stands at zero while two of its sub-accounts still hold
    // openings.
    t.save("222101", "100");
    t.save("222102", "-100");
    t.w->LoadCode();
    frmClearQc clr(*t.set.sys, t.w);
    clr.txtKm->setText(QStringLiteral("2221"));
    QList<int> styles;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        styles << m.style;
        return int(ui::vbNo);
    });
    clr.cmdOk->click();
    // A saved opening occupies 12 rows of GL_accsum, so 12 means untouched after the answer No,
    // and 0 further down means removed.
    EXPECT_EQ(t.set.rowCount(QStringLiteral("222101")), 12);
    EXPECT_FALSE(clr.cleared());
    // Besides switching the answer to Yes, this drops the script that refers to the local list
    // styles, which is destroyed before the fixture clears the script.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    clr.cmdOk->click();
    EXPECT_TRUE(clr.cleared());
    EXPECT_EQ(t.set.rowCount(QStringLiteral("222101")), 0);
    // The question is in the log as well, so only the last text is compared.
    EXPECT_EQ(t.messages().last(), QStringLiteral("期初余额清零完毕！"));
    // Read-only windows refuse the command.
    frmQc browse(*t.set.sys, false);
    // A second window on the same set, opened without edit mode. Both commands are turned down in
    // the order they were called.
    ui::clearShownMessages();
    browse.runCommand(QStringLiteral("clear"));
    browse.runCommand(QStringLiteral("HuiZong"));
    EXPECT_EQ(t.messages(), (QStringList{QStringLiteral("只读状态不能清零！"), QStringLiteral("只读状态不能汇总！")}));
}

TEST(OpeningCommands, ConsolidationWindowListsOtherSetsAndRuns)
{
    Window t;
    schema::AccountSetOptions o;
    o.acc = QStringLiteral("002");
    o.name = QStringLiteral("分公司");
    schema::createAccountSet(t.set.db.settings(), o);
    t.set.db.system()->Execute(
        QStringLiteral("insert into UA_Holdauth (cUser_Id,cAcc_Id,iYear,cAuth_Id,iIsUser) values ('demo','002',2026,'GL0103',1)"));
    {
        // The opening to be collected is saved in set 002 on its own connection. The engine and
        // context live only in this block and are gone before the consolidation runs.
        QcContext c;
        c.conn = t.set.db.company(QStringLiteral("002"));
        QcEngine e(c);
        e.LoadCode();
        e.InsertUpdateSum(e.indexOf(QStringLiteral("1001")), {}, {}, yuan("321"));
    }
    // The consolidation window receives a plain pointer to this login, so the owner has to stay in
    // scope as long as the window is used.
    auto login = loginDemo(t.set.db.settings(), QStringLiteral("2026-01-31"));
    frmQcHz hz(*t.set.sys, login.get(), t.w);
    // The target is fixed to the current set 001, the only entry of a disabled box. The source
    // list offers 002 and leaves the target itself out.
    ASSERT_EQ(hz.Combo1->count(), 1);
    EXPECT_EQ(hz.Combo1->currentData().toString(), QStringLiteral("001"));
    EXPECT_FALSE(hz.Combo1->isEnabled());
    ASSERT_EQ(hz.List1->count(), 1);
    EXPECT_EQ(hz.List1->item(0)->text(), QStringLiteral("(002)分公司"));
    EXPECT_FALSE(hz.run()); // nothing chosen
    EXPECT_EQ(t.messages().last(), QStringLiteral("请选择汇总账套！"));
    hz.Command3->click();
    EXPECT_TRUE(hz.run()) << t.messages().join(QLatin1Char('\n')).toStdString();
    // Period 5 is read to show that the opening is carried through the year: 321 at the start, no
    // movements, 321 at the end.
    EXPECT_EQ(t.set.row(QStringLiteral("1001"), 5), QStringLiteral("借/Dr 321.00 0.00 0.00 借/Dr 321.00"));
}

TEST(OpeningCommands, OutputHandsFourColumnsForOpeningPeriodOne)
{
    Window t;
    t.save("100201", "1000");
    t.w->LoadCode();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("qc.csv"));
    t.w->PrSgrade = 1;
    t.w->PrEgrade = 1;
    t.w->PrExist = true;
    t.w->PrintQc(3, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t.messages().join(QLatin1Char('\n')).toStdString();
    // Splits at either kind of line end and drops blank lines, so the count below covers only
    // lines with content.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // The head band's lines come first, then the four columns of an opening in month 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("科目名称,方向,币别/计量,期初余额"))) << lines.join(QLatin1Char('\n')).toStdString();
    // Amounts go out without thousands separators, unlike in the PDF, so they cannot be mistaken
    // for two fields. The third field is empty because the account has no currency or unit.
    EXPECT_TRUE(lines.contains(QStringLiteral("银行存款(1002),借,,1000.00")));
    // Two lines of the head band, the captions and one account. A line for the sub-account 100201
    // would make it five.
    EXPECT_EQ(lines.size(), 4);
}

TEST(OpeningCommands, ClearingALeafIsRefusedBeforeAnyQuestion)
{
    Window t;
    t.save("222101", "100");
    frmClearQc clr(*t.set.sys, t.w);
    clr.txtKm->setText(QStringLiteral("222101"));
    ui::clearShownMessages();
    clr.cmdOk->click();
    // The script would have answered a question with Yes, and the question would be in the log.
    // The refusal standing alone shows that none was asked.
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("此科目为末级科目，不能进行期初余额清零。")});
    EXPECT_EQ(t.set.rowCount(QStringLiteral("222101")), 12);
    EXPECT_FALSE(clr.cleared());
}

TEST(OpeningCommands, EnterInFindConfirmsTheAccountTyped)
{
    Window t;
    // Starts as true so that the test fails if an assertion in the timer function returns early,
    // before the key is sent.
    bool stillOpen = true;
    QTimer::singleShot(50, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->objectName(), QStringLiteral("frmFindKmcode"));
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("Text1"));
        box->setText(QStringLiteral("222101"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // Enter confirms and closes; the reference button would leave the dialog open
        stillOpen = d->isVisible();
        // Closing a dialog that Enter left open lets runCommand return, so the test reports a
        // failure and does not hang.
        if (stillOpen)
            d->close();
    });
    t.w->runCommand(QStringLiteral("Find"));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(t.messages(), QStringList{});
    // The search shows its result by moving the grid's cursor to the account found.
    EXPECT_EQ(t.grid->currentRow(), t.rowOf("222101"));
}

TEST(OpeningCommands, OpeningPrintsFindTheirTemplatesWithoutAWord)
{
    Window t;
    t.save("100201", "1000");
    t.w->LoadCode();
    // what every start of the program does to the set
    common::UpgradeStructAndOptions(*t.set.conn);
    for (const char* key : {"GLQc", "GLQcBl"}) {
        SCOPED_TRACE(key);
        QStringList tpl;
        common::GetPrintTemplate(*t.set.conn, QString::fromLatin1(key), tpl);
        // The template name is the second entry. QStringList::value gives an empty text when the
        // list is shorter, so a missing template fails the check without a crash.
        EXPECT_FALSE(tpl.value(1).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(BookTemplatePath(bookPrintEnv().progPath, tpl.value(1))));
    }
    QTemporaryDir dir;
    ui::clearShownMessages();
    t.w->PrStartcode = QStringLiteral("1001");
    t.w->PrEndCode = QStringLiteral("1002");
    t.w->PrSgrade = 1;
    t.w->PrEgrade = 2;
    t.w->PrExist = true;
    ASSERT_TRUE(t.w->PrintQc(4, dir.filePath(QStringLiteral("qc.pdf"))));
    // A print can succeed and still have shown a box on the way, so the empty log is checked
    // besides the result.
    EXPECT_EQ(t.messages(), QStringList{});
}

// A set that starts in month 3 prints its four amount columns on A4 portrait: every caption
// and every amount on the one page, inside its width.
TEST(OpeningCommands, LaterOpeningPeriodPrintsEveryColumnInsideThePage)
{
    Window t(3);
    // A nine-digit amount makes the columns wide enough to put the page width to the test.
    t.save("100201", "123456789.12");
    t.w->LoadCode();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("qc3.pdf"));
    t.w->PrExist = true;
    ASSERT_TRUE(t.w->PrintQc(4, pdf)) << t.messages().join(QLatin1Char('\n')).toStdString();
    QProcess p;
    // With -bbox the program lists each word with its coordinates in points, which tells where
    // text stands on the page and not just that it is there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\""));
    ASSERT_EQ(out.count(QStringLiteral("<page ")), 1) << out.toStdString();
    const double width = pageRe.match(out).captured(1).toDouble();
    // A4 portrait is 210 mm wide: 210 / 25.4 * 72 gives about 595.3 points.
    ASSERT_NEAR(width, 595.3, 1);
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QMap<QString, double> right;
    double widest = 0;
    for (auto it = wordRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // A word printed more than once keeps its rightmost edge. The map also serves below to
        // tell which words occur, so a caption broken into pieces would be missing from it.
        right[m.captured(3)] = std::max(right.value(m.captured(3)), m.captured(2).toDouble());
        widest = std::max(widest, m.captured(2).toDouble());
    }
    for (const char* caption : {"年初余额", "累计借方", "累计贷方", "期初余额"})
        EXPECT_TRUE(right.contains(QString::fromUtf8(caption))) << caption << "\n" << out.toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral("123,456,789.12"))) << out.toStdString();
    EXPECT_LE(widest, width) << out.toStdString();
}

// A clerk whose account rights hold 1001 and 4001 only: the clearing refuses an account
// outside them, the consolidation (which replaces every opening) is refused, and the error
// list of the check shows only his accounts.
TEST(OpeningCommands, ClerkWithNarrowAccountRightsTouchesAndSeesOnlyHisAccounts)
{
    Window t;
    t.save("100201", "100");
    t.save("100202", "-100");
    schema::AccountSetOptions o;
    o.acc = QStringLiteral("002");
    o.name = QStringLiteral("分公司");
    schema::createAccountSet(t.set.db.settings(), o);
    // The option and the grants are set before the clerk logs in, so his session starts with them;
    // QryByKm, asserted below, confirms that the control by account is on for him.
    ASSERT_TRUE(t.set.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*t.set.conn, {"code"});
    for (const char* code : {"1001", "4001"})
        test::grantRead(*t.set.conn, QStringLiteral("code"), QStringLiteral("u2"), QString::fromLatin1(code));
    t.set.db.system()->Execute(
        QStringLiteral("insert into UA_Holdauth (cUser_Id,cAcc_Id,iYear,cAuth_Id,iIsUser) values ('u2','002',2026,'GL0103',1)"));
    test::Clerk u2(t.set.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    ASSERT_TRUE(u2.sys->AccInfo().QryByKm);

    // 清零 of 1002 (its sub-accounts cancel out): refused, nothing removed, the box keeps the focus.
    frmClearQc clr(*u2.sys);
    clr.show();
    clr.txtKm->setText(QStringLiteral("1002"));
    ui::clearShownMessages();
    clr.cmdOk->click();
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("此操作员无科目编码1002的权限")});
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 12);
    EXPECT_FALSE(clr.cleared());
    // The dialog's own focusWidget is asked, not the application's, so the check does not depend
    // on the window being active.
    EXPECT_EQ(clr.focusWidget(), clr.txtKm);

    // 汇总: refused before its question; the openings stay.
    frmQcHz hz(*u2.sys, u2.lo.get());
    ASSERT_EQ(hz.List1->count(), 1);
    // The sets are chosen first, since with none chosen the run would already stop at that message
    // and not reach the rights.
    hz.Command3->click();
    ui::clearShownMessages();
    hz.Command2->click();
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("您没有全部科目的权限，不能汇总！")});
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 12);
    EXPECT_EQ(t.set.row(QStringLiteral("100201"), 1), QStringLiteral("借/Dr 100.00 0.00 0.00 借/Dr 100.00"));

    // 显示对账错误: the error of 1221 is not listed, that of 1001 is.
    for (const char* code : {"1001", "1221"})
        t.set.conn->Execute(QStringLiteral("insert into gl_merror (cchecktype,cMonth,cCode,ccode_name,iTotal,iDetail,cMsg) "
                                           "values ('客户往来',0,?,?,?,?,'金额余额不平')"),
                            {QString::fromLatin1(code), t.set.sys->KmName(QString::fromLatin1(code)), yuan("10").toDb(), yuan("9").toDb()});
    frmQCDZ dz(*u2.sys);
    // No check is run here. The rows put into gl_merror are enough for the new window to offer the
    // error list at once.
    ASSERT_TRUE(dz.Command1->isEnabled());
    QStringList listed;
    QTimer::singleShot(50, [&] {
        if (auto* list = qobject_cast<periodend::frmDZErrMsg*>(QApplication::activeModalWidget())) {
            for (int r = 0; r < list->Grid->rowCount(); ++r) listed << list->Grid->item(r, 2)->text();
            list->reject();
        }
    });
    dz.Command1->click();
    // Both errors are in the table, and only 1001 is among the clerk's granted accounts.
    EXPECT_EQ(listed, QStringList{QStringLiteral("1001")});
}

// Enter in the range dialog's boxes moves on through the controls without confirming; Enter
// on 确认 confirms.
TEST(OpeningCommands, EnterInTheRangeDialogMovesOnAndPressesTheFocusedButton)
{
    Window t;
    // Emptied so that a start code in the window can only come from a confirmation of this dialog.
    t.w->PrStartcode.clear();
    frmQcYePrn range(*t.set.sys, *t.w);
    range.show();
    range.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&range));
    range.txtStartKm->setFocus();
    QTest::keyClicks(range.txtStartKm, QStringLiteral("1002"));
    QTest::keyClick(range.txtStartKm, Qt::Key_Return);
    EXPECT_TRUE(range.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), range.txtEndKm);
    // On through the other boxes, none confirming, to 确认.
    for (QWidget* next : std::initializer_list<QWidget*>{range.txtStartGrade, range.txtEndGrade, range.Check1, range.Command1}) {
        // The key goes to whatever holds the focus, so each press starts where the last one ended.
        // A wrong stop ends the test, as the following keys would land in other controls.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(range.isVisible());
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    ASSERT_EQ(QApplication::focusWidget(), range.Command1);
    // Five presses of Enter so far, and still nothing has been handed to the window.
    EXPECT_TRUE(t.w->PrStartcode.isEmpty());
    QTest::keyClick(range.Command1, Qt::Key_Return);
    EXPECT_FALSE(range.isVisible());
    EXPECT_EQ(t.w->PrStartcode, QStringLiteral("1002"));
}

// The balance table window on the frame, its query dialog with saved conditions, filter,
// find, drills, print to PDF and export read back, and the print run.
#include "BookKeys.h"
#include "MarkedTail.h"
#include "ProgFolder.h"
#include "CondLifetime.h"
#include "../books_zz/LedgerFixture.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/MxzLayout.h"
#include "books/frame/BookServices.h"
#include "books/balance/BalanceArea.h"
#include "books/balance/YeCond.h"
#include "books/balance/YeFind.h"
#include "books/balance/YeSource.h"
#include "books/balance/ZzYePrn.h"
#include "books/balance/yemain.h"
#include "common/core/Launchers.h"
#include "common/BookLaunchers.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/RTPrn.h"
#include "platform/session/QueryStore.h"
#include "platform/suite/ReferDialog.h"
#include "ClerkRights.h"

#include <array>

#include <QTest>
#include <QTimer>
#include <functional>
#include <QKeyEvent>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QToolButton>

using namespace gl;
using namespace gl::books;
using namespace gl::books::balance;
using namespace gl::test;

namespace {

// Runs an external tool and returns its standard output as UTF-8, waiting at most 30 seconds. Exit
// code and error output are not looked at, so a tool that can't be started gives an empty string.
// The tests here rely on pdftotext and unzip being on the path.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Ledger fixture plus the process-wide state the window works with: the book services and the
// print environment. Both are reset on construction and again on destruction, so a test may change
// them freely without touching the next one. One environment at a time.
struct WindowEnv : LedgerEnv {
    // Holds the PDFs, workbooks, forms and local print database a test writes. Qt removes the
    // folder with the object, which happens after the destructor body has deleted the window.
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    WindowEnv()
    {
        // The deleter does nothing because sys belongs to the fixture base. The pointer only lends
        // it out and must not be used after the environment is gone.
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        // Captures this and reads sp at call time, so a test that puts another session into sp
        // switches the services to that operator without registering anything again.
        bookServices().session = [this] { return sp; };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        // The local print database lies in the temporary folder under a known path, so a test can
        // open it after a print and check the stored head fields.
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    ~WindowEnv()
    {
        // The open window is found through a global, so it would be reused by the next test if
        // left. It goes first, while the services and the session it was opened with still exist.
        if (yemain* w = openYeWindow()) delete w;
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    // The dialog's OK for months, an account range and grades; the window it opened.
    yemain* query(int m1, int m2, const QString& from, const QString& to, int g1, int g2, bool unposted = false)
    {
        // The dialog is a local here, while the window it opens lives on until the environment
        // deletes it.
        YeCond d(sp);
        // The month lists carry the month number as item data. findData gives -1 for a month not
        // in the list, which would leave nothing selected.
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(m1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(m2));
        d.txtKmStart->setText(from);
        d.txtKmEnd->setText(to);
        d.txtGradeStart->setText(QString::number(g1));
        d.txtGradeEnd->setText(QString::number(g2));
        d.chkInclude->setChecked(unposted);
        // click() runs the OK handler before it returns, so the window is already filled on the
        // next line. If the dialog refuses its input, the result is whatever window was open
        // before, or null when there was none.
        d.cmdOK->click();
        return openYeWindow();
    }
};

// Finds the first row with this text in the code column, hidden rows included. Total rows can be
// looked up too, because their caption, such as 合计, stands in that column. Gives -1 if there is
// none, so callers that use the result unchecked count on the row being there.
int rowOfCode(yemain* w, const QString& code)
{
    for (int r = 0; r < w->grid()->Rows(); ++r)
        if (w->grid()->TextMatrix(r, colCode) == code) return r;
    return -1;
}

// The print dialog on months 1 to 3 of the accounts 8801 to 8802.
void firstQuarterOf8801To8802(ZzYePrn& d)
{
    // Grades and page style stay as the dialog set them; the tests change those on their own to
    // see what each does.
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
    d.txtKmStart->setText(QStringLiteral("8801"));
    d.txtKmEnd->setText(QStringLiteral("8802"));
}

} // namespace

TEST(YeWindow, QueryShowsTheTableInEveryStyle)
{
    WindowEnv e;
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("发生额及余额表"));
    // The grid shows the engine's rows cell by cell.
    Yeb y;
    YeQuery q;
    q.startPeriod = 1;
    q.endPeriod = 3;
    q.kmStart = QStringLiteral("8801");
    q.kmEnd = QStringLiteral("8802");
    q.gradeStart = 1;
    q.gradeEnd = 2;
    // The same months, accounts and grades as in the dialog, given to the engine directly. The
    // window is then compared with rows that never passed through the dialog or the grid.
    applyQuery(y, q);
    const QVector<YeRow> rows = y.NewYeToGrid(e.sys, Yeb::GetYEBNum());
    // Must hold before the loop, which uses one row index for both sides.
    ASSERT_EQ(w->grid()->Rows(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < yeColCount; ++c) EXPECT_EQ(w->grid()->TextMatrix(r, c), rows[r].cells[c]) << r << "," << c;
    // 金额式: debit and credit columns; the grand total (no code) hidden, in the fixed code
    // column too, so the rows stay beside the others.
    EXPECT_GT(w->grid()->colWidthTwips(colBeginDebit), 0);
    // A style hides a column by giving it width 0, so the width tells which columns are shown.
    EXPECT_EQ(w->grid()->colWidthTwips(colBeginAmt), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(colLx), 0);
    // The hidden grand total is still the last row: it counts in Rows() and keeps its text. Code
    // that walks the grid must ask isRowHidden to know what the user sees.
    EXPECT_EQ(w->grid()->TextMatrix(rows.size() - 1, colName), QStringLiteral("试算结果平衡"));
    EXPECT_TRUE(w->grid()->isRowHidden(rows.size() - 1));
    // The fixed columns are drawn by a table view of their own, found by its object name. It keeps
    // its own row visibility, so a row hidden in just one of the two views would shift codes
    // against amounts.
    auto* frozen = w->grid()->findChild<QTableView*>(QStringLiteral("frozenCols"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isRowHidden(rows.size() - 1));
    // Hidden in the styles without foreign amounts, shown again in the others.
    for (const auto& [style, hidden] : {std::pair{QStringLiteral("数量金额式"), true}, std::pair{QStringLiteral("数量外币式"), false},
                                        std::pair{QStringLiteral("金额式"), true}, std::pair{QStringLiteral("外币金额式"), false}}) {
        // The styles are ordered so that the row goes hidden, shown, hidden, shown, which tests
        // both directions of the switch. The last one, 外币金额式, stays selected, and the column
        // checks after the loop depend on that.
        w->styleCombo()->setCurrentText(style);
        EXPECT_EQ(w->grid()->isRowHidden(rows.size() - 1), hidden) << style.toStdString();
        EXPECT_EQ(frozen->isRowHidden(rows.size() - 1), hidden) << style.toStdString();
    }
    // 外币金额式: direction, foreign and amount; the last row shown with its caption.
    EXPECT_EQ(w->grid()->colWidthTwips(colBeginDebit), 0);
    EXPECT_GT(w->grid()->colWidthTwips(colEndFc), 0);
    EXPECT_GT(w->grid()->colWidthTwips(colEndDir), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(colEndQty), 0);
    EXPECT_EQ(w->grid()->TextMatrix(rows.size() - 1, colName), QStringLiteral("试算结果平衡"));
    // Default widths: code 1500, name 2200, directions 300, foreign and amounts the set's own;
    // class number and code are the fixed columns.
    w->runCommand(QStringLiteral("rRestore"));
    const BookColWidths set = BookColWidths::fromSession(e.sys);
    for (const auto& [col, twips] : {std::pair{colCode, 1500}, std::pair{colName, 2200}, std::pair{colBeginDir, 300},
                                     std::pair{colEndDir, 300}, std::pair{colEndFc, set.wb}, std::pair{colEndAmt, set.je}})
        EXPECT_NEAR(w->grid()->colWidthTwips(col), twips, 15) << col;
    EXPECT_EQ(w->grid()->bookLayout().fixedCols, 2);
    // 累计 hides and shows the year's columns.
    EXPECT_GT(w->grid()->colWidthTwips(colYearDebitAmt), 0);
    w->runCommand(QStringLiteral("rView2"));
    EXPECT_FALSE(w->cumulativeShown());
    EXPECT_EQ(w->grid()->colWidthTwips(colYearDebitAmt), 0);
    w->runCommand(QStringLiteral("rView2"));
    EXPECT_GT(w->grid()->colWidthTwips(colYearDebitAmt), 0);
    // A second query refills the same window.
    yemain* again = e.query(1, 1, QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    EXPECT_EQ(again, w);
    EXPECT_EQ(w->grid()->TextMatrix(0, colCode), QStringLiteral("8801"));
    // January alone closes at 1,981.00, while March closes 8801 at 1,773.00. The value therefore
    // proves that the refill used the new end month and did not keep old cells.
    EXPECT_EQ(w->grid()->TextMatrix(0, colEndAmt), QStringLiteral("1,981.00"));
}

TEST(YeWindow, RowChangeShowsTheAccountsUnitAndCurrency)
{
    WindowEnv e;
    // Gives 880201 a quantity unit, which the label check needs; the currency of 880102 is already
    // in the ledger.
    e.c->Execute(QStringLiteral("UPDATE code SET cmeasure = '吨' WHERE ccode = '880201'"));
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2);
    ASSERT_NE(w, nullptr);
    // The month text of the page head. It has to stay at the front of the label on every row, with
    // unit or currency only added behind it.
    const QString month = w->currentPage().head.value(QStringLiteral("Month"));
    auto* info = w->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    ASSERT_NE(info, nullptr);
    struct Case {
        // The four rows cover an account with a currency, one with a unit, one with neither, and a
        // total row that is no account at all. An empty unit or currency means its caption must be
        // missing.
        const char* code;
        QString unit, currency;
    } cases[] = {{"880102", {}, QStringLiteral("币种：美元")},
                 {"880201", QStringLiteral("数量单位：吨"), {}},
                 {"880101", {}, {}},
                 {"合计", {}, {}}};
    for (const Case& c : cases) {
        const int r = rowOfCode(w, QString::fromUtf8(c.code));
        ASSERT_GE(r, 0) << c.code;
        // Moving the current row is what updates the label, and it does so at once, so the text
        // can be read on the next line.
        w->grid()->setCurrentRowIndex(r);
        const QString label = info->text();
        EXPECT_TRUE(label.startsWith(month)) << c.code;
        // Compares presence with expectation in both directions. After 880102 has shown its
        // currency, the step to 880201 must take that caption away again, so a label left over
        // from the previous row fails here.
        EXPECT_EQ(label.contains(QStringLiteral("数量单位：")), !c.unit.isEmpty()) << c.code;
        EXPECT_EQ(label.contains(QStringLiteral("币种：")), !c.currency.isEmpty()) << c.code;
        if (!c.unit.isEmpty()) {
            EXPECT_TRUE(label.contains(c.unit)) << c.code;
        }
        if (!c.currency.isEmpty()) {
            EXPECT_TRUE(label.contains(c.currency)) << c.code;
        }
    }
}

// The keys of the window and of its query, find and filter dialogs, pressed as real keys.
TEST(YeWindow, EachKeyOfTheWindowAndItsDialogsDoesWhatItsNamed)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'Goods' WHERE ccode = '8801'"));
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2);
    ASSERT_NE(w, nullptr);
    // Looks the row up on each call instead of keeping an index, as the grid may be refilled
    // between calls.
    const auto name8801 = [w] { return w->grid()->TextMatrix(rowOfCode(w, QStringLiteral("8801")), colName); };
    ASSERT_EQ(name8801(), QStringLiteral("科目8801"));
    // Each entry is a key, its modifiers and the name of what should come up. F2 has an empty
    // name: it opens the account lookup in the dialogs' boxes but does nothing in the window
    // itself.
    expectWindowKeys(w, {{Qt::Key_F7, Qt::NoModifier, "frmKJYL"},
                         {Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                         {Qt::Key_K, Qt::ControlModifier, "YeCond"},
                         {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "YeCond"},
                         {Qt::Key_F2, Qt::NoModifier, ""}});
    EXPECT_EQ(helpTopicsOfF1(w).size(), 1); // the window's help
    // F8: the English names, and back again.
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(name8801(), QStringLiteral("Goods"));
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(name8801(), QStringLiteral("科目8801"));

    // While a new query fills the window, Ctrl+K does nothing.
    QString whileFilling = QStringLiteral("<not pressed>");
    // Progress signals arrive in the middle of the fill, which makes them the place to press a key
    // while isFilling() is true. The marker test limits this to the first such signal.
    const QMetaObject::Connection c = QObject::connect(w, &BookWindow::progressText, w, [&] {
        if (w->isFilling() && whileFilling == QStringLiteral("<not pressed>")) whileFilling = effectOfKey(w, Qt::Key_K, Qt::ControlModifier);
    });
    ASSERT_EQ(e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2), w);
    // The slot refers to a local variable, so it must not stay connected for later fills.
    QObject::disconnect(c);
    EXPECT_EQ(whileFilling, QString());

    // The account boxes of the query, find and filter dialogs.
    YeCond cond(e.sp);
    // The second argument chooses the role: false makes the find dialog, true the filter dialog.
    YeCodeDialog find(e.sp, false), filter(e.sp, true);
    expectAccountBoxKeys(cond, {cond.txtKmStart, cond.txtKmEnd});
    expectAccountBoxKeys(find, {find.txtCode});
    expectAccountBoxKeys(filter, {filter.txtCode});
    // Enter in the find box moves on to 确定 and leaves the dialog open.
    find.show();
    find.txtCode->setFocus();
    QTest::keyClicks(find.txtCode, QStringLiteral("8801"));
    // Return in a line edit normally travels on to the dialog, where Qt presses the default
    // button. The checks below make sure the box uses the key up itself and only moves the focus.
    QTest::keyClick(find.txtCode, Qt::Key_Return);
    EXPECT_TRUE(find.isVisible());
    EXPECT_EQ(find.focusWidget(), find.cmdOk);
    EXPECT_EQ(find.txtCode->text(), QStringLiteral("8801"));
}

TEST(YeWindow, ConditionRefusalsAndSavedConditions)
{
    WindowEnv e;
    YeCond d(e.sp);
    // 10 and 9 show that grades are compared as numbers. Compared as text, "10" sorts before "9"
    // and the range would pass.
    d.txtGradeStart->setText(QStringLiteral("10"));
    d.txtGradeEnd->setText(QStringLiteral("9"));
    d.cmdOK->click();
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始级次不能大于终止级次！"));
    // Every step first repairs the input refused before, then breaks one other rule, so the last
    // message can only come from the rule under test.
    d.txtGradeStart->setText(QStringLiteral("1"));
    d.txtGradeEnd->setText(QStringLiteral("2"));
    d.txtYeStart->setText(QStringLiteral("500"));
    d.txtYeEnd->setText(QStringLiteral("100"));
    d.cmdOK->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("余额下限不能大于余额上限！"));
    d.txtYeStart->clear();
    d.txtYeEnd->clear();
    d.txtKmStart->setText(QStringLiteral("no such"));
    d.cmdOK->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("科目输入非法！"));
    // Both codes exist this time, so the check for unknown accounts passes and the order check is
    // reached.
    d.txtKmStart->setText(QStringLiteral("8802"));
    d.txtKmEnd->setText(QStringLiteral("8801"));
    d.cmdOK->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始科目不能大于终止科目！"));
    // None of the refused clicks has opened a window; the checks run before the table is built.
    EXPECT_EQ(openYeWindow(), nullptr);

    // Twelve items saved under "ZYE" come back by a click on their node.
    YeCond s(e.sp);
    // Replaces the prompt for the condition's name, which would otherwise wait for a user. The
    // asker is static and shared by all YeCond dialogs, so it is cleared again right after saving.
    YeCond::setNameAsker([](QWidget*) { return QStringLiteral("美元科目"); });
    s.cboMonthEnd->setCurrentIndex(s.cboMonthEnd->findData(3));
    s.txtKmStart->setText(QStringLiteral("8801"));
    s.txtYeStart->setText(QStringLiteral("10"));
    // The list text ends in a blank and findText looks for an exact match, so without the blank
    // the result would be -1. The query itself carries the trimmed name, as checked further down.
    s.cboWbName->setCurrentIndex(s.cboWbName->findText(QStringLiteral("美元 ")));
    // Clicked rather than set, because setChecked() emits no clicked signal and a handler on it
    // would not run. With last-grade accounts chosen, the start grade comes back empty.
    s.chkAllEnd->click();
    s.chkInclude->setChecked(true);
    ASSERT_EQ(s.items().size(), 12);
    s.Command1[0]->click();
    YeCond::setNameAsker({});
    ASSERT_EQ(s.TreeView1->topLevelItem(0)->childCount(), 1);
    // A new dialog, built after saving, so its tree and values can only come from the stored
    // condition and not from the controls of s.
    YeCond t(e.sp);
    t.nodeClicked(t.TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(t.txtKmStart->text(), QStringLiteral("8801"));
    EXPECT_EQ(t.txtYeStart->text(), QStringLiteral("10"));
    EXPECT_EQ(t.cboMonthEnd->currentData().toInt(), 3);
    EXPECT_EQ(t.query().currency, QStringLiteral("美元"));
    EXPECT_TRUE(t.chkAllEnd->isChecked());
    EXPECT_TRUE(t.txtGradeStart->text().isEmpty());
    EXPECT_TRUE(t.chkInclude->isChecked());
    // OK runs that condition: last-grade accounts in US dollars, closing from 10 up.
    t.cmdOK->click();
    yemain* w = openYeWindow();
    ASSERT_NE(w, nullptr);
    // 880102 is the one account left by the currency and the last-grade choice, so the class
    // subtotal follows directly in the second row.
    EXPECT_EQ(w->grid()->TextMatrix(0, colCode), QStringLiteral("880102"));
    EXPECT_EQ(w->grid()->TextMatrix(1, colCode), QStringLiteral("资产小计"));
    // The window keeps that dialog; a new one starts afresh.
    EXPECT_EQ(w->condDialog(), &t);
    YeCond u(e.sp);
    EXPECT_EQ(u.txtKmStart->text(), QString());
    // The two boxes joined: "1" and "1" give "11", which checks both default grades in one
    // comparison.
    EXPECT_EQ(u.txtGradeStart->text() + u.txtGradeEnd->text(), QStringLiteral("11"));
    EXPECT_FALSE(u.chkInclude->isChecked());
}

// While the balance table is open, its menu entry asks again with the last choice; closing the
// table unloads its dialog, so the next query starts from grade 1 to 1 with empty boxes.
TEST(YeWindow, ClosingTheTableForgetsItsCondition)
{
    WindowEnv e;
    RegisterBalanceArea({});
    // OpenBalanceTable takes no arguments, so the login is put into the global beforehand. It is
    // reset at the end of the test so that the global does not hold on to this environment's
    // login.
    gLoginObj = e.lo;
    // The helper is generic over dialog and window. It is handed the menu entry, the way to find
    // the open window, and the button that confirms the dialog.
    expectConditionLivesWithItsBook<YeCond, yemain>([] { common::OpenBalanceTable(); }, [] { return openYeWindow(); },
                                                    [](YeCond* d) { return d->cmdOK; });
    gLoginObj.reset();
}

TEST(YeWindow, FilterFindAndNameSwitch)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'Cash' WHERE ccode = '880101'"));
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2);
    ASSERT_NE(w, nullptr);
    w->applyFilter(QStringLiteral("880201"));
    // The totals go as well: an exact code leaves just the row that matches it, without 合计 or
    // subtotals.
    EXPECT_EQ(w->visibleRowCount(), 1);
    EXPECT_FALSE(w->findCode(QStringLiteral("880101"))); // hidden by the filter
    w->applyFilter(QString());
    EXPECT_TRUE(w->findCode(QStringLiteral("880101")));
    EXPECT_EQ(w->grid()->currentRowIndex(), rowOfCode(w, QStringLiteral("880101")));
    // The patterns follow SQL LIKE: % stands for any run of characters and _ for exactly one. So
    // 880_ matches 8802, but not 88021, which has one character too many.
    EXPECT_TRUE(codeMatches(QStringLiteral("880201"), QStringLiteral("8802%")));
    EXPECT_TRUE(codeMatches(QStringLiteral("8802"), QStringLiteral("880_")));
    EXPECT_FALSE(codeMatches(QStringLiteral("88021"), QStringLiteral("880_")));
    // The dialogs: an unknown code is refused and the dialog stays.
    YeCodeDialog f(e.sp, false, w);
    // The callback's result decides what OK does: false brings the refusal message and keeps the
    // dialog open, so findCode can be passed on as it is.
    f.onOk = [w](const QString& c) { return w->findCode(c); };
    f.txtCode->setText(QStringLiteral("no such"));
    f.cmdOk->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("科目输入非法！"));
    f.txtCode->setText(QStringLiteral("8802"));
    f.cmdOk->click();
    EXPECT_EQ(w->grid()->currentRowIndex(), rowOfCode(w, QStringLiteral("8802")));
    // Names to English names and back; total rows untouched.
    const int r = rowOfCode(w, QStringLiteral("880101"));
    // The same command switches to English names and back, so an even number of calls restores the
    // grid.
    w->runCommand(QStringLiteral("rCode"));
    EXPECT_EQ(w->grid()->TextMatrix(r, colName), QStringLiteral("Cash"));
    // A total row has no account to take a name from; its name cell is empty and has to stay so.
    EXPECT_EQ(w->grid()->TextMatrix(rowOfCode(w, QStringLiteral("合计")), colName), QString());
    w->runCommand(QStringLiteral("rCode"));
    EXPECT_EQ(w->grid()->TextMatrix(r, colName), QStringLiteral("科目880101"));
}

// 过滤 through its dialog: OK keeps the account's row; Esc in the dialog, like 取消, shows every
// row again.
TEST(YeWindow, FilterDialogEscShowsEveryRowAgain)
{
    WindowEnv e;
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2);
    ASSERT_NE(w, nullptr);
    const int all = w->visibleRowCount();
    ASSERT_GT(all, 1);
    auto filter = [w](const std::function<void(YeCodeDialog*)>& answer) {
        bool asked = false;
        // rFilt opens the dialog modally and runCommand does not return until it closes. The zero
        // timer is therefore set first and fires inside the dialog's own event loop, where it can
        // fill in and answer the dialog.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<YeCodeDialog*>(QApplication::activeModalWidget());
            // Without the expected dialog, asked stays false and the caller's ASSERT reports it.
            if (!d) return;
            asked = true;
            answer(d);
        });
        w->runCommand(QStringLiteral("rFilt"));
        return asked;
    };
    ASSERT_TRUE(filter([](YeCodeDialog* d) {
        d->txtCode->setText(QStringLiteral("880201"));
        d->cmdOk->click();
    }));
    EXPECT_EQ(w->visibleRowCount(), 1);
    // The filter from the first call is still active at this point, so Esc has to remove it and
    // not merely leave things as they are.
    ASSERT_TRUE(filter([](YeCodeDialog* d) { QTest::keyClick(d->txtCode, Qt::Key_Escape); }));
    EXPECT_EQ(w->visibleRowCount(), all);
}

TEST(YeWindow, DrillsToTheDetailLedgerAndTheAuxiliaryBooks)
{
    WindowEnv e;
    // The auxiliary flags are written before the query, so that the rows are built with them and
    // get their marking.
    e.c->Execute(QStringLiteral("UPDATE code SET bcus = 1 WHERE ccode = '880201'"));
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '00' WHERE ccode = '880202'"));
    // Months 2 to 3 with unposted vouchers differ from the dialog's defaults, so the values that
    // reach the drill target must come from this query.
    yemain* w = e.query(2, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 2, true);
    ASSERT_NE(w, nullptr);
    DrillRequest got;
    // The target only records the request. It refers to a local and is replaced by an empty one
    // below, both to end that reference and to test the drill with no target registered.
    registerDrillTarget(drillDetailLedger(), [&](const DrillRequest& r) { got = r; });
    w->grid()->setCurrentRowIndex(rowOfCode(w, QStringLiteral("880101")));
    w->runCommand(QStringLiteral("rView1"));
    EXPECT_EQ(got.account, QStringLiteral("880101"));
    EXPECT_EQ(got.monthFrom, 2);
    EXPECT_EQ(got.monthTo, 3);
    EXPECT_TRUE(got.includeUnposted);
    registerDrillTarget(drillDetailLedger(), {});
    ui::clearShownMessages();
    w->runCommand(QStringLiteral("rView1"));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("明细账功能在本版本中尚未提供。"));
    // Total rows: nothing.
    ui::clearShownMessages();
    w->grid()->setCurrentRowIndex(rowOfCode(w, QStringLiteral("合计")));
    w->runCommand(QStringLiteral("rView1"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // A customer account while customer books are not shown: nothing; shown: its book.
    w->grid()->setCurrentRowIndex(rowOfCode(w, QStringLiteral("880201")));
    // The display flag is read when the drill runs: switching it takes effect without a new query.
    e.sys.AccInfo().CusDisplay = false;
    w->runCommand(QStringLiteral("rView1"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    e.sys.AccInfo().CusDisplay = true;
    w->runCommand(QStringLiteral("rView1"));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("客户科目余额表功能在本版本中尚未提供。"));
    // Department and project accounting: the department-project ledger; its tip.
    w->grid()->setCurrentRowIndex(rowOfCode(w, QStringLiteral("880202")));
    w->runCommand(QStringLiteral("rView1"));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门项目总账功能在本版本中尚未提供。"));
    KmPro k;
    // GetKmPro fills k with the account's properties. From these come both the tip and the name of
    // the book to open, so the two can be checked without the window.
    ASSERT_TRUE(e.sys.GetKmPro(QStringLiteral("880202"), k));
    EXPECT_EQ(auxKindTip(k), QStringLiteral("部门项目"));
    EXPECT_EQ(auxDrillTarget(k), QStringLiteral("部门项目总账"));
    ASSERT_TRUE(e.sys.GetKmPro(QStringLiteral("880201"), k));
    EXPECT_EQ(auxKindTip(k), QStringLiteral("客户往来"));
    // Rows of auxiliary accounts are marked.
    EXPECT_GE(w->grid()->bookRows()[rowOfCode(w, QStringLiteral("880201"))].backColor, 0);
    EXPECT_LT(w->grid()->bookRows()[rowOfCode(w, QStringLiteral("880101"))].backColor, 0);
}

TEST(YeWindow, PrintedToPdfAndExportedReadBack)
{
    WindowEnv e;
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 1);
    ASSERT_NE(w, nullptr);
    const QString pdf = e.tmp.filePath(QStringLiteral("ye.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    // -layout keeps the columns of a row side by side in the text, and the final - sends it to
    // standard output. The 663.00 looked for is the total of the movements: 363.00 on one account
    // plus 300.00 on the other.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* s : {"发生额及余额表", "月份：2026.01-2026.03", "科目8801", "合计", "资产小计", "1,710.00", "1,773.00", "663.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    expectMarkedTail(text, e.sys);

    const QString xlsx = e.tmp.filePath(QStringLiteral("ye.xlsx"));
    w->applyFilter(QStringLiteral("8801")); // hidden rows are written all the same
    ASSERT_EQ(w->exportTable(xlsx), 0);
    // An xlsx file is a zip archive. Texts are kept once in sharedStrings.xml and numbers in the
    // sheet itself, hence two parts to read.
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char* s : {"年度", "月份", "币种", "2026", "月份：2026.01-2026.03", "科目8801", "科目8802", "合计", "资产小计",
                          "期初余额借方", "期末余额贷方"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(strings.contains(QStringLiteral("试算结果平衡"))); // hidden by the style, written all the same
    // Amounts are stored as plain numbers, 1710 and not "1,710.00", so a spreadsheet can calculate
    // with them.
    for (const char* n : {"<v>1710</v>", "<v>1773</v>", "<v>663</v>", "<v>363</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1String(n))) << n;
}

// The screen print takes paper and orientation from the saved page set-up of the page style
// and always the margins 150, 120, 200, 250.
TEST(YeWindow, ScreenPrintKeepsItsOwnMargins)
{
    WindowEnv e;
    QStringList asked;
    // Stands in for the stored page set-up and notes the keys asked for. The answer holds paper
    // size 9, "True" for landscape, and margins 10 to 40, which differ from the fixed ones so that
    // a mix-up would show.
    bookPrintEnv().getPrnSetup = [&asked](const QString& key) {
        asked << key;
        return QStringList{QStringLiteral("9"), QStringLiteral("True"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                           QStringLiteral("40")};
    };
    yemain* w = e.query(1, 3, QStringLiteral("8801"), QStringLiteral("8802"), 1, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->printToPdf(e.tmp.filePath(QStringLiteral("margins.pdf"))), 0);
    EXPECT_TRUE(asked.contains(QStringLiteral("GLYebJe"))) << asked.join(QLatin1Char(' ')).toStdString();
    // The control keeps the settings of the last print, so it can be examined only after
    // printToPdf has run.
    print::RTPrn* ctl = w->printControl();
    long m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    ctl->rtpGetMargin(m1, m2, m3, m4);
    EXPECT_EQ((std::array<long, 4>{m1, m2, m3, m4}), (std::array<long, 4>{150, 120, 200, 250}));
    EXPECT_EQ(ctl->lngrtpPaperOrient, 1);
    EXPECT_EQ(ctl->lngrtpPaperSize, 9);
}

TEST(ZzYePrn, PrintRunReusesItsRowsUntilAConditionChanges)
{
    WindowEnv e;
    ZzYePrn d(e.sp);
    firstQuarterOf8801To8802(d);
    const QString pdf = e.tmp.filePath(QStringLiteral("yeprn.pdf"));
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* s : {"发生额及余额表", "2026.01—2026.03", "[正式账簿]", "科目8802", "合计", "1,773.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    expectMarkedTail(text, e.sys);
    // runs() counts how often the engine has built the rows, which shows whether a print reused
    // them.
    EXPECT_EQ(d.runs(), 1);
    // 金额式 leaves the grand total (no code) off the paper.
    EXPECT_EQ(d.cboZyStyle->currentText(), QStringLiteral("金额式"));
    EXPECT_FALSE(text.contains(QStringLiteral("试算结果"))) << text.toStdString();
    // Another page style: the same rows, the grand total printed; another grade: a new run.
    d.cboZyStyle->setCurrentText(QStringLiteral("外币金额式"));
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    EXPECT_EQ(d.runs(), 1);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).contains(QStringLiteral("试算结果平衡")));
    d.txtGradeEnd->setText(QStringLiteral("2"));
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    EXPECT_EQ(d.runs(), 2);
    // Grades compared as numbers; an empty range has nothing to print.
    d.txtGradeStart->setText(QStringLiteral("10"));
    d.txtGradeEnd->setText(QStringLiteral("9"));
    EXPECT_EQ(d.PrintYeTable(BookPdf, pdf), -1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("级次范围错误！"));
    d.txtGradeStart->setText(QStringLiteral("1"));
    d.txtGradeEnd->setText(QStringLiteral("1"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(12));
    d.txtKmStart->setText(QStringLiteral("880103"));
    d.txtKmEnd->setText(QStringLiteral("880103"));
    d.txtGradeStart->setText(QStringLiteral("2"));
    d.txtGradeEnd->setText(QStringLiteral("2"));
    // With its period sums gone, 880103 yields no rows. The input itself is accepted, and the
    // print ends with -1 and the message about missing data.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accsum WHERE ccode = '880103'"));
    EXPECT_EQ(d.PrintYeTable(BookPdf, pdf), -1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可供打印的数据！"));
}

// A style too wide for one page goes on pages across: every page names its rows by code,
// name and the opening direction; a direction the style hides takes no room on any page.
TEST(ZzYePrn, PagesAcrossRepeatCodeNameAndOpeningDirection)
{
    WindowEnv e;
    ZzYePrn d(e.sp);
    firstQuarterOf8801To8802(d);
    const QString pdf = e.tmp.filePath(QStringLiteral("across.pdf"));
    // Reads the current PDF one page at a time, because the checks concern what each page repeats.
    // Past the last page the tool returns no text, which ends the loop; 20 is just an upper limit.
    auto pages = [&] {
        QStringList out;
        for (int p = 1; p <= 20; ++p) {
            const QString t = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p),
                                                                QStringLiteral("-l"), QString::number(p), pdf, QStringLiteral("-")});
            if (t.trimmed().isEmpty()) break;
            out << t;
        }
        return out;
    };
    d.cboZyStyle->setCurrentText(QStringLiteral("数量外币式"));
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    const QStringList across = pages();
    // With a single page the loop below would say nothing about repeated columns, so the style has
    // to be wide enough to split.
    ASSERT_GE(across.size(), 2);
    // Code, name and opening direction must follow one another in this order: 8801 opens on the
    // debit side (借), 8802 on the credit side (贷).
    const QRegularExpression debit(QStringLiteral("8801\\s+科目8801\\s+借\\s")), credit(QStringLiteral("8802\\s+科目8802\\s+贷\\s"));
    for (const QString& page : across) {
        EXPECT_TRUE(page.contains(debit) && page.contains(credit)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("科目名称"))) << page.toStdString();
    }
    // The closing balance keeps its own direction beside the repeated one.
    EXPECT_TRUE(across.last().contains(QRegularExpression(QStringLiteral("科目8801\\s+借\\s+借\\s+1,773\\.00")))) << across.last().toStdString();
    // 金额式 shows no direction: the repeated columns are code and name, the amounts beside them.
    d.cboZyStyle->setCurrentText(QStringLiteral("金额式"));
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    const QStringList amounts = pages();
    ASSERT_FALSE(amounts.isEmpty());
    for (const QString& page : amounts) {
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("科目8801\\s+[0-9,]+\\.[0-9]{2}")))) << page.toStdString();
        // Any direction mark right after the name would mean that the hidden column still takes up
        // room.
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("科目880[12]\\s+[借贷平]")))) << page.toStdString();
    }
}

// The program's own balance table form (金额式), as a new account set has it and as earlier
// forms stored it: every amount column of a row, and the form's head and tail.
TEST(ZzYePrn, TheProgramsOwnFormPrintsEveryColumnWithItsHeadAndTail)
{
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "own");
        // A new environment for each pass, so the form stored by the first does not carry over
        // into the second.
        WindowEnv e;
        e.sys.AccInfo().FitPrint = true;
        e.sys.AccInfo().UnitName = QStringLiteral("华东机械厂");
        QMap<QString, QString> names;
        // Earlier forms named the amount fields without the ending 金额: the field 期初借方金额 is stored
        // as 期初借方. The map leads from the present name to the stored one, and both must print the
        // same columns.
        if (earlier)
            for (const char* n : {"期初借方", "期初贷方", "本期借方", "本期贷方", "期末借方", "期末贷方"})
                names.insert(QString::fromUtf8(n) + QStringLiteral("金额"), QString::fromUtf8(n));
        e.ownBookLayout(10, names, earlier);
        BookPrintEnv& env = bookPrintEnv();
        // Form files are taken from the program's own rep folder and the layout from the account
        // database, so both sources have to be set before the print dialog is used.
        env.repPath = progFolder() + QStringLiteral("/rep");
        env.accConn = e.c;
        ZzYePrn d(e.sp);
        firstQuarterOf8801To8802(d);
        const QString pdf = e.tmp.filePath(QStringLiteral("own.pdf"));
        ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
        // The figures can be checked by hand. 8801 opens at 1,710.00 debit, plus 363.00, minus
        // 300.00, gives 1,773.00. 8802 is its mirror image on the credit side.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Opening, movements and closing in the form's columns: debit ones for 8801, credit for 8802.
        for (const char* re : {"8801\\s+科目8801\\s+1,710\\.00\\s+363\\.00\\s+300\\.00\\s+1,773\\.00",
                               "8802\\s+科目8802\\s+1,710\\.00\\s+300\\.00\\s+363\\.00\\s+1,773\\.00"})
            EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(re)))) << re << "\n" << text.toStdString();
        for (const char* s : {"发生额及余额表", "月份：2026.01-2026.03", "华东机械厂"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(e.sys.CurUser().Name.trimmed()));
    }
}

TEST(ZzYePrn, PreprintedPaperPrintsTheFieldsOfTheStylesLayout)
{
    WindowEnv e;
    e.sys.AccInfo().FitPrint = true;
    BookPrintEnv& env = bookPrintEnv();
    env.repPath = e.tmp.path();
    env.accConn = e.c;
    env.tdPaperKind = 2;
    // Layout 10 (金额式): page row, then its fields; one field the balance table does not know.
    e.bookLayout(10, "余额表", 120, 260, 25, "9,1", "YeTd",
                 {{"科目编码", 220}, {"科目名称", 400}, {"期初方向", 220}, {"备注", 220}, {"本期借方金额", 220}, {"本期贷方金额", 220},
                  {"期末方向", 220}, {"期末金额", 220}});
    // The file name is the form name given in the layout, YeTd, and the folder is the repPath set
    // above; this is how the print finds its head and tail.
    QFile t(e.tmp.filePath(QStringLiteral("YeTd.rep")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The places {t1}, {t3} and so on are filled from the head record. The bars between them let
    // one search prove both the values and their order.
    t.write("<rep><head height=\"12\"><text x=\"0\" y=\"1\" w=\"0\" h=\"6\">{t1}|{t3}|{t5}</text></head>"
            "<tail height=\"8\"><text x=\"0\" y=\"1\" w=\"0\" h=\"6\">{t1}|{t2}|{t3}</text></tail></rep>");
    // Closed before printing, so the content is written out when the print reads the file.
    t.close();

    ZzYePrn d(e.sp);
    firstQuarterOf8801To8802(d);
    const QString pdf = e.tmp.filePath(QStringLiteral("yetd.pdf"));
    ui::clearShownMessages();
    ASSERT_EQ(d.PrintYeTable(BookPdf, pdf), 0);
    // The layout field 备注, which the table does not know, is passed over without a message and
    // does not stop the print.
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The layout's head with the month range, the rows in the fields' order without captions.
    for (const char* s : {"发生额及余额表|月份：2026.01-2026.03|2026年03月", "8801", "科目8802", "1,773.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    for (const char* s : {"期初余额", "[正式账簿]"}) EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    {
        // t2 and t4 do not appear in the form above, so they are read from the local print
        // database. They hold the start month, 01, and year and start month with four blanks
        // between.
        const auto head = PrintLocalDb(env.prnTempBase).rows(QStringLiteral("SELECT t2, t4 FROM yeZbprnFitHead"));
        ASSERT_EQ(head.size(), 1);
        EXPECT_EQ(head[0].value(QStringLiteral("t2")).toString(), QStringLiteral("01"));
        EXPECT_EQ(head[0].value(QStringLiteral("t4")).toString(), QStringLiteral("2026    01"));
    }
    EXPECT_TRUE(d.RTPrn1->bFitPrintFlag);
    // The 25 rows per page and the margins 120 and 260 come from the layout stored above and not
    // from a page set-up.
    EXPECT_EQ(d.RTPrn1->lngrtpFitRows, 25);
    EXPECT_EQ(d.RTPrn1->lngrtpPaperOrient, 1);
    long m1, m2, m3, m4;
    d.RTPrn1->rtpGetMargin(m1, m2, m3, m4);
    EXPECT_EQ(QList<long>({m1, m2}), QList<long>({120, 260}));
    EXPECT_EQ(d.runs(), 1);

    // Styles the paper has no layout for are refused before the engine runs.
    const struct {
        // Paper kind, followed by the fit-print switch, the style and the expected answer. Kind
        // and switch count together: 数量外币式 on kind 2 is refused with fit print on and allowed with
        // it off.
        int kind;
        bool fit;
        const char* style;
        bool allowed;
    } gate[] = {{2, true, "金额式", true},     {2, true, "外币金额式", false}, {2, true, "数量外币式", false},
                {0, true, "数量金额式", false}, {1, false, "外币金额式", false}, {1, false, "金额式", true},
                {3, false, "外币金额式", true}, {3, false, "数量金额式", false}, {2, false, "数量外币式", true}};
    for (const auto& g : gate) {
        SCOPED_TRACE((QString::fromUtf8(g.style) + QString::number(g.kind)).toStdString());
        env.tdPaperKind = g.kind;
        e.sys.AccInfo().FitPrint = g.fit;
        d.cboZyStyle->setCurrentText(QString::fromUtf8(g.style));
        // PrintAllowed takes the index of the style in the list. It is asked directly and then
        // again through a real print, so the rule and its use in PrintYeTable cannot drift apart.
        EXPECT_EQ(d.PrintAllowed(d.cboZyStyle->currentIndex()), g.allowed);
        ui::clearShownMessages();
        const long rc = d.PrintYeTable(BookPdf, pdf);
        if (g.allowed) {
            EXPECT_EQ(rc, 0);
        } else {
            EXPECT_EQ(rc, -1);
            ASSERT_FALSE(ui::shownMessages().isEmpty());
            EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("这种账页格式没有套打纸型"));
        }
    }
    // Still the one run from the first print: the allowed styles reused its rows, and the refused
    // ones stopped before the engine was reached.
    EXPECT_EQ(d.runs(), 1);
}

TEST(YeArea, RegistersItsFunctionsAndDialogs)
{
    WindowEnv e;
    // The area hands its functions to the setter it is given, here the real launcher table. That
    // table is global, so both entries are emptied again at the end.
    RegisterBalanceArea(&gl::setLauncher);
    EXPECT_TRUE(bool(gl::launcherFor(QStringLiteral("GL0303"))));
    EXPECT_TRUE(bool(gl::launcherFor(QStringLiteral("GL0304"))));
    gl::setLauncher(QStringLiteral("GL0303"), {});
    gl::setLauncher(QStringLiteral("GL0304"), {});
}

// The account lookups of the condition (F2 in a box, the button beside it) list the accounts
// the table shows its operator: a clerk who may read 880101 only sees 880101.
TEST(YeWindow, AccountLookupKeepsToTheOperatorsRights)
{
    WindowEnv e;
    // Reading rights on accounts count only with this option on, so it is set before the second
    // clerk logs in and takes it into the session.
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*e.c, {QStringLiteral("code")});
    test::grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("880101"));
    const auto listed = [](YeCond& d, QLineEdit* box, QPushButton* button) {
        QStringList codes;
        // The hook receives the lookup dialog when it opens and copies the code column of its
        // list. It writes to a local variable, so it has to be cleared before the lambda returns.
        gl::suite::setReferHook([&](gl::suite::ReferDialog& ref) {
            for (int i = 0; i < ref.rowCount(); ++i) codes << ref.grdRefer->item(i, 0)->text();
        });
        d.show();
        box->setFocus();
        // Lets the show and focus events be handled first, so the key press meets a box that is
        // really active.
        QApplication::processEvents();
        if (button) button->click();
        else QTest::keyClick(box, Qt::Key_F2);
        gl::suite::clearReferHook();
        d.hide();
        return codes;
    };
    {
        YeCond d(e.sp);
        // The fixture's own operator is not limited and serves as the comparison: both accounts
        // are in the list, so a shorter one later is due to rights.
        const QStringList all = listed(d, d.txtKmStart, nullptr);
        EXPECT_TRUE(all.contains(QStringLiteral("880101")));
        EXPECT_TRUE(all.contains(QStringLiteral("880202")));
    }
    test::Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    // Confirms that the control is active in this session; otherwise the single account below
    // could have some other cause.
    ASSERT_TRUE(u2.sys->AccInfo().QryByKm);
    // The services take the session from sp, so the dialog and whatever asks the services now work
    // for the same clerk.
    e.sp = u2.sys;
    YeCond d(u2.sys);
    EXPECT_EQ(listed(d, d.txtKmStart, nullptr), QStringList{QStringLiteral("880101")});
    EXPECT_EQ(listed(d, d.txtKmEnd, nullptr), QStringList{QStringLiteral("880101")});
    EXPECT_EQ(listed(d, d.txtKmEnd, d.cmdKmEnd), QStringList{QStringLiteral("880101")});
}

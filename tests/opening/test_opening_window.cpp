// The opening-balance window driven through its named controls.
#include "OpeningFixture.h"
#include "ModalOfKey.h"
#include "Typing.h"

#include "opening/frmQc.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// Pairs an account set with an opening window on it, so that a test can type into the grid and
// compare the cells with the tables. The window works on the session object inside set; since
// members go after the destructor body has run, set outlives the window.
struct OpeningWindowWindow {
    OpeningSet set;
    frmQc* w;
    QTableWidget* grid;

    explicit OpeningWindowWindow(int startMonth, bool edit = true) : set(startMonth)
    {
        // Each message box is answered with OK, so a refusal cannot halt the test. The script is
        // in place before the window exists, which covers messages raised while it is being built.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        w = new frmQc(*set.sys, edit);
        w->show();
        grid = w->findChild<QTableWidget*>(QStringLiteral("grdMain"));
    }
    ~OpeningWindowWindow()
    {
        // The window goes while its session and the message script are both still there, so
        // anything it does on closing finds them.
        delete w;
        ui::clearMessageScript();
    }
    // The index in the engine's list is used directly as the grid row. A foreign amount has a row
    // of its own under the account's code, and kind tells the two apart.
    int rowOf(const char* code, int kind = kindAccount) { return w->engine().indexOf(QString::fromLatin1(code), kind); }
    QString cell(int row, int col) { return grid->item(row, col)->text(); }

    // Types text into a cell as the keyboard would, then leaves the row.
    void type(int row, int col, const QString& text)
    {
        // Focus and current cell come first, because the editor opened by editItem is found
        // afterwards through the application's focus widget.
        grid->setFocus();
        grid->setCurrentCell(row, col);
        grid->editItem(grid->item(row, col));
        QApplication::processEvents();
        // A cell that is not editable opens no line edit, so the cast gives null and the typing is
        // skipped. The read-only tests count on this: the call then merely moves to another row.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            // The old text is deleted by a key of its own, so that an empty text really clears the
            // cell; typing nothing over a selection would leave it as it was.
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
            typeText(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Row 0 is left for row 1 and any other row for row 0, so the current row changes
        // whichever was edited. The grid needs at least two rows.
        grid->setCurrentCell(row == 0 ? 1 : 0, col);
        QApplication::processEvents();
    }
    QStringList messages()
    {
        // The list keeps growing until clearShownMessages, so tests that compare it exactly clear
        // it between steps.
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages())
            out << m.text;
        return out;
    }
};

} // namespace

TEST(OpeningWindow, TypedOpeningIsStoredForAccountAndSuperior)
{
    OpeningWindowWindow t(1);
    ASSERT_NE(t.grid, nullptr);
    EXPECT_TRUE(t.grid->isColumnHidden(colLjJf));
    EXPECT_EQ(t.w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("期初：2026年01月"));
    EXPECT_FALSE(t.w->findChild<QLabel*>(QStringLiteral("lblReadOnly"))->isVisibleTo(t.w));
    const int leaf = t.rowOf("100201");
    const int top = t.rowOf("1002");
    EXPECT_EQ(t.cell(leaf, colName), QStringLiteral("  工行存款"));
    // The superior takes its amount from the accounts below it, so its cell cannot be edited.
    EXPECT_FALSE(t.grid->item(top, colQcYe)->flags() & Qt::ItemIsEditable);

    t.type(leaf, colQcYe, QStringLiteral("1000"));
    EXPECT_TRUE(t.messages().isEmpty()) << t.messages().join(QLatin1Char('|')).toStdString();
    // One typed amount gives twelve month rows for the account and twelve for 1002 above it. Month
    // 12 is read next to show that the 1000 reaches the end of the year.
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 12);
    EXPECT_EQ(t.set.rowCount(QStringLiteral("1002")), 12);
    EXPECT_EQ(t.set.row(QStringLiteral("1002"), 12), QStringLiteral("借/Dr 1000.00 0.00 0.00 借/Dr 1000.00"));
    EXPECT_EQ(t.cell(leaf, colQcYe), QStringLiteral("1,000.00"));
    EXPECT_EQ(t.cell(top, colQcYe), QStringLiteral("1,000.00"));

    // What an input method types in full-width mode is the same amount.
    t.type(leaf, colQcYe, QString::fromUtf8("２５００．５"));
    EXPECT_TRUE(t.messages().isEmpty()) << t.messages().join(QLatin1Char('|')).toStdString();
    // The second amount replaces the first: 1002 holds 2500.50, not 1000 + 2500.50 = 3500.50.
    EXPECT_EQ(t.set.row(QStringLiteral("1002"), 12), QStringLiteral("借/Dr 2500.50 0.00 0.00 借/Dr 2500.50"));
    EXPECT_EQ(t.cell(top, colQcYe), QStringLiteral("2,500.50"));
}

TEST(OpeningWindow, SubRowRulesRefuseWithTheirMessages)
{
    OpeningWindowWindow t(1);
    const int acc = t.rowOf("100202");
    const int wb = t.rowOf("100202", kindForeign);
    // The foreign amount depends on the account's own amount, which is still empty, so it is
    // refused and no month row is written.
    t.type(wb, colQcYe, QStringLiteral("50"));
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("请先输入金额！")});
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100202")), 0);

    ui::clearShownMessages();
    t.type(acc, colQcYe, QStringLiteral("700"));
    t.type(wb, colQcYe, QStringLiteral("100"));
    EXPECT_EQ(t.set.row(QStringLiteral("100202"), 1, true), QStringLiteral("借 100.00 100.00"));
    // Clearing the cell counts as entering 0. The account still has 100 in foreign currency, so
    // the 700 has to stay, both in the cell and in the table.
    t.type(acc, colQcYe, QString());
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("已经录入了数量或外币，金额不能为 0！")});
    EXPECT_EQ(t.cell(acc, colQcYe), QStringLiteral("700.00"));
    EXPECT_EQ(t.set.row(QStringLiteral("100202"), 1), QStringLiteral("借/Dr 700.00 0.00 0.00 借/Dr 700.00"));
}

// A refused amount stays in its cell's editor: Enter leaves it there and 试算 does nothing
// while it does; Esc gives the stored amount back.
TEST(OpeningWindow, RefusedAmountStaysInEditingAndDropsTheCommand)
{
    OpeningWindowWindow t(1);
    t.w->activateWindow();
    const int acc = t.rowOf("100202");
    const int wb = t.rowOf("100202", kindForeign);
    t.type(acc, colQcYe, QStringLiteral("700"));
    t.type(wb, colQcYe, QStringLiteral("100"));
    ui::clearShownMessages();
    // These are the steps of type() written out, because type() goes on to another row and here
    // the editor has to stay open for inspection.
    t.grid->setFocus();
    t.grid->setCurrentCell(acc, colQcYe);
    t.grid->editItem(t.grid->item(acc, colQcYe));
    QApplication::processEvents();
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    typeText(ed, QStringLiteral("0"));
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    const QStringList refusal{QStringLiteral("已经录入了数量或外币，金额不能为 0！")};
    EXPECT_EQ(t.messages(), refusal);
    // Comparing the pointer shows that it is the same editor, not a new one opened on the cell.
    EXPECT_EQ(QApplication::focusWidget(), ed);
    EXPECT_EQ(ed->text(), QStringLiteral("0"));
    EXPECT_EQ(t.grid->currentRow(), acc);
    EXPECT_EQ(t.cell(acc, colQcYe), QStringLiteral("700.00"));
    ui::clearShownMessages();
    QAction* balance = t.w->findChild<QAction*>(QStringLiteral("Balance"));
    ASSERT_NE(balance, nullptr);
    // An empty string means that the command opened no window. Triggering it tries the pending 0
    // once more, so the refusal appears again in the list just cleared.
    EXPECT_EQ(modalOpenedBy([&] { balance->trigger(); }), QString());
    EXPECT_EQ(t.messages(), refusal);
    EXPECT_EQ(ed->text(), QStringLiteral("0"));
    EXPECT_EQ(t.set.row(QStringLiteral("100202"), 1), QStringLiteral("借/Dr 700.00 0.00 0.00 借/Dr 700.00"));
    QTest::keyClick(ed, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(t.cell(acc, colQcYe), QStringLiteral("700.00"));
    // The editor may be gone by now, so its address is compared and nothing is read through it.
    EXPECT_NE(QApplication::focusWidget(), ed);
}

TEST(OpeningWindow, FailedSaveSaysSoAndShowsWhatIsStored)
{
    OpeningWindowWindow t(4);
    EXPECT_FALSE(t.grid->isColumnHidden(colLjJf));
    const int top = t.rowOf("1002");
    const int icbc = t.rowOf("100201");
    const int boc = t.rowOf("100202");
    t.type(icbc, colQcYe, QStringLiteral("300"));
    ASSERT_EQ(t.cell(top, colQcYe), QStringLiteral("300.00"));
    // A stray month row makes the insert of the second account fail after its superior
    // was already changed in the same transaction.
    t.set.conn->Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me) "
                                       "values ('100202',7,'平','-',0,'平','-',0)"));
    ui::clearShownMessages();
    t.type(boc, colQcYe, QStringLiteral("20"));
    ASSERT_EQ(t.messages().size(), 1);
    EXPECT_TRUE(t.messages().first().startsWith(QStringLiteral("期初余额保存失败：")));
    EXPECT_EQ(t.cell(boc, colQcYe), QString());
    // Had the change to the superior survived the failed insert, this would read 320.00, that is
    // 300 + 20.
    EXPECT_EQ(t.cell(top, colQcYe), QStringLiteral("300.00"));
    EXPECT_EQ(t.set.row(QStringLiteral("1002"), 1), QStringLiteral("借/Dr 300.00 0.00 0.00 借/Dr 300.00"));
}

TEST(OpeningWindow, BrowseModeIsReadOnly)
{
    OpeningWindowWindow t(1, false);
    EXPECT_FALSE(t.w->ViewAmend);
    EXPECT_TRUE(t.w->findChild<QLabel*>(QStringLiteral("lblReadOnly"))->isVisibleTo(t.w));
    const int leaf = t.rowOf("100201");
    EXPECT_FALSE(t.grid->item(leaf, colQcYe)->flags() & Qt::ItemIsEditable);
    t.type(leaf, colQcYe, QStringLiteral("5"));
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 0);
}

TEST(OpeningWindow, AccountLockedElsewhereCannotBeEdited)
{
    OpeningWindowWindow t(1);
    // A second session on its own connection plays the other workstation. In this test LockCode
    // with -1 takes the lock and with 0 gives it back.
    SysObject other;
    other.Init(t.set.conn->reopen(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));
    ASSERT_TRUE(other.LockCode(QStringLiteral("1002"), -1, QStringLiteral("GL010301")));
    const int leaf = t.rowOf("100201");
    t.type(leaf, colQcYe, QStringLiteral("10"));
    // The lock is on 1002 while the edit is on 100201. Saving the lower account also changes its
    // superior, so a lock there is enough to refuse the edit, and the message names the locked
    // account.
    ASSERT_EQ(t.messages().size(), 1);
    EXPECT_TRUE(t.messages().first().contains(QStringLiteral("1002")));
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 0);
    EXPECT_EQ(t.set.conn->scalar(QStringLiteral("select count(*) from GL_mccontrol where ccode='100201'")).toInt(), 0);

    other.LockCode(QStringLiteral("1002"), 0, QStringLiteral("GL010301"));
    ui::clearShownMessages();
    t.type(leaf, colQcYe, QStringLiteral("10"));
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_EQ(t.set.rowCount(QStringLiteral("100201")), 12);
    // no lock outlives the edit
    EXPECT_EQ(t.set.conn->scalar(QStringLiteral("select count(*) from GL_mccontrol")).toInt(), 0);
}

// Opened for editing before posting and still open after a voucher was posted elsewhere: the
// next row written is refused, GL_accsum keeps every month as posted, the window turns
// browse-only and shows what is stored.
TEST(OpeningWindow, SaveAfterAVoucherWasPostedIsRefusedAndTheWindowTurnsReadOnly)
{
    OpeningWindowWindow t(1);
    ASSERT_TRUE(t.w->ViewAmend);
    const int leaf = t.rowOf("100201");
    t.type(leaf, colQcYe, QStringLiteral("100"));
    ASSERT_TRUE(t.messages().isEmpty());
    // Another workstation posts a voucher of the year (its balances as posting leaves them).
    t.set.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc, ibook, cbook) "
                                       "values (2, '记', 1, 1, 1, '100201', 10000, 0, 1, 'demo')"));
    t.set.conn->Execute(QStringLiteral("update GL_accsum set md = 10000, me = me + 10000 where ccode in ('100201', '1002') and iperiod = 2"));
    // Reads the tables anew at each call and gives 2 x 12 = 24 rows, so a change in a single month
    // of either account shows up.
    auto books = [&] {
        QStringList out;
        for (const char* code : {"100201", "1002"})
            for (int p = 1; p <= 12; ++p) out << t.set.row(QString::fromLatin1(code), p);
        return out;
    };
    const QStringList posted = books();

    t.type(leaf, colQcYe, QStringLiteral("250"));
    EXPECT_EQ(t.messages(), QStringList{YearPostedText()});
    EXPECT_EQ(books(), posted);
    EXPECT_FALSE(t.w->ViewAmend);
    EXPECT_TRUE(t.w->findChild<QLabel*>(QStringLiteral("lblReadOnly"))->isVisibleTo(t.w));
    EXPECT_FALSE(t.grid->item(leaf, colQcYe)->flags() & Qt::ItemIsEditable);
    // The refused 250 is gone and the stored opening of 100 is back.
    EXPECT_EQ(t.cell(leaf, colQcYe), QStringLiteral("100.00"));
    EXPECT_EQ(t.set.conn->scalar(QStringLiteral("select count(*) from GL_mccontrol")).toInt(), 0);

    // Browse-only from now on: typing changes nothing and says nothing more.
    ui::clearShownMessages();
    t.type(leaf, colQcYe, QStringLiteral("300"));
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_EQ(books(), posted);
}

// Another station saved the same account while the window was open: the later save refuses,
// says why and shows what the other station stored.
TEST(OpeningWindow, SaveOverAnotherStationsOpeningRefusesAndShowsTheStoredValue)
{
    OpeningWindowWindow t(1);
    const int leaf = t.rowOf("100201");
    const int top = t.rowOf("1002");
    // LoadCode comes before InsertUpdateSum, which addresses accounts by index. The window's row
    // number fits here because both engines load the same chart.
    QcEngine other(t.set.context()); // the other station
    other.LoadCode();
    other.InsertUpdateSum(leaf, Money(), Money(), Money::parse(QStringLiteral("200")));

    t.type(leaf, colQcYe, QStringLiteral("300"));
    ASSERT_EQ(t.messages().size(), 1);
    EXPECT_TRUE(t.messages().first().contains(QStringLiteral("已被其他站点修改"))) << t.messages().first().toStdString();
    // The 300 neither replaces the 200 nor is added to it, and the superior agrees with the
    // account.
    EXPECT_EQ(t.set.row(QStringLiteral("1002"), 1), QStringLiteral("借/Dr 200.00 0.00 0.00 借/Dr 200.00"));
    EXPECT_EQ(t.cell(leaf, colQcYe), QStringLiteral("200.00"));
    EXPECT_EQ(t.cell(top, colQcYe), QStringLiteral("200.00"));
}

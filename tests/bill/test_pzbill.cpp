/*
 * Drives the voucher grid widget through its editor with key events and checks cursor position,
 * cell texts, running totals and emitted signals. A small harness stands in for the owning window:
 * it logs the signals as strings, can refuse a cell leave, and supplies a further line when the
 * last one is left. Each test builds its own harness, so no state carries over between tests.
 * Signal handlers answer through reference arguments, which the grid reads back once the handler
 * returns.
 */
#include "voucher/bill/PZBill.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using gl::Money;
using gl::PZBill;

namespace {
// A minimal window: keeps lines, adds the empty line when the last one is left.
struct Harness {
    PZBill bill;
    QStringList events;
    // How many coming CellLeave signals to refuse; each refusal uses one up, so 1 blocks a single
    // leave and the next attempt passes.
    int refuseCellLeave = 0;
    Harness()
    {
        bill.resize(900, 520);
        bill.show();
        QObject::connect(&bill, &PZBill::CellLeave, [this](int r, int c, int& ok) {
            events << QStringLiteral("leave %1,%2").arg(r).arg(c);
            if (refuseCellLeave > 0) {
                --refuseCellLeave;
                ok = 0;
            }
        });
        QObject::connect(&bill, &PZBill::RowLeave, [this](int& ok) {
            events << QStringLiteral("rowleave");
            // CurLine counts from 1, so equality with Lines means the last line is being left; the
            // new line must exist before the cursor moves on.
            if (bill.CurLine() == bill.Lines()) bill.setLines(bill.Lines() + 1);
        });
        QObject::connect(&bill, &PZBill::NewLine, [this] { events << QStringLiteral("newline"); });
        QObject::connect(&bill, &PZBill::HeadLeave, [this](int&) { events << QStringLiteral("headleave"); });
        QObject::connect(&bill, &PZBill::Scroll, [this](int) { events << QStringLiteral("scroll %1").arg(bill.TopLine()); });
    }
    void type(const QString& s)
    {
        for (QChar ch : s) {
            // ASCII characters get their upper-case key code, as a keyboard would send; others,
            // such as 记, carry code 0 and arrive through the event text alone.
            const int k = ch.unicode() < 0x80 ? QChar(ch).toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(bill.editor(), &press);
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(bill.editor(), k, m); }
};
} // namespace

TEST(PZBill, KeyboardEntryOfTwoLinesKeepsTotals)
{
    Harness h;
    h.bill.HeadFocus(0);
    h.type(QStringLiteral("记"));
    // Row stays negative while the cursor is in the header; the limit of 6 ends the loop if Enter
    // never reaches the lines.
    for (int i = 0; i < 6 && h.bill.Row() < 0; ++i) h.key(Qt::Key_Return); // through the header into the lines
    EXPECT_TRUE(h.events.contains(QStringLiteral("headleave")));
    ASSERT_EQ(h.bill.Row(), 0);
    EXPECT_EQ(h.bill.Col(), PZBill::ColDigest);
    EXPECT_EQ(h.bill.HeadText(1), QStringLiteral("记"));

    h.type(QStringLiteral("提现"));
    h.key(Qt::Key_Return);
    h.type(QStringLiteral("1001"));
    h.key(Qt::Key_Return);
    h.type(QStringLiteral("500abc"));   // letters are not amounts
    EXPECT_EQ(h.bill.Debit(0), QStringLiteral("500"));
    // The total already counts the amount while its cell is still being edited.
    EXPECT_EQ(h.bill.DebitSum(), Money::fromUnits(500));
    h.key(Qt::Key_Return);
    h.key(Qt::Key_Return);               // credit cell left empty: next line
    EXPECT_EQ(h.bill.Lines(), 2);
    EXPECT_EQ(h.bill.CurLine(), 2);
    EXPECT_EQ(h.bill.Row(), 1);
    EXPECT_TRUE(h.events.contains(QStringLiteral("newline")));

    h.type(QStringLiteral("提现"));
    h.key(Qt::Key_Tab);
    h.type(QStringLiteral("1002"));
    h.key(Qt::Key_Tab);
    // The second Tab passes over the empty debit cell, so the amount lands in credit.
    h.key(Qt::Key_Tab);
    h.type(QStringLiteral("500.5"));
    EXPECT_EQ(h.bill.CreditSum(), Money::parse(QStringLiteral("500.50")));
    // Two deletions take 500.5 to 500. and then to 500, and the total follows.
    h.key(Qt::Key_Backspace);
    h.key(Qt::Key_Backspace);
    EXPECT_EQ(h.bill.CreditSum(), Money::fromUnits(500));
    EXPECT_EQ(h.bill.DigestText(1), QStringLiteral("提现"));
    EXPECT_EQ(h.bill.AccText(1), QStringLiteral("1002"));

    // Writes by the window while Updating do not move the totals.
    h.bill.setUpdating(true);
    h.bill.setDebit(0, QStringLiteral("9"));
    h.bill.setUpdating(false);
    EXPECT_EQ(h.bill.DebitSum(), Money::fromUnits(500));
}

TEST(PZBill, RefusedLeaveKeepsTheCursor)
{
    Harness h;
    h.bill.SetCell(PZBill::ColAccount, 0);
    h.type(QStringLiteral("9999"));
    // Set only after the typing, so that the refusal is left for the Enter below.
    h.refuseCellLeave = 1;
    h.key(Qt::Key_Return);
    EXPECT_EQ(h.bill.Col(), PZBill::ColAccount);
    h.key(Qt::Key_Return);
    EXPECT_EQ(h.bill.Col(), PZBill::ColDebit);
}

TEST(PZBill, KeysCanBeSwallowedOrReplacedAndEditsRefused)
{
    Harness h;
    QObject::connect(&h.bill, &PZBill::CellKeyPress, [](int, int col, int& key) {
        // Setting the key to 0 drops it, so 1=2 leaves 12 in the cell.
        if (col == PZBill::ColDebit && key == '=') key = 0;
    });
    int allow = 0;
    QObject::connect(&h.bill, &PZBill::BeforeEdit, [&allow](int& ok) { ok = allow; });
    h.bill.SetCell(PZBill::ColDebit, 0);
    h.type(QStringLiteral("12"));
    EXPECT_EQ(h.bill.Debit(0), QString());          // refused by BeforeEdit
    allow = 1;
    h.bill.SetCell(PZBill::ColDebit, 0);
    h.type(QStringLiteral("1=2"));
    EXPECT_EQ(h.bill.Debit(0), QStringLiteral("12"));
}

TEST(PZBill, ScrollingAndRefer)
{
    Harness h;
    h.bill.setLines(12);
    h.bill.SetCell(PZBill::ColDigest, 0);
    h.key(Qt::Key_PageDown);
    EXPECT_EQ(h.bill.CurLine(), 6);
    EXPECT_EQ(h.bill.TopLine(), 2);
    EXPECT_TRUE(h.events.contains(QStringLiteral("scroll 2")));
    h.bill.GoLine(12);
    EXPECT_EQ(h.bill.TopLine(), 8);
    // Row is counted from the top line: 12 - 8 = 4.
    EXPECT_EQ(h.bill.Row(), 4);

    QObject::connect(&h.bill, &PZBill::Refer, [](int kind, QString& v) {
        if (kind == 1) v = QStringLiteral("1002");
    });
    h.bill.SetCell(PZBill::ColAccount, 4);
    h.key(Qt::Key_F2);
    EXPECT_EQ(h.bill.AccText(4), QStringLiteral("1002"));
    EXPECT_EQ(h.bill.editor()->text(), QStringLiteral("1002"));
}

TEST(PZBill, LimitTextCountsBytes)
{
    // A Chinese character counts as two bytes: 2 + 2 + 1 fills the limit of 5.
    EXPECT_EQ(PZBill::LimitText(QStringLiteral("现金abc"), 5), QStringLiteral("现金a"));
    // The second character would need bytes 3 and 4, so it is dropped whole rather than split.
    EXPECT_EQ(PZBill::LimitText(QStringLiteral("现金"), 3), QStringLiteral("现"));
    EXPECT_EQ(PZBill::LimitText(QStringLiteral("ab"), 10), QStringLiteral("ab"));
}

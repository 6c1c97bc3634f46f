// Typing, checking and saving vouchers in the voucher window.
#include "Typing.h"
#include "../voucher/VoucherFixture.h"

#include "platform/login/PasswordHash.h"
#include "platform/schema/Operators.h"
#include "platform/suite/Archives.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmInpt.h"
#include "voucher/window/frmPz.h"
#include "voucher/window/frmPzEdit.h"
#include "voucher/window/frmPzOption.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

// Expected amounts are written as decimal text and parsed straight to Money, so no binary fraction
// gets into a comparison.
Money PzentryM(const char* s) { return Money::parse(QString::fromLatin1(s)); }

// One test owns one call scope and at most one window at a time. Tests that run several cases in a
// loop close the window by the same three steps as TearDown: clear pzg().window, destroy the
// frmPz, then release the scope. Keep that order when adding a loop.
class PzEntryTest : public test::VoucherTest {
protected:
    // Declared before w, so that implicit destruction, which runs in reverse order, also ends the
    // window before the call scope it was opened in.
    std::unique_ptr<PzCallScope> scope;
    // Owns the window. pzg().window holds the bare pointer to the same object, so it has to be
    // cleared before this is reset or it would dangle.
    std::unique_ptr<frmPz> w;

    // The modal runner is set first, so a dialog raised while the window loads is already
    // answered, and pzg().window is set before load() runs. A test that needs other answers calls
    // setModalRunner again afterwards. Database rows the window should start from are written
    // before this call.
    void openWindow()
    {
        // Line dialogs no test drives here: the auxiliary items are confirmed as they stand,
        // any other dialog is cancelled.
        setModalRunner([](QDialog* d) -> int {
            // The cast gives null for any other class, so the dialog's type alone decides between
            // confirming and cancelling.
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                // Clicking the real button runs the dialog's own OK handling; result() then
                // returns what that handling decided, which need not be acceptance.
                f->cmdOK->click();
                return f->result();
            }
            return QDialog::Rejected;
        });
        scope = openCall(ModeEntry);
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        // An ASSERT inside a helper returns from the helper, not from the test that called it. The
        // failure is recorded, but the caller's next lines still run.
        ASSERT_TRUE(w->load());
        w->show();
    }
    void TearDown() override
    {
        // The hooks go first. A runner set in a test body may capture that body's locals by
        // reference, and those are gone by now, so no dialog raised during the window's
        // destruction may reach it.
        setModalRunner({});
        suite::clearReferHook();
        // A test may work without a window, as the options dialog test does with just a scope; w
        // is null then.
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    // Two index sets are in use on the bill. CellActive(n, -1) and HeadFocus(n) count the header's
    // input cells: 0 type, 1 number, 2 date, 3 attachments. HeadText(n) counts texts: 0 title, 1
    // type, 2 number, 4 date. The number cell is therefore HeadFocus(1) but HeadText(2).
    PZBill* bill() { return w->bill(); }
    QLineEdit* ed() { return bill()->editor(); }
    // Sends the key to the bill's editor itself, whichever widget has the focus. Function keys and
    // Ctrl combinations go the same way and reach the window's actions as shortcuts.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ed(), k, m); }
    void type(const QString& s) { typeText(ed(), s); }
    // Writes the option straight into the table. It is an UPDATE, so an option without a row stays
    // absent and no error is raised. The tests call it before openWindow(), so the window starts
    // with the new value.
    void setOption(const char* sys, const char* name, const char* value)
    {
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = ? WHERE cSysID = ? AND cName = ?"),
                      {QString::fromLatin1(value), QString::fromLatin1(sys), QString::fromLatin1(name)});
    }
    // New voucher, Enter through the header cells to the first digest.
    void newVoucherToLines()
    {
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pzc().state, StateNew);
        ASSERT_TRUE(bill()->CellActive(0, -1)); // cursor in the type cell
        // Row() is negative while the cursor is in the header. How many Enters the header takes
        // depends on the numbering mode, since the number cell is closed under automatic
        // numbering, so the loop watches the row instead of counting cells. The limit of 8 turns a
        // cell that refuses to be left into a failed assertion below instead of an endless loop.
        for (int i = 0; i < 8 && bill()->Row() < 0; ++i) key(Qt::Key_Return);
        ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
    }
    // Picks the account of the lookup dialog by its code.
    void pickAccountOnLookup(const QString& code)
    {
        // The hook runs later, when a key opens the lookup, so the code is captured by value. It
        // compares the first column of the grid; if no row matches, nothing is chosen and the
        // caller's check of the cell fails.
        suite::setReferHook([code](suite::ReferDialog& d) {
            for (int r = 0; r < d.grdRefer->rowCount(); ++r)
                if (d.grdRefer->item(r, 0) && d.grdRefer->item(r, 0)->text() == code) d.chooseRow(r);
        });
    }
    // Counts voucher lines, not vouchers: a saved two-line voucher adds 2.
    int storedLines() { return count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")); }
    // Types and saves a balanced two-line voucher of the date.
    void saveTwoLineVoucher(const QString& date)
    {
        // Needs automatic numbering. With manual numbering Enter would lead from the type to the
        // number cell and the assertion on the date cell would fail. It can be called again while
        // a saved voucher is on screen, because the new-voucher command starts from there.
        w->action(QStringLiteral("menuPzzj"))->trigger();
        key(Qt::Key_Return); // the type; the date is next
        ASSERT_TRUE(bill()->CellActive(2, -1));
        // The cell already holds a proposed date, which has to go before the new one is typed.
        ed()->clear();
        type(date);
        for (int i = 0; i < 8 && bill()->Row() < 0; ++i) key(Qt::Key_Return);
        ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
        type(QStringLiteral("摘要"));
        key(Qt::Key_Return);
        type(QStringLiteral("1001"));
        key(Qt::Key_Return);
        type(QStringLiteral("10"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("摘要"));
        key(Qt::Key_Return);
        type(QStringLiteral("100201"));
        // The first Enter takes the account and lands in the debit cell, the second passes the
        // empty debit. The "=" is then typed into the credit cell and fills in the missing 10.00.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("="));
        // Counted right before the save, so the check holds for a second voucher too: 2 stored
        // lines become 4.
        const int before = storedLines();
        w->action(QStringLiteral("menuSave"))->trigger();
        ASSERT_EQ(storedLines(), before + 2) << messages().join(QLatin1Char('|')).toStdString();
    }
};

} // namespace

// ---- amounts and currencies

TEST(PzEntryCalc, ForeignConversionFollowsTheCurrencyFlag)
{
    // With multiply set the amount is foreign * rate, otherwise foreign / rate, rounded to the
    // given decimals. For example 1234.56 / 7.1 = 173.8817 gives 173.88, and 33.33 * 0.123456 =
    // 4.11479 gives 4.1148 at four decimals.
    struct Case { const char* foreign; double rate; bool multiply; int decimals; const char* amount; };
    const Case cases[] = {
        {"100.00", 6.8, true, 2, "680.00"},
        {"100.00", 6.8, false, 2, "14.71"},          // 14.70588... rounded
        {"1234.56", 7.1, false, 2, "173.88"},
        {"0.10", 3, true, 2, "0.30"},                  // no binary drift
        {"123456789012.34", 1, true, 2, "123456789012.34"},
        {"-50.00", 6.8, true, 2, "-340.00"},
        {"100.00", 0, true, 2, "0"},                   // no rate, no amount
        {"33.33", 0.123456, true, 4, "4.1148"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foreignToAmount(PzentryM(c.foreign), c.rate, c.multiply, c.decimals), PzentryM(c.amount)) << c.foreign << " " << c.rate;
    }
    // Back from the amount: two decimals.
    EXPECT_EQ(amountToForeign(PzentryM("680.00"), 6.8, true), PzentryM("100.00"));
    // The way back is not exact. 100.00 / 6.8 was rounded to 14.71, and 14.71 * 6.8 = 100.028
    // gives 100.03, not the 100.00 it came from.
    EXPECT_EQ(amountToForeign(PzentryM("14.71"), 6.8, false), PzentryM("100.03"));
    // A zero rate yields a zero amount instead of a division by zero.
    EXPECT_EQ(amountToForeign(PzentryM("100"), 0, true), Money());
    // The rate from both amounts, rounded to the currency's decimals.
    EXPECT_DOUBLE_EQ(rateFromAmounts(PzentryM("690.00"), PzentryM("100.00"), true, 4), 6.9);
    // Opposite signs of the two amounts still give a positive rate.
    EXPECT_DOUBLE_EQ(rateFromAmounts(PzentryM("-690.00"), PzentryM("100.00"), true, 4), 6.9);
    // For a dividing currency the rate is foreign / amount: 100.00 / 14.71 = 6.79810, rounded to
    // 6.7981.
    EXPECT_DOUBLE_EQ(rateFromAmounts(PzentryM("14.71"), PzentryM("100.00"), false, 4), 6.7981);
    // Without a foreign amount there is nothing to divide by, and the rate comes back as 0.
    EXPECT_DOUBLE_EQ(rateFromAmounts(PzentryM("14.71"), Money(), true, 4), 0.0);
    // Tolerance: |A - F*R| against |max error|.
    EXPECT_TRUE(beyondTolerance(PzentryM("690.00"), PzentryM("100.00"), 6.8, true, 5));
    // The limit counts by its absolute value: 684.00 is 4.00 away from 680.00, which is inside a
    // limit of -5.
    EXPECT_FALSE(beyondTolerance(PzentryM("684.00"), PzentryM("100.00"), 6.8, true, -5));
    // A difference equal to the limit is still allowed: 685.00 - 680.00 = 5.00 is not beyond 5.
    EXPECT_FALSE(beyondTolerance(PzentryM("685.00"), PzentryM("100.00"), 6.8, true, 5));
}

// ---- the keyboard voucher

TEST_F(PzEntryTest, KeyboardVoucherWithLookupAndBalanceKeyIsSaved)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("提取备用金"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->AccText(0), QStringLiteral("1001 库存现金")); // display text once left
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // credit left empty: the next line
    ASSERT_EQ(bill()->CurLine(), 2);
    type(QStringLiteral("提取备用金"));
    key(Qt::Key_Return);
    // The hook has to be in place before F2 opens the lookup. What is typed, 1002, is a parent
    // account that may not be posted to; the hook picks its sub-account 100201.
    pickAccountOnLookup(QStringLiteral("100201"));
    type(QStringLiteral("1002"));
    key(Qt::Key_F2);
    EXPECT_EQ(bill()->AccText(1), QStringLiteral("100201"));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // debit empty
    // "=" puts the amount that balances the voucher into the current cell: debits of 500.00
    // against no credits give a credit of 500.00.
    type(QStringLiteral("="));
    EXPECT_EQ(bill()->Credit(1), QStringLiteral("500.00"));
    // The sum is checked apart from the cell text, because the bill must update both when a key
    // fills an amount.
    EXPECT_EQ(bill()->CreditSum(), Money::fromUnits(500));
    w->action(QStringLiteral("menuSave"))->trigger();
    ASSERT_EQ(storedLines(), 2) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证已成功保存!"));
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch ORDER BY inid"));
    EXPECT_EQ(rs.str(QStringLiteral("ccode")), QStringLiteral("1001"));
    EXPECT_EQ(rs.money(QStringLiteral("md")), Money::fromUnits(500));
    EXPECT_EQ(rs.str(QStringLiteral("cdigest")), QStringLiteral("提取备用金"));
    rs.MoveNext();
    EXPECT_EQ(rs.str(QStringLiteral("ccode")), QStringLiteral("100201"));
    EXPECT_EQ(rs.money(QStringLiteral("mc")), Money::fromUnits(500));
    EXPECT_EQ(rs.integer(QStringLiteral("ino_id")), 1);
    EXPECT_EQ(bill()->HeadText(2), QStringLiteral("0001"));
    EXPECT_EQ(pzc().state, StateShown);
    EXPECT_FALSE(bill()->HeadEnabled(0)); // the type of a saved voucher stays
    // Under a real display the saved voucher can be photographed (PZ_SCREENSHOT=file).
    if (const QString shot = qEnvironmentVariable("PZ_SCREENSHOT"); !shot.isEmpty()) {
        // The picture is taken of the whole root window, so the voucher window has to be on top
        // and needs a moment to be painted before the external program runs.
        w->raise();
        QTest::qWait(500);
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}), 0);
    }
    // A second save has nothing to do.
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证没修改,不需保存!"));
}

// Debit 1,234.50 stands against credit 300.00. The refusal must leave the table empty and the
// voucher in the new state, so the clerk can correct it and save again.
TEST_F(PzEntryTest, UnbalancedVoucherIsRefusedAndNothingStored)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("付款"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("1,234.5"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->Debit(0), QStringLiteral("1,234.50")); // thousands shown, exact amount kept
    key(Qt::Key_Return);
    type(QStringLiteral("付款"));
    key(Qt::Key_Return);
    type(QStringLiteral("100202"));
    key(Qt::Key_Return);
    // 100202 keeps a foreign currency, so its account cell sends the cursor to the foreign amount.
    // From there up to three Enters pass that cell, the rate and the debit, and stop at the
    // credit.
    for (int i = 0; i < 3 && bill()->Col() != PZBill::ColCredit; ++i) key(Qt::Key_Return);
    type(QStringLiteral("300"));
    // The 300 has not been left with Enter; the save has to take in the open cell before it
    // compares the two sides.
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_TRUE(messages().contains(QStringLiteral("此凭证借贷不平衡"))) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedLines(), 0);
    EXPECT_EQ(pzc().state, StateNew);
}

// ---- foreign-currency lines

TEST_F(PzEntryTest, ForeignLineDerivesTheAmountByTheConversionFlag)
{
    // A bcal of 1 multiplies and 0 divides. The value -1 is not a flag but tells the loop to leave
    // the currency's row as the new account set has it. Traced for the last row: 2000.5 * 7.1234 =
    // 14250.3617, shown as 14,250.36.
    struct Case { int bcal; double rate; const char* foreign; const char* debit; };
    const Case cases[] = {
        {-1, 7.1, "1000", "7,100.00"}, // 美元 as a new set has it (first, before any change)
        {1, 6.8, "100", "680.00"},
        {0, 6.8, "100", "14.71"},
        {1, 7.1234, "2,000.5", "14,250.36"},
    };
    for (const Case& c : cases) {
        if (c.bcal >= 0) {
            // The changes stay in the database for the rows that follow, so a case that relies on
            // untouched values has to stand before the ones that write.
            conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = ?, iDec = 4 WHERE cexch_name = '美元'"), {c.bcal});
            conn->Execute(QStringLiteral("UPDATE exch SET nflat = ? WHERE cexch_name = '美元' AND itype = 2"), {c.rate});
        }
        openWindow();
        newVoucherToLines();
        type(QStringLiteral("收美元"));
        key(Qt::Key_Return);
        type(QStringLiteral("100202"));
        key(Qt::Key_Return);
        ASSERT_TRUE(bill()->ForeignCols());
        // The rate comes from the exch table as soon as the account is taken, before any amount is
        // typed, and is shown with four decimals.
        EXPECT_EQ(bill()->RateText(0), QString::number(c.rate, 'f', 4));
        EXPECT_EQ(bill()->CurCode(0), QStringLiteral("USD"));
        ASSERT_EQ(bill()->Col(), PZBill::ColForeign); // the account sends the cursor to the foreign amount
        type(QString::fromLatin1(c.foreign));
        key(Qt::Key_Return); // to the rate
        key(Qt::Key_Return); // to the debit
        EXPECT_EQ(bill()->Debit(0), QString::fromLatin1(c.debit)) << c.bcal << " " << c.rate;
        EXPECT_EQ(bill()->DebitSum(), PzentryM(c.debit));
        // The old window has to be gone before the next round, because openWindow() assigns a new
        // scope first and would otherwise end the old one under a living window.
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
}

// Each flag value is named in 外币及汇率 by what entry does with it; 美元 of a new set multiplies.
TEST_F(PzEntryTest, ArchiveNamesEachConversionFlagByWhatEntryDoes)
{
    // Finds the text shown for a flag value in the definition of the currency archive. An unknown
    // value gives an empty string, which matches none of the expected labels.
    auto label = [](int bcal) {
        for (const suite::FieldDef& f : suite::currencyDef().fields)
            if (f.column == QLatin1String("bcal"))
                for (const auto& o : f.options)
                    if (o.first.toInt() == bcal) return o.second;
        return QString();
    };
    EXPECT_EQ(label(1), QStringLiteral("外币 × 汇率 = 本位币"));
    EXPECT_EQ(label(0), QStringLiteral("外币 ÷ 汇率 = 本位币"));
    // Reads the stored flag of the currency instead of assuming it, so the label is tied to the
    // conversion that the untouched first row of the previous test relies on.
    EXPECT_EQ(label(conn->scalar(QStringLiteral("SELECT bcal FROM foreigncurrency WHERE cexch_name = '美元'")).toInt()),
              QStringLiteral("外币 × 汇率 = 本位币"));
}

TEST_F(PzEntryTest, ForeignToleranceAsksAndNoKeepsTheCursor)
{
    // With a rate of 6.8 and an allowed error of 5, a foreign amount of 100 accepts debits from
    // 675.00 to 685.00 without a question.
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 5 WHERE cexch_name = '美元'"));
    conn->Execute(QStringLiteral("UPDATE exch SET nflat = 6.8 WHERE cexch_name = '美元' AND itype = 2"));
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("收美元"));
    key(Qt::Key_Return);
    type(QStringLiteral("100202"));
    key(Qt::Key_Return);
    if (bill()->Col() != PZBill::ColForeign) bill()->SetCell(PZBill::ColForeign, 0);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->Col(), PZBill::ColDebit);
    EXPECT_EQ(bill()->Debit(0), QStringLiteral("680.00"));
    // Within the allowed error: no question.
    type(QStringLiteral("684"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->Col(), PZBill::ColCredit);
    EXPECT_FALSE(messages().contains(QStringLiteral("误差提示")));
    bill()->SetCell(PZBill::ColDebit, 0);
    // The low four bits of the style hold the kind of buttons. Yes/No questions get No, and plain
    // messages still get OK, so that a message without a No button receives an answer it can have.
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbNo) : int(ui::vbOK); });
    // The cell still held 684.00, and the message below quotes 690.00: typing into an amount cell
    // that was just entered replaces its content. The difference of 690 - 680 = 10 is above 5, so
    // the question comes.
    type(QStringLiteral("690"));
    key(Qt::Key_Return);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    const ui::ShownMessage last = ui::shownMessages().last();
    EXPECT_EQ(last.title, QStringLiteral("误差提示"));
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("[金额 - 外币*汇率]超出误差, 是否确认?"))) << last.text.toStdString();
    // The message spells out the calculation, with the rate at five decimals.
    EXPECT_TRUE(last.text.contains(QStringLiteral("[690.00 - 100.00*6.80000]"))) << last.text.toStdString();
    EXPECT_EQ(bill()->Col(), PZBill::ColDebit); // No keeps the cursor
}

// ---- cell checks

TEST_F(PzEntryTest, CellChecksRefuseWithTheirMessages)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("a<b"));
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("摘要有非法字符<"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
    EXPECT_EQ(bill()->Col(), PZBill::ColDigest);
    // A refused text stays in the cell with the cursor, so it must be cleared before the next try
    // or the new characters would be appended.
    ed()->clear();
    type(QStringLiteral("  正常摘要"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->DigestText(0), QStringLiteral("正常摘要")); // leading blanks dropped
    EXPECT_EQ(bill()->Col(), PZBill::ColAccount);
    type(QStringLiteral("9999"));
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("科目不合法"));
    EXPECT_EQ(bill()->Col(), PZBill::ColAccount);
    ed()->clear();
    type(QStringLiteral("1002")); // known, but not a leaf: the check of the account names no line
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("不是末级科目"));
    EXPECT_EQ(bill()->Col(), PZBill::ColAccount);
    ed()->clear();
    // A full account name is accepted in place of the code; the cell then shows code and name as
    // if the code had been typed.
    type(QStringLiteral("库存现金")); // by name
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->Col(), PZBill::ColDebit);
    EXPECT_EQ(bill()->AccText(0), QStringLiteral("1001 库存现金"));
    // Apostrophes never reach a cell.
    type(QStringLiteral("1'2|"));
    // The bar is dropped in the same way as the apostrophe, and the digits around them are kept.
    EXPECT_EQ(ed()->text(), QStringLiteral("12"));
}

// ---- amount keys

TEST_F(PzEntryTest, AmountKeysMoveTheSideAndClearTheOther)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("摘要"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("80"));
    type(QStringLiteral(" ")); // space: the amount goes to the credit cell
    // Space acts as a command in an amount cell, not as a character. Cell texts, cursor and both
    // sums have to move together, otherwise the balance check would work with an amount that is no
    // longer shown.
    EXPECT_EQ(bill()->Debit(0), QString());
    EXPECT_EQ(bill()->Credit(0), QStringLiteral("80.00"));
    EXPECT_EQ(bill()->Col(), PZBill::ColCredit);
    EXPECT_EQ(bill()->CreditSum(), Money::fromUnits(80));
    EXPECT_EQ(bill()->DebitSum(), Money());
    // A digit in the debit cell clears the credit.
    bill()->SetCell(PZBill::ColDebit, 0);
    // The other side is cleared at the keystroke, before the cell is left, so a line does not
    // carry both a debit and a credit even for a moment.
    type(QStringLiteral("7"));
    EXPECT_EQ(bill()->Credit(0), QString());
    EXPECT_EQ(bill()->CreditSum(), Money());
    // "=" on a balanced voucher changes nothing.
    ed()->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, which stands for user input. The
    // signal is sent by hand so that the bill learns the debit was emptied.
    Q_EMIT ed()->textEdited(QString());
    bill()->SetCell(PZBill::ColCredit, 0);
    // Both sums are zero at this point, so the difference is zero and "=" leaves the cell empty
    // rather than writing 0.00.
    type(QStringLiteral("="));
    EXPECT_EQ(bill()->Credit(0), QString());
    EXPECT_EQ(bill()->Debit(0), QString());
}

TEST_F(PzEntryTest, CtrlAltCClearsTheStationsReservations)
{
    openWindow();
    // The row carries this station's name, because the command deletes by cmachine and would not
    // touch a row of another station.
    conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (3, '记', 9, ?)"), {st->station()});
    w->action(QStringLiteral("keyClearBreakpoints"))->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {st->station()}), 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("断点已清除，请继续进行凭证处理"));
    // Nothing held: the same message.
    ui::clearShownMessages();
    w->action(QStringLiteral("keyClearBreakpoints"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("断点已清除，请继续进行凭证处理"));
    // The command was triggered through its action above, so the key combination that leads to it
    // is checked separately.
    EXPECT_EQ(w->action(QStringLiteral("keyClearBreakpoints"))->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
}

// ---- header

TEST_F(PzEntryTest, HeaderCellsAreCheckedAndNormalised)
{
    setOption("GL", "bProofSndSprt", "True"); // manual numbering: the number cell is open
    openWindow();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    EXPECT_EQ(bill()->HeadText(2), QString()); // no number before the header is left
    EXPECT_TRUE(bill()->HeadEnabled(1));
    // Unknown type.
    ed()->clear();
    // The text is trimmed and upper-cased before it is looked up, so the cell shows X even though
    // the type is refused.
    type(QStringLiteral(" x"));
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证类别不合法"));
    EXPECT_EQ(bill()->HeadText(1), QStringLiteral("X")); // trimmed and upper-cased
    EXPECT_TRUE(bill()->CellActive(0, -1));
    ed()->clear();
    type(QStringLiteral("记"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->HeadText(0), QStringLiteral("记 账 凭 证")); // a short name is spread out
    ASSERT_TRUE(bill()->CellActive(1, -1));
    struct Num { const char* typed; const char* shown; int no; };
    // Accepted digits are shown padded to four places while the header keeps the plain number: 12
    // becomes 0012. Text that is no number and a typed 0 both empty the cell and leave the number
    // at 0.
    for (const Num& n : {Num{"12", "0012", 12}, Num{"abc", "", 0}, Num{"0", "", 0}}) {
        bill()->HeadFocus(1);
        ed()->clear();
        type(QString::fromLatin1(n.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(bill()->HeadText(2), QString::fromLatin1(n.shown)) << n.typed;
        EXPECT_EQ(pzc().head.ino_id, n.no) << n.typed;
    }
    // Taken from the clock, so the date stays in the future whenever the test runs.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy.MM.dd"));
    struct DateCase { QString typed; QString message; };
    const DateCase dates[] = {
        {QStringLiteral("2026.02.30"), QStringLiteral("不是合法的公历日期")},
        {QStringLiteral("2025.12.31"), QStringLiteral("日期不能超前建账日期")},
        {tomorrow, QStringLiteral("日期不能滞后系统日期")},
    };
    for (const DateCase& d : dates) {
        // Puts the cursor on the date explicitly, so a case does not depend on where the one
        // before it ended.
        bill()->HeadFocus(2);
        ed()->clear();
        type(d.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(lastMessage(), d.message) << d.typed.toStdString();
        EXPECT_TRUE(bill()->CellActive(2, -1));
    }
    // A closed month.
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
    ed()->clear();
    type(QStringLiteral("2026-01-20"));
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("制单日期所在月份已经结账，请重新输入日期"));
    ed()->clear();
    // Dashes are accepted as separators and shown as dots. The accounting period follows from the
    // date: February sets iperiod to 2.
    type(QStringLiteral("2026-02-03"));
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->HeadText(4), QStringLiteral("2026.02.03"));
    EXPECT_EQ(pzc().head.iperiod, 2);
    // Attachments: empty is -1.
    ASSERT_TRUE(bill()->CellActive(3, -1));
    ed()->clear();
    type(QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(pzc().head.idoc, 3);
    bill()->HeadFocus(3);
    ed()->clear();
    // As with amounts, clearing by program is no user edit. Without this signal the bill would not
    // be told that the attachment count was removed.
    Q_EMIT ed()->textEdited(QString());
    key(Qt::Key_Return);
    EXPECT_EQ(pzc().head.idoc, -1);
}

TEST_F(PzEntryTest, LeavingTheTypeDrawsTheNextNumberWithoutReserving)
{
    openWindow();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    key(Qt::Key_Return);
    EXPECT_EQ(bill()->HeadText(2), QStringLiteral("0001"));
    EXPECT_EQ(pzc().head.ino_id, 1);
    // The number is shown and stands in the header, but no row in GL_mvcontrol holds it. Drawing a
    // number must not leave a reservation behind when the voucher is abandoned.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
    EXPECT_FALSE(bill()->HeadEnabled(1)); // automatic numbering: the number cell is closed
}

// ---- new voucher and cancel

TEST_F(PzEntryTest, CancelAsksAndReturnsToTheEmptyWindow)
{
    // With no voucher in work both commands answer with their own message and do nothing else; the
    // second part has a new voucher, where cancel asks first.
    openWindow();
    w->action(QStringLiteral("menuCancel"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("该凭证没有修改过，不能执行放弃"));
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证没修改,不需保存!"));

    newVoucherToLines();
    type(QStringLiteral("摘要"));
    key(Qt::Key_Return);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    w->action(QStringLiteral("menuCancel"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("确实要放弃当前新增的凭证"));
    EXPECT_EQ(pzc().state, StateNew); // No changes nothing
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w->action(QStringLiteral("menuCancel"))->trigger();
    EXPECT_EQ(pzc().state, StateEmpty);
    EXPECT_EQ(bill()->DigestText(0), QString());
}

TEST_F(PzEntryTest, TitleIsTheTypeNameSpreadWhenShortOnNewAndLoadedVouchers)
{
    openWindow();
    saveTwoLineVoucher(QStringLiteral("2026.02.10")); // the type cell is left by Enter
    EXPECT_EQ(bill()->HeadText(0), QStringLiteral("记 账 凭 证"));
    saveTwoLineVoucher(QStringLiteral("2026.02.11"));
    // A loaded voucher shows the name of its own type: spread up to eight bytes, as it stands above.
    struct Case { const char* name; const char* title; const char* go; int no; };
    // Lengths count two bytes for a Chinese character. The first name has four, which makes 8
    // bytes, and is spread with blanks; the second has five, 10 bytes, and stays as it is.
    for (const Case& k : {Case{"收款凭证", "收 款 凭 证", "menuFirst", 1}, Case{"记账凭证单", "记账凭证单", "menuLast", 2}}) {
        conn->Execute(QStringLiteral("UPDATE dsign SET ctext = ? WHERE csign = '记'"), {QString::fromUtf8(k.name)});
        // Voucher 2 is on screen after the saves, so going to the first and then to the last loads
        // another voucher both times. The title is read again from the changed dsign row rather
        // than kept from before.
        w->action(QString::fromLatin1(k.go))->trigger();
        ASSERT_EQ(pzc().head.ino_id, k.no);
        EXPECT_EQ(bill()->HeadText(0), QString::fromUtf8(k.title));
    }
}

TEST_F(PzEntryTest, NextNewVoucherTakesTheSavedTypeAndDate)
{
    conn->Execute(QStringLiteral("UPDATE GL_VoucherOption SET cNewDate = 'SignDate'"));
    openWindow();
    saveTwoLineVoucher(QStringLiteral("2026.02.10"));
    w->action(QStringLiteral("menuPzzj"))->trigger();
    // No Enter was pressed yet: type, title and date are already filled in by the new-voucher
    // command itself, from the voucher just saved.
    EXPECT_EQ(bill()->HeadText(4), QStringLiteral("2026.02.10"));
    EXPECT_EQ(bill()->HeadText(1), QStringLiteral("记"));
    EXPECT_EQ(bill()->HeadText(0), QStringLiteral("记 账 凭 证"));
}

// ---- options

TEST_F(PzEntryTest, OptionsDialogStoresAndReloadsTheOperatorsRow)
{
    // The dialog is tested without the voucher window, so a call scope is all that is opened;
    // TearDown releases it.
    scope = openCall(ModeEntry);
    const QString op = st->session->userName();
    readVoucherOption(op); // creates the row
    // The row must exist before this UPDATE can match it, which is why the option is read once
    // above. The values are chosen to be awkward: a separator the list does not offer and no date
    // rule.
    conn->Execute(QStringLiteral("UPDATE GL_VoucherOption SET bcode = 1, cSepChar = '#', cNewDate = NULL WHERE operator = ?"), {op});
    frmOption dlg(op);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("凭证选项设置"));
    EXPECT_TRUE(dlg.chkCode->isChecked());
    EXPECT_FALSE(dlg.chkDigest->isChecked());
    EXPECT_EQ(dlg.cboSepChar->currentIndex(), -1); // not one of the entries
    EXPECT_TRUE(dlg.OptSignDate->isChecked());      // NULL counts as SignDate
    dlg.chkDigest->setChecked(true);
    dlg.chkWbCheck->setChecked(true);
    dlg.OptLgnDate->setChecked(true);
    dlg.cmdOK->click();
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM GL_VoucherOption WHERE operator = ?"), {op});
    EXPECT_EQ(rs.integer(QStringLiteral("bdigest")), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("bcode")), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("bname")), 0);
    // No separator was selected, so OK stores an empty one: the unlisted # is not carried over.
    EXPECT_EQ(rs.str(QStringLiteral("cSepChar")), QString());
    EXPECT_EQ(rs.str(QStringLiteral("cNewDate")), QStringLiteral("LoginDate"));
    // Reads the row back through the program's own reader as well, so that the dialog and the
    // reader agree on columns and values.
    const PzOption o = readVoucherOption(op);
    EXPECT_TRUE(o.bdigest && o.bcode && o.bWbCheck);
    EXPECT_FALSE(o.bname);
    EXPECT_EQ(o.cNewDate, QStringLiteral("LoginDate"));
    // An operator name with a quote is only a value.
    const QString odd = QStringLiteral("o'x");
    readVoucherOption(odd);
    frmOption dlg2(odd);
    dlg2.cmdOK->click();
    // Reading created the row and OK updated that same row; a second row or none would mean the
    // name was matched differently in one of the two places.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_VoucherOption WHERE operator = ?"), {odd}), 1);
}

TEST_F(PzEntryTest, CurrencyAccountSwitchesTheForeignColumnsOnAndOff)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("摘要"));
    key(Qt::Key_Return);
    type(QStringLiteral("100202"));
    key(Qt::Key_Return);
    EXPECT_TRUE(bill()->ForeignCols());
    EXPECT_EQ(bill()->CurCode(0), QStringLiteral("USD"));
    // The same line moved to an account without currency: the columns go when no line needs them.
    bill()->SetCell(PZBill::ColAccount, 0);
    // The cell opens with the account it already has, so the old code is removed before the new
    // one is typed.
    ed()->clear();
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    EXPECT_FALSE(bill()->ForeignCols());
    EXPECT_EQ(bill()->RateText(0), QString());
    EXPECT_EQ(bill()->CurCode(0), QString());
}

// A stored line whose account keeps no currency shows no foreign part, whatever another program
// wrote into its row; a line of a currency account shows its own.
TEST_F(PzEntryTest, StoredLineShowsTheForeignPartOfItsAccountOnly)
{
    {
        // The scope of this block ends before openWindow() opens its own call.
        auto s = openCall();
        newVoucher(QDate(2026, 3, 10), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("现金")),
                                        line(2, QStringLiteral("100201"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("存款"))});
        ASSERT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
    }
    const QVariant dollars = Money::parse(QStringLiteral("1.41")).toDb();
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = ?, md_f = ?, nfrat = 7.1 WHERE ccode = '1001'"), {QStringLiteral("美元"), dollars});
    const struct {
        const char* secondAccount;
        bool foreignCols;
        const char *foreign, *rate, *currency;
    } cases[] = {
        {"100202", true, "1.41", "7.1000", "USD"},   // 中行存款 keeps dollars
        {"100201", false, "", "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.secondAccount);
        // The second line is found by its digest, because its account code changes from case to
        // case.
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode = ?, cexch_name = ?, mc_f = ?, nfrat = 7.1 WHERE cdigest = ?"),
                      {QString::fromLatin1(k.secondAccount), QStringLiteral("美元"), dollars, QStringLiteral("存款")});
        openWindow();
        ASSERT_EQ(bill()->DigestText(0), QStringLiteral("现金"));
        EXPECT_EQ(bill()->ForeignCols(), k.foreignCols);
        EXPECT_EQ(bill()->ForeignAmt(0), QString());
        EXPECT_EQ(bill()->RateText(0), QString());
        EXPECT_EQ(bill()->CurCode(0), QString());
        EXPECT_EQ(bill()->ForeignAmt(1), QString::fromLatin1(k.foreign));
        EXPECT_EQ(bill()->RateText(1), QString::fromLatin1(k.rate));
        EXPECT_EQ(bill()->CurCode(1), QString::fromLatin1(k.currency));
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
}

TEST_F(PzEntryTest, RecalcDerivesOneValueOfTheLine)
{
    // The allowed error is set wide, so that no tolerance question interrupts the calculations
    // below.
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 100 WHERE cexch_name = '美元'"));
    conn->Execute(QStringLiteral("UPDATE exch SET nflat = 6.8 WHERE cexch_name = '美元' AND itype = 2"));
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("收美元"));
    key(Qt::Key_Return);
    type(QStringLiteral("100202"));
    key(Qt::Key_Return);
    // Jumps over the foreign amount and leaves it empty, so that entering the debit has to derive
    // it: 700 / 6.8 = 102.941, shown as 102.94.
    bill()->SetCell(PZBill::ColDebit, 0);
    type(QStringLiteral("700"));
    key(Qt::Key_Return); // foreign 102.94 derived from the rate
    EXPECT_EQ(bill()->ForeignAmt(0), QStringLiteral("102.94"));
    // The number passed with Recalc selects which value of the current line is derived from the
    // others. 700 / 102.94 = 6.80008 becomes 6.8001 at four decimals.
    Q_EMIT bill()->Recalc(2); // rate from amount and foreign: 700 / 102.94
    EXPECT_EQ(bill()->RateText(0), QStringLiteral("6.8001"));
    // 102.94 * 6.8001 = 700.0023, rounded to 700.00. The amount changes sides, so the debit cell
    // and the debit sum have to be emptied along with it.
    Q_EMIT bill()->Recalc(7); // the amount to the credit side: 102.94 * 6.8001
    EXPECT_EQ(bill()->Debit(0), QString());
    EXPECT_EQ(bill()->Credit(0), QStringLiteral("700.00"));
    EXPECT_EQ(bill()->CreditSum(), PzentryM("700.00"));
    EXPECT_EQ(bill()->DebitSum(), Money());
    // 700 / 6.8001 = 102.9397 rounds to 102.94 again, so the slightly different rate does not
    // shift the foreign amount.
    Q_EMIT bill()->Recalc(5); // foreign back from the amount
    EXPECT_EQ(bill()->ForeignAmt(0), QStringLiteral("102.94"));
}

TEST_F(PzEntryTest, NewLineCarriesDigestAndAccountByTheOptions)
{
    // The row is in place before the window opens, with both carry options switched on for the
    // operator who is logged in.
    conn->Execute(QStringLiteral("INSERT INTO GL_VoucherOption (operator, bdigest, bcode) VALUES (?, 1, 1)"), {st->session->userName()});
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("差旅费"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("20"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->CurLine(), 2);
    EXPECT_EQ(bill()->DigestText(1), QStringLiteral("差旅费")); // the voucher does not balance yet
    EXPECT_EQ(bill()->AccText(1), QStringLiteral("1001"));
    // The digest was carried over, so Enter accepts it; the carried account is then replaced to
    // give the second line a different one.
    key(Qt::Key_Return);
    ed()->clear();
    type(QStringLiteral("100201"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("="));
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->CurLine(), 3);
    EXPECT_EQ(bill()->DigestText(2), QString()); // balanced: no digest
    // The account is carried even when the voucher balances; the balance holds back just the
    // digest.
    EXPECT_EQ(bill()->AccText(2), QStringLiteral("100201"));
}

TEST_F(PzEntryTest, SaveTakesTheHeaderCellBeingEdited)
{
    openWindow();
    newVoucherToLines();
    type(QStringLiteral("摘要"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("10"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("摘要"));
    key(Qt::Key_Return);
    type(QStringLiteral("100201"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("="));
    // Leaves the credit cell and opens an empty third line. The save below must not store that
    // line, so the count stays at 2.
    key(Qt::Key_Return);
    bill()->HeadFocus(2);
    ed()->clear();
    type(QStringLiteral("2026.03.05"));
    w->action(QStringLiteral("menuSave"))->trigger(); // F6 with the date cell still open
    ASSERT_EQ(storedLines(), 2) << messages().join(QLatin1Char('|')).toStdString();
    // Both lines must carry the typed date and its period 3, not the date that was proposed when
    // the voucher was started.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 3 AND dbill_date = ?"), {QDate(2026, 3, 5)}), 2);
}

TEST_F(PzEntryTest, TypeLeaveDatesByTheNewestVoucherUnlessItsMonthIsClosed)
{
    conn->Execute(QStringLiteral("UPDATE GL_VoucherOption SET cNewDate = 'SignDate'"));
    // Puts voucher 1 into period 2 without the window, so that there is a newest voucher to take
    // the date from.
    storeRaw(2, 1, QDate(2026, 2, 10));
    // The operator's business date of the login.
    const QString business = QStringLiteral("2026.03.15");
    for (bool closed : {false, true}) {
        conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = ? WHERE iperiod = 2"), {closed ? 1 : 0});
        openWindow();
        w->action(QStringLiteral("menuPzzj"))->trigger();
        key(Qt::Key_Return); // leave the type
        // With February open the date is the newest voucher's and the next number there is 2. With
        // February closed the date falls back to the login's business date in March, where no
        // voucher exists, so the number is 1.
        EXPECT_EQ(bill()->HeadText(4), closed ? business : QStringLiteral("2026.02.10")) << closed;
        EXPECT_EQ(bill()->HeadText(2), closed ? QStringLiteral("0001") : QStringLiteral("0002")) << closed;
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
}

// A line over its account plan is refused when it is left, and the cursor goes back to its
// debit amount.
TEST_F(PzEntryTest, LineOverItsPlanReturnsToTheAmount)
{
    setOption("GL", "bMakShtCtl", "True");
    setOption("GL", "bYSOut", "False");
    setOption("GL", "iPlanCtlStl", "1");
    // The plan is set on the parent account 6603, while the line is typed on 660301: amounts of a
    // sub-account count against the plan of its parent.
    conn->Execute(QStringLiteral("INSERT INTO CW_CodePlan (AccountCode, M1, YearAlarm) VALUES ('6603', ?, ?)"),
                  {Money::parse("1000").toDb(), Money::parse("100").toDb()});
    openWindow();
    newVoucherToLines();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    type(QStringLiteral("利息"));
    key(Qt::Key_Return);
    type(QStringLiteral("660301"));
    key(Qt::Key_Return);
    type(QStringLiteral("5000"));
    // Leaving the debit cell raises nothing yet although 5000 is far above the plan of 1000. The
    // plan is checked when the line as a whole is left.
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->Col(), PZBill::ColCredit);
    key(Qt::Key_Return); // leaves the line
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().contains(QStringLiteral("超预算数"))) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bill()->CurLine(), 1);
    EXPECT_EQ(bill()->Col(), PZBill::ColDebit);
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("Picture1"))->isVisible());
}

// ---- deficit control

TEST_F(PzEntryTest, DeficitAnsweredNoPutsTheCursorIntoTheLinesAmount)
{
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl"), QStringLiteral("1"));
    openWindow();
    newVoucherToLines();
    const Money cash = st->session->closingBalance(QStringLiteral("1001"), pzc().head.iperiod, false, {});
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbNo) : int(ui::vbOK); });
    type(QStringLiteral("收款"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->CurLine(), 2);
    type(QStringLiteral("付款"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    for (int i = 0; i < 3 && bill()->Col() != PZBill::ColCredit; ++i) key(Qt::Key_Return);
    ASSERT_EQ(bill()->Col(), PZBill::ColCredit);
    type((cash + Money::parse("200")).toString(2));
    key(Qt::Key_Return);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("科目: "))) << lastMessage().toStdString();
    EXPECT_EQ(bill()->CurLine(), 2);
    EXPECT_EQ(bill()->Col(), PZBill::ColCredit);
    // Leaving the line from its digest comes back to its amount as well.
    bill()->SetCell(PZBill::ColDigest, bill()->Row());
    ui::clearShownMessages();
    // Up tries to leave the line from another cell. The check runs again, and the cursor goes to
    // the credit, where the amount is, not back to the digest it came from.
    key(Qt::Key_Up);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("科目: "))) << lastMessage().toStdString();
    EXPECT_EQ(bill()->CurLine(), 2);
    EXPECT_EQ(bill()->Col(), PZBill::ColCredit);
}

// A line inserted with Ctrl+I above a line of the same account counts that line too: the
// deficit and the budget see both.
TEST_F(PzEntryTest, LineInsertedAboveOneOfItsAccountIsCheckedWithIt)
{
    // In both cases neither line breaks the limit alone; it takes the two together. The budget of
    // 1000 holds 600 or 500 but not 1100. A null inserted amount means it is calculated from the
    // cash balance at run time.
    struct Case {
        const char* name;
        const char* code;
        bool credit;             // the lines' side
        const char* below;       // the line typed first
        const char* inserted;    // the line inserted above it
        const char* said;        // the check's message names this
    };
    const Case cases[] = {
        {"deficit", "1001", true, "100", nullptr, "赤字金额: 贷 50.00"},
        {"budget", "660301", false, "600", "500", "超预算数"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString inserted = QString::fromLatin1(k.inserted ? k.inserted : "");
        if (QLatin1String(k.name) == QLatin1String("deficit")) {
            st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl"), QStringLiteral("1"));
            // The check that is not under test is switched off in both branches, so the message
            // can come from the intended one alone.
            setOption("GL", "bMakShtCtl", "False");
            // Cash has 1,000.00 and more from an unposted voucher; the two lines leave 50.00 too little.
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill) "
                                         "VALUES (0, 3, '记', 1, 10, 1, ?, '存入', '1001', ?, 0, 'demo')"),
                          {QDate(2026, 3, 1), Money::parse("1000").toDb()});
            const Money cash = st->session->closingBalance(QStringLiteral("1001"), 3, false, {});
            // With a balance B the inserted line is B - 50. Alone it would leave 50.00 in cash;
            // together with the 100 below it the credits reach B + 50, which gives the deficit of
            // 50.00 in the message.
            inserted = (cash - Money::parse("100") + Money::parse("50")).toString(2);
        } else {
            st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl"), QStringLiteral("0"));
            setOption("GL", "bMakShtCtl", "True");
            setOption("GL", "bYSOut", "False");
            setOption("GL", "iPlanCtlStl", "1");
            conn->Execute(QStringLiteral("INSERT INTO CW_CodePlan (AccountCode, M1) VALUES ('6603', ?)"), {Money::parse("1000").toDb()});
        }
        openWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        newVoucherToLines();
        // No to every question: a refused line stays where it is.
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbNo) : int(ui::vbOK); });
        // Types one line from its digest or, with digest false, from its account. The second form
        // fits an inserted line, which starts in the account cell with its digest already filled.
        auto typeAmountLine = [&](const QString& amount, bool digest) {
            if (digest) {
                type(QStringLiteral("付款"));
                key(Qt::Key_Return);
            }
            type(QString::fromLatin1(k.code));
            key(Qt::Key_Return);
            if (k.credit)
                for (int i = 0; i < 3 && bill()->Col() != PZBill::ColCredit; ++i) key(Qt::Key_Return);
            ASSERT_EQ(bill()->Col(), k.credit ? PZBill::ColCredit : PZBill::ColDebit);
            type(amount);
            key(Qt::Key_Return);
            // A debit line needs two Enters to be left, since the first one just moves to the
            // credit cell. A credit line is left by the first.
            if (bill()->Col() == PZBill::ColCredit) key(Qt::Key_Return);
        };
        typeAmountLine(QString::fromLatin1(k.below), true);
        ASSERT_EQ(bill()->CurLine(), 2) << messages().join(QLatin1Char('|')).toStdString();
        // The empty second line does not count; one line has been taken in so far.
        ASSERT_EQ(readLines().size(), 1);
        key(Qt::Key_Up);
        ASSERT_EQ(bill()->CurLine(), 1);
        key(Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(w->isInsert);
        // The cursor waits in the new line's account cell.
        ASSERT_EQ(bill()->Col(), PZBill::ColAccount);
        ui::clearShownMessages();
        typeAmountLine(inserted, false);
        ASSERT_FALSE(messages().isEmpty()) << "no question for the inserted line";
        // The cursor may be asked about more than once, so the whole list of messages is searched
        // instead of the last one.
        EXPECT_TRUE(messages().join(QLatin1Char('|')).contains(QString::fromUtf8(k.said))) << messages().join(QLatin1Char('|')).toStdString();
        // Refused: the line stays in the window, nothing more is stored.
        EXPECT_EQ(bill()->CurLine(), 1);
        EXPECT_EQ(readLines().size(), 1);
        pzg().window = nullptr;
        w.reset();
        scope.reset();
        // Removes the voucher that was put in for the cash balance, so it does not reach the next
        // case.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    }
}

// What is typed into a digest cell after a save, without leaving the cell, is a change like any
// other: it takes the voucher's lock and the next F6 stores it. The same after 下张.
TEST_F(PzEntryTest, DigestTypedAfterASaveInTheSameCellIsSaved)
{
    for (bool next : {false, true}) {
        SCOPED_TRACE(next ? "next voucher after 下张" : "same voucher");
        openWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        saveTwoLineVoucher(QStringLiteral("2026.03.10"));
        if (next) saveTwoLineVoucher(QStringLiteral("2026.03.11"));
        const int shown = pzc().head.ino_id;
        if (next) {
            // Goes back to voucher 1, so that the next-voucher command below has a voucher 2 to
            // move to.
            w->action(QStringLiteral("menuFirst"))->trigger();
            ASSERT_EQ(pzc().head.ino_id, 1);
        }
        // Into the first digest by the mouse, and a change there.
        const QRect cell = bill()->cellRect(0, PZBill::ColDigest);
        // A real click, because the point is a cell entered once and then kept across the save.
        QTest::mouseClick(bill(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
        type(QStringLiteral("改"));
        ASSERT_EQ(pzc().state, StateModified);
        ui::clearShownMessages();
        if (next) {
            // 下张 saves the change and shows voucher 2, the cursor stays in the digest cell.
            w->action(QStringLiteral("menuNext"))->trigger();
            ASSERT_EQ(pzc().head.ino_id, 2) << messages().join(QLatin1Char('|')).toStdString();
        } else {
            key(Qt::Key_F6);
            ASSERT_TRUE(messages().contains(QStringLiteral("凭证已成功保存!"))) << messages().join(QLatin1Char('|')).toStdString();
            ASSERT_EQ(pzc().head.ino_id, shown);
        }
        ASSERT_EQ(pzc().state, StateShown);
        // The cursor has not moved. The following keystrokes therefore come without any entering
        // of the cell that could have prepared the edit.
        ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
        const int no = pzc().head.ino_id;
        // Another station could take the voucher now; once typed into, it cannot.
        test::Station other(db.settings());
        // Tests the lock by taking it from a second station. A successful try is undone at once,
        // otherwise the test itself would block the window's edit that follows.
        const auto otherTakes = [&] {
            const bool took = other.sys->LockVouch(3, QStringLiteral("记"), no, QStringLiteral("GL0201"));
            if (took) other.sys->UnlockVouch(3, QStringLiteral("记"), no);
            return took;
        };
        // Also shows that the save, or the move to the next voucher, released the lock of the
        // first change.
        ASSERT_TRUE(otherTakes());
        // Typed again into the same cell: the voucher is changed and locked at once.
        type(QStringLiteral("再"));
        EXPECT_EQ(pzc().state, StateModified);
        EXPECT_FALSE(otherTakes());
        // Leaves the cell so that its text is taken into the line, then compares what the window
        // shows with what is stored.
        key(Qt::Key_Tab);
        const QString typed = bill()->DigestText(0);
        ASSERT_TRUE(typed.contains(QStringLiteral("再"))) << typed.toStdString();
        ui::clearShownMessages();
        key(Qt::Key_F6);
        EXPECT_FALSE(messages().contains(QStringLiteral("凭证没修改,不需保存!"))) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cdigest FROM GL_accvouch WHERE iperiod = 3 AND ino_id = ? AND inid = 1"), {no}).toString(),
                  typed);
        pzg().window = nullptr;
        w.reset();
        scope.reset();
        // Both tables are emptied so that numbering starts at 1 again; the next round expects
        // vouchers 1 and 2.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        conn->Execute(QStringLiteral("DELETE FROM GL_mvcontrol"));
    }
}

// ---- amount authority

// The authorizer of an amount above the clerk's level must be an operator of this account set:
// one of another set, with the right password and no level row here, is refused.
TEST_F(PzEntryTest, AuthorizerFromAnotherAccountSetIsRefused)
{
    // A clerk of this set (not its supervisor) at level 1: 100.00 on cash, 1,000.00 at level 2.
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("c1"), QStringLiteral("出纳员"), false}, QString());
    // Replaces the fixture's station by one logged in as the clerk. This has to happen before
    // openWindow(), since the amount check depends on who is working.
    st = std::make_unique<test::Station>(db.settings(), QStringLiteral("c1"));
    ASSERT_TRUE(st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bMoneyAuthCtl"), QStringLiteral("True")));
    // The typed 500 lies between the two levels: above the clerk's 100 at level 1, within the
    // 1,000 of level 2, so an authorizer at level 2 is enough.
    conn->Execute(QStringLiteral("INSERT INTO AA_AuthLevel (cKey, cItem, FLevel1, FLevel2) VALUES ('code', '1001', ?, ?)"),
                  {Money::parse("100").toDb(), Money::parse("1000").toDb()});
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'c1', 1)"));
    // u8 works in set 002 only; u9 in this set, at level 2.
    auto sys = db.system();
    for (const auto& [id, name, set] : {std::tuple{"u8", "外账", "002"}, std::tuple{"u9", "本账", "001"}}) {
        // Both users get the same password, and it is typed correctly each time, so a refusal
        // cannot come from the password.
        sys->Execute(QStringLiteral("INSERT INTO UA_User (cUser_Id, cUser_Name, cPassHash, iAdmin, bRefuse) VALUES (?, ?, ?, 0, 0)"),
                     {QString::fromLatin1(id), QString::fromUtf8(name), hashPassword(QStringLiteral("pw"))});
        sys->Execute(QStringLiteral("INSERT INTO UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES (?, ?, 2026, 'GL', 1)"),
                     {QString::fromLatin1(id), QString::fromLatin1(set)});
    }
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'u9', 2)"));
    openWindow();
    // The foreign operator is tried by id and by name, because the dialog accepts either and both
    // must lead to the same refusal. The operator of this set comes last.
    for (const char* who : {"u8", "外账", "u9"}) {
        SCOPED_TRACE(who);
        const bool ours = QLatin1String(who) == QLatin1String("u9");
        int asked = 0;
        // Takes the place of the runner from openWindow(). It captures locals of this round by
        // reference and is replaced by a new one at the start of the next.
        setModalRunner([&](QDialog* d) -> int {
            auto* f = qobject_cast<frmInpt*>(d);
            if (!f) return QDialog::Rejected;
            ++asked;
            typeText(f->Text2, QString::fromUtf8(who));
            typeText(f->Text1, QStringLiteral("pw"));
            f->cmdOK->click();
            return f->result();
        });
        newVoucherToLines();
        ui::clearShownMessages();
        type(QStringLiteral("备用金"));
        key(Qt::Key_Return);
        type(QStringLiteral("1001"));
        key(Qt::Key_Return);
        type(QStringLiteral("500"));
        key(Qt::Key_Return);
        EXPECT_TRUE(messages().contains(QStringLiteral("超过授权金额，是否进行授权签字？"))) << messages().join(QLatin1Char('|')).toStdString();
        // One question leads to one dialog: after a refusal the window must not open it again by
        // itself.
        EXPECT_EQ(asked, 1);
        if (ours) {
            // Authorized: the cursor goes on to the credit cell and the line keeps its 500.00.
            EXPECT_EQ(bill()->Col(), PZBill::ColCredit);
            // Leaves the line through the empty credit cell, which lets it be read as a complete
            // line below.
            key(Qt::Key_Return);
            ASSERT_EQ(readLines().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(readLines()[0].md, Money::parse("500"));
        } else {
            // Refused: the amount is taken back and the cursor stays in its cell.
            EXPECT_EQ(lastMessage(), QStringLiteral("授权人名称错误，或不是此账套操作员，请重新输入！"));
            EXPECT_EQ(bill()->Col(), PZBill::ColDebit);
            EXPECT_EQ(bill()->CurLine(), 1);
            EXPECT_TRUE(readLines().isEmpty());
        }
        // Drops the voucher so that the next name starts from a new one.
        w->action(QStringLiteral("menuCancel"))->trigger();
    }
}

// ---- manual numbering

TEST_F(PzEntryTest, TakenManualNumberSendsTheCursorBackToTheNumberCell)
{
    setOption("GL", "bProofSndSprt", "True");
    openWindow();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    // The period is taken from the voucher just started, so the stored number 5 collides with it
    // in the same month whatever date was proposed.
    storeRaw(pzc().head.iperiod, 5, QDate(2026, 1, 1));
    bill()->HeadFocus(1);
    ed()->clear();
    type(QStringLiteral("5"));
    // The taken number passes the header without a message; the collision shows when the voucher
    // is saved.
    for (int i = 0; i < 8 && bill()->Row() < 0; ++i) key(Qt::Key_Return);
    ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
    // Two lines of 100, cash in debit and the bank account in credit, make the voucher balance, so
    // the number is what is left to refuse.
    for (const char* code : {"1001", "100201"}) {
        type(QStringLiteral("收款"));
        key(Qt::Key_Return);
        type(QString::fromLatin1(code));
        key(Qt::Key_Return);
        if (QLatin1String(code) == QLatin1String("100201"))
            for (int i = 0; i < 3 && bill()->Col() != PZBill::ColCredit; ++i) key(Qt::Key_Return);
        type(QStringLiteral("100"));
        key(Qt::Key_Return);
        if (bill()->Col() == PZBill::ColCredit) key(Qt::Key_Return);
    }
    ui::clearShownMessages();
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("该凭证号已存在")) << messages().join(QLatin1Char('|')).toStdString();
    // The voucher stays new with its lines, and the cursor stands in the number cell, so another
    // number can be typed right away.
    EXPECT_EQ(pzc().state, StateNew);
    EXPECT_TRUE(bill()->CellActive(1, -1));
}

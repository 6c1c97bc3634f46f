// The auxiliary items of a line, the calculator and the back-calculation keys, the business date.
#include "EntryWindowFixture.h"

#include "platform/schema/Operators.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/Calculator.h"
#include "voucher/PlatformSession.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace gl;
using namespace gl::pz;

namespace {

// Parses an amount written in plain ASCII. Comparing parsed values makes 680 and 680.00 equal; the
// checks on cell texts pin the decimals shown.
Money M(const char* s) { return Money::parse(QString::fromLatin1(s)); }

// Opens the voucher window's dialogs without a user. The installed runner takes the place of the
// modal loop: it hands the dialog to the callback a test has set, counts the opening and returns
// the dialog's own result, so that the window goes on as if someone had closed it.
class FzxTest : public test::EntryWindowTest {
protected:
    // When empty, the runner clicks OK on the dialog as it opened, which is enough for tests that
    // do not care about the items.
    std::function<void(frmFZXInfor&)> onAux;       // drives the auxiliary-item dialog
    // When empty, the calculator is left untouched and its initial result, a rejection, goes back
    // to the window.
    std::function<void(ui::Calculator&)> onCalc;   // drives the calculator
    // Both counters run on through a whole test, so a later check expects the total so far: 2
    // after a second opening.
    int auxOpened = 0, calcOpened = 0;

    // The runner captures this fixture, so it must not outlive it; the base TearDown puts an empty
    // runner in its place before the window goes.
    void SetUp() override
    {
        VoucherTest::SetUp();
        setModalRunner([this](QDialog* d) -> int {
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                ++auxOpened;
                if (onAux) onAux(*f);
                else f->cmdOK->click();
                // No modal loop has run, so the result is what the button clicks left. A refused
                // OK leaves it at the initial rejection, which is how a callback can try a wrong
                // value first and then click OK again.
                return f->result();
            }
            // The calculator's class lives in the program and in the voucher library alike.
            if (d->inherits("gl::ui::Calculator")) {
                // The inherits test compares class names, while qobject_cast compares meta-object
                // addresses and could miss the other copy of the class. That name test is what
                // makes the static_cast valid, so the two belong together.
                auto* c = static_cast<ui::Calculator*>(d);
                ++calcOpened;
                if (onCalc) onCalc(*c);
                return c->result();
            }
            // A dialog of another kind is turned away without being shown, so an unexpected one
            // cannot hold up the test.
            return QDialog::Rejected;
        });
    }
    // The tests that fill the quantity and price boxes of 1405 or 100202 give the account a unit
    // first, before the dialog is built. The unit comes back in label 21 of the dialog and in cell
    // 3 of the bill.
    void setUnit(const QString& code, const QString& unit)
    {
        conn->Execute(QStringLiteral("UPDATE code SET cmeasure = ? WHERE ccode = ?"), {unit, code});
    }
};

// A dialog on its own over a bill and a line, for the checks of the confirmation.
class FzxDialogTest : public FzxTest {
protected:
    // The dialog's context holds plain pointers to the bill, the lines and the option. They are
    // members so that they outlive the dialogs a test creates, and so that the test can read what
    // a confirmation wrote after the dialog is gone.
    PZBill bill_;
    PzLine line_, above_;
    PzOption option_;
    bool isAdd_ = true; // the dialog is opened on the new last line
    // An inserted line is not the last one, yet its amount is worked out anew like that of a new
    // line; the confirmation table sets this flag with isAdd_ off to show it.
    bool isInsert_ = false;

    // There is no window here, so the setup supplies what the dialog takes from the voucher. The
    // call is opened first because the state and the header belong to it: a test that reopens the
    // call has to fill them in again. The header date serves as the first line's business date and
    // as the latest date box 10 accepts.
    void SetUp() override
    {
        FzxTest::SetUp();
        scope = openCall(ModeEntry);
        pzc().state = StateNew;
        pzc().head.csign = QStringLiteral("记");
        pzc().head.cdate_text = QStringLiteral("2026.03.15");
    }
    // Builds and loads a dialog without showing or running it; the test clicks its buttons and
    // reads the result. line_ is overwritten with start on each call, so what an earlier
    // confirmation wrote is lost, and the account is set after the copy, so an account in start
    // has no effect. bill_ is not reset: cell texts of an earlier dialog stay until ClearAux.
    std::unique_ptr<frmFZXInfor> dialog(const QString& account, bool carry = false, const PzLine& start = PzLine())
    {
        line_ = start;
        line_.ccode = account;
        FzxContext ctx;
        ctx.newKm = account;
        ctx.line = &line_;
        // Carrying needs a line above, so it comes with row 1; without it the dialog stands on the
        // first row and has nothing to copy from.
        ctx.above = carry ? &above_ : nullptr;
        ctx.row = carry ? 1 : 0;
        ctx.isAdd = isAdd_;
        ctx.isInsert = isInsert_;
        ctx.option = &option_;
        ctx.bill = &bill_;
        auto d = std::make_unique<frmFZXInfor>(ctx);
        EXPECT_TRUE(d->load());
        return d;
    }
};

} // namespace

// ---- calculator

TEST(Calculator, EvaluatesExactDecimals)
{
    struct Case { const char* text; int decimals; const char* out; };
    // The decimals column is the number of places to round to, not a fixed width: 1,234.50*2 at 4
    // places gives 2469, with the group comma accepted and the trailing zeros dropped. 2/3 and
    // -2/3 at 2 places pair up to show that rounding goes away from zero on both sides.
    const Case good[] = {
        {"0.1+0.2", 10, "0.3"},            // no binary drift
        {"100/3", 4, "33.3333"},
        {"2/3", 2, "0.67"},                // rounded half away from zero
        {"-2/3", 2, "-0.67"},
        {"1,234.50*2", 4, "2469"},
        {"-(2-5)*1.5", 4, "4.5"},
        {"12.3456789", 10, "12.3456789"},
        {"999999999999.99+0.01", 2, "1000000000000"},
    };
    for (const Case& c : good) {
        QString out;
        ASSERT_TRUE(ui::evaluateDecimal(QString::fromLatin1(c.text), out, c.decimals)) << c.text;
        EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.text;
    }
    // The failures covered are an empty text, a division by zero, an open bracket, letters, a
    // doubled point and a product of about 10 to the power 60. The evaluator must report them
    // through its return value, without a number.
    for (const char* bad : {"", "1/0", "2*(3", "abc", "1..2", "99999999999999999999*99999999999999999999*99999999999999999999"}) {
        QString out;
        EXPECT_FALSE(ui::evaluateDecimal(QString::fromLatin1(bad), out)) << bad;
    }
}

// A refused OK leaves the calculator usable: the open bracket is turned down, then the mended text
// in the same dialog is accepted. The result label follows the text as it changes, before OK is
// clicked, and Value gives the bare number without the equals sign.
TEST(Calculator, ConfirmsOnlyAValidExpression)
{
    ui::Calculator c;
    c.setValue(QStringLiteral("1,200.00"));
    EXPECT_EQ(c.txtExpr->text(), QStringLiteral("1200"));
    c.txtExpr->setText(QStringLiteral("(1200"));
    c.cmdOK->click();
    EXPECT_NE(c.result(), QDialog::Accepted);
    c.txtExpr->setText(QStringLiteral("1200/8"));
    EXPECT_EQ(c.lblResult->text(), QStringLiteral("= 150"));
    c.cmdOK->click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.Value(), QStringLiteral("150"));
}

// ---- the window's keys

TEST_F(FzxTest, F9StartsAtTheAmountBeingTypedAndWritesTheResultBack)
{
    // 12.5 is typed without Enter, so it stands in the editor and not yet in the line. The
    // calculator must therefore start from the editor's text, and its result must go back there,
    // still open to change until Enter takes it into the bill.
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("进货"), QStringLiteral("1405"));
    ASSERT_EQ(bill()->Col(), PZBill::ColDebit);
    type(QStringLiteral("12.5"));
    QString started;
    onCalc = [&](ui::Calculator& c) {
        started = c.txtExpr->text();
        // Appends to the text found in the box, so the result is right only if the calculator
        // really opened with 12.5: 12.5*3/7 = 5.35714..., shown as 5.3571.
        c.txtExpr->setText(c.txtExpr->text() + QStringLiteral("*3/7"));
        c.cmdOK->click();
    };
    key(Qt::Key_F9);
    ASSERT_EQ(calcOpened, 1);
    EXPECT_EQ(started, QStringLiteral("12.5"));
    EXPECT_EQ(ed()->text(), QStringLiteral("5.3571")); // 37.5 / 7, four places, no float in between
    key(Qt::Key_Return); // the line keeps the amount in money decimals
    EXPECT_EQ(bill()->Debit(0), QStringLiteral("5.36"));
    EXPECT_EQ(bill()->DebitSum(), M("5.36"));

    // On the digest the calculator starts at 0 and changes no cell.
    bill()->SetCell(PZBill::ColDigest, 0);
    // 99 is confirmed here, so an unchanged digest and an unchanged debit total show that the
    // result is dropped on a column that holds no number, and not that the calculator was
    // cancelled.
    onCalc = [&](ui::Calculator& c) {
        started = c.txtExpr->text();
        c.txtExpr->setText(QStringLiteral("99"));
        c.cmdOK->click();
    };
    key(Qt::Key_F9);
    EXPECT_EQ(calcOpened, 2);
    EXPECT_EQ(started, QStringLiteral("0"));
    EXPECT_EQ(bill()->DigestText(0), QStringLiteral("进货"));
    EXPECT_EQ(bill()->DebitSum(), M("5.36"));
    EXPECT_EQ(w->action(QStringLiteral("keyCalculator"))->shortcut(), QKeySequence(Qt::Key_F9));
}

// The same key works in both directions and the column under the cursor decides which. On the
// rate, 700 / 100 gives 7.0000; on the debit, 100 * 6.8 gives 680.00.
TEST_F(FzxTest, F11WorksTheAmountBackFromForeignAmountAndRate)
{
    // The tolerance of 100 is wide on purpose. The amount typed, 700, is 20 away from 100 * 6.8 =
    // 680, and the line has to keep it without a question so that F11 has a differing amount to
    // work from.
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 100 WHERE cexch_name = '美元'"));
    conn->Execute(QStringLiteral("UPDATE exch SET nflat = 6.8 WHERE cexch_name = '美元' AND itype = 2"));
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("收美元"), QStringLiteral("100202"));
    bill()->SetCell(PZBill::ColForeign, 0);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->Debit(0), QStringLiteral("680.00"));
    bill()->SetCell(PZBill::ColDebit, 0);
    ed()->clear();
    type(QStringLiteral("700"));
    key(Qt::Key_Return); // within the tolerance: kept
    ASSERT_EQ(bill()->Debit(0), QStringLiteral("700.00"));
    bill()->SetCell(PZBill::ColRate, 0);
    key(Qt::Key_F11); // rate from amount and foreign amount
    EXPECT_EQ(bill()->RateText(0), QStringLiteral("7.0000"));
    // Puts the old rate back over the derived 7.0000. Amount and product now differ by 20 again,
    // which the tolerance lets pass, and the next F11 has something to correct.
    ed()->clear();
    type(QStringLiteral("6.8"));
    key(Qt::Key_Return);
    bill()->SetCell(PZBill::ColDebit, 0);
    key(Qt::Key_F11); // amount from foreign amount and rate
    EXPECT_EQ(bill()->Debit(0), QStringLiteral("680.00"));
    EXPECT_EQ(bill()->DebitSum(), M("680.00"));
    EXPECT_EQ(w->action(QStringLiteral("keyBackCalc"))->shortcut(), QKeySequence(Qt::Key_F11));
}

TEST_F(FzxTest, NewVoucherIsDatedTheBusinessDate)
{
    // The operator logged in for 2026-03-15, whatever the clock says.
    openWindow();
    // The helper just presses Enter through the header cells and types no date, so the date
    // checked is the one the voucher opened with; the period follows from its month.
    newVoucherToLines();
    EXPECT_EQ(bill()->HeadText(4), QStringLiteral("2026.03.15"));
    EXPECT_EQ(pzc().head.iperiod, 3);
}

// ---- the auxiliary-item dialog from the window

TEST_F(FzxTest, CustomerLineIsCheckedWrittenAndSaved)
{
    // Follows the items of account 1122 from the dialog into the bill cells and on to the stored
    // row. Cells 10 and 11 show the names of customer and salesperson, while cell 20 keeps the
    // customer's code, which is what gets stored in ccus_id.
    openWindow();
    newVoucherToLines();
    QStringList refused;
    bool boxesRight = false;
    // Runs inside typeLine, when Enter leaves the account cell. The first OK is refused and the
    // dialog stays as it is, so the same callback can correct the customer and confirm; this is
    // why the dialog counts as opened once.
    onAux = [&](frmFZXInfor& f) {
        // The runner does not show the dialog, so isVisible would be false for the boxes too.
        // isVisibleTo asks whether a box would appear if the dialog were shown.
        boxesRight = f.isShown(5) && f.isShown(7) && f.isShown(9) && f.isShown(10) && !f.isShown(2) && !f.isShown(0)
            && f.txtFZX[5]->isVisibleTo(&f) && !f.txtFZX[2]->isVisibleTo(&f);
        f.txtFZX[5]->setText(QStringLiteral("没有这个客户"));
        f.cmdOK->click();
        refused << lastMessage();
        EXPECT_NE(f.result(), QDialog::Accepted);
        // A typed customer brings its responsible person.
        f.txtFZX[5]->setText(QStringLiteral("华兴商贸"));
        EXPECT_EQ(f.txtFZX[7]->text(), QStringLiteral("王强"));
        f.txtFZX[9]->setText(QStringLiteral("FP-1001"));
        f.cmdOK->click();
    };
    typeLine(QStringLiteral("销售商品"), QStringLiteral("1122"));
    ASSERT_EQ(auxOpened, 1);
    EXPECT_TRUE(boxesRight);
    EXPECT_EQ(refused, QStringList{QStringLiteral("输入的客户不合法!")});
    EXPECT_EQ(bill()->AuxText(10), QStringLiteral("华兴商贸"));
    EXPECT_EQ(bill()->AuxCode(20), QStringLiteral("001"));
    EXPECT_EQ(bill()->AuxText(11), QStringLiteral("王强"));
    type(QStringLiteral("300"));
    key(Qt::Key_Return);
    // The first Enter takes the debit of 300, the second passes the empty credit cell and starts
    // the next line.
    key(Qt::Key_Return);
    typeLine(QStringLiteral("销售商品"), QStringLiteral("6001"));
    EXPECT_EQ(auxOpened, 1); // no items on a plain account
    key(Qt::Key_Return);
    // The equals sign in an amount cell fills in what balances the voucher, here a credit of 300;
    // the save needs no amount typed twice.
    type(QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ccus_id, cname, cn_id, md FROM GL_accvouch WHERE ccode = '1122'"));
    ASSERT_FALSE(rs.Eof()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rs.str(QStringLiteral("ccus_id")), QStringLiteral("001"));
    EXPECT_EQ(rs.str(QStringLiteral("cname")), QStringLiteral("王强"));
    EXPECT_EQ(rs.str(QStringLiteral("cn_id")), QStringLiteral("FP-1001"));
    EXPECT_EQ(rs.money(QStringLiteral("md")), M("300"));
}

// Cancelling the items does not cancel the account: the line goes on with empty items, and Ctrl+S
// opens the dialog for the same line again, here from the debit cell.
TEST_F(FzxTest, CancelKeepsTheAccountAndCtrlSReopensTheItems)
{
    openWindow();
    newVoucherToLines();
    onAux = [](frmFZXInfor& f) { f.Command2->click(); };
    typeLine(QStringLiteral("销售商品"), QStringLiteral("1122"));
    ASSERT_EQ(auxOpened, 1);
    // The cancel button raises this flag, as the tests of the dialog on its own show. By the time
    // the window has finished with the account cell it must be down again.
    EXPECT_FALSE(pzc().dlgCancel);
    EXPECT_EQ(bill()->Col(), PZBill::ColDebit); // the new account stays, the cursor goes on
    EXPECT_EQ(bill()->AuxText(10), QString());
    onAux = [](frmFZXInfor& f) {
        f.txtFZX[5]->setText(QStringLiteral("002"));
        f.cmdOK->click();
    };
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(auxOpened, 2);
    EXPECT_EQ(bill()->AuxCode(20), QStringLiteral("002"));
    EXPECT_EQ(bill()->AuxText(10), QStringLiteral("东方百货"));
}

// The option row is stored under the operator's name and has to be there before the window opens.
// The second line is entered with the same account, and its dialog must open with the customer of
// the first already in the box.
TEST_F(FzxTest, NewLineTakesTheItemsOfTheLineBeforeByTheOption)
{
    conn->Execute(QStringLiteral("INSERT INTO GL_VoucherOption (operator, bassitem) VALUES (?, 1)"), {st->session->userName()});
    openWindow();
    newVoucherToLines();
    // A marker that differs from an empty text, so a callback that did not reach the second line
    // can be told from a box that opened empty.
    QString carried = QStringLiteral("-");
    onAux = [&](frmFZXInfor& f) {
        // CurLine counts from 1, unlike the row numbers the bill's cell functions take.
        if (bill()->CurLine() == 1) f.txtFZX[5]->setText(QStringLiteral("南方贸易"));
        else carried = f.txtFZX[5]->text();
        f.cmdOK->click();
    };
    typeLine(QStringLiteral("货款"), QStringLiteral("1122"));
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    typeLine(QStringLiteral("货款"), QStringLiteral("1122"));
    ASSERT_EQ(auxOpened, 2);
    EXPECT_EQ(carried, QStringLiteral("南方贸易"));
    EXPECT_EQ(bill()->AuxCode(20), QStringLiteral("003"));
}

// ---- the dialog on its own

TEST_F(FzxDialogTest, OptionsChooseWhatANewLineCarries)
{
    above_.ccus_id = QStringLiteral("002");
    above_.cname = QStringLiteral("陈静");
    above_.cn_id = QStringLiteral("NO-7");
    struct Case { bool assitem, name, settleId; const char* cus; const char* person; const char* no; };
    // The rows build on each other. With the customer alone, its responsible person 王强 fills box
    // 7; once the name is carried as well, 陈静 from the line above replaces him, which requires the
    // customer to be filled in before the name.
    const Case cases[] = {
        {false, false, false, "", "", ""},
        {true, false, false, "东方百货", "王强", ""}, // the customer's responsible person
        {true, true, true, "东方百货", "陈静", "NO-7"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh option in each round, so that a switch turned on by one row cannot
        // help the next.
        option_ = PzOption();
        option_.bassitem = c.assitem;
        option_.bname = c.name;
        option_.bsettle_id = c.settleId;
        auto d = dialog(QStringLiteral("1122"), true);
        EXPECT_EQ(d->txtFZX[5]->text(), QString::fromUtf8(c.cus));
        EXPECT_EQ(d->txtFZX[7]->text(), QString::fromUtf8(c.person)); // the carried salesperson comes last
        EXPECT_EQ(d->txtFZX[9]->text(), QString::fromUtf8(c.no));
    }
    // A line that had an account before carries nothing (the carried texts above are the bill's
    // now, as they are a new line's).
    option_.bassitem = true;
    // The dialogs above have written carried items into both the line and the bill, and either
    // could fill the box again. Both are emptied, so that an empty customer box shows that nothing
    // was carried this time.
    line_ = PzLine();
    bill_.ClearAux();
    // Built by hand because dialog() leaves the previous account empty. Here it is 1001, which
    // marks the line as one whose account is being changed, although the line above and the option
    // are the same as before.
    FzxContext ctx{QStringLiteral("1122"), QStringLiteral("1001"), &line_, &above_, 1, true, &option_, &bill_};
    frmFZXInfor d(ctx);
    ASSERT_TRUE(d.load());
    EXPECT_EQ(d.txtFZX[5]->text(), QString());
}

// The business date and the department a new line starts with.
TEST_F(FzxDialogTest, NewLineStartsWithTheDateAndDepartmentOfTheLineBefore)
{
    option_ = PzOption();
    {
        // The first line: the voucher's date.
        auto d = dialog(QStringLiteral("1221"));
        EXPECT_EQ(d->txtFZX[10]->text(), QStringLiteral("2026.03.15"));
        EXPECT_EQ(d->txtFZX[2]->text(), QString());
    }
    // A later line of a person account: the line before's department (no option needed, no
    // person) and its business date.
    above_ = PzLine();
    above_.cdept_id = QStringLiteral("01");
    above_.cperson_id = QStringLiteral("001");
    above_.dt_date = QDate(2026, 3, 10);
    // The line above holds department 01, person 001 and 10 March. The department shows by its
    // name and the date is taken over, while the person box stays empty: on an account kept by
    // person, the next line usually keeps the department and not the person.
    auto d = dialog(QStringLiteral("1221"), true);
    EXPECT_EQ(d->txtFZX[2]->text(), QStringLiteral("办公室"));
    EXPECT_EQ(d->txtFZX[3]->text(), QString());
    EXPECT_EQ(d->txtFZX[10]->text(), QStringLiteral("2026.03.10"));
    // A line before without a date: the voucher's.
    above_.dt_date = QDate();
    EXPECT_EQ(dialog(QStringLiteral("1221"), true)->txtFZX[10]->text(), QStringLiteral("2026.03.15"));
    // A unit price of more than 15 characters in the bill shows as its number.
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    // The first text has 19 characters, over the limit of 15, and is shown as a number with 15
    // significant digits: 1.23456789012345678 becomes 1.23456789012346. The short text comes
    // through unchanged.
    for (const auto& [text, shown] : {std::pair<const char*, const char*>{"1.23456789012345678", "1.23456789012346"}, {"12.5", "12.5"}}) {
        bill_.setAuxText(5, QString::fromLatin1(text));
        EXPECT_EQ(dialog(QStringLiteral("1405"))->txtFZX[1]->text(), QString::fromLatin1(shown)) << text;
    }
}

// What a new line carries is the line's at once: cancelling the dialog keeps it.
TEST_F(FzxDialogTest, CarriedItemsStayOnTheLineWhenCancelled)
{
    above_ = PzLine();
    above_.ccus_id = QStringLiteral("002");
    above_.cname = QStringLiteral("陈静");
    above_.cn_id = QStringLiteral("NO-7");
    option_ = PzOption();
    // All three options are on, so customer, name and number are carried together.
    option_.bassitem = option_.bname = option_.bsettle_id = true;
    // Loading is what writes the carried items into line_ and bill_; no button has been clicked at
    // that point.
    auto d = dialog(QStringLiteral("1122"), true);
    // Cancelling raises dlgCancel but rolls nothing back. Code that treats the flag as "the line
    // is unchanged" would be wrong for a new line with carried items.
    d->Command2->click();
    EXPECT_TRUE(pzc().dlgCancel);
    EXPECT_EQ(line_.ccus_id, QStringLiteral("002"));
    EXPECT_EQ(line_.cname, QStringLiteral("陈静"));
    EXPECT_EQ(line_.cn_id, QStringLiteral("NO-7"));
    EXPECT_EQ(bill_.AuxText(10), QStringLiteral("东方百货"));
    EXPECT_EQ(bill_.AuxText(11), QStringLiteral("陈静"));
    EXPECT_EQ(bill_.AuxText(1), QStringLiteral("NO-7"));
}

// The confirmation fills the line's memo row from the accepted items.
TEST_F(FzxDialogTest, ConfirmationFillsTheMemoRowFromTheItems)
{
    // Gives the memo table two extra columns of different kinds: cDept is tied to the department
    // archive and takes its value from the dialog's box, cNote has no archive and gets its default
    // text. Both must also be described in AutoSetFieldInf and assigned to the account.
    conn->Execute(QStringLiteral("ALTER TABLE GL_CodeRemark ADD cDept VARCHAR(20)"));
    conn->Execute(QStringLiteral("ALTER TABLE GL_CodeRemark ADD cNote VARCHAR(20)"));
    for (const auto& [e, archive, def] : {std::tuple<const char*, const char*, const char*>{"cDept", "Department", ""}, {"cNote", "", "备注"}}) {
        conn->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName, cFieldType, CFieldLen, cFieldDefault, cArchiveName) "
                                     "VALUES ('CodeRemark', ?, ?, ?, 20, ?, ?)"),
                      {QString::fromLatin1(e), QString::fromLatin1(e), QStringLiteral("文本"), QString::fromUtf8(def), QString::fromLatin1(archive)});
        conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('660201', ?)"), {QString::fromLatin1(e)});
    }
    // The work tables take the memo columns when the call starts.
    scope.reset();
    // The old call is closed before the new one opens, and state, mark and date are set again
    // because they went with it. Without the reopening the work table would lack the two columns
    // just added.
    scope = openCall(ModeEntry);
    pzc().state = StateNew;
    pzc().head.csign = QStringLiteral("记");
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    // Reads one memo column of the current line. The table name is fetched at each use because it
    // belongs to the open call, and names are put into the text since SQL parameters can stand for
    // values but not for tables or columns.
    auto memo = [&](const char* col) {
        return conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE inid = ?").arg(QString::fromLatin1(col), pzc().tmpCodeRemark), {bill_.CurLine()})
            .toString();
    };
    auto d = dialog(QStringLiteral("660201"));
    d->txtFZX[2]->setText(QStringLiteral("办公室"));
    d->cmdOK->click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
    EXPECT_EQ(memo("cDept"), QStringLiteral("01"));
    EXPECT_EQ(memo("cNote"), QStringLiteral("备注")); // a new row's other items take their default
    // Another department replaces the value in the line's row and leaves the rest.
    conn->Execute(QStringLiteral("UPDATE %1 SET cNote = 'x'").arg(pzc().tmpCodeRemark));
    d = dialog(QStringLiteral("660201"));
    d->txtFZX[2]->setText(QStringLiteral("财务部"));
    d->cmdOK->click();
    EXPECT_EQ(memo("cDept"), QStringLiteral("02"));
    EXPECT_EQ(memo("cNote"), QStringLiteral("x"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(pzc().tmpCodeRemark)).toInt(), 1);
}

// A salesperson typed as a person's code is kept as the person's name; free text stays.
TEST_F(FzxDialogTest, SalespersonIsKeptByName)
{
    // 005 is looked up as a code and becomes 陈静; a name stays as typed, and so does a text that
    // matches no person. The line and the bill cell must agree in all three cases.
    for (const auto& [typed, kept] : {std::pair<const char*, const char*>{"005", "陈静"}, {"陈静", "陈静"}, {"外聘人员", "外聘人员"}}) {
        auto d = dialog(QStringLiteral("1122"));
        // The customer goes in first because setting it fills box 7 with its responsible person;
        // in the other order it would overwrite the salesperson being tested.
        d->txtFZX[5]->setText(QStringLiteral("东方百货"));
        d->txtFZX[7]->setText(QString::fromUtf8(typed));
        d->cmdOK->click();
        ASSERT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
        EXPECT_EQ(line_.cname, QString::fromUtf8(kept)) << typed;
        EXPECT_EQ(bill_.AuxText(11), QString::fromUtf8(kept)) << typed;
    }
}

// Each row fills the boxes it names, clicks OK and expects one particular message, the cursor in
// the box at fault and an untouched line. Where several things could be wrong, the row also fixes
// which check speaks first.
TEST_F(FzxDialogTest, ConfirmationRefusesWithTheMessageOfTheBox)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    struct Case { const char* account; QList<QPair<int, const char*>> boxes; const char* message; int focus; };
    // Some rows rest on the data: 李娜 belongs to department 02, so she is refused under 办公室, and
    // 2026.04.01 is refused because the voucher is dated 2026.03.15. The last row multiplies two
    // numbers that pass on their own, but whose product of about 10 to the power 16 is out of
    // range.
    const Case cases[] = {
        {"660201", {}, "部门不能为空!", 2},
        {"660201", {{2, "后勤部"}}, "输入的部门不合法!", 2},
        {"1221", {{2, "办公室"}, {3, ""}}, "姓名不能为空!", 3},
        {"1221", {{2, "办公室"}, {3, "李娜"}}, "该人不属于此部门!", 3},
        {"1221", {{2, "办公室"}, {3, "无名氏"}}, "该人不属于此部门!", 3},
        {"1221", {{3, "无名氏"}}, "输入的姓名不合法!", 3}, // no department: the person is looked for anywhere
        {"1221", {{2, "办公室"}, {3, "张伟"}, {10, "2026.13.40"}}, "非法日期！", 10},
        {"1221", {{2, "办公室"}, {3, "张伟"}, {10, "2026.04.01"}}, "发生日期不能大于制单日期!", 10},
        {"1604", {}, "项目不能为空", 4},
        {"1604", {{4, "不存在的工程"}}, "项目不合法", 4},
        {"2202", {{6, "没有的供应商"}}, "输入的供应商不合法!", 6},
        {"100201", {{8, "77"}}, "输入的结算方式号不对!", 8},
        {"100201", {{8, "2"}}, "结算方式非末级!", 8},
        {"100201", {{9, "1<2&3"}}, "票号有非法字符<", 9}, // the first offending character is named
        {"100201", {{9, "a&b>c"}}, "票号有非法字符&", 9},
        {"1405", {{0, "abc"}}, "数量必须为数值", 0},
        {"1405", {{0, "2"}, {1, "-1"}}, "单价必须大于0", 1},
        {"1405", {{0, "99999999"}, {1, "99999999"}}, "数量乘单价的结果超范围!", 1}, // a check of the price box
    };
    for (const Case& c : cases) {
        auto d = dialog(QString::fromLatin1(c.account));
        d->show();
        d->activateWindow();
        // A widget reports focus just while its window is active, so the dialog has to be shown
        // and active before OK is clicked, or the focus check below would fail for a correct
        // dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        for (const auto& b : c.boxes) d->txtFZX[b.first]->setText(QString::fromUtf8(b.second));
        ui::clearShownMessages();
        d->cmdOK->click();
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.account << " " << c.message;
        if (!ui::shownMessages().isEmpty()) {
            // An error box titled "凭证"; the two department messages have no title of their own.
            const bool untitled = QString::fromUtf8(c.message).contains(QStringLiteral("部门不"));
            // A box opened without a title shows the application's name, which is what the two
            // department messages do.
            EXPECT_EQ(ui::shownMessages().last().title, untitled ? QCoreApplication::applicationName() : QStringLiteral("凭证")) << c.message;
            // The style packs several choices into one number; the mask 0x70 leaves the icon part
            // and drops the buttons.
            EXPECT_EQ(ui::shownMessages().last().style & 0x70, int(ui::vbCritical)) << c.message;
        }
        EXPECT_NE(d->result(), QDialog::Accepted) << c.message;
        EXPECT_TRUE(d->txtFZX[c.focus]->hasFocus()) << c.message;
        // The line is fresh from dialog(), so a code found here could only have been written
        // before the refusal. The checks must all pass before the first item is stored.
        EXPECT_TRUE(line_.cdept_id.isEmpty() && line_.ccus_id.isEmpty()) << "nothing written on a refusal";
    }
}

// A user-defined item is checked by its type and by its own rules (required, value from its
// source, fixed length) as the line grid checks it; an item that keeps a value list takes the
// new value; a refused item writes nothing.
// The lookup button of a user-defined item: text and date items, and the key fields of class "97".
TEST_F(FzxDialogTest, LookupButtonsOfUserDefinedItemsAndTheProjectText)
{
    // Leaves exactly one definition, for define1, with the given type. The box it governs is
    // number 11, and it appears because bcDefine1 is switched on for the account.
    auto define = [&](const char* type) {
        conn->Execute(QStringLiteral("DELETE FROM userdef"));
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES (?, ?, 'define1', ?, 20)"),
                      {QStringLiteral("单据头"), QStringLiteral("自定义项1"), QString::fromUtf8(type)});
    };
    conn->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1 WHERE ccode = '1405'"));
    for (const auto& [type, button] : {std::pair<const char*, bool>{"整型", false}, {"数字", false}, {"文本", true}, {"日期", true}}) {
        define(type);
        // The dialog is not shown, so isVisible would be false for every button. isHidden tells
        // whether the button itself was hidden.
        EXPECT_EQ(!dialog(QStringLiteral("1405"))->cmdCZ[11]->isHidden(), button) << type;
    }
    // A numeric item bound to a key field of class "97" looks the key up.
    define("整型");
    conn->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '97' WHERE ccode = '1405'"));
    // Ties the key field cKeyNo of class 97 to the first user-defined item through idefine = 1.
    // The item is still of the integer type, which had no lookup button a moment ago, so the
    // button now comes from the key.
    conn->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, idefine, bPrimaryKey, iorder) "
                                 "VALUES ('97', 'cKeyNo', ?, 1, 1, 1)"), {QStringLiteral("合同号")});
    EXPECT_FALSE(dialog(QStringLiteral("1405"))->cmdCZ[11]->isHidden());
    // The project text of the bill shows up to its first backslash.
    for (const auto& [text, shown] : {std::pair<const char*, const char*>{"P01\\一期", "P01"}, {"P02", "P02"}}) {
        // The source text holds a single backslash, written twice for the compiler. Cell 7 of the
        // bill feeds box 4: P01\一期 shows as P01, and a text without a backslash shows whole.
        bill_.setAuxText(7, QString::fromUtf8(text));
        EXPECT_EQ(dialog(QStringLiteral("1405"))->txtFZX[4]->text(), QString::fromUtf8(shown)) << text;
    }
}

TEST_F(FzxDialogTest, UserDefinedItemsPassTheirOwnRules)
{
    conn->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1 WHERE ccode = '1405'"));
    struct Case {
        const char* type;
        int length;
        int input, checkVal, fixLength, archive;
        const char* text;
        const char* message; // empty: accepted
    };
    // The integer rows stand on the edges of the signed 32-bit range: 2147483647 and -2147483648
    // pass, one more is refused. For texts, ilength is an upper limit (abcd passes at 4, abcde
    // does not) unless bFixLength is set; then ab is refused at 3 and only the exact length
    // passes.
    const Case cases[] = {
        {"整型", 20, 0, 0, 0, 0, "40000", ""},
        {"整型", 20, 0, 0, 0, 0, "2147483647", ""},
        {"整型", 20, 0, 0, 0, 0, "-2147483648", ""},
        {"整型", 20, 0, 0, 0, 0, "2147483648", "整型自由项数值范围必须在[-2147483648,2147483647]"},
        {"整型", 20, 0, 0, 0, 0, "x1", "整型自由项必须为数值"},
        {"文本", 4, 0, 0, 0, 0, "abcd", ""},
        {"文本", 4, 0, 0, 0, 0, "abcde", "字符型自由项超过设置长度[4]"},
        {"文本", 20, 1, 0, 0, 0, "", "自由项自定义项1不能为空"},
        {"文本", 20, 0, 1, 0, 0, "不在清单", "自由项自定义项1数据来源错误"},
        {"文本", 20, 0, 1, 0, 0, "清单值", ""},
        {"文本", 3, 0, 0, 1, 0, "ab", "自由项自定义项1的长度必须为[3]"},
        {"文本", 3, 0, 0, 1, 0, "abc", ""},
        {"文本", 20, 0, 0, 0, 1, "新值", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        conn->Execute(QStringLiteral("DELETE FROM userdef"));
        conn->Execute(QStringLiteral("DELETE FROM userdefine"));
        // The value list is rebuilt for each row with this single value. It serves the two source
        // checks and makes sure that a value found later was added by the confirmation of the same
        // row.
        conn->Execute(QStringLiteral("INSERT INTO userdefine (cid, cValue) VALUES ('01', ?)"), {QStringLiteral("清单值")});
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength, bInput, bCheckVal, bFixLength, bArchive) "
                                     "VALUES (?, ?, 'define1', ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("单据头"), QStringLiteral("自定义项1"), QString::fromUtf8(c.type), c.length, c.input,
                       c.checkVal, c.fixLength, c.archive});
        auto d = dialog(QStringLiteral("1405"));
        ASSERT_TRUE(d->isShown(11));
        d->txtFZX[11]->setText(QString::fromUtf8(c.text));
        ui::clearShownMessages();
        d->cmdOK->click();
        const QString want = QString::fromUtf8(c.message);
        if (want.isEmpty()) {
            EXPECT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
            EXPECT_EQ(line_.cDefine[0].toString(), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(lastMessage(), want);
            EXPECT_NE(d->result(), QDialog::Accepted);
            // Accepts an unset value as well as an empty text, since both mean that the refused
            // item did not reach the line.
            EXPECT_FALSE(line_.cDefine[0].isValid() && !line_.cDefine[0].toString().isEmpty()) << "nothing written";
        }
        const int listed = conn->scalar(QStringLiteral("SELECT count(*) FROM userdefine WHERE cid = '01' AND cValue = ?"),
                                        {QString::fromUtf8(c.text)}).toInt();
        if (c.archive) { EXPECT_EQ(listed, 1) << "a value of an item that keeps a list joins the list"; }
    }
}

// An empty customer (supplier) box: refused where the line must name one, accepted elsewhere.
TEST_F(FzxDialogTest, CustomerAndSupplierAreRequiredByTheLedgersRule)
{
    // The session interface gives no access to the account set's settings, so the test goes to the
    // object behind it and changes AccInfo directly. The dialogs built afterwards work with the
    // changed settings.
    SysObject* s = dynamic_cast<PlatformSession*>(&pzsys())->sysObject();
    struct Case {
        int mode;
        bool byLedger, otherAccounts, lineSays;
        bool required;
    };
    // In entry mode a name may be left out only when the ledger does not keep the customers and
    // their accounts are open to others: false with true. In outside entry these two settings have
    // no say and the line's own flag decides, so the last row repeats that pair and is still
    // required.
    const Case cases[] = {
        {ModeEntry, true, false, false, true},
        {ModeEntry, true, true, false, true},
        {ModeEntry, false, false, false, true},
        {ModeEntry, false, true, false, false}, // kept by receivables, their accounts may be used
        {ModeOutEntry, true, false, false, false},
        {ModeOutEntry, false, true, true, true}, // an outside line as its system says
    };
    for (const Case& c : cases) {
        for (const bool customer : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (customer ? " customer" : " supplier") << " ledger " << c.byLedger
                                            << " other " << c.otherAccounts << " line " << c.lineSays);
            pzc().mode = c.mode;
            // Sets the customer and the supplier setting to the same value, so one table serves
            // both accounts.
            s->AccInfo().CusByAR = s->AccInfo().VenByAP = c.byLedger;
            s->AccInfo().UseOtherCtlKm = c.otherAccounts;
            PzLine start;
            start.bCusSupInput = c.lineSays;
            // Keeps the box open in outside entry, where a line without this flag has its customer
            // and supplier locked. An empty locked box would not show whether a name is required,
            // which is why the lock is asserted below.
            start.bPCSedit = true;
            auto d = dialog(customer ? QStringLiteral("1122") : QStringLiteral("2202"), false, start);
            ASSERT_FALSE(d->isLocked(customer ? 5 : 6));
            d->txtFZX[customer ? 5 : 6]->clear();
            ui::clearShownMessages();
            d->cmdOK->click();
            EXPECT_EQ(d->result() == QDialog::Accepted, !c.required) << lastMessage().toStdString();
            EXPECT_EQ(lastMessage(), c.required ? (customer ? QStringLiteral("客户不能为空!") : QStringLiteral("供应商不能为空!")) : QString());
        }
    }
    // The call was opened in entry mode and goes back to it before the teardown closes it.
    pzc().mode = ModeEntry;
}

// A unit price of 0 passes; a negative one is refused.
TEST_F(FzxDialogTest, AZeroUnitPricePasses)
{
    // Zero is the edge of the price check: the price is given, so it is not derived from the
    // amount, and the quantity of 2 still reaches the line.
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    auto d = dialog(QStringLiteral("1405"));
    d->txtFZX[0]->setText(QStringLiteral("2"));
    d->txtFZX[1]->setText(QStringLiteral("0"));
    ui::clearShownMessages();
    d->cmdOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
    EXPECT_EQ(line_.nd_s, 2);
}

TEST_F(FzxDialogTest, QuantityAndPriceMakeTheAmountAndTheBillShowsThem)
{
    // 3 * 12.35 gives 37.05 on the debit side, since the new line has no amount yet. The bill
    // shows quantity, unit and price in cells 2, 3 and 5 with two decimals, even where fewer were
    // typed.
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    auto d = dialog(QStringLiteral("1405"));
    EXPECT_EQ(d->labfzx[21]->text(), QStringLiteral("件"));
    d->txtFZX[0]->setText(QStringLiteral("3"));
    d->txtFZX[1]->setText(QStringLiteral("12.35"));
    d->cmdOK->click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
    EXPECT_FALSE(pzc().dlgCancel);
    EXPECT_EQ(line_.md, M("37.05"));
    EXPECT_EQ(line_.nd_s, 3);
    EXPECT_EQ(bill_.Debit(0), QStringLiteral("37.05"));
    EXPECT_EQ(bill_.AuxText(2), QStringLiteral("3.00"));
    EXPECT_EQ(bill_.AuxText(3), QStringLiteral("件"));
    EXPECT_EQ(bill_.AuxText(5), QStringLiteral("12.35"));

    // One of the two given: the other follows from the line's amount.
    PzLine credit;
    // The quantity follows the side of the amount: with 50 in credit it goes to nc_s and nd_s
    // stays 0. 50 / 5 gives the price 10.00.
    credit.mc = M("50");
    d = dialog(QStringLiteral("1405"), false, credit);
    d->txtFZX[0]->setText(QStringLiteral("5"));
    d->txtFZX[1]->clear();
    d->cmdOK->click();
    EXPECT_EQ(line_.nc_s, 5);
    EXPECT_EQ(line_.nd_s, 0);
    EXPECT_EQ(bill_.AuxText(5), QStringLiteral("10.00")); // the price decimals
    d = dialog(QStringLiteral("1405"), false, credit);
    d->txtFZX[0]->clear();
    d->txtFZX[1]->setText(QStringLiteral("4"));
    d->cmdOK->click();
    // 50 / 4 = 12.5: this time the price is given and the quantity derived. The amount is the
    // fixed figure in both directions.
    EXPECT_EQ(line_.nc_s, 12.5);
    EXPECT_EQ(bill_.AuxText(2), QStringLiteral("12.50"));
    EXPECT_EQ(line_.mc, M("50")); // the amount stays
    // Amounts of 0: the quantity derived is 0 and shows blank.
    d = dialog(QStringLiteral("1405"));
    d->txtFZX[0]->clear();
    d->txtFZX[1]->setText(QStringLiteral("4"));
    d->cmdOK->click();
    EXPECT_EQ(line_.nd_s, 0);
    EXPECT_EQ(bill_.AuxText(2), QString());
}

// Quantity, price and amounts of the confirmation, one case a row: the line's start, the two
// boxes, the answer to the error question; the line and the bill cells after OK. Amounts are
// exact decimals: the product to the cent, then the money decimals; a price or quantity made of
// the amount is rounded half away from zero.
TEST_F(FzxDialogTest, QuantityPriceAndAmountOfTheConfirmation)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    setUnit(QStringLiteral("100202"), QStringLiteral("件"));
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 0.05 WHERE cexch_name = '美元'"));
    // New sets isAdd_, Inserted sets isInsert_, Stored sets neither. A stored line with foreign
    // currency keeps its amount and may raise the error question; the other two get the amount
    // worked out without one.
    enum Kind { Stored, New, Inserted };
    struct Case {
        const char* name;
        const char* account;
        Kind kind;
        const char *md, *mc, *mdf;  // the line before
        double rate;
        const char *qty, *price;
        int moneyDec;
        int answer;                 // to the error question
        const char* question;       // the question's second line, "" for none
        bool accepted;
        const char *outMd, *outMc, *outMdf;
        double ndS, ncS;
        const char *cell2, *cell5;  // quantity and price cells of the bill
    };
    // Worked examples: 1.5 * 1.001 = 1.5015 is cut to the cent first, so it is 1.50 even with
    // three money decimals, not 1.502. 2.01 / 2 = 1.005 becomes 1.01. For currency, 10 * 10.01 =
    // 100.10 at rate 8 is 800.80, which is 0.80 from the stored 800 and over the error of 0.05. At
    // rate 0 the foreign amount is kept and the amount stays 0.
    const Case cases[] = {
        {"3 x 2.50 on a new line", "1405", New, "0", "0", "0", 0, "3", "2.50", 2, 0, "", true, "7.50", "0", "0", 3, 0, "3.00", "2.50"},
        {"3 x 2.50 on a stored line", "1405", Stored, "9", "0", "0", 0, "3", "2.5", 2, 0, "", true, "7.50", "0", "0", 3, 0, "3.00", "2.50"},
        {"product to the cent first", "1405", New, "0", "0", "0", 0, "1.5", "1.001", 3, 0, "", true, "1.5", "0", "0", 1.5, 0, "1.50", "1.00"},
        {"0.1 x 3 exactly", "1405", New, "0", "0", "0", 0, "0.1", "3", 2, 0, "", true, "0.30", "0", "0", 0.1, 0, "0.10", "3.00"},
        {"price of the credit amount", "1405", Stored, "0", "50", "0", 0, "5", "", 2, 0, "", true, "0", "50", "0", 0, 5, "5.00", "10.00"},
        {"price rounded half away", "1405", Stored, "2.01", "0", "0", 0, "2", "", 2, 0, "", true, "2.01", "0", "0", 2, 0, "2.00", "1.01"},
        {"quantity of the amount", "1405", Stored, "0", "50", "0", 0, "", "4", 2, 0, "", true, "0", "50", "0", 0, 12.5, "12.50", "4.00"},
        {"both emptied", "1405", Stored, "30", "0", "0", 0, "", "", 2, 0, "", true, "30", "0", "0", 0, 0, "", ""},
        {"foreign, within the error", "100202", Stored, "800", "0", "0", 8, "10", "10", 2, 0, "", true, "800", "0", "100", 10, 0, "10.00", "10.00"},
        {"foreign, off the error, Yes", "100202", Stored, "800", "0", "0", 8, "10", "10.01", 2, ui::vbYes, "[800.00 - 100.10*8.0000]", true,
         "800", "0", "100.10", 10, 0, "10.00", "10.01"},
        {"foreign, off the error, No", "100202", Stored, "800", "0", "0", 8, "10", "10.01", 2, ui::vbNo, "[800.00 - 100.10*8.0000]", false,
         "800", "0", "0", 0, 0, "", ""},
        {"foreign on a new line", "100202", New, "0", "0", "0", 8, "10", "10.01", 2, 0, "", true, "800.80", "0", "100.10", 10, 0, "10.00", "10.01"},
        {"foreign on an inserted line", "100202", Inserted, "800", "0", "0", 8, "10", "10.01", 2, 0, "", true, "800.80", "0", "100.10", 10, 0, "10.00", "10.01"},
        {"foreign at rate 0", "100202", New, "0", "0", "0", 0, "10", "10", 2, 0, "", true, "0", "0", "100", 10, 0, "10.00", "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is built, and put back to 2 after the loop for the checks that
        // follow.
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt"), QString::number(c.moneyDec));
        isAdd_ = c.kind == New;
        isInsert_ = c.kind == Inserted;
        // Removes the cells of the row before; otherwise a refused row, which expects empty cells,
        // would find the old quantity and price.
        bill_.ClearAux();
        PzLine start;
        start.md = M(c.md);
        start.mc = M(c.mc);
        start.md_f = M(c.mdf);
        start.nfrat = c.rate;
        auto d = dialog(QString::fromLatin1(c.account), false, start);
        d->txtFZX[0]->setText(QString::fromLatin1(c.qty));
        d->txtFZX[1]->setText(QString::fromLatin1(c.price));
        ui::clearShownMessages();
        // Gives the same answer to whatever is asked. Rows without a question also check below
        // that nothing was shown, so an unexpected box cannot slip by on this answer.
        ui::setMessageScript([&](const ui::ShownMessage&) { return c.answer; });
        d->cmdOK->click();
        ui::setMessageScript({});
        if (*c.question) {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("误差提示"));
            // The first line of the text is the general question and the second carries the
            // figures, so the row compares the line after the first break: amount, foreign amount
            // and rate.
            EXPECT_EQ(ui::shownMessages()[0].text.split(QStringLiteral("\r\n")).value(1), QString::fromLatin1(c.question));
        } else {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << lastMessage().toStdString();
        }
        EXPECT_EQ(d->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(line_.md, M(c.outMd));
        EXPECT_EQ(line_.mc, M(c.outMc));
        EXPECT_EQ(line_.md_f, M(c.outMdf));
        EXPECT_DOUBLE_EQ(line_.nd_s, c.ndS);
        EXPECT_DOUBLE_EQ(line_.nc_s, c.ncS);
        EXPECT_EQ(bill_.AuxText(2), QString::fromLatin1(c.cell2));
        EXPECT_EQ(bill_.AuxText(5), QString::fromLatin1(c.cell5));
        if (!*c.cell2 && !*c.cell5) { EXPECT_TRUE(bill_.AuxText(3).isEmpty() && bill_.AuxText(6).isEmpty()) << "the unit and currency cells too"; }
        if (!c.accepted) { EXPECT_TRUE(d->txtFZX[1]->hasFocus() || !d->isVisible()) << "No goes back to the price"; }
    }
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt"), QStringLiteral("2"));

    // A currency account without quantities: confirming its items again asks nothing about an
    // amount the user accepted off the error before.
    conn->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元' WHERE ccode = '1122'"));
    isAdd_ = false;
    isInsert_ = false;
    PzLine accepted;
    // 700 against 100 * 6.8 = 680 is far over the error of 0.05 set above. The account has no unit
    // and so no quantity to work from, and the confirmation must leave both amounts and ask
    // nothing.
    accepted.md = M("700");
    accepted.md_f = M("100");
    accepted.nfrat = 6.8;
    auto d = dialog(QStringLiteral("1122"), false, accepted);
    d->txtFZX[5]->setText(QStringLiteral("东方百货"));
    ui::clearShownMessages();
    d->cmdOK->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << lastMessage().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(line_.md, M("700"));
    EXPECT_EQ(line_.md_f, M("100"));
}

TEST_F(FzxDialogTest, ForeignLineOutsideTheToleranceIsAskedFor)
{
    // With an error of 5, the 20 between 700 and 680 calls for the question. The same figures are
    // then run on a new line, where the amount is replaced instead.
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 5 WHERE cexch_name = '美元'"));
    setUnit(QStringLiteral("100202"), QStringLiteral("件"));
    // A stored line keeps its amount and is asked about.
    isAdd_ = false;
    for (int answer : {int(ui::vbNo), int(ui::vbYes)}) {
        ui::setMessageScript([answer](const ui::ShownMessage&) { return answer; });
        auto d = dialog(QStringLiteral("100202"));
        // Set after loading, which works because the dialog holds the address of line_ and reads
        // the amount and rate at the click on OK. Values set before dialog() would be overwritten
        // by it.
        line_.md = M("700");
        line_.nfrat = 6.8;
        d->txtFZX[0]->setText(QStringLiteral("10"));
        d->txtFZX[1]->setText(QStringLiteral("10")); // 100 dollars: 680 against 700
        ui::clearShownMessages();
        d->cmdOK->click();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("误差提示"));
        EXPECT_TRUE(ui::shownMessages().first().text.startsWith(QStringLiteral("[金额 - 外币*汇率]超出误差, 是否确认?")));
        EXPECT_EQ(d->result() == QDialog::Accepted, answer == ui::vbYes);
        // The foreign amount is written after the answer, not before: a No leaves it at zero, a
        // Yes stores 10 * 10 = 100.
        EXPECT_EQ(line_.md_f, answer == ui::vbYes ? M("100") : Money());
        EXPECT_EQ(line_.md, M("700")); // the amount typed stays
    }
    // The new last line takes the amount of the foreign amount at the rate, without a question.
    isAdd_ = true;
    auto d = dialog(QStringLiteral("100202"));
    line_.md = M("700");
    line_.nfrat = 6.8;
    d->txtFZX[0]->setText(QStringLiteral("10"));
    d->txtFZX[1]->setText(QStringLiteral("10"));
    ui::clearShownMessages();
    d->cmdOK->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << lastMessage().toStdString();
    EXPECT_EQ(line_.md_f, M("100"));
    // 100 * 6.8 = 680 replaces the 700 that stood in the line, where the stored line above kept
    // it.
    EXPECT_EQ(line_.md, M("680"));
}

TEST_F(FzxDialogTest, ProjectKeyItemIsLookedUpOnlyAfterTheProject)
{
    conn->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '97', bcDefine1 = 1 WHERE ccode = '1405'"));
    conn->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, idefine, bPrimaryKey, iorder) "
                                 "VALUES ('97', 'cKeyNo', ?, 1, 1, 1)"), {QStringLiteral("合同号")});
    auto d = dialog(QStringLiteral("1405"));
    // The key row's idefine of 1 ties the key to the first user-defined item, so looking up box 11
    // goes by the project's key field and first needs a project in box 4.
    EXPECT_EQ(d->ItemKey0, 1);
    EXPECT_EQ(d->ItemKeyName0, QStringLiteral("cKeyNo"));
    ui::clearShownMessages();
    d->lookup(11);
    EXPECT_EQ(lastMessage(), QStringLiteral("请先输入项目,再参照项目关键字 [cKeyNo]"));
    // With a project but no key table the lookup ends quietly.
    ui::clearShownMessages();
    d->txtFZX[4]->setText(QStringLiteral("P01"));
    // The class has a key field but no table of keys behind it in this data. The lookup has to end
    // with no message and an empty box.
    d->lookup(11);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(d->txtFZX[11]->text(), QString());
}

TEST_F(FzxDialogTest, UserItemArchiveLookupNeverReachesTheSystemDatabase)
{
    conn->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1 WHERE ccode = '1405'"));
    // The operators' table is reachable through the connection (SQLite: attached).
    ASSERT_GT(conn->scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User")).toInt(), 0);
    const QString firstCustomer = conn->scalar(QStringLiteral("SELECT cCusName FROM customer ORDER BY cCusName LIMIT 1")).toString();
    ASSERT_FALSE(firstCustomer.isEmpty());
    int opened = 0;
    // Counts the lookups that really open and takes the first row, so a table that got through
    // would leave its value in box 11. The hook stays set for the whole test and is cleared before
    // its captured locals end.
    suite::setReferHook([&](suite::ReferDialog& r) {
        ++opened;
        if (r.rowCount() > 0) r.chooseRow(0);
    });
    auto define = [&](const QString& table, const QString& field) {
        conn->Execute(QStringLiteral("DELETE FROM userdef"));
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength, bArchive, cRelArchive, cRelField) "
                                     "VALUES (?, ?, 'define1', ?, 60, 1, ?, ?)"),
                      {QStringLiteral("单据头"), QStringLiteral("自定义项1"), QStringLiteral("文本"), table, field});
    };
    // The same table under its full name, its bare name, the account set's prefix and in lower
    // case: the refusal must not hang on one spelling. The message has to repeat the name as it
    // was configured.
    for (const char* table : {"kvsystem.UA_User", "UA_User", "kvdata_001_2026.UA_User", "kvsystem.ua_user"}) {
        SCOPED_TRACE(table);
        define(QString::fromLatin1(table), QStringLiteral("cPassHash"));
        auto d = dialog(QStringLiteral("1405"));
        ASSERT_TRUE(d->isShown(11));
        ASSERT_FALSE(d->isLocked(11));
        ui::clearShownMessages();
        d->lookup(11);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(d->txtFZX[11]->text(), QString());
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_TRUE(ui::shownMessages()[0].text.contains(QString::fromLatin1(table))) << ui::shownMessages()[0].text.toStdString();
    }
    // An archive of the account set itself is looked up.
    define(QStringLiteral("customer"), QStringLiteral("cCusName"));
    auto d = dialog(QStringLiteral("1405"));
    d->lookup(11);
    suite::clearReferHook();
    EXPECT_EQ(opened, 1);
    // The positive case, run with the same hook: the first row of the customers sorted by name
    // arrives in the box, so the refusals above do not come from a lookup that is broken
    // altogether.
    EXPECT_EQ(d->txtFZX[11]->text(), firstCustomer);
}

TEST_F(FzxDialogTest, KeysOfTheBoxes)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    conn->Execute(QStringLiteral("UPDATE code SET bcus = 1 WHERE ccode = '1405'"));
    auto d = dialog(QStringLiteral("1405"));
    // The keys are sent to boxes that take the focus first, so the dialog is shown here, unlike in
    // the tests that just click OK.
    d->show();
    // F9 on the price: cut, not rounded, to the price decimals; 0 empties the box.
    struct Calc { const char* result; const char* box; };
    // 12.3456789 tells cutting from rounding: cut it is 12.34, rounded it would be 12.35. A whole
    // number comes back without decimals added.
    for (const Calc& c : {Calc{"12.3456789", "12.34"}, Calc{"0", ""}, Calc{"7", "7"}}) {
        onCalc = [&](ui::Calculator& k) {
            k.txtExpr->setText(QString::fromLatin1(c.result));
            k.cmdOK->click();
        };
        d->txtFZX[1]->setFocus();
        QTest::keyClick(d->txtFZX[1], Qt::Key_F9);
        EXPECT_EQ(d->txtFZX[1]->text(), QString::fromLatin1(c.box)) << c.result;
    }
    // F9 on a box without a calculator opens nothing; F2 on the quantity looks nothing up.
    const int calcs = calcOpened;
    QTest::keyClick(d->txtFZX[5], Qt::Key_F9);
    EXPECT_EQ(calcOpened, calcs);
    // Filters: quotes refused everywhere, the quantity takes a sign and its decimals only.
    d->txtFZX[0]->clear();
    // Key by key: the letter and the quote are dropped, and the 5 is refused as a third decimal,
    // which leaves -12.34. The price box below takes no sign, so -5.5 becomes 5.5.
    typeText(d->txtFZX[0], QStringLiteral("-1a2.345'"));
    EXPECT_EQ(d->txtFZX[0]->text(), QStringLiteral("-12.34"));
    d->txtFZX[1]->clear();
    typeText(d->txtFZX[1], QStringLiteral("-5.5"));
    EXPECT_EQ(d->txtFZX[1]->text(), QStringLiteral("5.5"));
    d->txtFZX[7]->clear();
    typeText(d->txtFZX[7], QStringLiteral("王|强\"'s"));
    EXPECT_EQ(d->txtFZX[7]->text(), QStringLiteral("王强s"));
    // The business person holds at most 20 bytes.
    d->txtFZX[7]->clear();
    // Eleven characters are typed and ten stay: a Chinese character counts as two bytes here, so
    // ten of them fill the 20.
    typeText(d->txtFZX[7], QStringLiteral("一二三四五六七八九十甲"));
    EXPECT_EQ(d->txtFZX[7]->text(), QStringLiteral("一二三四五六七八九十"));
    // Esc cancels.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(pzc().dlgCancel);
}

TEST_F(FzxDialogTest, PersonLookupAlsoSetsTheDepartment)
{
    // Picks the person by the name in the second column and not by row number, so the test does
    // not depend on the order of the list.
    suite::setReferHook([](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 1) && r.grdRefer->item(i, 1)->text() == QStringLiteral("李娜")) r.chooseRow(i);
    });
    auto d = dialog(QStringLiteral("1221"));
    d->show();
    d->txtFZX[3]->setFocus();
    QTest::keyClick(d->txtFZX[3], Qt::Key_F2);
    suite::clearReferHook();
    EXPECT_EQ(d->txtFZX[3]->text(), QStringLiteral("李娜"));
    // The department box was empty; it is filled from the chosen person's own department. The
    // confirmation then finds the two in agreement and stores the codes 02 and 002.
    EXPECT_EQ(d->txtFZX[2]->text(), QStringLiteral("财务部"));
    d->cmdOK->click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << lastMessage().toStdString();
    EXPECT_EQ(line_.cdept_id, QStringLiteral("02"));
    EXPECT_EQ(line_.cperson_id, QStringLiteral("002"));
}

// Under auxiliary data rights the lookups of the boxes offer only what the operator may read.
TEST_F(FzxDialogTest, LookupsKeepToTheOperatorsDataRights)
{
    QStringList offered;
    // Notes the codes in the first column and chooses nothing, so the boxes stay empty and just
    // the offer is compared.
    suite::setReferHook([&](suite::ReferDialog& r) {
        offered.clear();
        for (int i = 0; i < r.rowCount(); ++i) offered << r.grdRefer->item(i, 0)->text();
    });
    // Opens a new dialog for each lookup, so it works under the session set at that moment. The
    // list is emptied first: if no lookup opens, the result is empty and not the one before.
    auto lookUp = [&](int box) {
        offered.clear();
        auto d = dialog(QStringLiteral("1221"));
        d->show();
        d->txtFZX[box]->setFocus();
        QTest::keyClick(d->txtFZX[box], Qt::Key_F2);
        return offered;
    };
    conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId IN ('department', 'person')"));
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('department', 0, 'u2', '02', 'R'), "
                                 "('person', 0, 'u2', '002', 'R')"));
    // The fixture's own operator is looked at first, with rights control already on. More than one
    // row on both lists shows that the single rows offered later come from the clerk's rights and
    // not from sparse data.
    const QStringList allDepts = lookUp(2), allPeople = lookUp(3);
    ASSERT_GT(allDepts.size(), 1);
    ASSERT_GT(allPeople.size(), 1);

    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    test::Station clerk(db.settings(), QStringLiteral("u2"));
    clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True"));
    // Switches the voucher code to the clerk's session while the database stays the same. He holds
    // a read right for department 02 and person 002, and these are all he may be offered.
    pzg().sys = clerk.session;
    EXPECT_EQ(lookUp(2), QStringList{QStringLiteral("02")});
    EXPECT_EQ(lookUp(3), QStringList{QStringLiteral("002")});
    // The fixture's session goes back in before the clerk's station is destroyed at the end of the
    // test, so that the teardown works with a session that still exists.
    pzg().sys = st->session;
    suite::clearReferHook();
}

// Under xvfb with QT_QPA_PLATFORM=xcb and GL_SHOT naming a picture file: the dialog, for a look.
TEST_F(FzxDialogTest, ShowsTheDialogForAPhotograph)
{
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) GTEST_SKIP() << "GL_SHOT not set";
    auto d = dialog(QStringLiteral("1221"));
    d->txtFZX[2]->setText(QStringLiteral("办公室"));
    d->txtFZX[3]->setText(QStringLiteral("张伟"));
    d->show();
    d->raise();
    // Twenty rounds of 50 ms give the window system about a second to place and paint the dialog
    // before the screen is taken. The picture is of the whole root window, hence the raise above.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), qEnvironmentVariable("GL_SHOT")});
    EXPECT_TRUE(d->isVisible());
}

// A reimbursed cheque on a credit line that the operator does not confirm: the line is refused
// and its auxiliary items open again for the cheque data.
TEST_F(FzxTest, ReimbursedChequeNotConfirmedReopensTheLinesItems)
{
    // Both are needed before the window opens: the option that switches cheque control on, and a
    // cheque ZP9 of account 100201 that already carries a date in dout.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCheque"), QStringLiteral("True"));
    conn->Execute(QStringLiteral("INSERT INTO RP_cheque (ccode, dbill_date, ccheque_id, mmoney, dout, bdelete) VALUES ('100201', ?, 'ZP9', ?, ?, 0)"),
                  {QDate(2026, 3, 1), Money::parse("500").toDb(), QDate(2026, 3, 2)});
    openWindow();
    newVoucherToLines();
    // Runs at both openings and enters the same settlement method and cheque number, so the second
    // opening ends as the first did and the test does not loop.
    onAux = [](frmFZXInfor& f) {
        f.txtFZX[8]->setText(QStringLiteral("202"));
        f.txtFZX[9]->setText(QStringLiteral("ZP9"));
        f.cmdOK->click();
    };
    typeLine(QStringLiteral("付货款"), QStringLiteral("100201"));
    ASSERT_EQ(auxOpened, 1);
    ASSERT_EQ(bill()->Col(), PZBill::ColDebit) << messages().join(QLatin1Char('|')).toStdString();
    // Enter on the empty debit moves to the credit, because the check concerns a cheque paid out
    // on the credit side.
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    key(Qt::Key_Return); // leaves the line
    EXPECT_TRUE(messages().join(QLatin1Char('|')).contains(QStringLiteral("此支票已报销,是否正确?"))) << messages().join(QLatin1Char('|')).toStdString();
    // The second opening comes from the No. The cursor has not gone on to a next line, so the line
    // cannot be left with a cheque the operator did not confirm.
    EXPECT_EQ(auxOpened, 2);
    EXPECT_EQ(bill()->CurLine(), 1);
}

TEST_F(FzxDialogTest, LoadLocksWhatTheLineMayNotChangeAndNamesTheProjectClass)
{
    // The class code and its name are read from the data, so the label of box 4 can be checked
    // against whatever class comes first.
    DbRecordset cls = conn->OpenRecordset(QStringLiteral("SELECT citem_class, citem_name FROM fitem ORDER BY citem_class"));
    ASSERT_FALSE(cls.Eof());
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    conn->Execute(QStringLiteral("UPDATE code SET bcus = 1, bitem = 1, cass_item = ? WHERE ccode = '1405'"), {cls.str(QStringLiteral("citem_class"))});
    SysObject* s = dynamic_cast<PlatformSession*>(&pzsys())->sysObject();
    s->AccInfo().CusByAR = false;
    s->AccInfo().UseOtherCtlKm = false;
    // Returns the locked boxes in the order given, and checks on the way that a locked box really
    // is closed: read-only, with its label and lookup switched off.
    auto locked = [](frmFZXInfor& d, std::initializer_list<int> boxes) {
        QList<int> out;
        for (int i : boxes) {
            if (!d.isLocked(i)) continue;
            out << i;
            // A locked box takes no typing, its label and lookup are off.
            EXPECT_TRUE(d.txtFZX[i]->isReadOnly()) << i;
            EXPECT_FALSE(d.labfzx[i]->isEnabled()) << i;
            // Not every box has a lookup button; the entry is null for those without one.
            if (d.cmdCZ[i]) { EXPECT_FALSE(d.cmdCZ[i]->isEnabled()) << i; }
        }
        return out;
    };
    const std::initializer_list<int> boxes{0, 1, 4, 5, 7, 9, 10};
    {
        auto d = dialog(QStringLiteral("1405"));
        EXPECT_EQ(d->labfzx[4]->text(), cls.str(QStringLiteral("citem_name")));
        EXPECT_EQ(locked(*d, boxes), QList<int>());
        EXPECT_TRUE(d->cmdOK->isEnabled());
    }
    // Receivables keep the customers of an account they control.
    conn->Execute(QStringLiteral("UPDATE code SET cother = 'AR' WHERE ccode = '1405'"));
    // With the receivables in charge, the customer and what belongs to it are closed: salesperson,
    // number and date. Quantity, price and project stay open.
    EXPECT_EQ(locked(*dialog(QStringLiteral("1405")), boxes), (QList<int>{5, 7, 9, 10}));
    // Bank reconciliation opens the number and the date again.
    conn->Execute(QStringLiteral("UPDATE code SET be = 1 WHERE ccode = '1405'"));
    EXPECT_EQ(locked(*dialog(QStringLiteral("1405")), boxes), (QList<int>{5, 7}));
    // The general ledger holding the customers leaves all open.
    s->AccInfo().CusByAR = true;
    // The account is still marked for receivables; the ledger's own setting outweighs the mark.
    EXPECT_EQ(locked(*dialog(QStringLiteral("1405")), boxes), QList<int>());

    // A line of an outside system: its own flags decide, and a locked quantity stays.
    conn->Execute(QStringLiteral("UPDATE code SET cother = NULL, be = 0 WHERE ccode = '1405'"));
    pzc().mode = ModeOutEntry;
    PzLine fixed;
    fixed.nd_s = 3;
    fixed.md = M("30");
    fixed.cname = QStringLiteral("王强");
    auto d = dialog(QStringLiteral("1405"), false, fixed);
    // Neither edit flag is set on the line, so all the boxes asked about are closed, and the unit
    // label beside the quantity with them.
    EXPECT_EQ(locked(*d, boxes), (QList<int>{0, 1, 4, 5, 7, 9, 10}));
    EXPECT_FALSE(d->labfzx[21]->isEnabled());
    fixed.bvalueedit = fixed.bPCSedit = true;
    // With both flags on, the boxes for quantity, price, customer, salesperson, number and date
    // open again. The project stays locked, as neither flag covers it.
    EXPECT_EQ(locked(*dialog(QStringLiteral("1405"), false, fixed), boxes), QList<int>{4});
    fixed.bvalueedit = fixed.bPCSedit = false;
    bill_.setAuxText(2, QStringLiteral("3"));
    bill_.setAuxText(5, QStringLiteral("10"));
    d = dialog(QStringLiteral("1405"), false, fixed);
    d->cmdOK->click();
    EXPECT_DOUBLE_EQ(line_.nd_s, 3);
    EXPECT_EQ(line_.cname, QStringLiteral("王强"));
    // The cells still read 3 and 10, not 3.00 and 10.00: the confirmation does not write locked
    // quantities and prices back, not even in its own format.
    EXPECT_EQ(bill_.AuxText(2), QStringLiteral("3"));
    EXPECT_EQ(bill_.AuxText(5), QStringLiteral("10"));

    // Merged lines may be looked at, not confirmed.
    pzc().mode = ModeEntry;
    pzc().merged = true;
    EXPECT_FALSE(dialog(QStringLiteral("1405"))->cmdOK->isEnabled());
    pzc().merged = false;

    // Every account that keeps projects shows the project box, whatever it combines them with.
    for (const char* flags : {"bcus = 0, bsup = 1", "bsup = 0, bdept = 1, bperson = 1", "bperson = 0"}) {
        conn->Execute(QStringLiteral("UPDATE code SET %1 WHERE ccode = '1405'").arg(QString::fromLatin1(flags)));
        EXPECT_TRUE(dialog(QStringLiteral("1405"))->isShown(4)) << flags;
    }
}

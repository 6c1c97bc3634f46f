// The voucher window by keyboard: command keys in a cell, the cursor after a step or a refused
// line, the cells Enter passes over, the cash-flow question, the new voucher's date.
#include "EntryWindowFixture.h"
#include "Typing.h"

#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmCashFL.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmPz.h"
#include "voucher/window/frmPzDlgs.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

class PzKeysTest : public test::EntryWindowTest {
protected:
    int cashOpened = 0;

    void SetUp() override
    {
        VoucherTest::SetUp();
        // Auxiliary items confirmed as they stand; the cash-flow dialog left without items.
        setModalRunner([this](QDialog* d) -> int {
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                f->cmdOK->click();
                return f->result();
            }
            if (qobject_cast<frmCashFL*>(d)) ++cashOpened;
            return QDialog::Rejected;
        });
    }
    // Keys go where the keyboard would send them: to the widget with the focus.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no focus";
        QTest::keyClick(target, k, m);
    }
    void useDollarRate()
    {
        conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 100 WHERE cexch_name = '美元'"));
        conn->Execute(QStringLiteral("UPDATE exch SET nflat = 6.8 WHERE cexch_name = '美元' AND itype = 2"));
    }
    // A dollar line: digest, account, 100 dollars, through the rate, the amount and the credit
    // to the next line.
    void typeDollarLine()
    {
        typeLine(QStringLiteral("收美元"), QStringLiteral("100202"));
        ASSERT_EQ(bill()->Col(), int(PZBill::ColForeign));
        type(QStringLiteral("100"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        ASSERT_EQ(bill()->Debit(bill()->Row()), QStringLiteral("680.00"));
        press(Qt::Key_Return);
        press(Qt::Key_Return); // no credit: the next line
        ASSERT_EQ(bill()->CurLine(), 2) << messages().join(QLatin1Char('|')).toStdString();
    }
    int drafts() { return count(QStringLiteral("SELECT count(*) FROM GL_VouchDraft")); }
    // Vouchers 1 and 2 ("第1张", "第2张" in the first digest) stored, the window open on the last.
    void storeTwoVouchersAndOpen()
    {
        for (int no : {1, 2}) {
            auto s = openCall();
            newVoucher(QDate(2026, 3, 10), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("第%1张").arg(no)),
                                            line(2, QStringLiteral("6001"), QStringLiteral("0"), QStringLiteral("10"))});
            ASSERT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
        }
        openWindow();
    }
};

} // namespace

TEST_F(PzKeysTest, DraftKeysWorkInACellAndTheDraftReplacesAnUntouchedNewVoucher)
{
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("草稿摘要"), QStringLiteral("6601"));
    ASSERT_TRUE(ed()->hasFocus());
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证草稿保存成功！")) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(drafts(), 1);

    // A new voucher with nothing typed: Ctrl+H in its type cell brings the draft in.
    w->action(QStringLiteral("menuCancel"))->trigger();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    ASSERT_TRUE(bill()->CellActive(0, -1));
    ui::clearShownMessages();
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(pzc().fromDraft) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pzc().state, StateNew);
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].cdigest, QStringLiteral("草稿摘要"));
    EXPECT_EQ(bill()->DigestText(0), QStringLiteral("草稿摘要"));
}

TEST_F(PzKeysTest, WindowCommandKeysWinOverTheCellsEditingKeys)
{
    // Ctrl+A is the cell's select-all on every desktop and the window's 合并: the window's.
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '1' WHERE cSysID = 'GL' AND cName = 'iPZDisp'"));
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("提现"), QStringLiteral("6601"));
    type(QStringLiteral("10"));
    ASSERT_EQ(QApplication::focusWidget(), ed());
    ui::clearShownMessages();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证尚未保存，不能合并！"));
    EXPECT_EQ(ed()->text(), QStringLiteral("10"));
    // Keys that are no command of the window stay the cell's.
    ui::clearShownMessages();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PzKeysTest, AfterAStepTheKeyboardReachesTheBill)
{
    storeTwoVouchersAndOpen();
    ASSERT_EQ(pzc().head.ino_id, 2);
    w->action(QStringLiteral("menuPrev"))->trigger();
    ASSERT_EQ(pzc().head.ino_id, 1);
    ASSERT_EQ(QApplication::focusWidget(), ed());
    ASSERT_GE(bill()->Row(), 0);
    const int col = bill()->Col();
    press(Qt::Key_Tab);
    EXPECT_NE(bill()->Col(), col);
    press(Qt::Key_Down);
    EXPECT_EQ(bill()->CurLine(), 2);
}

// A change refused while the lines are merged: once Ctrl+A has expanded them, what is typed into
// the same cell is taken.
TEST_F(PzKeysTest, AfterTheMergedRefusalCtrlAExpandsAndTheSameCellTakesTheTyping)
{
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '1' WHERE cSysID = 'GL' AND cName = 'iPZDisp'"));
    storeTwoVouchersAndOpen();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->action(QStringLiteral("menuPrev"))->trigger();
    ASSERT_EQ(pzc().head.ino_id, 1);
    ASSERT_FALSE(pzc().merged);
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pzc().merged);
    QTest::mouseClick(bill(), Qt::LeftButton, {}, bill()->cellRect(0, PZBill::ColDigest).center());
    ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
    ui::clearShownMessages();
    typeText(QApplication::focusWidget(), QStringLiteral("改"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请按 [Ctrl+A] 键展开后修改！")});
    EXPECT_EQ(bill()->DigestText(0), QStringLiteral("第1张"));
    ASSERT_EQ(QApplication::focusWidget(), ed());
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(pzc().merged);
    ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
    ui::clearShownMessages();
    typeText(QApplication::focusWidget(), QStringLiteral("改"));
    EXPECT_EQ(pzc().state, StateModified);
    EXPECT_TRUE(ed()->text().endsWith(QStringLiteral("改"))) << ed()->text().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Another station changing the shown voucher refuses each key typed into it, and says so each
// time; once that station lets go, the next key typed into the same cell lands.
TEST_F(PzKeysTest, KeysRefusedForAnotherStationsLockAreToldAndTheSameCellTakesThemOnceItLetsGo)
{
    storeTwoVouchersAndOpen();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto shown = pzc().head;
    test::Station other(db.settings());
    ASSERT_TRUE(other.session->lockVouch(shown.iperiod, shown.csign, shown.ino_id, QStringLiteral("GL0201")));
    QTest::mouseClick(bill(), Qt::LeftButton, {}, bill()->cellRect(0, PZBill::ColDigest).center());
    ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
    const QString before = bill()->DigestText(0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ui::clearShownMessages();
        typeText(QApplication::focusWidget(), QStringLiteral("改"));
        ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages().first().startsWith(QStringLiteral("该凭证已被别的用户锁定,请稍候再试..."))) << messages().first().toStdString();
        EXPECT_EQ(bill()->DigestText(0), before);
        EXPECT_EQ(pzc().state, StateShown);
    }
    other.session->unlockVouch(shown.iperiod, shown.csign, shown.ino_id, false);
    ASSERT_TRUE(bill()->CellActive(PZBill::ColDigest, 0));
    ui::clearShownMessages();
    typeText(QApplication::focusWidget(), QStringLiteral("改"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pzc().state, StateModified);
    EXPECT_TRUE(ed()->text().endsWith(QStringLiteral("改"))) << ed()->text().toStdString();
}

TEST_F(PzKeysTest, ARefusedLineSendsTheCursorToTheCellToCorrect)
{
    // Line 2 has no amount: leaving it, or saving, brings the cursor from its credit to its debit.
    const struct { const char* how; bool save; } cases[] = {{"leave the line", false}, {"save", true}};
    for (const auto& c : cases) {
        openWindow();
        newVoucherToLines();
        typeLine(QStringLiteral("提现"), QStringLiteral("6601"));
        type(QStringLiteral("10"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        ASSERT_EQ(bill()->CurLine(), 2) << c.how;
        typeLine(QStringLiteral("付款"), QStringLiteral("2241"));
        ASSERT_EQ(bill()->Col(), int(PZBill::ColDebit)) << c.how;
        press(Qt::Key_Return);
        ASSERT_EQ(bill()->Col(), int(PZBill::ColCredit)) << c.how;
        ui::clearShownMessages();
        if (c.save) w->action(QStringLiteral("menuSave"))->trigger();
        else press(Qt::Key_Return);
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("借方金额和贷方金额不能同时为0或不为0"))) << c.how << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(bill()->CurLine(), 2) << c.how;
        EXPECT_EQ(bill()->Col(), int(PZBill::ColDebit)) << c.how;
        EXPECT_EQ(QApplication::focusWidget(), ed()) << c.how;
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
}

TEST_F(PzKeysTest, EnterPassesOverTheCurrencyCellsOfALineWithoutCurrency)
{
    useDollarRate();
    openWindow();
    newVoucherToLines();
    typeDollarLine();
    ASSERT_TRUE(bill()->ForeignCols());
    typeLine(QStringLiteral("费用"), QStringLiteral("6601"));
    EXPECT_EQ(bill()->Col(), int(PZBill::ColDebit));
    // Backwards too: from the debit to the account.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(bill()->Col(), int(PZBill::ColAccount));
}

TEST_F(PzKeysTest, CashFlowItemsAreAskedOncePerLine)
{
    useDollarRate();
    openWindow();
    newVoucherToLines();
    // Foreign amount, rate and derived amount: one question, left without items.
    typeDollarLine();
    EXPECT_EQ(cashOpened, 1);
    // The next line of a cash-flow account is asked again.
    typeLine(QStringLiteral("提现"), QStringLiteral("1001"));
    bill()->SetCell(PZBill::ColCredit, bill()->Row());
    type(QStringLiteral("680"));
    press(Qt::Key_Return);
    EXPECT_EQ(cashOpened, 2);
}

// A new voucher (F5) and a called common voucher (F4) start on the date of the type's latest
// voucher while its month is open, also in a month after the login date (2026-03-15), and show
// that month's next number; once that month is closed they start on the login date.
TEST_F(PzKeysTest, ANewVoucherTakesItsTypesLastDateInAnOpenMonthAndShowsThatDatesNumber)
{
    // December has vouchers 1 to 3 dated after the login date; March has none.
    for (int no = 1; no <= 3; ++no) storeRaw(12, no, QDate(2026, 12, 21));
    for (int inid : {1, 2})
        conn->Execute(QStringLiteral("INSERT INTO GL_bfreq (c_id, csign, cText, idoc, inid, cdigest, cCode, md, mc) "
                                     "VALUES ('C1', '记', '提现', 0, ?, '提现', ?, ?, ?)"),
                      {inid, inid == 1 ? QStringLiteral("1001") : QStringLiteral("4001"), inid == 1 ? Money::parse("10").toDb() : Money().toDb(),
                       inid == 1 ? Money().toDb() : Money::parse("10").toDb()});
    setModalRunner([this](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmTyCyPz*>(d)) {
            f->show();
            f->Text1->setFocus();
            typeText(f->Text1, QStringLiteral("C1"));
            QTest::keyClick(f->Text1, Qt::Key_Return);
            // Back in the voucher window, as when the modal dialog ends.
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        return d->result();
    });
    openWindow();
    const auto started = [this](const char* date, const char* no) {
        EXPECT_EQ(bill()->HeadText(4), QString::fromLatin1(date));
        press(Qt::Key_Return); // the type: the date and the number follow
        EXPECT_EQ(bill()->HeadText(4), QString::fromLatin1(date));
        EXPECT_EQ(bill()->HeadText(2), QString::fromLatin1(no));
        EXPECT_EQ(pzc().head.iperiod, QString::fromLatin1(date).mid(5, 2).toInt());
    };
    press(Qt::Key_F5);
    ASSERT_EQ(pzc().state, StateNew);
    started("2026.12.21", "0004");
    for (int i = 0; i < 8 && bill()->Row() < 0; ++i) press(Qt::Key_Return);
    EXPECT_EQ(bill()->Row(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    press(Qt::Key_F4);
    ASSERT_EQ(readLines().size(), 2) << messages().join(QLatin1Char('|')).toStdString();
    bill()->HeadFocus(0);
    started("2026.12.21", "0004");

    // December closed: the login date and March's first number.
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 12"));
    w->action(QStringLiteral("menuCancel"))->trigger();
    press(Qt::Key_F5);
    started("2026.03.15", "0001");
    w->action(QStringLiteral("menuCancel"))->trigger();
    press(Qt::Key_F4);
    ASSERT_EQ(readLines().size(), 2) << messages().join(QLatin1Char('|')).toStdString();
    bill()->HeadFocus(0);
    started("2026.03.15", "0001");
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0"));

    // A last date on or before the login date is taken too.
    conn->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE iperiod = 12"));
    storeRaw(3, 1, QDate(2026, 3, 2));
    pzc().lastDate.clear();
    w->action(QStringLiteral("menuCancel"))->trigger();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    press(Qt::Key_Return);
    EXPECT_EQ(bill()->HeadText(4), QStringLiteral("2026.03.02"));
    EXPECT_EQ(bill()->HeadText(2), QStringLiteral("0002"));
}

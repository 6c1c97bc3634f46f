// What the voucher window checks as a bookkeeper types: the date order of a new voucher,
// full-width amounts, the amount authority and the drafts brought into a voucher.
#include "EntryWindowFixture.h"
#include "RealBoxes.h"
#include "Typing.h"

#include "platform/login/PasswordHash.h"
#include "platform/schema/Operators.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmInpt.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

class EntryChecksTest : public test::EntryWindowTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        setModalRunner([](QDialog* d) -> int {
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                f->cmdOK->click();
                return f->result();
            }
            return QDialog::Rejected;
        });
    }
    void setOption(const char* name, const char* value)
    {
        st->sys->SetOption(QStringLiteral("GL"), QString::fromLatin1(name), QString::fromLatin1(value));
    }
    // Keys go where the keyboard sends them: to the widget with the focus.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no focus";
        QTest::keyClick(target, k, m);
    }
    void typeFocused(const QString& s)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no focus";
        typeText(target, s);
    }
    // A new voucher with the cursor in its date cell.
    void newVoucherToDate()
    {
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pzc().state, StateNew);
        press(Qt::Key_Return); // the type; the date is next (the number is drawn)
        ASSERT_TRUE(bill()->CellActive(2, -1));
    }
    // Date order and gap filling on. February: 1 (02.02), 3 (02.05), 4 (02.10), 5 (02.20), so
    // number 2 is a gap; March, the login month: 1 to 3, so a new voucher opens with 0004.
    void openWithFebruaryGap()
    {
        setOption("bMakShtSort", "True");
        setOption("bAutoInsertPZNum", "True");
        const std::pair<int, int> february[] = {{1, 2}, {3, 5}, {4, 10}, {5, 20}};
        for (const auto& [no, day] : february) storeRaw(2, no, QDate(2026, 2, day));
        for (int no = 1; no <= 3; ++no) storeRaw(3, no, QDate(2026, 3, no));
        openWindow();
    }
    void typeDate(const QString& date)
    {
        ed()->selectAll();
        typeFocused(date);
        ui::clearShownMessages();
        press(Qt::Key_Return);
    }
};

} // namespace

// ---- the date order of a new voucher

TEST_F(EntryChecksTest, NewVoucherDateIsJudgedWithTheNumberItsPeriodGives)
{
    openWithFebruaryGap();

    struct Case { const char* date; const char* refusal; };
    const Case cases[] = {
        {"2026.02.03", nullptr},                                          // between 1 and 3
        {"2026.02.05", nullptr},                                          // the later bound
        {"2026.02.06", "日期不序时,此张凭证制单日期必须在[2026.02.02 - 2026.02.05]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.date);
        if (pzc().state == StateNew) w->action(QStringLiteral("menuCancel"))->trigger();
        newVoucherToDate();
        ASSERT_EQ(bill()->HeadText(2), QStringLiteral("0004"));
        ASSERT_TRUE(bill()->HeadText(4).startsWith(QStringLiteral("2026.03.")));
        typeDate(QString::fromLatin1(k.date));
        if (!k.refusal) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(bill()->HeadText(2), QStringLiteral("0002"));
            EXPECT_TRUE(bill()->CellActive(3, -1)); // on to the attachments
        } else {
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(k.refusal)});
            EXPECT_TRUE(bill()->CellActive(2, -1));
            EXPECT_EQ(bill()->HeadText(2), QStringLiteral("0004"));
        }
    }
}

// The gap-filling voucher goes on through the header into its lines and is stored under the
// gap's number.
TEST_F(EntryChecksTest, GapFillingVoucherIsSavedUnderTheGapsNumber)
{
    openWithFebruaryGap();
    newVoucherToDate();
    typeDate(QStringLiteral("2026.02.03"));
    for (int i = 0; i < 8 && bill()->Row() < 0; ++i) press(Qt::Key_Return);
    ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
    typeLine(QStringLiteral("补单"), QStringLiteral("1001"));
    type(QStringLiteral("10"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    typeLine(QStringLiteral("补单"), QStringLiteral("100201"));
    key(Qt::Key_Return);
    type(QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证已成功保存!")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 2 AND ino_id = 2 AND dbill_date = ?"), {QDate(2026, 2, 3)}), 2);
}

// ---- full-width amounts

// An input method in full-width mode types "５０" key by key, or hands over a composed "１２．５":
// the amount cells and the totals take them as 50 and 12.5.
TEST_F(EntryChecksTest, AmountCellsTakeFullWidthDigits)
{
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("全角"), QStringLiteral("6601"));
    ASSERT_EQ(bill()->Col(), int(PZBill::ColDebit));
    typeFocused(QStringLiteral("５０"));
    EXPECT_EQ(ed()->text(), QStringLiteral("50"));
    press(Qt::Key_Return);
    EXPECT_EQ(bill()->Debit(0), QStringLiteral("50.00")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bill()->DebitSum(), Money::fromUnits(50));
    press(Qt::Key_Return); // no credit: the next line
    ASSERT_EQ(bill()->CurLine(), 2);
    typeLine(QStringLiteral("全角"), QStringLiteral("1001"));
    press(Qt::Key_Return); // no debit
    ASSERT_EQ(bill()->Col(), int(PZBill::ColCredit));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("１２．５"));
    QApplication::sendEvent(QApplication::focusWidget(), &composed);
    EXPECT_EQ(ed()->text(), QStringLiteral("12.5"));
    press(Qt::Key_Return);
    EXPECT_EQ(bill()->Credit(1), QStringLiteral("12.50")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bill()->CreditSum(), Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(readLines().value(0).md, Money::fromUnits(50));
}

// ---- amount authority

// A clerk at level 1 on 6601 (100.00, then 1,000.00 at level 2): an amount above his level is
// taken off the line by a No, a cancelled authorizer dialog or a refused authorizer; the cursor
// stays in the amount cell for another amount.
TEST_F(EntryChecksTest, RefusedAmountAuthorityTakesTheAmountOffTheLine)
{
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("c1"), QStringLiteral("制单员"), false}, QString());
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u9"), QStringLiteral("主管"), false}, QStringLiteral("pw"));
    st = std::make_unique<test::Station>(db.settings(), QStringLiteral("c1"));
    ASSERT_TRUE(st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bMoneyAuthCtl"), QStringLiteral("True")));
    conn->Execute(QStringLiteral("INSERT INTO AA_AuthLevel (cKey, cItem, FLevel1, FLevel2) VALUES ('code', '6601', ?, ?)"),
                  {Money::parse("100").toDb(), Money::parse("1000").toDb()});
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'c1', 1)"));
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'u9', 2)"));
    openWindow();

    struct Case {
        const char* name;
        const char* amount;
        bool yes;            // the answer to the question
        const char* who;     // the authorizer typed; nullptr: the dialog is cancelled
        const char* password;
        const char* told;    // the last message; nullptr: the question only
        bool kept;
    };
    const Case cases[] = {
        {"within the level", "100", false, nullptr, nullptr, nullptr, true},
        {"no", "100.01", false, nullptr, nullptr, nullptr, false},
        {"dialog cancelled", "100.01", true, nullptr, nullptr, nullptr, false},
        {"wrong password", "100.01", true, "u9", "bad", "授权人密码错误，请重新输入！", false},
        {"unknown authorizer", "100.01", true, "nobody", "pw", "授权人名称错误，或不是此账套操作员，请重新输入！", false},
        {"authorized", "100.01", true, "主管", "pw", nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::setMessageScript([&k](const ui::ShownMessage& m) {
            if ((m.style & 0xF) == ui::vbYesNo) return int(k.yes ? ui::vbYes : ui::vbNo);
            return int(ui::vbOK);
        });
        int dialogs = 0;
        setModalRunner([&](QDialog* d) -> int {
            auto* f = qobject_cast<frmInpt*>(d);
            if (!f) return QDialog::Rejected;
            ++dialogs;
            if (!k.who) {
                f->cmdCancel->click();
                return f->result();
            }
            typeText(f->Text2, QString::fromUtf8(k.who));
            typeText(f->Text1, QString::fromLatin1(k.password));
            f->cmdOK->click();
            return f->result();
        });
        newVoucherToLines();
        typeLine(QStringLiteral("招待费"), QStringLiteral("6601"));
        ASSERT_EQ(bill()->Col(), int(PZBill::ColDebit));
        typeFocused(QString::fromLatin1(k.amount));
        ui::clearShownMessages();
        press(Qt::Key_Return);
        const bool asked = messages().contains(QStringLiteral("超过授权金额，是否进行授权签字？"));
        EXPECT_EQ(asked, QLatin1String(k.amount) != QLatin1String("100")) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs, k.yes ? 1 : 0);
        if (k.told) {
            EXPECT_EQ(lastMessage(), QString::fromUtf8(k.told));
        }
        const Money amount = Money::parse(QString::fromLatin1(k.amount));
        if (k.kept) {
            EXPECT_EQ(bill()->Col(), int(PZBill::ColCredit));
            EXPECT_EQ(bill()->Debit(0), amount.toString(2, true));
            EXPECT_EQ(bill()->DebitSum(), amount);
        } else {
            // The amount is gone from the cell, its editor and the total; the cursor stays.
            EXPECT_EQ(bill()->Col(), int(PZBill::ColDebit));
            EXPECT_EQ(QApplication::focusWidget(), ed());
            EXPECT_EQ(ed()->text(), QString());
            EXPECT_EQ(bill()->Debit(0), QString());
            EXPECT_EQ(bill()->DebitSum(), Money());
            EXPECT_TRUE(pzc().state == StateNew);
            // Another amount within the level goes on.
            ui::clearShownMessages();
            typeFocused(QStringLiteral("80"));
            press(Qt::Key_Return);
            EXPECT_EQ(bill()->Col(), int(PZBill::ColCredit)) << messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(bill()->DebitSum(), Money::fromUnits(80));
        }
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        w->action(QStringLiteral("menuCancel"))->trigger();
    }
}

// ---- drafts brought into a voucher

// No to keeping the drafts deletes them at once, with no transaction open while the question
// is up; a save that then fails keeps that done, and the next save does not ask again.
TEST_F(EntryChecksTest, NoToKeepingDraftsHoldsWhenTheSaveFails)
{
    setOption("bAutoInsertPZNum", "True");
    openWindow();
    newVoucherToLines();
    typeLine(QStringLiteral("草稿"), QStringLiteral("6601"));
    typeFocused(QStringLiteral("10"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("草稿"), QStringLiteral("1001"));
    press(Qt::Key_Return);
    typeFocused(QStringLiteral("="));
    press(Qt::Key_Return);
    ASSERT_EQ(bill()->CreditSum(), Money::fromUnits(10));
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(lastMessage(), QStringLiteral("凭证草稿保存成功！")) << messages().join(QLatin1Char('|')).toStdString();
    const QString drafts = QStringLiteral("SELECT count(*) FROM GL_VouchDraft");
    ASSERT_EQ(count(drafts), 2);
    w->action(QStringLiteral("menuCancel"))->trigger();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    press(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(pzc().fromDraft) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(readLines().size(), 2);

    // The next number is held under this station's own id: the save cannot draw it.
    const int period = pzc().head.iperiod;
    conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cuser, cmachine) VALUES (?, '记', 1, 'x', ?)"),
                  {period, st->station()});
    const QString keep = QStringLiteral("是否保留引入的凭证草稿？");
    int asked = 0, inTransaction = 0;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        if (m.text == keep) {
            ++asked;
            inTransaction += acc().transactionDepth();
            return int(ui::vbNo);
        }
        return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK);
    });
    ui::clearShownMessages();
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(inTransaction, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("网络上有其他人正在保存凭证,请稍后再试。")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    EXPECT_EQ(count(drafts), 0);
    EXPECT_EQ(pzc().state, StateNew);

    // Once the number is free the voucher is saved without the question.
    conn->Execute(QStringLiteral("DELETE FROM GL_mvcontrol"));
    ui::clearShownMessages();
    w->action(QStringLiteral("menuSave"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证已成功保存!")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 2);
    EXPECT_EQ(count(drafts), 0);
}

// ---- a refused cell

// The real box of a refusal is answered: the cell keeps the typed text in its editor, the editor
// has the keyboard back, and what is typed next goes into the cell and is checked anew.
TEST_F(EntryChecksTest, RefusedCellKeepsItsTextAndTakesTheNextKeys)
{
    struct Case {
        const char* name;
        bool header;          // the date cell of the header, else the account cell of a line
        const char* typed;
        const char* refusal;
        const char* mended;
    };
    const Case cases[] = {
        {"header date", true, "2026.13.40", "不是合法的公历日期", "2026.03.02"},
        {"line account", false, "9999", "科目不合法", "1001"},
    };
    openWindow();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (pzc().state == StateNew) w->action(QStringLiteral("menuCancel"))->trigger();
        if (k.header) {
            newVoucherToDate();
            ed()->selectAll();
        } else {
            newVoucherToLines();
            type(QStringLiteral("摘要"));
            key(Qt::Key_Return);
            ASSERT_EQ(bill()->Col(), int(PZBill::ColAccount));
        }
        const int col = bill()->Col();
        typeFocused(QString::fromLatin1(k.typed));
        {
            RealBoxes boxes({QStringLiteral("确定")});
            press(Qt::Key_Return);
            EXPECT_EQ(boxes.asked, QStringList{QString::fromUtf8(k.refusal)});
        }
        QApplication::processEvents();
        EXPECT_EQ(bill()->Col(), col);
        EXPECT_EQ(QApplication::focusWidget(), ed());
        EXPECT_EQ(ed()->text(), QString::fromLatin1(k.typed));
        // The refused text is selected: the next keys replace it.
        ui::clearShownMessages();
        typeFocused(QString::fromLatin1(k.mended));
        EXPECT_EQ(ed()->text(), QString::fromLatin1(k.mended));
        press(Qt::Key_Return);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_NE(bill()->Col(), col);
        if (k.header) EXPECT_EQ(bill()->HeadText(4), QString::fromLatin1(k.mended));
        else EXPECT_EQ(bill()->AccText(0), QStringLiteral("1001 库存现金"));
    }
}

// Enter in the voucher component's dialogs: a focused button is pressed by Enter, and each
// dialog has the default button it names.
#include "../voucher/VoucherFixture.h"

#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmCZFD.h"
#include "voucher/window/frmCZPZ.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmInpt.h"
#include "voucher/window/frmPz.h"
#include "voucher/window/frmPzDlgs.h"
#include "voucher/window/frmPzOption.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace gl;
using namespace gl::pz;

namespace {
// The fixture gives each test an open entry call with a new voucher, and two helpers: one builds
// the context for an auxiliary-item dialog, the other drives a button by keyboard.
class DialogKeys : public test::VoucherTest {
protected:
    // Opened after the base fixture is set up and released before it is torn down, so the call
    // lies wholly within the base fixture's life.
    std::unique_ptr<PzCallScope> scope;
    void SetUp() override
    {
        VoucherTest::SetUp();
        scope = openCall(ModeEntry);
        pzc().state = StateNew;
        pzc().head.csign = QStringLiteral("记");
        pzc().head.cdate_text = QStringLiteral("2026.03.15");
        // Whatever reaches the runner is answered with Rejected without being run, so no test
        // hangs in a nested dialog waiting for input.
        setModalRunner([](QDialog*) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        setModalRunner({});
        scope.reset();
        VoucherTest::TearDown();
    }
    // A new line of the person account 1221 for the auxiliary-item dialog.
    static FzxContext personLine(PZBill& bill, PzOption& option, PzLine& line)
    {
        // The context keeps the addresses of line, option and bill, so the caller must keep all
        // three alive as long as it uses the context. The account code is set twice, in the line
        // and in newKm, and the two must agree.
        line.ccode = QStringLiteral("1221");
        FzxContext ctx;
        ctx.newKm = line.ccode;
        ctx.line = &line;
        ctx.isAdd = true;
        ctx.option = &option;
        ctx.bill = &bill;
        return ctx;
    }
    // Presses Enter on the button with the focus; true when that pressed it.
    static bool enterPresses(QDialog& d, QPushButton* b)
    {
        d.show();
        d.activateWindow();
        // Keyboard focus needs an active window. The failure is added by hand because the ASSERT
        // macros return void and cannot be used in a function returning bool.
        if (!QTest::qWaitForWindowActive(&d)) {
            ADD_FAILURE() << "not active";
            return false;
        }
        int clicks = 0;
        // Only clicks of this button count: if Enter went to the dialog's default button instead,
        // the counter would stay 0 and the check fail. The lambda refers to a local variable and
        // the dialog outlives this call, hence the disconnect below.
        auto c = QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QObject::disconnect(c);
        if (clicks != 1) ADD_FAILURE() << "clicks " << clicks << " focus " << (b->hasFocus() ? 1 : 0) << " enabled " << b->isEnabled() << b->isVisible();
        return clicks == 1;
    }
};
} // namespace

TEST_F(DialogKeys, EnterOnTheFocusedButtonsOfTheAuxiliaryItemDialog)
{
    PZBill bill;
    PzOption option;
    PzLine line;
    const FzxContext ctx = personLine(bill, option, line);
    {
        // 确认 takes the items (and closes the dialog) as a click does.
        frmFZXInfor d(ctx);
        ASSERT_TRUE(d.load());
        // Box 2 takes the department and box 3 the person.
        d.txtFZX[2]->setText(QStringLiteral("办公室"));
        d.txtFZX[3]->setText(QStringLiteral("张伟"));
        ASSERT_TRUE(enterPresses(d, d.cmdOK));
        EXPECT_EQ(d.result(), int(QDialog::Accepted)) << lastMessage().toStdString();
        EXPECT_FALSE(line.cperson_id.isEmpty());
    }
    {
        // 取消 by Enter: nothing taken. Enter in a box still only moves on.
        line = PzLine();
        // The reset assigns in place, so the pointer in ctx stays valid. It drops the person taken
        // in the first block, which would otherwise fail the isEmpty check at the end, and also
        // the account code, which is therefore set again.
        line.ccode = QStringLiteral("1221");
        frmFZXInfor d(ctx);
        ASSERT_TRUE(d.load());
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.txtFZX[2]->setFocus();
        QTest::keyClick(d.txtFZX[2], Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.txtFZX[2]->hasFocus());
        ASSERT_TRUE(enterPresses(d, d.Command2));
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(line.cperson_id.isEmpty());
    }
}

TEST_F(DialogKeys, DialogsHaveTheirDefaultButtonAndEnterPressesTheFocusedOne)
{
    struct Case {
        const char* name;
        // A factory, so that each dialog is built inside the loop, after SetUp has opened the
        // call.
        std::function<std::unique_ptr<QDialog>()> make;
        const char* def;    // the default button
        const char* cancel; // pressed by Enter when it has the focus
    };
    const Case cases[] = {
        {"frmInpt", [] { return std::make_unique<frmInpt>(); }, "cmdOK", "cmdCancel"},
        {"frmCZPZ", [] { return std::make_unique<frmCZPZ>(); }, "Command1", "Command2"},
        {"frmCZFD", [] { return std::make_unique<frmCZFD>(12); }, "Command1", "Command2"},
        {"frmOption", [] { return std::make_unique<frmOption>(QStringLiteral("demo")); }, "cmdOK", "cmdCancel"},
        {"frmpzcx", [] { return std::make_unique<frmpzcx>(); }, "cmdOK", "cmdExit"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> d = c.make();
        // The lookup goes by object name and gives null when no such button exists, hence the
        // assertion before either pointer is used.
        auto* def = d->findChild<QPushButton*>(QLatin1String(c.def));
        auto* cancel = d->findChild<QPushButton*>(QLatin1String(c.cancel));
        ASSERT_TRUE(def && cancel) << c.name;
        // Must be checked before cancel gets the focus: in a QDialog an auto-default button that
        // receives the focus becomes the default itself.
        EXPECT_TRUE(def->isDefault()) << c.name;
        EXPECT_TRUE(enterPresses(*d, cancel)) << c.name;
        EXPECT_FALSE(d->isVisible()) << c.name;
    }
}

TEST_F(DialogKeys, EnterInTheBoxesMovesOnAndPressesNothing)
{
    // Each box in turn: Enter goes to the next control; the dialog stays open.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        // Object names in the order Enter visits them; the last is only a destination.
        std::vector<const char*> chain;
    };
    const Case cases[] = {
        {"frmCYPzBm", [] { return std::make_unique<frmCYPzBm>(); }, {"Text1", "Text2", "cmdOK"}},
        {"frmCXPZ", [] { return std::make_unique<frmCXPZ>(); }, {"Combo1", "Combo2", "Text1"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> d = c.make();
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get())) << c.name;
        // Three names give two key presses: for frmCYPzBm, Enter in Text1 must lead to Text2 and
        // Enter in Text2 to cmdOK, which is reached but not pressed. Writing i + 1 on the left
        // avoids the unsigned wrap of size() - 1 on an empty chain.
        for (size_t i = 0; i + 1 < c.chain.size(); ++i) {
            // Looked up as QWidget because the chains mix line edits, combo boxes and buttons.
            auto* from = d->findChild<QWidget*>(QLatin1String(c.chain[i]));
            ASSERT_TRUE(from) << c.name << c.chain[i];
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            ASSERT_TRUE(d->isVisible()) << c.name << " closed by Enter in " << c.chain[i];
            // focusWidget() is null when nothing has the focus, and the next line dereferences it.
            ASSERT_TRUE(QApplication::focusWidget()) << c.name;
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.chain[i + 1])) << c.name << " after " << c.chain[i];
        }
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << c.name << lastMessage().toStdString();
    }
}

TEST_F(DialogKeys, ATypedPersonBringsTheDepartment)
{
    PZBill bill;
    PzOption option;
    PzLine line;
    const FzxContext ctx = personLine(bill, option, line);
    struct Case { const char* typed; bool enter; };
    // By code with Enter, by name straight to OK.
    for (const Case c : {Case{"002", true}, Case{"李娜", false}}) {
        // Without a fresh line the second case could pass on the 02 and 002 left by the first.
        line = PzLine();
        line.ccode = QStringLiteral("1221");
        ui::clearShownMessages();
        frmFZXInfor d(ctx);
        ASSERT_TRUE(d.load());
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // With the department box empty, the department checked below can only come from the
        // person.
        d.txtFZX[2]->clear();
        d.txtFZX[3]->setFocus();
        d.txtFZX[3]->setText(QString::fromUtf8(c.typed));
        if (c.enter) {
            QTest::keyClick(d.txtFZX[3], Qt::Key_Return);
            EXPECT_EQ(d.txtFZX[2]->text(), QStringLiteral("财务部")) << c.typed;
        }
        // click() does not move the focus, so in the case without Enter the person box has not
        // been left and the name is still to be resolved: 李娜 must end as person 002 in department
        // 02, just as the typed code does.
        d.cmdOK->click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted)) << c.typed << lastMessage().toStdString();
        EXPECT_EQ(line.cdept_id, QStringLiteral("02")) << c.typed;
        EXPECT_EQ(line.cperson_id, QStringLiteral("002")) << c.typed;
    }
}

// The voucher window driven through its named controls.
#include "Typing.h"
#include "../voucher/VoucherFixture.h"
#include "../voucher/QueryAnswer.h"

#include "voucher/bat/frmReport.h"
#include "voucher/bill/PZBill.h"
#include "voucher/include/Peltra.h"
#include "platform/schema/Operators.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/PzWinUtil.h"
#include "voucher/window/frmPz.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmFZMX.h"
#include "books/detail/mxz.h"
#include "books/frame/BookServices.h"
#include "shell/Wiring.h"

#include <QTableWidget>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::pz;

namespace {
// Keeps one voucher call and one window alive at a time. The window works on the state of the
// call, so the scope is declared before it and is released after it. pzg().window is a bare
// pointer to the same window and has to be cleared before the window is destroyed.
class PzWindowTest : public test::VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;

    // Opens a call in the given mode and fills in the head before load(), which reads it. In the
    // list modes load() also runs the query dialog and the list, so pickFirstListed() has to be
    // called beforehand. A failed load ends this helper and leaves the window unshown.
    void openWindow(int mode = ModeEntry, const PzHead* key = nullptr)
    {
        scope = openCall(mode);
        if (key) pzc().head = *key;
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
    }
    void TearDown() override
    {
        // The runner that enterTwoLines leaves in place is global, so it is dropped here and can't
        // answer a dialog of a later test.
        setModalRunner({});
        if (w) {
            // The order is pointer, window, call scope, then the base fixture: each step releases
            // something that the next one still supports.
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    // A stored voucher of this month (the period the query dialog starts with); its key, as
    // the query list leaves it.
    PzHead storedThisMonth()
    {
        // This scope is local, so the call that stores the voucher ends on return and openWindow()
        // can start its own. The key fields have to be copied out before that.
        auto s = openCall();
        // The two lines balance at 10 against 10, so the save goes through; ModesHideTheirMenus
        // later reads this 10 back as the debit sum.
        newVoucher(QDate(2026, QDate::currentDate().month(), 1), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0")),
                                                                   line(2, QStringLiteral("100201"), QStringLiteral("0"), QStringLiteral("10"))});
        EXPECT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
        PzHead key;
        key.ibook = 0;
        key.iperiod = pzc().head.iperiod;
        key.isignseq = pzc().head.isignseq;
        key.ino_id = pzc().head.ino_id;
        return key;
    }
    // The query dialog and the list come first in the list modes: the defaults and the first row.
    static void pickFirstListed()
    {
        // The runner stays in force for every later dialog until it is replaced. A dialog for
        // which answerQueryAndList gives no answer counts as rejected, so an unexpected one can't
        // hang the test.
        setModalRunner([](QDialog* d) -> int { return test::answerQueryAndList(d).value_or(QDialog::Rejected); });
    }
    QLineEdit* ed() { return w->bill()->editor(); }
    void key(Qt::Key k) { QTest::keyClick(ed(), k); }
    // Types 500 debit on 1001 and the given credit on the first leaf account under 1002, all by
    // keyboard. It stops with the cursor still in the credit cell, so the command that the test
    // triggers next has to take that text over itself. "=" makes a balanced voucher, "300" one
    // that is 200 short.
    void enterTwoLines(const QString& credit)
    {
        // Line dialogs on the way: the auxiliary items are confirmed as they stand (the bank
        // account under reconciliation asks for them), any other dialog is cancelled.
        // The runner stays until TearDown: the save leaves the credit cell of a cash-flow account.
        setModalRunner([](QDialog* d) -> int {
            // The runner stands in for the modal loop: clicking OK runs the dialog's own handler,
            // and the result that handler leaves is passed on.
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                f->cmdOK->click();
                return f->result();
            }
            return QDialog::Rejected;
        });
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pzc().state, StateNew);
        // Row() is negative while the cursor is in the header. The limit of 8 keeps a window that
        // never reaches the grid from looping forever; the check after the loop then reports it.
        for (int i = 0; i < 8 && w->bill()->Row() < 0; ++i) key(Qt::Key_Return); // through the header
        ASSERT_EQ(w->bill()->Row(), 0);
        typeText(ed(), QStringLiteral("提取备用金"));
        key(Qt::Key_Return);
        typeText(ed(), QStringLiteral("1001"));
        key(Qt::Key_Return);
        typeText(ed(), QStringLiteral("500"));
        key(Qt::Key_Return);
        key(Qt::Key_Return); // credit left empty: the next line
        ASSERT_EQ(w->bill()->CurLine(), 2);
        typeText(ed(), QStringLiteral("提取备用金"));
        key(Qt::Key_Return);
        typeText(ed(), QStringLiteral("1002"));
        // The hook answers the lookup that F2 opens by taking its first row. It is set for this
        // one key press and removed at once, so no later lookup is answered silently.
        suite::setReferHook([](suite::ReferDialog& d) { d.chooseRow(0); });
        key(Qt::Key_F2); // lookup: the first leaf account under 1002
        suite::setReferHook({});
        key(Qt::Key_Return);
        key(Qt::Key_Return); // debit empty
        typeText(ed(), credit);
    }
};
} // namespace

// With no voucher stored, the entry window comes up empty: adding is possible, moving between
// vouchers is not, and the menus of audit and cashier signing are out of sight.
TEST_F(PzWindowTest, EmptyEntryWindowOffersEntryCommandsOnly)
{
    openWindow();
    EXPECT_EQ(pzc().state, StateEmpty);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("填制凭证"));
    EXPECT_EQ(w->bill()->HeadText(0), QStringLiteral("记 账 凭 证"));
    for (const char* nav : {"menuFirst", "menuPrev", "menuNext", "menuLast", "Key11", "Key14"})
        EXPECT_FALSE(w->action(QString::fromLatin1(nav))->isEnabled()) << nav;
    EXPECT_TRUE(w->action(QStringLiteral("menuPzzj"))->isEnabled());
    // Visibility is asked of the menu's action, because a QMenu itself is visible only while it is
    // popped up.
    EXPECT_FALSE(w->findChild<QMenu*>(QStringLiteral("menuSH"))->menuAction()->isVisible());
    EXPECT_FALSE(w->findChild<QMenu*>(QStringLiteral("menuCN"))->menuAction()->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("menuLocate"))->isVisible());
    EXPECT_EQ(w->helpContext(), 90200175);
    // Typing on the empty voucher is refused with the hint.
    w->bill()->SetCell(0, 0);
    typeText(ed(), QStringLiteral("x"));
    EXPECT_EQ(lastMessage(), QStringLiteral("请点击增加菜单进行增加凭证"));
    // The memo command names what it lacks.
    w->action(QStringLiteral("menuCodeRemark"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("你必须先输入科目，才能输入备查资料！"));
}

// Follows a voucher from the keyboard to the table and back to the screen: the typed text, the two
// stored rows, and then the number and state the window shows after the save.
TEST_F(PzWindowTest, KeyboardVoucherIsSavedAndNumbered)
{
    openWindow();
    enterTwoLines(QStringLiteral("="));
    // "=" fills in the amount that balances the voucher: 500 debit against no credit so far gives
    // 500.00. It is already replaced before the save.
    EXPECT_EQ(w->bill()->Credit(1), QStringLiteral("500.00"));
    w->action(QStringLiteral("menuSave"))->trigger();
    // Each voucher line is one row, so one voucher of two lines counts as 2. The period range
    // leaves out rows stored under other period numbers.
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 2) << messages().join(QLatin1Char('|')).toStdString();
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch ORDER BY inid"));
    EXPECT_EQ(rs.str(QStringLiteral("ccode")), QStringLiteral("1001"));
    EXPECT_EQ(rs.money(QStringLiteral("md")), Money::fromUnits(500));
    EXPECT_EQ(rs.str(QStringLiteral("cdigest")), QStringLiteral("提取备用金"));
    EXPECT_EQ(rs.integer(QStringLiteral("ino_id")), 1);
    rs.MoveNext();
    // The lookup chose the account by its position, so only the parent code 1002 is certain here.
    EXPECT_TRUE(rs.str(QStringLiteral("ccode")).startsWith(QStringLiteral("1002")));
    EXPECT_EQ(rs.money(QStringLiteral("mc")), Money::fromUnits(500));
    // The stored number 1 appears in the head padded to four digits.
    EXPECT_EQ(w->bill()->HeadText(2), QStringLiteral("0001"));
    EXPECT_EQ(pzc().state, StateShown);
    EXPECT_FALSE(w->bill()->HeadEnabled(0) && w->bill()->HeadEnabled(1)); // the type of a saved voucher stays
}

// Printing or finding saves the voucher typed first; the saved voucher's type can no longer be
// changed, whichever command saved it.
TEST_F(PzWindowTest, PrintOrFindSavesTheTypedVoucherAndLocksItsType)
{
    openWindow();
    // Counts rows, not vouchers: two lines per pass give 2 after printing and 4 after finding.
    // Both passes use the same window, so the second voucher is added on top of the first one,
    // already saved and locked.
    int saved = 0;
    for (const char* cmd : {"menuPrinting", "menuFind"}) {
        SCOPED_TRACE(cmd);
        enterTwoLines(QStringLiteral("="));
        // The type is still open before the command, which ties the lock checked below to the save
        // made by that command.
        ASSERT_TRUE(w->bill()->HeadEnabled(0));
        // The runner set by enterTwoLines still rejects the dialog here; cancelling it doesn't
        // take back the save that came before.
        w->action(QString::fromLatin1(cmd))->trigger(); // its dialog is cancelled
        saved += 2;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), saved)
            << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w->bill()->HeadEnabled(0));
    }
}

// The line code an outside caller hands the voucher component (NewFLCode) goes into every entry
// line the window clears for new input, and so into each line saved.
TEST_F(PzWindowTest, CallersNewLineCodeGoesIntoEveryNewLine)
{
    {
        // The component lives only in this block. The code outlasts it because it is kept in
        // pzg(), where the window finds it later.
        clsPZ pz;
        pz.NewFLCode(QStringLiteral("***"));
        EXPECT_EQ(pz.NewFLCode(), QStringLiteral("***"));
    }
    // A destructor does the clearing so that it also happens when an ASSERT leaves the test early.
    // Otherwise the code would go into the lines of later tests.
    struct Forget {
        ~Forget() { pzg().newFLCode.clear(); }
    } forget;
    openWindow();
    enterTwoLines(QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 2) << messages().join(QLatin1Char('|')).toStdString();
    // Both rows must carry the code, the line typed first as well as the one reached by Enter.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccodecontrol = '***'")), 2);
}

// 500 debit against 300 credit differs by 200. The save has to refuse the whole voucher: no row is
// written, and the state stays StateNew, so the typed voucher is still the one being entered.
TEST_F(PzWindowTest, UnbalancedVoucherIsRefusedAndNothingStored)
{
    openWindow();
    enterTwoLines(QStringLiteral("300"));
    w->action(QStringLiteral("menuSave"))->trigger();
    // The whole message list is searched, so other messages before or after this one don't matter.
    EXPECT_TRUE(messages().contains(QStringLiteral("此凭证借贷不平衡"))) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 0);
    EXPECT_EQ(pzc().state, StateNew);
}

TEST_F(PzWindowTest, ModesHideTheirMenus)
{
    // Each row names one menu that has to be hidden in its mode and one command that has to be
    // visible.
    struct Case { int mode; const char* title; const char* hiddenMenu; const char* visibleAction; };
    const Case cases[] = {
        {ModeQuery, "查询凭证", "menuZD", "menuFind"},
        {ModeAudit, "审核凭证", "menuZD", "menuSHpz"},
        {ModeSign, "出纳签字", "menuSH", "menuCNQZ"},
    };
    // One stored voucher serves all three modes, since the window is locked in each of them and
    // leaves it unchanged.
    const PzHead key = storedThisMonth();
    pickFirstListed();
    for (const Case& c : cases) {
        openWindow(c.mode, &key);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_FALSE(w->findChild<QMenu*>(QString::fromLatin1(c.hiddenMenu))->menuAction()->isVisible()) << c.mode;
        EXPECT_TRUE(w->action(QString::fromLatin1(c.visibleAction))->isVisible()) << c.mode;
        EXPECT_TRUE(w->bill()->Locked());
        EXPECT_EQ(w->bill()->DebitSum(), Money::fromUnits(10));
        // The window and its call are released within the loop. The next openWindow() assigns the
        // scope first, which would otherwise end the old call under a window that is still open.
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    setModalRunner({});
}

// The buttons a mode reuses take that mode's pictures: 取消 of audit is not the save picture.
TEST_F(PzWindowTest, ToolbarPicturesFollowTheMode)
{
    // The numbers are the pictures expected on four buttons. Audit and signing swap Key4 to Key6
    // for 17, 18 and 19, while query mode changes only Key8, from 8 to 20.
    struct Case { int mode; int key4, key5, key6, key8; };
    const Case cases[] = {
        {ModeEntry, 4, 5, 6, 8},
        {ModeAudit, 17, 18, 19, 8},
        {ModeQuery, 4, 5, 6, 20},
        {ModeSign, 17, 18, 19, 8},
    };
    // QIcon can't be compared directly, so both sides are drawn at the same size and their pixels
    // are compared.
    auto image = [](const QIcon& i) { return i.pixmap(32, 32).toImage(); };
    // Missing pictures would all give equal null images, and the comparisons below would then pass
    // without showing anything. The next line rules out the same for two numbers that share one
    // picture.
    for (int n : {5, 17, 18, 19, 20}) EXPECT_FALSE(pzToolbarImage(n).isNull()) << n;
    EXPECT_NE(image(pzToolbarImage(18)), image(pzToolbarImage(5)));
    const PzHead key = storedThisMonth();
    pickFirstListed();
    for (const Case& c : cases) {
        // Entry mode is opened without a key; the other modes get the key of the stored voucher
        // and reach it through the list.
        openWindow(c.mode, c.mode == ModeEntry ? nullptr : &key);
        const std::pair<const char*, int> expected[] = {{"Key4", c.key4}, {"Key5", c.key5}, {"Key6", c.key6}, {"Key8", c.key8}};
        for (const auto& [k, n] : expected)
            EXPECT_EQ(image(w->action(QString::fromLatin1(k))->icon()), image(pzToolbarImage(n))) << c.mode << " " << k;
        if (c.mode == ModeAudit) { EXPECT_EQ(w->action(QStringLiteral("Key5"))->text(), QStringLiteral("取消")); }
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    setModalRunner({});
}

// StartUpPz doesn't return until the window is closed. The test's steps therefore run from a timer
// inside that event loop, and the timer has to be queued before the call.
TEST_F(PzWindowTest, StartUpPzOpensTheWindowAndClosingReleasesReservations)
{
    // Registers the factory through which StartUpPz gets its window; the test clears it again
    // afterwards because it is global.
    registerVoucherWindow();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* win = qobject_cast<frmPz*>(QApplication::activeModalWidget());
        if (!win) {
            // When the window isn't the active modal widget, the visible top-level windows are
            // searched for it. If none is found, seen stays false and the check at the end fails.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmPz*>(top); f && f->isVisible()) win = f;
        }
        if (!win) return;
        seen = true;
        win->action(QStringLiteral("menuPzzj"))->trigger();
        // A number reservation of this station, then the window closes.
        conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (3, '记', 9, ?)"), {st->station()});
        // Closing has two effects here: it lets StartUpPz return, and it must delete the row just
        // inserted for this station, which the last count confirms.
        win->close();
    });
    clsPZ pz;
    pz.zzSession(st->session);
    QString sys = QStringLiteral("GL"), auth = QStringLiteral("GL0201");
    pz.StartUpPz(sys, auth, Pz_ZD);
    setPzWindowFactory({});
    EXPECT_TRUE(seen);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {st->station()}), 0);
}

TEST_F(PzWindowTest, AuxiliaryStripShowsTheItemsOfTheCurrentLine)
{
    openWindow();
    w->action(QStringLiteral("menuPzzj"))->trigger();
    PzLine a = line(1, QStringLiteral("1122"), QStringLiteral("100"), QStringLiteral("0"));
    a.ccus_id = QStringLiteral("001");
    a.cname = QStringLiteral("张三");
    PzLine b = line(2, QStringLiteral("660201"), QStringLiteral("0"), QStringLiteral("100"));
    b.cdept_id = QStringLiteral("02");
    storeLine(a);
    storeLine(b);
    ShowVoucher();
    // The stored line holds only the customer code 001. The strip shows the name found for it
    // here, and the code itself through AuxCode.
    EXPECT_EQ(w->bill()->AuxText(10), QStringLiteral("北京华兴商贸有限公司"));
    EXPECT_EQ(w->bill()->AuxCode(20), QStringLiteral("001"));
    EXPECT_EQ(w->bill()->AuxText(11), QStringLiteral("张三"));
    EXPECT_TRUE(w->bill()->AuxIsCustomer());
    w->bill()->SetCell(0, 0);
    key(Qt::Key_Down);
    ASSERT_EQ(w->bill()->CurLine(), 2);
    EXPECT_EQ(w->bill()->AuxText(8), QStringLiteral("财务部"));
    EXPECT_TRUE(w->bill()->AuxText(10).isEmpty());
}

TEST_F(PzWindowTest, AuditOfALinkedSetWithoutItsHeadSaysSoOnce)
{
    st->sys->SysConn()->Execute(QStringLiteral("INSERT INTO GL_LTAccSet (itype, cacc_t, cAcc_H) VALUES (0, '001', '3')"));
    setModalRunner([](QDialog*) { return int(QDialog::Rejected); }); // the query dialog is cancelled
    // The window is built by hand because openWindow() requires load() to succeed, while here it
    // has to return false.
    scope = openCall(ModeAudit);
    w = std::make_unique<frmPz>();
    pzg().window = w.get();
    EXPECT_FALSE(w->load());
    setModalRunner({});
    // The message is counted, not just looked for, so a load that reports it twice fails as well.
    EXPECT_EQ(messages().count(QStringLiteral("帐套001的统管帐套还没有设置")), 1);
}

TEST_F(PzWindowTest, EveryVisibleMenuOpensByItsOwnAltKey)
{
    const PzHead key = storedThisMonth();
    pickFirstListed();
    // Signing appears twice, without and with masterSign, because the title of the same menu
    // depends on that flag.
    struct Case { int mode; bool master; const char* editMenu; const char* editTitle; };
    const Case cases[] = {
        {ModeEntry, false, "menuZD", "制单(&E)"}, {ModeAudit, false, "menuSH", "审核(&E)"},
        {ModeQuery, false, nullptr, nullptr},     {ModeSign, false, "menuCN", "出纳(&E)"},
        {ModeSign, true, "menuCN", "主管(&E)"},
    };
    for (const Case& c : cases) {
        scope = openCall(c.mode);
        // The flag has to be set after the call is opened and before load(), which is why this
        // loop doesn't use openWindow().
        pzc().masterSign = c.master;
        pzc().head = key;
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load()) << c.mode;
        w->show();
        w->activateWindow();
        // Qt delivers menu shortcuts only within the active window, so the key presses have to
        // wait until this one is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto* bar = w->findChild<QMenuBar*>();
        ASSERT_TRUE(bar);
        if (c.editMenu) { EXPECT_EQ(w->findChild<QMenu*>(QLatin1String(c.editMenu))->title(), QString::fromUtf8(c.editTitle)) << c.mode; }
        // Letters have to be unique only among the menus visible in one mode. menuZD, menuSH and
        // menuCN all use E, which works because each is checked in its own mode.
        QSet<QChar> letters;
        int shown = 0;
        for (QAction* a : bar->actions()) {
            // Hidden menus and bar entries without a menu are passed over; a hidden menu may share
            // its letter with a visible one.
            if (!a->isVisible() || !a->menu()) continue;
            ++shown;
            const QString t = a->text();
            const int amp = int(t.indexOf(QLatin1Char('&')));
            ASSERT_GE(amp, 0) << t.toStdString();
            // The letter follows the ampersand: in 制单(&E) the ampersand is at index 3 and E at
            // index 4.
            const QChar letter = t.at(amp + 1).toUpper();
            EXPECT_FALSE(letters.contains(letter)) << c.mode << " " << t.toStdString();
            letters.insert(letter);
            // Alt+letter from the bill's cell opens that menu.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key(letter.unicode()), Qt::AltModifier);
            EXPECT_TRUE(a->menu()->isVisible()) << "mode " << c.mode << " " << t.toStdString();
            // The menu is closed, the bar is left and the window is activated again; otherwise the
            // next Alt key would go to the menu still open.
            a->menu()->hide();
            bar->setActiveAction(nullptr);
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        // A lower limit on the menus tried, so the loop can't pass by skipping them all. Query
        // mode has no editing menu and needs one fewer.
        EXPECT_GE(shown, c.mode == ModeQuery ? 4 : 5) << c.mode;
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    setModalRunner({});
}

TEST_F(PzWindowTest, AltEOpensTheEntryMenuOnScreen)
{
    openWindow();
    w->resize(1000, 640);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->action(QStringLiteral("menuPzzj"))->trigger();
    // The key goes to the widget that has the focus once a voucher has been started, as it would
    // for an operator in the middle of typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QMenu* zd = w->findChild<QMenu*>(QStringLiteral("menuZD"));
    ASSERT_TRUE(zd->isVisible());
    // 作废, 冲销, 整理 and 生成常用凭证 are in it.
    for (const char* n : {"menuPzsc", "menuPzcx", "menuPzzl", "menuSCcypz"}) EXPECT_TRUE(w->action(QLatin1String(n))->isVisible()) << n;
    // Photographed as it stands (bringing the window forward again would close the menu).
    if (const QString dir = qEnvironmentVariable("GL_SHOT_DIR"); !dir.isEmpty()) {
        // Gives the menu time to be painted before an outside program captures the screen. The
        // second visibility check makes sure that it is still open then. The capture's own result
        // isn't checked, so a station without that program doesn't fail the test.
        QTest::qWait(400);
        ASSERT_TRUE(zd->isVisible());
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + QStringLiteral("/voucherwin-altE.png")});
    }
    zd->hide();
}

TEST_F(PzWindowTest, DrillsFollowTheVoucherShown)
{
    {
        // The storing call sits in its own block, so it has ended before openWindow() begins
        // another.
        auto s = openCall();
        newVoucher(QDate(2026, 3, 10), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0")),
                                        line(2, QStringLiteral("6001"), QStringLiteral("0"), QStringLiteral("10"))});
        ASSERT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
    }
    struct Drilled { QString account; int period = 0; bool unposted = false; QWidget* from = nullptr; } got;
    int drills = 0;
    // The drill is set before the window opens, because the command is enabled only when there is
    // one. The function keeps references to local variables and so has to be removed before the
    // test ends.
    setDetailLedgerDrill([&](const QString& a, const QString&, int p, bool u, QWidget* f) {
        ++drills;
        got = {a, p, u, f};
    });
    openWindow();
    // The ledger's own voucher has no source document.
    EXPECT_FALSE(w->action(QStringLiteral("menuLCysdj"))->isEnabled());
    QAction* mx = w->action(QStringLiteral("menuLCmxz"));
    ASSERT_TRUE(mx->isVisible());
    ASSERT_TRUE(mx->isEnabled());
    // Row 1 is the second line, whose account is 6001. The period 3 expected below comes from the
    // voucher date, 10 March.
    w->bill()->SetCell(PZBill::ColDigest, 1);
    mx->trigger();
    EXPECT_EQ(drills, 1);
    EXPECT_EQ(got.account, QStringLiteral("6001"));
    EXPECT_EQ(got.period, 3);
    EXPECT_TRUE(got.unposted);
    EXPECT_EQ(got.from, w.get());
    EXPECT_TRUE(w->isEnabled());
    // A typed account is resolved first; one that is no account is refused.
    w->action(QStringLiteral("menuPzzj"))->trigger();
    for (int i = 0; i < 8 && w->bill()->Row() < 0; ++i) key(Qt::Key_Return);
    w->bill()->SetCell(PZBill::ColAccount, 0);
    typeText(ed(), QStringLiteral("9999"));
    mx->trigger();
    // The count is still 1: the unknown account 9999 was refused before the drill was called.
    EXPECT_EQ(drills, 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("科目不合法"));
    setDetailLedgerDrill({});

    // Without a detail ledger the command stays disabled.
    pzg().window = nullptr;
    // A fresh window is needed to see the command without a drill, since the first one was opened
    // while a drill was set.
    w.reset();
    scope.reset();
    openWindow();
    EXPECT_FALSE(w->action(QStringLiteral("menuLCmxz"))->isEnabled());
}

// Industry kind 31: 打印转账通知书 is offered and opens the notice of the voucher on screen, in
// entry and in query mode.
TEST_F(PzWindowTest, TransferNoticeOpensForTheVoucherOnScreen)
{
    conn->Execute(QStringLiteral("UPDATE kvsystem.ua_account SET iTradeKind = ? WHERE cAcc_Id = ?"), {31, QStringLiteral("001")});
    // The session is built anew after the update, so that it reads the changed industry kind; the
    // next line confirms that it did.
    st = std::make_unique<test::Station>(db.settings());
    ASSERT_EQ(st->session->tradeKind(), 31);
    const PzHead key = storedThisMonth();
    const QDate date(2026, QDate::currentDate().month(), 1);
    for (int mode : {int(ModeEntry), int(ModeQuery)}) {
        SCOPED_TRACE(mode);
        // Called in each pass, since the runner set further down replaces this one and is then
        // cleared.
        pickFirstListed();
        openWindow(mode, mode == ModeEntry ? nullptr : &key);
        // Entry mode gets no key and still has to come up on the stored voucher, so both modes are
        // compared with the same number.
        ASSERT_EQ(pzc().head.ino_id, key.ino_id);
        QAction* notice = w->action(QStringLiteral("PrnReport"));
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->isEnabled());
        EXPECT_TRUE(w->findChild<QMenu*>(QStringLiteral("menuTools"))->actions().contains(notice));
        QString opened, number;
        // Starts at a value no voucher has, so a notice that never opened can't pass for a match.
        int no = -1;
        QDate day;
        setModalRunner([&](QDialog* d) -> int {
            if (auto* r = qobject_cast<frmReport*>(d)) {
                // The values are copied while the dialog is alive; it isn't touched again after
                // the runner returns.
                opened = r->csign;
                no = r->iNoID;
                day = r->dBillDate;
                number = r->lblPZNum->text();
            }
            return QDialog::Rejected;
        });
        notice->trigger();
        EXPECT_EQ(opened, QStringLiteral("记"));
        EXPECT_EQ(no, key.ino_id);
        EXPECT_EQ(day, date);
        // The number is padded with zeros to four places: voucher 1 gives 记-0001.
        EXPECT_EQ(number, QStringLiteral("记-%1").arg(key.ino_id, 4, 10, QLatin1Char('0')));
        setModalRunner({});
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
}

// Under data rights a drilled voucher is shown alone: the drill lists every voucher of the book,
// so find and paging would lead past the operator's rights. Account rights alone put them in force.
TEST_F(PzWindowTest, DrilledVoucherUnderDataRightsCannotPageOrFind)
{
    // Two vouchers are stored so that there is another one to page to; the second is the one
    // drilled into.
    storedThisMonth();
    const PzHead second = storedThisMonth();
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    // Account rights take both settings: the option here and the control flag on the code object.
    // The operator then gets read rights on 1001 and 100201, the accounts of the voucher, so it
    // can be shown and only browsing is at issue.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True"));
    conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', '1001', 'R'), "
                                 "('code', 0, 'u2', '100201', 'R')"));
    registerVoucherWindow();
    const char* browse[] = {"menuFind", "Key7", "menuFirst", "menuPrev", "Key11", "Key12"};
    struct Case { const char* user; bool browsing; };
    for (const Case& c : {Case{"demo", true}, Case{"u2", false}}) {
        // The same drill runs once for each operator: demo may browse, u2 may not.
        const test::Station station(db.settings(), QString::fromLatin1(c.user));
        QMap<QString, bool> enabled;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmPz*>(top); f && f->isVisible()) {
                    // The states are noted while the window is open, because it is gone by the
                    // time StartUpPz returns.
                    for (const char* a : browse) enabled[QString::fromLatin1(a)] = f->action(QString::fromLatin1(a))->isEnabled();
                    f->close();
                }
        });
        clsPZ pz;
        pz.zzSession(station.session);
        QString sys = QStringLiteral("GL"), auth = QStringLiteral("GL0201");
        pz.StartUpPz(sys, auth, Pz_LC, {}, 0, second.iperiod, QStringLiteral("记"), second.ino_id);
        // Six entries prove that the window was found. Without this check an empty map would
        // answer false for every command and pass for u2.
        ASSERT_EQ(enabled.size(), 6) << c.user << " " << messages().join(QLatin1Char('|')).toStdString();
        for (const char* a : browse) EXPECT_EQ(enabled.value(QString::fromLatin1(a)), c.browsing) << c.user << " " << a;
    }
    setPzWindowFactory({});
}

// A clerk whose account rights leave out 1001 (cash) but hold 6001, on a voucher with one line
// of each, the voucher shown by 查询凭证 and as a drilled voucher.
class PzAccountRightsTest : public PzWindowTest {
protected:
    // This member hides the key(Qt::Key) helper of the base fixture within this class and its
    // tests.
    PzHead key;
    // The order matters: the voucher is stored by the first operator, then the rights are set up,
    // and only then is the station replaced by one for u2, who reads the rights as they now stand.
    void SetUp() override
    {
        PzWindowTest::SetUp();
        {
            auto s = openCall();
            newVoucher(QDate(2026, 3, 10), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0")),
                                            line(2, QStringLiteral("6001"), QStringLiteral("0"), QStringLiteral("10"))});
            ASSERT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
            key.ibook = 0;
            key.iperiod = pzc().head.iperiod;
            key.isignseq = pzc().head.isignseq;
            key.ino_id = pzc().head.ino_id;
        }
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        ASSERT_TRUE(st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
        conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', '6001', 'R')"));
        st = std::make_unique<test::Station>(db.settings(), QStringLiteral("u2"));
        // These two conditions are what the tests rest on: account rights are in force and
        // auxiliary rights are not.
        ASSERT_TRUE(st->sys->AccInfo().QryByKm);
        ASSERT_FALSE(st->sys->AccInfo().AssRight);
    }
    void TearDown() override
    {
        // The drill, the factory and the book services are global. The services hold plain
        // pointers into the station, so they are emptied before the base fixture takes its parts
        // down.
        setDetailLedgerDrill({});
        setPzWindowFactory({});
        books::bookServices() = {};
        PzWindowTest::TearDown();
    }
    // The window of the voucher in each way the operator reaches it; check runs on it while it
    // is shown.
    void onEachWindow(const std::function<void(frmPz&)>& check)
    {
        {
            // The first way uses the fixture's own window, which is released before the second way
            // begins.
            SCOPED_TRACE("查询凭证");
            pickFirstListed();
            openWindow(ModeQuery, &key);
            // The list has been answered by now, so the check starts without a runner and sets its
            // own if it needs one.
            setModalRunner({});
            ASSERT_EQ(pzc().head.ino_id, key.ino_id);
            check(*w);
            pzg().window = nullptr;
            w.reset();
            scope.reset();
        }
        SCOPED_TRACE("联查凭证");
        registerVoucherWindow();
        bool ran = false;
        // The second way goes through StartUpPz, which waits for its window. The check runs from
        // the timer, and the window is closed afterwards so that the call returns.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmPz*>(top); f && f->isVisible()) {
                    ran = true;
                    check(*f);
                    f->close();
                }
        });
        clsPZ pz;
        pz.zzSession(st->session);
        QString sys = QStringLiteral("GL"), auth = QStringLiteral("GL0205");
        pz.StartUpPz(sys, auth, Pz_LC, {}, 0, key.iperiod, QStringLiteral("记"), key.ino_id);
        // Without this the second way could pass with no window shown and no check made.
        EXPECT_TRUE(ran) << messages().join(QLatin1Char('|')).toStdString();
    }
};

// 联查明细账 opens the detail ledger of the line's account only when the operator may read it,
// as the detail ledger's own condition dialog asks.
TEST_F(PzAccountRightsTest, LineDrillToTheDetailLedgerAsksTheAccountRight)
{
    registerFunctions(); // the program's wiring of the drill
    books::bookServices().taskCheck = {};
    // The services expect shared pointers, but the station keeps ownership. The empty deleters
    // make sure that dropping such a pointer doesn't destroy the station's object.
    books::bookServices().session = [s = st->sys.get()] { return std::shared_ptr<SysObject>(s, [](SysObject*) {}); };
    books::bookServices().login = [l = st->login.get()] { return std::shared_ptr<LoginObject>(l, [](LoginObject*) {}); };
    onEachWindow([&](frmPz& f) {
        QAction* mx = f.action(QStringLiteral("menuLCmxz"));
        ASSERT_TRUE(mx->isVisible() && mx->isEnabled());
        ui::clearShownMessages();
        f.bill()->SetCell(PZBill::ColDigest, 0);
        mx->trigger();
        EXPECT_EQ(lastMessage(), QStringLiteral("此操作员无科目编码1001的权限"));
        // The message alone isn't enough: no ledger window may have been opened either, and the
        // voucher window must not be left disabled.
        EXPECT_EQ(books::detail::openMxzWindow(), nullptr);
        EXPECT_TRUE(f.isEnabled());
        ui::clearShownMessages();
        f.bill()->SetCell(PZBill::ColDigest, 1);
        mx->trigger();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        books::detail::mxz* ledger = books::detail::openMxzWindow();
        ASSERT_NE(ledger, nullptr);
        EXPECT_EQ(ledger->cCode(), QStringLiteral("6001"));
        // The ledger has to go before the next way runs, where the refused account is again
        // expected to leave no ledger window open.
        delete ledger;
    });
}

// 查辅助明细 asks the read right on the line's account whenever account rights are in force,
// without the option of auxiliary rights.
TEST_F(PzAccountRightsTest, AuxiliaryDetailAsksTheAccountRightUnderAccountRightsAlone)
{
    onEachWindow([&](frmPz& f) {
        int dialogs = 0;
        // Counts auxiliary detail dialogs and rejects whatever opens. It refers to a local
        // variable, so it is removed before this check returns.
        setModalRunner([&](QDialog* d) -> int {
            if (qobject_cast<frmFZMX*>(d)) ++dialogs;
            return QDialog::Rejected;
        });
        QAction* fz = f.action(QStringLiteral("menuFZMX"));
        ASSERT_TRUE(fz->isVisible() && fz->isEnabled());
        ui::clearShownMessages();
        // Row 0 holds 1001, which the clerk may not read; row 1 holds 6001, which the clerk may.
        f.bill()->SetCell(PZBill::ColDigest, 0);
        fz->trigger();
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("无权查询该科目!"));
        EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
        // The readable account goes on to its auxiliary items (6001 keeps none).
        f.bill()->SetCell(PZBill::ColDigest, 1);
        fz->trigger();
        EXPECT_EQ(lastMessage(), QStringLiteral("没有辅助明细！"));
        // Neither account may open the dialog: the first is refused by right, the second has
        // nothing to show.
        EXPECT_EQ(dialogs, 0);
        setModalRunner({});
    });
}

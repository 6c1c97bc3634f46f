// Window-side services of the voucher component and the parts of the voucher window that use
// them: key filters, the voucher-type list, archive lookups, toolbar style and pictures, the
// quantity and user-defined items of a line, the transfer-notice command.
#include "../voucher/VoucherFixture.h"

#include "platform/schema/Operators.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/ShellUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/window/PzWinUtil.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace gl;
using namespace gl::pz;

// Calls amountKeyAccepted directly, with no widget involved. The arguments are the current text,
// the caret, whether there is a selection, the key, the decimals allowed, whether a minus is
// allowed and the limit of integer digits. The answer depends on the caret as well as the text: in
// "12.34" with two decimals a 5 is refused at caret 5, yet a 9 is accepted at caret 0.
TEST(AmountKeys, MoneyAndPriceFilters)
{
    // The key is an int so that a control code such as 8 fits in the same column as printable
    // characters. The last field is the expected answer; the fields before it are passed on in the
    // order of the function's parameters, apart from the selection flag, which is fixed to false
    // in the loop.
    struct Case {
        const char* text;
        int caret;
        int key;
        int decimals;
        bool minus;
        int intDigits;
        bool accepted;
    };
    const Case cases[] = {
        {"12.34", 5, '5', 2, false, 12, false},      // a third decimal after the point
        {"12.34", 0, '9', 2, false, 12, true},       // digits before the point still go in
        {"12.3", 4, '4', 2, false, 12, true},
        {"12.34", 2, '.', 2, false, 12, false},      // one point only
        {"12", 2, '.', 2, false, 12, true},
        {"", 0, ' ', 2, false, 12, false},           // blank refused
        {"", 0, 'a', 2, false, 12, false},
        {"5", 0, 8, 2, false, 12, true},             // control keys pass
        {"5", 0, '-', 2, false, 12, false},          // minus only when allowed
        {"5", 0, '-', 2, true, 12, true},
        {"5", 1, '-', 2, true, 12, false},           // and only at the start
        {"1234567890123", 13, '4', 2, false, 12, false}, // 13 integer digits: only the point
        {"1234567890123", 13, '.', 2, false, 12, true},
        {"1234567890123", 13, '4', 2, false, 14, true},  // unit prices take 14
        {"12345678901234567", 17, '.', 2, false, 14, false}, // longer than 16: nothing
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The streamed
    // text, caret and key identify the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(amountKeyAccepted(QString::fromLatin1(c.text), c.caret, false, c.key, c.decimals, c.minus, c.intDigits), c.accepted)
            << c.text << " caret " << c.caret << " key " << char(c.key);
    // With a selection a minus is refused even at the start.
    EXPECT_FALSE(amountKeyAccepted(QStringLiteral("5"), 0, true, '-', 2, true, 12));
}

// Checks the same rules through real key events. Of "1x2.3-45" the x and the minus are swallowed
// and the 5 would be a third decimal, so 12.34 remains. For the number box the last argument
// limits the length: "12a345" loses the letter, and the 5 is refused because four digits are
// already there.
TEST(AmountKeys, BoxesFilterWhatIsTypedAndEnterMovesOn)
{
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* amount = new QLineEdit(&form);
    auto* number = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    lay->addWidget(amount);
    lay->addWidget(number);
    lay->addWidget(next);
    installKeyFilter(amount, BoxKind::Money, 2);
    installKeyFilter(number, BoxKind::VoucherNo, 4);
    form.show();
    form.activateWindow();
    // A widget reports hasFocus only while its window is the active one, so the focus check at the
    // end means nothing until the form has been activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("1x2.3-45"));
    EXPECT_EQ(amount->text(), QStringLiteral("12.34"));
    QTest::keyClicks(number, QStringLiteral("12a345"));
    EXPECT_EQ(number->text(), QStringLiteral("1234"));
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(number->isEnabled());
}

// ShowCalendar runs a modal dialog and returns only when that closes. The zero timer therefore has
// to be queued before the call: it fires inside the dialog's own event loop, reads the preselected
// day, picks another and accepts. The box is read with slashes and no padding, 2026/3/5, but
// written back as 2026.03.18.
TEST(CalendarPopup, StartsAtTheBoxDateAndWritesTheChoiceBack)
{
    QLineEdit box;
    box.setText(QStringLiteral("2026/3/5"));
    // Starts as a null date, so the comparison after the call also fails if the lambda never got
    // as far as the calendar.
    QDate seen;
    QTimer::singleShot(0, [&seen] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        auto* cal = dlg->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        seen = cal->selectedDate();
        cal->setSelectedDate(QDate(2026, 3, 18));
        dlg->accept();
    });
    ShowCalendar(&box);
    EXPECT_EQ(seen, QDate(2026, 3, 5));
    EXPECT_EQ(box.text(), QStringLiteral("2026.03.18"));
}

namespace {
// Holds the call scope and the window that runs in it. The window depends on the scope, and the
// scope on the station of the base fixture, so they are taken down in that order: window, scope,
// station.
class WinUtilTest : public test::VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;

    // The lookup hook goes first because the hooks set here capture locals of a test body that has
    // already ended. The shared window pointer is a plain pointer taken from w, so it is cleared
    // before w is destroyed and cannot be followed afterwards.
    void TearDown() override
    {
        suite::clearReferHook();
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    // Without an argument the window runs on the fixture's own session. The mode and the work
    // tables are set up before the window is built and loaded. Call it with w and scope both
    // empty: assigning over a live scope would construct the new one before the old one is
    // destroyed, which is why tests that open a second window reset both first.
    void openWindow(std::shared_ptr<PzSession> session = {})
    {
        scope = std::make_unique<PzCallScope>(session ? session : st->session, QStringLiteral("GL"), QStringLiteral("GL0201"));
        pzc().mode = ModeEntry;
        scope->createWorkTables();
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
    }
    QStringList items(QComboBox& c)
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
        return out;
    }
};

// Restores the toolbar setting a test changes.
struct ToolbarSetting {
    // Read when the guard is constructed, so the guard must be declared before the test writes the
    // setting. A missing key yields an invalid variant, and that is how the destructor knows to
    // remove the key instead of storing an empty value.
    QVariant old = QSettings().value(appearanceKey() + QStringLiteral("/Toolbar Style"));
    // Runs on an early return from a failed ASSERT too, so the changed style does not leak into
    // later tests.
    ~ToolbarSetting()
    {
        QSettings s;
        if (old.isValid()) s.setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), old);
        else s.remove(appearanceKey() + QStringLiteral("/Toolbar Style"));
    }
};
} // namespace

// Covers both halves of the list: an operator without restrictions sees every type, and one under
// type control sees only the types granted. The blank entry comes first in either case, so an
// operator with no rights gets a list of one empty item and not an empty list.
TEST_F(WinUtilTest, SignComboListsTheTypesTheOperatorMayRead)
{
    conn->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext) VALUES (?, 2, ?)"), {QStringLiteral("收"), QStringLiteral("收款凭证")});
    QComboBox combo;
    {
        PzCallScope admin(st->session, QStringLiteral("GL"), QStringLiteral("GL0201"));
        FillSignCombo(&combo);
        EXPECT_EQ(items(combo), (QStringList{QString(), QStringLiteral("记 记账凭证"), QStringLiteral("收 收款凭证")}));
        EXPECT_EQ(combo.currentIndex(), 0);
        // Passing false leaves out the blank entry, so index 0 is now the first type. Its item
        // data is the bare code 记, while the visible text is code and name together.
        FillSignCombo(&combo, false);
        EXPECT_EQ(combo.itemData(0).toString(), QStringLiteral("记"));
    }
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    test::Station clerk(db.settings(), QStringLiteral("u2"));
    clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB"), QStringLiteral("True"));
    conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'dsign'"));
    PzCallScope call(clerk.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    FillSignCombo(&combo);
    EXPECT_EQ(items(combo), QStringList{QString()}); // no right at all: one empty item
    // One read right for 收 is enough to bring back that type and no other: 记 stays out although it
    // sorts first.
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('dsign', 0, 'u2', ?, 'R')"),
                  {QStringLiteral("收")});
    FillSignCombo(&combo);
    EXPECT_EQ(items(combo), (QStringList{QString(), QStringLiteral("收 收款凭证")}));
}

// The text is both the filter going in and the code coming out, and it changes only when a row is
// chosen and the call returns true. For persons the third argument works the same way: a
// department narrows the list, and the chosen person's department is written back.
TEST_F(WinUtilTest, ArchiveLookupHandsBackTheChosenCode)
{
    PzCallScope call(st->session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    QStringList shown;
    auto pick = [&](int row) {
        // The row is captured by value because pick has returned by the time the lookup runs the
        // hook. The list of shown codes belongs to the test body and is captured by reference; it
        // is cleared on each run, so it describes the latest lookup only. A row of -1 lists the
        // rows and chooses nothing.
        suite::setReferHook([&, row](suite::ReferDialog& d) {
            shown.clear();
            for (int r = 0; r < d.rowCount(); ++r) shown << d.grdRefer->item(r, 0)->text();
            if (row >= 0 && row < d.rowCount()) d.chooseRow(row);
        });
    };
    // Departments filtered by the typed text, code or name.
    QString text = QStringLiteral("财务");
    pick(0);
    EXPECT_TRUE(ShowPzRefer(1, text));
    EXPECT_EQ(shown, QStringList{QStringLiteral("02")});
    EXPECT_EQ(text, QStringLiteral("02"));

    // A person within a department: the person's department comes back.
    text.clear();
    QString dept = QStringLiteral("03");
    pick(0);
    EXPECT_TRUE(ShowPzRefer(2, text, &dept));
    EXPECT_EQ(shown, QStringList{QStringLiteral("003")});
    EXPECT_EQ(text, QStringLiteral("003"));
    EXPECT_EQ(dept, QStringLiteral("03"));
    // Without a department every person is offered and the chosen one's department comes back.
    dept.clear();
    text = QStringLiteral("李");
    pick(0);
    EXPECT_TRUE(ShowPzRefer(2, text, &dept));
    EXPECT_EQ(text, QStringLiteral("002"));
    EXPECT_EQ(dept, QStringLiteral("02"));

    // No choice, or a typed text with quotes and wildcards: nothing changes, nothing breaks.
    text = QStringLiteral("东方");
    pick(-1);
    EXPECT_FALSE(ShowPzRefer(11, text));
    EXPECT_EQ(shown, QStringList{QStringLiteral("002")});
    EXPECT_EQ(text, QStringLiteral("东方"));
    text = QStringLiteral("%' or 1=1 --");
    EXPECT_FALSE(ShowPzRefer(12, text));
    // The list still held 002 from the lookup before, so finding it empty shows that this lookup
    // did run and that the typed text was matched literally, finding no row.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(text, QStringLiteral("%' or 1=1 --"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM vendor")), 3);

    // Project items: two-character class, a separator, the filter.
    text = QStringLiteral("01 ");
    pick(-1);
    ShowPzRefer(4, text);
    EXPECT_EQ(text, QStringLiteral("01 "));
    text = QStringLiteral("x; drop table code");
    EXPECT_FALSE(ShowPzRefer(4, text)); // an unknown class opens no lookup
    EXPECT_EQ(text, QStringLiteral("x; drop table code"));
}

// The stored style is written before each window is opened, because the window takes it up while
// opening. P gives style 1 and the large bar, T gives style 0 and the text bar; exactly one of the
// two may be visible. The pictures are checked on the actions, so they must be present in both
// styles.
TEST_F(WinUtilTest, ToolbarStyleShowsOneOfTheTwoBarsWithPictures)
{
    ToolbarSetting keep;
    for (const char* value : {"T", "P"}) {
        SCOPED_TRACE(value);
        QSettings().setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), QString::fromLatin1(value));
        openWindow();
        auto* large = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        auto* text = w->findChild<QToolBar*>(QStringLiteral("CTBCtrl1"));
        ASSERT_TRUE(large && text);
        const bool bigButtons = QByteArray(value) == "P";
        EXPECT_EQ(pzg().tbStyle, bigButtons ? 1 : 0);
        EXPECT_EQ(large->isVisible(), bigButtons);
        EXPECT_EQ(text->isVisible(), !bigButtons);
        for (const char* k : {"Key1", "Key5", "Key11", "Key16", "KeyCF", "KeyCodeRemark"})
            EXPECT_FALSE(w->action(QString::fromLatin1(k))->icon().isNull()) << k;
        w->close();
        w.reset();
        scope.reset();
    }
}

// An open voucher window follows a switch of the session's style both ways: the other bar shows.
TEST_F(WinUtilTest, OpenWindowFollowsASwitchOfTheToolbarStyle)
{
    ToolbarSetting keep;
    QSettings().setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), QStringLiteral("T"));
    openWindow();
    QCoreApplication::processEvents();
    auto* large = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    auto* text = w->findChild<QToolBar*>(QStringLiteral("CTBCtrl1"));
    ASSERT_TRUE(large && text);
    ASSERT_TRUE(text->isVisible());
    // No window is reopened here: the call has to reach the one already on screen, swap its bars
    // and update the shared style value. Going back to 0 afterwards shows that the switch is not
    // one-way.
    ApplyToolbarStyleEverywhere(1);
    EXPECT_TRUE(large->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(pzg().tbStyle, 1);
    ApplyToolbarStyleEverywhere(0);
    EXPECT_FALSE(large->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(pzg().tbStyle, 0);
    w->close();
    w.reset();
    scope.reset();
}

// In text-button style the voucher window in entry mode, at the size it opens with, shows
// every button of its bar: none (首张 to 退出 included) sits behind the overflow arrow.
TEST_F(WinUtilTest, TextToolbarShowsEveryButtonAtTheWindowsOwnSize)
{
    ToolbarSetting keep;
    QSettings().setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), QStringLiteral("T"));
    openWindow();
    w->show();
    QCoreApplication::processEvents();
    auto* text = w->findChild<QToolBar*>(QStringLiteral("CTBCtrl1"));
    ASSERT_TRUE(text && text->isVisible());
    QStringList hidden;
    int shown = 0;
    // A tool bar hides the buttons that do not fit, or leaves them outside its rectangle, so a
    // button counts as reachable only if it exists, is visible and lies wholly within the bar.
    // Separators and actions hidden on purpose are skipped.
    for (QAction* a : text->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        ++shown;
        QWidget* button = text->widgetForAction(a);
        if (!button || !button->isVisible() || !text->rect().contains(button->geometry())) hidden << a->objectName();
    }
    // Keeps the check from passing on an empty bar, where no button would be hidden either. The
    // width limit below rules out the other easy way to pass, a window made wide enough for
    // anything.
    EXPECT_GE(shown, 16);
    EXPECT_EQ(hidden, QStringList()) << "buttons behind the overflow arrow";
    EXPECT_LE(w->width(), 1280) << "the window fits the screen";
}

TEST_F(WinUtilTest, TransferNoticeOnlyForIndustryKind31)
{
    openWindow();
    EXPECT_FALSE(w->action(QStringLiteral("PrnReport"))->isVisible());
    w->close();
    w.reset();
    scope.reset();

    // The trade kind is changed in the account's row and then read through a new login, since the
    // session already open was made with the old value.
    conn->Execute(QStringLiteral("UPDATE kvsystem.ua_account SET iTradeKind = ? WHERE cAcc_Id = ?"), {31, QStringLiteral("001")});
    // A local of this test, so it is destroyed when the body ends, before TearDown runs. The
    // window and the scope built on its session must therefore be reset by hand at the end of the
    // body.
    test::Station bank(db.settings());
    EXPECT_EQ(bank.session->tradeKind(), 31);
    openWindow(bank.session);
    EXPECT_TRUE(w->action(QStringLiteral("PrnReport"))->isVisible());
    w.reset(); // before the station it runs on
    scope.reset();
}

namespace {
// A voucher whose first line keeps a quantity and a user-defined item.
void quantityVoucher(DbConnection& c)
{
    // The unit of measure and the bcDefine1 flag are set on account 1001 alone, so only the first
    // line has a quantity and a user-defined item to show. The second line goes to 1002, which
    // lets a test see those fields empty again.
    c.Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES ('单据头', '合同号', 'cdefine1', '文本', 20)"));
    c.Execute(QStringLiteral("UPDATE code SET cmeasure = ?, bcDefine1 = 1 WHERE ccode = '1001'"), {QStringLiteral("吨")});
    const QString sql = QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, idoc, cdigest, ccode, md, mc, "
                                       "nd_s, nc_s, cbill, ibook, cDefine1) VALUES (3, ?, 1, 1, ?, ?, 2, ?, ?, ?, ?, ?, 0, ?, 0, ?)");
    const QDate d(2026, 3, 12);
    c.Execute(sql, {QStringLiteral("记"), 1, d, QStringLiteral("购入钢材"), QStringLiteral("1001"), Money::parse(QStringLiteral("1000")).toDb(),
                    Money().toDb(), 12.5, QStringLiteral("demo"), QStringLiteral("HT-01")});
    c.Execute(sql, {QStringLiteral("记"), 2, d, QStringLiteral("购入钢材"), QStringLiteral("1002"), Money().toDb(),
                    Money::parse(QStringLiteral("1000")).toDb(), 0.0, QStringLiteral("demo"), QVariant()});
}
} // namespace

TEST_F(WinUtilTest, LineShowsQuantityUnitPriceAndUserItems)
{
    // The voucher has to be in the table before the window opens, since the window shows it on
    // loading. Expected numbers are formatted with the account set's own decimals, so the test
    // does not depend on how those are configured.
    quantityVoucher(*conn);
    openWindow();
    PZBill* b = w->bill();
    ASSERT_EQ(b->AccText(0).left(4), QStringLiteral("1001"));
    const int qd = st->sys->AccInfo().QtyDecimals, pd = st->sys->AccInfo().PriceDecimals;
    EXPECT_EQ(b->AuxText(2), QString::number(12.5, 'f', qd));
    EXPECT_EQ(b->AuxText(3), QStringLiteral("吨"));
    EXPECT_EQ(b->AuxText(5), QString::number(80.0, 'f', pd)); // 1000 / 12.5
    EXPECT_TRUE(b->DefVisible(0));
    EXPECT_TRUE(b->DefVisible(1));
    EXPECT_EQ(b->DefText(0), QStringLiteral("合同号"));
    EXPECT_EQ(b->DefText(1), QStringLiteral("HT-01"));
    EXPECT_FALSE(b->DefVisible(2));

    // The second line's account keeps neither: the strip and the slots empty again.
    b->GoLine(2);
    // The test raises the signal itself after moving, so that the window refreshes the quantity
    // strip and the user items for the new line. GoLine counts from 1, whereas AccText counts rows
    // from 0.
    emit b->RowChang();
    EXPECT_EQ(b->AuxText(2), QString());
    EXPECT_EQ(b->AuxText(5), QString());
    EXPECT_FALSE(b->DefVisible(0));

    // Without the variable the test ends here. What follows asserts nothing: it reopens the window
    // with large buttons, gives it time to paint and stores a screenshot.
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) return;
    // Picture of the window for review: large buttons, the quantity line current.
    ToolbarSetting keep;
    w->close();
    w.reset();
    scope.reset();
    QSettings().setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), QStringLiteral("P"));
    openWindow();
    w->move(0, 0);
    w->resize(1100, 680);
    QTest::qWait(800);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("/tmp/pz.png")});
}

// The lookup reports twice, through its in-out argument and through the session's shared
// parameters: the Chosen flag, the code in Result1 and a non-empty Result2. Para1, set by the
// caller beforehand, has to survive the call.
TEST_F(WinUtilTest, AccountLookupLeavesTheChoiceInTheSharedParameters)
{
    PzCallScope call(st->session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    st->sys->RefParam().Para1 = QStringLiteral("view");
    QStringList shown;
    suite::setReferHook([&](suite::ReferDialog& d) {
        for (int r = 0; r < d.rowCount(); ++r) shown << d.grdRefer->item(r, 0)->text();
        d.chooseRow(0);
    });
    QString code = QStringLiteral("1002");
    EXPECT_TRUE(ShowKmRefer(code));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(code, shown.first());
    EXPECT_TRUE(code.startsWith(QStringLiteral("1002")));
    const RefParam& p = st->sys->RefParam();
    EXPECT_TRUE(p.Chosen);
    EXPECT_EQ(p.Result1.toString(), code);
    EXPECT_FALSE(p.Result2.toString().isEmpty());
    EXPECT_EQ(p.Para1.toString(), QStringLiteral("view"));

    // Nothing chosen: the code stays and the shared parameters say so.
    suite::setReferHook([](suite::ReferDialog&) {});
    code = QStringLiteral("1001");
    // The empty hook leaves the dialog without a choice. Chosen is still true from the lookup
    // before, so this also checks that a lookup without a choice resets the flag and does not
    // leave the old answer standing.
    EXPECT_FALSE(ShowKmRefer(code));
    EXPECT_EQ(code, QStringLiteral("1001"));
    EXPECT_FALSE(st->sys->RefParam().Chosen);
}

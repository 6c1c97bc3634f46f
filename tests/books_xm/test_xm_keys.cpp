// The keys of the project book windows, pressed as real keys: F3 the window's condition (none in
// 项目分类总账(详细)), Ctrl+P the print (P alone nothing), F7 the accounting calendar, F9 the
// calculator, F8 the account-name switch where the window has one, Enter and a double click the
// window's drill, Esc closes, other keys nothing; F3 and Ctrl+P do nothing while their buttons
// are off, and F3, Ctrl+P, F8, Enter and a double click nothing while a page fills.
#include "XmFixture.h"
#include "BookKeyEffect.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmWindows.h"
#include "books/project/XmMxzCond.h"
#include "ReferPick.h"
#include "Typing.h"
#include "platform/ui/MsgBox.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QTest>


#include <variant>

using namespace gl;
using namespace gl::books;
using namespace gl::books::project;

namespace {

// Logs in and sets up the session that both tests run in, keeps the project book windows apart
// from case to case, and tells which window a drill brought up. A test builds one KeyEnv, calls
// closeAll before a case so that nothing is left open from the one before, opens its window or
// dialog, sends the key and reads the outcome through drilled. A new window kind has to be added
// to the lists in both closeAll and drilled, or it would stay open between cases and go unnoticed
// as a drill.
struct KeyEnv : test::XmEnv, test::KeyTableScope {
    // The login comes first because the session handed on is the one it has filled. The callback
    // registered last has an empty body, so calling it does nothing in these tests.
    KeyEnv()
    {
        login();
        useSession(sys);
        RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
    }
    // A destructor's body runs before its bases are destroyed, so the windows are gone before the
    // session and database objects of the fixture go.
    ~KeyEnv() { closeAll(); }
    // Windows are deleted outright instead of asked to close, so they are gone when this returns.
    // The lookup gives null for a kind that isn't open, and deleting null does nothing.
    static void closeAll()
    {
        for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::ZZ, XmKind::SLZZ, XmKind::BmZZ, XmKind::FLZZ1, XmKind::FLZZ2}) delete openXmWindow(k);
        for (XmBook b : {XmBook::XmMxz, XmBook::KmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz}) delete openXmMxzWindow(b);
    }
    // The caption of the window a drill opened besides from.
    static QString drilled(const BookWindow* from)
    {
        // The first open window other than from wins, the XmKind windows being tried before the
        // detail ledgers. With a null from, any open window of the two lists counts.
        for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::ZZ, XmKind::SLZZ, XmKind::BmZZ, XmKind::FLZZ1, XmKind::FLZZ2})
            if (openXmWindow(k) && openXmWindow(k) != from) return QStringLiteral("drill:") + xmCaption(k);
        for (XmBook b : {XmBook::XmMxz, XmBook::KmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz})
            if (openXmMxzWindow(b) && openXmMxzWindow(b) != from) return QStringLiteral("drill:") + xmMxzCaption(b);
        // A null string compares equal to an empty one in Qt, so this matches the empty effect in
        // the case tables.
        return QString();
    }
};

// A line of the page holding a voucher, else a row of a month, made current.
void toLine(BookWindow* w)
{
    const auto& rows = w->currentPage().rows;
    // Stops at the first row that fits. A missing iperiod reads as 0 and a missing citem_id as
    // empty text, so neither lets a row through by accident. If no row fits, the current row stays
    // where it was.
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].kind == BookRowKind::Line && (rows[r].key.contains(QStringLiteral("ino_id")) || rows[r].key.value(QStringLiteral("iperiod")).toInt() > 0 ||
                                                  !rows[r].key.value(QStringLiteral("citem_id")).toString().isEmpty())) {
            w->grid()->setCurrentRowIndex(r);
            return;
        }
}

} // namespace

TEST(XmKeys, EachKeyDoesWhatItsWindowSays)
{
    KeyEnv e;
    // ButtonsOff is handed to press as a flag; Filling sends the key from inside a running page
    // fill; Idle does neither.
    enum State { Idle, ButtonsOff, Filling };
    // Not a key: a double click on the current row of the grid.
    constexpr Qt::Key DoubleClick = Qt::Key_unknown;
    using Window = std::variant<XmKind, XmBook>;
    // One window, one key or double click, and the single effect expected. The variant's
    // alternative decides which query is built and which function opens the window.
    struct Case {
        Window window;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        State state;
        const char* effect; // as bookKeyEffect names it; "drill:" + the window a drill opened; "voucher" a voucher asked for
    };
    // Read a row as a full run: {ZZ, F8, Idle, "widths"} opens the ZZ window afresh, presses F8
    // once and expects the effect named widths, while the same key with Filling expects nothing.
    // The KmZZ row for F9 while filling still expects the calculator, which shows that keys do
    // reach a window during a fill and that the empty effects beside it are refusals.
    const Case cases[] = {
        {XmKind::KmZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmKmZZCon"},
        {XmKind::KmZZ, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::KmZZ, Qt::Key_P, Qt::NoModifier, Idle, ""},
        {XmKind::KmZZ, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::KmZZ, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::KmZZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::KmZZ, Qt::Key_F3, Qt::NoModifier, ButtonsOff, ""},
        {XmKind::KmZZ, Qt::Key_P, Qt::ControlModifier, ButtonsOff, ""},
        {XmKind::KmZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目科目明细账"},
        {XmKind::KmZZ, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::ZZ, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {XmKind::ZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmZZCon"},
        {XmKind::ZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目明细账"},
        {XmKind::KmYE, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目总账(详细)"},
        {XmKind::SLZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmSLZZCon"},
        {XmKind::SLZZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::FLZZ2, Qt::Key_F3, Qt::NoModifier, Idle, ""},
        {XmKind::FLZZ2, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::KmZZ, Qt::Key_F2, Qt::NoModifier, Idle, ""},
        {XmKind::KmZZ, Qt::Key_F6, Qt::NoModifier, Idle, ""},
        {XmKind::KmZZ, DoubleClick, Qt::NoModifier, Idle, "drill:项目科目明细账"},
        {XmKind::KmZZ, Qt::Key_F3, Qt::NoModifier, Filling, ""},
        {XmKind::KmZZ, Qt::Key_P, Qt::ControlModifier, Filling, ""},
        {XmKind::KmZZ, Qt::Key_Return, Qt::NoModifier, Filling, ""},
        {XmKind::KmZZ, DoubleClick, Qt::NoModifier, Filling, ""},
        {XmKind::KmZZ, Qt::Key_F9, Qt::NoModifier, Filling, "CalculatorPopup"},
        {XmKind::KmYE, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmZZCon"},
        {XmKind::KmYE, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::KmYE, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::KmYE, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::KmYE, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::KmYE, DoubleClick, Qt::NoModifier, Idle, "drill:项目总账(详细)"},
        {XmKind::KmYE, Qt::Key_Return, Qt::NoModifier, Filling, ""},
        {XmKind::KmYE, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::ZZ, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::ZZ, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::ZZ, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::ZZ, DoubleClick, Qt::NoModifier, Idle, "drill:项目明细账"},
        {XmKind::ZZ, Qt::Key_F8, Qt::NoModifier, Filling, ""},
        {XmKind::ZZ, Qt::Key_F3, Qt::NoModifier, Filling, ""},
        {XmKind::ZZ, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::SLZZ, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::SLZZ, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::SLZZ, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::SLZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目三栏明细账"},
        {XmKind::SLZZ, DoubleClick, Qt::NoModifier, Idle, "drill:项目三栏明细账"},
        {XmKind::SLZZ, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::BmZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmBmZZCon"},
        {XmKind::BmZZ, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::BmZZ, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::BmZZ, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::BmZZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::BmZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:部门项目明细账"},
        {XmKind::BmZZ, DoubleClick, Qt::NoModifier, Idle, "drill:部门项目明细账"},
        {XmKind::BmZZ, Qt::Key_P, Qt::ControlModifier, Filling, ""},
        {XmKind::BmZZ, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::FLZZ1, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmFLZZCon"},
        {XmKind::FLZZ1, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::FLZZ1, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::FLZZ1, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {XmKind::FLZZ1, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::FLZZ1, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目分类总账(详细)"},
        {XmKind::FLZZ1, DoubleClick, Qt::NoModifier, Idle, "drill:项目分类总账(详细)"},
        {XmKind::FLZZ1, Qt::Key_F3, Qt::NoModifier, Filling, ""},
        {XmKind::FLZZ1, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmKind::FLZZ2, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {XmKind::FLZZ2, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmKind::FLZZ2, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmKind::FLZZ2, Qt::Key_Return, Qt::NoModifier, Idle, "drill:项目分类明细账"},
        {XmKind::FLZZ2, DoubleClick, Qt::NoModifier, Idle, "drill:项目分类明细账"},
        {XmKind::FLZZ2, Qt::Key_P, Qt::ControlModifier, Filling, ""},
        {XmKind::FLZZ2, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {XmBook::XmMxz, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {XmBook::XmMxz, Qt::Key_F3, Qt::NoModifier, Idle, "frmXmMxzCon"},
        {XmBook::KmMxz, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {XmBook::KmMxz, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {XmBook::KmMxz, Qt::Key_Return, Qt::NoModifier, Idle, "voucher"},
        {XmBook::KmMxz, Qt::Key_P, Qt::ControlModifier, ButtonsOff, ""},
        {XmBook::KmMxz, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
    };
    for (const Case& c : cases) {
        // This also removes the window a drill opened in the case before; otherwise drilled would
        // report that one again.
        KeyEnv::closeAll();
        BookWindow* w = nullptr;
        std::string what;
        if (const XmKind* k = std::get_if<XmKind>(&c.window)) {
            // ZZ gets an item and no single account, SLZZ gets both, and the other kinds get
            // account 8830 alone.
            XmQuery q = test::quarterQuery(*k == XmKind::ZZ ? QString() : QStringLiteral("8830"), *k == XmKind::ZZ || *k == XmKind::SLZZ ? QStringLiteral("001") : QString());
            if (*k == XmKind::FLZZ2) {
                // The whole query is replaced here, so the class and category must be set after
                // this line.
                q = test::quarterQuery(QStringLiteral("8840"));
                q.itemClass = QStringLiteral("02");
                q.category = QStringLiteral("1");
            }
            // ZZ takes its accounts as one comma-separated text, whereas the XmMxz book below
            // takes them as a list.
            if (*k == XmKind::ZZ) q.accounts = QStringLiteral("8830,8831");
            w = showXmBook(*k, q);
            what = xmCaption(*k).toStdString();
        } else {
            const XmBook b = std::get<XmBook>(c.window);
            XmQuery q = test::quarterQuery(QStringLiteral("8830"), b == XmBook::XmMxz ? QStringLiteral("001") : QString());
            if (b == XmBook::XmMxz) q.accountList = {QStringLiteral("8830"), QStringLiteral("8831")};
            w = showXmMxzBook(b, q, true);
            what = xmMxzCaption(b).toStdString();
        }
        // Builds the label shown on failure. Key and modifiers are joined into one code, so P with
        // Control reads " key Ctrl+P"; a double click has no key to name and gets its own words.
        what += (c.key == DoubleClick ? std::string(" double click") : " key " + QKeySequence(int(c.key) | int(c.mods)).toString().toStdString()) +
                (c.state == ButtonsOff ? " (buttons off)" : c.state == Filling ? " (while a page fills)" : "");
        ASSERT_NE(w, nullptr) << what;
        w->show();
        QCoreApplication::processEvents();
        // On an empty page Enter and a double click would have no row to act on, and the cases
        // expecting no effect would pass without testing anything.
        ASSERT_FALSE(w->currentPage().rows.isEmpty()) << what;
        toLine(w);
        // Performs the case's action once and returns its effect as text. Both ways out must
        // return the same type, since the lambda's return type is deduced. It is called either
        // directly or from within the fill below.
        auto press = [&] {
            if (c.key != DoubleClick) return e.press(w, c.key, c.mods, c.state == ButtonsOff, [w] { return KeyEnv::drilled(w); });
            // On the current row's last shown cell (right of the columns kept in view).
            BookGrid* g = w->grid();
            // Trailing columns of width 0 are hidden and can't be clicked, so the search steps
            // left: with 8 columns of which the last two are hidden, it goes from 7 to 5. It stops
            // at column 0 whatever its width.
            int col = g->Cols() - 1;
            while (col > 0 && g->colWidthTwips(col) == 0) --col;
            const QModelIndex at = g->model()->index(g->currentRowIndex(), col);
            // The cell must be inside the viewport before its rectangle is taken, or the click
            // would land outside the visible grid.
            g->scrollTo(at);
            // A plain click goes first at the same point, as with a real mouse, so the cell is
            // already the pressed one when the double click arrives.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
            QCoreApplication::processEvents();
            return KeyEnv::drilled(w);
        };
        QString effect;
        if (c.state == Filling) {
            // Pressed once while the page is filled again (the fill lets events through).
            bool pressed = false;
            // Remembered because the refill may move the current row; it is put back before the
            // last check.
            const int row = w->grid()->currentRowIndex();
            const QMetaObject::Connection hook = QObject::connect(w, &BookWindow::progressText, w, [&] {
                if (pressed || !w->isFilling()) return;
                // Set before pressing, because the press itself runs events and another progress
                // text could come in meanwhile and press a second time.
                pressed = true;
                effect = press();
            });
            // Asking for the page already shown fills it again, and the hook above fires during
            // this call.
            w->showPage(w->pageIndex());
            // The hook holds references to locals of this block, while the window outlives them,
            // so it must be cut off here.
            QObject::disconnect(hook);
            // Without a progress text during the fill no key would have been sent, and the effect,
            // still empty, would wrongly match the rows that expect nothing.
            ASSERT_TRUE(pressed) << what;
            w->grid()->setCurrentRowIndex(row);
            // Catches a drill that was put off during the fill and carried out once it ended,
            // which the effect read at the time of the press would miss.
            EXPECT_EQ(KeyEnv::drilled(w), QString()) << what << " (nothing opened after the fill)";
        } else {
            effect = press();
        }
        EXPECT_EQ(effect, QString::fromUtf8(c.effect)) << what;
    }
}

// The keys of the project and department boxes of the project detail-ledger conditions: a
// typed apostrophe is dropped in every one; in 项目明细账's dialog Enter resolves the box at once
// (the project or department shown by code and name, the focus kept; a text naming nothing is
// refused with the focus back in the box) and opens no window; F2 picks from the list; Esc
// closes the dialog.
TEST(XmKeys, KeysOfTheProjectAndDepartmentBoxesOfTheConditions)
{
    KeyEnv e;
    // The dialog takes a shared pointer, but the session belongs to the fixture. The empty deleter
    // keeps the pointer from destroying it a second time.
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    // Answers message boxes with OK, so a refused text doesn't leave the test waiting for someone
    // to click.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    // The effect packs five readings into one text parted by bars, so a single comparison checks
    // them together and a failure shows them all.
    struct Case {
        XmBook book;
        const char* box;   // "txtXm" or "txtBm"
        const char* typed; // typed into the emptied box ("" none)
        Qt::Key key;       // pressed after (Qt::Key_unknown: none)
        const char* pick;  // code the lookup list picks
        const char* effect; // box text | message | focus in the box | dialog open | window opened
    };
    // For 999 and Enter the expected text reads: box still 999, the refusal message, focus in the
    // box, dialog open, no window opened. Enter on 001 leaves code and name in the box, while
    // picking 002 with F2 leaves the name alone.
    const Case cases[] = {
        {XmBook::XmMxz, "txtXm", "0'01", Qt::Key_unknown, "", "001||box|open|"},
        {XmBook::SlMxz, "txtXm", "0'01", Qt::Key_unknown, "", "001||box|open|"},
        {XmBook::BmXmMxz, "txtBm", "0'1", Qt::Key_unknown, "", "01||box|open|"},
        {XmBook::XmMxz, "txtBm", "0'1", Qt::Key_unknown, "", "01||box|open|"},
        {XmBook::XmMxz, "txtXm", "001", Qt::Key_Return, "", "001 办公楼工程||box|open|"},
        {XmBook::XmMxz, "txtXm", "999", Qt::Key_Enter, "", "999|输入有误,请重输!|box|open|"},
        {XmBook::XmMxz, "txtBm", "01", Qt::Key_Return, "", "01 办公室||box|open|"},
        {XmBook::XmMxz, "txtBm", "99", Qt::Key_Return, "", "99|输入有误,请重输!|box|open|"},
        {XmBook::XmMxz, "txtXm", "", Qt::Key_F2, "002", "仓库扩建||box|open|"},
        {XmBook::XmMxz, "txtXm", "", Qt::Key_Escape, "", "||elsewhere|closed|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(xmMxzCaption(c.book).toStdString() + " " + c.box + " " + c.typed + " " + QKeySequence(c.key).toString().toStdString());
        KeyEnv::closeAll();
        XmMxzCondDialog d(c.book, sp);
        d.show();
        // Chooses the class whose text starts with 01. If several did, the last would win; if
        // none, the dialog's own choice stays.
        for (int i = 0; i < d.cboClass->count(); ++i)
            if (d.cboClass->itemText(i).startsWith(QLatin1String("01"))) d.cboClass->setCurrentIndex(i);
        auto* box = d.findChild<QLineEdit*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        box->clear();
        box->setFocus();
        typeText(box, QString::fromUtf8(c.typed));
        // Cleared after the typing, so the message read below can come only from the key or the
        // events after it.
        ui::clearShownMessages();
        ReferPick pick;
        // The code must be in place before the key is pressed, since F2 asks for the pick while
        // the key is being handled.
        pick.choose = QString::fromLatin1(c.pick);
        if (c.key != Qt::Key_unknown) QTest::keyClick(box, c.key);
        QCoreApplication::processEvents();
        const QString message = ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text;
        // A hidden dialog can still name the box as its focus widget, so visibility is tested too;
        // that is why the Esc case reads elsewhere and closed.
        const QString seen = box->text() + QLatin1Char('|') + message + QLatin1Char('|') + (d.focusWidget() == box && d.isVisible() ? "box" : "elsewhere") +
                             QLatin1Char('|') + (d.isVisible() ? "open" : "closed") + QLatin1Char('|') + KeyEnv::drilled(nullptr);
        EXPECT_EQ(seen, QString::fromUtf8(c.effect));
    }
    // The script is global to the message boxes, so it is taken away before other tests run.
    ui::clearMessageScript();
}

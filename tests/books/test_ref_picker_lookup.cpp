// The frame's reference box with a look-up offscreen: the button and F2 run the look-up on the
// typed text instead of dropping the grid, a cancelled look-up changes nothing, a failing one is
// shown; and the box as a grid cell's editor: the look-up ends the edit and fills the cell, and
// Enter, Tab, Esc and leaving the box end the edit as they end a plain box's.
#include "LookupCell.h"
#include "Typing.h"

#include "books/frame/BookRefPicker.h"
#include "platform/ui/MsgBox.h"

#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gl;
using namespace gl::books;

namespace {

// What the scripted look-up does when it is called: return a code, return an empty text as a
// cancelled look-up does, or throw.
enum class Answer { Choose, Cancel, Fail };

// A look-up that records what it was started with and answers as told.
struct ScriptedLookup {
    // Filled before the answer is given, so cancelled and failing look-ups are recorded too.
    // Comparing the whole list also proves that the look-up ran exactly once.
    QStringList asked;
    Answer answer = Answer::Choose;
    QString operator()(const QString& typed)
    {
        asked << typed;
        if (answer == Answer::Fail) throw std::runtime_error("连接已断开");
        // An empty text stands for "nothing chosen", so the box must not take it as a new code.
        return answer == Answer::Choose ? QStringLiteral("660201") : QString();
    }
};

// Only the texts, in the order shown. The style of a message is checked separately where it
// matters.
QStringList shownTexts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
    return out;
}

// The whole list of shown texts is compared with this one, so a second message would fail the case
// as well. The part after the colon is the text thrown by ScriptedLookup.
const QStringList kFailMessage{QStringLiteral("出错:连接已断开")};

// Column 1 is edited in the look-up box.
class LookupDelegate : public QStyledItemDelegate {
public:
    // The look-up is not owned and has to live as long as editors can be opened. In CellHost it is
    // a member beside the window.
    LookupDelegate(ScriptedLookup* lookup, QObject* parent) : QStyledItemDelegate(parent), lookup_(lookup) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Other columns keep Qt's own editor. The Tab case relies on it, because the edit moves on
        // to column 2.
        if (index.column() != 1) return QStyledItemDelegate::createEditor(parent, option, index);
        // The pointer is copied so that the callback does not hold the delegate. Calling through
        // it records into the test's own ScriptedLookup, where a copied object would keep its
        // asked list to itself.
        ScriptedLookup* lookup = lookup_;
        return BookRefPicker::cellEditor(parent, this, index, [lookup](const QString& typed) { return (*lookup)(typed); });
    }

private:
    ScriptedLookup* lookup_;
};

// A grid whose cell (0, 1) holds "1001", beside a box that can take the focus.
struct CellHost {
    // Owns grid and other through Qt's parent chain, and the delegate belongs to the grid, so none
    // of them is deleted by hand.
    QWidget window;
    QTableWidget* grid = nullptr;
    QLineEdit* other = nullptr;
    ScriptedLookup lookup;
    CellHost()
    {
        auto* v = new QVBoxLayout(&window);
        grid = new QTableWidget(2, 3, &window);
        other = new QLineEdit(&window);
        v->addWidget(grid);
        v->addWidget(other);
        grid->setItemDelegate(new LookupDelegate(&lookup, grid));
        // Only row 0 gets items. cell() uses item(0, 1) without a check, so this item must exist.
        for (int c = 0; c < 3; ++c) grid->setItem(0, c, new QTableWidgetItem(c == 1 ? QStringLiteral("1001") : QString()));
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        // Focus counts only in an active window, and the cases about keys and about leaving the
        // box depend on it. EXPECT_TRUE is used because the ASSERT macros cannot return from a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Answers OK to any message, so a failing look-up does not wait for a user.
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        // The list of shown messages is shared by the whole program, so those of earlier cases are
        // dropped before this one counts its own.
        ui::clearShownMessages();
    }
    // The script is program-wide too. Removing it in the destructor also covers a test that an
    // ASSERT ends early.
    ~CellHost() { ui::clearMessageScript(); }
    QString cell() const { return grid->item(0, 1)->text(); }
    // While a cell is edited, the view returns its editor as the index's widget. An editor open in
    // another cell does not count here.
    bool editing() const { return grid->indexWidget(grid->model()->index(0, 1)) != nullptr; }
};

} // namespace

// Runs the three answers through both ways of starting the look-up. A cancelled or failing one
// also ends the edit, and the cell keeps its old text.
TEST(BookRefPickerLookup, CellLookupClosesTheEditAndTheCellTakesTheChoice)
{
    const struct {
        const char* name;
        bool byF2; // else the action inside the box
        Answer answer;
        const char* cell;
        QStringList messages;
    } cases[] = {
        {"F2 chooses", true, Answer::Choose, "660201", {}},
        {"action chooses", false, Answer::Choose, "660201", {}},
        {"F2 cancelled", true, Answer::Cancel, "1001", {}},
        {"action cancelled", false, Answer::Cancel, "1001", {}},
        {"F2 fails", true, Answer::Fail, "1001", kFailMessage},
        {"action fails", false, Answer::Fail, "1001", kFailMessage},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellHost h;
        h.lookup.answer = k.answer;
        QLineEdit* box = lookupCellEditor(h.grid, 0, 1);
        ASSERT_TRUE(box);
        // lookupCellEditor gives the inner line edit; the picker is the widget around it.
        auto* picker = qobject_cast<BookRefPicker*>(box->parentWidget());
        ASSERT_TRUE(picker);
        // The box fills the cell and opens on its text; typing drops no grid.
        EXPECT_EQ(std::pair(box->width(), box->height()), std::pair(picker->width(), picker->height()));
        EXPECT_EQ(box->text(), QStringLiteral("1001"));
        // With everything selected, the typing replaces the text. The look-up must then be asked
        // with "66", neither "1001" nor "100166".
        box->selectAll();
        typeText(box, QStringLiteral("66"));
        EXPECT_FALSE(picker->isListShown());
        if (k.byF2) pressF2(box);
        else box->findChild<QAction*>(QStringLiteral("actRef"))->trigger();
        EXPECT_EQ(h.lookup.asked, QStringList{QStringLiteral("66")});
        // After a cancel or a failure the cell shows "1001" again, so the typed "66" is dropped
        // together with the edit.
        EXPECT_EQ(h.cell(), QString::fromUtf8(k.cell));
        EXPECT_FALSE(h.editing());
        EXPECT_EQ(shownTexts(), k.messages);
        // value(0) gives a default entry when the list is empty, so a missing message fails the
        // check instead of crashing.
        if (!k.messages.isEmpty()) {
            EXPECT_EQ(ui::shownMessages().value(0).style & ui::vbCritical, ui::vbCritical);
        }
    }
}

// Ends the edit in five ways without a look-up, and checks the cell's text, the current column and
// whether the next cell opens.
TEST(BookRefPickerLookup, EnterTabEscAndLeavingTheBoxEndTheCellEditAsAPlainBox)
{
    enum class End { Return, Enter, Tab, Escape, Leave };
    const struct {
        const char* name;
        End end;
        const char* cell;
        int column; // current afterwards
    } cases[] = {
        {"Return commits", End::Return, "6602", 1},
        {"keypad Enter commits", End::Enter, "6602", 1},
        {"Tab commits and moves on", End::Tab, "6602", 2},
        {"Esc drops the typing", End::Escape, "1001", 1},
        {"leaving commits", End::Leave, "6602", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellHost h;
        QLineEdit* box = lookupCellEditor(h.grid, 0, 1);
        ASSERT_TRUE(box);
        // The leaving case only means something if the box really had the focus before.
        ASSERT_EQ(QApplication::focusWidget(), box);
        box->selectAll();
        typeText(box, QStringLiteral("6602"));
        switch (k.end) {
        case End::Return: QTest::keyClick(box, Qt::Key_Return); break;
        // The keypad key has its own key code, so it is tested apart from Return.
        case End::Enter: QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier); break;
        case End::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
        case End::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case End::Leave: h.other->setFocus(); break;
        }
        // Qt's item delegates queue the commit for Return and Enter, so the cell is read only
        // after the pending events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(h.cell(), QString::fromUtf8(k.cell));
        // This looks at cell (0, 1) only, so the editor that Tab opens in (0, 2) does not disturb
        // it.
        EXPECT_FALSE(h.editing());
        EXPECT_EQ(h.grid->currentColumn(), k.column);
        // Tab goes on to edit the next cell, as from a plain box.
        EXPECT_EQ(h.grid->indexWidget(h.grid->model()->index(0, 2)) != nullptr, k.end == End::Tab);
        // Typed text goes into the cell as it stands. Ending the edit by key or by leaving must
        // not start the look-up.
        EXPECT_TRUE(h.lookup.asked.isEmpty());
    }
}

// The same look-up in a box that stands alone: here the result is read from code() and from the
// picked signal, as there is no cell to fill.
TEST(BookRefPickerLookup, HeaderBoxButtonAndF2RunTheLookupInsteadOfDroppingTheGrid)
{
    const struct {
        const char* name;
        bool byF2; // else the button
        Answer answer;
        const char* code; // afterwards
        QStringList messages;
    } cases[] = {
        {"F2 chooses", true, Answer::Choose, "660201", {}},
        {"button chooses", false, Answer::Choose, "660201", {}},
        {"button cancelled", false, Answer::Cancel, "1001", {}},
        {"F2 fails", true, Answer::Fail, "1001", kFailMessage},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget window;
        ScriptedLookup lookup;
        lookup.answer = k.answer;
        auto* picker = new BookRefPicker(&window);
        // Wrapped in a lambda that holds a reference, so the questions are recorded in the local
        // object and not in a copy.
        picker->setLookup([&lookup](const QString& typed) { return lookup(typed); });
        // The code that a cancelled or failing look-up must leave in place.
        picker->setCode(QStringLiteral("1001"));
        window.resize(400, 100);
        window.show();
        picker->edit()->setFocus();
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();
        // The spy starts after setCode, so only signals caused by the look-up are counted.
        QSignalSpy picked(picker, &BookRefPicker::picked);
        auto* box = picker->findChild<QLineEdit*>(QStringLiteral("txtRef"));
        ASSERT_TRUE(box);
        box->selectAll();
        typeText(box, QStringLiteral("66"));
        EXPECT_FALSE(picker->isListShown());
        if (k.byF2) pressF2(box);
        else picker->findChild<QToolButton*>(QStringLiteral("cmdDrop"))->click();
        EXPECT_EQ(lookup.asked, QStringList{QStringLiteral("66")});
        EXPECT_FALSE(picker->isListShown());
        // Cancel and failure give "1001" although the box held "66" when the look-up started.
        EXPECT_EQ(picker->code(), QString::fromUtf8(k.code));
        // Listeners hear of a choice exactly once, and of a cancelled or failed look-up not at
        // all.
        EXPECT_EQ(picked.count(), k.answer == Answer::Choose ? 1 : 0);
        EXPECT_EQ(shownTexts(), k.messages);
        ui::clearMessageScript();
    }
}

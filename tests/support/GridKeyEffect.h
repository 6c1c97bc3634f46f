#pragma once
// What a key pressed in the grid of an entry window did, for the key tables of the windows that
// enter rows (statement lines, opening items): a row appended, the delete question, a message,
// a print, the calendar, the calculator, the window closed, or nothing at all.
#include "ModalShown.h"
#include "RealBoxes.h"

#include "platform/ui/MsgBox.h"

#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>
#include <optional>

namespace gl::test {

enum class GridEffect {
    RowAppended, // a new empty row at the end, the cursor in it
    AsksDelete,  // the delete question, answered 否: the row stays, the grid keeps the focus
    Says,        // one message (GridKeyWant::said), the row stays
    Nothing,     // no question, no message, no modal window, no row more or less
    Prints,      // the print (to a file in the tests, no printer)
    Calendar,    // a calendar (GridKeyWant::calendar)
    Calculator,  // the calculator
    Closes,      // the window closes
};

// The texts an effect names.
struct GridKeyWant {
    QString question = QStringLiteral("是否删除当前行？"); // the delete question
    bool questionWhole = true;                             // false: the question ends with it
    QString calendar = QStringLiteral("frmKJYL");          // the accounting calendar
    QString said;                                          // the message of Says
};

// Set up before the key and checked after it: a delete question expected is answered 否 (any
// other box is closed with Esc and counts as asked); otherwise the modal window the key opens is
// named and closed.
class GridKeyWatch {
public:
    GridKeyWatch(QWidget* window, QTableWidget* grid, GridEffect expected)
        : window_(window), grid_(grid), expected_(expected), rows_(grid->rowCount()),
          boxes_(expected == GridEffect::AsksDelete ? QStringList{QStringLiteral("否")} : QStringList{})
    {
        if (expected != GridEffect::AsksDelete) modal_.emplace();
    }

    // The effect, once the key has been given and its events have run.
    void check(const GridKeyWant& want = {})
    {
        switch (expected_) {
        case GridEffect::RowAppended:
            EXPECT_EQ(grid_->rowCount(), rows_ + 1);
            EXPECT_EQ(grid_->currentRow(), rows_);
            break;
        case GridEffect::AsksDelete:
            if (want.questionWhole) {
                EXPECT_EQ(boxes_.asked, QStringList{want.question});
            } else {
                ASSERT_EQ(boxes_.asked.size(), 1);
                EXPECT_TRUE(boxes_.asked[0].endsWith(want.question)) << boxes_.asked[0].toStdString();
            }
            EXPECT_EQ(grid_->rowCount(), rows_);
            EXPECT_EQ(window_->focusWidget(), grid_);
            break;
        case GridEffect::Says:
            EXPECT_EQ(ui::shownMessages().size(), 1);
            if (!ui::shownMessages().isEmpty()) { EXPECT_EQ(ui::shownMessages().first().text, want.said); }
            EXPECT_EQ(grid_->rowCount(), rows_);
            break;
        case GridEffect::Nothing:
            EXPECT_TRUE(boxes_.asked.isEmpty());
            EXPECT_TRUE(ui::shownMessages().isEmpty());
            EXPECT_EQ(grid_->rowCount(), rows_);
            EXPECT_TRUE(modal_->name.isEmpty()) << modal_->name.toStdString();
            break;
        case GridEffect::Prints: EXPECT_EQ(modal_->name, QStringLiteral("rtpPdfFile")); break;
        case GridEffect::Calendar: EXPECT_EQ(modal_->name, want.calendar); break;
        case GridEffect::Calculator: EXPECT_EQ(modal_->name, QStringLiteral("CalculatorPopup")); break;
        case GridEffect::Closes: EXPECT_TRUE(!window_ || !window_->isVisible()); break;
        }
    }

private:
    QPointer<QWidget> window_;
    QTableWidget* grid_;
    GridEffect expected_;
    int rows_;
    RealBoxes boxes_;
    std::optional<ModalShown> modal_;
};

} // namespace gl::test

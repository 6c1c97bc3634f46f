// The keys of the opening-balance window, each sent as a real key event to the grid and
// checked by the window it opens or the change it makes (or that it does nothing).
#include "ModalShown.h"
#include "OpeningFixture.h"
#include "ProgFolder.h"

#include "glshared/BookPrint.h"
#include "opening/frmQc.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

TEST(OpeningKeys, EachKeyDoesWhatTheWindowSays)
{
    OpeningSet set(1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* modal;  // the window the key opens; "" none
        const char* header; // column 0's heading afterwards
        bool closes;
    };
    const Key keys[] = {
        {Qt::Key_P, Qt::ControlModifier, "frmQcYePrn", "科目名称", false}, // print: its range first
        {Qt::Key_F3, Qt::NoModifier, "frmFindKmcode", "科目名称", false},
        {Qt::Key_F7, Qt::NoModifier, "frmKJYL", "科目名称", false},
        {Qt::Key_F9, Qt::NoModifier, "CalculatorPopup", "科目名称", false},
        {Qt::Key_F8, Qt::NoModifier, "", "科目编码", false},
        {Qt::Key_P, Qt::NoModifier, "", "科目名称", false}, // consumed: no editor, no change
        {Qt::Key_Escape, Qt::NoModifier, "", "科目名称", true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
        auto* w = new frmQc(*set.sys, true);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w);
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdMain"));
        ASSERT_TRUE(grid);
        grid->setFocus();
        const int row = grid->currentRow(), col = grid->currentColumn();
        const QString before = grid->item(row, col)->text();
        ui::clearShownMessages();
        ModalShown seen;
        QTest::keyClick(grid, k.key, k.mods);
        EXPECT_EQ(seen.name, QString::fromLatin1(k.modal));
        EXPECT_EQ(w->isVisible(), !k.closes);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QString::fromUtf8(k.header));
        bool editor = false;
        for (const QLineEdit* e : grid->findChildren<QLineEdit*>()) editor = editor || e->isVisible();
        EXPECT_FALSE(editor) << "the key opened the cell's editor";
        EXPECT_EQ(grid->item(row, col)->text(), before);
        delete w;
    }
    ui::clearMessageScript();
}

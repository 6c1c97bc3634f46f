// The keys of the statement and of the bank-side opening items, pressed in the grid as the
// cashier presses them: each does what the window names, and nothing where it names nothing.
#include "../cashier_bank/BankWindowKit.h"
#include "GridKeyEffect.h"

#include "cashier/stmt/StmtWindows.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

enum class At { SavedRow, NewRow };

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    At at;
    GridEffect effect;
    bool inEditor = false; // the click put the cell in editing: the key goes to its editor
};

} // namespace

TEST(StatementKeys, EachKeyOfTheStatementAndTheOpeningItemsDoesWhatItsWindowNames)
{
    BankEnv e;
    Session s(e);
    QTemporaryDir dir;
    PrintsInto prints(dir);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    e.yh(e.d(1, 20), false, Y(40), "3");  // an opening item of the bank side
    e.yh(e.d(2, 3), true, Y(200), "3");   // a statement line

    const KeyCase cases[] = {
        {Qt::Key_I, Qt::ControlModifier, At::SavedRow, GridEffect::RowAppended},
        {Qt::Key_Delete, Qt::NoModifier, At::SavedRow, GridEffect::AsksDelete},
        {Qt::Key_Delete, Qt::ShiftModifier, At::SavedRow, GridEffect::AsksDelete},
        {Qt::Key_D, Qt::ControlModifier, At::SavedRow, GridEffect::AsksDelete},
        {Qt::Key_Delete, Qt::NoModifier, At::SavedRow, GridEffect::AsksDelete, true},
        {Qt::Key_D, Qt::ControlModifier, At::SavedRow, GridEffect::AsksDelete, true},
        {Qt::Key_Delete, Qt::NoModifier, At::NewRow, GridEffect::Nothing, true},
        {Qt::Key_D, Qt::ControlModifier, At::NewRow, GridEffect::Nothing},
        {Qt::Key_Delete, Qt::NoModifier, At::NewRow, GridEffect::Nothing},
        {Qt::Key_P, Qt::ControlModifier, At::SavedRow, GridEffect::Prints},
        {Qt::Key_F7, Qt::NoModifier, At::SavedRow, GridEffect::Calendar},
        {Qt::Key_F9, Qt::NoModifier, At::SavedRow, GridEffect::Calculator},
        {Qt::Key_Escape, Qt::NoModifier, At::SavedRow, GridEffect::Closes},
    };
    for (int kind = 0; kind < 2; ++kind) {
        for (const KeyCase& k : cases) {
            std::unique_ptr<StmtGridWindow> w;
            if (kind == 0) w = std::make_unique<frmYHDZDNew>(e.sys);
            else w = std::make_unique<frmYHFQCNew>(e.sys);
            w->LoadData(QStringLiteral("1002"), e.d(2, 1));
            w->show();
            QApplication::setActiveWindow(w.get());
            QTableWidget* g = w->MsGrid1;
            SCOPED_TRACE(w->objectName().toStdString() + " key " + QKeySequence(k.key | k.mods).toString().toStdString()
                         + (k.at == At::NewRow ? " on a new row" : " on a saved row") + (k.inEditor ? " in the cell's editor" : ""));
            ASSERT_GE(g->rowCount(), 1); // saved lines only
            if (k.at == At::NewRow) w->rAdd();
            const int rows = g->rowCount();
            // The window's own line (the statement shows the opening items too), or the new row.
            int row = rows - 1;
            const QString own = kind == 0 ? QStringLiteral("2026.02.03") : QStringLiteral("2026.01.20");
            if (k.at == At::SavedRow)
                for (int r = 0; r < rows; ++r)
                    if (g->item(r, 0) && g->item(r, 0)->text() == own) row = r;
            ASSERT_TRUE(k.at == At::NewRow || g->item(row, 0)->text() == own);
            // The cashier clicks the row before the key.
            g->setFocus();
            g->scrollToItem(g->item(row, 0));
            if (k.inEditor) g->setCurrentCell(row, 3);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualItemRect(g->item(row, 0)).center());
            ASSERT_EQ(g->currentRow(), row);
            ui::clearShownMessages();

            // A question is answered 否 (or closed); any other modal window is named and closed.
            GridKeyWatch watch(w.get(), g, k.effect);
            QPointer<QWidget> alive(w.get());
            QWidget* target = g;
            if (k.inEditor) {
                target = QApplication::focusWidget();
                ASSERT_TRUE(target && target->parent() == g->viewport()) << "the click opened no editor";
            }
            QTest::keyClick(target, k.key, k.mods);
            QTest::qWait(20);
            watch.check();
            if (alive) w->hide();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!alive) w.release();
        }
    }
}

// The settlement cell is chosen from the list of the settlement methods: F2, Alt+Down or a
// double click opens it, and the method chosen leaves its code in the cell.
TEST(StatementKeys, SettlementCellOpensTheListOfTheSettlementMethods)
{
    BankEnv e;
    Session s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    e.yh(e.d(1, 20), false, Y(40), "3");
    e.yh(e.d(2, 3), true, Y(200), "3");
    const QString codes = e.c->scalar(QStringLiteral("SELECT count(*) FROM SettleStyle")).toString();
    for (const char* way : {"F2", "Alt+Down", "double click"}) {
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<StmtGridWindow> w;
            if (kind == 0) w = std::make_unique<frmYHDZDNew>(e.sys);
            else w = std::make_unique<frmYHFQCNew>(e.sys);
            SCOPED_TRACE(w->objectName().toStdString() + " " + way);
            w->LoadData(QStringLiteral("1002"), e.d(2, 1));
            w->show();
            QApplication::setActiveWindow(w.get());
            QTableWidget* g = w->MsGrid1;
            const int row = g->rowCount() - 1;
            g->setFocus();
            g->setCurrentCell(row, 3);
            const QPoint at = g->visualItemRect(g->item(row, 2)).center();
            if (QString::fromLatin1(way) == QLatin1String("double click")) {
                QTest::mouseMove(g->viewport(), at);
                QTest::qWait(QApplication::doubleClickInterval() + 20);
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            } else {
                g->setCurrentCell(row, 2);
                const QKeyCombination c = QKeySequence(QString::fromLatin1(way))[0];
                QTest::keyClick(g, c.key(), c.keyboardModifiers());
            }
            QTest::qWait(20);
            QComboBox* box = nullptr;
            for (QComboBox* b : g->viewport()->findChildren<QComboBox*>())
                if (b->isVisible()) box = b;
            ASSERT_NE(box, nullptr) << "no list in the cell";
            EXPECT_TRUE(box->view()->isVisible()) << "the list did not open";
            EXPECT_EQ(QString::number(box->count() - 1), codes); // a blank, then each method
            const int i = box->findData(QStringLiteral("202"));
            ASSERT_GE(i, 0);
            box->view()->setCurrentIndex(box->model()->index(i, 0));
            QTest::keyClick(box->view(), Qt::Key_Return);
            QApplication::setActiveWindow(w.get()); // offscreen: the activation is not handed back
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(g->item(row, 2)->text(), QStringLiteral("202"));
            w->hide();
            w.release()->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

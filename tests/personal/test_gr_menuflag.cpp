// A personal condition dialog opened from the menu: its query clears the grid of the book window
// that is already open before the new rows come; from the window's own query it does not; a
// cancel ends the task only when no book window is open; the flag lasts one dialog.
#include "PersonalFixture.h"

#include "books/frame/BookGrid.h"
#include "books/frame/MenuFlag.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;
using namespace gl::test;

namespace {

struct GrMenuEnv : PersonalEnv {
    QStringList tasks;
    GrMenuEnv()
    {
        bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
            return true;
        };
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    }
    ~GrMenuEnv() { delete frmGrBook::openWindow(false, grKm); }
};

// Runs fn on the modal dialog the next call shows; records its flag as shown.
void onModal(std::function<void(GrCond*)> fn)
{
    QTimer::singleShot(0, [fn] {
        auto* d = qobject_cast<GrCond*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        fn(d);
        if (d->isVisible()) d->reject(); // a refused OK fails the test instead of waiting
    });
}

} // namespace

TEST(GrMenuFlag, MenuQueryClearsTheOpenWindowFirstAndCancelKeepsItsTask)
{
    GrMenuEnv e;
    GrState s;
    s.km = QStringLiteral("8811");
    s.startMon = 1;
    s.endMon = 2;
    frmGrBook* w = ShowGrBook(false, grKm, s);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->rows().size(), 3);
    QList<int> resets; // row counts the grid showed, in order
    QObject::connect(w->grid()->pageModel(), &QAbstractItemModel::modelReset, w,
                     [&] { resets << w->grid()->pageModel()->rowCount(); });

    // From the menu: the dialog carries the flag, its OK empties the grid, then fills it.
    bool flagged = false;
    onModal([&](GrCond* d) {
        flagged = menuFlag(d);
        d->setState(s);
        d->cmdOk->click();
    });
    {
        MenuFlagScope menu(QStringLiteral("GL100101"));
        OpenGrBook(false, grKm);
    }
    EXPECT_TRUE(flagged);
    ASSERT_FALSE(resets.isEmpty());
    EXPECT_EQ(resets.first(), 0);
    EXPECT_EQ(w->rows().size(), 3);

    // From the window's query command: no flag, the grid goes straight to the new rows.
    resets.clear();
    onModal([&](GrCond* d) {
        flagged = menuFlag(d);
        d->setState(s);
        d->cmdOk->click();
    });
    w->rSearch();
    EXPECT_FALSE(flagged);
    EXPECT_FALSE(resets.contains(0));
    EXPECT_EQ(w->rows().size(), 3);

    auto cancelFromMenu = [&] {
        flagged = false;
        onModal([&](GrCond* d) {
            flagged = menuFlag(d);
            d->cmdCancel->click();
        });
        MenuFlagScope menu(QStringLiteral("GL100101"));
        OpenGrBook(false, grKm);
    };
    // Cancel from the menu with the window open: the window keeps the task.
    e.tasks.clear();
    cancelFromMenu();
    EXPECT_TRUE(flagged);
    EXPECT_TRUE(e.tasks.isEmpty());
    EXPECT_EQ(w->rows().size(), 3);

    // Cancel from the menu with no window: the task ends.
    delete w;
    cancelFromMenu();
    EXPECT_TRUE(flagged);
    EXPECT_EQ(e.tasks, (QStringList{"+GL100101", "-GL100101"}));

    // A launcher that refuses before its dialog shows leaves no flag for the next dialog.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    {
        MenuFlagScope menu(QStringLiteral("GL100201"));
        OpenGrBook(true, grKm);
    }
    GrCond later(e.sp, true, grKm, nullptr);
    later.show();
    EXPECT_FALSE(menuFlag(&later));
}

// The account auxiliary ledger and the reconciliation from the program's own menu ids: the
// launcher asks the conditions and opens the book in the main window while its task runs.
// With GL_CODEACC_SHOT=<dir> the main window is saved as a picture.
#include "../shell/ShellFixture.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "books/linkrec/frmLTDZ.h"
#include "platform/login/TaskRegistry.h"
#include "shell/Wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

using namespace gl;
using namespace gl::books::codeacc;
using gl::test::ShellTest;

// Runs two menu ids through the main window's CallExec and checks the station's task list around
// them. Each test queues a zero-delay timer before the call, because the call comes back only
// after its dialog is answered; the timer fires inside that dialog's event loop and presses a
// button. The ledger's task lasts until its window closes, while the reconciliation's task ends
// with its dialog.
TEST_F(ShellTest, AuxiliaryLedgerOpensFromItsMenuId)
{
    registerFunctions();
    start();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmBookCodeAccCond*>(w); d && d->isVisible()) {
                // At least one kind has to be ticked, otherwise OK refuses the conditions and no
                // book opens.
                d->chkDept->click();
                d->cmdOK->click();
            }
    });
    main->CallExec(QStringLiteral("GL8901"));
    frmBookCodeAcc* w = frmBookCodeAcc::openWindow(QStringLiteral("GL8901"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_TRUE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).contains(QStringLiteral("GL8901")));
    const QByteArray dir = qgetenv("GL_CODEACC_SHOT");
    if (!dir.isEmpty()) {
        main->resize(1280, 800);
        main->show();
        w->parentWidget()->showMaximized();
        w->bringToFront();
        QApplication::processEvents();
        main->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("program_gl8901.png")));
    }
    // Asked again, the open book comes to the front instead of a second one.
    main->CallExec(QStringLiteral("GL8901"));
    // The parent of the subwindow is the MDI area's viewport, so the search from there meets every
    // subwindow, not only this book's.
    int books = 0;
    for (QMdiSubWindow* s : w->parentWidget()->parentWidget()->findChildren<QMdiSubWindow*>())
        if (qobject_cast<frmBookCodeAcc*>(s->widget())) ++books;
    EXPECT_EQ(books, 1);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
    w->rExit();
    QApplication::processEvents();
    EXPECT_FALSE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).contains(QStringLiteral("GL8901")));
}

TEST_F(ShellTest, ReconciliationMenuRunsItsFunction)
{
    registerFunctions();
    start();
    // The list is copied while the dialog is up, since the task is already gone when CallExec
    // returns.
    QStringList whileOpen;
    QTimer::singleShot(0, [&] {
        whileOpen = session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<books::linkrec::frmLTDZCon*>(w); d && d->isVisible()) d->cmdCancel->click();
    });
    main->CallExec(QStringLiteral("GL1802"));
    // The menu id GL1802 is not the id of the task: the function registers itself as GL1208.
    EXPECT_TRUE(whileOpen.contains(QStringLiteral("GL1208")));
    EXPECT_FALSE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).contains(QStringLiteral("GL1208")));
}

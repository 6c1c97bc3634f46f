/*
 * Connects menu codes and window hooks to the multi-column ledger windows in a single call. The
 * launchers ignore their text argument and ask for the main window when they run, not at
 * registration, so the parent is the one that exists at that moment.
 */
#include "books/multicol/DlzArea.h"

#include "books/frame/BookServices.h"
#include "common/core/Globals.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmDlPrn.h"
#include "books/multicol/frmdlz.h"
#include "books/multicol/frmdlzcx.h"

namespace gl::books::multicol {

void RegisterDlzArea(const LauncherSetter& setLauncher)
{
    if (!setLauncher) return;
    // 账簿 > 多栏账 (registered by the engine's area) opens this list window.
    // 账簿打印 > 多栏账.
    setLauncher(QStringLiteral("GL0311"), [](const QString&) { OpenDlPrint(MainWindow()); });
    // 部门核算 / 项目核算: the multi-column detail books.
    setLauncher(QStringLiteral("GL110204"), [](const QString&) { OpenAuxDlCond(dlzDept, MainWindow()); });
    setLauncher(QStringLiteral("GL120406"), [](const QString&) { OpenAuxDlCond(dlzItem, MainWindow()); });
    setLauncher(QStringLiteral("GL120407"), [](const QString&) { OpenAuxDlCond(dlzItemCategory, MainWindow()); });
    setLauncher(QStringLiteral("GL110302"), [](const QString&) { OpenAuxDlPrint(dlzDept, MainWindow()); });
    setLauncher(QStringLiteral("GL120502"), [](const QString&) { OpenAuxDlPrint(dlzItem, MainWindow()); });
    frmdlz::queryHook() = [](const QString& name, QWidget* list) { ShowDlzQuery(name, list); };
    // With no query window open the name is empty, so a caller must take an empty text as "no book
    // shown".
    frmdlz::shownNameHook() = [] {
        frmdlzcx* w = frmdlzcx::openWindow();
        return w ? w->CurrentDlz() : QString();
    };
    setDlzListWindow([](QWidget* parent) {
        // Without a book session nothing opens. The shared pointer keeps the session alive while
        // the modal window runs.
        if (std::shared_ptr<SysObject> sys = bookSession()) {
            frmdlz w(sys, parent);
            w.exec();
        }
    });
}

} // namespace gl::books::multicol

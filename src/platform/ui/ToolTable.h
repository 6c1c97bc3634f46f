#pragma once
// A window's toolbar and right-click menu built from their tables, and the program's toolbar
// pictures (drawn by the program, by picture number).
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace gl::ui {

// One button: an empty key is a separator. The tooltip is the caption when none is given.
struct ToolButton {
    QString key = {};
    QString caption = {};
    QString tip = {};
    int picture = 0;
    bool checkable = false;
};

// Adds the buttons in order; each action is named by its key, shows its picture and its
// caption, and runs run(key) when clicked.
void fillToolbar(QToolBar* bar, const QList<ToolButton>& buttons, const std::function<void(const QString&)>& run);
// The button of a key; null when the bar has none.
QAction* toolButton(QToolBar* bar, const QString& key);

// One entry of a right-click menu: the caption "-" is a separator.
struct MenuEntry {
    QString name = {};
    QString caption = {};
    std::function<void()> run = {};
    QString shortcut = {}; // shown only
    QString button = {};   // key of the toolbar button the entry stands for
};

// The window's right-click menu, a child QMenu named "mnuRight" built once with the entries in
// order; widgets pop it up on a right-click. An entry that stands for a toolbar button of the
// window is on exactly when that button is (the button and its bar enabled).
QMenu* buildRightMenu(QWidget* owner, const QList<MenuEntry>& entries, const QList<QWidget*>& over);

// The program's picture of a number (263 set-up, 141 print, 140 preview, 235 output, 100 add,
// 145 save, 114 delete, 120 filter, 151 import, 122 query, 146 find, 125 help, 118 exit, 205
// matching, 194 period choice, 195 differences, 212 calendar, 220 214 218 216 moving one or
// all items of a two-list choice right or left, 147 book clearing ...);
// the numbers from 901 are the program's pictures of buttons that have no resource number:
// 901 batch delete, 902 trial balance, 903 reconcile, 904 clear to zero, 905 supplementary
// entry, 906 consolidation, 907 select all, 908 clear all, 909 transfer, 910 overprint,
// 911 voucher. A null icon for a number the program has no picture of.
QIcon programPicture(int number);

} // namespace gl::ui

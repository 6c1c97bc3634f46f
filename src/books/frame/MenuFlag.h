#pragma once
// "Opened from the menu" flag of the auxiliary books' condition dialogs. The main window's menu
// handler raises it for the time of the launcher; the dialog takes it when it shows. With the
// flag, the dialog's first query clears the grid of a book window of its kind that is already
// open before the new rows come; its cancel ends the function's task when no such window is open
// (the launchers do that) and otherwise only closes. Either clears the flag.
#include <QString>

class QDialog;
class QWidget;

namespace gl::books {

// Condition dialog (form name) whose flag the menu command of a FunctionId raises; "" for none.
QString menuFlagDialog(const QString& functionId);

// Raises the flag of the id's dialog while the scope lives (the menu handler around the launcher).
class MenuFlagScope {
public:
    explicit MenuFlagScope(const QString& functionId);
    ~MenuFlagScope();
    MenuFlagScope(const MenuFlagScope&) = delete;
    MenuFlagScope& operator=(const MenuFlagScope&) = delete;

private:
    QString dialog_;
};

// The dialog (named by its form) takes a raised flag whenever it shows; a cancel clears it.
void attachMenuFlag(QDialog* dialog);
bool menuFlag(const QWidget* dialog);
// The query of the dialog: with the flag, the grids of the already open book window (may be
// null) are cut back to their header; the flag clears. True when the flag was set.
bool menuFlagQuery(QDialog* dialog, QWidget* openWindow);

} // namespace gl::books

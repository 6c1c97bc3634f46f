#pragma once
// The open, OK and cancel steps that the condition dialogs of the department and project
// books share. A book is named by its task and two hooks: its open window (reused without a
// new task) and how that window keeps the dialog to show it again for its 查询 command.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace gl::books::deptproj {

struct CondBook {
    QString functionId;                                     // the book's task
    std::function<QWidget*()> openWindow;                   // the open window, null when none
    std::function<void(QWidget* window, QDialog* dialog)> keepDialog; // the window keeps the dialog
    bool sayEndFailure = false; // a task that cannot be ended says "功能释放失败"
};

// Shows the book's condition dialog modally. An open window keeps its task and takes the
// new dialog; otherwise the task is begun first (nothing opens when it is refused) and
// ended again by a cancel. `make` builds the dialog under the given parent.
void ShowCondDialog(const CondBook& book, const std::function<QDialog*(QWidget* parent)>& make);

// 确定 after the dialog's entries were checked: the dialog hides, `show` fills and shows the
// book (a new window when `taskBegun`, the task then already held) and returns it; the
// window keeps the dialog and the dialog is accepted. When `show` returns null the dialog
// closes without ending the task a second time.
void AcceptCondDialog(QDialog* dialog, const CondBook& book, const std::function<QWidget*(bool taskBegun)>& show);

// 取消 / Esc: without an open window the book's task ends (a refused end said when the book
// asks for it); then the dialog closes. Call it from the dialog's reject() override.
void RejectCondDialog(QDialog* dialog, const CondBook& book);
// What a book says when its task cannot be ended.
QString TaskEndFailureText();

} // namespace gl::books::deptproj

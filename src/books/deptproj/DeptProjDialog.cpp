/*
 * Keeps the begin and end of a book's task paired over a condition dialog's opening, OK and
 * cancel. No step stores whether a window was open: each asks book.openWindow again.
 */
#include "books/deptproj/DeptProjDialog.h"

#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"

#include <QDialog>

namespace gl::books::deptproj {

QString TaskEndFailureText() { return QStringLiteral("功能释放失败"); }

void ShowCondDialog(const CondBook& book, const std::function<QDialog*(QWidget* parent)>& make)
{
    QWidget* w = book.openWindow ? book.openWindow() : nullptr;
    if (!w && !bookTask(book.functionId, -1)) return;
    QDialog* d = make(w);
    if (!d) {
        // Without a dialog no cancel can follow, so the task begun above is ended here.
        if (!w) bookTask(book.functionId, 0);
        return;
    }
    if (w) {
        // The open window keeps its task; its condition dialog is this one now.
        if (book.keepDialog) book.keepDialog(w, d);
        d->exec();
        return;
    }
    if (d->exec() != QDialog::Accepted) d->deleteLater();
}

void AcceptCondDialog(QDialog* dialog, const CondBook& book, const std::function<QWidget*(bool taskBegun)>& show)
{
    // Asked before show runs, since show may open the window and change the answer.
    const bool taskBegun = !(book.openWindow && book.openWindow());
    dialog->hide();
    QWidget* w = show(taskBegun);
    if (!w) {
        // The qualified call bypasses a reject() override, which would end the task again through
        // RejectCondDialog.
        dialog->QDialog::reject();
        return;
    }
    if (book.keepDialog) book.keepDialog(w, dialog);
    dialog->accept();
}

void RejectCondDialog(QDialog* dialog, const CondBook& book)
{
    if (!(book.openWindow && book.openWindow()) && !bookTask(book.functionId, 0) && book.sayEndFailure)
        ui::MsgBox(TaskEndFailureText(), ui::vbInformation, QStringLiteral("提示信息"));
    dialog->QDialog::reject();
}

} // namespace gl::books::deptproj

#pragma once
// The OK of a trial or list window: the voucher is written with the window's buttons off and
// a progress text shown, then handed to the voucher window.
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

// write() fills the work table and says whether it wrote a voucher; when it did, the table goes
// to the voucher window under functionId and the result is true. Errors pass to the caller
// with the buttons on again.
bool writeAndHandOver(SysObject& sys, LoginObject* login, const QString& functionId, const QList<QPushButton*>& buttons,
                      QLabel* progress, const QString& text, const std::function<bool()>& write);

} // namespace gl::transfer

#include "GlApplication.h"

#include "MsgBox.h"
#include "platform/db/DbError.h"

#include <QDebug>
#include <exception>

namespace gl::ui {

namespace {
// A failure while the message of a previous one is on screen is only logged: the box runs
// its own event loop, and a handler that keeps failing must not stack boxes without end.
int g_showing = 0;
} // namespace

GlApplication::GlApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString GlApplication::describeCurrentException()
{
    try {
        throw;
    } catch (const DbError& e) {
        return e.number() != 0 ? e.description() + QStringLiteral("(") + QString::number(e.number()) + QStringLiteral(")")
                               : e.description();
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        return what.isEmpty() ? QStringLiteral("程序内部错误") : what;
    } catch (...) {
        return QStringLiteral("程序内部错误");
    }
}

bool GlApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = describeCurrentException();
        qWarning().noquote() << "error in an event handler:" << text;
        if (g_showing == 0) {
            ++g_showing;
            try {
                MsgBox(text, vbCritical, QStringLiteral("提示信息"));
            } catch (...) {
            }
            --g_showing;
        }
        return false;
    }
}

} // namespace gl::ui

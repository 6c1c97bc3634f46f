/*
 * Blocks the main window behind a small modeless dialog while the caller works. The dialog is
 * created by the first ShowWait and kept; HideWait only hides it. Both pump events themselves, so
 * that the change is painted before the caller goes on. The QPointers turn null when their widget
 * is destroyed, so each use tests them.
 */
#include "WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace gl::ui {

namespace {
QPointer<QWidget> g_owner;
QPointer<frmMessage> g_wait;
bool g_cursor = false;
} // namespace

frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("请稍候"));
    setModal(false);
    auto* lay = new QVBoxLayout(this);
    lblMsg = new QLabel(QStringLiteral("*"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setMinimumWidth(280);
    AnimationPlay = new QProgressBar(this);
    AnimationPlay->setObjectName(QStringLiteral("AnimationPlay"));
    AnimationPlay->setTextVisible(false);
    AnimationPlay->setRange(0, 1);
    lay->addWidget(lblMsg);
    lay->addWidget(AnimationPlay);
}

void setWaitOwner(QWidget* mainWindow)
{
    g_owner = mainWindow;
}

frmMessage* waitWindow()
{
    return g_wait.data();
}

bool isWaitShown()
{
    return g_wait && g_wait->isVisible();
}

void ShowWait(const QString& text)
{
    // Qt stacks override cursors: the flag lets repeated calls push just one, which a single
    // HideWait pops.
    if (!g_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursor = true;
    }
    // Parented to the main window's top level, yet not disabled with it.
    if (!g_wait) g_wait = new frmMessage(g_owner ? g_owner->window() : nullptr);
    g_wait->lblMsg->setText(text);
    if (g_owner) g_owner->setEnabled(false);
    // Disabling a parent disables its child windows too, but a window can be enabled again while
    // its parent stays disabled.
    g_wait->setEnabled(true);
    QApplication::processEvents();
    g_wait->show();
    g_wait->raise();
    // An empty range (0 to 0) turns the bar into a moving busy indicator; HideWait's 0 to 1 stops
    // it.
    g_wait->AnimationPlay->setRange(0, 0);
    QApplication::processEvents();
}

void HideWait()
{
    if (g_cursor) {
        QApplication::restoreOverrideCursor();
        g_cursor = false;
    }
    if (g_wait) g_wait->AnimationPlay->setRange(0, 1);
    if (g_owner) g_owner->setEnabled(true);
    QApplication::processEvents();
    if (g_wait) g_wait->hide();
}

} // namespace gl::ui

/*
 * Turns a numeric style into a modal box and its button back into a numeric answer. Each request
 * first rolls back the open transactions, then goes either to the installed script or to a real
 * dialog, and both paths record the message with its answer. The script, title, handler, notice
 * flag and record are globals shared by all callers.
 */
#include "MsgBox.h"
#include "BoxInTransaction.h"

#include "platform/db/DbConnection.h"
#include "platform/db/TransactionWatch.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace gl::ui {

namespace {
std::function<int(const ShownMessage&)> g_script;
QString g_programTitle;
QList<ShownMessage> g_shown;
OpenTransactionHandler g_openTransactionHandler;
bool g_notice = false; // the box to show is a notice before a window

// Ends the transactions a box would otherwise keep open while it waits.
void endOpenTransactions(const ShownMessage& m)
{
    const QList<DbConnection*> open = openTransactions();
    if (open.isEmpty()) return;
    QStringList names;
    for (const DbConnection* c : open) names << c->mainSchema() + QLatin1Char('/') + c->Name();
    qCritical().noquote() << "a message was asked for inside an open transaction (" + names.join(QStringLiteral(", "))
                                 + QStringLiteral("), rolled back first:")
                          << m.text;
    // The handler runs while the transactions are still open; they are abandoned only after it
    // returns.
    if (g_openTransactionHandler) g_openTransactionHandler(m, names);
    for (DbConnection* c : open) abandonTransaction(*c);
}

// Gives the first button of each style, the same one the dialog lists first; vbOKCancel falls
// under the default and gives vbOK.
int defaultAnswer(int buttons)
{
    switch (buttons) {
    case vbYesNo:
    case vbYesNoCancel: return vbYes;
    case vbRetryCancel: return vbRetry;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}
} // namespace

void setProgramTitle(const QString& title) { g_programTitle = title; }

QString programTitle()
{
    return g_programTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : g_programTitle;
}

int MsgBox(const QString& text, int style, const QString& titleIn, QWidget* parent, const QStringList& captions)
{
    // A box without a title of its own carries the program's title.
    const QString title = titleIn.isEmpty() ? programTitle() : titleIn;
    ShownMessage m{text, title, style, 0};
    // The style packs three fields: 292 (4 + 32 + 256) splits into vbYesNo, vbQuestion and
    // vbDefaultButton2, so No is the default button.
    const int buttons = style & 0xF;
    const int icon = style & 0x70;
    const int def = style & 0x300;
    // Done before the script is consulted, so scripted runs roll back just as a real box does.
    endOpenTransactions(m);
    if (g_script) {
        m.answer = g_script(m);
        // A script returns 0 to leave the choice to the default answer.
        if (m.answer == 0) m.answer = defaultAnswer(buttons);
        g_shown.append(m);
        return m.answer;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    // The flag is taken and cleared before the box waits, so another box raised meanwhile is not
    // marked as a notice.
    if (std::exchange(g_notice, false)) box.setProperty(kNoticeBeforeWindow, true);
    box.setWindowTitle(title);
    // A carriage return alone ends a line of the message as a line feed does.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (icon) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Ties a Qt button to its numeric answer. The order of the list decides which button a caption
    // or a default number refers to, wherever the platform places it on screen.
    struct B { QMessageBox::StandardButton sb; int result; QString caption; };
    QList<B> list;
    switch (buttons) {
    case vbOKCancel: list = {{QMessageBox::Ok, vbOK, QStringLiteral("确定")}, {QMessageBox::Cancel, vbCancel, QStringLiteral("取消")}}; break;
    case vbAbortRetryIgnore: list = {{QMessageBox::Abort, vbAbort, QStringLiteral("终止")}, {QMessageBox::Retry, vbRetry, QStringLiteral("重试")}, {QMessageBox::Ignore, vbIgnore, QStringLiteral("忽略")}}; break;
    // 是 and 否 answer to the keys Y and N.
    case vbYesNoCancel: list = {{QMessageBox::Yes, vbYes, QStringLiteral("是(&Y)")}, {QMessageBox::No, vbNo, QStringLiteral("否(&N)")}, {QMessageBox::Cancel, vbCancel, QStringLiteral("取消")}}; break;
    case vbYesNo: list = {{QMessageBox::Yes, vbYes, QStringLiteral("是(&Y)")}, {QMessageBox::No, vbNo, QStringLiteral("否(&N)")}}; break;
    case vbRetryCancel: list = {{QMessageBox::Retry, vbRetry, QStringLiteral("重试")}, {QMessageBox::Cancel, vbCancel, QStringLiteral("取消")}}; break;
    default: list = {{QMessageBox::Ok, vbOK, QStringLiteral("确定")}}; break;
    }
    QMessageBox::StandardButtons sbs;
    for (const B& b : list) sbs |= b.sb;
    box.setStandardButtons(sbs);
    // Captions change only the text: with vbYesNoCancel and 覆盖/追加/取消, clicking 覆盖 still returns
    // vbYes. Buttons beyond the given captions keep their own text.
    for (int i = 0; i < list.size(); ++i)
        box.button(list[i].sb)->setText(i < captions.size() ? captions[i] : list[i].caption);
    const int defIdx = def == vbDefaultButton3 ? 2 : def == vbDefaultButton2 ? 1 : 0;
    // A default number past the last button, such as the third of vbYesNo, is ignored and Qt picks
    // the default.
    if (defIdx < list.size()) box.setDefaultButton(list[defIdx].sb);
    if (list.size() > 1) {
        // Esc answers Cancel or No where there is one.
        for (const B& b : list)
            if (b.result == vbCancel || (b.result == vbNo && buttons == vbYesNo)) box.setEscapeButton(b.sb);
    }
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    m.answer = list.first().result;
    for (const B& b : list)
        if (b.sb == clicked) m.answer = b.result;
    // A box that ends without a button answers vbCancel, even for a style that has no Cancel
    // button; an OK-only box still answers vbOK.
    if (clicked == QMessageBox::NoButton && buttons != vbOKOnly) m.answer = vbCancel;
    g_shown.append(m);
    // The oldest entry is dropped beyond 200; the scripted path returns earlier and does not trim.
    if (g_shown.size() > 200) g_shown.removeFirst();
    return m.answer;
}

int NoticeBeforeWindow(const QString& text, int style, const QString& title, QWidget* parent)
{
    g_notice = true;
    const int answer = MsgBox(text, style, title, parent);
    // A scripted answer returns before the flag is taken, so it is cleared here too, or the next
    // real box would be marked.
    g_notice = false;
    return answer;
}

OpenTransactionHandler setOpenTransactionHandler(OpenTransactionHandler handler)
{
    // Hands back the previous handler so that a caller can restore it later.
    return std::exchange(g_openTransactionHandler, std::move(handler));
}

void setMessageScript(std::function<int(const ShownMessage&)> answerer) { g_script = std::move(answerer); }
void clearMessageScript() { g_script = nullptr; }
// This refers to the live list, which later messages change; copy it to keep a snapshot.
const QList<ShownMessage>& shownMessages() { return g_shown; }
void clearShownMessages() { g_shown.clear(); }

} // namespace gl::ui

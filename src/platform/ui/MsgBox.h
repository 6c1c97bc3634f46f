#pragma once
// The one message-box service: every message of the program goes through here, so tests can
// script the answers and read what was shown.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gl::ui {

// Buttons, icons, default buttons and answers with the numbers of the classic message-box
// API; plain ints so that styles combine with |.
inline constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
inline constexpr int vbNoIcon = 0, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
inline constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

struct ShownMessage {
    QString text;
    QString title;
    int style = 0; // buttons + icon + default
    int answer = 0;
};

// Shows a message; style = buttons | icon | default button. Returns the answer. captions, when
// given, replace the buttons' texts in order (a question such as 覆盖/追加/取消).
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QStringLiteral("提示信息"),
           QWidget* parent = nullptr, const QStringList& captions = {});

// A box that tells something before the window of the function opens, which goes on after it
// (not why the function stops). Its box carries the property kNoticeBeforeWindow, so that
// whoever waits for the function to start waits for that window.
int NoticeBeforeWindow(const QString& text, int style = vbOKOnly, const QString& title = QStringLiteral("提示信息"),
                       QWidget* parent = nullptr);
inline constexpr char kNoticeBeforeWindow[] = "noticeBeforeWindow";

// The title of boxes shown without one (the program's title, e.g. "总账").
void setProgramTitle(const QString& title);
QString programTitle();

// Test hooks: while a script is set, no dialog is shown; the answerer decides (default vbOK / vbYes).
void setMessageScript(std::function<int(const ShownMessage&)> answerer);
void clearMessageScript();
const QList<ShownMessage>& shownMessages();
void clearShownMessages();

} // namespace gl::ui

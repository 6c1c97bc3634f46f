// The message box as the user meets it: a question's 是 and 否 answer to Y and N, and Return
// takes the default button the caller chose.
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace gl;

namespace {

// Shows a box for real; once it is up, act gets it, and a box still open a second later is
// closed without an answer (取消). The answer.
int answerBox(int style, const std::function<void(QMessageBox*)>& act, const QStringList& captions = {})
{
    ui::clearMessageScript();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        act(box);
        QTimer::singleShot(1000, box, [box] {
            if (box->isVisible()) box->done(QMessageBox::NoButton);
        });
    });
    poll.start();
    return ui::MsgBox(QStringLiteral("是否再次引入这些行？"), style, QStringLiteral("提示信息"), nullptr, captions);
}

int answerWithKey(int style, Qt::Key key)
{
    return answerBox(style, [key](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key); });
}

} // namespace

TEST(MsgBoxKeys, YesNoQuestionsAnswerToYAndNAndReturnKeepsTheDefault)
{
    struct Case {
        int style;
        Qt::Key key;
        int answer;
    };
    const Case cases[] = {
        {ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, Qt::Key_Y, ui::vbYes},
        {ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, Qt::Key_N, ui::vbNo},
        {ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, Qt::Key_Return, ui::vbNo},
        {ui::vbYesNo | ui::vbQuestion, Qt::Key_N, ui::vbNo},
        {ui::vbYesNo | ui::vbQuestion, Qt::Key_Return, ui::vbYes},
        {ui::vbYesNoCancel | ui::vbQuestion, Qt::Key_N, ui::vbNo},
        {ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton3, Qt::Key_Y, ui::vbYes},
        {ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton3, Qt::Key_Return, ui::vbCancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerWithKey(c.style, c.key), c.answer) << "style " << c.style << " key " << c.key;
}

TEST(MsgBoxKeys, CaptionsOfTheCallerKeepTheirOwnTexts)
{
    QStringList texts;
    const int a = answerBox(
        ui::vbYesNoCancel,
        [&texts](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            QTest::keyClick(box, Qt::Key_Escape);
        },
        {QStringLiteral("覆盖"), QStringLiteral("追加"), QStringLiteral("取消")});
    EXPECT_EQ(a, ui::vbCancel);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("取消"), QStringLiteral("覆盖"), QStringLiteral("追加")}));
}

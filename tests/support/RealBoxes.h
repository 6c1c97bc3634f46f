#pragma once
// Answering the program's real message boxes as a user does.
#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

// Shows the program's real question boxes and answers each as a user does, with a click on
// the button whose caption starts with the next answer (RealBoxes::Enter: the Enter key on the
// box, which presses its default button); notes every text asked. A box beyond
// the answers given is closed with Esc. whileShown, when set, sees each box before it is
// answered (what the database or the window holds while the user reads it).
class RealBoxes {
public:
    explicit RealBoxes(QStringList answers) : answers_(std::move(answers))
    {
        gl::ui::clearMessageScript();
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Answered once it has come up in front, as a user sees it.
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
            asked << box->text();
            if (whileShown) whileShown(box);
            if (answers_.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            const QString answer = answers_.takeFirst();
            if (answer == Enter) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text().startsWith(answer)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no button " << answer.toStdString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll_.start();
    }
    ~RealBoxes() { gl::ui::setMessageScript([](const gl::ui::ShownMessage&) { return int(gl::ui::vbOK); }); }
    void answer(const QString& a) { answers_ << a; }
    static inline const QString Enter = QStringLiteral("<Enter>");
    QStringList asked;
    std::function<void(QMessageBox*)> whileShown;

private:
    QStringList answers_;
    QTimer poll_;
};

#pragma once
// Answers the archive pick list as a user does: notes its caption and the codes it lists, then
// picks the row of a code (or cancels when the code is empty or not listed).
#include "platform/suite/ReferDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <gtest/gtest.h>

struct ReferPick {
    QString choose;      // code to pick
    QString title;       // caption of the last list shown
    QStringList listed;  // its codes
    int shown = 0;
    ReferPick()
    {
        gl::suite::setReferHook([this](gl::suite::ReferDialog& r) {
            ++shown;
            title = r.windowTitle();
            listed.clear();
            for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
            const int at = listed.indexOf(choose);
            if (!choose.isEmpty() && at >= 0) r.chooseRow(at);
        });
    }
    ~ReferPick() { gl::suite::clearReferHook(); }
    ReferPick(const ReferPick&) = delete;
    ReferPick& operator=(const ReferPick&) = delete;
};

// One lookup of an object box of a condition dialog: the object kind chosen, the box (0 or 1),
// F2 in it or its button, the text typed first, the code picked (empty: cancel), the list's
// caption and the box's text afterwards.
struct RangeLookup {
    const char* kind;
    int index;
    bool f2;
    const char* typed;
    const char* choose;
    const char* title;
    const char* after;
};

// Runs each lookup on the dialog's two object boxes and their buttons cmdRange(0) and
// cmdRange(1): the list of the chosen kind opens once, filtered by the typed text, the box takes
// the choice and keeps the focus. The second button goes with 范围.
inline void checkRangeLookups(QWidget& dlg, QComboBox* kindBox, QCheckBox* chkRange, QWidget* elsewhere, QLineEdit* box1,
                              QLineEdit* box2, ReferPick& pick, const QList<RangeLookup>& cases)
{
    QPushButton* buttons[2] = {dlg.findChild<QPushButton*>(QStringLiteral("cmdRange(0)")),
                               dlg.findChild<QPushButton*>(QStringLiteral("cmdRange(1)"))};
    QLineEdit* boxes[2] = {box1, box2};
    ASSERT_TRUE(buttons[0] && buttons[1]);
    EXPECT_FALSE(buttons[0]->icon().isNull());
    EXPECT_FALSE(buttons[1]->icon().isNull());
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[1]->isEnabled());
    chkRange->setChecked(true);
    EXPECT_TRUE(buttons[1]->isEnabled());
    for (const RangeLookup& k : cases) {
        SCOPED_TRACE(k.kind);
        kindBox->setCurrentIndex(kindBox->findText(QString::fromUtf8(k.kind)));
        ASSERT_GE(kindBox->currentIndex(), 0);
        QLineEdit* box = boxes[k.index];
        box->setText(QString::fromUtf8(k.typed));
        pick.choose = QString::fromUtf8(k.choose);
        const int before = pick.shown;
        elsewhere->setFocus();
        if (k.f2) {
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(box, &f2);
        } else {
            buttons[k.index]->click();
        }
        EXPECT_EQ(pick.shown, before + 1);
        EXPECT_EQ(pick.title, QString::fromUtf8(k.title));
        if (!pick.choose.isEmpty()) { EXPECT_TRUE(pick.listed.contains(pick.choose)) << pick.listed.join(u' ').toStdString(); }
        if (!QString::fromUtf8(k.typed).trimmed().isEmpty()) { EXPECT_EQ(pick.listed.size(), 1) << pick.listed.join(u' ').toStdString(); }
        EXPECT_EQ(box->text(), QString::fromUtf8(k.after));
        EXPECT_EQ(dlg.focusWidget(), box);
    }
}

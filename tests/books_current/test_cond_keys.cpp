// The keys of the customer and supplier condition dialogs (books, clearing, aging, dunning) and
// of the batch print of their books, pressed as real keys: F2 the lookup of the box, Enter the
// box's resolve or the OK, Esc closes, quotes typed into a code box are dropped, full-width
// digits read as digits.
#include "CurrentFixture.h"
#include "ModalOfKey.h"
#include "ReferPick.h"
#include "Typing.h"

#include "books/aging/AgeWindows.h"
#include "books/clearing/ClearWindow.h"
#include "books/current/WlBookPrint.h"
#include "books/current/WlWindows.h"
#include "books/dunning/DunWindows.h"
#include "common/core/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::current;

namespace {

class CondKeys : public test::CurrentEnv {
protected:
    void SetUp() override
    {
        CurrentEnv::SetUp();
        // 8822: customers by department (the clearing conditions' department box).
        account(QStringLiteral("8822"), true, false, false);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8822'"));
        startSession();
        gSysObj = sys;
    }
    void TearDown() override
    {
        // The windows an OK opened.
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmYEZLFX2") || w->objectName() == QLatin1String("FrmYECKD2")) opened << w;
        for (const QPointer<QWidget>& w : opened) delete w.data();
        gSysObj.reset();
        CurrentEnv::TearDown();
    }
};

void chooseAccount(QComboBox* box, const QString& code)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(code)) {
            box->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no account " << code.toStdString();
}

QString lastMessage() { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }

void press(QWidget* w, Qt::Key key)
{
    w->setFocus();
    QTest::keyClick(w, key);
}

} // namespace

TEST_F(CondKeys, EachKeyOfTheConditionDialogsDoesWhatItsDialogSays)
{
    ReferPick pick;
    struct Case {
        const char* what;
        std::function<QString()> run; // presses the key(s) and says what came of them
        const char* effect;
    };
    const QList<Case> cases{
        // Book conditions (department balance table of the customers).
        {"books: F2 in the department box picks a department",
         [&] {
             WlCondDialog d(sys, 4);
             d.show();
             pick.choose = QStringLiteral("Q2");
             d.txtItem->setText(QStringLiteral("Q"));
             press(d.txtItem, Qt::Key_F2);
             return d.txtItem->text() + QLatin1Char('|') + (d.focusWidget() == d.txtItem ? "box" : "elsewhere");
         },
         "销售二部|box"},
        {"books: quotes typed into a unit box are dropped",
         [&] {
             WlCondDialog d(sys, 4);
             d.show();
             d.txtUnitFrom->setFocus();
             typeText(d.txtUnitFrom, QStringLiteral("C'99\"01"));
             return d.txtUnitFrom->text();
         },
         "C9901"},
        {"books: full-width digits in the balance range",
         [&] {
             WlCondDialog d(sys, 4);
             d.show();
             d.txtYE1->setFocus();
             typeText(d.txtYE1, QStringLiteral("１２０．５"));
             QString why;
             const WlCond c = d.condition(&why);
             return why + QLatin1Char('|') + (c.balanceFrom ? c.balanceFrom->toString(2) : QStringLiteral("none"));
         },
         "|120.50"},
        {"books: Esc closes",
         [&] {
             WlCondDialog d(sys, 4);
             d.show();
             press(d.txtItem, Qt::Key_Escape);
             return QString::fromLatin1(d.isVisible() ? "open" : "closed");
         },
         "closed"},
        // Batch print of the customer books.
        {"print: F2 in the first unit picks a unit",
         [&] {
             FrmZBPrint d(sys, WlSide::Customer, true);
             d.show();
             pick.choose = QStringLiteral("C9902");
             press(d.TxtItem, Qt::Key_F2);
             return d.TxtItem->text() + QLatin1Char('|') + (d.focusWidget() == d.TxtItem ? "box" : "elsewhere");
         },
         "乙公司|box"},
        {"print: Esc closes when idle",
         [&] {
             FrmZBPrint d(sys, WlSide::Customer, true);
             d.show();
             press(d.Combkm, Qt::Key_Escape);
             return QString::fromLatin1(d.isVisible() ? "open" : "closed");
         },
         "closed"},
        {"print: Esc during a run is refused",
         [&] {
             FrmZBPrint d(sys, WlSide::Customer, true);
             d.show();
             d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
             QString seen;
             QObject::connect(&d, &BookRunDialog::accountStarted, &d, [&](const QString&, int, int) {
                 if (!seen.isEmpty()) return;
                 QTest::keyClick(&d, Qt::Key_Escape);
                 seen = d.isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
                 d.bUserStop = true;
             });
             d.run(BookPdf, QDir::temp().filePath(QStringLiteral("cond-keys.pdf")));
             return seen;
         },
         "open"},
        // Clearing conditions of the customers.
        {"clearing: F2 in the unit box picks a customer",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             d.show();
             pick.choose = QStringLiteral("C9901");
             press(d.Txtkh, Qt::Key_F2);
             return d.Txtkh->text();
         },
         "甲公司"},
        {"clearing: an apostrophe typed into the unit box is dropped",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             d.show();
             d.Txtkh->setFocus();
             typeText(d.Txtkh, QStringLiteral("C99'01"));
             return d.Txtkh->text();
         },
         "C9901"},
        {"clearing: Enter resolves a full-width department code",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             d.show();
             chooseAccount(d.Combkm, QStringLiteral("8822"));
             d.txtBM->setFocus();
             typeText(d.txtBM, QStringLiteral("Ｑ１"));
             press(d.txtBM, Qt::Key_Return);
             return d.Bm_Code + QLatin1Char('|') + d.Bm_Name + QLatin1Char('|') + (d.isVisible() ? "open" : "closed");
         },
         "Q1|销售一部|open"},
        {"clearing: Enter on an unknown department says so and keeps the focus",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             d.show();
             chooseAccount(d.Combkm, QStringLiteral("8822"));
             d.txtBM->setFocus();
             typeText(d.txtBM, QStringLiteral("Q9"));
             ui::clearShownMessages();
             press(d.txtBM, Qt::Key_Return);
             return lastMessage() + QLatin1Char('|') + (d.focusWidget() == d.txtBM ? "box" : "elsewhere") + QLatin1Char('|') + d.Bm_Code;
         },
         "输入有误,请重输!|box|"},
        {"clearing: Esc closes",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             d.show();
             press(d.Txtkh, Qt::Key_Escape);
             return QString::fromLatin1(d.isVisible() ? "open" : "closed");
         },
         "closed"},
        // Aging conditions of the customers.
        {"aging: F2 in the first object box picks a customer",
         [&] {
             books::aging::frmYEZLFX1 d(sys, false);
             d.show();
             d.chkRange->setChecked(true);
             pick.choose = QStringLiteral("C9902");
             press(d.txtRange1, Qt::Key_F2);
             return d.txtRange1->text();
         },
         "乙公司"},
        {"aging: a full-width cut-off date and Enter",
         [&] {
             books::aging::frmYEZLFX1 d(sys, false);
             d.show();
             d.txtLastDate->clear();
             d.txtLastDate->setFocus();
             typeText(d.txtLastDate, QStringLiteral("２０２６－０３－３１"));
             ui::clearShownMessages();
             press(d.txtLastDate, Qt::Key_Return);
             return lastMessage() + QLatin1Char('|') + d.txtLastDate->text();
         },
         "|2026-03-31"},
        {"aging: Esc closes",
         [&] {
             books::aging::frmYEZLFX1 d(sys, false);
             d.show();
             press(d.cboKM, Qt::Key_Escape);
             return QString::fromLatin1(d.isVisible() ? "open" : "closed");
         },
         "closed"},
        // Dunning conditions of the customers.
        {"dunning: F2 in the last object box picks a customer",
         [&] {
             dunning::frmYECKD d(sys, 0);
             d.show();
             d.chkRange->setChecked(true);
             pick.choose = QStringLiteral("C9901");
             press(d.txtRange2, Qt::Key_F2);
             return d.txtRange2->text();
         },
         "甲公司"},
        {"dunning: a full-width cut-off date and Enter",
         [&] {
             dunning::frmYECKD d(sys, 0);
             d.show();
             d.txtLastDate->clear();
             d.txtLastDate->setFocus();
             typeText(d.txtLastDate, QStringLiteral("２０２６－０３－３１"));
             ui::clearShownMessages();
             press(d.txtLastDate, Qt::Key_Return);
             return lastMessage() + QLatin1Char('|') + d.cond().cutoff.toString(QStringLiteral("yyyy-MM-dd"));
         },
         "|2026-03-31"},
        {"dunning: Esc closes",
         [&] {
             dunning::frmYECKD d(sys, 0);
             d.show();
             press(d.cboKM, Qt::Key_Escape);
             return QString::fromLatin1(d.isVisible() ? "open" : "closed");
         },
         "closed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pick.choose.clear();
        ui::clearShownMessages();
        EXPECT_EQ(k.run(), QString::fromUtf8(k.effect));
    }
}

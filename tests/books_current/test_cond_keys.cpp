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

// Adds account 8822 and the global session to the base set. The windows that an OK opens outlive
// the dialog of their case, so they are removed here after the test.
class CondKeys : public test::CurrentEnv {
protected:
    void SetUp() override
    {
        CurrentEnv::SetUp();
        // 8822: customers by department (the clearing conditions' department box).
        account(QStringLiteral("8822"), true, false, false);
        // account() switches department and item on together, so the department flag alone is set
        // by hand.
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8822'"));
        // The base SetUp has already opened a session. A new one is started so that it comes after
        // 8822, and gSysObj has to take this new one.
        startSession();
        gSysObj = sys;
    }
    void TearDown() override
    {
        // The windows an OK opened.
        QList<QPointer<QWidget>> opened;
        // Gathered first and deleted afterwards, since deleting changes the set of top-level
        // windows. A QPointer turns null if its window went along with another one, and deleting
        // null does nothing. The windows go before the session is dropped.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmYEZLFX2") || w->objectName() == QLatin1String("FrmYECKD2")) opened << w;
        for (const QPointer<QWidget>& w : opened) delete w.data();
        gSysObj.reset();
        CurrentEnv::TearDown();
    }
};

// Picks the first entry whose text starts with code, so pass a full account code. When nothing
// fits, the test is marked as failed but runs on with the old choice.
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

// Shows d, types typed into the emptied box (nothing when empty), presses key there (none:
// Qt::Key_unknown) and tells what came of it: the box's text, the last message, whether the box
// keeps the focus and whether the dialog is still open.
QString keyIn(QDialog& d, QLineEdit* box, Qt::Key key, const QString& typed = QString())
{
    d.show();
    if (!typed.isEmpty()) {
        box->clear();
        box->setFocus();
        typeText(box, typed);
    }
    // Cleared after the typing, so the message reported comes from the key and not from a typed
    // character. With Qt::Key_unknown the result shows what the typing alone left in the box.
    ui::clearShownMessages();
    if (key != Qt::Key_unknown) press(box, key);
    // Four parts joined by |, as in Q9|输入有误,请重输!|box|open for an unknown department. A closed
    // dialog reads elsewhere in any case, because the focus counts only while the dialog is
    // visible.
    return box->text() + QLatin1Char('|') + lastMessage() + QLatin1Char('|') + (d.isVisible() && d.focusWidget() == box ? "box" : "elsewhere") +
           QLatin1Char('|') + (d.isVisible() ? "open" : "closed");
}

} // namespace

// Each case builds its own dialog on the stack, so no dialog state passes to the next one. pick is
// shared: a case sets choose to the code its F2 lookup is to return before it presses the key.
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
             pick.choose = QStringLiteral("Q2");
             // Set directly and not typed, so keyIn leaves it alone and F2 has to replace the
             // fragment Q with the name of Q2.
             d.txtItem->setText(QStringLiteral("Q"));
             return keyIn(d, d.txtItem, Qt::Key_F2);
         },
         "销售二部||box|open"},
        {"books: quotes typed into a unit box are dropped",
         [&] { WlCondDialog d(sys, 4); return keyIn(d, d.txtUnitFrom, Qt::Key_unknown, QStringLiteral("C'99\"01")); }, "C9901||box|open"},
        {"books: full-width digits in the balance range",
         [&] {
             WlCondDialog d(sys, 4);
             // The result of keyIn is not used; the check is on the condition read from the
             // dialog. The empty part before | means that no reason was given, and 120.5 comes out
             // with two places as 120.50.
             keyIn(d, d.txtYE1, Qt::Key_unknown, QStringLiteral("１２０．５"));
             QString why;
             const WlCond c = d.condition(&why);
             return why + QLatin1Char('|') + (c.balanceFrom ? c.balanceFrom->toString(2) : QStringLiteral("none"));
         },
         "|120.50"},
        {"books: Esc closes", [&] { WlCondDialog d(sys, 4); return keyIn(d, d.txtItem, Qt::Key_Escape); }, "||elsewhere|closed"},
        {"books: a start month after the end moves the end, an end before the start moves the start",
         [&] {
             WlCondDialog d(sys, 4);
             d.show();
             const auto months = [&] {
                 return d.cboMonth1->currentData().toString() + QLatin1Char('-') + d.cboMonth2->currentData().toString();
             };
             d.cboMonth1->setFocus();
             // End picks the last month, 12, as the start, so the end has to follow: 12-12. Home
             // in the end box then picks 1 and pulls the start back: 1-1.
             QTest::keyClick(d.cboMonth1, Qt::Key_End);
             const QString afterStart = months();
             d.cboMonth2->setFocus();
             QTest::keyClick(d.cboMonth2, Qt::Key_Home);
             return afterStart + QLatin1Char(' ') + months();
         },
         "12-12 1-1"},
        // Batch print of the customer books.
        {"print: F2 in the first unit picks a unit",
         [&] {
             FrmZBPrint d(sys, WlSide::Customer, true);
             pick.choose = QStringLiteral("C9902");
             return keyIn(d, d.TxtItem, Qt::Key_F2);
         },
         "乙公司||box|open"},
        {"print: Esc closes when idle", [&] { FrmZBPrint d(sys, WlSide::Customer, true); return keyIn(d, d.TxtItem, Qt::Key_Escape); },
         "||elsewhere|closed"},
        {"print: Esc during a run is refused",
         [&] {
             FrmZBPrint d(sys, WlSide::Customer, true);
             d.show();
             d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
             QString seen;
             // Sender and receiver live in the same thread, so the slot runs inside d.run() and
             // Esc arrives in the middle of the run. Only the first account counts; if none
             // starts, seen stays empty and the case fails.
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
             pick.choose = QStringLiteral("C9901");
             return keyIn(d, d.Txtkh, Qt::Key_F2);
         },
         "甲公司||box|open"},
        {"clearing: an apostrophe typed into the unit box is dropped",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             return keyIn(d, d.Txtkh, Qt::Key_unknown, QStringLiteral("C99'01"));
         },
         "C9901||box|open"},
        {"clearing: Enter resolves a full-width department code",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             chooseAccount(d.Combkm, QStringLiteral("8822"));
             // Adds what Enter resolved to the usual four parts: full-width Ｑ１ becomes Q1 in the
             // box, and code and name follow as Q1销售一部.
             return keyIn(d, d.txtBM, Qt::Key_Return, QStringLiteral("Ｑ１")) + QLatin1Char('|') + d.Bm_Code + d.Bm_Name;
         },
         "Q1||box|open|Q1销售一部"},
        {"clearing: Enter on an unknown department says so and keeps the focus",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             chooseAccount(d.Combkm, QStringLiteral("8822"));
             // Q9 is not among the departments of the base set, so Bm_Code must stay empty and
             // nothing follows the last |.
             return keyIn(d, d.txtBM, Qt::Key_Return, QStringLiteral("Q9")) + QLatin1Char('|') + d.Bm_Code;
         },
         "Q9|输入有误,请重输!|box|open|"},
        {"clearing: Esc closes",
         [&] {
             clearing::FrmYeKHQL1 d(sys, clearing::ClearKind::Customer);
             return keyIn(d, d.Txtkh, Qt::Key_Escape);
         },
         "||elsewhere|closed"},
        // Aging conditions of the customers.
        {"aging: F2 in the first object box picks a customer",
         [&] {
             books::aging::frmYEZLFX1 d(sys, false);
             d.chkRange->setChecked(true);
             pick.choose = QStringLiteral("C9902");
             return keyIn(d, d.txtRange1, Qt::Key_F2);
         },
         "乙公司||box|open"},
        {"aging: a full-width cut-off date and Enter",
         [&] {
             books::aging::frmYEZLFX1 d(sys, false);
             // Only the text and the message are compared; focus and visibility are cut off, so
             // the case does not depend on whether Enter closes the dialog.
             return keyIn(d, d.txtLastDate, Qt::Key_Return, QStringLiteral("２０２６－０３－３１")).section(QLatin1Char('|'), 0, 1);
         },
         "2026-03-31|"},
        {"aging: Esc closes", [&] { books::aging::frmYEZLFX1 d(sys, false); return keyIn(d, d.txtLastDate, Qt::Key_Escape).section(QLatin1Char('|'), 1); }, "|elsewhere|closed"},
        // Dunning conditions of the customers.
        {"dunning: F2 in the last object box picks a customer",
         [&] {
             dunning::frmYECKD d(sys, 0);
             d.chkRange->setChecked(true);
             pick.choose = QStringLiteral("C9901");
             return keyIn(d, d.txtRange2, Qt::Key_F2);
         },
         "甲公司||box|open"},
        {"dunning: a full-width cut-off date and Enter",
         [&] {
             dunning::frmYECKD d(sys, 0);
             // Kept in a variable so that the key is pressed before cond() is read; inside one +
             // expression the order of the two calls would be unspecified.
             const QString seen = keyIn(d, d.txtLastDate, Qt::Key_Return, QStringLiteral("２０２６－０３－３１"));
             return seen.section(QLatin1Char('|'), 1, 1) + QLatin1Char('|') + d.cond().cutoff.toString(QStringLiteral("yyyy-MM-dd"));
         },
         "|2026-03-31"},
        {"dunning: Esc closes", [&] { dunning::frmYECKD d(sys, 0); return keyIn(d, d.txtLastDate, Qt::Key_Escape).section(QLatin1Char('|'), 1); }, "|elsewhere|closed"},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and the trace names the case that
    // failed. choose is emptied so that no pick is left over from the case before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pick.choose.clear();
        ui::clearShownMessages();
        EXPECT_EQ(k.run(), QString::fromUtf8(k.effect));
    }
}

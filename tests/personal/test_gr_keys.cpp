// The keys of the personal book windows, pressed as real keys: F3 the window's condition, Ctrl+P
// the print (P alone nothing), F7 the accounting calendar, F9 the calculator, F8 the account-name
// switch of the books by person only, Enter the window's drill, Esc closes; F3 and Ctrl+P do
// nothing while their buttons are off.
#include "PersonalFixture.h"
#include "BookKeyEffect.h"

#include "books/personal/GrBooks.h"
#include "books/personal/GrDlmx.h"
#include "books/personal/GrEngine.h"

#include <QComboBox>
#include <QLineEdit>


using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;

namespace {

struct KeyEnv : test::PersonalEnv, test::KeyTableScope {
    KeyEnv() { bookServices().taskCheck = [](const QString&, int) { return true; }; }
    ~KeyEnv() { closeAll(); }
    static void closeAll()
    {
        for (bool detail : {false, true})
            for (int k = 1; k <= 4; ++k) delete frmGrBook::openWindow(detail, k);
    }
};

} // namespace

TEST(GrKeys, EachKeyDoesWhatItsWindowSays)
{
    KeyEnv e;
    enum State { Idle, ButtonsOff };
    struct Case {
        bool detail;
        int kind;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        State state;
        const char* effect; // as bookKeyEffect names it; "drill:" + the window a drill opened; "voucher" a voucher asked for
    };
    const Case cases[] = {
        {false, grKm, Qt::Key_F3, Qt::NoModifier, Idle, "frmGrKmYeCond"},
        {false, grKm, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {false, grKm, Qt::Key_P, Qt::NoModifier, Idle, ""},
        {false, grKm, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {false, grKm, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {false, grKm, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {false, grKm, Qt::Key_F3, Qt::NoModifier, ButtonsOff, ""},
        {false, grKm, Qt::Key_P, Qt::ControlModifier, ButtonsOff, ""},
        {false, grKm, Qt::Key_Return, Qt::NoModifier, Idle, "drill:个人科目明细账"},
        {false, grKm, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {false, grGr, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {false, grGr, Qt::Key_F3, Qt::NoModifier, Idle, "frmGrGrYeCOnd"},
        {false, grSl, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {true, grGr, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {true, grBm, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {true, grSl, Qt::Key_F3, Qt::NoModifier, Idle, "frmGrmxCond"},
        {true, grSl, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {true, grSl, Qt::Key_Return, Qt::NoModifier, Idle, "voucher"},
        {true, grSl, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
    };
    for (const Case& c : cases) {
        KeyEnv::closeAll();
        const std::string what = GrWindowCaption(c.detail, c.kind).toStdString() + " key " +
                                 QKeySequence(int(c.key) | int(c.mods)).toString().toStdString() + (c.state == ButtonsOff ? " (buttons off)" : "");
        frmGrBook* w = ShowGrBook(c.detail, c.kind, test::stateOfP1());
        ASSERT_NE(w, nullptr) << what;
        w->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->rows().isEmpty()) << what;
        // The detail ledgers drill from a voucher line.
        for (int r = 0; r < w->rows().size(); ++r)
            if (w->rows()[r].key.contains(QStringLiteral("ino_id"))) {
                w->grid()->setCurrentRowIndex(r);
                break;
            }
        const QString effect = e.press(w, c.key, c.mods, c.state == ButtonsOff, [w] {
            for (bool detail : {false, true})
                for (int k = 1; k <= 4; ++k)
                    if (frmGrBook* o = frmGrBook::openWindow(detail, k); o && o != w) return QStringLiteral("drill:") + GrWindowCaption(detail, k);
            return QString();
        });
        EXPECT_EQ(effect, QString::fromUtf8(c.effect)) << what;
    }
}

// The multi-column ledger of a person has the frame's keys with nothing of its own: F3 its
// condition again, Ctrl+P the print, F7 and F9, pressed in its grid; F3 and Ctrl+P nothing
// while their buttons are off.
TEST(GrKeys, MultiColumnLedgerAnswersTheBookKeys)
{
    KeyEnv e;
    e.code(QStringLiteral("8820"), 1, false);
    e.code(QStringLiteral("882001"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode = '882001'"));
    e.aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
    ASSERT_TRUE(e.post(4));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool buttonsOff;
        const char* effect;
    };
    const Case cases[] = {
        {Qt::Key_F3, Qt::NoModifier, false, "frmGrDlCond"},
        {Qt::Key_P, Qt::ControlModifier, false, "print"},
        {Qt::Key_P, Qt::NoModifier, false, ""},
        {Qt::Key_F7, Qt::NoModifier, false, "frmKJYL"},
        {Qt::Key_F9, Qt::NoModifier, false, "CalculatorPopup"},
        {Qt::Key_F3, Qt::NoModifier, true, ""},
        {Qt::Key_P, Qt::ControlModifier, true, ""},
    };
    for (const Case& c : cases) {
        const std::string what = QKeySequence(int(c.key) | int(c.mods)).toString().toStdString() + (c.buttonsOff ? " (buttons off)" : "");
        delete frmGrDlmx::openWindow();
        frmGrDlCond dlg(e.sp, nullptr);
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith));
        dlg.txtDept->setText(QStringLiteral("一部"));
        dlg.txtPerson->setText(QStringLiteral("张三"));
        dlg.cboMonthStart->setCurrentIndex(4);
        dlg.cboMonthEnd->setCurrentIndex(4);
        dlg.cmdCommit_Click();
        frmGrDlmx* w = frmGrDlmx::openWindow();
        ASSERT_TRUE(w) << what;
        w->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->rows().isEmpty()) << what;
        if (c.buttonsOff) {
            test::setButtonOn(w, QStringLiteral("rSearch"), false);
            test::setButtonOn(w, QStringLiteral("rPrint"), false);
        }
        w->grid()->setFocus();
        EXPECT_EQ(effectOfKey(w->grid(), c.key, c.mods), QString::fromUtf8(c.effect)) << what;
    }
    delete frmGrDlmx::openWindow();
}

// The keys of the detail ledger family, pressed as real keys: the window's function and Ctrl
// keys, and the account boxes of its query dialog.
#include "MxFixture.h"
#include "BookWindowScope.h"
#include "ModalOfKey.h"
#include "ReferPick.h"

#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::detail;
using namespace gl::test;

namespace {

// Opens a detail ledger window through its query dialog, then presses keys on the window and on
// the dialog's account boxes and compares what each did. The fixture's base supplies the session
// that `scope` is built from, so `scope` must stay declared after `tmp`. The destructor body runs
// before the members are destroyed, so the window goes while the scope still stands. Clearing the
// last condition keeps an earlier query from filling this one.
struct KeysEnv : MxEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    KeysEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        mxzCond::forgetLastCondition();
    }
    ~KeysEnv()
    {
        if (mxz* w = openMxzWindow()) delete w;
    }
};

} // namespace

TEST(MxKeys, EachKeyOfTheWindowAndItsQueryDialogDoesWhatItsNamed)
{
    KeysEnv e;
    {
        mxzCond d(e.sp);
        d.txtKm1->setText(QStringLiteral("880101"));
        d.txtKm2->setText(QStringLiteral("880101"));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(6));
        d.cmdOK->click();
    }
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->grid()->Rows(), 0);

    struct WindowKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* opens; // the modal window it opens; "print": the print; "": nothing
    };
    for (const WindowKey& k : {WindowKey{Qt::Key_F7, Qt::NoModifier, "frmKJYL"}, WindowKey{Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                               WindowKey{Qt::Key_F3, Qt::NoModifier, "mxzCond"}, WindowKey{Qt::Key_P, Qt::ControlModifier, "print"},
                               WindowKey{Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, ""},
                               WindowKey{Qt::Key_F2, Qt::NoModifier, ""}}) {
        // Modifiers and key are joined into one code, so a failure names the chord, such as
        // Ctrl+P.
        SCOPED_TRACE(QKeySequence(int(k.mods) | k.key).toString().toStdString());
        EXPECT_EQ(effectOfKey(w, k.key, k.mods), QLatin1String(k.opens));
    }

    // The query dialog's account boxes: both quotes swallowed; F2 the lookup, the focus back.
    ReferPick pick;
    pick.choose = QStringLiteral("880102");
    mxzCond d(e.sp);
    d.show();
    for (QLineEdit* box : {d.txtKm1, d.txtKm2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->clear();
        // Six keys are typed and four characters remain: 8, 8, 0 and 1, with the single and the
        // double quote dropped.
        QTest::keyClicks(box, QStringLiteral("88'0\"1"));
        EXPECT_EQ(box->text(), QStringLiteral("8801"));
        // Emptied so that the 880102 found after F2 comes from the lookup and not from typing.
        box->clear();
        QTest::keyClick(box, Qt::Key_F2);
        EXPECT_EQ(box->text(), QStringLiteral("880102"));
        EXPECT_EQ(d.focusWidget(), box);
    }
}

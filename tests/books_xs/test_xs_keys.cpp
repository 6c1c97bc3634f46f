// The keys of the chronological ledger window, pressed as real keys: each key's effect, the
// Ctrl keys only with Ctrl alone, and the double click on a line and on the total.
#include "../books_mx/MxFixture.h"
#include "BookWindowScope.h"
#include "ModalOfKey.h"

#include "books/chrono/XszEngine.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::chrono;
using namespace gl::test;

namespace {

// The members depend on their order: the scope is built from the temporary folder, and the session
// pointer is taken from the scope. The destructor body runs before any of them goes, so the window
// is deleted while its session is alive.
struct KeysEnv : MxEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    KeysEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
    }
    ~KeysEnv()
    {
        if (mxz_x* w = openXszWindow()) delete w;
        // The test's handler writes to a local list by reference and must not stay registered
        // after it.
        registerDrillTarget(drillVoucher(), {});
        ui::clearMessageScript();
    }
};

// The row must be in the visible part of the grid, because the click goes to the cell's place in
// the viewport. The waits are longer than the double-click interval, so neither an earlier click
// nor the single click here merges with the next one.
void doubleClickRow(BookGrid* g, int r)
{
    const QRect cell = g->visualRect(g->model()->index(r, xsDigest));
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

} // namespace

TEST(XszKeys, EachKeyOfTheWindowDoesWhatItsNamed)
{
    KeysEnv e;
    {
        // The dialog lives only in this block; the window it opens must go on working without it.
        mxcond1 d(e.sp);
        d.txtBeginDate->setText(SysObject::DateToText(QDate(e.c->year(), 1, 1)));
        d.txtEndDate->setText(SysObject::DateToText(QDate(e.c->year(), 12, 31)));
        d.cmdCommit->click();
    }
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();

    struct WindowKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* opens; // the modal window it opens; "print": the print; "": nothing
    };
    // The last two entries add Shift to keys that work with Ctrl alone and must have no effect.
    for (const WindowKey& k : {WindowKey{Qt::Key_F7, Qt::NoModifier, "frmKJYL"}, WindowKey{Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                               WindowKey{Qt::Key_P, Qt::ControlModifier, "print"},
                               WindowKey{Qt::Key_K, Qt::ControlModifier, "mxcond1"},
                               WindowKey{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "mxcond1"},
                               WindowKey{Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, ""},
                               WindowKey{Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, ""}}) {
        // Names the key in a failure, since all entries share one check.
        SCOPED_TRACE(QKeySequence(int(k.mods) | k.key).toString().toStdString());
        EXPECT_EQ(effectOfKey(w, k.key, k.mods), QLatin1String(k.opens));
    }
    // F8: the English name column for the Chinese one, and back.
    QTest::keyClick(w, Qt::Key_F8);
    // A hidden column is one of width 0, so the pair of widths shows which name is on view.
    EXPECT_EQ(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_GT(w->grid()->colWidthTwips(xsNameEng), 0);
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_GT(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(xsNameEng), 0);

    // Double click: a line opens its voucher; the total names none.
    QList<VoucherKey> asked;
    registerDrillTarget(drillVoucher(), [&asked](const DrillRequest& r) { asked << r.voucher; });
    const int n = int(w->grid()->bookRows().size());
    ASSERT_GT(n, 2);
    // Rows 0 and 1 are the two lines of voucher 1, so row 2 is the first line of voucher 2.
    doubleClickRow(w->grid(), 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].number, 2);
    // The last row is the credit total; the count must stay at one request.
    doubleClickRow(w->grid(), n - 1);
    EXPECT_EQ(asked.size(), 1);
}

// The keys of the general ledger family: the window (keys and double clicks on its rows) and
// its query dialog's account boxes, each pressed as a real key and its effect checked.
#include "ModalOfKey.h"
#include "OwnSettings.h"
#include "ProgFolder.h"
#include "ReferPick.h"
#include "LedgerFixture.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/ledger/ZzSource.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "glshared/BookPrint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::ledger;
using namespace gl::test;

namespace {

struct KeysEnv : OwnSettings, LedgerEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    KeysEnv()
    {
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    ~KeysEnv()
    {
        if (zzmain* w = openZzWindow()) delete w;
        registerDrillTarget(drillDetailLedger(), {});
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
};

// Double-clicks row r of the window's grid as the user does.
void doubleClickRow(zzmain* w, int r)
{
    BookGrid* g = w->grid();
    const QRect cell = g->visualRect(g->model()->index(r, colDigest));
    // Apart from the click before, so that the two are not one triple click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

int rowOfPeriod(zzmain* w, int period, BookRowKind kind)
{
    const QVector<BookRow>& rows = w->grid()->bookRows();
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].kind == kind && rows[r].key.value(QStringLiteral("iperiod")).toInt() == period) return r;
    return -1;
}

} // namespace

TEST(ZzKeys, EachKeyOfTheWindowAndItsQueryDialogDoesWhatItsNamed)
{
    KeysEnv e;
    {
        zzCond d(e.sp);
        d.txtKmStart->setText(QStringLiteral("8801"));
        d.txtKmEnd->setText(QStringLiteral("8801"));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("1"));
        d.cmdOk->click();
    }
    zzmain* w = openZzWindow();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();

    // Keys of the window: the modal window each opens ("print": the print; "": nothing).
    struct WindowKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* opens;
    };
    for (const WindowKey& k : {WindowKey{Qt::Key_F7, Qt::NoModifier, "frmKJYL"}, WindowKey{Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                               WindowKey{Qt::Key_F3, Qt::NoModifier, "zzCond"}, WindowKey{Qt::Key_P, Qt::ControlModifier, "print"},
                               WindowKey{Qt::Key_F2, Qt::NoModifier, ""}}) {
        SCOPED_TRACE(QKeySequence(int(k.mods) | k.key).toString().toStdString());
        EXPECT_EQ(effectOfKey(w, k.key, k.mods), QLatin1String(k.opens));
    }

    // Double clicks: the opening row does nothing; a month's total and its year's total drill
    // into the detail ledger of that month.
    QList<DrillRequest> drills;
    registerDrillTarget(drillDetailLedger(), [&drills](const DrillRequest& r) { drills << r; });
    struct Click {
        const char* row;
        int r;
        int month; // 0: no drill
    };
    const Click clicks[] = {{"opening", 0, 0},
                            {"month 1 total", rowOfPeriod(w, 1, BookRowKind::MonthTotal), 1},
                            {"month 3 total", rowOfPeriod(w, 3, BookRowKind::MonthTotal), 3}};
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.row);
        ASSERT_GE(c.r, 0);
        drills.clear();
        doubleClickRow(w, c.r);
        if (!c.month) {
            EXPECT_TRUE(drills.isEmpty());
            continue;
        }
        ASSERT_EQ(drills.size(), 1);
        EXPECT_EQ(drills[0].account, QStringLiteral("8801"));
        EXPECT_EQ(drills[0].monthFrom, c.month);
        EXPECT_EQ(drills[0].monthTo, c.month);
    }

    // The query dialog's account boxes: both quotes refused; F2 the lookup, the focus back.
    ReferPick pick;
    pick.choose = QStringLiteral("880102");
    zzCond d(e.sp);
    d.show();
    for (QLineEdit* box : {d.txtKmStart, d.txtKmEnd}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("88'0\"1"));
        EXPECT_EQ(box->text(), QStringLiteral("8801"));
        box->clear();
        QTest::keyClick(box, Qt::Key_F2);
        EXPECT_EQ(box->text(), QStringLiteral("880102"));
        EXPECT_EQ(d.focusWidget(), box);
    }
}

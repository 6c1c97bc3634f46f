// The keys of the balance table family: the window, its query dialog and its find and filter
// dialogs, each pressed as a real key and its effect checked.
#include "ModalOfKey.h"
#include "ProgFolder.h"
#include "ReferPick.h"
#include "../books_zz/LedgerFixture.h"

#include "books/balance/YeCond.h"
#include "books/balance/YeFind.h"
#include "books/balance/YeSource.h"
#include "books/balance/yemain.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::books;
using namespace gl::books::balance;
using namespace gl::test;

namespace {

struct KeysEnv : LedgerEnv {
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
        YeCond::resetLastCondition();
        c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'Goods' WHERE ccode = '8801'"));
    }
    ~KeysEnv()
    {
        if (yemain* w = openYeWindow()) delete w;
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    yemain* query()
    {
        YeCond d(sp);
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
        d.txtKmStart->setText(QStringLiteral("8801"));
        d.txtKmEnd->setText(QStringLiteral("8802"));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("2"));
        d.cmdOK->click();
        return openYeWindow();
    }
};

QString nameOf(yemain* w, const QString& code)
{
    for (int r = 0; r < w->grid()->Rows(); ++r)
        if (w->grid()->TextMatrix(r, colCode) == code) return w->grid()->TextMatrix(r, colName);
    return QStringLiteral("<no row>");
}

// Keys sent to a box of a dialog shown modelessly; the box's text and the focused control after.
struct BoxKeys {
    QString text;
    QString focus;
    bool dialogOpen = false;
};

BoxKeys pressIn(QDialog& d, QLineEdit* box, const QString& typed, Qt::Key key = Qt::Key_unknown)
{
    d.show();
    d.activateWindow();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, typed);
    if (key != Qt::Key_unknown) QTest::keyClick(box, key);
    QApplication::processEvents();
    QWidget* f = d.focusWidget();
    BoxKeys out{box->text(), f ? f->objectName() : QString(), d.isVisible()};
    d.hide();
    return out;
}

} // namespace

TEST(YeKeys, EachKeyOfTheWindowAndItsDialogsDoesWhatItsNamed)
{
    KeysEnv e;
    yemain* w = e.query();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(nameOf(w, QStringLiteral("8801")), QStringLiteral("科目8801"));

    // The window: key, modifiers, the modal window it opens ("" none, "print" a print).
    struct WindowKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* opens;
    };
    for (const WindowKey& k : {WindowKey{Qt::Key_F7, Qt::NoModifier, "frmKJYL"}, WindowKey{Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                               WindowKey{Qt::Key_K, Qt::ControlModifier, "YeCond"},
                               WindowKey{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "YeCond"},
                               WindowKey{Qt::Key_F2, Qt::NoModifier, ""}}) {
        SCOPED_TRACE(QKeySequence(int(k.mods) | k.key).toString().toStdString());
        EXPECT_EQ(effectOfKey(w, k.key, k.mods), QLatin1String(k.opens));
    }
    // F8: the English names, and back again.
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(nameOf(w, QStringLiteral("8801")), QStringLiteral("Goods"));
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(nameOf(w, QStringLiteral("8801")), QStringLiteral("科目8801"));

    // The query dialog's account boxes and the find and filter dialogs' box: quotes refused,
    // F2 the account lookup with the focus back on the box; Enter in the find box moves on.
    ReferPick pick;
    pick.choose = QStringLiteral("880102");
    YeCond cond(e.sp);
    YeCodeDialog find(e.sp, false), filter(e.sp, true);
    struct BoxKey {
        const char* what;
        QDialog* dialog;
        QLineEdit* box;
        const char* typed;
        Qt::Key key;
        const char* text; // the box after
        const char* focus; // the focused control after
        bool stays;       // the dialog is still open
    };
    const BoxKey cases[] = {
        {"query, start box: quotes", &cond, cond.txtKmStart, "88'0\"1", Qt::Key_unknown, "8801", "txtKmStart", true},
        {"query, end box: quotes", &cond, cond.txtKmEnd, "\"88'02", Qt::Key_unknown, "8802", "txtKmEnd", true},
        {"query, start box: F2", &cond, cond.txtKmStart, "88", Qt::Key_F2, "880102", "txtKmStart", true},
        {"query, end box: F2", &cond, cond.txtKmEnd, "88", Qt::Key_F2, "880102", "txtKmEnd", true},
        {"find: quotes", &find, find.txtCode, "88'0\"1", Qt::Key_unknown, "8801", "txtCode", true},
        {"find: F2", &find, find.txtCode, "", Qt::Key_F2, "880102", "txtCode", true},
        {"find: Enter moves on", &find, find.txtCode, "8801", Qt::Key_Return, "8801", "cmdOk", true},
        {"filter: quotes", &filter, filter.txtCode, "88'0\"1", Qt::Key_unknown, "8801", "txtCode", true},
        {"filter: F2", &filter, filter.txtCode, "", Qt::Key_F2, "880102", "txtCode", true},
    };
    for (const BoxKey& k : cases) {
        SCOPED_TRACE(k.what);
        const BoxKeys seen = pressIn(*k.dialog, k.box, QString::fromUtf8(k.typed), k.key);
        EXPECT_EQ(seen.text, QString::fromUtf8(k.text));
        EXPECT_EQ(seen.focus, QLatin1String(k.focus));
        EXPECT_EQ(seen.dialogOpen, k.stays);
    }
}

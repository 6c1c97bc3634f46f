// The keys of the department book windows, pressed as real keys: F3 the window's condition, Ctrl+P
// the print (P alone nothing), F7 the accounting calendar, F9 the calculator, F8 the account-name
// switch where the window has one, Enter the window's drill, Esc closes; F3 and Ctrl+P do
// nothing while their buttons are off, nor do they or F8 while the window fills.
#include "DeptFixture.h"
#include "BmQueries.h"
#include "BookKeyEffect.h"

#include "books/dept/BmCond.h"
#include "books/dept/BmWindows.h"
#include "books/dept/DeptArea.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"

#include <QAction>
#include <QToolBar>


using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

struct KeyEnv : test::DeptEnv, test::KeyTableScope {
    KeyEnv()
    {
        login();
        useSession(sys);
        RegisterDeptArea(nullptr);
    }
    ~KeyEnv() { closeAll(); }
    static void closeAll()
    {
        for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) delete openBmWindow(k);
    }
};

} // namespace

TEST(BmKeys, EachKeyDoesWhatItsWindowSays)
{
    KeyEnv e;
    enum State { Idle, ButtonsOff, Filling };
    struct Case {
        BmKind window;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        State state;
        const char* effect; // as bookKeyEffect names it; "drill:" + the window a drill opened; "voucher" a voucher asked for
    };
    const Case cases[] = {
        {BmKind::KmZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmBmKmZZCon"},
        {BmKind::KmZZ, Qt::Key_P, Qt::ControlModifier, Idle, "print"},
        {BmKind::KmZZ, Qt::Key_P, Qt::NoModifier, Idle, ""},
        {BmKind::KmZZ, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"},
        {BmKind::KmZZ, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {BmKind::KmZZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {BmKind::KmZZ, Qt::Key_F3, Qt::NoModifier, ButtonsOff, ""},
        {BmKind::KmZZ, Qt::Key_P, Qt::ControlModifier, ButtonsOff, ""},
        {BmKind::KmZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:部门科目明细账"},
        {BmKind::KmZZ, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        {BmKind::BmZZ, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {BmKind::BmZZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmBmBmZZCon"},
        {BmKind::BmZZ, Qt::Key_Return, Qt::NoModifier, Idle, "drill:部门明细账"},
        {BmKind::SLZZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {BmKind::KmMXZ, Qt::Key_F3, Qt::NoModifier, Idle, "frmBmKmMXZCon"},
        {BmKind::KmMXZ, Qt::Key_F8, Qt::NoModifier, Idle, ""},
        {BmKind::KmMXZ, Qt::Key_Return, Qt::NoModifier, Idle, "voucher"},
        {BmKind::Mxz, Qt::Key_F8, Qt::NoModifier, Idle, "widths"},
        {BmKind::Mxz, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"},
        {BmKind::SLMxz, Qt::Key_F3, Qt::NoModifier, Idle, "frmBmSLMxzCon"},
        {BmKind::SLMxz, Qt::Key_Escape, Qt::NoModifier, Idle, "closed"},
        // While a detail ledger fills, F3, Ctrl+P and F8 wait for the rows; the calendar and
        // the calculator open.
        {BmKind::KmMXZ, Qt::Key_F3, Qt::NoModifier, Filling, ""},
        {BmKind::KmMXZ, Qt::Key_P, Qt::ControlModifier, Filling, ""},
        {BmKind::KmMXZ, Qt::Key_F7, Qt::NoModifier, Filling, "frmKJYL"},
        {BmKind::Mxz, Qt::Key_F8, Qt::NoModifier, Filling, ""},
        {BmKind::Mxz, Qt::Key_F9, Qt::NoModifier, Filling, "CalculatorPopup"},
        {BmKind::SLMxz, Qt::Key_F3, Qt::NoModifier, Filling, ""},
        {BmKind::SLMxz, Qt::Key_P, Qt::ControlModifier, Filling, ""},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The keys every window has.
    const char* const dialogs[] = {"frmBmKmZZCon", "frmBmBmZZCon", "frmBmSLZZCon", "frmBmKmMXZCon", "frmBmMxzCon", "frmBmSLMxzCon"};
    for (BmKind k : {BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) {
        all.push_back({k, Qt::Key_P, Qt::ControlModifier, Idle, "print"});
        all.push_back({k, Qt::Key_F7, Qt::NoModifier, Idle, "frmKJYL"});
        all.push_back({k, Qt::Key_F9, Qt::NoModifier, Idle, "CalculatorPopup"});
        if (k == BmKind::SLZZ || k == BmKind::Mxz) all.push_back({k, Qt::Key_F3, Qt::NoModifier, Idle, dialogs[int(k)]});
    }
    for (const Case& c : all) {
        const std::string what = bmCaption(c.window).toStdString() + " key " + QKeySequence(int(c.key) | int(c.mods)).toString().toStdString() +
                                 (c.state == ButtonsOff ? " (buttons off)" : c.state == Filling ? " (filling)" : "");
        KeyEnv::closeAll();
        const BmQuery q = test::query8810Dept01();
        BmWindow* w = showBmBook(c.window, q);
        ASSERT_NE(w, nullptr) << what;
        w->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->currentPage().rows.isEmpty()) << what;
        // The detail ledgers drill from a voucher line.
        for (int r = 0; r < w->grid()->Rows(); ++r)
            if (w->currentPage().rows.value(r).cell(bmVoucher).trimmed().size() > 0) {
                w->grid()->setCurrentRowIndex(r);
                break;
            }
        auto press = [&] {
            return e.press(w, c.key, c.mods, c.state == ButtonsOff, [&] {
                for (BmKind k : {BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz, BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ})
                    if (k != c.window && openBmWindow(k)) return QStringLiteral("drill:") + bmCaption(k);
                return QString();
            });
        };
        QString effect = QStringLiteral("(not pressed)");
        if (c.state == Filling) {
            // Pressed at the first wait text of the query filled again.
            const QMetaObject::Connection on = QObject::connect(w, &BookWindow::progressText, w, [&] {
                if (effect == QLatin1String("(not pressed)") && w->isFilling()) effect = press();
            });
            w->setQuery(q);
            QObject::disconnect(on);
            EXPECT_FALSE(w->isFilling()) << what;
            // Nothing switched behind the rows: the Chinese names shown, 转换 up.
            const QAction* code = w->toolBar()->findChild<QAction*>(QStringLiteral("tbCode"));
            EXPECT_FALSE(code && code->isChecked()) << what;
            if (c.window == BmKind::Mxz) {
                w->setPageStyle(w->pageStyle());
                EXPECT_TRUE(w->grid()->isColumnHidden(bmKmNameEn)) << what;
            }
        } else {
            effect = press();
        }
        EXPECT_EQ(effect, QString::fromUtf8(c.effect)) << what;
    }
}

// 打印, 预览 and 输出 clicked while a page fills wait for its rows: nothing goes to the print
// control, no preview or file choice opens; once the rows are in, the same click prints.
TEST(BmKeys, PrintButtonsWaitForTheRowsOfAPageFilling)
{
    KeyEnv e;
    auto clicked = [](QAction* a) {
        bool printed = false;
        print::RTPrn::setDialogScript([&printed](QDialog*) {
            printed = true;
            return int(QDialog::Rejected);
        });
        const QString seen = modalOpenedBy([&] { a->trigger(); });
        print::RTPrn::setDialogScript({});
        return printed ? QStringLiteral("print") : seen;
    };
    for (BmKind k : {BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz})
        for (const char* button : {"tbPrint", "tbPreview", "tbDataOut"}) {
            const std::string what = bmCaption(k).toStdString() + " " + button;
            KeyEnv::closeAll();
            const BmQuery q = test::query8810Dept01();
            BmWindow* w = showBmBook(k, q);
            ASSERT_NE(w, nullptr) << what;
            w->show();
            QCoreApplication::processEvents();
            QAction* a = w->toolBar()->findChild<QAction*>(QLatin1String(button));
            ASSERT_NE(a, nullptr) << what;
            QString seen = QStringLiteral("(not clicked)");
            const QMetaObject::Connection on = QObject::connect(w, &BookWindow::progressText, w, [&] {
                if (seen == QLatin1String("(not clicked)") && w->isFilling()) seen = clicked(a);
            });
            w->setQuery(q);
            QObject::disconnect(on);
            EXPECT_EQ(seen, QString()) << what << " while filling";
            EXPECT_NE(clicked(a), QString()) << what << " with its rows";
        }
}

// The header reference box of the book windows offscreen: typing filters its grid (full-width
// forms as ASCII), arrows move, Enter takes, Esc closes the grid only (a second Esc reaches the
// window), a text naming nothing is refused; and the personal windows' department and person
// boxes on it, listing only what the operator may read.
#include "PersonalFixture.h"
#include "WindowShot.h"

#include "books/frame/BookRefPicker.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "platform/schema/Operators.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;
using namespace gl::test;

namespace {

// Types a text into a box as key presses carrying it (any script).
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

QVector<RefPickRow> pickFixture()
{
    return {{QStringLiteral("101"), {QStringLiteral("101"), QStringLiteral("财务部")}},
            {QStringLiteral("102"), {QStringLiteral("102"), QStringLiteral("销售一部")}},
            {QStringLiteral("201"), {QStringLiteral("201"), QStringLiteral("销售二部")}},
            {QStringLiteral("A1"), {QStringLiteral("A1"), QStringLiteral("采购部")}}};
}

struct PickerHost {
    QWidget window;
    BookRefPicker* picker = nullptr;
    bool escReached = false;
    PickerHost()
    {
        picker = new BookRefPicker(&window);
        picker->setObjectName(QStringLiteral("cboBm"));
        picker->setRows(pickFixture());
        picker->setCode(QStringLiteral("101"));
        window.resize(400, 100);
        window.show();
        picker->edit()->setFocus();
    }
    QLineEdit* box() const { return picker->findChild<QLineEdit*>(QStringLiteral("txtRef")); }
    QTableWidget* grid() const { return picker->findChild<QTableWidget*>(QStringLiteral("grdRef")); }
    QStringList gridCodes() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) out << grid()->item(r, 0)->text();
        return out;
    }
};

} // namespace

TEST(BookRefPicker, TypingFiltersArrowsMoveEnterTakes)
{
    PickerHost h;
    ASSERT_TRUE(h.box());
    ASSERT_TRUE(h.grid());
    EXPECT_EQ(h.box()->text(), QStringLiteral("财务部"));
    QSignalSpy picked(h.picker, &BookRefPicker::picked);

    // Codes match from their start, names anywhere; full-width digits as ASCII.
    h.box()->clear();
    typeInto(h.box(), QStringLiteral("１"));
    EXPECT_TRUE(h.picker->isListShown());
    EXPECT_EQ(h.gridCodes(), (QStringList{"101", "102"}));
    h.box()->clear();
    typeInto(h.box(), QStringLiteral("销售"));
    EXPECT_EQ(h.gridCodes(), (QStringList{"102", "201"}));
    EXPECT_EQ(h.picker->currentRow(), 1);
    QTest::keyClick(h.box(), Qt::Key_Down);
    EXPECT_EQ(h.picker->currentRow(), 2);
    QTest::keyClick(h.box(), Qt::Key_Down); // stays on the last row
    EXPECT_EQ(h.picker->currentRow(), 2);
    QTest::keyClick(h.box(), Qt::Key_Up);
    QTest::keyClick(h.box(), Qt::Key_Down);
    QTest::keyClick(h.box(), Qt::Key_Return);
    EXPECT_FALSE(h.picker->isListShown());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), QStringLiteral("201"));
    EXPECT_EQ(h.picker->code(), QStringLiteral("201"));
    EXPECT_EQ(h.box()->text(), QStringLiteral("销售二部"));

    // A full-width letter code typed whole, Enter without moving.
    h.box()->clear();
    typeInto(h.box(), QStringLiteral("ａ１"));
    QTest::keyClick(h.box(), Qt::Key_Enter);
    EXPECT_EQ(h.picker->code(), QStringLiteral("A1"));

    // F2 drops the whole grid on the row shown; a click on a row takes it.
    QTest::keyClick(h.box(), Qt::Key_F2);
    ASSERT_TRUE(h.picker->isListShown());
    EXPECT_EQ(h.gridCodes().size(), 4);
    EXPECT_EQ(h.picker->currentRow(), 3);
    emit h.grid()->cellClicked(1, 1);
    EXPECT_EQ(h.picker->code(), QStringLiteral("102"));
    EXPECT_EQ(picked.size(), 3);
    // The drop button opens it too, and the grid fits the screen.
    h.picker->findChild<QToolButton*>(QStringLiteral("cmdDrop"))->click();
    EXPECT_TRUE(h.picker->isListShown());
    const QRect avail = h.picker->screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(h.picker->popup()->geometry())) << h.picker->popup()->geometry().width();
    h.picker->hideList();
}

TEST(BookRefPicker, EscClosesTheGridFirstAndATextNamingNothingIsRefused)
{
    PickerHost h;
    QSignalSpy picked(h.picker, &BookRefPicker::picked);
    QSignalSpy unmatched(h.picker, &BookRefPicker::unmatched);
    h.box()->clear();
    typeInto(h.box(), QStringLiteral("部"));
    ASSERT_TRUE(h.picker->isListShown());
    // Esc with the grid open: the grid closes, the box shows its row again, the key stays in the box.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(h.box(), &over);
    EXPECT_TRUE(over.isAccepted());
    QTest::keyClick(h.box(), Qt::Key_Escape);
    EXPECT_FALSE(h.picker->isListShown());
    EXPECT_EQ(h.box()->text(), QStringLiteral("财务部"));
    // With the grid closed Esc is the window's.
    QKeyEvent over2(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    over2.ignore();
    QApplication::sendEvent(h.box(), &over2);
    EXPECT_FALSE(over2.isAccepted());

    // A text of no row (and one of two rows) is refused and the row shown stays.
    for (const QString& t : {QStringLiteral("人事部"), QStringLiteral("销售")}) {
        h.box()->clear();
        typeInto(h.box(), t);
        h.picker->hideList();
        QTest::keyClick(h.box(), Qt::Key_Return);
        EXPECT_EQ(h.picker->code(), QStringLiteral("101")) << t.toStdString();
        EXPECT_EQ(h.box()->text(), QStringLiteral("财务部"));
    }
    EXPECT_EQ(unmatched.size(), 2);
    EXPECT_EQ(picked.size(), 0);
    // setCode shows a row without a signal.
    h.picker->setCode(QStringLiteral("102"));
    EXPECT_EQ(h.box()->text(), QStringLiteral("销售一部"));
    EXPECT_EQ(picked.size(), 0);
}

// The person table's boxes: the department typed in the box takes its first person; a
// clerk reading only 二部 finds neither 一部 nor its persons in the lists.
TEST(GrPickers, DepartmentTypedTakesItsFirstPersonAndListsKeepToTheRights)
{
    PersonalEnv e;
    books::bookServices().taskCheck = [](const QString&, int) { return true; };
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    GrState s = stateOfP1();
    s.km.clear();
    {
        frmGrBook w(e.sp, false, grGr);
        w.show();
        w.query(s);
        EXPECT_EQ(w.cboPerson->text(), QStringLiteral("张三"));
        QLineEdit* box = w.cboBm->findChild<QLineEdit*>(QStringLiteral("txtRef"));
        ASSERT_TRUE(box);
        box->setFocus();
        box->clear();
        if (qEnvironmentVariableIsSet("GL_SHOTS")) {
            // The grid as the user sees it while typing.
            w.resize(1100, 500);
            shootWindow(&w, "gr_window.png", "GL_SHOTS");
            box->setFocus();
            typeInto(box, QStringLiteral("部"));
            QTest::qWait(200);
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), qEnvironmentVariable("GL_SHOTS") + QStringLiteral("/gr_picker.png")});
            box->clear();
        }
        typeInto(box, QStringLiteral("二部"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(w.state.bm, QStringLiteral("D2"));
        EXPECT_EQ(w.state.person, QStringLiteral("P2"));
        EXPECT_EQ(w.cboPerson->text(), QStringLiteral("李四"));
        ASSERT_FALSE(w.rows().isEmpty());
        EXPECT_EQ(w.rows().first().cell(0), QStringLiteral("8811"));
        // A department that does not exist: "部门非法！", the shown one stays.
        box->clear();
        typeInto(box, QStringLiteral("九部"));
        w.cboBm->hideList();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门非法！"));
        EXPECT_EQ(w.state.bm, QStringLiteral("D2"));
        EXPECT_EQ(box->text(), QStringLiteral("二部"));
    }

    auto clerk = std::make_shared<SysObject>();
    auto lo = e.loginClerkOfD2(*clerk);
    frmGrBook w(clerk, false, grSl);
    w.show();
    s.km = QStringLiteral("8811");
    s.bm = QStringLiteral("D2");
    s.person = QStringLiteral("P2");
    w.query(s);
    QStringList depts, persons;
    w.cboBm->showList();
    for (const RefPickRow& r : w.cboBm->rows()) depts << r.code;
    w.cboPerson->showList();
    for (const RefPickRow& r : w.cboPerson->rows()) persons << r.code;
    EXPECT_EQ(depts, QStringList{"D2"});
    EXPECT_EQ(persons, QStringList{"P2"});
    // Typing 一部's name finds nothing to take.
    QLineEdit* box = w.cboBm->edit();
    box->setFocus();
    box->clear();
    typeInto(box, QStringLiteral("一部"));
    EXPECT_TRUE(w.cboBm->shownRows().isEmpty());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.state.bm, QStringLiteral("D2"));
    lo->ShutDown();
}

// A toolbar button takes no focus, so the box's own closing on focus loss never comes: the
// window closes an open list before any toolbar command runs, the box showing its row again.
TEST(GrPickers, ToolbarCommandClosesAnOpenListFirst)
{
    PersonalEnv e;
    books::bookServices().taskCheck = [](const QString&, int) { return true; };
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmGrBook w(e.sp, false, grSl);
    w.show();
    w.query(stateOfP1());
    bool listOpenWhenRun = true;
    int runs = 0;
    w.addCommand(QStringLiteral("rProbe"), [&] {
        listOpenWhenRun = w.cboBm->isListShown() || w.cboPerson->isListShown();
        ++runs;
    });
    QAction* probe = w.toolBar()->findChild<QAction*>(QStringLiteral("tbProbe"));
    ASSERT_TRUE(probe);
    QLineEdit* box = w.cboBm->edit();
    box->setFocus();
    box->clear();
    typeInto(box, QStringLiteral("部"));
    ASSERT_TRUE(w.cboBm->isListShown());
    // Through the toolbar's own button, as a click would.
    QToolButton* button = qobject_cast<QToolButton*>(w.toolBar()->widgetForAction(probe));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(listOpenWhenRun);
    EXPECT_FALSE(w.cboBm->isListShown());
    EXPECT_EQ(box->text(), QStringLiteral("一部"));
    EXPECT_EQ(w.state.bm, QStringLiteral("D1"));
    // The person box's list too, and a real command after it.
    w.cboPerson->showList();
    ASSERT_TRUE(w.cboPerson->isListShown());
    QAction* restore = w.toolBar()->findChild<QAction*>(QStringLiteral("tbRestore"));
    ASSERT_TRUE(restore);
    restore->trigger();
    EXPECT_FALSE(w.cboPerson->isListShown());
}

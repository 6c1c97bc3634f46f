// Editing rules of the interval window, and the window itself saving its list.
#include "AgingFixture.h"
#include "books/aging/AgeListEdit.h"
#include "RealBoxes.h"
#include "WindowShot.h"
#include "books/aging/frmSetRange.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::books::aging;

namespace {

QStringList labels(const AgeListEdit& e)
{
    QStringList l;
    for (const AgeEditRow& r : e.rows()) l << r.num + QLatin1Char(':') + r.label + QLatin1Char(':') + r.bound;
    return l;
}

TEST(AgeListEdit, BoundsRelabelTheirNeighboursAndOpenANewEnd)
{
    AgeListEdit e; // empty list
    EXPECT_EQ(labels(e), (QStringList{"01:0天以上:"}));
    EXPECT_EQ(e.setBound(0, QStringLiteral("0")).message, QStringLiteral("总天数应大于0！"));
    EXPECT_TRUE(e.setBound(0, QStringLiteral("４５")).accepted); // full-width digits
    EXPECT_EQ(labels(e), (QStringList{"01:1-45天:45", "02:45天以上:"}));

    AgeListEdit d(defaultAgeIntervals());
    EXPECT_TRUE(d.setBound(1, QStringLiteral("75")).accepted);
    EXPECT_EQ(d.rows()[1].label, QStringLiteral("31-75天"));
    EXPECT_EQ(d.rows()[2].label, QStringLiteral("76-90天"));
    const std::pair<QString, QString> refused[] = {{QString(), "请输入总天数！"}, {"0", "总天数应大于0！"}, {"90", "总天数应小于90"}, {"30", "总天数应大于30"}};
    for (const auto& [text, msg] : refused) {
        const AgeEditCheck c = d.setBound(1, text);
        EXPECT_FALSE(c.accepted) << text.toStdString();
        EXPECT_EQ(c.message, msg);
    }
    EXPECT_EQ(d.rows()[1].bound, QStringLiteral("75"));
}

TEST(AgeListEdit, DeleteAddAndLeave)
{
    AgeListEdit a(defaultAgeIntervals());
    EXPECT_TRUE(a.remove(2).accepted); // 61-90: the old fourth row runs from the second's bound
    EXPECT_EQ(labels(a), (QStringList{"01:1-30天:30", "02:31-60天:60", "03:60-120天:120", "04:121-365天:365", "05:365天以上:"}));
    AgeListEdit b(defaultAgeIntervals());
    b.remove(4);
    EXPECT_EQ(b.rows().back().label, QStringLiteral("120天以上"));
    b.remove(0);
    EXPECT_EQ(b.rows()[0].label, QStringLiteral("1-60天"));
    EXPECT_EQ(b.remove(b.count() - 1).message, QStringLiteral("此行不能删除！"));

    AgeListEdit c(defaultAgeIntervals());
    EXPECT_TRUE(c.add(3).accepted);
    EXPECT_EQ(c.rows()[3].num, QStringLiteral("04"));
    EXPECT_EQ(c.rows()[4].num, QStringLiteral("05"));
    EXPECT_EQ(c.firstMissingBound(), 3);
    c.dropEmptyRow();
    EXPECT_EQ(c.intervals(), defaultAgeIntervals());

    AgeIntervals full;
    for (int i = 1; i <= 99; ++i) full.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), i < 99 ? i : 0, QStringLiteral("x")});
    AgeListEdit f(full);
    EXPECT_EQ(f.add(5).message, QStringLiteral("最大账龄区间数为99个，无法增加账龄区间！"));
    const AgeEditCheck last = f.setBound(98, QStringLiteral("500"));
    EXPECT_TRUE(last.accepted);
    EXPECT_EQ(last.message, QStringLiteral("最大账龄区间数为99个，无法增加账龄区间！"));
    EXPECT_EQ(f.count(), 99);
}

// A bound given around a row added without one takes the nearest bounds as its neighbours, and
// the added row keeps its empty label, so that 退出 still drops it.
TEST(AgeListEdit, BoundsAroundAnAddedRowPassItOver)
{
    AgeListEdit e(defaultAgeIntervals());
    ASSERT_TRUE(e.add(3).accepted); // empty row 04 before 91-120天
    EXPECT_EQ(e.setBound(4, QStringLiteral("80")).message, QStringLiteral("总天数应大于90"));
    EXPECT_TRUE(e.setBound(4, QStringLiteral("100")).accepted);
    EXPECT_EQ(e.setBound(2, QStringLiteral("105")).message, QStringLiteral("总天数应小于100"));
    EXPECT_TRUE(e.setBound(2, QStringLiteral("85")).accepted);
    EXPECT_EQ(labels(e), (QStringList{"01:1-30天:30", "02:31-60天:60", "03:61-85天:85", "04::", "05:86-100天:100", "06:101-365天:365", "07:365天以上:"}));
    e.dropEmptyRow();
    EXPECT_EQ(e.intervals()[3], (AgeInterval{QStringLiteral("04"), 100, QStringLiteral("86-100天")}));
}

class AgeRangeWindow : public test::AgingEnv {};

TEST_F(AgeRangeWindow, EditedListIsSavedOnExitAndOtherKindsStay)
{
    const AgeIntervals gg = loadAgeIntervals(*c, AgeKind::Person);
    frmSetRange w(sys, AgeKind::CustomerDunning);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("账龄区间设置"));
    ASSERT_EQ(w.grdSetRange->rowCount(), 6);
    // Type a new bound into row 2 through the grid cell.
    w.grdSetRange->item(1, 2)->setText(QStringLiteral("45"));
    EXPECT_EQ(w.grdSetRange->item(1, 1)->text(), QStringLiteral("31-45天"));
    EXPECT_EQ(w.grdSetRange->item(2, 1)->text(), QStringLiteral("46-90天"));
    w.grdSetRange->setCurrentCell(4, 2);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.cmdDel->click();
    ASSERT_EQ(w.grdSetRange->rowCount(), 5);
    // 增加 leaves the buttons off until the bound is given. Leaving the grid after 增加 without
    // a bound: No keeps the row, Yes drops it.
    w.grdSetRange->setCurrentCell(0, 2);
    w.cmdAdd->click();
    ASSERT_EQ(w.grdSetRange->rowCount(), 6);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    w.leaveGrid();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("是否删除序号为01的区间吗？"));
    EXPECT_EQ(w.grdSetRange->rowCount(), 6);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.leaveGrid();
    EXPECT_EQ(w.grdSetRange->rowCount(), 5);
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    w.cmdAdd->click();
    EXPECT_FALSE(w.cmdDel->isEnabled());
    test::shootWindow(&w, "range.png", "GL_SHOTS");
    // 退出 itself drops the row still without a label, asking nothing, and saves.
    ui::clearShownMessages();
    EXPECT_TRUE(w.exitAndSave());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    const AgeIntervals saved = loadAgeIntervals(*c, AgeKind::CustomerDunning);
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[1], (AgeInterval{QStringLiteral("02"), 45, QStringLiteral("31-45天")}));
    EXPECT_EQ(saved[4], (AgeInterval{QStringLiteral("05"), 0, QStringLiteral("120天以上")}));
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Person), gg);
}

// 删除 of a middle interval: the customer and supplier aging lists start the following row the
// day after the preceding bound; the lists of the twin window start it on the bound itself.
TEST_F(AgeRangeWindow, DeletedMiddleIntervalRelabelsTheNextRowByKind)
{
    const std::pair<AgeKind, const char*> cases[] = {{AgeKind::Customer, "31-90天"},     {AgeKind::Supplier, "31-90天"},
                                                     {AgeKind::Person, "30-90天"},       {AgeKind::CustomerDunning, "30-90天"},
                                                     {AgeKind::SupplierDunning, "30-90天"}};
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    for (const auto& [kind, label] : cases) {
        SCOPED_TRACE(label + std::to_string(int(kind)));
        AgeListEdit e(defaultAgeIntervals(), ageNextDayOnDelete(kind));
        ASSERT_TRUE(e.remove(1).accepted);
        EXPECT_EQ(e.rows()[1].label, QString::fromUtf8(label));
        frmSetRange w(sys, kind);
        ASSERT_EQ(w.grdSetRange->rowCount(), 6);
        w.grdSetRange->setCurrentCell(1, 2); // 31-60天
        w.cmdDel->click();
        ASSERT_EQ(w.grdSetRange->rowCount(), 5);
        EXPECT_EQ(w.grdSetRange->item(1, 0)->text(), QStringLiteral("02"));
        EXPECT_EQ(w.grdSetRange->item(1, 1)->text(), QString::fromUtf8(label));
        // The first and the last bounded rows read the same in every list.
        w.grdSetRange->setCurrentCell(0, 2);
        w.cmdDel->click();
        EXPECT_EQ(w.grdSetRange->item(0, 1)->text(), QStringLiteral("1-90天"));
        w.grdSetRange->setCurrentCell(2, 2);
        w.cmdDel->click();
        EXPECT_EQ(w.grdSetRange->item(2, 1)->text(), QStringLiteral("120天以上"));
    }
    ui::setMessageScript({});
}

// The cell editor is open on row r's bound and holds the keyboard.
::testing::AssertionResult editorOnBound(const frmSetRange& w, int r)
{
    QWidget* f = QApplication::focusWidget();
    QWidget* editor = w.grdSetRange->indexWidget(w.grdSetRange->model()->index(r, 2));
    const bool editing = editor && editor->isVisible();
    if (editing && f && (f == editor || editor->isAncestorOf(f)) && w.grdSetRange->currentRow() == r && w.grdSetRange->currentColumn() == 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "editing " << editing << " focus " << (f ? f->metaObject()->className() : "none") << " current "
                                         << w.grdSetRange->currentRow() << "," << w.grdSetRange->currentColumn() << " wanted " << r << ",2";
}

void settle() { QTest::qWait(60); }

// After 增加 on the fourth interval, Tab inside the grid keeps the editor on the new row's
// bound; pressing 退出 asks once whether the row goes, and 否 brings the editor back onto it,
// twice over; what is typed then is that row's bound, and 退出 saves without asking again.
// Both interval dialogs.
TEST_F(AgeRangeWindow, AddedRowWithoutBoundKeepsTheEditorThroughTabAndNo)
{
    const QString asked = QStringLiteral("是否删除序号为04的区间吗？");
    for (AgeKind kind : {AgeKind::Customer, AgeKind::Person}) {
        SCOPED_TRACE(int(kind));
        frmSetRange w(sys, kind);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grdSetRange->setCurrentCell(3, 1);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        settle();
        ASSERT_EQ(w.grdSetRange->rowCount(), 7);
        EXPECT_TRUE(editorOnBound(w, 3));

        RealBoxes boxes({QStringLiteral("否"), QStringLiteral("否")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_TRUE(editorOnBound(w, 3));
        EXPECT_TRUE(boxes.asked.isEmpty());

        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        settle();
        EXPECT_EQ(boxes.asked, QStringList{asked});
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(editorOnBound(w, 3));
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        settle();
        EXPECT_EQ(boxes.asked, (QStringList{asked, asked}));
        ASSERT_TRUE(w.isVisible());
        ASSERT_TRUE(editorOnBound(w, 3));

        // A bound below the row above is refused with its message; the editor stays on the row.
        boxes.answer(QStringLiteral("确定"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(boxes.asked.value(2), QStringLiteral("总天数应大于90"));
        ASSERT_TRUE(editorOnBound(w, 3));
        EXPECT_TRUE(w.grdSetRange->item(3, 2)->text().isEmpty());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(w.grdSetRange->item(3, 2)->text(), QStringLiteral("100"));
        EXPECT_EQ(w.grdSetRange->item(3, 1)->text(), QStringLiteral("91-100天"));
        EXPECT_EQ(w.grdSetRange->item(4, 1)->text(), QStringLiteral("101-120天"));
        EXPECT_EQ(w.grdSetRange->item(4, 2)->text(), QStringLiteral("120"));
        EXPECT_TRUE(w.cmdAdd->isEnabled());

        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        settle();
        EXPECT_EQ(boxes.asked.size(), 3);
        EXPECT_FALSE(w.isVisible());
        const AgeIntervals saved = loadAgeIntervals(*c, kind);
        ASSERT_EQ(saved.size(), 7u);
        EXPECT_EQ(saved[2], (AgeInterval{QStringLiteral("03"), 90, QStringLiteral("61-90天")}));
        EXPECT_EQ(saved[3], (AgeInterval{QStringLiteral("04"), 100, QStringLiteral("91-100天")}));
        EXPECT_EQ(saved[4], (AgeInterval{QStringLiteral("05"), 120, QStringLiteral("101-120天")}));
    }
}

// 是 to the question drops the added row and 退出 goes on to save and close: one question for
// one press, whether the focus went to 退出 first or the press moved it there.
TEST_F(AgeRangeWindow, YesDropsTheAddedRowAndExitSavesAskingOnce)
{
    for (bool focusFirst : {false, true}) {
        SCOPED_TRACE(focusFirst);
        const AgeIntervals before = loadAgeIntervals(*c, AgeKind::Supplier);
        frmSetRange w(sys, AgeKind::Supplier);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grdSetRange->setCurrentCell(0, 2);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        settle();
        ASSERT_TRUE(editorOnBound(w, 0));
        RealBoxes boxes({QStringLiteral("是")});
        if (focusFirst) {
            w.cmdExit->setFocus(Qt::TabFocusReason);
            settle();
            EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("是否删除序号为01的区间吗？")});
            EXPECT_EQ(w.grdSetRange->rowCount(), 6);
            EXPECT_TRUE(w.cmdAdd->isEnabled());
            QTest::keyClick(w.cmdExit, Qt::Key_Space);
        } else {
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        }
        settle();
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("是否删除序号为01的区间吗？")});
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Supplier), before);
    }
}

// Esc in the editor of a row added without a bound closes the editor; a second Esc leaves the
// window without a question and stores nothing.
TEST_F(AgeRangeWindow, EscTwiceLeavesWithoutSaving)
{
    const AgeIntervals before = loadAgeIntervals(*c, AgeKind::Customer);
    frmSetRange w(sys, AgeKind::Customer);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.grdSetRange->setCurrentCell(2, 2);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    settle();
    ASSERT_TRUE(editorOnBound(w, 2));
    RealBoxes boxes({});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Customer), before);
}

TEST_F(AgeRangeWindow, SaveRefusedWhenAnotherStationSavedFirst)
{
    frmSetRange w(sys, AgeKind::Customer);
    AgeIntervals theirs = loadAgeIntervals(*c, AgeKind::Customer);
    const AgeIntervals before = theirs;
    theirs.erase(theirs.begin());
    theirs[0].label = QStringLiteral("1-60天");
    ASSERT_EQ(saveAgeIntervals(*c, AgeKind::Customer, before, theirs).outcome, AgeSaveOutcome::Saved);
    theirs = loadAgeIntervals(*c, AgeKind::Customer);
    ui::clearShownMessages();
    EXPECT_FALSE(w.exitAndSave());
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Customer), theirs);
    // The window now shows the stored list and saves it from there.
    EXPECT_EQ(w.grdSetRange->rowCount(), 5);
    EXPECT_TRUE(w.exitAndSave());
}

} // namespace

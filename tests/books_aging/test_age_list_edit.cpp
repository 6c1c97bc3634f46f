// Editing rules of the interval window, and the window itself saving its list.
#include "AgingFixture.h"
#include "books/aging/AgeListEdit.h"
#include "WindowShot.h"
#include "books/aging/frmSetRange.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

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
    // 退出 asks about the row without a bound too; Yes drops it and saves.
    ui::clearShownMessages();
    EXPECT_TRUE(w.exitAndSave());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("是否删除序号为01的区间吗？"));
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

// After 增加, the focus leaving the cell editor for 退出, and 退出 pressed, ask whether the
// empty row goes: No keeps it with the editor on its bound and stores nothing; Yes drops it
// and 退出 saves and closes, asked once. Both interval dialogs.
TEST_F(AgeRangeWindow, EmptyAddedRowIsAskedAboutOnLeavingTheGridAndOnExit)
{
    for (AgeKind kind : {AgeKind::Customer, AgeKind::Person}) {
        SCOPED_TRACE(int(kind));
        const AgeIntervals before = loadAgeIntervals(*c, kind);
        frmSetRange w(sys, kind);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grdSetRange->setCurrentCell(2, 2);
        w.cmdAdd->click();
        ASSERT_EQ(w.grdSetRange->rowCount(), 7);
        ASSERT_TRUE(w.grdSetRange->isAncestorOf(QApplication::focusWidget())); // the bound's editor
        int answer = ui::vbNo;
        ui::setMessageScript([&answer](const ui::ShownMessage&) { return answer; });
        ui::clearShownMessages();
        auto questions = [] {
            QStringList t;
            for (const auto& m : ui::shownMessages()) t << m.text;
            return t;
        };
        const QString asked = QStringLiteral("是否删除序号为03的区间吗？");

        w.cmdExit->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        EXPECT_EQ(questions(), QStringList{asked});
        EXPECT_EQ(w.grdSetRange->rowCount(), 7);
        EXPECT_EQ(w.grdSetRange->currentRow(), 2);
        EXPECT_TRUE(w.grdSetRange->isAncestorOf(QApplication::focusWidget()));

        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QTest::qWait(10);
        EXPECT_EQ(questions(), (QStringList{asked, asked}));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.grdSetRange->rowCount(), 7);

        answer = ui::vbYes;
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QTest::qWait(10);
        EXPECT_EQ(questions(), (QStringList{asked, asked, asked}));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.list().count(), 6);
        EXPECT_EQ(loadAgeIntervals(*c, kind), before);
    }
    ui::setMessageScript({});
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

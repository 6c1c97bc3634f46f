// An exception that escapes an event handler or a slot is shown where the event is delivered
// and the program goes on with its windows and their data.
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/ui/GlApplication.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gl;

namespace {
// Both tests count and index the shown messages from zero, so SetUp empties that list first. The
// script answers a box with OK at once; without it a modal box would wait for a user and the test
// would hang.
class EventErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    }
    void TearDown() override { ui::clearMessageScript(); }
};
} // namespace

TEST_F(EventErrors, AnErrorInAHandlerIsShownAndTheWindowKeepsItsData)
{
    // Under a plain QApplication an exception leaving a slot is not turned into a message, so the
    // rest would prove nothing about GlApplication.
    ASSERT_NE(qobject_cast<ui::GlApplication*>(QCoreApplication::instance()), nullptr);
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* box = new QLineEdit(&form);
    auto* button = new QPushButton(QStringLiteral("保存"), &form);
    lay->addWidget(box);
    lay->addWidget(button);
    int clicks = 0;
    // The click count picks the exception type: a standard one, then a DbError, then a MoneyError.
    QObject::connect(button, &QPushButton::clicked, &form, [&clicks] {
        ++clicks;
        if (clicks == 1) throw std::runtime_error("处理失败");
        if (clicks == 2) throw DbError(2627, QStringLiteral("违反唯一约束"));
        throw MoneyError("金额溢出");
    });
    form.show();
    box->setText(QStringLiteral("未保存的数据"));

    // A DbError is shown with its number behind the text, so 2627 appears in brackets although the
    // thrown text lacks it.
    const QStringList expected{QStringLiteral("处理失败"), QStringLiteral("违反唯一约束(2627)"), QStringLiteral("金额溢出")};
    for (int i = 0; i < 3; ++i) QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicks, 3);
    ASSERT_EQ(ui::shownMessages().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui::shownMessages()[i].text, expected[i]);
        EXPECT_EQ(ui::shownMessages()[i].title, QStringLiteral("提示信息"));
        // The mask keeps the icon bits of the style and drops those for the buttons.
        EXPECT_EQ(ui::shownMessages()[i].style & 0x70, int(ui::vbCritical));
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("未保存的数据"));

    // Keys reach the window as before.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("未保存的数据x"));
}

TEST_F(EventErrors, AnErrorInAQueuedCallIsShownAndTheEventLoopGoesOn)
{
    bool after = false;
    QTimer::singleShot(0, [] { throw std::logic_error("定时处理失败"); });
    // Started after the throwing timer and due at the same moment, so it becomes true just when
    // the loop outlives the exception.
    QTimer::singleShot(0, [&after] { after = true; });
    QTest::qWait(50);
    EXPECT_TRUE(after);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("定时处理失败"));
}

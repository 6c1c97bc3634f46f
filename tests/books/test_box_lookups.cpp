// F2 in a condition box presses its lookup button, and only while the button is enabled.
#include "common/widgets/BoxLookups.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gl;

TEST(BoxLookups, F2PressesTheButtonOfTheBox)
{
    QWidget w;
    auto* box = new QLineEdit(&w);
    int picked = 0;
    QPushButton* b = LookupButton(&w, "cmdPick", [&picked] { ++picked; });
    PressOnF2(box, b);
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(picked, 1);
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(box->text(), QStringLiteral("a"));
    b->setEnabled(false);
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(picked, 1);
    // A pick that throws is reported, not passed on.
    gl::ui::setMessageScript([](const gl::ui::ShownMessage&) { return gl::ui::vbOK; });
    gl::ui::clearShownMessages();
    QPushButton* bad = LookupButton(&w, "cmdBad", [] { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(bad->click());
    ASSERT_EQ(gl::ui::shownMessages().size(), 1);
    EXPECT_EQ(gl::ui::shownMessages().first().text, QStringLiteral("出错:x"));
    gl::ui::clearMessageScript();
}

// F2 in a condition box presses its lookup button, and only while the button is enabled.
#include "common/widgets/BoxLookups.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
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

// The date boxes filter what is typed as the keys come: each row types one key into a box
// holding a text (all of it selected or not) and names the text the box holds afterwards.
TEST(BoxLookups, DateBoxesTakeOnlyTheKeysOfADate)
{
    struct Row {
        const char* filter; // "typed": the date typed as it goes; "box": digits and separators, ten at most
        const char* before;
        bool selectAll;
        const char* key; // text of the key ("\b": Backspace)
        const char* after;
    };
    const Row rows[] = {
        {"typed", "2004", false, "5", "2004"},            // the fifth character must be a separator
        {"typed", "2004", false, ".", "2004."},
        {"typed", "2004.04", false, "-", "2004.04"},      // another separator than the one in use
        {"typed", "2004.04", false, ".", "2004.04."},
        {"typed", "20", false, "/", "20/"},               // a two-digit year
        {"typed", "200", false, ".", "200"},              // not after three characters
        {"typed", "2004.04.21", false, "1", "2004.04.21"}, // ten characters at most
        {"typed", "2004.04.21", true, "1", "1"},          // a selection counts as replaced
        {"typed", "2004.04.21", false, "\b", "2004.04.2"},
        {"typed", "", false, " ", ""},
        {"typed", "", false, "a", ""},
        {"typed", "", false, "\xef\xbc\x92", "\xef\xbc\x92"},    // a full-width digit
        {"box", "2004.04.21", false, "5", "2004.04.21"},
        {"box", "2004.04.21", false, "\b", "2004.04.2"},
        {"box", "2004.04.21", true, "2", "2"},
        {"box", "2004", false, "a", "2004"},
        {"box", "2004", false, "/", "2004/"},
        {"box", "2004", false, "\xef\xbc\x90", "2004\xef\xbc\x90"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.filter) + " [" + r.before + "] + [" + r.key + "]");
        QWidget w;
        auto* box = new QLineEdit(&w);
        if (QLatin1String(r.filter) == QLatin1String("typed")) DateKeyPress(box);
        else DateBoxKeys(box);
        box->setText(QString::fromUtf8(r.before));
        if (r.selectAll) box->selectAll();
        else box->setCursorPosition(int(box->text().size()));
        const QString key = QString::fromUtf8(r.key);
        if (key == QLatin1String("\b")) QTest::keyClick(box, Qt::Key_Backspace);
        else {
            // Full-width digits come from an input method: a key the keyboard map does not know.
            const QChar c = key.at(0);
            const Qt::Key code = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, box, code, key, Qt::NoModifier);
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(r.after));
    }
}

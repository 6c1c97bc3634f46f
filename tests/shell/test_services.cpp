// Right-click menu of book windows, shell utilities and the portal link.
#include "ShellFixture.h"
#include "shell/RightMenu.h"
#include "shell/SuperLink.h"
#include "common/core/WindowServices.h"

#include "platform/ui/ShellUtil.h"

#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace gl;
using namespace gl::test;

namespace {
// Checks the menus built from a window's registered commands, the stored toolbar style, the
// arithmetic evaluator, the local-socket link and the lookup of open windows by caption. Book is
// both the widget and the command table handed to the menu builders, and its commands leave a mark
// in ran, so a test can trigger a menu action and see that it reached the window. Where a message
// box may come up, a script answers it and the test reads it back from the list of shown messages.
class Book : public QWidget, public BookCommands {
public:
    Book()
    {
        // Commands are registered with a leading "r", while the keywords given to buildRightMenu
        // go without it: "print" finds rPrint.
        registerCommand(QStringLiteral("rPrint"), [this] { ran << QStringLiteral("print"); });
        registerCommand(QStringLiteral("rHelp"), [this] { ran << QStringLiteral("help"); });
    }
    QStringList ran;
};

// Flattens a menu to object names with "-" for a separator, so one comparison covers order,
// grouping and absent items.
QStringList names(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}
} // namespace

TEST(RightMenu, FixedOrderOnlyImplementedCommandsExactKeywords)
{
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
    ui::clearShownMessages();
    Book book;
    // The request runs help, se1, print and names help twice; the menu still comes out as print,
    // separator, help. Order is the menu's own and a repeated keyword adds no second item.
    std::unique_ptr<QMenu> m(buildRightMenu(&book, {QStringLiteral("help"), QStringLiteral("se1"), QStringLiteral("print"),
                                                    QStringLiteral("setup"), QStringLiteral("Preview"), QStringLiteral("help")}));
    ASSERT_TRUE(m);
    // "setup" is not implemented by the window, "Preview" is no keyword.
    EXPECT_EQ(names(m.get()), (QStringList{QStringLiteral("rPrint"), QStringLiteral("-"), QStringLiteral("rHelp")}));
    m->actions().last()->trigger();
    EXPECT_EQ(book.ran, QStringList{QStringLiteral("help")});

    // The third argument greys an item out: a keyword in both lists stays in the menu but cannot
    // be triggered.
    std::unique_ptr<QMenu> d(buildRightMenu(&book, {QStringLiteral("print")}, {QStringLiteral("print")}));
    EXPECT_FALSE(d->actions().first()->isEnabled());

    // No keywords at all gives a null menu and exactly one message, which is why the shown
    // messages were cleared at the start.
    EXPECT_EQ(buildRightMenu(&book, {}), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("至少要给出一个右键菜单关键字"));
    EXPECT_EQ(rightMenuItems().size(), 66);
    ui::clearMessageScript();
}

TEST(ShellUtil, ToolbarStyleSetting)
{
    // Sends the user's INI settings to a temporary directory. Format and path must be set before
    // the first QSettings object is made, because existing objects do not follow a later setPath.
    QTemporaryDir dir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const QString key = appearanceKey() + QStringLiteral("/Toolbar Style");
    QSettings().remove(key);
    EXPECT_EQ(ReadToolbarStyle(), 1);
    struct Case { const char* stored; int style; };
    // Reading accepts more than writing produces: "Text" and an empty value give 1, and the
    // unknown "x" gives 2 just as "P" does.
    for (const Case& c : {Case{"Text", 1}, Case{"", 1}, Case{"P", 2}, Case{"x", 2}}) {
        QSettings().setValue(key, QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadToolbarStyle(), c.style) << c.stored;
    }
    WriteToolbarStyle(1);
    EXPECT_EQ(QSettings().value(key).toString(), QStringLiteral("T"));
    WriteToolbarStyle(2);
    EXPECT_EQ(QSettings().value(key).toString(), QStringLiteral("P"));
}

TEST(ShellUtil, CalculatorArithmetic)
{
    struct Case { const char* text; bool ok; double value; };
    // 1+2*3 must give 7, not the 9 of a plain left-to-right reading, and -4/8 needs both a leading
    // minus and a fractional result.
    for (const Case& c : {Case{"1+2*3", true, 7}, Case{"(1+2)*3", true, 9}, Case{"-4/8", true, -0.5},
                          Case{"1/0", false, 0}, Case{"2*(3", false, 0}, Case{"abc", false, 0}}) {
        double v = 0;
        EXPECT_EQ(evaluateArithmetic(QString::fromLatin1(c.text), v), c.ok) << c.text;
        // After a failure v is not looked at, so callers should rely on the return value alone.
        if (c.ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
    }
}

TEST(SuperLinkTest, CommandsArriveAndAreAnswered)
{
    QStringList got;
    // The handler's result picks the reply: true sends OK, false sends REFUSED. It captures got by
    // reference, so got is declared first and outlives the link.
    SuperLink link([&](const QString& cmd) {
        got << cmd;
        return cmd != QStringLiteral("busy");
    });
    const QString name = SuperLink::serverName(QStringLiteral("999"), QStringLiteral("2026")) + QStringLiteral("-test");
    ASSERT_TRUE(link.listen(name));
    QLocalSocket sock;
    sock.connectToServer(name);
    ASSERT_TRUE(sock.waitForConnected(2000));
    // Two commands go out in one write; the newline ends a command, while TABs and the trailing
    // comma belong to its text.
    sock.write("GL0201\t填制凭证\tGL0201,\nbusy\n");
    sock.flush();
    QByteArray answer;
    // Link and socket share this thread, so the event loop has to run between reads. The wait ends
    // at two answer lines or after 50 rounds of 20 ms, about one second.
    for (int i = 0; i < 50 && answer.count('\n') < 2; ++i) {
        QTest::qWait(20);
        answer += sock.readAll();
    }
    EXPECT_EQ(answer, QByteArray("OK\nREFUSED\n"));
    EXPECT_EQ(got, (QStringList{QStringLiteral("GL0201\t填制凭证\tGL0201,"), QStringLiteral("busy")}));
}

TEST(RightMenu, TextLabelsOfTheToolbarGoAndComeBack)
{
    Book book;
    auto* bar = new QToolBar(&book);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->addAction(QStringLiteral("打印"));
    bar->addAction(QStringLiteral("预览"));
    // Puts the captions back after they were emptied. The captured bar stays valid because book
    // owns it as a child.
    book.registerCommand(QStringLiteral("TBReDraw"), [bar] {
        bar->actions()[0]->setText(QStringLiteral("打印"));
        bar->actions()[1]->setText(QStringLiteral("预览"));
    });
    std::unique_ptr<QMenu> m(buildToolbarMenu(&book));
    QAction* xz = m->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
    ASSERT_NE(xz, nullptr);
    EXPECT_TRUE(xz->isChecked());
    xz->trigger();
    EXPECT_TRUE(bar->actions()[0]->text().isEmpty());
    EXPECT_TRUE(bar->actions()[1]->text().isEmpty());
    // A newly built menu shows the unchecked state, so that state does not live in the first menu.
    std::unique_ptr<QMenu> again(buildToolbarMenu(&book));
    QAction* xz2 = again->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
    EXPECT_FALSE(xz2->isChecked());
    xz2->trigger();
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("预览"));
}

TEST_F(ShellTest, OpenWindowLookups)
{
    start();
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("Detail明细账"));
    main->MDIClient->addSubWindow(w)->show();
    // Letter case is ignored, but a trailing blank makes a different caption.
    EXPECT_TRUE(IsFormOpenByCaption(QStringLiteral("DETAIL明细账")));
    EXPECT_FALSE(IsFormOpenByCaption(QStringLiteral("Detail明细账 ")));
}

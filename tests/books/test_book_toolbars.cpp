// The toolbars and right-click menus of the book windows, each as its window lays it out:
// buttons in their order with their separators, the tooltips that differ from the caption,
// a picture on every button, the buttons that stay down, and the menu's entries and captions.
#include "BookSessionTest.h"

#include "books/balance/YeCond.h"
#include "books/balance/yemain.h"
#include "books/cashflow/CfStatements.h"
#include "books/cashflow/DigestWindow.h"
#include "books/cashier/frmrjz.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/compmc/frmSynDis.h"
#include "books/daily/frmrbb.h"
#include "books/detail/mxz.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookServices.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/kmhz/frmPzhzZx.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmdlzcx.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace gl;
using namespace gl::books;

namespace {

// Adds nothing to the session fixture, and gives these tests a suite name of their own. The sys
// that most window constructors below receive comes from that base.
class BookToolbars : public test::BookSessionTest {};

// The toolbar left to right: captions, "|" a separator.
QString toolRow(BookWindow* w)
{
    // Captions and separators are joined with single blanks, so an expected row must hold exactly
    // one blank between entries: four print buttons, a separator and a query button read as "设置 打印
    // 预览 输出 | 查询".
    QStringList out;
    for (QAction* a : w->toolBar()->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out.join(QLatin1Char(' '));
}

// The right-click menu as the user sees it, "-" a separator.
QString menuRow(BookWindow* w)
{
    // The menu is owned here and deleted on return, so its captions are copied into the list
    // rather than handing out its actions.
    std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
    QStringList out;
    // With no menu built, the result is an empty string, the same as for a menu without entries.
    if (m)
        for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out.join(QLatin1Char(' '));
}

// "设置=打印设置 输出=数据输出" as a map.
QMap<QString, QString> pairs(const char* text)
{
    // Entries are cut at blanks, so neither a caption nor a tooltip in the table may contain one.
    // Skipping empty parts makes an empty text give an empty map instead of one entry with an
    // empty name.
    QMap<QString, QString> out;
    for (const QString& p : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.insert(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
    return out;
}

} // namespace

TEST_F(BookToolbars, EachWindowLaysOutItsOwnToolbarAndMenu)
{
    using Make = std::function<BookWindow*()>;
    // Shared by the windows whose three print buttons all have longer tooltips. Further pairs are
    // appended with a leading blank, which keeps them apart when the text is split. Rows such as
    // mxz_x write their own list because 预览 shows its plain caption there.
    const char* const kPrintTips = "设置=打印设置 预览=打印预览 输出=数据输出";
    // A window is described by a function that makes it, not by the window itself, so nothing is
    // built until the loop reaches its row.
    const struct {
        const char* window;
        Make make;
        const char* tools;
        // A QString, unlike the other texts, because many rows put it together at run time from
        // the shared print tooltips.
        QString tips;      // caption=tooltip where they differ
        // Separated by blanks; an empty text means that no button of the window may be checkable.
        const char* down;  // buttons that stay down
        const char* menu;  // nullptr: the window has no menu list of its own
    } cases[] = {
        {"mxz", [&] { return new detail::mxz(sys); }, "设置 打印 预览 输出 | 查询 过滤 摘要 | 锁定 还原 | 凭证 总账 | 帮助 退出", "", "锁定",
         "打印设置 打印 预览 数据输出 - 查询 过滤 - 锁定摘要 还原列宽 - 联查凭证 联查总账 - 帮助 退出"},
        {"mxz_x", [&] { return new chrono::mxz_x(sys); }, "设置 打印 预览 输出 | 查询 | 上级 | 转换 还原 | 凭证 | 帮助 退出",
         "设置=打印设置 输出=数据输出 上级=显示上级科目 转换=中英文科目转换 还原=还原默认列宽 凭证=联查凭证", "上级",
         "打印设置 打印 打印预览 数据输出 - 查询 - 显示上级科目 - 科目名称切换 还原 - 联查凭证 - 帮助 退出"},
        {"zzmain", [&] { return new ledger::zzmain(sys); }, "设置 打印 预览 输出 | 查询 | 还原 | 明细 | 帮助 退出", "", "",
         "打印设置 打印 预览 数据输出 - 查询 还原列宽 联查明细 - 帮助 退出"},
        {"yemain", [&] { return new balance::yemain(sys); }, "设置 打印 预览 输出 | 查询 定位 过滤 | 转换 还原 | 专项 累计 | 帮助 退出", "", "累计",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 过滤 - 科目名称切换 还原 - 查专项明细 查累计发生 - 帮助 退出"},
        {"frmBookCodeAcc detail", [&] { return new codeacc::frmBookCodeAcc(nullptr, codeacc::CodeAccMode::Detail); },
         "设置 打印 预览 输出 | 查询 总账 凭证 还原 | 帮助 退出", "", "", nullptr},
        {"frmBookCodeAcc summary", [&] { return new codeacc::frmBookCodeAcc(nullptr, codeacc::CodeAccMode::Summary); },
         "设置 打印 预览 输出 | 查询 明细 还原 | 帮助 退出", "", "", nullptr},
        {"frmPzhzKm", [&] { return new kmhz::frmPzhzKm(sys); }, "设置 打印 预览 输出 | 查询 定位 | 还原 | 转换 | 专项 详细 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 还原=还原标准列宽 转换=中英文科目转换 专项=专项明细 详细=明细信息", "",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 - 科目名称切换 - 查专项明细 详细信息 - 帮助"},
        {"frmPzhzZx", [&] { return new kmhz::frmPzhzZx(sys, kmhz::PzhzCond{}, kmhz::PzhzAuxHead{}); }, "设置 打印 预览 输出 | 还原 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 还原=还原标准列宽", "", "打印设置 打印 打印预览 数据输出 - 帮助"},
        {"frmPzhzDf", [&] { return new kmhz::frmPzhzDf(sys, kmhz::PzhzCond{}, QStringLiteral("1001"), QStringLiteral("库存现金")); },
         "设置 打印 预览 输出 | 级别 切换 还原 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 级别=设置科目级别 切换=切换汇总方式 还原=还原标准列宽", "", "打印设置 打印 打印预览 数据输出 - 帮助"},
        {"frmZYHZ", [&] { return new cashflow::frmZYHZ(sys); }, "设置 打印 预览 输出 | 查询 排序 | 帮助 退出", "", "",
         "打印设置 打印 打印预览 数据输出 - 查询 排序 - 帮助"},
        {"frmXJLLTJB", [&] { return new cashflow::CfWindow(sys, true); }, "设置 打印 预览 输出 | 查询 | 明细 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 明细=联查明细表", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查明细账 - 帮助 退出"},
        {"frmXJLLMXB", [&] { return new cashflow::CfWindow(sys, false); }, "设置 打印 预览 输出 | 查询 定位 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 凭证=联查凭证", "", "打印设置 打印 打印预览 数据输出 - 查询 定位 - 联查凭证 - 帮助 退出"},
        {"frmrjz", [&] { return new cashier::frmrjz(sys, 0); }, "设置 打印 预览 输出 | 查询 过滤 摘要 | 锁定 还原 | 凭证 总账 | 帮助 退出",
         "设置=打印设置 输出=数据输出 锁定=锁定摘要列 还原=还原默认列宽 凭证=联查凭证 总账=联查总账", "锁定",
         "打印设置 打印 打印预览 数据输出 - 查询 过滤 - 锁定摘要 还原 - 联查凭证 联查总账 - 帮助 退出"},
        {"frmrbb", [&] { return new daily::frmrbb(sys, 0); }, "设置 打印 预览 输出 | 日报 | 查询 | 昨日 还原 | 帮助 退出",
         "设置=打印设置 输出=数据输出 日报=打印日报单 昨日=查看昨日数据 还原=还原列宽", "昨日",
         "打印设置 打印 打印预览 数据输出 - 打印日报单 - 查询 - 查看昨日数据 还原 - 帮助 退出"},
        {"frmdlzcx", [&] { return new multicol::frmdlzcx(sys); }, "设置 打印 预览 输出 | 查询 | 转换 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 转换=科目编码名称转换 凭证=联查凭证", "",
         "打印设置 打印 打印预览 数据输出 - 查询 - 科目编码名称切换 - 联查凭证 - 帮助"},
        {"frmBmDlmx", [&] { return new multicol::frmAuxDlmx(sys, multicol::dlzDept); }, "设置 打印 预览 输出 | 查询 摘要 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 摘要=摘要选择 凭证=联查凭证", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查凭证 - 帮助"},
        {"frmXmDlmx", [&] { return new multicol::frmAuxDlmx(sys, multicol::dlzItem); }, "设置 打印 预览 输出 | 查询 摘要 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 摘要=摘要选择 凭证=联查凭证", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查凭证 - 帮助"},
        {"frmXmFLDlmx", [&] { return new multicol::frmAuxDlmx(sys, multicol::dlzItemCategory); }, "设置 打印 预览 输出 | 查询 摘要 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 摘要=摘要选择 凭证=联查凭证", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查凭证 - 帮助"},
        {"frmSynDis", [&] { return new compmc::frmSynDis(sys); }, "设置 打印 预览 输出 | 查询 | 凭证 | 帮助 退出",
         QString::fromUtf8(kPrintTips) + " 凭证=联查凭证", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查凭证 - 帮助"},
    };
    for (const auto& c : cases) {
        // The same checks run for each row, so a failure needs the window's name to be found in
        // the table.
        SCOPED_TRACE(c.window);
        // The window is deleted at the end of its round, before the next one is made.
        std::unique_ptr<BookWindow> w(c.make());
        ASSERT_NE(w, nullptr);
        w->TBReDraw();
        EXPECT_EQ(toolRow(w.get()), QString::fromUtf8(c.tools));
        const QMap<QString, QString> tips = pairs(c.tips.toUtf8().constData());
        const QStringList down = QString::fromUtf8(c.down).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QAction* a : w->toolBar()->actions()) {
            // A separator has no caption, tooltip or picture to check.
            if (a->isSeparator()) continue;
            SCOPED_TRACE(a->text().toStdString());
            // A caption missing from the map must have itself as its tooltip: in mxz_x 打印 stays
            // 打印, while 输出 must show 数据输出.
            EXPECT_EQ(a->toolTip(), tips.value(a->text(), a->text()));
            EXPECT_FALSE(a->icon().isNull());
            // Checked both ways: a listed button must be checkable, and one that is not listed
            // must not be.
            EXPECT_EQ(a->isCheckable(), down.contains(a->text()));
        }
        // Null skips the menu check, as for both frmBookCodeAcc modes. An empty text would instead
        // require an empty menu.
        if (c.menu) {
            EXPECT_EQ(menuRow(w.get()), QString::fromUtf8(c.menu));
        }
    }
}

// A button that stays down follows its command whether the toolbar or the menu runs it; it
// comes up as the window starts (累计: the cumulative columns shown).
TEST_F(BookToolbars, ButtonsThatStayDownFollowTheirCommand)
{
    using Make = std::function<BookWindow*()>;
    const struct {
        const char* window;
        Make make;
        const char* command;
        bool down; // at the start
    } cases[] = {
        {"mxz", [&] { return new detail::mxz(sys); }, "rLock", false},
        {"mxz_x", [&] { return new chrono::mxz_x(sys); }, "rUpgrade", false},
        {"frmrjz", [&] { return new cashier::frmrjz(sys, 0); }, "rLock", false},
        {"yemain", [&] { return new balance::yemain(sys); }, "rView2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<BookWindow> w(c.make());
        w->TBReDraw();
        const QString name = QString::fromLatin1(c.command);
        // The button is found by object name, made from the command by putting "tb" in place of
        // its first letter: rLock gives tbLock, rView2 gives tbView2.
        QAction* button = w->toolBar()->findChild<QAction*>(QStringLiteral("tb") + name.mid(1));
        ASSERT_NE(button, nullptr);
        // The checks that follow are relative to this starting state, so a wrong start ends the
        // test here instead of failing each of them.
        ASSERT_EQ(button->isChecked(), c.down);
        // The menu's entry runs the command alone: the button turns over, then back.
        w->runCommand(name);
        // The button was not pressed, so its state can only have changed through the command.
        EXPECT_EQ(button->isChecked(), !c.down);
        w->runCommand(name);
        EXPECT_EQ(button->isChecked(), c.down);
        // The button itself: turned over with its command, back at the next press.
        button->trigger();
        // A checkable action turns itself over when triggered, and its command sets the button
        // too. Both must agree on one turn a press; a second turn would put the button back where
        // it was.
        EXPECT_EQ(button->isChecked(), !c.down);
        button->trigger();
        // Four turns end at the start: yemain goes from down to up, down, up and down again, the
        // other three the opposite way.
        EXPECT_EQ(button->isChecked(), c.down);
    }
}

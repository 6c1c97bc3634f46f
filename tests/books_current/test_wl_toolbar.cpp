// The toolbars and right-click menus of the customer, supplier and personal books, their
// clearing lists and their letters, read as the user sees them against one table.
#include "CurrentFixture.h"
#include "books/clearing/ClearWindow.h"
#include "books/current/WlWindows.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookCommands.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrDlmx.h"
#include "books/personal/GrEngine.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <functional>

using namespace gl::books;
using namespace gl::books::current;

namespace gl::test {

// 总账 (back to the balance table), 凭证 and 查询 of the detail ledgers have their pictures
// like the other buttons; 明细, 查询 and 详细 of the balance tables too.
TEST_F(CurrentEnv, BookButtonsHaveTheirPictures)
{
    for (int kind : {22, 36, 2, 12}) {
        WlCond c;
        c.kind = kind;
        c.account = QStringLiteral("88");
        c.monthFrom = 1;
        c.monthTo = 2;
        WlBookWindow w(sys, c);
        w.show(); // the toolbar is laid out when the window first shows
        QStringList buttons{QStringLiteral("tbDrill"), QStringLiteral("tbQuery")};
        buttons << (kind > 20 ? QStringLiteral("tbBalance") : QStringLiteral("tbXX"));
        for (const QString& name : buttons) {
            const QAction* a = w.toolBar()->findChild<QAction*>(name);
            ASSERT_NE(a, nullptr) << kind << ' ' << name.toStdString();
            EXPECT_FALSE(a->icon().isNull()) << kind << ' ' << name.toStdString();
        }
        // The ledger's own picture, not the drill's.
        if (kind > 20) {
            EXPECT_NE(w.toolBar()->findChild<QAction*>(QStringLiteral("tbBalance"))->icon().pixmap(32).toImage(),
                      w.toolBar()->findChild<QAction*>(QStringLiteral("tbDrill"))->icon().pixmap(32).toImage());
        }
    }
}

namespace {

// The toolbar left to right: the button texts, "|" for a separator.
QString toolRowOf(const QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out.join(QLatin1Char(' '));
}

// "a=b c=d" as a map.
QMap<QString, QString> pairs(const char* text)
{
    QMap<QString, QString> out;
    for (const QString& p : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.insert(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1).replace(QLatin1Char('_'), QLatin1Char(' ')));
    return out;
}

WlCond wlCond(int kind, const char* account, const char* unit = "")
{
    WlCond c;
    c.kind = kind;
    c.account = QString::fromLatin1(account);
    c.unit = QString::fromLatin1(unit);
    c.monthFrom = 1;
    c.monthTo = 2;
    if (kind % 10 == 5) c.itemClass = QStringLiteral("01");
    return c;
}

} // namespace

// Every window with a toolbar of its own: its buttons in order with the separators between
// the groups, the tips that differ from the caption, a picture on every button, the buttons
// that stay down, and the entries of its right-click menu in order ("-" a separator; the
// customer letter has none).
TEST_F(CurrentEnv, ToolbarsAndMenusOfTheWindows)
{
    using Make = std::function<QWidget*()>;
    auto gr = [this](bool detail, int kind) -> Make { return [this, detail, kind] { return new personal::frmGrBook(sys, detail, kind); }; };
    auto wl = [this](WlCond c) -> Make { return [this, c] { return new WlBookWindow(sys, c); }; };
    const char* grBalanceTips = "设置=打印设置 预览=打印预览 输出=数据输出 还原=还原默认列宽 明细=联查明细 累计=累计发生额";
    const char* grDetailTips = "设置=打印设置 预览=打印预览 输出=数据输出 还原=还原默认列宽 凭证=联查凭证 总账=联查总账";
    const char* grBalanceMenu = "打印设置 打印 打印预览 数据输出 - 查询 定位 - 还原 - 联查明细账 查累计发生 - 帮助";
    // The customer and supplier books offer their report row's page set-up in the menu only.
    const char* wlMenu = "打印设置 打印 打印预览 数据输出 - 帮助";
    const char* wlDetail = "打印 预览 输出 | 查询 总账 凭证 摘要 | 帮助 退出";
    const struct {
        const char* name;
        Make make;
        const char* row;
        const char* tips;    // caption=tip ("_" a blank) where they differ
        const char* pressed; // buttons that stay down
        const char* menu;
        const char* ownTips = "";
    } cases[] = {
        {"个人往来__科目余额表", gr(false, 1), "设置 打印 预览 输出 | 查询 定位 | 还原 | 明细 | 累计 | 帮助 退出", grBalanceTips, "累计",
         grBalanceMenu},
        {"个人往来__部门余额表", gr(false, 2), "设置 打印 预览 输出 | 查询 定位 | 还原 | 明细 | 累计 | 帮助 退出", grBalanceTips, "累计",
         grBalanceMenu},
        {"个人往来__个人余额表", gr(false, 3), "设置 打印 预览 输出 | 查询 定位 | 转换 还原 | 明细 | 累计 | 帮助 退出", grBalanceTips, "累计",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 - 科目名称切换 还原 - 联查明细账 查累计发生 - 帮助", "转换=中英文科目转换"},
        {"个人往来__三栏式余额表", gr(false, 4), "设置 打印 预览 输出 | 查询 | 还原 | 明细 | 帮助 退出", grBalanceTips, "",
         "打印设置 打印 打印预览 数据输出 - 查询 - 还原 - 联查明细账 - 帮助", "还原=还原"},
        {"个人科目明细账", gr(true, 1), "设置 打印 预览 输出 | 查询 定位 摘要 | 还原 | 凭证 总账 | 帮助 退出", grDetailTips, "",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 - 还原 - 联查总账 联查凭证 - 帮助"},
        {"个人部门明细账", gr(true, 2), "设置 打印 预览 输出 | 查询 定位 摘要 | 还原 | 凭证 总账 | 帮助 退出", grDetailTips, "",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 - - 联查总账 联查凭证 - 帮助", "摘要=摘要选择"},
        {"个人明细账", gr(true, 3), "设置 打印 预览 输出 | 查询 定位 转换 摘要 | 还原 | 凭证 总账 | 帮助 退出", grDetailTips, "",
         "打印设置 打印 打印预览 数据输出 - 查询 定位 - 科目名称切换 还原 - 联查总账 联查凭证 - 帮助", "转换=科目转换 摘要=摘要选择"},
        {"个人三栏明细账", gr(true, 4), "设置 打印 预览 输出 | 查询 摘要 | 还原 | 锁定 | 凭证 总账 | 帮助 退出", grDetailTips, "锁定",
         "打印设置 打印 打印预览 数据输出 - 查询 - 锁定摘要 还原 - 联查总账 联查凭证 - 帮助", "摘要=摘要选择 锁定=锁定摘要列"},
        {"个人多栏明细账", [this] { return new personal::frmGrDlmx(sys); }, "设置 打印 预览 输出 | 查询 凭证 摘要 | 帮助 退出",
         "设置=打印设置 预览=打印预览 输出=数据输出 凭证=联查凭证 摘要=摘要选择", "", "打印设置 打印 打印预览 数据输出 - 查询 - 联查凭证 - 帮助 退出"},
        {"客户科目余额表", wl(wlCond(1, "8820")), "打印 预览 输出 | 查询 明细 详细 | 累计 | 帮助 退出", "详细=详细列表", "详细 累计", wlMenu},
        {"客户项目余额表", wl(wlCond(5, "8820")), "打印 预览 输出 | 查询 明细 详细 | 累计 小计 | 帮助 退出", "详细=详细列表 小计=隐藏/显示_小计",
         "详细 累计 小计", wlMenu},
        {"客户三栏余额表", wl(wlCond(3, "8820", "C9901")), "打印 预览 输出 | 查询 明细 | 帮助 退出", "", "", wlMenu},
        {"供应商余额表", wl(wlCond(12, "8830")), "打印 预览 输出 | 查询 明细 详细 | 累计 | 帮助 退出", "详细=详细列表", "详细 累计", wlMenu},
        {"客户科目明细账", wl(wlCond(21, "8820")), wlDetail, "摘要=摘要选择", "", wlMenu},
        {"供应商三栏明细账", wl(wlCond(33, "8830", "V9901")), wlDetail, "摘要=摘要选择", "", wlMenu},
        {"客户多栏明细账", wl(wlCond(29, "7740", "C9901")), wlDetail, "摘要=摘要选择", "", wlMenu},
        {"供应商多栏明细账", wl(wlCond(39, "7750", "V9901")), wlDetail, "摘要=摘要选择", "", wlMenu},
        {"客户往来两清", [this] { return new clearing::ClearWindow(sys, clearing::ClearKind::Customer); },
         "打印 预览 输出 | 自动 取消 | 检查 | 查询 总账 凭证 | 帮助 退出", "", "",
         "打印 打印预览 数据输出 - 查询 平衡检查 - 联查总账 联查凭证 - 自动两清勾对 取消两清勾对 - 帮助"},
        {"个人往来两清", [this] { return new clearing::ClearWindow(sys, clearing::ClearKind::Person); },
         "设置 打印 预览 输出 | 勾对 取消 | 查询 | 锁定 | 检查 | 总账 凭证 | 帮助 退出", "", "锁定",
         "打印设置 打印 打印预览 数据输出 - 查询 - 平衡检查 - 锁定摘要 - 联查总账 联查凭证 - 自动两清勾对 取消两清勾对 - 帮助"},
        {"客户往来催款单", [this] { return new dunning::FrmYECKD2(sys, 0, {}); }, "打印 预览 输出 | 查询 设置 摘要 | 帮助 退出", "", "", ""},
        {"个人往来催款单", [this] { return new dunning::frmGRWLDZD(sys, {}); }, "设置 打印 预览 输出 | 查询 | 锁定 | 帮助 退出", "", "锁定",
         "打印设置 打印 打印预览 数据输出 - 查询 - 锁定摘要 - 帮助"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<QWidget> w(k.make());
        ASSERT_NE(w, nullptr);
        w->show();
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(toolRowOf(bar), QString::fromUtf8(k.row));
        QMap<QString, QString> tips = pairs(k.tips);
        tips.insert(pairs(k.ownTips));
        const QStringList pressed = QString::fromUtf8(k.pressed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            SCOPED_TRACE(a->text().toStdString());
            EXPECT_EQ(a->toolTip(), tips.value(a->text(), a->text()));
            EXPECT_FALSE(a->icon().isNull());
            EXPECT_EQ(a->isCheckable(), pressed.contains(a->text()));
        }
        QStringList items;
        if (auto* book = dynamic_cast<BookWindow*>(w.get())) {
            std::unique_ptr<QMenu> m(buildRightMenu(book, book->menuKeywords()));
            for (QAction* a : m->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        } else if (auto* m = w->findChild<QMenu*>(QStringLiteral("mnuRight"))) {
            for (QAction* a : m->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        EXPECT_EQ(items.join(QLatin1Char(' ')), QString::fromUtf8(k.menu));
    }
}

} // namespace gl::test

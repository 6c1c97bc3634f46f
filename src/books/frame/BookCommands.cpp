/*
 * Keeps one static table of menu entries and turns it into popup menus whose entries run functions
 * a window has registered under item names. buildRightMenu picks the table rows for the given
 * keywords, drops the commands the window has not registered and greys out those whose toolbar
 * button is off, so menu and toolbar agree. The link between the two is the item name, which
 * commandButton matches against a button's property or object name. PopupRightMenu and
 * offerToolbarMenu build a menu for one showing and delete it afterwards.
 */
#include "books/frame/BookCommands.h"

#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

namespace gl {

// A name registered with an empty function also gives false here, although implements() answers
// true for it, since that one looks at the key alone.
bool BookCommands::runCommand(const QString& name) const
{
    auto it = commands_.find(name);
    if (it == commands_.end() || !it.value()) return false;
    it.value()();
    return true;
}

const QList<RightMenuItem>& rightMenuItems()
{
    // Filled on the first call and const from then on, so the pointers handed out by the two
    // lookups below, and those buildRightMenu collects, stay good for the rest of the run.
    static const QList<RightMenuItem> items = [] {
        // Name, caption, keyword. The separators have keywords of their own ("se1"), so a caller
        // places one by asking for it like a command. The row order is the shared popup order.
        const char* rows[][3] = {
            {"rSetup", "打印设置", "setup"}, {"rPrint", "打印", "print"}, {"rPreview", "打印预览", "preview"},
            {"rDataOut", "数据输出", "dataout"}, {"rSe1", "-", "se1"}, {"rAdd", "增加", "add"}, {"rEdit", "修改", "edit"},
            {"rSave", "保存", "save"}, {"rDel", "删除", "del"}, {"rDel1", "批量删除", "del1"}, {"rAdd2", "增加凭证", "add2"},
            {"rEdit2", "修改凭证", "edit2"}, {"rDel2", "删除凭证", "del2"}, {"rUndo", "放弃修改", "undo"}, {"rSe2", "-", "se2"},
            {"rAdd3", "增加分录", "add3"}, {"rDel3", "删除分录", "del3"}, {"rRbd", "打印日报单", "rbd"}, {"rSe3", "-", "se3"},
            {"rTop", "首张凭证", "top"}, {"rPrev", "上一张凭证", "prev"}, {"rNext", "下一张凭证", "next"},
            {"rBottom", "末张凭证", "bottom"}, {"rSe11", "-", "se11"}, {"rBankCheck", "对账", "bankcheck"},
            {"rBankUnCheck", "取消对账", "bankuncheck"}, {"rSe4", "-", "se4"}, {"rSearch", "查询", "search"},
            {"rFind", "定位", "find"}, {"rFilt", "过滤", "filt"}, {"rRef", "对照", "ref"}, {"rSort", "排序", "sort"},
            {"rSe5", "-", "se5"}, {"rDirec", "调整余额方向", "direc"}, {"rBankDirec", "调整银行账余额方向", "bankdirec"},
            {"rUpgrade", "显示上级科目", "upgrade"}, {"rSe6", "-", "se6"}, {"rBalance", "试算平衡", "balance"},
            {"rPeriod", "选择对账期间", "period"}, {"rCheckBook", "对账", "checkbook"}, {"rEditBook", "调账", "editbook"},
            {"rCheck", "平衡检查", "check"}, {"rError", "显示对账错误", "error"}, {"rSe7", "-", "se7"},
            {"rCode", "科目名称切换", "code"}, {"rChange", "科目编码名称切换", "change"}, {"rLock", "锁定摘要", "lock"},
            {"rLastDay", "查看昨日数据", "lastday"}, {"rRestore", "还原", "restore"}, {"rSe8", "-", "se8"},
            {"rDrillZZ", "联查总账", "drillzz"}, {"rDrillMXZ", "联查明细账", "drillmxz"}, {"rDrillPZ", "联查凭证", "drillpz"},
            {"rView1", "查专项明细", "view1"}, {"rView2", "查累计发生", "view2"}, {"rView3", "查看余额调节表", "view3"},
            {"rList", "列示字段", "list"}, {"rDetail1", "详细信息", "detail1"}, {"rDetail2", "查看项目信息", "detail2"},
            {"rDetail3", "查看栏目结构", "detail3"}, {"rSe9", "-", "se9"}, {"rAutoCheck", "自动两清勾对", "autocheck"},
            {"rUndoCheck", "取消两清勾对", "undocheck"}, {"rSe10", "-", "se10"}, {"rHelp", "帮助", "help"},
            {"rExit", "退出", "exit"},
        };
        QList<RightMenuItem> out;
        for (const auto& r : rows) out.append({QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), QString::fromLatin1(r[2])});
        return out;
    }();
    return items;
}

QAction* commandButton(QWidget* window, const QString& name)
{
    if (!window || name.isEmpty()) return nullptr;
    // Drops the first letter whatever it is: "rPrint" looks for a button named "tbPrint". The
    // comparison is case-sensitive, and the first match over the window's toolbars wins.
    const QString frameName = QStringLiteral("tb") + name.mid(1);
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && (a->property("command").toString() == name || a->objectName() == frameName)) return a;
    return nullptr;
}

void nameButtonCommands(QToolBar* bar, const QHash<QString, QString>& commandOf)
{
    if (!bar) return;
    for (QAction* a : bar->actions())
        if (commandOf.contains(a->objectName())) a->setProperty("command", commandOf.value(a->objectName()));
}

bool commandButtonOn(QWidget* window, const QString& name)
{
    const QAction* a = commandButton(window, name);
    if (!a) return true;
    // isEnabled() of an action does not tell whether the bar is disabled, so the bar is asked too;
    // an action whose parent is not a widget is judged by its own state alone.
    const auto* bar = qobject_cast<const QWidget*>(a->parent());
    return a->isEnabled() && (!bar || bar->isEnabled());
}

QMenu* buildRightMenu(QWidget* window, const QStringList& keywords, const QStringList& disabled)
{
    if (keywords.isEmpty()) {
        ui::MsgBox(QStringLiteral("至少要给出一个右键菜单关键字"), ui::vbCritical, QString());
        return nullptr;
    }
    auto* book = dynamic_cast<BookCommands*>(window);
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("mnuRight"));
    QList<const RightMenuItem*> items;
    if (book && book->menuInKeywordOrder()) {
        // A keyword given twice appears twice here and an unknown one is skipped; in the shared
        // order below a repeat has no effect.
        for (const QString& k : keywords)
            if (const RightMenuItem* i = rightMenuItemByKeyword(k)) items << i;
    } else {
        for (const RightMenuItem& i : rightMenuItems())
            if (keywords.contains(i.keyword)) items << &i;
    }
    for (const RightMenuItem* entry : items) {
        const RightMenuItem& item = *entry;
        if (item.caption == QLatin1String("-")) {
            menu->addSeparator()->setObjectName(item.name);
            continue;
        }
        // A command the window does not implement is not offered.
        if (!book || !book->implements(item.name)) continue;
        const QString own = book->menuCaption(item.name);
        QAction* a = menu->addAction(own.isEmpty() ? item.caption : own);
        a->setObjectName(item.name);
        // An entry is on exactly when its toolbar button is.
        a->setEnabled(!disabled.contains(item.keyword) && commandButtonOn(window, item.name));
        const QString name = item.name;
        // The menu is the connection's context and a child of the window, so the captured book
        // pointer is not used after the window is gone.
        QObject::connect(a, &QAction::triggered, menu, [book, name] { book->runCommand(name); });
    }
    return menu;
}

QMenu* buildToolbarMenu(QWidget* window)
{
    auto* bar = window ? window->findChild<QToolBar*>(QStringLiteral("Toolbar1")) : nullptr;
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("mnuTB"));
    QAction* xz = menu->addAction(QStringLiteral("文字标签"));
    xz->setObjectName(QStringLiteral("mnuTBXZ"));
    xz->setCheckable(true);
    const QList<QAction*> buttons = bar ? bar->actions() : QList<QAction*>();
    xz->setChecked(!buttons.isEmpty() && !buttons.first()->text().isEmpty());
    auto* book = dynamic_cast<BookCommands*>(window);
    // triggered comes from a choice by the user, not from setChecked, so setting the tick above
    // redraws nothing.
    QObject::connect(xz, &QAction::triggered, menu, [bar, book](bool checked) {
        if (!checked) {
            if (bar)
                for (QAction* a : bar->actions()) a->setText(QString());
        } else if (book) {
            book->runCommand(QStringLiteral("TBReDraw"));
        }
    });
    return menu;
}

void offerToolbarMenu(QWidget* window, QToolBar* bar)
{
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, window, [window, bar](const QPoint& pos) {
        QMenu* m = buildToolbarMenu(window);
        m->exec(bar->mapToGlobal(pos));
        m->deleteLater();
    });
}

const RightMenuItem* rightMenuItemByKeyword(const QString& keyword)
{
    for (const RightMenuItem& i : rightMenuItems())
        if (i.keyword == keyword) return &i;
    return nullptr;
}

const RightMenuItem* rightMenuItemByName(const QString& name)
{
    for (const RightMenuItem& i : rightMenuItems())
        if (i.name == name) return &i;
    return nullptr;
}

void PopupRightMenu(QWidget* window, const QStringList& keywords, const QStringList& disabled)
{
    if (!window) return;
    QMenu* menu = buildRightMenu(window, keywords, disabled);
    if (!menu) return;
    // Separators are added without a check of the commands, so a menu can hold nothing else; it is
    // then not shown but still deleted.
    bool any = false;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) any = true;
    if (any) menu->exec(QCursor::pos());
    // exec returns once the menu is closed; the deletion waits for the event loop, so the menu is
    // not destroyed under a handler still at work.
    menu->deleteLater();
}

} // namespace gl

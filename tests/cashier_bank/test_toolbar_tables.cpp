// The toolbars and right-click menus of the windows outside the book frame: the cashier's,
// the openings', the period end's, the transfer definitions', the batch transfer's and the
// list windows of the cash-flow query, the multi-column ledgers and the reports. Each row
// gives the buttons in order ("|" a separator), the tooltips that are not the caption, the
// pressed buttons and the menu as the user reads it ("-" a separator). Every button shows a
// picture.
#include "BookPrintScope.h"
#include "BankWindowKit.h"
#include "CommandSweep.h"
#include "../opening_fz/FzFixture.h"

#include "books/aging/AgeWindows.h"
#include "books/analysis/AnalysisWindows.h"
#include "books/aging/GrAgeWindows.h"
#include "books/cashflow/CashQuery.h"
#include "books/clearing/ClearWindow.h"
#include "books/compmc/frmSynDl.h"
#include "books/dunning/DunWindows.h"
#include "books/multicol/frmdlz.h"
#include "books/reports/frmZBGL.h"
#include "cashier/BankWindows.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "cashier/query/QueryWindows.h"
#include "cashier/stmt/StmtWindows.h"
#include "opening/FzWindow.h"
#include "opening/QcBlWindow.h"
#include "opening/frmQc.h"
#include "periodend/frmSSPH.h"
#include "periodend/transfer/def/frmDYJZdy1.h"
#include "periodend/transfer/def/frmZZDY.h"
#include "voucher/bat/frmVoucherBatTrans.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "common/StartupUpgrades.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/WindowHelp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gl;
using namespace gl::test;

namespace {

// What the windows are made of: a bank account set and an openings set.
struct Sets {
    BankEnv bank;
    Session session{bank};
    FzSet fz;
    std::shared_ptr<SysObject> bankSys{&bank.sys, [](SysObject*) {}};
    std::shared_ptr<SysObject> fzSys{fz.sys, [](SysObject*) {}};
};

struct Case {
    const char* window;
    std::function<QWidget*(Sets&)> make;
    QStringList toolbar;
    QMap<QString, QString> tips; // tooltips that differ from the caption
    QStringList pressed;
    const char* menuName = nullptr; // the window's own menu; null: the window's menu is not its own
    QStringList menu;               // empty with a menu name: the window has no such menu
    QStringList popped;             // without a menu name: the list a right click pops up, built anew each time
};

QStringList shownButtons(QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return out;
}

QStringList menuTexts(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

const QStringList kStmtMenu{"打印设置", "打印", "打印预览", "数据输出", "-", "增加", "保存", "删除", "-", "过滤", "-", "帮助", "退出"};
const QStringList kListMenu{"打印设置", "打印", "打印预览", "数据输出", "-", "查询", "定位", "过滤", "-", "帮助", "退出"};
const QStringList kListBar{"setup", "print", "preview", "dout", "|", "search", "find", "filt", "|", "help", "exit"};
const QMap<QString, QString> kPrintTips{{"setup", "打印设置"}, {"dout", "数据输出"}};
const QStringList kMcBar{"Setup", "Print", "Preview", "OutPut", "|", "Add", "Modify", "Delete", "|", "Query", "|", "Help", "Exit"};
const QMap<QString, QString> kMcTips{{"Setup", "打印设置"}, {"Preview", "打印预览"}, {"OutPut", "数据输出"}};
const QStringList kMcMenu{"打印设置", "打印", "打印预览", "数据输出", "-", "增加", "修改", "删除", "-", "查询", "-", "帮助", "退出"};
const QMap<QString, QString> kFzTips{{"Add", "增加明细数据..."}, {"Delete", "删除明细数据..."}, {"Help", "获得系统帮助..."}, {"Exit", "返回系统..."}};

QMap<QString, QString> with(QMap<QString, QString> m, const QMap<QString, QString>& more)
{
    for (auto it = more.begin(); it != more.end(); ++it) m.insert(it.key(), it.value());
    return m;
}

// A book window lays its toolbar out when it first shows; the rows read it before.
QWidget* laidOut(books::BookWindow* w)
{
    w->TBReDraw();
    return w;
}

// A result window keeps the condition dialog that filled it, hidden, until it closes.
QDialog* withDialog(QWidget* window, QDialog* dlg)
{
    QObject::connect(window, &QObject::destroyed, dlg, &QObject::deleteLater);
    return dlg;
}

// The unbalanced check of a clearing window, which goes with it.
QWidget* clearCheck(Sets& s, books::clearing::ClearKind kind)
{
    auto* w = new books::clearing::ClearWindow(s.fzSys, kind);
    auto* chk = new books::clearing::ClearCheckDialog(w, Money(), Money(), false);
    QObject::connect(chk, &QObject::destroyed, w, &QObject::deleteLater);
    return chk;
}

// An analysis table keeps its condition dialog while it is open; the construction and asset
// tables ask it again through 查询.
QWidget* analysis(Sets& s, books::analysis::AnalysisKind kind)
{
    auto* w = new books::analysis::AnalysisWindow(kind, s.fzSys);
    w->setCondDialog(new books::analysis::AnalysisCondDialog(kind, s.fzSys, w));
    return laidOut(w);
}
const QStringList kAnTableBar{"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "|", "tbFilt", "|", "tbHelp", "tbExit"};
const QMap<QString, QString> kAnTableTips{{"tbSetup", "打印设置"}, {"tbPreview", "打印预览"}, {"tbDataOut", "数据输出"}};
const QStringList kAnQueryBar{"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "|", "tbSearch", "|", "tbHelp", "tbExit"};

const Case kCases[] = {
    {"frmYHDZDNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHDZDNew(s.bank.sys); },
     {"setup", "print", "preview", "dout", "|", "add", "save", "del", "|", "filt", "|", "import", "|", "help", "exit"},
     with(kPrintTips, {{"import", "引入外部数据"}}), {}, "mnuRight", kStmtMenu},
    {"frmYHFQCNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHFQCNew(s.bank.sys); },
     {"setup", "print", "preview", "dout", "|", "add", "save", "del", "|", "filt", "|", "help", "exit"}, kPrintTips, {}, "mnuRight",
     kStmtMenu},
    {"frmQYFQCNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmQYFQCNew(s.bank.sys); },
     {"setup", "print", "preview", "dout", "|", "add", "save", "del", "|", "filt", "|", "help", "exit"}, kPrintTips, {}, "mnuRight",
     kStmtMenu},
    {"frmYHDZCXNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHDZCXNew(s.bank.sys, QStringLiteral("1002"), 0); }, kListBar,
     kPrintTips, {}, "mnuRight", kListMenu},
    {"frmYHCQWDNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHCQWDNew(s.bank.sys); }, kListBar, kPrintTips, {}, "mnuRight",
     kListMenu},
    {"frmYHDZCXNew1",
     [](Sets& s) -> QWidget* { return new gl::cashier::frmYHDZCXNew1(s.bank.sys, gl::cashier::adjustRow(s.bank.sys, QStringLiteral("1002"))); },
     {"setup", "print", "preview", "|", "help", "exit"}, kPrintTips, {}, "mnuRight", {}},
    {"frmYETJB", [](Sets& s) -> QWidget* { return new gl::cashier::frmYETJB(s.bank.sys); },
     {"setup", "print", "preview", "dout", "|", "view", "|", "help", "exit"}, kPrintTips, {}, nullptr, {},
     {"打印设置", "打印", "打印预览", "数据输出", "-", "查看余额调节表", "-", "帮助", "退出"}},
    {"frmYETJB1",
     [](Sets& s) -> QWidget* { return new gl::cashier::frmYETJB1(s.bank.sys, gl::cashier::adjustRow(s.bank.sys, QStringLiteral("1002"))); },
     {"setup", "print", "preview", "dout", "|", "Detail", "help", "exit"}, kPrintTips, {}, "mnuRight",
     {"打印设置", "打印", "预览", "数据输出", "-", "帮助", "退出"}},
    {"frmYHDZQCNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHDZQCNew(s.bank.sys, QStringLiteral("1002")); },
     {"setup", "print", "preview", "dout", "|", "edit", "|", "help", "exit"}, with(kPrintTips, {{"edit", "调整余额方向"}}), {}, "mnuRight",
     {"打印设置", "打印", "打印预览", "数据输出", "-", "调整余额方向", "-", "帮助", "退出"}},
    {"frmYHDZNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmYHDZNew(s.bank.sys, QStringLiteral("1002"), {}, true); },
     {"auto", "unauto", "|", "filt", "ref", "|", "check", "|", "help", "exit"}, {{"auto", "自动对账"}, {"unauto", "取消对账"}}, {"ref"},
     nullptr, {}, {"对账", "取消对账", "-", "过滤", "对照", "-", "平衡检查", "-", "帮助", "退出"}},
    {"frmZpdjNew", [](Sets& s) -> QWidget* { return new gl::cashier::frmZpdjNew(s.bankSys); },
     {"setup", "print", "preview", "dout", "|", "fitprint", "|", "add", "save", "del", "|", "del1", "|", "find", "filt", "|", "help", "exit"},
     with(kPrintTips, {{"del1", "批量删除"}}), {}, "mnuRight",
     {"打印设置", "打印", "打印预览", "数据输出", "-", "增加", "保存", "删除", "批量删除", "-", "定位", "过滤", "-", "帮助", "退出"}},
    {"frmCashQryResult", [](Sets& s) -> QWidget* { return new books::cashflow::frmCashQryResult(s.fzSys); },
     {"Print", "Preview", "Output", "Modify", "Filter", "Refresh", "Help", "Exit"}, {}, {}, nullptr, {}},
    {"frmWL", [](Sets& s) -> QWidget* {
         return new opening::frmWL(*s.fz.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
     },
     {"Setup", "Print", "Preview", "Export", "Add", "Delete", "Find", "Import", "Help", "Exit"},
     with(kFzTips, {{"Print", "打印客户往来期初..."}, {"Preview", "预览客户往来期初..."}, {"Export", "输出客户往来期初..."},
                    {"Find", "查找客户往来期初..."}, {"Import", "从应收应付系统引入期初..."}}),
     {}, "mnuBar", {"打印设置", "打印", "打印预览", "数据输出", "-", "增加", "删除", "查找", "检查", "-", "帮助", "退出"}},
    {"frmBmxm", [](Sets& s) -> QWidget* {
         return new opening::frmBmxm(*s.fz.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
     },
     {"Setup", "Print", "Preview", "Export", "|", "Add", "Delete", "Find", "|", "Help", "Exit"},
     with(kFzTips, {{"Setup", "打印设置"}, {"Print", "打印部门项目期初..."}, {"Preview", "预览部门项目期初..."},
                    {"Export", "输出部门项目期初..."}, {"Find", "查找部门项目期初..."}}),
     {}, "mnuBar", {"打印设置", "打印", "打印预览", "数据输出", "-", "增加", "删除", "查找", "-", "帮助", "退出"}},
    {"frmQc", [](Sets& s) -> QWidget* { return new opening::frmQc(*s.fz.sys, true); },
     {"Setup", "Export", "Print", "Preview", "Direct", "Balance", "Find", "Help", "Exit", "Check", "Refresh", "clear", "HuiZong"},
     {{"Setup", "打印设置"}, {"Export", "数据输出"}, {"Preview", "打印预览"}, {"Direct", "调整余额方向"}, {"Balance", "试算平衡"},
      {"clear", "期初余额清零"}, {"HuiZong", "期初汇总"}},
     {}, "MenuPopup", {"打印设置", "打印", "打印预览", "数据输出", "调整余额方向", "试算平衡", "查找", "对帐", "帮助", "退出"}},
    {"frmQC_1", [](Sets& s) -> QWidget* { return new opening::frmQC_1(*s.fz.sys, 1, {QStringLiteral("112201 华东客户")}, 0); },
     {"PrnSet", "Print", "PrnPreview", "DataOut", "|", "Import", "Add", "Del", "|", "Check", "Find", "Save", "|", "Help", "Exit"},
     {{"PrnSet", "打印设置"}, {"PrnPreview", "打印预览"}, {"DataOut", "数据输出"}, {"Import", "应收应付引入"}}, {}, nullptr, {}},
    {"frmSSPH", [](Sets& s) -> QWidget* { return new periodend::frmSSPH(*s.fz.sys); },
     {"compare", "select", "display", "balance", "help", "exit"}, {}, {}, "mnuSSPH",
     {"对账", "选择对账期间", "-", "显示对账错误", "-", "试算平衡", "-", "帮助", "退出"}},
    {"frmZZDY", [](Sets& s) -> QWidget* { return new transfer::frmZZDY(*s.fz.sys); },
     {"PrintSet", "Print", "Preview", "Export", "|", "Add", "Save", "EditHead", "Del", "Undo", "|", "InsFL", "AddFL", "DelFL", "|", "First",
      "Prev", "Next", "Last", "|", "Help", "Exit"},
     {{"PrintSet", "打印设置"}, {"Preview", "打印预览"}, {"Export", "数据输出"}, {"Add", "增加凭证"}, {"EditHead", "修改凭证头"},
      {"Del", "删除凭证"}, {"Undo", "放弃修改"}, {"InsFL", "插入凭证分录"}, {"AddFL", "增加凭证分录"}, {"DelFL", "删除凭证分录"},
      {"First", "首张凭证"}, {"Prev", "上张凭证"}, {"Next", "下张凭证"}, {"Last", "末张凭证"}},
     {}, "menuPop", {"打印", "预览", "输出", "增加凭证", "保存凭证", "修改凭证头", "删除凭证", "增加分录", "删除分录", "帮助", "退出"}},
    {"frmDYJZdy1", [](Sets& s) -> QWidget* { return new transfer::frmDYJZdy1(*s.fz.sys); },
     {"PrintSet", "Print", "Preview", "Export", "|", "Add", "Del", "Save", "Undo", "|", "AddInCode", "DelInCode", "|", "FirstNo", "PreNo",
      "NextNo", "LastNo", "|", "Help", "Exit"},
     {{"PrintSet", "打印设置"}, {"Preview", "打印预览"}, {"Export", "数据输出"}, {"Undo", "放弃操作"}, {"AddInCode", "增加一行转入科目"},
      {"DelInCode", "删除一行转入科目"}},
     {}, nullptr, {}},
    {"frmVoucherBatTrans", [](Sets&) -> QWidget* { return new pz::frmVoucherBatTrans; },
     {"setup", "print", "preview", "DataOut", "|", "filter", "voucher", "|", "selectAll", "cancelAll", "trans", "|", "refresh", "restore", "|",
      "help", "exit"},
     {}, {}, nullptr, {}},
    {"frmdlz", [](Sets& s) -> QWidget* { return new books::multicol::frmdlz(s.fzSys); }, kMcBar, kMcTips, {}, "mnuBar", kMcMenu},
    {"frmSynDl", [](Sets& s) -> QWidget* { return new books::compmc::frmSynDl(s.fzSys); }, kMcBar, kMcTips, {}, "mnuBar", kMcMenu},
    {"frmZBGL", [](Sets& s) -> QWidget* { return new books::reports::frmZBGL(s.fzSys); }, {"Open", "Delete", "Refresh", "Help", "Exit"},
     {{"Open", "打开所选报表"}, {"Delete", "删除所选的报表"}, {"Exit", "退出总账报表"}}, {}, nullptr, {}},
    {"FrmYeKHQL2", [](Sets& s) -> QWidget* { return laidOut(new books::clearing::ClearWindow(s.fzSys, books::clearing::ClearKind::Customer)); },
     {"tbPrint", "tbPreview", "tbDataOut", "|", "tbAutoCheck", "tbUndoCheck", "|", "tbCheck", "|", "tbSearch", "tbDrillZZ", "tbDrillPZ", "|",
      "tbHelp", "tbExit"},
     {}, {}, nullptr, {}},
    {"frmGRWLLQ", [](Sets& s) -> QWidget* { return laidOut(new books::clearing::ClearWindow(s.fzSys, books::clearing::ClearKind::Person)); },
     {"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "|", "tbAutoCheck", "tbUndoCheck", "|", "tbSearch", "|", "tbLock", "|", "tbCheck", "|",
      "tbDrillZZ", "tbDrillPZ", "|", "tbHelp", "tbExit"},
     {}, {"tbLock"}, nullptr, {}},
    {"frmYEKHQL4", [](Sets& s) { return clearCheck(s, books::clearing::ClearKind::Customer); },
     {"print", "preview", "dout", "|", "help", "exit"}, {}, {}, nullptr, {}},
    {"frmGRWLLQCheck", [](Sets& s) { return clearCheck(s, books::clearing::ClearKind::Person); },
     {"setup", "print", "preview", "dout", "|", "help", "exit"}, {}, {}, nullptr, {}},
    {"FrmYECKD2", [](Sets& s) -> QWidget* { return new books::dunning::FrmYECKD2(s.fzSys, 0, {}); },
     {"TB_Print", "TB_View", "TB_Out", "|", "TB_Find", "TB_Set", "TB_Digest", "|", "TB_Help", "TB_Exit"}, {}, {}, nullptr, {}},
    {"frmGRWLDZD", [](Sets& s) -> QWidget* { return new books::dunning::frmGRWLDZD(s.fzSys, {}); },
     {"setup", "print", "preview", "dout", "|", "search", "|", "Lock", "|", "help", "exit"}, {}, {"Lock"}, "mnuRight",
     {"打印设置", "打印", "打印预览", "数据输出", "-", "查询", "-", "锁定摘要", "-", "帮助"}},
    {"frmXmTjTable", [](Sets& s) { return analysis(s, books::analysis::AnalysisKind::XmTj); }, kAnTableBar, kAnTableTips, {}, nullptr, {}},
    {"frmBmSzFx", [](Sets& s) { return analysis(s, books::analysis::AnalysisKind::BmSz); }, kAnTableBar, kAnTableTips, {}, nullptr, {}},
    {"frmViewItem", [](Sets& s) { return analysis(s, books::analysis::AnalysisKind::ViewItem); }, kAnQueryBar, {}, {}, nullptr, {}},
    {"frmItemZc", [](Sets& s) { return analysis(s, books::analysis::AnalysisKind::ItemZc); }, kAnQueryBar, {}, {}, nullptr, {}},
    {"FrmYEZLFX2", [](Sets& s) -> QWidget* {
         auto* w = new books::aging::FrmYEZLFX2(s.fzSys, false);
         w->TJform = withDialog(w, new books::aging::frmYEZLFX1(s.fzSys, false));
         return laidOut(w);
     },
     {"tbPrint", "tbPreview", "tbDataOut", "|", "tbQuery", "tbXX", "tbBL", "|", "tbHelp", "tbExit"}, {}, {"tbXX", "tbBL"}, nullptr, {}},
    {"frmGRZLFX", [](Sets& s) -> QWidget* {
         auto* w = new books::aging::frmGRZLFX(s.fzSys);
         w->condDialog = withDialog(w, new books::aging::frmGRZLFXCond(s.fzSys));
         return laidOut(w);
     },
     {"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "|", "tbSearch", "|", "tbHelp", "tbExit"}, {}, {}, nullptr, {}},
};

} // namespace

// The windows whose toolbar pops up the toolbar menu ("文字标签") on a right click.
const QStringList kToolbarMenus{"FrmYeKHQL2", "FrmYEZLFX2", "FrmYECKD2"};

TEST(ToolbarTables, EveryWindowShowsItsButtonsTipsPicturesAndMenu)
{
    Sets sets;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> w(c.make(sets));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        if (!bar) {
            ADD_FAILURE() << "no toolbar";
            continue;
        }
        EXPECT_EQ(shownButtons(bar), c.toolbar);
        QStringList pressed, bare, tips;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString key = a->objectName();
            if (a->isCheckable()) pressed << key;
            if (a->icon().isNull()) bare << key;
            const QString want = c.tips.value(key, a->text());
            if (a->toolTip() != want) tips << key + QLatin1Char('=') + a->toolTip();
        }
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(bare, QStringList()) << "buttons without a picture";
        EXPECT_EQ(tips, QStringList()) << "tooltips not as the table gives them";
        // The toolbar's own menu where the window offers it.
        if (kToolbarMenus.contains(QLatin1String(c.window)) || !qobject_cast<books::BookWindow*>(w.get())) {
            EXPECT_EQ(poppedMenu(w.get(), bar), kToolbarMenus.contains(QLatin1String(c.window)) ? QStringList{"文字标签"} : QStringList())
                << "the toolbar's menu";
        }
        if (!c.menuName) {
            // A book-frame window's right-click list is the frame's, pressed in the sweep.
            if (!qobject_cast<books::BookWindow*>(w.get())) { EXPECT_EQ(poppedMenu(w.get()), c.popped) << "the right-click list"; }
            continue;
        }
        auto* menu = w->findChild<QMenu*>(QLatin1String(c.menuName));
        if (c.menu.isEmpty()) {
            EXPECT_FALSE(menu) << "the window has no right-click menu";
            continue;
        }
        if (!menu) {
            ADD_FAILURE() << "no right-click menu " << c.menuName;
            continue;
        }
        EXPECT_EQ(menuTexts(menu), c.menu);
    }
}

namespace {

// The windows whose own menu answers 帮助 with a box "帮助" titled "提示信息".
const QStringList kHelpBoxMenus{"frmYHFQCNew", "frmQYFQCNew"};

std::string caseName(const ::testing::TestParamInfo<Case>& i) { return i.param.window; }

// A failure names the row by its window.
void PrintTo(const Case& c, std::ostream* os) { *os << c.window; }

class WindowHelpAndExit : public ::testing::TestWithParam<Case> {};

} // namespace

// 帮助 on every window's toolbar opens the program's help; F1 on a window of its own (a modal
// one, which the main window's F1 does not reach) does too; 帮助 in the window's own menu
// opens the help or, where the window gives one, its box; 退出 closes the window or says why not.
TEST_P(WindowHelpAndExit, DoWhatTheySay)
{
    const Case& c = GetParam();
    Sets sets;
    HelpLog log;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    QPointer<QWidget> w(c.make(sets));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QCoreApplication::processEvents();
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_TRUE(bar);
    QAction* help = buttonOf(bar, QStringLiteral("help"));
    ASSERT_TRUE(help) << "no 帮助 button";
    log.asked.clear();
    help->trigger();
    EXPECT_EQ(log.asked.size(), 1) << "帮助 opened no help";
    for (const auto& [from, topic] : log.asked) {
        EXPECT_FALSE(topic.isEmpty()) << "help without a topic";
        if (from) { EXPECT_EQ(from, w.data()); }
    }

    if (qobject_cast<QDialog*>(w.data())) {
        log.asked.clear();
        QWidget* target = w->focusWidget() ? w->focusWidget() : w.data();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(log.asked.size(), 1) << "F1 opened no help";
    }

    if (c.menuName && !c.menu.isEmpty()) {
        auto* menu = w->findChild<QMenu*>(QLatin1String(c.menuName));
        ASSERT_TRUE(menu);
        if (QAction* entry = menuEntry(menu, QStringLiteral("帮助"))) {
            log.asked.clear();
            ui::clearShownMessages();
            entry->trigger();
            if (kHelpBoxMenus.contains(QLatin1String(c.window))) {
                EXPECT_EQ(ui::shownMessages().size(), 1);
                for (const ui::ShownMessage& m : ui::shownMessages()) {
                    EXPECT_EQ(m.text, QStringLiteral("帮助"));
                    EXPECT_EQ(m.title, QStringLiteral("提示信息"));
                }
                EXPECT_TRUE(log.asked.isEmpty());
            } else {
                EXPECT_EQ(log.asked.size(), 1) << "the menu's 帮助 opened no help";
            }
        }
    }

    QAction* exit = buttonOf(bar, QStringLiteral("exit"));
    ASSERT_TRUE(exit) << "no 退出 button";
    ui::clearShownMessages();
    exit->trigger();
    QCoreApplication::processEvents();
    QStringList said;
    for (const ui::ShownMessage& m : ui::shownMessages()) said << m.text;
    // A window whose way out saves first may refuse, saying why.
    EXPECT_TRUE(!w || !w->isVisible() || !said.isEmpty()) << "退出 did nothing";
    delete w.data();
    ui::clearMessageScript();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowHelpAndExit, ::testing::ValuesIn(kCases), caseName);

// The windows open in the session's toolbar style and follow a switch.
TEST(ToolbarTables, EveryWindowOpensInTheSessionsToolbarStyle)
{
    Sets sets;
    int style = 0;
    FollowToolbarStyle([&style] { return style; });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> w(c.make(sets));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        style = 0;
        w->show();
        QCoreApplication::processEvents();
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        ASSERT_TRUE(bar);
        if (bar->toolButtonStyle() != Qt::ToolButtonTextBesideIcon) {
            // Only a screen too narrow for the bar in the session's style, even with small
            // pictures, puts the captions under them, so that no button folds away.
            EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            EXPECT_EQ(bar->iconSize(), QSize(16, 16));
            const int frame = w->width() - bar->width();
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            EXPECT_GT(frame + bar->sizeHint().width(), w->screen()->availableGeometry().width());
        }
        style = 1;
        ApplyToolbarStyleEverywhere(style);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        w->hide();
    }
    FollowToolbarStyle({});
}

namespace {

// Commands that act on the current row or definition, or read the same rows again: the windows
// here open on empty sets, which give them nothing to show.
const QStringList kOnARow{"save", "del", "delete", "modify", "edithead", "undo", "insfl", "addfl", "delfl", "delincode",
                          "open", "refresh", "fitprint", "query"};
// The same as menu entries, by caption.
const QStringList kMenuOnARow{"保存", "删除", "修改", "修改凭证头", "删除凭证", "保存凭证", "增加分录", "删除分录", "查询"};
// Commands off by their window's rules on these empty sets: the openings without rows print,
// preview, put out, delete, find and (the supplementary entry) save nothing, and their menus take
// the state of the buttons as the grid's right click pops them up; the open items' 检查 is a
// command of the upgrade only. The ledger check compares only marked months and lists errors only
// when there are some; the definition windows browse only among definitions.
const QStringList kOffByRule{"frmWL:Print", "frmWL:Preview", "frmWL:Export", "frmWL:Delete", "frmWL:Find", "frmWL:menu 打印",
                             "frmWL:menu 打印预览", "frmWL:menu 数据输出", "frmWL:menu 删除", "frmWL:menu 查找", "frmWL:menu 检查",
                             "frmBmxm:Print", "frmBmxm:Preview", "frmBmxm:Export", "frmBmxm:Delete", "frmBmxm:Find",
                             "frmBmxm:menu 打印", "frmBmxm:menu 打印预览", "frmBmxm:menu 数据输出", "frmBmxm:menu 删除",
                             "frmBmxm:menu 查找", "frmQC_1:Print", "frmQC_1:PrnPreview", "frmQC_1:DataOut", "frmQC_1:Del",
                             "frmQC_1:Find", "frmQC_1:Save", "frmSSPH:compare", "frmSSPH:display", "frmSSPH:menu 对账",
                             "frmSSPH:menu 显示对账错误", "frmZZDY:First", "frmZZDY:Prev", "frmZZDY:Next", "frmZZDY:Last",
                             "frmDYJZdy1:FirstNo", "frmDYJZdy1:PreNo", "frmDYJZdy1:NextNo", "frmDYJZdy1:LastNo"};
// Rows whose commands the window hands to its owner: they are pressed where the owner is built
// (the batch transfer list in the hand-over tests, BatWindowTest).
const QStringList kSweptWithOwner{"frmVoucherBatTrans"};
// Quiet on an empty set of definitions by their own rule: the output writes a definition only
// when its grid has lines; a new definition empties a form that is empty already.
const QStringList kWantDefinitions{"frmZZDY:Export", "frmZZDY:menu 输出", "frmDYJZdy1:Add"};
// An empty letter prints, previews and exports nothing, and says nothing; an analysis table not
// computed yet (here built without its dialog's run) has no rows to filter.
const QStringList kQuietWhenEmpty{"FrmYECKD2:TB_Print", "FrmYECKD2:TB_View", "FrmYECKD2:TB_Out", "frmXmTjTable:tbFilt",
                                  "frmBmSzFx:tbFilt",
                                  // The list of units puts out nothing without entries and a voucher
                                  // drill needs an entry row; the balance table is the condition's
                                  // account, which a window built without one lacks.
                                  "FrmYeKHQL2:tbDataOut", "FrmYeKHQL2:tbDrillPZ", "frmGRWLLQ:tbDrillPZ", "FrmYeKHQL2:tbDrillZZ",
                                  // An aging analysis with only its header rows puts nothing out.
                                  "FrmYEZLFX2:tbDataOut"};

// What 查询 opens in each window that has it: the window's condition dialog.
const QMap<QString, QString> kQueryDialogs{
    {"frmYHDZCXNew", "dialog gl::cashier::frmYHKMXZ1 frmYHKMXZ1"},
    {"frmYHCQWDNew", "dialog gl::cashier::frmYHCQWDTJ frmYHCQWDTJ"},
    {"FrmYeKHQL2", "dialog gl::books::clearing::FrmYeKHQL1 FrmYeKHQL1"},
    {"frmGRWLLQ", "dialog gl::books::clearing::frmGRWLLQTJ frmGRWLLQTJ"},
    {"frmGRWLDZD", "dialog QDialog frmGRWLDZDTJ"},
    {"frmViewItem", "dialog gl::books::analysis::AnalysisCondDialog frmViewItemCon"},
    {"frmItemZc", "dialog gl::books::analysis::AnalysisCondDialog frmItemZCCon"},
    // The aging analyses show their kept condition again as a modal dialog.
    {"FrmYEZLFX2", "dialog gl::books::CondDialog frmYEZLFX1"},
    {"frmGRZLFX", "dialog QDialog frmGRZLFXCond"},
};
// Commands of the print group whose window asks first: the opening balances print, preview and
// put out through their print dialog, the personal statement prints through its own; a bank
// account without a start date has no opening to print; the customer clearing's 总账 opens the
// customer balance table.
const QMap<QString, QString> kOwnEffects{
    {"frmQc:Print", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmQc:Preview", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmQc:Export", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmQc:menu 打印", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmQc:menu 打印预览", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmQc:menu 数据输出", "dialog gl::opening::frmQcYePrn frmQcYePrn"},
    {"frmGRWLDZD:print", "dialog QDialog frmGrDzdPrint"},
    {"frmGRWLDZD:menu 打印", "dialog QDialog frmGrDzdPrint"},
    {"frmYHDZQCNew:print", "message 启用日期不能为空"},
    {"frmYHDZQCNew:preview", "message 启用日期不能为空"},
    {"frmYHDZQCNew:dout", "message 启用日期不能为空"},
    {"frmYHDZQCNew:menu 打印", "message 启用日期不能为空"},
    {"frmYHDZQCNew:menu 打印预览", "message 启用日期不能为空"},
    {"frmYHDZQCNew:menu 数据输出", "message 启用日期不能为空"},
    {"FrmYeKHQL2:tbDrillZZ", "drill 客户余额表"},
    {"FrmYeKHQL2:menu rDrillZZ", "drill 客户余额表"},
};
// Outputs that need what these empty sets lack: a table not computed yet (here built without its
// dialog's run) has no columns to put out.
const QStringList kNothingToPutOut{"frmGRWLLQ:tbDataOut", "frmGRWLLQ:menu rDataOut", "frmXmTjTable:tbDataOut", "frmXmTjTable:menu rDataOut",
                                   "frmBmSzFx:tbDataOut", "frmBmSzFx:menu rDataOut", "frmViewItem:tbDataOut", "frmViewItem:menu rDataOut",
                                   "frmItemZc:tbDataOut", "frmItemZc:menu rDataOut", "frmGRZLFX:tbDataOut", "frmGRZLFX:menu rDataOut",
                                   "frmDYJZdy1:Export"};

// What the command (a button's key, a menu entry's caption or command) of the window is to show;
// empty where nothing tells.
QString toolbarEffect(const char* window, const QString& name, const QString& keyOrCaption)
{
    if (kOwnEffects.contains(name)) return kOwnEffects.value(name);
    if (kNothingToPutOut.contains(name)) return {};
    const QString k = plainKey(keyOrCaption);
    if (k == QLatin1String("search") || k == QLatin1String("query") || keyOrCaption == QStringLiteral("查询") || keyOrCaption == QLatin1String("rSearch"))
        return kQueryDialogs.value(QLatin1String(window));
    return namedEffect(keyOrCaption);
}

// The rows whose commands the window itself carries out.
std::vector<Case> sweptCases()
{
    std::vector<Case> out;
    for (const Case& c : kCases)
        if (!kSweptWithOwner.contains(QLatin1String(c.window))) out.push_back(c);
    return out;
}

class ToolbarSweep : public ::testing::TestWithParam<Case> {};

} // namespace

// Every other enabled command of the window shows what it did when pressed: a message, a
// dialog, a window, or a change the user sees in the window.
TEST_P(ToolbarSweep, EveryCommandShowsWhatItDid)
{
    const Case& c = GetParam();
    Sets sets;
    // Prints find the program's templates wherever the test runs.
    QTemporaryDir printDir;
    BookPrintScope prints(printDir);
    HelpLog log;
    log.watchDrills({QStringLiteral("客户余额表")});
    // The books print through the templates their account set names.
    bookPrintEnv().getPrintTemplate = [&sets](const QString& key, QStringList& texts) { common::GetPrintTemplate(*sets.fz.conn, key, texts); };
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
    QStringList dead, off, amiss;
    // A command that showed something checks it showed its effect.
    auto check = [&](const QString& name, const QString& keyOrCaption, Pressed r, const QStringList& seen) {
        if (r != Pressed::Shown) return;
        if (const QString m = missedEffect(name, toolbarEffect(c.window, name, keyOrCaption), seen); !m.isEmpty()) amiss << m;
    };
    [&] {
        QStringList keys;
        {
            std::unique_ptr<QWidget> probe(c.make(sets));
            for (QAction* a : probe->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
                if (!a->isSeparator() && a->isVisible()) keys << a->objectName();
        }
        for (const QString& key : keys) {
            const QString k = plainKey(key);
            if (k == QLatin1String("help") || k == QLatin1String("exit")) continue;
            QStringList seen;
            const Pressed r = pressInFreshWindow([&] { return c.make(sets); },
                                                 [&](QWidget* w) { return buttonOf(w->findChild<QToolBar*>(QStringLiteral("Toolbar1")), key); }, log,
                                                 {}, &seen);
            const QString name = QLatin1String(c.window) + QLatin1Char(':') + key;
            check(name, key, r, seen);
            if (r == Pressed::Quiet && !kOnARow.contains(k) && !kWantDefinitions.contains(name) && !kQuietWhenEmpty.contains(name)) dead << name;
            if (r == Pressed::Disabled) off << name;
        }
        // A book-frame window without a menu of its own offers the frame's right-click menus, on
        // its page and on its toolbar: each entry once.
        if (!c.menuName) {
            QStringList entries;
            bool bookFrame = false;
            {
                std::unique_ptr<QWidget> probe(c.make(sets));
                if (auto* b = qobject_cast<books::BookWindow*>(probe.get())) {
                    bookFrame = true;
                    std::unique_ptr<QMenu> m(gl::buildRightMenu(b, b->menuKeywords()));
                    if (m)
                        for (QAction* a : m->actions())
                            if (!a->isSeparator()) entries << a->objectName();
                    // and its toolbar's own right-click menu
                    entries << QStringLiteral("mnuTBXZ");
                }
            }
            for (const QString& entry : entries) {
                const QString k = entry.mid(1).toLower();
                if (k == QLatin1String("help") || k == QLatin1String("exit")) continue;
                QStringList seen;
                const Pressed r = pressInFreshWindow([&] { return c.make(sets); },
                                                     [&](QWidget* w) -> QAction* {
                                                         auto* b = static_cast<books::BookWindow*>(w);
                                                         if (entry == QLatin1String("mnuTBXZ"))
                                                             return gl::buildToolbarMenu(b)->findChild<QAction*>(entry);
                                                         QMenu* m = gl::buildRightMenu(b, b->menuKeywords());
                                                         if (!m) return nullptr;
                                                         for (QAction* a : m->actions())
                                                             if (a->objectName() == entry) return a;
                                                         return nullptr;
                                                     },
                                                     log, {}, &seen);
                const QString name = QLatin1String(c.window) + QStringLiteral(":menu ") + entry;
                check(name, entry, r, seen);
                if (r == Pressed::Missing) dead << name + QStringLiteral(" (missing)");
                if (r == Pressed::Disabled) off << name;
                // An entry runs its toolbar button's command and is quiet where that one is.
                const QString button = QLatin1String(c.window) + QStringLiteral(":tb") + entry.mid(1);
                if (r == Pressed::Quiet && !kOnARow.contains(k) && !kQuietWhenEmpty.contains(button)) dead << name;
            }
            // The toolbar's own menu of a window that is not a book window.
            if (kToolbarMenus.contains(QLatin1String(c.window)) && !bookFrame) {
                const Pressed r = pressInFreshWindow([&] { return c.make(sets); },
                                                     [&](QWidget* w) {
                                                         return poppedEntry(w, QStringLiteral("文字标签"),
                                                                            w->findChild<QToolBar*>(QStringLiteral("Toolbar1")));
                                                     },
                                                     log);
                const QString name = QLatin1String(c.window) + QStringLiteral(":toolbar menu 文字标签");
                if (r == Pressed::Missing) dead << name + QStringLiteral(" (missing)");
                if (r == Pressed::Disabled) off << name;
                if (r == Pressed::Quiet) dead << name;
            }
            // The list a right click pops up, each entry once.
            for (const QString& caption : c.popped) {
                if (caption == QLatin1String("-")) continue;
                QStringList seen;
                const Pressed r =
                    pressInFreshWindow([&] { return c.make(sets); }, [&](QWidget* w) { return poppedEntry(w, caption); }, log, {}, &seen);
                const QString name = QLatin1String(c.window) + QStringLiteral(":right ") + caption;
                check(name, caption, r, seen);
                if (r == Pressed::Missing) dead << name + QStringLiteral(" (missing)");
                if (r == Pressed::Disabled) off << name;
                if (r == Pressed::Quiet && !kMenuOnARow.contains(caption) && !kQuietWhenEmpty.contains(name)) dead << name;
            }
            return;
        }
        for (const QString& caption : c.menu) {
            if (caption == QLatin1String("-") || caption == QStringLiteral("帮助") || caption == QStringLiteral("退出")) continue;
            QStringList seen;
            const Pressed r = pressInFreshWindow([&] { return c.make(sets); },
                                                 [&](QWidget* w) { return menuEntryAsShown(w, QLatin1String(c.menuName), caption); }, log, {},
                                                 &seen);
            const QString name = QLatin1String(c.window) + QStringLiteral(":menu ") + caption;
            check(name, caption, r, seen);
            if (r == Pressed::Missing) dead << name + QStringLiteral(" (missing)");
            if (r == Pressed::Disabled) off << name;
            if (r == Pressed::Quiet && !kMenuOnARow.contains(caption) && !kQuietWhenEmpty.contains(name) && !kWantDefinitions.contains(name))
                dead << name;
        }
    }();
    EXPECT_EQ(dead, QStringList()) << "commands that showed nothing: " << dead.join(QLatin1Char(' ')).toStdString();
    QStringList offHere;
    for (const QString& name : kOffByRule)
        if (name.startsWith(QLatin1String(c.window) + QLatin1Char(':'))) offHere << name;
    EXPECT_EQ(off, offHere);
    EXPECT_EQ(amiss, QStringList()) << "commands that showed something else than their effect";
    bookPrintEnv().getPrintTemplate = nullptr;
    ui::clearMessageScript();
}

INSTANTIATE_TEST_SUITE_P(Windows, ToolbarSweep, ::testing::ValuesIn(sweptCases()), caseName);

// The dunning letter's toolbar menu: 文字标签 unticked clears the buttons' captions, ticked again
// brings them back.
TEST(ToolbarTables, DunningLetterToolbarMenuClearsAndRestoresTheCaptions)
{
    Sets sets;
    std::unique_ptr<QWidget> w(new books::dunning::FrmYECKD2(sets.fzSys, 0, {}));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    auto captions = [bar] {
        QStringList out;
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    };
    const QStringList designed = captions();
    ASSERT_EQ(designed.value(0), QStringLiteral("打印"));
    std::unique_ptr<QAction> untick(poppedEntry(w.get(), QStringLiteral("文字标签"), bar));
    ASSERT_TRUE(untick);
    untick->trigger();
    EXPECT_EQ(captions(), QStringList(designed.size(), QString()));
    std::unique_ptr<QAction> tick(poppedEntry(w.get(), QStringLiteral("文字标签"), bar));
    ASSERT_TRUE(tick);
    tick->trigger();
    EXPECT_EQ(captions(), designed);
}

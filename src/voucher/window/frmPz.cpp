/*
 * Runs the voucher window for entering, auditing, signing, querying and generating vouchers, with
 * the mode in pzc() deciding which commands it offers. The constructor builds menus, toolbar and
 * bill. load() must then succeed before the window is shown: it reads the options, fits the
 * commands to the mode, and lets startMode() put up the first voucher. The stored lines are the
 * source of what is shown: refillRows() copies five of them into gaPzLines, the operator edits
 * that buffer, and finishCellEdit() checks the line and writes it back through SaveFL().
 * navigate() and queryUnload() both finish the pending edit first. Three guards run through the
 * code: busy_ while the bill is filled, mbInCommand while a command runs, and the bill's Updating
 * flag around cell writes.
 */
#include "frmPz.h"
#include "platform/ui/Captions.h"

#include "glshared/AccCalendar.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowClose.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/WindowHelp.h"
#include "voucher/PzCheque.h"
#include "voucher/PzEngine.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/PzNumber.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzTools.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/frmpzcx.h"
#include "PzWinUtil.h"
#include "frmCZPZ.h"
#include "PzAudit.h"
#include "frmInfor.h"
#include "frmPzEdit.h"

#include <QAction>
#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// A line is blank when its texts, amounts, rate and quantities are all empty or zero. The edit
// flags and ccodecontrol that FLCls() sets on a fresh record are left out on purpose of the test,
// so a row just cleared still counts as blank.
bool isBlankLine(const PzLine& r)
{
    return r.cdigest.isEmpty() && r.ccode.isEmpty() && r.csettle.isEmpty() && r.cn_id.isEmpty() && r.citem_id.isEmpty()
        && r.citem_class.isEmpty() && r.cdept_id.isEmpty() && r.ccus_id.isEmpty() && r.csup_id.isEmpty() && r.cperson_id.isEmpty()
        && r.cname.isEmpty() && r.md_f.isZero() && r.mc_f.isZero() && r.nfrat == 0 && r.md.isZero() && r.mc.isZero() && r.nd_s == 0
        && r.nc_s == 0;
}

// The currency whose foreign part a line shows: its account's, whatever the stored row says.
// A line of another system's voucher that names no account shows the foreign amount it holds.
// Empty when the line shows no foreign part.
QString shownCurrency(const PzLine& l, bool& foreign)
{
    // With an account named, the stored cexch_name is ignored and the flag follows the account's
    // currency, so an account without one gives false and an empty name together.
    if (!l.ccode.isEmpty()) {
        const QString cur = pzsys().km(l.ccode).curName;
        foreign = !cur.isEmpty();
        return cur;
    }
    // Outside ModeOutEntry a line without an account shows no foreign part, whatever amounts it
    // holds.
    foreign = pzc().mode == ModeOutEntry && !(l.md_f + l.mc_f).isZero();
    return foreign ? l.cexch_name : QString();
}

// Keeps the flag and drops the currency name. showVoucher() asks this of the stored lines to
// decide on the foreign columns before a row is filled.
bool showsForeign(const PzLine& l)
{
    bool foreign = false;
    shownCurrency(l, foreign);
    return foreign;
}

// Reads a flag column leniently: a column the table lacks, a null and a zero all mean off, so a
// table with fewer columns still loads instead of failing.
bool optOn(const DbRecordset& rs, const char* col)
{
    const QString c = QString::fromLatin1(col);
    return rs.hasColumn(c) && !rs.isNull(c) && rs.integer(c) != 0;
}
} // namespace

// Reads the operator's voucher options and creates his row when he has none. A database error is
// not caught here; load() catches it and refuses to open the window.
PzOption readVoucherOption(const QString& operatorName)
{
    DbConnection& db = acc();
    const QString sql = QStringLiteral("SELECT * FROM GL_VoucherOption WHERE operator = ?");
    DbRecordset rs = db.OpenRecordset(sql, {operatorName});
    if (rs.Eof()) {
        // The delete clears a row that may have appeared since the select, so the insert does not
        // leave the operator with two. Both run in one transaction, so a failed insert brings back
        // what the delete removed.
        DbTransaction t(db);
        db.Execute(QStringLiteral("DELETE FROM GL_VoucherOption WHERE operator = ?"), {operatorName});
        db.Execute(QStringLiteral("INSERT INTO GL_VoucherOption (operator) VALUES (?)"), {operatorName});
        t.commit();
        // Read again rather than assumed: the insert names the operator alone, and the other
        // columns take whatever defaults the table gives them.
        rs = db.OpenRecordset(sql, {operatorName});
    }
    PzOption o;
    // Still no row: the caller gets PzOption as it is constructed.
    if (rs.Eof()) return o;
    o.bdigest = optOn(rs, "bdigest");
    o.bassitem = optOn(rs, "bassitem");
    o.bcode = optOn(rs, "bcode");
    o.bself_define = optOn(rs, "bself_define");
    o.bsettle = optOn(rs, "bsettle");
    o.bsettle_date = optOn(rs, "bsettle_date");
    o.bsettle_id = optOn(rs, "bsettle_id");
    o.bexch_rate = optOn(rs, "bexch_rate");
    o.bamount = optOn(rs, "bamount");
    o.bname = optOn(rs, "bname");
    o.bdisp_print = optOn(rs, "bdisp_print");
    o.bWbCheck = optOn(rs, "bWbCheck");
    if (rs.hasColumn(QStringLiteral("cSepChar"))) o.cSepChar = rs.str(QStringLiteral("cSepChar"));
    // A missing or null cNewDate keeps the value PzOption starts with.
    if (rs.hasColumn(QStringLiteral("cNewDate")) && !rs.isNull(QStringLiteral("cNewDate")))
        o.cNewDate = rs.str(QStringLiteral("cNewDate"));
    return o;
}

// Builds the widgets and joins their signals; what depends on the mode waits for load(). The order
// counts: buildMenus() and buildToolbar() fill actions_, and the bill must exist before its
// signals are connected.
frmPz::frmPz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPz"));
    setWindowTitle(QStringLiteral("填制凭证"));
    // Naming the flags outright leaves the window with a title and a close button, without
    // minimise, maximise or context help buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 4);
    menuBar_ = new QMenuBar(this);
    lay->setMenuBar(menuBar_);
    buildMenus();
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolbar();
    lay->addWidget(Toolbar1);
    PZBill1 = new PZBill(this);
    lay->addWidget(PZBill1, 1);
    auto* status = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; padding: 2px;"));
    // Stays hidden until showVoucher() finds a cMaster name in the head.
    Label8->hide();
    status->addWidget(Label1, 1);
    status->addWidget(Label8);
    lay->addLayout(status);
    resize(980, 640);

    connect(PZBill1, &PZBill::CellEnter, this, &frmPz::onCellEnter);
    connect(PZBill1, &PZBill::CellLeave, this, &frmPz::onCellLeave);
    connect(PZBill1, &PZBill::RowLeave, this, &frmPz::onRowLeave);
    connect(PZBill1, &PZBill::HeadLeave, this, &frmPz::onHeadLeave);
    connect(PZBill1, &PZBill::BeforeEdit, this, &frmPz::onBeforeEdit);
    connect(PZBill1, &PZBill::NewLine, this, &frmPz::onNewLine);
    connect(PZBill1, &PZBill::CellKeyPress, this, &frmPz::onCellKeyPress);
    connect(PZBill1, &PZBill::CellTextEdit, this, &frmPz::onCellTextEdit);
    connect(PZBill1, &PZBill::Refer, this, &frmPz::onRefer);
    // Scrolling changes the top line, so the five visible rows are read again. While busy_ is set
    // the scroll is ignored, because showVoucher() sets the top line itself and then refills once.
    connect(PZBill1, &PZBill::Scroll, this, [this](int) {
        if (!busy_) refillRows();
    });
    // The filter sees the editor's key presses before the editor does; eventFilter() uses this to
    // refuse certain characters.
    PZBill1->editor()->installEventFilter(this);
    setupEditKeys();
    connectAuditCommands();
    connectPrintCommands();
    connectToolCommands();
    connectMoreCommands();
}

frmPz::~frmPz()
{
    // Covers a window that never went through closeEvent(), for instance one whose load() returned
    // false. unloaded_ keeps the clean-up from running twice.
    if (!unloaded_) unload();
}

// ---- menus and toolbar

void frmPz::buildMenus()
{
    struct Item { const char* name; const char* caption; QKeySequence key; };
    // Builds one menu from a table and enters the menu in menus_ and its items in actions_ under
    // their names. The rest of the class finds commands by these names, so a renamed entry must be
    // renamed wherever it is looked up.
    auto addMenu = [this](const char* name, const char* caption, std::initializer_list<Item> items) {
        QMenu* m = menuBar_->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        menus_.insert(QString::fromLatin1(name), m);
        for (const Item& it : items) {
            // An empty caption makes a separator. It is registered under its name too, so that
            // applyModeAvailability() can hide it along with the group it divides.
            if (QByteArray(it.caption).isEmpty()) {
                QAction* sep = m->addSeparator();
                sep->setObjectName(QString::fromLatin1(it.name));
                actions_.insert(QString::fromLatin1(it.name), sep);
                continue;
            }
            QAction* a = m->addAction(QString::fromUtf8(it.caption));
            a->setObjectName(QString::fromLatin1(it.name));
            if (!it.key.isEmpty()) a->setShortcut(it.key);
            actions_.insert(QString::fromLatin1(it.name), a);
        }
    };
    addMenu("menuFile", "文件(&F)", {{"menuPrintSet", "打印设置", {}}, {"menuPrintPreview", "预览", {}},
                                     {"menuPrinting", "打印", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                     {"menuExport", "输出", {}}, {"menuF1", "", {}},
                                     {"menuExit", "退出", QKeySequence(Qt::CTRL | Qt::Key_Q)}});
    addMenu("menuSH", "审核(&E)", {{"menuSHpz", "审核凭证", QKeySequence(Qt::Key_F12)}, {"menuSHCancel", "取消审核", {}},
                                   {"menuSH1", "", {}}, {"menuSHpzs", "成批审核凭证", {}}, {"menuSHCancels", "成批取消审核", {}},
                                   {"menuSH2", "", {}}, {"menuSHBC", "标错/取消", {}}});
    addMenu("menuCN", "出纳(&E)", {{"menuCNQZ", "签字", {}}, {"menuQZCancel", "取消签字", {}},
                                   {"menuJS", "票据结算", QKeySequence(Qt::CTRL | Qt::Key_Z)}, {"menuCN1", "", {}},
                                   {"menuCPQZ", "成批出纳签字", {}}, {"menuCPQZCancel", "成批取消签字", {}}});
    addMenu("menuZD", "制单(&E)", {{"menuSave", "保存", QKeySequence(Qt::Key_F6)}, {"menuCancel", "放弃", {}},
                                   {"menuZE1", "", {}}, {"menuPzzj", "增加凭证", QKeySequence(Qt::Key_F5)},
                                   {"menuPzsc", "作废/恢复", {}}, {"menuPzcx", "冲销凭证", {}},
                                   {"menuCopy", "自动复制", QKeySequence(Qt::CTRL | Qt::Key_F)}, {"menuPzzl", "整理凭证", {}},
                                   {"menuZE2", "", {}}, {"menuDYcypz", "调用常用凭证", QKeySequence(Qt::Key_F4)},
                                   {"menuSCcypz", "生成常用凭证", {}}, {"menuZE3", "", {}},
                                   {"menuFLInsert", "插入分录", QKeySequence(Qt::CTRL | Qt::Key_I)},
                                   {"menuFLDel", "删除分录", QKeySequence(Qt::CTRL | Qt::Key_D)},
                                   {"menuCF", "现金流量", QKeySequence(Qt::CTRL | Qt::Key_X)}, {"menuZE4", "", {}},
                                   {"menuSaves", "成批保存凭证", {}},
                                   {"menuDraftSave", "凭证草稿保存", QKeySequence(Qt::CTRL | Qt::Key_E)},
                                   {"menuDraftOut", "凭证草稿引入", QKeySequence(Qt::CTRL | Qt::Key_H)}});
    addMenu("menuView", "查看(&V)", {{"menuFind", "查询", QKeySequence(Qt::Key_F3)}, {"menuLocate", "查找定位", {}},
                                     {"menuHb", "合并", QKeySequence(Qt::CTRL | Qt::Key_A)}, {"menuV1", "", {}},
                                     {"menuFirst", "首张凭证", {}}, {"menuPrev", "上张凭证", {}},
                                     {"menuNext", "下张凭证", {}}, {"menuLast", "末张凭证", {}}, {"menuV2", "", {}},
                                     {"menuFZMX", "查辅助明细", QKeySequence(Qt::CTRL | Qt::Key_M)},
                                     {"menuCzxye", "查最新余额", {}}, {"menuV3", "", {}}, {"menuCfd", "查找分单", {}},
                                     {"menuV4", "", {}}, {"menuKMzh", "科目转换", QKeySequence(Qt::Key_F8)},
                                     {"menuMCzh", "名称转换", QKeySequence(Qt::SHIFT | Qt::Key_F8)}, {"menuV5", "", {}},
                                     {"menuLCmxz", "联查明细账", {}}, {"menuLCysdj", "联查原始单据", {}},
                                     {"barEmptyId", "显示空凭证号", QKeySequence(Qt::CTRL | Qt::Key_N)}});
    addMenu("menuTools", "工具(&T)", {{"menuCalc", "计算器", {}}, {"menuCala", "会计日历", QKeySequence(Qt::Key_F7)},
                                      {"menuT1", "", {}}, {"menuCodeRemark", "备查资料", QKeySequence(Qt::CTRL | Qt::Key_W)},
                                      {"menuT2", "", {}}, {"menuOption", "选项", {}}, {"PrnReport", "打印转账通知书", {}}});
    addMenu("menuHelp", "帮助(&H)", {{"menuHelpContent", "帮助主题", QKeySequence(Qt::Key_F1)}, {"menuHelpIndex", "索引", {}},
                                     {"menuH1", "", {}}, {"menuAbout", "关于", {}}});
    // Hidden from the start; load() shows PrnReport again if the trade kind of the account set
    // calls for it.
    actions_.value(QStringLiteral("PrnReport"))->setVisible(false);
    actions_.value(QStringLiteral("menuHelpIndex"))->setVisible(false);

    connect(actions_.value(QStringLiteral("menuSave")), &QAction::triggered, this, &frmPz::menuSave_Click);
    connect(actions_.value(QStringLiteral("menuPzzj")), &QAction::triggered, this, &frmPz::menuPzzj_Click);
    connect(actions_.value(QStringLiteral("menuCancel")), &QAction::triggered, this, &frmPz::menuCancel_Click);
    connect(actions_.value(QStringLiteral("menuExit")), &QAction::triggered, this, &frmPz::menuExit_Click);
    // The argument is the step navigate() understands: 0 first, 1 previous, 2 next, 3 last.
    connect(actions_.value(QStringLiteral("menuFirst")), &QAction::triggered, this, [this] { navigate(0); });
    connect(actions_.value(QStringLiteral("menuPrev")), &QAction::triggered, this, [this] { navigate(1); });
    connect(actions_.value(QStringLiteral("menuNext")), &QAction::triggered, this, [this] { navigate(2); });
    connect(actions_.value(QStringLiteral("menuLast")), &QAction::triggered, this, [this] { navigate(3); });
    connect(actions_.value(QStringLiteral("menuCala")), &QAction::triggered, this, [this] {
        // The dialog counts periods from 0 while pzsys() counts them from 1, hence i + 1: index 0
        // with which 0 asks for periodStart(1), and another value of which asks for periodEnd(1).
        AccCalendarDialog dlg([](int i, int which) { return which == 0 ? pzsys().periodStart(i + 1) : pzsys().periodEnd(i + 1); }, this);
        runModal(&dlg);
    });
    // The program's help at the window's help context of the mode.
    connect(actions_.value(QStringLiteral("menuHelpContent")), &QAction::triggered, this,
            [this] { ui::showHelp(this, QString::number(helpContext_)); });
}

void frmPz::buildToolbar()
{
    // The buttons are built with their captions for entry mode; other modes change or hide them in
    // applyModeAvailability(). An empty caption makes a separator, as in the menus.
    struct Key { const char* key; const char* caption; const char* tip; };
    static const Key keys[] = {
        {"Key1", "打印", "打印"}, {"Key2", "预览", "预览"}, {"Key3", "输出", "数据输出"}, {"SPC1", "", ""},
        {"Key4", "增加", "增加"}, {"Key5", "保存", "保存"}, {"Key6", "放弃", "放弃"}, {"SPC2", "", ""},
        {"Key7", "查询", "查询凭证"}, {"Key8", "余额", "余额"}, {"SPC3", "", ""},
        {"Key9", "插分", "插入分录"}, {"Key10", "删分", "删除分录"}, {"KeyCF", "流量", "按现金流量项目拆分金额"},
        {"KeyCodeRemark", "备查", "备查资料"}, {"SPC4", "", ""},
        {"Key11", "首张", "首张凭证"}, {"Key12", "上张", "上张凭证"}, {"Key13", "下张", "下张凭证"}, {"Key14", "末张", "末张凭证"},
        {"SPC5", "", ""}, {"Key15", "帮助", "帮助"}, {"Key16", "退出", "退出"},
    };
    for (const Key& k : keys) {
        QAction* a = QByteArray(k.caption).isEmpty() ? Toolbar1->addSeparator() : Toolbar1->addAction(QString::fromUtf8(k.caption));
        a->setObjectName(QString::fromLatin1(k.key));
        a->setToolTip(QString::fromUtf8(k.tip));
        if (!a->isSeparator()) a->setIcon(pzToolbarIcon(QString::fromLatin1(k.key)));
        // Buttons share the actions_ map with the menu commands, so a key must not equal a menu
        // item's name.
        actions_.insert(QString::fromLatin1(k.key), a);
        // The handler holds its own copy of the key. It is one handler for all buttons, and
        // toolbarClick() works out the command when the click comes, since the mode is not settled
        // while the toolbar is built.
        const QString key = QString::fromLatin1(k.key);
        if (!a->isSeparator()) connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    }
}

// Turns a button into the menu command it stands for in the current mode. Key4, for example,
// triggers menuPzzj in mode 0, menuSHpz in mode 1, menuSave in mode 5 and menuCNQZ in mode 6.
// Going through the menu action keeps one handler per command for menu, shortcut and button.
void frmPz::toolbarClick(const QString& key)
{
    const int m = pzc().mode;
    // An unknown or empty name finds no action and does nothing, which is how a button without a
    // command in some mode is written below. A disabled command is skipped as well.
    auto run = [this](const char* name) {
        QAction* a = actions_.value(QString::fromLatin1(name));
        if (a && a->isEnabled()) a->trigger();
    };
    // With bdisp_print on, print and preview take the same way as the menu commands; with it off
    // they go straight to PrintPzDirect(), 1 for print and 2 for preview.
    const bool viaDialog = gPzOption.bdisp_print;
    if (key == QLatin1String("Key1")) viaDialog ? run("menuPrinting") : PrintPzDirect(1);
    else if (key == QLatin1String("Key2")) viaDialog ? run("menuPrintPreview") : PrintPzDirect(2);
    else if (key == QLatin1String("Key3")) run("menuExport");
    else if (key == QLatin1String("Key4")) run(m == 0 ? "menuPzzj" : m == 1 ? "menuSHpz" : m == 5 ? "menuSave" : m == 6 ? "menuCNQZ" : "");
    else if (key == QLatin1String("Key5")) run(m == 0 || m == 7 || m == 8 ? "menuSave" : m == 1 ? "menuSHCancel" : m == 5 ? "menuCancel" : m == 6 ? "menuQZCancel" : "");
    else if (key == QLatin1String("Key6")) run(m == 0 || m == 7 || m == 8 ? "menuCancel" : m == 1 ? "menuSHBC" : "");
    else if (key == QLatin1String("Key7")) run(m == 5 || m == 8 ? "menuLocate" : "menuFind");
    else if (key == QLatin1String("Key8")) run(m == 0 ? "menuCzxye" : m == 2 || m == 3 ? "menuLCmxz" : "");
    else if (key == QLatin1String("Key9")) run("menuFLInsert");
    else if (key == QLatin1String("Key10")) run("menuFLDel");
    else if (key == QLatin1String("Key11")) run("menuFirst");
    else if (key == QLatin1String("Key12")) run("menuPrev");
    else if (key == QLatin1String("Key13")) run("menuNext");
    else if (key == QLatin1String("Key14")) run("menuLast");
    else if (key == QLatin1String("Key15")) run("menuHelpContent");
    else if (key == QLatin1String("Key16")) run("menuExit");
    else if (key == QLatin1String("KeyCF")) run("menuCF");
    else if (key == QLatin1String("KeyCodeRemark")) run("menuCodeRemark");
}

// Fits menus, toolbar, captions and pictures to the mode. What hide() removes is not shown again
// here, so this suits a window that keeps one mode for its life. It must run after the options are
// read, because it uses masterSign and the merge option.
void frmPz::applyModeAvailability()
{
    const int m = pzc().mode;
    // A name is looked up among the menus first, where the whole menu goes, then among the single
    // actions. A name found in neither is passed over.
    auto hide = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const QString name = QString::fromLatin1(n);
            if (QMenu* menu = menus_.value(name)) menu->menuAction()->setVisible(false);
            else if (QAction* a = actions_.value(name)) a->setVisible(false);
        }
    };
    auto show = [this](const char* n, bool v) {
        if (QAction* a = actions_.value(QString::fromLatin1(n))) a->setVisible(v);
    };
    show("menuCopy", m == 0);
    show("barEmptyId", m == 0 || m == 8);
    show("menuDraftSave", m == 0 || m == 5);
    show("menuDraftOut", m == 0);
    hide({"menuMCzh", "menuPrintSet", "menuH1", "menuAbout"});
    const bool mergeOn = pzsys().option(QStringLiteral("GL"), QStringLiteral("iPZDisp")).toInt() != 0;
    if (m == 5 || m == 8 || !mergeOn) {
        show("menuHb", false);
        // With the merge option off a merged display left from before is cleared too, since the
        // command that would expand it is hidden.
        if (!mergeOn) pzc().merged = false;
    } else {
        // The caption names what the next click does, so a merged voucher offers 展开.
        actions_.value(QStringLiteral("menuHb"))->setText(pzc().merged ? QStringLiteral("展开") : QStringLiteral("合并"));
    }
    // The detail ledger command is kept in modes 2 and 3 only when the caller is the GL system;
    // Key8 below follows the same flag.
    const bool gl = pzc().sysName == QLatin1String("GL");
    switch (m) {
    case 0:
        setWindowTitle(QStringLiteral("填制凭证"));
        hide({"menuSH", "menuCN", "menuSaves", "menuZE4", "menuLocate"});
        break;
    case 1:
        setWindowTitle(QStringLiteral("审核凭证"));
        hide({"menuZD", "menuCN", "menuLocate", "menuLCmxz"});
        break;
    case 2:
    case 3:
        setWindowTitle(m == 2 ? QStringLiteral("查询凭证") : QStringLiteral("联查凭证"));
        hide({"menuZD", "menuSH", "menuCN", "menuCzxye", "menuLocate"});
        if (!gl) hide({"menuLCmxz"});
        break;
    case 5:
        setWindowTitle(QStringLiteral("转账生成凭证"));
        // The menu is renamed because in this mode little more than saving, cancelling and line
        // work is left in it.
        menus_.value(QStringLiteral("menuZD"))->setTitle(QStringLiteral("凭证(&E)"));
        hide({"menuSH", "menuCN", "menuPzzj", "menuPzsc", "menuPzcx", "menuPzzl", "menuDYcypz", "menuSCcypz", "menuZE2",
              "menuZE3", "menuFind", "menuCzxye", "menuLCmxz", "menuLCysdj", "menuLocate", "menuV1", "menuV5"});
        break;
    case 6:
        setWindowTitle(pzc().masterSign ? QStringLiteral("主管签字") : QStringLiteral("出纳签字"));
        hide({"menuZD", "menuSH", "menuLocate", "menuCzxye", "menuLCmxz"});
        if (pzc().masterSign) hide({"menuJS"});
        actions_.value(QStringLiteral("menuCNQZ"))->setText(pzc().masterSign ? QStringLiteral("主管签字") : QStringLiteral("出纳签字"));
        actions_.value(QStringLiteral("menuCPQZ"))->setText(pzc().masterSign ? QStringLiteral("成批主管签字") : QStringLiteral("成批出纳签字"));
        break;
    case 7:
        setWindowTitle(QStringLiteral("查询凭证"));
        hide({"menuCN", "menuSH", "menuPzzj", "menuPzsc", "menuPzcx", "menuPzzl", "menuDYcypz", "menuSCcypz", "menuZE1",
              "menuZE2", "menuZE4", "menuSaves", "menuLocate", "menuCzxye", "menuLCmxz"});
        break;
    case 8:
        setWindowTitle(QStringLiteral("填制凭证"));
        hide({"menuCN", "menuSH", "menuPzzj", "menuPzsc", "menuPzcx", "menuPzzl", "menuDYcypz", "menuSCcypz", "menuZE1",
              "menuZE2", "menuFind", "menuCzxye", "menuLCmxz"});
        break;
    default:
        break;
    }
    // Toolbar by mode.
    auto key = [this](const char* k) { return actions_.value(QString::fromLatin1(k)); };
    // An empty caption or tip leaves the existing text. The key is used without a null test, so it
    // must be one that buildToolbar() created.
    auto setKey = [&](const char* k, bool visible, const QString& caption = {}, const QString& tip = {}) {
        QAction* a = key(k);
        a->setVisible(visible);
        if (!caption.isEmpty()) a->setText(caption);
        if (!tip.isEmpty()) a->setToolTip(tip);
    };
    const QString signTip = pzc().masterSign ? QStringLiteral("主管签字") : QStringLiteral("出纳签字");
    switch (m) {
    // The toolbar is built for this mode, so nothing has to change.
    case 0: break;
    case 1:
        setKey("Key4", true, QStringLiteral("审核"), QStringLiteral("审核凭证"));
        setKey("Key5", true, QStringLiteral("取消"), QStringLiteral("取消审核"));
        setKey("Key6", true, QStringLiteral("标错"), QStringLiteral("标错/取消"));
        setKey("Key8", false);
        setKey("SPC3", false);
        setKey("Key9", false);
        setKey("Key10", false);
        break;
    case 2:
    case 3:
        setKey("Key4", false);
        setKey("Key5", false);
        setKey("Key6", false);
        setKey("SPC2", false);
        setKey("Key8", gl, QStringLiteral("明细"), QStringLiteral("联查明细账"));
        setKey("SPC3", false);
        setKey("Key9", false);
        setKey("Key10", false);
        break;
    case 5:
        setKey("Key4", true, QStringLiteral("保存"), QStringLiteral("保存"));
        setKey("Key5", true, QStringLiteral("放弃"), QStringLiteral("放弃"));
        setKey("Key6", false);
        setKey("Key7", false);
        setKey("Key8", false);
        setKey("SPC3", false);
        break;
    case 6:
        setKey("Key4", true, QStringLiteral("签字"), signTip);
        setKey("Key5", true, QStringLiteral("取消"), QStringLiteral("取消签字"));
        setKey("Key6", false);
        setKey("Key8", false);
        setKey("SPC3", false);
        setKey("Key9", false);
        setKey("Key10", false);
        break;
    case 7:
    case 8:
        setKey("Key4", false);
        setKey("Key8", false);
        break;
    default:
        break;
    }
    // Pictures by mode: audit and signing have their own, transfer saves and cancels, the query
    // modes drill to the detail ledger; the others keep their designed ones.
    auto picture = [&](const char* k, int number) {
        if (QAction* a = key(k)) a->setIcon(pzToolbarImage(number));
    };
    const bool auditOrSign = m == 1 || m == 6;
    picture("Key4", auditOrSign ? 17 : m == 5 ? 5 : 4);
    picture("Key5", auditOrSign ? 18 : m == 5 ? 6 : 5);
    picture("Key6", auditOrSign ? 19 : 6);
    picture("Key8", m == 2 || m == 3 ? 20 : 8);
    // Language "CN" selects 0 in the bill, and whatever else is set selects 1.
    PZBill1->setLanguage(pzg().language == QLatin1String("CN") ? 0 : 1);
    // A button follows the enabled state of the command it runs.
    auto follow = [&](const char* k, const char* menu) {
        QAction* a = key(k);
        QAction* cmd = actions_.value(QString::fromLatin1(menu));
        if (a && cmd) a->setEnabled(cmd->isEnabled());
    };
    // The choices repeat those in toolbarClick(), so both must change together, or a button would
    // be greyed by one command and run another. Where toolbarClick() runs nothing the last branch
    // still names a command; in mode 2, for instance, Key4 follows menuCNQZ but is hidden. The
    // state is copied once per call, not bound, so a later change to a menu command does not reach
    // its button by itself.
    follow("Key4", m == 0 ? "menuPzzj" : m == 1 ? "menuSHpz" : m == 5 ? "menuSave" : "menuCNQZ");
    follow("Key5", m == 0 || m == 7 || m == 8 ? "menuSave" : m == 1 ? "menuSHCancel" : m == 5 ? "menuCancel" : "menuQZCancel");
    follow("Key6", m == 1 ? "menuSHBC" : "menuCancel");
    follow("Key1", "menuPrinting");
    follow("Key2", "menuPrintPreview");
    follow("Key3", "menuExport");
    follow("Key7", m == 5 || m == 8 ? "menuLocate" : "menuFind");
    follow("Key8", m == 0 ? "menuCzxye" : "menuLCmxz");
    follow("Key9", "menuFLInsert");
    follow("Key10", "menuFLDel");
    follow("KeyCF", "menuCF");
    follow("KeyCodeRemark", "menuCodeRemark");
    // Where the 制单 menu is not offered its 现金流量 stays on its key, as on the toolbar.
    if (QAction* cf = actions_.value(QStringLiteral("keyCashFlow"))) {
        // The visibility of the menu's own action tells whether the mode offers the menu. Two live
        // actions on one shortcut would be ambiguous to Qt and neither would run, so keyCashFlow
        // is offered just when the menu is not.
        const bool inMenu = menus_.value(QStringLiteral("menuZD"))->menuAction()->isVisible();
        const bool offered = !inMenu && key("KeyCF") && key("KeyCF")->isVisible();
        cf->setVisible(offered);
        cf->setEnabled(offered && actions_.value(QStringLiteral("menuCF"))->isEnabled());
    }
}

// Sets the menu commands and their toolbar buttons in pairs. The buttons Key11 to Key14 are not
// among those that follow their commands in applyModeAvailability(), so changing one half
// elsewhere would let the two drift apart.
void frmPz::updateNavigation(bool first, bool prev, bool next, bool last)
{
    actions_.value(QStringLiteral("menuFirst"))->setEnabled(first);
    actions_.value(QStringLiteral("Key11"))->setEnabled(first);
    actions_.value(QStringLiteral("menuPrev"))->setEnabled(prev);
    actions_.value(QStringLiteral("Key12"))->setEnabled(prev);
    actions_.value(QStringLiteral("menuNext"))->setEnabled(next);
    actions_.value(QStringLiteral("Key13"))->setEnabled(next);
    actions_.value(QStringLiteral("menuLast"))->setEnabled(last);
    actions_.value(QStringLiteral("Key14"))->setEnabled(last);
}

// ---- load and close

bool frmPz::load()
{
    // load() prepares the window for the mode in pzc() and returns false when it must not be
    // shown, with dlgCancel set for the caller. The order is options, commands, query list, first
    // voucher, locks; each step relies on what the earlier ones settled.
    PzCallState& c = pzc();
    // A reimbursed cheque the operator does not confirm: he corrects the line's cheque data.
    setChequeLineDialog([this](const PzLine& l) {
        // The callback may name a line other than the one under the cursor; then nothing is
        // opened, because the auxiliary data are edited for the current line.
        if (l.inid != PZBill1->CurLine()) return;
        // Old and new account are set to the same code, so the edit starts with no change of
        // account between them.
        gstrOldKm = gstrNewKm = l.ccode;
        EditAuxItems();
    });
    try {
        c.useYSKM = optionTrue(QStringLiteral("GL"), QStringLiteral("bUseYSKM"));
        c.useYFKM = optionTrue(QStringLiteral("GL"), QStringLiteral("bUseYFKM"));
        c.useCHKM = optionTrue(QStringLiteral("GL"), QStringLiteral("bUseCHKM"));
        // Compared as text: the option counts as on when it reads exactly "True".
        c.codeRemark = ReadAccOption(QStringLiteral("GL"), QStringLiteral("bCodeRemark")) == QLatin1String("True");
        c.fromDraft = false;
        // Both start hidden, and applyModeAvailability() further down shows them for the modes
        // that work with drafts.
        actions_.value(QStringLiteral("menuDraftSave"))->setVisible(false);
        actions_.value(QStringLiteral("menuDraftOut"))->setVisible(false);
        actions_.value(QStringLiteral("PrnReport"))->setVisible(pzsys().tradeKind() == 31);
        gPzOption = readVoucherOption(pzsys().userName());
        c.wbCheck = gPzOption.bWbCheck;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        c.dlgCancel = true;
        return false;
    }
    // Line editing starts clean. IsReturn on its own is enough for SaveFL() to add a fresh line
    // after the last one has been stored.
    mbInCommand = false;
    IsAdd = false;
    isInsert = false;
    IsReturn = true;
    // The title has to be set before hidden menus lose their Alt letter below; set later, it would
    // bring the letter back to a hidden menu.
    menus_.value(QStringLiteral("menuCN"))->setTitle(c.masterSign ? QStringLiteral("主管(&E)") : QStringLiteral("出纳(&E)"));
    applyModeAvailability();
    // The working menus of the modes share Alt+E (制单, 审核, 出纳): a menu the mode hides gives
    // its letter up, since the menu bar would still count it among the owners of the key.
    for (QMenu* m : std::as_const(menus_))
        if (!m->menuAction()->isVisible()) m->setTitle(QString(m->title()).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    if (c.mode == ModeAudit) checkLinkedSet();
    // In these modes the operator first picks vouchers through a query. ModeOutQuery asks only
    // when no list has been handed over in zzRst, and ModeDrill goes straight to the list it is
    // given. Leaving the query without a result cancels the window.
    const bool listFirst = c.mode == ModeAudit || c.mode == ModeQuery || c.mode == ModeSign ||
                           (c.mode == ModeOutQuery && !pzg().hasZzRst);
    if (listFirst && !runQueryAndList(this)) {
        c.dlgCancel = true;
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    startMode();
    // The cursor is restored before the result is tested, so the early return does not leave the
    // wait cursor on the application.
    QApplication::restoreOverrideCursor();
    if (c.dlgCancel) return false;
    // Head and lines are locked together, which is what billReadOnly() tests for. ModeOutQuery is
    // not in the list, since its vouchers may be open to editing.
    if (c.mode == ModeAudit || c.mode == ModeQuery || c.mode == ModeDrill || c.mode == ModeSign) {
        PZBill1->setHeadLocked(true);
        PZBill1->setLocked(true);
    }
    pzg().tbStyle = readPzToolbarStyle();
    SetPzToolbarStyle(this);
    // A switch of the session's style swaps the two bars of the open window.
    OwnToolbarStyle(this, [this](int style) {
        pzg().tbStyle = style;
        SetPzToolbarStyle(this);
    });
    SetHelpFunNo();
    return true;
}

// Shows the first voucher of the mode and sets the four navigation commands. It returns nothing: a
// voucher that cannot be loaded sets dlgCancel, which load() tests right after the call.
void frmPz::startMode()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    // Loads and shows the voucher whose key stands in c.head, so the key must be filled in before
    // the call. The state then tells vouchers of other systems, which have a coutsysname, from the
    // ledger's own.
    auto loadShown = [&]() -> bool {
        if (!LoadVoucher()) {
            c.dlgCancel = true;
            return false;
        }
        ShowVoucher();
        c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
        // In the query modes a voucher with ibook 1 gets state 5, or 6 when it came from another
        // system. navigate() sets the states by the same rules, so both places must change
        // together.
        if ((c.mode == ModeQuery || c.mode == ModeDrill || c.mode == ModeOutQuery) && h.ibook == 1)
            c.state = h.coutsysname.isEmpty() ? 5 : 6;
        return true;
    };
    switch (c.mode) {
    case ModeEntry: {
        DbRecordset rs;
        try {
            // The newest unposted voucher the operator may see, as the steps of the mode read them.
            const AuthCondition r = VoucherListRights();
            // The condition inid = 1 gives one row per voucher. Two rows are enough: the first is
            // the voucher to show, the second proves that an earlier one exists.
            rs = acc().OpenRecordset(QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id FROM GL_accvouch WHERE ibook = 0 AND inid = 1 "
                                                    "AND iperiod BETWEEN 1 AND 12 ") +
                                         r.sql + QStringLiteral(" ORDER BY iperiod DESC, isignseq DESC, ino_id DESC LIMIT 2"),
                                     r.params);
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        }
        bool loaded = false;
        // After a database error the record set is still the invalid one declared above, so the
        // window opens empty instead of failing.
        if (!rs.isValid() || rs.Eof()) {
            SetEmptyPz();
            h = PzHead();
            // The head names no stored voucher: 255 lies beyond the periods 1 to 12 read above,
            // and showVoucher() shows no number for -1.
            h.iperiod = 255;
            h.isignseq = 255;
            h.ino_id = -1;
        } else {
            h.ibook = rs.integer(QStringLiteral("ibook"));
            h.iperiod = rs.integer(QStringLiteral("iperiod"));
            h.isignseq = rs.integer(QStringLiteral("isignseq"));
            h.ino_id = rs.integer(QStringLiteral("ino_id"));
            if (!loadShown()) return;
            loaded = true;
        }
        // With pzFound off, navigate() reads the unposted vouchers afresh at each step instead of
        // walking a query's list.
        c.pzFound = false;
        c.lastSign.clear();
        c.lastDate.clear();
        // The newest voucher is on screen, so there is nothing after it; First and Previous depend
        // on the second row having been found.
        const bool two = loaded && rs.RecordCount() >= 2;
        updateNavigation(two, two, false, false);
        break;
    }
    case ModeAudit:
    case ModeQuery:
    case ModeDrill:
    case ModeSign:
    case ModeOutQuery: {
        if (!loadShown()) return;
        // With pzFound on, navigate() moves through the rows of zzRst.
        c.pzFound = true;
        DbRecordset& z = pzg().zzRst;
        bool prev = false, next = false;
        if (pzg().hasZzRst && z.isValid() && !z.Eof()) {
            // Positions count from 0: at row 0 of 3 Previous is off and Next is on, at row 2 of 3
            // it is the other way round.
            const int pos = z.AbsolutePosition();
            prev = pos > 0;
            next = pos >= 0 && pos + 1 < z.RecordCount();
        }
        updateNavigation(prev, prev, next, next);
        // Under data rights a drill shows its voucher only: the list holds every voucher of the book.
        if (c.mode == ModeDrill && LoadAuthControl()) {
            // The find command goes off in the menu and on the toolbar, as it would open the same
            // list by another way.
            actions_.value(QStringLiteral("menuFind"))->setEnabled(false);
            actions_.value(QStringLiteral("Key7"))->setEnabled(false);
            updateNavigation(false, false, false, false);
        }
        break;
    }
    case ModeTransfer:
    case ModeOutEntry: {
        DbRecordset& z = pzg().zzRst;
        // The first row of the source table gives the key of the first voucher. Without a table
        // the head keeps the key it already has.
        if (pzg().hasZzRst && z.isValid()) {
            z.MoveFirst();
            if (!z.Eof()) {
                h.coutsysname = z.str(QStringLiteral("coutsysname"));
                // A null period is read as 255, and the comparison further down does the same; the
                // two must agree, or one voucher would look like two.
                h.ioutperiod = z.isNull(QStringLiteral("ioutperiod")) ? 255 : z.integer(QStringLiteral("ioutperiod"));
                h.coutsign = z.str(QStringLiteral("coutsign"));
                h.coutno_id = z.str(QStringLiteral("coutno_id"));
            }
        }
        if (!loadShown()) return;
        c.pzFound = false;
        c.lastSign.clear();
        c.lastDate.clear();
        // The table holds a row per line: Next and Last only when its last row is another voucher.
        bool more = false;
        if (z.isValid()) {
            z.MoveLast();
            if (!z.Eof()) {
                const int period = z.isNull(QStringLiteral("ioutperiod")) ? 255 : z.integer(QStringLiteral("ioutperiod"));
                // The voucher differs if one of the four key parts does. The record set is left on
                // its last row, which does no harm here because navigate() steps through
                // c.vouchTemp in these modes.
                more = z.str(QStringLiteral("coutsysname")) != h.coutsysname || period != h.ioutperiod
                       || z.str(QStringLiteral("coutsign")) != h.coutsign || z.str(QStringLiteral("coutno_id")) != h.coutno_id;
            }
        }
        updateNavigation(false, false, more, more);
        break;
    }
    default:
        break;
    }
}

void frmPz::showModal() { exec(); }

void frmPz::checkLinkedSet()
{
    // An account set of linked kind 3 needs its head set; the audit goes on either way, so the
    // box is a notice before the audit's own window, not the reason it stops.
    try {
        DbConnection& sys = *pzsys().sysConn();
        const QString id = pzsys().accId();
        DbRecordset rs = sys.OpenRecordset(QStringLiteral("SELECT cAcc_H FROM GL_LTAccSet WHERE itype = 0 AND cacc_t = ?"), {id});
        // cAcc_H is text: a blank or non-numeric value converts to 0, and so does a missing row,
        // and both end the check.
        const int kind = rs.Eof() ? 0 : rs.str(QStringLiteral("cAcc_H")).trimmed().toInt();
        if (kind != 3) return;
        if (sys.scalar(QStringLiteral("SELECT count(*) FROM GL_LTAccSet WHERE itype = 1 AND cacc_l = ?"), {id}).toInt() == 0)
            ui::NoticeBeforeWindow(QStringLiteral("帐套") + id + QStringLiteral("的统管帐套还没有设置"), ui::vbOKOnly, QString());
    } catch (const DbError&) {
        // Without the linked-set table there is nothing to check.
    }
}

// Chooses the help topic for the mode; the help command reads helpContext_ when it is triggered. A
// mode without a case keeps the topic set before.
void frmPz::SetHelpFunNo()
{
    const PzCallState& c = pzc();
    switch (c.mode) {
    case 0: case 5: case 8: helpContext_ = 90200175; break;
    case 1: helpContext_ = 90200172; break;
    case 2: case 3: case 7: helpContext_ = 90200013; break;
    case 6: helpContext_ = c.masterSign ? 90200215 : 90200018; break;
    default: break;
    }
}

// Clears the bill, the five row buffers and the remembered key of the previous voucher, and leaves
// the window in StateEmpty. The head in pzc() is not touched; startMode() resets it after this
// call.
void frmPz::SetEmptyPz()
{
    // The flag is saved and put back rather than switched off, so a call made from inside another
    // update does not end that update early. The other methods that write cells do the same.
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->Clear();
    PZBill1->Reset();
    // The bill shows five rows and gaPzLines holds one record for each, so both are emptied
    // together.
    for (int r = 0; r < 5; ++r) FLCls(r, true, false);
    PzCallState& c = pzc();
    c.state = StateEmpty;
    // 255 stands for no book, period or type here, and 0 for no number, so no earlier voucher is
    // remembered.
    c.oldBook = 255;
    c.oldPeriod = 255;
    c.oldSignSeq = 255;
    c.oldNo = 0;
    PZBill1->setHeadText(0, QStringLiteral("记 账 凭 证"));
    PZBill1->setForeignCols(false);
    PZBill1->setStamp(0);
    PZBill1->setCreditSum(Money());
    PZBill1->setDebitSum(Money());
    Label8->hide();
    PZBill1->setUpdating(upd);
}

void frmPz::closeEvent(QCloseEvent* e)
{
    // The books drilled into from here close first, with their tasks.
    if (!ui::closeOwnedWindows(this) || !queryUnload()) {
        e->ignore();
        return;
    }
    unload();
    e->accept();
}

void frmPz::keyPressEvent(QKeyEvent* e)
{
    // QDialog would answer Escape with reject(), which hides the dialog without a close event.
    // Calling close() leads through closeEvent(), so the question about unsaved vouchers and the
    // clean-up are not skipped.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmPz::eventFilter(QObject* o, QEvent* e)
{
    if (o == PZBill1->editor() && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // A typed quote, double quote or bar is answered with a beep. Returning true ends the
        // event here, so the character does not reach the editor.
        if (t.size() == 1 && (t[0] == QLatin1Char('\'') || t[0] == QLatin1Char('"') || t[0] == QLatin1Char('|'))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Tells whether the work table holds lines of the current voucher. A failed count is answered with
// false, so callers treat it like an empty table.
bool frmPz::hasStoredLines()
{
    try {
        return acc().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(pzc().tmpAccVouch)).toInt() > 0;
    } catch (...) {
        return false;
    }
}

// A new voucher in which nothing was written yet: it has nothing to save.
bool frmPz::nothingEntered()
{
    // The cheap tests come first: the table is counted only for a new voucher whose current record
    // is blank.
    if (pzc().state != StateNew || !isBlankLine(curRecord()) || hasStoredLines()) return false;
    const QLineEdit* e = PZBill1->editor();
    // Text typed in the open editor has not reached the record yet, so it counts as an entry
    // although the record is still blank. Spaces alone do not count, nor does the editor when the
    // cursor is outside the lines.
    return PZBill1->Row() < 0 || !e || !e->isVisible() || e->text().trimmed().isEmpty();
}

// Decides whether the window may close: saves what is pending, asks if that fails, and releases
// the voucher's lock. Returning false keeps the window open.
bool frmPz::queryUnload()
{
    // While a command runs the window is disabled and mbInCommand is set, and closing would pull
    // the window from under it. closeFromCommand() clears both when the command itself wants to
    // close.
    if (!isEnabled() || mbInCommand) return false;
    PzCallState& c = pzc();
    if (c.state == StateNew || c.state == StateModified) {
        bool saved = false;
        // The cell being edited is taken over first; saving before that would leave out the value
        // still in the editor.
        if (finishCellEdit()) saved = SaveIfValid();
        if (!saved) {
            // The operator is asked only if something would be lost: a changed voucher, or a new
            // one with lines already in the work table. An untouched new voucher closes without a
            // question.
            if (c.state == StateModified || hasStoredLines()) {
                if (ui::MsgBox(QStringLiteral("当前凭证没保存到数据库中,是否退出?"), ui::vbYesNo | ui::vbQuestion, kPzTitle) != ui::vbYes)
                    return false;
            }
        }
        // The state is read again, because saving may have changed it. If it is still
        // StateModified the changes are being abandoned and the lock must be given back: under the
        // source system's key for generated vouchers, under period, type and number for the
        // others.
        if (c.state == StateModified) {
            if (c.mode == ModeTransfer || c.mode == ModeOutEntry)
                pzsys().unlockOutVouch(c.head.ioutperiod, c.head.coutsign, c.head.coutno_id, c.sysName);
            else
                pzsys().unlockVouch(c.head.iperiod, c.head.csign, c.head.ino_id, false);
        }
    }
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) {
        // An error while looking for unsaved vouchers is swallowed, so a failed query does not
        // keep the operator from leaving.
        try {
            // The source table has a row per line, and the grouping brings it down to one row per
            // voucher. Rows with a null iflag belong to vouchers not saved yet.
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id FROM %1 "
                                                                "WHERE iflag IS NULL GROUP BY coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id "
                                                                "ORDER BY coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id").arg(c.vouchTemp));
            if (!rs.Eof()) {
                // The vouchers of the source table not saved yet are listed before the question.
                BatchResult list;
                list.caption = windowTitle();
                list.headings = QStringList{QStringLiteral("制单日期"), QStringLiteral("业务类型"), QStringLiteral("业务号")};
                for (; !rs.Eof(); rs.MoveNext())
                    list.rows << BatchRow{rs.isNull(QStringLiteral("doutbilldate")) ? QString()
                                                                                    : rs.date(QStringLiteral("doutbilldate")).toString(QStringLiteral("yyyy.MM.dd")),
                                          rs.str(QStringLiteral("coutsign")), rs.str(QStringLiteral("coutno_id"))};
                list.summary << QStringLiteral("还有 %1 张凭证没保存").arg(list.rows.size());
                bExc = true;
                // The result window runs its own event loop, so busy_ keeps the bill's scroll and
                // cell-enter handlers quiet meanwhile. The former value is put back, in case the
                // bill was already busy.
                const bool wasBusy = busy_;
                busy_ = true;
                showBatchResult(list, this);
                busy_ = wasBusy;
                bExc = false;
                if (ui::MsgBox(QStringLiteral("还有没保存的凭证,是否退出?"), ui::vbYesNo | ui::vbQuestion, kPzTitle) != ui::vbYes) return false;
            }
        } catch (...) {
        }
    }
    return true;
}

void frmPz::unload()
{
    // Set before the work starts, so that the destructor does not repeat the clean-up after a
    // normal close.
    unloaded_ = true;
    // The callback set in load() holds a pointer to this window and must be dropped before the
    // window is gone.
    setChequeLineDialog({});
    dropQueryDialog();
    const QString st = pzsys().stationId();
    // Removes this station's control rows. Each table has its own try, so a failure on the first
    // does not stop the second. The errors must not leave the method, because it also runs from
    // the destructor, where an escaping exception would end the program.
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol"}) {
        try {
            acc().Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {st});
        } catch (...) {
        }
    }
}

// ---- PzWindow

bool frmPz::finishCellEdit()
{
    // Completes the edit under the cursor as though it had moved on, and returns false if a check
    // refuses the value or the line cannot be stored. Saving, closing and stepping rely on this to
    // bring the editor's content into the voucher. A negative row means the cursor is not in the
    // lines.
    if (PZBill1->Row() < 0) {
        // A header cell being edited is checked as if the cursor left it.
        for (int cell = 0; cell < 6; ++cell) {
            if (!PZBill1->CellActive(cell, -1)) continue;
            // The leave handlers take this by reference and set it to 0 to refuse the value.
            int ok = 1;
            onHeadCellLeave(cell, ok);
            return ok != 0;
        }
        return true;
    }
    int ok = 1;
    onCellLeave(PZBill1->Row(), PZBill1->Col(), ok);
    if (!ok) return false;
    // The cursor stays in the cell, and an account cell being edited shows the bare code, so the
    // code is written back in place of the code and name a finished cell would show.
    if (PZBill1->Col() == PZBill::ColAccount) {
        const bool upd = PZBill1->Updating();
        PZBill1->setUpdating(true);
        PZBill1->setAccText(PZBill1->Row(), curRecord().ccode);
        PZBill1->setUpdating(upd);
    }
    if (FLModify()) {
        // A changed line passes the line checks and the exit checks before it is stored.
        PzLine checked = curRecord();
        // The checks get a copy carrying the number of the current line; SaveFL() sets the number
        // again on the copy it stores.
        checked.inid = PZBill1->CurLine();
        if (!CheckFlLine(checked, checked.inid) || !CheckFlLineExtra(checked)) return false;
        return SaveFL();
    }
    return true;
}

// More than a question: FLModify() also clears IsAdd when the new line turns out to be blank.
bool frmPz::lineModified() { return FLModify(); }
void frmPz::storeLine() { SaveFL(); }
// Read-only means both parts are locked; a bill with only its head or only its lines locked still
// takes input.
bool frmPz::billReadOnly() { return PZBill1->Locked() && PZBill1->HeadLocked(); }
// Lines count from 1, so 0 tells the caller that the cursor is not on a line.
int frmPz::currentLine() { return PZBill1->Row() < 0 ? 0 : PZBill1->CurLine(); }
void frmPz::setHeadCell(int index, const QString& text)
{
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->setHeadText(index, text);
    PZBill1->setUpdating(upd);
}
QString frmPz::headCell(int index) { return PZBill1->HeadText(index); }
void frmPz::setStamp(int stamp) { PZBill1->setStamp(stamp); }
void frmPz::setStatusText(const QString& text) { Label1->setText(text); }

void frmPz::showVoucher(bool keepKey)
{
    Q_UNUSED(keepKey);
    const PzCallState& c = pzc();
    const PzHead& h = c.head;
    // Starts over with the voucher now shown; a line number remembered from the one before would
    // mean a different line here.
    cashAskedLine_ = 0;
    busy_ = true;
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->Clear();
    PZBill1->setHeadText(0, voucherTitle(h.csign_name));
    PZBill1->setHeadText(1, h.csign);
    // The number is padded to four digits, so 37 shows as 0037. Zero or a negative number means
    // none has been given yet, and the cell stays blank.
    PZBill1->setHeadText(2, h.ino_id > 0 ? QStringLiteral("%1").arg(h.ino_id, 4, 10, QLatin1Char('0')) : QString());
    PZBill1->setHeadText(4, h.cdate_text);
    // Unlike the voucher number, 0 is shown here; a negative count leaves the cell blank.
    PZBill1->setHeadText(5, h.idoc >= 0 ? QString::number(h.idoc) : QString());
    PZBill1->setHeadText(6, h.ctext1);
    PZBill1->setHeadText(7, h.ctext2);
    PZBill1->setHeadText(8, h.cbook);
    PZBill1->setHeadText(9, h.ccheck);
    PZBill1->setHeadText(10, h.ccashier);
    PZBill1->setHeadText(11, h.cbill);
    int stamp = 0;
    // The same iflag leads to different stamps: 1 gives stamp 4 and 2 gives 3 for generated and
    // printed vouchers, against 2 and 1 in the other modes.
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry || c.mode == ModePrint) stamp = h.iflag == 1 ? 4 : h.iflag == 2 ? 3 : 0;
    else stamp = h.iflag == 1 ? 2 : h.iflag == 2 ? 1 : 0;
    PZBill1->setStamp(stamp);
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) {
        // A generated voucher takes its type from the header, and with manual numbering the
        // number typed there.
        PZBill1->setHeadEnabled(0, true);
        PZBill1->setHeadEnabled(1, optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt")));
    }
    Label8->setVisible(!h.cMaster.isEmpty());
    Label8->setText(h.cMaster);
    // Only vouchers of other systems have a source document.
    const QString outSys = h.coutsysname.trimmed();
    actions_.value(QStringLiteral("menuLCysdj"))->setEnabled(!outSys.isEmpty() && outSys != QLatin1String("GL"));
    const QList<PzLine> lines = readLines();
    // The totals run over the whole voucher, not just the five visible rows, and a single line
    // with a foreign part is enough to open the foreign columns.
    Money d, cr;
    bool foreign = false;
    for (const PzLine& l : lines) {
        d += l.md;
        cr += l.mc;
        if (showsForeign(l)) foreign = true;
    }
    PZBill1->setForeignCols(foreign);
    PZBill1->setDebitSum(d);
    PZBill1->setCreditSum(cr);
    // In these cases the bill carries one blank line after the last stored one, where the next
    // entry goes. onCellEnter() tests the same modes to set IsAdd, so the two lists must stay
    // alike.
    const bool entry = c.mode == ModeEntry || c.mode == ModeTransfer
        || ((c.mode == ModeOutQuery || c.mode == ModeOutEntry) && h.bvouchAddorDele);
    // Three stored lines give 4 in entry mode and 3 in query mode; a voucher without lines still
    // gets one row.
    PZBill1->setLines(std::max(1, int(lines.size()) + (entry ? 1 : 0)));
    PZBill1->setTopLine(1);
    PZBill1->setCurLine(1);
    // Comes after the top and current line are set, because the rows and the auxiliary strip are
    // worked out from them.
    refillRows();
    // Pages of five lines, rounded up, without the blank entry line. Six stored lines in entry
    // mode make 7 lines: (7 - 1 + 4) / 5 = 2, shown as 0001/0002. Five stored lines give 9 / 5 =
    // 1, and a single page is not numbered.
    const int subPages = (PZBill1->Lines() - (entry ? 1 : 0) + 4) / 5;
    PZBill1->setHeadText(3, subPages > 1 ? QStringLiteral("%1/%2").arg(1, 4, 10, QLatin1Char('0')).arg(subPages, 4, 10, QLatin1Char('0')) : QString());
    PZBill1->setUpdating(upd);
    busy_ = false;
}

// ---- line buffer

PzLine& frmPz::curRecord()
{
    const int idx = std::clamp(PZBill1->CurLine() - PZBill1->TopLine(), 0, 4);
    return gaPzLines[idx];
}

// A resting account cell shows code and name. The bare code is used when codes are switched on or
// the cell is being edited, so the editor holds nothing but the code, and also when the account is
// unknown.
QString frmPz::accountCellText(const QString& code, int row) const
{
    if (code.isEmpty()) return {};
    if (PZBill1->ShowCodes() || PZBill1->CellActive(PZBill::ColAccount, row)) return code;
    const KmInfo k = pzsys().km(code);
    return k.exists ? code + QLatin1Char(' ') + k.name : code;
}

// Empties one row, both its cells and its record. With aux the auxiliary strip is cleared too,
// which belongs to the whole bill and not to the row; keepDigest saves the digest.
void frmPz::FLCls(int row, bool aux, bool keepDigest)
{
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    if (!keepDigest) PZBill1->setDigestText(row, QString());
    PZBill1->setAccText(row, QString());
    PZBill1->setRateText(row, QString());
    PZBill1->setCurCode(row, QString());
    PZBill1->setForeignAmt(row, QString());
    PZBill1->setDebit(row, QString());
    PZBill1->setCredit(row, QString());
    if (aux) PZBill1->ClearAux();
    // Taken before the record is replaced on the next line, which would wipe it.
    const QString digest = gaPzLines[row].cdigest;
    gaPzLines[row] = PzLine();
    // A fresh record is open for editing in these respects; a stored line brings its own flags
    // when FillFl() copies it over.
    gaPzLines[row].bvalueedit = gaPzLines[row].bcodeedit = true;
    gaPzLines[row].bPCSedit = gaPzLines[row].bDeptedit = gaPzLines[row].bItemedit = true;
    if (keepDigest) gaPzLines[row].cdigest = digest;
    if (!pzg().newFLCode.isEmpty()) gaPzLines[row].ccodecontrol = pzg().newFLCode;
    PZBill1->setUpdating(upd);
    if (PZBill1->ForeignCols()) PZBill1->ForeignRow(false, row);
}

// Shows a stored line in a row and makes it that row's record. The row is cleared first, so a line
// without a foreign part does not keep the rate and currency of the line that stood there before.
void frmPz::FillFl(int row, const PzLine& l)
{
    FLCls(row, true, false);
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    gaPzLines[row] = l;
    // A zero amount leaves the cell blank, so one sees at once on which side the line stands.
    const auto amount = [](Money m) { return m.isZero() ? QString() : m.toString(2, true); };
    PZBill1->setDebit(row, amount(l.md));
    PZBill1->setCredit(row, amount(l.mc));
    bool foreign = false;
    const QString cur = shownCurrency(l, foreign);
    if (foreign) {
        const CurrencyInfo ex = currencyByName(cur);
        PZBill1->setForeignCols(true);
        // The rate takes the decimals of its currency. A currency not found in the table still
        // shows its rate, in plain number form, and a zero rate shows nothing.
        PZBill1->setRateText(row, l.nfrat == 0 ? QString() : ex.found ? formatRate(l.nfrat, ex.rateDecimals) : QString::number(l.nfrat));
        // The foreign amount has one column for both sides: it is the credit's when the line has a
        // credit amount, otherwise the debit's.
        PZBill1->setForeignAmt(row, amount(l.mc.isZero() ? l.md_f : l.mc_f));
        PZBill1->setCurCode(row, ex.code);
        PZBill1->ForeignRow(ex.found, row);
    }
    PZBill1->setDigestText(row, l.cdigest);
    PZBill1->setAccText(row, accountCellText(l.ccode, row));
    PZBill1->setUpdating(upd);
}

// Fills the strip below the lines with the auxiliary data of one row. The account's settings
// decide which fields appear; a line of another system that names no account shows the fields it
// has data for. It reads gaPzLines, so the row must be filled first.
void frmPz::FillFZX(int row)
{
    if (row < 0 || row >= 5) return;
    const PzLine& l = gaPzLines[row];
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->ClearAux();
    PZBill1->setAuxIsCustomer(true);
    // Without an account the settings are empty, which switches off the account's part of the
    // tests below and leaves the decision to outLine.
    const KmInfo k = l.ccode.isEmpty() ? KmInfo() : pzsys().km(l.ccode);
    const bool outLine = pzc().mode == ModeOutEntry && l.ccode.isEmpty();
    // Finds the name for a code. An empty code asks no query, and a code without a row is shown as
    // it stands, so a deleted entry remains visible.
    auto name = [](const QString& sql, const QString& code) {
        if (code.isEmpty()) return QString();
        const QVariant v = acc().scalar(sql, {code});
        return v.isValid() ? v.toString() : code;
    };
    try {
        // An account with a department and person item class counts as having both a department
        // and a person.
        const bool dept = k.isDept || !k.deptPersonItemClass.isEmpty() || (outLine && !l.cdept_id.isEmpty());
        const bool person = k.isPerson || !k.deptPersonItemClass.isEmpty() || (outLine && !l.cperson_id.isEmpty());
        // A person is shown together with his department, so the department cells are filled in
        // either case.
        if (dept || person) {
            PZBill1->setAuxText(8, name(QStringLiteral("SELECT cDepName FROM department WHERE cDepCode = ?"), l.cdept_id));
            PZBill1->setAuxCode(17, l.cdept_id);
        }
        if (person) {
            PZBill1->setAuxCode(19, l.cdept_id.isEmpty() ? QString() : l.cperson_id);
            PZBill1->setAuxText(9, name(QStringLiteral("SELECT cPersonName FROM person WHERE cPersonCode = ?"), l.cperson_id));
        }
        if (k.isCus || (outLine && !l.ccus_id.isEmpty())) {
            PZBill1->setAuxIsCustomer(true);
            PZBill1->setAuxText(10, name(QStringLiteral("SELECT cCusName FROM customer WHERE cCusCode = ?"), l.ccus_id));
            PZBill1->setAuxCode(20, l.ccus_id);
            PZBill1->setAuxText(11, l.cname);
        } else if (k.isVen || (outLine && !l.csup_id.isEmpty())) {
            // Customer and vendor share the name cells 10 and 11; this flag tells the bill which
            // of the two they hold. The customer is tested first and wins if an account had both.
            PZBill1->setAuxIsCustomer(false);
            PZBill1->setAuxText(10, name(QStringLiteral("SELECT cVenName FROM vendor WHERE cVenCode = ?"), l.csup_id));
            PZBill1->setAuxCode(16, l.csup_id);
            PZBill1->setAuxText(11, l.cname);
        }
        if (person || k.isCus || k.isVen || k.isBank || (outLine && (!l.csettle.isEmpty() || !l.cn_id.isEmpty()))) {
            PZBill1->setAuxText(1, l.cn_id);
            PZBill1->setAuxText(4, l.dt_date.isValid() ? DateToText(l.dt_date) : QString());
        }
        if (k.isBank || (outLine && !l.csettle.isEmpty())) PZBill1->setAuxText(0, l.csettle);
        const QString cls = !k.itemClass.isEmpty() ? k.itemClass : l.citem_class;
        // The table name is built from the item class, so its existence is checked first. A
        // failing query would jump to the catch below and leave the quantity and the user-defined
        // items unfilled.
        if (!l.citem_id.isEmpty() && isDataTable(acc(), QStringLiteral("fitemss") + cls)) {
            PZBill1->setAuxText(7, name(QStringLiteral("SELECT citemname FROM fitemss%1 WHERE citemcode = ?").arg(cls), l.citem_id));
            PZBill1->setAuxCode(15, l.citem_id);
        }
        // Quantity and the unit price of the side it stands on.
        const bool qty = !k.unit.isEmpty() || (outLine && l.nd_s + l.nc_s != 0);
        if (qty) {
            const auto fmt = [](double v, int dec) { return v == 0 ? QString() : QString::number(v, 'f', dec); };
            const int qDec = pzsys().qtyDecimals();
            // A quantity on the credit side decides for credit; otherwise the debit quantity is
            // taken, even if it is zero.
            const bool credit = !fmt(l.nc_s, qDec).isEmpty();
            const double q = credit ? l.nc_s : l.nd_s;
            PZBill1->setAuxText(2, fmt(q, qDec));
            const bool foreign = !k.curName.isEmpty() || l.ccode.isEmpty();
            // An account kept in a foreign currency prices its units in that currency, so the
            // foreign amount is divided; cell 6 then names the currency.
            const Money amount = foreign ? (credit ? l.mc_f : l.md_f) : (credit ? l.mc : l.md);
            // The price is not stored but worked out: a debit of 1200.00 for a quantity of 8 gives
            // 150. The absolute value keeps a reversed amount from showing a negative price, and a
            // zero quantity shows none instead of dividing by it.
            const QString price = q == 0 ? QString() : fmt(std::fabs(amount.toDouble() / q), pzsys().priceDecimals());
            PZBill1->setAuxText(5, price);
            if (!PZBill1->AuxText(2).isEmpty()) PZBill1->setAuxText(3, k.unit);
            if (!price.isEmpty()) PZBill1->setAuxText(6, k.curName);
        } else {
            PZBill1->setAuxText(2, QString());
            PZBill1->setAuxText(5, QString());
        }
        // User-defined items kept on the account's lines.
        for (int n = 1; n <= 16; ++n) {
            const bool on = k.define[n - 1];
            const QVariant& v = l.cDefine[n - 1];
            const QString value = !on || v.isNull() ? QString()
                : pzsys().userDefType(n) == QStringLiteral("日期") ? DateToText(v.toDate()) : v.toString();
            PZBill1->setDefVisible(2 * n - 2, on);
            PZBill1->setDefVisible(2 * n - 1, on);
            PZBill1->setDefText(2 * n - 2, on ? pzsys().userDefName(n) : QString());
            PZBill1->setDefText(2 * n - 1, value);
        }
        const bool editable = pzc().mode == ModeEntry || pzc().mode == ModeTransfer || pzc().mode == ModeOutQuery || pzc().mode == ModeOutEntry;
        // The pointer is set to 99 if the mode allows editing and the line has auxiliary data to
        // edit, and to 0 otherwise.
        PZBill1->setAuxPointer(editable && (dept || person || k.isCus || k.isVen || !k.itemClass.isEmpty() || k.isBank || qty) ? 99 : 0);
    } catch (const DbError&) {
        // A lookup that fails leaves the strip with what it has.
    }
    PZBill1->setUpdating(upd);
}

// Reads the stored lines and fills the five visible rows from the top line on. The records in
// gaPzLines are overwritten, so a change not yet stored by SaveFL() is lost here; finish the edit
// before calling this.
void frmPz::refillRows()
{
    QList<PzLine> lines;
    try {
        lines = readLines();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return;
    }
    const int top = PZBill1->TopLine();
    for (int r = 0; r < 5; ++r) {
        const int inid = top + r;
        const auto it = std::find_if(lines.begin(), lines.end(), [inid](const PzLine& l) { return l.inid == inid; });
        if (it == lines.end()) FLCls(r, r == 0, false);
        else FillFl(r, *it);
    }
    // Comes last: filling or clearing a row empties the strip, and the strip needs the finished
    // record of the current row.
    FillFZX(std::clamp(PZBill1->CurLine() - top, 0, 4));
}

// Tells whether the current line needs storing. A new line does if something is in it, an inserted
// one does in any case, and another line is compared with its stored row.
bool frmPz::FLModify()
{
    const PzLine& r = curRecord();
    if (IsAdd) {
        const bool empty = isBlankLine(r);
        // A new line left blank is given up as an addition, so leaving it does not store an empty
        // row.
        if (empty) IsAdd = false;
        return !empty;
    }
    if (isInsert) return true;
    // The comparison is with the work table as it is now, not with a copy kept from when the cell
    // was entered.
    const QList<PzLine> lines = readLines();
    const int inid = PZBill1->CurLine();
    const auto it = std::find_if(lines.begin(), lines.end(), [inid](const PzLine& l) { return l.inid == inid; });
    // A line with no stored row that is neither new nor inserted has nothing to be compared with
    // and counts as unchanged.
    if (it == lines.end()) return false;
    const PzLine& s = *it;
    return s.cdigest != r.cdigest || s.ccode != r.ccode || s.md_f != r.md_f || s.mc_f != r.mc_f || s.nfrat != r.nfrat
        || s.md != r.md || s.mc != r.mc || s.csettle != r.csettle || s.cn_id != r.cn_id || s.dt_date != r.dt_date
        || s.nd_s != r.nd_s || s.nc_s != r.nc_s || s.citem_id != r.citem_id || s.citem_class != r.citem_class
        || s.cdept_id != r.cdept_id || s.cperson_id != r.cperson_id || s.ccus_id != r.ccus_id || s.csup_id != r.csup_id
        || s.cname != r.cname;
}

// Writes the current record to the work table under the current line number. It does not check the
// values; finishCellEdit() does that before calling. On a database error the message is shown,
// false is returned and the add and insert flags stay set, so the line can be stored again.
bool frmPz::SaveFL()
{
    PzLine l = curRecord();
    l.inid = PZBill1->CurLine();
    try {
        // An inserted line moves the lines from its place one down first, in the same unit.
        DbTransaction tr(acc());
        if (isInsert) ShiftLinesDown(l.inid);
        // The namespace is written out because the class has a storeLine() of its own, which calls
        // this method and would recurse without end.
        gl::pz::storeLine(l);
        tr.commit();
        // Counted after the commit, so a rolled-back insert does not leave the bill one line too
        // long.
        if (isInsert) PZBill1->setLines(PZBill1->Lines() + 1);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return false;
    }
    if (IsAdd || isInsert || IsReturn) {
        if (PZBill1->CurLine() == PZBill1->Lines() && (IsAdd || IsReturn)) PZBill1->setLines(PZBill1->Lines() + 1);
        isInsert = false;
    }
    IsAdd = false;
    return true;
}

// ---- bill events

void frmPz::onCellEnter(int row, int col)
{
    // The cursor is being set by the window itself, not by the operator.
    if (busy_) return;
    // Sends the cursor back once to the foreign amount when it jumps past it in the marked row.
    // The mark is cleared before SetCell(), so the cell entry that follows is not redirected
    // again.
    if (foreignCellRow_ == row && col > PZBill::ColForeign) {
        foreignCellRow_ = -1;
        PZBill1->SetCell(PZBill::ColForeign, row);
        return;
    }
    foreignCellRow_ = -1;
    const int m = pzc().mode;
    // The last line is the blank one for the next entry, so standing on it in a mode that may add
    // lines means that a line is being added.
    IsAdd = PZBill1->CurLine() == PZBill1->Lines()
        && (m == ModeEntry || m == ModeTransfer || ((m == ModeOutQuery || m == ModeOutEntry) && pzc().head.bvouchAddorDele));
    if (col == PZBill::ColAccount) {
        const QString code = gaPzLines[row].ccode;
        // For editing, the code and name give way to the code alone. Text without a code in the
        // record is left in place, so what was typed there is not wiped.
        if (PZBill1->AccText(row).isEmpty() || !code.isEmpty()) {
            const bool upd = PZBill1->Updating();
            PZBill1->setUpdating(true);
            PZBill1->setAccText(row, code);
            PZBill1->setUpdating(upd);
        }
    }
}

// ---- commands

void frmPz::menuExit_Click() { close(); }

// Closes the window from within a running command; navigate() needs it when the voucher it stepped
// to cannot be loaded.
void frmPz::closeFromCommand()
{
    // The running command and the disabled window would refuse the close.
    mbInCommand = false;
    setEnabled(true);
    close();
}

void frmPz::restoreBillCursor()
{
    // The command may have closed the window, and then there is no cursor to restore.
    if (!isVisible() || unloaded_) return;
    bool inHead = false;
    for (int c = 0; c < 6; ++c) inHead = inHead || PZBill1->CellActive(c, -1);
    // Disabling the window can leave the bill without an active cell. The cursor then goes to the
    // digest of the current line, with busy_ set so that onCellEnter() does not take it for a move
    // by the operator.
    if (PZBill1->Row() < 0 && !inHead) {
        const bool old = busy_;
        busy_ = true;
        PZBill1->SetCell(PZBill::ColDigest, PZBill1->CurLine() - PZBill1->TopLine());
        busy_ = old;
    }
    PZBill1->setFocus();
}

// Moves to another voucher: 0 first, 1 previous, 2 next, 3 last. Pending edits are saved, the new
// key is put into the head from the source that fits the mode, and the voucher is loaded and
// shown.
void frmPz::navigate(int step)
{
    PzCallState& c = pzc();
    // processEvents() below can deliver a second click while this step is running; the flag, set
    // before it, turns that click away.
    if (mbInCommand) return;
    mbInCommand = true;
    // Undoes the locking on whichever return is taken, so an early exit does not leave the window
    // disabled.
    struct Done {
        frmPz* w;
        ~Done()
        {
            w->mbInCommand = false;
            w->setEnabled(true);
            w->restoreBillCursor();
        }
    } done{this};
    setEnabled(false);
    QApplication::processEvents();
    const int m = c.mode;
    // Pending edits: entry modes save a new or changed voucher, transfer modes a changed one.
    const bool pending = (m == ModeEntry || m == ModeOutQuery) ? (c.state == StateNew || c.state == StateModified)
                         : (m == ModeTransfer || m == ModeOutEntry) ? c.state == StateModified
                                                                    : false;
    // If the edit is refused or the voucher cannot be saved, the step is dropped and the voucher
    // stays on screen with its edits.
    if (pending && !(finishCellEdit() && SaveIfValid())) return;
    PzHead& h = c.head;
    // All four start enabled. A step back looks for a voucher further back, a step forward for one
    // further on, and a jump to either end switches off its own side below.
    bool first = true, prev = true, next = true, last = true;
    try {
        if (m == ModeTransfer || m == ModeOutEntry) {
            // Works on a copy of the key; the head is changed only after the table has been read
            // without an error.
            OutKey k{h.coutsysname, h.ioutperiod, h.coutsign, h.coutno_id};
            const QString t = c.vouchTemp;
            const bool found = step == 0 || step == 3 ? outTableEnd(t, step == 3, k) : outTableStep(t, step, k);
            // Nothing found and nothing on screen: there is no voucher to load. If one is shown,
            // it is loaded again.
            if (!found && c.state == StateEmpty) return;
            h.coutsysname = k.coutsysname;
            h.ioutperiod = k.ioutperiod;
            h.coutsign = k.coutsign;
            h.coutno_id = k.coutno_id;
            if (step == 1) first = prev = outTableHas(t, 1, k);
            if (step == 2) next = last = outTableHas(t, 2, k);
        } else if (m == ModeEntry && !c.pzFound) {
            // The unposted vouchers the operator may see, read again at every step.
            // Nothing there: the voucher on screen is shown again (none shown: nothing to do).
            if (!entryModeStep(step, h) && c.state == StateEmpty) return;
            // After a step back the question is whether one more step back is possible; the lookup
            // starts from the key just found.
            if (step == 1) first = prev = entryModeHas(1, h);
            if (step == 2) next = last = entryModeHas(2, h);
        } else {
            DbRecordset& z = pzg().zzRst;
            if (!pzg().hasZzRst || !z.isValid() || z.RecordCount() == 0) return;
            switch (step) {
            case 0: z.MoveFirst(); break;
            case 1:
                z.MovePrevious();
                // Before the first row the set has no current record to read, so it goes back to
                // the first one and shows that again.
                if (z.Bof()) z.MoveFirst();
                break;
            case 2:
                // Past the last row the voucher on screen is shown again.
                z.MoveNext();
                if (z.Eof()) z.MoveLast();
                break;
            default: z.MoveLast(); break;
            }
            h.ibook = z.integer(QStringLiteral("ibook"));
            h.iperiod = z.integer(QStringLiteral("iperiod"));
            h.isignseq = z.integer(QStringLiteral("isignseq"));
            h.ino_id = z.integer(QStringLiteral("ino_id"));
            // Looks one row further back to set the buttons, then returns. The record set must end
            // on the voucher being shown, because the next step starts from its position.
            if (step == 1) {
                z.MovePrevious();
                first = prev = !z.Bof();
                if (z.Bof()) z.MoveFirst();
                else z.MoveNext();
            }
            // The same look ahead in the other direction: at row 2 of 3 the last row is found,
            // Next stays on, and the set returns to row 2.
            if (step == 2) {
                z.MoveNext();
                next = last = !z.Eof();
                if (z.Eof()) z.MoveLast();
                else z.MovePrevious();
            }
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return;
    }
    if (step == 0) first = prev = false;
    if (step == 3) next = last = false;
    // The key is already in the head but its voucher cannot be loaded, so bill and head would
    // disagree; the window closes instead.
    if (!LoadVoucher()) {
        closeFromCommand();
        return;
    }
    ShowVoucher();
    c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
    if ((m == ModeQuery || m == ModeDrill || m == ModeOutQuery) && h.ibook == 1) c.state = h.coutsysname.isEmpty() ? 5 : 6;
    updateNavigation(first, prev, next, last);
}

// Makes this class the voucher window that the rest of the program opens through the factory, and
// registers voucher printing along with it. It has to run before the first voucher window is asked
// for.
void registerVoucherWindow()
{
    // Each call makes a new window without a parent, owned by the pointer returned; a parent would
    // be a second owner.
    setPzWindowFactory([] { return std::make_unique<frmPz>(); });
    registerVoucherPrint();
}

} // namespace gl::pz

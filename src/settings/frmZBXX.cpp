/*
 * Shows the options of the account set on four pages and writes them back together. build()
 * creates the controls and their links, loadWindow() takes a snapshot of the stored options and
 * calls LoadOptions(), which fills the controls and remembers the loaded values in sOldValue. The
 * window opens for viewing; 编辑 enables 确定, whose onOk() runs validate() and then SaveOptions().
 * Saving first compares the snapshot stored_ with the table, then writes some options
 * unconditionally and others only when they differ from sOldValue. Print options go to the shared
 * store or to the client's print database, depending on chkPrnSaveInClient.
 */
#include "frmZBXX.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "PaperKinds.h"
#include "common/StartupUpgrades.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccOptions.h"
#include "platform/session/SysObject.h"
#include "platform/suite/Archives.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::settings {

namespace {


// Ties one cell of Grid1 to its option key and, through a pointer to member, to the AccInfo field
// that supplies its value.
struct LineKey {
    int row, col;
    const char* key;
    int AccInfo::*prop;
};
// The single list of cells in use: build() makes them editable, LoadOptions() fills them and
// SaveOptions() stores them. Eleven of the sixteen cells are listed; the others stay locked and
// show "---". A new line count needs only a new entry here.
const QList<LineKey>& lineKeys()
{
    static const QList<LineKey> k = {
        {0, 0, "iMnyPrtLn", &AccInfo::LinesMoney},           {0, 1, "iFgnCurPrnLn", &AccInfo::LinesFc},
        {0, 2, "iQuanMnyPrnLn", &AccInfo::LinesQtyMoney},    {0, 3, "iQuanFgnCurPrnLn", &AccInfo::LinesQtyFc},
        {1, 0, "iMnyDryPrnLn", &AccInfo::LinesJnlMoney},     {1, 1, "iFgnCurDryPrnLn", &AccInfo::LinesJnlFc},
        {1, 2, "iQuanMnyDryPrnLn", &AccInfo::LinesJnlQtyMoney}, {1, 3, "iQuanFgnDryPrnLn", &AccInfo::LinesJnlQtyFc},
        {2, 0, "iMnyMulPrnLn", &AccInfo::LinesMulti},        {3, 0, "iMnyPzPrnLn", &AccInfo::VouchLinesMoney},
        {3, 3, "iQuanFgnPzPrnLn", &AccInfo::VouchLinesQtyFc},
    };
    return k;
}

QString tfFrmZBXX(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The byte value of a text: a whole number 0..255; false for anything else.
bool byteValue(const QString& text, int& out)
{
    // out is written only on success, so a value preset by the caller survives a failure. 255 is
    // accepted, while 256 and -1 are refused.
    bool ok = false;
    const int v = gl::toInt(text, &ok);
    if (!ok || v < 0 || v > 255) return false;
    out = v;
    return true;
}

// Never fails: text that is no number counts as 0 and ends at the lower limit, and fractions are
// cut off. For the limits 25 and 60, "80" gives 60, "33.9" gives 33 and "x" gives 25. lo must not
// exceed hi.
int clampLines(const QString& text, int lo, int hi)
{
    bool ok = false;
    const double v = gl::toNumber(text, &ok);
    const int n = ok ? int(v) : 0;
    return qBound(lo, n, hi);
}

// Thrown when an option cannot be stored. It does not derive from std::exception, so the button's
// general handler would not catch it; onOk() has to, and does so by name.
struct Failure {
    QString text;
};

// What a failed option is called in the message: the option's caption, not its key.
QString optionCaption(const QString& sysId, const QString& key)
{
    // Both the system id and the name must match. A key without a row in the table is shown as it
    // is.
    for (const schema::OptionRow& r : schema::optionRows())
        if (QLatin1String(r.sysId) == sysId && QLatin1String(r.name) == key) return QString::fromUtf8(r.caption);
    return key;
}

} // namespace

// The system id is part of the hash key, as in "GL|bCheque", so equal names under GL and AA stay
// apart.
QHash<QString, QString> storedOptions(DbConnection& acc)
{
    QHash<QString, QString> out;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT cSysID, cName, cValue FROM AccInformation WHERE cSysID IN ('GL', 'AA')"));
    for (; !rs.Eof(); rs.MoveNext())
        out.insert(rs.str(QStringLiteral("cSysID")) + QLatin1Char('|') + rs.str(QStringLiteral("cName")), rs.str(QStringLiteral("cValue")));
    return out;
}

// Call it inside the transaction that will do the writing. The rows are locked before they are
// read, because a save by someone else could otherwise slip in between the comparison and the
// writes. The hashes are compared as a whole, so an added or removed row counts as a change just
// like a different value.
bool optionsStillAsRead(DbConnection& acc, const QHash<QString, QString>& asRead)
{
    acc.lockRows(QStringLiteral("AccInformation"), QStringLiteral("cSysID IN ('GL', 'AA')"));
    return storedOptions(acc) == asRead;
}

// The controls must exist before loadWindow() touches them. A database error leaves the window
// open but not fully loaded, with 确定 disabled, since loadWindow() disables it before its first
// query.
frmZBXX::frmZBXX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZBXX"));
    setWindowTitle(QStringLiteral("选项"));
    build();
    try {
        loadWindow();
    } catch (const DbError& e) {
        ui::HideWait();
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle);
    }
}

// Creates the controls page by page and connects them last, so the presets made on the way do not
// set off the handlers. The values shown come later, from LoadOptions().
void frmZBXX::build()
{
    auto* root = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    root->addWidget(SSTab1);

    auto chk = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto opt = [this](const char* name, const QString& text) {
        auto* o = new QRadioButton(text, this);
        o->setObjectName(QString::fromLatin1(name));
        return o;
    };
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        return e;
    };
    // The box is created without a parent; the layout it is then added to gives it one and so
    // takes over its deletion. The trailing stretch keeps the controls together at the top.
    auto group = [](const QString& title, std::initializer_list<QWidget*> ws) {
        auto* g = new QGroupBox(title);
        auto* l = new QVBoxLayout(g);
        l->setSpacing(2);
        for (QWidget* w : ws) l->addWidget(w);
        l->addStretch(1);
        return g;
    };
    // An explicit button group is needed because Qt makes radio buttons exclude each other by
    // themselves only under the same parent, and indent() gives each button a box of its own. It
    // also keeps several pairs on one parent independent. The first argument is the preset choice.
    auto pair = [](QRadioButton* a, QRadioButton* b) {
        auto* g = new QButtonGroup(a->parent());
        g->addButton(a);
        g->addButton(b);
        a->setChecked(true);
    };
    auto indent = [](QWidget* w) {
        auto* box = new QWidget;
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(20, 0, 0, 0);
        l->addWidget(w);
        return box;
    };

    // Page "凭证".
    auto* p0 = new QWidget;
    auto* g0 = new QGridLayout(p0);
    Check1 = chk("Check1", QStringLiteral("制单序时控制"));
    Check2 = chk("Check2", QStringLiteral("赤字控制"));
    optZJWL = opt("optZJWL", QStringLiteral("资金及往来科目"));
    optALL = opt("optALL", QStringLiteral("全部科目"));
    pair(optZJWL, optALL);
    Check4 = chk("Check4", QStringLiteral("允许修改、作废他人填制的凭证"));
    Check14 = chk("Check14", QStringLiteral("支票控制"));
    Check15 = chk("Check15", QStringLiteral("制单权限控制到科目"));
    chkVouchCtlPZLB = chk("chkVouchCtlPZLB", QStringLiteral("制单权限控制到凭证类别"));
    chkYS = chk("chkYS", QStringLiteral("超出预算允许保存"));
    chkMoneyAuthCtl = chk("chkMoneyAuthCtl", QStringLiteral("操作员进行金额权限控制"));
    chkUseCHKM = chk("chkUseCHKM", QStringLiteral("可以使用存货受控科目"));
    chkUseYSKM = chk("chkUseYSKM", QStringLiteral("可以使用应收受控科目"));
    chkUseYFKM = chk("chkUseYFKM", QStringLiteral("可以使用应付受控科目"));
    auto* deficit = new QWidget;
    auto* dl = new QHBoxLayout(deficit);
    dl->setContentsMargins(20, 0, 0, 0);
    dl->addWidget(optZJWL);
    dl->addWidget(optALL);
    g0->addWidget(group(QStringLiteral("制单控制"), {Check1, Check2, deficit, Check4, Check14, Check15, chkVouchCtlPZLB, chkYS,
                                                  chkMoneyAuthCtl, chkUseCHKM, chkUseYSKM, chkUseYFKM}),
                  0, 0, 4, 1);
    Option17 = opt("Option17", QStringLiteral("手工编号"));
    Option18 = opt("Option18", QStringLiteral("系统编号"));
    pair(Option17, Option18);
    g0->addWidget(group(QStringLiteral("凭证编号方式"), {Option18, Option17}), 0, 1);
    chkPZDisp = chk("chkPZDisp", QStringLiteral("合并凭证显示、打印"));
    Option20 = opt("Option20", QStringLiteral("按科目、摘要相同方式合并"));
    Option19 = opt("Option19", QStringLiteral("按科目相同方式合并"));
    pair(Option20, Option19);
    g0->addWidget(group(QString(), {chkPZDisp, indent(Option20), indent(Option19)}), 1, 1);
    Option3 = opt("Option3", QStringLiteral("固定汇率"));
    Option4 = opt("Option4", QStringLiteral("浮动汇率"));
    pair(Option3, Option4);
    auto* fc = group(QStringLiteral("外币核算"), {new QLabel(QStringLiteral("汇率方式")), Option3, Option4});
    g0->addWidget(fc, 2, 1);
    Check5 = chk("Check5", QStringLiteral("预算控制"));
    Option1 = opt("Option1", QStringLiteral("精细预算控制"));
    Option2 = opt("Option2", QStringLiteral("粗放预算控制"));
    pair(Option1, Option2);
    // Shown for information only. LoadOptions() selects one of the two and disables them again.
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    g0->addWidget(group(QString(), {Check5, indent(Option1), indent(Option2)}), 3, 1);
    Check9 = chk("Check9", QStringLiteral("凭证审核控制到操作员"));
    Check10 = chk("Check10", QStringLiteral("出纳凭证必须经由出纳签字"));
    Check16 = chk("Check16", QStringLiteral("凭证必须经由主管会计签字"));
    chkViewOtherPZ = chk("chkViewOtherPZ", QStringLiteral("可查询他人凭证"));
    chkXJLL = chk("chkXJLL", QStringLiteral("现金流量科目必录现金流量项目"));
    chkAutoInsertPZNum = chk("chkAutoInsertPZNum", QStringLiteral("自动填补凭证断号"));
    chkPzPSCheckRight = chk("chkPzPSCheckRight", QStringLiteral("批量审核凭证进行合法性校验"));
    chkPrnKmCode = chk("chkPrnKmCode", QStringLiteral("打印包含科目编码"));
    Check8 = chk("Check8", QStringLiteral("打印凭证页脚姓名"));
    g0->addWidget(group(QStringLiteral("凭证控制"), {Check9, Check10, Check16, chkViewOtherPZ, chkXJLL, chkAutoInsertPZNum,
                                                  chkPzPSCheckRight, chkPrnKmCode, Check8}),
                  0, 2, 4, 1);
    SSTab1->addTab(p0, QStringLiteral("凭证"));

    // Page "账簿".
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    auto* widths = new QGroupBox(QStringLiteral("打印位数宽度(包括小数点及小数位)"));
    auto* wl = new QGridLayout(widths);
    Edit1 = edit("Edit1");
    Edit4 = edit("Edit4");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    const QList<QPair<QString, QLineEdit*>> wrows = {
        {QStringLiteral("摘要         (汉字)"), Edit1}, {QStringLiteral("金额         (数字)"), Edit4},
        {QStringLiteral("外币         (数字)"), Edit2}, {QStringLiteral("数量         (数字)"), Edit3},
        {QStringLiteral("汇率         (数字)"), Edit5}, {QStringLiteral("单价         (数字)"), Edit6},
    };
    // Lays six fields out in two columns of label and edit. For i = 3 the row is 1, the label goes
    // to column 2 and the edit to column 3.
    for (int i = 0; i < wrows.size(); ++i) {
        wl->addWidget(new QLabel(wrows[i].first), i / 2, (i % 2) * 2);
        wrows[i].second->setMaximumWidth(60);
        wl->addWidget(wrows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    g1->addWidget(widths, 0, 0);
    Option10 = opt("Option10", QStringLiteral("按月排页"));
    Option9 = opt("Option9", QStringLiteral("按年排页"));
    pair(Option10, Option9);
    g1->addWidget(group(QStringLiteral("明细账(日记账,多栏账)打印方式"), {Option10, Option9}), 0, 1);
    auto* lines = new QGroupBox(QStringLiteral("凭证(5~20)、正式账每页打印行数(25~60)"));
    auto* ll = new QVBoxLayout(lines);
    Grid1 = new QTableWidget(4, 4, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels({QStringLiteral("金额式"), QStringLiteral("外币金额式"), QStringLiteral("数量金额式"),
                                      QStringLiteral("外币数量式")});
    Grid1->setVerticalHeaderLabels({QStringLiteral("明细账"), QStringLiteral("日记账"), QStringLiteral("多栏账"), QStringLiteral("凭证")});
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid1->setFixedHeight(150);
    // All cells start grey and locked; the loop over lineKeys() then opens those in use. It has to
    // run second, because it changes items that this loop creates.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(QStringLiteral("---"));
            it->setTextAlignment(Qt::AlignCenter);
            it->setFlags(Qt::ItemIsEnabled);
            it->setBackground(glGrayColor);
            Grid1->setItem(r, c, it);
        }
    for (const LineKey& k : lineKeys()) {
        QTableWidgetItem* it = Grid1->item(k.row, k.col);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        it->setBackground(glWhiteColor);
    }
    ll->addWidget(Grid1);
    g1->addWidget(lines, 1, 0, 1, 2);
    Check13 = chk("Check13", QStringLiteral("明细账(日记账,多栏账)未满页补空行"));
    Check11 = chk("Check11", QStringLiteral("凭证、账簿套打"));
    Check17 = chk("Check17", QStringLiteral("使用标准版"));
    // Never shown, yet still loaded from and saved to bPrnNewVer, and its state drives
    // applyCheck17().
    Check17->setVisible(false);
    Frame15 = new QGroupBox(QStringLiteral("套打纸型"), this);
    Frame15->setObjectName(QStringLiteral("Frame15"));
    auto* fl = new QGridLayout(Frame15);
    OptPageA = opt("OptPageA", QStringLiteral("纸型A(Norvale6.0)"));
    OptPageB = opt("OptPageB", QStringLiteral("纸型B(Norvale7.0)"));
    OptPageC = opt("OptPageC", QStringLiteral("上海版"));
    OptPageD = opt("OptPageD", QStringLiteral("Norvale标准表单"));
    // Four buttons exclude each other here, so pair() does not fit.
    auto* pages = new QButtonGroup(this);
    for (QRadioButton* b : {OptPageA, OptPageB, OptPageC, OptPageD}) pages->addButton(b);
    // Not offered to the user, but ShowTdPaperType() still checks one of them when the stored
    // paper kind is 0, 1 or 2.
    OptPageA->setVisible(false);
    OptPageB->setVisible(false);
    OptPageA->setEnabled(false);
    OptPageB->setEnabled(false);
    OptPageC->setChecked(true);
    OptLX = opt("OptLX", QStringLiteral("连续"));
    OptBLX = opt("OptBLX", QStringLiteral("簿本"));
    pair(OptLX, OptBLX);
    OptBLX->setEnabled(false);
    fl->addWidget(OptPageA, 0, 0);
    fl->addWidget(OptPageB, 1, 0);
    fl->addWidget(OptPageC, 2, 0);
    fl->addWidget(OptPageD, 3, 0);
    fl->addWidget(OptLX, 2, 1);
    fl->addWidget(OptBLX, 3, 1);
    auto* fit = new QWidget;
    auto* fitl = new QVBoxLayout(fit);
    fitl->setContentsMargins(0, 0, 0, 0);
    fitl->addWidget(Check13);
    fitl->addWidget(Check11);
    fitl->addWidget(Frame15);
    fitl->addWidget(Check17);
    g1->addWidget(fit, 2, 0);
    Check12 = chk("Check12", QStringLiteral("明细账查询权限控制到科目"));
    chkPZFZCtlFZ = chk("chkPZFZCtlFZ", QStringLiteral("制单、辅助账查询控制到辅助核算"));
    chkCusDisplay = chk("chkCusDisplay", QStringLiteral("查询客户往来辅助账"));
    chkSupDisplay = chk("chkSupDisplay", QStringLiteral("查询供应商往来辅助账"));
    // Ticked beforehand because LoadOptions() sets each box only when its bCusByOther or
    // bSupByOther flag is true; otherwise this state is the one shown.
    chkCusDisplay->setChecked(true);
    chkSupDisplay->setChecked(true);
    g1->addWidget(group(QString(), {Check12, chkPZFZCtlFZ, chkCusDisplay, chkSupDisplay}), 2, 1);
    SSTab1->addTab(p1, QStringLiteral("账簿"));

    // Page "会计日历".
    auto* p2 = new QWidget;
    auto* g2 = new QGridLayout(p2);
    Text1 = edit("Text1", true);
    Text2 = edit("Text2");
    // The start date can be seen but not changed, and validate() reads it from here.
    Text2->setEnabled(false);
    g2->addWidget(new QLabel(QStringLiteral("启用会计年度")), 0, 0);
    g2->addWidget(Text1, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("启用日期")), 0, 2);
    g2->addWidget(Text2, 0, 3);
    Grid2 = new QTableWidget(12, 3, this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setHorizontalHeaderLabels({QStringLiteral("会计期间"), QStringLiteral("开始日期"), QStringLiteral("结束日期")});
    Grid2->verticalHeader()->setVisible(false);
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->setColumnWidth(0, 80);
    Grid2->setColumnWidth(1, 100);
    Grid2->setColumnWidth(2, 100);
    g2->addWidget(Grid2, 1, 0, 1, 4);
    SSTab1->addTab(p2, QStringLiteral("会计日历"));

    // Page "其他".
    auto* p3 = new QWidget;
    auto* g3 = new QGridLayout(p3);
    Text13 = edit("Text13", true);
    Text14 = edit("Text14", true);
    Text15 = edit("Text15", true);
    Text3 = edit("Text3", true);
    Text18 = edit("Text18", true);
    Text16 = edit("Text16", true);
    Text17 = edit("Text17", true);
    const QList<QPair<QString, QLineEdit*>> infos = {
        {QStringLiteral("账套名称"), Text13}, {QStringLiteral("单位名称"), Text14}, {QStringLiteral("账套路径"), Text15},
        {QStringLiteral("行业性质"), Text3},  {QStringLiteral("科目级长"), Text18}, {QStringLiteral("会计主管"), Text16},
        {QStringLiteral("企业英文名称"), Text17},
    };
    int row = 0;
    for (const auto& i : infos) {
        g3->addWidget(new QLabel(i.first), row, 0);
        g3->addWidget(i.second, row, 1, 1, 3);
        ++row;
    }
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    Edit11 = edit("Edit11");
    g3->addWidget(new QLabel(QStringLiteral("数量小数位")), row, 0);
    g3->addWidget(Edit7, row, 1);
    g3->addWidget(new QLabel(QStringLiteral("单价小数位")), row, 2);
    g3->addWidget(Edit8, row++, 3);
    g3->addWidget(new QLabel(QStringLiteral("本位币精度")), row, 0);
    g3->addWidget(Edit11, row, 1);
    txtDepCodeRule = edit("txtDepCodeRule");
    txtDepCodeRule->setToolTip(QStringLiteral("各级部门编码的长度，以“-”分隔，如2-2-2"));
    g3->addWidget(new QLabel(QStringLiteral("部门编码方案")), row, 2);
    g3->addWidget(txtDepCodeRule, row++, 3);
    Edit9 = edit("Edit9");
    Edit10 = edit("Edit10");
    auto* cur = new QGroupBox(QStringLiteral("本位币"));
    auto* cl = new QHBoxLayout(cur);
    cl->addWidget(new QLabel(QStringLiteral("币符")));
    cl->addWidget(Edit9);
    cl->addWidget(new QLabel(QStringLiteral("币名")));
    cl->addWidget(Edit10);
    g3->addWidget(cur, row++, 0, 1, 4);
    Option11 = opt("Option11", QStringLiteral("按编码排序"));
    Option12 = opt("Option12", QStringLiteral("按名称排序"));
    Option14 = opt("Option14", QStringLiteral("按编码排序"));
    Option13 = opt("Option13", QStringLiteral("按名称排序"));
    Option16 = opt("Option16", QStringLiteral("按编码排序"));
    Option15 = opt("Option15", QStringLiteral("按名称排序"));
    pair(Option11, Option12);
    pair(Option14, Option13);
    pair(Option16, Option15);
    auto* sorts = new QWidget;
    auto* sl = new QHBoxLayout(sorts);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(group(QStringLiteral("部门排序方式"), {Option11, Option12}));
    sl->addWidget(group(QStringLiteral("个人排序方式"), {Option14, Option13}));
    sl->addWidget(group(QStringLiteral("项目排序方式"), {Option16, Option15}));
    g3->addWidget(sorts, row++, 0, 1, 4);
    chkPrnSaveInClient = chk("chkPrnSaveInClient", QStringLiteral("打印设置按客户端保存"));
    g3->addWidget(chkPrnSaveInClient, row++, 0, 1, 4);
    frameZB = new QGroupBox(QStringLiteral("修改专版信息"), this);
    frameZB->setObjectName(QStringLiteral("frameZB"));
    auto* zl = new QHBoxLayout(frameZB);
    for (int i = 1; i <= 4; ++i) {
        auto* o = new QRadioButton(QString::number(i), frameZB);
        o->setObjectName(QStringLiteral("optZB%1").arg(i));
        // Without this, Qt refuses to uncheck the one checked button, and LoadOptions() could not
        // bring all four to the unchecked state when no number matches.
        o->setAutoExclusive(false);
        zl->addWidget(o);
    }
    frameZB->setVisible(false);
    g3->addWidget(frameZB, row++, 0, 1, 4);
    g3->setRowStretch(row, 1);
    SSTab1->addTab(p3, QStringLiteral("其他"));

    // Buttons.
    auto* buttons = new QHBoxLayout;
    cmdEDIT = new QPushButton(QStringLiteral("编辑"), this);
    cmdEDIT->setObjectName(QStringLiteral("cmdEDIT"));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("帮助"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    buttons->addStretch();
    for (QPushButton* b : {cmdEDIT, Command1, Command2, Command3}) buttons->addWidget(b);
    root->addLayout(buttons);

    // Dependencies between controls.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        // toggled also fires when code changes the box, but only on a real change. That is why
        // LoadOptions() sets the enabled state of these buttons once more itself.
        optZJWL->setEnabled(on);
        optALL->setEnabled(on);
    });
    connect(chkPZDisp, &QCheckBox::toggled, this, [this](bool on) {
        Option19->setEnabled(on);
        Option20->setEnabled(on);
    });
    connect(Check11, &QCheckBox::toggled, Frame15, &QWidget::setEnabled);
    connect(OptPageA, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        // Paper A exists only as continuous paper, so choosing it moves the selection off OptBLX
        // before that button is disabled. The other three papers enable it again.
        OptLX->setChecked(true);
        OptBLX->setEnabled(false);
    });
    for (QRadioButton* b : {OptPageB, OptPageC, OptPageD})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) OptBLX->setEnabled(true);
        });
    connect(Check17, &QCheckBox::toggled, this, [this] { applyCheck17(); });
    // clicked is used here and not toggled: it fires for the user's own click only, so neither
    // loading the options nor the setChecked(false) inside checkDisplay() starts the query again.
    connect(chkCusDisplay, &QCheckBox::clicked, this, [this] { checkDisplay(chkCusDisplay, true); });
    connect(chkSupDisplay, &QCheckBox::clicked, this, [this] { checkDisplay(chkSupDisplay, false); });
    // Each of the four pages has its help topic (the hidden fifth keeps the last one).
    auto pageHelp = [this] {
        const int page = SSTab1->currentIndex();
        // Page 0 gets topic 90200423 and page 3 gets 90200426. An index outside 0 to 3 leaves the
        // last topic in place.
        if (page >= 0 && page <= 3) setProperty("helpTopic", QString::number(90200423 + page));
    };
    // currentChanged does not fire for the page that is already open, so the first topic is set by
    // hand.
    pageHelp();
    // Sends the tab strip's key presses through eventFilter() first.
    SSTab1->tabBar()->installEventFilter(this);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this, pageHelp](int) {
        if (SSTab1->currentIndex() != 3) frameZB->setVisible(false);
        pageHelp();
    });
    connect(cmdEDIT, &QPushButton::clicked, this, [this] {
        try {
            onEdit();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            onOk();
        } catch (const std::exception& e) {
            // onOk() deals with Failure and DbError from the save itself; this catches what is
            // thrown outside that, for instance a database error while validate() reads the
            // departments.
            ui::MsgBox(QStringLiteral("设置有误,请检查!"), ui::vbInformation, kMsgTitle);
        }
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    ui::bindHelpKey(this);
    connect(Command3, &QPushButton::clicked, this, [this] { ui::showWindowHelp(this); });
    resize(900, 640);
}

// Runs once from the constructor and again needs no state from before: the button and both flags
// are reset first. Without a session it stops there, leaving the window empty and 确定 disabled.
void frmZBXX::loadWindow()
{
    Command1->setEnabled(false);
    bCanEdit = bCusByOther = bSupByOther = false;
    if (!gSysObj) return;
    DbConnection& acc = *gSysObj->AccConn();
    // found tells a row that does not exist from one whose value is NULL: both return an empty
    // text, but only the second sets found.
    auto value = [&](const char* sys, const char* key, bool& found) {
        const QVariant v = acc.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = ? AND cName = ?"),
                                      {QString::fromLatin1(sys), QString::fromLatin1(key)});
        found = v.isValid();
        return v.isNull() ? QString() : v.toString();
    };
    // Decides whether the window may manage one of the two display options. No ctl row changes
    // nothing; TRUE locks the box and leaves byOther false, so SaveOptions() will not write the
    // option. Any other value sets byOther, and the box is then locked only if the ql option is
    // TRUE.
    auto side = [&](const char* ctl, const char* ql, QCheckBox* box, bool& byOther) {
        bool found = false;
        const QString v = value("AA", ctl, found);
        if (!found) return;
        if (v.toUpper() == QLatin1String("TRUE")) {
            box->setEnabled(false);
            return;
        }
        bool qcFound = false;
        const QString qc = value("GL", ql, qcFound);
        if (qcFound) box->setEnabled(qc.toUpper() != QLatin1String("TRUE"));
        byOther = true;
    };
    side("iCtlStlCust", "bBLCusQC", chkCusDisplay, bCusByOther);
    side("iCtlStlProvid", "bBLSupQC", chkSupDisplay, bSupByOther);
    SetFormIcon(this);
    // SaveOptions() refuses to write if the table no longer equals this snapshot. It must be taken
    // while opening; taken at save time, it would accept other users' changes unnoticed.
    stored_ = storedOptions(acc);
    LoadOptions();
    // Group mode only locks the boxes. The byOther flags stay as they are, so their loaded state
    // is still written on saving.
    if (gLoginObj && gLoginObj->IsGroupMode()) {
        chkCusDisplay->setEnabled(false);
        chkSupDisplay->setEnabled(false);
    }
    Text2->setEnabled(false);
    ui::HideWait();
}

// Sets each control from the session and, for the options that SaveOptions() writes through
// changed(), records the loaded value with rec(). Both sides must use the same text form, or an
// untouched option would look changed.
void frmZBXX::LoadOptions()
{
    SysObject& sys = *gSysObj;
    const AccInfo& a = sys.AccInfo();
    // An option handled by changed() needs its entry here under exactly the same key; those
    // without an entry are written unconditionally.
    auto rec = [this](const QString& key, const QString& v) { sOldValue.insert(key, v); };
    auto ruleF = [&](const char* key) { return optionRuleF(sys.GetOption(QStringLiteral("GL"), QString::fromLatin1(key))); };

    Check1->setChecked(a.DateOrder);
    rec(QStringLiteral("bMakShtSort"), tfFrmZBXX(a.DateOrder));
    Check4->setChecked(a.ModifyOthers);
    rec(QStringLiteral("bProofModify"), tfFrmZBXX(a.ModifyOthers));
    Check14->setChecked(a.ChequeCtl);
    rec(QStringLiteral("bCheque"), tfFrmZBXX(a.ChequeCtl));
    Check15->setChecked(a.VouchRightByKm);
    rec(QStringLiteral("bVouchCode"), tfFrmZBXX(a.VouchRightByKm));
    chkVouchCtlPZLB->setChecked(a.VouchRightBySign);
    chkYS->setChecked(ruleF("bYSOut"));
    chkMoneyAuthCtl->setChecked(ruleF("bMoneyAuthCtl"));
    chkUseCHKM->setChecked(ruleF("bUseCHKM"));
    chkUseYSKM->setChecked(ruleF("bUseYSKM"));
    chkUseYFKM->setChecked(ruleF("bUseYFKM"));
    Check5->setChecked(a.BudgetCtl);
    rec(QStringLiteral("bMakShtCtl"), tfFrmZBXX(a.BudgetCtl));
    chkXJLL->setChecked(a.CashFlowRequired);
    chkViewOtherPZ->setChecked(a.ViewOthers);
    chkAutoInsertPZNum->setChecked(a.FillNoGaps);
    chkPzPSCheckRight->setChecked(a.BatchAuditCheck);
    Check16->setChecked(a.MasterSign);
    Check10->setChecked(a.CashierSign);
    rec(QStringLiteral("bProofSign"), tfFrmZBXX(a.CashierSign));
    Check9->setChecked(a.AuditByUser);
    rec(QStringLiteral("bProofVert"), tfFrmZBXX(a.AuditByUser));
    Check8->setChecked(a.PrnVouchNames);
    chkPrnKmCode->setChecked(a.PrnKmCode);
    Check12->setChecked(a.QryByKm);
    rec(QStringLiteral("bQryCtlSubj"), tfFrmZBXX(a.QryByKm));
    chkPZFZCtlFZ->setChecked(a.AssRight);
    // Without the flag the box keeps the tick given in build(), whatever AccInfo holds.
    if (bCusByOther) chkCusDisplay->setChecked(a.CusDisplay);
    if (bSupByOther) chkSupDisplay->setChecked(a.VenDisplay);
    Check13->setChecked(a.FillBlankLines);
    Check11->setChecked(a.FitPrint);
    chkPrnSaveInClient->setChecked(a.PrnOnClient);

    // Merging and deficit control.
    if (a.MergeDisplay == 0) {
        chkPZDisp->setChecked(false);
    } else {
        chkPZDisp->setChecked(true);
        // 2 stands for merging by account alone. Any other nonzero value falls to Option20, which
        // SaveOptions() stores as 1.
        if (a.MergeDisplay == 2) Option19->setChecked(true);
        else Option20->setChecked(true);
    }
    // Set directly because the toggled handler stays silent when the box already had the loaded
    // state.
    Option19->setEnabled(chkPZDisp->isChecked());
    Option20->setEnabled(chkPZDisp->isChecked());
    // Empty and 0 mean no deficit control and 2 means all accounts. 1, like any unexpected value,
    // selects 资金及往来科目.
    const QString cash = sys.GetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl")).trimmed().toUpper();
    Check2->setChecked(cash != QLatin1String("0") && !cash.isEmpty());
    if (cash == QLatin1String("2")) optALL->setChecked(true);
    else optZJWL->setChecked(true);
    optZJWL->setEnabled(Check2->isChecked());
    optALL->setEnabled(Check2->isChecked());

    (a.ManualVouchNo ? Option17 : Option18)->setChecked(true);
    rec(QStringLiteral("bProofSndSprt"), tfFrmZBXX(a.ManualVouchNo));
    (a.FineBudget ? Option1 : Option2)->setChecked(true);
    // Recorded as True/False although the table holds 1 or 0; SaveOptions() compares in this form
    // and converts only when writing.
    rec(QStringLiteral("iPlanCtlStl"), tfFrmZBXX(a.FineBudget));
    (a.FixedRate ? Option3 : Option4)->setChecked(true);
    rec(QStringLiteral("iXchgRateStl"), tfFrmZBXX(a.FixedRate));
    (a.PageByYear ? Option9 : Option10)->setChecked(true);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    // The rate method can be chosen only if at least one account carries a foreign currency. If
    // the query fails, the flag stays false and both buttons are disabled, while loading goes on.
    bool hasForeign = false;
    try {
        hasForeign = sys.AccConn()->scalar(QStringLiteral("SELECT count(*) FROM code WHERE cexch_name IS NOT NULL AND cexch_name <> ''")).toInt() > 0;
    } catch (const DbError&) {
    }
    Option3->setEnabled(hasForeign);
    Option4->setEnabled(hasForeign);

    // Widths and lines.
    const QList<QPair<QLineEdit*, int>> widths = {{Edit1, a.DigestWidth}, {Edit2, a.FcWidth}, {Edit3, a.QtyWidth},
                                                  {Edit4, a.MoneyWidth},  {Edit5, a.RateWidth}, {Edit6, a.PriceWidth}};
    for (const auto& w : widths) w.first->setText(QString::number(w.second));
    // a.*(k.prop) reads the AccInfo field named by the entry, for example LinesMulti for the cell
    // in row 2, column 0.
    for (const LineKey& k : lineKeys()) Grid1->item(k.row, k.col)->setText(QString::number(a.*(k.prop)));

    // Paper kind.
    Check17->setChecked(optionRuleT(sys.GetOption(QStringLiteral("GL"), QStringLiteral("bPrnNewVer"))));
    if (Check17->isChecked()) {
        OptLX->setEnabled(true);
        OptBLX->setEnabled(true);
    }
    // Must come after Check17: ticking that box runs applyCheck17(), which selects paper D and 簿本,
    // and this call then puts the stored paper kind back in their place.
    ShowTdPaperType();
    Frame15->setEnabled(Check11->isChecked());

    // Calendar.
    const StartInfo& st = sys.StartInfo();
    Text1->setText(QString::number(st.Year));
    Text2->setText(st.Date.toString(QStringLiteral("yyyy.MM.dd")));
    // The second argument of MonthDate picks the period's first day (0) or last day (1);
    // validate() uses the same calls for the limits of the year.
    for (int i = 0; i < 12; ++i) {
        const QStringList cells = {QString::number(i + 1), sys.Periods().MonthDate(i, 0).toString(QStringLiteral("yyyy.MM.dd")),
                                   sys.Periods().MonthDate(i, 1).toString(QStringLiteral("yyyy.MM.dd"))};
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment(Qt::AlignCenter);
            Grid2->setItem(i, c, it);
        }
    }

    // Other.
    Text13->setText(a.AccName);
    Text14->setText(a.UnitName);
    Text15->setText(sys.Paths().AccPath);
    Text3->setText(a.TradeKind == 0 ? QStringLiteral("一般企业") : QString::number(a.TradeKind));
    // The code rule and the supervisor are for display only, so a failure of this query leaves the
    // two fields blank and does not stop the loading.
    try {
        DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT cCodeRule, cAcc_Master, cCurCode, cCurName FROM kvsystem.UA_Account WHERE cAcc_Id = ?"),
                                                      {a.AccId});
        if (!rs.Eof()) {
            Text18->setText(rs.str(QStringLiteral("cCodeRule")));
            Text16->setText(rs.str(QStringLiteral("cAcc_Master")));
        }
    } catch (const DbError&) {
    }
    Edit7->setText(QString::number(a.QtyDecimals));
    // Recorded from the field and not from the number, so the old value is exactly the text the
    // user started with.
    rec(QStringLiteral("iQuanDecDgt"), Edit7->text());
    Edit8->setText(QString::number(a.PriceDecimals));
    rec(QStringLiteral("iPriceDecDgt"), Edit8->text());
    Edit11->setText(sys.GetOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt")));
    rec(QStringLiteral("iMoneyDecDgt"), Edit11->text());
    Edit9->setText(a.CurCode);
    rec(QStringLiteral("cCurCode"), Edit9->text());
    Edit10->setText(a.CurName);
    rec(QStringLiteral("cCurName"), Edit10->text());
    QString rule = sys.GetOption(QStringLiteral("GL"), QStringLiteral("cDepCodeRule")).trimmed();
    // The default is also recorded as the old value. An account set without a rule therefore shows
    // 2-2-2, and leaving it alone neither triggers the check of the departments nor writes the
    // option.
    if (rule.isEmpty()) rule = QStringLiteral("2-2-2");
    txtDepCodeRule->setText(rule);
    rec(QStringLiteral("cDepCodeRule"), rule);
    (a.DeptSort == 1 ? Option11 : Option12)->setChecked(true);
    // AccInfo and the table count differently: a DeptSort of 1, by code, is stored as 0, and
    // sorting by name as 1. The persons and items below follow the same pattern.
    rec(QStringLiteral("iDepSrtStl"), a.DeptSort == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    (a.PersonSort == 1 ? Option14 : Option13)->setChecked(true);
    rec(QStringLiteral("iPerSrtStl"), a.PersonSort == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    (a.ItemSort == 1 ? Option16 : Option15)->setChecked(true);
    rec(QStringLiteral("iItmSrtStl"), a.ItemSort == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    const QString zb = sys.GetOption(QStringLiteral("GL"), QStringLiteral("iZBMsg")).trimmed();
    for (int i = 1; i <= 4; ++i)
        if (auto* o = frameZB->findChild<QRadioButton*>(QStringLiteral("optZB%1").arg(i))) o->setChecked(zb == QString::number(i));
}

// Turns the stored paper kind into the two selections. 0 is paper A, then come pairs of continuous
// and bound: 1 and 2 for B, 3 and 4 for C, 5 and 6 for D. Kind 4, for example, checks OptPageC and
// OptBLX.
void frmZBXX::ShowTdPaperType()
{
    const int kind = GetTdPaperType(*gSysObj);
    QRadioButton* pages[] = {OptPageA, OptPageB, OptPageB, OptPageC, OptPageC, OptPageD, OptPageD};
    // Tested before kind is used as an index; a kind outside the table leaves the selection as it
    // was.
    if (kind < 0 || kind > 6) return;
    pages[kind]->setChecked(true);
    const bool bound = kind == 2 || kind == 4 || kind == 6;
    (bound ? OptBLX : OptLX)->setChecked(true);
    // Last, because checking a page button runs the handlers that also switch OptBLX.
    OptBLX->setEnabled(kind != 0);
}

// Ticking selects paper D with 簿本 and opens both binding choices. Unticking only enables papers A
// and B again; the selected page and binding stay.
void frmZBXX::applyCheck17()
{
    if (Check17->isChecked()) {
        OptPageA->setEnabled(false);
        OptPageB->setEnabled(false);
        OptPageD->setChecked(true);
        OptBLX->setChecked(true);
        OptLX->setEnabled(true);
        OptBLX->setEnabled(true);
    } else {
        OptPageA->setEnabled(true);
        OptPageB->setEnabled(true);
    }
}

// Looks for unvoided-filter rows of periods 1 to 12 (iflag IS NULL) on customer or supplier
// accounts that carry no customer or supplier. If there are none, the user's click stands;
// otherwise the box ends up unticked whichever way it was clicked.
void frmZBXX::checkDisplay(QCheckBox* box, bool customers)
{
    try {
        const QString sql = customers
            ? QStringLiteral("SELECT count(*) FROM GL_accvouch A, code C WHERE A.ccode = C.ccode AND C.bcus = 1 AND A.ccus_id IS NULL "
                             "AND A.iperiod >= 1 AND A.iperiod <= 12 AND A.iflag IS NULL")
            : QStringLiteral("SELECT count(*) FROM GL_accvouch A, code C WHERE A.ccode = C.ccode AND C.bsup = 1 AND A.csup_id IS NULL "
                             "AND A.iperiod >= 1 AND A.iperiod <= 12 AND A.iflag IS NULL");
        if (gSysObj->AccConn()->scalar(sql).toInt() == 0) return;
        const bool justChecked = box->isChecked();
        // The explanation is shown only when the user tried to tick the box, since unticking gives
        // the result wanted anyway.
        if (justChecked)
            ui::MsgBox((customers ? QStringLiteral("数据库中含有客户往来的凭证未填客户信息的记录！")
                                  : QStringLiteral("数据库中含有供应商往来的凭证未填供应商信息的记录！")) +
                           QStringLiteral("\r请调整完这些凭证后再设置此选项！"),
                       ui::vbInformation, kMsgTitle);
        box->setChecked(false);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle);
    }
}

bool frmZBXX::eventFilter(QObject* o, QEvent* e)
{
    // Typed on the tab strip of page "其他" with Ctrl held: Ctrl+Z arms the counter and Ctrl+B
    // adds one; at two the special-edition frame is shown, or hidden again by the next sequence.
    if (o == SSTab1->tabBar() && e->type() == QEvent::KeyPress && SSTab1->currentIndex() == 3) {
        // The cast is valid because the event type was tested just above.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) {
            if (k->key() == Qt::Key_Z) {
                keyCounter_ = 1;
                // Returning true consumes the key, so the tab bar does not see it. Other keys
                // reach the base class at the end.
                return true;
            }
            if (k->key() == Qt::Key_B) {
                if (++keyCounter_ >= 2) {
                    // Starting from 0 again means that a single Ctrl+B afterwards reaches only 1
                    // and does not switch the frame.
                    keyCounter_ = 0;
                    frameZB->setVisible(!zbShown_);
                    zbShown_ = !zbShown_;
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Swaps the view task for the edit task just long enough to learn whether editing is permitted,
// then goes back to viewing. The edit task is therefore not held while the user changes the
// options; onOk() asks for it again before saving.
void frmZBXX::onEdit()
{
    QString view = QStringLiteral("GL010801");
    if (!TaskCheck(view, 0)) return;
    QString edit = QStringLiteral("GL010802");
    bCanEdit = TaskCheck(edit, -1);
    Command1->setEnabled(bCanEdit);
    if (TaskCheck(edit, 0)) TaskCheck(view, -1);
}

// Checks the entries without writing anything, stops at the first problem and shows its message.
// Only a true result lets onOk() continue.
bool frmZBXX::validate()
{
    SysObject& sys = *gSysObj;
    // Returns false so that each test can show its message and leave in one statement.
    auto info = [](const QString& t) {
        ui::MsgBox(t, ui::vbInformation, kMsgTitle);
        return false;
    };
    // The start date is checked only when the login year is the year in which the ledger started;
    // in later years it lies outside the current periods.
    if (sys.LoginInfo().Year == sys.StartInfo().Year) {
        const QDate d = SysObject::TextToDate(Text2->text());
        if (!d.isValid() || d < sys.Periods().MonthDate(0, 0) || d > sys.Periods().MonthDate(11, 1))
            return info(QStringLiteral("您输入的启用日期必须在本会计年度内！"));
        // A date equal to gdtGLStart is accepted. Group mode skips this comparison but not the one
        // against the year.
        if (!(gLoginObj && gLoginObj->IsGroupMode()) && gdtGLStart.isValid() && d < gdtGLStart)
            return info(QStringLiteral("您输入的启用日期必须在系统启用日期后！"));
    }
    int q = 0, p = 0, m = 0;
    // A text that is no byte value (letters, above 255) is an error of the entries as a whole.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) {
        // The number itself is not needed here; SaveOptions() converts the text again when it
        // stores the width.
        int w = 0;
        if (!byteValue(e->text(), w)) return info(QStringLiteral("设置有误,请检查!"));
    }
    if (!byteValue(Edit7->text(), q) || !byteValue(Edit8->text(), p) || !byteValue(Edit11->text(), m))
        return info(QStringLiteral("设置有误,请检查!"));
    if (q < 2 || q > 6) return info(QStringLiteral("数量小数位取值范围应在2~6之间。"));
    if (p < 2 || p > 8) return info(QStringLiteral("单价小数位取值范围应在2~8之间。"));
    // There is no lower test, because byteValue() has already refused negative numbers.
    if (m > 2) return info(QStringLiteral("本位币精度取值范围应在0~2之间。"));
    const QString rule = txtDepCodeRule->text().trimmed();
    // An untouched rule is not examined, which also spares the pass over all departments.
    if (rule != old(QStringLiteral("cDepCodeRule"))) {
        // One to nine levels with one digit from 1 to 9 each: 2-2-2 passes, while 0-2, 2--2 and
        // 12-2 do not.
        static const QRegularExpression re(QStringLiteral("^[1-9](-[1-9]){0,8}$"));
        if (!re.match(rule).hasMatch()) return info(QStringLiteral("部门编码方案有误：各级长度为1~9，以“-”分隔，如2-2-2。"));
        QList<int> lens;
        int total = 0;
        for (const QString& s : rule.split(QLatin1Char('-'))) {
            lens << s.toInt();
            total += s.toInt();
        }
        // 2-2-2 adds up to 6 and passes; 9-4 adds up to 13 and is refused.
        if (total > 12) return info(QStringLiteral("部门编码方案有误：编码总长度不能超过12位。"));
        DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT cDepCode FROM department ORDER BY cDepCode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("cDepCode")).trimmed();
            // A grade of 0 is taken to mean that the code fits no level of the new rule. One such
            // code blocks the change, because existing department codes are not rewritten here.
            if (suite::gradeOfDeptCode(code, lens) == 0)
                return info(QStringLiteral("部门编码") + code + QStringLiteral("不符合新的部门编码方案，不能修改。"));
        }
    }
    return true;
}

// Validates, exchanges the view task for the edit task, saves, and exchanges them back. Success
// closes the window; a failed save shows the reason, reloads the session's options and keeps the
// window open for another try.
void frmZBXX::onOk()
{
    // Comes before the tasks are exchanged, so after a refused entry the window still holds the
    // view task.
    if (!validate()) return;
    QString view = QStringLiteral("GL010801");
    if (!TaskCheck(view, 0)) return;
    QString edit = QStringLiteral("GL010802");
    if (!TaskCheck(edit, -1)) return;
    bool saved = false;
    try {
        SaveOptions();
        saved = true;
    } catch (const Failure& f) {
        ui::MsgBox(QStringLiteral("设置有误,请检查!") + (f.text.isEmpty() ? QString() : QStringLiteral("\r") + f.text), ui::vbInformation, kMsgTitle);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("设置有误,请检查!\r") + e.description(), ui::vbInformation, kMsgTitle);
    }
    if (saved) {
        // The table now contains this window's own changes. If the window stays open because a
        // task step below fails, the next save must not take them for somebody else's.
        stored_ = storedOptions(*gSysObj->AccConn());
        // Reported only now because a failed import of the paper template does not undo the save;
        // the other options are already stored at this point.
        if (paperKindFailed_) ui::MsgBox(QStringLiteral("套打纸型设置失败，请用手工引入的方法"), ui::vbCritical, QStringLiteral("提示"));
    } else {
        // The stores were left as they were; the session reads them again. The window takes
        // the keyboard back from the message, on the control that had it.
        try {
            // An error while reloading is ignored, since the user has already been told why the
            // save failed.
            gSysObj->LoadAccInfo();
        } catch (const DbError&) {
        }
        if (!isActiveWindow()) activateWindow();
        if (TaskCheck(edit, 0)) TaskCheck(view, -1);
        return;
    }
    common::InitColWidths();
    // The command panel as laid out afresh: 恢复记账前状态 hidden again.
    showUnpostItem(false);
    // Called by name through Qt's meta-object system, so this code does not need the main window's
    // class.
    if (QWidget* m = MainWindow()) QMetaObject::invokeMethod(m, "CallDispCusSup");
    if (!TaskCheck(edit, 0)) return;
    // The window closes only if both steps back to the view task succeed; otherwise it stays open
    // with the options already saved.
    if (TaskCheck(view, -1)) accept();
}

// Finds the menu actions by object name. Names without an action are passed over, and without a
// main window nothing happens.
void frmZBXX::setBarsVisible(const QStringList& names, bool visible)
{
    QWidget* m = MainWindow();
    if (!m) return;
    for (const QString& n : names)
        if (auto* a = m->findChild<QAction*>(n)) a->setVisible(visible);
}

// Writes all options in one transaction, with a second one for the client's print database when
// needed. A refused option throws Failure and a database error DbError; in both cases commit() is
// not reached. Needs input that has passed validate().
void frmZBXX::SaveOptions()
{
    SysObject& sys = *gSysObj;
    AccInfo& a = sys.AccInfo();
    DbConnection& acc = *sys.AccConn();
    const bool client = chkPrnSaveInClient->isChecked();
    // Cleared on each attempt, so an earlier failed import is not reported again.
    paperKindFailed_ = false;
    DbTransaction tx(acc);
    // Stays null until the first print option is written for the client, so the print database
    // gets no transaction when the options go to the shared store.
    std::unique_ptr<DbTransaction> clientTx;
    // Another workstation's save since this window was opened: refuse rather than overwrite it.
    if (!optionsStillAsRead(acc, stored_)) throw Failure{QStringLiteral("选项已被其他用户修改，请关闭后重新打开[选项]。")};

    // The first option refused ends the whole save, and its caption goes into the message.
    auto key = [&](const QString& k, const QString& v, const QString& s = QStringLiteral("GL")) {
        if (!sys.SetOption(s, k, v)) throw Failure{optionCaption(s, k)};
    };
    // Used for the print settings. The choice between the two stores follows the box as it stands
    // now, so ticking it sends this very save to the client's database; the flag itself is written
    // through key().
    auto printKey = [&](const QString& k, const QString& v) {
        if (!client) return key(k, v);
        if (!clientTx) clientTx = std::make_unique<DbTransaction>(*sys.PrintDatabase());
        if (!sys.SetClientOption(QStringLiteral("GL"), k, v)) throw Failure{optionCaption(QStringLiteral("GL"), k)};
    };
    // Compares with the text that LoadOptions() recorded under the same key. The section s matters
    // only for the write, not for the lookup.
    auto changed = [&](const QString& k, const QString& v, const QString& s = QStringLiteral("GL")) {
        if (v != old(k)) key(k, v, s);
    };
    auto on = [](QCheckBox* c) { return tfFrmZBXX(c->isChecked()); };

    // 1-3.
    key(QStringLiteral("bPrnSaveInClient"), on(chkPrnSaveInClient));
    printKey(QStringLiteral("bPrnKmCode"), on(chkPrnKmCode));
    key(QStringLiteral("bMasterSign"), on(Check16));
    key(QStringLiteral("bXJLL"), on(chkXJLL));
    // 4.
    a.CusByAR = true;
    a.VenByAP = true;
    const QStringList cusBars = {QStringLiteral("barDWWLCKD"), QStringLiteral("barDWWLLQ"), QStringLiteral("barDWWLMXZ"),
                                 QStringLiteral("barDWWLYEB"), QStringLiteral("barDWWLZLFX"), QStringLiteral("barSepI1"),
                                 QStringLiteral("barDYDWWLDLZ"), QStringLiteral("barDYDWWLMXZ")};
    const QStringList supBars = {QStringLiteral("barGYSYEB"), QStringLiteral("barGYSLQ"), QStringLiteral("barGYSMXZ"),
                                 QStringLiteral("barGYSZLFX"), QStringLiteral("barGYSCKD"), QStringLiteral("barDYGYSDLZ"),
                                 QStringLiteral("barDYGYSMXZ"), QStringLiteral("barSepI2")};
    // Both menu groups are shown first; the two blocks below hide one again if its option is
    // managed here and not ticked.
    setBarsVisible(cusBars + supBars, true);
    // 5-6.
    if (bCusByOther) {
        key(QStringLiteral("bCusDisplay"), on(chkCusDisplay));
        setBarsVisible(cusBars, chkCusDisplay->isChecked());
    }
    if (bSupByOther) {
        key(QStringLiteral("bSupDisplay"), on(chkSupDisplay));
        setBarsVisible(supBars, chkSupDisplay->isChecked());
    }
    // 7-9.
    key(QStringLiteral("bPZFZCtlFZ"), on(chkPZFZCtlFZ));
    key(QStringLiteral("bVouchCtlPZLB"), on(chkVouchCtlPZLB));
    key(QStringLiteral("bViewOtherPZ"), on(chkViewOtherPZ));
    key(QStringLiteral("bAutoInsertPZNum"), on(chkAutoInsertPZNum));
    key(QStringLiteral("bPzPSCheckRight"), on(chkPzPSCheckRight));
    // The counterpart of the reading in LoadOptions(): 0 for no merging, 1 for account and summary
    // (Option20), 2 for account alone.
    printKey(QStringLiteral("iPZDisp"), !chkPZDisp->isChecked() ? QStringLiteral("0") : Option20->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    // 0 switches deficit control off, 1 limits it to 资金及往来科目 and 2 extends it to all accounts.
    key(QStringLiteral("iCashKmCtl"), !Check2->isChecked() ? QStringLiteral("0") : optZJWL->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    // 10-13.
    changed(QStringLiteral("bMakShtSort"), on(Check1));
    a.UseOtherCtlKm = true;
    key(QStringLiteral("bUseYSKM"), on(chkUseYSKM));
    key(QStringLiteral("bUseYFKM"), on(chkUseYFKM));
    key(QStringLiteral("bUseCHKM"), on(chkUseCHKM));
    changed(QStringLiteral("bProofModify"), on(Check4));
    changed(QStringLiteral("bCheque"), on(Check14));
    changed(QStringLiteral("bVouchCode"), on(Check15));
    changed(QStringLiteral("bMakShtCtl"), on(Check5));
    // changed() does not fit here, because the recorded text is True or False while the stored one
    // is 1 or 0.
    if (tfFrmZBXX(Option1->isChecked()) != old(QStringLiteral("iPlanCtlStl")))
        key(QStringLiteral("iPlanCtlStl"), Option1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    changed(QStringLiteral("iXchgRateStl"), tfFrmZBXX(Option3->isChecked()), QStringLiteral("AA"));
    // 14-16.
    printKey(QStringLiteral("bProofFoldNote"), on(Check8));
    changed(QStringLiteral("bProofVert"), on(Check9));
    changed(QStringLiteral("bProofSign"), on(Check10));
    const QList<QPair<const char*, QLineEdit*>> widths = {{"iBreifWdth", Edit1}, {"iFgnCurDgt", Edit2}, {"iQuanDgt", Edit3},
                                                          {"iMnyDgt", Edit4},    {"iExchLength", Edit5}, {"iPriceLength", Edit6}};
    for (const auto& w : widths) {
        int v = 0;
        // Converts the text again and names the field on failure. Storing the number and not the
        // typed text gives the option one uniform form.
        if (!byteValue(w.second->text(), v)) throw Failure{optionCaption(QStringLiteral("GL"), QString::fromLatin1(w.first))};
        printKey(QString::fromLatin1(w.first), QString::number(v));
    }
    // 17-19.
    printKey(QStringLiteral("iDatOutStl"), tfFrmZBXX(Option9->isChecked()));
    changed(QStringLiteral("bProofSndSprt"), tfFrmZBXX(Option17->isChecked()));
    key(QStringLiteral("bYSOut"), on(chkYS));
    key(QStringLiteral("bMoneyAuthCtl"), on(chkMoneyAuthCtl));
    key(QStringLiteral("bPrnNewVer"), on(Check17));
    // 20: the paper kind.
    printKey(QStringLiteral("bProofFitPrt"), on(Check11));
    if (Check11->isChecked()) {
        // The template is imported only when form printing is ticked and the kind chosen differs
        // from the one in force, so saving without touching the paper leaves the tables alone. A
        // negative kind means that page and binding give no paper kind.
        const int current = GetTdPaperType(sys);
        const int page = OptPageA->isChecked() ? 0 : OptPageB->isChecked() ? 1 : OptPageC->isChecked() ? 2 : 3;
        const int kind = paperKindOf(page, OptBLX->isChecked());
        if (kind >= 0 && kind != current) {
            gbytTdPaperKind = kind;
            // A file set in paperTemplateFile takes precedence over the one templateFile()
            // determines.
            const QString file = paperTemplateFile.isEmpty() ? templateFile(sys) : paperTemplateFile;
            // The import undoes only its own rows; the save goes on and says so once stored.
            if (!InputBookTypeTable(sys, kind, file)) paperKindFailed_ = true;
        }
    }
    // 21-23.
    changed(QStringLiteral("bQryCtlSubj"), on(Check12));
    printKey(QStringLiteral("bAlgnWithBlk"), on(Check13));
    for (const LineKey& k : lineKeys()) {
        const bool voucher = k.row == 3;
        // Values outside the range are corrected silently: 3 in the voucher row is stored as 5,
        // and 80 in the 明细账 row as 60.
        const int n = clampLines(Grid1->item(k.row, k.col)->text(), voucher ? 5 : 25, voucher ? 20 : 60);
        printKey(QString::fromLatin1(k.key), QString::number(n));
    }
    // 24-26.
    int q = 0, p = 0, m = 0;
    // The results may be ignored, because validate() has refused texts that are no byte value; the
    // variables start at 0 for the same call. The limits below repeat those of validate().
    byteValue(Edit7->text(), q);
    byteValue(Edit8->text(), p);
    byteValue(Edit11->text(), m);
    changed(QStringLiteral("iQuanDecDgt"), QString::number(qBound(2, q, 6)));
    changed(QStringLiteral("iPriceDecDgt"), QString::number(qBound(2, p, 8)));
    changed(QStringLiteral("iMoneyDecDgt"), QString::number(m));
    // The first button of each pair, by code, is stored as 0, matching what LoadOptions()
    // recorded.
    changed(QStringLiteral("iDepSrtStl"), Option11->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    changed(QStringLiteral("iPerSrtStl"), Option14->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    changed(QStringLiteral("iItmSrtStl"), Option16->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    changed(QStringLiteral("cDepCodeRule"), txtDepCodeRule->text().trimmed());
    // The local currency is kept with the account set in the system database, in the same
    // transaction.
    const QString curCode = Edit9->text().trimmed(), curName = Edit10->text().trimmed();
    // Each column has its own comparison and statement, so a change of the name does not rewrite
    // the symbol.
    if (curCode != old(QStringLiteral("cCurCode")))
        acc.Execute(QStringLiteral("UPDATE kvsystem.UA_Account SET cCurCode = ? WHERE cAcc_Id = ?"), {curCode, a.AccId});
    if (curName != old(QStringLiteral("cCurName")))
        acc.Execute(QStringLiteral("UPDATE kvsystem.UA_Account SET cCurName = ? WHERE cAcc_Id = ?"), {curName, a.AccId});
    tx.commit();
    // Comes after the shared store. If the first commit throws, this line is not reached and the
    // client's settings are not committed either.
    if (clientTx) clientTx->commit();
    // The session takes over the currency only after the commits, so a failed save does not leave
    // it with values that were never stored.
    a.CurCode = curCode;
    a.CurName = curName;
    a.CusByAR = true;
    a.VenByAP = true;
    a.UseOtherCtlKm = true;
}

// Takes the task, shows the wait window while the dialog loads, runs the dialog and ends the task
// afterwards. If the task is refused, nothing is opened.
void OpenOptions(const QString& functionId)
{
    QString id = functionId;
    if (!TaskCheck(id, -1)) return;
    ui::ShowWait(QStringLiteral("正在调入[选项],请稍候..."));
    {
        frmZBXX dlg(MainWindow());
        // The constructor hides the wait window too, but not when it finds no session; this call
        // covers that case before the dialog appears.
        ui::HideWait();
        dlg.exec();
        // Needs the dialog to be still alive, as its address is passed. The block then destroys it
        // before the task is ended.
        if (gbFromPortal) MinimizeMainIfIdle(&dlg);
    }
    TaskCheck(id, 0);
}

} // namespace gl::settings

#include "books/current/WlWindows.h"

#include "books/current/WlBookPrint.h"
#include "books/current/WlCusVenPrint.h"
#include "books/current/WlLists.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "books/multicol/engine/DlzEngine.h"
#include "common/ArchiveLookup.h"
#include "common/BaseData.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/db/SqlLike.h"
#include "platform/login/LoginObject.h"
#include "platform/print/GridExport.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::current {

namespace {

QMap<int, QPointer<WlBookWindow>>& wlWindows()
{
    static QMap<int, QPointer<WlBookWindow>> w;
    return w;
}

// The session's last condition of each kind; another session starts without them.
QMap<int, WlCond>& wlLastConds(const std::shared_ptr<SysObject>& session)
{
    static QMap<int, WlCond> c;
    static std::weak_ptr<SysObject> owner;
    if (owner.lock() != session) {
        c.clear();
        owner = session;
    }
    return c;
}

void wlInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// The condition's field that the item combo sets.
QString* wlItemComboField(WlCond& c)
{
    switch (wlItemComboRole(c.kind)) {
    case WlRole::Unit: return &c.unit;
    case WlRole::Salesperson: return &c.salesperson;
    case WlRole::UnitClass: return &c.unitClass;
    case WlRole::District: return &c.district;
    default: return nullptr;
    }
}

// Customer (supplier) accounts into a combo, "全部" first (data: code); the department views
// those that also carry departments, the project views those that also carry projects. The
// three-column books show one account at a time: no "全部".
void wlFillAccountCombo(SysObject& sys, QComboBox* box, WlSide side, WlView view)
{
    box->clear();
    if (view != wlThreeCol) box->addItem(QStringLiteral("全部"), QString());
    QString sql = side == WlSide::Customer ? QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bcus = 1")
                                           : QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bsup = 1");
    if (view == wlDept) sql += QStringLiteral(" AND bdept = 1");
    if (view == wlProject) sql += QStringLiteral(" AND bitem = 1");
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY ccode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        box->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed(), code);
    }
}

// Accounts whose next grade keeps customer (supplier) accounting: the multi-column books'
// accounts (data: code).
void wlFillParentCombo(SysObject& sys, QComboBox* box, WlSide side)
{
    box->clear();
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT DISTINCT p.ccode, p.ccode_name FROM code p INNER JOIN code s ON s.igrade = p.igrade + 1"
                       " AND substr(s.ccode, 1, length(p.ccode)) = p.ccode WHERE s.%1 = 1 ORDER BY p.ccode")
            .arg(side == WlSide::Customer ? QStringLiteral("bcus") : QStringLiteral("bsup")));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        box->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed(), code);
    }
}

// The analysis columns of a multi-column book; false when the account has none.
bool wlDlzCols(SysObject& sys, const WlCond& c, multicol::DlzCols& cols)
{
    return multicol::LoadDlzCols(sys, sideOf(c.kind) == WlSide::Customer ? multicol::dlzCus : multicol::dlzVen, c.account, cols,
                                 c.amountAnalysis)
           && !cols.isEmpty() && !cols.first().sCode.isEmpty();
}

// Report numbers whose margins the window keeps: balance tables 15 and 3, detail books 4, 16, 17.
QList<int> wlMarginReports(int kind) { return isBalanceKind(kind) ? QList<int>{15, 3} : QList<int>{4, 16, 17}; }

// The toolbar of a book, left to right ("|" a separator): the balance tables' (小计 only in
// the project tables, the only ones that subtotal) and the detail ledgers'.
QList<BookTool> wlTools(int kind)
{
    // 详细, 累计 and 小计 stay down while on.
    static const BookToolButton buttons[] = {
        {"打印", "rPrint", "打印", 141},  {"预览", "rPreview", "预览", 140}, {"输出", "rDataOut", "输出", 235},
        {"查询", "rQuery", "查询", 122},  {"明细", "rDrill", "明细", 236},   {"详细", "rXX", "详细列表", 200, true},
        {"累计", "rLJ", "累计", 251, true}, {"小计", "rXJ", "隐藏/显示 小计", 250, true}, {"总账", "rBalance", "总账", 249},
        {"凭证", "rDrill", "凭证", 237},  {"摘要", "rDigestOpt", "摘要选择", 101}, {"帮助", "rHelp", "帮助", 125},
        {"退出", "rExit", "退出", 118},
    };
    return bookToolRow(isBalanceKind(kind) ? QStringLiteral("打印 预览 输出 | 查询 明细 详细 | 累计 小计 | 帮助 退出")
                                           : QStringLiteral("打印 预览 输出 | 查询 总账 凭证 摘要 | 帮助 退出"),
                       buttons);
}

std::shared_ptr<BookSource> wlSourceOf(const std::shared_ptr<SysObject>& sys, const WlCond& c)
{
    if (isBalanceKind(c.kind)) return std::make_shared<WlBalanceSource>(sys, c);
    if (viewOf(c.kind) != wlMultiCol) return std::make_shared<WlDetailSource>(sys, c);
    multicol::DlzDef def;
    def.kind = sideOf(c.kind) == WlSide::Customer ? multicol::dlzCus : multicol::dlzVen;
    def.account = c.account;
    if (!wlDlzCols(*sys, c, def.cols)) throw std::invalid_argument("没有合适的往来科目！");
    multicol::DlzCond d;
    d.fromPeriod = c.monthFrom;
    d.toPeriod = c.monthTo;
    d.includeUnposted = c.includeUnposted;
    d.mergeEqualLines = false;
    (sideOf(c.kind) == WlSide::Customer ? d.cusCode : d.venCode) = c.unit;
    return std::make_shared<multicol::DlzSource>(sys, def, d);
}

// Whether two layouts head and show the same columns (a new condition that groups by another
// item, or shows other detail rows, is laid out again).
bool wlSameHeadings(const BookLayout& a, const BookLayout& b)
{
    if (a.count() != b.count()) return false;
    for (int i = 0; i < a.count(); ++i) {
        const BookColumn &x = a.columns[i], &y = b.columns[i];
        if (x.name != y.name || x.caption != y.caption || x.group != y.group || (x.width > 0) != (y.width > 0)) return false;
    }
    return true;
}

QString wlItemCaption(WlView v, WlSide s)
{
    switch (v) {
    case wlUnit:
    case wlThreeCol:
    case wlMultiCol: return sideWord(s);
    case wlDept: return QStringLiteral("部门");
    case wlProject: return QStringLiteral("项目");
    case wlSalesperson: return QStringLiteral("业务员");
    case wlClass: return sideWord(s) + QStringLiteral("分类");
    case wlDistrict: return QStringLiteral("地区分类");
    default: return {};
    }
}

} // namespace

// ---- condition dialog ----

namespace {

// The lookup kind of an item box's role.
int wlReferKind(WlRole role, WlSide side)
{
    switch (role) {
    case WlRole::Unit: return side == WlSide::Customer ? common::rfCustomer : common::rfVendor;
    case WlRole::Dept: return common::rfDept;
    case WlRole::Salesperson: return common::rfPerson;
    case WlRole::UnitClass: return side == WlSide::Customer ? common::rfCustomerClass : common::rfVendorClass;
    case WlRole::District: return common::rfDistrict;
    default: return 0;
    }
}

// The role of the view's own item box (TxtItem).
WlRole wlItemBoxRole(WlView v)
{
    switch (v) {
    case wlUnit:
    case wlThreeCol:
    case wlMultiCol: return WlRole::Unit;
    case wlDept: return WlRole::Dept;
    case wlSalesperson: return WlRole::Salesperson;
    case wlClass: return WlRole::UnitClass;
    case wlDistrict: return WlRole::District;
    default: return WlRole::Period;
    }
}

// The entries of the detail-object combo of a view (the first is chosen at first).
QStringList wlDetailEntries(WlView v, WlSide s, bool byUnit)
{
    const QString unit = sideWord(s);
    switch (v) {
    case wlUnit: return {QStringLiteral("科目")};
    case wlDept: return {byUnit ? QStringLiteral("部门") : unit};
    case wlProject: return {byUnit ? QStringLiteral("项目") : unit};
    case wlClass:
    case wlDistrict: return {QStringLiteral("科目"), unit};
    default: return {unit};
    }
}

WlRole wlRoleOfDetailText(const QString& text, WlSide s)
{
    if (text == QStringLiteral("科目")) return WlRole::Account;
    if (text == QStringLiteral("部门")) return WlRole::Dept;
    if (text == QStringLiteral("项目")) return WlRole::Project;
    if (text == QStringLiteral("业务员")) return WlRole::Salesperson;
    return text == sideWord(s) ? WlRole::Unit : WlRole::Account;
}

} // namespace

WlCondDialog::WlCondDialog(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : CondDialog(std::move(sys), QStringLiteral("DWZZMX%1").arg(kind), parent), kind_(kind)
{
    setObjectName(QStringLiteral("DWZZMXTJ%1").arg(kind));
    setWindowTitle(wlTitle(kind) + QStringLiteral("查询条件"));
    const WlSide side = sideOf(kind);
    const WlView view = viewOf(kind);
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    // An item box with its lookup button (F2 presses it); the chosen name goes into the box.
    auto itemBox = [&](QLineEdit*& box, QPushButton*& button, const char* name, const char* buttonName, WlRole role) {
        box = condEdit(this, QString::fromLatin1(name));
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"*#|]*")), box));
        const int referKind = wlReferKind(role, side);
        QLineEdit* b = box;
        button = LookupButton(this, buttonName, [b, referKind] { PickArchive(b, referKind, nullptr, true); });
        PressOnF2(box, button);
        return WithButton(this, box, button);
    };
    cboKm = condCombo(this, QStringLiteral("Combkm"));
    auto* kmLabel = new QLabel(QStringLiteral("科目"), this);
    g->addWidget(kmLabel, row, 0);
    g->addWidget(cboKm, row++, 1, 1, 3);
    // The by-unit books read every account ("全部"), narrowed by the account range list.
    if (view == wlUnit) {
        kmLabel->setVisible(false);
        cboKm->setVisible(false);
    }
    if (sys_) {
        if (view == wlMultiCol) wlFillParentCombo(*sys_, cboKm, side);
        else wlFillAccountCombo(*sys_, cboKm, side, view);
    }
    if (view == wlUnit) {
        // The account range list: the last-grade accounts of the list, ticked to choose.
        Comdkm = condButton(this, QStringLiteral("Comdkm"), QStringLiteral("科目范围"));
        Comdkm->setCheckable(true);
        Comdkm->setAutoDefault(false);
        g->addWidget(Comdkm, row++, 1);
        Frame4 = new QGroupBox(QStringLiteral("科目范围"), this);
        Frame4->setObjectName(QStringLiteral("Frame4"));
        auto* fl = new QVBoxLayout(Frame4);
        CtlSelList1 = new QListWidget(Frame4);
        CtlSelList1->setObjectName(QStringLiteral("CtlSelList1"));
        CtlSelList1->setMinimumHeight(90);
        fl->addWidget(CtlSelList1);
        g->addWidget(Frame4, row++, 0, 1, 4);
        Frame4->setVisible(false);
        if (sys_)
            for (int i = 1; i < cboKm->count(); ++i)
                if (const QString code = cboKm->itemData(i).toString(); sys_->KmField(code, 29).toBool()) {
                    auto* it = new QListWidgetItem(cboKm->itemText(i), CtlSelList1);
                    it->setData(Qt::UserRole, code);
                    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                    it->setCheckState(Qt::Unchecked);
                }
        connect(Comdkm, &QPushButton::toggled, Frame4, &QWidget::setVisible);
    }
    // The view's item box (the department range in the department views, above the units).
    auto addItemRow = [&] {
        const QString itemCaption = wlItemCaption(view, side);
        if (const WlRole role = wlItemBoxRole(view); role != WlRole::Period) {
            g->addWidget(new QLabel(itemCaption, this), row, 0);
            const bool range = view == wlDept || view == wlThreeCol;
            g->addWidget(itemBox(txtItem, ComdCZ, "TxtItem", "ComdCZ", role), row, 1, 1, range ? 1 : 3);
            if (view == wlDept) {
                // The department range's "to" end.
                g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
                g->addWidget(itemBox(txtItem1, ComdCZ1, "TxtItem1", "ComdCZ1", role), row, 3);
            } else if (view == wlThreeCol) {
                // The unit range's "to" end on the same row.
                g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
                g->addWidget(itemBox(txtUnitTo, ComdCZ3, "TxtItem3", "ComdCZ3", role), row, 3);
            }
            ++row;
        }
    };
    if (view == wlDept || view == wlThreeCol || view == wlMultiCol) addItemRow();
    // The unit range of the views that group or filter by units (the by-unit view has its one unit).
    if (view != wlThreeCol && view != wlMultiCol && view != wlUnit) {
        g->addWidget(new QLabel(sideWord(side), this), row, 0);
        g->addWidget(itemBox(txtUnitFrom, ComdCZ2, "TxtItem2", "ComdCZ2", WlRole::Unit), row, 1);
        g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
        g->addWidget(itemBox(txtUnitTo, ComdCZ3, "TxtItem3", "ComdCZ3", WlRole::Unit), row++, 3);
    }
    if (view == wlProject) {
        cboItemClass = condCombo(this, QStringLiteral("CombXM"));
        g->addWidget(new QLabel(QStringLiteral("项目大类"), this), row, 0);
        g->addWidget(cboItemClass, row, 1);
        fillProjectClasses(false);
        // Another account offers its own project class ("全部": every class).
        connect(cboKm, &QComboBox::currentIndexChanged, this, [this] { fillProjectClasses(isVisible()); });
        // The project range: from and to project of the class.
        ComdXM = condButton(this, QStringLiteral("ComdXM"), QStringLiteral("项目范围"));
        ComdXM->setCheckable(true);
        ComdXM->setAutoDefault(false);
        g->addWidget(ComdXM, row++, 3);
        XmCombos1 = new QWidget(this);
        XmCombos1->setObjectName(QStringLiteral("XmCombos1"));
        auto* xl = new QHBoxLayout(XmCombos1);
        xl->setContentsMargins(0, 0, 0, 0);
        auto projectBox = [&](QLineEdit*& box, const char* name, const char* buttonName) {
            box = condEdit(XmCombos1, QString::fromLatin1(name));
            QLineEdit* b = box;
            auto* button = LookupButton(XmCombos1, buttonName, [this, b] {
                if (sys_) PickProject(*sys_, cboItemClass->currentData().toString(), b);
            });
            PressOnF2(box, button);
            return WithButton(XmCombos1, box, button);
        };
        xl->addWidget(new QLabel(QStringLiteral("项目"), XmCombos1));
        xl->addWidget(projectBox(txtXmFrom, "txtXmFrom", "cmdXmFrom"));
        xl->addWidget(new QLabel(QStringLiteral("—"), XmCombos1));
        xl->addWidget(projectBox(txtXmTo, "txtXmTo", "cmdXmTo"));
        g->addWidget(XmCombos1, row++, 0, 1, 4);
        XmCombos1->setVisible(false);
        connect(ComdXM, &QPushButton::toggled, XmCombos1, &QWidget::setVisible);
    }
    if (view != wlDept && view != wlThreeCol && view != wlMultiCol) addItemRow();
    cboMonth1 = condCombo(this, QStringLiteral("Combyf1"));
    cboMonth2 = condCombo(this, QStringLiteral("Combyf2"));
    // The detail ledgers' months begin with the opening entry (month 0).
    if (sys_) fillMonthRange(*sys_, cboMonth1, cboMonth2, !isBalanceKind(kind));
    keepMonthsInStep(cboMonth1, cboMonth2);
    // The three-column balance tables run from the first month of the books to 12: no month row.
    if (!(isBalanceKind(kind) && view == wlThreeCol)) addMonthRow(this, g, row++, cboMonth1, cboMonth2);
    else {
        cboMonth1->setVisible(false);
        cboMonth2->setVisible(false);
    }
    if (isBalanceKind(kind) && view != wlThreeCol) {
        txtYE1 = condEdit(this, QStringLiteral("txtYE1"));
        txtYE2 = condEdit(this, QStringLiteral("txtYE2"));
        g->addWidget(new QLabel(QStringLiteral("余额"), this), row, 0);
        g->addWidget(txtYE1, row, 1);
        g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
        g->addWidget(txtYE2, row++, 3);
        cboDir = condCombo(this, QStringLiteral("cboDir"));
        cboDir->addItems({QStringLiteral("全部"), QStringLiteral("借"), QStringLiteral("贷")});
        g->addWidget(new QLabel(QStringLiteral("方向"), this), row, 0);
        g->addWidget(cboDir, row++, 1);
        chkMx = condCheck(this, QStringLiteral("chkMx"), QStringLiteral("显示明细"));
        chkMx->setChecked(true);
        g->addWidget(chkMx, row++, 1, 1, 3);
        chkXYED = condCheck(this, QStringLiteral("ChkXYED"), QStringLiteral("显示信用额度"));
        g->addWidget(chkXYED, row++, 1, 1, 3);
    }
    // The detail object, and in the department and project views what groups the book.
    CombItem1 = condCombo(this, QStringLiteral("CombItem1"));
    g->addWidget(new QLabel(QStringLiteral("明细对象"), this), row, 0);
    g->addWidget(CombItem1, row++, 1);
    CombItem1->addItems(wlDetailEntries(view, side, true));
    CombItem1->setCurrentIndex(0);
    CombItem1->setEnabled(view != wlThreeCol && view != wlMultiCol);
    if (view == wlDept || view == wlProject) {
        OptKH = new QRadioButton(sideWord(side) + QStringLiteral("为统计项"), this);
        OptKH->setObjectName(QStringLiteral("OptKH"));
        OptCXXM = new QRadioButton(view == wlDept ? QStringLiteral("部门为统计项") : QStringLiteral("项目为统计项"), this);
        OptCXXM->setObjectName(QStringLiteral("OptCXXM"));
        OptKH->setChecked(true);
        g->addWidget(OptKH, row, 1);
        g->addWidget(OptCXXM, row++, 3);
        // The unit grouping shows the view's item as detail, the item's grouping the unit.
        connect(OptKH, &QRadioButton::toggled, this, [this, view, side](bool) {
            CombItem1->clear();
            CombItem1->addItems(wlDetailEntries(view, side, OptKH->isChecked()));
            CombItem1->setCurrentIndex(0);
        });
    }
    // The credit lines belong to units: offered while the detail rows are units (the by-unit
    // table's units are its groups).
    auto creditOffered = [this, side, view] {
        if (!chkXYED) return;
        const bool unit = view == wlUnit || wlRoleOfDetailText(CombItem1->currentText(), side) == WlRole::Unit;
        if (!unit) chkXYED->setChecked(false);
        chkXYED->setEnabled(unit);
    };
    connect(CombItem1, &QComboBox::currentIndexChanged, this, creditOffered);
    creditOffered();
    if (view == wlMultiCol) {
        // The analysis: 余额分析 at first.
        OptJe = new QRadioButton(QStringLiteral("金额分析"), this);
        OptJe->setObjectName(QStringLiteral("OptJe"));
        OptYe = new QRadioButton(QStringLiteral("余额分析"), this);
        OptYe->setObjectName(QStringLiteral("OptYe"));
        OptYe->setChecked(true);
        auto* analysis = new QWidget(this);
        auto* al = new QHBoxLayout(analysis);
        al->setContentsMargins(0, 0, 0, 0);
        al->addWidget(OptJe);
        al->addWidget(OptYe);
        al->addStretch();
        g->addWidget(analysis, row++, 1, 1, 3);
    }
    chkInclude = condCheck(this, QStringLiteral("ChkJZPZ"), QStringLiteral("含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    cmdOk = condButton(this, QStringLiteral("Comdqr"), QStringLiteral("确定"));
    cmdCancel = condButton(this, QStringLiteral("Comdqx"), QStringLiteral("取消"));
    finishColumns(cmdOk, cmdCancel, [this] { cmdOk_Click(); });
    resize(660, 400);
    if (wlLastConds(sys_).contains(kind)) setCondition(wlLastConds(sys_).value(kind));
    fillTree();
    cboKm->setFocus();
    // No account of the kind in the chart: nothing to query.
    bool anyAccount = false;
    for (int i = 0; i < cboKm->count() && !anyAccount; ++i) anyAccount = !cboKm->itemData(i).toString().isEmpty();
    if (sys_ && !anyAccount) {
        cmdOk->setEnabled(false);
        // The dialog still opens, with 确定 disabled.
        ui::NoticeBeforeWindow(QStringLiteral("请先设置该往来科目，然后才能查询该科目账表！"), ui::vbExclamation, QStringLiteral("提示信息"));
    }
}

void WlCondDialog::fillProjectClasses(bool tell)
{
    if (!cboItemClass || !sys_) return;
    const QString kept = cboItemClass->currentData().toString();
    bool complete = true;
    QList<std::pair<QString, QString>> classes;
    try {
        classes = wlProjectClasses(*sys_, cboKm->currentData().toString(), &complete);
    } catch (const std::exception&) {
        complete = false;
    }
    cboItemClass->clear();
    for (const auto& [code, name] : classes) cboItemClass->addItem(name, code);
    if (const int i = cboItemClass->findData(kept); i >= 0) cboItemClass->setCurrentIndex(i);
    if (!complete && tell)
        ui::MsgBox(QStringLiteral(" 项目或项目大类的设置不全，请检查！"), ui::vbExclamation, QStringLiteral("提示信息"));
}

QString WlCondDialog::boxCode(const QLineEdit* box, WlRole role) const
{
    const QString text = foldWidth(box ? box->text() : QString()).trimmed();
    if (text.isEmpty() || !sys_) return {};
    DbConnection& db = *sys_->AccConn();
    const int side = sideOf(kind_) == WlSide::Customer ? 0 : 1;
    // A whole code first, then the name the lookup put there.
    switch (role) {
    case WlRole::Unit: return common::GetDwName(db, text, side, 1);
    case WlRole::Dept: return common::GetDeptByCodeOrName(db, text, 1);
    case WlRole::UnitClass: return common::GetDwClassName(db, text, side, 1);
    case WlRole::District: return common::GetDistrictByCodeOrName(db, text, 1);
    case WlRole::Salesperson: return text;
    default: return text;
    }
}

WlCond WlCondDialog::condition(QString* refusal) const
{
    WlCond c;
    c.kind = kind_;
    const WlSide side = sideOf(kind_);
    const WlView view = viewOf(kind_);
    // The by-unit books hide the account list: every account, narrowed by the account range list.
    c.account = view == wlUnit ? QString() : cboKm->currentData().toString();
    // A range typed high end first reads from its low end.
    auto ordered = [](QString& from, QString& to) {
        if (!from.isEmpty() && !to.isEmpty() && from.compare(to, Qt::CaseInsensitive) > 0) std::swap(from, to);
    };
    if (txtUnitFrom) {
        c.unitFrom = boxCode(txtUnitFrom, WlRole::Unit);
        c.unitTo = boxCode(txtUnitTo, WlRole::Unit);
        ordered(c.unitFrom, c.unitTo);
    } else if (view == wlThreeCol || view == wlMultiCol) {
        // The unit shown is the low end of the range; a range (its "to" end given) also
        // bounds the book's list of units.
        QString from = boxCode(txtItem, WlRole::Unit), to = txtUnitTo ? boxCode(txtUnitTo, WlRole::Unit) : QString();
        ordered(from, to);
        c.unit = from;
        if (!to.isEmpty()) {
            c.unitFrom = from;
            c.unitTo = to;
            if (c.unit.isEmpty() && sys_) c.unit = wlUnitsInRange(*sys_, side, QString(), to).value(0).first;
        }
    }
    if (cboItemClass) c.itemClass = cboItemClass->currentData().toString();
    if (txtItem) {
        const QString t = boxCode(txtItem, wlItemBoxRole(view));
        switch (view) {
        case wlUnit: c.unit = t; break;
        case wlDept: c.deptFrom = t; break;
        case wlSalesperson: c.salesperson = t; break;
        case wlClass: c.unitClass = t; break;
        case wlDistrict: c.district = t; break;
        default: break;
        }
    }
    if (txtItem1) c.deptTo = boxCode(txtItem1, WlRole::Dept);
    ordered(c.deptFrom, c.deptTo);
    if (XmCombos1 && ComdXM->isChecked()) {
        c.itemFrom = foldWidth(txtXmFrom->text()).trimmed();
        c.itemTo = foldWidth(txtXmTo->text()).trimmed();
        if (sys_) {
            // A project typed by its name stands for its code.
            for (QString* p : {&c.itemFrom, &c.itemTo})
                if (!p->isEmpty())
                    if (const QString code = sys_->ResolveItem(c.itemClass, *p, 0); !code.isEmpty()) *p = code;
        }
        ordered(c.itemFrom, c.itemTo);
    }
    if (CtlSelList1 && Comdkm->isChecked())
        for (int i = 0; i < CtlSelList1->count(); ++i)
            if (CtlSelList1->item(i)->checkState() == Qt::Checked) c.accounts << CtlSelList1->item(i)->data(Qt::UserRole).toString();
    // What groups the book and what its detail rows show.
    const WlRole detail = wlRoleOfDetailText(CombItem1->currentText(), side);
    if (OptKH && OptKH->isChecked()) {
        c.groupBy = WlRole::Unit;
        c.detailBy = view == wlDept ? WlRole::Dept : WlRole::Project;
    } else if (OptCXXM) {
        c.groupBy = classRoleOf(view);
        c.detailBy = WlRole::Unit;
    } else if (view == wlClass || view == wlDistrict) {
        c.detailBy = detail;
    }
    if (isBalanceKind(kind_) && view == wlThreeCol) {
        // From the first month of the current-account books to the year's end.
        c.monthFrom = sys_ ? std::clamp(GetStartMonth(*sys_), 1, 12) : 1;
        c.monthTo = 12;
    } else {
        c.monthFrom = cboMonth1->currentData().toInt();
        c.monthTo = cboMonth2->currentData().toInt();
    }
    c.includeUnposted = chkInclude->isChecked();
    QString why;
    if (chkMx) c.detailRows = chkMx->isChecked();
    if (chkXYED) c.showCredit = chkXYED->isChecked() && chkXYED->isEnabled();
    if (OptJe) c.amountAnalysis = OptJe->isChecked();
    if (cboDir) c.direction = cboDir->currentIndex();
    for (auto [box, out] : {std::pair{txtYE1, &c.balanceFrom}, std::pair{txtYE2, &c.balanceTo}}) {
        if (!box || box->text().trimmed().isEmpty()) continue;
        Money m;
        if (!Money::tryParse(box->text().trimmed(), m) || m.isNegative()) {
            why = QStringLiteral("余额输入非法！");
            continue;
        }
        *out = m;
    }
    if (why.isEmpty()) why = c.checkText();
    if (refusal) *refusal = why;
    return c;
}

void WlCondDialog::setCondition(const WlCond& c)
{
    const int a = cboKm->findData(c.account);
    if (a >= 0) cboKm->setCurrentIndex(a);
    const bool unitBoxes = viewOf(kind_) == wlUnit || viewOf(kind_) == wlThreeCol || viewOf(kind_) == wlMultiCol;
    if (txtUnitFrom) txtUnitFrom->setText(c.unitFrom);
    if (txtUnitTo) txtUnitTo->setText(c.unitTo);
    if (unitBoxes && txtItem) txtItem->setText(c.unitFrom.isEmpty() ? c.unit : c.unitFrom);

    if (cboItemClass && cboItemClass->findData(c.itemClass) >= 0) cboItemClass->setCurrentIndex(cboItemClass->findData(c.itemClass));
    if (txtItem && !unitBoxes) txtItem->setText((viewOf(kind_) == wlDept ? c.deptFrom : QString()) + c.salesperson + c.unitClass + c.district);
    if (txtItem1) txtItem1->setText(c.deptTo);
    if (XmCombos1) {
        ComdXM->setChecked(!c.itemFrom.isEmpty() || !c.itemTo.isEmpty());
        txtXmFrom->setText(c.itemFrom);
        txtXmTo->setText(c.itemTo);
    }
    if (CtlSelList1) {
        Comdkm->setChecked(!c.accounts.isEmpty());
        for (int i = 0; i < CtlSelList1->count(); ++i)
            CtlSelList1->item(i)->setCheckState(c.accounts.contains(CtlSelList1->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                                                        : Qt::Unchecked);
    }
    if (OptKH) (c.groupBy == WlRole::Unit ? OptKH : OptCXXM)->setChecked(true);
    else if (c.detailBy) {
        const int i = CombItem1->findText(roleCaption(*c.detailBy, sideOf(kind_)));
        if (i >= 0) CombItem1->setCurrentIndex(i);
    }
    const int m1 = cboMonth1->findData(c.monthFrom), m2 = cboMonth2->findData(c.monthTo);
    if (m1 >= 0) cboMonth1->setCurrentIndex(m1);
    if (m2 >= 0) cboMonth2->setCurrentIndex(m2);
    chkInclude->setChecked(c.includeUnposted);
    if (chkMx) chkMx->setChecked(c.detailRows);
    if (chkXYED) chkXYED->setChecked(c.showCredit && chkXYED->isEnabled());
    if (OptJe) (c.amountAnalysis ? OptJe : OptYe)->setChecked(true);
    if (cboDir) cboDir->setCurrentIndex(c.direction);
    if (txtYE1) txtYE1->setText(c.balanceFrom ? c.balanceFrom->toString(2) : QString());
    if (txtYE2) txtYE2->setText(c.balanceTo ? c.balanceTo->toString(2) : QString());
}

QList<CondItem> WlCondDialog::items() const
{
    QList<CondItem> out{condItem(1, cboKm->currentData().toString()), condItem(4, cboMonth1->currentData().toString()),
                        condItem(5, cboMonth2->currentData().toString()), condItem(6, condFlag(chkInclude->isChecked()))};
    if (txtUnitFrom) out << condItem(2, txtUnitFrom->text());
    if (txtUnitTo) out << condItem(3, txtUnitTo->text());
    if (txtItem) out << condItem(8, txtItem->text());
    if (cboItemClass) out << condItem(9, cboItemClass->currentData().toString());
    if (txtYE1) out << condItem(10, txtYE1->text()) << condItem(11, txtYE2->text()) << condItem(12, QString::number(cboDir->currentIndex()))
                    << condItem(13, condFlag(chkMx->isChecked())) << condItem(14, condFlag(chkXYED->isChecked()));
    if (txtItem1) out << condItem(15, txtItem1->text());
    if (OptKH) out << condItem(16, condFlag(OptKH->isChecked()));
    out << condItem(17, CombItem1->currentText());
    if (XmCombos1) out << condItem(18, ComdXM->isChecked() ? txtXmFrom->text() : QString()) << condItem(19, ComdXM->isChecked() ? txtXmTo->text() : QString());
    return out;
}

void WlCondDialog::applyItems(const QList<CondItem>& items)
{
    auto pick = [](QComboBox* box, const QString& v) {
        const int i = box ? box->findData(v) : -1;
        if (i >= 0) box->setCurrentIndex(i);
    };
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: pick(cboKm, i.Value); break;
        case 2: // the by-unit books: the unit of a condition saved with a unit range
            if (txtUnitFrom) txtUnitFrom->setText(i.Value);
            else if (txtItem && viewOf(kind_) == wlUnit) txtItem->setText(i.Value);
            break;
        case 3: if (txtUnitTo) txtUnitTo->setText(i.Value); break;
        case 4: if (cboMonth1->findData(i.Value.toInt()) >= 0) cboMonth1->setCurrentIndex(cboMonth1->findData(i.Value.toInt())); break;
        case 5: if (cboMonth2->findData(i.Value.toInt()) >= 0) cboMonth2->setCurrentIndex(cboMonth2->findData(i.Value.toInt())); break;
        case 6: chkInclude->setChecked(condFlagOn(i.Value)); break;
        case 7: // the unit of a condition saved before the unit boxes
            if (txtItem && (viewOf(kind_) == wlThreeCol || viewOf(kind_) == wlMultiCol)) txtItem->setText(i.Value);
            break;
        case 8: if (txtItem) txtItem->setText(i.Value); break;
        case 9: pick(cboItemClass, i.Value); break;
        case 10: if (txtYE1) txtYE1->setText(i.Value); break;
        case 11: if (txtYE2) txtYE2->setText(i.Value); break;
        case 12: if (cboDir) cboDir->setCurrentIndex(std::clamp(i.Value.toInt(), 0, 2)); break;
        case 13: if (chkMx) chkMx->setChecked(condFlagOn(i.Value)); break;
        case 14: if (chkXYED) chkXYED->setChecked(condFlagOn(i.Value)); break;
        case 15: if (txtItem1) txtItem1->setText(i.Value); break;
        case 16: if (OptKH) (condFlagOn(i.Value) ? OptKH : OptCXXM)->setChecked(true); break;
        case 17: if (CombItem1->findText(i.Value) >= 0) CombItem1->setCurrentIndex(CombItem1->findText(i.Value)); break;
        case 18: if (XmCombos1) { txtXmFrom->setText(i.Value); if (!i.Value.isEmpty()) ComdXM->setChecked(true); } break;
        case 19: if (XmCombos1) { txtXmTo->setText(i.Value); if (!i.Value.isEmpty()) ComdXM->setChecked(true); } break;
        default: break;
        }
    }
}

bool WlCondDialog::itemsKnown()
{
    // Every item box that holds a text must name an item: else the question, whose No closes
    // the dialog.
    const WlView view = viewOf(kind_);
    const QList<std::pair<QLineEdit*, WlRole>> boxes = {{txtItem, view == wlSalesperson ? WlRole::Period : wlItemBoxRole(view)},
                                                        {txtItem1, WlRole::Dept},
                                                        {txtUnitFrom, WlRole::Unit},
                                                        {txtUnitTo, WlRole::Unit}};
    for (const auto& [box, role] : boxes) {
        if (!box || role == WlRole::Period) continue;
        const QString text = box->text().trimmed();
        if (text.isEmpty() || !boxCode(box, role).isEmpty()) continue;
        const int answer = ui::MsgBox(QStringLiteral("未找到名称为'") + text + QStringLiteral("'的查询对象，输入其它条件查询吗？"),
                                      ui::vbYesNo | ui::vbExclamation, QStringLiteral("提示信息"));
        if (answer == ui::vbYes) {
            box->setFocus();
            box->selectAll();
        } else {
            reject();
        }
        return false;
    }
    return true;
}

void WlCondDialog::cmdOk_Click()
{
    if (!sys_ || !cmdOk->isEnabled()) return;
    const WlView view = viewOf(kind_);
    auto refuse = [](const QString& text) { ui::MsgBox(text, ui::vbExclamation, QStringLiteral("提示信息")); };
    // The three-column and multi-column books show one unit: it must be given.
    if ((view == wlThreeCol || view == wlMultiCol) && txtItem->text().trimmed().isEmpty()
        && (!txtUnitTo || txtUnitTo->text().trimmed().isEmpty())) {
        refuse(QStringLiteral("必须输入") + sideWord(sideOf(kind_)) + QStringLiteral("条件才能查询！"));
        txtItem->setFocus();
        return;
    }
    // The project books need the project classes and projects defined.
    if (view == wlProject && cboItemClass && cboItemClass->count() == 0 && wlProjectClasses(*sys_, QString()).isEmpty()) {
        refuse(QStringLiteral("由于项目大类和项目尚未正确定义，目前无法查询项目账表！"));
        return;
    }
    if (!itemsKnown()) return;
    QString why;
    const WlCond c = condition(&why);
    if (!why.isEmpty()) {
        refuse(why);
        return;
    }
    // A salesperson with no line.
    if (view == wlSalesperson && !c.salesperson.isEmpty()
        && !sys_->AccConn()->scalar(QStringLiteral("SELECT cname FROM GL_accvouch WHERE cname = ?"), {c.salesperson}).isValid()) {
        ui::MsgBox(QStringLiteral("该业务员没有数据！"), ui::vbOKOnly, QStringLiteral("提示信息"));
        return;
    }
    // Rights of the operator on what the condition names, before any book opens.
    if (!adminLogin()) {
        QString prompt;
        if (!rightsOk(c, prompt)) {
            info(prompt);
            return;
        }
    }
    if (view == wlMultiCol) {
        multicol::DlzCols cols;
        if (!wlDlzCols(*sys_, c, cols)) {
            info(QStringLiteral("没有合适的往来科目！"));
            return;
        }
    }
    wlLastConds(sys_).insert(kind_, c);
    accept();
}

bool WlCondDialog::rightsOk(const WlCond& c, QString& prompt) const
{
    const WlView view = viewOf(kind_);
    const WlSide side = sideOf(kind_);
    if (!c.account.isEmpty() && sys_->AccInfo().QryByKm) {
        DataAuth auth;
        auth.Init(sys_->AccConn(), userId(), false);
        if (!auth.HasRight(QStringLiteral("code"), c.account)) {
            prompt = QStringLiteral("此操作员无科目编码") + c.account + QStringLiteral("的权限");
            return false;
        }
    }
    if (!wlAccountsReadable(*sys_, false, c.accounts, prompt)) return false;
    // The department range of the department views.
    if (view == wlDept && (!c.deptFrom.isEmpty() || !c.deptTo.isEmpty()) && !wlDeptRangeReadable(*sys_, false, c.deptFrom, c.deptTo, prompt))
        return false;
    // The unit typed, or the units of the range typed.
    if (view == wlUnit || view == wlThreeCol || view == wlMultiCol) {
        if (c.unitTo.isEmpty()) {
            const QString name = common::GetDwName(*sys_->AccConn(), c.unit, side == WlSide::Customer ? 0 : 1, 0);
            if (!wlUnitReadable(*sys_, false, side, c.unit, name.isEmpty() ? c.unit : name, prompt)) return false;
        } else if (!wlUnitRangeReadable(*sys_, false, side, c.unitFrom, c.unitTo, prompt)) {
            return false;
        }
    } else if ((!c.unitFrom.isEmpty() || !c.unitTo.isEmpty()) && !wlUnitRangeReadable(*sys_, false, side, c.unitFrom, c.unitTo, prompt)) {
        return false;
    }
    // The class and salesperson of their views, as their item combos check them.
    if (view == wlClass && !c.unitClass.isEmpty() && !wlClassReadable(*sys_, false, side, c.unitClass, prompt)) return false;
    if (view == wlSalesperson && !c.salesperson.isEmpty() && !wlSalespersonReadable(*sys_, false, {c.salesperson}, prompt)) return false;
    return true;
}

// ---- book window ----

WlBookWindow::WlBookWindow(std::shared_ptr<SysObject> sys, const WlCond& c, QWidget* parent, const QStringList& units, bool drill)
    : WlBookWindow(std::move(sys), c, parent, HandOver{units, drill && !units.isEmpty(), {}})
{
}

WlBookWindow::WlBookWindow(std::shared_ptr<SysObject> sys, const WlCond& c, QWidget* parent, const HandOver& h)
    : BookWindow(wlTitle(c.kind), parent), sys_(sys ? sys : bookSession()), cond_(c)
{
    handOver(h);
    setObjectName(QStringLiteral("DWZZMX%1").arg(c.kind));
    setWindowTitle(wlTitle(c.kind));
    setSession(sys_);
    setTaskId(wlFunctionId(c.kind));
    setPrintKey(isBalanceKind(c.kind) ? QStringLiteral("GLYeb") : QStringLiteral("GLMxz"));
    pageCombo()->setVisible(false);
    setPageCaption(QString());
    cboAccount = new QComboBox(this);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    labAccount_ = new QLabel(QStringLiteral("科目"), this);
    labAccount_->setObjectName(QStringLiteral("LabItem"));
    topBar()->addWidget(labAccount_);
    topBar()->addWidget(cboAccount);
    fillAccounts();
    if (const WlRole itemRole = wlItemComboRole(c.kind); isBalanceKind(c.kind) || itemRole != WlRole::Period || viewOf(c.kind) == wlDept
                                                          || viewOf(c.kind) == wlAccount) {
        // Views without an item list keep the combo hidden; the department views name their
        // range in the label.
        LabItem1 = new QLabel(itemRole == WlRole::Period ? sideWord(sideOf(c.kind)) : roleCaption(itemRole, sideOf(c.kind)), this);
        LabItem1->setObjectName(QStringLiteral("LabItem1"));
        CombItem1 = new QComboBox(this);
        CombItem1->setObjectName(QStringLiteral("CombItem1"));
        // A long list does not widen the window.
        CombItem1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        CombItem1->setMinimumContentsLength(20);
        LabItem1->setBuddy(CombItem1);
        topBar()->addWidget(LabItem1);
        topBar()->addWidget(CombItem1);
        fillUnits(cond_);
        connect(CombItem1, &QComboBox::currentIndexChanged, this, [this] { unitChosen(); });
    }
    LabPeriod = new QLabel(isBalanceKind(c.kind) ? QStringLiteral("月份：") : QStringLiteral("月份:"), this);
    LabPeriod->setObjectName(QStringLiteral("LabPeriod"));
    LblPeriod = new QLabel(this);
    LblPeriod->setObjectName(QStringLiteral("LblPeriod"));
    topBar()->addSpacing(12);
    topBar()->addWidget(LabPeriod);
    topBar()->addWidget(LblPeriod);
    showPeriod();
    connect(cboAccount, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        WlCond c = cond_;
        c.account = cboAccount->currentData().toString();
        try {
            if (!accountReadable(c)) {
                // Refused: no rows until the next load, the combo back on the account shown.
                showNoRows();
                fillAccounts();
                return;
            }
            setCond(c);
        } catch (const std::exception& e) {
            wlInfo(QString::fromUtf8(e.what()));
            fillAccounts();
        }
    });
    addCommand(QStringLiteral("rQuery"), [this] { rQuery(); }, QStringLiteral("查询"));
    if (isBalanceKind(c.kind)) {
        addCommand(QStringLiteral("rDrill"), [this] { rDrill(); }, QStringLiteral("明细"));
        // The three-column table has neither detail rows, cumulative columns nor subtotals:
        // 详细, 累计 and 小计 stay off its toolbar.
        if (viewOf(c.kind) != wlThreeCol) {
            addCommand(QStringLiteral("rXX"), [this] { rXX(); }, QStringLiteral("详细"));
            addCommand(QStringLiteral("rLJ"), [this] { rLJ(); }, QStringLiteral("累计"));
            // Only the project tables subtotal their groups.
            if (viewOf(c.kind) == wlProject)
                addCommand(QStringLiteral("rXJ"), [this] {
                    // Subtotals go with the detail rows.
                    if (!cond_.detailRows) {
                        markToggles();
                        return;
                    }
                    WlCond next = cond_;
                    next.subtotals = !next.subtotals;
                    setCond(next);
                }, QStringLiteral("小计"));
        }
    } else {
        addCommand(QStringLiteral("rDrill"), [this] { rDrill(); }, QStringLiteral("凭证"));
        // The multi-column book has no balance table of its own: its 总账 stays disabled.
        addCommand(QStringLiteral("rBalance"), [this] { rBalance(); }, QStringLiteral("总账"));
    }
    setDefaultDrill(QStringLiteral("rDrill"));
    if (!isBalanceKind(c.kind)) {
        // A double click on a detail line drills to the balance table of the view, as 总账
        // does (Enter still opens the line's voucher); nothing while 总账 is off.
        disconnect(grid(), &QAbstractItemView::doubleClicked, this, nullptr);
        connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
            if (commandButtonOn(this, QStringLiteral("rBalance"))) runCommand(QStringLiteral("rBalance"));
        });
    }
    if (viewOf(c.kind) == wlMultiCol) {
        // The multi-column book has no page style to choose: its style combo stays hidden.
        setStyles({PageStyle::Je});
        styleCombo()->hide();
    }
    accountStyles();
    // The project tables open with their subtotals shown (with the detail rows).
    if (isBalanceKind(c.kind) && viewOf(c.kind) == wlProject) cond_.subtotals = cond_.detailRows;
    auto src = wlSourceOf(sys_, cond_);
    if (!isBalanceKind(c.kind)) {
        const bool customer = sideOf(c.kind) == WlSide::Customer;
        try {
            // The side's digest options, shared with its batch print; the multi-column books
            // keep their own.
            m_objDigest.Init(*sys_->AccConn(), viewOf(c.kind) == wlMultiCol
                                                   ? (customer ? QStringLiteral("客户多栏明细账") : QStringLiteral("供应商多栏明细账"))
                                                   : (customer ? QStringLiteral("客户三栏明细账") : QStringLiteral("供应商三栏明细账")));
        } catch (const std::exception&) {
        }
        addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    }
    // The page set-up of the report row (paper and orientation kept there) is offered in the
    // right-click menu; its toolbar has no button for it. The books have no find.
    setMenuOnly(QStringLiteral("rSetup"));
    removeCommand(QStringLiteral("rFind"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("help")});
    setToolLayout(wlTools(c.kind));
    attachDigest(src.get());
    // The kept print margins of the window's reports (the last one stored wins).
    try {
        for (int n : wlMarginReports(c.kind)) PrnMarginCls::MarginInit(*sys_, *printControl(), n);
    } catch (const std::exception&) {
        // The control keeps its own margins.
    }
    if (auto* d = dynamic_cast<WlDetailSource*>(src.get())) {
        d->setDigest(&m_objDigest);
        d->readByCursor = true;
        d->onBatch = [this](const QVector<BookRow>& rows) {
            // The first screen shows at once; the rest follows when the book is read.
            grid()->setRows(rows);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        };
    }
    setSource(src);
    bookSource_ = src;
    wlWindows().insert(c.kind, this);
    if (accountGiven()) reload();
}

void WlBookWindow::closeEvent(QCloseEvent* e)
{
    if (sys_) {
        try {
            for (int n : wlMarginReports(cond_.kind)) PrnMarginCls::MarginSave(*sys_, *printControl(), n);
        } catch (const std::exception&) {
            // Margins not kept: the window closes all the same.
        }
    }
    BookWindow::closeEvent(e);
    if (e->isAccepted() && wlWindows().value(cond_.kind) == this) wlWindows().remove(cond_.kind);
}

void WlBookWindow::keyPressEvent(QKeyEvent* e)
{
    if (bookKeys(e, QStringLiteral("rQuery"))) return;
    BookWindow::keyPressEvent(e);
}

void WlBookWindow::fillAccounts()
{
    filling_ = true;
    if (viewOf(cond_.kind) == wlMultiCol) wlFillParentCombo(*sys_, cboAccount, sideOf(cond_.kind));
    else wlFillAccountCombo(*sys_, cboAccount, sideOf(cond_.kind), viewOf(cond_.kind));
    const int i = cboAccount->findData(cond_.account);
    if (i >= 0) {
        cboAccount->setCurrentIndex(i);
    } else {
        cboAccount->addItem(cond_.account, cond_.account);
        cboAccount->setCurrentIndex(cboAccount->count() - 1);
    }
    filling_ = false;
}

void WlBookWindow::accountStyles()
{
    // The multi-column book keeps its one style; a by-unit book offers every style.
    if (viewOf(cond_.kind) == wlMultiCol) return;
    const QString account = cboAccount->currentData().toString().trimmed();
    if (viewOf(cond_.kind) == wlUnit)
        setStyles({PageStyle::Je, PageStyle::WbJe, PageStyle::SlJe, PageStyle::SlWb});
    else if (cboAccount->isHidden() && isBalance() && viewOf(cond_.kind) == wlThreeCol)
        setStyles({PageStyle::Je});
    else if (cboAccount->isHidden())
        setStyles({PageStyle::Je, PageStyle::SlJe, PageStyle::WbJe, PageStyle::SlWb});
    else if (account.isEmpty())
        setStyles({PageStyle::Je});
    else
        setStyles(accountPageStyles(!sys_->KmField(account, 12).toString().trimmed().isEmpty(),
                                    !sys_->KmField(account, 10).toString().trimmed().isEmpty()));
}

bool WlBookWindow::accountGiven() const
{
    // A shown account combo with an empty text names no account: nothing is computed and the
    // grid keeps what it shows.
    if (cboAccount->isHidden() || !cboAccount->currentText().trimmed().isEmpty()) return true;
    ui::MsgBox(QStringLiteral("请选择输入合适的查询项目"), ui::vbExclamation, QStringLiteral("提示信息"));
    return false;
}

void WlBookWindow::handUnits(const QStringList& units, bool drill) { handOver(HandOver{units, drill && !units.isEmpty(), {}}); }

void WlBookWindow::handOver(const HandOver& h)
{
    handedUnits_ = wlItemComboRole(cond_.kind) != WlRole::Period ? h.units : QStringList();
    drillUnits_ = h.accountHidden;
    handedCaption_ = viewOf(cond_.kind) == wlDept || viewOf(cond_.kind) == wlAccount ? h.caption : QString();
}

WlBookWindow::HandOver WlBookWindow::handing() const
{
    HandOver h;
    if (CombItem1 && !CombItem1->isHidden())
        for (int i = 0; i < CombItem1->count(); ++i) h.units << CombItem1->itemText(i);
    h.accountHidden = drillUnits_;
    if ((viewOf(cond_.kind) == wlDept || viewOf(cond_.kind) == wlAccount) && LabItem1 && !LabItem1->isHidden())
        h.caption = LabItem1->text();
    return h;
}

void WlBookWindow::fillUnits(WlCond& c)
{
    if (!CombItem1) return;
    const bool shown = !handedUnits_.isEmpty();
    fillingUnits_ = true;
    CombItem1->clear();
    for (const QString& t : handedUnits_) CombItem1->addItem(t, wlItemComboCode(c.kind, t));
    QString* field = wlItemComboField(c);
    if (shown && field) {
        // The condition's item, else the first of the list ("全部" where the view keeps it).
        const QString cur = field->trimmed();
        int i = cur.isEmpty() ? -1 : CombItem1->findData(cur);
        if (i < 0 && !cur.isEmpty()) {
            // An item the list lacks stays the one shown, after "全部".
            QString text = cur;
            if (wlItemComboRole(c.kind) == WlRole::Unit) {
                const QString name = common::GetDwName(*sys_->AccConn(), cur, sideOf(c.kind) == WlSide::Customer ? 0 : 1, 0);
                text = cur + QStringLiteral("  ") + (name.isEmpty() ? cur : name);
            }
            i = wlItemComboKeepsAll(c.kind) && CombItem1->count() > 0 ? 1 : 0;
            CombItem1->insertItem(i, text, cur);
        }
        if (i < 0 && CombItem1->count() > 0) i = 0;
        CombItem1->setCurrentIndex(i);
        if (i >= 0) *field = CombItem1->itemData(i).toString();
    }
    LabItem1->setVisible(shown);
    CombItem1->setVisible(shown);
    if ((viewOf(c.kind) == wlDept || viewOf(c.kind) == wlAccount) && !handedCaption_.isEmpty()) {
        // A drill's department caption stands as its opener showed it; a drill from a row of
        // the table by account names the row's item the ledger keeps to.
        LabItem1->setText(handedCaption_);
        LabItem1->setVisible(true);
    } else if (viewOf(c.kind) == wlDept) {
        // The department view names its department and unit range instead of a list.
        LabItem1->setText(wlDeptRangeCaption(*sys_, c));
        LabItem1->setVisible(true);
    }
    // A drill's units come with its account: no other account is offered. The by-unit books
    // read every account of the condition and offer none; one drilled onto an account names it.
    const bool accounts = !drillUnits_ && (viewOf(c.kind) != wlUnit || !c.account.isEmpty());
    labAccount_->setVisible(accounts);
    cboAccount->setVisible(accounts);
    fillingUnits_ = false;
}

void WlBookWindow::unitChosen()
{
    if (fillingUnits_ || CombItem1->currentIndex() < 0) return;
    const QString code = CombItem1->currentData().toString();
    WlCond c = cond_;
    QString* field = wlItemComboField(c);
    if (!field || (code == *field && !noRows_)) return;
    try {
        *field = code;
        if (!itemReadable(c, CombItem1->currentText())) {
            if (isBalance()) {
                // The combo goes back to the item shown.
                fillingUnits_ = true;
                CombItem1->setCurrentIndex(CombItem1->findData(*wlItemComboField(cond_)));
                fillingUnits_ = false;
            } else {
                // The detail ledger shows nothing it may not read: no rows until the next load.
                showNoRows();
            }
            return;
        }
        loadCond(c);
    } catch (const std::exception& e) {
        wlInfo(QString::fromUtf8(e.what()));
    }
}

bool WlBookWindow::adminLogin() const
{
    const auto login = bookServices().login ? bookServices().login() : nullptr;
    return login ? login->IsAdmin() : sys_->CurUser().IsMaster;
}

bool WlBookWindow::itemRightsOk(const WlCond& c, const QString& itemText, bool admin, QString& prompt) const
{
    const QString text = itemText.trimmed();
    const QString code = wlItemComboCode(c.kind, text);
    bool readable = true;
    // The item only while the combo shows one.
    const WlRole role = CombItem1 && !CombItem1->isHidden() ? wlItemComboRole(c.kind) : WlRole::Period;
    switch (role) {
    case WlRole::Unit:
        readable = wlUnitReadable(*sys_, admin, sideOf(c.kind), code, text.section(QLatin1Char(' '), 1).trimmed(), prompt);
        break;
    case WlRole::Salesperson: {
        // "全部": every salesperson of the list.
        QStringList names;
        if (!code.isEmpty()) names << code;
        else
            for (int i = 0; CombItem1 && i < CombItem1->count(); ++i)
                if (const QString n = CombItem1->itemData(i).toString(); !n.isEmpty()) names << n;
        readable = wlSalespersonReadable(*sys_, admin, names, prompt);
        break;
    }
    case WlRole::UnitClass: readable = wlClassReadable(*sys_, admin, sideOf(c.kind), code, prompt); break;
    default: break; // districts: the books keep to the units the operator may read
    }
    return readable;
}

bool WlBookWindow::accountsRightsOk(const WlCond& c, bool admin, QString& prompt) const
{
    // The account chosen, or every account of the list for "全部".
    QStringList accounts;
    if (!c.account.trimmed().isEmpty()) accounts << c.account.trimmed();
    else
        for (int i = 0; i < cboAccount->count(); ++i)
            if (const QString a = cboAccount->itemData(i).toString(); !a.isEmpty()) accounts << a;
    return wlAccountsReadable(*sys_, admin, accounts, prompt);
}

bool WlBookWindow::itemReadable(const WlCond& c, const QString& itemText)
{
    const bool admin = adminLogin();
    QString prompt;
    const bool readable = itemRightsOk(c, itemText, admin, prompt) && accountsRightsOk(c, admin, prompt);
    if (!readable) wlInfo(prompt);
    return readable;
}

bool WlBookWindow::accountReadable(const WlCond& c)
{
    const bool admin = adminLogin();
    QString prompt;
    bool readable = accountsRightsOk(c, admin, prompt);
    // Then the class or the salesperson(s) of the combo; the units are checked when chosen.
    const WlRole role = wlItemComboRole(c.kind);
    if (readable && (role == WlRole::UnitClass || role == WlRole::Salesperson))
        readable = itemRightsOk(c, CombItem1 ? CombItem1->currentText() : QString(), admin, prompt);
    if (!readable) wlInfo(prompt);
    return readable;
}

namespace {

// A book with the layout of another and no rows: what a refused choice shows.
class WlNoRowsSource : public BookSource {
public:
    explicit WlNoRowsSource(std::shared_ptr<BookSource> of) : of_(std::move(of)) {}
    BookLayout layout(PageStyle style) const override { return of_->layout(style); }
    QVector<BookPageRef> pages() override { return {}; }
    BookPage page(const BookPageRef&, PageStyle, BookStop&) override { return {}; }

private:
    std::shared_ptr<BookSource> of_;
};

} // namespace

void WlBookWindow::showNoRows()
{
    if (!bookSource_) return;
    if (!noRows_) setSource(std::make_shared<WlNoRowsSource>(bookSource_));
    noRows_ = true;
    reload();
}

void WlBookWindow::setCond(const WlCond& c)
{
    WlCond next = c;
    fillUnits(next);
    loadCond(next);
}

void WlBookWindow::loadCond(const WlCond& c)
{
    // A refused condition (no analysis columns) leaves the book as it was.
    std::shared_ptr<BookSource> fresh = viewOf(c.kind) == wlMultiCol ? wlSourceOf(sys_, c) : nullptr;
    if (noRows_) {
        // Rows again after a refused choice.
        setSource(bookSource_);
        noRows_ = false;
    }
    cond_ = c;
    if (auto* b = dynamic_cast<WlBalanceSource*>(source())) b->setCond(c);
    if (auto* d = dynamic_cast<WlDetailSource*>(source())) d->setCond(c);
    if (fresh) {
        attachDigest(fresh.get());
        setSource(fresh);
        bookSource_ = fresh;
    }
    fillAccounts();
    accountStyles();
    // Another grouping or detail object: the headings are laid out again.
    if (source() && !wlSameHeadings(grid()->bookLayout(), source()->layout(pageStyle()))) layoutAgain();
    showPeriod();
    if (!accountGiven()) return;
    reload();
    if (auto* d = dynamic_cast<WlDetailSource*>(source()); d && !d->lastComplete())
        wlInfo(QStringLiteral("查询被中止，明细账不完整！"));
}

void WlBookWindow::rXX()
{
    if (!isBalance()) return;
    WlCond next = cond_;
    next.detailRows = !next.detailRows;
    // Without detail rows there are no subtotals; with them back the project tables subtotal again.
    next.subtotals = next.detailRows && viewOf(cond_.kind) == wlProject;
    layoutAgain();
    setCond(next);
    markToggles();
}

void WlBookWindow::rLJ()
{
    auto* b = dynamic_cast<WlBalanceSource*>(bookSource_.get());
    if (!b) return;
    b->setCumulative(!b->cumulative());
    // Only the columns change: the figures stay as computed.
    layoutAgain();
    const BookLayout l = b->layout(pageStyle());
    for (const QString& n : {QStringLiteral("sd"), QStringLiteral("sc")})
        for (const QString& suffix : {QStringLiteral("_s"), QStringLiteral("_f"), QString()})
            if (const int i = l.indexOf(n + suffix); i >= 0) grid()->setColWidthTwips(i, l.columns[i].width);
    markToggles();
}

bool WlBookWindow::cumulativeShown() const
{
    const auto* b = dynamic_cast<const WlBalanceSource*>(bookSource_.get());
    return b && b->cumulative();
}

void WlBookWindow::markToggles()
{
    for (QAction* a : toolBar()->actions()) {
        if (a->objectName() == QLatin1String("tbXX")) {
            a->setCheckable(true);
            a->setChecked(cond_.detailRows);
        } else if (a->objectName() == QLatin1String("tbLJ")) {
            a->setCheckable(true);
            a->setChecked(cumulativeShown());
        } else if (a->objectName() == QLatin1String("tbXJ")) {
            a->setCheckable(true);
            a->setChecked(cond_.detailRows && cond_.subtotals);
            a->setEnabled(cond_.detailRows);
        }
    }
}

void WlBookWindow::onPageShown()
{
    if (isBalance()) {
        markToggles();
        return;
    }
    if (balanceKindOf(cond_.kind)) return;
    // The buttons on the toolbar now (one built before may still be its child).
    for (QAction* a : toolBar()->actions())
        if (a->objectName() == QLatin1String("tbBalance") && a->isEnabled()) a->setEnabled(false);
}

void WlBookWindow::showEvent(QShowEvent* e)
{
    BookWindow::showEvent(e);
    onPageShown();
}

void WlBookWindow::showPeriod()
{
    if (!LabPeriod) return;
    // The menu and a drill alike: the months of the condition; the three-column table has none.
    const bool shown = !isBalance() || viewOf(cond_.kind) != wlThreeCol;
    LabPeriod->setVisible(shown);
    LblPeriod->setVisible(shown);
    const auto& p = sys_->Periods();
    // The opening entry (month 0) reads "期初".
    auto month = [&p](int m) { return m < 1 ? openingMonthText() : p.MonthText(m - 1); };
    LblPeriod->setText(month(cond_.monthFrom) + QLatin1Char('-') + month(cond_.monthTo));
}

void WlBookWindow::attachDigest(BookSource* src)
{
    // The multi-column book's digests follow its digest options.
    if (auto* d = dynamic_cast<multicol::DlzSource*>(src)) {
        multicol::DlzCond c = d->cond();
        c.digest = &m_objDigest;
        d->setCond(c);
    }
}

void WlBookWindow::rDigestOpt()
{
    if (!sys_ || isBalance()) return;
    frmDigestOpt d(m_objDigest, sys_.get(), sys_->AccConn(), this);
    if (d.exec() == QDialog::Accepted) reload();
}

QMap<QString, QString> WlBookWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    // The account the window shows: the by-account, three-column and multi-column ledgers by
    // its name and code, the other books as the account combo reads.
    if (cboAccount && !cboAccount->isHidden()) {
        const WlView v = viewOf(cond_.kind);
        if (sys_ && !isBalance() && (v == wlAccount || v == wlThreeCol || v == wlMultiCol))
            h.insert(QStringLiteral("Km"), wlAccountHead(*sys_, cboAccount->currentData().toString()));
        else if (!cboAccount->currentText().trimmed().isEmpty())
            h.insert(QStringLiteral("Km"), labAccount_->text() + QStringLiteral("：") + cboAccount->currentText().simplified());
    }
    if (CombItem1 && !CombItem1->isHidden() && CombItem1->currentIndex() >= 0)
        h.insert(QStringLiteral("Bm"), LabItem1->text() + QStringLiteral("：") + CombItem1->currentText().simplified());
    else if ((viewOf(cond_.kind) == wlDept || viewOf(cond_.kind) == wlAccount) && LabItem1 && !LabItem1->isHidden()
             && !LabItem1->text().isEmpty())
        h.insert(QStringLiteral("Bm"), LabItem1->text());
    return h;
}

BookPrintJob WlBookWindow::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    if (isBalanceKind(cond_.kind) && viewOf(cond_.kind) == wlDept) job.repeatAllOrNone = true;
    return job;
}

int WlBookWindow::reportNumber() const
{
    const WlView v = viewOf(cond_.kind);
    if (isBalance()) return v == wlThreeCol ? 15 : 3;
    return v == wlThreeCol ? 16 : v == wlMultiCol ? 17 : 4;
}

void WlBookWindow::fillPrnCaption() const
{
    PrnCaption& p = gPrnCaption;
    const WlView v = viewOf(cond_.kind);
    const QString account = cboAccount ? cboAccount->currentData().toString().trimmed() : QString();
    const bool namedAccount = sys_ && !isBalance() && (v == wlAccount || v == wlThreeCol || v == wlMultiCol);
    const QString title = titleLabel()->text();
    p.Caption = namedAccount && !account.isEmpty() ? sys_->KmName(account.left(sys_->GradeLen(0))) + title : title;
    const bool itemShown = labAccount_ && labAccount_->isVisibleTo(this) && cboAccount && cboAccount->isVisibleTo(this);
    const bool unitLabel = LabItem1 && LabItem1->isVisibleTo(this);
    const bool unitCombo = CombItem1 && CombItem1->isVisibleTo(this);
    QString accountText = cboAccount ? cboAccount->currentText().simplified() : QString();
    if (namedAccount) accountText = account.isEmpty() ? QStringLiteral("全部") : sys_->KmName(account) + QLatin1Char('(') + account + QLatin1Char(')');
    if (unitLabel && !unitCombo) {
        // The department books name their range in the label.
        p.ItemStr1 = labAccount_->text() + QStringLiteral("： ") + accountText;
        p.ItemStr2 = LabItem1->text();
    } else {
        if (itemShown) {
            p.ItemName1 = labAccount_->text() + QStringLiteral("：");
            p.ItemStr1 = accountText;
        }
        if (unitLabel) {
            p.ItemName2 = LabItem1->text() + QStringLiteral("：");
            p.ItemStr2 = CombItem1->currentText().simplified();
        }
    }
    if (isBalance()) {
        if (LabPeriod && LabPeriod->isVisibleTo(this)) p.sDate = QStringLiteral("月份：") + LblPeriod->text();
    } else if (LblPeriod) {
        p.sDate = QStringLiteral("期间：") + LblPeriod->text();
    }
}

void WlBookWindow::prnSet(int action)
{
    if (!sys_) return;
    fillPrnCaption();
    CusVenPrintJob job;
    job.book = pageJob();
    // The multi-column book's analysis columns are named after accounts: numbers by the layout.
    if (!isBalance() && viewOf(cond_.kind) == wlMultiCol) {
        const BookLayout& l = grid()->bookLayout();
        for (int c = l.fixedCols; c < l.count(); ++c)
            if (l.columns[c].kind != print::kindText && l.columns[c].kind != print::kindMemo) job.numericCols.insert(c);
    }
    PrintCusVenBook(*sys_, this, *printControl(), job, reportNumber(), action);
}

void WlBookWindow::rSetup() { prnSet(CusVenPageSetup); }
void WlBookWindow::rPrint() { prnSet(CusVenPrint); }
void WlBookWindow::rPreview() { prnSet(CusVenPreview); }
void WlBookWindow::rDataOut() { prnSet(CusVenDataOut); }

void WlBookWindow::rHelp()
{
    const int id = wlHelpId(cond_.kind);
    if (bookServices().help) bookServices().help(id ? QString::number(id) : windowTitle());
}

void WlBookWindow::rQuery()
{
    WlCondDialog dlg(sys_, cond_.kind, this);
    dlg.setCondition(cond_);
    if (dlg.exec() != QDialog::Accepted) return;
    // The condition's own units from now on. The command guard shows errors.
    const WlCond next = dlg.condition();
    handUnits(wlConditionUnits(*sys_, next), false);
    setCond(next);
}

void WlBookWindow::rDrill()
{
    const BookRow* row = currentRow();
    if (!row) return;
    if (!isBalance()) {
        DrillRequest r;
        const QVariantMap& k = row->key;
        if (k.contains(QStringLiteral("type"))) {
            r.voucher.posted = k.value(QStringLiteral("posted"), true).toBool();
            r.voucher.month = k.value(QStringLiteral("month")).toInt();
            r.voucher.type = k.value(QStringLiteral("type")).toString().trimmed();
            r.voucher.number = k.value(QStringLiteral("number")).toInt();
        } else {
            r.voucher = VoucherKeyOfRowKey(k);
        }
        if (r.voucher.type.isEmpty()) return;
        r.from = this;
        drillTo(drillVoucher(), r);
        return;
    }
    const WlView view = viewOf(cond_.kind);
    WlCond c = cond_;
    c.kind = detailKindOf(cond_.kind);
    // The detail ledger gets this table's item combo (entries and item, shown or hidden) and,
    // in the department view, its item label.
    HandOver h = handing();
    auto narrow = [&](WlRole role, const QString& code) {
        switch (role) {
        case WlRole::Account: c.account = code; break;
        case WlRole::Unit: c.unit = code; break;
        case WlRole::Dept: c.dept = code; break;
        case WlRole::Project: c.item = code; break;
        case WlRole::Salesperson: c.salesperson = code; break;
        case WlRole::UnitClass: c.unitClass = code; break;
        case WlRole::District: c.district = code; break;
        case WlRole::Period: break;
        }
    };
    if (h.units.isEmpty()) {
        // No item combo: the row's items narrow the detail.
        if (!row->key.contains(QStringLiteral("code1"))) return;
        narrow(wlClassRole(cond_), row->key.value(QStringLiteral("code1")).toString());
        if (row->key.contains(QStringLiteral("code2"))) {
            const QString code2 = row->key.value(QStringLiteral("code2")).toString();
            narrow(wlDetailRole(cond_), code2);
            if (view == wlAccount && !code2.trimmed().isEmpty()) {
                const int n = source()->layout(pageStyle()).indexOf(QStringLiteral("name2"));
                h.caption = roleCaption(wlDetailRole(cond_), sideOf(cond_.kind)) + QStringLiteral("：") + code2.trimmed()
                            + QStringLiteral("  ") + (n >= 0 ? row->cell(n).trimmed() : QString());
            }
        }
    } else if (view != wlThreeCol) {
        if (!row->key.contains(QStringLiteral("code1"))) return;
        // A row that names its account (the by-unit table, or 科目 as the detail) opens the
        // detail of that account.
        if (view == wlUnit || wlDetailRole(cond_) == WlRole::Account)
            if (const QString acc = row->key.value(QStringLiteral("code2")).toString().trimmed(); !acc.isEmpty()) c.account = acc;
    }
    // Otherwise the detail keeps the table's condition: the item of the combo, "全部" every one.
    if (showWlBook(c, true, h)) handStyle(c.kind);
}

void WlBookWindow::handStyle(int kind) const
{
    // The book drilled into shows this one's page style where it offers it.
    WlBookWindow* w = openWlWindow(kind);
    if (!w || w == this) return;
    if (const int i = w->styleCombo()->findText(pageStyleText(pageStyle())); i >= 0) w->styleCombo()->setCurrentIndex(i);
}

void WlBookWindow::rBalance()
{
    WlCond c = cond_;
    c.kind = balanceKindOf(cond_.kind);
    // Nothing without rows (a refused choice shows none).
    if (!c.kind || currentPage().rows.isEmpty()) return;
    // Rights of the account and item shown first.
    if (!itemReadable(cond_, CombItem1 && !CombItem1->isHidden() ? CombItem1->currentText() : QString())) {
        if (wlItemComboRole(cond_.kind) == WlRole::Salesperson) showNoRows();
        return;
    }
    const WlView view = viewOf(cond_.kind);
    if (view == wlThreeCol) {
        // The three-column table runs from the first month of the current-account books.
        c.monthFrom = std::clamp(GetStartMonth(*sys_), 1, 12);
        c.monthTo = 12;
    }
    c.monthFrom = std::max(1, c.monthFrom);
    c.monthTo = std::max(c.monthFrom, c.monthTo);
    // A row of an account book names its account: the table shows that account alone.
    // (The class and district ledgers group by class, never by account.)
    if (const BookRow* row = currentRow(); row && view == wlAccount)
        if (const QString acc = row->key.value(QStringLiteral("code1")).toString().trimmed(); !acc.isEmpty()) c.account = acc;
    if (showWlBook(c, true, handing())) handStyle(c.kind);
}

WlBookWindow* openWlWindow(int kind) { return wlWindows().value(kind).data(); }

bool showWlBook(const WlCond& c, bool beginTask, const QStringList& units)
{
    return showWlBook(c, beginTask, WlBookWindow::HandOver{units, beginTask && !units.isEmpty(), {}});
}

bool showWlBook(const WlCond& c, bool beginTask, const WlBookWindow::HandOver& h)
{
    WlBookWindow* w = openWlWindow(c.kind);
    if (!w) {
        // A drill begins the task of the kind it opens; the book's window ends it.
        if (beginTask && !bookTask(wlFunctionId(c.kind), -1)) return false;
        try {
            w = new WlBookWindow(bookSession(), c, nullptr, h);
        } catch (...) {
            if (beginTask) bookTask(wlFunctionId(c.kind), 0);
            throw;
        }
    } else {
        w->handOver(h);
        // 小计 stays as the user left it while the window lives (only with the detail rows).
        WlCond next = c;
        if (w->isBalance()) next.subtotals = w->cond().subtotals && next.detailRows;
        w->setCond(next);
    }
    showBookWindow(w);
    return true;
}

void runWlKind(int kind)
{
    if (!isWlKind(kind)) return;
    const QString fid = wlFunctionId(kind);
    WlBookWindow* open = openWlWindow(kind);
    if (!open && !bookTask(fid, -1)) return;
    bool shown = false;
    try {
        auto sys = bookSession();
        WlCondDialog dlg(sys, kind, open);
        if (open) dlg.setCondition(open->cond());
        if (dlg.exec() == QDialog::Accepted) {
            const WlCond c = dlg.condition();
            shown = showWlBook(c, false, wlConditionUnits(*sys, c));
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    if (!shown && !open && !openWlWindow(kind)) bookTask(fid, 0);
}

} // namespace gl::books::current

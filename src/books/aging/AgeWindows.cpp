/*
 * Carries an aging analysis from its condition dialog to the result window, its pages and its
 * printout. The dialog checks its fields into an AgeCond and hands that to a window made on the
 * first OK and reused on later ones. The window wraps the condition in a book source whose page()
 * runs the engine for one account at a time; the object list and 详细 change the source's condition
 * and reload, while 比率 only changes column widths. After the first hand-over the dialog is hidden
 * rather than discarded, comes back through 查询 and is deleted with the window.
 */
#include "AgeWindows.h"

#include "books/clearing/ClearEngine.h"
#include "books/current/WlBookPrint.h"
#include "books/current/WlCusVenPrint.h"
#include "books/current/WlEngine.h"
#include "books/current/WlLists.h"
#include "common/widgets/BoxLookups.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "common/ArchiveLookup.h"
#include "common/core/Globals.h"
#include "frmSetRange.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>

namespace gl::books::aging {

namespace {
// The account set's amount, foreign-amount and rate widths (the shares use the rate's); these
// where the set has none.
int ageWidth(long set, int fallback) { return set > 0 ? int(set) : fallback; }
// These widths are in twips, the unit setColWidthTwips() takes when rBL() applies a layout again.
int ageJe() { return ageWidth(glJeColWidth, 1500); }
int ageWb() { return ageWidth(glWbColWidth, 1300); }
int ageHl() { return ageWidth(glHlColWidth, 800); }
// Background of rows whose balance stands on the opposite side; page() gives the others white.
constexpr int kAgeMark = 0xEEEED6;
const int kAgeLeft = int(Qt::AlignLeft | Qt::AlignVCenter), kAgeRight = int(Qt::AlignRight | Qt::AlignVCenter);

void ageInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

QString ageFunctionId(bool supplier) { return supplier ? QStringLiteral("GL1705") : QStringLiteral("GL1605"); }
QString ageTitle(bool supplier) { return supplier ? QStringLiteral("供应商往来账龄") : QStringLiteral("客户往来账龄"); }

// "code name" rows of the objects of a kind, from their archive.
QStringList ageObjectRows(SysObject& sys, AgeObject o, bool supplier)
{
    // The manager kinds and the head office read the same archives as the plain kinds. Rights are
    // not applied here: fillObjects() drops unreadable codes afterwards, and checkConditions()
    // tests each class of a range itself.
    QString sql;
    switch (o) {
    case AgeObject::Unit:
    case AgeObject::HeadOffice:
        sql = supplier ? QStringLiteral("SELECT cVenCode, cVenName FROM vendor ORDER BY cVenCode") : QStringLiteral("SELECT cCusCode, cCusName FROM customer ORDER BY cCusCode");
        break;
    case AgeObject::UnitClass:
        sql = supplier ? QStringLiteral("SELECT cVCCode, cVCName FROM vendorclass ORDER BY cVCCode") : QStringLiteral("SELECT cCCCode, cCCName FROM customerclass ORDER BY cCCCode");
        break;
    case AgeObject::District: sql = QStringLiteral("SELECT cDCCode, cDCName FROM districtclass ORDER BY cDCCode"); break;
    case AgeObject::Dept:
    case AgeObject::ManagerDept: sql = QStringLiteral("SELECT cDepCode, cDepName FROM department ORDER BY cDepCode"); break;
    case AgeObject::Salesman:
    case AgeObject::ManagerSalesman: sql = QStringLiteral("SELECT cPersonCode, cPersonName FROM person ORDER BY cPersonCode"); break;
    }
    QStringList out;
    DbQuery q = sys.AccConn()->query(sql);
    while (q.next()) out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

} // namespace

// ---------------------------------------------------------------- source

AgeSource::AgeSource(std::shared_ptr<SysObject> sys, const AgeCond& c, QStringList accounts)
    : cond(c), sys_(std::move(sys)), accounts_(std::move(accounts))
{
}

// The columns must keep the order of the cells from ageRowCells(): code, name, foreign total,
// total, four per interval, credit. A column that is not wanted therefore gets width 0 instead of
// being left out, or the cells after it would stand under the wrong headings. Four labels give 4 +
// 4 × 4 + 1 = 21 columns in every style.
BookLayout AgeSource::layout(PageStyle style) const
{
    const bool foreign = styleShowsForeign(style);
    const QString word = cond.method == AgeMethod::Actual ? QStringLiteral("金额") : QStringLiteral("余额");
    // The rows are units whatever the kind of object: the kind stands in lblClass only.
    const QString who = cond.detail ? QStringLiteral("科目") : cond.supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    const int je = ageJe(), wb = ageWb(), hl = ageHl();
    BookLayout l;
    l.add(QStringLiteral("code"), who, QStringLiteral("编号"), 1500, kAgeLeft, 10);
    l.add(QStringLiteral("name"), who, QStringLiteral("名称"), 2500, kAgeLeft, 10);
    // Without foreign amounts this column has width 0 and an empty group heading, and the total
    // beside it stands alone under its own word.
    l.add(QStringLiteral("totalF"), foreign ? word : QString(), foreign ? QStringLiteral("外币") : word, foreign ? wb : 0, kAgeRight, 5);
    l.add(QStringLiteral("total"), foreign ? word : QString(), word, je, kAgeRight, 5);
    for (int k = 0; k < labels.size(); ++k) {
        const QString g = labels[k], n = QString::number(k);
        // Group 0 (账期内) is laid out but never visible; its cells are still in every row and need
        // their columns.
        const bool shown = k > 0;
        l.add(QStringLiteral("f") + n, g, QStringLiteral("外币"), shown && foreign ? wb : 0, kAgeRight, 5);
        l.add(QStringLiteral("pf") + n, g, QStringLiteral("％"), shown && foreign && ratio ? hl : 0, kAgeRight, 7);
        l.add(QStringLiteral("a") + n, g, QStringLiteral("金额"), shown ? je : 0, kAgeRight, 5);
        l.add(QStringLiteral("pa") + n, g, QStringLiteral("％"), shown && ratio ? hl : 0, kAgeRight, 7);
    }
    l.add(QStringLiteral("credit"), QString(), QStringLiteral("信用额度"), 1500, kAgeRight, 5);
    l.fixedCols = 2;
    return l;
}

// One page per account: the code alone is the key that page() runs on, and the full list entry is
// the caption.
QVector<BookPageRef> AgeSource::pages()
{
    QVector<BookPageRef> out;
    for (const QString& a : accounts_) out.push_back({CutFirstWord(a), a});
    return out;
}

BookPage AgeSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    // A copy, so that the account and the layout of this page do not leak into the condition
    // shared by all pages.
    AgeCond c = cond;
    c.account = ref.key;
    // The style on display decides, not the choice made in the dialog: switching a foreign
    // analysis to amounts only runs it without the foreign layout.
    c.foreign = styleShowsForeign(style);
    // While setCondition() loads the dialog's account, other pages come back empty before the
    // rights test, so they neither cost a run nor overwrite refused.
    if (!wanted.isEmpty() && ref.key != wanted) return p;
    // An account chosen in the window that the operator may not read: no rows.
    refused = ageAccountAllowed(*sys_, c.account) ? QString() : c.account;
    // The refusal is only noted here; onPageShown() tells the user once the page is up.
    if (!refused.isEmpty()) return p;
    // The engine ends its run when the callback returns false, so the negation turns a requested
    // stop into that answer.
    const AgeResult r = runAging(*sys_, c, [&stop](int, int) { return !stop.stopped(); });
    columns = r.columnCount();
    for (const AgeRow& x : r.rows) {
        BookRow row;
        row.cells = ageRowCells(x, c.detail);
        row.key.insert(QStringLiteral("unit"), x.unit);
        row.key.insert(QStringLiteral("kind"), int(x.kind));
        // Count and amount rows of classes and of the whole result are displayed as totals; only
        // account and unit rows stay ordinary.
        if (x.kind != AgeRowKind::Account && x.kind != AgeRowKind::Unit) row.kind = BookRowKind::Total;
        row.backColor = x.reverse ? kAgeMark : 0xFFFFFF;
        p.rows.push_back(std::move(row));
    }
    p.head.insert(QStringLiteral("Header"), QStringLiteral("往来账龄分析"));
    p.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + ref.caption);
    p.head.insert(QStringLiteral("Month"), QStringLiteral("截止日期：") + c.cutoff.toString(QStringLiteral("yyyy-MM-dd")));
    return p;
}

// ---------------------------------------------------------------- window

FrmYEZLFX2::FrmYEZLFX2(std::shared_ptr<SysObject> sys, bool supplier, QWidget* parent)
    : BookWindow(supplier ? QStringLiteral("应付往来账龄分析") : QStringLiteral("应收往来账龄分析"), parent), supplier_(supplier)
{
    setObjectName(QStringLiteral("FrmYEZLFX2"));
    setSession(sys);
    setTaskId(ageFunctionId(supplier));
    setHelpTopic(supplier ? QStringLiteral("90200058") : QStringLiteral("90200102"));
    setPrintKey(QStringLiteral("GLZlfx"));
    setPageCaption(QStringLiteral("查询科目"));
    // Both styles are offered until a condition arrives; setCondition() then keeps the foreign one
    // only for a foreign-currency analysis.
    setStyles({PageStyle::Je, PageStyle::WbJe});
    styleCombo()->setObjectName(QStringLiteral("CombOut"));
    titleLabel()->setText(QStringLiteral("往来账龄分析"));
    lblClass = new QLabel(supplier ? QStringLiteral("供应商") : QStringLiteral("客户"), this);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    cboClass = new QComboBox(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(200);
    LblExch = new QLabel(this);
    LblExch->setObjectName(QStringLiteral("LblExch"));
    LblPeriod = new QLabel(this);
    LblPeriod->setObjectName(QStringLiteral("LblPeriod"));
    topBar()->addWidget(lblClass);
    topBar()->addWidget(cboClass);
    topBar()->addSpacing(20);
    topBar()->addWidget(new QLabel(QStringLiteral("币种:"), this));
    topBar()->addWidget(LblExch);
    topBar()->addSpacing(20);
    topBar()->addWidget(new QLabel(QStringLiteral("截止日期:"), this));
    topBar()->addWidget(LblPeriod);
    addCommand(QStringLiteral("rQuery"), [this] { rQuery(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rXX"), [this] { rXX(); }, QStringLiteral("详细"));
    addCommand(QStringLiteral("rBL"), [this] { rBL(); }, QStringLiteral("比率"));
    // The analysis has no page set-up and no locator of its own; 详细 and 比率 stay down while
    // on, 比率 from the start.
    removeCommand(QStringLiteral("rSetup"));
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{QStringLiteral("rPrint"), {}, 141}, {QStringLiteral("rPreview"), {}, 140}, {QStringLiteral("rDataOut"), {}, 235}, {},
                   {QStringLiteral("rQuery"), {}, 122}, {QStringLiteral("rXX"), {}, 200, true}, {QStringLiteral("rBL"), {}, 150, true}, {},
                   {QStringLiteral("rHelp"), {}, 125}, {QStringLiteral("rExit"), {}, 118}});
    // The pressed states match what detailOn() and ratioOn() answer while there is no source yet:
    // no account rows, shares shown.
    setToolPressed(QStringLiteral("rXX"), false);
    setToolPressed(QStringLiteral("rBL"), true);
    // activated comes from the user's choice only, so fillObjects() can clear, fill and preselect
    // the list without setting off a reload.
    connect(cboClass, qOverload<int>(&QComboBox::activated), this, [this](int) { objectChosen(); });
    // The toolbar keeps its 文字标签 menu; the grid has no right-click menu.
    grid()->setContextMenuPolicy(Qt::PreventContextMenu);
    // The analysis keeps its print margins in its report's row.
    if (SysObject* s = session()) {
        // The counterpart is closeEvent(), which stores the margins under the same report key. A
        // failure here must not keep the window from opening.
        try {
            current::PrnMarginCls::MarginInit(*s, *printControl(), kAgeReport);
        } catch (const std::exception&) {
            // The control keeps its own margins.
        }
    }
}

void FrmYEZLFX2::closeEvent(QCloseEvent* e)
{
    // Saved before the base class handles the close, while the session and the print control are
    // still at hand.
    if (SysObject* s = session()) {
        try {
            current::PrnMarginCls::MarginSave(*s, *printControl(), kAgeReport);
        } catch (const std::exception&) {
            // Margins not kept: the window closes all the same.
        }
    }
    BookWindow::closeEvent(e);
}

// Reports the refusal page() has noted. The code is copied and refused cleared before the box
// opens, because the box runs its own event loop and a page shown meanwhile would repeat the
// message.
void FrmYEZLFX2::onPageShown()
{
    AgeSource* s = ageSource();
    if (!s || s->refused.isEmpty()) return;
    const QString account = s->refused;
    s->refused.clear();
    ageInfo(QStringLiteral("您没有科目[%1]的查询权限！").arg(account));
}

// Shared by printing, preview and export, which differ only in action. The headings travel in the
// global gPrnCaption and not in the job, so they are filled from the labels as they now stand
// before each call.
void FrmYEZLFX2::prnSet(int action)
{
    SysObject* s = session();
    if (!s) return;
    current::PrnCaption& p = current::gPrnCaption;
    p.Caption = titleLabel()->text();
    p.ItemName1 = pageBoxLabel()->text() + QStringLiteral("：");
    p.ItemStr1 = pageCombo()->currentText();
    p.ItemName2 = lblClass->text() + QStringLiteral("：");
    p.ItemStr2 = cboClass->currentText();
    p.Exch = QStringLiteral("币种：") + LblExch->text();
    p.sDate = QStringLiteral("月份：") + LblPeriod->text();
    current::CusVenPrintJob job;
    job.book = pageJob();
    current::PrintCusVenBook(*s, this, *printControl(), job, kAgeReport, action);
}

void FrmYEZLFX2::rPrint() { prnSet(current::CusVenPrint); }
void FrmYEZLFX2::rPreview() { prnSet(current::CusVenPreview); }
void FrmYEZLFX2::rDataOut()
{
    // Nothing to write without a row under the heading.
    if (currentPage().rows.isEmpty()) return;
    prnSet(current::CusVenDataOut);
}

// Both toggles live in the source. Before the first source exists they answer with the state of a
// new window.
bool FrmYEZLFX2::detailOn() const { return ageSource() && ageSource()->cond.detail; }
bool FrmYEZLFX2::ratioOn() const { return !ageSource() || ageSource()->ratio; }

// Replaces the source by one for the new condition and runs the dialog's account. The order
// matters: the toggles are read from the old source, the labels go into the new one before the
// page style lays the columns out, and fillObjects() settles the object before the reload. A
// database error during the run is passed on to the caller.
void FrmYEZLFX2::setCondition(const AgeCond& cond, const QString& objectText, const QString& currencyText)
{
    base_ = cond;
    QStringList accounts = clearing::clearAccounts(*session(), supplier_ ? clearing::ClearKind::Supplier : clearing::ClearKind::Customer);
    // Read before setSource() so that 详细 and 比率 survive a new query from the dialog.
    const bool detail = detailOn(), ratio = ratioOn();
    // The pointer gets an empty deleter because the source only borrows the session; it must not
    // be used after the session is gone.
    auto src = std::make_shared<AgeSource>(std::shared_ptr<SysObject>(session(), [](SysObject*) {}), cond, accounts);
    src->cond.detail = detail;
    src->ratio = ratio;
    // Rows of a head-office analysis are labelled as plain units, so the label beside the list
    // shows the unit caption for that kind too.
    src->objectCaption = objectText == ageObjectText(AgeObject::HeadOffice, supplier_) ? ageObjectText(AgeObject::Unit, supplier_) : objectText;
    lblClass->setText(src->objectCaption);
    LblExch->setText(currencyText);
    LblPeriod->setText(cond.cutoff.toString(QStringLiteral("yyyy-MM-dd")));
    // HeadRedraw() and fillObjects() work on ageSource(), so the new source has to be in place
    // first.
    setSource(src);
    HeadRedraw();
    const bool foreign = cond.foreign;
    setStyles(foreign ? QList<PageStyle>{PageStyle::Je, PageStyle::WbJe} : QList<PageStyle>{PageStyle::Je});
    setPageStyle(foreign ? PageStyle::WbJe : PageStyle::Je);
    fillObjects();
    // The dialog's account is the one run: no other account is computed (or refused) first.
    src->wanted = cond.account;
    // wanted is cleared on both ways out. Left set, it would make page() return every other
    // account empty once the user switches to it.
    try {
        reload();
        showPageKey(cond.account);
    } catch (...) {
        src->wanted.clear();
        throw;
    }
    src->wanted.clear();
}

void FrmYEZLFX2::HeadRedraw()
{
    // The interval list of the direction as it is now: the column groups 账期内 and 1 .. N,
    // laid out when the page style is set.
    AgeSource* s = ageSource();
    if (!s) return;
    std::vector<common::AgeInterval> list;
    // Cleared first, so a list that cannot be loaded leaves only the code, name, total and credit
    // columns. The loop skips the last entry of the list; k + 1 < size also holds back on an empty
    // list, where size - 1 would wrap around.
    s->labels.clear();
    if (common::LoadAgeingIntervals(*session()->AccConn(), list, supplier_ ? 1 : 0))
        for (size_t k = 0; k + 1 < list.size(); ++k) s->labels << list[k][2].toString();
}

// Refills the object list from the archive, cut down by rights and by the range of the dialog, and
// brings the source in line with the entry preselected. Index 0 is 全部 and carries no code.
void FrmYEZLFX2::fillObjects()
{
    cboClass->clear();
    cboClass->addItem(QStringLiteral("全部"));
    const QStringList rows = ageObjectRows(*session(), base_.object, supplier_);
    // No set at all means the kind is not under rights and every code is listed; an empty set
    // means none may be read.
    const std::optional<QSet<QString>> readable = ageReadableObjects(*session(), base_.object, supplier_);
    const QString st = base_.start.trimmed(), en = base_.end.trimmed();
    int pick = 0;
    for (const QString& r : rows) {
        const QString code = CutFirstWord(r);
        if (readable && !readable->contains(code)) continue;
        // The end takes in codes that begin with it: for 01 to 02, both 0105 and 0201 stay while
        // 03 is dropped. A blank end leaves that side open, and a single object does not narrow
        // the list, so another one can be picked later.
        if (!base_.single && (!st.isEmpty() || !en.isEmpty()) && ((!st.isEmpty() && code < st) || (!en.isEmpty() && code > en && !code.startsWith(en))))
            continue;
        cboClass->addItem(r, code);
        if (!st.isEmpty() && code == st) pick = cboClass->count() - 1;
    }
    cboClass->setCurrentIndex(pick);
    if (AgeSource* s = ageSource()) {
        s->cond.single = pick > 0;
        if (pick > 0) s->cond.start = cboClass->currentData().toString();
    }
}

void FrmYEZLFX2::objectChosen()
{
    AgeSource* s = ageSource();
    if (!s) return;
    // Picking an object overwrites the source's start, so 全部 takes both ends back from base_,
    // which this method never changes.
    if (cboClass->currentIndex() <= 0) {
        s->cond.single = false;
        s->cond.start = base_.start;
        s->cond.end = base_.end;
    } else {
        s->cond.single = true;
        s->cond.start = cboClass->currentData().toString();
    }
    reload();
}

void FrmYEZLFX2::rQuery()
{
    // TJform is the dialog that made this window. It comes back with its fields as they were left.
    if (TJform) showAgeDialog(TJform);
}

void FrmYEZLFX2::rXX()
{
    AgeSource* s = ageSource();
    if (!s) return;
    s->cond.detail = !s->cond.detail;
    setToolPressed(QStringLiteral("rXX"), s->cond.detail);
    // Setting the same style again lays the columns out anew, since the first two are headed 科目
    // with account rows and by the unit otherwise.
    setPageStyle(pageStyle());
    reload();
}

void FrmYEZLFX2::rBL()
{
    AgeSource* s = ageSource();
    if (!s) return;
    s->ratio = !s->ratio;
    setToolPressed(QStringLiteral("rBL"), s->ratio);
    // Only the widths change: the rows stay.
    const BookLayout l = s->layout(pageStyle());
    // The share cells are in the rows whether shown or not, so no run is needed. Foreign shares
    // keep width 0 in the amounts-only style because the widths come from layout().
    for (int c = 0; c < l.count(); ++c)
        if (l.columns[c].name.startsWith(QLatin1String("pf")) || l.columns[c].name.startsWith(QLatin1String("pa")))
            grid()->setColWidthTwips(c, l.columns[c].width);
}

void FrmYEZLFX2::keyPressEvent(QKeyEvent* e)
{
    if (bookKeys(e, QStringLiteral("rQuery"))) return;
    BookWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------- condition dialog

frmYEZLFX1::frmYEZLFX1(std::shared_ptr<SysObject> sys, bool supplier, QWidget* parent)
    : CondDialog(std::move(sys), supplier ? QStringLiteral("ZLFXV") : QStringLiteral("ZLFXC"), parent), supplier_(supplier)
{
    // The object names of the window and its controls are set explicitly and are separate from the
    // C++ members; cmdRange(0) and cmdRange(1) name the two elements of one array.
    setObjectName(QStringLiteral("frmYEZLFX1"));
    setWindowTitle(ageTitle(supplier));
    ui::bindHelpKey(this, supplier ? QStringLiteral("35011005") : QStringLiteral("34011005"));
    cboKM = condCombo(this, QStringLiteral("cboKM"));
    cboWB = condCombo(this, QStringLiteral("cboWB"));
    cboClass = condCombo(this, QStringLiteral("cboClass"));
    txtLastDate = condEdit(this, QStringLiteral("txtLastDate"));
    txtRange1 = condEdit(this, QStringLiteral("txtRange1"));
    txtRange2 = condEdit(this, QStringLiteral("txtRange2"));
    chkRange = condCheck(this, QStringLiteral("chkRange"), QStringLiteral("范围"));
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    auto radio = [this](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    optBillDate = radio("optBillDate", QStringLiteral("制单日期分析"));
    optOccurDate = radio("optOccurDate", QStringLiteral("发生日期分析"));
    OptRemWay = radio("OptRemWay", QStringLiteral("余额分析法"));
    OptMdcWay = radio("OptMdcWay", QStringLiteral("实际发生法"));
    optLQ_NO = radio("optLQ_NO", QStringLiteral("按未两清往来明细分析"));
    optSYWL = radio("optSYWL", QStringLiteral("按所有往来明细分析"));
    // The first of each pair is chosen at first.
    for (auto [a, b] : {std::pair{optBillDate, optOccurDate}, std::pair{OptRemWay, OptMdcWay}, std::pair{optSYWL, optLQ_NO}}) {
        // Each pair needs a group of its own. Radio buttons under one parent exclude one another
        // by default, so without the groups only one of the six could be on. The dialog starts
        // with the voucher date, the balance method and all entries, which differs from the
        // openOnly default of AgeCond.
        auto* g = new QButtonGroup(this);
        g->addButton(a);
        g->addButton(b);
        a->setChecked(true);
    }
    grdQJ = intervalGrid(this);
    ComdZL = condButton(this, QStringLiteral("ComdZL"), QStringLiteral("账龄区间设置"));
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancal = condButton(this, QStringLiteral("cmdCancal"), QStringLiteral("取消"));
    cmdCal = CalendarButton(this, "cmdCal", txtLastDate, 204, QStringLiteral("截止日期"), QStringLiteral("yyyy-MM-dd"));
    PressOnF2(txtLastDate, cmdCal);
    WriteDateOnLeave(txtLastDate);
    // The kind is given as a function, so the same two buttons follow whatever object kind stands
    // in cboClass.
    for (int k = 0; k < 2; ++k)
        cmdRange[k] = ReferButton(this, QStringLiteral("cmdRange(%1)").arg(k), sys_.get(), k ? txtRange2 : txtRange1,
                                  [this] { return ageObjectReferKind(objectKind(), supplier_); }, 204);

    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    // Places a caption and its field on the next grid line; a field without a partner spans both
    // field columns.
    auto put = [&](const QString& caption, QWidget* w, QWidget* w2 = nullptr) {
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(w, row, 1, 1, w2 ? 1 : 2);
        if (w2) g->addWidget(w2, row, 2);
        ++row;
    };
    put(QStringLiteral("查询科目"), cboKM);
    put(QStringLiteral("币种"), cboWB);
    put(QStringLiteral("截止日期"), WithButton(this, txtLastDate, cmdCal));
    g->addWidget(optBillDate, row, 1);
    g->addWidget(optOccurDate, row++, 2);
    put(QStringLiteral("分析对象"), cboClass);
    put(QStringLiteral("范围"), WithButton(this, txtRange1, cmdRange[0]), WithButton(this, txtRange2, cmdRange[1]));
    g->addWidget(chkRange, row++, 1);
    g->addWidget(OptRemWay, row, 1);
    g->addWidget(OptMdcWay, row++, 2);
    g->addWidget(optLQ_NO, row, 1);
    g->addWidget(optSYWL, row++, 2);
    g->addWidget(chkInclude, row++, 1);
    g->addWidget(grdQJ, 0, 3, row - 1, 1);
    g->addWidget(ComdZL, row - 1, 3);
    finishColumns(cmdOK, cmdCancal, [this] { runOk(); });
    connect(cmdCancal, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComdZL, &QPushButton::clicked, this, [this] { editIntervals(); });
    // Switching the range off also empties its end, so no hidden end is left behind for a later
    // query.
    connect(chkRange, &QCheckBox::toggled, this, [this](bool on) {
        txtRange2->setEnabled(on);
        cmdRange[1]->setEnabled(on);
        if (!on) txtRange2->clear();
    });
    // A kind the user picks starts without objects; one set by the program keeps them.
    connect(cboClass, qOverload<int>(&QComboBox::activated), this, [this](int) {
        txtRange1->clear();
        txtRange2->clear();
        chkRange->setChecked(false);
    });
    // Connected before the accounts are added below: the first item added becomes current and so
    // fills the currency list through accountChosen().
    connect(cboKM, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { accountChosen(); });
    // The box starts unchecked and sends no toggled signal for that, so the end field and its
    // button are disabled by hand.
    txtRange2->setEnabled(false);
    cmdRange[1]->setEnabled(false);

    txtLastDate->setText(sys_->LoginInfo().Date.toString(QStringLiteral("yyyy-MM-dd")));
    // The class kind only where the units of the direction are classified.
    bool classed = false;
    // If the test fails, classed stays false and the dialog opens without the class kind.
    try {
        classed = current::IsWlClassed(*sys_, supplier_ ? 1 : 0);
    } catch (const std::exception& e) {
        ageInfo(QString::fromUtf8(e.what()));
    }
    // The enum value is kept as item data because positions shift when the class kind is left out:
    // the head office is then at index 1 but still has value 2. The loop relies on ManagerSalesman
    // being the last kind.
    for (int k = 0; k <= int(AgeObject::ManagerSalesman); ++k)
        if (AgeObject(k) != AgeObject::UnitClass || classed) cboClass->addItem(ageObjectText(AgeObject(k), supplier_), k);
    try {
        const QStringList accounts = clearing::clearAccounts(*sys_, supplier_ ? clearing::ClearKind::Supplier : clearing::ClearKind::Customer);
        rebuildIntervalLabels(*sys_->AccConn(), supplier_ ? AgeKind::Supplier : AgeKind::Customer);
        cboKM->addItems(accounts);
        // Without accounts OK is disabled, and OpenDwZlfxCond() takes the empty list as the sign
        // to discard the dialog.
        if (accounts.isEmpty()) {
            ui::MsgBox(QStringLiteral("未设置往来科目，无法进行账龄分析！"), ui::vbExclamation, QStringLiteral("提示信息"));
            cmdOK->setEnabled(false);
        }
        showIntervals();
    } catch (const std::exception& e) {
        ageInfo(QString::fromUtf8(e.what()));
    }
    fillTree();
}

// Offers the local currency first and after it the account's own, if it has one. Each change of
// account falls back to the local currency, so a currency has to be selected after the account,
// never before.
void frmYEZLFX1::accountChosen()
{
    cboWB->clear();
    cboWB->addItem(sys_->AccInfo().CurName);
    const QString code = CutFirstWord(cboKM->currentText());
    // With no account chosen the local currency remains the only entry, as it does when the query
    // fails.
    if (code.isEmpty()) return;
    try {
        const QString cur = sys_->AccConn()->scalar(QStringLiteral("SELECT cexch_name FROM code WHERE ccode = ?"), {code}).toString();
        if (!cur.trimmed().isEmpty()) cboWB->addItem(cur.trimmed());
    } catch (const std::exception&) {
    }
    cboWB->setCurrentIndex(0);
}

bool frmYEZLFX1::event(QEvent* e)
{
    // Rereads the intervals whenever the dialog is shown or becomes active, so changes to the
    // stored list made elsewhere appear without reopening it.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && sys_) {
        // Read as stored, quietly: a message here would activate the dialog again.
        try {
            showIntervalRows(grdQJ, gl::aging::readAgeIntervals(*sys_->AccConn(), supplier_ ? AgeKind::Supplier : AgeKind::Customer));
        } catch (const std::exception&) {
            // The list shown stays.
        }
    }
    return CondDialog::event(e);
}

void frmYEZLFX1::showIntervals()
{
    // Entries 1 .. N; none when the default list could not be written (the reader said so).
    std::vector<common::AgeInterval> list;
    common::LoadAgeingIntervals(*sys_->AccConn(), list, supplier_ ? 1 : 0);
    AgeIntervals rows;
    // The first and the last entry are left out: of five entries, 1 to 3 are shown. The fields of
    // an entry are number, bound and label in that order.
    for (size_t k = 1; k + 1 < list.size(); ++k) rows.push_back({list[k][0].toString(), list[k][1].toInt(), list[k][2].toString()});
    showIntervalRows(grdQJ, rows);
}

QTableWidget* intervalGrid(QWidget* owner)
{
    auto* g = new QTableWidget(owner);
    g->setObjectName(QStringLiteral("grdQJ"));
    g->setColumnCount(3);
    g->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("起止天数"), QStringLiteral("总天数")});
    g->verticalHeader()->hide();
    // Display only: intervals are changed in frmSetRange, and the list stays out of the tab order.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::NoFocus);
    g->setColumnWidth(0, 45);
    g->setColumnWidth(1, 100);
    g->setColumnWidth(2, 60);
    g->setMinimumWidth(230);
    return g;
}

// Fills the list afresh. A bound of 0, as the open end has it, is shown blank.
void showIntervalRows(QTableWidget* grid, const AgeIntervals& rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const AgeInterval& e = rows[size_t(r)];
        const QString texts[] = {e.num, e.label, e.bound ? QString::number(e.bound) : QString()};
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(texts[c]);
            it->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // on every activation does not leak.
            grid->setItem(r, c, it);
        }
    }
}

void frmYEZLFX1::editIntervals()
{
    hide();
    {
        // The inner block destroys the interval window before the list is read again. Its parent
        // is this dialog's parent, because the dialog itself is hidden meanwhile.
        frmSetRange dlg(sys_, supplier_ ? AgeKind::Supplier : AgeKind::Customer, parentWidget());
        dlg.exec();
    }
    try {
        showIntervals();
    } catch (const std::exception& e) {
        ageInfo(QString::fromUtf8(e.what()));
    }
    // Reached after a failed read too, so the dialog does not stay hidden.
    show();
}

// Reads the item data, not the index. An empty combo has no data, which converts to 0 and so means
// Unit.
AgeObject frmYEZLFX1::objectKind() const { return AgeObject(std::max(0, cboClass->currentData().toInt())); }

// Turns typed text, a code or a name, into the code of the current kind. Empty means not found,
// which checkConditions() refuses. The last argument 1 asks for the code, where lookupObjectName()
// passes 0 for the name.
QString frmYEZLFX1::lookupObject(const QString& text) const
{
    DbConnection& c = *sys_->AccConn();
    const int flag = supplier_ ? 1 : 0;
    switch (objectKind()) {
    case AgeObject::Unit:
    case AgeObject::HeadOffice: return common::GetDwName(c, text, flag, 1);
    case AgeObject::UnitClass: return common::GetDwClassName(c, text, flag, 1);
    case AgeObject::District: return common::GetDistrictByCodeOrName(c, text, 1);
    case AgeObject::Dept:
    case AgeObject::ManagerDept: return common::GetDeptByCodeOrName(c, text, 1);
    case AgeObject::Salesman:
    case AgeObject::ManagerSalesman: return common::GetPersonByCodeOrName(c, text, 1);
    }
    return {};
}

QString frmYEZLFX1::lookupObjectName(const QString& code) const
{
    DbConnection& c = *sys_->AccConn();
    switch (objectKind()) {
    case AgeObject::Unit:
    case AgeObject::HeadOffice: return common::GetDwName(c, code, supplier_ ? 1 : 0, 0);
    case AgeObject::Dept:
    case AgeObject::ManagerDept: return common::GetDeptByCodeOrName(c, code, 0);
    // For the other kinds no name is looked up; the refusal in checkConditions() then shows the
    // code.
    default: return {};
    }
}

// Checks the fields in turn and stops at the first failure, mostly with the focus on the field to
// correct. cond_ is written only at the very end, so refused input leaves the condition of the
// last run as it was. The object ends are turned into codes first, since all later tests and the
// condition work on codes.
bool frmYEZLFX1::checkConditions()
{
    QString first, last;
    if (!txtRange1->text().trimmed().isEmpty()) {
        first = lookupObject(txtRange1->text().trimmed());
        if (first.isEmpty()) {
            ageInfo(QStringLiteral("起始分析对象输入有误！"));
            txtRange1->setFocus();
            return false;
        }
    }
    // The end counts only while 范围 is ticked; otherwise last stays empty through all the tests
    // below.
    if (chkRange->isChecked() && !txtRange2->text().trimmed().isEmpty()) {
        last = lookupObject(txtRange2->text().trimmed());
        if (last.isEmpty()) {
            ageInfo(QStringLiteral("终止分析对象输入有误！"));
            txtRange2->setFocus();
            return false;
        }
    }
    // A chosen object or range end outside the operator's rights is refused by name.
    const std::optional<QSet<QString>> readable = ageReadableObjects(*sys_, objectKind(), supplier_);
    // Only the two ends are tested here, and a blank end is skipped; what lies between them is
    // tested further down.
    if (readable) {
        for (auto [code, edit] : {std::pair{first, txtRange1}, std::pair{last, txtRange2}}) {
            if (code.isEmpty() || readable->contains(code.trimmed())) continue;
            const QString name = lookupObjectName(code);
            ageInfo(ageObjectRefusal(objectKind(), supplier_, name.isEmpty() ? code : name));
            edit->setFocus();
            return false;
        }
    }
    // Compared only when both ends are given, as either may be left open.
    if (!first.isEmpty() && !last.isEmpty() && first.compare(last, Qt::CaseInsensitive) > 0) {
        ageInfo(QStringLiteral("起始分析对象应小于等于终止分析对象！"));
        txtRange1->setFocus();
        return false;
    }
    const QString d = common::CheckDateText(txtLastDate->text(), true);
    if (d.isEmpty()) {
        txtLastDate->setFocus();
        return false;
    }
    // The checked text goes back into the field, so the date shown, the date kept by items() and
    // the date run are the same.
    txtLastDate->setText(d);
    const QDate cutoff = QDate::fromString(d, QStringLiteral("yyyy-MM-dd"));
    if (sys_->StartInfo().Date.isValid() && cutoff < sys_->StartInfo().Date) {
        ui::MsgBox(QStringLiteral("分析的截止日期必须大于本账套的启动日期！"), ui::vbExclamation, QStringLiteral("提示信息"));
        txtLastDate->setFocus();
        return false;
    }
    const QDate yearEnd = sys_->Periods().MonthDate(sys_->Periods().Count() - 1, 1);
    // The upper limit comes from the last period of the account set; a cut-off equal to it passes,
    // and an invalid limit switches the test off.
    if (yearEnd.isValid() && cutoff > yearEnd) {
        ui::MsgBox(QStringLiteral("分析的截止日期必须在本年度范围内！"), ui::vbExclamation, QStringLiteral("提示信息"));
        txtLastDate->setFocus();
        return false;
    }
    AgeCond c;
    c.supplier = supplier_;
    c.account = CutFirstWord(cboKM->currentText());
    // page() tests this again for each account, because the window lets the user move on to
    // accounts that were not chosen here.
    if (!ageAccountAllowed(*sys_, c.account)) {
        ageInfo(QStringLiteral("您没有科目[%1]的查询权限！").arg(c.account));
        return false;
    }
    // A range of units or departments is read only when every one of it may be.
    if (chkRange->isChecked() && (!first.isEmpty() || !last.isEmpty())) {
        QString prompt;
        const bool admin = sys_->CurUser().IsMaster;
        const current::WlSide side = supplier_ ? current::WlSide::Supplier : current::WlSide::Customer;
        bool ok = true;
        // Unit and department kinds are tested over the whole range; classes have their own test
        // below, and the remaining kinds have none here.
        switch (objectKind()) {
        case AgeObject::Unit:
        case AgeObject::HeadOffice: ok = current::wlUnitRangeReadable(*sys_, admin, side, first, last, prompt); break;
        case AgeObject::Dept:
        case AgeObject::ManagerDept: ok = current::wlDeptRangeReadable(*sys_, admin, first, last, prompt); break;
        default: break;
        }
        if (!ok) {
            ageInfo(prompt);
            txtRange1->setFocus();
            return false;
        }
    }
    // A class given is read only when every unit of it may be; a range of classes takes every
    // class between its ends (the end's subclasses too).
    if (objectKind() == AgeObject::UnitClass && (!first.isEmpty() || !last.isEmpty())) {
        QStringList classes;
        if (chkRange->isChecked()) {
            for (const QString& r : ageObjectRows(*sys_, AgeObject::UnitClass, supplier_)) {
                const QString code = CutFirstWord(r);
                if ((first.isEmpty() || code >= first) && (last.isEmpty() || code <= last || code.startsWith(last))) classes << code;
            }
        }
        // Added whether or not the loop ran, so a single class is tested as well. Ends found by
        // the loop are tested twice, which does no harm, and blank ones are skipped below.
        classes << first << last;
        for (const QString& cls : classes) {
            QString prompt;
            if (cls.isEmpty() || current::wlClassReadable(*sys_, sys_->CurUser().IsMaster, supplier_ ? current::WlSide::Supplier : current::WlSide::Customer, cls, prompt))
                continue;
            ageInfo(prompt);
            txtRange1->setFocus();
            return false;
        }
    }
    c.currency = cboWB->currentText();
    // The local currency and 所有币种 both mean every line in local amounts; only another currency
    // asks for the foreign layout.
    c.foreign = !c.currency.isEmpty() && c.currency != QStringLiteral("所有币种") && c.currency != sys_->AccInfo().CurName;
    c.cutoff = cutoff;
    c.byBillDate = optBillDate->isChecked();
    c.object = objectKind();
    c.start = first;
    c.end = chkRange->isChecked() ? last : QString();
    // A start without 范围 is one object. With 范围 ticked and the end blank it is a range open
    // upwards instead.
    c.single = !first.isEmpty() && !chkRange->isChecked();
    c.openOnly = optLQ_NO->isChecked();
    c.includeUnposted = chkInclude->isChecked();
    c.method = OptMdcWay->isChecked() ? AgeMethod::Actual : AgeMethod::Balance;
    cond_ = c;
    return true;
}

// Runs the checked condition and returns the window, or null when the check refused. Later calls
// hand the new condition to the same window as long as it exists.
FrmYEZLFX2* frmYEZLFX1::runOk()
{
    if (!checkConditions()) return nullptr;
    const bool fresh = !window_;
    if (fresh) {
        // Created without a parent, so it is a window in its own right; handAgeWindow() ties the
        // dialog's lifetime to it.
        window_ = new FrmYEZLFX2(sys_, supplier_);
        window_->setWindowTitle(ageTitle(supplier_));
        window_->TJform = this;
    }
    // Passed as a function so that the run happens under the wait cursor and before the dialog is
    // hidden.
    handAgeWindow(this, window_, fresh, [this] { window_->setCondition(cond_, cboClass->currentText(), cboWB->currentText()); });
    return window_;
}

QList<CondItem> frmYEZLFX1::items() const
{
    // The numbers are the keys under which the fields are kept, and applyItems() must use the same
    // ones. Item 5 holds the enum value, which stays valid when the class kind is not offered and
    // the positions differ.
    return {condItem(1, cboKM->currentText()),       condItem(2, cboWB->currentText()),     condItem(3, txtLastDate->text()),
            condItem(4, condFlag(optBillDate->isChecked())), condItem(5, QString::number(int(objectKind()))),
            condItem(6, txtRange1->text()),          condItem(7, txtRange2->text()),        condItem(8, condFlag(chkRange->isChecked())),
            condItem(9, condFlag(OptRemWay->isChecked())), condItem(10, condFlag(optLQ_NO->isChecked())),
            condItem(11, condFlag(chkInclude->isChecked()))};
}

void frmYEZLFX1::applyItems(const QList<CondItem>& items)
{
    // Items are applied in list order, and items() gives the account before the currency for a
    // reason: selecting the account refills the currency list and would undo a currency set
    // earlier.
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: selectComboText(cboKM, i.Value); break;
        case 2: selectComboText(cboWB, i.Value); break;
        case 3: txtLastDate->setText(i.Value); break;
        case 4: (condFlagOn(i.Value) ? optBillDate : optOccurDate)->setChecked(true); break;
        // A kind that is not offered gives -1 from findData and falls back to the first entry.
        // Setting the index does not send activated, so the range fields are not cleared.
        case 5: cboClass->setCurrentIndex(std::max(0, cboClass->findData(i.Value.toInt()))); break;
        case 6: txtRange1->setText(i.Value); break;
        case 7: txtRange2->setText(i.Value); break;
        case 8: chkRange->setChecked(condFlagOn(i.Value)); break;
        case 9: (condFlagOn(i.Value) ? OptRemWay : OptMdcWay)->setChecked(true); break;
        case 10: (condFlagOn(i.Value) ? optLQ_NO : optSYWL)->setChecked(true); break;
        case 11: chkInclude->setChecked(condFlagOn(i.Value)); break;
        default: break;
        }
    }
}

void OpenDwZlfxCond(int cusOrSup)
{
    auto sys = bookSession();
    if (!sys) return;
    // 1 opens the supplier side; any other value opens the customer side.
    const bool supplier = cusOrSup == 1;
    const QString fid = ageFunctionId(supplier);
    // The task is taken before the dialog is built. From here on each way out without a window has
    // to give it back with bookTask(fid, 0).
    if (!bookTask(fid, -1)) return;
    auto* dlg = new frmYEZLFX1(sys, supplier);
    // Without a current account of the side the dialog has said so: it goes again, and the
    // task with it.
    if (dlg->cboKM->count() == 0) {
        // Deleted at once, as it has not been shown yet. The account list is also empty when
        // loading it failed in the constructor.
        delete dlg;
        bookTask(fid, 0);
        return;
    }
    showAgeCondition(dlg, fid);
}

// Fills the window, then swaps it for the dialog. If fill throws, the exception goes on to the
// caller and the dialog stays open, because it is hidden only after success.
void handAgeWindow(QDialog* dlg, QWidget* window, bool fresh, const std::function<void()>& fill)
{
    // Done once per window, so the connection is not doubled by later queries. The property tells
    // the rejected handler in showAgeCondition() that the dialog now lives as long as the window;
    // dlg as context drops the connection if the dialog goes first.
    if (fresh) {
        dlg->setProperty("handedOver", true);
        QObject::connect(window, &QObject::destroyed, dlg, [dlg] { dlg->deleteLater(); });
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        fill();
    } catch (...) {
        // Override cursors are stacked, so each one set has to be restored, on the failing path
        // too.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    dlg->hide();
    if (fresh) {
        showBookWindow(window);
    } else {
        // A reused window is already on screen, possibly behind others, and only has to come
        // forward.
        window->raise();
        window->activateWindow();
    }
}

void showAgeCondition(QDialog* dlg, const QString& functionId)
{
    // Cancelling before any window was opened gives the task back and discards the dialog;
    // afterwards it merely hides until 查询. deleteLater is needed because this runs inside a signal
    // of the dialog itself. The connection is made here and not in showAgeDialog(), which runs
    // again each time the dialog returns.
    QObject::connect(dlg, &QDialog::rejected, dlg, [dlg, functionId] {
        if (!dlg->property("handedOver").toBool()) {
            bookTask(functionId, 0);
            dlg->deleteLater();
        }
    });
    showAgeDialog(dlg);
}

void showAgeDialog(QDialog* dlg)
{
    // Modal without waiting for it: OK hides it and hands over to the window.
    dlg->setWindowModality(Qt::ApplicationModal);
    // Modality has to be set before this call, since Qt does not apply a change to a window that
    // is already visible.
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

} // namespace gl::books::aging

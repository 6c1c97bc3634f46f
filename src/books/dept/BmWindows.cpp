/*
 * Runs the six department book windows as one class whose BmKind decides the source, columns,
 * commands and drills. The constructor makes just one of the three sources; setQuery() stores a
 * condition, copies it into that source and reloads, and onPageShown() then writes the title and
 * labels from the page's head. Drills between the books take the current condition, narrow it to
 * the page or row on show and go through showBmBook(), which reuses the open window of that kind
 * or begins the task and builds one. Pages are accounts or departments, and SelKmCode() and
 * SelBmCode() hide that difference from the rest.
 */
#include "books/dept/BmWindows.h"

#include "books/dept/BmCond.h"
#include "books/dept/BmSources.h"
#include "books/deptproj/DeptProjDialog.h"
#include "books/deptproj/DeptProjLayout.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookServices.h"
#include "books/frame/DigestDisp.h"
#include "books/ledger/ZzEngine.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace gl::books::dept {

namespace {

// One place per BmKind, indexed by its value, so the array must have as many entries as the enum.
// The QPointer turns null by itself when its window is destroyed, which lets the next showBmBook()
// build a new one.
QPointer<BmWindow>& bmSlot(BmKind k)
{
    static QPointer<BmWindow> w[6];
    return w[int(k)];
}

void bmInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation); }

const char* bmObjectName(BmKind k)
{
    switch (k) {
    case BmKind::KmZZ: return "frmBmKmZZ";
    case BmKind::BmZZ: return "frmBmBmZZ";
    case BmKind::SLZZ: return "frmBmSLZZ";
    case BmKind::KmMXZ: return "frmBmKmMXZ";
    case BmKind::Mxz: return "frmBmMxz";
    case BmKind::SLMxz: return "frmBmSLMxz";
    }
    return "";
}

// The right-click menu of each window.
QStringList bmMenuKeywords(BmKind k)
{
    const bool find = k != BmKind::SLZZ && k != BmKind::SLMxz;
    const bool detail = k == BmKind::KmMXZ || k == BmKind::Mxz || k == BmKind::SLMxz;
    QStringList out = {QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                       QStringLiteral("se1"), QStringLiteral("search")};
    if (find) out << QStringLiteral("find");
    out << QStringLiteral("se5");
    if (k == BmKind::BmZZ || k == BmKind::Mxz) out << QStringLiteral("code");
    if (k == BmKind::SLMxz) out << QStringLiteral("lock");
    out << QStringLiteral("restore") << QStringLiteral("se8");
    if (detail)
        out << QStringLiteral("drillpz") << QStringLiteral("drillzz");
    else
        out << QStringLiteral("drillmxz");
    if (k == BmKind::KmZZ || k == BmKind::BmZZ) out << QStringLiteral("view2");
    out << QStringLiteral("se9") << QStringLiteral("help");
    return out;
}

// The toolbar of each window, left to right.
QList<BookTool> bmTools(BmKind k)
{
    QString row;
    switch (k) {
    case BmKind::KmZZ: row = QStringLiteral("查询 定位 | 还原 | 明细 | 累计"); break;
    case BmKind::BmZZ: row = QStringLiteral("查询 定位 | 转换 还原 | 明细 | 累计"); break;
    case BmKind::SLZZ: row = QStringLiteral("查询 | 还原 | 明细"); break;
    case BmKind::KmMXZ: row = QStringLiteral("查询 定位 摘要 | 还原 | 凭证 总账"); break;
    case BmKind::Mxz: row = QStringLiteral("查询 定位 摘要 | 转换 还原 | 凭证 总账"); break;
    case BmKind::SLMxz: row = QStringLiteral("查询 摘要 | 锁定 还原 | 凭证 总账"); break;
    }
    return deptproj::DeptProjTools(row, k == BmKind::KmZZ ? deptproj::ToolFamily::DepartmentByAccount : deptproj::ToolFamily::Department);
}

BmBook bmBookOf(BmKind k)
{
    return k == BmKind::KmMXZ ? BmBook::KmMxz : k == BmKind::Mxz ? BmBook::BmMxz : BmBook::SlMxz;
}

} // namespace

QString bmCaption(BmKind k)
{
    switch (k) {
    case BmKind::KmZZ: return QStringLiteral("部门科目总账");
    case BmKind::BmZZ: return QStringLiteral("部门总账");
    case BmKind::SLZZ: return QStringLiteral("部门三栏总账");
    case BmKind::KmMXZ: return QStringLiteral("部门科目明细账");
    case BmKind::Mxz: return QStringLiteral("部门明细账");
    case BmKind::SLMxz: return QStringLiteral("部门三栏明细账");
    }
    return QString();
}

// The ids are picked by the enum's value, so their order and that of BmKind must change together.
// Under system id GF the first two letters are replaced: GL110101 becomes GF110101. The result
// also serves as task id, width key and key of the saved output layout.
QString bmFunctionId(BmKind k)
{
    static const char* ids[] = {"GL110101", "GL110102", "GL110103", "GL110201", "GL110202", "GL110203"};
    QString id = QLatin1String(ids[int(k)]);
    if (bookServices().systemId && bookServices().systemId() == QStringLiteral("GF")) id.replace(0, 2, QStringLiteral("GF"));
    return id;
}

BmWindow::BmWindow(BmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookWindow(bmCaption(kind), parent), kind_(kind)
{
    setObjectName(QLatin1String(bmObjectName(kind)));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    const QString fid = bmFunctionId(kind);
    setTaskId(fid);
    // 部门三栏明细账 says when its task cannot be ended.
    if (kind == BmKind::SLMxz) setTaskEndFailureText(deptproj::TaskEndFailureText());
    setWidthKey(fid);
    switch (kind) {
    case BmKind::KmZZ:
    case BmKind::BmZZ:
        zz_ = std::make_shared<BmZzSource>(sys_, kind == BmKind::KmZZ ? fzDept : fzCodeOfDept);
        setSource(zz_);
        setPrintKey(QStringLiteral("GLBmZZ"));
        break;
    case BmKind::SLZZ:
        sl_ = std::make_shared<BmSlZzSource>(sys_);
        setSource(sl_);
        setPrintKey(QStringLiteral("GLBmZZ"));
        break;
    default: {
        mx_ = std::make_shared<BmMxzSource>(sys_, bmBookOf(kind));
        auto digest = std::make_shared<clsDigestDisp>();
        // The window and the source share one digest object, so a choice made in rDigestOpt() is
        // used by the next page read without handing it over again.
        digest_ = digest;
        try {
            digest->Init(*sys_->AccConn(), kind == BmKind::KmMXZ ? QStringLiteral("部门科目明细账")
                                           : kind == BmKind::Mxz ? QStringLiteral("部门明细账")
                                                                 : QStringLiteral("部门三栏式明细账"));
        } catch (...) {
            // Without the book's choice the digests carry no tails.
        }
        mx_->setDigest(digest);
        setSource(mx_);
        setPrintKey(QStringLiteral("GLBmMxz"));
        break;
    }
    }
    if (pagesAreDepartments()) setPageCaption(QStringLiteral("部门"));
    // 部门明细账 offers the foreign style before the quantity one.
    if (kind == BmKind::Mxz) setStyles({PageStyle::Je, PageStyle::WbJe, PageStyle::SlJe, PageStyle::SlWb});
    if (kind == BmKind::SLZZ || kind == BmKind::SLMxz) {
        auto* lbl = new QLabel(QStringLiteral("部门"), this);
        RefGridBm = new QComboBox(this);
        RefGridBm->setObjectName(QStringLiteral("RefGridBm"));
        RefGridBm->setMinimumWidth(160);
        // A parent department is offered: its books take its sub-departments' lines.
        RefGridBm->addItems(BmDepartments(*sys_, true));
        topBar()->addWidget(lbl);
        topBar()->addWidget(RefGridBm);
        // Connected after the list is filled, so that the first item becoming current does not
        // count as a choice. Later changes made by setQuery() are kept out by settingDept_.
        connect(RefGridBm, &QComboBox::currentIndexChanged, this, [this](int) {
            if (!settingDept_) deptChosen();
        });
    }
    lblMsg = deptproj::WaitLabel(this, stopFlag());
    topBar()->addWidget(lblMsg);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    if (isDetail()) addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    if (kind == BmKind::BmZZ || kind == BmKind::Mxz) addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    if (kind == BmKind::SLMxz) addCommand(QStringLiteral("rLock"), [this] { rLock(); }, QStringLiteral("锁定"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    if (isDetail()) {
        addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); });
        addCommand(QStringLiteral("rDrillZZ"), [this] { rDrillZZ(); });
        setDefaultDrill(QStringLiteral("rDrillPZ"));
    } else {
        addCommand(QStringLiteral("rDrillMXZ"), [this] { rDrillMXZ(); });
        setDefaultDrill(QStringLiteral("rDrillMXZ"));
    }
    if (kind == BmKind::KmZZ || kind == BmKind::BmZZ) addCommand(QStringLiteral("rView2"), [this] { rView2(); }, QStringLiteral("累计"));
    setMenuKeywords(bmMenuKeywords(kind));
    setMenuOverStrips(true);
    if (kind == BmKind::SLZZ || kind == BmKind::SLMxz) removeCommand(QStringLiteral("rFind")); // one account and department: nothing to locate
    setToolLayout(bmTools(kind));
    bmSlot(kind) = this;
}

BmWindow::~BmWindow()
{
    if (cond_) cond_->deleteLater();
}

BmWindow* openBmWindow(BmKind k) { return ofBookSession(bmSlot(k).data()); }

void BmWindow::rFind()
{
    // The general ledgers hold the row's code in their first column, the detail ledgers in
    // their department or account code column.
    const bool departments = !pagesAreDepartments();
    int column = 0;
    if (isDetail()) column = grid()->bookLayout().indexOf(departments ? QStringLiteral("cdept_id") : QStringLiteral("ccode"));
    deptproj::ShowQuickSeek(*sys_, this, grid(), departments ? 2 : 1, column);
}

// Empty in the books whose pages are departments. Otherwise the page on show decides, and the
// account of the condition stands in while no page is up.
QString BmWindow::SelKmCode() const { return pagesAreDepartments() ? QString() : (pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.code); }

// The page decides in the books by department and the combo box in the three-column books. The two
// books by account have no single department and get an empty code, which drillRefused() takes as
// nothing to test.
QString BmWindow::SelBmCode() const
{
    if (pagesAreDepartments()) return pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.dept;
    if (RefGridBm) return RefGridBm->currentText().section(QLatin1Char(' '), 0, 0);
    return QString();
}

// Only one of the three sources exists per window. This just stores values: the caller has to
// reload before they show. The month range is not passed to the three-column general ledger, whose
// source has none, and the page items are read afresh each time.
void BmWindow::applyQueryToSource()
{
    if (zz_) {
        zz_->setMonths(q_.m1, q_.m2);
        zz_->setInclude(q_.include);
        zz_->setDeptRange(q_.deptFrom, q_.deptTo);
        zz_->setPages(pagesAreDepartments() ? BmDepartments(*sys_, true) : BmAccounts(*sys_));
    } else if (sl_) {
        sl_->setInclude(q_.include);
        sl_->setDept(q_.dept);
        sl_->setPages(BmAccounts(*sys_));
    } else if (mx_) {
        BmCond& c = mx_->cond();
        c.m1 = q_.m1;
        c.m2 = q_.m2;
        c.include = q_.include;
        c.deptFrom = q_.deptFrom;
        c.deptTo = q_.deptTo;
        c.dept = q_.dept;
        c.code = q_.code;
        mx_->setPages(pagesAreDepartments() ? BmDepartments(*sys_, true) : BmAccounts(*sys_));
    }
}

// The steps follow a fixed order: department box and page style, then cumulative columns, then the
// source's condition, then the reload, and last the page the query names. The style comes before
// the cumulative columns because the saved output layout is looked up by the style then in force.
void BmWindow::setQuery(const BmQuery& q)
{
    q_ = q;
    if (RefGridBm) {
        // Setting the index fires the box's signal; the flag keeps deptChosen() from testing
        // rights and showing a page while the query is only half applied.
        settingDept_ = true;
        for (int i = 0; i < RefGridBm->count(); ++i)
            if (RefGridBm->itemText(i).section(QLatin1Char(' '), 0, 0) == q.dept) RefGridBm->setCurrentIndex(i);
        settingDept_ = false;
    }
    if (!q.pageStyle.isEmpty())
        if (auto s = pageStyleFromText(q.pageStyle)) setPageStyle(*s);
    if (zz_) {
        // The cumulative columns start as the saved output layout of the book and style has them.
        const int first = kind_ == BmKind::KmZZ ? 12 : 13;
        const bool shown = deptproj::HasMyOutput(*sys_, bmFunctionId(kind_), pageStyleText(pageStyle()), first, first + 5);
        if (shown != zz_->cumulative()) layoutAgain();
        // The source is told directly, so showCumulative() finds nothing changed and merely sets
        // the button; the reload below brings the page up.
        zz_->setCumulative(shown);
        showCumulative(shown);
    }
    applyQueryToSource();
    // The refusal of an account is told once, for the page the query ends on.
    quietRights_ = true;
    reload();
    const QString key = pagesAreDepartments() ? q.dept : q.code;
    if (key.isEmpty() || !showPageKey(key))
        if (pageCount() > 0 && pageIndex() != 0) showPage(0);
    quietRights_ = false;
    // onPageShown() kept quiet while the flag was set, so this one call gives the refusal for the
    // page finally on show.
    tellAccountRefused();
}

void BmWindow::tellAccountRefused()
{
    if (quietRights_ || pagesAreDepartments() || pageIndex() < 0) return;
    const QString code = pageRefs()[pageIndex()].key;
    if (!BmAccountAllowed(*sys_, code)) bmInfo(QStringLiteral("此操作员无科目编码") + code + QStringLiteral("的权限"));
}

void BmWindow::deptChosen()
{
    q_.dept = SelBmCode();
    if (!BmMayReadDept(*sys_, q_.dept)) {
        bmInfo(BmDeptRefusal(*sys_, q_.dept));
        return;
    }
    if (sl_) sl_->setDept(q_.dept);
    if (mx_) mx_->cond().dept = q_.dept;
    if (pageIndex() >= 0) showPage(pageIndex());
}

void BmWindow::onPageShown()
{
    deptproj::HideWaitLabel(lblMsg);
    const BookPage& p = currentPage();
    // A page refused by its source has no head: the title then stays as it was, and empty texts
    // are left out of the label line.
    if (!p.head.value(QStringLiteral("Header")).isEmpty()) titleLabel()->setText(p.head.value(QStringLiteral("Header")));
    QStringList labels;
    for (const char* k : {"Month", "Bm", "SL", "WB"})
        if (!p.head.value(QLatin1String(k)).isEmpty()) labels << p.head.value(QLatin1String(k));
    pageLabel()->setText(labels.join(QStringLiteral("    ")));
    tellAccountRefused();
}

QMap<QString, QString> BmWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    if (kind_ == BmKind::SLZZ) h[QStringLiteral("Month")] = QString();
    // On paper the account goes by its grades' names and its code, the department by its name;
    // the books by department name it where the others name the account.
    const QString account = SelKmCode();
    if (!account.isEmpty() && h.contains(QStringLiteral("Km"))) h[QStringLiteral("Km")] = QStringLiteral("科目：") + KmPrnCaption(*sys_, account);
    const QString dept = SelBmCode();
    if (!dept.isEmpty() && kind_ != BmKind::KmZZ && kind_ != BmKind::KmMXZ) {
        DeptRec d;
        sys_->GetDept(dept, d);
        if (pagesAreDepartments()) {
            h[QStringLiteral("Km")] = QStringLiteral("部门：") + d.Name;
            h[QStringLiteral("Bm")] = QString();
        } else {
            h[QStringLiteral("Bm")] = QStringLiteral("部门：") + d.Name;
        }
    }
    return h;
}

void BmWindow::keyPressEvent(QKeyEvent* e)
{
    // While a page fills, the condition, the print and the name switch wait for its rows.
    if (isFilling() && (e->key() == Qt::Key_F3 || e->key() == Qt::Key_F8 || (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier))))
        return;
    if (e->key() == Qt::Key_F8 && (kind_ == BmKind::BmZZ || kind_ == BmKind::Mxz)) {
        rCode();
        return;
    }
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

void BmWindow::rDrillMXZ()
{
    // Message boxes run an event loop of their own, and a second double click could enter here
    // again. Release clears the flag on every way out, early returns included.
    if (drillBusy_) return;
    drillBusy_ = true;
    struct Release {
        bool& b;
        ~Release() { b = false; }
    } release{drillBusy_};
    // The rights first, whichever way the drill is reached (button, double click, menu, Enter).
    if (drillRefused(kind_ != BmKind::BmZZ, kind_ != BmKind::KmZZ)) return;
    if (currentPage().rows.isEmpty()) return;
    // The copy carries months, department range and the unposted choice into the opened book; the
    // branches then fix the account, department or month the user stands on.
    BmQuery q = q_;
    q.pageStyle = pageStyleText(pageStyle());
    switch (kind_) {
    case BmKind::KmZZ:
        q.code = SelKmCode();
        showBmBook(BmKind::KmMXZ, q);
        break;
    case BmKind::BmZZ:
        q.dept = SelBmCode();
        showBmBook(BmKind::Mxz, q);
        break;
    case BmKind::SLZZ: {
        const BookRow* r = currentRow();
        // A row whose period is blank or 0 names no month and is refused. A row of period 5 opens
        // the detail ledger for months 5 to 5.
        const QString m = r ? r->cell(ledger::colPeriod).trimmed() : QString();
        if (m.isEmpty() || m == QStringLiteral("0")) {
            bmInfo(QStringLiteral("请把光标指向要联查的月份."));
            return;
        }
        q.code = SelKmCode();
        q.dept = SelBmCode();
        q.m1 = q.m2 = m.toInt();
        showBmBook(BmKind::SLMxz, q);
        break;
    }
    default: break;
    }
}

// An empty account or department means that side does not matter and is not tested. The account
// goes first and a refusal ends the test, so at most one message appears.
bool BmRightsRefuse(SysObject& sys, const QString& account, const QString& dept)
{
    if (!account.isEmpty() && !BmAccountAllowed(sys, account)) {
        bmInfo(QStringLiteral("此操作员无科目编码") + account + QStringLiteral("的权限"));
        return true;
    }
    if (!dept.isEmpty() && !BmMayReadDept(sys, dept)) {
        bmInfo(BmDeptRefusal(sys, dept));
        return true;
    }
    return false;
}

// The callers pass which sides their book fixes: 部门科目总账 tests its account alone, 部门总账 its
// department alone and the three-column books both.
bool BmWindow::drillRefused(bool account, bool dept)
{
    return BmRightsRefuse(*sys_, account ? SelKmCode() : QString(), dept ? SelBmCode() : QString());
}

void BmWindow::rDrillZZ()
{
    if (drillRefused(kind_ != BmKind::Mxz, kind_ != BmKind::KmMXZ)) return;
    if (currentPage().rows.isEmpty()) return;
    BmQuery q = q_;
    q.pageStyle = pageStyleText(pageStyle());
    if (kind_ == BmKind::KmMXZ) {
        q.code = SelKmCode();
        showBmBook(BmKind::KmZZ, q);
    } else if (kind_ == BmKind::Mxz) {
        q.dept = SelBmCode();
        showBmBook(BmKind::BmZZ, q);
    } else if (kind_ == BmKind::SLMxz) {
        q.code = SelKmCode();
        q.dept = SelBmCode();
        showBmBook(BmKind::SLZZ, q);
    }
}

void BmWindow::rDrillPZ()
{
    const BookRow* r = currentRow();
    // Opening and total rows have no voucher to go to; a row needs both period and voucher text
    // before its key is used.
    if (!r || r->cell(bmPeriod).trimmed().isEmpty() || r->cell(bmVoucher).trimmed().isEmpty()) {
        bmInfo(QStringLiteral("请把光标定位到有发生的行."));
        return;
    }
    DrillRequest d;
    d.from = this;
    d.voucher = VoucherKeyOfRowKey(r->key);
    drillTo(drillVoucher(), d);
}

void BmWindow::rView2()
{
    if (!zz_) return;
    if (isFilling()) {
        checkTool(QStringLiteral("tbView2"), zz_->cumulative()); // refused: the button as the columns are
        return;
    }
    showCumulative(!zz_->cumulative());
}

bool BmWindow::cumulativeShown() const { return zz_ && zz_->cumulative(); }

// Setting the current page style again is how this window has its columns laid out anew. It is
// done only on a real change, since setQuery() calls this with the value already set.
void BmWindow::showCumulative(bool shown)
{
    if (!zz_) return;
    const bool changed = zz_->cumulative() != shown;
    zz_->setCumulative(shown);
    checkTool(QStringLiteral("tbView2"), shown);
    if (changed) setPageStyle(pageStyle());
}

void BmWindow::widthsSaved(const QList<int>& gridWidths)
{
    // Keeps the shown widths as the book's output layout under function id and style, which
    // setQuery() consults when it decides on the cumulative columns. widthsToKeep() here ignores
    // its layout argument, so an empty one will do.
    if (zz_) deptproj::SaveMyOutput(*sys_, bmFunctionId(kind_), pageStyleText(pageStyle()), widthsToKeep(BookLayout(), gridWidths));
}

void BmWindow::rCode()
{
    if (!zz_ && !mx_) return;
    if (isFilling()) {
        checkTool(QStringLiteral("tbCode"), englishName_);
        return;
    }
    layoutAgain(); // the widths kept as they are shown now
    // The flag turns only after layoutAgain(), because widthsToKeep() and keptWidthsFor() read it
    // to tell which name column the widths on the grid belong to.
    englishName_ = !englishName_;
    if (zz_) zz_->setEnglishNames(englishName_);
    if (mx_) mx_->setEnglishNames(englishName_);
    setPageStyle(pageStyle());
    checkTool(QStringLiteral("tbCode"), englishName_);
}

void BmWindow::checkTool(const QString& name, bool on)
{
    // Does nothing when the toolbar or the button is missing. An action shows a checked state only
    // if it is checkable, so that is set first.
    if (QAction* a = toolBar() ? toolBar()->findChild<QAction*>(name) : nullptr) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

QList<int> BmWindow::nameColumns() const
{
    const BookLayout l = source()->layout(pageStyle());
    return {l.indexOf(QStringLiteral("ccode_name")), l.indexOf(QStringLiteral("ccode_engl"))};
}

// Widths are stored as if the Chinese names were showing. With the English names on, grid widths
// of 0 and 2200 for the two name columns are kept as 2200 and 0, so the stored set serves both
// views.
QList<int> BmWindow::widthsToKeep(const BookLayout&, const QList<int>& gridWidths) const
{
    if (!englishName_) return gridWidths;
    const QList<int> n = nameColumns();
    return deptproj::SwapNameWidths(gridWidths, n[0], n[1]);
}

// The reverse of widthsToKeep(): stored widths are swapped before they go onto a grid showing
// English names. An empty list, meaning nothing kept, passes unchanged.
QList<int> BmWindow::keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const
{
    const QList<int> k = BookWindow::keptWidthsFor(layout, kept);
    if (!englishName_ || k.isEmpty()) return k;
    const QList<int> n = nameColumns();
    return deptproj::SwapNameWidths(k, n[0], n[1]);
}

void BmWindow::rRestore()
{
    if (zz_) {
        // The balance table's defaults, the cumulative columns as the "累计" button has them.
        FzRestoreArgs a;
        a.kind = 3;
        a.pageStyle = pageStyleText(pageStyle());
        a.variant = zz_->kind();
        a.keepCumulative = zz_->cumulative();
        a.langId = sys_->LangId();
        a.widths = BookColWidths::fromSession(*sys_);
        BookLayout d = RestoreFzGridHead(a);
        // The defaults come without the name switch, so it is laid over them before the widths
        // reach the grid; otherwise restoring would undo the English names now shown.
        if (englishName_) {
            const QList<int> n = nameColumns();
            deptproj::ShowEnglishNames(d, n[0], n[1]);
        }
        for (int c = 0; c < d.count(); ++c) grid()->setColWidthTwips(c, d.columns[c].width);
    } else {
        restoreWidths();
    }
}

void BmWindow::rLock()
{
    if (!mx_) return;
    if (isFilling()) {
        checkTool(QStringLiteral("tbLock"), mx_->digestLocked());
        return;
    }
    mx_->setDigestLocked(!mx_->digestLocked());
    checkTool(QStringLiteral("tbLock"), mx_->digestLocked());
    setPageStyle(pageStyle());
}

bool BmWindow::digestLocked() const { return mx_ && mx_->digestLocked(); }

void BmWindow::rDigestOpt()
{
    if (!digest_) return;
    frmDigestOpt d(*digest_, sys_.get(), sys_->AccConn(), this);
    // The dialog works on the shared digest object itself. Only an accepted choice shows the page
    // again, and a cancelled one leaves the rows as they are.
    if (d.exec() == QDialog::Accepted && pageIndex() >= 0) showPage(pageIndex());
}

void BmWindow::rSearch()
{
    if (isFilling()) return; // a new condition waits for the rows of the one filling
    // A window a drill opened has no dialog yet: it gets its own, set to its condition.
    auto* d = qobject_cast<BmCondDialog*>(cond_.data());
    if (!d) {
        d = new BmCondDialog(kind_, sys_, this);
        cond_ = d;
    }
    // The dialog opens on the account and department now on show, not on those of the last search,
    // since the user may have paged on.
    BmQuery q = q_;
    if (!pagesAreDepartments() && pageIndex() >= 0) q.code = SelKmCode();
    if (pagesAreDepartments() || RefGridBm) q.dept = SelBmCode();
    d->showQuery(q);
    d->exec();
}

// Keeps one window per kind: an open one is reused with the new query, otherwise the task is begun
// and a window built. taskBegun is for a caller that has begun the task itself, so that it is not
// begun twice. When the task is refused the result is null, and callers must expect that.
BmWindow* showBmBook(BmKind k, const BmQuery& q, bool taskBegun)
{
    BmWindow* w = openBmWindow(k);
    if (!w) {
        if (!taskBegun && !bookTask(bmFunctionId(k), -1)) return nullptr;
        switch (k) {
        case BmKind::KmZZ: w = new frmBmKmZZ(bookSession()); break;
        case BmKind::BmZZ: w = new frmBmBmZZ(bookSession()); break;
        case BmKind::SLZZ: w = new frmBmSLZZ(bookSession()); break;
        case BmKind::KmMXZ: w = new frmBmKmMXZ(bookSession()); break;
        case BmKind::Mxz: w = new frmBmMxz(bookSession()); break;
        case BmKind::SLMxz: w = new frmBmSLMxz(bookSession()); break;
        }
    }
    w->setQuery(q);
    showBookWindow(w);
    return w;
}

} // namespace gl::books::dept

/*
 * Six project detail ledgers share one window class and one row source here, told apart by their
 * XmBook value. setQuery turns a query into the source's condition, clears the views it has
 * cached, lists the pages and reloads; page() then reads the rows of one project or account, turns
 * them into grid rows and heads them. The window and its source share the digest options, while
 * the flags for English names, the locked digest and the by-project view act through layout(), so
 * changing one means laying the columns out again. Drills take the voucher from a line's cells, or
 * the general ledger's condition from the query and the page shown.
 */
#include "books/project/XmMxzWindows.h"

#include "books/dept/BmEngine.h"
#include "books/deptproj/DeptProjDialog.h"
#include "books/deptproj/DeptProjLayout.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "books/frame/DigestDisp.h"
#include "books/project/XmCondRows.h"
#include "books/project/XmMxzCond.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace gl::books::project {

namespace {

// Must equal the number of XmBook values: the slots, captions, function ids and object names are
// arrays indexed by int(book). BmXmMxz is 5, the last valid index, so a new book needs an entry at
// the same place in each table.
constexpr int kXmMxzBooks = 6;

// Returns a reference so that the window's constructor can store itself in it. The QPointer turns
// null when the window is destroyed, so a closed ledger reads as not open.
QPointer<XmMxzWindow>& xmMxzSlot(XmBook b)
{
    static QPointer<XmMxzWindow> windows[kXmMxzBooks];
    return windows[int(b)];
}

// The general ledger a detail ledger drills back to.
QString xmMxzBackBook(XmBook b)
{
    // The three-column ledger and its batch print both take the default.
    switch (b) {
    case XmBook::XmMxz: return xmCaption(XmKind::ZZ);
    case XmBook::KmMxz: return xmCaption(XmKind::KmZZ);
    case XmBook::FlMxz: return xmCaption(XmKind::FLZZ2);
    case XmBook::BmXmMxz: return xmCaption(XmKind::BmZZ);
    default: return xmCaption(XmKind::SLZZ);
    }
}

// The book name its digest options are kept under.
QString xmMxzDigestBook(XmBook b)
{
    // These names are keys and differ from the captions in places: 部门项目明细账 keeps its options under
    // 项目部门明细账, and 项目三栏明细账 under 项目三栏式明细账. Using xmMxzCaption instead would look under another
    // name.
    switch (b) {
    case XmBook::XmMxz: return QStringLiteral("项目明细账");
    case XmBook::KmMxz: return QStringLiteral("项目科目明细账");
    case XmBook::FlMxz: return QStringLiteral("项目分类明细账");
    case XmBook::BmXmMxz: return QStringLiteral("项目部门明细账");
    default: return QStringLiteral("项目三栏式明细账");
    }
}

// True when the options add anything to a digest: without it the lines are read as a stream.
bool xmDigestTails(const clsDigestDisp* d)
{
    // The window hands over an options object even when nothing in it is chosen, so the flags have
    // to be tested and not just the pointer.
    if (!d) return false;
    if (d->bCus || d->bDept || d->bItem || d->bPerson || d->bSup || d->bPNo || d->BDate || d->bBusName || d->bSettle) return true;
    for (int i = 0; i < 16; ++i)
        if (d->bZdy(i)) return true;
    return false;
}

// The right-click menu of each window.
QStringList xmMxzMenuKeywords(XmBook b)
{
    QStringList out = {QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                       QStringLiteral("se1"), QStringLiteral("search")};
    // The three-column ledger has the digest lock where the others have find, matching the
    // constructor, which adds rLock for it and removes rFind. Likewise code appears just for
    // 项目明细账, the one book with rCode.
    if (b == XmBook::SlMxz) {
        out << QStringLiteral("se5") << QStringLiteral("lock");
    } else {
        out << QStringLiteral("find") << QStringLiteral("se5");
        if (b == XmBook::XmMxz) out << QStringLiteral("code");
    }
    out << QStringLiteral("restore") << QStringLiteral("se8") << QStringLiteral("drillpz") << QStringLiteral("drillzz")
        << QStringLiteral("se9") << QStringLiteral("help");
    return out;
}

// The toolbar of each window, left to right.
QList<BookTool> xmMxzTools(XmBook b)
{
    QString row;
    // The tools follow the same split as the menu: 转换 for 项目明细账, 锁定 in place of 定位 for the
    // three-column ledger.
    switch (b) {
    case XmBook::XmMxz: row = QStringLiteral("查询 定位 摘要 | 转换 还原 | 凭证 总账"); break;
    case XmBook::SlMxz: row = QStringLiteral("查询 摘要 | 锁定 还原 | 凭证 总账"); break;
    default: row = QStringLiteral("查询 定位 摘要 | 还原 | 凭证 总账"); break;
    }
    return deptproj::DeptProjTools(row, deptproj::ToolFamily::Project);
}

} // namespace

QString xmMxzCaption(XmBook b)
{
    static const char* caps[] = {"项目明细账", "项目科目明细账", "项目三栏明细账", "项目分类明细账", "项目三栏明细账打印", "部门项目明细账"};
    return QString::fromUtf8(caps[int(b)]);
}

// 项目科目明细账 heads its rows (and its print) as 项目明细账; the others as their caption.
QString xmMxzHeading(XmBook b)
{
    return b == XmBook::KmMxz ? QStringLiteral("项目明细账") : xmMxzCaption(b);
}

QString xmMxzFunctionId(XmBook b)
{
    // In XmBook order, which is not the order of the numbers. The three-column ledger and its
    // batch print share one id.
    static const char* ids[] = {"GL120402", "GL120401", "GL120403", "GL120405", "GL120403", "GL120404"};
    QString id = QLatin1String(ids[int(b)]);
    // systemId is a callback that may be unset, so it is tested before it is called. Under GF just
    // the first two letters change: GL120402 becomes GF120402.
    if (bookServices().systemId && bookServices().systemId() == QStringLiteral("GF")) id.replace(0, 2, QStringLiteral("GF"));
    return id;
}

XmMxzSource::XmMxzSource(std::shared_ptr<SysObject> sys, XmBook book) : sys_(std::move(sys)), book_(book) {}

// Builds the full set of columns first and then hides what the book repeats on each row. The
// columns must stay in step with the cell order that page() delivers.
BookLayout XmMxzSource::layout(PageStyle style) const
{
    const bool depts = book_ == XmBook::BmXmMxz;
    QList<deptproj::MxzKeyCol> keys{{QStringLiteral("cdept_id"), QStringLiteral("部门编码"), depts ? 1000 : 0},
                                    {QStringLiteral("cdept_name"), QStringLiteral("部门名称"), depts ? 1600 : 0},
                                    {QStringLiteral("citem_id"), QStringLiteral("项目编码"), 1000},
                                    {QStringLiteral("citem_name"), QStringLiteral("项目名称"), 1600}};
    // 部门项目明细账 by project: the project comes first, then its department (the page's rows
    // are swapped to match).
    if (depts && byProject_) keys = {keys[2], keys[3], keys[0], keys[1]};
    BookLayout l = deptproj::MxzLedgerLayout(sys_->LoginInfo().Year, keys, style, true);
    l.hide({QStringLiteral("ccode_engl"), QStringLiteral("digest2")});
    // 部门项目明细账 shows the names only: the codes stay in the rows for drills.
    if (depts) l.hide({QStringLiteral("cdept_id"), QStringLiteral("citem_id")});
    // Accounts vary from row to row just in 项目明细账; elsewhere the page itself is the account.
    if (book_ != XmBook::XmMxz) l.hide({QStringLiteral("ccode"), QStringLiteral("ccode_name")});
    if (book_ == XmBook::XmMxz || book_ == XmBook::SlMxz || book_ == XmBook::SlMxzPrn)
        l.hide({QStringLiteral("citem_id"), QStringLiteral("citem_name")});
    // fixedCols is a count and indexOf a position, hence the 1 added: a digest at position 10
    // fixes 11 columns, the digest included.
    if (digestLocked_) l.fixedCols = l.indexOf(QStringLiteral("digest")) + 1;
    if (english_) deptproj::ShowEnglishNames(l, l.indexOf(QStringLiteral("ccode_name")), l.indexOf(QStringLiteral("ccode_engl")));
    return l;
}

// Each item is a code, a space and a name. "1001 库存现金" gives the key "1001" and keeps the whole
// text as its title; a text without a space is its own key. A code must therefore hold no space.
QVector<BookPageRef> XmMxzSource::pages()
{
    QVector<BookPageRef> out;
    for (const QString& a : items_) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

// The page style is not carried over: it belongs to the window, and setQuery applies it there.
XmMxzCond XmMxzCondOf(const XmQuery& q)
{
    XmMxzCond c;
    c.itemClass = q.itemClass;
    c.item = q.project;
    c.code = q.account;
    c.dept = q.dept;
    c.category = q.category;
    c.codes = q.accountList;
    c.projects = q.projects;
    c.m1 = q.m1;
    c.m2 = q.m2;
    c.include = q.include;
    return c;
}

// Takes the row over: its cells and key are moved out, so the caller must not read them
// afterwards.
BookRow XmMxzBookRow(XmMxzRow&& r)
{
    BookRow b;
    b.cells = std::move(r.cells);
    // Line rows carry no map (their voucher is read from their cells).
    if (!r.key.isEmpty()) b.key = std::move(r.key);
    // Ten ledger kinds fold into four grid kinds. A pair's subtotal ranks with the month totals, a
    // department's or project's subtotal with the year totals.
    switch (r.kind) {
    case XmMxzRow::Opening:
    case XmMxzRow::TotalOpening: b.kind = BookRowKind::Opening; break;
    case XmMxzRow::MonthTotal:
    case XmMxzRow::PairTotal:
    case XmMxzRow::TotalMonth: b.kind = BookRowKind::MonthTotal; break;
    case XmMxzRow::YearTotal:
    case XmMxzRow::TotalYear:
    case XmMxzRow::AllTotal:
    case XmMxzRow::GroupTotal: b.kind = BookRowKind::YearTotal; break;
    default: b.kind = BookRowKind::Line; break;
    }
    // Shades the lines of unposted vouchers; opening and total rows are never shaded.
    if (b.kind == BookRowKind::Line && !r.posted) b.backColor = 0xEEEED6;
    return b;
}

// Reads the voucher back from a line's cells. An opening or total row, or a voucher text without a
// type before its dash, gives a default key, which rDrillPZ tests with valid().
VoucherKey XmLineVoucher(const BookRow& r)
{
    // The period and posted cells stand after the shown ones, so a shorter row has no voucher key
    // to read.
    if (r.kind != BookRowKind::Line || r.cells.size() < xmLineCellCount) return {};
    const QString voucher = r.cell(xmVoucher).trimmed();
    // Cut at the last dash, so that a type may contain one: "记-12" gives type 记 and number 12,
    // "A-B-7" gives type A-B and number 7.
    const qsizetype dash = voucher.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0) return {};
    VoucherKey k;
    // Anything but "0" counts as posted, an empty cell too.
    k.posted = r.cell(xmKeyPosted) != QStringLiteral("0");
    k.month = r.cell(xmKeyPeriod).toInt();
    k.type = voucher.left(dash);
    k.number = voucher.mid(dash + 1).toInt();
    return k;
}

QMap<QString, QString> XmMxzHead(SysObject& sys, XmBook book, const XmMxzCond& c)
{
    QMap<QString, QString> h;
    h.insert(QStringLiteral("Header"), xmMxzHeading(book));
    // Months count from 1 and MonthText from 0: months 1 to 12 ask for entries 0 and 11.
    h.insert(QStringLiteral("Month"), QStringLiteral("月份：") + sys.Periods().MonthText(c.m1 - 1) + QLatin1Char('-') + sys.Periods().MonthText(c.m2 - 1));
    // 项目明细账 lists the project's accounts: one account chosen is named, several are not.
    deptproj::MxzAccountHead(sys, book == XmBook::XmMxz ? (c.codes.size() == 1 ? c.codes.first() : QString()) : c.code, h);
    QStringList objects;
    // 项目科目明细账 and 项目分类明细账 list every project of the account (or category): no
    // single project stands over them.
    if (!c.item.isEmpty() && book != XmBook::KmMxz && book != XmBook::FlMxz) {
        ItemRec it;
        deptproj::XmGetItem(sys, c.itemClass, c.item, it);
        objects << QStringLiteral("项目：") + c.item + QLatin1Char(' ') + it.Name;
    }
    if (!c.category.isEmpty() && book == XmBook::FlMxz)
        objects << QStringLiteral("分类：") + c.category + QLatin1Char(' ') + deptproj::XmItemCatText(sys, c.itemClass, c.category);
    // Only these two keep to a department.
    if (!c.dept.isEmpty() && (book == XmBook::XmMxz || book == XmBook::BmXmMxz)) {
        DeptRec d;
        sys.GetDept(c.dept, d);
        objects << QStringLiteral("部门：") + c.dept + QLatin1Char(' ') + d.Name;
    }
    // Project, category and department share this one entry, parted by two spaces. It is left out
    // when none applies, and onPageShown then hides its label.
    if (!objects.isEmpty()) h.insert(QStringLiteral("Bm"), objects.join(QStringLiteral("  ")));
    return h;
}

BookPage XmMxzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    // A copy: the page's key replaces the project or account for this read, while the condition
    // shared by the pages stays as the query set it.
    XmMxzCond c = cond_;
    if (book_ == XmBook::XmMxz)
        c.item = ref.key;
    else if (book_ == XmBook::BmXmMxz)
        c.code = ref.key;
    else
        c.code = ref.key;
    // An account the operator may not read shows its header rows only; so do the departments
    // the book sums when he may not read every one of them, however the window was reached.
    if ((book_ != XmBook::XmMxz && !XmAccountRefusal(*sys_, c.code).isEmpty()) ||
        (xmMxzEveryDept(book_) && !XmDeptRefusal(*sys_, c.dept, true).isEmpty())) {
        // The page goes back with a heading and no rows; accountRefused tells the operator about a
        // refused account once the page is shown.
        p.head = XmMxzHead(*sys_, book_, c);
        return p;
    }
    // 项目三栏明细账 reads its lines first.
    if (book_ == XmBook::SlMxz) stop.say(QStringLiteral("正在准备相关数据,请稍候..."));
    XmMxzOptions o;
    o.book = book_;
    const clsDigestDisp* digest = xmDigestTails(digest_.get()) ? digest_.get() : nullptr;
    o.digest = digest;
    if (book_ == XmBook::BmXmMxz) {
        // Both views come from one read of the pairs' rows; the query type swaps them without reading again.
        QVector<XmMxzRow> rows;
        // The cache is keyed by the account alone and knows nothing of months, filters or digest
        // options. Whoever changes one of these must call clearViews first, as setQuery and
        // rDigestOpt do. An account without rows looks the same as one not yet read and is read
        // again.
        auto& views = bothViews_[ref.key];
        if (views.first.isEmpty() && views.second.isEmpty()) {
            const QVector<XmDeptPair> pairs = BmXmPairs(*sys_, c);
            views.first = KV_BmXmMxz(*sys_, c, pairs, false, &stop, digest);
            // The pairs found for the first view serve this one too; a stop during the first view
            // skips it.
            if (!stop.stopped()) views.second = KV_BmXmMxz(*sys_, c, pairs, true, &stop);
            if (stop.stopped()) {
                rows = byProject_ ? views.second : views.first;
                bothViews_.remove(ref.key);
            }
        }
        if (rows.isEmpty()) rows = byProject_ ? views.second : views.first;
        p.rows.reserve(rows.size());
        for (const XmMxzRow& r : rows) {
            p.rows.push_back(XmMxzBookRow(r));
            if (byProject_) {
                QStringList& cells = p.rows.last().cells.edit();
                // xmItemName is the highest of the four cells swapped, so this one test covers
                // them. After the swap the cell at xmDept holds the project and the one at xmItem
                // the department, as layout() orders the columns by project; the row's key map is
                // untouched.
                if (cells.size() > xmItemName) {
                    cells.swapItemsAt(xmDept, xmItem);
                    cells.swapItemsAt(xmDeptName, xmItemName);
                }
            }
        }
    } else {
        // Rows become the page's as they are made; the first screen shows while the rest is read.
        if (onBatch) {
            o.firstScreenRows = firstScreenRows;
            // Captures the local page by reference, which holds because o and the callback live no
            // longer than this call. It passes the rows gathered so far.
            o.firstScreen = [this, &p] { onBatch(p.rows); };
        }
        KV_XmMxz(*sys_, c, XmMxzPairs(*sys_, book_, c), o, [&p](XmMxzRow&& r) { p.rows.push_back(XmMxzBookRow(std::move(r))); },
                  &stop);
    }
    p.head = XmMxzHead(*sys_, book_, c);
    return p;
}

// Rewrites the Km and Bm entries of the base heading for paper, where projects and departments
// stand by name without their codes.
QMap<QString, QString> XmMxzWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    const XmMxzCond& c = src_->cond();
    const QString key = currentPage().ref.key;
    if (book_ == XmBook::XmMxz) {
        // 项目明细账 names its project where the others name the account, and the department asked for.
        ItemRec it;
        deptproj::XmGetItem(*sys_, c.itemClass, key, it);
        h[QStringLiteral("Km")] = QStringLiteral("项目：") + it.Name;
        // Cleared first: the window's heading has the project in this entry, which would then
        // print beside the one just put in Km.
        h[QStringLiteral("Bm")] = QString();
        if (!c.dept.isEmpty()) {
            DeptRec d;
            sys_->GetDept(c.dept, d);
            h[QStringLiteral("Bm")] = QStringLiteral("部门：") + d.Name;
        }
        return h;
    }
    // Replaces an account entry already there and adds none where the base gave none.
    if (!key.isEmpty() && h.contains(QStringLiteral("Km"))) h[QStringLiteral("Km")] = QStringLiteral("科目：") + KmPrnCaption(*sys_, key);
    if (book_ == XmBook::SlMxz && !c.item.isEmpty()) {
        ItemRec it;
        deptproj::XmGetItem(*sys_, c.itemClass, c.item, it);
        h[QStringLiteral("Bm")] = QStringLiteral("项目：") + it.Name;
    }
    return h;
}

XmMxzWindow::XmMxzWindow(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookWindow(xmMxzCaption(book), parent), book_(book)
{
    static const char* names[] = {"frmXmMxz", "frmXmKmMxz", "frmXmSLMxz", "frmXmFLMxz", "frmXmSLMxzPrn", "frmBmXmKmMxz"};
    setObjectName(QLatin1String(names[int(book)]));
    // Without a session of its own the window takes the current book session. The source, the
    // boxes and the rights checks below all use this one.
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    setTaskId(xmMxzFunctionId(book));
    // 项目科目明细账 and 项目三栏明细账 say when their task cannot be ended.
    if (book == XmBook::KmMxz || book == XmBook::SlMxz) setTaskEndFailureText(deptproj::TaskEndFailureText());
    // Column widths are kept per book under the object name, while the print key below is the same
    // for the six books.
    setWidthKey(QLatin1String(names[int(book)]));
    src_ = std::make_shared<XmMxzSource>(sys_, book);
    src_->onBatch = [this](const QVector<BookRow>& rows) {
        // The first screen shows at once; the rest follows when the page is read.
        grid()->setRows(rows);
        // User input is held back because the page is still being read: a key or click handled
        // here could start another query inside this one. Painting gets at most about 20
        // milliseconds.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    };
    setSource(src_);
    setPrintKey(QStringLiteral("GLXmMxz"));
    setPageCaption(book == XmBook::XmMxz ? QStringLiteral("项目") : QStringLiteral("科目"));
    titleLabel()->setText(xmMxzHeading(book));
    digest_ = std::make_shared<clsDigestDisp>();
    try {
        digest_->Init(*sys_->AccConn(), xmMxzDigestBook(book));
    } catch (...) {
        // Without the book's choice the digests carry no tails.
    }
    // The source holds the same object that rDigestOpt edits, so a new choice reaches it without
    // being set again.
    src_->setDigest(digest_);
    lblXm = new QLabel(QStringLiteral("项目"), this);
    lblXm->setObjectName(QStringLiteral("lblXm"));
    lblMonth = new QLabel(QStringLiteral("月份:"), this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    if (book == XmBook::SlMxz) {
        // The months stand on their own line under the heading.
        infoBar()->addStretch(1);
        infoBar()->addWidget(lblMonth);
        infoBar()->addStretch(1);
    } else {
        for (QLabel* l : {lblXm, lblMonth}) {
            topBar()->addSpacing(16);
            topBar()->addWidget(l);
        }
    }
    lblMsg = deptproj::WaitLabel(this, stopFlag());
    topBar()->addWidget(lblMsg);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    if (book == XmBook::XmMxz) addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    if (book == XmBook::SlMxz) addCommand(QStringLiteral("rLock"), [this] { rLock(); }, QStringLiteral("锁定"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    addCommand(QStringLiteral("rDrillZZ"), [this] { rDrillZZ(); }, QStringLiteral("总账"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    // One account and one project: nothing to locate.
    if (book == XmBook::SlMxz) removeCommand(QStringLiteral("rFind"));
    setMenuKeywords(xmMxzMenuKeywords(book));
    setMenuOverStrips(true);
    setToolLayout(xmMxzTools(book));
    if (book == XmBook::BmXmMxz) {
        // Both views are read with each page; the box chooses the one shown.
        cboQueryType = new QComboBox(this);
        cboQueryType->setObjectName(QStringLiteral("cboQueryType"));
        cboQueryType->addItems({QStringLiteral("按部门查"), QStringLiteral("按项目查")});
        topBar()->addSpacing(16);
        topBar()->addWidget(cboQueryType);
        // Connected after the items are added: filling an empty box moves its index from -1 to 0,
        // which would count as a choice. Index 1 is the view by project.
        connect(cboQueryType, &QComboBox::currentIndexChanged, this, [this](int i) {
            // A read can throw, and Qt does not support exceptions passing out of a slot into its
            // event loop.
            try {
                queryTypeChosen(i == 1);
            } catch (const std::exception& e) {
                ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
            }
        });
    }
    if (book == XmBook::XmMxz) {
        RefGridBm = XmDeptBox(this, topBar(), *sys_, [this] {
            if (!settingDept_) deptChosen();
        });
    }
    if (book == XmBook::SlMxz) {
        // The project with its list first, then the account with its list.
        RefGridXm = XmProjectBox(
            this, topBar(),
            [this] {
                if (!settingDept_) projectChosen();
            },
            lblXm, 0);
    }
    // From here on openXmMxzWindow can find this window and reuse it.
    xmMxzSlot(book) = this;
}

// An empty code is ignored, since this ledger needs a project; deptChosen accepts one, because no
// department means every department.
void XmMxzWindow::projectChosen()
{
    const QString code = XmProjectOf(RefGridXm);
    if (code.isEmpty() || code == q_.project) return;
    XmQuery q = q_;
    q.project = code;
    // The operator may have turned pages since the query was made. Taking the account now shown
    // keeps him on it after the reload.
    if (pageIndex() >= 0) q.account = pageRefs()[pageIndex()].key;
    if (!XmProjectReadable(*sys_, q.itemClass, RefGridXm)) {
        // Refused: the grid is emptied and the project kept, so choosing it again changes nothing.
        q_ = q;
        grid()->setRows({});
        return;
    }
    setQuery(q);
    // The dialog shows the project chosen here.
    if (auto* d = qobject_cast<XmMxzCondDialog*>(cond_.data()); d && d->txtXm) d->txtXm->setText(RefGridXm->currentText());
}

void XmMxzWindow::deptChosen()
{
    const QString code = XmDeptOf(RefGridBm);
    if (code == q_.dept) return;
    XmQuery q = q_;
    q.dept = code;
    // The page shown, here a project, replaces the one the query began with, as projectChosen does
    // for the account.
    if (pageIndex() >= 0) q.project = pageRefs()[pageIndex()].key;
    if (!XmDeptReadable(*sys_, code, xmMxzEveryDept(book_))) {
        // Refused: the grid is emptied and the department kept, so choosing it again changes nothing.
        q_ = q;
        grid()->setRows({});
        return;
    }
    setQuery(q);
}

// The single way in for a new query, from the boxes as from showXmMxzBook. The condition, the
// cleared cache and the page list must be in place before reload().
void XmMxzWindow::setQuery(const XmQuery& q)
{
    q_ = q;
    if (RefGridBm) {
        // Showing a department in the box would otherwise come back as a choice by the operator.
        // The same flag guards the project box below.
        settingDept_ = true;
        XmShowDept(RefGridBm, q.dept);
        settingDept_ = false;
    }
    if (RefGridXm) {
        settingDept_ = true;
        XmShowProject(RefGridXm, *sys_, q.itemClass, q.project);
        settingDept_ = false;
    }
    if (!q.pageStyle.isEmpty())
        if (auto s = pageStyleFromText(q.pageStyle)) setPageStyle(*s);
    src_->cond() = XmMxzCondOf(q);
    // Cached views are found by account alone, so without this an account seen before would show
    // the rows of the earlier query.
    src_->clearViews();
    src_->setPages(book_ == XmBook::XmMxz ? XmProjects(*sys_, q.itemClass)
                   : book_ == XmBook::BmXmMxz ? XmDeptAccounts(*sys_, q.itemClass)
                                              : XmAccounts(*sys_, q.itemClass));
    reload();
    const QString key = book_ == XmBook::XmMxz ? q.project : q.account;
    // A query without a key, or with one not among the pages, falls back to the first page; with
    // no pages nothing is shown.
    if (key.isEmpty() || !showPageKey(key))
        if (pageCount() > 0) showPage(0);
}

void XmMxzWindow::rDrillPZ()
{
    const BookRow* r = currentRow();
    const VoucherKey voucher = r ? XmLineVoucher(*r) : VoucherKey();
    if (!voucher.valid()) {
        ui::MsgBox(QStringLiteral("请把光标定位到有发生的行."), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    DrillRequest d;
    d.from = this;
    d.voucher = voucher;
    drillTo(drillVoucher(), d);
}

// Tells the operator about a refusal and returns true for one. The pages of 项目明细账 are projects, so
// there it returns false without a check.
bool XmMxzWindow::accountRefused() const
{
    if (book_ == XmBook::XmMxz || pageIndex() < 0) return false;
    const QString refused = XmAccountRefusal(*sys_, pageRefs()[pageIndex()].key);
    if (refused.isEmpty()) return false;
    XmRefuse(nullptr, refused);
    return true;
}

void XmMxzWindow::rDrillZZ()
{
    DrillRequest d;
    d.from = this;
    const QString pageKey = pageIndex() >= 0 ? pageRefs()[pageIndex()].key : QString();
    // The operator's rights on what the general ledger would show come first.
    if (accountRefused()) return;
    // The other books have no single project to check.
    const QString project = book_ == XmBook::XmMxz ? pageKey : book_ == XmBook::SlMxz ? q_.project : QString();
    if (const QString refused = XmProjectRefusal(*sys_, q_.itemClass, project); !refused.isEmpty()) {
        XmRefuse(nullptr, refused);
        return;
    }
    if (const QString refused = book_ == XmBook::XmMxz ? XmDeptRefusal(*sys_, q_.dept, true) : QString(); !refused.isEmpty()) {
        XmRefuse(nullptr, refused);
        return;
    }
    // A page key is an account except in 项目明细账, where it is the project; there the account comes
    // from the query, and the page key goes into citem_id below.
    d.account = book_ == XmBook::XmMxz ? q_.account : pageKey;
    d.monthFrom = q_.m1;
    d.monthTo = q_.m2;
    d.includeUnposted = q_.include;
    d.pageStyle = pageStyleText(pageStyle());
    d.key.insert(QStringLiteral("citem_class"), q_.itemClass);
    d.key.insert(QStringLiteral("citem_id"), book_ == XmBook::XmMxz ? pageKey : q_.project);
    if (!q_.dept.isEmpty()) d.key.insert(QStringLiteral("cdept_id"), q_.dept);
    if (!q_.category.isEmpty()) d.key.insert(QStringLiteral("category"), q_.category);
    // The general ledger keeps the project filter and, for 部门项目总账, the view shown here.
    if (!q_.projects.isEmpty()) d.key.insert(QStringLiteral("projects"), q_.projects);
    // The box exists just for 部门项目明细账, so the other books pass no view.
    if (cboQueryType) d.key.insert(QStringLiteral("byProject"), src_->byProject());
    drillTo(xmMxzBackBook(book_), d);
}

XmMxzWindow::~XmMxzWindow()
{
    if (cond_) cond_->deleteLater();
}

void XmMxzWindow::rLock()
{
    // The flag takes effect in layout(), so the style in force is set again to lay the columns out
    // with it.
    src_->setDigestLocked(!src_->digestLocked());
    setPageStyle(pageStyle());
}

// Headings are swapped by layout() and cells by page(), so both steps are needed. With the new
// layout alone, projects would stand under the department headings.
void XmMxzWindow::queryTypeChosen(bool byProject)
{
    if (src_->byProject() == byProject) return;
    src_->setByProject(byProject);
    layoutAgain(); // project and department columns change places
    // Not read again: the page keeps both views.
    if (pageIndex() >= 0) showPage(pageIndex());
}

void XmMxzWindow::rDigestOpt()
{
    frmDigestOpt d(*digest_, sys_.get(), sys_->AccConn(), this);
    if (d.exec() != QDialog::Accepted || pageIndex() < 0) return;
    // Rows in the cache carry digests already made with the old options.
    src_->clearViews();
    showPage(pageIndex());
}

void XmMxzWindow::rRestore() { restoreWidths(); }

void XmMxzWindow::rFind()
{
    // 项目明细账 lists accounts; 部门项目明细账 by department its departments; the others projects.
    int kind = 3;
    // The kind and the column key go together: 1 with ccode, 2 with cdept_id, 3 with citem_id.
    QString key = QStringLiteral("citem_id");
    if (book_ == XmBook::XmMxz) kind = 1, key = QStringLiteral("ccode");
    if (book_ == XmBook::BmXmMxz && !src_->byProject()) kind = 2, key = QStringLiteral("cdept_id");
    // The column is looked up in the grid's present layout, because project and department change
    // places with the view.
    deptproj::ShowQuickSeek(*sys_, this, grid(), kind, grid()->bookLayout().indexOf(key), kind == 3 ? q_.itemClass : QString());
}

void XmMxzWindow::rCode()
{
    if (book_ != XmBook::XmMxz) return;
    // Must come before the flag flips: widthsToKeep reads englishName_ to know which name column
    // the grid's widths belong to.
    layoutAgain(); // the widths kept as they are shown now
    englishName_ = !englishName_;
    // The source has its own copy of the flag for layout(); the two must change together.
    src_->setEnglishNames(englishName_);
    setPageStyle(pageStyle());
}

// Widths are kept as for the ordinary account name. While English names show, the two name columns
// go through SwapNameWidths here before being kept and again in keptWidthsFor on the way back, so
// a change to one method needs the same in the other.
QList<int> XmMxzWindow::widthsToKeep(const BookLayout&, const QList<int>& gridWidths) const
{
    if (!englishName_) return gridWidths;
    const BookLayout l = src_->layout(pageStyle());
    return deptproj::SwapNameWidths(gridWidths, l.indexOf(QStringLiteral("ccode_name")), l.indexOf(QStringLiteral("ccode_engl")));
}

QList<int> XmMxzWindow::keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const
{
    const QList<int> k = BookWindow::keptWidthsFor(layout, kept);
    if (!englishName_ || k.isEmpty()) return k;
    return deptproj::SwapNameWidths(k, layout.indexOf(QStringLiteral("ccode_name")), layout.indexOf(QStringLiteral("ccode_engl")));
}

void XmMxzWindow::onPageShown()
{
    deptproj::HideWaitLabel(lblMsg);
    const QMap<QString, QString>& h = currentPage().head;
    lblXm->setText(h.value(QStringLiteral("Bm")));
    lblXm->setVisible(!lblXm->text().isEmpty());
    lblMonth->setText(h.value(QStringLiteral("Month"), QStringLiteral("月份:")));
    // Called for its message alone: page() has already left a refused account without rows.
    accountRefused();
}

void XmMxzWindow::keyPressEvent(QKeyEvent* e)
{
    // F8 stands for 转换 and goes no further here; in the other books it takes the usual path below.
    if (e->key() == Qt::Key_F8 && book_ == XmBook::XmMxz) {
        runCommand(QStringLiteral("rCode"));
        return;
    }
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

// The dialog is built at the first search and kept for later ones, so it is filled again before
// each opening.
void XmMxzWindow::rSearch()
{
    if (!cond_) {
        auto* d = new XmMxzCondDialog(book_, sys_, this);
        cond_ = d;
    }
    if (auto* d = qobject_cast<XmMxzCondDialog*>(cond_.data())) {
        XmQuery q = q_;
        const QString pageKey = pageIndex() >= 0 ? pageRefs()[pageIndex()].key : QString();
        // The dialog opens on the project or account of the page now shown; with no page it keeps
        // the query's own.
        if (book_ == XmBook::XmMxz)
            q.project = pageKey.isEmpty() ? q.project : pageKey;
        else if (!pageKey.isEmpty())
            q.account = pageKey;
        d->showQuery(q);
    }
    cond_->exec();
}

QStringList XmDeptAccounts(SysObject& sys, const QString& itemClass) { return XmAccounts(sys, itemClass, false, true); }

XmMxzWindow* openXmMxzWindow(XmBook b) { return ofBookSession(xmMxzSlot(b).data()); }

// Reuses the book's open window or makes one, and gives it the query before it is shown. Returns
// null when the task is refused, so callers must test the result.
XmMxzWindow* showXmMxzBook(XmBook b, const XmQuery& q, bool taskBegun)
{
    XmMxzWindow* w = openXmMxzWindow(b);
    if (!w) {
        // Asked just for a new window, and skipped when the caller has already begun the task.
        if (!taskBegun && !bookTask(xmMxzFunctionId(b), -1)) return nullptr;
        w = new XmMxzWindow(b, bookSession());
    }
    w->setQuery(q);
    showBookWindow(w);
    return w;
}

} // namespace gl::books::project

/*
 * Asks for the conditions of four kinds of analysis table, computes the rows and shows them in one
 * window per kind. A launcher id leads to ShowAnalysisCond(), whose dialog turns its controls into
 * an AnalysisCond and hands it to showAnalysisTable(), which finds or creates the window and calls
 * LoadData(). LoadData() gives the window a new AnalysisSource: pages() builds the columns, and
 * the first page() loads the data, which later calls only format. The window slots and
 * condDialog() tie window and dialog together, so a table can be asked again with its former
 * choices.
 */
#include "books/analysis/AnalysisWindows.h"

#include "books/analysis/AnalysisRights.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "common/Refer.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/BoxPopups.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QToolBar>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::analysis {

namespace {

constexpr int kAnTint = 0xEEEED6;
// Positions 1 to 4 are the filter modes. The filter dialog labels button i with entry i + 1,
// mode() returns the same i + 1, and page() compares it with a row's rec or tj, so the order here
// must not change on its own.
const char* const kAnFilterWords[] = {"全部", "期初", "借方", "贷方", "期末"};
// These are Qt alignment values: left, right and horizontal centre, each joined with vertical
// centre (0x0080).
constexpr int kAnLeft = 0x0001 | 0x0080, kAnRight = 0x0002 | 0x0080, kAnCenter = 0x0004 | 0x0080;

// Holds one slot per kind, indexed by the enum value, so the values must run from 0 to 3 in the
// order XmTj, BmSz, ViewItem, ItemZc that the name arrays below follow too. The QPointer turns
// null by itself when the window is deleted, so a closed table reads as not open.
QPointer<AnalysisWindow>& anSlot(AnalysisKind k)
{
    static QPointer<AnalysisWindow> open[4];
    return open[int(k)];
}

// "code name" items of a query's two columns.
QStringList anItems(DbConnection& c, const QString& sql, const QVariantList& params = {})
{
    // Both columns are trimmed and joined by one blank, so "101 " and "Cash" give "101 Cash". The
    // code is got back everywhere below with section(' ', 0, 0), which works only while no code
    // has a blank inside.
    QStringList out;
    for (DbRecordset rs = c.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        out << rs.value(0).toString().trimmed() + QLatin1Char(' ') + rs.value(1).toString().trimmed();
    return out;
}

// Gives the codes of the ticked rows in list order. A null list gives an empty result, because
// some kinds of dialog have no such list, so a caller cannot tell a missing list from one with
// nothing ticked.
QStringList anChecked(const QListWidget* l)
{
    QStringList out;
    if (!l) return out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) out << l->item(i)->text().section(QLatin1Char(' '), 0, 0);
    return out;
}

// The date of a date box's text ("yyyy-mm-dd", full-width digits read too); invalid when none.
QDate anDate(const QString& text) { return SysObject::TextToDate(gl::foldWidth(text).trimmed()); }

// Passing the list as the item's parent appends the item and gives the list ownership of it. Ticks
// set before are lost with the old items, so a saved choice has to be applied after the fill.
void anFillList(QListWidget* l, const QStringList& items)
{
    l->clear();
    for (const QString& t : items) {
        auto* it = new QListWidgetItem(t, l);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// The window's task id and the bookTask() calls of the dialog all take the id from here, so that
// they mean the same task. IM1206 and GF1104 are launcher ids too, but their task runs under the
// GL id returned here.
QString analysisFunctionId(AnalysisKind k)
{
    switch (k) {
    case AnalysisKind::XmTj: return QStringLiteral("GL1206");
    case AnalysisKind::BmSz: return QStringLiteral("GL1104");
    case AnalysisKind::ViewItem: return QStringLiteral("GL120701");
    default: return QStringLiteral("GL120702");
    }
}

QString analysisCaption(AnalysisKind k)
{
    switch (k) {
    case AnalysisKind::XmTj: return QStringLiteral("项目统计表");
    case AnalysisKind::BmSz: return QStringLiteral("部门收支分析");
    case AnalysisKind::ViewItem: return QStringLiteral("在建工程项目开支情况表");
    default: return QStringLiteral("项目资产明细表");
    }
}

QString analysisCondCaption(AnalysisKind k)
{
    switch (k) {
    case AnalysisKind::XmTj: return QStringLiteral("项目统计条件");
    case AnalysisKind::BmSz: return QStringLiteral("部门收支分析条件");
    case AnalysisKind::ViewItem: return QStringLiteral("在建项目开支情况查询");
    default: return QStringLiteral("项目资产明细表条件");
    }
}

// ---------------------------------------------------------------- source

AnalysisSource::AnalysisSource(std::shared_ptr<SysObject> sys, AnalysisKind kind, AnalysisCond cond)
    : sys_(std::move(sys)), kind_(kind), cond_(std::move(cond))
{
}

// Hides columns in a copy, so layout_ keeps the full set and another style can show again what
// this one leaves out. The names must match those given in compute(): with two accounts and a
// style without quantities, s0 and s1 are hidden, and the department analysis hides hjsl as well.
BookLayout AnalysisSource::layout(PageStyle style) const
{
    BookLayout l = layout_;
    if (kind_ != AnalysisKind::XmTj && kind_ != AnalysisKind::BmSz) return l;
    // The page style shows or hides the quantity and foreign-amount column of every triple;
    // the amounts always show. Print and export take the columns as shown.
    QStringList hidden;
    // The triples follow the chosen accounts in one kind and the chosen departments in the other,
    // so n has to come from the same list that compute() loops over.
    const int n = kind_ == AnalysisKind::XmTj ? int(std::get<XmTjCond>(cond_).accounts.size()) : int(std::get<BmSzCond>(cond_).depts.size());
    if (!styleShowsQty(style)) {
        if (kind_ == AnalysisKind::BmSz) hidden << QStringLiteral("hjsl");
        for (int k = 0; k < n; ++k) hidden << QStringLiteral("s%1").arg(k);
    }
    if (!styleShowsForeign(style)) {
        if (kind_ == AnalysisKind::BmSz) hidden << QStringLiteral("hjwb");
        for (int k = 0; k < n; ++k) hidden << QStringLiteral("f%1").arg(k);
    }
    l.hide(hidden);
    return l;
}

QString AnalysisSource::dateText() const
{
    const PeriodList& p = sys_->Periods();
    // Conditions count months from 1 and the period list from 0: month 3 reads entry 2.
    auto month = [&](int m) { return p.MonthText(m - 1); };
    switch (kind_) {
    case AnalysisKind::XmTj: { const auto& c = std::get<XmTjCond>(cond_); return month(c.m1) + QLatin1Char('-') + month(c.m2); }
    case AnalysisKind::BmSz: { const auto& c = std::get<BmSzCond>(cond_); return month(c.m1) + QLatin1Char('-') + month(c.m2); }
    case AnalysisKind::ViewItem: return month(std::get<ViewItemCond>(cond_).period);
    default: return std::get<ItemZcCond>(cond_).date.toString(QStringLiteral("yyyy年MM月dd日"));
    }
}

// Works in two modes. With layoutOnly it rebuilds and stores the columns but loads no table rows;
// without it the rows are loaded and the stored columns stay as they are. Both modes clear rows_,
// so the layout pass has to come before the data pass.
void AnalysisSource::compute(BookStop& stop, bool layoutOnly)
{
    // computed_ is set before the load begins, so a stopped load is not started again when the
    // next page is asked for. A new run takes a new source, as LoadData() makes one.
    if (layoutOnly) layout_ = BookLayout();
    else computed_ = true;
    complete_ = true;
    rows_.clear();
    BookLayout l;
    switch (kind_) {
    case AnalysisKind::XmTj: {
        const auto& c = std::get<XmTjCond>(cond_);
        // The structure columns are read in the layout pass and kept for the data pass, so both
        // work with the same set.
        if (layoutOnly) structCols_ = XmTjStructCols(*sys_, c.itemClass);
        QStringList captions;
        for (const deptproj::XmListCol& sc : structCols_) captions << sc.caption;
        // Without the project rows the first column holds the categories alone, and the columns
        // of project data (department, structure values) are not shown.
        const QStringList head = XmTjHeader(*sys_, c.accounts, 0, c.byDept, captions,
                                            c.showItems ? XmTjNameCaption(*sys_, c.itemClass) : QStringLiteral("项目分类"));
        l.add(QStringLiteral("name"), {}, head[0], 2700, kAnLeft, 10);
        // Without project rows the department and structure columns stay in place with width 0
        // rather than being left out. page() writes to fixed cell positions, such as 2 + j for
        // structure value j, and these count the columns whether they are visible or not.
        if (c.byDept) l.add(QStringLiteral("dept"), {}, QStringLiteral("部门"), c.showItems ? 2000 : 0, kAnLeft, 10);
        // Structure columns: wide enough for the field or its caption, aligned and exported
        // by the field's type.
        for (const deptproj::XmListCol& sc : structCols_) {
            // The longer of field and caption sets the width: a field length of 6 and a caption of
            // 8 bytes give 105 * 8 = 840.
            const int width = c.showItems ? 105 * std::max(sc.length, SysObject::ByteLen(sc.caption)) : 0;
            const int align = sc.type == 1 || sc.type == 2 ? kAnRight : sc.type == 4 || sc.type == 5 ? kAnCenter : kAnLeft;
            const int kind = sc.type == 1 ? 4 : sc.type == 2 ? 7 : sc.type == 4 ? 8 : sc.type == 5 ? 1 : 10;
            l.add(QStringLiteral("lszd_") + sc.field, {}, sc.caption, width, align, kind);
        }
        l.add(QStringLiteral("tj"), {}, QStringLiteral("统计方式"), 900, kAnCenter, 10);
        l.add(QStringLiteral("hjfx"), QStringLiteral("合计"), QStringLiteral("方向"), 500, kAnCenter, 10);
        l.add(QStringLiteral("hjje"), QStringLiteral("合计"), QStringLiteral("金额"), 1600, kAnRight, 5);
        // Position in head of the first account's triple. Before it stand the name, the department
        // if shown, the structure columns, the row kind, the direction and the amount: with
        // departments and 2 structure columns lead is 5 + 2 = 7, and account k starts at 7 + 3 *
        // k. value() gives an empty heading if head should be shorter.
        const int lead = (c.byDept ? 5 : 4) + int(structCols_.size());
        for (int k = 0; k < c.accounts.size(); ++k) {
            const QString g = head.value(lead + 3 * k);
            l.add(QStringLiteral("s%1").arg(k), g, QStringLiteral("数量"), 1000, kAnRight, 7);
            l.add(QStringLiteral("f%1").arg(k), g, QStringLiteral("外币"), 1200, kAnRight, 5);
            l.add(QStringLiteral("m%1").arg(k), g, QStringLiteral("金额"), 1600, kAnRight, 5);
        }
        l.fixedCols = c.byDept ? 2 : 1;
        // Pages across carry each row's kind beside its name.
        l.repeatCols << l.indexOf(QStringLiteral("tj"));
        // This leaves the switch and not the method, because the columns in l are stored only
        // after the last case.
        if (layoutOnly) break;
        xmtj_ = LoadXmTj(*sys_, c, &stop, message_);
        // LoadXmTj() hands back rows without saying whether it got to the end, so an early stop is
        // read from the BookStop. LoadData() words its closing message by this flag.
        complete_ = !stop.stopped();
        break;
    }
    case AnalysisKind::BmSz: {
        const auto& c = std::get<BmSzCond>(cond_);
        l.add(QStringLiteral("code"), {}, QStringLiteral("科目编码"), 1200, kAnLeft, 10);
        l.add(QStringLiteral("name"), {}, QStringLiteral("科目名称"), 1800, kAnLeft, 10);
        l.add(QStringLiteral("tj"), {}, QStringLiteral("统计方式"), 900, kAnCenter, 10);
        l.add(QStringLiteral("hjfx"), QStringLiteral("合计"), QStringLiteral("方向"), 500, kAnCenter, 10);
        l.add(QStringLiteral("hjsl"), QStringLiteral("合计"), QStringLiteral("数量"), 1000, kAnRight, 7);
        l.add(QStringLiteral("hjwb"), QStringLiteral("合计"), QStringLiteral("外币"), 1200, kAnRight, 5);
        l.add(QStringLiteral("hjje"), QStringLiteral("合计"), QStringLiteral("金额"), 1600, kAnRight, 5);
        // The number in s, f and m is the position in the chosen departments and not a department
        // code. layout() builds the same names when it hides columns.
        for (int k = 0; k < c.depts.size(); ++k) {
            DeptRec d;
            sys_->GetDept(c.depts[k], d);
            const QString g = c.depts[k] + QLatin1Char(' ') + d.Name;
            l.add(QStringLiteral("s%1").arg(k), g, QStringLiteral("数量"), 1000, kAnRight, 7);
            l.add(QStringLiteral("f%1").arg(k), g, QStringLiteral("外币"), 1200, kAnRight, 5);
            l.add(QStringLiteral("m%1").arg(k), g, QStringLiteral("金额"), 1600, kAnRight, 5);
        }
        l.fixedCols = 2;
        l.repeatCols << l.indexOf(QStringLiteral("tj"));
        if (layoutOnly) break;
        bmsz_ = LoadBmSz(*sys_, c, message_);
        if (bmsz_.noData) ui::MsgBox(QStringLiteral("没有发生!"), ui::vbInformation, QStringLiteral("提示信息"));
        break;
    }
    case AnalysisKind::ViewItem: {
        const auto& c = std::get<ViewItemCond>(cond_);
        if (layoutOnly) {
            // The value columns of this table are read from the database, so their number is not
            // fixed. h0 and h1 are the two heading lines: code and name take entries 0 and 1,
            // value column k takes entry k + 2, and the last entry of h0 heads the closing column.
            const QVector<ViewItemCol> cols = ReadViewItemCols(*sys_->AccConn());
            const QStringList h0 = ViewItemHeader(cols, 0), h1 = ViewItemHeader(cols, 1);
            l.add(QStringLiteral("code"), {}, h0[0], 1800, kAnLeft, 10);
            l.add(QStringLiteral("name"), {}, h0[1], 2200, kAnLeft, 10);
            for (int k = 0; k < cols.size(); ++k) l.add(QStringLiteral("v%1").arg(k), h0[k + 2], h1[k + 2], 1400, kAnRight, 5);
            l.add(QStringLiteral("qmhj"), {}, h0.last(), 1400, kAnRight, 5);
            l.fixedCols = 2;
            break;
        }
        // The strip says so at the end, whatever ended the computation.
        struct Done {
            // A reference to message_ is enough, as the object lives only inside this case. Its
            // destructor runs at the break and also when LoadViewItem() throws.
            const XmTjProgress& say;
            ~Done()
            {
                // Destructors are noexcept by default, so a callback that throws here would end
                // the program. The test covers a source that was given no callback.
                if (say) say(QStringLiteral("计算完毕。"));
            }
        } done{message_};
        const ViewItemResult r = LoadViewItem(*sys_, c, &stop, message_);
        // An incomplete run shows its project rows in place of the finished table. Both lists have
        // the same type, so this binds to one of them without a copy, and r has to live until the
        // loop is done.
        const QVector<ViewItemRow>& rows = r.complete ? r.table : r.projects;
        for (const ViewItemRow& x : rows) {
            BookRow b;
            b.cells = ViewItemCells(x);
            if (x.kind == ViewItemRow::Total) b.kind = BookRowKind::Total;
            rows_ << b;
        }
        complete_ = r.complete;
        break;
    }
    case AnalysisKind::ItemZc: {
        const auto& c = std::get<ItemZcCond>(cond_);
        const QStringList h0 = ItemZcHeader(0), h1 = ItemZcHeader(1);
        // One width for each column, in the order of the zc constants. The language fills missing
        // entries with 0, so a column added without a width here would get width 0 and no compile
        // error.
        static const int widths[zcColCount] = {1000, 1000, 900, 0, 1500, 2500, 1000, 1000, 1000, 1000, 1600, 1000,
                                               800, 800, 1200, 1400, 1400, 1400, 1600, 500, 800, 800, 2500};
        for (int k = 0; k < zcColCount; ++k) {
            // With a second heading line the column stands in a group named by h0. With an empty
            // h1 it stands alone, and its h0 text becomes its own heading.
            const bool grouped = !h1[k].isEmpty();
            // The range test needs the constants from zcSingle to zcEquipTotal to follow one
            // another and to be money columns throughout; k <= zcVoucher below relies on the order
            // in the same way. A constant inserted between them takes on their alignment and
            // number format.
            const bool money = k == zcBuildCost || (k >= zcSingle && k <= zcEquipTotal);
            l.add(QStringLiteral("c%1").arg(k), grouped ? h0[k] : QString(), grouped ? h1[k] : h0[k], widths[k],
                  money || k == zcNumber ? kAnRight : (k <= zcVoucher || k == zcIfInstall ? kAnCenter : kAnLeft),
                  money ? 5 : (k == zcNumber ? 7 : 10));
        }
        l.fixedCols = 4;
        if (layoutOnly) break;
        const ItemZcResult r = LoadItemZc(*sys_, c, &stop, message_);
        for (const ItemZcRow& x : r.rows) {
            BookRow b;
            b.cells = x.cells;
            // AssetTotal has to be tested first, since it is also different from Detail and would
            // otherwise get the common tint. Every row that is not Detail becomes a Total row.
            if (x.kind == ItemZcRow::AssetTotal) b.backColor = 0x00FF00;
            else if (x.kind != ItemZcRow::Detail) b.backColor = kAnTint;
            if (x.kind != ItemZcRow::Detail) b.kind = BookRowKind::Total;
            rows_ << b;
        }
        complete_ = r.complete;
        break;
    }
    }
    if (layoutOnly) layout_ = l;
}

// Runs the layout pass, so layout() has its columns before a page is drawn. For the department
// analysis the keys 0, 1 and 2 are the numbers page() hands to BmSzTab(), and their order is that
// of the window's tabs, which choose a page by position. The other kinds have a single page.
QVector<BookPageRef> AnalysisSource::pages()
{
    BookStop none;
    compute(none, true);
    if (kind_ == AnalysisKind::BmSz)
        return {{QStringLiteral("0"), QStringLiteral("全部")}, {QStringLiteral("1"), QStringLiteral("收入科目")}, {QStringLiteral("2"), QStringLiteral("费用科目")}};
    return {{QStringLiteral("0"), analysisCaption(kind_)}};
}

// Loads on the first call only and afterwards formats the kept result for the page and filter
// asked for. ViewItem and ItemZc have finished rows in rows_, which are passed on as they are.
BookPage AnalysisSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    if (!computed_) compute(stop, false);
    BookPage p;
    p.ref = ref;
    p.head.insert(QStringLiteral("Header"), kind_ == AnalysisKind::BmSz ? QStringLiteral("部门收支分析表") : analysisCaption(kind_));
    p.head.insert(QStringLiteral("Month"), dateText());
    if (kind_ == AnalysisKind::BmSz) {
        static const char* tabs[] = {"(全部)", "(收入科目)", "(费用科目)"};
        // qBound() keeps the index within the three texts, and a key that is not a number counts
        // as 0.
        const QString formatting = QStringLiteral("正在格式化数据行") + QString::fromUtf8(tabs[qBound(0, ref.key.toInt(), 2)]);
        int band = 0;
        for (const BmSzRow& r : BmSzTab(bmsz_, ref.key.toInt())) {
            if (filter_ && r.rec != filter_) continue;
            // Counts the rows already taken plus one, so rows that the filter drops are not
            // counted.
            if (message_) message_(formatting + QString::number(p.rows.size() + 1));
            BookRow b;
            b.cells = BmSzCells(r, sys_->AccInfo().QtyDecimals);
            // With a filter on, the rows no longer stand in their groups, so each kept row has to
            // carry the account's code and name itself.
            if (filter_) {
                b.cells[0] = r.kmCode;
                b.cells[1] = r.kmName;
            }
            if (r.isTotal()) b.kind = BookRowKind::Total;
            // Without a filter four rows share a colour: rows 0 to 3 give 0 after the division and
            // are tinted, rows 4 to 7 give 1 and are not. With a filter the colour changes at each
            // row. band counts only the rows that are shown.
            b.backColor = (filter_ ? band++ : band++ / 4) % 2 == 0 ? kAnTint : -1;
            p.rows << b;
        }
        return p;
    }
    if (kind_ == AnalysisKind::XmTj) {
        const bool byDept = std::get<XmTjCond>(cond_).byDept;
        int band = 0;
        for (const XmTjRow& r : xmtj_) {
            if (filter_ && r.tj != filter_) continue;
            if (message_) message_(QStringLiteral("正在格式化数据行") + QString::number(p.rows.size() + 1));
            BookRow b;
            b.cells = XmTjCells(r, sys_->AccInfo().QtyDecimals, byDept);
            if (filter_) {
                // Filtered rows name their project (and department) and show its structure
                // values on every row.
                b.cells[0] = r.dispName;
                if (byDept) b.cells[1] = r.deptName;
                // The structure values begin after the name and, if shown, the department: value 0
                // goes to cell 2 with departments and to cell 1 without them.
                for (int j = 0; j < r.lszd.size(); ++j) b.cells[(byDept ? 2 : 1) + j] = r.lszd[j];
            }
            b.kind = r.kind == XmTjRow::Total ? BookRowKind::Total : BookRowKind::Line;
            // Filtered rows band one by one, whole tables by their groups of four.
            if (filter_ ? (band++ % 2 == 0) : r.kind != XmTjRow::Project) b.backColor = kAnTint;
            // The codes go along in the row's key under their field names, because the cells hold
            // display text from which a code could not be read back reliably.
            b.key.insert(QStringLiteral("citem_id"), r.itemCode);
            if (byDept) b.key.insert(QStringLiteral("cdept_id"), r.deptCode);
            p.rows << b;
        }
        return p;
    }
    p.rows = rows_;
    return p;
}

// ---------------------------------------------------------------- window

namespace {
// The tables' toolbar: 设置 打印 预览 输出 | the table's own command | 帮助 退出.
QList<BookTool> analysisTools(const BookTool& own)
{
    // The empty entries are the separators, and own is the one command in which the calling table
    // differs.
    return {{QStringLiteral("rSetup"), QStringLiteral("打印设置"), 263}, {QStringLiteral("rPrint"), QStringLiteral("打印"), 141},
            {QStringLiteral("rPreview"), QStringLiteral("打印预览"), 140}, {QStringLiteral("rDataOut"), QStringLiteral("数据输出"), 235},
            {}, own, {}, {QStringLiteral("rHelp"), QStringLiteral("帮助"), 125}, {QStringLiteral("rExit"), QStringLiteral("退出"), 118}};
}
} // namespace

// Builds the window for all four kinds, and the kind decides names, styles, tabs, toolbar and
// menu. sys is copied into sys_ before it is moved into setSession(), so code in the body after
// that call has to use sys_, as sys is then empty.
AnalysisWindow::AnalysisWindow(AnalysisKind kind, std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookWindow(analysisCaption(kind), parent), kind_(kind), sys_(sys)
{
    static const char* names[] = {"frmXmTjTable", "frmBmSzFx", "frmViewItem", "frmItemZc"};
    // ViewItem and ItemZc share a print key, and the window name passed beside it tells them
    // apart. printFormatKey() holds the same list, so a change belongs in both places.
    static const char* printKeys[] = {"GLXmTj", "GLBmSz", "GLXmMxzJe", "GLXmMxzJe"};
    setObjectName(QLatin1String(names[int(kind)]));
    setSession(std::move(sys));
    setTaskId(analysisFunctionId(kind));
    setPrintKey(QLatin1String(printKeys[int(kind)]), QLatin1String(names[int(kind)]));
    if (kind == AnalysisKind::XmTj || kind == AnalysisKind::BmSz) {
        // The four page styles in the order of the table's list; 金额式 at first.
        setStyles({PageStyle::Je, PageStyle::WbJe, PageStyle::SlJe, PageStyle::SlWb});
        styleCombo()->setObjectName(QStringLiteral("Combo1"));
    } else {
        setStyles({PageStyle::Je});
    }
    setPageCaption(QStringLiteral("表"));
    if (kind == AnalysisKind::BmSz) {
        // The three pages are tabs over the grid; a tab shows its page through the page box,
        // which stays hidden behind them.
        SSTab1 = new QTabBar(this);
        SSTab1->setObjectName(QStringLiteral("SSTab1"));
        SSTab1->setExpanding(false);
        SSTab1->setDrawBase(false);
        for (const char* t : {"全部", "收入科目", "费用科目"}) SSTab1->addTab(QString::fromUtf8(t));
        // Inserting at the grid's index puts the tabs directly before it. If the grid were not a
        // direct item of this layout, indexOf() would give -1 and the tabs would land at the end.
        if (auto* root = qobject_cast<QBoxLayout*>(layout())) root->insertWidget(root->indexOf(grid()), SSTab1);
        pageBoxLabel()->hide();
        pageCombo()->hide();
        // The combo box makes the actual page change, so tabs and combo entries must have the same
        // order. The range test ignores a tab for which the combo has no entry yet.
        connect(SSTab1, &QTabBar::currentChanged, this, [this](int i) {
            if (i >= 0 && i < pageCombo()->count()) pageCombo()->setCurrentIndex(i);
        });
        connect(this, &BookWindow::pageShown, this, [this](int i) {
            // Without the blocker, moving the tab to the page just shown would send currentChanged
            // and set the page box once more.
            const QSignalBlocker quiet(SSTab1);
            SSTab1->setCurrentIndex(i);
        });
    }
    // The project statistics and department analysis are asked again from their menu item:
    // their toolbar has no 查询 and nothing to locate.
    const bool table = kind == AnalysisKind::XmTj || kind == AnalysisKind::BmSz;
    if (!table) {
        // The construction and asset tables are asked again through 查询 and have no locator.
        addCommand(QStringLiteral("rSearch"), [this] {
            // The dialog kept with the table comes back as it was left.
            if (condDialog()) condDialog()->exec();
            else ShowAnalysisCond(kind_);
        }, QStringLiteral("查询"));
        removeCommand(QStringLiteral("rFind"));
        // Their buttons carry no tips of their own: each tip is the button's caption.
        setToolLayout({{QStringLiteral("rSetup"), {}, 263}, {QStringLiteral("rPrint"), {}, 141}, {QStringLiteral("rPreview"), {}, 140},
                       {QStringLiteral("rDataOut"), {}, 235}, {}, {QStringLiteral("rSearch"), {}, 122}, {}, {QStringLiteral("rHelp"), {}, 125},
                       {QStringLiteral("rExit"), {}, 118}});
        // The button comes from the base window and is found by its object name; if there is none,
        // nothing is renamed.
        if (auto* stop = findChild<QPushButton*>(QStringLiteral("cmdStop"))) stop->setText(QStringLiteral("停止处理"));
    }
    if (kind == AnalysisKind::BmSz) titleLabel()->setText(QStringLiteral("部门收支分析表"));
    if (kind == AnalysisKind::ViewItem || kind == AnalysisKind::ItemZc) {
        // The construction table is in ten-thousands, the asset table in yuan.
        auto* unit = new QLabel(kind == AnalysisKind::ViewItem ? QStringLiteral("单位：万元") : QStringLiteral("单位：元"), this);
        unit->setObjectName(QStringLiteral("lblUnit"));
        topBar()->addWidget(unit);
    }
    // showMessage() writes to this label without a null check, so the label has to exist before
    // anything reports progress or shows a page.
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->hide();
    topBar()->addWidget(lblMsg);
    if (kind == AnalysisKind::XmTj || kind == AnalysisKind::BmSz) {
        addCommand(QStringLiteral("rFilt"), [this] { rFilt(); }, QStringLiteral("过滤"));
        removeCommand(QStringLiteral("rFind"));
        setToolLayout(analysisTools({QStringLiteral("rFilt"), QStringLiteral("过滤"), 120}));
        setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                         QStringLiteral("se2"), QStringLiteral("filt"), QStringLiteral("se5"), QStringLiteral("help")});
        // The grid, the title with its month range and the progress strip share one menu.
        disconnect(grid(), &QWidget::customContextMenuRequested, this, nullptr);
        for (QWidget* w : {static_cast<QWidget*>(grid()), static_cast<QWidget*>(titleLabel()), static_cast<QWidget*>(pageLabel()),
                           static_cast<QWidget*>(lblMsg)}) {
            // Qt sends customContextMenuRequested only under this policy, so each of the four
            // widgets needs it. The grid's former connection to this window is cut above,
            // otherwise one right click could run two handlers.
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this, [this] { showRightMenu(); });
        }
    }
}

void AnalysisWindow::showRightMenu()
{
    // A table that had nothing to show (没有发生!) offers nothing.
    if (noData_) return;
    PopupRightMenu(this, menuKeywords());
}

// ---------------------------------------------------------------- filter

AnalysisFilterDialog::AnalysisFilterDialog(AnalysisKind kind, QWidget* parent) : QDialog(parent)
{
    setObjectName(kind == AnalysisKind::BmSz ? QStringLiteral("frmBmSzFilter") : QStringLiteral("frmXmTjFilter"));
    setWindowTitle(QStringLiteral("过滤"));
    auto* v = new QVBoxLayout(this);
    chkGL_Down = new QCheckBox(QStringLiteral("取消过滤"), this);
    chkGL_Down->setObjectName(QStringLiteral("chkGL_Down"));
    v->addWidget(chkGL_Down);
    auto* box = new QGroupBox(QStringLiteral("过滤方式"), this);
    auto* h = new QHBoxLayout(box);
    const char* names[] = {"optQc", "optJf", "optDf", "optQm"};
    for (int i = 0; i < 4; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(kAnFilterWords[i + 1]), box);
        opt[i]->setObjectName(QLatin1String(names[i]));
        h->addWidget(opt[i]);
    }
    v->addWidget(box);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancal = new QPushButton(QStringLiteral("取消"), this);
    cmdCancal->setObjectName(QStringLiteral("cmdCancal"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancal);
    v->addLayout(buttons);
    // The department analysis offers 期初 first.
    if (kind == AnalysisKind::BmSz) opt[0]->setChecked(true);
    // The buttons are greyed but keep their choice, so unticking the box brings the former filter
    // back.
    connect(chkGL_Down, &QCheckBox::toggled, this, [this](bool on) {
        for (QRadioButton* o : opt) o->setEnabled(!on);
    });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancal, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives 0 for no filter and 1 to 4 for the words of kAnFilterWords. The tick box wins over a
// chosen button. The project statistics start with no button chosen, so OK without a choice gives
// 0 as well.
int AnalysisFilterDialog::mode() const
{
    if (chkGL_Down->isChecked()) return 0;
    for (int i = 0; i < 4; ++i)
        if (opt[i]->isChecked()) return i + 1;
    return 0;
}

// The dialog is made once and kept, so it opens again with the last choice. Before the first
// LoadData() there is no source and nothing to filter. An error from the reload arrives here after
// applyFilter() has cleared the progress strip.
void AnalysisWindow::rFilt()
{
    AnalysisSource* s = analysisSource();
    if (!s) return;
    try {
        if (!filter_) filter_ = new AnalysisFilterDialog(kind_, this);
        if (filter_->exec() != QDialog::Accepted) return;
        applyFilter(filter_->mode());
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

// Sets the mode and has the pages formatted again. An unchanged mode returns at once, which spares
// a needless reload.
void AnalysisWindow::applyFilter(int mode)
{
    AnalysisSource* s = analysisSource();
    if (!s || mode == s->filter()) return;
    showMessage(QStringLiteral("正在") + (mode ? QString() : QStringLiteral("取消")) + QStringLiteral("过滤")
                + (kind_ == AnalysisKind::BmSz ? QStringLiteral("...") : QStringLiteral(",请稍候...")));
    s->setFilter(mode);
    // The key is taken before the reload, which builds the pages anew; showPageKey() then returns
    // to the page the operator was on, such as the same tab of the department analysis.
    const QString key = currentPage().ref.key;
    try {
        reload();
        showPageKey(key);
    } catch (...) {
        // The strip must not go on saying that a filter is running when the reload has failed. The
        // error itself goes on to rFilt(), which shows it.
        showMessage({});
        throw;
    }
    showMessage({});
}

// Gives null as long as no source is set, since dynamic_cast passes null through. Callers have to
// test for it.
AnalysisSource* AnalysisWindow::analysisSource() const { return dynamic_cast<AnalysisSource*>(source()); }

// Starts a run with a new source, so no rows of the former condition can show up. The message
// callback has to be set before reload(), which does the computing. The closing message has to
// come after it, because showing a page clears the strip.
void AnalysisWindow::LoadData(const AnalysisCond& c)
{
    static const char* texts[] = {"正在调入项目统计表...", "正在计算,请稍候...", "正在取费用科目和其它科目...", "正在调入数据..."};
    showMessage(QString::fromUtf8(texts[int(kind_)]));
    auto source = std::make_shared<AnalysisSource>(sys_, kind_, c);
    // The callback holds the bare window pointer, so the source must not report progress once the
    // window is gone.
    source->setMessage([this](const QString& t) { showMessage(t); });
    setSource(source);
    try {
        reload();
    } catch (...) {
        showMessage({});
        throw;
    }
    // A stopped project statistics table shows nothing: its totals would be wrong.
    showMessage(kind_ == AnalysisKind::XmTj && !source->complete() ? QStringLiteral("计算已停止，项目统计表未生成！") : QString());
    // This is known only after the load. It decides whether the output buttons work and whether
    // the right-click menu opens.
    noData_ = source->noData();
    enableOutput();
}

// Called after a load and again from showEvent(), because a first load can come before the toolbar
// exists. The actions are found by name, and one that a kind does not have is passed over.
void AnalysisWindow::enableOutput()
{
    if (!toolBar()) return;
    for (const char* name : {"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "tbFilt"})
        if (QAction* a = toolBar()->findChild<QAction*>(QLatin1String(name))) a->setEnabled(!noData_);
}

// F3 ends here, and since a key event starts out accepted, the parent does not get it either.
// Other keys go to bookKeys() first and reach the base window only if that does not take them.
void AnalysisWindow::keyPressEvent(QKeyEvent* e)
{
    // The tables name no F3: it does nothing here.
    if (e->key() == Qt::Key_F3) return;
    if (bookKeys(e, QString())) return;
    BookWindow::keyPressEvent(e);
}

void AnalysisWindow::showEvent(QShowEvent* e)
{
    BookWindow::showEvent(e); // the toolbar is built on the first show
    enableOutput();
}

// The dialog handed over by setCondDialog() goes with its table. deleteLater() waits for the event
// loop, so a dialog with one of its methods still on the stack is not destroyed under it.
AnalysisWindow::~AnalysisWindow()
{
    if (cond_) cond_->deleteLater();
}

// An empty text hides the strip. repaint() draws at once, whereas an ordinary update would wait
// for the event loop, which a running computation does not return to by itself.
void AnalysisWindow::showMessage(const QString& text)
{
    lblMsg->setText(text);
    lblMsg->setVisible(!text.isEmpty());
    if (!text.isEmpty()) lblMsg->repaint();
}

// Takes the base window's values and replaces two of them, as insert() overwrites an existing key.
// Without a source the base window's Month stays.
QMap<QString, QString> AnalysisWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    h.insert(QStringLiteral("Header"), titleLabel()->text()); // the print names what the window names
    if (const AnalysisSource* s = analysisSource()) h.insert(QStringLiteral("Month"), s->dateText());
    return h;
}

// Serves both rSetup() and pageJob(), so the format the operator sets up is the one the page is
// printed with.
QString AnalysisWindow::printFormatKey() const
{
    static const char* keys[] = {"GLXmTj", "GLBmSz", "GLXmMxzJe", "GLXmMxzJe"};
    return QLatin1String(keys[int(kind_)]);
}

void AnalysisWindow::rSetup() { BookPrintSetup(*printControl(), printFormatKey()); }

BookPrintJob AnalysisWindow::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    job.formatKey = printFormatKey();
    return job;
}

void AnalysisWindow::onPageShown()
{
    // The rows of the page are formatted: the strip has nothing more to say (a load or a filter
    // says what it leaves).
    showMessage({});
    const AnalysisSource* s = analysisSource();
    pageLabel()->setText(s ? s->dateText() : QString());
    if (kind_ == AnalysisKind::ItemZc) {
        // The date column shows whole dates.
        const int need = grid()->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"))
                         + 2 * (grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1) + 6;
        // The column is only ever widened, so one that is already wider keeps its width, and a
        // hidden column is left alone.
        if (!grid()->isColumnHidden(zcDate) && grid()->columnWidth(zcDate) < need) grid()->setColumnWidth(zcDate, need);
    }
}

void AnalysisWindow::closeEvent(QCloseEvent* e)
{
    BookWindow::closeEvent(e);
}

// Gives null when the kind has no open window. The dialog code uses this to decide whether a task
// has to be begun or ended.
AnalysisWindow* openAnalysisWindow(AnalysisKind k) { return anSlot(k).data(); }

// ---------------------------------------------------------------- condition dialog

namespace {

bool anWizard(AnalysisKind k) { return k == AnalysisKind::XmTj || k == AnalysisKind::BmSz; }

// The picture of a step (number 1..3) by its state: 0 pending (grey ring), 1 current (blue
// disc), 2 done (green disc with a tick).
QPixmap anStepPicture(int step, int state)
{
    QPixmap pm(32, 32);
    // The pixels of a new QPixmap are undefined, so it has to be cleared before anything is
    // painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = state == 0 ? QColor(160, 160, 160) : state == 1 ? QColor(30, 100, 200) : QColor(40, 150, 60);
    p.setPen(QPen(colour, 2));
    p.setBrush(state == 0 ? QBrush(Qt::white) : QBrush(colour));
    // The ellipse is set 2 pixels in from the edge, because half of the pen's width falls outside
    // its outline and would otherwise be cut off.
    p.drawEllipse(QRectF(2, 2, 28, 28));
    if (state == 2) {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(9, 16), QPointF(14, 21), QPointF(23, 11)});
    } else {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(state == 0 ? colour : QColor(Qt::white));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::number(step));
    }
    return pm;
}

} // namespace

// Creates only the controls that the kind needs; the other methods test the pointers before using
// controls that not every kind has. The class box is filled near the end, because fillClass()
// writes to the project, grade and account controls and needs them all built.
AnalysisCondDialog::AnalysisCondDialog(AnalysisKind kind, std::shared_ptr<SysObject> sys, QWidget* parent)
    : QDialog(parent), kind_(kind), sys_(std::move(sys))
{
    static const char* names[] = {"frmXmTjCon", "frmBmSzCon", "frmViewItemCon", "frmItemZCCon"};
    setObjectName(QLatin1String(names[int(kind)]));
    setWindowTitle(analysisCondCaption(kind));
    auto* body = new QVBoxLayout;
    auto* form = new QFormLayout;
    body->addLayout(form);
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QLatin1String(name)); return w; };
    // The project statistics and the department analysis ask their choices frame by frame,
    // one frame per step, laid over one another.
    const bool framed = anWizard(kind);
    if (framed) {
        pages_ = new QStackedWidget(this);
        pages_->setObjectName(QStringLiteral("pages"));
        body->addWidget(pages_);
    }
    // Besides making the group box this points form at the box's layout, so every addRow() that
    // follows lands in it. The order of the frame() calls is therefore the order of the steps, and
    // a control belongs to the frame opened last before it.
    auto frame = [&](const char* name, const QString& caption) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        form = new QFormLayout(g);
        if (pages_) pages_->addWidget(g);
        else body->addWidget(g);
        return g;
    };
    DbConnection& db = *sys_->AccConn();
    if (kind == AnalysisKind::XmTj) frame("Frame1", QStringLiteral("请选择统计的项目大类及项目"));
    if (kind != AnalysisKind::BmSz) {
        cboItem = new QComboBox(this);
        named(cboItem, "cboItem");
        form->addRow(QStringLiteral("项目大类"), cboItem);
        lstXm = new QListWidget(this);
        named(lstXm, "lstXm");
        lstXm->setMaximumHeight(150);
        form->addRow(QStringLiteral("项目"), lstXm);
    }
    if (kind == AnalysisKind::XmTj) {
        // Which accounts the table covers: without departments, or with departments and
        // without persons (rows per project and department).
        auto* box = new QGroupBox(QStringLiteral("核算科目类型"), this);
        named(box, "Frame5");
        auto* h = new QHBoxLayout(box);
        optXm = new QRadioButton(QStringLiteral("其它项目类"), box);
        named(optXm, "optXm");
        optXmBm = new QRadioButton(QStringLiteral("项目部门类"), box);
        named(optXmBm, "optXmBm");
        optXm->setChecked(true);
        h->addWidget(optXm);
        h->addWidget(optXmBm);
        form->addRow(box);
        // The two buttons exclude each other, so listening to one covers a change in either
        // direction. The refill also drops the ticks in the project and account lists.
        connect(optXmBm, &QRadioButton::toggled, this, [this] { fillClass(); });
        // The category grades shown and whether the projects are shown under them.
        auto* grades = new QGroupBox(QStringLiteral("项目级次范围"), this);
        named(grades, "Frame4");
        auto* g = new QHBoxLayout(grades);
        txtStartGrade = new QSpinBox(grades);
        named(txtStartGrade, "txtStartGrade");
        txtEndGrade = new QSpinBox(grades);
        named(txtEndGrade, "txtEndGrade");
        // A provisional range: fillClass() sets the real one once it knows how many category
        // grades the class has.
        for (QSpinBox* b : {txtStartGrade, txtEndGrade}) b->setRange(1, 1);
        auto* l1 = new QLabel(QStringLiteral("起始级次"), grades);
        l1->setBuddy(txtStartGrade);
        auto* l2 = new QLabel(QStringLiteral("结束级次"), grades);
        l2->setBuddy(txtEndGrade);
        g->addWidget(l1);
        g->addWidget(txtStartGrade);
        g->addWidget(new QLabel(QStringLiteral("-"), grades));
        g->addWidget(l2);
        g->addWidget(txtEndGrade);
        chkGrade = new QCheckBox(QStringLiteral("显示项目"), grades);
        named(chkGrade, "chkGrade");
        chkGrade->setChecked(true);
        g->addWidget(chkGrade);
        g->addStretch();
        form->addRow(grades);
        // The last grade is never above the first.
        connect(txtStartGrade, &QSpinBox::valueChanged, this, [this](int v) { txtEndGrade->setMinimum(v); });
    }
    if (kind == AnalysisKind::XmTj) frame("Frame2", QStringLiteral("请选择进行统计的科目"));
    if (kind == AnalysisKind::BmSz) frame("Frame2", QStringLiteral("请选择进行分析的科目"));
    if (kind == AnalysisKind::XmTj || kind == AnalysisKind::BmSz || kind == AnalysisKind::ItemZc) {
        CtlSelList1 = new QListWidget(this);
        named(CtlSelList1, "CtlSelList1");
        CtlSelList1->setMaximumHeight(framed ? 150 : 170);
        if (framed) {
            form->addRow(CtlSelList1);
        } else {
            // The asset table's accounts wait behind 科目范围: once opened, the chosen accounts
            // restrict the table and one must be chosen.
            cmdKm = new QPushButton(QStringLiteral("科目范围"), this);
            named(cmdKm, "cmdKm");
            cmdKm->setAutoDefault(false);
            form->addRow(QString(), cmdKm);
            auto* panel = new QGroupBox(QStringLiteral("科目范围"), this);
            named(panel, "Frame2");
            (new QVBoxLayout(panel))->addWidget(CtlSelList1);
            panel->hide();
            form->addRow(panel);
            connect(cmdKm, &QPushButton::clicked, this, [this, panel] {
                panel->show();
                // The disabled button is the only record that the panel is open. accountsOpen()
                // reads it, and applyItems() clicks the button only while it is still enabled.
                cmdKm->setEnabled(false);
                adjustSize();
            });
        }
    }
    if (kind == AnalysisKind::BmSz) {
        frame("Frame3", QStringLiteral("请选择进行分析的部门"));
        CtlSelList2 = new QListWidget(this);
        named(CtlSelList2, "CtlSelList2");
        CtlSelList2->setMaximumHeight(150);
        form->addRow(CtlSelList2);
        // A list that cannot be read says which, and what comes after it is not filled.
        const char* failed = "没有部门核算的科目！";
        try {
            // Only the accounts the operator is authorised for.
            AnalysisRights rights(*sys_);
            // An account is listed when it is a detail account with bdept set or when such an
            // account lies under it. With detail account 550101, account 5501 is listed too,
            // because its code is the beginning of the longer one; the detail account matches
            // itself.
            QStringList accounts;
            for (const QString& a : anItems(db, QStringLiteral("SELECT ccode, ccode_name FROM code WHERE EXISTS (SELECT 1 FROM code d WHERE d.bdept = 1 "
                                                               "AND d.bend = 1 AND substr(d.ccode, 1, length(code.ccode)) = code.ccode) ORDER BY ccode")))
                if (rights.account(a.section(QLatin1Char(' '), 0, 0))) accounts << a;
            anFillList(CtlSelList1, accounts);
            // From here on an error concerns the departments. The account list above is filled by
            // then and stays as it is.
            failed = "没有定义部门目录！";
            QStringList depts;
            for (const QString& d : anItems(db, QStringLiteral("SELECT cDepCode, cDepName FROM department ORDER BY cDepCode")))
                if (rights.dept(d.section(QLatin1Char(' '), 0, 0))) depts << d;
            anFillList(CtlSelList2, depts);
        } catch (const std::exception&) {
            ui::MsgBox(QString::fromUtf8(failed), ui::vbInformation, QStringLiteral("提示信息"));
        }
    }
    if (kind == AnalysisKind::XmTj) frame("Frame3", QStringLiteral("请选择进行统计的月份"));
    if (kind == AnalysisKind::BmSz) frame("Frame4", QStringLiteral("请选择进行分析的月份"));
    if (kind != AnalysisKind::ItemZc) {
        cboMonthStart = new QComboBox(this);
        named(cboMonthStart, kind == AnalysisKind::ViewItem ? "cboMonth1" : "cboMonthStart");
        const PeriodList& p = sys_->Periods();
        // The entries follow the period list without gaps, so index + 1 is the month number that
        // items() saves and makeCond() uses.
        for (int i = 0; i < p.Count(); ++i) cboMonthStart->addItem(p.MonthText(i));
        form->addRow(kind == AnalysisKind::ViewItem ? QStringLiteral("月份") : QStringLiteral("起始月份"), cboMonthStart);
        if (kind != AnalysisKind::ViewItem) {
            cboMonthEnd = new QComboBox(this);
            named(cboMonthEnd, "cboMonthEnd");
            for (int i = 0; i < p.Count(); ++i) cboMonthEnd->addItem(p.MonthText(i));
            // Login period 1 is index 0. max() turns a period of 0 into the first month, where an
            // index of -1 would leave the box with nothing selected.
            cboMonthEnd->setCurrentIndex(std::max(0, sys_->LoginInfo().Period - 1));
            form->addRow(QStringLiteral("终止月份"), cboMonthEnd);
        }
    }
    if (framed) {
        // What the filter of the table does with it.
        auto* hint = new QLabel(kind == AnalysisKind::XmTj
                                    ? QStringLiteral("    用户可以在分析过程中，用过滤功能显示需要得到的数据。              "
                                                     "如：用户希望得到所有项目借方发生额的统计表，只需在显示数据界面点中过滤功能，并选择借方即可。")
                                    : QStringLiteral("     用户可以在分析过程中，用过滤功能显示需要得到的数据。     "
                                                     "如：用户希望得到收入科目发生额的分析表，只需在显示数据界面点中收入科目页签，并在过滤功能中选择贷方即可。"),
                                this);
        hint->setObjectName(QStringLiteral("lblHint"));
        hint->setWordWrap(true);
        if (kind == AnalysisKind::BmSz) {
            auto* f5 = new QGroupBox(this);
            f5->setObjectName(QStringLiteral("Frame5"));
            (new QVBoxLayout(f5))->addWidget(hint);
            form->addRow(f5);
        } else {
            form->addRow(hint);
        }
    }
    if (kind == AnalysisKind::ViewItem) {
        chkClude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
        named(chkClude, "chkClude");
        form->addRow(QString(), chkClude);
    }
    if (kind == AnalysisKind::ItemZc) {
        // A text box: a date outside the year stays as typed for OK to refuse.
        txtDate = new QLineEdit(sys_->LoginInfo().Date.toString(QStringLiteral("yyyy-MM-dd")), this);
        named(txtDate, "txtDate");
        txtDate->setMaxLength(10);
        cmdDate = new QPushButton(QStringLiteral("..."), this);
        named(cmdDate, "cmdDate");
        cmdDate->setAutoDefault(false);
        cmdDate->setToolTip(QStringLiteral("日历"));
        connect(cmdDate, &QPushButton::clicked, this, [this] {
            if (ui::CalendarPopup(txtDate)) txtDate->setText(anDate(txtDate->text()).toString(QStringLiteral("yyyy-MM-dd")));
            txtDate->setFocus();
        });
        // F2 in the box opens the calendar.
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), txtDate);
        // F2 works only while this box has the focus. The date box and the two project boxes each
        // have an F2 shortcut; if they held for the whole window, Qt would find the key ambiguous
        // and activated() would not be sent.
        f2->setContext(Qt::WidgetShortcut);
        connect(f2, &QShortcut::activated, cmdDate, &QPushButton::click);
        auto* date = new QHBoxLayout;
        date->addWidget(txtDate);
        date->addWidget(cmdDate);
        form->addRow(QStringLiteral("日期"), date);
        // A project code range beside the chosen projects (either end may stay open), each
        // end with its project look-up (F2 in the box): the chosen project's code goes in.
        auto* range = new QHBoxLayout;
        auto end = [&](QLineEdit*& box, QPushButton*& ref, const char* boxName, const char* refName) {
            box = new QLineEdit(this);
            named(box, boxName);
            box->setMaxLength(20);
            ref = new QPushButton(QStringLiteral("..."), this);
            named(ref, refName);
            ref->setAutoDefault(false);
            // Copies the pointer for the slot below, which runs long after this lambda has
            // returned.
            QLineEdit* b = box;
            connect(ref, &QPushButton::clicked, this, [this, b] {
                // The look-up gets the class code and the typed text as one string: class 01 and
                // text A1 give "01 A1". If code comes back empty, the box keeps its text.
                QString text = cboItem->currentText().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + b->text().trimmed(), code;
                QVariant name;
                common::ShowRefer(common::referContextOf(sys_.get()), common::rfItem, text, code, name);
                if (!code.isEmpty()) b->setText(code);
                b->setFocus();
            });
            auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), box);
            f2->setContext(Qt::WidgetShortcut);
            connect(f2, &QShortcut::activated, ref, &QPushButton::click);
            ref->setFixedWidth(ref->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
            range->addWidget(box, 1);
            range->addWidget(ref);
        };
        end(txtNum1, cmdNumRef1, "txtNum1", "cmdNumRef1");
        range->addWidget(new QLabel(QStringLiteral("至"), this));
        end(txtNum2, cmdNumRef2, "txtNum2", "cmdNumRef2");
        form->addRow(QStringLiteral("项目范围"), range);
    }
    auto* v = new QVBoxLayout;
    v->addLayout(body);
    auto* root = new QHBoxLayout(this);
    if (framed) {
        // The steps at the left, each with its picture and caption.
        auto* band = new QFrame(this);
        band->setObjectName(kind == AnalysisKind::XmTj ? QStringLiteral("Frame") : QStringLiteral("Frame1"));
        band->setFrameShape(QFrame::StyledPanel);
        auto* steps = new QVBoxLayout(band);
        static const char* captions[2][3] = {{"选择统计项目", "选择统计科目", "选择统计月份"}, {"选择分析科目", "选择分析部门", "选择分析月份"}};
        for (int i = 0; i < 3; ++i) {
            Image[i] = new QLabel(band);
            Image[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
            Image[i]->setAlignment(Qt::AlignCenter);
            auto* caption = new QLabel(QString::fromUtf8(captions[kind == AnalysisKind::XmTj ? 0 : 1][i]), band);
            caption->setObjectName(QStringLiteral("lblStep%1").arg(i + 1));
            caption->setAlignment(Qt::AlignCenter);
            steps->addWidget(Image[i]);
            steps->addWidget(caption);
            steps->addSpacing(12);
        }
        steps->addStretch();
        root->addWidget(band);
        cmdPreStep = new QPushButton(QStringLiteral("上一步"), this);
        named(cmdPreStep, "cmdPreStep");
        cmdNextStep = new QPushButton(QStringLiteral("下一步"), this);
        named(cmdNextStep, "cmdNextStep");
        cmdCancel = new QPushButton(QStringLiteral("取消"), this);
        named(cmdCancel, kind == AnalysisKind::XmTj ? "cmdCancal" : "cmdCancel");
        cmdNextStep->setDefault(true);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdPreStep);
        buttons->addWidget(cmdNextStep);
        buttons->addWidget(cmdCancel);
        connect(cmdPreStep, &QPushButton::clicked, this, &AnalysisCondDialog::preStep);
        connect(cmdNextStep, &QPushButton::clicked, this, &AnalysisCondDialog::nextStep);
        connect(cmdCancel, &QPushButton::clicked, this, &AnalysisCondDialog::reject);
        v->addLayout(buttons);
    } else {
        cmdOK = new QPushButton(QStringLiteral("确定"), this);
        named(cmdOK, "cmdOK");
        cmdCancel = new QPushButton(QStringLiteral("取消"), this);
        named(cmdCancel, "cmdCancel");
        cmdOK->setDefault(true);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
        buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
        // The buttons' own clicks are connected and not the box's accepted() and rejected().
        // Connecting both would run accept() twice for one click.
        connect(cmdOK, &QPushButton::clicked, this, &AnalysisCondDialog::accept);
        connect(cmdCancel, &QPushButton::clicked, this, &AnalysisCondDialog::reject);
        v->addWidget(buttons);
    }
    root->addLayout(v, 2);
    root->addLayout(SavedConditionsPanel(this, TreeView1, cmdCond, QStringLiteral("cmdCond"), [this](int i) { saved_.command(i, this); }), 1);
    static const char* books[] = {"XMTJ", "BMSZ", "VIEWITEM", "ITEMZC"};
    // These assignments have to follow SavedConditionsPanel(), which gets TreeView1 and cmdCond to
    // fill. saved_ then reads the controls through items and writes them back through apply, both
    // running on this dialog.
    saved_.tree = TreeView1;
    saved_.save = cmdCond[1];
    saved_.remove = cmdCond[2];
    saved_.book = QLatin1String(books[int(kind)]);
    saved_.session = [this] { return sys_.get(); };
    saved_.user = [this] { return sys_->CurUser().Id; };
    saved_.items = [this] { return items(); };
    saved_.apply = [this](const QList<CondItem>& i) { applyItems(i); };
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { saved_.clicked(it); });
    setMaximumSize(1280, 800);
    if (cboItem) {
        const QStringList classes = anItems(db, QStringLiteral("SELECT citem_class, citem_name FROM fitem WHERE citem_class <> '98' ORDER BY citem_class"));
        cboItem->addItems(classes);
        if (classes.isEmpty()) {
            ui::MsgBox(QStringLiteral("没有定义项目大类!"), ui::vbInformation);
            // A constructor cannot decline to make the dialog, so it leaves this flag.
            // ShowAnalysisCond() reads it and deletes the dialog without showing it.
            NoXmClassFlag = true;
        }
        // Connected only after the classes are in, because adding the first entry selects it and
        // would already run fillClass(). The direct call below does the one fill that is needed.
        connect(cboItem, &QComboBox::currentIndexChanged, this, [this] { fillClass(); });
        fillClass();
    }
    try {
        saved_.fill();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromStdString(e.what()), ui::vbCritical);
    }
    // Comes last because setPage() uses the step pictures and the step buttons made above.
    if (framed) setPage(0);
}

// Moves the page number, the visible frame, the buttons and the step pictures together, so a step
// change has to go through here. The number is held within 0 to 2. A dialog without steps returns
// at once.
void AnalysisCondDialog::setPage(int page)
{
    if (!pages_) return;
    Page = std::clamp(page, 0, 2);
    pages_->setCurrentIndex(Page);
    cmdPreStep->setVisible(Page > 0);
    cmdNextStep->setText(Page == 2 ? QStringLiteral("完成") : QStringLiteral("下一步"));
    // Pictures of the steps: 181/186 the first current/done, 182/187/188 the second
    // pending/current/done, 183/189 the third pending/current.
    static const int pictures[3][3] = {{0, 181, 186}, {182, 187, 188}, {183, 189, 0}};
    static const char* states[] = {"pending", "current", "done"};
    for (int i = 0; i < 3; ++i) {
        // On page 1 the first step is done (2), the second current (1) and the third pending (0).
        // The zeros in pictures stand where a step cannot get to: the first is never pending and
        // the last never done.
        const int state = i < Page ? 2 : i == Page ? 1 : 0;
        Image[i]->setPixmap(anStepPicture(i + 1, state));
        Image[i]->setProperty("picture", pictures[i][state]);
        Image[i]->setProperty("state", QLatin1String(states[state]));
    }
}

// Tells whether one step is filled in and otherwise gives the message and the box style for it.
// nextStep() asks for the step being left, makeCond() for the first two again. The month step
// always passes here, as makeCond() compares the months itself.
bool AnalysisCondDialog::stepCheck(int page, QString& message, int& style) const
{
    style = ui::vbInformation;
    if (kind_ == AnalysisKind::XmTj) {
        if (page == 0) {
            if (cboItem->currentText().section(QLatin1Char(' '), 0, 0).isEmpty()) { message = QStringLiteral("请先设置项目大类."); return false; }
            // The class has no project the operator may choose.
            if (lstXm->count() == 0) { message = QStringLiteral("没有项目,请重选."); return false; }
            // No project chosen stands for every project of the class: each must be the
            // operator's, else the table would quietly show fewer than it was asked for.
            if (anChecked(lstXm).isEmpty()) {
                const QString cls = cboItem->currentText().section(QLatin1Char(' '), 0, 0);
                AnalysisRights rights(*sys_);
                // Goes over the whole class and not over lstXm, because fillClass() has already
                // left out the projects without rights and the list would show no gap. The first
                // such project ends the check and is named in the message.
                for (const QString& x : XmTjClassProjects(*sys_, cls)) {
                    if (rights.project(cls, x.section(QLatin1Char(' '), 0, 0))) continue;
                    message = QStringLiteral("此操作员无项目：") + x.section(QLatin1Char(' '), 1).trimmed() + QStringLiteral("的权限");
                    return false;
                }
            }
        } else if (page == 1) {
            // From 1 to 79 accounts pass. Each adds a triple of columns to the table, so 79
            // accounts make 237.
            const qsizetype n = anChecked(CtlSelList1).size();
            if (n == 0) { message = QStringLiteral("请选择科目!"); return false; }
            if (n >= 80) { message = QStringLiteral("所选科目个数应小于80."); return false; }
        }
    } else if (kind_ == AnalysisKind::BmSz) {
        if (page == 0 && anChecked(CtlSelList1).isEmpty()) { message = QStringLiteral("请输入科目!"); return false; }
        if (page == 1) {
            // From 1 to 69 departments pass, which makes at most 207 columns beside the leading
            // ones.
            const qsizetype n = anChecked(CtlSelList2).size();
            if (n == 0) { message = QStringLiteral("请选择部门"); return false; }
            if (n >= 70) {
                // A plain box: only its OK button, no icon.
                message = QStringLiteral("所选部门个数应小于70.");
                style = ui::vbOKOnly;
                return false;
            }
        }
    }
    return true;
}

// Serves as the finish button too: on the last page it hands over to accept(), which does its own
// checks. stepCheck() can read the database, and an exception must not leave a slot into the Qt
// event loop, hence the catch.
void AnalysisCondDialog::nextStep()
{
    try {
        if (Page >= 2) {
            accept();
            return;
        }
        QString message;
        int style = ui::vbInformation;
        if (!stepCheck(Page, message, style)) {
            ui::MsgBox(message, style);
            return;
        }
        setPage(Page + 1);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromStdString(e.what()), ui::vbCritical);
    }
}

// Going back checks nothing. What was entered stays, and is tested when the operator goes forward
// again and once more in makeCond().
void AnalysisCondDialog::preStep()
{
    if (Page > 0) setPage(Page - 1);
}

// Turns the controls into numbered values for saving. applyItems() reads the same numbers, so a
// number must keep its meaning. Controls that the kind lacks give no item. Ticked projects 01 and
// 03 give item 2 with "01,03", and months are saved counted from 1.
QList<CondItem> AnalysisCondDialog::items() const
{
    QList<CondItem> out;
    auto add = [&](int n, const QString& v) { CondItem i; i.ObjectNum = n; i.Value = v; out << i; };
    if (cboItem) add(1, cboItem->currentText().section(QLatin1Char(' '), 0, 0));
    if (lstXm) add(2, anChecked(lstXm).join(QLatin1Char(',')));
    if (CtlSelList1) add(3, anChecked(CtlSelList1).join(QLatin1Char(',')));
    if (CtlSelList2) add(4, anChecked(CtlSelList2).join(QLatin1Char(',')));
    if (cboMonthStart) add(5, QString::number(cboMonthStart->currentIndex() + 1));
    if (cboMonthEnd) add(6, QString::number(cboMonthEnd->currentIndex() + 1));
    if (chkClude) add(7, chkClude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Text that is no date is saved as an empty value, which applyItems() then passes over.
    if (txtDate) add(8, anDate(txtDate->text()).toString(Qt::ISODate));
    if (txtNum1) add(9, txtNum1->text().trimmed());
    if (txtNum2) add(10, txtNum2->text().trimmed());
    if (optXmBm) add(11, optXmBm->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (chkGrade) add(12, chkGrade->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (txtStartGrade) add(13, QString::number(txtStartGrade->value()));
    if (txtEndGrade) add(14, QString::number(txtEndGrade->value()));
    return out;
}

// Goes through the list several times, so the order in which the items were saved does not matter.
// What no longer fits is adjusted: a code that has left its list is not ticked, a class that is
// gone leaves the present one selected, and a month past the last period becomes the last.
void AnalysisCondDialog::applyItems(const QList<CondItem>& items)
{
    // Sets every row, ticking the codes listed and unticking the others, so an empty value clears
    // the list. Codes are compared whole: 01 does not tick 0101.
    auto check = [](QListWidget* l, const QString& codes) {
        if (!l) return;
        const QStringList list = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(list.contains(l->item(i)->text().section(QLatin1Char(' '), 0, 0)) ? Qt::Checked : Qt::Unchecked);
    };
    // The layout and the class first: they refill the project and account lists.
    for (const CondItem& i : items)
        if (i.ObjectNum == 11 && optXmBm) (i.Value == QStringLiteral("1") ? optXmBm : optXm)->setChecked(true);
    // Selecting another class runs fillClass() at once through the signal. If the class is
    // selected already, no signal is sent and the lists stay as they were filled.
    for (const CondItem& i : items)
        if (i.ObjectNum == 1 && cboItem)
            for (int k = 0; k < cboItem->count(); ++k)
                if (cboItem->itemText(k).section(QLatin1Char(' '), 0, 0) == i.Value) cboItem->setCurrentIndex(k);
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 2: check(lstXm, i.Value); break;
        case 3:
            check(CtlSelList1, i.Value);
            // A saved choice of accounts has to open the panel as well, since makeCond() reads the
            // ticks only while it is open. An empty value does not open it, and a panel that is
            // open already stays so.
            if (cmdKm && cmdKm->isEnabled() && !i.Value.isEmpty()) cmdKm->click();
            break;
        case 4: check(CtlSelList2, i.Value); break;
        case 5: if (cboMonthStart) cboMonthStart->setCurrentIndex(std::clamp(gl::toInt(i.Value) - 1, 0, cboMonthStart->count() - 1)); break;
        case 6: if (cboMonthEnd) cboMonthEnd->setCurrentIndex(std::clamp(gl::toInt(i.Value) - 1, 0, cboMonthEnd->count() - 1)); break;
        case 7: if (chkClude) chkClude->setChecked(i.Value == QStringLiteral("1")); break;
        case 8: if (txtDate) { const QDate d = QDate::fromString(i.Value, Qt::ISODate); if (d.isValid()) txtDate->setText(d.toString(QStringLiteral("yyyy-MM-dd"))); } break;
        case 9: if (txtNum1) txtNum1->setText(i.Value); break;
        case 10: if (txtNum2) txtNum2->setText(i.Value); break;
        case 12: if (chkGrade) chkGrade->setChecked(i.Value == QStringLiteral("1")); break;
        // The spin box cuts a value to its range, so a saved grade 5 becomes 3 in a class with 3
        // grades.
        case 13: if (txtStartGrade) txtStartGrade->setValue(gl::toInt(i.Value)); break;
        default: break;
        }
    }
    // The last grade after the first, which may raise its floor.
    for (const CondItem& i : items)
        if (i.ObjectNum == 14 && txtEndGrade) txtEndGrade->setValue(gl::toInt(i.Value));
}

// Refills what depends on the class: the projects, the grade range and the accounts. It runs when
// the dialog is built, when the class changes and when the account type is switched, and leaves
// the new lists unticked. An empty or unknown class changes nothing.
void AnalysisCondDialog::fillClass()
{
    try {
        const QString cls = cboItem->currentText().section(QLatin1Char(' '), 0, 0);
        ItemClassRec rec;
        if (cls.isEmpty() || !sys_->GetItemClass(cls, rec)) return;
        DbConnection& db = *sys_->AccConn();
        AnalysisRights rights(*sys_);
        QStringList items;
        for (const QString& x : XmTjClassProjects(*sys_, cls))
            if (rights.project(cls, x.section(QLatin1Char(' '), 0, 0))) items << x;
        anFillList(lstXm, items);
        if (txtStartGrade) {
            // Grades 1 to the class's deepest category grade, all shown.
            const int grades = XmTjCatGrades(*sys_, cls);
            txtEndGrade->setMinimum(1);
            txtStartGrade->setRange(1, grades);
            txtEndGrade->setMaximum(grades);
            // Setting the first grade back to 1 also lowers the floor of the last grade to 1
            // through the valueChanged connection. A class with 3 grades then stands at 1 to 3.
            txtStartGrade->setValue(1);
            txtEndGrade->setValue(grades);
        }
        if (CtlSelList1) {
            // Project statistics: accounts of every grade kept by the class's projects, a chosen
            // account of a higher grade standing for the detail accounts under it. The asset
            // table lists detail accounts.
            QString kinds = kind_ == AnalysisKind::XmTj ? QString() : QStringLiteral(" AND bend = 1");
            // The asset table has neither button, so both pointers are null there and its query
            // keeps bend = 1 alone. In the project statistics one of the two conditions is always
            // added.
            if (optXmBm && optXmBm->isChecked()) kinds += QStringLiteral(" AND bdept = 1 AND bperson = 0");
            else if (optXm) kinds += QStringLiteral(" AND bdept = 0");
            QStringList accounts;
            for (const QString& a : anItems(db, QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bitem = 1 AND cass_item = ?") + kinds
                                                    + QStringLiteral(" ORDER BY ccode"),
                                            {cls}))
                if (rights.account(a.section(QLatin1Char(' '), 0, 0))) accounts << a;
            anFillList(CtlSelList1, accounts);
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical);
    }
}

// Only the asset table has this button, so the answer is false for the other kinds.
bool AnalysisCondDialog::accountsOpen() const
{
    return cmdKm && !cmdKm->isEnabled();
}

// For callers that have no use for the style of the message box.
bool AnalysisCondDialog::makeCond(AnalysisCond& out, QString& message) const
{
    int style = ui::vbInformation;
    return makeCond(out, message, style);
}

// Checks the controls and builds the condition for the kind. out is written only just before true
// is returned, so after a refusal it still holds what the caller put in, and message and style say
// what to show. The checks run in order and the first failure ends them.
bool AnalysisCondDialog::makeCond(AnalysisCond& out, QString& message, int& style) const
{
    style = ui::vbInformation;
    const QString cls = cboItem ? cboItem->currentText().section(QLatin1Char(' '), 0, 0) : QString();
    if (anWizard(kind_)) {
        // Every step's check again: a saved condition may have changed an earlier step.
        for (int p = 0; p < 2; ++p)
            if (!stepCheck(p, message, style)) return false;
    } else {
        if (accountsOpen() && anChecked(CtlSelList1).isEmpty()) {
            message = QStringLiteral("请选择科目！");
            style = ui::vbCritical;
            return false;
        }
        if (cboItem) {
            if (cls.isEmpty()) { message = QStringLiteral("请先设置项目大类."); return false; }
            // The inventory class is read through the inventory archive by the project
            // statistics alone; the construction tables refuse it.
            if (XmTjIsInventory(cls)) { message = QStringLiteral("预置的项目大类不能查询！"); return false; }
        }
        // The class has no project the operator may choose.
        if (kind_ == AnalysisKind::ViewItem && lstXm->count() == 0) {
            message = QStringLiteral("没有项目,请重选.");
            return false;
        }
        // Columns that cannot make the table: said before any window opens.
        if (kind_ == AnalysisKind::ViewItem && sys_) {
            // An empty text means that there is no objection. ItemZcCheck() below answers in the
            // same way.
            message = ViewItemColsRefusal(ReadViewItemCols(*sys_->AccConn()));
            if (!message.isEmpty()) {
                style = ui::vbCritical;
                return false;
            }
        }
    }
    // A kind without a last month gets m2 = m1, and one without months gets 1 and 1, so the
    // comparison below lets both through.
    const int m1 = cboMonthStart ? cboMonthStart->currentIndex() + 1 : 1, m2 = cboMonthEnd ? cboMonthEnd->currentIndex() + 1 : m1;
    if (m1 > m2) { message = QStringLiteral("起始月份不能大于终止月份！"); return false; }
    switch (kind_) {
    case AnalysisKind::XmTj: {
        // The values are matched to the fields by position. Both months are plain numbers, so
        // swapping their order here or in the structure would compile and go unnoticed.
        XmTjCond c{cls, anChecked(lstXm), anChecked(CtlSelList1), m1, m2, optXmBm && optXmBm->isChecked()};
        c.showItems = chkGrade->isChecked();
        c.gradeFrom = txtStartGrade->value();
        c.gradeTo = txtEndGrade->value();
        out = c;
        return true;
    }
    case AnalysisKind::BmSz: {
        out = BmSzCond{anChecked(CtlSelList1), anChecked(CtlSelList2), m1, m2};
        return true;
    }
    case AnalysisKind::ViewItem:
        out = ViewItemCond{cls, anChecked(lstXm), m1, chkClude->isChecked()};
        return true;
    case AnalysisKind::ItemZc: {
        ItemZcCond c;
        c.itemClass = cls;
        c.projects = anChecked(lstXm);
        // With the panel closed the ticks do not count, and c.accounts stays empty.
        if (accountsOpen()) c.accounts = anChecked(CtlSelList1);
        c.date = anDate(txtDate->text()); // not a date: refused as outside the year
        c.projectFrom = gl::foldWidth(txtNum1->text()).trimmed();
        c.projectTo = gl::foldWidth(txtNum2->text()).trimmed();
        // The codes are compared as text: 0102 comes before 011, but 9 comes after 10, so only
        // codes of equal length sort like numbers. If either end is empty, the range is open and
        // there is nothing to compare.
        if (!c.projectFrom.isEmpty() && !c.projectTo.isEmpty() && c.projectFrom > c.projectTo) {
            message = QStringLiteral("起始项目不能大于终止项目！");
            return false;
        }
        message = ItemZcCheck(*sys_, c);
        if (!message.isEmpty()) return false;
        out = c;
        return true;
    }
    }
    return false;
}

// A refused condition leaves the dialog open with its input. Otherwise the dialog is hidden first,
// so that it does not stand over the table during the load. The window is in its slot before
// exec() returns to ShowAnalysisCond(), which decides by that slot whether the dialog is kept.
void AnalysisCondDialog::accept()
{
    try {
        AnalysisCond c;
        QString message;
        int style = ui::vbInformation;
        if (!makeCond(c, message, style)) {
            ui::MsgBox(message, style);
            return;
        }
        // The department analysis starts again at its first step when it is shown again.
        if (kind_ == AnalysisKind::BmSz) setPage(0);
        hide();
        if (!showAnalysisTable(kind_, c)) return;
        MeUsedFlag = true;
        QDialog::accept();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromStdString(e.what()), ui::vbCritical);
    }
}

// If a table of this kind is open, cancelling only closes the dialog, and the task goes on with
// the window.
void AnalysisCondDialog::reject()
{
    // Without its table window the dialog ends the function's task.
    if (!openAnalysisWindow(kind_)) bookTask(analysisFunctionId(kind_), 0);
    QDialog::reject();
}

// Reuses the open window of the kind or makes one, then loads the condition into it. A new window
// is put in its slot before it is shown and loaded, so code that runs meanwhile finds it. A
// database error is reported here and the window is still returned; other exceptions pass on to
// accept().
AnalysisWindow* showAnalysisTable(AnalysisKind k, const AnalysisCond& c)
{
    AnalysisWindow* w = openAnalysisWindow(k);
    if (!w) {
        w = new AnalysisWindow(k, bookSession());
        w->setAttribute(Qt::WA_DeleteOnClose);
        anSlot(k) = w;
    }
    try {
        // The window is shown before the load, so that its toolbar exists and the progress strip
        // can be seen while the table is computed.
        showBookWindow(w);
        w->LoadData(c);
    } catch (const DbError& e) {
        ui::MsgBox(e.description() + (e.number() ? QStringLiteral(" (%1)").arg(e.number()) : QString()), ui::vbCritical);
    }
    return w;
}

// The way in from the launcher, used by 查询 as well when a table has no kept dialog. An open table
// with a dialog gets that one back; in the other cases a new dialog is made, run and then either
// given to the table or deleted.
void ShowAnalysisCond(AnalysisKind k)
{
    AnalysisWindow* w = openAnalysisWindow(k);
    // The open table's dialog comes back as it was left.
    if (w && w->condDialog()) {
        w->condDialog()->exec();
        return;
    }
    const std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    // The task is asked for only when no window of the kind holds it already. A refusal ends here,
    // before anything has been created.
    if (!w && !bookTask(analysisFunctionId(k), -1)) return;
    // The dialog can be destroyed while exec() runs, for example together with its parent window.
    // The QPointer is null in that case, and the test after exec() keeps the code from touching
    // it.
    QPointer<AnalysisCondDialog> d = new AnalysisCondDialog(k, sys, w);
    if (d->NoXmClassFlag) {
        // Gives back the task begun above, but only if this call began it; with a table open it
        // belongs to the window.
        if (!w) bookTask(analysisFunctionId(k), 0);
        delete d;
        return;
    }
    // After exec() an open window tells that there is a table to keep the dialog for. Without a
    // window, or when the window already has a dialog, this one is deleted.
    d->exec();
    if (!d) return;
    // Kept hidden while its table is open; the table's closing deletes it.
    if (AnalysisWindow* now = openAnalysisWindow(k); now && !now->condDialog()) now->setCondDialog(d);
    else delete d;
}

// Connects each launcher id with the dialog of its kind. Two ids may lead to the same kind and
// then share its window and its task.
void RegisterAnalysisArea(const LauncherSetter& setLauncher)
{
    if (!setLauncher) return;
    const std::pair<const char*, AnalysisKind> ids[] = {{"GL1206", AnalysisKind::XmTj},     {"IM1206", AnalysisKind::XmTj},
                                                       {"GL1104", AnalysisKind::BmSz},     {"GF1104", AnalysisKind::BmSz},
                                                       {"GL120701", AnalysisKind::ViewItem}, {"GL120702", AnalysisKind::ItemZc}};
    for (const auto& [id, k] : ids) {
        // The launcher runs long after the local array ids is gone, so the kind is captured as a
        // copy. The plain variable is needed because C++17 does not let a lambda capture a
        // structured binding.
        const AnalysisKind kind = k;
        setLauncher(QLatin1String(id), [kind](const QString&) { ShowAnalysisCond(kind); });
    }
}

} // namespace gl::books::analysis

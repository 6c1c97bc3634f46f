/*
 * Feeds the book frame with the pages, column layouts and rows of the department books. A window
 * first hands a source its page items and condition through the setters; the frame then asks for
 * pages, and the key of a page reference, cut from its "code name" item, picks the account or
 * department whose rows are read. Rights are tested again inside page(), where a refused account
 * gives back a page with its reference but no rows and no print head. The figures come from the
 * engine functions, and the sources shape them into BookRow and head texts.
 */
#include "books/dept/BmSources.h"

#include "books/deptproj/DeptProjLayout.h"
#include "books/deptproj/mdlXmZ.h"

#include "books/frame/DigestDisp.h"
#include "books/ledger/ZzSource.h"
#include "platform/session/SysObject.h"

#include <iterator>

namespace gl::books::dept {

namespace {

// An item is split at its first space: "1001 Cash" becomes key "1001" with the whole text as
// caption. An item without a space is its own key, so codes must not contain spaces.
QVector<BookPageRef> bmPagesOf(const QStringList& items)
{
    QVector<BookPageRef> out;
    for (const QString& a : items) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

// Months are 1 to 12 here while MonthText counts from 0, so months 3 to 5 ask for 2 and 4. A
// single month is written at both ends.
QString bmMonthText(const SysObject& sys, int m1, int m2)
{
    return QStringLiteral("月份：") + sys.Periods().MonthText(m1 - 1) + QLatin1Char('-') + sys.Periods().MonthText(m2 - 1);
}

// The department range a book by account keeps to, each end as "code name"; empty without one.
QString bmRangeText(SysObject& sys, const QString& from, const QString& to)
{
    if (from.isEmpty() && to.isEmpty()) return QString();
    // An open end stays blank, a known department reads "code name", and a code GetDept cannot
    // find stands alone. A range from 01 with no upper end therefore ends in " - " with nothing
    // after it.
    auto text = [&sys](const QString& code) {
        DeptRec d;
        return code.isEmpty() ? QString() : sys.GetDept(code, d) ? code + QLatin1Char(' ') + d.Name : code;
    };
    return QStringLiteral("部门: ") + text(from) + QStringLiteral(" - ") + text(to);
}
} // namespace

// ---- general ledgers ----

BmZzSource::BmZzSource(std::shared_ptr<SysObject> sys, int kind) : sys_(std::move(sys)), kind_(kind) {}

BookLayout BmZzSource::layout(PageStyle style) const
{
    BookLayout l = SetFzYeGridHead(*sys_, kind_, pageStyleText(style), cumulative_ ? FzCumulative::Show : FzCumulative::Hide).layout;
    l.headBackColor = kind_ == fzDept ? deptproj::kDeptByAccountHeadBack : deptproj::kDeptProjHeadBack; // 部门科目总账: its own grey
    if (english_) deptproj::ShowEnglishNames(l, l.indexOf(QStringLiteral("ccode_name")), l.indexOf(QStringLiteral("ccode_engl")));
    return l;
}

QVector<BookPageRef> BmZzSource::pages() { return bmPagesOf(items_); }

BookPage BmZzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    FzYeQuery q;
    q.kind = kind_;
    if (kind_ == fzDept) {
        q.account = ref.key;
        q.deptFrom = from_;
        q.deptTo = to_;
    } else {
        q.dept = ref.key;
    }
    q.fromPeriod = m1_;
    q.toPeriod = m2_;
    q.includeUnposted = include_;
    const BmDeptRights rights = BmReadRights(*sys_);
    // A parent department's page takes its sub-departments' accounts (FillFzYeRows kind 5).
    if (kind_ != fzDept && !BmMayReadDept(*sys_, ref.key)) return p;
    // An account the operator may not read keeps the header rows only.
    if (kind_ == fzDept && !BmAccountAllowed(*sys_, ref.key)) return p;
    FzYeResult r;
    if (kind_ == fzDept) {
        // Every page is read from the data when it is shown: a change another station made
        // since the page was last shown is in it.
        r = BmKmZzResults(*sys_, {ref.key}, m1_, m2_, include_, from_, to_).value(ref.key);
        // The grouped read takes no stop, so one pressed meanwhile is seen only here; the page
        // then goes back without rows or head.
        if (stop.stopped()) return p;
    } else {
        r = FillFzYeRows(*sys_, q, &stop);
    }
    if (kind_ == fzDept && rights.limited) {
        // Rows and total of the departments the operator may read only.
        FzYeResult kept;
        kept.caption = r.caption;
        FzYeRow total;
        // The total read with the rows covers departments that are left out here, so it is built
        // anew. With rows of 100 and 50 and rights to the first alone, the page totals 100.
        // Without a readable row the page still ends in a total row.
        total.total = true;
        total.keys = QStringList{QStringLiteral("合计")};
        for (const FzYeRow& row : r.rows) {
            // The old total is dropped along with the refused departments; the department code is
            // the row's first key, trimmed because allows() compares whole strings.
            if (row.total || !rights.allows(row.keys.value(0).trimmed())) continue;
            kept.rows.push_back(row);
            total.f.add(row.f);
        }
        kept.rows.push_back(total);
        r = kept;
    }
    p.rows = FzYeBookRows(r, kind_, sys_->AccInfo().QtyDecimals);
    // The total row: no code, "合  计" under the name ("Sum" under the English name).
    for (BookRow& row : p.rows) {
        if (row.kind != BookRowKind::Total) continue;
        row.cells[0] = QString();
        row.cells[1] = QStringLiteral("合  计");
        if (kind_ == fzCodeOfDept) row.cells[2] = QStringLiteral("Sum");
    }
    p.head.insert(QStringLiteral("Header"), kind_ == fzDept ? QStringLiteral("部门科目总账") : QStringLiteral("部门总账"));
    p.head.insert(QStringLiteral("Month"), bmMonthText(*sys_, m1_, m2_));
    if (kind_ == fzDept) {
        p.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + ref.caption);
        const QString range = bmRangeText(*sys_, from_, to_);
        if (!range.isEmpty()) p.head.insert(QStringLiteral("Bm"), range);
    } else
        p.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + ref.caption);
    return p;
}

BmSlZzSource::BmSlZzSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}

BookLayout BmSlZzSource::layout(PageStyle style) const
{
    // The three-column ledger's defaults: those 还原 lays back.
    FzRestoreArgs a;
    a.kind = 2;
    a.pageStyle = pageStyleText(style);
    a.loginYear = sys_->LoginInfo().Year;
    a.langId = sys_->LangId();
    a.widths = BookColWidths::fromSession(*sys_);
    BookLayout l = RestoreFzGridHead(a);
    l.headBackColor = deptproj::kDeptProjHeadBack;
    return l;
}

QVector<BookPageRef> BmSlZzSource::pages() { return bmPagesOf(items_); }

BookPage BmSlZzSource::page(const BookPageRef& ref, PageStyle, BookStop&)
{
    BookPage p;
    p.ref = ref;
    // Until a department is chosen, and for a refused department or account, the page has neither
    // rows nor head.
    if (dept_.isEmpty() || !BmMayReadDept(*sys_, dept_) || !BmAccountAllowed(*sys_, ref.key)) return p;
    p.rows = BmSlZzRows(*sys_, ref.key, dept_, include_);
    DeptRec d;
    sys_->GetDept(dept_, d);
    p.head.insert(QStringLiteral("Header"), QStringLiteral("部门三栏总账"));
    p.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + ref.caption);
    p.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + dept_ + QLatin1Char(' ') + d.Name);
    p.head.insert(QStringLiteral("Month"), QStringLiteral("%1年").arg(sys_->LoginInfo().Year));
    return p;
}

// ---- detail ledgers ----

BookLayout BmMxzLayout(BmBook book, PageStyle style, int year, const BookColWidths& w)
{
    BookLayout l = deptproj::MxzLedgerLayout(
        year, {{QStringLiteral("cdept_id"), QStringLiteral("部门编号"), 1100}, {QStringLiteral("cdept_name"), QStringLiteral("部门名称"), 2200}}, style);
    // The department ledgers head their code columns "…编号".
    if (const int c = l.indexOf(QStringLiteral("ccode")); c >= 0) l.columns[c].caption = QStringLiteral("科目编号");
    // Columns are reached by their BmCol position from here on, so MxzLedgerLayout has to deliver
    // them in that order.
    l.columns[bmKmNameEn].caption = QStringLiteral("科目名称(E)");
    // Default widths of the department ledgers: the figures take the account set's widths.
    const int widths[] = {0, 340, 340, 1400, 1100, 2200, 0, 1100, 2200, w.zy, w.dj, w.hl,
                          w.sl, w.wb, w.je, w.sl, w.wb, w.je, 300, w.sl, w.dj, w.wb, w.hl, w.je};
    // A column the style has already put at width 0 keeps it, so the defaults cannot bring back a
    // hidden one. The second bound keeps a layout with more columns from reading past the table.
    for (int c = 0; c < l.count() && c < int(std::size(widths)); ++c)
        if (l.columns[c].width > 0) l.columns[c].width = widths[c];
    if (book != BmBook::BmMxz) l.hide({QStringLiteral("ccode"), QStringLiteral("ccode_name")});
    if (book != BmBook::KmMxz) l.hide({QStringLiteral("cdept_id"), QStringLiteral("cdept_name")});
    return l;
}

// The grand-total rows share the kinds of the ordinary ones: TotalMonth becomes a month total and
// TotalYear a year total. Only a line row can get the background colour, when its digest begins
// with an asterisk. The voucher key goes along for the drill to the voucher.
BookRow toBookRow(const BmMxzRow& r)
{
    BookRow b;
    b.cells = r.cells;
    b.key = r.key;
    switch (r.kind) {
    case BmMxzRow::Opening:
    case BmMxzRow::TotalOpening: b.kind = BookRowKind::Opening; break;
    case BmMxzRow::MonthTotal:
    case BmMxzRow::TotalMonth: b.kind = BookRowKind::MonthTotal; break;
    case BmMxzRow::YearTotal:
    case BmMxzRow::TotalYear: b.kind = BookRowKind::YearTotal; break;
    default: b.kind = BookRowKind::Line; break;
    }
    if (b.kind == BookRowKind::Line && r.cells.value(bmDigest).startsWith(QLatin1Char('*'))) b.backColor = 0xEEEED6;
    return b;
}

QMap<QString, QString> BmMxzHead(SysObject& sys, BmBook book, const BmCond& c)
{
    QMap<QString, QString> h;
    h.insert(QStringLiteral("Header"), book == BmBook::KmMxz   ? QStringLiteral("部门科目明细账")
                                       : book == BmBook::BmMxz ? QStringLiteral("部门明细账")
                                                               : QStringLiteral("部门三栏明细账"));
    h.insert(QStringLiteral("Month"), bmMonthText(sys, c.m1, c.m2));
    // 部门明细账 lists every account of its department: no single one stands over it.
    deptproj::MxzAccountHead(sys, book == BmBook::BmMxz ? QString() : c.code, h);
    // 部门科目明细账 lists its range of departments: no single one stands over it, the range does.
    if (book == BmBook::KmMxz) {
        const QString range = bmRangeText(sys, c.deptFrom, c.deptTo);
        if (!range.isEmpty()) h.insert(QStringLiteral("Bm"), range);
    }
    if (!c.dept.isEmpty() && book != BmBook::KmMxz) {
        DeptRec d;
        sys.GetDept(c.dept, d);
        h.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + c.dept + QLatin1Char(' ') + d.Name);
    }
    return h;
}

BmMxzSource::BmMxzSource(std::shared_ptr<SysObject> sys, BmBook book) : sys_(std::move(sys)), book_(book) {}

BookLayout BmMxzSource::layout(PageStyle style) const
{
    BookLayout l = BmMxzLayout(book_, style, sys_->LoginInfo().Year, BookColWidths::fromSession(*sys_));
    l.headBackColor = deptproj::kDeptProjHeadBack;
    // bmDigest is 9, so ten columns, 0 to 9, stay fixed.
    if (locked_) l.fixedCols = bmDigest + 1;
    if (english_) deptproj::ShowEnglishNames(l, bmKmName, bmKmNameEn);
    return l;
}

QVector<BookPageRef> BmMxzSource::pages() { return bmPagesOf(items_); }

BookPage BmMxzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    // The page key replaces one field of a copy; the stored condition keeps what the window set
    // and serves every page.
    BmCond c = cond_;
    if (book_ == BmBook::BmMxz)
        c.dept = ref.key;
    else
        c.code = ref.key;
    if (!BmAccountAllowed(*sys_, c.code.isEmpty() ? QString() : c.code) && !c.code.isEmpty()) return p;
    BmMxzOptions o;
    o.book = book_;
    o.isTotal = book_ == BmBook::KmMxz;
    o.digest = digest_.get();
    stop.say(QStringLiteral("正在准备相关数据,请稍候..."));
    const QVector<BmGroup> groups = BmMxzGroups(*sys_, book_, c);
    for (const BmMxzRow& r : KV_BmMxz(*sys_, c, groups, o, &stop)) p.rows.push_back(toBookRow(r));
    p.head = BmMxzHead(*sys_, book_, c);
    return p;
}

} // namespace gl::books::dept

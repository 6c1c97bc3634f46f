/*
 * Prints the detail ledgers of customers and suppliers in a batch, one book for each account and
 * unit. The dialog turns its fields into a condition; WlPrintBooks walks accounts and units, reads
 * what an account's books share once, builds each book's rows and page plan, and hands it to a
 * sink. The dialog's sink prints the book on a pre-printed form or on plain paper and returns
 * false to end the run. Units and accounts the operator may not read are left out before any book
 * is made.
 */
#include "books/current/WlBookPrint.h"
#include "books/current/WlCusVenPrint.h"
#include "books/current/WlLists.h"
#include "books/current/WlPrnLayout.h"

#include "books/chrono/XszEngine.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "books/frame/BookUtil.h"
#include "books/frame/PrintGridSource.h"
#include "books/multicol/engine/DlzEngine.h"
#include "common/Refer.h"
#include "common/StartupUpgrades.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/Captions.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace gl::books::current {

namespace {

QString wlpUnitColumn(WlSide s) { return s == WlSide::Customer ? QStringLiteral("ccus_id") : QStringLiteral("csup_id"); }

bool wlpLastGrade(SysObject& sys, const QString& code) { return sys.KmField(code, 29).toBool(); }

// The account itself when last grade, else its subordinates.
QString wlpCodeTest(SysObject& sys, const QString& code, QVariantList& p)
{
    if (wlpLastGrade(sys, code)) {
        p << code;
        return QStringLiteral("ccode = ?");
    }
    // For 1122 the pattern is 1122%, which matches 112201 and also 1122 itself. The value is
    // appended to the caller's list here, so the test has to stand in the SQL at the same place as
    // its value in the list.
    p << code + QLatin1Char('%');
    return QStringLiteral("ccode LIKE ?");
}

// Prefers the abbreviation, falls back to the full name, and gives an empty text for a code that
// is not found.
QString wlpUnitName(SysObject& sys, WlSide side, const QString& code)
{
    if (side == WlSide::Customer) {
        CusRec r;
        return sys.GetCus(code, r) ? (r.AbbName.isEmpty() ? r.Name : r.AbbName) : QString();
    }
    VenRec r;
    return sys.GetVen(code, r) ? (r.AbbName.isEmpty() ? r.Name : r.AbbName) : QString();
}

// Period of a row for the paging (voucher lines only; 0 otherwise).
int wlpRowPeriod(const BookRow& r, int monthCol, int dateCol)
{
    // The row's key is trusted before its cells, and the month cell before the date. Dates are
    // tried with the year first and then without it: 2026.03.15 and 03-15 both give 3. A text that
    // fits no format gives 0, which callers take as no period.
    if (r.key.contains(QStringLiteral("month"))) return r.key.value(QStringLiteral("month")).toInt();
    if (monthCol >= 0 && !r.cell(monthCol).trimmed().isEmpty()) return r.cell(monthCol).trimmed().toInt();
    if (dateCol >= 0) {
        const QString t = r.cell(dateCol).trimmed();
        for (const char* f : {"yyyy.MM.dd", "yyyy-MM-dd", "MM.dd", "MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(f));
            if (d.isValid()) return d.month();
        }
    }
    return 0;
}

// The multi-column book of the account and unit.
std::shared_ptr<BookSource> wlpSource(SysObject& sys, const WlPrintCond& c, const QString& account, const QString& unit, int from)
{
    // A non-owning handle: the source lives for the length of one book.
    std::shared_ptr<SysObject> s(&sys, [](SysObject*) {});
    multicol::DlzDef def;
    def.kind = c.side == WlSide::Customer ? multicol::dlzCus : multicol::dlzVen;
    def.account = account;
    // The failed load, the empty list and a first column without a code are all treated as an
    // account that cannot be analysed. The exception ends the whole run, not just this book,
    // because run() catches it outside the loop.
    if (!multicol::LoadDlzCols(sys, def.kind, account, def.cols, c.amountAnalysis) || def.cols.isEmpty() || def.cols.first().sCode.isEmpty())
        throw std::invalid_argument("没有合适的往来科目，不能打印多栏账！");
    multicol::DlzCond d;
    d.fromPeriod = from;
    d.toPeriod = c.m2;
    d.includeUnposted = false; // posted vouchers only
    d.mergeEqualLines = false;
    d.screen = false;
    (c.side == WlSide::Customer ? d.cusCode : d.venCode) = unit;
    return std::make_shared<multicol::DlzSource>(s, def, d);
}

// The set's continuous paper kind.
int wlpPaperKind()
{
    // A getter supplied by the environment takes precedence over the stored paper kind.
    const BookPrintEnv& env = bookPrintEnv();
    return env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
}

// The rows of one three-column book in the print grid's cells (posted lines only).
QVector<BookRow> wlpThreeColRows(SysObject& sys, const WlPrintCond& c, const QString& account, const QString& unit, int from,
                                 const WlPrnContext& ctx, WlDetailShare& share, BookStop& stop)
{
    WlCond w;
    w.kind = (c.side == WlSide::Customer ? 20 : 30) + wlThreeCol;
    w.account = account;
    w.unit = unit;
    w.monthFrom = from;
    w.monthTo = c.m2;
    w.includeUnposted = false;
    WlDetailRun run(sys, w, true, nullptr, false, &share);
    QVector<BookRow> out;
    QVector<WlDetailRow> batch;
    // Rows other than voucher lines are handed the period of the last line before them, so a total
    // that follows the lines of March is passed 3. It stays 0 until the first line.
    int lastPeriod = 0;
    bool more = true;
    // Reads in batches of 2000 so that a stop is noticed between them. After a stop the rows are
    // incomplete; wlpBookOf tests for this and drops the book.
    while (more && !stop.stopped()) {
        batch.clear();
        more = run.fetch(batch, 2000, &stop);
        for (const WlDetailRow& d : batch) {
            if (d.kind == WlDetailRow::Line) lastPeriod = d.period;
            out << WlPrnRow(d, ctx, lastPeriod);
        }
    }
    return out;
}

// priceCols: the debit and credit foreign columns hold unit prices (never added up).
CarryCols wlpCarryCols(const BookLayout& l, bool priceCols = false)
{
    // Sorts the columns for the carry rows by the start of their names. Amounts that are added up
    // go to sums; running balances and the direction go to balances, since adding them would mean
    // nothing. A layout without a month column uses column 0 for the period.
    CarryCols cc;
    cc.period = std::max(0, l.indexOf(QStringLiteral("month")));
    cc.text = l.indexOf(QStringLiteral("digest"));
    const int dir = std::max(l.indexOf(QStringLiteral("ed")), l.indexOf(QStringLiteral("dir")));
    if (dir >= 0) cc.balances << dir;
    for (int i = 0; i < l.count(); ++i) {
        const QString& n = l.columns[i].name;
        if (n.startsWith(QLatin1String("me"))) cc.balances << i;
        else if (priceCols && (n == QLatin1String("md_f") || n == QLatin1String("mc_f"))) continue;
        else if (n.startsWith(QLatin1String("md")) || n.startsWith(QLatin1String("mc")) ||
                 (n.size() > 1 && (n[0] == QLatin1Char('c') || n[0] == QLatin1Char('q') || n[0] == QLatin1Char('f')) && n[1].isDigit()))
            cc.sums << i;
    }
    return cc;
}

} // namespace

namespace {
// Both tests take exactly one value, the period, so wlpUnitsWith can bind it the same way for
// either. The null test on iflag is needed because in SQL a comparison with null is never true.
const QString kWlEntriesTest = QStringLiteral("iperiod >= ? AND ibook = 1 AND (iflag IS NULL OR iflag = 2)");
const QString kWlOpeningTest = QStringLiteral("iperiod = ? AND (mb <> 0 OR mb_f <> 0 OR nb_s <> 0)");
} // namespace

// Collects the units that have rows for the account: vouchers from the period on, or opening
// balances in that very period. Values are bound in the order of their question marks: account,
// period, then the single unit. A null unit means all of them, while an empty but non-null one
// would be used as a filter.
QSet<QString> wlpUnitsWith(SysObject& sys, WlUnitRows rows, WlSide side, const QString& code, const QString& one, int period)
{
    const bool entries = rows == WlUnitRows::Entries;
    QVariantList p;
    const QString col = wlpUnitColumn(side);
    QString sql = QStringLiteral("SELECT DISTINCT ") + col + QStringLiteral(" AS u FROM ") +
                  (entries ? QStringLiteral("GL_accvouch") : QStringLiteral("GL_accass")) + QStringLiteral(" WHERE ") +
                  wlpCodeTest(sys, code, p) + QStringLiteral(" AND ") + col + QStringLiteral(" IS NOT NULL AND ") +
                  (entries ? kWlEntriesTest : kWlOpeningTest);
    p << period;
    if (!one.isNull()) {
        sql += QStringLiteral(" AND ") + col + QStringLiteral(" = ?");
        p << one;
    }
    QSet<QString> out;
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) out.insert(rs.str(QStringLiteral("u")));
    return out;
}

namespace {
// What every book of one account in a run shares, read once for the account instead of once
// for each of its units: the form, the lines, the layout and the cells' context, the names in
// the head, the units with lines (and openings) from the first month, the units' names.
struct WlpAccountFacts {
    // Zero stands for plain paper; any other value is the id of the form's layout.
    long td = 0;
    int paper = 0;
    int lines = 30;
    WlPrnRows kind = WlPrnRows::Screen;
    BookLayout layout;
    // Filled only for three-column books, and wlpBookOf reads it only for those.
    std::optional<WlPrnContext> ctx;
    QString header, km;
    QSet<QString> withEntries, withOpening;
    QHash<QString, QString> unitNames;
    // Mutable because each book gets the facts as const, yet its detail read must be able to use
    // and fill what is shared.
    mutable WlDetailShare detail; // what the books' detail reads read alike
};

WlpAccountFacts wlpFactsOf(SysObject& sys, const WlPrintCond& c, const QString& account, const QStringList& units)
{
    WlpAccountFacts f;
    // The form comes first, because the kind of row and the print layout below depend on whether
    // there is one.
    f.td = WlTdLayoutOf(sys, c);
    f.paper = wlpPaperKind();
    f.lines = WlPrintLines(sys, c);
    f.kind = WlPrnRowsOf(c.style, f.td != 0, f.paper);
    if (c.threeCol) {
        f.layout = SetWlMxzPrnHead(c.side, c.style, f.td != 0, f.paper, sys.LoginInfo().Year);
        f.ctx = WlPrnContextOf(sys, account, f.kind);
    }
    f.header = sys.KmName(account.left(sys.GradeLen(0))) + (c.threeCol ? QStringLiteral("三栏明细账") : QStringLiteral("多栏明细账"));
    f.km = wlAccountHead(sys, account);
    // The sets decide in wlpBookOf which units get a book. They are not read when three-column
    // books are wanted for every unit anyway, unless paging runs by year, where lines from the
    // start month on are required. Openings matter only when books with an opening but no movement
    // were asked for.
    const bool byYear = sys.AccInfo().PageByYear;
    if (byYear || !(c.threeCol && c.allNone)) {
        // A run for one unit narrows the query to it instead of collecting every unit of the
        // account.
        const QString one = units.size() == 1 ? units.first() : QString();
        f.withEntries = wlpUnitsWith(sys, WlUnitRows::Entries, c.side, account, one, c.m1);
        if (!byYear && c.haveQc) f.withOpening = wlpUnitsWith(sys, WlUnitRows::Opening, c.side, account, one, c.m1);
    }
    // The names of the units in one read over their range; a unit outside it (another
    // collation's order) is looked up alone.
    if (units.size() > 1) {
        // The units arrive sorted, so the first and last bound the range. The read may bring in
        // names of units that are not printed, which does no harm because names are looked up by
        // code.
        const bool cus = c.side == WlSide::Customer;
        const QString sql = cus ? QStringLiteral("SELECT ccuscode AS c, ccusname AS n, ccusabbname AS a FROM customer WHERE ccuscode >= ? AND ccuscode <= ?")
                                : QStringLiteral("SELECT cvencode AS c, cvenname AS n, cvenabbname AS a FROM vendor WHERE cvencode >= ? AND cvencode <= ?");
        for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql, {units.first(), units.last()}); !rs.Eof(); rs.MoveNext()) {
            const QString a = rs.str(QStringLiteral("a"));
            f.unitNames.insert(rs.str(QStringLiteral("c")), a.isEmpty() ? rs.str(QStringLiteral("n")) : a);
        }
    }
    return f;
}

std::optional<WlPrintBook> wlpBookOf(SysObject& sys, const WlPrintCond& c, const QString& account, const QString& unit, BookStop* stop,
                                     const WlpAccountFacts& f);
} // namespace

// Chooses where the units come from. Three-column books that include empty ones take the whole
// archive; other three-column books take units with vouchers up to the last month; multi-column
// books take units with balances under the account. The range and the operator's rights are then
// appended, each adding its values in the order of the question marks.
QStringList WlPrintUnits(SysObject& sys, const WlPrintCond& c, const QString& account)
{
    const bool cus = c.side == WlSide::Customer;
    QString sql;
    QVariantList p;
    QString col;
    if (c.threeCol && c.allNone) {
        col = cus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode");
        sql = QStringLiteral("SELECT %1 AS u FROM %2 WHERE 1 = 1").arg(col, cus ? QStringLiteral("Customer") : QStringLiteral("Vendor"));
    } else {
        col = wlpUnitColumn(c.side);
        sql = QStringLiteral("SELECT %1 AS u FROM %2 WHERE %1 IS NOT NULL AND %1 <> ''")
                  .arg(col, c.threeCol ? QStringLiteral("GL_accvouch") : QStringLiteral("GL_accass"));
        if (c.threeCol) {
            sql += QStringLiteral(" AND iperiod <= ? AND ccode = ?");
            p << c.m2 << account;
        } else {
            sql += QStringLiteral(" AND ccode LIKE ?");
            p << account + QLatin1Char('%');
        }
    }
    if (!c.unitFrom.isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(col);
        p << c.unitFrom;
    }
    if (!c.unitTo.isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(col);
        p << c.unitTo;
    }
    // Only units the operator may read: an unreadable unit is never printed, not even empty.
    for (const auto& [field, q] : chrono::XszSessionRights(sys)) {
        // Rights on other fields are passed over here. For the unit's field, none ends the search
        // with an empty list, and an empty condition means there is no restriction.
        if (field != wlpUnitColumn(c.side)) continue;
        if (q.none) return {};
        if (q.sql.isEmpty()) continue;
        sql += QStringLiteral(" AND %1 IN (%2)").arg(col, q.sql);
        p += q.params;
    }
    sql += QStringLiteral(" GROUP BY %1").arg(col);
    QStringList out;
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p);
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("u")).trimmed();
    // Code order in the program: no ordering depends on the database's collation.
    std::sort(out.begin(), out.end());
    // Removes only neighbours, so it needs the sort above. Duplicates can arise although the query
    // groups by code, because codes are trimmed after reading: two that differ only in trailing
    // blanks become one.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Customers use 30 to 32 and suppliers 33 to 35, in the order amount, foreign currency, quantity:
// a supplier's quantity book is 33 + 2 = 35. Other styles have no form and give 0.
long WlTdLayoutId(WlSide side, PageStyle style)
{
    const long base = side == WlSide::Customer ? 30 : 33;
    switch (style) {
    case PageStyle::Je: return base;
    case PageStyle::WbJe: return base + 1;
    case PageStyle::SlJe: return base + 2;
    default: return 0;
    }
}

// Gives 0, meaning plain paper, for multi-column books, for a set that does not print on forms,
// for a style without a form and for a form that has no row of its own.
long WlTdLayoutOf(SysObject& sys, const WlPrintCond& c)
{
    if (!c.threeCol || !sys.AccInfo().FitPrint) return 0;
    const long id = WlTdLayoutId(c.side, c.style);
    return id != 0 && HasBookTypeRow(id) ? id : 0;
}

int WlPrintLines(SysObject& sys, const WlPrintCond& c)
{
    // The form's own line count has priority and is held to at least 1, as the paging divides the
    // rows by it.
    if (const long td = WlTdLayoutOf(sys, c)) return std::max(1, BookTypeLineCount(td, 30));
    const AccInfo& a = sys.AccInfo();
    if (c.threeCol) return styleLinesPerPage(a, c.style);
    // A multi-column setting below 3 is not usable as a page length, so 30 lines are taken
    // instead.
    return a.LinesMulti < 3 ? 30 : a.LinesMulti;
}

namespace {
// Builds one finished book, or returns nothing when the unit does not qualify, a stop was asked
// for, or no page is left to print. The order is fixed: read the rows, write the periods into the
// month column, add the carry rows, plan the pages, then cut out the planned part.
std::optional<WlPrintBook> wlpBookOf(SysObject& sys, const WlPrintCond& c, const QString& account, const QString& unit, BookStop* stop,
                                     const WlpAccountFacts& f)
{
    const bool byYear = sys.AccInfo().PageByYear;
    // Paging by year looks only at entries from the start month on. Otherwise a three-column run
    // that includes empty books takes every unit, a run with openings takes units with an opening
    // or entries, and the rest need entries.
    bool take = false;
    if (byYear) take = f.withEntries.contains(unit);
    else if (c.threeCol && c.allNone) take = true;
    else if (c.haveQc) take = f.withOpening.contains(unit) || f.withEntries.contains(unit);
    else take = f.withEntries.contains(unit);
    if (!take) return std::nullopt;

    // Stands in when the caller passes no stop, so the code below always has one to ask.
    BookStop own;
    BookStop& st = stop ? *stop : own;
    WlPrintBook b;
    b.account = account;
    b.unit = unit;
    QVector<BookRow> rows;
    const WlPrnRows kind = f.kind;
    if (c.threeCol) {
        b.layout = f.layout;
        // Paging by year reads from month 1 even when printing starts later, so the pages are
        // counted from the start of the year.
        rows = wlpThreeColRows(sys, c, account, unit, byYear ? 1 : c.m1, *f.ctx, f.detail, st);
    } else {
        const auto src = wlpSource(sys, c, account, unit, byYear ? 1 : c.m1);
        const QVector<BookPageRef> refs = src->pages();
        if (refs.isEmpty()) return std::nullopt;
        b.layout = src->layout(c.style);
        rows = src->page(refs.first(), c.style, st).rows;
    }
    if (st.stopped()) return std::nullopt;
    const int monthCol = b.layout.indexOf(QStringLiteral("month"));
    const int dateCol = b.layout.indexOf(QStringLiteral("date"));
    // The hidden month column carries the period for the carry rows.
    if (monthCol >= 0)
        for (BookRow& r : rows)
            if (r.kind == BookRowKind::Line) {
                const int p = wlpRowPeriod(r, monthCol, dateCol);
                // Padded to two digits: period 3 is written as 03.
                if (p > 0) r.cells[monthCol] = QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
            }
    // Only three-column runs that include empty books go on without rows. They get a single
    // opening line with the direction 平, so that there is a page to print.
    if (rows.isEmpty()) {
        if (!(c.threeCol && c.allNone)) return std::nullopt;
        BookRow r;
        r.cells = QStringList(b.layout.count());
        const int dig = b.layout.indexOf(QStringLiteral("digest"));
        // The direction's column (on the quantity form after the balance quantity and price).
        const int dir = kind == WlPrnRows::QtyForm ? int(wpBalFc)
                                                   : std::max(b.layout.indexOf(QStringLiteral("ed")), b.layout.indexOf(QStringLiteral("dir")));
        if (dig >= 0) r.cells[dig] = QStringLiteral("期初余额");
        if (dir >= 0) r.cells[dir] = QStringLiteral("平");
        r.kind = BookRowKind::Opening;
        rows << r;
    }
    b.lines = f.lines;
    // Carry rows take up lines themselves, so they must be in place before the pages are planned.
    // On the quantity form the debit and credit foreign columns hold prices and are kept out of
    // the sums.
    rows = PageCarryRows(rows, b.lines, wlpCarryCols(b.layout, kind == WlPrnRows::QtyForm));
    PagePlanArgs a;
    a.lines = b.lines;
    a.printPartialLast = c.lastPage;
    if (byYear) {
        const int m1 = c.m1;
        // With a start month of 5, only voucher lines of May or later count as in range, although
        // the rows begin in January. Openings, totals and carry rows never count by themselves.
        a.inRange = [=](const BookRow& r) { return r.kind == BookRowKind::Line && wlpRowPeriod(r, monthCol, dateCol) >= m1; };
        bool any = false;
        for (const BookRow& r : rows) any = any || a.inRange(r);
        // Nothing from the start month: printed from page 1 only when empty books are asked for.
        if (!any) {
            if (!(c.allNone || c.haveQc)) return std::nullopt;
            a.inRange = nullptr;
        }
    }
    const PagePlan plan = PlanPages(rows, a);
    if (plan.pages == 0) return std::nullopt;
    // Only the planned rows are kept, together with the number of their first page, so a book that
    // starts later in the year keeps its page numbers.
    b.rows = rows.mid(plan.firstRow, plan.rowCount);
    b.firstPage = plan.firstPage;

    b.head.insert(QStringLiteral("Header"), f.header);
    const int paper = f.paper;
    if (c.threeCol && f.td != 0 && paper != 0 && paper != 5 && paper != 6)
        b.head.insert(QStringLiteral("Month"), QString::number(sys.LoginInfo().Year)); // the form prints the months itself
    else
        b.head.insert(QStringLiteral("Month"), QStringLiteral("月份：") + sys.Periods().MonthText(c.m1 - 1) + QLatin1Char('-') +
                                                   sys.Periods().MonthText(c.m2 - 1));
    b.head.insert(QStringLiteral("Km"), f.km);
    // The name comes from the read shared by the account's units; one missing there, or the only
    // unit of a run, is looked up singly.
    const auto name = f.unitNames.constFind(unit);
    b.head.insert(QStringLiteral("Bm"), sideWord(c.side) + QStringLiteral("：") + unit + QLatin1Char(' ') +
                                            (name != f.unitNames.cend() ? *name : wlpUnitName(sys, c.side, unit)));
    return b;
}
} // namespace


// Returns the number of books handed to the sink, counting one for which the sink returns false.
// styleMismatch tells the caller that at least one account was skipped for its style, which helps
// explain an empty run.
int WlPrintBooks(SysObject& sys, const WlPrintCond& c, const std::function<bool(WlPrintBook&)>& sink, bool* styleMismatch,
                 BookStop* stop)
{
    int sent = 0;
    if (styleMismatch) *styleMismatch = false;
    // Accounts the operator may not read are left out (their books would print empty).
    AuthSubQuery accountRight;
    for (const auto& [field, q] : chrono::XszSessionRights(sys))
        if (field == QLatin1String("ccode")) accountRight = q;
    for (const QString& account : c.accounts) {
        // An operator without a right to any account ends the loop at once. A restricted right is
        // tested for each account with its own query, the account bound before the values of the
        // right.
        if (accountRight.none) break;
        if (!accountRight.sql.isEmpty()) {
            QVariantList p{account};
            p += accountRight.params;
            if (!sys.AccConn()->scalar(QStringLiteral("SELECT 1 FROM code WHERE ccode = ? AND ccode IN (%1)").arg(accountRight.sql), p).isValid())
                continue;
        }
        if (c.threeCol && c.sameStyleOnly) {
            // An account whose own style cannot be read counts as an amount ledger, so it is
            // printed only when that style is chosen.
            const auto own = pageStyleFromText(sys.KmField(account, 8).toString()).value_or(PageStyle::Je);
            if (own != c.style) {
                if (styleMismatch) *styleMismatch = true;
                continue;
            }
        }
        const QStringList units = WlPrintUnits(sys, c, account);
        if (units.isEmpty()) continue;
        // Read after the units are known, because the facts use their number and their first and
        // last codes.
        const WlpAccountFacts facts = wlpFactsOf(sys, c, account, units);
        for (const QString& unit : units) {
            if (stop && stop->stopped()) return sent;
            std::optional<WlPrintBook> b = wlpBookOf(sys, c, account, unit, stop, facts);
            if (!b) continue;
            ++sent;
            // A sink that returns false ends the whole run, not only the current account.
            if (!sink(*b)) return sent;
        }
    }
    return sent;
}

// ---- margins ----

void PrnMarginCls::MarginInit(SysObject& sys, print::RTPrn& ctl, int glNum)
{
    // The margins come from the client's table in the local print database when one is named,
    // otherwise from PrintEx in the account set. A missing table, a missing row or a null left
    // margin leaves the control as it is; a null right margin keeps only the right one.
    QVariant left, right;
    const QString client = CusVenClientTable(sys);
    if (!client.isEmpty()) {
        PrintLocalDb& db = *common::clientPrintDb().gPrnDb;
        if (!db.tableExists(client)) return;
        const auto rows = db.rows(QStringLiteral("SELECT iLeftMargin, iRightMargin FROM %1 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(client), {glNum});
        if (rows.isEmpty()) return;
        left = rows.first().value(QStringLiteral("ileftmargin"));
        right = rows.first().value(QStringLiteral("irightmargin"));
    } else {
        DbRecordset rs = sys.AccConn()->OpenRecordset(
            QStringLiteral("SELECT iLeftMargin, iRightMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {glNum});
        if (rs.Eof()) return;
        left = rs.value(QStringLiteral("iLeftMargin"));
        right = rs.value(QStringLiteral("iRightMargin"));
    }
    if (left.isNull() || !left.isValid()) return;
    long l, t, r, b;
    // The control sets all four margins together, so the current ones are read first and top and
    // bottom go back unchanged.
    ctl.rtpGetMargin(l, t, r, b);
    l = left.toLongLong();
    if (right.isValid() && !right.isNull()) r = right.toLongLong();
    ctl.rtpSetMargin(l, t, r, b);
}

void PrnMarginCls::MarginSave(SysObject& sys, const print::RTPrn& ctl, int glNum)
{
    // Writes the left and right margins to the place MarginInit reads them from; top and bottom
    // are read only because the call returns all four.
    long l, t, r, b;
    ctl.rtpGetMargin(l, t, r, b);
    const QString client = CusVenClientTable(sys);
    if (!client.isEmpty()) {
        PrintLocalDb& db = *common::clientPrintDb().gPrnDb;
        if (!db.tableExists(client)) return;
        // The row is inserted or updated by hand. The values differ in order: the report number
        // comes first in the insert, but last in the update, where it belongs to the condition.
        if (db.rows(QStringLiteral("SELECT 1 AS x FROM %1 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(client), {glNum}).isEmpty())
            db.exec(QStringLiteral("INSERT INTO %1 (cSystemName, ntablenum, iLeftMargin, iRightMargin) VALUES ('AR', ?, ?, ?)").arg(client),
                    {glNum, qlonglong(l), qlonglong(r)});
        else
            db.exec(QStringLiteral("UPDATE %1 SET iLeftMargin = ?, iRightMargin = ? WHERE cSystemName = 'AR' AND ntablenum = ?").arg(client),
                    {qlonglong(l), qlonglong(r), glNum});
        return;
    }
    DbConnection& c = *sys.AccConn();
    // A report without its row yet gets one, so that its margins are kept at all.
    if (!c.scalar(QStringLiteral("SELECT 1 FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {glNum}).isValid())
        c.Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, iLeftMargin, iRightMargin) VALUES ('AR', ?, ?, ?)"),
                  {glNum, qlonglong(l), qlonglong(r)});
    else
        c.Execute(QStringLiteral("UPDATE PrintEx SET iLeftMargin = ?, iRightMargin = ? WHERE cSystemName = 'AR' AND ntablenum = ?"),
                  {qlonglong(l), qlonglong(r), glNum});
}

// ---- the dialog ----

FrmZBPrint::FrmZBPrint(std::shared_ptr<SysObject> sys, WlSide side, bool threeCol, QWidget* parent)
    : BookRunDialog(std::move(sys), side == WlSide::Customer ? QStringLiteral("GLCuMxz") : QStringLiteral("GLVeMxz"),
                    side == WlSide::Customer ? (threeCol ? QStringLiteral("GL1606") : QStringLiteral("GL1607"))
                                             : (threeCol ? QStringLiteral("GL1706") : QStringLiteral("GL1707")),
                    parent),
      side_(side), threeCol_(threeCol)
{
    // One class serves four prints, for customers or suppliers and with three or many columns.
    // Every control is created in each case and the frames that do not apply are hidden, so the
    // other methods can read any of them without a null test.
    setObjectName(QStringLiteral("FrmZBPrint"));
    const bool cus = side == WlSide::Customer;
    setWindowTitle(threeCol ? (cus ? QStringLiteral("客户往来明细账簿打印") : QStringLiteral("供应商往来明细账簿打印"))
                            : (cus ? QStringLiteral("客户往来多栏账簿打印") : QStringLiteral("供应商往来多栏账簿打印")));
    ui::bindHelpKey(this, threeCol ? (cus ? QStringLiteral("90200421") : QStringLiteral("90200057"))
                                   : (cus ? QStringLiteral("90200420") : QStringLiteral("90200055")));
    auto* root = new QVBoxLayout(this);

    // "Frame3": the conditions (the run dialog disables it while printing).
    auto* frame2 = named(new QGroupBox(QStringLiteral("打印条件"), this), "Frame3");
    auto* g = new QGridLayout(frame2);
    Combkm = named(new QComboBox(this), "Combkm");
    Combyf1 = named(new QComboBox(this), "Combyf1");
    Combyf2 = named(new QComboBox(this), "Combyf2");
    TxtItem = named(new QLineEdit(this), "TxtItem");
    TxtItem1 = named(new QLineEdit(this), "TxtItem1");
    // The buddy makes the letter after the ampersand in the label move the focus to its box.
    auto label = [&](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, this);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(label(QStringLiteral("科目(&K)"), Combkm), 0, 0);
    g->addWidget(Combkm, 0, 1, 1, 3);
    g->addWidget(label(QStringLiteral("月份(&M)"), Combyf1), 1, 0);
    g->addWidget(Combyf1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("____"), this), 1, 2);
    g->addWidget(Combyf2, 1, 3);
    g->addWidget(named(label(sideWord(side) + QStringLiteral("(&U)"), TxtItem), "LblItem"), 2, 0);
    // The unit lookups: the chosen unit's abbreviation into the box (empty after a cancel); F2
    // in a box presses its button.
    const int referKind = side == WlSide::Customer ? common::rfCustomer : common::rfVendor;
    ComdCZ = LookupButton(this, "ComdCZ", [this, referKind] { PickArchive(TxtItem, referKind); });
    ComdCZ1 = LookupButton(this, "ComdCZ1", [this, referKind] { PickArchive(TxtItem1, referKind); });
    PressOnF2(TxtItem, ComdCZ);
    PressOnF2(TxtItem1, ComdCZ1);
    g->addWidget(WithButton(this, TxtItem, ComdCZ), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("___"), this), 2, 2);
    g->addWidget(WithButton(this, TxtItem1, ComdCZ1), 2, 3);

    auto* frame1 = named(new QGroupBox(QStringLiteral("账页格式"), this), "Frame5");
    auto* gs = new QVBoxLayout(frame1);
    CombOut = named(new QComboBox(this), "CombOut");
    CombOut->addItems(pageStyleTexts());
    optStyle2 = newOption("optStyle2", QStringLiteral("按所选账页格式打印"));
    optStyle3 = newOption("optStyle3", QStringLiteral("打印账页格式设置与所选账页格式相同的科目"));
    optStyle2->setChecked(true);
    gs->addWidget(CombOut);
    gs->addWidget(optStyle2);
    gs->addWidget(optStyle3);

    auto* frame4 = named(new QGroupBox(QStringLiteral("分析方式"), this), "Frame4");
    auto* ga = new QHBoxLayout(frame4);
    // Radio buttons exclude one another among siblings; with the frame as their parent these two
    // form a pair apart from the style options.
    opt1 = named(new QRadioButton(QStringLiteral("余额分析"), frame4), "opt1");
    opt2 = named(new QRadioButton(QStringLiteral("金额分析"), frame4), "opt2");
    opt1->setChecked(true);
    ga->addWidget(opt1);
    ga->addWidget(opt2);

    auto* frame = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QVBoxLayout(frame);
    chkAllNone = newCheck("chkAllNone", QStringLiteral("无期初余额，本期无发生也打印"));
    chkHaveQc = newCheck("chkHaveQc", QStringLiteral("有期初余额，但本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    go->addWidget(chkAllNone);
    go->addWidget(chkHaveQc);
    go->addWidget(chkLastPage);

    root->addWidget(frame2);
    root->addWidget(frame1);
    root->addWidget(frame4);
    root->addWidget(frame);
    addRunControls(root);
    frame1->setVisible(threeCol);
    frame4->setVisible(!threeCol);
    // Multi-column books cannot include units without any movement or opening; condition() leaves
    // the flag false for them too.
    if (!threeCol) chkAllNone->setEnabled(false);

    linkEmptyBookOptions(chkAllNone, chkHaveQc, chkLastPage);
    // Choosing an end month before the start pulls the start back: with 5 to 8 shown, picking 3 as
    // the end gives 3 to 3. The signal comes only from the user's choice, so filling the boxes in
    // code does not set it off. A start chosen after the end is dealt with in condition().
    connect(Combyf2, &QComboBox::activated, this, [this](int i) {
        if (i < Combyf1->currentIndex()) Combyf1->setCurrentIndex(i);
    });
    connect(Combkm, &QComboBox::activated, this, [this](int i) {
        if (!threeCol_ || !sys_) return;
        // A single account makes the filter by style pointless, so that option is switched off and
        // the account's own style is preselected. Index 0 is 全部, which makes the filter available
        // again. A style text the box does not know leaves the choice as it was.
        if (i > 0) {
            optStyle3->setChecked(false);
            optStyle3->setEnabled(false);
            optStyle2->setChecked(true);
            try {
                const QString own = sys_->KmField(Combkm->itemData(i).toString(), 8).toString();
                if (CombOut->findText(own) >= 0) CombOut->setCurrentIndex(CombOut->findText(own));
            } catch (const std::exception& e) {
                info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
            }
        } else {
            optStyle3->setEnabled(true);
        }
    });
    // A margin changed in the set-up is the one kept; on plain paper the report row keeps the
    // paper and orientation chosen, which the books then print on.
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        long t, b;
        // Takes the margins the user has just set into the members, which the run and done() use
        // afterwards. On pre-printed forms nothing more is kept.
        RTPrn1->rtpGetMargin(marginLeft_, t, marginRight_, b);
        if (!sys_ || sys_->AccInfo().FitPrint) return;
        try {
            KeepCusVenSetup(*sys_, reportNumber(), *RTPrn1);
        } catch (const std::exception& e) {
            info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
        }
    });

    // Without a session the dialog still stands, but with empty lists; condition() and run()
    // return early in that case.
    if (!sys_) return;
    fillMonths(Combyf1, Combyf2);
    try {
        SysObject& s = *sys_;
        // Paging by year continues the page numbers over the year, so the options for empty books
        // are switched off and a last page that is not full is held back unless the user asks for
        // it.
        if (s.AccInfo().PageByYear) {
            chkAllNone->setEnabled(false);
            chkHaveQc->setEnabled(false);
            chkLastPage->setChecked(false);
        }
        const QString flag = cus ? QStringLiteral("bcus") : QStringLiteral("bsup");
        if (threeCol) {
            // The entry for all accounts carries no code and stands at index 0, so condition()
            // collects the accounts from index 1.
            Combkm->addItem(QStringLiteral("全部"), QString());
            DbRecordset rs = s.AccConn()->OpenRecordset(
                QStringLiteral("SELECT ccode, ccode_name FROM code WHERE %1 = 1 AND bend = 1 ORDER BY ccode").arg(flag));
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString code = rs.str(QStringLiteral("ccode")).trimmed();
                Combkm->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed(), code);
            }
        } else {
            // Lists accounts that have a flagged account one grade below them: 112201 with the
            // flag brings in 1122. DISTINCT is needed because several subordinates would repeat
            // their parent.
            DbRecordset rs = s.AccConn()->OpenRecordset(
                QStringLiteral("SELECT DISTINCT p.ccode, p.ccode_name FROM code p INNER JOIN code s ON s.igrade = p.igrade + 1"
                               " AND substr(s.ccode, 1, length(p.ccode)) = p.ccode WHERE s.%1 = 1 ORDER BY p.ccode")
                    .arg(flag));
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString code = rs.str(QStringLiteral("ccode")).trimmed();
                Combkm->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed(), code);
            }
        }
        // The report's kept margins.
        PrnMarginCls::MarginInit(s, *RTPrn1, reportNumber());
        long t, b;
        RTPrn1->rtpGetMargin(marginLeft_, t, marginRight_, b);
    } catch (const std::exception& e) {
        info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
    }
}

QString FrmZBPrint::pageStyleText() const { return CombOut->currentText(); }

void FrmZBPrint::done(int r)
{
    // While books are printing the dialog refuses to close, since run() is still using its members
    // and the print control.
    if (!bYouCanDo) return;
    if (sys_) {
        try {
            long l, t, rr, b;
            // Printing can have changed the control's margins, so the user's left and right ones
            // are put back before they are saved. A failed save is reported but does not keep the
            // dialog open.
            RTPrn1->rtpGetMargin(l, t, rr, b);
            RTPrn1->rtpSetMargin(marginLeft_, t, marginRight_, b);
            PrnMarginCls::MarginSave(*sys_, *RTPrn1, reportNumber());
        } catch (const std::exception& e) {
            info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
        }
    }
    BookRunDialog::done(r);
}

// Turns both boxes into codes and stops at the first that names no unit, with the focus put on it.
// An empty box sets no limit. The box shows the unit's name after that, while the code is kept in
// a member for the query.
bool FrmZBPrint::CheckUnitRange()
{
    auto resolve = [this](QLineEdit* box, QString& code) {
        const QString text = box->text().trimmed();
        code.clear();
        if (text.isEmpty()) return true;
        code = side_ == WlSide::Customer ? sys_->ResolveCus(text, 0) : sys_->ResolveVen(text, 0);
        if (code.isEmpty()) {
            info(QStringLiteral("未找到名称为'") + text + QStringLiteral("'的查询对象，请重新输入！"));
            box->setFocus();
            return false;
        }
        box->setText(wlpUnitName(*sys_, side_, code));
        return true;
    };
    if (!resolve(TxtItem, unitFrom_) || !resolve(TxtItem1, unitTo_)) return false;
    // A reversed range is put right: 0005 to 0001 is searched as 0001 to 0005. The texts in the
    // boxes stay where they are.
    if (!unitFrom_.isEmpty() && !unitTo_.isEmpty() && unitFrom_.compare(unitTo_, Qt::CaseInsensitive) > 0) std::swap(unitFrom_, unitTo_);
    return true;
}

bool FrmZBPrint::condition(WlPrintCond& c)
{
    if (!sys_ || !CheckUnitRange()) return false;
    // Starts from a fresh condition, so nothing of an earlier run is left in it.
    c = WlPrintCond();
    c.side = side_;
    c.threeCol = threeCol_;
    // In a three-column print, 全部 or no selection at all means every listed account; a
    // multi-column print takes only the one selected.
    if (threeCol_ && Combkm->currentIndex() <= 0)
        for (int i = 1; i < Combkm->count(); ++i) c.accounts << Combkm->itemData(i).toString();
    else if (Combkm->currentIndex() >= 0)
        c.accounts << Combkm->currentData().toString();
    c.unitFrom = unitFrom_;
    c.unitTo = unitTo_;
    c.m1 = Combyf1->currentData().toInt();
    // An end month before the start is raised to it: 5 to 3 prints month 5 alone.
    c.m2 = std::max(c.m1, Combyf2->currentData().toInt());
    c.style = threeCol_ ? pageStyleFromText(CombOut->currentText()).value_or(PageStyle::Je) : PageStyle::Je;
    c.sameStyleOnly = threeCol_ && optStyle3->isChecked();
    c.allNone = threeCol_ && chkAllNone->isChecked();
    c.haveQc = chkHaveQc->isChecked();
    c.lastPage = chkLastPage->isChecked();
    c.amountAnalysis = opt2->isChecked();
    return true;
}

// Runs the whole batch for printing, preview or a PDF and returns the number of books that came
// out, or 0 after a stop or an error. Books are made and sent one at a time through the sink
// below; only when the run ends whole does finishRun complete the output. The steps after the try
// block are reached on success, stop and exception alike, so the dialog is always released from
// its running state.
int FrmZBPrint::run(int action, const QString& pdfPath)
{
    // Events are handled during a run, so a second command can arrive; it is turned away here.
    if (!sys_ || !bYouCanDo) return 0;
    books_.clear();
    WlPrintCond c;
    if (!condition(c)) return 0;
    if (c.accounts.isEmpty()) {
        info(QStringLiteral("没有可打印的数据！"));
        return 0;
    }
    SysObject& sys = *sys_;
    // The continuous form of the style, when the set prints on one.
    const long tdId = WlTdLayoutOf(sys, c);
    if (threeCol_ && sys.AccInfo().FitPrint && tdId == 0) info(QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    // On the form: the print grid's visible columns take the form's widths in order.
    QVector<TdColumn> tdCols;
    QVector<int> tdTwips;
    if (tdId) {
        const BookLayout prn = SetWlMxzPrnHead(side_, c.style, true, wlpPaperKind(), sys.LoginInfo().Year);
        QVector<long> widths;
        if (WlFitColWidths(tdId, prn, widths)) {
            for (int i = 0; i < prn.count(); ++i) {
                const int a = prn.columns[i].align;
                // Alignment by the form's field codes: 1 left (月), 7 centre (方向), 5 right (金额).
                tdCols.push_back({prn.columns[i].caption, widths.value(i), (a & Qt::AlignRight) ? 5 : (a & Qt::AlignHCenter) ? 7 : 1});
                // Widths come in tenths of a millimetre. An inch has 254 of them and 1440 twips,
                // so a width of 200 becomes 1134 twips after rounding.
                tdTwips << int(std::lround(widths.value(i) * 1440.0 / 254.0));
            }
        }
    }
    // A PDF is written beside its name and takes it only when the run ends whole.
    const QString part = action == BookPdf ? pdfPath + QStringLiteral(".part") : QString();
    int printed = 0;
    bool stopped = false, mismatch = false;
    setRunning(true);
    try {
        // Units of the run for the progress bar.
        int total = 0;
        for (const QString& a : c.accounts) total += int(WlPrintUnits(sys, c, a).size());
        // The upper end is at least 1, because a progress bar with the range 0 to 0 shows an
        // endless busy state. The total counts units, and some yield no book, so the bar may stop
        // short of its end.
        prgRun->setRange(0, std::max(1, total));
        prgRun->setValue(0);
        BookRunOutput out(*RTPrn1, action, part);
        out.setKeepPages(keepPages);
        // Pages are drawn while the next books are made.
        out.setDrawAhead(4);
        out.setShownPath(pdfPath);
        BookStop stop;
        // Lets a long read handle events, so the window repaints and the stop button can be
        // pressed.
        stop.pump = [] { QApplication::processEvents(); };
        int done = 0;
        const QString keyBase = side_ == WlSide::Customer ? QStringLiteral("GLCuMxz") : QStringLiteral("GLVeMxz");
        const QString formatKey = keyBase + (threeCol_ ? pageStyleSuffix(c.style) : QStringLiteral("Dl"));
        // The same for every book of the run: read once.
        const QMap<QString, QString> tail = bookTailValues(&sys);
        const QStringList templates = bookTemplateNames(formatKey);
        BookPrintSource grid; // the print grid of every book of the run
        const int cvAction = action == BookPreview ? CusVenPreview : CusVenPrint;
        // The heading of a book: its account, its unit and the months (the year on a form
        // that prints it).
        const int paperKind = wlpPaperKind();
        const QString months = QStringLiteral("月份：") + sys.Periods().MonthText(c.m1 - 1) + QLatin1Char('-') + sys.Periods().MonthText(c.m2 - 1);
        // The caption is one global shared by all prints, so it is cleared before each book;
        // otherwise a field of the previous one could remain.
        auto fillBatchCaption = [&](const WlPrintBook& b) {
            ClearPrnCaption();
            gPrnCaption.strtop = kCusVenBatchTop;
            gPrnCaption.Caption = sys.KmName(b.account.left(sys.GradeLen(0))) + (threeCol_ ? QStringLiteral("三栏明细账") : QStringLiteral("多栏明细账"));
            gPrnCaption.ItemName1 = QStringLiteral("科目：");
            gPrnCaption.ItemStr1 = sys.KmName(b.account) + QLatin1Char('(') + b.account + QLatin1Char(')');
            gPrnCaption.ItemName2 = sideWord(side_) + QStringLiteral("：");
            gPrnCaption.ItemStr2 = b.unit + QLatin1Char(' ') + wlpUnitName(sys, side_, b.unit);
            gPrnCaption.sDate = threeCol_ && tdId != 0 && paperKind != 0 && paperKind != 5 && paperKind != 6
                                    ? QString::number(sys.LoginInfo().Year)
                                    : months;
        };
        // Receives each finished book from WlPrintBooks. Events are handled before the stop flag
        // is tested, so a click on the stop button takes effect before the next book is sent.
        // Returning false ends the run.
        auto sink = [&](WlPrintBook& b) {
            ++done;
            prgRun->setValue(std::min(done, total));
            lblHint->setText(QStringLiteral("正在打印 ") + sideWord(side_) + QStringLiteral("：") + b.unit);
            emit accountStarted(b.unit, done, total);
            QApplication::processEvents();
            if (bUserStop) {
                stopped = true;
                return false;
            }
            // Empty when no form applies or its widths could not be read; the book then takes the
            // plain path further down.
            if (!tdCols.isEmpty()) {
                // The rows in the form's columns, its head texts, paper, lines and font.
                print::PrintTableData td(int(tdCols.size()));
                for (int i = 0; i < tdCols.size(); ++i) {
                    td.setColWidth(i, tdTwips[i]);
                    td.setColAlignment(i, b.layout.columns.value(i).align);
                }
                for (const BookRow& r : b.rows) td.addRow(r.cells.toList());
                KmPro km;
                sys.GetKmPro(b.account, km);
                const TdBookHead t = tdTexts(b.head.value(QStringLiteral("Header")), km,
                                             b.head.value(QStringLiteral("Month")) + QLatin1Char(' ') + b.head.value(QStringLiteral("Bm")));
                // Set-up failure and a user's cancel both come back as a silent failure code, so
                // this flag tells them apart.
                bool tdFailed = false;
                CusVenPrintJob cj;
                cj.book.grid = &td;
                // The set-up is handed over as a callback and runs inside PrintCusVenBook, as does
                // the sending; the locals it refers to live until that call returns.
                cj.prepare = [&]() -> long {
                    if (!SetupTdPrint(*RTPrn1, tdId, c.style == PageStyle::Je, tdCols, t, QStringLiteral("WlZbTd"))) {
                        tdFailed = true;
                        return print::rtpSilentFailure;
                    }
                    RTPrn1->objrtpBodyGrid = &td;
                    return 0;
                };
                cj.send = [&] {
                    return sendBook(out, b.account + QLatin1Char('/') + b.unit, b.firstPage, b.head.value(QStringLiteral("Header")),
                                    nullptr, b.lines);
                };
                fillBatchCaption(b);
                const long rc = PrintCusVenBook(sys, this, *RTPrn1, cj, reportNumber(), cvAction, int(side_), books::pageStyleText(c.style));
                // The table belongs to this call of the sink, so the control must let go of it
                // before the next book.
                RTPrn1->objrtpBodyGrid = nullptr;
                if (tdFailed) return false;
                if (rc == 2 || rc == print::rtpCancelled || rc == print::rtpSilentFailure) {
                    stopped = true;
                    return false;
                }
                if (rc == 0) ++printed;
                return action != BookPreview;
            }
            // The rows are moved into the grid, so b.rows must not be read after this; the layout,
            // head and line count stay usable.
            grid.setBook(b.layout, std::move(b.rows));
            BookPrintJob job;
            job.tableKey = QStringLiteral("WlZb");
            job.formatKey = formatKey;
            job.head = b.head;
            job.tail = tail;
            job.templates = templates;
            job.grid = &grid;
            job.header = &grid;
            job.repeatEnd = threeCol_ ? 3 : b.layout.fixedCols;
            job.docName = b.head.value(QStringLiteral("Header"));
            // Only this process reads a book's head and tail: no work tables per book.
            job.tablesInMemory = true;
            CusVenPrintJob cj;
            cj.book = job;
            cj.prepare = [&]() -> long {
                // Only prepares the job. The margins and the row count are set afterwards because
                // the format loads its own, which would otherwise overwrite them.
                const long rc = RunBookPrint(*RTPrn1, job, BookPrepareOnly);
                if (rc != 0) {
                    // The run ends here, and its file with it.
                    ShowPrintError(rc, 1);
                    return print::rtpSilentFailure;
                }
                // The kept left and right margins over the format's own.
                long l, t, r, bt;
                RTPrn1->rtpGetMargin(l, t, r, bt);
                // A negative value means that no margin is kept on that side. Without a left
                // margin the right one is not applied either.
                if (marginLeft_ >= 0) RTPrn1->rtpSetMargin(marginLeft_, t, marginRight_ >= 0 ? marginRight_ : r, bt);
                RTPrn1->lngrtpStressOrPagedFlag = 0;
                // The page length has to equal the one the carry rows were placed by, or they
                // would drift away from the page ends.
                RTPrn1->lngrtpBodyRows = b.lines;
                return 0;
            };
            cj.send = [&] { return sendBook(out, b.account + QLatin1Char('/') + b.unit, b.firstPage, job.docName, nullptr, b.lines); };
            fillBatchCaption(b);
            const long rc = PrintCusVenBook(sys, this, *RTPrn1, cj, reportNumber(), cvAction);
            if (rc == 2 || rc == print::rtpCancelled || rc == print::rtpSilentFailure) {
                stopped = true;
                return false;
            }
            if (rc == 0) ++printed;
            // Only the first book is previewed.
            return action != BookPreview;
        };
        WlPrintBooks(sys, c, sink, &mismatch, &stop);
        // A stopped run counts as nothing printed, and finishRun is not called for it.
        if (stopped || bUserStop) {
            stopped = true;
            printed = 0;
        } else {
            const int sent = printed;
            printed = finishRun(out, printed);
            // An output that failed was reported: the run ends as stopped.
            if (sent > 0 && printed == 0) stopped = true;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        stopped = true;
        printed = 0;
    }
    RTPrn1->rtpClearBandValues();
    if (!part.isEmpty()) {
        if (stopped || printed == 0) QFile::remove(part);
        else {
            // QFile::rename does not overwrite, so the old file has to go first. By now the new
            // one is complete under its temporary name.
            QFile::remove(pdfPath);
            if (!QFile::rename(part, pdfPath)) {
                QFile::remove(part);
                info(QStringLiteral("文件无法写入：") + pdfPath);
                printed = 0;
            }
        }
    }
    setRunning(false);
    lblHint->clear();
    // A stopped run has already been explained or was the user's own wish, so only an empty one
    // gets a message: the style mismatch when accounts were skipped for that, otherwise that there
    // is no data.
    if (printed == 0 && !stopped)
        info(mismatch && c.sameStyleOnly ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有可打印的数据！"));
    return printed;
}

void OpenWlBookPrint(WlSide side, bool threeCol, QWidget* parent)
{
    const bool cus = side == WlSide::Customer;
    const QString id = cus ? (threeCol ? QStringLiteral("GL1606") : QStringLiteral("GL1607"))
                           : (threeCol ? QStringLiteral("GL1706") : QStringLiteral("GL1707"));
    // The task is asked for first, and without it no dialog is built.
    if (!bookTask(id, -1)) return;
    FrmZBPrint d(bookSession(), side, threeCol, parent);
    // The detail-ledger print always offers "全部", so it opens even without an account of the side.
    if (d.Combkm->count() == 0) {
        ui::MsgBox(threeCol ? QStringLiteral("无往来科目，不能打印明细账！") : QStringLiteral("没有合适的往来科目，不能打印多栏账！"),
                   ui::vbInformation, QStringLiteral("提示信息"));
        // The dialog is never shown on this path, so the task taken above is given up again here.
        bookTask(id, 0);
        return;
    }
    d.exec();
}

} // namespace gl::books::current

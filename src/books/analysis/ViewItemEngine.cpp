/*
 * Computes the cost table of construction projects in ten-thousands of yuan. LoadViewItem takes
 * its columns from GL_ViewItem, sums account balances per project through ViewItemBalance and
 * gathers the projects into category rows. The expense account is read as a whole, and
 * AllocateShares spreads it over the categories in proportion to their own opening and closing
 * sums; the other account gets a row of its own. Summing, allocating and rolling up by code prefix
 * must run in that order, as each step uses the figures of the one before. ViewItemCells and
 * ViewItemHeader lay out matching columns.
 */
#include "books/analysis/ViewItemEngine.h"

#include "books/analysis/AnalysisRights.h"
#include "books/frame/BookModel.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace gl::books::analysis {

namespace {

// Yuan to ten-thousands, rounded half away from zero to four decimals.
Money viToWan(Money yuan)
{
    // C++ division truncates towards zero and the remainder takes the sign of the dividend, hence
    // the two tests below. A raw 15000 gives 1 with remainder 5000 and so becomes 2; a raw -15000
    // becomes -2.
    const int64_t r = yuan.raw();
    const int64_t q = r / 10000, rem = r % 10000;
    int64_t out = q;
    if (rem >= 5000) ++out;
    else if (rem <= -5000) --out;
    return Money::fromRaw(out);
}

// Condition on the account: itself when last grade, else every code it begins.
QString viCodeCond(SysObject& sys, const QString& code, QVariantList& params)
{
    // Values are appended to params, so the caller must already have added those for earlier marks
    // and add later ones afterwards. A parent code 1604 binds 4 and 1604, which takes in 160401. A
    // code that GetKmPro does not find falls to the exact match.
    KmPro k;
    if (sys.GetKmPro(code, k) && !k.IsEnd) {
        params << code.size() << code;
        return QStringLiteral("substr(ccode, 1, ?) = ?");
    }
    params << code;
    return QStringLiteral("ccode = ?");
}

// Net debit of the unposted lines of months 1..m (0 for m < 1).
Money viUnposted(SysObject& sys, int m, const QString& code, const QString& itemClass, const QString& project)
{
    // The opening of period 1 asks for month 0, which has nothing before it.
    if (m < 1) return {};
    QVariantList p{m};
    QString sql = QStringLiteral("SELECT sum(md) AS s1, sum(mc) AS s2 FROM GL_accvouch WHERE iperiod >= 1 AND iperiod <= ? AND ")
        + viCodeCond(sys, code, p);
    // Without a project the lines of the whole account are summed.
    if (!project.isEmpty()) {
        sql += QStringLiteral(" AND citem_class = ? AND citem_id = ?");
        p << itemClass << project;
    }
    sql += QStringLiteral(" AND ibook = 0 AND (iflag IS NULL OR iflag = 2)");
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p);
    if (rs.Eof()) return {};
    return rs.money(QStringLiteral("s1")) - rs.money(QStringLiteral("s2"));
}

} // namespace

// The order by iID matters, because LoadViewItem tells openings from closings, and the last four
// columns from the rest, by position. Blank account codes are skipped, so codes holds between none
// and five entries.
QVector<ViewItemCol> ReadViewItemCols(DbConnection& c)
{
    QVector<ViewItemCol> out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_ViewItem ORDER BY iID"));
    for (; !rs.Eof(); rs.MoveNext()) {
        ViewItemCol col;
        col.id = rs.integer(QStringLiteral("iID"));
        col.title = rs.str(QStringLiteral("cTitleName"));
        col.sub = rs.str(QStringLiteral("cQcQmName"));
        col.kind = rs.str(QStringLiteral("cTJFS")).trimmed();
        for (int i = 1; i <= 5; ++i) {
            const QString code = rs.str(QStringLiteral("cCode%1").arg(i)).trimmed();
            if (!code.isEmpty()) col.codes << code;
        }
        out << col;
    }
    return out;
}

// Gives the balance with debit positive, so a 贷 balance of 30 counts as -30. With no project the
// account's own row in GL_accsum is read; with one, the GL_accass rows of the account or of the
// codes below it are summed. The result is not yet converted to ten-thousands.
Money ViewItemBalance(SysObject& sys, int period, bool closing, const QString& code, const QString& itemClass,
                      const QString& project, bool include)
{
    const QString amt = closing ? QStringLiteral("me") : QStringLiteral("mb");
    const QString dir = closing ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c");
    // The mark for 贷 stands in the SELECT part, ahead of the one for the period, so it is bound
    // first.
    QVariantList p{QStringLiteral("贷"), period};
    QString sql = QStringLiteral("SELECT sum(CASE WHEN %1 = ? THEN -%2 ELSE %2 END) AS s FROM %3 WHERE iperiod = ? AND ")
                      .arg(dir, amt, project.isEmpty() ? QStringLiteral("GL_accsum") : QStringLiteral("GL_accass"));
    if (project.isEmpty()) {
        // The account's own row, parents included.
        sql += QStringLiteral("ccode = ?");
        p << code;
    } else {
        sql += viCodeCond(sys, code, p) + QStringLiteral(" AND citem_class = ? AND citem_id = ?");
        p << itemClass << project;
    }
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p);
    Money v = rs.Eof() ? Money() : rs.money(QStringLiteral("s"));
    // An opening takes unposted lines up to the month before. For period 5 that is months 1 to 4,
    // while the closing takes months 1 to 5.
    if (include) v += viUnposted(sys, closing ? period : period - 1, code, itemClass, project);
    return v;
}

// Splits whole in raw units so that the shares add up to it exactly; if the weights sum to zero,
// all shares are zero instead. A raw whole of 10 over weights 1, 1, 1 gives 3 each with remainder
// 1, and the unit left over goes to the first: 4, 3, 3.
QVector<Money> AllocateShares(Money whole, const QVector<Money>& weights)
{
    QVector<Money> out(weights.size());
    // 128 bits hold the product of two 64-bit raw values, which 64 bits could not.
    __int128 total = 0;
    for (Money w : weights) total += w.raw();
    if (total == 0 || weights.isEmpty()) return out;
    // whole*w/total is the same share as whole*(-w)/(-total): the weights are taken with the
    // sign that makes their total positive, and the whole by its size (its sign goes back on
    // at the end). Each share is the exact quotient floored; the floors fall short of the
    // whole by fewer units than there are weights, and those units go to the largest
    // remainders, whatever the signs of the single weights.
    const int sign = total < 0 ? -1 : 1;
    const __int128 T = total < 0 ? -total : total;
    const bool negWhole = whole.raw() < 0;
    const __int128 W = negWhole ? -__int128(whole.raw()) : __int128(whole.raw());
    struct Part { int idx; __int128 rem; };
    QVector<Part> parts;
    __int128 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        const __int128 num = W * (sign * __int128(weights[i].raw()));
        // Floor towards minus infinity over a positive divisor.
        __int128 q = num / T, r = num % T;
        // Brings the remainder into 0 to T - 1. A whole of 5 over weights 4 and -1 has T = 3: 20 /
        // 3 is 6 remainder 2, and -5 / 3 turns from -1 remainder -2 into -2 remainder 1. The
        // floors add up to 4, and the unit left goes to the larger remainder, giving 7 and -2.
        if (r < 0) { q -= 1; r += T; }
        out[i] = Money::fromRaw(int64_t(q));
        given += q;
        parts.push_back({i, r});
    }
    // The stable sort lets the earlier weight win when remainders are equal, so the result does
    // not vary between runs.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.rem > b.rem; });
    for (int k = 0; given < W && k < parts.size(); ++k, ++given)
        out[parts[k].idx] = out[parts[k].idx] + Money::fromRaw(1);
    if (negWhole)
        for (Money& m : out) m = -m;
    return out;
}

// LoadViewItem sets the last four columns aside for the expense and other figures. Six columns
// leave one pair of opening and closing, and an even count keeps the pairs whole.
QString ViewItemColsRefusal(const QVector<ViewItemCol>& cols)
{
    const int n = int(cols.size());
    if (n >= 6 && n % 2 == 0) return {};
    return QStringLiteral("在建工程项目开支情况表的栏目设置(GL_ViewItem)不完整：需要至少六栏且为双数。");
}

ViewItemResult LoadViewItem(SysObject& sys, const ViewItemCond& c, BookStop* stop, const std::function<void(const QString&)>& say)
{
    ViewItemResult res;
    DbConnection& db = *sys.AccConn();
    res.cols = ReadViewItemCols(db);
    const int n = res.cols.size();
    if (const QString refusal = ViewItemColsRefusal(res.cols); !refusal.isEmpty()) throw DbError(0, refusal);
    {
        // Mark 1 names the other account and mark 2 the expense account. If several accounts carry
        // the same mark, the last one read stays.
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, iViewItem FROM code WHERE iViewItem = 1 OR iViewItem = 2 ORDER BY iViewItem"));
        for (; !rs.Eof(); rs.MoveNext())
            (rs.integer(QStringLiteral("iViewItem")) == 1 ? res.otherCode : res.expenseCode) = rs.str(QStringLiteral("ccode")).trimmed();
    }
    if (res.otherCode.isEmpty() || res.expenseCode.isEmpty())
        throw DbError(0, QStringLiteral("没有设置在建工程的其它科目和费用科目(科目的 iViewItem 为 1 和 2)，不能计算。"));
    ItemClassRec cls;
    if (!sys.GetItemClass(c.itemClass, cls)) throw DbError(0, QStringLiteral("没有项目大类：") + c.itemClass);
    // Columns computed per project. With n = 6 this is 2, one opening and one closing.
    const int nStat = n - 4;

    // Projects of the class with their category.
    struct Xm { QString code, name, cat; };
    QVector<Xm> xms;
    AnalysisRights rights(sys);
    {
        // A table name cannot be bound as a parameter, so it is put into the text.
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT citemcode, citemname, citemccode FROM %1 ORDER BY citemcode").arg(cls.ItemTable));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("citemcode")).trimmed();
            // An empty choice lets all projects of the class through to the rights test.
            if (!c.projects.isEmpty() && !c.projects.contains(code)) continue;
            if (!rights.project(c.itemClass, code)) continue;
            xms.push_back({code, rs.str(QStringLiteral("citemname")), rs.str(QStringLiteral("citemccode")).trimmed()});
        }
    }

    QVector<Money> totals(nStat);
    QMap<QString, ViewItemRow> cats; // by category code, in code order
    for (const Xm& x : xms) {
        // A stop returns before complete is set and before table is filled; projects keeps the
        // rows finished so far.
        if (stop && stop->stopped()) return res;
        ViewItemRow row;
        row.kind = ViewItemRow::Project;
        row.code = x.code;
        row.name = x.name;
        row.fields.resize(nStat);
        ViewItemRow& cat = cats[x.cat];
        // A category seen for the first time has no fields yet. The test holds because nStat is at
        // least 2, so a prepared row is not empty.
        if (cat.fields.isEmpty()) {
            cat.kind = ViewItemRow::Category;
            cat.code = x.cat;
            cat.fields.resize(nStat);
        }
        for (int k = 0; k < nStat; ++k) {
            if (stop && stop->stopped()) return res;
            const ViewItemCol& col = res.cols[k];
            if (say)
                say(QStringLiteral("正在计算合同：") + x.name.trimmed() + QLatin1Char('(') + x.code + QLatin1Char(')') + col.title.trimmed()
                    + QStringLiteral("的") + col.sub.trimmed() + QStringLiteral("..."));
            Money v;
            // A column of another kind keeps its place and stays at zero.
            if (col.kind == QStringLiteral("期初") || col.kind == QStringLiteral("期末"))
                for (const QString& a : col.codes)
                    v += ViewItemBalance(sys, c.period, col.kind == QStringLiteral("期末"), a, c.itemClass, x.code, c.include);
            // Rounded per project cell before adding, so categories and totals are exact sums of
            // the rounded project figures.
            v = viToWan(v);
            row.fields[k] = v;
            totals[k] += v;
            cat.fields[k] += v;
        }
        res.projects << row;
    }

    // Opening and closing of the expense account, then the same two of the other account. The
    // empty project makes ViewItemBalance read each account as a whole.
    const Money g = viToWan(ViewItemBalance(sys, c.period, false, res.expenseCode, {}, {}, c.include));
    const Money cc = viToWan(ViewItemBalance(sys, c.period, true, res.expenseCode, {}, {}, c.include));
    const Money d = viToWan(ViewItemBalance(sys, c.period, false, res.otherCode, {}, {}, c.include));
    const Money e = viToWan(ViewItemBalance(sys, c.period, true, res.otherCode, {}, {}, c.include));

    // Allocation over the category rows: odd positions are openings, even ones closings.
    QVector<Money> p1, p2;
    for (const ViewItemRow& r : cats) {
        Money a, b;
        // Position one is index 0, so an even k adds to the opening sum.
        for (int k = 0; k < nStat; ++k) (k % 2 == 0 ? a : b) += r.fields[k];
        p1 << a;
        p2 << b;
    }
    // Openings are shared out by opening sums and closings by closing sums. Both lists follow the
    // code order of cats, and the loop below relies on this to pair shares with rows by i.
    const QVector<Money> s1 = AllocateShares(g, p1), s2 = AllocateShares(cc, p2);
    Money u1, u2, running;
    int i = 0;
    for (ViewItemRow& r : cats) {
        r.fyQc = s1[i];
        r.fyQm = s2[i];
        r.qmhj = r.qtQm + r.fyQm + p2[i];
        u1 += r.fyQc;
        u2 += r.fyQm;
        running += r.qmhj;
        ++i;
    }

    // Category summary: every category of the class gets the sums of the rows below it.
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT citemccode, citemcname FROM %1 ORDER BY citemccode").arg(cls.CatTable));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("citemccode")).trimmed();
            ViewItemRow sum;
            sum.kind = ViewItemRow::Category;
            sum.code = code;
            sum.name = rs.str(QStringLiteral("citemcname"));
            sum.fields.resize(nStat);
            bool any = false;
            for (const ViewItemRow& r : cats) {
                // Matched by prefix: category 1 takes in 101 and 102, which can also have rows of
                // their own. The rows of table may therefore overlap, so the total row uses
                // totals, u1, u2 and running, which count each entry of cats once.
                if (code.isEmpty() || !r.code.startsWith(code)) continue;
                any = true;
                for (int k = 0; k < nStat; ++k) sum.fields[k] += r.fields[k];
                sum.fyQc += r.fyQc;
                sum.fyQm += r.fyQm;
                sum.qmhj += r.qmhj;
            }
            // A category with no project read under it gets no row.
            if (any) res.table << sum;
        }
    }
    ViewItemRow other;
    other.kind = ViewItemRow::Other;
    // The title of the last column serves as the label of this row.
    other.code = res.cols[n - 1].title.trimmed();
    other.fields.resize(nStat);
    other.qtQc = d;
    other.qtQm = e;
    other.qmhj = e;
    res.table << other;
    ViewItemRow total;
    total.kind = ViewItemRow::Total;
    total.code = QStringLiteral("合计");
    total.fields = totals;
    total.fyQc = u1;
    total.fyQm = u2;
    total.qtQc = d;
    total.qtQm = e;
    total.qmhj = running + e;
    res.table << total;
    res.complete = true;
    return res;
}

// Gives n + 3 cells for n columns: code, name, the n - 4 fields and five closing figures, which
// matches ViewItemHeader. Project rows get five blanks, since the expense and other balances are
// not worked out per project.
QStringList ViewItemCells(const ViewItemRow& r)
{
    QStringList out{r.code, r.name};
    for (Money m : r.fields) out << FormatJe(m);
    if (r.kind != ViewItemRow::Project)
        for (Money m : {r.fyQc, r.fyQm, r.qtQc, r.qtQm, r.qmhj}) out << FormatJe(m);
    else
        for (int i = 0; i < 5; ++i) out << QString();
    return out;
}

// Row 0 carries the titles, and another row the captions below them, where the code, name and
// final sum columns stay blank.
QStringList ViewItemHeader(const QVector<ViewItemCol>& cols, int row)
{
    QStringList out;
    out << (row == 0 ? QStringLiteral("工程项目编号") : QString()) << (row == 0 ? QStringLiteral("工程项目名称") : QString());
    for (const ViewItemCol& col : cols) out << (row == 0 ? col.title.trimmed() : col.sub.trimmed());
    out << (row == 0 ? QStringLiteral("期末开支合计") : QString());
    return out;
}

} // namespace gl::books::analysis

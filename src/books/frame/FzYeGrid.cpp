/*
 * Produces the balance tables by department, person and account, from column layout to finished
 * cell texts. FzYeSource::page calls FillFzYeRows, which sums posted figures from GL_accass and,
 * if asked, unposted lines from GL_accvouch, merges them by key, then sorts, filters and totals
 * them; FzYeBookRows turns the result into cells. Columns come separately from SetFzYeGridHead, so
 * cells and columns agree only through a shared order: k key columns, then 20 figure columns
 * placed by groupFirstCol. The SQL builders and fzYeFiguresAt depend on order in the same way, as
 * values are read by position.
 */
#include "books/frame/FzYeGrid.h"

#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace gl::books {

namespace {

constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
constexpr int kFzYeGridTwipsPerPixel = 15;

// Rounds a width to whole pixels: 1000 twips is 66.67 pixels, so 67 pixels or 1005 twips, while
// 1800 is exactly 120 pixels and stays.
int snap(int twips) { return int(double(twips) / kFzYeGridTwipsPerPixel + 0.5) * kFzYeGridTwipsPerPixel; }

struct KeyDef { const char* name; const char* caption; };

// The order must match k0, k1 and so on in fzYeStatement, since FillFzYeRows reads the first
// columns of a result as these keys. An unknown kind gives an empty list, and the resulting count
// of 0 is how other functions recognise it.
QVector<KeyDef> keyDefs(int kind)
{
    switch (kind) {
    case fzDeptPerson:
        return {{"cdepcode", "部门编码"}, {"cdepname", "部门名称"}, {"cpersoncode", "个人编码"}, {"cpersonname", "个人名称"}};
    case fzPersonOfDept: return {{"cpersoncode", "个人编码"}, {"cpersonname", "个人名称"}};
    case fzCodeOfPerson:
    case fzCodeOfDept: return {{"ccode", "科目编码"}, {"ccode_name", "科目名称"}, {"ccode_engl", "科目名称"}};
    case fzDept: return {{"cdepcode", "部门编码"}, {"cdepname", "部门名称"}};
    default: return {};
    }
}

bool namesByLanguage(int kind) { return kind == fzCodeOfPerson || kind == fzCodeOfDept; }

const char* const kGroups[6] = {"期初余额", "本期借方发生", "本期贷方发生", "累计借方发生", "累计贷方发生", "期末余额"};
const char* const kGroupKeys[6] = {"b", "d", "c", "sd", "sc", "e"};

// Figure columns after k key columns: k dir, k+1..k+15 five groups, k+16 dir, k+17..k+19.
int groupFirstCol(int k, int g) { return g < 5 ? k + 1 + 3 * g : k + 17; }

// Steps common to the balance-table layout and its restore: key, direction and group
// columns with default widths, the 金额式 captions. k = 0 for an unknown kind.
BookLayout balanceColumns(int kind, const QString& style, const BookColWidths& w)
{
    BookLayout l;
    const int keyWidth = namesByLanguage(kind) ? 1800 : 1000;
    for (const KeyDef& d : keyDefs(kind))
        l.columns.push_back({QLatin1String(d.name), QString::fromUtf8(d.caption), QString(), keyWidth, kLeft, 10});
    // Taken before the figure columns are added, so exactly the key columns are fixed.
    l.fixedCols = int(l.columns.size());
    auto dir = [](const QString& name) { return BookColumn{name, QStringLiteral("方向"), QString(), 300, kCenter, 10}; };
    l.columns.push_back(dir(QStringLiteral("bdir")));
    for (int g = 0; g < 6; ++g) {
        // The closing group has its own direction column in front, which is why groupFirstCol
        // starts it at k + 17 and not at k + 16.
        if (g == 5) l.columns.push_back(dir(QStringLiteral("edir")));
        const QString group = QString::fromUtf8(kGroups[g]), key = QLatin1String(kGroupKeys[g]);
        // The group key makes the column names: sd gives nsd_s, msd_f and msd.
        l.columns.push_back({QStringLiteral("n%1_s").arg(key), QStringLiteral("数量"), group, w.sl, kRight, 7});
        l.columns.push_back({QStringLiteral("m%1_f").arg(key), QStringLiteral("外币"), group, w.wb, kRight, 5});
        l.columns.push_back({QStringLiteral("m%1").arg(key), QStringLiteral("金额"), group, w.je, kRight, 5});
        if (style == QStringLiteral("金额式")) {
            l.columns.back().caption = group;
            l.columns.back().group.clear();
        }
    }
    return l;
}

// Quantity and foreign columns a style hides; nothing for a text that is no style.
QVector<int> styleHidden(int k, const QString& style)
{
    QVector<int> out;
    const bool je = style == QStringLiteral("金额式"), sl = style == QStringLiteral("数量金额式"),
               wb = style == QStringLiteral("外币金额式");
    for (int g = 0; g < 6; ++g) {
        // With two key columns, group 1 starts at column 6: quantity 6, foreign 7, amount 8. The
        // amount column is not hidden by any style.
        const int c = groupFirstCol(k, g);
        if (je || wb) out << c;     // quantity
        if (je || sl) out << c + 1; // foreign
    }
    return out;
}

void hideNameByLanguage(BookLayout& l, int kind, int langId)
{
    // Column 1 is ccode_name and column 2 ccode_engl; language 1 hides the second, other languages
    // the first. Kinds without account names have different columns there and must be left alone.
    if (namesByLanguage(kind)) l.columns[langId == 1 ? 2 : 1].width = 0;
}

QString keySql(const QString& t, const QString& col) { return t + QLatin1Char('.') + col; }

} // namespace

int FzYeKeyCount(int kind) { return int(keyDefs(kind).size()); }

QString FzYeWidthKey(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("GL100101");
    case 2: return QStringLiteral("GL100102");
    case 3: return QStringLiteral("GL100103");
    case 4: return QStringLiteral("GL110101");
    case 5: return QStringLiteral("GL110102");
    default: return QString();
    }
}

FzYeHead SetFzYeGridHead(const FzYeHeadArgs& a)
{
    FzYeHead out;
    const QString style = a.pageStyle.trimmed();
    BookLayout l = balanceColumns(a.kind, style, a.widths);
    const int k = FzYeKeyCount(a.kind);
    const bool known = k > 0 && pageStyleFromText(style).has_value();
    // Saved widths go in unsnapped, with negative ones taken as 0. The hiding by style and
    // language in the other branch is not run, so a column within the saved list is hidden only by
    // its saved 0.
    if (known && !a.savedWidths.isEmpty()) {
        // A kept layout wins over every default; columns it does not reach keep theirs.
        for (int i = 0; i < l.count() && i < a.savedWidths.size(); ++i) l.columns[i].width = std::max(0, a.savedWidths[i]);
    } else {
        for (BookColumn& c : l.columns) c.width = snap(c.width);
        for (int c : styleHidden(k, style)) l.columns[c].width = 0;
        hideNameByLanguage(l, a.kind, a.langId);
    }
    // Start of the two cumulative groups: k + 1 + 3 * 3, with six columns up to k + 15. The 20
    // figure columns exist even for an unknown kind with k = 0, so these positions are valid then
    // too.
    const int first = k + 10;
    switch (a.cumulative) {
    case FzCumulative::Hide:
        for (int c = first; c < first + 6; ++c) l.columns[c].width = 0;
        break;
    case FzCumulative::Show: {
        // The style's cumulative columns: shown with default widths when all are hidden.
        QVector<int> cols;
        for (int c = first; c < first + 6; ++c)
            if (!styleHidden(k, style).contains(c)) cols << c;
        const bool allHidden = std::all_of(cols.begin(), cols.end(), [&](int c) { return l.columns[c].width == 0; });
        // One visible column is enough to leave the widths alone, so a user's own arrangement
        // survives. Only when all of them are 0 are defaults taken, from a fresh layout because l
        // no longer holds them.
        if (allHidden) {
            const BookLayout defaults = balanceColumns(a.kind, style, a.widths);
            for (int c : cols) l.columns[c].width = snap(defaults.columns[c].width);
        }
        break;
    }
    // Changes no width; it only reports whether a cumulative column is visible, as the saved
    // widths or the defaults have left it.
    case FzCumulative::Probe:
        for (int c = first; c < first + 6; ++c)
            if (l.columns[c].width != 0) out.cumulativeShown = true;
        break;
    }
    out.layout = l;
    return out;
}

FzYeHead SetFzYeGridHead(SysObject& sys, int kind, const QString& pageStyle, FzCumulative cumulative)
{
    FzYeHeadArgs a;
    a.kind = kind;
    a.pageStyle = pageStyle;
    a.cumulative = cumulative;
    a.langId = sys.LangId();
    a.widths = BookColWidths::fromSession(sys);
    const auto s = pageStyleFromText(pageStyle);
    // The list is chosen by kind and page style together. For an unknown kind or style nothing is
    // loaded, and the empty list leads to the default widths.
    if (FzYeKeyCount(kind) > 0 && s) a.savedWidths = sys.LoadColWidths(FzYeWidthKey(kind), pageStyleIndex(*s));
    return SetFzYeGridHead(a);
}

BookLayout RestoreFzGridHead(const FzRestoreArgs& a)
{
    const QString style = a.pageStyle.trimmed();
    const BookColWidths& w = a.widths;
    const bool je = style == QStringLiteral("金额式"), sl = style == QStringLiteral("数量金额式"),
               wb = style == QStringLiteral("外币金额式");
    BookLayout l;
    auto hide = [&l](std::initializer_list<int> cols) {
        for (int c : cols) l.columns[c].width = 0;
    };
    auto col = [](const char* name, const char* caption, int width, const QString& group = {}) {
        return BookColumn{QLatin1String(name), QString::fromUtf8(caption), group, width, kLeft, 10};
    };
    const QString debit = QStringLiteral("借方"), credit = QStringLiteral("贷方"), bal = QStringLiteral("余额");
    // 金额式: the amount column of a group carries the group's caption over both rows.
    auto amountCaptions = [&](std::initializer_list<int> cols) {
        if (!je) return;
        for (int c : cols) {
            l.columns[c].caption = l.columns[c].group;
            l.columns[c].group.clear();
        }
    };
    switch (a.kind) {
    case 1: {
        // The variant also shares out the width: variant 2 widens the department columns to 1400
        // and variant 1 the person columns to 1400, while the rest have 2200 and 1100.
        const int dept = a.variant == 2 ? 1400 : a.variant == 1 ? 1100 : 2200;
        const int person = a.variant == 1 ? 1400 : 1100;
        const QString year = QStringLiteral("年");
        // The steps below address these 26 columns by position: 4 to 10 account, department and
        // person, 12 and 13 price and rate, 14 to 19 debit and credit, 20 the direction, 21 to 25
        // the balance. A column added or moved here shifts the numbers in the hide lists, the
        // captions and the kinds.
        l.columns = {col("year", "月", 0, year), col("month", "月", 0, year), col("date", "日期", 1120),
                     col("voucher", "凭证号数", 1400), col("ccode", "科目编码", 1800), col("ccode_name", "科目名称", 1800),
                     col("ccode_engl", "科目名称", 1800), col("cdepcode", "部门编码", dept), col("cdepname", "部门名称", dept),
                     col("cpersoncode", "个人编码", person), col("cpersonname", "个人名称", person), col("digest", "摘要", w.zy),
                     col("price", "单价", w.dj), col("rate", "汇率", w.hl),
                     col("nd_s", "数量", w.sl, debit), col("md_f", "外币", w.wb, debit), col("md", "金额", w.je, debit),
                     col("nc_s", "数量", w.sl, credit), col("mc_f", "外币", w.wb, credit), col("mc", "金额", w.je, credit),
                     col("dir", "方向", 300),
                     col("ne_s", "数量", w.sl, bal), col("aprice", "单价", w.dj, bal), col("me_f", "外币", w.wb, bal),
                     col("afrat", "汇率", w.hl, bal), col("me", "金额", w.je, bal)};
        l.fixedCols = 4;
        amountCaptions({16, 19, 25});
        for (BookColumn& c : l.columns) c.width = snap(c.width);
        // Unit prices go with the quantities and rates with the foreign amounts: 数量金额式 hides 13
        // and 24 along with the foreign columns, 外币金额式 hides 12 and 22 along with the quantities,
        // and 金额式 hides both sets. Another text hides none.
        if (je) hide({12, 13, 14, 15, 17, 18, 21, 22, 23, 24});
        else if (sl) hide({13, 15, 18, 23, 24});
        else if (wb) hide({12, 14, 17, 21, 22});
        // A variant hides the keys its table does not list: 1 the account, 2 the account and
        // department, 3 the department, the person and one of the two account names, 4 all of
        // them.
        switch (a.variant) {
        case 1: hide({4, 5, 6}); break;
        case 2: hide({4, 5, 6, 7, 8}); break;
        case 3:
            hide({7, 8, 9, 10});
            hide({a.langId == 1 ? 6 : 5});
            break;
        case 4: hide({4, 5, 6, 7, 8, 9, 10}); break;
        default: break;
        }
        for (int i = 0; i < l.count(); ++i) {
            l.columns[i].align = i <= 11 ? kLeft : kRight;
            if (i >= 12) l.columns[i].kind = (i == 14 || i == 17 || i == 21) ? 7 : 5;
        }
        // The direction is a text among the figures. The loop has just given it a figure's
        // alignment and kind, so it is set back here and must stay after the loop.
        l.columns[20].align = kCenter;
        l.columns[20].kind = 10;
        // The loop gave price and rate columns kind 5 like the amounts; here they get the kind of
        // the quantities.
        l.columns[12].kind = l.columns[13].kind = l.columns[22].kind = l.columns[24].kind = 7;
        return l;
    }
    case 2: {
        // The login year heads the month and day columns: 2024 gives 2024年 above 月 and 日.
        const QString year = QString::number(a.loginYear) + QStringLiteral("年");
        l.columns = {col("month", "月", 340, year), col("day", "日", 340, year), col("voucher", "凭证号数", 1400),
                     col("digest", "摘要", w.zy),
                     col("nd_s", "数量", w.sl, debit), col("md_f", "外币", w.wb, debit), col("md", "金额", w.je, debit),
                     col("nc_s", "数量", w.sl, credit), col("mc_f", "外币", w.wb, credit), col("mc", "金额", w.je, credit),
                     col("dir", "方向", 300),
                     col("ne_s", "数量", w.sl, bal), col("me_f", "外币", w.wb, bal), col("me", "金额", w.je, bal),
                     col("iperiod", "", 0)};
        l.fixedCols = 3;
        // Positions in this shorter table: 4 to 6 debit, 7 to 9 credit, 10 the direction, 11 to 13
        // the balance. Column 14, iperiod, has width 0 and is not widened by any step, so it
        // carries the period without being shown.
        amountCaptions({6, 9, 13});
        for (BookColumn& c : l.columns) c.width = snap(c.width);
        if (je) hide({4, 5, 7, 8, 11, 12});
        else if (sl) hide({5, 8, 12});
        else if (wb) hide({4, 7, 11});
        for (int i = 0; i < l.count(); ++i) {
            l.columns[i].align = i <= 3 ? kLeft : kRight;
            if (i >= 4) l.columns[i].kind = (i == 4 || i == 7 || i == 11) ? 7 : 5;
        }
        l.columns[10].align = kCenter;
        l.columns[10].kind = 10;
        return l;
    }
    case 3: {
        FzYeHeadArgs h;
        // For the balance table the variant holds the kind of FzYeHeadArgs. No saved widths are
        // passed, so the defaults apply. Probe leaves the cumulative columns as the style has
        // them, while Hide sets them to 0.
        h.kind = a.variant;
        h.pageStyle = style;
        h.cumulative = a.keepCumulative ? FzCumulative::Probe : FzCumulative::Hide;
        h.langId = a.langId;
        h.widths = a.widths;
        return SetFzYeGridHead(h).layout;
    }
    default: return l;
    }
}

// ---- rows ----

void FzYeFigures::add(const FzYeFigures& o)
{
    // Closings are added like the other figures and not worked out again, so both sides need
    // theirs filled in beforehand. For unposted figures fzYeCloseUnposted has done that.
    mb += o.mb; md += o.md; mc += o.mc; sd += o.sd; sc += o.sc; me += o.me;
    mb_f += o.mb_f; md_f += o.md_f; mc_f += o.mc_f; sd_f += o.sd_f; sc_f += o.sc_f; me_f += o.me_f;
    nb += o.nb; nd += o.nd; nc += o.nc; sd_s += o.sd_s; sc_s += o.sc_s; ne += o.ne;
}

namespace {

// Figure sets a statement reads besides the amounts.
struct FzYeSets {
    bool foreign = true, qty = true;
};

// Sums of one statement on table t ("GL_accass" posted, "GL_accvouch" not yet posted), taken
// per key codes (and account) before any name is joined. Months are whole numbers checked by
// the caller; the statement keeps months from 1 on, so from month 1 the period's movement is
// the cumulative one (the same sum, which PostgreSQL then takes once).
QString fzYeRawSums(const QString& t, int p1, int p2, bool posted, FzYeSets sets)
{
    const QString P1 = QString::number(p1), P2 = QString::number(p2);
    auto col = [&](const QString& c) { return t + QLatin1Char('.') + c; };
    const QString period = col(QStringLiteral("iperiod"));
    QStringList parts;
    // A balance column signed by its direction column: debit positive.
    auto signedBal = [&](const QString& dirCol, const QString& v) {
        // A NULL or empty direction counts as debit: 50 with 贷 gives -50, and 50 with anything
        // else stays 50.
        return QStringLiteral("(CASE WHEN COALESCE(%1,'') <> '贷' THEN %2 ELSE -%2 END)").arg(col(dirCol), col(v));
    };
    auto movement = [&](const QString& v) {
        // For months 4 to 6 the movement adds months 4 to 6, while the cumulative sums take months
        // 1 to 6, since the statement's condition already ends at the last month.
        return p1 == 1 ? QStringLiteral("SUM(%1)").arg(col(v)) : QStringLiteral("SUM(CASE WHEN %1 >= %2 THEN %3 ELSE 0 END)").arg(period, P1, col(v));
    };
    auto one = [&](const char* b, const char* d, const char* c, const char* e, const char* suffix) {
        const QString B = QLatin1String(b), D = QLatin1String(d), C = QLatin1String(c), E = QLatin1String(e),
                      s = QLatin1String(suffix);
        // Posted rows carry an opening balance, read from the first month alone. Unposted lines
        // are summed instead, debit less credit over the months before it: from month 4 that is
        // months 1 to 3, and from month 1 it is 0.
        if (posted)
            parts << QStringLiteral("SUM(CASE WHEN %1 = %2 THEN %3 ELSE 0 END) AS bb%4")
                         .arg(period, P1, signedBal(QStringLiteral("cbegind_c"), B), s);
        else
            parts << QStringLiteral("SUM(CASE WHEN %1 < %2 THEN %3 - %4 ELSE 0 END) AS bb%5").arg(period, P1, col(D), col(C), s);
        parts << movement(D) + QStringLiteral(" AS dd") + s;
        parts << movement(C) + QStringLiteral(" AS cc") + s;
        parts << QStringLiteral("SUM(%1) AS sd%2").arg(col(D), s);
        parts << QStringLiteral("SUM(%1) AS sc%2").arg(col(C), s);
        // Only posted rows have a closing column. fzYeKeySums leaves it out for unposted ones as
        // well, and fzYeFiguresAt works it out.
        if (posted)
            parts << QStringLiteral("SUM(CASE WHEN %1 = %2 THEN %3 ELSE 0 END) AS ee%4")
                         .arg(period, P2, signedBal(QStringLiteral("cendd_c"), E), s);
    };
    one("mb", "md", "mc", "me", "");
    if (sets.foreign) one("mb_f", "md_f", "mc_f", "me_f", "_f");
    if (sets.qty) one("nb_s", "nd_s", "nc_s", "ne_s", "_s");
    return parts.join(QStringLiteral(", "));
}

// The figures of a row from the account sums (s), in the order fzYeFiguresAt reads: per
// figure amount, foreign, quantity (the sets read). With the account joined (withCode),
// foreign amounts count only on accounts kept in a currency and quantities only on accounts
// with a unit, summed over the accounts of a key when several fold into it; without it the
// statement reads one account and leaves out the sets it keeps none of.
QString fzYeKeySums(bool posted, bool fold, bool withCode, FzYeSets sets)
{
    QStringList parts;
    auto sum = [fold](const QString& x) { return fold ? QStringLiteral("SUM(%1)").arg(x) : x; };
    for (const char* name : {"bb", "dd", "cc", "sd", "sc", "ee"}) {
        // Must skip the closing under the same condition as fzYeFiguresAt, or the values read by
        // position would shift.
        if (!posted && qstrcmp(name, "ee") == 0) continue;
        const QString n = QLatin1String(name);
        parts << sum(QStringLiteral("s.") + n);
        if (!withCode) {
            if (sets.foreign) parts << QStringLiteral("s.%1_f").arg(n);
            if (sets.qty) parts << QStringLiteral("s.%1_s").arg(n);
            continue;
        }
        // Two sub-accounts with 10 and 7 in the foreign sum, of which only the first has a
        // currency, give 10.
        parts << sum(QStringLiteral("CASE WHEN code.cexch_name IS NULL THEN 0 ELSE s.%1_f END").arg(n))
              << sum(QStringLiteral("CASE WHEN code.cmeasure IS NULL THEN 0 ELSE s.%1_s END").arg(n));
    }
    return parts.join(QStringLiteral(", "));
}

// Not yet posted: the closing is the opening and the period's movement.
void fzYeCloseUnposted(FzYeFigures& f)
{
    f.me = f.mb + f.md - f.mc;
    f.me_f = f.mb_f + f.md_f - f.mc_f;
    f.ne = f.nb + f.nd - f.nc;
}

// The figures of fzYeKeySums from column first on; a set not read stays zero.
FzYeFigures fzYeFiguresAt(const RowStream& r, int first, bool posted, FzYeSets sets)
{
    FzYeFigures f;
    int i = first;
    auto take = [&](Money& m, Money& fc, double& qty) {
        // The position moves on only for sets that were read. With both sets, a figure takes three
        // columns and the next starts at first + 3; with neither, it takes one and the next starts
        // at first + 1. The order of the calls below is the order of names in fzYeKeySums.
        m = Money::fromRaw(r.int64(i++));
        if (sets.foreign) fc = Money::fromRaw(r.int64(i++));
        if (sets.qty) qty = r.real(i++);
    };
    take(f.mb, f.mb_f, f.nb);
    take(f.md, f.md_f, f.nd);
    take(f.mc, f.mc_f, f.nc);
    take(f.sd, f.sd_f, f.sd_s);
    take(f.sc, f.sc_f, f.sc_s);
    if (posted) {
        take(f.me, f.me_f, f.ne);
    } else {
        fzYeCloseUnposted(f);
    }
    return f;
}

// A balance-table statement: the lines (or balances) of table t grouped on the account and
// the key codes, then the names joined to those few groups (summed per key when accounts fold).
struct FzYeStatement {
    QStringList codes; // key codes of t besides the account (named gd, gp in s)
    QString where;     // on t
    QVariantList params;
    QString keys, joins, keyWhere, groupBy; // on the account sums s
    bool fold = false;     // sub-accounts of a parent account add up in one key
    bool withCode = true;  // grouped on the account too, the chart joined to it
    FzYeSets sets;
};

// The account of kinds 1, 2 and 4: a last-grade one is read alone, with the figure sets it
// keeps; any other code stands for its sub-accounts.
struct FzYeAccount {
    bool end = false;
    FzYeSets sets;
};

FzYeAccount fzYeAccountOf(DbConnection& c, const QString& code)
{
    FzYeAccount a;
    RowScan r(c, QStringLiteral("SELECT bend, CASE WHEN cexch_name IS NULL THEN 0 ELSE 1 END, CASE WHEN cmeasure IS NULL THEN 0 ELSE 1 END "
                                "FROM code WHERE ccode = ?"),
              {code});
    // A code that is not in the chart keeps the defaults: not last-grade and both sets read, so it
    // is used as a prefix like a parent account.
    if (r.next()) {
        a.end = r.int64(0) != 0;
        a.sets = {r.int64(1) != 0, r.int64(2) != 0};
    }
    while (r.next()) {
    }
    return a;
}

// Key columns, joins and conditions of a kind on table t.
FzYeStatement fzYeStatement(SysObject& sys, const FzYeQuery& q, const QString& t, const FzYeAccount& account)
{
    FzYeStatement s;
    const QString dept = QStringLiteral(" INNER JOIN department ON department.cDepCode = s.gd");
    const QString person = QStringLiteral(" INNER JOIN person ON person.cPersonCode = s.gp");
    const QString deptCode = keySql(t, QStringLiteral("cdept_id")), personCode = keySql(t, QStringLiteral("cperson_id"));
    // Besides returning the condition, this pushes its parameter and sets how the statement reads
    // accounts. Each case that uses it puts it first in the where text and calls it before adding
    // other parameters, because the placeholders are filled in order.
    auto accountCond = [&] {
        const QString a = q.account.trimmed();
        if (a.isEmpty()) throw std::invalid_argument("no account");
        if (account.end) {
            // With one account each key has a single group, so neither the join to the chart nor a
            // second summing is needed.
            s.params << a;
            s.withCode = false;
            s.sets = account.sets;
            return keySql(t, QStringLiteral("ccode")) + QStringLiteral(" = ?");
        }
        // 1221 also matches 122101. likeEscape together with ESCAPE '!' is there so that wildcard
        // characters within the code itself are matched literally.
        s.params << likeEscape(a) + QLatin1Char('%');
        s.fold = true;
        return keySql(t, QStringLiteral("ccode")) + QStringLiteral(" LIKE ? ESCAPE '!'");
    };
    // Months 1 to the end month.
    const QString upTo = QStringLiteral(" AND %1.iperiod >= 1 AND %1.iperiod <= %2").arg(t).arg(q.toPeriod);
    switch (q.kind) {
    case fzDeptPerson:
        s.codes = {deptCode, personCode};
        s.keys = QStringLiteral("department.cDepCode AS k0, department.cDepName AS k1, person.cPersonCode AS k2, person.cPersonName AS k3");
        s.joins = dept + person;
        s.where = accountCond() + upTo + QStringLiteral(" AND %1.cdept_id IS NOT NULL AND %1.cperson_id IS NOT NULL").arg(t);
        s.groupBy = QStringLiteral("department.cDepCode, department.cDepName, person.cPersonCode, person.cPersonName");
        break;
    case fzPersonOfDept:
        s.codes = {personCode};
        s.keys = QStringLiteral("person.cPersonCode AS k0, person.cPersonName AS k1");
        s.joins = person;
        s.where = accountCond() + upTo + QStringLiteral(" AND %1.cdept_id = ? AND %1.cperson_id IS NOT NULL").arg(t);
        // Follows the account parameter pushed by accountCond, as its placeholder follows the
        // account condition.
        s.params << q.dept.trimmed();
        s.groupBy = QStringLiteral("person.cPersonCode, person.cPersonName");
        break;
    case fzCodeOfPerson:
        s.keys = QStringLiteral("code.ccode AS k0, code.ccode_name AS k1, code.ccode_engl AS k2");
        s.where = QStringLiteral("%1.cdept_id = ? AND %1.cperson_id = ?").arg(t) + upTo;
        s.params << q.dept.trimmed() << q.person.trimmed();
        // Checked outside the grouped read, because the chart is only joined there. The inner read
        // groups on the account alone, so each account is its own key and nothing folds.
        s.keyWhere = QStringLiteral("code.bperson = 1");
        s.groupBy = QStringLiteral("code.ccode, code.ccode_name, code.ccode_engl");
        break;
    case fzDept: {
        s.codes = {deptCode};
        s.keys = QStringLiteral("department.cDepCode AS k0, department.cDepName AS k1");
        s.joins = dept;
        s.where = accountCond() + upTo;
        if (!q.deptFrom.trimmed().isEmpty()) {
            s.where += QStringLiteral(" AND %1.cdept_id >= ?").arg(t);
            s.params << q.deptFrom.trimmed();
        }
        if (!q.deptTo.trimmed().isEmpty()) {
            // The end department keeps its sub-departments.
            s.where += QStringLiteral(" AND (%1.cdept_id <= ? OR %1.cdept_id LIKE ? ESCAPE '!')").arg(t);
            // Two placeholders, two parameters. Codes compare as text, so 0201 comes after 02 and
            // an upper limit of 02 alone would drop it; the pattern 02% brings it back.
            s.params << q.deptTo.trimmed() << likeEscape(q.deptTo.trimmed()) + QLatin1Char('%');
        }
        // Lines that also carry a person are left out here, so this table covers department-only
        // lines.
        s.where += QStringLiteral(" AND %1.cperson_id IS NULL AND %1.cdept_id IS NOT NULL").arg(t);
        s.groupBy = QStringLiteral("department.cDepCode, department.cDepName");
        break;
    }
    case fzCodeOfDept: {
        s.keys = QStringLiteral("code.ccode AS k0, code.ccode_name AS k1, code.ccode_engl AS k2");
        DeptRec d;
        const QString dc = q.dept.trimmed();
        // A department with sub-departments is read by prefix; a last-grade or unknown one by its
        // exact code. The inner read groups on the account only, so the sub-departments' figures
        // are already one sum per account and fold stays off.
        if (sys.GetDept(dc, d) && !d.IsEnd) {
            s.where = QStringLiteral("%1.cdept_id LIKE ? ESCAPE '!'").arg(t);
            s.params << likeEscape(dc) + QLatin1Char('%');
        } else {
            s.where = QStringLiteral("%1.cdept_id = ?").arg(t);
            s.params << dc;
        }
        s.where += upTo + QStringLiteral(" AND %1.cperson_id IS NULL").arg(t);
        s.keyWhere = QStringLiteral("code.bdept = 1");
        s.groupBy = QStringLiteral("code.ccode, code.ccode_name, code.ccode_engl");
        break;
    }
    default: throw std::invalid_argument("unknown balance-table kind");
    }
    return s;
}

// The whole statement: the grouped read of t first, names joined to its groups after.
QString fzYeSql(const FzYeStatement& s, const QString& t, const FzYeQuery& q, bool posted)
{
    QStringList select, group;
    // The group list cannot be empty: withCode is switched off only by accountCond, and the kinds
    // that call it all put at least one key code into s.codes.
    if (s.withCode) {
        select << keySql(t, QStringLiteral("ccode")) + QStringLiteral(" AS gc");
        group << keySql(t, QStringLiteral("ccode"));
    }
    for (const QString& c : s.codes) {
        // The joins refer to the codes by these short names, gd for the department and gp for the
        // person, so the alias is chosen by the column's ending.
        select << c + (c.endsWith(QLatin1String("cdept_id")) ? QStringLiteral(" AS gd") : QStringLiteral(" AS gp"));
        group << c;
    }
    const QString comma = QStringLiteral(", ");
    // Keys come first and figures after, which lets the reader take keys from columns 0 to k - 1
    // and figures from k on.
    QString sql = QStringLiteral("SELECT ") + s.keys + comma + fzYeKeySums(posted, s.fold, s.withCode, s.sets);
    sql += QStringLiteral(" FROM (SELECT ") + select.join(comma) + comma + fzYeRawSums(t, q.fromPeriod, q.toPeriod, posted, s.sets) +
           QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ") + s.where + QStringLiteral(" GROUP BY ") + group.join(comma) +
           QStringLiteral(") s");
    // An inner join, so sums of an account that is not in the chart drop out of the table.
    if (s.withCode) sql += QStringLiteral(" INNER JOIN code ON code.ccode = s.gc");
    sql += s.joins;
    if (!s.keyWhere.isEmpty()) sql += QStringLiteral(" WHERE ") + s.keyWhere;
    // One account per key: its row is the key's.
    return s.fold ? sql + QStringLiteral(" GROUP BY ") + s.groupBy : sql;
}


QString captionOf(const FzYeQuery& q)
{
    const QString a = q.account.trimmed();
    switch (q.kind) {
    case fzDeptPerson: return QStringLiteral("部门+职员(%1)").arg(a);
    case fzPersonOfDept: return QStringLiteral("职员(%1)").arg(a);
    case fzDept: return QStringLiteral("部门(%1)").arg(a);
    default: return QStringLiteral("科目编码");
    }
}

} // namespace

FzYeFigures FzYeReadFigures(const DbRecordset& rs, bool posted)
{
    // Reads by column name, so unlike fzYeFiguresAt it does not depend on column order. It asks
    // for the foreign and quantity columns every time, and for the closing ones only when posted.
    FzYeFigures f;
    f.mb = rs.money(QStringLiteral("bb"));
    f.md = rs.money(QStringLiteral("dd"));
    f.mc = rs.money(QStringLiteral("cc"));
    f.sd = rs.money(QStringLiteral("sd"));
    f.sc = rs.money(QStringLiteral("sc"));
    f.mb_f = rs.money(QStringLiteral("bb_f"));
    f.md_f = rs.money(QStringLiteral("dd_f"));
    f.mc_f = rs.money(QStringLiteral("cc_f"));
    f.sd_f = rs.money(QStringLiteral("sd_f"));
    f.sc_f = rs.money(QStringLiteral("sc_f"));
    f.nb = rs.dbl(QStringLiteral("bb_s"));
    f.nd = rs.dbl(QStringLiteral("dd_s"));
    f.nc = rs.dbl(QStringLiteral("cc_s"));
    f.sd_s = rs.dbl(QStringLiteral("sd_s"));
    f.sc_s = rs.dbl(QStringLiteral("sc_s"));
    if (posted) {
        f.me = rs.money(QStringLiteral("ee"));
        f.me_f = rs.money(QStringLiteral("ee_f"));
        f.ne = rs.dbl(QStringLiteral("ee_s"));
    } else {
        fzYeCloseUnposted(f);
    }
    return f;
}

FzYeResult FillFzYeRows(SysObject& sys, const FzYeQuery& q, BookStop* stop)
{
    if (FzYeKeyCount(q.kind) == 0) throw std::invalid_argument("unknown balance-table kind");
    // Checked before any SQL is built, because the months go into the statement text as plain
    // numbers.
    if (q.fromPeriod < 1 || q.toPeriod > 12 || q.fromPeriod > q.toPeriod) throw std::invalid_argument("bad period range");
    const int k = FzYeKeyCount(q.kind);
    FzYeResult out;
    out.caption = captionOf(q);
    QHash<QString, int> index;
    DbConnection& c = *sys.AccConn();
    // These kinds are tables for one given account, so its grade and sets are looked up once for
    // both passes. The other kinds list accounts themselves and do not use q.account.
    const bool byAccount = q.kind == fzDeptPerson || q.kind == fzPersonOfDept || q.kind == fzDept;
    const FzYeAccount account = byAccount ? fzYeAccountOf(c, q.account.trimmed()) : FzYeAccount();
    for (bool posted : {true, false}) {
        if (!posted && !q.includeUnposted) break;
        const QString t = posted ? QStringLiteral("GL_accass") : QStringLiteral("GL_accvouch");
        // Built anew for each table, since the conditions and key codes carry the table's name.
        FzYeStatement s = fzYeStatement(sys, q, t, account);
        // Unposted lines by the posting flag, whatever the poster column holds.
        if (!posted) s.where += QStringLiteral(" AND (%1.ibook IS NULL OR %1.ibook <> 1) AND (%1.iflag IS NULL OR %1.iflag = 2)").arg(t);
        // A key's row; the unposted figures of a key add to its posted ones.
        auto take = [&](QStringList&& keys, const FzYeFigures& f) {
            // The separator keeps different keys apart: without it "1" with "23" and "12" with "3"
            // would both become 123. It is joined before keys is moved into the row.
            const QString key = keys.join(QChar(0x1f));
            auto it = index.find(key);
            if (it == index.end()) {
                // The index holds positions and not pointers, which stay right while the vector
                // grows. The size before the push is the new row's position.
                index.insert(key, int(out.rows.size()));
                out.rows.push_back({std::move(keys), f, false});
            } else {
                out.rows[*it].f.add(f);
            }
        };
        // Typed, as the database gives the values; other statements may run while it reads.
        for (RowStream r(c, fzYeSql(s, t, q, posted), s.params, 8192); r.next();) {
            // A stopped run returns the rows read so far, unsorted, unfiltered and without a total
            // row.
            if (stop && stop->stopped()) return out;
            QStringList keys;
            keys.reserve(k);
            for (int i = 0; i < k; ++i) keys << QString::fromUtf8(r.utf8(i)).trimmed();
            take(std::move(keys), fzYeFiguresAt(r, k, posted, s.sets));
        }
    }
    // Key order: the code columns (kind 1: department, then person).
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](const FzYeRow& a, const FzYeRow& b) {
        // Needed because keys that occur only in unposted lines were appended after the posted
        // ones. For department and person, keys[0] and keys[2] are the codes, with the names in
        // between. Codes compare as text, so 10 comes before 9.
        if (q.kind == fzDeptPerson && a.keys[0] != b.keys[0]) return a.keys[0] < b.keys[0];
        const int c0 = q.kind == fzDeptPerson ? 2 : 0;
        return a.keys[c0] < b.keys[c0];
    });
    // The balance condition of the caller's dialog.
    out.rows.erase(std::remove_if(out.rows.begin(), out.rows.end(),
                                  [&](const FzYeRow& r) {
                                      // Only the closing local balance is tested. Direction 1
                                      // keeps balances above zero and 2 those below, so a zero
                                      // balance passes neither. The range ignores the sign and
                                      // includes its ends: from 100 to 500 keeps -100 and 500 and
                                      // drops 99.99.
                                      const Money m = r.f.me;
                                      if (q.direction == 1 && !(m > Money())) return true;
                                      if (q.direction == 2 && !(m < Money())) return true;
                                      if (q.balanceFrom && m.abs() < *q.balanceFrom) return true;
                                      if (q.balanceTo && m.abs() > *q.balanceTo) return true;
                                      return false;
                                  }),
                   out.rows.end());
    FzYeRow total;
    total.total = true;
    total.keys = QStringList(k, QString());
    // Summed after the filter, so the total matches the rows that remain. With no rows left, the
    // result still holds one total row of zeros.
    for (const FzYeRow& r : out.rows) total.f.add(r.f);
    if (namesByLanguage(q.kind)) {
        // Accounts of different currencies and units: their foreign and quantity figures do not add.
        const FzYeFigures amounts = total.f;
        total.f = FzYeFigures();
        total.f.mb = amounts.mb; total.f.md = amounts.md; total.f.mc = amounts.mc;
        total.f.sd = amounts.sd; total.f.sc = amounts.sc; total.f.me = amounts.me;
    }
    out.rows.push_back(total);
    return out;
}

namespace {

// FormatJe's text of an amount (blank for zero: rounded to cents, thousands grouped), written
// straight into one string; a balance table writes six a row.
QString fzYeAmountText(Money m)
{
    if (m.isZero()) return {};
    const int64_t raw = m.rounded(2).raw();
    // Negated as an unsigned number, because the smallest int64_t has no positive counterpart and
    // negating it as signed would overflow.
    uint64_t whole = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // Dividing by 100 gives two digits for a Scale of 10000: raw 12345678900 leaves 8900, so 89
    // cents, and the whole part 1234567 makes 1,234,567.89.
    const unsigned cents = unsigned(whole % uint64_t(Money::Scale)) / 100;
    whole /= uint64_t(Money::Scale);
    char buf[40];
    char* const end = buf + sizeof buf;
    // Written backwards from the end, as digits come out lowest first. The buffer has room to
    // spare: 20 digits, 6 commas, the point, two decimals and a sign make 30 characters.
    char* p = end;
    *--p = char('0' + cents % 10);
    *--p = char('0' + cents / 10);
    *--p = '.';
    // The test for n == 0 writes one digit even when the whole part is 0, so five cents read 0.05
    // and not .05. A comma goes in before the 4th digit from the right, the 7th and so on.
    for (int n = 0; n == 0 || whole != 0; ++n, whole /= 10) {
        if (n != 0 && n % 3 == 0) *--p = ',';
        *--p = char('0' + whole % 10);
    }
    if (raw < 0) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

} // namespace

QVector<BookRow> FzYeBookRows(const FzYeResult& r, int kind, int qtyDecimals)
{
    const int k = FzYeKeyCount(kind);
    QStringList keyNames;
    for (const KeyDef& d : keyDefs(kind)) keyNames << QLatin1String(d.name);
    const QString debit = QStringLiteral("借"), credit = QStringLiteral("贷"), even = QStringLiteral("平");
    auto dir = [&](Money v) { return v.isNegative() ? credit : v.isZero() ? even : debit; };
    auto fc = [](Money v) { return v.isZero() ? QString() : v.toString(2, true); };
    auto qty = [&](double v) { return v == 0 ? QString() : FormatSl(QVariant(v), qtyDecimals); };
    QVector<BookRow> out;
    out.reserve(r.rows.size());
    // One row's texts, written in place and then stored compactly.
    QList<QString> cells(k + 20);
    for (const FzYeRow& row : r.rows) {
        BookRow b;
        // The cell list is reused from row to row. Each pass writes all k + 20 cells, with empty
        // text for missing keys and zero figures, so nothing of the row before is left over.
        for (int i = 0; i < k; ++i) cells[i] = row.keys.value(i);
        if (row.total) {
            cells[0] = QStringLiteral("合计");
            b.kind = BookRowKind::Total;
        }
        const FzYeFigures& f = row.f;
        // A balance is shown without sign beside its direction, and its quantity and foreign
        // amount are turned by the sign of the local amount. A closing of -250 with -40 foreign
        // reads 贷, 250 and 40; with +10 foreign it would read -10.
        const int bs = f.mb.isNegative() ? -1 : 1, es = f.me.isNegative() ? -1 : 1;
        cells[k] = dir(f.mb);
        auto group = [&](int g, double n, Money m_f, Money m) {
            const int c = groupFirstCol(k, g);
            cells[c] = qty(n);
            cells[c + 1] = fc(m_f);
            cells[c + 2] = fzYeAmountText(m);
        };
        group(0, f.nb * bs, f.mb_f.mulInt(bs), f.mb.abs());
        // Movements and cumulative sums have no direction column, so they keep their own sign.
        group(1, f.nd, f.md_f, f.md);
        group(2, f.nc, f.mc_f, f.mc);
        group(3, f.sd_s, f.sd_f, f.sd);
        group(4, f.sc_s, f.sc_f, f.sc);
        cells[k + 16] = dir(f.me);
        group(5, f.ne * es, f.me_f.mulInt(es), f.me.abs());
        b.cells = BookCells::of(cells.constData(), cells.size());
        // The total stands for no single department, person or account and so gets no key. The
        // other rows carry theirs by column name, such as cdepcode.
        if (!row.total)
            for (int i = 0; i < k; ++i) b.key.insert(keyNames[i], row.keys.value(i));
        out.push_back(std::move(b));
    }
    return out;
}

FzYeSource::FzYeSource(std::shared_ptr<SysObject> sys, FzYeQuery q, FzCumulative cumulative)
    : sys_(std::move(sys)), q_(std::move(q)), cumulative_(cumulative)
{
}

BookLayout FzYeSource::layout(PageStyle style) const
{
    // Worked out on each call, so saved column widths are read again whenever the layout is asked
    // for.
    return SetFzYeGridHead(*sys_, q_.kind, pageStyleText(style), cumulative_).layout;
}

QVector<BookPageRef> FzYeSource::pages() { return {{QString(), captionOf(q_)}}; }

BookPage FzYeSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    // The page style is not used: cells are filled for all columns, and the layout hides those a
    // style leaves out by giving them width 0. Each call runs the query again.
    const FzYeResult r = FillFzYeRows(*sys_, q_, &stop);
    p.rows = FzYeBookRows(r, q_.kind, sys_->AccInfo().QtyDecimals);
    p.head.insert(QStringLiteral("Header"), r.caption);
    // Months 3 and 6 give 3-6月.
    p.head.insert(QStringLiteral("Month"), QStringLiteral("%1-%2月").arg(q_.fromPeriod).arg(q_.toPeriod));
    return p;
}

} // namespace gl::books

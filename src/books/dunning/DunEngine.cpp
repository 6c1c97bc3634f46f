/*
 * Reads voucher lines into dunning letters and statements for customers, suppliers and persons,
 * checks the rights to them, and keeps the letter settings and the dunning text. LoadDunLetter
 * maps the side and object kind to tables and columns through dunSide and dunScope, collects
 * conditions and parameters in step, and makes one ordered pass that also writes group and grand
 * totals. LoadGrDunLetter does a simpler pass for one person and shares the amount, voucher and
 * total-row helpers. DunCheckRights only answers whether a condition may be run and gives the
 * reason; the loaders limit the rows on their own. Settings and text are replaced inside a
 * transaction under a row lock.
 */
#include "books/dunning/DunEngine.h"

#include "books/frame/DigestDisp.h"
#include "books/current/WlLists.h"
#include "books/personal/GrEngine.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <optional>
#include <tuple>

namespace gl::books::dunning {

namespace {

// Tables, joins and columns of one side.
struct DunSide {
    // Column of the voucher line that holds the unit's code; it is joined to the code column of
    // the table below.
    QString unitCol;   // ccus_id / csup_id
    QString table;     // customer / vendor
    // Columns of the unit table: code, name, class, head unit, and the department and person in
    // charge of the unit.
    QString code, name, cls, head, supDept, supPerson;
    QString clsTable, clsCode, clsName, clsEnd;
    QString authKind;  // customer / vendor
};

// Zero selects the customer side, any other value the vendor side. The lists are filled by
// position, so their order must follow the fields of DunSide exactly.
DunSide dunSide(int cusOrSup)
{
    if (cusOrSup == 0)
        return {QStringLiteral("ccus_id"), QStringLiteral("customer"), QStringLiteral("cCusCode"), QStringLiteral("cCusName"),
                QStringLiteral("cCCCode"), QStringLiteral("cCusHeadCode"), QStringLiteral("cCusDepart"), QStringLiteral("cCusPPerson"),
                QStringLiteral("customerclass"), QStringLiteral("cCCCode"), QStringLiteral("cCCName"), QStringLiteral("bCCEnd"),
                QStringLiteral("customer")};
    return {QStringLiteral("csup_id"), QStringLiteral("vendor"), QStringLiteral("cVenCode"), QStringLiteral("cVenName"),
            QStringLiteral("cVCCode"), QStringLiteral("cVenHeadCode"), QStringLiteral("cVenDepart"), QStringLiteral("cVenPPerson"),
            QStringLiteral("vendorclass"), QStringLiteral("cVCCode"), QStringLiteral("cVCName"), QStringLiteral("bVCEnd"),
            QStringLiteral("vendor")};
}

// The scope of a kind: joins after "GL_accvouch v", the object column, the group columns and
// the leaf condition of the groups, and whether sub-codes of the end belong to a range.
struct DunScope {
    // The field is what the object condition tests, while groupId and groupName are only selected
    // and sorted by. They can differ: Person filters by person code but has constant group
    // columns. The last two are finished conditions without placeholders, or empty.
    QString joins, field, groupId, groupName, leaf, extra;
    bool prefix = false; // One matches sub-codes, a range takes the end's sub-codes
    // When all objects are wanted, an empty code is left out as well as a null one.
    bool nonEmpty = false;
};

// Table aliases are fixed across the kinds: v is the voucher line, u the unit, k the class,
// district, department or person. LoadDunLetter adds n for the unit's name, so a new kind must not
// use that letter.
DunScope dunScope(const DunSide& s, DunObject kind)
{
    // An inner join: lines that carry no unit of this side, or one not in its table, fall out.
    const QString unitJoin = QStringLiteral(" JOIN %1 u ON v.%2 = u.%3").arg(s.table, s.unitCol, s.code);
    DunScope o;
    // Kinds without groups select a constant, so all their lines share one group value and the
    // sort by group leaves them in unit order.
    o.groupId = QStringLiteral("'0'");
    o.groupName = QStringLiteral("'0'");
    switch (kind) {
    case DunObject::Unit: o.field = QStringLiteral("v.") + s.unitCol; break;
    case DunObject::Head:
        o.joins = unitJoin;
        o.field = QStringLiteral("u.") + s.head;
        break;
    case DunObject::Class:
        o.joins = unitJoin + QStringLiteral(" JOIN %1 k ON u.%2 = k.%3").arg(s.clsTable, s.cls, s.clsCode);
        o.field = QStringLiteral("u.") + s.cls;
        o.groupId = QStringLiteral("u.") + s.cls;
        o.groupName = QStringLiteral("k.") + s.clsName;
        o.leaf = QStringLiteral("k.%1 = 1").arg(s.clsEnd);
        o.prefix = true;
        break;
    case DunObject::District:
        o.joins = unitJoin + QStringLiteral(" JOIN districtclass k ON k.cDCCode = u.cDCCode");
        o.field = QStringLiteral("k.cDCCode");
        o.groupId = QStringLiteral("k.cDCCode");
        o.groupName = QStringLiteral("k.cDCName");
        o.leaf = QStringLiteral("k.bDCEnd = 1");
        o.prefix = true;
        break;
    // Here the department comes from the voucher line itself, so the unit table is not joined. The
    // extra condition takes over its part and drops lines without a unit of this side.
    case DunObject::Dept:
        o.joins = QStringLiteral(" JOIN department k ON v.cdept_id = k.cDepCode");
        o.field = QStringLiteral("v.cdept_id");
        o.groupId = QStringLiteral("k.cDepCode");
        o.groupName = QStringLiteral("k.cDepName");
        o.leaf = QStringLiteral("k.bDepEnd = 1");
        o.extra = QStringLiteral("v.%1 IS NOT NULL").arg(s.unitCol);
        o.prefix = true;
        break;
    // Unlike Dept, this takes the department entered for the unit in its own record, whatever
    // department the voucher line names.
    case DunObject::SupDept:
        o.joins = unitJoin + QStringLiteral(" JOIN department k ON k.cDepCode = u.%1").arg(s.supDept);
        o.field = QStringLiteral("u.") + s.supDept;
        o.groupId = QStringLiteral("k.cDepCode");
        o.groupName = QStringLiteral("k.cDepName");
        o.leaf = QStringLiteral("k.bDepEnd = 1");
        o.prefix = true;
        o.nonEmpty = true;
        break;
    case DunObject::Person:
        o.joins = QStringLiteral(" JOIN person k ON v.cname = k.cPersonName");
        o.field = QStringLiteral("k.cPersonCode");
        o.extra = QStringLiteral("v.%1 IS NOT NULL").arg(s.unitCol);
        break;
    // The person entered for the unit in its own record, whereas Person takes the one named on the
    // voucher line.
    case DunObject::SupPerson:
        o.joins = unitJoin + QStringLiteral(" JOIN person k ON k.cPersonCode = u.%1").arg(s.supPerson);
        o.field = QStringLiteral("u.") + s.supPerson;
        break;
    }
    return o;
}

// Rights that bound the rows: accounts and departments (as the personal books take them) and
// the units of the side.
struct DunRights {
    personal::GrRights gr;
    std::optional<AuthSubQuery> unit;
};

// The personal rights are taken in every case. The unit bound is added only for an operator who is
// not the master, when the account set has AssRight on and the side is under item control;
// otherwise it stays unset and addRight passes it over.
DunRights dunRights(SysObject& sys, const DunSide& s)
{
    DunRights r;
    r.gr = personal::GrRights::fromSession(sys);
    if (sys.CurUser().IsMaster || !sys.AccInfo().AssRight) return r;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    if (auth.IsItemControlled(s.authKind)) r.unit = auth.AuthSql(s.authKind);
    return r;
}

// Adds the condition and its parameters together, so that the placeholders stay in step with the
// list. An unset right or an empty condition adds nothing.
void addRight(QString& where, QVariantList& params, const std::optional<AuthSubQuery>& q, const QString& col)
{
    if (!q) return;
    const QString c = q->inCondition(col);
    if (c.isEmpty()) return;
    where += QStringLiteral(" AND ") + c;
    // The two must agree: when none is set no values are added, and the condition must then hold
    // no placeholder.
    if (!q->none) params += q->params;
}

// Joins sign and number with a dash, the number padded to four digits: sign "记" and number 7 give
// "记-0007", and 12345 stays as it is. If one part is missing, the other stands alone without the
// dash.
QString voucherText(const QVariant& sign, const QVariant& no)
{
    const QString s = sign.isNull() ? QString() : sign.toString().trimmed();
    const QString n = no.isNull() ? QString() : QStringLiteral("%1").arg(no.toInt(), 4, 10, QLatin1Char('0'));
    if (s.isEmpty()) return n;
    if (n.isEmpty()) return s;
    return s + QLatin1Char('-') + n;
}

// Null or blank means not cleared and gives no mark. Values 1 to 12 give a circle, anything else
// "Y"; text that is not a number converts to 0 and so gives "Y" as well.
QString clearMark(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
    const int m = v.toInt();
    return m >= 1 && m <= 12 ? QStringLiteral("○") : QStringLiteral("Y");
}

// Builds a caption row with the column count of its letter. The amount columns come in the order
// debit foreign, debit, credit foreign, credit, and a nameCol below zero means that no name is
// written. Total kinds fill all four amounts, balance kinds only the side on which the difference
// falls.
DunRow totalRow(DunRowKind kind, int cols, int captionCol, const QString& caption, int nameCol, const QString& name,
                const int amountCols[4], Money md, Money mc, Money mdf, Money mcf)
{
    DunRow r;
    r.kind = kind;
    r.cells = QStringList(cols, QString());
    r.cells[captionCol] = caption;
    if (nameCol >= 0) r.cells[nameCol] = name;
    const bool balance = kind == DunRowKind::Balance || kind == DunRowKind::GroupBalance;
    if (!balance) {
        r.cells[amountCols[0]] = DunAmountText(mdf);
        r.cells[amountCols[1]] = DunAmountText(md);
        r.cells[amountCols[2]] = DunAmountText(mcf);
        r.cells[amountCols[3]] = DunAmountText(mc);
    } else {
        // Local and foreign balances are placed independently. Debit 500 and credit 200 put 300 in
        // the debit cell; debit 200 and credit 500 put 300, without its sign, in the credit cell.
        // A zero balance leaves both cells blank.
        const Money bf = mdf - mcf, b = md - mc;
        if (bf > Money()) r.cells[amountCols[0]] = DunAmountText(bf);
        if (b > Money()) r.cells[amountCols[1]] = DunAmountText(b);
        if (bf < Money()) r.cells[amountCols[2]] = DunAmountText(-bf);
        if (b < Money()) r.cells[amountCols[3]] = DunAmountText(-b);
    }
    return r;
}

// The order of these columns is what totalRow and dunLineAmounts index by: debit foreign, debit,
// credit foreign, credit. It differs from the field order of DunSums.
const int kDunAmountCols[4] = {dcDebitFc, dcDebit, dcCreditFc, dcCredit};
const int kGrDunAmountCols[4] = {gcDebitFc, gcDebit, gcCreditFc, gcCredit};

// The line's amounts into the row's amount cells and its clearing mark; sums the amounts.
struct DunSums {
    // Debit and credit in local money, then debit and credit in foreign money. dunLineAmounts
    // fills them by position, so a changed order here would mix up the sums.
    Money md, mc, mdf, mcf;
    void add(const DunSums& o)
    {
        md += o.md;
        mc += o.mc;
        mdf += o.mdf;
        mcf += o.mcf;
    }
};
// The cells of the row must already have their full size, as they are written by index. The
// amounts go back to the caller, which does the summing, and the row counts as marked exactly when
// its clearing cell has text.
DunSums dunLineAmounts(const DbRecordset& rs, DunRow& r, const int cols[4], int clearCol)
{
    DunSums a{rs.money(QStringLiteral("md")), rs.money(QStringLiteral("mc")), rs.money(QStringLiteral("md_f")),
              rs.money(QStringLiteral("mc_f"))};
    r.cells[cols[0]] = DunAmountText(a.mdf);
    r.cells[cols[1]] = DunAmountText(a.md);
    r.cells[cols[2]] = DunAmountText(a.mcf);
    r.cells[cols[3]] = DunAmountText(a.mc);
    r.cells[clearCol] = clearMark(rs.value(QStringLiteral("iflagperson")));
    r.marked = !r.cells[clearCol].isEmpty();
    return a;
}

// A null gives an invalid date, which prints as empty text and fails the isValid tests of the
// callers.
QDate lineDate(const QVariant& v)
{
    if (v.isNull()) return {};
    return variantToDate(v);
}

} // namespace

// Zero prints as blank, so an amount cell without text means zero.
QString DunAmountText(Money m) { return m.isZero() ? QString() : m.toString(2, true); }

QString DunKindWord(int type) { return type == 0 ? QStringLiteral("催款单") : QStringLiteral("对账单"); }

// Entry 0 of the list is no real interval; it is the answer for a negative age or a list with
// fewer than two entries. Counts are upper limits in days and must ascend. With four entries and
// limits 30 and 60 at 1 and 2, age 30 gives 1, age 31 gives 2, and 61 or more gives 3. The limit
// of the last entry is not looked at, so it takes all older lines.
int DunIntervalIndex(const std::vector<DunInterval>& intervals, int age)
{
    const int n = int(intervals.size()) - 1;
    if (age < 0 || n < 1) return 0;
    for (int k = 1; k < n; ++k)
        if (intervals[size_t(k)].count >= age) return k;
    return n;
}

// These must be the kinds for which dunScope sets real group columns. Only for them does
// LoadDunLetter write group totals.
bool DunObjectGroups(DunObject kind)
{
    return kind == DunObject::Class || kind == DunObject::District || kind == DunObject::Dept || kind == DunObject::SupDept;
}

// Chooses the reference list in which an object is picked. A head unit is picked from the units
// themselves, and both department kinds and both person kinds share one list each.
int DunObjectReferKind(DunObject kind, int cusOrSup)
{
    const bool sup = cusOrSup != 0;
    switch (kind) {
    case DunObject::Unit:
    case DunObject::Head: return sup ? common::rfVendor : common::rfCustomer;
    case DunObject::Class: return sup ? common::rfVendorClass : common::rfCustomerClass;
    case DunObject::District: return common::rfDistrict;
    case DunObject::Dept:
    case DunObject::SupDept: return common::rfDept;
    case DunObject::Person:
    case DunObject::SupPerson: return common::rfPerson;
    }
    return common::rfCustomer;
}

// Each condition with a placeholder is appended to the text together with its value, so the order
// of the parameters follows the order of the question marks; the joins and selected columns must
// stay free of placeholders. Rows come out grouped, with subtotals after each group and grand
// totals at the end. The units list and the sums in the result cover the detail rows only.
DunLetter LoadDunLetter(SysObject& sys, const DunCond& cond, const std::vector<DunInterval>& intervals, const DunProgress& progress)
{
    DunLetter out;
    // An empty account would turn the pattern below into a bare "%" and match every account.
    if (cond.account.trimmed().isEmpty()) return out;
    const DunSide s = dunSide(cond.cusOrSup);
    const DunScope sc = dunScope(s, cond.object);
    QVariantList params;
    QString where = QStringLiteral(" WHERE (v.iflag = 2 OR v.iflag IS NULL) AND v.iperiod >= 0 AND v.ccode LIKE ?");
    // A prefix match takes the lower accounts too: "1122" also brings in "112201".
    params << cond.account.trimmed() + QLatin1Char('%');
    if (!cond.includeUnposted) where += QStringLiteral(" AND v.ibook = 1");
    if (cond.cutoff.isValid()) {
        // The cutoff is held against the bill date, or else against the business date with the
        // bill date standing in where that is null. The age further down uses the same choice of
        // date, so the filter and the intervals agree.
        if (cond.byBillDate) {
            where += QStringLiteral(" AND v.dbill_date <= ?");
            params << cond.cutoff;
        } else {
            where += QStringLiteral(" AND (v.dt_date <= ? OR (v.dt_date IS NULL AND v.dbill_date <= ?))");
            params << cond.cutoff << cond.cutoff;
        }
    }
    const QString local = sys.AccInfo().CurName;
    // An empty currency, the local one and the entry for all currencies set no filter.
    if (!cond.currency.isEmpty() && cond.currency != local && cond.currency != QStringLiteral("所有币种")) {
        where += QStringLiteral(" AND v.cexch_name = ?");
        params << cond.currency;
    }
    if (cond.unclearedOnly) where += QStringLiteral(" AND v.iflagperson IS NULL");
    // The object or range.
    const QString f = sc.field;
    switch (cond.scope) {
    case DunCond::One:
        // Kinds with graded codes match the code and everything below it; the others need the
        // exact code.
        if (sc.prefix) {
            where += QStringLiteral(" AND %1 LIKE ?").arg(f);
            params << cond.start + QLatin1Char('%');
        } else {
            where += QStringLiteral(" AND %1 = ?").arg(f);
            params << cond.start;
        }
        break;
    case DunCond::Range: {
        QString r;
        QVariantList rp;
        if (!cond.start.isEmpty()) {
            r += QStringLiteral("%1 >= ?").arg(f);
            rp << cond.start;
        }
        if (!cond.end.isEmpty()) {
            if (!r.isEmpty()) r += QStringLiteral(" AND ");
            r += QStringLiteral("%1 <= ?").arg(f);
            rp << cond.end;
            // Lower codes of the end sort after it as text: "0301" is greater than "03" and would
            // be lost from a range 01 to 03, so they are added by prefix. Lower codes of the start
            // need no such help, as they already sort above it.
            if (sc.prefix) {
                r = QStringLiteral("(%1) OR %2 LIKE ?").arg(r, f);
                rp << cond.end + QLatin1Char('%');
            }
        }
        // The outer brackets keep the OR of the prefix case inside the range. Without them it
        // would let lines past the account, date and posting conditions. With both ends empty
        // nothing is added.
        if (!r.isEmpty()) {
            where += QStringLiteral(" AND (") + r + QLatin1Char(')');
            params += rp;
        }
        break;
    }
    case DunCond::All:
        where += QStringLiteral(" AND %1 IS NOT NULL").arg(f);
        if (sc.nonEmpty) where += QStringLiteral(" AND %1 <> ''").arg(f);
        break;
    }
    if (!sc.extra.isEmpty()) where += QStringLiteral(" AND ") + sc.extra;
    if (!sc.leaf.isEmpty()) where += QStringLiteral(" AND ") + sc.leaf;
    // Account and unit rights apply to every kind. Department rights are added only where the
    // letter is by department, on the line's department for Dept and on the unit's for SupDept.
    if (cond.applyRights) {
        const DunRights rights = dunRights(sys, s);
        addRight(where, params, rights.gr.code, QStringLiteral("v.ccode"));
        // Unit rights name the archive rows by their id (the name join n).
        addRight(where, params, rights.unit, QStringLiteral("n.iID"));
        if (cond.object == DunObject::Dept) addRight(where, params, rights.gr.dept, QStringLiteral("v.cdept_id"));
        if (cond.object == DunObject::SupDept) addRight(where, params, rights.gr.dept, QStringLiteral("k.cDepCode"));
    }
    // One read; each line belongs to the group of its unit (of its own department when the
    // letter is by department, so no line counts twice).
    const QString sql = QStringLiteral("SELECT v.*, v.%1 AS dun_unit, n.%2 AS dun_unit_name, %3 AS dun_gid, %4 AS dun_gname"
                                       " FROM GL_accvouch v%5 LEFT JOIN %6 n ON n.%7 = v.%1%8"
                                       " ORDER BY dun_gid, dun_unit, v.dbill_date, v.csign, v.ino_id, v.i_id")
                            .arg(s.unitCol, s.name, sc.groupId, sc.groupName, sc.joins, s.table, s.code, where);
    // The sort by group first is what the loop depends on: it closes a group when the value
    // changes, so scattered lines of one group would give several subtotals. Within a group the
    // lines run by unit, date and voucher.
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql, params);
    // The stored digest settings are read only when the caller gives none. The object is declared
    // out here because the reference below may point to it through the whole loop.
    clsDigestDisp stored;
    if (!cond.digest) stored.Init(*sys.AccConn(), QStringLiteral("客户催款单"));
    const clsDigestDisp& digest = cond.digest ? *cond.digest : stored;
    const bool grouped = DunObjectGroups(cond.object);
    QString gid, gname;
    bool inGroup = false;
    DunSums group, total;
    // Writes the total and balance of the group just ended and clears its sums. It does nothing
    // for kinds without groups or before the first line.
    auto closeGroup = [&] {
        if (!grouped || !inGroup) return;
        out.rows.push_back(totalRow(DunRowKind::GroupTotal, dcCount, dcVoucher, QStringLiteral("合计"), dcUnitName, gname,
                                    kDunAmountCols, group.md, group.mc, group.mdf, group.mcf));
        out.rows.push_back(totalRow(DunRowKind::GroupBalance, dcCount, dcVoucher, QStringLiteral("余额"), dcUnitName, gname,
                                    kDunAmountCols, group.md, group.mc, group.mdf, group.mcf));
        group = DunSums();
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString voucher = voucherText(rs.value(QStringLiteral("csign")), rs.value(QStringLiteral("ino_id")));
        // The callback may be empty. If it returns false, the letter goes back marked as stopped,
        // with the rows read so far and without subtotal or grand total rows for them.
        if (progress && !progress(voucher)) {
            out.stopped = true;
            return out;
        }
        const QString g = rs.str(QStringLiteral("dun_gid"));
        // The old group is closed before its id and name are replaced, because closeGroup still
        // writes the old name. The inGroup flag makes the first line open a group even if its id
        // is empty.
        if (!inGroup || g != gid) {
            closeGroup();
            gid = g;
            gname = rs.str(QStringLiteral("dun_gname"));
            inGroup = true;
        }
        DunRow r;
        r.cells = QStringList(dcCount, QString());
        r.id = rs.int64(QStringLiteral("i_id"));
        r.unit = rs.str(QStringLiteral("dun_unit"));
        const QDate bill = lineDate(rs.value(QStringLiteral("dbill_date")));
        const QDate business = lineDate(rs.value(QStringLiteral("dt_date")));
        r.cells[dcDate] = bill.toString(QStringLiteral("yyyy.MM.dd"));
        r.cells[dcUnitCode] = r.unit;
        r.cells[dcUnitName] = rs.str(QStringLiteral("dun_unit_name"));
        r.cells[dcVoucher] = voucher;
        r.cells[dcDigest] = digest.AddDigestTail(sys, lineRowOf(rs));
        const DunSums a = dunLineAmounts(rs, r, kDunAmountCols, dcClear);
        // The business date counts for the age unless the letter goes by bill date or the line has
        // none.
        const QDate from = cond.byBillDate || !business.isValid() ? bill : business;
        if (cond.cutoff.isValid() && from.isValid()) {
            // The day itself counts: a line dated on the cutoff has age 1, and one dated 30 days
            // earlier has age 31, which is past a limit of 30. Lines after the cutoff were already
            // left out by the query.
            r.interval = DunIntervalIndex(intervals, int(from.daysTo(cond.cutoff)) + 1);
            // The index can be 0 with an empty list, hence the test against the size before the
            // label is read.
            if (r.interval >= 0 && r.interval < int(intervals.size())) r.cells[dcInterval] = intervals[size_t(r.interval)].label;
        }
        group.add(a);
        total.add(a);
        // Copied on every line rather than after the loop, so that a stopped letter also carries
        // the sums of the rows it holds.
        out.md = total.md;
        out.mc = total.mc;
        out.mdf = total.mdf;
        out.mcf = total.mcf;
        // Each unit is listed once, in the order in which it first appears among the rows.
        if (!out.units.contains(r.unit)) out.units << r.unit;
        out.rows.push_back(std::move(r));
    }
    // Without lines there are no total rows either, so an empty rows list tells the caller that
    // nothing was found.
    if (out.rows.empty()) return out;
    // The last group has no following line to close it, and its subtotals must stand before the
    // grand totals.
    closeGroup();
    out.rows.push_back(totalRow(DunRowKind::Total, dcCount, dcVoucher, QStringLiteral("总计"), -1, {}, kDunAmountCols, out.md,
                                out.mc, out.mdf, out.mcf));
    out.rows.push_back(totalRow(DunRowKind::Balance, dcCount, dcVoucher, QStringLiteral("余额"), -1, {}, kDunAmountCols, out.md,
                                out.mc, out.mdf, out.mcf));
    return out;
}

// Narrows a wider condition to one unit by exact code, while the account, dates, currency and
// rights stay as they were. As the kind becomes Unit, the rows have no group subtotals. No
// progress callback is passed, so the read runs to its end.
DunLetter LoadUnitLetter(SysObject& sys, const DunCond& cond, const QString& unit, const std::vector<DunInterval>& intervals)
{
    DunCond c = cond;
    c.object = DunObject::Unit;
    c.scope = DunCond::One;
    c.start = unit;
    c.end.clear();
    return LoadDunLetter(sys, c, intervals);
}

// Returns false with the reason in prompt at the first check that fails. The master passes at
// once; for others the account is checked even when AssRight is off, and the object only when it
// is on. The kind of object decides which of the blocks applies.
bool DunCheckRights(SysObject& sys, const DunCond& cond, QString& prompt)
{
    prompt.clear();
    if (sys.CurUser().IsMaster) return true;
    if (!personal::GrCheckRight(sys, QStringLiteral("code"), cond.account, prompt)) return false;
    if (!sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    const DunSide s = dunSide(cond.cusOrSup);
    // Writes its refusal straight into the caller's prompt, so the branches below need only return
    // false.
    auto dept = [&](const QString& code) { return personal::GrCheckRight(sys, QStringLiteral("department"), code, prompt); };
    const bool range = cond.scope == DunCond::Range;
    if (cond.object == DunObject::Dept || cond.object == DunObject::SupDept) {
        if (!cond.start.isEmpty() && !dept(cond.start)) return false;
        if (range && !cond.end.isEmpty() && !dept(cond.end)) return false;
        // A range: every department between its ends.
        if (range && auth.IsItemControlled(QStringLiteral("department"))
            && !common::CheckRangeAuth(auth, *sys.AccConn(), common::AuthDepartment, cond.start, cond.end, prompt))
            return false;
        // The department kinds end here, without the unit checks below; with applyRights set,
        // LoadDunLetter still limits their rows by unit.
        return true;
    }
    if (cond.object == DunObject::Class && auth.IsItemControlled(s.authKind)) {
        // The units of the class given (with its subclasses), of the end class, and of the range.
        const current::WlSide side = cond.cusOrSup == 0 ? current::WlSide::Customer : current::WlSide::Supplier;
        // The ends are checked singly before the range, so a refusal can be about the very class
        // that was entered.
        if (!cond.start.isEmpty() && !current::wlClassReadable(sys, false, side, cond.start, prompt)) return false;
        if (range && !cond.end.isEmpty() && !current::wlClassReadable(sys, false, side, cond.end, prompt)) return false;
        if (range && !current::wlClassRangeReadable(sys, false, side, cond.start, cond.end, prompt)) return false;
        return true;
    }
    if ((cond.object == DunObject::Unit || cond.object == DunObject::Head) && auth.IsItemControlled(s.authKind)) {
        // A range names the unit refused by its abbreviation; one unit by what the operator
        // typed for it (its abbreviation when he typed nothing, as in the letter window).
        if (cond.scope == DunCond::Range) return common::CheckDwRangeAuth(auth, *sys.AccConn(), s.table, cond.start, cond.end, prompt);
        if (cond.scope == DunCond::One && !cond.start.isEmpty()) {
            const QString abbr = cond.cusOrSup == 0 ? QStringLiteral("cCusAbbName") : QStringLiteral("cVenAbbName");
            const QString name = !cond.startText.trimmed().isEmpty()
                ? cond.startText.trimmed()
                : sys.AccConn()->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(abbr, s.table, s.code), {cond.start}).toString().trimmed();
            return common::CheckDwAuth(auth, *sys.AccConn(), s.table, cond.start, prompt, name);
        }
    }
    // Kinds without a check above, such as District and Person, pass here. For them the operator's
    // limits lie in the row conditions that LoadDunLetter adds when applyRights is set.
    return true;
}

namespace {
struct ObjectList {
    QString table, code, name, where;
};
// Gives the table and columns from which the objects of a kind are listed or looked up. Head uses
// the unit table, as a head unit is itself a unit.
ObjectList objectList(int cusOrSup, DunObject kind)
{
    const DunSide s = dunSide(cusOrSup);
    switch (kind) {
    case DunObject::Unit:
    case DunObject::Head: return {s.table, s.code, s.name, {}};
    case DunObject::Class: return {s.clsTable, s.clsCode, s.clsName, {}};
    case DunObject::District: return {QStringLiteral("districtclass"), QStringLiteral("cDCCode"), QStringLiteral("cDCName"), {}};
    case DunObject::Dept:
    case DunObject::SupDept: return {QStringLiteral("department"), QStringLiteral("cDepCode"), QStringLiteral("cDepName"), {}};
    case DunObject::Person:
    case DunObject::SupPerson: return {QStringLiteral("person"), QStringLiteral("cPersonCode"), QStringLiteral("cPersonName"), {}};
    }
    return {};
}
} // namespace

// Gives the objects as "code  name" with two blanks between, in code order. Table and column names
// come from the fixed lists above, while the bounds are passed as parameters.
QStringList DunObjectItems(SysObject& sys, int cusOrSup, DunObject kind, const QString& start, const QString& end)
{
    const ObjectList l = objectList(cusOrSup, kind);
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE 1=1").arg(l.code, l.name, l.table);
    QVariantList p;
    if (!start.isEmpty() && !end.isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(l.code);
        p << start << end;
    } else if (!end.isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(l.code);
        p << end;
    }
    QStringList out;
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY ") + l.code, p); !rs.Eof(); rs.MoveNext())
        out << rs.str(l.code) + QStringLiteral("  ") + rs.str(l.name);
    return out;
}

// Turns what the user typed into a code. Units, departments and persons go through the session's
// own resolvers; classes and districts are looked up here. Blank text gives an empty result
// without a query.
QString DunResolveObject(SysObject& sys, int cusOrSup, DunObject kind, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    switch (kind) {
    case DunObject::Unit:
    case DunObject::Head: return cusOrSup == 0 ? sys.ResolveCus(t, 0) : sys.ResolveVen(t, 0);
    case DunObject::Dept:
    case DunObject::SupDept: return sys.ResolveDept(t, 0);
    case DunObject::Person:
    case DunObject::SupPerson: return sys.ResolvePerson(t, 0);
    default: break;
    }
    const ObjectList l = objectList(cusOrSup, kind);
    // The text must equal the code or the name in full. If several rows match, the one with the
    // lowest code is taken, and if none does the result is empty.
    const QVariant v = sys.AccConn()->scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? OR %3 = ? ORDER BY %1").arg(l.code, l.table, l.name), {t, t});
    return v.isValid() ? v.toString() : QString();
}

// ---- letter settings ----

namespace {
// Sixteen columns in the order of the values in insertSettings. A column added here needs a
// placeholder and a value at the same position there.
const char* const kSettingCols =
    "iType,CUnitName,CBillName,BName,BAddress,BPostCode,BPerson,BPhone,CLetteInf,CInMoneyInf,CBankName1,CAccounts1,"
    "CBankName2,CAccounts2,CBankName3,CAccounts3";

void insertSettings(DbConnection& c, const CVPrintSettings& s)
{
    // Optional texts lose their apostrophes and outer blanks, and are stored as null if nothing is
    // left. The required ones in req are treated the same way but stay an empty string, so " A'B "
    // becomes "AB" in both.
    auto opt = [](const QString& t) {
        const QString v = QString(t).remove(QLatin1Char('\'')).trimmed();
        return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v);
    };
    auto req = [](const QString& t) { return QString(t).remove(QLatin1Char('\'')).trimmed(); };
    c.Execute(QStringLiteral("INSERT INTO GL_CVPrintInfSet (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(QLatin1String(kSettingCols)),
              {s.type, req(s.unitName), req(s.billName), s.bName ? 1 : 0, s.bAddress ? 1 : 0, s.bPostCode ? 1 : 0,
               s.bPerson ? 1 : 0, s.bPhone ? 1 : 0, opt(s.letteInf), opt(s.inMoneyInf), opt(s.bankName[0]), opt(s.accounts[0]),
               opt(s.bankName[1]), opt(s.accounts[1]), opt(s.bankName[2]), opt(s.accounts[2])});
}
} // namespace

namespace {
// The stored row of a kind as the dialog shows it; false when there is none.
bool readSettings(DbConnection& c, int type, CVPrintSettings& out)
{
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_CVPrintInfSet WHERE iType = ?"), {type});
    // The result is reset before the row is looked for, so on false it holds the defaults with the
    // kind set and nothing left from earlier use. LoadLetterSettings builds the new row on that.
    out = CVPrintSettings();
    out.type = type;
    if (rs.Eof()) return false;
    out.unitName = rs.str(QStringLiteral("CUnitName"));
    out.billName = rs.str(QStringLiteral("CBillName"));
    out.bName = rs.integer(QStringLiteral("BName")) != 0;
    out.bAddress = rs.integer(QStringLiteral("BAddress")) != 0;
    out.bPostCode = rs.integer(QStringLiteral("BPostCode")) != 0;
    out.bPerson = rs.integer(QStringLiteral("BPerson")) != 0;
    out.bPhone = rs.integer(QStringLiteral("BPhone")) != 0;
    out.letteInf = rs.str(QStringLiteral("CLetteInf"));
    out.inMoneyInf = rs.str(QStringLiteral("CInMoneyInf"));
    // Index 0 to 2 in the arrays corresponds to the column endings 1 to 3.
    for (int k = 0; k < 3; ++k) {
        out.bankName[k] = rs.str(QStringLiteral("CBankName%1").arg(k + 1));
        out.accounts[k] = rs.str(QStringLiteral("CAccounts%1").arg(k + 1));
    }
    return true;
}

// Tells whether the stored row is still the one a dialog was opened with. A setting that is stored
// but not compared here could be overwritten without notice when two stations edit.
bool sameSettings(const CVPrintSettings& a, const CVPrintSettings& b)
{
    if (std::tie(a.type, a.unitName, a.billName, a.bName, a.bAddress, a.bPostCode, a.bPerson, a.bPhone, a.letteInf, a.inMoneyInf)
        != std::tie(b.type, b.unitName, b.billName, b.bName, b.bAddress, b.bPostCode, b.bPerson, b.bPhone, b.letteInf, b.inMoneyInf))
        return false;
    for (int k = 0; k < 3; ++k)
        if (a.bankName[k] != b.bankName[k] || a.accounts[k] != b.accounts[k]) return false;
    return true;
}
} // namespace

// Gives the settings of a kind and, if asked, creates them with the unit's name and the default
// title. Without create, a missing row gives false and out holds the defaults only.
bool LoadLetterSettings(SysObject& sys, int type, CVPrintSettings& out, bool create)
{
    DbConnection& c = *sys.AccConn();
    // The usual case needs no lock. Only when the row is missing is the lock taken and the read
    // repeated, because another station may have added the row between the two.
    if (readSettings(c, type, out)) return true;
    if (!create) return false;
    // Written under the kind's lock, unless another station wrote it meanwhile.
    DbTransaction t(c);
    c.lockRows(QStringLiteral("GL_CVPrintInfSet"), QStringLiteral("iType = ?"), {type});
    if (!readSettings(c, type, out)) {
        out.unitName = sys.AccInfo().UnitName;
        out.billName = DunKindWord(type);
        insertSettings(c, out);
        // Read back because insertSettings trims the texts and removes apostrophes. The caller
        // must hold the values as stored, or the comparison in SaveLetterSettings would report a
        // change that nobody made.
        readSettings(c, type, out);
    }
    t.commit();
    return true;
}

// Returns the message for the first field that fails, in the order tested, or empty text if none
// does. The caller has to run it, as SaveLetterSettings does not.
QString CheckLetterSettings(const CVPrintSettings& s)
{
    const QChar q = QLatin1Char('\'');
    const QString word = DunKindWord(s.type);
    if (s.unitName.isEmpty()) return QStringLiteral("单位名称不能为空！");
    if (s.unitName.contains(q)) return QStringLiteral("单位名称有非法字符’");
    if (s.billName.isEmpty()) return word + QStringLiteral("名称不能为空！");
    if (s.billName.contains(q)) return word + QStringLiteral("名称有非法字符’");
    if (s.letteInf.contains(q)) return QStringLiteral("函件信息有非法字符’");
    if (s.inMoneyInf.contains(q)) return QStringLiteral("收款信息有非法字符’");
    if (s.bankName[0].contains(q)) return QStringLiteral("银行名称1有非法字符’");
    if (s.accounts[0].contains(q)) return QStringLiteral("银行账号1有非法字符’");
    if (s.bankName[1].contains(q)) return QStringLiteral("银行名称2有非法字符’");
    if (s.accounts[1].contains(q)) return QStringLiteral("银行账号2有非法字符’");
    return {};
}

// Replaces the row of a kind and returns empty text on success or a message on conflict. With
// loaded given, the row must still equal what the dialog read; a null pointer skips this and
// overwrites whatever is there.
QString SaveLetterSettings(SysObject& sys, const CVPrintSettings& s, const CVPrintSettings* loaded)
{
    DbConnection& c = *sys.AccConn();
    DbTransaction t(c);
    // The lock comes before the comparison, so that no other station can save between the check
    // and the replacement.
    c.lockRows(QStringLiteral("GL_CVPrintInfSet"), QStringLiteral("iType = ?"), {s.type});
    if (loaded) {
        CVPrintSettings now;
        if (!readSettings(c, s.type, now) || !sameSettings(now, *loaded))
            return DunKindWord(s.type) + QStringLiteral("设置已被其他站点修改，请重新打开后再试！");
    }
    // Deleting and inserting serves both a row that exists and one that does not. Both steps
    // belong to one transaction, so the kind is not left without settings if the insert fails.
    c.Execute(QStringLiteral("DELETE FROM GL_CVPrintInfSet WHERE iType = ?"), {s.type});
    insertSettings(c, s);
    t.commit();
    return {};
}

// Reads the address data printed on the letters, with type 0 for customers and any other for
// vendors. The result follows the code order of the table, not the order of codes; a code listed
// twice gives one entry and an unknown one gives none. Details switched off in the settings stay
// empty.
std::vector<LetterUnit> LoadLetterUnits(SysObject& sys, int type, const QStringList& codes, const CVPrintSettings& s)
{
    std::vector<LetterUnit> out;
    // An empty list would produce "IN ()", which standard SQL does not allow.
    if (codes.isEmpty()) return out;
    const bool cus = type == 0;
    // The two tables name their columns alike apart from this prefix, so "Code" becomes cCusCode
    // or cVenCode.
    const QString p = cus ? QStringLiteral("cCus") : QStringLiteral("cVen");
    QStringList marks;
    QVariantList params;
    for (const QString& c : codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    // The text holds one question mark per code, so three codes give "IN (?,?,?)", with the values
    // bound in the same order.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2Code IN (%3) ORDER BY %2Code")
                            .arg(cus ? QStringLiteral("customer") : QStringLiteral("vendor"), p, marks.join(QLatin1Char(',')));
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext()) {
        LetterUnit u;
        u.Code = rs.str(p + QStringLiteral("Code"));
        u.Name = rs.str(p + QStringLiteral("Name"));
        if (s.bAddress) u.Address = rs.str(p + QStringLiteral("Address"));
        // The column is tested for first, and the post code simply stays empty where the table
        // does not have it.
        if (s.bPostCode && rs.hasColumn(p + QStringLiteral("PostCode"))) u.PostCode = rs.str(p + QStringLiteral("PostCode"));
        if (s.bPerson) u.Person = rs.str(p + QStringLiteral("Person"));
        if (s.bPhone) u.Phone = rs.str(p + QStringLiteral("Phone"));
        out.push_back(u);
    }
    return out;
}

// ---- personal letter ----

GrDunLetter LoadGrDunLetter(SysObject& sys, const GrDunCond& cond)
{
    GrDunLetter out;
    KmPro km;
    const bool found = sys.GetKmPro(cond.account, km);
    // A credit-side account gets the statement title. Debit-side accounts, and those not found,
    // get the dunning title.
    out.title = !found || km.DebitSide ? QStringLiteral("个人往来催款单") : QStringLiteral("个人往来对账单");
    QString sql = QStringLiteral("SELECT * FROM GL_accvouch WHERE ccode = ? AND cdept_id = ? AND cperson_id = ? AND iflag IS NULL"
                                 " AND iperiod >= 0");
    // The first three values belong to the question marks above. The rights condition appends its
    // own to the same list, so it must be added to the text before the cutoff and its value.
    QVariantList p{cond.account, cond.dept, cond.person};
    // Nothing of an account, department or person outside the operator's rights.
    sql += personal::GrRights::fromSession(sys).condition(QStringLiteral("ccode"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"), p);
    if (!cond.includeUnposted) sql += QStringLiteral(" AND ibook = 1");
    if (cond.cutoff.isValid()) {
        sql += QStringLiteral(" AND dbill_date <= ?");
        p << cond.cutoff;
    }
    if (!cond.includeCleared) sql += QStringLiteral(" AND iflagperson IS NULL");
    sql += QStringLiteral(" ORDER BY dbill_date, csign, ino_id, i_id");
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) {
        DunRow r;
        r.cells = QStringList(gcCount, QString());
        r.id = rs.int64(QStringLiteral("i_id"));
        r.cells[gcDate] = lineDate(rs.value(QStringLiteral("dbill_date"))).toString(QStringLiteral("yyyy.MM.dd"));
        r.cells[gcVoucher] = voucherText(rs.value(QStringLiteral("csign")), rs.value(QStringLiteral("ino_id")));
        // Digest, then "_" and each item the line holds: settlement, bill number, bill date,
        // business name and the user items the account records.
        QString d = rs.str(QStringLiteral("cdigest"));
        // A null column adds nothing, not even the separator. Digest "差旅费" with settlement "2" and
        // bill number "0015" becomes "差旅费_2_0015".
        auto tail = [&](const QString& col) {
            if (!rs.isNull(col)) d += QLatin1Char('_') + rs.str(col).trimmed();
        };
        tail(QStringLiteral("csettle"));
        tail(QStringLiteral("cn_id"));
        // Handled apart from the others because the date has to be formatted as in the date
        // column.
        if (!rs.isNull(QStringLiteral("dt_date")))
            d += QLatin1Char('_') + lineDate(rs.value(QStringLiteral("dt_date"))).toString(QStringLiteral("yyyy.MM.dd"));
        tail(QStringLiteral("cname"));
        // Only those of the sixteen user items that the account is set up to record are added. For
        // an account that was not found none are, as its settings are unknown.
        for (int i = 1; i <= 16; ++i)
            if (found && km.define(i)) tail(QStringLiteral("cdefine%1").arg(i));
        r.cells[gcDigest] = d;
        const DunSums a = dunLineAmounts(rs, r, kGrDunAmountCols, gcClear);
        out.md += a.md;
        out.mc += a.mc;
        out.mdf += a.mdf;
        out.mcf += a.mcf;
        out.rows.push_back(std::move(r));
    }
    if (out.rows.empty()) return out;
    // There is no unit column in this letter, so the captions stand in the digest column. The sums
    // cover all rows, since a personal letter has no groups.
    out.rows.push_back(totalRow(DunRowKind::Total, gcCount, gcDigest, QStringLiteral("合计"), -1, {}, kGrDunAmountCols, out.md,
                                out.mc, out.mdf, out.mcf));
    out.rows.push_back(totalRow(DunRowKind::Balance, gcCount, gcDigest, QStringLiteral("余额"), -1, {}, kGrDunAmountCols, out.md,
                                out.mc, out.mdf, out.mcf));
    return out;
}

// Lists the persons with lines on the account in the department, within the operator's rights.
// Posting, clearing and dates are not considered, so the letter of a listed person may still come
// out empty.
QStringList GrDunPersons(SysObject& sys, const QString& account, const QString& dept)
{
    QStringList out;
    // Department before account, as the question marks stand in the query; the rights condition
    // then adds its values behind them.
    QVariantList p{dept, account};
    QString sql = QStringLiteral("SELECT DISTINCT cperson_id FROM GL_accvouch WHERE cdept_id = ? AND ccode = ? AND cperson_id IS NOT NULL");
    sql += personal::GrRights::fromSession(sys).condition(QStringLiteral("ccode"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"), p);
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY cperson_id"), p); !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("cperson_id"));
    return out;
}

// Takes the row with the lowest id. A missing row and a null text both give empty text, so a
// caller cannot tell them apart.
QString ReadDunningText(DbConnection& c)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT ctext FROM GL_btext ORDER BY i_id LIMIT 1"));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Keeps at most one text by clearing the table before the insert. Blank text leaves the table
// empty, which ReadDunningText gives back as empty text.
void WriteDunningText(DbConnection& c, const QString& text)
{
    const QString t = text.trimmed();
    DbTransaction tr(c);
    // One text: a second station's save waits here and then replaces it.
    c.lockRows(QStringLiteral("GL_btext"), QStringLiteral("1 = 1"));
    c.Execute(QStringLiteral("DELETE FROM GL_btext"));
    if (!t.isEmpty()) c.Execute(QStringLiteral("INSERT INTO GL_btext (ctext) VALUES (?)"), {t});
    tr.commit();
}

} // namespace gl::books::dunning

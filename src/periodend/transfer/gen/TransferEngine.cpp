/*
 * Turns one transfer definition line at a time into voucher rows collected in rows_. A line is
 * worked out once when its account keeps no auxiliary items or the line fixes them, and otherwise
 * once for each auxiliary key found in the books. The terms of a formula are valued first, and
 * their values then go as text to the formula evaluator. The zdy fields hold the current auxiliary
 * codes: they fill in arguments a term leaves out and are stamped on the finished row, so they
 * must be set before either step. Some terms read rows_ back, so lines must be run in their
 * intended order after startTransfer.
 */
#include "TransferEngine.h"

#include "periodend/transfer/formula/TransferSources.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <algorithm>

namespace gl::transfer {

namespace {

const QString kStar = QStringLiteral("*");
// As the first argument of a term on a person account, this says that the second argument is a
// project. auxArgs also appends it to the project code it hands on.
const QString kProjectMark = QStringLiteral("^^^");

// Kinds for which auxArgs reads two arguments and fills both presence digits. For the other kinds
// it looks at the first argument alone.
bool twoDims(AuxKind k)
{
    return k == AuxKind::Person || k == AuxKind::CusItem || k == AuxKind::SupItem || k == AuxKind::DeptItem ||
           k == AuxKind::CusDept || k == AuxKind::SupDept;
}

// Evaluates formula with the values of its terms; false (and why in error) on failure.
bool evaluateWith(const QString& formula, const QString& values, FormulaNumber& out, QString& error)
{
    // Values are matched to the formula by position, so the caller must join them in the order of
    // the formula's terms. The error code and detail are read before Reset so that the message
    // describes this evaluation.
    FormulaEvaluator ev;
    ev.Evaluate(formula, out, values);
    const bool ok = ev.ErrorCode() == 0;
    if (!ok) {
        // Which formula, and what went wrong in it.
        error = QStringLiteral("公式 %1 有%2").arg(formula.trimmed(), GetFormulaErrorText(int(ev.ErrorCode())));
        if (!ev.ErrorDetail().isEmpty()) error += QStringLiteral("：") + ev.ErrorDetail();
    }
    ev.Reset();
    return ok;
}

// A term as the formula writes it ("TY(a.db,t,sum(x))") from its item text.
QString termText(const QString& item)
{
    // Item text is the function name and then the arguments, each closed by a line break, so the
    // last piece of the split is not an argument. "TY", "a.db", "t" with closing breaks split into
    // four pieces; mid(1, 2) keeps the two arguments and gives "TY(a.db,t)".
    const QStringList lines = item.split(QStringLiteral("\r\n"));
    const QStringList args = lines.size() > 2 ? lines.mid(1, lines.size() - 2) : QStringList();
    return lines.value(0).trimmed() + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Without a caller's report store the engine uses its own, so reports_ is never null. A store
// passed in stays with the caller and must outlive the engine.
TransferEngine::TransferEngine(SysObject& sys, int transferMonth, bool allAux, ReportFiles* reports)
    : sys_(sys), month_(transferMonth), allAux_(allAux), reports_(reports ? reports : &ownReports_)
{
}

// Call this before the first line of a transfer and not between its lines: later lines may read
// the rows of earlier ones, and the counter orders rows within a line.
void TransferEngine::startTransfer()
{
    rows_.clear();
    inidsub_ = 0;
}

// Returns a sorted copy and leaves rows_ in the order of evaluation. Rows with (inid, inidsub) of
// (3,1), (1,2), (1,3) come out as (1,2), (1,3), (3,1).
std::vector<OneTempRow> TransferEngine::buffer() const
{
    std::vector<OneTempRow> out = rows_;
    std::stable_sort(out.begin(), out.end(), [](const OneTempRow& a, const OneTempRow& b) {
        return a.inid != b.inid ? a.inid < b.inid : a.inidsub < b.inidsub;
    });
    return out;
}

// Needed before each SetCurrentAux, which writes just the columns of its kind; a code left from an
// earlier line would otherwise end up on the new row.
void TransferEngine::clearAux()
{
    zdyDept.clear();
    zdyPerson.clear();
    zdyCus.clear();
    zdySup.clear();
    zdyItem.clear();
}

// Entry point for one line. It keeps the address of L in line_ for the methods below, so L must
// stay alive and unchanged during the call. The error texts are cleared first and so belong to the
// latest line.
int TransferEngine::FormulaExec(const TransferLine& L, const KmPro& km, const QString& jeFor, const QString& jeItems,
                                const QString& wbFor, const QString& wbItems, const QString& slFor, const QString& slItems)
{
    line_ = &L;
    error_.clear();
    tooLarge_.clear();
    // A source or a sum that fails midway fails the line, never the run.
    try {
        return lineExec(L, km, jeFor, jeItems, wbFor, wbItems, slFor, slItems);
    } catch (const DbError&) {
        throw; // the books cannot be read: the run ends with the database's error
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return LineFailed;
    }
}

int TransferEngine::lineExec(const TransferLine& L, const KmPro& km, const QString& jeFor, const QString& jeItems,
                             const QString& wbFor, const QString& wbItems, const QString& slFor, const QString& slItems)
{
    clearAux();
    const AuxKind kind = auxKindOf(km);
    if (kind == AuxKind::None) return OneRes(km, jeFor, jeItems, wbFor, wbItems, slFor, slItems);

    const QString cls = auxItemClass(km, kind);
    // An item code that is filled in but does not resolve leaves the line open rather than failing
    // it; keysOf then reads the text as the start of a category code.
    const bool itemKnown = !L.citem_id.trimmed().isEmpty() && !sys_.ResolveItem(cls, L.citem_id.trimmed(), 0).isEmpty();
    bool fixed = false;
    switch (kind) {
    case AuxKind::Person:
        if (!L.cperson_id.isEmpty()) {
            zdyPerson = L.cperson_id;
            zdyDept = L.cdept_id;
            // A department on the line wins over the one in the person's record. If the record
            // cannot be read the department stays empty, and the line still counts as fixed by its
            // person.
            if (zdyDept.isEmpty()) {
                PersonRec p;
                if (sys_.GetPerson(L.cperson_id, p)) zdyDept = p.DeptCode;
            }
            fixed = true;
        }
        break;
    case AuxKind::CusItem:
        fixed = !L.ccus_id.isEmpty() && itemKnown;
        break;
    case AuxKind::SupItem:
        fixed = !L.csup_id.isEmpty() && itemKnown;
        break;
    case AuxKind::DeptItem:
        fixed = !L.cdept_id.isEmpty() && itemKnown;
        break;
    case AuxKind::CusDept:
        fixed = !L.ccus_id.isEmpty() && !L.cdept_id.isEmpty();
        break;
    case AuxKind::SupDept:
        fixed = !L.csup_id.isEmpty() && !L.cdept_id.isEmpty();
        break;
    case AuxKind::Cus: fixed = !L.ccus_id.isEmpty(); break;
    case AuxKind::Sup: fixed = !L.csup_id.isEmpty(); break;
    case AuxKind::Dept: fixed = !L.cdept_id.isEmpty(); break;
    case AuxKind::Item: fixed = itemKnown; break;
    default: break;
    }
    // A two-part kind is fixed only when both parts are given. With just one of them the line goes
    // on to keysOf, where the given part narrows the search.
    if (fixed) {
        if (kind != AuxKind::Person) {
            zdyDept = L.cdept_id;
            zdyCus = L.ccus_id;
            zdySup = L.csup_id;
            zdyItem = L.citem_id.trimmed();
        }
        return OneRes(km, jeFor, jeItems, wbFor, wbItems, slFor, slItems);
    }
    std::vector<AuxKey> keys;
    if (!keysOf(km, kind, keys)) return LineFailed;
    return EvalByAuxKeys(km, kind, keys, jeFor, jeItems, wbFor, wbItems, slFor, slItems);
}

// The amount decides first: when it is zero the line ends before the foreign and quantity formulas
// are looked at, so a mistake in those does not show. An empty foreign or quantity formula leaves
// a default value.
int TransferEngine::OneRes(const KmPro& km, const QString& jeFor, QString jeItems, const QString& wbFor, QString wbItems,
                           const QString& slFor, QString slItems)
{
    FormulaNumber money, foreign, qty;
    if (!OneResSub(jeFor, jeItems, money)) return LineFailed;
    if (money.isZero()) return LineZero;
    if (!wbFor.isEmpty() && !OneResSub(wbFor, wbItems, foreign)) return LineFailed;
    if (!slFor.isEmpty() && !OneResSub(slFor, slItems, qty)) return LineFailed;
    if (!AddOneTempLine(money, foreign, qty, km)) return LineFailed;
    return LineValue;
}

// Wraps the reason left in error_ by OneForExec with the term as the user wrote it, or uses a
// general reason when none was set. It returns false so that callers can return its result
// directly.
bool TransferEngine::termFailed(const QString& item)
{
    error_ = QStringLiteral("取数函数 %1 失败：%2").arg(termText(item), error_.isEmpty() ? QStringLiteral("取不到数") : error_);
    return false;
}

// items is taken by value because TakeFormulaItem works through it. The terms are valued with the
// current zdy codes, and the first one that fails stops the formula.
bool TransferEngine::OneResSub(const QString& formula, QString items, FormulaNumber& out)
{
    QString values;
    const int n = CountFormulaItems(items);
    for (int i = 0; i < n; ++i) {
        const QString item = TakeFormulaItem(items);
        const TermOut t = OneForExec(item);
        if (!t.ok) return termFailed(item);
        values += formulaValueText(t.value);
    }
    return evaluateWith(formula, values, out, error_);
}

// Auxiliary arguments of a balance term on an account that keeps auxiliary items.
bool TransferEngine::auxArgs(const KmPro& km, const QString& a1, const QString& a2, QString& presence, QString& aux1, QString& aux2,
                             bool& mode)
{
    // Each presence digit tells whether that dimension is narrowed to a code (1) or left open (0).
    // mode tells EvalTermsByKey that the value found for the first key may be used for all keys.
    const AuxKind kind = auxKindOf(km);
    const QString cls = auxItemClass(km, kind);
    auto current = [this](const QString& col) {
        if (col == QLatin1String("cdept_id")) return zdyDept;
        if (col == QLatin1String("cperson_id")) return zdyPerson;
        if (col == QLatin1String("ccus_id")) return zdyCus;
        if (col == QLatin1String("csup_id")) return zdySup;
        return zdyItem;
    };
    auto resolveAs = [&](const QString& col, const QString& text, const QString& dept) -> QString {
        if (col == QLatin1String("cdept_id")) return sys_.ResolveDept(text, 0);
        if (col == QLatin1String("cperson_id")) return sys_.ResolvePerson(text, 0, dept);
        if (col == QLatin1String("ccus_id")) return sys_.ResolveCus(text, 0);
        if (col == QLatin1String("csup_id")) return sys_.ResolveVen(text, 0);
        return sys_.ResolveItem(cls, text, 0);
    };
    // A code typed with full-width digits reads as its ASCII form.
    auto resolve = [&](const QString& col, const QString& text, const QString& dept) -> QString {
        // The text is tried as typed first, and the folded form only when that finds nothing and
        // folding changes the text.
        const QString r = resolveAs(col, text, dept);
        const QString folded = gl::foldWidth(text);
        return !r.isEmpty() || folded == text ? r : resolveAs(col, folded, dept);
    };
    // Three outcomes must stay apart: a code, the star for "not narrowed", and an empty string for
    // a code that does not resolve. An omitted argument takes the current code, or the star when
    // there is none.
    auto arg = [&](const QString& col, const QString& text, const QString& dept) -> QString {
        if (text.isEmpty()) {
            const QString c = current(col);
            return c.isEmpty() ? kStar : c;
        }
        if (text == kStar) return kStar;
        return resolve(col, text, dept);
    };

    // A project P1 goes out as presence "10" with aux1 "P1^^^", so FuncAll can tell it from an
    // ordinary first code. An omitted project takes the current one, and a star leaves both
    // dimensions open.
    if (kind == AuxKind::Person && !km.ItemClass.isEmpty() && a1 == kProjectMark) {
        mode = !a2.isEmpty();
        QString project = a2.isEmpty() ? (zdyItem.isEmpty() ? kStar : zdyItem) : (a2 == kStar ? kStar : sys_.ResolveItem(km.ItemClass, a2, 0));
        if (project == kStar) {
            presence = QStringLiteral("00");
        } else {
            presence = QStringLiteral("10");
            aux1 = project + kProjectMark;
        }
        return true;
    }
    if (twoDims(kind)) {
        // For most kinds both arguments must be written for the value to be shared between keys:
        // with only a department given, the other part still follows the key. A person term is
        // shared once its second argument is given, except for a star with no first argument.
        mode = kind == AuxKind::Person ? !(a2.isEmpty() || (a2 == kStar && a1.isEmpty())) : !(a1.isEmpty() || a2.isEmpty());
        const QString c1 = auxColumn1(kind), c2 = auxColumn2(kind);
        const QString r1 = arg(c1, a1, {});
        // When the first column is the department and it is narrowed, its code is passed on so
        // that a person is looked up within that department.
        const QString r2 = arg(c2, a2, (c1 == QLatin1String("cdept_id") && r1 != kStar) ? r1 : QString());
        if (r1.isEmpty() || r2.isEmpty()) {
            error_ = QStringLiteral("辅助项不合法");
            return false;
        }
        const bool s1 = r1 == kStar, s2 = r2 == kStar;
        // Codes "D1" and "*" give presence "10", aux1 "D1" and an empty aux2; "*" and "D1" would
        // give "01" with the code in aux2.
        presence = s1 && s2 ? QStringLiteral("00") : (s1 ? QStringLiteral("01") : (s2 ? QStringLiteral("10") : QStringLiteral("11")));
        aux1 = s1 ? QString() : r1;
        aux2 = s2 ? QString() : r2;
        return true;
    }
    mode = !a1.isEmpty();
    const QString r1 = arg(auxColumn1(kind), a1, {});
    if (r1.isEmpty()) {
        error_ = QStringLiteral("辅助项不合法");
        return false;
    }
    if (r1 == kStar) {
        presence = QStringLiteral("00");
    } else {
        presence = QStringLiteral("10");
        aux1 = r1;
    }
    return true;
}

TransferEngine::TermOut TransferEngine::OneForExec(QString item)
{
    TermOut t;
    const QString name = FirstLineUpper(item);
    const TermKind kind = termKind(name);
    const QChar measure = termMeasure(name);
    const bool debitLine = line_ && line_->bd_c;

    switch (kind) {
    case TermKind::Balance:
    case TermKind::Net: {
        const QString a1 = GetFormulaArg(item, 1);
        // An omitted account means the account of the line being worked out.
        const QString code = a1.isEmpty() ? (line_ ? line_->ccode : QString()) : resolveFormulaAccount(sys_, a1);
        const QString p = GetFormulaArg(item, 2);
        int period = formulaPeriod(p);
        // Zero stands for the transfer month, while a negative period marks a month argument that
        // could not be read and fails the term.
        if (period == 0) period = month_;
        if (period < 0) {
            t.ok = false;
            error_ = GetFormulaErrorText(FmMonth);
            return t;
        }
        // Net terms keep -1. Balance terms on QC and QM keep the side asked for as 1 or -1, with 0
        // for anything else; the other bases only note whether a side was given, so a direction of
        // -1 becomes 1 there.
        int dir = -1;
        const QString base = termBase(name);
        if (kind == TermKind::Balance) {
            const int d = formulaDirection(GetFormulaArg(item, 3));
            if (base == QLatin1String("QC") || base == QLatin1String("QM")) dir = d == -1 ? -1 : (d == 1 ? 1 : 0);
            else dir = (d == -1 || d == 1) ? 1 : 0;
        }
        KmPro km;
        if (code.isEmpty() || !sys_.GetKmPro(code, km)) {
            t.ok = false;
            error_ = GetFormulaErrorText(FmAccount);
            return t;
        }
        QString presence = QStringLiteral("00"), aux1, aux2;
        if (auxKindOf(km) != AuxKind::None) {
            // Net terms take no direction argument, so their auxiliary arguments start one place
            // earlier.
            const int first = kind == TermKind::Balance ? 4 : 3;
            const QString x1 = GetFormulaArg(item, first), x2 = GetFormulaArg(item, first + 1);
            if (!auxArgs(km, x1, x2, presence, aux1, aux2, t.mode)) {
                t.ok = false;
                return t;
            }
        }
        if (!FuncAll(sys_, presence, name, period, code, dir, aux1, aux2, t.value)) {
            t.ok = false;
            error_ = GetFormulaErrorText(FmAccount);
        }
        return t;
    }
    case TermKind::Result: {
        const QString a1 = GetFormulaArg(item, 1);
        const QString code = a1.isEmpty() ? QString() : resolveFormulaAccount(sys_, a1);
        FormulaNumber sum;
        // Sums the rows on the side opposite to the current line, so a debit line collects
        // credits. Only rows already produced count, which is why the order of the lines matters.
        // An empty account takes in all accounts.
        for (const OneTempRow& r : rows_) {
            Money d = r.md, c = r.mc;
            double dq = r.nd_s, cq = r.nc_s;
            if (measure == QLatin1Char('W')) { d = r.md_f; c = r.mc_f; }
            // The side is judged by the measure asked for: a row with an amount but no foreign
            // amount adds nothing to a W term.
            const bool opposite = measure == QLatin1Char('S') ? (debitLine ? cq != 0 : dq != 0) : (debitLine ? !c.isZero() : !d.isZero());
            if (!opposite) continue;
            if (!code.isEmpty() && r.ccode != code) continue;
            // Adding both sides is harmless because AddOneTempLine fills just one side of a row.
            sum = sum + (measure == QLatin1Char('S') ? FormulaNumber::fromDouble(dq + cq) : FormulaNumber::fromMoney(d + c));
        }
        t.value = sum;
        return t;
    }
    case TermKind::Difference: {
        FormulaNumber d, c;
        for (const OneTempRow& r : rows_) {
            if (measure == QLatin1Char('S')) {
                d = d + FormulaNumber::fromDouble(r.nd_s);
                c = c + FormulaNumber::fromDouble(r.nc_s);
            } else {
                d = d + FormulaNumber::fromMoney(measure == QLatin1Char('W') ? r.md_f : r.md);
                c = c + FormulaNumber::fromMoney(measure == QLatin1Char('W') ? r.mc_f : r.mc);
            }
        }
        // Gives the amount that would balance the rows so far. With debits of 100 and credits of
        // 130, a debit line gets 30 and a credit line gets -30.
        t.value = debitLine ? c - d : d - c;
        return t;
    }
    case TermKind::Ty: {
        // With mode false, EvalTermsByKey reads the source again for each auxiliary key.
        t.mode = false;
        // Paths, table names and SQL keep their own case.
        QString raw = item;
        auto rawArg = [&raw](int n) {
            QStringList lines = raw.split(QStringLiteral("\r\n"));
            return n < lines.size() - 1 ? lines.at(n).trimmed() : QString();
        };
        QString err;
        t.ok = readTyValue(rawArg(1), rawArg(2), rawArg(3), rawArg(4), t.value, &err);
        if (!t.ok) error_ = err;
        return t;
    }
    case TermKind::Ravo: {
        t.mode = false;
        QStringList lines = item.split(QStringLiteral("\r\n"));
        auto rawArg = [&lines](int n) { return n < lines.size() - 1 ? lines.at(n).trimmed() : QString(); };
        auto whole = [](const QString& s) {
            const FormulaNumber n = leadingNumber(s);
            const double v = n.toDouble();
            // The range is tested before the conversion because turning a double that does not fit
            // into an int is undefined. Values beyond a thousand million become -1.
            return v > 1e9 || v < -1e9 ? -1 : int(v);
        };
        t.ok = readRavoValue(rawArg(1), whole(rawArg(2)), whole(rawArg(3)), whole(rawArg(4)), t.value, reports_);
        if (!t.ok) error_ = QStringLiteral("RAVO报表取数失败");
        return t;
    }
    case TermKind::None:
        break;
    }
    return t;
}

// Collects the distinct auxiliary codes the line has to be worked out for. Finding none is not a
// failure: keys stays empty and the line ends as LineZero.
bool TransferEngine::keysOf(const KmPro& km, AuxKind kind, std::vector<AuxKey>& keys)
{
    const TransferLine& L = *line_;
    const QString c1 = auxColumn1(kind), c2 = auxColumn2(kind);
    const QString cls = auxItemClass(km, kind);
    const bool projectKind = kind == AuxKind::CusItem || kind == AuxKind::SupItem || kind == AuxKind::DeptItem || kind == AuxKind::Item;
    auto lineValue = [&L](const QString& col) {
        if (col == QLatin1String("cdept_id")) return L.cdept_id;
        if (col == QLatin1String("cperson_id")) return L.cperson_id;
        if (col == QLatin1String("ccus_id")) return L.ccus_id;
        if (col == QLatin1String("csup_id")) return L.csup_id;
        return L.citem_id.trimmed();
    };
    DbConnection& db = *sys_.AccConn();
    QString from = QStringLiteral("GL_accass");
    QStringList where;
    // The placeholders are positional, so each value must be added in the same order as its
    // condition in where.
    QVariantList params;
    bool category = false;
    QString catTable, catCode, catField;
    const QString lineItem = L.citem_id.trimmed();
    // An item text of "01" that is no item of the class selects all items whose category code
    // starts with "01", such as "0102". This needs a join to the item table of the class.
    if (projectKind && !lineItem.isEmpty() && sys_.ResolveItem(cls, lineItem, 0).isEmpty()) {
        ItemClassRec ic;
        if (!sys_.GetItemClass(cls, ic)) {
            error_ = QStringLiteral("辅助项不合法");
            return false;
        }
        // Names of the class's item table come from data: checked against the catalogue.
        catTable = dataTable(db, ic.ItemTable);
        catCode = dataColumn(db, catTable, ic.CodeField);
        catField = dataColumn(db, catTable, ic.CatField);
        from += QStringLiteral(" INNER JOIN %1 ON GL_accass.citem_id = %1.%2").arg(catTable, catCode);
        category = true;
    }
    for (const QString& col : {c1, c2}) {
        if (col.isEmpty()) continue;
        const QString v = lineValue(col);
        // The category case has to come before the equality test, which would look for the
        // category text among the item codes.
        if (col == QLatin1String("citem_id") && category) {
            where << QStringLiteral("%1.%2 LIKE ? ESCAPE '!'").arg(catTable, catField);
            params << likeEscape(lineItem) + QLatin1Char('%');
        } else if (!v.isEmpty() && col != QLatin1String("cperson_id")) {
            where << QStringLiteral("GL_accass.%1 = ?").arg(col);
            params << v;
        } else {
            where << QStringLiteral("GL_accass.%1 IS NOT NULL AND GL_accass.%1 <> ''").arg(col);
        }
    }
    // The same item code can occur in several classes, so the class is part of the condition.
    if (projectKind) {
        where << QStringLiteral("GL_accass.citem_class = ?");
        params << cls;
    }
    // Without allAux_, keys come only from the line's own account and need at least one figure
    // that is not zero. With it, keys of other accounts and keys without figures count too. No
    // period is tested in either case, so a key from another month is also listed.
    if (!allAux_) {
        where << QStringLiteral("GL_accass.ccode = ?");
        params << L.ccode;
        where << QStringLiteral("NOT (GL_accass.mb = 0 AND GL_accass.md = 0 AND GL_accass.mc = 0 AND GL_accass.me = 0 AND "
                                "GL_accass.mb_f = 0 AND GL_accass.md_f = 0 AND GL_accass.mc_f = 0 AND GL_accass.me_f = 0 AND "
                                "GL_accass.nb_s = 0 AND GL_accass.nd_s = 0 AND GL_accass.nc_s = 0 AND GL_accass.ne_s = 0)");
    }
    QStringList cols;
    cols << QStringLiteral("GL_accass.") + c1;
    if (!c2.isEmpty()) cols << QStringLiteral("GL_accass.") + c2;
    // Grouping by the key columns returns each combination once although the table may hold many
    // rows for it, and the ordering fixes the order of the voucher rows.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 ORDER BY %1").arg(cols.join(QLatin1Char(',')), from,
                                                                                              where.join(QStringLiteral(" AND ")));
    DbRecordset rs = db.OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        AuxKey k;
        k.v1 = rs.value(0).toString().trimmed();
        if (!c2.isEmpty()) k.v2 = rs.value(1).toString().trimmed();
        keys.push_back(k);
    }
    return true;
}

// Columns outside the kind keep their old values, hence the clearAux before each call.
void TransferEngine::SetCurrentAux(AuxKind kind, const AuxKey& key)
{
    auto set = [this](const QString& col, const QString& v) {
        if (col == QLatin1String("cdept_id")) zdyDept = v;
        else if (col == QLatin1String("cperson_id")) zdyPerson = v;
        else if (col == QLatin1String("ccus_id")) zdyCus = v;
        else if (col == QLatin1String("csup_id")) zdySup = v;
        else if (col == QLatin1String("citem_id")) zdyItem = v;
    };
    set(auxColumn1(kind), key.v1);
    if (!auxColumn2(kind).isEmpty()) set(auxColumn2(kind), key.v2);
}

int TransferEngine::EvalByAuxKeys(const KmPro& km, AuxKind kind, const std::vector<AuxKey>& keys, const QString& jeFor,
                                  const QString& jeItems, const QString& wbFor, const QString& wbItems, const QString& slFor,
                                  const QString& slItems)
{
    // Also protects EvalTermsByKey, which reads keys[0] without a test.
    if (keys.empty()) return LineZero;
    std::vector<std::vector<FormulaNumber>> je, wb, sl;
    // All terms are valued for all keys before the first row is added. Terms that read rows_
    // therefore see only earlier lines and do not change from one key to the next.
    if (!EvalTermsByKey(jeItems, kind, keys, je)) return LineFailed;
    if (!wbFor.isEmpty() && !EvalTermsByKey(wbItems, kind, keys, wb)) return LineFailed;
    if (!slFor.isEmpty() && !EvalTermsByKey(slItems, kind, keys, sl)) return LineFailed;
    bool produced = false;
    for (size_t k = 0; k < keys.size(); ++k) {
        FormulaNumber money, foreign, qty;
        if (!OneForSub(jeFor, je, k, money)) return LineFailed;
        // A key with a zero amount gets no row and its foreign and quantity formulas are not
        // evaluated. Their terms were already valued above, though, so a term that fails there
        // fails the line for all keys.
        if (money.isZero()) continue;
        produced = true;
        if (!wbFor.isEmpty() && !OneForSub(wbFor, wb, k, foreign)) return LineFailed;
        if (!slFor.isEmpty() && !OneForSub(slFor, sl, k, qty)) return LineFailed;
        // Valuing the terms left the zdy fields on whichever key came last; they must be set back
        // to this key before AddOneTempLine copies them.
        clearAux();
        SetCurrentAux(kind, keys[k]);
        if (!AddOneTempLine(money, foreign, qty, km)) return LineFailed;
    }
    return produced ? LineValue : LineZero;
}

// Fills table[key][term], going term by term so that a shared value can be copied down the column.
// With three keys and two terms, one of them shared, OneForExec runs four times instead of six.
// keys must not be empty.
bool TransferEngine::EvalTermsByKey(QString items, AuxKind kind, const std::vector<AuxKey>& keys,
                                    std::vector<std::vector<FormulaNumber>>& table)
{
    const int n = CountFormulaItems(items);
    table.assign(keys.size(), std::vector<FormulaNumber>(size_t(n)));
    for (int i = 0; i < n; ++i) {
        const QString item = TakeFormulaItem(items);
        clearAux();
        SetCurrentAux(kind, keys[0]);
        const TermOut first = OneForExec(item);
        if (!first.ok) return termFailed(item);
        table[0][size_t(i)] = first.value;
        for (size_t k = 1; k < keys.size(); ++k) {
            if (first.mode) {
                table[k][size_t(i)] = first.value;
                continue;
            }
            clearAux();
            SetCurrentAux(kind, keys[k]);
            const TermOut t = OneForExec(item);
            if (!t.ok) return termFailed(item);
            table[k][size_t(i)] = t.value;
        }
    }
    return true;
}

bool TransferEngine::OneForSub(const QString& formula, const std::vector<std::vector<FormulaNumber>>& table, size_t k,
                               FormulaNumber& out)
{
    QString values;
    // A formula without terms has an empty row here and is evaluated with no values.
    if (k < table.size())
        for (const FormulaNumber& v : table[k]) values += formulaValueText(v);
    return evaluateWith(formula, values, out, error_);
}

bool TransferEngine::AddOneTempLine(const FormulaNumber& money, const FormulaNumber& foreign, const FormulaNumber& qty,
                                    const KmPro& km)
{
    FormulaNumber low, high;
    FormulaNumber::parse(QStringLiteral("0.01"), low);
    FormulaNumber::parse(kLineAmountLimit, high);
    const FormulaNumber mag = money.abs();
    // The test is made on the unrounded amount and counts as success: 0.009 adds no row, although
    // it would round to 0.01, and the caller still reports LineValue.
    if (mag < low) return true;
    // An amount no line can hold fails the line: the voucher must not go out without it.
    for (const FormulaNumber* v : {&money, &foreign}) {
        if (high < v->abs()) {
            tooLarge_ = v->toText();
            error_ = QStringLiteral("金额超出范围");
            return false;
        }
    }

    OneTempRow r;
    r.inid = line_->inid;
    // The counter runs on across lines and is not restarted for each one, so no two rows of a
    // transfer share a number.
    r.inidsub = ++inidsub_;
    r.ccode = line_->ccode;
    r.cdigest = line_->cdigest;
    r.cexch_name = km.CurName;
    // The row stores amounts rounded to cents, while the rate below is worked out from the
    // unrounded values.
    const Money m = money.toMoney(2), f = foreign.toMoney(2);
    const double q = qty.toDouble();
    if (line_->bd_c) {
        r.md = m;
        r.md_f = f;
        r.nd_s = q;
    } else {
        r.mc = m;
        r.mc_f = f;
        r.nc_s = q;
    }
    if (!km.CurName.isEmpty()) {
        // With fixed rates the rate comes from the rate table for the transfer month. Otherwise it
        // follows from the two amounts: 650 against a foreign 100 gives 6.5 for a currency that
        // multiplies and about 0.1538 for one that divides. A zero divisor gives a rate of 0.
        if (sys_.AccInfo().FixedRate) {
            r.nfrat = sys_.ExchRate(km.CurName, 2, month_);
        } else {
            ExchRec ex;
            // A currency without a record is treated as one that multiplies.
            const bool multiply = !sys_.GetCurrency(km.CurName, ex) || ex.Multiply;
            const double mv = money.toDouble(), fv = foreign.toDouble();
            if (multiply) r.nfrat = fv == 0 ? 0 : std::fabs(mv / fv);
            else r.nfrat = mv == 0 ? 0 : std::fabs(fv / mv);
        }
    }
    // These are the codes the caller set for this line or key; on an account without auxiliary
    // items they are empty.
    r.cdept_id = zdyDept;
    r.cperson_id = zdyPerson;
    r.ccus_id = zdyCus;
    r.csup_id = zdySup;
    r.citem_id = zdyItem;
    r.citem_class = km.ItemClass2;
    rows_.push_back(r);
    return true;
}

} // namespace gl::transfer

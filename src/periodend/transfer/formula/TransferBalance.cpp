/*
 * Reads one balance term of a transfer formula from the session and returns it as a signed number.
 * FuncAll looks up the account, derives its auxiliary kind, turns the aux arguments into keys
 * through the kind's columns, lets the filled keys choose the session reader, and takes the
 * figures the term name asks for. Credit balances become negative before the direction is applied,
 * so both sides share one debit-positive scale.
 */
#include "TransferBalance.h"

#include "platform/session/SysObject.h"

namespace gl::transfer {

// The first match wins, so combinations come before the single flags they contain: an account with
// IsDept and an ItemClass is DeptItem, not Dept. IsPerson outranks everything but the three-way
// classes.
AuxKind auxKindOf(const KmPro& k)
{
    if (!k.DeptPersonItemClass.isEmpty() || !k.DeptCusItemClass.isEmpty() || !k.DeptVenItemClass.isEmpty()) return AuxKind::ThreeWay;
    if (k.IsPerson) return AuxKind::Person;
    if (!k.CusItemClass.isEmpty()) return AuxKind::CusItem;
    if (!k.VenItemClass.isEmpty()) return AuxKind::SupItem;
    if (k.IsDept && !k.ItemClass.isEmpty()) return AuxKind::DeptItem;
    if (k.IsCusDept) return AuxKind::CusDept;
    if (k.IsVenDept) return AuxKind::SupDept;
    if (k.IsCus) return AuxKind::Cus;
    if (k.IsVen) return AuxKind::Sup;
    if (k.IsDept) return AuxKind::Dept;
    if (!k.ItemClass.isEmpty()) return AuxKind::Item;
    return AuxKind::None;
}

QString auxItemClass(const KmPro& k, AuxKind kind)
{
    switch (kind) {
    case AuxKind::CusItem: return k.CusItemClass;
    case AuxKind::SupItem: return k.VenItemClass;
    case AuxKind::DeptItem:
    case AuxKind::Item:
    case AuxKind::Person: return k.ItemClass;
    default: return {};
    }
}

QString auxColumn1(AuxKind kind)
{
    switch (kind) {
    case AuxKind::Person:
    case AuxKind::DeptItem:
    case AuxKind::Dept: return QStringLiteral("cdept_id");
    case AuxKind::CusItem:
    case AuxKind::CusDept:
    case AuxKind::Cus: return QStringLiteral("ccus_id");
    case AuxKind::SupItem:
    case AuxKind::SupDept:
    case AuxKind::Sup: return QStringLiteral("csup_id");
    case AuxKind::Item: return QStringLiteral("citem_id");
    default: return {};
    }
}

QString auxColumn2(AuxKind kind)
{
    switch (kind) {
    case AuxKind::Person: return QStringLiteral("cperson_id");
    case AuxKind::CusItem:
    case AuxKind::SupItem:
    case AuxKind::DeptItem: return QStringLiteral("citem_id");
    case AuxKind::CusDept:
    case AuxKind::SupDept: return QStringLiteral("cdept_id");
    default: return {};
    }
}

namespace {

struct Keys {
    QString dept, person, cus, ven, item;
    // A column name that matches none changes nothing, so an aux 2 given for a kind without a
    // second column adds no restriction.
    void set(const QString& col, const QString& v)
    {
        if (col == QLatin1String("cdept_id")) dept = v;
        else if (col == QLatin1String("cperson_id")) person = v;
        else if (col == QLatin1String("ccus_id")) cus = v;
        else if (col == QLatin1String("csup_id")) ven = v;
        else if (col == QLatin1String("citem_id")) item = v;
    }
};

// The session reader that fits the keys given; keys left out are summed over.
bool readBalance(SysObject& sys, const QString& code, int period, const Keys& k, Balance& b)
{
    const bool d = !k.dept.isEmpty(), p = !k.person.isEmpty(), c = !k.cus.isEmpty(), v = !k.ven.isEmpty(), i = !k.item.isEmpty();
    // The first match wins here too, so pairs come before single keys: with customer and item
    // filled, testing the customer first would sum over all its items.
    if (p) return sys.PersonBal(code, period, b, k.person, k.dept);
    if (c && i) return sys.CusItemBal(code, period, b, k.cus, k.item);
    if (v && i) return sys.VenItemBal(code, period, b, k.ven, k.item);
    if (d && i) return sys.DeptItemBal(code, period, b, k.dept, k.item);
    if (c && d) return sys.CusDeptBal(code, period, b, k.cus, k.dept);
    if (v && d) return sys.VenDeptBal(code, period, b, k.ven, k.dept);
    if (c) return sys.CusBal(code, period, b, k.cus);
    if (v) return sys.VenBal(code, period, b, k.ven);
    if (d) return sys.DeptBal(code, period, b, k.dept);
    if (i) return sys.ItemBal(code, period, b, k.item);
    return sys.KmBal(code, period, b);
}

// Only 贷 turns the sign; any other direction text, an empty one included, leaves the amount as it
// was read.
FormulaNumber signedNumber(const QString& dir, Money amt)
{
    return FormulaNumber::fromMoney(dir.trimmed() == QStringLiteral("贷") ? -amt : amt);
}
FormulaNumber signedNumber(const QString& dir, double v)
{
    return FormulaNumber::fromDouble(dir.trimmed() == QStringLiteral("贷") ? -v : v);
}

} // namespace

bool FuncAll(SysObject& sys, const QString& presence, const QString& name, int period, const QString& code, int direction,
             const QString& aux1, const QString& aux2, FormulaNumber& out)
{
    // Cleared before the checks, so an early return leaves a default number and not the caller's
    // earlier value.
    out = FormulaNumber();
    const TermKind tk = termKind(name);
    if (tk != TermKind::Balance && tk != TermKind::Net) return false;
    const QChar measure = termMeasure(name);
    const QString base = termBase(name);

    KmPro km;
    if (!sys.GetKmPro(code, km)) return false;
    const AuxKind kind = auxKindOf(km);
    Keys keys;
    const bool has1 = presence.size() == 2 && presence.at(0) == QLatin1Char('1');
    const bool has2 = presence.size() == 2 && presence.at(1) == QLatin1Char('1');
    if (has1) {
        // The suffix sends the text to the item key instead of the column of the account's kind:
        // "P01^^^" gives item P01. With nothing before the suffix the term succeeds with the
        // cleared value; going on without a key would read a balance summed over the projects.
        if (aux1.endsWith(QStringLiteral("^^^"))) {
            const QString project = aux1.left(aux1.size() - 3);
            if (project.isEmpty()) return true; // a project that did not resolve: nothing
            keys.item = project;
        } else {
            keys.set(auxColumn1(kind), aux1);
        }
    }
    if (has2) keys.set(auxColumn2(kind), aux2);

    const bool year = period == kYearPeriod;
    // For the whole year the opening comes from period 1 and the other terms from the last period,
    // whose Sum fields supply the year's movements. With 12 periods, QM of period 30 reads period
    // 12. The lower bound keeps the number at 1 when the session has no periods.
    const int last = std::max(1, sys.Periods().Count());
    Balance b;
    if (!readBalance(sys, code, year ? (base == QLatin1String("QC") ? 1 : last) : period, keys, b)) return false;

    auto pick = [measure](Money amt, Money fc, double qty) {
        if (measure == QLatin1Char('W')) return FormulaNumber::fromMoney(fc);
        if (measure == QLatin1Char('S')) return FormulaNumber::fromDouble(qty);
        return FormulaNumber::fromMoney(amt);
    };
    auto pickSigned = [measure](const QString& dir, Money amt, Money fc, double qty) {
        if (measure == QLatin1Char('W')) return signedNumber(dir, fc);
        if (measure == QLatin1Char('S')) return signedNumber(dir, qty);
        return signedNumber(dir, amt);
    };
    const FormulaNumber debitMove = year ? pick(b.SumDebit, b.SumDebitFc, b.SumDebitQty) : pick(b.DebitAmt, b.DebitFc, b.DebitQty);
    const FormulaNumber creditMove = year ? pick(b.SumCredit, b.SumCreditFc, b.SumCreditQty) : pick(b.CreditAmt, b.CreditFc, b.CreditQty);

    if (base == QLatin1String("QC") || base == QLatin1String("QM")) {
        const FormulaNumber v = base == QLatin1String("QC") ? pickSigned(b.BeginDir, b.BeginAmt, b.BeginFc, b.BeginQty)
                                                           : pickSigned(b.EndDir, b.EndAmt, b.EndFc, b.EndQty);
        // A credit balance of 500 arrives as -500; direction 0 turns it back to 500, while 1 and
        // -1 leave it at -500.
        out = direction == 0 ? -v : v;
    } else if (base == QLatin1String("FS")) {
        // Without a direction (-1) the debit movement is given.
        out = direction == 0 ? creditMove : debitMove;
    } else if (base == QLatin1String("LFS")) {
        // LFS takes the cumulative fields whatever the period, where FS does so only for the whole
        // year.
        const FormulaNumber sd = pick(b.SumDebit, b.SumDebitFc, b.SumDebitQty), sc = pick(b.SumCredit, b.SumCreditFc, b.SumCreditQty);
        out = direction == 0 ? sc : sd;
    } else { // JE
        // The direction plays no part: debit 300 and credit 120 give 180.
        out = debitMove - creditMove;
    }
    return true;
}

} // namespace gl::transfer

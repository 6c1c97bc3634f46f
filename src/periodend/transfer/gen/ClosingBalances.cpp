/*
 * Turns the transfer balance functions into Closing records, for an account as a whole or for each
 * auxiliary key found in GL_accass. The table supplies only the list of keys; the figures come
 * from read(), which calls FuncAll for amount, foreign amount and quantity with the same keys.
 */
#include "ClosingBalances.h"

#include "periodend/transfer/formula/TransferBalance.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::transfer {

namespace {

// An empty or unknown column name sets nothing, so closingsByKey can pass a column it has dropped.
void setKey(AuxKeys& k, const QString& col, const QString& v)
{
    if (col == QLatin1String("cdept_id")) k.dept = v;
    else if (col == QLatin1String("cperson_id")) k.person = v;
    else if (col == QLatin1String("ccus_id")) k.cus = v;
    else if (col == QLatin1String("csup_id")) k.sup = v;
    else if (col == QLatin1String("citem_id")) k.item = v;
}

// The first character of presence tells whether a1 is given, the second whether a2 is. Only the
// amount call decides the return value.
bool read(SysObject& sys, const QString& code, int month, const QString& presence, const QString& a1, const QString& a2, Closing& out)
{
    FormulaNumber amt, fc, qty;
    if (!FuncAll(sys, presence, QStringLiteral("QM"), month, code, -1, a1, a2, amt)) return false;
    FuncAll(sys, presence, QStringLiteral("WQM"), month, code, -1, a1, a2, fc);
    FuncAll(sys, presence, QStringLiteral("SQM"), month, code, -1, a1, a2, qty);
    out.amt = amt.toMoney(4);
    out.fc = fc.toMoney(4);
    out.qty = qty.toDouble();
    return true;
}

} // namespace

bool accountClosing(SysObject& sys, const QString& code, int month, Closing& out)
{
    out = Closing{};
    return read(sys, code, month, QStringLiteral("00"), {}, {}, out);
}

bool splitsByKey(SysObject& sys, const QString& code)
{
    KmPro km;
    sys.GetKmPro(code, km);
    const AuxKind kind = auxKindOf(km);
    return kind != AuxKind::None && kind != AuxKind::ThreeWay;
}

// An account without keys, or with the three-way kind, gives an empty list, in step with
// splitsByKey.
QList<Closing> closingsByKey(SysObject& sys, const QString& code, int month)
{
    KmPro km;
    sys.GetKmPro(code, km);
    const AuxKind kind = auxKindOf(km);
    QList<Closing> out;
    if (kind == AuxKind::None || kind == AuxKind::ThreeWay) return out;
    QString c1 = auxColumn1(kind);
    const QString c2 = auxColumn2(kind);
    const bool dropCus = !sys.AccInfo().CusByAR && (kind == AuxKind::CusItem || kind == AuxKind::CusDept);
    const bool dropSup = !sys.AccInfo().VenByAP && (kind == AuxKind::SupItem || kind == AuxKind::SupDept);
    // Without its first column the account is listed by the second alone, so one balance covers
    // all customers or suppliers of a department or project.
    if (dropCus || dropSup) c1.clear();
    const QString cls = auxItemClass(km, kind);
    // Column names come from the fixed set of key columns; the values are bound.
    QStringList cols, where{QStringLiteral("ccode = ?"), QStringLiteral("iperiod = ?")};
    QVariantList params{code, month};
    for (const QString& col : {c1, c2})
        if (!col.isEmpty()) {
            cols << col;
            where << col + QStringLiteral(" IS NOT NULL");
        }
    // Project codes are read within the account's own class, which also goes into the keys below.
    const bool project = cols.contains(QStringLiteral("citem_id"));
    if (project) {
        where << QStringLiteral("citem_class = ?");
        params << cls;
    }
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT DISTINCT %1 FROM GL_accass WHERE %2 ORDER BY %1").arg(cols.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
        params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString v1 = c1.isEmpty() ? QString() : rs.str(c1);
        const QString v2 = c2.isEmpty() ? QString() : rs.str(c2);
        // With the customer dropped this is "01": no first key, but a second one.
        const QString presence = QString(c1.isEmpty() ? u'0' : u'1') + (c2.isEmpty() ? u'0' : u'1');
        Closing c;
        // A key whose amount cannot be read is left out, and the others still count.
        if (!read(sys, code, month, presence, v1, v2, c)) continue;
        setKey(c.keys, c1, v1);
        setKey(c.keys, c2, v2);
        if (project) c.keys.itemClass = cls;
        out << c;
    }
    return out;
}

} // namespace gl::transfer

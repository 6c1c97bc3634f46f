/*
 * Rules that turn signed amounts into a magnitude with a direction, and account flags into a short
 * auxiliary code. That code then decides which window takes the opening, its caption and whether a
 * project class is needed. Typed voucher references are split and normalised here too. Apart from
 * the lock message, which asks the session for the holder, the results depend on the arguments
 * alone.
 */
#include "QcMod.h"

#include "platform/session/SysObject.h"

#include <QHash>
#include <QStringList>

namespace gl::opening {

namespace {
// The layout is fixed: DirPairCn cuts the first three characters and DirPairEn the last four. For
// the zero pair those four include the blank before the quote, which DirPartValue trims.
const QString kPairDebit = QStringLiteral("'借', 'Dr'");
const QString kPairCredit = QStringLiteral("'贷', 'Cr'");
const QString kPairZero = QStringLiteral("'平', '-'");

// Leading integer value of a text, as a basic Val() would read it (0 when none).
qint64 leadingValue(const QString& s)
{
    QString t = s.trimmed();
    qint64 v = 0;
    for (QChar c : t) {
        if (!c.isDigit())
            break;
        v = v * 10 + c.digitValue();
        // Stops once the value passes the limit, so a long run of digits cannot overflow v.
        if (v > 1000000000)
            break;
    }
    return v;
}
} // namespace

// The amount is changed in place: -50 on the debit side becomes 50 with the credit pair. A second
// call on the same variable would see 50 and answer debit, so call it once per amount.
QString GetQcDirSql(Money& a, bool debitSide)
{
    if (a.isZero())
        return kPairZero;
    const bool negative = a.isNegative();
    a = a.abs();
    if (debitSide)
        return negative ? kPairCredit : kPairDebit;
    return negative ? kPairDebit : kPairCredit;
}

QString GetQcDirSql(double& a, bool debitSide)
{
    // Compared with exact zero, without rounding: 0.001 still gets a side.
    if (a == 0.0)
        return kPairZero;
    const bool negative = a < 0;
    if (negative)
        a = -a;
    if (debitSide)
        return negative ? kPairCredit : kPairDebit;
    return negative ? kPairDebit : kPairCredit;
}

QcDir GetQcDir(Money& amount, bool debitSide)
{
    // Cut from the same pair text, so bound values and SQL text cannot disagree.
    const QString pair = GetQcDirSql(amount, debitSide);
    return {DirPartValue(DirPairCn(pair)), DirPartValue(DirPairEn(pair))};
}

QString DirPairCn(const QString& pair) { return pair.left(3); }
QString DirPairEn(const QString& pair) { return pair.right(4); }

QString DirPartValue(const QString& part)
{
    QString t = part.trimmed();
    if (t.startsWith(QLatin1Char('\'')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('\'')))
        t.chop(1);
    return t;
}

QString BadOpeningVoucherNoText()
{
    return QStringLiteral("凭证号必须按 类别-编号 格式输入！(编号>0) ") + QChar(13) + QStringLiteral("凭证号不能超过32766！");
}

// An empty reference is valid and clears both parts. On false the outputs may already be
// overwritten, so use them only after true.
bool ParseVoucherNo(const QString& r, QString& type, QString& no)
{
    if (r.isEmpty()) {
        type.clear();
        no.clear();
        return true;
    }
    const int p = r.indexOf(QLatin1Char('-')) + 1; // 1-based, 0 when absent
    if (p > 0) {
        // For "AB-12" p is 3: left(2) gives "AB" and mid(3, 5) gives "12".
        type = r.left(p - 1).left(8);
        no = r.mid(p, 5);
    } else {
        type.clear();
        no = r.left(5);
    }
    // Catches a second hyphen, as in "AB-1-2".
    if (no.contains(QLatin1Char('-')))
        return false;
    // A hyphen demands a positive number after it; without one the number may be zero.
    if (p > 0 && (no.isEmpty() || leadingValue(no) == 0))
        return false;
    if (!no.isEmpty()) {
        const QString t = no.trimmed();
        if (t.isEmpty())
            return false;
        for (QChar c : t)
            if (!c.isDigit())
                return false;
        // Voucher numbers are small integers; 32767 is the largest one.
        const qint64 v = leadingValue(t);
        if (v > 32767)
            return false;
        // Leading zeros go: "0012" becomes "12", and a lone "0" ends as no number.
        no = v == 0 ? QString() : QString::number(v);
    }
    return true;
}

// Person wins over customer, and customer over supplier. Flags that do not fit the winner are
// dropped: person with department is still "A".
QString FzhsType(bool bPerson, bool bCustom, bool bSupply, bool bDepart, bool bItem)
{
    if (bPerson)
        return bItem ? QStringLiteral("AD") : QStringLiteral("A");
    if (bCustom) {
        if (bDepart && bItem)
            return QStringLiteral("CUD");
        if (bDepart)
            return QStringLiteral("UC");
        return bItem ? QStringLiteral("UD") : QStringLiteral("U");
    }
    if (bSupply) {
        if (bDepart && bItem)
            return QStringLiteral("CPD");
        if (bDepart)
            return QStringLiteral("PC");
        return bItem ? QStringLiteral("PD") : QStringLiteral("P");
    }
    if (bDepart)
        return bItem ? QStringLiteral("CD") : QStringLiteral("C");
    if (bItem)
        return QStringLiteral("D");
    return {};
}

} // namespace gl::opening

namespace gl::opening {

QString AuxWindowFor(const QString& fz, bool cus, bool ven)
{
    static const QStringList wl{QStringLiteral("A"), QStringLiteral("AD"), QStringLiteral("CUD"), QStringLiteral("CPD")};
    static const QStringList bm{QStringLiteral("C"), QStringLiteral("CD"), QStringLiteral("D")};
    if (wl.contains(fz))
        return QStringLiteral("frmWL");
    if (bm.contains(fz))
        return QStringLiteral("frmBmxm");
    // With the partner display off, U and P have nothing left to enter separately and go to the
    // grid. UD, UC, PD and PC still have a project or department, so they move to frmBmxm.
    if (fz == QLatin1String("U"))
        return cus ? QStringLiteral("frmWL") : QString();
    if (fz == QLatin1String("P"))
        return ven ? QStringLiteral("frmWL") : QString();
    if (fz == QLatin1String("UD") || fz == QLatin1String("UC"))
        return cus ? QStringLiteral("frmWL") : QStringLiteral("frmBmxm");
    if (fz == QLatin1String("PD") || fz == QLatin1String("PC"))
        return ven ? QStringLiteral("frmWL") : QStringLiteral("frmBmxm");
    return {};
}

QString AuxCaption(const QString& fz, int langId)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("A"), QStringLiteral("个人往来")},     {QStringLiteral("AD"), QStringLiteral("个人项目")},
        {QStringLiteral("U"), QStringLiteral("客户往来")},     {QStringLiteral("UD"), QStringLiteral("项目客户")},
        {QStringLiteral("UC"), QStringLiteral("部门客户")},    {QStringLiteral("CUD"), QStringLiteral("部门客户项目")},
        {QStringLiteral("P"), QStringLiteral("供应商往来")},   {QStringLiteral("PD"), QStringLiteral("项目供应商")},
        {QStringLiteral("PC"), QStringLiteral("部门供应商")},  {QStringLiteral("CPD"), QStringLiteral("部门供应商项目")},
        {QStringLiteral("C"), QStringLiteral("部门核算")},     {QStringLiteral("CD"), QStringLiteral("部门项目")},
        {QStringLiteral("D"), QStringLiteral("项目核算")},
    };
    const QString c = captions.value(fz);
    // An unknown code stays empty and does not get the language suffix.
    if (c.isEmpty())
        return c;
    return langId == 1 ? c : c + QLatin1Char('E');
}

bool AuxHasProject(const QString& fz)
{
    // These are exactly the codes FzhsType returns when bItem is set; keep both in step.
    static const QStringList p{QStringLiteral("UD"), QStringLiteral("PD"), QStringLiteral("D"), QStringLiteral("CD"),
                               QStringLiteral("AD"), QStringLiteral("CUD"), QStringLiteral("CPD")};
    return p.contains(fz);
}

QString LockedText(SysObject& sys, const QString& code)
{
    // Ask right after the refused LockCode, since the holder belongs to that last attempt.
    const QString holder = sys.LockHolder();
    return QStringLiteral("科目[") + code + QStringLiteral("]正在被") + (holder.isEmpty() ? QStringLiteral("其他站点") : holder)
           + QStringLiteral("编辑，请稍候再试！");
}

} // namespace gl::opening

/*
 * Brings the open items of the receivables or payables books into the openings of the account the
 * FzEngine stands on. The system side follows from the engine's mode, and the start dates of both
 * books are compared before anything is offered. Items are read as QVariants with NULL kept apart
 * from zero, then checked, completed from the archives and saved through the engine one by one.
 * The small converters at the top throw DbError on NULL or unreadable values, which ends the
 * import before its commit.
 */
#include "QcImport.h"
#include "QcEngine.h"

#include "common/ArchiveLookup.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::opening {

namespace {

// NULL and blank text both come out empty, so one isEmpty test covers a missing key.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A NULL where a value is read as such cannot be converted: the import stops there.
QVariant required(const QVariant& v, const char* field)
{
    if (!v.isValid() || v.isNull())
        throw DbError(94, QStringLiteral("无效使用 Null（字段 %1）").arg(QString::fromLatin1(field)));
    return v;
}

Money number(const QVariant& v, const char* field)
{
    const QVariant r = required(v, field);
    // The amount is parsed from text, so it does not pass through a double on the way to Money.
    Money m;
    if (!Money::tryParse(r.toString().trimmed(), m))
        throw DbError(13, QStringLiteral("类型不匹配（字段 %1）").arg(QString::fromLatin1(field)));
    return m;
}

QDate dateOf(const QVariant& v, const char* field)
{
    const QVariant r = required(v, field);
    QDate d = r.toDate();
    // Second try for text that toDate cannot read: the first ten characters with dots turned to
    // hyphens, so "2024.01.05 08:30" is read as "2024-01-05".
    if (!d.isValid())
        d = QDate::fromString(r.toString().trimmed().left(10).replace(QLatin1Char('.'), QLatin1Char('-')), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw DbError(13, QStringLiteral("类型不匹配（字段 %1）").arg(QString::fromLatin1(field)));
    return d;
}

// The message of a mode whose record lacks a key.
QString missingKeyText(const QString& m)
{
    // Holds the eight customer and supplier modes; another mode yields an empty text.
    static const QHash<QString, QString> texts{
        {QStringLiteral("U"), QStringLiteral("记录中客户有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("P"), QStringLiteral("记录中供应商有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("UD"), QStringLiteral("记录中客户或项目有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("UC"), QStringLiteral("记录中客户或部门有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("PD"), QStringLiteral("记录中供应商或项目有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("PC"), QStringLiteral("记录中供应商或部门有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("CUD"), QStringLiteral("记录中客户或部门或项目有空值，将取消引入，请查验后再引入！")},
        {QStringLiteral("CPD"), QStringLiteral("记录中供应商或部门或项目有空值，将取消引入，请查验后再引入！")},
    };
    return texts.value(m);
}

} // namespace

// Any mode without a U counts as payables, so the caller has to rule out modes without a partner
// itself.
QString ArApSide(const QString& mode) { return mode.contains(QLatin1Char('U')) ? QStringLiteral("AR") : QStringLiteral("AP"); }

QString ArApStartRefusal(SysObject& sys, const QString& side)
{
    const bool ar = side == QLatin1String("AR");
    const QDate gl = common::DateFromYmdText(sys.GetOption(QStringLiteral("GL"), QStringLiteral("dGLStartDate")));
    const QDate other =
        common::DateFromYmdText(sys.GetOption(side, ar ? QStringLiteral("dARNatStartDate") : QStringLiteral("dAPNatStartDate")));
    // Both dates must be valid as well as equal; two unset dates are therefore a refusal, not a
    // match.
    if (other.isValid() && gl.isValid() && other == gl)
        return {};
    return ar ? QStringLiteral("应收系统与总账系统启用时间不一致，不能引入数据！") : QStringLiteral("应付系统与总账系统启用时间不一致，不能引入数据！");
}

std::vector<ArApItem> ReadArApItems(DbConnection& c, const QString& side, const QString& code, int month)
{
    std::vector<ArApItem> out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select * from ArAp_QcItems where cSysId=? and ccode=? and iperiod=? order by i_id"),
                                     {side, code, month});
    auto v = [&](const char* f) {
        const QString n = QString::fromLatin1(f);
        if (rs.isNull(n))
            return QVariant();
        // amounts as the money they are; the quantity as its number
        if (n == QLatin1String("JE") || n == QLatin1String("wb"))
            return QVariant(rs.money(n).toString(4));
        // Fixed notation with six decimals keeps exponents out of the text that number() parses
        // later.
        if (n == QLatin1String("SL"))
            return QVariant(QString::number(rs.dbl(n), 'f', 6));
        return rs.value(n);
    };
    // The braced values fill ArApItem by position, so their order must follow its field
    // declaration.
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({v("dDate"), v("ccus_id"), v("csup_id"), v("cDept_id"), v("cDept"), v("cItem_id"), v("cDigest"), v("bd_c"),
                       v("JE"), v("wb"), v("SL"), v("cName"), v("cn_id"), v("dt_date")});
    return out;
}

std::vector<WlRow> ImportOpenItems(FzEngine& e, SysObject& sys, const std::vector<ArApItem>& items, ImportKind kind)
{
    const QString& m = e.mode();
    // Personal accounts (A, AD) have neither customer nor supplier, so they are refused before a
    // transaction is opened.
    if (m == QLatin1String("A") || m == QLatin1String("AD") || !IsWlMode(m))
        throw FzRefused(QStringLiteral("该科目不能从应收应付系统引入期初！"));
    DbConnection& c = *sys.AccConn();
    DbTransaction t(c);
    LockOpenings(c);
    // Tested after the openings are locked and before Overwrite removes anything.
    if (YearHasPostedVoucher(c))
        throw FzYearPosted(YearPostedText());
    if (kind == ImportKind::Overwrite)
        e.ClearAccountItems();
    const bool cus = m.contains(QLatin1Char('U'));
    // The C comes last in UC and PC but first in CUD and CPD, hence the two kinds of test.
    const bool dept = m == QLatin1String("UC") || m == QLatin1String("PC") || m.startsWith(QLatin1Char('C'));
    const bool project = m.contains(QLatin1Char('D'));
    std::vector<WlRow> out;
    for (const ArApItem& it : items) {
        WlRow r;
        r.partner = text(cus ? it.ccus_id : it.csup_id);
        const QString deptCode = text(it.cDept_id), item = text(it.cItem_id);
        // Only the keys the mode needs are tested: CPD wants supplier, department and item, P the
        // supplier alone. Items with a zero amount must pass this too, as they are skipped further
        // down.
        if (r.partner.isEmpty() || (dept && deptCode.isEmpty()) || (project && item.isEmpty()))
            throw FzRefused(missingKeyText(m));
        r.partnerName = cus ? sys.ResolveCus(r.partner, 1) : sys.ResolveVen(r.partner, 1);
        if (dept) {
            r.key1 = deptCode;
            // An item may carry the department's code alone: its name is the archive's.
            r.key1Name = text(it.cDept);
            if (r.key1Name.isEmpty()) {
                DeptRec d;
                if (!sys.GetDept(deptCode, d))
                    throw FzRefused(QStringLiteral("部门[") + deptCode + QStringLiteral("]不存在！"));
                r.key1Name = d.Name;
            }
        }
        // In UD and PD the project class takes key1. In CUD and CPD key1 already holds the
        // department, so the class goes to itemClass.
        if (m == QLatin1String("UD") || m == QLatin1String("PD")) {
            r.key1 = e.itemClass();
        } else if (project) {
            r.itemClass = e.itemClass();
        }
        if (project) {
            r.item = item;
            r.itemName = sys.ResolveItem(e.itemClass(), item, 1);
        }
        r.billDate = dateOf(it.dDate, "dDate");
        const QString digest = text(it.cDigest);
        r.digest = digest.isEmpty() ? QStringLiteral("往来期初引入") : digest;
        // Only 1 means debit; a NULL counts as credit and, unlike a NULL amount, does not stop the
        // import.
        r.debit = it.bd_c.isValid() && !it.bd_c.isNull() && it.bd_c.toInt() == 1;
        r.amount = number(it.JE, "JE");
        if (r.amount.isZero())
            continue; // nothing open
        // Currency amount and quantity are read only if the account has a currency or unit, so a
        // NULL there does no harm otherwise.
        r.foreign = e.currency().isEmpty() ? Money() : number(it.wb, "wb");
        r.qty = e.unit().isEmpty() ? Money() : number(it.SL, "SL");
        r.salesperson = text(it.cName);
        r.billNo = text(it.cn_id);
        // The document date may be missing, but one that is present must be readable.
        const QString dt = text(it.dt_date);
        if (!dt.isEmpty())
            r.docDate = dateOf(it.dt_date, "dt_date");
        WlRow stored;
        e.SaveRow(stored, r);
        out.push_back(stored);
    }
    t.commit();
    return out;
}

} // namespace gl::opening

/*
 * Works out whether the opening items typed for a customer or supplier account add up to its
 * stored opening, and writes them once they do. setAccount must run first: it reads the account
 * and keeps two snapshots, the totals and a stamp of the stored items. Save reads both again
 * inside its transaction and refuses if either has moved since. Sums are compared on the account's
 * normal side, and the mode decides whether there is one sum for the account or one per department
 * or project.
 */
#include "QcBl.h"
#include "QcEngine.h"
#include "QcMod.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <map>

namespace gl::opening {

QcBlEngine::QcBlEngine(SysObject& sys, int startPeriod)
    : sys_(sys), startPeriod_(startPeriod < 1 ? 1 : startPeriod), qtyDec_(sys.AccInfo().QtyDecimals)
{
}

// An unknown code throws before any field changes. The flags are tested in order and the first
// that holds decides the mode; with none of them the mode is empty, and compare refuses the
// account.
void QcBlEngine::setAccount(const QString& code)
{
    KmPro km;
    if (!sys_.GetKmPro(code, km))
        throw QcBlRefused(0, QStringLiteral("科目[") + code + QStringLiteral("]不存在！"));
    code_ = code;
    debitSide_ = sys_.KmField(code, 7).toBool();
    currency_ = km.CurName.trimmed();
    itemClass_.clear();
    if (km.IsCusOnly) {
        mode_ = QStringLiteral("U"), modeNo_ = 1;
    } else if (km.IsCusDept) {
        mode_ = QStringLiteral("UC"), modeNo_ = 2;
    } else if (!km.CusItemClass.isEmpty()) {
        mode_ = QStringLiteral("UD"), modeNo_ = 3, itemClass_ = km.CusItemClass;
    } else if (km.IsVenOnly) {
        mode_ = QStringLiteral("P"), modeNo_ = 4;
    } else if (km.IsVenDept) {
        mode_ = QStringLiteral("PC"), modeNo_ = 5;
    } else if (!km.VenItemClass.isEmpty()) {
        mode_ = QStringLiteral("PD"), modeNo_ = 6, itemClass_ = km.VenItemClass;
    } else {
        mode_.clear(), modeNo_ = 0;
    }
    const bool cur = !currency_.isEmpty(), unit = !km.Unit.trimmed().isEmpty();
    // Currency and unit give 4, currency alone 3, unit alone 2, neither 1. So style_ >= 3 means
    // foreign amounts count, and 2 or 4 means quantities count.
    style_ = cur ? (unit ? 4 : 3) : (unit ? 2 : 1);
    // Both reads need code_, and the signs in readTotals also need debitSide_, so they come last.
    totals_ = readTotals();
    itemsStamp_ = readItemsStamp();
}

QString QcBlEngine::readItemsStamp()
{
    // The row count stands beside the four sums so that an added row still changes the text when
    // its amounts are zero.
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("select count(*) as n, sum(md) as d, sum(mc) as c, sum(md_f) as df, sum(mc_f) as cf from GL_accvouch"
                       " where ccode=? and iperiod=0"),
        {code_});
    if (rs.Eof())
        return {};
    QStringList parts{rs.str(QStringLiteral("n"))};
    for (const char* f : {"d", "c", "df", "cf"})
        parts << Money::fromDb(rs.value(QString::fromLatin1(f))).toString(2);
    return parts.join(QLatin1Char('|'));
}

char QcBlEngine::keyKind() const
{
    if (mode_ == QLatin1String("UC") || mode_ == QLatin1String("PC"))
        return 'C';
    if (mode_ == QLatin1String("UD") || mode_ == QLatin1String("PD"))
        return 'D';
    return 0;
}

// An account without a row for the period gets zero totals. Amounts are rounded to the cent and
// quantities to qtyDec_, so the window shows exactly the figures that Save compares again.
Signed QcBlEngine::readTotals()
{
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("select cbegind_c, mb, mb_f, nb_s from GL_accsum where ccode=? and iperiod=?"), {code_, startPeriod_});
    Signed t;
    if (rs.Eof())
        return t;
    const int s = GetDirSign(rs.str(QStringLiteral("cbegind_c")), debitSide_);
    t.a = rs.money(QStringLiteral("mb")).rounded(2).mulInt(s);
    t.f = rs.money(QStringLiteral("mb_f")).rounded(2).mulInt(s);
    t.q = Money::fromDouble(rs.dbl(QStringLiteral("nb_s"))).rounded(qtyDec_).mulInt(s);
    return t;
}

Signed QcBlEngine::itemValue(const QcBlItem& it) const
{
    // Only the columns of the page style count.
    const Money z;
    // On a debit-side account a debit of 100 counts as 100 and a credit of 30 as -30, so together
    // they make 70.
    Signed v{it.amount, style_ >= 3 ? it.foreign : z, (style_ == 2 || style_ == 4) ? it.qty : z};
    return it.debit == debitSide_ ? v : -v;
}

QString QcBlEngine::keyOf(const QcBlItem& it) const
{
    const char k = keyKind();
    return k == 'C' ? it.dept.trimmed() : k == 'D' ? it.item.trimmed() : QString();
}

QString QcBlEngine::keyName(const QString& key)
{
    if (key.isEmpty())
        return {};
    return keyKind() == 'C' ? sys_.ResolveDept(key, 1) : sys_.ResolveItem(itemClass_, key, 1);
}

std::vector<QcBlDiff> QcBlEngine::compare(const std::vector<QcBlItem>& items, const Signed& totals)
{
    std::vector<QcBlDiff> out;
    if (mode_.isEmpty())
        throw QcBlRefused(0, QStringLiteral("该科目不是客户或供应商往来科目，不能补录期初！"));
    // One difference covers the whole account and its key stays empty: a total of 1000 against
    // items of 800 is reported as 200. The totals argument is used in this branch only.
    if (keyKind() == 0) {
        QcBlDiff d;
        d.total = totals;
        for (const QcBlItem& it : items) {
            const Signed v = itemValue(it);
            d.items = {d.items.a + v.a, d.items.f + v.f, d.items.q + v.q};
        }
        if (!d.diff().isZero())
            out.push_back(d);
        return out;
    }
    // Per department or project: the account's auxiliary openings of the start period, whatever
    // their other keys, against the items of the key.
    std::map<QString, QcBlDiff> byKey;
    const QString col = keyKind() == 'C' ? QStringLiteral("cdept_id") : QStringLiteral("citem_id");
    DbRecordset rs = sys_.AccConn()->OpenRecordset(QStringLiteral("select ") + col
                                                       + QStringLiteral(" as id, cbegind_c, mb, mb_f, nb_s from GL_accass where ccode=? and iperiod=?"),
                                                   {code_, startPeriod_});
    for (; !rs.Eof(); rs.MoveNext()) {
        // The map makes an entry on first sight, here or in the item loop below, so a key with an
        // opening but no item, or an item but no opening, is still reported. Both loops trim the
        // key so that they meet in one entry.
        QcBlDiff& d = byKey[rs.str(QStringLiteral("id")).trimmed()];
        const int s = GetDirSign(rs.str(QStringLiteral("cbegind_c")), debitSide_);
        d.total.a += rs.money(QStringLiteral("mb")).mulInt(s);
        d.total.f += rs.money(QStringLiteral("mb_f")).mulInt(s);
        d.total.q += Money::fromDouble(rs.dbl(QStringLiteral("nb_s"))).mulInt(s);
    }
    for (const QcBlItem& it : items) {
        QcBlDiff& d = byKey[keyOf(it)];
        const Signed v = itemValue(it);
        d.items = {d.items.a + v.a, d.items.f + v.f, d.items.q + v.q};
    }
    for (auto& [key, d] : byKey) {
        if (d.diff().isZero())
            continue;
        d.key = key;
        d.keyName = keyName(key);
        out.push_back(d);
    }
    return out;
}

std::vector<QcBlDiff> QcBlEngine::Check(const std::vector<QcBlItem>& items) { return compare(items, totals_); }

void QcBlEngine::Save(const std::vector<QcBlItem>& items)
{
    if (items.empty())
        throw QcBlRefused(0, QStringLiteral("没有可保存的数据！"));
    DbConnection& c = *sys_.AccConn();
    // Each refusal below is thrown before t.commit() is reached, and the lock is requested before
    // anything is read for comparison.
    DbTransaction t(c);
    LockOpenings(c);
    // Openings are only changed while nothing of the year is posted.
    if (YearHasPostedVoucher(c))
        throw QcBlRefused(0, YearPostedText());
    // The totals the items were checked against must still be the stored ones.
    const Signed now = readTotals();
    if (!(now.a == totals_.a && now.f == totals_.f && now.q == totals_.q))
        throw QcBlRefused(0, QStringLiteral("该科目的总账期初余额已被其他站点修改，请重新选择科目后再补录！"));
    // Items another station stored for the account meanwhile would be counted twice.
    if (readItemsStamp() != itemsStamp_)
        throw QcBlRefused(0, QStringLiteral("该科目的期初明细已被其他站点修改，请重新选择科目后再补录！"));
    if (!compare(items, now).empty())
        throw QcBlRefused(0, QStringLiteral("检查结果不平衡!"));
    // Department and project openings without customer or supplier give way to the items'.
    c.Execute(QStringLiteral("delete from GL_accass where ccode=? and (cdept_id is not null or citem_id is not null)"
                             " and ccus_id is null and csup_id is null"),
              {code_});
    FzEngine fz(sys_, startPeriod_);
    fz.setAccount(code_, mode_);
    const bool cus = mode_.startsWith(QLatin1Char('U'));
    int row = 0;
    // Errors of the writes leave as QcBlRefused with the row reached: 0 until the first item, then
    // counted from 1. A DbError from the reads above or from the commit passes through unchanged.
    try {
        // The items replace the auxiliary openings they were checked against: rows typed per
        // customer or supplier as totals would otherwise be counted twice.
        fz.DropUnbackedAss();
        for (const QcBlItem& it : items) {
            ++row;
            WlRow r;
            r.billDate = it.date;
            r.voucher = it.voucher;
            r.partner = cus ? it.cus : it.sup;
            // In project modes key1 carries the item class and item the project code; in
            // department modes key1 is the department itself.
            if (keyKind() == 'C')
                r.key1 = it.dept;
            else if (keyKind() == 'D')
                r.key1 = itemClass_, r.item = it.item;
            r.digest = it.digest;
            r.debit = it.debit;
            r.amount = it.amount;
            // The same columns count here as in itemValue, so what is stored equals what was
            // compared.
            r.foreign = style_ >= 3 ? it.foreign : Money();
            r.qty = (style_ == 2 || style_ == 4) ? it.qty : Money();
            r.salesperson = it.salesperson;
            r.billNo = it.billNo;
            r.docDate = it.billDate;
            if (!fz.keyComplete(fz.keyOf(r)))
                throw QcBlRefused(row, QStringLiteral("辅助项不完整，不能保存！"));
            fz.StoreItemOnly(r);
        }
        const QString opt = cus ? QStringLiteral("bBLCusQC") : QStringLiteral("bBLSupQC");
        // Only a stored "False", in upper or lower case, is switched on; another value stays as it
        // is.
        if (sys_.GetOption(QStringLiteral("GL"), opt).compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            sys_.SetOption(QStringLiteral("GL"), opt, QStringLiteral("True"));
    } catch (const QcBlRefused&) {
        throw;
    } catch (const DbError& e) {
        throw QcBlRefused(row, e.description());
    } catch (const FzRefused& e) {
        throw QcBlRefused(row, e.text());
    }
    t.commit();
}

// After account, key and name come three groups of quantity, foreign and amount: total, items,
// difference. This order must match the columns of frmQC_2::InitHeader. Zero figures are blank in
// modes without a key and written out in the others.
QStringList QcBlEngine::ReportFields(const QcBlDiff& d) const
{
    const bool plain = keyKind() == 0;
    auto amt = [&](Money m) { return plain && m.isZero() ? QString() : m.toString(2, true); };
    auto qty = [&](Money m) { return plain && m.isZero() ? QString() : m.toString(qtyDec_, true); };
    const Signed i = d.items, df = d.diff();
    return {code_, d.key, d.keyName, qty(d.total.q), amt(d.total.f), amt(d.total.a),
            qty(i.q), amt(i.f), amt(i.a), qty(df.q), amt(df.f), amt(df.a)};
}

} // namespace gl::opening

/*
 * Keeps one account's opening figures in step at three levels: the single open items, the balances
 * per auxiliary key, and the totals of the account and its parents. setAccount comes first,
 * because the queries and key rules depend on the code and mode it stores. A save or delete opens
 * a transaction, takes the lock, checks that the row is still as loaded, and then moves the
 * balances by a debit-positive difference. Department and project openings have no items: their
 * balance rows are the record itself. In upgrade mode, item saves work on copy tables and leave
 * the account totals alone.
 */
#include "FzEngine.h"

#include <QHash>
#include "QcEngine.h"
#include "QcMod.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>

namespace gl::opening {

namespace {

// Blank text is stored as NULL and other text trimmed. keyCond searches blank key parts with "is
// null" and filled ones by their trimmed value, so a key part written as an empty string would not
// be found again.
QVariant textOrNull(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }
// Quantities go to the database as doubles. Readers pass them through roundQty after
// Money::fromDouble, so that sums and comparisons work on equal decimals.
QVariant qtyDb(Money q) { return QVariant(q.toDouble()); }

// Direction words of a new debit-positive amount.
QcDir dirOf(Money v)
{
    // Callers round to two decimals first, so 0.01 is the smallest debit and -0.01 is already a
    // credit. What is left in between is zero and gets "-".
    if (v >= Money::parse(QStringLiteral("0.01")))
        return {kDirDebit, QStringLiteral("Dr")};
    if (v.isNegative())
        return {kDirCredit, QStringLiteral("Cr")};
    return {kDirZero, QStringLiteral("-")};
}
Money absOf(Money v) { return v.isNegative() ? -v : v; }
// Stored value (unsigned beside a direction) made debit-positive.
Money signedOf(Money stored, const QString& engl) { return engl.trimmed() == QLatin1String("Cr") ? -stored : stored; }

// Holds for a month row only when opening, closing and movements are zero in amount, foreign
// amount and quantity. The text starts with " and", so it must follow another condition. The
// period range matters to cleanupSum, which takes twelve hits as a complete empty year.
const char* const kZeroCond = " and mb=0 and me=0 and md=0 and mc=0 and mb_f=0 and me_f=0 and md_f=0 and mc_f=0"
                              " and nb_s=0 and ne_s=0 and nd_s=0 and nc_s=0 and iperiod>=1 and iperiod<=12";

} // namespace

// The later of the two dates counts. If one is invalid the other is used alone; if both are, the
// result is invalid too and checkItem sets no limit.
QDate OpeningItemsBefore(SysObject& sys)
{
    const QDate b1 = sys.Periods().MonthDate(0, 0), b2 = sys.StartInfo().Date;
    if (!b1.isValid())
        return b2;
    if (!b2.isValid())
        return b1;
    return std::max(b1, b2);
}

QString OpeningDateText(const QDate& before)
{
    return QStringLiteral("制单日期必须小于启用日期（") + before.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("）！");
}

// Gives the debit-positive form in which differences can be added: a credit of 30 becomes -30, a
// credit of -30 becomes +30.
Signed WlRow::signedValue() const
{
    const Signed s{amount, foreign, qty};
    return debit ? s : -s;
}

// "C", "D" and "CD" are not listed: those modes have openings per department or project but no
// open items, so keyComplete refuses them outside the bmxm window.
bool IsWlMode(const QString& m)
{
    static const QStringList modes{QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("UD"),
                                   QStringLiteral("UC"), QStringLiteral("PD"), QStringLiteral("PC"), QStringLiteral("CUD"),
                                   QStringLiteral("CPD"), QStringLiteral("AD")};
    return modes.contains(m);
}

// Reduces a mode to the key parts its opening rows carry: 'C' a department, 'D' a project, 'B'
// both. A result of 0 means the mode has no such rows.
char BmxmGroup(const QString& m)
{
    if (m == QLatin1String("C") || m == QLatin1String("UC") || m == QLatin1String("PC"))
        return 'C';
    if (m == QLatin1String("D") || m == QLatin1String("UD") || m == QLatin1String("PD"))
        return 'D';
    if (m == QLatin1String("CD"))
        return 'B';
    return 0;
}


FzEngine::FzEngine(SysObject& sys, int openingPeriod)
    : sys_(sys), conn_(sys.AccConn()), openingPeriod_(openingPeriod), qtyDec_(sys.AccInfo().QtyDecimals)
{
}

// Loads what the later calls rely on: the account's normal side, the currency written to new rows,
// and the item class used when a project row names none. An unknown code throws before code_ and
// mode_ change.
void FzEngine::setAccount(const QString& code, const QString& mode, bool bmxmWindow)
{
    bmxm_ = bmxmWindow;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select * from code where ccode=?"), {code});
    if (rs.Eof())
        throw FzRefused(QStringLiteral("科目[") + code + QStringLiteral("]不存在！"));
    code_ = code;
    mode_ = mode;
    debitSide_ = rs.integer(QStringLiteral("bproperty")) != 0;
    currency_ = rs.str(QStringLiteral("cexch_name")).trimmed();
    unit_ = rs.str(QStringLiteral("cmeasure")).trimmed();
    itemClass_ = rs.str(QStringLiteral("cass_item")).trimmed();
}

// key1 has two meanings: the item class in modes UD and PD, the department in the other modes that
// use it. Modes that need both bring the class in itemClass instead. Example: in mode CUD, key1
// "01", partner "K5", itemClass "9" and item "77" give department 01, customer K5, class 9 and
// project 77, while person and supplier stay empty.
AssKey FzEngine::keyOf(const WlRow& r) const
{
    AssKey k;
    const QString& m = mode_;
    if (m == QLatin1String("A") || m == QLatin1String("AD")) {
        k.dept = r.key1;
        k.person = r.partner;
    } else if (m.startsWith(QLatin1Char('U')) || m == QLatin1String("CUD")) {
        k.cus = r.partner;
    } else if (m.startsWith(QLatin1Char('P')) || m == QLatin1String("CPD")) {
        k.sup = r.partner;
    }
    if (m == QLatin1String("UC") || m == QLatin1String("PC") || m == QLatin1String("CUD") || m == QLatin1String("CPD"))
        k.dept = r.key1;
    if (m == QLatin1String("UD") || m == QLatin1String("PD")) {
        k.cls = r.key1;
        k.item = r.item;
    }
    if (m == QLatin1String("AD") || m == QLatin1String("CUD") || m == QLatin1String("CPD")) {
        k.cls = r.itemClass;
        k.item = r.item;
    }
    return k;
}

AssKey FzEngine::keyOf(const BmxmRow& r) const
{
    AssKey k;
    const char g = BmxmGroup(mode_);
    if (g == 'C' || g == 'B')
        k.dept = r.dept;
    if (g == 'D' || g == 'B') {
        // A row without a class takes the account's own; with an empty class the key would count
        // as incomplete.
        k.cls = r.cls.isEmpty() ? itemClass_ : r.cls;
        k.item = r.item;
    }
    return k;
}

// Tells whether each part the mode requires is filled. For items the letters of the mode decide:
// CPD is on the department list and contains P and D, so department, supplier, class and project
// are all needed.
bool FzEngine::keyComplete(const AssKey& k) const
{
    const QString& m = mode_;
    auto has = [](const QString& s) { return !s.trimmed().isEmpty(); };
    if (bmxm_) {
        const char g = BmxmGroup(m);
        if ((g == 'C' || g == 'B') && !has(k.dept))
            return false;
        if ((g == 'D' || g == 'B') && (!has(k.cls) || !has(k.item)))
            return false;
        // Group 0 has passed the two tests above without needing anything, so it is refused here.
        return g != 0;
    }
    if (!IsWlMode(m))
        return false;
    const bool dept = m == QLatin1String("A") || m == QLatin1String("AD") || m == QLatin1String("UC") || m == QLatin1String("PC")
                      || m == QLatin1String("CUD") || m == QLatin1String("CPD");
    const bool project = m.contains(QLatin1Char('D'));
    if (dept && !has(k.dept))
        return false;
    if (project && (!has(k.cls) || !has(k.item)))
        return false;
    if (m.startsWith(QLatin1Char('A')) && !has(k.person))
        return false;
    if (m.contains(QLatin1Char('U')) && !has(k.cus))
        return false;
    if (m.contains(QLatin1Char('P')) && !has(k.sup))
        return false;
    return true;
}

// Builds the condition that matches exactly one key. An empty part must be NULL in the row and is
// not simply left out, or a department's key would also match that department's rows with a
// customer. Text and values grow together, so p must be empty on entry and values for later
// placeholders are appended afterwards. With code 1131 and only customer K5 filled, the text has
// two question marks and p holds 1131 and K5.
QString FzEngine::keyCond(const AssKey& k, QVariantList& p) const
{
    QString s = QStringLiteral("ccode=?");
    p << code_;
    auto part = [&](const char* col, const QString& v) {
        if (v.trimmed().isEmpty()) {
            s += QStringLiteral(" and %1 is null").arg(QLatin1String(col));
        } else {
            s += QStringLiteral(" and %1=?").arg(QLatin1String(col));
            p << v.trimmed();
        }
    };
    part("cdept_id", k.dept);
    part("cperson_id", k.person);
    part("ccus_id", k.cus);
    part("csup_id", k.sup);
    part("citem_class", k.cls);
    part("citem_id", k.item);
    return s;
}

// ---- open items ----------------------------------------------------------------------

std::vector<WlRow> FzEngine::LoadDetail()
{
    // Each mode lists its items by its own keys, projects first where the mode keeps them.
    static const QHash<QString, QString> kOrder{
        {QStringLiteral("A"), QStringLiteral("cdept_id,cperson_id,")},
        {QStringLiteral("AD"), QStringLiteral("citem_class,citem_id,cdept_id,cperson_id,")},
        {QStringLiteral("U"), QStringLiteral("ccus_id,")},
        {QStringLiteral("UD"), QStringLiteral("citem_class,citem_id,ccus_id,")},
        {QStringLiteral("UC"), QStringLiteral("cdept_id,ccus_id,")},
        {QStringLiteral("CUD"), QStringLiteral("citem_class,citem_id,ccus_id,cdept_id,")},
        {QStringLiteral("P"), QStringLiteral("csup_id,")},
        {QStringLiteral("PD"), QStringLiteral("citem_class,citem_id,csup_id,")},
        {QStringLiteral("PC"), QStringLiteral("cdept_id,csup_id,")},
        {QStringLiteral("CPD"), QStringLiteral("citem_class,citem_id,csup_id,cdept_id,")}};
    const QString& m = mode_;
    const QString order = kOrder.value(m);
    std::vector<WlRow> out;
    // Period 0 marks the opening items. Ending the sort with i_id gives items of equal date and
    // number a definite order.
    DbRecordset q = conn_->OpenRecordset(QStringLiteral("select * from ") + items_ + QStringLiteral(" where ccode=? and iperiod=0 order by ") + order
                                 + QStringLiteral("dbill_date,csign,ino_id,i_id"),
                             {code_});
    ItemClassRec cls;
    QString clsName;
    if (!itemClass_.isEmpty() && sys_.GetItemClass(itemClass_, cls))
        clsName = cls.Name;
    for (; !q.Eof(); q.MoveNext()) {
        WlRow r;
        r.state = QStringLiteral("Y");
        r.id = q.value(QStringLiteral("i_id")).toLongLong();
        r.billDate = q.date(QStringLiteral("dbill_date"));
        // 记-12; a number without a type alone; a type without a number (0) alone.
        const int no = q.integer(QStringLiteral("ino_id"));
        const QString sign = q.str(QStringLiteral("csign")).trimmed();
        r.voucher = no == 0 ? sign : sign.isEmpty() ? QString::number(no) : sign + QLatin1Char('-') + QString::number(no);
        const QString dept = q.str(QStringLiteral("cdept_id")).trimmed();
        const QString cus = q.str(QStringLiteral("ccus_id")).trimmed(), sup = q.str(QStringLiteral("csup_id")).trimmed();
        const QString person = q.str(QStringLiteral("cperson_id")).trimmed();
        const QString icls = q.str(QStringLiteral("citem_class")).trimmed(), item = q.str(QStringLiteral("citem_id")).trimmed();
        // This is the reverse of keyOf: the parts placed in key1, partner and itemClass must give
        // the same key back, because checkItemUnchanged and the balance adjustments rebuild it
        // from the row.
        if (m == QLatin1String("UD") || m == QLatin1String("PD")) {
            r.key1 = icls;
            r.key1Name = clsName;
        } else if (!dept.isEmpty()) {
            r.key1 = dept;
            r.key1Name = sys_.ResolveDept(dept, 1);
        }
        if (m == QLatin1String("A") || m == QLatin1String("AD")) {
            r.partner = person;
            r.partnerName = sys_.ResolvePerson(person, 1);
        } else if (m.contains(QLatin1Char('U'))) {
            r.partner = cus;
            r.partnerName = sys_.ResolveCus(cus, 1);
        } else {
            r.partner = sup;
            r.partnerName = sys_.ResolveVen(sup, 1);
        }
        if (m == QLatin1String("AD") || m == QLatin1String("CUD") || m == QLatin1String("CPD")) {
            r.itemClass = icls;
            r.itemClassName = clsName;
        }
        if (!item.isEmpty()) {
            r.item = item;
            r.itemName = sys_.ResolveItem(icls, item, 1);
        }
        // Any value other than NULL counts as cleared. writeItem stores 0 for "y" and NULL
        // otherwise, so the mark survives a save and reload.
        if (m == QLatin1String("AD") && !q.isNull(QStringLiteral("iflagperson")))
            r.cleared = QStringLiteral("y");
        r.digest = q.str(QStringLiteral("cdigest"));
        const Money md = q.money(QStringLiteral("md"));
        // The filled column decides the side, and its sign is kept: -50 in md loads as a debit of
        // -50, not as a credit of 50. Foreign amount and quantity are then read from the same
        // side.
        r.debit = !md.isZero();
        r.amount = r.debit ? md : q.money(QStringLiteral("mc"));
        // An item kept without a currency of its own has no foreign amount, whatever its columns hold.
        if (!q.str(QStringLiteral("cexch_name")).trimmed().isEmpty()) r.foreign = q.money(r.debit ? QStringLiteral("md_f") : QStringLiteral("mc_f"));
        r.qty = roundQty(Money::fromDouble(q.dbl(r.debit ? QStringLiteral("nd_s") : QStringLiteral("nc_s"))));
        r.salesperson = q.str(QStringLiteral("cname"));
        r.billNo = q.str(QStringLiteral("cn_id"));
        r.docDate = q.date(QStringLiteral("dt_date"));
        out.push_back(r);
    }
    return out;
}

// Updates the item if its id still names an opening item of this account, otherwise inserts it and
// puts the new id into r. No balance is touched here; the caller has to move those by the same
// value.
void FzEngine::writeItem(WlRow& r)
{
    QString type, no;
    const QString voucher = r.voucher.trimmed();
    ParseVoucherNo(voucher, type, no);
    // A type without a number, as a stored item shows it, keeps its type.
    bool number = false;
    voucher.toInt(&number);
    // toInt tells a bare number from a bare type. "12" stays as ParseVoucherNo split it, while "记"
    // becomes type "记" with number 0, which LoadDetail shows as "记" again.
    if (!voucher.isEmpty() && !voucher.contains(QLatin1Char('-')) && !number) {
        type = voucher.left(8);
        no = QStringLiteral("0");
    }
    // Without a number both csign and ino_id are written as NULL, so a type is never stored beside
    // a missing number.
    const bool hasNo = !no.trimmed().isEmpty();
    const Money z;
    const AssKey k = keyOf(r);
    // Values and the column list below are matched by position, 29 each, so a change in one needs
    // the same change at the same place in the other. The unused side is written as zeros: an
    // update that turns a debit into a credit thereby clears the old debit columns.
    const QVariantList vals{
        0, 0, sys_.CurUser().Name, 1, 1, dateOrNull(r.billDate), textOrNull(hasNo ? type : QString()),
        hasNo ? QVariant(no.trimmed().toInt()) : QVariant(QMetaType::fromType<int>()), r.digest, code_, textOrNull(currency_),
        textOrNull(r.billNo), textOrNull(r.salesperson), dateOrNull(r.docDate), 0, 0,
        (r.debit ? r.amount : z).toDb(), (r.debit ? r.foreign : z).toDb(), qtyDb(r.debit ? r.qty : z),
        (r.debit ? z : r.amount).toDb(), (r.debit ? z : r.foreign).toDb(), qtyDb(r.debit ? z : r.qty),
        textOrNull(k.dept), textOrNull(k.person), textOrNull(k.cus), textOrNull(k.sup), textOrNull(k.cls), textOrNull(k.item),
        mode_ == QLatin1String("AD") && r.cleared == QLatin1String("y") ? QVariant(0) : QVariant(QMetaType::fromType<int>())};
    static const QStringList cols{QStringLiteral("iperiod"), QStringLiteral("idoc"), QStringLiteral("cbook"), QStringLiteral("ibook"),
                                  QStringLiteral("inid"), QStringLiteral("dbill_date"), QStringLiteral("csign"), QStringLiteral("ino_id"),
                                  QStringLiteral("cdigest"), QStringLiteral("ccode"), QStringLiteral("cexch_name"), QStringLiteral("cn_id"),
                                  QStringLiteral("cname"), QStringLiteral("dt_date"), QStringLiteral("nfrat"), QStringLiteral("bflagout"),
                                  QStringLiteral("md"), QStringLiteral("md_f"), QStringLiteral("nd_s"), QStringLiteral("mc"),
                                  QStringLiteral("mc_f"), QStringLiteral("nc_s"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"),
                                  QStringLiteral("ccus_id"), QStringLiteral("csup_id"), QStringLiteral("citem_class"),
                                  QStringLiteral("citem_id"), QStringLiteral("iflagperson")};
    // Account and period are part of the test, so an id that belongs to another account or to a
    // normal voucher leads to an insert and does not overwrite that row.
    const bool exists = r.id > 0
                        && conn_->scalar(QStringLiteral("select i_id from ") + items_ + QStringLiteral(" where i_id=? and iperiod=0 and ccode=?"), {r.id, code_})
                               .isValid();
    if (exists) {
        QStringList set;
        for (const QString& c : cols)
            set << c + QStringLiteral("=?");
        QVariantList p = vals;
        p << r.id;
        conn_->Execute(QStringLiteral("update ") + items_ + QStringLiteral(" set ") + set.join(QLatin1Char(',')) + QStringLiteral(" where i_id=?"), p);
    } else {
        r.id = conn_->insertReturningId(QStringLiteral("insert into ") + items_ + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                                            + QStringLiteral(") values (") + QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                            + QLatin1Char(')'),
                                        vals);
    }
}

// Stores the edited row and moves the balances by its difference to the stored one. The work is
// done on the copy n, and stored is replaced only after the commit, so a refusal leaves the
// caller's row as it was. Example: a debit of 100 changed to a credit of 30 under the same key
// moves key and account by -30 - 100 = -130.
void FzEngine::SaveRow(WlRow& stored, const WlRow& edited)
{
    // Key and digest texts left empty by the edit keep the stored ones.
    WlRow n = edited;
    auto merge = [](QString& a, const QString& b) {
        if (a.trimmed().isEmpty())
            a = b;
    };
    merge(n.key1, stored.key1);
    merge(n.key1Name, stored.key1Name);
    merge(n.partner, stored.partner);
    merge(n.partnerName, stored.partnerName);
    merge(n.itemClass, stored.itemClass);
    merge(n.itemClassName, stored.itemClassName);
    merge(n.item, stored.item);
    merge(n.itemName, stored.itemName);
    merge(n.digest, stored.digest);
    if (!n.billDate.isValid())
        n.billDate = stored.billDate;
    n.id = stored.id;
    // Rounding comes before the zero test, so 0.004 is refused as zero, and before the difference
    // is taken, so the balances move by what the item really stores.
    n.amount = n.amount.rounded(2);
    n.foreign = n.foreign.rounded(2);
    n.qty = roundQty(n.qty);
    if (n.amount.isZero())
        throw FzRefused(QStringLiteral("金额不能为0！"));
    const AssKey nk = keyOf(n);
    if (!keyComplete(nk))
        throw FzRefused(QStringLiteral("辅助项不完整，不能保存！"));
    const bool wasStored = stored.state == QLatin1String("Y");
    const AssKey ok = keyOf(stored);
    DbTransaction t(*conn_);
    beginSave();
    checkItem(n);
    // The balances move by differences against the loaded row. If the table holds another value by
    // now, the difference would be wrong, so this check has to pass before anything is written.
    if (wasStored)
        checkItemUnchanged(stored);
    writeItem(n);
    if (wasStored && keyComplete(ok)) {
        // With the same key one difference is enough. With a new key the old one gives back its
        // whole value: if 100 under department 01 becomes 120 under 02, then 01 moves by -100, 02
        // by +120 and the account total by +20.
        if (ok == nk) {
            adjustAss(nk, n.signedValue() - stored.signedValue());
        } else {
            adjustAss(ok, -stored.signedValue());
            adjustAss(nk, n.signedValue());
        }
        if (!upgrade_)
            adjustSum(n.signedValue() - stored.signedValue());
    } else {
        // Reached by new rows and by stored rows whose old key is incomplete. The latter have no
        // key balance to give back, so the new key takes the full value while the account total
        // still moves by the difference only.
        adjustAss(nk, n.signedValue());
        if (!upgrade_)
            adjustSum(n.signedValue() - (wasStored ? stored.signedValue() : Signed{}));
    }
    if (!upgrade_)
        cleanupSum();
    t.commit();
    n.state = QStringLiteral("Y");
    stored = n;
}

void FzEngine::DeleteRow(const WlRow& stored)
{
    // A row that was not stored yet has nothing in the tables, so deleting it is no error.
    if (stored.state != QLatin1String("Y") || stored.id <= 0)
        return;
    const AssKey k = keyOf(stored);
    // An item whose key lacks a part cannot be taken out of its key's balance: it stays.
    if (!keyComplete(k))
        throw FzRefused(QStringLiteral("该明细的辅助项不完整，不能删除！"));
    DbTransaction t(*conn_);
    beginSave();
    checkItemUnchanged(stored);
    // The item must be gone before dropEmptyAss runs, which keeps the key's rows as long as an
    // item with that key exists. dropEmptyAss in turn comes before cleanupSum, which does nothing
    // while the account has key balances.
    conn_->Execute(QStringLiteral("delete from ") + items_ + QStringLiteral(" where i_id=? and ccode=? and iperiod=0"), {stored.id, code_});
    adjustAss(k, -stored.signedValue());
    dropEmptyAss(k, true);
    if (!upgrade_) {
        adjustSum(-stored.signedValue());
        cleanupSum();
    }
    t.commit();
}

// Switches the statements built with items_ and ass_ to the copy tables. GL_accsum has no copy
// here, which is why SaveRow and DeleteRow skip the account totals in this mode. The setting lasts
// until the next call.
void FzEngine::setUpgradeMode(bool on)
{
    upgrade_ = on;
    items_ = on ? QStringLiteral("GL_accvouchTemp") : QStringLiteral("GL_accvouch");
    ass_ = on ? QStringLiteral("GL_accassTemp") : QStringLiteral("GL_accass");
}

// Adds r as a new item and moves its key balance, nothing more. It opens no transaction, takes no
// lock and leaves the account totals as they are; these are up to the caller.
void FzEngine::StoreItemOnly(WlRow& r)
{
    r.amount = r.amount.rounded(2);
    r.foreign = r.foreign.rounded(2);
    r.qty = roundQty(r.qty);
    if (r.amount.isZero())
        throw FzRefused(QStringLiteral("金额不能为0！"));
    checkItem(r);
    // With the id reset, writeItem inserts even if r still carries the id of a row it was read
    // from.
    r.id = 0;
    writeItem(r);
    adjustAss(keyOf(r), r.signedValue());
    r.state = QStringLiteral("Y");
}

void FzEngine::ClearAccountItems()
{
    // Deleting item by item lets DeleteRow take each value out of the key, account and parent
    // totals, each in a transaction of its own. LoadDetail has returned the whole list before the
    // first delete.
    for (const WlRow& r : LoadDetail())
        DeleteRow(r);
    // Key balances that no item stood behind may remain after the loop. They have to go first,
    // because cleanupSum returns at once while the account has any.
    conn_->Execute(QStringLiteral("delete from GL_accass where ccode=?"), {code_});
    cleanupSum();
}

void FzEngine::DropUnbackedAss()
{
    // Every key of the account once, with its opening at the start.
    const bool later = openingPeriod_ > 1;
    // The keys are collected before anything is changed, since adjustAss updates and may insert
    // rows in the very table being read.
    std::vector<std::pair<AssKey, Signed>> keys;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select * from ") + ass_ + QStringLiteral(" where ccode=? and iperiod=1"), {code_});
    for (; !rs.Eof(); rs.MoveNext()) {
        AssKey k{rs.str(QStringLiteral("cdept_id")).trimmed(), rs.str(QStringLiteral("cperson_id")).trimmed(),
                 rs.str(QStringLiteral("ccus_id")).trimmed(),  rs.str(QStringLiteral("csup_id")).trimmed(),
                 rs.str(QStringLiteral("citem_class")).trimmed(), rs.str(QStringLiteral("citem_id")).trimmed()};
        // With a start after period 1 the opening is the closing of period 1, otherwise its
        // opening. Direction, amounts and quantity must come from the same end of the row, or
        // signedOf would apply the wrong sign.
        const QString engl = rs.str(later ? QStringLiteral("cendd_c_engl") : QStringLiteral("cbegind_c_engl"));
        const Signed open{signedOf(rs.money(later ? QStringLiteral("me") : QStringLiteral("mb")), engl),
                          signedOf(rs.money(later ? QStringLiteral("me_f") : QStringLiteral("mb_f")), engl),
                          roundQty(signedOf(Money::fromDouble(rs.dbl(later ? QStringLiteral("ne_s") : QStringLiteral("nb_s"))), engl))};
        keys.emplace_back(k, open);
    }
    for (const auto& [k, open] : keys) {
        QVariantList p;
        const QString cond = keyCond(k, p);
        DbRecordset it = conn_->OpenRecordset(QStringLiteral("select sum(md) as md, sum(mc) as mc, sum(md_f) as mdf, sum(mc_f) as mcf,"
                                                             " sum(nd_s) as nd, sum(nc_s) as nc from ")
                                                  + items_ + QStringLiteral(" where ") + cond + QStringLiteral(" and iperiod=0"),
                                              p);
        Signed items;
        if (!it.Eof()) {
            items.a = Money::fromDb(it.value(QStringLiteral("md"))) - Money::fromDb(it.value(QStringLiteral("mc")));
            items.f = Money::fromDb(it.value(QStringLiteral("mdf"))) - Money::fromDb(it.value(QStringLiteral("mcf")));
            items.q = roundQty(Money::fromDouble(it.dbl(QStringLiteral("nd")) - it.dbl(QStringLiteral("nc"))));
        }
        // The part of the balance that the items do not explain is taken out: 500 in the balance
        // and 300 in items leave 200, so the key moves by -200. A balance below its items is
        // raised in the same way. Account totals are not moved here.
        const Signed extra = open - items;
        if (extra.isZero())
            continue;
        adjustAss(k, -extra);
        dropEmptyAss(k, true);
    }
}

// SaveRow, DeleteRow and the two Bmxm methods that write call this right after opening their
// transaction, so that the checks which follow read under the lock. The posted year is tested
// after locking for the same reason.
void FzEngine::beginSave()
{
    LockOpenings(*conn_);
    // The upgrade copies are re-entered beside a posted year on purpose.
    if (!upgrade_ && YearHasPostedVoucher(*conn_))
        throw FzYearPosted(YearPostedText());
}

void FzEngine::checkItem(const WlRow& r)
{
    const QDate before = OpeningItemsBefore(sys_);
    if (!r.billDate.isValid())
        throw FzRefused(QStringLiteral("日期不能为空！"));
    // The limit itself is excluded: if the start is the 1st, an item of that day is refused and
    // one of the day before passes.
    if (before.isValid() && r.billDate >= before)
        throw FzRefused(OpeningDateText(before));
    // Every part of the key names an entry of its archive.
    const AssKey k = keyOf(r);
    auto unknown = [](const char* what, const QString& code) {
        return FzRefused(QString::fromUtf8(what) + QStringLiteral("[") + code.trimmed() + QStringLiteral("]不存在！"));
    };
    // Empty parts are passed over here. Whether the mode needs them is decided by keyComplete,
    // which SaveRow asks beforehand.
    if (!k.dept.trimmed().isEmpty()) {
        DeptRec d;
        if (!sys_.GetDept(k.dept.trimmed(), d))
            throw unknown("部门", k.dept);
    }
    if (!k.person.trimmed().isEmpty()) {
        PersonRec p;
        if (!sys_.GetPerson(k.person.trimmed(), p))
            throw unknown("个人", k.person);
    }
    if (!k.cus.trimmed().isEmpty()) {
        CusRec c;
        if (!sys_.GetCus(k.cus.trimmed(), c))
            throw unknown("客户", k.cus);
    }
    if (!k.sup.trimmed().isEmpty()) {
        VenRec v;
        if (!sys_.GetVen(k.sup.trimmed(), v))
            throw unknown("供应商", k.sup);
    }
    // A project is looked up by class and code together, so the key's class has to belong to this
    // project.
    if (!k.item.trimmed().isEmpty()) {
        ItemRec i;
        if (!sys_.GetItem(k.cls.trimmed(), k.item.trimmed(), i))
            throw unknown("项目", k.item);
    }
}

// Compares the table with the row the caller loaded; a row that is gone counts as changed too. It
// must run before writeItem, which would overwrite the values compared here.
void FzEngine::checkItemUnchanged(const WlRow& stored)
{
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select * from ") + items_ + QStringLiteral(" where i_id=? and ccode=? and iperiod=0"),
                                          {stored.id, code_});
    bool same = !rs.Eof();
    if (same) {
        const Money z;
        // Both amount columns are tested, so an item turned from debit 100 into credit 100 is
        // noticed although the amount is equal. md_f and mc_f can be added because writeItem
        // leaves one of them at zero.
        same = rs.money(QStringLiteral("md")) == (stored.debit ? stored.amount : z)
               && rs.money(QStringLiteral("mc")) == (stored.debit ? z : stored.amount)
               && rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f")) == stored.foreign;
        const AssKey k = keyOf(stored);
        same = same && rs.str(QStringLiteral("cdept_id")).trimmed() == k.dept.trimmed()
               && rs.str(QStringLiteral("cperson_id")).trimmed() == k.person.trimmed()
               && rs.str(QStringLiteral("ccus_id")).trimmed() == k.cus.trimmed()
               && rs.str(QStringLiteral("csup_id")).trimmed() == k.sup.trimmed()
               && rs.str(QStringLiteral("citem_id")).trimmed() == k.item.trimmed();
    }
    if (!same)
        throw FzChangedElsewhere(QStringLiteral("该明细已被删除或修改，请刷新后再试！"));
}

// Sums the items as debit minus credit and turns the result to the account's own side: a credit
// account with 100 in debit and 300 in credit gets -200 from the query and returns 200. The count
// separates an account without items, where any stays false, from one whose items cancel out.
FzEngine::Totals FzEngine::WlTotals()
{
    Totals t;
    DbRecordset rs = conn_->OpenRecordset(
        QStringLiteral("select count(*) as n, sum(md)-sum(mc) as a, sum(md_f)-sum(mc_f) as f, sum(nd_s)-sum(nc_s) as q "
                       "from ") + items_ + QStringLiteral(" where ccode=? and iperiod=0"),
        {code_});
    if (rs.Eof() || rs.integer(QStringLiteral("n")) == 0)
        return t;
    t.any = true;
    const int s = debitSide_ ? 1 : -1;
    t.amount = Money::fromDb(rs.value(QStringLiteral("a")));
    t.foreign = Money::fromDb(rs.value(QStringLiteral("f")));
    t.qty = roundQty(Money::fromDouble(rs.dbl(QStringLiteral("q"))));
    if (s < 0) {
        t.amount = -t.amount;
        t.foreign = -t.foreign;
        t.qty = -t.qty;
    }
    return t;
}

// ---- balances ------------------------------------------------------------------------

void FzEngine::ensureAssRows(const AssKey& key)
{
    // Finds the months this key already has and adds zero rows for the others, so a repeated call
    // adds nothing. adjustAss depends on this, since its updates reach existing rows only.
    QVariantList p;
    const QString cond = keyCond(key, p);
    QSet<int> have;
    for (DbQuery q = conn_->query(QStringLiteral("select iperiod from ") + ass_ + QStringLiteral(" where ") + cond
                                      + QStringLiteral(" and iperiod>=1 and iperiod<=12"),
                                  p);
         q.next();)
        have.insert(q.integer(QStringLiteral("iperiod")));
    for (int i = 1; i <= 12; ++i) {
        if (have.contains(i))
            continue;
        conn_->Execute(QStringLiteral("insert into ") + ass_ + QStringLiteral(" (ccode,cexch_name,cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id,"
                                      "iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me,md,mc,mb_f,me_f,md_f,mc_f,"
                                      "nb_s,ne_s,nd_s,nc_s) values (?,?,?,?,?,?,?,?,?,?,'-',0,?,'-',0,0,0,0,0,0,0,0,0,0,0)"),
                       {code_, textOrNull(currency_), textOrNull(key.dept), textOrNull(key.person), textOrNull(key.cus),
                        textOrNull(key.sup), textOrNull(key.cls), textOrNull(key.item), i, kDirZero, kDirZero});
    }
}

// Moves the key's opening by d in all twelve months and writes the closing equal to the opening;
// md and mc are not touched. The stored figure is made debit-positive, changed, and split again
// into direction and amount: 100 Dr moved by -150 gives -50, stored as Cr with mb and me at 50.
void FzEngine::adjustAss(const AssKey& key, const Signed& d)
{
    // Missing month rows are completed first, so every month moves by the same difference.
    ensureAssRows(key);
    // A zero difference still leaves the key with all its month rows; only the updates are
    // skipped.
    if (d.isZero())
        return;
    QVariantList p;
    const QString cond = keyCond(key, p);
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select * from ") + ass_ + QStringLiteral(" where ") + cond
                                              + QStringLiteral(" and iperiod>=1 and iperiod<=12 order by iperiod"),
                                          p);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString engl = rs.str(QStringLiteral("cbegind_c_engl"));
        const Money v = (signedOf(rs.money(QStringLiteral("mb")), engl) + d.a).rounded(2);
        const Money f = (signedOf(rs.money(QStringLiteral("mb_f")), engl) + d.f).rounded(2);
        const Money q = roundQty(signedOf(Money::fromDouble(rs.dbl(QStringLiteral("nb_s"))), engl) + d.q);
        const QcDir dir = dirOf(v);
        const Money a = dir.en == QLatin1String("-") ? Money() : absOf(v);
        // A row has one direction, that of the amount, and foreign amount and quantity are stored
        // relative to it. With v = -50 and f = -10 the row holds Cr, 50 and 10. With v = -50 and f
        // = 10 it holds -10, which signedOf turns back into 10.
        const Money fs = v.isNegative() ? -f : f, qs = v.isNegative() ? -q : q;
        conn_->Execute(QStringLiteral("update ") + ass_ + QStringLiteral(" set cbegind_c=?,cbegind_c_engl=?,cendd_c=?,cendd_c_engl=?,mb=?,me=?,"
                                      "mb_f=?,me_f=?,nb_s=?,ne_s=? where i_id=?"),
                       {dir.cn, dir.en, dir.cn, dir.en, a.toDb(), a.toDb(), fs.toDb(), fs.toDb(), qtyDb(qs), qtyDb(qs),
                        rs.value(QStringLiteral("i_id"))});
    }
}

// Removes those months of the key that are zero throughout; a month with any figure left stays.
// With onlyWithoutItems the rows also stay while an opening item has this key, so items that
// cancel out keep theirs. The Bmxm methods pass false, as their balances have no items behind
// them.
void FzEngine::dropEmptyAss(const AssKey& key, bool onlyWithoutItems)
{
    QVariantList p;
    const QString cond = keyCond(key, p);
    if (onlyWithoutItems
        && conn_->scalar(QStringLiteral("select i_id from ") + items_ + QStringLiteral(" where ") + cond + QStringLiteral(" and iperiod=0"), p).isValid())
        return;
    conn_->Execute(QStringLiteral("delete from ") + ass_ + QStringLiteral(" where ") + cond + QLatin1String(kZeroCond), p);
}

void FzEngine::ensureSumRows(const QString& code)
{
    QSet<int> have;
    for (DbQuery q = conn_->query(QStringLiteral("select iperiod from GL_accsum where ccode=? and iperiod>=1 and iperiod<=12"), {code});
         q.next();)
        have.insert(q.integer(QStringLiteral("iperiod")));
    // The currency is asked for by code, because code may be a parent of the loaded account and
    // currency_ belongs to the account alone.
    const QString cur = sys_.KmField(code, 10).toString().trimmed();
    for (int i = 1; i <= 12; ++i) {
        if (have.contains(i))
            continue;
        conn_->Execute(QStringLiteral("insert into GL_accsum (ccode,cexch_name,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,"
                                      "me,md,mc,mb_f,me_f,md_f,mc_f,nb_s,ne_s,nd_s,nc_s) "
                                      "values (?,?,?,?,'-',0,?,'-',0,0,0,0,0,0,0,0,0,0,0)"),
                       {code, textOrNull(cur), i, kDirZero, kDirZero});
    }
}

// Moves the totals of the account and each of its parents by d. All of them take the amount, but
// only the account itself, the last code of the chain, takes foreign amount and quantity. A zero
// difference still completes the month rows.
void FzEngine::adjustSum(const Signed& d)
{
    const QStringList chain = sys_.ParentCodes(code_);
    for (const QString& c : chain) {
        ensureSumRows(c);
        if (d.isZero())
            continue;
        const bool leaf = c == chain.last();
        DbRecordset rs = conn_->OpenRecordset(
            QStringLiteral("select * from GL_accsum where ccode=? and iperiod>=1 and iperiod<=12 order by iperiod"), {c});
        for (; !rs.Eof(); rs.MoveNext()) {
            const int period = rs.integer(QStringLiteral("iperiod"));
            
            const QString be = rs.str(QStringLiteral("cbegind_c_engl")), ee = rs.str(QStringLiteral("cendd_c_engl"));
            if (openingPeriod_ != 1 && period == 1) {
                // The month before the start keeps its movements: its closing moves and its
                // opening follows as closing - debit + credit.
                const Money e = (signedOf(rs.money(QStringLiteral("me")), ee) + d.a).rounded(2);
                // Example: closing 100 Dr with debit 40 and credit 10, moved by +20. The closing
                // becomes 120 and the opening 120 - 40 + 10 = 90, which is 20 more than the 70
                // before.
                const Money o = (e - rs.money(QStringLiteral("md")) + rs.money(QStringLiteral("mc"))).rounded(2);
                const QcDir de = dirOf(e), dO = dirOf(o);
                const Money ea = de.en == QLatin1String("-") ? Money() : absOf(e);
                const Money oa = dO.en == QLatin1String("-") ? Money() : absOf(o);
                conn_->Execute(QStringLiteral("update GL_accsum set cendd_c=?,cendd_c_engl=?,me=?,cbegind_c=?,cbegind_c_engl=?,mb=? where ccode=? and iperiod=?"),
                               {de.cn, de.en, ea.toDb(), dO.cn, dO.en, oa.toDb(), c, period});
                if (leaf) {
                    // Foreign amount and quantity follow the same path but are stored against the
                    // direction of their own end: me_f and ne_s take their sign from e, mb_f and
                    // nb_s from o. The two can differ, as with a closing of 20 Dr and an opening
                    // of 10 Cr.
                    const Money ef = (signedOf(rs.money(QStringLiteral("me_f")), ee) + d.f).rounded(2);
                    const Money eq = roundQty(signedOf(Money::fromDouble(rs.dbl(QStringLiteral("ne_s"))), ee) + d.q);
                    const Money of = (ef - rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f"))).rounded(2);
                    const Money oq = roundQty(eq - Money::fromDouble(rs.dbl(QStringLiteral("nd_s")))
                                              + Money::fromDouble(rs.dbl(QStringLiteral("nc_s"))));
                    conn_->Execute(QStringLiteral("update GL_accsum set me_f=?,ne_s=?,mb_f=?,nb_s=? where ccode=? and iperiod=?"),
                                   {(e.isNegative() ? -ef : ef).toDb(), qtyDb(e.isNegative() ? -eq : eq),
                                    (o.isNegative() ? -of : of).toDb(), qtyDb(o.isNegative() ? -oq : oq), c, period});
                }
                continue;
            }
            // In the other months the opening moves by d and the closing is set equal to it.
            const Money v = (signedOf(rs.money(QStringLiteral("mb")), be) + d.a).rounded(2);
            const QcDir dir = dirOf(v);
            const Money a = dir.en == QLatin1String("-") ? Money() : absOf(v);
            conn_->Execute(QStringLiteral("update GL_accsum set cbegind_c=?,cbegind_c_engl=?,cendd_c=?,cendd_c_engl=?,mb=?,me=? where ccode=? and iperiod=?"),
                           {dir.cn, dir.en, dir.cn, dir.en, a.toDb(), a.toDb(), c, period});
            if (leaf) {
                const Money f = (signedOf(rs.money(QStringLiteral("mb_f")), be) + d.f).rounded(2);
                const Money q = roundQty(signedOf(Money::fromDouble(rs.dbl(QStringLiteral("nb_s"))), be) + d.q);
                const Money fs = v.isNegative() ? -f : f, qs = v.isNegative() ? -q : q;
                conn_->Execute(QStringLiteral("update GL_accsum set mb_f=?,me_f=?,nb_s=?,ne_s=? where ccode=? and iperiod=?"),
                               {fs.toDb(), fs.toDb(), qtyDb(qs), qtyDb(qs), c, period});
            }
        }
    }
}

// Removes the empty year of the account and then of its parents, from the account upwards. A code
// is deleted only if all twelve months exist and are zero. The first code that has to stay ends
// the walk, so the parents above it stay as well.
void FzEngine::cleanupSum()
{
    // Even key balances of zero keep the totals, so callers drop empty key rows before they come
    // here.
    if (conn_->scalar(QStringLiteral("select i_id from GL_accass where ccode=?"), {code_}).isValid())
        return;
    const QStringList chain = sys_.ParentCodes(code_);
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        const QString& c = chain[i];
        const int zero = conn_->scalar(QStringLiteral("select count(*) from GL_accsum where ccode=?") + QLatin1String(kZeroCond), {c}).toInt();
        if (zero != 12)
            return;
        // The codes below on this chain are already deleted when a parent is reached, so a hit is
        // some other code under it. With 100101 removed and 100102 still present, 1001 stays.
        if (i < int(chain.size()) - 1
            && conn_->scalar(QStringLiteral("select ccode from GL_accsum where ccode like ? and ccode<>? and iperiod>=1 and iperiod<=12"),
                             {c + QLatin1Char('%'), c})
                   .isValid())
            return;
        conn_->Execute(QStringLiteral("delete from GL_accsum where ccode=?") + QLatin1String(kZeroCond), {c});
    }
}

// ---- department and project openings -------------------------------------------------

std::vector<BmxmRow> FzEngine::LoadBmxmRows()
{
    // Only keys made of exactly the group's parts are listed; the "is null" tests keep out
    // balances that also carry a person, customer or supplier.
    const char g = BmxmGroup(mode_);
    QString cond, order;
    QVariantList p{code_};
    if (g == 'C') {
        cond = QStringLiteral(" and cdept_id is not null and cperson_id is null and csup_id is null and ccus_id is null"
                              " and citem_class is null and citem_id is null");
        order = QStringLiteral("cdept_id,i_id");
    } else if (g == 'D') {
        cond = QStringLiteral(" and citem_class=? and citem_id is not null and csup_id is null and ccus_id is null"
                              " and cdept_id is null and cperson_id is null");
        order = QStringLiteral("citem_class,citem_id,i_id");
        p << itemClass_;
    } else {
        cond = QStringLiteral(" and citem_class=? and citem_id is not null and cdept_id is not null and cperson_id is null"
                              " and csup_id is null and ccus_id is null");
        order = QStringLiteral("cdept_id,citem_class,citem_id,i_id");
        p << itemClass_;
    }
    ItemClassRec cls;
    QString clsName;
    if (!itemClass_.isEmpty() && sys_.GetItemClass(itemClass_, cls))
        clsName = cls.Name;
    std::vector<BmxmRow> out;
    // Month 1 is enough to read the opening, as adjustAss moves the opening of all months alike.
    // Keys with zero in all three figures are not shown as rows.
    DbRecordset q = conn_->OpenRecordset(QStringLiteral("select * from GL_accass where ccode=? and iperiod=1 and (mb<>0 or mb_f<>0 or nb_s<>0)")
                                 + cond + QStringLiteral(" order by ") + order,
                             p);
    for (; !q.Eof(); q.MoveNext()) {
        BmxmRow r;
        r.state = QStringLiteral("Y");
        r.debit = debitSide_;
        r.dept = q.str(QStringLiteral("cdept_id")).trimmed();
        if (!r.dept.isEmpty())
            r.deptName = sys_.ResolveDept(r.dept, 1);
        r.cls = q.str(QStringLiteral("citem_class")).trimmed();
        if (!r.cls.isEmpty())
            r.clsName = clsName;
        r.item = q.str(QStringLiteral("citem_id")).trimmed();
        if (!r.item.isEmpty())
            r.itemName = sys_.ResolveItem(r.cls, r.item, 1);
        // Figures are given from the account's own side, so an opening on the other side turns
        // negative: a debit opening of 80 on a credit account loads as -80. checkBmxmUnchanged
        // builds the same form for its comparison.
        const int s = GetDirSign(q.str(QStringLiteral("cbegind_c")), debitSide_);
        r.amount = q.money(QStringLiteral("mb"));
        r.foreign = q.money(QStringLiteral("mb_f"));
        r.qty = roundQty(Money::fromDouble(q.dbl(QStringLiteral("nb_s"))));
        if (s < 0) {
            r.amount = -r.amount;
            r.foreign = -r.foreign;
            r.qty = -r.qty;
        }
        out.push_back(r);
    }
    return out;
}

namespace {
// Goes back from the account's own side to the debit-positive form that adjustAss and adjustSum
// add: 80 on a credit account becomes -80.
Signed bmxmSigned(const BmxmRow& r, bool debitSide)
{
    const Signed s{r.amount, r.foreign, r.qty};
    return debitSide ? s : -s;
}
} // namespace

// There is no item to write here: the save consists of moving the key balance and the totals by
// the difference. On a credit account, 300 raised to 500 gives os = -300 and ns = -500, so both
// move by -200. As in SaveRow, stored changes only after the commit.
void FzEngine::SaveBmxmRow(BmxmRow& stored, const BmxmRow& edited)
{
    BmxmRow n = edited;
    auto merge = [](QString& a, const QString& b) {
        if (a.trimmed().isEmpty())
            a = b;
    };
    merge(n.dept, stored.dept);
    merge(n.deptName, stored.deptName);
    merge(n.cls, stored.cls);
    merge(n.clsName, stored.clsName);
    merge(n.item, stored.item);
    merge(n.itemName, stored.itemName);
    if (BmxmGroup(mode_) != 'C' && n.cls.isEmpty())
        n.cls = itemClass_;
    n.debit = debitSide_;
    n.amount = n.amount.rounded(2);
    n.foreign = n.foreign.rounded(2);
    n.qty = roundQty(n.qty);
    if (n.amount.isZero())
        throw FzRefused(QStringLiteral("金额不能为0！"));
    const AssKey nk = keyOf(n);
    if (!keyComplete(nk))
        throw FzRefused(BmxmGroup(mode_) == 'D' ? QStringLiteral("项目不能为空！") : QStringLiteral("部门不能为空！"));
    const bool wasStored = stored.state == QLatin1String("Y");
    const AssKey ok = keyOf(stored);
    const Signed ns = bmxmSigned(n, debitSide_);
    // A new row starts from zero, so ns - os is then its full value.
    const Signed os = wasStored ? bmxmSigned(stored, debitSide_) : Signed{};
    DbTransaction t(*conn_);
    beginSave();
    if (wasStored)
        checkBmxmUnchanged(stored);
    // One opening per key: another stored row of the same key would be counted twice. Read
    // under the save's lock, so that a station storing the same key meanwhile is seen.
    if (!(wasStored && ok == nk)) {
        // A stored row that keeps its key skips this test, because it would find itself. Month
        // rows with a zero opening do not count as taken.
        QVariantList p;
        const QString cond = keyCond(nk, p);
        if (conn_->scalar(QStringLiteral("select i_id from GL_accass where ") + cond
                              + QStringLiteral(" and iperiod=1 and (mb<>0 or mb_f<>0 or nb_s<>0)"),
                          p)
                .isValid())
            throw FzRefused(BmxmGroup(mode_) == 'C'   ? QStringLiteral("部门不能相同！")
                            : BmxmGroup(mode_) == 'D' ? QStringLiteral("项目不能相同！")
                                                       : QStringLiteral("部门、项目不能完全相同！"));
    }
    // The old key is brought down by its value and its empty rows removed at once. The new key has
    // no opening yet, as the test above made sure, so adding ns leaves exactly the new value.
    if (wasStored && keyComplete(ok) && !(ok == nk)) {
        adjustAss(ok, -os);
        dropEmptyAss(ok, false);
        adjustAss(nk, ns);
    } else {
        adjustAss(nk, ns - os);
    }
    dropEmptyAss(nk, false);
    // One call covers a change of key as well, since the account totals do not depend on which key
    // holds the value.
    adjustSum(ns - os);
    cleanupSum();
    t.commit();
    n.state = QStringLiteral("Y");
    stored = n;
}

// Deleting means moving the key by the negative of its value and dropping the months that are then
// zero. A month that still holds other figures, such as movements, stays, and cleanupSum then
// leaves the totals in place too.
void FzEngine::DeleteBmxmRow(const BmxmRow& stored)
{
    if (stored.state != QLatin1String("Y"))
        return;
    const AssKey k = keyOf(stored);
    if (!keyComplete(k))
        throw FzRefused(QStringLiteral("该行的辅助项不完整，不能删除！"));
    const Signed os = bmxmSigned(stored, debitSide_);
    DbTransaction t(*conn_);
    beginSave();
    checkBmxmUnchanged(stored);
    adjustAss(k, -os);
    dropEmptyAss(k, false);
    adjustSum(-os);
    cleanupSum();
    t.commit();
}

void FzEngine::checkBmxmUnchanged(const BmxmRow& stored)
{
    // Reads the same month 1 row that LoadBmxmRows showed. The period's placeholder stands behind
    // the key condition, so its value is appended after keyCond has filled p.
    QVariantList p;
    const QString cond = keyCond(keyOf(stored), p);
    p << 1;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select * from GL_accass where ") + cond + QStringLiteral(" and iperiod=?"), p);
    // The amount, the foreign amount and the quantity as loaded: the save writes differences.
    Signed now;
    if (!rs.Eof()) {
        const QString engl = rs.str(QStringLiteral("cbegind_c_engl"));
        now = {signedOf(rs.money(QStringLiteral("mb")), engl), signedOf(rs.money(QStringLiteral("mb_f")), engl),
               roundQty(signedOf(Money::fromDouble(rs.dbl(QStringLiteral("nb_s"))), engl))};
        if (!debitSide_)
            now = -now;
    }
    // A row that no longer exists counts as changed. Both quantities are rounded before the
    // comparison, so the stored double cannot cause a false difference.
    if (rs.Eof() || now.a != stored.amount || now.f != stored.foreign || now.q != roundQty(stored.qty))
        throw FzChangedElsewhere(QStringLiteral("该行已被其他站点修改，请刷新后再试！"));
}

FzEngine::Totals FzEngine::BmxmTotals()
{
    const char g = BmxmGroup(mode_);
    QString cond;
    if (g == 'C')
        cond = QStringLiteral(" and cdept_id is not null and cperson_id is null and csup_id is null and ccus_id is null"
                              " and citem_id is null and citem_class is null");
    else if (g == 'D')
        cond = QStringLiteral(" and citem_id is not null and citem_class is not null and csup_id is null and ccus_id is null"
                              " and cdept_id is null");
    else
        cond = QStringLiteral(" and cdept_id is not null and citem_id is not null and citem_class is not null");
    Totals t;
    // mb carries no sign of its own for a credit, so the case expression applies the direction
    // before summing. Debit 50 and credit 80 give -30, which a credit account gets back as 30.
    DbRecordset rs = conn_->OpenRecordset(
        QStringLiteral("select count(*) as n, sum(case when cbegind_c_engl='Cr' then -mb else mb end) as a,"
                       " sum(case when cbegind_c_engl='Cr' then -mb_f else mb_f end) as f,"
                       " sum(case when cbegind_c_engl='Cr' then -nb_s else nb_s end) as q from GL_accass where iperiod=? and ccode=?")
            + cond,
        {openingPeriod_, code_});
    if (rs.Eof() || rs.integer(QStringLiteral("n")) == 0)
        return t;
    t.any = true;
    t.amount = Money::fromDb(rs.value(QStringLiteral("a")));
    t.foreign = Money::fromDb(rs.value(QStringLiteral("f")));
    t.qty = roundQty(Money::fromDouble(rs.dbl(QStringLiteral("q"))));
    if (!debitSide_) {
        t.amount = -t.amount;
        t.foreign = -t.foreign;
        t.qty = -t.qty;
    }
    return t;
}

} // namespace gl::opening

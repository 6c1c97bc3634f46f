/*
 * Stores and reads the transfer definitions, which share the table GL_bautotran and are told apart
 * by itype. Custom and corresponding transfers are groups of rows under one ctran_id; profit and
 * loss is a set of row pairs; the other three kinds keep one row, with their accounts held as
 * marks and flags in the table code. A save opens a transaction, locks the rows, compares them
 * with what the caller read, then replaces them. A stamp or a StillAsRead callback carries that
 * comparison; without one the save goes ahead unchecked.
 */
#include "TransferDefs.h"
#include "platform/db/NumText.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace gl::transfer {

namespace {

// Empty text goes to the table as NULL, so a column that is not set has one form there.
QVariant nullIfEmpty(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

int kindNo(TransferKind k) { return int(k); }

// The 17 placeholders are positional: a column added here needs its value at the same place in
// insertRow.
const QString kInsert = QStringLiteral(
    "INSERT INTO GL_bautotran (itype, ctran_id, inid, csign, ctext, cdigest, ccode, cdept_id, cperson_id, ccus_id, "
    "csup_id, citem_class, citem_id, bd_c, cformula, cformula_f, cformula_s) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// One row of GL_bautotran as written; unnamed columns stay NULL.
struct Row {
    int itype = 0;
    QString tranId;
    int inid = 1;
    QString sign, text, digest, code, dept, person, cus, sup, itemClass, item;
    QVariant debit; // NULL unless the kind uses bd_c
    QString formula, formulaF, formulaS;
};

void insertRow(DbConnection& c, const Row& r)
{
    c.Execute(kInsert, {r.itype, r.tranId, r.inid, nullIfEmpty(r.sign), nullIfEmpty(r.text), nullIfEmpty(r.digest),
                        nullIfEmpty(r.code), nullIfEmpty(r.dept), nullIfEmpty(r.person), nullIfEmpty(r.cus),
                        nullIfEmpty(r.sup), nullIfEmpty(r.itemClass), nullIfEmpty(r.item), r.debit,
                        nullIfEmpty(r.formula), nullIfEmpty(r.formulaF), nullIfEmpty(r.formulaS)});
}

// Inside a save's transaction: the stored rows of the definition (of one number, when given)
// stay as they are read next until the commit, and every other session's save of a
// definition waits.
void lockDefinition(DbConnection& c, TransferKind k, const QString& tranId = {})
{
    // A null tranId means the whole kind; a tranId that is empty but not null is still used as a
    // number to match.
    if (tranId.isNull())
        c.lockRows(QStringLiteral("GL_bautotran"), QStringLiteral("itype = ?"), {kindNo(k)});
    else
        c.lockRows(QStringLiteral("GL_bautotran"), QStringLiteral("itype = ? AND ctran_id = ?"), {kindNo(k), tranId});
}

// The same for a definition held once per account set, with the account marks and exchange
// flags it reads; asRead refuses a definition changed since it was read.
void holdDefinition(DbConnection& c, TransferKind k, const StillAsRead& asRead)
{
    lockDefinition(c, k);
    c.lockRows(QStringLiteral("code"), QStringLiteral("itrans IS NOT NULL OR bexchange = 1"));
    // This runs only after both locks are taken. A comparison made earlier could be outdated by
    // another session before the rows are written.
    if (asRead && !asRead(c)) throw DefinitionChanged();
}

void deleteKind(DbConnection& c, TransferKind k)
{
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = ?"), {kindNo(k)});
}

void clearMark(DbConnection& c, AccountMark m)
{
    c.Execute(QStringLiteral("UPDATE code SET itrans = NULL WHERE itrans = ?"), {int(m)});
}

// Moves a mark to code (empty: only cleared). An account that is gone is an error: the
// caller's transaction then keeps the previous marks.
void setMark(DbConnection& c, AccountMark m, const QString& code)
{
    // The previous holder is cleared first, so a mark moves instead of spreading. An account has
    // room for one mark, so a second one set on it replaces the first. Swapping stock A and cost B
    // works: setting Stock clears A and overwrites the mark of B, then setting Cost finds no
    // holder left and marks A.
    clearMark(c, m);
    if (code.isEmpty()) return;
    // A count of 0 changed rows is how a vanished account shows itself.
    if (c.Execute(QStringLiteral("UPDATE code SET itrans = ? WHERE ccode = ?"), {int(m), code}) == 0)
        throw DbError(0, QStringLiteral("科目已被删除或修改,请重新选择科目!"));
}

// The single row (inid 1, ctran_id "1") of kinds 40, 50, 60.
std::optional<DbQuery> singleRow(DbConnection& c, TransferKind k)
{
    DbQuery q = c.query(QStringLiteral("SELECT * FROM GL_bautotran WHERE itype = ? AND ctran_id = '1' AND inid = 1"),
                        {kindNo(k)});
    if (!q.next()) return std::nullopt;
    // The query is handed over already standing on its row, so the reader takes columns without
    // calling next first.
    return std::optional<DbQuery>(std::move(q));
}

// The single row of a kind written anew: removed, then written again unless the definition
// is empty.
void rewriteSingleRow(DbConnection& c, const Row& r, bool keep)
{
    deleteKind(c, TransferKind(r.itype));
    if (keep) insertRow(c, r);
}

// Stock, revenue and cost accounts, shared by both sales-cost kinds.
void readSalesMarks(DbConnection& c, QString& stock, QString& revenue, QString& cost)
{
    // Both sales-cost kinds use the same three marks, so accounts saved by one are the accounts
    // the other reads.
    stock = markedAccount(c, AccountMark::Stock);
    revenue = markedAccount(c, AccountMark::Revenue);
    cost = markedAccount(c, AccountMark::Cost);
}

// The auxiliary items of a stored line.
template <class L>
void readAux(DbQuery& q, L& l)
{
    // L is a line type with these six fields; CustomLine and CorrespondLine both pass through
    // here.
    l.dept = q.str(QStringLiteral("cdept_id"));
    l.person = q.str(QStringLiteral("cperson_id"));
    l.cus = q.str(QStringLiteral("ccus_id"));
    l.sup = q.str(QStringLiteral("csup_id"));
    l.itemClass = q.str(QStringLiteral("citem_class"));
    l.item = q.str(QStringLiteral("citem_id"));
}

// The single row of a kind read into a definition (its voucher type, then fill); nothing
// when the kind has no row.
template <class D, class Fill>
std::optional<D> readSingle(DbConnection& c, TransferKind k, Fill fill)
{
    // Marks alone do not make a definition: without the row the result is nothing, even when
    // accounts are marked.
    std::optional<DbQuery> q = singleRow(c, k);
    if (!q) return std::nullopt;
    D d;
    d.sign = q->str(QStringLiteral("csign"));
    fill(*q, d);
    return d;
}

} // namespace

// Pads to at least four digits: 7 gives 0007 and 12345 stays 12345. Up to 9999 the text order of
// such numbers is also their numeric order, which suits the lists sorted by ctran_id.
QString formatTranId(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The code is what stands before the first space; text without a space is returned whole. Trimming
// first keeps a leading space from giving an empty code.
QString signCode(const QString& signText)
{
    const QString t = signText.trimmed();
    const int sp = t.indexOf(QLatin1Char(' '));
    return sp < 0 ? t : t.left(sp);
}

// ---- custom --------------------------------------------------------------------------

QList<CustomHead> listCustomTransfers(DbConnection& c)
{
    QList<CustomHead> out;
    // The head is repeated on each row of a transfer, so grouping by the head fields gives one
    // entry per transfer. ctextd is the transfer's own text, renamed because dsign has a ctext as
    // well. The inner join lists only transfers whose voucher type exists in dsign.
    DbQuery q = c.query(QStringLiteral(
        "SELECT GL_bautotran.ctran_id, GL_bautotran.ctext AS ctextd, GL_bautotran.csign, dsign.ctext "
        "FROM dsign INNER JOIN GL_bautotran ON dsign.csign = GL_bautotran.csign "
        "WHERE GL_bautotran.itype = 10 "
        "GROUP BY GL_bautotran.ctran_id, GL_bautotran.ctext, GL_bautotran.csign, dsign.ctext "
        "ORDER BY GL_bautotran.ctran_id"));
    while (q.next())
        out.append({q.str(QStringLiteral("ctran_id")), q.str(QStringLiteral("ctextd")), q.str(QStringLiteral("csign")),
                    q.str(QStringLiteral("ctext"))});
    return out;
}

// The first row supplies the head, and all rows in inid order supply the lines. A number with no
// rows gives nothing rather than an empty transfer.
std::optional<CustomTransfer> readCustomTransfer(DbConnection& c, const QString& tranId)
{
    DbQuery q = c.query(QStringLiteral("SELECT * FROM GL_bautotran WHERE itype = 10 AND ctran_id = ? ORDER BY inid"),
                        {tranId});
    CustomTransfer t;
    t.tranId = tranId;
    bool any = false;
    while (q.next()) {
        if (!any) {
            t.text = q.str(QStringLiteral("ctext"));
            t.sign = q.str(QStringLiteral("csign"));
            any = true;
        }
        CustomLine l;
        l.digest = q.str(QStringLiteral("cdigest"));
        l.code = q.str(QStringLiteral("ccode"));
        readAux(q, l);
        l.debit = q.integer(QStringLiteral("bd_c")) != 0;
        l.formula = q.str(QStringLiteral("cformula"));
        l.formulaF = q.str(QStringLiteral("cformula_f"));
        l.formulaS = q.str(QStringLiteral("cformula_s"));
        t.lines.append(l);
    }
    if (!any) return std::nullopt;
    return t;
}

namespace {
// A digest of every stored row of one definition; empty when it has no row.
QString stampOf(DbConnection& c, TransferKind k, const QString& tranId)
{
    DbQuery q = c.query(QStringLiteral("SELECT inid, csign, ctext, cdigest, ccode, cdept_id, cperson_id, ccus_id, csup_id, "
                                       "citem_class, citem_id, bd_c, cformula, cformula_f, cformula_s FROM GL_bautotran "
                                       "WHERE itype = ? AND ctran_id = ? ORDER BY inid"),
                        {kindNo(k), tranId});
    QCryptographicHash h(QCryptographicHash::Sha1);
    bool any = false;
    while (q.next()) {
        any = true;
        // The bound must equal the number of columns selected above, or a change in the last ones
        // would go unnoticed.
        for (int i = 0; i < 15; ++i) {
            const QVariant v = q.value(i);
            // NULL is hashed as a byte of value 1 and each value is closed by a zero byte. So NULL
            // differs from empty text, and the neighbours ab and c do not hash like a and bc.
            h.addData(v.isNull() ? QByteArrayLiteral("\x01") : v.toString().toUtf8());
            h.addData(QByteArrayLiteral("\x00"));
        }
    }
    return any ? QString::fromLatin1(h.result().toHex()) : QString();
}
} // namespace

QString customStamp(DbConnection& c, const QString& tranId)
{
    return stampOf(c, TransferKind::Custom, tranId);
}

// The whole transfer is replaced, so t must carry all its lines; with none, the old rows are
// deleted and nothing is written. A null expectedStamp skips the comparison, while an empty stamp
// demands that the number has no rows yet, since stampOf returns empty text in that case.
void saveCustomTransfer(DbConnection& c, const CustomTransfer& t, const QString* expectedStamp)
{
    DbTransaction tx(c);
    lockDefinition(c, TransferKind::Custom, t.tranId);
    if (expectedStamp) {
        // Compared under the lock and before the delete, because the delete itself would change
        // the stamp.
        if (customStamp(c, t.tranId) != *expectedStamp)
            throw DbError(0, QStringLiteral("转账凭证[%1]已被其他操作员修改或删除，请放弃修改后重新编辑").arg(t.tranId));
    }
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 10 AND ctran_id = ?"), {t.tranId});
    // Lines are numbered afresh from 1 in list order, which is the order readCustomTransfer gives
    // back.
    int inid = 0;
    for (const CustomLine& l : t.lines) {
        Row r;
        r.itype = kindNo(TransferKind::Custom);
        r.tranId = t.tranId;
        r.inid = ++inid;
        r.sign = t.sign;
        r.text = t.text;
        r.digest = l.digest;
        r.code = l.code;
        r.dept = l.dept;
        r.person = l.person;
        r.cus = l.cus;
        r.sup = l.sup;
        r.item = l.item;
        // The class is stored only along with a project. A line that names a project without a
        // class takes the class set on its account.
        if (!l.item.isEmpty()) {
            r.itemClass = l.itemClass;
            if (r.itemClass.isEmpty())
                r.itemClass = c.scalar(QStringLiteral("SELECT cass_item FROM code WHERE ccode = ?"), {l.code}).toString();
        }
        r.debit = l.debit;
        r.formula = l.formula;
        r.formulaF = l.formulaF;
        r.formulaS = l.formulaS;
        insertRow(c, r);
    }
    tx.commit();
}

void changeCustomHead(DbConnection& c, const QString& oldTranId, const QString& newTranId, const QString& text,
                      const QString& sign)
{
    // Number, text and voucher type are repeated on every row, so one statement changes them all;
    // the lines and their formulas are untouched.
    c.Execute(QStringLiteral("UPDATE GL_bautotran SET ctran_id = ?, ctext = ?, csign = ? WHERE itype = 10 AND ctran_id = ?"),
              {newTranId, nullIfEmpty(text), nullIfEmpty(sign), oldTranId});
}

void deleteCustomTransfer(DbConnection& c, const QString& tranId)
{
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 10 AND ctran_id = ?"), {tranId});
}

// ---- corresponding ---------------------------------------------------------------------

QStringList listCorrespondTransfers(DbConnection& c)
{
    QStringList out;
    // A transfer has a row for its out account and one per in account, so DISTINCT is needed to
    // list its number once.
    DbQuery q = c.query(QStringLiteral("SELECT DISTINCT ctran_id FROM GL_bautotran WHERE itype = 20 ORDER BY ctran_id"));
    while (q.next()) out << q.str(QStringLiteral("ctran_id"));
    return out;
}

namespace {
QList<CorrespondTransfer> readCorrespond(DbConnection& c, const QString& onlyTranId)
{
    // In this kind ctext holds the digest and cdigest the coefficient of the line, matching what
    // saveCorrespondTransfer writes. The join supplies the account name, so a row whose account is
    // not in code is not returned.
    QString sql = QStringLiteral(
        "SELECT GL_bautotran.ctran_id, GL_bautotran.inid, GL_bautotran.csign, GL_bautotran.cdigest, GL_bautotran.idoc, "
        "GL_bautotran.ccode, code.ccode_name, GL_bautotran.ctext, GL_bautotran.ccus_id, GL_bautotran.csup_id, "
        "GL_bautotran.cperson_id, GL_bautotran.cdept_id, GL_bautotran.citem_class, GL_bautotran.citem_id "
        "FROM GL_bautotran INNER JOIN code ON GL_bautotran.ccode = code.ccode WHERE GL_bautotran.itype = 20");
    QVariantList params;
    if (!onlyTranId.isNull()) {
        sql += QStringLiteral(" AND GL_bautotran.ctran_id = ?");
        params << onlyTranId;
    }
    sql += QStringLiteral(" ORDER BY GL_bautotran.ctran_id, GL_bautotran.inid");
    QList<CorrespondTransfer> out;
    DbQuery q = c.query(sql, params);
    while (q.next()) {
        const QString id = q.str(QStringLiteral("ctran_id"));
        // Rows arrive sorted by number, so a change of ctran_id starts a new transfer. Without
        // that order one transfer could be split into several entries.
        if (out.isEmpty() || out.last().tranId != id) {
            CorrespondTransfer t;
            t.tranId = id;
            t.sign = q.str(QStringLiteral("csign"));
            t.digest = q.str(QStringLiteral("ctext"));
            t.idoc = q.integer(QStringLiteral("idoc"));
            out.append(t);
        }
        CorrespondLine l;
        l.code = q.str(QStringLiteral("ccode"));
        l.codeName = q.str(QStringLiteral("ccode_name"));
        readAux(q, l);
        l.coef = q.str(QStringLiteral("cdigest"));
        l.inid = q.integer(QStringLiteral("inid"));
        // Row 1 is the out account. The other numbers are in accounts and need not be consecutive,
        // since deleteCorrespondLine leaves gaps.
        if (l.inid == 1) out.last().out = l;
        else out.last().in.append(l);
    }
    return out;
}
} // namespace

std::optional<CorrespondTransfer> readCorrespondTransfer(DbConnection& c, const QString& tranId)
{
    // readCorrespond takes a null number as no filter, so a null one is replaced before the call;
    // otherwise the first of all transfers would come back as the one asked for.
    QList<CorrespondTransfer> all = readCorrespond(c, tranId.isNull() ? QString(QLatin1String("")) : tranId);
    if (all.isEmpty()) return std::nullopt;
    return all.first();
}

QList<CorrespondTransfer> readCorrespondTransfers(DbConnection& c)
{
    return readCorrespond(c, QString());
}

QString coefficientText(const QString& typed)
{
    // Typed in full width ("０．５") it reads as its ASCII digits.
    const QString t = gl::foldWidth(typed).trimmed();
    if (t.isEmpty()) return QStringLiteral("1.00");
    static const QRegularExpression num(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = num.match(t);
    // A lone sign or a lone point matches the pattern but has no digits, so it is refused by the
    // second test.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return {};
    // Scaled to 1e-5 by decimal digits, rounded half away from zero at the sixth.
    const QString intPart = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    // Twelve digits times 100000 stay below 1e17, well inside the range of qint64.
    if (intPart.size() > 12) return {};
    QString frac = m.captured(3);
    const bool allZero = QString(intPart + frac).count(QLatin1Char('0')) == (intPart + frac).size();
    // Any spelling of zero is read like an empty entry, whatever its sign: -0.00 also returns
    // 1.00.
    if (allZero) return QStringLiteral("1.00");
    bool up = frac.size() > 5 && frac.at(5) >= QLatin1Char('5');
    frac = frac.left(5).leftJustified(5, QLatin1Char('0'));
    qint64 scaled = intPart.toLongLong() * 100000 + frac.toLongLong() + (up ? 1 : 0);
    if (scaled == 0) return {}; // non-zero yet nothing at five decimals
    QString out = QString::number(scaled / 100000) + QLatin1Char('.');
    // The remainder is padded to five places before zeros are cut. For 1.05 it is 5000, which must
    // read 05000 and then shrinks to 05; unpadded it would turn into 1.50.
    QString f = QStringLiteral("%1").arg(scaled % 100000, 5, 10, QLatin1Char('0'));
    while (f.size() > 2 && f.endsWith(QLatin1Char('0'))) f.chop(1);
    out += f;
    return m.captured(1) == QLatin1String("-") ? QLatin1Char('-') + out : out;
}

QString correspondStamp(DbConnection& c, const QString& tranId)
{
    return stampOf(c, TransferKind::Correspond, tranId);
}

// Replaces the whole transfer under the same lock and stamp rules as saveCustomTransfer. The out
// account takes inid 1 and a fixed coefficient of 1; the in accounts follow from 2 in list order,
// and the inid held in a line is not used.
void saveCorrespondTransfer(DbConnection& c, const CorrespondTransfer& t, const QString* expectedStamp)
{
    DbTransaction tx(c);
    lockDefinition(c, TransferKind::Correspond, t.tranId);
    if (expectedStamp && correspondStamp(c, t.tranId) != *expectedStamp)
        throw DbError(0, QStringLiteral("对应结转[%1]已被其他操作员修改或删除，请放弃修改后重新编辑").arg(t.tranId));
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 20 AND ctran_id = ?"), {t.tranId});
    auto write = [&](const CorrespondLine& l, int inid, const QString& coef) {
        Row r;
        r.itype = kindNo(TransferKind::Correspond);
        r.tranId = t.tranId;
        r.inid = inid;
        r.sign = t.sign;
        r.text = t.digest;
        r.digest = coef;
        r.code = l.code;
        r.dept = l.dept;
        r.person = l.person;
        r.cus = l.cus;
        r.sup = l.sup;
        r.itemClass = l.itemClass;
        r.item = l.item;
        insertRow(c, r);
    };
    write(t.out, 1, QStringLiteral("1"));
    int inid = 1;
    for (const CorrespondLine& l : t.in) {
        const QString coef = coefficientText(l.coef);
        // The old rows are already deleted here and some new ones written; leaving by the
        // exception skips the commit.
        if (coef.isEmpty()) throw DbError(0, QStringLiteral("结转系数不正确：%1").arg(l.coef));
        write(l, ++inid, coef);
    }
    tx.commit();
}

void deleteCorrespondTransfer(DbConnection& c, const QString& tranId)
{
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 20 AND ctran_id = ?"), {tranId});
}

// expectedStamp goes in and out: it is compared before the delete, then set to the stamp of the
// remaining rows, so the caller can delete another line without reading the transfer again. The
// remaining lines keep their inid: removing 2 from 1, 2, 3 leaves 1 and 3.
void deleteCorrespondLine(DbConnection& c, const QString& tranId, int inid, QString* expectedStamp)
{
    if (inid < 2) return; // the out-account row goes only with the whole transfer
    DbTransaction tx(c);
    lockDefinition(c, TransferKind::Correspond, tranId);
    if (expectedStamp && correspondStamp(c, tranId) != *expectedStamp)
        throw DbError(0, QStringLiteral("对应结转[%1]已被其他操作员修改或删除，请放弃修改后重新编辑").arg(tranId));
    c.Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 20 AND ctran_id = ? AND inid = ?"), {tranId, inid});
    if (expectedStamp) *expectedStamp = correspondStamp(c, tranId);
    tx.commit();
}

// ---- profit and loss ---------------------------------------------------------------------

ProfitLossDef readProfitLoss(DbConnection& c)
{
    ProfitLossDef d;
    // Pairs are rebuilt from the row order: a row with inid 1 opens a pair, and a later row with
    // the same ctran_id closes it. Sorting by ctran_id would not keep the pairs in sequence,
    // because the numbers are unpadded text here and 10 would come before 2.
    DbQuery q = c.query(QStringLiteral("SELECT ctran_id, inid, csign, ccode FROM GL_bautotran WHERE itype = 30 ORDER BY i_id"));
    QString pendingId, pendingCode;
    bool pending = false;
    while (q.next()) {
        if (d.sign.isEmpty()) d.sign = q.str(QStringLiteral("csign"));
        const int inid = q.integer(QStringLiteral("inid"));
        const QString id = q.str(QStringLiteral("ctran_id"));
        if (inid == 1) {
            pending = true;
            pendingId = id;
            pendingCode = q.str(QStringLiteral("ccode"));
        } else if (pending && id == pendingId) {
            d.pairs.append({pendingCode, q.str(QStringLiteral("ccode"))});
            // Closing the pair here means that a further row of the same number adds no second
            // pair.
            pending = false;
        }
    }
    return d;
}

void saveProfitLoss(DbConnection& c, const ProfitLossDef& d, const QString& profitCode, const StillAsRead& asRead)
{
    DbTransaction tx(c);
    holdDefinition(c, TransferKind::ProfitLoss, asRead);
    deleteKind(c, TransferKind::ProfitLoss);
    int n = 0;
    for (const ProfitLossPair& p : d.pairs) {
        // A half-filled pair is skipped before a number is taken, so the stored numbers run 1, 2,
        // 3 without gaps. Of the two rows written per pair, the one with inid 1 must go in first,
        // as readProfitLoss expects it ahead of its partner.
        if (p.plCode.isEmpty() || p.profitCode.isEmpty()) continue;
        Row r;
        r.itype = kindNo(TransferKind::ProfitLoss);
        r.tranId = QString::number(++n);
        r.sign = d.sign;
        r.inid = 1;
        r.code = p.plCode;
        insertRow(c, r);
        r.inid = 2;
        r.code = p.profitCode;
        insertRow(c, r);
    }
    // The profit mark is independent of the pairs: an empty profitCode clears it even when pairs
    // were stored.
    setMark(c, AccountMark::Profit, profitCode);
    tx.commit();
}

// ---- sales cost ------------------------------------------------------------------------------

std::optional<SalesCostDef> readSalesCost(DbConnection& c)
{
    return readSingle<SalesCostDef>(c, TransferKind::SalesCost, [&c](DbQuery& q, SalesCostDef& d) {
        // A missing text is read as the window shows it: by the quantity sold, stock balance kept.
        d.byRevenue = q.str(QStringLiteral("ctext")) != QStringLiteral("库存");
        d.stockBalance = q.str(QStringLiteral("cdigest")) != QStringLiteral("否");
        // The accounts are not part of the row; they are whichever accounts carry the marks at the
        // time of reading.
        readSalesMarks(c, d.stockCode, d.revenueCode, d.costCode);
    });
}

void saveSalesCost(DbConnection& c, const SalesCostDef& d, const StillAsRead& asRead)
{
    DbTransaction tx(c);
    holdDefinition(c, TransferKind::SalesCost, asRead);
    setMark(c, AccountMark::Stock, d.stockCode);
    setMark(c, AccountMark::Revenue, d.revenueCode);
    setMark(c, AccountMark::Cost, d.costCode);
    Row r;
    r.itype = kindNo(TransferKind::SalesCost);
    r.tranId = QStringLiteral("1");
    r.sign = d.sign;
    r.text = d.byRevenue ? QStringLiteral("收入") : QStringLiteral("库存");
    // The stock-balance choice counts only for the stock method. With byRevenue set, 否 is stored
    // and stockBalance reads back as false, whatever it was before.
    r.digest = (!d.byRevenue && d.stockBalance) ? QStringLiteral("是") : QStringLiteral("否");
    // One account is enough to keep the row; with all three empty the definition is gone,
    // including its voucher type and method.
    rewriteSingleRow(c, r, !(d.stockCode.isEmpty() && d.revenueCode.isEmpty() && d.costCode.isEmpty()));
    tx.commit();
}

// Deletes by saving an empty definition: the empty codes clear the three marks and no row is
// written. The marks are shared, so the definition by price then reads these accounts as empty
// too.
void deleteSalesCost(DbConnection& c, const StillAsRead& asRead)
{
    saveSalesCost(c, SalesCostDef{}, asRead);
}

// ---- exchange ------------------------------------------------------------------------------

std::optional<ExchangeDef> readExchange(DbConnection& c)
{
    return readSingle<ExchangeDef>(c, TransferKind::Exchange, [&c](DbQuery& q, ExchangeDef& d) {
        d.entryCode = markedAccount(c, AccountMark::ExchEntry);
        DbQuery e = c.query(QStringLiteral("SELECT ccode FROM code WHERE bexchange = 1 ORDER BY ccode"));
        while (e.next()) d.exchangeCodes << e.str(QStringLiteral("ccode"));
    });
}

void saveExchange(DbConnection& c, const ExchangeDef& d, const QStringList& listedCodes, const StillAsRead& asRead)
{
    DbTransaction tx(c);
    holdDefinition(c, TransferKind::Exchange, asRead);
    setMark(c, AccountMark::ExchEntry, d.entryCode);
    // Only the accounts in listedCodes are touched: one that is missing from exchangeCodes loses
    // its flag, and one that is not listed keeps the flag it had.
    for (const QString& code : listedCodes)
        c.Execute(QStringLiteral("UPDATE code SET bexchange = ? WHERE ccode = ?"), {d.exchangeCodes.contains(code), code});
    Row r;
    r.itype = kindNo(TransferKind::Exchange);
    r.tranId = QStringLiteral("1");
    r.sign = d.sign;
    // The row is written even without an entry account, because readExchange reports no definition
    // when the row is missing.
    rewriteSingleRow(c, r, true);
    tx.commit();
}

// ---- sales cost by price -------------------------------------------------------------------

std::optional<SalesCostByPriceDef> readSalesCostByPrice(DbConnection& c)
{
    return readSingle<SalesCostByPriceDef>(c, TransferKind::SalesCostByPrice, [&c](DbQuery& q, SalesCostByPriceDef& d) {
        // This kind puts its methods and rate formula into columns that other kinds use
        // differently, so the assignment here and the one in saveSalesCostByPrice must change
        // together.
        d.priceMethod = q.str(QStringLiteral("cformula_f"));
        d.rateMethod = q.str(QStringLiteral("ctext"));
        d.monthEndMethod = q.str(QStringLiteral("cdigest"));
        d.numerator = q.str(QStringLiteral("cformula"));
        d.denominator = q.str(QStringLiteral("cformula_s"));
        readSalesMarks(c, d.stockCode, d.revenueCode, d.costCode);
        d.diffCode = markedAccount(c, AccountMark::Difference);
    });
}

void saveSalesCostByPrice(DbConnection& c, const SalesCostByPriceDef& d, const StillAsRead& asRead)
{
    DbTransaction tx(c);
    holdDefinition(c, TransferKind::SalesCostByPrice, asRead);
    // The stored text itself decides: any value other than this one is handled as the planned
    // price.
    const bool bySelling = d.priceMethod == QStringLiteral("售价法");
    // Four empty codes mean removal: the row is then not written again and all four marks are
    // cleared.
    const bool keep = !(d.stockCode.isEmpty() && d.revenueCode.isEmpty() && d.costCode.isEmpty() && d.diffCode.isEmpty());
    setMark(c, AccountMark::Stock, d.stockCode);
    // The planned price has no revenue account: the revenue mark stays where it is, unless the
    // whole definition is removed.
    if (bySelling || !keep) setMark(c, AccountMark::Revenue, bySelling ? d.revenueCode : QString());
    setMark(c, AccountMark::Cost, d.costCode);
    setMark(c, AccountMark::Difference, d.diffCode);
    Row r;
    r.itype = kindNo(TransferKind::SalesCostByPrice);
    r.tranId = QStringLiteral("1");
    r.sign = d.sign;
    r.formulaF = d.priceMethod;
    r.text = d.rateMethod;
    r.digest = d.monthEndMethod;
    r.formula = d.numerator;
    r.formulaS = d.denominator;
    rewriteSingleRow(c, r, keep);
    tx.commit();
}

QString markedAccount(DbConnection& c, AccountMark m)
{
    // min returns one row whatever the table holds: with no marked account it is NULL and becomes
    // empty text, with several it is the lowest code.
    return c.scalar(QStringLiteral("SELECT min(ccode) FROM code WHERE itrans = ?"), {int(m)}).toString();
}

} // namespace gl::transfer

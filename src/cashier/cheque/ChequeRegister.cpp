// The cheque register's rows, checks and saves.
#include "ChequeRegister.h"
#include "platform/db/NumText.h"

#include "cashier/CashierInput.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QByteArray>
#include <QSettings>
#include <sodium.h>
#include <stdexcept>

namespace gl::cashier {

namespace {

// Indexed by cell column number, so the order is that of the zc columns. chequeHeaders,
// chequeMaxLength and the value list in SaveCheque follow the same order; a new column needs its
// place in all of them.
const char* const kDbCols[zcColCount] = {"dbill_date", "cDept",    "cName",    "ccheque_id", "mmoney",
                                         "ctext",      "cget",     "ccode_equal", "cbankname", "cbankid",
                                         "dsetdate",   "dout",     "cdesp",    "mmoneyfact", "cpassword"};

bool isDateCol(int c) { return c == zcBill || c == zcSetDate || c == zcOut; }
bool isAmountCol(int c) { return c == zcMoney || c == zcFact; }

// Null and an unreadable date both give an empty cell. Other dates get the same text form
// normalizeChequeDate produces, which lets the checks and filters compare dates as text.
QString dateText(const QVariant& v)
{
    if (v.isNull()) return {};
    const QDate d = variantToDate(v);
    return d.isValid() ? SysObject::DateToText(d) : QString();
}

QString amountText(const QVariant& v)
{
    if (v.isNull()) return {};
    return Money::fromDb(v).toString(2, true);
}

// Both loaders build their rows here, so a row from the list and the same row read again in
// SaveCheque carry the same texts and can be compared cell by cell. The password is opened here,
// because its sealed form differs from one save to the next.
ChequeRow rowOf(const DbRecordset& rs)
{
    ChequeRow r;
    r.id = rs.value(QStringLiteral("i_id")).toLongLong();
    for (int c = 0; c < zcColCount; ++c) {
        const QVariant v = rs.value(QString::fromLatin1(kDbCols[c]));
        if (isDateCol(c)) r.cells[c] = dateText(v);
        else if (isAmountCol(c)) r.cells[c] = amountText(v);
        else if (c == zcPassword) r.cells[c] = v.isNull() ? QString() : openChequePassword(v.toString());
        else r.cells[c] = v.isNull() ? QString() : v.toString();
    }
    return r;
}

// An empty cell is stored as null, and rowOf turns null back into an empty cell.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
// Text that is not a valid date becomes null just like an empty cell, without a message; refusing
// it is the work of CheckChequeCell.
QVariant dateOrNull(const QString& s)
{
    const QDate d = SysObject::TextToDate(s);
    return s.isEmpty() || !d.isValid() ? QVariant() : QVariant(d);
}
// "1,234.50" is read as 1234.50. Empty or unreadable text counts as zero, so a caller that must
// tell empty from zero looks at the cell itself, as SaveCheque does.
Money amountOf(const QString& s)
{
    Money m;
    return Money::tryParse(QString(s).remove(QLatin1Char(',')), m) ? m : Money();
}

// The key that seals cheque passwords: from the settings, made once when there is none.
QByteArray passwordKey()
{
    QSettings st;
    QByteArray key = QByteArray::fromBase64(st.value(QStringLiteral("Cheque/PasswordKey")).toByteArray());
    // A missing setting decodes to zero bytes, so this one test covers both no key and a key of
    // the wrong length. The new key takes the setting's place, and a password opens only with the
    // key that sealed it.
    if (key.size() != crypto_secretbox_KEYBYTES) {
        key.resize(crypto_secretbox_KEYBYTES);
        randombytes_buf(key.data(), size_t(key.size()));
        st.setValue(QStringLiteral("Cheque/PasswordKey"), key.toBase64());
        // Writes the key out at once instead of at some later moment, since stored passwords will
        // depend on it.
        st.sync();
    }
    return key;
}

// Tells sealed values from plain ones in the database. If the mark changed, values sealed before
// would no longer be recognized and would be shown in their sealed form.
const QString kSealMark = QStringLiteral("S1:");

} // namespace

const QStringList& chequeHeaders()
{
    static const QStringList h{QStringLiteral("领用日期"), QStringLiteral("领用部门"), QStringLiteral("领用人"),
                               QStringLiteral("支票号"),   QStringLiteral("预计金额"), QStringLiteral("用途"),
                               QStringLiteral("收款人"),   QStringLiteral("对方科目"), QStringLiteral("付款银行名称"),
                               QStringLiteral("银行账号"), QStringLiteral("预计转账日期"), QStringLiteral("报销日期"),
                               QStringLiteral("备注"),     QStringLiteral("实际金额"), QStringLiteral("支票密码")};
    return h;
}

// The lengths stand in cell column order. A column outside the table gives 0, which
// CheckChequeCell takes as no limit.
int chequeMaxLength(int col)
{
    static const int len[zcColCount] = {10, 20, 20, 30, 16, 30, 100, 15, 100, 50, 10, 10, 30, 16, 12};
    return col >= 0 && col < zcColCount ? len[col] : 0;
}

// The result is the mark followed by the base64 of nonce, authentication tag and ciphertext. A
// password of 12 ASCII characters makes 24 + 16 + 12 = 52 bytes, 72 base64 characters and 75 with
// the mark, which the database column has to hold.
QString sealChequePassword(const QString& plain)
{
    if (plain.isEmpty()) return {};
    // Needed before passwordKey and the nonce draw random bytes. Repeated calls are fine:
    // sodium_init returns 1 when it has already run, so only a negative result is an error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium init failed");
    const QByteArray key = passwordKey();
    const QByteArray msg = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    // A new nonce for each call, as secretbox requires under one key. It is stored in front
    // because opening needs it again, and it makes two seals of the same password differ.
    randombytes_buf(p, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(p + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          size_t(msg.size()), p, reinterpret_cast<const unsigned char*>(key.constData()));
    return kSealMark + QString::fromLatin1(out.toBase64());
}

// A value without the mark is returned unchanged, so passwords stored as plain text remain
// readable.
QString openChequePassword(const QString& stored)
{
    if (!stored.startsWith(kSealMark)) return stored;
    if (sodium_init() < 0) throw std::runtime_error("libsodium init failed");
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kSealMark.size()).toLatin1());
    // Anything shorter than nonce and tag together, 40 bytes, cannot be a sealed value; the test
    // also keeps the size computed for msg from going negative.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return {};
    const QByteArray key = passwordKey();
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    QByteArray msg(raw.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(msg.data()), p + crypto_secretbox_NONCEBYTES,
                                   size_t(raw.size()) - crypto_secretbox_NONCEBYTES, p,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};   // sealed with another key
    return QString::fromUtf8(msg);
}

QVector<ChequeRow> LoadCheques(SysObject& sys, const QString& account)
{
    QVector<ChequeRow> out;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT * FROM RP_cheque WHERE ccode = ? ORDER BY ccode, dbill_date, ccheque_id"), {account});
    for (; !rs.Eof(); rs.MoveNext()) out << rowOf(rs);
    return out;
}

// out is left untouched when there is no row with this id.
bool LoadCheque(SysObject& sys, qint64 id, ChequeRow& out)
{
    DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT * FROM RP_cheque WHERE i_id = ?"), {id});
    if (rs.Eof()) return false;
    out = rowOf(rs);
    return true;
}

// Reads year, month and day parted by ".", "-" or "/", or eight digits in a row: "2024-3-5",
// "2024/03/05" and "20240305" all give "2024.03.05". An empty result stands for both empty and
// invalid text, so callers test for empty first.
QString normalizeChequeDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString s = t;
    s.replace(QLatin1Char('-'), QLatin1Char('.')).replace(QLatin1Char('/'), QLatin1Char('.'));
    const QStringList parts = s.split(QLatin1Char('.'));
    QDate d;
    // Three parts are tried before the length, because "2024-3-5" also has eight characters.
    if (parts.size() == 3) {
        bool a = false, b = false, c = false;
        d = QDate(gl::toInt(parts[0], &a), gl::toInt(parts[1], &b), gl::toInt(parts[2], &c));
        if (!(a && b && c)) d = {};
    } else if (t.size() == 8) {
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    }
    // A day that does not exist, such as 2024.2.30, is refused by QDate. The year test refuses
    // 1900 and earlier, and with it two-digit years such as "24-3-5".
    return d.isValid() && d.year() > 1900 ? SysObject::DateToText(d) : QString();
}

// Zero and unreadable text become an empty cell, so "0.00" is shown as nothing.
QString chequeAmountText(const QString& text)
{
    const Money m = amountOf(text.trimmed());
    return m.isZero() ? QString() : m.toString(2, true);
}

// Returns the refusal, or "" when the cell passes. text is changed in place: trimmed, and for
// dates and amounts brought into the form in which cells are compared and shown.
QString CheckChequeCell(SysObject& sys, int col, QString& text)
{
    text = text.trimmed();
    switch (col) {
    case zcBill: {
        if (text.isEmpty()) return QStringLiteral("领用日期不能为空");
        const QString d = normalizeChequeDate(text);
        if (d.isEmpty()) return QStringLiteral("领用日期非法");
        text = d;
        return {};
    }
    case zcNo:
        return text.isEmpty() ? QStringLiteral("支票号不能为空") : QString();
    case zcMoney:
    case zcFact: {
        const bool planned = col == zcMoney;
        const QString name = planned ? QStringLiteral("预计金额") : QStringLiteral("实际金额");
        const QString negative = planned ? QStringLiteral("预计金额必须大于零") : QStringLiteral("实际金额必须大于零");
        // Planned and actual amounts share the cashier's amount rule and differ only in the
        // wording. Afterwards chequeAmountText empties a zero, so zero passes as no amount.
        if (QString why = checkCashierAmount(text, name, negative); !why.isEmpty()) return why;
        text = chequeAmountText(text);
        return {};
    }
    case zcCodeEqual: {
        if (text.isEmpty()) return {};
        const QString code = sys.ResolveKm(text);
        if (code.isEmpty()) return QStringLiteral("科目编码非法");
        KmPro p;
        // The counter account may stay empty; a given one must resolve to a known account at the
        // lowest level.
        if (!sys.GetKmPro(code, p) || !p.IsEnd) return QStringLiteral("不能为非末级科目");
        return {};
    }
    case zcSetDate:
    case zcOut: {
        if (text.isEmpty()) return {};
        const QString d = normalizeChequeDate(text);
        if (d.isEmpty()) return col == zcSetDate ? QStringLiteral("预计转账日期非法") : QStringLiteral("报销日期非法");
        text = d;
        return {};
    }
    default:
        // Text that is too long is cut to the column's length and passes without a message.
        if (chequeMaxLength(col) && text.size() > chequeMaxLength(col)) text.truncate(chequeMaxLength(col));
        return {};
    }
}

// Stops at the first refusal and returns it with its column. self is the place of row within rows,
// so that it is not compared with itself; an index outside the list, such as -1, compares it with
// every row.
ChequeCheck CheckChequeRow(SysObject& sys, ChequeRow& row, const QVector<ChequeRow>& rows, int self)
{
    for (int c = 0; c < zcColCount; ++c) {
        const QString msg = CheckChequeCell(sys, c, row.cells[c]);
        if (!msg.isEmpty()) return {msg, c};
    }
    const QString& bill = row.cells[zcBill];
    // The loop above has normalized the dates, so comparing texts compares days. The same day
    // passes; with an issue date of 2024.03.05, a reimbursement on 2024.03.04 is refused.
    if (!row.cells[zcOut].isEmpty() && row.cells[zcOut] < bill) return {QStringLiteral("报销日期不能在领用日期之前"), zcOut};
    if (!row.cells[zcSetDate].isEmpty() && row.cells[zcSetDate] < bill)
        return {QStringLiteral("预计转账日期不能在领用日期之前"), zcSetDate};
    for (int i = 0; i < rows.size(); ++i)
        if (i != self && rows[i].cells[zcNo].trimmed() == row.cells[zcNo]) return {QStringLiteral("支票号重复"), zcNo};
    return {};
}

// Takes a row that has passed CheckChequeRow and returns the refusal, or "" when saved. An id of 0
// means a new row. All refusals come before the first write, and loaded is the row as the operator
// first got it; null skips the comparison with it.
QString SaveCheque(SysObject& sys, const QString& account, ChequeRow& row, const ChequeRow* loaded)
{
    DbConnection& c = *sys.AccConn();
    DbTransaction tr(c);
    // The row as stored and the numbers in use stay as they are read here until the commit.
    c.lockRows(QStringLiteral("RP_cheque"), QStringLiteral("i_id = ?"), {row.id});
    // Another operator may have taken the number since the grid was loaded.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = ? AND ccheque_id = ? AND i_id <> ?"),
                 {account, row.cells[zcNo], row.id})
            .toLongLong() > 0)
        return QStringLiteral("支票号重复");
    const Money money = amountOf(row.cells[zcMoney]);
    // The order has to match the column lists of both statements below, with the account last. An
    // empty planned amount is null for a new row but zero for an existing one, while an empty
    // actual amount is null in both cases.
    const QVariantList values{dateOrNull(row.cells[zcBill]),
                              textOrNull(row.cells[zcDept]),
                              textOrNull(row.cells[zcName]),
                              row.cells[zcNo],
                              row.id == 0 && row.cells[zcMoney].isEmpty() ? QVariant() : money.toDb(),
                              textOrNull(row.cells[zcText]),
                              textOrNull(row.cells[zcGet]),
                              textOrNull(row.cells[zcCodeEqual]),
                              textOrNull(row.cells[zcBankName]),
                              textOrNull(row.cells[zcBankId]),
                              dateOrNull(row.cells[zcSetDate]),
                              dateOrNull(row.cells[zcOut]),
                              textOrNull(row.cells[zcDesp]),
                              row.cells[zcFact].isEmpty() ? QVariant() : amountOf(row.cells[zcFact]).toDb(),
                              textOrNull(sealChequePassword(row.cells[zcPassword])),
                              account};
    if (row.id == 0) {
        // The new id goes into the caller's row, so a later save of that row takes the update
        // path.
        row.id = c.insertReturningId(
            QStringLiteral("INSERT INTO RP_cheque (dbill_date, cDept, cName, ccheque_id, mmoney, ctext, cget, ccode_equal,"
                           " cbankname, cbankid, dsetdate, dout, cdesp, mmoneyfact, cpassword, ccode)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
        tr.commit();
        return {};
    }
    ChequeRow stored;
    // Read after the lock, so the two comparisons below are made with the row as it stands now and
    // not with the grid's copy.
    if (!LoadCheque(sys, row.id, stored)) return QStringLiteral("支票库中索引：%1 出错。").arg(row.id);
    if (loaded && stored.cells != loaded->cells) return QStringLiteral("该支票已被他人修改，请重新调入支票登记簿");
    // Once reimbursed, a cheque accepts a change of its reimbursement date and nothing else. The
    // stored row decides this, so clearing the date and editing another cell in one save is
    // refused; the date has to be cleared by a save of its own first.
    if (stored.reimbursed()) {
        for (int col = 0; col < zcColCount; ++col)
            if (col != zcOut && stored.cells[col] != row.cells[col]) return QStringLiteral("已报销的支票不能修改");
    }
    // The row id follows the sixteen column values because its placeholder is the last one, in the
    // WHERE clause.
    c.Execute(QStringLiteral("UPDATE RP_cheque SET dbill_date = ?, cDept = ?, cName = ?, ccheque_id = ?, mmoney = ?, ctext = ?,"
                             " cget = ?, ccode_equal = ?, cbankname = ?, cbankid = ?, dsetdate = ?, dout = ?, cdesp = ?,"
                             " mmoneyfact = ?, cpassword = ?, ccode = ? WHERE i_id = ?"),
              values + QVariantList{row.id});
    tr.commit();
    return {};
}

// No deleted row means that the cheque is already gone, which is reported instead of passing as a
// success.
QString DeleteCheque(SysObject& sys, qint64 id)
{
    if (sys.AccConn()->Execute(QStringLiteral("DELETE FROM RP_cheque WHERE i_id = ?"), {id}) == 0)
        return QStringLiteral("索引不到 Id = %1 的支票记录").arg(id);
    return {};
}

// Rows with id 0 have not been saved yet and are left out. The open amount adds up the planned
// amounts of cheques not yet reimbursed, an empty one counting as zero.
ChequeTotals chequeTotals(const QVector<ChequeRow>& rows)
{
    ChequeTotals t;
    for (const ChequeRow& r : rows) {
        if (r.id == 0) continue;
        ++t.count;
        if (!r.reimbursed()) {
            ++t.open;
            t.openAmount += amountOf(r.cells[zcMoney]);
        }
    }
    return t;
}

// The reimbursed number is the difference: with 5 cheques of which 3 are open, the text shows 2
// reimbursed and 3 not.
QString chequeCountText(const ChequeTotals& t)
{
    return QStringLiteral("支票张数：%1(其中：已报%2 未报%3)").arg(t.count).arg(t.count - t.open).arg(t.open);
}

// Conditions are joined by "and", and an empty one does not restrict. Texts must be equal as a
// whole; a part of a name or number finds nothing.
bool passesFilter(const ChequeRow& r, const ChequeFilter& f)
{
    const auto given = [](const QString& s) { return !s.trimmed().isEmpty(); };
    const QString bill = r.cells[zcBill].trimmed();
    // Both ends are inclusive and compared as text, so the bounds must be in the "yyyy.mm.dd"
    // form. A row without an issue date fails a given start but passes when only an end is given.
    if (given(f.start) && bill < f.start.trimmed()) return false;
    if (given(f.end) && bill > f.end.trimmed()) return false;
    if (given(f.dept) && r.cells[zcDept].trimmed() != f.dept.trimmed()) return false;
    if (given(f.name) && r.cells[zcName].trimmed() != f.name.trimmed()) return false;
    if (given(f.no) && r.cells[zcNo].trimmed() != f.no.trimmed()) return false;
    if (given(f.text) && r.cells[zcText].trimmed() != f.text.trimmed()) return false;
    // 1 keeps the cheques not reimbursed and 2 the reimbursed ones; other values do not restrict.
    if (f.out == 1 && r.reimbursed()) return false;
    if (f.out == 2 && !r.reimbursed()) return false;
    return true;
}

// With both conditions empty, every row matches.
bool matchesFind(const ChequeRow& r, const QString& date, const QString& no)
{
    if (!date.trimmed().isEmpty() && r.cells[zcBill].trimmed() != date.trimmed()) return false;
    if (!no.trimmed().isEmpty() && r.cells[zcNo].trimmed() != no.trimmed()) return false;
    return true;
}

// Cheques not reimbursed are ruled out first, whatever the range. The bounds are inclusive, and
// with both empty all reimbursed rows are selected.
bool inBatchDelete(const ChequeRow& r, const QString& start, const QString& end)
{
    if (!r.reimbursed()) return false;
    const QString bill = r.cells[zcBill].trimmed();
    if (!start.trimmed().isEmpty() && bill < start.trimmed()) return false;
    if (!end.trimmed().isEmpty() && bill > end.trimmed()) return false;
    return true;
}

} // namespace gl::cashier

// Statement lines and bank-side opening items of one bank account.
#include "StmtLines.h"

#include "cashier/BankRec.h"
#include "cashier/CashierInput.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::cashier {

namespace {

// Reads, checks and writes the bank-side lines of one account in RP_bankrecp. Typed texts go
// through the check functions, which normalise them in place, and stmtLineOf then builds the line
// that saveStmtLine stores. Changing and deleting an existing line both lock the row, read it
// again and compare it with the caller's copy before writing. Ticked or written-off lines are
// refused, and a refusal returns before the commit.
const QString kCols = QStringLiteral("SELECT i_id, ddate, csettle, cn_id, bd_c, mmoney, iflag, bdelete FROM RP_bankrecp ");

template <class Q>
StmtLine lineOf(const Q& q)
{
    StmtLine l;
    l.id = q.value(QStringLiteral("i_id")).toLongLong();
    l.date = q.date(QStringLiteral("ddate"));
    l.settle = q.str(QStringLiteral("csettle")).trimmed();
    l.bill = q.str(QStringLiteral("cn_id")).trimmed();
    l.debit = q.integer(QStringLiteral("bd_c")) != 0;
    l.amount = q.money(QStringLiteral("mmoney"));
    l.tick = q.integer(QStringLiteral("iflag"));
    l.writtenOff = q.integer(QStringLiteral("bdelete")) != 0;
    return l;
}

QVector<StmtLine> linesOf(DbConnection& c, const QString& where, const QVariantList& p)
{
    QVector<StmtLine> out;
    // The id settles the order of lines with the same date, so repeated loads agree. lineOf reads
    // its columns by name, so kCols has to name each one it uses.
    for (auto q = c.query(kCols + where + QStringLiteral(" ORDER BY ddate, i_id"), p); q.next();) out.append(lineOf(q));
    return out;
}

QVariant textOrNullStmtLines(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }

Money amountOfStmtLines(const QString& text)
{
    Money m;
    return Money::tryParse(text, m) ? m : Money();
}

} // namespace

Money signedAmount(const StmtLine& l, bool debitDir) { return l.debit == debitDir ? l.amount : -l.amount; }

Money statementBase(DbConnection& c, const QString& code, bool debitDir, const QDate& start, const QDate& from)
{
    // Net sums are debit minus credit; the balance's side decides the sign.
    const auto onSide = [debitDir](Money net) { return debitDir ? net : -net; };
    // Example on the debit side: opening 1000, written-off net 200, net before the start 150 and
    // open lines before from net 80 give 1000 + 200 - 150 + 80 = 1130. Written-off lines have to
    // come in here because loadStatementLines leaves them out.
    Money base = GetYhQcYe(c, code);
    base += onSide(SumYhJeNet(c, code, start, {}, true, 3));   // written off, any date
    base -= onSide(SumYhJeNet(c, code, start, {}, {}, 1));     // every line before the start
    if (from.isValid()) base += onSide(SumYhJeNet(c, code, from, {}, false, 1));
    return base;
}

QVector<StmtLine> loadStatementLines(DbConnection& c, const QString& code, const StmtRange& r)
{
    QString where = QStringLiteral("WHERE ccode = ? AND ibegin <> 0 AND coalesce(bdelete, 0) = 0");
    QVariantList p{code};
    if (r.from.isValid()) { where += QStringLiteral(" AND ddate >= ?"); p << r.from; }
    if (r.to.isValid()) { where += QStringLiteral(" AND ddate <= ?"); p << r.to; }
    return linesOf(c, where, p);
}

QVector<StmtLine> loadBankOpeningItems(DbConnection& c, const QString& code, const QDate& start)
{
    return linesOf(c, QStringLiteral("WHERE ccode = ? AND ibegin <> 0 AND coalesce(bdelete, 0) = 0 AND ddate < ?"), {code, start});
}

bool loadStmtLine(DbConnection& c, qint64 id, StmtLine& out)
{
    // Written-off lines are found too, so that save and delete can refuse them with their own
    // reason instead of reporting them gone.
    const auto lines = linesOf(c, QStringLiteral("WHERE i_id = ? AND ibegin <> 0"), {id});
    if (lines.isEmpty()) return false;
    out = lines.first();
    return true;
}

QString checkStmtDate(QString& text, StmtSide side, const QDate& start, const QDate& last)
{
    text = text.trimmed();
    if (text.isEmpty()) return QStringLiteral("日期不能为空");
    const QDate d = SysObject::TextToDate(text);
    if (!d.isValid()) return QStringLiteral("日期非法");
    text = SysObject::DateToText(d);
    // The start date itself belongs to the statement: with start 2026.02.01, an opening item may
    // be dated 2026.01.31 but not 2026.02.01. An invalid start or last leaves that limit
    // unchecked.
    if (side == StmtSide::Opening) {
        if (start.isValid() && d >= start) return QStringLiteral("业务日期不能大于或等于启用日期！");
        return {};
    }
    if (start.isValid() && d < start) return QStringLiteral("业务日期不能小于启用日期！");
    if (last.isValid() && d > last) return QStringLiteral("日期超出范围！");
    return {};
}

QString checkStmtAmount(QString& text) { return checkCashierAmount(text); }

QString settleCode(const QString& text) { return SysObject::CutBytes(text.trimmed(), 3).trimmed(); }

QString checkStmtAmounts(const QString& debit, const QString& credit, StmtSide side)
{
    const bool bothEmpty = debit.trimmed().isEmpty() && credit.trimmed().isEmpty();
    // An opening item only needs some text in one column, so "0.00" passes there, while a
    // statement line needs an amount other than zero.
    if (side == StmtSide::Opening ? bothEmpty : (amountOfStmtLines(debit).isZero() && amountOfStmtLines(credit).isZero()))
        return QStringLiteral("借贷方不能同时为零");
    return {};
}

StmtLine stmtLineOf(qint64 id, const QString& date, const QString& settle, const QString& bill, const QString& debit,
                    const QString& credit)
{
    StmtLine l;
    l.id = id;
    l.date = SysObject::TextToDate(date);
    l.settle = settleCode(settle);
    l.bill = bill.trimmed();
    // The side follows the text, not the value: any debit text makes a debit line, and credit is
    // then ignored.
    l.debit = !debit.trimmed().isEmpty();
    l.amount = amountOfStmtLines(l.debit ? debit : credit).rounded(2);
    return l;
}

QString saveStmtLine(DbConnection& c, const QString& code, StmtLine& line, const StmtLine* loaded)
{
    DbTransaction tx(c);
    // The INSERT puts the account in front of these values and the UPDATE puts the id behind them,
    // so their order must match both column lists.
    const QVariantList values{line.date, textOrNullStmtLines(line.settle), textOrNullStmtLines(line.bill), line.debit ? 1 : 0, line.amount.toDb()};
    if (line.id == 0) {
        line.id = c.insertReturningId(
            QStringLiteral("INSERT INTO RP_bankrecp (ccode, mbalance, ddate, csettle, cn_id, bd_c, mmoney, ibegin, iflag, bdelete)"
                           " VALUES (?, 0, ?, ?, ?, ?, ?, 2, NULL, 0)"),
            QVariantList{code} + values);
        line.tick = 0;
        line.writtenOff = false;
        tx.commit();
        return {};
    }
    StmtLine stored;
    // The lock comes before the read, so the row that is checked is still the same when it is
    // updated.
    c.lockRows(QStringLiteral("RP_bankrecp"), QStringLiteral("i_id = ?"), {line.id});
    if (!loadStmtLine(c, line.id, stored)) return QStringLiteral("支票库中索引：%1 出错。").arg(line.id);
    if (stored.tick != 0) return QStringLiteral("已勾对，不能修改");
    if (stored.writtenOff) return QStringLiteral("已核销，不能修改");
    // Compares every field of the line; a null loaded skips this comparison but not the tick and
    // written-off tests above.
    if (loaded && !(stored == *loaded)) return QStringLiteral("该行已被他人修改，请重新调入");
    c.Execute(QStringLiteral("UPDATE RP_bankrecp SET ddate = ?, csettle = ?, cn_id = ?, bd_c = ?, mmoney = ?, ibegin = 2 WHERE i_id = ?"),
              values + QVariantList{line.id});
    tx.commit();
    return {};
}

QString deleteStmtLine(DbConnection& c, const StmtLine& loaded)
{
    DbTransaction tx(c);
    StmtLine stored;
    c.lockRows(QStringLiteral("RP_bankrecp"), QStringLiteral("i_id = ?"), {loaded.id});
    if (!loadStmtLine(c, loaded.id, stored)) return QStringLiteral("索引不到 Id =%1 的记录").arg(loaded.id);
    if (stored.tick != 0) return QStringLiteral("已勾对，不能删除");
    if (stored.writtenOff) return QStringLiteral("已核销，不能删除");
    // Comes after the tick and written-off tests, so a line ticked meanwhile is refused with that
    // reason and not with the general one.
    if (!(stored == loaded)) return QStringLiteral("该行已被他人修改，请重新调入");
    c.Execute(QStringLiteral("DELETE FROM RP_bankrecp WHERE i_id = ?"), {loaded.id});
    tx.commit();
    return {};
}

} // namespace gl::cashier

// Statement import from CSV files.
#include "StmtImport.h"

#include "cashier/CashierInput.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QStringDecoder>

namespace gl::cashier {

// Turns the bytes of a bank's CSV file into stored statement lines for one account. The text is
// decoded, split into records that remember their file line, and read through a column mapping;
// the guess functions supply an encoding or separator the mapping leaves open. parseStatementCsv
// collects problems row by row without writing, and importStatementCsv goes on only when there are
// none. It then compares the lines with those already stored, and either stops to ask or saves
// through saveStmtLine.
int CsvTable::columns() const
{
    int n = 0;
    for (const QStringList& r : records) n = std::max(n, int(r.size()));
    return n;
}

QString guessCsvEncoding(const QByteArray& bytes)
{
    // Calling the decoder gives a lazy result; the conversion to QString does the decoding and
    // sets hasError, so it has to stay although its text is dropped. Plain ASCII passes as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(bytes));
    return utf8.hasError() ? QStringLiteral("GB18030") : QStringLiteral("UTF-8");
}

bool decodeCsv(const QByteArray& bytes, const QString& encoding, QString& text)
{
    QStringDecoder dec(encoding.toLatin1().constData());
    if (!dec.isValid()) return false;
    text = dec(bytes);
    if (dec.hasError()) return false;
    // A byte-order mark left in the text would become part of the first field, for example the
    // first date of a file without a header.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return true;
}

QChar guessCsvSeparator(const QString& text)
{
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    QChar best = QLatin1Char(',');
    int most = first.count(best);
    // Only a strictly higher count replaces the best so far, so a tie keeps the earlier candidate:
    // "a;b,c" has one of each and gives comma.
    for (QChar c : {QLatin1Char(';'), QLatin1Char('\t')})
        if (first.count(c) > most) {
            most = first.count(c);
            best = c;
        }
    return best;
}

CsvTable splitCsv(const QString& text, QChar sep)
{
    CsvTable t;
    QStringList rec;
    QString field;
    bool quoted = false, any = false;
    int line = 1, recLine = 1;
    const auto endRecord = [&] {
        if (any || !field.isEmpty() || !rec.isEmpty()) {
            rec << field;
            // A row of separators alone, such as ",,,", is dropped here; the line counter runs
            // outside this lambda, so later line numbers stay right.
            bool blank = true;
            for (const QString& f : rec) blank = blank && f.trimmed().isEmpty();
            if (!blank) {
                t.records << rec;
                t.lines << recLine;
            }
        }
        rec.clear();
        field.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == QLatin1Char('\n')) ++line;
                field += ch;
            }
            continue;
        }
        // Quotes open only while the field is still blank, and blanks before them are dropped; a
        // quote after other text is kept as an ordinary character.
        if (ch == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = any = true;
        } else if (ch == sep) {
            rec << field;
            field.clear();
            any = true;
        } else if (ch == QLatin1Char('\r')) {
            // a CR LF ending counts once, at its LF
        } else if (ch == QLatin1Char('\n')) {
            endRecord();
            recLine = ++line;
        } else {
            field += ch;
        }
    }
    endRecord();
    return t;
}

CsvMapping guessMapping(const QStringList& header)
{
    CsvMapping m;
    const auto has = [](const QString& h, std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (h.contains(QString::fromUtf8(k))) return true;
        return false;
    };
    // Each column fills at most one field and the leftmost match wins. The order of the tests
    // matters: "借方金额" also contains 金额 but is tried as debit first.
    for (int i = 0; i < header.size(); ++i) {
        const QString h = header[i].trimmed();
        if (m.date < 0 && has(h, {"日期"})) m.date = i;
        else if (m.settle < 0 && has(h, {"结算"})) m.settle = i;
        else if (m.bill < 0 && has(h, {"票号", "凭证号", "支票号", "票据号"})) m.bill = i;
        else if (m.debit < 0 && has(h, {"借方", "支出"})) m.debit = i;
        else if (m.credit < 0 && has(h, {"贷方", "收入"})) m.credit = i;
        else if (m.signedAmount < 0 && has(h, {"金额"})) m.signedAmount = i;
    }
    // checkMapping refuses a signed column beside debit or credit, so a general amount column
    // gives way to the separate ones.
    if (m.debit >= 0 || m.credit >= 0) m.signedAmount = -1;
    return m;
}

QString checkMapping(const CsvMapping& m, int columns)
{
    if (m.date < 0) return QStringLiteral("请指定日期所在的列");
    if (m.debit < 0 && m.credit < 0 && m.signedAmount < 0) return QStringLiteral("请指定金额所在的列");
    if (m.signedAmount >= 0 && (m.debit >= 0 || m.credit >= 0)) return QStringLiteral("金额列与借方、贷方列只能选其一");
    QVector<int> used;
    for (int c : {m.date, m.settle, m.bill, m.debit, m.credit, m.signedAmount}) {
        if (c < 0) continue;
        if (c >= columns) return QStringLiteral("文件中没有第%1列").arg(c + 1);
        if (used.contains(c)) return QStringLiteral("同一列不能对应两个项目");
        used << c;
    }
    return {};
}

QString ImportProblem::toString() const
{
    return line > 0 ? QStringLiteral("第%1行：%2").arg(line).arg(text) : text;
}

namespace {

// A settlement method given by code or by name, as its code; "" when unknown.
QString settleOf(DbConnection& c, const QString& text)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT cSSCode FROM SettleStyle WHERE cSSCode = ? OR cSSName = ? ORDER BY cSSCode"), {text, text});
    return v.isValid() ? v.toString().trimmed() : QString();
}

} // namespace

// A bad row is recorded and skipped, so one pass reports every bad row, each with its first
// refusal only. The returned lines may then be incomplete: callers have to look at problems before
// using them.
QVector<StmtLine> parseStatementCsv(DbConnection& c, const QByteArray& bytes, const CsvMapping& m, const QDate& start,
                                    const QDate& last, QVector<ImportProblem>& problems)
{
    QVector<StmtLine> out;
    const QString encoding = m.encoding.isEmpty() ? guessCsvEncoding(bytes) : m.encoding;
    QString text;
    if (!decodeCsv(bytes, encoding, text)) {
        problems.append({0, QStringLiteral("文件不是%1编码的文本").arg(encoding)});
        return out;
    }
    const CsvTable t = splitCsv(text, m.sep.isNull() ? guessCsvSeparator(text) : m.sep);
    const int first = m.header ? 1 : 0;
    if (t.records.size() <= first) {
        problems.append({0, QStringLiteral("文件中没有对账单数据")});
        return out;
    }
    if (const QString why = checkMapping(m, t.columns()); !why.isEmpty()) {
        problems.append({0, why});
        return out;
    }
    // Each distinct settlement text is looked up once per file; an unknown one is kept as an empty
    // string, so it is not queried again either.
    QHash<QString, QString> settles;
    for (int i = first; i < t.records.size(); ++i) {
        const QStringList& r = t.records[i];
        const int line = t.lines[i];
        // Rows may be shorter than the mapping expects; a column that is absent or unmapped reads
        // as empty.
        const auto field = [&r](int col) { return col >= 0 && col < r.size() ? r[col].trimmed() : QString(); };
        const auto bad = [&](const QString& why) { problems.append({line, why}); };
        QString date = field(m.date);
        if (const QString why = checkStmtDate(date, StmtSide::Statement, start, last); !why.isEmpty()) {
            bad(why + (date.isEmpty() ? QString() : QStringLiteral("（%1）").arg(date)));
            continue;
        }
        QString debit = field(m.debit), credit = field(m.credit);
        if (m.signedAmount >= 0) {
            QString amount = field(m.signedAmount);
            // The sign picks the column and the rest is checked as an unsigned amount: "-120.50"
            // becomes a credit of 120.50, "120.50" a debit. The full-width minus U+FF0D counts as
            // well.
            const bool minus = amount.startsWith(QLatin1Char('-')) || amount.startsWith(QChar(0xFF0D));
            if (minus) amount.remove(0, 1);
            if (const QString why = checkCashierAmount(amount); !why.isEmpty()) {
                bad(why);
                continue;
            }
            (minus ? credit : debit) = amount;
        }
        QString why;
        for (QString* a : {&debit, &credit})
            if (why.isEmpty()) why = checkStmtAmount(*a);
        if (why.isEmpty()) why = checkStmtAmounts(debit, credit, StmtSide::Statement);
        if (why.isEmpty()) {
            Money d, cr;
            Money::tryParse(debit, d);
            Money::tryParse(credit, cr);
            // stmtLineOf picks the side by which text is non-empty, so a zero on the other side
            // must be cleared: debit "0.00" with credit "50.00" would otherwise become a debit of
            // 0.00. Both being zero was refused above.
            if (!d.isZero() && !cr.isZero()) why = QStringLiteral("借方和贷方不能同时有金额");
            else if (d.isZero()) debit.clear();
            else credit.clear();
        }
        if (!why.isEmpty()) {
            bad(why);
            continue;
        }
        QString settle = field(m.settle);
        if (!settle.isEmpty()) {
            auto it = settles.find(settle);
            if (it == settles.end()) it = settles.insert(settle, settleOf(c, settle));
            if (it->isEmpty()) {
                bad(QStringLiteral("结算方式不存在：") + settle);
                continue;
            }
            settle = *it;
        }
        const QString bill = field(m.bill);
        if (bill.size() > 30) {
            bad(QStringLiteral("票号超过30个字符"));
            continue;
        }
        out.append(stmtLineOf(0, date, settle, bill, debit, credit));
    }
    return out;
}

QString ImportResult::heldText() const
{
    QStringList out;
    out << (held.size() == lines ? QStringLiteral("对账单文件（%1 至 %2，共 %3 行）已导入过：")
                                       .arg(SysObject::DateToText(from), SysObject::DateToText(to))
                                       .arg(lines)
                                 : QStringLiteral("对账单文件中有 %1 行已导入过（共 %2 行）：").arg(held.size()).arg(lines));
    for (int i = 0; i < held.size() && i < 20; ++i) {
        const StmtLine& l = held[i];
        QString t = SysObject::DateToText(l.date) + (l.debit ? QStringLiteral(" 借 ") : QStringLiteral(" 贷 ")) + l.amount.toString(2);
        if (!l.bill.trimmed().isEmpty()) t += QStringLiteral(" 票号") + l.bill.trimmed();
        out << t;
    }
    if (held.size() > 20) out << QStringLiteral("……共%1行").arg(held.size());
    return out.join(QLatin1Char('\n'));
}

namespace {
QString lineKey(const QDate& d, const QString& settle, const QString& bill, bool debit, Money amount)
{
    // The separator character keeps neighbouring fields apart: settlement 1 with bill 23 differs
    // from 12 with 3. File lines and stored lines must both build their key here, or trimming
    // could make equal lines differ.
    return QStringList{d.toString(Qt::ISODate), settle.trimmed(), bill.trimmed(), debit ? QStringLiteral("1") : QStringLiteral("0"),
                       QString::number(amount.raw())}
        .join(QChar(0x1f));
}

// Whether each line of the file is one the account's stored lines (written off or not)
// already hold; a stored line answers for one line of the file only.
QVector<bool> heldFlags(DbConnection& c, const QString& code, const QVector<StmtLine>& lines, const QDate& from, const QDate& to)
{
    QHash<QString, int> stored;
    for (auto q = c.query(QStringLiteral("SELECT ddate, csettle, cn_id, bd_c, mmoney FROM RP_bankrecp "
                                         "WHERE ccode = ? AND ibegin = 2 AND ddate >= ? AND ddate <= ?"),
                          {code, from, to});
         q.next();)
        ++stored[lineKey(q.date(QStringLiteral("ddate")), q.str(QStringLiteral("csettle")), q.str(QStringLiteral("cn_id")),
                         q.integer(QStringLiteral("bd_c")) != 0, q.money(QStringLiteral("mmoney")))];
    QVector<bool> out;
    out.reserve(lines.size());
    for (const StmtLine& l : lines) {
        auto it = stored.find(lineKey(l.date, l.settle, l.bill, l.debit, l.amount));
        // A match uses up one stored copy: with two stored and three equal lines in the file, the
        // first two are flagged as held and the third is new.
        const bool found = it != stored.end() && *it > 0;
        if (found) --*it;
        out << found;
    }
    return out;
}
} // namespace

ImportResult importStatementCsv(DbConnection& c, const QString& code, const QByteArray& bytes, const CsvMapping& m,
                                const QDate& start, const QDate& last, HeldLines held)
{
    ImportResult res;
    QVector<StmtLine> lines = parseStatementCsv(c, bytes, m, start, last, res.problems);
    // Leaving before the transaction opens means a file with problems writes nothing.
    if (!res.ok()) return res;
    res.lines = int(lines.size());
    for (const StmtLine& l : lines) {
        if (!res.from.isValid() || l.date < res.from) res.from = l.date;
        if (!res.to.isValid() || l.date > res.to) res.to = l.date;
    }
    DbTransaction tx(c);
    const QVector<bool> flags = lines.isEmpty() ? QVector<bool>{} : heldFlags(c, code, lines, res.from, res.to);
    for (int i = 0; i < lines.size(); ++i)
        if (flags[i]) res.held << lines[i];
    // No insert has run yet, so returning without a commit leaves the statement as it was. The
    // caller can call again with Store or Skip.
    if (held == HeldLines::Ask && !res.held.isEmpty()) {
        res.asked = true;
        return res;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (held == HeldLines::Skip && flags[i]) continue;
        // The result can be dropped: for a line with id 0 saveStmtLine has no refusal to give.
        saveStmtLine(c, code, lines[i], nullptr);
        ++res.added;
    }
    tx.commit();
    return res;
}

} // namespace gl::cashier

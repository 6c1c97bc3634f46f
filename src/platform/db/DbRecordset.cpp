/*
 * Reads a query's whole result into memory as a recordset with a current row and an edit buffer,
 * and steps through large results with a forward-only cursor. A recordset goes from open through
 * load into a Data block that its copies share; the Move calls and FindFirst shift the position,
 * and the getters read the row there. Edit copies that row into the buffer, setValue changes the
 * buffer, and Update or Delete turns the change into one statement keyed on the values as last
 * read. The cursor instead registers with its PostgreSQL connection while rows are still arriving,
 * so that the connection can have it take the rest into memory.
 */
#include "DbRecordset.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace gl {

// Turns what either backend hands back for a date into a QDate. Null, invalid and unreadable
// values give an invalid QDate, not an error, so callers test isValid().
QDate variantToDate(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    QString s = v.toString().trimmed();
    // The stored form "yyyy-MM-dd" (or with '.' or '/') read directly: the format parser
    // below costs microseconds a date, which long books pay per line.
    if (s.size() >= 10) {
        const QChar* c = s.constData();
        const auto sep = [](QChar x) { return x == QLatin1Char('-') || x == QLatin1Char('.') || x == QLatin1Char('/'); };
        const auto digit = [](QChar x) { return x >= QLatin1Char('0') && x <= QLatin1Char('9'); };
        bool plain = sep(c[4]) && sep(c[7]);
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) plain = plain && digit(c[i]);
        // Only the first ten characters count, so "2026/03/05 10:00" gives 2026, 3 and 5 and the
        // time is dropped. An impossible day such as 2026-02-30 fails isValid and goes on to the
        // slower parsers, which refuse it too.
        if (plain) {
            const auto num = [c](int at, int n) {
                int r = 0;
                for (int i = at; i < at + n; ++i) r = r * 10 + (c[i].unicode() - '0');
                return r;
            };
            const QDate r(num(0, 4), num(5, 2), num(8, 2));
            if (r.isValid()) return r;
        }
    }
    if (s.size() >= 10) {
        QString d = s.left(10);
        d.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
        QDate r = QDate::fromString(d, QStringLiteral("yyyy-MM-dd"));
        if (r.isValid()) return r;
    }
    return QDate::fromString(s, Qt::ISODate);
}

namespace {
struct Cond {
    int col = -1;
    QString op;
    QVariant value; // invalid = Null
};

// The literal's type decides how the two are compared. A field holding 10 is above the number 9,
// but below the text '9', since text is compared character by character. A number literal against
// a field that is not numeric falls back to text as well.
int compareTo(const QVariant& a, const QVariant& lit)
{
    bool okA = false, okB = false;
    double x = a.toDouble(&okA), y = lit.toDouble(&okB);
    if (lit.typeId() != QMetaType::QString && okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    if (lit.typeId() == QMetaType::QDate) {
        // A field that does not read as a date becomes an invalid QDate, which sorts before every
        // valid one.
        QDate d = variantToDate(a);
        return d < lit.toDate() ? -1 : (d > lit.toDate() ? 1 : 0);
    }
    return QString::compare(a.toString(), lit.toString());
}
} // namespace

// The state behind a recordset, shared by its copies. rows, orig and deleted run in parallel: one
// index means the same row in all three, so whatever changes the length of one must change the
// others.
struct DbRecordset::Data {
    // Weak, so a recordset does not keep its connection alive. With no connection behind it,
    // Update and Delete work on memory alone, while Requery throws.
    std::weak_ptr<DbConnection> conn;
    QString sql;
    QVariantList params;
    int type = rsReadOnly;
    QStringList cols;
    QHash<QString, int> index;        // lower-case name -> column
    std::vector<QVariantList> rows;
    std::vector<QVariantList> orig;   // values as read, for the key of updates
    // Deleted rows are flagged, not erased, so the indexes of the other rows and pos stay right.
    std::vector<char> deleted;
    // Runs from -1 (before the first row) to rows.size() (after the last); check both ends before
    // using it as an index.
    int pos = 0;
    enum Mode { None, Editing } mode = None;
    // The row being edited, filled only while mode is Editing. The getters read it in place of the
    // stored row, so a caller sees its own unsaved values.
    QVariantList buf;
    // write-back target
    QString table;
    QStringList key;
    QHash<QString, bool> tableCols;   // lower-case
    bool closed = false;

    void load(QSqlQuery& q)
    {
        cols.clear();
        index.clear();
        rows.clear();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            cols << rec.fieldName(i);
            // When two result columns share a name, the later one replaces the earlier here, so a
            // lookup by name finds the last of them; the others can be read by number only.
            index.insert(rec.fieldName(i).toLower(), i);
        }
        while (q.next()) {
            QVariantList r;
            r.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) r << q.value(i);
            rows.push_back(std::move(r));
        }
        // Cheap despite its look: Qt's lists share their data until one is changed, so a row is
        // really duplicated only once it is edited.
        orig = rows;
        deleted.assign(rows.size(), 0);
        pos = 0;
        skipForward();
    }
    void skipForward() { while (pos < int(rows.size()) && deleted[pos]) ++pos; }
    void skipBackward() { while (pos >= 0 && pos < int(rows.size()) && deleted[pos]) --pos; }
    std::shared_ptr<DbConnection> connection() const
    {
        auto c = conn.lock();
        if (!c) throw DbError(1, QStringLiteral("记录集没有连接"), sql);
        return c;
    }
    bool writable() const { return type == rsUpdatable; }

    void updateRow(int row);
    void deleteRow(int row);
    QString whereKey(int row, QVariantList& binds) const;
};

// Builds the WHERE text that finds a row again and appends its values to binds in the order of the
// question marks. The values come from orig, so a row whose key field was edited is still found
// under its old key.
QString DbRecordset::Data::whereKey(int row, QVariantList& binds) const
{
    QStringList parts;
    QStringList keyCols = key;
    // Without a key, every result column that belongs to the table takes part in the match.
    if (keyCols.isEmpty())
        for (const QString& c : cols)
            if (tableCols.contains(c.toLower())) keyCols << c;
    for (const QString& k : keyCols) {
        int ci = index.value(k.toLower(), -1);
        // The SELECT of an updatable recordset has to include all key columns, else the write
        // stops here.
        if (ci < 0) throw DbError(9, QStringLiteral("记录集缺少关键字段 %1").arg(k), sql);
        const QVariant& v = orig[row][ci];
        // "= NULL" matches nothing in SQL, so a null key field needs IS NULL, which takes no bound
        // value.
        if (v.isNull()) parts << k + QStringLiteral(" IS NULL");
        else {
            parts << k + QStringLiteral(" = ?");
            binds << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

// Writes only the columns that differ from orig. With a row read as (1, 'A', 5) and now (1, 'B',
// 5), just the second column is set.
void DbRecordset::Data::updateRow(int row)
{
    auto c = connection();
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < cols.size(); ++i) {
        // Columns that the target table does not have, such as computed ones, are passed over: a
        // change to them stays in memory.
        if (!tableCols.contains(cols[i].toLower())) continue;
        const QVariant& a = rows[row][i];
        const QVariant& b = orig[row][i];
        // Values equal as text count as unchanged, so a 5 assigned as "5" causes no write. Null
        // against a value is always a change.
        if (a.isNull() == b.isNull() && (a.isNull() || a == b || a.toString() == b.toString())) continue;
        sets << cols[i] + QStringLiteral(" = ?");
        binds << (a.isNull() ? QVariant() : a);
    }
    // Nothing changed means no statement runs, so a row that has vanished meanwhile goes unnoticed
    // here.
    if (sets.isEmpty()) return;
    // Must come after the SET values are bound: whereKey appends to the same list, and the
    // placeholders are filled from left to right.
    QString where = whereKey(row, binds);
    qint64 n = c->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where), binds);
    // No row hit means the key values read earlier no longer match a stored row.
    if (n == 0) throw DbError(8, QStringLiteral("记录已被其他用户修改或删除"), sql);
    // The next edit is compared with, and keyed on, what has just been written.
    orig[row] = rows[row];
}

void DbRecordset::Data::deleteRow(int row)
{
    auto c = connection();
    QVariantList binds;
    QString where = whereKey(row, binds);
    qint64 n = c->Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), binds);
    if (n == 0) throw DbError(8, QStringLiteral("记录已被其他用户修改或删除"), sql);
}

DbRecordset::DbRecordset() = default;

// Runs the query and, for an updatable recordset, works out the table and key that writes will
// use. The connection must be owned by a shared_ptr, as shared_from_this requires.
DbRecordset DbRecordset::open(DbConnection& c, const QString& sql, const QVariantList& params, int type)
{
    DbRecordset rs;
    rs.d_ = std::make_shared<Data>();
    rs.d_->conn = c.shared_from_this();
    rs.d_->sql = sql;
    rs.d_->params = params;
    rs.d_->type = type;
    {
        // The block ends the query before the catalogue calls below are made on the same
        // connection.
        QSqlQuery q = c.run(sql, params, true);
        rs.d_->load(q);
    }
    if (rs.d_->writable()) {
        // Takes the first plain or qualified name after a FROM: "select * from tempdb.t a join b"
        // gives tempdb.t. That table alone is written to, even when the query joins others.
        static const QRegularExpression fromRe(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)"),
                                               QRegularExpression::CaseInsensitiveOption);
        auto m = fromRe.match(sql);
        if (!m.hasMatch()) throw DbError(9, QStringLiteral("不能更新的记录集"), sql);
        rs.d_->table = m.captured(1);
        for (const QString& col : c.columns(rs.d_->table)) rs.d_->tableCols.insert(col.toLower(), true);
        rs.d_->key = c.primaryKey(rs.d_->table);
        // A table with no primary key is keyed on i_id when it has that column; failing that,
        // whereKey matches on all columns.
        if (rs.d_->key.isEmpty() && rs.d_->tableCols.contains(QStringLiteral("i_id"))) rs.d_->key << QStringLiteral("i_id");
    }
    return rs;
}

// With no connection set, Update and Delete change only the rows in memory, and the read-only
// check does not apply.
DbRecordset DbRecordset::fromRows(const QStringList& columns, const std::vector<QVariantList>& rows)
{
    DbRecordset rs;
    rs.d_ = std::make_shared<Data>();
    rs.d_->cols = columns;
    for (int i = 0; i < columns.size(); ++i) rs.d_->index.insert(columns[i].toLower(), i);
    rs.d_->rows = rows;
    // Short rows are filled up with nulls so that every column index is valid in every row.
    for (auto& r : rs.d_->rows)
        while (r.size() < columns.size()) r << QVariant();
    rs.d_->orig = rs.d_->rows;
    rs.d_->deleted.assign(rows.size(), 0);
    return rs;
}

int DbRecordset::col(const QString& name) const
{
    if (!d_) throw DbError(10, QStringLiteral("记录集未打开"));
    int i = d_->index.value(name.toLower(), -1);
    if (i < 0) throw DbError(11, QStringLiteral("记录集中没有字段 %1").arg(name), d_->sql);
    return i;
}

// On a live row the set is not empty: no need to count its rows (loops ask at every row).
bool DbRecordset::Eof() const
{
    if (!d_ || d_->closed || d_->pos >= int(d_->rows.size()) || d_->rows.empty()) return true;
    // A position before the first row, or on a row just deleted, is not the end as long as live
    // rows remain, hence the count below.
    if (d_->pos >= 0 && !d_->deleted[size_t(d_->pos)]) return false;
    return RecordCount() == 0;
}
bool DbRecordset::Bof() const
{
    if (!d_ || d_->closed || d_->pos < 0) return true;
    if (d_->pos < int(d_->rows.size()) && !d_->deleted[size_t(d_->pos)]) return false;
    return RecordCount() == 0;
}
void DbRecordset::MoveFirst() { if (!d_) return; d_->pos = 0; d_->skipForward(); }
void DbRecordset::MoveNext()
{
    if (!d_) return;
    if (d_->pos < int(d_->rows.size())) ++d_->pos;
    d_->skipForward();
}
// From past the end this steps back onto the last live row; from the first live row it ends at -1,
// where Bof is true.
void DbRecordset::MovePrevious()
{
    if (!d_) return;
    if (d_->pos >= 0) --d_->pos;
    d_->skipBackward();
}
void DbRecordset::MoveLast()
{
    if (!d_) return;
    d_->pos = int(d_->rows.size()) - 1;
    d_->skipBackward();
    // With no live row left, the position goes past the end instead of staying at -1.
    if (d_->pos < 0) d_->pos = int(d_->rows.size());
}
// A negative n moves back. Steps beyond either end have no effect, as the single moves stop there.
void DbRecordset::Move(int n)
{
    for (int i = 0; i < n; ++i) MoveNext();
    for (int i = 0; i > n; --i) MovePrevious();
}
int DbRecordset::RecordCount() const
{
    if (!d_) return 0;
    int n = 0;
    for (char del : d_->deleted) n += del ? 0 : 1;
    return n;
}
// Counts live rows only: with rows 0 to 3 and row 1 deleted, standing on row 3 gives 2.
// setAbsolutePosition(2) leads back to the same row, as its moves skip deleted rows too.
int DbRecordset::AbsolutePosition() const
{
    if (Eof() || Bof()) return -1;
    int n = 0;
    for (int i = 0; i < d_->pos; ++i) n += d_->deleted[i] ? 0 : 1;
    return n;
}
void DbRecordset::setAbsolutePosition(int row)
{
    MoveFirst();
    Move(row);
}
// Keeps the rows but makes Eof and Bof both true, for all copies of the recordset; Requery opens
// it again.
void DbRecordset::Close() { if (d_) d_->closed = true; }
QStringList DbRecordset::columnNames() const { return d_ ? d_->cols : QStringList(); }
bool DbRecordset::hasColumn(const QString& name) const { return d_ && d_->index.contains(name.toLower()); }

QVariant DbRecordset::value(const QString& name) const
{
    int c = col(name);
    // The edit buffer goes first, before the position is checked.
    if (d_->mode != Data::None) return d_->buf[c];
    if (Eof() || Bof()) throw DbError(12, QStringLiteral("当前没有记录"), d_->sql);
    return d_->rows[d_->pos][c];
}
QVariant DbRecordset::value(int c) const
{
    if (!d_ || c < 0 || c >= d_->cols.size()) throw DbError(11, QStringLiteral("字段序号超出范围"));
    if (d_->mode != Data::None) return d_->buf[c];
    if (Eof() || Bof()) throw DbError(12, QStringLiteral("当前没有记录"), d_->sql);
    return d_->rows[d_->pos][c];
}
bool DbRecordset::isNull(const QString& name) const { return value(name).isNull(); }
QString DbRecordset::str(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
int DbRecordset::integer(const QString& name) const { return int(int64(name)); }
qlonglong DbRecordset::int64(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return 0;
    bool ok = false;
    qlonglong r = v.toLongLong(&ok);
    // Text with decimals is not a whole number to Qt, so "12.7" is read as a double and cut to 12;
    // text that is no number gives 0.
    if (!ok) r = qlonglong(v.toDouble());
    return r;
}
double DbRecordset::dbl(const QString& name) const { return value(name).toDouble(); }
Money DbRecordset::money(const QString& name) const { return Money::fromDb(value(name)); }
QDate DbRecordset::date(const QString& name) const { return variantToDate(value(name)); }
// Accepts the bit as a number or as text: "1", "true" and "t" in any case are true, other text is
// false, and so is null.
bool DbRecordset::flag(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t");
    }
    return v.toLongLong() != 0;
}

void DbRecordset::setValue(const QString& name, const QVariant& v)
{
    int c = col(name);
    // Money goes into the buffer in its database form, which is what money() expects to read back
    // and what updateRow compares with the values as read.
    QVariant val = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDb() : v;
    if (d_->mode == Data::None) {
        // Assignment without Edit starts an edit, as the updatable recordsets of the suite do.
        Edit();
    }
    d_->buf[c] = val;
}

void DbRecordset::Edit()
{
    if (!d_) throw DbError(10, QStringLiteral("记录集未打开"));
    // A second Edit keeps the changes made so far instead of copying the row afresh.
    if (d_->mode != Data::None) return;
    if (Eof() || Bof()) throw DbError(12, QStringLiteral("当前没有记录"), d_->sql);
    d_->mode = Data::Editing;
    d_->buf = d_->rows[d_->pos];
}

bool DbRecordset::editing() const { return d_ && d_->mode != Data::None; }

// The stored row needs no repair, since edits have touched only the buffer.
void DbRecordset::CancelUpdate()
{
    if (!d_) return;
    d_->mode = Data::None;
    d_->buf.clear();
}

// Does nothing when no edit is open. On a read-only recordset it throws before the buffer is
// touched, so the edit stays open.
void DbRecordset::Update()
{
    if (!d_ || d_->mode == Data::None) return;
    const bool backed = !d_->conn.expired();
    if (backed && !d_->writable()) throw DbError(13, QStringLiteral("记录集是只读的"), d_->sql);
    const int row = d_->pos;
    // The row must be in place before updateRow, which finds the changes by comparing rows with
    // orig.
    d_->rows[row] = d_->buf;
    d_->mode = Data::None;
    d_->buf.clear();
    if (!backed) {
        d_->orig[row] = d_->rows[row];
        return;
    }
    try {
        d_->updateRow(row);
    } catch (...) {
        // A failed write puts the row back to its last stored values. The edit has already ended,
        // so the caller has to call Edit and assign again to retry.
        d_->rows[row] = d_->orig[row];
        throw;
    }
}

void DbRecordset::Delete()
{
    if (!d_) throw DbError(10, QStringLiteral("记录集未打开"));
    if (Eof() || Bof()) throw DbError(12, QStringLiteral("当前没有记录"), d_->sql);
    // Any open edit is dropped first, even if the delete is then refused.
    CancelUpdate();
    const int row = d_->pos;
    const bool backed = !d_->conn.expired();
    if (backed && !d_->writable()) throw DbError(13, QStringLiteral("记录集是只读的"), d_->sql);
    // The database goes first: if it throws, the row stays live in memory.
    if (backed) d_->deleteRow(row);
    // The position stays on the deleted row until the next move, so a loop that deletes and then
    // calls MoveNext misses no row.
    d_->deleted[row] = 1;
}

namespace {
// Splits the text into conditions that must all hold. "a = 'x''y' and b >= 3" gives two: column a
// equal to x'y, and column b at least 3.0. Dates may also be written between # signs.
std::vector<Cond> parseCriteria(const QString& text, const QHash<QString, int>& index)
{
    static const QRegularExpression tok(QStringLiteral(
        "\\s*(?:(?<and>and\\b)|(?<id>[A-Za-z_][A-Za-z0-9_]*)\\s*(?<op><>|<=|>=|=|<|>|like\\b)\\s*"
        "(?:'(?<s>(?:[^']|'')*)'|#(?<d>[^#]*)#|(?<n>[-+]?[0-9]+(?:\\.[0-9]+)?)|(?<null>null\\b)))"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<Cond> out;
    int pos = 0;
    const QString t = text.trimmed();
    while (pos < t.size()) {
        // Anchored at pos, so text that does not fit raises an error instead of being skipped
        // over.
        auto m = tok.match(t, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0) throw DbError(14, QStringLiteral("查找条件不正确: %1").arg(text));
        pos = m.capturedEnd();
        if (!m.captured(QStringLiteral("and")).isEmpty()) continue;
        Cond c;
        c.col = index.value(m.captured(QStringLiteral("id")).toLower(), -1);
        if (c.col < 0) throw DbError(11, QStringLiteral("记录集中没有字段 %1").arg(m.captured(QStringLiteral("id"))));
        c.op = m.captured(QStringLiteral("op")).toLower();
        // Tests whether the group took part, not whether it holds text: '' is an empty text to
        // compare with, and must not be mistaken for Null, which leaves the value unset.
        if (m.capturedStart(QStringLiteral("s")) >= 0) c.value = m.captured(QStringLiteral("s")).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (m.capturedStart(QStringLiteral("d")) >= 0) c.value = variantToDate(m.captured(QStringLiteral("d")));
        else if (m.capturedStart(QStringLiteral("n")) >= 0) c.value = m.captured(QStringLiteral("n")).toDouble();
        out.push_back(c);
    }
    return out;
}

bool rowMatches(const QVariantList& row, const std::vector<Cond>& conds)
{
    for (const Cond& c : conds) {
        const QVariant& v = row[c.col];
        if (!c.value.isValid()) {
            bool isNull = v.isNull();
            if ((c.op == QLatin1String("=") && !isNull) || (c.op == QLatin1String("<>") && isNull)) return false;
            continue;
        }
        // As in SQL, a null field matches no comparison with a value, not even <>.
        if (v.isNull()) return false;
        if (c.op == QLatin1String("like")) {
            QString pat = QRegularExpression::escape(c.value.toString());
            pat.replace(QStringLiteral("%"), QStringLiteral(".*")).replace(QStringLiteral("\\*"), QStringLiteral(".*"));
            if (!QRegularExpression(QStringLiteral("^") + pat + QStringLiteral("$")).match(v.toString()).hasMatch()) return false;
            continue;
        }
        int cmp = compareTo(v, c.value);
        bool ok = (c.op == QLatin1String("=") && cmp == 0) || (c.op == QLatin1String("<>") && cmp != 0)
            || (c.op == QLatin1String("<") && cmp < 0) || (c.op == QLatin1String(">") && cmp > 0)
            || (c.op == QLatin1String("<=") && cmp <= 0) || (c.op == QLatin1String(">=") && cmp >= 0);
        if (!ok) return false;
    }
    return true;
}
} // namespace

// Searches from the first row, wherever the position is now, and looks at stored rows, not at an
// open edit. Without a match the position stays as it was.
bool DbRecordset::FindFirst(const QString& criteria)
{
    if (!d_) throw DbError(10, QStringLiteral("记录集未打开"));
    auto conds = parseCriteria(criteria, d_->index);
    for (int r = 0; r < int(d_->rows.size()); ++r) {
        if (d_->deleted[r]) continue;
        if (rowMatches(d_->rows[r], conds)) {
            d_->pos = r;
            return true;
        }
    }
    return false;
}

void DbRecordset::Requery()
{
    if (!d_) return;
    auto c = d_->connection();
    // Runs before anything is reset, so if the query fails the old rows, the position and any open
    // edit are still there.
    QSqlQuery q = c->run(d_->sql, d_->params, true);
    d_->mode = Data::None;
    d_->load(q);
    d_->closed = false;
}

// Copies the data block, so later edits, deletes and moves in one recordset do not show in the
// other. An edit open in the original is not carried over.
DbRecordset DbRecordset::Clone() const
{
    DbRecordset rs;
    if (!d_) return rs;
    rs.d_ = std::make_shared<Data>(*d_);
    rs.d_->pos = 0;
    rs.d_->skipForward();
    rs.d_->mode = Data::None;
    return rs;
}

// ---- DbQuery

DbQuery::DbQuery(std::unique_ptr<QSqlQuery> q) : q_(std::move(q)) {}

// The connection keeps the address of the query it watches, so a move has to register the new
// object in place of the old one.
DbQuery::DbQuery(DbQuery&& o) noexcept
    : q_(std::move(o.q_)), holding_(o.holding_), cur_(std::move(o.cur_)), held_(std::move(o.held_)), rec_(std::move(o.rec_))
{
    if (o.watcher_) {
        // Saved first, because unwatch clears it.
        DbConnection* c = o.watcher_;
        o.unwatch();
        watchedBy(c);
    }
}

// Takes the query's address out of the connection, which would otherwise be left pointing at a
// destroyed object.
DbQuery::~DbQuery() { unwatch(); }

// A connection watches one query at a time. The one watched before is only let go here, its rows
// are not read in, so they have to be held before a new query takes its place.
void DbQuery::watchedBy(DbConnection* c)
{
    if (!c || c->isSqlite()) return;
    if (c->streaming_ && c->streaming_ != this) c->streaming_->unwatch();
    c->streaming_ = this;
    watcher_ = c;
}

void DbQuery::unwatch() noexcept
{
    // Clears the connection's pointer only if it still names this query; another may have taken
    // over.
    if (watcher_ && watcher_->streaming_ == this) watcher_->streaming_ = nullptr;
    watcher_ = nullptr;
}

// Reads the rest of the result into memory. Called on row 2 of 5, it keeps row 2 as the current
// one and queues rows 3 to 5, so the caller's loop goes on unaware. A second call does nothing.
void DbQuery::holdRest()
{
    unwatch();
    if (!q_ || holding_) return;
    // Column names are kept too, since value(name) no longer asks the query once rows are held.
    rec_ = std::make_shared<const QSqlRecord>(q_->record());
    const int n = int(rec_->count());
    auto rowOf = [&] {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = q_->value(i);
        return row;
    };
    // Before the first next() there is no current row; the first row then goes into the queue with
    // the others.
    if (q_->isValid()) cur_ = rowOf();
    while (q_->next()) held_.push_back(rowOf());
    holding_ = true;
}

bool DbQuery::next()
{
    if (holding_) {
        if (!held_.empty()) {
            cur_ = std::move(held_.front());
            held_.pop_front();
            return true;
        }
        // After the last held row, value(i) finds an empty row and returns an invalid QVariant.
        cur_.clear();
        return false;
    }
    if (q_ && q_->next()) return true;
    // Once the result is used up there is nothing left to hold, so the connection can forget this
    // query.
    unwatch();
    return false;
}

QVariant DbQuery::value(const QString& name) const
{
    // The name is looked up again on each call; in a long loop, reading by column number avoids
    // that cost.
    const int i = holding_ ? rec_->indexOf(name) : q_->record().indexOf(name);
    if (i < 0) throw DbError(11, QStringLiteral("结果中没有字段 %1").arg(name));
    return value(i);
}
QVariant DbQuery::value(int i) const { return holding_ ? cur_.value(i) : q_->value(i); }
QString DbQuery::str(const QString& name) const { QVariant v = value(name); return v.isNull() ? QString() : v.toString(); }
int DbQuery::integer(const QString& name) const { return int(value(name).toLongLong()); }
Money DbQuery::money(const QString& name) const { return Money::fromDb(value(name)); }
double DbQuery::dbl(const QString& name) const { return value(name).toDouble(); }
QDate DbQuery::date(const QString& name) const { return variantToDate(value(name)); }
bool DbQuery::isNull(const QString& name) const { return value(name).isNull(); }

} // namespace gl

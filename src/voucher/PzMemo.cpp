/*
 * Reads, checks and writes the memo rows attached to voucher lines, whose columns are set up per
 * account in the database. The field list from memoFields drives everything: cells travel as text
 * in that order, so the same list must be used for reading and writing a line's rows. Rows live in
 * the call's work table, in a separate table for certain outside vouchers, or in GL_CodeRemark for
 * stored vouchers. A correction of a stored voucher first compares GL_CodeRemark with the rows as
 * loaded, then replaces both the stored and the work rows in one transaction.
 */
#include "PzMemo.h"
#include "PzState.h"
#include "PzUtil.h"

#include "platform/db/DataNames.h"
#include "platform/db/NumText.h"
#include "platform/db/DbRecordset.h"

#include <QMap>
#include <QRegularExpression>

namespace gl::pz {

namespace {
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// The names go into the SQL text itself, where parameters cannot be used. Their order fixes which
// cell belongs to which column.
QString columnList(const QList<MemoField>& fields)
{
    QStringList cols;
    for (const MemoField& f : fields) cols << plainName(f.ename);
    return cols.join(QLatin1Char(','));
}

// A decimal number as typed ("," allowed as group separator, full-width forms read as
// their ASCII ones), in ASCII; "" when it is none.
QString numberText(const QString& text)
{
    // Digits are needed on at least one side of the point: "5." and ".5" pass, "1e3" and a lone
    // "-" do not. "1,234.50" is returned as "1234.50".
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    QString t = foldWidth(text).trimmed();
    t.remove(QLatin1Char(','));
    return re.match(t).hasMatch() ? t : QString();
}

// "0.##########": a stored number without trailing zeros.
QString plainNumber(const QString& stored)
{
    QString t = numberText(stored);
    // Text that is not a number is handed back unchanged, so odd stored values stay visible.
    if (t.isEmpty()) return stored;
    // Zeros are cut only behind a decimal point, otherwise "100" would become "1". "1.500" gives
    // "1.5" and "2.00" loses its point too and gives "2".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // Supplies the zero before a leading point: ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.startsWith(QLatin1String("-."))) t.insert(1, QLatin1Char('0'));
    return t;
}

bool yes(const QString& v)
{
    const QString t = v.trimmed();
    return t == kYes || t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
} // namespace

// AutoId decides the column order. An account without memo items gives an empty list, for which
// the reading functions return no rows without querying.
QList<MemoField> memoFields(const QString& ccode)
{
    QList<MemoField> out;
    DbRecordset rs = acc().OpenRecordset(
        QStringLiteral("SELECT b.cFieldCName, b.cFieldEName, b.cFieldType, b.CFieldLen, b.cFieldDecLen, b.cFieldDefault, "
                       "b.cArchiveName, b.cArchiveField FROM GL_CodeRemarkItem a INNER JOIN AutoSetFieldInf b "
                       "ON a.RemarkItem = b.cFieldEName WHERE b.CTableCode = ? AND a.ccode = ? ORDER BY b.AutoId"),
        {QStringLiteral("CodeRemark"), ccode});
    for (; !rs.Eof(); rs.MoveNext()) {
        MemoField f;
        f.ename = rs.str(QStringLiteral("cFieldEName")).trimmed();
        // The name is later placed in SQL text, so an entry whose name is not plain is dropped
        // from the list.
        if (!isPlainName(f.ename)) continue;
        f.cname = rs.str(QStringLiteral("cFieldCName"));
        f.type = rs.str(QStringLiteral("cFieldType")).trimmed();
        f.len = rs.integer(QStringLiteral("CFieldLen"));
        f.dec = rs.integer(QStringLiteral("cFieldDecLen"));
        f.def = rs.str(QStringLiteral("cFieldDefault"));
        f.archive = rs.str(QStringLiteral("cArchiveName")).trimmed();
        f.archiveField = rs.str(QStringLiteral("cArchiveField")).trimmed();
        out << f;
    }
    return out;
}

// Builds the SELECT list for copying dataCols into table. On a server, with column b numeric and a
// text, "a,b" becomes "a,CAST(b AS numeric)"; on SQLite the types map stays empty and the names
// pass through unchanged.
QString memoCopyList(DbConnection& db, const QString& table, const QString& dataCols)
{
    QStringList out;
    if (dataCols.isEmpty()) return {};
    QMap<QString, QString> types;
    if (!db.isSqlite()) {
        // The work tables keep every memo item as text: a column of another type takes the
        // value converted to its type (SQLite converts by the column's affinity by itself).
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                                         "WHERE table_schema = ? AND table_name = ?"),
                                          {db.mainSchema().toLower(), table.toLower()});
        for (; !rs.Eof(); rs.MoveNext())
            types.insert(rs.str(QStringLiteral("column_name")).toLower(), rs.str(QStringLiteral("data_type")).toLower());
    }
    // "user-defined" and "array" are what information_schema reports in place of a real type name,
    // so a CAST to them is impossible and such columns are copied as they are.
    static const QStringList kText{QStringLiteral("character varying"), QStringLiteral("character"), QStringLiteral("text"),
                                   QStringLiteral("user-defined"), QStringLiteral("array")};
    // The type name becomes part of the SQL text, so only letters and spaces are let through;
    // "double precision" passes.
    static const QRegularExpression kTypeName(QStringLiteral("^[a-z ]+$"));
    for (const QString& col : dataCols.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString type = types.value(col.toLower());
        if (type.isEmpty() || kText.contains(type) || !kTypeName.match(type).hasMatch()) out << col;
        else out << QStringLiteral("CAST(%1 AS %2)").arg(col, type);
    }
    return out.join(QLatin1Char(','));
}

bool hasMemoRows(int inid)
{
    return acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(pzc().tmpCodeRemark), {inid}).toInt() > 0;
}

// True when the memo rows are kept under the outside key in tmpWbCodeRemark. It has to agree with
// loadOutside, which leaves out the copy into tmpCodeRemark for the same three systems.
bool isOutsideMemo()
{
    const PzCallState& c = pzc();
    const bool sys = c.sysName == QLatin1String("IA") || c.sysName == QLatin1String("AR") || c.sysName == QLatin1String("AP");
    return sys && (c.mode == ModeTransfer || c.mode == ModeOutQuery || c.mode == ModeOutEntry);
}

namespace {
// A stored value as the grid shows it: "是"/"否" for yes/no items, a number without trailing
// zeros (as stored on outside vouchers), a date as "yyyy-mm-dd" when it comes as a date.
QString memoDisplay(const MemoField& f, const QVariant& v, bool outside)
{
    // NULL shows as an empty cell even for a yes/no item, so it can be told from a stored no.
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = v.toString();
    if (f.isLogic()) return yes(t) ? kYes : kNo;
    if (f.isNumber() && !outside) return plainNumber(t);
    return t;
}

QList<QStringList> memoRowsOf(DbRecordset& rs, const QList<MemoField>& fields, bool outside)
{
    QList<QStringList> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const MemoField& f : fields) row << memoDisplay(f, rs.value(f.ename), outside);
        out << row;
    }
    return out;
}

// The rows of a line compared as a set, each value in one form whatever the column's type.
QStringList memoKeys(const QList<MemoField>& fields, const QList<QStringList>& rows)
{
    // Sorting makes the order of the rows irrelevant, while a repeated row still counts each time.
    // Numbers and dates are normalised first, so "1.50" from one table equals "1.5" from another.
    QStringList out;
    for (const QStringList& r : rows) {
        QStringList key;
        for (int i = 0; i < fields.size(); ++i) {
            QString t = i < r.size() ? r[i] : QString();
            if (fields[i].isNumber()) t = plainNumber(t);
            else if (fields[i].isDate() && !t.trimmed().isEmpty() && TextToDate(t).isValid())
                t = TextToDate(t).toString(QStringLiteral("yyyy-MM-dd"));
            key << t;
        }
        // The separator keeps cells apart: "a" and "bc" must not give the same key as "ab" and
        // "c".
        out << key.join(QChar(0x1f));
    }
    out.sort();
    return out;
}
} // namespace

QList<QStringList> readMemoRows(int inid, const QList<MemoField>& fields)
{
    if (fields.isEmpty()) return {};
    const PzCallState& c = pzc();
    const bool outside = isOutsideMemo();
    const QString cols = columnList(fields);
    DbRecordset rs = outside
        ? acc().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE inid = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ? ORDER BY i_id")
                                  .arg(cols, c.tmpWbCodeRemark),
                              {inid, c.head.ioutperiod, c.head.coutsign, c.head.coutno_id})
        : acc().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE inid = ? ORDER BY i_id").arg(cols, c.tmpCodeRemark), {inid});
    return memoRowsOf(rs, fields, outside);
}

// GL_CodeRemark is searched by the sign text csign, not by isignseq as the voucher lines are.
// Values are formatted as for an own voucher, with trailing zeros cut.
QList<QStringList> storedMemoRows(DbConnection& db, int iperiod, const QString& csign, int ino_id, int inid, const QList<MemoField>& fields)
{
    if (fields.isEmpty()) return {};
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ? AND inid = ? ORDER BY i_id")
                                          .arg(columnList(fields)),
                                      {iperiod, csign, ino_id, inid});
    return memoRowsOf(rs, fields, false);
}

// An empty result means the cell is accepted, and so is an empty cell. A valid date is rewritten
// in the caller's text; a number stays as typed until memoValue turns it into ASCII without
// commas.
QString checkMemoCell(const MemoField& f, QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    if (f.isDate()) {
        const QDate d = TextToDate(text);
        if (!d.isValid()) return QStringLiteral("非法日期！");
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
    } else if (f.isNumber()) {
        // A number item takes numbers only; anything else would be stored as garbage.
        if (numberText(text).isEmpty()) return QStringLiteral("备查资料必须为数值！");
    }
    return {};
}

QVariant memoValue(const MemoField& f, const QString& text)
{
    const QString t = text.trimmed();
    // Yes/no items are handled before the test for empty text, so an empty cell is stored as "0"
    // and not as NULL.
    if (f.isLogic()) return QStringLiteral("%1").arg(yes(t) ? 1 : 0);
    // A typed null string makes the column NULL instead of storing empty text.
    if (t.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    if (f.isNumber()) return numberText(t).isEmpty() ? t : numberText(t);
    if (f.isDate()) {
        const QDate d = TextToDate(t);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
    }
    return t;
}

namespace {
void insertMemoRows(DbConnection& db, const QString& table, const MemoKey& k, int inid, const QList<MemoField>& fields,
                    const QList<QStringList>& rows, bool withOutKey = false)
{
    const QString cols = columnList(fields);
    // Each mark brings its own leading comma, so two fields give ", ?, ?" and no fields still
    // leave a valid statement.
    const QString marks = QStringLiteral(", ?").repeated(int(fields.size()));
    const QString sql = QStringLiteral("INSERT INTO %1 (iperiod, csign, ino_id, inid%2%3) VALUES (?, ?, ?, ?%4%5)")
                            .arg(table, cols.isEmpty() ? QString() : QLatin1Char(',') + cols,
                                 withOutKey ? QStringLiteral(", ioutperiod, coutsign, coutno_id") : QString(), marks,
                                 withOutKey ? QStringLiteral(", ?, ?, ?") : QString());
    for (const QStringList& r : rows) {
        // The values must follow the column order of the statement: four key values, the memo
        // fields, then the outside key, which comes from the current header and not from k. Cells
        // missing in a short row are stored like empty ones.
        QVariantList p{k.iperiod, k.csign, k.ino_id, inid};
        for (int i = 0; i < fields.size(); ++i) p << memoValue(fields[i], i < r.size() ? r[i] : QString());
        if (withOutKey) p << head().ioutperiod << head().coutsign << head().coutno_id;
        db.Execute(sql, p);
    }
}
} // namespace

// Must run inside the caller's transaction, since the locks and the comparison are worth nothing
// once it ends. False means that the line is gone or its memo rows differ from asLoaded; nothing
// has been written then.
bool correctLineMemo(DbConnection& db, const MemoKey& k, int inid, const QList<MemoField>& fields, const QList<QStringList>& asLoaded,
                     const QList<QStringList>& rows)
{
    // Every writer of the voucher's rows locks its lines first: from here to the commit nobody
    // else writes them or their memo rows.
    QString lock = QStringLiteral("SELECT inid FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?");
    if (!db.isSqlite()) lock += QStringLiteral(" FOR UPDATE");
    bool lineThere = false;
    {
        DbRecordset rs = db.OpenRecordset(lock, {k.ibook, k.iperiod, k.isignseq, k.ino_id});
        // The loop reads to the end and does not stop at the line, so that the rows of the whole
        // voucher are fetched and locked.
        for (; !rs.Eof(); rs.MoveNext())
            if (rs.integer(QStringLiteral("inid")) == inid) lineThere = true;
    }
    if (!lineThere) return false;
    if (memoKeys(fields, storedMemoRows(db, k.iperiod, k.csign, k.ino_id, inid, fields)) != memoKeys(fields, asLoaded)) return false;
    db.Execute(QStringLiteral("DELETE FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ? AND inid = ?"),
               {k.iperiod, k.csign, k.ino_id, inid});
    insertMemoRows(db, QStringLiteral("GL_CodeRemark"), k, inid, fields, rows);
    return true;
}

// Replaces the memo rows of one line; an empty rows list just deletes them. With correction set,
// GL_CodeRemark is changed too, and a refused correction returns false before the work table is
// touched, so that table still holds the rows as loaded.
bool saveMemoRows(int inid, const QList<MemoField>& fields, const QList<QStringList>& rows, bool correction)
{
    const PzCallState& c = pzc();
    const PzHead& h = c.head;
    const MemoKey k{h.ibook, h.iperiod, h.isignseq, h.csign, h.ino_id};
    // A correction always concerns a stored voucher, so it goes to tmpCodeRemark even if the mode
    // and system would point to the outside table.
    const bool outside = !correction && isOutsideMemo();
    DbConnection& db = acc();
    DbTransaction tr(db);
    // The work table holds the rows as the window loaded them.
    if (correction && !correctLineMemo(db, k, inid, fields, readMemoRows(inid, fields), rows)) return false;
    if (outside) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?").arg(c.tmpWbCodeRemark),
                   {inid, h.ioutperiod, h.coutsign, h.coutno_id});
        insertMemoRows(db, c.tmpWbCodeRemark, k, inid, fields, rows, true);
    } else {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(c.tmpCodeRemark), {inid});
        insertMemoRows(db, c.tmpCodeRemark, k, inid, fields, rows);
    }
    tr.commit();
    return true;
}

// Replaces the line's work rows with what GL_CodeRemark holds now, so a later correction is
// compared with the current state. The transaction keeps the line from being left without rows if
// the copy fails after the delete.
void reloadLineMemo(int inid)
{
    const PzCallState& c = pzc();
    const PzHead& h = c.head;
    DbConnection& db = acc();
    DbTransaction tr(db);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(c.tmpCodeRemark), {inid});
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ? AND inid = ? ORDER BY i_id")
                   .arg(c.tmpCodeRemark, c.remarkCols),
               {h.iperiod, h.csign, h.ino_id, inid});
    tr.commit();
}

} // namespace gl::pz

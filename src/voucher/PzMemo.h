#pragma once
// Memo data of a voucher line: the memo items an account carries, the rows of the call's memo
// work tables and their save (work table, or the stored rows of a posted voucher).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gl {
class DbConnection;
}

namespace gl::pz {

// One memo item of the account set.
struct MemoField {
    QString ename;       // column in the memo tables
    QString cname;       // caption
    QString type;        // "文本", "日期", "数字" or "逻辑"
    int len = 0;         // length of a text
    int dec = 0;         // decimals of a number
    QString def;         // default value ("" when none)
    QString archive;     // archive a text is chosen from ("" when typed freely)
    QString archiveField;
    bool isText() const { return type == QStringLiteral("文本"); }
    bool isDate() const { return type == QStringLiteral("日期"); }
    bool isNumber() const { return type == QStringLiteral("数字"); }
    bool isLogic() const { return type == QStringLiteral("逻辑"); }
};

// Memo items of the account in item order (items whose column name is not a plain name are
// left out: they have no column in the memo tables).
QList<MemoField> memoFields(const QString& ccode);
// The memo columns (dataCols, joined with ",") as the select list of a copy from a memo work
// table into table, each value written as its column's type there.
QString memoCopyList(DbConnection& db, const QString& table, const QString& dataCols);
// The line already has memo rows in the work table.
bool hasMemoRows(int inid);
// The window works on outside vouchers of the calling system ("IA", "AR", "AP" in modes 5, 7, 8).
bool isOutsideMemo();

// Rows of the line as the grid shows them, one text per item.
QList<QStringList> readMemoRows(int inid, const QList<MemoField>& fields);
// Cell checks: "" when accepted; a date is rewritten "yyyy-mm-dd".
QString checkMemoCell(const MemoField& f, QString& text);
// Value stored for a cell text: trimmed text, number, 1/0 for yes/no; NULL for an empty cell.
QVariant memoValue(const MemoField& f, const QString& text);

// Replaces the line's memo rows (work table of own or outside vouchers; in the correction case
// also the stored rows) in one transaction. False, with nothing written, when in the correction
// case another station changed the line's stored rows since the window loaded them (the work
// table's rows are what it loaded). Throws DbError.
bool saveMemoRows(int inid, const QList<MemoField>& fields, const QList<QStringList>& rows, bool correction);
// The work table's rows of the line again as they are stored (after a refused correction).
void reloadLineMemo(int inid);

// The key of a saved voucher's memo rows and of its lines.
struct MemoKey {
    int ibook = 0, iperiod = 0, isignseq = 0;
    QString csign;
    int ino_id = 0;
};
// The stored memo rows of one line as the grid shows them, in entry order.
QList<QStringList> storedMemoRows(DbConnection& db, int iperiod, const QString& csign, int ino_id, int inid, const QList<MemoField>& fields);
// Correction of one line of a posted voucher inside the caller's transaction: the voucher's
// lines are locked, and only when the line's stored rows are still asLoaded (compared as a set,
// each value by its item's kind) they are replaced by rows. False, nothing written, when they
// changed meanwhile or the voucher is gone.
bool correctLineMemo(DbConnection& db, const MemoKey& key, int inid, const QList<MemoField>& fields, const QList<QStringList>& asLoaded,
                     const QList<QStringList>& rows);

} // namespace gl::pz

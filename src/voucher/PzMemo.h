#pragma once
// Memo data of a voucher line: the memo items an account carries, the rows of the call's memo
// work tables and their save (work table, or the stored rows of a posted voucher).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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
// also the stored rows) in one transaction. Throws DbError.
void saveMemoRows(int inid, const QList<MemoField>& fields, const QList<QStringList>& rows, bool correction);

} // namespace gl::pz

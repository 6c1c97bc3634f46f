/*
 * Keeps the choice of memo columns per account: GL_CodeRemarkItem holds the chosen column names,
 * AutoSetFieldInf the captions shown for them. MemoCandidates and MemoChosen split the columns
 * into those still on offer and those taken, both as captions. SaveMemoItems turns captions back
 * into column names and uses MemoChosen again to detect a change since the caller's read.
 */
#include "MemoItems.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

namespace gl::settings {

namespace {
const QStringList& keyCaptions()
{
    static const QStringList k = {QStringLiteral("会计期间"), QStringLiteral("凭证类别"), QStringLiteral("凭证号"), QStringLiteral("分录号")};
    return k;
}
// Spliced into the SQL as text, quotes and brackets included, because one bound parameter cannot
// stand for a list.
const char* kKeyColumns = "('iperiod','csign','ino_id','inid')";
} // namespace

QStringList MemoAccounts(DbConnection& acc)
{
    QStringList out;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bend = 1 ORDER BY ccode"));
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("ccode")).trimmed() + QStringLiteral("  ") + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

QStringList MemoCandidates(DbConnection& acc, const QString& code)
{
    QStringList out;
    // The IS NOT NULL in the subquery matters: a single NULL inside a NOT IN list keeps the
    // condition from ever being true, and no candidate would be offered.
    DbRecordset rs = acc.OpenRecordset(
        QStringLiteral("SELECT cFieldCName FROM AutoSetFieldInf WHERE CTableCode = 'CodeRemark' AND cFieldEName NOT IN %1 "
                       "AND cFieldEName NOT IN (SELECT RemarkItem FROM GL_CodeRemarkItem WHERE ccode = ? AND RemarkItem IS NOT NULL) "
                       "ORDER BY AutoId")
            .arg(QLatin1String(kKeyColumns)),
        {code});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString c = rs.str(QStringLiteral("cFieldCName")).trimmed();
        if (!keyCaptions().contains(c)) out << c;
    }
    return out;
}

QStringList MemoChosen(DbConnection& acc, const QString& code)
{
    QStringList out;
    DbRecordset rs = acc.OpenRecordset(
        QStringLiteral("SELECT b.cFieldCName FROM GL_CodeRemarkItem a INNER JOIN AutoSetFieldInf b ON a.RemarkItem = b.cFieldEName "
                       "WHERE b.CTableCode = 'CodeRemark' AND a.ccode = ? ORDER BY a.i_id"),
        {code});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cFieldCName")).trimmed();
    return out;
}

QString MemoItemsChangedText()
{
    return QStringLiteral("备查项已被其他用户修改，请关闭后重新打开[科目指定备查项]。");
}

void SaveMemoItems(DbConnection& acc, const QString& code, const QStringList& captions, const QStringList& asRead)
{
    DbTransaction tx(acc);
    // Saves of memo items take turns from here; the compare and the writes see the same rows.
    acc.lockRows(QStringLiteral("GL_CodeRemarkItem"), QStringLiteral("ccode = ?"), {code});
    // The lists are compared in order, so the same items stored in another order also count as a
    // change.
    if (MemoChosen(acc, code) != asRead) throw DbError(1, MemoItemsChangedText());
    acc.Execute(QStringLiteral("DELETE FROM GL_CodeRemarkItem WHERE ccode = ?"), {code});
    for (const QString& cap : captions) {
        const QVariant name = acc.scalar(
            QStringLiteral("SELECT cFieldEName FROM AutoSetFieldInf WHERE CTableCode = 'CodeRemark' AND cFieldCName = ?"), {cap});
        // Throwing here skips the commit, so the delete above does not take effect either.
        if (!name.isValid() || name.isNull()) throw DbError(1, QStringLiteral("备查项[") + cap + QStringLiteral("]不存在"));
        acc.Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES (?, ?)"), {code, name.toString()});
    }
    // isUsed is rebuilt for all accounts together: first it is cleared on each non-key column,
    // then set on those that some account still names. In the reverse order every mark would be
    // lost.
    acc.Execute(QStringLiteral("UPDATE AutoSetFieldInf SET isDefined = 0, isUsed = 0 WHERE CTableCode = 'CodeRemark' AND cFieldEName NOT IN %1")
                    .arg(QLatin1String(kKeyColumns)));
    acc.Execute(QStringLiteral("UPDATE AutoSetFieldInf SET isDefined = 0, isUsed = 1 WHERE CTableCode = 'CodeRemark' AND cFieldEName IN "
                               "(SELECT DISTINCT RemarkItem FROM GL_CodeRemarkItem WHERE RemarkItem IS NOT NULL)"));
    tx.commit();
}

} // namespace gl::settings

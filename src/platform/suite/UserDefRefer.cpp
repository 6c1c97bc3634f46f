/*
 * Reads the definition of a voucher-head item from userdef and uses it to decide where its pick
 * list comes from. PickUserDefValue turns that decision into a ReferSource, runs the shared pick
 * list and returns the first column of the chosen row. Database errors count as no choice.
 */
#include "UserDefRefer.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/suite/ReferDialog.h"

namespace gl::suite {

bool ReadUserDefItem(DbConnection& acc, int n, UserDefItem& item)
{
    // The item number is part of the stored name: n = 3 looks for 自定义项3.
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("select * from userdef where cClass = ? and cItem = ?"),
                                       {QStringLiteral("单据头"), QStringLiteral("自定义项%1").arg(n)});
    if (rs.Eof()) return false;
    item.iDataSource = rs.integer(QStringLiteral("iDataSource"));
    item.bInput = rs.integer(QStringLiteral("bInput")) != 0;
    item.ilength = rs.integer(QStringLiteral("ilength"));
    item.bCheckVal = rs.integer(QStringLiteral("bCheckVal")) != 0;
    item.bFixLength = rs.integer(QStringLiteral("bFixLength")) != 0;
    item.bArchive = rs.integer(QStringLiteral("bArchive")) != 0;
    item.cRelArchive = rs.str(QStringLiteral("cRelArchive"));
    item.cRelField = rs.str(QStringLiteral("cRelField"));
    return true;
}

bool PickUserDefValue(DbConnectionPtr acc, QWidget* parent, int n, const QString& text, QString& value)
{
    if (!acc) return false;
    try {
        UserDefItem def;
        const bool haveDef = ReadUserDefItem(*acc, n, def);
        ReferSource s;
        s.title = QStringLiteral("自定义项参照");
        if (haveDef && def.iDataSource != 0) {
            // The related archive and field of the item's definition: a table of this account
            // set only; any other name lists nothing.
            const QString relField = findDataColumn(*acc, def.cRelArchive.trimmed(), def.cRelField.trimmed());
            // An archive or field that is not found ends here, before any dialog opens.
            if (relField.isEmpty()) return false;
            s.from = def.cRelArchive.trimmed();
            s.columns = {relField};
            s.captions = {QStringLiteral("档案值")};
        } else {
            // An item without a definition also takes this branch; its subquery then finds no cId
            // and the list is empty.
            s.from = QStringLiteral("userdefine");
            s.columns = {QStringLiteral("cValue"), QStringLiteral("cAlias")};
            s.captions = {QStringLiteral("档案值"), QStringLiteral("别名")};
            s.where = QStringLiteral("cid = (SELECT cId FROM userdef WHERE cClass = ? AND cItem = ?)");
            s.params = {QStringLiteral("单据头"), QStringLiteral("自定义项%1").arg(n)};
        }
        // Takes at most two columns: the related field alone, or both value and alias, so typing
        // an alias finds its value.
        s.searchCols = s.columns.mid(0, 2);
        s.orderBy = s.columns.first();
        ReferRow row;
        if (!runRefer(acc, s, text.trimmed(), row, parent)) return false;
        // referRows stores its keys in lower case, so cValue has to be looked up as cvalue.
        value = row.value(s.columns.at(0).toLower()).toString();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace gl::suite

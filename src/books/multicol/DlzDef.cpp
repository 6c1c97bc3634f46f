/*
 * Stores user-defined multi-column ledgers as groups of rows in GL_bmulti, one row per analysis
 * column, with the ledger's own settings repeated on every row. A definition is loaded or built
 * from account children, checked, then saved by deleting the held rows and inserting new ones. The
 * row identities carried in the columns link a load to the later save, which compares them with
 * the stored ones to notice a change made elsewhere.
 */
#include "books/multicol/DlzDef.h"

#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QSet>
#include <algorithm>

namespace gl::books::multicol {

namespace {

const QString kDlzChanged = QStringLiteral("该记录可能已被修改或删除！");

// Only bSingle is read for the method, because saving writes bDouble as its opposite. The id is
// the identity a later save must present as held.
DlzDefColumn dlzDefColumnOf(const DbRecordset& rs)
{
    DlzDefColumn col;
    col.id = rs.int64(QStringLiteral("i_id"));
    col.debit = rs.flag(QStringLiteral("bd_c"));
    col.code = rs.str(QStringLiteral("cCodeS"));
    col.caption = rs.str(QStringLiteral("cNames"));
    col.amount = rs.flag(QStringLiteral("bSingle"));
    col.output = rs.integer(QStringLiteral("is_f"));
    return col;
}

// The order by i_id matters: saveDlzDefinition compares this list element by element with the
// sorted held ids.
QList<qint64> dlzStoredIds(DbConnection& c, const QString& name)
{
    QList<qint64> ids;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT i_id FROM GL_bmulti WHERE cName = ? ORDER BY i_id"), {name});
         !rs.Eof(); rs.MoveNext())
        ids << rs.int64(QStringLiteral("i_id"));
    return ids;
}

} // namespace

// Saving numbers the rows of a definition from 1, so the filter on iNid = 1 picks one row for each
// name.
QList<DlzListRow> listDlzDefinitions(DbConnection& c)
{
    QList<DlzListRow> out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cName, cCode, ctext FROM GL_bmulti WHERE iNid = 1 ORDER BY cName"));
    for (; !rs.Eof(); rs.MoveNext())
        out << DlzListRow{rs.str(QStringLiteral("cName")), rs.str(QStringLiteral("cCode")), rs.str(QStringLiteral("ctext"))};
    return out;
}

bool dlzNameExists(DbConnection& c, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM GL_bmulti WHERE cName = ?"), {name.trimmed()}).toInt() > 0;
}

std::optional<DlzDefinition> loadDlzDefinition(DbConnection& c, const QString& name)
{
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_bmulti WHERE cName = ? ORDER BY iNid"), {name.trimmed()});
    // The ledger's settings come from the first row. The recordset is not advanced before the
    // loop, so that same row also gives the first column.
    if (rs.Eof()) return std::nullopt;
    DlzDefinition d;
    d.name = rs.str(QStringLiteral("cName"));
    d.account = rs.str(QStringLiteral("cCode"));
    d.remark = rs.str(QStringLiteral("ctext"));
    d.front = rs.flag(QStringLiteral("bb_e"));
    d.debitAnalysis = rs.flag(QStringLiteral("bd"));
    d.creditAnalysis = rs.flag(QStringLiteral("bC"));
    d.outputBalance = rs.flag(QStringLiteral("Byex"));
    for (; !rs.Eof(); rs.MoveNext()) d.columns << dlzDefColumnOf(rs);
    return d;
}

QString dlzOutputText(int output)
{
    switch (output) {
    case DlzAmount: return QStringLiteral("金额");
    case DlzQtyAmount: return QStringLiteral("数量金额");
    case DlzFcAmount: return QStringLiteral("外币金额");
    default: return QStringLiteral("数量外币");
    }
}

int dlzOutputOf(const QString& text)
{
    if (text == QStringLiteral("金额")) return DlzAmount;
    if (text == QStringLiteral("数量金额")) return DlzQtyAmount;
    if (text == QStringLiteral("外币金额")) return DlzFcAmount;
    // A text that matches none of the three becomes DlzQtyFc, in step with the default branch of
    // dlzOutputText.
    return DlzQtyFc;
}

QString dlzCaption(const QString& text) { return SysObject::CutBytes(text.trimmed(), 20); }

QString defaultDlzName(const QString& accountName)
{
    // The limit of 15 makes the result fit 20 bytes: seven Chinese characters are 14 bytes, and
    // the three added ones bring it to exactly 20. Eight characters, 16 bytes, are kept without
    // the suffix.
    if (SysObject::ByteLen(accountName) < 15) return accountName + QStringLiteral("多栏账");
    return SysObject::CutBytes(accountName, 20);
}

// An empty list gives true, since first() is reached only inside the loop.
bool dlzCanBeBehind(const QList<DlzDefColumn>& cols)
{
    for (const DlzDefColumn& col : cols)
        if (col.debit != cols.first().debit || col.amount != cols.first().amount || col.output != DlzAmount) return false;
    return true;
}

void applyDlzBehind(DlzDefinition& d)
{
    d.front = false;
    d.outputBalance = true;
    // With neither side chosen the first column decides. If it is a credit column, debitAnalysis
    // becomes false, creditAnalysis true and all columns are set to credit; without columns the
    // side is debit.
    if (!d.debitAnalysis && !d.creditAnalysis) {
        d.debitAnalysis = d.columns.isEmpty() || d.columns.first().debit;
        d.creditAnalysis = !d.debitAnalysis;
    }
    const bool amount = d.columns.isEmpty() || d.columns.first().amount;
    for (DlzDefColumn& col : d.columns) {
        col.debit = d.debitAnalysis;
        col.amount = amount;
        col.output = DlzAmount;
    }
}

QList<DlzDefColumn> autoDlzColumns(SysObject& sys, const DlzDefinition& d)
{
    QList<DlzDefColumn> cols;
    KmPro km;
    // A blank or unknown account gives no columns rather than an error.
    if (d.account.isEmpty() || !sys.GetKmPro(d.account, km)) return cols;
    // The prefix finds all accounts below, and the grade keeps the direct children: for 5501 at
    // grade 1, 550101 qualifies at grade 2 and 55010101 at grade 3 does not. The code is escaped
    // so that a wildcard character in it is matched literally.
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode, ccode_name, ccode_engl, bproperty FROM code WHERE ccode LIKE ? ESCAPE '!' AND igrade = ? "
                       "ORDER BY ccode"),
        {likeEscape(d.account) + QLatin1Char('%'), km.Grade + 1});
    for (; !rs.Eof(); rs.MoveNext()) {
        DlzDefColumn col;
        col.debit = rs.flag(QStringLiteral("bproperty"));
        col.code = rs.str(QStringLiteral("ccode"));
        col.caption = dlzCaption(sys.LangId() == 1 ? rs.str(QStringLiteral("ccode_name")) : rs.str(QStringLiteral("ccode_engl")));
        cols << col;
    }
    // An account without children stops here, so the front layout does not get a lone column for
    // the account itself.
    if (cols.isEmpty()) return cols;
    if (!d.front) {
        // Behind the balance all columns share one direction: credit analysis is asked first, then
        // debit analysis, and with neither the first child's own direction is used.
        const bool debit = d.creditAnalysis ? false : d.debitAnalysis ? true : cols.first().debit;
        for (DlzDefColumn& col : cols) col.debit = debit;
    } else {
        DlzDefColumn own;
        own.debit = !sys.KmField(d.account, 7).toBool();
        own.code = d.account;
        own.caption = dlzCaption(km.Name);
        cols.prepend(own);
    }
    return cols;
}

QString checkDlzColumnCode(SysObject& sys, const QList<DlzDefColumn>& cols, int row, QString& code, QString& caption)
{
    if (code.trimmed().isEmpty()) return QStringLiteral("科目编码必须输入！");
    // With this mark a single space means that several accounts fit, and an empty text that none
    // does, so the two cases get different messages.
    const QString resolved = sys.ResolveKm(code.trimmed(), SysObject::kKmMarkAmbiguous);
    if (resolved.isEmpty()) return QStringLiteral("科目编码输入错误！");
    if (resolved == QStringLiteral(" ")) return QStringLiteral("请选择一具体科目！");
    for (int i = 0; i < cols.size(); ++i)
        if (i != row && cols[i].code == resolved) return QStringLiteral("不能定义重复栏目编码！");
    // Code and caption are changed only after all checks have passed; on a refusal the caller's
    // texts stay as typed.
    code = resolved;
    caption = dlzCaption(sys.KmName(resolved));
    return {};
}

DlzCheck checkDlzDefinition(SysObject& sys, DbConnection& c, const DlzDefinition& d, const QString& originalName)
{
    // The first failure ends the check, so the order here is the order in which the user meets the
    // messages. For grid faults the row is the index in d.columns.
    if (d.columns.isEmpty()) return {DlzCheck::Add, -1, QStringLiteral("必须输入多栏账栏目信息，否则按[取消]键退出！")};
    const QString name = d.name.trimmed();
    if (name.isEmpty()) return {DlzCheck::Name, -1, QStringLiteral("多栏账名称必须输入！")};
    // A name belongs to one definition: another one's name is refused whatever its account.
    if (name != originalName.trimmed() && dlzNameExists(c, name)) return {DlzCheck::Name, -1, QStringLiteral("多栏账名称不能相同！")};
    QSet<QString> seen;
    for (int i = 0; i < d.columns.size(); ++i) {
        const DlzDefColumn& col = d.columns[i];
        if (col.code.trimmed().isEmpty()) return {DlzCheck::Grid, i, QStringLiteral("科目编码必须输入！")};
        // Duplicates are compared by resolved code, so two ways of typing the same account still
        // collide.
        const QString code = sys.ResolveKm(col.code.trimmed());
        if (code.trimmed().isEmpty()) return {DlzCheck::Grid, i, QStringLiteral("科目编码输入错误！")};
        if (col.caption.trimmed().isEmpty()) return {DlzCheck::Grid, i, QStringLiteral("栏目名称必须输入！")};
        if (seen.contains(code)) return {DlzCheck::Grid, i, QStringLiteral("不能定义重复栏目编码！")};
        seen.insert(code);
    }
    return {};
}

void saveDlzDefinition(DbConnection& c, DlzDefinition& d, const QString& originalName, const QList<qint64>& heldIds)
{
    const QString name = d.name.trimmed();
    DbTransaction tx(c);
    // The rows held must still be the stored rows of the definition; a definition another
    // station saved meanwhile is not overwritten. One deleted meanwhile is written anew.
    c.lockRows(QStringLiteral("GL_bmulti"), QStringLiteral("cName = ?"), {originalName.trimmed()});
    // A new definition has no original name and skips the comparison. Held ids are sorted in a
    // copy, so 7, 5 matches stored 5, 7.
    if (!originalName.trimmed().isEmpty()) {
        const QList<qint64> stored = dlzStoredIds(c, originalName.trimmed());
        QList<qint64> held = heldIds;
        std::sort(held.begin(), held.end());
        if (!stored.isEmpty() && stored != held) throw DbError(0, kDlzChanged);
    }
    for (qint64 id : heldIds) c.Execute(QStringLiteral("DELETE FROM GL_bmulti WHERE i_id = ?"), {id});
    // The name is tested again inside the transaction, because another station may have taken it
    // after checkDlzDefinition ran.
    if (name != originalName.trimmed() && dlzNameExists(c, name)) throw DbError(0, QStringLiteral("多栏账名称不能相同！"));
    const QVariant remark = d.remark.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(d.remark);
    const QString sql = QStringLiteral(
        "INSERT INTO GL_bmulti (cName, iNid, cCode, ctext, bb_e, bd, bC, Byex, cCodeS, cNames, bd_c, bSingle, bDouble, is_f)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // iNid is the position from 1, which restores the column order on loading. The analysis flags
    // are written as 0 in the front layout, and Byex as 1 in the behind layout, whatever d holds.
    // The cut caption and new id go back into d.
    for (int i = 0; i < d.columns.size(); ++i) {
        DlzDefColumn& col = d.columns[i];
        col.caption = dlzCaption(col.caption);
        col.id = c.insertReturningId(sql, {name, i + 1, d.account, remark, d.front ? 1 : 0,
                                           !d.front && d.debitAnalysis ? 1 : 0, !d.front && d.creditAnalysis ? 1 : 0,
                                           d.front ? (d.outputBalance ? 1 : 0) : 1, col.code, col.caption, col.debit ? 1 : 0,
                                           col.amount ? 1 : 0, col.amount ? 0 : 1, col.output});
    }
    tx.commit();
    // The name and balance setting are aligned with the stored rows only after the commit.
    d.name = name;
    if (!d.front) d.outputBalance = true;
}

void deleteDlzDefinition(DbConnection& c, const QString& name)
{
    DbTransaction tx(c);
    c.Execute(QStringLiteral("DELETE FROM GL_bmulti WHERE cName = ?"), {name.trimmed()});
    tx.commit();
}

} // namespace gl::books::multicol

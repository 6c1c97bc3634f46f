/*
 * Loads, checks, saves and deletes ledger definitions kept as rows of GL_bmultiGroup, where one
 * definition spreads over many rows that share a name. LoadSynDef rebuilds the groups, items and
 * calculated columns from the sorted rows and stamps the result with a fingerprint. SaveSynDef
 * renumbers what is left after removals, compares that fingerprint with the stored rows and
 * replaces them in one transaction. CheckSynDef holds the rules that saving and the ledger run
 * rely on. Groups and calculated columns are addressed by a number that has to equal their array
 * position plus one.
 */
#include "books/compmc/SynDef.h"

#include "common/formula/Formula.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/TextBytes.h"

#include <QCryptographicHash>
#include <stdexcept>

namespace gl::books::compmc {

namespace {

// The position is the index of the selection box, the text is the number of the user-defined item:
// index 4 is "08". Code that wants the item itself converts the text, not the index.
const char* const kSynDefCodes[] = {"", "01", "02", "03", "08", "09", "10", "11", "12", "13", "14"};

// Empty text is bound as a typed NULL, so optional columns hold NULL and not an empty string.
// synRowsStamp turns both into empty text, so they hash alike.
QVariant synNullable(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

// The order is shared with the value lists of the inserts in SaveSynDef, and the count with the
// loop bound in synRowsStamp. A column added here has to be added there too.
const QString kSynRowCols = QStringLiteral(
    "cname, ctext, cass, cClass, cType, iGroupNum, cSubName, ccode, cDef, bye, iSubNum, bd_c, cCodes, cAss_Code,"
    " cDef_name, cnames, is_f, bSingle, bdouble");

// Fingerprint of the stored rows of a definition.
QString synRowsStamp(DbConnection& c, const QString& name)
{
    // The fixed sort makes the hash depend on the content and not on the order in which the
    // database happens to return the rows.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ") + kSynRowCols +
                                         QStringLiteral(" FROM GL_bmultiGroup WHERE cname = ? ORDER BY cType, iGroupNum, iSubNum"),
                                     {name});
    QCryptographicHash h(QCryptographicHash::Sha1);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n)
        for (int i = 0; i < 19; ++i) {
            h.addData(rs.value(i).toString().toUtf8());
            // The separator keeps field borders in the hash; "ab","c" and "a","bc" would otherwise
            // feed the same bytes.
            h.addData(QByteArrayView("\x1f", 1));
        }
    // An empty stamp never equals a hex digest, so SaveSynDef also notices that a loaded
    // definition has been deleted meanwhile.
    if (n == 0) return QString();
    return QString::fromLatin1(h.result().toHex());
}

bool synIsOperator(const QString& op)
{
    return op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") || op == QLatin1String("/");
}

} // namespace

// Returns positions in items, not copies, so a caller can write back through them, as BuildSynGrid
// does with column numbers. An unknown group number gives an empty list.
QVector<int> SynDef::itemsOf(int groupNum) const
{
    QVector<int> out;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].iGroupNum == groupNum) out << i;
    return out;
}

// Works like itemsOf on calcItems. The array order is the order of calculation, because operands
// are computed from left to right.
QVector<int> SynDef::operandsOf(int calcNum) const
{
    QVector<int> out;
    for (int i = 0; i < calcItems.size(); ++i)
        if (calcItems[i].iGroupNum == calcNum) out << i;
    return out;
}

QStringList SynAssKinds()
{
    return {QStringLiteral("部门核算"), QStringLiteral("项目核算"), QStringLiteral("客户往来"), QStringLiteral("供应商往来"),
            QStringLiteral("个人往来")};
}

QString SynOutputLabel(int isF)
{
    switch (isF) {
    case 1: return QStringLiteral("数量金额");
    case 2: return QStringLiteral("外币金额");
    case 3: return QStringLiteral("数量外币");
    default: return QStringLiteral("金额");
    }
}

// An empty label counts as 金额, and a label that is not compared here falls through to 3.
int SynOutputKind(const QString& label)
{
    if (label == QStringLiteral("金额") || label.isEmpty()) return 0;
    if (label == QStringLiteral("数量金额")) return 1;
    if (label == QStringLiteral("外币金额")) return 2;
    return 3;
}

// Index 0 and indexes outside 1 to 10 give empty text, which a group keeps as "no user-defined
// item".
QString SynDefCode(int index)
{
    return index > 0 && index <= 10 ? QString::fromLatin1(kSynDefCodes[index]) : QString();
}

// Zero means empty or unknown, so callers also use the result as a validity test: "09" gives 5,
// "04" gives 0.
int SynDefIndex(const QString& cDef)
{
    for (int i = 1; i <= 10; ++i)
        if (cDef == QLatin1String(kSynDefCodes[i])) return i;
    return 0;
}

QVector<SynDefListRow> ListSynDefs(DbConnection& c)
{
    QVector<SynDefListRow> out;
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("SELECT cname, ctext FROM GL_bmultiGroup ORDER BY cname, cType, iGroupNum, iSubNum"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString name = rs.str(QStringLiteral("cname"));
        // Sorting by name first makes the rows of a definition adjacent, so comparing with the
        // last entry is enough. The remark comes from the first row; SaveSynDef writes the same
        // one on each row.
        if (!out.isEmpty() && out.last().name == name) continue;
        out.push_back({name, rs.str(QStringLiteral("ctext"))});
    }
    return out;
}

bool SynDefExists(DbConnection& c, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cname = ?"), {name.trimmed()}).toInt() > 0;
}

// Works on a local value and assigns it at the end, so out keeps its old content when no item row
// is found.
bool LoadSynDef(DbConnection& c, const QString& rawName, SynDef& out)
{
    const QString name = rawName.trimmed();
    SynDef d;
    d.name = name;
    // Groups and calculated columns begin where cSubName changes, in the order iGroupNum, iSubNum.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_bmultiGroup WHERE cname = ? ORDER BY cType, iGroupNum, iSubNum"),
                                     {name});
    bool any = false;
    QString lastSub[4];
    bool started[4] = {false, false, false, false};
    for (; !rs.Eof(); rs.MoveNext()) {
        const int type = rs.integer(QStringLiteral("cType"));
        // The heading texts are repeated on the rows, so the first item row is enough; any is set
        // just below and stops later rows from replacing them.
        if (!any && type == 1) {
            d.text = rs.str(QStringLiteral("ctext"));
            d.cass = rs.str(QStringLiteral("cass"));
            d.cClass = rs.str(QStringLiteral("cClass"));
        }
        const QString sub = rs.str(QStringLiteral("cSubName"));
        if (type == 1) {
            any = true;
            // The started flag lets the first group open even when its name is empty, because
            // lastSub is empty then too. Group settings come from the row that opens the group;
            // further rows with that name only add items.
            if (!started[1] || sub != lastSub[1]) {
                SynGroup g;
                g.iGroupNum = rs.integer(QStringLiteral("iGroupNum"));
                g.cSubName = sub;
                g.cCode = rs.str(QStringLiteral("ccode"));
                g.cDef = rs.str(QStringLiteral("cDef"));
                g.bYe = rs.integer(QStringLiteral("bye")) != 0;
                d.groups << g;
            }
            SynItem it;
            it.iGroupNum = rs.integer(QStringLiteral("iGroupNum"));
            it.cCodes = rs.str(QStringLiteral("cCodes"));
            it.iSubNum = rs.integer(QStringLiteral("iSubNum"));
            it.cNames = rs.str(QStringLiteral("cnames"));
            it.bd_c = rs.integer(QStringLiteral("bd_c")) != 0;
            it.cAss_Code = rs.str(QStringLiteral("cAss_Code"));
            it.cDef_name = rs.str(QStringLiteral("cDef_name"));
            it.is_f = rs.integer(QStringLiteral("is_f"));
            it.bSingle = rs.integer(QStringLiteral("bSingle")) != 0;
            it.bDouble = rs.integer(QStringLiteral("bdouble")) != 0;
            d.items << it;
        } else if (type == 2) {
            if (!started[2] || sub != lastSub[2]) {
                SynGroup g;
                g.iGroupNum = rs.integer(QStringLiteral("iGroupNum"));
                g.cSubName = sub;
                d.calcs << g;
            }
            SynItem op;
            op.iGroupNum = rs.integer(QStringLiteral("iGroupNum"));
            op.iSubNum = rs.integer(QStringLiteral("iSubNum"));
            op.cCodes = rs.str(QStringLiteral("cCodes"));
            op.cDef_name = rs.str(QStringLiteral("cDef_name"));
            op.cNames = rs.str(QStringLiteral("cnames"));
            op.is_f = rs.integer(QStringLiteral("is_f"));
            d.calcItems << op;
        } else if (type == 3) {
            // Here the name column holds the user item's number as text: "07" sets defShown[6].
            // Text that is no number converts to 0 and is skipped by the range test.
            const int n = sub.toInt();
            if (n >= 1 && n <= 16) d.defShown[n - 1] = true;
        }
        if (type >= 1 && type <= 3) {
            started[type] = true;
            lastSub[type] = sub;
        }
    }
    if (!any) return false;
    // SaveSynDef compares this stamp with the stored rows, so it has to travel with the definition
    // from loading to saving.
    d.stamp = synRowsStamp(c, name);
    out = d;
    return true;
}

namespace {

// What the rows of a definition can hold: numbers in array order (a removed entry keeps its
// place until the write closes the gap), every item and operand under an entry, and texts
// within their columns. "" when it fits, else the reason.
QString synStoreCheck(const SynDef& def, const QString& name)
{
    // The limits count bytes through textBytes, not characters. An empty result means the text
    // fits, which is what lets the checks below chain on why.
    auto tooLong = [](const QString& what, const QString& text, int bytes) {
        return textBytes(text) > bytes ? QStringLiteral("%1[%2]太长，不能超过%3个字节！").arg(what, text, QString::number(bytes)) : QString();
    };
    QString why = tooLong(QStringLiteral("多栏账名称"), name, 60);
    if (why.isEmpty()) why = tooLong(QStringLiteral("备注"), def.text, 60);
    if (!why.isEmpty()) return why;
    if (!def.cass.isEmpty() && !SynAssKinds().contains(def.cass)) return QStringLiteral("辅助核算[%1]不合法！").arg(def.cass);
    if (def.cass == QStringLiteral("项目核算") && def.cClass.isEmpty()) return QStringLiteral("请定义项目大类！");
    if (!(why = tooLong(QStringLiteral("项目大类"), def.cClass, 12)).isEmpty()) return why;
    for (int gi = 0; gi < def.groups.size(); ++gi) {
        const SynGroup& g = def.groups[gi];
        // Removed groups still count here. SaveSynDef collects items by group number, so two
        // groups numbered 2 would each take the same items.
        if (g.iGroupNum != gi + 1) return QStringLiteral("栏目组[%1]的序号不连续！").arg(g.cSubName);
        if (!(why = tooLong(QStringLiteral("栏目组名称"), g.cSubName.trimmed(), 60)).isEmpty()) return why;
        if (!(why = tooLong(QStringLiteral("核算科目"), g.cCode, 15)).isEmpty()) return why;
        if (!g.cDef.isEmpty() && SynDefIndex(g.cDef) == 0) return QStringLiteral("栏目组[%1]的自定义项不合法！").arg(g.cSubName);
    }
    for (const SynItem& it : def.items) {
        if (it.iGroupNum < 1 || it.iGroupNum > def.groups.size())
            return QStringLiteral("栏目[%1]不属于任何栏目组！").arg(it.cNames);
        if (!(why = tooLong(QStringLiteral("科目编码"), it.cCodes, 15)).isEmpty()) return why;
        if (!(why = tooLong(QStringLiteral("辅助项"), it.cAss_Code, 20)).isEmpty()) return why;
        if (!(why = tooLong(QStringLiteral("自定义项"), it.cDef_name, 60)).isEmpty()) return why;
        // The two analysis flags must differ: an item with both set, or with neither, is refused.
        if (it.is_f < 0 || it.is_f > 3 || it.bSingle == it.bDouble)
            return QStringLiteral("栏目[%1]的输出内容或分析方式不合法！").arg(it.cNames);
    }
    for (int ci = 0; ci < def.calcs.size(); ++ci) {
        const SynGroup& g = def.calcs[ci];
        if (g.iGroupNum != ci + 1) return QStringLiteral("计算栏[%1]的序号不连续！").arg(g.cSubName);
        if (!(why = tooLong(QStringLiteral("计算栏名称"), g.cSubName.trimmed(), 60)).isEmpty()) return why;
    }
    for (const SynItem& op : def.calcItems) {
        if (op.iGroupNum < 1 || op.iGroupNum > def.calcs.size())
            return QStringLiteral("运算项[%1]不属于任何计算栏！").arg(op.cNames);
        // Operand text that is too long is refused, while SaveSynDef cuts item names. An operand
        // text has to stay exactly as it was offered, or SynOperandKind cannot match it to its
        // item.
        if (!(why = tooLong(QStringLiteral("运算项"), op.cNames, 40)).isEmpty()) return why;
    }
    return QString();
}

} // namespace

// Checks def as edited, copies what is not removed into w with fresh numbers, checks w and then
// writes it. With a non-empty oldName, def.stamp has to be the one LoadSynDef produced for that
// name. def is not updated, so its numbers and stamp can be out of date afterwards; load again
// before another save.
void SaveSynDef(DbConnection& c, const SynDef& def, const QString& oldNameRaw)
{
    const QString name = def.name.trimmed();
    const QString oldName = oldNameRaw.trimmed();
    if (name.isEmpty()) throw std::invalid_argument("多栏账名称不能为空！");
    if (const QString why = synStoreCheck(def, name); !why.isEmpty()) throw std::invalid_argument(why.toStdString());
    // The rules hold for what is written: removed entries left out, numbers consecutive.
    SynDef w;
    w.name = name;
    w.text = def.text;
    w.cass = def.cass;
    w.cClass = def.cass == QStringLiteral("项目核算") ? def.cClass : QString();
    w.defShown = def.defShown;
    // Maps the old number of each kept group to its new one. With groups 1, 2, 3 and group 2
    // removed it holds 1 to 1 and 3 to 2. The operand loop needs the map complete, so groups are
    // copied before calculated columns.
    QHash<int, int> newGroupNo;
    for (const SynGroup& g : def.groups) {
        if (g.bDeleted) continue;
        SynGroup ng = g;
        ng.iGroupNum = int(w.groups.size()) + 1;
        newGroupNo.insert(g.iGroupNum, ng.iGroupNum);
        w.groups << ng;
        int sub = 0;
        for (int i : def.itemsOf(g.iGroupNum)) {
            SynItem it = def.items[i];
            it.iGroupNum = ng.iGroupNum;
            it.iSubNum = ++sub;
            // The cut comes before CheckSynDef, so two names of a group that differ only beyond 40
            // bytes are refused as equal.
            it.cNames = cutTextBytes(it.cNames.trimmed(), 40);
            w.items << it;
        }
    }
    for (const SynGroup& g : def.calcs) {
        if (g.bDeleted) continue;
        SynGroup nc = g;
        nc.iGroupNum = int(w.calcs.size()) + 1;
        w.calcs << nc;
        int pos = 0;
        for (int i : def.operandsOf(g.iGroupNum)) {
            SynItem op = def.calcItems[i];
            op.iGroupNum = nc.iGroupNum;
            op.iSubNum = ++pos;
            bool ok = false;
            const int ref = op.cCodes.toInt(&ok);
            // In the example above an operand on group 3 now names group 2. One on the removed
            // group gets "0", which CheckSynDef refuses, so the save stops with a message and no
            // dangling reference is stored.
            op.cCodes = ok && newGroupNo.contains(ref) ? QString::number(newGroupNo.value(ref)) : QStringLiteral("0");
            w.calcItems << op;
        }
    }
    const QString why = CheckSynDef(w);
    if (!why.isEmpty()) throw std::invalid_argument(why.toStdString());

    DbTransaction t(c);
    // Locking comes before the duplicate and stamp tests, so the old rows cannot change between
    // the comparison and the delete.
    c.lockRows(QStringLiteral("GL_bmultiGroup"), QStringLiteral("cname = ?"), {oldName});
    // A new definition has an empty oldName and is therefore tested as well. Keeping the name
    // skips the test, because the rows found would be its own.
    if (name != oldName && SynDefExists(c, name)) throw std::invalid_argument("多栏账名称重复！");
    if (!oldName.isEmpty() && synRowsStamp(c, oldName) != def.stamp)
        throw std::invalid_argument("该记录可能已被修改或删除！");
    if (!oldName.isEmpty()) c.Execute(QStringLiteral("DELETE FROM GL_bmultiGroup WHERE cname = ?"), {oldName});
    const QString insert = QStringLiteral("INSERT INTO GL_bmultiGroup (") + kSynRowCols +
                           QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant text = synNullable(w.text), cass = synNullable(w.cass), cls = synNullable(w.cClass);
    // A group has no row of its own; its settings are repeated on each item row. This works
    // because CheckSynDef refuses a group without items, which would otherwise vanish on saving.
    for (const SynGroup& g : w.groups)
        for (int i : w.itemsOf(g.iGroupNum)) {
            const SynItem& it = w.items[i];
            c.Execute(insert, {name, text, cass, cls, 1, g.iGroupNum, g.cSubName, g.cCode, synNullable(g.cDef), g.bYe ? 1 : 0,
                               it.iSubNum, it.bd_c ? 1 : 0, it.cCodes, synNullable(it.cAss_Code), synNullable(it.cDef_name),
                               it.cNames, it.is_f, it.bSingle ? 1 : 0, it.bDouble ? 1 : 0});
        }
    for (const SynGroup& g : w.calcs)
        for (int i : w.operandsOf(g.iGroupNum)) {
            const SynItem& op = w.calcItems[i];
            // Columns that an operand does not use get fixed fillers, which LoadSynDef does not
            // read back for this row type.
            c.Execute(insert, {name, text, cass, cls, 2, g.iGroupNum, g.cSubName, QStringLiteral("2"), synNullable(QString()), 0,
                               op.iSubNum, 0, op.cCodes, synNullable(QString()), synNullable(op.cDef_name), op.cNames, op.is_f, 0, 0});
        }
    int d = 0;
    for (int n = 1; n <= 16; ++n) {
        if (!w.defShown[n - 1]) continue;
        // d numbers the rows without gaps, while the item's own number goes into the name column:
        // items 3 and 7 shown give row 1 with "03" and row 2 with "07".
        ++d;
        c.Execute(insert, {name, text, cass, cls, 3, d, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("3"),
                           synNullable(QString()), 0, 3, 0, QStringLiteral("3"), synNullable(QString()), synNullable(QString()),
                           QStringLiteral("3"), 3, 0, 0});
    }
    t.commit();
}

int DeleteSynDef(DbConnection& c, const QString& name)
{
    return int(c.Execute(QStringLiteral("DELETE FROM GL_bmultiGroup WHERE cname = ?"), {name.trimmed()}));
}

// Builds the texts by the rule that SynOperandKind compares with, so a change to one has to be
// made in both. Item texts are cut, the three totals are not.
QStringList SynOperandTexts(const SynDef& def)
{
    QStringList out;
    for (const SynGroup& g : def.groups) {
        if (g.bDeleted) continue;
        for (int i : def.itemsOf(g.iGroupNum)) out << cutTextBytes(g.cSubName + QLatin1Char('_') + def.items[i].cNames, 40);
        out << g.cSubName + QStringLiteral("借合计") << g.cSubName + QStringLiteral("贷合计") << g.cSubName + QStringLiteral("余额");
    }
    return out;
}

// Resolves an operand by its text, since only the group number and the wording are stored. If
// group 2 is 销售 and has an item 华北, cCodes "2" with cNames 销售_华北 gives 4. itemIndex is written for
// kind 4 only and keeps its value otherwise.
int SynOperandKind(const SynDef& def, const SynItem& op, int* itemIndex)
{
    bool ok = false;
    const int g = op.cCodes.toInt(&ok);
    // The number serves as a one-based position in groups, which holds only while the groups are
    // numbered in array order.
    if (!ok || g < 1 || g > def.groups.size()) return 0;
    const SynGroup& grp = def.groups[g - 1];
    const QString& n = grp.cSubName;
    if (op.cNames == n + QStringLiteral("借合计")) return 1;
    if (op.cNames == n + QStringLiteral("贷合计")) return 2;
    if (op.cNames == n + QStringLiteral("余额")) return 3;
    // An item operand: the group's text with the item's name, as the dialog cut it; of several
    // items with the same cut text the last one in order.
    int found = -1;
    for (int i : def.itemsOf(grp.iGroupNum))
        if (cutTextBytes(n + QLatin1Char('_') + def.items[i].cNames, 40) == op.cNames) found = i;
    if (found < 0) return 0;
    if (itemIndex) *itemIndex = found;
    return 4;
}

// Stops at the first broken rule, so the order of the checks decides which message the user sees.
// bDeleted is not looked at: a group marked as removed counts like any other, which is why
// SaveSynDef passes its renumbered copy.
QString CheckSynDef(const SynDef& def)
{
    if (def.groups.isEmpty()) return QStringLiteral("您至少定义一个栏目组！");
    if (def.groups.size() > 5) return QStringLiteral("您最多只能定义五组栏目！");
    for (int gi = 0; gi < def.groups.size(); ++gi) {
        const SynGroup& g = def.groups[gi];
        if (g.iGroupNum != gi + 1) return QStringLiteral("栏目组[%1]的序号不连续！").arg(g.cSubName);
        if (g.cSubName.trimmed().isEmpty()) return QStringLiteral("栏目组名称不能为空！");
        if (def.itemsOf(g.iGroupNum).isEmpty()) return QStringLiteral("栏目组[%1]：请定义子栏目！").arg(g.cSubName);
        for (int gj = 0; gj < gi; ++gj)
            if (def.groups[gj].cSubName == g.cSubName) return QStringLiteral("栏目组名称不能相同！");
    }
    for (const SynItem& it : def.items) {
        if (it.iGroupNum < 1 || it.iGroupNum > def.groups.size()) return QStringLiteral("栏目[%1]不属于任何栏目组！").arg(it.cNames);
        if (it.cCodes.trimmed().isEmpty()) return QStringLiteral("科目编码必须输入！");
        if (it.cNames.trimmed().isEmpty()) return QStringLiteral("栏目名称必须输入！");
    }
    for (const SynGroup& g : def.groups) {
        QStringList keys, names;
        for (int i : def.itemsOf(g.iGroupNum)) {
            const SynItem& it = def.items[i];
            // An account may appear twice in a group when its auxiliary code or user value
            // differs. Keys and names are compared within one group, so another group may repeat
            // them.
            const QString key = it.cCodes + QLatin1Char(' ') + it.cAss_Code + QLatin1Char(' ') + it.cDef_name;
            if (keys.contains(key)) return QStringLiteral("科目+辅助项+自定义项不能重复！");
            if (names.contains(it.cNames)) return QStringLiteral("栏目名称不能相同！");
            keys << key;
            names << it.cNames;
        }
    }
    for (int ci = 0; ci < def.calcs.size(); ++ci) {
        const SynGroup& calc = def.calcs[ci];
        if (calc.iGroupNum != ci + 1) return QStringLiteral("计算栏[%1]的序号不连续！").arg(calc.cSubName);
        if (calc.cSubName.trimmed().isEmpty()) return QStringLiteral("计算栏名称不能为空！");
        for (int cj = 0; cj < ci; ++cj)
            if (def.calcs[cj].cSubName == calc.cSubName) return QStringLiteral("计算栏名称不能重复！");
    }
    for (const SynItem& op : def.calcItems)
        if (op.iGroupNum < 1 || op.iGroupNum > def.calcs.size())
            return QStringLiteral("运算项[%1]不属于任何计算栏！").arg(op.cNames);
    if (def.calcs.size() > 10) return QStringLiteral("您最多只能定义十组计算栏！");
    for (const SynGroup& calc : def.calcs) {
        const QVector<int> ops = def.operandsOf(calc.iGroupNum);
        if (ops.size() < 2) return QStringLiteral("计算栏[%1]：至少要有一个计算公式！").arg(calc.cSubName);
        if (ops.size() > 4) return QStringLiteral("计算栏[%1]最多只能有四个运算项！").arg(calc.cSubName);
        // The formula the evaluator runs: only operand placeholders and the four operators,
        // left to right; stored texts never enter it.
        QString formula;
        for (int k = 0; k < ops.size(); ++k) {
            const SynItem& op = def.calcItems[ops[k]];
            const bool last = k == ops.size() - 1;
            // An operator belongs to the operand in front of it, so the last operand must have
            // none and the others must have one.
            if (last ? !op.cDef_name.isEmpty() : !synIsOperator(op.cDef_name))
                return QStringLiteral("计算栏[%1]的运算符[%2]不合法！").arg(calc.cSubName, op.cDef_name);
            if (op.is_f < 0 || op.is_f > 2) return QStringLiteral("计算栏[%1]的取数类型不合法！").arg(calc.cSubName);
            bool ok = false;
            const int g = op.cCodes.toInt(&ok);
            if (!ok || g < 1 || g > def.groups.size())
                return QStringLiteral("计算栏[%1]引用的栏目组不存在！").arg(calc.cSubName);
            if (SynOperandKind(def, op) == 0)
                return QStringLiteral("计算栏[%1]的运算项[%2]不存在！").arg(calc.cSubName, op.cNames);
            // The brackets force the order of entry. Operators + then * give ((V())+V())*V(), so 2
            // + 3 * 4 comes to 20 and not 14.
            formula = k == 0 ? QStringLiteral("V()") : QStringLiteral("(%1)%2V()").arg(formula, def.calcItems[ops[k - 1]].cDef_name);
        }
        QList<formula::FormulaTerm> terms;
        if (formula::parseFormula(formula, &terms) != 0 || terms.size() != ops.size())
            return QStringLiteral("计算栏[%1]的公式不合法！").arg(calc.cSubName);
    }
    return QString();
}

} // namespace gl::books::compmc

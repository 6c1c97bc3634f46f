#pragma once
// Comprehensive multi-column ledger definitions (综合多栏账): column groups with their item
// columns, calculated columns with their operands and the listed user-defined item columns,
// stored as rows of GL_bmultiGroup (cType 1 item, 2 operand, 3 user-defined item).
//
// A definition is a value held by the window that edits or shows it; nothing is program-wide.
// Every text reaches SQL as a bound value. Names are stored trimmed.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace gl {
class DbConnection;
class SysObject;
}

namespace gl::books::compmc {

// A column group, or the head of a calculated column (then only iGroupNum, cSubName and iJeCol).
struct SynGroup {
    int iGroupNum = 0;
    QString cSubName;
    QString cCode;          // the group's account (核算科目)
    QString cDef;           // "01".."03", "08".."14" or empty
    bool bYe = false;       // outputs a balance column
    int bDeleted = 0;
    // Grid columns set by the layout (0 = none).
    int iJfCol = 0, iDfCol = 0, iFxCol = 0, iJeCol = 0, iSlCol = 0, iWbCol = 0, iHlCol = 0, iDjCol = 0;
};

// An item column of a group, or an operand of a calculated column.
struct SynItem {
    int iGroupNum = 0;
    QString cCodes;         // item: account; operand: referenced group number as text
    int iSubNum = 0;
    QString cNames;         // item: column name; operand: operand text
    bool bd_c = true;       // item: true 借
    QString cAss_Code;
    QString cDef_name;      // item: user-defined value; operand: operator after it
    int is_f = 0;           // item: 0 金额 1 数量金额 2 外币金额 3 数量外币; operand: 0 金额 1 数量 2 外币
    bool bSingle = true;    // analysis "金额"
    bool bDouble = false;   // analysis "余额"
    int iJeCol = 0, iSlCol = 0, iWbCol = 0;
    int bNoQc = 0;          // -1: left out of its group's opening
};

struct SynDef {
    QString name, text;
    QString cass;           // "" for 无, else 部门核算/项目核算/客户往来/供应商往来/个人往来
    QString cClass;         // project class with 项目核算
    QVector<SynGroup> groups;
    QVector<SynItem> items;      // by group, then iSubNum
    QVector<SynGroup> calcs;
    QVector<SynItem> calcItems;  // by calculated column, then position
    std::array<bool, 16> defShown{};
    // Fingerprint of the stored rows when the definition was read ("" for a new one).
    QString stamp;

    // Items of a group (by iGroupNum), in order.
    QVector<int> itemsOf(int groupNum) const;
    QVector<int> operandsOf(int calcNum) const;
};

// The auxiliary kinds of a ledger, in the order of the boxes.
QStringList SynAssKinds();
// Output-content and analysis labels.
QString SynOutputLabel(int isF);
int SynOutputKind(const QString& label);
// cDef of the group's user-defined item box index 0..10 and back.
QString SynDefCode(int index);
int SynDefIndex(const QString& cDef);

struct SynDefListRow {
    QString name, text;
};
// One row per definition, by name.
QVector<SynDefListRow> ListSynDefs(DbConnection& c);
bool SynDefExists(DbConnection& c, const QString& name);
// Reads a definition; false when it has no column-group row.
bool LoadSynDef(DbConnection& c, const QString& name, SynDef& out);
// Writes the definition in one transaction, replacing the rows of oldName (empty for a new
// one). Refuses (std::invalid_argument with the message) a definition that breaks its rules,
// a name another definition has, and rows of oldName changed since they were read.
// DbError when the database fails; nothing is stored then.
void SaveSynDef(DbConnection& c, const SynDef& def, const QString& oldName);
// Deletes every row of the definition; the number of rows removed.
int DeleteSynDef(DbConnection& c, const QString& name);

// Operand texts offered for the calculated columns (group_item cut to 40 bytes, 借合计, 贷合计, 余额).
QStringList SynOperandTexts(const SynDef& def);
// What an operand names within its group: 1 debit total, 2 credit total, 3 balance, 4 item
// (itemIndex set), 0 nothing.
int SynOperandKind(const SynDef& def, const SynItem& operand, int* itemIndex = nullptr);
// "" when the definition can be laid out and computed; else the reason. Checks the groups,
// items and every calculated column (operators, referenced groups, operand texts).
QString CheckSynDef(const SynDef& def);

} // namespace gl::books::compmc

#pragma once
// Table-driven archives of the suite: a definition of the table and its fields, and a store
// that loads, checks and writes rows in one transaction each. The editors and lookups of
// every archive (departments, persons, customers, ...) are built on it.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace gl {
class DbRecordset;
}

namespace gl::suite {

enum class FieldKind { Text, Int, Flag, Money, Float, Date, Choice };

struct FieldDef {
    QString column;     // database column (also the objectName of its edit control)
    QString caption;    // column heading and label
    FieldKind kind = FieldKind::Text;
    int maxLen = 0;     // text: longest value in characters (0 = unchecked)
    bool required = false;
    bool key = false;   // part of the row's key: fixed once saved
    bool codeText = false; // letters, digits and '-', '_', '.' only (codes)
    bool listed = true; // shown in the grid
    QString choiceSql;  // Choice: "select code, name from ..." (first column is stored)
    bool choiceBlank = true; // Choice: an empty entry is offered
    QVariant defaultValue;
    // Choice from a fixed list: (stored value, shown text); an int value is stored as a number.
    QList<QPair<QVariant, QString>> options;
    bool emptyOk = false;  // a key that may be empty ('')
    bool hidden = false;   // kept in the row but not shown in the dialog
    bool virtualField = false; // not a column: loaded by loadExtra, saved by the hooks
    bool readOnly = false; // shown, never edited
};

using Row = QVariantMap; // column (as defined) -> value

struct ArchiveDef;
// Hook results are error texts; empty = fine.
using RowCheck = std::function<QString(DbConnection&, const ArchiveDef&, const Row& row, bool isNew)>;
using RowHook = std::function<void(DbConnection&, const ArchiveDef&, const Row& row)>;
using KeyCheck = std::function<QString(DbConnection&, const ArchiveDef&, const Row& row)>;

struct ArchiveDef {
    QString title;       // window caption, e.g. "部门档案"
    QString functionId;  // right / task id
    QString table;
    QString kindName;    // noun for messages, e.g. "部门"
    QList<FieldDef> fields;
    QString orderBy;     // column list
    QString where;       // fixed condition (program text, no user input)
    QVariantList whereParams;
    RowCheck check;      // extra checks before a save
    KeyCheck canDelete;  // refuses a delete with a reason
    RowHook afterInsert; // inside the insert's transaction
    RowHook beforeDelete; // inside the delete's transaction
    RowHook afterUpdate;
    // Completes a row before it is checked and saved (derived columns).
    std::function<void(DbConnection&, const ArchiveDef&, Row& row, bool isNew)> prepare;
    // Fills virtual fields of a loaded row.
    std::function<void(DbConnection&, const ArchiveDef&, Row& row)> loadExtra;

    const FieldDef* field(const QString& column) const;
    QStringList keyColumns() const;
    QString codeColumn() const;   // first key column
};

class ArchiveStore {
public:
    ArchiveStore(DbConnectionPtr conn, ArchiveDef def);
    const ArchiveDef& def() const { return def_; }
    DbConnection& conn() { return *conn_; }

    std::vector<Row> rows(); // in the definition's order
    // Row of a key, or an empty map.
    Row find(const Row& key);
    // Checks and writes. Return an error text ("" = saved). Nothing is half-saved.
    // update and remove take the row as it was read: when it carries stored columns besides
    // the keys and the stored row no longer holds those values, they refuse.
    QString insert(const Row& row);
    QString update(const Row& oldKey, const Row& row);
    QString remove(const Row& key);
    // Checks only (as insert/update would).
    QString validate(const Row& row, bool isNew, const Row& oldKey = {});

private:
    void readNumbers(Row& row) const;
    QStringList storedColumns() const;
    Row readRow(const DbRecordset& rs);
    QString keyWhere(const Row& key, QVariantList& params) const;
    QVariant toDb(const FieldDef& f, const QVariant& v) const;
    // Why a row read earlier may not be written now ("" = unchanged since it was read). Inside
    // the save's transaction: the stored row is locked until the commit.
    QString changedSinceRead(const Row& loaded, bool removing = false);

    DbConnectionPtr conn_;
    ArchiveDef def_;
};

// True when every character is a letter, digit, '-', '_' or '.'.
bool isCodeText(const QString& s);

} // namespace gl::suite

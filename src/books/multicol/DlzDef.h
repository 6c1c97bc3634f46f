#pragma once
// User-defined multi-column ledger definitions (GL_bmulti): one row per analysis column.
// Reading, checking, automatic columns, saving in one transaction and deleting.
#include "platform/db/DbConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace gl {
class SysObject;
}

namespace gl::books::multicol {

// Output content of a column (is_f).
enum DlzOutput { DlzAmount = 0, DlzQtyAmount = 1, DlzFcAmount = 2, DlzQtyFc = 3 };

struct DlzDefColumn {
    qint64 id = 0;          // i_id of the stored row, 0 when not stored
    bool debit = true;      // bd_c: 借
    QString code;           // cCodeS
    QString caption;        // cNames
    bool amount = true;     // bSingle (金额); false = bDouble (余额)
    int output = DlzAmount; // is_f
};

struct DlzDefinition {
    QString name;
    QString account;        // cCode
    QString remark;         // ctext as typed ("" stored as NULL when blank)
    bool front = false;     // bb_e: analysis columns in front
    bool debitAnalysis = false;  // bd (behind layout)
    bool creditAnalysis = false; // bC (behind layout)
    bool outputBalance = true;   // Byex (front layout choice; always true behind)
    QList<DlzDefColumn> columns;
};

// One line of the list window: a definition with the values of its first row.
struct DlzListRow {
    QString name, account, remark;
};

// Every definition once, in name order.
QList<DlzListRow> listDlzDefinitions(DbConnection& c);
// The definition of a name (trimmed), or nothing when it has no row.
std::optional<DlzDefinition> loadDlzDefinition(DbConnection& c, const QString& name);
bool dlzNameExists(DbConnection& c, const QString& name);

// Texts of the column cells.
QString dlzOutputText(int output);
int dlzOutputOf(const QString& text); // "金额" 0, "数量金额" 1, "外币金额" 2, else 3
// A caption as stored: trimmed, at most 20 bytes (a Chinese character counts 2).
QString dlzCaption(const QString& text);
// Default name for an account name: name + "多栏账" under 15 bytes, else its first 20 bytes.
QString defaultDlzName(const QString& accountName);
// Every column has the first column's direction and method and outputs amounts only.
bool dlzCanBeBehind(const QList<DlzDefColumn>& cols);
// Applies the behind layout's rules: one direction from the analysis side, one method, amounts.
void applyDlzBehind(DlzDefinition& d);

// Columns derived from the accounts one grade below the definition's account (自动编制),
// in code order; the front layout adds the account itself first with the opposite direction.
QList<DlzDefColumn> autoDlzColumns(SysObject& sys, const DlzDefinition& d);

// A failed check: the message and where the focus goes.
struct DlzCheck {
    enum Field { None, Add, Name, Grid } field = None;
    int row = -1;
    QString message;
    bool ok() const { return message.isEmpty(); }
};
// The checks of a save in their order. originalName: the name the definition was loaded
// under ("" for a new one); any other definition of the name is refused.
DlzCheck checkDlzDefinition(SysObject& sys, DbConnection& c, const DlzDefinition& d, const QString& originalName);
// The rule of a typed column code: "" when good (code replaced by the canonical code and
// caption by the account's name), else the message.
QString checkDlzColumnCode(SysObject& sys, const QList<DlzDefColumn>& cols, int row, QString& code, QString& caption);

// Replaces the rows held by heldIds (a definition loaded or saved before) with the columns
// of d, in one transaction; writes the new identities into d. Throws DbError; refuses with
// "该记录可能已被修改或删除！" when the stored rows of originalName are no longer those held.
void saveDlzDefinition(DbConnection& c, DlzDefinition& d, const QString& originalName, const QList<qint64>& heldIds);
// Deletes a definition in one transaction. Throws DbError.
void deleteDlzDefinition(DbConnection& c, const QString& name);

} // namespace gl::books::multicol

#pragma once
// Small services of the voucher component: date texts, look-ups, options, templates and
// user-defined items.
#include "platform/suite/UserDefRefer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gl {
class DbConnection;
}

namespace gl::pz {

// Date texts ("yyyy.mm.dd").
QString ParseDate(const QString& v);       // "." and "/" read as "-"; "yyyy-mm-dd" when a date
bool IsDateText(QString& v);               // rewrites v as "yyyy.mm.dd" when it is a date
QString DateToText(const QDate& d);
QString DateToText(const QString& v);
QDate TextToDate(const QString& v);        // invalid when not a date

// Look-ups on the company database.
int GetSignSeq(const QString& csign);      // 32767 when the type does not exist
QString GetFirstSign();
QString GetLastBillDate(int signSeq);      // "yyyy-mm-dd" or ""
QString GetSysName(const QString& sysId);
QString GetKmAnyClass(const QString& ccode);
QString ReadAccOption(const QString& sysId, const QString& key); // "False" when missing
int GetZBMsg();
bool optionTrue(const QString& sys, const QString& key);

// Print template of a key: [0] ititleres, [1] head, [2] tail. False (message shown) when missing.
bool GetPzPrintTemplate(const QString& tableCode, QStringList& answer);
// Adds the print template row of a key when the set has none.
void EnsurePzPrintTemplate(const QString& tableCode, int titleRes, const QString& title, const QString& head, const QString& tail);
// Names of the operators of the account set, in name order; empty when they cannot be read.
QStringList AccOperatorNames();

// User-defined items.
using suite::UserDefItem;
QString userDefineCid(int n);              // "01".."09", "10", 36..41
bool GetUserDef(int n, UserDefItem& item);
QVariant UserDefToValue(int n, const QString& text);
bool UserDefineExists(const QString& value, int n);
bool ValueInTable(const QString& value, const QString& table, const QString& field, const QString& type);
void AddUserDefine(const QString& value, int n);
// The same on a connection of the caller's: a value another station adds at the same moment is
// kept once.
void AddUserDefine(DbConnection& db, const QString& value, int n);

} // namespace gl::pz

#pragma once
// The generated-voucher interchange table VouchTemp of a workstation: its layout, the
// preparation every generation run starts with, the question about unposted vouchers and
// the hand-over of the table to the voucher window in the transfer style.
#include "TransferEngine.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <functional>

namespace gl {
class LoginObject;
class SysObject;
class TableDef;
}

namespace gl::transfer {

// "tempdb.VouchTemp_<station>".
QString vouchTempName(const SysObject& sys);
// The layout: the columns of a generated line and the typed user-defined voucher items,
// index vouch_wpost.
TableDef vouchTempDef(SysObject& sys);
// Drops and creates the table of this workstation; returns its name. Throws DbError.
QString prepareVouchTemp(SysObject& sys);

// Whether months 1..month hold unposted lines; with some, asks monthText +
// "月之前有未记账凭证,是否继续结转?" and returns false on No.
bool confirmUnposted(SysObject& sys, int month, const QString& monthText);

// The header every line of a generated voucher repeats.
struct VouchTempHead {
    QString csign;
    QString cbill;
    QDate doutbilldate;
    int ioutperiod = 0;
    QString coutsign;      // business word of the transfer kind
    QString coutno_id;     // outside number
};
// Appends line inid of a voucher (empty texts become NULL).
void addVouchTempLine(DbConnection& c, const QString& table, const VouchTempHead& h, int inid, const OneTempRow& l);

// Writes one generated voucher of the lines (inid 1..n) under a new outside number, dated the
// login's business date, in one transaction. lineWritten, when given, hears the number of each
// line before it is written.
void writeGeneratedVoucher(SysObject& sys, LoginObject* login, const QString& table, const QString& sign, const QString& coutsign,
                           const std::vector<OneTempRow>& lines, const std::function<void(int)>& lineWritten = {});

// Line progress of the sales-cost vouchers: "正在生成第 " + n + "条分录" to progress.
std::function<void(int)> lineProgress(const std::function<void(const QString&)>& progress);

// The next outside voucher number ("PZ", "GL") for a generated voucher; throws DbError
// when none could be drawn after a few tries.
QString newOutsideNumber(SysObject& sys, LoginObject* login);

// The rows as the voucher window reads and marks them.
DbRecordset openVouchTemp(SysObject& sys);

// Shows the vouchers of the table in the voucher window in the transfer style under the
// function's right; returns when the window has closed.
void handOverVouchTemp(SysObject& sys, LoginObject* login, const QString& functionId);

} // namespace gl::transfer

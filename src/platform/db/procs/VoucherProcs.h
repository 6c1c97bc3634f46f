#pragma once
// Values every writer of vouchers stores the same way: the outside (clue) number of a voucher
// and the counter accounts of its lines.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace gl {
class DbConnection;
}

namespace gl::procs {

// The outside-number counter: one row per (type, flag) in ap_cancelno, raised by count in a
// transaction on c (nested in the caller's when one is open). Returns the first of the count
// numbers taken; two callers never get the same number.
qint64 Ap_Proc_CancelNo(DbConnection& c, const QString& cType, const QString& cFlag, qint64 count = 1);

// The counter accounts (ccode_equal) of a line: the accounts of the other side's lines in line
// order, each once, joined by ",", as many as fit before the text reaches 50 bytes.
QString oppositeCodesText(const QStringList& otherSideCodes);

// A line's amounts as stored. On an account with a fixed side (cclassany_engl "借" or "贷") a
// line of the other side moves to the fixed side negated and coutsysver reads "false"; a line
// on it reads "true". Other accounts keep the line as it is, coutsysver NULL.
struct SidedAmounts {
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    QVariant coutsysver;
};
SidedAmounts fixedSideAmounts(const SidedAmounts& line, const QString& fixedSide);

} // namespace gl::procs

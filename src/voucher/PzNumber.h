#pragma once
// Voucher numbers: the next free number, manual numbers and the reservations in GL_mvcontrol;
// the clue numbers of own vouchers.
#include "platform/db/DbConnection.h"

#include <QString>

namespace gl::pz {

// Smallest free number of the period and type (gaps first); with reserve, the number is
// reserved for this station. 0 when none could be given (message shown).
int GetNewVoucherNo(int period, const QString& csign, bool reserve, const QString& authId = {});
bool HasNumberGap(int period, const QString& csign);
// 0 reserved, 1 held by another station, 2 a voucher with the number exists, 3 number 0.
int LockVoucherNo(int period, const QString& csign, int no, bool showMessages, const QString& authId);
// The line naming who holds a refused reservation or lock ("\r\n锁定者：工作站[host]，操作员[name]");
// HolderLine takes the holder text of PzSession::lockHolder.
QString HolderText(const QString& station, const QString& user);
QString HolderLine(const QString& holder);
// The reason of a batch row refused by another station's lock, with its holder when known.
QString LockedRowText(const QString& holder);
// Removes this station's reservation of the number and its edit reservation.
void releaseVoucherNo(int period, const QString& csign, int no);

// The clue number for a voucher, on a connection of its own; "" when it could not be drawn
// after a few tries (the error text is put in error).
QString CancelApNo(const QString& cType, const QString& cFlag, QString* error = nullptr);

} // namespace gl::pz

#pragma once
// Balance-direction rules of the opening balances and the voucher-reference parser used
// by the auxiliary opening windows.
#include "common/ledger/TrialBalance.h"
#include "platform/db/Money.h"

#include <QString>

namespace gl {
class SysObject;
}

namespace gl::opening {

// Direction texts as stored in a balance row: Chinese ("借"/"贷"/"平") and English ("Dr"/"Cr"/"-").
struct QcDir {
    QString cn;
    QString en;
    bool operator==(const QcDir&) const = default;
};

// Direction of a signed amount (signed on the normal side); replaces the amount by its
// magnitude. Returns the value pair text "'借', 'Dr'", "'贷', 'Cr'" or "'平', '-'".
QString GetQcDirSql(Money& amount, bool debitSide);
QString GetQcDirSql(double& amount, bool debitSide);
// The same as a structured pair, for binding.
QcDir GetQcDir(Money& amount, bool debitSide);
// Chinese and English value of a pair text: its first three and last four characters.
QString DirPairCn(const QString& pair);
QString DirPairEn(const QString& pair);
// Strips the quotes and blanks of a pair part: "'借'" -> "借", " '-'" -> "-".
QString DirPartValue(const QString& part);

// Splits a typed voucher reference "type-number". False when malformed.
bool ParseVoucherNo(const QString& ref, QString& voucherType, QString& voucherNo);
// The refusal of a voucher number of an opening item (two lines: the form and the limit).
QString BadOpeningVoucherNoText();

// Auxiliary type code of an account from its accounting flags ("" for none).
QString FzhsType(bool bPerson, bool bCustom, bool bSupply, bool bDepart, bool bItem);

// "科目[code]正在被…编辑，请稍候再试！" naming the holder of the lock the last LockCode refused.
QString LockedText(SysObject& sys, const QString& code);

} // namespace gl::opening

namespace gl::opening {
// Window that takes the opening of a leaf account with auxiliary type fz ("frmWL", "frmBmxm"
// or "" when the opening is typed in the grid).
QString AuxWindowFor(const QString& fz, bool cusDisplay, bool venDisplay);
// Hover caption of an auxiliary type ("个人往来", ...); English variant when langId is not 1.
QString AuxCaption(const QString& fz, int langId = 1);
// Types whose auxiliary accounting includes projects (they need a project class).
bool AuxHasProject(const QString& fz);
} // namespace gl::opening

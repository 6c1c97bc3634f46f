#pragma once
// Corresponding transfers (对应结转): the closing balance of every last-grade sub-account of a
// definition's out account, per auxiliary key where it keeps them, is moved to the
// sub-account at the same position under each in account, scaled by the in account's
// coefficient. A definition whose coefficients add up to exactly 1 gives its last share the
// rounding remainder, so that its lines add up to the balance. Each definition is one voucher.
#include "periodend/transfer/def/CorrespondAux.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

struct OneTempRow;

// One row of the selection list: a definition's out side with one of its in accounts.
struct DyjzRow {
    QString tranId, sign, digest, idoc;
    QString outCode, outName, outAux;
    QString inCode, inName, inAux;
    QString coef;            // "#0.00###"
    CorrespondKeys outKeys, inKeys;
    bool full = false;       // the definition's coefficients add up to exactly 1 over several in accounts
    bool ticked = false;
};

// Every definition, one row per in account, in number order.
QList<DyjzRow> LoadDyjzRows(SysObject& sys);

// A coefficient text in units of 0.00001 (at most five decimals, rounded half away from
// zero beyond); an empty or unreadable text counts 0.
qint64 coefUnits(const QString& text);
// value × coefficient rounded half away from zero to decimals (0..4).
Money scaleByCoef(Money value, qint64 coefUnits, int decimals);

// The business word of the generated vouchers.
QString correspondOutSign(SysObject& sys);

struct DyjzResult {
    bool ran = false; // false: stopped by a question or a message, nothing handed over
    int vouchers = 0;
    int lines = 0;
};

// Writes the vouchers of the ticked rows for month into the workstation's VouchTemp. Messages
// go through the message box; progress receives "正在生成第 … 条分录". A database failure
// throws DbError.
DyjzResult generateCorrespond(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<DyjzRow>& rows,
                              const std::function<void(const QString&)>& progress = {});

// The run as the generation window's OK does it: generation, then the voucher window under
// "GL1504" when vouchers were written.
void DyjzGenerate(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<DyjzRow>& rows,
                  const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

#pragma once
// Signing engines: the cashier's signature (ccashier of the voucher) and the supervisor's
// (a gl_ltdata1 row), single and batch, and the void / restore command of the entry window.
#include "PzAudit.h"

namespace gl::pz {

// True when the voucher carries the cashier's signature (cashier) or the supervisor's.
// Any failure answers false.
bool CashierMaster(PzSession& s, int period, const QString& csign, int no, bool cashier);

PzResult signVoucher(PzSession& s, const VoucherKey& k, bool master, const QString& authId, PzFlags* out = nullptr);
PzResult cancelSign(PzSession& s, const VoucherKey& k, bool master, const QString& authId, PzFlags* out = nullptr);
BatchResult batchSign(PzSession& s, const QList<VoucherKey>& list, bool master, const QString& authId, const BatchProgress& progress = {});
BatchResult batchCancelSign(PzSession& s, const QList<VoucherKey>& list, bool master, const BatchProgress& progress = {});

// The void / restore command on the voucher of the running call (head()): checks the state,
// asks confirm for another biller's voucher, voids or restores. state is the window's edit
// state. Returns Done when the voucher changed.
PzResult VoidOrRestore(int state, const QString& authId);

} // namespace gl::pz

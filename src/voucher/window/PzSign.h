#pragma once
// Signing engines: the cashier's signature (ccashier of the voucher) and the supervisor's
// (a gl_ltdata1 row), single and batch, and the void / restore command of the entry window.
#include "PzAudit.h"

namespace gl::pz {

// True when the voucher carries the cashier's signature (cashier) or the supervisor's.
// Any failure answers false.
bool CashierMaster(PzSession& s, int period, const QString& csign, int no, bool cashier);

// The reservation a signature (or the settlement content, which signs) takes on its voucher
// for the length of its write. When another station holds the voucher, held() is false and,
// with tell, the refusal naming the holder has been shown (heldText).
class SignReservation {
public:
    SignReservation(PzSession& s, int period, const QString& csign, int no, const QString& authId, bool tell);
    ~SignReservation();
    SignReservation(const SignReservation&) = delete;
    SignReservation& operator=(const SignReservation&) = delete;
    bool held() const { return held_; }
    QString heldText() const { return heldText_; }

private:
    PzSession& s_;
    int period_, no_;
    QString csign_, heldText_;
    bool held_ = false;
};

PzResult signVoucher(PzSession& s, const VoucherKey& k, bool master, const QString& authId, PzFlags* out = nullptr);
PzResult cancelSign(PzSession& s, const VoucherKey& k, bool master, const QString& authId, PzFlags* out = nullptr);
BatchResult batchSign(PzSession& s, const QList<VoucherKey>& list, bool master, const QString& authId, const BatchProgress& progress = {});
BatchResult batchCancelSign(PzSession& s, const QList<VoucherKey>& list, bool master, const BatchProgress& progress = {});

// The void / restore command on the voucher of the running call (head()): checks the state,
// asks confirm for another biller's voucher, voids or restores. state is the window's edit
// state. Returns Done when the voucher changed.
PzResult VoidOrRestore(int state, const QString& authId);

} // namespace gl::pz

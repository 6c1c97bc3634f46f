#pragma once
// Public interface of the voucher component: the class every voucher function goes through.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#if defined(HALVEX_BUILD)
#define HALVEX_EXPORT __attribute__((visibility("default")))
#else
#define HALVEX_EXPORT
#endif

namespace gl {

class DbRecordset;
class LoginObject;
class SysObject;
namespace pz {
class PzSession;
class frmVoucherBatTrans;
class frmVoucherBatTransCond;
struct VoucherListFilter;
}

// Mode of a voucher call.
enum pzStyle {
    Pz_ZD = 0,     // entry
    Pz_SH = 1,     // audit
    Pz_CX = 2,     // query
    Pz_LC = 3,     // drill from a book
    Pz_DRJSD = 4,  // read settlement bills
    Pz_ZZ = 5,     // generated transfer vouchers
    Pz_CNQZ = 6,   // cashier signing, supervisor signing with k1 "MASTER"
    Pz_Prn = 7,    // print
};

class HALVEX_EXPORT clsPZ {
public:
    // Creating an instance clears the session objects of the component (they are shared).
    clsPZ();
    ~clsPZ();
    clsPZ(const clsPZ&) = delete;
    clsPZ& operator=(const clsPZ&) = delete;

    // The login object and the session object the calls work with (not owned).
    void zzLogin(LoginObject* login);
    void zzSys(SysObject* sys);
    // Both at once, as the voucher core sees them.
    void zzSession(std::shared_ptr<pz::PzSession> session);
    // Generated vouchers (transfer) or the browse list.
    void zzRst(const DbRecordset& rs);

    QString NewFLCode() const;
    void NewFLCode(const QString& code);

    // Runs one voucher function; returns when its window has closed.
    void StartUpPz(QString& SysName, QString& AuthId, pzStyle StyleVal, const QVariant& Version = QVariant(),
                   const QVariant& k1 = QVariant(), const QVariant& k2 = QVariant(), const QVariant& k3 = QVariant(),
                   const QVariant& k4 = QVariant());
    void CurPrint();
    QVariant ShowMsg(QString& strMsg);

    // Event Save: raised while a voucher is saved; set IsSuccess to true to let the save stand.
    std::function<void(DbRecordset& rstCurrentVouch, bool& IsSuccess)> Save;
};

// Batch hand-over of vouchers to the group's other ERP product: a filter dialog, the list of
// the chosen vouchers with ticks, the hand-over, and print, preview and export of the list.
class HALVEX_EXPORT clsVoucherBatTrans {
public:
    clsVoucherBatTrans();
    ~clsVoucherBatTrans();
    clsVoucherBatTrans(const clsVoucherBatTrans&) = delete;
    clsVoucherBatTrans& operator=(const clsVoucherBatTrans&) = delete;

    bool bCondOkExit = false;
    bool bBusy = false;
    QString sPrintTable;

    void zzLogin(LoginObject* login);
    void zzSys(SysObject* sys);
    void zzSession(std::shared_ptr<pz::PzSession> session);

    // Runs the whole function; returns when the list window has closed.
    void OnVoucherBatTrans();
    void ShowFilt();
    void ShowVoucherList();
    void TransVoucher();
    // 1 print, 2 preview, 3 export of the list; 0 or the print code.
    long Prints(int index, pz::frmVoucherBatTrans* nowFrm);

    // The condition of the last confirmed filter.
    const pz::VoucherListFilter& condition() const;
    pz::frmVoucherBatTrans* listWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gl

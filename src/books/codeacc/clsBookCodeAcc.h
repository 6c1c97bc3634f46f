#pragma once
// The controller behind one account auxiliary ledger window: it owns the condition dialog,
// turns its conditions into a query, exchanges it with the account-book service and lays
// the answer's rows into its window. It ends its task when the last holder lets it go.
#include "books/codeacc/CodeAccQuery.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::codeacc {

class frmBookCodeAcc;
class frmBookCodeAccCond;

class clsBookCodeAcc : public std::enable_shared_from_this<clsBookCodeAcc> {
public:
    explicit clsBookCodeAcc(std::shared_ptr<SysObject> sys);
    ~clsBookCodeAcc();
    clsBookCodeAcc(const clsBookCodeAcc&) = delete;
    clsBookCodeAcc& operator=(const clsBookCodeAcc&) = delete;

    CodeAccMode iFrmMode = CodeAccMode::Detail;
    QString sFuncID;
    int conAssCol = 6;
    QString sAccOrder;
    int iAssNum = 0;
    bool bDept = false, bPerson = false, bCust = false, bSup = false, bXmClass = false;
    QPointer<frmBookCodeAccCond> fQryCond;
    bool bCondOkExit = false;
    bool bBusy = false;
    QPointer<frmBookCodeAcc> window;
    // The conditions of the last getCondiction.
    CodeAccCond cond;

    // Begins the task; mode 1 shows the dialog first, mode 2 presses its OK. False when the
    // task was refused or the dialog was cancelled.
    bool iniClassBook(const QString& funcId, int mode);
    void iniQryCond(const QString& funcId, int mode);
    void iniBookMain(const QString& funcId, int mode);
    void getCondiction();
    void ShowCodeAcc(frmBookCodeAcc* w);
    void ShowXmlQryReturn(frmBookCodeAcc* w);
    // 1 print, 2 preview, 3 output; the result code (0 done).
    long Prints(int action, frmBookCodeAcc* w, const QString& file = QString());
    SysObject* session() const { return sys_.get(); }
    std::shared_ptr<SysObject> sessionPtr() const { return sys_; }
    // Key of kept widths: function id + the ticked kinds in fixed order.
    QString widthKey() const { return sFuncID + assKeyOf(sAccOrder); }

    // The account-book service (tests put their own in place).
    using Exchange = std::function<QString(const QString& query, CodeAccMode mode, SysObject& sys)>;
    static Exchange& exchange();

private:
    std::shared_ptr<SysObject> sys_;
    bool taskBegun_ = false;
};

// ShowBookCodeAcc: the open window of the function comes to the front; otherwise a new
// controller asks its conditions and opens the window.
void ShowBookCodeAcc(const QString& funcId);

} // namespace gl::books::codeacc

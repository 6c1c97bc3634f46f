/*
 * Answers the voucher code's questions by passing them to three objects. The login object supplies
 * the user, the year and the last error; the session object supplies connections, locks,
 * numbering, periods and archives; DataAuth supplies data rights. Where the platform returns a
 * record, the methods here copy it into the voucher code's own structures or reduce it to one
 * value, and a failed lookup becomes a default value or the code itself. The constructor already
 * reads the account connection and the user, so login and session must be ready before this object
 * is built.
 */
#include "PlatformSession.h"

#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

namespace gl::pz {

PlatformSession::PlatformSession(LoginObject* login, SysObject* sys) : login_(login), sys_(sys)
{
    // The rights object gets the connection, the user and the administrator flag once, here. A
    // later change of user in the login object is not passed on to it, so a new user needs a new
    // session.
    auth_ = std::make_unique<DataAuth>();
    auth_->Init(sys_->AccConn(), login_->UserId(), login_->IsAdmin());
}

// Defined here because DataAuth is a complete type in this file. The header only declares its
// name, and unique_ptr cannot delete an incomplete type.
PlatformSession::~PlatformSession() = default;

DbConnectionPtr PlatformSession::accConn() { return sys_->AccConn(); }
DbConnectionPtr PlatformSession::sysConn() { return sys_->SysConn(); }
QString PlatformSession::stationId() { return sys_->StationId(); }
QString PlatformSession::userId() { return login_->UserId(); }
// The name comes from the session object's current user, while the id comes from the login object.
QString PlatformSession::userName() { return sys_->CurUser().Name; }
bool PlatformSession::isAdmin() { return login_->IsAdmin(); }
bool PlatformSession::isGroupMode() { return login_->IsGroupMode(); }
QString PlatformSession::accId() { return login_->AccId(); }
int PlatformSession::year() { return login_->iYear(); }
QString PlatformSession::authName(const QString& functionId) { return sys_->AuthName(functionId); }
QString PlatformSession::outVouchTable() { return sys_->OutVouchTable(); }
int PlatformSession::tradeKind() { return sys_->AccInfo().TradeKind; }
int PlatformSession::qtyDecimals() { return sys_->AccInfo().QtyDecimals; }
int PlatformSession::priceDecimals() { return sys_->AccInfo().PriceDecimals; }
QString PlatformSession::resolveKm(const QString& text) { return sys_->ResolveKm(text, 2, false); }
QString PlatformSession::option(const QString& sys, const QString& key) { return sys_->GetOption(sys, key); }
bool PlatformSession::taskExec(const QString& id, int flag) { return login_->TaskExec(id, flag, 0); }
// The error number, its text and the call that clears them all work on the login object, so they
// report failures recorded there, not those of the session object.
int PlatformSession::errNumber() { return login_->ErrNumber(); }
QString PlatformSession::errDescription() { return login_->ErrDescription(); }
void PlatformSession::clearError() { login_->ClearError(); }

bool PlatformSession::lockVouch(int period, const QString& sign, int no, const QString& authId)
{
    return sys_->LockVouch(period, sign, no, authId);
}
bool PlatformSession::lockOutVouch(int period, const QString& coutsign, const QString& coutno, const QString& authId,
                                   const QString& sysName)
{
    return sys_->LockOutVouch(period, coutsign, coutno, authId, sysName);
}
void PlatformSession::unlockVouch(int period, const QString& sign, int no, bool newVoucher)
{
    sys_->UnlockVouch(period, sign, no, newVoucher);
}
void PlatformSession::unlockOutVouch(int period, const QString& coutsign, const QString& coutno, const QString& sysName)
{
    // The fourth argument is fixed to false here, whereas unlockVouch lets its caller choose the
    // new-voucher flag.
    sys_->UnlockOutVouch(period, coutsign, coutno, false, sysName);
}
bool PlatformSession::sweepStation(const QString& station) { return sys_->SweepStation(station); }
QString PlatformSession::lockHolder() { return sys_->LockHolder(); }
int PlatformSession::nextVouchNo(int period, const QString& sign, bool reserve, const QString& authId)
{
    return sys_->NextVouchNo(period, sign, reserve, authId);
}

// Periods count from 1 but MonthDate is given an index from 0, so period 1 asks for month 0 and
// period 12 for month 11. The second argument picks the first day (0) or the last day (1).
QDate PlatformSession::periodStart(int period) { return sys_->Periods().MonthDate(period - 1, 0); }
QDate PlatformSession::periodEnd(int period) { return sys_->Periods().MonthDate(period - 1, 1); }
int PlatformSession::dateToPeriod(const QDate& d) { return sys_->DateToPeriod(d); }
QDate PlatformSession::startDate() { return sys_->StartInfo().Date; }
QDate PlatformSession::loginDate()
{
    const QDate d = login_->LoginDate();
    // Without a valid login date the computer's current date is used, so callers always get a
    // valid date.
    return d.isValid() ? d : QDate::currentDate();
}

SignInfo PlatformSession::sign(const QString& csign)
{
    SignInfo out;
    SignRec r;
    // An empty code is not looked up. The call must succeed and the record must also be marked as
    // found; otherwise the caller gets a default SignInfo and has to test exists before using the
    // other fields.
    if (!csign.isEmpty() && sys_->GetSign(csign, r) && r.Found) {
        out.exists = true;
        out.name = r.Name;
        out.seq = r.SignSeq;
        out.limitKind = r.LimitKind;
    }
    return out;
}

KmInfo PlatformSession::km(const QString& code)
{
    KmInfo k;
    KmPro p;
    // An empty, failed or unfound lookup returns the untouched KmInfo, so exists is the field to
    // test first. Past this line p holds a real account record, and its fields are copied one by
    // one.
    if (code.isEmpty() || !sys_->GetKmPro(code, p) || !p.Found) return k;
    k.exists = true;
    k.code = p.Code;
    k.name = p.Name;
    k.kmClass = p.ClassName;
    k.isEnd = p.IsEnd;
    k.isClosed = p.IsClosed;
    k.isDept = p.IsDept;
    k.isPerson = p.IsPerson;
    k.isCus = p.IsCus;
    k.isVen = p.IsVen;
    k.isCashOrBank = p.IsCashOrBank;
    k.isBank = p.IsBank;
    k.isCashItem = p.IsCashItem;
    k.debitSide = p.DebitSide;
    k.itemClass = p.ItemClass2;
    k.deptPersonItemClass = p.DeptPersonItemClass;
    k.otherSys = p.OtherSys;
    k.isCusDept = p.IsCusDept;
    k.isVenDept = p.IsVenDept;
    k.isCusOnly = p.IsCusOnly;
    k.isVenOnly = p.IsVenOnly;
    k.cusItemClass = p.CusItemClass;
    k.venItemClass = p.VenItemClass;
    k.deptCusItemClass = p.DeptCusItemClass;
    k.deptVenItemClass = p.DeptVenItemClass;
    k.unit = p.Unit;
    k.curName = p.CurName;
    // The platform numbers these flags from 1 to 16 while the array starts at 0, so define(1)
    // lands in define[0] and define(16) in define[15].
    for (int n = 1; n <= 16; ++n) k.define[n - 1] = p.define(n);
    k.isAss = p.IsAss;
    k.isBankRec = p.IsBankRec;
    return k;
}

QStringList PlatformSession::kmClasses()
{
    QStringList out;
    for (const KmClassItem& c : sys_->KmClasses()) out << c.Name;
    return out;
}

QString PlatformSession::resolveDept(const QString& code) { return sys_->ResolveDept(code, 0); }
bool PlatformSession::deptIsEnd(const QString& code)
{
    DeptRec r;
    // A department that cannot be read counts as not being an end department.
    return sys_->GetDept(code, r) && r.IsEnd;
}
QString PlatformSession::resolvePerson(const QString& person, const QString& dept) { return sys_->ResolvePerson(person, 0, dept); }
QString PlatformSession::personDept(const QString& person)
{
    PersonRec r;
    // An unknown person gives an empty string, the same result as a person whose record has no
    // department.
    return sys_->GetPerson(person, r) ? r.DeptCode : QString();
}
QString PlatformSession::resolveItem(const QString& cls, const QString& item) { return sys_->ResolveItem(cls, item, 0); }
bool PlatformSession::itemClosed(const QString& cls, const QString& item)
{
    ItemRec r;
    return sys_->GetItem(cls, item, r) && r.IsClosed;
}
QString PlatformSession::resolveCus(const QString& code) { return sys_->ResolveCus(code, 0); }
QString PlatformSession::resolveVen(const QString& code) { return sys_->ResolveVen(code, 0); }
bool PlatformSession::checkCodeText(const QString& code) { return sys_->CheckCodeText(code); }

bool PlatformSession::hasRight(const QString& kind, const QString& code, const QString& cls, const QString& mode)
{
    // A class of "0" is turned into an empty string before the rights are asked for; other class
    // values go through unchanged.
    return auth_->HasRight(kind, code, cls == QLatin1String("0") ? QString() : cls, mode);
}

Money PlatformSession::closingBalance(const QString& code, int period, bool auxiliary, const BalanceKeys& k)
{
    Balance b;
    KmPro p;
    // The account record decides below which balance routine is asked, and so which of the keys in
    // k matter. Without auxiliary, the keys are ignored and the balance of the whole account is
    // read.
    sys_->GetKmPro(code, p);
    if (!auxiliary) sys_->KmBal(code, period, b, false, true);
    else if (p.IsPerson) sys_->PersonBal(code, period, b, k.person, k.dept, false, true);
    else if (p.IsCusDept) sys_->CusDeptBal(code, period, b, k.cus, k.dept, false, true);
    else if (p.IsVenDept) sys_->VenDeptBal(code, period, b, k.ven, k.dept, false, true);
    else if (!p.CusItemClass.isEmpty()) sys_->CusItemBal(code, period, b, k.cus, k.item, false, true);
    else if (!p.VenItemClass.isEmpty()) sys_->VenItemBal(code, period, b, k.ven, k.item, false, true);
    else if (p.IsCusOnly || p.IsCus) sys_->CusBal(code, period, b, k.cus, false, true);
    else if (p.IsVenOnly || p.IsVen) sys_->VenBal(code, period, b, k.ven, false, true);
    else {
        // The three-key balance takes one party code: the customer if there is one, then the
        // vendor, then the person.
        const QString unit = !k.cus.isEmpty() ? k.cus : !k.ven.isEmpty() ? k.ven : k.person;
        sys_->Ass3Bal(code, period, b, k.dept, unit, k.item, false, true);
    }
    // The amount comes with a direction word, which becomes a sign: a debit balance of 100 returns
    // 100, and a balance of 100 with another direction returns -100.
    return b.EndDir == QStringLiteral("借") ? b.EndAmt : -b.EndAmt;
}

QString PlatformSession::archiveName(const QString& kind, const QString& code, const QString& itemClass)
{
    // Each branch falls back to the code when the record cannot be read, and an unknown kind ends
    // in the same way, so messages built from the result still identify the object.
    if (kind == QLatin1String("dept")) { DeptRec r; return sys_->GetDept(code, r) ? r.Name : code; }
    if (kind == QLatin1String("person")) { PersonRec r; return sys_->GetPerson(code, r) ? r.Name : code; }
    if (kind == QLatin1String("cus")) { CusRec r; return sys_->GetCus(code, r) ? r.Name : code; }
    if (kind == QLatin1String("ven")) { VenRec r; return sys_->GetVen(code, r) ? r.Name : code; }
    if (kind == QLatin1String("item")) { ItemRec r; return sys_->GetItem(itemClass, code, r) ? r.Name : code; }
    if (kind == QLatin1String("itemclass")) { ItemClassRec r; return sys_->GetItemClass(code, r) ? r.Name2 : code; }
    return code;
}

AuthSubQuery PlatformSession::authSql(const QString& kind, const QString& subKey, const QString& mode)
{
    return auth_->AuthSql(kind, subKey, mode);
}

QString PlatformSession::userDefType(int n)
{
    UserDefRec r;
    // The number becomes part of the item's key, so n = 3 reads "cDefine3". An item not found
    // gives an empty type, and the two methods below give length 0 and an empty name.
    return sys_->GetUserDefItem(QStringLiteral("cDefine%1").arg(n), r) && r.Found ? r.Type : QString();
}

int PlatformSession::userDefLength(int n)
{
    UserDefRec r;
    return sys_->GetUserDefItem(QStringLiteral("cDefine%1").arg(n), r) && r.Found ? r.Length : 0;
}

QString PlatformSession::userDefName(int n)
{
    UserDefRec r;
    return sys_->GetUserDefItem(QStringLiteral("cDefine%1").arg(n), r) && r.Found ? r.Name : QString();
}

} // namespace gl::pz

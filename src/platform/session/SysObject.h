#pragma once
// The session object: connections, options, periods, operator, archives, balances, voucher
// reservations and locks of one logged-in session.
#include "platform/db/HoldCounts.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QComboBox;
class QTemporaryDir;

namespace gl {

class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
class LoginObject;

// Account-set facts and GL options as typed properties (AccInformation keys in brackets).
// Writers store the key through SysObject::SetOption, which sets the property in the same step.
struct AccInfo {
    QString AccId;
    QString AccName;
    int TradeKind = 0;          // industry kind of ua_account
    QString CurCode;            // local currency code (ua_account.cCurCode)
    QString CurName;            // local currency name (ua_account.cCurName)
    QString UnitName;           // company name (ua_account.cUnitName)
    int QtyDecimals = 2;        // iQuanDecDgt
    int PriceDecimals = 2;      // iPriceDecDgt
    int MoneyDecimals = 2;      // iMoneyDecDgt
    int MoneyWidth = 0;         // iMnyDgt (print widths in bytes)
    int DigestWidth = 0;        // iBreifWdth
    int FcWidth = 0;            // iFgnCurDgt
    int QtyWidth = 0;           // iQuanDgt
    int RateWidth = 0;          // iExchLength
    int PriceWidth = 0;         // iPriceLength
    bool PrnOnClient = false;   // bPrnSaveInClient (U)
    bool FitPrint = false;      // bProofFitPrt
    bool FixedRate = false;     // iXchgRateStl (AA)
    int MergeDisplay = 0;       // iPZDisp 0/1/2
    bool ManualVouchNo = false; // bProofSndSprt
    bool FillNoGaps = false;    // bAutoInsertPZNum (U)
    bool DateOrder = false;     // bMakShtSort
    bool ModifyOthers = false;  // bProofModify
    bool ChequeCtl = false;     // bCheque
    bool VouchRightBySign = false; // bVouchCtlPZLB (U)
    bool VouchRightByKm = false;   // bVouchCode
    bool QryByKm = false;       // bQryCtlSubj
    bool AssRight = false;      // bPZFZCtlFZ (U)
    bool ViewOthers = false;    // bViewOtherPZ (U)
    bool CashFlowRequired = false; // bXJLL (U)
    bool CashFromBill = false;  // bCashFromBill
    bool UseOtherCtlKm = false; // bUseYSKM or bUseYFKM (F)
    int DeficitCtl = 0;         // iCashKmCtl 0/1/2
    bool BudgetCtl = false;     // bMakShtCtl
    bool FineBudget = false;    // iPlanCtlStl "1"
    bool CusDisplay = false;    // bCusDisplay (U)
    bool VenDisplay = false;    // bSupDisplay (U)
    int DeptSort = 1;           // iDepSrtStl: 1 by code, 2 by name
    int PersonSort = 1;         // iPerSrtStl
    int ItemSort = 1;           // iItmSrtStl
    bool BatchAuditCheck = false; // bPzPSCheckRight (U)
    bool MasterSign = false;    // bMasterSign (U)
    bool CashierSign = false;   // bProofSign
    bool AuditByUser = false;   // bProofVert
    bool PrnVouchNames = false; // bProofFoldNote
    bool PrnKmCode = false;     // bPrnKmCode
    bool PageByYear = false;    // iDatOutStl
    bool FillBlankLines = false; // bAlgnWithBlk
    int LinesMoney = 0;         // iMnyPrtLn
    int LinesFc = 0;            // iFgnCurPrnLn
    int LinesQtyMoney = 0;      // iQuanMnyPrnLn
    int LinesQtyFc = 0;         // iQuanFgnCurPrnLn
    int LinesJnlMoney = 0;      // iMnyDryPrnLn
    int LinesJnlFc = 0;         // iFgnCurDryPrnLn
    int LinesJnlQtyMoney = 0;   // iQuanMnyDryPrnLn
    int LinesJnlQtyFc = 0;      // iQuanFgnDryPrnLn
    int LinesMulti = 0;         // iMnyMulPrnLn
    int VouchLinesMoney = 0;    // iMnyPzPrnLn
    int VouchLinesQtyFc = 0;    // iQuanFgnPzPrnLn
    bool CusByAR = false;       // iCtlStlCust (AA): True = customers accounted in the GL
    bool VenByAP = false;       // iCtlStlProvid (AA)
};

// Read rules of Boolean option texts.
bool optionRuleU(const QString& v); // upper-cased equals "TRUE"
bool optionRuleF(const QString& v); // neither "False" nor "false" (empty = true)
bool optionRuleT(const QString& v); // "True" or "true"

// One account (row of code).
struct KmPro {
    QString Code;
    QString Name;
    QString ClassName;          // account class (cclass)
    int Grade = 0;
    QString CurName;            // currency ("" none)
    QString Unit;               // measuring unit ("" none)
    QString PageStyle;          // cbook_type
    bool IsEnd = false;         // last grade
    bool IsClosed = false;      // sealed
    bool IsDept = false;
    bool IsPerson = false;
    bool IsCus = false;
    bool IsVen = false;
    QString ItemClass;          // project class when the account keeps projects
    QString ItemClass2;         // project class of any project-keeping account
    QString DeptPersonItemClass;
    QString DeptCusItemClass;
    QString DeptVenItemClass;
    QString CusItemClass;
    QString VenItemClass;
    bool IsCusDept = false;
    bool IsVenDept = false;
    bool IsCusOnly = false;
    bool IsVenOnly = false;
    bool IsAss = false;         // any auxiliary accounting
    QString OtherSys;           // "AR", "AP", "IA" or ""
    bool IsCash = false;
    bool IsBank = false;
    bool IsCashOrBank = false;
    bool IsBankRec = false;     // bank account under reconciliation (be)
    bool IsCashItem = false;    // cash-flow account
    bool DebitSide = true;      // normal balance debit
    bool Flag135 = false;       // keeps a foreign currency
    // DefineN: user item N is recorded on the account's lines.
    bool Define1 = false, Define2 = false, Define3 = false, Define4 = false, Define5 = false,
         Define6 = false, Define7 = false, Define8 = false, Define9 = false, Define10 = false,
         Define11 = false, Define12 = false, Define13 = false, Define14 = false, Define15 = false,
         Define16 = false;
    bool define(int n) const;   // Define1..Define16 by number; false outside 1..16
    QDate RecBegin;             // dbegin
    QDate RecEnd;               // dEnd
    bool Found = false;         // the account exists
};

// Periods of the session's year; i = period - 1 (0..11).
struct PeriodList {
    QDate MonthDate(int i, int which) const; // which 0 start, 1 end; invalid outside 0..Count-1
    QString MonthText(int i) const;          // "yyyy.mm"
    bool IsClosed(int i) const;
    void SetClosed(int i, bool closed);
    int Count() const { return int(begin.size()); }
    QVector<QDate> begin, end;
    QVector<bool> closed;
    int year = 0;
};

struct LoginInfo {
    QDate Date;                 // business date
    int Period = 0;             // its period (0 outside the year)
    int Year = 0;
};

struct StartInfo {
    int Year = 0;               // 0 = the general ledger is not started in this set
    int Period = 0;
    QDate Date;                 // first day of use
};

struct CurUser {
    QString Id;
    QString Name;
    QString Password;           // never the password: always ""
    bool IsMaster = false;      // account-set supervisor (same flag as LoginObject::IsAdmin)
};

struct Balance {
    QString BeginDir = QStringLiteral("平"); // "借"/"贷"/"平" of the period's opening
    Money BeginAmt;             // unsigned
    Money BeginFc;
    double BeginQty = 0;
    Money DebitAmt, CreditAmt;  // movements of the period
    Money DebitFc, CreditFc;
    double DebitQty = 0, CreditQty = 0;
    Money SumDebit, SumCredit;  // year to date through the period
    Money SumDebitFc, SumCreditFc;
    double SumDebitQty = 0, SumCreditQty = 0;
    QString EndDir = QStringLiteral("平");
    Money EndAmt;               // unsigned
    Money EndFc;
    double EndQty = 0;
    void Clear() { *this = Balance(); }
};

// One balance of several parts (the sub-accounts of an account, the sub-departments of a
// department): the movements add up, the openings and closings net by side.
class BalanceSum {
public:
    void add(const Balance& part);
    Balance result() const;

private:
    Balance moves_;
    Money begin_, beginFc_, end_, endFc_; // debit-positive
    double beginQty_ = 0, endQty_ = 0;
};

struct DeptRec { QString Code, Name; int Grade = 0; bool IsEnd = false; bool Found = false; };
struct PersonRec { QString Code, Name, DeptCode, DeptName; int DeptGrade = 0; bool DeptIsEnd = false; bool Found = false; };
struct ItemRec { QString Code, Name, Text; bool IsClosed = false; bool Found = false; };
struct CusRec { QString Code, Name, AbbName, Text; bool Found = false; };
struct VenRec { QString Code, Name, AbbName, Text; bool Found = false; };
struct SignRec {
    QString Sign;               // csign
    QString Name;               // ctext (title of the bill)
    int SignSeq = 0;
    int LimitKind = 0;          // 0 none .. 6
    bool Found = false;
};
struct UserDefRec {
    QString Name;
    QString Type;               // "文本", "日期", "整型", "数字"
    int Length = 0;
    bool Found = false;
};
struct ItemClassRec {
    QString Code, Name, Name2, ClassName;
    QString ItemTable;          // "fitemss" + class
    QString CatTable;           // "fitemss" + class + "class"
    QString CodeField = QStringLiteral("citemcode");
    QString NameField = QStringLiteral("citemname");
    QString CatField = QStringLiteral("citemccode");
    QString CatGrades;          // coding scheme of the categories
    int CatLen = 0;
    bool Found = false;
};
struct ExchRec {
    QString Code, Name;
    // The conversion flag bcal: set means amount = foreign × rate (rate = amount / foreign),
    // clear means amount = foreign ÷ rate. Multiply is the same flag under the transfer code's name.
    bool Divide = false;
    bool Multiply = false;
    int RateDecimals = 0;
    double MaxError = 0;
    bool Found = false;
};
// Side: true for the debit (left) side of the trial balance.
struct KmClassItem { QString Key, Name; bool Side = true; bool IsPL = false; };
// Side of an account class by its name: 1 debit (资产, 成本, 支出, 费用), -1 credit (负债, 权益,
// 净资产, 损益, 收入), 0 when the name does not say.
int kmClassSide(const QString& name);

struct RefParam {
    QVariant Para1, Para2;
    bool Chosen = false;
    QVariant Result1, Result2, Result3;
};
struct GridFont {
    QString HeadFontName = QStringLiteral("WenQuanYi Micro Hei");
    int HeadFontSize = 9;
    QString BodyFontName = QStringLiteral("WenQuanYi Micro Hei");
    int BodyFontSize = 9;
    int HeaderHeight = 300;     // twips
    int HeadRowHeight = 300;
    int RowHeight = 285;
};
struct SysPath { QString AccPath, ProgPath8, ProgPath10, ProgPath12, ProgPath28, RepPath; };
struct ConnInfo { QString HelpFile, SysConnStr, AccConnStr, PrnTempBase; };

class SysObject {
public:
    SysObject();
    ~SysObject();
    SysObject(const SysObject&) = delete;
    SysObject& operator=(const SysObject&) = delete;

    // Opens the session on the login object's company connection. dbPassword is ignored
    // (credentials stay in the connection settings). Throws DbError when the set is unusable.
    void Init(DbConnectionPtr conn, const QString& connStr, const QString& accId, int year,
              const QString& userId, const QDate& loginDate, const QString& dbPassword = {});
    // Convenience: Init from a logged-in login object (also takes its station id).
    void Init(const LoginObject& login);
    // False when AccInfo.TradeKind and the account classes disagree.
    void CheckIndustry(bool& ok);

    DbConnectionPtr AccConn() const;
    DbConnectionPtr SysConn() const;
    // Per-session scratch SQLite database (print and scratch tables), made on first use.
    DbConnectionPtr PrintDatabase();
    // A per-session unique table name in PrintDatabase from base.
    QString TempTableName(const QString& base);
    QString StationId() const { return station_; }
    // The login whose session this is. It lives as long as this object, so a window left open
    // on this session after a later login keeps the session's tasks and reservations.
    void SetLogin(std::shared_ptr<LoginObject> login) { owner_ = std::move(login); }
    const std::shared_ptr<LoginObject>& Login() const { return owner_; }
    QString OutVouchTable() const { return QStringLiteral("GL_accvouch"); }
    const SysPath& Paths() const { return paths_; }
    // Program and template folders and the help file, set by the shell at every login.
    void SetPaths(const SysPath& p, const QString& helpFile) { paths_ = p; conns_.HelpFile = helpFile; }
    const ConnInfo& Conns() const { return conns_; }
    int LangId() const { return 1; }

    // Options.
    gl::AccInfo& AccInfo() { return acc_; }
    const gl::AccInfo& AccInfo() const { return acc_; }
    // cValue of the AccInformation row ("" when there is none).
    QString GetOption(const QString& sysId, const QString& key);
    // Writes cValue (adds the row when missing) and updates the matching AccInfo property.
    bool SetOption(const QString& sysId, const QString& key, const QString& value);
    // The client-side copy (table AccInformation_<acc> in the local print-settings file).
    QString GetClientOption(const QString& sysId, const QString& key);
    bool SetClientOption(const QString& sysId, const QString& key, const QString& value);
    // Re-reads every AccInfo property from the stores.
    void LoadAccInfo();

    // Session facts.
    const gl::PeriodList& Periods() const { return periods_; }
    gl::PeriodList& Periods() { return periods_; }
    int DateToPeriod(const QDate& d) const;   // 1..12, 0 outside the year
    const gl::LoginInfo& LoginInfo() const { return login_; }
    const gl::StartInfo& StartInfo() const { return start_; }
    const gl::CurUser& CurUser() const { return user_; }
    // Display name of a function (UA_Auth.cAuth_name; the id itself when unknown).
    QString AuthName(const QString& functionId);

    // Voucher reservations (GL_mvcontrol / GL_mvocontrol rows of this station).
    // True: this session now holds the voucher; false: another session holds it. The session
    // counts its holds of one voucher: two windows of this station that hold it keep it
    // reserved until the last of them releases it.
    bool LockVouch(int period, const QString& sign, int number, const QString& functionId);
    bool LockOutVouch(int period, const QString& outSign, const QString& outNo,
                      const QString& functionId, const QString& outSysName);
    // Releases one hold of this session's reservation (the row goes with the last one);
    // newVouch: the row was a new voucher's number.
    void UnlockVouch(int period, const QString& sign, int number, bool newVouch = false);
    void UnlockOutVouch(int period, const QString& outSign, const QString& outNo, bool newVouch,
                        const QString& outSysName);
    // Next free number of period and type (max stored + 1, skipping reserved ones); with
    // reserve, held for this session and never a number already stored. 0 on failure.
    int NextVouchNo(int period, const QString& sign, bool reserve, const QString& functionId = {});
    // Releases every reservation and account lock of this station.
    void UnlockAll();
    // Account lock (GL_mccontrol): op -1 take, 0 release; ("*", 0) releases all of the session.
    // The session counts its holds of one account: two windows of this station that hold the
    // same account keep it locked until the last of them releases it.
    bool LockCode(const QString& code, int op, const QString& functionId = {});
    // When the session of station is gone, removes its session row, tasks, reservations and
    // locks there and then and returns true; false for a live session and for this one.
    bool SweepStation(const QString& station);
    // "工作站[host]，操作员[name]" of the holder whose lock the last LockVouch, LockOutVouch or
    // LockCode refused ("" when the last one was not refused).
    QString LockHolder() const { return lockHolder_; }

    // Accounts.
    bool GetKmPro(const QString& code, KmPro& out);
    // 0 class, 3 name, 6 grade, 7 debit side, 8 page style, 10 currency, 11 currency flag,
    // 12 unit, 19 project class, 22 dept-and-project class, 29 last grade, 32 cash or bank,
    // 34 bank account; empty QVariant when the account is unknown.
    QVariant KmField(const QString& code, int index);
    QString KmName(const QString& code);
    // Code, name or unique code prefix -> canonical code, "" when none (leafOnly: last grade).
    // Full-width codes are read as their ASCII forms. In mode kKmMarkAmbiguous a text that
    // fits several accounts (a shared name, a prefix of several codes) gives a single blank,
    // so that a dialog can ask for one account ("请选择一具体科目！").
    static constexpr int kKmMarkAmbiguous = 3;
    QString ResolveKm(const QString& text, int mode = 2, bool leafOnly = false);
    // Codes of the account and its superiors, one per grade, deepest last.
    QStringList ParentCodes(const QString& code);
    QList<KmClassItem> KmClasses();
    QList<int> GradeLens();                 // coding scheme of accounts (4-2-2 -> 4,2,2)
    int GradeLen(int gradeIndex);           // total code length up to grade index (from 0)
    int MaxGrade();

    // Archives. Resolve*: typed code, name or short name; mode 0 -> code, 1 -> display text.
    bool GetDept(const QString& code, DeptRec& out);
    QString ResolveDept(const QString& text, int mode = 0);
    bool GetPerson(const QString& code, PersonRec& out);
    QString ResolvePerson(const QString& text, int mode = 0, const QString& dept = {});
    bool GetItem(const QString& itemClass, const QString& code, ItemRec& out);
    QString ResolveItem(const QString& itemClass, const QString& text, int mode = 0);
    QString ResolveItemCat(const QString& itemClass, const QString& text, int mode = 0);
    QString ItemCatText(const QString& itemClass, const QString& catCode);
    bool GetItemClass(const QString& itemClass, ItemClassRec& out);
    bool GetItemClassByName(const QString& name, ItemClassRec& out);
    bool GetCus(const QString& code, CusRec& out);
    QString ResolveCus(const QString& text, int mode = 0);
    bool GetVen(const QString& code, VenRec& out);
    QString ResolveVen(const QString& text, int mode = 0);
    bool GetSign(const QString& sign, SignRec& out);
    int SignSeq(const QString& sign);       // 0 when unknown
    // Fills combo with the voucher types ("csign ctext"), optionally an empty first item.
    void FillSignCombo(QComboBox* combo, bool addBlank = true);
    // Fills combo with the settlement methods ("code name", the code as the item's data),
    // optionally an empty first item.
    void FillSettleCombo(QComboBox* combo, bool addBlank = true);
    bool GetCurrency(const QString& name, ExchRec& out);
    // Rate of a currency: kind 1 floating rate of a date (arg QDate), 2 or 3 fixed rate of a
    // period (arg int). 0 when none.
    double ExchRate(const QString& currency, int kind, const QVariant& periodOrDate);
    // key "cDefine"+n, "cdefine"+n or "define"+n.
    bool GetUserDefItem(const QString& key, UserDefRec& out);
    bool CheckCodeText(const QString& text);

    // Byte-counted text (characters above 255 count 2).
    static int ByteLen(const QString& s);
    static QString CutBytes(const QString& s, int bytes); // left part that fits, never half a character
    // Dates: "yyyy.mm.dd"; "0100.01.01" = no date. TextToDate accepts "." "-" "/" separators.
    static QString DateToText(const QDate& d);
    static QDate TextToDate(const QString& text);
    static bool CheckDateText(const QString& text);

    // Balances of an account (and auxiliary keys) at period p, from GL_accsum / GL_accass
    // plus, with includeUnposted, the unposted lines (iflag null or 2) of periods up to p.
    // yearSum also fills the year-to-date sums. True when the account exists.
    bool KmBal(const QString& code, int period, Balance& b, bool yearSum = true, bool includeUnposted = false);
    bool DeptBal(const QString& code, int period, Balance& b, const QString& dept, bool yearSum = true, bool includeUnposted = false);
    bool ItemBal(const QString& code, int period, Balance& b, const QString& item, bool yearSum = true, bool includeUnposted = false);
    bool DeptItemBal(const QString& code, int period, Balance& b, const QString& dept, const QString& item, bool yearSum = true, bool includeUnposted = false);
    bool PersonBal(const QString& code, int period, Balance& b, const QString& person, const QString& dept, bool yearSum = true, bool includeUnposted = false);
    bool CusBal(const QString& code, int period, Balance& b, const QString& cus, bool yearSum = true, bool includeUnposted = false);
    bool VenBal(const QString& code, int period, Balance& b, const QString& ven, bool yearSum = true, bool includeUnposted = false);
    bool CusDeptBal(const QString& code, int period, Balance& b, const QString& cus, const QString& dept, bool yearSum = true, bool includeUnposted = false);
    bool VenDeptBal(const QString& code, int period, Balance& b, const QString& ven, const QString& dept, bool yearSum = true, bool includeUnposted = false);
    bool CusItemBal(const QString& code, int period, Balance& b, const QString& cus, const QString& item, bool yearSum = true, bool includeUnposted = false);
    bool VenItemBal(const QString& code, int period, Balance& b, const QString& ven, const QString& item, bool yearSum = true, bool includeUnposted = false);
    // dept, then a customer, vendor or person (whichever the account keeps), then a project.
    bool Ass3Bal(const QString& code, int period, Balance& b, const QString& dept, const QString& unit, const QString& item, bool yearSum = true, bool includeUnposted = false);

    // Shared reference parameters of the pick-list dialogs.
    gl::RefParam& RefParam() { return ref_; }
    void SetRefParam(const gl::RefParam& p) { ref_ = p; }
    const gl::GridFont& GridFont() const { return font_; }
    // Column widths per function and page style (QSettings); empty when none saved.
    void SaveColWidths(const QString& functionId, int styleIndex, const QList<int>& widths, const QString& extra = {});
    QList<int> LoadColWidths(const QString& functionId, int styleIndex);
    // Page set-up per key: [0] paper, [1] "True"/"False" landscape, [2..5] margins; [2] "" when none.
    QStringList GetPrnSetup(const QString& key);
    void SavePrnSetup(const QString& key, const QStringList& texts);

private:
    // Goes last: the login ends its session after this object has released what it holds.
    std::shared_ptr<LoginObject> owner_;
    struct Impl;
    std::unique_ptr<Impl> d_;
    DbConnectionPtr conn_;
    DbConnectionPtr sys_;
    DbConnectionPtr prn_;
    gl::AccInfo acc_;
    gl::PeriodList periods_;
    gl::LoginInfo login_;
    gl::StartInfo start_;
    gl::CurUser user_;
    gl::RefParam ref_;
    gl::GridFont font_;
    SysPath paths_;
    ConnInfo conns_;
    QString station_;
    QString lockHolder_;
    HoldCounts codeHolds_;  // holds of each account this session has taken
    HoldCounts vouchHolds_; // holds of each voucher reservation this session has taken
    int tempCounter_ = 0;
    // Runs insert; when the row is held by a gone session, sweeps it and tries once more.
    // holder reads the holding station and operator of the row.
    template <class Insert, class Holder>
    bool takeLock(Insert insert, Holder holder, bool* fresh = nullptr);
    bool countVouchHold(const QString& key, bool taken, bool fresh);
    void sweepReservations(int period, const QString& sign);
};

} // namespace gl

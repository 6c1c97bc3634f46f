#pragma once
// Stored automatic transfer definitions (table GL_bautotran) and the account marks
// (code.itrans, code.bexchange) that some kinds keep beside their rows.
//
// A definition is the set of rows of one kind (itype) and one number (ctran_id), its
// lines ordered by inid. Every writer here runs in one transaction: a failure leaves
// the previous definition and marks as they were. All values travel as bound
// parameters. Failures throw DbError.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace gl {
class DbConnection;
}

namespace gl::transfer {

enum class TransferKind {
    Custom = 10,           // 自定义结转
    Correspond = 20,       // 对应结转
    ProfitLoss = 30,       // 期间损益
    SalesCost = 40,        // 销售成本结转
    Exchange = 50,         // 汇兑损益
    SalesCostByPrice = 60, // 售价(计划价)销售成本结转
};

// Roles an account carries in code.itrans.
enum class AccountMark {
    Profit = 1,     // 本年利润科目
    Stock = 2,      // 库存商品科目
    Revenue = 3,    // 商品销售收入科目
    Cost = 4,       // 商品销售成本科目
    ExchEntry = 5,  // 汇兑损益入账科目
    Difference = 6, // 差异科目
};

// "0000"-formatted number of a custom or corresponding transfer: 1 → "0001", 12345 stays.
QString formatTranId(int number);
// The voucher type code of a "code name" text: the part before the first blank.
QString signCode(const QString& signText);

// ---- custom transfers (10) -------------------------------------------------------

struct CustomLine {
    QString digest;      // cdigest
    QString code;        // ccode
    QString dept;        // cdept_id   (empty = none, stored NULL)
    QString person;      // cperson_id
    QString cus;         // ccus_id
    QString sup;         // csup_id
    QString itemClass;   // citem_class: the account's project class when item is given
    QString item;        // citem_id
    bool debit = true;   // bd_c
    QString formula;     // cformula   money (empty = NULL)
    QString formulaF;    // cformula_f foreign currency
    QString formulaS;    // cformula_s quantity
};

struct CustomHead {
    QString tranId;   // "0001"
    QString text;     // transfer description (ctext)
    QString sign;     // voucher type code (csign)
    QString signName; // dsign.ctext
};

struct CustomTransfer {
    QString tranId;
    QString text;
    QString sign;
    QList<CustomLine> lines; // in inid order
};

// Custom transfers whose voucher type exists, ordered by number.
QList<CustomHead> listCustomTransfers(DbConnection& c);
// The transfer with its lines, or nothing when it has no row.
std::optional<CustomTransfer> readCustomTransfer(DbConnection& c, const QString& tranId);
// Replaces every row of t.tranId by t's lines (inid 1..n); no line = the transfer is removed.
// The project class of a line with a project is taken from its account when not given.
// With expectedStamp (customStamp of the rows as they were loaded) the save refuses, by a
// DbError, when another session changed or removed them meanwhile.
void saveCustomTransfer(DbConnection& c, const CustomTransfer& t, const QString* expectedStamp = nullptr);
// A digest of every stored row of the transfer; empty when it has no row.
QString customStamp(DbConnection& c, const QString& tranId);
// Renames / re-describes a stored transfer: every line gets the new number, text and type.
void changeCustomHead(DbConnection& c, const QString& oldTranId, const QString& newTranId, const QString& text,
                      const QString& sign);
void deleteCustomTransfer(DbConnection& c, const QString& tranId);

// ---- corresponding transfers (20) -------------------------------------------------

struct CorrespondLine {
    QString code;
    QString codeName; // read only (code.ccode_name)
    QString dept, person, cus, sup, itemClass, item; // empty = every value (NULL)
    QString coef;     // transfer-in lines: coefficient text "#0.00###"; out line "1"
    int inid = 0;     // read only: the line's stored row (0 for a line not read from storage)
};

struct CorrespondTransfer {
    QString tranId;
    QString sign;
    QString digest; // ctext
    int idoc = 0;
    CorrespondLine out;
    QList<CorrespondLine> in;
};

QStringList listCorrespondTransfers(DbConnection& c);
// Rows whose account no longer exists drop out (as the generation sees them).
std::optional<CorrespondTransfer> readCorrespondTransfer(DbConnection& c, const QString& tranId);
QList<CorrespondTransfer> readCorrespondTransfers(DbConnection& c);
// With expectedStamp (correspondStamp as loaded; empty for a new number) the save refuses, by
// a DbError, when another session wrote or removed the rows of that number meanwhile.
void saveCorrespondTransfer(DbConnection& c, const CorrespondTransfer& t, const QString* expectedStamp = nullptr);
// A digest of every stored row of the transfer; empty when it has no row.
QString correspondStamp(DbConnection& c, const QString& tranId);
void deleteCorrespondTransfer(DbConnection& c, const QString& tranId);
// Deletes the stored row inid of an in-account line of the transfer. With expectedStamp it
// refuses, by a DbError, when another session changed the transfer's rows since they were
// read; the stamp then takes the rows as they are after the deletion.
void deleteCorrespondLine(DbConnection& c, const QString& tranId, int inid, QString* expectedStamp = nullptr);
// Coefficient as stored: "#0.00###", "1.00" for empty or zero. An unreadable text or a
// non-zero value that rounds to zero at five decimals gives an empty string (refused).
QString coefficientText(const QString& typed);

// ---- definitions held once per account set (30, 40, 50, 60) -----------------------

// A save refused because another session changed the definition since it was read.
class DefinitionChanged : public std::runtime_error {
public:
    DefinitionChanged() : std::runtime_error("definition changed meanwhile") {}
};
// Whether the stored definition is still the one read. A save given one asks it inside its
// transaction, with every other session's save of a definition kept out until the commit,
// and throws DefinitionChanged (nothing written) on false.
using StillAsRead = std::function<bool(DbConnection&)>;

// ---- period profit and loss (30) -------------------------------------------------

struct ProfitLossPair {
    QString plCode;     // inid 1
    QString profitCode; // inid 2
};

struct ProfitLossDef {
    QString sign;
    QList<ProfitLossPair> pairs; // ctran_id 1, 2, ... in this order
};

// Pairs in i_id order; a trailing incomplete pair is skipped.
ProfitLossDef readProfitLoss(DbConnection& c);
// Rewrites every kind-30 row and moves the profit mark (itrans 1) to profitCode
// (empty = no profit account marked).
void saveProfitLoss(DbConnection& c, const ProfitLossDef& d, const QString& profitCode, const StillAsRead& asRead = {});

// ---- sales cost (40) ----------------------------------------------------------------

struct SalesCostDef {
    QString sign;
    bool byRevenue = false;    // ctext "收入" (else "库存")
    bool stockBalance = false; // cdigest "是" with "库存"
    QString stockCode, revenueCode, costCode; // marks 2, 3, 4
};

std::optional<SalesCostDef> readSalesCost(DbConnection& c);
// All three accounts empty: the row is deleted and the marks cleared.
void saveSalesCost(DbConnection& c, const SalesCostDef& d, const StillAsRead& asRead = {});
void deleteSalesCost(DbConnection& c, const StillAsRead& asRead = {});

// ---- exchange gains and losses (50) -------------------------------------------------

struct ExchangeDef {
    QString sign;
    QString entryCode;           // mark 5
    QStringList exchangeCodes;   // code.bexchange = 1
};

std::optional<ExchangeDef> readExchange(DbConnection& c);
// listedCodes: every account the window lists; those not in exchangeCodes get bexchange 0.
void saveExchange(DbConnection& c, const ExchangeDef& d, const QStringList& listedCodes, const StillAsRead& asRead = {});

// ---- sales cost by selling / planned price (60) -------------------------------------

struct SalesCostByPriceDef {
    QString sign;
    QString priceMethod;   // cformula_f "售价法" / "计划价法"
    QString rateMethod;    // ctext "综合差异率" / "个别差异率"
    QString monthEndMethod;// cdigest "月末结转成本" / "月末调整成本"
    QString numerator;     // cformula, e.g. "差异科目期初余额+差异科目本期净额"
    QString denominator;   // cformula_s
    QString stockCode, revenueCode, costCode, diffCode; // marks 2, 3 (售价法 only), 4, 6
};

std::optional<SalesCostByPriceDef> readSalesCostByPrice(DbConnection& c);
// All four accounts empty: the row is deleted and the marks cleared.
void saveSalesCostByPrice(DbConnection& c, const SalesCostByPriceDef& d, const StillAsRead& asRead = {});

// ---- account marks --------------------------------------------------------------------

// The account carrying a mark, empty when none.
QString markedAccount(DbConnection& c, AccountMark m);

} // namespace gl::transfer

#pragma once
// Texts of the rows of the detail ledger, the journals and the general ledger, made from one
// currency record: the fields of a book work row, the TAB-separated row of the general
// ledger grid, the opening rows of a detail book, and small shared text routines.
#include "books/frame/CurrencyTotal.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

namespace gl {
class SysObject;
struct KmPro;
struct ExchRec;
} // namespace gl

namespace gl::books {

// What the row texts read of the session, so engines and tests can hand it over in one piece.
struct BookTextEnv {
    int qtyDecimals = 2;
    int priceDecimals = 2;
    bool fixedRate = false;                                    // the set books at fixed rates
    QString curName;                                           // local currency
    std::function<QString(int period)> monthText;              // "yyyy.mm" of a period 1..12
    std::function<bool(const QString& name, ExchRec& out)> currency;
    std::function<double(const QString& currency, int period)> fixedRateOf;
    static BookTextEnv fromSession(SysObject& sys);
};

// Fields of a book work row by name (Yue, Ri, cDigest, cCode, CodeName, smd, smc, snd_s,
// snc_s, sCendd_c, Smend, Sne_s, smd_f, smc_f, sme_f, aprice, aFrat, iBook); fields not
// written are empty.
using BookWorkRow = QMap<QString, QString>;

// "" for 0; else "##,##0.00" (grouping) or "0.00".
QString FormatMoney(Money value, bool thousands);
// "" for an invalid date; else "_" + "YYYY.MM.DD".
QString FormatDateTail(const QVariant& date);
// A digest that begins with two blanks (ASCII or U+3000) marks a per-currency sub-row.
bool isCurrencySubRowDigest(const QString& digest);

// Kind: period 1..12, + 20 amount only, + 50 (detail rows only) no rate. Throws DbError when
// the currency of the account cannot be read, so no half-written row is shown.
BookWorkRow FillBookRowText(int kind, const QString& dayText, const QString& digest, const CurrencyTotal& r,
                            const KmPro& a, const QString& direction, const BookTextEnv& env);
// Nothing (nullopt-like: an empty map) for a per-currency sub-row without foreign figures.
BookWorkRow FillBalanceRowText(int kind, const QString& digest, const CurrencyTotal& r, const KmPro& a,
                               const QString& direction, const BookTextEnv& env);
// Opening rows of a detail book from records 0..k+1 (k+1 the total), already loaded with
// the account's opening; appends to rows and returns how many were written.
int AddOpeningRows(const KmPro& a, int startMonth, int styleNumber, const QStringList& names,
                   const QVector<CurrencyTotal>& records, QVector<BookWorkRow>& rows, const BookTextEnv& env);
int AddOpeningRows(const KmPro& a, int startMonth, int styleNumber, const QStringList& names,
                   const std::vector<CurrencyTotal>& records, QVector<BookWorkRow>& rows, const BookTextEnv& env);

// The first blank-separated word of the trimmed text: the code of a "code  name" list entry.
QString CutFirstWord(const QString& text);
// First month of the book month combos: the start period in the start year unless it is 1.
int GetStartMonth(const SysObject& sys);
int GetStartMonth(int startYear, int startPeriod, int loginYear);

} // namespace gl::books

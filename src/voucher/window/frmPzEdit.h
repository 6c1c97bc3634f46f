#pragma once
// Amount arithmetic and look-ups of voucher line editing: currencies, rates, the conversion
// of foreign amounts. Money stays exact decimal; rates are turned into scaled integers.
#include "platform/db/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

namespace gl::pz {

// A currency (row of foreigncurrency).
struct CurrencyInfo {
    QString code, name;
    bool multiply = false;   // amount = foreign * rate; otherwise amount = foreign / rate
    int rateDecimals = 0;
    double maxError = 0;
    bool found = false;
};

CurrencyInfo currencyByName(const QString& name);
CurrencyInfo currencyByCode(const QString& code);
// Currency name of an account ("" when it keeps none or is unknown).
QString accountCurrency(const QString& ccode);
// Rate: kind 1 rate of the day (date), 2 fixed rate of the period; 0 when none.
double exchRate(const QString& currency, int kind, const QVariant& periodOrDate);
// Account from a typed code, name, "code name" display text or unique code prefix; "" when none.
QString resolveAccount(const QString& text);

// Amount from foreign amount and rate, rounded to decimals.
Money foreignToAmount(Money foreign, double rate, bool multiply, int decimals);
// Foreign amount from amount and rate, two decimals; zero for a zero rate.
Money amountToForeign(Money amount, double rate, bool multiply);
// |amount / foreign| (multiply) or |foreign / amount|, rounded to decimals; 0 when undefined.
double rateFromAmounts(Money amount, Money foreign, bool multiply, int decimals);
// Expected amount for the tolerance check: foreign * rate or foreign / rate (0 for rate 0).
Money expectedAmount(Money foreign, double rate, bool multiply);
// True when |amount - expected| exceeds |maxError|.
bool beyondTolerance(Money amount, Money foreign, double rate, bool multiply, double maxError);

double roundTo(double v, int decimals);
// "#0.000;; " style: the number with decimals, empty for zero.
QString formatRate(double rate, int decimals);
// Number typed in a cell ("" = 0); false on bad text.
bool cellNumber(const QString& text, double& out);
// Leading digits as a VB Val would read them (0 when none).
int leadingInt(const QString& text);

// ---- quantity, unit price and amount of a line's auxiliary items

// A box of the auxiliary-item dialog: not shown, shown but read-only, or given (its text counts).
enum class AuxBox { Hidden, Locked, Given };

// What the confirmation of the auxiliary items knows of the quantity and the unit price.
struct AuxAmountInput {
    AuxBox qtyBox = AuxBox::Hidden, priceBox = AuxBox::Hidden;
    QString qtyText, priceText;         // trimmed, already found numeric
    Money md, mc, md_f, mc_f;           // the line's amounts
    double nfrat = 0, nd_s = 0, nc_s = 0;
    bool newLine = false;               // the new last line or a line being inserted
    bool foreign = false;               // the account keeps a foreign currency
    CurrencyInfo currency;
    int qtyDecimals = 2, priceDecimals = 2, moneyDecimals = 2;
    QString unit, currencyCode;
};

// The line and bill cells after the step; a cell that is absent keeps its text.
struct AuxAmountResult {
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    QMap<int, QString> cells;           // bill auxiliary slots 2 (quantity), 3 (unit), 5 (price), 6 (currency)
    bool foreignChanged = false;        // the line's foreign amount cell shows a new value
    QString question;                   // a stored line off the currency's allowed error: asked first
};

// Quantity times price makes the amount (the foreign amount of a currency account, whose local
// amount follows at the line's rate on a new line and stays on a stored one); one of the two
// given makes the other from the line's amount. Exact decimals throughout; throws MoneyError
// when an amount leaves the money range.
AuxAmountResult AuxAmounts(const AuxAmountInput& in);
// "#0.00"-style text of a decimal with the given decimals, empty for zero.
QString fixedText(const QString& number, int decimals);

} // namespace gl::pz

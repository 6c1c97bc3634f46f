#pragma once
// Amount arithmetic and look-ups of voucher line editing: currencies, rates, the conversion
// of foreign amounts. Money stays exact decimal; rates are turned into scaled integers.
#include "platform/db/Money.h"

#include <QDate>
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

} // namespace gl::pz

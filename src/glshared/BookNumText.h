#pragma once
// Texts of the numbers of a book row: amounts, quantities, unit prices, exchange rates.
#include "platform/db/Money.h"

#include <QString>
#include <QVariant>

namespace gl {

struct AccInfo;
struct ExchRec;

// Amount: empty text stays empty; Null or 0 give "" (blankZero) or "0"; else FormatJeText.
QString FormatJe(const QVariant& value, bool blankZero = true);
QString FormatJe(Money value, bool blankZero = true);
// The characters of FormatJe(value) for a value not zero, written backwards so that they end
// at end (at most kMoneyCharsMax characters before it); returns where they begin.
constexpr int kMoneyCharsMax = 40;
char16_t* moneyChars(Money value, char16_t* end);
// Numeric text without commas -> two decimals, thousands separators from 10 on; else "".
QString FormatJeText(const QString& text);
// Quantity with the set's quantity decimals; a result that reads as 0 is empty.
QString FormatSl(const QVariant& value, int qtyDecimals, bool blankZero = true);
QString FormatSl(const QVariant& value, const AccInfo& acc, bool blankZero = true);
// Unit price |amount / quantity|; empty for a quantity below 0.0000001 or a zero amount.
QString FormatPrice(double quantity, Money amount, int priceDecimals);
QString FormatPrice(double quantity, Money amount, const AccInfo& acc);
// Exchange rate with the currency's decimals; empty without a currency name or for 0.
QString FormatRate(double rate, const ExchRec& currency);
// Rate from a row's two amounts: |first / second| (Divide off) or |second / first|.
QString CalcRateText(Money first, Money second, const ExchRec& currency);
// 1 for Null or a value not below 0, -1 for a negative one.
int BalSign(const QVariant& amount);
int BalSign(Money amount);

// A number with n decimals, halves away from zero, optionally with thousands separators.
QString formatFixed(double value, int decimals, bool grouping = false);

} // namespace gl

#pragma once
// The print grid of the customer and supplier three-column books (batch print): 21 columns,
// the page style choosing what shows (月, 日, 凭证号数, the hidden account and unit keys,
// 摘要, 单价, 汇率, then 借方, 贷方 and 余额 as 数量/外币/金额, 方向), the adjustments of the
// pre-printed continuous forms, and the cells of a ledger row under it: unit prices and
// exchange rates from the lines, and on the forms the prices and rates of openings and totals.
#include "books/current/WlEngine.h"
#include "books/frame/BookStyle.h"
#include "platform/session/SysObject.h"

#include <functional>

namespace gl::books::current {

// Grid columns of the print layout.
enum WlPrnCol {
    wpMonth = 0, wpDay, wpVoucher, wpKmCode, wpKmName, wpUnitCode, wpUnitName, wpKey, wpDigest, wpPrice, wpRate,
    wpDebitQty, wpDebitFc, wpDebitAmt, wpCreditQty, wpCreditFc, wpCreditAmt, wpDir, wpBalQty, wpBalFc, wpBalAmt,
    wpColumns
};

// How the value cells of a book are laid out: the screen's cells, or a form's.
enum class WlPrnRows {
    Screen,  // every figure in its own column
    QtyForm, // 数量金额式 on a continuous paper kind: prices beside the quantities, the direction after the balance quantity
    FcForm,  // 外币金额式 on paper kind 0: lines with their rate, totals with the balance's rate after the foreign balance
    QtyAmt,  // 数量金额式 on paper kind 0: lines and openings in amounts, totals with quantities and the balance's price
};

// The layout the print takes: on continuous forms (fit) some styles lay their figures out anew.
WlPrnRows WlPrnRowsOf(PageStyle style, bool fit, int paperKind);

// The 21-column grid (widths in twips from the set's column widths; 0 hides a column).
// fit: the set prints on continuous forms (not for 数量外币式, which has none).
BookLayout SetWlMxzPrnHead(WlSide side, PageStyle style, bool fit, int paperKind, int year);

// Widths (0.1 mm) of the form's columns for the grid: the visible columns in order take the
// rows of the book type one after the other, a hidden column gets 0. False (with the message)
// when the form has no columns.
bool WlFitColWidths(long bookType, const BookLayout& grid, QVector<long>& widths);

// A ledger row in the grid's cells. account: the book's account (its currency and unit).
struct WlPrnContext {
    WlPrnRows rows = WlPrnRows::Screen;
    QString currency;     // the account's currency ("" none)
    bool hasQty = false;  // the account keeps quantities
    int qtyDecimals = 2, priceDecimals = 2;
    bool fixedRate = false;
    ExchRec exch;         // the account's currency
    std::function<double(int period)> periodRate; // the fixed rate of a period
};
WlPrnContext WlPrnContextOf(SysObject& sys, const QString& account, WlPrnRows rows);
BookRow WlPrnRow(const WlDetailRow& d, const WlPrnContext& c, int lastPeriod);

} // namespace gl::books::current

#pragma once
// Small routines the book windows share: key filters of their edit boxes, text and date
// routines, the first month of month combos, kept column widths, the account lookup, the
// drills into a voucher, the detail ledger and the general ledger, and the page set-up of a
// book print.
#include "books/frame/BookDrill.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QLineEdit;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books {

class BookGrid;

// ---- the books' error prompt ----
// Runs a dialog's command; an error is shown as "出错:" + its text and the dialog stays usable.
void RunShowingError(const std::function<void()>& fn);

// ---- key filters: the key as typed; 0 when it is refused ----
int BlockQuoteKey(int key);                                   // refuses ' and |
int BlockAccountKey(int key);                                 // refuses ', | and " (account boxes)
int GradeKeyPress(int key);                                   // backspace and 1..6 only
// Backspace, digits; "+"/"-" at position 0 while the text holds neither; "." once.
int NumKeyPress(int key, const QString& text, int caretPos);
// Installs one of the filters on an edit box: 0 quote, 1 grade, 2 number, 3 account.
void installKeyFilter(QLineEdit* box, int filter);

// ---- texts ----
QString LeftOfChar(const QString& text, QChar sep);
// count whole numbers from a comma list (missing items 0; leading digits of each item).
QVector<long> SplitToLongArray(int count, const QString& list);
// "yyyy.mm.dd" of a date text with "-", "." or "/" separators; "" when it is no date. The
// text is trimmed in place.
QString FormatDateYMD(QString& text);
// Amount text with required digit grouping and two decimals, without the commas; "" when
// malformed ("1,234.50" -> "1234.50"; "1234.50" -> "").
QString CheckMoneyText(const QString& text);
// A number as a book wrote it into a cell: digit grouping or none, any decimals, a sign,
// full-width digits. An empty or malformed text counts 0. Amounts keep four decimals at most
// (the money scale); quantities, prices and rates are read whole.
Money CellMoney(const QString& text);
double CellNumber(const QString& text);
// A typed amount bound: grouping commas dropped; text that is no number counts 0.
Money TypedAmount(const QString& text);
// First month offered by month combos (same rule as GetStartMonth).
int GetBeginMonth(const SysObject& sys);

// ---- account lookup: the chosen account's code into the box ----
void RefKm(QLineEdit* box);
void RefKm(SysObject& sys, QLineEdit* box);
// The same listing only the accounts the operator may read in the books.
void RefKmReadable(QLineEdit* box);

// ---- drills ----
// Voucher of a book row: month from column 0, the voucher number ("记-0012") and the posting
// mark ("*" = not posted) from the book's columns. False when the row names no voucher or
// the book is none of 明细账, 日记账, 现金日记账, 银行日记账, 序时账.
bool VoucherKeyOfRow(const QStringList& cells, const QString& bookName, VoucherKey& out);
// Opens the voucher of the row through the drill target "凭证".
bool DrillToPz(const QStringList& cells, const QString& bookName, QWidget* from = nullptr);
// The drill target "凭证": the voucher window for the request's voucher; returns when it
// closes. A request naming no voucher says "联查凭证不存在".
void OpenVoucherOfRow(const DrillRequest& request);
// Detail ledger of an account over months; a cash or bank account is refused with
// "现金银行科目请到(银行现金)中查询！".
bool DrillToMxz(const DrillRequest& request);
// General ledger of the caller's account.
bool DrillToZz(const DrillRequest& request);

// ---- print set-up of a book ----
// Format key of a book key and a page style: the key itself for GLXs, GLRbb, GLRbd; GLDL for
// GLDLZ, GLDLF, GLDLQ; else key + the style's suffix.
QString PrnSetupKey(const QString& bookKey, const QString& pageStyle);
// Layout number (itable_id) of a continuous-paper book type; 0 when there is none.
int BookTypeLayout(const QString& bookKey, const QString& pageStyle);
// layout false: page set-up of the format key; true: set-up of the continuous-paper layout.
void PrnSetup(print::RTPrn& ctl, const QString& bookKey, const QString& pageStyle = QStringLiteral("金额式"),
              bool layout = false);

} // namespace gl::books

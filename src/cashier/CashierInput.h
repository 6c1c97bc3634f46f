#pragma once
// The rules every cashier window and import apply to an amount or a date, typed or read
// from a file, so that what is stored is what the windows can show and change again.
#include <QDate>
#include <QString>
#include <functional>

class QLineEdit;
class QTableView;
class QTableWidget;

namespace gl {
class SysObject;
}

namespace gl::cashier {

// Largest amount the cashier takes (as the voucher lines do).
inline constexpr const char* kCashierAmountLimit = "9999999999999.99";

// An amount text: empty passes; otherwise a number (full-width forms and thousands
// separators read) of at most two decimals, not negative, below the limit. Returns the
// refusal, "" when it passes and the text becomes "#,0.00". name starts the refusals
// ("金额非法：abc"); negative replaces the refusal of a negative amount when given.
QString checkCashierAmount(QString& text, const QString& name = QStringLiteral("金额"), const QString& negative = {});

// The last day a statement line may carry: the end of the window's range when it lies in
// the login year, else the year's last day.
QDate cashierLastDate(const SysObject& sys, const QDate& rangeEnd = {});

// The lookup of a grid cell (its calendar or reference button, or F2): the current cell's
// editor is opened when it is not, pick works on it as on a box, and what it then holds goes
// to the cell at once (the cell check runs). False when the cell takes no edit.
bool pickIntoCell(QTableWidget* grid, const std::function<void(QLineEdit*)>& pick);

// The key filter of amount boxes. key is the character typed (Backspace 8, Enter 13 and Esc 27
// always pass); it becomes 0 when refused. A full-width digit, sign or point is read as its
// ASCII form (key is changed to it). The text takes at most maxLength characters and
// decimals decimals; a sign only in front (none with noSign). The digit that fills the
// integer part (13 digits with the defaults) is typed into box here and key becomes the
// point that follows it.
void MoneyKeyPress(int& key, QLineEdit* box, bool noSign = false, int maxLength = 16, int decimals = 2);
// Every character typed into box goes through MoneyKeyPress, a paste or an input method's
// text one character after the other; shortcuts and moving keys keep their work. The box
// edits the plain amount: the grouping commas go when it takes the focus.
void installMoneyKeyPress(QLineEdit* box, bool noSign = false, int maxLength = 16, int decimals = 2);
// The cells of these columns are typed as amount boxes (plain amount, MoneyKeyPress).
void moneyCells(QTableView* grid, const QList<int>& cols, bool noSign);

} // namespace gl::cashier

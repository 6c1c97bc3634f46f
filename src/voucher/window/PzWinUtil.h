#pragma once
// Window-side services of the voucher component: key filters of number boxes, the calendar
// pop-up, archive lookups, the voucher-type list and the toolbar style of its windows.
#include <QList>
#include <QString>

class QComboBox;
class QDialog;
class QIcon;
class QPushButton;
class QTableWidget;
class QLineEdit;
class QToolBar;
class QWidget;

namespace gl::pz {

// ---- key filters: key is the typed character (control keys below 32); set to 0 when refused.

// Whether a typed character may go into an amount box holding text with the caret at caret
// (0-based). intDigits is 12 for amounts, 14 for unit prices.
bool amountKeyAccepted(const QString& text, int caret, bool hasSelection, int key, int decimals, bool allowMinus,
                       int intDigits);
// Whether a whole text (pasted or composed) is one the amount keys could have typed, one
// character after the other.
bool amountTextAccepted(const QString& text, int decimals, bool allowMinus, int intDigits);
// A key as a Chinese input method types it in full-width mode ("１", "．", "。", "－") read as
// its plain form; every other key stays.
int plainKey(int typed);
void MoneyKeyFilter(QLineEdit* box, int& key, int decimals, bool allowMinus = false);
void PriceKeyFilter(QLineEdit* box, int& key, int decimals, bool allowMinus = false);
// Voucher-number boxes: digits while the text stays within maxLen bytes.
void PzNoKeyFilter(QLineEdit* box, int& key, int maxLen);
// Moves the focus on from control after Enter (the control is disabled for the move).
void EnterToNext(QWidget* control, QWidget* form);
// From now on Enter in control moves the focus on as Tab does.
void EnterMovesOn(QWidget* control);

// Buttons of the component's dialogs: Enter on a focused push button of dlg presses it, as
// Space does; def, when given, becomes the dialog's default button (Enter elsewhere presses
// it unless the focused control uses Enter itself). Call it once the buttons exist.
void EnterPressesButtons(QDialog* dlg, QPushButton* def = nullptr);

// Moves w to the middle of its screen.
void MoveToScreenCentre(QWidget* w);
// From now on w shows itself in the middle of its screen.
void CentreOnScreen(QWidget* w);

// Kinds of filter installKeyFilter puts on a box.
enum class BoxKind { Money, Price, VoucherNo };
// Runs the filter on every key typed into box (and Enter moves on); arg is the decimals or,
// for voucher numbers, the maximum length.
void installKeyFilter(QLineEdit* box, BoxKind kind, int arg, bool allowMinus = false);

// ---- pop-ups and lookups

// Calendar under the box, starting at its date; the chosen date goes back as "yyyy.mm.dd".
void ShowCalendar(QLineEdit* box);

// Archive lookup with the typed text as filter. Kinds: 1 department, 2 person, 3 user-defined
// value ("nn" item number, a separator, the value), 4 project item ("cc" class, a separator,
// the value), 11 customer, 12 supplier, 26 customer class, 27 supplier class, 28 district.
// On a choice text becomes the chosen code (and, for a person asked with a department, dept
// becomes the person's department); otherwise both stay as they were. True on a choice.
bool ShowPzRefer(int kind, QString& text, QString* dept = nullptr, QWidget* parent = nullptr);

// Exchange-rate reference "汇率参照" of a currency: its day and period rates. True on a choice,
// with rate the chosen one.
bool ShowRateRefer(const QString& currency, double& rate, QWidget* parent = nullptr);

// Account lookup over the leaf accounts, filtered by the typed text. On a choice code becomes
// the chosen account and the session's shared reference parameters hold it (Chosen, Result1
// the code, Result2 the name); otherwise Chosen is cleared. True on a choice.
bool ShowKmRefer(QString& code, QWidget* parent = nullptr);

// Calculator "计算器" starting at value (decimal text); left/top place it when not 0. Returns
// the confirmed result as decimal text, or value unchanged when it was cancelled.
QString ShowCalc(QWidget* owner, const QString& value, int left = 0, int top = 0);

// The voucher types the operator may read, "code name", after an empty item when addBlank.
// One empty item when there is none. The item data is the type code.
void FillSignCombo(QComboBox* combo, bool addBlank = true);
// The maker, checker and cashier lists of a voucher filter: an empty item, for the checker
// "已审核凭证"/"未审核凭证" and for the cashier "已签字凭证"/"未签字凭证", then the operators.
void FillPeopleCombos(QComboBox* biller, QComboBox* checker, QComboBox* cashier);

// ---- toolbar style

// 0 text buttons (setting "Toolbar Style" missing or beginning with "T"), 1 large buttons.
int readPzToolbarStyle();
// The text-button bar CTBCtrl1 of a window: the buttons of its Toolbar1, text beside small
// pictures. Created when the window has none.
QToolBar* textButtonBar(QWidget* form);
// Shows Toolbar1 (large buttons) or CTBCtrl1 (text buttons) by the component's style.
void SetPzToolbarStyle(QWidget* form);
// Picture of a toolbar key ("Key1".."Key16", "KeyCF", "KeyCodeRemark"); null when none.
QIcon pzToolbarIcon(const QString& key);
// Head cells of a grid header that stand over one column are never cut: such a column is
// widened to its text (in the cell's font, with the cell's margins); the grids of follow take
// the same widths. Hidden columns stay as they are.
void fitHeadCells(QTableWidget* head, const QList<QTableWidget*>& follow = {});

// The toolbar's picture by its number: 1 to 16 the buttons Key1 to Key16, 17 the cash-flow
// button, 18 cancel audit or signing, 19 mark error, 20 detail ledger, 21 the memo button.
QIcon pzToolbarImage(int number);

} // namespace gl::pz

#pragma once
// Pick lists and pop-ups of the query dialogs: archives, accounts, digests, the calendar.
#include <QString>
#include <functional>

class QLineEdit;
class QObject;
class QStyledItemDelegate;
class QWidget;

namespace gl::pz {

// Archive kinds of the pick lists.
enum PzReferKind { ReferDept = 1, ReferPerson = 2, ReferItem = 4, ReferCustomer = 11, ReferVendor = 12 };

// Lets the operator pick an archive row filtered by text. On a choice code gets the row's
// code and name its display text; extra receives the person's department code (kind 2).
// itemClass is the project class of kind 4. False when nothing was chosen.
bool referArchive(QWidget* parent, int kind, const QString& text, QString& code, QString& name,
                 const QString& itemClass = {}, QString* extra = nullptr);
// Account pick list (leaf and non-leaf accounts); code and name of the choice.
bool ShowKmRefer(QWidget* parent, const QString& text, QString& code, QString& name);
// Common digests; the chosen digest text.
bool ShowDigestRefer(QWidget* parent, QString& digest);
// Values of user-defined item n: from its related archive when it has one, else the item's
// own value list.
bool ShowUserDefRefer(QWidget* parent, int n, const QString& text, QString& value);

// Calendar pop-up ("日历") at the box: below it, or above it when above is set. The chosen
// date goes into the box as "yyyy.mm.dd" text. False when it was closed without a choice.
bool CalendarPopup(QLineEdit* box, bool above = false);
// Calculator pop-up ("计算器") starting at the box's value; the result replaces the box text
// (0 as an empty text).
bool CalculatorPopup(QLineEdit* box, bool above = false);

// Item delegate of a grid column whose editor is the cell text with a pick button beside
// it; the button calls pick(row, column). maxLength 0 leaves the length free.
QStyledItemDelegate* makeReferDelegate(QObject* parent, std::function<void(int, int)> pick, int maxLength = 0);

} // namespace gl::pz

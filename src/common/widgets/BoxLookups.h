#pragma once
// Lookups of condition and entry boxes: a pick button beside a box, F2 in the box
// pressing it, and the pickers themselves (archives, projects of a class, common digests,
// calendar).
#include <QString>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

namespace gl {

class SysObject;

// A small pick button ("…") for a box; its click runs pick and catches what it throws.
QPushButton* LookupButton(QWidget* parent, const char* objectName, std::function<void()> pick);
// The button shows the program's picture instead of its text; returned for chaining.
QPushButton* PicturedButton(QPushButton* b, int picture);
// F2 in box presses button (when enabled); moveFocus gives the button the focus first.
void PressOnF2(QLineEdit* box, QPushButton* button, bool moveFocus = true);
// A box and its button side by side, for a grid cell.
QWidget* WithButton(QWidget* parent, QWidget* box, QPushButton* button);

// Archive pickers (common::ReferKind): the chosen name (customers and suppliers: the
// abbreviation) into the box; for a person, the person's department name into deptBox. With
// nothing chosen the box is emptied unless keepOnCancel. sys, when given, is the session whose
// archives are offered (else the current one). True when a row was chosen.
bool PickArchive(QLineEdit* box, int kind, QLineEdit* deptBox = nullptr, bool keepOnCancel = false, SysObject* sys = nullptr);
// The picture button of a box whose click runs the archive lookup of the session's kind()
// (common::ReferKind) through PickArchive: the chosen name into the box; with nothing chosen
// the box keeps its text (trimmed when trimKept). F2 in the box presses it.
QPushButton* ReferButton(QWidget* parent, const QString& objectName, SysObject* sys, QLineEdit* box, std::function<int()> kind,
                         int picture, bool trimKept = false);
// Department picker of a session: the chosen name into the box (kept when nothing is chosen).
void PickDept(SysObject* sys, QLineEdit* deptBox);
// Person picker kept to the department typed in deptBox, which first shows that department's
// name; the chosen name into personBox (kept when nothing is chosen) and, with showDept, the
// chosen person's department into deptBox.
void PickPersonOfDept(SysObject* sys, QLineEdit* deptBox, QLineEdit* personBox, bool showDept);
// Projects of a class: the chosen name into the box, "" when nothing was chosen (unless
// keepOnCancel, when the box keeps its text).
void PickProject(SysObject& sys, const QString& itemClass, QLineEdit* box, bool keepOnCancel = false);
// Common digests: the chosen text into the box.
void PickDigest(SysObject& sys, QLineEdit* box, QWidget* parent);
// The calendar below the box (captioned "日历" unless caption is given); the chosen date into it
// written by format.
void PickDate(QLineEdit* box, const QString& caption = {}, const QString& format = QStringLiteral("yyyy.MM.dd"));
// The picture button of a date box whose click runs PickDate on it.
QPushButton* CalendarButton(QWidget* parent, const char* objectName, QLineEdit* box, int picture, const QString& caption = {},
                            const QString& format = QStringLiteral("yyyy.MM.dd"));
// A date box takes digits (full-width too) and the separators "-", "." and "/", ten at most.
void DateBoxKeys(QLineEdit* box);
// Typing a date "yyyy.mm.dd" as it goes: control keys pass, a blank is refused silently; a digit
// (full-width too) unless it would be the fifth before any separator; ".", "/" or "-" only as
// the third or the fifth to eighth character and only the separator the text already uses;
// nothing past ten characters. Other keys are refused with a beep. A selection counts as
// already replaced.
bool DateKeyAccepted(const QString& text, const QString& key);
void DateKeyPress(QLineEdit* box);
// Leaving the box with a text that is a date (full-width digits too) writes it as
// "yyyy-mm-dd"; other text stays as it is.
void WriteDateOnLeave(QLineEdit* box);
// Leaving the box with a text that is no date shows "非法日期！" and takes the focus back,
// unless the focus went to one of keepOut (its calendar, the cancel button).
void RefuseBadDateOnLeave(QLineEdit* box, std::initializer_list<QWidget*> keepOut);

} // namespace gl

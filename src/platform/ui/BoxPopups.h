#pragma once
// The pop-ups of an edit box that every area uses: the calendar ("日历") and the calculator
// ("计算器") placed at the box, writing their result back into it.
#include <functional>

class QDialog;
class QLineEdit;

namespace gl::ui {

// Runs a pop-up modally and returns its result; empty runs exec. Lets a component whose tests
// drive their dialogs hand in its own runner.
using PopupRunner = std::function<int(QDialog*)>;

// Calendar below the box (above it when above is set), starting at the box's date (today when
// none); the chosen date goes into the box as "yyyy.mm.dd". False when closed without a choice.
bool CalendarPopup(QLineEdit* box, bool above = false, const PopupRunner& run = {});
// Calculator starting at the box's value; the result replaces the box text (0 as an empty
// text). False when cancelled.
bool CalculatorPopup(QLineEdit* box, bool above = false, const PopupRunner& run = {});

} // namespace gl::ui

#pragma once
// Number cells are never cut: a grid column is at least as wide as the widest amount or
// quantity it shows. Widths only grow; an operator's wider column stays.
#include <QString>

class QTableView;

namespace gl::ui {

// An amount, a quantity or another number as grids and prints show them ("-12,634,776.00",
// "7.1000", "15%").
bool isNumberText(const QString& text);

// Widens every shown column (or only column onlyCol) whose widest number would not fit.
void fitNumberColumns(QTableView* view, int onlyCol = -1);

// The same now and whenever the view's rows change (once per turn of the event loop).
void keepNumbersWhole(QTableView* view);

} // namespace gl::ui

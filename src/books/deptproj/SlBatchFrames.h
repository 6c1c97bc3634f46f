#pragma once
// Frames the department and project three-column batch prints lay out alike: the range frame
// with its month row, and the options frame whose "有期初余额但本期无发生也打印" ticks the
// last-page option with it.
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QWidget;

namespace gl::books::deptproj {

// "Frame3" (范围) and its grid.
QGroupBox* SlRangeFrame(QWidget* owner, QGridLayout*& grid);
// The month row of the range frame: caption, start, "__", end.
void SlMonthRow(QWidget* owner, QGridLayout* grid, int row, const QString& caption, QComboBox* start, QComboBox* end);
// "Frame1" (选项) holding checks in order; ticking haveQc ticks lastPage too.
QGroupBox* SlOptionsFrame(QWidget* owner, const QList<QCheckBox*>& checks, QCheckBox* haveQc, QCheckBox* lastPage);

} // namespace gl::books::deptproj

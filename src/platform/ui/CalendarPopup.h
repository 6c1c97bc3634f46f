#pragma once
// The calendar pop-up under a date box: "日历", starting at the box's date (today when none).
#include <QDate>

class QWidget;

namespace gl::ui {

// Shows the calendar below anchor; true with the chosen date in date, false when closed.
bool PopCalendar(QWidget* anchor, QDate& date);

} // namespace gl::ui

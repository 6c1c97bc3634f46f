#pragma once
// The calendar pop-up under a date box: "日历", starting at the box's date (today when none).
#include <QDate>
#include <QString>

class QCalendarWidget;
class QWidget;

namespace gl::ui {

// Shows the calendar below anchor under its caption; true with the chosen date in date, false
// when closed.
// The month grid every calendar pop-up shows: Chinese month and day names, weeks from Monday.
QCalendarWidget* newCalendar(QWidget* parent);

bool PopCalendar(QWidget* anchor, QDate& date, const QString& caption = QStringLiteral("日历"));

} // namespace gl::ui

/*
 * Runs the month grid in a modal dialog and writes the picked day back to the caller's date only
 * when the dialog is accepted; closing it leaves that date as it was.
 */
#include "CalendarPopup.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLocale>
#include <QVBoxLayout>

namespace gl::ui {

QCalendarWidget* newCalendar(QWidget* parent)
{
    auto* cal = new QCalendarWidget(parent);
    cal->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    cal->setFirstDayOfWeek(Qt::Monday);
    return cal;
}

bool PopCalendar(QWidget* anchor, QDate& date, const QString& caption)
{
    QDialog dlg(anchor ? anchor->window() : nullptr);
    dlg.setObjectName(QStringLiteral("CalendarPopup"));
    dlg.setWindowTitle(caption);
    auto* lay = new QVBoxLayout(&dlg);
    auto* cal = newCalendar(&dlg);
    cal->setObjectName(QStringLiteral("calendar"));
    cal->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    lay->addWidget(cal);
    // A double click or Enter on a day accepts; a single click just moves the selection and the
    // dialog stays open.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (anchor) dlg.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (dlg.exec() != QDialog::Accepted) return false;
    date = cal->selectedDate();
    return true;
}

} // namespace gl::ui

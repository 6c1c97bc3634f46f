#include "CalendarPopup.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QVBoxLayout>

namespace gl::ui {

bool PopCalendar(QWidget* anchor, QDate& date, const QString& caption)
{
    QDialog dlg(anchor ? anchor->window() : nullptr);
    dlg.setObjectName(QStringLiteral("CalendarPopup"));
    dlg.setWindowTitle(caption);
    auto* lay = new QVBoxLayout(&dlg);
    auto* cal = new QCalendarWidget(&dlg);
    cal->setObjectName(QStringLiteral("calendar"));
    cal->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    lay->addWidget(cal);
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (anchor) dlg.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (dlg.exec() != QDialog::Accepted) return false;
    date = cal->selectedDate();
    return true;
}

} // namespace gl::ui

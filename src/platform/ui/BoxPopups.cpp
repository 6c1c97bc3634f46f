/*
 * Opens a calendar or calculator next to an edit box and writes the result back as text. Both
 * follow one path: start from the box's text, place the pop-up, run it through the caller's runner
 * or exec, and touch the box only when the result is Accepted.
 */
#include "platform/ui/BoxPopups.h"

#include "platform/session/SysObject.h"
#include "platform/ui/Calculator.h"

#include "platform/ui/CalendarPopup.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

namespace gl::ui {

namespace {

void placeAtBox(QWidget* popup, QLineEdit* box, bool above)
{
    // The size must be settled first, because the position above the box depends on the height: a
    // pop-up 200 high lands 220 above the box's top edge.
    popup->adjustSize();
    // Above the box it keeps a gap that its window frame does not bridge.
    const int aboveGap = 20;
    popup->move(box->mapToGlobal(QPoint(0, above ? -popup->height() - aboveGap : box->height())));
}

int runPopup(QDialog* dlg, const PopupRunner& run) { return run ? run(dlg) : dlg->exec(); }

} // namespace

bool CalendarPopup(QLineEdit* box, bool above, const PopupRunner& run)
{
    QDialog dlg(box->window());
    dlg.setObjectName(QStringLiteral("CalendarPopup"));
    dlg.setWindowTitle(QStringLiteral("日历"));
    auto* lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* cal = ui::newCalendar(&dlg);
    cal->setObjectName(QStringLiteral("Calendar"));
    const QDate start = SysObject::TextToDate(box->text().trimmed());
    cal->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    lay->addWidget(cal);
    // activated comes with a double-click or Enter; a single click only moves the selection.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    placeAtBox(&dlg, box, above);
    if (runPopup(&dlg, run) != QDialog::Accepted) return false;
    box->setText(cal->selectedDate().toString(QStringLiteral("yyyy.MM.dd")));
    return true;
}

bool CalculatorPopup(QLineEdit* box, bool above, const PopupRunner& run)
{
    Calculator calc(box->window());
    calc.setWindowTitle(QStringLiteral("计算器"));
    calc.setValue(box->text().trimmed());
    placeAtBox(&calc, box, above);
    if (runPopup(&calc, run) != QDialog::Accepted) return false;
    const QString v = calc.Value();
    // The calculator starts at 0 for an empty box, so confirming it unchanged leaves the box
    // empty.
    box->setText(v == QLatin1String("0") ? QString() : v);
    return true;
}

} // namespace gl::ui

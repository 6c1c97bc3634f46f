#pragma once
// The accounting calendar (会计日历): the twelve periods of the year with their dates.
#include <QDate>
#include <QDialog>
#include <functional>

class QKeyEvent;
class QPushButton;
class QTableWidget;

namespace gl {

class AccCalendarDialog : public QDialog {
    Q_OBJECT
public:
    // monthDate(i, 0) is the first and monthDate(i, 1) the last day of period i + 1.
    AccCalendarDialog(const std::function<QDate(int, int)>& monthDate, QWidget* parent = nullptr);
    QTableWidget* MsGrid1 = nullptr;
    QPushButton* Command1 = nullptr;
};

// F7 shows the accounting calendar, F9 the calculator (no modifier held); true when the key
// was one of them.
bool AccCalendarCalculatorKey(QKeyEvent* e, QWidget* owner, const std::function<QDate(int, int)>& monthDate);

} // namespace gl

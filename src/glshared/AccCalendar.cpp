/*
 * Shows a read-only table of periods, filled once in the constructor from the caller's monthDate
 * function, and gives windows a shared handler for the keys that open it. AccCalendarCalculatorKey
 * runs the dialog modally on the stack, so for F7 it returns after the dialog has closed. The
 * dialog yields no answer: its button rejects, as Esc does.
 */
#include "AccCalendar.h"

#include "platform/ui/ShellUtil.h"

#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gl {

AccCalendarDialog::AccCalendarDialog(const std::function<QDate(int, int)>& monthDate, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKJYL"));
    setWindowTitle(QStringLiteral("会计日历"));
    auto* lay = new QVBoxLayout(this);
    MsGrid1 = new QTableWidget(12, 3, this);
    MsGrid1->setObjectName(QStringLiteral("MsGrid1"));
    MsGrid1->setHorizontalHeaderLabels({QStringLiteral("期间"), QStringLiteral("开始日期"), QStringLiteral("结束日期")});
    MsGrid1->verticalHeader()->hide();
    MsGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsGrid1->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: rgb(247,237,236); selection-color: black; }"));
    MsGrid1->setColumnWidth(0, 50);
    MsGrid1->setColumnWidth(1, 110);
    MsGrid1->setColumnWidth(2, 110);
    for (int p = 1; p <= 12; ++p) {
        auto cell = [&](int col, const QString& text) {
            auto* it = new QTableWidgetItem(text);
            it->setTextAlignment(Qt::AlignCenter);
            MsGrid1->setItem(p - 1, col, it);
        };
        // Period 3 goes to row 2 as "03" and asks for monthDate(2, 0) and monthDate(2, 1).
        cell(0, QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
        // An empty function or an invalid date leaves the cell blank instead of failing.
        const QDate b = monthDate ? monthDate(p - 1, 0) : QDate();
        const QDate e = monthDate ? monthDate(p - 1, 1) : QDate();
        cell(1, b.isValid() ? b.toString(QStringLiteral("yyyy.MM.dd")) : QString());
        cell(2, e.isValid() ? e.toString(QStringLiteral("yyyy.MM.dd")) : QString());
    }
    MsGrid1->setCurrentCell(0, 1);
    // The twelve periods stand in view at once: the grid is as tall and wide as its cells.
    MsGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MsGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, rows and frame are summed after the column widths are set; with the scroll bars off,
    // a smaller grid would cut off its last rows.
    int h = MsGrid1->horizontalHeader()->sizeHint().height() + 2 * MsGrid1->frameWidth();
    for (int r = 0; r < MsGrid1->rowCount(); ++r) h += MsGrid1->rowHeight(r);
    int w = 2 * MsGrid1->frameWidth();
    for (int c = 0; c < MsGrid1->columnCount(); ++c) w += MsGrid1->columnWidth(c);
    // The columns add up to 270, so 300 holds unless the frame is more than 15 wide on each side.
    MsGrid1->setMinimumSize(std::max(w, 300), h);
    lay->addWidget(MsGrid1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Command1 = new QPushButton(QStringLiteral("退出"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    row->addWidget(Command1);
    lay->addLayout(row);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

bool AccCalendarCalculatorKey(QKeyEvent* e, QWidget* owner, const std::function<QDate(int, int)>& monthDate)
{
    // Combinations such as Ctrl+F7 or Shift+F9 return false and stay with the caller.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
    if (e->key() == Qt::Key_F7) {
        AccCalendarDialog dlg(monthDate, owner);
        dlg.exec();
        return true;
    }
    if (e->key() == Qt::Key_F9) {
        ShowCalculator(owner);
        return true;
    }
    return false;
}

} // namespace gl

#include "CashierInput.h"

#include "platform/db/Money.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace gl::cashier {

QString checkCashierAmount(QString& text, const QString& name, const QString& negative)
{
    text = text.trimmed();
    if (text.isEmpty()) return {};
    Money m;
    const bool read = Money::tryParse(text, m);
    if (!read) {
        // Digits only, yet no amount: too many of them.
        QString digits = foldWidth(text);
        digits.remove(QLatin1Char(','));
        if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
        const bool numeric = !digits.isEmpty() && digits.count(QLatin1Char('.')) <= 1 &&
                             std::all_of(digits.cbegin(), digits.cend(), [](QChar ch) {
                                 return ch == QLatin1Char('.') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
                             });
        return numeric ? name + QStringLiteral("超出范围：") + text : name + QStringLiteral("非法：") + text;
    }
    if (m.isNegative()) return negative.isEmpty() ? name + QStringLiteral("不能为负数") : negative;
    if (m.rounded(2) != m) return name + QStringLiteral("最多两位小数");
    if (m > Money::parse(QString::fromLatin1(kCashierAmountLimit))) return name + QStringLiteral("超出范围：") + text;
    text = m.toString(2, true);
    return {};
}

QDate cashierLastDate(const SysObject& sys, const QDate& rangeEnd)
{
    const PeriodList& p = sys.Periods();
    const QDate yearEnd = p.Count() > 0 ? p.MonthDate(p.Count() - 1, 1) : QDate();
    if (!yearEnd.isValid()) return rangeEnd;
    return rangeEnd.isValid() && rangeEnd < yearEnd ? rangeEnd : yearEnd;
}

bool pickIntoCell(QTableWidget* grid, const std::function<void(QLineEdit*)>& pick)
{
    const QModelIndex ix = grid->currentIndex();
    if (!ix.isValid() || !(grid->model()->flags(ix) & Qt::ItemIsEditable)) return false;
    // A cell being typed in takes its text first; the pick then works on a box of its own
    // placed on the cell, as the grid's editor may go while the pick's window is up.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
        if (!e->isVisible()) continue;
        QAbstractItemDelegate* d = grid->itemDelegateForIndex(ix);
        emit d->commitData(e);
        emit d->closeEditor(e, QAbstractItemDelegate::NoHint);
        break;
    }
    const int r = ix.row(), c = ix.column();
    QTableWidgetItem* it = grid->item(r, c);
    const QString before = it ? it->text() : QString();
    QLineEdit box(grid->viewport());
    box.hide();
    box.setGeometry(grid->visualRect(ix));
    box.setText(before);
    pick(&box);
    if (box.text() == before) return true;
    if (!grid->item(r, c)) grid->setItem(r, c, new QTableWidgetItem);
    grid->item(r, c)->setText(box.text());
    return true;
}

} // namespace gl::cashier

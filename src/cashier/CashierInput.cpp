#include "CashierInput.h"

#include "platform/db/Money.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include "platform/ui/CheckedCells.h"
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

void MoneyKeyPress(int& key, QLineEdit* box, bool noSign, int maxLength, int decimals)
{
    if (key == 8 || key == 13 || key == 27) return;
    // What a Chinese input method types in full-width mode.
    if (key == 0x3002) key = '.';
    else if (key >= 0xFF01 && key <= 0xFF5E) key = key - 0xFF01 + 0x21;
    const QString text = box->text();
    const int len = int(text.size());
    const int sel = int(box->selectedText().size());
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    if (len - sel >= maxLength) {
        key = 0;
        return;
    }
    if (key == '+' || key == '-') {
        if (noSign || start != 0 || text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-'))) key = 0;
        return;
    }
    if (key == '.') {
        if (text.contains(QLatin1Char('.'))) key = 0;
        return;
    }
    if (key < '0' || key > '9') {
        key = 0;
        return;
    }
    const int point = int(text.indexOf(QLatin1Char('.')));
    if (point >= 0) {
        // The decimals are full and the caret stands among them.
        if (len - point - 1 >= decimals && sel == 0 && start >= len - decimals) key = 0;
        return;
    }
    if (sel == 0 && len == maxLength - decimals - 2) {
        // This digit fills the integer part: its point follows it. Typed anywhere but at
        // the end the digit would push the integer part past its size.
        if (start != len) {
            key = 0;
            return;
        }
        box->insert(QString(QChar(key)));
        key = '.';
    }
}

namespace {

// Feeds the characters typed into an amount box through MoneyKeyPress.
class MoneyKeyFilter : public QObject {
public:
    MoneyKeyFilter(QObject* parent, bool noSign, int maxLength, int decimals)
        : QObject(parent), noSign_(noSign), maxLength_(maxLength), decimals_(decimals)
    {
    }

    // One character as typed; false when it was refused.
    bool type(QLineEdit* box, QChar ch) const
    {
        int key = ch.unicode();
        MoneyKeyPress(key, box, noSign_, maxLength_, decimals_);
        if (key == 0) return false;
        box->insert(QString(QChar(char16_t(key))));
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* box = qobject_cast<QLineEdit*>(o);
        if (!box) return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            if (box->text().contains(QLatin1Char(','))) box->setText(box->text().remove(QLatin1Char(',')));
            return false;
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (im->commitString().isEmpty() || !im->preeditString().isEmpty()) return false;
            for (QChar ch : im->commitString()) type(box, ch);
            return true;
        }
        case QEvent::KeyPress: break;
        default: return false;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Paste)) {
            if (box->isReadOnly()) return false;
            for (QChar ch : QApplication::clipboard()->text()) type(box, ch);
            return true;
        }
        const QString t = k->text();
        // Keys that type nothing, Delete and shortcuts (Ctrl+C, Ctrl+A ...) keep their work.
        if (t.size() != 1) return false;
        int key = t[0].unicode();
        if ((key < 32 && key != 8 && key != 13 && key != 27) || key == 127) return false;
        const int typed = key;
        MoneyKeyPress(key, box, noSign_, maxLength_, decimals_);
        if (key == 0) return true;
        if (key == typed) return false; // the box takes the key itself
        box->insert(QString(QChar(char16_t(key))));
        return true;
    }

private:
    bool noSign_;
    int maxLength_, decimals_;
};

// Amount cells: edited as a plain amount through the key filter.
class MoneyCellDelegate : public ui::CheckedCellDelegate {
public:
    // The grid's own cell check goes with the amounts too.
    MoneyCellDelegate(QAbstractItemView* grid, bool noSign) : ui::CheckedCellDelegate(grid), noSign_(noSign) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(w)) installMoneyKeyPress(box, noSign_);
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        ui::CheckedCellDelegate::setEditorData(editor, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setText(box->text().remove(QLatin1Char(',')));
            box->selectAll();
        }
    }

private:
    bool noSign_;
};

} // namespace

void installMoneyKeyPress(QLineEdit* box, bool noSign, int maxLength, int decimals)
{
    box->installEventFilter(new MoneyKeyFilter(box, noSign, maxLength, decimals));
}

void moneyCells(QTableView* grid, const QList<int>& cols, bool noSign)
{
    auto* d = new MoneyCellDelegate(grid, noSign);
    for (int c : cols) grid->setItemDelegateForColumn(c, d);
}

} // namespace gl::cashier

/*
 * Builds the two lists and the buttons between them and moves items across. Buttons, double-clicks
 * and Enter all end in move(), which takes items out of one list and inserts them into the other.
 * A rank stored on the item when it is added decides its place on either side, so an item moved
 * over and back returns to where it stood among its neighbours. The lists themselves hold the
 * state; beside them there is just the counter for the next rank.
 */
#include "platform/ui/SelList.h"

#include "platform/ui/ReturnPresses.h"
#include "platform/ui/ToolTable.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::ui {

namespace {

// Item data role of the rank; it lies above Qt::UserRole, so it does not touch the text or other
// data Qt keeps.
constexpr int kRank = Qt::UserRole + 1;

QListWidget* makeList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setFocusPolicy(Qt::StrongFocus);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(40);
    // The moving buttons never become the window's default button: Enter elsewhere in the
    // window keeps pressing that window's own button, Enter on one of them presses it.
    b->setAutoDefault(false);
    return b;
}

QStringList textsOf(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

} // namespace

CtlSelList::CtlSelList(const QString& leftCaption, const QString& rightCaption, QWidget* parent) : QWidget(parent)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    lblLeft = new QLabel(leftCaption, this);
    lblLeft->setObjectName(QStringLiteral("lblLeft"));
    lblRight = new QLabel(rightCaption, this);
    lblRight->setObjectName(QStringLiteral("lblRight"));
    // Created in the order of the Tab chain: left list, the four buttons, right list.
    lstLeft = makeList(this, "lstLeft");
    cmdRight = makeButton(this, "cmdRight", QStringLiteral(">"));
    cmdAllRight = makeButton(this, "cmdAllRight", QStringLiteral(">>"));
    cmdLeft = makeButton(this, "cmdLeft", QStringLiteral("<"));
    cmdAllLeft = makeButton(this, "cmdAllLeft", QStringLiteral("<<"));
    lstRight = makeList(this, "lstRight");
    lblLeft->setBuddy(lstLeft);
    lblRight->setBuddy(lstRight);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    // One filter object serves the four buttons, and as a child of this widget it lives as long as
    // they do.
    auto* returnPresses = new ReturnPressesButton(this);
    for (QPushButton* b : {cmdRight, cmdAllRight, cmdLeft, cmdAllLeft}) {
        b->installEventFilter(returnPresses);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    g->addWidget(lblLeft, 0, 0);
    g->addWidget(lblRight, 0, 2);
    g->addWidget(lstLeft, 1, 0);
    g->addLayout(buttons, 1, 1);
    g->addWidget(lstRight, 1, 2);
    // Only the list columns stretch, so extra width is shared by the lists and the button column
    // stays narrow.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);

    connect(cmdRight, &QPushButton::clicked, this, &CtlSelList::MoveRight);
    connect(cmdAllRight, &QPushButton::clicked, this, &CtlSelList::MoveAllRight);
    connect(cmdLeft, &QPushButton::clicked, this, &CtlSelList::MoveLeft);
    connect(cmdAllLeft, &QPushButton::clicked, this, &CtlSelList::MoveAllLeft);
    connect(lstLeft, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { move(lstLeft, lstRight, {it}); });
    connect(lstRight, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { move(lstRight, lstLeft, {it}); });
    lstLeft->installEventFilter(this);
    lstRight->installEventFilter(this);
}

void CtlSelList::AddLeft(const QString& text)
{
    auto* it = new QListWidgetItem(text);
    // AddLeft and AddRight draw from the same counter, so ranks are unique across both lists and
    // can be compared after a move.
    it->setData(kRank, next_++);
    lstLeft->addItem(it);
}

void CtlSelList::AddRight(const QString& text)
{
    auto* it = new QListWidgetItem(text);
    it->setData(kRank, next_++);
    lstRight->addItem(it);
}

void CtlSelList::SetPictures(int right, int allRight, int left, int allLeft)
{
    const std::pair<QPushButton*, int> pictures[] = {{cmdRight, right}, {cmdAllRight, allRight}, {cmdLeft, left}, {cmdAllLeft, allLeft}};
    for (const auto& [b, n] : pictures) {
        // The sign has to reach the tooltip before the text is emptied on the next line.
        b->setToolTip(b->text());
        b->setText(QString());
        b->setIcon(programPicture(n));
    }
}

void CtlSelList::Clear()
{
    lstLeft->clear();
    lstRight->clear();
    // Counting may restart because both lists are empty by now; with items left, ranks would occur
    // twice.
    next_ = 0;
}

QStringList CtlSelList::LeftItems() const { return textsOf(lstLeft); }
QStringList CtlSelList::RightItems() const { return textsOf(lstRight); }
int CtlSelList::LeftCount() const { return lstLeft->count(); }
int CtlSelList::RightCount() const { return lstRight->count(); }

void CtlSelList::MoveRight() { move(lstLeft, lstRight, chosenIn(lstLeft)); }
void CtlSelList::MoveLeft() { move(lstRight, lstLeft, chosenIn(lstRight)); }

void CtlSelList::MoveAllRight()
{
    // The pointers are gathered before the move, since taking items out while counting rows would
    // shift the rows.
    QList<QListWidgetItem*> all;
    for (int i = 0; i < lstLeft->count(); ++i) all << lstLeft->item(i);
    move(lstLeft, lstRight, all);
}

void CtlSelList::MoveAllLeft()
{
    QList<QListWidgetItem*> all;
    for (int i = 0; i < lstRight->count(); ++i) all << lstRight->item(i);
    move(lstRight, lstLeft, all);
}

// The selected items in their order; without a selection the current item.
QList<QListWidgetItem*> CtlSelList::chosenIn(QListWidget* l) const
{
    // Walking the rows gives the items from top to bottom; move() relies on the first one being
    // the topmost.
    QList<QListWidgetItem*> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out << l->item(i);
    if (out.isEmpty() && l->currentItem()) out << l->currentItem();
    return out;
}

void CtlSelList::move(QListWidget* from, QListWidget* to, const QList<QListWidgetItem*>& items)
{
    if (items.isEmpty()) return;
    // Read before anything is taken out. With five rows and rows 1 and 3 moved, row 1 becomes
    // current, which is the former row 2; with rows 3 and 4 moved, three rows remain and the last,
    // row 2, is current.
    const int firstRow = from->row(items.first());
    to->clearSelection();
    for (QListWidgetItem* it : items) {
        // The row is looked up anew for each item because earlier removals shift it. The taken
        // item belongs to no list until insertItem hands it over.
        QListWidgetItem* taken = from->takeItem(from->row(it));
        if (!taken) continue;
        const int rank = taken->data(kRank).toInt();
        // Finds the first item whose rank is not lower. With ranks 0 and 3 in the target, an item
        // of rank 2 goes in at row 1, giving 0, 2, 3.
        int at = 0;
        while (at < to->count() && to->item(at)->data(kRank).toInt() < rank) ++at;
        to->insertItem(at, taken);
        taken->setSelected(false);
    }
    // The next item stands ready for the next Enter.
    if (from->count() > 0) from->setCurrentRow(qMin(firstRow, from->count() - 1));
    // Sent once for a whole move, after both lists have their final contents and current row.
    // Adding and clearing do not send it.
    emit changed();
}

bool CtlSelList::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == lstLeft || o == lstRight)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            // Enter moves the item and presses no button of the window.
            if (!k->isAutoRepeat()) {
                if (o == lstLeft) MoveRight();
                else MoveLeft();
            }
            // A repeated key is consumed too, so holding Enter neither empties the list nor
            // reaches the window's buttons.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace gl::ui

/*
 * Lets the user choose one archive row from an edit box, either out of a grid floating below it or
 * through a look-up callback. The box holds the focus throughout: eventFilter() turns its keys
 * into opening, moving, taking and closing, while typing goes through filterBy(), which rebuilds
 * shown_, the link from grid rows to indexes in rows_. code_ is the choice that counts; take() and
 * runLookup() change it and signal, and restoreText() writes its text over whatever was typed. As
 * a cell editor the widget also passes the ending keys on to the delegate.
 */
#include "books/frame/BookRefPicker.h"

#include "platform/db/NumText.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books {

namespace {

constexpr int kRefPickPageRows = 10; // rows the grid shows at once

// Both sides of a comparison go through this, so case and outer blanks do not count: " Ab1 " and
// "ab1" give the same key.
QString refPickKey(const QString& text) { return foldWidth(text).trimmed().toLower(); }

} // namespace

// Both members notice that their target has gone while a modal look-up is open: the QPointer turns
// null with the delegate, and the persistent index follows its row and turns invalid when that row
// is removed.
struct BookRefPicker::CellEdit {
    QPointer<QAbstractItemDelegate> delegate;
    QPersistentModelIndex at;
};

BookRefPicker::BookRefPicker(QWidget* parent) : QWidget(parent), captions_{QStringLiteral("编码"), QStringLiteral("名称")}
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("txtRef"));
    btn_ = new QToolButton(this);
    btn_->setObjectName(QStringLiteral("cmdDrop"));
    btn_->setArrowType(Qt::DownArrow);
    // Were the button to take the focus on a click, the box's FocusOut would close an open grid
    // and the click would then open it again.
    btn_->setFocusPolicy(Qt::NoFocus);
    btn_->setToolTip(QStringLiteral("参照 (F2)"));
    h->addWidget(edit_, 1);
    h->addWidget(btn_);
    setFocusProxy(edit_);
    setMinimumWidth(140);

    // The grid floats below the box without taking the focus: the box keeps the keys.
    popup_ = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    popup_->setObjectName(QStringLiteral("popRef"));
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(popup_);
    v->setContentsMargins(1, 1, 1, 1);
    grid_ = new QTableWidget(popup_);
    grid_->setObjectName(QStringLiteral("grdRef"));
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grid_);
    popup_->hide();

    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (quiet_ || lookup_) return;
        if (!isListShown()) showList();
        filterBy(t);
    });
    connect(btn_, &QToolButton::clicked, this, [this] {
        if (lookup_) {
            actRef_->trigger();
        } else if (isListShown()) {
            hideList();
        } else {
            edit_->setFocus();
            showList();
        }
    });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int) {
        if (r >= 0 && r < shown_.size()) take(shown_[r]);
    });
}

BookRefPicker::~BookRefPicker() = default;

QWidget* BookRefPicker::popup() const { return popup_; }

void BookRefPicker::setRows(QVector<RefPickRow> rows)
{
    rows_ = std::move(rows);
    // shown_ still indexes the old rows, so an open grid is refilled at once, with every row. The
    // text in the box is not redrawn here.
    if (isListShown()) filterBy(QString());
}

void BookRefPicker::setCode(const QString& code)
{
    code_ = code;
    restoreText();
}

QString BookRefPicker::text() const { return edit_->text(); }

void BookRefPicker::setText(const QString& text)
{
    // code_ keeps its value, so the next restoreText() replaces this text.
    quiet_ = true;
    edit_->setText(text);
    quiet_ = false;
}

void BookRefPicker::setLookup(Lookup lookup)
{
    lookup_ = std::move(lookup);
    hideList();
    if (!actRef_) {
        actRef_ = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), edit_);
        actRef_->setObjectName(QStringLiteral("actRef"));
        actRef_->setToolTip(QStringLiteral("参照 (F2)"));
        connect(actRef_, &QAction::triggered, this, &BookRefPicker::runLookup);
    }
    actRef_->setEnabled(bool(lookup_));
    // The button shows what it does: a look-up or the drop of the grid.
    btn_->setArrowType(lookup_ ? Qt::NoArrow : Qt::DownArrow);
    btn_->setIcon(lookup_ ? actRef_->icon() : QIcon());
}

void BookRefPicker::runLookup()
{
    if (!lookup_ || !isEnabled()) return;
    const QString typed = edit_->text();
    // A copy on the stack, as closing the cell editor or the modal call may delete this widget and
    // lookup_ with it. Once the editor is closed, no member is read until self has been checked.
    const Lookup lookup = lookup_;
    QPersistentModelIndex at;
    QPointer<BookRefPicker> self(this);
    try {
        if (cell_) {
            at = cell_->at;
            // The editor goes first: the look-up is modal and the cell takes its result.
            if (QAbstractItemDelegate* d = cell_->delegate) emit d->closeEditor(this, QAbstractItemDelegate::NoHint);
        }
        const QString chosen = lookup(typed);
        // Null means nothing was chosen, but an empty text that is not null counts as a choice and
        // clears the code.
        if (chosen.isNull()) return;
        // The write goes straight to the model, so the cell gets its code even when the editor no
        // longer exists. The index is invalid for a plain box or a cell that has gone.
        if (at.isValid()) const_cast<QAbstractItemModel*>(at.model())->setData(at, chosen);
        if (!self) return;
        code_ = chosen;
        restoreText();
        emit picked(chosen);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

BookRefPicker* BookRefPicker::cellEditor(QWidget* parent, const QAbstractItemDelegate* delegate, const QModelIndex& index,
                                         Lookup lookup)
{
    auto* p = new BookRefPicker(parent);
    p->setMinimumWidth(0);
    p->edit_->setFrame(false);
    // The box fills the cell's height as a plain editor does.
    p->edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    p->btn_->hide();
    // Has to run before addAction(), because it creates actRef_.
    p->setLookup(std::move(lookup));
    p->edit_->addAction(p->actRef_, QLineEdit::TrailingPosition);
    p->cell_ = std::make_unique<CellEdit>(CellEdit{const_cast<QAbstractItemDelegate*>(delegate), index});
    return p;
}

bool BookRefPicker::cellKey(QEvent* e)
{
    // The delegate watches the editor it made, this widget, not the box inside: the keys that
    // end an edit and the box's losing the focus go to it as this widget's.
    if (!cell_->delegate) return false;
    if (e->type() == QEvent::FocusOut) {
        QFocusEvent out(QEvent::FocusOut, static_cast<QFocusEvent*>(e)->reason());
        QApplication::sendEvent(this, &out);
        return false;
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    const bool ends = k->matches(QKeySequence::Cancel) ||
                      (e->type() == QEvent::KeyPress &&
                       (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter));
    if (!ends) return false;
    QKeyEvent same(k->type(), key, k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
    // The accepted flag travels both ways: Qt judges the original event by it, so the delegate's
    // answer on the copy has to be put back.
    same.setAccepted(k->isAccepted());
    QApplication::sendEvent(this, &same);
    e->setAccepted(same.isAccepted());
    return true;
}

QVector<int> BookRefPicker::matches(const QString& text) const
{
    const QString key = refPickKey(text);
    QVector<int> out;
    for (int i = 0; i < rows_.size(); ++i) {
        const RefPickRow& r = rows_[i];
        bool hit = key.isEmpty() || refPickKey(r.code).startsWith(key);
        // The code from its start only; the other columns anywhere.
        for (int c = 0; !hit && c < r.cells.size(); ++c) hit = r.cells[c] != r.code && refPickKey(r.cells[c]).contains(key);
        if (hit) out << i;
    }
    return out;
}

// A whole text beats a partial one: with codes "1" and "10", typing "1" fits both by prefix but
// gives the row of "1". Of several rows with the same whole text the first wins.
int BookRefPicker::resolve(const QString& text) const
{
    const QString key = refPickKey(text);
    // Without this an empty box would match every row, and a list of one row would be taken
    // unasked.
    if (key.isEmpty()) return -1;
    for (int i = 0; i < rows_.size(); ++i) {
        if (refPickKey(rows_[i].code) == key) return i;
        for (const QString& c : rows_[i].cells)
            if (refPickKey(c) == key) return i;
    }
    const QVector<int> m = matches(text);
    return m.size() == 1 ? m.first() : -1;
}

bool BookRefPicker::isListShown() const { return popup_->isVisible(); }

int BookRefPicker::currentRow() const
{
    const int r = grid_->currentRow();
    return r >= 0 && r < shown_.size() ? shown_[r] : -1;
}

void BookRefPicker::showList()
{
    if (!isEnabled()) return;
    if (fill_) {
        try {
            // When the filler throws, rows_ keeps the earlier rows and the grid is not opened.
            rows_ = fill_();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbInformation, QStringLiteral("提示信息"));
            return;
        }
    }
    // Every row, the one shown current; typing filters from there.
    filterBy(QString());
    for (int i = 0; i < shown_.size(); ++i)
        if (rows_[shown_[i]].code == code_) grid_->setCurrentCell(i, 0);
    // The popup is a window of its own and does not follow the box, so the box's window is watched
    // while the grid is open.
    if (QWidget* w = window(); w && w != this) w->installEventFilter(this);
    placePopup();
    popup_->show();
    popup_->raise();
}

// Leaves the text alone: a caller that gives up the choice calls restoreText() afterwards.
void BookRefPicker::hideList()
{
    popup_->hide();
    if (QWidget* w = window(); w && w != this) w->removeEventFilter(this);
}

void BookRefPicker::filterBy(const QString& text)
{
    shown_ = matches(text);
    grid_->clear();
    grid_->setColumnCount(int(captions_.size()));
    grid_->setHorizontalHeaderLabels(captions_);
    grid_->setRowCount(int(shown_.size()));
    for (int i = 0; i < shown_.size(); ++i) {
        const RefPickRow& r = rows_[shown_[i]];
        for (int c = 0; c < captions_.size(); ++c) grid_->setItem(i, c, new QTableWidgetItem(r.cells.value(c)));
    }
    grid_->resizeColumnsToContents();
    grid_->resizeRowsToContents();
    // The last column (the name) takes the width left.
    if (grid_->columnCount() > 0) grid_->horizontalHeader()->setSectionResizeMode(grid_->columnCount() - 1, QHeaderView::Stretch);
    // The first hit becomes current, so Enter takes it; with no hit currentRow() is -1 and Enter
    // goes to takeTyped().
    if (!shown_.isEmpty()) grid_->setCurrentCell(0, 0);
}

void BookRefPicker::moveCurrent(int delta)
{
    if (shown_.isEmpty()) return;
    // Stops at the ends and does not wrap: with 25 rows and row 20 current, a page down of 10
    // gives 24.
    const int r = std::clamp(grid_->currentRow() + delta, 0, int(shown_.size()) - 1);
    grid_->setCurrentCell(r, 0);
    grid_->scrollToItem(grid_->item(r, 0));
}

void BookRefPicker::take(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    code_ = rows_[row].code;
    hideList();
    restoreText();
    // Sent last, when code() and the text already show the new row. It is sent as well when the
    // same row is taken again.
    emit picked(code_);
}

void BookRefPicker::takeTyped()
{
    const QString typed = edit_->text();
    const int r = resolve(typed);
    if (r >= 0) {
        take(r);
        return;
    }
    hideList();
    restoreText();
    emit unmatched(typed);
}

void BookRefPicker::restoreText()
{
    QString t = code_;
    for (const RefPickRow& r : rows_)
        if (r.code == code_) {
            // textCol_ starts at 1, the second column. A row without that column shows its code.
            t = r.cells.value(textCol_, r.code);
            break;
        }
    quiet_ = true;
    edit_->setText(t);
    edit_->setCursorPosition(0);
    quiet_ = false;
}

void BookRefPicker::placePopup()
{
    int width = std::max(this->width(), 320);
    int cols = 0;
    for (int c = 0; c < grid_->columnCount(); ++c) cols += grid_->columnWidth(c);
    width = std::max(width, cols + 24);
    const int rowH = grid_->rowCount() > 0 ? grid_->rowHeight(0) : grid_->verticalHeader()->defaultSectionSize();
    // An empty list keeps the height of one row, and 25 rows get the height of 10. Later filtering
    // does not come back here, so the popup keeps its size while the user types.
    const int rows = std::clamp(int(shown_.size()), 1, kRefPickPageRows);
    const int height = grid_->horizontalHeader()->sizeHint().height() + rows * rowH + 2 * grid_->frameWidth() + 4;
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        width = std::min(width, avail.width());
        if (at.y() + height > avail.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
        // std::clamp needs its upper bound not below the lower. For a popup as wide as a screen
        // from 0 to 1279, right() - width is 1279 - 1280 = -1, which the inner max raises to 0.
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - width)));
    }
    popup_->setGeometry(QRect(at, QSize(width, height)));
}

bool BookRefPicker::eventFilter(QObject* o, QEvent* e)
{
    if (o != edit_) {
        // The window moved, resized or went to the back: the grid does not stay behind.
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowDeactivate: hideList(); break;
        default: break;
        }
        return QWidget::eventFilter(o, e);
    }
    if (cell_ && cellKey(e)) return true;
    if (e->type() == QEvent::FocusOut) {
        if (isListShown()) {
            hideList();
            restoreText();
        }
        return false;
    }
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (lookup_) {
        // F2 is the look-up's; every other key is the box's own.
        if (k->key() != Qt::Key_F2 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a window shortcut; the look-up then runs on that press.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return false;
        }
        runLookup();
        return true;
    }
    const bool shown = isListShown();
    const int key = k->key();
    const bool drop = key == Qt::Key_F2 || key == Qt::Key_F4 || (key == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
    // Esc, plain arrows and paging are claimed only while the grid is open, so on a closed box Esc
    // is left to the surrounding window.
    const bool mine = drop || key == Qt::Key_Return || key == Qt::Key_Enter ||
                      (shown && (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                                 key == Qt::Key_PageDown));
    if (e->type() == QEvent::ShortcutOverride) {
        // The box's keys are not the window's shortcuts.
        if (mine) e->accept();
        return false;
    }
    if (!mine && !(key == Qt::Key_Down && !shown)) return false;
    try {
        if (drop || (key == Qt::Key_Down && !shown)) {
            // Drops the grid; F2 and F4 close it again.
            if (!shown) {
                showList();
            } else if (key == Qt::Key_Down) {
                moveCurrent(1);
            } else {
                hideList();
                restoreText();
            }
        } else if (key == Qt::Key_Up) {
            moveCurrent(-1);
        } else if (key == Qt::Key_Down) {
            moveCurrent(1);
        } else if (key == Qt::Key_PageUp) {
            moveCurrent(-kRefPickPageRows);
        } else if (key == Qt::Key_PageDown) {
            moveCurrent(kRefPickPageRows);
        } else if (key == Qt::Key_Escape) {
            hideList();
            restoreText();
        } else if (shown && currentRow() >= 0) {
            // The grid's current row outranks the typed text, which is resolved when the grid is
            // closed or has no hit.
            take(currentRow());
        } else {
            takeTyped();
        }
    } catch (const std::exception& ex) {
        // A slot connected to picked() or unmatched() may throw, and that must not run on into
        // Qt's event handling.
        ui::MsgBox(QString::fromUtf8(ex.what()), ui::vbInformation, QStringLiteral("提示信息"));
    }
    return true;
}

void BookRefPicker::hideEvent(QHideEvent* e)
{
    // popup_ is a separate window, which Qt does not hide along with its parent widget.
    hideList();
    QWidget::hideEvent(e);
}

void BookRefPicker::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange && !isEnabled()) hideList();
    QWidget::changeEvent(e);
}

} // namespace gl::books

#include "books/frame/BookRefPicker.h"

#include "platform/db/NumText.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books {

namespace {

constexpr int kRefPickPageRows = 10; // rows the grid shows at once

QString refPickKey(const QString& text) { return foldWidth(text).trimmed().toLower(); }

} // namespace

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
        if (quiet_) return;
        if (!isListShown()) showList();
        filterBy(t);
    });
    connect(btn_, &QToolButton::clicked, this, [this] {
        if (isListShown()) {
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

void BookRefPicker::setColumns(const QStringList& captions) { captions_ = captions; }

void BookRefPicker::setRows(QVector<RefPickRow> rows)
{
    rows_ = std::move(rows);
    if (isListShown()) filterBy(QString());
}

void BookRefPicker::setCode(const QString& code)
{
    code_ = code;
    restoreText();
}

QString BookRefPicker::text() const { return edit_->text(); }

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

int BookRefPicker::resolve(const QString& text) const
{
    const QString key = refPickKey(text);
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
    if (QWidget* w = window(); w && w != this) w->installEventFilter(this);
    placePopup();
    popup_->show();
    popup_->raise();
}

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
    if (!shown_.isEmpty()) grid_->setCurrentCell(0, 0);
}

void BookRefPicker::moveCurrent(int delta)
{
    if (shown_.isEmpty()) return;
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
    const int rows = std::clamp(int(shown_.size()), 1, kRefPickPageRows);
    const int height = grid_->horizontalHeader()->sizeHint().height() + rows * rowH + 2 * grid_->frameWidth() + 4;
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        width = std::min(width, avail.width());
        if (at.y() + height > avail.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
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
    if (e->type() == QEvent::FocusOut) {
        if (isListShown()) {
            hideList();
            restoreText();
        }
        return false;
    }
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool shown = isListShown();
    const int key = k->key();
    const bool drop = key == Qt::Key_F2 || key == Qt::Key_F4 || (key == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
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
            take(currentRow());
        } else {
            takeTyped();
        }
    } catch (const std::exception& ex) {
        ui::MsgBox(QString::fromUtf8(ex.what()), ui::vbInformation, QStringLiteral("提示信息"));
    }
    return true;
}

void BookRefPicker::hideEvent(QHideEvent* e)
{
    hideList();
    QWidget::hideEvent(e);
}

void BookRefPicker::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange && !isEnabled()) hideList();
    QWidget::changeEvent(e);
}

} // namespace gl::books

/*
 * Shows one book page as a table with two-level headings, frozen left columns and amount columns
 * wide enough for their figures, and serves the same texts and set widths to print and export. The
 * model holds layout and rows; both headers are given the address of that layout. A second table
 * over the left edge shares the model and selection and follows the main one's widths and
 * scrolling. Two flags steer the signal handlers: fitting_ marks widths set by code, so baseTwips_
 * keeps the set ones, and exchanging_ marks column moves made by code.
 */
#include "books/frame/BookGrid.h"
#include "books/frame/PrintGridSource.h"
#include "platform/ui/GridFit.h"

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace gl::books {

namespace {
// A twip is 1/1440 inch, so this is a screen of 96 pixels an inch: 1500 twips make 100 pixels.
constexpr int kTwipsPerPixel = 15;
}

// ---- model ----

void BookPageModel::setLayout(const BookLayout& layout)
{
    beginResetModel();
    layout_ = layout;
    endResetModel();
}

void BookPageModel::setCaption(int col, const QString& caption)
{
    if (col < 0 || col >= layout_.count()) return;
    layout_.columns[col].caption = caption;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void BookPageModel::setRows(QVector<BookRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int BookPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int BookPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_.count(); }

QVariant BookPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const BookRow& r = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // value() gives an empty text for a row with fewer cells than the layout has columns. The
        // same text as tooltip lets a cut-off cell be read whole.
        return r.cells.value(index.column());
    case Qt::TextAlignmentRole:
        return index.column() < layout_.count() ? layout_.columns[index.column()].align : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (r.kind == BookRowKind::MonthTotal || r.kind == BookRowKind::YearTotal || r.kind == BookRowKind::Closing
            || r.kind == BookRowKind::Total) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (r.backColor >= 0) return QColor(QRgb(r.backColor));
        return {};
    default:
        return {};
    }
}

QVariant BookPageModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= layout_.count()) return {};
    if (role == Qt::BackgroundRole) return layout_.headBackColor >= 0 ? QVariant(QColor(QRgb(layout_.headBackColor))) : QVariant();
    if (role != Qt::DisplayRole) return {};
    return layout_.columns[section].caption;
}

// ---- header ----

BookHeaderView::BookHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A group caption stands over all the columns of its group: a column of it that changes
    // width moves the caption over the columns left of it too, which Qt leaves unpainted.
    connect(this, &QHeaderView::sectionResized, this, [this](int logical) {
        if (layout_ && logical < layout_->count() && !layout_->columns[logical].group.isEmpty()) viewport()->update();
    });
}

QSize BookHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(2 * fontMetrics().height() + 10);
    return s;
}

// Walks outwards from col while the neighbours carry the same group text, so groups of one name
// separated by another column stay apart. With the groups "", A, A, B, column 2 gives {1, 2}; a
// column without a group gives itself.
QPair<int, int> BookHeaderView::groupSpan(int col) const
{
    if (!layout_ || col >= layout_->count() || layout_->columns[col].group.isEmpty()) return {col, col};
    const QString g = layout_->columns[col].group;
    int first = col, last = col;
    while (first > 0 && layout_->columns[first - 1].group == g) --first;
    while (last + 1 < layout_->count() && layout_->columns[last + 1].group == g) ++last;
    return {first, last};
}

ui::HeadingFit BookHeaderView::cellFit(const QRect& r, const QString& text) const
{
    // The style's header frame takes about two pixels on each side.
    return ui::fitHeading(text, font(), viewport(), r.width() - 4, r.height() - 2);
}

ui::HeadingFit BookHeaderView::captionFit(int logical) const
{
    if (!layout_ || logical < 0 || logical >= layout_->count()) return {};
    const BookColumn& c = layout_->columns[logical];
    // Same split as paintSection: at a height of 41 the group row gets 20 pixels and the caption
    // row 21. A different split here would report a fit that is not the one painted.
    const int h = height(), half = h / 2;
    return cellFit(c.group.isEmpty() ? QRect(0, 0, sectionSize(logical), h) : QRect(0, 0, sectionSize(logical), h - half), c.caption);
}

void BookHeaderView::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    if (!rect.isValid()) return;
    const QString caption = layout_ && logical < layout_->count() ? layout_->columns[logical].caption : QString();
    const QString group = layout_ && logical < layout_->count() ? layout_->columns[logical].group : QString();
    auto cell = [&](const QRect& r, const QString& text) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.section = logical;
        opt.position = QStyleOptionHeader::Middle;
        // The style draws the empty frame; drawHeading below writes the text, which it can wrap or
        // shrink.
        opt.text.clear();
        if (layout_ && layout_->headBackColor >= 0) {
            // The book's own colour of its caption rows.
            const QColor back{QRgb(layout_->headBackColor)};
            opt.palette.setColor(QPalette::Button, back);
            opt.palette.setColor(QPalette::Window, back);
        }
        style()->drawControl(QStyle::CE_Header, &opt, p, this);
        // The style paints a cell's frame over the whole cell, past the section's clip: a
        // group's text is drawn over the whole group too, or the next section's frame hides
        // the part of it that lies over the sections painted before.
        p->setClipRect(r);
        // A caption wider than its cell takes more lines where the cell is high enough, and
        // is set smaller only as far as it must.
        const QFont saved = p->font();
        p->setPen(palette().color(QPalette::ButtonText));
        ui::drawHeading(*p, QRectF(r).adjusted(2, 1, -2, -1), cellFit(r, text), Qt::AlignHCenter);
        p->setFont(saved);
    };
    p->save();
    p->setClipRect(rect);
    if (group.isEmpty()) {
        cell(rect, caption);
    } else {
        const int half = rect.height() / 2;
        const auto [first, last] = groupSpan(logical);
        // The group's extent is taken from where its sections stand now, so it holds after an
        // exchange of columns and while scrolled. The -1 is for QRect's inclusive right edge: a
        // section at 100 with 50 pixels ends at 149.
        int x1 = rect.left(), x2 = rect.right();
        for (int c = first; c <= last; ++c) {
            if (isSectionHidden(c) || sectionSize(c) == 0) continue;
            const int vx = sectionViewportPosition(c);
            x1 = std::min(x1, vx);
            x2 = std::max(x2, vx + sectionSize(c) - 1);
        }
        cell(QRect(QPoint(x1, rect.top()), QPoint(x2, rect.top() + half - 1)), group);
        cell(QRect(QPoint(rect.left(), rect.top() + half), rect.bottomRight()), caption);
    }
    p->restore();
}

// ---- grid ----

BookGrid::BookGrid(QWidget* parent) : QTableView(parent), model_(new BookPageModel(this)), header_(new BookHeaderView(this))
{
    setHorizontalHeader(header_);
    setModel(model_);
    header_->setBookLayout(&model_->bookLayout());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(0);
    setAlternatingRowColors(false);
    setupFrozen();
}

void BookGrid::setupFrozen()
{
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("frozenCols"));
    frozenHeader_ = new BookHeaderView(frozen_);
    frozen_->setHorizontalHeader(frozenHeader_);
    frozen_->setModel(model_);
    // After setModel, which gives a view a selection model of its own; sharing the grid's makes
    // one current row in both views.
    frozen_->setSelectionModel(selectionModel());
    frozenHeader_->setBookLayout(&model_->bookLayout());
    frozen_->setFocusPolicy(Qt::NoFocus);
    // A right click over the fixed columns is one over the grid: the grid's own menu, as its
    // policy says, at the same place.
    frozen_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frozen_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QPoint global = frozen_->viewport()->mapToGlobal(at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, viewport()->mapFromGlobal(global), global, QApplication::keyboardModifiers());
        QApplication::sendEvent(viewport(), &e);
    });
    frozen_->verticalHeader()->setVisible(false);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setMinimumSectionSize(0);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setWordWrap(false);
    viewport()->stackUnder(frozen_);
    frozen_->hide();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // The operator's width is the column's own; a column widened for its amounts is not.
        if (!fitting_ && col < baseTwips_.size() && size > 0) {
            // Size 0, which hiding a column reports, has been shut out above, so the width
            // survives hiding. A drag to 120 pixels stores 1800 twips, even where the fit below
            // then shows the column wider.
            baseTwips_[col] = size * kTwipsPerPixel;
            // A border dragged into the amounts stops at the widest of them: an amount is shown
            // whole or not at all.
            if (model_->rowCount() > 0) {
                // The fit resizes the column and so enters this handler again; the flag keeps that
                // call from storing the fitted width and from fitting once more.
                fitting_ = true;
                ui::fitNumberColumns(this, col);
                fitting_ = false;
                // The overlay must get the width after the fit, not the one the signal brought.
                size = columnWidth(col);
            }
        }
        if (col < fixedCols_) {
            frozen_->setColumnWidth(col, size);
            updateFrozen();
        }
    });
    // The two views scroll each other. It ends by itself, as setValue with the value already held
    // emits nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
}

// Makes the overlay match the grid: its visible fixed columns, their widths and their sum. It has
// to run after a change of widths, hidden columns, fixed count or size, or the overlay covers the
// wrong strip.
void BookGrid::updateFrozen()
{
    int w = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const bool show = c < fixedCols_ && !isColumnHidden(c);
        frozen_->setColumnHidden(c, !show);
        if (show) {
            frozen_->setColumnWidth(c, columnWidth(c));
            w += columnWidth(c);
        }
    }
    if (w == 0) {
        frozen_->hide();
        return;
    }
    // Covers header and rows alike, from the inside of the frame. The viewport's height leaves out
    // a horizontal scroll bar, so the bar is not covered.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), w,
                         viewport()->height() + horizontalHeader()->height());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->show();
}

void BookGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    updateFrozen();
}

QModelIndex BookGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (frozen_->isVisible() && action == MoveLeft && current.column() >= fixedCols_) {
        const int frozenWidth = frozen_->width();
        if (visualRect(current).topLeft().x() < frozenWidth) {
            const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
            horizontalScrollBar()->setValue(newValue);
        }
    }
    return current;
}

void BookGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A cell in a fixed column is on the overlay whatever the scroll position, so the grid is
    // moved to the same row in the first scrolling column, or in column 0 if there is none.
    if (index.column() >= fixedCols_ || !frozen_->isVisible()) QTableView::scrollTo(index, hint);
    else if (index.isValid()) QTableView::scrollTo(model_->index(index.row(), fixedCols_ < model_->columnCount() ? fixedCols_ : 0), hint);
}

void BookGrid::setColumnsExchangeable(bool on)
{
    header_->setSectionsMovable(on);
    // The mark on the header keeps a second call from connecting again, which would have one drag
    // handled twice.
    if (!on || header_->property("exchangeHooked").toBool()) return;
    header_->setProperty("exchangeHooked", true);
    // The header moves the dragged column to the drop place; it is put back and the two
    // columns change places instead.
    connect(header_, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (exchanging_) return;
        exchanging_ = true;
        header_->moveSection(to, from);
        exchanging_ = false;
        exchangeColumns(from, to);
    });
}

// a and b are places as shown, turned into layout columns by columnAt. Refused are fixed columns,
// which the overlay draws in layout order, hidden ones, and two of different groups, as a group
// caption spans neighbours of the layout and would be torn apart.
bool BookGrid::exchangeColumns(int a, int b)
{
    const BookLayout& l = model_->bookLayout();
    const int n = l.count();
    if (a == b || a < fixedCols_ || b < fixedCols_ || a >= n || b >= n) return false;
    const int la = columnAt(a), lb = columnAt(b);
    if (colWidthTwips(la) <= 0 || colWidthTwips(lb) <= 0 || l.columns[la].group != l.columns[lb].group) return false;
    exchanging_ = true;
    header_->swapSections(a, b);
    exchanging_ = false;
    header_->viewport()->update();
    return true;
}

int BookGrid::columnAt(int pos) const
{
    // A place without a section comes back unchanged, so -1 or a number past the end still fails
    // the callers' own range checks.
    const int c = pos >= 0 && pos < header_->count() ? header_->logicalIndex(pos) : -1;
    return c >= 0 ? c : pos;
}

void BookGrid::showColumnsInOrder()
{
    exchanging_ = true;
    // Places left of v are settled already. With the order 0, 2, 1, place 1 holds column 2, so
    // column 1 is moved from place 2 to place 1 and the rest falls into line.
    for (int v = 0; v < header_->count(); ++v)
        if (header_->logicalIndex(v) != v) header_->moveSection(header_->visualIndex(v), v);
    exchanging_ = false;
    header_->viewport()->update();
}

void BookGrid::setBookLayout(const BookLayout& layout)
{
    // A new layout shows its columns in their own order.
    showColumnsInOrder();
    model_->setLayout(layout);
    header_->setBookLayout(&model_->bookLayout());
    // The widths go in after the model has the new columns, since setColWidthTwips drops numbers
    // beyond its column count. Until the next line fixedCols_ is still the old count; the
    // updateFrozen at the end settles the overlay.
    for (int c = 0; c < layout.count(); ++c) setColWidthTwips(c, layout.columns[c].width);
    fixedCols_ = std::clamp(layout.fixedCols, 0, layout.count());
    frozenHeader_->setBookLayout(&model_->bookLayout());
    fitNumbers();
    updateFrozen();
}

void BookGrid::setFixedCols(int n)
{
    fixedCols_ = std::clamp(n, 0, bookLayout().count());
    model_->setFixedCols(fixedCols_);
    updateFrozen();
}

void BookGrid::setColumnCaptions(const QMap<int, QString>& captions)
{
    for (auto it = captions.constBegin(); it != captions.constEnd(); ++it) model_->setCaption(it.key(), it.value());
    header_->viewport()->update();
    frozenHeader_->viewport()->update();
}

void BookGrid::fitNumbers()
{
    // Without the flag the resize handler would take the fitted widths for widths set by the
    // operator and store them.
    fitting_ = true;
    ui::fitNumberColumns(this);
    fitting_ = false;
}

void BookGrid::showEveryRow()
{
    // The views keep a hidden row by its number across a new model: it would hide whatever
    // row of the new fill comes at that place.
    for (QTableView* v : {static_cast<QTableView*>(this), frozen_}) {
        if (!v || v->verticalHeader()->hiddenSectionCount() == 0) continue;
        // Has to run while the old rows are still in the model, as its count is the range cleared.
        for (int r = 0; r < model_->rowCount(); ++r) v->setRowHidden(r, false);
    }
}

void BookGrid::setRows(QVector<BookRow> rows)
{
    // A new fill shows each of its rows: what a filter hid belonged to the rows before.
    showEveryRow();
    model_->setRows(std::move(rows));
    // Amounts and quantities are shown whole: their columns take the widest one.
    fitNumbers();
    if (model_->rowCount() > 0) setCurrentRowIndex(0);
}

void BookGrid::setBook(const BookLayout& layout, QVector<BookRow> rows)
{
    showEveryRow();
    // With no rows in the model setColWidthTwips skips its fit, so the new columns are not
    // measured one by one against the old rows.
    model_->setRows({});
    setBookLayout(layout);
    model_->setRows(std::move(rows));
    // Only the view shows the fitted widths (print takes the set ones): a grid that is not
    // shown, as the print grid of a batch, is not fitted.
    if (isVisible()) fitNumbers();
    if (model_->rowCount() > 0) setCurrentRowIndex(0);
}

void BookGrid::setColWidthTwips(int col, int twips)
{
    if (col < 0 || col >= model_->columnCount()) return;
    if (baseTwips_.size() < model_->columnCount()) baseTwips_.resize(model_->columnCount());
    if (twips <= 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        fitting_ = true;
        setColumnWidth(col, std::max(1, twips / kTwipsPerPixel));
        fitting_ = false;
        // Stored as whole pixels: 1000 twips show as 66 pixels and are kept as 990, and 10 twips
        // still give one pixel, kept as 15. The fit below may widen the column without changing
        // this.
        baseTwips_[col] = std::max(1, twips / kTwipsPerPixel) * kTwipsPerPixel;
        // A column set narrower than its amounts still shows them whole.
        if (model_->rowCount() > 0) {
            fitting_ = true;
            ui::fitNumberColumns(this, col);
            fitting_ = false;
        }
    }
    if (col < fixedCols_) updateFrozen();
}

// The set width rather than the one on screen, which may be fitted to amounts; 0 stands for a
// hidden column, the value setColWidthTwips takes to hide one.
int BookGrid::colWidthTwips(int col) const
{
    if (col < 0 || col >= model_->columnCount() || isColumnHidden(col)) return 0;
    const int base = col < baseTwips_.size() ? baseTwips_[col] : 0;
    return base > 0 ? base : columnWidth(col) * kTwipsPerPixel;
}

QList<int> BookGrid::colWidthsTwips() const
{
    QList<int> w;
    for (int c = 0; c < model_->columnCount(); ++c) w << colWidthTwips(c);
    return w;
}

// Takes what colWidthsTwips returns, by layout column and not by place shown. A list too long is
// cut at the last column; columns beyond a short one keep their widths.
void BookGrid::setColWidthsTwips(const QList<int>& widths)
{
    for (int c = 0; c < widths.size() && c < model_->columnCount(); ++c) setColWidthTwips(c, widths[c]);
}

void BookGrid::setBookRowHidden(int row, bool hidden)
{
    setRowHidden(row, hidden);
    if (frozen_) frozen_->setRowHidden(row, hidden);
}

int BookGrid::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void BookGrid::setCurrentRowIndex(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    // The current cell goes to the first column shown; if all are hidden the last is taken.
    int col = 0;
    while (col < model_->columnCount() - 1 && isColumnHidden(col)) ++col;
    const QModelIndex i = model_->index(row, col);
    setCurrentIndex(i);
    scrollTo(i);
}

// Print and export read the columns in the order shown.
QString BookGrid::TextMatrix(int row, int col) const
{
    const QVector<BookRow>& rows = model_->rows();
    return row >= 0 && row < rows.size() ? rows[row].cells.value(columnAt(col)) : QString();
}

// Gives Cols() texts whatever the row, empty ones for a row out of range, and refills the caller's
// list so that it can be reused from row to row.
void BookGrid::RowTexts(int row, QStringList& out) const
{
    const QVector<BookRow>& rows = model_->rows();
    const int n = Cols();
    out.clear();
    out.reserve(n);
    for (int c = 0; c < n; ++c) out << (row >= 0 && row < rows.size() ? rows[row].cells.value(columnAt(c)) : QString());
}

int BookGrid::ColWidth(int col) const { return colWidthTwips(columnAt(col)); }

int BookGrid::ColAlignment(int col) const
{
    col = columnAt(col);
    return col >= 0 && col < bookLayout().count() ? bookLayout().columns[col].align : int(Qt::AlignLeft);
}

QString BookGrid::ColText(int col) const
{
    col = columnAt(col);
    return col >= 0 && col < bookLayout().count() ? bookLayout().columns[col].caption : QString();
}

QVector<BookGrid::Group> BookGrid::groups() const
{
    QVector<Group> out;
    for (const BookCaptionGroup& g : bookCaptionGroups(bookLayout())) out.append({g.text, g.first, g.last});
    return out;
}

int BookGrid::ItemCount() const { return int(groups().size()); }
QString BookGrid::ColTextEx(int item) const { return groups().value(item).text; }
int BookGrid::ItemFirstCol(int item) const { return groups().value(item, Group{QString(), -1, -1}).first; }
// An unknown item gives first -1 and last -2, so a loop from first to last makes no pass.
int BookGrid::ItemLastCol(int item) const { return groups().value(item, Group{QString(), -1, -2}).last; }

} // namespace gl::books

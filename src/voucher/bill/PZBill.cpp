/*
 * Draws the voucher form as one painted widget and edits it through a single QLineEdit laid over
 * the current header or grid cell. The position is shared state: row_ >= 0 means a grid cell,
 * otherwise headCell_ >= 0 means a header cell. Keys reach handleKey through the event filter;
 * keyboard and mouse moves first ask leaveCurrent, whose signals let the window refuse, and then
 * enterCell or HeadFocus places the editor. Typed grid text passes askEdit and CellTextEdit before
 * it is stored, and the debit and credit totals are adjusted by the difference each change makes.
 */
#include "PZBill.h"

#include "platform/ui/MsgBox.h"
#include "platform/db/NumText.h"
#include "platform/db/TextBytes.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace gl {

namespace {
// Heights of the stacked bands in pixels. rowHeight subtracts them from the widget's height, so
// enlarging one takes the space from the grid rows.
constexpr int kMargin = 12;
constexpr int kTitleH = 46;
constexpr int kHeadH = 30;
constexpr int kCaptionH = 30;
constexpr int kTotalH = 32;
constexpr int kAuxH = 48;
constexpr int kSignH = 30;
const QColor kInk(0x1f, 0x4e, 0x79);
const QColor kPaper(0xfb, 0xfa, 0xf3);

// The rate counts as an amount for alignment and for the key check, although paintEvent does not
// format it as one.
bool isAmountCol(int c) { return c == PZBill::ColDebit || c == PZBill::ColCredit || c == PZBill::ColForeign || c == PZBill::ColRate; }

// Text that does not parse is painted as it stands, and zero is painted blank while the cell keeps
// its stored text.
QString amountDisplay(const QString& text)
{
    Money m;
    if (!Money::tryParse(text, m)) return text;
    if (m.isZero()) return {};
    return m.toString(2, true);
}
} // namespace

PZBill::PZBill(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PZBill1"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(760, 470);
    head_[0] = QStringLiteral("记 账 凭 证");
    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("PZBillEditor"));
    editor_->setFrame(false);
    // The editor holds the keyboard focus while a cell is edited, so navigation keys can be seen
    // only by filtering its events.
    editor_->installEventFilter(this);
    editor_->hide();
    // textEdited is not emitted by setText, so putting text back below does not run this handler
    // again.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (row_ >= 0) {
            const QString old = rows_[row_].cells[col_];
            // A paste or an input method starts an edit as a key does.
            if (!askEdit()) {
                editor_->setText(old);
                return;
            }
            // The window may shorten or refuse what was typed, pasted or composed.
            QString t = typed;
            // The handler may change t in place; the comparison after the signal is how a
            // shortened or refused text is noticed.
            Q_EMIT CellTextEdit(row_, col_, old, t);
            if (t != typed) {
                // The cursor moves back by the number of characters dropped: with 10 typed, the
                // cursor at 10 and 8 kept, it lands at 8. The clamp keeps it inside the new text.
                const int cursor = std::clamp(int(editor_->cursorPosition() - (typed.size() - t.size())), 0, int(t.size()));
                editor_->setText(t);
                editor_->setCursorPosition(cursor);
                // Full-width forms read as their plain ones are taken, not refused.
                if (t != foldWidth(typed)) QApplication::beep();
            }
            // sumAfter may throw, so it runs before anything is stored. setSumOf comes last
            // because it emits Recalc, and a handler then finds cell and total in agreement.
            try {
                const Money sum = sumAfter(col_, old, t);
                rows_[row_].cells[col_] = t;
                setSumOf(col_, sum, old, t);
            } catch (const MoneyError& e) {
                // The totals cannot take the amount: the cell keeps what it had.
                const int cursor = std::min(editor_->cursorPosition(), int(old.size()));
                editor_->setText(old);
                editor_->setCursorPosition(cursor);
                ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
            }
        } else if (headCell_ >= 0) {
            head_[headIndexOfCell(headCell_)] = typed;
        }
        update();
    });
}

// Maps the six editable header cells to their places in head_; the date, cell 2, is head_[4]. The
// title, head_[0], and the text beside the number, head_[3], have no cell. Any other number gives
// -1, which must not be used as an index.
int PZBill::headIndexOfCell(int cell)
{
    static const int map[6] = {1, 2, 4, 5, 6, 7};
    return cell >= 0 && cell < 6 ? map[cell] : -1;
}

// ---- header

QString PZBill::HeadText(int i) const { return i >= 0 && i < 12 ? head_[i] : QString(); }

// Changes the text without asking BeforeEdit. The editor has its own copy, so it is refreshed when
// it lies over this item.
void PZBill::setHeadText(int i, const QString& text)
{
    if (i < 0 || i >= 12) return;
    head_[i] = text;
    if (headCell_ >= 0 && headIndexOfCell(headCell_) == i) editor_->setText(text);
    update();
}

bool PZBill::HeadEnabled(int cell) const { return cell >= 0 && cell < 6 && headEnabled_[cell]; }
void PZBill::setHeadEnabled(int cell, bool on)
{
    if (cell >= 0 && cell < 6) headEnabled_[cell] = on;
    // If the cell is being edited, the editor stays where it is and only its read-only state
    // changes.
    if (headCell_ == cell) editor_->setReadOnly(!headEditable(cell));
}

// The header lock overrides the per-cell flags but does not alter them, so unlocking brings back
// the earlier state.
bool PZBill::headEditable(int cell) const { return !headLocked_ && HeadEnabled(cell); }

// Moves into a header cell without asking whether the current cell may be left; moveNext, movePrev
// and mousePressEvent call leaveCurrent first.
void PZBill::HeadFocus(int cell)
{
    if (cell < 0 || cell >= 6) return;
    row_ = -1;
    headCell_ = cell;
    // While row_ is negative, col_ holds a header cell number, so code that reads it as a grid
    // column must check row_ first.
    col_ = cell;
    placeEditor();
}

// ---- lines

void PZBill::setLines(int n) { lines_ = std::max(1, n); update(); }
void PZBill::setTopLine(int line) { top_ = std::max(1, line); if (row_ >= 0) row_ = std::clamp(cur_ - top_, 0, Rows - 1); update(); }
// Sets the current line without leave or enter signals. The editor follows only when the line is
// inside the visible window; otherwise row_ stays as it was.
void PZBill::setCurLine(int line)
{
    cur_ = std::max(1, line);
    if (row_ >= 0 && cur_ - top_ >= 0 && cur_ - top_ < Rows) {
        row_ = cur_ - top_;
        placeEditor();
    }
    update();
}

// A negative row asks about the header, and col is then a header cell number.
bool PZBill::CellActive(int col, int row) const
{
    if (row < 0) return row_ < 0 && headCell_ == col;
    return row_ == row && col_ == col;
}

// Places the cursor without asking leaveCurrent, so window code can use it even from inside a
// leave handler.
void PZBill::SetCell(int col, int row)
{
    if (row < 0) {
        HeadFocus(col);
        return;
    }
    if (row >= Rows) return;
    cur_ = top_ + row;
    // During a leave signal the move is made without CellEnter, so a handler that redirects the
    // cursor does not start the enter handling in the middle of leaving.
    enterCell(row, col, !inLeave_);
}

// Scrolls no further than needed: a line above the window becomes the first row, one below it the
// last. Lines outside 1 to lines_ are ignored, and leaveCurrent is not asked.
void PZBill::GoLine(int line)
{
    if (line < 1 || line > lines_) return;
    int newTop = top_;
    if (line < top_) newTop = line;
    else if (line > top_ + Rows - 1) newTop = line - Rows + 1;
    cur_ = line;
    if (newTop != top_) {
        top_ = newTop;
        // rows_ holds just the visible rows, so a handler that refills them must do it in Scroll,
        // before enterCell reads the cell's text into the editor.
        Q_EMIT Scroll(0);
    }
    enterCell(line - top_, row_ >= 0 ? col_ : ColDigest);
}

QString PZBill::cell(int row, int col) const
{
    if (row < 0 || row >= Rows || col < 0 || col > 5) return {};
    return rows_[row].cells[col];
}

// Writes a cell from code, without BeforeEdit or CellTextEdit. While updating_ is set the totals
// stay untouched and Recalc is not emitted. Otherwise a MoneyError from sumAfter passes to the
// caller.
void PZBill::setCell(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows || col < 0 || col > 5) return;
    const QString old = rows_[row].cells[col];
    // Totals first: an amount they cannot take leaves the cell as it was.
    const Money sum = updating_ ? Money() : sumAfter(col, old, text);
    rows_[row].cells[col] = text;
    if (!updating_) setSumOf(col, sum, old, text);
    if (row == row_ && col == col_) editor_->setText(text);
    update();
}

QString PZBill::CurCode(int row) const { return row >= 0 && row < Rows ? rows_[row].curCode : QString(); }
void PZBill::setCurCode(int row, const QString& code) { if (row >= 0 && row < Rows) rows_[row].curCode = code; }

// Works by difference because the total may cover lines that are not in rows_. With a debit total
// of 300, changing a cell from 100 to 250 gives 300 + 150 = 450. Text that does not parse counts
// as zero, and columns other than debit and credit give an empty Money.
Money PZBill::sumAfter(int col, const QString& oldText, const QString& newText) const
{
    if (col != ColDebit && col != ColCredit) return Money();
    Money a, b;
    if (!Money::tryParse(oldText, a)) a = Money();
    if (!Money::tryParse(newText, b)) b = Money();
    const Money sum = col == ColDebit ? debitSum_ : creditSum_;
    return a == b ? sum : sum + (b - a); // throws MoneyError when the total does not fit
}

// Stores a total that sumAfter has already computed. When only the spelling of the amount changed,
// as from 5 to 5.0, it returns early and Recalc is not emitted.
void PZBill::setSumOf(int col, Money sum, const QString& oldText, const QString& newText)
{
    if (col != ColDebit && col != ColCredit) return;
    Money a, b;
    if (!Money::tryParse(oldText, a)) a = Money();
    if (!Money::tryParse(newText, b)) b = Money();
    if (a == b) return;
    (col == ColDebit ? debitSum_ : creditSum_) = sum;
    Q_EMIT Recalc(0);
}

// Sets the total directly, without Recalc; later cell changes are added to this value.
void PZBill::setDebitSum(Money m) { debitSum_ = m; update(); }
void PZBill::setCreditSum(Money m) { creditSum_ = m; update(); }

void PZBill::setAuxText(int i, const QString& t) { aux_[i] = t; update(); }
void PZBill::ClearAux()
{
    aux_.clear();
    auxCode_.clear();
    update();
}

// Locks the grid cells only; the header has its own lock. The open editor keeps its place and text
// and just becomes read-only, so the cursor can still travel.
void PZBill::setLocked(bool b)
{
    locked_ = b;
    if (row_ >= 0) editor_->setReadOnly(!editable(row_, col_));
}

void PZBill::setHeadLocked(bool b)
{
    headLocked_ = b;
    if (row_ < 0 && headCell_ >= 0) editor_->setReadOnly(!headEditable(headCell_));
}

void PZBill::setForeignCols(bool b)
{
    foreignCols_ = b;
    // A cursor in a column that disappears goes to the debit column, since cellRect has no
    // rectangle for a hidden one. The row_ test matters because 2 and 3 may also be header cell
    // numbers in col_.
    if (!b && (col_ == ColForeign || col_ == ColRate) && row_ >= 0) col_ = ColDebit;
    placeEditor();
    update();
}

// A negative row switches all rows of the window at once. Hiding leaves the stored foreign amount
// and rate in place; they are just not painted or editable.
void PZBill::ForeignRow(bool show, int row)
{
    if (row < 0) {
        for (auto& r : rows_) r.foreignShown = show;
    } else if (row < Rows) {
        rows_[row].foreignShown = show;
    }
    update();
}

void PZBill::SetRowColor(int row, const QColor& color) { if (row >= 0 && row < Rows) rows_[row].color = color; update(); }

// Empties the contents but not the position: lines_, top_, cur_ and the current cell belong to
// Reset. The totals go to zero without Recalc.
void PZBill::Clear()
{
    for (auto& r : rows_) r = RowData();
    // Starts at 1 so that the title in head_[0] survives.
    for (int i = 1; i < 12; ++i) head_[i].clear();
    aux_.clear();
    auxCode_.clear();
    foot_.clear();
    debitSum_ = Money();
    creditSum_ = Money();
    stamp_ = 0;
    editor_->setText(QString());
    update();
}

// Returns to a single line with no current cell. The texts stay, and the editor remains hidden
// until a cell is entered again.
void PZBill::Reset()
{
    lines_ = 1;
    top_ = 1;
    cur_ = 1;
    row_ = -1;
    headCell_ = -1;
    col_ = 0;
    editor_->hide();
    update();
}

void PZBill::KeyCtrlL()
{
    // Toggle between account codes and names in the account column.
    showCodes_ = !showCodes_;
    update();
}

QString PZBill::LimitText(const QString& text, int length)
{
    // Lengths count bytes as the columns do; a character is never cut in half.
    return cutTextBytes(text, length);
}

// ---- geometry

QList<int> PZBill::visibleCols() const
{
    // This is both the screen order and the order nextCol walks. The width list in cellRect must
    // match it entry for entry.
    if (foreignCols_) return {ColDigest, ColAccount, ColForeign, ColRate, ColDebit, ColCredit};
    return {ColDigest, ColAccount, ColDebit, ColCredit};
}

int PZBill::rowHeight() const
{
    // At the minimum height of 470 this leaves 206 pixels for the rows, before the floor of 30 per
    // row. The last 24 keep space under the auxiliary strip, where the line of extra items is
    // painted.
    const int avail = height() - 2 * kMargin - kTitleH - kHeadH - kCaptionH - kTotalH - kAuxH - kSignH - 24;
    return std::max(30, avail / Rows);
}

QRect PZBill::gridRect() const
{
    const int top = kMargin + kTitleH + kHeadH;
    return QRect(kMargin, top, width() - 2 * kMargin, kCaptionH + Rows * rowHeight() + kTotalH);
}

// Gives the rectangle of a visible cell. In a grid 1000 wide without foreign columns, debit starts
// about 640 from the left edge, after 0.30 and 0.34 of the width. A hidden column gives a null
// rectangle, which placeEditor takes as a reason to hide the editor. The row is not checked.
QRect PZBill::cellRect(int row, int col) const
{
    const QRect g = gridRect();
    const int w = g.width();
    // Relative widths of the visible columns.
    QList<int> cols = visibleCols();
    QList<double> part = foreignCols_ ? QList<double>{0.22, 0.24, 0.12, 0.10, 0.16, 0.16}
                                      : QList<double>{0.30, 0.34, 0.18, 0.18};
    // x is summed as a double and cut to whole pixels only per cell, so rounding losses do not add
    // up across the columns.
    double x = g.left();
    for (int i = 0; i < cols.size(); ++i) {
        const int cw = int(part[i] * w);
        if (cols[i] == col) {
            const int y = g.top() + kCaptionH + row * rowHeight();
            return QRect(int(x), y, cw, rowHeight());
        }
        x += part[i] * w;
    }
    return {};
}

// The type and number cells hang on the left edge, the date on the middle and the rest on the
// right. At a width of 760, w is 736, so the date starts at 360 and the attachment count at 638.
// Cells 4 and 5 lie in the title band.
QRect PZBill::headRect(int cell) const
{
    const int y = kMargin + kTitleH;
    const int w = width() - 2 * kMargin;
    switch (cell) {
    case 0: return QRect(kMargin, y + 2, 70, kHeadH - 4);                      // type
    case 1: return QRect(kMargin + 96, y + 2, 70, kHeadH - 4);                 // number
    case 2: return QRect(kMargin + w / 2 - 20, y + 2, 110, kHeadH - 4);        // date
    case 3: return QRect(kMargin + w - 110, y + 2, 50, kHeadH - 4);            // attachments
    case 4: return QRect(kMargin + w - 250, kMargin + 8, 110, kTitleH - 20);   // ctext1
    case 5: return QRect(kMargin + w - 130, kMargin + 8, 110, kTitleH - 20);   // ctext2
    }
    return {};
}

// Cell rectangles derive from the widget size, so the editor has to be laid over its cell again.
void PZBill::resizeEvent(QResizeEvent*) { placeEditor(); }

// Rebuilds the editor from the position fields: text, alignment, read-only state and geometry. It
// emits no cell signals and overwrites what the editor showed with the stored text.
void PZBill::placeEditor()
{
    QRect r;
    bool ro = true;
    if (row_ >= 0) {
        r = cellRect(row_, col_);
        editor_->setText(rows_[row_].cells[col_]);
        editor_->setAlignment(isAmountCol(col_) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        ro = !editable(row_, col_);
    } else if (headCell_ >= 0) {
        r = headRect(headCell_);
        editor_->setText(head_[headIndexOfCell(headCell_)]);
        editor_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ro = !headEditable(headCell_);
    }
    // The rectangle is null when no cell is current or the current column is hidden.
    if (r.isNull()) {
        editor_->hide();
        return;
    }
    editor_->setReadOnly(ro);
    editor_->setGeometry(r.adjusted(2, 2, -2, -2));
    editor_->show();
    if (hasFocus() || isActiveWindow() || QApplication::focusWidget() == nullptr) editor_->setFocus();
    else editor_->setFocus();
    editor_->selectAll();
    update();
}

// A refused cell keeps its typed text in its editor, and the editor gets the keyboard back from
// the message that told the refusal, with the text selected for the next keys.
void PZBill::keepRefusedCell()
{
    // The cell is remembered by value because the second restore runs later, when the position may
    // have changed.
    const int row = row_, cell = row_ >= 0 ? col_ : headCell_;
    auto restore = [this, row, cell] {
        // If the cursor has moved on by then, or the editor is hidden, the late call must not pull
        // the focus back.
        if (row_ != row || (row >= 0 ? col_ : headCell_) != cell || !editor_->isVisible()) return;
        // The window is not activated while a modal dialog is open, which would otherwise lose the
        // keyboard.
        if (QWidget* top = window(); top && !top->isActiveWindow() && QApplication::activeModalWidget() == nullptr) top->activateWindow();
        editor_->setFocus();
        editor_->selectAll();
    };
    restore();
    // The second run waits for the event loop, after the focus changes of a closing message. With
    // this as context it is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, restore);
}

// A foreign amount or rate needs both the columns switched on and the row marked as having a
// currency.
bool PZBill::editable(int row, int col) const
{
    if (locked_ || row < 0) return false;
    if ((col == ColForeign || col == ColRate) && (!foreignCols_ || !rows_[row].foreignShown)) return false;
    return true;
}

// ---- navigation

void PZBill::enterCell(int row, int col, bool emitEnter)
{
    // A grid cell and a header cell are never current together, so the header position is given up
    // first.
    headCell_ = -1;
    row_ = std::clamp(row, 0, Rows - 1);
    // A column that is not shown falls back to the digest, which is in both column sets.
    if (!visibleCols().contains(col)) col = ColDigest;
    col_ = col;
    placeEditor();
    // Emitted once the editor is in place, so a handler works on the new position. The handler may
    // also move the cursor, hence the fresh test of row_ afterwards.
    if (emitEnter) Q_EMIT CellEnter(row_, col_);
    // The enter handler may rewrite the cell (codes for names); show what it left.
    if (row_ >= 0) {
        editor_->setText(rows_[row_].cells[col_]);
        editor_->selectAll();
    }
}

// Asks the window whether the current cell may be left and moves nothing itself. toRow is the row
// number when staying on the line, -1 for the header and -2 for another line. From the header,
// HeadCellLeave comes first and HeadLeave only when the target is the grid; in the grid, CellLeave
// comes first and RowLeave only when the line changes. With no current cell it agrees.
bool PZBill::leaveCurrent(int toRow, int toCol)
{
    Q_UNUSED(toCol);
    inLeave_ = true;
    // Clears the flag on every return and on an exception; left set, it would keep SetCell from
    // emitting CellEnter from then on.
    struct Guard { bool& f; ~Guard() { f = false; } } guard{inLeave_};
    int ok = 1;
    if (row_ < 0 && headCell_ >= 0) {
        Q_EMIT HeadCellLeave(headCell_, ok);
        if (ok && toRow >= 0) Q_EMIT HeadLeave(ok);
        if (!ok) {
            keepRefusedCell();
            return false;
        }
        return true;
    }
    if (row_ >= 0) {
        const int rowBefore = row_, colBefore = col_;
        Q_EMIT CellLeave(row_, col_, ok);
        if (!ok) {
            // A handler that refuses may already have sent the cursor elsewhere through SetCell,
            // and that call has placed the editor.
            if (row_ == rowBefore && col_ == colBefore) placeEditor();
            keepRefusedCell();
            return false;
        }
        // Compared with row_ after CellLeave, whose handler may have moved it. Only a toRow equal
        // to the current row counts as staying on the line.
        const bool lineChanges = toRow == -1 || toRow != row_ || toRow == -2;
        if (lineChanges) {
            Q_EMIT RowLeave(ok);
            if (!ok) {
                placeEditor();
                keepRefusedCell();
                return false;
            }
        }
    }
    return true;
}

// Makes a line current after leaveCurrent has agreed. The signals come in the order Scroll if the
// window moved, CellEnter, RowChang and then NewLine. A line outside 1 to lines_ changes nothing
// and gives false.
bool PZBill::moveToLine(int line, int col)
{
    if (line < 1 || line > lines_) return false;
    // Must be worked out before cur_ changes. With 5 lines, going from 4 to 5 counts as reaching a
    // new line; staying on 5 does not.
    const bool toNewLine = line == lines_ && line > cur_;
    cur_ = line;
    if (line < top_) {
        top_ = line;
        Q_EMIT Scroll(0);
    } else if (line > top_ + Rows - 1) {
        top_ = line - Rows + 1;
        Q_EMIT Scroll(0);
    }
    enterCell(line - top_, col);
    Q_EMIT RowChang();
    if (toNewLine) Q_EMIT NewLine();
    return true;
}

// Returns the next column in direction dir, or -1 past either end. On a line without a currency,
// the step right from the account goes straight to debit even when the foreign columns are shown.
int PZBill::nextCol(int col, int dir) const
{
    const QList<int> cols = visibleCols();
    int i = cols.indexOf(col);
    if (i < 0) return cols.first();
    // A line without a currency passes over its foreign amount and rate.
    const bool skipForeign = row_ >= 0 && !rows_[row_].foreignShown;
    for (i += dir; i >= 0 && i < cols.size(); i += dir)
        if (!(skipForeign && (cols[i] == ColForeign || cols[i] == ColRate))) return cols[i];
    return -1;
}

void PZBill::moveNext()
{
    if (row_ < 0 && headCell_ >= 0) {
        int c = headCell_ + 1;
        while (c < 6 && !headEditable(c)) ++c;
        if (c < 6) {
            if (!leaveCurrent(-1, c)) return;
            HeadFocus(c);
            return;
        }
        // No editable header cell follows, so the target is the grid; row 0 rather than -1 makes
        // leaveCurrent emit HeadLeave too.
        if (!leaveCurrent(0, ColDigest)) return;
        // setCurLine checks only the lower bound and setLines does not adjust cur_, so the line
        // may lie past the end.
        cur_ = std::clamp(cur_, 1, lines_);
        if (cur_ < top_ || cur_ > top_ + Rows - 1) {
            top_ = cur_;
            Q_EMIT Scroll(0);
        }
        enterCell(cur_ - top_, ColDigest);
        return;
    }
    if (row_ < 0) return;
    const int nc = nextCol(col_, 1);
    if (nc >= 0) {
        // If the leave handler moved the cursor, the column computed before is used. Otherwise it
        // is computed again: when the line has just lost its currency, the target changes from
        // foreign amount to debit.
        const int r = row_, c = col_;
        if (!leaveCurrent(row_, nc)) return;
        // Leaving the account may have shown or hidden the line's currency cells.
        const int again = row_ == r && col_ == c ? nextCol(c, 1) : nc;
        enterCell(row_, again >= 0 ? again : nc);
        return;
    }
    if (!leaveCurrent(-2, ColDigest)) return;
    // lines_ is read after the leave signals, so a line added by a RowLeave handler can be entered
    // at once. Without a next line the cursor returns to its cell, and CellEnter is not repeated.
    if (!moveToLine(cur_ + 1, ColDigest)) enterCell(row_, col_, false);
}

void PZBill::movePrev()
{
    if (row_ < 0 && headCell_ >= 0) {
        int c = headCell_ - 1;
        while (c >= 0 && !headEditable(c)) --c;
        if (c < 0) return;
        if (!leaveCurrent(-1, c)) return;
        HeadFocus(c);
        return;
    }
    if (row_ < 0) return;
    const int pc = nextCol(col_, -1);
    if (pc >= 0) {
        if (!leaveCurrent(row_, pc)) return;
        enterCell(row_, pc);
        return;
    }
    if (cur_ > 1) {
        if (!leaveCurrent(-2, ColCredit)) return;
        moveToLine(cur_ - 1, ColCredit);
    }
}

// Offers a lookup for the current cell. Kinds 0, 1 and 2 are digest, account and rate; 3 and 4 are
// the voucher type and date in the header. Other cells have none, and a cell that cannot be edited
// does not open one.
void PZBill::doRefer()
{
    int kind = -1;
    if (row_ >= 0) {
        if (col_ == ColDigest) kind = 0;
        else if (col_ == ColAccount) kind = 1;
        else if (col_ == ColRate) kind = 2;
        if (kind < 0 || !editable(row_, col_)) return;
    } else if (headCell_ == 0) {
        kind = 3;
    } else if (headCell_ == 2) {
        kind = 4;
    }
    if (kind < 0) return;
    if (row_ < 0 && !headEditable(headCell_)) return;
    QString value = row_ >= 0 ? rows_[row_].cells[col_] : head_[headIndexOfCell(headCell_)];
    const QString before = value;
    Q_EMIT Refer(kind, value);
    // An empty or unchanged value counts as no choice.
    if (value.isEmpty() || value == before) return;
    if (row_ >= 0) {
        // Asked only after a real choice, so a cancelled lookup does not raise BeforeEdit.
        if (!askEdit()) return;
        setCell(row_, col_, value);
    } else {
        setHeadText(headIndexOfCell(headCell_), value);
    }
}

bool PZBill::askEdit()
{
    // Every change asks again, refused or not: an allowed edit because the voucher may have been
    // saved or replaced since (the cursor stays in its cell) and the next change must mark it
    // changed and take its lock again; a refused one because what refused it (another station's
    // lock, the merged lines) may be gone, and a key that is refused is told, never dropped.
    int ok = 1;
    Q_EMIT BeforeEdit(ok);
    return ok != 0;
}

// Returning true swallows the key; false lets the line editor handle it.
bool PZBill::handleKey(QKeyEvent* k)
{
    const auto mods = k->modifiers();
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with Ctrl or Alt is passed on, not taken as a move to the next cell.
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
        moveNext();
        return true;
    case Qt::Key_Tab:
        moveNext();
        return true;
    case Qt::Key_Backtab:
        movePrev();
        return true;
    case Qt::Key_Up:
        // The move is made only when leaveCurrent agrees; -2 tells it that the line changes, so
        // RowLeave is asked as well. A refused or impossible move still swallows the key.
        if (row_ >= 0 && cur_ > 1 && leaveCurrent(-2, col_)) moveToLine(cur_ - 1, col_);
        return true;
    case Qt::Key_Down:
        if (row_ >= 0 && cur_ < lines_ && leaveCurrent(-2, col_)) moveToLine(cur_ + 1, col_);
        return true;
    case Qt::Key_PageUp:
        if (row_ >= 0 && cur_ > 1 && leaveCurrent(-2, col_)) moveToLine(std::max(1, cur_ - Rows), col_);
        return true;
    case Qt::Key_PageDown:
        if (row_ >= 0 && cur_ < lines_ && leaveCurrent(-2, col_)) moveToLine(std::min(lines_, cur_ + Rows), col_);
        return true;
    case Qt::Key_F2:
        doRefer();
        return true;
    case Qt::Key_L:
        if (mods & Qt::ControlModifier) {
            KeyCtrlL();
            return true;
        }
        break;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false; // window shortcuts
    const QString text = k->text();
    const bool editing = !text.isEmpty() && (text[0].isPrint() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete);
    const bool delKey = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
    // Keys that produce no printable text, such as the left arrow or Home, go to the editor
    // without raising BeforeEdit.
    if (!editing && !delKey) return false;
    // Checked before askEdit, so typing in a locked cell is swallowed and the window is not asked.
    if (editor_->isReadOnly()) return true;
    // For a grid character that the editor then inserts, BeforeEdit comes twice: here and again in
    // the textEdited handler. Handlers must cope with both.
    if (!askEdit()) return true;
    // Deletions and header text skip CellKeyPress and the amount check.
    if (delKey || row_ < 0) return false;
    int key = text[0].unicode();
    // The handler may swallow the character by setting key to 0 or replace it with another.
    Q_EMIT CellKeyPress(row_, col_, key);
    if (key == 0) return true;
    if (isAmountCol(col_)) {
        const QChar ch(key);
        // Tests the key as the handler left it, so a character it turned into a digit, point or
        // minus is accepted.
        if (!ch.isDigit() && ch != QLatin1Char('.') && ch != QLatin1Char('-')) return true;
    }
    // A replaced character is inserted here and the event swallowed; otherwise the editor would
    // type the original one.
    if (key != text[0].unicode()) {
        editor_->insert(QString(QChar(key)));
        Q_EMIT editor_->textEdited(editor_->text());
        return true;
    }
    return false;
}

// Tells whether an enabled, visible action anywhere under the window has this key with its
// modifiers as a shortcut.
bool PZBill::windowCommandKey(const QKeyEvent* k) const
{
    const QKeySequence seq(k->keyCombination());
    for (const QAction* a : window()->findChildren<QAction*>())
        if (a->isEnabled() && a->isVisible() && a->shortcuts().contains(seq)) return true;
    return false;
}

bool PZBill::eventFilter(QObject* o, QEvent* e)
{
    if (o == editor_ && e->type() == QEvent::KeyPress) return handleKey(static_cast<QKeyEvent*>(e));
    if (o == editor_ && e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting the override makes Qt deliver F2 and Ctrl+L as ordinary key presses, which
        // handleKey then takes, even if an action has the same shortcut.
        if (k->key() == Qt::Key_F2 || (k->key() == Qt::Key_L && k->modifiers() & Qt::ControlModifier)) {
            e->accept();
            return true;
        }
        // A command key of the window wins over the cell's own editing keys (Ctrl+E end of
        // line, Ctrl+D delete, Ctrl+A select all, Ctrl+X cut ...): the event stays unaccepted.
        if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && windowCommandKey(k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Focus given to the widget goes on to the editor, where typing is handled. With no current cell
// the editor is hidden and the widget keeps the focus.
void PZBill::focusInEvent(QFocusEvent*)
{
    if (editor_->isVisible()) editor_->setFocus();
}

void PZBill::mousePressEvent(QMouseEvent* ev)
{
    const QPoint p = ev->position().toPoint();
    for (int c = 0; c < 6; ++c) {
        // Header cells that cannot be edited are passed over, so a click on one does not move the
        // cursor.
        if (headRect(c).contains(p) && headEditable(c)) {
            if (!CellActive(c, -1) && leaveCurrent(-1, c)) HeadFocus(c);
            return;
        }
    }
    for (int r = 0; r < Rows; ++r) {
        for (int c : visibleCols()) {
            if (!cellRect(r, c).contains(p)) continue;
            const int line = top_ + r;
            if (line > lines_) return;
            if (row_ == r && col_ == c) return;
            // Another line needs -2, so that RowLeave is asked, and moveToLine, so that RowChang
            // is told. Within the line only the cell changes.
            const bool otherLine = row_ != r;
            if (!leaveCurrent(otherLine ? -2 : r, c)) return;
            if (otherLine) moveToLine(line, c);
            else enterCell(r, c);
            return;
        }
    }
    // The auxiliary strip opens the line's auxiliary items.
    const QRect g = gridRect();
    // Needs a current grid cell, since the strip has no line of its own.
    if (p.y() > g.bottom() && p.y() < g.bottom() + kAuxH && row_ >= 0) Q_EMIT EditAux();
}

void PZBill::mouseDoubleClickEvent(QMouseEvent* ev)
{
    // Makes the clicked cell current if that is allowed; doRefer then works on whichever cell
    // holds the cursor.
    mousePressEvent(ev);
    doRefer();
}

// ---- painting

void PZBill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kPaper);
    const int w = width() - 2 * kMargin;
    QFont base = font();
    base.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), base.family()});

    // Title with its double rule.
    QFont tf = base;
    tf.setPointSizeF(base.pointSizeF() * 1.9);
    tf.setBold(true);
    p.setFont(tf);
    p.setPen(kInk);
    const QRect titleR(kMargin, kMargin, w, kTitleH - 6);
    p.drawText(titleR, Qt::AlignCenter, head_[0]);
    const int tw = QFontMetrics(tf).horizontalAdvance(head_[0]);
    const int tx = kMargin + (w - tw) / 2;
    p.drawLine(tx, kMargin + kTitleH - 8, tx + tw, kMargin + kTitleH - 8);
    p.drawLine(tx, kMargin + kTitleH - 5, tx + tw, kMargin + kTitleH - 5);

    p.setFont(base);
    // Paints one header item. The label comes before the test for the active cell, so it stays
    // visible while the editor covers the text.
    auto headCell = [&](int cell, const QString& label, Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
        const QRect r = headRect(cell);
        if (!label.isEmpty()) {
            const int lw = QFontMetrics(base).horizontalAdvance(label) + 6;
            p.drawText(QRect(r.left() - lw, r.top(), lw, r.height()), Qt::AlignRight | Qt::AlignVCenter, label);
        }
        if (CellActive(cell, -1)) return;
        p.drawText(r.adjusted(4, 0, -2, 0), al, head_[headIndexOfCell(cell)]);
        p.setPen(QPen(kInk, 0.6, Qt::DotLine));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(kInk);
    };
    headCell(0, QString());
    p.drawText(QRect(headRect(0).right() + 2, headRect(0).top(), 20, headRect(0).height()), Qt::AlignVCenter, QStringLiteral("字"));
    headCell(1, QString());
    if (!head_[3].isEmpty())
        p.drawText(QRect(headRect(1).right() + 4, headRect(1).top(), 90, headRect(1).height()), Qt::AlignVCenter, head_[3]);
    headCell(2, QStringLiteral("制单日期:"));
    headCell(3, QStringLiteral("附单据数:"));
    p.drawText(QRect(headRect(3).right() + 4, headRect(3).top(), 30, headRect(3).height()), Qt::AlignVCenter, QStringLiteral("张"));
    // The two extra cells appear when either has text or is enabled.
    if (!head_[6].isEmpty() || !head_[7].isEmpty() || headEnabled_[4] || headEnabled_[5]) {
        headCell(4, QString());
        headCell(5, QString());
    }

    // Grid.
    const QRect g = gridRect();
    const int rh = rowHeight();
    p.setPen(QPen(kInk, 1.2));
    p.drawRect(g);
    const QList<int> cols = visibleCols();
    static const char* captions[6] = {"摘  要", "科目名称", "外币", "汇率", "借方金额", "贷方金额"};
    for (int c : cols) {
        // Row 0 serves for the column's left edge and width; the caption has its own height.
        QRect cr = cellRect(0, c);
        QRect cap(cr.left(), g.top(), cr.width(), kCaptionH);
        p.drawText(cap, Qt::AlignCenter, QString::fromUtf8(captions[c]));
        if (c != cols.first()) p.drawLine(cr.left(), g.top(), cr.left(), g.bottom());
    }
    p.drawLine(g.left(), g.top() + kCaptionH, g.right(), g.top() + kCaptionH);
    for (int r = 0; r < Rows; ++r) {
        const int y = g.top() + kCaptionH + (r + 1) * rh;
        p.setPen(QPen(kInk, 0.6));
        p.drawLine(g.left(), y, g.right(), y);
        const RowData& rd = rows_[r];
        // The row colour goes down before the line mark and the texts, which would otherwise be
        // covered.
        if (rd.color.isValid()) p.fillRect(QRect(g.left() + 1, y - rh + 1, g.width() - 2, rh - 2), rd.color);
        // A bar 4 pixels wide marks the current line, but only while the cursor is in the grid.
        if (top_ + r == cur_ && row_ >= 0) p.fillRect(QRect(g.left() + 1, y - rh + 1, 4, rh - 2), kInk);
        for (int c : cols) {
            if (row_ == r && col_ == c) continue; // the editor shows it
            if ((c == ColForeign || c == ColRate) && !rd.foreignShown) continue;
            const QRect cr = cellRect(r, c).adjusted(6, 0, -6, 0);
            QString t = rd.cells[c];
            Money m;
            const bool neg = (c == ColDebit || c == ColCredit) && Money::tryParse(t, m) && m.isNegative();
            p.setPen(neg ? Qt::red : Qt::black);
            // The rate is painted as stored, because two decimals would cut a rate such as 6.8975.
            if (c == ColDebit || c == ColCredit || c == ColForeign) t = amountDisplay(t);
            const Qt::Alignment al = isAmountCol(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            p.drawText(cr, al | Qt::TextWordWrap, t);
        }
    }
    // Totals.
    p.setPen(kInk);
    const int ty = g.bottom() - kTotalH;
    const QRect dr = cellRect(0, ColDebit), crr = cellRect(0, ColCredit);
    p.drawText(QRect(g.left() + 8, ty, dr.left() - g.left() - 16, kTotalH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("合  计"));
    p.setPen(debitSum_.isNegative() ? Qt::red : Qt::black);
    p.drawText(QRect(dr.left(), ty, dr.width() - 6, kTotalH), Qt::AlignRight | Qt::AlignVCenter, debitSum_.isZero() ? QString() : debitSum_.toString(2, true));
    p.setPen(creditSum_.isNegative() ? Qt::red : Qt::black);
    p.drawText(QRect(crr.left(), ty, crr.width() - 6, kTotalH), Qt::AlignRight | Qt::AlignVCenter, creditSum_.isZero() ? QString() : creditSum_.toString(2, true));
    p.setPen(kInk);

    // Auxiliary strip.
    QFont sf = base;
    sf.setPointSizeF(base.pointSizeF() * 0.9);
    p.setFont(sf);
    const QRect ar(g.left(), g.bottom(), g.width(), kAuxH);
    p.drawRect(ar);
    // A pair without a value vanishes together with its label. Where two values are joined, as for
    // quantity and price, either one is enough to show it.
    auto auxPair = [&](const QString& a, const QString& b) { return b.isEmpty() ? QString() : a + b + QStringLiteral("  "); };
    const QString line1 = QStringLiteral("备注  ") + auxPair(QStringLiteral("结算方式 "), aux_.value(0)) + auxPair(QStringLiteral("票号 "), aux_.value(1))
        + auxPair(QStringLiteral("日期 "), aux_.value(4)) + auxPair(QStringLiteral("数量 "), aux_.value(2) + aux_.value(3))
        + auxPair(QStringLiteral("单价 "), aux_.value(5) + aux_.value(6));
    const QString line2 = QStringLiteral("      ") + auxPair(QStringLiteral("项目 "), aux_.value(7)) + auxPair(QStringLiteral("部门 "), aux_.value(8))
        + auxPair(QStringLiteral("个人 "), aux_.value(9))
        + auxPair(auxIsCustomer_ ? QStringLiteral("客户 ") : QStringLiteral("供应商 "), aux_.value(10))
        + auxPair(QStringLiteral("业务员 "), aux_.value(11));
    p.drawText(ar.adjusted(8, 2, -8, -kAuxH / 2), Qt::AlignLeft | Qt::AlignVCenter, line1);
    p.drawText(ar.adjusted(8, kAuxH / 2, -8, -2), Qt::AlignLeft | Qt::AlignVCenter, line2);

    // User-defined items and the outside footer share one line under the strip.
    QStringList extra;
    // Item n has its label at 2n-2 and its value at 2n-1, so item 3 uses 4 and 5. It is shown when
    // either place is marked visible.
    for (int n = 1; n <= 16; ++n)
        if (defVisible_.value(2 * n - 1, false) || defVisible_.value(2 * n - 2, false))
            extra << def_.value(2 * n - 2) + QStringLiteral(": ") + def_.value(2 * n - 1);
    bool hasFoot = false;
    for (const QString& f : foot_) hasFoot = hasFoot || !f.isEmpty();
    if (hasFoot) {
        extra << QStringLiteral("来源: %1 %2 %3 %4").arg(foot_.value(0), foot_.value(2), foot_.value(3), foot_.value(4));
    }
    if (!extra.isEmpty())
        p.drawText(QRect(g.left(), ar.bottom() + 2, g.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, extra.join(QStringLiteral("   ")));

    // Signatures.
    p.setFont(base);
    const int sy = height() - kMargin - kSignH;
    // The width of -12 pads the first three names on the right to 12 characters, so the next label
    // moves little with short names. Each part is filled separately, so a percent sign in a name
    // is not taken for a placeholder.
    const QString sign = QStringLiteral("记账: %1").arg(head_[8], -12) + QStringLiteral("审核: %1").arg(head_[9], -12)
        + QStringLiteral("出纳: %1").arg(head_[10], -12) + QStringLiteral("制单: %1").arg(head_[11]);
    p.drawText(QRect(kMargin, sy, w, kSignH), Qt::AlignLeft | Qt::AlignVCenter, sign);

    // Stamp.
    if (stamp_ > 0) {
        static const char* stamps[5] = {"", "有错", "作废", "有错", "已生成"};
        p.save();
        // With the origin at the grid's centre, the rotation turns the stamp about its own middle.
        // save and restore keep this from affecting later painting.
        p.translate(g.center());
        p.rotate(-15);
        QFont st = base;
        st.setPointSizeF(base.pointSizeF() * 3);
        st.setBold(true);
        p.setFont(st);
        QColor red(200, 0, 0, 170);
        p.setPen(QPen(red, 3));
        const QRect sr(-90, -36, 180, 72);
        p.drawRoundedRect(sr, 8, 8);
        // Zero and below were ruled out above, and values over 4 show the last text.
        p.drawText(sr, Qt::AlignCenter, QString::fromUtf8(stamps[std::clamp(stamp_, 0, 4)]));
        p.restore();
    }
}

} // namespace gl

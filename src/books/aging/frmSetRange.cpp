/*
 * Lets the user edit one kind's interval list in a grid and writes it back on exit. The list
 * itself lives in edit_, which checks the entries; the grid is only a picture of it, rebuilt by
 * fillGrid() after each change. Most of the code deals with focus: a missing bound draws the
 * editor back to its cell, and leaving the grid with a newly added empty row asks whether to drop
 * it. Because Qt reports focus moves and editor closings while they are still going on, several
 * steps wait for a zero timer and test the state again when it fires.
 */
#include "frmSetRange.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::books::aging {

namespace {
void rangeInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
} // namespace

frmSetRange::frmSetRange(std::shared_ptr<SysObject> sys, AgeKind kind, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), kind_(kind)
{
    setObjectName(kind == AgeKind::Customer || kind == AgeKind::Supplier ? QStringLiteral("frmSetRange") : QStringLiteral("frmGrSetRange"));
    setWindowTitle(QStringLiteral("账龄区间设置"));
    setModal(true);
    grdSetRange = new QTableWidget(this);
    grdSetRange->setObjectName(QStringLiteral("grdSetRange"));
    grdSetRange->setColumnCount(3);
    grdSetRange->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("起止天数"), QStringLiteral("总天数")});
    grdSetRange->verticalHeader()->hide();
    grdSetRange->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSetRange->setColumnWidth(0, 60);
    grdSetRange->setColumnWidth(1, 140);
    grdSetRange->setColumnWidth(2, 90);
    grdSetRange->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    cmdAdd = new QPushButton(QStringLiteral("增加"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel = new QPushButton(QStringLiteral("删除"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdDel, cmdExit}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(grdSetRange, 1);
    lay->addLayout(buttons);
    resize(440, 360);

    try {
        // On a database error loaded_ stays empty, so the window opens with an empty grid after
        // the message.
        loaded_ = loadAgeIntervals(*sys_->AccConn(), kind_);
    } catch (const DbError& e) {
        rangeInfo(QStringLiteral("账龄区间增加有误，请稍侯再试！") + QStringLiteral("\n") + e.description());
    }
    edit_ = AgeListEdit(loaded_, ageNextDayOnDelete(kind_));
    fillGrid();

    // The focus leaving the grid or its cell editor for another control of the dialog; handled
    // once the event that moved it is done.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A null widget means that the focus left the application, which does not count as leaving
        // the grid.
        if (!isVisible() || !now) return;
        if (inGrid(now)) {
            leaveGuard_ = false;
            return;
        }
        // Only a move from the grid to another control of this dialog counts; a message box or
        // another window taking the focus does not.
        if (!inGrid(old) || !isAncestorOf(now)) return;
        if (leaveGuard_) {
            leaveGuard_ = false;
            return;
        }
        leavePending_ = true;
        QTimer::singleShot(0, this, [this] { leftGrid(); });
    });
    connect(grdSetRange->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { editEnded(hint); });
    connect(grdSetRange, &QTableWidget::cellChanged, this, [this](int row, int col) {
        // fillGrid() also raises this signal when it sets items; without the flag each redraw
        // would be taken for typing and start another redraw.
        if (filling_ || col != 2) return;
        enterBound(row, grdSetRange->item(row, col) ? grdSetRange->item(row, col)->text() : QString());
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addRow(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitAndSave(); });
}

// Rebuilds each cell from edit_ and keeps the current row if it still exists, else goes to the
// first. With four rows left, a former row 3 is kept and a former row 4 becomes row 0.
void frmSetRange::fillGrid()
{
    filling_ = true;
    // Read before the row count changes, since shrinking the grid can move the current cell.
    const int current = grdSetRange->currentRow();
    grdSetRange->setRowCount(edit_.count());
    for (int r = 0; r < edit_.count(); ++r) {
        const AgeEditRow& row = edit_.rows()[size_t(r)];
        const QString texts[] = {row.num, row.label, row.bound};
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(texts[c]);
            it->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c != 2) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            grdSetRange->setItem(r, c, it);
        }
    }
    if (current >= 0 && current < edit_.count()) grdSetRange->setCurrentCell(current, 2);
    else grdSetRange->setCurrentCell(0, 2);
    filling_ = false;
    syncButtons();
}

// Adding and deleting both wait until each row has its bound, so at most the gap already open has
// to be filled. leaveGrid() also reads the state of cmdAdd as a sign that nothing is missing.
void frmSetRange::syncButtons()
{
    const bool done = edit_.firstMissingBound() < 0;
    cmdAdd->setEnabled(done);
    cmdDel->setEnabled(done);
}

// The cell editors and the viewport are children of the grid, so focus in them counts as focus in
// the grid.
bool frmSetRange::inGrid(const QWidget* w) const { return w && (w == grdSetRange || grdSetRange->isAncestorOf(w)); }

bool frmSetRange::editing() const
{
    const QModelIndex i = grdSetRange->currentIndex();
    QWidget* editor = i.isValid() ? grdSetRange->indexWidget(i) : nullptr;
    return editor && editor->isVisible();
}

// The cell is made current first, because editing() looks at the current cell only. While the
// window is hidden nothing more happens than that move.
void frmSetRange::openBoundEditor(int r)
{
    if (r < 0 || r >= grdSetRange->rowCount()) return;
    grdSetRange->setCurrentCell(r, 2);
    if (!isVisible()) return;
    if (!isActiveWindow()) activateWindow();
    grdSetRange->setFocus();
    if (auto* it = grdSetRange->item(r, 2); it && !editing()) grdSetRange->editItem(it);
}

// Does nothing while the window is closing or the grid is being filled; reopening an editor then
// would block the exit or work on items about to be replaced.
void frmSetRange::editEnded(QAbstractItemDelegate::EndEditHint hint)
{
    if (closing_ || filling_) return;
    const int missing = edit_.firstMissingBound();
    if (missing < 0) {
        syncButtons();
        return;
    }
    // Esc closes the editor and leaves the cell on the missing bound, so that a second Esc
    // leaves the window.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        grdSetRange->setCurrentCell(missing, 2);
        return;
    }
    // Tab, Return or a click on another cell: the editor goes back to the missing bound. The
    // focus leaving the grid is asked about on its own.
    if (hint == QAbstractItemDelegate::NoHint) {
        QTimer::singleShot(0, this, [this] {
            // The missing bound is looked up again, because the list may have changed between the
            // closing of the editor and this call.
            const int r = edit_.firstMissingBound();
            if (r >= 0 && !closing_ && isVisible() && inGrid(QApplication::focusWidget()) && !editing()) openBoundEditor(r);
        });
        return;
    }
    openBoundEditor(missing);
}

// The grid is redrawn even after a refusal, so the cell shows what the list holds and not the
// refused text. The message is tested apart from the result, so an accepted entry can also come
// with one.
bool frmSetRange::enterBound(int r, const QString& text)
{
    const AgeEditCheck chk = edit_.setBound(r, text);
    if (chk.accepted && r == added_) added_ = -1;
    if (!chk.message.isEmpty()) rangeInfo(chk.message);
    fillGrid();
    if (!chk.accepted || edit_.firstMissingBound() >= 0) {
        // The editor goes back to the bound still missing (or refused).
        const int row = chk.accepted ? edit_.firstMissingBound() : r;
        grdSetRange->setCurrentCell(row, 2);
        // Waits until the editor that delivered this text has finished closing. By then another
        // editor may be open, and that one is left alone.
        if (isVisible()) QTimer::singleShot(0, this, [this, row] {
            if (!closing_ && !editing()) openBoundEditor(row);
        });
    }
    return chk.accepted;
}

void frmSetRange::addRow()
{
    if (!cmdAdd->isEnabled()) return;
    // Without a current cell currentRow() is -1, and the row goes in at 0.
    const int r = std::max(0, grdSetRange->currentRow());
    const AgeEditCheck chk = edit_.add(r);
    if (!chk.accepted) {
        rangeInfo(chk.message);
        return;
    }
    // The new row takes the index of the current one: adding on row 2 leaves the empty row at 2.
    // The flags are cleared so that an earlier leave is not applied to this row.
    added_ = r;
    leaveGuard_ = false;
    leavePending_ = false;
    fillGrid();
    grdSetRange->setFocus();
    openBoundEditor(r);
}

void frmSetRange::deleteRow()
{
    const int r = grdSetRange->currentRow();
    if (r < 0 || !cmdDel->isEnabled()) return;
    // The last interval always stays; of four rows, 0 to 2 can be deleted and 3 is refused.
    if (r == edit_.count() - 1) {
        rangeInfo(QStringLiteral("此行不能删除！"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("是否要删除序号为 ") + edit_.rows()[size_t(r)].num + QStringLiteral(" 的区间吗？"),
                   ui::vbYesNo | ui::vbDefaultButton2 | ui::vbQuestion, QStringLiteral("提示信息")) != ui::vbYes)
        return;
    edit_.remove(r);
    fillGrid();
}

// Settles a pending leave, drops an empty row, checks for missing bounds and then saves. A failure
// at any step leaves the window open.
bool frmSetRange::exitAndSave()
{
    // A press on 退出 that took the focus from the grid: that leave asks first.
    if (leavePending_ && !leaveGrid()) return false;
    if (editing()) return false;
    // Set before the grid is touched again, so that no delayed call reopens an editor during the
    // save.
    closing_ = true;
    // A row added without a bound never got a label: it goes.
    if (edit_.emptyRow() >= 0) {
        edit_.dropEmptyRow();
        added_ = -1;
        fillGrid();
    }
    // Later refusals go through here, because with closing_ left on, the editor would no longer
    // return to a missing bound.
    const auto stay = [this] {
        closing_ = false;
        return false;
    };
    if (edit_.firstMissingBound() >= 0) {
        rangeInfo(QStringLiteral("请输入总天数！"));
        return stay();
    }
    try {
        // The list as loaded goes along with the edited one, so that the save can tell when the
        // stored list has changed in the meantime.
        const AgeSaveResult res = saveAgeIntervals(*sys_->AccConn(), kind_, loaded_, edit_.intervals());
        if (res.outcome != AgeSaveOutcome::Saved) {
            rangeInfo(res.message);
            if (res.outcome == AgeSaveOutcome::Changed) {
                // Show what is stored now; the user edits again from there.
                loaded_ = loadAgeIntervals(*sys_->AccConn(), kind_);
                edit_ = AgeListEdit(loaded_, ageNextDayOnDelete(kind_));
                fillGrid();
            }
            return stay();
        }
    } catch (const std::exception&) {
        rangeInfo(QStringLiteral("账龄区间增加有误，请稍侯再试！"));
        return stay();
    }
    accept();
    return true;
}

void frmSetRange::leftGrid()
{
    // exitAndSave() or addRow() may already have dealt with the leave before this timer fired.
    if (!leavePending_ || !isVisible()) return;
    // A press on 退出 is still held: its click asks (or, dragged off, this asks once released).
    if (cmdExit->isDown()) {
        QTimer::singleShot(30, this, [this] { leftGrid(); });
        return;
    }
    // The focus came back by itself, so there is nothing to ask.
    if (inGrid(QApplication::focusWidget())) {
        leavePending_ = false;
        return;
    }
    leaveGrid();
}

bool frmSetRange::leaveGrid()
{
    // Cleared before the question, so that a timer firing while the message box is open does not
    // ask a second time.
    leavePending_ = false;
    // There is a question only for an added row whose bound is still blank; in the other cases
    // leaving is free.
    if (added_ < 0 || added_ >= edit_.count() || cmdAdd->isEnabled() || !edit_.rows()[size_t(added_)].bound.trimmed().isEmpty())
        return true;
    const int r = added_;
    if (ui::MsgBox(QStringLiteral("是否删除序号为") + edit_.rows()[size_t(r)].num + QStringLiteral("的区间吗？"),
                   ui::vbYesNo | ui::vbDefaultButton2 | ui::vbQuestion, QStringLiteral("提示信息")) == ui::vbYes) {
        edit_.dropEmptyRow();
        added_ = -1;
        fillGrid();
        return true;
    }
    // Kept: the editor goes back to its bound, and the focus moving there is no leave.
    leaveGuard_ = true;
    // Releases the exit button, which may still be drawn as pressed after the message box took
    // over the mouse.
    cmdExit->setDown(false);
    openBoundEditor(r);
    return false;
}

void frmSetRange::keyPressEvent(QKeyEvent* e)
{
    // An open cell editor takes the first Esc for itself, so the key gets here only when none is
    // open.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace gl::books::aging

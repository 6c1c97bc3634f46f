/*
 * Edits the cash-flow items of one voucher line in a grid whose cells are checked as they are
 * left. LineGrid and its delegate supply the editing: cellCheck sees a cell's text before it is
 * stored, and rowCheck runs when the cursor leaves a row. frmCashFL hangs its own checks into
 * these hooks, fills the grid in LoadData and stores it in cmdSave_Click once the amounts match
 * the line. The delegate notes the open editor in the grid, whose flags checking_, refused_,
 * skipCheck_ and quiet_ keep focus, commit and cursor events raised by the code from being taken
 * for the user's.
 */
#include "frmCashFL.h"
#include "platform/ui/Captions.h"
#include "voucher/window/PzWinUtil.h"

#include "platform/db/DbError.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// The text box of a cell editor: the editor itself, or the box beside its lookup button.
QLineEdit* editorBox(QWidget* ed)
{
    if (!ed) return nullptr;
    if (auto* le = qobject_cast<QLineEdit*>(ed)) return le;
    return qobject_cast<QComboBox*>(ed) ? nullptr : ed->findChild<QLineEdit*>();
}

QString editorText(QWidget* ed)
{
    if (auto* cb = qobject_cast<QComboBox*>(ed)) return cb->currentText();
    if (QLineEdit* le = editorBox(ed)) return le->text();
    return {};
}
} // namespace

LineDlgContext lineDlgContext(const PZBill* bill, const PzLine& rec)
{
    LineDlgContext ctx;
    const int row = std::clamp(bill->CurLine() - bill->TopLine(), 0, PZBill::Rows - 1);
    ctx.inid = bill->CurLine();
    ctx.ccode = rec.ccode;
    ctx.debitText = bill->Debit(row);
    ctx.creditText = bill->Credit(row);
    ctx.posted = !bill->HeadText(8).trimmed().isEmpty();
    ctx.cursorInLines = bill->Row() != -1;
    return ctx;
}

// ---- the grid of the line dialogs

class LineGridDelegate : public QStyledItemDelegate {
public:
    explicit LineGridDelegate(LineGrid* g) : QStyledItemDelegate(g), g_(g) {}

    // A list of choices wins over a text box, and a button is added when the column is in
    // buttonCols and a lookup is set. The delegate's methods are const, so the editor and its
    // index are noted in the grid, where commitEditor and the lookups find them.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& idx) const override
    {
        const QStringList ch = g_->choices ? g_->choices(idx.row(), idx.column()) : QStringList();
        QWidget* w = nullptr;
        if (!ch.isEmpty()) {
            auto* cb = new QComboBox(parent);
            cb->addItems(ch);
            w = cb;
        } else {
            auto* le = new QLineEdit(parent);
            // value() gives 0 for a column beyond the list, and 0 means no limit.
            const int m = g_->maxLength.value(idx.column());
            if (m > 0) le->setMaxLength(m);
            w = le;
            if (g_->buttonCols.contains(idx.column()) && g_->lookup) {
                // The box and its lookup button; the keys arrive at the box.
                auto* cell = new QWidget(parent);
                auto* lay = new QHBoxLayout(cell);
                lay->setContentsMargins(0, 0, 0, 0);
                lay->setSpacing(0);
                le->setParent(cell);
                lay->addWidget(le, 1);
                auto* button = new QToolButton(cell);
                button->setObjectName(QStringLiteral("lookupButton"));
                button->setText(QStringLiteral("⋯"));
                button->setFocusPolicy(Qt::NoFocus);
                lay->addWidget(button);
                cell->setFocusProxy(le);
                le->installEventFilter(const_cast<LineGridDelegate*>(this));
                LineGrid* g = g_;
                QObject::connect(button, &QToolButton::clicked, cell, [g, cell] {
                    // An editor on its way out may still get a click; it is ignored unless it is
                    // the one in edit.
                    if (g->editor_ == cell) g->lookUpInEditor();
                });
                w = cell;
            }
        }
        w->installEventFilter(const_cast<LineGridDelegate*>(this));
        g_->editor_ = w;
        g_->editIndex_ = idx;
        return w;
    }

    void setEditorData(QWidget* ed, const QModelIndex& idx) const override
    {
        QString t = idx.data(Qt::EditRole).toString();
        // The seed, a lookup choice or a refused entry, replaces the cell's text once. It is
        // dropped on use, so the next editor starts from its own cell.
        if (g_->hasSeed_) {
            t = g_->seedText_;
            g_->hasSeed_ = false;
        }
        if (auto* cb = qobject_cast<QComboBox*>(ed)) {
            const int i = cb->findText(t);
            cb->setCurrentIndex(i < 0 ? 0 : i);
            // A cell that matches no entry takes the first one as soon as its list opens.
            if (i < 0 && cb->count() > 0 && g_->item(idx.row(), idx.column())) g_->item(idx.row(), idx.column())->setText(cb->itemText(0));
        } else if (QLineEdit* le = editorBox(ed)) {
            le->setText(t);
        }
    }

    // The way Qt commits by itself, for example when the focus goes elsewhere. commitEditor checks
    // and stores on its own and sets skipCheck_, so the text is not checked twice.
    void setModelData(QWidget* ed, QAbstractItemModel* m, const QModelIndex& idx) const override
    {
        if (g_->skipCheck_) return;
        // cellCheck may rewrite its argument, so the typed text is kept apart for reopening a
        // refused cell.
        const QString typed = editorText(ed);
        QString t = typed;
        g_->checking_ = true;
        const bool ok = !g_->cellCheck || g_->cellCheck(idx.row(), idx.column(), t);
        g_->checking_ = false;
        if (!ok) {
            g_->reopen(idx, typed);
            return;
        }
        m->setData(idx, t);
    }

    void destroyEditor(QWidget* ed, const QModelIndex& idx) const override
    {
        // A newer editor may be registered by now; its pointer must survive the end of the old
        // one.
        if (g_->editor_ == ed) g_->editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(ed, idx);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The box beside a lookup button: its keys as the editor's, nothing else of the editor's
        // handling (the editor around it has that).
        const bool inner = g_->editor_ && o != g_->editor_ && o->parent() == g_->editor_ && qobject_cast<QLineEdit*>(o);
        const bool editor = o == g_->editor_ || inner;
        // A box of the cell check takes the focus from the editor: the editor stays open.
        if (e->type() == QEvent::FocusOut && g_->checking_ && editor) return true;
        if (e->type() == QEvent::KeyPress && editor) {
            // Tab, Shift+Tab and Enter leave the cell only through its check; a refused cell keeps
            // the cursor in its editor with the typed text, and no other cell is checked.
            const auto* k = static_cast<QKeyEvent*>(e);
            const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            const int key = k->key();
            if (plain && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)) {
                if (!g_->commitEditor()) return true;
                // Enter stores the cell and stays on it; Tab and Shift+Tab go on to the neighbour.
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab) g_->moveOn(key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && g_->lookup && editor) {
            g_->lookUpInEditor();
            return true;
        }
        // Keys the box does not use reach the surrounding cell through Qt and are filtered again
        // there as the editor's.
        if (inner) return false;
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    LineGrid* g_;
};

LineGrid::LineGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new LineGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    verticalHeader()->hide();
    connect(this, &QTableWidget::currentCellChanged, this, [this](int cur, int col, int prev, int) {
        // A refused cell about to reopen keeps its row: no row check on top of its refusal.
        if (quiet_ || refused_ || !rowCheck || prev < 0 || prev == cur || prev >= rowCount()) return;
        // rowCheck returns the column to go back to, or a negative value when the row is in order.
        const int back = rowCheck(prev);
        if (back < 0) return;
        // Going back changes the current cell again; without quiet_ that would run the check on
        // the row just entered.
        quiet_ = true;
        setCurrentCell(prev, back);
        quiet_ = false;
        Q_UNUSED(col);
    });
}

// Called from setModelData while Qt is still busy ending the edit, so the reopening waits for the
// next turn of the event loop. Until then refused_ stops endEdit and the row check.
void LineGrid::reopen(const QModelIndex& idx, const QString& text)
{
    refused_ = true;
    // Follows the cell if rows are inserted or removed before the timer fires, and turns invalid
    // if the cell is gone.
    const QPersistentModelIndex p(idx);
    QTimer::singleShot(0, this, [this, p, text] {
        refused_ = false;
        if (!p.isValid()) return;
        // An editor opened meanwhile on another cell closes unchecked: the refused cell is the
        // one in edit.
        if (editor_ && editIndex_ != QModelIndex(p)) {
            skipCheck_ = true;
            emit itemDelegate()->closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
            skipCheck_ = false;
        }
        quiet_ = true;
        setCurrentIndex(p);
        quiet_ = false;
        // edit() reads the seed through setEditorData, so it is set first. If no editor opens, it
        // is cleared again, or it would turn up in the next cell edited.
        seedText_ = text;
        hasSeed_ = true;
        edit(p);
        if (!editor_) hasSeed_ = false;
    });
}

bool LineGrid::endEdit()
{
    if (refused_) return false; // a refused cell is about to reopen
    return commitEditor();
}

// Checks and stores the open editor; the result is true also when none is open. On refusal the
// editor stays open with the typed text, whereas a failed check in setModelData has to reopen it.
bool LineGrid::commitEditor()
{
    if (!editor_) return true;
    const QModelIndex idx = editIndex_;
    // cellCheck can open a message box and run events that destroy the editor, so it is watched
    // with a QPointer. If it is gone afterwards, nothing is stored here and the result is true.
    const QPointer<QWidget> ed = editor_;
    QString t = editorText(ed);
    checking_ = true;
    const bool ok = !cellCheck || cellCheck(idx.row(), idx.column(), t);
    checking_ = false;
    if (!ok) {
        if (ed && editor_ == ed) ed->setFocus();
        return false;
    }
    if (!ed || editor_ != ed) return true;
    // Closing may make Qt commit the editor once more through setModelData; skipCheck_ turns that
    // into nothing.
    skipCheck_ = true;
    if (QTableWidgetItem* it = item(idx.row(), idx.column())) it->setText(t);
    emit itemDelegate()->closeEditor(ed, QAbstractItemDelegate::NoHint);
    skipCheck_ = false;
    editor_ = nullptr;
    return true;
}

void LineGrid::lookUpCell()
{
    if (readOnly_ || !lookup || currentRow() < 0) return;
    if (editor_) return lookUpInEditor();
    const int r = currentRow(), c = currentColumn();
    // The choice enters through an editor as its seed and not straight into the cell, so it passes
    // cellCheck like typed text.
    const QString chosen = lookup(r, c, text(r, c));
    if (chosen.isEmpty()) return;
    seedText_ = chosen;
    hasSeed_ = true;
    edit(currentIndex());
    if (!editor_) hasSeed_ = false;
}

void LineGrid::lookUpInEditor()
{
    if (!editor_ || !lookup) return;
    const QPointer<QWidget> ed = editor_;
    const QString r = lookup(editIndex_.row(), editIndex_.column(), editorText(ed));
    // The editor can be gone once the lookup returns; then the choice is dropped. An empty choice
    // keeps the typed text and just gives the focus back.
    if (!ed || editor_ != ed) return;
    if (QLineEdit* le = editorBox(ed)) {
        if (!r.isEmpty()) le->setText(r);
        le->setFocus();
    }
}

void LineGrid::moveOn(bool back)
{
    const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
    if (!next.isValid()) return;
    // Leaving the row runs its row check, which may put the cursor back.
    setCurrentIndex(next);
    // The row check may have kept the cursor back, and a fixed column cannot be edited: Tab from
    // column 0 of the cash-flow grid rests on the name column without an editor.
    if (currentIndex() == next && (next.flags() & Qt::ItemIsEditable) && editTriggers() != NoEditTriggers) edit(next);
}

// Cells get their flags here from readOnly_ and fixedCols, so both have to be set before rows are
// added.
int LineGrid::appendRow()
{
    const int r = rowCount();
    insertRow(r);
    for (int c = 0; c < columnCount(); ++c) {
        auto* it = new QTableWidgetItem;
        it->setBackground(Qt::white);
        if (readOnly_ || fixedCols.contains(c)) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        if (rightCols.contains(c)) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(r, c, it);
    }
    return r;
}

QHBoxLayout* lineDialogButtons(QWidget* dlg, QPushButton*& add, QPushButton*& del, QPushButton*& save, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromUtf8(text), dlg);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(add, "cmdAdd", "增加");
    button(del, "cmdDel", "删除");
    button(save, "cmdSave", "确认");
    button(cancel, "cmdCancel", "退出");
    return buttons;
}

QHBoxLayout* lineDialogOkButtons(QWidget* dlg, QPushButton*& add, QPushButton*& del, QPushButton*& ok, QPushButton*& cancel)
{
    QHBoxLayout* row = lineDialogButtons(dlg, add, del, ok, cancel);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setText(QStringLiteral("确定"));
    cancel->setText(QStringLiteral("取消"));
    lineDialogKeys(dlg, add, del, ok);
    return row;
}

void lineDialogKeys(QWidget* dlg, QPushButton* add, QPushButton* del, QPushButton* save)
{
    const std::pair<QKeySequence, QPushButton*> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_I), add}, {QKeySequence(Qt::CTRL | Qt::Key_D), del}, {QKeySequence(Qt::Key_F6), save}};
    for (const auto& [k, b] : keys) {
        auto* s = new QShortcut(k, dlg);
        s->setContext(Qt::WindowShortcut);
        // A shortcut does not take the focus from an open editor, so the button handlers have to
        // end the edit themselves.
        QObject::connect(s, &QShortcut::activated, b, [b] {
            if (b->isEnabled()) b->click();
        });
    }
}

void LineGrid::focusRow(int row)
{
    // Moves without the row check, so the row left behind may still be incomplete.
    setQuiet(true);
    setCurrentCell(row, 0);
    setQuiet(false);
}

bool LineGrid::removeCurrentRow()
{
    const int r = currentRow();
    if (r < 0 || r >= rowCount()) return false;
    setQuiet(true);
    if (editing()) emit itemDelegate()->closeEditor(cellEditor(), QAbstractItemDelegate::RevertModelCache);
    removeRow(r);
    // After deleting row 2 of rows 0 to 2, two rows remain and the cursor goes to min(2, 1) = 1;
    // deleting row 0 leaves it on 0.
    if (rowCount() > 0) setCurrentCell(std::min(r, rowCount() - 1), 0);
    setQuiet(false);
    return true;
}

QString LineGrid::text(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void LineGrid::setText(int row, int col, const QString& t)
{
    if (QTableWidgetItem* it = item(row, col)) it->setText(t);
    else setItem(row, col, new QTableWidgetItem(t));
}

void LineGrid::setReadOnly(bool ro)
{
    // Existing cells keep their flags; removing the edit triggers is what stops the user from
    // editing them.
    readOnly_ = ro;
    setEditTriggers(ro ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
}

void LineGrid::keyPressEvent(QKeyEvent* e)
{
    if (!readOnly_ && e->key() == Qt::Key_F2 && lookup && currentRow() >= 0) {
        lookUpCell();
        return;
    }
    // An empty grid has current row -1 and rowCount() - 1 = -1, so Down asks for the first row
    // there too.
    if (!readOnly_ && e->key() == Qt::Key_Down && newRowRequest && currentRow() == rowCount() - 1) {
        newRowRequest();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

// ---- the cash-flow dialog

frmCashFL::frmCashFL(const LineDlgContext& line, QWidget* parent) : QDialog(parent), line_(line)
{
    setObjectName(QStringLiteral("frmCashFL"));
    setWindowTitle(QStringLiteral("现金流量表"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    inid = line.inid;

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("科目："), this));
    lblCode = new QLabel(this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    top->addWidget(lblCode, 1);
    top->addWidget(new QLabel(QStringLiteral("金额："), this));
    lblJe = new QLabel(this);
    lblJe->setObjectName(QStringLiteral("lblJe"));
    lblJe->setMinimumWidth(120);
    lblJe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(lblJe);
    lay->addLayout(top);

    SuperGrid1 = new LineGrid(this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    SuperGrid1->setColumnCount(3);
    SuperGrid1->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("金 额")});
    SuperGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SuperGrid1->horizontalHeader()->setFixedHeight(27);
    SuperGrid1->maxLength = {60, 0, 19};
    SuperGrid1->fixedCols = {1};
    SuperGrid1->rightCols = {2};
    SuperGrid1->cellCheck = [this](int r, int c, QString& t) { return CellValidate(r, c, t); };
    SuperGrid1->rowCheck = [this](int r) { return rowLeave(r); };
    SuperGrid1->lookup = [this](int, int c, const QString& t) { return c == 0 ? referItem(t) : QString(); };
    // Down adds a row when the grid is empty or its last row passes rowLeave; otherwise the cursor
    // stays.
    SuperGrid1->newRowRequest = [this] {
        if (SuperGrid1->rowCount() == 0 || rowLeave(SuperGrid1->rowCount() - 1) < 0) SuperGrid1->setCurrentCell(SuperGrid1->appendRow(), 0);
    };
    lay->addWidget(SuperGrid1, 1);

    lay->addLayout(lineDialogButtons(this, cmdAdd, cmdDel, cmdSave, cmdCancel));
    resize(620, 300);
    // Item name takes what the two fixed columns leave.
    SuperGrid1->setColumnWidth(0, 133);
    SuperGrid1->setColumnWidth(1, 300);
    SuperGrid1->setColumnWidth(2, 133);
    SuperGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    connect(cmdAdd, &QPushButton::clicked, this, &frmCashFL::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmCashFL::cmdDel_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCashFL::cmdCancel_Click);
    lineDialogKeys(this, cmdAdd, cmdDel, cmdSave);
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!loading_) changed_ = true;
    });

    // The line: its amount and its account.
    lblJe->setText(FormatMoney(lineAmount(line_).isZero() ? QVariant() : QVariant(lineAmount(line_).toString(2))));
    if (!line_.ccode.isEmpty()) {
        const QString name = pzsys().km(line_.ccode).name;
        if (!name.isEmpty()) lblCode->setText(name + QStringLiteral(" (") + line_.ccode + QLatin1Char(')'));
    }
    EnterPressesButtons(this);
}

void frmCashFL::LoadData()
{
    // loading_ keeps the fill from counting as a change, and the quiet grid runs no row checks
    // while rows come and go.
    loading_ = true;
    SuperGrid1->setQuiet(true);
    SuperGrid1->setRowCount(0);
    // Edit state: a posted voucher's items stay correctable in query mode.
    const bool editable = isCorrectionCase(line_) || bEdit.toBool();
    for (QPushButton* b : {cmdAdd, cmdDel, cmdSave}) b->setEnabled(editable);
    SuperGrid1->setReadOnly(!editable);
    try {
        for (const CashItemRow& r : readCashItems(inid)) {
            const int row = SuperGrid1->appendRow();
            SuperGrid1->setText(row, 0, r.code);
            SuperGrid1->setText(row, 1, r.name);
            SuperGrid1->setText(row, 2, FormatMoney(r.je.toString(4)));
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
    if (SuperGrid1->rowCount() > 0) SuperGrid1->setCurrentCell(0, 0);
    SuperGrid1->setQuiet(false);
    loading_ = false;
    changed_ = false;
}

// text goes in as typed and comes out as it is to be stored. For the code column the check also
// writes the name and, where it applies, the amount into the row.
bool frmCashFL::CellValidate(int row, int col, QString& text)
{
    if (col == 0) {
        const QString msg = checkCashItemText(text);
        if (!msg.isEmpty()) {
            ui::MsgBox(msg, ui::vbCritical, msg == QStringLiteral("项目非法") ? QStringLiteral("警告") : kPzTitle);
            return false;
        }
        const int rows = SuperGrid1->rowCount();
        const QString label = lblJe->text();
        if (rows >= 1 && !label.isEmpty()) {
            // An empty name marks a row whose item is not resolved yet, so this has to come before
            // the name is set below. With a line of 1000.00 and 600.00 in the first of two rows,
            // remainingAmount gets 1000.00 and a list holding 600.00, and the second row takes its
            // result.
            if (rows >= 2 && SuperGrid1->text(row, 1).isEmpty()) {
                Money line;
                cellAmount(label, line);
                QList<Money> above;
                for (int r = 0; r < rows - 1; ++r) {
                    Money m;
                    cellAmount(SuperGrid1->text(r, 2), m);
                    above << m;
                }
                const Money rest = remainingAmount(line, above);
                SuperGrid1->setText(row, 2, rest.isZero() ? QString() : rest.toString(2, true));
            } else if (rows == 1 && SuperGrid1->text(row, 2).trimmed().isEmpty()) {
                SuperGrid1->setText(row, 2, label);
            }
        }
        // The name is found from the text as typed, before that is replaced by the code.
        SuperGrid1->setText(row, 1, cashItemName(text));
        text = cashItemCode(text);
        return true;
    }
    if (col == 2) {
        const QString msg = checkCashAmountText(text);
        if (!msg.isEmpty()) {
            ui::MsgBox(msg, ui::vbCritical, kPzTitle);
            return false;
        }
        text = StrToNum(text);
        return true;
    }
    return true;
}

// Returns the column that needs correcting, 0 or 2, or -1 for a good row.
int frmCashFL::rowLeave(int row)
{
    QString item = SuperGrid1->text(row, 0);
    if (!CellValidate(row, 0, item)) return 0;
    // Read after the item check, which may just have filled in the amount.
    QString amount = SuperGrid1->text(row, 2);
    if (!checkCashAmountText(amount).isEmpty()) {
        CellValidate(row, 2, amount); // shows why
        return 2;
    }
    return -1;
}

QString referCashFlowItem(const DbConnectionPtr& conn, const QString& text, QWidget* parent)
{
    suite::ReferSource s;
    s.title = QStringLiteral("现金流量项目");
    s.from = QStringLiteral("fitemss98");
    s.columns = {QStringLiteral("citemcode"), QStringLiteral("citemname")};
    s.captions = {QStringLiteral("项目编码"), QStringLiteral("项目名称")};
    s.searchCols = s.columns;
    s.orderBy = QStringLiteral("citemcode");
    suite::ReferRow row;
    try {
        if (suite::runRefer(conn, s, text.trimmed(), row, parent)) return row.value(QStringLiteral("citemcode")).toString();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
    // Cancelling and a database error both end in empty text, which the grid takes as no choice.
    return {};
}

QString frmCashFL::referItem(const QString& text) { return referCashFlowItem(pzsys().accConn(), text, this); }

void frmCashFL::cmdAdd_Click()
{
    // The open cell has to pass first; then focusRow enters the new row without checking the one
    // left.
    if (!SuperGrid1->endEdit()) return;
    SuperGrid1->focusRow(SuperGrid1->appendRow());
}

void frmCashFL::cmdDel_Click()
{
    // Removing a row raises no itemChanged, so the change is noted by hand.
    if (SuperGrid1->removeCurrentRow()) changed_ = true;
}

bool frmCashFL::cmdSave_Click()
{
    if (!SuperGrid1->endEdit()) return false;
    QList<CashItemRow> rows;
    Money sum;
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const QString code = SuperGrid1->text(r, 0).trimmed(), amount = SuperGrid1->text(r, 2).trimmed();
        if (code.isEmpty() && amount.isEmpty()) continue; // a blank row added and not used
        // Every row must name a known item with an amount before anything is stored.
        if (rowLeave(r) >= 0) return false;
        Money je;
        cellAmount(amount, je);
        sum += je;
        rows.append({cashItemCode(code), SuperGrid1->text(r, 1), je});
    }
    const Money line = lineAmount(line_);
    // An empty list is exempt, so a grid without rows can be saved. Otherwise 600.00 and 400.00
    // fit a line of 1000.00, while 600.00 and 399.99 are refused.
    if (!rows.isEmpty() && sum.rounded(2) != line.rounded(2)) {
        ui::MsgBox(QStringLiteral("现金流量总金额不正确，不能保存！"), ui::vbInformation, kPzTitle);
        return false;
    }
    try {
        // A correction is written whether or not anything changed and leaves the voucher state
        // alone. Other lines are stored when changed_ is set, and a voucher that was merely shown
        // then becomes modified.
        if (isCorrectionCase(line_)) {
            Money debit;
            cellAmount(line_.debitText, debit);
            if (!saveCashItemsPosted(inid, rows, !debit.isZero())) {
                // Another station corrected the line meanwhile: its rows are shown to check.
                pzMsg(ChangedMeanwhileText(), ui::vbExclamation);
                // The line's items are reloaded before LoadData reads them into the grid again.
                reloadLineCash(inid);
                LoadData();
                return false;
            }
        } else if (changed_) {
            saveCashItems(inid, rows);
            PzCallState& c = pzc();
            if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
            changed_ = false;
            bCashOk = true;
        }
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("由于") + e.description() + QStringLiteral("原因，现金流量保存失败！"), ui::vbCritical, kPzTitle);
        return false;
    }
    closing_ = true;
    accept();
    return true;
}

void frmCashFL::cmdCancel_Click() { reject(); }

// Escape and the cancel button both come here. closing_ lets a second call pass without asking
// again, and a correction closes without the question.
void frmCashFL::reject()
{
    if (closing_) return QDialog::reject();
    closing_ = true;
    if (!isCorrectionCase(line_) && changed_
        && ui::MsgBox(QStringLiteral("数据已经修改，你要保存吗？"), ui::vbYesNo | ui::vbInformation, kPzTitle) == ui::vbYes) {
        if (cmdSave_Click()) return;
    }
    QDialog::reject();
}

} // namespace gl::pz

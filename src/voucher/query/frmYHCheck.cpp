/*
 * Audits a voucher by having its lines typed again and compared with the stored ones, which stay
 * hidden in the main window. loadCurrent() takes the voucher from the current row of the frmPZT
 * list and loads its lines into cmp. Each typed row passes checkRow(), which turns names into
 * codes, then typedFields(), and is matched by cmp; showMarks() writes the results back. Entry r
 * of cmp.entered belongs to grid row r, so whatever adds, removes or changes rows must keep the
 * two in step. audit() writes once cmp allows it and moves on to the next voucher, and
 * frmYHCheckTable shows both sides.
 */
#include "frmYHCheck.h"
#include "voucher/window/PzWinUtil.h"

#include "ModalRunner.h"
#include "PzRefer.h"
#include "frmPZT.h"

#include "platform/db/DbConnection.h"
#include "platform/ui/CheckedCells.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/window/PzAudit.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTableView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
const QString kFrmYHCheckTip = QStringLiteral("提示信息");

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& heads)
{
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(heads);
    g->verticalHeader()->hide();
    return g;
}

// A cell that was never created reads as empty, and the text comes trimmed, so blanks alone count
// as nothing typed.
QString cellFrmYHCheck(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text().trimmed() : QString();
}

// A changed text sends itemChanged, which on SuperGrid1 runs the handler set up in the
// constructor. Code that must not set it off blocks the grid's signals first.
void setCell(QTableWidget* g, int r, int c, const QString& t)
{
    if (!g->item(r, c)) g->setItem(r, c, new QTableWidgetItem);
    g->item(r, c)->setText(t);
}

// The cell being typed in keeps its text before the lines are checked: its editor (the widget
// on the grid's viewport that holds the focus) is committed and closed.
void endCellEdit(QTableWidget* g)
{
    // In a reference cell the focus is in the line edit inside the holder widget, so the search
    // climbs from there until it meets a direct child of the viewport. A focus outside the grid
    // ends at null and nothing is committed.
    QWidget* ed = QApplication::focusWidget();
    while (ed && ed->parentWidget() != g->viewport()) ed = ed->parentWidget();
    if (!ed) return;
    QAbstractItemDelegate* d = g->itemDelegateForIndex(g->currentIndex());
    if (!d) return;
    // The text is committed before the editor is closed, as closing with NoHint does not write it.
    emit d->commitData(ed);
    emit d->closeEditor(ed, QAbstractItemDelegate::NoHint);
}

// flag is a column name and cannot be bound, so it goes into the statement as text; it comes from
// the fixed table in checkRow(). A missing account, a null and 0 all mean no.
bool accountHas(const QString& code, const char* flag)
{
    const QVariant v = acc().scalar(QStringLiteral("SELECT %1 FROM code WHERE ccode = ?").arg(QString::fromLatin1(flag)), {code});
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}
} // namespace

frmYHCheck::frmYHCheck(frmPZT* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("frmYHCheck"));
    setWindowTitle(QStringLiteral("凭证审核"));
    auto* lay = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblPZNum = new QLabel(this);
    lblPZNum->setObjectName(QStringLiteral("lblPZNum"));
    lblZD = new QLabel(this);
    lblZD->setObjectName(QStringLiteral("lblZD"));
    for (QLabel* l : {lblDate, lblPZNum, lblZD}) labels->addWidget(l);
    lay->addLayout(labels);
    SuperGrid1 = grid(this, "SuperGrid1",
                      {QStringLiteral("对照结果"), QStringLiteral("citemclass"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"),
                       QStringLiteral("citem_id"), QStringLiteral("ccus_id"), QStringLiteral("csup_id"), QStringLiteral("科目编码"),
                       QStringLiteral("科目名称"), QStringLiteral("部门"), QStringLiteral("个人"), QStringLiteral("项目"), QStringLiteral("客户"),
                       QStringLiteral("供应商"), QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("外币"), QStringLiteral("数量")});
    // These columns hold the project class and the codes that belong to the names in columns 9 to
    // 13. typedFields() compares them and not the names.
    for (int c = 1; c <= 6; ++c) SuperGrid1->setColumnHidden(c, true);
    // Column widths in twips, 15 to the pixel.
    const int widths[] = {900, 0, 0, 0, 0, 0, 0, 1500, 2000, 1000, 1000, 1000, 1000, 1000, 550, 1500, 1500, 1500};
    // Width 0 marks the hidden columns and is skipped; 900 twips give the mark column 60 pixels.
    for (int c = 0; c < 18; ++c)
        if (widths[c] > 0) SuperGrid1->setColumnWidth(c, widths[c] / 15);
    // Account and archive cells carry a reference button.
    const std::pair<int, int> refCols[] = {{7, 30}, {9, 100}, {10, 100}, {11, 120}, {12, 100}, {13, 100}};
    // Of each pair the first number is the column, the second the longest text its editor takes,
    // such as 30 characters for an account.
    for (const auto& [c, len] : refCols)
        SuperGrid1->setItemDelegateForColumn(c, makeReferDelegate(this, [this](int row, int col) { referCell(row, col); }, len));
    // The direction is chosen from its list.
    SuperGrid1->setItemDelegateForColumn(14, new ui::ListCellDelegate(SuperGrid1, [](QComboBox* c) {
        for (const QString& side : {QStringLiteral("借"), QStringLiteral("贷")}) c->addItem(side, side);
    }));
    lay->addWidget(SuperGrid1, 1);
    fixColumns();
    OldPZGrid = grid(this, "OldPZGrid",
                     {QStringLiteral("审核行号"), QStringLiteral("项目大类"), QStringLiteral("科目"), QStringLiteral("部门"), QStringLiteral("个人"),
                      QStringLiteral("项目"), QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("方向"), QStringLiteral("金额"),
                      QStringLiteral("外币"), QStringLiteral("数量")});
    OldPZGrid->hide(); // the stored lines are never shown here
    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral("增加"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("删除"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdCheckRef = new QPushButton(QStringLiteral("对照检查(F2)"), this);
    cmdCheckRef->setObjectName(QStringLiteral("cmdCheckRef"));
    cmdCheck = new QPushButton(QStringLiteral("审核(F5)"), this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    for (QPushButton* b : {cmdAdd, cmdDelete, cmdCheckRef, cmdCheck, cmdExit}) {
        // Keeps QDialog from making one of these buttons the default by itself, so Enter in the
        // grid does not press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    resize(980, 420);
    connect(cmdAdd, &QPushButton::clicked, this, &frmYHCheck::addCommand);
    // Moving down from the last line asks for a new one.
    SuperGrid1->installEventFilter(this);
    connect(cmdDelete, &QPushButton::clicked, this, &frmYHCheck::deleteLine);
    connect(cmdCheckRef, &QPushButton::clicked, this, &frmYHCheck::showTable);
    connect(cmdCheck, &QPushButton::clicked, this, &frmYHCheck::audit);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // An account typed is checked as its cell is left: its code and name come at once.
        // An account cleared is refused as one that names no account ("科目非法!").
        if (it->column() == 7 && !checkingAccount_
            && (!it->text().trimmed().isEmpty() || !cellFrmYHCheck(SuperGrid1, it->row(), 8).isEmpty())) {
            // Stays set while the check and its message box run, so a change of the account cell
            // in that time does not start a second check.
            checkingAccount_ = true;
            checkAccount(it->row());
            checkingAccount_ = false;
        }
        // A project typed before the account cannot be checked against the account's class.
        if (it->column() == 11 && !it->text().trimmed().isEmpty() && cellFrmYHCheck(SuperGrid1, it->row(), 7).isEmpty())
            ui::MsgBox(QStringLiteral("请先输入科目!"), ui::vbCritical, kFrmYHCheckTip);
        // A changed cellFrmYHCheck undoes the match of its line.
        if (it->column() >= 7 && !cellFrmYHCheck(SuperGrid1, it->row(), 0).isEmpty()) {
            // Lines are typed before they are compared, so entered can be shorter than the grid;
            // it is brought to the same length before the row is used as an index. After
            // showMarks() the mark is gone, and further changes to the line skip this step.
            cmp.entered.resize(SuperGrid1->rowCount());
            cmp.clearMatch(it->row());
            showMarks();
        }
    });
    // Comes after both grids and the connections are set up, because it fills OldPZGrid and adds
    // the first line to SuperGrid1.
    loadCurrent();
    EnterPressesButtons(this);
}

// Called by the button of a reference cell. It opens the list that fits the column, starting from
// the text in the cell. Closing the list without a choice leaves the row as it was.
void frmYHCheck::referCell(int r, int c)
{
    if (r < 0 || r >= SuperGrid1->rowCount()) return;
    // The chosen text replaces the cellFrmYHCheck; an open editor is closed first so it does not write back.
    auto put = [&](int col, const QString& text) {
        if (QTableWidgetItem* it = SuperGrid1->item(r, col)) SuperGrid1->closePersistentEditor(it);
        setCell(SuperGrid1, r, col, text);
    };
    if (QWidget* ed = SuperGrid1->indexWidget(SuperGrid1->model()->index(r, c))) ed->clearFocus();
    const QString text = cellFrmYHCheck(SuperGrid1, r, c);
    QString code, name;
    if (c == 7) {
        if (ShowKmRefer(this, text, code, name)) {
            // Writing a new code sets off the account check through itemChanged, and that check
            // also fills the project class in column 1, which the project list needs.
            put(7, code);
            put(8, name);
        }
    } else if (c == 9 || c == 10 || c == 12 || c == 13) {
        const int kind = c == 9 ? ReferDept : c == 10 ? ReferPerson : c == 12 ? ReferCustomer : ReferVendor;
        // The code goes to the hidden column of the archive, 2, 3, 5 or 6, and the name to the
        // visible cell. checkRow() later resolves the visible text again and overwrites the code
        // with the result.
        const int keyCol = c == 9 ? 2 : c == 10 ? 3 : c == 12 ? 5 : 6;
        if (referArchive(this, kind, text, code, name) && !code.isEmpty()) {
            put(keyCol, code);
            put(c, name);
        }
    } else if (c == 11) {
        // The class names the project table, so without it there is no list to show. It is filled
        // by checkAccount() and is also empty for an account that has no project class.
        const QString cls = cellFrmYHCheck(SuperGrid1, r, 1);
        if (cls.isEmpty()) {
            ui::MsgBox(QStringLiteral("请先输入科目"), ui::vbInformation, QStringLiteral("转账"));
            return;
        }
        // Puts in just the name; the code in column 4 comes from checkRow().
        if (referArchive(this, ReferItem, text, code, name, cls) && !code.isEmpty()) put(11, name);
    }
}

// Reads the voucher from the texts of the list's current row and starts it with one empty line. It
// runs for the first voucher from the constructor and for each following one from audit(), so
// everything kept from the voucher before is replaced here. Returns false, with nothing changed,
// when the list has no current row.
bool frmYHCheck::loadCurrent()
{
    const int r = list_->MSFlexGrid1->currentRow();
    if (r < 0) return false;
    const QDate d = TextToDate(list_->MSFlexGrid1->item(r, 0)->text());
    period_ = pzsys().dateToPeriod(d);
    const QString num = list_->MSFlexGrid1->item(r, 1)->text();
    // "记 - 0012" is split at " - " into the type 记 and the number 12, the reverse of what
    // frmPZT::fill() puts together.
    csign_ = num.section(QStringLiteral(" - "), 0, 0);
    no_ = num.section(QStringLiteral(" - "), 1).toInt();
    maker_ = list_->MSFlexGrid1->item(r, 5)->text();
    lblDate->setText(QStringLiteral("日期：") + d.toString(QStringLiteral("yyyy年MM月dd日")));
    lblPZNum->setText(QStringLiteral("凭证号：") + csign_ + QStringLiteral(" - ") + QStringLiteral("%1").arg(no_, 4, 10, QLatin1Char('0')));
    lblZD->setText(QStringLiteral("制单人：") + maker_);
    cmp = PzComparer();
    // The type sequence and ibook are handed back through the two pointers; audit() needs them for
    // the voucher key.
    cmp.load(pzsys(), period_, csign_, no_, &isignseq_, &ibook_);
    OldPZGrid->setRowCount(int(cmp.stored.size()));
    // Every cell anew, the match marks too: none of the voucher before stays.
    for (int i = 0; i < cmp.stored.size(); ++i) {
        setCell(OldPZGrid, i, 0, QString());
        // Column 0 is the mark, so field c of a line stands in column c + 1.
        for (int c = 0; c < 11; ++c) setCell(OldPZGrid, i, c + 1, cmp.stored[i].f[c]);
    }
    SuperGrid1->setRowCount(0);
    addLine();
    return true;
}

// Adds an empty line and puts the cursor on its account. There can be no more typed lines than
// stored ones: with 3 stored lines the call does nothing once 3 are there. The first line is
// exempt from this limit, so the grid gets one even when nothing was loaded.
void frmYHCheck::addLine()
{
    const int r = SuperGrid1->rowCount();
    if (r > 0 && r >= cmp.stored.size()) return;
    SuperGrid1->insertRow(r);
    for (int c = 0; c < 18; ++c) {
        auto* it = new QTableWidgetItem;
        // The marks, the hidden codes and the account name are filled by the check; the account is typed.
        if (c <= 8 && c != 7) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        if (c == 0 || c == 14) it->setTextAlignment(Qt::AlignCenter);
        else if (c >= 15) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SuperGrid1->setItem(r, c, it);
    }
    SuperGrid1->setCurrentCell(r, 7);
}

void frmYHCheck::addCommand()
{
    endCellEdit(SuperGrid1);
    // Deleting the last line leaves an empty grid; there is nothing to check then and a first line
    // is given at once.
    if (SuperGrid1->rowCount() == 0) {
        addLine();
        return;
    }
    // Every line is checked and matched again; a new one follows a matched last line.
    if (recheck() && !cmp.entered.isEmpty() && cmp.entered.last().mark == QLatin1String("Y")) addLine();
}

// Checks and compares just the current line, while addCommand() goes through all of them. A line
// that matches is followed by a new one; one that does not keeps the cursor where it is and brings
// a message.
void frmYHCheck::newLineRequest()
{
    const int r = SuperGrid1->currentRow();
    // In an empty grid the current row -1 equals rowCount() - 1, so the Down key can lead here
    // without a line.
    if (r < 0 || !checkRow(r)) return;
    cmp.entered.resize(SuperGrid1->rowCount());
    // The line may have been matched before, so that match is dropped before its fields are taken
    // and compared anew.
    cmp.clearMatch(r);
    cmp.entered[r].f = typedFields(r);
    const bool matched = cmp.compareLine(r);
    showMarks();
    if (matched) addLine();
    else ui::MsgBox(QStringLiteral("输入有误！"), ui::vbInformation, kFrmYHCheckTip);
}

// Watches the grid for keys and its viewport for size changes. Returning true uses a key up, so
// the grid does not also act on it; other events, the resize among them, go on to QDialog.
bool frmYHCheck::eventFilter(QObject* o, QEvent* e)
{
    // The viewport is resized after the grid: the kept columns follow its height.
    if (o == SuperGrid1->viewport() && e->type() == QEvent::Resize) placeFixed();
    if (o == SuperGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F2 and F5 are the window's commands in the grid too, not the keys that open a cell's editor.
        if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F5)) {
            if (k->key() == Qt::Key_F2) showTable();
            else audit();
            return true;
        }
        // Not while a cell's editor has the key.
        const QWidget* fw = QApplication::focusWidget();
        const bool editing = fw && fw != SuperGrid1 && SuperGrid1->isAncestorOf(fw);
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && SuperGrid1->currentRow() == SuperGrid1->rowCount() - 1 &&
            !editing) {
            newLineRequest();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Puts a row into the field order of the stored lines: class, account, department, person,
// project, customer, vendor, direction, amount, foreign currency, quantity. f[1] is therefore
// column 7 and f[2] column 2. Since the archives are taken from the hidden code columns,
// checkRow() must have run on the row for the result to fit its visible names.
CompareFields frmYHCheck::typedFields(int r) const
{
    CompareFields f;
    const int cols[] = {1, 7, 2, 3, 4, 5, 6, 14, 15, 16, 17};
    for (int i = 0; i < 11; ++i) f[i] = cellFrmYHCheck(SuperGrid1, r, cols[i]);
    return f;
}

void frmYHCheck::deleteLine()
{
    endCellEdit(SuperGrid1);
    const int r = SuperGrid1->currentRow();
    if (r < 0) return;
    if (ui::MsgBox(QStringLiteral("是否删除当前行？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("删除确认")) == ui::vbYes)
        SuperGrid1->removeRow(r);
    // Removing a row moves the ones below it up, so entered no longer fits the grid by index and
    // is built again from all rows.
    recheck();
}

bool frmYHCheck::checkAccount(int r)
{
    // The account cell's own check: the code or name typed becomes the code, with its name and
    // project class beside it; a text that names no account is refused and cleared.
    const QString typed = cellFrmYHCheck(SuperGrid1, r, 7);
    // An empty text is not looked up and counts as not found. A name shared by several accounts
    // gives the one with the lowest code because of the ordering.
    const QVariant code = typed.isEmpty() ? QVariant()
                                          : acc().scalar(QStringLiteral("SELECT ccode FROM code WHERE ccode = ? OR ccode_name = ? ORDER BY ccode LIMIT 1"),
                                                         {typed, typed});
    const bool found = code.isValid() && !code.isNull();
    const KmInfo km = found ? pzsys().km(code.toString()) : KmInfo();
    // From here the cells are written with the grid's signals blocked, so the corrected code does
    // not run the itemChanged handler again.
    const QSignalBlocker block(SuperGrid1);
    setCell(SuperGrid1, r, 7, found ? km.code : QString());
    setCell(SuperGrid1, r, 8, found ? km.name : QString());
    setCell(SuperGrid1, r, 1, found ? km.itemClass : QString());
    SuperGrid1->viewport()->update();
    if (!found) ui::MsgBox(QStringLiteral("科目非法!"), ui::vbCritical, kFrmYHCheckTip);
    return found;
}

void frmYHCheck::fixColumns()
{
    // The match marks (and the hidden code columns beside them) stay in view while the lines
    // scroll right: a second view of the same lines, only their first column, over the left edge.
    fixed_ = new QTableView(SuperGrid1);
    fixed_->setObjectName(QStringLiteral("SuperGrid1Fixed"));
    fixed_->setModel(SuperGrid1->model());
    // Has to follow setModel(), which gives the view a selection model of its own. With the shared
    // one the current row is highlighted in both views.
    fixed_->setSelectionModel(SuperGrid1->selectionModel());
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixed_->verticalHeader()->hide();
    fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both views must scroll by the same unit, rows or pixels, or the scroll values passed between
    // them would mean different positions.
    fixed_->setVerticalScrollMode(SuperGrid1->verticalScrollMode());
    fixed_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    for (int c = 1; c < SuperGrid1->columnCount(); ++c) fixed_->setColumnHidden(c, true);
    // Puts the grid's viewport below the second view, which would otherwise be covered by the
    // lines.
    SuperGrid1->viewport()->stackUnder(fixed_);
    // The two scroll bars drive each other. This does not go round in circles, because setting a
    // value already held sends no valueChanged.
    connect(fixed_->verticalScrollBar(), &QAbstractSlider::valueChanged, SuperGrid1->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(SuperGrid1->verticalScrollBar(), &QAbstractSlider::valueChanged, fixed_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(SuperGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int) {
        if (c == 0) placeFixed();
    });
    connect(SuperGrid1->verticalHeader(), &QHeaderView::sectionResized, fixed_, [this](int r, int, int h) { fixed_->setRowHeight(r, h); });
    SuperGrid1->viewport()->installEventFilter(this);
    fixed_->show();
    placeFixed();
}

void frmYHCheck::placeFixed()
{
    if (!fixed_) return;
    const int w = SuperGrid1->columnWidth(0);
    fixed_->setColumnWidth(0, w);
    // The view covers column 0 from inside the frame, header included. The header gets the height
    // of the grid's header as well, so that the rows of both views lie side by side.
    fixed_->setGeometry(SuperGrid1->frameWidth(), SuperGrid1->frameWidth(), w,
                        SuperGrid1->viewport()->height() + SuperGrid1->horizontalHeader()->height());
    fixed_->horizontalHeader()->setFixedHeight(SuperGrid1->horizontalHeader()->height());
}

// Turns the names typed in row r into codes and tells whether the line can be compared. The
// account comes first, since its flags and project class decide how the rest is judged; a refusal
// shows a message and clears the cells concerned. Amount, foreign currency and quantity are not
// looked at here and are left to the comparison.
bool frmYHCheck::checkRow(int r)
{
    PzSession& s = pzsys();
    auto refuse = [&](const QString& text, std::initializer_list<int> clear, int icon = ui::vbCritical) {
        ui::MsgBox(text, icon, kFrmYHCheckTip);
        for (int c : clear) setCell(SuperGrid1, r, c, QString());
        return false;
    };
    if (!checkAccount(r)) return false;
    const KmInfo km = s.km(cellFrmYHCheck(SuperGrid1, r, 7));
    // The order counts: the department is resolved into column 2 before the person, who is looked
    // up within it.
    const struct { int col, codeCol; const char* flag; const char* text; } aux[] = {
        {9, 2, "bdept", "部门非法!"}, {10, 3, "bperson", "个人非法！"}, {11, 4, "bitem", "项目非法!"}, {12, 5, "bcus", "客户非法!"},
        {13, 6, "bsup", "供应商非法!"}};
    for (const auto& a : aux) {
        const QString t = cellFrmYHCheck(SuperGrid1, r, a.col);
        QString c, text = QString::fromUtf8(a.text);
        int icon = ui::vbCritical;
        if (!t.isEmpty()) {
            switch (a.col) {
            case 9: c = s.resolveDept(t); break;
            case 10: {
                const QString dept = cellFrmYHCheck(SuperGrid1, r, 2);
                c = s.resolvePerson(t, dept);
                if (dept.isEmpty()) {
                    icon = ui::vbInformation;
                    // A person typed without a department brings his own.
                    const QString own = c.isEmpty() ? QString() : s.personDept(c);
                    // Code and name are set together. The next check resolves column 9 again and
                    // would empty column 2 if the name were missing.
                    if (!own.isEmpty()) {
                        setCell(SuperGrid1, r, 2, own);
                        setCell(SuperGrid1, r, 9, s.archiveName(QStringLiteral("dept"), own));
                    }
                } else {
                    text = QStringLiteral("个人不属于该部门!");
                }
                break;
            }
            case 11:
                // Without a class there is no project table to search, so c stays empty and the
                // message says that the account keeps no projects.
                if (km.itemClass.isEmpty()) text = QStringLiteral("非项目核算科目!");
                else c = s.resolveItem(km.itemClass, t);
                break;
            case 12: c = s.resolveCus(t); break;
            default: c = s.resolveVen(t); break;
            }
        }
        // Written even when c is empty, so a code left from an earlier text does not enter the
        // comparison.
        setCell(SuperGrid1, r, a.codeCol, c);
        // An unknown text is refused just where the account keeps that archive. On an account
        // without the customer flag, for instance, an unknown customer passes with an empty code.
        // An empty cell passes too, and the comparison has to show it.
        if (c.isEmpty() && !t.isEmpty() && accountHas(km.code, a.flag)) return refuse(text, {a.col, a.codeCol}, icon);
    }
    if (cellFrmYHCheck(SuperGrid1, r, 14).isEmpty()) {
        ui::MsgBox(QStringLiteral("必须设定方向！"), ui::vbOKOnly, QCoreApplication::applicationName());
        return false;
    }
    return true;
}

// Builds cmp.entered from all rows and matches everything afresh. One refused row ends it: the
// entered lines and the marks on both sides are cleared, so no half-finished match remains for
// canAudit() or the table. An empty grid gives true with no entered lines.
bool frmYHCheck::recheck()
{
    cmp.entered.clear();
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        if (!checkRow(r)) {
            cmp.entered.clear();
            for (CompareLine& l : cmp.stored) l.mark.clear();
            showMarks();
            return false;
        }
        CompareLine l;
        l.f = typedFields(r);
        cmp.entered << l;
    }
    cmp.recheckAll();
    showMarks();
    return true;
}

void frmYHCheck::showMarks()
{
    const QSignalBlocker block(SuperGrid1);
    // Rows past the end of entered have not been compared and get an empty mark.
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) setCell(SuperGrid1, r, 0, r < cmp.entered.size() ? cmp.entered[r].mark : QString());
    for (int i = 0; i < cmp.stored.size(); ++i) setCell(OldPZGrid, i, 0, cmp.stored[i].mark);
}

void frmYHCheck::showTable()
{
    endCellEdit(SuperGrid1);
    // A single line without an account means nothing has been typed yet; checking it would bring
    // the account error before the table opens. The table is shown even when the check fails, with
    // the typed side then empty.
    if (SuperGrid1->rowCount() > 0 && !(SuperGrid1->rowCount() == 1 && cellFrmYHCheck(SuperGrid1, 0, 7).isEmpty())) recheck();
    frmYHCheckTable table(cmp, this);
    runModal(&table);
}

// Writes the audit when every line passes the check and cmp allows it; otherwise the comparison
// table opens and the voucher stays. After the write is tried, the dialog goes on whatever the
// result, and the list row changes just on Done.
void frmYHCheck::audit()
{
    endCellEdit(SuperGrid1);
    if (!recheck() || !cmp.canAudit()) {
        showTable();
        return;
    }
    VoucherKey k;
    k.ibook = ibook_;
    k.iperiod = period_;
    k.isignseq = isignseq_;
    k.ino_id = no_;
    k.csign = csign_;
    PzFlags f;
    // The lines were compared as loaded: the write refuses them when another station changed them since.
    PzSession& s = pzsys();
    // Passed to auditVoucher() as a test and not evaluated here. It captures by reference, which
    // holds because it is used during the call below.
    const auto stillSo = [&] { return cmp.storedStillSo(s, period_, csign_, no_); };
    if (auditVoucher(s, k, pzc().authId, [] { return true; }, &f, stillSo) == PzResult::Done) {
        // setRowState() paints the row in the mark colour and moves the counters, so paintRow()
        // has to come after it for its own colour to remain.
        list_->setRowState(list_->MSFlexGrid1->currentRow(), f.ccheck);
        list_->paintRow(list_->MSFlexGrid1->currentRow(), QColor(128, 255, 255));
        list_->labSHed->setText(QStringLiteral("已审核 %1 张").arg(list_->sumShed));
        list_->labSH->setText(QStringLiteral("未审核 %1 张").arg(list_->sumSh));
    }
    // Whatever the audit achieved, the next voucher of the list follows.
    const int r = list_->MSFlexGrid1->currentRow();
    if (r + 1 < list_->MSFlexGrid1->rowCount()) {
        // loadCurrent() reads the list's current row, so the row is moved first.
        list_->MSFlexGrid1->setCurrentCell(r + 1, 2);
        loadCurrent();
    } else {
        ui::MsgBox(QStringLiteral("对照审核完毕"), ui::vbInformation, QStringLiteral("凭证"));
        accept();
    }
}

void frmYHCheck::keyPressEvent(QKeyEvent* e)
{
    // Serves the keys when the focus is outside the grid; from the grid itself eventFilter() has
    // already used them up.
    if (e->key() == Qt::Key_F2) showTable();
    else if (e->key() == Qt::Key_F5) audit();
    else QDialog::keyPressEvent(e);
}

// Shows the stored and the typed lines one above the other. The lines are copied into the two
// grids here and cmp is not kept, so the table shows the state at the time it was opened.
frmYHCheckTable::frmYHCheckTable(const PzComparer& cmp, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYHCheckTable"));
    setWindowTitle(QStringLiteral("审核检查对照表"));
    auto* lay = new QVBoxLayout(this);
    const QStringList common{QStringLiteral("项目大类"), QStringLiteral("科目"), QStringLiteral("部门"), QStringLiteral("个人"), QStringLiteral("项目"),
                             QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("外币"),
                             QStringLiteral("数量")};
    lay->addWidget(new QLabel(QStringLiteral("原凭证"), this));
    OldPZGrid = grid(this, "OldPZGrid", QStringList{QStringLiteral("审核行号")} + common);
    lay->addWidget(OldPZGrid);
    lay->addWidget(new QLabel(QStringLiteral("待审核凭证"), this));
    SuperGrid1 = grid(this, "SuperGrid1", QStringList{QStringLiteral("对照结果")} + common);
    lay->addWidget(SuperGrid1);
    for (QTableWidget* g : {OldPZGrid, SuperGrid1}) {
        // Column 1 is the project class, which is compared but not shown.
        g->setColumnHidden(1, true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    auto fill = [](QTableWidget* g, const QList<CompareLine>& lines) {
        g->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            setCell(g, r, 0, lines[r].mark);
            for (int c = 0; c < 11; ++c) setCell(g, r, c + 1, lines[r].f[c]);
        }
    };
    fill(OldPZGrid, cmp.stored);
    fill(SuperGrid1, cmp.entered);
    auto* opts = new QHBoxLayout;
    optAll = new QRadioButton(QStringLiteral("全部"), this);
    optAll->setObjectName(QStringLiteral("optAll"));
    optOK = new QRadioButton(QStringLiteral("已审核"), this);
    optOK->setObjectName(QStringLiteral("optOK"));
    optErr = new QRadioButton(QStringLiteral("审核错误"), this);
    optErr->setObjectName(QStringLiteral("optErr"));
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(optAll), static_cast<QWidget*>(optOK), static_cast<QWidget*>(optErr)}) opts->addWidget(w);
    opts->addStretch();
    opts->addWidget(cmdExit);
    lay->addLayout(opts);
    // Set before the connections, so ShowRows() does not run yet; all rows are visible at first
    // anyway.
    optAll->setChecked(true);
    // toggled also comes from the button being switched off, so just the one switched on sets the
    // view.
    connect(optAll, &QRadioButton::toggled, this, [this](bool on) { if (on) ShowRows(0); });
    connect(optOK, &QRadioButton::toggled, this, [this](bool on) { if (on) ShowRows(1); });
    connect(optErr, &QRadioButton::toggled, this, [this](bool on) { if (on) ShowRows(2); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 420);
    EnterPressesButtons(this, cmdExit);
}

// view is 0 for all lines, 1 for the matched and 2 for the wrong ones. A stored line counts as
// matched as soon as it has any mark, while a typed line is told by its letter, Y or X. View 2
// therefore shows the stored lines nobody matched above the typed lines marked X.
void frmYHCheckTable::ShowRows(int view)
{
    for (int r = 0; r < OldPZGrid->rowCount(); ++r) {
        const bool matched = !cellFrmYHCheck(OldPZGrid, r, 0).isEmpty();
        OldPZGrid->setRowHidden(r, view == 1 ? !matched : view == 2 ? matched : false);
    }
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const QString m = cellFrmYHCheck(SuperGrid1, r, 0);
        // Lines never compared stay visible in every view.
        const bool show = view == 0 || m.isEmpty() || (view == 1 ? m == QLatin1String("Y") : m == QLatin1String("X"));
        SuperGrid1->setRowHidden(r, !show);
    }
}

} // namespace gl::pz

/*
 * Edits one multi-column ledger definition in memory and hands it to the database code on save.
 * def_ is the master copy: commands change it and redraw the grid from it, while a cell edit
 * travels the other way, through cellEdited and readCell into def_, before the grid is redrawn.
 * filling_ keeps such a redraw from being taken for user input. def_.front chooses between two
 * layouts: behind (false), where the columns share one direction and method, and front (true),
 * where each column has its own. original_ and held_ keep the name and column ids last loaded or
 * saved, which the next save needs.
 */
#include "books/multicol/frmDlzDY.h"

#include "books/multicol/DlzUi.h"

#include "books/frame/BookRefPicker.h"
#include "books/frame/BookServices.h"
#include "common/core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::books::multicol {

namespace {

// Column numbers of grdItem. They must keep the order of the header labels in build and of the
// cells list in fillGrid, which are filled by position. The id column is hidden.
enum DlzDefGridCol { kDefColId = 0, kDefColDir, kDefColCode, kDefColCaption, kDefColMethod, kDefColOutput };

// Drop-down lists of the direction, method and output cells.
class DlzDefListDelegate : public QStyledItemDelegate {
public:
    DlzDefListDelegate(std::shared_ptr<SysObject> sys, QObject* parent) : QStyledItemDelegate(parent), sys_(std::move(sys)) {}
    // The column decides the editor: a lookup box for the account code, a combo for the three
    // cells with fixed values, and a plain line editor for the rest.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == kDefColCode && sys_) {
            // The account code with its lookup (F2 or the button in the box).
            std::shared_ptr<SysObject> sys = sys_;
            // The lambda holds its own shared pointer to the session, so the lookup does not
            // depend on the delegate still being there.
            BookRefPicker* box =
                BookRefPicker::cellEditor(parent, this, index, [sys](const QString& typed) { return dlzPickAccount(*sys, typed); });
            box->edit()->setMaxLength(15);
            return box;
        }
        QStringList items;
        if (index.column() == kDefColDir) items = {QStringLiteral("借"), QStringLiteral("贷")};
        else if (index.column() == kDefColMethod) items = {QStringLiteral("金额"), QStringLiteral("余额")};
        else if (index.column() == kDefColOutput)
            items = {QStringLiteral("金额"), QStringLiteral("数量金额"), QStringLiteral("外币金额"), QStringLiteral("数量外币")};
        // No list means a free-text cell: the caption, limited to 20 characters, or the account
        // code when there is no session, limited to 15 as in the lookup box.
        if (items.isEmpty()) {
            QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(index.column() == kDefColCode ? 15 : 20);
            return w;
        }
        auto* box = new QComboBox(parent);
        box->addItems(items);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int i = box->findText(index.data().toString());
            // A text that is not in the list gives -1 and selects the first entry, so the combo
            // opens with a valid choice; an empty method cell opens as 金额.
            box->setCurrentIndex(i < 0 ? 0 : i);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The text is stored, not the index, because readCell tells the values apart by their
            // text.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::shared_ptr<SysObject> sys_;
};

// Account items read code, blank, name, and the split is at the first blank only: "501 A B" gives
// "A B". An item without a blank has no name and gives an empty string.
QString dlzAccountItemName(const QString& item)
{
    const int sp = item.indexOf(QLatin1Char(' '));
    return sp < 0 ? QString() : item.mid(sp + 1).trimmed();
}

// The part before the first blank: "501 A B" gives "501". The empty first entry of cboKm gives an
// empty code, which chooseAccount takes as no account.
QString dlzAccountItemCode(const QString& item) { return item.section(QLatin1Char(' '), 0, 0).trimmed(); }

} // namespace

frmDlzDY::frmDlzDY(std::shared_ptr<SysObject> sys, const QString& currentName, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmDlzDY"));
    setWindowTitle(QStringLiteral("多栏账定义"));
    ui::bindHelpKey(this, QStringLiteral("90200027"));
    // The widgets must exist before load, which writes into them. For a new definition the column
    // frame, OK and the options stay locked until chooseAccount gets an account.
    build();
    if (!currentName.trimmed().isEmpty()) load(currentName);
    else {
        Frame4->setEnabled(false);
        cmdOK->setEnabled(false);
        cmdOption->setEnabled(false);
    }
    fillGrid();
    fillPreview();
}

void frmDlzDY::build()
{
    auto* v = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    cboKm = new QComboBox(this);
    cboKm->setObjectName(QStringLiteral("cboKm"));
    cboKm->setMinimumWidth(260);
    cboKm->addItem(QString());
    // Only accounts with bend = 0 are offered. A stored definition may name another one; load adds
    // that to the list.
    DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bend = 0 ORDER BY ccode"));
    for (; !rs.Eof(); rs.MoveNext())
        cboKm->addItem(rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtContent = new QLineEdit(this);
    txtContent->setObjectName(QStringLiteral("txtContent"));
    head->addWidget(new QLabel(QStringLiteral("核算科目"), this), 0, 0);
    head->addWidget(cboKm, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("多栏账名称"), this), 0, 2);
    head->addWidget(txtName, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("备  注"), this), 1, 0);
    head->addWidget(txtContent, 1, 1, 1, 3);
    v->addLayout(head);

    auto* mid = new QHBoxLayout;
    Frame4 = new QGroupBox(QStringLiteral("栏目定义"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(Frame4);
    grdItem = new QTableWidget(0, 6, Frame4);
    grdItem->setObjectName(QStringLiteral("grdItem"));
    grdItem->setHorizontalHeaderLabels({QString(), QStringLiteral("方向"), QStringLiteral("科目编码"), QStringLiteral("栏目名称"),
                                        QStringLiteral("分析方式"), QStringLiteral("输出内容")});
    grdItem->setColumnHidden(kDefColId, true);
    grdItem->verticalHeader()->hide();
    grdItem->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItem->setItemDelegate(new DlzDefListDelegate(sys_, grdItem));
    // No editing on a click of the current cell: that editor opens only after the double-click
    // time, and keys typed meanwhile would be lost. A key typed opens the editor with it.
    grdItem->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    grdItem->setColumnWidth(kDefColDir, 50);
    grdItem->setColumnWidth(kDefColCode, 100);
    grdItem->setColumnWidth(kDefColCaption, 150);
    grdItem->setColumnWidth(kDefColMethod, 80);
    grdItem->setColumnWidth(kDefColOutput, 90);
    grdItem->horizontalHeader()->setStretchLastSection(true);
    grdItem->setMinimumWidth(500);
    f4->addWidget(grdItem, 1);
    auto* side = new QVBoxLayout;
    cmdAuto = new QPushButton(QStringLiteral("自动编制"), Frame4);
    cmdUp = new QPushButton(QStringLiteral("上移"), Frame4);
    cmdDown = new QPushButton(QStringLiteral("下移"), Frame4);
    cmdAdd = new QPushButton(QStringLiteral("增加栏目"), Frame4);
    cmdDele = new QPushButton(QStringLiteral("删除栏目"), Frame4);
    for (auto [b, n] : {std::pair{cmdAuto, "cmdAuto"}, std::pair{cmdUp, "cmdUp"}, std::pair{cmdDown, "cmdDown"},
                        std::pair{cmdAdd, "cmdAdd"}, std::pair{cmdDele, "cmdDele"}}) {
        b->setObjectName(QLatin1String(n));
        // In a QDialog an auto-default button takes over Enter once it has the focus. These give
        // that up, so that Enter after a column command does not repeat the command.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch();
    f4->addLayout(side);
    mid->addWidget(Frame4, 1);
    auto* buttons = new QVBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdOption = new QPushButton(QStringLiteral("选项>>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOption->setObjectName(QStringLiteral("cmdOption"));
    cmdOption->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOption);
    buttons->addStretch();
    mid->addLayout(buttons);
    v->addLayout(mid, 1);

    lower_ = new QWidget(this);
    lower_->setObjectName(QStringLiteral("fraOptions"));
    auto* low = new QHBoxLayout(lower_);
    low->setContentsMargins(0, 0, 0, 0);
    auto* opts = new QVBoxLayout;
    optAna0 = new QRadioButton(QStringLiteral("分析栏目后置"), lower_);
    optAna1 = new QRadioButton(QStringLiteral("分析栏目前置"), lower_);
    optAna0->setObjectName(QStringLiteral("optAna0"));
    optAna1->setObjectName(QStringLiteral("optAna1"));
    opts->addWidget(optAna0);
    opts->addWidget(optAna1);
    Frame3 = new QGroupBox(lower_);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QVBoxLayout(Frame3);
    optDC0 = new QRadioButton(QStringLiteral("借方分析"), Frame3);
    optDC1 = new QRadioButton(QStringLiteral("贷方分析"), Frame3);
    chkYe = new QCheckBox(QStringLiteral("输出余额"), Frame3);
    optDC0->setObjectName(QStringLiteral("optDC0"));
    optDC1->setObjectName(QStringLiteral("optDC1"));
    chkYe->setObjectName(QStringLiteral("chkYe"));
    chkYe->setChecked(true);
    f3->addWidget(optDC0);
    f3->addWidget(optDC1);
    f3->addWidget(chkYe);
    opts->addWidget(Frame3);
    opts->addStretch();
    low->addLayout(opts);
    Frame1 = new QGroupBox(QStringLiteral("格式预览"), lower_);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(Frame1);
    Grid = new QTableWidget(2, 8, Frame1);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 8; ++i) Grid->setColumnWidth(i, 62);
    Grid->setFixedHeight(2 * Grid->verticalHeader()->defaultSectionSize() + 4);
    f1->addWidget(Grid);
    low->addWidget(Frame1, 1);
    v->addWidget(lower_);
    lower_->setVisible(false);

    // An optional radio pair: neither is chosen until the layout is known.
    optAna0->setAutoExclusive(false);
    optAna1->setAutoExclusive(false);
    optDC0->setAutoExclusive(false);
    optDC1->setAutoExclusive(false);

    // activated is sent only for a choice by the user. load can therefore set the current item
    // without chooseAccount running and replacing the stored name with the default one.
    connect(cboKm, &QComboBox::activated, this, &frmDlzDY::chooseAccount);
    connect(cmdAuto, &QPushButton::clicked, this, &frmDlzDY::autoColumns);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDlzDY::addColumn);
    connect(cmdDele, &QPushButton::clicked, this, &frmDlzDY::deleteColumn);
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveColumn(1); });
    connect(cmdOption, &QPushButton::clicked, this, &frmDlzDY::toggleOptions);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDlzDY::reject);
    // The dialog closes only when save returns true; after a refused check or a database error it
    // stays open with the entries.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    // Without auto-exclusion a click on a radio that is already chosen clears it. setFront and
    // setAnalysis therefore finish with syncLayoutControls, which sets the marks again from def_.
    connect(optAna0, &QRadioButton::clicked, this, [this] { setFront(false); });
    connect(optAna1, &QRadioButton::clicked, this, [this] { setFront(true); });
    connect(optDC0, &QRadioButton::clicked, this, [this] { setAnalysis(true); });
    connect(optDC1, &QRadioButton::clicked, this, [this] { setAnalysis(false); });
    // toggled is also sent when code changes the box, so setChecked in load and syncLayoutControls
    // reaches def_ too. Setting the state it already has sends nothing.
    connect(chkYe, &QCheckBox::toggled, this, [this](bool on) { def_.outputBalance = on; });
    connect(grdItem, &QTableWidget::cellChanged, this, &frmDlzDY::cellEdited);
    cmdOK->setDefault(true);
}

// A cell editor still open when the dialog goes commits its text as the dialog hides: by then
// the columns it would check are gone.
frmDlzDY::~frmDlzDY()
{
    if (grdItem) grdItem->disconnect(this);
}

// When the name is not found, def_ stays empty and only loaded_ tells; the constructor carries on,
// so the caller has to ask loaded() before showing the dialog.
void frmDlzDY::load(const QString& name)
{
    std::optional<DlzDefinition> d = loadDlzDefinition(*sys_->AccConn(), name);
    if (!d) {
        loaded_ = false;
        return;
    }
    def_ = *d;
    original_ = def_.name;
    // deleteColumn drops a column from def_ together with its id, so the ids as read are kept
    // apart for saveDlzDefinition.
    for (const DlzDefColumn& col : def_.columns) held_ << col.id;
    // The blank after the code ends it for the prefix match: "501 " finds the item of account 501
    // but not that of 50101.
    const int i = cboKm->findText(def_.account + QLatin1Char(' '), Qt::MatchStartsWith);
    if (i >= 0) cboKm->setCurrentIndex(i);
    else {
        cboKm->addItem(def_.account + QLatin1Char(' ') + sys_->KmName(def_.account));
        cboKm->setCurrentIndex(cboKm->count() - 1);
    }
    txtName->setText(def_.name);
    txtContent->setText(def_.remark);
    // In the behind layout the box shows checked whatever was stored; only the front layout shows
    // the stored value.
    chkYe->setChecked(!def_.front || def_.outputBalance);
    syncLayoutControls();
}

// Brings the option controls in line with def_. Until there is an account or a column, neither
// layout radio is marked. The front layout hides the debit and credit radios, since each column
// carries its own direction there, and it is the only one where chkYe can be changed.
void frmDlzDY::syncLayoutControls()
{
    const bool known = !cboKm->currentText().trimmed().isEmpty() || !def_.columns.isEmpty();
    optAna0->setChecked(known && !def_.front);
    optAna1->setChecked(known && def_.front);
    optDC0->setChecked(!def_.front && def_.debitAnalysis);
    optDC1->setChecked(!def_.front && def_.creditAnalysis);
    optDC0->setVisible(!def_.front);
    optDC1->setVisible(!def_.front);
    if (def_.front) chkYe->setChecked(def_.outputBalance);
    chkYe->setEnabled(def_.front);
}

// Rebuilds every cell from def_. setItem sends cellChanged, so filling_ has to stay true until the
// last cell is in; otherwise cellEdited would take the fill for typing and call fillGrid again
// from inside it.
void frmDlzDY::fillGrid()
{
    filling_ = true;
    grdItem->setRowCount(def_.columns.size());
    for (int r = 0; r < def_.columns.size(); ++r) {
        const DlzDefColumn& col = def_.columns[r];
        const QStringList cells{col.id ? QString::number(col.id) : QString(), col.debit ? QStringLiteral("借") : QStringLiteral("贷"),
                                col.code, col.caption, col.amount ? QStringLiteral("金额") : QStringLiteral("余额"),
                                dlzOutputText(col.output)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The behind layout fixes direction and output for every column.
            const bool locked = !def_.front && (c == kDefColDir || c == kDefColOutput);
            item->setFlags(locked ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            item->setBackground(locked ? glMarkColor : QColor(255, 255, 255));
            // The table owns the item and deletes the one it replaces, so an item pointer taken
            // before fillGrid must not be used after it.
            grdItem->setItem(r, c, item);
        }
    }
    filling_ = false;
}

// Draws a sample heading of two rows and eight columns. It depends only on the layout and the
// analysis side, not on the columns defined, so commands that change just the columns need not
// call it.
void frmDlzDY::fillPreview()
{
    // The two layouts merge different cells; spans left from the other one would hide headings of
    // the new one.
    Grid->clearSpans();
    const QStringList r0 = def_.front
        ? QStringList{"借方", "借方", "借方", "贷方", "贷方", "贷方", "方向", "余额"}
        : QStringList{"借方", "贷方", "方向", "余额", "借方", "借方", "借方", "借方"};
    QStringList r1 = def_.front ? QStringList{"合计", "科目一", "...", "合计", "科目二", "...", "方向", "余额"}
                                : QStringList{"借方", "贷方", "方向", "余额", "科目一", "科目二", "科目三", "..."};
    QStringList top = r0;
    // The last four cells of the behind layout stand for the analysis columns, so with credit
    // analysis they change from 借方 to 贷方.
    if (!def_.front && def_.creditAnalysis)
        for (int i = 4; i < 8; ++i) top[i] = QStringLiteral("贷方");
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 2; ++r) {
            auto* item = new QTableWidgetItem(r == 0 ? top[c] : r1[c]);
            item->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(r, c, item);
        }
    }
    // In front, columns 0-2 and 3-5 each share one heading while 6 and 7 run over both rows.
    // Behind, columns 0-3 run over both rows and 4-7 share one heading.
    if (def_.front) {
        Grid->setSpan(0, 0, 1, 3);
        Grid->setSpan(0, 3, 1, 3);
        Grid->setSpan(0, 6, 2, 1);
        Grid->setSpan(0, 7, 2, 1);
    } else {
        for (int c = 0; c < 4; ++c) Grid->setSpan(0, c, 2, 1);
        Grid->setSpan(0, 4, 1, 4);
    }
}

void frmDlzDY::warn(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// A row outside the grid is ignored, so callers may pass the -1 that results when the last
// remaining column has been deleted.
void frmDlzDY::focusCell(int row, int col)
{
    if (row < 0 || row >= grdItem->rowCount()) return;
    grdItem->setFocus();
    grdItem->setCurrentCell(row, col);
}

void frmDlzDY::chooseAccount(int index)
{
    const QString item = cboKm->itemText(index);
    def_.account = dlzAccountItemCode(item);
    // Choosing the blank entry locks the editing and drops the columns from def_; the stored
    // definition is not touched.
    if (def_.account.isEmpty()) {
        Frame4->setEnabled(false);
        cmdOK->setEnabled(false);
        cmdOption->setEnabled(false);
        def_.columns.clear();
        fillGrid();
        return;
    }
    Frame4->setEnabled(true);
    cmdOK->setEnabled(true);
    cmdOption->setEnabled(true);
    // Each choice of an account replaces the name in the box with the default one, even a name
    // typed by hand.
    txtName->setText(defaultDlzName(dlzAccountItemName(item)));
    // Only a definition without columns gets its layout from the account: behind, with debit
    // analysis if the account field is true and credit analysis if not. Existing columns keep the
    // layout they were made for.
    if (def_.columns.isEmpty()) {
        def_.front = false;
        const bool debit = sys_->KmField(def_.account, 7).toBool();
        def_.debitAnalysis = debit;
        def_.creditAnalysis = !debit;
    }
    syncLayoutControls();
    fillGrid();
    fillPreview();
}

void frmDlzDY::autoColumns()
{
    // The second button, No, is the default, and any answer but Yes leaves the columns alone. With
    // no columns there is nothing to lose and no question.
    if (!def_.columns.isEmpty()
        && ui::MsgBox(QStringLiteral("自动编制会覆盖原有的栏目设置，是否覆盖？"), ui::vbYesNo | ui::vbDefaultButton2 | ui::vbQuestion,
                      QStringLiteral("提示信息"))
               != ui::vbYes)
        return;
    def_.columns = autoDlzColumns(*sys_, def_);
    fillGrid();
    if (!def_.columns.isEmpty()) focusCell(0, kDefColCode);
}

void frmDlzDY::addColumn()
{
    // An unfinished last column blocks a further one; the cursor goes back to its code cell.
    if (!def_.columns.isEmpty() && (def_.columns.last().code.isEmpty() || def_.columns.last().caption.isEmpty())) {
        warn(QStringLiteral("科目编码或名称不能为空！"));
        focusCell(def_.columns.size() - 1, kDefColCode);
        return;
    }
    DlzDefColumn col;
    // In the behind layout a new column copies direction and method from the first, which keeps
    // them uniform. The very first column takes its direction from the analysis side:
    // creditAnalysis true gives debit false. In the front layout the account's own flag is the
    // starting value.
    if (!def_.front && !def_.columns.isEmpty()) {
        col.debit = def_.columns.first().debit;
        col.amount = def_.columns.first().amount;
    } else if (!def_.front) {
        col.debit = !def_.creditAnalysis;
    } else {
        col.debit = sys_->KmField(def_.account, 7).toBool();
    }
    def_.columns << col;
    // The item of the new row exists only after the refill, so the editor can be opened only
    // afterwards.
    fillGrid();
    focusCell(def_.columns.size() - 1, kDefColCode);
    grdItem->editItem(grdItem->item(def_.columns.size() - 1, kDefColCode));
}

void frmDlzDY::deleteColumn()
{
    const int row = grdItem->currentRow();
    if (def_.columns.isEmpty() || row < 0) return;
    grdItem->selectRow(row);
    if (ui::MsgBox(QStringLiteral("确实删除此栏目吗？"), ui::vbYesNo | ui::vbDefaultButton2 | ui::vbQuestion, QStringLiteral("提示信息"))
        != ui::vbYes)
        return;
    // Only def_ changes here; the stored rows stay as they are until save.
    def_.columns.removeAt(row);
    fillGrid();
    optAna0->setEnabled(true);
    optAna1->setEnabled(true);
    Frame3->setEnabled(true);
    // The cursor stays on the same row, or moves to the new last one: deleting row 2 of rows 0 to
    // 2 leaves two columns, and qMin(2, 1) gives 1.
    focusCell(qMin(row, def_.columns.size() - 1), kDefColDir);
}

// Swaps the current column with its neighbour, -1 for up and 1 for down. Moving the first row up
// gives -1 and moving the last down gives the column count; both are refused.
void frmDlzDY::moveColumn(int step)
{
    const int row = grdItem->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= def_.columns.size()) return;
    def_.columns.swapItemsAt(row, to);
    fillGrid();
    // The cursor follows the moved column, so repeated clicks carry the same column further.
    grdItem->setCurrentCell(to, kDefColCode);
    grdItem->selectRow(to);
    grdItem->scrollToItem(grdItem->item(to, kDefColCode));
}

void frmDlzDY::setFront(bool front)
{
    // Going from front to behind is possible only when the columns already agree; otherwise def_
    // is left alone and the radios, which the click has changed, are set back from it.
    if (!front && def_.front && !def_.columns.isEmpty() && !dlzCanBeBehind(def_.columns)) {
        warn(QStringLiteral("方向和分析方式必须一致且输出方式必须均为金额，才可设为后置式！"));
        syncLayoutControls();
        grdItem->setFocus();
        return;
    }
    def_.front = front;
    if (front) {
        // In front no side holds for the whole ledger, so both flags are off. The balance choice
        // is taken over from the box, the control the user can now change.
        def_.debitAnalysis = def_.creditAnalysis = false;
        def_.outputBalance = chkYe->isChecked();
    } else {
        if (!def_.columns.isEmpty()) {
            // The columns have passed the test for one common direction when coming from front, so
            // the first can speak for all of them.
            def_.debitAnalysis = def_.columns.first().debit;
            def_.creditAnalysis = !def_.debitAnalysis;
        }
        applyDlzBehind(def_);
    }
    syncLayoutControls();
    fillGrid();
    fillPreview();
}

// Behind layout only: the chosen side is written into every column, because the direction cells
// are locked there and cannot be changed one by one.
void frmDlzDY::setAnalysis(bool debit)
{
    if (def_.front) return;
    def_.debitAnalysis = debit;
    def_.creditAnalysis = !debit;
    for (DlzDefColumn& col : def_.columns) col.debit = debit;
    syncLayoutControls();
    fillGrid();
    fillPreview();
}

void frmDlzDY::toggleOptions()
{
    optionsShown_ = !optionsShown_;
    lower_->setVisible(optionsShown_);
    // Fits the dialog to its contents, so it grows with the options panel and shrinks again
    // without it.
    adjustSize();
}

// Copies one grid cell into def_. The row must be a valid index of def_.columns, which cellEdited
// checks beforehand. Any text but 贷 counts as debit, and any but 余额 as amount.
void frmDlzDY::readCell(int row, int col)
{
    DlzDefColumn& c = def_.columns[row];
    const QString text = grdItem->item(row, col) ? grdItem->item(row, col)->text() : QString();
    switch (col) {
    case kDefColDir: c.debit = text != QStringLiteral("贷"); break;
    case kDefColCode: c.code = text.trimmed(); break;
    case kDefColCaption: c.caption = dlzCaption(text); break;
    case kDefColMethod:
        c.amount = text != QStringLiteral("余额");
        // The behind layout has one method for all columns: setting one of three to 余额 sets the
        // other two as well, and the refill in cellEdited shows it.
        if (!def_.front)
            for (DlzDefColumn& other : def_.columns) other.amount = c.amount;
        break;
    case kDefColOutput: c.output = dlzOutputOf(text); break;
    default: break;
    }
}

// Takes over an edit: readCell stores it, the checks follow, and the grid is redrawn from def_ so
// that it shows what was accepted. Changes made by fillGrid itself are skipped through filling_.
void frmDlzDY::cellEdited(int row, int col)
{
    if (filling_ || row < 0 || row >= def_.columns.size()) return;
    try {
        // readCell overwrites the code before it is checked, so the old one is kept: if 501 is
        // changed to a code that is refused, 501 comes back.
        const QString before = def_.columns[row].code;
        readCell(row, col);
        QString message;
        if (col == kDefColCode) {
            // The check works on local copies; code and caption go back into def_ only when it
            // returns no message.
            QString code = def_.columns[row].code, caption = def_.columns[row].caption;
            message = checkDlzColumnCode(*sys_, def_.columns, row, code, caption);
            if (message.isEmpty()) {
                def_.columns[row].code = code;
                def_.columns[row].caption = caption;
            } else {
                def_.columns[row].code = before;
            }
        } else if (col == kDefColCaption && def_.columns[row].caption.isEmpty()) {
            message = QStringLiteral("栏目名称必须输入！");
        }
        // The refill comes before the message, so a restored code is already visible behind the
        // box, and before editItem, which needs the new item.
        fillGrid();
        if (!message.isEmpty()) {
            warn(message);
            focusCell(row, col);
            grdItem->editItem(grdItem->item(row, col));
        } else if (col == kDefColDir && def_.columns[row].code.isEmpty()) {
            focusCell(row, kDefColCode);
        } else {
            grdItem->setCurrentCell(row, col);
        }
    } catch (const DbError& e) {
        warn(e.description());
    }
}

bool frmDlzDY::save()
{
    // Enter that ends a cell's edit does not save.
    const QWidget* focus = QApplication::focusWidget();
    // A focused widget inside the grid means a cell editor is open. Its text may not have reached
    // def_ yet, so the save is turned down; focus on the grid itself is no obstacle.
    if (focus && focus != grdItem && grdItem->isAncestorOf(focus)) return false;
    // Name and remark are copied only here; until a save, definition() still returns the loaded
    // ones, whatever the boxes show.
    def_.name = txtName->text();
    def_.remark = txtContent->text();
    if (def_.front) def_.outputBalance = chkYe->isChecked();
    DbConnection& c = *sys_->AccConn();
    try {
        const DlzCheck check = checkDlzDefinition(*sys_, c, def_, original_);
        if (!check.ok()) {
            warn(check.message);
            // The failed check names the place to correct: the add button, the name box or the
            // code cell of the row concerned.
            if (check.field == DlzCheck::Add) cmdAdd->setFocus();
            else if (check.field == DlzCheck::Name) txtName->setFocus();
            else focusCell(check.row, kDefColCode);
            return false;
        }
        saveDlzDefinition(c, def_, original_, held_);
    } catch (const DbError& e) {
        // Nothing was written; the dialog stays open with what was typed.
        warn(QStringLiteral("多栏账保存失败：") + e.description());
        return false;
    }
    // What was just written becomes the new basis: a second save must look for the rows under this
    // name and with these ids, not under those first loaded. The refill updates the hidden id
    // cells.
    original_ = def_.name;
    held_.clear();
    for (const DlzDefColumn& col : def_.columns) held_ << col.id;
    saved_ = def_.name;
    fillGrid();
    return true;
}

void frmDlzDY::reject() { QDialog::reject(); }

// Both OK and Cancel end here, so the task GL0309 is given back either way. Nothing in this class
// takes the task.
void frmDlzDY::done(int r)
{
    bookTask(QStringLiteral("GL0309"), 0);
    QDialog::done(r);
}

} // namespace gl::books::multicol

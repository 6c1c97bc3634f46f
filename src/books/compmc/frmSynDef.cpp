/*
 * Edits a multi-column ledger definition in three dialogs that share one SynDef held in memory.
 * frmSynDef owns it and opens frmSynItemDef for a column group and frmSynCalc for a calculated
 * column; each of those works in its own controls and writes to the shared definition only when
 * its confirm() has passed the checks, so cancelling leaves it as it was. Nothing reaches the
 * database before frmSynDef::confirm() calls SaveSynDef(). Groups, items and operands are tied
 * together by group numbers and by names, so deleting renumbers and renaming is restricted while a
 * calculated column uses a group.
 */
#include "books/compmc/frmSynDef.h"

#include "books/frame/BookRefPicker.h"
#include "books/multicol/DlzUi.h"
#include "common/Refer.h"

#include "books/compmc/SynEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/TextBytes.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace gl::books::compmc {

namespace {

void synDefInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
bool synDefAsk(const QString& text)
{
    // The second button, No, is the default, so a stray Enter does not delete anything.
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("提示信息")) == ui::vbYes;
}

// The object name matters beyond styling: frmSynDef::confirm() finds the add button by it.
QPushButton* synButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// 确定 (default, closes when confirm agrees) and 取消 on a row of their own.
QHBoxLayout* synOkCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel, const std::function<bool()>& confirm)
{
    ok = synButton(QStringLiteral("确定"), QStringLiteral("cmdOK"), d);
    ok->setDefault(true);
    cancel = synButton(QStringLiteral("取消"), QStringLiteral("cmdCancel"), d);
    // confirm is captured by value because the click comes long after this function has returned
    // and its argument is gone.
    QObject::connect(ok, &QPushButton::clicked, d, [d, confirm] {
        if (confirm()) d->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// User-defined items a group may select: 1, 2, 3 and 8 to 14.
const int kSynGroupDefs[] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14};

// These are grid column numbers and must match the header labels and the argument order of
// setRow(). Column 0 exists but is hidden.
enum SynItemCol { icDir = 1, icCode = 2, icAss = 3, icDef = 4, icName = 5, icMode = 6, icOut = 7 };

// The account, auxiliary item and user-defined value cells with their lookups.
class SynRefDelegate : public QStyledItemDelegate {
public:
    // refused: the row may not be edited (it says why); the edit closes at once.
    SynRefDelegate(std::function<QString(int col, const QString& typed)> pick, std::function<bool(int row)> refused, QObject* parent)
        : QStyledItemDelegate(parent), pick_(std::move(pick)), refused_(std::move(refused))
    {
    }
    // Returning null makes the view open no editor, which is how a refused row stays unchanged.
    // Columns other than account, auxiliary item and value get the standard editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (refused_ && refused_(index.row())) return nullptr;
        const int col = index.column();
        if (col != icCode && col != icAss && col != icDef) return QStyledItemDelegate::createEditor(parent, option, index);
        // A copy of the callback goes into the picker, so the picker does not reach back into the
        // delegate's member.
        auto pick = pick_;
        BookRefPicker* box = BookRefPicker::cellEditor(parent, this, index, [pick, col](const QString& typed) { return pick(col, typed); });
        box->edit()->setMaxLength(col == icCode ? 15 : 60);
        return box;
    }

private:
    std::function<QString(int, const QString&)> pick_;
    std::function<bool(int)> refused_;
};

} // namespace

// Every nested dialog is run through this one function object, shared by all instances. It is
// returned by reference, so assigning to it replaces how the dialogs are executed; the replacement
// has to return a QDialog result code, since callers compare it with Accepted.
std::function<int(QDialog*)>& frmSynDef::execHook()
{
    static std::function<int(QDialog*)> hook = [](QDialog* d) { return d->exec(); };
    return hook;
}

// The session must not be null here: it is used at once for the class list and the captions. An
// empty name opens a blank definition, and a name that loads opens that definition for editing.
frmSynDef::frmSynDef(std::shared_ptr<SysObject> sys, const QString& name, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmSynDef"));
    setWindowTitle(QStringLiteral("综合多栏明细账定义"));
    ui::bindHelpKey(this, QStringLiteral("90200220"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(30);
    txtText = new QLineEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setMaxLength(30);
    cboAssType = new QComboBox(this);
    cboAssType->setObjectName(QStringLiteral("cboAssType"));
    cboAssType->addItem(QStringLiteral("无"));
    cboAssType->addItems(SynAssKinds());
    cboItemClass = new QComboBox(this);
    cboItemClass->setObjectName(QStringLiteral("cboItemClass"));
    cboItemClass->addItem(QStringLiteral("无"));
    DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cItem_Class, cItem_Name FROM fitem ORDER BY cItem_Class"));
    for (; !rs.Eof(); rs.MoveNext()) cboItemClass->addItem(rs.str(QStringLiteral("cItem_Name")), rs.str(QStringLiteral("cItem_Class")));
    cboItemClass->setEnabled(false);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("多栏账名称"), this), 0, 0);
    head->addWidget(txtName, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("备注"), this), 0, 2);
    head->addWidget(txtText, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("辅助核算"), this), 1, 0);
    head->addWidget(cboAssType, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("项目大类"), this), 1, 2);
    head->addWidget(cboItemClass, 1, 3);

    auto* defs = new QGroupBox(QStringLiteral("列示自定义项"), this);
    auto* dg = new QGridLayout(defs);
    const std::array<QString, 16> captions = SynDefCaptions(*sys_);
    for (int i = 0; i < 16; ++i) {
        chkSelDef[i] = new QCheckBox(captions[i], defs);
        chkSelDef[i]->setObjectName(QStringLiteral("chkSelDef%1").arg(i));
        // Four boxes to a row: index 6 lands in row 1, column 2.
        dg->addWidget(chkSelDef[i], i / 4, i % 4);
    }
    // Builds a titled list with its three buttons, stores the list through the reference argument
    // and returns the buttons in the order add, delete, modify. The button names get the suffixes
    // 0 to 2, so the add button of the groups is "cmdGroup0".
    auto listBox = [this](const QString& title, const QString& listName, const QString& btnName, QListWidget*& list) {
        auto* box = new QGroupBox(title, this);
        auto* h = new QHBoxLayout(box);
        list = new QListWidget(box);
        list->setObjectName(listName);
        h->addWidget(list);
        auto* v = new QVBoxLayout;
        QList<QPushButton*> out;
        const QStringList texts = {QStringLiteral("增加"), QStringLiteral("删除"), QStringLiteral("修改")};
        for (int i = 0; i < 3; ++i) {
            out << synButton(texts[i], btnName + QString::number(i), box);
            v->addWidget(out.last());
        }
        v->addStretch();
        h->addLayout(v);
        return std::make_pair(box, out);
    };
    auto [groupBox, groupButtons] = listBox(QStringLiteral("栏目组"), QStringLiteral("lstGroup"), QStringLiteral("cmdGroup"), lstGroup);
    auto [calcBox, calcButtons] = listBox(QStringLiteral("计算栏"), QStringLiteral("lstCalc"), QStringLiteral("cmdCalc"), lstCalc);
    connect(groupButtons[0], &QPushButton::clicked, this, [this] { groupAdd(); });
    connect(groupButtons[1], &QPushButton::clicked, this, [this] { groupDelete(); });
    connect(groupButtons[2], &QPushButton::clicked, this, [this] { groupModify(); });
    connect(calcButtons[0], &QPushButton::clicked, this, [this] { calcAdd(); });
    connect(calcButtons[1], &QPushButton::clicked, this, [this] { calcDelete(); });
    connect(calcButtons[2], &QPushButton::clicked, this, [this] { calcModify(); });
    connect(lstGroup, &QListWidget::itemDoubleClicked, this, [this] { groupModify(); });
    connect(lstCalc, &QListWidget::itemDoubleClicked, this, [this] { calcModify(); });
    auto* lists = new QHBoxLayout;
    lists->addWidget(groupBox);
    lists->addWidget(calcBox);

    QHBoxLayout* buttons = synOkCancel(this, cmdOK, cmdCancel, [this] { return confirm(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(defs);
    v->addLayout(lists);
    v->addLayout(buttons);

    connect(cboAssType, qOverload<int>(&QComboBox::activated), this, [this] {
        // The project kind needs a class. With only the "no class" entry in the list the choice is
        // taken back; otherwise the first real class, at index 1, is preselected.
        if (cboAssType->currentText() != QStringLiteral("项目核算")) {
            cboItemClass->setCurrentIndex(0);
            cboItemClass->setEnabled(false);
        } else if (cboItemClass->count() <= 1) {
            ui::MsgBox(QStringLiteral("项目大类不存在！"), ui::vbExclamation, QStringLiteral("提示信息"));
            cboAssType->setCurrentIndex(0);
        } else {
            cboItemClass->setEnabled(true);
            cboItemClass->setCurrentIndex(1);
        }
    });

    // oldName_ is set only when a stored definition was loaded. It stays empty for a new one, and
    // confirm() relies on this both for the duplicate check and for telling SaveSynDef() which
    // definition is being replaced.
    if (!name.trimmed().isEmpty() && LoadSynDef(*sys_->AccConn(), name, def_)) {
        oldName_ = def_.name;
        txtName->setText(def_.name);
        txtText->setText(def_.text);
        if (!def_.cass.isEmpty()) cboAssType->setCurrentText(def_.cass);
        if (def_.cass == QStringLiteral("项目核算")) {
            cboItemClass->setEnabled(true);
            cboItemClass->setCurrentIndex(std::max(0, cboItemClass->findData(def_.cClass)));
        }
        for (int i = 0; i < 16; ++i) chkSelDef[i]->setChecked(def_.defShown[i]);
    }
    // Runs after the boxes are set, because updateKindLock() derives the state of the class box
    // from the kind currently shown.
    refreshLists(0, 0);
    updateKindLock();
}

// Index 0 is the "none" entry. It is turned into an empty string so that its caption is never
// stored as a kind.
QString frmSynDef::assKind() const { return cboAssType->currentIndex() <= 0 ? QString() : cboAssType->currentText(); }
QString frmSynDef::itemClass() const { return cboItemClass->currentIndex() <= 0 ? QString() : cboItemClass->currentData().toString(); }

// The list rows follow the order of def_.groups and def_.calcs, so a row number serves directly as
// an index into them; the other methods depend on this. A row outside the list, such as -1 when it
// is empty, selects nothing.
void frmSynDef::refreshLists(int groupRow, int calcRow)
{
    lstGroup->clear();
    for (const SynGroup& g : def_.groups) lstGroup->addItem(g.cSubName);
    lstCalc->clear();
    for (const SynGroup& c : def_.calcs) lstCalc->addItem(c.cSubName);
    if (groupRow >= 0 && groupRow < lstGroup->count()) lstGroup->setCurrentRow(groupRow);
    if (calcRow >= 0 && calcRow < lstCalc->count()) lstCalc->setCurrentRow(calcRow);
}

// Auxiliary codes belong to one kind and, for projects, to one class. As soon as any item holds
// such a code both boxes are locked, since another kind would leave the code without meaning. It
// has to run after every change to the items.
void frmSynDef::updateKindLock()
{
    bool any = false;
    for (const SynItem& it : def_.items) any = any || !it.cAss_Code.isEmpty();
    cboAssType->setEnabled(!any);
    cboItemClass->setEnabled(!any && cboAssType->currentText() == QStringLiteral("项目核算"));
}

void frmSynDef::groupAdd()
{
    if (def_.groups.size() >= 5) {
        synDefInfo(QStringLiteral("您最多只能定义五组栏目！"));
        return;
    }
    // -1 opens the dialog for a new group. It receives def_ itself and appends to it on OK, so
    // after acceptance the new group is the last one.
    frmSynItemDef dlg(sys_, def_, -1, assKind(), itemClass(), this);
    if (execHook()(&dlg) == QDialog::Accepted) refreshLists(int(def_.groups.size()) - 1, lstCalc->currentRow());
    updateKindLock();
}

void frmSynDef::groupModify()
{
    if (lstGroup->count() == 0) return;
    if (lstGroup->currentRow() < 0) {
        synDefInfo(QStringLiteral("请选择要修改的栏目！"));
        return;
    }
    const int row = lstGroup->currentRow();
    frmSynItemDef dlg(sys_, def_, row, assKind(), itemClass(), this);
    if (execHook()(&dlg) == QDialog::Accepted) refreshLists(row, lstCalc->currentRow());
    updateKindLock();
}

void frmSynDef::groupDelete()
{
    if (lstGroup->count() == 0) return;
    const int row = lstGroup->currentRow();
    if (row < 0) {
        synDefInfo(QStringLiteral("请选择要删除的栏目！"));
        return;
    }
    // Operands name their group by number, kept as text in cCodes. A group still referred to
    // cannot go, or the calculated column would lose an operand.
    const int num = def_.groups[row].iGroupNum;
    for (const SynItem& op : def_.calcItems)
        if (op.cCodes.toInt() == num) {
            synDefInfo(QStringLiteral("栏目组已在计算栏中使用，不能删除！"));
            return;
        }
    if (!synDefAsk(QStringLiteral("是否真的删除栏目组（") + def_.groups[row].cSubName + QStringLiteral("）？"))) return;
    // Compaction: groups renumbered in order, their items follow, operands take the new numbers.
    def_.groups.removeAt(row);
    // The item list is rebuilt from the remaining groups, which is also what drops the deleted
    // group's items. With groups 1, 2 and 3 and the second deleted, old 3 becomes 2, its items
    // follow, and an operand with "3" is changed to "2".
    QVector<SynItem> items;
    QHash<int, int> renum;
    int sub = 0;
    for (int gi = 0; gi < def_.groups.size(); ++gi) {
        const int oldNum = def_.groups[gi].iGroupNum;
        renum.insert(oldNum, gi + 1);
        // Reading by the old number works because def_.items stays untouched until the loop is
        // over.
        for (int i : def_.itemsOf(oldNum)) {
            SynItem it = def_.items[i];
            it.iGroupNum = gi + 1;
            // The count runs on across the groups: two items in the first group get 1 and 2, and
            // the next group starts at 3.
            it.iSubNum = ++sub;
            items << it;
        }
        def_.groups[gi].iGroupNum = gi + 1;
    }
    def_.items = items;
    // Each operand is looked up once in the map of old to new numbers, so a number that was just
    // changed cannot be changed a second time.
    for (SynItem& op : def_.calcItems)
        if (renum.contains(op.cCodes.toInt())) op.cCodes = QString::number(renum.value(op.cCodes.toInt()));
    // The selection stays at the same row, or moves to the new last row when the last group was
    // deleted. With no group left this gives -1 and nothing is selected.
    refreshLists(std::min(row, int(def_.groups.size()) - 1), lstCalc->currentRow());
    updateKindLock();
    lstGroup->setFocus();
}

void frmSynDef::calcAdd()
{
    // The operands of a formula are taken from the groups, so without a group there would be
    // nothing to choose.
    if (def_.groups.isEmpty()) {
        synDefInfo(QStringLiteral("请先定义栏目组！"));
        return;
    }
    if (def_.calcs.size() >= 10) {
        synDefInfo(QStringLiteral("您最多只能定义十组计算栏！"));
        return;
    }
    frmSynCalc dlg(def_, -1, this);
    if (execHook()(&dlg) == QDialog::Accepted) refreshLists(lstGroup->currentRow(), int(def_.calcs.size()) - 1);
}

void frmSynDef::calcModify()
{
    if (def_.groups.isEmpty()) {
        synDefInfo(QStringLiteral("请先定义栏目组！"));
        return;
    }
    // Double-clicking the list also arrives here, so an empty list and a missing selection are
    // both handled before the row is used as an index.
    if (lstCalc->count() == 0) return;
    if (lstCalc->currentRow() < 0) {
        synDefInfo(QStringLiteral("请选择要修改的计算栏！"));
        return;
    }
    const int row = lstCalc->currentRow();
    frmSynCalc dlg(def_, row, this);
    if (execHook()(&dlg) == QDialog::Accepted) refreshLists(lstGroup->currentRow(), row);
}

void frmSynDef::calcDelete()
{
    if (def_.groups.isEmpty()) {
        synDefInfo(QStringLiteral("请先定义栏目组！"));
        return;
    }
    if (lstCalc->count() == 0) return;
    const int row = lstCalc->currentRow();
    if (row < 0) {
        synDefInfo(QStringLiteral("请选择要删除的计算栏！"));
        return;
    }
    if (!synDefAsk(QStringLiteral("是否真的删除计算栏（") + def_.calcs[row].cSubName + QStringLiteral("）？"))) return;
    // The number is read before the removal, because row then stands for the next calculated
    // column or for none.
    const int num = def_.calcs[row].iGroupNum;
    def_.calcs.removeAt(row);
    def_.calcItems.removeIf([num](const SynItem& op) { return op.iGroupNum == num; });
    for (int ci = 0; ci < def_.calcs.size(); ++ci) {
        const int oldNum = def_.calcs[ci].iGroupNum;
        // New numbers are first written as negatives, so an operand already renumbered cannot
        // match an old number in a later pass. With 1, 2 and 3 and the first deleted, the operands
        // of 2 become -1 and those of 3 become -2; the loop after this one turns them into 1 and
        // 2.
        for (SynItem& op : def_.calcItems)
            if (op.iGroupNum == oldNum) op.iGroupNum = -(ci + 1);
        def_.calcs[ci].iGroupNum = ci + 1;
    }
    for (SynItem& op : def_.calcItems) op.iGroupNum = -op.iGroupNum;
    refreshLists(lstGroup->currentRow(), std::min(row, int(def_.calcs.size()) - 1));
    lstCalc->setFocus();
}

// The checks run from the name down to the groups, and the first failure sets the focus and keeps
// the dialog open. The header fields are copied into def_ only after all of them pass; the groups
// and calculated columns are already there from the nested dialogs.
bool frmSynDef::confirm()
{
    const QString name = txtName->text().trimmed();
    if (name.isEmpty()) {
        synDefInfo(QStringLiteral("多栏账名称不能为空！"));
        txtName->setFocus();
        return false;
    }
    // An unchanged name is exempt, since the stored definition would otherwise count as its own
    // duplicate.
    if (name != oldName_ && SynDefExists(*sys_->AccConn(), name)) {
        synDefInfo(QStringLiteral("多栏账名称重复！"));
        txtName->setFocus();
        return false;
    }
    if (cboAssType->currentText() == QStringLiteral("项目核算") && cboItemClass->currentIndex() <= 0) {
        synDefInfo(QStringLiteral("请定义项目大类！"));
        cboItemClass->setFocus();
        return false;
    }
    if (def_.groups.isEmpty()) {
        synDefInfo(QStringLiteral("您至少定义一个栏目组！"));
        if (auto* add = findChild<QPushButton*>(QStringLiteral("cmdGroup0"))) add->setFocus();
        return false;
    }
    def_.name = name;
    def_.text = txtText->text().trimmed();
    def_.cass = assKind();
    def_.cClass = itemClass();
    for (int i = 0; i < 16; ++i) def_.defShown[i] = chkSelDef[i]->isChecked();
    // A definition refused by SaveSynDef() and a database error both return false, so the user's
    // input stays on screen and can be corrected or saved again.
    try {
        SaveSynDef(*sys_->AccConn(), def_, oldName_);
    } catch (const std::invalid_argument& e) {
        synDefInfo(QString::fromUtf8(e.what()));
        return false;
    } catch (const DbError& e) {
        ui::MsgBox(QString::number(e.number()) + e.description(), ui::vbOKOnly, QString());
        return false;
    }
    return true;
}

// ---- column group ----

frmSynItemDef::frmSynItemDef(std::shared_ptr<SysObject> sys, SynDef& def, int group, const QString& assKind,
                             const QString& itemClass, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), def_(def), group_(group), assKind_(assKind), itemClass_(itemClass)
{
    // group_ is an index into def_.groups, or negative for a new group. The grid is the working
    // copy: rows are added, moved and deleted there, and def_ changes only in confirm().
    setObjectName(QStringLiteral("frmSynItemDef"));
    setWindowTitle(QStringLiteral("综合多栏账栏目定义"));
    txtGpName = new QLineEdit(this);
    txtGpName->setObjectName(QStringLiteral("txtGpName"));
    // Typing a new name of a group the calculated columns use is refused at once.
    connect(txtGpName, &QLineEdit::textEdited, this, [this](const QString& t) { groupNameFree(t.trimmed()); });
    cboKm = new QComboBox(this);
    cboKm->setObjectName(QStringLiteral("cboKm"));
    cboKm->setEditable(true);
    // The entry shows code and name, but the bare code is its data. Everything that needs the
    // group's account reads currentData().
    DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code ORDER BY ccode"));
    for (; !rs.Eof(); rs.MoveNext())
        cboKm->addItem(rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")),
                       rs.str(QStringLiteral("ccode")));
    cboGpDef = new QComboBox(this);
    cboGpDef->setObjectName(QStringLiteral("cboGpDef"));
    const std::array<QString, 16> captions = SynDefCaptions(*sys_);
    // The box skips some items, so its index is not the item number: index 4 stands for item 8.
    // captions starts at item 1, hence n - 1. pickCell() maps the index back through the same
    // array.
    for (int n : kSynGroupDefs) cboGpDef->addItem(n == 0 ? QStringLiteral("无") : captions[n - 1]);
    chkYe = new QCheckBox(QStringLiteral("输出余额"), this);
    chkYe->setObjectName(QStringLiteral("chkYe"));
    grdItemDef = new QTableWidget(0, 8, this);
    grdItemDef->setObjectName(QStringLiteral("grdItemDef"));
    grdItemDef->setHorizontalHeaderLabels({QString(), QStringLiteral("方向"), QStringLiteral("科目编码"), QStringLiteral("辅助项"),
                                           QStringLiteral("自定义项"), QStringLiteral("栏目名称"), QStringLiteral("分析方式"),
                                           QStringLiteral("输出内容")});
    grdItemDef->setColumnHidden(0, true);
    grdItemDef->verticalHeader()->hide();
    grdItemDef->setMinimumWidth(720);
    auto* lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lblAssMsg"));
    if (!assKind_.isEmpty()) {
        QString t = QStringLiteral("辅助核算：") + assKind_;
        if (assKind_ == QStringLiteral("项目核算")) {
            ItemClassRec r;
            sys_->GetItemClass(itemClass_, r);
            t += QStringLiteral("（项目大类：") + r.Name + QStringLiteral("）");
        }
        lbl->setText(t);
    }
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("栏目组名"), this), 0, 0);
    head->addWidget(txtGpName, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("核算科目"), this), 0, 2);
    head->addWidget(cboKm, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("自定义项"), this), 1, 0);
    head->addWidget(cboGpDef, 1, 1);
    head->addWidget(chkYe, 1, 2);
    head->addWidget(lbl, 1, 3);
    auto* add = synButton(QStringLiteral("增加栏目"), QStringLiteral("cmdAddItem"), this);
    auto* del = synButton(QStringLiteral("删除栏目"), QStringLiteral("cmdItemDele"), this);
    auto* up = synButton(QStringLiteral("上移"), QStringLiteral("cmdUp"), this);
    auto* down = synButton(QStringLiteral("下移"), QStringLiteral("cmdDown"), this);
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteRow(grdItemDef->currentRow()); });
    connect(up, &QPushButton::clicked, this, [this] { moveRow(grdItemDef->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveRow(grdItemDef->currentRow(), 1); });
    auto* box = new QGroupBox(QStringLiteral("栏目定义"), this);
    auto* bh = new QHBoxLayout(box);
    bh->addWidget(grdItemDef);
    auto* bv = new QVBoxLayout;
    for (QPushButton* b : {add, del, up, down}) bv->addWidget(b);
    bv->addStretch();
    bh->addLayout(bv);
    QHBoxLayout* buttons = synOkCancel(this, cmdOK, cmdCancel, [this] { return confirm(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(box);
    v->addLayout(buttons);

    if (group_ >= 0 && group_ < def_.groups.size()) {
        const SynGroup& g = def_.groups[group_];
        txtGpName->setText(g.cSubName);
        // The account and the user-defined item are set before any row is added, because addRow()
        // reads both to choose the direction and to lock cells.
        cboKm->setCurrentIndex(std::max(0, cboKm->findData(g.cCode)));
        cboGpDef->setCurrentIndex(SynDefIndex(g.cDef));
        chkYe->setChecked(g.bYe);
        for (int i : def_.itemsOf(g.iGroupNum)) {
            const SynItem& it = def_.items[i];
            addRow();
            const int r = grdItemDef->rowCount() - 1;
            // addRow() leaves filling_ false, so it is set again for each row. With it set,
            // setRow() writes the stored values as they are; otherwise commitCell() would replace
            // the stored column names with derived ones.
            filling_ = true;
            setRow(r, it.bd_c ? QStringLiteral("借") : QStringLiteral("贷"), it.cCodes, it.cAss_Code, it.cDef_name, it.cNames,
                   it.bDouble ? QStringLiteral("余额") : QStringLiteral("金额"), SynOutputLabel(it.is_f));
            filling_ = false;
        }
    }
    // filling_ separates edits by the user from writes by the code. Any code that changes cells
    // has to set it, or this handler commits the half-finished row.
    connect(grdItemDef, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (!filling_) commitCell(r, c);
    });
    grdItemDef->setItemDelegate(new SynRefDelegate(
        [this](int col, const QString& typed) { return pickCell(col, typed); },
        [this](int row) {
            // An item a calculated column reads keeps its definition.
            if (!usedByCalc(rowText(row, icName))) return false;
            synDefInfo(QStringLiteral("此栏目已经在计算栏中使用,不能修改！"));
            return true;
        },
        grdItemDef));
    // The group's user-defined item: a value column to fill, or none while no row holds a value.
    auto lastDef = std::make_shared<int>(cboGpDef->currentIndex());
    // The box already shows the new choice when this runs, so the last accepted index is kept in
    // lastDef to go back to. It is a shared pointer because it has to outlive the constructor and
    // be changed from within the lambda.
    connect(cboGpDef, qOverload<int>(&QComboBox::activated), this, [this, lastDef](int index) {
        if (index == 0)
            for (int r = 0; r < grdItemDef->rowCount(); ++r)
                if (!rowText(r, icDef).isEmpty()) {
                    synDefInfo(QStringLiteral("还有自定义项定义,不能取消自定义项！"));
                    cboGpDef->setCurrentIndex(*lastDef);
                    return;
                }
        *lastDef = index;
        // Changing flags or background also raises cellChanged, which would commit every value
        // cell and rebuild the column names.
        filling_ = true;
        for (int r = 0; r < grdItemDef->rowCount(); ++r)
            if (QTableWidgetItem* it = grdItemDef->item(r, icDef)) {
                it->setFlags(index == 0 ? it->flags() & ~Qt::ItemIsEditable : it->flags() | Qt::ItemIsEditable);
                it->setBackground(index == 0 ? QBrush(QColor(0xEE, 0xEE, 0xD6)) : QBrush());
            }
        filling_ = false;
    });
}

// Direction, mode and output are combo boxes placed over the cells, so their text comes from the
// widget and not from an item. A missing widget or item reads as empty text.
QString frmSynItemDef::rowText(int row, int col) const
{
    if (col == icDir || col == icMode || col == icOut) {
        auto* box = qobject_cast<QComboBox*>(grdItemDef->cellWidget(row, col));
        return box ? box->currentText() : QString();
    }
    const QTableWidgetItem* it = grdItemDef->item(row, col);
    return it ? it->text().trimmed() : QString();
}

void frmSynItemDef::addRow()
{
    const int r = grdItemDef->rowCount();
    filling_ = true;
    grdItemDef->insertRow(r);
    auto combo = [&](int col, const QStringList& items, const QString& current) {
        auto* box = new QComboBox(grdItemDef);
        box->addItems(items);
        box->setCurrentText(current);
        grdItemDef->setCellWidget(r, col, box);
    };
    const QString code = cboKm->currentData().toString();
    // A new row starts with the direction of the group's account, or debit when no account is
    // chosen.
    const bool debit = code.isEmpty() || sys_->KmField(code, 7).toBool();
    combo(icDir, {QStringLiteral("借"), QStringLiteral("贷")}, debit ? QStringLiteral("借") : QStringLiteral("贷"));
    combo(icMode, {QStringLiteral("金额"), QStringLiteral("余额")}, QStringLiteral("金额"));
    combo(icOut, {QStringLiteral("金额"), QStringLiteral("数量金额"), QStringLiteral("外币金额"), QStringLiteral("数量外币")},
          QStringLiteral("金额"));
    for (int c : {icCode, icAss, icDef, icName}) {
        auto* item = new QTableWidgetItem;
        // Locked cells: no auxiliary item without a kind, no value without the group's item.
        if ((c == icAss && assKind_.isEmpty()) || (c == icDef && cboGpDef->currentIndex() == 0)) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(QColor(0xEE, 0xEE, 0xD6));
        }
        grdItemDef->setItem(r, c, item);
    }
    filling_ = false;
    grdItemDef->setCurrentCell(r, icCode);
}

// Operands refer to an item by the text "group_item". The stored operand may be shorter than that
// text, so the comparison cuts the text to the operand's byte length: for "A_Sales" an operand
// "A_Sal" of 5 bytes matches. Operands ending in 合计 are left out and do not hold a single item. A
// new group has no number yet and cannot be in use.
bool frmSynItemDef::usedByCalc(const QString& itemName) const
{
    if (group_ < 0) return false;
    const QString text = def_.groups[group_].cSubName + QLatin1Char('_') + itemName;
    for (const SynItem& op : def_.calcItems)
        if (op.cCodes.toInt() == def_.groups[group_].iGroupNum && cutTextBytes(text, textBytes(op.cNames)) == op.cNames &&
            !op.cNames.endsWith(QStringLiteral("合计")))
            return true;
    return false;
}

// Returns the text to put into the cell, or an empty string when nothing was picked. For
// departments, persons, customers and suppliers this is the name, and commitCell() then resolves
// it to the code; projects and user-defined values give the code directly.
QString frmSynItemDef::pickCell(int col, const QString& typed)
{
    if (col == icCode) return multicol::dlzPickAccount(*sys_, typed);
    QString text, code;
    QVariant name;
    if (col == icAss) {
        static const QList<QPair<QString, int>> kinds{{QStringLiteral("部门核算"), common::rfDept},
                                                      {QStringLiteral("个人往来"), common::rfPerson},
                                                      {QStringLiteral("客户往来"), common::rfCustomer},
                                                      {QStringLiteral("供应商往来"), common::rfVendor}};
        if (assKind_ == QStringLiteral("项目核算")) {
            // The project lookup expects the class in front of the search text, separated by a
            // space.
            text = itemClass_ + QLatin1Char(' ') + typed.trimmed();
            common::ShowRefer(multicol::dlzReferContext(*sys_), common::rfItem, text, code, name);
            return code.isEmpty() ? QString() : code;
        }
        for (const auto& [kind, refer] : kinds)
            if (assKind_ == kind) {
                text = typed.trimmed();
                common::ShowRefer(multicol::dlzReferContext(*sys_), refer, text, code, name);
                return code.isEmpty() ? QString() : name.toString();
            }
        return QString();
    }
    // The group's user-defined item: its values.
    const int i = cboGpDef->currentIndex();
    const int n = i > 0 && i < int(std::size(kSynGroupDefs)) ? kSynGroupDefs[i] : 0;
    if (n <= 0) return QString();
    // Only a text item has a list of values to pick from.
    UserDefRec item;
    if (!sys_->GetUserDefItem(QStringLiteral("define%1").arg(n), item) || item.Type != QStringLiteral("文本")) return QString();
    // The item number goes in front as two digits: item 8 with "abc" typed gives "08 abc".
    text = QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0')) + typed.trimmed();
    common::ShowRefer(multicol::dlzReferContext(*sys_), common::rfUserDefine, text, code, name);
    return code.isEmpty() ? QString() : code;
}

// Operand texts begin with the group's name, so renaming a used group would cut the link to them.
// The check runs on every keystroke and again in confirm(). Restoring the old name with setText()
// does not raise textEdited, so it does not call itself.
bool frmSynItemDef::groupNameFree(const QString& name)
{
    if (group_ < 0 || name == def_.groups[group_].cSubName) return true;
    const QString old = def_.groups[group_].cSubName;
    for (const SynItem& op : def_.calcItems)
        if (op.cCodes.toInt() == def_.groups[group_].iGroupNum && op.cNames.startsWith(old)) {
            synDefInfo(QStringLiteral("栏目组已在计算栏中使用，不能修改栏目组名称！"));
            txtGpName->setText(old);
            return false;
        }
    return true;
}

bool frmSynItemDef::deleteRow(int row)
{
    // currentRow() is -1 when no cell is current, and the button passes it on unchecked.
    if (row < 0 || row >= grdItemDef->rowCount()) return false;
    if (usedByCalc(rowText(row, icName))) {
        synDefInfo(QStringLiteral("此栏目已经在计算栏中使用,不能删除！"));
        return false;
    }
    if (!synDefAsk(QStringLiteral("确实删除此栏目吗？"))) return false;
    grdItemDef->removeRow(row);
    return true;
}

// The two rows exchange their contents rather than their places, because the combo boxes are cell
// widgets bound to their cells. Columns 1 to 7 land in positions 0 to 6, which is the argument
// order of setRow(). filling_ is set so that edited column names are carried over instead of being
// derived again.
void frmSynItemDef::moveRow(int row, int by)
{
    const int to = row + by;
    if (row < 0 || to < 0 || to >= grdItemDef->rowCount()) return;
    QStringList a, b;
    for (int c = 1; c <= 7; ++c) {
        a << rowText(row, c);
        b << rowText(to, c);
    }
    filling_ = true;
    setRow(row, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    setRow(to, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    filling_ = false;
    grdItemDef->setCurrentCell(to, icCode);
}

// Resolves the other way round from commitCell(): mode 1 gives the text for the column name, where
// mode 0 there gives the code. Without a known kind the code itself is returned.
QString frmSynItemDef::assText(const QString& code) const
{
    if (assKind_ == QStringLiteral("部门核算")) return sys_->ResolveDept(code, 1);
    if (assKind_ == QStringLiteral("项目核算")) return sys_->ResolveItem(itemClass_, code, 1);
    if (assKind_ == QStringLiteral("个人往来")) return sys_->ResolvePerson(code, 1);
    if (assKind_ == QStringLiteral("客户往来")) return sys_->ResolveCus(code, 1);
    if (assKind_ == QStringLiteral("供应商往来")) return sys_->ResolveVen(code, 1);
    return code;
}

bool frmSynItemDef::setRow(int row, const QString& dir, const QString& code, const QString& ass, const QString& defValue,
                           const QString& name, const QString& mode, const QString& output)
{
    auto setCombo = [&](int col, const QString& t) {
        if (auto* box = qobject_cast<QComboBox*>(grdItemDef->cellWidget(row, col))) box->setCurrentText(t);
    };
    auto setText = [&](int col, const QString& t) {
        if (!grdItemDef->item(row, col)) grdItemDef->setItem(row, col, new QTableWidgetItem);
        grdItemDef->item(row, col)->setText(t);
    };
    // The method works in two ways, depending on filling_ at entry. If it was set, the values are
    // only written and the result is true. If not, the account, auxiliary item and value are
    // checked as if typed, and the first refusal returns false.
    const bool was = filling_;
    filling_ = true;
    setCombo(icDir, dir);
    setCombo(icMode, mode);
    setCombo(icOut, output);
    setText(icCode, code);
    setText(icAss, ass);
    setText(icDef, defValue);
    setText(icName, name);
    filling_ = was;
    if (was) return true;
    for (int c : {icCode, icAss, icDef})
        if (!commitCell(row, c)) return false;
    // The commits above overwrote the name with the derived one, so a given name has to be written
    // again afterwards.
    if (!name.isEmpty()) setText(icName, name);
    return true;
}

// Checks one edited cell and replaces typed text by its code. Apart from the name column, a valid
// entry also rebuilds the column name, so a name typed by hand lasts only until the account,
// auxiliary item or value of its row is changed.
bool frmSynItemDef::commitCell(int row, int col)
{
    if (col != icCode && col != icAss && col != icDef && col != icName) return true;
    const QString text = rowText(row, col);
    // A refused entry is cleared with filling_ set; otherwise emptying the account cell would
    // raise the next refusal at once.
    auto refuse = [&](const QString& msg) {
        synDefInfo(msg);
        filling_ = true;
        grdItemDef->item(row, col)->setText(QString());
        filling_ = false;
        return false;
    };
    if (col == icCode) {
        if (text.isEmpty()) return refuse(QStringLiteral("科目编码必须输入！"));
        const QString code = sys_->ResolveKm(text, SysObject::kKmMarkAmbiguous);
        if (code.isEmpty()) return refuse(QStringLiteral("科目编码输入错误！"));
        // With kKmMarkAmbiguous a single blank stands for a text that fits several accounts, while
        // an empty result means no account was found.
        if (code == QLatin1String(" ")) return refuse(QStringLiteral("请选择一具体科目！"));
        // Only the first-level part is compared. With a first level of 4 digits, group account
        // 660201 accepts 6602 and 660202 but refuses 6601.
        const int len = sys_->GradeLen(0);
        if (code.left(len) != cboKm->currentData().toString().left(len))
            return refuse(QStringLiteral("栏目科目必须是核算科目的下级或同级科目！"));
        filling_ = true;
        grdItemDef->item(row, col)->setText(code);
        filling_ = false;
    } else if (col == icAss && !text.isEmpty()) {
        QString code, msg;
        if (assKind_ == QStringLiteral("客户往来")) code = sys_->ResolveCus(text, 0), msg = QStringLiteral("客户非法！");
        else if (assKind_ == QStringLiteral("供应商往来")) code = sys_->ResolveVen(text, 0), msg = QStringLiteral("供应商非法！");
        else if (assKind_ == QStringLiteral("个人往来")) code = sys_->ResolvePerson(text, 0), msg = QStringLiteral("个人非法！");
        else if (assKind_ == QStringLiteral("项目核算")) code = sys_->ResolveItem(itemClass_, text, 0), msg = QStringLiteral("项目非法！");
        else if (assKind_ == QStringLiteral("部门核算")) {
            code = sys_->ResolveDept(text, 0);
            msg = QStringLiteral("部门非法！");
            DeptRec d;
            // Only a department without subordinate levels is accepted. An unknown one has an
            // empty code, skips this test and is refused below with the general message.
            if (!code.isEmpty() && sys_->GetDept(code, d) && !d.IsEnd) return refuse(QStringLiteral("必须输入末级部门！"));
        } else return refuse(QStringLiteral("辅助项非法！"));
        if (code.isEmpty()) return refuse(msg);
        filling_ = true;
        grdItemDef->item(row, col)->setText(code);
        filling_ = false;
    } else if (col == icName) {
        if (text.isEmpty()) return refuse(QStringLiteral("栏目名称必须输入！"));
        // Returning here keeps the typed name; going on would overwrite it with the derived one.
        return true;
    }
    // The column name follows the account, the auxiliary item and the value.
    const QString code = rowText(row, icCode);
    if (code.isEmpty()) return true;
    QString name = sys_->KmName(code);
    // The parts are joined with underscores, for example account, department and value as
    // "Travel_Sales_X". The result is cut to 40 bytes, the same limit confirm() applies to typed
    // names.
    if (!rowText(row, icAss).isEmpty()) name += QLatin1Char('_') + assText(rowText(row, icAss));
    if (!rowText(row, icDef).isEmpty()) name += QLatin1Char('_') + rowText(row, icDef);
    filling_ = true;
    grdItemDef->item(row, icName)->setText(cutTextBytes(name, 40));
    filling_ = false;
    return true;
}

bool frmSynItemDef::confirm()
{
    if (grdItemDef->rowCount() == 0) {
        synDefInfo(QStringLiteral("请定义子栏目！"));
        grdItemDef->setFocus();
        return false;
    }
    const QString name = txtGpName->text().trimmed();
    if (name.isEmpty()) {
        synDefInfo(QStringLiteral("栏目组名称不能为空！"));
        return false;
    }
    const QString code = cboKm->currentData().toString();
    const int len = sys_->GradeLen(0);
    // Two groups may not share a first-level account. With a first level of 4 digits, a group on
    // 660101 rules out another on 6601 or 660102. The edited group itself is skipped, or it would
    // collide with its own stored name and account.
    for (int gi = 0; gi < def_.groups.size(); ++gi) {
        if (gi == group_) continue;
        if (def_.groups[gi].cSubName == name) {
            synDefInfo(QStringLiteral("栏目组名称不能相同！"));
            return false;
        }
        if (def_.groups[gi].cCode.left(len) == code.left(len)) {
            synDefInfo(QStringLiteral("栏目组之间的核算科目不能有相同的一级科目！"));
            cboKm->setFocus();
            return false;
        }
    }
    if (!groupNameFree(name)) return false;
    QStringList keys, names;
    // All rows are checked again although cells are checked on entry: a row just added is still
    // empty, and the group's account may have been changed after its items were entered.
    for (int r = 0; r < grdItemDef->rowCount(); ++r) {
        const QString c = rowText(r, icCode), n = rowText(r, icName);
        if (c.isEmpty()) {
            synDefInfo(QStringLiteral("科目编码必须输入！"));
            grdItemDef->setCurrentCell(r, icCode);
            return false;
        }
        if (c.left(len) != code.left(len)) {
            synDefInfo(QStringLiteral("栏目科目必须是核算科目的下级或同级科目！"));
            grdItemDef->setCurrentCell(r, icCode);
            return false;
        }
        if (n.isEmpty()) {
            synDefInfo(QStringLiteral("栏目名称必须输入！"));
            grdItemDef->setCurrentCell(r, icName);
            return false;
        }
        // The direction is not part of the key, so the same account cannot appear once as debit
        // and once as credit. The same account with two different auxiliary items gives two keys
        // and is allowed.
        const QString key = c + QLatin1Char(' ') + rowText(r, icAss) + QLatin1Char(' ') + rowText(r, icDef);
        if (keys.contains(key)) {
            synDefInfo(QStringLiteral("科目+辅助项+自定义项不能重复！"));
            grdItemDef->setCurrentCell(r, icCode);
            return false;
        }
        // Names have to be unique within the group because calculated columns refer to an item by
        // its name.
        if (names.contains(n)) {
            synDefInfo(QStringLiteral("栏目名称不能相同！"));
            grdItemDef->setCurrentCell(r, icName);
            return false;
        }
        keys << key;
        names << n;
    }
    SynGroup g;
    g.cSubName = name;
    g.cCode = code;
    g.cDef = SynDefCode(cboGpDef->currentIndex());
    g.bYe = chkYe->isChecked();
    QVector<SynItem> rows;
    for (int r = 0; r < grdItemDef->rowCount(); ++r) {
        SynItem it;
        it.bd_c = rowText(r, icDir) == QStringLiteral("借");
        it.cCodes = rowText(r, icCode);
        it.cAss_Code = rowText(r, icAss);
        it.cDef_name = rowText(r, icDef);
        // Cut here as well, since commitCell() shortens only the names it derives and not those
        // typed by hand.
        it.cNames = cutTextBytes(rowText(r, icName), 40);
        it.bSingle = rowText(r, icMode) == QStringLiteral("金额");
        it.bDouble = !it.bSingle;
        it.is_f = SynOutputKind(rowText(r, icOut));
        it.iSubNum = r + 1;
        rows << it;
    }
    if (group_ < 0) {
        // The next number is the count plus one, which is free only because groupDelete() keeps
        // the numbers gapless from 1.
        g.iGroupNum = int(def_.groups.size()) + 1;
        def_.groups << g;
        for (SynItem& it : rows) {
            it.iGroupNum = g.iGroupNum;
            def_.items << it;
        }
        return true;
    }
    // An edited group keeps its number, so the operands that refer to it stay valid.
    g.iGroupNum = def_.groups[group_].iGroupNum;
    // The group keeps its place; its items are replaced where they stood.
    QVector<SynItem> items;
    bool placed = false;
    // The first old item of the group is replaced by all the new rows and its other old items are
    // dropped. With items of groups 1, 1, 2 and three new rows for group 1, the result is 1, 1, 1,
    // 2.
    for (const SynItem& it : def_.items) {
        if (it.iGroupNum != g.iGroupNum) {
            items << it;
            continue;
        }
        if (placed) continue;
        placed = true;
        for (SynItem n : rows) {
            n.iGroupNum = g.iGroupNum;
            items << n;
        }
    }
    def_.items = items;
    def_.groups[group_] = g;
    return true;
}

// ---- calculated column ----

frmSynCalc::frmSynCalc(SynDef& def, int calc, QWidget* parent) : QDialog(parent), def_(def), calc_(calc)
{
    // A formula has up to four operands with three marks between them. calc_ is an index into
    // def_.calcs, or negative for a new calculated column.
    setObjectName(QStringLiteral("frmSynCalc"));
    setWindowTitle(QStringLiteral("定义计算栏"));
    txtCalcName = new QLineEdit(this);
    txtCalcName->setObjectName(QStringLiteral("txtCalcName"));
    const QStringList operands = SynOperandTexts(def_);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("计算栏名称"), this), 0, 0);
    g->addWidget(txtCalcName, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("公式 ="), this), 1, 0);
    for (int i = 0; i < 4; ++i) {
        cboFomular[i] = new QComboBox(this);
        cboFomular[i]->setObjectName(QStringLiteral("cboFomular%1").arg(i));
        cboFomular[i]->addItems(operands);
        cboDetail[i] = new QComboBox(this);
        cboDetail[i]->setObjectName(QStringLiteral("cboDetail%1").arg(i));
        cboDetail[i]->addItems({QStringLiteral("数量"), QStringLiteral("外币"), QStringLiteral("金额")});
        cboDetail[i]->setCurrentText(QStringLiteral("金额"));
        g->addWidget(cboFomular[i], 1 + i, 1);
        g->addWidget(cboDetail[i], 1 + i, 2);
        connect(cboFomular[i], qOverload<int>(&QComboBox::activated), this,
                [this, i] { cboFomular[i]->setToolTip(cboFomular[i]->currentText()); });
        if (i < 3) {
            cboMark[i] = new QComboBox(this);
            cboMark[i]->setObjectName(QStringLiteral("cboMark%1").arg(i));
            cboMark[i]->addItems({QString(), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")});
            g->addWidget(cboMark[i], 1 + i, 3);
            connect(cboMark[i], qOverload<int>(&QComboBox::activated), this, [this, i] { markChosen(i); });
        }
    }
    QHBoxLayout* buttons = synOkCancel(this, cmdOK, cmdCancel, [this] { return confirm(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);
    if (calc_ >= 0 && calc_ < def_.calcs.size()) {
        txtCalcName->setText(def_.calcs[calc_].cSubName);
        int pos = 0;
        for (int oi : def_.operandsOf(def_.calcs[calc_].iGroupNum)) {
            // The dialog has four operand rows, so any further operands are not shown.
            if (pos > 3) break;
            const SynItem& op = def_.calcItems[oi];
            cboFomular[pos]->setCurrentText(op.cNames);
            cboDetail[pos]->setCurrentText(op.is_f == 0 ? QStringLiteral("金额") : op.is_f == 1 ? QStringLiteral("数量") : QStringLiteral("外币"));
            // An operand stores the mark that follows it in cDef_name. The fourth row has no mark
            // box, hence the bound.
            if (pos < 3 && !op.cDef_name.isEmpty()) cboMark[pos]->setCurrentText(op.cDef_name);
            ++pos;
        }
    }
    // Opens the rows from the top down: a row is usable only if the one before it is and has a
    // mark. The order matters, because each step reads the state the previous one has set. With
    // "+" in the first box and nothing in the second, two operands are enabled and the last two
    // are not.
    for (int i = 0; i < 3; ++i) {
        const bool markOn = i == 0 || cboFomular[i]->isEnabled();
        cboMark[i]->setEnabled(markOn);
        const bool next = markOn && !cboMark[i]->currentText().isEmpty();
        cboFomular[i + 1]->setEnabled(next);
        cboDetail[i + 1]->setEnabled(next);
    }
}

void frmSynCalc::markChosen(int i)
{
    if (!cboMark[i]->currentText().isEmpty()) {
        // A following row that is already open keeps its operand, so changing "+" to "-" does not
        // lose the user's choice. Only a newly opened row is reset.
        if (!cboFomular[i + 1]->isEnabled()) {
            cboFomular[i + 1]->setEnabled(true);
            cboFomular[i + 1]->setCurrentIndex(0);
            cboDetail[i + 1]->setEnabled(true);
            cboDetail[i + 1]->setCurrentText(QStringLiteral("金额"));
            if (i + 1 < 3) {
                cboMark[i + 1]->setEnabled(true);
                cboMark[i + 1]->setCurrentIndex(0);
            }
        }
        return;
    }
    // Clearing a mark closes every row after it, not just the next one; a formula has no gaps.
    // Clearing the first mark leaves only the first operand.
    for (int k = i + 1; k < 4; ++k) {
        cboFomular[k]->setEnabled(false);
        cboFomular[k]->setCurrentIndex(0);
        cboDetail[k]->setEnabled(false);
        cboDetail[k]->setCurrentText(QStringLiteral("金额"));
        if (k < 3) {
            cboMark[k]->setEnabled(false);
            cboMark[k]->setCurrentIndex(0);
        }
    }
}

bool frmSynCalc::confirm()
{
    const QString name = txtCalcName->text().trimmed();
    if (name.isEmpty()) {
        synDefInfo(QStringLiteral("计算栏名称不能为空！"));
        txtCalcName->setFocus();
        return false;
    }
    for (int ci = 0; ci < def_.calcs.size(); ++ci)
        if (ci != calc_ && def_.calcs[ci].cSubName == name) {
            synDefInfo(QStringLiteral("计算栏名称不能重复！"));
            txtCalcName->setFocus();
            return false;
        }
    // One mark opens the second operand, so this guarantees a formula of at least two operands.
    if (cboMark[0]->currentText().isEmpty()) {
        synDefInfo(QStringLiteral("至少要有一个计算公式！"));
        cboMark[0]->setFocus();
        return false;
    }
    QVector<SynItem> ops;
    for (int i = 0; i < 4; ++i) {
        // The enabled state decides how long the formula is; a closed row still shows a default
        // operand that must not be taken in.
        if (i > 0 && !cboFomular[i]->isEnabled()) break;
        SynItem op;
        op.iSubNum = i + 1;
        op.cNames = cboFomular[i]->currentText();
        for (const SynGroup& g : def_.groups)
            if (op.cNames.startsWith(g.cSubName)) {
                op.cCodes = QString::number(g.iGroupNum);
                break;
            }
        // The last operand carries no mark. For A + B the first gets "+" and the second an empty
        // string, which the constructor reads back the same way.
        op.cDef_name = i < 3 && cboFomular[i + 1]->isEnabled() ? cboMark[i]->currentText() : QString();
        const QString kind = cboDetail[i]->currentText();
        // Amount is 0, quantity 1 and foreign currency 2, matching the way the constructor fills
        // the boxes.
        op.is_f = kind == QStringLiteral("金额") ? 0 : kind == QStringLiteral("数量") ? 1 : 2;
        ops << op;
    }
    if (calc_ < 0) {
        SynGroup c;
        c.iGroupNum = int(def_.calcs.size()) + 1;
        c.cSubName = name;
        def_.calcs << c;
        for (SynItem& op : ops) {
            op.iGroupNum = c.iGroupNum;
            def_.calcItems << op;
        }
        return true;
    }
    // The number is kept and the new operands take the place of the old ones, so the order of the
    // other calculated columns' operands does not change.
    const int num = def_.calcs[calc_].iGroupNum;
    def_.calcs[calc_].cSubName = name;
    QVector<SynItem> all;
    bool placed = false;
    for (const SynItem& op : def_.calcItems) {
        if (op.iGroupNum != num) {
            all << op;
            continue;
        }
        if (placed) continue;
        placed = true;
        for (SynItem n : ops) {
            n.iGroupNum = num;
            all << n;
        }
    }
    // A calculated column that had no operands offers no place to insert at, so the new ones go to
    // the end.
    if (!placed)
        for (SynItem n : ops) {
            n.iGroupNum = num;
            all << n;
        }
    def_.calcItems = all;
    return true;
}

} // namespace gl::books::compmc

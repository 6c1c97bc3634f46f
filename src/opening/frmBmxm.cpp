/*
 * Edits the opening balances of one account, split by department, by item or by both, as the
 * mode's group decides. The engine supplies the records. rows_ keeps them as stored, while edits_
 * takes the typed values that checkCell accepts and is what fillRow draws. saveRow hands both
 * versions of a row to the engine, so the stored key is still known when the typed key differs.
 * Column positions vary with the group, so code here goes through cols_ and columnOf instead of
 * fixed numbers.
 */
#include "FzWindow.h"
#include "platform/ui/Captions.h"

#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace gl::opening {

frmBmxm::frmBmxm(SysObject& sys, bool viewAmend, int openingPeriod, const QString& code, const QString& name, const QString& mode,
                 QWidget* parent)
    : FzRowsWindow(sys, viewAmend, openingPeriod, parent)
{
    setObjectName(QStringLiteral("frmBmxm"));
    takeAccount(code, name, mode, true);
    fillAccountList(mode, true);
    button(QStringLiteral("Import"))->setVisible(false);
    // Browsing switches off the edit triggers; with viewAmend the grid keeps the triggers it
    // already has.
    grdUpdate->setEditTriggers(viewAmend ? grdUpdate->editTriggers() : QAbstractItemView::NoEditTriggers);
    const QString group = captionText();
    button(QStringLiteral("Setup"))->setToolTip(QStringLiteral("打印设置"));
    button(QStringLiteral("Print"))->setToolTip(QStringLiteral("打印") + group + QStringLiteral("..."));
    button(QStringLiteral("Preview"))->setToolTip(QStringLiteral("预览") + group + QStringLiteral("..."));
    button(QStringLiteral("Export"))->setToolTip(QStringLiteral("输出") + group + QStringLiteral("..."));
    button(QStringLiteral("Find"))->setToolTip(QStringLiteral("查找") + group + QStringLiteral("..."));
    const QStringList menu{QStringLiteral("Setup"), QStringLiteral("Print"), QStringLiteral("Preview"), QStringLiteral("Export"), {},
                           QStringLiteral("Add"),   QStringLiteral("Delete"), QStringLiteral("Find"),  {},
                           QStringLiteral("Help"),  QStringLiteral("Exit")};
    // The buttons stand in the order of the menu; 引入 is not among them.
    arrangeCommands(menu, menu);
    // The total panels say what they hold until the first totals are written.
    panel[4]->setText(QStringLiteral("金额:"));
    panel[6]->setText(QStringLiteral("外币:"));
    panel[8]->setText(QStringLiteral("数量:"));
}

// Passing false only records the flag. Controls disabled by an earlier true are not enabled again
// here.
void frmBmxm::setGroupMode(bool group)
{
    groupMode_ = group;
    if (!group)
        return;
    button(QStringLiteral("Add"))->setEnabled(false);
    button(QStringLiteral("Delete"))->setEnabled(false);
    grdUpdate->setEnabled(false);
}

// A mode that is neither 'C' nor 'D' falls to the combined caption. printKey splits the same way,
// so a new group needs a branch in both.
QString frmBmxm::captionText() const
{
    switch (BmxmGroup(eng_.mode())) {
    case 'C': return QStringLiteral("部门核算期初");
    case 'D': return QStringLiteral("项目核算期初");
    default: return QStringLiteral("部门项目期初");
    }
}

QString frmBmxm::printKey() const
{
    switch (BmxmGroup(eng_.mode())) {
    case 'C': return QStringLiteral("GLQcDept");
    case 'D': return QStringLiteral("GLQcItem");
    default: return QStringLiteral("GLQcDeptItem");
    }
}

// Rebuilds the columns for the current group, currency and unit. It leaves the grid without rows,
// so the records have to be shown again afterwards.
void frmBmxm::layoutGrid()
{
    const char g = BmxmGroup(eng_.mode());
    // Widths are saved under the column kind, not the position, and before cols_ is cleared. A
    // width the user dragged therefore survives a change of group. Hidden columns are skipped
    // because Qt reports their width as 0.
    for (int i = 0; i < cols_.size() && i < grdUpdate->columnCount(); ++i)
        if (!grdUpdate->isColumnHidden(i))
            widths_[cols_[i]] = grdUpdate->columnWidth(i);
    cols_.clear();
    // Group 'C' gives department, direction, amount, foreign, quantity, so the amount is column 2.
    // With both keys shown it is column 3.
    if (g != 'D')
        cols_ << cDept;
    if (g != 'C')
        cols_ << cItem;
    // Foreign and quantity are always part of cols_, even when the account has neither. They are
    // hidden further down, so columnOf can still find them.
    cols_ << cDir << cAmt << cFx << cQty;
    grdUpdate->clear();
    grdUpdate->setRowCount(0);
    grdUpdate->setColumnCount(int(cols_.size()));
    QStringList heads;
    for (Col c : cols_) {
        switch (c) {
        case cDept: heads << QStringLiteral("部门"); break;
        case cItem: heads << QStringLiteral("项目"); break;
        case cDir: heads << QStringLiteral("方向"); break;
        case cAmt: heads << QStringLiteral("金额"); break;
        case cFx: heads << (eng_.currency().isEmpty() ? QString() : QStringLiteral("外币")); break;
        case cQty: heads << (eng_.unit().isEmpty() ? QString() : QStringLiteral("数量")); break;
        }
    }
    grdUpdate->setHorizontalHeaderLabels(heads);
    for (int i = 0; i < cols_.size(); ++i) {
        const Col c = cols_[i];
        // Without a remembered width, direction gets 40, department and item 180, and the figures
        // 120.
        grdUpdate->setColumnWidth(i, widths_.value(c, c == cDir ? 40 : (c == cDept || c == cItem ? 180 : 120)));
        grdUpdate->setColumnHidden(i, (c == cFx && eng_.currency().isEmpty()) || (c == cQty && eng_.unit().isEmpty()));
    }
}

// Draws from edits_, not rows_, so a redraw keeps values that were typed but not yet saved.
void frmBmxm::fillRow(int r)
{
    const BmxmRow& b = edits_[r];
    const bool cn = sys_.LangId() == 1;
    for (int i = 0; i < cols_.size(); ++i) {
        switch (cols_[i]) {
        case cDept: setCell(r, i, b.deptName); break;
        case cItem: setCell(r, i, b.itemName); break;
        case cDir:
            setCell(r, i, b.debit ? (cn ? QStringLiteral("借") : QStringLiteral("Dr")) : (cn ? QStringLiteral("贷") : QStringLiteral("Cr")),
                    Qt::AlignHCenter);
            break;
        case cAmt: setCell(r, i, amountText(b.amount), Qt::AlignRight); break;
        case cFx: setCell(r, i, amountText(b.foreign), Qt::AlignRight); break;
        // A zero quantity is shown as a blank cell, not as 0.
        case cQty: setCell(r, i, b.qty.isZero() ? QString() : b.qty.toString(eng_.qtyDecimals(), true), Qt::AlignRight); break;
        }
    }
    // The direction comes from the account and is never typed. Foreign and quantity are locked
    // when the account has no currency or unit.
    lockCell(r, columnOf(cDir), true);
    lockCell(r, columnOf(cFx), eng_.currency().isEmpty());
    lockCell(r, columnOf(cQty), eng_.unit().isEmpty());
}

void frmBmxm::loadRecords() { showRecords(eng_.LoadBmxmRows()); }

// A new row starts on the account's own balance side. The item class is filled in only for groups
// that have an item.
void frmBmxm::addRow()
{
    BmxmRow r;
    r.debit = eng_.debitSide();
    if (BmxmGroup(eng_.mode()) != 'C')
        r.cls = eng_.itemClass();
    appendRow(r, 0);
}

// The bounds are tested first because cols_ is indexed right after them.
bool frmBmxm::editable(int row, int col)
{
    if (!viewAmend_ || row < 0 || row >= int(rows_.size()) || col < 0 || col >= cols_.size())
        return false;
    const Col c = cols_[col];
    if (c == cDir || (c == cFx && eng_.currency().isEmpty()) || (c == cQty && eng_.unit().isEmpty()))
        return false;
    if (otherRowWaits(row, col))
        return false;
    // Foreign and quantity open only after the row has an amount. The other columns do not depend
    // on it.
    return (c != cFx && c != cQty) || amountEntered(row, columnOf(cAmt));
}

// Checks one typed value and puts it into edits_; nothing is stored yet. On success text is
// replaced by what the cell should show, such as the department name for a typed code.
bool frmBmxm::checkCell(int row, int col, QString& text)
{
    BmxmRow& b = edits_[row];
    const Col c = cols_[col];
    if (refuseQuotes(text))
        return false;
    const QString t = text.trimmed();
    const char g = BmxmGroup(eng_.mode());
    // another stored row with the same key
    auto taken = [&](const QString& dept, const QString& item) {
        // The row itself is skipped, so retyping its own key is no duplicate. Rows not in state
        // "Y" do not count either.
        for (int r = 0; r < int(rows_.size()); ++r) {
            if (r == row || rows_[r].state != QLatin1String("Y"))
                continue;
            // The key part a group lacks counts as equal. With both parts in use, stored rows
            // D1/P1 and D1/P2 may stand together, but changing P2 to P1 is refused.
            if ((g == 'D' || rows_[r].dept == dept) && (g == 'C' || rows_[r].item == item))
                return true;
        }
        return false;
    };
    auto money = [&](Money& out) { return readAmount(t, out, QStringLiteral("金额输入错误！")); };
    switch (c) {
    case cDept: {
        if (t.isEmpty()) {
            refuse(QStringLiteral("部门不能为空！"));
            return false;
        }
        const QString code = sys_.ResolveDept(t, 0);
        if (code.isEmpty()) {
            refuse(QStringLiteral("部门非法！"));
            return false;
        }
        // The other half of the key comes from the edit if it has been typed, otherwise from the
        // stored row.
        const QString item = b.item.isEmpty() ? rows_[row].item : b.item;
        if (g == 'C' && taken(code, {})) {
            refuse(QStringLiteral("部门不能相同！"));
            return false;
        }
        DeptRec d;
        sys_.GetDept(code, d);
        // Balances are kept on lowest-level departments, so one with departments below it is
        // refused.
        if (!d.IsEnd) {
            refuse(QStringLiteral("必须输入末级部门！"));
            return false;
        }
        // While the item is still blank the pair cannot be judged. The item branch makes the same
        // test once the item is typed.
        if (g == 'B' && !item.isEmpty() && taken(code, item)) {
            refuse(QStringLiteral("部门、项目不能完全相同！"), ui::vbCritical);
            return false;
        }
        // The edit row changes only after all department checks have passed, so a refused
        // department leaves the earlier one in place.
        b.dept = code;
        b.deptName = d.Name;
        text = d.Name;
        return true;
    }
    case cItem: {
        if (t.isEmpty()) {
            refuse(QStringLiteral("项目不能为空！"));
            return false;
        }
        const QString code = sys_.ResolveItem(eng_.itemClass(), t, 0);
        if (code.isEmpty()) {
            refuse(QStringLiteral("项目非法！"));
            return false;
        }
        const QString dept = b.dept.isEmpty() ? rows_[row].dept : b.dept;
        if (g == 'D' && taken({}, code)) {
            refuse(QStringLiteral("项目不能相同！"), ui::vbCritical);
            return false;
        }
        if (g == 'B' && !dept.isEmpty() && taken(dept, code)) {
            refuse(QStringLiteral("部门、项目不能完全相同！"), ui::vbCritical);
            return false;
        }
        // The class is stored together with the code, because the item was looked up within that
        // class.
        b.cls = eng_.itemClass();
        b.item = code;
        b.itemName = sys_.ResolveItem(eng_.itemClass(), code, 1);
        text = b.itemName;
        return true;
    }
    case cAmt:
        if (!money(b.amount))
            return false;
        // The test uses two decimals: 0.004 rounds to 0.00 and is refused, while 0.005 or more may
        // pass, depending on the rounding.
        if (b.amount.rounded(2).isZero()) {
            refuse(QStringLiteral("金额不能为0！"));
            return false;
        }
        text = amountText(b.amount.rounded(2));
        return true;
    case cFx:
        if (!money(b.foreign))
            return false;
        text = amountText(b.foreign.rounded(2));
        return true;
    case cQty:
        if (!money(b.qty))
            return false;
        // The quantity is rounded before it is kept, so the stored figure and the shown text have
        // the same decimals.
        b.qty = eng_.roundQty(b.qty);
        text = b.qty.isZero() ? QString() : b.qty.toString(eng_.qtyDecimals(), true);
        return true;
    // The direction column ends here, in agreement with editable, which does not open it.
    default:
        return false;
    }
}

// Goes through the columns from left to right and reports the first one that fails. A column the
// group does not have is not in cols_ and so is not required. Foreign and quantity may stay empty.
bool frmBmxm::rowTest(int row, bool quiet)
{
    for (int i = 0; i < cols_.size(); ++i) {
        const Col c = cols_[i];
        QString msg;
        if (c == cItem && cell(row, i).trimmed().isEmpty())
            msg = QStringLiteral("项目不能为空！");
        else if (c == cDept && cell(row, i).trimmed().isEmpty())
            msg = QStringLiteral("部门不能为空！");
        else if (c == cAmt && edits_[row].amount.rounded(2).isZero())
            msg = QStringLiteral("金额不能为0！");
        // quiet is handed on to refuseCell, which reports the failing cell.
        if (!msg.isEmpty())
            return refuseCell(row, i, msg, quiet);
    }
    return true;
}

bool frmBmxm::saveRow(int row)
{
    // Browsing counts as success, so a caller that waits for the save can go on.
    if (!viewAmend_)
        return true;
    // a refused row stays as typed and unsaved
    if (!runStore([&] { eng_.SaveBmxmRow(rows_[row], edits_[row]); }, QStringLiteral("保存失败：")))
        return false;
    // Reached only when the store succeeded; marking the row saved earlier would hide a failed
    // save.
    rowSaved(row);
    return true;
}

// Deletes the current row only. The second button, No, is the default, so pressing Enter at once
// does not delete.
void frmBmxm::deleteRows()
{
    const int r = grdUpdate->currentRow();
    if (r < 0 || r >= int(rows_.size()))
        return;
    grdUpdate->selectRow(r);
    if (ui::MsgBox(QStringLiteral("确认删除吗？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) != ui::vbYes) {
        grdUpdate->clearSelection();
        return;
    }
    // a refused row stays: the ledger tables still hold it
    if (!deleteRecord(r, [&] { eng_.DeleteBmxmRow(rows_[r]); }, QStringLiteral("删除失败：")))
        return;
    grdUpdate->clearSelection();
    updateStatus();
    enableDataButtons(!rows_.empty());
}

// Searches the stored rows from the top and stops at the first match, so repeating the same search
// finds the same row again.
void frmBmxm::find()
{
    FzFind f(sys_, eng_.mode(), true, !eng_.currency().isEmpty(), !eng_.unit().isEmpty(), this, eng_.itemClass());
    f.exec();
    if (f.bCancel)
        return;
    const QString bm = f.given(f.txtBm), xm = f.given(f.txtXm);
    Money je[3];
    bool use[3];
    for (int i = 0; i < 3; ++i)
        use[i] = f.amount(i, je[i]);
    for (int r = 0; r < int(rows_.size()); ++r) {
        const BmxmRow& b = rows_[r];
        // Department and item match on the full name or the full code, not on a part of it. A
        // blank criterion accepts every row.
        if (!bm.isEmpty() && bm != b.deptName && bm != b.dept)
            continue;
        if (!xm.isEmpty() && xm != b.itemName && xm != b.item)
            continue;
        // Figures must be equal: a search for 100 passes over a row with 100.01. Figures not asked
        // for are ignored.
        if ((use[0] && b.amount != je[0]) || (use[1] && b.foreign != je[1]) || (use[2] && b.qty != je[2]))
            continue;
        grdUpdate->setCurrentCell(r, 0);
        grdUpdate->scrollToItem(grdUpdate->item(r, 0), QAbstractItemView::PositionAtTop);
        grdUpdate->setFocus();
        return;
    }
    refuse(QStringLiteral("没有符合条件的数据！"), ui::vbCritical);
}

void frmBmxm::updateStatus() { showTotals(eng_.BmxmTotals()); }

// Heads, widths, alignments, kinds and row cells are all built by position. Columns 0 and 1 are
// the key, 2 is the direction, and figures start at 3. A column added in one place must be added
// in the others at the same position.
void frmBmxm::fillPrint(print::PrintTableData& g, QStringList& caps, QVector<long>& kinds, QVector<long>& widths)
{
    const char grp = BmxmGroup(eng_.mode());
    const bool cur = !eng_.currency().isEmpty(), unit = !eng_.unit().isEmpty();
    QStringList head;
    if (grp == 'C')
        head << QStringLiteral("部门编码") << QStringLiteral("部门名称");
    else if (grp == 'D')
        head << QStringLiteral("项目编码") << QStringLiteral("项目名称");
    else
        head << QStringLiteral("部门名称") << QStringLiteral("项目名称");
    head << QStringLiteral("方向") << QStringLiteral("本币期初余额");
    if (cur)
        head << QStringLiteral("外币期初余额");
    if (unit)
        head << QStringLiteral("数量期初余额");
    g.setCols(int(head.size()));
    g.setFixedRows(1);
    g.addRow(head, 320);
    // With both or just one of currency and unit, the figure columns together take 6000: three of
    // 2000 or two of 3000. A lone amount column gets 4000.
    const int amountWidth = cur && unit ? 2000 : (cur || unit ? 3000 : 4000);
    for (int k = 0; k < head.size(); ++k) {
        g.setColWidth(k, k == 0 ? 1900 : (k == 1 ? 2800 : (k == 2 ? 500 : amountWidth)));
        g.setColAlignment(k, k >= 3 ? int(Qt::AlignRight) : (k == 2 ? int(Qt::AlignHCenter) : int(Qt::AlignLeft)));
        caps << head[k];
        kinds << (k >= 3 ? print::kindDouble : print::kindText);
        widths << (k < 2 ? 30 : (k == 2 ? 2 : 17));
    }
    for (const BmxmRow& b : rows_) {
        // Only rows in state "Y" are printed, so a row still being added stays off the page.
        if (b.state != QLatin1String("Y"))
            continue;
        QStringList cells;
        if (grp == 'C')
            cells << b.dept << b.deptName;
        else if (grp == 'D')
            cells << b.item << b.itemName;
        else
            cells << b.deptName << b.itemName;
        cells << (b.debit ? QStringLiteral("借") : QStringLiteral("贷")) << amountText(b.amount);
        if (cur)
            cells << amountText(b.foreign);
        if (unit)
            cells << (b.qty.isZero() ? QString() : b.qty.toString(eng_.qtyDecimals(), true));
        g.addRow(cells, 320);
    }
    // The totals are copied from the panel texts, not added up here, so they are as current as the
    // last updateStatus. The order follows the heads: blank, label, direction, amount.
    QStringList total{QString(), QStringLiteral("合计"), panel[2]->text(), panel[4]->text()};
    if (cur)
        total << panel[6]->text();
    if (unit)
        total << panel[8]->text();
    g.addRow(total, 320);
}

bool frmBmxm::hasLookup(int col) const
{
    return col >= 0 && col < cols_.size() && (cols_[col] == cDept || cols_[col] == cItem);
}

// Opens the reference list for a department or item cell, under the same conditions as typing into
// it.
void frmBmxm::lookup(int row, int col, const QString& typed)
{
    if (!hasLookup(col) || !editable(row, col))
        return;
    const Col c = cols_[col];
    QString text = typed.trimmed(), code;
    QVariant name;
    if (c == cDept)
        common::ShowRefer(common::referContextOf(&sys_), common::rfDept, text, code, name);
    else if (c == cItem) {
        // The item list expects the class in front of the typed text: class 01 and text A1 are
        // passed as "01 A1".
        text = eng_.itemClass() + QLatin1Char(' ') + text;
        common::ShowRefer(common::referContextOf(&sys_), common::rfItem, text, code, name);
    } else
        return;
    // An empty code means nothing was picked, and the cell stays as it was. Otherwise the code is
    // entered, not the name, since a code identifies one entry.
    if (!code.isEmpty())
        enterCell(row, col, code);
}

} // namespace gl::opening

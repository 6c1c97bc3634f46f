/*
 * Edits the project-asset detail rows of one voucher line, keyed by inid, in a grid over a work
 * table whose name comes from pzc().tmpXmZc. The voucher, account and item fields of the dialog
 * are only read here, so they must be set before load(), which shows them and fills the grid.
 * Edits stay in the grid and set changed_, and the total is recomputed from the cells. Only a
 * confirmed OK writes back, by deleting the line's rows and inserting the grid's rows again.
 * loading_ keeps cell writes made by the code from counting as user edits.
 */
#include "frmFZXLR.h"
#include "frmCashFL.h"
#include "PzWinUtil.h"
#include "frmPzEdit.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzCashFlow.h"
#include "voucher/PzState.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// Describes one grid column. The same entry drives the second header row, the starting width, the
// input length, the numeric check and the field read in load(), so display and loading stay in
// step.
struct FrmFZXLRColDef {
    const char* caption;
    int twips;
    int maxLen;
    // Used by load() only; the INSERT in cmdOK_Click() names its columns itself, so a renamed
    // field has to be changed in both places.
    const char* field;   // column of the work table ("" none)
    // Makes the cell check demand a number, and makes load() read the field as money, except for
    // the quantity, which has its own case there.
    bool number;
};

// The position in this array is the grid column number, so the order must agree with the Col
// constants. Two columns share the caption "名称": the one at index 2 is cDetailName under the
// building group, the one at index 6 is cName under the equipment group.
const FrmFZXLRColDef kFrmFZXLRCols[frmFZXLR::Cols] = {
    {"序号", 450, 0, "", false},           {"编号", 850, 20, "cDetailCode", false},  {"名称", 850, 100, "cDetailName", false},
    {"结构", 850, 30, "cStructure", false}, {"面积", 850, 10, "cArea", false},        {"建筑造价", 850, 20, "curBuildCost", true},
    {"名称", 1150, 50, "cName", false},     {"规格型号", 800, 50, "cType", false},    {"单位", 750, 5, "cUnit", false},
    {"数量", 750, 13, "iNumber", true},     {"单价", 750, 13, "curSingle", true},     {"安装费", 800, 13, "curInstall", true},
    {"设备价格", 860, 13, "curEquipment", true}, {"是否安装", 520, 0, "bIfInstall", false}, {"备注", 2000, 200, "cDetailNote", false},
};

// Converts at 15 twips to the pixel, and adding 7 first rounds to the nearest pixel: 850 gives 857
// / 15 = 57, 520 gives 527 / 15 = 35.
int px(int twips) { return (twips + 7) / 15; }

// Text that does not parse as an amount comes back unchanged.
QString moneyTextFrmFZXLR(const QString& t)
{
    Money m;
    return cellAmount(t, m) ? FormatMoney(m.toDouble()) : t;
}

} // namespace

frmFZXLR::frmFZXLR(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFZXLR"));
    setWindowTitle(QStringLiteral("辅助项录入"));
    auto* lay = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    auto box = [&](QLineEdit*& e, const char* name, const char* caption, int row, int col) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col * 2);
        head->addWidget(e, row, col * 2 + 1);
    };
    box(txtDate, "txtDate", "日期：", 0, 0);
    box(txtSign, "txtSign", "凭证类别：", 0, 1);
    box(txtNum, "txtNum", "凭证号：", 0, 2);
    box(txtItemCode, "txtItemCode", "项目编码：", 1, 0);
    box(txtItemName, "txtItemName", "项目名称：", 1, 1);
    box(txtSum, "txtSum", "资产总计：", 1, 2);
    txtSum->setStyleSheet(QStringLiteral("color: green"));
    lay->addLayout(head);

    // Two-level column header above the grid.
    Header1 = new QTableWidget(2, Cols, this);
    Header1->setObjectName(QStringLiteral("Header1"));
    Header1->horizontalHeader()->hide();
    Header1->verticalHeader()->hide();
    Header1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Header1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Header1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Header1->setFocusPolicy(Qt::NoFocus);
    Header1->setSelectionMode(QAbstractItemView::NoSelection);
    auto cap = [&](int row, int col, const QString& t, int rows, int cols) {
        auto* it = new QTableWidgetItem(t);
        it->setTextAlignment(Qt::AlignCenter);
        it->setBackground(palette().button());
        Header1->setItem(row, col, it);
        if (rows > 1 || cols > 1) Header1->setSpan(row, col, rows, cols);
    };
    // Captions without sub-columns span both header rows. The two group captions span one row and
    // cover columns 2 to 5 and 6 to 12, which is why the loop below fills the second row for
    // columns 2 to 12 only. Moving a column means adjusting these spans too.
    cap(0, 0, QStringLiteral("序号"), 2, 1);
    cap(0, 1, QStringLiteral("编号"), 2, 1);
    cap(0, 2, QStringLiteral("建筑工程"), 1, 4);
    cap(0, 6, QStringLiteral("设备    工具    器具    家具"), 1, 7);
    cap(0, 13, QStringLiteral("是否安装"), 2, 1);
    cap(0, 14, QStringLiteral("备注"), 2, 1);
    for (int c = 2; c <= 12; ++c) cap(1, c, QString::fromUtf8(kFrmFZXLRCols[c].caption), 1, 1);
    Header1->setRowHeight(0, 24);
    Header1->setRowHeight(1, 24);
    Header1->setFixedHeight(50);
    lay->addWidget(Header1);

    grdItem = new LineGrid(this);
    grdItem->setObjectName(QStringLiteral("grdItem"));
    grdItem->setColumnCount(Cols);
    grdItem->horizontalHeader()->hide();
    QList<int> lengths;
    for (const FrmFZXLRColDef& d : kFrmFZXLRCols) lengths << d.maxLen;
    grdItem->maxLength = lengths;
    grdItem->fixedCols = {ColNo};
    grdItem->rightCols = {ColBuildCost, ColNumber, ColSingle, ColInstall, ColEquipment};
    // Only the install flag offers a list; an empty list is returned for the other columns.
    // cmdOK_Click() compares the cell with exactly "是", so the wording must match there and in
    // load().
    grdItem->choices = [](int, int col) { return col == ColInstallFlag ? QStringList{QStringLiteral("是"), QStringLiteral("否")} : QStringList(); };
    grdItem->cellCheck = [](int, int col, QString& text) {
        if (!kFrmFZXLRCols[col].number) return true;
        double v = 0;
        if (cellNumber(text, v)) return true;
        ui::MsgBox(QStringLiteral("[%1]必须为数值").arg(QString::fromUtf8(kFrmFZXLRCols[col].caption)), ui::vbExclamation, QStringLiteral("提示信息"));
        return false;
    };
    lay->addWidget(grdItem, 1);
    // Cell changes made while loading_ is set are skipped, so code that fills cells under the flag
    // has to refresh the total itself when amounts are involved.
    connect(grdItem, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (loading_) return;
        changed_ = true;
        ShowXmZcTotal();
    });
    // The header follows the grid's scrolling and column widths.
    connect(grdItem->horizontalScrollBar(), &QScrollBar::valueChanged, Header1->horizontalScrollBar(), &QScrollBar::setValue);
    // Together with the event filter this forms a one-way path: a drag on the header resizes the
    // grid's column, and this signal then copies the new width to the header. It is connected
    // before the starting widths are set.
    connect(grdItem->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int w) { Header1->setColumnWidth(col, w); });
    for (int c = 0; c < Cols; ++c) {
        grdItem->setColumnWidth(c, px(kFrmFZXLRCols[c].twips));
        Header1->setColumnWidth(c, px(kFrmFZXLRCols[c].twips));
    }
    fitHeadCells(Header1, {grdItem});
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change when merely hovering over a column border.
    Header1->viewport()->setMouseTracking(true);
    Header1->viewport()->installEventFilter(this);

    lay->addLayout(lineDialogOkButtons(this, cmdAdd, cmdDel, cmdOK, cmdCancel));
    connect(cmdAdd, &QPushButton::clicked, this, &frmFZXLR::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmFZXLR::cmdDel_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 480);
    EnterPressesButtons(this);
}

// Returns false when there is no work table or the query fails, the latter after a message. The
// head fields are filled before either check.
bool frmFZXLR::load()
{
    txtDate->setText(dBill_date.toString(QStringLiteral("yyyy-MM-dd")));
    txtSign->setText(csign);
    // Pads with zeros to four digits: 7 shows as "0007", while 12345 keeps its five digits.
    txtNum->setText(QStringLiteral("%1").arg(ino_id, 4, 10, QLatin1Char('0')));
    txtItemCode->setText(cItemID);
    txtItemName->setText(cItemName);
    const QString table = pzc().tmpXmZc;
    if (table.isEmpty()) return false;
    loading_ = true;
    grdItem->setRowCount(0);
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = ? ORDER BY iid").arg(table), {inid});
        for (; !rs.Eof(); rs.MoveNext()) {
            const int r = grdItem->appendRow();
            grdItem->setText(r, ColNo, QString::number(r + 1));
            for (int c = ColCode; c < Cols; ++c) {
                const QString f = QString::fromLatin1(kFrmFZXLRCols[c].field);
                QString t;
                // The flag becomes one of the two list texts, the quantity keeps up to 15
                // significant digits, and the other numeric columns show two decimals. NULL
                // numbers stay blank instead of showing as zero.
                if (c == ColInstallFlag) t = rs.flag(f) ? QStringLiteral("是") : QStringLiteral("否");
                else if (c == ColNumber) t = rs.value(f).isNull() ? QString() : QString::number(rs.dbl(f), 'g', 15);
                else if (kFrmFZXLRCols[c].number) t = rs.value(f).isNull() ? QString() : rs.money(f).toString(2);
                else t = rs.str(f);
                grdItem->setText(r, c, t);
            }
        }
    } catch (const DbError& e) {
        // The flag must also be cleared on failure, or later edits would go unnoticed by the
        // change handler.
        loading_ = false;
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return false;
    }
    loading_ = false;
    changed_ = false;
    ShowXmZcTotal();
    return true;
}

// Adds building cost, installation fee and equipment price over the rows; quantity and unit price
// do not enter. A row with cost 1000, fee 50, equipment price 200, quantity 2 and unit price 100
// contributes 1250. Cells that do not parse as amounts are skipped.
void frmFZXLR::ShowXmZcTotal()
{
    Money sum;
    for (int r = 0; r < grdItem->rowCount(); ++r)
        for (int c : {ColBuildCost, ColInstall, ColEquipment}) {
            Money m;
            if (cellAmount(grdItem->text(r, c), m)) sum += m;
        }
    txtSum->setText(moneyTextFrmFZXLR(sum.toString(2)));
}

void frmFZXLR::renumber()
{
    // Restores the earlier value instead of clearing it, so a call made while loading does not
    // switch change handling back on.
    const bool was = loading_;
    loading_ = true;
    for (int r = 0; r < grdItem->rowCount(); ++r) grdItem->setText(r, ColNo, QString::number(r + 1));
    loading_ = was;
}

void frmFZXLR::cmdAdd_Click()
{
    // An open cell edit is finished first; if it cannot be ended, no row is added.
    if (!grdItem->endEdit()) return;
    loading_ = true;
    const int r = grdItem->appendRow();
    grdItem->setText(r, ColNo, QString::number(r + 1));
    loading_ = false;
    grdItem->setQuiet(true);
    grdItem->setCurrentCell(r, ColCode);
    grdItem->setQuiet(false);
    grdItem->setFocus();
    changed_ = true;
}

void frmFZXLR::cmdDel_Click()
{
    if (!grdItem->removeCurrentRow()) return;
    // Row numbers are cell text, so those after the removed row have to be rewritten to stay
    // consecutive.
    renumber();
    changed_ = true;
    ShowXmZcTotal();
}

// Returns true when the dialog was accepted. With nothing changed it closes without touching the
// table; a refused edit, a blank row or a database error keeps it open with the entries still in
// the grid.
bool frmFZXLR::cmdOK_Click()
{
    if (!grdItem->endEdit()) return false;
    if (!changed_) {
        accept();
        return true;
    }
    for (int r = 0; r < grdItem->rowCount(); ++r) {
        bool empty = true;
        // Starts at ColCode because the row number is always filled and would make a blank row
        // look used. With no rows at all the check passes, and saving then just clears the line's
        // rows.
        for (int c = ColCode; c < Cols && empty; ++c) empty = grdItem->text(r, c).trimmed().isEmpty();
        if (empty) {
            ui::MsgBox(QStringLiteral("第%1行不能为空！").arg(r + 1), ui::vbCritical, QStringLiteral("提示信息"));
            grdItem->setQuiet(true);
            grdItem->setCurrentCell(r, ColCode);
            grdItem->setQuiet(false);
            return false;
        }
    }
    const QString table = pzc().tmpXmZc;
    const int period = pzsys().dateToPeriod(dBill_date);
    DbConnection& db = acc();
    try {
        // The line's rows are replaced as one unit; identities are those of this call's table.
        DbTransaction tr(db);
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(table), {inid});
        // Read after the DELETE, so numbers freed at the end are used again: if the line held 4
        // and 5 and the highest left is 3, the new rows start at 4. On an empty table MAX is NULL,
        // which toInt() turns into 0, so numbering starts at 1.
        int id = db.scalar(QStringLiteral("SELECT MAX(iid) FROM %1").arg(table)).toInt();
        for (int r = 0; r < grdItem->rowCount(); ++r) {
            // Empty texts are written as empty texts, not NULL.
            auto text = [&](int c) {
                const QString t = grdItem->text(r, c).trimmed();
                return t.isEmpty() ? QString(QLatin1String("")) : t;
            };
            // Text that does not parse as an amount is stored as a default Money, not as NULL.
            auto money = [&](int c) {
                Money m;
                return cellAmount(text(c), m) ? m : Money();
            };
            double qty = 0;
            cellNumber(text(ColNumber), qty);
            // The values are bound by position, so the list below must keep the order and count of
            // the column names. The table name is inserted as text because a placeholder can stand
            // only for a value.
            db.Execute(QStringLiteral("INSERT INTO %1 (iid, iPeriod, cSign, iNo_id, inid, dbill_date, isignseq, cCode, cPerson_id, cDept_id, "
                                      "cCus_id, cSup_id, cItem_id, cItem_class, cStructure, cArea, curBuildCost, cName, cType, cUnit, "
                                      "iNumber, curSingle, curInstall, curEquipment, bIfInstall, cDetailCode, cDetailName, cDetailNote) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(table),
                       {++id, period, csign, ino_id, inid, dBill_date, isignseq, cCode, cPersonID, cDeptID, cCusID, cSupID, cItemID,
                        cItemClass, text(ColStructure), text(ColArea), money(ColBuildCost).toDb(), text(ColEqName), text(ColType),
                        text(ColUnit), qty, money(ColSingle).toDb(), money(ColInstall).toDb(), money(ColEquipment).toDb(),
                        text(ColInstallFlag) == QStringLiteral("是") ? 1 : 0, text(ColCode), text(ColName), text(ColNote)});
        }
        tr.commit();
    } catch (const DbError& e) {
        ui::MsgBox(e.description() + QStringLiteral("\r\n项目资产资料未保存。"), ui::vbCritical, QStringLiteral("提示信息"));
        return false;
    }
    changed_ = false;
    accept();
    return true;
}

// Gives the column whose right edge lies within 3 pixels of x, or -1. With edges at 30 and 87, x =
// 85 finds the second column and x = 50 none. Viewport positions take the header's scrolling into
// account.
int frmFZXLR::headerBorderAt(int x) const
{
    for (int c = 0; c < Cols; ++c) {
        const int right = Header1->columnViewportPosition(c) + Header1->columnWidth(c);
        if (std::abs(x - right) <= 3) return c;
    }
    return -1;
}

// Lets the user resize columns by dragging borders in the header table. dragCol_ is -1 when no
// drag is running; press, move and release are consumed only during a drag, and other events go on
// to the viewport.
bool frmFZXLR::eventFilter(QObject* o, QEvent* e)
{
    if (o != Header1->viewport()) return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        const int x = int(m->position().x());
        dragCol_ = m->button() == Qt::LeftButton ? headerBorderAt(x) : -1;
        if (dragCol_ < 0) return false;
        dragX_ = x;
        dragWidth_ = grdItem->columnWidth(dragCol_);
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const int x = int(m->position().x());
        if (dragCol_ >= 0) {
            // The width is worked out from the values saved at the press, not from the last move,
            // so rounding or the lower limit of 8 pixels does not add up. A column 57 wide grabbed
            // at x = 87 and moved to 67 becomes 37.
            grdItem->setColumnWidth(dragCol_, std::max(8, dragWidth_ + x - dragX_));
            return true;
        }
        if (headerBorderAt(x) >= 0) Header1->viewport()->setCursor(Qt::SplitHCursor);
        else Header1->viewport()->unsetCursor();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (dragCol_ < 0) return false;
        dragCol_ = -1;
        return true;
    default:
        return false;
    }
}

} // namespace gl::pz

/*
 * Keeps an editable grid and the list rows_ in step, then saves from the list. fill() loads both
 * in the same order, the grid calls checkCell() for an edited cell, and an accepted text is
 * written to rows_. ok() passes rows_, not the grid's texts, to saveSettlement(), so grid row r
 * must stay the row of rows_[r]. It ends the open edit first, because a text still in the editor
 * has not reached rows_ yet.
 */
#include "frmSettle.h"
#include "voucher/window/PzWinUtil.h"

#include "frmSign.h"

#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::pz {


frmSettle::frmSettle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettle"));
    setWindowTitle(QStringLiteral("结算内容录入"));
    auto* lay = new QVBoxLayout(this);
    SuperGrid1 = new LineGrid(this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    SuperGrid1->setColumnCount(8);
    SuperGrid1->setHorizontalHeaderLabels({QStringLiteral("分录"), QStringLiteral("摘    要"), QStringLiteral("科    目"), QStringLiteral("金    额"),
                                           QStringLiteral("结算方式"), QStringLiteral("结算名称"), QStringLiteral("票 据 号"), QStringLiteral("票据日期")});
    SuperGrid1->setColumnHidden(5, true);
    // One entry per column: column 4 (method) takes up to 60 characters and column 6 (bill number)
    // up to 30.
    SuperGrid1->maxLength = {0, 0, 0, 0, 60, 0, 30, 0};
    SuperGrid1->fixedCols = {0, 1, 2, 3, 5};
    SuperGrid1->rightCols = {0, 3};
    SuperGrid1->buttonCols = {4};
    // A refused cell stays in edit with what was typed.
    SuperGrid1->cellCheck = [this](int r, int c, QString& t) { return checkCell(r, c, t); };
    // An empty result means that nothing was picked, either because the list was cancelled or
    // because the column has no list.
    SuperGrid1->lookup = [this](int, int c, const QString&) {
        QString code;
        if (c == 4 && pickSign(2, this, code)) return code;
        return QString();
    };
    lay->addWidget(SuperGrid1, 1);
    auto* bottom = new QHBoxLayout;
    chkDisp = new QCheckBox(QStringLiteral("仅显示未录入结算内容的分录"), this);
    chkDisp->setObjectName(QStringLiteral("chkDisp"));
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(chkDisp);
    bottom->addStretch();
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    lay->addLayout(bottom);
    resize(860, 320);
    connect(chkDisp, &QCheckBox::toggled, this, [this](bool on) { fill(on); });
    // The dialog closes as accepted only when ok() returns true; on false it stays open unless
    // ok() has already rejected it.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (ok()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    fill(false);
    EnterPressesButtons(this);
}

bool frmSettle::checkCell(int r, int c, QString& text)
{
    // Returning true lets the text pass unchecked: while fill() is loading, for a row outside
    // rows_, and for columns that hold no settlement content.
    if (loading_ || r < 0 || r >= rows_.size() || (c != 4 && c != 6 && c != 7)) return true;
    SettleRow& row = rows_[r];
    const QString msg = checkSettleCell(row, c, text, head().cdate_text);
    if (!msg.isEmpty()) {
        ui::MsgBox(msg, ui::vbCritical, QStringLiteral("凭证"));
        return false;
    }
    // A bill number on a credit line goes through the cheque register (which tells why not).
    if (c == 6 && !settleChequeCheck(row, text)) return false;
    // Trimming comes after the checks. As text is a reference, the caller gets the trimmed form
    // too, the same one that goes into rows_.
    text = text.trimmed();
    (c == 4 ? row.csettle : c == 6 ? row.cn_id : row.dt_date) = text;
    return true;
}

void frmSettle::fill(bool missingOnly)
{
    loading_ = true;
    SuperGrid1->setQuiet(true);
    // An open editor is closed without committing before rows_ is replaced; otherwise its text
    // could land in a row that now stands for another entry.
    if (SuperGrid1->editing()) emit SuperGrid1->itemDelegate()->closeEditor(SuperGrid1->cellEditor(), QAbstractItemDelegate::RevertModelCache);
    rows_ = settleRows(missingOnly);
    SuperGrid1->setRowCount(0);
    for (const SettleRow& s : rows_) {
        const int r = SuperGrid1->appendRow();
        // The amount column shows the debit, or the credit when the debit is zero: md 0 and mc 120
        // show 120. The empty string fills hidden column 5.
        const QStringList cells{QString::number(s.inid), s.digest, s.ccode, (s.md.isZero() ? s.mc : s.md).toString(2, true), s.csettle, QString(), s.cn_id,
                                s.dt_date};
        for (int c = 0; c < 8; ++c) SuperGrid1->setText(r, c, cells[c]);
    }
    SuperGrid1->setQuiet(false);
    loading_ = false;
}

void frmSettle::pickSettle(int row)
{
    if (row < 0 || row >= SuperGrid1->rowCount()) return;
    // The method's cell with the chosen code in its editor, checked as the cursor leaves it.
    if (SuperGrid1->currentRow() != row || SuperGrid1->currentColumn() != 4) {
        // The cursor may not leave a cell whose content is refused, so the pick list does not open
        // then.
        if (!SuperGrid1->endEdit()) return;
        SuperGrid1->setCurrentCell(row, 4);
    }
    SuperGrid1->lookUpCell();
}

bool frmSettle::ok()
{
    if (!SuperGrid1->endEdit()) return false; // the cell in edit is refused
    if (rows_.isEmpty()) return true;         // nothing to write, nothing signed
    QString error;
    switch (saveSettlement(rows_, &error)) {
    case SettleSave::Saved:
        return true;
    case SettleSave::Held: // another station is at the voucher: the content stays to try again
        ui::MsgBox(error, ui::vbInformation, QStringLiteral("凭证"));
        return false;
    case SettleSave::Changed:
        // What was typed belongs to a voucher that is no more: the window shows the stored one.
        ui::MsgBox(error, ui::vbExclamation, QStringLiteral("凭证"));
        // The window behind is refreshed before this dialog goes. reject() has then closed it, and
        // the false return keeps the button handler from calling accept() as well.
        if (LoadVoucher()) ShowVoucher();
        reject();
        return false;
    case SettleSave::Failed:
        break;
    }
    ui::MsgBox(error, ui::vbOKOnly, QString());
    return false;
}

} // namespace gl::pz

#include "frmSettle.h"
#include "voucher/window/PzWinUtil.h"

#include "frmSign.h"

#include "voucher/query/PzRefer.h"

#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::pz {


frmSettle::frmSettle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettle"));
    setWindowTitle(QStringLiteral("结算内容录入"));
    auto* lay = new QVBoxLayout(this);
    SuperGrid1 = new QTableWidget(0, 8, this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    SuperGrid1->setHorizontalHeaderLabels({QStringLiteral("分录"), QStringLiteral("摘    要"), QStringLiteral("科    目"), QStringLiteral("金    额"),
                                           QStringLiteral("结算方式"), QStringLiteral("结算名称"), QStringLiteral("票 据 号"), QStringLiteral("票据日期")});
    SuperGrid1->setColumnHidden(5, true);
    SuperGrid1->verticalHeader()->hide();
    SuperGrid1->setItemDelegateForColumn(4, makeReferDelegate(this, [this](int row, int) { pickSettle(row); }, 60));
    SuperGrid1->installEventFilter(this);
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
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (ok()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (loading_) return;
        const int r = it->row(), c = it->column();
        if (r >= rows_.size() || (c != 4 && c != 6 && c != 7)) return;
        SettleRow& row = rows_[r];
        const QString msg = checkSettleCell(row, c, it->text(), head().cdate_text);
        QString& field = c == 4 ? row.csettle : c == 6 ? row.cn_id : row.dt_date;
        // A bill number on a credit line goes through the cheque register first.
        const bool chequeRefused = msg.isEmpty() && c == 6 && !settleChequeCheck(row, it->text());
        if (!msg.isEmpty() || chequeRefused) {
            if (!msg.isEmpty()) ui::MsgBox(msg, ui::vbCritical, QStringLiteral("凭证"));
            loading_ = true;
            it->setText(field); // the refused text does not stay
            loading_ = false;
            SuperGrid1->setCurrentItem(it);
            return;
        }
        field = it->text().trimmed();
    });
    fill(false);
    EnterPressesButtons(this);
}

void frmSettle::fill(bool missingOnly)
{
    loading_ = true;
    rows_ = settleRows(missingOnly);
    SuperGrid1->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const SettleRow& s = rows_[r];
        const QStringList cells{QString::number(s.inid), s.digest, s.ccode, (s.md.isZero() ? s.mc : s.md).toString(2, true), s.csettle, QString(), s.cn_id,
                                s.dt_date};
        for (int c = 0; c < 8; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c != 4 && c != 6 && c != 7) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (c == 0 || c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            SuperGrid1->setItem(r, c, it);
        }
    }
    loading_ = false;
}

void frmSettle::pickSettle(int row)
{
    if (row < 0 || row >= SuperGrid1->rowCount()) return;
    QTableWidgetItem* it = SuperGrid1->item(row, 4);
    QString code;
    if (!pickSign(2, this, code)) return;
    if (QWidget* editor = SuperGrid1->indexWidget(SuperGrid1->model()->index(row, 4)))
        if (auto* e = editor->findChild<QLineEdit*>()) e->setText(code);
    it->setText(code);
}

bool frmSettle::eventFilter(QObject* o, QEvent* e)
{
    // F2 on a settlement-method cell opens its pick list.
    if (o == SuperGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && SuperGrid1->currentColumn() == 4) {
        pickSettle(SuperGrid1->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

bool frmSettle::ok()
{
    if (rows_.isEmpty()) return true; // nothing to write, nothing signed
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

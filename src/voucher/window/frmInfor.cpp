/*
 * Shows the outcome of a batch run in a modal table and holds the switch through which dialogs are
 * run modally. showBatchResult builds the dialog on the stack from a BatchResult and passes it to
 * runModal. That hands it to the installed runner or, when none is set, calls its own exec().
 */
#include "frmInfor.h"
#include "voucher/window/PzWinUtil.h"

#include "PzAudit.h"
#include "voucher/query/ModalRunner.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
// Empty until setModalRunner fills it. It is shared by the callers of runModal, so a runner stays
// in force until another one, or an empty one, replaces it.
ModalRunner g_runner;
}

int runModal(QDialog* dlg) { return g_runner ? g_runner(dlg) : dlg->exec(); }
void setModalRunner(ModalRunner r) { g_runner = std::move(r); }

frmInfor::frmInfor(const BatchResult& r, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfor"));
    setWindowTitle(r.caption);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(r.summary.join(QStringLiteral("\r\n")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(Label1);
    MSFlexGrid1 = new QTableWidget(int(r.rows.size()), 3, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The caller's headings count only when there are exactly three, one for each column;
    // otherwise the default ones are used.
    MSFlexGrid1->setHorizontalHeaderLabels(r.headings.size() == 3 ? r.headings
                                                                   : QStringList{QStringLiteral("制单日期"), QStringLiteral("凭证编号"), QStringLiteral("备注")});
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < r.rows.size(); ++i) {
        MSFlexGrid1->setItem(i, 0, new QTableWidgetItem(r.rows[i].date));
        MSFlexGrid1->setItem(i, 1, new QTableWidgetItem(r.rows[i].number));
        MSFlexGrid1->setItem(i, 2, new QTableWidgetItem(r.rows[i].reason));
    }
    // The grid of a batch run is shown only when some voucher was refused.
    const bool grid = r.failed > 0 || (!r.headings.isEmpty() && !r.rows.isEmpty());
    // Headings of the caller together with at least one row show the grid too, even when failed is
    // 0.
    MSFlexGrid1->setVisible(grid);
    lay->addWidget(MSFlexGrid1, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(box);
    // Three rows give a height of 200 + 3 * 22 = 266; from eight rows on it stays at 376.
    resize(520, grid ? 200 + qMin(int(r.rows.size()), 8) * 22 : 140);
    EnterPressesButtons(this);
}

void showBatchResult(const BatchResult& r, QWidget* parent)
{
    frmInfor dlg(r, parent);
    runModal(&dlg);
}

} // namespace gl::pz

// The two sales-cost kinds of the generation window: their item lists, month range and runs.
#include "frmSJXSCBJZss.h"
#include "frmXSJZdy1.h"
#include "frmZZSC.h"

#include "periodend/transfer/def/SalesCostCheck.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "platform/session/SysObject.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace gl::transfer {

// Both sales-cost lists call this while they set up their columns. fillMonths must run first,
// because the end list is copied from what it leaves in Combo1, including the current choice.
void frmZZSC::fillMonthRange()
{
    Label1->setText(QStringLiteral("开始月份"));
    fillMonths();
    lblWB->setText(QStringLiteral("结束月份"));
    {
        // Keeps cboWB from announcing index changes while it is cleared and half refilled.
        const QSignalBlocker b(cboWB);
        cboWB->clear();
        // The item data has to be copied along with the text: runSalesKind reads the end month
        // from it, and an entry without data would turn into month 0.
        for (int i = 0; i < Combo1->count(); ++i) cboWB->addItem(Combo1->itemText(i), Combo1->itemData(i));
        cboWB->setCurrentIndex(Combo1->currentIndex());
    }
    lblWB->show();
    cboWB->show();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSelect, cmdUnSelect, Option1, Option2}) w->hide();
    // A start after the end moves the end along.
    if (monthRangeHooked_) return;
    // This method runs each time a sales-cost list is filled. The flag keeps one connection for
    // the life of the window; otherwise every refill would add another.
    monthRangeHooked_ = true;
    // The connection outlives the choice of a sales-cost kind, hence the test of the two options
    // before cboWB is touched. Comparing indexes is enough because both lists hold the same months
    // in the same order: with the end at index 2, choosing start index 4 moves the end to 4, while
    // an end at 6 stays.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if ((optXSCBJZ->isChecked() || OptSJXSCBJZ->isChecked()) && cboWB->currentIndex() < i) cboWB->setCurrentIndex(i);
    });
}

void frmZZSC::FillSalesCostItems()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(6);
    scGrid->setHorizontalHeaderLabels({QStringLiteral("成本科目编码"), QStringLiteral("成本科目名称"), QStringLiteral("单位"),
                                       QStringLiteral("币种"), QStringLiteral("部门核算"), QStringLiteral("项目核算")});
    const int widths[4] = {100, 160, 60, 60};
    for (int c = 0; c < 4; ++c) scGrid->setColumnWidth(c, widths[c]);
    scGrid->setColumnHidden(4, true);
    scGrid->setColumnHidden(5, true);
    fillMonthRange();
    const QList<SalesCostItem> items = salesCostItems(*sys_.AccConn(), salesCostRoles(*sys_.AccConn()));
    // clear() empties cells and headers but keeps the row count, so the count is set anew from the
    // items here.
    scGrid->setRowCount(int(items.size()));
    int r = 0;
    for (const SalesCostItem& it : items) {
        const QString cells[6] = {it.costCode, it.costName, it.unit, it.currency, it.dept ? QStringLiteral("是") : QStringLiteral("否"),
                                  it.item ? QStringLiteral("是") : QStringLiteral("否")};
        setListRow(r++, cells, 6, [](int c) { return c >= 2; });
    }
    scGrid->setUpdatesEnabled(true);
    // With no items there is nothing to generate, so OK stays disabled.
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

void frmZZSC::FillSalesCostByPriceItems()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(3);
    scGrid->setHorizontalHeaderLabels({QStringLiteral("成本科目编码"), QStringLiteral("成本科目名称"), QStringLiteral("计量单位")});
    scGrid->setColumnWidth(0, 100);
    scGrid->setColumnWidth(1, 160);
    fillMonthRange();
    DbConnection& c = *sys_.AccConn();
    const QString stock = markedAccount(c, AccountMark::Stock), cost = markedAccount(c, AccountMark::Cost);
    const QList<CodeRow> costLeaves = accountSubtree(c, cost, true), stockLeaves = accountSubtree(c, stock, true);
    if (!stock.isEmpty() && !cost.isEmpty()) {
        scGrid->setRowCount(int(costLeaves.size()));
        for (int r = 0; r < costLeaves.size(); ++r) {
            // Cost and stock leaves are paired by position, and the unit comes from the stock
            // side. With 5 cost leaves and 3 stock leaves, rows 3 and 4 get an empty unit.
            const QString cells[3] = {costLeaves[r].code, costLeaves[r].name, r < stockLeaves.size() ? stockLeaves[r].unit : QString()};
            setListRow(r, cells, 3, [](int col) { return col == 2; });
        }
    }
    scGrid->setUpdatesEnabled(true);
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

void frmZZSC::onSalesCostOK()
{
    // When generation returns false, no result window opens. Otherwise run, filled by the call,
    // stays alive on this stack frame until exec returns.
    runSalesKind([this](int start, int end, const std::function<void(const QString&)>& progress) {
        SalesCostRun run;
        if (!GenerateSalesCost(sys_, start, end, cboWB->currentText(), run, progress)) return;
        frmXSJZdy1 list(sys_, login_, run, salesCostDigest(Combo1->currentText(), cboWB->currentText()), this);
        list.exec();
    });
}

void frmZZSC::onSalesCostByPriceOK()
{
    runSalesKind([this](int start, int end, const std::function<void(const QString&)>& progress) {
        SjRun run;
        if (!GenerateSalesCostByPrice(sys_, start, end, cboWB->currentText(), run, progress)) return;
        // The digest also takes the price method from run.def, so it can be built only after the
        // generation has filled run.
        frmSJXSCBJZss trial(sys_, login_, run, salesCostDigest(Combo1->currentText(), cboWB->currentText(), run.def.priceMethod),
                            this);
        trial.exec();
    });
}

void frmZZSC::runSalesKind(const std::function<void(int, int, const std::function<void(const QString&)>&)>& work)
{
    // work is captured by reference, so it must be called before runTask returns.
    runTask(QStringLiteral("GL1506"), false, [this, &work] {
        work(TransferMonth(), cboWB->currentData().toInt(), [this](const QString& t) {
            labActive->setText(t);
            // Generation occupies the thread that draws the window, and setText alone only
            // schedules a paint. repaint draws each progress text at once.
            labActive->repaint();
        });
    });
}

} // namespace gl::transfer

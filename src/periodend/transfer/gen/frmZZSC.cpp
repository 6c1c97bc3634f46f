/*
 * Offers six kinds of transfer, lists what can be transferred for the chosen kind and starts the
 * run for the chosen month. chooseKind empties the grid and calls the loader of the kind; onOK
 * later picks the run by the same radio buttons. The selection lives in the grid as a "Y" in the
 * tick column. Three loaders also keep their rows in dyjzRows_, exchItems_ or plItems_, where the
 * index equals the grid row, so the grid must not be sorted or lose rows. The runs go through
 * runTask, which checks the months, claims the task, reports errors and restores the window.
 */
#include "frmZZSC.h"
#include "platform/ui/Captions.h"

#include "VouchTemp.h"
#include "common/ArchiveLookup.h"
#include "ZdyGenerate.h"
#include "frmHDSYzxssb.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gl::transfer {

namespace {
// Controls carry their names so that they can be found.
} // namespace

frmZZSC::frmZZSC(SysObject& sys, LoginObject* login, QWidget* parent) : QDialog(parent), sys_(sys), login_(login)
{
    setObjectName(QStringLiteral("frmZZSC"));
    setWindowTitle(QStringLiteral("转账生成"));
    ui::bindHelpKey(this);
    setModal(true);

    Frame1 = named(new QGroupBox(this), "Frame1");
    auto* fl = new QGridLayout(Frame1);
    // opt and set point at the member pointers, so the loop below can create the widgets and store
    // them in their members. defKind is the number openDefinition passes on and is independent of
    // the position in the table.
    struct Kind {
        QRadioButton** opt;
        QPushButton** set;
        const char* optName;
        const char* setName;
        const char* caption;
        int defKind;
    };
    const Kind kinds[] = {
        {&optZDYZZ, &cmdZDYZZset, "optZDYZZ", "cmdZDYZZset", "自定义转账", 0},
        {&optDYJZ1, &cmdDYJZset1, "optDYJZ1", "cmdDYJZset1", "对应结转", 6},
        {&optXSCBJZ, &cmdXSCBJZset, "optXSCBJZ", "cmdXSCBJZset", "销售成本结转", 2},
        {&OptSJXSCBJZ, &cmdSJXSCBJZset, "OptSJXSCBJZ", "cmdSJXSCBJZset", "售价(计划价)销售成本结转", 5},
        {&optHDSYJZ, &cmdHDSYJZset, "optHDSYJZ", "cmdHDSYJZset", "汇兑损益结转", 3},
        {&optQJSYJZ, &cmdQJSYJZset, "optQJSYJZ", "cmdQJSYJZset", "期间损益结转", 4},
    };
    int row = 0;
    for (const Kind& k : kinds) {
        *k.opt = named(new QRadioButton(QString::fromUtf8(k.caption), Frame1), k.optName);
        *k.set = named(new QPushButton(QStringLiteral("..."), Frame1), k.setName);
        (*k.set)->setToolTip(QString::fromUtf8(k.caption) + QStringLiteral("设置"));
        (*k.set)->setAutoDefault(true);
        (*k.set)->setFixedWidth(32);
        // Fills downwards, three kinds to a column. The fourth entry, with row at 3, lands in grid
        // row 0 with its button in column 3.
        fl->addWidget(*k.opt, row % 3, (row / 3) * 2);
        fl->addWidget(*k.set, row % 3, (row / 3) * 2 + 1);
        // Copies for the lambdas below: kinds and k are gone by the time a button is clicked.
        QRadioButton* opt = *k.opt;
        const int defKind = k.defKind;
        // clicked comes from the user only; setChecked in code does not send it. Clicking the kind
        // already chosen loads its list again.
        connect(opt, &QRadioButton::clicked, this, [this, opt] { chooseKind(opt); });
        connect(*k.set, &QPushButton::clicked, this, [this, defKind, opt] { openDefinition(defKind, opt); });
        ++row;
    }
    fl->setColumnStretch(1, 1);
    fl->setColumnStretch(3, 1);

    scGrid = named(new QTableWidget(this), "scGrid");
    scGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    scGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    scGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scGrid->verticalHeader()->setVisible(false);
    // Sends the grid's key presses through eventFilter, which handles the space bar.
    scGrid->installEventFilter(this);
    scGrid->horizontalHeader()->setStretchLastSection(true);
    connect(scGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Caught here because an exception must not pass through Qt's signal delivery.
        try {
            if (ticking()) toggleTick(r);
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
        }
    });

    Label1 = named(new QLabel(QStringLiteral("结转月份"), this), "Label1");
    Combo1 = named(new QComboBox(this), "Combo1");
    lblWB = named(new QLabel(QStringLiteral("外币币种"), this), "lblWB");
    cboWB = named(new QComboBox(this), "cboWB");
    lblWB->hide();
    cboWB->hide();
    Option1 = named(new QRadioButton(QStringLiteral("按所有辅助项结转"), this), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("按有发生的辅助项结转"), this), "Option2");
    Option2->setChecked(true);
    Option1->hide();
    Option2->hide();
    cmdSelect = named(new QPushButton(QStringLiteral("全选"), this), "cmdSelect");
    cmdUnSelect = named(new QPushButton(QStringLiteral("全消"), this), "cmdUnSelect");
    cmdOK = named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    labActive = named(new QLabel(this), "labActive");
    // Stays off until a loader has found at least one row.
    cmdOK->setEnabled(false);
    for (QPushButton* b : {cmdSelect, cmdUnSelect, cmdOK, cmdCancel}) b->setAutoDefault(true);

    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        if (!ticking()) return;
        // Goes over visible rows only, so an active filter also limits what is selected. Rows that
        // auxRefused turns down are left as they are.
        for (int r = 0; r < scGrid->rowCount(); ++r)
            if (!scGrid->isRowHidden(r) && !auxRefused(r)) setTick(r, true);
    });
    connect(cmdUnSelect, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < scGrid->rowCount(); ++r) setTick(r, false);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { onOK(); });
    // The box has different uses by kind: a currency for 汇兑损益结转, a choice of income or expense for
    // 期间损益结转, and for the two sales cost kinds the end month that runTask reads.
    connect(cboWB, &QComboBox::currentIndexChanged, this, [this] {
        if (optQJSYJZ->isChecked()) filterPL();
        else if (optHDSYJZ->isChecked()) filterExch();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* month = new QHBoxLayout;
    month->addWidget(Label1);
    month->addWidget(Combo1);
    month->addWidget(lblWB);
    month->addWidget(cboWB);
    month->addStretch();
    month->addWidget(Option1);
    month->addWidget(Option2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(labActive, 1);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdUnSelect);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(scGrid, 1);
    v->addLayout(month);
    v->addLayout(buttons);
    resize(760, 520);

    // Industry kinds rename or close some kinds.
    const int trade = sys_.AccInfo().TradeKind;
    // FillPLItemGrid tests the same trade kinds for its headings, so a change to these ranges has
    // to be made there too.
    if (trade == 19) {
        optDYJZ1->setText(QStringLiteral("自动分摊管理费用"));
        optQJSYJZ->setText(QStringLiteral("自动结转收支"));
    } else if (trade >= 26 && trade <= 29) {
        optDYJZ1->setText(QStringLiteral("基金结余结转"));
        optQJSYJZ->setText(QStringLiteral("结转基金结余"));
        for (QWidget* w : std::initializer_list<QWidget*>{optXSCBJZ, OptSJXSCBJZ, optHDSYJZ, cmdXSCBJZset, cmdSJXSCBJZset, cmdHDSYJZset})
            w->setEnabled(false);
    }
}

int frmZZSC::FirstUseMonth() const
{
    // A start date in another year means the whole of this year is in use, so the answer is 1. In
    // the start year it is the start period, raised to 1 if lower.
    if (sys_.StartInfo().Year != sys_.LoginInfo().Year) return 1;
    return std::max(1, sys_.StartInfo().Period);
}

// The month is the item's data and not its text, which may be any period name. With nothing chosen
// the result is 0, and monthsStillOpen refuses that.
int frmZZSC::TransferMonth() const { return Combo1->currentIndex() < 0 ? 0 : Combo1->currentData().toInt(); }

void frmZZSC::fillMonths()
{
    // The months from the first in use to 12, the business month chosen (the first month in use
    // when the business month is earlier); a closed one is refused when the run starts.
    const int first = FirstUseMonth();
    // With first at 4, a business date in month 2 gives 4 and one in month 6 stays 6. std::clamp
    // requires first to be no more than 12.
    const int business = std::clamp(sys_.DateToPeriod(sys_.LoginInfo().Date), first, 12);
    Combo1->clear();
    for (int m = first; m <= 12; ++m) {
        // MonthText counts from 0, hence m - 1. A month without a text shows its number.
        const QString t = sys_.Periods().MonthText(m - 1);
        Combo1->addItem(t.isEmpty() ? QString::number(m) : t, m);
    }
    // The entries are consecutive months from first, so the difference is the index: month 6 with
    // first at 4 is entry 2.
    Combo1->setCurrentIndex(business - first);
}

bool frmZZSC::monthsStillOpen(int from, int to)
{
    // Covers the 0 that TransferMonth returns when no month is selected.
    if (from <= 0) {
        ui::MsgBox(QStringLiteral("本年度各月均已结账，不能生成转账凭证！"), ui::vbExclamation, kTransferTitle);
        return false;
    }
    DbConnection& c = *sys_.AccConn();
    // Both ends are included, and an end before the start counts as the start. From 3 with to at 0
    // checks only month 3; from 3 with to at 5 checks 3, 4 and 5. The first closed month stops the
    // check with a message and puts the focus on the month box.
    for (int m = from; m <= std::max(from, to); ++m) {
        if (!periodend::isMonthClosed(c, m)) continue;
        ui::MsgBox(periodend::closedMonthText(m, QStringLiteral("生成转账凭证")), ui::vbExclamation, kTransferTitle);
        Combo1->setFocus();
        return false;
    }
    return true;
}

void frmZZSC::chooseKind(QRadioButton* opt)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // clear() removes items and headings but keeps the dimensions, so the rows are dropped
        // separately.
        scGrid->clear();
        scGrid->setRowCount(0);
        // The hidden state belongs to the column and outlives clear(). Without this, columns
        // hidden for the previous kind would be missing from the next list.
        for (int c = 0; c < scGrid->columnCount(); ++c) scGrid->setColumnHidden(c, false);
        // Switched on again by a loader that finishes with rows, so an error on the way leaves it
        // off.
        cmdOK->setEnabled(false);
        if (opt == optZDYZZ) {
            LoadZdyList();
        } else if (opt == optQJSYJZ) {
            FillPLItemGrid();
        } else if (opt == optHDSYJZ) {
            FillExchItemGrid();
        } else if (opt == optXSCBJZ) {
            FillSalesCostItems();
        } else if (opt == OptSJXSCBJZ) {
            FillSalesCostByPriceItems();
        } else if (opt == optDYJZ1) {
            LoadDyjzList();
        } else {
            Option1->hide();
            Option2->hide();
            ui::MsgBox(QStringLiteral("[") + opt->text() + QStringLiteral("]功能在本版本中尚未提供。"), ui::vbInformation,
                       QStringLiteral("提示信息"));
        }
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        // Override cursors are stacked, so each way out must restore exactly once. Here it happens
        // before the message, which then appears with the normal cursor.
        QApplication::restoreOverrideCursor();
        ui::MsgBox(e.description(), ui::vbCritical, kTransferTitle);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
    }
}

void frmZZSC::openDefinition(int kind, QRadioButton* opt)
{
    try {
        // The list is loaded again afterwards, since the definitions may have changed while the
        // window was open. Ticks set before are lost with the old rows.
        OpenTransferDef(sys_, kind, this);
        if (opt->isChecked()) chooseKind(opt);
        else {
            opt->setChecked(true);
            // Called directly because setChecked does not send clicked, the signal that normally
            // loads the list.
            chooseKind(opt);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
    }
}

void frmZZSC::showTickControls(bool auxOptions)
{
    Label1->setText(QStringLiteral("结转月份"));
    // Rebuilds the month list as well, so loading a kind puts the month back to the business
    // month.
    fillMonths();
    lblWB->hide();
    cboWB->hide();
    cmdSelect->show();
    cmdUnSelect->show();
    Option1->setVisible(auxOptions);
    Option2->setVisible(auxOptions);
    // Each load returns to accounts with activity; the choice of all auxiliary items does not
    // carry over.
    if (auxOptions) Option2->setChecked(true);
}

void frmZZSC::LoadZdyList()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(4);
    scGrid->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("转账说明"), QStringLiteral("凭证类别"), QStringLiteral("是否结转")});
    scGrid->setColumnWidth(0, 60);
    scGrid->setColumnWidth(1, 220);
    scGrid->setColumnWidth(2, 200);
    scGrid->setColumnWidth(3, 70);
    showTickControls(true);
    const QList<CustomHead> heads = listCustomTransfers(*sys_.AccConn());
    scGrid->setRowCount(int(heads.size()));
    int r = 0;
    for (const CustomHead& h : heads) {
        // The last cell starts empty but must exist, because setTick writes only into items that
        // are there.
        const QString cells[4] = {h.tranId, h.text, h.sign + QLatin1Char(' ') + h.signName, QString()};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment((c == 0 || c == 3) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            scGrid->setItem(r, c, it);
        }
        ++r;
    }
    scGrid->setUpdatesEnabled(true);
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

// The tick column differs by kind, and code shared between kinds has to ask here. Code that serves
// a single kind uses its constant directly.
int frmZZSC::tickCol() const { return optQJSYJZ->isChecked() ? PLTickCol : optDYJZ1->isChecked() ? DyjzTickCol : TickCol; }

bool frmZZSC::ticking() const
{
    // The two sales cost kinds are left out, so double click, space bar and 全选 do not tick
    // anything for them.
    return optZDYZZ->isChecked() || optQJSYJZ->isChecked() || optHDSYJZ->isChecked() || optDYJZ1->isChecked();
}

void frmZZSC::LoadDyjzList()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(25);
    scGrid->setHorizontalHeaderLabels(correspondListHeaders());
    const int widths[12] = {60, 70, 120, 100, 110, 110, 100, 110, 110, 0, 60, 70};
    for (int c = 0; c < 25; ++c) {
        // Columns 9 and 12 to 24 carry data without being shown. The flag is set for each column
        // in both directions, and the width of 0 for column 9 only means that none is set.
        scGrid->setColumnHidden(c, c == 9 || c > 11);
        if (c < 12 && widths[c]) scGrid->setColumnWidth(c, widths[c]);
    }
    showTickControls(false);
    // Kept in the order of the grid, as onDyjzOK joins ticks and rows by index.
    dyjzRows_ = LoadDyjzRows(sys_);
    scGrid->setRowCount(int(dyjzRows_.size()));
    int r = 0;
    for (const DyjzRow& d : dyjzRows_) {
        QString cells[25] = {d.tranId, d.sign, d.digest, d.outCode, d.outName, d.outAux, d.inCode, d.inName, d.inAux, d.idoc,
                             QString(), d.coef};
        // Six keys of each side go into the hidden columns: the out keys into 12 to 17, the in
        // keys into 18 to 23. Column 24 takes the full flag.
        for (int i = 0; i < 6; ++i) cells[12 + i] = d.outKeys.at(i), cells[18 + i] = d.inKeys.at(i);
        cells[24] = d.full ? QStringLiteral("1") : QStringLiteral("0");
        setListRow(r++, cells, 25, [](int c) { return c == 0 || c == DyjzTickCol; });
    }
    // setListRow knows only centred and left, so the coefficient is set right afterwards.
    for (int i = 0; i < scGrid->rowCount(); ++i) scGrid->item(i, 11)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scGrid->setUpdatesEnabled(true);
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

bool frmZZSC::auxRefused(int row)
{
    // Accounts whose auxiliary combination transfers do not handle cannot be ticked; the
    // check names the account.
    auto refused = [this, row](int col) {
        const QTableWidgetItem* it = scGrid->item(row, col);
        // Only -1 counts as refused. A missing or empty cell passes without a check.
        return it && !it->text().isEmpty() && CheckKmAssTrans(sys_, it->text()) == -1;
    };
    // Checks the out account in column 3 first and looks at the in account in column 6 only when
    // the first passes. The other kinds below have a single account to check, in column 0, and
    // custom transfers have none.
    if (optDYJZ1->isChecked()) return refused(3) || refused(6);
    if (optQJSYJZ->isChecked() || optHDSYJZ->isChecked()) return refused(0);
    return false;
}

void frmZZSC::onDyjzOK()
{
    runTask(QStringLiteral("GL1504"), true, [this] {
        // Works on a copy, so dyjzRows_ keeps its state as loaded. All rows are handed over, with
        // ticked telling DyjzGenerate which are chosen; a row beyond the grid would keep its
        // loaded value.
        QList<DyjzRow> rows = dyjzRows_;
        for (int r = 0; r < rows.size() && r < scGrid->rowCount(); ++r) {
            const QTableWidgetItem* t = scGrid->item(r, DyjzTickCol);
            rows[r].ticked = t && t->text() == QLatin1String("Y");
        }
        DyjzGenerate(sys_, login_, TransferMonth(), Combo1->currentText(), rows, [this](const QString& t) {
            labActive->setText(t);
            labActive->repaint();
        });
    });
}

void frmZZSC::FillExchItemGrid()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(10);
    scGrid->setHorizontalHeaderLabels({QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("币种"), QStringLiteral("是否结转"),
                                       QStringLiteral("个人"), QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("部门"),
                                       QStringLiteral("项目"), QStringLiteral("科目类型")});
    for (int c = 4; c < 10; ++c) scGrid->setColumnHidden(c, true);
    scGrid->setColumnWidth(0, 100);
    scGrid->setColumnWidth(1, 200);
    scGrid->setColumnWidth(2, 60);
    Label1->setText(QStringLiteral("结转月份"));
    fillMonths();
    strRzKm_.clear();
    // Also fills strRzKm_, the posting account, which onExchOK checks before the run and passes to
    // the trial window. It is cleared first so that no account from an earlier load remains.
    exchItems_ = exchangeItems(sys_, &strRzKm_);
    // An empty first entry shows every row; then the account set's foreign currencies.
    showChoice(QStringLiteral("外币币种"), QStringList{QString()} + common::CurrencyNames(*sys_.AccConn()));
    scGrid->setRowCount(int(exchItems_.size()));
    int r = 0;
    for (const ExchItem& it : exchItems_) {
        // The properties are looked up for each account and go into the hidden columns 4 to 9
        // beside the debit nature.
        KmPro km;
        sys_.GetKmPro(it.code, km);
        auto yes = [](bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); };
        const QString cells[10] = {it.code, it.name, it.currency, QString(), yes(km.IsPerson), yes(km.IsCus), yes(km.IsVen),
                                   yes(km.IsDept), km.ItemClass2, yes(it.debitNature)};
        setListRow(r++, cells, 10, [](int c) { return c == 2 || c == 3; });
    }
    scGrid->setUpdatesEnabled(true);
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

void frmZZSC::showChoice(const QString& caption, const QStringList& items)
{
    lblWB->setText(caption);
    {
        // Clearing and filling the box would otherwise send currentIndexChanged and run a filter
        // on a list that is not loaded yet. The block ends with this scope, so a choice by the
        // user filters as usual.
        const QSignalBlocker b(cboWB);
        cboWB->clear();
        cboWB->addItems(items);
        cboWB->setCurrentIndex(0);
    }
    lblWB->show();
    cboWB->show();
    cmdSelect->show();
    cmdUnSelect->show();
    Option1->hide();
    Option2->hide();
}

void frmZZSC::setListRow(int r, const QString* cells, int n, const std::function<bool(int)>& centred)
{
    // cells must hold at least n entries in column order. The grid owns each item and deletes the
    // one it replaces, so a row can be set again.
    for (int c = 0; c < n; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(centred(c) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        scGrid->setItem(r, c, item);
    }
}

void frmZZSC::filterRows(const std::function<bool(int)>& keep)
{
    for (int r = 0; r < scGrid->rowCount(); ++r) {
        const bool k = keep(r);
        // A row is unticked before it disappears, so nothing hidden can be transferred by
        // accident. Showing it again later does not bring the tick back.
        if (!k) setTick(r, false);
        scGrid->setRowHidden(r, !k);
    }
}

void frmZZSC::filterExch()
{
    const QString cur = cboWB->currentText();
    filterRows([this, &cur](int r) {
        const QTableWidgetItem* t = scGrid->item(r, 2);
        // The empty first entry matches every row; any other must equal the currency in column 2
        // exactly.
        return cur.isEmpty() || (t && t->text() == cur);
    });
}

void frmZZSC::onExchOK()
{
    // Passes false for busy, so the window stays enabled and the cursor normal while questions and
    // the trial window are open.
    runTask(QStringLiteral("GL1508"), false, [this] {
        // Declining the question about unposted vouchers skips the check of the posting account;
        // either one ends the run before any calculation.
        if (!confirmUnposted(sys_, TransferMonth(), Combo1->currentText()) || !checkExchangeEntry(sys_, strRzKm_)) return;
        QList<ExchItem> ticked;
        for (int r = 0; r < scGrid->rowCount() && r < exchItems_.size(); ++r) {
            const QTableWidgetItem* t = scGrid->item(r, TickCol);
            if (t && t->text() == QLatin1String("Y") && !scGrid->isRowHidden(r)) ticked << exchItems_.at(r);
        }
        if (ticked.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择要结转的科目"), ui::vbInformation, kTransferTitle);
            return;
        }
        // Calculates only, and nothing is written at this stage. The trial window gets the rows
        // and writes the voucher itself when confirmed, so the result of exec() is not needed.
        const QList<ExchTrialRow> rows = exchangeTrial(sys_, TransferMonth(), ticked, [this](const QString& t) {
            labActive->setText(t);
            labActive->repaint();
        });
        if (rows.isEmpty()) {
            ui::MsgBox(QStringLiteral("汇兑损益试算表为空,不能进行结转"), ui::vbCritical, kTransferTitle);
            return;
        }
        frmHDSYzxssb trial(sys_, login_, rows, strRzKm_, this);
        trial.exec();
    });
}

void frmZZSC::FillPLItemGrid()
{
    scGrid->setUpdatesEnabled(false);
    scGrid->clear();
    scGrid->setColumnCount(14);
    const int trade = sys_.AccInfo().TradeKind;
    const QString P = trade == 19 || (trade >= 26 && trade <= 29) ? QStringLiteral("收支科目") : QStringLiteral("损益科目");
    const QString R = trade == 19 ? QStringLiteral("收支结余科目")
                                  : (trade >= 26 && trade <= 29) ? QStringLiteral("基金结余科目") : QStringLiteral("利润科目");
    scGrid->setHorizontalHeaderLabels({P + QStringLiteral("编码"), P + QStringLiteral("名称"), P + QStringLiteral("账类"),
                                       P + QStringLiteral("大类"), P + QStringLiteral("外币名称"), P + QStringLiteral("计量单位"),
                                       P + QStringLiteral("类型"), R + QStringLiteral("编码"), R + QStringLiteral("名称"),
                                       R + QStringLiteral("账类"), R + QStringLiteral("大类"), QStringLiteral("是否结转"),
                                       R + QStringLiteral("外币名称"), R + QStringLiteral("计量单位")});
    // Column 6 is hidden but in use: filterPL reads 是 or 否 from it to tell expense from income.
    for (int c : {3, 4, 5, 6, 10, 12, 13}) scGrid->setColumnHidden(c, true);
    for (int c : {0, 1, 2, 7, 8, 9}) scGrid->setColumnWidth(c, 100);
    scGrid->setColumnWidth(PLTickCol, 70);
    Label1->setText(QStringLiteral("结转月份"));
    fillMonths();
    showChoice(QStringLiteral("类型"), {QStringLiteral("全部"), QStringLiteral("收入"), QStringLiteral("支出")});
    // Sets plSign_ along with the items. onPLOK hands it to GeneratePLTransfer, so this load has
    // to come before a run.
    plItems_ = profitLossItems(sys_, &plSign_);
    scGrid->setRowCount(int(plItems_.size()));
    int r = 0;
    for (const PLItem& it : plItems_) {
        const QString cells[14] = {it.plCode, it.plName, it.plKind, it.plClass, it.plCur, it.plUnit,
                                   it.expense ? QStringLiteral("是") : QStringLiteral("否"), it.profitCode, it.profitName,
                                   it.profitKind, it.profitClass, QString(), it.profitCur, it.profitUnit};
        setListRow(r++, cells, 14, [](int c) { return c == PLTickCol; });
    }
    scGrid->setUpdatesEnabled(true);
    cmdOK->setEnabled(scGrid->rowCount() > 0);
}

void frmZZSC::filterPL()
{
    // "收入" keeps the credit-natured accounts, "支出" the debit-natured ones; the others are
    // hidden and unticked.
    const int f = cboWB->currentIndex();
    filterRows([this, f](int r) {
        const QTableWidgetItem* t = scGrid->item(r, 6);
        const bool expense = t && t->text() == QStringLiteral("是");
        // Index 0 shows everything, as does -1 for no choice; 1 keeps the rows without the expense
        // flag and 2 those with it.
        return f <= 0 || (f == 1 && !expense) || (f == 2 && expense);
    });
}

void frmZZSC::setTick(int row, bool on)
{
    const int tc = tickCol();
    // Ignores a row outside the grid and a grid too narrow to have the tick column, so callers
    // need not test for either.
    if (row < 0 || row >= scGrid->rowCount() || scGrid->columnCount() <= tc) return;
    for (int c = 0; c < scGrid->columnCount(); ++c) {
        QTableWidgetItem* it = scGrid->item(row, c);
        if (!it) continue;
        if (c == tc) it->setText(on ? QStringLiteral("Y") : QString());
        // The whole row is coloured and not just the tick cell. An empty brush gives the cell back
        // its default background.
        it->setBackground(on ? QBrush(glMarkColor) : QBrush());
    }
}

void frmZZSC::toggleTick(int row)
{
    // Without a current row the space bar passes -1, for which item() returns null, and the call
    // ends here.
    QTableWidgetItem* it = scGrid->item(row, tickCol());
    if (!it) return;
    const bool on = it->text().isEmpty();
    // The check applies only when ticking, so a tick can be removed whatever the account allows.
    if (on && auxRefused(row)) return;
    if (optDYJZ1->isChecked()) {
        // All rows of a definition are ticked together.
        const QString no = scGrid->item(row, 0)->text();
        // Takes the new state from the row that was clicked and gives it to each row with the same
        // number, even if some had a different state. Column 0 has an item in each row because
        // LoadDyjzList fills every cell.
        for (int r = 0; r < scGrid->rowCount(); ++r)
            if (scGrid->item(r, 0)->text() == no) setTick(r, on);
        return;
    }
    setTick(row, on);
}

QStringList frmZZSC::tickedNumbers() const
{
    QStringList out;
    for (int r = 0; r < scGrid->rowCount(); ++r) {
        // Reads TickCol directly, as only the custom transfer run calls this. The numbers come out
        // in grid order, and no ticks give an empty list.
        const QTableWidgetItem* t = scGrid->item(r, TickCol);
        const QTableWidgetItem* n = scGrid->item(r, 0);
        if (t && n && t->text() == QLatin1String("Y")) out << n->text();
    }
    return out;
}

bool frmZZSC::eventFilter(QObject* o, QEvent* e)
{
    // The space bar in the grid ticks as a double click does.
    if (o == scGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        if (ticking()) toggleTick(scGrid->currentRow());
        // The key is consumed even when the kind takes no ticks, so the grid's own handling of the
        // space bar never sees it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmZZSC::setBusy(bool busy)
{
    // No second run can start while one writes the table.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, cmdSelect, cmdUnSelect, Frame1, scGrid, Combo1})
        w->setEnabled(!busy);
    // Pushes a cursor that the call with false takes off again, so the two calls must come in
    // pairs.
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void frmZZSC::runTask(const QString& taskId, bool busy, const std::function<void()>& work)
{
    // A closed month is refused before any work.
    const bool range = optXSCBJZ->isChecked() || OptSJXSCBJZ->isChecked();
    // For the two sales cost kinds the second box holds the end month, and every month up to it
    // must be open. The other kinds pass 0 and have only the transfer month checked.
    if (!monthsStillOpen(TransferMonth(), range ? cboWB->currentData().toInt() : 0)) return;
    QString id = taskId;
    // A false result ends the run before the window changes. After a true one the closing call at
    // the end has to follow, which is why the errors of work are caught here and not passed on.
    if (!TaskCheck(id, -1)) return;
    if (busy) setBusy(true);
    try {
        work();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kTransferTitle);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
    }
    labActive->clear();
    if (busy) setBusy(false);
    // Comes after setBusy(false), which enables the button regardless of the list; with an empty
    // grid it must go off again.
    cmdOK->setEnabled(scGrid->rowCount() > 0);
    TaskCheck(id, 0);
}

void frmZZSC::onPLOK()
{
    runTask(QStringLiteral("GL1510"), true, [this] {
        QList<PLItem> ticked;
        // Ticks and plItems_ are matched by row index. Hidden rows need no test because filterRows
        // has already unticked them.
        for (int r = 0; r < scGrid->rowCount() && r < plItems_.size(); ++r) {
            const QTableWidgetItem* t = scGrid->item(r, PLTickCol);
            if (t && t->text() == QLatin1String("Y")) ticked << plItems_.at(r);
        }
        // An empty selection is passed on as it is; this method does not ask for one.
        GeneratePLTransfer(sys_, login_, TransferMonth(), Combo1->currentText(), ticked, plSign_, [this](const QString& t) {
            labActive->setText(t);
            labActive->repaint();
        });
    });
}

void frmZZSC::onOK()
{
    // The order of the tests is free, as only one radio button of the group can be checked. Custom
    // transfers come last and run directly below; with no kind chosen nothing happens.
    if (optQJSYJZ->isChecked()) return onPLOK();
    if (optHDSYJZ->isChecked()) return onExchOK();
    if (optXSCBJZ->isChecked()) return onSalesCostOK();
    if (OptSJXSCBJZ->isChecked()) return onSalesCostByPriceOK();
    if (optDYJZ1->isChecked()) return onDyjzOK();
    if (!optZDYZZ->isChecked()) return;
    runTask(QStringLiteral("GL1502"), true, [this] {
        // Option1 being checked becomes allAux, and the ticks are read here, after runTask has
        // passed its checks.
        ZdyGenerate(sys_, login_, TransferMonth(), Option1->isChecked(), tickedNumbers(), Combo1->currentText(), [this](const QString& t) {
            labActive->setText(t);
            labActive->repaint();
        });
    });
}

void RegisterTransferGeneration()
{
    setLauncher(QStringLiteral("GL1500"), [](const QString&) {
        // The session is looked up at launch and not at registration, so registering may come
        // before a session exists. Without one the call does nothing. The window lives on the
        // stack until exec() returns.
        if (!gSysObj) return;
        frmZZSC w(*gSysObj, gLoginObj.get(), MainWindow());
        w.exec();
    });
}

} // namespace gl::transfer

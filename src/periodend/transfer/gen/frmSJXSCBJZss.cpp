/*
 * Shows the trial table of a cost transfer at selling or planned price and writes the voucher when
 * confirmed. The constructor lays out the definition texts and all 24 columns, then hides those
 * the run does not need, so later code shows and hides columns by index and never rebuilds the
 * grid. toggleColumns switches the account and term columns, with column 13 as its only state.
 * onOk works from the stored run_ and digest_, whereas print takes the grid and the label texts.
 */
#include "frmSJXSCBJZss.h"
#include "platform/ui/Captions.h"

#include "TrialOk.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/TransferServices.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
QString money(Money m) { return m.toString(2); }
// Terms of an account-level row in the shortest form, of an auxiliary row with two decimals.
QString term(Money m, bool aux)
{
    // A text of 100.0000 loses its zeros up to the point and becomes 100. with the point still
    // there, then 100. The point stops the loop, so the zeros of the whole number survive. 12.5000
    // becomes 12.5.
    QString t = m.toString(4);
    if (aux) return m.toString(2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}
// The heading list, the cells array and the column numbers used in the constructor and in
// toggleColumns all rest on this layout; a column put in the middle shifts every one of them.
constexpr int kFrmSJXSCBJZssCols = 24;
} // namespace

frmSJXSCBJZss::frmSJXSCBJZss(SysObject& sys, LoginObject* login, const SjRun& run, const QString& digest, QWidget* parent)
    : QDialog(parent), sys_(sys), login_(login), run_(run), digest_(digest)
{
    setObjectName(QStringLiteral("frmSJXSCBJZss"));
    setWindowTitle(QStringLiteral("售价(计划价)销售成本试算表"));
    setModal(true);
    const char* ins[8] = {"凭证类别：", "库存科目：", "销售收入科目：", "差异科目：", "差额计算方法：", "差额率计算方法：", "月末结转方法：",
                          "差异率计算公式："};
    auto* head = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        labIn[i] = named(new QLabel(QString::fromUtf8(ins[i]), this), QStringLiteral("labIn(%1)").arg(i));
        labContent[i] = named(new QLabel(run.labels[i], this), QStringLiteral("labContent(%1)").arg(i));
        // Two pairs of label and content stand in each row. Entry 5, for example, takes row 2 with
        // its label in column 2 and its content in column 3; entries 6 and 7 share row 3.
        head->addWidget(labIn[i], i < 7 ? i / 2 : 3, i < 7 ? (i % 2) * 2 : 2, Qt::AlignRight);
        head->addWidget(labContent[i], i < 7 ? i / 2 : 3, i < 7 ? (i % 2) * 2 + 1 : 3);
    }
    const bool selling = run.def.selling();
    const QStringList heads = QStringLiteral("成本科目编码|成本科目名称|成本科目外币|部门编码|部门名称|项目编码|项目名称|数量|计量单位|差异率(%)|收入余额|"
                                             "差异额|成本|差异科目编码|差异科目名称|差异科目外币|期初余额|本期净额|库存科目编码|库存科目名称|"
                                             "库存科目外币|期初余额|本期净额|项目大类")
                                  .split(QLatin1Char('|'));
    MSFlexGrid1 = named(new QTableWidget(int(run.rows.size()), kFrmSJXSCBJZssCols, this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels(heads);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->verticalHeader()->setVisible(false);
    for (int c = 0; c < kFrmSJXSCBJZssCols; ++c) MSFlexGrid1->setColumnWidth(c, c == 8 ? 60 : c == 1 || c == 4 || c == 6 ? 120 : 90);
    // These columns start hidden. toggleColumns can bring back most of them, but 2, 15, 20 and 23
    // are not in its list and stay hidden, holding the currencies and the item class.
    for (int c : {2, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) MSFlexGrid1->setColumnHidden(c, true);
    if (!run.anyDept) MSFlexGrid1->setColumnHidden(3, true), MSFlexGrid1->setColumnHidden(4, true);
    if (!run.anyItem) MSFlexGrid1->setColumnHidden(5, true), MSFlexGrid1->setColumnHidden(6, true);
    // The same field, balance, fills column 10 in both cases; when the definition is not a selling
    // one, only its heading changes, and the quantity column disappears.
    if (!selling) {
        MSFlexGrid1->setColumnHidden(7, true);
        MSFlexGrid1->horizontalHeaderItem(10)->setText(QStringLiteral("成本余额"));
    }
    // The cost cells are still filled below; only the column is hidden.
    if (!run.def.transferCost()) MSFlexGrid1->setColumnHidden(12, true);
    // The term columns are headed by their quantity words.
    const QString* terms[4] = {&run.def.gsA, &run.def.gsB, &run.def.gsC, &run.def.gsD};
    const int termCols[4] = {16, 17, 21, 22};
    // Replaces the general headings of the four term columns with the last four characters of each
    // formula term. An empty term gives an empty heading, and toggleColumns keeps the columns of
    // an empty gsB or gsD hidden.
    for (int i = 0; i < 4; ++i) MSFlexGrid1->horizontalHeaderItem(termCols[i])->setText(terms[i]->right(4));
    for (int r = 0; r < run.rows.size(); ++r) {
        const SjTrialRow& t = run.rows.at(r);
        // hasQty and not the value decides whether a quantity shows, so a real zero appears as 0
        // and a row without quantity stays blank. Format g with 15 digits leaves out trailing
        // zeros.
        const QString cells[kFrmSJXSCBJZssCols] = {t.costCode, t.costName, t.costCur, t.dept, t.deptName, t.item, t.itemName,
                                      t.hasQty ? QString::number(t.qty, 'g', 15) : QString(), t.unit, t.rateText(), money(t.balance),
                                      money(t.difference), money(t.cost), t.diffCode, t.diffName, t.diffCur, term(t.terms[0], t.auxRow),
                                      term(t.terms[1], t.auxRow), t.stockCode, t.stockName, t.stockCur, term(t.terms[2], t.auxRow),
                                      term(t.terms[3], t.auxRow), t.itemClass};
        for (int c = 0; c < kFrmSJXSCBJZssCols; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // The figures are columns 7, 9 to 12 and the four terms at 16, 17, 21 and 22; the unit
            // in column 8 is centred.
            const bool right = c == 7 || (c >= 9 && c <= 12) || c == 16 || c == 17 || c == 21 || c == 22;
            it->setTextAlignment(c == 8 ? Qt::AlignCenter : right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r, c, it);
        }
    }
    Label13 = named(new QLabel(this), QStringLiteral("Label13"));
    Command1 = named(new QPushButton(QStringLiteral("显示"), this), QStringLiteral("Command1"));
    cmdYes = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("cmdYes"));
    cmdCancel = named(new QPushButton(QStringLiteral("放弃"), this), QStringLiteral("cmdCancel"));
    cmdPrint = named(new QPushButton(QStringLiteral("打印"), this), QStringLiteral("cmdPrint"));
    cmdPreview = named(new QPushButton(QStringLiteral("预览"), this), QStringLiteral("cmdPreview"));
    for (QPushButton* b : {Command1, cmdYes, cmdCancel, cmdPrint, cmdPreview}) b->setAutoDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label13, 1);
    for (QPushButton* b : {Command1, cmdPreview, cmdPrint, cmdYes, cmdCancel}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(MSFlexGrid1, 1);
    v->addLayout(buttons);
    resize(1180, 600);

    // The handler is captured by value since the connections outlive the constructor, and each
    // click then runs it through guarded.
    auto guard = [](auto fn) { return [fn] { guarded(fn); }; };
    connect(Command1, &QPushButton::clicked, this, [this] { toggleColumns(); });
    connect(cmdYes, &QPushButton::clicked, this, guard([this] { onOk(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPreview, &QPushButton::clicked, this, guard([this] { print(2); }));
    connect(cmdPrint, &QPushButton::clicked, this, guard([this] { print(3); }));
}

// The unique_ptr member needs the complete TableViewGridSource here; the header only declares it.
frmSJXSCBJZss::~frmSJXSCBJZss() = default;

void frmSJXSCBJZss::toggleColumns()
{
    // Column 13 serves as the state: if it is hidden, this call shows the columns, otherwise it
    // hides them. The button then carries the name of the opposite action. Column 13 must
    // therefore stay in the list below, or the switch would stick.
    const bool show = MSFlexGrid1->isColumnHidden(13);
    Command1->setText(show ? QStringLiteral("隐藏") : QStringLiteral("显示"));
    for (int c : {13, 14, 16, 17, 18, 19, 21, 22}) MSFlexGrid1->setColumnHidden(c, !show);
    // A formula without a right-hand term has no column for it.
    if (run_.def.gsB.isEmpty()) MSFlexGrid1->setColumnHidden(17, true);
    // Has to follow the loop over the columns, which would otherwise reveal the empty column each
    // time the others are shown.
    if (run_.def.gsD.isEmpty()) MSFlexGrid1->setColumnHidden(22, true);
    // Brings the difference account code, the first of the revealed columns, into view. item(0,
    // 13) is null when the run has no rows.
    if (show) MSFlexGrid1->scrollToItem(MSFlexGrid1->item(0, 13) ? MSFlexGrid1->item(0, 13) : nullptr);
    // Hiding goes back to the first columns.
    else MSFlexGrid1->horizontalScrollBar()->setValue(0);
}

long frmSJXSCBJZss::print(int action, const QString& pdf)
{
    // The printer is given a raw pointer, so the source stays in a member until the next print or
    // the end of the dialog. The texts passed along are the stock, revenue and difference accounts
    // and then the voucher type, which is why the label indexes run 1, 2, 3, 0.
    printGrid_ = std::make_unique<print::TableViewGridSource>(MSFlexGrid1);
    return PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 6, action,
                            {labContent[1]->text(), labContent[2]->text(), labContent[3]->text(), labContent[0]->text()}, pdf);
}

void frmSJXSCBJZss::onOk()
{
    if (writeAndHandOver(sys_, login_, QStringLiteral("GL1506"), {Command1, cmdYes, cmdCancel, cmdPrint, cmdPreview}, Label13,
                         QStringLiteral("正在生成售价(计划价)销售成本凭证"),
                         [this] {
                             // Uses the definition and rows copied at construction. Hidden columns
                             // and the shortened terms of the grid have no effect on the voucher.
                             return writeSjVoucher(sys_, login_, run_.def, run_.rows, digest_, [this](const QString& text) {
                                 Label13->setText(text);
                                 // Paints immediately, because the event loop is not running while
                                 // the voucher is being written.
                                 Label13->repaint();
                             });
                         }))
        accept();
}

} // namespace gl::transfer

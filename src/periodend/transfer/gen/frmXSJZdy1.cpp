/*
 * Lists the sales-cost rows of a run together with its accounts and voucher type, and writes the
 * voucher when confirmed. The constructor fills the labels and a grid of 22 columns from the run
 * and hides the department, item and currency columns that no flag of the run asks for. The grid
 * is for viewing and printing only: onOk passes the rows of the stored run_ to the voucher writer.
 * Both onOk and print depend on members set in the constructor and can be used repeatedly while
 * the dialog is open.
 */
#include "frmXSJZdy1.h"
#include "platform/ui/Captions.h"

#include "TrialOk.h"
#include "VouchTemp.h"
#include "common/core/Globals.h"
#include "periodend/transfer/def/TransferServices.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// The three helpers here turn zero into a blank, so an empty cell in the figure columns can mean a
// value of zero.
QString moneyFrmXSJZdy1(Money m) { return m.isZero() ? QString() : m.toString(2); }
// Quantities are integers scaled by kQtyDecimals, the same for each row; prices and rates go
// through scaled() with the decimals of their own row.
QString qty(qint64 q) { return q == 0 ? QString() : scaledText(q, kQtyDecimals); }
QString scaled(qint64 v, int decimals) { return v == 0 ? QString() : scaledFixed(v, decimals); }
} // namespace

frmXSJZdy1::frmXSJZdy1(SysObject& sys, LoginObject* login, const SalesCostRun& run, const QString& digest, QWidget* parent)
    : QDialog(parent), sys_(sys), login_(login), run_(run), digest_(digest)
{
    setObjectName(QStringLiteral("frmXSJZdy1"));
    setWindowTitle(QStringLiteral("销售成本结转一览表"));
    setModal(true);
    SignRec sign;
    // An empty type code skips the lookup. Label8 then stays blank, as it does when GetSign fails,
    // since sign.Name is read only after a success.
    const bool hasSign = !run.sign.isEmpty() && sys_.GetSign(run.sign, sign);
    Label2 = named(new QLabel(run.sign, this), "Label2");
    Label2->hide();
    Label8 = named(new QLabel(hasSign ? sign.Name : QString(), this), "Label8");
    Label5 = named(new QLabel(run.stock, this), "Label5");
    Label9 = named(new QLabel(sys_.KmName(run.stock), this), "Label9");
    Label7 = named(new QLabel(run.revenue, this), "Label7");
    Label10 = named(new QLabel(sys_.KmName(run.revenue), this), "Label10");
    Label12 = named(new QLabel(this), "Label12");
    Label12->setFixedSize(40, 16);
    Label12->setAutoFillBackground(true);
    // Takes the same glMarkColor as the marked rows below, so the legend and the grid change
    // together.
    Label12->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(QColor(glMarkColor).name()));
    Label3 = named(new QLabel(this), "Label3");

    // The cells array below has a fixed size of 22 and follows this order. A new heading needs a
    // new cell in the same place and a check of the column numbers used for widths, hiding and
    // alignment.
    const QStringList heads{QStringLiteral("成本科目编码"), QStringLiteral("成本科目名称"), QStringLiteral("计量单位"), QStringLiteral("部门编码"),
                            QStringLiteral("部门名称"), QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("销售数量"),
                            QStringLiteral("销售金额"), QStringLiteral("库存数量"), QStringLiteral("库存金额"), QStringLiteral("应转数量"),
                            QStringLiteral("平均单价"), QStringLiteral("外币"), QStringLiteral("汇率"), QStringLiteral("应转金额"),
                            QStringLiteral("库存科目编码"), QStringLiteral("库存科目名称"), QStringLiteral("库存科目外币名称"),
                            QStringLiteral("项目大类"), QStringLiteral("成本科目外币名称"), QStringLiteral("是否结转")};
    MSFlexGrid1 = named(new QTableWidget(int(run.rows.size()), int(heads.size()), this), "MSFlexGrid1");
    MSFlexGrid1->setHorizontalHeaderLabels(heads);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->verticalHeader()->setVisible(false);
    SetSelColors(MSFlexGrid1);
    for (int c = 0; c < heads.size(); ++c) MSFlexGrid1->setColumnWidth(c, c == 0 ? 100 : c == 1 ? 130 : c == 2 || c == 21 ? 80 : 86);
    // The currency names of the two accounts and the item class are filled for each row but not
    // shown.
    for (int c : {18, 19, 20}) MSFlexGrid1->setColumnHidden(c, true);
    // Department and item columns go in pairs, code and name, and depend on flags of the whole
    // run. One row with a department is shown with blanks in the rows that have none.
    if (!run.anyDept) MSFlexGrid1->setColumnHidden(3, true), MSFlexGrid1->setColumnHidden(4, true);
    if (!run.anyItem) MSFlexGrid1->setColumnHidden(5, true), MSFlexGrid1->setColumnHidden(6, true);
    if (!run.anyForeign) MSFlexGrid1->setColumnHidden(13, true), MSFlexGrid1->setColumnHidden(14, true);
    for (int r = 0; r < run.rows.size(); ++r) {
        const SalesCostRow& t = run.rows.at(r);
        // In a run with both kinds of rows the foreign columns are visible, and a row without a
        // currency leaves its amount and rate blank there, whatever the fields contain.
        const bool foreign = !t.currency.isEmpty();
        // Columns 18 and 20 both take t.currency, since a row carries one currency for its stock
        // and its cost account.
        const QString cells[22] = {t.costCode, t.costName, t.unit, t.dept, t.deptName, t.item, t.itemName, qty(t.qtySold),
                                   moneyFrmXSJZdy1(t.salesAmount), qty(t.stockQty), moneyFrmXSJZdy1(t.stockAmount), qty(t.qtyOut),
                                   scaled(t.price, t.priceDecimals), foreign ? moneyFrmXSJZdy1(t.foreign) : QString(),
                                   foreign ? scaled(t.rate, t.rateDecimals) : QString(), moneyFrmXSJZdy1(t.amount), t.stockCode, t.stockName,
                                   t.currency, t.itemClass, t.currency, t.marked ? QStringLiteral("不转") : QString()};
        for (int c = 0; c < 22; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // The unit and the mark are centred, columns 7 to 15 are figures and stand right, and
            // the codes and names stand left.
            const Qt::Alignment a = c == 2 || c == 21 ? Qt::AlignCenter
                                  : c >= 7 && c <= 15 ? Qt::AlignRight | Qt::AlignVCenter
                                                      : Qt::AlignLeft | Qt::AlignVCenter;
            it->setTextAlignment(a);
            // Colours each cell of the row, matching the 不转 text in the last column.
            if (t.marked) it->setBackground(QColor(glMarkColor));
            MSFlexGrid1->setItem(r, c, it);
        }
    }

    Command2 = named(new QPushButton(QStringLiteral("确定"), this), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("取消"), this), "Command3");
    Command1 = named(new QPushButton(QStringLiteral("打印"), this), "Command1");
    Command4 = named(new QPushButton(QStringLiteral("预览"), this), "Command4");
    for (QPushButton* b : {Command2, Command3, Command1, Command4}) b->setAutoDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(named(new QLabel(QStringLiteral("凭证类别"), this), "Label1"));
    head->addWidget(Label8);
    head->addSpacing(16);
    head->addWidget(named(new QLabel(QStringLiteral("库存商品科目"), this), "Label4"));
    head->addWidget(Label5);
    head->addWidget(Label9);
    head->addSpacing(16);
    head->addWidget(named(new QLabel(QStringLiteral("商品销售收入科目"), this), "Label6"));
    head->addWidget(Label7);
    head->addWidget(Label10);
    head->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label12);
    buttons->addWidget(named(new QLabel(QStringLiteral("不结转此商品的库存金额余额"), this), "Label11"));
    buttons->addWidget(Label3, 1);
    for (QPushButton* b : {Command4, Command1, Command2, Command3}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(MSFlexGrid1, 1);
    v->addLayout(buttons);
    resize(1180, 560);

    // Each click runs the handler through guarded; it is held by value because the constructor has
    // long returned by then.
    auto guard = [](auto fn) { return [fn] { guarded(fn); }; };
    // The button names give no hint of their order: Command2 confirms, Command3 cancels, Command4
    // previews with action 2 and Command1 prints with action 3.
    connect(Command2, &QPushButton::clicked, this, guard([this] { onOk(); }));
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command4, &QPushButton::clicked, this, guard([this] { print(2); }));
    connect(Command1, &QPushButton::clicked, this, guard([this] { print(3); }));
}

// Needs the complete TableViewGridSource for the unique_ptr member, so it cannot be defaulted in
// the header, where the class is only declared.
frmXSJZdy1::~frmXSJZdy1() = default;

long frmXSJZdy1::print(int action, const QString& pdf)
{
    // Held in a member because only a raw pointer goes to PrintTransferDef. A second print
    // replaces the source of the first. The grid is read as it stands, while the account and type
    // names come from the labels.
    printGrid_ = std::make_unique<print::TableViewGridSource>(MSFlexGrid1);
    return PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 3, action, {Label9->text(), Label10->text(), Label8->text()}, pdf);
}

void frmXSJZdy1::onOk()
{
    // The four buttons and the progress label are handed over for the time of the work. Only a
    // true result closes the dialog; otherwise it stays open with its rows unchanged.
    if (writeAndHandOver(sys_, login_, QStringLiteral("GL1506"), {Command2, Command3, Command1, Command4}, Label3,
                         QStringLiteral("正在生成销售成本凭证"),
                         [this] {
                             // Marked rows are passed along with the others: this dialog filters
                             // nothing, and the mark travels inside each row.
                             return writeSalesCostVoucher(sys_, login_, run_.sign, run_.rows, digest_, [this](const QString& text) {
                                 Label3->setText(text);
                                 // Needed to make the text visible during the work, as this
                                 // handler keeps the event loop from painting.
                                 Label3->repaint();
                             });
                         }))
        accept();
}

} // namespace gl::transfer

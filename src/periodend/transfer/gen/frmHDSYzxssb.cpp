/*
 * Shows the revaluation rows of an exchange run in a read-only grid and writes their voucher when
 * confirmed. The constructor does all the building from the rows it is given and reads the
 * exchange definition once more for the voucher type. From then on the data takes two paths: onOk
 * gives the stored rows_ to the voucher writer and never reads the grid, while print takes the
 * grid and the label texts. A change to a cell would therefore reach the printout but not the
 * voucher. The dialog closes as accepted only when writeAndHandOver returns true.
 */
#include "frmHDSYzxssb.h"
#include "platform/ui/Captions.h"

#include "TrialOk.h"
#include "VouchTemp.h"
#include "common/core/Globals.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// Zero shows as a blank.
QString amount(Money m) { return m.isZero() ? QString() : m.toString(2, true); }
} // namespace

frmHDSYzxssb::frmHDSYzxssb(SysObject& sys, LoginObject* login, const QList<ExchTrialRow>& rows, const QString& entry, QWidget* parent)
    : QDialog(parent), sys_(sys), login_(login), rows_(rows), entry_(entry)
{
    setObjectName(QStringLiteral("frmHDSYzxssb"));
    setWindowTitle(QStringLiteral("汇兑损益试算表"));
    setModal(true);
    ssGrid = named(new QTableWidget(int(rows.size()), 10, this), "ssGrid");
    ssGrid->setHorizontalHeaderLabels({QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("辅助核算"),
                                       QStringLiteral("辅助项编码"), QStringLiteral("辅助核算名称"), QStringLiteral("外币余额①"),
                                       QStringLiteral("本币余额②"), QStringLiteral("月末汇率③"),
                                       QStringLiteral("调整后本币余额④=①*(/)③"), QStringLiteral("差额⑤=④-②")});
    ssGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ssGrid->verticalHeader()->setVisible(false);
    // The colour of a row depends on assType alone: empty gives white, anything else glMarkColor.
    // The legend swatches below use the same two values, so they keep matching the grid.
    const QColor plain(255, 255, 255), aux(glMarkColor);
    for (int r = 0; r < rows.size(); ++r) {
        const ExchTrialRow& t = rows.at(r);
        // The order of the cells must follow the ten headings above. The rate is tested on its
        // scaled integer, so a rate of zero shows as a blank, as zero amounts do through amount().
        const QString cells[10] = {t.code, t.name, t.assType, t.assCode, t.assName, amount(t.foreignOld), amount(t.localOld),
                                   t.rateScaled == 0 ? QString() : t.rateText(), amount(t.adjusted), amount(t.difference)};
        for (int c = 0; c < 10; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // Columns 0 to 4 hold text and stand left; 5 to 9 hold figures and stand right.
            it->setTextAlignment(c >= 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            it->setBackground(t.assType.isEmpty() ? plain : aux);
            ssGrid->setItem(r, c, it);
        }
    }
    ssGrid->resizeColumnsToContents();

    // Read for the voucher type only. Without a definition, with an empty type code or when
    // GetSign fails, Label8 stays blank and the dialog still opens.
    const std::optional<ExchangeDef> def = readExchange(*sys_.AccConn());
    SignRec sign;
    // The order of the tests matters: def may be empty and must be checked before it is
    // dereferenced, and sign.Name is used below only when GetSign has succeeded.
    const bool hasSign = def && !def->sign.isEmpty() && sys_.GetSign(def->sign, sign);
    Label6 = named(new QLabel(entry_, this), "Label6");
    Label9 = named(new QLabel(sys_.KmName(entry_), this), "Label9");
    Label8 = named(new QLabel(hasSign ? sign.Name : QString(), this), "Label8");
    // The voucher type code the voucher is written with.
    named(new QLabel(def ? def->sign : QString(), this), "labSign")->hide();
    Label7 = named(new QLabel(this), "Label7");
    Label7->hide();
    cmdOk = named(new QPushButton(QStringLiteral("确定"), this), "cmdOk");
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    cmdPreview = named(new QPushButton(QStringLiteral("预览"), this), "cmdPreview");
    cmdPrint = named(new QPushButton(QStringLiteral("打印"), this), "cmdPrint");
    for (QPushButton* b : {cmdOk, cmdCancel, cmdPreview, cmdPrint}) b->setAutoDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(named(new QLabel(QStringLiteral("入账科目"), this), "Label5"));
    head->addWidget(Label6);
    head->addWidget(Label9);
    head->addSpacing(20);
    head->addWidget(named(new QLabel(QStringLiteral("凭证类别"), this), "lblSign"));
    head->addWidget(Label8);
    head->addStretch();
    // The legend of the row colours.
    auto swatch = [this](const char* name, const QColor& c) {
        auto* l = named(new QLabel(this), name);
        l->setFixedSize(24, 14);
        // A label does not fill its own background by default, so the palette colour set below
        // shows only with this on.
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Box);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
        return l;
    };
    head->addWidget(swatch("Label3", plain));
    head->addWidget(named(new QLabel(QStringLiteral("非辅助核算科目"), this), "Label1"));
    head->addSpacing(10);
    head->addWidget(swatch("Label4", aux));
    head->addWidget(named(new QLabel(QStringLiteral("辅助核算科目"), this), "Label2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label7, 1);
    for (QPushButton* b : {cmdPreview, cmdPrint, cmdOk, cmdCancel}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(ssGrid, 1);
    v->addLayout(buttons);
    resize(1000, 520);

    // Wraps a handler so that each click runs it through guarded. The handler is captured by value
    // because the connection outlives this constructor.
    auto guard = [](auto fn) { return [fn] { guarded(fn); }; };
    connect(cmdOk, &QPushButton::clicked, this, guard([this] { onOk(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPreview, &QPushButton::clicked, this, guard([this] { print(2); }));
    connect(cmdPrint, &QPushButton::clicked, this, guard([this] { print(3); }));
}

// Defined here and not in the header, because the unique_ptr member needs the complete
// TableViewGridSource to delete it and the header only declares that class.
frmHDSYzxssb::~frmHDSYzxssb() = default;

long frmHDSYzxssb::print(int action, const QString& pdf)
{
    // Kept in a member because PrintTransferDef gets a raw pointer: the source lives on after this
    // method returns, until the next print replaces it or the dialog is destroyed.
    printGrid_ = std::make_unique<print::TableViewGridSource>(ssGrid);
    return PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 4, action, {Label9->text(), Label8->text()}, pdf);
}

void frmHDSYzxssb::onOk()
{
    if (writeAndHandOver(sys_, login_, QStringLiteral("GL1508"), {cmdOk, cmdCancel, cmdPreview, cmdPrint}, Label7,
                         QStringLiteral("正在生成汇兑损益凭证"), [this] {
                             // rows_ is the dialog's own copy from the constructor, so the voucher
                             // does not depend on the caller's list.
                             return writeExchangeVoucher(sys_, login_, rows_, entry_, [this](const QString& text) {
                                 // The line being written shows while the work goes on.
                                 Label7->setText(text);
                                 // Draws the label at once. An update() would wait for the event
                                 // loop, which does not run while this handler is working.
                                 Label7->repaint();
                             });
                         }))
        accept();
}

} // namespace gl::transfer

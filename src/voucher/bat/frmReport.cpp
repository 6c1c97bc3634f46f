/*
 * Shows the lines of one voucher that need a transfer notice in an editable grid and prints the
 * ticked ones, a notice each. load() fetches captions and lines, the operator completes the cells,
 * and printCommand gathers the rows marked Y. For each row setUpNotice reads the grid back through
 * lineOf, writes the head and tail tables, builds the body grid and configures RTPrn1, so a print
 * or add call has to follow before the next row is set up. Line texts therefore come from the grid
 * as edited, not from the loaded voucher.
 */
#include "frmReport.h"
#include "platform/ui/Captions.h"

#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/query/PzRefer.h"
#include "voucher/window/PzWinUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// Grid columns in display order. kWidths, kMaxLen, the captions in InitHeader and the cell texts
// in LoadData are lined up with these values, so a new column has to go into all of them at the
// same place.
enum Col { cMark, cCode, cName, cUnit, cDigest, cDebit, cCredit, cCount, cAttach, cRemarks, cCols };
// Starting widths in twips. The constructor divides them by 15 for pixels: 500 becomes 33 and 1500
// becomes 100.
const int kWidths[cCols] = {500, 1000, 1400, 1000, 1500, 1200, 1200, 800, 1200, 2000};
// Longest text per column, enforced by the cellChanged handler. 0 means no limit and stands at the
// four columns that cannot be typed into: mark, account name, debit and credit.
const int kMaxLen[cCols] = {0, 50, 0, 50, 100, 0, 0, 4, 100, 100};


// A grid position may hold no item; that reads as an empty text.
QString cell(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

// A failed notice print names the engine's text and code, titled by what was asked
// (1 print, 2 preview, 3 output).
void showNoticePrintError(long code, int action, QWidget* parent)
{
    const QString text = PrintErrorText(code);
    if (action == 0 || text.isEmpty()) return;
    const QString title = action == 1 ? QStringLiteral("打印") : action == 2 ? QStringLiteral("预览") : action == 3 ? QStringLiteral("输出") : QString();
    ui::MsgBox(text + QStringLiteral("(") + QString::number(code) + QStringLiteral(")"), ui::vbCritical, title, parent);
}

} // namespace

// Adds the caption's advance in the header font, the style's margin on both sides and 2 spare
// pixels: an advance of 60 and a margin of 4 give 60 + 8 + 2 = 70.
int captionWidth(const QHeaderView* h, const QString& caption)
{
    return h->fontMetrics().horizontalAdvance(caption) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
}

NoticeHeader::NoticeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("Header1"));
    setSectionsClickable(false);
    // White cells, black captions.
    QPalette pal = palette();
    // paintSection copies this palette into the style option of each cell, so the colours set here
    // reach both caption rows.
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

QSize NoticeHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Room for two caption rows with 6 extra pixels each: a font height of 16 gives 2 * 22 = 44.
    // paintSection splits the height in half again.
    s.setHeight(2 * (fontMetrics().height() + 6));
    return s;
}

void NoticeHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    if (!rect.isValid()) return;
    const QString lower = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
    // A column without an entry in upper falls back to its lower caption, so until InitHeader
    // fills the list each section is drawn as one full-height cell.
    const QString top = upper.value(logical, lower);
    auto cell = [&](const QRect& r, const QString& text) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.section = logical;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.palette = palette();
        p->save();
        p->setClipRect(r);
        style()->drawControl(QStyle::CE_Header, &opt, p, this);
        p->restore();
    };
    if (top == lower) {
        cell(rect, lower);
        return;
    }
    // The upper cell spans every neighbour with the same upper caption.
    int first = logical, last = logical;
    while (first > 0 && upper.value(first - 1) == top) --first;
    while (last + 1 < count() && upper.value(last + 1) == top) ++last;
    // With debit at column 5 and credit at 6 sharing one upper caption, painting either gives
    // first = 5 and last = 6. Both calls thus draw the upper cell in the same rectangle and its
    // caption stays centred over the pair. Neighbours are taken by logical index, which matches
    // the screen as long as sections are not moved.
    const int x1 = sectionViewportPosition(first), x2 = sectionViewportPosition(last) + sectionSize(last);
    const int half = rect.height() / 2;
    p->save();
    p->setClipRect(rect);
    cell(QRect(x1, rect.top(), x2 - x1, half), top);
    p->restore();
    cell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), lower);
}

frmReport::frmReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("转账通知书"));
    auto* lay = new QVBoxLayout(this);
    lblHead = named(new QLabel(QStringLiteral("转  账  通  知  书"), this), "lblHead");
    QFont f(QStringLiteral("宋体"));
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(18);
    f.setBold(true);
    f.setUnderline(true);
    lblHead->setFont(f);
    lblHead->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblHead);
    auto* row1 = new QHBoxLayout;
    lblMonth = named(new QLabel(this), "lblMonth");
    Label3 = named(new QLabel(QStringLiteral("凭证号:"), this), "Label3");
    lblPZNum = named(new QLabel(this), "lblPZNum");
    row1->addStretch();
    row1->addWidget(lblMonth);
    row1->addStretch();
    row1->addWidget(Label3);
    row1->addWidget(lblPZNum);
    lay->addLayout(row1);

    SuperGrid1 = named(new QTableWidget(0, cCols, this), "SuperGrid1");
    Header1 = new NoticeHeader(SuperGrid1);
    SuperGrid1->setHorizontalHeader(Header1);
    SuperGrid1->verticalHeader()->hide();
    // The account and responsible-unit cells carry the account reference button.
    for (int c : {int(cCode), int(cUnit)})
        SuperGrid1->setItemDelegateForColumn(c, makeReferDelegate(this, [this](int row, int col) { refer(row, col); }, kMaxLen[c]));
    SuperGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SuperGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    for (int c = 0; c < cCols; ++c) SuperGrid1->setColumnWidth(c, kWidths[c] / 15);
    ui::keepNumbersWhole(SuperGrid1);
    lay->addWidget(SuperGrid1, 1);

    auto* foot = new QGridLayout;
    lblDW = named(new QLabel(QStringLiteral("编制单位:"), this), "lblDW");
    txtDWName = named(new QLineEdit(this), "txtDWName");
    txtDWName->setMaxLength(100);
    lblCWZG = named(new QLabel(QStringLiteral("财务主管:"), this), "lblCWZG");
    txtCWZG = named(new QLineEdit(this), "txtCWZG");
    txtCWZG->setMaxLength(12);
    Label1 = named(new QLabel(QStringLiteral("复核:"), this), "Label1");
    lblSH = named(new QLabel(this), "lblSH");
    Label2 = named(new QLabel(QStringLiteral("编制:"), this), "Label2");
    lblZD = named(new QLabel(this), "lblZD");
    foot->addWidget(lblDW, 0, 0);
    foot->addWidget(txtDWName, 0, 1);
    foot->addWidget(lblCWZG, 0, 2);
    foot->addWidget(txtCWZG, 0, 3);
    foot->addWidget(Label1, 0, 4);
    foot->addWidget(lblSH, 0, 5);
    foot->addWidget(Label2, 0, 6);
    foot->addWidget(lblZD, 0, 7);
    lay->addLayout(foot);

    auto* buttons = new QHBoxLayout;
    cmdSetUp = named(new QPushButton(QStringLiteral("设置"), this), "cmdSetUp");
    cmdSetUp->hide(); // no settings of its own
    cmdPrnSet = named(new QPushButton(QStringLiteral("打印设置"), this), "cmdPrnSet");
    cmdPrnPreview = named(new QPushButton(QStringLiteral("打印预览"), this), "cmdPrnPreview");
    cmdPrn = named(new QPushButton(QStringLiteral("打印"), this), "cmdPrn");
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    buttons->addStretch();
    for (QPushButton* b : {cmdSetUp, cmdPrnSet, cmdPrnPreview, cmdPrn, cmdCancel}) buttons->addWidget(b);
    lay->addLayout(buttons);
    RTPrn1 = named(new print::RTPrn(this), "RTPrn1");
    RTPrn1->hide();
    resize(620, 390); // 9285 x 5805 twips

    // Wraps a button handler so that an exception ends in a message box; Qt does not support
    // exceptions that leave a slot and pass through its event loop.
    auto guarded = [this](auto fn) {
        return [this, fn] {
            try {
                fn();
            } catch (const std::exception& e) {
                ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
            }
        };
    };
    connect(cmdPrnPreview, &QPushButton::clicked, this, guarded([this] { printCommand(1); }));
    connect(cmdPrn, &QPushButton::clicked, this, guarded([this] { printCommand(2); }));
    connect(cmdPrnSet, &QPushButton::clicked, this, guarded([this] { BookPageSetup(QStringLiteral("GLReport"), *RTPrn1); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SuperGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == cMark) toggleMark(r);
    });
    connect(SuperGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        QTableWidgetItem* it = SuperGrid1->item(r, c);
        if (!it || kMaxLen[c] == 0 || it->text().size() <= kMaxLen[c]) {
            // The account name follows the code. The name cell is written with signals blocked, so
            // this write does not call the handler again.
            if (it && c == cCode) {
                const QSignalBlocker b(SuperGrid1);
                SuperGrid1->item(r, cName)->setText(pzsys().km(it->text().trimmed()).name);
            }
            return;
        }
        // setText raises cellChanged once more, now with a text that fits: a digest of 120
        // characters is cut to 100 and the second pass returns above. For the code column that
        // second pass also fetches the name.
        it->setText(it->text().left(kMaxLen[c]));
    });
    SuperGrid1->installEventFilter(this);
    EnterPressesButtons(this, cmdPrn);
}

// Defined here, where PrintData.h is included: the header only forward-declares PrintTableData,
// and the unique_ptr needs the full type to delete it.
frmReport::~frmReport() = default;

bool frmReport::eventFilter(QObject* o, QEvent* e)
{
    if (o == SuperGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // With no current cell the column is -1, which matches neither lookup column, and the key
        // goes on to the grid.
        const int c = SuperGrid1->currentColumn();
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && (c == cCode || c == cUnit)) {
            refer(SuperGrid1->currentRow(), c);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Gets F2 when the grid's event filter has not consumed it, for example from another widget that
// ignored the key. refer turns away a row outside the grid.
void frmReport::keyPressEvent(QKeyEvent* e)
{
    // F2 on an account or unit cell: the account lookup.
    if (e->key() == Qt::Key_F2 && (SuperGrid1->currentColumn() == cCode || SuperGrid1->currentColumn() == cUnit)) {
        refer(SuperGrid1->currentRow(), SuperGrid1->currentColumn());
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmReport::load()
{
    setupOffered_ = false;
    InitHeader();
    LoadData();
}

void frmReport::InitHeader()
{
    // Kept as a member because setUpNotice hands the same captions to the printed head and tail.
    // value() gives an empty text if the list is shorter than expected.
    captions_ = noticeCaptions();
    lblHead->setText(captions_.value(0));
    lblDW->setText(captions_.value(3) + QLatin1Char(':'));
    Label3->setText(captions_.value(2) + QLatin1Char(':'));
    Label2->setText(captions_.value(4) + QLatin1Char(':'));
    QStringList lower{QStringLiteral("是否打印"), QStringLiteral("科目"), QStringLiteral("科目名称"), captions_.value(1),
                      QStringLiteral("摘要"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("附件张数"),
                      QStringLiteral("主要附件名称"), QStringLiteral("有关事项")};
    SuperGrid1->setHorizontalHeaderLabels(lower);
    // A column is at least as wide as its caption, so no caption is cut.
    for (int c = 0; c < cCols; ++c) {
        const int need = captionWidth(Header1, lower.value(c));
        // Widths only grow here, so a column the operator has widened keeps its size when the
        // captions are loaded again.
        if (SuperGrid1->columnWidth(c) < need) SuperGrid1->setColumnWidth(c, need);
    }
    // The list now serves as the upper caption row. Only debit and credit differ from their lower
    // captions, which is what makes paintSection split these two sections. The step comes after
    // the labels and widths, as both need the lower captions.
    lower[cDebit] = lower[cCredit] = QStringLiteral("金额");
    Header1->upper = lower;
    // Assigning upper is a plain field write, so the header has to be told to repaint.
    Header1->viewport()->update();
}

void frmReport::LoadData()
{
    // Without the block, setting the code cell would fire cellChanged before the name cell of that
    // row exists, and the handler writes to that cell.
    const QSignalBlocker block(SuperGrid1);
    SuperGrid1->setRowCount(0);
    try {
        ensureNoticeTemplate();
        txtDWName->setText(accountUnitName());
        txtCWZG->setText(GetMasterName());
        voucher_ = loadNoticeVoucher(dBillDate, csign, iNoID);
        if (voucher_.found) {
            lblMonth->setText(voucher_.date.toString(QStringLiteral("yyyy年MM月dd日")));
            lblSH->setText(voucher_.checker);
            lblZD->setText(voucher_.maker);
            lblPZNum->setText(voucher_.numberText());
        }
        for (const NoticeLine& l : voucher_.lines) {
            const int r = SuperGrid1->rowCount();
            SuperGrid1->insertRow(r);
            // Each line starts ticked. Unit, attachment count, attachment names and remarks start
            // empty for the operator to fill in.
            const QStringList texts{QStringLiteral("Y"), l.ccode, l.kmName, QString(), l.digest, l.debit, l.credit, QString(), QString(), QString()};
            for (int c = 0; c < cCols; ++c) {
                auto* it = new QTableWidgetItem(texts[c]);
                // The mark changes by clicking, the name follows the code and the amounts are the
                // voucher's, so these four cells take no typing.
                if (c == cMark || c == cName || c == cDebit || c == cCredit) {
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                    it->setBackground(Qt::white);
                }
                if (c == cMark) {
                    it->setForeground(Qt::red);
                    it->setTextAlignment(Qt::AlignCenter);
                }
                if (c == cDebit || c == cCredit) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                SuperGrid1->setItem(r, c, it);
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    // Without rows, whether the voucher has no notice line or loading failed, the grid and the
    // print buttons are off and the window can only be closed.
    const bool any = SuperGrid1->rowCount() > 0;
    SuperGrid1->setEnabled(any);
    for (QPushButton* b : {cmdPrn, cmdPrnPreview, cmdPrnSet}) b->setEnabled(any);
}

void frmReport::toggleMark(int row)
{
    QTableWidgetItem* it = SuperGrid1->item(row, cMark);
    if (it) it->setText(it->text() == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

void frmReport::refer(int row, int col)
{
    if (row < 0 || row >= SuperGrid1->rowCount() || (col != cCode && col != cUnit)) return;
    // From the button of an open editor: its text is looked up, and the editor closes without
    // writing back over the choice.
    QString code = cell(SuperGrid1, row, col);
    if (QTableWidgetItem* it = SuperGrid1->item(row, col)) {
        for (QLineEdit* box : SuperGrid1->viewport()->findChildren<QLineEdit*>(QStringLiteral("referEdit")))
            if (box->isVisible()) code = box->text();
        SuperGrid1->closePersistentEditor(it);
        if (it->text() != code) it->setText(code); // what was typed stays when nothing is chosen
    }
    if (!ShowKmRefer(code, this)) return;
    const QString name = pzsys().km(code).name;
    if (col == cCode) {
        SuperGrid1->item(row, cCode)->setText(code);
        const QSignalBlocker b(SuperGrid1);
        SuperGrid1->item(row, cName)->setText(name);
    } else {
        // In the unit column the lookup only serves to pick a text: the account's name goes into
        // the cell, not its code, and the cellChanged handler cuts it to 50 characters.
        SuperGrid1->item(row, cUnit)->setText(name);
    }
}

NoticeLine frmReport::lineOf(int r) const
{
    NoticeLine l;
    l.marked = cell(SuperGrid1, r, cMark) == QLatin1String("Y");
    l.ccode = cell(SuperGrid1, r, cCode).trimmed();
    // Looked up from the code again instead of read from the name cell, so it fits the code as it
    // stands now.
    l.kmName = pzsys().km(l.ccode).name;
    l.unit = cell(SuperGrid1, r, cUnit);
    l.digest = cell(SuperGrid1, r, cDigest);
    l.debit = cell(SuperGrid1, r, cDebit);
    l.credit = cell(SuperGrid1, r, cCredit);
    l.attachCount = cell(SuperGrid1, r, cCount);
    l.attachNames = cell(SuperGrid1, r, cAttach);
    l.remarks = cell(SuperGrid1, r, cRemarks);
    return l;
}

bool frmReport::setUpNotice(int row)
{
    const NoticeLine l = lineOf(row);
    // RTPrn1 gets a raw pointer to this grid below, so the grid is a member and outlives this
    // method. The next call frees it, which is why a notice must be printed or added to the
    // document before another row is set up.
    prnGrid_ = std::make_unique<print::PrintTableData>();
    fillNoticeGrid(*prnGrid_, l);
    NoticeFooter f{txtDWName->text(), txtCWZG->text(), lblSH->text(), lblZD->text(), captions_};
    // Changes a copy, so the loaded voucher stays as it was. The date, sign and number printed are
    // the ones the caller asked for.
    NoticeVoucher v = voucher_;
    v.date = dBillDate;
    v.csign = csign;
    v.number = iNoID;
    const BookPrintEnv& env = bookPrintEnv();
    {
        // The braces end the life of db before the print control is set up with the two tables.
        PrintLocalDb db(env.prnTempBase);
        db.writeOneRow(QStringLiteral("ReportHead"), noticeHeadColumns(), noticeHead(v, l, f));
        db.writeOneRow(QStringLiteral("ReportTail"), noticeTailColumns(), noticeTail(l, f));
    }
    QStringList tpl;
    if (!GetPzPrintTemplate(QStringLiteral("GLReport"), tpl)) return false;
    InitBookPrn(*RTPrn1, QStringLiteral("ReportHead"), prnGrid_.get(), QStringLiteral("GLReport"));
    RTPrn1->strrtpTitleTempletFile = BookTemplatePath(env.progPath, tpl.value(1));
    RTPrn1->strrtpTailTempletFile = BookTemplatePath(env.progPath, tpl.value(2));
    RTPrn1->strrtpTailTempTable = QStringLiteral("ReportTail");
    RTPrn1->objrtpHeader = nullptr;
    // One notice is one page: a body wider than the paper narrows its text columns, the
    // amounts stay whole, and a text (the amount in capitals) takes a second line rather
    // than being cut.
    RTPrn1->lngrtpStressOrPagedFlag = 0;
    RTPrn1->brtpWrapText = true;
    RTPrn1->bFitPrintFlag = false;
    RTPrn1->lngrtpBodyRows = 8;
    RTPrn1->brtpDelRowHeightIs0 = true;
    RTPrn1->Font = QFont(QStringLiteral("宋体"));
    RTPrn1->Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    RTPrn1->Font.setPointSize(10);
    RTPrn1->Font.setBold(true);
    RTPrn1->strrtpDocName = windowTitle();
    return true;
}

bool frmReport::PrintOne(int action, int row)
{
    if (!setUpNotice(row)) return false;
    // The set-up dialog is offered for the first print after load() or printCommand has reset the
    // flag, and not for those that follow.
    RTPrn1->brtpUseSetupDialog = !setupOffered_;
    setupOffered_ = true;
    long rc = 0;
    if (action == 1) rc = RTPrn1->rtpPrintPreview();
    else if (!pdfFile.isEmpty()) rc = RTPrn1->rtpPrintToPdf(pdfFile);
    else rc = RTPrn1->rtpPrinting();
    if (rc == 0) {
        // A preview that ends with 0 is counted as well as a print.
        ++printedCount;
        return true;
    }
    // Here 1 means preview, while showNoticePrintError takes 1 as print and 2 as preview, hence
    // the swap. A cancelled run returns false without a message.
    if (rc != print::rtpCancelled) showNoticePrintError(rc, action == 1 ? 2 : 1, this);
    return false;
}

bool frmReport::printNotices(const QList<int>& rows)
{
    // Every notice of the run is one print job, one notice to a page: the print set-up (or,
    // without a printer, the file) is asked once, before the first.
    RTPrn1->rtpClearDocument();
    for (int r : rows) {
        if (!setUpNotice(r)) {
            // Printing starts only after the loop, so a failure at one row drops the rows
            // collected before it and nothing is printed.
            RTPrn1->rtpClearDocument();
            return false;
        }
        const long rc = RTPrn1->rtpAddToDocument();
        if (rc != 0) {
            RTPrn1->rtpClearDocument();
            showNoticePrintError(rc, 1, this);
            return false;
        }
    }
    RTPrn1->brtpUseSetupDialog = !setupOffered_;
    setupOffered_ = true;
    const long rc = pdfFile.isEmpty() ? RTPrn1->rtpPrinting() : RTPrn1->rtpPrintToPdf(pdfFile);
    RTPrn1->rtpClearDocument();
    if (rc == 0) {
        // Counted once the whole job has succeeded: three ticked rows add 3, a cancelled job adds
        // 0.
        printedCount += int(rows.size());
        return true;
    }
    if (rc != print::rtpCancelled) showNoticePrintError(rc, 1, this);
    return false;
}

void frmReport::printCommand(int action)
{
    if (SuperGrid1->rowCount() == 0) return;
    setupOffered_ = false;
    QList<int> ticked;
    for (int r = 0; r < SuperGrid1->rowCount(); ++r)
        if (cell(SuperGrid1, r, cMark) == QLatin1String("Y")) ticked << r;
    if (ticked.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择打印内容！"), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    // With rows 0 and 2 ticked, the preview shows row 0 alone, while printing puts both into one
    // job.
    if (action == 1) PrintOne(1, ticked.first());
    else printNotices(ticked);
}

} // namespace gl::pz

/*
 * Lets the user choose vouchers, a style and an output, then prints, previews or exports them. The
 * constructor builds the controls, loadInitialState fills them from the state of the calling
 * window, and rangeChanged enables what the current choice allows. PrnOperate is the common path
 * of the outputs: selection gives the voucher keys, an export writes them to a file at once, while
 * print and preview load the vouchers, compose jobs from them and send those out. setBusy brackets
 * the long steps, and busy_ keeps the dialog from closing or starting a second run meanwhile.
 */
#include "frmPZprn.h"
#include "platform/ui/Captions.h"

#include "PzAudit.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "PzWinUtil.h"

#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "voucher/PzUtil.h"
#include "voucher/query/ModalRunner.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QPixmap>
#include <QPainter>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// A small drawing of a voucher of the style: its head and a ruled body whose columns are those
// of the style (digest, account, debit, credit; quantity and foreign amount before each amount
// in the quantity-and-foreign-currency style).
QPixmap voucherStyleSample(bool qtyFc)
{
    QPixmap pm(120, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    p.setPen(QPen(QColor(0x80, 0x20, 0x20), 2));
    p.drawLine(44, 7, 76, 7);
    p.setPen(QPen(Qt::darkGray, 1));
    const QRect body(6, 14, pm.width() - 12, pm.height() - 20);
    p.drawRect(body);
    // The body is 64 - 20 = 44 high, so the rules lie 11, 22 and 33 below its top and make four
    // equal rows.
    for (int r = 1; r < 4; ++r) p.drawLine(body.left(), body.top() + r * body.height() / 4, body.right(), body.top() + r * body.height() / 4);
    // Offsets from the left edge of the body; they have to stay below its width of 120 - 12 = 108
    // to fall inside the frame.
    const QVector<int> cols = qtyFc ? QVector<int>{26, 44, 56, 68, 80, 92} : QVector<int>{30, 54, 82};
    for (int x : cols) p.drawLine(body.left() + x, body.top(), body.left() + x, body.bottom());
    return pm;
}

// Only a positive whole number counts: blank, text, 0 and negative values give the fallback. With
// a fallback of 0, as for iPZDisp, a missing option and a stored 0 come out the same.
int optionInt(const QString& key, int fallback)
{
    bool ok = false;
    const int v = pzsys().option(QStringLiteral("GL"), key).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

// The order matters: controls first, then the connections, then loadInitialState. Checking a style
// button while loading already fires styleChosen, which needs RTPrn1 to exist.
frmPZprn::frmPZprn(int tyIndex, QWidget* parent) : QDialog(parent), tyIndex_(tyIndex)
{
    setObjectName(QStringLiteral("frmPZprn"));
    setWindowTitle(QStringLiteral("凭证打印"));
    auto* root = new QVBoxLayout(this);

    auto* range = named(new QGroupBox(QStringLiteral("范围"), this), "Frame2");
    auto* rg = new QGridLayout(range);
    Combo2_0 = new QComboBox(range);
    Combo2_0->setObjectName(QStringLiteral("Combo2(0)"));
    Combo2_1 = new QComboBox(range);
    Combo2_1->setObjectName(QStringLiteral("Combo2(1)"));
    Combo2_2 = new QComboBox(range);
    Combo2_2->setObjectName(QStringLiteral("Combo2(2)"));
    for (int m = 1; m <= 12; ++m) {
        // Period m sits at index m - 1, and selection() reads the index, not the item data. An
        // extra item put in front would shift the periods.
        Combo2_1->addItem(QStringLiteral("%1月").arg(m), m);
        Combo2_2->addItem(QStringLiteral("%1月").arg(m), m);
    }
    Option3_0 = new QRadioButton(QStringLiteral("凭证范围"), range);
    Option3_0->setObjectName(QStringLiteral("Option3(0)"));
    Option3_1 = new QRadioButton(QStringLiteral("当前凭证"), range);
    Option3_1->setObjectName(QStringLiteral("Option3(1)"));
    text1_0 = new QLineEdit(range);
    text1_0->setObjectName(QStringLiteral("text1(0)"));
    text1_1 = new QLineEdit(range);
    text1_1->setObjectName(QStringLiteral("text1(1)"));
    // Both lists take digits, and "," or "-" after a digit only; Enter moves on.
    for (QLineEdit* e : {text1_0, text1_1}) e->installEventFilter(this);
    Label4 = named(new QLabel(range), "Label4");
    Check2 = named(new QCheckBox(QStringLiteral("打印查询结果"), range), "Check2");
    Combo3 = named(new QComboBox(range), "Combo3");
    Option2 = named(new QRadioButton(QStringLiteral("已记账凭证"), range), "Option2");
    Option5 = named(new QRadioButton(QStringLiteral("未记账凭证"), range), "Option5");
    // Radio buttons of one parent exclude each other by themselves. Separate groups let the
    // posting choice and the range choice stand side by side in the same box.
    auto* postGroup = new QButtonGroup(this);
    postGroup->addButton(Option2);
    postGroup->addButton(Option5);
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(Option3_0);
    rangeGroup->addButton(Option3_1);
    rg->addWidget(named(new QLabel(QStringLiteral("凭证类别"), range), "Label5"), 0, 0);
    rg->addWidget(Combo2_0, 0, 1, 1, 3);
    rg->addWidget(named(new QLabel(QStringLiteral("期间范围"), range), "Label6"), 1, 0);
    rg->addWidget(Combo2_1, 1, 1);
    rg->addWidget(Combo2_2, 1, 3);
    rg->addWidget(Option3_0, 2, 0);
    rg->addWidget(text1_0, 2, 1, 1, 3);
    rg->addWidget(Option3_1, 3, 0);
    rg->addWidget(text1_1, 3, 1, 1, 3);
    rg->addWidget(Label4, 4, 0, 1, 4);
    rg->addWidget(named(new QLabel(QStringLiteral("制单人"), range), "Label1"), 5, 0);
    rg->addWidget(Combo3, 5, 1, 1, 3);
    rg->addWidget(Option2, 6, 0);
    rg->addWidget(Option5, 6, 1);
    rg->addWidget(Check2, 7, 0, 1, 4);
    root->addWidget(range);

    auto* format = named(new QGroupBox(QStringLiteral("凭证格式"), this), "Frame4");
    auto* fg = new QGridLayout(format);
    Option1 = named(new QRadioButton(QStringLiteral("金额式"), format), "Option1");
    Option4 = named(new QRadioButton(QStringLiteral("数量外币式"), format), "Option4");
    auto* styleGroup = new QButtonGroup(this);
    styleGroup->addButton(Option1);
    styleGroup->addButton(Option4);
    Option6 = named(new QRadioButton(QStringLiteral("只打印符合指定格式的凭证"), format), "Option6");
    Option7 = named(new QRadioButton(QStringLiteral("所选凭证按指定格式打印"), format), "Option7");
    auto* fitGroup = new QButtonGroup(this);
    fitGroup->addButton(Option6);
    fitGroup->addButton(Option7);
    chkHb = named(new QCheckBox(QStringLiteral("合并分录打印"), format), "chkHb");
    Image2 = named(new QLabel(format), "Image2");
    Image2->setPixmap(voucherStyleSample(false));
    Image3 = named(new QLabel(format), "Image3");
    Image3->setPixmap(voucherStyleSample(true));
    // Both samples share one grid cell, so exactly one of them may be visible at a time.
    auto showSample = [this] {
        Image2->setVisible(!Option4->isChecked());
        Image3->setVisible(Option4->isChecked());
    };
    connect(Option1, &QRadioButton::toggled, this, showSample);
    connect(Option4, &QRadioButton::toggled, this, showSample);
    Image3->hide();
    fg->addWidget(Option1, 0, 0);
    fg->addWidget(Option4, 0, 1);
    fg->addWidget(Image2, 0, 2, 3, 1);
    fg->addWidget(Image3, 0, 2, 3, 1);
    fg->addWidget(Option6, 1, 0, 1, 2);
    fg->addWidget(Option7, 2, 0, 1, 2);
    fg->addWidget(chkHb, 3, 0, 1, 2);
    // Listed with the dialog but never offered.
    Check1 = named(new QCheckBox(QStringLiteral("打印科目编码"), format), "Check1");
    Check1->hide();
    fg->addWidget(Check1, 4, 0, 1, 2);
    root->addWidget(format);

    Command6 = named(new QPushButton(QStringLiteral("正在进行数据准备，请等待..."), this), "Command6");
    QFont bannerFont = Command6->font();
    bannerFont.setPointSize(12);
    Command6->setFont(bannerFont);
    Command6->setMinimumHeight(48);
    Command6->setFocusPolicy(Qt::NoFocus);
    Command6->hide();
    root->addWidget(Command6);
    // Stays hidden and serves as the holder of paper, orientation and margins: a layout is applied
    // to it before output, and the set-up dialog works on it.
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    // The control's own print set-up; kept hidden.
    Command1 = named(new QPushButton(QStringLiteral("打印设置"), this), "Command1");
    Command1->hide();

    auto* buttons = new QHBoxLayout;
    Command7 = named(new QPushButton(QStringLiteral("设置"), this), "Command7");
    cmdStop = named(new QPushButton(QStringLiteral("停止处理"), this), "cmdStop");
    cmdStop->hide();
    buttons->addWidget(Command7);
    buttons->addWidget(cmdStop);
    Command2 = named(new QPushButton(QStringLiteral("打印"), this), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("预览"), this), "Command3");
    Command4 = named(new QPushButton(QStringLiteral("输出"), this), "Command4");
    Command5 = named(new QPushButton(QStringLiteral("取消"), this), "Command5");
    buttons->addStretch();
    for (QPushButton* b : {Command2, Command3, Command4, Command5}) buttons->addWidget(b);
    root->addLayout(buttons);

    // Every handler keeps its exceptions: the message is shown and the dialog stays.
    auto guarded = [this](int index) {
        // Qt does not support exceptions that leave a slot and pass through its event loop, so
        // they end here.
        try {
            PrnOperate(index);
        } catch (const std::exception& e) {
            // PrnOperate ends its own busy spans before it rethrows. This makes sure the dialog
            // can be used and closed again whatever was thrown.
            busy_ = false;
            setEnabled(true);
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        }
    };
    connect(Command2, &QPushButton::clicked, this, [guarded] { guarded(1); });
    connect(Command3, &QPushButton::clicked, this, [guarded] { guarded(2); });
    connect(Command4, &QPushButton::clicked, this, [guarded] { guarded(3); });
    connect(Command5, &QPushButton::clicked, this, [this] { reject(); });
    connect(Command1, &QPushButton::clicked, this, [guarded] { guarded(0); });
    // A click gets here while processEvents() runs in the progress callback of PrnOperate, which
    // reads the flag right afterwards.
    connect(cmdStop, &QPushButton::clicked, this, [this] { bStop = true; });
    connect(Command7, &QPushButton::clicked, this, [this] {
        try {
            PageSetup();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        }
    });
    auto styleChosen = [this](bool on) {
        // A change of style toggles both buttons. Acting on the one switched on applies the layout
        // once, not twice.
        if (!on) return;
        try {
            applyPzLayout(currentLayout(true), *RTPrn1);
        } catch (const std::exception&) {
            // The layout is applied again, with its messages, when printing.
        }
    };
    connect(Option1, &QRadioButton::toggled, this, styleChosen);
    connect(Option4, &QRadioButton::toggled, this, styleChosen);
    // Option3_0 alone is enough: in an exclusive pair it toggles whenever the choice changes.
    connect(Option3_0, &QRadioButton::toggled, this, [this] { rangeChanged(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { rangeChanged(); });

    // A tyIndex of 0 offers the three outputs together; 2, 3 and 4 leave a single one: print,
    // preview or output.
    Command2->setVisible(tyIndex == 0 || tyIndex == 2);
    Command3->setVisible(tyIndex == 0 || tyIndex == 3);
    Command4->setVisible(tyIndex == 0 || tyIndex == 4);
    EnterPressesButtons(this);
    ui::bindHelpKey(this, QStringLiteral("90200019"));
    try {
        loadInitialState();
    } catch (const std::exception&) {
        // A choice that cannot be filled stays empty; printing then says what is missing.
    }
    // Needed although loading fires the toggles: they may have run before Check2 and the range
    // were final, or not at all if loading threw.
    rangeChanged();
    // Comes after the hiding and showing above, because the layout's size hint leaves hidden
    // widgets out.
    setFixedSize(sizeHint().boundedTo(QSize(1280, 800)));
    CentreOnScreen(this);
}

// There are two ways through. The print function sets a free range and returns early. The other
// modes start from the voucher on screen when it has a number above 0, else from the login period
// and the range of posted vouchers.
void frmPZprn::loadInitialState()
{
    const PzCallState& c = pzc();
    FillSignCombo(Combo2_0, true);
    Combo3->addItem(QString());
    Combo3->addItems(AccOperatorNames());
    chkHb->setVisible(optionInt(QStringLiteral("iPZDisp"), 0) != 0);
    // isHidden() is asked, not isVisible(): until the dialog is shown no child counts as visible,
    // whereas isHidden() already reflects the setVisible() call above.
    chkHb->setChecked(!chkHb->isHidden());
    Option1->setChecked(true);
    Option7->setChecked(true);
    const PzHead& h = c.head;
    // Read once here and handed to savePzLayout whenever a layout is stored.
    iPaperKind = GetGLPageType();
    try {
        ensurePlainPzLayouts();
    } catch (const std::exception&) {
        // Without stored rows the built-in plain layouts print.
    }
    if (c.mode == ModePrint) {
        // The print function: every type, the login period, the range of posted vouchers.
        const int period = std::max(1, pzsys().dateToPeriod(pzsys().loginDate()));
        Combo2_1->setCurrentIndex(period - 1);
        Combo2_2->setCurrentIndex(period - 1);
        Option2->setChecked(true);
        Option3_0->setChecked(true);
        Option3_1->setEnabled(false);
        Check2->setChecked(false);
        Check2->setEnabled(false);
        // Here the caller's merged flag replaces the default set above, but a hidden box stays
        // unchecked.
        chkHb->setChecked(c.merged && !chkHb->isHidden());
        applyPzLayout(currentLayout(true), *RTPrn1);
        return;
    }
    const bool current = c.state != StateEmpty && h.ino_id > 0;
    // A period below 1 from dateToPeriod is raised to 1. A 0 would give index -1, which empties
    // the box and comes back from selection() as period 0.
    const int period = current ? h.iperiod : std::max(1, pzsys().dateToPeriod(pzsys().loginDate()));
    Combo2_1->setCurrentIndex(period - 1);
    Combo2_2->setCurrentIndex(period - 1);
    if (current) {
        const int i = Combo2_0->findData(h.csign);
        if (i >= 0) Combo2_0->setCurrentIndex(i);
        // MatchFixedString ignores case. A maker who is not in the list leaves the blank first
        // entry selected.
        const int j = Combo3->findText(h.cbill, Qt::MatchFixedString);
        if (j >= 0) Combo3->setCurrentIndex(j);
        // Where the window browses a list the posting state follows the mode, else the voucher.
        const bool listMode = c.mode == ModeAudit || c.mode == ModeQuery || c.mode == ModeSign || c.mode == ModeOutQuery ||
                              (c.mode == ModeEntry && c.pzFound);
        // For example, a voucher with ibook 0 gives Option2 in ModeQuery, because the mode decides
        // there. In ModeDrill, which is no list mode, it gives Option5.
        const bool posted = listMode ? (c.mode == ModeQuery || c.mode == ModeOutQuery) : h.ibook != 0;
        (posted ? Option2 : Option5)->setChecked(true);
        Option3_1->setChecked(true);
    } else {
        Option2->setChecked(true);
        Option3_0->setChecked(true);
        Option3_1->setEnabled(false);
    }
    // The window's browsed list may be put out where the window browses one.
    const bool browsing = pzg().zzRst.isValid() && current && c.mode != ModeDrill && c.mode != ModeTransfer && c.mode != ModeOutEntry;
    Check2->setEnabled(browsing);
    Check2->setChecked(browsing && c.pzFound);
    applyPzLayout(currentLayout(true), *RTPrn1);
}

// Esc, the cancel button and the window's close button end up here, since QDialog closes through
// reject(). While busy the request is dropped, because PrnOperate is still working with the
// members of this dialog.
void frmPZprn::reject()
{
    if (!busy_) QDialog::reject();
}

int frmPZprn::currentKind() const
{
    // The option and the style alone: a pre-printed layout found missing for one style leaves
    // the other style's, and says so again at each print.
    return pzLayoutKind(optionTrue(QStringLiteral("GL"), QStringLiteral("bProofFitPrt")), Option4->isChecked() ? StyleQtyFc : StyleAmount);
}

PzLayout frmPZprn::currentLayout(bool quiet)
{
    bool noFit = false;
    PzLayout l = pzLayoutFor(currentKind(), quiet, &noFit);
    // Set but not cleared here: once a fitting layout was missing the flag stays up, even when the
    // other style finds its own.
    if (noFit) bNoFitLayout = true;
    return l;
}

void frmPZprn::PageSetup()
{
    if (busy_) return;
    // Reads the stored layout directly instead of going through currentLayout(), so a style
    // without a stored one ends with the message and nothing is saved for it.
    const PzLayout stored = readPzLayout(currentKind());
    if (!stored.found) {
        ui::MsgBox(QStringLiteral("没找到凭证的纸型设置!"), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    // A stored left margin of 0 leaves the control's margins as they are.
    if (stored.margins[0] != 0) RTPrn1->rtpSetMargin(stored.margins[0], stored.margins[1], stored.margins[2], stored.margins[3]);
    RTPrn1->lngrtpPaperOrient = stored.landscape ? 1 : 0;
    RTPrn1->lngrtpPaperSize = stored.paper;
    // For paper 256 the dimensions come from the stored layout; note that the call takes the
    // height first.
    if (stored.paper == 256) RTPrn1->rtpSetSelfDefPaper2(stored.height, stored.width);
    long w = 1, h = 1;
    QString text;
    const long r = RTPrn1->rtpPageSetup(w, h, text);
    // The result counts as confirmed when it is not -1 and its low 16 bits are below 1000. So
    // 65536 + 9 goes on with 9, while 65536 + 1000 stops and nothing is saved.
    if (r == -1 || r % 65536 >= 1000) return;
    savePzLayout(stored, *RTPrn1, r, w, h, iPaperKind);
}

// Calls come in pairs with the same withStop. Override cursors form a stack, so a missing off call
// would leave the wait cursor on, and a different withStop would leave other widgets disabled than
// those being restored.
void frmPZprn::setBusy(bool on, bool withStop)
{
    busy_ = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bStop = false;
    } else {
        QApplication::restoreOverrideCursor();
    }
    // The dialog itself has to stay enabled here, or cmdStop would be disabled with its parent.
    // Going over the direct children is enough: a disabled group box disables its contents, and
    // enabling it again brings back the states that rangeChanged() gave them.
    if (withStop) {
        // Only the stop button acts while the vouchers are prepared.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != cmdStop && w != Command6 && w != RTPrn1) w->setEnabled(!on);
        cmdStop->setVisible(on);
        cmdStop->setEnabled(on);
        // Removes the voucher number that the previous run left in the banner.
        Command6->setText(QStringLiteral("正在进行数据准备，请等待..."));
        Command6->setVisible(on);
    } else {
        setEnabled(!on);
    }
    // Keeps a stop from carrying over into the next run. It also means that callers can't tell
    // from bStop afterwards whether the run was stopped.
    if (!on) bStop = false;
}

// Works out the states afresh from the current choice, so it can be called at any time. The
// browsed list switches off range and current voucher, a range opens the filter boxes, and the
// current voucher opens only the box for its sheets.
void frmPZprn::rangeChanged()
{
    const bool list = Check2->isChecked();
    const bool byRange = Option3_0->isChecked();
    Label4->setText(byRange ? QStringLiteral("输入凭证号范围(如:1,5,7-9,2)") : QStringLiteral("输入凭证分单范围(如:1,5,7-9,2)"));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2_0, Combo2_1, Combo2_2, Combo3, text1_0})
        w->setEnabled(!list && byRange);
    // Only the query, drill and print modes reach posted vouchers; entry, audit and signing
    // work on unposted ones.
    const int mode = pzc().mode;
    const bool postingFree = mode == ModeQuery || mode == ModeDrill || mode == ModeOutQuery || mode == ModePrint;
    for (QWidget* w : std::initializer_list<QWidget*>{Option2, Option5}) w->setEnabled(!list && byRange && postingFree);
    text1_1->setEnabled(!list && !byRange);
    // Sheet numbers belong to one voucher, so they are dropped when the choice goes to a range.
    if (byRange) text1_1->clear();
    Option3_0->setEnabled(!list);
    Option3_1->setEnabled(!list && pzc().state != StateEmpty && pzc().head.ino_id > 0);
    // For a single current voucher the pair is disabled, and options() then ignores a checked
    // Option6.
    Option6->setEnabled(byRange || list);
    Option7->setEnabled(byRange || list);
    // Comes last so that it overrides the rules above for a dialog opened just for output.
    for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option4, Option6, Option7, Check1})
        if (tyIndex_ == 4) w->setEnabled(false);
}

PzPrintOptions frmPZprn::options() const
{
    PzPrintOptions o = accountPrintOptions(Option4->isChecked() ? StyleQtyFc : StyleAmount);
    o.merged = !chkHb->isHidden() && chkHb->isChecked();
    // isEnabled() is also false while the whole dialog is disabled, so options() has to be called
    // outside a busy span. PrnOperate calls it between two of them.
    o.onlyMatching = Option6->isChecked() && Option6->isEnabled();
    return o;
}

// Returns the keys of the chosen vouchers from one of three sources: the browsed list, the current
// voucher or the range. refused is set when a message has already been shown, so the caller can
// stop without adding its own.
QList<PzKey> frmPZprn::selection(bool* refused, bool forExport)
{
    if (refused) *refused = false;
    const PzCallState& c = pzc();
    QList<PzKey> keys;
    // The dialog itself is disabled while the selection is read: the box's own state counts.
    if (Check2->isChecked() && Check2->isEnabledTo(this)) {
        for (const VoucherKey& k : keysOfList(pzg().zzRst)) keys << PzKey{k.ibook, k.iperiod, k.isignseq, k.ino_id, k.csign};
    } else if (Option3_1->isChecked()) {
        const PzHead& h = c.head;
        keys << PzKey{h.ibook, h.iperiod, h.isignseq, h.ino_id, h.csign};
    } else {
        PzRange r;
        // The boxes are read by index: index 0 is period 1, index 11 is period 12.
        r.periodFrom = Combo2_1->currentIndex() + 1;
        r.periodTo = Combo2_2->currentIndex() + 1;
        r.csign = Combo2_0->currentData().toString();
        r.numbers = text1_0->text().trimmed();
        r.maker = Combo3->currentText();
        r.posted = Option2->isChecked();
        // An export passes the calling system's name along; print and preview leave outSys at its
        // default.
        if (forExport) r.outSys = c.sysName;
        QString err;
        keys = selectRange(r, &err);
        if (!err.isEmpty()) {
            ui::MsgBox(err, ui::vbCritical, kPzTitle);
            if (refused) *refused = true;
            return {};
        }
    }
    if (keys.isEmpty()) {
        ui::MsgBox(QStringLiteral("所选的凭证不存在"), ui::vbCritical, kPzTitle);
        if (refused) *refused = true;
    }
    return keys;
}

// Checks typed keys only. Text pasted with Ctrl+V passes, so the lists are judged again when they
// are used, by selectRange or parseNoRange.
bool frmPZprn::eventFilter(QObject* o, QEvent* e)
{
    if ((o == text1_0 || o == text1_1) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The key is consumed here; passed on, Enter could press the dialog's default button.
            focusNextChild();
            return true;
        }
        const QString t = k->text();
        // Cursor keys carry no text and go through like Backspace and Ctrl combinations, so
        // editing keeps working.
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || (k->modifiers() & Qt::ControlModifier)) return false;
        const QString box = static_cast<QLineEdit*>(o)->text().trimmed();
        const QChar c = t.at(0);
        bool ok = t.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // The end of the text decides: after "1,5" a "-" is taken and gives "1,5-", where a
        // further "-" or "," beeps. In an empty box both are refused.
        if (!ok && t.size() == 1 && (c == QLatin1Char(',') || c == QLatin1Char('-')))
            ok = !box.isEmpty() && !box.endsWith(QLatin1Char(',')) && !box.endsWith(QLatin1Char('-'));
        if (!ok) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    return QDialog::eventFilter(o, e);
}

// The index chooses the operation: 0 set-up, 1 print, 2 preview, 3 export. The result is 0 on
// success, -1 when busy or refused, else one of the print codes.
int frmPZprn::PrnOperate(int index, bool showPrintDialog)
{
    if (busy_) return -1;
    if (index == 0) {
        // The control's print set-up on the current layout, stored as the set-up command does.
        const PzLayout layout = currentLayout(false);
        applyPzLayout(layout, *RTPrn1);
        RTPrn1->lngrtpType = 2;
        long w = 1, h = 1;
        QString text;
        const long r = RTPrn1->rtpPageSetup(w, h, text);
        if (r == -1 || r % 65536 >= 1000) return print::rtpCancelled;
        // A layout that was not found is not written back; its set-up does not last, because the
        // next run applies the layout again.
        if (layout.found) savePzLayout(layout, *RTPrn1, r, w, h, iPaperKind);
        return 0;
    }
    bool refused = false;
    QList<PzKey> keys;
    QList<int> sheets;
    // This span has no stop button and disables the whole dialog, which is why selection() asks
    // Check2 for its state relative to the dialog.
    setBusy(true, false);
    try {
        keys = selection(&refused, index == 3);
    } catch (...) {
        // The cursor has to be restored before the rethrow: the button handlers reset busy_ and
        // the enabling, but not the cursor.
        setBusy(false, false);
        throw;
    }
    setBusy(false, false);
    if (refused) return -1;
    if (index == 3) {
        // A path set beforehand skips the file dialog and is used as it stands, without the
        // extension being completed.
        QString path = exportFile;
        if (path.isEmpty()) {
            // The chosen file type decides the format; a name without its extension gets it.
            QFileDialog dlg(this, QStringLiteral("输出"));
            dlg.setObjectName(QStringLiteral("exportFile"));
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setNameFilters({QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("CSV 文件 (*.csv)")});
            if (runModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return print::rtpCancelled;
            path = dlg.selectedFiles().constFirst();
            if (path.isEmpty()) return print::rtpCancelled;
            const QString ext = dlg.selectedNameFilter().contains(QLatin1String("*.csv")) ? QStringLiteral("csv") : QStringLiteral("xlsx");
            // With the Excel type chosen, "list.txt" becomes "list.txt.xlsx", while "list.XLSX"
            // stays, as case is ignored.
            if (QFileInfo(path).suffix().compare(ext, Qt::CaseInsensitive) != 0) path += QLatin1Char('.') + ext;
        }
        QString err;
        setBusy(true, false);
        try {
            err = exportVouchers(keys, path);
        } catch (...) {
            setBusy(false, false);
            throw;
        }
        setBusy(false, false);
        if (!err.isEmpty()) {
            ui::MsgBox(err, ui::vbCritical, kPzTitle);
            return -1;
        }
        return 0;
    }
    // The layout of the chosen style, its messages shown.
    const PzLayout layout = currentLayout(false);
    applyPzLayout(layout, *RTPrn1);
    const PzPrintOptions o = options();
    QList<PzPrintVoucher> vouchers;
    setBusy(true, true);
    // The banner names the voucher being prepared.
    auto banner = [this, &keys](int i) {
        // With 2 vouchers done, keys[2] names the third, now in work. When the last is done the
        // index equals the size, and the guard leaves the text alone.
        if (i < keys.size()) Command6->setText(QStringLiteral("正在处理 [") + QString::number(keys[i].ino_id) + QStringLiteral("] 号凭证"));
    };
    banner(0);
    try {
        vouchers = loadPrintVouchers(keys, o, [this, &banner](int done, int total) {
            banner(done);
            if (progressHook) progressHook(done, total);
            // Lets the click on cmdStop and the repainting of the banner through while loading
            // holds this thread. Without it bStop could not change during the load. busy_ turns
            // away a nested PrnOperate or reject() that arrives here.
            QCoreApplication::processEvents();
            return !bStop;
        });
    } catch (...) {
        setBusy(false, true);
        throw;
    }
    setBusy(false, true);
    // A stop ends the preparation after a whole voucher: the vouchers read until then are put out.
    QString err;
    const QList<print::PrintJob> jobs = composeJobs(vouchers, o, &layout, &err);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbCritical, kPzTitle);
        return print::rtpNoTemplate;
    }
    if (jobs.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有需要打印的数据"), ui::vbExclamation, kPzTitle);
        return -1;
    }
    // Sheets of the current voucher.
    if (Option3_1->isChecked() && !text1_1->text().trimmed().isEmpty()) {
        if (!parseNoRange(text1_1->text(), sheets)) {
            ui::MsgBox(QStringLiteral("分单号输入不合法！"), ui::vbExclamation, kPzTitle);
            return -1;
        }
        // The limit is taken from the first job. With 3 sheets an entry of "1,4" is refused at 4,
        // before anything is put out.
        const int count = sheetCount(jobs.first());
        for (int s : sheets)
            if (s > count) {
                ui::MsgBox(QStringLiteral("分单号不能超过[ %1 ]").arg(count), ui::vbExclamation, kPzTitle);
                return -1;
            }
    }
    int rc = 0;
    // Preview goes first, so pdfFile affects printing only. With no sheet numbers entered, sheets
    // is passed on empty.
    if (index == 2) rc = previewJobs(jobs, this, sheets);
    else if (!pdfFile.isEmpty()) rc = printJobsToPdf(jobs, pdfFile, sheets);
    else rc = printJobs(jobs, this, showPrintDialog, sheets);
    if (index == 1 && rc == 0) {
        // What the page now holds is stored after printing, as after the set-up.
        if (layout.found) savePzLayout(layout, *RTPrn1, pzControlSetup(*RTPrn1), layout.width, layout.height, iPaperKind);
    }
    // A cancelled run and a silent failure get no message here, but their codes still go back to
    // the caller.
    if (rc != 0 && rc != print::rtpCancelled && rc != print::rtpSilentFailure)
        ui::MsgBox(pzPrintFailureText(index, rc), ui::vbCritical, kPzTitle);
    return rc;
}

} // namespace gl::pz

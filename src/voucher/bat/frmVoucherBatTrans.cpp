/*
 * Lists the vouchers chosen in a filter dialog and transfers the ticked ones as a batch.
 * clsVoucherBatTrans drives it: OnVoucherBatTrans runs the filter dialog, keeps its result as a
 * VoucherListFilter and opens the list window, whose timer calls back for ShowVoucherList. The
 * window's commands go back to the class through its parent field, and TransVoucher collects the
 * ticked clue numbers from the grid. Both sides share bBusy: it is set during loading and
 * transfer, holds back F3 and Ctrl+P, and stops a running load when cleared.
 */
#include "frmVoucherBatTrans.h"
#include "platform/ui/ToolTable.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "Peltra.h"
#include "TransNotice.h"

#include "glshared/AccCalendar.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "voucher/PzRights.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/PzWinUtil.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

// Background of audited rows. The legend label lblChecked_0 repeats the same figures in its style
// sheet, so the two have to change together.
const QColor kAudited(238, 238, 214);
const QString kTip = QStringLiteral("提示信息");


// A stored text that does not parse as money is shown as it is, so the list displays it instead of
// an empty cell.
QString moneyText(const QString& stored)
{
    Money m;
    return Money::tryParse(stored, m) ? m.toString(2, true) : stored;
}

// An invalid date gives an empty text. gridDoubleClick relies on this: with an empty transfer date
// it ticks the row without asking.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Pads the number to four digits: 12 gives "0012" after the sign and the dash, and 12345 stays
// whole. OpenListVoucher takes the text apart again at the dash, so a change of form has to be
// made in both places.
QString numberText(const QString& sign, int no) { return sign + QStringLiteral(" - ") + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')); }

// The width is in twips, with 0 for a hidden column; restoreColumns applies it.
struct ColDef {
    const char* caption;
    int width;
    Qt::Alignment align;
};
// The position is the column number used by the code below: 0 clue, 1 tick mark, 2 transfer date,
// 3 voucher date, 4 voucher number. The cell texts in ShowVoucherList and the kinds map in Prints
// follow the same order.
const ColDef kCols[11] = {{"线索号", 0, Qt::AlignLeft},     {"选择", 500, Qt::AlignHCenter},     {"传输日期", 1200, Qt::AlignLeft},
                          {"制单日期", 1200, Qt::AlignLeft}, {"凭证编号", 1600, Qt::AlignLeft},  {"借方金额合计", 1500, Qt::AlignRight},
                          {"贷方金额合计", 1500, Qt::AlignRight}, {"制单人", 1000, Qt::AlignLeft}, {"审核人", 1000, Qt::AlignLeft},
                          {"系统名", 1200, Qt::AlignLeft},   {"备注", 1000, Qt::AlignLeft}};

// The "yyyy-m-d" form the dialog writes back into a date box.
QString shortDate(const QDate& d) { return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()); }

} // namespace

// ---------------------------------------------------------------- filter dialog

frmVoucherBatTransCond::frmVoucherBatTransCond(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVoucherBatTransCond"));
    setWindowTitle(QStringLiteral("凭证批量传输查询过滤条件"));
    PzSession& s = pzsys();
    auto* lay = new QVBoxLayout(this);
    auto* Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    const char* books[] = {"全部凭证", "已记账凭证", "未记账凭证"};
    auto* bookRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optBook[i] = named(new QRadioButton(QString::fromUtf8(books[i]), Frame1), QStringLiteral("optBook_%1").arg(i));
        bookRow->addWidget(optBook[i]);
    }
    // The book choice and the month/date choice are two separate groups.
    auto* bookGroup = new QButtonGroup(this);
    // Radio buttons under one parent exclude each other by default, so without the groups a click
    // on month or date would clear the book choice.
    for (QRadioButton* b : optBook) bookGroup->addButton(b);
    optBook[0]->setChecked(true);
    g->addLayout(bookRow, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("凭证类别"), Frame1), 1, 0);
    cboSign = named(new QComboBox(Frame1), QStringLiteral("cboSign"));
    g->addWidget(cboSign, 1, 1);
    chkDiscard = named(new QCheckBox(QStringLiteral("包含作废凭证"), Frame1), QStringLiteral("chkDiscard"));
    g->addWidget(chkDiscard, 1, 2, 1, 2);

    optMonth = named(new QRadioButton(QStringLiteral("月份"), Frame1), QStringLiteral("optMonth"));
    cboMonth = named(new QComboBox(Frame1), QStringLiteral("cboMonth"));
    g->addWidget(optMonth, 2, 0);
    g->addWidget(cboMonth, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("凭证号"), Frame1), 2, 2);
    auto* noRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtVoucherNo[i] = named(new QLineEdit(Frame1), QStringLiteral("txtVoucherNo_%1").arg(i));
        txtVoucherNo[i]->setMaxLength(5);
        installKeyFilter(txtVoucherNo[i], BoxKind::VoucherNo, 5);
        noRow->addWidget(txtVoucherNo[i]);
        if (i == 0) noRow->addWidget(new QLabel(QStringLiteral("—"), Frame1));
    }
    g->addLayout(noRow, 2, 3);

    optDate = named(new QRadioButton(QStringLiteral("日期"), Frame1), QStringLiteral("optDate"));
    g->addWidget(optDate, 3, 0);
    auto* dateRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtDate[i] = named(new QLineEdit(Frame1), QStringLiteral("txtDate_%1").arg(i));
        cmdDate[i] = named(new QPushButton(QStringLiteral("..."), Frame1), QStringLiteral("cmdDate_%1").arg(i));
        cmdDate[i]->setFixedWidth(28);
        // Push buttons in a dialog are auto-default in Qt; left so, Enter could open the calendar
        // instead of confirming.
        cmdDate[i]->setAutoDefault(false);
        dateRow->addWidget(txtDate[i]);
        dateRow->addWidget(cmdDate[i]);
        if (i == 0) dateRow->addWidget(new QLabel(QStringLiteral("—"), Frame1));
        // The lambda below keeps this pointer by value, as the loop variable is gone by the time
        // the button is clicked.
        QLineEdit* box = txtDate[i];
        box->installEventFilter(this);
        connect(cmdDate[i], &QPushButton::clicked, this, [box] { ShowCalendar(box); });
    }
    g->addLayout(dateRow, 3, 1, 1, 3);
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(optMonth);
    modeGroup->addButton(optDate);
    optDate->setChecked(true);

    chkSource = named(new QCheckBox(QStringLiteral("来源"), Frame1), QStringLiteral("chkSource"));
    cboSource = named(new QComboBox(Frame1), QStringLiteral("cboSource"));
    g->addWidget(chkSource, 4, 0);
    g->addWidget(cboSource, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("制单人"), Frame1), 5, 0);
    cboBiller = named(new QComboBox(Frame1), QStringLiteral("cboBiller"));
    g->addWidget(cboBiller, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("审核人"), Frame1), 5, 2);
    cboChecker = named(new QComboBox(Frame1), QStringLiteral("cboChecker"));
    g->addWidget(cboChecker, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("出纳人"), Frame1), 6, 0);
    cboCashier = named(new QComboBox(Frame1), QStringLiteral("cboCashier"));
    g->addWidget(cboCashier, 6, 1);
    chkTrans[0] = named(new QCheckBox(QStringLiteral("未传输凭证"), Frame1), QStringLiteral("chkTrans_0"));
    chkTrans[1] = named(new QCheckBox(QStringLiteral("已传输凭证"), Frame1), QStringLiteral("chkTrans_1"));
    chkTrans[0]->setChecked(true);
    g->addWidget(chkTrans[0], 7, 0, 1, 2);
    g->addWidget(chkTrans[1], 7, 2, 1, 2);
    lay->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    cmdOK = named(new QPushButton(QStringLiteral("确认"), this), QStringLiteral("cmdOK"));
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    lay->addLayout(buttons);

    // Lists.
    FillSignCombo(cboSign);
    // BuildFiltSQL counts on the item index plus 1 being the period: the entry ending in ".03" has
    // index 2 and stands for period 3.
    for (int p = 1; p <= 12; ++p) cboMonth->addItem(QStringLiteral("%1.%2").arg(s.year()).arg(p, 2, 10, QLatin1Char('0')));
    const int loginPeriod = s.dateToPeriod(s.loginDate());
    // Preselects the period of the login date, held within 1 to 12: period 5 gives index 4, 0 or
    // less gives index 0, and 13 would give index 11.
    cboMonth->setCurrentIndex(qBound(1, loginPeriod > 0 ? loginPeriod : 1, 12) - 1);
    // The blank first entry stands for no source; unticking the source box goes back to it.
    cboSource->addItem(QString());
    try {
        // The shown text joins id and name, so the bare id is kept as item data for the filter. A
        // database error leaves the entries added so far, at least the blank one.
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT sysID, sysName FROM GL_msysname WHERE sysID <> 'PU' ORDER BY sysID"));
        for (; !rs.Eof(); rs.MoveNext())
            cboSource->addItem(rs.str(QStringLiteral("sysID")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("sysName")).trimmed(),
                               rs.str(QStringLiteral("sysID")).trimmed());
    } catch (const DbError&) {
    }
    const QString sysName = pzc().sysName;
    if (!sysName.isEmpty() && sysName != QLatin1String("GL")) {
        chkSource->setEnabled(false);
        const int i = cboSource->findData(sysName);
        if (i >= 0) cboSource->setCurrentIndex(i);
    }
    cboSource->setEnabled(false);
    FillPeopleCombos(cboBiller, cboChecker, cboCashier);

    // Switching between month and date toggles both buttons, so modeChanged runs twice; it only
    // reads the state, and the second run gives the same result.
    connect(optMonth, &QRadioButton::toggled, this, &frmVoucherBatTransCond::modeChanged);
    connect(optDate, &QRadioButton::toggled, this, &frmVoucherBatTransCond::modeChanged);
    connect(chkSource, &QCheckBox::toggled, this, [this](bool on) {
        cboSource->setEnabled(on);
        if (!on) cboSource->setCurrentIndex(0);
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmVoucherBatTransCond::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVoucherBatTransCond::cmdCancel_Click);
    // Esc or the close box is 取消: an earlier 确认 must not read the list again.
    connect(this, &QDialog::rejected, this, [this] { bOkExit = false; });
    // optDate was checked before the signals were connected, so the first enabled state has to be
    // set by this call.
    modeChanged();
    EnterPressesButtons(this, cmdOK);
}

// Month mode opens the month and the number boxes, date mode the date boxes and their buttons. The
// enabled state is more than looks: CheckFiltCond and eventFilter read it to tell which boxes
// count.
void frmVoucherBatTransCond::modeChanged()
{
    const bool month = optMonth->isChecked();
    cboMonth->setEnabled(month);
    for (int i = 0; i < 2; ++i) {
        txtVoucherNo[i]->setEnabled(month);
        txtDate[i]->setEnabled(!month);
        cmdDate[i]->setEnabled(!month);
    }
}

bool frmVoucherBatTransCond::eventFilter(QObject* o, QEvent* e)
{
    // Acts when F2 is released on a date box. In month mode these boxes are disabled and the event
    // goes on to the base class.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
        for (QLineEdit* box : txtDate)
            if (o == box && box->isEnabled()) {
                ShowCalendar(box);
                return true;
            }
    return QDialog::eventFilter(o, e);
}

// Stops at the first failure with its message and, where a widget is given, moves the focus there.
// Dates that pass are rewritten in the boxes as a side effect.
bool frmVoucherBatTransCond::CheckFiltCond()
{
    auto fail = [](const QString& text, int icon, const QString& title, QWidget* focus) {
        ui::MsgBox(text, icon, title);
        if (focus) focus->setFocus();
        return false;
    };
    if (!optBook[0]->isChecked() && !optBook[1]->isChecked() && !optBook[2]->isChecked())
        return fail(QStringLiteral("必须选一类凭证!"), ui::vbInformation, kTip, nullptr);
    if (optDate->isChecked()) {
        PzSession& s = pzsys();
        QDate from, to;
        const QString a = txtDate[0]->text().trimmed();
        // An empty box is allowed and leaves that side of the range open: the date stays invalid
        // and the comparison of both dates is skipped.
        if (!a.isEmpty()) {
            from = TextToDate(a);
            if (!from.isValid()) return fail(QStringLiteral("起始日期不合法!"), ui::vbCritical, QStringLiteral("凭证"), txtDate[0]);
            if (from < s.periodStart(1))
                return fail(QStringLiteral("起始日期不能小于账套起始日期 ") + shortDate(s.periodStart(1)) + QStringLiteral(" !"), ui::vbCritical,
                            QStringLiteral("凭证"), txtDate[0]);
            // 5 March is written back with a plain "3-5", without zeros. BuildFiltSQL reads the
            // box again later, so TextToDate has to accept this form.
            txtDate[0]->setText(shortDate(from));
        } else {
            txtDate[0]->clear();
        }
        const QString b = txtDate[1]->text().trimmed();
        if (!b.isEmpty()) {
            to = TextToDate(b);
            if (!to.isValid()) return fail(QStringLiteral("结束日期不合法!"), ui::vbCritical, QStringLiteral("凭证"), txtDate[1]);
            if (to > s.periodEnd(12))
                return fail(QStringLiteral("结束日期不能大于账套结束日期 ") + shortDate(s.periodEnd(12)) + QStringLiteral(" !"), ui::vbCritical,
                            QStringLiteral("凭证"), txtDate[1]);
            txtDate[1]->setText(shortDate(to));
        } else {
            txtDate[1]->clear();
        }
        // With both dates given, the start not before period 1, the end not after period 12 and
        // the start not after the end keep the whole range within the year.
        if (from.isValid() && to.isValid() && to < from)
            return fail(QStringLiteral("起始日期不能大于结束星期!"), ui::vbCritical, kTip, txtDate[0]);
    }
    // The numbers belong to month mode, so in date mode texts left in the disabled boxes are not
    // checked.
    if (txtVoucherNo[0]->isEnabled())
        for (int i = 0; i < 2; ++i) {
            const int v = gl::toInt(txtVoucherNo[i]->text());
            // The box takes five characters, so 99999 fits by length and is turned away here.
            if (v < 0 || v > 32767)
                return fail(QStringLiteral("凭证号超出限制范围: 1～32767"), ui::vbCritical, QStringLiteral("凭证"), txtVoucherNo[i]);
        }
    if (!chkTrans[0]->isChecked() && !chkTrans[1]->isChecked())
        return fail(QStringLiteral("未传输凭证、已传输凭证必须至少选一！"), ui::vbCritical, QStringLiteral("凭证"), chkTrans[0]);
    return true;
}

// Returns a filter value for GL_VoucherList, not a statement. It checks nothing itself and expects
// the state that CheckFiltCond has accepted, which is why cmdOK_Click checks before it sets
// bOkExit.
VoucherListFilter frmVoucherBatTransCond::BuildFiltSQL() const
{
    VoucherListFilter f;
    f.book = optBook[1]->isChecked() ? 1 : optBook[2]->isChecked() ? 2 : 0;
    // Only the text before the first space is taken as the sign. When it is empty, signSeq keeps
    // its default.
    const QString sign = cboSign->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
    if (!sign.isEmpty()) f.signSeq = pzsys().sign(sign).seq;
    f.withVoided = chkDiscard->isChecked();
    // Fills either the period with its numbers or the two dates. The other group keeps its
    // defaults, even if its disabled boxes still hold text.
    if (optMonth->isChecked()) {
        f.period = cboMonth->currentIndex() + 1;
        f.noFrom = gl::toInt(txtVoucherNo[0]->text());
        f.noTo = gl::toInt(txtVoucherNo[1]->text());
    } else {
        f.dateFrom = TextToDate(txtDate[0]->text().trimmed());
        f.dateTo = TextToDate(txtDate[1]->text().trimmed());
    }
    if (chkSource->isChecked()) {
        f.bySource = true;
        f.source = cboSource->currentData().toString();
    }
    f.biller = cboBiller->currentText();
    // Indexes 0 to 2 pass unchanged, and from 3 on the entry's text is used as a name: index 5
    // gives checker 3 and the text of entry 5 as checkerName. The cashier is handled the same way.
    f.checker = std::min(cboChecker->currentIndex(), 3);
    if (f.checker == 3) f.checkerName = cboChecker->currentText();
    f.cashier = std::min(cboCashier->currentIndex(), 3);
    if (f.cashier == 3) f.cashierName = cboCashier->currentText();
    f.untransferred = chkTrans[0]->isChecked();
    f.transferred = chkTrans[1]->isChecked();
    return f;
}

void frmVoucherBatTransCond::cmdOK_Click()
{
    if (!CheckFiltCond()) return;
    // The caller reads this flag once the dialog has closed, so it is raised only after the check
    // has passed.
    bOkExit = true;
    accept();
}

void frmVoucherBatTransCond::cmdCancel_Click()
{
    bOkExit = false;
    reject();
}

// ---------------------------------------------------------------- list window

frmVoucherBatTrans::frmVoucherBatTrans(QWidget* parentWidget) : QDialog(parentWidget)
{
    setObjectName(QStringLiteral("frmVoucherBatTrans"));
    setWindowTitle(QStringLiteral("凭证批量传输"));
    ui::bindHelpKey(this, QStringLiteral("28100006"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    auto* p1 = new QHBoxLayout(Picture1);
    p1->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = named(new QToolBar(Picture1), QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    p1->addWidget(Toolbar1);
    struct Btn {
        const char* key;
        const char* caption;
    };
    const Btn btns[] = {{"setup", "设置"},   {"print", "打印"},     {"preview", "预览"},   {"DataOut", "输出"}, {nullptr, nullptr},
                        {"filter", "过滤"},  {"voucher", "凭证"},   {nullptr, nullptr},    {"selectAll", "全选"}, {"cancelAll", "全消"},
                        {"trans", "传输"},   {nullptr, nullptr},    {"refresh", "刷新"},   {"restore", "还原"}, {nullptr, nullptr},
                        {"help", "帮助"},    {"exit", "退出"}};
    // An entry with a null key becomes a separator. For the others the key picks the picture,
    // names the action and tells runButton what to do, so a new button needs its key in all three
    // places.
    for (const Btn& b : btns) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        static const QHash<QString, int> pictures{
            {QStringLiteral("setup"), 263},     {QStringLiteral("print"), 141},     {QStringLiteral("preview"), 140},
            {QStringLiteral("DataOut"), 235},   {QStringLiteral("filter"), 120},    {QStringLiteral("voucher"), 911},
            {QStringLiteral("selectAll"), 907}, {QStringLiteral("cancelAll"), 908}, {QStringLiteral("trans"), 909},
            {QStringLiteral("refresh"), 149},   {QStringLiteral("restore"), 248},   {QStringLiteral("help"), 125},
            {QStringLiteral("exit"), 118}};
        const QString key = QString::fromLatin1(b.key);
        QAction* a = Toolbar1->addAction(ui::programPicture(pictures.value(key)), QString::fromUtf8(b.caption));
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { runButton(key); });
    }
    lay->addWidget(Picture1);

    Picture3 = named(new QWidget(this), QStringLiteral("Picture3"));
    Picture3->setAutoFillBackground(true);
    Picture3->setStyleSheet(QStringLiteral("QWidget#Picture3 { background: #EFEFEF; }"));
    auto* p3 = new QHBoxLayout(Picture3);
    lblHead = named(new QLabel(QStringLiteral("凭证列表"), Picture3), QStringLiteral("lblHead"));
    QFont hf(QStringLiteral("宋体"));
    hf.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    hf.setPointSizeF(14.25);
    lblHead->setFont(hf);
    lblSum = named(new QLabel(QStringLiteral("凭证共　　张"), Picture3), QStringLiteral("lblSum"));
    lblChecked[0] = named(new QLabel(QStringLiteral("    "), Picture3), QStringLiteral("lblChecked_0"));
    lblChecked[0]->setStyleSheet(QStringLiteral("background: rgb(238,238,214); border: 1px solid gray;"));
    lblChecked[1] = named(new QLabel(QStringLiteral("已审核   张"), Picture3), QStringLiteral("lblChecked_1"));
    lblUnChecked[0] = named(new QLabel(QStringLiteral("    "), Picture3), QStringLiteral("lblUnChecked_0"));
    lblUnChecked[0]->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    lblUnChecked[1] = named(new QLabel(QStringLiteral("未审核   张"), Picture3), QStringLiteral("lblUnChecked_1"));
    p3->addWidget(lblHead);
    p3->addStretch();
    p3->addWidget(lblSum);
    p3->addSpacing(60);
    for (QLabel* l : {lblChecked[0], lblChecked[1], lblUnChecked[0], lblUnChecked[1]}) p3->addWidget(l);
    lay->addWidget(Picture3);

    msflGrd = named(new QTableWidget(0, 11, this), QStringLiteral("msflGrd"));
    QStringList caps;
    for (const ColDef& c : kCols) caps << QString::fromUtf8(c.caption);
    msflGrd->setHorizontalHeaderLabels(caps);
    msflGrd->verticalHeader()->hide();
    msflGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msflGrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    msflGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    msflGrd->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: rgb(247,237,236); color: black; }"));
    lay->addWidget(msflGrd, 1);

    Picture2 = named(new QWidget(this), QStringLiteral("Picture2"));
    auto* p2 = new QHBoxLayout(Picture2);
    cmdStop = named(new QPushButton(QStringLiteral("停止处理"), Picture2), QStringLiteral("cmdStop"));
    lblHint = named(new QLabel(QStringLiteral("正在处理..."), Picture2), QStringLiteral("lblHint"));
    p2->addWidget(cmdStop);
    p2->addWidget(lblHint, 1);
    Picture2->hide();
    lay->addWidget(Picture2);

    RTPrn1 = named(new print::RTPrn(this), QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    // Loads the list half a second after the first show, when the window is already on the screen.
    // parent is the window's own field pointing to the driving class and hides QObject::parent().
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (parent) guard([this] { parent->ShowVoucherList(); });
    });
    // Only lowers the flag. The row loop of ShowVoucherList tests it before each row it adds and
    // ends there.
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        if (parent) parent->bBusy = false;
    });
    connect(msflGrd, &QTableWidget::cellDoubleClicked, this, &frmVoucherBatTrans::gridDoubleClick);
    restoreColumns();
    pzg().tbStyle = readPzToolbarStyle();
    SetPzToolbarStyle(this);
    resize(1000, 640);
}

void frmVoucherBatTrans::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dynamic property lets just the first show start the timer; a later show leaves the
    // loaded list as it is.
    if (!Timer1->property("started").toBool()) {
        Timer1->setProperty("started", true);
        Timer1->start();
    }
}

// Keeps exceptions of commands and of the timer from reaching Qt's event loop, which does not
// support them, and shows their text instead.
void frmVoucherBatTrans::guard(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTip);
    }
}

void frmVoucherBatTrans::restoreColumns()
{
    for (int c = 0; c < 11; ++c) {
        // Twips become pixels by dividing by 15: 1200 gives 80. Width 0 hides the clue column,
        // whose items stay in place for tickedClues.
        msflGrd->setColumnHidden(c, kCols[c].width == 0);
        if (kCols[c].width > 0) msflGrd->setColumnWidth(c, kCols[c].width / 15);
        // Rows already loaded get their alignment back too. On the first call, from the
        // constructor, there are none yet.
        for (int r = 0; r < msflGrd->rowCount(); ++r)
            if (QTableWidgetItem* it = msflGrd->item(r, c)) it->setTextAlignment(kCols[c].align | Qt::AlignVCenter);
    }
}

// At 15 twips a pixel 7000 comes to 467 and 5000 to 333. A side that is too small is raised and
// the other keeps its size; a maximized window is left alone.
void frmVoucherBatTrans::Form_Resize()
{
    // The window keeps at least 7000 x 5000 twips.
    if (!isMaximized() && (width() < 467 || height() < 333)) resize(std::max(width(), 467), std::max(height(), 333));
}

// The running work calls processEvents, so an enabled toolbar could start a second command inside
// the first; it stays locked until the work ends. The toolbar CTBCtrl1 is looked up by name and
// skipped when the window has none.
void frmVoucherBatTrans::setBusy(bool busy)
{
    Picture2->setVisible(busy);
    Toolbar1->setEnabled(!busy);
    if (QToolBar* t = findChild<QToolBar*>(QStringLiteral("CTBCtrl1"))) t->setEnabled(!busy);
    Form_Resize();
}

void frmVoucherBatTrans::rSetup()
{
    // parent stays unset until OnVoucherBatTrans assigns it, hence the test here and in the
    // commands below.
    if (parent) BookPageSetup(parent->sPrintTable, *RTPrn1);
}
void frmVoucherBatTrans::rPrint()
{
    // Prints takes 1 for print, 2 for preview and 3 for output.
    if (parent) parent->Prints(1, this);
}
void frmVoucherBatTrans::rPreview()
{
    if (parent) parent->Prints(2, this);
}
void frmVoucherBatTrans::rDataOut()
{
    if (parent) parent->Prints(3, this);
}

// Takes the commands of the toolbar and of F3 and Ctrl+P. A key that matches no branch does
// nothing, and without a current row the voucher command passes -1, which OpenListVoucher turns
// away.
void frmVoucherBatTrans::runButton(const QString& key)
{
    guard([&] {
        if (key == QLatin1String("setup")) rSetup();
        else if (key == QLatin1String("print")) rPrint();
        else if (key == QLatin1String("preview")) rPreview();
        else if (key == QLatin1String("DataOut")) rDataOut();
        else if (key == QLatin1String("filter")) {
            if (parent) parent->ShowFilt();
        } else if (key == QLatin1String("voucher")) OpenListVoucher(msflGrd->currentRow());
        else if (key == QLatin1String("selectAll") || key == QLatin1String("cancelAll")) {
            // Sets the tick column directly, so the question gridDoubleClick asks for transferred
            // vouchers does not come up here.
            const QString mark = key == QLatin1String("selectAll") ? QStringLiteral("Y") : QString();
            for (int r = 0; r < msflGrd->rowCount(); ++r)
                if (QTableWidgetItem* it = msflGrd->item(r, 1)) it->setText(mark);
        } else if (key == QLatin1String("trans")) {
            if (parent) parent->TransVoucher();
        } else if (key == QLatin1String("refresh")) {
            if (parent) parent->ShowVoucherList();
        } else if (key == QLatin1String("restore")) restoreColumns();
        else if (key == QLatin1String("help")) ui::showWindowHelp(this);
        else if (key == QLatin1String("exit")) accept();
    });
}

void frmVoucherBatTrans::keyPressEvent(QKeyEvent* e)
{
    // While a load or transfer runs, F3 and Ctrl+P are swallowed without effect; F7 and F9 do not
    // look at the flag.
    const bool busy = parent && parent->bBusy;
    if (e->key() == Qt::Key_F7) {
        // The calendar counts periods from 0 and the session from 1: index 0 asks for period 1,
        // its first day when which is 0 and its last day otherwise.
        AccCalendarDialog dlg([](int i, int which) { return which == 0 ? pzsys().periodStart(i + 1) : pzsys().periodEnd(i + 1); }, this);
        runModal(&dlg);
        return;
    }
    if (e->key() == Qt::Key_F9) {
        ShowCalc(this, QStringLiteral("0"), width() / 6, y());
        return;
    }
    if (e->key() == Qt::Key_F3) {
        if (!busy) runButton(QStringLiteral("filter"));
        return;
    }
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        if (!busy) runButton(QStringLiteral("print"));
        return;
    }
    QDialog::keyPressEvent(e);
}

// A double click in the tick column changes the mark; in another column it opens the voucher of
// that row.
void frmVoucherBatTrans::gridDoubleClick(int row, int col)
{
    if (row < 0) return;
    if (col != 1) {
        OpenListVoucher(row);
        return;
    }
    QTableWidgetItem* it = msflGrd->item(row, 1);
    if (!it) return;
    if (it->text() == QLatin1String("Y")) {
        it->setText(QString());
        return;
    }
    // A mark that is neither Y nor empty is left as it stands.
    if (!it->text().isEmpty()) return;
    const QTableWidgetItem* date = msflGrd->item(row, 2);
    // A transfer date shows that the voucher was sent before, so ticking it needs a Yes.
    // Unticking, handled above, does not ask.
    if (date && !date->text().isEmpty()
        && ui::MsgBox(QStringLiteral("该凭证已经传输过，需要重新传输吗？"), ui::vbYesNo | ui::vbInformation, QStringLiteral("凭证")) != ui::vbYes)
        return;
    it->setText(QStringLiteral("Y"));
}

// Works out the voucher from the texts shown in the grid, so it depends on the cell forms that
// ShowVoucherList writes.
void frmVoucherBatTrans::OpenListVoucher(int row)
{
    if (row < 0 || row >= msflGrd->rowCount()) return;
    const QString dateText = msflGrd->item(row, 3) ? msflGrd->item(row, 3)->text() : QString();
    const QString no = msflGrd->item(row, 4) ? msflGrd->item(row, 4)->text() : QString();
    if (dateText == QLatin1String("0") || no.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PzSessionPtr kept = pzg().sys;
        // The period is derived from the voucher date in the session's calendar, or is 0 without a
        // session.
        const int period = kept ? kept->dateToPeriod(TextToDate(dateText)) : 0;
        // Takes the number cell apart. For "*A - 0012" the asterisk gives posted 0, where a
        // leading blank gives 1; the dash is at index 3, the text after it trims to "0012" and
        // gives 12, and the two characters from index 1 trim to the sign "A".
        const int posted = no.startsWith(QLatin1Char('*')) ? 0 : 1;
        const int dash = no.indexOf(QLatin1Char('-'));
        const int number = no.mid(dash + 1).trimmed().toInt();
        const QString sign = no.mid(1, dash - 1).trimmed();
        clsPZ pz;
        pz.zzSession(kept);
        QString sysName = QStringLiteral("GL"), authId = QStringLiteral("GL0205");
        pz.StartUpPz(sysName, authId, Pz_LC, QStringLiteral("CN"), posted, QString::number(period), sign, number);
        pzg().sys = kept; // the call's tear-down leaves the component's session with us
    } catch (const std::exception&) {
    }
    // Stands after the catch, so the wait cursor is taken back when opening fails as well.
    QApplication::restoreOverrideCursor();
}

// Gives the clue numbers in grid order. A ticked row without a clue number is left out, as there
// is nothing to transfer it by.
QStringList frmVoucherBatTrans::tickedClues() const
{
    QStringList out;
    for (int r = 0; r < msflGrd->rowCount(); ++r) {
        const QTableWidgetItem* mark = msflGrd->item(r, 1);
        const QTableWidgetItem* clue = msflGrd->item(r, 0);
        if (mark && mark->text() == QLatin1String("Y") && clue && !clue->text().isEmpty()) out << clue->text();
    }
    return out;
}

} // namespace gl::pz

// ---------------------------------------------------------------- the class

namespace gl {

using namespace pz;

struct clsVoucherBatTrans::Impl {
    clsPZ shared; // binds the component's session like the voucher class does
    VoucherListFilter filter;
    // Kept after the first run so that ShowFilt can show the dialog again with the earlier
    // choices.
    std::unique_ptr<frmVoucherBatTransCond> cond;
    // Not owned: it points to the window on the stack of OnVoucherBatTrans and is null while none
    // is open, so the methods below test it first.
    frmVoucherBatTrans* list = nullptr;
};

clsVoucherBatTrans::clsVoucherBatTrans() : d(std::make_unique<Impl>()) {}
// Defaulted here because Impl is complete only in this file and the unique_ptr needs the full type
// to delete it.
clsVoucherBatTrans::~clsVoucherBatTrans() = default;

void clsVoucherBatTrans::zzLogin(LoginObject* login) { d->shared.zzLogin(login); }
void clsVoucherBatTrans::zzSys(SysObject* sys) { d->shared.zzSys(sys); }
void clsVoucherBatTrans::zzSession(std::shared_ptr<pz::PzSession> session) { d->shared.zzSession(std::move(session)); }

const VoucherListFilter& clsVoucherBatTrans::condition() const { return d->filter; }
frmVoucherBatTrans* clsVoucherBatTrans::listWindow() const { return d->list; }

// Returns at once when no session is bound or the task cannot be begun.
void clsVoucherBatTrans::OnVoucherBatTrans()
{
    if (!pzg().sys) return;
    QString task = QStringLiteral("AS010402");
    if (!TaskBeginEnd(task, -1)) return;
    // Ends the task on each later way out of the method: the early returns, the normal end and an
    // exception.
    struct End {
        QString id;
        ~End() { TaskBeginEnd(id, 0, false); }
    } end{task};
    // An open list is brought to the front instead of building a second one.
    if (d->list) {
        d->list->raise();
        d->list->activateWindow();
        return;
    }
    try {
        sPrintTable = QStringLiteral("GLCymx");
        EnsurePzPrintTemplate(sPrintTable, 0, QStringLiteral("凭证列表"), sPrintTable, sPrintTable);
        d->cond = std::make_unique<frmVoucherBatTransCond>();
        runModal(d->cond.get());
        bCondOkExit = d->cond->bOkExit;
        // Cancelling the filter ends the command before a list window is made.
        if (!bCondOkExit) return;
        d->filter = d->cond->BuildFiltSQL();
        frmVoucherBatTrans w;
        w.parent = this;
        d->list = &w;
        // clear is declared after w and therefore destroyed before it, so d->list is null again by
        // the time the window goes, also when an exception leaves this block.
        struct Clear {
            frmVoucherBatTrans*& p;
            ~Clear() { p = nullptr; }
        } clear{d->list};
        w.setWindowState(Qt::WindowMaximized);
        runModal(&w);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// Cancelling the dialog leaves the stored filter and the listed rows as they were.
void clsVoucherBatTrans::ShowFilt()
{
    if (!d->cond) d->cond = std::make_unique<frmVoucherBatTransCond>(d->list);
    runModal(d->cond.get());
    bCondOkExit = d->cond->bOkExit;
    if (!bCondOkExit) return;
    d->filter = d->cond->BuildFiltSQL();
    ShowVoucherList();
}

// Rebuilds the grid from the stored filter; the timer, the refresh and filter commands and a
// finished transfer come here. Ticks set before are lost with the old rows.
void clsVoucherBatTrans::ShowVoucherList()
{
    frmVoucherBatTrans* w = d->list;
    if (!w) return;
    QTableWidget* g = w->msflGrd;
    // Has to be set before the loop, which takes a lowered flag as the order to stop.
    bBusy = true;
    w->setBusy(true);
    int audited = 0, unaudited = 0;
    g->setRowCount(0);
    try {
        const QList<VoucherListRow> rows = GL_VoucherList(acc(), d->filter);
        w->lblSum->setText(QStringLiteral("凭证共 %1 张").arg(rows.size()));
        // 15000 vouchers still load; 15001 bring up the message and leave the grid empty, while
        // lblSum shows the full count.
        if (rows.size() > 15000) {
            ui::MsgBox(QStringLiteral("本次查询结果凭证数超过了最高限制15000张，请精确查询范围！"), ui::vbInformation, QStringLiteral("提示信息"));
        } else {
            w->lblChecked[1]->setText(QStringLiteral("已审核   张"));
            w->lblUnChecked[1]->setText(QStringLiteral("未审核   张"));
            g->setUpdatesEnabled(false);
            for (const VoucherListRow& r : rows) {
                w->lblHint->setText(QStringLiteral("正在处理:  ") + dateText(r.date) + QStringLiteral(" 日 ") + numberText(r.sign, r.number) +
                                    QStringLiteral(" 号凭证..."));
                // Stopping keeps the rows added so far. The audited and unaudited counts then
                // cover these rows, whereas lblSum still counts the whole result.
                if (!bBusy) break;
                // The number cell starts with a blank for a posted voucher and an asterisk for an
                // unposted one, a character OpenListVoucher reads back. The tick mark starts
                // empty.
                const QStringList cells{r.clue, QString(), dateText(r.received), dateText(r.date),
                                        (r.posted ? QStringLiteral(" ") : QStringLiteral("*")) + numberText(r.sign, r.number),
                                        moneyText(r.debit), moneyText(r.credit), r.biller, r.checker, r.sysName, r.demo};
                const int row = g->rowCount();
                g->insertRow(row);
                for (int c = 0; c < 11; ++c) {
                    auto* it = new QTableWidgetItem(cells[c]);
                    it->setTextAlignment(kCols[c].align | Qt::AlignVCenter);
                    it->setBackground(r.audited ? kAudited : QColor(Qt::white));
                    g->setItem(row, c, it);
                }
                (r.audited ? audited : unaudited)++;
                // Painting is off while rows are added and let through once every hundred: first
                // at row index 98, where 98 + 2 = 100, then at 198.
                if ((row + 2) % 100 == 0) {
                    g->setUpdatesEnabled(true);
                    QCoreApplication::processEvents();
                    g->setUpdatesEnabled(false);
                }
                // Lets a click on the stop button reach bBusy before the next row is tested.
                QCoreApplication::processEvents();
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbInformation, QStringLiteral("提示信息"));
    }
    // From here on the code runs after success, stop and error alike, so the flag, the toolbar and
    // the painting of the grid are restored in each case.
    w->lblChecked[1]->setText(QStringLiteral("已审核 %1 张").arg(audited));
    w->lblUnChecked[1]->setText(QStringLiteral("未审核 %1 张").arg(unaudited));
    if (g->rowCount() > 0) g->setCurrentCell(g->rowCount() - 1, 1);
    bBusy = false;
    w->setBusy(false);
    g->setUpdatesEnabled(true);
}

// Passes the ticked clue numbers to TransferVouchers and shows the progress texts it reports in
// the hint label.
void clsVoucherBatTrans::TransVoucher()
{
    frmVoucherBatTrans* w = d->list;
    if (!w) return;
    bBusy = true;
    // The button's caption is borrowed as a heading for the progress strip and put back
    // afterwards.
    const QString stopCaption = w->cmdStop->text();
    w->cmdStop->setText(QStringLiteral("过程提示"));
    w->lblHint->setText(QStringLiteral("凭证批量传输，请等候......准备数据"));
    w->setBusy(true);
    // Lets the strip and the locked toolbar appear before the transfer takes over the thread.
    QCoreApplication::processEvents();
    BatchTransferOutcome out;
    try {
        LoginObject* login = pzsys().loginObject();
        // The callback is run from within the transfer; processEvents is what gets each new hint
        // painted meanwhile.
        out = TransferVouchers(acc(), login, w->tickedClues(), [w](const QString& hint) {
            w->lblHint->setText(hint);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    bBusy = false;
    w->cmdStop->setText(stopCaption);
    w->setBusy(false);
    QCoreApplication::processEvents();
    // Comes after the busy state has ended, because ShowVoucherList sets and clears that state
    // itself.
    if (out.reload) ShowVoucherList();
}

// Returns the print control's code. It is 0 without a window or a template and after an output,
// and -1 after an exception, whose text has been shown by then.
long clsVoucherBatTrans::Prints(int index, frmVoucherBatTrans* w)
{
    if (!w) return 0;
    print::RTPrn& ctl = *w->RTPrn1;
    const BookPrintEnv& env = bookPrintEnv();
    // The print control receives the address of this source, so it is declared at the top of the
    // method and lives until the print calls are done.
    const print::TableViewGridSource grid(w->msflGrd);
    long rc = 0;
    try {
        {
            PrintLocalDb db(env.prnTempBase);
            // One row of texts for head and tail. P3 joins the audited and unaudited counts with
            // ten blanks between them, and P4 stays empty.
            db.writeOneRow(QStringLiteral("printHeadTail"),
                           {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"), QStringLiteral("P5"),
                            QStringLiteral("P6"), QStringLiteral("P7")},
                           {{QStringLiteral("P1"), w->lblHead->text()},
                            {QStringLiteral("P2"), w->lblSum->text()},
                            {QStringLiteral("P3"), w->lblChecked[1]->text() + QString(10, QLatin1Char(' ')) + w->lblUnChecked[1]->text()},
                            {QStringLiteral("P4"), QString()},
                            {QStringLiteral("P5"), QStringLiteral("单位:") + accountUnitName()},
                            {QStringLiteral("P6"), QStringLiteral("制表:") + pzsys().userName()},
                            {QStringLiteral("P7"), QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}});
        }
        QStringList tpl;
        if (!GetPzPrintTemplate(sPrintTable, tpl)) return 0;
        InitBookPrn(ctl, QStringLiteral("printHeadTail"), &grid, sPrintTable, nullptr, 0, 2);
        ctl.strrtpTitleTempletFile = BookTemplatePath(env.progPath, tpl.value(1));
        ctl.strrtpTailTempletFile = BookTemplatePath(env.progPath, tpl.value(2));
        ctl.brtpDelRowHeightIs0 = true;
        ctl.bFitPrintFlag = false;
        ctl.brtpUseSetupDialog = true;
        ctl.strrtpDocName = w->windowTitle();
        // A file name in pdfFile takes the place of the printer for index 1; preview and output do
        // not look at it.
        if (index == 1) rc = w->pdfFile.isEmpty() ? ctl.rtpPrinting() : ctl.rtpPrintToPdf(w->pdfFile);
        else if (index == 2) rc = ctl.rtpPrintPreview();
        else if (index == 3) {
            // Columns 50 twips wide or narrower (the hidden clue number) are left out.
            static const QMap<int, long> kinds{{1, 10}, {2, 8}, {3, 8}, {4, 10}, {5, 5}, {6, 5}, {7, 10}, {8, 10}, {9, 10}, {10, 10}};
            QStringList caps;
            QVector<long> ks, widths;
            // Row 0 of the source holds the captions. Captions, kinds and widths are appended
            // together, so a column that is left out is missing from all three lists and they stay
            // in step. A width of 1200 is passed on as 1200 / 90 = 13.
            for (int c = 1; c < grid.Cols(); ++c) {
                if (grid.ColWidth(c) <= 50) continue;
                caps << grid.TextMatrix(0, c);
                ks << kinds.value(c, 10);
                widths << grid.ColWidth(c) / 90;
            }
            ctl.strrtpExportFile = w->exportFile;
            ExportGridCols(ctl, caps, ks, widths);
            return 0;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        return -1;
    }
    // A cancelled print is not reported; other results, 0 included, go to ShowPrintError together
    // with the command's number.
    if (rc != print::rtpCancelled) ShowPrintError(rc, index);
    return rc;
}

} // namespace gl

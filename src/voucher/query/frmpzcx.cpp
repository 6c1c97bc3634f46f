/*
 * Collects the search conditions for vouchers, runs the query and opens the result list, keeping
 * the dialog alive between calls. runQueryAndList() drives it: queryDialog() supplies the kept or
 * a new frmpzcx, confirm() checks the boxes, turns names into codes and runs the query, and frmPZT
 * is then shown. The result set and the cancel state are left in pzg() and pzc(). frmZYX writes
 * its condition into zyxStr and zyxParams, which last until a query succeeds or the dialog is
 * cancelled. The fresh flag says that no query has found anything yet, and so whether a cancel
 * throws the dialog away.
 */
#include "frmpzcx.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "voucher/window/PzWinUtil.h"

#include "ModalRunner.h"
#include "PzRefer.h"
#include "frmPZT.h"
#include "frmZYX.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "platform/ui/WidthFolding.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl::pz {

namespace {


// Combo entries are written as code, blank, text, so "记 记账凭证" gives "记" and the blank entry gives
// "". This works only while the first part holds no blank itself.
QString beforeBlank(const QString& s) { return s.section(QLatin1Char(' '), 0, 0); }

// A small button beside a box: "…" opens the calendar, "⋯" a pick list.
QPushButton* sideButton(QWidget* parent, const char* name, bool calendar)
{
    auto* b = named(new QPushButton(calendar ? QStringLiteral("…") : QStringLiteral("⋯"), parent), name);
    b->setToolTip(calendar ? QStringLiteral("日历") : QStringLiteral("参照"));
    b->setFixedWidth(24);
    // Without focus the button stays out of the tab chain, so Enter moves from box to box, and a
    // click leaves the focus in the box.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The box and its button side by side.
QWidget* withButton(QWidget* parent, QWidget* box, QPushButton* button)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(box, 1);
    l->addWidget(button);
    return w;
}
} // namespace

// The order matters: widgets first, then connections and event filters, and loadDefaults() after
// them, because its changes to combo boxes and radio buttons rely on the connected handlers to
// enable and clear the dependent boxes.
frmpzcx::frmpzcx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpzcx"));
    setWindowTitle(QStringLiteral("查询凭证"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* frame1 = named(new QGroupBox(this), "Frame1");
    auto* g = new QGridLayout(frame1);
    // Radio buttons exclude each other within one parent. The posting choice therefore has this
    // parent and the state choice has picture1; under a shared parent, picking one would clear the
    // other.
    auto* picture2 = named(new QWidget(frame1), "Picture2");
    auto* p2 = new QHBoxLayout(picture2);
    p2->setContentsMargins(0, 0, 0, 0);
    OptHeadAll = named(new QRadioButton(QStringLiteral("全部凭证"), picture2), "OptHeadAll");
    optBooked = named(new QRadioButton(QStringLiteral("已记账凭证"), picture2), "optBooked");
    optBook = named(new QRadioButton(QStringLiteral("未记账凭证"), picture2), "optBook");
    for (QRadioButton* b : {OptHeadAll, optBooked, optBook}) p2->addWidget(b);
    g->addWidget(picture2, 0, 0, 1, 4);

    g->addWidget(new QLabel(QStringLiteral("凭证类别"), frame1), 1, 0);
    cboSign = named(new QComboBox(frame1), "cboSign");
    g->addWidget(cboSign, 1, 1);
    auto* picture1 = named(new QWidget(frame1), "Picture1");
    auto* p1 = new QHBoxLayout(picture1);
    p1->setContentsMargins(0, 0, 0, 0);
    optAll = named(new QRadioButton(QStringLiteral("全部"), picture1), "optAll");
    optObselut = named(new QRadioButton(QStringLiteral("作废凭证"), picture1), "optObselut");
    Option1 = named(new QRadioButton(QStringLiteral("有错凭证"), picture1), "Option1");
    for (QRadioButton* b : {optAll, optObselut, Option1}) p1->addWidget(b);
    g->addWidget(picture1, 1, 2, 1, 2);

    auto* modes = new QWidget(frame1);
    auto* mg = new QGridLayout(modes);
    mg->setContentsMargins(0, 0, 0, 0);
    OptMonth = named(new QRadioButton(QStringLiteral("月份"), modes), "OptMonth");
    Combo3 = named(new QComboBox(modes), "Combo3");
    txtNo = named(new QLineEdit(modes), "txtNo");
    txtNo1 = named(new QLineEdit(modes), "txtNo1");
    optDate = named(new QRadioButton(QStringLiteral("日期"), modes), "optDate");
    txtBeginDate = named(new QLineEdit(modes), "txtBeginDate");
    txtEndDate = named(new QLineEdit(modes), "txtEndDate");
    // An empty box is allowed and means no limit on that side. Five digits reach 99999, so
    // confirm() still checks the upper bound.
    auto* digits = new ui::FoldingRegexValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
    for (QLineEdit* e : {txtNo, txtNo1}) {
        e->setMaxLength(5);
        e->setValidator(digits);
        installKeyFilter(e, BoxKind::VoucherNo, 5);
    }
    mg->addWidget(OptMonth, 0, 0);
    mg->addWidget(Combo3, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("凭证号"), modes), 0, 2);
    mg->addWidget(txtNo, 0, 3);
    mg->addWidget(txtNo1, 0, 4);
    mg->addWidget(optDate, 1, 0);
    Command3 = sideButton(modes, "Command3", true);
    Command4 = sideButton(modes, "Command4", true);
    mg->addWidget(withButton(modes, txtBeginDate, Command3), 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("-"), modes), 1, 2);
    mg->addWidget(withButton(modes, txtEndDate, Command4), 1, 3);
    g->addWidget(modes, 2, 0, 1, 4);
    // The two mode buttons are their own group.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(OptMonth);
    modeGroup->addButton(optDate);

    g->addWidget(new QLabel(QStringLiteral("制单人"), frame1), 3, 0);
    Combo1 = named(new QComboBox(frame1), "Combo1");
    g->addWidget(Combo1, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("审核人"), frame1), 3, 2);
    Combo2 = named(new QComboBox(frame1), "Combo2");
    g->addWidget(Combo2, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("出纳人"), frame1), 4, 0);
    Combo4 = named(new QComboBox(frame1), "Combo4");
    g->addWidget(Combo4, 4, 1);
    chkSource = named(new QCheckBox(QStringLiteral("来源"), frame1), "chkSource");
    g->addWidget(chkSource, 4, 2);
    Combo5 = named(new QComboBox(frame1), "Combo5");
    // Holds the system ids behind the names in Combo5, entry for entry. It is never shown; the
    // index chosen in Combo5 is used to read the id here.
    Combo6 = named(new QComboBox(frame1), "Combo6");
    Combo6->hide();
    g->addWidget(Combo5, 4, 3);
    left->addWidget(frame1);

    Frame2 = named(new QFrame(this), "Frame2");
    auto* a = new QGridLayout(Frame2);
    // Two columns of conditions, so the dialog stays within the screen.
    int row = 0, col = 0;
    // row and col are captured by reference: each call fills one grid row and moves row on, so the
    // order of the calls below is the order on screen. A maxLen of 0 keeps the default length of
    // the line edit.
    auto box = [&](const char* name, const char* label, int maxLen, QPushButton** button = nullptr, const char* buttonName = nullptr,
                   bool calendar = false) {
        auto* e = named(new QLineEdit(Frame2), name);
        if (maxLen > 0) e->setMaxLength(maxLen);
        a->addWidget(new QLabel(QString::fromUtf8(label), Frame2), row, col);
        if (button) {
            *button = sideButton(Frame2, buttonName, calendar);
            a->addWidget(withButton(Frame2, e, *button), row++, col + 1, 1, 2);
        } else {
            a->addWidget(e, row++, col + 1, 1, 2);
        }
        return e;
    };
    // Both boxes of a from-to range share one row, so they are handed back through the reference
    // parameters, and row moves on only with the second.
    auto pair = [&](const char* n1, const char* n2, const char* label, QLineEdit*& e1, QLineEdit*& e2) {
        e1 = named(new QLineEdit(Frame2), n1);
        e2 = named(new QLineEdit(Frame2), n2);
        a->addWidget(new QLabel(QString::fromUtf8(label), Frame2), row, col);
        a->addWidget(e1, row, col + 1);
        a->addWidget(e2, row++, col + 2);
    };
    auto combo = [&](const char* name, const char* label) {
        auto* c = named(new QComboBox(Frame2), name);
        a->addWidget(new QLabel(QString::fromUtf8(label), Frame2), row, col);
        a->addWidget(c, row++, col + 1, 1, 2);
        return c;
    };
    txtDigest = box("txtDigest", "摘  要", 30, &Command6, "Command6");
    txtKm = box("txtKm", "科  目", 20, &Command5, "Command5");
    cboDec = combo("cboDec", "方 向");
    pair("txtJe1", "txtJe2", "金  额", txtJe1, txtJe2);
    cboWb = combo("cboWb", "外币名称");
    pair("txtWb1", "txtWb2", "外  币", txtWb1, txtWb2);
    pair("txtSL1", "txtSL2", "数  量", txtSL1, txtSL2);
    txtCusTomer = box("txtCusTomer", "客  户", 60, &Command7, "Command7");
    txtVendor = box("txtVendor", "供应商", 0, &Command1, "Command1");
    // The second block starts at the top again. Column 3 is the first free one, as the left block
    // takes column 0 for labels and 1 and 2 for boxes.
    row = 0;
    col = 3;
    txtDept = box("txtDept", "部  门", 20, &Command8, "Command8");
    txtPerson = box("txtPerson", "个  人", 0, &Command9, "Command9");
    cboClassItem = combo("cboClassItem", "项目大类");
    txtItem = box("txtItem", "项  目", 120, &Command11, "Command11");
    cboJsfs = combo("cboJsfs", "结算方式");
    txtCname = box("txtCname", "业务员", 30, &Command2, "Command2");
    txtBillDate = box("txtBillDate", "票据日期", 0, &Command10, "Command10", true);
    pair("txtJsh", "txtjsh1", "票  号", txtJsh, txtjsh1);
    txtJsh->setMaxLength(30);
    txtjsh1->setMaxLength(30);
    // Half-typed values such as "-" or "." also pass this pattern, so it only limits the
    // characters; confirm() still parses the money boxes.
    auto* number = new ui::FoldingRegexValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]*")), this);
    for (QLineEdit* e : {txtJe1, txtJe2, txtWb1, txtWb2, txtSL1, txtSL2}) e->setValidator(number);
    for (QLineEdit* e : {txtJe1, txtJe2, txtWb1, txtWb2}) installKeyFilter(e, BoxKind::Money, 2, true);
    for (QLineEdit* e : {txtSL1, txtSL2}) installKeyFilter(e, BoxKind::Money, pzsys().qtyDecimals(), true);
    left->addWidget(Frame2);

    Picture3 = named(new QLabel(QStringLiteral("正在查找,请稍候..."), this), "Picture3");
    Picture3->hide();
    left->addWidget(Picture3);

    auto* buttons = new QVBoxLayout;
    cmdOK = named(new QPushButton(QStringLiteral("确认"), this), "cmdOK");
    cmdExit = named(new QPushButton(QStringLiteral("取消"), this), "cmdExit");
    cmdFZX = named(new QPushButton(QStringLiteral("辅助条件"), this), "cmdFZX");
    cmdZYX = named(new QPushButton(QStringLiteral("自定义项"), this), "cmdZYX");
    for (QPushButton* b : {cmdOK, cmdExit, cmdFZX, cmdZYX}) buttons->addWidget(b);
    buttons->addStretch();
    outer->addLayout(buttons);
    cmdOK->setDefault(true);

    // Closes only after a query that found something. A refused box, a database error or an empty
    // result leaves the dialog open with everything as typed.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &frmpzcx::reject);
    connect(cmdFZX, &QPushButton::clicked, this, [this] {
        // conditions() reads the same hidden flag into q.aux, so folding the frame away also makes
        // confirm() skip the checks of its boxes, while the typed texts stay.
        Frame2->setVisible(Frame2->isHidden());
        adjustSize();
        // Centred on the screen again, whichever size it now has.
        MoveToScreenCentre(this);
    });
    connect(cmdZYX, &QPushButton::clicked, this, &frmpzcx::cmdZYX_Click);
    for (QPushButton* b : {Command3, Command4, Command10, Command5, Command6, Command7, Command1, Command8, Command9, Command2, Command11})
        connect(b, &QPushButton::clicked, this, [this, b] { refer(b); });
    // One connection covers both directions, because the two mode buttons exclude each other and
    // optDate is toggled whichever of them is clicked.
    connect(optDate, &QRadioButton::toggled, this, [this](bool on) { setDateMode(on); });
    // Unticking goes back to entry 0, whose partner in Combo6 is blank, so no source id stays
    // behind in a disabled box.
    connect(chkSource, &QCheckBox::toggled, this, [this](bool on) {
        Combo5->setEnabled(on);
        if (!on) Combo5->setCurrentIndex(0);
    });
    // Index 0 is the blank class and -1 means no entry at all. Items belong to a class, so without
    // one the box is locked and also emptied; otherwise an old item would still be read by
    // conditions().
    connect(cboClassItem, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        txtItem->setEnabled(i > 0);
        Command11->setEnabled(i > 0);
        if (i <= 0) txtItem->clear();
    });
    // findChildren() returns only widgets that already exist, so a box created after this point
    // would miss the key handling of eventFilter().
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QComboBox* c : findChildren<QComboBox*>()) c->installEventFilter(this);
    loadDefaults();
    EnterPressesButtons(this, cmdOK);
    CentreOnScreen(this);
}

// Values of the mode that is switched off stay in their boxes; confirm() checks only the active
// mode, and conditions() passes monthMode along with both sets.
void frmpzcx::setDateMode(bool date)
{
    txtBeginDate->setEnabled(date);
    txtEndDate->setEnabled(date);
    Command3->setEnabled(date);
    Command4->setEnabled(date);
    Combo3->setEnabled(!date);
    txtNo->setEnabled(!date);
    txtNo1->setEnabled(!date);
}

// Sets the dialog up for the call described in pzc(): the mode decides the caption and which
// choices are offered, and sysName decides whether the source is fixed. It may run only once per
// dialog, since it appends to the combo boxes without clearing them.
void frmpzcx::loadDefaults()
{
    PzCallState& c = pzc();
    PzSession& s = pzsys();
    DbConnection& db = acc();
    const int mode = c.mode;
    QString caption = QStringLiteral("凭证查询");
    bool postingShown = true;
    if (mode == ModeEntry) {
        postingShown = false;
    } else if (mode == ModeAudit) {
        caption = QStringLiteral("凭证审核");
        postingShown = false;
        // With both buttons gone and Frame2 hidden below, auditing and signing can set neither
        // auxiliary nor user-defined conditions.
        cmdFZX->hide();
        cmdZYX->hide();
    } else if (mode == ModeSign) {
        caption = c.masterSign ? QStringLiteral("主管签字") : QStringLiteral("出纳签字");
        postingShown = false;
        cmdFZX->hide();
        cmdZYX->hide();
    } else if (mode == ModeDrill) {
        (c.head.ibook == 1 ? optBooked : optBook)->setChecked(true);
        // The caller's voucher has already decided between posted and unposted, so the choice is
        // shown but cannot be changed.
        for (QRadioButton* b : {OptHeadAll, optBooked, optBook}) b->setEnabled(false);
    } else {
        OptHeadAll->setChecked(true);
    }
    // This flag is read back by conditions() as postingShown, so hiding the row also tells the
    // query that no posting choice was offered.
    findChild<QWidget*>(QStringLiteral("Picture2"))->setVisible(postingShown);
    setWindowTitle(caption);
    Frame2->hide();
    zyxStr = QStringLiteral("1=1");

    // In this and the other combo boxes, entry 0 is blank and stands for no restriction.
    cboSign->addItem(QString());
    // Voucher types the user has no read right for are left out of the list.
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq"));
    for (; !rs.Eof(); rs.MoveNext())
        if (s.hasRight(QStringLiteral("dsign"), rs.str(QStringLiteral("csign")), QString(), QStringLiteral("R")))
            cboSign->addItem(rs.str(QStringLiteral("csign")) + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")));
    // Entries run from period 1 to 12 without a blank one, so the period is the index plus 1, as
    // conditions() computes it.
    for (int p = 1; p <= 12; ++p) Combo3->addItem(QStringLiteral("%1.%2").arg(s.year()).arg(p, 2, 10, QLatin1Char('0')));
    // The period of the login date, not of today.
    const int loginPeriod = s.dateToPeriod(s.loginDate());
    // A period of 0 or below falls back to 1 and one above 12 is cut to 12: period 3 selects index
    // 2, 0 selects index 0 and 13 selects index 11.
    Combo3->setCurrentIndex(qBound(1, loginPeriod > 0 ? loginPeriod : 1, 12) - 1);

    FillPeopleCombos(Combo1, Combo2, Combo4);

    Combo5->addItem(QString());
    Combo6->addItem(QString());
    // Both combo boxes are filled in the same loop and must keep the same length and order, or a
    // name would be paired with a foreign id.
    DbRecordset sys = db.OpenRecordset(QStringLiteral("SELECT sysID, sysName FROM GL_msysname WHERE sysID <> 'PU' ORDER BY sysID"));
    for (; !sys.Eof(); sys.MoveNext()) {
        Combo5->addItem(sys.str(QStringLiteral("sysName")));
        Combo6->addItem(sys.str(QStringLiteral("sysID")));
    }
    Combo5->setEnabled(false);
    // A caller other than GL sees its own source only: the box is preset and the tick locked,
    // which conditions() reports as sourceFixed. An id that is not listed selects the blank entry.
    if (c.sysName != QLatin1String("GL")) {
        const int i = Combo6->findText(c.sysName);
        Combo5->setCurrentIndex(i < 0 ? 0 : i);
        chkSource->setEnabled(false);
    }

    // The index itself is the value passed on: 0 for both sides, 1 for debit, 2 for credit.
    cboDec->addItems({QString(), QStringLiteral("借方"), QStringLiteral("贷方")});
    cboWb->addItem(QString());
    DbRecordset fc = db.OpenRecordset(QStringLiteral("SELECT cexch_name, cexch_code FROM foreigncurrency ORDER BY cexch_name"));
    for (; !fc.Eof(); fc.MoveNext()) cboWb->addItem(fc.str(QStringLiteral("cexch_name")) + QLatin1Char(' ') + fc.str(QStringLiteral("cexch_code")));
    cboClassItem->addItem(QString());
    DbRecordset ic = db.OpenRecordset(QStringLiteral("SELECT citem_class, citem_text FROM fitem ORDER BY citem_class"));
    // The class code is kept as item data, not in the text, so it is read with currentData(); the
    // blank entry has none and yields "".
    for (; !ic.Eof(); ic.MoveNext()) cboClassItem->addItem(ic.str(QStringLiteral("citem_text")), ic.str(QStringLiteral("citem_class")));
    cboJsfs->addItem(QString());
    DbRecordset js = db.OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode"));
    for (; !js.Eof(); js.MoveNext()) cboJsfs->addItem(js.str(QStringLiteral("cSSCode")) + QLatin1Char(' ') + js.str(QStringLiteral("cSSName")));
    txtItem->setEnabled(false);
    Command11->setEnabled(false);

    optAll->setChecked(true);
    optDate->setChecked(true);
    setDateMode(true);
    // Stays true until confirm() finds vouchers; cancel() and runQueryAndList() look at it.
    fresh = true;
}

// Watches the line edits and combo boxes before they see a key. Quotes and the bar are refused
// with a beep, Enter moves to the next field, and F2 works as the button beside the box.
bool frmpzcx::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t == QLatin1String("'") || t == QLatin1String("\"") || t == QLatin1String("|")) {
            QApplication::beep();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            const std::pair<QObject*, QPushButton*> f2[] = {{txtBillDate, Command10}, {txtDigest, Command6}, {txtKm, Command5},
                                                           {txtCusTomer, Command7}, {txtVendor, Command1}, {txtDept, Command8},
                                                           {txtPerson, Command9}, {txtItem, Command11}, {txtCname, Command2}};
            // A disabled button is passed over, so F2 on the item box does nothing here until a
            // class is chosen. The two range dates are not in the table.
            for (const auto& [box, button] : f2)
                if (o == box && button->isEnabled()) {
                    refer(button);
                    return true;
                }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Always returns false, so that a check can report, set the focus and leave in one statement. box
// may be null when no field is to blame.
bool frmpzcx::fail(QWidget* box, const QString& text)
{
    ui::MsgBox(text, ui::vbCritical, kPzTitle);
    if (box) box->setFocus();
    return false;
}

// Accepts a code or a name and returns the code, or an empty string when nothing matches. If
// several rows match, the lowest code wins. Table and column names cannot be bound as parameters,
// so they pass through checkedIdentifier() instead.
QString frmpzcx::codeOf(const QString& table, const QString& codeCol, const QString& nameCol, const QString& text) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? OR %3 = ? ORDER BY %1 LIMIT 1")
                            .arg(DbConnection::checkedIdentifier(codeCol), DbConnection::checkedIdentifier(table),
                                 DbConnection::checkedIdentifier(nameCol));
    const QVariant v = acc().scalar(sql, {text, text});
    return v.isNull() ? QString() : v.toString();
}

// Copies the boxes as they stand, without refusing anything: names are not yet codes, and a bad
// date simply becomes an invalid QDate. confirm() does the checking and replaces names by codes in
// its own copy.
PzQueryConditions frmpzcx::conditions() const
{
    PzQueryConditions q;
    const QWidget* p2 = findChild<QWidget*>(QStringLiteral("Picture2"));
    // isHidden() asks whether the row itself was hidden; isVisible() would also be false whenever
    // the dialog is not on screen.
    q.postingShown = p2 && !p2->isHidden();
    q.posting = optBooked->isChecked() ? 1 : optBook->isChecked() ? 2 : 0;
    q.csign = beforeBlank(cboSign->currentText());
    q.flag = optObselut->isChecked() ? 1 : Option1->isChecked() ? 2 : 0;
    q.monthMode = OptMonth->isChecked();
    q.period = Combo3->currentIndex() + 1;
    // An empty box leaves the limit unset, which is not the same as a limit of 0.
    if (!txtNo->text().trimmed().isEmpty()) q.noFrom = gl::toInt(txtNo->text());
    if (!txtNo1->text().trimmed().isEmpty()) q.noTo = gl::toInt(txtNo1->text());
    q.beginDate = TextToDate(txtBeginDate->text().trimmed());
    q.endDate = TextToDate(txtEndDate->text().trimmed());
    q.maker = Combo1->currentText();
    q.auditor = Combo2->currentText();
    q.cashier = Combo4->currentText();
    q.sourceFixed = !chkSource->isEnabled();
    q.sourceTicked = chkSource->isChecked();
    // Combo5 supplies the position and Combo6 the id at that position.
    q.sourceId = Combo6->itemText(Combo5->currentIndex());
    if (q.sourceFixed && q.sourceId.isEmpty()) q.sourceId = QString(); // an unknown caller matches nothing named
    q.aux = !Frame2->isHidden();
    q.digest = txtDigest->text().trimmed();
    q.account = txtKm->text().trimmed();
    q.direction = cboDec->currentIndex();
    // Amounts travel as the typed text, not as a double, so no decimal digits are lost on the way;
    // an empty box gives a null QVariant.
    auto num = [](const QLineEdit* e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed()); };
    q.je1 = num(txtJe1);
    q.je2 = num(txtJe2);
    q.currency = beforeBlank(cboWb->currentText());
    q.wb1 = num(txtWb1);
    q.wb2 = num(txtWb2);
    if (!txtSL1->text().trimmed().isEmpty()) q.sl1 = QString(txtSL1->text()).remove(QLatin1Char(',')).toDouble();
    if (!txtSL2->text().trimmed().isEmpty()) q.sl2 = QString(txtSL2->text()).remove(QLatin1Char(',')).toDouble();
    q.customer = txtCusTomer->text().trimmed();
    q.vendor = txtVendor->text().trimmed();
    q.dept = txtDept->text().trimmed();
    q.person = txtPerson->text().trimmed();
    q.itemClass = cboClassItem->currentData().toString();
    q.item = txtItem->text().trimmed();
    q.settle = beforeBlank(cboJsfs->currentText());
    q.salesperson = txtCname->text().trimmed();
    q.billDate = TextToDate(txtBillDate->text().trimmed());
    q.jsh1 = txtJsh->text();
    q.jsh2 = txtjsh1->text();
    // The prefix "1=1 AND " is 8 characters long, so "1=1 AND l.cDefine1 = ?" leaves "l.cDefine1 =
    // ?". Its parameters are copied only together with it, to keep the number of ? and values
    // equal.
    if (zyxStr != QLatin1String("1=1") && zyxStr.startsWith(QLatin1String("1=1 AND "))) {
        q.userDef = zyxStr.mid(8);
        q.userDefParams = zyxParams;
    }
    return q;
}

// Runs the checks in screen order and stops at the first bad field, then queries. True means that
// at least one voucher was found and that the result lies in pzg().zzRst.
bool frmpzcx::confirm()
{
    PzSession& s = pzsys();
    if (optDate->isChecked()) {
        // Dates are checked as text before conditions() converts them; afterwards a mistyped date
        // could not be told from an empty box. Either end may stay empty.
        for (auto [box, text] : {std::pair{txtBeginDate, "起始日期不合法"}, std::pair{txtEndDate, "终止日期不合法"}}) {
            QString t = box->text().trimmed();
            box->setText(t);
            if (!t.isEmpty() && !IsDateText(t)) return fail(box, QString::fromUtf8(text));
        }
    } else {
        // The validator lets five digits through, so 40000 can be typed and is stopped here, while
        // 32767 still passes.
        for (QLineEdit* box : {txtNo, txtNo1})
            if (gl::toInt(box->text()) > 32767) return fail(box, QStringLiteral("凭证号超出限制范围<32767"));
    }
    PzQueryConditions q = conditions();
    // Only with the auxiliary frame open are its entries resolved. Each name or code is replaced
    // in q by the code found, and an empty answer means that the entry is unknown; the boxes keep
    // what the user typed.
    if (q.aux) {
        if (!q.account.isEmpty()) {
            q.account = codeOf(QStringLiteral("code"), QStringLiteral("ccode"), QStringLiteral("ccode_name"), q.account);
            if (q.account.isEmpty()) return fail(txtKm, QStringLiteral("科目不合法"));
        }
        if (!q.customer.isEmpty() && (q.customer = s.resolveCus(q.customer)).isEmpty()) return fail(txtCusTomer, QStringLiteral("客户不合法"));
        if (!q.vendor.isEmpty() && (q.vendor = s.resolveVen(q.vendor)).isEmpty()) return fail(txtVendor, QStringLiteral("供应商不合法!"));
        if (!q.dept.isEmpty() && (q.dept = s.resolveDept(q.dept)).isEmpty()) return fail(txtDept, QStringLiteral("部门不合法"));
        if (!q.person.isEmpty() && (q.person = s.resolvePerson(q.person, QString())).isEmpty())
            return fail(txtPerson, QStringLiteral("个人不合法"));
        // An item is resolved within its class, so both must be given; a class alone is left as it
        // is.
        if (!q.itemClass.isEmpty() && !q.item.isEmpty() && (q.item = s.resolveItem(q.itemClass, q.item)).isEmpty())
            return fail(txtItem, QStringLiteral("项目不合法"));
        // The date in q is invalid both for an empty box and for a bad one, so the text tells the
        // two apart.
        if (!txtBillDate->text().trimmed().isEmpty() && !q.billDate.isValid()) return fail(txtBillDate, QStringLiteral("票据日期不合法"));
        for (QLineEdit* e : {txtJe1, txtJe2, txtWb1, txtWb2}) {
            bool ok = true;
            if (!e->text().trimmed().isEmpty()) {
                try {
                    // Parsed only to see whether it throws; the value is dropped, since q already
                    // carries the text.
                    Money::parse(e->text().trimmed());
                } catch (...) {
                    ok = false;
                }
            }
            if (!ok) return fail(e, QStringLiteral("金额不合法"));
        }
    }
    // Cursor and dialog are locked while the query runs. Override cursors are stacked, so this one
    // needs exactly one restore, on the error path as well as on the normal one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const PzCondition cond = buildPzCondition(s, q, pzc().mode, pzc().masterSign);
    // Stored before the query runs, so it holds the latest attempt even when that fails or finds
    // nothing.
    lastPzCondition() = cond;
    DbRecordset rs;
    try {
        rs = runPzQuery(s, cond);
    } catch (const DbError& e) {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        Picture3->hide();
        ui::MsgBox(e.description(), ui::vbInformation, kPzTitle);
        return false;
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (rs.Eof()) {
        Picture3->hide();
        ui::MsgBox(QStringLiteral("没有符合条件的凭证"), ui::vbCritical, kPzTitle);
        return false;
    }
    // Hands the result over, and clears a cancel left from an earlier round; runQueryAndList()
    // tests that flag again after the list closes.
    pzg().zzRst = rs;
    pzg().hasZzRst = true;
    pzc().dlgCancel = false;
    // From now on a cancel keeps this dialog and its entries.
    fresh = false;
    // The user-defined condition holds for this query only; 自定义项's next 确定 sets it anew.
    zyxStr = QStringLiteral("1=1");
    zyxParams.clear();
    return true;
}

// Marks the call as cancelled and drops the user-defined condition. The frmZYX window is deleted
// only if no query has succeeded yet; later its typed values are kept for the next opening.
void frmpzcx::cancel()
{
    pzc().dlgCancel = true;
    zyxStr = QStringLiteral("1=1");
    zyxParams.clear();
    if (fresh && zyx_) {
        delete zyx_;
        zyx_ = nullptr;
    }
}

// Escape and the window's close button end in reject() too, so placing cancel() here covers every
// way of dismissing the dialog.
void frmpzcx::reject()
{
    cancel();
    QDialog::reject();
}

// Created at the first click and then reused, so typed items reappear. Its constructor resets
// zyxStr, but a reopened window does not; ok() replaces the condition.
void frmpzcx::cmdZYX_Click()
{
    if (!zyx_) zyx_ = new frmZYX(this);
    runModal(zyx_);
    zyx_->hide();
}

// One handler for all side buttons, told apart by pointer. A lookup that is cancelled leaves the
// box alone. Most archive boxes receive the name, not the code, and confirm() turns it back into a
// code.
void frmpzcx::refer(QPushButton* b)
{
    QString code, name;
    if (b == Command3 || b == Command4) {
        QLineEdit* box = b == Command3 ? txtBeginDate : txtEndDate;
        CalendarPopup(box);
        box->setFocus();
    } else if (b == Command10) {
        CalendarPopup(txtBillDate, true);
        txtBillDate->setFocus();
    } else if (b == Command5) {
        // Accounts are the exception: the box receives the code, which codeOf() accepts just as
        // well as a name.
        if (ShowKmRefer(this, txtKm->text(), code, name)) txtKm->setText(code);
    } else if (b == Command6) {
        QString digest;
        if (ShowDigestRefer(this, digest)) txtDigest->setText(digest);
    } else if (b == Command8) {
        if (referArchive(this, ReferDept, txtDept->text().trimmed(), code, name)) txtDept->setText(name);
    } else if (b == Command7) {
        if (referArchive(this, ReferCustomer, txtCusTomer->text(), code, name)) txtCusTomer->setText(name);
    } else if (b == Command1) {
        if (referArchive(this, ReferVendor, txtVendor->text(), code, name)) txtVendor->setText(name);
    } else if (b == Command9) {
        QString dept;
        if (referArchive(this, ReferPerson, txtPerson->text(), code, name, {}, &dept)) {
            txtPerson->setText(name);
            // The person's department goes with him.
            txtDept->setText(dept.isEmpty() ? QString() : pzsys().archiveName(QStringLiteral("dept"), dept));
        }
    } else if (b == Command2) {
        if (referArchive(this, ReferPerson, txtCname->text(), code, name)) txtCname->setText(name);
    } else if (b == Command11) {
        const QString cls = cboClassItem->currentData().toString();
        // Without a class there is no list to choose from, so nothing opens.
        if (!cls.isEmpty() && referArchive(this, ReferItem, txtItem->text().trimmed(), code, name, cls)) txtItem->setText(name);
    }
}

namespace {
// The pointer is a QPointer because a parent window may delete the dialog; it then reads as null
// and queryDialog() builds a new one.
struct KeptQuery {
    QPointer<frmpzcx> dlg;
    QString call; // suffix of the call it belongs to
};
KeptQuery& keptQuery()
{
    static KeptQuery k;
    return k;
}
} // namespace

// Returns the one kept dialog, creating it when needed. The caller must not delete it directly but
// use dropQueryDialog(), which also forgets the call.
frmpzcx* queryDialog(QWidget* parent)
{
    KeptQuery& k = keptQuery();
    // A dialog made for another call has the wrong mode, caption and source, as these are set only
    // at construction. Dropping it empties k as well, since k refers to the same static object, so
    // the next test creates a new one.
    if (k.dlg && k.call != pzc().suffix) dropQueryDialog();
    if (!k.dlg) {
        k.dlg = new frmpzcx(parent);
        k.call = pzc().suffix;
    }
    return k.dlg;
}

void dropQueryDialog()
{
    KeptQuery& k = keptQuery();
    // Deleting null does nothing, so this may be called with no dialog kept. The frmZYX window is
    // a child of the dialog and goes with it.
    delete k.dlg.data();
    k.dlg.clear();
    k.call.clear();
}

// Shows the query dialog and then the list. True means that the list was accepted without a
// cancel, and only then, or after cancelling a dialog that has already served, does the query
// dialog survive.
bool runQueryAndList(QWidget* parent)
{
    frmpzcx* dlg = queryDialog(parent);
    if (runModal(dlg) != QDialog::Accepted) {
        // A dialog whose queries never found anything is not worth keeping; an older one stays
        // with its conditions for the next call.
        if (dlg->fresh) dropQueryDialog();
        pzc().dlgCancel = true;
        return false;
    }
    dlg->Picture3->hide();
    frmPZT list(parent);
    // confirm() has set dlgCancel to false just before, so a true value here was set after the
    // query succeeded.
    if (runModal(&list) == QDialog::Accepted && !pzc().dlgCancel) return true;
    // Leaving the list unloads the query with it.
    dropQueryDialog();
    pzc().dlgCancel = true;
    return false;
}

} // namespace gl::pz

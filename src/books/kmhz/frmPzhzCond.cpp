/*
 * Collects the conditions of an account summary and hands them to the summary window. The
 * constructor builds the boxes, fills the lists from the session and keeps the operator's voucher
 * type rights, which readCondition consults again when no single type is chosen. On OK the boxes
 * are checked and turned into a PzhzCond, the matching vouchers are looked for, and only after a
 * hit is a summary window reused or created and given the condition. The other direction, from a
 * summary back into the boxes, runs through showChoicesOf and setCondition.
 */
#include "books/kmhz/frmPzhzCond.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/kmhz/frmPzhzKm.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/BoxPopups.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace gl::books::kmhz {

namespace {
// Account class name searched for in the session's classes; the on/off-balance choice is shown
// only when a class bears exactly this name.
const QString kFrmPzhzCondOffBalance = QStringLiteral("表外科目");
} // namespace

// Widgets come first, then the signal connections, then the default choices, and the session data
// last. The order matters because the defaults fire toggled signals whose handler touches the
// range boxes, so these must exist by then.
frmPzhzCond::frmPzhzCond(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookCondDialog(std::move(sys), QString(), nullptr, parent)
{
    setObjectName(QStringLiteral("frmPzhzCond"));
    setWindowTitle(QStringLiteral("科目汇总"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);
    auto mkCombo = [this](const char* name) { return condCombo(this, QLatin1String(name)); };
    auto mkEdit = [this](const char* name) { return condEdit(this, QLatin1String(name)); };
    auto label = [this, g](const QString& text, QWidget* buddy, int row) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        g->addWidget(l, row, 0);
    };
    cboMonth = mkCombo("cboMonth");
    cboSign = mkCombo("cboSign");
    cboZDName = mkCombo("cboZDName");
    label(QStringLiteral("月份"), cboMonth, 0);
    g->addWidget(cboMonth, 0, 1);
    label(QStringLiteral("凭证类别"), cboSign, 1);
    g->addWidget(cboSign, 1, 1);
    label(QStringLiteral("制单人"), cboZDName, 2);
    g->addWidget(cboZDName, 2, 1);
    txtEndKmgrade = mkEdit("txtEndKmgrade");
    txtEndKmgrade->setText(QStringLiteral("1"));
    txtEndKmgrade->setMaximumWidth(40);
    UpDown1Up = new QToolButton(this);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Up->setText(QStringLiteral("▲"));
    UpDown1Down = new QToolButton(this);
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Down->setText(QStringLiteral("▼"));
    auto* gr = new QHBoxLayout;
    auto* lg = new QLabel(QStringLiteral("科目汇总级次  1级"), this);
    lg->setBuddy(txtEndKmgrade);
    gr->addWidget(lg);
    gr->addWidget(new QLabel(QStringLiteral("—"), this));
    gr->addWidget(txtEndKmgrade);
    gr->addWidget(UpDown1Up);
    gr->addWidget(UpDown1Down);
    gr->addWidget(new QLabel(QStringLiteral("级"), this));
    gr->addStretch();
    g->addLayout(gr, 3, 0, 1, 2);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(Frame3);
    optBn = new QRadioButton(QStringLiteral("表内科目"), Frame3);
    optBn->setObjectName(QStringLiteral("optBn"));
    optBw = new QRadioButton(QStringLiteral("表外科目"), Frame3);
    optBw->setObjectName(QStringLiteral("optBw"));
    optBn->setChecked(true);
    f3->addWidget(optBn);
    f3->addWidget(optBw);
    root->addWidget(Frame3);

    Frame1 = new QGroupBox(QStringLiteral("范围"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("凭证号"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("日期"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    txtNo = mkEdit("txtNo");
    txtNo1 = mkEdit("txtNo1");
    txtStartDate = mkEdit("txtStartDate");
    txtEndDate = mkEdit("txtEndDate");
    command3 = condButton(this, QStringLiteral("command3"), QStringLiteral("..."));
    command4 = condButton(this, QStringLiteral("command4"), QStringLiteral("..."));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a box could click one of
    // these and open a calendar. Turning that off keeps Enter away from them.
    for (QPushButton* b : {command3, command4}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(28);
    }
    f1->addWidget(Option1, 0, 0);
    f1->addWidget(txtNo, 0, 1);
    f1->addWidget(new QLabel(QStringLiteral("—"), this), 0, 3);
    f1->addWidget(txtNo1, 0, 4);
    f1->addWidget(Option2, 1, 0);
    f1->addWidget(txtStartDate, 1, 1);
    f1->addWidget(command3, 1, 2);
    f1->addWidget(new QLabel(QStringLiteral("—"), this), 1, 3);
    f1->addWidget(txtEndDate, 1, 4);
    f1->addWidget(command4, 1, 5);
    root->addWidget(Frame1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QHBoxLayout(Frame2);
    Option3 = new QRadioButton(QStringLiteral("已记账凭证"), Frame2);
    Option3->setObjectName(QStringLiteral("Option3"));
    Option4 = new QRadioButton(QStringLiteral("未记账凭证"), Frame2);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option5 = new QRadioButton(QStringLiteral("全部"), Frame2);
    Option5->setObjectName(QStringLiteral("Option5"));
    for (QRadioButton* o : {Option3, Option4, Option5}) f2->addWidget(o);
    root->addWidget(Frame2);

    cmdOk = condButton(this, QStringLiteral("cmdOk"), QStringLiteral("汇总"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    root->addLayout(condButtonRow(this, cmdOk, cmdCancel, [this] {
        // The dialog is usable again whatever the summary's check gave.
        struct Enable {
            QWidget* w;
            // A destructor runs on each way out of the lambda, an early return or an exception in
            // cmdOk_Click included.
            ~Enable() { w->setEnabled(true); }
        } enable{this};
        cmdOk_Click();
    }));

    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing Option2 also toggles Option1.
    connect(Option1, &QRadioButton::toggled, this, [this] { rangeChanged(); });
    connect(command3, &QPushButton::clicked, this, [this] { ui::CalendarPopup(txtStartDate); txtStartDate->setFocus(); });
    connect(command4, &QPushButton::clicked, this, [this] { ui::CalendarPopup(txtEndDate); txtEndDate->setFocus(); });
    connect(txtNo, &QLineEdit::editingFinished, this, [this] { numberLeft(txtNo); });
    connect(txtNo1, &QLineEdit::editingFinished, this, [this] { numberLeft(txtNo1); });
    // Moves the grade by d and holds it within 1 and the deepest grade: with a maximum of 5, up
    // from 5 stays at 5 and down from 1 stays at 1. The maximum is raised to at least 1 because
    // std::clamp needs a lower bound that does not exceed the upper one.
    auto step = [this](int d) {
        const int max = std::max(1, maxGrade());
        const int g = std::clamp(gl::toInt(txtEndKmgrade->text()) + d, 1, max);
        txtEndKmgrade->setText(QString::number(g));
    };
    connect(UpDown1Up, &QToolButton::clicked, this, [step] { step(1); });
    connect(UpDown1Down, &QToolButton::clicked, this, [step] { step(-1); });
    // The filter lets eventFilter see F2 in the two date boxes.
    txtStartDate->installEventFilter(this);
    txtEndDate->installEventFilter(this);
    Option1->setChecked(true);
    Option3->setChecked(true);
    rangeChanged();

    // Without a session the boxes exist but the lists stay empty; cmdOk_Click returns at once in
    // that case.
    if (!sys_) return;
    SysObject& s = *sys_;
    // Entry i stands for period i + 1. readCondition and setCondition convert by that offset, so
    // no other entry may be put before these.
    for (int i = 0; i < s.Periods().Count(); ++i) cboMonth->addItem(s.Periods().MonthText(i));
    // The login period is preselected: period 3 gives index 2. A period beyond the list falls on
    // its last entry, and the inner max keeps the bounds valid for an empty list.
    cboMonth->setCurrentIndex(std::clamp(s.LoginInfo().Period - 1, 0, std::max(0, cboMonth->count() - 1)));
    // Voucher types the operator may see.
    if (s.AccInfo().VouchRightBySign && !s.CurUser().IsMaster) {
        DataAuth auth;
        auth.Init(s.AccConn(), s.CurUser().Id, false);
        // The right is kept as a sub-query with its parameters, not as a list of codes, so that
        // the list below and the check in readCondition can embed the same text. When this block
        // is skipped, noType_ stays false and permitted_ empty, which means no limit.
        const AuthSubQuery a = auth.AuthSql(QStringLiteral("dsign"));
        noType_ = a.none;
        permitted_ = a.sql;
        permittedParams_ = a.params;
    }
    if (!noType_) {
        QString sql = QStringLiteral("SELECT isignseq, csign, ctext FROM dsign");
        // permitted_ holds placeholders for permittedParams_, so the two must be passed to a query
        // together.
        if (!permitted_.isEmpty()) sql += QStringLiteral(" WHERE csign IN (") + permitted_ + QStringLiteral(")");
        // An entry is the type's code, one space and its text, such as "记 记账凭证". readCondition and
        // setCondition get the code back by cutting at the first space, so a code must not contain
        // one.
        for (DbRecordset rs = s.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY isignseq"), permittedParams_); !rs.Eof();
             rs.MoveNext())
            cboSign->addItem(rs.str(QStringLiteral("csign")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")).trimmed());
    }
    // Inserted at the front after the fill, so index 0 means no type was picked, also when the
    // operator may see none and the list is otherwise empty.
    cboSign->insertItem(0, QStringLiteral("全部"));
    cboSign->setCurrentIndex(0);
    // Makers: the operators of the system.
    cboZDName->addItem(QString());
    // The login service is optional. Without it, or when SysInfo fails, the list keeps just its
    // blank entry, which stands for any maker.
    auto login = bookServices().login ? bookServices().login() : nullptr;
    QVariant names;
    if (login && login->SysInfo(300, names))
        for (const QString& n : names.toStringList())
            if (!n.trimmed().isEmpty()) cboZDName->addItem(n.trimmed());
    bool off = false;
    for (const KmClassItem& c : s.KmClasses()) off = off || c.Name == kFrmPzhzCondOffBalance;
    Frame3->setVisible(off);
}

// Enables the boxes of the chosen range kind and disables the others. Text in the disabled boxes
// is kept, so switching back loses nothing; readCondition reads the enabled pair alone.
void frmPzhzCond::rangeChanged()
{
    const bool no = Option1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtNo), static_cast<QWidget*>(txtNo1)}) w->setEnabled(no);
    // The casts give the braced list one element type, which the loop needs for line edits and
    // buttons together.
    for (QWidget* w : {static_cast<QWidget*>(txtStartDate), static_cast<QWidget*>(txtEndDate), static_cast<QWidget*>(command3),
                       static_cast<QWidget*>(command4)})
        w->setEnabled(!no);
}

// Normalises a voucher number box once it is left. A blank box stays blank, since that means an
// open end of the range, whereas text without a leading number becomes 0.
void frmPzhzCond::numberLeft(QLineEdit* box)
{
    // Full-width digits, signs and points typed by an input method read as their ASCII forms.
    const QString t = gl::foldWidth(box->text()).trimmed();
    if (t.isEmpty()) return;
    // The leading number, rounded down; 0 when the text does not begin with one.
    static const QRegularExpression lead(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+"));
    // "12.7abc" becomes 12, "-1.5" becomes -2 because floor rounds downwards, and "abc" becomes 0.
    const QRegularExpressionMatch m = lead.match(t);
    box->setText(QString::number(m.hasMatch() ? qlonglong(std::floor(gl::toNumber(m.captured()))) : 0));
}

bool frmPzhzCond::eventFilter(QObject* o, QEvent* e)
{
    // F2 in a date box opens its calendar. click() does nothing on a disabled button, so the key
    // has no effect while the number range is chosen. The event is not swallowed but goes on to
    // the base class.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        if (o == txtStartDate) command3->click();
        if (o == txtEndDate) command4->click();
    }
    return QDialog::eventFilter(o, e);
}

// Returns false in every case, so a check can show its message and leave readCondition in one
// statement. Passing a title also turns the message from information to critical.
bool frmPzhzCond::refuse(const QString& text, QWidget* focus, const QString& title)
{
    ui::MsgBox(text, title.isEmpty() ? ui::vbInformation : ui::vbCritical, title.isEmpty() ? kMsgTitle : title);
    if (focus) focus->setFocus();
    return false;
}

// Stops at the first refused box and puts the focus there. q is reset at the start and filled
// along the way, so after a false result it is partly filled and must not be used. A session is
// required here; cmdOk_Click tests for it beforehand.
bool frmPzhzCond::readCondition(PzhzCond& q)
{
    SysObject& s = *sys_;
    q = PzhzCond();
    q.period = cboMonth->currentIndex() + 1;
    const int max = std::max(1, s.MaxGrade());
    bool ok = false;
    const int grade = gl::toInt(txtEndKmgrade->text(), &ok);
    // An empty grade box is refused like a wrong grade: the summary needs one.
    if (!ok || grade < 1 || grade > max)
        return refuse(QStringLiteral("级数只能输入1-%1！").arg(max), txtEndKmgrade);
    q.grade = grade;
    // An entry above index 0 came from the permitted list, so its right needs no second check.
    if (cboSign->currentIndex() > 0) q.csign = cboSign->currentText().section(QLatin1Char(' '), 0, 0);
    else if (noType_ || !permitted_.isEmpty()) {
        // "全部" while some voucher type is not permitted.
        QString sql = QStringLiteral("SELECT csign FROM dsign");
        // Looks for a type outside the permitted ones. With types 收, 付 and 转 and rights to 收 and
        // 付, the query finds 转 and "全部" is refused; with rights to all three it finds nothing and
        // "全部" passes. When noType_ is set any existing type is enough for a refusal, so the
        // filter and its parameters are left out.
        if (!noType_) sql += QStringLiteral(" WHERE csign NOT IN (") + permitted_ + QStringLiteral(")");
        DbRecordset rs = s.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY isignseq"), noType_ ? QVariantList() : permittedParams_);
        if (!rs.Eof())
            return refuse(QStringLiteral("无权查看凭证类别  [") + rs.str(QStringLiteral("csign")).trimmed() + QStringLiteral("],请选择凭证类别！"),
                          cboSign);
    }
    if (cboZDName->currentIndex() > 0) q.maker = cboZDName->currentText().trimmed();
    // "1" stands for posted vouchers, "0" for unposted ones, and an empty string sets no condition
    // on the posting state.
    q.ibook = Option3->isChecked() ? QStringLiteral("1") : Option4->isChecked() ? QStringLiteral("0") : QString();
    // isVisible is also false while the dialog itself is hidden, so the conditions must be read
    // before hide(), as cmdOk_Click does.
    q.offBalance = Frame3->isVisible() && optBw->isChecked();
    if (Option1->isChecked()) {
        // Repeated here because text set from code emits no editingFinished, and the comparison
        // below needs plain numbers.
        numberLeft(txtNo);
        numberLeft(txtNo1);
        const QString a = txtNo->text().trimmed(), b = txtNo1->text().trimmed();
        // Compared only when both ends are given. Equal numbers pass, so 5 to 5 selects a single
        // number.
        if (!a.isEmpty() && !b.isEmpty() && b.toLongLong() < a.toLongLong())
            return refuse(QStringLiteral("起始凭证号应小于终止凭证号！"), txtNo);
        // 32767 itself passes and 32768 is refused. The check comes before toInt, which would turn
        // a number too large for an int into 0, and 0 means no limit.
        for (QLineEdit* box : {txtNo, txtNo1})
            if (gl::toNumber(box->text()) > 32767) return refuse(QStringLiteral("凭证号超出限制范围"), box, QStringLiteral("凭证"));
        q.noFrom = a.toInt();
        q.noTo = b.toInt();
    } else {
        // A QDate starts out invalid, and a blank box leaves it so; an invalid date in the
        // condition means an open end.
        QDate d[2];
        QLineEdit* boxes[2] = {txtStartDate, txtEndDate};
        for (int i = 0; i < 2; ++i) {
            const QString t = boxes[i]->text().trimmed();
            if (t.isEmpty()) continue;
            d[i] = SysObject::TextToDate(t);
            if (!d[i].isValid()) return refuse(QStringLiteral("日期非法！"), boxes[i]);
        }
        // A date must lie in the chosen month, since the period and the date range both go into
        // the condition.
        for (int i = 0; i < 2; ++i)
            if (d[i].isValid() && s.DateToPeriod(d[i]) != q.period) return refuse(QStringLiteral("所输日期应在月份范围内！"), boxes[i]);
        if (d[0].isValid() && d[1].isValid() && d[0] > d[1]) return refuse(QStringLiteral("所输开始日期应小于结束日期！"), txtStartDate);
        q.dateFrom = d[0];
        q.dateTo = d[1];
    }
    return true;
}

// The reverse of readCondition, without its checks. A value that no longer has an entry in its
// list falls back to index 0.
void frmPzhzCond::setCondition(const PzhzCond& q)
{
    cboMonth->setCurrentIndex(q.period - 1);
    txtEndKmgrade->setText(QString::number(q.grade));
    cboSign->setCurrentIndex(0);
    for (int i = 1; i < cboSign->count(); ++i)
        if (cboSign->itemText(i).section(QLatin1Char(' '), 0, 0) == q.csign) cboSign->setCurrentIndex(i);
    // findText gives -1 for a maker who is not in the list, and qMax turns that into the blank
    // entry.
    const int maker = q.maker.isEmpty() ? 0 : cboZDName->findText(q.maker);
    cboZDName->setCurrentIndex(qMax(0, maker));
    (q.ibook == QLatin1String("1") ? Option3 : q.ibook == QLatin1String("0") ? Option4 : Option5)->setChecked(true);
    (q.offBalance ? optBw : optBn)->setChecked(true);
    // With neither date set the number range is chosen, even if the user had picked dates and left
    // both blank; showChoicesOf corrects that case from the window.
    const bool byDate = q.dateFrom.isValid() || q.dateTo.isValid();
    (byDate ? Option2 : Option1)->setChecked(true);
    txtNo->setText(q.noFrom ? QString::number(q.noFrom) : QString());
    txtNo1->setText(q.noTo ? QString::number(q.noTo) : QString());
    txtStartDate->setText(q.dateFrom.isValid() ? q.dateFrom.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    txtEndDate->setText(q.dateTo.isValid() ? q.dateTo.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    rangeChanged();
}

void frmPzhzCond::showChoicesOf(const frmPzhzKm& w)
{
    setCondition(w.condition());
    // The boxes as they were typed, and the range kind also when its boxes were left empty.
    QLineEdit* boxes[4] = {txtNo, txtNo1, txtStartDate, txtEndDate};
    // The order of boxes must match the list built in frmPzhzKm::setRangeTexts: two numbers, then
    // two dates.
    for (int i = 0; i < 4; ++i) boxes[i]->setText(w.rangeBoxTexts().value(i));
    (w.byNumber() ? Option1 : Option2)->setChecked(true);
    rangeChanged();
}

// The vouchers are looked for before any window is touched, so an open summary keeps its content
// when nothing matches.
void frmPzhzCond::cmdOk_Click()
{
    if (!sys_) return;
    PzhzCond q;
    if (!readCondition(q)) return;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = CountPzhzVouchers(*sys_->AccConn(), q);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!found) {
        // An open summary keeps what it shows, and the dialog gives way to it.
        ui::MsgBox(QStringLiteral("没有符合条件的数据！"), ui::vbInformation, kMsgTitle);
        // With no summary open the dialog stays up, so that the conditions can be changed and
        // tried again.
        if (window_ || openPzhzWindow()) QDialog::reject();
        return;
    }
    // An already open summary of the session is reused; a new one is created only when there is
    // none.
    if (!window_) window_ = openPzhzWindow();
    const bool fresh = !window_;
    if (fresh) window_ = new frmPzhzKm(sys_);
    hide();
    // The range, month and type texts must be set before setCondition, which builds the window's
    // headings from them.
    window_->setRangeTexts(Option1->isChecked(), txtNo->text().trimmed(), txtNo1->text().trimmed(), txtStartDate->text().trimmed(),
                           txtEndDate->text().trimmed());
    window_->setMonthText(cboMonth->currentText());
    window_->setSignText(cboSign->currentIndex() > 0 ? cboSign->currentText() : QString());
    // Shown before the condition is set, so that the progress text setCondition writes into the
    // window can be seen during the count.
    showBookWindow(window_);
    window_->setCondition(q);
    showBookWindow(window_);
    accept();
}

// Esc and the window's close button also arrive here, through QDialog.
void frmPzhzCond::reject()
{
    // Without a summary window the dialog ends the task its launcher began.
    if (!window_ && !openPzhzWindow()) bookTask(QStringLiteral("GL0207"), 0);
    QDialog::reject();
}

} // namespace gl::books::kmhz

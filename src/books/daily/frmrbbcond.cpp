/*
 * Asks for the date, grades and options of a daily report, checks them and fills the report
 * window. cmdCommit_Click turns the boxes into an RbbQuery; the first failed check shows a
 * message, puts the focus on a box and leaves the dialog open. setQuery goes the other way, from a
 * query to the boxes, for a new search from the report and for a second start from the menu. The
 * kind may still change when the dialog is shown, so the title, the window lookup and the query
 * follow kind_.
 */
#include "books/daily/frmrbbcond.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/SavedConditions.h"
#include "books/daily/frmrbb.h"
#include "common/widgets/BoxLookups.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/BoxPopups.h"
#include "platform/ui/WidthFolding.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books::daily {

namespace {
const QString kFrmrbbcondOffBalance = QStringLiteral("表外科目");

// Grade box: empty gives the default, else its number.
int gradeOf(const QLineEdit* box, int empty)
{
    // Text that is not a number becomes 0, which the range check in cmdCommit_Click refuses.
    const QString t = box->text().trimmed();
    return t.isEmpty() ? empty : t.toInt();
}
} // namespace

frmrbbcond::frmrbbcond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookCondDialog(std::move(sys), QString(), nullptr, parent)
{
    setObjectName(QStringLiteral("frmrbbcond"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);
    txtDate = condEdit(this, QStringLiteral("txtDate"));
    DateBoxKeys(txtDate);
    cmdDayRef = condButton(this, QStringLiteral("cmdDayRef"), QStringLiteral("..."));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // open the calendar instead of confirming.
    cmdDayRef->setAutoDefault(false);
    cmdDayRef->setMaximumWidth(28);
    auto* l1 = new QLabel(QStringLiteral("日期"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setBuddy(txtDate);
    g->addWidget(l1, 0, 0);
    g->addWidget(txtDate, 0, 1, 1, 3);
    g->addWidget(cmdDayRef, 0, 4);

    auto mkGrade = [this](const char* name) {
        QLineEdit* e = condEdit(this, QLatin1String(name), QStringLiteral("1"));
        e->setMaxLength(1);
        e->setMaximumWidth(40);
        // The pattern takes one digit from 1 to 6 or nothing, so a box can be cleared to ask for
        // the default grade. Whether the chart of accounts goes that deep is checked on OK.
        e->setValidator(new ui::FoldingRegexValidator(QRegularExpression(QStringLiteral("[1-6]?")), e));
        return e;
    };
    txtGradeStart = mkGrade("txtGradeStart");
    txtGradeEnd = mkGrade("txtGradeEnd");
    auto* l3 = new QLabel(QStringLiteral("级次"), this);
    l3->setObjectName(QStringLiteral("Label3"));
    l3->setBuddy(txtGradeStart);
    auto* gr = new QHBoxLayout;
    gr->addWidget(txtGradeStart);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDown1Up"), QStringLiteral("UpDown1Down"), UpDown1Up, UpDown1Down));
    gr->addWidget(new QLabel(QStringLiteral("—"), this));
    gr->addWidget(txtGradeEnd);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDown2Up"), QStringLiteral("UpDown2Down"), UpDown2Up, UpDown2Down));
    gr->addStretch();
    g->addWidget(l3, 1, 0);
    g->addLayout(gr, 1, 1, 1, 4);
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    Checkye = condCheck(this, QStringLiteral("Checkye"), QStringLiteral("有余额无发生也显示"));
    g->addWidget(chkInclude, 2, 1, 1, 4);
    g->addWidget(Checkye, 3, 1, 1, 4);
    Option1 = new QRadioButton(QStringLiteral("表内科目"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("表外科目"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setChecked(true);
    auto* opts = new QHBoxLayout;
    opts->addWidget(Option1);
    opts->addWidget(Option2);
    opts->addStretch();
    g->addLayout(opts, 4, 1, 1, 4);
    // The choice stays hidden unless the session has an account class named 表外科目. Its visibility
    // also decides the class filter of the query, so hiding the buttons is more than a matter of
    // looks.
    Option1->setVisible(false);
    Option2->setVisible(false);

    cmdCommit = condButton(this, QStringLiteral("cmdCommit"), QStringLiteral("确认"));
    cmdExit = condButton(this, QStringLiteral("cmdExit"), QStringLiteral("取消"));
    root->addLayout(condButtonRow(this, cmdCommit, cmdExit, [this] { cmdCommit_Click(); }));

    // The deepest grade is asked for at the moment of the click and is at least 1, so the spin
    // buttons have a valid limit even when no depth is known.
    auto max = [this] { return std::max(1, maxGrade()); };
    connect(UpDown1Up, &QToolButton::clicked, this, [this, max] { GradeStartUp(txtGradeStart, txtGradeEnd, max()); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { GradeStartDown(txtGradeStart); });
    connect(UpDown2Up, &QToolButton::clicked, this, [this, max] { GradeEndUp(txtGradeEnd, max()); });
    connect(UpDown2Down, &QToolButton::clicked, this, [this] { GradeEndDown(txtGradeStart, txtGradeEnd); });
    connect(cmdDayRef, &QPushButton::clicked, this, [this] {
        ui::CalendarPopup(txtDate);
        txtDate->setFocus();
    });
    txtDate->installEventFilter(this);

    if (sys_) {
        txtDate->setText(SysObject::DateToText(sys_->LoginInfo().Date));
        for (const KmClassItem& c : sys_->KmClasses())
            if (c.Name == kFrmrbbcondOffBalance) {
                Option1->setVisible(true);
                Option2->setVisible(true);
            }
    }
    setKind(kind);
}

void frmrbbcond::setKind(int kind)
{
    // Any value other than rbbFunds counts as the ordinary daily report, so kind_ holds one of two
    // values.
    kind_ = kind == rbbFunds ? rbbFunds : rbbDaily;
    setWindowTitle(kind_ == rbbFunds ? QStringLiteral("资金日报表查询条件") : QStringLiteral("日报表查询条件"));
}

void frmrbbcond::showEvent(QShowEvent* e)
{
    // The launcher names the kind through a property before showing the dialog.
    const QVariant k = property("iRbbType");
    // This has to come before the window lookup below, which searches by kind_; otherwise the
    // report of the other kind could be taken over.
    if (k.isValid() && k.toInt() != kind_) setKind(k.toInt());
    // A second start from the menu while the report is open asks again with its last conditions.
    if (!window_) {
        if (frmrbb* w = openRbbWindow(kind_)) {
            window_ = w;
            setQuery(w->query());
        }
    }
    QDialog::showEvent(e);
}

bool frmrbbcond::eventFilter(QObject* o, QEvent* e)
{
    // F2 acts on release and only in the date box. Returning true ends the event here, so the box
    // does not see it as well.
    if (o == txtDate && e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        cmdDayRef->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmrbbcond::setQuery(const RbbQuery& q)
{
    // A query without a valid date was never filled in, so the boxes keep what they show, such as
    // the login date set by the constructor.
    if (!q.date.isValid()) return;
    txtDate->setText(SysObject::DateToText(q.date));
    txtGradeStart->setText(QString::number(q.gradeBegin));
    txtGradeEnd->setText(QString::number(q.gradeEnd));
    chkInclude->setChecked(q.includeUnposted);
    Checkye->setChecked(q.showBalanceOnly);
    // Filter 2 means off-balance accounts; both 0 (no choice offered) and 1 select the first
    // button.
    if (q.classFilter == 2) Option2->setChecked(true);
    else Option1->setChecked(true);
}

void frmrbbcond::cmdCommit_Click()
{
    if (!sys_) return;
    txtDate->setText(txtDate->text().trimmed());
    const QString text = txtDate->text();
    auto refuse = [this](const QString& m, QWidget* focus) {
        info(m);
        focus->setFocus();
    };
    if (text.isEmpty()) return refuse(QStringLiteral("日期不能为空！"), txtDate);
    const QDate d = SysObject::TextToDate(text);
    if (!d.isValid()) return refuse(QStringLiteral("非法日期！"), txtDate);
    if (sys_->StartInfo().Date.isValid() && d < sys_->StartInfo().Date)
        return refuse(QStringLiteral("查询日期不能小于启用日期！"), txtDate);
    // When this date is invalid it sets no upper limit, and the period number alone decides
    // whether the date belongs to the year.
    const QDate last = sys_->Periods().MonthDate(11, 1);
    if (sys_->DateToPeriod(d) < 1 || (last.isValid() && d > last))
        return refuse(QStringLiteral("查询日期不能超出当前会计年度范围！"), txtDate);
    // Grades as numbers; an empty last grade is the deepest one.
    const int max = std::max(1, sys_->MaxGrade());
    // With a deepest grade of 4, "2" and an empty box give 2 to 4. "3" to "2" is refused as
    // reversed and "1" to "5" as too deep, both with the same message.
    const int g1 = gradeOf(txtGradeStart, 1), g2 = gradeOf(txtGradeEnd, max);
    if (g1 < 1 || g2 > max || g1 > g2) return refuse(QStringLiteral("起始级次不能大于终止级次！"), txtGradeStart);

    RbbQuery q;
    q.kind = kind_;
    q.date = d;
    q.gradeBegin = g1;
    q.gradeEnd = g2;
    q.includeUnposted = chkInclude->isChecked();
    q.showBalanceOnly = Checkye->isChecked();
    // isVisible() is true only while the dialog itself is on screen, so this must run before
    // hide(). After it the answer would be 0, no class filter, even where the user had chosen one.
    q.classFilter = Option1->isVisible() ? (Option1->isChecked() ? 1 : 2) : 0;
    // Nothing of an account outside the operator's rights is shown, as in the journals.
    if (const QString no = RbbRightsRefusal(*sys_, q); !no.isEmpty()) return refuse(no, txtDate);

    // An open report of this kind is reused; a new window is made only when there is none. Both
    // steps wait until the checks are done, so a refused query leaves no empty window behind.
    if (!window_) window_ = openRbbWindow(kind_);
    const bool fresh = !window_;
    if (fresh) window_ = new frmrbb(sys_, kind_);
    hide();
    showBookWindow(window_);
    // Filling may let the user close the window. This pointer turns null if the window is
    // destroyed meanwhile, so it is tested before it is used again.
    QPointer<frmrbb> w = window_;
    w->setQuery(q);
    // A window closed while it filled stays closed.
    if (w && w->isVisible()) showBookWindow(w);
    accept();
}

void frmrbbcond::reject()
{
    // Without a report window the query ends the task its launcher began.
    if (!window_ && !openRbbWindow(kind_)) bookTask(rbbFunctionId(kind_), 0);
    QDialog::reject();
}

} // namespace gl::books::daily

/*
 * Builds the start-up settings dialog and stores what the user chooses in it. The constructor
 * creates the controls, offers the months in which the ledger can start and lets LoadStartOptions
 * set the controls from the session's AccInfo, keeping six of the loaded flags as text. 确定 runs
 * SaveStartOptions, which compares the controls with those texts and writes the differences, plus
 * four fixed settings, in one transaction. Loading needs the global session object gSysObj;
 * without it the window is built but left unfilled.
 */
#include "frmStart.h"

#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::settings {

namespace {
// The same text form is used for the remembered old values and for the True/False options written,
// so a plain string comparison shows whether a flag has changed.
QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

frmStart::frmStart(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("总账系统启用"));
    auto opt = [this](const char* n, const QString& t) {
        auto* o = new QRadioButton(t, this);
        o->setObjectName(QString::fromLatin1(n));
        return o;
    };
    auto chk = [this](const char* n, const QString& t) {
        auto* c = new QCheckBox(t, this);
        c->setObjectName(QString::fromLatin1(n));
        return c;
    };
    // Adding a and b to the layout makes the box their parent. The casts give null for anything
    // but a radio button, so only radio buttons join the exclusive button group.
    auto group = [this](const QString& title, QWidget* a, QWidget* b) {
        auto* g = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(g);
        l->addWidget(a);
        l->addWidget(b);
        auto* bg = new QButtonGroup(g);
        if (auto* ra = qobject_cast<QRadioButton*>(a)) bg->addButton(ra);
        if (auto* rb = qobject_cast<QRadioButton*>(b)) bg->addButton(rb);
        return g;
    };
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("总账系统启用月份")));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    top->addWidget(Combo1, 1);
    root->addLayout(top);
    Option17 = opt("Option17", QStringLiteral("手工编号"));
    Option18 = opt("Option18", QStringLiteral("系统编号"));
    Option3 = opt("Option3", QStringLiteral("固定汇率"));
    Option4 = opt("Option4", QStringLiteral("浮动汇率"));
    auto* row = new QHBoxLayout;
    row->addWidget(group(QStringLiteral("凭证编号方式"), Option17, Option18));
    row->addWidget(group(QStringLiteral("外币汇率方式"), Option3, Option4));
    root->addLayout(row);
    Check9 = chk("Check9", QStringLiteral("凭证审核控制到操作员"));
    Check10 = chk("Check10", QStringLiteral("出纳凭证必须经由出纳签字"));
    auto* ctl = new QGroupBox(QStringLiteral("凭证控制"), this);
    auto* cl = new QVBoxLayout(ctl);
    cl->addWidget(Check9);
    cl->addWidget(Check10);
    root->addWidget(ctl);
    // Never shown: budget control and the withdrawn current-account choices.
    Check5 = chk("Check5", QStringLiteral("预算控制"));
    Option1 = opt("Option1", QStringLiteral("精细预算控制"));
    Option2 = opt("Option2", QStringLiteral("粗放预算控制"));
    Option5 = opt("Option5", QStringLiteral("总账系统核算"));
    Option6 = opt("Option6", QStringLiteral("应收系统核算"));
    Option7 = opt("Option7", QStringLiteral("应付系统核算"));
    Option8 = opt("Option8", QStringLiteral("总账系统核算"));
    QWidget* hidden[] = {group(QString(), Option1, Option2), group(QStringLiteral("客户往来款项"), Option5, Option6),
                         group(QStringLiteral("供应商往来款项"), Option7, Option8)};
    // These controls stay out of sight but still carry loaded values. SaveStartOptions compares
    // Check5 and Option1 with what was loaded, so as long as nothing else changes them the budget
    // options are not rewritten.
    Check5->setVisible(false);
    for (QWidget* w : hidden) w->setVisible(false);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    auto* note = new QLabel(QStringLiteral("以上设置也可以通过总账系统内的\"选项\"功能进行修改。"), this);
    note->setObjectName(QStringLiteral("Label2"));
    root->addWidget(note);
    auto* b = new QHBoxLayout;
    b->addStretch();
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("帮助"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    b->addWidget(Command1);
    b->addWidget(Command2);
    root->addLayout(b);
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            SaveStartOptions();
            // hide() ends the event loop of exec(), but exec() reads the result only once control
            // returns to it, so the result set afterwards still counts. When the save throws,
            // neither line runs and the window stays open.
            hide();
            setResult(QDialog::Accepted);
        } catch (const std::exception& e) {
            // Nothing was stored; the session reads the options again.
            try {
                // An error during this reload is swallowed, so that the message below still
                // reports the failure of the save itself.
                if (gSysObj) gSysObj->LoadAccInfo();
            } catch (const std::exception&) {
            }
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    ui::bindHelpKey(this);
    connect(Command2, &QPushButton::clicked, this, [this] { ui::showWindowHelp(this); });

    if (!gSysObj) return;
    SetFormIcon(this);
    try {
        SysObject& sys = *gSysObj;
        // Books that already hold vouchers cannot start later than their first voucher period.
        // With the earliest voucher in period 3 the loop below stops at 3; with no voucher min()
        // gives NULL and all 12 periods are considered.
        const QVariant first = sys.AccConn()->scalar(QStringLiteral("SELECT min(iperiod) FROM GL_accvouch WHERE iperiod <= 12 AND iperiod >= 1"));
        const int last = first.isValid() && !first.isNull() ? first.toInt() : 12;
        const QString start = gdtGLStart.toString(QStringLiteral("yyyy.MM.dd"));
        // Periods count from 1 here but from 0 in Periods(). The year-first text with fixed-width
        // parts sorts like the dates themselves. With calendar months and a start of 2024.03.01,
        // period 2 ends on 2024.02.29 and only moves BeginPeriod to 2, while period 3 ends on
        // 2024.03.31 and is offered.
        for (int i = 1; i <= last && i <= sys.Periods().Count(); ++i) {
            if (sys.Periods().MonthDate(i - 1, 1).toString(QStringLiteral("yyyy.MM.dd")) >= start)
                Combo1->addItem(sys.Periods().MonthText(i - 1));
            else
                BeginPeriod = i;
        }
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
        LoadStartOptions();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// Needs a non-null gSysObj, which the constructor checks before the call. The old values are taken
// from AccInfo and not from the controls, and SaveStartOptions relies on them as its base for
// comparison.
void frmStart::LoadStartOptions()
{
    SysObject& sys = *gSysObj;
    DbConnection& acc = *sys.AccConn();
    // One lowest-level account (bend = 1) flagged for customers is enough to lock the customer
    // pair; the next query does the same for suppliers. Locking only disables the buttons, and the
    // matching one is still selected below.
    if (acc.scalar(QStringLiteral("SELECT count(*) FROM code WHERE bcus = 1 AND bend = 1")).toInt() > 0) {
        Option5->setEnabled(false);
        Option6->setEnabled(false);
    }
    if (acc.scalar(QStringLiteral("SELECT count(*) FROM code WHERE bsup = 1 AND bend = 1")).toInt() > 0) {
        Option7->setEnabled(false);
        Option8->setEnabled(false);
    }
    // True in CusByAR or VenByAP selects the button captioned 总账系统核算, which is the first of the
    // customer pair but the second of the supplier pair.
    const AccInfo& a = sys.AccInfo();
    Check5->setChecked(a.BudgetCtl);
    (a.ManualVouchNo ? Option17 : Option18)->setChecked(true);
    (a.FineBudget ? Option1 : Option2)->setChecked(true);
    (a.FixedRate ? Option3 : Option4)->setChecked(true);
    (a.CusByAR ? Option5 : Option6)->setChecked(true);
    (a.VenByAP ? Option8 : Option7)->setChecked(true);
    Check9->setChecked(a.AuditByUser);
    Check10->setChecked(a.CashierSign);
    oldBudget_ = tf(a.BudgetCtl);
    oldFine_ = tf(a.FineBudget);
    oldRate_ = tf(a.FixedRate);
    oldVert_ = tf(a.AuditByUser);
    oldSign_ = tf(a.CashierSign);
    oldManual_ = tf(a.ManualVouchNo);
}

// All writes share one transaction, and an option that SetOption refuses is turned into a DbError
// naming its key. The exception leaves before commit(), so the options written earlier in the same
// run are not kept either.
void frmStart::SaveStartOptions()
{
    SysObject& sys = *gSysObj;
    DbConnection& acc = *sys.AccConn();
    DbTransaction tx(acc);
    auto key = [&](const char* s, const char* k, const QString& v) {
        if (!sys.SetOption(QString::fromLatin1(s), QString::fromLatin1(k), v))
            throw DbError(1, QStringLiteral("选项") + QString::fromLatin1(k) + QStringLiteral("未能保存"));
    };
    if (tf(Check5->isChecked()) != oldBudget_) key("GL", "bMakShtCtl", tf(Check5->isChecked()));
    // The comparison uses True/False like the others, but this option is stored as 1 or 0: moving
    // from Option2 to Option1 turns False into True and writes 1.
    if (tf(Option1->isChecked()) != oldFine_) key("GL", "iPlanCtlStl", Option1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (tf(Option3->isChecked()) != oldRate_) key("AA", "iXchgRateStl", tf(Option3->isChecked()));
    if (tf(Check9->isChecked()) != oldVert_) key("GL", "bProofVert", tf(Check9->isChecked()));
    if (tf(Check10->isChecked()) != oldSign_) key("GL", "bProofSign", tf(Check10->isChecked()));
    // These four have no control that decides them and no old value to compare with, so they are
    // written on each save, even when nothing was changed in the window.
    key("AA", "iCtlStlCust", QStringLiteral("True"));
    key("AA", "iCtlStlProvid", QStringLiteral("True"));
    key("GL", "bCusDisplay", QStringLiteral("True"));
    key("GL", "bSupDisplay", QStringLiteral("True"));
    if (tf(Option17->isChecked()) != oldManual_) key("GL", "bProofSndSprt", tf(Option17->isChecked()));
    tx.commit();
}

} // namespace gl::settings

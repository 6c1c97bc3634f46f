#include "books/cashier/frmRjzCond.h"

#include "books/BookServices.h"
#include "books/BookRowText.h"
#include "books/BookUtil.h"
#include "books/cashier/RjzSource.h"
#include "books/cashier/frmrjz.h"
#include "books/ledger/ZzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::cashier {

namespace {
const QString kTitle = QStringLiteral("提示信息");
void info(const QString& t) { ui::MsgBox(t, ui::vbInformation, kTitle); }
} // namespace

frmRjzCond::frmRjzCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : QDialog(parent), sys_(sys ? std::move(sys) : bookSession()), kind_(std::clamp(kind, 0, 2))
{
    setObjectName(QStringLiteral("frmRjzCond"));
    setWindowTitle(rjzBookName(kind_) + QStringLiteral("查询条件"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);
    g->addWidget(new QLabel(QStringLiteral("科目："), this), 0, 0);
    cbokm = new QComboBox(this);
    cbokm->setObjectName(QStringLiteral("cbokm"));
    cbokm->setEditable(true);
    cbokm->setMinimumWidth(260);
    g->addWidget(cbokm, 0, 1, 1, 3);
    optMonth = new QRadioButton(QStringLiteral("按月查"), this);
    optMonth->setObjectName(QStringLiteral("optMonth"));
    optMonth->setChecked(true);
    optDay = new QRadioButton(QStringLiteral("按日查"), this);
    optDay->setObjectName(QStringLiteral("optDay"));
    cboMonthStart = new QComboBox(this);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(this);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    g->addWidget(optMonth, 1, 0);
    g->addWidget(cboMonthStart, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 1, 2);
    g->addWidget(cboMonthEnd, 1, 3);
    g->addWidget(optDay, 2, 0);
    for (int i = 0; i < 2; ++i) {
        txtDay[i] = new QLineEdit(this);
        txtDay[i]->setObjectName(QStringLiteral("txtDay%1").arg(i));
        txtDay[i]->setEnabled(false);
    }
    g->addWidget(txtDay[0], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 2, 2);
    g->addWidget(txtDay[1], 2, 3);
    chkinclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkinclude->setObjectName(QStringLiteral("chkinclude"));
    root->addWidget(chkinclude);
    chkOpen = new QCheckBox(QStringLiteral("是否按对方科目展开"), this);
    chkOpen->setObjectName(QStringLiteral("chkOpen"));
    root->addWidget(chkOpen);
    auto* frame3 = new QGroupBox(QStringLiteral("对方科目显示"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(frame3);
    optName = new QRadioButton(QStringLiteral("名称 + 编码"), frame3);
    optName->setObjectName(QStringLiteral("optName"));
    optCode = new QRadioButton(QStringLiteral("编码"), frame3);
    optCode->setObjectName(QStringLiteral("optCode"));
    optCode->setChecked(true);
    f3->addWidget(optName);
    f3->addWidget(optCode);
    auto* frame4 = new QGroupBox(frame3);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(frame4);
    optFirst = new QRadioButton(QStringLiteral("一级"), frame4);
    optFirst->setObjectName(QStringLiteral("optFirst"));
    optFirst->setChecked(true);
    optLast = new QRadioButton(QStringLiteral("末级"), frame4);
    optLast->setObjectName(QStringLiteral("optLast"));
    f4->addWidget(optFirst);
    f4->addWidget(optLast);
    f3->addWidget(frame4);
    frame4->hide();
    root->addWidget(frame3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdexit = new QPushButton(QStringLiteral("取消"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdexit);
    root->addLayout(buttons);

    connect(optMonth, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(optName, &QRadioButton::toggled, this, [frame4, this](bool on) {
        frame4->setVisible(on);
        if (on) optFirst->setChecked(true);
    });
    connect(chkOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            optName->setChecked(true);
            optFirst->setChecked(true);
        } else {
            optCode->setChecked(true);
        }
        optCode->setEnabled(!on);
    });
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (cboMonthEnd->currentIndex() < i) cboMonthEnd->setCurrentIndex(i);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        try {
            cmdOK_Click();
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kTitle);
        }
    });
    connect(cmdexit, &QPushButton::clicked, this, &QDialog::reject);

    if (!sys_) return;
    setKind(kind_);
    const int first = std::max(1, GetStartMonth(*sys_));
    for (int p = first; p <= 12; ++p) {
        cboMonthStart->addItem(sys_->Periods().MonthText(p - 1), p);
        cboMonthEnd->addItem(sys_->Periods().MonthText(p - 1), p);
    }
    const int login = std::max(first, sys_->LoginInfo().Period);
    cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(login)));
    cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(login)));
    const QString today = sys_->LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd"));
    txtDay[0]->setText(today);
    txtDay[1]->setText(today);
}

void frmRjzCond::setKind(int kind)
{
    kind_ = std::clamp(kind, 0, 2);
    setWindowTitle(rjzBookName(kind_) + QStringLiteral("查询条件"));
    cbokm->clear();
    if (!sys_) return;
    try {
        cbokm->addItems(rjzAccounts(*sys_, kind_));
    } catch (const std::exception& e) {
        info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
    }
}

void frmRjzCond::setAccountText(const QString& text)
{
    if (!text.isEmpty()) cbokm->setCurrentText(text);
}

void frmRjzCond::modeChanged()
{
    const bool month = optMonth->isChecked();
    cboMonthStart->setEnabled(month);
    cboMonthEnd->setEnabled(month);
    txtDay[0]->setEnabled(!month);
    txtDay[1]->setEnabled(!month);
}

bool frmRjzCond::checkDate(int i, QDate& out)
{
    const QString t = txtDay[i]->text().trimmed();
    const QDate yearStart = sys_->Periods().MonthDate(0, 0), yearEnd = sys_->Periods().MonthDate(11, 1);
    if (t.isEmpty()) {
        out = i == 0 ? yearStart : yearEnd;
        txtDay[i]->setText(out.toString(QStringLiteral("yyyy.MM.dd")));
        return true;
    }
    out = SysObject::TextToDate(t);
    QString msg;
    if (!SysObject::CheckDateText(t) || !out.isValid()) msg = QStringLiteral("非法日期！");
    else if (out < yearStart || out > yearEnd) msg = QStringLiteral("查询日期应在本会计年度内！");
    else if (sys_->StartInfo().Date.isValid() && out < sys_->StartInfo().Date) msg = QStringLiteral("查询日期不能小于启用日期！");
    if (msg.isEmpty()) return true;
    info(msg);
    txtDay[i]->setFocus();
    return false;
}

void frmRjzCond::cmdOK_Click()
{
    if (!sys_) return;
    QString text = cbokm->currentText().trimmed();
    if (text.isEmpty()) {
        info(QStringLiteral("科目不能为空！"));
        cbokm->setFocus();
        return;
    }
    const QStringList accounts = rjzAccounts(*sys_, kind_);
    // A code or a name typed into the box: the listed item it names.
    QString item;
    for (const QString& a : accounts)
        if (a == text || a.section(QLatin1Char(' '), 0, 0) == text || a.section(QLatin1Char(' '), 1) == text) item = a;
    if (item.isEmpty()) {
        info(QStringLiteral("科目不存在！"));
        cbokm->setFocus();
        return;
    }
    cbokm->setCurrentText(item);
    const QString code = item.section(QLatin1Char(' '), 0, 0);
    RjzQuery q;
    q.kind = kind_;
    q.byMonth = optMonth->isChecked();
    if (q.byMonth) {
        const int m1 = cboMonthStart->currentData().toInt(), m2 = cboMonthEnd->currentData().toInt();
        if (m1 < 1 || m2 < m1) {
            info(QStringLiteral("起始月份不能大于终止月份！"));
            return;
        }
        q.from = sys_->Periods().MonthDate(m1 - 1, 0);
        q.to = sys_->Periods().MonthDate(m2 - 1, 1);
    } else {
        if (!checkDate(0, q.from) || !checkDate(1, q.to)) return;
        if (q.to < q.from) {
            info(QStringLiteral("起始日期不能大于终止日期！"));
            txtDay[0]->setFocus();
            return;
        }
    }
    q.includeUnposted = chkinclude->isChecked();
    q.expand = chkOpen->isChecked();
    q.codeOnly = optCode->isChecked();
    q.firstGrade = !q.codeOnly && optFirst->isChecked();
    // Data rights on the account.
    ledger::ZzCond range;
    range.kmStart = range.kmEnd = code;
    range.gradeStart = range.gradeEnd = 0;
    auto login = bookServices().login ? bookServices().login() : nullptr;
    const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, sys_->CurUser().Id, admin, range, prompt)) {
        info(prompt);
        return;
    }
    hide();
    if (!window_) window_ = openRjzWindow(kind_);
    bool fresh = false;
    if (!window_) {
        window_ = new frmrjz(sys_, kind_);
        fresh = true;
    }
    window_->setCondDialog(this);
    // Expanded lines carry amounts only.
    if (q.expand) window_->setPageStyle(PageStyle::Je);
    if (fresh) showBookWindow(window_);
    else window_->show();
    window_->setQuery(accounts, q, code);
    accept();
}

void frmRjzCond::reject()
{
    // Without a journal window the query ends its task.
    if (!window_ && !openRjzWindow(kind_)) bookTask(rjzFunctionId(kind_), 0);
    QDialog::reject();
}

} // namespace gl::books::cashier

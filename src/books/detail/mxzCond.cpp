#include "books/SavedConditions.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "books/detail/mxzCond.h"

#include "books/BookServices.h"
#include "books/BookUtil.h"
#include "books/detail/mxz.h"
#include "books/ledger/ZzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/QueryStore.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::detail {

namespace {
const QString kBook = QStringLiteral("ZMX");

std::function<QString(QWidget*)>& nameAsker()
{
    static std::function<QString(QWidget*)> f;
    return f;
}

// The last accepted condition of the session, offered again by the next dialog.
QList<CondItem>& lastItems()
{
    static QList<CondItem> items;
    return items;
}

void info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kMsgTitle); }
} // namespace

void mxzCond::setNameAsker(std::function<QString(QWidget*)> asker) { nameAsker() = std::move(asker); }

void mxzCond::forgetLastCondition() { lastItems().clear(); }

mxzCond::mxzCond(std::shared_ptr<SysObject> sys, mxz* window, QWidget* parent)
    : QDialog(parent), sys_(sys ? std::move(sys) : bookSession()), window_(window)
{
    setObjectName(QStringLiteral("mxzCond"));
    setWindowTitle(QStringLiteral("明细账查询条件"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 2);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* modes = new QHBoxLayout;
    Option1[0] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("按科目范围查询"), this), "Option1_0"));
    Option1[1] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("月份综合明细账"), this), "Option1_1"));
    Option1[0]->setChecked(true);
    // The two pairs of options are exclusive within their pair only.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(Option1[0]);
    modeGroup->addButton(Option1[1]);
    CboYjKm = static_cast<QComboBox*>(named(new QComboBox(this), "CboYjKm"));
    CboYjKm->setEnabled(false);
    CboYjKm->setMinimumWidth(180);
    modes->addWidget(Option1[0]);
    modes->addWidget(Option1[1]);
    modes->addWidget(CboYjKm, 1);
    left->addLayout(modes);
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    cboMonthStart = static_cast<QComboBox*>(named(new QComboBox(this), "cboMonthStart"));
    cboMonthEnd = static_cast<QComboBox*>(named(new QComboBox(this), "cboMonthEnd"));
    g->addWidget(new QLabel(QStringLiteral("月份"), this), 0, 0);
    g->addWidget(cboMonthStart, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 0, 3);
    g->addWidget(cboMonthEnd, 0, 4);
    txtKm1 = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtKm1"));
    txtKm2 = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtKm2"));
    cmdKm1 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("..."), this), "cmdKm1"));
    cmdKm2 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("..."), this), "cmdKm2"));
    for (QPushButton* b : {cmdKm1, cmdKm2}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(28);
    }
    auto* lk = new QLabel(QStringLiteral("科目"), this);
    lk->setBuddy(txtKm1);
    g->addWidget(lk, 1, 0);
    g->addWidget(txtKm1, 1, 1);
    g->addWidget(cmdKm1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 1, 3);
    g->addWidget(txtKm2, 1, 4);
    g->addWidget(cmdKm2, 1, 5);
    chkOpen = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("是否按对方科目展开"), this), "chkOpen"));
    optFirst = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("一级科目"), this), "optFirst"));
    optLast = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("末级科目"), this), "optLast"));
    optLast->setChecked(true);
    auto* levelGroup = new QButtonGroup(this);
    levelGroup->addButton(optFirst);
    levelGroup->addButton(optLast);
    g->addWidget(chkOpen, 2, 1, 1, 2);
    auto* lv = new QHBoxLayout;
    lv->addWidget(optFirst);
    lv->addWidget(optLast);
    lv->addStretch();
    g->addLayout(lv, 2, 3, 1, 3);
    chkOrder = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("按科目排序"), this), "chkOrder"));
    chkInclude = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("包含未记账凭证"), this), "chkInclude"));
    g->addWidget(chkOrder, 3, 1, 1, 2);
    g->addWidget(chkInclude, 4, 1, 1, 4);
    txtOnePageNum = static_cast<QLineEdit*>(named(new QLineEdit(QStringLiteral("12000"), this), "txtOnePageNum"));
    g->addWidget(new QLabel(QStringLiteral("明细账一屏记录数"), this), 5, 1);
    g->addWidget(txtOnePageNum, 5, 4);
    left->addWidget(box);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    cmdOK = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("确认"), this), "cmdOK"));
    cmdExit = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("取消"), this), "cmdExit"));
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    TreeView1 = static_cast<QTreeWidget*>(named(new QTreeWidget(this), "TreeView1"));
    TreeView1->setHeaderHidden(true);
    right->addWidget(TreeView1, 1);
    auto* tb = new QHBoxLayout;
    const QString captions[3] = {QStringLiteral("增加"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(captions[i], this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        tb->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    right->addLayout(tb);
    root->addLayout(right, 1);
    resize(700, 320);

    // Months: the periods of the year from the first month of the books; the login period.
    if (sys_) {
        const int first = GetBeginMonth(*sys_);
        for (int p = 1; p <= 12; ++p) {
            if (p < first) continue;
            const QString t = sys_->Periods().MonthText(p - 1);
            cboMonthStart->addItem(t, p);
            cboMonthEnd->addItem(t, p);
        }
        const int lp = std::max(first, sys_->LoginInfo().Period);
        cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(lp)));
        cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(lp)));
        try {
            for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE igrade = 1 ORDER BY ccode"));
                 !rs.Eof(); rs.MoveNext())
                CboYjKm->addItem(rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed());
        } catch (const std::exception&) {
        }
    }
    connect(Option1[1], &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(CboYjKm, &QComboBox::activated, this, [this] {
        if (Option1[1]->isChecked()) {
            txtKm1->clear();
            txtKm2->clear();
        }
    });

    installKeyFilter(txtKm1, 0);
    installKeyFilter(txtKm2, 0);
    txtKm1->installEventFilter(this);
    txtKm2->installEventFilter(this);
    connect(cmdKm1, &QPushButton::clicked, this, [this] { RefKm(txtKm1); txtKm1->setFocus(); });
    connect(cmdKm2, &QPushButton::clicked, this, [this] { RefKm(txtKm2); txtKm2->setFocus(); });
    connect(chkOpen, &QCheckBox::toggled, this, [this] { chkOpen_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        try {
            cmdOK_Click();
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    connect(cmdExit, &QPushButton::clicked, this, &mxzCond::reject);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { nodeClicked(it); });

    applyItems(lastItems());
    chkOpen_Click();
    try {
        fillTree();
    } catch (const std::exception&) {
    }
    txtKm1->setFocus();
}

QString mxzCond::userId() const { return sys_ ? sys_->CurUser().Id : QString(); }

void mxzCond::chkOpen_Click()
{
    optFirst->setEnabled(chkOpen->isEnabled() && chkOpen->isChecked());
    optLast->setEnabled(chkOpen->isEnabled() && chkOpen->isChecked());
}

void mxzCond::modeChanged()
{
    const bool monthly = Option1[1]->isChecked();
    chkOrder->setEnabled(!monthly);
    CboYjKm->setEnabled(monthly);
    if (monthly) {
        txtKm1->clear();
        txtKm2->clear();
    }
    chkOpen->setChecked(false);
    chkOpen->setEnabled(!monthly);
    chkOpen_Click();
}

bool mxzCond::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
        if (auto* box = qobject_cast<QLineEdit*>(o)) {
            RefKm(box);
            return true;
        }
    return QDialog::eventFilter(o, e);
}

QList<CondItem> mxzCond::items() const
{
    auto item = [](int n, const QString& v) {
        CondItem i;
        i.ObjectNum = n;
        i.Value = v;
        return i;
    };
    auto b = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return {item(1, txtKm1->text()),
            item(2, txtKm2->text()),
            item(3, QString::number(cboMonthStart->currentData().toInt())),
            item(4, QString::number(cboMonthEnd->currentData().toInt())),
            item(5, b(chkOpen->isChecked())),
            item(6, b(optFirst->isChecked())),
            item(7, b(chkOrder->isChecked())),
            item(8, b(chkInclude->isChecked())),
            item(9, txtOnePageNum->text()),
            item(10, b(Option1[0]->isChecked())),
            item(11, CboYjKm->currentText())};
}

void mxzCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& i : items) {
        const bool on = i.Value == QLatin1String("true");
        switch (i.ObjectNum) {
        case 1: txtKm1->setText(i.Value); break;
        case 2: txtKm2->setText(i.Value); break;
        case 3:
            if (cboMonthStart->findData(i.Value.toInt()) >= 0) cboMonthStart->setCurrentIndex(cboMonthStart->findData(i.Value.toInt()));
            break;
        case 4:
            if (cboMonthEnd->findData(i.Value.toInt()) >= 0) cboMonthEnd->setCurrentIndex(cboMonthEnd->findData(i.Value.toInt()));
            break;
        case 5: chkOpen->setChecked(on); break;
        case 6: (on ? optFirst : optLast)->setChecked(true); break;
        case 7: chkOrder->setChecked(on); break;
        case 8: chkInclude->setChecked(on); break;
        case 9: txtOnePageNum->setText(i.Value); break;
        case 10: Option1[on ? 0 : 1]->setChecked(true); break;
        case 11: CboYjKm->setCurrentIndex(std::max(0, CboYjKm->findText(i.Value))); break;
        default: break;
        }
    }
}

SavedConditions mxzCond::savedConditions()
{
    SavedConditions c;
    c.tree = TreeView1;
    c.save = Command1[1];
    c.remove = Command1[2];
    c.book = kBook;
    c.session = [this] { return sys_.get(); };
    c.user = [this] { return userId(); };
    c.items = [this] { return items(); };
    c.apply = [this](const QList<CondItem>& i) { applyItems(i); };
    c.asker = nameAsker();
    return c;
}

void mxzCond::fillTree() { savedConditions().fill(); }

void mxzCond::Command1_Click(int index) { savedConditions().command(index, this); }

void mxzCond::nodeClicked(QTreeWidgetItem* item) { savedConditions().clicked(item); }

bool mxzCond::resolveBox(QLineEdit* box) { return ResolveAccountBox(*sys_, box); }

void mxzCond::cmdOK_Click()
{
    if (!sys_) return;
    bool okNum = false;
    const double rows = gl::toNumber(txtOnePageNum->text(), &okNum);
    if (!okNum || rows <= 0 || rows >= 130000) {
        ui::MsgBox(QStringLiteral("超出范围！"), ui::vbOKOnly);
        return;
    }
    if (Option1[1]->isChecked()) {
        okMonthly();
        return;
    }
    if (!resolveBox(txtKm1) || !resolveBox(txtKm2)) return;
    const QString k1 = txtKm1->text(), k2 = txtKm2->text();
    if (!k1.isEmpty() && !k2.isEmpty() && k1 > k2) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        return;
    }
    for (QLineEdit* box : {txtKm1, txtKm2}) {
        if (box->text().isEmpty()) continue;
        KmPro k;
        sys_->GetKmPro(box->text(), k);
        if (k.IsCash || k.IsBank) {
            info(QStringLiteral("现金银行科目请到[现金/银行日记账]中查询！"));
            box->setFocus();
            return;
        }
    }
    if (cboMonthStart->currentData().toInt() > cboMonthEnd->currentData().toInt()) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return;
    }
    ledger::ZzCond range;
    range.kmStart = k1;
    range.kmEnd = k2;
    range.gradeStart = range.gradeEnd = 0;
    auto login = bookServices().login ? bookServices().login() : nullptr;
    const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), admin, range, prompt)) {
        info(prompt);
        return;
    }
    m1 = cboMonthStart->currentData().toInt();
    m2 = cboMonthEnd->currentData().toInt();
    MxQuery q;
    q.m1 = m1;
    q.m2 = m2;
    q.includeUnposted = chkInclude->isChecked();
    q.byAccount = chkOrder->isChecked();
    q.expand = chkOpen->isChecked();
    q.firstGrade = q.expand && optFirst->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList accounts;
    try {
        // Cash and bank accounts have their journals; the detail ledger lists the others.
        for (const QString& a : ledger::ZzAccounts(*sys_, range)) {
            KmPro k;
            if (sys_->GetKmPro(a.section(QLatin1Char(' '), 0, 0), k) && (k.IsCash || k.IsBank)) continue;
            accounts << a;
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    lastItems() = items();
    showWindow();
    if (accounts.isEmpty()) {
        window_->setQuery({}, q);
        info(QStringLiteral("所选条件范围内没有合法科目"));
        accept();
        return;
    }
    window_->setQuery(accounts, q);
    accept();
}

void mxzCond::okMonthly()
{
    const QString top = LeftOfChar(CboYjKm->currentText().trimmed(), QLatin1Char(' '));
    if (top.isEmpty()) return;
    if (!bYfzhmxzApplied) {
        if (!bookTask(QStringLiteral("GL0306"), 1)) return;
        bYfzhmxzApplied = true;
    }
    if (!resolveBox(txtKm1) || !resolveBox(txtKm2)) return;
    const QString k1 = txtKm1->text(), k2 = txtKm2->text();
    const int len = sys_->GradeLen(0);
    for (const QString& k : {k1, k2})
        if (!k.isEmpty() && k.left(len) != top.left(len)) {
            info(QStringLiteral("查询月份综合明细账时，所选科目必须属于同一个一级科目"));
            return;
        }
    if (!k1.isEmpty() && !k2.isEmpty() && k1.size() != k2.size()) {
        info(QStringLiteral("查询月份综合明细账时，所选下级科目必须级次相同"));
        return;
    }
    if (!k1.isEmpty() && !k2.isEmpty() && k1 > k2) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        return;
    }
    if (cboMonthStart->currentData().toInt() > cboMonthEnd->currentData().toInt()) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return;
    }
    ledger::ZzCond range;
    range.kmStart = range.kmEnd = k1.isEmpty() ? top : k1;
    range.gradeStart = range.gradeEnd = 0;
    auto login = bookServices().login ? bookServices().login() : nullptr;
    const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), admin, range, prompt)) {
        info(prompt);
        return;
    }
    KmPro first;
    if (!k1.isEmpty()) sys_->GetKmPro(k1, first);
    else if (!k2.isEmpty()) sys_->GetKmPro(k2, first);
    iMxzFirstGrade = first.Found ? first.Grade : 1;
    m1 = cboMonthStart->currentData().toInt();
    m2 = cboMonthEnd->currentData().toInt();
    MxQuery q;
    q.m1 = m1;
    q.m2 = m2;
    q.includeUnposted = chkInclude->isChecked();
    q.monthly = true;
    q.monthKm1 = k1;
    q.monthKm2 = k2;
    q.monthFirstGrade = iMxzFirstGrade;
    lastItems() = items();
    showWindow();
    window_->setQuery({CboYjKm->currentText().trimmed()}, q);
    accept();
}

void mxzCond::showWindow()
{
    hide();
    if (!window_) window_ = openMxzWindow();
    bool fresh = false;
    if (!window_) {
        window_ = new mxz(sys_);
        fresh = true;
    }
    window_->setCondDialog(this);
    if (fresh) showBookWindow(window_);
    else window_->show();
}

void mxzCond::reject()
{
    // Without a detail ledger window the query ends its task.
    if (!window_ && !openMxzWindow()) bookTask(QStringLiteral("GL0305"), 0);
    QDialog::reject();
}

} // namespace gl::books::detail

#include "books/SavedConditions.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "books/balance/YeCond.h"

#include "books/BookServices.h"
#include "books/BookUtil.h"
#include "books/balance/yemain.h"
#include "books/ledger/ZzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/QueryStore.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::balance {

namespace {
const QString kBook = QStringLiteral("ZYE");

std::function<QString(QWidget*)>& nameAsker()
{
    static std::function<QString(QWidget*)> f;
    return f;
}

void info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kMsgTitle); }

// The last confirmed condition, offered again by the next dialog of the session.
QList<CondItem>& lastItems()
{
    static QList<CondItem> items;
    return items;
}
} // namespace

void YeCond::resetLastCondition() { lastItems().clear(); }

void YeCond::setNameAsker(std::function<QString(QWidget*)> asker) { nameAsker() = std::move(asker); }

YeCond::YeCond(std::shared_ptr<SysObject> sys, yemain* window, QWidget* parent)
    : QDialog(parent), sys_(sys ? std::move(sys) : bookSession()), window_(window)
{
    setObjectName(QStringLiteral("YeCond"));
    setWindowTitle(QStringLiteral("发生额及余额查询条件 "));
    auto mkEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto mkBtn = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(true); // Enter presses the focused button
        return b;
    };
    auto mkCombo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 2);
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    int row = 0;

    cboMonthStart = mkCombo("cboMonthStart");
    cboMonthEnd = mkCombo("cboMonthEnd");
    auto* lm = new QLabel(QStringLiteral("月份"), this);
    lm->setBuddy(cboMonthStart);
    g->addWidget(lm, row, 0);
    g->addWidget(cboMonthStart, row, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
    g->addWidget(cboMonthEnd, row, 4);
    ++row;

    txtKmStart = mkEdit("txtKmStart");
    txtKmEnd = mkEdit("txtKmEnd");
    cmdKmStart = mkBtn("cmdKmStart", QStringLiteral("..."));
    cmdKmEnd = mkBtn("cmdKmEnd", QStringLiteral("..."));
    for (QPushButton* b : {cmdKmStart, cmdKmEnd}) b->setMaximumWidth(28);
    auto* lk = new QLabel(QStringLiteral("科目"), this);
    lk->setBuddy(txtKmStart);
    g->addWidget(lk, row, 0);
    g->addWidget(txtKmStart, row, 1);
    g->addWidget(cmdKmStart, row, 2);
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
    g->addWidget(txtKmEnd, row, 4);
    g->addWidget(cmdKmEnd, row, 5);
    ++row;

    Label3 = new QLabel(QStringLiteral("级次"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtGradeStart = mkEdit("txtGradeStart");
    txtGradeEnd = mkEdit("txtGradeEnd");
    for (QLineEdit* e : {txtGradeStart, txtGradeEnd}) {
        e->setReadOnly(true);
        e->setText(QStringLiteral("1"));
        e->setMaximumWidth(50);
    }
    auto* gr = new QHBoxLayout;
    gr->addWidget(txtGradeStart);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDownGradeStartUp"), QStringLiteral("UpDownGradeStartDown"), UpDownGradeStartUp,
                                UpDownGradeStartDown));
    gr->addWidget(new QLabel(QStringLiteral("—"), this));
    gr->addWidget(txtGradeEnd);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDownGradeEndUp"), QStringLiteral("UpDownGradeEndDown"), UpDownGradeEndUp,
                                UpDownGradeEndDown));
    chkAllEnd = new QCheckBox(QStringLiteral("末级科目"), this);
    chkAllEnd->setObjectName(QStringLiteral("chkAllEnd"));
    gr->addWidget(chkAllEnd);
    gr->addStretch();
    g->addWidget(Label3, row, 0);
    g->addLayout(gr, row, 1, 1, 5);
    ++row;

    txtYeStart = mkEdit("txtYeStart");
    txtYeEnd = mkEdit("txtYeEnd");
    installKeyFilter(txtYeStart, 2);
    installKeyFilter(txtYeEnd, 2);
    auto* ly = new QLabel(QStringLiteral("余额"), this);
    ly->setBuddy(txtYeStart);
    g->addWidget(ly, row, 0);
    g->addWidget(txtYeStart, row, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
    g->addWidget(txtYeEnd, row, 4);
    ++row;

    cboKmStyle = mkCombo("cboKmStyle");
    cboWbName = mkCombo("cboWbName");
    auto* lc = new QLabel(QStringLiteral("科目类型"), this);
    lc->setBuddy(cboKmStyle);
    auto* lw = new QLabel(QStringLiteral("外币名称"), this);
    lw->setBuddy(cboWbName);
    g->addWidget(lc, row, 0);
    g->addWidget(cboKmStyle, row, 1);
    g->addWidget(lw, row, 3);
    g->addWidget(cboWbName, row, 4);
    ++row;
    chkInclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    g->addWidget(chkInclude, row, 1, 1, 4);
    left->addWidget(box);
    left->addStretch();

    auto* buttons = new QHBoxLayout;
    cmdOK = mkBtn("cmdOK", QStringLiteral("确认"));
    cmdCancel = mkBtn("cmdCancel", QStringLiteral("取消"));
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(true);
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    right->addWidget(TreeView1, 1);
    auto* tb = new QHBoxLayout;
    const QString captions[3] = {QStringLiteral("增加"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = mkBtn(QStringLiteral("Command1_%1").arg(i).toLatin1().constData(), captions[i]);
        tb->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    right->addLayout(tb);
    root->addLayout(right, 1);
    resize(720, 340);

    // Months of the books, the classes and the currencies.
    if (sys_) {
        const int first = GetBeginMonth(*sys_);
        for (int m = first; m <= sys_->Periods().Count(); ++m) cboMonthStart->addItem(sys_->Periods().MonthText(m - 1), m);
        cboMonthStart->setCurrentIndex(0);
        syncMonthEnd();
        const int login = std::max(first, sys_->LoginInfo().Period);
        const int e = cboMonthEnd->findData(login);
        if (e >= 0) cboMonthEnd->setCurrentIndex(e);
        cboKmStyle->addItem(QString());
        for (const KmClassItem& c : sys_->KmClasses()) cboKmStyle->addItem(c.Name);
        cboWbName->addItem(QString());
        try {
            for (const QString& n : currencyNames(*sys_)) cboWbName->addItem(n + QLatin1Char(' '));
        } catch (const std::exception&) {
        }
    }

    installKeyFilter(txtKmStart, 0);
    installKeyFilter(txtKmEnd, 0);
    txtKmStart->installEventFilter(this);
    txtKmEnd->installEventFilter(this);
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this] { syncMonthEnd(); });
    connect(cmdKmStart, &QPushButton::clicked, this, [this] { RefKm(txtKmStart); txtKmStart->setFocus(); });
    connect(cmdKmEnd, &QPushButton::clicked, this, [this] { RefKm(txtKmEnd); txtKmEnd->setFocus(); });
    connect(UpDownGradeStartUp, &QToolButton::clicked, this, &YeCond::gradeStartUp);
    connect(UpDownGradeStartDown, &QToolButton::clicked, this, &YeCond::gradeStartDown);
    connect(UpDownGradeEndUp, &QToolButton::clicked, this, &YeCond::gradeEndUp);
    connect(UpDownGradeEndDown, &QToolButton::clicked, this, &YeCond::gradeEndDown);
    connect(chkAllEnd, &QCheckBox::clicked, this, [this] { chkAllEnd_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        try {
            cmdOK_Click();
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &YeCond::reject);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { nodeClicked(it); });
    if (!lastItems().isEmpty()) applyItems(lastItems());
    try {
        fillTree();
    } catch (const std::exception&) {
    }
    cboMonthStart->setFocus();
}

QString YeCond::userId() const { return sys_ ? sys_->CurUser().Id : QString(); }

bool YeCond::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
        if (auto* box = qobject_cast<QLineEdit*>(o)) {
            RefKm(box);
            return true;
        }
    return QDialog::eventFilter(o, e);
}

void YeCond::syncMonthEnd()
{
    // The end month offers the months from the start month on.
    const int keep = cboMonthEnd->currentData().toInt();
    const int from = cboMonthStart->currentData().toInt();
    cboMonthEnd->clear();
    for (int i = 0; i < cboMonthStart->count(); ++i)
        if (cboMonthStart->itemData(i).toInt() >= from) cboMonthEnd->addItem(cboMonthStart->itemText(i), cboMonthStart->itemData(i));
    const int k = cboMonthEnd->findData(std::max(keep, from));
    cboMonthEnd->setCurrentIndex(k >= 0 ? k : 0);
}

int YeCond::monthOf(const QComboBox* box) const { return box->currentData().toInt(); }

YeQuery YeCond::query() const
{
    YeQuery q;
    q.startPeriod = monthOf(cboMonthStart);
    q.endPeriod = monthOf(cboMonthEnd);
    q.kmStart = txtKmStart->text().trimmed();
    q.kmEnd = txtKmEnd->text().trimmed();
    q.gradeStart = gl::toInt(txtGradeStart->text());
    q.gradeEnd = gl::toInt(txtGradeEnd->text());
    q.allEnd = chkAllEnd->isChecked();
    q.yeStart = txtYeStart->text().trimmed();
    q.yeEnd = txtYeEnd->text().trimmed();
    q.kmClass = cboKmStyle->currentText().trimmed();
    q.currency = cboWbName->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
    q.includeUnposted = chkInclude->isChecked();
    return q;
}

QList<CondItem> YeCond::items() const
{
    auto item = [](int n, const QString& v) {
        CondItem i;
        i.ObjectNum = n;
        i.Value = v;
        return i;
    };
    auto flag = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); };
    return {item(1, cboMonthStart->currentText()), item(2, cboMonthEnd->currentText()), item(3, txtKmStart->text()),
            item(4, txtKmEnd->text()), item(5, txtGradeStart->text()), item(6, txtGradeEnd->text()),
            item(7, txtYeStart->text()), item(8, txtYeEnd->text()), item(9, cboKmStyle->currentText()),
            item(10, cboWbName->currentText()), item(11, flag(chkAllEnd)), item(12, flag(chkInclude))};
}

void YeCond::applyItems(const QList<CondItem>& items)
{
    auto setCombo = [](QComboBox* c, const QString& v) {
        const int i = v.isEmpty() ? 0 : c->findText(v);
        c->setCurrentIndex(i >= 0 ? i : 0);
    };
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: setCombo(cboMonthStart, i.Value); break;
        case 2: setCombo(cboMonthEnd, i.Value); break;
        case 3: txtKmStart->setText(i.Value); break;
        case 4: txtKmEnd->setText(i.Value); break;
        case 5: txtGradeStart->setText(i.Value); break;
        case 6: txtGradeEnd->setText(i.Value); break;
        case 7: txtYeStart->setText(i.Value); break;
        case 8: txtYeEnd->setText(i.Value); break;
        case 9: setCombo(cboKmStyle, i.Value); break;
        case 10: setCombo(cboWbName, i.Value); break;
        case 11: {
            const bool on = i.Value == QLatin1String("true");
            if (on != chkAllEnd->isChecked()) {
                chkAllEnd->setChecked(on);
                chkAllEnd_Click();
            }
            break;
        }
        case 12: chkInclude->setChecked(i.Value == QLatin1String("true")); break;
        default: break;
        }
    }
}

void YeCond::chkAllEnd_Click()
{
    const bool on = chkAllEnd->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, txtGradeStart, txtGradeEnd, UpDownGradeStartUp, UpDownGradeStartDown,
                                                       UpDownGradeEndUp, UpDownGradeEndDown})
        w->setEnabled(!on);
    if (on) {
        txtGradeStart->clear();
        txtGradeEnd->clear();
    } else {
        txtGradeStart->setText(QStringLiteral("1"));
        txtGradeEnd->setText(QString::number(sys_ ? sys_->MaxGrade() : 1));
    }
}

void YeCond::gradeStartUp() { GradeStartUp(txtGradeStart, txtGradeEnd, sys_ ? sys_->MaxGrade() : 1); }
void YeCond::gradeStartDown() { GradeStartDown(txtGradeStart); }
void YeCond::gradeEndUp() { GradeEndUp(txtGradeEnd, sys_ ? sys_->MaxGrade() : 1); }
void YeCond::gradeEndDown() { GradeEndDown(txtGradeStart, txtGradeEnd); }

SavedConditions YeCond::savedConditions()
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

void YeCond::fillTree() { savedConditions().fill(); }

void YeCond::Command1_Click(int index) { savedConditions().command(index, this); }

void YeCond::nodeClicked(QTreeWidgetItem* item) { savedConditions().clicked(item); }

bool YeCond::resolveBox(QLineEdit* box) { return ResolveAccountBox(*sys_, box); }

void YeCond::cmdOK_Click()
{
    if (!sys_) return;
    if (!window_) window_ = openYeWindow();
    if (cboMonthStart->currentText().isEmpty() || cboMonthEnd->currentText().isEmpty()) {
        info(QStringLiteral("请输入起始月份！"));
        return;
    }
    // Grades are compared as numbers (10 comes after 9).
    const QString g1 = txtGradeStart->text().trimmed(), g2 = txtGradeEnd->text().trimmed();
    if (!g1.isEmpty() && !g2.isEmpty() && g1.toInt() > g2.toInt()) {
        info(QStringLiteral("起始级次不能大于终止级次！"));
        return;
    }
    Money lo, hi;
    const QString y1 = txtYeStart->text().trimmed(), y2 = txtYeEnd->text().trimmed();
    if ((!y1.isEmpty() && !Money::tryParse(y1, lo)) || (!y2.isEmpty() && !Money::tryParse(y2, hi))) {
        info(QStringLiteral("余额输入非法！"));
        (y1.isEmpty() || Money::tryParse(y1, lo) ? txtYeEnd : txtYeStart)->setFocus();
        return;
    }
    if (!y2.isEmpty() && hi < lo) {
        info(QStringLiteral("余额下限不能大于余额上限！"));
        return;
    }
    if (!resolveBox(txtKmStart) || !resolveBox(txtKmEnd)) return;
    if (!txtKmStart->text().isEmpty() && !txtKmEnd->text().isEmpty() && txtKmStart->text() > txtKmEnd->text()) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        txtKmStart->setFocus();
        return;
    }
    const YeQuery q = query();
    ledger::ZzCond zc;
    zc.kmStart = q.kmStart;
    zc.kmEnd = q.kmEnd;
    zc.gradeStart = q.gradeStart;
    zc.gradeEnd = q.gradeEnd;
    zc.allEnd = q.allEnd;
    auto login = bookServices().login ? bookServices().login() : nullptr;
    const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), admin, zc, prompt)) {
        info(prompt);
        return;
    }
    lastItems() = items();
    hide();
    bool fresh = false;
    if (!window_) {
        window_ = new yemain(sys_);
        fresh = true;
    }
    window_->setCondDialog(this);
    if (fresh) {
        showBookWindow(window_);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) sub->showMaximized();
    } else {
        window_->show();
    }
    window_->runQuery(q);
    // The fill let other windows take the focus: the table comes to the front again.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget()))
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    accept();
}

void YeCond::reject()
{
    // Without a balance table window the query ends its task.
    if (!window_ && !openYeWindow()) bookTask(QStringLiteral("GL0303"), 0);
    QDialog::reject();
}

} // namespace gl::books::balance

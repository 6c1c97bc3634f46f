#include "books/SavedConditions.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "books/ledger/zzCond.h"

#include "books/BookServices.h"
#include "books/BookUtil.h"
#include "books/ledger/ZzSource.h"
#include "books/ledger/zzmain.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/session/QueryStore.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::ledger {

namespace {
const QString kBook = QStringLiteral("ZZZ");

std::function<QString(QWidget*)>& nameAsker()
{
    static std::function<QString(QWidget*)> f;
    return f;
}

// The last accepted condition, offered again by the next dialog of the session.
ZzCond& lastCond()
{
    static ZzCond c;
    return c;
}

void info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kMsgTitle); }
} // namespace

void zzCond::setNameAsker(std::function<QString(QWidget*)> asker) { nameAsker() = std::move(asker); }

zzCond::zzCond(std::shared_ptr<SysObject> sys, zzmain* window, QWidget* parent)
    : QDialog(parent), sys_(sys ? std::move(sys) : bookSession()), window_(window)
{
    setObjectName(QStringLiteral("zzCond"));
    setWindowTitle(QStringLiteral("总账查询条件"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 2);

    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    auto mkEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto mkBtn = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    txtKmStart = mkEdit("txtKmStart");
    txtKmEnd = mkEdit("txtKmEnd");
    cmdKmStart = mkBtn("cmdKmStart", QStringLiteral("..."));
    cmdKmEnd = mkBtn("cmdKmEnd", QStringLiteral("..."));
    for (QPushButton* b : {cmdKmStart, cmdKmEnd}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(28);
    }
    auto* lk = new QLabel(QStringLiteral("科目"), this);
    lk->setBuddy(txtKmStart);
    g->addWidget(lk, 0, 0);
    g->addWidget(txtKmStart, 0, 1);
    g->addWidget(cmdKmStart, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 0, 3);
    g->addWidget(txtKmEnd, 0, 4);
    g->addWidget(cmdKmEnd, 0, 5);

    Label3 = new QLabel(QStringLiteral("级次"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtGradeStart = mkEdit("txtGradeStart");
    txtGradeEnd = mkEdit("txtGradeEnd");
    for (QLineEdit* e : {txtGradeStart, txtGradeEnd}) {
        e->setReadOnly(true);
        e->setText(QStringLiteral("1"));
        e->setMaximumWidth(50);
    }
    g->addWidget(Label3, 1, 0);
    auto* gr = new QHBoxLayout;
    gr->addWidget(txtGradeStart);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDownGradeStartUp"), QStringLiteral("UpDownGradeStartDown"), UpDownGradeStartUp,
                                UpDownGradeStartDown));
    gr->addWidget(new QLabel(QStringLiteral("—"), this));
    gr->addWidget(txtGradeEnd);
    gr->addWidget(GradeSpinPair(this, QStringLiteral("UpDownGradeEndUp"), QStringLiteral("UpDownGradeEndDown"), UpDownGradeEndUp,
                                UpDownGradeEndDown));
    gr->addStretch();
    g->addLayout(gr, 1, 1, 1, 5);
    chkAllEnd = new QCheckBox(QStringLiteral("末级科目"), this);
    chkAllEnd->setObjectName(QStringLiteral("chkAllEnd"));
    chkInclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    g->addWidget(chkAllEnd, 2, 1);
    g->addWidget(chkInclude, 3, 1, 1, 4);
    left->addWidget(box);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    cmdOk = mkBtn("cmdOk", QStringLiteral("确认"));
    cmdCancel = mkBtn("cmdCancel", QStringLiteral("取消"));
    cmdOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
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
        Command1[i] = new QPushButton(captions[i], this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        tb->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    right->addLayout(tb);
    root->addLayout(right, 1);
    resize(640, 300);

    installKeyFilter(txtKmStart, 0);
    installKeyFilter(txtKmEnd, 0);
    txtKmStart->installEventFilter(this);
    txtKmEnd->installEventFilter(this);
    connect(cmdKmStart, &QPushButton::clicked, this, [this] { RefKm(txtKmStart); txtKmStart->setFocus(); });
    connect(cmdKmEnd, &QPushButton::clicked, this, [this] { RefKm(txtKmEnd); txtKmEnd->setFocus(); });
    connect(UpDownGradeStartUp, &QToolButton::clicked, this, &zzCond::gradeStartUp);
    connect(UpDownGradeStartDown, &QToolButton::clicked, this, &zzCond::gradeStartDown);
    connect(UpDownGradeEndUp, &QToolButton::clicked, this, &zzCond::gradeEndUp);
    connect(UpDownGradeEndDown, &QToolButton::clicked, this, &zzCond::gradeEndDown);
    connect(chkAllEnd, &QCheckBox::clicked, this, [this] { chkAllEnd_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            cmdOK_Click();
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &zzCond::cmdCancel_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { nodeClicked(it); });

    setCondition(lastCond());
    try {
        fillTree();
    } catch (const std::exception&) {
    }
    txtKmStart->setFocus();
}

QString zzCond::userId() const { return sys_ ? sys_->CurUser().Id : QString(); }

bool zzCond::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        auto* box = qobject_cast<QLineEdit*>(o);
        if (box) {
            RefKm(box);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

ZzCond zzCond::condition() const
{
    ZzCond c;
    c.kmStart = txtKmStart->text().trimmed();
    c.kmEnd = txtKmEnd->text().trimmed();
    c.gradeStart = gl::toInt(txtGradeStart->text());
    c.gradeEnd = gl::toInt(txtGradeEnd->text());
    c.allEnd = chkAllEnd->isChecked();
    c.includeUnposted = chkInclude->isChecked();
    return c;
}

void zzCond::setCondition(const ZzCond& c)
{
    txtKmStart->setText(c.kmStart);
    txtKmEnd->setText(c.kmEnd);
    chkAllEnd->setChecked(c.allEnd);
    chkAllEnd_Click();
    if (!c.allEnd) {
        txtGradeStart->setText(c.gradeStart > 0 ? QString::number(c.gradeStart) : QString());
        txtGradeEnd->setText(c.gradeEnd > 0 ? QString::number(c.gradeEnd) : QString());
    }
    chkInclude->setChecked(c.includeUnposted);
}

QList<CondItem> zzCond::items() const
{
    auto item = [](int n, const QString& v) {
        CondItem i;
        i.ObjectNum = n;
        i.Value = v;
        return i;
    };
    return {item(1, txtKmStart->text()), item(2, txtKmEnd->text()), item(4, txtGradeStart->text()),
            item(5, txtGradeEnd->text()), item(3, chkAllEnd->isChecked() ? QStringLiteral("true") : QStringLiteral("false")),
            item(6, chkInclude->isChecked() ? QStringLiteral("true") : QStringLiteral("false"))};
}

void zzCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: txtKmStart->setText(i.Value); break;
        case 2: txtKmEnd->setText(i.Value); break;
        case 3:
            chkAllEnd->setChecked(i.Value == QLatin1String("true"));
            chkAllEnd_Click();
            break;
        case 4: txtGradeStart->setText(i.Value); break;
        case 5: txtGradeEnd->setText(i.Value); break;
        case 6: chkInclude->setChecked(i.Value == QLatin1String("true")); break;
        default: break;
        }
    }
}

void zzCond::chkAllEnd_Click()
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

void zzCond::gradeStartUp() { GradeStartUp(txtGradeStart, txtGradeEnd, sys_ ? sys_->MaxGrade() : 1); }
void zzCond::gradeStartDown() { GradeStartDown(txtGradeStart); }
void zzCond::gradeEndUp() { GradeEndUp(txtGradeEnd, sys_ ? sys_->MaxGrade() : 1); }
void zzCond::gradeEndDown() { GradeEndDown(txtGradeStart, txtGradeEnd); }

SavedConditions zzCond::savedConditions()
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

void zzCond::fillTree() { savedConditions().fill(); }

void zzCond::Command1_Click(int index) { savedConditions().command(index, this); }

void zzCond::nodeClicked(QTreeWidgetItem* item) { savedConditions().clicked(item); }

bool zzCond::resolveBox(QLineEdit* box) { return ResolveAccountBox(*sys_, box); }

void zzCond::cmdOK_Click()
{
    if (!sys_) return;
    if (!window_) window_ = openZzWindow();
    // Grades are compared as numbers (10 comes after 9).
    const QString g1 = txtGradeStart->text().trimmed(), g2 = txtGradeEnd->text().trimmed();
    if (!g1.isEmpty() && !g2.isEmpty() && g1.toInt() > g2.toInt()) {
        info(QStringLiteral("起始级次不能大于终止级次！"));
        return;
    }
    if (!resolveBox(txtKmStart) || !resolveBox(txtKmEnd)) return;
    if (!txtKmStart->text().isEmpty() && !txtKmEnd->text().isEmpty() && txtKmStart->text() > txtKmEnd->text()) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        txtKmStart->setFocus();
        return;
    }
    const ZzCond c = condition();
    auto login = bookServices().login ? bookServices().login() : nullptr;
    const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
    QString prompt;
    if (!CheckAccGradeAuth(*sys_, userId(), admin, c, prompt)) {
        info(prompt);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList accounts = ZzAccounts(*sys_, c);
    QApplication::restoreOverrideCursor();
    if (accounts.isEmpty()) {
        info(QStringLiteral("没有符合条件的科目！"));
        if (window_) window_->close();
        else bookTask(QStringLiteral("GL0301"), 0);
        QDialog::reject();
        return;
    }
    lastCond() = c;
    hide();
    bool fresh = false;
    if (!window_) {
        window_ = new zzmain(sys_);
        fresh = true;
    }
    window_->setCondDialog(this);
    window_->setQuery(accounts, c.includeUnposted);
    if (fresh) showBookWindow(window_);
    else window_->show();
    accept();
}

void zzCond::cmdCancel_Click() { reject(); }

void zzCond::reject()
{
    // Without a general ledger window the query ends its task.
    if (!window_ && !openZzWindow()) bookTask(QStringLiteral("GL0301"), 0);
    QDialog::reject();
}

} // namespace gl::books::ledger

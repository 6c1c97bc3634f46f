/*
 * Lets the user move memo columns between an offered and a chosen list for one account at a time.
 * showAccount fills both lists and remembers the account in current_ and its stored items in
 * read_; saveAccount writes the chosen list and passes read_ along so that a change by another
 * station is noticed. Switching accounts saves the old one before the new one is shown, and OK
 * saves the last. Cancel drops only the edits of the account on display, since earlier switches
 * have already been saved.
 */
#include "frmCodeRemarkItem.h"

#include "DetailRights.h"
#include "MemoItems.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::settings {

namespace {
// Without a blank the whole text is taken as the code, unlike itemCode, which gives an empty one.
QString codeOf(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).trimmed();
}
// takeItem hands the item over and addItem takes it up, so items change lists without being copied
// or freed.
void moveAll(QListWidget* from, QListWidget* to)
{
    while (from->count() > 0) to->addItem(from->takeItem(0));
}
} // namespace

frmCodeRemarkItem::frmCodeRemarkItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodeRemarkItem"));
    setWindowTitle(QStringLiteral("科目指定备查项"));
    SetFormIcon(this);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("科目：")));
    cboCode = new QComboBox(this);
    cboCode->setObjectName(QStringLiteral("cboCode"));
    cboCode->setMinimumWidth(300);
    top->addWidget(cboCode, 1);
    root->addLayout(top);
    auto* frame = new QGroupBox(QStringLiteral("请选择："), this);
    frame->setObjectName(QStringLiteral("CtlSelList"));
    auto* g = new QGridLayout(frame);
    g->addWidget(new QLabel(QStringLiteral("待选项目:")), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("已选项目:")), 0, 2);
    lstItems = new QListWidget(frame);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstSelItems = new QListWidget(frame);
    lstSelItems->setObjectName(QStringLiteral("lstSelItems"));
    g->addWidget(lstItems, 1, 0);
    g->addWidget(lstSelItems, 1, 2);
    auto* mid = new QVBoxLayout;
    auto button = [this](const char* n, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral(">"));
    cmdAddAll = button("cmdAddAll", QStringLiteral(">>"));
    cmdRemove = button("cmdRemove", QStringLiteral("<"));
    cmdRemoveAll = button("cmdRemoveAll", QStringLiteral("<<"));
    mid->addStretch();
    for (QPushButton* b : {cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll}) mid->addWidget(b);
    mid->addStretch();
    g->addLayout(mid, 1, 1);
    root->addWidget(frame);
    auto* note = new QLabel(QStringLiteral("说明：此处定义了备查资料项目的科目可以在录入凭证时，录入相应的备查资料。"), this);
    note->setWordWrap(true);
    root->addWidget(note);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdOK = button("cmdOK", QStringLiteral("确定"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消"));
    b->addWidget(cmdOK);
    b->addWidget(cmdCancel);
    root->addLayout(b);

    auto move = [](QListWidget* from, QListWidget* to) {
        if (QListWidgetItem* it = from->currentItem()) to->addItem(from->takeItem(from->row(it)));
    };
    connect(cmdAdd, &QPushButton::clicked, this, [this, move] { move(lstItems, lstSelItems); });
    connect(cmdRemove, &QPushButton::clicked, this, [this, move] { move(lstSelItems, lstItems); });
    connect(lstItems, &QListWidget::itemDoubleClicked, this, [this, move] { move(lstItems, lstSelItems); });
    connect(lstSelItems, &QListWidget::itemDoubleClicked, this, [this, move] { move(lstSelItems, lstItems); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { moveAll(lstItems, lstSelItems); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { moveAll(lstSelItems, lstItems); });
    // When this runs the combo already shows the new account while the lists still hold the old
    // one's items, so the save has to go by current_.
    connect(cboCode, &QComboBox::currentIndexChanged, this, [this] {
        // The account left behind keeps its choice.
        if (!current_.isEmpty() && current_ != cboCode->currentText() && !saveAccount(current_)) {
            // The save was refused, so the combo goes back to the old account. Signals are blocked
            // because this very slot would otherwise run again; the lists keep the user's edits.
            const QSignalBlocker block(cboCode);
            cboCode->setCurrentText(current_);
            return;
        }
        showAccount();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // With no accounts listed there is nothing to save and OK just closes. A failed save keeps
        // the dialog open.
        if (cboCode->count() > 0 && !saveAccount(cboCode->currentText())) return;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 460);

    if (!gSysObj) return;
    try {
        // Filling the combo selects its first entry; with signals blocked, showAccount runs only
        // once, from the explicit call below.
        const QSignalBlocker block(cboCode);
        cboCode->addItems(MemoAccounts(*gSysObj->AccConn()));
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    }
    if (cboCode->count() > 0) {
        cboCode->setCurrentIndex(0);
        showAccount();
    }
}

frmCodeRemarkItem::~frmCodeRemarkItem()
{
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void frmCodeRemarkItem::showAccount()
{
    lstItems->clear();
    lstSelItems->clear();
    const QString code = codeOf(cboCode->currentText());
    // Cleared before the read so that the previous account's items cannot linger. If the read
    // fails, read_ stays empty, and a later save passes SaveMemoItems only for an account with
    // nothing stored.
    read_.clear();
    try {
        lstItems->addItems(MemoCandidates(*gSysObj->AccConn(), code));
        read_ = MemoChosen(*gSysObj->AccConn(), code);
        lstSelItems->addItems(read_);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    }
    current_ = cboCode->currentText().trimmed();
}

bool frmCodeRemarkItem::saveAccount(const QString& comboText)
{
    QStringList chosen;
    for (int i = 0; i < lstSelItems->count(); ++i) chosen << lstSelItems->item(i)->text();
    try {
        SaveMemoItems(*gSysObj->AccConn(), codeOf(comboText), chosen, read_);
        // The stored items now equal the chosen ones, so read_ has to follow or the next save
        // would look like another station's change.
        read_ = chosen;
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return false;
    }
}

void OpenMemoItems()
{
    QString task = QStringLiteral("GL0101202");
    if (!TaskCheck(task, -1)) return;
    {
        frmCodeRemarkItem dlg(MainWindow());
        dlg.exec();
    }
    TaskCheck(task, 0);
}

} // namespace gl::settings

/*
 * Asks for confirmation and clears the year's books through ClearBooks, showing its progress.
 * OpenBookClearing checks for the supervisor, obtains the password, takes the task and runs the
 * dialog; the dialog's clear() puts the questions, passes the password on and turns the outcome
 * into a message or closes the window. The password is held by the caller and by the dialog, and
 * both overwrite their string when they are done.
 */
#include "frmZBQL.h"

#include "BookClearing.h"
#include "common/widgets/frmPass.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::settings {

namespace {
// The overwrite has to come first, because clear() gives up the buffer and its characters can no
// longer be reached afterwards.
void wipe(QString& s)
{
    s.fill(QChar(0));
    s.clear();
}
} // namespace

frmZBQL::frmZBQL(const QString& password, QWidget* parent) : QDialog(parent), password_(password)
{
    setObjectName(QStringLiteral("frmZBQL"));
    setWindowTitle(QStringLiteral("账簿清理"));
    SetFormIcon(this);
    auto* lay = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ui::programPicture(147).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(QStringLiteral("账簿清理可以将本账套本年度已经录入的所有账务数据清空，但仍然保留所有公用目录的内容。清空的数据库主要有："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(Label1, 1);
    lay->addLayout(head);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItems({QStringLiteral("凭证及明细账"), QStringLiteral("辅助总账"), QStringLiteral("科目总账"), QStringLiteral("银行对账单"),
                     QStringLiteral("支票登记簿"), QStringLiteral("汇率"), QStringLiteral("外部凭证临时表")});
    lay->addWidget(List1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);
    lay->addWidget(Label2);
    ProBar1 = new QProgressBar(this);
    ProBar1->setObjectName(QStringLiteral("ProBar1"));
    // The scale of the step number that ClearBooks hands to the progress callback in clear().
    ProBar1->setRange(0, 8);
    ProBar1->setVisible(false);
    lay->addWidget(ProBar1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    Command1 = new QPushButton(QStringLiteral("清理"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("不清理"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // The harmless answer gets both the default role and the focus, so pressing Enter in the
    // freshly opened window does not start the clearing.
    Command2->setDefault(true);
    b->addWidget(Command1);
    b->addWidget(Command2);
    lay->addLayout(b);
    Command2->setFocus();
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            clear();
        } catch (const std::exception& e) {
            // An exception can leave clear() while the window is disabled and the wait cursor is
            // set, so both are put back before the message. If it came earlier, these calls change
            // nothing.
            setEnabled(true);
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 360);
}

frmZBQL::~frmZBQL()
{
    wipe(password_);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

// Only the outcome Cleared closes the dialog. Refusing a question returns before anything is
// touched, and the remaining outcomes show a message and leave the window open.
void frmZBQL::clear()
{
    if (!gLoginObj || !gSysObj) return;
    const int style = ui::vbYesNo | ui::vbCritical | ui::vbDefaultButton2;
    if (ui::MsgBox(QStringLiteral("执行账簿清理将丢失本账套年度数据!!!\r您是否确实要清空已录入的数据？"), style, QStringLiteral("提示信息")) != ui::vbYes)
        return;
    // The second question appears only when hasOutsideVouchers finds vouchers passed in from other
    // systems. Both questions have 否 as the default button.
    if (hasOutsideVouchers(*gSysObj) &&
        ui::MsgBox(QStringLiteral("已经有其他系统向账务传过凭证!\r您是否确实要清空已录入的数据？"), style, QStringLiteral("提示信息")) != ui::vbYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress callback calls processEvents(), which would also deliver clicks. Disabling the
    // window keeps a second click on 清理 from starting another clearing inside the running one.
    setEnabled(false);
    Label2->setVisible(true);
    ProBar1->setVisible(true);
    const ClearResult r = ClearBooks(*gLoginObj, *gSysObj, password_, [this](const QString& text, int bar) {
        Label2->setText(text);
        ProBar1->setValue(bar);
        QApplication::processEvents();
    });
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    switch (r.outcome) {
    case ClearOutcome::Cleared:
        accept();
        return;
    case ClearOutcome::NotSupervisor:
        ui::MsgBox(QStringLiteral("只有会计主管才能进行此功能"), ui::vbCritical, QString());
        break;
    case ClearOutcome::WrongPassword:
        ui::MsgBox(QStringLiteral("您的密码输错了,请重输。"), ui::vbCritical, QStringLiteral("提示信息"));
        break;
    case ClearOutcome::Failed:
        ui::MsgBox(QStringLiteral("账簿清理未能完成，数据没有任何改动。\r") + r.error, ui::vbCritical, QStringLiteral("提示信息"));
        break;
    }
    Label2->setVisible(false);
    ProBar1->setVisible(false);
}

// The supervisor check comes before the password prompt, so other operators are never asked for
// it. TaskCheck with -1 takes the task and with 0 ends it; the inner block destroys the dialog,
// and with it the dialog's password, before the task ends.
void OpenBookClearing()
{
    if (!gLoginObj || !gSysObj) return;
    if (!gLoginObj->IsAdmin()) {
        ui::MsgBox(QStringLiteral("只有会计主管才能进行此功能"), ui::vbCritical, QString());
        return;
    }
    QString password;
    if (!AskPassword(MainWindow(), password)) return;
    QString task = QStringLiteral("GL0109");
    if (TaskCheck(task, -1)) {
        {
            frmZBQL dlg(password, MainWindow());
            dlg.exec();
        }
        TaskCheck(task, 0);
    }
    wipe(password);
}

} // namespace gl::settings

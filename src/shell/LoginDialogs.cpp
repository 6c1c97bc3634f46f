#include "LoginDialogs.h"

#include "common/core/Globals.h"
#include "frmMain.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/PasswordHash.h"
#include "platform/ui/MsgBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl {

std::optional<QStringList> parsePortalCommandLine(const QString& commandLine)
{
    const QString s = commandLine.trimmed();
    const int p0 = s.indexOf(QLatin1String("-L{"));
    if (p0 < 0) return std::nullopt;
    QList<int> tabs;
    int from = p0 + 3;
    for (int i = 0; i < 5; ++i) {
        const int t = s.indexOf(QLatin1Char('\t'), from);
        if (t < 0) return std::nullopt;
        tabs.append(t);
        from = t + 1;
    }
    const int p6 = s.indexOf(QLatin1Char('}'), from);
    if (p6 < 0) return std::nullopt;
    QStringList f;
    int start = p0 + 3;
    for (int t : tabs) {
        f.append(s.mid(start, t - start));
        start = t + 1;
    }
    f.append(s.mid(start, p6 - start));
    return f;
}

void ShowLoginError()
{
    if (gLoginObj) ui::MsgBox(gLoginObj->ErrDescription(), ui::vbExclamation, gstrTitle);
}

frmKSDL::frmKSDL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKSDL"));
    setWindowTitle(QStringLiteral("快速登录"));
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("账套号："), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // An apostrophe is swallowed.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), Text1));
    row->addWidget(Text1);
    lay->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    lay->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cAccId = Text1->text().trimmed();
        State = 0;
        QDialog::done(Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmKSDL::done(int r)
{
    // Every way out but OK (Cancel, Esc, the frame) is a cancel.
    if (r != Accepted) {
        cAccId.clear();
        State = 1;
    }
    QDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

frmPass::frmPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("口令确认"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请您输入您的口令："), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    lay->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = new QPushButton(QStringLiteral("确认"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    lay->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &frmPass::confirm);
    connect(Command2, &QPushButton::clicked, this, [this] {
        IsPass = false;
        reject();
    });
}

void frmPass::confirm()
{
    // The stored password is a salted hash: the typed text is verified against it as typed.
    bool match = false;
    try {
        if (gLoginObj && gLoginObj->SysConnection()) {
            const QVariant hash = gLoginObj->SysConnection()->scalar(
                QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = ?"), {userId});
            match = verifyPassword(hash.toString(), Text1->text());
        }
    } catch (const DbError&) {
        match = false;
    }
    if (match) {
        IsPass = true;
        accept();
        return;
    }
    ++tries;
    if (tries < 3) {
        ui::MsgBox(QStringLiteral("您的密码输错了,请重输。"), ui::vbInformation, QStringLiteral("提示信息"));
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    ui::MsgBox(QStringLiteral("您的密码已错误三次,拒绝功能执行!"), ui::vbCritical, QStringLiteral("提示信息"));
    IsPass = false;
    reject();
}

bool ConfirmPassword(const QString& userId)
{
    frmPass dlg(gMainForm);
    dlg.userId = userId;
    dlg.exec();
    if (gbFromPortal) MinimizeMainIfIdle(&dlg);
    return dlg.IsPass;
}

} // namespace gl

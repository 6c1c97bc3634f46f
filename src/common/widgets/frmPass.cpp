/*
 * Each AskPassword call builds its own frmPass, so the count of tries starts again at 0. confirm()
 * moves the text out of the box, checks it through gLoginObj and, on a match, sets IsPass and
 * typed before it accepts. Closing in another way leaves IsPass false and typed empty.
 */
#include "frmPass.h"

#include "common/core/Globals.h"
#include "platform/login/LoginObject.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl {

namespace {
void wipe(QString& s)
{
    s.fill(QChar(0));
    s.clear();
}
} // namespace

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

frmPass::~frmPass() { wipe(typed); }

void frmPass::confirm()
{
    // The stored password is a salted hash: the typed text is verified against it as typed.
    QString t = Text1->text();
    Text1->clear();
    // A null login object counts as a wrong try.
    if (gLoginObj && gLoginObj->CheckPassword(t)) {
        IsPass = true;
        // typed shares its characters with t until wipe() writes to t, which detaches t first, so
        // typed keeps the text.
        typed = t;
        wipe(t);
        accept();
        return;
    }
    wipe(t);
    // Wrong tries 1 and 2 leave the dialog open; the third brings tries to 3 and rejects.
    if (++tries < 3) {
        ui::MsgBox(QStringLiteral("您的密码输错了,请重输。"), ui::vbInformation, QStringLiteral("提示信息"));
        Text1->setFocus();
        return;
    }
    ui::MsgBox(QStringLiteral("您的密码已错误三次,拒绝功能执行!"), ui::vbCritical, QStringLiteral("提示信息"));
    IsPass = false;
    reject();
}

bool AskPassword(QWidget* parent, QString& password)
{
    frmPass dlg(parent);
    dlg.exec();
    // Overwrites the caller's string on failure too, then with empty text.
    password = dlg.typed;
    return dlg.IsPass;
}

} // namespace gl

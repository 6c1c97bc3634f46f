#include "LoginDialogs.h"

#include "common/core/Globals.h"
#include "frmMain.h"
#include "common/core/WindowServices.h"
#include "platform/login/LoginObject.h"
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

bool ConfirmPassword()
{
    frmPass dlg(gMainForm);
    dlg.exec();
    if (gbFromPortal) MinimizeMainIfIdle(&dlg);
    return dlg.IsPass;
}

} // namespace gl

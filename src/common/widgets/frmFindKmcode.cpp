/*
 * Runs the account prompt over the session's shared RefParam, which is both the channel to the
 * account reference and the place of the dialog's own answer. Text typed or picked lands in Text1,
 * confirm() has ResolveKm check it, and the resolved code goes to Result1 with Chosen set. The
 * constructor, a cancel and a finished pick all clear Chosen, so a caller must test Chosen before
 * it reads Result1, which a cancel leaves as it was.
 */
#include "common/widgets/frmFindKmcode.h"

#include "common/Refer.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl {

// QDialog's accept() and reject() both end here, so the main window is dealt with after either
// outcome. The base call comes first, so this dialog is already hidden when MinimizeMainIfIdle
// runs.
void frmFindKmcode::done(int r)
{
    QDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

frmFindKmcode::frmFindKmcode(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmFindKmcode"));
    setWindowTitle(QStringLiteral("查找"));
    auto* label = new QLabel(QStringLiteral("科目："), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    label->setBuddy(Text1);
    Command3 = new QPushButton(QStringLiteral("..."), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("参照"));
    Command1 = new QPushButton(QStringLiteral("确认"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Enter in the box confirms the account typed; the reference opens from its button or F2.
    Command3->setAutoDefault(false);
    Command1->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(Text1, 1);
    row->addWidget(Command3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(row);
    root->addLayout(buttons);
    Text1->installEventFilter(this);
    auto refer = [this] {
        try {
            sys_.RefParam().Para1 = Text1->text().trimmed();
            // Cleared before the reference opens, so that leaving it without a pick is not taken
            // for one and the typed text stays.
            sys_.RefParam().Chosen = false;
            common::ShowAccountRefShared(sys_);
            if (sys_.RefParam().Chosen) Text1->setText(sys_.RefParam().Result1.toString().trimmed());
            // The pick fills the box; only 确认 chooses.
            sys_.RefParam().Chosen = false;
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
        Text1->setFocus();
    };
    connect(Command3, &QPushButton::clicked, this, refer);
    connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Command2, &QPushButton::clicked, this, &frmFindKmcode::reject);
    sys_.RefParam().Chosen = false;
}

void frmFindKmcode::reject()
{
    sys_.RefParam().Chosen = false;
    QDialog::reject();
}

bool frmFindKmcode::eventFilter(QObject* o, QEvent* e)
{
    // The filter sees F2 before the line edit does; returning true ends the key there.
    if (o == Text1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        Command3->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmFindKmcode::confirm()
{
    QString code;
    try {
        code = sys_.ResolveKm(Text1->text().trimmed(), 2, true);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    // An empty code keeps the dialog open for another try, as an exception does.
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入合法的科目！"), ui::vbCritical, QStringLiteral("提示信息"));
        Text1->setFocus();
        return;
    }
    Text1->setText(code);
    // Both values are stored before accept() closes the dialog, so they are ready when exec()
    // returns.
    sys_.RefParam().Chosen = true;
    sys_.RefParam().Result1 = code;
    accept();
}

} // namespace gl

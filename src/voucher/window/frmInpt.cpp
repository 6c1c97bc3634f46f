/*
 * Asks for a name and a password and leaves the answer in its members. The caller runs the dialog
 * and then reads Succeeded and the two boxes; what was typed is not checked here.
 */
#include "frmInpt.h"
#include "voucher/window/PzWinUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::pz {

// With CustomizeWindowHint and only a title hint the window has no close button.
frmInpt::frmInpt(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmInpt"));
    setWindowTitle(QStringLiteral("输入信息"));
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("授权人"), this);
    auto* form = new QFormLayout(frame);
    Text2 = new QLineEdit(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text1 = new QLineEdit(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("姓名："), Text2);
    form->addRow(QStringLiteral("密码："), Text1);
    lay->addWidget(frame);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("放弃"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    lay->addLayout(row);
    // Both buttons only hide the form, so that the caller can read the boxes.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends the modal loop, so the caller finds it ready as soon as
        // exec() returns.
        Succeeded = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Esc reaches reject() without this handler; on a fresh dialog Succeeded is then still
        // false from its initialiser.
        Succeeded = false;
        reject();
    });
    EnterPressesButtons(this, cmdOK);
}

} // namespace gl::pz

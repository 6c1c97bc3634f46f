/*
 * Asks for a voucher type and number in a dialog, and opens the list of common digests or common
 * vouchers. The dialog ends through onOk or onCancel, and the close box is routed to onOk when the
 * entry can be accepted. voucherText joins the type stored by onOk with the number box, so it has
 * a type only after acceptance.
 */
#include "common/PzBr.h"
#include "platform/db/NumText.h"

#include "platform/session/SysObject.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/ui/MsgBox.h"
#include "common/core/Globals.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gl::common {

frmPzBr::frmPzBr(SysObject& sys, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPzBr"));
    setWindowTitle(QStringLiteral("凭证号参照"));
    cmbKind = new QComboBox(this);
    cmbKind->setObjectName(QStringLiteral("cmbKind"));
    txtNo = new QLineEdit(this);
    txtNo->setObjectName(QStringLiteral("txtNo"));
    txtNo->setMaxLength(5);
    // Digits only, full-width ones too (an input method in full-width mode types those).
    txtNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9０-９]*")), txtNo));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &frmPzBr::onOk);
    connect(Command2, &QPushButton::clicked, this, &frmPzBr::onCancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("凭证类别"), this), 0, 0);
    grid->addWidget(cmbKind, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("凭证号"), this), 1, 0);
    grid->addWidget(txtNo, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 2, 0, 1, 2);

    sys.FillSignCombo(cmbKind, false);
    // With no usable voucher type 确定 is disabled, which also makes closeEvent keep the window
    // open; 放弃 and Escape then remain as ways out.
    if (cmbKind->count() > 0 && !cmbKind->currentText().isEmpty()) txtNo->clear();
    else Command1->setEnabled(false);
}

QString frmPzBr::voucherText() const
{
    // The type "记 记账凭证" with the number 12 gives "记-12". The validator admits full-width digits,
    // hence foldWidth on the number.
    return strKindTxt.section(u' ', 0, 0).trimmed() + u'-' + foldWidth(txtNo->text());
}

void frmPzBr::onOk()
{
    // Five characters allow up to 99999, so the limit is checked here: 32766 passes, 32767 is
    // refused and the dialog stays open with its entry.
    if (gl::toNumber(txtNo->text()) >= 32767) {
        ui::MsgBox(QStringLiteral("凭证号不能超过32766"), ui::vbCritical, QStringLiteral("提示信息"), this);
        return;
    }
    strKindTxt = cmbKind->currentText();
    closing_ = true;
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

void frmPzBr::onCancel()
{
    closing_ = true;
    bCancel = true;
    done(QDialog::Rejected);
}

// Goes to onCancel so that Escape sets bCancel too. onCancel ends with done, not reject, which
// would call back into this override.
void frmPzBr::reject() { onCancel(); }

void frmPzBr::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        QDialog::closeEvent(e);
        return;
    }
    // The close box accepts the entry when it can be accepted; else the window stays.
    e->ignore();
    if (Command1->isEnabled()) onOk();
}

namespace {

void openCommon(QWidget* parent, int mode)
{
    if (!gSysObj) return;
    suite::CommonDigestDialog dlg(parent);
    dlg.HelpFile = gSysObj->Conns().HelpFile;
    dlg.Login = gLoginObj;
    dlg.SysObject = gSysObj.get();
    dlg.Mode = mode;
    dlg.Show();
}

} // namespace

void CallCyZy(QWidget* parent) { openCommon(parent, 0); }
// Takes the session from the caller but the login from gLoginObj. The dialog holds a plain pointer
// to sys, which must outlive Show.
void CallCyZy(SysObject& sys, QWidget* parent)
{
    suite::CommonDigestDialog dlg(parent);
    dlg.HelpFile = sys.Conns().HelpFile;
    dlg.Login = gLoginObj;
    dlg.SysObject = &sys;
    dlg.Mode = 0;
    dlg.Show();
}
void CallCyPz(QWidget* parent) { openCommon(parent, -1); }

} // namespace gl::common

/*
 * Asks for an account set, year, operator, password and date, and leaves the decision to a
 * callback given by the caller. The choices cascade: the set determines the years listed, and a
 * change of year moves the date. The callback's text decides the outcome: empty closes the dialog
 * as accepted, anything else is shown and the dialog stays open for another try.
 */
#include "LoginDialog.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl {

LoginDialog::LoginDialog(std::shared_ptr<DbConnection> sys, TryLogin tryLogin, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), try_(std::move(tryLogin))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("注册【总账】"));
    cboAcc = new QComboBox(this);
    cboAcc->setObjectName(QStringLiteral("cboAcc"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    dtpDate = new QDateEdit(QDate::currentDate(), this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账套："), cboAcc);
    form->addRow(QStringLiteral("会计年度："), cboYear);
    form->addRow(QStringLiteral("操作员："), txtUser);
    form->addRow(QStringLiteral("密码："), txtPassword);
    form->addRow(QStringLiteral("操作日期："), dtpDate);
    auto* box = new QDialogButtonBox(this);
    cmdOK = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(box);

    // Without a connection, or when the query fails, the dialog still opens, with the sets read so
    // far or none.
    if (sys_) {
        try {
            DbRecordset rs = sys_->OpenRecordset(QStringLiteral("SELECT cacc_id, cacc_name FROM ua_account ORDER BY cacc_id"));
            for (; !rs.Eof(); rs.MoveNext())
                cboAcc->addItem(QStringLiteral("[%1]%2").arg(rs.str(QStringLiteral("cacc_id")), rs.str(QStringLiteral("cacc_name"))),
                                rs.str(QStringLiteral("cacc_id")));
        } catch (const DbError&) {
        }
    }
    connect(cboAcc, &QComboBox::currentIndexChanged, this, [this] { fillYears(); });
    // Called directly because the signal was connected only after the sets were added, so their
    // selection has not filled the years.
    fillYears();
    // Connected after the first fill, so opening the dialog leaves today's date alone. The text is
    // empty while the list is being cleared, which gives 0 and is skipped. The first of the month
    // exists in every year, unlike 29 February: 2024-02-29 moved to 2023 becomes 2023-02-01.
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] {
        const int y = cboYear->currentText().toInt();
        if (y > 0 && dtpDate->date().year() != y) dtpDate->setDate(QDate(y, dtpDate->date().month(), 1));
    });
    txtUser->setFocus();
}

void LoginDialog::fillYears()
{
    // Cleared before the early return, so years of a previous set never remain when no set is
    // selected.
    cboYear->clear();
    if (!sys_ || cboAcc->currentIndex() < 0) return;
    try {
        DbRecordset rs = sys_->OpenRecordset(QStringLiteral("SELECT DISTINCT iyear FROM ua_period WHERE cacc_id = ? ORDER BY iyear"),
                                             {cboAcc->currentData().toString()});
        for (; !rs.Eof(); rs.MoveNext()) cboYear->addItem(QString::number(rs.integer(QStringLiteral("iyear"))));
    } catch (const DbError&) {
    }
    // The current year when the set has it, else the latest.
    const int idx = cboYear->findText(QString::number(QDate::currentDate().year()));
    // The years are in ascending order, so the last entry is the latest. An empty list gives -1,
    // which means no selection.
    cboYear->setCurrentIndex(idx >= 0 ? idx : cboYear->count() - 1);
}

void LoginDialog::accept()
{
    // The set is passed by the id stored with its entry, not by the text displayed. The operator
    // is trimmed but the password goes as typed, since spaces may belong to it.
    const QString err = try_(cboAcc->currentData().toString(), cboYear->currentText(), txtUser->text().trimmed(),
                             txtPassword->text(), dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (err.isEmpty()) {
        // The password is wiped on both paths, so the field does not keep it after the dialog
        // closes.
        txtPassword->clear();
        QDialog::accept();
        return;
    }
    ui::MsgBox(err, ui::vbExclamation, QStringLiteral("总账"));
    txtPassword->clear();
    txtPassword->setFocus();
}

} // namespace gl

/*
 * Builds a modal-style dialog that shows and edits one operator's voucher entry options, held in
 * the GL_VoucherOption row keyed by operator. The constructor creates the widgets first and then
 * fills them from the database, because the loading step writes straight into them. Nothing is
 * stored while the user clicks around: the widgets are the only working copy until OK sends them
 * back in a single UPDATE. A successful update closes the dialog as accepted, a database error
 * leaves it open, and Cancel closes it without touching the table.
 */
#include "frmPzOption.h"
#include "voucher/window/PzWinUtil.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
// The caption is decoded as UTF-8 because it holds Chinese text, while the object name is plain
// ASCII. The parent owns the returned box, so callers must not delete it.
QCheckBox* box(QWidget* parent, const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
} // namespace

frmOption::frmOption(const QString& operatorName, QWidget* parent) : QDialog(parent), operator_(operatorName)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("凭证选项设置"));
    auto* lay = new QVBoxLayout(this);

    auto* carry = new QGroupBox(QStringLiteral("自动携带上条分录信息"), this);
    auto* g = new QGridLayout(carry);
    chkDigest = box(carry, "chkDigest", "摘要");
    chkAssitem = box(carry, "chkAssitem", "辅助项");
    chkCode = box(carry, "chkCode", " 科目");
    chkSelf_define = box(carry, "chkSelf_define", "自定义项");
    chkSettle = box(carry, "chkSettle", "结算方式");
    chkSettle_date = box(carry, "chkSettle_date", "结算日期");
    chkSettle_id = box(carry, "chkSettle_id", "结算票号");
    chkExch_rate = box(carry, "chkExch_rate", " 汇率");
    chkAmount = box(carry, "chkAmount", "数量");
    chkName = box(carry, "chkName", "业务员");
    // List order sets the screen position only; loading and saving name each box explicitly, so
    // reordering here does not affect the stored columns.
    const QList<QCheckBox*> carried = {chkDigest, chkAssitem, chkCode, chkSelf_define, chkSettle,
                                       chkSettle_date, chkSettle_id, chkExch_rate, chkAmount, chkName};
    // Fills two columns row by row: index 6, chkSettle_id, lands in row 6 / 2 = 3, column 6 % 2 =
    // 0.
    for (int i = 0; i < carried.size(); ++i) g->addWidget(carried[i], i / 2, i % 2);
    lay->addWidget(carry);

    auto* ctl = new QGroupBox(QStringLiteral("凭证控制"), this);
    auto* cl = new QVBoxLayout(ctl);
    chkdisp_print = box(ctl, "chkdisp_print", "凭证打印显示打印界面");
    chkWbCheck = box(ctl, "chkWbCheck", "检查外币平衡");
    cl->addWidget(chkdisp_print);
    cl->addWidget(chkWbCheck);
    // Created without a parent; addLayout below hands it to the group's layout, which then owns
    // it.
    auto* sep = new QHBoxLayout;
    sep->addWidget(new QLabel(QStringLiteral("凭证打印辅助项所用分格符"), ctl));
    cboSepChar = new QComboBox(ctl);
    cboSepChar->setObjectName(QStringLiteral("cboSepChar"));
    cboSepChar->addItems({QString(), QStringLiteral("_"), QStringLiteral("/")});
    sep->addWidget(cboSepChar);
    cl->addLayout(sep);
    lay->addWidget(ctl);

    auto* dates = new QGroupBox(QStringLiteral("新增凭证日期"), this);
    auto* dl = new QHBoxLayout(dates);
    // Both radio buttons share the group box as parent, so Qt makes them mutually exclusive
    // without a QButtonGroup.
    OptLgnDate = new QRadioButton(QStringLiteral("登录日期"), dates);
    OptLgnDate->setObjectName(QStringLiteral("OptLgnDate"));
    OptSignDate = new QRadioButton(QStringLiteral("新增凭证类别最后一张日期"), dates);
    OptSignDate->setObjectName(QStringLiteral("OptSignDate"));
    dl->addWidget(OptLgnDate);
    dl->addWidget(OptSignDate);
    lay->addWidget(dates);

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
    connect(cmdOK, &QPushButton::clicked, this, &frmOption::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOption::cmdCancel_Click);

    loadRow();
    EnterPressesButtons(this, cmdOK);
}

// Copies the operator's row into the widgets. A database error is reported and leaves them as the
// constructor built them, with the dialog still usable.
void frmOption::loadRow()
{
    DbRecordset rs;
    try {
        rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM GL_VoucherOption WHERE operator = ?"), {operator_});
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("凭证"));
        return;
    }
    // A missing row is not an error: it gives cleared check boxes, the first separator entry and
    // OptSignDate.
    const bool has = rs.isValid() && !rs.Eof();
    // Pairs each check box with its column. A new option needs an entry here and also a column and
    // a value in the UPDATE of cmdOK_Click.
    const QList<QPair<QCheckBox*, const char*>> cols = {
        {chkDigest, "bdigest"}, {chkAssitem, "bassitem"}, {chkCode, "bcode"}, {chkSelf_define, "bself_define"},
        {chkSettle, "bsettle"}, {chkSettle_date, "bsettle_date"}, {chkSettle_id, "bsettle_id"},
        {chkExch_rate, "bexch_rate"}, {chkAmount, "bamount"}, {chkName, "bname"},
        {chkdisp_print, "bdisp_print"}, {chkWbCheck, "bWbCheck"}};
    for (const auto& [c, col] : cols) {
        const QString n = QString::fromLatin1(col);
        // The has test must come first so that no field is read without a current row. Null and 0
        // both clear the box; any other integer checks it.
        c->setChecked(has && !rs.isNull(n) && rs.integer(n) != 0);
    }
    if (!has || rs.isNull(QStringLiteral("cSepChar"))) {
        cboSepChar->setCurrentIndex(0);
    } else {
        // findText returns -1 for a stored separator that is not in the list, which leaves the
        // combo with no selection; cmdOK_Click tests for that index.
        cboSepChar->setCurrentIndex(cboSepChar->findText(rs.str(QStringLiteral("cSepChar")).trimmed()));
    }
    // Only the exact, case-sensitive text "LoginDate" selects OptLgnDate; any other value falls to
    // OptSignDate.
    const QString nd = has ? rs.str(QStringLiteral("cNewDate")).trimmed() : QString();
    (nd == QLatin1String("LoginDate") ? OptLgnDate : OptSignDate)->setChecked(true);
}

void frmOption::cmdOK_Click()
{
    auto v = [](QCheckBox* c) { return c->isChecked() ? 1 : 0; };
    try {
        // Placeholders are bound by position, so the value list must keep the column order: twelve
        // 0/1 flags, the separator, the date mode, then the operator for the WHERE clause.
        acc().Execute(QStringLiteral("UPDATE GL_VoucherOption SET bdigest = ?, bassitem = ?, bcode = ?, bself_define = ?, bsettle = ?, "
                                     "bsettle_date = ?, bsettle_id = ?, bexch_rate = ?, bamount = ?, bname = ?, bdisp_print = ?, "
                                     "bWbCheck = ?, cSepChar = ?, cNewDate = ? WHERE operator = ?"),
                      {v(chkDigest), v(chkAssitem), v(chkCode), v(chkSelf_define), v(chkSettle), v(chkSettle_date),
                       v(chkSettle_id), v(chkExch_rate), v(chkAmount), v(chkName), v(chkdisp_print), v(chkWbCheck),
                       cboSepChar->currentIndex() < 0 ? QString() : cboSepChar->currentText(),
                       OptSignDate->isChecked() ? QStringLiteral("SignDate") : QStringLiteral("LoginDate"), operator_});
    } catch (const DbError& e) {
        // Returning before accept() keeps the dialog open with the user's choices intact, so OK
        // can be tried again.
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("凭证"));
        return;
    }
    accept();
}

void frmOption::cmdCancel_Click() { reject(); }

} // namespace gl::pz

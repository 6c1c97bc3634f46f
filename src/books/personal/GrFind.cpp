/*
 * Builds the search dialogs and runs the row search that their answers can feed. A dialog keeps
 * what was typed until 确认, then turns it into codes through the session, stores them in its public
 * find fields and accepts, so a caller should read those fields after acceptance. A code left
 * empty drops out of the comparison in GrFindRow, which is how one filled box is enough to find a
 * row.
 */
#include "books/personal/GrFind.h"

#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <tuple>

namespace gl::books::personal {

namespace {

// A code of a box, or the text as typed when it names none.
QString grFindCode(SysObject* sys, QLineEdit* box, bool person)
{
    const QString t = box->text().trimmed();
    // Without a session nothing can be resolved, so the typed text itself is returned.
    if (t.isEmpty() || !sys) return t;
    const QString code = person ? sys->ResolvePerson(t, 0) : sys->ResolveDept(t, 0);
    return code.isEmpty() ? t : code;
}

// 确认 and 取消 in the last row of the dialog's grid; Enter presses 确认, Esc cancels.
std::pair<QPushButton*, QPushButton*> grFindButtons(QDialog* d, QGridLayout* g, int row, std::function<void()> ok)
{
    auto* okButton = new QPushButton(QStringLiteral("确认"), d);
    okButton->setObjectName(QStringLiteral("cmdOk"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), d);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    okButton->setDefault(true);
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(okButton);
    line->addWidget(cancel);
    g->addLayout(line, row, 0, 1, 2);
    // The click does not close the dialog by itself; the handler decides whether to accept, so a
    // refused entry leaves the dialog open with its text kept.
    QObject::connect(okButton, &QPushButton::clicked, d, std::move(ok));
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return {okButton, cancel};
}

void grFindEmpty(QLineEdit* focus)
{
    ui::MsgBox(QStringLiteral("查询条件不能为空！"), ui::vbInformation, QStringLiteral("提示信息"));
    focus->setFocus();
}

} // namespace

frmGrKmFind::frmGrKmFind(SysObject* sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmGrKmFind"));
    setWindowTitle(QStringLiteral("查找"));
    auto* g = new QGridLayout(this);
    txtBm = new QLineEdit(this);
    txtBm->setObjectName(QStringLiteral("txtBm"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdBmNext = ReferButton(this, QStringLiteral("cmdBmNext"), sys_, txtBm, [] { return int(common::rfDept); }, 204);
    cmdNameNext = PicturedButton(LookupButton(this, "cmdNameNext", [this] { pickPerson(); }), 204);
    PressOnF2(txtName, cmdNameNext, false);
    g->addWidget(new QLabel(QStringLiteral("部门"), this), 0, 0);
    g->addWidget(WithButton(this, txtBm, cmdBmNext), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("个人"), this), 1, 0);
    g->addWidget(WithButton(this, txtName, cmdNameNext), 1, 1);
    std::tie(cmdOk, cmdCancel) = grFindButtons(this, g, 2, [this] { cmdOk_Click(); });
}

// The persons listed are those of the department typed in 部门 (by code or name); a chosen
// person's department then shows there.
void frmGrKmFind::pickPerson()
{
    QVariant dept;
    const QString typedDept = txtBm->text().trimmed();
    // ResolveDept with 0 turns a code or name into the code. When the box is empty, dept stays an
    // invalid QVariant, so no department is handed over.
    if (sys_ && !typedDept.isEmpty()) dept = sys_->ResolveDept(typedDept, 0);
    QString text = txtName->text().trimmed(), code;
    QVariant name;
    common::ShowRefer(common::referContextOf(sys_), common::rfPerson, text, code, name, &dept);
    // An empty code means no person was chosen, and both boxes keep their text. Otherwise the box
    // takes the name, which cmdOk_Click later resolves back to a code.
    if (!code.isEmpty()) {
        txtName->setText(name.toString());
        const QString handed = dept.toString().trimmed();
        // With 1 ResolveDept gives the text to show; if it gives none, the department as handed
        // back is shown instead.
        const QString shown = sys_ ? sys_->ResolveDept(handed, 1) : QString();
        txtBm->setText(shown.isEmpty() ? handed : shown);
    }
    txtName->setFocus();
}

void frmGrKmFind::cmdOk_Click()
{
    // Spaces count as empty, and one filled box is enough.
    if (txtBm->text().trimmed().isEmpty() && txtName->text().trimmed().isEmpty()) {
        grFindEmpty(txtBm);
        return;
    }
    findPerson = grFindCode(sys_, txtName, true);
    findDept = grFindCode(sys_, txtBm, false);
    accept();
}

frmGrBmFind::frmGrBmFind(SysObject* sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmGrBmFind"));
    setWindowTitle(QStringLiteral("查找"));
    auto* g = new QGridLayout(this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdNameNext = ReferButton(this, QStringLiteral("cmdNameNext"), sys_, txtName, [] { return int(common::rfPerson); }, 204);
    g->addWidget(new QLabel(QStringLiteral("个人："), this), 0, 0);
    g->addWidget(WithButton(this, txtName, cmdNameNext), 0, 1);
    std::tie(cmdOk, cmdCancel) = grFindButtons(this, g, 1, [this] { cmdOk_Click(); });
}

void frmGrBmFind::cmdOk_Click()
{
    if (txtName->text().trimmed().isEmpty()) {
        grFindEmpty(txtName);
        return;
    }
    findPerson = grFindCode(sys_, txtName, true);
    accept();
}

// Cells are trimmed before the comparison but the key texts are not, so callers must pass them
// without outer spaces. The whole cell has to match: "01" does not find "0101". If every key text
// is empty, row 0 is returned, or -1 when there are no rows.
int GrFindRow(const QVector<BookRow>& rows, const QList<GrFindKey>& keys)
{
    for (int i = 0; i < rows.size(); ++i) {
        bool all = true;
        for (const GrFindKey& k : keys)
            if (!k.text.isEmpty() && rows[i].cell(k.col).trimmed() != k.text) all = false;
        if (all) return i;
    }
    return -1;
}

} // namespace gl::books::personal

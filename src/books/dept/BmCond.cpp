/*
 * Provides one condition dialog for six kinds of department book. hasAccount, hasRange and
 * hasMonths decide which boxes are built, and later code either tests a box pointer for null or
 * relies on the same questions. OK runs check(), which fills a BmQuery and stops at the first
 * refusal; only a complete query goes on to the deptproj helpers that open the book. items() and
 * applyItems() store and reload conditions by item number, so their numbering must agree for every
 * kind. showQuery() puts an existing query back into the boxes.
 */
#include "books/dept/BmCond.h"

#include "books/deptproj/DeptProjDialog.h"
#include "books/frame/BookServices.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NumText.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gl::books::dept {

namespace {

QString bmCondKey(BmKind k)
{
    // The enum value is the index, so the order must follow BmKind, here and in bmCondName. Index
    // 3, for instance, gives "BMK" here and "frmBmKmMXZCon" there; a new kind needs an entry in
    // both arrays, or the read goes past the end.
    static const char* keys[] = {"BZK", "BZB", "BZS", "BMK", "BMB", "BMS"};
    return QLatin1String(keys[int(k)]);
}

} // namespace

QString bmCondName(BmKind k)
{
    static const char* names[] = {"frmBmKmZZCon", "frmBmBmZZCon", "frmBmSLZZCon", "frmBmKmMXZCon", "frmBmMxzCon", "frmBmSLMxzCon"};
    return QLatin1String(names[int(k)]);
}

BmCondDialog::BmCondDialog(BmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent)
    : CondDialog(std::move(sys), bmCondKey(kind), parent), kind_(kind)
{
    setObjectName(bmCondName(kind));
    setWindowTitle(bmCaption(kind) + QStringLiteral("条件"));
    QGridLayout* g = conditionColumns(nullptr);
    // The row number advances only when a row is really placed, so a kind without account or
    // months leaves no gap in the grid.
    int row = 0;
    if (hasAccount()) {
        cboKM = condCombo(this, QStringLiteral("cboKM"));
        if (sys_) cboKM->addItems(BmAccounts(*sys_));
        g->addWidget(new QLabel(QStringLiteral("科目"), this), row, 0);
        g->addWidget(cboKM, row++, 1, 1, 3);
    }
    g->addWidget(new QLabel(QStringLiteral("部门"), this), row, 0);
    // A department box with its lookup (the button or F2).
    auto deptBox = [this](const char* name, const char* button) {
        QLineEdit* box = condEdit(this, QLatin1String(name));
        QPushButton* b = LookupButton(this, button, [box] { PickArchive(box, common::rfDept, nullptr, true); });
        PressOnF2(box, b);
        // Two things come back: the box itself, kept as a member to read and write, and the widget
        // holding box and button, which goes into the grid.
        return std::make_pair(box, WithButton(this, box, b));
    };
    if (hasRange()) {
        const auto [b1, w1] = deptBox("txtBm1", "cmdBmRef1");
        const auto [b2, w2] = deptBox("txtBm2", "cmdBmRef2");
        txtBm1 = b1;
        txtBm2 = b2;
        g->addWidget(w1, row, 1);
        g->addWidget(new QLabel(QStringLiteral("__"), this), row, 2);
        g->addWidget(w2, row++, 3);
    } else {
        const auto [b, w] = deptBox("txtBm", "cmdBmRef");
        txtBm = b;
        g->addWidget(w, row++, 1, 1, 3);
    }
    if (hasMonths()) {
        cboMonth1 = condCombo(this, QStringLiteral("cboMonth1"));
        cboMonth2 = condCombo(this, QStringLiteral("cboMonth2"));
        if (sys_) fillMonthRange(*sys_, cboMonth1, cboMonth2);
        addMonthRow(this, g, row++, cboMonth1, cboMonth2);
    }
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdCancel, [this] { cmdOK_Click(); });
    resize(600, 280);
    // The root disables 保存 and 删除; in 部门科目明细账 保存 adds a condition as 增加 does.
    setSavedConditionRules(kind == BmKind::KmMXZ, true);
    // The tree is filled last, when the boxes that a saved condition writes to exist.
    fillTree();
}

QString BmCondDialog::deptOf(QLineEdit* box) const
{
    QString t = box->text().trimmed();
    if (t.isEmpty() || !sys_) return QString();
    // A box normally shows "code name", so the part before the first space is the code: "D01
    // Sales" gives "D01".
    if (t.contains(QLatin1Char(' '))) t = t.section(QLatin1Char(' '), 0, 0);
    // The code is tried as typed first and in folded width only when that finds nothing, so an
    // exact match wins. An empty result can mean an empty box, no session or an unknown
    // department; check() tests for an empty box beforehand to tell these apart.
    const QString code = sys_->ResolveDept(t, 0);
    // A code typed in full-width digits is the same code.
    return code.isEmpty() ? sys_->ResolveDept(gl::foldWidth(t), 0) : code;
}

bool BmCondDialog::check(BmQuery& q)
{
    // The query is filled step by step, so after a false result it may be half complete and must
    // not be used.
    if (!sys_) return false;
    // Shows the message, then moves the focus, and returns false so that a failed check can leave
    // check() in one statement.
    auto refuse = [](QWidget* focus, const QString& text, int icon = ui::vbInformation) {
        ui::MsgBox(text, icon);
        if (focus) focus->setFocus();
        return false;
    };
    if (hasAccount()) {
        if (cboKM->currentIndex() < 0 || cboKM->currentText().trimmed().isEmpty())
            return kind_ == BmKind::SLMxz ? refuse(cboKM, QStringLiteral("科目为空!"), ui::vbCritical)
                 : kind_ == BmKind::KmMXZ ? refuse(cboKM, QStringLiteral("没有所选科目!"))
                                          : refuse(cboKM, QStringLiteral("所选科目为空,请重输!"));
        // The entries of the account box start with the code, which ends at the first space.
        q.code = cboKM->currentText().section(QLatin1Char(' '), 0, 0);
    }
    const BmDeptRights rights = BmReadRights(*sys_);
    // Writes the resolved code and name back into the box. The refusals further down cut the name
    // out of this text, so show must run before them.
    auto show = [this](QLineEdit* box, const QString& code) {
        DeptRec d;
        sys_->GetDept(code, d);
        box->setText(code + QLatin1Char(' ') + d.Name);
    };
    if (hasRange()) {
        for (QLineEdit* box : {txtBm1, txtBm2}) {
            // An empty box leaves the range open on that side, and its field in the query stays
            // empty.
            if (box->text().trimmed().isEmpty()) continue;
            const QString code = deptOf(box);
            if (code.isEmpty()) return refuse(box, QStringLiteral("部门非法,请重输!"));
            show(box, code);
            (box == txtBm1 ? q.deptFrom : q.deptTo) = code;
        }
        // 部门科目总账 compares the codes by character code; 部门科目明细账 without regard to letter case.
        const Qt::CaseSensitivity cs = kind_ == BmKind::KmMXZ ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // From "a1" to "B1" passes without regard to case, since b follows a. By character code
        // "B" (66) comes before "a" (97), so the same pair is refused. The comparison needs both
        // ends; an open range has no order to check.
        if (!q.deptFrom.isEmpty() && !q.deptTo.isEmpty() && q.deptTo.compare(q.deptFrom, cs) < 0)
            return refuse(txtBm2, QStringLiteral("部门2编码不应小于部门1编码,请重输!"));
        // section from 1 on takes everything after the first space, so a name that itself contains
        // spaces appears whole in the message.
        if (!q.deptFrom.isEmpty() && !rights.allows(q.deptFrom))
            return refuse(txtBm1, QStringLiteral("此操作员无部门：") + txtBm1->text().section(QLatin1Char(' '), 1) + QStringLiteral("的权限"));
        // Only this kind names the upper department in a refusal of its own; the other range book
        // leaves it to the range check below.
        if (kind_ == BmKind::KmMXZ && !q.deptTo.isEmpty() && !rights.allows(q.deptTo))
            return refuse(txtBm2, QStringLiteral("此操作员无部门：") + txtBm2->text().section(QLatin1Char(' '), 1) + QStringLiteral("的权限"));
        // Every department of the range must be readable (open ends take every department on that side).
        if (rights.limited) {
            DataAuth auth;
            auth.Init(sys_->AccConn(), sys_->CurUser().Id, false);
            QString prompt;
            // The check fills prompt with the reason, which is then shown as it stands.
            if (!common::CheckRangeAuth(auth, *sys_->AccConn(), common::AuthDepartment, q.deptFrom, q.deptTo, prompt)) return refuse(txtBm1, prompt);
        }
    } else {
        // The books for a single department have no open form: an empty box is refused here,
        // before deptOf would return the same empty code as for an unknown one.
        if (txtBm->text().trimmed().isEmpty())
            return refuse(txtBm, kind_ == BmKind::Mxz ? QStringLiteral("部门非法!") : QStringLiteral("所选部门为空,请重输!"),
                          kind_ == BmKind::Mxz ? ui::vbCritical : ui::vbNoIcon);
        q.dept = deptOf(txtBm);
        if (q.dept.isEmpty())
            return refuse(txtBm, kind_ == BmKind::SLZZ ? QStringLiteral("输入有误，请重输!") : QStringLiteral("输入有误,请重输!"));
        show(txtBm, q.dept);
        if (!rights.allows(q.dept))
            return refuse(txtBm, QStringLiteral("此操作员无部门：") + txtBm->text().section(QLatin1Char(' '), 1) + QStringLiteral("的权限"));
    }
    if (hasAccount() && !BmAccountAllowed(*sys_, q.code))
        return refuse(cboKM, QStringLiteral("此操作员无科目编码") + q.code + QStringLiteral("的权限"));
    q.include = chkInclude->isChecked();
    if (hasMonths()) {
        q.m1 = cboMonth1->currentData().toInt();
        q.m2 = cboMonth2->currentData().toInt();
        // An entry without a month number as its data yields 0, and its position is used instead:
        // the first entry, index 0, counts as month 1.
        if (q.m1 <= 0) q.m1 = cboMonth1->currentIndex() + 1;
        if (q.m2 <= 0) q.m2 = cboMonth2->currentIndex() + 1;
        if (q.m2 < q.m1) return refuse(cboMonth2, QStringLiteral("起始月份不能大于终止月份！"));
    } else {
        // Without month boxes the query spans the whole year.
        q.m1 = 1;
        q.m2 = 12;
    }
    // A condition without entries opens no empty book (部门三栏总账 opens in any case).
    switch (kind_) {
    // The account books are tested by account alone, the department books by department alone and
    // SLMxz by both. The months are not passed on, so a chosen span without entries still opens
    // its book.
    case BmKind::KmZZ:
    case BmKind::KmMXZ:
        if (!BmHasEntries(*sys_, q.code, QString(), q.include, false)) return refuse(cboKM, QStringLiteral("没有数据!请重选科目."));
        break;
    case BmKind::BmZZ:
        if (!BmHasEntries(*sys_, QString(), q.dept, q.include, true)) return refuse(txtBm, QStringLiteral("没有数据!请重选部门."));
        break;
    case BmKind::Mxz:
        if (!BmHasEntries(*sys_, QString(), q.dept, q.include, true))
            return refuse(txtBm, QStringLiteral("没有数据!请重输部门编码."), ui::vbNoIcon);
        break;
    case BmKind::SLMxz:
        if (!BmHasEntries(*sys_, q.code, q.dept, q.include, true))
            return refuse(txtBm, QStringLiteral("没有数据!请重输科目或部门."), ui::vbNoIcon);
        break;
    case BmKind::SLZZ: break;
    }
    return true;
}

QList<CondItem> BmCondDialog::items() const
{
    const QString km = cboKM ? cboKM->currentText().section(QLatin1Char(' '), 0, 0) + QLatin1Char('%') : QString();
    const QString bm = txtBm ? txtBm->text().trimmed().section(QLatin1Char(' '), 0, 0) : QString();
    // Account and department are stored with a trailing %, so "D01 Sales" becomes "D01%". The kind
    // Mxz keeps the bare "D01", and an empty box gives just "%".
    const QString bmLike = kind_ == BmKind::Mxz ? bm : bm + QLatin1Char('%');
    const QString inc = chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString mo1 = cboMonth1 ? cboMonth1->currentText() : QString(), mo2 = cboMonth2 ? cboMonth2->currentText() : QString();
    switch (kind_) {
    case BmKind::KmZZ:
    case BmKind::KmMXZ:
        // The ends of the range are stored as the full text of their boxes, without a %; setDept
        // in applyItems copes with both forms.
        return {condItem(1, km), condItem(2, mo1), condItem(3, mo2), condItem(4, inc), condItem(5, txtBm1->text()),
                condItem(6, txtBm2->text())};
    case BmKind::BmZZ:
    case BmKind::Mxz: return {condItem(1, bmLike), condItem(2, mo1), condItem(3, mo2), condItem(4, inc)};
    // The same number means different things by kind: item 3 is the unposted flag here but the
    // last month in the books above. Renumbering would load conditions saved earlier into the
    // wrong boxes.
    case BmKind::SLZZ: return {condItem(1, km), condItem(2, bmLike), condItem(3, inc)};
    case BmKind::SLMxz: return {condItem(1, km), condItem(2, bmLike), condItem(3, mo1), condItem(4, mo2), condItem(5, inc)};
    }
    return {};
}

void BmCondDialog::applyItems(const QList<CondItem>& items)
{
    auto setAccount = [this](const QString& v) {
        const QString code = v.endsWith(QLatin1Char('%')) ? v.chopped(1) : v;
        // An account no longer in the list falls back to the first entry; with an empty list
        // nothing is selected.
        int at = 0;
        for (int i = 0; i < cboKM->count(); ++i)
            if (cboKM->itemText(i).section(QLatin1Char(' '), 0, 0) == code) at = i;
        cboKM->setCurrentIndex(cboKM->count() ? at : -1);
    };
    auto setDept = [this](QLineEdit* box, const QString& v) {
        // Cutting at % and then at the space reduces both "D01%" and "D01 Sales" to "D01", and the
        // name is looked up afresh, so a renamed department shows its present name. If the code is
        // not found, the stored text goes in unchanged.
        const QString code = v.section(QLatin1Char('%'), 0, 0).section(QLatin1Char(' '), 0, 0);
        DeptRec d;
        box->setText(!code.isEmpty() && sys_ && sys_->GetDept(code, d) ? code + QLatin1Char(' ') + d.Name : v);
    };
    auto setMonth = [](QComboBox* box, const QString& v) {
        if (box) selectComboText(box, v);
    };
    // Items are matched by number and not by position, so their order does not matter, and a box
    // whose item is absent keeps its content.
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        const int n = i.ObjectNum;
        switch (kind_) {
        case BmKind::KmZZ:
        case BmKind::KmMXZ:
            if (n == 1) setAccount(v);
            if (n == 2) setMonth(cboMonth1, v);
            if (n == 3) setMonth(cboMonth2, v);
            if (n == 4) chkInclude->setChecked(v.toInt() != 0);
            if (n == 5) setDept(txtBm1, v);
            if (n == 6) setDept(txtBm2, v);
            break;
        case BmKind::BmZZ:
        case BmKind::Mxz:
            if (n == 1) setDept(txtBm, v);
            if (n == 2) setMonth(cboMonth1, v);
            if (n == 3) setMonth(cboMonth2, v);
            if (n == 4) chkInclude->setChecked(v.toInt() != 0);
            break;
        case BmKind::SLZZ:
            if (n == 1) setAccount(v);
            if (n == 2) setDept(txtBm, v);
            if (n == 3) chkInclude->setChecked(v.toInt() != 0);
            break;
        case BmKind::SLMxz:
            if (n == 1) setAccount(v);
            if (n == 2) setDept(txtBm, v);
            if (n == 3) setMonth(cboMonth1, v);
            if (n == 4) setMonth(cboMonth2, v);
            if (n == 5) chkInclude->setChecked(v.toInt() != 0);
            break;
        }
    }
}

void BmCondDialog::showQuery(const BmQuery& q)
{
    // Unlike applyItems, an account that is not in the list leaves the current selection alone.
    if (cboKM)
        for (int i = 0; i < cboKM->count(); ++i)
            if (cboKM->itemText(i).section(QLatin1Char(' '), 0, 0) == q.code) cboKM->setCurrentIndex(i);
    auto setDept = [this](QLineEdit* box, const QString& code) {
        if (!box) return;
        DeptRec d;
        // An empty code clears the box, a known one shows "code name", and an unknown one stands
        // alone without a name.
        box->setText(code.isEmpty() ? QString() : sys_ && sys_->GetDept(code, d) ? code + QLatin1Char(' ') + d.Name : code);
    };
    setDept(txtBm, q.dept);
    setDept(txtBm1, q.deptFrom);
    setDept(txtBm2, q.deptTo);
    // The query holds month numbers, so the choice goes by the data of the entry, while saved
    // conditions hold the displayed text and are matched by that.
    if (cboMonth1) selectComboData(cboMonth1, q.m1);
    if (cboMonth2) selectComboData(cboMonth2, q.m2);
    chkInclude->setChecked(q.include);
}

namespace {

deptproj::CondBook bmCondBook(BmKind k)
{
    // Gathers what the shared deptproj helpers need to handle this book. The kind is captured by
    // value, so the callbacks stay valid after this function returns. The cast requires that the
    // widget passed in is a BmWindow, as the windows of these books are.
    return {bmFunctionId(k), [k]() -> QWidget* { return openBmWindow(k); },
            [](QWidget* w, QDialog* d) { static_cast<BmWindow*>(w)->setCondDialog(d); }, k == BmKind::SLMxz};
}

} // namespace

void BmCondDialog::cmdOK_Click()
{
    BmQuery q;
    // After a refusal the dialog stays open with the focus on a box to correct.
    if (!check(q)) return;
    // The callback holds q by reference, so it may run only during this call; keeping it for later
    // would leave it pointing at a dead local.
    deptproj::AcceptCondDialog(this, bmCondBook(kind_), [this, &q](bool taskBegun) -> QWidget* { return showBmBook(kind_, q, taskBegun); });
}

void BmCondDialog::reject()
{
    // Without its book window the dialog ends the function's task.
    deptproj::RejectCondDialog(this, bmCondBook(kind_));
}

void ShowBmCond(BmKind k)
{
    // The session is fetched when the dialog is created, not when this callback is set up.
    deptproj::ShowCondDialog(bmCondBook(k), [k](QWidget* parent) -> QDialog* { return new BmCondDialog(k, bookSession(), parent); });
}

} // namespace gl::books::dept

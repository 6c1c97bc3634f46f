// The condition dialogs of the clearing windows: customers and suppliers (FrmYeKHQL1) and
// persons (frmGRWLLQTJ), with their rights checks and saved conditions.
#include "books/clearing/ClearWindow.h"

#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/MenuFlag.h"
#include "books/personal/GrEngine.h"
#include "common/ArchiveLookup.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace gl::books::clearing {

namespace {

// Plain notice for cases where no box needs the focus back; clearCondRefuse is the counterpart
// that names a box.
void clearCondInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// Returns false in every case, so resolveBox can pass it on as its own result and the void OK
// handlers can leave with return void(...). The focus moves after the message call has returned; a
// null focus leaves it where it is.
bool clearCondRefuse(QWidget* focus, const QString& text, int icon = ui::vbInformation)
{
    ui::MsgBox(text, icon, QStringLiteral("提示信息"));
    if (focus) focus->setFocus();
    return false;
}

// Boxes where an apostrophe typed has no effect.
void clearNoQuote(QLineEdit* box)
{
    // The pattern has to match the whole text, so an apostrophe typed or pasted is rejected.
    // setText from code is not held back by a validator, so saved conditions and resolved names
    // still go in as they are. The box is the validator's parent and deletes it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), box));
}

// The months of the year from first to 12 into a combo (data: month).
void clearFillMonths(SysObject& sys, QComboBox* box, int first)
{
    // A first month of 0 or less starts at 1. MonthText counts from 0 while the item data counts
    // from 1: first = 4 gives nine items with data 4 to 12, and index 8, month 12, is selected.
    // With first above 12 nothing is added, the index is -1 and currentData().toInt() in the OK
    // handlers yields 0.
    for (int m = std::max(1, first); m <= 12; ++m) box->addItem(sys.Periods().MonthText(m - 1), m);
    box->setCurrentIndex(box->count() - 1);
}

// The operator's right on an account (account rights in force): refused with its prompt.
bool clearAccountAllowed(SysObject& sys, const QString& account)
{
    // The message is built here from the account code and shown before returning, so a caller has
    // nothing left to do on false but leave.
    QString prompt;
    if (personal::GrCheckRight(sys, QStringLiteral("code"), account, prompt)) return true;
    clearCondInfo(QStringLiteral("此操作员无科目编码") + account + QStringLiteral("的权限"));
    return false;
}

ClearWindow* clearWindowFor(std::shared_ptr<SysObject> sys, ClearKind kind)
{
    // There is one window per kind: an open one is reused and gets the new condition, and sys is
    // consumed only when none is open. WA_DeleteOnClose makes a new window delete itself, so the
    // pointer returned is good only until the user closes it.
    ClearWindow* w = ClearWindow::openWindow(kind);
    if (!w) {
        w = new ClearWindow(std::move(sys), kind);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    return w;
}

// The same key goes to the CondDialog constructor and to lastCondition in the OK handlers, so both
// have to take it from here. Each kind has its own key because the item numbers mean different
// things in the two dialogs.
QString clearCondKey(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("KHLQ");
    case ClearKind::Supplier: return QStringLiteral("GYLQ");
    default: return QStringLiteral("GRLQ");
    }
}

} // namespace

// ---------------------------------------------------------------- customers and suppliers

FrmYeKHQL1::FrmYeKHQL1(std::shared_ptr<SysObject> sys, ClearKind kind, QWidget* parent)
    : CondDialog(std::move(sys), clearCondKey(kind), parent), kind_(kind)
{
    // Order matters below: the widgets are built and laid out, then the signals are connected, and
    // the combos are filled last, so that filling the accounts already drives accountChosen with
    // every box in place.
    setObjectName(QStringLiteral("FrmYeKHQL1"));
    setWindowTitle(clearWindowCaption(kind));
    const bool cus = kind == ClearKind::Customer;
    QGridLayout* g = conditionColumns(nullptr);
    Combkm = condCombo(this, QStringLiteral("Combkm"));
    cboMonth = condCombo(this, QStringLiteral("cboMonth"));
    cboType = condCombo(this, QStringLiteral("cboType"));
    Txtkh = condEdit(this, QStringLiteral("Txtkh"));
    txtBM = condEdit(this, QStringLiteral("txtBM"));
    txtXm = condEdit(this, QStringLiteral("txtXm"));
    txtPH = condEdit(this, QStringLiteral("txtPH"));
    for (QLineEdit* b : {Txtkh, txtBM, txtXm, txtPH}) clearNoQuote(b);
    // The archive is fixed by the kind when the dialog is built; one dialog object never changes
    // between customers and suppliers.
    ComdCZ = LookupButton(this, "ComdCZ", [this, cus] { PickArchive(Txtkh, cus ? common::rfCustomer : common::rfVendor, nullptr, true); });
    cmdBMRef = LookupButton(this, "cmdBMRef", [this] { PickArchive(txtBM, common::rfDept, nullptr, true); });
    // cItemClass is read when the button is clicked, not when it is made, so the lookup follows
    // the account chosen at that moment.
    cmdXmRef = LookupButton(this, "cmdXmRef", [this] {
        if (sys_) PickProject(*sys_, cItemClass, txtXm);
    });
    PressOnF2(Txtkh, ComdCZ);
    PressOnF2(txtBM, cmdBMRef);
    PressOnF2(txtXm, cmdXmRef);
    // Routes the key presses of these two boxes through eventFilter, where Enter resolves the
    // typed text instead of reaching the dialog.
    txtBM->installEventFilter(this);
    txtXm->installEventFilter(this);
    chkLQ = condCheck(this, QStringLiteral("chkLQ"), QStringLiteral("显示已两清"));
    chkBM = condCheck(this, QStringLiteral("chkBM"), QStringLiteral("按部门相同两清"));
    chkXm = condCheck(this, QStringLiteral("chkXm"), QStringLiteral("按项目相同两清"));
    chkPH = condCheck(this, QStringLiteral("chkPH"), QStringLiteral("按票号相同两清"));
    chkZR = condCheck(this, QStringLiteral("chkZR"), QStringLiteral("专认勾对"));
    chkZB = condCheck(this, QStringLiteral("chkZB"), QStringLiteral("逐笔勾对"));
    chkQE = condCheck(this, QStringLiteral("chkQE"), QStringLiteral("全额勾对"));
    // The three automatic stages start ticked; applyItems may change them afterwards from a saved
    // condition.
    for (QCheckBox* b : {chkZR, chkZB, chkQE}) b->setChecked(true);
    auto radio = [this](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    OptDW = radio("OptDW", QStringLiteral(" 日期"));
    OptBM = radio("OptBM", QStringLiteral(" 部门"));
    OptXM = radio("OptXM", QStringLiteral(" 项目"));
    OptYWY = radio("OptYWY", QStringLiteral("业务员"));
    // The later layout calls move the four buttons into one group box, and buttons with the same
    // parent exclude each other. One is checked from the start, so items() and cmdOK_Click find a
    // display mode.
    OptDW->setChecked(true);
    // The index is what is saved and sent as clearedType: 0 lists cleared entries of both sorts, 1
    // those with marks 1 to 12, 2 those with marks 13 to 24. Reordering the texts would change
    // what the engine selects.
    cboType->addItems({QStringLiteral("全部"), QStringLiteral("自动"), QStringLiteral("手工")});
    cboType->setEnabled(false);

    // row is advanced by the last widget of a line only, so the label and the boxes before it
    // share the same grid row.
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("科目"), this), row, 0);
    g->addWidget(Combkm, row++, 1, 1, 3);
    g->addWidget(new QLabel(cus ? QStringLiteral("客户") : QStringLiteral("供应商"), this), row, 0);
    g->addWidget(WithButton(this, Txtkh, ComdCZ), row++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("截止月份"), this), row, 0);
    g->addWidget(cboMonth, row, 1);
    g->addWidget(chkLQ, row, 2);
    g->addWidget(cboType, row++, 3);
    auto* show = new QGroupBox(QStringLiteral("显示方式"), this);
    auto* sh = new QHBoxLayout(show);
    for (QRadioButton* r : {OptDW, OptBM, OptXM, OptYWY}) sh->addWidget(r);
    g->addWidget(show, row++, 0, 1, 4);
    auto* ways = new QGroupBox(QStringLiteral("自动勾对方式"), this);
    auto* wg = new QGridLayout(ways);
    wg->addWidget(chkZR, 0, 0);
    wg->addWidget(chkZB, 0, 1);
    wg->addWidget(chkQE, 0, 2);
    wg->addWidget(chkBM, 1, 0);
    wg->addWidget(WithButton(this, txtBM, cmdBMRef), 1, 1, 1, 2);
    wg->addWidget(chkXm, 2, 0);
    wg->addWidget(WithButton(this, txtXm, cmdXmRef), 2, 1, 1, 2);
    wg->addWidget(chkPH, 3, 0);
    wg->addWidget(txtPH, 3, 1, 1, 2);
    g->addWidget(ways, row++, 0, 1, 4);
    CmdOK = condButton(this, QStringLiteral("CmdOK"), QStringLiteral("确定"));
    CmdCancel = condButton(this, QStringLiteral("CmdCancel"), QStringLiteral("取消"));
    finishColumns(CmdOK, CmdCancel, [this] { cmdOK_Click(); });

    // toggled also fires when applyItems sets the box from code, so the type combo follows
    // restored conditions as well as clicks.
    connect(chkLQ, &QCheckBox::toggled, cboType, &QWidget::setEnabled);
    connect(Combkm, &QComboBox::currentIndexChanged, this, [this] { accountChosen(); });
    // clicked, unlike toggled, does not fire on setChecked. The handler itself unticks boxes, so
    // this keeps it from running again inside itself; applyItems has to call it explicitly for the
    // same reason.
    for (QCheckBox* b : {chkBM, chkXm, chkPH}) connect(b, &QCheckBox::clicked, this, [this, b] { sameItemClicked(b); });

    // Adding to the empty combo selects its first account and so runs accountChosen through the
    // connection above.
    if (sys_) {
        Combkm->addItems(clearAccounts(*sys_, kind));
        clearFillMonths(*sys_, cboMonth, 1);
    }
    // Without an account there is nothing to clear: the dialog still opens, but OK stays disabled.
    if (Combkm->count() == 0) {
        CmdOK->setEnabled(false);
        ui::MsgBox(QStringLiteral("未设置往来科目，不能进行往来两清！"), ui::vbExclamation, QStringLiteral("提示信息"));
    }
    // With an empty account list no index change was signalled; this call then switches the
    // department and item boxes off.
    accountChosen();
    resize(640, 420);
    fillTree();
}

// Adapts the dialog to the chosen account. The account's properties decide whether department and
// item can be used; whatever was ticked or typed for the previous account is dropped, since its
// departments and items need not apply to the new one.
void FrmYeKHQL1::accountChosen()
{
    const QString code = CutFirstWord(Combkm->currentText());
    KmPro km;
    // Short-circuiting keeps GetKmPro from being asked without a session or a code; have is then
    // false and every option that depends on the account goes off.
    const bool have = sys_ && !code.isEmpty() && sys_->GetKmPro(code, km);
    const bool cus = kind_ == ClearKind::Customer;
    const bool dept = have && (cus ? km.IsCusDept : km.IsVenDept);
    // An empty class means the account is not kept by item. The member is read later by
    // resolveBox, the item lookup, showCond and cmdOK_Click, so it has to be current before any of
    // them resolves an item.
    cItemClass = have ? (cus ? km.CusItemClass : km.VenItemClass) : QString();
    OptBM->setEnabled(dept);
    OptXM->setEnabled(!cItemClass.isEmpty());
    for (QCheckBox* b : {chkBM, chkXm}) b->setChecked(false);
    txtBM->clear();
    txtXm->clear();
    // The tick needs both a department account and no tick by bill number, the same exclusion
    // sameItemClicked keeps; the text box depends on the account alone.
    chkBM->setEnabled(dept && !chkPH->isChecked());
    txtBM->setEnabled(dept);
    cmdBMRef->setEnabled(dept);
    chkXm->setEnabled(!cItemClass.isEmpty() && !chkPH->isChecked());
    txtXm->setEnabled(!cItemClass.isEmpty());
    cmdXmRef->setEnabled(!cItemClass.isEmpty());
    // The display chosen before may be one just disabled, so the choice goes back to the date,
    // which every account offers.
    OptDW->setChecked(true);
}

void FrmYeKHQL1::sameItemClicked(QCheckBox* box)
{
    // By bill number stands alone; department and project may be combined.
    const bool dept = OptBM->isEnabled(), item = OptXM->isEnabled();
    // Ticking the bill number removes the other two ticks with their texts and blocks them;
    // unticking gives them back only as far as the account allows. The enabled state of OptBM and
    // OptXM serves as the record of that, because accountChosen sets it and this method leaves it
    // alone.
    if (box == chkPH) {
        const bool on = chkPH->isChecked();
        if (on) {
            chkBM->setChecked(false);
            chkXm->setChecked(false);
            txtBM->clear();
            txtXm->clear();
        }
        chkBM->setEnabled(!on && dept);
        cmdBMRef->setEnabled(!on && dept);
        chkXm->setEnabled(!on && item);
        cmdXmRef->setEnabled(!on && item);
        return;
    }
    // While department or item is ticked, the bill number can't be chosen. With neither ticked it
    // becomes available again and its text starts empty.
    const bool any = chkBM->isChecked() || chkXm->isChecked();
    if (any) chkPH->setChecked(false);
    chkPH->setEnabled(!any);
    if (!any) txtPH->clear();
}

// Turns the typed text into a code and keeps code and name in the members of the department or the
// item, whichever box is given. An empty box is accepted and clears the pair. Text that can't be
// resolved is refused with the focus put back, and the pair stays as it was.
bool FrmYeKHQL1::resolveBox(QLineEdit* box)
{
    const bool dept = box == txtBM;
    QString& code = dept ? Bm_Code : Xm_code;
    QString& name = dept ? Bm_Name : Xm_Name;
    const QString text = gl::foldWidth(box->text().trimmed());
    if (text.isEmpty() || !sys_) {
        code.clear();
        name.clear();
        return true;
    }
    // The session's archive resolvers: mode 0 the code, mode 1 its display text (the name).
    auto resolve = [this, dept](const QString& t, int mode) { return dept ? sys_->ResolveDept(t, mode) : sys_->ResolveItem(cItemClass, t, mode); };
    // The name is asked for with the code just found rather than with the typed text, so both
    // members describe the same record.
    const QString found = resolve(text, 0);
    if (found.isEmpty()) return clearCondRefuse(box, QStringLiteral("输入有误,请重输!"));
    box->setText(found);
    code = found;
    name = resolve(found, 1);
    return true;
}

bool FrmYeKHQL1::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the two boxes resolves them and goes no further, whether or not the text was found;
    // passed on, it could press the dialog's default button. Other keys and objects go to
    // CondDialog.
    if (e->type() == QEvent::KeyPress && (o == txtBM || o == txtXm)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The lookup may throw, and an exception must not leave an event handler through Qt's
            // event loop, so it is reported here.
            try {
                resolveBox(static_cast<QLineEdit*>(o));
            } catch (const std::exception& ex) {
                clearCondInfo(QString::fromUtf8(ex.what()));
            }
            return true;
        }
    }
    return CondDialog::eventFilter(o, e);
}

void FrmYeKHQL1::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        clearHelp(clearHelpTopic(kind_, true));
        return;
    }
    CondDialog::keyPressEvent(e);
}

void frmGRWLLQTJ::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        clearHelp(clearHelpTopic(ClearKind::Person, true));
        return;
    }
    // F2 on a lookup button runs it, as in its box.
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier && (focusWidget() == cmdBm || focusWidget() == cmdPerson)) {
        // The condition has already shown that the focus is on one of the two buttons, so the cast
        // holds; with no focus widget at all neither comparison is true.
        static_cast<QPushButton*>(focusWidget())->click();
        return;
    }
    CondDialog::keyPressEvent(e);
}

// The numbers are the saved format and must agree with the cases in applyItems and the lists built
// in showCond. The month is stored as its text and looked up again by text; the display is stored
// as a position, 0 date, 1 department, 2 item, 3 the OptYWY button.
QList<CondItem> FrmYeKHQL1::items() const
{
    const int display = OptBM->isChecked() ? 1 : OptXM->isChecked() ? 2 : OptYWY->isChecked() ? 3 : 0;
    return {condItem(1, CutFirstWord(Combkm->currentText())), condItem(2, Txtkh->text()),
            condItem(3, cboMonth->currentText()), condItem(4, condFlag(chkLQ->isChecked())), condItem(5, QString::number(cboType->currentIndex())),
            condItem(6, QString::number(display)), condItem(7, condFlag(chkZR->isChecked())), condItem(8, condFlag(chkZB->isChecked())),
            condItem(9, condFlag(chkQE->isChecked())), condItem(10, condFlag(chkBM->isChecked())), condItem(11, txtBM->text()),
            condItem(12, condFlag(chkXm->isChecked())), condItem(13, txtXm->text()), condItem(14, condFlag(chkPH->isChecked())),
            condItem(15, txtPH->text())};
}

void FrmYeKHQL1::applyItems(const QList<CondItem>& items)
{
    // The account first: choosing it resets the same-item boxes.
    for (const CondItem& i : items)
        if (i.ObjectNum == 1)
            for (int k = 0; k < Combkm->count(); ++k)
                if (CutFirstWord(Combkm->itemText(k)) == i.Value) Combkm->setCurrentIndex(k);
    // Second pass: the account's reset is over, so ticks and texts set now remain. Numbers not
    // known here are ignored.
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        switch (i.ObjectNum) {
        case 2: Txtkh->setText(v); break;
        case 3: selectComboText(cboMonth, v); break;
        case 4: chkLQ->setChecked(condFlagOn(v)); break;
        // Text that is no number reads as 0 and larger values are cut: "7" becomes 2, the last
        // entry.
        case 5: cboType->setCurrentIndex(std::clamp(v.toInt(), 0, 2)); break;
        case 6: {
            QRadioButton* r[] = {OptDW, OptBM, OptXM, OptYWY};
            // The array follows the positions written by items(). A saved choice the account
            // doesn't offer falls back to the date instead of checking a disabled button.
            QRadioButton* o = r[std::clamp(v.toInt(), 0, 3)];
            (o->isEnabled() ? o : OptDW)->setChecked(true);
            break;
        }
        case 7: chkZR->setChecked(condFlagOn(v)); break;
        case 8: chkZB->setChecked(condFlagOn(v)); break;
        case 9: chkQE->setChecked(condFlagOn(v)); break;
        // Department and item values are taken over only where the account enabled their boxes, so
        // a condition saved for another account can't bring them in.
        case 10: if (chkBM->isEnabled()) chkBM->setChecked(condFlagOn(v)); break;
        case 11: if (txtBM->isEnabled()) txtBM->setText(v); break;
        case 12: if (chkXm->isEnabled()) chkXm->setChecked(condFlagOn(v)); break;
        case 13: if (txtXm->isEnabled()) txtXm->setText(v); break;
        case 14: chkPH->setChecked(condFlagOn(v)); break;
        case 15: txtPH->setText(v); break;
        default: break;
        }
    }
    // setChecked did not run the click handler, so the exclusion is applied once here. If both the
    // bill number and the department were saved as ticked, the bill number wins and the department
    // is unticked.
    sameItemClicked(chkPH->isChecked() ? chkPH : chkBM);
}

// Fills the dialog from a condition already in use, turning codes back into the texts a user would
// type. It needs a session, which it uses without testing.
void FrmYeKHQL1::showCond(const ClearCond& c)
{
    window_ = ClearWindow::openWindow(kind_);
    // The account goes in by itself first because accountChosen sets cItemClass, which the item
    // name below is looked up with. When the full list repeats the same account, the index doesn't
    // change and nothing is reset again.
    applyItems({condItem(1, c.account)});
    // The period is held to 1 to 12 before it becomes a zero-based index: 0 gives index 0 and 15
    // gives index 11.
    QList<CondItem> it{condItem(1, c.account), condItem(3, sys_->Periods().MonthText(std::clamp(c.period, 1, 12) - 1)),
                       condItem(4, condFlag(c.list.showCleared)), condItem(5, QString::number(c.list.clearedType))};
    it << condItem(2, common::GetDwName(*sys_->AccConn(), c.unit, kind_ == ClearKind::Customer ? 0 : 1, 0));
    const QString d = c.list.display;
    // Reverse of the mapping in cmdOK_Click; "cdate" and anything unknown give 0, the date.
    it << condItem(6, QString::number(d == QLatin1String("cdept_id") ? 1 : d == QLatin1String("citem_id") ? 2 : d == QLatin1String("cname") ? 3 : 0));
    it << condItem(7, condFlag(c.rules.zr)) << condItem(8, condFlag(c.rules.zb)) << condItem(9, condFlag(c.rules.qe));
    it << condItem(10, condFlag(c.rules.byDept)) << condItem(12, condFlag(c.rules.byItem)) << condItem(14, condFlag(c.rules.byBill));
    it << condItem(15, c.rules.bill);
    if (!c.rules.dept.isEmpty()) {
        DeptRec r;
        // A code missing from the archive is shown as it is, so the box doesn't lose it.
        it << condItem(11, sys_->GetDept(c.rules.dept, r) ? r.Name : c.rules.dept);
    }
    if (!c.rules.item.isEmpty()) {
        ItemRec r;
        it << condItem(13, sys_->GetItem(cItemClass, c.rules.item, r) ? r.Name : c.rules.item);
    }
    applyItems(it);
}

// Checks and resolves first, acts last: a refusal at any step returns before the condition is
// saved or a window is opened, though boxes resolved up to then already show their new text. The
// order is item, department, unit, account, then rights, which need the final codes.
void FrmYeKHQL1::cmdOK_Click()
{
    if (!sys_) return;
    ClearCond c;
    c.kind = kind_;
    c.list.display = OptBM->isChecked() ? QStringLiteral("cdept_id")
                     : OptXM->isChecked() ? QStringLiteral("citem_id")
                     : OptYWY->isChecked() ? QStringLiteral("cname")
                                           : QStringLiteral("cdate");
    // Project item, department, unit: each typed text resolved to its code.
    QString item;
    // The item is optional, but text that can't be resolved stops the run rather than being
    // ignored. The box then shows the name, which is resolved anew at the next OK.
    if (!cItemClass.isEmpty() && !txtXm->text().trimmed().isEmpty()) {
        item = sys_->ResolveItem(cItemClass, gl::foldWidth(txtXm->text().trimmed()), 0);
        if (item.isEmpty()) return void(clearCondRefuse(txtXm, QStringLiteral("项目输入有误,请重输!")));
        ItemRec r;
        if (sys_->GetItem(cItemClass, item, r)) txtXm->setText(r.Name);
    }
    QString dept;
    if (!txtBM->text().trimmed().isEmpty()) {
        dept = sys_->ResolveDept(gl::foldWidth(txtBM->text().trimmed()), 0);
        if (dept.isEmpty()) return void(clearCondRefuse(txtBM, QStringLiteral("输入有误,请重输!")));
        // The box shows the department's code, as Enter leaves it.
        txtBM->setText(dept);
    }
    // 0 for customers and 1 for suppliers, the numbering used in the GetDwName and LookupCodeName
    // calls.
    const int flag = kind_ == ClearKind::Customer ? 0 : 1;
    const QString unitText = gl::foldWidth(Txtkh->text().trimmed());
    // Unlike department and item, the unit is required: a run from this dialog covers exactly one.
    if (unitText.isEmpty()) return void(clearCondRefuse(Txtkh, QStringLiteral("请输入要两清的单位名称！"), ui::vbExclamation));
    const QString unit = common::GetDwName(*sys_->AccConn(), unitText, flag, 1);
    if (unit.isEmpty()) return void(clearCondRefuse(Txtkh, QStringLiteral("所输入的单位名称未找到，请输入其他名称！"), ui::vbExclamation));
    c.account = CutFirstWord(Combkm->currentText());
    if (c.account.isEmpty()) return void(clearCondRefuse(Combkm, QStringLiteral("未设置往来科目，不能进行往来两清！")));
    // Rights: the account, then the unit.
    if (!clearAccountAllowed(*sys_, c.account)) return;
    // Unit rights are tested for operators who are not administrators, and only when the account
    // set has them switched on and the archive is under control.
    if (!adminLogin() && sys_->AccInfo().AssRight) {
        DataAuth auth;
        auth.Init(sys_->AccConn(), sys_->CurUser().Id, false);
        const QString table = flag == 0 ? QStringLiteral("customer") : QStringLiteral("vendor");
        QString prompt;
        if (auth.IsItemControlled(table)
            && !common::CheckDwAuth(auth, *sys_->AccConn(), table, unit, prompt, common::LookupCodeName(*sys_->AccConn(), flag, 0, unit)))
            return void(clearCondRefuse(Txtkh, prompt));
    }
    c.unit = unit;
    c.period = cboMonth->currentData().toInt();
    c.list.showCleared = chkLQ->isChecked();
    c.list.clearedType = cboType->currentIndex();
    // A tick counts only while its box is enabled. Text in a box whose tick is off was resolved
    // above but doesn't reach the rules, so it restricts neither the run nor the list.
    c.rules.byDept = chkBM->isChecked() && chkBM->isEnabled();
    c.rules.byItem = chkXm->isChecked() && chkXm->isEnabled();
    c.rules.byBill = chkPH->isChecked() && chkPH->isEnabled();
    if (c.rules.byDept) c.rules.dept = dept;
    if (c.rules.byItem) c.rules.item = item;
    if (c.rules.byBill) c.rules.bill = txtPH->text().trimmed();
    // The list keeps to the one department, project item or bill number chosen.
    c.list.dept = c.rules.dept;
    // Without the matching tick these are empty, which clearEntries takes as no restriction.
    c.list.item = c.rules.item;
    c.list.bill = c.rules.bill;
    c.rules.zr = chkZR->isChecked();
    c.rules.zb = chkZB->isChecked();
    c.rules.qe = chkQE->isChecked();
    // Saved after the boxes were rewritten, so the stored condition holds the resolved texts.
    lastCondition(clearCondKey(kind_)) = items();
    window_ = clearWindowFor(sys_, kind_);
    showBookWindow(window_);
    // The condition is handed over once the window is shown; the dialog closes afterwards.
    window_->setCond(c);
    accept();
}

// ---------------------------------------------------------------- persons

frmGRWLLQTJ::frmGRWLLQTJ(std::shared_ptr<SysObject> sys, QWidget* parent)
    : CondDialog(std::move(sys), clearCondKey(ClearKind::Person), parent)
{
    setObjectName(QStringLiteral("frmGRWLLQTJ"));
    attachMenuFlag(this);
    setWindowTitle(QStringLiteral("个人往来两清条件"));
    QGridLayout* g = conditionColumns(nullptr);
    cboKM = condCombo(this, QStringLiteral("cboKM"));
    cboMonth = condCombo(this, QStringLiteral("cboMonth"));
    txtBm = condEdit(this, QStringLiteral("txtBm"));
    txtPerson = condEdit(this, QStringLiteral("txtPerson"));
    for (QLineEdit* b : {txtBm, txtPerson}) clearNoQuote(b);
    // Each lookup leaves the focus in its box.
    cmdBm = LookupButton(this, "cmdBm", [this] {
        PickArchive(txtBm, common::rfDept, nullptr, true, sys_.get());
        txtBm->setFocus();
    });
    // Persons of the department typed; the chosen person's department into its box.
    cmdPerson = LookupButton(this, "cmdPerson", [this] {
        // The department box is passed as well because it both narrows the choice and receives the
        // chosen person's department.
        PickPersonOfDept(sys_.get(), txtBm, txtPerson, true);
        txtPerson->setFocus();
    });
    PressOnF2(txtBm, cmdBm);
    PressOnF2(txtPerson, cmdPerson);
    chkLQ = condCheck(this, QStringLiteral("chkLQ"), QStringLiteral("显示已两清"));
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("科目"), this), row, 0);
    g->addWidget(cboKM, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("部门"), this), row, 0);
    g->addWidget(WithButton(this, txtBm, cmdBm), row++, 1);
    g->addWidget(new QLabel(QStringLiteral("个人"), this), row, 0);
    g->addWidget(WithButton(this, txtPerson, cmdPerson), row++, 1);
    g->addWidget(new QLabel(QStringLiteral("截止月份"), this), row, 0);
    g->addWidget(cboMonth, row++, 1);
    g->addWidget(chkLQ, row++, 1);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确认"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdCancel, [this] { cmdOK_Click(); });
    if (sys_) {
        cboKM->addItems(clearAccounts(*sys_, ClearKind::Person));
        // The list starts at the month GetBeginMonth returns, whereas the customer and supplier
        // dialog starts at 1.
        clearFillMonths(*sys_, cboMonth, GetBeginMonth(*sys_));
    }
    // No message here when there are no accounts; the disabled button is the whole notice.
    cmdOK->setEnabled(cboKM->count() > 0);
    resize(560, 300);
    fillTree();
}

// Numbered separately from FrmYeKHQL1: 4 is the month here and the cleared flag there. The
// separate keys of clearCondKey keep the two sets apart.
QList<CondItem> frmGRWLLQTJ::items() const
{
    return {condItem(1, CutFirstWord(cboKM->currentText())), condItem(2, txtBm->text()), condItem(3, txtPerson->text()),
            condItem(4, cboMonth->currentText()), condItem(5, condFlag(chkLQ->isChecked()))};
}

void frmGRWLLQTJ::applyItems(const QList<CondItem>& items)
{
    // One pass is enough, since no box in this dialog resets another when its value changes.
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        switch (i.ObjectNum) {
        case 1:
            for (int k = 0; k < cboKM->count(); ++k)
                if (CutFirstWord(cboKM->itemText(k)) == v) cboKM->setCurrentIndex(k);
            break;
        case 2: txtBm->setText(v); break;
        case 3: txtPerson->setText(v); break;
        case 4: selectComboText(cboMonth, v); break;
        case 5: chkLQ->setChecked(condFlagOn(v)); break;
        default: break;
        }
    }
}

void frmGRWLLQTJ::showCond(const ClearCond& c)
{
    window_ = ClearWindow::openWindow(ClearKind::Person);
    DeptRec d;
    PersonRec p;
    // Names are shown where the archive has the code, otherwise the code itself; the OK handler
    // resolves either again.
    applyItems({condItem(1, c.account), condItem(2, sys_->GetDept(c.dept, d) ? d.Name : c.dept),
                condItem(3, sys_->GetPerson(c.person, p) ? p.Name : c.person),
                condItem(4, sys_->Periods().MonthText(std::clamp(c.period, 1, 12) - 1)), condItem(5, condFlag(c.list.showCleared))});
}

// The person is required and the department optional, yet the condition takes a department in both
// cases: the typed one, which the person must belong to, or else the person's own. Rights are
// tested on these final codes before anything is saved or opened.
void frmGRWLLQTJ::cmdOK_Click()
{
    if (!sys_) return;
    ClearCond c;
    c.kind = ClearKind::Person;
    c.account = CutFirstWord(cboKM->currentText());
    QString dept;
    if (!txtBm->text().trimmed().isEmpty()) {
        dept = sys_->ResolveDept(gl::foldWidth(txtBm->text().trimmed()), 0);
        if (dept.isEmpty()) return void(clearCondRefuse(txtBm, QStringLiteral("部门非法！")));
        DeptRec d;
        if (sys_->GetDept(dept, d)) txtBm->setText(d.Name);
    }
    const QString personText = gl::foldWidth(txtPerson->text().trimmed());
    if (personText.isEmpty()) return void(clearCondRefuse(txtPerson, QStringLiteral("个人不能为空！")));
    // The resolved department goes along with the text, so a person is looked for in connection
    // with it; it is empty when none was typed.
    QString person = sys_->ResolvePerson(personText, 0, dept);
    PersonRec p;
    if (!dept.isEmpty()) {
        // The department is compared once more on the person's record, so a person found elsewhere
        // is refused and not silently moved to the typed department.
        if (person.isEmpty() || !sys_->GetPerson(person, p) || p.DeptCode != dept)
            return void(clearCondRefuse(txtPerson, QStringLiteral("个人不属于该部门！")));
    } else {
        if (person.isEmpty() || !sys_->GetPerson(person, p)) return void(clearCondRefuse(txtPerson, QStringLiteral("个人非法！")));
        // Without a typed department the person's own is taken, and its box is filled so that the
        // saved condition holds it too.
        dept = p.DeptCode;
        txtBm->setText(p.DeptName);
    }
    txtPerson->setText(p.Name);
    // Rights: the account, the department, the person.
    if (!clearAccountAllowed(*sys_, c.account)) return;
    // Department before person: the first one refused is reported at its own box and ends the run,
    // so one message appears at a time.
    for (const auto& [kind, code, box] : {std::tuple{QStringLiteral("department"), dept, txtBm}, std::tuple{QStringLiteral("person"), person, txtPerson}}) {
        QString prompt;
        if (!personal::GrCheckRight(*sys_, kind, code, prompt)) return void(clearCondRefuse(box, prompt));
    }
    c.dept = dept;
    c.person = person;
    c.period = cboMonth->currentData().toInt();
    c.list.showCleared = chkLQ->isChecked();
    lastCondition(clearCondKey(ClearKind::Person)) = items();
    // The window is looked up before clearWindowFor may create one, so the pointer is null on the
    // first query.
    menuFlagQuery(this, ClearWindow::openWindow(ClearKind::Person));
    window_ = clearWindowFor(sys_, ClearKind::Person);
    showBookWindow(window_);
    window_->setCond(c);
    accept();
}

} // namespace gl::books::clearing

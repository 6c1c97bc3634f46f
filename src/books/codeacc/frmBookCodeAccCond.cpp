/*
 * Builds the query dialog for both account auxiliary ledgers, checks what the operator enters and
 * hands the result on as a CodeAccCond or as a numbered list of saved items. Range boxes hold
 * "code name" text, so lookups and comparisons first cut it back to the code. Ticking a kind goes
 * through kindClicked, which keeps the tick order in sAccOrder and lets setAssEnabled switch off
 * the kinds that cannot be combined with it. Code that changes a box or combo itself must call the
 * matching handler, because the signals connected here fire on user action alone. OK runs
 * checkCondition before the dialog closes; condition() does no checking of its own.
 */
#include "books/codeacc/frmBookCodeAccCond.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "common/ArchiveLookup.h"
#include "common/Refer.h"
#include "platform/session/QueryStore.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::codeacc {

namespace {
// Gives the code part of a "code name" text: "1001 Cash" yields "1001". Range boxes and the class
// combo both carry such text, so whatever is resolved, compared or matched against a code passes
// through here first.
QString upToFrmBookCodeAccCond(const QString& t) { return LeftOfChar(t.trimmed(), QLatin1Char(' ')); }
// A free function because the constructor needs the key for its base class, before iFrmMode is
// set; bookKey() returns the same value later.
QString codeAccBookKey(CodeAccMode mode)
{
    return mode == CodeAccMode::Detail ? QStringLiteral("CodeAssSub") : QStringLiteral("CodeAssGL");
}
} // namespace

// Lays out the controls, connects them, then loads the lists if there is a session. Without one
// the dialog still opens, with empty combos, and checkCondition refuses OK.
frmBookCodeAccCond::frmBookCodeAccCond(std::shared_ptr<SysObject> sys, CodeAccMode mode, QWidget* parent)
    : CondDialog(std::move(sys), codeAccBookKey(mode), parent), iFrmMode(mode)
{
    setObjectName(QStringLiteral("frmBookCodeAccCond"));
    setWindowTitle(mode == CodeAccMode::Detail ? QStringLiteral("科目辅助明细账查询条件") : QStringLiteral("科目辅助汇总账查询条件"));
    ui::bindHelpKey(this, codeAccHelpTopic(mode));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 3);
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    left->addWidget(box);
    int row = 0;
    // Adds one range row and moves row on. The grid columns follow from 1 + 3 * i and 2 + 3 * i:
    // the start box and its button sit in 1 and 2, the end box and its button in 4 and 5, which
    // leaves 3 for the dash and 0 for the caption or the kind's check box.
    auto pair = [&](const QString& caption, QWidget* lead, const char* boxName, QLineEdit** boxes, const char* btnName,
                    QPushButton** buttons) {
        g->addWidget(lead ? lead : new QLabel(caption, this), row, 0);
        for (int i = 0; i < 2; ++i) {
            boxes[i] = condEdit(this, QStringLiteral("%1_%2").arg(QLatin1String(boxName)).arg(i));
            buttons[i] = condButton(this, QStringLiteral("%1_%2").arg(QLatin1String(btnName)).arg(i), QStringLiteral("..."));
            // QDialog would otherwise let Enter press one of these buttons as its default.
            buttons[i]->setAutoDefault(false);
            buttons[i]->setMaximumWidth(28);
            // Keeps the button out of the tab chain, so moving on with Enter goes from box to box,
            // and a click on it does not take the focus from the box being edited.
            buttons[i]->setFocusPolicy(Qt::NoFocus);
            g->addWidget(boxes[i], row, 1 + 3 * i);
            g->addWidget(buttons[i], row, 2 + 3 * i);
            installKeyFilter(boxes[i], 0);
            boxes[i]->installEventFilter(this);
            // The slot outlives this call, so it captures a copy of the box pointer and not the
            // loop variable or the array parameter.
            QLineEdit* b = boxes[i];
            connect(buttons[i], &QPushButton::clicked, this, [this, b] { reference(b); });
        }
        g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
        ++row;
    };
    pair(QStringLiteral("科目"), nullptr, "txtCode", txtCode, "cmdCode", cmdCode);
    g->addWidget(new QLabel(QStringLiteral("月份"), this), row, 0);
    for (int i = 0; i < 2; ++i) {
        cboMonth[i] = condCombo(this, QStringLiteral("cboMonth_%1").arg(i));
        g->addWidget(cboMonth[i], row, 1 + 3 * i);
    }
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
    ++row;
    auto check = [&](const QString& caption, const char* name) {
        QCheckBox* c = condCheck(this, QLatin1String(name), caption);
        c->installEventFilter(this);
        return c;
    };
    chkDept = check(QStringLiteral("部门"), "chkDept");
    pair({}, chkDept, "txtDept", txtDept, "cmdDept", cmdDept);
    chkPerson = check(QStringLiteral("个人"), "chkPerson");
    pair({}, chkPerson, "txtPerson", txtPerson, "cmdPerson", cmdPerson);
    chkCust = check(QStringLiteral("客户"), "chkCust");
    pair({}, chkCust, "txtCust", txtCust, "cmdCust", cmdCust);
    chkSup = check(QStringLiteral("供应商"), "chkSup");
    pair({}, chkSup, "txtSup", txtSup, "cmdSup", cmdSup);
    chkXmClass = check(QStringLiteral("项目大类"), "chkXmClass");
    cboXmClass = condCombo(this, QStringLiteral("cboXmClass"));
    g->addWidget(chkXmClass, row, 0);
    g->addWidget(cboXmClass, row, 1);
    ++row;
    // The item row has no check box of its own; chkXmClass in the row above decides whether its
    // range counts.
    pair(QStringLiteral("项目"), nullptr, "txtItem", txtItem, "cmdItem", cmdItem);
    chkInclude = check(QStringLiteral("包含末记账凭证"), "chkInclude");
    // The combos need the filter as well, since Enter is turned into a move to the next field in
    // eventFilter.
    for (QComboBox* c : {cboMonth[0], cboMonth[1], cboXmClass}) c->installEventFilter(this);
    g->addWidget(chkInclude, row, 1, 1, 2);
    lblStyle = new QLabel(QStringLiteral("统计方式:"), this);
    lblStyle->setObjectName(QStringLiteral("lblStyle"));
    g->addWidget(lblStyle, row, 4, 1, 2);

    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    left->addLayout(condButtonRow(this, cmdOK, cmdCancel, [this] {
        // The checks query the database and may throw. Qt does not support exceptions leaving a
        // slot, so they end here as a message and the dialog stays open.
        try {
            cmdOK_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbOKOnly, kMsgTitle);
        }
    }));

    auto* fraBook = new QGroupBox(this);
    fraBook->setObjectName(QStringLiteral("fraBook"));
    fraBook->setLayout(savedConditionsColumn(QStringLiteral("cmdAccBook")));
    root->addWidget(fraBook, 1);
    resize(880, 420);

    // clicked, unlike toggled, is not raised by setChecked. That is why reference and applyItems
    // call kindClicked themselves after ticking a box.
    connect(chkDept, &QCheckBox::clicked, this, [this] { kindClicked(chkDept, QStringLiteral("部门")); });
    connect(chkPerson, &QCheckBox::clicked, this, [this] { kindClicked(chkPerson, QStringLiteral("个人")); });
    connect(chkCust, &QCheckBox::clicked, this, [this] { kindClicked(chkCust, QStringLiteral("客户")); });
    connect(chkSup, &QCheckBox::clicked, this, [this] { kindClicked(chkSup, QStringLiteral("供应商")); });
    // The name passed is "项目", not the caption "项目大类". The same word must be used wherever this
    // kind is added or removed: had the caption been added, removing "项目" would leave "大类" behind
    // in sAccOrder.
    connect(chkXmClass, &QCheckBox::clicked, this, [this] { kindClicked(chkXmClass, QStringLiteral("项目")); });
    connect(cboMonth[0], &QComboBox::activated, this, [this] { syncMonths(); });
    connect(cboXmClass, &QComboBox::activated, this, [this] { cboXmClass_Click(); });

    // Load: months from the first month of the books, the project classes, saved conditions.
    if (sys_) {
        const int first = GetBeginMonth(*sys_);
        // Each entry carries its period number as data, while MonthText counts from 0, hence p -
        // 1.
        for (int p = first; p <= 12; ++p) cboMonth[0]->addItem(sys_->Periods().MonthText(p - 1), p);
        // Starts on the login period, but not before the first listed month: with books beginning
        // in period 3 and a login in period 1, period 3 is selected.
        const int lp = std::max(first, sys_->LoginInfo().Period);
        cboMonth[0]->setCurrentIndex(std::max(0, cboMonth[0]->findData(lp)));
        // setCurrentIndex does not raise activated, so the end month list has to be filled by
        // hand.
        syncMonths();
        // A failure to read the classes must not keep the dialog from opening, as the other kinds
        // work without them.
        try {
            common::FillItemClassCombo(*sys_->AccConn(), cboXmClass);
        } catch (const std::exception&) {
        }
        if (cboXmClass->count() == 0) {
            info(QStringLiteral("没有定义项目大类!"));
        } else {
            cboXmClass->setCurrentIndex(0);
            // Selecting by code does not run cboXmClass_Click, so the first class is recorded
            // here; the item lookups depend on sClassCode.
            sClassCode = upToFrmBookCodeAccCond(cboXmClass->currentText());
            sClassName = cboXmClass->currentText().section(QLatin1Char(' '), 1).trimmed();
        }
        fillTree();
    }
    setAssEnabled();
    txtCode[0]->setFocus();
}

QString frmBookCodeAccCond::bookKey() const { return codeAccBookKey(iFrmMode); }

// Reads the period number stored with the entry. With no entry selected the result is 0.
int frmBookCodeAccCond::monthNo(int index) const { return cboMonth[index]->currentData().toInt(); }

// Rebuilds the end months so that none lies before the start month, and keeps the chosen end month
// where it still fits. With 3 to 5 selected, moving the start to 4 leaves the end at 5; moving it
// to 7 pulls the end up to 7.
void frmBookCodeAccCond::syncMonths()
{
    const int start = monthNo(0);
    // Must be read before clear(), which drops the selection.
    const int keep = cboMonth[1]->currentData().toInt();
    cboMonth[1]->clear();
    for (int i = 0; i < cboMonth[0]->count(); ++i)
        if (cboMonth[0]->itemData(i).toInt() >= start) cboMonth[1]->addItem(cboMonth[0]->itemText(i), cboMonth[0]->itemData(i));
    const int at = cboMonth[1]->findData(std::max(keep, start));
    cboMonth[1]->setCurrentIndex(std::max(0, at));
}

// Removes the name before adding it, so a kind occurs at most once and a newly ticked one goes
// last. Ticking 部门 and then 客户 gives "部门客户"; unticking 部门 and ticking it again gives "客户部门".
void frmBookCodeAccCond::kindClicked(QCheckBox* box, const QString& name)
{
    sAccOrder.remove(name);
    if (box->isChecked()) sAccOrder += name;
    setAssEnabled();
}

// Applies the rules for combining kinds: 个人 excludes 部门, 客户 and 供应商; 客户 and 供应商 exclude each
// other; 部门 goes with either of those two; 项目 goes with all of them and is never switched off.
void frmBookCodeAccCond::setAssEnabled()
{
    // Starts from everything enabled, so that unticking a kind frees the ones it had blocked.
    for (QCheckBox* c : {chkDept, chkPerson, chkCust, chkSup, chkXmClass}) c->setEnabled(true);
    const bool d = chkDept->isChecked(), p = chkPerson->isChecked(), c = chkCust->isChecked(), s = chkSup->isChecked(),
               x = chkXmClass->isChecked();
    auto off = [](std::initializer_list<QCheckBox*> boxes) {
        for (QCheckBox* b : boxes) b->setEnabled(false);
    };
    // The pairs are tested before the single kinds. With 部门 and 客户 ticked, the branch for 部门 alone
    // would switch off 个人 but leave 供应商 open.
    if (d && c) off({chkPerson, chkSup});
    else if (d && s) off({chkPerson, chkCust});
    else if (c && x) off({chkPerson, chkSup});
    else if (s && x) off({chkPerson, chkCust});
    else if (d) off({chkPerson});
    else if (p) off({chkDept, chkCust, chkSup});
    else if (c) off({chkPerson, chkSup});
    else if (s) off({chkPerson, chkCust});
    // The range boxes and buttons follow whether their kind is enabled, not whether it is ticked,
    // so a range can be entered first. The item boxes are absent because their kind stays enabled.
    const std::pair<QCheckBox*, QLineEdit**> boxes[] = {{chkDept, txtDept}, {chkPerson, txtPerson}, {chkCust, txtCust}, {chkSup, txtSup}};
    QPushButton** buttons[] = {cmdDept, cmdPerson, cmdCust, cmdSup};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i) {
            boxes[k].second[i]->setEnabled(boxes[k].first->isEnabled());
            buttons[k][i]->setEnabled(boxes[k].first->isEnabled());
        }
    cboXmClass->setEnabled(chkXmClass->isEnabled());
    lblStyle->setText(QStringLiteral("统计方式:") + sAccOrder);
}

// Items are looked up within a class, so a change of class empties the item range. Picking the
// current class again returns early and keeps it.
void frmBookCodeAccCond::cboXmClass_Click()
{
    const QString name = cboXmClass->currentText().section(QLatin1Char(' '), 1).trimmed();
    if (name == sClassName) return;
    sClassName = name;
    sClassCode = upToFrmBookCodeAccCond(cboXmClass->currentText());
    txtItem[0]->clear();
    txtItem[1]->clear();
}

// Runs when a range box loses the focus. Text that resolves is replaced by "code name"; text that
// does not stays as typed, for checkCondition to report. Running it again on a finished box is
// harmless, since the text is cut back to its code first.
void frmBookCodeAccCond::fillRefText(QLineEdit* box)
{
    if (!sys_ || box->text().trimmed().isEmpty()) return;
    const QString text = upToFrmBookCodeAccCond(box->text());
    QString code, name;
    DbConnection& c = *sys_->AccConn();
    if (box == txtCode[0] || box == txtCode[1]) {
        code = sys_->ResolveKm(text, 2, false);
        if (!code.isEmpty()) name = sys_->KmName(code);
    } else if (box == txtDept[0] || box == txtDept[1]) {
        code = sys_->ResolveDept(text, 0);
        DeptRec r;
        if (!code.isEmpty() && sys_->GetDept(code, r)) name = r.Name;
    } else if (box == txtPerson[0] || box == txtPerson[1]) {
        code = sys_->ResolvePerson(text, 0);
        PersonRec r;
        if (!code.isEmpty() && sys_->GetPerson(code, r)) name = r.Name;
    } else if (box == txtCust[0] || box == txtCust[1]) {
        // The last argument selects the answer: 1 returns the code, 2 the name. The vendor lookup
        // below works the same way.
        code = common::GetCustomerByCodeOrName(c, text, 1);
        if (!code.isEmpty()) name = common::GetCustomerByCodeOrName(c, code, 2);
    } else if (box == txtSup[0] || box == txtSup[1]) {
        code = common::GetVendorByCodeOrName(c, text, 1);
        if (!code.isEmpty()) name = common::GetVendorByCodeOrName(c, code, 2);
    } else if (box == txtItem[0] || box == txtItem[1]) {
        code = sys_->ResolveItem(sClassCode, text, 0);
        ItemRec r;
        if (!code.isEmpty() && sys_->GetItem(sClassCode, code, r)) name = r.Name;
    }
    if (!code.isEmpty()) box->setText(code.trimmed() + QLatin1Char(' ') + name.trimmed());
}

// Opens the lookup for a range box, from its button or F2, and writes the choice back as "code
// name". Accounts use their own lookup, which passes its input and result through RefParam; the
// other kinds share ShowRefer.
void frmBookCodeAccCond::reference(QLineEdit* box)
{
    if (!sys_) return;
    if (box == txtCode[0] || box == txtCode[1]) {
        sys_->RefParam().Para1 = upToFrmBookCodeAccCond(box->text());
        // RefParam belongs to the session, so the flag is cleared first; one left from an earlier
        // lookup would make a cancelled one look like a choice.
        sys_->RefParam().Chosen = false;
        // The lookup lists the accounts the book shows its operator.
        common::ShowAccountRefReadable(*sys_, sys_->CurUser().IsMaster);
        if (sys_->RefParam().Chosen)
            box->setText(sys_->RefParam().Result1.toString() + QLatin1Char(' ') + sys_->RefParam().Result2.toString());
        return;
    }
    // Department is the default; the chain below replaces the kind and its check box for the other
    // boxes. For items the class code is put in front of the text, separated by a space.
    int kind = common::rfDept;
    QCheckBox* tick = chkDept;
    QString text = upToFrmBookCodeAccCond(box->text());
    if (box == txtPerson[0] || box == txtPerson[1]) kind = common::rfPerson, tick = chkPerson;
    else if (box == txtCust[0] || box == txtCust[1]) kind = common::rfCustomer, tick = chkCust;
    else if (box == txtSup[0] || box == txtSup[1]) kind = common::rfVendor, tick = chkSup;
    else if (box == txtItem[0] || box == txtItem[1]) kind = common::rfItem, tick = chkXmClass, text = sClassCode + QLatin1Char(' ') + text;
    QString code;
    QVariant name, extra;
    // The lookup lists what the dialog's own operator may see.
    common::ShowRefer(common::referContextOf(sys_.get()), kind, text, code, name, &extra);
    if (!code.isEmpty()) {
        // For customers and vendors the extra value is shown in place of the name whenever it is
        // not empty.
        const QString shown = (kind == common::rfCustomer || kind == common::rfVendor) && !extra.toString().isEmpty() ? extra.toString()
                                                                                                                : name.toString();
        box->setText(code + QLatin1Char(' ') + shown);
        // Choosing a code also ticks its kind, since condition() drops the range of an unticked
        // one. The name passed on must match the word used by the check box's own click, hence the
        // special case for 项目.
        if (!tick->isChecked() && tick->isEnabled()) {
            tick->setChecked(true);
            kindClicked(tick, tick == chkXmClass ? QStringLiteral("项目") : tick->text());
        }
    }
    box->setFocus();
}

// Stops at the first problem, puts the focus on the field concerned and shows a message. Blank
// bounds are accepted, but at least one kind must be ticked.
bool frmBookCodeAccCond::checkCondition()
{
    if (!sys_) return false;
    for (int i = 0; i < 2; ++i) {
        if (txtCode[i]->text().trimmed().isEmpty()) continue;
        // Resolved again here because applyItems fills the boxes without the focus change that
        // runs fillRefText.
        if (sys_->ResolveKm(upToFrmBookCodeAccCond(txtCode[i]->text()), 2, false).isEmpty()) {
            txtCode[i]->setFocus();
            info(QStringLiteral("科目输入非法！"));
            return false;
        }
    }
    // Codes are compared as text, character by character, so "1001" comes before "100101" and both
    // come before "1002". The test is skipped when either bound is blank.
    if (!txtCode[0]->text().trimmed().isEmpty() && !txtCode[1]->text().trimmed().isEmpty()
        && upToFrmBookCodeAccCond(txtCode[0]->text()) > upToFrmBookCodeAccCond(txtCode[1]->text())) {
        txtCode[0]->setFocus();
        info(QStringLiteral("起始科目不能大于终止科目！"));
        return false;
    }
    if (!chkDept->isChecked() && !chkPerson->isChecked() && !chkCust->isChecked() && !chkSup->isChecked() && !chkXmClass->isChecked()) {
        chkDept->setFocus();
        info(QStringLiteral("辅助项不能全部为空！"));
        return false;
    }
    DbConnection& c = *sys_->AccConn();
    // Ties a kind to its boxes, its name for messages and its lookup, so one loop can check all
    // five. The lookups capture locals by reference and must not be kept beyond this call.
    struct Kind {
        QCheckBox* on;
        QLineEdit** boxes;
        QString name;
        std::function<QString(const QString&)> resolve;
    };
    const Kind kinds[] = {
        {chkDept, txtDept, QStringLiteral("部门"), [&](const QString& t) { return sys_->ResolveDept(t, 0); }},
        {chkPerson, txtPerson, QStringLiteral("个人"), [&](const QString& t) { return sys_->ResolvePerson(t, 0); }},
        {chkCust, txtCust, QStringLiteral("客户"), [&](const QString& t) { return common::GetCustomerByCodeOrName(c, t, 1); }},
        {chkSup, txtSup, QStringLiteral("供应商"), [&](const QString& t) { return common::GetVendorByCodeOrName(c, t, 1); }},
        {chkXmClass, txtItem, QStringLiteral("项目"), [&](const QString& t) { return sys_->ResolveItem(sClassCode, t, 0); }},
    };
    for (const Kind& k : kinds) {
        // Leftover text in the boxes of an unticked kind does not block OK, as condition() leaves
        // it out.
        if (!k.on->isChecked()) continue;
        for (int i = 0; i < 2; ++i) {
            const QString t = k.boxes[i]->text().trimmed();
            if (t.isEmpty()) continue;
            if (k.resolve(upToFrmBookCodeAccCond(t)).isEmpty()) {
                k.boxes[i]->setFocus();
                info(k.name + QLatin1Char(' ') + t + QStringLiteral(" 不存在！"));
                return false;
            }
        }
        const QString a = upToFrmBookCodeAccCond(k.boxes[0]->text()), b = upToFrmBookCodeAccCond(k.boxes[1]->text());
        if (!a.isEmpty() && !b.isEmpty() && a > b) {
            k.boxes[0]->setFocus();
            info(QStringLiteral("起始") + k.name + QStringLiteral("不能大于终止") + k.name + QStringLiteral("！"));
            return false;
        }
    }
    return true;
}

void frmBookCodeAccCond::cmdOK_Click()
{
    if (!checkCondition()) return;
    bOkExit = true;
    done(QDialog::Accepted);
}

void frmBookCodeAccCond::cmdCancel_Click() { reject(); }

// The flag is cleared because the dialog object is reused: true from an earlier OK would otherwise
// survive a later cancel.
void frmBookCodeAccCond::reject()
{
    bOkExit = false;
    QDialog::reject();
}

// Collects the state of the controls for the query. The bounds are passed on as whole "code name"
// texts, not bare codes, and months both as text and as period numbers.
CodeAccCond frmBookCodeAccCond::condition() const
{
    CodeAccCond c;
    c.include = chkInclude->isChecked();
    c.dept = chkDept->isChecked();
    c.person = chkPerson->isChecked();
    c.cus = chkCust->isChecked();
    c.sup = chkSup->isChecked();
    c.item = chkXmClass->isChecked();
    c.codeFrom = txtCode[0]->text().trimmed();
    c.codeTo = txtCode[1]->text().trimmed();
    c.monthFromText = cboMonth[0]->currentText();
    c.monthToText = cboMonth[1]->currentText();
    c.monthFrom = monthNo(0);
    c.monthTo = monthNo(1);
    // The range of an unticked kind is passed on blank, though its boxes keep their text on
    // screen.
    auto take = [](bool on, QLineEdit** b, QString& from, QString& to) {
        from = on ? b[0]->text().trimmed() : QString();
        to = on ? b[1]->text().trimmed() : QString();
    };
    // In this const method the array elements are const pointers; the cast fits them to the
    // parameter type, and take reads the boxes without changing them.
    take(c.dept, const_cast<QLineEdit**>(txtDept), c.deptFrom, c.deptTo);
    take(c.person, const_cast<QLineEdit**>(txtPerson), c.personFrom, c.personTo);
    take(c.cus, const_cast<QLineEdit**>(txtCust), c.cusFrom, c.cusTo);
    take(c.sup, const_cast<QLineEdit**>(txtSup), c.supFrom, c.supTo);
    take(c.item, const_cast<QLineEdit**>(txtItem), c.itemFrom, c.itemTo);
    c.itemClassName = c.item ? sClassName : QString();
    c.itemClassCode = c.item ? sClassCode : QString();
    c.accOrder = sAccOrder;
    return c;
}

// The numbers are the contract with applyItems, so changing one would send saved values to the
// wrong field. Range texts are stored even for unticked kinds, unlike in condition(). The tick
// order is not among the items.
QList<CondItem> frmBookCodeAccCond::items() const
{
    QList<CondItem> out;
    auto add = [&](int n, const QString& op, const QString& v, const QString& caption) {
        CondItem i;
        i.ObjectNum = n;
        i.Operator = op;
        i.Value = v;
        i.Caption = caption;
        out << i;
    };
    auto flag = [](const QCheckBox* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString ge = QStringLiteral(">="), le = QStringLiteral("<=");
    add(0, ge, txtCode[0]->text(), QStringLiteral("起始科目"));
    add(1, le, txtCode[1]->text(), QStringLiteral("结束科目"));
    // The start month has to come before the end month, because recalling it rebuilds the list in
    // which the end month is then looked up.
    add(2, ge, cboMonth[0]->currentText(), QStringLiteral("起始月份"));
    add(3, le, cboMonth[1]->currentText(), QStringLiteral("结束月份"));
    add(4, {}, flag(chkDept), QStringLiteral("部门"));
    add(5, ge, txtDept[0]->text(), QStringLiteral("起始部门"));
    add(6, le, txtDept[1]->text(), QStringLiteral("结束部门"));
    add(7, {}, flag(chkPerson), QStringLiteral("个人"));
    add(8, ge, txtPerson[0]->text(), QStringLiteral("起始个人"));
    add(9, le, txtPerson[1]->text(), QStringLiteral("结束个人"));
    add(10, {}, flag(chkCust), QStringLiteral("客户"));
    add(11, ge, txtCust[0]->text(), QStringLiteral("起始客户"));
    add(12, le, txtCust[1]->text(), QStringLiteral("结束客户"));
    add(13, {}, flag(chkSup), QStringLiteral("供应商"));
    add(14, ge, txtSup[0]->text(), QStringLiteral("起始供应商"));
    add(15, le, txtSup[1]->text(), QStringLiteral("结束供应商"));
    add(16, {}, flag(chkXmClass), QStringLiteral("项目"));
    // Placed before the two item bounds: recalling a different class clears the item boxes, which
    // would wipe bounds set earlier.
    add(17, ge, sClassCode, QStringLiteral("项目大类编码"));
    add(18, ge, txtItem[0]->text(), QStringLiteral("起始项目"));
    add(19, le, txtItem[1]->text(), QStringLiteral("结束项目"));
    add(20, {}, flag(chkInclude), QStringLiteral("包含末记帐凭证"));
    return out;
}

// Restores items in the order given, matching them by ObjectNum; unknown numbers are skipped.
void frmBookCodeAccCond::applyItems(const QList<CondItem>& items)
{
    // A box that changes raises its click, so the statistics style follows in fixed order.
    auto tick = [this](QCheckBox* b, const QString& v, const QString& name) {
        const bool on = v.trimmed() == QLatin1String("1");
        // A box already in the saved state is left alone, so its name keeps its present place in
        // sAccOrder.
        if (b->isChecked() == on) return;
        b->setChecked(on);
        kindClicked(b, name);
    };
    auto month = [](QComboBox* c, const QString& t) {
        const int i = c->findText(t);
        // Text that is not in the list leaves the current month selected.
        if (i >= 0) c->setCurrentIndex(i);
    };
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        switch (i.ObjectNum) {
        case 0: txtCode[0]->setText(v); break;
        case 1: txtCode[1]->setText(v); break;
        case 2: month(cboMonth[0], v); syncMonths(); break;
        case 3: month(cboMonth[1], v); break;
        case 4: tick(chkDept, v, QStringLiteral("部门")); break;
        case 5: txtDept[0]->setText(v); break;
        case 6: txtDept[1]->setText(v); break;
        case 7: tick(chkPerson, v, QStringLiteral("个人")); break;
        case 8: txtPerson[0]->setText(v); break;
        case 9: txtPerson[1]->setText(v); break;
        case 10: tick(chkCust, v, QStringLiteral("客户")); break;
        case 11: txtCust[0]->setText(v); break;
        case 12: txtCust[1]->setText(v); break;
        case 13: tick(chkSup, v, QStringLiteral("供应商")); break;
        case 14: txtSup[0]->setText(v); break;
        case 15: txtSup[1]->setText(v); break;
        case 16: tick(chkXmClass, v, QStringLiteral("项目")); break;
        case 17:
            for (int k = 0; k < cboXmClass->count(); ++k)
                if (upToFrmBookCodeAccCond(cboXmClass->itemText(k)) == v.trimmed()) {
                    cboXmClass->setCurrentIndex(k);
                    // Called by hand because setCurrentIndex does not raise activated; it updates
                    // sClassCode and sClassName. If no entry has the saved code, the current class
                    // stays.
                    cboXmClass_Click();
                }
            break;
        case 18: txtItem[0]->setText(v); break;
        case 19: txtItem[1]->setText(v); break;
        case 20: chkInclude->setChecked(v.trimmed() == QLatin1String("1")); break;
        default: break;
        }
    }
    // Needed when no tick changed, as kindClicked has then not run.
    setAssEnabled();
}

// Handles the fields the constructor registered: leaving a range box resolves its text, F2 opens
// its lookup and Enter moves on. Returning true consumes the key, so Enter in these fields does
// not reach QDialog and press its default button.
bool frmBookCodeAccCond::eventFilter(QObject* o, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(o);
    if (box && e->type() == QEvent::FocusOut) fillRefText(box);
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (box && key == Qt::Key_F2) {
            reference(box);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on: a start box to its end box, the start month to the end month, a
            // kind to its start box (项目大类 to its class), any other field to the next one.
            const QPair<QObject*, QWidget*> next[] = {
                {txtCode[0], txtCode[1]}, {txtDept[0], txtDept[1]},     {txtPerson[0], txtPerson[1]},
                {txtCust[0], txtCust[1]}, {txtSup[0], txtSup[1]},       {txtItem[0], txtItem[1]},
                {cboMonth[0], cboMonth[1]}, {chkDept, txtDept[0]},      {chkPerson, txtPerson[0]},
                {chkCust, txtCust[0]},    {chkSup, txtSup[0]},          {chkXmClass, cboXmClass}};
            // A disabled target is passed over and the move falls back to the tab order below. End
            // boxes have no entry as a source, so Enter in the end account box also takes that
            // path.
            for (const auto& [from, to] : next)
                if (o == from && to->isEnabled()) {
                    to->setFocus();
                    return true;
                }
            if (box || qobject_cast<QCheckBox*>(o) || qobject_cast<QComboBox*>(o)) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace gl::books::codeacc

/*
 * Runs the department, project and project category multi-column ledgers, from the query dialog to
 * the ledger window, and their print dialog. The query dialog turns its boxes into a DlzDef and a
 * DlzCond and hands them to showLedger(), which refills the window's boxes, builds a new source
 * and reloads the grid. A pick in the window passes the rights checks before showLedger() runs
 * again with the changed condition. Dialog contents travel as a CondItem list read by position, so
 * items(), applyItems() and fillDialog() must keep one order. Printing has its own task and does
 * not need the window.
 */
#include "books/multicol/frmAuxDl.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/CondKit.h"
#include "books/frame/MenuFlag.h"
#include "books/multicol/DlzPrint.h"
#include "books/multicol/DlzUi.h"
#include "books/multicol/frmdlzcx.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "common/ArchiveLookup.h"
#include "common/BaseData.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "books/frame/BookGrid.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::multicol {

namespace {

const QString kAuxTitle = QStringLiteral("提示信息");

// There is one slot for each kind, so a department window and a project window can be open side by
// side. Any kind other than dlzDept and dlzItem lands in the third slot.
SessionWindows<frmAuxDlmx>& auxOpenWindow(int kind)
{
    static SessionWindows<frmAuxDlmx> w[3];
    return w[kind == dlzDept ? 0 : kind == dlzItem ? 1 : 2];
}

QString auxCaption(int kind)
{
    return kind == dlzDept ? QStringLiteral("部门多栏明细账") : kind == dlzItem ? QStringLiteral("项目多栏明细账")
                                                                              : QStringLiteral("项目分类多栏明细账");
}

// The title the window heads its ledger with (and prints by).
QString auxTitle(int kind)
{
    return kind == dlzDept ? QStringLiteral("部门多栏账") : kind == dlzItem ? QStringLiteral("项目多栏账") : QStringLiteral("项目分类多栏账");
}

// Takes the text before the first space, so "1002 Bank" gives "1002" and an empty text gives an
// empty code. The combos of this code build their entries as code, space, name to suit it.
QString auxCodeOf(const QString& item) { return item.trimmed().section(QLatin1Char(' '), 0, 0); }

// Pads to two digits: 3 becomes "03" and 12 stays "12".
QString auxMonthText(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

void auxInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, kAuxTitle); }

// The task of a ledger; the department ledger's is the group-finance one under that system.
QString auxTaskId(int kind)
{
    // systemId is a callback that may be unset, so it is tested before it is called; when it is
    // unset the GL task is used.
    if (kind == dlzDept)
        return bookServices().systemId && bookServices().systemId() == QLatin1String("GF") ? QStringLiteral("GF110204") : QStringLiteral("GL110204");
    return kind == dlzItem ? QStringLiteral("GL120406") : QStringLiteral("GL120407");
}

// The account (with its sub-accounts) has lines of the department (with its sub-departments)
// in the year, posted ones or with include any valid one, or a balance there.
bool auxDeptHasEntries(SysObject& sys, const QString& account, const QString& dept, bool include)
{
    DbConnection& db = *sys.AccConn();
    // One parameter list serves both queries, because the texts added after the shared WHERE bring
    // no placeholders of their own. The account matches by prefix, with its wildcards escaped by
    // '!', and the department by its first characters: for "02" the length 2 is bound, so "02" and
    // "0201" both match.
    const QVariantList params{likeEscape(account) + QLatin1Char('%'), int(dept.size()), dept};
    const QString where = QStringLiteral(" WHERE ccode LIKE ? ESCAPE '!' AND substr(cdept_id, 1, ?) = ?");
    const QString posted = include ? QString() : QStringLiteral(" AND ibook = 1");
    if (db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch") + where + QStringLiteral(" AND (iflag IS NULL OR iflag = 2)") + posted
                      + QStringLiteral(" LIMIT 1"),
                  params)
            .isValid())
        return true;
    // Reached only when no voucher line matched. A null amount counts as zero, and a row whose
    // three amounts are all zero does not count as a balance. The posted filter plays no part
    // here.
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accass") + where
                         + QStringLiteral(" AND NOT (coalesce(mb, 0) = 0 AND coalesce(mb_f, 0) = 0 AND coalesce(nb_s, 0) = 0) LIMIT 1"),
                     params)
        .isValid();
}

} // namespace

// The project is checked first and the department only if the project was not refused, so one text
// at most comes back. Empty codes are skipped: an empty department is not checked as every
// department here, unlike in DlzAuxRights::dept(). For a category ledger only the department is
// looked at.
QString DlzAuxRefusal(SysObject& sys, int kind, const QString& dept, const QString& itemClass, const QString& item)
{
    DlzAuxRights rights(sys);
    if (!rights.applies()) return {};
    QString refusal;
    if (kind == dlzItem && !item.isEmpty()) refusal = rights.item(itemClass, item);
    if (refusal.isEmpty() && !dept.isEmpty()) refusal = rights.dept(dept);
    return refusal;
}

// ---- condition dialogs ----

frmAuxDlCond::frmAuxDlCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), kind_(kind)
{
    setObjectName(kind == dlzDept ? QStringLiteral("frmBmDlCond") : kind == dlzItem ? QStringLiteral("frmXmDlCond")
                                                                                    : QStringLiteral("frmXmFLDlCond"));
    attachMenuFlag(this);
    setWindowTitle(auxCaption(kind) + QStringLiteral("条件"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* g = new QGridLayout;
    DlzAuxRange r;
    // The class is passed as a function because itemClass gets its value only further down and
    // changes with the class box; a copy taken here would stay empty.
    buildDlzAuxRange(this, g, kind, r, *sys_, [this] { return itemClass; });
    cboKm1 = r.cboKm1;
    cboKM = r.cboKM;
    cboClass = r.cboClass;
    txtDept = r.txtDept;
    txtItem = r.txtItem;
    cboMonthStart = r.cboMonthStart;
    cboMonthEnd = r.cboMonthEnd;
    left->addLayout(g);
    addDlzAnalysis(this, left, opt1, opt2);
    chkInclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    left->addWidget(chkInclude);
    addDlzOkCancel(this, left, QStringLiteral("cmdCommit"), cmdCommit, cmdExit);
    root->addLayout(left, 2);
    // A box left for anything but its lookup, 确认 or 取消 shows the name of what it names.
    SysObject* s = sys_.get();
    // Mode 1 of the Resolve calls gives the text to show in the box, mode 0 the code used for the
    // ledger and for saving.
    resolveDlzBoxOnLeave(txtDept, [s](const QString& t) { return s->ResolveDept(t, 1); }, {r.cmdDept, cmdCommit, cmdExit});
    if (kind == dlzItem)
        resolveDlzBoxOnLeave(txtItem, [this](const QString& t) { return sys_->ResolveItem(itemClass, t, 1); }, {r.cmdItem, cmdCommit, cmdExit});
    else if (kind == dlzItemCategory)
        resolveDlzBoxOnLeave(txtItem, [this](const QString& t) { return sys_->ResolveItemCat(itemClass, t, 1); }, {r.cmdItem, cmdCommit, cmdExit});
    // The project dialog keeps apostrophes out of its department and project boxes.
    if (kind == dlzItem)
        for (QLineEdit* e : {txtDept, txtItem}) refuseApostrophe(e);
    auto* fraBook = new QGroupBox(this);
    // Deleting skips checkForSave(), since it does not depend on what the boxes hold; adding and
    // saving go on only when the boxes name something valid.
    fraBook->setLayout(SavedConditionsPanel(this, trvMyAcc, cmdButton, QStringLiteral("cmdButton"), [this](int i) {
        // 0 增加 asks a new name, 1 保存 over the selected one, 2 删除
        if (i == 2 || checkForSave()) saved_.command(i, this);
    }));
    root->addWidget(fraBook, 1);
    trvMyAcc->setObjectName(QStringLiteral("trvMyAcc"));

    // saved_ reaches the dialog only through these members and callbacks. They capture this, so
    // saved_ must not be used beyond the dialog's life. items() and applyItems() are the two
    // directions of the same list.
    saved_.tree = trvMyAcc;
    saved_.save = cmdButton[1];
    saved_.remove = cmdButton[2];
    saved_.book = bookKey();
    saved_.session = [this] { return sys_.get(); };
    saved_.user = [this] { return sys_->CurUser().Id; };
    saved_.items = [this] { return items(); };
    saved_.apply = [this](const QList<CondItem>& i) { applyItems(i); };
    connect(trvMyAcc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { saved_.clicked(it); });

    setupDlzMonths(*sys_, cboMonthStart, cboMonthEnd);
    if (cboClass) {
        common::FillItemClassCombo(*sys_->AccConn(), cboClass);
        itemClass = auxCodeOf(cboClass->currentText());
        // activated comes only from a pick by the user, not from setCurrentIndex(), so
        // applyItems() can choose a class without this handler emptying the project and department
        // boxes. The handler empties them because their entries belonged to the class before.
        connect(cboClass, &QComboBox::activated, this, [this](int) {
            itemClass = auxCodeOf(cboClass->currentText());
            txtItem->clear();
            txtDept->clear();
            fillAccounts();
        });
    }
    // Must come after itemClass is set, as the account list is chosen by it.
    fillAccounts();
    connect(cmdCommit, &QPushButton::clicked, this, [this] {
        if (commit()) accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // A DbError while the saved conditions load is dropped, so the dialog still opens and can be
    // filled by hand.
    try {
        saved_.fill();
    } catch (const DbError&) {
    }
}

QString frmAuxDlCond::functionId() const { return auxTaskId(kind_); }

// Each kind has its own key, which keeps apart saved conditions whose item lists differ in length
// and order.
QString frmAuxDlCond::bookKey() const
{
    return kind_ == dlzDept ? QStringLiteral("BMD") : kind_ == dlzItem ? QStringLiteral("XMD") : QStringLiteral("XMFLD");
}

void frmAuxDlCond::fillAccounts()
{
    // The braces fill DlzAuxRange by position, so the members must be named in its declared order.
    // Members after cboMonthEnd keep their defaults.
    DlzAuxRange r{cboKm1, cboKM, cboClass, txtDept, txtItem, cboMonthStart, cboMonthEnd};
    fillDlzAuxAccounts(*sys_, kind_, itemClass, r);
    const bool any = cboKM->count() > 0;
    if (kind_ == dlzItem) {
        // The department box only when an account keeps departments with the projects.
        const bool deptToo = dlzAccountsKeepDepartments(*sys_, cboKm1);
        if (!deptToo) txtDept->clear();
        txtDept->setEnabled(any && deptToo);
    } else {
        txtDept->setEnabled(any);
    }
}

// Lighter than check(): it only makes sure that the names resolve, and tests neither rights nor
// entries. For the project kinds an empty account list gives false without a message. The lambda
// always returns false, so showing the text, moving the focus and refusing fit in one return.
bool frmAuxDlCond::checkForSave()
{
    auto refuse = [](QLineEdit* box, const QString& text) {
        auxInfo(text);
        box->setFocus();
        return false;
    };
    if (kind_ == dlzDept) {
        const QString t = txtDept->text().trimmed();
        if (t.isEmpty()) return refuse(txtDept, QStringLiteral("部门为空，不能保存或增加！"));
        if (sys_->ResolveDept(t, 0).isEmpty()) return refuse(txtDept, QStringLiteral("部门非法，不能保存或增加！"));
        return true;
    }
    if (cboKM->count() == 0) return false;
    const bool cat = kind_ == dlzItemCategory;
    const QString t = txtItem->text().trimmed();
    if (t.isEmpty()) return refuse(txtItem, cat ? QStringLiteral("项目分类为空，不能保存或增加！") : QStringLiteral("项目为空，不能保存或增加！"));
    if ((cat ? sys_->ResolveItemCat(itemClass, t, 0) : sys_->ResolveItem(itemClass, t, 0)).isEmpty())
        return refuse(txtItem, cat ? QStringLiteral("项目分类非法，不能保存或增加！") : QStringLiteral("项目非法，不能保存或增加！"));
    const QString d = txtDept ? txtDept->text().trimmed() : QString();
    // The department matters only in the project dialog, and only while its box is enabled; left
    // empty it is accepted, since a project ledger may cover every department.
    if (!cat && txtDept->isEnabled() && !d.isEmpty() && sys_->ResolveDept(d, 0).isEmpty())
        return refuse(txtDept, QStringLiteral("部门非法，不能保存或增加！"));
    return true;
}

// Tests the boxes in turn and stops at the first one that fails, after telling the user. def and
// cond are meant for use only after true: def may already be partly filled when the columns cannot
// be loaded, and cond is written last. The boxes may have been rewritten with resolved names even
// when the result is false.
bool frmAuxDlCond::check(DlzDef& def, DlzCond& cond)
{
    if (cboKM->count() == 0 || !cboKM->isEnabled()) {
        auxInfo(kind_ == dlzDept ? QStringLiteral("无部门核算科目，不能查询部门多栏明细账！")
                                 : QStringLiteral("无对应的项目核算科目，请重新选择！"));
        return false;
    }
    // A code the kind does not use, or a department left out beside a project, stays empty and
    // goes into cond that way.
    QString dept, item, category;
    // The department: required in the department dialog, optional beside a project.
    auto checkDept = [&] {
        if (kind_ == dlzItemCategory || (kind_ == dlzItem && txtDept->text().trimmed().isEmpty())) return true;
        if (txtDept->text().trimmed().isEmpty()) {
            auxInfo(QStringLiteral("部门不能为空！"));
            txtDept->setFocus();
            return false;
        }
        dept = sys_->ResolveDept(txtDept->text().trimmed(), 0);
        if (dept.isEmpty()) {
            auxInfo(kind_ == dlzDept ? QStringLiteral("非法部门！") : QStringLiteral("部门非法！"));
            txtDept->setFocus();
            return false;
        }
        // The box now shows the resolved text, so a second 确认 sends that text, not the code first
        // typed, through ResolveDept again.
        txtDept->setText(sys_->ResolveDept(dept, 1));
        return true;
    };
    if (kind_ == dlzDept && !checkDept()) return false;
    if (kind_ != dlzDept) {
        // The project (or category) box: required, resolved to its code, shown by its text.
        const bool cat = kind_ == dlzItemCategory;
        const QString what = cat ? QStringLiteral("项目分类") : QStringLiteral("项目");
        auto resolve = [this, cat](const QString& t, int mode) {
            return cat ? sys_->ResolveItemCat(itemClass, t, mode) : sys_->ResolveItem(itemClass, t, mode);
        };
        if (txtItem->text().trimmed().isEmpty()) {
            auxInfo(what + QStringLiteral("不能为空！"));
            txtItem->setFocus();
            return false;
        }
        const QString code = resolve(txtItem->text().trimmed(), 0);
        if (code.isEmpty()) {
            auxInfo(what + QStringLiteral("非法！"));
            txtItem->setFocus();
            return false;
        }
        // The box must hold the resolved text before the rights are checked, since the category
        // check further down reads its name from this box.
        txtItem->setText(resolve(code, 1));
        (cat ? category : item) = code;
        // A department beside the project comes after the project.
        if (!checkDept()) return false;
    }
    const QString account = auxCodeOf(cboKM->currentText());
    QString refusal = DlzAccountRefusal(*sys_, account);
    // Refusals are looked for in the order account, project, department, and the first one found
    // is the one shown.
    if (refusal.isEmpty()) {
        if (kind_ == dlzDept) {
            refusal = DlzAuxRefusal(*sys_, kind_, dept, QString(), QString());
        } else {
            DlzAuxRights rights(*sys_);
            if (kind_ == dlzItem) {
                // Without a department the ledger takes every department, and so does the check.
                if (rights.itemControlled()) refusal = rights.item(itemClass, item);
                if (refusal.isEmpty() && rights.deptControlled()) refusal = rights.dept(dept);
            } else if (rights.itemControlled()) {
                // Every project of the categories named as the box now shows it.
                refusal = rights.category(itemClass, txtItem->text().trimmed());
            }
        }
    }
    if (!refusal.isEmpty()) {
        // The focus stays where it was.
        auxInfo(refusal);
        return false;
    }
    // Only the department ledger is tested for entries. Unposted vouchers count when chkInclude is
    // ticked, so the same account and department can be refused without the tick and accepted with
    // it.
    if (kind_ == dlzDept && !auxDeptHasEntries(*sys_, account, dept, chkInclude->isChecked())) {
        auxInfo(QStringLiteral("部门(") + dept + QLatin1Char(' ') + txtDept->text().trimmed() + QStringLiteral(")下的科目(")
                + cboKM->currentText() + QStringLiteral(")无发生，请重新选择！"));
        cboKM->setFocus();
        return false;
    }
    def = DlzDef{};
    def.kind = kind_;
    def.account = account;
    // A category ledger loads its analysis columns as a project ledger does, while def.kind stays
    // the category. opt2, the choice by 金额, asks for one-sided columns; false means the account
    // has nothing to analyse.
    if (!LoadDlzCols(*sys_, kind_ == dlzItemCategory ? dlzItem : kind_, account, def.cols, opt2->isChecked())) {
        auxInfo(QStringLiteral("科目") + account + QStringLiteral("没有可分析的下级科目！"));
        return false;
    }
    cond = DlzCond{};
    // The period numbers come from the entries' data, not from the text on show.
    cond.fromPeriod = cboMonthStart->currentData().toInt();
    cond.toPeriod = cboMonthEnd->currentData().toInt();
    cond.includeUnposted = chkInclude->isChecked();
    cond.deptCode = dept;
    cond.itemClass = kind_ == dlzDept ? QString() : itemClass;
    cond.itemCode = item;
    cond.category = category;
    return true;
}

// Returns true when the dialog may close, which includes the case where the ledger window was
// closed while it filled. False keeps the dialog open after a refused box or a database error.
bool frmAuxDlCond::commit()
{
    try {
        DlzDef def;
        DlzCond cond;
        if (!check(def, cond)) return false;
        // An open window of this kind is used again, and a new one is made only when there is
        // none. The QPointer turns null if the window is deleted while showLedger() runs, so it is
        // tested again afterwards.
        QPointer<frmAuxDlmx> w = frmAuxDlmx::openWindow(kind_);
        menuFlagQuery(this, w);
        if (!w) w = new frmAuxDlmx(sys_, kind_);
        // window_ stays null during the fill and is set only once the window is known to be still
        // open.
        window_ = nullptr;
        w->showLedger(def, cond);
        // A window closed while it filled stays closed.
        if (!w || w->hasClosed()) return true;
        // Accounts that keep no departments beside the projects offer no department to pick.
        if (w->cboDept) w->cboDept->setEnabled(txtDept->isEnabled());
        window_ = w;
        showBookWindow(w);
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kAuxTitle);
        return false;
    }
}

// Writes the dialog as a numbered list that applyItems() reads back by position. The department
// kind gives 6 items, the project kind 8 and the category kind 7; adding or moving one means
// changing applyItems(), its expected counts and frmAuxDlmx::fillDialog() together.
QList<CondItem> frmAuxDlCond::items() const
{
    QList<CondItem> out;
    auto add = [&out](const QString& op, const QString& value, const QString& logic, const QString& caption) {
        out << CondItem{int(out.size()) + 1, value, op, logic, caption};
    };
    if (kind_ != dlzDept) add(QStringLiteral("="), itemClass, QStringLiteral("and"), QStringLiteral("项目大类"));
    const QString account = auxCodeOf(cboKM->currentText());
    const bool leaf = sys_->KmField(account, 29).toBool();
    // An account marked as leaf is saved as "=" with "1002"; any other as "like" with "1002*".
    // applyItems() takes the star off again.
    add(leaf ? QStringLiteral("=") : QStringLiteral("like"), leaf ? account : account + QLatin1Char('*'), QStringLiteral("and"),
        QStringLiteral("科目"));
    const QString dept = txtDept->text().trimmed().isEmpty() ? QString() : sys_->ResolveDept(txtDept->text().trimmed(), 0);
    if (kind_ == dlzDept) add(QStringLiteral("="), dept, QStringLiteral("and"), QStringLiteral("部门"));
    if (kind_ == dlzItem) {
        add(QStringLiteral("="), sys_->ResolveItem(itemClass, txtItem->text().trimmed(), 0), QStringLiteral("and"), QStringLiteral("项目"));
        // The department item is added even when there is no department, with blank fields, so
        // that the months and options behind it keep their places.
        const bool withDept = txtDept->isEnabled() && !dept.isEmpty();
        add(withDept ? QStringLiteral("=") : QString(), withDept ? dept : QString(), withDept ? QStringLiteral("and") : QString(),
            QStringLiteral("部门"));
    }
    if (kind_ == dlzItemCategory)
        add(QStringLiteral("="), sys_->ResolveItemCat(itemClass, txtItem->text().trimmed(), 0), QStringLiteral("and"),
            QStringLiteral("项目分类"));
    add(QStringLiteral(">="), QString::number(cboMonthStart->currentData().toInt()), QStringLiteral("and"), QStringLiteral("起始月"));
    add(QStringLiteral("<="), QString::number(cboMonthEnd->currentData().toInt()), QStringLiteral("and"), QStringLiteral("终止月"));
    // The analysis is saved by its word, which applyItems() compares literally, so both places
    // must use the same two words.
    add(QString(), opt1->isChecked() ? QStringLiteral("余额") : QStringLiteral("金额"), QString(), QStringLiteral("分析方式"));
    add(QString(), chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("是否包含未记账"));
    return out;
}

void frmAuxDlCond::applyItems(const QList<CondItem>& items)
{
    // A condition that cannot be read (too few items) leaves the dialog as it was.
    const int expected = kind_ == dlzDept ? 6 : kind_ == dlzItem ? 8 : 7;
    if (items.size() < expected) return;
    int i = 0;
    // Each call takes the value at i and moves on, so the order of the calls below is the order of
    // the saved items. Operators, logic and captions are not read.
    auto next = [&]() { return items[i++].Value; };
    if (kind_ != dlzDept) {
        // An earlier class without accounts may have left the boxes disabled. They are opened
        // first, and fillAccounts() then settles the department box for the new class.
        if (!cboKM->isEnabled()) {
            cboKM->setEnabled(true);
            txtItem->setEnabled(true);
            txtDept->setEnabled(true);
        }
        const QString cls = next().trimmed();
        // Set directly, even if the class box has no such entry, and before fillAccounts() and the
        // Resolve calls, which all depend on it.
        itemClass = cls;
        for (int k = 0; cboClass && k < cboClass->count(); ++k)
            if (auxCodeOf(cboClass->itemText(k)) == cls) cboClass->setCurrentIndex(k);
        fillAccounts();
    }
    // The account list is walked from its top; with no match its last account stays chosen.
    QString account = next();
    account.remove(QLatin1Char('*'));
    account = account.trimmed();
    for (int k = 0; k < cboKM->count(); ++k) {
        cboKM->setCurrentIndex(k);
        if (auxCodeOf(cboKM->itemText(k)) == account) break;
    }
    if (kind_ == dlzDept) {
        txtDept->setText(sys_->ResolveDept(next(), 1));
    } else if (kind_ == dlzItem) {
        txtItem->setText(sys_->ResolveItem(itemClass, next(), 1));
        // The department's name goes in even where the box is disabled; OK then uses it.
        const QString d = next();
        txtDept->setText(d.isEmpty() ? QString() : sys_->ResolveDept(d, 1));
    } else {
        txtItem->setText(sys_->ResolveItemCat(itemClass, next(), 1));
    }
    // The two declarators are evaluated from left to right, so the first value read is the
    // starting month and the second the closing one.
    const int from = next().toInt(), to = next().toInt();
    // findData gives -1 for a period that is not in the list, and max turns that into the first
    // entry.
    cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(from)));
    cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(to)));
    const QString analysis = next();
    // Any other word leaves the analysis buttons as they were.
    if (analysis == QStringLiteral("余额")) opt1->setChecked(true);
    else if (analysis == QStringLiteral("金额")) opt2->setChecked(true);
    // "1" ticks the box; "0", an empty text or one that is not a number clears it.
    chkInclude->setChecked(next().trimmed().toInt() != 0);
}

void OpenAuxDlCond(int kind, QWidget* parent)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    const QString id = auxTaskId(kind);
    // Only the category ledger asks for at least one voucher line. The test comes before the task
    // is claimed, so this return has nothing to give back.
    if (kind == dlzItemCategory && !sys->AccConn()->scalar(QStringLiteral("SELECT 1 FROM GL_accvouch LIMIT 1")).isValid()) {
        auxInfo(QStringLiteral("目前尚无任何明细账数据！"));
        return;
    }
    // An open window holds the task already: it comes to the front and its dialog shows at once,
    // with no second begin (which could refuse the dialog of a window that keeps working).
    if (frmAuxDlmx* open = frmAuxDlmx::openWindow(kind)) showBookWindow(open);
    else if (!bookTask(id, -1)) return;
    frmAuxDlCond dlg(sys, kind, parent);
    // Starts the dialog from the ledger on show, so a user changes only what should differ.
    if (frmAuxDlmx* open = frmAuxDlmx::openWindow(kind)) open->fillDialog(dlg);
    // The dialog is built before these tests because its constructor fills the lists they count.
    // With an empty list it is never shown, and the task is still given back below if no window
    // holds it.
    if (kind == dlzDept && dlg.cboKM->count() == 0) {
        auxInfo(QStringLiteral("无部门核算科目，不能查询部门多栏明细账！"));
    } else if (kind != dlzDept && dlg.cboClass->count() == 0) {
        auxInfo(kind == dlzItem ? QStringLiteral("没有定义项目大类，不能查询项目多栏明细账！")
                                : QStringLiteral("没有定义项目大类，不能查询项目分类多栏明细账！"));
    } else {
        dlg.exec();
    }
    // The open window holds the task until it closes.
    if (!frmAuxDlmx::openWindow(kind)) bookTask(id, 0);
}

// ---- display windows ----

frmAuxDlmx* frmAuxDlmx::openWindow(int kind) { return auxOpenWindow(kind).open(); }

frmAuxDlmx::frmAuxDlmx(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookWindow(auxCaption(kind), parent), sys_(std::move(sys)), kind_(kind)
{
    setObjectName(kind == dlzDept ? QStringLiteral("frmBmDlmx") : kind == dlzItem ? QStringLiteral("frmXmDlmx")
                                                                                  : QStringLiteral("frmXmFLDlmx"));
    setSession(sys_);
    setTaskId(auxTaskId(kind));
    // Widths are kept under the ledger's own id whatever system runs it.
    setWidthKey(kind == dlzDept ? QStringLiteral("GL110204") : auxTaskId(kind));
    // The project and category windows share one print key, the same one the print dialog uses for
    // its page setup.
    setPrintKey(kind == dlzDept ? QStringLiteral("GLBmDl") : QStringLiteral("GLXmDl"));
    titleLabel()->setObjectName(QStringLiteral("lblheader"));
    titleLabel()->setText(auxTitle(kind));
    // One ledger account: the frame's page label carries "上级科目:" and its box is not needed.
    lblKm = pageBoxLabel();
    pageCombo()->hide();
    // The analysis columns decide the quantity and foreign columns: no page style to choose.
    setStyles({PageStyle::Je});
    styleCombo()->hide();
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    cboObject = new QComboBox(this);
    cboObject->setObjectName(kind == dlzDept ? QStringLiteral("cboDept") : QStringLiteral("cboItem"));
    cboObject->setMinimumWidth(180);
    topBar()->addWidget(new QLabel(kind == dlzDept ? QStringLiteral("部门") : kind == dlzItem ? QStringLiteral("项目")
                                                                                             : QStringLiteral("项目分类"),
                                   this));
    topBar()->addWidget(cboObject);
    // Only the project window has a department box. For the other kinds cboDept stays unset, which
    // is why listedDepts() and the dialog's commit() test it first.
    if (kind == dlzItem) {
        cboDept = new QComboBox(this);
        cboDept->setObjectName(QStringLiteral("cboDept"));
        cboDept->setEditable(true);
        cboDept->setMinimumWidth(140);
        topBar()->addWidget(new QLabel(QStringLiteral("部门"), this));
        topBar()->addWidget(cboDept);
        // The text is passed on, not an index, because the box is editable and may hold something
        // that is not in its list.
        connect(cboDept, &QComboBox::activated, this, [this](int) {
            if (!switching_) switchDept(cboDept->currentText());
        });
    }
    topBar()->addWidget(lblDate);
    connect(cboObject, &QComboBox::activated, this, [this](int) {
        if (switching_) return;
        switchObject(auxCodeOf(cboObject->currentText()));
    });
    // The frame's command names: their pictures and places in the toolbar and right menu.
    addCommand(QStringLiteral("rSearch"), [this] { rQuery(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { linkVoucher(); }, QStringLiteral("凭证"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    removeCommand(QStringLiteral("rFind"));
    // The buttons grouped as the window's menu groups them.
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {"rDigestOpt", "摘要选择", 101}, {}, {"rDrillPZ", "联查凭证", 237}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("drillpz"),
                     QStringLiteral("se9"), QStringLiteral("help")});
    // showLedger() puts a plain pointer to this object into the condition, so digest_ must live as
    // long as a source built from that condition is in use.
    digest_ = std::make_shared<clsDigestDisp>();
    digest_->Init(*sys_->AccConn(), kind == dlzDept ? QStringLiteral("部门多栏式明细账") : QStringLiteral("项目多栏式明细账"));
    // From here on openWindow(kind) finds this window; the destructor takes it out of the same
    // slot.
    auxOpenWindow(kind).add(this);
}

frmAuxDlmx::~frmAuxDlmx()
{
    auxOpenWindow(kind_).remove(this);
}

// The single way a ledger gets into the window, used by the query dialog and by the switch
// methods. It stores the definition and condition, refills the boxes to match, then sets the new
// source and reloads.
void frmAuxDlmx::showLedger(const DlzDef& def, const DlzCond& cond)
{
    def_ = def;
    cond_ = cond;
    cond_.digest = digest_.get();
    // A new ledger ends the state after a refusal, in which the next pick had to act even on an
    // unchanged code.
    force_ = false;
    // While this is set, the handlers of both boxes return at once, so refilling them cannot start
    // another switch.
    switching_ = true;
    cboObject->clear();
    QString current;
    if (kind_ == dlzDept) {
        DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cDepCode, cDepName FROM department ORDER BY cDepCode"));
        for (; !rs.Eof(); rs.MoveNext())
            cboObject->addItem(rs.str(QStringLiteral("cDepCode")) + QLatin1Char(' ') + rs.str(QStringLiteral("cDepName")));
        current = cond.deptCode;
    } else if (kind_ == dlzItem) {
        const QString table = QStringLiteral("fitemss") + cond.itemClass;
        // The table name is made from the class code, for example "fitemss" and "00" give
        // "fitemss00". A table name cannot be bound as a parameter, so it must pass as an
        // identifier and exist before it goes into the SQL. If it does not, the box stays empty
        // and the ledger is still loaded.
        if (DbConnection::isSafeIdentifier(table) && sys_->AccConn()->tableExists(table)) {
            DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT citemcode, citemname FROM %1 ORDER BY citemcode").arg(table));
            for (; !rs.Eof(); rs.MoveNext())
                cboObject->addItem(rs.str(QStringLiteral("citemcode")) + QLatin1Char(' ') + rs.str(QStringLiteral("citemname")));
        }
        current = cond.itemCode;
        cboDept->clear();
        // The empty first entry stands for every department. It is also the one chosen when the
        // condition's department is not in the list.
        cboDept->addItem(QString());
        DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cDepCode, cDepName FROM department ORDER BY cDepCode"));
        for (; !rs.Eof(); rs.MoveNext())
            cboDept->addItem(rs.str(QStringLiteral("cDepCode")) + QLatin1Char(' ') + rs.str(QStringLiteral("cDepName")));
        cboDept->setCurrentIndex(cond.deptCode.isEmpty() ? 0 : std::max(0, int(cboDept->findText(cond.deptCode + QLatin1Char(' '), Qt::MatchStartsWith))));
    } else {
        FillXmClassCombo(*sys_, cond.itemClass, cboObject);
        current = cond.category;
    }
    // The space after the code stops "01" from matching an entry such as "0101 Sales". If nothing
    // matches, the box keeps the entry it has.
    const int i = cboObject->findText(current + QLatin1Char(' '), Qt::MatchStartsWith);
    if (i >= 0) cboObject->setCurrentIndex(i);
    switching_ = false;
    lblKm->setText(QStringLiteral("上级科目:") + def.account + QLatin1Char(' ') + sys_->KmName(def.account));
    lblDate->setText(QStringLiteral("月份：") + auxMonthText(cond.fromPeriod) + QLatin1Char('-') + auxMonthText(cond.toPeriod));
    // Built from cond_, not from the parameter, because only cond_ carries the digest pointer. The
    // title texts above are set first, so they already fit the new ledger while reload() fills the
    // grid.
    setSource(std::make_shared<DlzSource>(sys_, def_, cond_));
    reload();
}

// Returns true when the window shows the picked object, whether newly loaded or already there, and
// false after a refusal or a database error. Project picks go to switchItem(), which also has the
// department box to consider. A category is loaded again even when it is the one on show.
bool frmAuxDlmx::switchObject(const QString& code)
{
    if (kind_ == dlzItem) return switchItem(code);
    // The department shown again does nothing, unless a refusal asked for the next pick to act.
    if (kind_ == dlzDept && code == cond_.deptCode && !force_) return true;
    // The change is made on a copy, so cond_ still describes the ledger on show if the rights
    // cannot be read.
    DlzCond c = cond_;
    QString refusal;
    try {
        if (kind_ == dlzDept) {
            c.deptCode = code;
            refusal = DlzAuxRefusal(*sys_, kind_, code, QString(), QString());
        } else {
            c.category = code;
            // The category's items, named by the second word of the entry.
            DlzAuxRights rights(*sys_);
            if (rights.itemControlled())
                refusal = rights.category(c.itemClass, cboObject->currentText().trimmed().section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty));
        }
    } catch (const DbError& e) {
        // Rights that cannot be read grant nothing; the window stays as it is.
        ui::MsgBox(e.description(), ui::vbCritical, kAuxTitle);
        return false;
    }
    if (!refusal.isEmpty()) {
        auxInfo(refusal);
        if (kind_ == dlzDept) {
            // The box keeps the refused pick, the grid its heading rows; the department of the
            // window stays the one computed, and the next pick acts even when it names either.
            force_ = true;
            // The grid is emptied so that rows of the department before do not stand under the
            // refused name in the box.
            clearRows();
        } else {
            // The refused category stays the window's; the grid keeps its heading rows only.
            cond_.category = code;
            clearRows();
        }
        return false;
    }
    showLedger(def_, c);
    return true;
}

QStringList frmAuxDlmx::listedDepts() const
{
    QStringList out;
    if (cboDept)
        for (int i = 0; i < cboDept->count(); ++i) out << auxCodeOf(cboDept->itemText(i));
    // The empty first entry goes along as an empty code. In a window without a department box the
    // list is empty.
    return out;
}

bool frmAuxDlmx::switchItem(const QString& code)
{
    // Rights first, so a refused pick refuses again when picked again.
    const QString text = auxCodeOf(cboDept->currentText());
    QString refusal;
    try {
        DlzAuxRights rights(*sys_);
        if (rights.itemControlled()) refusal = rights.item(cond_.itemClass, code);
        if (refusal.isEmpty() && rights.deptControlled()) {
            // No department beside the project means the ledger covers all of them, so all the
            // listed ones are checked together.
            if (text.isEmpty()) {
                refusal = rights.listedDepts(listedDepts());
            } else {
                // Under department rights the department typed beside the project must name one.
                const QString dept = sys_->ResolveDept(text, 0);
                if (dept.isEmpty()) {
                    ui::MsgBox(QStringLiteral("输入内容非法!"), ui::vbCritical, QStringLiteral("Norvale帐务"));
                    clearRows();
                    force_ = true;
                    return false;
                }
                refusal = rights.dept(dept);
            }
        }
    } catch (const DbError& e) {
        // Rights that cannot be read grant nothing; the window stays as it is.
        ui::MsgBox(e.description(), ui::vbCritical, kAuxTitle);
        return false;
    }
    if (!refusal.isEmpty()) {
        // The project shown before stays the window's; the next pick acts even on it.
        auxInfo(refusal);
        clearRows();
        force_ = true;
        return false;
    }
    // Picking the project on show again changes nothing, unless a refusal has emptied the grid and
    // set force_; then it is loaded once more.
    if (code == cond_.itemCode && !force_) return true;
    DlzCond c = cond_;
    c.itemCode = code;
    // An empty box leaves the department already in the condition. A text that names no department
    // gives an empty code, so the ledger then covers every department; under department rights
    // such a text was turned away above.
    if (!text.isEmpty()) c.deptCode = sys_->ResolveDept(text, 0);
    showLedger(def_, c);
    return true;
}

bool frmAuxDlmx::switchDept(const QString& text)
{
    // A text that names no department gives every department, as an empty one does; under
    // department rights it is checked as every department.
    const QString t = auxCodeOf(text);
    const QString code = t.isEmpty() ? QString() : sys_->ResolveDept(t, 0);
    QString refusal;
    try {
        DlzAuxRights rights(*sys_);
        // The department is checked before the project, the reverse of switchItem(). For an empty
        // box the listed departments are checked; otherwise the resolved code is.
        if (rights.deptControlled()) refusal = t.isEmpty() ? rights.listedDepts(listedDepts()) : rights.dept(code);
        if (refusal.isEmpty() && rights.itemControlled()) refusal = rights.item(cond_.itemClass, auxCodeOf(cboObject->currentText()));
    } catch (const DbError& e) {
        // Rights that cannot be read grant nothing; the window stays as it is.
        ui::MsgBox(e.description(), ui::vbCritical, kAuxTitle);
        return false;
    }
    if (!refusal.isEmpty()) {
        // The refused department stays the window's; the grid keeps its heading rows only.
        auxInfo(refusal);
        cond_.deptCode = code;
        clearRows();
        return false;
    }
    // This comes after the rights checks because a refused code is kept in cond_. Were it first,
    // picking that code again would count as already shown and no refusal would appear.
    if (code == cond_.deptCode) return true;
    DlzCond c = cond_;
    c.deptCode = code;
    showLedger(def_, c);
    return true;
}

// Empties the grid only; the source, def_ and cond_ stay, so a later pick can still build on them.
void frmAuxDlmx::clearRows()
{
    BookPage empty;
    grid()->setRows(empty.rows);
}

// Turns the ledger on show into the list applyItems() reads. Only the values are filled in, as
// nothing else is read there, and the counts must match its 6, 8 or 7 items.
void frmAuxDlmx::fillDialog(frmAuxDlCond& dlg) const
{
    // Without an account no ledger has been loaded yet, and the dialog keeps its own starting
    // values.
    if (def_.account.isEmpty()) return;
    // In the order of the saved conditions' items.
    QList<CondItem> items;
    auto add = [&items](const QString& value) { items << CondItem{int(items.size()) + 1, value, QString(), QString(), QString()}; };
    if (kind_ != dlzDept) add(cond_.itemClass);
    add(def_.account);
    if (kind_ == dlzDept) add(cond_.deptCode);
    else if (kind_ == dlzItem) {
        add(cond_.itemCode);
        add(cond_.deptCode);
    } else {
        add(cond_.category);
    }
    add(QString::number(cond_.fromPeriod));
    add(QString::number(cond_.toPeriod));
    // The analysis the window was computed with, so that OK as it stands computes it again.
    const bool balance = !def_.oneSided();
    add(balance ? QStringLiteral("余额") : QStringLiteral("金额"));
    add(cond_.includeUnposted ? QStringLiteral("1") : QStringLiteral("0"));
    dlg.applyItems(items);
}

void frmAuxDlmx::rQuery()
{
    // The dialog goes with this window should the window close while the dialog refills it.
    auto* dlg = new frmAuxDlCond(sys_, kind_, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    fillDialog(*dlg);
    // commit() finds this window through openWindow() and refills it. The dialog deletes itself
    // when it closes, so dlg must not be used after this call.
    dlg->exec();
}

// The book shortcuts come first, with rSearch as the query command; keys they do not take go to
// the base window.
void frmAuxDlmx::keyPressEvent(QKeyEvent* e)
{
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

void frmAuxDlmx::rDigestOpt()
{
    // The dialog works on the very object that cond_.digest points to, not on a copy.
    frmDigestOpt d(*digest_, sys_.get(), sys_->AccConn(), this);
    d.exec();
}

void frmAuxDlmx::linkVoucher()
{
    const BookRow* row = currentRow();
    // Headings, totals and other rows that are not lines have no voucher to open, and neither has
    // an empty selection; both are passed over silently.
    if (!row || row->kind != BookRowKind::Line) return;
    DrillRequest r;
    r.from = this;
    r.voucher = VoucherKeyOfRowKey(row->key);
    // A row key from which no valid voucher key can be read opens nothing.
    if (r.voucher.valid()) drillTo(drillVoucher(), r);
}

QMap<QString, QString> frmAuxDlmx::printHead() const
{
    // The frame's entries are taken first, then added to or replaced by those of this ledger.
    QMap<QString, QString> h = BookWindow::printHead();
    h[QStringLiteral("Header")] = titleLabel()->text();
    h[QStringLiteral("Month")] = lblDate->text();
    h[QStringLiteral("Km")] = QStringLiteral("上级科目：") + sys_->KmName(def_.account) + QLatin1Char('(') + def_.account + QLatin1Char(')');
    // Everything after the first space is the name, so "01 New plant" gives "New plant".
    const QString shownName = cboObject->currentText().section(QLatin1Char(' '), 1);
    if (kind_ == dlzDept) h[QStringLiteral("Bm")] = QStringLiteral("部门：") + shownName;
    else if (kind_ == dlzItem) {
        // A project ledger kept to one department names the department too.
        QString t = QStringLiteral("项目名称：") + shownName;
        if (!cond_.deptCode.isEmpty()) {
            DeptRec d;
            sys_->GetDept(cond_.deptCode, d);
            t = QStringLiteral("部门：") + d.Name + QStringLiteral("  ") + t;
        }
        h[QStringLiteral("Bm")] = t;
    }
    else h[QStringLiteral("Bm")] = QStringLiteral("项目分类名称：") + sys_->ItemCatText(cond_.itemClass, cond_.category);
    h[QStringLiteral("BB")] = QStringLiteral("本币名称：") + sys_->AccInfo().CurName;
    return h;
}

// ---- print dialogs ----

frmAuxDlPrn::frmAuxDlPrn(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), kind_(kind)
{
    // The print dialog knows only two forms: every kind but the department one gets the project
    // form, its names and its titles.
    setObjectName(kind == dlzDept ? QStringLiteral("frmBmDlPrn") : QStringLiteral("frmXmDlPrn"));
    setWindowTitle(kind == dlzDept ? QStringLiteral("打印部门多栏账") : QStringLiteral("打印项目多栏账"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("范围"), this);
    auto* g = new QGridLayout(frame);
    DlzAuxRange r;
    // The category kind is laid out with the project boxes, while kind_ itself keeps the value
    // that was passed in.
    buildDlzAuxRange(frame, g, kind == dlzItemCategory ? dlzItem : kind, r, *sys_, [this] { return itemClass; });
    cboKm1 = r.cboKm1;
    cboKM = r.cboKM;
    cboClass = r.cboClass;
    txtDept = r.txtDept;
    txtItem = r.txtItem;
    cboMonthStart = r.cboMonthStart;
    cboMonthEnd = r.cboMonthEnd;
    v->addWidget(frame);
    addDlzAnalysis(this, v, opt1, opt2);
    DlzPrintButtons pb;
    addDlzPrintButtons(this, v, QStringLiteral("打印预览"), QStringLiteral("打印设置"), pb);
    chkAllNone = pb.chkAllNone;
    chkHaveQc = pb.chkHaveQc;
    chkLastPage = pb.chkLastPage;
    lblInfo = pb.lblInfo;
    cmdCommit = pb.cmdCommit;
    cmdPreview = pb.cmdPreview;
    cmdSetup = pb.cmdSetup;
    cmdExit = pb.cmdExit;
    cmdStop = pb.cmdStop;
    RTPrn1 = pb.RTPrn1;
    initDlzPrintOptions(pb, sys_->AccInfo().PageByYear, false);
    SysObject* s = sys_.get();
    resolveDlzBoxOnLeave(txtDept, [s](const QString& t) { return s->ResolveDept(t, 1); }, {r.cmdDept, cmdCommit, cmdExit});
    if (kind != dlzDept)
        resolveDlzBoxOnLeave(txtItem, [this](const QString& t) { return sys_->ResolveItem(itemClass, t, 1); }, {r.cmdItem, cmdCommit, cmdExit});

    setupDlzMonths(*sys_, cboMonthStart, cboMonthEnd);
    if (cboClass) {
        common::FillItemClassCombo(*sys_->AccConn(), cboClass);
        itemClass = auxCodeOf(cboClass->currentText());
        // The project box is emptied because its entry belonged to the class before; the accounts
        // are then listed again for the new class.
        connect(cboClass, &QComboBox::activated, this, [this](int) {
            itemClass = auxCodeOf(cboClass->currentText());
            txtItem->clear();
            fillAccounts();
            // A class whose accounts keep no departments prints for no department.
            if (!dlzAccountsKeepDepartments(*sys_, cboKm1)) {
                txtDept->clear();
                txtDept->setEnabled(false);
            }
        });
    }
    fillAccounts();
    connect(cmdCommit, &QPushButton::clicked, this, [this] { run(1); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { run(2); });
    // The setup is refused while a print runs, because RTPrn1 is then in use. Its key is the one
    // the ledger window prints by.
    connect(cmdSetup, &QPushButton::clicked, this, [this] {
        if (bYouCanDo) BookPageSetup(kind_ == dlzDept ? QStringLiteral("GLBmDl") : QStringLiteral("GLXmDl"), *RTPrn1);
    });
    connect(cmdExit, &QPushButton::clicked, this, &frmAuxDlPrn::reject);
    // Can be pressed during a print only because stop_.pump lets the events through; run() sets
    // that pump.
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.stop(); });
}

void frmAuxDlPrn::fillAccounts()
{
    DlzAuxRange r{cboKm1, cboKM, cboClass, txtDept, txtItem, cboMonthStart, cboMonthEnd};
    fillDlzAuxAccounts(*sys_, kind_, itemClass, r);
}

// Prints with action 1 and previews with action 2, as the two buttons pass it. The result is that
// of PrintDlAuxBooks, or 0 when a box was refused, a print is already running or the database
// failed.
long frmAuxDlPrn::run(int action, const QString& pdf)
{
    // Events are handled while a print runs, so a second call could arrive in the middle of it; it
    // ends here.
    if (!bYouCanDo) return 0;
    if (!cboKM->isEnabled() || cboKM->count() == 0) {
        if (cboClass) {
            auxInfo(QStringLiteral("无对应的项目核算科目，请重新选择！"));
            cboClass->setFocus();
        }
        return 0;
    }
    DlzAuxBookPrint p;
    p.kind = kind_;
    p.account = auxCodeOf(cboKM->currentText());
    // The boxes keep what they name, shown by its name.
    if (!txtDept->text().trimmed().isEmpty()) {
        p.dept = sys_->ResolveDept(txtDept->text().trimmed(), 0);
        if (p.dept.isEmpty()) {
            auxInfo(QStringLiteral("部门非法！"));
            txtDept->setFocus();
            return 0;
        }
        txtDept->setText(common::GetDeptName(*sys_, p.dept));
    }
    if (kind_ != dlzDept) {
        p.itemClass = itemClass;
        if (!txtItem->text().trimmed().isEmpty()) {
            p.item = sys_->ResolveItem(itemClass, txtItem->text().trimmed(), 0);
            if (p.item.isEmpty()) {
                auxInfo(QStringLiteral("项目非法！"));
                txtItem->setFocus();
                return 0;
            }
            txtItem->setText(common::GetItemName(*sys_, itemClass, p.item));
        }
    }
    QString refusal = DlzAccountRefusal(*sys_, p.account);
    // Asked only when the account was not refused, so the user sees a single message.
    if (refusal.isEmpty()) refusal = DlzAuxRefusal(*sys_, kind_, p.dept, p.itemClass, p.item);
    if (!refusal.isEmpty()) {
        auxInfo(refusal);
        return 0;
    }
    p.oneSided = opt2->isChecked();
    p.fromMonth = cboMonthStart->currentData().toInt();
    p.toMonth = cboMonthEnd->currentData().toInt();
    // Both the period numbers and the texts shown in the month boxes go to the print.
    p.fromText = cboMonthStart->currentText();
    p.toText = cboMonthEnd->currentText();
    p.allNone = chkAllNone->isChecked();
    p.haveQc = chkHaveQc->isChecked();
    p.lastPage = chkLastPage->isChecked();
    // Cleared before any event can be handled, so that run(), the page setup and reject() all turn
    // away until the print is over.
    bYouCanDo = false;
    // Everything but 停止处理 waits for the print; the stop button stays pressable.
    QList<QWidget*> held;
    std::function<void(QWidget*)> hold = [&](QWidget* parent) {
        // Disabling a widget disables what is inside it, so direct children are enough. A
        // container that holds cmdStop is entered instead, as disabling it would disable the stop
        // button too.
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == cmdStop) continue;
            if (w->isAncestorOf(cmdStop)) hold(w);
            else if (w->isEnabled()) {
                w->setEnabled(false);
                held << w;
            }
        }
    };
    hold(this);
    cmdStop->setEnabled(true);
    cmdStop->show();
    // Clears a stop left over from an earlier print, which would otherwise end this one at once.
    stop_.reset();
    stop_.pump = [] { QApplication::processEvents(); };
    long rc = 0;
    // After a DbError the message is shown, rc stays 0 and the steps below still open the dialog
    // again.
    try {
        rc = PrintDlAuxBooks(*sys_, *RTPrn1, p, action, pdf, [this](const QString& t) { lblInfo->setText(t); }, &stop_);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kAuxTitle);
    }
    stop_.pump = nullptr;
    lblInfo->clear();
    cmdStop->hide();
    // Brings back exactly the widgets switched off above; bYouCanDo follows last, once the dialog
    // is whole again.
    for (QWidget* w : held) w->setEnabled(true);
    bYouCanDo = true;
    return rc;
}

// 取消, the Esc key and the window's close button all end up here in a QDialog, so none of them can
// close the dialog while PrintDlAuxBooks still uses its widgets.
void frmAuxDlPrn::reject()
{
    if (bYouCanDo) QDialog::reject();
}

void OpenAuxDlPrint(int kind, QWidget* parent)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    const QString id = kind == dlzDept ? QStringLiteral("GL110302") : QStringLiteral("GL120502");
    // A refused task ends here with nothing to give back. Once it is granted, the paths below all
    // run on to the release, including those that only show a message.
    if (!bookTask(id, -1)) return;
    {
        // The inner block destroys the dialog, and with it the print control, before the task is
        // given back.
        frmAuxDlPrn dlg(sys, kind, parent);
        if (kind == dlzDept && dlg.cboKM->count() == 0) auxInfo(QStringLiteral("无部门核算末级科目，不能打印部门多栏账！"));
        else if (kind != dlzDept && dlg.cboClass->count() == 0) auxInfo(QStringLiteral("没有定义项目大类，不能打印项目多栏明细账！"));
        else dlg.exec();
    }
    bookTask(id, 0);
}

} // namespace gl::books::multicol

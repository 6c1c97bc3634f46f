/*
 * Collects the conditions for one multi-column ledger query and hands them to a display window.
 * The constructor fills the lists from the database, and choosing a definition runs
 * applyDefinitionKind(), which locks the auxiliary kind to the one stored with the definition or
 * leaves it open. runOK() turns the typed condition into a code, reloads and checks the
 * definition, and only then creates or reuses the window, sets its fields and starts its query.
 * The project class code lives in cItemClass beside its combo box, so code that moves the box has
 * to keep the member in step.
 */
#include "books/compmc/frmSynCond.h"

#include "books/compmc/SynDef.h"
#include "books/compmc/frmSynDis.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "common/BaseData.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/WindowHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::compmc {

namespace {
void synCondInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
} // namespace

// A null session is tolerated: the definition list stays empty, the project class list holds just
// its first entry, and the months run from 1 to 12 as plain numbers.
frmSynCond::frmSynCond(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmSynCond"));
    setWindowTitle(QStringLiteral("综合多栏账查询条件"));
    ui::bindHelpKey(this, QStringLiteral("90200220"));
    auto* frame = new QGroupBox(this);
    auto* g = new QGridLayout(frame);
    cboName = new QComboBox(frame);
    cboName->setObjectName(QStringLiteral("cboName"));
    cboAssType = new QComboBox(frame);
    cboAssType->setObjectName(QStringLiteral("cboAssType"));
    cboItemClass = new QComboBox(frame);
    cboItemClass->setObjectName(QStringLiteral("cboItemClass"));
    txtCond = new QLineEdit(frame);
    txtCond->setObjectName(QStringLiteral("txtCond"));
    // The lookup is a picture button without caption.
    cmdCond = new QPushButton(frame);
    cmdCond->setObjectName(QStringLiteral("cmdCond"));
    cmdCond->setIcon(ui::programPicture(204));
    cmdCond->setToolTip(QStringLiteral("参照"));
    cmdCond->setAutoDefault(false);
    cboMonthStart = new QComboBox(frame);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(frame);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("多栏账名称"), frame), r, 0);
    g->addWidget(cboName, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("辅助查询类型"), frame), r, 0);
    g->addWidget(cboAssType, r, 1);
    g->addWidget(new QLabel(QStringLiteral("项目大类"), frame), r, 2);
    g->addWidget(cboItemClass, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("辅助查询条件"), frame), r, 0);
    g->addWidget(txtCond, r, 1, 1, 2);
    g->addWidget(cmdCond, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("起止月份"), frame), r, 0);
    g->addWidget(cboMonthStart, r, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), frame), r, 2, Qt::AlignCenter);
    g->addWidget(cboMonthEnd, r++, 3);
    chkInclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkInclude);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);

    // Months from the first month of the books in the login year to December.
    const int first = sys_ ? GetStartMonth(*sys_) : 1;
    // Each entry carries its month number as item data because the index is only an offset: with
    // books starting in month 4, index 0 is month 4 and month 6 sits at index 2. Months are
    // therefore set through findData() and read through currentData().
    for (int m = std::max(1, first); m <= 12; ++m) {
        const QString t = sys_ ? sys_->Periods().MonthText(m - 1) : QString::number(m);
        cboMonthStart->addItem(t, m);
        cboMonthEnd->addItem(t, m);
    }
    const int login = sys_ ? sys_->LoginInfo().Period : 1;
    // findData() gives -1 for a month that is not in the list; the clamp then selects the first
    // entry instead of leaving the box empty.
    cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(login)));
    cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(login)));
    cboAssType->addItem(QString());
    cboAssType->addItems(SynAssKinds());
    // This entry has no item data, so reading its class code gives an empty string. runOK() takes
    // index 0 as "no class chosen".
    cboItemClass->addItem(QStringLiteral("无"));
    if (sys_) {
        DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cItem_Class, cItem_Name FROM fitem ORDER BY cItem_Class"));
        for (; !rs.Eof(); rs.MoveNext())
            cboItemClass->addItem(rs.str(QStringLiteral("cItem_Name")), rs.str(QStringLiteral("cItem_Class")));
        for (const SynDefListRow& d : ListSynDefs(*sys_->AccConn())) cboName->addItem(d.name);
    }
    cboItemClass->setEnabled(false);

    // activated fires on a choice by the user, not on setCurrentIndex() or setCurrentText(). The
    // handlers can therefore move each other's boxes without setting off a chain, but code that
    // changes a box has to do the follow-up work itself.
    connect(cboName, qOverload<int>(&QComboBox::activated), this, [this] { applyDefinitionKind(cboName->currentText(), false); });
    connect(cboAssType, qOverload<int>(&QComboBox::activated), this, [this] { assTypeChosen(); });
    connect(cboItemClass, qOverload<int>(&QComboBox::activated), this, [this] { itemClassChosen(); });
    // The two month handlers keep start <= end by dragging the other box along: with 3 to 5
    // chosen, picking 8 as the start gives 8 to 8, and picking 2 as the end then gives 2 to 2.
    // Comparing indexes works because both boxes hold the same list.
    connect(cboMonthStart, qOverload<int>(&QComboBox::activated), this, [this] {
        if (cboMonthEnd->currentIndex() < cboMonthStart->currentIndex()) cboMonthEnd->setCurrentIndex(cboMonthStart->currentIndex());
    });
    connect(cboMonthEnd, qOverload<int>(&QComboBox::activated), this, [this] {
        if (cboMonthEnd->currentIndex() < cboMonthStart->currentIndex()) cboMonthStart->setCurrentIndex(cboMonthEnd->currentIndex());
    });
    connect(cmdCond, &QPushButton::clicked, this, [this] { lookup(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Database and other errors from the run are shown here and the dialog is not accepted; an
        // exception must not travel on into the Qt event loop.
        try {
            if (runOK()) accept();
        } catch (const std::exception& e) {
            synCondInfo(QString::fromUtf8(e.what()));
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (cboName->count() > 0) applyDefinitionKind(cboName->currentText(), false);
}

// The first row of column group 1 carries the kind and class for the whole definition. A stored
// kind is selected and locked; an empty one leaves the choice to the user. runOK() later reads the
// enabled state of cboAssType to tell the two cases apart, so that state is data and not just
// appearance.
void frmSynCond::applyDefinitionKind(const QString& name, bool fromList)
{
    if (!sys_) return;
    DbRecordset rs = sys_->AccConn()->OpenRecordset(
        QStringLiteral("SELECT cass, cClass FROM GL_bmultiGroup WHERE cname = ? AND cType = 1 AND iGroupNum = 1 ORDER BY iSubNum"),
        {name.trimmed()});
    if (rs.Eof()) {
        cboAssType->setEnabled(true);
        cboItemClass->setEnabled(cboAssType->currentText() == QStringLiteral("项目核算"));
        return;
    }
    const QString ass = rs.str(QStringLiteral("cass")), cls = rs.str(QStringLiteral("cClass"));
    if (ass.isEmpty()) {
        cboAssType->setEnabled(true);
        // Coming from the list, a kind left from an earlier choice is dropped; otherwise the
        // user's kind survives a change of definition. This has to precede the next line, which
        // derives the class box from the kind.
        if (fromList) cboAssType->setCurrentIndex(0);
        cboItemClass->setEnabled(cboAssType->currentText() == QStringLiteral("项目核算"));
        if (!cboItemClass->isEnabled()) {
            cboItemClass->setCurrentIndex(0);
            cItemClass.clear();
        }
        return;
    }
    cboAssType->setCurrentText(ass);
    cboAssType->setEnabled(false);
    cboItemClass->setEnabled(false);
    // Set by hand because moving the class box below does not run itemClassChosen().
    cItemClass = cls;
    const int i = cls.isEmpty() ? 0 : cboItemClass->findData(cls);
    cboItemClass->setCurrentIndex(std::max(0, i));
}

bool frmSynCond::loadForName(const QString& name)
{
    if (!sys_ || sys_->AccConn()->scalar(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cname = ? AND cType = 1 AND iGroupNum = 1"),
                                         {name.trimmed()}).toInt() == 0) {
        synCondInfo(QStringLiteral("该记录可能已被修改或删除！"));
        return false;
    }
    // The name is selected first, since runOK() loads whatever definition cboName shows.
    cboName->setCurrentText(name.trimmed());
    applyDefinitionKind(name, true);
    return true;
}

// Remembering the window in win_ makes runOK() refill it instead of opening another. The kind and
// class are restored before applyDefinitionKind() runs, because with an open definition it decides
// from the current kind whether the class box is enabled, and clears the class for a kind other
// than project.
void frmSynCond::loadFromWindow(frmSynDis* w)
{
    win_ = w;
    cboName->setCurrentText(w->definitionName());
    chkInclude->setChecked(w->isVouch);
    cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(w->startMon)));
    cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(w->EndMon)));
    if (w->cAssType.isEmpty()) cboAssType->setCurrentIndex(0);
    else cboAssType->setCurrentText(w->cAssType);
    txtCond->setText(w->cAssCode);
    // The class code goes with its name, so that a typed project resolves again.
    cItemClass = w->cItemClass;
    const int i = cItemClass.isEmpty() ? 0 : cboItemClass->findData(cItemClass);
    cboItemClass->setCurrentIndex(std::max(0, i));
    applyDefinitionKind(w->definitionName(), false);
}

void frmSynCond::assTypeChosen()
{
    if (cboAssType->currentText() != QStringLiteral("项目核算")) {
        cboItemClass->setEnabled(false);
        cboItemClass->setCurrentIndex(0);
        cItemClass.clear();
        return;
    }
    cboItemClass->setEnabled(true);
    // Index 0 is the "no class" entry, so a real class exists only from a count of 2 on. Without
    // one the box stays at 0 and runOK() refuses the query.
    if (cboItemClass->count() > 1) {
        cboItemClass->setCurrentIndex(1);
        cItemClass = cboItemClass->currentData().toString();
    }
}

void frmSynCond::itemClassChosen() { cItemClass = cboItemClass->currentData().toString(); }

// Gives the code for a typed code or name under the chosen kind. An empty result means that
// nothing matched or no kind is chosen; runOK() refuses both.
QString frmSynCond::resolve(const QString& text) const
{
    const QString kind = cboAssType->currentText();
    if (kind == QStringLiteral("部门核算")) return sys_->ResolveDept(text, 0);
    if (kind == QStringLiteral("项目核算")) return sys_->ResolveItem(cItemClass, text, 0);
    if (kind == QStringLiteral("个人往来")) return sys_->ResolvePerson(text, 0);
    if (kind == QStringLiteral("客户往来")) return sys_->ResolveCus(text, 0);
    if (kind == QStringLiteral("供应商往来")) return sys_->ResolveVen(text, 0);
    return QString();
}

void frmSynCond::lookup()
{
    const QString kind = cboAssType->currentText();
    if (kind.isEmpty()) {
        synCondInfo(QStringLiteral("没有选择辅助查询类别，不能参照！"));
        return;
    }
    const int k = kind == QStringLiteral("部门核算") ? 1 : kind == QStringLiteral("个人往来") ? 2 : kind == QStringLiteral("项目核算") ? 4
                  : kind == QStringLiteral("客户往来") ? 11 : 12;
    // A project lookup needs its class in front of the typed text: class "01" with "A5" is passed
    // as "01 A5". The other kinds pass the typed text alone.
    QString text = k == 4 ? cItemClass + QLatin1Char(' ') + txtCond->text().trimmed() : txtCond->text().trimmed();
    QString code;
    QVariant name;
    common::ShowRefer(common::referContextOf(sys_.get()), k, text, code, name);
    // Without a chosen code the field keeps what the user typed.
    if (code.isEmpty()) return;
    txtCond->setText(k == 4 ? code : name.toString());
}

bool frmSynCond::runOK()
{
    const QString kind = cboAssType->currentText();
    if (kind == QStringLiteral("项目核算") && cboItemClass->currentIndex() <= 0) {
        synCondInfo(QStringLiteral("请定义项目大类！"));
        return false;
    }
    const QString typed = txtCond->text().trimmed();
    QString code;
    if (!typed.isEmpty()) {
        // Text without a kind cannot be resolved, so it ends in the same refusal as an unknown
        // item. An empty field is allowed and leaves the code empty, meaning no single item.
        code = kind.isEmpty() ? QString() : resolve(typed);
        if (code.isEmpty()) {
            synCondInfo(QStringLiteral("辅助查询条件输入有误！"));
            txtCond->setFocus();
            return false;
        }
        txtCond->setText(code);
    }
    SynDef def;
    // The list was read when the dialog was built, so the definition may have gone since; it is
    // loaded afresh for each run.
    if (!LoadSynDef(*sys_->AccConn(), cboName->currentText(), def)) {
        synCondInfo(QStringLiteral("该记录可能已被修改或删除！"));
        return false;
    }
    const QString why = CheckSynDef(def);
    if (!why.isEmpty()) {
        synCondInfo(why);
        return false;
    }
    // win_ is a QPointer and the window deletes itself on closing, so after a close it reads null
    // here and a new window is made. While the window lives, the same one is refilled.
    frmSynDis* w = win_;
    if (!w) {
        w = new frmSynDis(sys_);
        w->setAttribute(Qt::WA_DeleteOnClose);
        win_ = w;
    }
    w->startMon = cboMonthStart->currentData().toInt();
    w->EndMon = cboMonthEnd->currentData().toInt();
    w->isVouch = chkInclude->isChecked();
    w->cAssType = kind;
    // cItemClass may still hold a class from an earlier choice, so it is passed on only for the
    // project kind.
    w->cItemClass = kind == QStringLiteral("项目核算") ? cItemClass : QString();
    w->cItemName = kind == QStringLiteral("项目核算") ? cboItemClass->currentText() : QString();
    w->cAssCode = kind.isEmpty() ? QString() : code;
    w->bAssType = !cboAssType->isEnabled();
    const QString month = QStringLiteral("月份：") + cboMonthStart->currentText() + QLatin1Char('-') + cboMonthEnd->currentText();
    QString assInfo, ass1;
    if (!kind.isEmpty()) {
        assInfo = QStringLiteral("辅助类型：") + kind;
        if (!w->cItemClass.isEmpty()) assInfo += QStringLiteral(" 项目大类：") + cboItemClass->currentText();
    }
    if (!w->cAssCode.isEmpty()) {
        QString name;
        if (kind == QStringLiteral("部门核算")) name = common::GetDeptName(*sys_, code);
        else if (kind == QStringLiteral("个人往来")) name = common::GetPersonName(*sys_, code);
        else if (kind == QStringLiteral("客户往来")) name = common::GetCusName(*sys_, code);
        else if (kind == QStringLiteral("供应商往来")) name = common::GetVenName(*sys_, code);
        else name = common::GetItemName(*sys_, cItemClass, code);
        ass1 = QStringLiteral("辅助项：") + name + QStringLiteral("（") + code + QStringLiteral("）");
    }
    // The window's fields are complete before it is shown, and runQuery() comes last because the
    // conditions it works from are those fields. list_ is tested since the list window is optional
    // and may have been destroyed.
    hide();
    if (list_) list_->hide();
    showBookWindow(w);
    w->runQuery(def, month, assInfo, ass1);
    return true;
}

} // namespace gl::books::compmc

/*
 * Shows the entries of one person under a parent account as a ledger with one column per lower
 * account, and holds the dialog that asks for its condition. OpenGrDlmx begins the task and runs
 * the dialog; the dialog turns its boxes into a GrState and passes it to the window's query, which
 * loads the columns and then the rows through a DlzSource. The window keeps state, def_ and
 * digest_ between loads, so a change of person or of digest options loads again without the
 * dialog. A new search from the window hands the same window back to the dialog, which fills its
 * boxes from it.
 */
#include "books/personal/GrDlmx.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/personal/GrEngine.h"
#include "glshared/PrintError.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace gl::books::personal {

namespace {
// The window carries the same id that OpenGrDlmx begins the task with and ends it by; the two must
// stay equal.
const QString kGrDlFunction = QStringLiteral("GL100205");
// The list of open ledger windows, built on first use. The window's constructor enters it and its
// destructor takes it out, so openWindow() finds no deleted window.
SessionWindows<frmGrDlmx>& grDlWindow()
{
    static SessionWindows<frmGrDlmx> w;
    return w;
}
void grDlInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
// The code is the text before the first blank: "1133 Staff" gives "1133", and an empty item gives
// an empty code.
QString grDlCode(const QString& item) { return item.section(QLatin1Char(' '), 0, 0).trimmed(); }
} // namespace

// Builds the empty window: boxes, commands and tools. No rows are asked for until query() has set
// the state and the columns.
frmGrDlmx::frmGrDlmx(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("个人多栏明细账"), parent)
{
    setObjectName(QStringLiteral("frmGrDlmx"));
    setWindowTitle(QStringLiteral("个人多栏明细账"));
    // The parameter is moved from here, so the code below must use sys_ and not sys.
    sys_ = sys ? std::move(sys) : bookSession();
    setSession(sys_);
    setTaskId(kGrDlFunction);
    setPrintKey(QStringLiteral("GLGrDl"));
    setStyles({PageStyle::Je});
    if (pageCombo()) pageCombo()->hide();
    // One ledger account: the frame's page label carries "上级科目:" and its box is not needed.
    setPageCaption(QString());
    lblKm = pageBoxLabel();
    if (styleCombo()) styleCombo()->hide();
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    if (titleLabel()) titleLabel()->setText(QStringLiteral("个人往来多栏账"));
    lblPerson = new QLabel(QStringLiteral("个人"), this);
    lblPerson->setObjectName(QStringLiteral("lblPerson"));
    cboPerson = new BookRefPicker(this);
    cboPerson->setObjectName(QStringLiteral("cboPerson"));
    // The department is read when the list is filled, not now, so the persons offered follow the
    // department of the latest query.
    cboPerson->setFiller([this] { return sys_ ? GrPersonRows(*sys_, state.bm) : QVector<RefPickRow>{}; });
    lblPerson->setBuddy(cboPerson);
    topBar()->addWidget(lblPerson);
    topBar()->addWidget(cboPerson);
    topBar()->addSpacing(12);
    topBar()->addWidget(lblDate);
    // A choice shows its rows; a failure is shown, never thrown out of the handler.
    connect(cboPerson, &BookRefPicker::picked, this, [this](const QString& code) {
        try {
            personPicked(code);
        } catch (const std::exception& e) {
            grDlInfo(QString::fromUtf8(e.what()));
        }
    });
    connect(cboPerson, &BookRefPicker::unmatched, this, [] { grDlInfo(QStringLiteral("个人非法！")); });
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    // One person's lines: nothing to locate.
    removeCommand(QStringLiteral("rFind"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("drillpz"),
                     QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
    setToolLayout(GrDlmxTools());
    // The digest options of the ledger, by the name they are kept under.
    if (sys_) {
        try {
            digest_.Init(*sys_->AccConn(), QStringLiteral("个人多栏式明细账"));
        } catch (const std::exception&) {
            // The items shown after the digest keep their defaults.
        }
    }
    grDlWindow().add(this);
}

frmGrDlmx::~frmGrDlmx()
{
    grDlWindow().remove(this);
}

frmGrDlmx* frmGrDlmx::openWindow() { return grDlWindow().open(); }

// Returns false before any member has changed when there is no session or the account yields no
// columns, so a window already showing a ledger keeps it. Errors while the rows load go on to the
// caller.
bool frmGrDlmx::query(const GrState& s, bool oneSided)
{
    SysObject* sys = session();
    if (!sys) return false;
    multicol::DlzDef def;
    // The columns are loaded into a local definition first; only a complete one replaces def_.
    def.kind = multicol::dlzPerson;
    def.account = s.km;
    if (!multicol::LoadDlzCols(*sys, multicol::dlzPerson, s.km, def.cols, oneSided)) {
        grDlInfo(QStringLiteral("科目(") + s.km + QStringLiteral(")没有个人往来的下级科目！"));
        return false;
    }
    state = s;
    bJeYe = oneSided;
    def_ = def;
    lblKm->setText(QStringLiteral("上级科目:") + s.km + QLatin1Char(' ') + sys->KmName(s.km));
    cboPerson->setRows(GrPersonRows(*sys, s.bm));
    // The state already holds this person, so personPicked would return at once if setting the box
    // were to reach it.
    cboPerson->setCode(s.person);
    // Month 0 is the opening entry and has its own text; the period list counts from 0, so month 3
    // reads MonthText(2).
    auto month = [sys](int m) { return m < 1 ? openingMonthText() : sys->Periods().MonthText(m - 1); };
    lblDate->setText(QStringLiteral("月份：") + month(s.startMon) + QLatin1Char('-') + month(s.endMon));
    showRows();
    return true;
}

// Makes a new source from state and def_ and loads it. Both must be set before the call.
void frmGrDlmx::showRows()
{
    multicol::DlzCond cond;
    cond.fromPeriod = state.startMon;
    cond.toPeriod = state.endMon;
    cond.includeUnposted = state.isVouch;
    cond.deptCode = state.bm;
    cond.personCode = state.person;
    // The source gets the address of the window's own options, so reload() alone is enough after
    // rDigestOpt has changed them. It also means that the source must not be used after the window
    // is gone.
    cond.digest = &digest_;
    setSource(std::make_shared<multicol::DlzSource>(sys_, def_, cond));
    // Override cursors are stacked, so each set needs one restore on both ways out; without the
    // one in the handler a failed load would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        reload();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Changes only the person; account, department and months stay as last queried. The rights are
// checked before the state changes, and a refusal puts the former person back in the box. Account
// and department are passed empty because the dialog has checked them already.
void frmGrDlmx::personPicked(const QString& person)
{
    SysObject* sys = session();
    if (!sys || isFilling() || person == state.person) return;
    QString prompt;
    if (!person.isEmpty() && !GrCheckRights(*sys, QString(), QString(), person, prompt)) {
        grDlInfo(prompt);
        cboPerson->setCode(state.person);
        return;
    }
    state.person = person;
    showRows();
}

void frmGrDlmx::rSearch()
{
    if (isFilling()) return;
    // The dialog gets this window, so confirming it fills the same window again and opens no
    // second one.
    frmGrDlCond dlg(sys_, this, this);
    dlg.exec();
}

QMap<QString, QString> frmGrDlmx::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    SysObject* sys = session();
    if (!sys) return h;
    h[QStringLiteral("Month")] = lblDate->text();
    // A department or person whose record isn't found is printed by its code in place of the name.
    DeptRec d;
    PersonRec p;
    h[QStringLiteral("Bm")] = QStringLiteral("部门：") + (sys->GetDept(state.bm, d) ? d.Name : state.bm) + QStringLiteral("  个人：") +
                              (sys->GetPerson(state.person, p) ? p.Name : state.person);
    h[QStringLiteral("Km")] = QStringLiteral("上级科目：") + sys->KmName(state.km) + QLatin1Char('(') + state.km + QLatin1Char(')');
    h[QStringLiteral("BB")] = QStringLiteral("本币名称：") + sys->AccInfo().CurName;
    return h;
}

void frmGrDlmx::rDataOut() { ShowPrintError(dataOut(), 3); }

long frmGrDlmx::dataOut(const QString& path)
{
    // The head tables and templates bound first, so the file starts with the head lines.
    const long rc = printPage(BookPrepareOnly);
    // A nonzero result of the preparation is returned at once, and nothing is exported.
    return rc ? rc : exportTo(path);
}

void frmGrDlmx::rDigestOpt()
{
    SysObject* sys = session();
    if (!sys || isFilling()) return;
    frmDigestOpt d(digest_, sys, sys->AccConn(), this);
    // The chosen items show from the next load on: the ledger again.
    if (d.exec() == QDialog::Accepted && source()) reload();
}

void frmGrDlmx::rDrillPZ()
{
    const BookRow* r = currentRow();
    // Only a voucher line leads to a voucher; rows of another kind, or without a voucher number in
    // their key, do nothing.
    if (!r || r->kind != BookRowKind::Line || !r->key.contains(QStringLiteral("ino_id"))) return;
    const int period = r->key.value(QStringLiteral("iperiod")).toInt();
    // A missing or unreadable period converts to 0 and is turned away here together with the
    // opening entry.
    if (period < 1 || period > 12) return;
    DrillRequest req;
    req.from = this;
    req.account = r->key.value(QStringLiteral("ccode")).toString();
    req.voucher = VoucherKeyOfRowKey(r->key);
    // Must follow the line above, which replaces the whole voucher key and would overwrite the
    // flag.
    req.voucher.posted = r->key.value(QStringLiteral("posted")).toBool();
    drillTo(drillVoucher(), req);
}

// ---- condition ----

frmGrDlCond::frmGrDlCond(std::shared_ptr<SysObject> sys, frmGrDlmx* window, QWidget* parent)
    : BookCondDialog(std::move(sys), QStringLiteral("GMD"), window, parent)
{
    // The boxes are built and their lists filled first, then the window's last query is put into
    // them; the other order would select entries in empty lists.
    setObjectName(QStringLiteral("frmGrDlCond"));
    attachMenuFlag(this);
    setWindowTitle(QStringLiteral("个人往来_多栏明细账"));
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    // Places one labelled line and moves the shared row counter on. With a lookup button the field
    // is the box and button together, while the buddy stays the box, so the label's Alt key leads
    // to the text and not to the button.
    auto add = [&](const QString& caption, QWidget* buddy, QWidget* field = nullptr) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        g->addWidget(l, row, 0);
        g->addWidget(field ? field : buddy, row++, 1, 1, 3);
    };
    cboKM = condCombo(this, QStringLiteral("cboKM"));
    if (sys_) cboKM->addItems(multicol::ParentKmItems(*sys_, GrAccounts(*sys_)));
    add(QStringLiteral("科目(&K)"), cboKM);
    txtDept = condEdit(this, QStringLiteral("txtDept"));
    QPushButton* cmdDept = LookupButton(this, "cmdDept", [this] { PickArchive(txtDept, 1); });
    PressOnF2(txtDept, cmdDept, false);
    add(QStringLiteral("部门(&D)"), txtDept, WithButton(this, txtDept, cmdDept));
    txtPerson = condEdit(this, QStringLiteral("txtPerson"));
    // The person lookup is also given the department box, which the department lookup does not
    // need.
    QPushButton* cmdPerson = LookupButton(this, "cmdPerson", [this] { PickArchive(txtPerson, 2, txtDept); });
    PressOnF2(txtPerson, cmdPerson, false);
    add(QStringLiteral("个人(&P)"), txtPerson, WithButton(this, txtPerson, cmdPerson));
    cboMonthStart = condCombo(this, QStringLiteral("cboMonthStart"));
    cboMonthEnd = condCombo(this, QStringLiteral("cboMonthEnd"));
    // The opening entry first: the list index is the month.
    fillYearMonths(sys_.get(), cboMonthStart, cboMonthEnd, true);
    GrPullMonths(cboMonthStart, cboMonthEnd);
    addMonthRow(this, g, row++, cboMonthStart, cboMonthEnd);
    auto* box = new QGroupBox(QStringLiteral("分析方式"), this);
    auto* bl = new QHBoxLayout(box);
    opt1 = new QRadioButton(QStringLiteral("余额分析"), box);
    opt1->setObjectName(QStringLiteral("opt1"));
    opt2 = new QRadioButton(QStringLiteral("金额分析"), box);
    opt2->setObjectName(QStringLiteral("opt2"));
    opt1->setChecked(true);
    bl->addWidget(opt1);
    bl->addWidget(opt2);
    g->addWidget(box, row++, 0, 1, 4);
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    cmdCommit = condButton(this, QStringLiteral("cmdCommit"), QStringLiteral("确认"));
    cmdCancel = condButton(this, QStringLiteral("cmdExit"), QStringLiteral("取消"));
    finishColumns(cmdCommit, cmdCancel, [this] { cmdCommit_Click(); });
    // The saved conditions are kept in trvMyAcc under cmdButton_0..2.
    TreeView1->setObjectName(QStringLiteral("trvMyAcc"));
    for (int i = 0; i < 3; ++i) Command1[i]->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
    resize(600, 320);
    // Without a window, on the first opening, the boxes keep the defaults set above.
    if (window_ && sys_) {
        const GrState& s = window_->state;
        for (int i = 0; i < cboKM->count(); ++i)
            if (grDlCode(cboKM->itemText(i)) == s.km) cboKM->setCurrentIndex(i);
        DeptRec d;
        PersonRec p;
        // The boxes show names although the state holds codes; GrReadDeptPerson turns them back
        // into codes on confirming.
        txtDept->setText(sys_->GetDept(s.bm, d) ? d.Name : s.bm);
        txtPerson->setText(sys_->GetPerson(s.person, p) ? p.Name : s.person);
        // The list begins with the opening entry, so index and month agree: startMon 3 selects the
        // fourth entry.
        if (s.startMon >= 0) cboMonthStart->setCurrentIndex(s.startMon);
        if (s.endMon >= 0) cboMonthEnd->setCurrentIndex(s.endMon);
        chkInclude->setChecked(s.isVouch);
        (window_->bJeYe ? opt2 : opt1)->setChecked(true);
    }
    fillTree();
}

// Checks the boxes in turn and stops at the first fault with its message shown. The result is
// gathered in a local state, so out is untouched when false is returned.
bool frmGrDlCond::condition(GrState& out)
{
    SysObject& sys = *sys_;
    GrState s;
    s.km = grDlCode(cboKM->currentText());
    if (s.km.isEmpty()) {
        info(QStringLiteral("科目不能为空！"));
        return false;
    }
    GrEntryUse use;
    use.multiColumn = true;
    if (!GrReadDeptPerson(sys, txtDept, txtPerson, s.bm, s.person, use)) return false;
    s.startMon = cboMonthStart->currentIndex();
    s.endMon = cboMonthEnd->currentIndex();
    // GrPullMonths orders the months the user picks, but a saved condition sets both lists from
    // its own values, so the order is checked here as well.
    if (s.startMon > s.endMon) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return false;
    }
    s.isVouch = chkInclude->isChecked();
    QString prompt;
    // Rights come before the search for entries, so an operator without them gets the refusal and
    // not word of whether entries exist.
    if (!GrCheckRights(sys, s.km, s.bm, s.person, prompt)) {
        info(prompt);
        return false;
    }
    // The months are not passed on, so this check does not refuse a range in which the person has
    // no movement.
    if (!GrHasEntries(sys, s.km, s.bm, s.person, s.isVouch)) {
        info(QStringLiteral("部门(") + txtDept->text() + QStringLiteral(")下的个人(") + txtPerson->text() + QStringLiteral(")在科目(")
             + cboKM->currentText() + QStringLiteral(")上无发生，请重新选择！"));
        cboKM->setFocus();
        return false;
    }
    out = s;
    return true;
}

// Checks only department and person, with the texts meant for saving; the codes found are dropped,
// since items() resolves the boxes itself.
bool frmGrDlCond::checkBeforeSaving()
{
    if (!sys_) return true;
    QString bm, person;
    GrEntryUse use;
    use.save = true;
    use.multiColumn = true;
    return GrReadDeptPerson(*sys_, txtDept, txtPerson, bm, person, use);
}

// Uses the window the dialog was opened for, or makes one. The dialog closes only after the query
// has succeeded; otherwise it stays open for another choice.
void frmGrDlCond::cmdCommit_Click()
{
    if (!sys_) return;
    GrState s;
    if (!condition(s)) return;
    menuFlagQuery(this, window_);
    frmGrDlmx* w = window_;
    const bool fresh = !w;
    if (fresh) {
        w = new frmGrDlmx(sys_);
        // The window has no parent, so closing it must also delete it.
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    // On failure only a window made here is deleted; one that was already open keeps its rows.
    if (!w->query(s, opt2->isChecked())) {
        if (fresh) {
            // Must come before the delete: with its id cleared the window leaves the task alone,
            // and OpenGrDlmx can still end it if the user then cancels.
            w->setTaskId(QString()); // the launcher ends the task
            delete w;
        }
        return;
    }
    window_ = w;
    accept();
    showBookWindow(w);
}

// The numbers 1 to 7 tie each saved value to its case in applyItems, so a change must be made in
// both. Department and person are saved resolved rather than as typed, and months as list indexes,
// "0" being the opening entry.
QList<CondItem> frmGrDlCond::items() const
{
    QList<CondItem> out;
    auto add = [&](int n, const QString& op, const QString& value, const QString& logic, const QString& caption) {
        out << CondItem{n, value, op, logic, caption};
    };
    const QString a = QStringLiteral("and");
    const QString code = grDlCode(cboKM->currentText());
    add(1, QStringLiteral("="), code, a, QStringLiteral("科目"));
    add(2, QStringLiteral("="), sys_ ? sys_->ResolveDept(txtDept->text().trimmed(), 0) : txtDept->text(), a, QStringLiteral("部门"));
    add(3, QStringLiteral("="), sys_ ? sys_->ResolvePerson(txtPerson->text().trimmed(), 0) : txtPerson->text(), a, QStringLiteral("个人"));
    add(4, QStringLiteral(">="), QString::number(cboMonthStart->currentIndex()), a, QStringLiteral("起始月"));
    add(5, QStringLiteral("<="), QString::number(cboMonthEnd->currentIndex()), a, QStringLiteral("终止月"));
    // These words are the saved value itself; applyItems compares against the second, so rewording
    // it would make saved conditions load with the other choice.
    add(6, QString(), opt1->isChecked() ? QStringLiteral("余额") : QStringLiteral("金额"), QString(), QStringLiteral("分析方向"));
    add(7, QString(), chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("是否包含未记账"));
    return out;
}

// Puts a saved condition into the boxes. An item that is absent or has an unknown number leaves
// its box as it was, and nothing is checked until the user confirms.
void frmGrDlCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& c : items) {
        switch (c.ObjectNum) {
        case 1:
            // A saved account that the list no longer offers leaves the current choice standing.
            for (int i = 0; i < cboKM->count(); ++i)
                if (grDlCode(cboKM->itemText(i)) == c.Value) cboKM->setCurrentIndex(i);
            break;
        case 2: {
            DeptRec d;
            txtDept->setText(sys_ && sys_->GetDept(c.Value, d) ? d.Name : c.Value);
            break;
        }
        case 3: {
            PersonRec p;
            txtPerson->setText(sys_ && sys_->GetPerson(c.Value, p) ? p.Name : c.Value);
            break;
        }
        // A saved index beyond the list is drawn to its nearest end: with thirteen entries, 15
        // becomes 12.
        case 4: cboMonthStart->setCurrentIndex(std::clamp(toInt(c.Value), 0, cboMonthStart->count() - 1)); break;
        case 5: cboMonthEnd->setCurrentIndex(std::clamp(toInt(c.Value), 0, cboMonthEnd->count() - 1)); break;
        case 6: (c.Value == QStringLiteral("金额") ? opt2 : opt1)->setChecked(true); break;
        case 7: chkInclude->setChecked(c.Value == QStringLiteral("1")); break;
        default: break;
        }
    }
}

// Menu entry of the ledger. An open window is reused with its running task; otherwise the data is
// checked first, and the task begins only once there is something to query, so the early returns
// have no task to end.
void OpenGrDlmx()
{
    auto sys = bookSession();
    if (!sys) return;
    if (frmGrDlmx* w = frmGrDlmx::openWindow()) {
        frmGrDlCond dlg(sys, w);
        dlg.exec();
        return;
    }
    // The checks read the database, and a failure there is shown as a message instead of leaving
    // the menu handler.
    try {
        if (!GrHasVoucherLines(*sys)) {
            grDlInfo(QStringLiteral("目前尚无任何明细账数据！"));
            return;
        }
        if (multicol::ParentKmItems(*sys, GrAccounts(*sys)).isEmpty()) {
            grDlInfo(QStringLiteral("无个人往来科目，不能查询个人多栏明细账！"));
            return;
        }
    } catch (const std::exception& e) {
        grDlInfo(QString::fromUtf8(e.what()));
        return;
    }
    if (!bookTask(kGrDlFunction, -1)) return;
    frmGrDlCond dlg(sys, nullptr);
    // After a cancelled dialog the task is ended here, unless a window is open, which then still
    // needs it. After a confirmed one the new window carries the task id.
    if (dlg.exec() != QDialog::Accepted && !frmGrDlmx::openWindow()) bookTask(kGrDlFunction, 0);
}

} // namespace gl::books::personal

/*
 * Lets the user find the voucher lines that bear on cash flow, look at the items of each and
 * correct one line's items. The query dialog turns its boxes into a CashQuery and hands it to the
 * list window, which reads the lines and keeps them in the row order of its grid, so a row number
 * also finds the line. The selected line goes on to the correction dialog, which works under a
 * CashCorrection lock. Dialog and list window point at each other: the first dialog stays alive,
 * hidden, as the window's filter and goes away with it.
 */
#include "books/cashflow/CashQuery.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookServices.h"
#include "books/frame/CondKit.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/WindowHelp.h"
#include "voucher/window/frmCashFL.h"

#include <QAction>
#include <QHash>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::cashflow {

namespace {
const QString kInfo = QStringLiteral("提示信息");

// Zero becomes an empty cell, so a debit line shows nothing in the credit column and the other way
// round.
QString money(Money m) { return m.isZero() ? QString() : m.toString(2, true); }


// The holder is built on first use and lives until the program ends. Each list window adds itself
// in its constructor, and openCashQryResult() looks it up here.
SessionWindows<frmCashQryResult>& resultSlot()
{
    static SessionWindows<frmCashQryResult> w;
    return w;
}

QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (right) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

// Appends the user names behind whatever the box already holds. Callers must therefore add their
// fixed entries first, because buildQuery() tells fixed entries from users by their index. Without
// a login, or when the list can't be had, the box keeps just its fixed entries.
void fillUsers(QComboBox* box)
{
    auto lo = bookServices().login ? bookServices().login() : nullptr;
    QVariant v;
    if (!lo || !lo->SysInfo(301, v)) return;
    DbRecordset rs = v.value<DbRecordset>();
    for (; rs.isValid() && !rs.Eof(); rs.MoveNext()) box->addItem(rs.str(QStringLiteral("cuser_name")));
}
} // namespace

// Can return null when no list window is open; cmdOK_Click() then makes one.
frmCashQryResult* openCashQryResult() { return resultSlot().open(); }

// ---- query dialog

frmCashQuery::frmCashQuery(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(sys ? sys : bookSession())
{
    setObjectName(QStringLiteral("frmCashQuery"));
    setWindowTitle(QStringLiteral("现金流量凭证查询"));
    OptMonth = named(new QRadioButton(QStringLiteral("月份")), "OptMonth");
    optDate = named(new QRadioButton(QStringLiteral("日期")), "optDate");
    // Made without a parent: the layouts adopt them in their tab order.
    condEdits(nullptr, {{&txtNo, "txtNo"}, {&txtNo1, "txtNo1"}, {&txtBeginDate, "txtBeginDate"}, {&txtEndDate, "txtEndDate"},
                        {&txtCode, "txtCode"}, {&txtDigest, "txtDigest"}, {&txtItemId, "txtItemId"}});
    condCombos(nullptr, {{&cboMonth, "cboMonth"}, {&cboSign, "cboSign"}, {&cboBill, "cboBill"}, {&cboCheck, "cboCheck"},
                         {&cboCashier, "cboCashier"}, {&cboSource, "cboSource"}, {&cboDirec, "cboDirec"}});
    chkSource = named(new QCheckBox(QStringLiteral("来源")), "chkSource");
    cmdCode = LookupButton(nullptr, "cmdCode", [] {});
    setupAccountBox(txtCode, cmdCode);
    cmdDigest = LookupButton(nullptr, "cmdDigest", [this] {
        if (sys_) PickDigest(*sys_, txtDigest, this);
    });
    PressOnF2(txtDigest, cmdDigest, false);
    cmdItemId = LookupButton(nullptr, "cmdItemId", [this] {
        if (!sys_) return;
        txtItemId->setText(pz::referCashFlowItem(sys_->AccConn(), txtItemId->text(), this));
        txtItemId->setFocus();
    });
    PressOnF2(txtItemId, cmdItemId);
    DateKeyPress(txtBeginDate);
    DateKeyPress(txtEndDate);
    cmdBeginDate = LookupButton(nullptr, "cmdBeginDate", [this] { PickDate(txtBeginDate); });
    cmdEndDate = LookupButton(nullptr, "cmdEndDate", [this] { PickDate(txtEndDate); });
    // Return in a date box moves on, it does not press OK.
    ui::EnterMovesOn(txtBeginDate);
    ui::EnterMovesOn(txtEndDate);
    OptAllVouch = named(new QRadioButton(QStringLiteral("全部凭证")), "OptAllVouch");
    optBook = named(new QRadioButton(QStringLiteral("已记账凭证")), "optBook");
    optUnBook = named(new QRadioButton(QStringLiteral("未记账凭证")), "optUnBook");
    optAll = named(new QRadioButton(QStringLiteral("全部")), "optAll");
    optCash = named(new QRadioButton(QStringLiteral("已填流量凭证")), "optCash");
    OptUnCash = named(new QRadioButton(QStringLiteral("未填流量凭证")), "OptUnCash");
    cmdOK = named(new QPushButton(QStringLiteral("确认")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消")), "cmdCancel");

    if (sys_) {
        sys_->FillSignCombo(cboSign, true);
        if (cboSign->count() > 0) cboSign->setCurrentIndex(0);
        for (int i = 0; i < sys_->Periods().Count(); ++i) cboMonth->addItem(sys_->Periods().MonthText(i));
        // Periods count from 1 and the combo from 0: login period 5 selects index 4, and
        // buildQuery() adds the 1 again. The qMax keeps a period of 0 on the first month.
        cboMonth->setCurrentIndex(qMax(0, sys_->LoginInfo().Period - 1));
        // The blank first entry carries no data, so it reads back as an empty source. With the
        // source box ticked that means vouchers of this system, not any source.
        cboSource->addItem(QString());
        // A failed read of the source systems is swallowed on purpose of keeping the dialog
        // usable: the combo then offers the blank entry and whatever was read before the failure.
        try {
            for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT sysID, sysName FROM GL_msysname WHERE sysid <> 'PU'"));
                 !rs.Eof(); rs.MoveNext())
                cboSource->addItem(rs.str(QStringLiteral("sysName")), rs.str(QStringLiteral("sysID")));
        } catch (const std::exception&) {
        }
    }
    cboBill->addItem(QString());
    fillUsers(cboBill);
    // The order of these entries is a contract with buildQuery(): index 0 is any state, 1 audited,
    // 2 not audited, and from 3 on come users. Another fixed entry here would shift the users and
    // turn the first of them into a state. The cashier box below follows the same scheme.
    cboCheck->addItems({QString(), QStringLiteral("已审核凭证"), QStringLiteral("未审核凭证")});
    fillUsers(cboCheck);
    cboCashier->addItems({QString(), QStringLiteral("已签字凭证"), QStringLiteral("未签字凭证")});
    fillUsers(cboCashier);
    cboDirec->addItems({QString(), QStringLiteral("借方"), QStringLiteral("贷方")});
    cboSource->setEnabled(false);

    auto* g = new QGridLayout;
    int r = 0;
    // Places up to four widgets in columns 0 to 3 and steps r to the next line. Since r has
    // already moved on, a later addWidget that belongs to the same line uses r - 1, as the two
    // voucher number boxes do; the null fourth widget leaves column 3 free for them.
    auto row = [&](QWidget* a, QWidget* b, QWidget* c = nullptr, QWidget* d = nullptr) {
        g->addWidget(a, r, 0);
        if (b) g->addWidget(b, r, 1);
        if (c) g->addWidget(c, r, 2);
        if (d) g->addWidget(d, r, 3);
        ++r;
    };
    row(OptMonth, cboMonth, named(new QLabel(QStringLiteral("凭证号")), "Label5"), nullptr);
    g->addWidget(txtNo, r - 1, 3);
    g->addWidget(txtNo1, r - 1, 4);
    row(optDate, WithButton(nullptr, txtBeginDate, cmdBeginDate), new QLabel(QStringLiteral("-")), WithButton(nullptr, txtEndDate, cmdEndDate));
    row(named(new QLabel(QStringLiteral("凭证类别")), "lblSign"), cboSign, named(new QLabel(QStringLiteral("制单人")), "lblBill"), cboBill);
    row(named(new QLabel(QStringLiteral("审核人")), "lblCheck"), cboCheck, named(new QLabel(QStringLiteral("出纳人")), "lblCashier"), cboCashier);
    row(chkSource, cboSource, named(new QLabel(QStringLiteral("方向")), "lblDirec"), cboDirec);
    row(named(new QLabel(QStringLiteral("科目编码")), "lblCode"), WithButton(nullptr, txtCode, cmdCode), named(new QLabel(QStringLiteral("摘要")), "lblDigest"),
        WithButton(nullptr, txtDigest, cmdDigest));
    row(named(new QLabel(QStringLiteral("项目编号")), "Label6"), WithButton(nullptr, txtItemId, cmdItemId));
    // Radio buttons exclude each other per parent widget. The posting state and the filled state
    // each need a container of their own; placed straight on the dialog they would form one group
    // with the month and date buttons, and choosing one would clear the others.
    auto* p2 = named(new QWidget, "Picture2");
    auto* l2 = new QHBoxLayout(p2);
    l2->addWidget(OptAllVouch);
    l2->addWidget(optBook);
    l2->addWidget(optUnBook);
    auto* p1 = named(new QWidget, "Picture1");
    auto* l1 = new QHBoxLayout(p1);
    l1->addWidget(optAll);
    l1->addWidget(optCash);
    l1->addWidget(OptUnCash);
    auto* root = new QVBoxLayout(this);
    root->addLayout(g);
    root->addWidget(p2);
    root->addWidget(p1);
    // A failed query leaves the dialog usable.
    root->addLayout(condButtonRow(this, cmdOK, cmdCancel, [this] {
        try {
            cmdOK_Click();
        } catch (...) {
            setEnabled(true);
            throw;
        }
    }));
    // The defaults are set after the layouts have given the buttons their parents, since the
    // exclusive groups exist from then on.
    OptAllVouch->setChecked(true);
    optAll->setChecked(true);
    OptMonth->setChecked(true);
    cmdOK->setDefault(true);
    // Called by hand because the toggled signal is connected just afterwards, so the checks above
    // did not reach modeChanged().
    modeChanged();
    connect(OptMonth, &QRadioButton::toggled, this, [this] { modeChanged(); });
    // Switching the source condition off also returns the combo to its blank entry, so no earlier
    // choice lingers in the greyed box or in the query's source field.
    connect(chkSource, &QCheckBox::toggled, this, [this](bool on) {
        cboSource->setEnabled(on);
        if (!on) cboSource->setCurrentIndex(0);
    });
    // Cancelling makes the closing bookTask call here when no list window is attached. With a
    // window attached the task stays with it, and its closeEvent() makes the same call.
    connect(this, &QDialog::rejected, this, [this] {
        if (!result_) bookTask(QStringLiteral("GL0214"), 0);
    });
}

// The boxes of the inactive mode are greyed but keep their text. That text has no effect, because
// buildQuery() reads the boxes of the chosen mode alone, and it is back when the user switches
// again.
void frmCashQuery::modeChanged()
{
    const bool m = OptMonth->isChecked();
    cboMonth->setEnabled(m);
    txtNo->setEnabled(m);
    txtNo1->setEnabled(m);
    txtBeginDate->setEnabled(!m);
    txtEndDate->setEnabled(!m);
    cmdBeginDate->setEnabled(!m);
    cmdEndDate->setEnabled(!m);
}

// Returns an empty text when q is complete, else the message to show. A bad box also gets the
// focus. On failure q is half filled and must not be used. Resolved codes are written back into
// the boxes, so the user sees what was understood and the assignments at the end can read the
// boxes directly.
QString frmCashQuery::buildQuery(CashQuery& q)
{
    auto fail = [](QLineEdit* box, const QString& m) {
        box->setFocus();
        return m;
    };
    // Starting from defaults keeps the fields of the other mode at their open bounds: in month
    // mode both dates stay null, in date mode both numbers stay 0.
    q = CashQuery();
    q.monthMode = OptMonth->isChecked();
    if (!q.monthMode) {
        txtBeginDate->setText(txtBeginDate->text().trimmed());
        txtEndDate->setText(txtEndDate->text().trimmed());
        if (!txtBeginDate->text().isEmpty() && !SysObject::CheckDateText(txtBeginDate->text())) return fail(txtBeginDate, QStringLiteral("起始日期不合法"));
        if (!txtEndDate->text().isEmpty() && !SysObject::CheckDateText(txtEndDate->text())) return fail(txtEndDate, QStringLiteral("终止日期不合法"));
        // An empty box leaves the date null, which is the open bound, so one filled box gives a
        // range open on the other side.
        if (!txtBeginDate->text().isEmpty()) q.from = SysObject::TextToDate(txtBeginDate->text());
        if (!txtEndDate->text().isEmpty()) q.to = SysObject::TextToDate(txtEndDate->text());
    } else {
        q.month = cboMonth->currentIndex() + 1;
        for (QLineEdit* box : {txtNo, txtNo1}) {
            const QString t = box->text().trimmed();
            if (t.isEmpty()) continue;
            // Parsed as 64 bits and checked before the cast, so a large number is refused instead
            // of wrapping: 40000 stops here, 32767 passes. An empty box and a typed 0 both leave
            // the bound open.
            int64_t n = 0;
            const bool ok = gl::parseInteger(t, n);
            if (!ok || n < 0) return fail(box, QStringLiteral("凭证号不合法"));
            if (n > 32767) return fail(box, QStringLiteral("凭证号超出限制范围<32767"));
            (box == txtNo ? q.noFrom : q.noTo) = int(n);
        }
    }
    txtCode->setText(txtCode->text().trimmed());
    if (!txtCode->text().isEmpty()) {
        const QString code = sys_->ResolveKm(txtCode->text(), 2);
        if (code.isEmpty()) return fail(txtCode, QStringLiteral("科目不合法"));
        txtCode->setText(code); // an account typed by name selects by its code
    }
    txtItemId->setText(txtItemId->text().trimmed());
    if (!txtItemId->text().isEmpty()) {
        // Class 98 holds the cash-flow items. The last argument chooses the answer: 0 gives the
        // item code, 1 the name, as cellChanged() uses it. An empty answer means the entry was not
        // recognised.
        const QString code = sys_->ResolveItem(QStringLiteral("98"), txtItemId->text(), 0);
        if (code.isEmpty()) return fail(txtItemId, QStringLiteral("项目不合法"));
        txtItemId->setText(code);
    }
    q.book = optBook->isChecked() ? 1 : optUnBook->isChecked() ? 2 : 0;
    // The combo text starts with the type's short sign, followed by a blank and more text; the
    // part before the first blank is what dsign stores. The blank entry gives an empty sign,
    // meaning every type.
    const QString sign = cboSign->currentText().trimmed().section(QLatin1Char(' '), 0, 0);
    // Voucher rights by type: the chosen type, or every type when none is chosen.
    auto lo = bookServices().login ? bookServices().login() : nullptr;
    // Rights are checked when a user other than an administrator is logged in and the account set
    // controls vouchers by type. With no type chosen, one missing right refuses the whole query;
    // the list is not quietly narrowed to the permitted types. cmdOK_Click() recognises this
    // refusal by its opening words, so a change of the text must be made there too.
    if (lo && !lo->IsAdmin() && sys_->AccInfo().VouchRightBySign) {
        DataAuth auth;
        auth.Init(sys_->AccConn(), lo->UserId());
        QStringList signs;
        if (!sign.isEmpty()) signs << sign;
        else
            for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT csign FROM dsign ORDER BY isignseq")); !rs.Eof(); rs.MoveNext())
                signs << rs.str(QStringLiteral("csign"));
        for (const QString& s : signs)
            if (!auth.HasRight(QStringLiteral("dsign"), s, QString(), QStringLiteral("R")))
                return QStringLiteral("该操作员无凭证类别") + s + QStringLiteral("的权限");
    }
    if (!sign.isEmpty()) {
        SignRec s;
        if (sys_->GetSign(sign, s)) q.isignseq = s.SignSeq;
    }
    q.maker = cboBill->currentText();
    // Folds the index into the state codes of CashQuery: 0, 1 and 2 stay as they are and each user
    // entry becomes 3. The third user sits at index 5, gives state 3, and the text of the entry
    // then names the person.
    q.checkState = qMin(cboCheck->currentIndex(), 3);
    if (q.checkState == 3) q.checker = cboCheck->currentText();
    q.cashierState = qMin(cboCashier->currentIndex(), 3);
    if (q.cashierState == 3) q.cashier = cboCashier->currentText();
    q.bySource = chkSource->isChecked();
    // The query needs the system id stored as the entry's data, not the name shown in the box.
    q.source = cboSource->currentData().toString();
    q.codePrefix = txtCode->text();
    q.digest = txtDigest->text().trimmed();
    q.item = txtItemId->text();
    // The entries are in the order of the side codes, blank, debit, credit. The qMax turns the -1
    // of a combo without selection into 0, both sides.
    q.side = qMax(0, cboDirec->currentIndex());
    q.cashFlag = optAll->isChecked() ? 0 : optCash->isChecked() ? 1 : 2;
    return {};
}

// Returns false and stays open when a condition is refused. Otherwise it fills a list window and
// closes with accept(), which does not set off the rejected handler.
bool frmCashQuery::cmdOK_Click()
{
    CashQuery q;
    const QString m = buildQuery(q);
    if (!m.isEmpty()) {
        ui::MsgBox(m, m.startsWith(QStringLiteral("该操作员")) ? ui::vbInformation : ui::vbCritical, kPzTitle);
        return false;
    }
    // The window this dialog already belongs to comes first, then one that is open, and a new one
    // last. A new window registers itself in its constructor, so the next dialog will find it.
    frmCashQryResult* w = result_ ? result_.data() : openCashQryResult();
    const bool fresh = !w;
    if (fresh) w = new frmCashQryResult(sys_);
    result_ = w;
    // The window keeps the dialog that filled it: its 过滤 shows it again with these choices.
    if (!w->filter) {
        // The first dialog to reach a window becomes its filter. A later dialog that finds the
        // window through the slot just delivers its query and leaves the existing filter in place.
        w->filter = this;
        setProperty("keptByItsWindow", true);
        connect(w, &QObject::destroyed, this, &QObject::deleteLater);
    }
    // The query must be in the window before LoadData(), which reads it from there. Loading also
    // comes before hide(), so when the read throws, the dialog is still on screen with the user's
    // choices.
    w->query = q;
    w->LoadData();
    hide();
    showBookWindow(w);
    accept();
    return true;
}

// ---- list window

frmCashQryResult::frmCashQryResult(std::shared_ptr<SysObject> sys, QWidget* parent) : QWidget(parent), sys_(sys ? sys : bookSession())
{
    setObjectName(QStringLiteral("frmCashQryResult"));
    setWindowTitle(QStringLiteral("现金流量查询及修改"));
    // Closing destroys the window, and its destroyed signal in turn deletes the dialog kept as its
    // filter.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::bindHelpKey(this);
    Toolbar1 = named(new QToolBar, "Toolbar1");
    const QHash<QString, std::function<void()>> commands{
        {QStringLiteral("Print"), [this] { printList(2); }},
        {QStringLiteral("Preview"), [this] { printList(1); }},
        {QStringLiteral("Output"), [this] { exportTo({}); }},
        {QStringLiteral("Modify"), [this] { CallModify(); }},
        {QStringLiteral("Filter"), [this] { showFilter(); }},
        {QStringLiteral("Refresh"), [this] { LoadData(); }},
        {QStringLiteral("Help"), [this] { ui::showWindowHelp(this); }},
        {QStringLiteral("Exit"), [this] { close(); }},
    };
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("Print"), QStringLiteral("打印"), {}, 141},
                     {QStringLiteral("Preview"), QStringLiteral("预览"), {}, 140},
                     {QStringLiteral("Output"), QStringLiteral("输出"), {}, 235},
                     {QStringLiteral("Modify"), QStringLiteral("修改"), {}, 253},
                     {QStringLiteral("Filter"), QStringLiteral("过滤"), {}, 122},
                     {QStringLiteral("Refresh"), QStringLiteral("刷新"), {}, 149},
                     {QStringLiteral("Help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("Exit"), QStringLiteral("退出"), {}, 118}},
                    [this, commands](const QString& key) {
                        // The table is captured by value because the toolbar calls this long after
                        // the constructor has returned. A key without a command gives an empty
                        // function, which is skipped.
                        if (const auto f = commands.value(key)) guarded(f);
                    });
    // Ctrl+P prints.
    ui::toolButton(Toolbar1, QStringLiteral("Print"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    lblVouch = named(new QLabel(QStringLiteral("现金流量凭证")), "lblVouch");
    lblCash = named(new QLabel(QStringLiteral("现金流量项目")), "lblCash");
    for (QLabel* l : {lblVouch, lblCash}) {
        QFont f = l->font();
        f.setPointSize(15);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    // The column order is shared with LoadData(), printing and export. Columns 0 to 3 hold key
    // values and are hidden, 4 to 11 are visible, and 9 and 10 are the debit and credit amounts.
    // Moving a column means changing the index tests in LoadData() and exportTo() as well.
    VouchGrid = named(new QTableWidget(0, 12), "VouchGrid");
    VouchGrid->setHorizontalHeaderLabels({QStringLiteral("会计期间"), QStringLiteral("凭证类别排序号"), QStringLiteral("凭证类别字"),
                                          QStringLiteral("凭证行号"), QStringLiteral("制单日期"), QStringLiteral("凭证号"),
                                          QStringLiteral("摘要"), QStringLiteral("科目编码"), QStringLiteral("科目名称"),
                                          QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("对方科目")});
    for (int c = 0; c < 4; ++c) VouchGrid->setColumnHidden(c, true);
    CashGrid = named(new QTableWidget(0, 3), "CashGrid");
    CashGrid->setHorizontalHeaderLabels({QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("金额")});
    for (QTableWidget* g : {VouchGrid, CashGrid}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
    }
    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->addWidget(lblVouch);
    ll->addWidget(VouchGrid);
    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    rl->addWidget(lblCash);
    rl->addWidget(CashGrid);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 6);
    split->setStretchFactor(1, 4);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Toolbar1);
    root->addWidget(split);
    // Moving through the list, by mouse or keyboard, refreshes the item grid on the right. Row -1,
    // sent when the list is emptied, clears it.
    connect(VouchGrid, &QTableWidget::currentCellChanged, this, [this](int row) { guarded([this, row] { showItems(row); }); });
    connect(VouchGrid, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { CallModify(); }); });
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    // From here on openCashQryResult() can hand this window to another query dialog.
    resultSlot().add(this);
}

// Without a file name the action goes straight to the print call: 2 prints, 1 previews. With one,
// action 3 prepares the book in the hidden RTPrn1 first and the PDF is written from it, 0 meaning
// success. The grid source lives on the stack and w just points at it, so both must last until the
// print call is done.
bool frmCashQryResult::printList(int action, const QString& pdf)
{
    if (!sys_) return false;
    const print::TableViewGridSource grid(VouchGrid);
    ZzBookWindow w;
    w.name = objectName();
    w.labels.insert(QStringLiteral("lblVouch"), lblVouch->text());
    w.grids.insert(QStringLiteral("VouchGrid"), &grid);
    const QString key = QStringLiteral("CashMdy");
    if (pdf.isEmpty()) return PrintZzBook(*RTPrn1, *sys_, key, w, QString(), action);
    if (!PrintZzBook(*RTPrn1, *sys_, key, w, QString(), 3)) return false;
    const long rc = RTPrn1->rtpPrintToPdf(pdf);
    ShowPrintError(rc, 1);
    return rc == 0;
}

// Covers a window that is destroyed without passing through closeEvent(). Asking for deleteLater()
// a second time does no harm.
frmCashQryResult::~frmCashQryResult()
{
    if (filter) filter->deleteLater();
}

// The toolbar commands and grid signals run through here, because an exception must not leave a Qt
// slot. It becomes a message box and the window stays open with what it was showing.
void frmCashQryResult::guarded(const std::function<void()>& fn)
{
    // A result left open from an earlier login runs its commands on its own set.
    BookSessionScope scope(sys_);
    try {
        fn();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kInfo);
    }
}

// A window that has no dialog yet makes one of its own and attaches itself, so that OK refills
// this window instead of searching for another. Nothing needs doing after exec(): cmdOK_Click()
// has already reloaded the list, and a cancel leaves it unchanged.
void frmCashQryResult::showFilter()
{
    if (!filter) {
        filter = new frmCashQuery(sys_, this);
        filter->setResult(this);
    }
    filter->exec();
}

void frmCashQryResult::LoadData()
{
    // The new list is stored before the grid is touched, since clearing and refilling the grid can
    // raise row changes that call showItems() and index lines_.
    lines_ = listCashLines(*sys_->AccConn(), query);
    VouchGrid->setRowCount(0);
    VouchGrid->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const CashLine& l = lines_[r];
        const QStringList t = {QString::number(l.key.iperiod), QString::number(l.key.isignseq), l.csign, QString::number(l.key.inid),
                               l.date.toString(QStringLiteral("yyyy.MM.dd")), l.voucherText(), l.digest, l.ccode, l.codeName,
                               money(l.md), money(l.mc), l.codeEqual};
        for (int c = 0; c < t.size(); ++c) VouchGrid->setItem(r, c, cell(t[c], c == 9 || c == 10));
    }
    VouchGrid->resizeColumnsToContents();
    // At least the widths that print the list readably on an upright A4 sheet.
    const int widths[] = {80, 75, 130, 70, 110, 85, 85, 70};
    // The widths start at column 4, the first visible one, so column 6, the digest, gets at least
    // widths[2] = 130. A column already wider for its contents stays as it is.
    for (int c = 4; c < 12; ++c) VouchGrid->setColumnWidth(c, std::max(VouchGrid->columnWidth(c), widths[c - 4]));
    // Column 4 is used because a hidden column would make a poor current cell. The direct
    // showItems() call below also covers an empty list, where -1 clears the item grid.
    if (!lines_.isEmpty()) VouchGrid->setCurrentCell(0, 4);
    showItems(lines_.isEmpty() ? -1 : 0);
}

// Reads the items from the database whenever a row is shown; nothing is cached. The range check
// takes the -1 of an empty grid.
void frmCashQryResult::showItems(int row)
{
    CashGrid->setRowCount(0);
    if (row < 0 || row >= lines_.size()) return;
    const auto shares = lineCashShares(*sys_->AccConn(), lines_[row].key);
    CashGrid->setRowCount(int(shares.size()));
    for (int r = 0; r < shares.size(); ++r) {
        CashGrid->setItem(r, 0, cell(shares[r].code));
        CashGrid->setItem(r, 1, cell(shares[r].name));
        CashGrid->setItem(r, 2, cell(money(shares[r].amount()), true));
    }
}

// Reached from the toolbar and by double click. The tests run from cheap to costly: a list, a
// valid row, the user's right, and last the voucher lock, which the dialog takes in its
// constructor. The dialog is a local object, so leaving this method by any path destroys its
// CashCorrection and releases the lock.
bool frmCashQryResult::CallModify()
{
    if (lines_.isEmpty()) {
        ui::MsgBox(QStringLiteral("无可修改的凭证！"), ui::vbInformation, kInfo);
        return false;
    }
    const int row = VouchGrid->currentRow();
    if (row < 0 || row >= lines_.size()) {
        ui::MsgBox(QStringLiteral("该凭证非法！"), ui::vbInformation, kInfo);
        return false;
    }
    if (!bookTask(QStringLiteral("GL0077"), -1)) {
        ui::MsgBox(QStringLiteral("该操作员无权限！"), ui::vbInformation, kInfo);
        return false;
    }
    bookTask(QStringLiteral("GL0077"), 0);
    frmCashFLMdy d(sys_, lines_[row], this);
    if (!d.loaded()) {
        ui::MsgBox(d.loadMessage(), ui::vbInformation, kInfo);
        return false;
    }
    d.exec();
    return true;
}

// An empty target asks for a file, and cancelling that question returns false without a message.
// The file type follows the path handed to writeExport().
bool frmCashQryResult::exportTo(const QString& target)
{
    QString path = target;
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QStringLiteral("数据输出"), QString(), QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
    if (path.isEmpty()) return false;
    print::ExportTable t;
    t.headRows << QStringList{lblVouch->text()};
    for (int c = 0; c < VouchGrid->columnCount(); ++c)
        if (!VouchGrid->isColumnHidden(c))
            t.cols << print::ExportColumn{VouchGrid->horizontalHeaderItem(c)->text(), (c == 9 || c == 10) ? print::kindDouble : print::kindText,
                                          (c == 9 || c == 10) ? 17 : 60};
    // Hidden columns are skipped by the same test as in the headings, and a missing cell gives an
    // empty text, so each row has as many values as there are headings.
    for (int r = 0; r < VouchGrid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < VouchGrid->columnCount(); ++c)
            if (!VouchGrid->isColumnHidden(c)) row << (VouchGrid->item(r, c) ? VouchGrid->item(r, c)->text() : QString());
        t.rows << row;
    }
    const QString err = print::writeExport(path, t);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbCritical, kInfo);
        return false;
    }
    return true;
}

// The dialog is detached before it is deleted, so it can't pass a query to a window that is going
// away.
void frmCashQryResult::closeEvent(QCloseEvent* e)
{
    bookTask(QStringLiteral("GL0214"), 0);
    if (filter) {
        filter->setResult(nullptr);
        filter->deleteLater();
    }
    e->accept();
}

void frmCashQryResult::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- correction of one line

frmCashFLMdy::frmCashFLMdy(std::shared_ptr<SysObject> sys, const CashLine& line, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), line_(line)
{
    setObjectName(QStringLiteral("frmCashFLMdy"));
    setWindowTitle(QStringLiteral("现金流量表"));
    lblCode = named(new QLabel, "lblCode");
    lblJe = named(new QLabel, "lblJe");
    SuperGrid1 = named(new QTableWidget(0, 3), "SuperGrid1");
    SuperGrid1->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("金 额")});
    SuperGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    SuperGrid1->setColumnWidth(0, 130);
    SuperGrid1->setColumnWidth(2, 130);
    SuperGrid1->verticalHeader()->hide();
    cmdAdd = named(new QPushButton(QStringLiteral("增加")), "cmdAdd");
    cmdDel = named(new QPushButton(QStringLiteral("删除")), "cmdDel");
    cmdSave = named(new QPushButton(QStringLiteral("确认")), "cmdSave");
    cmdCancel = named(new QPushButton(QStringLiteral("退出")), "cmdCancel");
    auto* head = new QHBoxLayout;
    head->addWidget(named(new QLabel(QStringLiteral("科目：")), "Label1"));
    head->addWidget(lblCode, 1);
    head->addWidget(named(new QLabel(QStringLiteral("金额：")), "Label2"));
    head->addWidget(lblJe);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdDel, cmdSave, cmdCancel}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(SuperGrid1);
    root->addLayout(buttons);
    resize(600, 360);

    // The lock is taken before the stored items are read, so the user edits rows that belong to
    // the locked state of the voucher. When begin() answers with a message, the constructor
    // returns before any button is connected; the caller must test loaded() and not run the
    // dialog.
    corr_ = std::make_unique<CashCorrection>(*sys_->AccConn(), *sys_);
    loadMessage_ = corr_->begin(line.key);
    lblCode->setText(sys_->KmName(line.ccode) + QLatin1Char('(') + line.ccode + QLatin1Char(')'));
    // The credit amount is taken when the debit amount is zero, the same choice
    // CashShare::amount() makes for the items.
    lblJe->setText(money(line.md.isZero() ? line.mc : line.md));
    if (!loadMessage_.isEmpty()) return;
    filling_ = true;
    for (const CashShare& s : lineCashShares(*sys_->AccConn(), line.key)) addRow(s.code, s.name, money(s.amount()));
    filling_ = false;
    connect(SuperGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (filling_) return;
        try {
            cellChanged(r, c);
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kInfo);
        }
    });
    SuperGrid1->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        addRow();
        // The new row's item code is typed at once: the grid takes the focus with its editor open.
        SuperGrid1->setFocus();
        SuperGrid1->editItem(SuperGrid1->item(SuperGrid1->rowCount() - 1, 0));
    });
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        const int r = SuperGrid1->currentRow();
        if (r >= 0) SuperGrid1->removeRow(r);
        // Keeps the selection at the same place or on the new last row: with three rows, deleting
        // row 2 leaves two and selects row 1. In an emptied grid this gives -1, no selection. The
        // deletion reaches the database with the next save, which replaces all stored rows.
        SuperGrid1->setCurrentCell(qMin(r, SuperGrid1->rowCount() - 1), 0);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        try {
            cmdSave_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kInfo);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Serves both the first filling and the add button. filling_ is raised because each setItem()
// emits cellChanged, which would complain about the empty code and amount of a new row. The former
// value is put back, not false, so that a call from the loading loop doesn't end the loop's own
// protection.
void frmCashFLMdy::addRow(const QString& code, const QString& name, const QString& amount)
{
    const bool was = filling_;
    filling_ = true;
    const int r = SuperGrid1->rowCount();
    SuperGrid1->insertRow(r);
    SuperGrid1->setItem(r, 0, new QTableWidgetItem(code));
    auto* n = new QTableWidgetItem(name);
    n->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    n->setBackground(Qt::white);
    SuperGrid1->setItem(r, 1, n);
    auto* a = new QTableWidgetItem(amount);
    a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SuperGrid1->setItem(r, 2, a);
    filling_ = was;
    if (code.isEmpty()) SuperGrid1->setCurrentCell(r, 0);
}

// Checks an edited cell and completes its row. The method writes into cells itself, and without
// filling_ each write would call it again. The local Reset lowers the flag on every way out, early
// returns and exceptions included; a flag left up would silence all later checks.
void frmCashFLMdy::cellChanged(int row, int col)
{
    filling_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{filling_};
    QTableWidgetItem* it = SuperGrid1->item(row, col);
    if (!it) return;
    const QString t = it->text().trimmed();
    // Commas are removed before parsing, so 1,234.5 is read as 1234.5 and written back with two
    // decimals. A refused text stays in the cell for the user to correct.
    if (col == 2) {
        Money m;
        if (!t.isEmpty() && Money::tryParse(QString(t).remove(QLatin1Char(',')), m) && !m.isZero()) it->setText(m.toString(2, true));
        else ui::MsgBox(QStringLiteral("金额不能为零！"), ui::vbCritical, kPzTitle);
        return;
    }
    if (col != 0) return;
    if (t.isEmpty()) {
        ui::MsgBox(QStringLiteral("现金流量项目不能为空"), ui::vbCritical, kPzTitle);
        return;
    }
    const QString name = sys_->ResolveItem(QStringLiteral("98"), t, 1);
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("项目非法"), ui::vbCritical, QStringLiteral("警告"));
        return;
    }
    // A new row proposes what is left of the line amount.
    QTableWidgetItem* amount = SuperGrid1->item(row, 2);
    if (amount && amount->text().trimmed().isEmpty()) {
        // Takes the other rows off the line amount: for a line of 1000.00 with rows of 600.00 and
        // 150.00 it proposes 250.00. Cells that don't parse, such as empty ones, count as nothing.
        // An amount the user has already entered is left alone when the item code changes.
        Money rest = corr_->lineAmount();
        for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
            Money m;
            if (r != row && SuperGrid1->item(r, 2) && Money::tryParse(SuperGrid1->item(r, 2)->text().remove(QLatin1Char(',')), m)) rest = rest - m;
        }
        amount->setText(rest.toString(2, true));
    }
    SuperGrid1->item(row, 1)->setText(name);
    // Whatever form was typed, the cell ends up with the item code, which is what cmdSave_Click()
    // passes on.
    it->setText(sys_->ResolveItem(QStringLiteral("98"), t, 0));
}

// Collects the rows as they stand and leaves the judgement to CashCorrection::save(); here just an
// amount that can't be read stops the saving. An empty amount goes on as zero. After a refusal
// nothing is written and the dialog stays open with its lock, so the user can correct and save
// again.
bool frmCashFLMdy::cmdSave_Click()
{
    QList<ItemAmount> rows;
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const QString code = SuperGrid1->item(r, 0) ? SuperGrid1->item(r, 0)->text() : QString();
        QString a = SuperGrid1->item(r, 2) ? SuperGrid1->item(r, 2)->text().trimmed() : QString();
        Money m;
        if (!a.isEmpty() && !Money::tryParse(a.remove(QLatin1Char(',')), m)) {
            ui::MsgBox(QStringLiteral("金额不能为零！"), ui::vbCritical, kPzTitle);
            return false;
        }
        rows << ItemAmount{code, m};
    }
    const QString m = corr_->save(rows);
    if (!m.isEmpty()) {
        ui::MsgBox(m, ui::vbInformation, kInfo);
        return false;
    }
    accept();
    return true;
}

void frmCashFLMdy::lookupItem()
{
    const int r = SuperGrid1->currentRow();
    // Works on the code column alone and needs an existing cell. An empty answer from the item
    // window leaves the cell as it was.
    if (r < 0 || SuperGrid1->currentColumn() != 0 || !SuperGrid1->item(r, 0)) return;
    const QString code = pz::referCashFlowItem(sys_->AccConn(), SuperGrid1->item(r, 0)->text(), this);
    // The cell's check fills the name and proposes the amount.
    if (!code.isEmpty()) SuperGrid1->item(r, 0)->setText(code);
}

bool frmCashFLMdy::eventFilter(QObject* o, QEvent* e)
{
    // F2 is also the key that opens a cell's editor in Qt's item views. Returning true keeps the
    // grid from seeing it in the code column; in the other columns it takes its normal way.
    if (o == SuperGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && SuperGrid1->currentColumn() == 0) {
        lookupItem();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmCashFLMdy::keyPressEvent(QKeyEvent* e)
{
    // The keys go through click(), so they run the same handlers as the mouse, with their error
    // messages, and do nothing while a button is disabled. The & binds tighter than &&, so the
    // modifier test needs no brackets.
    if (e->modifiers() & Qt::ControlModifier && e->key() == Qt::Key_I) cmdAdd->click();
    else if (e->modifiers() & Qt::ControlModifier && e->key() == Qt::Key_D) cmdDel->click();
    else if (e->key() == Qt::Key_F6) cmdSave->click();
    else QDialog::keyPressEvent(e);
}

} // namespace gl::books::cashflow

/*
 * Edits the three kinds of detail rights, one tab each, and writes every change to the table at
 * once, so there is no save or cancel step. Page numbers equal tab positions: 0 detail ledger
 * accounts, 1 audit, 2 voucher-making accounts; the account pages share their methods and pick
 * their widgets by page. User actions run through guarded, which reloads the page from the table
 * after a database error. load fills the operators and accounts once, and loadAccounts and
 * loadAudit then show the rights of the operator picked.
 */
#include "frmKmQX.h"
#include "platform/ui/Captions.h"

#include "DetailRights.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::settings {

namespace {

// The blank between code and name is needed even when the name is empty, because itemCode finds
// the code by it. With lastGradeOnly false the WHERE part is left out and accounts of all grades
// are listed.
QStringList accountItems(DbConnection& acc, bool lastGradeOnly)
{
    QStringList out;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code %1 ORDER BY ccode")
                                           .arg(lastGradeOnly ? QStringLiteral("WHERE bend = 1") : QString()));
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

// Qt stacks override cursors, so each set needs its own restore. Doing that in the destructor
// covers early returns and exceptions, and lets one Busy run inside another.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmKmQX::frmKmQX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKmQX"));
    setWindowTitle(QStringLiteral("明细权限设置"));
    auto* root = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    root->addWidget(SSTab1);
    auto named = [](QWidget* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };
    // Auto-default is off so that Enter does not trigger a grant or revoke button; cmdCommit is
    // the dialog's default button.
    auto button = [this](const char* n, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setAutoDefault(false);
        return b;
    };
    // Builds either account page. The widget pointers come in by reference because the lambda
    // creates the widgets and stores them in the members of that page.
    auto accountPage = [&](QComboBox*& combo, const char* cn, QListWidget*& cand, const char* an, QListWidget*& granted, const char* gn,
                           QPushButton*& chs, const char* chsN, QPushButton*& all, const char* allN, QPushButton*& delAll,
                           const char* delAllN, QPushButton*& del, const char* delN) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        g->addWidget(new QLabel(QStringLiteral("操作员：")), 0, 0);
        combo = static_cast<QComboBox*>(named(new QComboBox(this), cn));
        g->addWidget(combo, 0, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("待选科目")), 1, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("已选科目")), 1, 3);
        cand = static_cast<QListWidget*>(named(new QListWidget(this), an));
        granted = static_cast<QListWidget*>(named(new QListWidget(this), gn));
        g->addWidget(cand, 2, 0, 1, 2);
        auto* mid = new QVBoxLayout;
        chs = button(chsN, QStringLiteral(">"));
        all = button(allN, QStringLiteral(">>"));
        delAll = button(delAllN, QStringLiteral("<<"));
        del = button(delN, QStringLiteral("<"));
        mid->addStretch();
        for (QPushButton* b : {chs, all, delAll, del}) mid->addWidget(b);
        mid->addStretch();
        g->addLayout(mid, 2, 2);
        g->addWidget(granted, 2, 3);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(3, 2);
        return page;
    };
    SSTab1->addTab(accountPage(Combo1, "Combo1", List11, "List11", List12, "List12", cmdChs, "cmdChs", cmdChsAll, "cmdChsAll",
                               cmdDelAll, "cmdDelAll", cmdDel, "cmdDel"),
                   QStringLiteral("明细账科目权限设置"));
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    g1->addWidget(new QLabel(QStringLiteral("审核人：")), 0, 0);
    Combo2 = static_cast<QComboBox*>(named(new QComboBox(this), "Combo2"));
    g1->addWidget(Combo2, 0, 1);
    Grid2 = static_cast<QTableWidget*>(named(new QTableWidget(0, 2, this), "Grid2"));
    Grid2->setHorizontalHeaderLabels({QStringLiteral("制单人"), QStringLiteral("是否有审核权")});
    Grid2->setColumnWidth(0, 130);
    Grid2->setColumnWidth(1, 130);
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    g1->addWidget(Grid2, 1, 0, 3, 2);
    auto* hint = new QLabel(QStringLiteral("    审核人可以审核下\r\n表中选中的制单人所填\r\n制的凭证。      \r\n    双击[是否有审核\r\n权]一栏可对操作员的\r\n凭证审核权进行设置。"));
    hint->setObjectName(QStringLiteral("Label6"));
    g1->addWidget(hint, 1, 2);
    cmdChsAll2 = button("cmdChsAll2", QStringLiteral("全 选"));
    cmdDelAll2 = button("cmdDelAll2", QStringLiteral("全 消"));
    g1->addWidget(cmdChsAll2, 2, 2);
    g1->addWidget(cmdDelAll2, 3, 2);
    SSTab1->addTab(p1, QStringLiteral("凭证审核权限设置"));
    SSTab1->addTab(accountPage(Cbo3, "Cbo3", List31, "List31", List32, "List32", cmdChs3, "cmdChs3", cmdChsAll3, "cmdChsAll3",
                               cmdDelAll3, "cmdDelAll3", cmdDel3, "cmdDel3"),
                   QStringLiteral("制单科目权限设置"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    root->addWidget(Label5);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdCommit = new QPushButton(QStringLiteral("退  出"), this);
    cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    cmdCommit->setDefault(true);
    b->addWidget(cmdCommit);
    root->addLayout(b);

    auto pageText = [this](int i) {
        Label5->setText(i == 0   ? QStringLiteral("所选操作员将拥有对所选科目及其下级的明细账查询权和打印权。")
                        : i == 2 ? QStringLiteral("所选操作员将拥有对所选科目的制单权。")
                                 : QString());
    };
    connect(SSTab1, &QTabWidget::currentChanged, this, pageText);
    pageText(0);
    // Choosing an operator reloads the page from the table, also when the user picks the one
    // shown again: another station may have granted or revoked rights since. (A pick of another
    // operator reads the table twice, on the change and on the pick.)
    for (QComboBox* combo : {Combo1, Cbo3, Combo2}) {
        const int page = combo == Combo1 ? 0 : combo == Cbo3 ? 2 : 1;
        auto reload = [this, page] { guarded(page, [&] { page == 1 ? loadAudit() : loadAccounts(page); }); };
        connect(combo, &QComboBox::currentIndexChanged, this, reload);
        connect(combo, &QComboBox::activated, this, reload);
    }
    connect(List11, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { guarded(0, [&] { grantAt(0, List11->row(it)); }); });
    connect(List12, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { guarded(0, [&] { revokeAt(0, List12->row(it)); }); });
    connect(List31, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { guarded(2, [&] { grantAt(2, List31->row(it)); }); });
    connect(List32, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { guarded(2, [&] { revokeAt(2, List32->row(it)); }); });
    // Page 0 takes the accounts under the chosen one along. Page 2 lists last-grade accounts only,
    // which have none under them, so its button passes false.
    connect(cmdChs, &QPushButton::clicked, this, [this] { guarded(0, [&] { choose(0, true); }); });
    connect(cmdChs3, &QPushButton::clicked, this, [this] { guarded(2, [&] { choose(2, false); }); });
    connect(cmdChsAll, &QPushButton::clicked, this, [this] { guarded(0, [&] { chooseAll(0); }); });
    connect(cmdChsAll3, &QPushButton::clicked, this, [this] { guarded(2, [&] { chooseAll(2); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { guarded(0, [&] { removeSel(0); }); });
    connect(cmdDel3, &QPushButton::clicked, this, [this] { guarded(2, [&] { removeSel(2); }); });
    connect(cmdDelAll, &QPushButton::clicked, this, [this] { guarded(0, [&] { removeAll(0); }); });
    connect(cmdDelAll3, &QPushButton::clicked, this, [this] { guarded(2, [&] { removeAll(2); }); });
    connect(Grid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == 1) guarded(1, [&] { toggleAudit(row); });
    });
    // Only rows whose tick differs from the wanted state are toggled: for a grant over Y, blank,
    // blank, the last two change. Toggling a row that already fits would undo it. The hidden row
    // is the auditor's own.
    auto allAudit = [this](bool grant) {
        guarded(1, [&] {
            Busy busy;
            for (int r = 0; r < Grid2->rowCount(); ++r) {
                if (Grid2->isRowHidden(r)) continue;
                const bool ticked = Grid2->item(r, 1)->text() == QLatin1String("Y");
                if (ticked != grant) toggleAudit(r);
            }
        });
    };
    connect(cmdChsAll2, &QPushButton::clicked, this, [allAudit] { allAudit(true); });
    connect(cmdDelAll2, &QPushButton::clicked, this, [allAudit] { allAudit(false); });
    connect(cmdCommit, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 540);
    try {
        load();
    } catch (const DbError& e) {
        // An error inside load skips its own HideWait, so the wait window is taken down here
        // before the message appears.
        ui::HideWait();
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle);
    }
}

// The task opened by OpenDetailRights is closed here, which is why that function has no closing
// TaskCheck call of its own.
frmKmQX::~frmKmQX()
{
    TaskCheck(QStringLiteral("GL0107"), 0);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

// Runs one user action with the tabs disabled, so that no second action can start from them while
// a message box is handling events. After a DbError the lists may no longer match the table, for
// instance when a bulk grant stopped halfway, so the page is read again. A failure of that reload
// is swallowed because the first error has already been shown.
template <class F> void frmKmQX::guarded(int page, F f)
{
    SSTab1->setEnabled(false);
    try {
        f();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle);
        try {
            if (page == 1) loadAudit();
            else loadAccounts(page);
        } catch (const DbError&) {
        }
    }
    SSTab1->setEnabled(true);
}

void frmKmQX::load()
{
    if (!gSysObj) return;
    ui::ShowWait(QStringLiteral("正在调入[明细权限]，请稍候..."));
    SetFormIcon(this);
    DbConnection& acc = *gSysObj->AccConn();
    const QStringList ops = RightsOperators(*gSysObj->SysConn(), gSysObj->AccInfo().AccId, gSysObj->LoginInfo().Year);
    accounts0_ = accountItems(acc, false);
    accounts2_ = accountItems(acc, true);
    // The same operators serve as auditors in Combo2 and as voucher makers in the rows of Grid2.
    makers_ = ops;
    // Adding items to an empty combo selects the first one, which would start the reload slots
    // before the grid has its rows. The three load calls below do that work once everything is in
    // place.
    const QSignalBlocker b1(Combo1), b2(Combo2), b3(Cbo3);
    Combo1->addItems(ops);
    Cbo3->addItems(ops);
    Combo2->addItems(ops);
    Grid2->setRowCount(int(makers_.size()));
    // Both cells of every row get an item here; loadAudit, toggleAudit and the bulk buttons use
    // item() without testing for null.
    for (int r = 0; r < makers_.size(); ++r) {
        Grid2->setItem(r, 0, new QTableWidgetItem(makers_[r]));
        auto* t = new QTableWidgetItem;
        t->setTextAlignment(Qt::AlignCenter);
        Grid2->setItem(r, 1, t);
    }
    loadAccounts(0);
    loadAccounts(2);
    loadAudit();
    ui::HideWait();
    if (ops.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有操作员！"), ui::vbInformation, kMsgTitle);
        // Without operators the pages have nobody to work on. The exit button lies outside the
        // tabs and stays usable.
        SSTab1->setEnabled(false);
    }
}

// Puts all accounts on the left, then moves the granted ones to the right, so an account stands in
// one list only. With 1001, 1002 and 100201 on offer and 1002 granted, 1001 and 100201 stay on the
// left. A granted code that has no matching item is not shown, and its row in the table stays as
// it is.
void frmKmQX::loadAccounts(int page)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    QListWidget* granted = page == 0 ? List12 : List32;
    QComboBox* combo = page == 0 ? Combo1 : Cbo3;
    cand->clear();
    granted->clear();
    cand->addItems(page == 0 ? accounts0_ : accounts2_);
    // Without an operator the candidates stay listed but nothing is granted.
    if (combo->currentText().isEmpty() || !gSysObj) return;
    Busy busy;
    for (const QString& code : GrantedRights(*gSysObj->AccConn(), page == 0 ? kindDetailLedger : kindVoucherMaking, combo->currentText())) {
        for (int i = 0; i < cand->count(); ++i)
            if (itemCode(cand->item(i)->text()) == code) {
                granted->addItem(cand->takeItem(i));
                // The code has been placed, and takeItem has shifted the rows behind i, so the
                // scan must not go on.
                break;
            }
    }
    if (cand->count() > 0) cand->setCurrentRow(0);
}

void frmKmQX::loadAudit()
{
    const QString auditor = Combo2->currentText();
    if (auditor.isEmpty() || !gSysObj) return;
    Busy busy;
    // Ticks of the previous auditor are cleared before the new ones are set. The auditor's own row
    // is hidden, and toggleAudit refuses hidden rows, so the audit of one's own vouchers cannot be
    // granted here.
    for (int r = 0; r < Grid2->rowCount(); ++r) {
        Grid2->item(r, 1)->setText(QString());
        Grid2->setRowHidden(r, Grid2->item(r, 0)->text() == auditor);
    }
    for (const QString& maker : GrantedRights(*gSysObj->AccConn(), kindAudit, auditor))
        for (int r = 0; r < Grid2->rowCount(); ++r)
            if (Grid2->item(r, 0)->text() == maker) Grid2->item(r, 1)->setText(QStringLiteral("Y"));
}

// Returns true only when the item has left the candidate list; choose and chooseAll rely on that
// to stop or to step on.
bool frmKmQX::grantAt(int page, int row)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    QListWidget* granted = page == 0 ? List12 : List32;
    const QString user = (page == 0 ? Combo1 : Cbo3)->currentText();
    if (row < 0 || row >= cand->count() || user.isEmpty()) return false;
    // An item without a code grants nothing.
    const QString code = itemCode(cand->item(row)->text());
    if (code.isEmpty()) return false;
    // The result is ignored on purpose of the display: if another station granted the right
    // already, nothing is written but the item still belongs on the right. A database error throws
    // before the item moves.
    GrantRight(*gSysObj->AccConn(), page == 0 ? kindDetailLedger : kindVoucherMaking, code, user);
    granted->addItem(cand->takeItem(row));
    return true;
}

void frmKmQX::revokeAt(int page, int row)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    QListWidget* granted = page == 0 ? List12 : List32;
    const QString user = (page == 0 ? Combo1 : Cbo3)->currentText();
    if (row < 0 || row >= granted->count() || user.isEmpty()) return;
    RevokeRight(*gSysObj->AccConn(), page == 0 ? kindDetailLedger : kindVoucherMaking, itemCode(granted->item(row)->text()), user);
    // The item goes to the end of the candidates, not back to its place by code; the next
    // loadAccounts restores the order.
    cand->addItem(granted->takeItem(row));
}

void frmKmQX::toggleAudit(int row)
{
    const QString auditor = Combo2->currentText();
    if (row < 0 || row >= Grid2->rowCount() || auditor.isEmpty() || Grid2->isRowHidden(row)) return;
    const QString maker = Grid2->item(row, 0)->text();
    QTableWidgetItem* tick = Grid2->item(row, 1);
    if (tick->text() == QLatin1String("Y")) {
        // For audit rights the maker's name is the granted value and the auditor is the user
        // holding it. The tick changes only after the database call has succeeded.
        RevokeRight(*gSysObj->AccConn(), kindAudit, maker, auditor);
        tick->setText(QString());
    } else {
        GrantRight(*gSysObj->AccConn(), kindAudit, maker, auditor);
        tick->setText(QStringLiteral("Y"));
    }
}

// Grants the current candidate and, with withSubs, those directly after it whose code starts with
// its code. From 1001, 1002, 100201, 1101 with 1002 current, 1002 goes first, 100201 slides into
// its row and follows, and 1101 ends the run and becomes the current row.
void frmKmQX::choose(int page, bool withSubs)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    int pos = cand->currentRow();
    if (pos < 0) return;
    Busy busy;
    const QString head = itemCode(cand->item(pos)->text());
    for (;;) {
        if (!grantAt(page, pos)) break;
        if (cand->count() == 0) break;
        // The last row was taken, so the selection wraps to the top.
        if (pos >= cand->count()) pos = 0;
        cand->setCurrentRow(pos);
        if (!withSubs || !itemCode(cand->item(pos)->text()).startsWith(head) || head.isEmpty()) break;
    }
}

void frmKmQX::chooseAll(int page)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    QListWidget* granted = page == 0 ? List12 : List32;
    Busy busy;
    int i = 0;
    // A granted item leaves the list and the next one slides into row i, so i moves on only past
    // an item that was refused. Each pass shortens the list or advances i, which makes the loop
    // end.
    while (i < cand->count())
        if (!grantAt(page, i)) ++i;
    if (granted->count() > 0) granted->setCurrentRow(0);
}

void frmKmQX::removeSel(int page)
{
    QListWidget* granted = page == 0 ? List12 : List32;
    int pos = granted->currentRow();
    if (pos < 0) return;
    Busy busy;
    revokeAt(page, pos);
    // The item that slid into the freed row is selected. After removing row 3 of four, the last,
    // position 3 no longer exists and row 0 is taken.
    if (granted->count() > 0) granted->setCurrentRow(pos < granted->count() ? pos : 0);
}

// The loop ends because each revokeAt call takes row 0 out or throws; the granted list has items
// only while an operator is chosen, so its empty-user return does not occur. Each right is deleted
// by its own statement.
void frmKmQX::removeAll(int page)
{
    QListWidget* cand = page == 0 ? List11 : List31;
    QListWidget* granted = page == 0 ? List12 : List32;
    Busy busy;
    while (granted->count() > 0) revokeAt(page, 0);
    if (cand->count() > 0) cand->setCurrentRow(0);
}

void OpenDetailRights()
{
    QString task = QStringLiteral("GL0107");
    if (!TaskCheck(task, -1)) return;
    // The dialog is a local object, so its destructor, and with it the closing of the task, runs
    // when this function returns.
    frmKmQX dlg(MainWindow());
    dlg.exec();
}

} // namespace gl::settings

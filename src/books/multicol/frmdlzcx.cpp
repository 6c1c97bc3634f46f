/*
 * Asks for a ledger definition, months and options, and shows the resulting multi-column ledger in
 * a book window. The dialog's commit() finds the open window or creates one and hands it to
 * showLedger(), which checks the definition and the rights, builds a DlzSource and reloads the
 * grid from it. The window's own selector and its query command lead to the same showLedger(), so
 * the checks are not repeated elsewhere. Filling can let the window be closed midway, so callers
 * hold it in a QPointer and test it afterwards. When the ledger was opened from the list dialog,
 * closing it brings the list back.
 */
#include "books/multicol/frmdlzcx.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/DlzUi.h"
#include "books/multicol/frmdlz.h"
#include "common/DataRights.h"
#include "common/core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::multicol {

namespace {

// Registry of open ledger windows: the constructor adds, the destructor removes, and openWindow()
// asks it for a window to reuse.
SessionWindows<frmdlzcx>& dlzOpenWindow()
{
    static SessionWindows<frmdlzcx> w;
    return w;
}

// Pads the month to two digits, so 3 becomes "03" and 12 stays "12".
QString dlzMonthText(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

} // namespace

QString DlzAccountRefusal(SysObject& sys, const QString& account)
{
    // The ledger's columns are the account's sub-accounts: each of them is asked too.
    return common::AccountBookRefusal(sys, account);
}

// ---- condition dialog ----

frmdlzcxcond::frmdlzcxcond(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmdlzcxcond"));
    setWindowTitle(QStringLiteral("多栏账查询"));
    ui::bindHelpKey(this, QStringLiteral("90200027"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    cbodlz = new QComboBox(this);
    cbodlz->setObjectName(QStringLiteral("cbodlz"));
    cbodlz->setMinimumWidth(220);
    FillDlzNameCombo(*sys_, cbodlz);
    g->addWidget(new QLabel(QStringLiteral("多栏"), this), 0, 0);
    g->addWidget(cbodlz, 0, 1, 1, 3);
    addDlzMonthRow(g, 1, this, cboMonthStart, cboMonthEnd);
    setupDlzMonths(*sys_, cboMonthStart, cboMonthEnd);
    v->addLayout(g);
    chkInclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    chkUnit = new QCheckBox(QStringLiteral("合并显示"), this);
    chkUnit->setObjectName(QStringLiteral("chkUnit"));
    chkUnit->setChecked(true);
    v->addWidget(chkInclude);
    v->addWidget(chkUnit);
    addDlzOkCancel(this, v, QStringLiteral("cmdCommmit"), cmdCommmit, cmdExit);
    // The dialog is accepted on success alone; a refused choice leaves it open with the entries in
    // place.
    connect(cmdCommmit, &QPushButton::clicked, this, [this] {
        if (commit()) accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The months are taken from the items' data and not from their positions, so the order of the
// lists does not matter here.
DlzCond frmdlzcxcond::condition() const
{
    DlzCond c;
    c.fromPeriod = cboMonthStart->currentData().toInt();
    c.toPeriod = cboMonthEnd->currentData().toInt();
    c.includeUnposted = chkInclude->isChecked();
    c.merged = chkUnit->isChecked();
    return c;
}

// Reuses the open ledger window or makes one, and fills it. False means nothing was shown; true
// with a null window() means the window was closed while it filled.
bool frmdlzcxcond::commit()
{
    const QString name = cbodlz->currentText().trimmed();
    if (name.isEmpty()) return false;
    // A QPointer turns null if the window is destroyed during showLedger(), which a plain pointer
    // would not reveal.
    QPointer<frmdlzcx> w = frmdlzcx::openWindow();
    const bool fresh = !w;
    if (fresh) w = new frmdlzcx(sys_);
    // Cleared first so that window() does not return the result of an earlier attempt when this
    // one fails.
    window_ = nullptr;
    if (!w->showLedger(name, condition())) {
        // Only a window made for this attempt is deleted on failure; one that was already open
        // belongs to the user. If the pointer has turned null meanwhile, deleting null does
        // nothing.
        if (fresh) delete w.data();
        return false;
    }
    // A window closed while it filled stays closed.
    if (!w || w->hasClosed()) return true;
    window_ = w;
    showBookWindow(w);
    return true;
}

// Runs the condition dialog with the given definition preselected. A name not in the selector
// leaves the dialog's own first choice, and without a session nothing happens.
void ShowDlzQuery(const QString& name, QWidget* parent)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    frmdlzcxcond dlg(sys, parent);
    const int i = dlg.cbodlz->findText(name);
    if (i >= 0) dlg.cbodlz->setCurrentIndex(i);
    if (dlg.exec() == QDialog::Accepted) {
        // A ledger closed while it filled leaves the list where it is.
        QPointer<frmdlzcx> w = dlg.window();
        if (!w || w->hasClosed()) return;
        // Set only when a list window asked for the query, so a ledger opened without one closes
        // without bringing up a list.
        w->reopenList = parent != nullptr;
        // The list gives way to the ledger, which comes forward active; the list comes back
        // when the ledger closes.
        if (parent) parent->hide();
        showBookWindow(w);
    }
}

// The base class decides first whether the window may close; a refused close leaves reopenList set
// for the next attempt.
void frmdlzcx::closeEvent(QCloseEvent* e)
{
    BookWindow::closeEvent(e);
    if (e->isAccepted() && reopenList) {
        // Cleared before the list is scheduled, so a second close event cannot bring up a second
        // list.
        reopenList = false;
        // The list runs a modal loop, so it is started from the event loop once this handler has
        // returned and not inside the close event.
        QTimer::singleShot(0, [] {
            if (listReopener()) listReopener()();
        });
    }
}

// Holds a replaceable function whose default opens the list dialog modally. It does nothing
// without a session or when the list's task is refused.
std::function<void()>& frmdlzcx::listReopener()
{
    static std::function<void()> f = [] {
        std::shared_ptr<SysObject> sys = bookSession();
        if (!sys || !bookTask(QStringLiteral("GL0310"), -1)) return;
        frmdlz list(sys, MainWindow());
        list.exec();
    };
    return f;
}

// ---- display window ----

frmdlzcx* frmdlzcx::openWindow() { return dlzOpenWindow().open(); }

frmdlzcx::frmdlzcx(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookWindow(QStringLiteral("多栏账查询"), parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmdlzcx"));
    setSession(sys_);
    setTaskId(QStringLiteral("GL0310"));
    setPrintKey(QStringLiteral("GLDl"));
    titleLabel()->setObjectName(QStringLiteral("lblheader"));
    titleLabel()->setText(QStringLiteral("多栏账"));
    // The definition decides the quantity and foreign columns: no page style to choose.
    setStyles({PageStyle::Je});
    styleCombo()->hide();
    cbodlz = new QComboBox(this);
    cbodlz->setObjectName(QStringLiteral("cbodlz"));
    cbodlz->setMinimumWidth(200);
    FillDlzNameCombo(*sys_, cbodlz);
    lblMonth = new QLabel(this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    auto* lblDLZ = new QLabel(QStringLiteral("多栏："), this);
    lblDLZ->setObjectName(QStringLiteral("lblDLZ"));
    lblDLZ->setBuddy(cbodlz);
    topBar()->addWidget(lblDLZ);
    topBar()->addWidget(cbodlz);
    topBar()->addWidget(lblMonth);
    // The selector switches the ledger in place.
    connect(cbodlz, &QComboBox::activated, this, [this](int) {
        if (switching_) return;
        // Remembers the ledger on display so that the selector can be put back if the new choice
        // is refused; otherwise it would name a ledger that the grid does not show.
        const QString before = name_;
        if (!showLedger(cbodlz->currentText(), cond_)) {
            switching_ = true;
            cbodlz->setCurrentIndex(cbodlz->findText(before));
            switching_ = false;
        }
    });
    // The frame's command names: their pictures and places in the toolbar and right menu.
    addCommand(QStringLiteral("rSearch"), [this] { rQuery(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rChange"), [this] { rChange(); }, QStringLiteral("转换"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { linkVoucher(); }, QStringLiteral("凭证"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    removeCommand(QStringLiteral("rFind"));
    // The buttons grouped as the window's menu groups them.
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {}, {"rChange", "科目编码名称转换", 196}, {}, {"rDrillPZ", "联查凭证", 237}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("change"),
                     QStringLiteral("se8"), QStringLiteral("drillpz"), QStringLiteral("se10"), QStringLiteral("help")});
    // Registered at the end of construction; from here on openWindow() can hand this window out.
    dlzOpenWindow().add(this);
}

frmdlzcx::~frmdlzcx()
{
    dlzOpenWindow().remove(this);
}

// Loads and checks everything into local variables and only then replaces name_, cond_ and src_. A
// refusal for a missing definition, a missing right or missing columns therefore leaves the ledger
// on display as it was.
bool frmdlzcx::showLedger(const QString& name, const DlzCond& cond)
{
    try {
        const std::optional<DlzDefinition> stored = loadDlzDefinition(*sys_->AccConn(), name);
        if (!stored) {
            ui::MsgBox(QStringLiteral("该记录可能已被修改或删除！"), ui::vbInformation, QStringLiteral("提示信息"));
            return false;
        }
        // An empty text means the account may be read; any other text is the reason, shown as it
        // comes.
        const QString refusal = DlzAccountRefusal(*sys_, stored->account);
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbInformation, QStringLiteral("提示信息"));
            return false;
        }
        DlzDef def;
        def.kind = dlzUser;
        def.account = stored->account;
        def.name = stored->name;
        if (!LoadDlzCols(*sys_, dlzUser, def.account, def.cols, true, def.name)) {
            ui::MsgBox(QStringLiteral("该记录可能已被修改或删除！"), ui::vbInformation, QStringLiteral("提示信息"));
            return false;
        }
        name_ = def.name;
        cond_ = cond;
        // The new source is in place before the heading is set and before reload() asks it for
        // rows.
        src_ = std::make_shared<DlzSource>(sys_, def, cond);
        setSource(src_);
        // Marks the selector change as the program's own, so the selector's handler would not
        // start another showLedger().
        switching_ = true;
        const int i = cbodlz->findText(name_);
        if (i >= 0) cbodlz->setCurrentIndex(i);
        switching_ = false;
        // Months 1 to 12 give "月份：01-12"; printHead() prints this label's text, so screen and
        // paper agree.
        lblMonth->setText(QStringLiteral("月份：") + dlzMonthText(cond.fromPeriod) + QLatin1Char('-') + dlzMonthText(cond.toPeriod));
        setPageCaption(QStringLiteral("科目"));
        reload();
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return false;
    }
}

// Opens the condition dialog preset with the ledger's present definition, months and options. The
// dialog's commit() finds this window through openWindow() and refills it.
void frmdlzcx::rQuery()
{
    // The dialog goes with this window should the window close while the dialog refills it.
    auto* dlg = new frmdlzcxcond(sys_, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->callFlag = true;
    const int i = dlg->cbodlz->findText(name_);
    if (i >= 0) dlg->cbodlz->setCurrentIndex(i);
    // findData() gives -1 for a month not in the list; std::max turns that into index 0, the first
    // entry.
    dlg->cboMonthStart->setCurrentIndex(std::max(0, dlg->cboMonthStart->findData(cond_.fromPeriod)));
    dlg->cboMonthEnd->setCurrentIndex(std::max(0, dlg->cboMonthEnd->findData(cond_.toPeriod)));
    dlg->chkInclude->setChecked(cond_.includeUnposted);
    dlg->chkUnit->setChecked(cond_.merged);
    dlg->exec();
}

// Exchanges the column headings without reloading rows. It needs a loaded definition and a
// finished fill, because the captions are worked out from the source's columns and the grid's
// layout.
void frmdlzcx::rChange()
{
    if (isFilling() || !src_) return;
    grid()->setColumnCaptions(DlzCodeNameCaptions(src_->def().cols, grid()->bookLayout()));
}

// F8 goes through runCommand() and not straight to rChange(), so the key takes the command's path.
// Keys not taken by bookKeys() go on to the base window.
void frmdlzcx::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F8) {
        runCommand(QStringLiteral("rChange"));
        return;
    }
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

// Opens the voucher behind the current line. Rows of another kind are ignored, and so is a line
// whose key does not yield a valid voucher.
void frmdlzcx::linkVoucher()
{
    const BookRow* row = currentRow();
    if (!row || row->kind != BookRowKind::Line) return;
    DrillRequest r;
    r.from = this;
    r.voucher = VoucherKeyOfRowKey(row->key);
    if (r.voucher.valid()) drillTo(drillVoucher(), r);
}

// Extends the base window's print fields with the ledger name, months, account and currency. The
// account entry has the form "科目：name(code)" and is left out until a ledger has been loaded.
QMap<QString, QString> frmdlzcx::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    h[QStringLiteral("Header")] = name_;
    h[QStringLiteral("Month")] = lblMonth->text();
    if (src_) h[QStringLiteral("Km")] = QStringLiteral("科目：") + sys_->KmName(src_->def().account) + QLatin1Char('(') + src_->def().account + QLatin1Char(')');
    h[QStringLiteral("BB")] = QStringLiteral("本币名称：") + sys_->AccInfo().CurName;
    return h;
}

} // namespace gl::books::multicol

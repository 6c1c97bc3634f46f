/*
 * Shows the opening balances of the whole chart of accounts in one grid and lets a user holding
 * the edit task change them. OpenQcYe begins the edit or browse task and creates the window, whose
 * destructor ends that task. An edit locks the account and its first-grade account, acceptValue
 * puts the value into the grid and marks the row dirty, and InsertUpdateSum stores it when the
 * cursor leaves the row or concludeEdit is called. Accounts with auxiliary accounting open a
 * separate window on double-click, which gets its account through qcShared. LoadCode rebuilds the
 * grid from the engine and drops whatever is unsaved.
 */
#include "frmQc.h"
#include "platform/ui/CheckedCells.h"
#include "platform/ui/Captions.h"
#include "QcMod.h"
#include "QcSupplement.h"
#include "common/ledger/frmSSPHb.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WindowClose.h"
#include "platform/ui/WorkArea.h"
#include "common/core/Globals.h"
#include "platform/ui/WidthFolding.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::opening {

namespace {
// Locks are taken and released under this id; a release has to use the same id as the lock.
const QString kEditId = QStringLiteral("GL010301");
// A local static is built on first use, so a handler can be installed before any window exists.
AuxOpeningHandler& auxHandler()
{
    static AuxOpeningHandler h;
    return h;
}
// Converts twips to pixels at 15 to the pixel, cutting off the remainder: 480 gives 32 and 255
// gives 17.
int twips(int t) { return t / 15; }
} // namespace

// One record for the whole process. It carries the live openings window and the account being
// handed to an auxiliary window, so a second account overwrites the first.
QcShared& qcShared()
{
    static QcShared s;
    return s;
}

// An installed handler is called in place of the built-in auxiliary and supplementary windows. An
// empty one leaves those in use.
void setAuxOpeningHandler(AuxOpeningHandler handler) { auxHandler() = std::move(handler); }

// Edit begins, the typed value is checked, edit ends: the grid's notifications.
class QcDelegate : public ui::CheckedCellDelegate {
public:
    // The amount check writes the cell (and the year's opening beside it) as it shows it.
    QcDelegate(frmQc* form, QTableWidget* grid)
        : ui::CheckedCellDelegate(grid,
                                  [form, grid](const QModelIndex& index, QString& text) {
                                      if (!form->acceptValue(index.row(), index.column(), text)) return false;
                                      // acceptValue has already written the formatted amount.
                                      // Reading it back keeps the delegate from committing the raw
                                      // typed text over it.
                                      text = grid->item(index.row(), index.column())->text();
                                      return true;
                                  }),
          form_(form)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // beginEdit takes the locks. Returning no editor makes the view drop the edit, so a locked
        // account cannot be typed into.
        if (!form_->beginEdit(index.row(), index.column()))
            return nullptr;
        auto* e = new QLineEdit(parent);
        const int dec = form_->engine().rows()[index.row()].Dec;
        // Allows at most four decimals, and none when Dec is 0. With Dec 2 the pattern takes
        // -1,234.56 but not 1.234; with Dec 6 it stops at four.
        const QString frac = dec > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(std::min(dec, 4)) : QString();
        // Commas count towards the 15 characters before the decimal point.
        e->setValidator(new ui::FoldingRegexValidator(QRegularExpression(QStringLiteral("^-?[0-9,]{0,15}") + frac + QStringLiteral("$")), e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        ui::CheckedCellDelegate::destroyEditor(editor, index);
        // The locks taken in createEditor are given back here, however the edit ended.
        form_->endEdit();
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The amount is edited without its grouping commas (a refused text comes back as typed).
        ui::CheckedCellDelegate::setEditorData(editor, index);
        auto* e = static_cast<QLineEdit*>(editor);
        e->setText(e->text().remove(QLatin1Char(',')));
        e->selectAll();
    }

private:
    frmQc* form_;
};

// Settles the edit state and the opening period first, because the engine is built from both. The
// grid and its signals follow, and LoadCode fills the grid last.
frmQc::frmQc(SysObject& sys, bool taskFlag, QWidget* parent) : QWidget(parent), TaskFlag(taskFlag), sys_(sys)
{
    setObjectName(QStringLiteral("frmQc"));
    setWindowTitle(QStringLiteral("期初余额录入"));
    ui::bindHelpKey(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // Edit state: the edit task and no posted voucher in the year.
    ViewAmend = false;
    // Holding the edit task is not enough: once a voucher of the year is posted, the openings can
    // only be browsed.
    if (TaskFlag) {
        ViewAmend = !YearHasPostedVoucher(*sys_.AccConn());
    }
    // The opening period is the start period if the books began in the login year, otherwise 1.
    // Books begun in period 9 of this year give 9; in the next year the same books give 1.
    int p = 1;
    if (sys_.StartInfo().Year == sys_.LoginInfo().Year && sys_.StartInfo().Period > 0)
        p = sys_.StartInfo().Period;
    // The balance is as of the period before the opening one: period 9 asks for the text of 8, and
    // period 1 asks for 0. The first four characters are used as the year and the last two as the
    // month.
    const QString mt = sys_.Periods().MonthText(p - 1);
    CurrentYear = mt.left(4);
    CurrentMon = mt.right(2);
    CurrentPeriod = p;
    ShowName = true;
    ChinEngl = sys_.LangId() == 1;
    // From period 2 on, months of the year lie before the opening. Only then are the year opening
    // and the cumulative debit and credit shown.
    HasFirstMon = p >= 2;

    QcContext ctx;
    ctx.conn = sys_.AccConn();
    ctx.openingPeriod = p;
    ctx.qtyDecimals = sys_.AccInfo().QtyDecimals;
    ctx.curName = sys_.AccInfo().CurName;
    ctx.editMode = ViewAmend; // a browsing user adds no rows
    engine_ = std::make_unique<QcEngine>(ctx);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto addButton = [&](const QString& key, const QString& caption, const QString& tip) {
        QAction* a = Toolbar1->addAction(caption);
        a->setObjectName(key);
        a->setToolTip(tip);
        return a;
    };
    QAction* balance = addButton(QStringLiteral("Balance"), QStringLiteral("试算"), QStringLiteral("试算平衡"));
    QAction* refresh = addButton(QStringLiteral("Refresh"), QStringLiteral("刷新"), QStringLiteral("刷新"));
    QAction* exitA = addButton(QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("退出"));
    connect(balance, &QAction::triggered, this, [this] {
        if (!concludeEdit())
            return;
        QcBalance(0);
    });
    // The pending edit is stored first, because LoadCode forgets the dirty row and reads
    // everything again.
    connect(refresh, &QAction::triggered, this, [this] {
        if (!concludeEdit())
            return;
        LoadCode();
    });
    connect(exitA, &QAction::triggered, this, [this] { ui::closeWholeWindow(this); });
    QAction* bulu = addButton(QStringLiteral("BuLu"), QStringLiteral("补录"), QStringLiteral("期初补录"));
    // If the query fails, the button stays hidden and the window still opens.
    bool offered = false;
    try {
        offered = SupplementOffered(*sys_.AccConn());
    } catch (const DbError&) {
    }
    bulu->setVisible(offered);
    // Supplementary items are stored openings: a browsing station cannot start them.
    bulu->setEnabled(ViewAmend);
    connect(bulu, &QAction::triggered, this, [this] {
        if (!concludeEdit())
            return;
        OpenQcSupplement();
    });
    v->addWidget(Toolbar1);

    auto* head = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblTitle = new QLabel(QStringLiteral("期初余额"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitle->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblReadOnly = new QLabel(QStringLiteral("浏览、只读"), this);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setVisible(!ViewAmend);
    head->addWidget(Label1);
    head->addWidget(lblTitle, 1);
    head->addWidget(lblReadOnly);
    v->addLayout(head);

    grdMain = new QTableWidget(this);
    grdMain->setObjectName(QStringLiteral("grdMain"));
    grdMain->setColumnCount(7);
    grdMain->setHorizontalHeaderLabels({QStringLiteral("科目名称"), QStringLiteral("方向"), QStringLiteral("币别/计量"),
                                        QStringLiteral("年初余额"), QStringLiteral("累计借方"), QStringLiteral("累计贷方"),
                                        QStringLiteral("期初余额")});
    grdMain->verticalHeader()->hide();
    grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMain->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    grdMain->setItemDelegate(new QcDelegate(this, grdMain));
    QFont gf(sys_.GridFont().BodyFontName, 9);
    grdMain->setFont(gf);
    grdMain->horizontalHeader()->setMinimumHeight(twips(480));
    // The row height is at least 17 pixels and grows with the font, so larger fonts are not cut
    // off.
    grdMain->verticalHeader()->setDefaultSectionSize(std::max(twips(255), QFontMetrics(gf).height() + 4));
    v->addWidget(grdMain, 1);
    connect(grdMain, &QTableWidget::currentCellChanged, this, &frmQc::onCurrentCellChanged);
    connect(grdMain, &QTableWidget::cellDoubleClicked, this, &frmQc::onCellDoubleClicked);

    // Registered before the grid is loaded; the destructor takes it out again.
    qcShared().form = this;
    setupCommands();
    LoadCode();
    resize(900, 600);
}

// Gives back locks that are still held, then ends the task. Without setTaskId there is no task to
// end.
frmQc::~frmQc()
{
    releaseLocks();
    if (login_ && !taskId_.isEmpty()) {
        login_->TaskExec(taskId_, taskEnd, 0);
        login_->ClearError();
    }
    // Cleared only if it still points to this window, so a newer window keeps its registration.
    if (qcShared().form == this)
        qcShared().form = nullptr;
}

// The login object is kept as a pointer and used in the destructor, so it must outlive the window.
void frmQc::setTaskId(const QString& id, LoginObject* login)
{
    taskId_ = id;
    login_ = login;
}

// Zero becomes an empty text, and cellValue reads an empty cell back as zero. The two have to stay
// in step.
QString frmQc::formatValue(int row, Money v) const
{
    if (v.isZero())
        return {};
    return v.toString(engine_->rows()[row].Dec, true);
}

Money frmQc::cellValue(int row, int col) const
{
    QTableWidgetItem* it = grdMain->item(row, col);
    const QString t = it ? it->text().trimmed() : QString();
    Money m;
    if (t.isEmpty() || !Money::tryParse(t, m))
        return {};
    return m;
}

// Reloads the engine and redraws all rows. If the engine fails, it returns false and the grid
// keeps its earlier contents. Unsaved input is lost and the cursor moves to the first visible row,
// so callers that want the old position save it beforehand.
bool frmQc::LoadCode()
{
    // While this is set, cursor changes caused by the reload do not store a row, and no edit can
    // begin.
    loading_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList problems;
    try {
        problems = engine_->LoadCode();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        loading_ = false;
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle, this);
        return false;
    }
    Label1->setText(QStringLiteral("期初：") + CurrentYear + QStringLiteral("年") + CurrentMon + QStringLiteral("月"));
    if (HasFirstMon) {
        // The grid does not need this recordset, so a failure here does not stop the load.
        try {
            qcShared().grsQcAccsum = sys_.AccConn()->OpenRecordset(
                QStringLiteral("SELECT * FROM GL_accsum WHERE iperiod=1 ORDER BY ccode"), {}, rsUpdatable);
        } catch (const DbError&) {
        }
    }
    grdMain->setUpdatesEnabled(false);
    grdMain->horizontalHeaderItem(0)->setText(ShowName ? QStringLiteral("科目名称") : QStringLiteral("科目编码"));
    // With the three extra columns the name column is 170 pixels wide and the figures 92; without
    // them they are 303 and 177.
    grdMain->setColumnWidth(0, twips(HasFirstMon ? 2550 : 4550));
    grdMain->setColumnWidth(1, twips(270) + 20);
    grdMain->setColumnWidth(2, twips(600) + 20);
    for (int c = 3; c <= 6; ++c)
        grdMain->setColumnWidth(c, twips(HasFirstMon ? 1380 : 2665));
    for (int c = 3; c <= 5; ++c)
        grdMain->setColumnHidden(c, !HasFirstMon);
    const auto& rows = engine_->rows();
    grdMain->clearContents();
    grdMain->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // fillRow creates the cell items and paintRow uses them without a test, so this order must
        // stay.
        fillRow(r);
        paintRow(r);
    }
    // Done before the cursor is placed, so that it cannot land on a hidden row.
    hideRowsOutsideRights();
    grdMain->setUpdatesEnabled(true);
    dirtyRow_ = -1;
    for (int r = 0; r < int(rows.size()); ++r)
        if (rowShown(r)) {
            grdMain->setCurrentCell(r, HasFirstMon ? colNcYe : colQcYe);
            break;
        }
    loading_ = false;
    QApplication::restoreOverrideCursor();
    // Problems are shown only now, with the grid complete and the wait cursor gone.
    for (const QString& p : problems)
        ui::MsgBox(p, ui::vbCritical, kMsgTitle, this);
    return true;
}

// Hides accounts the user has no right to. A master user, or books without control by account,
// sees every row.
void frmQc::hideRowsOutsideRights()
{
    const auto& rows = engine_->rows();
    if (sys_.CurUser().IsMaster || !sys_.AccInfo().QryByKm) {
        // The hidden state belongs to the table and outlives a reload, so rows have to be shown
        // again explicitly.
        for (int r = 0; r < int(rows.size()); ++r)
            grdMain->setRowHidden(r, false);
        return;
    }
    DataAuth auth;
    auth.Init(sys_.AccConn(), sys_.CurUser().Id, false);
    bool shown = true;
    for (int r = 0; r < int(rows.size()); ++r) {
        // The quantity and currency rows go with the account above them.
        if (rows[r].kind() == kindAccount)
            shown = auth.HasRight(QStringLiteral("code"), rows[r].Code);
        grdMain->setRowHidden(r, !shown);
    }
}

bool frmQc::rowShown(int row) const { return row >= 0 && row < grdMain->rowCount() && !grdMain->isRowHidden(row); }

// Writes one engine row into the grid. Existing items are reused, so their colours and flags
// remain.
void frmQc::fillRow(int r)
{
    const QcCode& q = engine_->rows()[r];
    auto set = [&](int c, const QString& text, Qt::Alignment al) {
        QTableWidgetItem* it = grdMain->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            grdMain->setItem(r, c, it);
        }
        it->setText(text);
        it->setTextAlignment(al | Qt::AlignVCenter);
    };
    QString name;
    // Quantity and currency rows leave the name blank, which marks them as part of the account
    // above.
    if (q.kind() == kindAccount) {
        if (ShowName)
            name = QString(2 * std::max(0, q.Grade - 1), QLatin1Char(' ')) + (ChinEngl ? q.Name : q.NameEngl);
        else
            name = q.Code;
    }
    set(colName, name, Qt::AlignLeft);
    const bool cn = sys_.LangId() == 1;
    set(colDir, q.Direct ? (cn ? QStringLiteral("借") : QStringLiteral("Dr")) : (cn ? QStringLiteral("贷") : QStringLiteral("Cr")),
        Qt::AlignHCenter);
    set(colUnit, q.kind() == kindAccount ? QString() : q.Unit, Qt::AlignHCenter);
    set(colNcYe, formatValue(r, q.NcYe), Qt::AlignRight);
    set(colLjJf, formatValue(r, q.LjJf), Qt::AlignRight);
    set(colLjDf, formatValue(r, q.LjDf), Qt::AlignRight);
    set(colQcYe, formatValue(r, q.QcYe), Qt::AlignRight);
    if (!q.FzType.isEmpty())
        for (int c = 0; c < 7; ++c)
            grdMain->item(r, c)->setToolTip(AuxCaption(q.FzType, sys_.LangId()));
}

// Sets colour and editability. Figures are gray for accounts with accounts below them and for the
// year opening. The mark colour shows auxiliary accounts whose cell cannot be typed into.
void frmQc::paintRow(int r)
{
    const QcCode& q = engine_->rows()[r];
    const bool cus = sys_.AccInfo().CusDisplay, ven = sys_.AccInfo().VenDisplay;
    for (int c = 0; c < 7; ++c) {
        QTableWidgetItem* it = grdMain->item(r, c);
        QColor bg = glWhiteColor;
        if (c >= colNcYe) {
            if (!q.IsEnd || c == colNcYe)
                bg = glGrayColor;
            else if (!q.FzType.isEmpty() && !engine_->isTypeable(r, c, cus, ven))
                bg = glMarkColor;
        }
        it->setBackground(bg);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The edit flag follows ViewAmend as it is now, so a change of that flag shows only after
        // the rows are painted again.
        if (ViewAmend && engine_->isTypeable(r, c, cus, ven))
            f |= Qt::ItemIsEditable;
        it->setFlags(f);
    }
}

// Redraws the rows UpdateRow returns for a change in this row, so the whole grid need not be
// reloaded.
void frmQc::showChain(int row)
{
    const int kind = engine_->rows()[row].kind();
    for (int i : engine_->UpdateRow(row, kind))
        fillRow(i);
}

// Takes the locks for an edit: the account, then its first-grade account. For 100201 under 1002
// both are locked, so two stations cannot change the same account tree at once.
bool frmQc::beginEdit(int row, int col)
{
    if (!ViewAmend || loading_)
        return false;
    const QString code = engine_->rows()[row].Code;
    releaseLocks();
    if (!sys_.LockCode(code, -1, kEditId)) {
        ui::MsgBox(LockedText(sys_, code), ui::vbExclamation, kMsgTitle, this);
        return false;
    }
    lockedCode_ = code;
    const QString first = engine_->firstGradeCode(row);
    // A first-grade account is its own top, so one lock is enough.
    if (!first.isEmpty() && first != code) {
        if (!sys_.LockCode(first, -1, kEditId)) {
            // If the second lock fails, the first is given back; otherwise the account would stay
            // locked with no edit open.
            sys_.LockCode(code, 0, kEditId);
            lockedCode_.clear();
            ui::MsgBox(LockedText(sys_, first), ui::vbExclamation, kMsgTitle, this);
            return false;
        }
        lockedFirst_ = first;
    }
    // A quantity or currency needs the account's amount first. The locks are already held at this
    // point, so refusing must release them.
    if (engine_->accountValueMissing(row, col)) {
        ui::MsgBox(QStringLiteral("请先输入金额！"), ui::vbInformation, kMsgTitle, this);
        releaseLocks();
        return false;
    }
    return true;
}

void frmQc::endEdit() { releaseLocks(); }

// The names are cleared after the release, so a second call does nothing. beginEdit, endEdit and
// the destructor all rely on that.
void frmQc::releaseLocks()
{
    if (!lockedCode_.isEmpty())
        sys_.LockCode(lockedCode_, 0, kEditId);
    if (!lockedFirst_.isEmpty())
        sys_.LockCode(lockedFirst_, 0, kEditId);
    lockedCode_.clear();
    lockedFirst_.clear();
}

// Checks a typed amount and writes it to the grid only. Storing waits until the row is left or
// concludeEdit runs.
bool frmQc::acceptValue(int row, int col, const QString& text)
{
    Money v;
    const QString t = text.trimmed();
    // An empty text or a lone minus sign counts as zero, not as an error.
    if (!t.isEmpty() && t != QLatin1String("-") && !Money::tryParse(t, v)) {
        ui::MsgBox(QStringLiteral("金额输入错误！"), ui::vbCritical, kMsgTitle, this);
        return false;
    }
    const QcCode& q = engine_->rows()[row];
    // An account's amount cannot go to zero while its quantity or currency row holds a value. This
    // is the counterpart of the check in beginEdit.
    if (v.isZero() && q.kind() == kindAccount && engine_->subRowHoldsValue(row, col)) {
        ui::MsgBox(QStringLiteral("已经录入了数量或外币，金额不能为 0！"), ui::vbOKOnly, kMsgTitle, this);
        return false;
    }
    const QString old = grdMain->item(row, col)->text();
    const QString shown = formatValue(row, v);
    grdMain->item(row, col)->setText(shown);
    // Worked out from the cells, since the engine does not have the new value yet. The typed cell
    // must therefore be written first.
    const Money y = yearOpening(q.Direct, cellValue(row, colLjJf), cellValue(row, colLjDf), cellValue(row, colQcYe));
    grdMain->item(row, colNcYe)->setText(formatValue(row, y));
    // The value is compared as well as the text. A stored 1.004 shown as 1.00 still makes the row
    // dirty when 1.00 is typed.
    if (old != shown || v != q.value(col))
        dirtyRow_ = row;
    return true;
}

void frmQc::onCurrentCellChanged(int row, int, int prevRow, int)
{
    // Moving within a row stores nothing, so its figures are written together when the row is
    // left.
    if (loading_ || prevRow < 0 || prevRow == row)
        return;
    // Let the grid finish committing the editor before the row is written.
    QTimer::singleShot(0, this, [this, prevRow] {
        // Tested again because the row may have been stored or reloaded before the timer fires.
        if (!loading_ && dirtyRow_ == prevRow)
            InsertUpdateSum(prevRow);
    });
}

// Stores the three typed figures of a row and redraws the accounts that depend on it. When a lock
// or the store fails, the grid is reloaded, so it shows stored values and not the refused ones.
bool frmQc::InsertUpdateSum(int row)
{
    if (loading_ || row < 0 || row >= grdMain->rowCount() || row >= int(engine_->rows().size()))
        return false;
    // Cleared before the attempt, so a failed row is not tried again on the next cursor move.
    dirtyRow_ = -1;
    const Money d = cellValue(row, colLjJf), c = cellValue(row, colLjDf), o = cellValue(row, colQcYe);
    // The account and its first-grade account stay locked while the row is written.
    QStringList taken;
    for (const QString& code : {engine_->rows()[row].Code, engine_->firstGradeCode(row)}) {
        // Codes the open editor has locked are skipped. They are not added to taken, so the
        // release below cannot drop the editor's locks.
        if (code.isEmpty() || code == lockedCode_ || code == lockedFirst_)
            continue;
        if (!sys_.LockCode(code, -1, kEditId)) {
            // Locks already taken in this loop are given back, since the release guard does not
            // exist yet.
            for (const QString& t : taken)
                sys_.LockCode(t, 0, kEditId);
            ui::MsgBox(LockedText(sys_, code), ui::vbExclamation, kMsgTitle, this);
            const int r = grdMain->currentRow(), cc = grdMain->currentColumn();
            LoadCode();
            if (r >= 0 && r < grdMain->rowCount())
                grdMain->setCurrentCell(r, cc);
            return false;
        }
        taken << code;
    }
    // Gives the locks back on every way out from here, including the error returns.
    struct Release {
        SysObject& s;
        QStringList& codes;
        ~Release()
        {
            for (const QString& t : codes)
                s.LockCode(t, 0, kEditId);
        }
    } release{sys_, taken};
    try {
        engine_->InsertUpdateSum(row, d, c, o);
    } catch (const QcYearPosted&) {
        // The year was posted after this window opened for editing, so the whole window changes to
        // browsing.
        ui::MsgBox(YearPostedText(), ui::vbExclamation, kMsgTitle, this);
        setViewOnly();
        return false;
    } catch (const std::exception& e) {
        const QString why = dbText(e);
        ui::MsgBox(QStringLiteral("期初余额保存失败：") + why, ui::vbCritical, kMsgTitle, this);
        // show what is stored, keep the cursor where it was
        const int r = grdMain->currentRow(), cc = grdMain->currentColumn();
        LoadCode();
        if (r >= 0 && r < grdMain->rowCount())
            grdMain->setCurrentCell(r, cc);
        return false;
    }
    showChain(row);
    return true;
}

// Form and engine each keep their own edit flag, and both must change. The reload then repaints
// the cells without the edit flag.
void frmQc::setViewOnly()
{
    ViewAmend = false;
    engine_->setEditMode(false);
    lblReadOnly->setVisible(true);
    if (QAction* bulu = Toolbar1->findChild<QAction*>(QStringLiteral("BuLu")))
        bulu->setEnabled(false);
    dirtyRow_ = -1;
    // Taken before LoadCode, which moves the cursor to the first visible row.
    const int r = grdMain->currentRow(), cc = grdMain->currentColumn();
    LoadCode();
    if (r >= 0 && r < grdMain->rowCount())
        grdMain->setCurrentCell(r, cc);
}

// Returns false only when the editor's text is refused. A failed store still gives true, because
// InsertUpdateSum has already reported it and reloaded the grid.
bool frmQc::concludeEdit()
{
    // The open editor hands its text over; a refused text keeps it in editing.
    if (!ui::CheckedCellDelegate::finishEdit(grdMain))
        return false;
    if (dirtyRow_ >= 0)
        InsertUpdateSum(dirtyRow_);
    return true;
}

void frmQc::keyPressEvent(QKeyEvent* e)
{
    // Esc outside an open cell editor closes the window with its frame and task.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ui::closeWholeWindow(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmQc::eventFilter(QObject* o, QEvent* e)
{
    // The P key belongs to printing (Ctrl+P): on the grid it never starts an edit.
    if (o == grdMain && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_P) return true;
    return QWidget::eventFilter(o, e);
}

// An accepted close deletes the window, and the destructor stores nothing, so the pending row is
// written here.
void frmQc::closeEvent(QCloseEvent* e)
{
    // A refused amount in the cell keeps the window open with it.
    if (!concludeEdit()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Hands an auxiliary account to the window that holds its detail. Only the opening balance column
// reacts, and only for accounts the engine says have such a window.
void frmQc::onCellDoubleClicked(int row, int col)
{
    if (row < 0 || col != colQcYe)
        return;
    const bool cus = sys_.AccInfo().CusDisplay, ven = sys_.AccInfo().VenDisplay;
    if (!engine_->opensAuxWindow(row, cus, ven))
        return;
    // A copy, not a reference: concludeEdit can lead to a reload that replaces the engine's rows.
    const QcCode q = engine_->rows()[row];
    QcShared& s = qcShared();
    s.gstrQcMode = q.FzType;
    DbRecordset rs = sys_.AccConn()->OpenRecordset(QStringLiteral("select * from code where ccode=? order by ccode"),
                                                   {q.Code}, rsUpdatable);
    // Accounts split by project need an item class, because the items are looked up within it.
    if (AuxHasProject(q.FzType)) {
        if (rs.Eof() || rs.isNull(QStringLiteral("cass_item"))) {
            ui::MsgBox(QStringLiteral("该科目没有定义项目大类！"), ui::vbInformation, kMsgTitle, this);
            return;
        }
        s.gstrQcItemClass = rs.str(QStringLiteral("cass_item"));
    }
    QAction* bulu = Toolbar1->findChild<QAction*>(QStringLiteral("BuLu"));
    // Supplementary entry comes first if it is offered and covers this account. A false result
    // continues to the account's own window.
    if (bulu && bulu->isVisible() && OpenQcSupplement(q.Code))
        return;
    if (!concludeEdit())
        return;
    // The account is published only after the pending edit has been concluded.
    s.grsQcCode = rs;
    s.gstrQcCode = q.Code;
    s.gstrQcCodeName = rs.Eof() ? q.Name
                                : (sys_.LangId() == 1 ? rs.str(QStringLiteral("ccode_name")) : rs.str(QStringLiteral("ccode_engl")));
    const QString first = engine_->firstGradeCode(row);
    // another station editing the account or its first grade is named
    if (!sys_.LockCode(q.Code, -1, kEditId)) {
        ui::MsgBox(LockedText(sys_, q.Code), ui::vbExclamation, kMsgTitle, this);
        return;
    }
    // These locks are not recorded in lockedCode_ or lockedFirst_, so the end of a cell edit does
    // not release them. They stay held when another window takes the account over.
    if (!first.isEmpty() && !sys_.LockCode(first, -1, kEditId)) {
        const QString text = LockedText(sys_, first);
        sys_.LockCode(q.Code, 0, kEditId);
        ui::MsgBox(text, ui::vbExclamation, kMsgTitle, this);
        return;
    }
    const QString window = AuxWindowFor(q.FzType, cus, ven);
    // An installed handler takes full charge: its outcome is not examined and the locks stay held.
    if (auxHandler()) {
        auxHandler()(*this, window);
        return;
    }
    // The items window or the department and project window takes the account over.
    bool ShowAuxOpening(frmQc& qc, const QString& window);
    if (ShowAuxOpening(*this, window))
        return;
    // No such window for this account: release what was taken.
    sys_.LockCode(q.Code, 0, kEditId);
    if (!first.isEmpty())
        sys_.LockCode(first, 0, kEditId);
    // The shared account is emptied as well, so nothing later takes it for an open one.
    s.gstrQcMode.clear();
    s.gstrQcCode.clear();
    s.gstrQcCodeName.clear();
    ui::MsgBox(QStringLiteral("该科目的期初余额需在辅助核算期初窗口中录入，本版本尚未提供该窗口！"), ui::vbInformation, kMsgTitle, this);
}

// Starts supplementary entry, for one account or, with an empty code, from the toolbar button.
// False means that nothing was opened.
bool frmQc::OpenQcSupplement(const QString& code)
{
    // Browsing: the account's own window shows its openings read-only instead.
    if (!ViewAmend)
        return false;
    QStringList codes;
    try {
        codes = SupplementAccounts(*sys_.AccConn(), CurrentPeriod, sys_.AccInfo().CusDisplay, sys_.AccInfo().VenDisplay);
    } catch (const DbError&) {
        return false;
    }
    if (codes.isEmpty()) {
        // Only the button reports an empty list. After a double-click the caller goes on to
        // another window, so a message would be out of place.
        if (code.isEmpty())
            ui::MsgBox(QStringLiteral("没有可以补录的科目"), ui::vbOKOnly, gstrTitle, this);
        return false;
    }
    int index = 0;
    if (!code.isEmpty()) {
        // The position in codes is also the position in supplementItems, since both lists have the
        // same order. The third account gives index 2.
        index = int(codes.indexOf(code));
        if (index < 0)
            return false;
    }
    QcShared& s = qcShared();
    s.supplementItems.clear();
    for (const QString& c : codes)
        s.supplementItems << c + QLatin1Char(' ') + sys_.KmName(c);
    s.supplementIndex = index;
    if (auxHandler()) {
        auxHandler()(*this, QStringLiteral("frmQC_1"));
        return true;
    }
    // The supplementary entry window takes the accounts over.
    bool ShowQcSupplement(frmQc& qc);
    ShowQcSupplement(*this);
    return true;
}

// An unknown or hidden account is ignored and the cursor stays where it is.
void frmQc::gotoCode(const QString& code)
{
    const int i = engine_->indexOf(code);
    if (i < 0 || !rowShown(i))
        return;
    // Keeps the current column; with no current cell the column is -1 and the opening balance is
    // used.
    grdMain->setCurrentCell(i, grdMain->currentColumn() < 0 ? colQcYe : grdMain->currentColumn());
    grdMain->scrollToItem(grdMain->item(i, 0), QAbstractItemView::PositionAtTop);
}

// The namespace is needed: a bare name would find this member and not the free function.
bool frmQc::QcBalance(int period) { return opening::QcBalance(sys_, period, this); }

// Tries the edit task first and falls back to browsing. Returns null when neither task can begin,
// when there are no accounts or when the window fails to load.
frmQc* OpenQcYe(SysObject& sys, LoginObject& login, QMdiArea* mdiArea)
{
    // One openings window per session: a second call brings it to the front, so that its task
    // is not begun twice and ended by whichever window closes first.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* open = qobject_cast<frmQc*>(widget);
        if (!open || &open->sys() != &sys)
            continue;
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        // A window already closed only waits for its deletion.
        if (open->isHidden() && !(sub && sub->isMinimized()))
            continue;
        if (sub && sub->mdiArea()) {
            ui::showInWorkArea(sub->mdiArea(), open);
        } else {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    const QString netTitle = QStringLiteral("网络信息");
    // The edit and browse tasks have their own ids in the GF system.
    const bool gf = login.SysId() == QLatin1String("GF");
    const QString e = gf ? QStringLiteral("GF010301") : QStringLiteral("GL010301");
    const QString b = gf ? QStringLiteral("GF010302") : QStringLiteral("GL010302");
    // Prefers the login object's own reason and names the function only if there is none. The
    // error is cleared afterwards so that it does not colour the next call.
    auto refusal = [&](const QString& id) {
        const QString d = login.ErrDescription().trimmed();
        ui::MsgBox(d.isEmpty() ? QStringLiteral("[") + sys.AuthName(id) + QStringLiteral("]功能暂时不能执行！") : login.ErrDescription(),
                   ui::vbCritical, netTitle);
        login.ClearError();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return below, including the refusals.
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    bool taskFlag = false;
    QString id;
    // There are two ways into browsing. Without the right to edit, it starts silently; with the
    // right but a task that cannot begin, the user is told first.
    if (login.TaskExec(e, taskCheck, 0)) {
        if (login.TaskExec(e, taskBegin, 0)) {
            taskFlag = true;
            id = e;
        } else {
            login.ClearError();
            if (!login.TaskExec(b, taskBegin, 0)) {
                refusal(b);
                return nullptr;
            }
            id = b;
            // Told before the browse window opens: the function goes on.
            ui::NoticeBeforeWindow(QStringLiteral("[") + sys.AuthName(e) + QStringLiteral("]功能暂时不能执行！您只能以[") + sys.AuthName(b)
                                       + QStringLiteral("]功能进入！"),
                                   ui::vbCritical, netTitle);
        }
    } else {
        login.ClearError();
        if (!login.TaskExec(b, taskCheck, 0)) {
            ui::MsgBox(QStringLiteral("您没有执行[") + sys.AuthName(b) + QStringLiteral("]功能的权限！"), ui::vbCritical, netTitle);
            login.ClearError();
            return nullptr;
        }
        if (!login.TaskExec(b, taskBegin, 0)) {
            refusal(b);
            return nullptr;
        }
        id = b;
    }
    // The wait window stands while the window loads; it goes before the window shows.
    ui::ShowWait(QStringLiteral("正在调入[期初余额],请稍候..."));
    // The task has already begun here and no window exists to end it, so leaving early must end
    // it. The error path below does the same.
    if (!sys.AccConn()->scalar(QStringLiteral("select ccode from code order by ccode limit 1")).isValid()) {
        ui::MsgBox(QStringLiteral("没有会计科目，不能设置期初！"), ui::vbInformation, kMsgTitle);
        login.TaskExec(id, taskEnd, 0);
        login.ClearError();
        ui::HideWait();
        return nullptr;
    }
    frmQc* w = nullptr;
    try {
        w = new frmQc(sys, taskFlag);
    } catch (const DbError& err) {
        ui::HideWait();
        login.TaskExec(id, taskEnd, 0);
        login.ClearError();
        ui::MsgBox(err.description(), ui::vbCritical, kMsgTitle);
        return nullptr;
    }
    ui::HideWait();
    // From here on the window's destructor ends the task, so this function must not.
    w->setTaskId(id, &login);
    if (mdiArea) {
        QMdiSubWindow* sub = mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame goes with its content, however the content was closed.
        QObject::connect(w, &QObject::destroyed, sub, &QWidget::close);
        sub->showMaximized();
    } else {
        w->show();
    }
    return w;
}

// Opens the window with the global session and login; returns null if either is not set.
frmQc* openQc(QMdiArea* mdiArea)
{
    if (!gSysObj || !gLoginObj)
        return nullptr;
    return OpenQcYe(*gSysObj, *gLoginObj, mdiArea);
}

} // namespace gl::opening

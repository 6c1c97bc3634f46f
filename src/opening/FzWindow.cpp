/*
 * Drives the windows that edit the auxiliary openings of one leaf account, their find dialog, and
 * the entry point that the opening-balance window calls. A typed cell passes through FzDelegate to
 * checkCell and marks its row in dirtyRow_; leaving the row, finishing the edit or closing the
 * window then runs rowTest and saveRow, and the engine writes the row. Grid rows and records share
 * one index, and a row not stored yet stands last. The loading_ and closing_ flags silence the
 * row-change handling while rows are rebuilt or the window goes. An account must be locked before
 * takeAccount records it, and its locks are given back on a switch, on closing or in the
 * destructor.
 */
#include "FzWindow.h"
#include "platform/ui/CheckedCells.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/Captions.h"
#include "QcGridPrint.h"
#include "QcMod.h"
#include "frmQc.h"

#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/AccCalendar.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WindowClose.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::opening {

namespace {
// The id the account locks are held under. lockAccount, releaseLocks and the failure path of
// ShowAuxOpening must pass the same one, or a release would not name the lock that was taken.
const QString kLockId = QStringLiteral("GL010301");
// One step below full white in the blue channel, so a locked cell looks almost the same as the
// others. lockCell gives it to a locked cell and an empty brush to an unlocked one.
const QColor kLockedColor(255, 255, 254);
} // namespace

namespace {
// Lets the window's Ctrl+I, Ctrl+D and Ctrl+P work while a child box has the focus, since the box
// could otherwise take these keys for itself. The filter is a child of the box and goes with it.
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The modifiers must be exactly Ctrl: Ctrl+Shift+P, for instance, stays with the box.
        if (k->modifiers() != Qt::ControlModifier || (k->key() != Qt::Key_I && k->key() != Qt::Key_D && k->key() != Qt::Key_P))
            return false;
        // The window gets a fresh event, and returning true ends the first one, so the key acts
        // once and the box never sees it.
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
        QApplication::sendEvent(window_, &copy);
        return true;
    }

private:
    QWidget* window_;
};
} // namespace

// Adds a lookup button to a cell editor, also reached by F2 while the editor has the focus. The
// lookup does not run inside the click: the editor is closed first, and run gets the typed text on
// the next turn of the event loop.
void addCellLookup(QAbstractItemDelegate* delegate, QLineEdit* editor, QObject* context, std::function<void(const QString&)> run)
{
    QAction* pick = editor->addAction(editor->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cmdLookup"));
    pick->setShortcut(QKeySequence(Qt::Key_F2));
    pick->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(pick, &QAction::triggered, editor, [delegate, editor, context, run = std::move(run)] {
        // The text is read before the editor closes, because the view disposes of the editor and
        // the timer's callback must not touch it. closeEditor goes out without commitData, so the
        // unfinished text is not written to the cell here; run receives it instead.
        const QString typed = editor->text();
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // With context as the receiver the call is dropped if that object is destroyed before the
        // timer fires.
        QTimer::singleShot(0, context, [run, typed] { run(typed); });
    });
}

void passWindowKeys(QWidget* box, QWidget* window) { box->installEventFilter(new WindowKeys(window, box)); }

// Tries the formats in turn and returns the first valid date; an invalid QDate means that none
// fitted, which is also the result for empty text. For example "20240305" fails the first two and
// is read by "yyyyMMdd", while "2024.3.5" is read by "yyyy.M.d".
QDate parseFzDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyyMMdd", "yyyy-M-d", "yyyy.M.d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// Cell editors: a direction list or a line; the window's cell check decides what is kept.
class FzDelegate : public ui::CheckedCellDelegate {
public:
    explicit FzDelegate(FzWindowBase* w)
        : ui::CheckedCellDelegate(w->grdUpdate,
                                  [w](const QModelIndex& index, QString& text) {
                                      // The check may rewrite text, which is passed by reference.
                                      // An exception counts as a refusal: ok stays false, the
                                      // message is shown, and the row is not marked as changed.
                                      const int row = index.row(), col = index.column();
                                      bool ok = false;
                                      try {
                                          ok = w->checkCell(row, col, text);
                                      } catch (const std::exception& e) {
                                          w->refuse(dbText(e), ui::vbCritical);
                                      }
                                      if (ok) {
                                          // Marking happens after a successful check, so a refused
                                          // text leaves neither a pending row nor the window's
                                          // changed flag behind.
                                          w->dirtyRow_ = row;
                                          w->bChanged_ = true;
                                      }
                                      return ok;
                                  }),
          w_(w)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Returning no editor is how Qt is told that the cell cannot be edited; editable()
        // therefore decides for each cell at the moment editing starts.
        if (!w_->editable(index.row(), index.column()))
            return nullptr;
        if (w_->isComboColumn(index.column())) {
            auto* c = new QComboBox(parent);
            const bool cn = w_->sys_.LangId() == 1;
            c->addItems({cn ? QStringLiteral("借") : QStringLiteral("Dr"), cn ? QStringLiteral("贷") : QStringLiteral("Cr")});
            return c;
        }
        auto* e = new QLineEdit(parent);
        e->setMaxLength(60);
        if (w_->hasLookup(index.column())) {
            // The pick goes through the cell check.
            const int row = index.row(), col = index.column();
            // createEditor is const, but addCellLookup has to emit the delegate's non-const signal
            // closeEditor, hence the cast. Row and column are captured by value because the editor
            // no longer exists when runLookup is called.
            addCellLookup(const_cast<FzDelegate*>(this), e, w_, [w = w_, row, col](const QString& typed) { w->runLookup(row, col, typed); });
        }
        return e;
    }

private:
    FzWindowBase* w_;
};

// Builds the widgets shared by both windows but reads no rows: loading waits for the first
// showEvent. The grid exists before the delegate is made, because FzDelegate takes grdUpdate from
// the window in its own constructor.
FzWindowBase::FzWindowBase(SysObject& sys, bool viewAmend, int openingPeriod, QWidget* parent)
    : QDialog(parent), sys_(sys), eng_(sys, openingPeriod), viewAmend_(viewAmend)
{
    setModal(true);
    ui::bindHelpKey(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mnuBar = new QMenu(QStringLiteral("功能"), this);
    mnuBar->setObjectName(QStringLiteral("mnuBar"));
    // Every button of the two windows; each window puts its own in order (arrangeCommands).
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("Setup"), QStringLiteral("设置"), {}, 263},
                     {QStringLiteral("Print"), QStringLiteral("打印"), {}, 141},
                     {QStringLiteral("Preview"), QStringLiteral("预览"), {}, 140},
                     {QStringLiteral("Export"), QStringLiteral("输出"), {}, 235},
                     {QStringLiteral("Add"), QStringLiteral("增加"), QStringLiteral("增加明细数据..."), 100},
                     {QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除明细数据..."), 114},
                     {QStringLiteral("Find"), QStringLiteral("查找"), {}, 146},
                     {QStringLiteral("Import"), QStringLiteral("引入"), QStringLiteral("从应收应付系统引入期初..."), 151},
                     {QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("获得系统帮助..."), 125},
                     {QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("返回系统..."), 118}},
                    [this](const QString& key) { command(key); });
    v->addWidget(Toolbar1);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 0, 6, 0);
    strip->addWidget(new QLabel(QStringLiteral("科目名称："), this));
    cboKMName = new QComboBox(this);
    cboKMName->setObjectName(QStringLiteral("cboKMName"));
    passWindowKeys(cboKMName, this);
    cboKMName->setMinimumWidth(320);
    strip->addWidget(cboKMName);
    strip->addStretch(1);
    Picture2 = new QLabel(QStringLiteral("浏览、只读"), this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    strip->addWidget(Picture2);
    v->addLayout(strip);
    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto* progress = new QHBoxLayout(Picture3);
    progress->setContentsMargins(6, 0, 6, 0);
    lblMsg1 = new QLabel(Picture3);
    lblMsg1->setObjectName(QStringLiteral("lblMsg1"));
    auto* label3 = new QLabel(QStringLiteral("已经读入了            条"), Picture3);
    label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("0"), Picture3);
    Label4->setObjectName(QStringLiteral("Label4"));
    progress->addWidget(lblMsg1);
    progress->addStretch(1);
    progress->addWidget(label3);
    progress->addWidget(Label4);
    Picture3->hide();
    v->addWidget(Picture3);
    Label8 = new QLabel(QStringLiteral("正在退出，请稍候..."), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->hide();
    v->addWidget(Label8);
    // activated is emitted for a choice by the user and not for setCurrentIndex in code, so
    // filling the list or putting the selection back does not start a switch.
    connect(cboKMName, &QComboBox::activated, this, [this](int i) {
        try {
            switchAccount(cboKMName->itemText(i));
        } catch (const std::exception&) {
            // a failed switch leaves the window as it was
        }
    });

    grdUpdate = new QTableWidget(this);
    grdUpdate->setObjectName(QStringLiteral("grdUpdate"));
    grdUpdate->verticalHeader()->hide();
    grdUpdate->setItemDelegate(new FzDelegate(this));
    grdUpdate->installEventFilter(this);
    grdUpdate->setSelectionBehavior(QAbstractItemView::SelectItems);
    setGridEditable(true);
    grdUpdate->setContextMenuPolicy(Qt::CustomContextMenu);
    grdUpdate->installEventFilter(this);
    ui::keepNumbersWhole(grdUpdate);
    connect(grdUpdate, &QTableWidget::currentCellChanged, this, &FzWindowBase::onCurrentCellChanged);
    connect(grdUpdate, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // each item takes the state of its button
        for (QAction* m : mnuBar->actions()) {
            const QString key = m->data().toString();
            if (QAction* b = key.isEmpty() ? nullptr : button(key)) m->setEnabled(b->isEnabled() && b->isVisible());
        }
        mnuBar->popup(grdUpdate->viewport()->mapToGlobal(p));
    });
    v->addWidget(grdUpdate, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // the totals show their captions until the first update
    const char* fixed[9] = {"", "合计:", "", "金额", "金额:", "外币", "外币:", "数量", "数量:"};
    // Panels 1, 3, 5 and 7 are captions, and panels 2, 4, 6 and 8 hold the values that showTotals
    // writes. The width rule follows this: even indexes above 0 get 120 pixels, the others 30.
    for (int i = 0; i < 9; ++i) {
        panel[i] = new QLabel(QString::fromUtf8(fixed[i]), StatusBar1);
        panel[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        panel[i]->setMinimumWidth(i % 2 == 0 && i > 0 ? 120 : 30);
        StatusBar1->addWidget(panel[i]);
    }
    v->addWidget(StatusBar1);

    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    resize(1000, 620);
}

// After a normal close the locks are already gone and the codes empty, so this does nothing; it
// matters when the window is destroyed without having been closed.
FzWindowBase::~FzWindowBase() { releaseLocks(); }

// Finds an action by its key, which is its object name, among the children of the toolbar. The
// result is null for an unknown key, so callers that take a key from elsewhere test it.
QAction* FzWindowBase::button(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

void FzWindowBase::arrangeCommands(const QStringList& order, const QStringList& menu)
{
    // removeAction takes a button off the bar without deleting it. It stays a child of Toolbar1,
    // so button() still finds one that the given order leaves out.
    for (QAction* a : Toolbar1->actions()) Toolbar1->removeAction(a);
    for (const QString& key : order) {
        if (key.isEmpty()) Toolbar1->addSeparator();
        else if (QAction* b = button(key)) Toolbar1->addAction(b);
    }
    static const QHash<QString, std::pair<const char*, const char*>> items{
        {QStringLiteral("Setup"), {"mnuSetup", "打印设置"}}, {QStringLiteral("Print"), {"mnuPrint", "打印"}},
        {QStringLiteral("Preview"), {"mnuPreview", "打印预览"}}, {QStringLiteral("Export"), {"mnuExport", "数据输出"}},
        {QStringLiteral("Add"), {"mnuAdd", "增加"}},            {QStringLiteral("Delete"), {"mnuDele", "删除"}},
        {QStringLiteral("Find"), {"mnuFind", "查找"}},          {QStringLiteral("Check"), {"Check", "检查"}},
        {QStringLiteral("Help"), {"mnuHelp", "帮助"}},          {QStringLiteral("Exit"), {"mnuExit", "退出"}}};
    mnuBar->clear();
    for (const QString& key : menu) {
        if (key.isEmpty()) {
            mnuBar->addSeparator();
            continue;
        }
        const auto item = items.value(key);
        QAction* m = mnuBar->addAction(QString::fromUtf8(item.second));
        m->setObjectName(QString::fromLatin1(item.first));
        m->setData(key);
        // The menu item triggers the toolbar button instead of calling command itself, so both
        // ways run the same path.
        connect(m, &QAction::triggered, this, [this, key] {
            if (QAction* b = button(key)) b->trigger();
        });
    }
}

// Makes the account current in the engine, in the lock records and in the shared state. It takes
// no lock itself: it notes which codes releaseLocks has to give back, so the caller must hold them
// already. setAccount comes first because the item class, the caption and the button states are
// read after it.
void FzWindowBase::takeAccount(const QString& code, const QString& name, const QString& mode, bool bmxm)
{
    eng_.setAccount(code, mode, bmxm);
    lockedCode_ = code;
    const int len = sys_.GradeLen(0);
    // The superior account is noted only when it differs from the account. With a first grade of 3
    // digits, "11301" gives "113", while "113" gives an empty string and is not released twice.
    // lockAccount uses the same rule, and the two must stay alike.
    lockedFirst_ = code.size() > len ? code.left(len) : QString();
    QcShared& s = qcShared();
    s.gstrQcCode = code;
    s.gstrQcCodeName = name;
    s.gstrQcMode = mode;
    s.gstrQcItemClass = eng_.itemClass();
    setWindowTitle(captionText());
    Picture2->setVisible(!mayAmend());
    button(QStringLiteral("Add"))->setEnabled(mayAmend() && !groupMode_);
    button(QStringLiteral("Delete"))->setEnabled(false);
}

// Lists the leaf accounts that this window can take over without being rebuilt. It compares with
// the engine's item class and selects the engine's code, so the account must have been set before.
// The signals are blocked because clearing and filling would move the current index.
void FzWindowBase::fillAccountList(const QString& mode, bool bmxm)
{
    const bool cus = sys_.AccInfo().CusDisplay, ven = sys_.AccInfo().VenDisplay;
    const QString window = bmxm ? QStringLiteral("frmBmxm") : QStringLiteral("frmWL");
    QSignalBlocker block(cboKMName);
    cboKMName->clear();
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("select ccode,ccode_name,ccode_engl,bperson,bcus,bsup,bdept,bitem,cass_item from code where bend=1 order by ccode"));
    // the project openings list only the accounts of this account's project class
    const bool oneClass = bmxm && BmxmGroup(mode) == 'D';
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString fz = FzhsType(rs.integer(QStringLiteral("bperson")) != 0, rs.integer(QStringLiteral("bcus")) != 0,
                                    rs.integer(QStringLiteral("bsup")) != 0, rs.integer(QStringLiteral("bdept")) != 0,
                                    rs.integer(QStringLiteral("bitem")) != 0);
        // An account without auxiliary accounting has an empty type. Which window serves a type
        // also depends on the customer and supplier settings of the account set, so the type alone
        // does not decide.
        if (fz.isEmpty() || AuxWindowFor(fz, cus, ven) != window)
            continue;
        // the same kind of account: the same type, or any type of the same group here
        if (bmxm ? BmxmGroup(fz) != BmxmGroup(mode) : fz != mode)
            continue;
        if (oneClass && rs.str(QStringLiteral("cass_item")).trimmed() != eng_.itemClass())
            continue;
        const QString name = sys_.LangId() == 1 ? rs.str(QStringLiteral("ccode_name")) : rs.str(QStringLiteral("ccode_engl"));
        cboKMName->addItem(rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + name.trimmed());
    }
    const int i = cboKMName->findText(eng_.code(), Qt::MatchStartsWith);
    cboKMName->setCurrentIndex(i);
}

// Takes both locks or none: if the first-grade account is held elsewhere, the lock just taken on
// the account is given back before false is returned. In these calls -1 takes a lock and 0
// releases it. The held codes are recorded later, by takeAccount.
bool FzWindowBase::lockAccount(const QString& code)
{
    if (!sys_.LockCode(code, -1, kLockId))
        return false;
    const int len = sys_.GradeLen(0);
    const QString first = code.size() > len ? code.left(len) : QString();
    if (!first.isEmpty() && !sys_.LockCode(first, -1, kLockId)) {
        sys_.LockCode(code, 0, kLockId);
        return false;
    }
    return true;
}

// Clearing the codes makes a second call harmless, which is needed because closeEvent and the
// destructor both come here.
bool FzWindowBase::releaseLocks()
{
    if (!lockedCode_.isEmpty())
        sys_.LockCode(lockedCode_, 0, kLockId);
    if (!lockedFirst_.isEmpty())
        sys_.LockCode(lockedFirst_, 0, kLockId);
    lockedCode_.clear();
    lockedFirst_.clear();
    return true;
}

// Moves the window to another account of the list. The order matters: pending rows are stored
// while the old account is still locked and set in the engine, then the old locks go, the new ones
// are taken, and the engine and grid follow.
void FzWindowBase::switchAccount(const QString& item)
{
    const QString current = eng_.code() + QLatin1Char(' ') + qcShared().gstrQcCodeName;
    if (item == current || item.isEmpty())
        return;
    if (!finishEdit()) {
        // The user has already changed the selection, so a row that cannot be stored puts the list
        // back to the account still being edited.
        QSignalBlocker b(cboKMName);
        cboKMName->setCurrentIndex(cboKMName->findText(current));
        return;
    }
    // An entry is the code, a blank and the name, split at the first blank: "11301 A B" gives the
    // code "11301" and the name "A B". A name with blanks stays whole.
    const int blank = item.indexOf(QLatin1Char(' '));
    const QString code = blank < 0 ? item : item.left(blank);
    const QString name = blank < 0 ? QString() : item.mid(blank + 1);
    const QString mode = eng_.mode();
    const bool bmxm = qobject_cast<frmBmxm*>(this) != nullptr;
    // The old locks go first. Two accounts such as 11301 and 11302 share the first-grade account
    // 113, which would otherwise be requested while this window still holds it.
    releaseLocks();
    if (!lockAccount(code)) {
        // another workstation edits the account: the window closes
        refuse(LockedText(sys_, code), ui::vbExclamation);
        // The old locks are already given back and the new ones were not obtained, so the window
        // may not go on editing either account. It closes from a timer, after this handler has
        // returned to the list box.
        QTimer::singleShot(100, this, [this] { closeWholeWindowOrReject(); });
        return;
    }
    // the new account may be of another type of the same group
    QString newMode = mode;
    // If no code row is found, the old mode is kept.
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("select bperson,bcus,bsup,bdept,bitem from code where ccode=?"), {code});
    if (!rs.Eof())
        newMode = FzhsType(rs.integer(QStringLiteral("bperson")) != 0, rs.integer(QStringLiteral("bcus")) != 0,
                           rs.integer(QStringLiteral("bsup")) != 0, rs.integer(QStringLiteral("bdept")) != 0,
                           rs.integer(QStringLiteral("bitem")) != 0);
    takeAccount(code, name, newMode, bmxm);
    LoadRows();
}

void FzWindowBase::closeWholeWindowOrReject() { ui::closeWholeWindow(this) || close(); }

// Reads the account's rows again and rebuilds the grid, forgetting any pending row. loading_ is
// set before the layout changes and cleared after the first cell is chosen, so that
// onCurrentCellChanged does not try to store rows that are being replaced.
void FzWindowBase::LoadRows()
{
    loading_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblMsg1->setText(QStringLiteral("正在读入") + captionText() + QStringLiteral("信息..."));
    Label4->setText(QStringLiteral("0"));
    Picture3->show();
    // Painted at once, because the load below keeps the event loop from delivering the paint event
    // until it is over.
    Picture3->repaint();
    try {
        layoutGrid();
        loadRecords();
        updateStatus();
        Label4->setText(QString::number(recordCount()));
        Picture3->hide();
    } catch (const std::exception& e) {
        Picture3->hide();
        // The wait cursor and loading_ are put back before the message, because the message box
        // runs its own event loop.
        QApplication::restoreOverrideCursor();
        loading_ = false;
        refuse(dbText(e), ui::vbCritical);
        return;
    }
    dirtyRow_ = -1;
    bNewRow_ = false;
    cboKMName->setEnabled(true);
    enableDataButtons(recordCount() > 0);
    if (recordCount() > 0)
        grdUpdate->setCurrentCell(0, 1);
    loading_ = false;
    QApplication::restoreOverrideCursor();
}

// Delete needs more than a row: the window must be open for changes and not in group mode. The
// other four work in a read-only window too.
void FzWindowBase::enableDataButtons(bool any)
{
    for (const char* k : {"Print", "Preview", "Export", "Find"})
        button(QString::fromLatin1(k))->setEnabled(any);
    button(QStringLiteral("Delete"))->setEnabled(any && mayAmend() && !groupMode_);
}

void FzWindowBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loading at the first show, not in the constructor, lets the progress strip appear over a
    // visible window. A later show of the same window does not load again.
    if (bFirstShow_) {
        bFirstShow_ = false;
        LoadRows();
        cboKMName->setFocus();
    }
}

void FzWindowBase::setGridEditable(bool on)
{
    grdUpdate->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void FzWindowBase::setCell(int row, int col, const QString& text, Qt::Alignment al)
{
    QTableWidgetItem* it = grdUpdate->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        grdUpdate->setItem(row, col, it);
    }
    it->setText(text);
    it->setTextAlignment(al | Qt::AlignVCenter);
}

// A negative column or a cell without an item reads as empty; lockCell likewise ignores both.
// Callers can thus pass a column that is not there without testing it first.
QString FzWindowBase::cell(int row, int col) const
{
    const QTableWidgetItem* it = col >= 0 ? grdUpdate->item(row, col) : nullptr;
    return it ? it->text() : QString();
}

void FzWindowBase::lockCell(int row, int col, bool locked)
{
    if (col < 0)
        return;
    if (QTableWidgetItem* it = grdUpdate->item(row, col))
        it->setBackground(locked ? QBrush(kLockedColor) : QBrush());
}

void FzWindowBase::refuse(const QString& text, int icon) { ui::MsgBox(text, icon, kMsgTitle, this); }

// Zero becomes an empty text. A cell filled this way with a zero amount is therefore a missing
// amount to amountEntered.
QString FzWindowBase::amountText(Money m) { return m.isZero() ? QString() : m.toString(2, true); }

// Returns true when the text was refused, the reverse of the checks that return true for an
// accepted value.
bool FzWindowBase::refuseQuotes(const QString& text)
{
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\'')))
        return false;
    refuse(QStringLiteral("数据中不能有引号！"));
    return true;
}

// Keeps the user on an unfinished new row: while the last record is not stored, work on another
// row is turned away and the cursor goes to the last one. Returns true when that happened.
bool FzWindowBase::otherRowWaits(int row, int col)
{
    const int last = recordCount() - 1;
    if (rowStored(last) || row == last)
        return false;
    grdUpdate->setCurrentCell(last, col);
    return true;
}

bool FzWindowBase::amountEntered(int row, int amountCol)
{
    if (!cell(row, amountCol).trimmed().isEmpty())
        return true;
    refuse(QStringLiteral("请输入金额！"));
    return false;
}

void FzWindowBase::removeGridRow(int row)
{
    // dirtyRow_ is an index and must follow the shift. With row 5 pending, removing row 3 makes it
    // 4, removing row 5 makes it -1, and removing row 7 leaves it.
    if (dirtyRow_ == row)
        dirtyRow_ = -1;
    else if (dirtyRow_ > row)
        --dirtyRow_;
    // The record goes before the grid row, so the two counts differ for a moment. loading_ covers
    // removeRow, which moves the current cell and would otherwise start storing a row by an
    // outdated index. The former value is put back, not false, in case a load is already running.
    eraseRecord(row);
    const bool was = loading_;
    loading_ = true;
    grdUpdate->removeRow(row);
    loading_ = was;
}

// Writes the value panels. The foreign total is left empty for an account without currency, and
// the quantity also when it is zero. Without any item all three stay empty, though the side is
// still shown.
void FzWindowBase::showTotals(const FzEngine::Totals& t)
{
    const bool cn = sys_.LangId() == 1;
    panel[2]->setText(eng_.debitSide() ? (cn ? QStringLiteral("借") : QStringLiteral("Dr")) : (cn ? QStringLiteral("贷") : QStringLiteral("Cr")));
    panel[4]->setText(t.any ? amountText(t.amount) : QString());
    panel[6]->setText(t.any && !eng_.currency().isEmpty() ? amountText(t.foreign) : QString());
    panel[8]->setText(t.any && !eng_.unit().isEmpty() && !t.qty.isZero() ? t.qty.toString(eng_.qtyDecimals(), true) : QString());
}

// Always returns false, so a check can end with it. With quiet set it neither shows a message nor
// moves the cursor; closeEvent relies on such a silent test to judge an unfinished new row.
bool FzWindowBase::refuseCell(int row, int col, const QString& text, bool quiet)
{
    if (quiet)
        return false;
    refuse(text);
    grdUpdate->setCurrentCell(row, col);
    return false;
}

// Runs a store and turns each standard exception into a message and a false result. FzRefused
// derives from std::runtime_error, so its handler must stand before the one for std::exception, or
// storeRefused would never learn of a posted year or a row changed elsewhere.
bool FzWindowBase::runStore(const std::function<void()>& store, const QString& failedPrefix)
{
    try {
        store();
    } catch (const FzRefused& r) {
        return storeRefused(r);
    } catch (const DbError& e) {
        refuse(failedPrefix + e.description(), ui::vbCritical);
        return false;
    } catch (const std::exception& e) {
        refuse(QString::fromUtf8(e.what()), ui::vbCritical);
        return false;
    }
    return true;
}

// Reads an amount with or without thousands separators: "1,234.50" becomes 1234.50. Empty text is
// accepted as zero. On a text that is no number, out keeps its former value.
bool FzWindowBase::readAmount(const QString& text, Money& out, const QString& bad)
{
    Money v;
    const QString n = QString(text).remove(QLatin1Char(','));
    if (!n.isEmpty() && !Money::tryParse(n, v)) {
        refuse(bad);
        return false;
    }
    out = v;
    return true;
}

// Enters a text as if it had been typed: the same checkCell, then the same marks the delegate
// sets. The text is a copy because the check may rewrite it, and the rewritten form is what the
// cell shows.
void FzWindowBase::enterCell(int row, int col, QString text)
{
    if (!checkCell(row, col, text))
        return;
    setCell(row, col, text);
    dirtyRow_ = row;
    bChanged_ = true;
}

// A stored row leaves the grid only after its erase has succeeded, so a refusal leaves grid and
// tables in agreement. A row never stored has nothing to erase; dropping it also frees the account
// list that showNewRow had disabled.
bool FzWindowBase::deleteRecord(int row, const std::function<void()>& erase, const QString& failedPrefix)
{
    if (rowStored(row)) {
        if (!runStore(erase, failedPrefix))
            return false;
        bChanged_ = true;
    } else {
        bNewRow_ = false;
        cboKMName->setEnabled(true);
    }
    removeGridRow(row);
    return true;
}

void FzWindowBase::fillGrid()
{
    grdUpdate->setRowCount(recordCount());
    for (int r = 0; r < recordCount(); ++r)
        fillRow(r);
}

// Shows a record just added as the last row. The account list is disabled until that row is stored
// or dropped, because a switch would load other rows over it. Moving the cursor also sets off the
// store of the row it leaves, if that one is pending.
void FzWindowBase::showNewRow(int focusCol)
{
    bNewRow_ = true;
    cboKMName->setEnabled(false);
    const int row = grdUpdate->rowCount();
    grdUpdate->setRowCount(row + 1);
    fillRow(row);
    button(QStringLiteral("Delete"))->setEnabled(true);
    button(QStringLiteral("Find"))->setEnabled(true);
    grdUpdate->setCurrentCell(row, focusCol);
    grdUpdate->setFocus();
}

// Shows a row again after its store, since the stored values may differ from the typed ones. If it
// was the new last row, the account list becomes usable again.
void FzWindowBase::showSavedRow(int row)
{
    fillRow(row);
    bChanged_ = true;
    if (bNewRow_ && row == recordCount() - 1) {
        bNewRow_ = false;
        cboKMName->setEnabled(true);
    }
    updateStatus();
    enableDataButtons(true);
}

bool FzWindowBase::newRowPending() const { return recordCount() > 0 && !rowStored(recordCount() - 1); }

// Gives up the new row without testing or storing it. The open editor must go first: closing it
// without commitData keeps its text from being checked and written into a row about to disappear.
void FzWindowBase::dropNewRow()
{
    if (!newRowPending())
        return;
    // the editor goes without handing its text over
    QWidget* fw = QApplication::focusWidget();
    if (fw && grdUpdate->viewport()->isAncestorOf(fw))
        Q_EMIT grdUpdate->itemDelegate()->closeEditor(fw, QAbstractItemDelegate::RevertModelCache);
    removeGridRow(recordCount() - 1);
    bNewRow_ = false;
    cboKMName->setEnabled(true);
    updateStatus();
    enableDataButtons(recordCount() > 0);
    if (recordCount() > 0)
        grdUpdate->setCurrentCell(recordCount() - 1, 1);
}

// Takes away the right to change at once, but reads the rows later. This is reached from inside a
// store, whose callers still work with the row index after it returns.
void FzWindowBase::becomeReadOnly()
{
    viewAmend_ = false;
    Picture2->setVisible(true);
    button(QStringLiteral("Add"))->setEnabled(false);
    QTimer::singleShot(0, this, [this] { LoadRows(); });
}

// Handles a refusal from the engine. An ordinary one leaves the row pending, so the user can
// correct it and try again; a posted year or a row changed elsewhere cannot be cured by editing,
// so the rows are read again from a timer. Always returns false, as the result of the failed
// store.
bool FzWindowBase::storeRefused(const FzRefused& r)
{
    refuse(r.text());
    if (dynamic_cast<const FzYearPosted*>(&r))
        becomeReadOnly();
    // The edit started from a row that is gone: the rows are read again as stored, and the
    // window can be left.
    if (dynamic_cast<const FzChangedElsewhere*>(&r))
        QTimer::singleShot(0, this, [this] { LoadRows(); });
    return false;
}

// Tests and stores a row if it has changes. True means that the row may be left, which holds for
// an index out of range or a row without changes too. The pending mark is cleared after a
// successful store, so a failure is tried again the next time.
bool FzWindowBase::leaveRow(int row)
{
    if (row < 0 || row >= recordCount() || !rowPending(row))
        return true;
    if (!rowTest(row))
        return false;
    if (!saveRow(row))
        return false;
    dirtyRow_ = -1;
    return true;
}

void FzWindowBase::onCurrentCellChanged(int row, int, int prevRow, int)
{
    if (loading_ || prevRow < 0 || prevRow == row)
        return;
    // The work waits until the view has finished changing its current cell, because it may open
    // message boxes and move the cursor again. By then the rows may have been reloaded or removed,
    // so the conditions are tested afresh.
    QTimer::singleShot(0, this, [this, prevRow] {
        if (loading_ || closing_ || prevRow >= recordCount())
            return;
        bool left = false;
        try {
            left = leaveRow(prevRow);
        } catch (const std::exception& e) {
            refuse(dbText(e), ui::vbCritical);
        }
        // A row that could not be stored gets the cursor back. The column is at least 1: with no
        // current column, -1, or with column 0, the cursor goes to column 1.
        if (!left && prevRow < grdUpdate->rowCount())
            grdUpdate->setCurrentCell(prevRow, std::max(1, grdUpdate->currentColumn()));
    });
}

// Brings everything typed into the tables, and is called before actions that need stored rows.
// False means that an editor kept its text or a row was refused; the cursor then stands on the
// first such row, and the action must not go on.
bool FzWindowBase::finishEdit()
{
    // The cell being edited hands its text over first; a refused text keeps it in editing.
    if (!ui::CheckedCellDelegate::finishEdit(grdUpdate)) return false;
    for (int r = 0; r < recordCount(); ++r)
        if (rowPending(r) && !leaveRow(r)) {
            grdUpdate->setCurrentCell(r, std::max(1, grdUpdate->currentColumn()));
            return false;
        }
    return true;
}

// The one entry for toolbar, menu and keys. Exceptions end here as a message, so they do not pass
// into Qt's event handling.
void FzWindowBase::command(const QString& key)
{
    try {
        // A key press reaches this point even when the button is disabled, so the state is tested
        // here for the shortcuts.
        QAction* b = button(key);
        if (b && !b->isEnabled())
            return;
        if (key == QLatin1String("Exit")) {
            closeWholeWindowOrReject();
        } else if (key == QLatin1String("Add")) {
            if (finishEdit())
                addRow();
        } else if (key == QLatin1String("Delete")) {
            // a new row not stored yet is given up without a word
            if (newRowPending())
                dropNewRow();
            else if (finishEdit() && recordCount() > 0)
                deleteRows();
        } else if (key == QLatin1String("Find")) {
            // A read-only window has nothing to store and searches straight away.
            if (!mayAmend() || finishEdit())
                find();
        } else if (key == QLatin1String("Print")) {
            if (finishEdit())
                printOut(1);
        } else if (key == QLatin1String("Preview")) {
            if (finishEdit())
                printOut(2);
        } else if (key == QLatin1String("Export")) {
            if (finishEdit())
                printOut(3);
        } else if (key == QLatin1String("Setup")) {
            BookPageSetup(printKey(), *RTPrn1);
        } else if (key == QLatin1String("Import")) {
            if (finishEdit())
                importItems();
        } else if (key == QLatin1String("Help")) {
            ui::showWindowHelp(this);
        }
    } catch (const std::exception& e) {
        // An exception may have left a wait cursor set; when none is set this call has no effect.
        QApplication::restoreOverrideCursor();
        refuse(dbText(e), ui::vbCritical);
    }
}

// Fills the print job from the grid and hands it over; kind is 1 for printing, 2 for preview and 3
// for export, as command passes it. The job points at the local grid, so that object must live
// until PrintOpeningGrid returns. Errors other than DbError go on to the handler in command, which
// also restores the cursor.
void FzWindowBase::printOut(int kind)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    long rc = 0;
    try {
        print::PrintTableData grid;
        OpeningGridPrint job;
        fillPrint(grid, job.captions, job.kinds, job.widths);
        job.tableBase = QStringLiteral("QcWLPrn");
        job.printKey = printKey();
        job.account = cboKMName->currentText();
        job.title = windowTitle();
        job.grid = &grid;
        job.repeatEnd = printRepeatEnd();
        job.fitWidth = true;
        // Restored before the output starts, because a preview or a dialog needs the normal
        // cursor.
        QApplication::restoreOverrideCursor();
        rc = PrintOpeningGrid(sys_, *RTPrn1, job, kind);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        refuse(e.description(), ui::vbCritical);
        return;
    }
    if (kind != OpeningExport)
        ShowPrintError(rc, kind);
}

void FzWindowBase::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() == Qt::ControlModifier;
    if (ctrl && e->key() == Qt::Key_I) {
        command(QStringLiteral("Add"));
        return;
    }
    if (ctrl && e->key() == Qt::Key_D) {
        command(QStringLiteral("Delete"));
        return;
    }
    if (ctrl && e->key() == Qt::Key_P) {
        command(QStringLiteral("Print"));
        return;
    }
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
        command(QStringLiteral("Find"));
        return;
    }
    SysObject* sys = &sys_;
    // Offered after the window's own Ctrl keys and F3, and before F2, so a key it handles goes no
    // further.
    if (AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys->Periods().MonthDate(i, which); })) return;
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier && grdUpdate->currentRow() >= 0) {
        runLookup(grdUpdate->currentRow(), grdUpdate->currentColumn(), cell(grdUpdate->currentRow(), grdUpdate->currentColumn()));
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FzWindowBase::eventFilter(QObject* o, QEvent* e)
{
    // F2 on a cell with a lookup opens the lookup, not the cell's editor.
    if (o == grdUpdate && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const int row = grdUpdate->currentRow(), col = grdUpdate->currentColumn();
        // F2 is an edit key of the grid, so it has to be caught before the grid sees it. The focus
        // must be on the grid itself: inside an open cell editor F2 belongs to the lookup action
        // of that editor.
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && row >= 0 && hasLookup(col)
            && QApplication::focusWidget() == grdUpdate) {
            runLookup(row, col, cell(row, col));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Runs from timers and key events, where an exception must not escape into Qt, so a failure ends
// here as a message.
void FzWindowBase::runLookup(int row, int col, const QString& typed)
{
    try {
        lookup(row, col, typed);
    } catch (const std::exception& ex) {
        refuse(dbText(ex), ui::vbCritical);
    }
}

void FzWindowBase::reject()
{
    // Esc: the whole window closes, after the pending row
    close();
}

// Closes in three steps: settle the pending rows, give back the locks, then let the caller reload.
// If a row cannot be settled the event is ignored and the window stays open with its locks.
void FzWindowBase::closeEvent(QCloseEvent* e)
{
    bool finished = true;
    try {
        // An untouched or unfinished new row is dropped; a finished one is stored, and given
        // up when its store is refused.
        if (mayAmend() && newRowPending() && !rowTest(recordCount() - 1, true))
            dropNewRow();
        finished = !mayAmend() || finishEdit();
        // Second attempt: the refused new row is dropped, and finishEdit runs again for a stored
        // row that may still have changes. If that one fails too, the window stays.
        if (!finished && newRowPending()) {
            dropNewRow();
            finished = finishEdit();
        }
    } catch (const std::exception& ex) {
        refuse(dbText(ex), ui::vbCritical);
        finished = false;
    }
    if (!finished) {
        e->ignore();
        return;
    }
    // From here on a row change still waiting in the event queue does nothing.
    closing_ = true;
    Label8->show();
    Label8->repaint();
    releaseLocks();
    if (mayAmend() && bChanged_ && reloadOnClose) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            reloadOnClose();
        } catch (const std::exception& ex) {
            QApplication::restoreOverrideCursor();
            Label8->hide();
            refuse(dbText(ex), ui::vbCritical);
            // Set again so that the restore after the handler has its counterpart; the message
            // itself is shown with the normal cursor.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Cleared so that another close of the same window does not reload a second time.
        reloadOnClose = nullptr;
        Label8->hide();
        QApplication::restoreOverrideCursor();
    }
    e->accept();
    QDialog::closeEvent(e);
    // QDialog::closeEvent calls reject, which here merely asks to close again. done is what hides
    // the window and ends the exec in ShowAuxOpening.
    done(QDialog::Rejected);
}

// ---- find dialog ---------------------------------------------------------------------

FzFind::FzFind(SysObject& sys, const QString& mode, bool bmxm, bool hasCurrency, bool hasUnit, QWidget* parent, const QString& itemClass)
    : QDialog(parent)
{
    // Builds the search boxes for either window; the department and project window gets just
    // department, project and the amounts. Boxes that the mode does not use are shown but
    // disabled, and given() then treats them as empty.
    setObjectName(bmxm ? QStringLiteral("frmBmXmFind") : QStringLiteral("frmWLFind"));
    setWindowTitle(QStringLiteral("查找"));
    auto* form = new QFormLayout;
    // A box, with its lookup button (F2 in the box presses it) when it has a pick.
    std::vector<std::pair<QLineEdit*, QPushButton*>> lookups;
    // Makes one labelled box and returns it. With a button name it also gets a lookup and is noted
    // in lookups, so that the button can follow the state of its box once the mode has been
    // applied.
    auto box = [&](const char* name, const char* label, const char* button = nullptr, std::function<void(QLineEdit*)> pick = {},
                   bool moveFocus = true) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (!button) {
            form->addRow(QString::fromUtf8(label), e);
            return e;
        }
        QPushButton* b = LookupButton(this, button, [e, pick] { pick(e); });
        PressOnF2(e, b, moveFocus);
        form->addRow(QString::fromUtf8(label), WithButton(this, e, b));
        lookups.emplace_back(e, b);
        return e;
    };
    const auto date = [](QLineEdit* e) { PickDate(e); };
    const auto archive = [&sys](int kind) { return [&sys, kind](QLineEdit* e) { PickArchive(e, kind, nullptr, true, &sys); }; };
    const bool cn = sys.LangId() == 1;
    if (!bmxm) {
        txtDate = box("txtDate", "日期", "cmdRQ", date);
        txtPzno = box("txtPzno", "凭证号");
        txtNote = box("txtNote", "摘要", "cmdNote", [this, &sys](QLineEdit* e) { PickDigest(sys, e, this); }, false);
        cboDirect = new QComboBox(this);
        cboDirect->setObjectName(QStringLiteral("cboDirect"));
        cboDirect->addItems({QString(), cn ? QStringLiteral("借") : QStringLiteral("Dr"), cn ? QStringLiteral("贷") : QStringLiteral("Cr")});
        form->addRow(QStringLiteral("方向"), cboDirect);
    }
    txtBm = box("txtBm", "部门", "cmdBm", archive(common::rfDept));
    if (!bmxm) {
        txtGr = box("txtGr", "个人", "cmdGr", [this, &sys](QLineEdit* e) { PickPersonOfDept(&sys, txtBm, e, false); });
        txtKh = box("txtKh", "客户", "cmdKh", archive(common::rfCustomer));
        txtGys = box("txtGys", "供应商", "cmdGys", archive(common::rfVendor));
    }
    txtXm = box("txtXm", "项目", "cmdXm", [&sys, itemClass](QLineEdit* e) { PickProject(sys, itemClass, e); });
    txtJe[0] = box("txtJe0", "金额");
    txtJe[1] = box("txtJe1", "外币");
    txtJe[2] = box("txtJe2", "数量");
    if (!bmxm) {
        txtYwy = box("txtYwy", "业务员");
        txtPh = box("txtPh", "票号");
        txtFsDate = box("txtFsDate", "票据日期", "cmdFsDate", date);
    }
    txtJe[1]->setEnabled(hasCurrency);
    txtJe[2]->setEnabled(hasUnit);
    if (bmxm) {
        const char g = BmxmGroup(mode);
        txtXm->setEnabled(g != 'C');
        txtBm->setEnabled(g != 'D');
    } else {
        // The mode's letters decide the boxes. "CUD" opens department, customer and project and
        // leaves person and supplier closed; "AD" opens department, person and project, and closes
        // salesperson, bill number and bill date.
        const bool dept = mode == QLatin1String("A") || mode == QLatin1String("AD") || mode == QLatin1String("UC")
                          || mode == QLatin1String("PC") || mode == QLatin1String("CUD") || mode == QLatin1String("CPD");
        txtBm->setEnabled(dept);
        txtGr->setEnabled(mode.startsWith(QLatin1Char('A')));
        txtKh->setEnabled(mode.contains(QLatin1Char('U')));
        txtGys->setEnabled(mode.contains(QLatin1Char('P')));
        txtXm->setEnabled(mode.contains(QLatin1Char('D')));
        const bool bill = mode != QLatin1String("A") && mode != QLatin1String("AD");
        txtYwy->setEnabled(bill);
        txtPh->setEnabled(bill);
        txtFsDate->setEnabled(bill);
    }
    // A typed department, person, customer, supplier or project shows as its archive names it
    // once the box is left; a text that names nothing stays as typed.
    const auto showResolved = [](QLineEdit* e, std::function<QString(const QString&)> resolve) {
        if (!e) return;
        QObject::connect(e, &QLineEdit::editingFinished, e, [e, resolve] {
            const QString typed = e->text().trimmed();
            if (typed.isEmpty()) return;
            // A failed look-up is passed over silently: the typed text stays, and the search can
            // still use it.
            try {
                const QString shown = resolve(typed);
                if (!shown.isEmpty()) e->setText(shown);
            } catch (const std::exception&) {
            }
        });
    };
    SysObject* so = &sys;
    showResolved(txtBm, [so](const QString& t) { return so->ResolveDept(t, 1); });
    showResolved(txtGr, [so](const QString& t) { return so->ResolvePerson(t, 1); });
    showResolved(txtKh, [so](const QString& t) { return so->ResolveCus(t, 1); });
    showResolved(txtGys, [so](const QString& t) { return so->ResolveVen(t, 1); });
    showResolved(txtXm, [so, itemClass](const QString& t) { return so->ResolveItem(itemClass, t, 1); });
    // A box that takes no part has no lookup either.
    for (const auto& [e, b] : lookups) b->setEnabled(e->isEnabled());
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("放弃"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, [this] {
        bCancel = false;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        bCancel = true;
        reject();
    });
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
}

// The close box searches as 确定 does.
void FzFind::closeEvent(QCloseEvent* e)
{
    // The event is ignored because accept hides the dialog itself and gives exec its result.
    e->ignore();
    bCancel = false;
    accept();
}

// A box that was not created or is disabled gives empty text, so it sets no condition even if
// something was left in it.
QString FzFind::given(QLineEdit* box) const
{
    if (!box || !box->isEnabled())
        return {};
    return box->text().trimmed();
}

// Tells whether the amount takes part in the search. Empty text, a text that is no number and zero
// all give false, so a search for the amount 0 is not possible; out has a meaning only with true.
bool FzFind::amount(int index, Money& out) const
{
    const QString t = given(txtJe[index]).remove(QLatin1Char(','));
    if (t.isEmpty() || !Money::tryParse(t, out))
        return false;
    return !out.isZero();
}

// ---- opening from the opening-balance window ---------------------------------------------

bool ShowAuxOpening(frmQc& qc, const QString& window)
{
    QcShared& s = qcShared();
    // Copied by value: takeAccount writes the shared fields again at each switch, while the code
    // given here is still needed if opening fails.
    const QString code = s.gstrQcCode, name = s.gstrQcCodeName, mode = s.gstrQcMode;
    std::unique_ptr<FzWindowBase> w;
    try {
        if (window == QLatin1String("frmWL"))
        {
            auto wl = std::make_unique<frmWL>(qc.sys(), qc.ViewAmend, qc.CurrentPeriod, code, name, mode, &qc);
            // while the supplementary entry is offered, the accounts still to supplement are left to it
            if (QAction* bulu = qc.Toolbar1 ? qc.Toolbar1->findChild<QAction*>(QStringLiteral("BuLu")) : nullptr; bulu && bulu->isVisible())
                wl->FilterKmList();
            w = std::move(wl);
        }
        else if (window == QLatin1String("frmBmxm"))
        {
            auto bm = std::make_unique<frmBmxm>(qc.sys(), qc.ViewAmend, qc.CurrentPeriod, code, name, mode, &qc);
            bm->setGroupMode(qc.login() && qc.login()->IsGroupMode());
            w = std::move(bm);
        }
        else
            return false;
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, &qc);
        // If a constructor throws before takeAccount has noted the locks, no destructor knows of
        // them, so they are released here from the code itself by the same first-grade rule.
        qc.sys().LockCode(code, 0, kLockId);
        const int len = qc.sys().GradeLen(0);
        if (code.size() > len)
            qc.sys().LockCode(code.left(len), 0, kLockId);
        // True means that the window name is one served here, even though opening failed and was
        // already reported; false is left for an unknown name.
        return true;
    }
    bool reloaded = false;
    w->reloadOnClose = [&qc, &reloaded] {
        // Set before LoadCode, so a reload that fails while the window closes is reported there
        // and not started again below.
        reloaded = true;
        qc.LoadCode();
    };
    w->exec();
    // The window is asked before it is destroyed. The account may have been switched inside it, so
    // the caller goes to the last one, and does so after any reload has rebuilt its rows.
    const bool changed = w->changed() && w->mayAmend() && !reloaded;
    const QString last = w->engine().code();
    w.reset();
    if (changed)
        qc.LoadCode();
    qc.gotoCode(last);
    s.gstrQcMode.clear();
    s.gstrQcCode.clear();
    s.gstrQcCodeName.clear();
    return true;
}

} // namespace gl::opening

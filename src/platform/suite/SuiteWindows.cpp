/*
 * Opens the archive windows as MDI children and keeps detail editors in step with the selected
 * master row. The openers create the window, set onClose, show it and return it. In
 * MasterDetailWindow a move in the master list or its changed signal leads to refreshDetails,
 * which asks the factory for the layouts belonging to that row and builds one tab per layout. The
 * window classes at the end supply the master layout, the factory and the tab titles. closeEvent
 * and the destructor share closed_, so onClose runs once.
 */
#include "platform/suite/SuiteWindows.h"

#include "platform/suite/Archives.h"
#include "platform/suite/SuiteWindowsImpl.h"
#include "platform/ui/WindowClose.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::suite {

void showInMdi(QWidget* parent, QWidget* w)
{
    // The search widens in steps: parent itself, an area somewhere below it, then the first area
    // found in any top-level window. When all fail, area is null on the call below.
    QMdiArea* area = qobject_cast<QMdiArea*>(parent);
    if (!area && parent) area = parent->findChild<QMdiArea*>();
    if (!area) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if ((area = top->findChild<QMdiArea*>())) break;
    }
    // At a usable size, as the books open, not at the frame's smallest.
    ui::showInWorkArea(area, w);
}

ArchiveEditor* openArchive(QWidget* parent, DbConnectionPtr conn, const ArchiveDef& def, std::function<void()> onClose)
{
    auto* e = new ArchiveEditor(std::move(conn), def);
    // A default name taken from the table; openers for a particular archive replace it after this
    // returns.
    e->setObjectName(QStringLiteral("frmArchive_") + def.table);
    e->onClose = std::move(onClose);
    showInMdi(parent, e);
    return e;
}

ArchiveEditor* openAccChart(QWidget* parent, DbConnectionPtr conn, const QList<int>& gradeLens, std::function<void()> onClose)
{
    ArchiveEditor* e = openArchive(parent, std::move(conn), accChartDef(gradeLens), std::move(onClose));
    e->setObjectName(QStringLiteral("frmAccChart"));
    // A new account starts under the selected one.
    e->prepareNew = [e, gradeLens](Row& r) {
        // Runs when a new row is prepared: with account 1001 selected the code starts as 1001 and
        // the operator adds the digits of the next level. Without a selection the row is left as
        // it is.
        const QString sel = e->currentRow().value(QStringLiteral("ccode")).toString();
        if (!sel.isEmpty()) r[QStringLiteral("ccode")] = sel;
    };
    return e;
}

ArchiveEditor* openVoucherTypes(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose)
{
    ArchiveEditor* e = openArchive(parent, std::move(conn), voucherTypeDef(), std::move(onClose));
    e->setObjectName(QStringLiteral("frmVoucherType"));
    return e;
}

CurrencyWindow* openCurrency(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose)
{
    auto* w = new CurrencyWindow(std::move(conn));
    w->onClose = std::move(onClose);
    showInMdi(parent, w);
    return w;
}

ItemArchiveWindow* openItemArchive(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose)
{
    auto* w = new ItemArchiveWindow(std::move(conn));
    w->onClose = std::move(onClose);
    showInMdi(parent, w);
    return w;
}

UserDefWindow* openUserDef(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose)
{
    auto* w = new UserDefWindow(std::move(conn));
    w->onClose = std::move(onClose);
    showInMdi(parent, w);
    return w;
}

// ---------------------------------------------------------------- master / detail

MasterDetailWindow::MasterDetailWindow(DbConnectionPtr conn, const ArchiveDef& master, DetailFactory details,
                                       const QStringList& tabTitles, QWidget* parent)
    : QWidget(parent), conn_(conn), factory_(std::move(details)), titles_(tabTitles)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(master.title);
    master_ = new ArchiveEditor(conn, master, this);
    // The master lives as long as this window; deleting itself on close would leave master_
    // dangling.
    master_->setAttribute(Qt::WA_DeleteOnClose, false);
    master_->setObjectName(QStringLiteral("frmMaster"));
    // Exit of the master closes the whole window.
    master_->cmdExit->disconnect(master_);
    connect(master_->cmdExit, &QPushButton::clicked, this, [this] { ui::closeWholeWindow(this); });
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabDetail"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(master_);
    split->addWidget(tabs_);
    split->setObjectName(QStringLiteral("splDetail"));
    // The detail list (the rates of a currency, the items of a class) always keeps a usable
    // share of the window.
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    tabs_->setMinimumHeight(180);
    auto* top = new QVBoxLayout(this);
    top->addWidget(split);
    // Both signals are needed: the first follows the selection, the second catches edits that
    // alter the current row's key. Calls that change nothing end at the key check in
    // refreshDetails.
    connect(master_->grdList, &QTableWidget::currentCellChanged, this, [this] { refreshDetails(); });
    connect(master_, &ArchiveEditor::changed, this, [this] { refreshDetails(); });
    resize(760, 600);
    // The first record's details show at once.
    if (master_->grdList->rowCount() > 0 && master_->grdList->currentRow() < 0) master_->grdList->setCurrentCell(0, 0);
    // Covers a list that already had a current row and an empty one; if the line above has just
    // loaded the details, the key check returns at once.
    refreshDetails();
}

// After a normal close closed_ is set and nothing happens here. Otherwise onClose runs while the
// derived part is already destroyed, so it must not use the window as its own class.
MasterDetailWindow::~MasterDetailWindow()
{
    // A window destroyed without closing (its parent went first) still ends its task.
    if (!closed_ && onClose) onClose();
}

void MasterDetailWindow::refreshDetails()
{
    const Row r = master_->currentRow();
    QString key;
    // The separator keeps composite keys apart: "a" with "bc" and "ab" with "c" would otherwise
    // both read "abc".
    for (const QString& k : master_->store().def().keyColumns()) key += r.value(k).toString() + u'\x1f';
    // Moving between the columns of one row keeps the existing editors and whatever is being typed
    // in them. With no editors present the load is tried again even for the same key.
    if (key == shownKey_ && !details_.isEmpty()) return;
    shownKey_ = key;
    // removeTab only takes the page out of the tab widget, so the editor has to be deleted
    // separately. details_ holds dangling pointers until it is cleared after the loop.
    while (tabs_->count()) {
        QWidget* w = tabs_->widget(0);
        tabs_->removeTab(0);
        delete w;
    }
    details_.clear();
    if (r.isEmpty()) return;
    QList<ArchiveDef> defs;
    try {
        defs = factory_(r);
    } catch (const DbError&) {
        // A failed read leaves the window without tabs; since details_ is empty, the next call for
        // this row tries again.
        return;
    }
    for (int i = 0; i < defs.size(); ++i) {
        auto* e = new ArchiveEditor(conn_, defs[i], tabs_);
        // refreshDetails deletes these editors itself; one that went on its own close would leave
        // a dangling pointer in details_.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->setObjectName(QStringLiteral("frmDetail%1").arg(i));
        e->cmdExit->hide();
        // Titles are matched by position; a detail beyond the given titles shows its layout's own.
        tabs_->addTab(e, i < titles_.size() ? titles_[i] : defs[i].title);
        details_ << e;
    }
}

void MasterDetailWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ui::closeWholeWindow(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void MasterDetailWindow::closeEvent(QCloseEvent* e)
{
    if (!closed_) {
        // Set before the call, so a close triggered from within onClose does not report a second
        // time.
        closed_ = true;
        if (onClose) onClose();
    }
    QWidget::closeEvent(e);
}

// The rates shown are those for the currency name in the selected master row.
CurrencyWindow::CurrencyWindow(DbConnectionPtr conn, QWidget* parent)
    : MasterDetailWindow(
          conn, currencyDef(),
          [](const Row& r) { return QList<ArchiveDef>{exchRateDef(r.value(QStringLiteral("cexch_name")).toString())}; },
          {QStringLiteral("汇率")}, parent)
{
    setObjectName(QStringLiteral("frmCurrency"));
}

ItemArchiveWindow::ItemArchiveWindow(DbConnectionPtr conn, QWidget* parent)
    : MasterDetailWindow(
          conn, itemClassDef(),
          [conn](const Row& r) {
              const QString cls = r.value(QStringLiteral("citem_class")).toString();
              // Comes before the layouts are handed out, as the editors are opened on this class's
              // data right afterwards. A DbError from here is caught in refreshDetails and leaves
              // the tabs empty.
              ensureItemClassTables(*conn, cls);
              return QList<ArchiveDef>{itemDef(cls), itemCatDef(cls)};
          },
          {QStringLiteral("项目"), QStringLiteral("项目分类")}, parent)
{
    setObjectName(QStringLiteral("frmItemArchive"));
    setWindowTitle(QStringLiteral("项目档案"));
}

UserDefWindow::UserDefWindow(DbConnectionPtr conn, QWidget* parent)
    : MasterDetailWindow(
          conn, userDefDef(),
          [](const Row& r) { return QList<ArchiveDef>{userDefineDef(r.value(QStringLiteral("cId")).toString())}; },
          {QStringLiteral("档案值")}, parent)
{
    setObjectName(QStringLiteral("frmUserDef"));
}

} // namespace gl::suite

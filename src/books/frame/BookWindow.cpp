/*
 * Provides the common window of the books: header boxes, grid, screen strip, toolbar, menu, keys,
 * printing and export. A BookSource supplies the list of pages, the layout for a style and the
 * rows of a page; reloadOn() fetches the list, showPage() fills one page, and showScreenRows()
 * puts the current slice of it into the grid. Commands run through runGuarded(), on the window's
 * own session and with errors shown. Filling pumps events, so filling_ guards whatever would
 * change the page meanwhile, and a close asked for during a fill waits until the fill returns.
 */
#include "books/frame/BookWindow.h"

#include "books/frame/BookIcons.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookRefPicker.h"
#include "books/frame/BookScreens.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "glshared/AccCalendar.h"
#include "glshared/PrintError.h"
#include "platform/db/DbError.h"
#include "platform/print/GridExport.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"

#include <QAction>
#include <QSet>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books {

namespace {

// Closes the lists of the window's header boxes that are open, their boxes showing their row
// again (as when the focus leaves them).
void closeHeaderLists(QWidget* w)
{
    // Setting a picker's code to its current one makes it show that row again after its list is
    // hidden.
    for (BookRefPicker* p : w->findChildren<BookRefPicker*>())
        if (p->isListShown()) {
            p->hideList();
            p->setCode(p->code());
        }
}

// Short toolbar texts of the commands; others show their menu caption.
QString toolText(const QString& name)
{
    static const QMap<QString, QString> t{
        {QStringLiteral("rSetup"), QStringLiteral("设置")},   {QStringLiteral("rPrint"), QStringLiteral("打印")},
        {QStringLiteral("rPreview"), QStringLiteral("预览")}, {QStringLiteral("rDataOut"), QStringLiteral("输出")},
        {QStringLiteral("rSearch"), QStringLiteral("查询")},  {QStringLiteral("rFind"), QStringLiteral("定位")},
        {QStringLiteral("rFilt"), QStringLiteral("过滤")},    {QStringLiteral("rDrillPZ"), QStringLiteral("凭证")},
        {QStringLiteral("rDrillMXZ"), QStringLiteral("明细")}, {QStringLiteral("rDrillZZ"), QStringLiteral("总账")},
        {QStringLiteral("rHelp"), QStringLiteral("帮助")},    {QStringLiteral("rExit"), QStringLiteral("退出")},
    };
    if (t.contains(name)) return t.value(name);
    const RightMenuItem* i = rightMenuItemByName(name);
    return i ? i->caption : name;
}

// Column widths kept without a session (tests, tools): the program's settings.
QList<int> loadWidths(SysObject* sys, const QString& id, int style)
{
    // With a session the widths are its business. Without one they lie in QSettings as a comma
    // list under the window's id and style, in the same form saveWidthList() writes.
    if (sys) return sys->LoadColWidths(id, style);
    QList<int> out;
    const QString v = QSettings().value(QStringLiteral("ColWidths/-/%1/%2").arg(id).arg(style)).toString();
    for (const QString& p : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) out << p.toInt();
    return out;
}

void saveWidthList(SysObject* sys, const QString& id, int style, const QList<int>& widths)
{
    if (sys) {
        sys->SaveColWidths(id, style, widths);
        return;
    }
    QStringList w;
    for (int x : widths) w << QString::number(x);
    QSettings().setValue(QStringLiteral("ColWidths/-/%1/%2").arg(id).arg(style), w.join(QLatin1Char(',')));
}

} // namespace

// Builds the whole window except the toolbar buttons, which wait for the first show. The combos
// are filled last, when both boxes and the style list exist.
BookWindow::BookWindow(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    // The window deletes itself on closing, so code that keeps a pointer to it needs a guarded one
    // or has to drop it then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // Taken once at construction: a window opened by a command of another book inherits that
    // book's session, and keeps it after a later login.
    sys_ = bookSession();
    styles_ = {PageStyle::Je, PageStyle::SlJe, PageStyle::WbJe, PageStyle::SlWb};

    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(4, 0, 4, 4);
    root_->setSpacing(4);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(24, 24));
    offerToolbarMenu(this, toolbar_);
    root_->addWidget(toolbar_);

    lblHead_ = new QLabel(caption, this);
    lblHead_->setObjectName(QStringLiteral("lblHead"));
    lblHead_->setAlignment(Qt::AlignCenter);
    QFont hf = lblHead_->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    lblHead_->setFont(hf);
    root_->addWidget(lblHead_);

    top_ = new QHBoxLayout;
    auto* lk = new QLabel(QStringLiteral("科目"), this);
    lk->setObjectName(QStringLiteral("lblKm"));
    lblPage_ = lk;
    cboKM_ = new QComboBox(this);
    cboKM_->setObjectName(QStringLiteral("cboKM"));
    cboKM_->setMinimumContentsLength(24);
    cboKM_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lk->setBuddy(cboKM_);
    lblPageInfo_ = new QLabel(this);
    lblPageInfo_->setObjectName(QStringLiteral("lblPageInfo"));
    cboStyle_ = new QComboBox(this);
    cboStyle_->setObjectName(QStringLiteral("cboStyle"));
    cmdStop_ = new QPushButton(QStringLiteral("停止"), this);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setVisible(false);
    // The click can arrive during a fill because showPage() has events processed while the source
    // reads.
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stop_.stop(); });
    top_->addWidget(lk);
    top_->addWidget(cboKM_);
    top_->addWidget(lblPageInfo_, 1);
    top_->addWidget(cmdStop_);
    top_->addWidget(cboStyle_);
    root_->addLayout(top_);

    grid_ = new BookGrid(this);
    grid_->setObjectName(QStringLiteral("KvgridSP1"));
    // A book given the keyboard (opened, brought forward) hands it to its rows.
    setFocusProxy(grid_);
    // The filter sees keys before the grid does, which lets Page Up and Page Down turn pages of
    // the book instead of scrolling.
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { PopupRightMenu(this, menuKeywords()); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (!defaultDrill_.isEmpty()) runCommand(defaultDrill_);
    });
    root_->addWidget(grid_, 1);
    strip_ = new BookScreenStrip(this);
    connect(strip_, &BookScreenStrip::screenChosen, this, [this](int i) { runGuarded([this, i] { showScreen(i); }); });
    root_->addWidget(strip_);

    prn_ = new print::RTPrn(this);
    prn_->setObjectName(QStringLiteral("RTPrn1"));
    prn_->setVisible(false);

    connect(cboKM_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Skips changes made by the window itself and a choice of the page already shown, which
        // would otherwise read it again.
        if (updatingCombos_ || i == pageIndex_) return;
        runGuarded([this, i] { showPage(i); });
    });
    connect(cboStyle_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (updatingCombos_ || i < 0 || i >= styles_.size()) return;
        runGuarded([this, i] { setPageStyle(styles_[i]); });
    });

    addCommand(QStringLiteral("rSetup"), [this] { rSetup(); });
    addCommand(QStringLiteral("rPrint"), [this] { rPrint(); });
    addCommand(QStringLiteral("rPreview"), [this] { rPreview(); });
    addCommand(QStringLiteral("rDataOut"), [this] { rDataOut(); });
    addCommand(QStringLiteral("rFind"), [this] { rFind(); });
    addCommand(QStringLiteral("rHelp"), [this] { rHelp(); });
    addCommand(QStringLiteral("rExit"), [this] { rExit(); });
    // Registered without addCommand(), so it can be called by name but gets no toolbar button and
    // no runGuarded() wrapper.
    registerCommand(QStringLiteral("TBReDraw"), [this] { TBReDraw(); });
    fillCombos();
}

BookWindow::~BookWindow() = default;

void BookWindow::setSession(std::shared_ptr<SysObject> sys) { sys_ = std::move(sys); }

void BookWindow::setSource(std::shared_ptr<BookSource> source)
{
    source_ = std::move(source);
    // The grid still carries the former source's columns. Clearing the flag makes the next fill
    // lay it out anew and keeps saveWidths() from storing the old widths meanwhile.
    layoutApplied_ = false;
}

void BookWindow::setPrintKey(const QString& formatBase, const QString& tableKey, bool styled)
{
    printBase_ = formatBase;
    printStyled_ = styled;
    printTable_ = tableKey.isEmpty() ? formatBase : tableKey;
}

// A styled book has one format per style: base GLMxz in 数量金额式 gives GLMxzSl. An unstyled one uses
// its base as it stands.
QString BookWindow::formatKey() const { return printStyled_ ? PrnSetupKey(printBase_, pageStyleText(style_)) : printBase_; }

// An empty list is ignored, so styles_ keeps at least one entry. The current style stays when the
// new list has it, else the first takes over; the grid is not laid out again here.
void BookWindow::setStyles(const QList<PageStyle>& styles)
{
    if (styles.isEmpty()) return;
    styles_ = styles;
    if (!styles_.contains(style_)) style_ = styles_.first();
    fillCombos();
}

QStringList BookWindow::menuKeywords() const
{
    if (!menuKeywords_.isEmpty()) return menuKeywords_;
    // Every registered command in menu order, a separator between the groups.
    QStringList out;
    bool pending = false;
    for (const RightMenuItem& i : rightMenuItems()) {
        if (i.caption == QLatin1String("-")) {
            // A separator is only noted here and written once a command follows it, so none opens
            // or ends the menu and several in a row leave one.
            pending = !out.isEmpty();
            continue;
        }
        if (!implements(i.name)) continue;
        if (pending) {
            // The separator item before this command.
            QString sep;
            // Walks up to the command and keeps the last separator passed, since the keyword
            // differs from one separator to the next.
            for (const RightMenuItem& s : rightMenuItems()) {
                if (s.name == i.name) break;
                if (s.caption == QLatin1String("-")) sep = s.keyword;
            }
            if (!sep.isEmpty()) out << sep;
            pending = false;
        }
        out << i.keyword;
    }
    return out;
}

// A name added again keeps its place in the toolbar, and its earlier caption too when no new one
// is given. Before the first show no buttons are built, so a book can add many commands without a
// rebuild for each.
void BookWindow::addCommand(const QString& name, std::function<void()> fn, const QString& toolCaption)
{
    registerCommand(name, [this, fn = std::move(fn)] { runGuarded(fn); });
    if (!toolCaption.isEmpty()) toolCaptions_[name] = toolCaption;
    if (!toolOrder_.contains(name)) toolOrder_ << name;
    if (toolbarBuilt_) rebuildToolbar(toolbarCaptions_);
}

void BookWindow::removeCommand(const QString& name)
{
    unregisterCommand(name);
    toolCaptions_.remove(name);
    toolOrder_.removeAll(name);
    if (toolbarBuilt_) rebuildToolbar(toolbarCaptions_);
}

void BookWindow::setToolLayout(const QList<BookTool>& tools)
{
    toolLayout_ = tools;
    if (toolbarBuilt_) rebuildToolbar(toolbarCaptions_);
}

void BookWindow::setToolPressed(const QString& command, bool down)
{
    // Kept beside the button itself so that rebuildToolbar() can give the state to the button that
    // replaces it.
    toolDown_[command] = down;
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == QStringLiteral("tb") + command.mid(1)) {
            a->setCheckable(true);
            a->setChecked(down);
        }
}

// The common entry for commands, page turns and style changes. It catches standard exceptions here
// because Qt's event loop is not meant to have them thrown through it.
void BookWindow::runGuarded(const std::function<void()>& fn)
{
    // The command runs on the window's own session, also when a later login has replaced the
    // program's.
    BookSessionScope scope(sys_);
    // A failed command may have left a wait cursor behind, so both handlers put it back before
    // their message. DbError comes first because its own description is shown.
    try {
        fn();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// Builds the buttons in three steps: note the state of the old ones, work out the order of
// commands, then create actions with separators between the groups.
void BookWindow::rebuildToolbar(bool captions)
{
    // A command a window has disabled stays disabled on the new row of buttons.
    QSet<QString> disabled, pressed;
    for (const QAction* a : toolbar_->actions()) {
        if (!a->isEnabled() && a->objectName().startsWith(QLatin1String("tb"))) disabled.insert(a->objectName());
        // A button that keeps a pressed state keeps it too.
        if (a->isCheckable() && a->objectName().startsWith(QLatin1String("tb"))) pressed.insert(a->objectName() + (a->isChecked() ? QStringLiteral("+") : QStringLiteral("-")));
    }
    // Deletes the old actions, so their disabled and pressed states have to be collected above it.
    toolbar_->clear();
    toolbarCaptions_ = captions;
    QList<BookTool> tools;
    if (!toolLayout_.isEmpty()) {
        // The book's own row; a command it leaves out goes before 帮助.
        QStringList laid;
        for (const BookTool& t : toolLayout_)
            if (!t.command.isEmpty()) laid << t.command;
        QList<BookTool> left;
        // Commands the layout does not name are still offered, unless they are marked as
        // menu-only.
        for (const QString& n : toolOrder_)
            if (!laid.contains(n) && !menuOnly_.contains(n)) left << BookTool{n, {}, 0};
        for (const BookTool& t : toolLayout_) {
            if (t.command == QLatin1String("rHelp") && !left.isEmpty()) {
                tools << left << BookTool{};
                left.clear();
            }
            // A button of the layout whose command the window does not have, or has removed, is
            // left out.
            if (t.command.isEmpty() || toolOrder_.contains(t.command)) tools << t;
        }
        // Without a 帮助 button in the layout the remaining commands end the row; otherwise the list
        // is already empty.
        tools << left;
    } else {
        // Commands in menu order; commands without a menu item after them.
        QStringList names;
        for (const RightMenuItem& i : rightMenuItems())
            if (i.caption != QLatin1String("-") && toolOrder_.contains(i.name)) names << i.name;
        // Catches commands that have no entry in the right-button menu, in the order they were
        // added.
        for (const QString& n : toolOrder_)
            if (!names.contains(n)) names << n;
        for (const QString& n : menuOnly_) names.removeAll(n);
        // Help and exit close the row.
        for (const QString& last : {QStringLiteral("rHelp"), QStringLiteral("rExit")})
            if (names.removeAll(last)) names << last;
        for (const QString& n : names) {
            // An empty tool stands for a separator, here ahead of 定位 and 帮助.
            if (n == QLatin1String("rFind") || n == QLatin1String("rHelp")) tools << BookTool{};
            tools << BookTool{n, {}, 0};
        }
    }
    bool separator = false;
    for (const BookTool& t : tools) {
        if (t.command.isEmpty()) {
            // Noted only when a button already stands to the left, and drawn when the next button
            // comes.
            separator = !toolbar_->actions().isEmpty();
            continue;
        }
        // One separator between two groups, none at either end.
        if (separator) toolbar_->addSeparator();
        separator = false;
        const QString n = t.command;
        const QString text = toolCaptions_.value(n, toolText(n));
        // Without captions the button shows its icon alone; the text still reaches the user
        // through the tooltip.
        QAction* a = toolbar_->addAction(captions ? text : QString());
        a->setObjectName(QStringLiteral("tb") + n.mid(1));
        a->setIcon(t.picture > 0 ? bookPicture(t.picture) : bookCommandIcon(n));
        a->setToolTip(t.tip.isEmpty() ? text : t.tip);
        if (disabled.contains(a->objectName())) a->setEnabled(false);
        if (t.stays || pressed.contains(a->objectName() + QStringLiteral("+")) || pressed.contains(a->objectName() + QStringLiteral("-"))) {
            a->setCheckable(true);
            // A state set through setToolPressed() wins; without one the button takes over the
            // state of the button it replaces.
            a->setChecked(toolDown_.value(n, pressed.contains(a->objectName() + QStringLiteral("+"))));
        }
        connect(a, &QAction::triggered, this, [this, n] {
            // A toolbar button takes no focus: a header list left open would float over what
            // the command shows.
            closeHeaderLists(this);
            runCommand(n);
        });
    }
    toolbarBuilt_ = true;
}

void BookWindow::TBReDraw() { rebuildToolbar(true); }

void BookWindow::fillCombos()
{
    // Clearing and filling a box fires its change signal. With the flag set the handlers ignore
    // that, where they would otherwise load a page or switch the style.
    updatingCombos_ = true;
    cboStyle_->clear();
    for (PageStyle s : styles_) cboStyle_->addItem(pageStyleText(s));
    cboStyle_->setCurrentIndex(int(styles_.indexOf(style_)));
    cboKM_->clear();
    // The page key is stored as the item's data, and also serves as its text when the page has no
    // caption.
    for (const BookPageRef& p : pages_) cboKM_->addItem(p.caption.isEmpty() ? p.key : p.caption, p.key);
    cboKM_->setCurrentIndex(pageIndex_);
    updatingCombos_ = false;
}

// Lays the grid out for the current style, then puts kept widths over the layout's. Without a
// source nothing happens and layoutApplied_ stays false.
void BookWindow::applyLayout()
{
    if (!source_) return;
    const BookLayout layout = source_->layout(style_);
    grid_->setBookLayout(layout);
    const QList<int> saved = widthKey().isEmpty() ? QList<int>() : loadWidths(sys_.get(), widthKey(), pageStyleIndex(style_));
    const QList<int> kept = saved.isEmpty() ? QList<int>() : keptWidthsFor(layout, saved);
    // A column the layout hides stays hidden whatever was kept, and a kept 0 leaves the layout's
    // width, so a stored list can neither reveal nor hide a column.
    for (int c = 0; c < layout.count() && c < kept.size(); ++c)
        if (layout.columns[c].width > 0 && kept[c] > 0) grid_->setColWidthTwips(c, kept[c]);
    layoutApplied_ = true;
}

void BookWindow::layoutAgain()
{
    // Saved while the grid still shows this layout; otherwise the next applyLayout() would bring
    // back older widths and lose what the user dragged.
    if (layoutApplied_) saveWidths();
    layoutApplied_ = false;
}

QList<int> BookWindow::widthsToKeep(const BookLayout&, const QList<int>& gridWidths) const { return gridWidths; }

QList<int> BookWindow::keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const
{
    // Widths are matched by position, so eight kept widths say nothing about a layout of nine
    // columns and are dropped.
    return kept.size() == layout.count() ? kept : QList<int>();
}

void BookWindow::saveWidths()
{
    // The grid's widths belong to style_ only while its layout is applied. An empty width key
    // means that the book keeps none.
    if (!layoutApplied_ || widthKey().isEmpty() || grid_->Cols() == 0) return;
    try {
        const QList<int> widths = grid_->colWidthsTwips();
        saveWidthList(sys_.get(), widthKey(), pageStyleIndex(style_), widthsToKeep(grid_->bookLayout(), widths));
        widthsSaved(widths);
    } catch (const std::exception&) {
        // Widths are a convenience; a failure keeps the window closing.
    }
}

// Switches the style by the cheapest route the source allows: lay the shown rows out again, show
// the stored page again, or read the page anew.
void BookWindow::setPageStyle(PageStyle style)
{
    if (filling_) {
        fillCombos(); // the style shown stays the one of the page being filled
        return;
    }
    // Has to come before style_ changes, because widths are stored under the current style.
    if (layoutApplied_) saveWidths();
    const PageStyle from = style_;
    const int row = grid_->currentRowIndex(); // a new layout takes the grid's current row with it
    style_ = style;
    fillCombos();
    layoutApplied_ = false;
    if (source_ && pageIndex_ >= 0 && source_->relaysOnlyAcross(from, style)) {
        // The rows shown stay as they are, with the rows a filter hid.
        const QVector<BookRow> rows = grid_->bookRows();
        // Read before applyLayout() and setRows() replace the grid's content, then put back row by
        // row.
        QVector<bool> hidden(rows.size());
        for (int i = 0; i < rows.size(); ++i) hidden[i] = grid_->isRowHidden(i);
        applyLayout();
        grid_->setRows(rows);
        for (int i = 0; i < rows.size(); ++i)
            if (hidden[i]) grid_->setBookRowHidden(i, true);
        // A hidden or vanished row is not made current again.
        if (row >= 0 && row < grid_->Rows() && !grid_->isRowHidden(row)) grid_->setCurrentRowIndex(row);
        return;
    }
    if (source_) {
        applyLayout();
        if (pageIndex_ >= 0) {
            // Rows that depend on the style are read again from the source; otherwise the rows in
            // page_ still hold and only their layout changes.
            if (source_->rowsFollowStyle()) showPage(pageIndex_);
            else showScreenRows();
            // The same rows laid out again keep the row stood on, while the style shows it.
            if (source_->sameRowsAcross(from, style) && row >= 0 && row < grid_->Rows() && !grid_->isRowHidden(row))
                grid_->setCurrentRowIndex(row);
        }
    }
}

void BookWindow::reload() { reloadOn(page_.ref.key); }

// Fetches the page list again and opens the page with this key, or the first page when the key is
// gone. Refused during a fill, whose page index refers to the present list.
void BookWindow::reloadOn(const QString& key)
{
    if (filling_ || !source_) return;
    pages_ = source_->pages();
    if (!layoutApplied_) applyLayout();
    // A new query lays the headings out again: dragged columns go back to their places.
    grid_->showColumnsInOrder();
    int idx = 0;
    for (int i = 0; i < pages_.size(); ++i)
        if (pages_[i].key == key) idx = i;
    // No page counts as shown until showPage() succeeds. Should it throw, the window is left
    // without a current page instead of pointing into the new list with an old index.
    pageIndex_ = -1;
    fillCombos();
    // An empty result still goes through showScreenRows() and onPageShown(), so the grid, the
    // strip and the book's own parts are cleared too.
    if (pages_.isEmpty()) {
        page_ = BookPage{};
        screen_ = 0;
        showScreenRows();
        lblPageInfo_->clear();
        onPageShown();
        return;
    }
    showPage(idx);
}

// Reads one page from the source and shows it. The page goes into a local first, so page_ and
// pageIndex_ keep the former page if the source throws. False means that nothing was started.
bool BookWindow::showPage(int index)
{
    // The pump below can deliver another page turn while this one is still reading; filling_ turns
    // it away.
    if (filling_ || !source_ || index < 0 || index >= pages_.size()) return false;
    if (!layoutApplied_) applyLayout();
    filling_ = true;
    // Clears a stop left from an earlier fill, which would otherwise end this one at once.
    stop_.reset();
    // Lets the stop button, repainting and a close request through while the source works, for up
    // to 50 ms a call.
    stop_.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
    // The engine's progress texts show in the window's own wait label when it has one, else
    // in the information line, while the page fills.
    const std::function<void(const QString&)> ownLabel = stop_.message;
    // Wraps the book's own message handler for this fill. The original is put back on both ways
    // out, since wrapping the wrapper would send one text through several layers after a few
    // pages.
    stop_.message = [this, ownLabel](const QString& text) {
        if (ownLabel) {
            ownLabel(text);
        } else {
            lblPageInfo_->setText(text);
            // Paints at once, as the source may not return to the event loop before its next step.
            lblPageInfo_->repaint();
        }
        Q_EMIT progressText(text);
    };
    cmdStop_->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BookPage p;
    bool ok = true;
    try {
        p = source_->page(pages_[index], style_, stop_);
    } catch (...) {
        // Everything set up for the fill is undone before the exception goes on; with filling_
        // left true the window would refuse every later page and would not close.
        ok = false;
        QApplication::restoreOverrideCursor();
        cmdStop_->setVisible(false);
        stop_.pump = nullptr;
        stop_.message = ownLabel;
        lblPageInfo_->setText(pageInfoText());
        filling_ = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    cmdStop_->setVisible(false);
    stop_.pump = nullptr;
    stop_.message = ownLabel;
    filling_ = false;
    if (!ok) return false;
    page_ = std::move(p);
    // A source may leave the reference empty. reload() finds the page again by this key, so it is
    // filled in from the list.
    if (page_.ref.key.isEmpty()) page_.ref = pages_[index];
    pageIndex_ = index;
    screen_ = 0;
    showScreenRows();
    // The box follows the page here, also when the turn came from a key or a search, without its
    // handler starting another load.
    updatingCombos_ = true;
    cboKM_->setCurrentIndex(index);
    updatingCombos_ = false;
    lblPageInfo_->setText(pageInfoText());
    onPageShown();
    Q_EMIT pageShown(index);
    // A close asked for during the fill was put off by closeWindow() or closeEvent(); now that
    // filling_ is false it can go through.
    if (closing_) closeWindow();
    return true;
}

bool BookWindow::showPageKey(const QString& key)
{
    for (int i = 0; i < pages_.size(); ++i)
        if (pages_[i].key == key) return showPage(i);
    return false;
}

// Translates the grid's row to the page's row by adding the start of the screen. With starts 0, 40
// and 80, row 5 of the second screen is page row 45. The pointer leads into page_.rows and is good
// until the page is replaced. Null when no row is current or the row lies past the screen's end.
const BookRow* BookWindow::currentRow() const
{
    const int r = grid_->currentRowIndex();
    const int first = screenStarts_.value(screen_, 0);
    const int end = screen_ + 1 < screenStarts_.size() ? screenStarts_[screen_ + 1] : int(page_.rows.size());
    return r >= 0 && first + r < end ? &page_.rows[first + r] : nullptr;
}

void BookWindow::setRowsPerScreen(int n)
{
    // A negative count is taken as 0. During a fill the number is just stored; showPage() applies
    // it when the rows arrive.
    screenRows_ = std::max(0, n);
    if (filling_) return;
    screen_ = 0;
    showScreenRows();
}

void BookWindow::showScreenRows()
{
    // The code below needs at least one start, also for a page without rows, since it indexes the
    // list and clamps to its last entry.
    screenStarts_ = ScreenStarts(page_.rows, screenRows_, screenStays_);
    screen_ = std::clamp(screen_, 0, int(screenStarts_.size()) - 1);
    // A screen runs to the next start, the last one to the end of the page: 65 rows with starts 0
    // and 40 give the second screen rows 40 to 64.
    const int first = screenStarts_[screen_];
    const int end = screen_ + 1 < screenStarts_.size() ? screenStarts_[screen_ + 1] : int(page_.rows.size());
    grid_->setRows(screenStarts_.size() == 1 ? page_.rows : page_.rows.mid(first, end - first));
    strip_->setScreens(int(screenStarts_.size()), screen_);
}

bool BookWindow::showScreen(int index)
{
    if (filling_ || index < 0 || index >= screenStarts_.size()) return false;
    screen_ = index;
    showScreenRows();
    grid_->setFocus();
    return true;
}

// Shows rows while a page is still being read, without touching page_. The final rows come through
// showScreenRows().
void BookWindow::showFillRows(const QVector<BookRow>& rows)
{
    const QVector<int> starts = ScreenStarts(rows, screenRows_, screenStays_);
    if (starts.size() == 1) {
        // Until a second screen begins the grid takes the rows as they grow. After that it holds
        // the full first screen, and later calls change the strip alone.
        grid_->setRows(rows);
    } else if (grid_->Rows() != starts[1]) {
        grid_->setRows(rows.mid(0, starts[1]));
    }
    strip_->setScreens(int(starts.size()), 0);
}

// ---- commands ----

void BookWindow::rSetup() { BookPrintSetup(*prn_, formatKey()); }

// Print, preview and output wait for the rows of a page that fills (a half-read page is never
// printed); some books also refuse an empty page.
bool BookWindow::printable() const { return !filling_ && !(printNeedsRows_ && grid_->Rows() == 0); }

void BookWindow::rPrint()
{
    if (!printable()) return;
    ShowPrintError(printPage(BookPrinter), 1);
}

void BookWindow::rPreview()
{
    if (!printable()) return;
    ShowPrintError(printPage(BookPreview), 2);
}

void BookWindow::rDataOut()
{
    if (!printable()) return;
    ShowPrintError(exportTo(), 3);
}

void BookWindow::rFind()
{
    bool ok = false;
    // Pages are found by their box's caption only where the box is shown.
    const QString prompt = cboKM_->isVisibleTo(this) ? lblPage_->text() + QStringLiteral("或内容：") : QStringLiteral("内容：");
    const QString text = QInputDialog::getText(this, QStringLiteral("定位"), prompt, QLineEdit::Normal, lastFind_, &ok);
    if (!ok || text.trimmed().isEmpty()) return;
    lastFind_ = text.trimmed();
    findText(lastFind_);
}

// Looks through the other pages first, by start of key or part of caption, and opens the first
// match. Only when no page matches does it search the cells in the grid.
bool BookWindow::findText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || filling_) return false;
    const int n = int(pages_.size());
    for (int k = 1; k <= n; ++k) {
        // Starts behind the current page and wraps: on page 2 of five (counted from 0) the order
        // is 3, 4, 0, 1. With no current page, -1, it starts at 0.
        const int i = (pageIndex_ + k) % n;
        if (i == pageIndex_) break;
        if (pages_[i].key.startsWith(t) || pages_[i].caption.contains(t)) return showPage(i);
    }
    const int rows = grid_->Rows();
    const int from = grid_->currentRowIndex();
    for (int k = 1; rows > 0 && k <= rows; ++k) {
        // Begins below the current row and comes to that row last, so repeating the search moves
        // on to the next hit. With no current row, -1 + 1 + rows wraps to row 0.
        const int r = (from + k + rows) % rows;
        for (int c = 0; c < grid_->Cols(); ++c) {
            // Hidden columns are passed over, so a hit is in a column the user can see.
            if (grid_->ColWidth(c) > 0 && grid_->TextMatrix(r, c).contains(t)) {
                grid_->setCurrentRowIndex(r);
                return true;
            }
        }
    }
    ui::MsgBox(QStringLiteral("没有找到该记录！"), ui::vbInformation, QStringLiteral("提示信息"));
    return false;
}

void BookWindow::setPageCaption(const QString& caption) { lblPage_->setText(caption); }

QHBoxLayout* BookWindow::infoBar()
{
    // Created on first use, right below the heading, so a book that does not ask for it has no
    // empty line there. The root layout owns it.
    if (!info_) {
        info_ = new QHBoxLayout;
        root_->insertLayout(root_->indexOf(lblHead_) + 1, info_);
    }
    return info_;
}

QString BookWindow::pageInfoText() const
{
    // The account head that only says the page again ("科目：1001 库存现金" beside the box's
    // "1001 库存现金") leaves the line empty.
    const QString km = page_.head.value(QStringLiteral("Km"));
    QString bare = km.trimmed();
    // Both the full-width and the plain colon occur as a prefix, and the comparison is made
    // without either.
    for (const QString& p : {QStringLiteral("科目："), QStringLiteral("科目:")})
        if (bare.startsWith(p)) bare = bare.mid(p.size()).trimmed();
    return bare == cboKM_->currentText().trimmed() ? QString() : km;
}

void BookWindow::restoreWidths()
{
    // The order is restored first, so that c means the same column in the grid as in the layout.
    grid_->showColumnsInOrder();
    const BookLayout& l = grid_->bookLayout();
    for (int c = 0; c < l.count(); ++c) grid_->setColWidthTwips(c, l.columns[c].width);
}

void BookWindow::rHelp()
{
    if (bookServices().help) bookServices().help(helpTopic_.isEmpty() ? caption_ : helpTopic_);
}

void BookWindow::rExit() { closeWindow(); }

void BookWindow::closeWindow()
{
    if (filling_) {
        // Stop the fill; the window closes when it returns.
        closing_ = true;
        // Closing now would destroy the window while the source's page() is still running on it.
        // showPage() sees closing_ and calls this again.
        stop_.stop();
        return;
    }
    // Inside the main window the MDI frame is closed, which takes this widget with it; a window
    // shown on its own closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

QMap<QString, QString> BookWindow::printHead() const
{
    QMap<QString, QString> h = page_.head;
    // A source that gives its own heading keeps it; the window's caption stands in otherwise.
    if (!h.contains(QStringLiteral("Header"))) h[QStringLiteral("Header")] = caption_;
    return h;
}

// Collects everything a print needs from the window as it stands now, so printer, preview and PDF
// get the same job and differ in the action alone.
BookPrintJob BookWindow::pageJob() const
{
    BookPrintJob job;
    job.tableKey = printTable_.isEmpty() ? QStringLiteral("GLBook") : printTable_;
    job.formatKey = formatKey();
    job.head = printHead();
    job.grid = grid_;
    job.header = grid_;
    // The last frozen column's index: two frozen columns give 1, and none gives 0 instead of -1.
    job.repeatEnd = std::max(0, grid_->bookLayout().fixedCols - 1);
    // Every page across carries the frozen columns (the first alone too) and those the book
    // names beside them.
    const BookLayout& l = grid_->bookLayout();
    for (int c = 0; c < l.fixedCols && c < l.count(); ++c) job.repeatCols << c;
    // Names from the layout are checked against the column count and against those already listed,
    // so a column is repeated once at most.
    for (int c : l.repeatCols)
        if (c >= 0 && c < l.count() && !job.repeatCols.contains(c)) job.repeatCols << c;
    job.fitWidth = printFitWidth_;
    job.skipHiddenRows = printShownRowsOnly_;
    job.docName = caption_;
    if (printMarkedTail_) setMarkedTail(job, sys_.get());
    else if (sys_) job.tail = bookTailValues(sys_.get());
    return job;
}

long BookWindow::printPage(int action)
{
    return RunBookPrint(*prn_, pageJob(), action);
}

long BookWindow::printToPdf(const QString& path)
{
    return RunBookPrint(*prn_, pageJob(), BookPdf, path);
}

// One caption for each visible column. A name set by the book comes first; otherwise the group
// heading is put before the caption, for all groups or for those listed in exportGroups_.
QStringList BookWindow::exportCaptions() const
{
    QStringList out;
    const BookLayout& l = grid_->bookLayout();
    // The columns in the order shown.
    for (int c = 0; c < l.count(); ++c) {
        if (grid_->ColWidth(c) == 0) continue;
        const BookColumn& col = l.columns[grid_->columnAt(c)];
        if (exportNames_.contains(col.name)) out << exportNames_.value(col.name);
        else if (!exportGroups_ || exportGroups_->contains(col.group)) out << col.group + col.caption;
        else out << col.caption;
    }
    return out;
}

// Feeds the export in a fixed order of calls: -1 announces the number of columns, 0 onwards
// describes each one, -2 finishes. The first non-zero result ends the sequence and is returned.
long BookWindow::exportTo(const QString& path)
{
    const BookLayout& l = grid_->bookLayout();
    const QStringList captions = exportCaptions();
    prn_->objrtpBodyGrid = grid_;
    prn_->objrtpHeader = nullptr;
    prn_->strrtpExportFile = path;
    long rc = prn_->rtpPrintToFile(-1, QString(), 10, captions.size());
    int k = 0;
    for (int c = 0; rc == 0 && c < l.count(); ++c) {
        const int w = grid_->ColWidth(c);
        // The same test as in exportCaptions(). Both loops have to skip the same columns, or
        // captions[k] would belong to another column or run past the list.
        if (w == 0) continue;
        const BookColumn& col = l.columns[grid_->columnAt(c)];
        // Without a set export width the grid's is divided by 90, at least 1: a width of 1800
        // gives 20 characters.
        const int chars = col.exportWidth > 0 ? col.exportWidth : std::max(1, w / 90);
        rc = prn_->rtpPrintToFile(k, captions[k], col.kind, chars);
        ++k;
    }
    if (rc == 0) rc = prn_->rtpPrintToFile(-2, QString(), 0, 0);
    prn_->strrtpExportFile.clear();
    return rc;
}

// ---- events ----

void BookWindow::showEvent(QShowEvent* e)
{
    // Waits for the first show, when the derived window has added its commands and its tool
    // layout.
    if (!toolbarBuilt_) rebuildToolbar(true);
    QWidget::showEvent(e);
}

// Handles the paging, row and closing keys for the grid. They are swallowed even when there is
// nothing to do, so Page Up on the first page does not fall through to scrolling the grid.
bool BookWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_PageUp:
            if (pageIndex_ > 0) runGuarded([this] { showPage(pageIndex_ - 1); });
            return true;
        case Qt::Key_PageDown:
            if (pageIndex_ + 1 < pages_.size()) runGuarded([this] { showPage(pageIndex_ + 1); });
            return true;
        case Qt::Key_Home:
        case Qt::Key_End: {
            // The first or last row shown (rows a style or a filter hides are passed over).
            const bool home = k->key() == Qt::Key_Home;
            // When every row is hidden, r runs off the end and the current row stays as it is; the
            // same holds for an empty grid, where End starts at -1.
            int r = home ? 0 : grid_->Rows() - 1;
            while (r >= 0 && r < grid_->Rows() && grid_->isRowHidden(r)) r += home ? 1 : -1;
            if (r >= 0 && r < grid_->Rows()) grid_->setCurrentRowIndex(r);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!defaultDrill_.isEmpty()) runCommand(defaultDrill_);
            return true;
        case Qt::Key_Escape:
            closeWindow();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void BookWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // By default the menu opens from the grid alone; with the flag set it also opens over the rest
    // of the window.
    if (!menuOverStrips_) {
        QWidget::contextMenuEvent(e);
        return;
    }
    PopupRightMenu(this, menuKeywords());
}

bool BookWindow::bookKeys(QKeyEvent* e, const QString& f3Command)
{
    // F3 and Ctrl+P do what their buttons do, only while those are on.
    if (e->key() == Qt::Key_F3 && !f3Command.isEmpty()) {
        if (commandButtonOn(this, f3Command)) runCommand(f3Command);
        // The key counts as used even with its button off, so it does not reach another handler.
        return true;
    }
    if (calendarCalculatorKey(e)) return true;
    if (ctrlP_ && e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        if (commandButtonOn(this, QStringLiteral("rPrint"))) runCommand(QStringLiteral("rPrint"));
        return true;
    }
    return false;
}

// Takes the keys that the focused box left unhandled. Escape is repeated here because the grid's
// filter covers the grid alone.
void BookWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    // F1: the window's help, as its 帮助 opens it.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && runCommand(QStringLiteral("rHelp"))) return;
    if (bookKeys(e, f3Command_)) return;
    QWidget::keyPressEvent(e);
}

void BookWindow::showMonthAndUnits(const QMap<QString, QString>& head)
{
    // The month leads, followed by the quantity unit and the currency, each only when the page
    // head has it.
    QStringList labels{head.value(QStringLiteral("Month"))};
    for (const char* k : {"SL", "WB"})
        if (!head.value(QLatin1String(k)).isEmpty()) labels << head.value(QLatin1String(k));
    pageLabel()->setText(labels.join(QStringLiteral("    ")));
    pageCombo()->setToolTip(pageCombo()->currentText());
}

// The code is what stands before the first space: "1001 库存现金" gives "1001".
QString BookWindow::pageAccountCode() const { return LeftOfChar(pageCombo()->currentText().trimmed(), QLatin1Char(' ')); }

void BookWindow::reloadAt(const QString& key)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
    // Straight to the page of key: the first page is not loaded (nor refused) first.
    reloadOn(key);
}

void BookWindow::whileBusy(const std::function<void()>& work)
{
    // Undoes the busy state in its destructor, so the cursor and the toolbar come back also when
    // work throws. An exception still goes on to the caller.
    struct Restore {
        BookWindow* w;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            if (w->toolBar()) w->toolBar()->setEnabled(true);
        }
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (toolBar()) toolBar()->setEnabled(false);
    Restore restore{this};
    work();
}

bool BookWindow::calendarCalculatorKey(QKeyEvent* e)
{
    // The lambda holds its own shared pointer, which keeps the session alive for as long as the
    // callable is kept. Without a session it answers with an invalid date.
    std::shared_ptr<SysObject> sys = sys_;
    return AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys ? sys->Periods().MonthDate(i, which) : QDate(); });
}

void BookWindow::closeEvent(QCloseEvent* e)
{
    // Covers a close that does not come through closeWindow(), such as the frame's button. The
    // event is refused now, and showPage() closes the window after the fill.
    if (filling_) {
        closing_ = true;
        stop_.stop();
        e->ignore();
        return;
    }
    // Done while the grid and the session are still there; an error in it does not stop the
    // closing.
    saveWidths();
    // A close event can come more than once for the same window, and the task may be ended just
    // once.
    if (!taskEnded_) {
        taskEnded_ = true;
        bool ended = true;
        try {
            // The task ends in the session this window was opened on. An exception leaves ended
            // true, so the window closes without a message.
            ended = bookTask(taskId_, 0, sys_.get());
        } catch (const std::exception&) {
        }
        // A refused end is reported only by books that have set a text for it; the window closes
        // either way.
        if (!ended && !taskEndFailure_.isEmpty()) ui::MsgBox(taskEndFailure_, ui::vbInformation, QStringLiteral("提示信息"));
    }
    QWidget::closeEvent(e);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

// Reads a toolbar from a line of captions parted by spaces, with "|" for a separator. Each caption
// takes the first button of that name, and a caption not in the table is skipped.
QList<BookTool> bookToolRow(const QString& row, std::span<const BookToolButton> buttons)
{
    QList<BookTool> out;
    for (const QString& c : row.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("|")) {
            out << BookTool{};
            continue;
        }
        for (const BookToolButton& b : buttons)
            if (c == QString::fromUtf8(b.caption)) {
                out << BookTool{QLatin1String(b.command), b.tip ? QString::fromUtf8(b.tip) : QString(), b.picture, b.stays};
                break;
            }
    }
    return out;
}

} // namespace gl::books

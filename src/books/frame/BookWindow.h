#pragma once
// The window frame every book shares: an MDI child with its toolbar (Toolbar1), the page
// combo (cboKM) with its label (lblKm), the page-style combo (cboStyle), the title (lblHead)
// and the information line (lblPageInfo), the page grid with its two-row caption (KvgridSP1), the print control
// (RTPrn1) and a stop button for long fills (cmdStop).
//
// A book plugs in by giving the frame its engine (a BookSource: layout per page style,
// ordered page keys, rows of one page) and by registering the commands it adds beside the
// frame's own (rSetup, rPrint, rPreview, rDataOut, rFind, rHelp, rExit, TBReDraw). Every
// command answers the toolbar and the right-click menu; errors are shown, never thrown.
//
// Keys: arrows move in the grid; PgUp/PgDn show the previous/next page; Home/End the first
// and last row; Enter runs the default drill; Esc closes the window and ends its task.
#include "books/frame/BookCommands.h"
#include "books/frame/BookModel.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <span>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books {

class BookGrid;
class BookScreenStrip;
struct BookPrintJob;

// A button of a toolbar laid out by its book: the command it runs, its tooltip and its
// picture. An empty command is a separator.
struct BookTool {
    QString command;  // "rSetup"
    QString tip;      // "" the button's caption
    int picture = 0;  // the program's picture number (bookPicture); 0 the command's own
    bool stays = false; // a button that stays down when pressed and comes up at the next press
};

// A row of a book's button table: the caption that names it in a row text, the command, the
// tooltip (null: the caption), the picture and whether it stays down.
struct BookToolButton {
    const char* caption;
    const char* command;
    const char* tip;
    int picture;
    bool stays = false;
};

// The toolbar of a row text, left to right: captions separated by spaces, "|" a separator;
// each caption is the first button of the table that has it, a caption without one is left out.
QList<BookTool> bookToolRow(const QString& row, std::span<const BookToolButton> buttons);

class BookWindow : public QWidget, public BookCommands {
    Q_OBJECT
public:
    // caption: the window's caption and print title ("总账").
    explicit BookWindow(const QString& caption, QWidget* parent = nullptr);
    ~BookWindow() override;

    // ---- set-up by the book ----
    void setSession(std::shared_ptr<SysObject> sys);
    SysObject* session() const { return sys_.get(); }
    // The engine. Call reload() to show its pages.
    void setSource(std::shared_ptr<BookSource> source);
    BookSource* source() const { return source_.get(); }
    // Task ended when the window closes ("GL0301").
    void setTaskId(const QString& functionId) { taskId_ = functionId; }
    QString taskId() const { return taskId_; }
    // Said (information, "提示信息") when the task cannot be ended on closing; empty: nothing said.
    void setTaskEndFailureText(const QString& text) { taskEndFailure_ = text; }
    // Id under which column widths are kept per page style (default: the task id).
    void setWidthKey(const QString& functionId) { widthKey_ = functionId; }
    QString widthKey() const { return widthKey_.isEmpty() ? taskId_ : widthKey_; }
    // Print: format key base ("GLZz"; the style suffix is appended) and the name of the head
    // and tail tables (key + "Head", key + "Tail"; default: the base). A book of one page
    // set-up for all its styles passes styled false: its key stands as given.
    void setPrintKey(const QString& formatBase, const QString& tableKey = QString(), bool styled = true);
    // Format key of the current style: base + "Je", "Sl", "Wb" or "SlWb"; the keys of one
    // set-up for every style (GLXs, GLRbb, ..., and those set unstyled) as they stand.
    QString formatKey() const;
    // Styles offered in cboStyle (default: all four).
    void setStyles(const QList<PageStyle>& styles);
    // Upper captions put before the lower ones in the page output (default: every one), and a
    // column's own caption there by the column's name.
    void setExportGroups(const QStringList& groups) { exportGroups_ = groups; }
    void setExportCaption(const QString& column, const QString& caption) { exportNames_[column] = caption; }
    // The debit, credit and balance groups (not the year over month and day).
    static QStringList moneyGroups() { return {QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额")}; }
    // Keywords of the right-click menu (default: every registered command with separators).
    void setMenuKeywords(const QStringList& keywords) { menuKeywords_ = keywords; }
    QStringList menuKeywords() const;
    // The right-click menu opens over the title and the strips around the grid (its labels,
    // the stop button, the free space) as well as over the grid: a right click that no
    // control of the window takes for itself.
    void setMenuOverStrips(bool on) { menuOverStrips_ = on; }
    // Print narrowed to the page's width (in the orientation of its set-up) instead of pages
    // across, the columns that are empty on every row left out: for reports of many columns.
    void setPrintFitWidth(bool on) { printFitWidth_ = on; }
    // The page print leaves out the rows the window hides (a filter's): it prints what shows.
    void setPrintShownRowsOnly(bool on) { printShownRowsOnly_ = on; }
    // The page print ends with the marked tail (核算单位, print date, maker, the program's mark).
    void setPrintMarkedTail(bool on) { printMarkedTail_ = on; }
    // Caption of the page combo's label (default "科目").
    void setPageCaption(const QString& caption);
    // The topic its 帮助 and F1 open the help at (default: the caption).
    void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
    QString helpTopic() const { return helpTopic_.isEmpty() ? caption_ : helpTopic_; }
    // The book keys every window answers (bookKeys): F3 runs f3Command (default "rSearch";
    // empty: F3 is no key of the window) and Ctrl+P rPrint unless ctrlP is false, each while
    // its button is on; F7 and F9 always.
    void setBookKeys(const QString& f3Command, bool ctrlP = true)
    {
        f3Command_ = f3Command;
        ctrlP_ = ctrlP;
    }
    // Command run by Enter and a double click on a row ("rDrillMXZ", "rDrillPZ", ...).
    void setDefaultDrill(const QString& commandName) { defaultDrill_ = commandName; }
    // Registers a command guarded against errors and adds it to the toolbar (caption: short
    // toolbar text; empty: the menu caption).
    void addCommand(const QString& name, std::function<void()> fn, const QString& toolCaption = QString());
    // Takes a command of the frame off a book that does not offer it (toolbar and menu).
    void removeCommand(const QString& name);
    // Keeps a command off the toolbar: the book offers it in its right-click menu only.
    void setMenuOnly(const QString& name) { menuOnly_.insert(name); }
    // The toolbar's buttons in the book's own order, with its tips and pictures (default: the
    // commands in menu order). Commands the window does not offer are passed over; a command
    // on the toolbar that the list leaves out goes before 帮助.
    void setToolLayout(const QList<BookTool>& tools);
    // Shows a button that stays down (BookTool::stays) pressed or up, as its command's state is;
    // kept for a toolbar laid out later.
    void setToolPressed(const QString& command, bool down);

    // ---- state ----
    PageStyle pageStyle() const { return style_; }
    void setPageStyle(PageStyle style);
    int pageCount() const { return int(pages_.size()); }
    int pageIndex() const { return pageIndex_; }
    const QVector<BookPageRef>& pageRefs() const { return pages_; }
    // Shows a page (index into the page list); false when out of range or stopped.
    bool showPage(int index);
    bool showPageKey(const QString& key);
    // Reads the page list again and shows the page with the current key (or the first).
    void reload();
    const BookPage& currentPage() const { return page_; }
    // The row of the page the grid's current row shows.
    const BookRow* currentRow() const;
    // Screens of a page (the page grids): at most n rows a screen, ten screens, the tenth
    // taking the rest; 0 (the default) shows the whole page at once. The page shown starts
    // again at its first screen.
    void setRowsPerScreen(int n);
    int rowsPerScreen() const { return screenRows_; }
    int screenCount() const { return int(screenStarts_.size()); }
    int screenIndex() const { return screen_; }
    // Shows a screen of the page shown (the page button's click); false out of range or while
    // a page fills.
    bool showScreen(int index);
    BookScreenStrip* screenStrip() const { return strip_; }
    BookGrid* grid() const { return grid_; }
    print::RTPrn* printControl() const { return prn_; }
    QComboBox* pageCombo() const { return cboKM_; }
    QComboBox* styleCombo() const { return cboStyle_; }
    QToolBar* toolBar() const { return toolbar_; }
    // Column widths of the current style back to the book's defaults (kept on close).
    void restoreWidths();
    // Find: the next page (after the current, wrapping) whose key or caption holds the text,
    // else the next row of the page that holds it. False with "没有找到该记录！" otherwise.
    bool findText(const QString& text);
    // True while a page is being filled.
    bool isFilling() const { return filling_; }
    // True once the window has closed with its task (closed while it filled: once the fill
    // stopped); it goes when events next run, and no caller may show it again.
    bool hasClosed() const { return taskEnded_; }
    BookStop& stopFlag() { return stop_; }

    // ---- commands ----
    virtual void rSetup();
    virtual void rPrint();
    virtual void rPreview();
    virtual void rDataOut();
    virtual void rFind();
    virtual void rHelp();
    virtual void rExit();
    void TBReDraw();

    // ---- print and export of the page shown ----
    // Head items of the print (Header, Month, Km, Bm, SL, WB, BB): the page's head, the
    // caption as Header when the page gives none.
    virtual QMap<QString, QString> printHead() const;
    // action 1 preview, 2 print; returns the print code (0 done).
    long printPage(int action);
    long printToPdf(const QString& path);
    // Writes the visible columns of the page to a file (.xlsx, or .csv by suffix); an empty
    // path asks for one. Returns the print code (0 done).
    long exportTo(const QString& path = QString());
    // Captions of the exported columns (upper caption + lower caption; a book may name them
    // its own way).
    virtual QStringList exportCaptions() const;

Q_SIGNALS:
    void pageShown(int index);
    // A progress text of the fill under way (shown in the information line meanwhile).
    void progressText(const QString& text);

protected:
    // Row for the subclass's own condition controls, above the grid.
    QHBoxLayout* topBar() const { return top_; }
    // Line of information labels (months, unit, currency) right under the heading, made on
    // first use.
    QHBoxLayout* infoBar();
    QLabel* titleLabel() const { return lblHead_; }
    // The information line beside the page box (lblPageInfo): by default the page's account
    // head unless the page box already shows it; books write their month or date texts here.
    QLabel* pageLabel() const { return lblPageInfo_; }
    // The page box's own label (lblKm, "科目" unless setPageCaption changed it).
    QLabel* pageBoxLabel() const { return lblPage_; }
    // Called after a page is shown (labels of the book).
    virtual void onPageShown() {}
    // Rows that stay on the screen of the row above them (the totals a book ends with).
    void setScreenTail(std::function<bool(const BookRow&)> staysWithAbove) { screenStays_ = std::move(staysWithAbove); }
    // The rows read so far while a page fills: the grid shows those of the first screen.
    void showFillRows(const QVector<BookRow>& rows);
    // Print, preview and output do nothing while a page fills or on a page without rows.
    void setPrintNeedsRows(bool on) { printNeedsRows_ = on; }
    bool printable() const;
    // The page label of a ledger: the head's month text, then its unit and currency texts; the
    // page box's text as its tip.
    void showMonthAndUnits(const QMap<QString, QString>& head);
    // The account code of the page box's text.
    QString pageAccountCode() const;
    // A new condition shown: the window maximized in the work area, the pages read again, the
    // page of key shown (else the first); no other page is read on the way.
    void reloadAt(const QString& key);
    // Runs work (a drill) under the wait cursor with the toolbar disabled.
    void whileBusy(const std::function<void()>& work);
    // F7 the accounting calendar of the login year, F9 the calculator; true when handled.
    // For the book windows that offer both keys.
    bool calendarCalculatorKey(QKeyEvent* e);
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The book keys: F3 runs f3Command (none when empty), F7 the accounting calendar, F9 the
    // calculator, Ctrl+P rPrint (unless setBookKeys took it off). True when the key was one of
    // them. The frame answers them with the window's own set (setBookKeys) when the window
    // leaves a key to it.
    bool bookKeys(QKeyEvent* e, const QString& f3Command);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    // The print job of the page shown; a book with head and tail tables of its own adds them.
    virtual BookPrintJob pageJob() const;

    // The source's columns changed (another class, other list columns): the widths of the grid
    // are kept and the grid is laid out again at the next fill.
    void layoutAgain();
    // Kept column widths per page style: what of the grid's widths is stored (default: every
    // column), and the width each column of a new layout takes from what was stored (default:
    // column for column when the count matches; 0 or a missing entry keeps the default).
    virtual QList<int> widthsToKeep(const BookLayout& shown, const QList<int>& gridWidths) const;
    virtual QList<int> keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const;
    // Called when the widths of the page style shown are kept (on a style change and on
    // closing), with the grid's widths (0 for a hidden column): a book that keeps more of its
    // layout (an output layout) keeps it here.
    virtual void widthsSaved(const QList<int>& gridWidths) { Q_UNUSED(gridWidths); }

private:
    // Reads the page list again and shows the page of key (or the first).
    void reloadOn(const QString& key);
    void applyLayout();
    void saveWidths();
    void rebuildToolbar(bool captions);
    void runGuarded(const std::function<void()>& fn);
    void fillCombos();
    void closeWindow();
    QString pageInfoText() const;
    // The grid takes the rows of the screen shown; the page buttons follow.
    void showScreenRows();

    QString caption_;
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<BookSource> source_;
    QString taskId_, widthKey_, printBase_, printTable_, defaultDrill_, helpTopic_;
    bool printStyled_ = true;
    QString f3Command_ = QStringLiteral("rSearch");
    bool ctrlP_ = true;
    QStringList menuKeywords_;
    QSet<QString> menuOnly_;
    QList<PageStyle> styles_;
    PageStyle style_ = PageStyle::Je;
    QVector<BookPageRef> pages_;
    int pageIndex_ = -1;
    BookPage page_;
    BookStop stop_;
    bool filling_ = false;
    bool printNeedsRows_ = false;
    bool closing_ = false;
    bool taskEnded_ = false;
    QString taskEndFailure_;
    bool toolbarBuilt_ = false;
    bool toolbarCaptions_ = true;
    bool layoutApplied_ = false;
    bool updatingCombos_ = false;
    bool printFitWidth_ = false;
    bool printShownRowsOnly_ = false;
    bool printMarkedTail_ = false;
    bool menuOverStrips_ = false;
    QString lastFind_;
    QMap<QString, QString> toolCaptions_;
    QStringList toolOrder_;
    QList<BookTool> toolLayout_;
    QMap<QString, bool> toolDown_;

    QVBoxLayout* root_ = nullptr;
    QHBoxLayout* top_ = nullptr;
    QHBoxLayout* info_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* lblHead_ = nullptr;
    QLabel* lblPageInfo_ = nullptr;
    QLabel* lblPage_ = nullptr;
    QComboBox* cboKM_ = nullptr;
    QComboBox* cboStyle_ = nullptr;
    std::optional<QStringList> exportGroups_;
    QMap<QString, QString> exportNames_;
    QPushButton* cmdStop_ = nullptr;
    BookGrid* grid_ = nullptr;
    print::RTPrn* prn_ = nullptr;
    BookScreenStrip* strip_ = nullptr;
    int screenRows_ = 0;
    QVector<int> screenStarts_{0};
    int screen_ = 0;
    std::function<bool(const BookRow&)> screenStays_;
};

} // namespace gl::books

/*
 * Shows the daily report of one date as a single page and keeps at most one window of each kind
 * within reach of the condition dialog. setQuery hands the query to the RbbSource shared with the
 * frame and reloads; the source computes the rows and heading texts, and onPageShown then sets
 * title, date and yesterday's columns. The 昨日 button has a state of its own beside the one last
 * laid out, because it may be pressed while the report is still filling. Most commands test
 * isFilling() first and do nothing during a fill.
 */
#include "books/daily/frmrbb.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/daily/frmRbD.h"
#include "books/daily/frmrbbcond.h"
#include "platform/session/SysObject.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace gl::books::daily {

namespace {
QPointer<frmrbb>& current(int kind)
{
    // A QPointer turns null when its window is destroyed, so a closed report leaves no dangling
    // pointer here. Funds use slot 1; any other kind value falls into slot 0.
    static QPointer<frmrbb> w[2];
    return w[kind == rbbFunds ? 1 : 0];
}
} // namespace

frmrbb* openRbbWindow(int kind) { return ofBookSession(current(kind).data()); }

// The layout includes yesterday's columns whatever the button says. applyYesterday hides them by
// width alone, so the column indexes stay the same in both states.
BookLayout RbbSource::layout(PageStyle) const { return rbbLayout(true); }

QVector<BookPageRef> RbbSource::pages()
{
    // Until setQuery has run there is no date to report on, so the list of pages is empty.
    if (!hasQuery_) return {};
    return {BookPageRef{QStringLiteral("rbb"), rbbTitle(kind_)}};
}

BookPage RbbSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    const RbbReport r = RbbCompute(*sys_, q_, &stop);
    p.rows = RbbGridRows(r);
    p.head.insert(QStringLiteral("Header"), kind_ == rbbFunds ? QStringLiteral("资金日报表") : QStringLiteral("日 报 表"));
    p.head.insert(QStringLiteral("Month"), QStringLiteral("日期:") + q_.date.toString(QStringLiteral("yyyy.MM.dd")));
    p.head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
    return p;
}

frmrbb::frmrbb(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookWindow(rbbTitle(kind), parent), kind_(kind == rbbFunds ? rbbFunds : rbbDaily)
{
    setObjectName(QStringLiteral("frmrbb"));
    setExportCaption(QStringLiteral("ed_c"), QStringLiteral("余额方向"));
    // Without a session from the caller the current book session is taken. It may still be null,
    // which is why the saved widths are loaded under a test of sys_.
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    src_ = std::make_shared<RbbSource>(sys_, kind_);
    setSource(src_);
    setTaskId(rbbFunctionId(kind_));
    setHelpTopic(kind_ == rbbFunds ? QStringLiteral("90200217") : QStringLiteral("90200122"));
    setPrintKey(QStringLiteral("GLRbb"), QStringLiteral("Rbbprn"));
    setPrintMarkedTail(true);
    // Print, preview and output wait for the report: nothing while it fills or when it has no row.
    setPrintNeedsRows(true);
    setStyles({PageStyle::Je});
    styleCombo()->setVisible(false);
    pageCombo()->setVisible(false);
    setPageCaption(QString());
    addCommand(QStringLiteral("rRbd"), [this] { rRbd(); }, QStringLiteral("日报"));
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rLastDay"), [this] { rLastDay(); }, QStringLiteral("昨日"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    setDefaultDrill(QStringLiteral("rRbd"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("rbd"), QStringLiteral("se3"), QStringLiteral("search"),
                     QStringLiteral("se5"), QStringLiteral("lastday"), QStringLiteral("restore"), QStringLiteral("se8"),
                     QStringLiteral("help"), QStringLiteral("exit")});
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rRbd", "打印日报单", 213}, {}, {"rSearch", {}, 122}, {},
                   {"rLastDay", "查看昨日数据", 214, true}, {"rRestore", "还原列宽", 248}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // Yesterday's columns come up as they were left: shown when a width was kept for them.
    if (sys_) {
        try {
            // One width above 0 is enough: saved widths of 0 and 900 start with the columns shown,
            // 0 and 0 with them hidden. A list too short to reach rbMb, or an exception while
            // loading, also starts them hidden.
            const QList<int> saved = sys_->LoadColWidths(rbbFunctionId(kind_), 0);
            yesterday_ = saved.size() > rbMb && (saved[rbDirB] > 0 || saved[rbMb] > 0);
        } catch (const std::exception&) {
            yesterday_ = false;
        }
    }
    // Both flags start equal, so the button and the columns agree before the first fill.
    lastDayDown_ = yesterday_;
    setToolPressed(QStringLiteral("rLastDay"), lastDayDown_);
    // A newer window of the same kind takes over the slot, and openRbbWindow then looks at that
    // one.
    current(kind_) = this;
}

frmrbb::~frmrbb() = default;

void frmrbb::setQuery(const RbbQuery& q)
{
    // The query must reach the source before reload(), since pages() and page() read it from
    // there.
    src_->setQuery(q);
    reload();
}

QString frmrbb::dateText() const { return QStringLiteral("日期:") + query().date.toString(QStringLiteral("yyyy.MM.dd")); }

void frmrbb::onPageShown()
{
    titleLabel()->setText(rbbTitle(kind_));
    pageLabel()->setText(dateText());
    // The report takes commands again: the columns follow 昨日 as it stands now.
    yesterday_ = lastDayDown_;
    applyYesterday();
}

void frmrbb::applyYesterday()
{
    const BookLayout l = rbbLayout(true);
    // A width of 0 hides a column. When showing, a column that already has a width keeps it, so
    // one dragged to 900 twips stays at 900; one at 0 gets its width from the layout.
    for (int c : {int(rbDirB), int(rbMb)}) {
        if (!yesterday_) grid()->setColWidthTwips(c, 0);
        else if (grid()->colWidthTwips(c) == 0) grid()->setColWidthTwips(c, l.columns[c].width);
    }
}

void frmrbb::rLastDay()
{
    // The button turns over even while the report fills; the columns follow it only when the
    // window takes commands again, once the report is filled.
    lastDayDown_ = !lastDayDown_;
    setToolPressed(QStringLiteral("rLastDay"), lastDayDown_);
    if (isFilling()) return;
    yesterday_ = lastDayDown_;
    applyYesterday();
}

void frmrbb::rRestore()
{
    if (isFilling()) return;
    // Standard widths come first and the button's state after them, so that 昨日 has the last word
    // on whether its columns show.
    restoreWidths();
    yesterday_ = lastDayDown_;
    applyYesterday();
}

BookPrintJob frmrbb::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    // Every page across repeats the account's code and name.
    job.repeatCols.clear();
    job.repeatEnd = rbName;
    return job;
}

void frmrbb::rSetup()
{
    if (isFilling()) return;
    BookWindow::rSetup();
}

void frmrbb::rSearch()
{
    if (isFilling()) return;
    // The dialog gets this window and its query, so it opens with the conditions on screen and OK
    // refills the same report. With WA_DeleteOnClose exec() deletes the dialog before it returns,
    // so d must not be used afterwards.
    auto* d = new frmrbbcond(sys_, kind_, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindow(this);
    d->setQuery(query());
    d->exec();
}

void frmrbb::rRbd()
{
    if (isFilling() || grid()->bookRows().isEmpty()) return;
    // The current row can lie outside the rows, for example when nothing is selected, so it is
    // checked before it is used as an index.
    const int r = grid()->currentRowIndex();
    const QVector<BookRow>& rows = grid()->bookRows();
    if (r < 0 || r >= rows.size()) return;
    // Not on the total line nor on a currency total line.
    if (rows[r].kind == BookRowKind::Total) return;
    frmRbD slip(this);
    slip.exec();
}

void frmrbb::keyPressEvent(QKeyEvent* e)
{
    // A key that bookKeys has handled goes no further; the others get the window's usual
    // treatment.
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::daily

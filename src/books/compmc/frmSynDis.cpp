/*
 * Shows one definition computed over a span of months as a single page of rows. The caller first
 * sets the window's public condition fields; runQuery then copies them into the source, which lays
 * out the columns and later hands the engine's rows to the frame in batches, repainting the grid
 * as they come. A definition that cannot be computed leaves its text in the source's error field,
 * which runQuery shows once the fill is over. Live windows are registered in a shared list, so
 * that other code can tell which definitions are on screen.
 */
#include "books/compmc/frmSynDis.h"

#include "books/compmc/frmSynCond.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <stdexcept>

namespace gl::books::compmc {

namespace {
// The entries are QPointers, which turn null when their window is destroyed, so a stale entry is
// skipped instead of followed.
QList<QPointer<frmSynDis>>& synOpenWindows()
{
    static QList<QPointer<frmSynDis>> list;
    return list;
}
} // namespace

// Returns a snapshot of the live entries: a window closed during a loop over the result changes
// the shared list, not the copy being walked.
QList<frmSynDis*> openSynWindows()
{
    QList<frmSynDis*> out;
    for (const auto& w : synOpenWindows())
        if (w) out << w.data();
    return out;
}

// A definition without groups, as before the first setQuery, gives no page at all; otherwise there
// is exactly one, keyed by the definition's name.
QVector<BookPageRef> SynSource::pages()
{
    if (def_.groups.isEmpty()) return {};
    return {{QStringLiteral("syn"), def_.name}};
}

// Has to run before the frame asks for the layout: the columns are built here once and layout()
// only hands them back, whatever style is asked for.
void SynSource::setQuery(const SynDef& def, const SynCond& cond)
{
    def_ = def;
    cond_ = cond;
    layout_ = BuildSynGrid(def_, sys_ ? sys_->LoginInfo().Year : 0, SynDefCaptions(*sys_));
}

BookPage SynSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    p.head = head;
    // Cleared before the early return below, so a text left by the previous fill cannot be shown
    // for this one.
    error.clear();
    if (!sys_ || def_.groups.isEmpty()) return p;
    auto info = [this](const QString& t) {
        if (onInfo) onInfo(t);
    };
    info(QStringLiteral("正在准备相关数据，请稍候 ..."));
    try {
        SynRun run(*sys_, def_, cond_);
        run.onInfo = onInfo;
        fillFromRun(run, p.rows, stop, {firstBatch, 2000, onBatch});
    } catch (const std::invalid_argument& e) {
        // A definition that cannot be computed: shown by the window, nothing read.
        error = QString::fromUtf8(e.what());
    } catch (...) {
        // The label hides only on an empty text, so the progress is cleared before the failure
        // travels on to the caller.
        info(QString());
        throw;
    }
    info(QString());
    return p;
}

frmSynDis::frmSynDis(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("综合多栏账查询"), parent)
{
    setObjectName(QStringLiteral("frmSynDis"));
    setWindowTitle(QStringLiteral("综合多栏账查询"));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    src_ = std::make_shared<SynSource>(sys_);
    // Puts the rows read so far on screen. Events are handled for at most 20 ms a batch with user
    // input left queued, so a click cannot start another command from inside this callback.
    src_->onBatch = [this](const QVector<BookRow>& rows) {
        grid()->setRows(rows);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    };
    setSource(src_);
    // The list window holds the task of the ledger; this window holds none of its own.
    setTaskId(QString());
    setWidthKey(QStringLiteral("GL0310"));
    setPrintKey(QStringLiteral("GLDlGroup"), QStringLiteral("SynDL"));
    setStyles({PageStyle::Je});
    setPageCaption(QString());
    // With one page and one style there is nothing to choose, so both pickers are hidden.
    pageCombo()->hide();
    styleCombo()->hide();
    lblAssInfo_ = new QLabel(this);
    lblAssInfo_->setObjectName(QStringLiteral("lblAssInfo"));
    lblAss1_ = new QLabel(this);
    lblAss1_->setObjectName(QStringLiteral("lblAss1"));
    lblMonth_ = new QLabel(QStringLiteral("月份："), this);
    lblMonth_->setObjectName(QStringLiteral("lblMonth"));
    topBar()->addWidget(lblAssInfo_);
    topBar()->addWidget(lblAss1_);
    topBar()->addStretch();
    topBar()->addWidget(lblMonth_);
    // The progress of a computation beside the stop button.
    auto* info = new QLabel(this);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->hide();
    topBar()->insertWidget(topBar()->indexOf(findChild<QWidget*>(QStringLiteral("cmdStop"))) + 1, info);
    src_->onInfo = [info](const QString& t) {
        info->setText(t);
        info->setVisible(!t.isEmpty());
    };
    titleLabel()->setObjectName(QStringLiteral("lblheader"));
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("drillpz"),
                     QStringLiteral("se10"), QStringLiteral("help")});
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {}, {"rDrillPZ", "联查凭证", 237}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // Registered as the last step, so the list never offers a window whose construction is still
    // under way.
    synOpenWindows() << this;
}

frmSynDis::~frmSynDis()
{
    // The pointer to this window is not null yet, because QObject clears it in its own destructor
    // later; hence the comparison with this beside the null test.
    synOpenWindows().removeIf([this](const QPointer<frmSynDis>& w) { return w.isNull() || w.data() == this; });
}

void frmSynDis::runQuery(const SynDef& def, const QString& monthText, const QString& assInfo, const QString& ass1)
{
    // A fill handles events in between, so a second query could arrive during it and replace the
    // definition and layout in use.
    if (isFilling()) return;
    SynCond c;
    c.startMon = startMon;
    c.endMon = EndMon;
    c.isVouch = isVouch;
    c.cAssType = cAssType;
    c.cItemClass = cItemClass;
    c.cAssCode = cAssCode;
    c.bAssType = bAssType;
    src_->setQuery(def, c);
    lblMonth_->setText(monthText);
    lblAssInfo_->setText(assInfo);
    lblAss1_->setText(ass1);
    src_->head = {{QStringLiteral("Header"), def.name},
                  {QStringLiteral("Month"), monthText},
                  {QStringLiteral("Km"), assInfo},
                  {QStringLiteral("Bm"), ass1}};
    if (sys_) src_->head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
    // With no page shown yet the book is loaded; otherwise setting the style again refills the
    // page. The error is read only afterwards, since page() clears and sets it.
    if (pageIndex() >= 0) setPageStyle(PageStyle::Je);
    else reload();
    if (!src_->error.isEmpty()) ui::MsgBox(src_->error, ui::vbInformation, QStringLiteral("提示信息"));
}

void frmSynDis::onPageShown() { titleLabel()->setText(src_->def().name); }

void frmSynDis::rSearch()
{
    if (isFilling()) return;
    // The dialog goes with this window should the window close while the dialog refills it.
    auto* dlg = new frmSynCond(sys_, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->loadFromWindow(this);
    dlg->exec();
}

// Opens the voucher of the current row; rows that are not voucher lines, or have no voucher id, do
// nothing. The id is split at its first dash: "记-12" gives type 记 and number 12. Without a dash,
// indexOf returns -1, so the type stays empty and the whole text is read as the number.
void frmSynDis::rDrillPZ()
{
    if (isFilling()) return;
    const BookRow* row = currentRow();
    if (!row || row->kind != BookRowKind::Line || row->cell(synPzId).isEmpty()) return;
    const QString pz = row->cell(synPzId);
    const int dash = pz.indexOf(QLatin1Char('-'));
    DrillRequest r;
    r.from = this;
    // A digest that starts with an asterisk marks a voucher not yet posted.
    r.voucher.posted = !row->cell(synDigest).startsWith(QLatin1Char('*'));
    r.voucher.month = row->key.value(QStringLiteral("iperiod")).toInt();
    r.voucher.type = dash < 0 ? QString() : pz.left(dash);
    r.voucher.number = pz.mid(dash + 1).toInt();
    drillTo(drillVoucher(), r);
}

void frmSynDis::keyPressEvent(QKeyEvent* e)
{
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

BookPrintJob frmSynDis::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    job.docName = src_->def().name;
    return job;
}

// Maps internal column names to full captions, then walks the grid's columns in order. Group 1
// yields names such as g1jf and g1je; the item at index 4 of the definition yields i4_sl, i4_wb
// and i4_je.
QStringList frmSynDis::exportCaptions() const
{
    const SynDef& d = src_->def();
    QMap<QString, QString> named;
    for (const SynGroup& g : d.groups) {
        const QString tag = QStringLiteral("g%1").arg(g.iGroupNum);
        named.insert(tag + QStringLiteral("jf"), g.cSubName + QStringLiteral("借方合计"));
        named.insert(tag + QStringLiteral("df"), g.cSubName + QStringLiteral("贷方合计"));
        // An item's is_f is 1 for quantity, 2 for foreign currency and 3 for both. One such item
        // in the group is enough to caption its balance as amount, quantity, price, foreign
        // currency and rate; otherwise the balance is the single caption 余额.
        bool q = false, f = false;
        for (int i : d.itemsOf(g.iGroupNum)) {
            const SynItem& it = d.items[i];
            q = q || it.is_f == 1 || it.is_f == 3;
            f = f || it.is_f == 2 || it.is_f == 3;
            const QString key = QStringLiteral("i%1_").arg(i);
            named.insert(key + QStringLiteral("sl"), g.cSubName + it.cNames + QStringLiteral("数量"));
            named.insert(key + QStringLiteral("wb"), g.cSubName + it.cNames + QStringLiteral("外币"));
            named.insert(key + QStringLiteral("je"), g.cSubName + it.cNames);
        }
        named.insert(tag + QStringLiteral("fx"), g.cSubName + QStringLiteral("方向"));
        const bool either = q || f;
        named.insert(tag + QStringLiteral("sl"), either ? g.cSubName + QStringLiteral("余额数量") : QString());
        named.insert(tag + QStringLiteral("dj"), either ? QStringLiteral("单价") : QString());
        named.insert(tag + QStringLiteral("wb"), either ? g.cSubName + QStringLiteral("余额外币") : QString());
        named.insert(tag + QStringLiteral("hl"), either ? QStringLiteral("汇率") : QString());
        named.insert(tag + QStringLiteral("je"), g.cSubName + (either ? QStringLiteral("余额金额") : QStringLiteral("余额")));
    }
    QStringList out;
    const BookLayout& l = grid()->bookLayout();
    for (int c = 0; c < l.count(); ++c) {
        // Columns of zero width are hidden, so they get no caption and the result lists only what
        // the grid shows.
        if (grid()->colWidthTwips(c) == 0) continue;
        const BookColumn& col = l.columns[c];
        if (col.name == QLatin1String("month") || col.name == QLatin1String("day")) out << col.group + QLatin1Char(' ') + col.caption;
        else out << named.value(col.name, col.group + col.caption);
    }
    return out;
}

} // namespace gl::books::compmc

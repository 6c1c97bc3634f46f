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
QList<QPointer<frmSynDis>>& synOpenWindows()
{
    static QList<QPointer<frmSynDis>> list;
    return list;
}
} // namespace

QList<frmSynDis*> openSynWindows()
{
    QList<frmSynDis*> out;
    for (const auto& w : synOpenWindows())
        if (w) out << w.data();
    return out;
}

QVector<BookPageRef> SynSource::pages()
{
    if (def_.groups.isEmpty()) return {};
    return {{QStringLiteral("syn"), def_.name}};
}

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
    error.clear();
    if (!sys_ || def_.groups.isEmpty()) return p;
    try {
        SynRun run(*sys_, def_, cond_);
        fillFromRun(run, p.rows, stop, {firstBatch, 2000, onBatch});
    } catch (const std::invalid_argument& e) {
        // A definition that cannot be computed: shown by the window, nothing read.
        error = QString::fromUtf8(e.what());
    }
    return p;
}

frmSynDis::frmSynDis(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("综合多栏账查询"), parent)
{
    setObjectName(QStringLiteral("frmSynDis"));
    setWindowTitle(QStringLiteral("综合多栏账查询"));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    src_ = std::make_shared<SynSource>(sys_);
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
    titleLabel()->setObjectName(QStringLiteral("lblheader"));
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("drillpz"),
                     QStringLiteral("se10"), QStringLiteral("help"), QStringLiteral("exit")});
    synOpenWindows() << this;
}

frmSynDis::~frmSynDis()
{
    synOpenWindows().removeIf([this](const QPointer<frmSynDis>& w) { return w.isNull() || w.data() == this; });
}

void frmSynDis::runQuery(const SynDef& def, const QString& monthText, const QString& assInfo, const QString& ass1)
{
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
    if (pageIndex() >= 0) setPageStyle(PageStyle::Je);
    else reload();
    if (!src_->error.isEmpty()) ui::MsgBox(src_->error, ui::vbInformation, QStringLiteral("提示信息"));
}

void frmSynDis::onPageShown() { titleLabel()->setText(src_->def().name); }

void frmSynDis::rSearch()
{
    if (isFilling()) return;
    frmSynCond dlg(sys_, this);
    dlg.loadFromWindow(this);
    dlg.exec();
}

void frmSynDis::rDrillPZ()
{
    if (isFilling()) return;
    const BookRow* row = currentRow();
    if (!row || row->kind != BookRowKind::Line || row->cell(synPzId).isEmpty()) return;
    const QString pz = row->cell(synPzId);
    const int dash = pz.indexOf(QLatin1Char('-'));
    DrillRequest r;
    r.from = this;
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

} // namespace gl::books::compmc

#include "books/chrono/mxz_x.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/chrono/XszSource.h"
#include "books/chrono/mxcond1.h"
#include "platform/session/SysObject.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QDate>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace gl::books::chrono {

namespace {
QPointer<mxz_x>& current()
{
    static QPointer<mxz_x> w;
    return w;
}
} // namespace

mxz_x* openXszWindow() { return ofBookSession(current().data()); }

mxz_x::mxz_x(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("序时账"), parent)
{
    setObjectName(QStringLiteral("mxz_x"));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    src_ = std::make_shared<XszSource>(sys_);
    src_->onBatch = [this](const QVector<BookRow>& rows) {
        showFillRows(rows);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    };
    setSource(src_);
    // The page grids hold the dialog's "序时账一屏记录数" rows each; the two total rows stay
    // on the page of the last line.
    setRowsPerScreen(12500);
    setScreenTail([](const BookRow& r) { return r.kind == BookRowKind::Total; });
    printed_.base = grid();
    setTaskId(QStringLiteral("GL0308"));
    setPrintKey(QStringLiteral("GLXs"), QStringLiteral("Xszprn"));
    setPrintNeedsRows(true);
    setStyles({PageStyle::Je});
    // One page and one style: the combos say nothing here.
    setPageCaption(QString());
    pageCombo()->hide();
    styleCombo()->hide();
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rUpgrade"), [this] { rUpgrade(); }, QStringLiteral("上级"));
    addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    // The query is Ctrl+K here, not F3, and its own Ctrl+P is Ctrl alone.
    setBookKeys(QString(), false);
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {},
                   {"rUpgrade", "显示上级科目", 264, true}, {},
                   {"rCode", "中英文科目转换", 252}, {"rRestore", "还原默认列宽", 248}, {},
                   {"rDrillPZ", "联查凭证", 237}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("upgrade"),
                     QStringLiteral("se6"), QStringLiteral("code"), QStringLiteral("restore"), QStringLiteral("se8"),
                     QStringLiteral("drillpz"), QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
    enablePageCommands(false);
    // The superior column and the name language come up as the window was left: the widths kept
    // at its last closing show column 3 (上级 pressed) and the one name column that had a width.
    if (sys_) {
        try {
            const QList<int> saved = sys_->LoadColWidths(widthKey(), pageStyleIndex(PageStyle::Je));
            if (saved.size() > xsNameEng) {
                src_->upkmShown = saved[xsUpkm] > 0;
                src_->englishName = saved[xsName] == 0 && saved[xsNameEng] > 0;
            }
        } catch (const std::exception&) {
            // No widths kept: the default layout.
        }
        setToolPressed(QStringLiteral("rUpgrade"), src_->upkmShown);
    }
    current() = this;
}

mxz_x::~mxz_x()
{
    if (cond_) cond_->deleteLater();
}

void mxz_x::setCondDialog(mxcond1* d)
{
    cond_ = d;
    // The window keeps its dialog (and so the last conditions) for as long as it is open.
    if (d) d->setProperty("keptByItsWindow", true);
}

void mxz_x::setQuery(const XszCond& c, const QString& dateText)
{
    src_->setCond(c);
    src_->setDateText(dateText);
    enablePageCommands(false);
    reloadAt({});
}

void mxz_x::onPageShown()
{
    titleLabel()->setText(QStringLiteral("序 时 账"));
    pageLabel()->setText(src_->dateText());
    enablePageCommands(grid()->Rows() > 0);
}

void mxz_x::enablePageCommands(bool on)
{
    // 设置, 打印, 预览 and 输出 wait for a query that found lines.
    if (toolBar())
        for (const char* name : {"tbSetup", "tbPrint", "tbPreview", "tbDataOut"})
            if (auto* a = toolBar()->findChild<QAction*>(QLatin1String(name))) a->setEnabled(on);
}

void mxz_x::rSearch()
{
    if (isFilling()) return;
    if (!cond_) setCondDialog(new mxcond1(sys_, this));
    cond_->setWindow(this);
    cond_->exec();
}

void mxz_x::rUpgrade()
{
    src_->upkmShown = !src_->upkmShown;
    setToolPressed(QStringLiteral("rUpgrade"), src_->upkmShown);
    grid()->setColWidthTwips(xsUpkm, src_->upkmShown ? 1200 : 0);
}

void mxz_x::rCode()
{
    const bool chinese = grid()->colWidthTwips(xsName) > 0;
    src_->englishName = chinese;
    grid()->setColWidthTwips(chinese ? xsNameEng : xsName, 1900);
    grid()->setColWidthTwips(chinese ? xsName : xsNameEng, 0);
}

void mxz_x::rRestore()
{
    // Default widths; 上级 stays as it is, its column at its default width while it is pressed.
    src_->englishName = false;
    QList<int> widths;
    for (const BookColumn& c : src_->layout(pageStyle()).columns) widths << c.width;
    grid()->setColWidthsTwips(widths);
}

void mxz_x::rDrillPZ()
{
    const BookRow* row = currentRow();
    if (!row || row->kind != BookRowKind::Line) return;
    DrillToPz(row->cells, QStringLiteral("序时账"), this);
}


BookPrintJob mxz_x::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    job.headTable = sys_->TempTableName(QStringLiteral("Xszprn"));
    job.tailTable = sys_->TempTableName(QStringLiteral("Xszprn"));
    job.dropTables = true;
    job.headColumns = {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};
    job.head = {{QStringLiteral("t1"), QStringLiteral(" 序  时  账 ")},
                {QStringLiteral("t2"), src_->dateText()},
                {QStringLiteral("t3"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName}};
    job.templates = lookedUpTemplates(formatKey(), QStringLiteral("GLXs"));
    setMarkedTail(job, sys_.get());
    job.repeatEnd = 7;
    job.skipHiddenRows = true;
    job.grid = &printed_;
    return job;
}

int mxz_x::PrintedGrid::ColAlignment(int col) const
{
    if (col >= 1 && col <= 7) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (col == 8 || col == 10 || col == 12) return int(Qt::AlignHCenter | Qt::AlignVCenter);
    return int(Qt::AlignRight | Qt::AlignVCenter);
}

void mxz_x::keyPressEvent(QKeyEvent* e)
{
    const bool ctrlOnly = e->modifiers() == Qt::ControlModifier ||
                          e->modifiers() == (Qt::ControlModifier | Qt::KeypadModifier);
    if (ctrlOnly && (e->key() == Qt::Key_K || e->key() == Qt::Key_Plus)) {
        runCommand(QStringLiteral("rSearch"));
        return;
    }
    if (ctrlOnly && e->key() == Qt::Key_P) {
        if (!isFilling()) runCommand(QStringLiteral("rPrint"));
        return;
    }
    if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
        runCommand(QStringLiteral("rCode"));
        return;
    }
    // F7 the accounting calendar, F9 the calculator.
    if (calendarCalculatorKey(e)) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::chrono

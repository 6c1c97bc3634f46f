#include "books/detail/mxz.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/MxzLayout.h"
#include "books/detail/MxFilterRows.h"
#include "books/detail/MxSource.h"
#include "books/detail/mxfind.h"
#include "books/detail/mxzCond.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolBar>

namespace gl::books::detail {

namespace {
QPointer<mxz>& current()
{
    static QPointer<mxz> w;
    return w;
}
} // namespace

mxz* openMxzWindow() { return ofBookSession(current().data()); }

mxz::mxz(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("明细账"), parent)
{
    setObjectName(QStringLiteral("mxz"));
    // F3 shows the query dialog and Ctrl (alone) with P prints: the window answers both itself.
    setBookKeys(QString(), false);
    setExportGroups(moneyGroups());
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    if (sys_) {
        try {
            m_DigestDisp.Init(*sys_->AccConn(), QStringLiteral("明细账"));
        } catch (const std::exception&) {
        }
    }
    src_ = std::make_shared<MxSource>(sys_);
    src_->setDigest(&m_DigestDisp);
    src_->onBatch = [this](const QVector<BookRow>& rows) {
        // The first screen shows at once; the rest follows when the account is read.
        showFillRows(rows);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    };
    // The monthly ledger tells the line it writes beside the stop button.
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->hide();
    topBar()->insertWidget(topBar()->count() - 2, hint);
    src_->onHint = [hint](const QString& t) {
        hint->setText(t);
        hint->setVisible(!t.isEmpty());
    };
    setSource(src_);
    // The page grids hold the dialog's "明细账一屏记录数" rows each (12000 until a query says).
    setRowsPerScreen(12000);
    setTaskId(QStringLiteral("GL0305"));
    setWidthKey(MxzWidthKey(false, false));
    setPrintKey(QStringLiteral("GLMxz"), QStringLiteral("mxzprn"));
    setPrintShownRowsOnly(true);
    setPrintMarkedTail(true);
    setPrintNeedsRows(true);
    addCommand(QStringLiteral("rSearch"), [this] { RequeryFromPageOne(); });
    addCommand(QStringLiteral("rFilt"), [this] { mnufilter_Click(); }, QStringLiteral("过滤"));
    addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    addCommand(QStringLiteral("rLock"), [this] { mnuZhaiYao_Click(); }, QStringLiteral("锁定"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    addCommand(QStringLiteral("rDrillPZ"), [this] { mxzgrid2_DblClick(); }, QStringLiteral("凭证"));
    addCommand(QStringLiteral("rDrillZZ"), [this] { mnuzz_Click(); }, QStringLiteral("总账"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    // The ledger offers no 定位: its accounts are chosen in the page box.
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", {}, 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", {}, 235}, {},
                   {"rSearch", {}, 122}, {"rFilt", {}, 120}, {"rDigestOpt", {}, 101}, {},
                   {"rLock", {}, 250, true}, {"rRestore", {}, 248}, {},
                   {"rDrillPZ", {}, 237}, {"rDrillZZ", {}, 249}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // The ledger's own menu: 凭证 before 总账, and its captions of preview and restore.
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("filt"), QStringLiteral("se5"),
                     QStringLiteral("lock"), QStringLiteral("restore"), QStringLiteral("se8"), QStringLiteral("drillpz"),
                     QStringLiteral("drillzz"), QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
    setMenuInKeywordOrder(true);
    setMenuCaption(QStringLiteral("rPreview"), QStringLiteral("预览"));
    setMenuCaption(QStringLiteral("rRestore"), QStringLiteral("还原列宽"));
    // A heading dragged onto another exchanges the two columns.
    grid()->setColumnsExchangeable(true);
    grid()->horizontalHeader()->setObjectName(QStringLiteral("Header2"));

    chkUnit = new QCheckBox(QStringLiteral("合并显示"), this);
    chkUnit->setObjectName(QStringLiteral("chkUnit"));
    chkUnit->setVisible(sys_ && sys_->AccInfo().MergeDisplay != 0);
    chkUnit->setChecked(sys_ && sys_->AccInfo().MergeDisplay != 0);
    topBar()->addWidget(chkUnit);
    connect(chkUnit, &QCheckBox::clicked, this, [this] {
        try {
            chkUnit_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    current() = this;
}

mxz::~mxz()
{
    if (cond_) {
        // The monthly comprehensive ledger's task ends with the window.
        if (cond_->bYfzhmxzApplied) {
            try {
                bookTask(QStringLiteral("GL0306"), 0);
            } catch (const std::exception&) {
            }
        }
        cond_->deleteLater();
    }
    if (filter_) filter_->deleteLater();
}

const MxQuery& mxz::conditions() const { return src_->query(); }

void mxz::setCondDialog(mxzCond* d)
{
    cond_ = d;
    // The window keeps its dialog, and with it the choice of the last query, while it is open;
    // its closing unloads the dialog, so the next detail ledger starts afresh.
    if (d) d->setProperty("keptByItsWindow", true);
}

bool mxz::mergedActive() const
{
    return sys_ && sys_->AccInfo().MergeDisplay != 0 && chkUnit->isVisible() && chkUnit->isChecked() && chkUnit->isEnabled();
}

void mxz::setQuery(const QStringList& accounts, const MxQuery& c, const QString& key)
{
    const MxQuery old = src_->query();
    MxQuery q = c;
    // Merged display follows the account set's option while the check box is ticked.
    if (sys_ && sys_->AccInfo().MergeDisplay != 0) {
        chkUnit->setVisible(true);
        // Each query starts merged, unless it expands by counter account.
        chkUnit->setChecked(!q.expand);
        chkUnit->setEnabled(!q.expand);
    } else {
        chkUnit->setVisible(false);
    }
    if (q.monthly) chkUnit->setVisible(false);
    q.merge = mergedActive() ? sys_->AccInfo().MergeDisplay : hbOff;
    src_->setQuery(q);
    src_->setAccounts(accounts);
    bool anySuperior = false;
    if (q.byAccount && sys_)
        for (const QString& a : accounts) {
            KmPro k;
            if (sys_->GetKmPro(a.section(QLatin1Char(' '), 0, 0), k) && !k.IsEnd) anySuperior = true;
        }
    src_->setCurrentIsEnd(!anySuperior);
    setWidthKey(MxzWidthKey(q.monthly, q.byAccount));
    if (old.byAccount != q.byAccount || old.expand != q.expand || old.monthly != q.monthly || anySuperior) setPageStyle(pageStyle());
    // The book takes the whole work area.
    reloadAt(key);
}

QString mxz::cCode() const { return pageAccountCode(); }

QList<int> mxz::keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const
{
    QList<int> out = BookWindow::keptWidthsFor(layout, kept);
    // The counter-account column is as wide as the condition makes it, whatever was kept.
    if (out.size() > mxEqual) out[mxEqual] = 0;
    return out;
}

void mxz::onPageShown()
{
    const QMap<QString, QString>& h = currentPage().head;
    if (!h.value(QStringLiteral("Header")).isEmpty()) titleLabel()->setText(h.value(QStringLiteral("Header")));
    showMonthAndUnits(h);
    // Merged rows carry no line items: no filter and no digest options while they are shown.
    if (toolBar())
        for (const char* name : {"tbDigestOpt", "tbFilt"})
            if (auto* a = toolBar()->findChild<QAction*>(QLatin1String(name))) a->setEnabled(src_->query().merge == hbOff);
    if (h.contains(QStringLiteral("Refused"))) ui::MsgBox(h.value(QStringLiteral("Refused")), ui::vbInformation, QStringLiteral("提示信息"));
}

void mxz::chkUnit_Click()
{
    MxQuery q = src_->query();
    q.merge = mergedActive() ? sys_->AccInfo().MergeDisplay : hbOff;
    src_->setQuery(q);
    if (pageIndex() >= 0) showPage(pageIndex());
}

void mxz::mxzgrid2_DblClick()
{
    const BookRow* row = currentRow();
    if (!row || row->kind != BookRowKind::Line) return;
    DrillToPz(row->cells, QStringLiteral("明细账"), this);
}

void mxz::mnuzz_Click()
{
    DrillRequest r;
    r.account = cCode();
    if (r.account.isEmpty()) return;
    r.accounts = src_->accounts();
    r.accountText = pageCombo()->currentText();
    r.monthFrom = src_->query().m1;
    r.monthTo = src_->query().m2;
    r.includeUnposted = src_->query().includeUnposted;
    r.pageStyle = pageStyleText(pageStyle());
    r.from = this;
    whileBusy([&] { DrillToZz(r); });
}

void mxz::mnuZhaiYao_Click()
{
    locked_ = !locked_;
    src_->setFixedCols(locked_ ? 7 : 4);
    setToolPressed(QStringLiteral("rLock"), locked_);
    setPageStyle(pageStyle());
}

void mxz::rRestore()
{
    QList<int> widths;
    for (const BookColumn& c : src_->layout(pageStyle()).columns) widths << c.width;
    grid()->showColumnsInOrder();
    grid()->setColWidthsTwips(widths);
    // The grid laid out anew shows every row again: a filter's total row goes with it. The
    // operator stays on the row stood on (the rows are the same).
    const int row = grid()->currentRowIndex();
    undoFilter();
    if (row >= 0 && row < grid()->Rows()) grid()->setCurrentRowIndex(row);
}

// The print and the preview take the page grid on screen: a ledger cut into several grids
// says in the head which one it is.
QMap<QString, QString> mxz::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    if (screenCount() > 1)
        h.insert(QStringLiteral("Bm"), QStringLiteral("第%1屏，共%2屏").arg(screenIndex() + 1).arg(screenCount()));
    return h;
}

void mxz::rDigestOpt()
{
    if (!sys_ || src_->query().merge != hbOff) return;
    frmDigestOpt d(m_DigestDisp, sys_.get(), sys_->AccConn(), this);
    if (d.exec() == QDialog::Accepted && pageIndex() >= 0) showPage(pageIndex());
}

void mxz::RequeryFromPageOne()
{
    if (!cond_) cond_ = new mxzCond(sys_, this);
    cond_->setWindow(this);
    if (src_->query().monthly && sys_) {
        // The monthly ledger asks again for its first-grade account, the whole of it.
        if (!cond_->Option1[1]->isChecked()) cond_->Option1[1]->setChecked(true);
        const QString first = cCode().left(sys_->GradeLen(0));
        const int i = cond_->CboYjKm->findText(first + QLatin1Char(' '), Qt::MatchStartsWith);
        if (i >= 0) cond_->CboYjKm->setCurrentIndex(i);
        cond_->txtKm2->setText(cCode());
    }
    cond_->txtKm1->setText(cCode());
    cond_->exec();
}

void mxz::mnufilter_Click()
{
    if (isFilling() || !sys_) return;
    if (!filter_) filter_ = new mxfind(sys_, this);
    KmPro km;
    if (!cCode().isEmpty()) sys_->GetKmPro(cCode(), km);
    const MxQuery& q = src_->query();
    filter_->prepare(sys_->Periods().MonthDate(q.m1 - 1, 0), sys_->Periods().MonthDate(q.m2 - 1, 1), km);
    filter_->exec();
}

void mxz::applyFilter(const LineFilterCond& c)
{
    if (!sys_) return;
    MxFilterPage page;
    page.code = cCode();
    page.singleTotal = src_->query().byAccount || src_->query().monthly;
    page.expanded = src_->query().expand;
    page.foreignStyle = pageStyleText(pageStyle()).contains(QStringLiteral("外币"));
    const MxFilterResult res = MxFilter(*sys_, grid()->bookRows(), c, page);
    grid()->setRows(res.rows);
    for (int i = 0; i < res.rows.size(); ++i) grid()->setBookRowHidden(i, !res.keep.value(i));
    grid()->setCurrentRowIndex(int(res.rows.size()) - 1);
}

void mxz::undoFilter()
{
    const QVector<BookRow> rows = WithoutFilterTotal(grid()->bookRows());
    grid()->setRows(rows);
    for (int i = 0; i < rows.size(); ++i) grid()->setBookRowHidden(i, false);
}

void mxz::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        if (!isFilling()) {
            if (!cond_) cond_ = new mxzCond(sys_, this);
            cond_->setWindow(this);
            cond_->exec();
        }
        return;
    }
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        if (!isFilling()) runCommand(QStringLiteral("rPrint"));
        return;
    }
    // F7 the accounting calendar, F9 the calculator.
    if (calendarCalculatorKey(e)) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::detail

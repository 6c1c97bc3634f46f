#include "books/project/frmXmSLMxzPrn.h"

#include "books/dept/BmEngine.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmZzEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NumText.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::project {

namespace {

const CarryCols& xmSlCarryCols()
{
    static const CarryCols c{xmMonth, xmDigest, {xmDebitQty, xmDebitFc, xmDebitAmt, xmCreditQty, xmCreditFc, xmCreditAmt},
                             {xmDir, xmBalQty, xmBalFc, xmBalAmt}};
    return c;
}

int xmSlLinesOf(const AccInfo& a, PageStyle s)
{
    int n = 0;
    switch (s) {
    case PageStyle::Je: n = a.LinesMoney; break;
    case PageStyle::SlJe: n = a.LinesQtyMoney; break;
    case PageStyle::WbJe: n = a.LinesFc; break;
    case PageStyle::SlWb: n = a.LinesQtyFc; break;
    }
    return n < 3 ? 30 : n;
}

bool xmSlHasVouch(DbConnection& db, const QString& cls, const QString& a, const QString& item, int m1, int m2)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ccode = ? AND citem_class = ? AND citem_id = ? AND iperiod BETWEEN ? AND ?"
                                    " AND ibook = 1 AND (iflag IS NULL OR iflag = 2) LIMIT 1"),
                     {a, cls, item, m1, m2})
        .isValid();
}

QString xmSlWord(const QString& t) { return t.trimmed().section(QLatin1Char(' '), 0, 0); }

} // namespace

QVector<XmSlLedger> XmSlPrintLedgers(SysObject& sys, const XmSlPrintCond& c, bool& styleMismatch, BookStop* stop,
                                     const clsDigestDisp* digest)
{
    QVector<XmSlLedger> out;
    styleMismatch = false;
    DbConnection& db = *sys.AccConn();
    QStringList accounts;
    if (!c.code.isEmpty())
        accounts << c.code;
    else
        for (const QString& a : XmAccounts(sys, c.itemClass)) accounts << xmSlWord(a);
    const bool byYear = sys.AccInfo().PageByYear;
    const int p1 = byYear ? qMax(1, GetBeginMonth(sys)) : c.m1;
    for (const QString& a : accounts) {
        if (stop && stop->stopped()) break;
        if (!dept::BmAccountAllowed(sys, a)) continue;
        KmPro km;
        sys.GetKmPro(a, km);
        PageStyle style = c.style;
        if (c.styleMode == 1) {
            style = pageStyleFromText(km.PageStyle).value_or(PageStyle::Je);
        } else if (c.styleMode == 3 && km.PageStyle.trimmed() != pageStyleText(c.style)) {
            styleMismatch = true;
            continue;
        }
        const int lines = xmSlLinesOf(sys.AccInfo(), style);
        // Projects with lines in the months or a balance before their end (rights applied).
        XmMxzCond pc;
        pc.itemClass = c.itemClass;
        pc.code = a;
        pc.m1 = c.m1;
        pc.m2 = c.m2;
        for (const XmPair& pr : XmMxzPairs(sys, XmBook::KmMxz, pc)) {
            if (stop && stop->stopped()) break;
            if (!c.item.isEmpty() && pr.item != c.item) continue;
            if (!byYear && !c.haveQc && !xmSlHasVouch(db, c.itemClass, a, pr.item, c.m1, c.m2)) continue;
            XmMxzCond bc = pc;
            bc.item = pr.item;
            bc.m1 = p1;
            XmMxzOptions o;
            o.book = XmBook::SlMxzPrn;
            o.digest = digest;
            QVector<BookRow> rows;
            for (const XmMxzRow& r : KV_XmMxz(sys, bc, {pr}, o, stop)) rows.push_back(XmMxzBookRow(r));
            if (stop && stop->stopped()) break;
            if (rows.isEmpty()) continue;
            rows = PageCarryRows(rows, lines, xmSlCarryCols());
            PagePlanArgs pa;
            pa.lines = lines;
            pa.printPartialLast = c.lastPage;
            if (byYear) {
                const int m1 = c.m1, m2 = c.m2;
                pa.inRange = [m1, m2](const BookRow& r) {
                    const int m = r.cell(xmPeriod).trimmed().toInt();
                    return m >= m1 && m <= m2;
                };
            }
            const PagePlan plan = PlanPages(rows, pa);
            if (plan.pages == 0) continue;
            XmSlLedger l;
            l.code = a;
            l.item = pr.item;
            l.style = style;
            l.lines = plan.lines > 0 ? plan.lines : lines;
            l.firstPage = plan.firstPage;
            l.rows = rows.mid(plan.firstRow, plan.rowCount);
            XmMxzCond hc = bc;
            hc.m1 = c.m1;
            l.head = XmMxzHead(sys, XmBook::SlMxz, hc);
            out.push_back(l);
        }
    }
    return out;
}

frmXmSLMxzPrn::frmXmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookRunDialog(std::move(sys), QStringLiteral("GLXmMxz"), QStringLiteral("GL120501"), parent)
{
    setObjectName(QStringLiteral("frmXmSLMxzPrn"));
    setWindowTitle(QStringLiteral("项目三栏明细账打印"));
    auto* root = new QVBoxLayout(this);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* frame3 = named(new QGroupBox(QStringLiteral("范围"), this), "Frame3");
    auto* g = new QGridLayout(frame3);
    cboXmClass = named(new QComboBox(this), "cboXmClass");
    if (sys_) cboXmClass->addItems(XmClasses(*sys_));
    cboKM = named(new QComboBox(this), "cboKM");
    txtXm = named(new QLineEdit(this), "txtXm");
    txtXm->setMaxLength(60);
    cboMonthStart = named(new QComboBox(this), "cboMonthStart");
    cboMonthEnd = named(new QComboBox(this), "cboMonthEnd");
    fillMonths(cboMonthStart, cboMonthEnd);
    g->addWidget(new QLabel(QStringLiteral("项目大类"), this), 0, 0);
    g->addWidget(cboXmClass, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("科目"), this), 1, 0);
    g->addWidget(cboKM, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("项目"), this), 2, 0);
    g->addWidget(txtXm, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("月份范围"), this), 3, 0);
    g->addWidget(cboMonthStart, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("__"), this), 3, 2);
    g->addWidget(cboMonthEnd, 3, 3);
    auto fillAccounts = [this] {
        cboKM->clear();
        cboKM->addItem(QString());
        if (sys_) cboKM->addItems(XmAccounts(*sys_, xmSlWord(cboXmClass->currentText())));
        txtXm->clear();
    };
    connect(cboXmClass, &QComboBox::currentIndexChanged, this, fillAccounts);
    fillAccounts();

    auto* frame5 = named(new QGroupBox(QStringLiteral("账页格式"), this), "Frame5");
    auto* gs = new QVBoxLayout(frame5);
    optStyle1 = newOption("optStyle1", QStringLiteral("按会计科目中设置的账页格式打印"));
    optStyle2 = newOption("optStyle2", QStringLiteral("按所选账页格式打印"));
    optStyle3 = newOption("optStyle3", QStringLiteral("打印账页格式设置与所选账页格式相同的科目"));
    optStyle2->setChecked(true);
    cboStyle = named(new QComboBox(this), "cboStyle");
    cboStyle->addItems(pageStyleTexts());
    gs->addWidget(optStyle1);
    gs->addWidget(optStyle2);
    gs->addWidget(optStyle3);
    gs->addWidget(cboStyle);
    connect(optStyle1, &QRadioButton::toggled, this, [this](bool on) { cboStyle->setEnabled(!on); });

    auto* frame1 = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QVBoxLayout(frame1);
    chkHaveQc = newCheck("chkHaveQc", QStringLiteral("有期初余额但本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    go->addWidget(chkHaveQc);
    go->addWidget(chkLastPage);
    connect(chkHaveQc, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !chkLastPage->isChecked()) chkLastPage->setChecked(true);
    });
    if (sys_ && sys_->AccInfo().PageByYear) chkHaveQc->setEnabled(false);
    root->addWidget(frame3);
    root->addWidget(frame5);
    root->addWidget(frame1);
    addRunControls(root);
    resize(560, 540);
}

QString frmXmSLMxzPrn::pageStyleText() const
{
    if (optStyle1->isChecked() && cboKM->currentIndex() > 0 && sys_) {
        KmPro k;
        sys_->GetKmPro(xmSlWord(cboKM->currentText()), k);
        if (!k.PageStyle.isEmpty()) return k.PageStyle;
    }
    return cboStyle->currentText();
}

bool frmXmSLMxzPrn::condition(XmSlPrintCond& c)
{
    c = XmSlPrintCond();
    c.itemClass = xmSlWord(cboXmClass->currentText());
    if (c.itemClass.isEmpty()) {
        info(QStringLiteral("没有定义项目大类!"));
        return false;
    }
    c.code = cboKM->currentIndex() > 0 ? xmSlWord(cboKM->currentText()) : QString();
    const QString t = xmSlWord(txtXm->text());
    if (!t.isEmpty()) {
        c.item = sys_->ResolveItem(c.itemClass, t, 0);
        if (c.item.isEmpty()) c.item = sys_->ResolveItem(c.itemClass, gl::foldWidth(t), 0);
        ItemRec it;
        if (c.item.isEmpty() || !sys_->GetItem(c.itemClass, c.item, it)) {
            info(QStringLiteral("输入有误,请重输!"));
            txtXm->setFocus();
            return false;
        }
        c.item = it.Code.trimmed();
        if (!XmReadRights(*sys_, c.itemClass).allows(c.item)) {
            info(QStringLiteral("此操作员无项目：") + it.Name + QStringLiteral("的权限"));
            txtXm->setFocus();
            return false;
        }
        txtXm->setText(c.item + QLatin1Char(' ') + it.Name);
    }
    c.m1 = cboMonthStart->currentData().toInt();
    c.m2 = cboMonthEnd->currentData().toInt();
    if (c.m1 <= 0) c.m1 = 1;
    if (c.m2 <= 0) c.m2 = 12;
    if (c.m2 < c.m1) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return false;
    }
    c.styleMode = optStyle1->isChecked() ? 1 : optStyle3->isChecked() ? 3 : 2;
    c.style = pageStyleFromText(cboStyle->currentText()).value_or(PageStyle::Je);
    c.haveQc = chkHaveQc->isChecked() && chkHaveQc->isEnabled();
    c.lastPage = chkLastPage->isChecked();
    return true;
}

int frmXmSLMxzPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    XmSlPrintCond c;
    if (!condition(c)) return 0;
    int printed = 0;
    bUserStop = false;
    setRunning(true);
    lblHint->setText(QStringLiteral("正在调入数据,请稍候..."));
    try {
        clsDigestDisp digest;
        digest.Init(*sys_->AccConn(), QStringLiteral("项目三栏式明细账"));
        BookStop stop;
        stop.pump = [this, &stop] {
            QApplication::processEvents();
            if (bUserStop) stop.stop();
        };
        bool mismatch = false;
        const QVector<XmSlLedger> ledgers = XmSlPrintLedgers(*sys_, c, mismatch, &stop, &digest);
        RTPrn1->rtpClearDocument();
        BookRunOutput out(*RTPrn1, action, pdfPath);
        prgRun->setRange(0, int(ledgers.size()));
        XmMxzSource layoutOf(sys_, XmBook::SlMxzPrn);
        for (int i = 0; i < ledgers.size() && !bUserStop; ++i) {
            const XmSlLedger& l = ledgers[i];
            prgRun->setValue(i);
            lblHint->setText(QStringLiteral("正在处理科目:") + l.code + QStringLiteral(",项目:") + l.item);
            QApplication::processEvents();
            if (bUserStop) break;
            BookGrid grid;
            grid.setBookLayout(layoutOf.layout(l.style));
            grid.setRows(l.rows);
            BookPrintJob job;
            job.tableKey = QStringLiteral("XmSLMxz");
            job.formatKey = QStringLiteral("GLXmMxz") + pageStyleSuffix(l.style);
            job.head = l.head;
            job.grid = &grid;
            job.header = &grid;
            job.repeatEnd = 4;
            job.docName = QStringLiteral("项目明细账");
            const long rc = sendBook(out, l.code + QLatin1Char('/') + l.item, l.firstPage, job.docName, &job, l.lines);
            if (rc == 2) break;
            if (rc == 0) ++printed;
            if (action == BookPreview && printed > 0) break;
        }
        prgRun->setValue(int(ledgers.size()));
        finishRun(out);
        books_ = out.books();
        if (printed == 0 && !bUserStop)
            info(mismatch ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有打印内容."));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
    setRunning(false);
    lblHint->clear();
    return printed;
}

} // namespace gl::books::project

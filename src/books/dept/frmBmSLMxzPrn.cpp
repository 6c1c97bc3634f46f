#include "books/dept/frmBmSLMxzPrn.h"

#include "books/dept/BmSources.h"
#include "books/deptproj/TdLedgerCells.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookUtil.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BoxLookups.h"
#include "common/Refer.h"
#include "glshared/BookPrint.h"
#include "books/frame/DigestDisp.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NumText.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::dept {

namespace {

const CarryCols& bmCarryCols()
{
    static const CarryCols c{bmMonth, bmDigest, {bmDebitQty, bmDebitFc, bmDebitAmt, bmCreditQty, bmCreditFc, bmCreditAmt},
                             {bmDir, bmBalQty, bmBalFc, bmBalAmt}};
    return c;
}
// The quantity form whose foreign cells hold prices and whose rate cell holds the direction.
const CarryCols& bmPriceFormCarryCols()
{
    static const CarryCols c{bmMonth, bmDigest, {bmDebitQty, bmDebitAmt, bmCreditQty, bmCreditAmt}, {bmDir, bmBalQty, bmBalRate, bmBalAmt}};
    return c;
}

int bmLinesOf(const AccInfo& a, PageStyle s)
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

// The pair has valid posted lines in the months.
bool bmSlHasVouch(DbConnection& db, const QString& a, const QString& d, int m1, int m2)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ccode = ? AND cdept_id = ? AND iperiod BETWEEN ? AND ? AND ibook = 1"
                                    " AND (iflag IS NULL OR iflag = 2) AND (cperson_id IS NULL OR cperson_id = '') LIMIT 1"),
                     {a, d, m1, m2})
        .isValid();
}

// The pair opens the month with a balance.
bool bmSlHasOpening(DbConnection& db, const QString& a, const QString& d, int m)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accass WHERE ccode = ? AND cdept_id = ? AND iperiod = ?"
                                    " AND (mb <> 0 OR mb_f <> 0 OR nb_s <> 0) LIMIT 1"),
                     {a, d, m})
        .isValid();
}

QStringList bmSlDepartments(SysObject& sys, const BmSlPrintCond& c)
{
    const BmDeptRights rights = BmReadRights(sys);
    QStringList out;
    if (!c.dept.isEmpty()) {
        if (rights.allows(c.dept)) out << c.dept;
        return out;
    }
    DbConnection& db = *sys.AccConn();
    DbRecordset rs;
    if (!c.allNone && !c.code.isEmpty() && !sys.AccInfo().PageByYear)
        rs = db.OpenRecordset(QStringLiteral("SELECT cdept_id FROM GL_accvouch WHERE iperiod <= ? AND ccode = ? AND cdept_id IS NOT NULL"
                                             " AND (cperson_id IS NULL OR cperson_id = '') UNION SELECT cdept_id FROM GL_accass"
                                             " WHERE iperiod <= ? AND ccode = ? AND cdept_id IS NOT NULL"
                                             " AND (cperson_id IS NULL OR cperson_id = '') ORDER BY cdept_id"),
                              {c.m2, c.code, c.m2, c.code});
    else
        rs = db.OpenRecordset(QStringLiteral("SELECT cDepCode AS cdept_id FROM department WHERE bDepEnd = 1 ORDER BY cDepCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString d = rs.str(QStringLiteral("cdept_id")).trimmed();
        if (!d.isEmpty() && rights.allows(d) && !out.contains(d)) out << d;
    }
    return out;
}

} // namespace

QString BmTdCell(const BookRow& r, int code, bool slJeForm)
{
    static const deptproj::TdLedgerCols cols{bmMonth, bmDay, bmVoucher, bmDigest, bmDebitAmt, bmCreditAmt, bmDir, bmBalAmt,
                                             bmRate, bmDebitFc, bmCreditFc, bmBalFc, bmBalRate,
                                             bmPrice, bmDebitQty, bmCreditQty, bmBalQty, bmBalPrice};
    return deptproj::TdLedgerCell(r, code, cols, slJeForm);
}

QVector<BmSlLedger> BmSlPrintLedgers(SysObject& sys, const BmSlPrintCond& c, bool& styleMismatch, BookStop* stop,
                                     const clsDigestDisp* digest)
{
    QVector<BmSlLedger> out;
    styleMismatch = false;
    DbConnection& db = *sys.AccConn();
    QStringList accounts;
    if (!c.code.isEmpty())
        accounts << c.code;
    else
        for (const QString& a : BmAccounts(sys)) accounts << a.section(QLatin1Char(' '), 0, 0);
    const bool byYear = sys.AccInfo().PageByYear;
    const QStringList depts = bmSlDepartments(sys, c);
    const int p1 = byYear ? qMax(1, GetBeginMonth(sys)) : c.m1;
    for (const QString& a : accounts) {
        if (stop && stop->stopped()) break;
        if (!BmAccountAllowed(sys, a)) continue;
        KmPro km;
        sys.GetKmPro(a, km);
        PageStyle style = c.style;
        if (c.styleMode == 1) {
            style = pageStyleFromText(km.PageStyle).value_or(PageStyle::Je);
        } else if (c.styleMode == 3 && km.PageStyle.trimmed() != pageStyleText(c.style)) {
            styleMismatch = true;
            continue;
        }
        // Continuous forms exist for the styles other than 数量外币式; their lines a page are the form's.
        const bool fit = c.fit && style != PageStyle::SlWb;
        const int lines = fit ? BookTypeLineCount(BookTypeLayout(QStringLiteral("GLBmMxz"), pageStyleText(style)), bmLinesOf(sys.AccInfo(), style))
                              : bmLinesOf(sys.AccInfo(), style);
        for (const QString& d : depts) {
            if (stop && stop->stopped()) break;
            // Which ledgers print: those with lines; with an opening too on request; every one
            // when asked for empty ledgers or when paged by year.
            if (!byYear && !c.allNone && !bmSlHasVouch(db, a, d, c.m1, c.m2) && !(c.haveQc && bmSlHasOpening(db, a, d, c.m1)))
                continue;
            BmCond bc;
            bc.code = a;
            bc.dept = d;
            bc.m1 = p1;
            bc.m2 = c.m2;
            bc.include = false;
            BmMxzOptions o;
            o.book = BmBook::SlMxz;
            o.digest = digest;
            // The quantity form of a paper kind other than 0 has its own price and direction cells.
            o.slJeForm = fit && style == PageStyle::SlJe && c.paperKind != 0;
            QVector<BookRow> rows;
            for (const BmMxzRow& r : KV_BmMxz(sys, bc, {{a, d}}, o, stop)) rows.push_back(toBookRow(r));
            if (stop && stop->stopped()) break;
            PagePlan plan;
            if (rows.isEmpty()) {
                if (!c.allNone) continue;
                BookRow r;
                r.cells = QStringList(QVector<QString>(bmColCount).toList());
                r.cells[bmDigest] = QStringLiteral("期初余额");
                r.cells[bmDir] = QStringLiteral("平");
                if (o.slJeForm) r.cells[bmBalRate] = QStringLiteral("平");
                r.kind = BookRowKind::Opening;
                rows << r;
                plan.lines = lines;
                plan.pages = 1;
                plan.rowCount = 1;
            } else {
                rows = PageCarryRows(rows, lines, o.slJeForm ? bmPriceFormCarryCols() : bmCarryCols());
                PagePlanArgs pa;
                pa.lines = lines;
                pa.printPartialLast = c.lastPage;
                if (byYear) {
                    const int m1 = c.m1, m2 = c.m2;
                    pa.inRange = [m1, m2](const BookRow& r) {
                        const int m = r.cell(bmPeriod).trimmed().toInt();
                        return m >= m1 && m <= m2;
                    };
                }
                plan = PlanPages(rows, pa);
                if (plan.pages == 0) continue;
            }
            BmSlLedger l;
            l.code = a;
            l.dept = d;
            l.style = style;
            l.fit = fit;
            l.lines = plan.lines > 0 ? plan.lines : lines;
            l.firstPage = plan.firstPage;
            l.rows = rows.mid(plan.firstRow, plan.rowCount);
            BmCond hc = bc;
            hc.m1 = c.m1;
            l.head = BmMxzHead(sys, BmBook::SlMxz, hc);
            l.head.insert(QStringLiteral("Header"), QStringLiteral("部门明细账"));
            l.head.insert(QStringLiteral("Month"), QStringLiteral("月份:") + sys.Periods().MonthText(c.m1 - 1) + QLatin1Char('-') +
                                                       sys.Periods().MonthText(c.m2 - 1));
            out.push_back(l);
        }
    }
    return out;
}

frmBmSLMxzPrn::frmBmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookRunDialog(std::move(sys), QStringLiteral("GLBmMxz"), QStringLiteral("GL110301"), parent)
{
    setObjectName(QStringLiteral("frmBmSLMxzPrn"));
    setWindowTitle(QStringLiteral("部门三栏明细账打印"));
    auto* root = new QVBoxLayout(this);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* frame3 = named(new QGroupBox(QStringLiteral("范围"), this), "Frame3");
    auto* g = new QGridLayout(frame3);
    cboKM = named(new QComboBox(this), "cboKM");
    cboKM->addItem(QString());
    if (sys_) cboKM->addItems(BmAccounts(*sys_));
    txtBm = named(new QLineEdit(this), "txtBm");
    txtBm->setMaxLength(20);
    cboMonthStart = named(new QComboBox(this), "cboMonthStart");
    cboMonthEnd = named(new QComboBox(this), "cboMonthEnd");
    fillMonths(cboMonthStart, cboMonthEnd);
    g->addWidget(new QLabel(QStringLiteral("科目"), this), 0, 0);
    g->addWidget(cboKM, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("部门"), this), 1, 0);
    QPushButton* cmdBmRef = LookupButton(this, "cmdBmRef", [this] { PickArchive(txtBm, common::rfDept, nullptr, true); });
    PressOnF2(txtBm, cmdBmRef);
    g->addWidget(WithButton(this, txtBm, cmdBmRef), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("月份"), this), 2, 0);
    g->addWidget(cboMonthStart, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("__"), this), 2, 2);
    g->addWidget(cboMonthEnd, 2, 3);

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
    connect(cboKM, &QComboBox::currentIndexChanged, this, [this](int i) {
        optStyle3->setEnabled(i <= 0);
        if (i > 0 && optStyle3->isChecked()) optStyle2->setChecked(true);
    });

    auto* frame1 = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QVBoxLayout(frame1);
    chkAllNone = newCheck("chkAllNone", QStringLiteral("无期初余额,本期无发生也打"));
    chkHaveQc = newCheck("chkHaveQc", QStringLiteral("有期初余额但本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    go->addWidget(chkAllNone);
    go->addWidget(chkHaveQc);
    go->addWidget(chkLastPage);
    connect(chkAllNone, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            chkHaveQc->setChecked(true);
            chkLastPage->setChecked(true);
        } else {
            chkHaveQc->setChecked(false);
        }
        chkHaveQc->setEnabled(!on);
    });
    connect(chkHaveQc, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !chkLastPage->isChecked()) chkLastPage->setChecked(true);
    });
    if (sys_ && sys_->AccInfo().PageByYear) {
        chkAllNone->setEnabled(false);
        chkHaveQc->setEnabled(false);
    }
    root->addWidget(frame3);
    root->addWidget(frame5);
    root->addWidget(frame1);
    addRunControls(root);
    resize(560, 520);
}

QString frmBmSLMxzPrn::pageStyleText() const
{
    if (optStyle1->isChecked() && cboKM->currentIndex() > 0 && sys_) {
        KmPro k;
        sys_->GetKmPro(cboKM->currentText().section(QLatin1Char(' '), 0, 0), k);
        if (!k.PageStyle.isEmpty()) return k.PageStyle;
    }
    return cboStyle->currentText();
}

bool frmBmSLMxzPrn::condition(BmSlPrintCond& c)
{
    c = BmSlPrintCond();
    c.code = cboKM->currentIndex() > 0 ? cboKM->currentText().section(QLatin1Char(' '), 0, 0) : QString();
    const QString t = txtBm->text().trimmed();
    if (!t.isEmpty()) {
        const QString typed = t.contains(QLatin1Char(' ')) ? t.section(QLatin1Char(' '), 0, 0) : t;
        c.dept = sys_->ResolveDept(typed, 0);
        if (c.dept.isEmpty()) c.dept = sys_->ResolveDept(gl::foldWidth(typed), 0);
        if (c.dept.isEmpty()) {
            info(QStringLiteral("输入有误,请重输!"));
            txtBm->setFocus();
            return false;
        }
        txtBm->setText(sys_->ResolveDept(c.dept, 1));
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
    c.allNone = chkAllNone->isChecked() && chkAllNone->isEnabled();
    c.haveQc = chkHaveQc->isChecked() && (chkHaveQc->isEnabled() || c.allNone);
    c.lastPage = chkLastPage->isChecked();
    c.fit = sys_->AccInfo().FitPrint;
    const BookPrintEnv& env = bookPrintEnv();
    c.paperKind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
    return true;
}

int frmBmSLMxzPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    BmSlPrintCond c;
    if (!condition(c)) return 0;
    if (c.style == PageStyle::SlWb && sys_->AccInfo().FitPrint) info(QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    int printed = 0;
    bUserStop = false;
    setRunning(true);
    lblHint->setText(QStringLiteral("正在调入数据,请稍候..."));
    try {
        clsDigestDisp digest;
        digest.Init(*sys_->AccConn(), QStringLiteral("部门三栏式明细账"));
        BookStop stop;
        stop.pump = [this, &stop] {
            QApplication::processEvents();
            if (bUserStop) stop.stop();
        };
        bool mismatch = false;
        const QVector<BmSlLedger> ledgers = BmSlPrintLedgers(*sys_, c, mismatch, &stop, &digest);
        RTPrn1->rtpClearDocument();
        BookRunOutput out(*RTPrn1, action, pdfPath);
        prgRun->setRange(0, int(ledgers.size()));
        for (int i = 0; i < ledgers.size() && !bUserStop; ++i) {
            const BmSlLedger& l = ledgers[i];
            prgRun->setValue(i);
            DeptRec d;
            sys_->GetDept(l.dept, d);
            lblHint->setText(QStringLiteral("正在处理科目:") + l.code + QStringLiteral(",部门:") + d.Name);
            QApplication::processEvents();
            if (bUserStop) break;
            long rc = 0;
            if (l.fit) {
                // The ledger on the style's continuous form: its columns, lines and templates.
                const long layoutId = BookTypeLayout(QStringLiteral("GLBmMxz"), books::pageStyleText(l.style));
                const QVector<TdColumn> cols = LoadTdColumns(layoutId);
                const bool slJeForm = l.style == PageStyle::SlJe && c.paperKind != 0;
                print::PrintTableData td;
                FillTdGrid(td, cols, l.rows, [slJeForm](const BookRow& r, int code) { return BmTdCell(r, code, slJeForm); });
                KmPro km;
                sys_->GetKmPro(l.code, km);
                TdBookHead t = tdTexts(QStringLiteral("部门明细账"), km, l.head.value(QStringLiteral("Month")));
                t.head[QStringLiteral("t2")] += QStringLiteral("  部门：") + d.Name;
                if (!SetupTdPrint(*RTPrn1, layoutId, l.style == PageStyle::Je, cols, t, QStringLiteral("BmSLMxzTd"))) break;
                RTPrn1->objrtpBodyGrid = &td;
                rc = sendBook(out, l.code + QLatin1Char('/') + l.dept, l.firstPage, QStringLiteral("部门明细账"), nullptr, l.lines);
            } else {
                BookGrid grid;
                grid.setBookLayout(BmMxzLayout(BmBook::SlMxz, l.style, sys_->LoginInfo().Year));
                grid.setRows(l.rows);
                BookPrintJob job;
                job.tableKey = QStringLiteral("BmSLMxz");
                job.formatKey = QStringLiteral("GLBmMxz") + pageStyleSuffix(l.style);
                job.head = l.head;
                job.grid = &grid;
                job.header = &grid;
                job.repeatEnd = 4;
                job.docName = QStringLiteral("部门明细账");
                rc = sendBook(out, l.code + QLatin1Char('/') + l.dept, l.firstPage, job.docName, &job, l.lines);
            }
            if (rc == 2) break;
            if (rc == 0) ++printed;
            // A preview shows one ledger.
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

} // namespace gl::books::dept

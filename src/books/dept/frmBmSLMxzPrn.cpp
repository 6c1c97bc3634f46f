/*
 * Collects the three-column detail ledgers of chosen accounts and departments, cuts them into
 * pages and sends them to plain paper or a continuous form. The dialog turns its fields into a
 * BmSlPrintCond, and run passes that to the batch as callbacks. BmSlPrintLedgers builds the paged
 * ledgers first; sending then picks one by index, so both steps must work from the same condition.
 * Form cells are looked up through BmTdCell.
 */
#include "books/dept/frmBmSLMxzPrn.h"

#include "books/deptproj/SlBatchFrames.h"

#include "books/dept/BmSources.h"
#include "books/deptproj/SlMxzBatchPrint.h"
#include "books/deptproj/TdLedgerCells.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "platform/db/NumText.h"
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
    // The foreign amount columns are left out of both lists because they hold prices here, and a
    // price cannot be carried forward as a sum. bmBalRate stands among the balance columns because
    // it holds the direction on this form.
    static const CarryCols c{bmMonth, bmDigest, {bmDebitQty, bmDebitAmt, bmCreditQty, bmCreditAmt}, {bmDir, bmBalQty, bmBalRate, bmBalAmt}};
    return c;
}

// The departments of a run the operator may read.
QStringList bmSlDepartments(SysObject& sys, const BmSlPrintCond& c)
{
    // Read once for the run, so the loop below tests departments against one set of rights.
    const BmDeptRights rights = BmReadRights(sys);
    QStringList out;
    // A named department the operator may not read gives an empty list, and so no ledgers, not a
    // fall back to all departments.
    if (!c.dept.isEmpty()) {
        if (BmMayReadDept(sys, c.dept)) out << c.dept;
        return out;
    }
    for (const QString& d : BmSlPrintDepts(sys, c.code, c.m2, c.allNone))
        if (rights.allows(d)) out << d;
    return out;
}

} // namespace

// Gives the text of one form cell: the cell code is resolved against the column table below, and
// slJeForm must be the value the row was built with.
QString BmTdCell(const BookRow& r, int code, bool slJeForm)
{
    // The entries are matched by position, so swapping two of them still compiles but prints the
    // wrong column.
    static const deptproj::TdLedgerCols cols{bmMonth, bmDay, bmVoucher, bmDigest, bmDebitAmt, bmCreditAmt, bmDir, bmBalAmt,
                                             bmRate, bmDebitFc, bmCreditFc, bmBalFc, bmBalRate,
                                             bmPrice, bmDebitQty, bmCreditQty, bmBalQty, bmBalPrice};
    return deptproj::TdLedgerCell(r, code, cols, slJeForm);
}

// Walks accounts by departments and returns one paged ledger for each pair that has something to
// print. When stopped it returns the ledgers finished so far. styleMismatch is cleared here and
// then handed to SlAccountStyle for the accounts reached.
QVector<BmSlLedger> BmSlPrintLedgers(SysObject& sys, const BmSlPrintCond& c, bool& styleMismatch, BookStop* stop,
                                     const clsDigestDisp* digest)
{
    QVector<BmSlLedger> out;
    styleMismatch = false;
    QStringList accounts;
    // BmAccounts entries start with the code, followed by a space; "1001 Cash" gives "1001".
    if (!c.code.isEmpty())
        accounts << c.code;
    else
        for (const QString& a : BmAccounts(sys)) accounts << a.section(QLatin1Char(' '), 0, 0);
    const bool byYear = sys.AccInfo().PageByYear;
    const QStringList depts = bmSlDepartments(sys, c);
    // Paging by year needs the rows before the chosen months too, so that page numbers run on from
    // the start. With months 5 to 7 and a begin month of 1, rows are read for 1 to 7; otherwise
    // for 5 to 7. A begin month of 0 is raised to 1.
    const int p1 = byYear ? qMax(1, GetBeginMonth(sys)) : c.m1;
    for (const QString& a : accounts) {
        if (stop && stop->stopped()) break;
        // Matters when no account is named: accounts without rights are passed over with no
        // message.
        if (!BmAccountAllowed(sys, a)) continue;
        const std::optional<PageStyle> st = deptproj::SlAccountStyle(sys, a, c.styleMode, c.style, styleMismatch);
        if (!st) continue;
        const PageStyle style = *st;
        // Continuous forms exist for the styles other than 数量外币式; their lines a page are the form's.
        const bool fit = c.fit && style != PageStyle::SlWb;
        // Pages are cut by this count, and pg.lines travels with the ledger to the sender, so a
        // change here moves the carry rows as well.
        const int lines = fit ? BookTypeLineCount(BookTypeLayout(QStringLiteral("GLBmMxz"), pageStyleText(style)), styleLinesPerPage(sys.AccInfo(), style))
                              : styleLinesPerPage(sys.AccInfo(), style);
        for (const QString& d : depts) {
            if (stop && stop->stopped()) break;
            // Which ledgers print: those with lines; with an opening too on request; every one
            // when asked for empty ledgers or when paged by year.
            if (!byYear && !c.allNone && !BmSlHasVouch(sys, a, d, c.m1, c.m2) && !(c.haveQc && BmSlHasOpening(sys, a, d, c.m1)))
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
            // A stop during the read may leave the rows incomplete, so this ledger is dropped
            // before it is paged.
            if (stop && stop->stopped()) break;
            deptproj::SlPagedRows pg;
            if (!rows.isEmpty())
                pg = deptproj::SlPageLedger(rows, lines, o.slJeForm ? bmPriceFormCarryCols() : bmCarryCols(), c.lastPage, byYear, c.m1,
                                            c.m2, bmPeriod);
            else if (c.allNone)
                pg = deptproj::SlFlatOpening(bmColCount, bmDigest, o.slJeForm ? QList<int>{bmDir, bmBalRate} : QList<int>{bmDir}, lines);
            // Reached with no pages when a ledger paged by year has no rows and empty ledgers were
            // not asked for, since paging by year skips the earlier test for lines.
            if (pg.pages == 0) continue;
            BmSlLedger l;
            l.rows = pg.rows;
            l.lines = pg.lines;
            l.firstPage = pg.firstPage;
            l.code = a;
            l.dept = d;
            l.style = style;
            l.fit = fit;
            // The heading takes the chosen first month; bc may start earlier when paging by year.
            BmCond hc = bc;
            hc.m1 = c.m1;
            l.head = BmMxzHead(sys, BmBook::SlMxz, hc);
            // The print names the account as the ledgers do: its grades' names and its code.
            l.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + KmPrnCaption(sys, a));
            l.head.insert(QStringLiteral("Header"), QStringLiteral("部门明细账"));
            DeptRec dr;
            sys.GetDept(d, dr);
            l.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + dr.Name);
            // MonthText counts from 0, so months 1 to 12 ask for texts 0 to 11.
            l.head.insert(QStringLiteral("Month"), QStringLiteral("月份:") + sys.Periods().MonthText(c.m1 - 1) + QLatin1Char('-') +
                                                       sys.Periods().MonthText(c.m2 - 1));
            out.push_back(l);
        }
    }
    return out;
}

// Builds the fields in dependency order: the account and month boxes must exist before they are
// filled or placed in the grid.
frmBmSLMxzPrn::frmBmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : SlBatchPrintDialog(std::move(sys), QStringLiteral("GLBmMxz"), QStringLiteral("GL110301"), parent)
{
    setObjectName(QStringLiteral("frmBmSLMxzPrn"));
    setWindowTitle(QStringLiteral("部门三栏明细账打印"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    QGridLayout* g = nullptr;
    QGroupBox* frame3 = deptproj::SlRangeFrame(this, g);
    // The blank first entry stands for all accounts.
    newAccountBox()->addItem(QString());
    if (sys_) cboKM->addItems(BmAccounts(*sys_));
    txtBm = named(new QLineEdit(this), "txtBm");
    txtBm->setMaxLength(20);
    newMonthBoxes();
    g->addWidget(new QLabel(QStringLiteral("科目"), this), 0, 0);
    g->addWidget(cboKM, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("部门"), this), 1, 0);
    QPushButton* cmdBmRef = LookupButton(this, "cmdBmRef", [this] { PickArchive(txtBm, common::rfDept, nullptr, true); });
    PressOnF2(txtBm, cmdBmRef);
    g->addWidget(WithButton(this, txtBm, cmdBmRef), 1, 1, 1, 3);
    deptproj::SlMonthRow(this, g, 2, QStringLiteral("月份"), cboMonthStart, cboMonthEnd);

    QGroupBox* frame5 = newStyleFrame();
    // optStyle3 can be chosen only while no single account is named (index 0 or -1). Picking an
    // account disables it and moves the choice to optStyle2, so a disabled option is not left
    // checked. Connected after the list is filled, so filling does not trigger it.
    connect(cboKM, &QComboBox::currentIndexChanged, this, [this](int i) {
        optStyle3->setEnabled(i <= 0);
        if (i > 0 && optStyle3->isChecked()) optStyle2->setChecked(true);
    });

    QGroupBox* frame1 = newOptionsFrame();
    layOutFrames(frame3, frame5, frame1, 520);
}

// Reads the fields into c. At the first wrong entry it tells the operator, or leaves that to
// readMonthsAndStyle, and returns false; c is then only partly filled and must not be used.
bool frmBmSLMxzPrn::condition(BmSlPrintCond& c)
{
    c = BmSlPrintCond();
    c.code = chosenAccount();
    const QString t = txtBm->text().trimmed();
    if (!t.isEmpty()) {
        // The box may hold the code and name written back below, so only the part before the first
        // space is looked up.
        const QString typed = t.contains(QLatin1Char(' ')) ? t.section(QLatin1Char(' '), 0, 0) : t;
        c.dept = sys_->ResolveDept(typed, 0);
        // Tried only when the text as typed finds nothing, so a direct match wins over the folded
        // one.
        if (c.dept.isEmpty()) c.dept = sys_->ResolveDept(gl::foldWidth(typed), 0);
        if (c.dept.isEmpty()) {
            info(QStringLiteral("输入有误,请重输!"));
            txtBm->setFocus();
            return false;
        }
        txtBm->setText(sys_->ResolveDept(c.dept, 1));
    }
    // The rights the ledger's own condition asks, on the account and department named.
    if (!c.code.isEmpty() && !BmAccountAllowed(*sys_, c.code)) {
        info(QStringLiteral("此操作员无科目编码") + c.code + QStringLiteral("的权限"));
        cboKM->setFocus();
        return false;
    }
    if (!c.dept.isEmpty() && !BmMayReadDept(*sys_, c.dept)) {
        info(BmDeptRefusal(*sys_, c.dept));
        txtBm->setFocus();
        return false;
    }
    if (!readMonthsAndStyle(cboMonthStart, cboMonthEnd, c.m1, c.m2, c.styleMode, c.style)) return false;
    readOptions(c.allNone, c.haveQc, c.lastPage);
    c.fit = sys_->AccInfo().FitPrint;
    const BookPrintEnv& env = bookPrintEnv();
    // A getTdPaperType callback, when set, takes precedence over the stored kind. The result is
    // kept in c so that building the rows and sending them see the same paper.
    c.paperKind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
    return true;
}

// Returns 0 without a session or with a refused condition. The callbacks hold c and ledgers by
// reference, so they may be called only until this method returns.
int frmBmSLMxzPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    BmSlPrintCond c;
    if (!condition(c)) return 0;
    // A notice only: the run goes on, and BmSlPrintLedgers gives this style fit = false, which
    // leads to the plain print.
    if (c.style == PageStyle::SlWb && sys_->AccInfo().FitPrint) info(QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    QVector<BmSlLedger> ledgers;
    Batch b;
    b.digestTitle = QStringLiteral("部门三栏式明细账");
    // Must run before hint and send, whose index i points into the list filled here; the returned
    // size is the limit of that index.
    b.collect = [&](BookStop& stop, const clsDigestDisp& digest, bool& mismatch) {
        ledgers = BmSlPrintLedgers(*sys_, c, mismatch, &stop, &digest);
        return int(ledgers.size());
    };
    b.hint = [&](int i) {
        DeptRec d;
        sys_->GetDept(ledgers[i].dept, d);
        return QStringLiteral("正在处理科目:") + ledgers[i].code + QStringLiteral(",部门:") + d.Name;
    };
    b.send = [&](int i, BookRunOutput& out) -> long {
        const BmSlLedger& l = ledgers[i];
        const QString key = l.code + QLatin1Char('/') + l.dept;
        if (!l.fit)
            return sendPlainLedger(out, key, BmMxzLayout(BmBook::SlMxz, l.style, sys_->LoginInfo().Year, BookColWidths::fromSession(*sys_)), l.rows, l.head,
                                   QStringLiteral("BmSLMxz"), QStringLiteral("GLBmMxz") + pageStyleSuffix(l.style),
                                   QStringLiteral("部门明细账"), batchFirstPage(l.firstPage), l.lines);
        // The ledger on the style's continuous form: its columns, lines and templates.
        DeptRec d;
        sys_->GetDept(l.dept, d);
        const long layoutId = BookTypeLayout(QStringLiteral("GLBmMxz"), books::pageStyleText(l.style));
        // Must agree with o.slJeForm in BmSlPrintLedgers, which also decided the carry columns;
        // otherwise prices and directions would be read from the wrong cells. The fit test is
        // already met here, since plain ledgers have returned above.
        const bool slJeForm = l.style == PageStyle::SlJe && c.paperKind != 0;
        KmPro km;
        sys_->GetKmPro(l.code, km);
        TdBookHead t = tdTexts(QStringLiteral("部门明细账"), km, l.head.value(QStringLiteral("Month")));
        // tdTexts is given the account and the months but no department, so the department is
        // appended to this heading text.
        t.head[QStringLiteral("t2")] += QStringLiteral("  部门：") + d.Name;
        return sendTdBook(out, key, batchFirstPage(l.firstPage), QStringLiteral("部门明细账"), layoutId, l.style == PageStyle::Je, l.rows,
                          [slJeForm](const BookRow& r, int code) { return BmTdCell(r, code, slJeForm); }, t,
                          QStringLiteral("BmSLMxzTd"), l.lines);
    };
    return runBatch(action, pdfPath, b);
}

} // namespace gl::books::dept

/*
 * Prints personal three-column ledgers in one run: the dialog collects account, department,
 * person, months and page style, and run turns them into a list of ledgers. checkRange resolves
 * the boxes to codes first, then run walks the accounts and, within each, the department and
 * person pairs found in the database. printLedger handles one such triple: it decides whether the
 * ledger is wanted, builds its rows, plans its pages and sends them either to a continuous form or
 * through a BookGrid. The ledgers of a run share one BookRunOutput, and the code printLedger
 * returns tells run whether to count, skip or stop.
 */
#include "books/personal/frmGrPrn.h"

#include "books/deptproj/TdLedgerCells.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookUtil.h"
#include "books/frame/CondKit.h"
#include "books/frame/DigestDisp.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/Captions.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::personal {

namespace {
// Both column sets are positional: month and digest first, then the debit and credit figures, then
// direction and balances. PageCarryRows gets one of them for the whole ledger, so the choice must
// agree with how GrMxRows filled the cells.
const CarryCols& grCarryCols()
{
    static const CarryCols c{mxMonth, mxDigest, {mxDebitQty, mxDebitFc, mxDebit, mxCreditQty, mxCreditFc, mxCredit}, {mxDir, mxBalQty, mxBalFc, mxBal}};
    return c;
}
// The quantity form whose foreign cells hold prices and whose rate cell holds the direction.
const CarryCols& grPriceFormCarryCols()
{
    // mxDebitFc and mxCreditFc are left out because a price is not an amount that can be carried
    // forward to the next page, and mxBalRate stands where the other set has mxBalFc.
    static const CarryCols c{mxMonth, mxDigest, {mxDebitQty, mxDebit, mxCreditQty, mxCredit}, {mxDir, mxBalQty, mxBalRate, mxBal}};
    return c;
}
} // namespace

// Lends the personal ledger's column numbers to the cell reader of the department and project
// ledgers, so the continuous forms need no reader of their own here.
QString GrTdCell(const BookRow& r, int code, bool priceForm)
{
    // The values follow the member order of TdLedgerCols; two of them swapped would print a figure
    // under the wrong caption.
    static const deptproj::TdLedgerCols cols{mxMonth, mxDate, mxVoucher, mxDigest, mxDebit, mxCredit, mxDir, mxBal,
                                             mxRate, mxDebitFc, mxCreditFc, mxBalFc, mxBalRate,
                                             mxPrice, mxDebitQty, mxCreditQty, mxBalQty, mxBalPrice};
    return deptproj::TdLedgerCell(r, code, cols, priceForm);
}

// Builds the controls first and connects them afterwards, so the defaults set on the style options
// do not run the handlers below. Without a session the dialog still opens, with only the empty
// account item and unfilled month lists.
frmGrPrn::frmGrPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookRunDialog(std::move(sys), QStringLiteral("GLGrMxz"), QStringLiteral("GL1003"), parent)
{
    setObjectName(QStringLiteral("frmGrPrn"));
    setWindowTitle(QStringLiteral("打印个人明细账"));
    auto* root = new QVBoxLayout(this);

    auto* frame3 = named(new QGroupBox(QStringLiteral("范围"), this), "Frame3");
    auto* g = new QGridLayout(frame3);
    cboKM = named(new QComboBox(this), "cboKm");
    // The run's own names for its page setup and progress text.
    cmdSet->setObjectName(QStringLiteral("cmdSetup"));
    lblHint->setObjectName(QStringLiteral("lblInfo"));
    txtDept = named(new QLineEdit(this), "txtDept");
    txtPerson = named(new QLineEdit(this), "txtPerson");
    cboMonthStart = named(new QComboBox(this), "cboMonthStart");
    cboMonthEnd = named(new QComboBox(this), "cboMonthEnd");
    int row = 0;
    // Adds one captioned row and advances row. Where w is a box wrapped together with its button,
    // buddy names the box itself, so the caption's Alt key lands in the text box and not on the
    // wrapper.
    auto add = [&](const QString& caption, QWidget* w, QWidget* buddy = nullptr) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy ? buddy : w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row++, 1, 1, 3);
    };
    add(QStringLiteral("科目(&K)"), cboKM);
    // The look-up buttons (also F2 in their boxes).
    cmdDept = LookupButton(this, "cmdDept", [this] { PickDept(sys_.get(), txtDept); });
    // The persons of the department typed; the department box keeps what it shows.
    cmdPerson = LookupButton(this, "cmdPerson", [this] { PickPersonOfDept(sys_.get(), txtDept, txtPerson, false); });
    PressOnF2(txtDept, cmdDept);
    PressOnF2(txtPerson, cmdPerson);
    add(QStringLiteral("部门(&D)"), WithButton(this, txtDept, cmdDept), txtDept);
    add(QStringLiteral("个人(&P)"), WithButton(this, txtPerson, cmdPerson), txtPerson);
    g->addWidget(new QLabel(QStringLiteral("月份"), this), row, 0);
    g->addWidget(cboMonthStart, row, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
    g->addWidget(cboMonthEnd, row, 3);

    auto* frame5 = named(new QGroupBox(QStringLiteral("账页格式"), this), "Frame5");
    auto* gs = new QVBoxLayout(frame5);
    cboStyle = named(new QComboBox(this), "cboStyle");
    cboStyle->addItems(pageStyleTexts());
    optStyle1 = newOption("optStyle1", QStringLiteral("按会计科目中设置的账页格式打印"));
    optStyle2 = newOption("optStyle2", QStringLiteral("按所选账页格式打印"));
    optStyle3 = newOption("optStyle3", QStringLiteral("打印账页格式设置与所选账页格式相同的科目"));
    optStyle2->setChecked(true);
    gs->addWidget(cboStyle);
    gs->addWidget(optStyle1);
    gs->addWidget(optStyle2);
    gs->addWidget(optStyle3);

    auto* frame1 = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QVBoxLayout(frame1);
    chkAllNone = newCheck("chkAllNone", QStringLiteral("无期初余额,本期无发生也打"));
    chkHaveQc = newCheck("chkHaveQc", QStringLiteral("有期初余额但本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    go->addWidget(chkAllNone);
    go->addWidget(chkHaveQc);
    go->addWidget(chkLastPage);

    root->addWidget(frame3);
    root->addWidget(frame5);
    root->addWidget(frame1);
    addRunControls(root);
    // The lists begin with the opening entry (month 0); the month the user picks pulls the
    // other along.
    if (sys_) fillMonthRange(*sys_, cboMonthStart, cboMonthEnd, true);
    // Linked after the lists are filled, so filling them does not yet pull one month after the
    // other.
    GrPullMonths(cboMonthStart, cboMonthEnd);
    // The style combo offers what the account chosen may take, on its own style; all four
    // for every account.
    connect(cboKM, &QComboBox::activated, this, [this](int i) {
        try {
            accountChosen(i);
        } catch (const std::exception& e) {
            info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
        }
    });
    // With each account printed in its own style the combo has no say in the style of a ledger, so
    // it is disabled for as long as this option is on.
    connect(optStyle1, &QRadioButton::toggled, this, [this](bool on) { cboStyle->setEnabled(!on); });
    // Index 0 must stay the empty item: run, pageStyleText and accountChosen read it as every
    // account and take the real accounts from index 1 on.
    cboKM->addItem(QString());
    if (sys_) {
        try {
            // GrAccounts may throw; the error is shown and the dialog stays open with the empty
            // item alone.
            cboKM->addItems(GrAccounts(*sys_, true));
        } catch (const std::exception& e) {
            info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
        }
    }
    // Every ledger printing from January onwards: no empty ledgers, the last page only when full.
    if (pagedByYear()) {
        for (QCheckBox* b : {chkAllNone, chkHaveQc}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        // Only a default: unlike the two boxes above, this one is not disabled here, and
        // printLedger reads it in both ways of paging.
        chkLastPage->setChecked(false);
    }
    linkEmptyBookOptions(chkAllNone, chkHaveQc, chkLastPage);
}

// False without a session, so the two option readers below then follow their boxes.
bool frmGrPrn::pagedByYear() const { return sys_ && sys_->AccInfo().PageByYear; }
bool frmGrPrn::printAllNone() const { return !pagedByYear() && chkAllNone->isChecked(); }
bool frmGrPrn::printHaveQc() const { return !pagedByYear() && chkHaveQc->isChecked(); }

// The style text the base dialog asks for. Under optStyle1 it is field 8 of the account, looked up
// by the code before the first space of the item; when the list holds nothing but the empty item
// it falls through to the combo.
QString frmGrPrn::pageStyleText() const
{
    // Each account in its own style: that of the account chosen, or of the first one.
    if (optStyle1->isChecked() && sys_) {
        // Index 0 and the -1 of an empty combo both become 1, the first real account; the count
        // test on the next line covers a list without one.
        const int i = cboKM->currentIndex() > 0 ? cboKM->currentIndex() : 1;
        if (i < cboKM->count()) return sys_->KmField(cboKM->itemText(i).section(QLatin1Char(' '), 0, 0), 8).toString().trimmed();
    }
    return cboStyle->currentText();
}

void frmGrPrn::accountChosen(int index)
{
    cboStyle->clear();
    if (index <= 0 || !sys_) {
        optStyle3->setEnabled(true);
        cboStyle->addItems(pageStyleTexts());
        return;
    }
    // List items read "code name", so the part before the first space is the code.
    const QString code = cboKM->itemText(index).section(QLatin1Char(' '), 0, 0);
    // Field 12 (the unit of measure) and field 10 (the currency name) tell by being filled whether
    // the account keeps quantities and foreign currency, and that decides which styles it may
    // take.
    for (PageStyle st : accountPageStyles(!sys_->KmField(code, 12).toString().trimmed().isEmpty(),
                                          !sys_->KmField(code, 10).toString().trimmed().isEmpty()))
        cboStyle->addItem(books::pageStyleText(st));
    const int own = cboStyle->findText(sys_->KmField(code, 8).toString().trimmed());
    // findText gives -1 when the account's own style is not among those offered; the first one is
    // then selected, so the combo does not end up blank.
    cboStyle->setCurrentIndex(std::max(0, own));
}

// Works in a fixed order: department, the right to the account, the right to the department, then
// the person, which is tested against the department found. The codes count only when the result
// is true, since a refusal can leave dept filled. Empty boxes are valid and leave their codes
// empty. On success the department box is rewritten with a name, so typed codes do not stay there.
bool frmGrPrn::checkRange(QString& dept, QString& person)
{
    dept.clear();
    person.clear();
    if (!sys_) return false;
    SysObject& sys = *sys_;
    auto refuse = [this](QLineEdit* box, const QString& text) {
        info(text);
        box->setFocus();
        return false;
    };
    const QString dt = txtDept->text().trimmed();
    if (!dt.isEmpty()) {
        dept = sys.ResolveDept(dt, 0);
        if (dept.isEmpty()) return refuse(txtDept, QStringLiteral("部门非法！"));
        DeptRec d;
        // A department that has others below it is refused, because the voucher query in run
        // compares cdept_id for equality and would not gather the lower departments.
        if (sys.GetDept(dept, d) && !d.IsEnd) {
            dept.clear();
            return refuse(txtDept, QStringLiteral("必须输入末级部门！"));
        }
        txtDept->setText(d.Name.isEmpty() ? dept : d.Name);
    }
    // The rights the detail ledgers' own condition asks, on what the boxes name.
    QString prompt;
    if (cboKM->currentIndex() > 0 && !GrCheckRight(sys, QStringLiteral("code"), cboKM->currentText().section(QLatin1Char(' '), 0, 0), prompt)) {
        info(prompt);
        cboKM->setFocus();
        return false;
    }
    if (!GrCheckRight(sys, QStringLiteral("department"), dept, prompt)) return refuse(txtDept, prompt);
    const QString pt = txtPerson->text().trimmed();
    if (pt.isEmpty()) return true;
    // A name worn in two departments is the one of the department typed.
    if (!dept.isEmpty()) person = sys.ResolvePerson(pt, 0, dept);
    // The second try ignores the department on purpose: a person who exists elsewhere is then
    // found and refused as not belonging to the department, while an unknown one is refused as
    // invalid.
    if (person.isEmpty()) person = sys.ResolvePerson(pt, 0);
    if (person.isEmpty()) return refuse(txtPerson, QStringLiteral("个人非法！"));
    PersonRec p;
    sys.GetPerson(person, p);
    if (!dept.isEmpty() && p.DeptCode != dept) {
        person.clear();
        return refuse(txtPerson, QStringLiteral("个人不属于该部门！"));
    }
    if (!GrCheckRight(sys, QStringLiteral("person"), person, prompt)) return refuse(txtPerson, prompt);
    // A person typed without a department narrows the run to that person's own department, so a
    // person's lines under another department are not selected.
    if (dept.isEmpty()) dept = p.DeptCode;
    DeptRec d;
    txtDept->setText(!p.DeptName.isEmpty() ? p.DeptName : (sys.GetDept(dept, d) ? d.Name : dept));
    return true;
}


// Returns the number of ledgers finishRun reports, or 0 when the ranges are refused. An exception
// at any point is shown here and ends the run with the count reached so far.
int frmGrPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    books_.clear();
    int printed = 0;
    // Set only after setRunning(true), so the end of the method undoes the running state just when
    // it was entered; a failure before that point leaves the controls alone.
    bool running = false;
    try {
        SysObject& sys = *sys_;
        // A style text that cannot be read counts as PageStyle::Je, here and for an account's own
        // style below.
        const PageStyle dialogStyle = pageStyleFromText(cboStyle->currentText()).value_or(PageStyle::Je);
        // Continuous forms exist for the styles other than 数量外币式, which prints plain.
        if (sys.AccInfo().FitPrint && dialogStyle == PageStyle::SlWb) info(QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
        // Department and person: codes, or empty for all.
        QString dept, person;
        if (!checkRange(dept, person)) return 0;
        const int m1 = cboMonthStart->currentData().toInt();
        // An end month before the start is raised to it: 5 to 3 prints month 5 alone. Month 0, the
        // opening entry, is a valid start.
        const int m2 = std::max(m1, cboMonthEnd->currentData().toInt());
        QStringList accounts;
        if (cboKM->currentIndex() > 0) accounts << cboKM->currentText().section(QLatin1Char(' '), 0, 0);
        else
            for (int i = 1; i < cboKM->count(); ++i) accounts << cboKM->itemText(i).section(QLatin1Char(' '), 0, 0);
        // rights tells which of the three kinds have to be tested at all, and auth answers for a
        // single code; the loop below needs both.
        const GrRights rights = GrRights::fromSession(sys);
        DataAuth auth;
        auth.Init(sys.AccConn(), sys.CurUser().Id, sys.CurUser().IsMaster);

        setRunning(true);
        running = true;
        prgRun->setRange(0, int(accounts.size()));
        BookRunOutput out(*RTPrn1, action, pdfPath);
        bool mismatch = false, stop = false;
        for (int i = 0; i < accounts.size() && !stop; ++i) {
            const QString& code = accounts[i];
            prgRun->setValue(i);
            PageStyle style = dialogStyle;
            // With SlJe chosen and an account set to Je, optStyle2 prints it in SlJe, optStyle1
            // prints it in Je, and optStyle3 passes over it.
            if (!optStyle2->isChecked()) {
                const auto own = pageStyleFromText(sys.KmField(code, 8).toString()).value_or(PageStyle::Je);
                if (optStyle3->isChecked() && own != dialogStyle) {
                    mismatch = true;
                    continue;
                }
                if (optStyle3->isChecked()) mismatch = false;
                style = own;
            }
            // The people of the account.
            QVector<std::pair<QString, QString>> people;
            {
                // The pairs are copied into a vector inside this block, so the recordset is gone
                // before printLedger starts its own queries. The SQL text and the parameter list
                // grow together, because each ? takes the next value of p.
                QVariantList p;
                QString sql;
                // Printing empty ledgers too means starting from the person table, as people
                // without a single voucher line would not turn up in GL_accvouch.
                if (printAllNone()) {
                    sql = QStringLiteral("SELECT cDepCode AS cdept_id, cPersonCode AS cperson_id FROM person WHERE 1=1");
                    if (!dept.isEmpty()) { sql += QStringLiteral(" AND cDepCode = ?"); p << dept; }
                    if (!person.isEmpty()) { sql += QStringLiteral(" AND cPersonCode = ?"); p << person; }
                    sql += QStringLiteral(" ORDER BY cDepCode, cPersonCode");
                } else {
                    // There is no lower bound on the period: someone with lines only in month 2
                    // may still have an opening balance for a run over months 4 to 6. printLedger
                    // decides later whether that is enough to print.
                    sql = QStringLiteral("SELECT cdept_id, cperson_id FROM GL_accvouch WHERE iperiod <= ? AND ccode = ?");
                    p << m2 << code;
                    // When all are asked for, lines without a department or person are left out,
                    // since they belong to no personal ledger.
                    if (dept.isEmpty()) sql += QStringLiteral(" AND cdept_id IS NOT NULL");
                    else { sql += QStringLiteral(" AND cdept_id = ?"); p << dept; }
                    if (person.isEmpty()) sql += QStringLiteral(" AND cperson_id IS NOT NULL");
                    else { sql += QStringLiteral(" AND cperson_id = ?"); p << person; }
                    sql += QStringLiteral(" AND iflag IS NULL GROUP BY cdept_id, cperson_id ORDER BY cdept_id, cperson_id");
                }
                DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p);
                for (; !rs.Eof(); rs.MoveNext())
                    people.append({rs.str(QStringLiteral("cdept_id")), rs.str(QStringLiteral("cperson_id"))});
            }
            for (const auto& [d, pc] : people) {
                // What the operator may not read is not printed.
                if ((rights.code && !auth.HasRight(QStringLiteral("code"), code)) ||
                    (rights.dept && !auth.HasRight(QStringLiteral("department"), d)) ||
                    (rights.person && !auth.HasRight(QStringLiteral("person"), pc)))
                    continue;
                DeptRec dr;
                PersonRec pr;
                lblHint->setText(QStringLiteral("正在打印 部门：") + (sys.GetDept(d, dr) ? dr.Name : d) + QStringLiteral(" ,个人：") +
                                 (sys.GetPerson(pc, pr) ? pr.Name : pc));
                // Lets a waiting click on the stop button be handled; bUserStop is tested right
                // after, so a run can be stopped between two ledgers.
                QApplication::processEvents();
                if (bUserStop) {
                    stop = true;
                    break;
                }
                const long rc = printLedger(code, d, pc, style, m1, m2, out);
                // A result of 1 needs no branch: the ledger had nothing to print and the loop
                // moves on. The break leaves only the inner loop, and stop ends the outer one.
                if (rc == 2) {
                    stop = true;
                    break;
                }
                if (rc == 0) {
                    ++printed;
                    // A preview shows one ledger, so the first one that is sent ends the run.
                    if (action == BookPreview) stop = true;
                    if (stop) break;
                }
            }
        }
        prgRun->setValue(int(accounts.size()));
        // Taken before finishRun replaces the count, so the message below speaks of what the loop
        // found and not of how the output ended.
        const bool none = printed == 0;
        printed = finishRun(out, printed);
        if (none && !bUserStop)
            info(mismatch ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有可打印的数据！"));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    if (running) setRunning(false);
    lblHint->clear();
    return printed;
}

// Goes from the cheap test to the costly work: the inclusion queries first, then the rows, the
// carry rows, the page plan and the output. Returning 1 at any stage leaves out untouched, because
// only the two send calls at the end write to it.
long frmGrPrn::printLedger(const QString& code, const QString& dept, const QString& person, PageStyle style, int m1, int m2,
                           BookRunOutput& out)
{
    SysObject& sys = *sys_;
    const bool byYear = sys.AccInfo().PageByYear;
    DbConnection& c = *sys.AccConn();
    // Inclusion: posted lines from the start month; or an opening; or everyone on request.
    auto hasLines = [&] {
        return c.scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode = ? AND cdept_id = ? AND cperson_id = ? AND ibook = 1"
                                       " AND iflag IS NULL AND iperiod >= ? AND iperiod <= ?"),
                        {code, dept, person, m1, m2})
                   .toInt() > 0;
    };
    // The opening is that of the start month; a start of 0 is asked as month 1. A quantity or
    // foreign balance is enough, even when the amount is zero.
    auto hasOpening = [&] {
        Balance b;
        sys.PersonBal(code, std::max(1, m1), b, person, dept, false, false);
        return !b.BeginAmt.isZero() || !b.BeginFc.isZero() || b.BeginQty != 0;
    };
    // Paged by year the two boxes are off: a ledger needs lines from the start month.
    bool take = false;
    if (printAllNone()) take = true;
    else if (printHaveQc()) take = hasOpening() || hasLines();
    else take = hasLines();
    if (!take) return 1;

    GrMxQuery q;
    q.kind = grSl;
    q.account = code;
    q.dept = dept;
    q.person = person;
    // Paging by year reads from January so that the pages before the start month are counted. For
    // months 4 to 6 the rows cover 1 to 6, and inRange below marks those from month 4 on. A start
    // of 0 is kept, as it already lies before January.
    q.fromPeriod = byYear && m1 > 0 ? 1 : m1;
    q.toPeriod = m2;
    // The style's continuous form, where the set prints on one.
    const bool fit = sys.AccInfo().FitPrint && style != PageStyle::SlWb;
    const long layoutId = fit ? BookTypeLayout(QStringLiteral("GLGrMxz"), books::pageStyleText(style)) : 0;
    const BookPrintEnv& env = bookPrintEnv();
    // The function is asked first when one is set; the stored paper kind serves otherwise.
    const int paperKind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
    // This one flag steers the query, the direction cell, the carry columns and the cell reader of
    // the form. They have to agree, or prices would be treated as foreign amounts.
    const bool priceForm = fit && style == PageStyle::SlJe && paperKind != 0;
    q.printLayout = fit;
    // The digests as the three-column book's options choose.
    clsDigestDisp digest;
    digest.Init(*sys.AccConn(), QStringLiteral("个人三栏式明细账"));
    // q keeps only a pointer, so digest must live until GrMxRows has returned.
    q.digest = &digest;
    q.priceInForeign = priceForm;
    BookStop stopFlag;
    QVector<BookRow> rows = GrMxRows(sys, q, &stopFlag);
    // The hidden month column carries the period for the carry rows.
    for (BookRow& r : rows)
        if (r.key.contains(QStringLiteral("iperiod")))
            r.cells[mxMonth] = QStringLiteral("%1").arg(r.key.value(QStringLiteral("iperiod")).toInt(), 2, 10, QLatin1Char('0'));
    if (rows.isEmpty()) {
        // Only a run that prints empty ledgers goes on without rows; it gets a single opening row
        // with the direction 平, so that there is a page to print.
        if (!printAllNone()) return 1;
        BookRow r;
        r.cells = QStringList(mxColCount);
        r.cells[mxDigest] = QStringLiteral("期初余额");
        r.cells[mxDir] = QStringLiteral("平");
        if (priceForm) r.cells[mxBalRate] = QStringLiteral("平");
        r.kind = BookRowKind::Opening;
        rows << r;
    }
    const int lines = styleLinesPerPage(sys.AccInfo(), style);
    // A continuous form has its own number of lines, with the set's number handed in beside it;
    // plain paper uses the set's number directly.
    const int n = fit ? BookTypeLineCount(layoutId, lines) : lines;
    // The carry rows are placed for n lines a page, and PlanPages below must be given the same n,
    // or they would drift away from the page ends.
    rows = PageCarryRows(rows, n, priceForm ? grPriceFormCarryCols() : grCarryCols());
    PagePlanArgs a;
    a.lines = n;
    a.printPartialLast = chkLastPage->isChecked();
    if (byYear) {
        a.inRange = [m1](const BookRow& r) {
            // Only real voucher lines count as being in range; opening, carry and total rows do
            // not make a page worth printing by themselves.
            return r.kind == BookRowKind::Line && r.key.value(QStringLiteral("iperiod")).toInt() >= m1;
        };
        bool any = false;
        for (const BookRow& r : rows) any = any || a.inRange(r);
        // Nothing from the start month: only an opening, printed on request.
        if (!any) {
            if (!(printAllNone() || (rows.size() <= 1 && printHaveQc()))) return 1;
            a.inRange = nullptr;
        }
    }
    const PagePlan plan = PlanPages(rows, a);
    // The plan can come out empty, for instance when the only page is not full and partial last
    // pages are not wanted.
    if (plan.pages == 0) return 1;
    const QVector<BookRow> body = rows.mid(plan.firstRow, plan.rowCount);
    const QString bookCode = code + QLatin1Char('/') + dept + QLatin1Char('/') + person;
    DeptRec dr;
    PersonRec pr;
    const QString deptName = sys.GetDept(dept, dr) ? dr.Name : dept;
    const QString personName = sys.GetPerson(person, pr) ? pr.Name : person;
    // MonthText counts from 0, so month 3 is asked as 2; anything below 1 is the opening entry.
    auto month = [&sys](int m) { return m < 1 ? openingMonthText() : sys.Periods().MonthText(m - 1); };
    const QString months = month(m1) + QLatin1Char('-') + month(m2);
    if (fit) {
        // The form's texts come from the account's record, and department and person are appended
        // to t2 so that they print on the same line.
        KmPro km;
        sys.GetKmPro(code, km);
        TdBookHead t = tdTexts(QStringLiteral("个人往来明细账"), km, QStringLiteral("月份：") + months);
        t.head[QStringLiteral("t2")] += QStringLiteral("  部门：") + deptName + QStringLiteral(" 个人：") + personName;
        return sendTdBook(out, bookCode, plan.firstPage, QStringLiteral("个人往来明细账"), layoutId, style == PageStyle::Je, body,
                          [priceForm](const BookRow& r, int c) { return GrTdCell(r, c, priceForm); }, t, QStringLiteral("GrZbTd"),
                          plan.lines);
    }

    // job keeps plain pointers to this grid, both as body and as header, so the grid must stay
    // alive until sendBook returns.
    BookGrid grid;
    grid.setBookLayout(GrMxLayout(sys, grSl, style));
    grid.setRows(body);
    BookPrintJob job;
    job.tableKey = QStringLiteral("GrZb");
    // The suffix gives each page style a print format of its own under the common key.
    job.formatKey = QStringLiteral("GLGrMxz") + pageStyleSuffix(style);
    job.head.insert(QStringLiteral("Header"), QStringLiteral("个人往来明细账"));
    job.head.insert(QStringLiteral("Month"), QStringLiteral("月份：") + months);
    job.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + sys.KmName(code) + QLatin1Char('(') + code + QLatin1Char(')'));
    job.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + deptName + QStringLiteral(" 个人：") + personName);
    job.head.insert(QStringLiteral("SL"), QStringLiteral("计量单位：") + sys.KmField(code, 12).toString());
    job.head.insert(QStringLiteral("WB"), QStringLiteral("外币名称：") + sys.KmField(code, 10).toString());
    job.head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
    job.grid = &grid;
    job.header = &grid;
    job.repeatEnd = 3;
    job.docName = QStringLiteral("个人往来明细账");
    return sendBook(out, bookCode, plan.firstPage, job.docName, &job, plan.lines);
}

} // namespace gl::books::personal

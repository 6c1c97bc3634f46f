/*
 * Turns a range of accounts into one printed ledger document. The dialog's boxes are read into a
 * ZzPrintCond; run() makes account codes of it, reads the ledgers in batches and takes them one by
 * one into the document of RTPrn1, which is then previewed, printed or written as a PDF. Plain
 * paper goes through RunBookPrint with one shared grid, continuous paper through printContinuous.
 * setRunning(true) and setRunning(false) bracket a run, locking the boxes and later freeing them.
 * The stop button works through bStop, which run() looks at after letting events through.
 */
#include "books/ledger/zzSlPrn.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/FzYeGrid.h"
#include "books/frame/SavedConditions.h"
#include "books/ledger/ZzSource.h"
#include "glshared/BookNumText.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books::ledger {

namespace {
const QString kNoLayout = QStringLiteral("这种账页格式没有套打纸型");

// A field of a continuous-paper layout: the ledger column it prints (-1 none) and its
// column code for the print control (1 left, 4 centre, 7 right).
struct TdField {
    int col;
    long code;
};
TdField tdField(const QString& name)
{
    static const QMap<QString, TdField> fields{
        {QStringLiteral("月"), {colMonth, 1}},          {QStringLiteral("摘要"), {colDigest, 1}},
        {QStringLiteral("借方金额"), {colDebitAmt, 7}},  {QStringLiteral("贷方金额"), {colCreditAmt, 7}},
        {QStringLiteral("余额方向"), {colDir, 4}},       {QStringLiteral("金额余额"), {colBalAmt, 7}},
        {QStringLiteral("借方原币"), {colDebitFc, 7}},   {QStringLiteral("贷方原币"), {colCreditFc, 7}},
        {QStringLiteral("原币余额"), {colBalFc, 7}},     {QStringLiteral("借方数量"), {colDebitQty, 7}},
        {QStringLiteral("贷方数量"), {colCreditQty, 7}}, {QStringLiteral("数量余额"), {colBalQty, 7}},
    };
    // A name outside the table gives column -1 and right alignment, so callers must test col
    // before they read a cell.
    return fields.value(name, TdField{-1, 7});
}

int tdPaperKind()
{
    // The callback, when it is set, wins over the stored tdPaperKind.
    const BookPrintEnv& env = bookPrintEnv();
    return env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
}
} // namespace

zzSlPrn::zzSlPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookPrintDialog(std::move(sys), QStringLiteral("zzSlPrn"), QStringLiteral("三栏式总账打印"), QStringLiteral("GLSl"),
                      QStringLiteral("GL0302"), parent)
{
    auto* root = new QVBoxLayout(this);
    auto mkEdit = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(n));
        return e;
    };
    QGroupBox* fKm = accountRangeFrame();
    auto* fGrade = new QGroupBox(QStringLiteral("级次范围"), this);
    fGrade->setObjectName(QStringLiteral("Frame4"));
    auto* gg = new QHBoxLayout(fGrade);
    txtGradeStart = mkEdit("txtGradeStart");
    txtGradeEnd = mkEdit("txtGradeEnd");
    txtGradeStart->setText(QStringLiteral("1"));
    txtGradeEnd->setText(QStringLiteral("1"));
    installKeyFilter(txtGradeStart, 1);
    installKeyFilter(txtGradeEnd, 1);
    gg->addWidget(txtGradeStart);
    // The four spin buttons must exist before the connects below and before chkAllEnd is toggled,
    // since its handler uses them all.
    gg->addWidget(GradeSpinPair(this, QStringLiteral("StartUpDownUp"), QStringLiteral("StartUpDownDown"), StartUpDownUp, StartUpDownDown));
    gg->addWidget(new QLabel(QStringLiteral("—"), this));
    gg->addWidget(txtGradeEnd);
    gg->addWidget(GradeSpinPair(this, QStringLiteral("EndUpDownUp"), QStringLiteral("EndUpDownDown"), EndUpDownUp, EndUpDownDown));
    chkAllEnd = new QCheckBox(QStringLiteral("末级科目"), this);
    chkAllEnd->setObjectName(QStringLiteral("chkAllEnd"));
    gg->addWidget(chkAllEnd);
    auto* fStyle = new QGroupBox(QStringLiteral("账页格式"), this);
    auto* gs = new QVBoxLayout(fStyle);
    cboZyStyle = pageStyleCombo();
    Option2 = new QRadioButton(QStringLiteral("所选科目按所选账页格式打印"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setChecked(true);
    Option1 = new QRadioButton(QStringLiteral("打印科目设置中账页格式为所选账页格式的科目"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    gs->addWidget(cboZyStyle);
    gs->addWidget(Option2);
    gs->addWidget(Option1);
    chkNoYe = new QCheckBox(QStringLiteral("科目无年初余额，本年无发生也打印"), this);
    chkNoYe->setObjectName(QStringLiteral("chkNoYe"));
    chkHaveYe = new QCheckBox(QStringLiteral("科目有年初余额但本年无发生也打印"), this);
    chkHaveYe->setObjectName(QStringLiteral("chkHaveYe"));
    root->addWidget(fKm);
    root->addWidget(fGrade);
    root->addWidget(fStyle);
    root->addWidget(chkNoYe);
    root->addWidget(chkHaveYe);
    root->addWidget(lblHint);
    root->addLayout(buttonRow());

    // Printing accounts with neither opening nor movement includes those with an opening, so
    // chkHaveYe is ticked and locked. Unticking chkNoYe unlocks it but leaves it ticked.
    connect(chkNoYe, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkHaveYe->setChecked(true);
        chkHaveYe->setEnabled(!on);
    });
    // The highest grade is asked for at each click, is at least 1, and is 1 when there is no
    // session.
    const auto maxGrade = [this] { return sys_ ? std::max(1, sys_->MaxGrade()) : 1; };
    connect(StartUpDownUp, &QToolButton::clicked, this, [this, maxGrade] { GradeStartUp(txtGradeStart, txtGradeEnd, maxGrade()); });
    connect(StartUpDownDown, &QToolButton::clicked, this, [this] { GradeStartDown(txtGradeStart); });
    connect(EndUpDownUp, &QToolButton::clicked, this, [this, maxGrade] { GradeEndUp(txtGradeEnd, maxGrade()); });
    connect(EndUpDownDown, &QToolButton::clicked, this, [this] { GradeEndDown(txtGradeStart, txtGradeEnd); });
    // Last-grade accounts and a grade range exclude each other: ticking empties both grade boxes,
    // unticking puts them back to 1.
    connect(chkAllEnd, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{StartUpDownUp, StartUpDownDown, EndUpDownUp, EndUpDownDown}) w->setEnabled(!on);
        txtGradeStart->setText(on ? QString() : QStringLiteral("1"));
        txtGradeEnd->setText(on ? QString() : QStringLiteral("1"));
    });
    // The click does no more than raise the flag. It can arrive during a run because run() calls
    // processEvents, and run() then leaves its loop at the next test.
    connect(cmdStop, &QPushButton::clicked, this, [this] { bStop = true; });
    connect(cmdPreview, &QPushButton::clicked, this, [this] {
        // bYouCanDo is false during a run, so a click delivered by processEvents can't start a
        // second run inside the first.
        if (bYouCanDo) run(BookPreview);
    });
    connect(cmdPrn, &QPushButton::clicked, this, [this] {
        if (bYouCanDo) run(BookPrinter);
    });
    txtKmStart->setFocus();
}

ZzPrintCond zzSlPrn::condition() const
{
    ZzPrintCond c;
    c.kmStart = txtKmStart->text().trimmed();
    c.kmEnd = txtKmEnd->text().trimmed();
    c.gradeStart = gl::toInt(txtGradeStart->text());
    c.gradeEnd = gl::toInt(txtGradeEnd->text());
    c.allEnd = chkAllEnd->isChecked();
    c.styleIndex = cboZyStyle->currentIndex();
    c.onlyAccountsOfStyle = Option1->isChecked();
    c.printWithoutAnything = chkNoYe->isChecked();
    c.printOpeningOnly = chkHaveYe->isChecked();
    return c;
}

// Every way out of a run after setRunning(true) has to pass through setRunning(false), or the
// dialog stays locked under the wait cursor.
void zzSlPrn::setRunning(bool on)
{
    bYouCanDo = !on;
    cmdStop->setVisible(on);
    for (QWidget* w : std::initializer_list<QWidget*>{txtKmStart, txtKmEnd, txtGradeStart, txtGradeEnd, StartUpDownUp, StartUpDownDown,
                                                       EndUpDownUp, EndUpDownDown, chkAllEnd, cboZyStyle, Option1, Option2, chkNoYe,
                                                       chkHaveYe, cmdSet, cmdPreview, cmdPrn})
        w->setEnabled(!on);
    if (!on) {
        lblHint->clear();
        // The flag is cleared here at the end of a run, so the next one begins with it down.
        bStop = false;
        // The loop above enabled everything, so the locks that follow from ticked boxes are put
        // back: the grade controls for chkAllEnd, then chkHaveYe for chkNoYe.
        if (chkAllEnd->isChecked()) {
            for (QWidget* w : std::initializer_list<QWidget*>{txtGradeStart, txtGradeEnd, StartUpDownUp, StartUpDownDown, EndUpDownUp, EndUpDownDown})
                w->setEnabled(false);
        }
        chkHaveYe->setEnabled(!chkNoYe->isChecked());
        // Takes off one wait cursor, the one run() set. The test covers a call made when no cursor
        // was set.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

// Checks ranges, rights and layout first, then builds the document, then sends it out. The result
// counts the accounts taken into the document; accounts without rows are not counted, and without
// a session it is 0.
int zzSlPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    int printed = 0;
    // Pages still held by the control would come out in front of this run's. An exception in an
    // earlier run skips the clearing at the end, so it is done here too.
    RTPrn1->rtpClearDocument();
    setRunning(true);
    lblHint->setText(QStringLiteral("正在准备数据!"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!checkRanges(txtGradeStart->text().trimmed(), txtGradeEnd->text().trimmed())) {
            setRunning(false);
            return 0;
        }
        auto login = bookServices().login ? bookServices().login() : nullptr;
        const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
        std::unique_ptr<DataAuth> auth;
        // auth stays null when accounts are not restricted or the operator is an administrator.
        // The tests in the loop read a null auth as no restriction.
        if (sys_->AccInfo().QryByKm && !admin) {
            auth = std::make_unique<DataAuth>();
            auth->Init(sys_->AccConn(), sys_->CurUser().Id, admin);
            if (auth->AuthSql(QStringLiteral("code")).none) {
                info(QStringLiteral("该操作员无任何科目的权限！"));
                setRunning(false);
                return 0;
            }
        }
        const ZzPrintCond c = condition();
        // A combo with nothing selected has index -1, which becomes style 0; anything above 3
        // becomes 3.
        const PageStyle style = PageStyle(qBound(0, c.styleIndex, 3));
        // Continuous paper: the chosen style must have a layout.
        const bool fit = sys_->AccInfo().FitPrint;
        const long layoutId = BookTypeLayout(QStringLiteral("GLSl"), pageStyleText(style));
        if (action == BookPrinter) {
            const int kind = bookPrintEnv().tdPaperKind;
            // For the printer, paper kinds 1 and 3 take the Je style alone, and this holds even
            // when FitPrint is off. Preview and PDF skip that test and need a layout just when
            // FitPrint is on.
            if (((kind == 1 || kind == 3) && style != PageStyle::Je) || (fit && !HasBookTypeRow(layoutId))) {
                info(kNoLayout);
                setRunning(false);
                return 0;
            }
        } else if (fit && !HasBookTypeRows(layoutId)) {
            info(kNoLayout);
            setRunning(false);
            return 0;
        }
        // Used at the end to choose the message when nothing was printed.
        bool mismatch = false;
        const QStringList codes = ZzPrintAccounts(*sys_, c, mismatch);
        // One grid serves all accounts: the layout is set once and the rows are replaced for each
        // account. It is declared outside the loop because every job points to it.
        BookGrid grid;
        {
            // The ledger prints with the default widths of the three-column grid.
            FzRestoreArgs ra;
            ra.kind = 2;
            ra.pageStyle = pageStyleText(style);
            ra.variant = 1;
            ra.keepCumulative = true;
            ra.loginYear = sys_->LoginInfo().Year;
            ra.widths = BookColWidths::fromSession(*sys_);
            grid.setBookLayout(RestoreFzGridHead(ra));
        }
        // The ledgers are read a batch of accounts at a time (the accounts the operator may
        // read from here on): one read for many accounts, not one each.
        const auto ctx = ZzLoadContext(*sys_);
        // batch holds the ledgers read last and batchFrom the index in codes of its first one.
        // With 250 readable codes the reads happen at i = 0, 100 and 200.
        QVector<ZzBook> batch;
        qsizetype batchFrom = 0;
        // An account the operator may not read ends the run: the accounts before it go out
        // first, then the operator is told.
        QString refused;
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const QString& code = codes[i];
            // Lets a click on the stop button come in; without it bStop could not change while the
            // loop runs.
            QApplication::processEvents();
            // Leaving here with bStop set also drops the accounts already taken, as the output
            // step below is skipped.
            if (bStop) break;
            // An account of the batch was looked at when the batch was made.
            const bool inBatch = i - batchFrom < batch.size();
            if (!inBatch && auth && !auth->HasRight(QStringLiteral("code"), code)) {
                refused = QStringLiteral("您没有科目") + code + QStringLiteral("的查询权限！");
                break;
            }
            if (!inBatch) {
                QStringList next{code};
                for (qsizetype j = i + 1; j < codes.size() && next.size() < 100; ++j) {
                    // The batch ends before the first account that may not be read. If codes[5] is
                    // refused, the batch holds 0 to 4, and at i = 5 the test above sets the
                    // message and ends the run.
                    if (auth && !auth->HasRight(QStringLiteral("code"), codes[j])) break;
                    next << codes[j];
                }
                // Posted vouchers only, no currency rows, whatever the window shows.
                batch = FillSlZzBooks(*sys_, next, false, styleJe, ctx.get());
                batchFrom = i;
            }
            // The index is the sole link between code and ledger, so FillSlZzBooks has to return
            // one book per code, in the order asked.
            const ZzBook& b = batch[i - batchFrom];
            QVector<BookRow> rows;
            for (const SlZzRow& r : b.rows) rows.push_back(toBookRow(r, b.code));
            grid.setRows(rows);
            // An account without rows is passed over without counting. If all are like this,
            // printed stays 0 and the operator is told there is nothing to print.
            if (rows.isEmpty()) continue;
            lblHint->setText(QStringLiteral("科目：") + code + QLatin1Char(' ') + b.name + QStringLiteral(" 正在打印!"));
            QApplication::processEvents();
            if (bStop) break;
            long rc = 0;
            // printContinuous takes its pages into the document itself. The plain path just
            // prepares them with BookPrepareOnly, which is why the add after this branch is tied
            // to !fit; adding twice would double the account.
            if (fit) {
                rc = printContinuous(b, rows, layoutId, style == PageStyle::Je);
            } else {
                BookPrintJob job;
                job.tableKey = QStringLiteral("yeZbprn");
                job.formatKey = QStringLiteral("GLSl") + pageStyleSuffix(style);
                job.head = zzPrintHead(b, *sys_);
                job.head.insert(QStringLiteral("Bm"), QStringLiteral("[正式账簿]"));
                job.grid = &grid;
                job.header = &grid;
                job.repeatEnd = 3;
                job.docName = b.title;
                setMarkedTail(job, sys_.get());
                rc = RunBookPrint(*RTPrn1, job, BookPrepareOnly);
            }
            // Every account of the range goes into one document.
            if (rc == 0 && !fit) rc = RTPrn1->rtpAddToDocument();
            // These two codes end the loop without a message, since printContinuous has already
            // told the operator when it returns rtpSilentFailure. bStop is not set by this break,
            // so accounts taken earlier still go out below.
            if (rc == print::rtpCancelled || rc == print::rtpSilentFailure) break;
            if (rc != 0) {
                ShowPrintError(rc, action == BookPreview ? 2 : 1);
                break;
            }
            // Reached when the account is in the document, so a failed one is not counted.
            ++printed;
        }
        if (printed > 0 && !bStop) {
            // A single account keeps its own title as the document name; two or more share the
            // general one.
            if (printed > 1) RTPrn1->strrtpDocName = QStringLiteral("总账");
            long rc = 0;
            if (action == BookPreview) {
                rc = RTPrn1->rtpPrintPreview();
            } else if (action == BookPrinter) {
                RTPrn1->brtpUseSetupDialog = true; // the printer is chosen once for the run
                rc = RTPrn1->rtpPrinting();
            } else if (action == BookPdf) {
                rc = RTPrn1->rtpPrintToPdf(pdfPath);
            }
            // A cancelled dialog or a silent failure shows no further message.
            if (rc != 0 && rc != print::rtpCancelled && rc != print::rtpSilentFailure) ShowPrintError(rc, action == BookPreview ? 2 : 1);
        }
        RTPrn1->rtpClearDocument();
        // The refusal is told after the output, and it takes the place of the messages for an
        // empty run. A stopped run that printed nothing gets no message.
        if (!refused.isEmpty()) info(refused);
        else if (printed == 0 && !bStop)
            info(mismatch ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有打印内容！"));
    } catch (const std::exception& e) {
        // Exceptions from the checks, the reading or the printing end here, and the unlocking
        // below still runs.
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
    setRunning(false);
    return printed;
}

// Fills a body table from the rows, sets up the page, writes the heading and tail values, applies
// the form and adds the result to the document. A missing layout is reported here and answered
// with rtpSilentFailure, so that run() does not report it again.
long zzSlPrn::printContinuous(const ZzBook& b, const QVector<BookRow>& rows, long layoutId, bool amountStyle)
{
    BookPrintEnv& env = bookPrintEnv();
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(env, layoutId);
    if (!h) {
        info(kNoLayout);
        return print::rtpSilentFailure;
    }
    // The body: one column per field of the layout, one line per ledger row.
    const QVector<BookTypeField> fields = ReadBookTypeFields(layoutId);
    // Runs parallel to fields: codes[i] is the alignment of fields[i], and fields without a ledger
    // column keep their entry so the two stay in step.
    QVector<long> codes;
    for (const BookTypeField& f : fields) codes << tdField(f.name).code;
    print::PrintTableData td;
    // A field the ledger does not know prints nothing.
    FillFitBody(td, fields, codes, rows, [&fields](const BookRow& r, int i) {
        // i is the position in fields, not a ledger column. The test keeps -1 away from cell().
        const TdField f = tdField(fields[i].name);
        return f.col >= 0 ? r.cell(f.col) : QString();
    });

    // Page set-up of the layout's page row; the general ledger clears the right margin.
    print::RTPrn& ctl = *RTPrn1;
    ApplyTdPage(ctl, *h, amountStyle, 0);

    // Heading tables of the layout's templates.
    const QString firstName = b.title.endsWith(QStringLiteral("总账")) ? b.title.chopped(2) : b.title;
    QString account = b.accountText;
    // The prefix is three characters long with its full-width colon: "科目：1001 现金" gives "1001 现金".
    if (account.startsWith(QStringLiteral("科目："))) account = account.mid(3);
    QMap<QString, QString> head{{QStringLiteral("t1"), firstName + (tdPaperKind() == 6 ? QStringLiteral("总账") : QString())},
                                {QStringLiteral("t2"), account},
                                {QStringLiteral("t4"), sys_->KmField(b.code, 10).toString().trimmed()},
                                {QStringLiteral("t5"), sys_->KmField(b.code, 12).toString().trimmed()},
                                {QStringLiteral("t6"), QString::number(sys_->LoginInfo().Year)}};
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The tail has its own t1 to t3, apart from those of the heading: unit name, operator and
    // today's date.
    QMap<QString, QString> tail{{QStringLiteral("t1"), sys_->AccInfo().UnitName.trimmed()},
                                {QStringLiteral("t2"), sys_->CurUser().Name.trimmed()},
                                {QStringLiteral("t3"), FormatDateYMD(today)}};
    const QString key = QStringLiteral("yeZbprnTd");
    // Written under the same key that ApplyTdForm is given next, so the values must be there
    // first.
    WriteBookPrintTables(env.prnTempBase, key,
                         {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"),
                          QStringLiteral("t5"), QStringLiteral("t6")},
                         head, {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}, tail);
    ApplyTdForm(ctl, *h, key, fields, codes, 8, td);
    ctl.strrtpDocName = b.title;
    // The body is this function's: the print is taken into the document before it goes.
    const long rc = ctl.rtpAddToDocument();
    // td ends with this function, so the control must not keep a pointer to it. The reset is done
    // whether or not the add succeeded.
    ctl.objrtpBodyGrid = nullptr;
    return rc;
}

} // namespace gl::books::ledger

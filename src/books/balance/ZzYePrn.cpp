/*
 * Lets the user print the balance table straight from a dialog of months, accounts, grades and
 * page style. The boxes feed PrintYeTable, which checks ranges and rights, runs Yeb when a
 * condition has changed, and otherwise reuses rows_. The rows then go either through a grid and
 * RunBookPrint or, with pre-printed books, through printFit, which places them in the fields of a
 * stored layout. changed_ ties edits to the next run, while bYouCanDo keeps a second print from
 * starting inside a running one. Both paths print through the same RTPrn1 control.
 */
#include "books/balance/ZzYePrn.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/balance/YeSource.h"
#include "books/ledger/ZzEngine.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintTemplate.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books::balance {

namespace {

const QString kYeNoFitLayout = QStringLiteral("这种账页格式没有套打纸型");

// A field of a pre-printed balance layout: its id and the balance column it prints.
struct YeFitField {
    // The id is the layout's own numbering and differs from the grid column: 期初金额 is id 4 but
    // column 6. The defaults stand for an unknown field.
    int id = 0;
    int col = -1;
};
YeFitField yeFitField(const QString& name)
{
    static const QMap<QString, YeFitField> fields{
        {QStringLiteral("科目编码"), {1, colCode}},           {QStringLiteral("科目名称"), {2, colName}},
        {QStringLiteral("期初方向"), {3, colBeginDir}},       {QStringLiteral("期初金额"), {4, colBeginAmt}},
        {QStringLiteral("期初借方金额"), {5, colBeginDebit}}, {QStringLiteral("期初贷方金额"), {6, colBeginCredit}},
        {QStringLiteral("期初数量"), {7, colBeginQty}},       {QStringLiteral("期初原币"), {8, colBeginFc}},
        {QStringLiteral("本期借方金额"), {9, colDebitAmt}},   {QStringLiteral("本期贷方金额"), {10, colCreditAmt}},
        {QStringLiteral("本期借方数量"), {11, colDebitQty}},  {QStringLiteral("本期贷方数量"), {12, colCreditQty}},
        {QStringLiteral("本期借方原币"), {13, colDebitFc}},   {QStringLiteral("本期贷方原币"), {14, colCreditFc}},
        {QStringLiteral("累计借方金额"), {15, colYearDebitAmt}}, {QStringLiteral("累计贷方金额"), {16, colYearCreditAmt}},
        {QStringLiteral("期末方向"), {17, colEndDir}},        {QStringLiteral("期末金额"), {18, colEndAmt}},
        {QStringLiteral("期末借方金额"), {19, colEndDebit}},  {QStringLiteral("期末贷方金额"), {20, colEndCredit}},
        {QStringLiteral("期末数量"), {21, colEndQty}},        {QStringLiteral("期末原币"), {22, colEndFc}},
    };
    // A name missing from the map gives the default, id 0 and column -1, which printFit turns into
    // empty text.
    return fields.value(name.trimmed());
}
// Alignment code of the print control for a field id: 1 left, 4 centre, 7 right.
long yeFitAlign(int id) { return id == 1 || id == 2 ? 1 : id == 3 || id == 17 ? 4 : 7; }
// Layout of a page style; 0 for 数量外币式, which has none.
long yeFitLayout(int styleIndex) { return styleIndex == 0 ? 10 : styleIndex == 2 ? 11 : styleIndex == 1 ? 12 : 0; }

} // namespace

// Works without a session too: the month boxes then stay empty and the highest grade is 1. The
// boxes are filled before their signals are connected, so filling them does not run the handlers
// below.
ZzYePrn::ZzYePrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookPrintDialog(std::move(sys), QStringLiteral("ZzYePrn"), QStringLiteral("发生额及余额表打印"), QStringLiteral("GLYeb"),
                      QStringLiteral("GL0304"), parent)
{
    auto* root = new QVBoxLayout(this);
    auto mkEdit = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(n));
        return e;
    };
    auto mkSpin = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    auto* fMonth = new QGroupBox(QStringLiteral("月份范围"), this);
    auto* gm = new QHBoxLayout(fMonth);
    cboMonthStart = new QComboBox(this);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(this);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    gm->addWidget(cboMonthStart);
    gm->addWidget(new QLabel(QStringLiteral("—"), this));
    gm->addWidget(cboMonthEnd);

    QGroupBox* fKm = accountRangeFrame();

    auto* fGrade = new QGroupBox(QStringLiteral("级次范围"), this);
    auto* gg = new QHBoxLayout(fGrade);
    txtGradeStart = mkEdit("txtGradeStart");
    txtGradeEnd = mkEdit("txtGradeEnd");
    installKeyFilter(txtGradeStart, 1);
    installKeyFilter(txtGradeEnd, 1);
    txtGradeStart->setText(QStringLiteral("1"));
    txtGradeEnd->setText(QStringLiteral("1"));
    StartUpDownUp = mkSpin("StartUpDownUp", QStringLiteral("▲"));
    StartUpDownDown = mkSpin("StartUpDownDown", QStringLiteral("▼"));
    EndUpDownUp = mkSpin("EndUpDownUp", QStringLiteral("▲"));
    EndUpDownDown = mkSpin("EndUpDownDown", QStringLiteral("▼"));
    gg->addWidget(txtGradeStart);
    gg->addWidget(StartUpDownUp);
    gg->addWidget(StartUpDownDown);
    gg->addWidget(new QLabel(QStringLiteral("—"), this));
    gg->addWidget(txtGradeEnd);
    gg->addWidget(EndUpDownUp);
    gg->addWidget(EndUpDownDown);

    auto* fStyle = new QGroupBox(QStringLiteral("账页格式"), this);
    auto* gs = new QVBoxLayout(fStyle);
    cboZyStyle = pageStyleCombo();
    gs->addWidget(cboZyStyle);
    // This list sets the order on screen and also names what PrintYeTable disables while it works.
    // The hint and the button row stay outside it, so that cmdStop can still be clicked during a
    // run.
    frames_ = {fMonth, fKm, fGrade, fStyle};
    for (QGroupBox* f : frames_) root->addWidget(f);
    root->addWidget(lblHint);
    root->addLayout(buttonRow());

    if (sys_) {
        const int first = GetBeginMonth(*sys_);
        for (int m = first; m <= sys_->Periods().Count(); ++m) {
            // MonthText counts from 0, the period from 1. The period goes in as item data, and
            // that is what PrintYeTable reads, because the list may start later than period 1 and
            // its index is then no period.
            cboMonthStart->addItem(sys_->Periods().MonthText(m - 1), m);
            cboMonthEnd->addItem(sys_->Periods().MonthText(m - 1), m);
        }
        // A login period before the first month on offer is raised to that month. If the period is
        // not in the list, findData gives -1 and the first entry is chosen.
        const int login = std::max(first, sys_->LoginInfo().Period);
        cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(login)));
        cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(login)));
    }

    // Each of these edits makes the next print run the table again. The page style is not
    // connected here: it only decides layout and hidden rows, which are worked out anew for each
    // print from the kept rows.
    for (QLineEdit* e : {txtKmStart, txtKmEnd, txtGradeStart, txtGradeEnd})
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this] {
        changed();
        if (cboMonthEnd->currentData().toInt() < cboMonthStart->currentData().toInt())
            cboMonthEnd->setCurrentIndex(cboMonthStart->currentIndex());
    });
    connect(cboMonthEnd, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    const int maxGrade = sys_ ? sys_->MaxGrade() : 1;
    // Raising the start carries the end along: 2 to 2 becomes 3 to 3. At the highest grade the
    // click leaves the start as it is.
    connect(StartUpDownUp, &QToolButton::clicked, this, [this, maxGrade] {
        const int g1 = gl::toInt(txtGradeStart->text());
        if (g1 < maxGrade) txtGradeStart->setText(QString::number(g1 + 1));
        if (gl::toInt(txtGradeEnd->text()) < gl::toInt(txtGradeStart->text())) txtGradeEnd->setText(txtGradeStart->text());
    });
    connect(StartUpDownDown, &QToolButton::clicked, this, [this] {
        const int g1 = gl::toInt(txtGradeStart->text());
        if (g1 > 1) txtGradeStart->setText(QString::number(g1 - 1));
    });
    connect(EndUpDownUp, &QToolButton::clicked, this, [this, maxGrade] {
        const int g2 = gl::toInt(txtGradeEnd->text());
        if (g2 < maxGrade) txtGradeEnd->setText(QString::number(g2 + 1));
    });
    // The lower limit is the start grade, not 1, so this button cannot turn the range round.
    connect(EndUpDownDown, &QToolButton::clicked, this, [this] {
        const int g2 = gl::toInt(txtGradeEnd->text());
        if (g2 > gl::toInt(txtGradeStart->text())) txtGradeEnd->setText(QString::number(g2 - 1));
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.stop(); });
    // Copied into both connections, since this local is gone once the constructor ends. Only
    // positive codes get the print error box; -1 stays quiet here because nothing was printed, and
    // 0 needs no message.
    auto run = [this](int action) {
        if (!bYouCanDo) return;
        const long rc = PrintYeTable(action);
        if (rc > 0) ShowPrintError(rc, action == BookPreview ? 2 : 1);
    };
    connect(cmdPreview, &QPushButton::clicked, this, [run] { run(BookPreview); });
    connect(cmdPrn, &QPushButton::clicked, this, [run] { run(BookPrinter); });
    cboMonthStart->setFocus();
}

// The paper kind limits the styles even for ordinary printing: kind 1 leaves style 0, kind 3
// leaves styles 0 and 2. Pre-printed books add more: style 3 is out, kind 0 also loses 1 and 2,
// and a layout row must exist. Style 2 on kind 3, for example, then still needs layout 11.
bool ZzYePrn::PrintAllowed(int s) const
{
    const int k = bookPrintEnv().tdPaperKind;
    if (k == 1 && s != 0) return false;
    if (k == 3 && s != 0 && s != 2) return false;
    if (!sys_ || !sys_->AccInfo().FitPrint) return true;
    if ((k == 0 && (s == 1 || s == 2)) || s == 3) return false;
    return HasBookTypeRow(yeFitLayout(s));
}

long ZzYePrn::PrintYeTable(int action, const QString& pdfPath)
{
    if (!sys_ || !bYouCanDo) return -1;
    // The index is held within 0 to 3, so a box without a choice (-1) counts as style 0, the same
    // as further down.
    if (!PrintAllowed(qBound(0, cboZyStyle->currentIndex(), 3))) {
        info(kYeNoFitLayout);
        return -1;
    }
    long rc = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QGroupBox* f : frames_) f->setEnabled(false);
    // Undoes the hint, the disabled frames and the wait cursor. Override cursors stack, so every
    // exit after this point has to call it exactly once.
    auto done = [&] {
        lblHint->clear();
        for (QGroupBox* f : frames_) f->setEnabled(true);
        QApplication::restoreOverrideCursor();
    };
    try {
        const QString g1 = txtGradeStart->text().trimmed(), g2 = txtGradeEnd->text().trimmed();
        // checkRanges may rewrite the boxes, and their textChanged signal would set changed_. The
        // flag is put back only if it was clear before, so a real edit is not lost.
        const bool keep = !changed_;
        const bool ok = checkRanges(g1, g2);
        if (keep) changed_ = false; // resolving the boxes is no change of condition
        if (!ok) {
            done();
            return -1;
        }
        YeQuery q;
        q.startPeriod = cboMonthStart->currentData().toInt();
        q.endPeriod = cboMonthEnd->currentData().toInt();
        // Read after checkRanges, so that the query gets the resolved codes and not what was
        // typed.
        q.kmStart = txtKmStart->text();
        q.kmEnd = txtKmEnd->text();
        q.gradeStart = g1.toInt();
        q.gradeEnd = g2.toInt();
        ledger::ZzCond zc;
        zc.kmStart = q.kmStart;
        zc.kmEnd = q.kmEnd;
        zc.gradeStart = q.gradeStart;
        zc.gradeEnd = q.gradeEnd;
        auto login = bookServices().login ? bookServices().login() : nullptr;
        // The login object decides who is supervisor when the service provides one; otherwise the
        // session's own user does.
        const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
        QString prompt;
        // Asked on every print, also when the kept rows are reused. The first check that refuses
        // ends the test, and its prompt is the one shown.
        if (!ledger::CheckAccGradeAuth(*sys_, sys_->CurUser().Id, admin, zc, prompt) ||
            !CheckTotalsAuth(*sys_, sys_->CurUser().Id, admin, q, prompt)) {
            info(prompt);
            done();
            return -1;
        }
        lblHint->setText(QStringLiteral("正在初始化..."));
        if (changed_) {
            // Posted vouchers only, no balance, class or currency condition.
            Yeb y;
            applyQuery(y, q);
            y.bInclude = 1;
            // The pump below handles user events in the middle of the run. While this is false,
            // another click on preview or print comes back at once instead of clearing rows_ under
            // the running loop.
            bYouCanDo = false;
            cmdStop->setVisible(true);
            // Clears the stop of an earlier run, which would otherwise end this one at its first
            // row.
            stop_.reset();
            // Without this, a click on cmdStop would wait until the run is over. Each turn handles
            // events for at most about 50 ms.
            stop_.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
            rows_.clear();
            try {
                for (const YeRow& r : y.NewYeToGrid(*sys_, Yeb::GetYEBNum(QStringLiteral("YEBPrn")), &stop_,
                                                    [this](const QString& t) { lblHint->setText(t); }))
                    rows_.push_back(toBookRow(r));
            } catch (...) {
                bYouCanDo = true;
                cmdStop->setVisible(false);
                stop_.pump = nullptr;
                throw;
            }
            ++runs_;
            bYouCanDo = true;
            cmdStop->setVisible(false);
            stop_.pump = nullptr;
            // A stopped run is made again next time.
            changed_ = stop_.stopped();
        }
        const PageStyle style = PageStyle(qBound(0, cboZyStyle->currentIndex(), 3));
        BookGrid grid;
        grid.setBookLayout(yeLayout(style, true, BookColWidths::fromSession(*sys_)));
        grid.setRows(rows_);
        QVector<int> shown;
        for (int r = 0; r < rows_.size(); ++r) {
            const bool hide = yeRowHiddenByStyle(rows_[r], style);
            // One test feeds two users: the hidden mark serves the ordinary print through
            // skipHiddenRows, while the shown indexes serve printFit, which does not get the grid.
            grid.setBookRowHidden(r, hide);
            if (!hide) shown << r;
        }
        if (shown.isEmpty()) {
            info(QStringLiteral("没有可供打印的数据！"));
            done();
            return -1;
        }
        lblHint->setText(QStringLiteral("正在准备数据..."));
        if (sys_->AccInfo().FitPrint) {
            rc = printFit(shown, int(style), action, pdfPath);
            // The user has cancelled or has already been told, so the code becomes 0 and no error
            // box follows.
            if (rc == print::rtpCancelled || rc == print::rtpSilentFailure) rc = 0;
            done();
            return rc;
        }
        BookPrintJob job;
        job.tableKey = QStringLiteral("yeZbprn");
        job.formatKey = QStringLiteral("GLYeb") + pageStyleSuffix(style);
        job.head = yePrintHead(*sys_, q.startPeriod, q.endPeriod);
        // Inserted after yePrintHead has filled the head, so that these two texts are the ones
        // that stand.
        job.head.insert(QStringLiteral("Month"), QStringLiteral("月份：") + cboMonthStart->currentText() + QStringLiteral("—") +
                                                    cboMonthEnd->currentText());
        job.head.insert(QStringLiteral("Bm"), QStringLiteral("[正式账簿]"));
        setMarkedTail(job, sys_.get());
        // The job only points to the local grid, which therefore has to live until RunBookPrint
        // returns.
        job.grid = &grid;
        job.header = &grid;
        job.repeatEnd = 3;
        // Rows a style hides (the grand total in 金额式 and 数量金额式) stay off the paper too.
        job.skipHiddenRows = true;
        job.docName = QStringLiteral("发生额及余额表");
        rc = RunBookPrint(*RTPrn1, job, action, pdfPath);
        if (rc == print::rtpCancelled || rc == print::rtpSilentFailure) rc = 0;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        // The message is already on screen, and -1 keeps the button handler from adding a second
        // one. The call to done() below serves this path too.
        rc = -1;
    }
    done();
    return rc;
}

long ZzYePrn::printFit(const QVector<int>& shown, int styleIndex, int action, const QString& pdfPath)
{
    BookPrintEnv& env = bookPrintEnv();
    const long layoutId = yeFitLayout(styleIndex);
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(env, layoutId);
    // The message is shown here, so the caller gets the silent code and turns it into 0.
    if (!h) {
        info(kYeNoFitLayout);
        return print::rtpSilentFailure;
    }
    // The form's body: one column per field of the layout, one line per printed row.
    const QVector<BookTypeField> fields = ReadBookTypeFields(layoutId);
    // fields, ids and codes run in parallel: entry i of each describes the same layout column.
    // Unknown fields must therefore keep their place; skipping one would shift all columns after
    // it.
    QVector<YeFitField> ids;
    QVector<long> codes;
    for (const BookTypeField& f : fields) {
        ids << yeFitField(f.name);
        codes << yeFitAlign(ids.last().id);
    }
    QVector<BookRow> printed;
    for (int r : shown) printed << rows_[r];
    print::PrintTableData td;
    // A field the balance table does not know prints nothing.
    FillFitBody(td, fields, codes, printed,
                [&ids](const BookRow& r, int i) { return ids[i].col >= 0 ? r.cell(ids[i].col) : QString(); });

    // Page of the layout's page row.
    print::RTPrn& ctl = *RTPrn1;
    ApplyTdPage(ctl, *h, styleIndex == 0);

    // Head and tail tables of the layout's templates.
    const int kind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
    const int k = env.tdPaperKind;
    const QString m1Text = cboMonthStart->currentText(), m2Text = cboMonthEnd->currentText();
    const QString range = QStringLiteral("月份：") + m1Text + QLatin1Char('-') + m2Text;
    QMap<QString, QString> head{{QStringLiteral("t1"), QStringLiteral("发生额及余额表")},
                                {QStringLiteral("t2"), kind == 5 || kind == 6 ? range : m1Text.right(2)},
                                // the start and end month, as the ordinary head has them
                                {QStringLiteral("t3"), range}};
    if (k >= 1 && k <= 4) {
        // The blanks place year and month apart on the form. From "2024.03", t4 is "2024", four
        // blanks and "03"; kind 3 adds three blanks before the month and three after it. t5 for
        // the same text is "2024年03月".
        const QString pad = k == 3 ? QStringLiteral("   ") : QString();
        head.insert(QStringLiteral("t4"), m1Text.left(4) + QStringLiteral("    ") + pad + m1Text.right(2) + pad);
        head.insert(QStringLiteral("t5"), m2Text.left(4) + QStringLiteral("年") + m2Text.right(2) + QStringLiteral("月"));
    } else {
        head.insert(QStringLiteral("t4"), m1Text);
        head.insert(QStringLiteral("t5"), m2Text);
    }
    const QMap<QString, QString> tail{{QStringLiteral("t1"), sys_->AccInfo().UnitName.trimmed()},
                                      {QStringLiteral("t2"), sys_->CurUser().Name.trimmed()},
                                      {QStringLiteral("t3"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}};
    const QString key = QStringLiteral("yeZbprnFit");
    // Head and tail are written under this key before ApplyTdForm is given the same key, so the
    // key and the order of the two calls belong together.
    WriteBookPrintTables(env.prnTempBase, key,
                         {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"), QStringLiteral("t5")},
                         head, {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}, tail);
    ApplyTdForm(ctl, *h, key, fields, codes, 11, td);
    ctl.strrtpDocName = QStringLiteral("发生额及余额表");
    // An action other than the three below prints nothing and returns 0.
    long rc = 0;
    switch (action) {
    case BookPreview: rc = ctl.rtpPrintPreview(); break;
    case BookPrinter: rc = ctl.rtpPrinting(); break;
    case BookPdf: rc = ctl.rtpPrintToPdf(pdfPath); break;
    default: break;
    }
    // td ends with this call while the control lives on in the dialog, so the control must not
    // keep a pointer to the body. This has to come after printing, which still needs it.
    ctl.objrtpBodyGrid = nullptr;
    return rc;
}

} // namespace gl::books::balance

/*
 * Drives the printing of detail ledgers for a range of accounts. The dialog's options decide which
 * accounts qualify; for each of them the run builds or reuses the book's rows, takes the chosen
 * grid, inserts carry rows, plans the pages and sends them to the output. Plain paper goes through
 * a book grid and a print job, pre-printed forms through a cell lookup by field code. Two modes
 * share the path: one numbers pages per account, the other prints the accounts under one
 * first-grade account with page numbers running on. The stop flag is polled between accounts and
 * between batches of rows.
 */
#include "books/detail/MxzPrnCond.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "books/frame/MxzLayout.h"
#include "books/frame/SavedConditions.h"
#include "common/widgets/BoxLookups.h"
#include "books/detail/MxEngine.h"
#include "books/detail/MxSource.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::books::detail {

namespace {

// Columns used when a page's figures are carried over: the six debit and credit figures form one
// list, the direction and the balances the other. Built once and shared.
const CarryCols& mxCarryCols()
{
    static const CarryCols c{mxKey, mxDigest, {mxNdS, mxMdF, mxMd, mxNcS, mxMcF, mxMc}, {mxDir, mxNeS, mxMeF, mxMe}};
    return c;
}

int tdPaperKind()
{
    // A callback in the print environment takes precedence over the stored paper kind.
    const BookPrintEnv& env = bookPrintEnv();
    return env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
}
} // namespace

// Form number of a page style. 0 means the style has no form, and run refuses to print on forms in
// that case.
long MxTdLayoutId(PageStyle style)
{
    switch (style) {
    case PageStyle::Je: return 1;
    case PageStyle::WbJe: return 2;
    case PageStyle::SlJe: return 3;
    default: return 0;
    }
}

// Text for one field of the pre-printed form. With signAgainst the direction field stays blank and
// the balance carries a minus when it lies on the side opposite ownSide: for a debit account, 贷
// with 250.00 prints as -250.00. Unknown codes give an empty text.
QString MxTdCell(const BookRow& r, int code, bool signAgainst, const QString& ownSide)
{
    // Shows col only on rows where test is filled. Field 11 thus prints the foreign debit just on
    // rows with a rate, while field 10 prints it on any row.
    auto when = [&r](int col, int test) { return r.cell(test).trimmed().isEmpty() ? QString() : r.cell(col); };
    auto signedBal = [&](int col) {
        const QString v = r.cell(col);
        if (!signAgainst || v.trimmed().isEmpty()) return v;
        const QString dir = r.cell(mxDir).trimmed();
        // A row without a direction, or one that is 平, keeps its balance unsigned.
        return !dir.isEmpty() && dir != ownSide && dir != QStringLiteral("平") ? QStringLiteral("-") + v : v;
    };
    switch (code) {
    case 1: return r.cell(mxYue);
    case 2: return r.cell(mxRi);
    case 3: return r.cell(mxPzh);
    case 4: return r.cell(mxDigest);
    case 5: return r.cell(mxMd);
    case 6: return r.cell(mxMc);
    case 7: return signAgainst ? QString() : r.cell(mxDir);
    case 8: return signedBal(mxMe);
    case 9: return r.cell(mxRate);
    case 10: return r.cell(mxMdF);
    case 11: return when(mxRate, mxMdF);
    case 12: return r.cell(mxMcF);
    case 13: return when(mxRate, mxMcF);
    case 14: return r.cell(mxMeF);
    case 15: return r.cell(mxAFrat);
    case 16: return r.cell(mxPrice);
    case 17: return r.cell(mxNdS);
    case 18: return when(mxPrice, mxNdS);
    case 19: return r.cell(mxNcS);
    case 20: return when(mxPrice, mxNcS);
    case 21: return signedBal(mxNeS);
    case 22: return r.cell(mxAPrice);
    case 23: return r.cell(mxEqual);
    default: return QString();
    }
}

// Builds the controls, fills them from the session and connects the handlers last, so the defaults
// set on the way do not trigger them. Without a session the dialog still opens, with a top grade
// of 1 and no accounts in the list.
MxzPrnCond::MxzPrnCond(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookRunDialog(std::move(sys), QStringLiteral("GLMxz"), QStringLiteral("GL0307"), parent)
{
    setObjectName(QStringLiteral("MxzPrnCond"));
    setWindowTitle(QStringLiteral("明细账打印"));
    auto* root = new QVBoxLayout(this);

    auto* frame3 = named(new QGroupBox(QStringLiteral("范围"), this), "Frame3");
    auto* g = new QGridLayout(frame3);
    opnZbu0 = newOption("opnZbu0", QStringLiteral("账簿"));
    opnZbu1 = newOption("opnZbu1", QStringLiteral("账本"));
    cboKm2 = named(new QComboBox(this), "cboKm2");
    g->addWidget(opnZbu0, 0, 0);
    g->addWidget(opnZbu1, 0, 1);
    g->addWidget(cboKm2, 0, 2, 1, 3);
    txtKmStart = named(new QLineEdit(this), "txtKmStart");
    txtKmEnd = named(new QLineEdit(this), "txtKmEnd");
    cmdKmStart = newButton("cmdKmStart", QStringLiteral("..."));
    cmdKmEnd = newButton("cmdKmEnd", QStringLiteral("..."));
    // No quotes in the account boxes; F2 looks the account up.
    installKeyFilter(txtKmStart, 3);
    installKeyFilter(txtKmEnd, 3);
    PressOnF2(txtKmStart, cmdKmStart);
    PressOnF2(txtKmEnd, cmdKmEnd);
    g->addWidget(new QLabel(QStringLiteral("科目"), this), 1, 0);
    g->addWidget(txtKmStart, 1, 1);
    g->addWidget(cmdKmStart, 1, 2);
    g->addWidget(txtKmEnd, 1, 3);
    g->addWidget(cmdKmEnd, 1, 4);
    cboMonthStart = named(new QComboBox(this), "cboMonthStart");
    cboMonthEnd = named(new QComboBox(this), "cboMonthEnd");
    Label9 = named(new QLabel(QStringLiteral("月份"), this), "Label9");
    g->addWidget(Label9, 2, 0);
    g->addWidget(cboMonthStart, 2, 1);
    g->addWidget(cboMonthEnd, 2, 3);
    txtGradeStart = named(new QLineEdit(this), "txtGradeStart");
    txtGradeEnd = named(new QLineEdit(this), "txtGradeEnd");
    installKeyFilter(txtGradeStart, 1);
    installKeyFilter(txtGradeEnd, 1);
    g->addWidget(new QLabel(QStringLiteral("级次"), this), 3, 0);
    auto boxWithSpin = [this](QLineEdit* box, const char* name, QToolButton*& up, QToolButton*& down) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(box);
        h->addWidget(GradeSpinPair(this, QLatin1String(name) + QStringLiteral("Up"), QLatin1String(name) + QStringLiteral("Down"), up, down));
        return w;
    };
    g->addWidget(boxWithSpin(txtGradeStart, "UpDownGradeStart", UpDownGradeStartUp, UpDownGradeStartDown), 3, 1);
    g->addWidget(boxWithSpin(txtGradeEnd, "UpDownGradeEnd", UpDownGradeEndUp, UpDownGradeEndDown), 3, 3);
    txtPageBegin = named(new QLineEdit(this), "txtPageBegin");
    installKeyFilter(txtPageBegin, 2);
    g->addWidget(new QLabel(QStringLiteral("起始页号"), this), 4, 0);
    g->addWidget(boxWithSpin(txtPageBegin, "UpDownPage", UpDownPageUp, UpDownPageDown), 4, 1);
    // The rows per page grid stay out of sight until the month caption is double-clicked.
    addPageGrids(Label9, g, 5);
    // Evaluated at the click, not when the dialog is built, and at least 1 even without a session.
    const auto maxGrade = [this] { return sys_ ? std::max(1, sys_->MaxGrade()) : 1; };
    connect(UpDownGradeStartUp, &QToolButton::clicked, this, [this, maxGrade] { GradeStartUp(txtGradeStart, txtGradeEnd, maxGrade()); });
    connect(UpDownGradeStartDown, &QToolButton::clicked, this, [this] { GradeStartDown(txtGradeStart); });
    connect(UpDownGradeEndUp, &QToolButton::clicked, this, [this, maxGrade] { GradeEndUp(txtGradeEnd, maxGrade()); });
    connect(UpDownGradeEndDown, &QToolButton::clicked, this, [this] { GradeEndDown(txtGradeStart, txtGradeEnd); });
    // The start page has no upper bound.
    connect(UpDownPageUp, &QToolButton::clicked, this, [this] { txtPageBegin->setText(QString::number(gl::toInt(txtPageBegin->text()) + 1)); });
    connect(UpDownPageDown, &QToolButton::clicked, this, [this] {
        const int n = gl::toInt(txtPageBegin->text());
        // The page number stops at 1 on the way down, as run refuses a start page of 0 or less.
        if (n > 1) txtPageBegin->setText(QString::number(n - 1));
    });

    auto* frame5 = named(new QGroupBox(QStringLiteral("账页格式"), this), "Frame5");
    auto* gs = new QVBoxLayout(frame5);
    cboStyle = named(new QComboBox(this), "cboStyle");
    cboStyle->addItems(pageStyleTexts());
    optStyle1 = newOption("optStyle1", QStringLiteral("打印科目设置中账页格式为所选账页格式的科目"));
    optStyle2 = newOption("optStyle2", QStringLiteral("所选科目按所选账页格式打印"));
    optStyle1->setChecked(true);
    gs->addWidget(cboStyle);
    gs->addWidget(optStyle1);
    gs->addWidget(optStyle2);

    auto* frame1 = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QGridLayout(frame1);
    chkUnit = newCheck("chkUnit", QStringLiteral("合并显示"));
    chkOpen = newCheck("chkOpen", QStringLiteral("是否按对方科目展开"));
    optFirst = newOption("optFirst", QStringLiteral("一级科目"));
    optLast = newOption("optLast", QStringLiteral("末级科目"));
    optFirst->setChecked(true);
    // Radio buttons exclude one another among siblings. Adding these two to this box's layout
    // makes them its children and so a pair of their own.
    auto* counter = new QGroupBox(this);
    auto* gc = new QHBoxLayout(counter);
    gc->addWidget(optFirst);
    gc->addWidget(optLast);
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    Check2 = newCheck("Check2", QStringLiteral("只打印末级科目"));
    chkHaveYe = newCheck("chkHaveYe", QStringLiteral("若期初有余额,本期无发生也打印"));
    chkNoYe = newCheck("chkNoYe", QStringLiteral("若期初无余额,本期无发生也打印"));
    go->addWidget(chkUnit, 0, 0);
    go->addWidget(chkOpen, 0, 1);
    go->addWidget(counter, 1, 0, 1, 2);
    go->addWidget(chkLastPage, 2, 0);
    go->addWidget(Check2, 2, 1);
    go->addWidget(chkHaveYe, 3, 0, 1, 2);
    go->addWidget(chkNoYe, 4, 0, 1, 2);

    root->addWidget(frame3);
    root->addWidget(frame5);
    root->addWidget(frame1);
    addRunControls(root);
    fillMonths(cboMonthStart, cboMonthEnd);
    if (sys_) {
        // A failed read is reported and the dialog stays usable; with an empty list, run later
        // refuses the 账本 mode for want of an account.
        try {
            for (DbRecordset rs = sys_->AccConn()->OpenRecordset(
                     QStringLiteral("SELECT ccode, ccode_name FROM code WHERE igrade = 1 ORDER BY ccode"));
                 !rs.Eof(); rs.MoveNext())
                cboKm2->addItem(rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed());
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
        // Books paged by year speak of the year in the caption, and the option for accounts
        // without opening and movement is not on offer.
        if (sys_->AccInfo().PageByYear) {
            chkHaveYe->setText(QStringLiteral("若期初有余额,本年无发生也打印"));
            chkNoYe->setEnabled(false);
        }
        // Forms have no room for the expansion, so run tests both the check mark and the enabled
        // state of chkOpen.
        chkOpen->setEnabled(!sys_->AccInfo().FitPrint);
        chkUnit->setEnabled(sys_->AccInfo().MergeDisplay != 0);
    }
    txtPageBegin->setText(QStringLiteral("1"));
    txtGradeStart->setText(QStringLiteral("1"));
    txtGradeEnd->setText(QString::number(sys_ ? std::max(1, sys_->MaxGrade()) : 1));
    optFirst->setEnabled(false);
    optLast->setEnabled(false);

    connect(opnZbu0, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(cmdKmStart, &QPushButton::clicked, this, [this] {
        RefKm(txtKmStart);
        txtKmStart->setFocus();
    });
    connect(cmdKmEnd, &QPushButton::clicked, this, [this] {
        RefKm(txtKmEnd);
        txtKmEnd->setFocus();
    });
    // Uses the same condition as modeChanged: the grade boxes are open only in 账簿 mode and with
    // Check2 off. Change both places together.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : gradeControls()) w->setEnabled(!on && opnZbu0->isChecked());
    });
    // A book with nothing but an opening does not fill its page, so printing it needs the partial
    // last page as well.
    connect(chkHaveYe, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkLastPage->setChecked(true);
    });
    // The wider choice includes the narrower one, which is therefore checked and locked until this
    // one is cleared.
    connect(chkNoYe, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            chkHaveYe->setChecked(true);
            chkLastPage->setChecked(true);
        }
        chkHaveYe->setEnabled(!on);
    });
    // Expanding by counter account and merged display exclude each other. The two grade options
    // matter only while the expansion is on.
    connect(chkOpen, &QCheckBox::toggled, this, [this](bool on) {
        optFirst->setEnabled(on && chkOpen->isEnabled());
        optLast->setEnabled(on && chkOpen->isEnabled());
        if (sys_ && sys_->AccInfo().MergeDisplay != 0) {
            if (on) chkUnit->setChecked(false);
            chkUnit->setEnabled(!on);
        }
    });
    opnZbu0->setChecked(true);
    // toggled fires only on a change of state, so the first layout of the controls is applied
    // explicitly here.
    modeChanged();
    resize(560, 520);
}

MxzPrnCond::~MxzPrnCond() = default;

// Sets the controls for the chosen mode. 账本 prints the whole first-grade account, so the grade
// range, the last page and Check2 are forced to values that leave nothing out.
void MxzPrnCond::modeChanged()
{
    const bool volume = opnZbu1->isChecked();
    if (volume) {
        // The values are reset and not just locked, because run reads these boxes even while they
        // are disabled.
        txtGradeStart->setText(QStringLiteral("1"));
        txtGradeEnd->setText(QString::number(sys_ ? std::max(1, sys_->MaxGrade()) : 1));
        chkLastPage->setChecked(true);
        Check2->setChecked(false);
    }
    for (QWidget* w : gradeControls()) w->setEnabled(!volume && !Check2->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Check2, chkLastPage}) w->setEnabled(!volume);
    for (QWidget* w : std::initializer_list<QWidget*>{txtPageBegin, UpDownPageUp, UpDownPageDown}) w->setEnabled(volume);
    cboKm2->setEnabled(volume);
}

QList<QWidget*> MxzPrnCond::gradeControls() const
{
    return {txtGradeStart, txtGradeEnd, UpDownGradeStartUp, UpDownGradeStartDown, UpDownGradeEndUp, UpDownGradeEndDown};
}

QString MxzPrnCond::pageStyleText() const { return cboStyle->currentText(); }

// Decides whether an account is printed at all. chkNoYe accepts any account without a query;
// otherwise an opening counts if chkHaveYe is on, and after that the voucher lines decide.
bool MxzPrnCond::AccountHasPrintData(const QString& code, int m1, int m2, bool lastGrade)
{
    if (chkNoYe->isChecked()) return true;
    DbConnection& c = *sys_->AccConn();
    // Must come before the months are widened below. For March to April in a book paged by year,
    // the opening is tested for period 3 while lines are looked for in periods 1 to 12.
    if (chkHaveYe->isChecked()) {
        // The opening of the start month: amount, foreign amount or quantity.
        DbRecordset rs = c.OpenRecordset(
            QStringLiteral("SELECT mb, mb_f, nb_s FROM GL_accsum WHERE ccode = ? AND iperiod = ?"), {code, m1});
        for (; !rs.Eof(); rs.MoveNext())
            if (!Money::fromDb(rs.value(QStringLiteral("mb"))).isZero() || !Money::fromDb(rs.value(QStringLiteral("mb_f"))).isZero()
                || rs.value(QStringLiteral("nb_s")).toDouble() != 0)
                return true;
    }
    if (sys_->AccInfo().PageByYear) {
        m1 = 1;
        m2 = 12;
    }
    // Posted lines of the account (and, for a superior, of its sub-accounts); voided lines
    // are in no book.
    const QString where = lastGrade ? QStringLiteral("ccode = ?") : QStringLiteral("ccode LIKE ?");
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) AS n FROM GL_accvouch WHERE %1 AND iperiod >= ? AND iperiod <= ? AND ibook = 1"
                       " AND (iflag IS NULL OR iflag = 2)")
            .arg(where),
        {lastGrade ? code : code + QLatin1Char('%'), m1, m2});
    return !rs.Eof() && rs.value(QStringLiteral("n")).toLongLong() != 0;
}

// Returns the number of books printed, 0 when the input is refused. Checks that need no running
// state come first; from setRunning(true) on, an exit has to reset it.
int MxzPrnCond::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    int perGrid = 0;
    if (!readRowsPerGrid(perGrid)) return 0;
    if (!bYouCanDo) return 0;
    const PageGridRun gridRun = beginPageGrids();
    books_.clear();
    AccountTally t;
    bool running = false;
    try {
        // An unknown style text falls back to the amount style.
        const PageStyle style = pageStyleFromText(cboStyle->currentText()).value_or(PageStyle::Je);
        const bool fit = sys_->AccInfo().FitPrint;
        const long layoutId = fit ? MxTdLayoutId(style) : 0;
        // Refused before any account is read: each book of the run uses the same style, so none of
        // them could be printed on a form.
        if (fit && (layoutId == 0 || !HasBookTypeRow(layoutId))) {
            info(QStringLiteral("这种账页格式没有套打纸型"));
            return 0;
        }
        if (!ResolveAccountBox(*sys_, txtKmStart) || !ResolveAccountBox(*sys_, txtKmEnd)) return 0;
        // Account codes compare as text, not as numbers: 100201 comes before 1003.
        if (!txtKmStart->text().isEmpty() && !txtKmEnd->text().isEmpty() && txtKmStart->text() > txtKmEnd->text()) {
            info(QStringLiteral("起始科目不能大于终止科目！"));
            return 0;
        }
        // Grades compared as numbers.
        const QString g1 = txtGradeStart->text().trimmed(), g2 = txtGradeEnd->text().trimmed();
        // With Check2 on, accounts are chosen by being last-grade and not by their grade, so the
        // bounds do not matter.
        if (!Check2->isChecked() && g1.toInt() > g2.toInt()) {
            info(QStringLiteral("起始级次不能大于终止级次！"));
            return 0;
        }
        if (txtPageBegin->text().trimmed().isEmpty()) txtPageBegin->setText(QStringLiteral("1"));
        const int pageBegin = gl::toInt(txtPageBegin->text());
        if (pageBegin <= 0) {
            info(QStringLiteral("起始页号必须大于 0 。"));
            return 0;
        }
        const bool volume = opnZbu1->isChecked();
        const QString volumeCode = LeftOfChar(cboKm2->currentText(), QLatin1Char(' ')).trimmed();
        if (volume && volumeCode.isEmpty()) {
            info(QStringLiteral("没有可供打印的科目"));
            return 0;
        }

        std::unique_ptr<DataAuth> auth;
        if (!readAccountRights(auth)) return 0;

        setRunning(true);
        running = true;
        const int m1 = cboMonthStart->currentData().toInt();
        // An end month before the start is raised to it: May to March prints May alone.
        const int m2 = std::max(m1, cboMonthEnd->currentData().toInt());
        const bool byYear = sys_->AccInfo().PageByYear;
        // A book paged by year is read from the begin month, and PrintAccountPages later cuts it
        // down to the months asked for.
        const int engineFrom = byYear ? GetBeginMonth(*sys_) : m1;

        QStringList codes;
        {
            DbRecordset rs = volume ? sys_->AccConn()->OpenRecordset(
                                          QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ORDER BY ccode"), {volumeCode + QLatin1Char('%')})
                                    : sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT ccode FROM code ORDER BY ccode"));
            for (; !rs.Eof(); rs.MoveNext()) codes << rs.str(QStringLiteral("ccode")).trimmed();
        }
        // Empty boxes stand for the first and the last account of the list. The start must be in
        // the list, which in 账本 mode holds just the accounts under the chosen one; the end is only
        // a bound for comparison.
        const QString start = txtKmStart->text().isEmpty() ? codes.value(0) : txtKmStart->text();
        const QString end = txtKmEnd->text().isEmpty() ? (codes.isEmpty() ? QString() : codes.last()) : txtKmEnd->text();
        if (!codes.contains(start)) {
            info(volume ? QStringLiteral("科目") + start + QStringLiteral("必须是科目") + cboKm2->currentText() + QStringLiteral("的下级科目。")
                        : QStringLiteral("没有找到科目：") + start);
            setRunning(false);
            return 0;
        }
        QStringList range;
        for (const QString& c : codes)
            if (c >= start && c <= end) range << c;
        prgRun->setRange(0, int(range.size()));
        prgRun->setValue(0);

        clsDigestDisp digest;
        digest.Init(*sys_->AccConn(), QStringLiteral("明细账"));
        // Loaded once and shared by the books of this run, so the chart is not read again per
        // account.
        const std::shared_ptr<const MxContext> ctx = MxLoadContext(*sys_);
        BookRunOutput out(*RTPrn1, action, pdfPath);
        int pageCounter = pageBegin;
        const int g1n = g1.toInt(), g2n = g2.toInt();
        // Allows the missing set-up to be reported again in a new run, but once per run.
        tdSetupTold_ = false;
        for (int i = 0; i < range.size(); ++i) {
            const QString& code = range[i];
            prgRun->setValue(i);
            // Lets a click on the stop button through, so that the flag read next is current.
            QApplication::processEvents();
            if (bUserStop) break;
            KmPro km;
            if (!sys_->GetKmPro(code, km)) continue;
            // A missing right ends the run and does not skip the account; books already sent stay
            // printed. Without an auth object no right is tested.
            if (auth && !auth->HasRight(QStringLiteral("code"), code)) {
                info(QStringLiteral("您没有科目") + code + QStringLiteral("的查询权限！"));
                t.refused = true;
                break;
            }
            // Applies to 账簿 mode only. Yes goes on with the next account, any other answer ends
            // the run; in 账本 mode the account is printed here along with the rest.
            if (!volume && km.IsCashOrBank) {
                const int a = ui::MsgBox(code + QStringLiteral("是出纳科目，请到出纳/账簿打印中打印！\r是否继续后面的科目？"),
                                         ui::vbYesNo | ui::vbQuestion, kMsgTitle);
                if (a == ui::vbYes) continue;
                break;
            }
            if (Check2->isChecked() ? !km.IsEnd : (km.Grade < g1n || km.Grade > g2n)) continue;
            // With optStyle1, accounts set to another page style are passed over and the tally is
            // marked.
            if (optStyle1->isChecked() && km.PageStyle.trimmed() != books::pageStyleText(style)) {
                t.mismatch = true;
                continue;
            }
            // Comes after the tests on the account's properties, because this one queries the
            // database.
            if (!AccountHasPrintData(code, m1, m2, km.IsEnd)) continue;

            if (!startAccount(code, i, int(range.size()))) break;
            // The kept grids of this account print again; any other book is built. The book
            // is read in batches so the stop button is heard; a stopped book is not printed
            // half (its full grids are kept).
            QVector<QVector<BookRow>> ownGrids;
            const QVector<QVector<BookRow>>* grids = &accountGrids(code, perGrid, [&] {
                MxQuery q;
                q.code = code;
                q.m1 = engineFrom;
                q.m2 = m2;
                q.expand = chkOpen->isChecked() && chkOpen->isEnabled();
                q.firstGrade = optFirst->isChecked();
                // Expansion switches merging off here as well, independent of the state of the
                // check box.
                q.merge = chkUnit->isChecked() && !q.expand ? sys_->AccInfo().MergeDisplay : hbOff;
                q.styleIndex = int(style);
                MxRun book(*sys_, q, ctx, &digest);
                // Paged by year, the months before the first printed one are read for the page numbers.
                book.setProgress(MxRun::sparse([this](const QString& text) { lblHint->setText(text); }),
                                 byYear ? sys_->Periods().MonthDate(m1 - 1, 0) : QDate());
                QVector<BookRow> rows;
                // Each fetch adds to rows, and the stop flag is read in between. A stopped read
                // returns what it has so far, and the test after accountGrids keeps it from being
                // printed.
                while (book.fetch(rows, 500)) {
                    QApplication::processEvents();
                    if (bUserStop) break;
                }
                return rows;
            }, ownGrids);
            if (bUserStop) break;
            const bool bookEmpty = grids->isEmpty();
            // An entirely empty book is not skipped here: PrintAccountPages may still print its
            // opening page.
            if (!bookEmpty && iCurGrid >= grids->size()) continue; // the chosen grid is empty
            lblHint->setText(QStringLiteral("正在输送打印任务(如数据量大则时间较长)，请稍候..."));
            const long rc = PrintAccountPages(km, bookEmpty ? QVector<BookRow>() : grids->at(iCurGrid), iCurGrid == grids->size() - 1,
                                              engineFrom, m1, m2, style, out, pageCounter);
            if (!countBook(rc, t)) break;
            // A result of 1 means the account had nothing to print.
            if (rc != 1 && bUserStop) break;
            // A preview shows one account.
            if (rc == 0 && action == BookPreview) break;
        }
        // Reached after a break too, so a stopped or refused run is also summed up; an exception
        // skips it.
        endAccountRun(out, t, int(range.size()));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
    if (running) setRunning(false);
    return t.printed;
}

// Plans and sends the pages of one account. Returns 1 when there is nothing to print, otherwise
// the result of the sending. pageCounter is read and moved on in 账本 mode only.
long MxzPrnCond::PrintAccountPages(const KmPro& km, QVector<BookRow> rows, bool lastGrid, int engineFrom, int startMonth, int endMonth,
                                   PageStyle style, BookRunOutput& out, int& pageCounter)
{
    const bool fit = sys_->AccInfo().FitPrint;
    const long layoutId = fit ? MxTdLayoutId(style) : 0;
    if (fit && !tdSetupTold_ && !ReadBookTypeHeader(bookPrintEnv(), layoutId)) {
        // Printed all the same, on the paper and margins of the set-up; told once a run.
        tdSetupTold_ = true;
        ui::MsgBox(QStringLiteral("没有设置明细账套打参数！"), ui::vbOKOnly, kMsgTitle);
    }
    int n = styleLinesPerPage(sys_->AccInfo(), style, 1);
    PagePlan plan;
    if (rows.isEmpty()) {
        // An account without anything, printed on request: one page with its opening.
        if (!chkNoYe->isChecked()) return 1;
        // The run yielded no row to take the opening from, so one is made with a blank for each
        // column and the balance set to 平. The plan is filled by hand, as PlanPages is not called
        // on this path.
        BookRow r;
        for (int i = 0; i < mxColCount; ++i) r.cells << QString();
        r.cells[mxDigest] = engineFrom == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
        r.cells[mxDir] = QStringLiteral("平");
        r.kind = BookRowKind::Opening;
        rows << r;
        plan.lines = fit ? BookTypeLineCount(layoutId, 33) : n;
        plan.pages = 1;
        plan.rowCount = 1;
    } else {
        if (fit) n = BookTypeLineCount(layoutId, 33);
        // Carry rows go in before the planning, since the plan's row numbers refer to the list
        // that contains them. Both steps must use the same number of lines.
        rows = PageCarryRows(rows, n, mxCarryCols());
        PagePlanArgs a;
        a.lines = n;
        // Only the book's last page can be short: a grid followed by another is printed whole.
        a.printPartialLast = chkLastPage->isChecked() || !lastGrid;
        if (sys_->AccInfo().PageByYear) {
            // The last month that has rows, from the last two characters of the key: "2026.03"
            // gives 3. Rows with an empty key are passed over, and 0 remains if no row has a key.
            int last = 0;
            for (int i = int(rows.size()) - 1; i >= 0 && last == 0; --i)
                if (!rows[i].cell(mxKey).trimmed().isEmpty()) last = rows[i].cell(mxKey).trimmed().right(2).toInt();
            // With rows up to March and a start in May, 5 > 3 and nothing is printed. If no row
            // has a month, last is 0 and the book holds no more than its opening; it is then
            // printed on the strength of chkHaveYe.
            if (startMonth > last && !(last == 0 && chkHaveYe->isChecked())) return 1;
            // Rows without a month do not count as in range themselves, so they cannot bring a
            // page into the print.
            a.inRange = [startMonth](const BookRow& r) {
                const QString p = r.cell(mxKey).trimmed();
                return !p.isEmpty() && p.right(2).toInt() >= startMonth;
            };
        }
        plan = PlanPages(rows, a);
        if (plan.pages == 0) return 1;
    }
    int firstNo = plan.firstPage;
    // Example: with a start page of 1, an account of three pages takes 1 to 3 and the next begins
    // at 4. The counter moves on before the pages are sent, whatever the result. In 账簿 mode the
    // number comes from the plan.
    if (opnZbu1->isChecked()) {
        firstNo = pageCounter;
        pageCounter += plan.pages;
    }
    const QVector<BookRow> body = rows.mid(plan.firstRow, plan.rowCount);

    // The title names the first-grade account, not the one printed: with a first grade of four
    // digits, 100201 is headed by the name of 1002.
    const QString first = km.Code.left(sys_->GradeLen(0));
    const QString firstName = sys_->KmName(first);
    const QString months = sys_->Periods().MonthText(startMonth - 1) + QLatin1Char('-') + sys_->Periods().MonthText(endMonth - 1);
    if (fit) {
        // The minus sign in place of a direction applies to the quantity style alone, and only if
        // the paper kind is not 0.
        const bool signAgainst = style == PageStyle::SlJe && tdPaperKind() != 0;
        const QString side = km.DebitSide ? QStringLiteral("借") : QStringLiteral("贷");
        const TdBookHead t = tdTexts(firstName + QStringLiteral("明细账"), km, QStringLiteral("月份：") + months);
        // Each row names its month, day and voucher on the hint as its cells go to the form.
        return sendTdBook(
            out, km.Code, firstNo, firstName + QStringLiteral("明细账"), layoutId, style == PageStyle::Je, body,
            [&](const BookRow& r, int code) { return MxTdCell(r, code, signAgainst, side); }, t, QStringLiteral("mxZbprnTd"), plan.lines,
            [](const BookRow& r, int) {
                return QStringLiteral("正在调入：") + r.cell(mxYue) + QStringLiteral("月") + r.cell(mxRi) + QStringLiteral("日的") + r.cell(mxPzh)
                       + QStringLiteral("号凭证...");
            });
    }
    // The job below points to this grid, so it must live until sendBook has returned.
    BookGrid grid;
    MxzLayoutArgs la;
    la.pageStyle = books::pageStyleText(style);
    la.loginYear = sys_->LoginInfo().Year;
    // Has to match the expand setting used in run, or the columns would not fit the rows that were
    // built.
    la.counterExpanded = chkOpen->isChecked() && chkOpen->isEnabled();
    la.widths = BookColWidths::fromSession(*sys_);
    la.fixedCols = 4;
    grid.setBookLayout(SetMxzHeader(la));
    grid.setRows(body);
    BookPrintJob job;
    job.tableKey = QStringLiteral("mxZbprn");
    // The format is stored per page style, so the suffix keeps the settings of the styles apart.
    job.formatKey = QStringLiteral("GLMxz") + pageStyleSuffix(style);
    MxHead h;
    h.code = km.Code;
    h.title = firstName + QStringLiteral("明细账");
    h.months = months;
    h.unit = km.Unit;
    h.currency = km.CurName;
    job.head = mxPrintHead(h, *sys_);
    job.head.insert(QStringLiteral("Bm"), QStringLiteral("[正式账簿]"));
    job.grid = &grid;
    job.header = &grid;
    job.repeatEnd = 6;
    job.docName = h.title;
    setMarkedTail(job, sys_.get());
    return sendBook(out, km.Code, firstNo, h.title, &job, plan.lines);
}

} // namespace gl::books::detail

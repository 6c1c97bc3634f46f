// The formal print runs of the detail ledgers and of the journals on posted fixtures: one PDF
// for a range of accounts read back with pdftotext (titles, page numbers, carry rows, closing
// figures), the pages following the lines per page, running page numbers of a volume, a
// continuous-paper layout saved and read back placing the printed columns, and a run stopped
// from its progress.
#include "ProgFolder.h"
#include "ClerkRights.h"
#include "DrawnTexts.h"
#include "MarkedTail.h"
#include "../books_cash/CashFixture.h"
#include "../books_mx/MxFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookTypeColumns.h"
#include "books/cashier/frmRjzPrn1.h"
#include "platform/ui/WindowHelp.h"
#include "books/detail/MxzPrnCond.h"
#include "books/detail/mxzCond.h"
#include "platform/schema/Operators.h"
#include "platform/schema/BookTypeLayouts.h"
#include "glshared/BookPrint.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/MsgBox.h"
#include "printing/TdTemplateStore.h"
#include "platform/suite/ReferDialog.h"
#include <QTableWidget>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

namespace {

// Pages of a PDF as pdftotext reads them.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

struct PrintEnv : OwnSettings {
    QTemporaryDir tmp;
    void bind(SysObject& sys, DbConnectionPtr acc)
    {
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.repPath = tmp.path();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        e.accConn = std::move(acc);
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK; });
        ui::clearShownMessages();
    }
    ~PrintEnv()
    {
        ui::clearMessageScript();
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    std::shared_ptr<SysObject> sp;
};

// The detail ledgers' year with twelve more posted vouchers on 880101 in February, so that its
// book needs several pages.
struct MxPrintEnv : MxEnv, PrintEnv {
    MxPrintEnv()
    {
        for (int i = 1; i <= 12; ++i) voucher(2, i, QStringLiteral("880101"), Y(10), QStringLiteral("880201"));
        EXPECT_TRUE(post(2));
        bind(sys, c);
        sys.AccInfo().LinesMoney = 10;
    }
    // A dialog over a range of accounts, every month, every account in the chosen style.
    std::unique_ptr<detail::MxzPrnCond> dialog(const char* from, const char* to)
    {
        auto d = std::make_unique<detail::MxzPrnCond>(sp);
        d->txtKmStart->setText(QString::fromLatin1(from));
        d->txtKmEnd->setText(QString::fromLatin1(to));
        d->cboMonthStart->setCurrentIndex(0);
        d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->count() - 1);
        d->optStyle2->setChecked(true);
        return d;
    }
};

int pagesWith(const QStringList& pages, const QString& text)
{
    int n = 0;
    for (const QString& p : pages) n += p.contains(text) ? 1 : 0;
    return n;
}

} // namespace

TEST(MxzPrnCond, ThreeAccountsToOnePdfWithCarryRowsAndPageNumbers)
{
    MxPrintEnv e;
    auto d = e.dialog("880101", "880103");
    const QString pdf = e.tmp.filePath(QStringLiteral("mx.pdf"));
    ASSERT_EQ(d->run(BookPdf, pdf), 3);
    const QVector<PrintedBook>& books = d->lastBooks();
    ASSERT_EQ(books.size(), 3);
    // 880101: 上年结转, January (line, 本月合计, 本年累计), February (12 lines and two totals),
    // March (line and two totals), June (three lines and two totals): 26 rows. Ten lines a
    // page: nine rows and 过次页, then 承前页, eight rows and 过次页, then 承前页 and the
    // last eight rows.
    EXPECT_EQ(detail::MxRows(e.sys, [] {
                  detail::MxQuery q;
                  q.code = QStringLiteral("880101");
                  return q;
              }()).size(),
              26);
    EXPECT_EQ(books[0].code, QStringLiteral("880101"));
    EXPECT_EQ(books[0].pageCount, 3);
    EXPECT_EQ(books[0].job->rows.size(), 30);
    // The accounts of one currency line each fit one page.
    EXPECT_EQ(books[1].pageCount, 1);
    EXPECT_EQ(books[2].pageCount, 1);
    for (const PrintedBook& b : books) EXPECT_EQ(b.firstPageNo, 1) << qPrintable(b.code);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 5);
    // The narrow 方向 column's heading stands on two lines at the print font's size, one
    // character above the other, rather than shrunk onto one.
    const QStringList head = pages[0].split(QLatin1Char('\n'));
    bool stacked = false;
    for (int i = 0; i + 1 < head.size(); ++i)
        for (qsizetype at = head[i].indexOf(QStringLiteral(" 方")); at >= 0; at = head[i].indexOf(QStringLiteral(" 方"), at + 1))
            for (int j = i + 1; j <= i + 2 && j < head.size(); ++j) stacked = stacked || head[j].mid(at + 1, 1) == QStringLiteral("向");
    EXPECT_TRUE(stacked) << pages[0].toStdString();
    // Each account's title on its own pages, with the book's title and page numbers.
    EXPECT_EQ(pagesWith(pages, QStringLiteral("科目：科目880101(880101)")), 3);
    EXPECT_EQ(pagesWith(pages, QStringLiteral("科目：科目880102(880102)")), 1);
    EXPECT_EQ(pagesWith(pages, QStringLiteral("科目：科目880103(880103)")), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("科目8801明细账"))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页").arg(i + 1))) << pages[i].toStdString();
        expectMarkedTail(pages[i], e.sys);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("[正式账簿]")));
    }
    EXPECT_TRUE(pages[3].contains(QStringLiteral("第1页")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("第1页")));
    // Carry rows: page 1 ends with 过次页 carrying February so far (five lines, 50.00) and
    // the balance 1,250.00; page 2 opens with the same figures.
    EXPECT_EQ(pages[0].count(QStringLiteral("过次页")), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("承前页")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("承前页")) && pages[1].contains(QStringLiteral("过次页")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("承前页")) && !pages[2].contains(QStringLiteral("过次页")));
    const QRegularExpression carry1(QStringLiteral("过次页\\s+50\\.00\\s+借\\s+1,250\\.00"));
    EXPECT_TRUE(pages[0].contains(carry1)) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("承前页\\s+50\\.00\\s+借\\s+1,250\\.00"))));
    // Closing figures: 1,000 + 200 + 120 - 300 + 30 - 5 = 1,045.00; the year's movements.
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("本年累计\\s+350\\.00\\s+305\\.00\\s+借\\s+1,045\\.00"))))
        << pages[2].toStdString();
    EXPECT_TRUE(pages[3].contains(QStringLiteral("781.00"))) << pages[3].toStdString(); // 710.00 + 71.00
}

// 预览 shows the first printable account only. A clerk refused an account is told so and the
// run ends there: no second box says there is nothing to print.
TEST(MxzPrnCond, PreviewShowsOneAccountAndARefusalEndsTheRun)
{
    MxPrintEnv e;
    {
        auto d = e.dialog("880101", "880103");
        int previews = 0;
        print::RTPrn::setDialogScript([&](QDialog* dlg) {
            if (qobject_cast<QPrintPreviewDialog*>(dlg)) ++previews;
            return int(QDialog::Accepted);
        });
        d->cmdPreview->click();
        print::RTPrn::setDialogScript({});
        EXPECT_EQ(previews, 1);
        ASSERT_EQ(d->lastBooks().size(), 1);
        EXPECT_EQ(d->lastBooks()[0].code, QStringLiteral("880101"));
    }
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {QStringLiteral("code")});
    grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("880103"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    {
        detail::MxzPrnCond d(u2.sys);
        d.txtKmStart->setText(QStringLiteral("880102"));
        d.txtKmEnd->setText(QStringLiteral("880103"));
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->count() - 1);
        d.optStyle2->setChecked(true);
        ui::clearShownMessages();
        const QString pdf = e.tmp.filePath(QStringLiteral("refused.pdf"));
        EXPECT_EQ(d.run(BookPdf, pdf), 0);
        QStringList told;
        for (const ui::ShownMessage& m : ui::shownMessages()) told << m.text;
        EXPECT_EQ(told, QStringList{QStringLiteral("您没有科目880102的查询权限！")});
        EXPECT_TRUE(d.bYouCanDo);
    }
    u2.lo->ShutDown();
}

TEST(MxzPrnCond, PagesFollowTheOptionsAndVolumesNumberOnwards)
{
    MxPrintEnv e;
    // Nine lines a page, without the unfilled last page: 880101 keeps its three full pages
    // (8 + 7 + 7 of its 26 rows), the short books go.
    {
        e.sys.AccInfo().LinesMoney = 9;
        auto d = e.dialog("880101", "880103");
        d->chkLastPage->setChecked(false);
        ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("a.pdf"))), 1);
        ASSERT_EQ(d->lastBooks().size(), 1);
        EXPECT_EQ(d->lastBooks()[0].pageCount, 3);
        EXPECT_EQ(pdfPages(e.tmp.filePath(QStringLiteral("a.pdf"))).size(), 3);
        d->chkLastPage->setChecked(true);
        ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("a.pdf"))), 3);
        EXPECT_EQ(d->lastBooks()[0].pageCount, 4);
        e.sys.AccInfo().LinesMoney = 10;
    }
    // A volume of 8801 from page 5: the books follow each other's page numbers.
    {
        auto d = e.dialog("", "");
        d->opnZbu1->setChecked(true);
        d->cboKm2->setCurrentIndex(d->cboKm2->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
        d->txtPageBegin->setText(QStringLiteral("5"));
        const QString pdf = e.tmp.filePath(QStringLiteral("v.pdf"));
        ASSERT_EQ(d->run(BookPdf, pdf), 4);
        const QVector<PrintedBook>& b = d->lastBooks();
        ASSERT_EQ(b.size(), 4);
        EXPECT_EQ(b[0].code, QStringLiteral("8801"));
        EXPECT_EQ(b[0].firstPageNo, 5);
        int total = 0;
        for (int i = 1; i < b.size(); ++i) EXPECT_EQ(b[i].firstPageNo, b[i - 1].firstPageNo + b[i - 1].pageCount);
        for (const PrintedBook& x : b) total += x.pageCount;
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), total);
        EXPECT_TRUE(pages.first().contains(QStringLiteral("第5页")));
        EXPECT_TRUE(pages.last().contains(QStringLiteral("第%1页").arg(4 + total)));
    }
    // Refusals: start page 0, grades compared as numbers.
    {
        auto d = e.dialog("880101", "880103");
        d->opnZbu1->setChecked(true);
        d->txtPageBegin->setText(QStringLiteral("0"));
        EXPECT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("r.pdf"))), 0);
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始页号必须大于 0 。"));
        d->opnZbu0->setChecked(true);
        d->txtGradeStart->setText(QStringLiteral("10"));
        d->txtGradeEnd->setText(QStringLiteral("9"));
        EXPECT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("r.pdf"))), 0);
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始级次不能大于终止级次！"));
    }
}

// The spin buttons of the grades and of the start page: the start grade stays within 1 and
// the number of grades and pushes the end, the end never goes below the start, the start page
// never below 1; the mode and "只打印末级科目" enable them with their boxes.
TEST(MxzPrnCond, SpinButtonsStepTheGradesAndTheStartPage)
{
    MxPrintEnv e;
    auto d = e.dialog("", "");
    const int max = std::max(1, e.sys.MaxGrade());
    ASSERT_GE(max, 2);
    EXPECT_EQ(d->txtGradeStart->text(), QStringLiteral("1"));
    EXPECT_EQ(d->txtGradeEnd->text(), QString::number(max));
    d->UpDownGradeStartDown->click();
    EXPECT_EQ(d->txtGradeStart->text(), QStringLiteral("1"));
    d->UpDownGradeEndDown->click();
    EXPECT_EQ(d->txtGradeEnd->text(), QString::number(max - 1));
    for (int i = 0; i < max + 1; ++i) d->UpDownGradeStartUp->click();
    EXPECT_EQ(d->txtGradeStart->text(), QString::number(max));
    EXPECT_EQ(d->txtGradeEnd->text(), QString::number(max));
    d->UpDownGradeEndUp->click();
    EXPECT_EQ(d->txtGradeEnd->text(), QString::number(max));
    d->UpDownGradeEndDown->click();
    EXPECT_EQ(d->txtGradeEnd->text(), QString::number(max));
    // Books mode: grades on, start page off.
    EXPECT_TRUE(d->UpDownGradeStartUp->isEnabled());
    EXPECT_FALSE(d->UpDownPageUp->isEnabled());
    d->Check2->setChecked(true);
    EXPECT_FALSE(d->UpDownGradeStartUp->isEnabled());
    EXPECT_FALSE(d->UpDownGradeEndDown->isEnabled());
    d->Check2->setChecked(false);
    EXPECT_TRUE(d->UpDownGradeEndDown->isEnabled());
    // Volume mode: grades 1..max and locked, the start page steps from 1 upwards.
    d->opnZbu1->setChecked(true);
    EXPECT_EQ(d->txtGradeStart->text(), QStringLiteral("1"));
    EXPECT_FALSE(d->UpDownGradeStartUp->isEnabled());
    ASSERT_TRUE(d->UpDownPageUp->isEnabled());
    d->UpDownPageDown->click();
    EXPECT_EQ(d->txtPageBegin->text(), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) d->UpDownPageUp->click();
    EXPECT_EQ(d->txtPageBegin->text(), QStringLiteral("4"));
    d->UpDownPageDown->click();
    EXPECT_EQ(d->txtPageBegin->text(), QStringLiteral("3"));
}

// F2 in an account box looks the account up and writes the chosen code; typed quotes are
// refused there.
TEST(MxzPrnCond, AccountBoxesLookUpOnF2AndRefuseQuotes)
{
    MxPrintEnv e;
    auto d = e.dialog("", "");
    QString choose = QStringLiteral("880102");
    int shown = 0;
    suite::setReferHook([&](suite::ReferDialog& r) {
        ++shown;
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == choose) r.chooseRow(i);
    });
    QTest::keyClick(d->txtKmStart, Qt::Key_F2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d->txtKmStart->text(), QStringLiteral("880102"));
    choose = QStringLiteral("880103");
    QTest::keyClick(d->txtKmEnd, Qt::Key_F2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(d->txtKmEnd->text(), QStringLiteral("880103"));
    suite::setReferHook({});
    d->txtKmEnd->clear();
    QTest::keyClicks(d->txtKmEnd, QStringLiteral("88\"01'"));
    EXPECT_EQ(d->txtKmEnd->text(), QStringLiteral("8801"));
}

TEST(MxzPrnCond, OpeningOptionsDecideWhichAccountsPrint)
{
    MxPrintEnv e;
    e.code(QStringLiteral("880203"), 2, true, {}, {}, false, false, false); // no opening, no line
    auto d = e.dialog("880203", "880203");
    EXPECT_FALSE(d->AccountHasPrintData(QStringLiteral("880203"), 1, 12, true));
    EXPECT_FALSE(d->AccountHasPrintData(QStringLiteral("880102"), 2, 2, true)); // nothing in February
    EXPECT_FALSE(d->AccountHasPrintData(QStringLiteral("880202"), 2, 2, true));
    EXPECT_TRUE(d->AccountHasPrintData(QStringLiteral("880202"), 3, 3, true));
    // A superior counts the posted lines of its subtree.
    EXPECT_TRUE(d->AccountHasPrintData(QStringLiteral("8801"), 2, 2, false));
    // The opening of the start month: the foreign amount alone is enough.
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET mb = 0 WHERE ccode = '880102' AND iperiod = 2"));
    d->chkHaveYe->setChecked(true);
    EXPECT_TRUE(d->AccountHasPrintData(QStringLiteral("880102"), 2, 2, true));
    EXPECT_FALSE(d->AccountHasPrintData(QStringLiteral("880203"), 2, 2, true));
    d->chkNoYe->setChecked(true);
    EXPECT_TRUE(d->chkHaveYe->isChecked() && !d->chkHaveYe->isEnabled());
    EXPECT_TRUE(d->AccountHasPrintData(QStringLiteral("880203"), 2, 2, true));
}

namespace {

// Layout 1 (金额式) saved the way the template tool saves it: a page row of 12 lines, left
// margin 150, then the printed columns; up names the head template file of the form.
const struct {
    const char* name;
    int width;
} kMxTdFields[] = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 520}, {"借方金额", 300}, {"贷方金额", 300}, {"余额方向", 60},
                   {"金额余额", 310}};

void saveMxTdLayout(MxPrintEnv& e, const QString& up = QString())
{
    QVector<BookTypeRow> rows;
    BookTypeRow h;
    h.itable_id = 1;
    h.ctable_name = QStringLiteral("明细账金额式");
    h.itable_left = 150;
    h.itable_top = 200;
    h.itable_line = 12;
    h.cfield_name = QStringLiteral("9,0");
    h.ifieldwidth = 60;
    h.ctable_up = up;
    rows << h;
    for (int i = 0; i < 8; ++i) {
        BookTypeRow r;
        r.itable_id = 1;
        r.ifield_id = i + 1;
        r.cfield_name = QString::fromUtf8(kMxTdFields[i].name);
        r.ifieldwidth = kMxTdFields[i].width;
        rows << r;
    }
    TdTemplateStore store(e.c, QStringLiteral("001"), progFolder(), e.tmp.filePath(QStringLiteral("client.db")));
    store.saveActiveRows(false, rows);
    ASSERT_EQ(store.activeRows(false).size(), 9);
    e.sys.AccInfo().FitPrint = true;
}

} // namespace

TEST(MxzPrnCond, ContinuousLayoutSavedAndReadBackPlacesTheColumns)
{
    MxPrintEnv e;
    saveMxTdLayout(e);

    auto d = e.dialog("880101", "880101");
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    DrawnTexts hint(d->lblHint);
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("td.pdf"))), 1);
    // The rows going to the form name their month, day and voucher on the hint.
    EXPECT_TRUE(hint.seen.filter(QRegularExpression(QStringLiteral("^正在调入：\\d\\d月\\d\\d日的记-\\d{4}号凭证\\.\\.\\.$"))).size() > 0)
        << hint.seen.join('|').toStdString();
    const PrintedBook& b = d->lastBooks().at(0);
    ASSERT_TRUE(b.job->fitMode);
    // The columns stand where the layout puts them: from the left margin, one after another.
    QVector<double> want;
    double x = 150;
    for (const auto& f : kMxTdFields) {
        want << x;
        x += f.width;
    }
    EXPECT_EQ(b.columnX, want);
    EXPECT_EQ(b.job->fitRows, 12);
    EXPECT_EQ(b.job->marginLeft, 150);
    EXPECT_EQ(b.job->marginTop, 200);
    // Twelve lines a page: 26 rows make three pages of eleven, ten and five rows plus carries.
    EXPECT_EQ(b.pageCount, 3);
    // The cells follow the layout's order: the first line of the book and page 1's carry row.
    ASSERT_GE(b.job->rows.size(), 12);
    EXPECT_EQ(b.job->rows[0], QStringList({"", "", "", "上年结转", "", "", "借", "1,000.00"}));
    EXPECT_EQ(b.job->rows[11], QStringList({"", "", "", "过次页", "70.00", "", "借", "1,270.00"}));

    // A style without a form.
    d->cboStyle->setCurrentText(QStringLiteral("数量外币式"));
    EXPECT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("td2.pdf"))), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("这种账页格式没有套打纸型"));
}

// A form whose head template file is missing prints nothing: the run says why and reports no
// book sent, and does not add that there was nothing to print.
TEST(MxzPrnCond, MissingHeadTemplateIsAFailure)
{
    MxPrintEnv e;
    saveMxTdLayout(e, QStringLiteral("nohead.rep"));
    auto d = e.dialog("880101", "880101");
    const QString pdf = e.tmp.filePath(QStringLiteral("nohead.pdf"));
    EXPECT_EQ(d->run(BookPdf, pdf), 0);
    EXPECT_TRUE(d->lastBooks().isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(ui::shownMessages().last().text.contains(QStringLiteral("打印模板文件"))) << ui::shownMessages().last().text.toStdString();
    for (const ui::ShownMessage& m : ui::shownMessages()) EXPECT_FALSE(m.text.contains(QStringLiteral("没有可供打印"))) << m.text.toStdString();
}

// An output that fails is a failure of the run: no book is reported sent, the failure is
// shown once, and nothing is said about there being nothing to print.
TEST(MxzPrnCond, FailedOutputReportsNoBookSent)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    MxPrintEnv e;
    const QString bad = e.tmp.filePath(QStringLiteral("missing/dir/out.pdf"));
    auto failedOnce = [](const char* what) {
        int errors = 0;
        for (const ui::ShownMessage& m : ui::shownMessages()) {
            EXPECT_FALSE(m.text.contains(QStringLiteral("没有可供打印"))) << what << ": " << m.text.toStdString();
            errors += m.text.contains(QStringLiteral("没有可供打印")) ? 0 : 1;
        }
        EXPECT_EQ(errors, 1) << what;
    };
    {
        // Printed without a printer: the document goes to a file that cannot be written.
        auto d = e.dialog("880101", "880103");
        print::RTPrn::setDialogScript([&](QDialog* dlg) {
            auto* f = qobject_cast<QFileDialog*>(dlg);
            if (!f) return int(QDialog::Rejected);
            f->selectFile(bad);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(d->run(BookPrinter), 0);
        print::RTPrn::setDialogScript({});
        EXPECT_TRUE(d->lastBooks().isEmpty());
        failedOnce("printer");
        EXPECT_TRUE(d->bYouCanDo);
    }
    {
        // Three books to a PDF path that cannot be opened: the run ends at the first.
        ui::clearShownMessages();
        auto d = e.dialog("880101", "880103");
        EXPECT_EQ(d->run(BookPdf, bad), 0);
        EXPECT_TRUE(d->lastBooks().isEmpty());
        EXPECT_FALSE(QFile::exists(bad));
        failedOnce("pdf");
    }
    {
        // Cancelled at the file: nothing sent, nothing to report.
        ui::clearShownMessages();
        auto d = e.dialog("880101", "880103");
        print::RTPrn::setDialogScript([](QDialog*) { return int(QDialog::Rejected); });
        EXPECT_EQ(d->run(BookPrinter), 0);
        print::RTPrn::setDialogScript({});
        EXPECT_TRUE(ui::shownMessages().isEmpty());
    }
}

TEST(MxzPrnCond, RunShowsProgressAndStops)
{
    MxPrintEnv e;
    auto d = e.dialog("", "");
    d->Check2->setChecked(true); // the six last-grade accounts of the fixture
    QStringList started;
    int total = 0;
    bool visible = false;
    QObject::connect(d.get(), &detail::MxzPrnCond::accountStarted, d.get(), [&](const QString& code, int, int n) {
        started << code;
        total = n;
        visible = !d->cmdStop->isHidden() && !d->prgRun->isHidden() && !d->bYouCanDo;
        if (started.size() == 2) d->cmdStop->click();
    });
    const QString pdf = e.tmp.filePath(QStringLiteral("stop.pdf"));
    EXPECT_EQ(d->run(BookPdf, pdf), 1);
    EXPECT_TRUE(visible);
    EXPECT_GT(total, 2);
    EXPECT_EQ(started.size(), 2);
    ASSERT_EQ(d->lastBooks().size(), 1);
    EXPECT_EQ(pdfPages(pdf).size(), d->lastBooks()[0].pageCount);
    // Idle again, no message about nothing printed.
    EXPECT_TRUE(d->bYouCanDo);
    EXPECT_TRUE(d->cmdStop->isHidden());
    EXPECT_TRUE(d->lblHint->text().isEmpty());
    for (const ui::ShownMessage& m : ui::shownMessages()) EXPECT_FALSE(m.text.contains(QStringLiteral("没有可供打印"))) << m.text.toStdString();
}

// The page buffers: a book longer than "明细账一屏记录数" rows is cut into page grids, the run
// prints the chosen grid, the kept grids print again for their account only, "清除" and a new
// number of rows empty them; the number is checked before anything runs.
TEST(MxzPrnCond, PageGridsButtonsAndClearing)
{
    MxPrintEnv e;
    auto d = e.dialog("880101", "880103");
    // The rows per grid are out of sight until the month caption is double-clicked.
    EXPECT_TRUE(d->txtOnePageNum->isHidden() && d->Label22->isHidden());
    EXPECT_EQ(d->txtOnePageNum->text(), QStringLiteral("12000"));
    EXPECT_EQ(d->Label22->text(), QStringLiteral("明细账一屏记录数"));
    QTest::mouseDClick(d->Label9, Qt::LeftButton);
    EXPECT_FALSE(d->txtOnePageNum->isHidden() || d->Label22->isHidden());
    QTest::mouseDClick(d->Label22, Qt::LeftButton);
    EXPECT_TRUE(d->txtOnePageNum->isHidden() && d->Label22->isHidden());

    const QString pdf = e.tmp.filePath(QStringLiteral("g.pdf"));
    EXPECT_EQ(d->txtOnePageNum->maxLength(), 5);
    for (const char* bad : {"0", "", "-5", "x"}) {
        ui::clearShownMessages();
        d->txtOnePageNum->setText(QString::fromUtf8(bad));
        EXPECT_EQ(d->run(BookPdf, pdf), 0) << bad;
        ASSERT_EQ(ui::shownMessages().size(), 1) << bad;
        EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("超出范围！"));
        EXPECT_TRUE(d->lastBooks().isEmpty());
    }
    for (QPushButton* b : d->Page) EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(d->cmdClsGrid->isHidden());
    EXPECT_EQ(d->cmdClsGrid->text(), QStringLiteral("清除"));
    EXPECT_EQ(d->Timer1->interval(), 5000);

    // Ten rows a grid, full-width digits: 880101's 26 rows fill three grids (10, 10, 6).
    const QVector<BookRow> full = detail::MxRows(e.sys, [] {
        detail::MxQuery q;
        q.code = QStringLiteral("880101");
        return q;
    }());
    ASSERT_EQ(full.size(), 26);
    d->txtOnePageNum->setText(QStringLiteral("１０"));
    bool timerOn = false;
    QObject::connect(d.get(), &detail::MxzPrnCond::accountStarted, d.get(), [&] { timerOn = d->Timer1->isActive(); });
    ASSERT_EQ(d->run(BookPdf, pdf), 3);
    EXPECT_TRUE(timerOn);
    EXPECT_FALSE(d->Timer1->isActive());
    ASSERT_EQ(d->pageGridsCode(), QStringLiteral("880101"));
    ASSERT_EQ(d->pageGrids().size(), 3);
    EXPECT_EQ(d->pageGrids()[0].size(), 10);
    EXPECT_EQ(d->pageGrids()[2].size(), 6);
    EXPECT_EQ(d->pageGrids()[1].first().cells, full[10].cells);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d->Page[i]->isHidden(), i >= 3) << i;
    EXPECT_TRUE(d->Page[0]->font().bold());
    EXPECT_FALSE(d->cmdClsGrid->isHidden());
    auto bookText = [](const PrintedBook& b) {
        QString t;
        for (const QStringList& r : b.job->rows) t += r.join(QLatin1Char('|')) + QLatin1Char('\n');
        return t;
    };
    {
        const QVector<PrintedBook>& b = d->lastBooks();
        ASSERT_EQ(b.size(), 3);
        // Grid 0 of 880101: its ten rows fill one page of ten lines.
        EXPECT_EQ(b[0].pageCount, 1);
        EXPECT_EQ(b[0].job->rows.size(), 10);
        EXPECT_TRUE(bookText(b[0]).contains(QStringLiteral("上年结转")));
        // The other accounts print their own books, not the kept grids.
        EXPECT_EQ(b[1].code, QStringLiteral("880102"));
        EXPECT_FALSE(bookText(b[1]).contains(full[1].cell(detail::mxPzh))) << bookText(b[1]).toStdString();
    }

    // Page 2, Enter on its button: only 880101 has a second grid; it prints from its eleventh row.
    d->Page[1]->setFocus();
    QTest::keyClick(d->Page[1], Qt::Key_Return);
    EXPECT_EQ(d->iCurGrid, 1);
    EXPECT_TRUE(d->Page[1]->font().bold());
    EXPECT_FALSE(d->Page[0]->font().bold());
    ASSERT_EQ(d->run(BookPdf, pdf), 1);
    ASSERT_EQ(d->lastBooks().size(), 1);
    EXPECT_EQ(d->lastBooks()[0].code, QStringLiteral("880101"));
    const QString second = bookText(d->lastBooks()[0]);
    EXPECT_FALSE(second.contains(QStringLiteral("上年结转")));
    EXPECT_TRUE(d->lastBooks()[0].job->rows[0].join(QLatin1Char('|')).contains(full[10].cell(detail::mxPzh))) << second.toStdString();
    EXPECT_EQ(d->iCurGrid, 1);

    // Without the unfilled last page, the last grid loses its short page and prints nothing.
    d->Page[2]->click();
    d->chkLastPage->setChecked(false);
    EXPECT_EQ(d->run(BookPdf, pdf), 0);
    d->chkLastPage->setChecked(true);
    ASSERT_EQ(d->run(BookPdf, pdf), 1);
    EXPECT_EQ(d->lastBooks()[0].pageCount, 1);

    // 清除: the grids empty, the buttons go, the next run starts from grid 0.
    d->cmdClsGrid->click();
    EXPECT_TRUE(d->pageGrids().isEmpty());
    EXPECT_EQ(d->iCurGrid, 0);
    EXPECT_TRUE(d->cmdClsGrid->isHidden());
    for (QPushButton* b : d->Page) EXPECT_TRUE(b->isHidden());
    ASSERT_EQ(d->run(BookPdf, pdf), 3);
    EXPECT_EQ(d->lastBooks()[0].job->rows.size(), 10);
    // A new number of rows empties them too; 12000 rows hold the whole book again.
    d->Page[1]->click();
    d->txtOnePageNum->setText(QStringLiteral("12000"));
    EXPECT_TRUE(d->pageGrids().isEmpty() && d->cmdClsGrid->isHidden() && d->iCurGrid == 0);
    ASSERT_EQ(d->run(BookPdf, pdf), 3);
    EXPECT_EQ(d->lastBooks()[0].pageCount, 3);
    EXPECT_TRUE(d->cmdClsGrid->isHidden());
}

namespace {

struct CashPrintEnv : CashEnv, PrintEnv {
    CashPrintEnv()
    {
        bind(sys, c);
        sys.AccInfo().LinesJnlMoney = 6;
    }
};

} // namespace

// The dates of 按日打印 have their calendars, usable only in that mode; F2 in a date box
// opens its calendar, whose choice goes into that box.
TEST(FrmRjzPrn1, DateBoxesHaveTheirCalendars)
{
    CashPrintEnv e;
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    EXPECT_FALSE(d.cmdDate1->isEnabled() || d.cmdDate2->isEnabled());
    d.optPage->setChecked(true);
    EXPECT_TRUE(d.cmdDate1->isEnabled() && d.cmdDate2->isEnabled());
    const QDate picked(e.c->year(), 2, 14);
    QTimer::singleShot(0, [picked] {
        auto* pop = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pop || pop->objectName() != QStringLiteral("CalendarPopup")) return;
        if (auto* cal = pop->findChild<QCalendarWidget*>()) cal->setSelectedDate(picked);
        pop->accept();
    });
    const QString begin = d.txtDateBegin->text();
    QTest::keyClick(d.txtDateEnd, Qt::Key_F2);
    EXPECT_EQ(d.txtDateEnd->text(), picked.toString(QStringLiteral("yyyy.MM.dd")));
    EXPECT_EQ(d.txtDateBegin->text(), begin);
    // A text that is no date is refused as the box is left, and the box keeps the focus.
    d.show();
    QApplication::setActiveWindow(&d);
    d.txtDateBegin->setFocus();
    d.txtDateBegin->setText(QStringLiteral("13.45"));
    ui::clearShownMessages();
    d.chkOpen->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("非法日期！"));
    EXPECT_EQ(QApplication::focusWidget(), d.txtDateBegin);
    d.optMon->setChecked(true);
    EXPECT_FALSE(d.cmdDate1->isEnabled() || d.cmdDate2->isEnabled());
}

TEST(FrmRjzPrn1, CashJournalToPdfWithCarryRows)
{
    CashPrintEnv e;
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("现金日记账打印"));
    ASSERT_EQ(d.cboKm1->count(), 1); // the cash account only
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(1);
    const QString pdf = e.tmp.filePath(QStringLiteral("rjz.pdf"));
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    const PrintedBook& b = d.lastBooks().at(0);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), b.pageCount);
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("现金日记账"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("科目：库存现金(1001)"))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页").arg(i + 1))) << i;
        expectMarkedTail(pages[i], e.sys);
    }
    // January: 收款 100 and 付款 30 on the 5th, 收款2 50 on the 20th; February: 付款3 20.
    // Page 1 carries January's lines so far (the day total adds nothing) after five rows;
    // page 2 opens with them; February's carry starts again.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("过次页\\s+150\\.00\\s+30\\.00\\s+借\\s+620\\.00"))))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("承前页\\s+150\\.00\\s+30\\.00\\s+借\\s+620\\.00"))))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("过次页\\s+20\\.00\\s+借\\s+600\\.00"))))
        << pages[1].toStdString();
    // The void and the unposted vouchers are absent; the closing balance 600.00.
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("作废")));
    EXPECT_FALSE(all.contains(QStringLiteral("未记账")));
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("本年累计\\s+150\\.00\\s+50\\.00\\s+借\\s+600\\.00"))))
        << pages.last().toStdString();

    // By dates: an end date past the year is refused.
    d.optPage->setChecked(true);
    d.txtDateBegin->setText(QStringLiteral("2026.01.01"));
    d.txtDateEnd->setText(QStringLiteral("2027.01.01"));
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("查询日期不能超出当前会计年度"));
}

// Counter accounts printed by code ("6801,2202,...") are a text, not an amount: on the narrowed
// page of the book they keep a readable size, on more lines where the column is too narrow,
// and every code is there.
TEST(FrmRjzPrn1, CounterAccountCodesPrintReadable)
{
    CashPrintEnv e;
    const QString codes = QStringLiteral("6801,2202,2501,660201,660301,1711");
    // A longer list on another line.
    const QString longer = codes + QStringLiteral(",2211,2221,6601");
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode_equal = ? WHERE iperiod = 1 AND ino_id = 1 AND ccode = '1001'"), {codes});
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode_equal = ? WHERE iperiod = 1 AND ino_id = 3 AND ccode = '1001'"), {longer});
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    d.optCode->setChecked(true);
    // The foreign-currency page, whose amount columns leave the counter accounts less room.
    d.cboStyle->setCurrentIndex(d.cboStyle->findText(QStringLiteral("外币金额式")));
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(1);
    const QString pdf = e.tmp.filePath(QStringLiteral("codes.pdf"));
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    struct Word { QString text; double height; };
    QVector<Word> words;
    double tailHeight = 0; // the tail's print date, in the size of the page's texts
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), m.captured(4).toDouble() - m.captured(2).toDouble()});
        if (words.last().text.startsWith(QStringLiteral("打印日期"))) tailHeight = words.last().height;
    }
    ASSERT_GT(tailHeight, 0) << qPrintable(html);
    // Each list's cell, on one line or more, comes as one run of words in the order drawn.
    int at = 0;
    for (const QString& list : {codes, longer}) {
        while (at < words.size() && !words[at].text.startsWith(QStringLiteral("6801"))) ++at;
        QString shown;
        double smallest = 1e9;
        for (; at < words.size() && shown.size() < list.size(); ++at) {
            shown += words[at].text;
            smallest = std::min(smallest, words[at].height);
        }
        EXPECT_EQ(shown, list) << qPrintable(html);
        EXPECT_GE(smallest, tailHeight * 0.55) << qPrintable(list) << ": " << smallest << " high, the tail " << tailHeight;
    }
}

// The journal's page buffers: "明细账一屏记录数" (shown by a double click on 月份) cuts a long
// journal into page grids; a run prints the grid chosen with its page button; "清除" and a new
// number of rows empty them; a number out of range is refused before anything runs.
TEST(FrmRjzPrn1, PageGridsPrintALongJournalABlockAtATime)
{
    CashPrintEnv e;
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(1);
    EXPECT_TRUE(d.txtOnePageNum->isHidden() && d.Label22->isHidden());
    EXPECT_EQ(d.txtOnePageNum->text(), QStringLiteral("12000"));
    EXPECT_EQ(d.Label9->text(), QStringLiteral("月份"));
    QTest::mouseDClick(d.Label9, Qt::LeftButton);
    EXPECT_FALSE(d.txtOnePageNum->isHidden() || d.Label22->isHidden());
    QTest::mouseDClick(d.Label22, Qt::LeftButton);
    EXPECT_TRUE(d.txtOnePageNum->isHidden() && d.Label22->isHidden());

    const QString pdf = e.tmp.filePath(QStringLiteral("rjgrids.pdf"));
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    ASSERT_EQ(d.pageGrids().size(), 1);
    const QVector<BookRow> full = d.pageGrids()[0];
    ASSERT_GT(full.size(), 8);
    EXPECT_TRUE(d.cmdClsGrid->isHidden());

    ui::clearShownMessages();
    d.txtOnePageNum->setText(QStringLiteral("0"));
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("超出范围！"));

    // Four rows a grid, typed full-width.
    d.txtOnePageNum->setText(QStringLiteral("４"));
    auto printed = [&d] {
        QString t;
        for (const QStringList& r : d.lastBooks().at(0).job->rows) t += r.join(QLatin1Char('|')) + QLatin1Char('\n');
        return t;
    };
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    const qsizetype grids = (full.size() + 3) / 4;
    ASSERT_EQ(d.pageGrids().size(), grids);
    EXPECT_EQ(d.pageGridsCode(), QStringLiteral("1001"));
    EXPECT_EQ(d.pageGrids()[1].first().cells, full[4].cells);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.Page[i]->isHidden(), i >= grids) << i;
    EXPECT_TRUE(d.Page[0]->font().bold());
    EXPECT_FALSE(d.cmdClsGrid->isHidden());
    EXPECT_TRUE(printed().contains(full[0].cell(cashier::rjDigest))) << printed().toStdString();
    EXPECT_FALSE(printed().contains(full[4].cell(cashier::rjDigest))) << printed().toStdString();

    // The second grid, chosen with Enter on its button: its rows from the fifth on.
    d.Page[1]->setFocus();
    QTest::keyClick(d.Page[1], Qt::Key_Return);
    EXPECT_EQ(d.iCurGrid, 1);
    EXPECT_TRUE(d.Page[1]->font().bold() && !d.Page[0]->font().bold());
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    EXPECT_FALSE(printed().contains(full[0].cell(cashier::rjDigest))) << printed().toStdString();
    EXPECT_TRUE(printed().contains(full[4].cell(cashier::rjDigest))) << printed().toStdString();

    // 清除 empties the grids: the next run starts from the first grid again.
    d.cmdClsGrid->click();
    EXPECT_TRUE(d.pageGrids().isEmpty() && d.cmdClsGrid->isHidden() && d.iCurGrid == 0);
    for (QPushButton* b : d.Page) EXPECT_TRUE(b->isHidden());
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    EXPECT_TRUE(printed().contains(full[0].cell(cashier::rjDigest)));
    // A new number of rows empties them too; 12000 holds the whole journal again.
    d.Page[2]->click();
    d.txtOnePageNum->setText(QStringLiteral("12000"));
    EXPECT_TRUE(d.pageGrids().isEmpty() && d.cmdClsGrid->isHidden() && d.iCurGrid == 0);
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    EXPECT_EQ(d.pageGrids().size(), 1);
}

TEST(FrmRjzPrn1, JournalOnTheContinuousForm)
{
    CashPrintEnv e;
    e.sys.AccInfo().FitPrint = true;
    e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                " cfield_name, ifieldwidth) VALUES (4, 0, '日记账', 100, 120, 8, '9,0', 50)"));
    const char* fields[] = {"月", "日", "摘要", "对方科目", "借方金额", "贷方金额", "金额余额"};
    for (int i = 0; i < 7; ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (4, ?, ?, ?)"),
                     {i + 1, QString::fromUtf8(fields[i]), 100 + 10 * i});
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(0);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    DrawnTexts hint(d.lblHint);
    ASSERT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("rjtd.pdf"))), 1);
    // The lines going to the form are counted on the hint, the first one at once.
    EXPECT_TRUE(hint.seen.contains(QStringLiteral("正在将数据送入打印机。1"))) << hint.seen.join('|').toStdString();
    const PrintedBook& b = d.lastBooks().at(0);
    EXPECT_EQ(b.job->fitRows, 8);
    EXPECT_EQ(b.columnX, QVector<double>({100, 200, 310, 430, 560, 700, 850}));
    // The line of the 5th: month, day, digest, counter account (by code, the default), debit.
    bool found = false;
    for (const QStringList& r : b.job->rows)
        if (r.value(2) == QStringLiteral("收款")) {
            found = true;
            EXPECT_EQ(r.mid(0, 5), QStringList({"01", "05", "收款", "6001", "100.00"}));
        }
    EXPECT_TRUE(found);
}

// The program's own form of the journal (金额式), as a new account set has it and as the earlier
// layouts stored it (balance column "余额金额", the plain book's head and tail): every column
// prints its figure, the balance among them, and the form's head and tail carry the book's title,
// account, year, range, unit and operator.
TEST(FrmRjzPrn1, TheProgramsOwnFormPrintsEveryColumnWithItsHeadAndTail)
{
    struct Case {
        const char* name;
        bool earlier;
    };
    for (const Case& k : {Case{"own", false}, Case{"earlier", true}}) {
        SCOPED_TRACE(k.name);
        CashPrintEnv e;
        e.sys.AccInfo().FitPrint = true;
        e.sys.AccInfo().UnitName = QStringLiteral("华东机械厂");
        bookPrintEnv().repPath = progFolder() + QStringLiteral("/rep");
        e.c->Execute(QStringLiteral("DELETE FROM GL_mybooktype"));
        for (schema::BookTypeValues r : schema::builtinBookTypeRows(0)) {
            if (r.value(0).toInt() != 4) continue;
            if (k.earlier && r.value(6).toString() == QStringLiteral("金额余额")) r[6] = QStringLiteral("余额金额");
            if (k.earlier && r.value(1).toInt() == 0) r[8] = r[9] = QStringLiteral("GLBook");
            e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(schema::bookTypeColumnList()), r);
        }
        cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(0);
        if (!d.chkLastPage->isChecked()) d.chkLastPage->click();
        const QString pdf = e.tmp.filePath(QStringLiteral("own.pdf"));
        ASSERT_EQ(d.run(BookPdf, pdf), 1);
        const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
        // 收款 100 on the 5th over an opening 500: day, voucher, digest, counter account,
        // debit, direction and balance on one line.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("01\\s+05\\s+\\S+\\s+收款\\s+6001\\s+100\\.00\\s+借\\s+600\\.00"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("付款\\s+\\S+\\s+30\\.00\\s+借\\s+570\\.00")))) << text.toStdString();
        for (const QString& s : QStringList{QStringLiteral("库存现金(1001)"), QStringLiteral("2026年"), QStringLiteral("月份：2026.01—2026.01"),
                                 QStringLiteral("华东机械厂"), e.sys.CurUser().Name.trimmed()})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        // The form has the captions; the plain book's texts are not printed.
        EXPECT_FALSE(text.contains(QStringLiteral("核算单位：")));
    }
}

// A form whose head template file is missing prints nothing: the run says why, counts no
// journal and does not add that there was nothing to print.
TEST(FrmRjzPrn1, MissingHeadTemplateIsAFailure)
{
    CashPrintEnv e;
    e.sys.AccInfo().FitPrint = true;
    e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                " cfield_name, ifieldwidth, ctable_up) VALUES (4, 0, '日记账', 100, 120, 8, '9,0', 50, 'nohead.rep')"));
    const char* fields[] = {"月", "日", "摘要", "借方金额", "贷方金额", "金额余额"};
    for (int i = 0; i < 6; ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (4, ?, ?, 100)"),
                     {i + 1, QString::fromUtf8(fields[i])});
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(1);
    ui::clearShownMessages();
    const QString pdf = e.tmp.filePath(QStringLiteral("rjnohead.pdf"));
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_TRUE(d.lastBooks().isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(ui::shownMessages().last().text.contains(QStringLiteral("打印模板文件"))) << ui::shownMessages().last().text.toStdString();
    for (const ui::ShownMessage& m : ui::shownMessages()) EXPECT_FALSE(m.text.contains(QStringLiteral("没有可供打印"))) << m.text.toStdString();
}

// A form on a paper the print control cannot take is refused before anything is sent; a
// user-defined paper and a known number print.
TEST(FrmRjzPrn1, AFormOnAPaperThePrinterCannotTakeIsRefused)
{
    CashPrintEnv e;
    e.sys.AccInfo().FitPrint = true;
    e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                " cfield_name, ifieldwidth) VALUES (4, 0, '日记账', 100, 120, 8, '9,0', 50)"));
    const char* fields[] = {"月", "日", "摘要", "借方金额", "贷方金额", "金额余额"};
    for (int i = 0; i < 6; ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (4, ?, ?, 100)"),
                     {i + 1, QString::fromUtf8(fields[i])});
    const struct {
        const char* paper; // the form's paper number and orientation
        bool printed;
    } cases[] = {
        {"77,0", false},  // no paper of that number
        {"256,0", true},  // user-defined
        {"39,1", true},   // fanfold
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.paper);
        e.c->Execute(QStringLiteral("UPDATE GL_mybooktype SET cfield_name = ? WHERE itable_id = 4 AND ifield_id = 0"),
                     {QString::fromLatin1(k.paper)});
        cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(0);
        ui::clearShownMessages();
        const QString pdf = e.tmp.filePath(QStringLiteral("rjpaper.pdf"));
        QFile::remove(pdf);
        EXPECT_EQ(d.run(BookPdf, pdf), k.printed ? 1 : 0);
        EXPECT_EQ(QFile::exists(pdf), k.printed);
        if (k.printed) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
        } else {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("您的缺省打印机没有套打规定的纸型！"));
            EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
            EXPECT_EQ(ui::shownMessages().first().style & 0x70, ui::vbInformation);
            EXPECT_TRUE(d.lastBooks().isEmpty());
        }
    }
}

TEST(BookTypeColumns, LayoutRowsOverTheGridsVisibleColumns)
{
    MxPrintEnv e;
    auto layout = [&](int id, std::initializer_list<int> widths, int lines = 0) {
        if (lines)
            e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, itable_line, cfield_name) VALUES (?, 0, ?, '9,0')"),
                         {id, lines});
        int f = 0;
        for (int w : widths)
            e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, 'x', ?)"),
                         {id, ++f, w});
    };
    layout(27, {11, 12, 13}, 40);
    // A hidden column takes no row; the columns after the last row keep their widths.
    QVector<long> w{-1, -1, -1, -1, -1};
    ASSERT_TRUE(LoadBookTypeColumns(27, {100, 0, 100, 100, 100}, w));
    EXPECT_EQ(w, QVector<long>({11, 0, 12, 13, -1}));
    EXPECT_EQ(GetBookTypeLineCount(27), 40);
    EXPECT_EQ(GetBookTypeLineCount(28), 30); // no page row

    // An empty layout: reloaded, then reported; nothing filled.
    int reloads = 0;
    EXPECT_FALSE(LoadBookTypeColumns(28, {100}, w, [&] { return ++reloads < 3; }));
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("无法采用套打格式,请选择非套打方式！"));

    // The multi-column ledger: main sheet from layout 18, each continuation sheet from the
    // first rows of layout 19 inside its own span.
    layout(18, {1, 2, 3, 4});
    layout(19, {91, 92, 93});
    const QVector<int> grid{100, 100, 0, 100, 100, 100, 100, 100, 100};
    QVector<QVector<long>> sheets;
    ASSERT_TRUE(LoadDlBookTypeColumns(grid, {{5, 7}, {8, 8}}, sheets));
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0], QVector<long>({1, 2, 0, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(sheets[1], QVector<long>({0, 0, 0, 0, 0, 91, 92, 93, 0}));
    EXPECT_EQ(sheets[2], QVector<long>({0, 0, 0, 0, 0, 0, 0, 0, 91}));

    // Layout 18 kept present: without it the unused 13 and 14 go and the table is reloaded.
    layout(13, {5});
    EXPECT_TRUE(EnsureDlBookTypes([] { return true; }));
    EXPECT_TRUE(HasBookTypeRows(13));
    e.c->Execute(QStringLiteral("DELETE FROM GL_mybooktype WHERE itable_id = 18"));
    bool reloaded = false;
    EXPECT_TRUE(EnsureDlBookTypes([&] { return reloaded = true; }));
    EXPECT_FALSE(HasBookTypeRows(13));
    EXPECT_TRUE(reloaded);
}

// Account rights of a clerk, where the books refuse before they read: an operator who holds no
// account right at all, and a print range that runs over an account he may not read (nothing
// printed).
TEST(AccountRights, AClerkWithoutTheRightIsToldBeforeAnythingIsRead)
{
    CashPrintEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    e.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
    schema::addOperator(e.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    auto clerk = [&e] {
        auto lo = std::make_shared<LoginObject>(e.db.settings());
        QString sysId = QStringLiteral("GL");
        EXPECT_TRUE(lo->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(),
                              QStringLiteral("2026-04-15"), QStringLiteral("local")));
        auto s = std::make_shared<SysObject>();
        s->Init(*lo);
        EXPECT_TRUE(s->AccInfo().QryByKm);
        return s;
    };
    const struct {
        const char* what;
        const char* granted; // "" none
        std::function<void(std::shared_ptr<SysObject>)> act;
        const char* told;
    } cases[] = {
        {"journal print, no right at all", "",
         [&](std::shared_ptr<SysObject> s) {
             cashier::frmRjzPrn1 d(s, cashier::rjzAny);
             EXPECT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("none.pdf"))), 0);
         },
         "此操作员无任何科目权限！"},
        {"journal print over an account not granted", "1001",
         [&](std::shared_ptr<SysObject> s) {
             cashier::frmRjzPrn1 d(s, cashier::rjzAny);
             d.cboKm1->setCurrentIndex(0);
             d.cboKm2->setCurrentIndex(d.cboKm2->count() - 1);
             const QString pdf = e.tmp.filePath(QStringLiteral("range.pdf"));
             EXPECT_EQ(d.run(BookPdf, pdf), 0);
             EXPECT_FALSE(QFile::exists(pdf));
         },
         "此操作员无科目编码1002的权限"},
        {"detail ledger by range, no right at all", "",
         [&](std::shared_ptr<SysObject> s) {
             detail::mxzCond d(s);
             d.txtKm1->setText(QStringLiteral("6001"));
             d.cmdOK->click();
         },
         "此操作员无任何科目权限！"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        e.c->Execute(QStringLiteral("DELETE FROM aa_holdauth WHERE cUserId = 'u2'"));
        if (*k.granted)
            e.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', ?, 'R')"),
                         {QString::fromLatin1(k.granted)});
        const auto s = clerk();
        ui::clearShownMessages();
        k.act(s);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(k.told));
    }
}

// 若本期无发生也打印: a month without lines still prints the account with its balance carried;
// an account with nothing at all prints its opening row alone, level ("平").
TEST(FrmRjzPrn1, AccountWithoutLinesPrintsWhenAskedFor)
{
    CashPrintEnv e;
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzCash);
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(5));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(5));
    const QString pdf = e.tmp.filePath(QStringLiteral("empty.pdf"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可供打印的科目"));
    d.chkAllPrn->setChecked(true);
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    EXPECT_TRUE(pdfPages(pdf).join(QLatin1Char('\n')).contains(QRegularExpression(QStringLiteral("借\\s+600\\.00"))));
    e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ccode = '1001'"));
    e.c->Execute(QStringLiteral("DELETE FROM GL_accsum WHERE ccode = '1001'"));
    e.sys.Init(*e.lo);
    for (const auto& [month, digest] : {std::pair{1, "上年结转"}, std::pair{5, "期初余额"}}) {
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(month));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(month));
        d.chkLastPage->setChecked(false); // one short page, printed all the same
        ui::clearShownMessages();
        ASSERT_EQ(d.run(BookPdf, pdf), 1) << month;
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << month;
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1) << month;
        EXPECT_TRUE(pages[0].contains(QRegularExpression(QString::fromUtf8(digest) + QStringLiteral("\\s+平")))) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页 共1页"))) << month;
    }
}

// F1 opens the help at the topic of the journal kind, the kind set after the window is made too.
TEST(FrmRjzPrn1, F1OpensTheHelpOfTheJournalKind)
{
    CashPrintEnv e;
    QList<QPair<QWidget*, QString>> asked;
    ui::setHelpViewer([&asked](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
    for (const auto& [kind, topic] : {std::pair{cashier::rjzAny, "90200124"}, std::pair{cashier::rjzCash, "90200184"},
                                      std::pair{cashier::rjzBank, "90200204"}}) {
        cashier::frmRjzPrn1 d(e.sp, kind);
        asked.clear();
        QTest::keyClick(d.chkLastPage, Qt::Key_F1);
        ASSERT_EQ(asked.size(), 1) << topic;
        EXPECT_EQ(asked[0].first, &d);
        EXPECT_EQ(asked[0].second, QLatin1String(topic));
    }
    cashier::frmRjzPrn1 d(e.sp, cashier::rjzAny);
    d.setProperty("iRjzType", int(cashier::rjzBank));
    asked.clear();
    QTest::keyClick(&d, Qt::Key_F1);
    ui::setHelpViewer({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].second, QStringLiteral("90200204"));
}

// Voucher printing and export: capitals, number lists, sheets in PDF and the export file.
#include "../voucher/VoucherFixture.h"

#include "../support/ProgFolder.h"

#include "voucher/print/PzLayout.h"
#include "voucher/print/PzPrint.h"

#include "glshared/BookPrint.h"
#include "platform/print/PrintData.h"

#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <tuple>

using namespace gl;
using namespace gl::test;

namespace {

// Returns the text of a PDF as the tests see it: the tool keeps the printed columns side by side,
// writes to standard output and ends each page with a form feed, which callers count or split on
// to get the number of sheets. If the tool does not run or finds no text, the result is empty. A
// check that some text is absent then passes by itself, so it means something only beside a check
// that other text is present.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The output is read once the process has ended, so the whole text is there; half a minute is
    // the longest the wait may last.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Page size: 595.276 x 841.89 pts (A4)" -> width and height in points.
QSizeF pdfPageSize(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The pattern takes the first two numbers of the line in the order width, height: "595.276 x
    // 841.89" gives QSizeF(595.276, 841.89). The unit and the paper name after them are ignored.
    const QRegularExpression re(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const auto m = re.match(out);
    // Without a match the default QSizeF comes back, whose width and height are both -1. Every
    // size the tests expect is positive, so a file that is not there fails the comparison instead
    // of passing by chance.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace

// Checks the wording of amounts: where 整 closes the text, where 零 stands for skipped places, the
// sign, and the rounding to whole 分.
TEST(PzCapitals, AmountsInWords)
{
    // 整 closes an amount that has no 分: "0.5" ends in 伍角整, "0.05" is just 伍分. A gap inside the
    // number is one 零 however wide it is, so 1005.00 has one for two zeros, and 10.05 has one for
    // its missing 角. Groups of four digits are worded on their own: 10010000 is 1001 times 万,
    // hence 壹仟零壹万. Amounts are rounded to two decimals with the half going up: 0.004 becomes 零元整
    // and 0.005 becomes 壹分.
    const struct { const char* amount; const char* words; } cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"100", "壹佰元整"},
        {"0", "零元整"},
        {"0.05", "伍分"},
        {"0.5", "伍角整"},
        {"10.05", "壹拾元零伍分"},
        {"1005.00", "壹仟零伍元整"},
        {"100000", "壹拾万元整"},
        {"10010000", "壹仟零壹万元整"},
        {"100000001.1", "壹亿零壹元壹角整"},
        {"-12.30", "负壹拾贰元叁角整"},
        {"0.004", "零元整"},
        {"0.005", "壹分"},
    };
    // The amounts are plain ASCII, the words UTF-8, hence the two conversions. The amount is
    // appended to the failure text, since one loop runs all the cases.
    for (const auto& c : cases)
        EXPECT_EQ(pz::moneyCapitals(Money::parse(QString::fromLatin1(c.amount))), QString::fromUtf8(c.words)) << c.amount;
}

// Checks the parser of typed number lists: what it expands, what it takes as empty and what it
// refuses.
TEST(PzNoRange, ListsAndRanges)
{
    QList<int> out;
    ASSERT_TRUE(pz::parseNoRange(QStringLiteral("1,5,7-9,2"), out));
    // The numbers come out in the order typed, not sorted: 7-9 is expanded in its place and the 2
    // stays last.
    EXPECT_EQ(out, (QList<int>{1, 5, 7, 8, 9, 2}));
    // Blank text is a valid list without numbers. The list still holds the six numbers of the call
    // before, so this also shows that the parser empties it.
    ASSERT_TRUE(pz::parseNoRange(QStringLiteral("  "), out));
    EXPECT_TRUE(out.isEmpty());
    // Refused in turn: a comma at the end, a dash at the start, a falling range, a doubled dash, a
    // letter, an empty item, and zero, since numbers start at 1.
    for (const char* bad : {"1,", "-3", "5-2", "1--2", "a", "1,,2", "0"})
        EXPECT_FALSE(pz::parseNoRange(QString::fromLatin1(bad), out)) << bad;
}

// Base of the print tests. It adds a scratch folder for the files put out and two ways to make
// vouchers: storeThreeLines goes through the program's own entry and save, storeRawVoucher inserts
// rows directly and so can store what a test needs without the checks of saving.
class PzPrintTest : public VoucherTest {
protected:
    // GoogleTest builds a new fixture object for each test, so each test has its own empty folder,
    // deleted with its files when the object goes.
    QTemporaryDir tmp;

    // Derived fixtures inherit this, so the window and form tests have the program folder set too
    // before their bodies start.
    void SetUp() override
    {
        VoucherTest::SetUp();
        bookPrintEnv().progPath = progFolder();
    }

    // A voucher written straight into the line table: (account, debit, credit, digest) each.
    void storeRawVoucher(int no, const QDate& d, const QList<std::tuple<const char*, const char*, const char*, QString>>& lines,
                         int iflag = 0)
    {
        // Numbers the lines of the voucher from 1 in the order given.
        int inid = 0;
        // The values are bound by position and must keep the order of the question marks: period,
        // number, line, date, flag, digest, account, debit, credit. The period is the month of the
        // date, so 2026-03-10 is stored under period 3. A flag of 0 is stored as NULL, the state
        // of an ordinary voucher. Nothing here checks that debit and credit agree; the caller must
        // pass balanced lines.
        for (const auto& [code, md, mc, digest] : lines)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, idoc, cbill, ibook, "
                                         "iflag, cdigest, ccode, md, mc) VALUES (?, '记', 1, ?, ?, ?, 2, 'demo', 0, ?, ?, ?, ?, ?)"),
                          {d.month(), no, ++inid, d, iflag == 0 ? QVariant() : QVariant(iflag), digest, QString::fromLatin1(code),
                           Money::parse(md).toDb(), Money::parse(mc).toDb()});
    }

    // Stores a balanced three-line voucher of 1234.56 on the date; returns its key.
    pz::PzKey storeThreeLines(const QDate& d, const QString& tag)
    {
        // The credits 1000.00 and 234.56 add up to the debit 1234.56. The tag is appended to each
        // digest, so that a test storing several vouchers can tell from the printed text which of
        // them came out.
        newVoucher(d, {line(1, "1001", "1234.56", "0", QStringLiteral("提现") + tag),
                       line(2, "4001", "0", "1000.00", QStringLiteral("收到投资") + tag),
                       line(3, "6001", "0", "234.56", QStringLiteral("销售收入") + tag)});
        pz::addCashRow(1, QStringLiteral("01"), Money::parse("1234.56"));
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns a key. A refused save shows its messages in the failure text.
        EXPECT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
        // The key is read from the head after the save and before another voucher is started,
        // because the head is shared and newVoucher changes it. Its parts are a leading 0, the
        // period, the sign's sequence, the number and the sign; other tests write the same thing
        // out as {0, 3, 1, 1, 记}.
        return pz::PzKey{0, pz::head().iperiod, pz::head().isignseq, pz::head().ino_id, pz::head().csign};
    }
};

// Follows one voucher through the whole path: its key is loaded into print data, composed into
// jobs, written to a PDF and read back as text. No layout is passed, so composeJobs works from the
// options alone.
TEST_F(PzPrintTest, ThreeLineVoucherPrintsToPdfWithTotalsAndCapitals)
{
    auto scope = openCall();
    const pz::PzKey k = storeThreeLines(QDate(2026, 3, 10), QString());
    pz::PzPrintOptions o;
    const QList<pz::PzPrintVoucher> vs = pz::loadPrintVouchers({k}, o);
    // ASSERT, because the next lines index the first element.
    ASSERT_EQ(vs.size(), 1);
    EXPECT_EQ(vs[0].lines.size(), 3);
    EXPECT_EQ(vs[0].totalMd, Money::parse("1234.56"));
    EXPECT_EQ(vs[0].totalMc, Money::parse("1234.56"));

    const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
    // Both the toolbar path and this one count 0 as success; any other result is a failure code.
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(vs, o), pdf), 0);
    const QString text = pdfText(pdf);
    // The printed forms differ from the stored ones: the number is filled to four digits, the date
    // has dots, and amounts get a thousands comma, so 1000.00 is looked for as 1,000.00.
    for (const QString& s : {QStringLiteral("记 字 0001 号"), QStringLiteral("2026.03.10"), QStringLiteral("提现"),
                             QStringLiteral("收到投资"), QStringLiteral("销售收入"), QStringLiteral("1001"),
                             QStringLiteral("4001"), QStringLiteral("6001"), QStringLiteral("1,234.56"),
                             QStringLiteral("1,000.00"), QStringLiteral("234.56"),
                             QStringLiteral("合计：壹仟贰佰叁拾肆元伍角陆分")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

TEST_F(PzPrintTest, SheetsHoldTheOptionsLinesAndTheTotalClosesTheLast)
{
    // Five lines a sheet by the option; seven lines, one with a long digest and account name.
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '5' WHERE cSysID = 'GL' AND cName = 'iMnyPzPrnLn'"));
    // The long account name is stored, like the option above, before the call is opened and the
    // voucher entered, so that both are in force for everything after.
    conn->Execute(QStringLiteral("UPDATE code SET ccode_name = ? WHERE ccode = '6601'"),
                  {QStringLiteral("销售费用之广告宣传及展览展销与客户招待差旅综合支出")});
    auto scope = openCall();
    const QString longDigest = QStringLiteral("支付二〇二六年第四季度华东华南区域市场推广活动场地租赁费尾款");
    QList<pz::PzLine> lines;
    for (int i = 1; i <= 6; ++i)
        lines << line(i, QStringLiteral("6601"), QString::number(i * 1000), QStringLiteral("0"),
                      i == 1 ? longDigest : QStringLiteral("第%1行").arg(i));
    lines << line(7, QStringLiteral("1001"), QStringLiteral("0"), QStringLiteral("21000.00"), QStringLiteral("第7行"));
    newVoucher(QDate(2026, 3, 10), lines);
    ASSERT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
    const pz::PzKey k{0, pz::head().iperiod, pz::head().isignseq, pz::head().ino_id, pz::head().csign};

    // The lines per sheet are taken from the account set's options for the amount style; the 5
    // stored above as text must arrive here as a number, or the page count below would rest on
    // another value.
    const pz::PzPrintOptions o = pz::accountPrintOptions(pz::StyleAmount);
    ASSERT_EQ(o.linesPerSheet, 5);
    const QString pdf = tmp.filePath(QStringLiteral("sheets.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(pz::loadPrintVouchers({k}, o), o), pdf), 0);
    // Each page ends in a form feed, so the split leaves an empty piece after the last one, which
    // SkipEmptyParts drops. Seven lines at five a sheet give two pages, with five lines and two.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(pages[0].contains(QStringLiteral("第%1行").arg(i))) << i;
    EXPECT_FALSE(pages[0].contains(QStringLiteral("第6行")));
    // The total belongs to the last sheet; a total here would mean that the first sheet was closed
    // as if it were the whole voucher.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("合计"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第6行")) && pages[1].contains(QStringLiteral("第7行")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("合计：贰万壹仟元整"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("21,000.00")));
    // Long texts are printed whole (on more lines when they must), never cut: their ends are there.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("…"))) << pages[0].toStdString();
    // Just the last few characters are looked for. A long text may be broken over several printed
    // lines, so the full string need not stand in one piece in the extracted text.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("租赁费尾款"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("综合支出"))) << pages[0].toStdString();
}

// Checks the choice of vouchers by number and the division into sheets for several vouchers at
// once, then the export of the same keys. The tags 甲, 乙 and 丙 mark vouchers 1, 2 and 3.
TEST_F(PzPrintTest, RangePrintsEachVoucherOnItsOwnSheetsAndExportReadsBack)
{
    auto scope = openCall();
    storeThreeLines(QDate(2026, 3, 10), QStringLiteral("甲"));
    storeThreeLines(QDate(2026, 3, 12), QStringLiteral("乙"));
    storeThreeLines(QDate(2026, 3, 14), QStringLiteral("丙"));

    pz::PzRange r;
    // Both ends of the period range are March; the number list then leaves out voucher 2, which
    // has to be missing from the print as well.
    r.periodFrom = r.periodTo = 3;
    r.numbers = QStringLiteral("1,3");
    const QList<pz::PzKey> keys = pz::selectRange(r);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].ino_id, 1);
    EXPECT_EQ(keys[1].ino_id, 3);

    // Two lines a sheet: each voucher takes two sheets, totals on its last.
    pz::PzPrintOptions o;
    o.linesPerSheet = 2;
    const QList<print::PrintJob> jobs = pz::composeJobs(pz::loadPrintVouchers(keys, o), o);
    // One job for each voucher, however many sheets it takes.
    ASSERT_EQ(jobs.size(), 2);
    const QString pdf = tmp.filePath(QStringLiteral("range.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(jobs, pdf), 0);
    const QString text = pdfText(pdf);
    // Three lines at two a sheet make two sheets for each voucher, so two vouchers end four pages.
    // The sheet count in the titles starts anew with each voucher, as 2/2 of the first and 1/2 of
    // the third show.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0001 号 - 2/2")));
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0003 号 - 1/2")));
    EXPECT_FALSE(text.contains(QStringLiteral("0002 号")));
    EXPECT_TRUE(text.contains(QStringLiteral("提现甲")) && text.contains(QStringLiteral("销售收入丙")));
    EXPECT_FALSE(text.contains(QStringLiteral("乙")));
    // The words stand beside the total, once for each voucher on its last sheet, so 2 and not 4.
    EXPECT_EQ(text.count(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")), 2);

    // Posted vouchers only: none yet.
    r.posted = true;
    EXPECT_TRUE(pz::selectRange(r).isEmpty());
    QString err;
    // A falling range gives an empty selection as well, but with the reason in the text passed in.
    // That argument may be left out, as in the calls above; a caller that must tell "nothing
    // found" from "badly typed" has to pass it.
    r.numbers = QStringLiteral("3-1");
    EXPECT_TRUE(pz::selectRange(r, &err).isEmpty());
    EXPECT_EQ(err, QStringLiteral("凭证范围字符串非法"));

    // Export to .csv: one row per stored line, the head row first.
    const QString csv = tmp.filePath(QStringLiteral("out.csv"));
    // exportVouchers returns a message, and an empty one stands for success.
    ASSERT_EQ(pz::exportVouchers(keys, csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Takes off a carriage return left at the end of a row by the split on line feeds.
    for (QString& l : lines) l = l.trimmed();
    // One head row and three lines for each of the two vouchers.
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("凭证输出,V800,")));
    // Without the head row the indexes count voucher lines: 0 to 2 are voucher 1, 3 to 5 are
    // voucher 3. So body[4] is the second line of voucher 3, with 丙 in its digest. In the amounts
    // the debit comes before the credit, without a thousands comma.
    const QStringList body = lines.mid(1);
    EXPECT_TRUE(body[0].startsWith(QStringLiteral("2026-03-10,记,1,,提现甲,1001,"))) << body[0].toStdString();
    EXPECT_TRUE(body[0].contains(QStringLiteral(",1234.56,0.00,")));
    EXPECT_TRUE(body[4].contains(QStringLiteral("收到投资丙,4001,")) && body[4].contains(QStringLiteral(",0.00,1000.00,")));
    EXPECT_TRUE(body[5].contains(QStringLiteral("销售收入丙,6001,")) && body[5].contains(QStringLiteral(",0.00,234.56,")));
    // .xlsx: written and not empty; nothing to export is refused.
    const QString xlsx = tmp.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(pz::exportVouchers(keys, xlsx), QString());
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
    EXPECT_EQ(pz::exportVouchers({}, xlsx), QStringLiteral("所选的凭证不存在"));
}

// ---- the voucher window's commands

#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPZprn.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFileDialog>
#include <QPrinterInfo>
#include "platform/print/RTPrn.h"

namespace {

// Adds the voucher window to the print fixture. The call scope and the window are members so that
// TearDown can take them down in a fixed order, also when a test ends early at a failed ASSERT.
class PzPrintWindowTest : public PzPrintTest {
protected:
    std::unique_ptr<pz::PzCallScope> scope;
    std::unique_ptr<pz::frmPz> w;

    // Stores a voucher first and then loads the window, which comes up showing it; the tests that
    // use this confirm the state before they go on. The window is put into the shared state before
    // load() so that code reached from there finds it. The ASSERT ends this helper and not the
    // calling test.
    void openWindow()
    {
        scope = openCall();
        storeThreeLines(QDate(2026, 3, 10), QString());
        w = std::make_unique<pz::frmPz>();
        pz::pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
    }
    // The order matters. The modal runner goes first, since the tests' lambdas hold references to
    // locals that no longer exist. The shared pointer is cleared before the window it points to is
    // destroyed. The recordset of the browsed list is dropped while the call is still open, then
    // the scope ends, and the base fixture comes last. The window may be missing when a test
    // stopped before making it.
    void TearDown() override
    {
        pz::setModalRunner({});
        if (w) {
            pz::pzg().window = nullptr;
            w.reset();
        }
        pz::pzg().zzRst = DbRecordset();
        pz::pzg().hasZzRst = false;
        scope.reset();
        PzPrintTest::TearDown();
    }
};

} // namespace

// Drives the menu commands as a user would. The modal runner receives the dialog in place of a
// person, sets its controls, runs it and returns the result.
TEST_F(PzPrintWindowTest, PrintAndExportCommandsPutOutTheVoucherOnScreen)
{
    openWindow();
    ASSERT_EQ(pz::pzc().state, int(pz::StateShown));
    for (const char* cmd : {"menuPrinting", "menuPrintPreview", "menuExport"})
        EXPECT_TRUE(w->action(QString::fromLatin1(cmd))->isEnabled()) << cmd;

    const QString pdf = tmp.filePath(QStringLiteral("win.pdf"));
    QStringList shown;
    // Starts at a value other than 0, so the test fails if the dialog is never opened and
    // PrnOperate never runs.
    int rc = -99;
    pz::setModalRunner([&](QDialog* d) -> int {
        auto* p = qobject_cast<pz::frmPZprn*>(d);
        // Any other dialog that comes up on the way keeps the result it already has.
        if (!p) return d->result();
        // The printing command offers the print button and hides those for preview and export; the
        // names collected here are compared after the command has returned.
        for (QPushButton* b : {p->Command2, p->Command3, p->Command4})
            if (!b->isHidden()) shown << b->objectName();
        // Check2 off leaves the browsed list aside, and Option3_1 picks the voucher on screen
        // instead of a number range. With pdfFile set the sheets go into that file.
        p->Check2->setChecked(false);
        p->Option3_1->setChecked(true);
        p->pdfFile = pdf;
        // PrnOperate(1) prints, 2 previews and 3 exports.
        rc = p->PrnOperate(1);
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Command2")});
    ASSERT_EQ(rc, 0) << messages().join('|').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0001 号"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")));

    // A sheet beyond the voucher's sheets is refused and nothing is written.
    QFile::remove(pdf);
    // The three-line voucher fits on one sheet, so asking for sheet 2 goes past the limit of 1
    // that the message names.
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* p = qobject_cast<pz::frmPZprn*>(d)) {
            p->Check2->setChecked(false);
            p->Option3_1->setChecked(true);
            p->text1_1->setText(QStringLiteral("2"));
            p->pdfFile = pdf;
            rc = p->PrnOperate(1);
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    // The run before left rc at 0, so a value other than 0 also proves that this dialog was opened
    // and its operation carried out.
    EXPECT_NE(rc, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("分单号不能超过[ 1 ]"));
    EXPECT_FALSE(QFile::exists(pdf));

    // Export from the window.
    const QString csv = tmp.filePath(QStringLiteral("win.csv"));
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* p = qobject_cast<pz::frmPZprn*>(d)) {
            // An export has no printed style, so the choice of style is locked.
            EXPECT_FALSE(p->Option1->isEnabled());
            p->Check2->setChecked(false);
            p->Option3_1->setChecked(true);
            p->exportFile = csv;
            rc = p->PrnOperate(3);
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuExport"))->trigger();
    // The refused print left rc at a value other than 0; 0 here comes from the export itself.
    ASSERT_EQ(rc, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    // Every exported line repeats the date, the sign and the number of its voucher, so three lines
    // give three matches.
    EXPECT_EQ(all.count(QStringLiteral("2026-03-10,记,1,")), 3) << all.toStdString();
}

// The toolbar's 打印 prints without the print dialog: on a computer without a printer it asks
// for a PDF file and writes the voucher there; a failure says what failed in words.
TEST_F(PzPrintWindowTest, ToolbarPrintWithoutAPrinterWritesAPdf)
{
    // With a printer installed the sheets would go to it and no file would be asked for, so the
    // test has nothing to check on such a machine.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    openWindow();
    ASSERT_FALSE(w->option().bdisp_print); // the toolbar prints without the dialog
    const QString pdf = tmp.filePath(QStringLiteral("toolbar.pdf"));
    QString asked;
    // The dialog script answers the print control's own dialogs, as the modal runner does for the
    // voucher windows. It picks the file, accepts, and keeps the dialog's name so that the check
    // below knows which one was asked. Anything but a file dialog is cancelled.
    print::RTPrn::setDialogScript([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        if (!f) return int(QDialog::Rejected);
        asked = f->objectName();
        f->selectFile(pdf);
        return int(QDialog::Accepted);
    });
    // The count is taken before printing, because earlier steps may have left messages; an
    // unchanged count means that nothing was said.
    const int shownBefore = messages().size();
    w->action(QStringLiteral("Key1"))->trigger();
    EXPECT_EQ(asked, QStringLiteral("rtpPdfFile"));
    EXPECT_EQ(messages().size(), shownBefore) << messages().join('|').toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("记 字 0001 号")));

    // Cancelled: nothing written and nothing said.
    QFile::remove(pdf);
    print::RTPrn::setDialogScript([](QDialog*) { return int(QDialog::Rejected); });
    w->action(QStringLiteral("Key1"))->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(messages().size(), shownBefore);

    // A file that cannot be written: the failure in words, not a bare code.
    const QString bad = tmp.filePath(QStringLiteral("no/such/folder/x.pdf"));
    // The folders in this path do not exist inside the scratch folder, so the PDF cannot be
    // created although the dialog is accepted.
    print::RTPrn::setDialogScript([&](QDialog* d) {
        if (auto* f = qobject_cast<QFileDialog*>(d)) f->selectFile(bad);
        return int(QDialog::Accepted);
    });
    w->action(QStringLiteral("Key1"))->trigger();
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("打印失败：")) && !lastMessage().contains(QStringLiteral("代码")))
        << lastMessage().toStdString();
    // The script outlives the test and holds a reference to a local path, so it is taken away
    // before the test returns.
    print::RTPrn::setDialogScript({});
}

TEST(PzPrintFailure, EveryCodeIsSaidInWords)
{
    // The first argument picks the verb, 1 for 打印 and 2 for 预览; the second is the failure code,
    // worded as the step that failed. -1 is the case of a computer without a printer.
    EXPECT_EQ(pz::pzPrintFailureText(1, 5), QStringLiteral("打印失败：无法执行 StartDoc 方法"));
    EXPECT_EQ(pz::pzPrintFailureText(2, 7), QStringLiteral("预览失败：无法执行 EndPage 方法"));
    EXPECT_EQ(pz::pzPrintFailureText(1, -1), QStringLiteral("打印失败：您的计算机没有可用的打印机"));
}

// openWindow is not used here because it stores a voucher. The same steps are done by hand without
// one, so that the window comes up empty.
TEST_F(PzPrintWindowTest, NothingOnScreenPrintsNothing)
{
    scope = openCall();
    w = std::make_unique<pz::frmPz>();
    pz::pzg().window = w.get();
    ASSERT_TRUE(w->load());
    // Some settings open the window with a new voucher, and then the empty state this test is
    // about does not arise.
    if (pz::pzc().state != int(pz::StateEmpty)) GTEST_SKIP() << "the entry window opens with a new voucher";
    bool opened = false;
    // Once true the flag stays true, so another dialog opened after the print dialog cannot hide
    // that it appeared.
    pz::setModalRunner([&](QDialog* d) -> int { opened = opened || qobject_cast<pz::frmPZprn*>(d); return QDialog::Rejected; });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    EXPECT_FALSE(opened);
}

// ---- latest balances

#include "voucher/window/frmZXYE.h"

TEST(PzLatestBalance, VoucherAmountsMoveTheEndAcrossSides)
{
    // The balance starts at 100 on the credit side. A debit of 150 takes it through zero: 150 -
    // 100 = 50, now on the debit side. The period's debit holds the whole 150 and not the
    // difference.
    Balance b;
    b.EndDir = QStringLiteral("贷");
    b.EndAmt = Money::parse("100");
    Balance v;
    v.DebitAmt = v.SumDebit = Money::parse("150");
    Balance z = pz::addBalance(b, v);
    EXPECT_EQ(z.EndDir, QStringLiteral("借"));
    EXPECT_EQ(z.EndAmt, Money::parse("50"));
    EXPECT_EQ(z.DebitAmt, Money::parse("150"));
    // Starts again from the same b, not from the result above: credit 100 and a credit of -100
    // leave zero, and a zero balance has the side 平.
    v = Balance();
    v.CreditAmt = Money::parse("-100"); // a changed voucher takes its stored credit out
    z = pz::addBalance(b, v);
    EXPECT_EQ(z.EndDir, QStringLiteral("平"));
    EXPECT_TRUE(z.EndAmt.isZero());
}

// Checks that a voucher's amounts count once in the balance of an account, whether the voucher is
// shown, changed on screen or new.
TEST_F(PzPrintTest, LatestBalanceCountsTheVoucherOnScreenOnce)
{
    auto scope = openCall();
    const pz::PzKey k = storeThreeLines(QDate(2026, 3, 10), QString());
    // Names the account whose balance is asked for. The new voucher below moves the debit by its
    // own lines, not by the 1234.56 given here.
    pz::PzLine cash = line(1, "1001", "1234.56", "0");
    // Stored and shown: the stored voucher is in the balance already.
    const pz::LatestBalance shown = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateShown, pz::pzc().tmpAccVouch);
    ASSERT_TRUE(shown.message.isEmpty());
    EXPECT_TRUE(shown.auxText.isEmpty());
    // At least, and not equal: the account may have other debits of its own, and the later checks
    // compare with this figure instead of a fixed one.
    EXPECT_GE(shown.z.DebitAmt, Money::parse("1234.56")); // the unposted voucher counts
    // Changed on screen to 1000.00: the stored line is taken out, the new one counted.
    pz::acc().Execute(QStringLiteral("UPDATE %1 SET md = ? WHERE inid = 1").arg(pz::pzc().tmpAccVouch), {Money::parse("1000").toDb()});
    const pz::LatestBalance changed = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateModified, pz::pzc().tmpAccVouch);
    // The stored 1234.56 is taken out and the 1000.00 from the work table put in: 1000.00 -
    // 1234.56 = -234.56. Had the stored line stayed, the debit would have risen by 1000.00. The
    // yearly sum is held to the same difference.
    EXPECT_EQ(changed.z.DebitAmt, shown.z.DebitAmt - Money::parse("234.56"));
    EXPECT_EQ(changed.z.SumDebit, shown.z.SumDebit - Money::parse("234.56"));

    // A new voucher with two lines on the account: both are added.
    newVoucher(QDate(2026, 3, 20), {line(1, "1001", "30", "0"), line(2, "1001", "20", "0"), line(3, "4001", "0", "50")});
    const pz::LatestBalance fresh = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateNew, pz::pzc().tmpAccVouch);
    EXPECT_EQ(fresh.z.DebitAmt, shown.z.DebitAmt + Money::parse("50"));
    // The end amount is kept without a sign beside its side. Turning credit into a negative number
    // lets the two ends be compared even if they stood on different sides.
    const Money endShown = shown.z.EndDir == QStringLiteral("贷") ? -shown.z.EndAmt : shown.z.EndAmt;
    const Money endFresh = fresh.z.EndDir == QStringLiteral("贷") ? -fresh.z.EndAmt : fresh.z.EndAmt;
    EXPECT_EQ(endFresh, endShown + Money::parse("50"));
    // A line without an account has no balance; the result then carries a message for the user.
    EXPECT_EQ(pz::computeLatestBalance(*st->sys, pz::PzLine{}, pz::head(), pz::StateNew, pz::pzc().tmpAccVouch).message,
              QStringLiteral("请先填写该分录的科目!"));
    (void)k;
}

// ---- line tools

#include "voucher/window/frmCashFL.h"

// Opening the cash flow dialog on a stored voucher reserves it for as long as the dialog is up.
// Cancelled, it must leave the voucher's state as it was and give the reservation back.
TEST_F(PzPrintWindowTest, CashFlowOfAShownVoucherLeavesItUnreservedAndUnchanged)
{
    openWindow();
    ASSERT_EQ(pz::pzc().state, int(pz::StateShown));
    EXPECT_TRUE(w->action(QStringLiteral("menuCF"))->isEnabled());
    int opened = 0;
    // -1 cannot be a row count, so the check below fails if the dialog never came up.
    int reservedWhileOpen = -1;
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* f = qobject_cast<pz::frmCashFL*>(d)) {
            ++opened;
            EXPECT_TRUE(f->bEdit.toBool());
            // The count is taken from inside the runner, while the command is still waiting for
            // the dialog. One row there and none after the command show that the reservation
            // covers just that time.
            reservedWhileOpen = count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol"));
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuCF"))->trigger();
    ASSERT_EQ(opened, 1) << messages().join('|').toStdString();
    EXPECT_EQ(reservedWhileOpen, 1);
    EXPECT_EQ(pz::pzc().state, int(pz::StateShown));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
}

// ---- layouts, grouping, export columns, stopping, the print function

#include "platform/print/RTPrn.h"
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QElapsedTimer>
#include <QTimer>

// Goes through the sources of a page layout: the plain rows in PrintEx, the pre-printed forms in
// GL_mybooktype, and a template that is not there. The same voucher data are used throughout, so
// differences in the output come from the layout.
TEST_F(PzPrintTest, StoredLayoutsGivePageAndTemplate)
{
    auto scope = openCall();
    const pz::PzKey k = storeThreeLines(QDate(2026, 3, 10), QString());
    pz::ensurePlainPzLayouts();
    pz::ensurePlainPzLayouts(); // once per style, however often
    // Two rows, one for each style; a second insert would have made four.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PrintEx WHERE cTableCode IN ('GLPzJe', 'GLPzSlWb')")), 2);
    pz::PzPrintOptions o = pz::accountPrintOptions(pz::StyleAmount);
    const QList<pz::PzPrintVoucher> vs = pz::loadPrintVouchers({k}, o);

    // The plain amount layout: A4 portrait through its template.
    pz::PzLayout plain = pz::pzLayoutFor(2, false);
    ASSERT_TRUE(plain.found);
    EXPECT_EQ(plain.title, QStringLiteral("GLPzJe"));
    const QString a4 = tmp.filePath(QStringLiteral("a4.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(vs, o, &plain), a4), 0);
    // Page sizes are in points of 1/72 inch: A4 is 210 x 297 mm, and 210 / 25.4 * 72 = 595.3, 297
    // / 25.4 * 72 = 841.9. One point of tolerance covers rounding on the way through the printer
    // and the tool.
    EXPECT_NEAR(pdfPageSize(a4).width(), 595.3, 1);
    EXPECT_NEAR(pdfPageSize(a4).height(), 841.9, 1);
    const QString text = pdfText(a4);
    for (const QString& s : {QStringLiteral("记 字 0001 号 - 1/1"), QStringLiteral("制单日期：2026.03.10"), QStringLiteral("附单据数："),
                             QStringLiteral("提现"), QStringLiteral("收到投资"), QStringLiteral("销售收入"),
                             QStringLiteral("1001 库存现金"), QStringLiteral("4001 实收资本"), QStringLiteral("6001 主营业务收入"),
                             QStringLiteral("1,234.56"), QStringLiteral("1,000.00"), QStringLiteral("234.56"),
                             QStringLiteral("合计：壹仟贰佰叁拾肆元伍角陆分"), QStringLiteral("制单：演示")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // A stored landscape A5 with wide margins changes the page.
    conn->Execute(QStringLiteral("UPDATE PrintEx SET cPaperType = '11', bOrientation = 1, cResPathtail = '200,150,200,150,0' "
                                 "WHERE cTableCode = 'GLPzJe'"));
    // The layout is read anew after the update, since the object read before still holds A4. Paper
    // 11 is A5, and margins are in tenths of a millimetre, so 200 is 20 mm.
    const pz::PzLayout a5 = pz::pzLayoutFor(2, false);
    EXPECT_EQ(a5.paper, 11);
    EXPECT_TRUE(a5.landscape);
    EXPECT_EQ(a5.margins[0], 200);
    const QString a5pdf = tmp.filePath(QStringLiteral("a5.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(vs, o, &a5), a5pdf), 0);
    // A5 is 148 x 210 mm; lying on its side it is as wide as A4 upright, 595.3 points, and 148 /
    // 25.4 * 72 = 419.5 high. The height is what tells the two apart.
    EXPECT_NEAR(pdfPageSize(a5pdf).width(), 595.3, 1);
    EXPECT_NEAR(pdfPageSize(a5pdf).height(), 419.5, 1);

    // Pre-printed forms: a missing layout says so and the plain one prints; a stored one
    // prints its own template, the date in words and no captions.
    ui::clearShownMessages();
    bool noFit = false;
    // Kind 0 is the pre-printed amount form, and none is stored yet. The flag is set, the user is
    // told, and the layout returned is kind 2, the plain one of the same style.
    const pz::PzLayout fallback = pz::pzLayoutFor(0, false, &noFit);
    EXPECT_TRUE(noFit);
    EXPECT_EQ(fallback.kind, 2);
    EXPECT_EQ(lastMessage(), QStringLiteral("金额式凭证没有套打纸型"));
    ui::clearShownMessages();
    // With true as second argument the same lack of a form is passed over in silence.
    pz::pzLayoutFor(1, true);
    EXPECT_TRUE(messages().isEmpty());
    // The row with itable_id 16 and ifield_id 0 is what pzLayoutFor finds for kind 0; from here on
    // the call that fell back above returns a form.
    conn->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, cfield_name, ctable_down, ifieldwidth, ctable_up) "
                                 "VALUES (16, 0, '金额式凭证', '9,0', '50,50,50,50', 0, 'GLPzTdJe')"));
    const pz::PzLayout fit = pz::pzLayoutFor(0, false);
    ASSERT_TRUE(fit.found);
    const QString fitPdf = tmp.filePath(QStringLiteral("fit.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(vs, o, &fit), fitPdf), 0);
    const QString fitText = pdfText(fitPdf);
    EXPECT_TRUE(fitText.contains(QStringLiteral("2026年03月10日"))) << fitText.toStdString();
    EXPECT_TRUE(fitText.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")));
    // The caption is part of the plain template and already stands on pre-printed paper, so it
    // must not appear in this output.
    EXPECT_FALSE(fitText.contains(QStringLiteral("制单日期")));

    // A layout naming a template that is not there is refused with its name; no file is left.
    conn->Execute(QStringLiteral("UPDATE PrintEx SET cResPathHead = '../nothere' WHERE cTableCode = 'GLPzJe'"));
    const pz::PzLayout broken = pz::pzLayoutFor(2, true);
    QString err;
    // Composing fails as a whole: no jobs come back, so nothing can be sent to a file, and the
    // text names the template with its extension.
    EXPECT_TRUE(pz::composeJobs(vs, o, &broken, &err).isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("nothere.rep"))) << err.toStdString();
}

// Checks the joining of lines under a summary account, and that merged printing turns it off.
TEST_F(PzPrintTest, SummaryAccountsGroupLinesBySide)
{
    auto scope = openCall();
    // Both receivable accounts and the income account 6001 are given the same summary account, so
    // that one target gets amounts on both sides.
    conn->Execute(QStringLiteral("UPDATE code SET cgather = '1221' WHERE ccode IN ('1121', '1122', '6001')"));
    // The debits 600 and 634.56 join into 1234.56. The 1000 on 6001 goes to the same summary
    // account but is a credit, so it keeps a line of its own. 4001 has no summary account and
    // stays as it is. Four stored lines become three, and the totals are those of the stored
    // voucher: 1000 + 234.56 = 1234.56.
    storeRawVoucher(1, QDate(2026, 3, 10),
                    {{"1121", "600", "0", QStringLiteral("甲")}, {"1122", "634.56", "0", QStringLiteral("乙")},
                     {"6001", "0", "1000", QStringLiteral("丙")}, {"4001", "0", "234.56", QStringLiteral("丁")}});
    const pz::PzKey k{0, 3, 1, 1, QStringLiteral("记")};
    pz::PzPrintOptions o;
    pz::PzPrintVoucher v;
    ASSERT_TRUE(pz::loadPrintVoucher(k, o, v));
    ASSERT_EQ(v.lines.size(), 3);
    // A joined line takes the digest of the first line in it: 甲 remains and 乙 is dropped.
    const struct { const char* code; bool dc; const char* md; const char* mc; QString digest; } want[] = {
        {"1221", true, "1234.56", "0", QStringLiteral("甲")},
        {"1221", false, "0", "1000", QStringLiteral("丙")},
        {"4001", false, "0", "234.56", QStringLiteral("丁")},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.lines[i].hzccode, QString::fromLatin1(want[i].code)) << i;
        EXPECT_EQ(v.lines[i].dc, want[i].dc) << i;
        EXPECT_EQ(v.lines[i].md, Money::parse(want[i].md)) << i;
        EXPECT_EQ(v.lines[i].mc, Money::parse(want[i].mc)) << i;
        EXPECT_EQ(v.lines[i].digest, want[i].digest) << i;
    }
    EXPECT_EQ(v.lines[0].account, QStringLiteral("其他应收款(1221)"));
    EXPECT_EQ(v.totalMd, Money::parse("1234.56"));

    // Merged printing keeps each account: the summary accounts do not apply.
    o.merged = true;
    ASSERT_TRUE(pz::loadPrintVoucher(k, o, v));
    EXPECT_EQ(v.lines.size(), 4);
}

// Checks the export file cell by cell against the column names, then the choice of vouchers for an
// outside system.
TEST_F(PzPrintTest, ExportWritesEveryColumnAndTheLegend)
{
    auto scope = openCall();
    // One type for each of the sixteen user-defined items, in the order cdefine1 to cdefine16; the
    // loop below reads them at n - 1 and needs all sixteen.
    const char* types[] = {"文本", "文本", "文本", "日期", "整型", "日期", "数字", "文本",
                           "文本", "文本", "文本", "文本", "文本", "文本", "整型", "数字"};
    for (int n = 1; n <= 16; ++n)
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType) VALUES ('单据头', ?, ?, ?)"),
                      {QStringLiteral("自定义项%1").arg(n), QStringLiteral("cdefine%1").arg(n), QString::fromUtf8(types[n - 1])});
    storeRawVoucher(1, QDate(2026, 3, 10), {{"1001", "1234.56", "0", QStringLiteral("提现")}, {"4001", "0", "1234.56", QStringLiteral("投资")}});
    // The last argument sets the flag to 1, which the export writes as the word 作废. The voucher is
    // still put out, with its amounts.
    storeRawVoucher(2, QDate(2026, 3, 11), {{"1001", "5", "0", QStringLiteral("作废的")}, {"4001", "0", "5", QStringLiteral("作废的")}}, 1);

    const QStringList cols = pz::exportColumns();
    ASSERT_EQ(cols.size(), 89);
    // The first row has as many cells as the table has columns: five cells come before the legend,
    // and 5 + 84 = 89. The legend is shorter than the column list because some entries, like the
    // first, name more than one field.
    EXPECT_EQ(pz::exportLegend().size(), 84);
    EXPECT_EQ(pz::exportLegend().first(), QStringLiteral("F1日期F2类别"));
    EXPECT_EQ(pz::exportLegend().last(), QStringLiteral("F89自由项16"));

    const QString csv = tmp.filePath(QStringLiteral("all.csv"));
    ASSERT_EQ(pz::exportVouchers({pz::PzKey{0, 3, 1, 1, QStringLiteral("记")}, pz::PzKey{0, 3, 1, 2, QStringLiteral("记")}}, csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines) l = l.trimmed();
    // The identification row, then the four voucher lines: no row of column names between.
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList head = lines[0].split(QLatin1Char(','));
    ASSERT_EQ(head.size(), 89);
    EXPECT_EQ(head.mid(0, 2), (QStringList{QStringLiteral("凭证输出"), QStringLiteral("V800")}));
    EXPECT_EQ(head[2], QStringLiteral("001"));
    EXPECT_EQ(head[4], QStringLiteral("2026"));
    EXPECT_EQ(head[5], QStringLiteral("F1日期F2类别"));
    EXPECT_EQ(head[11], QStringLiteral("F12制单人"));
    EXPECT_EQ(head[33], QStringLiteral("F34外部系统标识"));
    EXPECT_EQ(head[82], QStringLiteral("F83主管签字"));
    EXPECT_EQ(head[88], QStringLiteral("F89自由项16"));

    // Finds a cell by column name. Row 0 is the head, so rows 1 and 2 are voucher 1, rows 3 and 4
    // voucher 2. Splitting at each comma works because none of the stored texts holds one. An
    // unknown column name reads as empty, so a name whose expected value is empty has to be
    // spelled with care.
    auto cell = [&](int line, const char* col) { return lines[line].split(QLatin1Char(',')).value(int(cols.indexOf(QString::fromLatin1(col)))); };
    for (int i = 1; i < 5; ++i) ASSERT_EQ(lines[i].split(QLatin1Char(',')).size(), 89) << lines[i].toStdString();
    // Empty cells are expected where there is no value: an ordinary voucher has no flag, and its
    // unused amounts stay blank instead of showing a zero. The two values of Vouch_id differ in
    // the last digit, which follows the voucher number.
    const struct { int line; const char* col; QString value; } want[] = {
        {1, "dbill_date", QStringLiteral("2026-03-10")}, {1, "csign", QStringLiteral("记")}, {1, "ino_id", QStringLiteral("1")},
        {1, "cdoc", QStringLiteral("2")}, {1, "cdigest", QStringLiteral("提现")}, {1, "ccode", QStringLiteral("1001")},
        {1, "md", QStringLiteral("1234.56")}, {2, "mc", QStringLiteral("1234.56")}, {1, "cbill", QStringLiteral("demo")},
        {1, "zth", QStringLiteral("001")}, {1, "kjnd", QStringLiteral("2026")}, {1, "iperiod", QStringLiteral("3")},
        {1, "inid", QStringLiteral("1")}, {2, "inid", QStringLiteral("2")}, {1, "ccode_name", QStringLiteral("库存现金")},
        {2, "ccode_name", QStringLiteral("实收资本")}, {1, "bvouchedit", QStringLiteral("True")}, {1, "iFlag", QString()},
        {3, "iFlag", QStringLiteral("作废")}, {1, "ns", QString()}, {1, "mf", QString()},
        {1, "Vouch_id", QStringLiteral("30000100001")}, {3, "Vouch_id", QStringLiteral("30000100002")},
        {4, "cdigest", QStringLiteral("作废的")}, {4, "mc", QStringLiteral("5.00")},
    };
    for (const auto& w : want) EXPECT_EQ(cell(w.line, w.col), w.value) << w.line << " " << w.col;

    // Called for an outside system, a range keeps only that system's vouchers.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET coutsysname = 'AR' WHERE ino_id = 2"));
    pz::PzRange r;
    r.periodFrom = r.periodTo = 3;
    // Without a system, and with GL as the system, the range keeps both vouchers; the outside one
    // is left out in neither case. A name like AR narrows the range to the vouchers marked with
    // it.
    EXPECT_EQ(pz::selectRange(r).size(), 2);
    r.outSys = QStringLiteral("GL");
    EXPECT_EQ(pz::selectRange(r).size(), 2);
    r.outSys = QStringLiteral("AR");
    const QList<pz::PzKey> ar = pz::selectRange(r);
    ASSERT_EQ(ar.size(), 1);
    EXPECT_EQ(ar[0].ino_id, 2);
    // An outside line keeps its own edit flags.
    const QVector<QStringList> rows = pz::exportRows(ar);
    ASSERT_EQ(rows.size(), 2);
    // The edit flag was not stored for these rows, and the export leaves it empty. The program's
    // own voucher above shows True for the same column.
    EXPECT_EQ(rows[0][cols.indexOf(QStringLiteral("bvouchedit"))], QString());
}

// Checks that the page set-up button writes to the stored layout, and that a print from the same
// open dialog uses the new layout without the dialog being made again.
TEST_F(PzPrintWindowTest, SetUpStoresTheLayoutAndTheNextPrintFollowsIt)
{
    openWindow();
    pz::frmPZprn dlg(0, w.get());
    dlg.Check2->setChecked(false);
    dlg.Option3_1->setChecked(true);
    const QString before = tmp.filePath(QStringLiteral("before.pdf"));
    dlg.pdfFile = before;
    ASSERT_EQ(dlg.PrnOperate(1), 0) << messages().join('|').toStdString();
    // The layout before the change is upright; without this the landscape page below could be what
    // was there from the start.
    EXPECT_GT(pdfPageSize(before).height(), pdfPageSize(before).width());

    // The page set-up: A5 landscape, 20 mm margins; saving is agreed.
    print::RTPrn::setDialogScript([](QDialog* d) {
        auto* ps = qobject_cast<QPageSetupDialog*>(d);
        if (!ps) return int(QDialog::Rejected);
        ps->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    ui::clearShownMessages();
    // The script is in place just for this click: it changes the printer inside the page set-up
    // dialog and accepts it, and the save question follows from the difference to the stored row.
    dlg.Command7->click();
    print::RTPrn::setDialogScript({});
    ASSERT_FALSE(messages().isEmpty());
    // The message counts in millimetres, the row in tenths: 10 => 20 on screen is 100 => 200 in
    // cResPathtail.
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("页面设置已改变(长度单位为1毫米)\n  左：[10] => [20]"))) << messages().last().toStdString();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cPaperType, bOrientation, cResPathtail FROM PrintEx WHERE cTableCode = 'GLPzJe'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str(QStringLiteral("cPaperType")), QStringLiteral("11"));
    EXPECT_EQ(rs.integer(QStringLiteral("bOrientation")), 1);
    EXPECT_EQ(rs.str(QStringLiteral("cResPathtail")), QStringLiteral("200,200,200,200,0"));

    const QString after = tmp.filePath(QStringLiteral("after.pdf"));
    dlg.pdfFile = after;
    ASSERT_EQ(dlg.PrnOperate(1), 0);
    EXPECT_NEAR(pdfPageSize(after).width(), 595.3, 1);
    EXPECT_NEAR(pdfPageSize(after).height(), 419.5, 1);
    EXPECT_TRUE(pdfText(after).contains(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")));

    // Margins changed and refused: the paper is stored, the margins stay.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    print::RTPrn::setDialogScript([](QDialog* d) {
        auto* ps = qobject_cast<QPageSetupDialog*>(d);
        if (!ps) return int(QDialog::Rejected);
        ps->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    // Paper and margins are saved apart. The No answers the margins' question, so paper 9, which
    // is A4, is stored while the margins remain at 200.
    dlg.Command7->click();
    print::RTPrn::setDialogScript({});
    rs = conn->OpenRecordset(QStringLiteral("SELECT cPaperType, cResPathtail FROM PrintEx WHERE cTableCode = 'GLPzJe'"));
    EXPECT_EQ(rs.str(QStringLiteral("cPaperType")), QStringLiteral("9"));
    EXPECT_EQ(rs.str(QStringLiteral("cResPathtail")), QStringLiteral("200,200,200,200,0"));
}

// Runs the print dialog as the print function, without a voucher on screen, and checks its
// starting choices, an empty selection, a stop part of the way and a full run.
TEST_F(PzPrintTest, PrintFunctionSelectsTheRangeAndAStopPutsOutWhatWasRead)
{
    auto scope = openCall();
    storeThreeLines(QDate(2026, 3, 10), QStringLiteral("甲"));
    storeThreeLines(QDate(2026, 3, 12), QStringLiteral("乙"));
    storeThreeLines(QDate(2026, 3, 14), QStringLiteral("丙"));
    // Vouchers 4 to 10 have a digest and an amount of their own, so the text of the PDF shows
    // whether the run went past the third.
    for (int no = 4; no <= 10; ++no)
        storeRawVoucher(no, QDate(2026, 3, 20), {{"1001", "10", "0", QStringLiteral("后来的%1").arg(no)}, {"4001", "0", "10", QStringLiteral("后来的%1").arg(no)}});
    // Storing the first three left a voucher in the work tables. They are cleared, and the mode
    // and state set, before the dialog is made, because it takes its starting choices from them.
    pz::clearWorkTables();
    pz::pzc().mode = pz::ModePrint;
    pz::pzc().state = pz::StateEmpty;

    pz::frmPZprn dlg(0);
    // With nothing on screen and no list browsed, the number range is the one choice left; the
    // other two are locked.
    EXPECT_TRUE(dlg.Option3_0->isChecked());
    EXPECT_FALSE(dlg.Option3_1->isEnabled());
    EXPECT_FALSE(dlg.Check2->isEnabled());
    EXPECT_TRUE(dlg.Option2->isChecked());
    EXPECT_EQ(dlg.Combo2_1->currentIndex(), 2); // the login date's period
    EXPECT_EQ(dlg.Combo2_0->currentIndex(), 0);
    EXPECT_EQ(dlg.Combo3->itemText(0), QString());
    EXPECT_GE(dlg.Combo3->findText(QStringLiteral("演示")), 1); // the operators of the account set
    for (QPushButton* b : {dlg.Command7, dlg.Command2, dlg.Command3, dlg.Command4, dlg.Command5}) EXPECT_FALSE(b->isHidden());
    EXPECT_TRUE(dlg.cmdStop->isHidden());

    // Posted vouchers: none.
    ui::clearShownMessages();
    const QString pdf = tmp.filePath(QStringLiteral("range.pdf"));
    dlg.pdfFile = pdf;
    // The dialog starts on posted vouchers and all ten are unposted, so the selection is empty:
    // the result is -1 with a message, and nothing is printed.
    EXPECT_EQ(dlg.PrnOperate(1), -1);
    EXPECT_EQ(lastMessage(), QStringLiteral("所选的凭证不存在"));

    // Stopped after the third of ten: those three are printed; the stop button shows only meanwhile.
    dlg.Option5->setChecked(true);
    bool stopShown = false;
    bool closed = false;
    QString banner;
    // Listens for a close that really happens, since the hook below asks for one at each step.
    QObject::connect(&dlg, &QDialog::rejected, [&] { closed = true; });
    // The hook runs after each voucher with the number done so far. At 3 it presses the stop
    // button, as a user would while the work is going on. The values it records are those of its
    // last call.
    dlg.progressHook = [&](int done, int) {
        stopShown = !dlg.cmdStop->isHidden() && dlg.cmdStop->isEnabled() && !dlg.Command2->isEnabled();
        banner = dlg.Command6->text(); // the voucher prepared next
        dlg.reject(); // closing waits for the preparation
        if (done == 3) dlg.cmdStop->click();
    };
    EXPECT_EQ(dlg.PrnOperate(1), 0) << messages().join('|').toStdString();
    EXPECT_TRUE(stopShown);
    // The hook is called when three are done and the banner already names the fourth, so the stop
    // takes effect before voucher 4 is put out.
    EXPECT_EQ(banner, QStringLiteral("正在处理 [4] 号凭证"));
    EXPECT_FALSE(closed);
    const QString stoppedText = pdfText(pdf);
    EXPECT_TRUE(stoppedText.contains(QStringLiteral("提现甲")) && stoppedText.contains(QStringLiteral("提现乙"))
                && stoppedText.contains(QStringLiteral("提现丙")))
        << stoppedText.toStdString();
    EXPECT_FALSE(stoppedText.contains(QStringLiteral("后来的")));
    // Vouchers 1 to 3 have this total. The later ones are of 10 each and are worded otherwise,
    // which is why the full run below counts three as well.
    EXPECT_EQ(stoppedText.count(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")), 3);
    EXPECT_TRUE(dlg.cmdStop->isHidden());
    EXPECT_TRUE(dlg.Command2->isEnabled());
    QFile::remove(pdf);

    // Not stopped: all ten.
    int calls = 0;
    dlg.progressHook = [&](int, int) { ++calls; };
    ASSERT_EQ(dlg.PrnOperate(1), 0);
    // The hook is called once for each voucher, the last one included.
    EXPECT_EQ(calls, 10);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("提现甲")) && text.contains(QStringLiteral("提现乙")) && text.contains(QStringLiteral("提现丙")));
    EXPECT_EQ(text.count(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("后来的4")) && text.contains(QStringLiteral("后来的10")));
}

// With "打印查询结果" ticked, 预览, 打印 and 输出 put out every voucher of the list the window
// browses, not only the one on screen.
TEST_F(PzPrintTest, QueryResultPutsOutTheBrowsedList)
{
    auto scope = openCall();
    const QStringList tags{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五")};
    // The dates run from the 10th to the 14th and the numbers from 1 to 5; the export check below
    // relies on this pairing.
    for (int i = 0; i < 5; ++i) storeThreeLines(QDate(2026, 3, 10 + i), tags[i]);
    pz::pzc().mode = pz::ModeQuery;
    pz::frmpzcx q;
    // Confirming the query with its starting values fills the shared list with all five vouchers.
    // The mode is set before the query window is made, and the state after it is what the voucher
    // window would have on finding them.
    ASSERT_TRUE(q.confirm()) << messages().join('|').toStdString();
    ASSERT_EQ(pz::pzg().zzRst.RecordCount(), 5);
    pz::pzc().pzFound = true;
    pz::pzc().state = pz::StateShown;

    pz::frmPZprn dlg(0);
    dlg.show();
    ASSERT_TRUE(dlg.Check2->isChecked());
    ASSERT_TRUE(dlg.Check2->isEnabled());
    int pages = -1;
    // Takes the place of showing the preview. The pages are made while events are handled, so the
    // loop lets them run before the count is read; a count read at once could be too early. The -1
    // remains if no preview widget is found.
    pz::setPreviewRunner([&](QDialog* d) {
        d->show();
        if (auto* pw = d->findChild<QPrintPreviewWidget*>()) {
            pw->updatePreview();
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            pages = pw->pageCount();
        }
        d->close();
        return int(QDialog::Accepted);
    });
    // The buttons are clicked instead of calling PrnOperate, so that the way from the button to
    // the list is checked too.
    dlg.Command3->click();
    pz::setPreviewRunner({});
    EXPECT_EQ(pages, 5) << messages().join('|').toStdString();

    dlg.pdfFile = tmp.filePath(QStringLiteral("list.pdf"));
    dlg.Command2->click();
    const QString text = pdfText(dlg.pdfFile);
    for (const QString& t : tags) EXPECT_TRUE(text.contains(QStringLiteral("提现") + t)) << t.toStdString();
    // Five totals for five vouchers: each is put out once.
    EXPECT_EQ(text.count(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")), 5);

    dlg.exportFile = tmp.filePath(QStringLiteral("list.csv"));
    dlg.Command4->click();
    QFile f(dlg.exportFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    for (int no = 1; no <= 5; ++no)
        EXPECT_EQ(all.count(QStringLiteral("2026-03-%1,记,%2,").arg(9 + no).arg(no)), 3) << no;
    // This fixture does not clear the list in a TearDown, so it is done here; left in place, the
    // list would still be there for the next test.
    pz::pzg().zzRst = DbRecordset();
    pz::pzg().hasZzRst = false;
}

TEST_F(PzPrintWindowTest, PreviewShowsTheVoucher)
{
    openWindow();
    // The dialog is made directly with the voucher window as its parent, and is never shown
    // itself; the preview it opens is what the runner gets.
    pz::frmPZprn dlg(3, w.get());
    dlg.Check2->setChecked(false);
    dlg.Option3_1->setChecked(true);
    int pages = -1;
    pz::setPreviewRunner([&](QDialog* d) {
        d->show();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        if (auto* pw = d->findChild<QPrintPreviewWidget*>()) {
            pw->fitToWidth();
            pw->updatePreview();
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            pages = pw->pageCount();
        }
        // Under a display, GL_PREVIEW_SHOT names a picture of the screen to take.
        const QString shot = qEnvironmentVariable("GL_PREVIEW_SHOT");
        // Without the variable this part is passed over and the test shows nothing more than it
        // needs. The wait gives the screen a second and a half to be painted before the outside
        // program takes the picture.
        if (!shot.isEmpty()) {
            d->resize(1000, 760);
            d->raise();
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        }
        d->close();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dlg.PrnOperate(2), 0);
    pz::setPreviewRunner({});
    // Three lines fit on one sheet, so the preview has one page.
    EXPECT_EQ(pages, 1);
}

// Checks when a new size of user-defined paper is asked about and stored, for plain layouts and
// forms, and that a row changed by somebody else in the meantime is not overwritten.
TEST_F(PzPrintTest, UserDefinedPaperSizeIsStoredByPaperKind)
{
    auto scope = openCall();
    // The paper kind named by sTDBM; any other text is kind 7.
    for (const auto& [text, kind] : {std::pair{"《帐簿套打格式》", 0}, {"NorvaleTarn连续套打", 5}, {"NorvaleTarn非连续套打", 6}, {"别的纸", 7}}) {
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), QString::fromUtf8(text));
        EXPECT_EQ(pz::GetGLPageType(), kind) << text;
    }

    pz::ensurePlainPzLayouts();
    // Paper 256 marks a size of one's own, given in tenths of a millimetre: 2100 x 1400 is 210 x
    // 140 mm. The form row below gets the same size, kept in itable_left and itable_top, so both
    // kinds start alike.
    conn->Execute(QStringLiteral("UPDATE PrintEx SET cPaperType = '256', iSelfDefWidth = 2100, iSelfDefHeight = 1400, "
                                 "cResPathtail = '100,100,100,100,0' WHERE cSystemName = 'GL' AND cTableCode = 'GLPzJe'"));
    conn->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ctable_down, itable_left, itable_top)"
                                 " VALUES (16, 0, '256,0', '100,100,100,100', 2100, 1400)"));
    // The cases build on one another: a size stored by one is what the next begins with. A plain
    // layout, kind 2, takes a new size when the paper kind is 5; a form, kind 0, when it is not. A
    // size out of range brings a warning, but the question is still asked and the size stored.
    const struct {
        int kind, paperKind;
        long w, h;
        bool outOfRange, asked;
    } cases[] = {
        {2, 0, 2120, 1410, false, false}, // plain paper keeps its size unless the kind is 5
        {2, 5, 2120, 1410, false, true},
        {2, 5, 2300, 1400, true, true},   // 20 mm wider than the form
        {0, 0, 2150, 1400, false, true},  // pre-printed: asked unless the kind is 5
        {0, 5, 2150, 1400, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.kind) + QLatin1Char('/') + QString::number(c.paperKind) + QLatin1Char('/') + QString::number(c.w)).toStdString());
        const pz::PzLayout stored = pz::readPzLayout(c.kind);
        ASSERT_TRUE(stored.found);
        // A new control is loaded from the stored row, so its margins agree with it and the size
        // passed to savePzLayout is the difference under test.
        print::RTPrn ctl;
        pz::applyPzLayout(stored, ctl);
        ui::clearShownMessages();
        const pz::PzLayout now = pz::savePzLayout(stored, ctl, 256, c.w, c.h, c.paperKind);
        const QStringList shown = messages();
        EXPECT_EQ(shown.contains(QStringLiteral("纸张大小超出范围，请用套打工具设置！")), c.outOfRange) << shown.join('|').toStdString();
        EXPECT_EQ(!shown.filter(QStringLiteral("自定义纸张已改变(长度单位为1毫米)")).isEmpty(), c.asked) << shown.join('|').toStdString();
        const pz::PzLayout again = pz::readPzLayout(c.kind);
        // The row is read again from the database: the new width if the user was asked, otherwise
        // the one before. The layout handed back has to agree with it, since the dialog goes on
        // printing from that.
        EXPECT_EQ(again.width, c.asked ? c.w : stored.width);
        EXPECT_EQ(now.width, again.width);
    }

    // A row changed by another workstation since it was read keeps that change.
    const pz::PzLayout stored = pz::readPzLayout(2);
    print::RTPrn ctl;
    pz::applyPzLayout(stored, ctl);
    // Changes the margins on the control, so there is something to save; the update that follows
    // plays the other workstation and alters the row after it was read.
    ctl.rtpSetMargin(50, 50, 50, 50);
    conn->Execute(QStringLiteral("UPDATE PrintEx SET cResPathtail = '120,120,120,120,0' WHERE cSystemName = 'GL' AND cTableCode = 'GLPzJe'"));
    ui::clearShownMessages();
    pz::savePzLayout(stored, ctl, 256, stored.width, stored.height, 5);
    // The save finds the row different from the layout it was read as, says so and does not ask
    // its question; the other operator's 120 stays.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("凭证的纸型设置已被其他操作员修改，本次未保存！")});
    EXPECT_EQ(pz::readPzLayout(2).margins[0], 120);

    // Changed by another workstation while the question was open: the yes stores nothing over it.
    const pz::PzLayout asked = pz::readPzLayout(2);
    pz::applyPzLayout(asked, ctl);
    ctl.rtpSetMargin(60, 60, 60, 60);
    // A second connection, so that the change comes from outside the session doing the save.
    DbConnectionPtr other = conn->reopen();
    // The low four bits of the style tell which buttons a message has. The row is changed while
    // the yes/no question is up, and the answer is yes; a plain message is just acknowledged. This
    // covers the gap between asking and writing.
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        if ((m.style & 0xF) != ui::vbYesNo) return int(ui::vbOK);
        other->Execute(QStringLiteral("UPDATE PrintEx SET cResPathtail = '130,130,130,130,0' WHERE cSystemName = 'GL' AND cTableCode = 'GLPzJe'"));
        return int(ui::vbYes);
    });
    ui::clearShownMessages();
    const pz::PzLayout after = pz::savePzLayout(asked, ctl, 256, asked.width, asked.height, 5);
    // The question and then the refusal. The row has to be compared again after the answer, and
    // the returned layout shows the other operator's 130, not the 60 that was meant to be saved.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("页面设置已改变"))) << messages()[0].toStdString();
    EXPECT_EQ(messages()[1], QStringLiteral("凭证的纸型设置已被其他操作员修改，本次未保存！"));
    EXPECT_EQ(pz::readPzLayout(2).margins[0], 130);
    EXPECT_EQ(after.margins[0], 130);
}

#include "platform/ui/WindowHelp.h"
#include <QTest>

// The number lists take digits, and a comma or a dash only after a digit; anything else is
// dropped. Enter moves on; F1 opens the dialog's help.
TEST_F(PzPrintTest, NumberListsTakeSeparatorsOnlyAfterADigitAndF1OpensHelp)
{
    // The cases follow the keys one by one: in ",-1" both separators come before any digit and are
    // dropped; in "1,,5" the second comma follows a comma; in "7-,9" the comma follows a dash. A
    // dash at the end may stay, as more digits can follow while typing.
    auto scope = openCall();
    pz::pzc().mode = pz::ModePrint;
    pz::pzc().state = pz::StateEmpty;
    pz::frmPZprn dlg(0);
    dlg.show();
    QLineEdit* box = dlg.text1_0;
    box->setFocus();
    const struct {
        const char* typed;
        const char* stays;
    } cases[] = {{",-1", "1"}, {"1,,5", "1,5"}, {"7-,9", "7-9"}, {"1,5,7-9,2", "1,5,7-9,2"}, {"3a 4'", "34"}, {"12-", "12-"}};
    for (const auto& c : cases) {
        box->clear();
        // Typed key by key, because the rule looks at each character as it arrives; setText would
        // put the whole string in at once.
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.stays)) << c.typed;
    }
    // The last case left "12-" in the box. Backspace must get past the filter and take off the
    // dash.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12"));

    // Help is asked for from the number box but reported for the dialog, with the dialog's topic.
    // The viewer is taken away after the key, since it holds a reference to this list.
    QList<QPair<QWidget*, QString>> asked;
    ui::setHelpViewer([&asked](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
    QTest::keyClick(box, Qt::Key_F1);
    ui::setHelpViewer({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, &dlg);
    EXPECT_EQ(asked[0].second, QStringLiteral("90200019"));

    // The print set-up of the control is there, hidden.
    ASSERT_NE(dlg.findChild<QPushButton*>(QStringLiteral("Command1")), nullptr);
    EXPECT_TRUE(dlg.Command1->isHidden());
    EXPECT_EQ(dlg.Command1->text(), QStringLiteral("打印设置"));
}

// The posting state: the print function may choose it for a range; from the entry window
// only unposted vouchers are put out; a query list starts on posted ones.
// Beside the two voucher styles stands a sample of the chosen one.
TEST_F(PzPrintWindowTest, StyleSampleFollowsTheChosenStyle)
{
    openWindow();
    pz::frmPZprn dlg(0, w.get());
    dlg.show();
    // The samples are labels found by their object names. The dialog is shown first, because
    // isVisible is false for every child of a hidden window.
    auto* amount = dlg.findChild<QLabel*>(QStringLiteral("Image2"));
    auto* qtyFc = dlg.findChild<QLabel*>(QStringLiteral("Image3"));
    ASSERT_TRUE(amount && qtyFc);
    EXPECT_FALSE(amount->pixmap().isNull());
    EXPECT_FALSE(qtyFc->pixmap().isNull());
    EXPECT_NE(amount->pixmap().toImage(), qtyFc->pixmap().toImage()) << "each style has its own sample";
    dlg.Option1->click();
    EXPECT_TRUE(amount->isVisible());
    EXPECT_FALSE(qtyFc->isVisible());
    dlg.Option4->click();
    EXPECT_FALSE(amount->isVisible());
    EXPECT_TRUE(qtyFc->isVisible());
    // Going back to the first style shows that the samples follow the choice both ways.
    dlg.Option1->click();
    EXPECT_TRUE(amount->isVisible());
    EXPECT_FALSE(qtyFc->isVisible());
}

// The dialog takes the mode when it is made, so each block sets the mode first and builds a new
// one.
TEST_F(PzPrintWindowTest, PostingStateFollowsTheMode)
{
    openWindow();
    ASSERT_EQ(pz::pzc().mode, int(pz::ModeEntry));
    {
        pz::frmPZprn dlg(0, w.get());
        // Leaves the browsed list and goes to the number range, where the posting state comes into
        // play. In entry mode it is fixed: Option5, the unposted ones, is ticked and neither
        // option can be changed.
        dlg.Check2->setChecked(false);
        dlg.Option3_0->setChecked(true);
        EXPECT_TRUE(dlg.text1_0->isEnabled());
        EXPECT_FALSE(dlg.Option2->isEnabled());
        EXPECT_FALSE(dlg.Option5->isEnabled());
        EXPECT_TRUE(dlg.Option5->isChecked());
    }
    pz::pzc().mode = pz::ModeQuery;
    pz::pzc().pzFound = true;
    {
        pz::frmPZprn dlg(0, w.get());
        // A query starts on posted vouchers, and both states can be chosen once a range is
        // printed.
        EXPECT_TRUE(dlg.Option2->isChecked());
        dlg.Check2->setChecked(false);
        dlg.Option3_0->setChecked(true);
        EXPECT_TRUE(dlg.Option2->isEnabled());
        EXPECT_TRUE(dlg.Option5->isEnabled());
    }
    pz::pzc().mode = pz::ModeAudit;
    {
        pz::frmPZprn dlg(0, w.get());
        // Auditing starts on unposted vouchers, and the posted ones cannot be chosen.
        EXPECT_TRUE(dlg.Option5->isChecked());
        dlg.Check2->setChecked(false);
        dlg.Option3_0->setChecked(true);
        EXPECT_FALSE(dlg.Option2->isEnabled());
    }
    // The mode and the found flag are shared and outlast the dialogs, so they are put back before
    // the window is taken down.
    pz::pzc().mode = pz::ModeEntry;
    pz::pzc().pzFound = false;
}

// ---- pre-printed voucher forms

#include "glshared/PrintLocalDb.h"
#include "platform/schema/BookTypeLayouts.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// Adds pre-printed forms to the window fixture. A test calls useForms before it makes the dialog,
// and may leave out one of the two ids to have that style's form missing.
class PzFormTest : public PzPrintWindowTest {
protected:
    // The program's own pre-printed voucher layouts of paper kind 0 (240 x 140 mm forms), the
    // option on.
    void useForms(std::initializer_list<int> ids = {16, 17})
    {
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), QStringLiteral("《帐簿套打格式》"));
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bProofFitPrt"), QStringLiteral("True"));
        // Rows already there are removed, so that just the ids asked for remain: 16 is the amount
        // form, 17 the one for quantity and foreign currency. The values of a row are bound in the
        // order of bookTypeColumnList().
        conn->Execute(QStringLiteral("DELETE FROM GL_mybooktype WHERE itable_id IN (16, 17)"));
        for (const schema::BookTypeValues& r : schema::builtinBookTypeRows(0))
            if (std::find(ids.begin(), ids.end(), r.value(0).toInt()) != ids.end())
                conn->Execute(QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(schema::bookTypeColumnList()), r);
    }
    // Prints the voucher on screen in the style by the dialog's print button; the PDF file.
    QString printStyle(pz::frmPZprn& dlg, bool qtyFc, const QString& name)
    {
        dlg.Check2->setChecked(false);
        dlg.Option3_1->setChecked(true);
        (qtyFc ? dlg.Option4 : dlg.Option1)->click();
        // The click gives no result back, unlike PrnOperate, so callers judge by the messages
        // shown and by the file.
        dlg.pdfFile = tmp.filePath(name);
        dlg.Command2->click();
        return dlg.pdfFile;
    }
};

// "x y" of the first word of a pdftotext -bbox page that is the text.
QRectF wordBox(const QString& pdf, const QString& word)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Captures the left, top, right and bottom edges and the word itself, in points from the top
    // left corner of the page, the unit pdfPageSize uses as well.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == word)
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    // A null rectangle says that the word was not found as a whole; a text broken into several
    // words does not match.
    return {};
}

} // namespace

// A form of 240 x 140 mm prints on a sheet that wide and that high, in both styles, with the
// amounts of both sides inside it; the page set-up keeps the stored size as it is.
TEST_F(PzFormTest, FormPrintsAsWideAsStoredWithItsAmounts)
{
    useForms();
    openWindow();
    pz::frmPZprn dlg(0, w.get());
    for (bool qtyFc : {false, true}) {
        SCOPED_TRACE(qtyFc ? "数量外币式" : "金额式");
        ui::clearShownMessages();
        const QString pdf = printStyle(dlg, qtyFc, qtyFc ? QStringLiteral("sl.pdf") : QStringLiteral("je.pdf"));
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        const QSizeF page = pdfPageSize(pdf);
        // 240 / 25.4 * 72 = 680.3 and 140 / 25.4 * 72 = 396.9. Width and height exchanged, or the
        // sheet cut to a standard size, would show here.
        EXPECT_NEAR(page.width(), 680.3, 1);
        EXPECT_NEAR(page.height(), 396.9, 1);
        // One sheet: no page across holds the amount columns.
        EXPECT_EQ(pdfText(pdf).count(QLatin1Char('\f')), 1) << pdfText(pdf).toStdString();
        // The debit of the first line and the credits of the others, each inside the sheet.
        for (const QString& amount : {QStringLiteral("1,234.56"), QStringLiteral("1,000.00"), QStringLiteral("234.56")}) {
            const QRectF box = wordBox(pdf, amount);
            ASSERT_FALSE(box.isNull()) << amount.toStdString() << "\n" << pdfText(pdf).toStdString();
            // Text can be in the file and still lie beyond the paper's edge, so its place is
            // compared with the page width and not just its presence.
            EXPECT_LE(box.right(), page.width()) << amount.toStdString();
        }
    }

    // 设置 with the paper as it stands: no question about the paper size, the size stays.
    print::RTPrn::setDialogScript([](QDialog* d) { return qobject_cast<QPageSetupDialog*>(d) ? int(QDialog::Accepted) : int(QDialog::Rejected); });
    // Chooses the amount style again, since the loop ended on the other one; the set-up works on
    // the form of the chosen style, here row 16.
    dlg.Option1->click();
    ui::clearShownMessages();
    dlg.Command7->click();
    print::RTPrn::setDialogScript({});
    EXPECT_TRUE(messages().filter(QStringLiteral("自定义纸张已改变")).isEmpty()) << messages().join('|').toStdString();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT itable_left, itable_top FROM GL_mybooktype WHERE itable_id = 16 AND ifield_id = 0"));
    // Tenths of a millimetre: 2400 x 1400 is the 240 x 140 mm form, unchanged by opening and
    // accepting the set-up.
    EXPECT_EQ(rs.integer(QStringLiteral("itable_left")), 2400);
    EXPECT_EQ(rs.integer(QStringLiteral("itable_top")), 1400);

    // A form chosen 250 x 150 mm in the set-up is stored 250 wide and 150 high.
    print::RTPrn::setDialogScript([](QDialog* d) {
        auto* ps = qobject_cast<QPageSetupDialog*>(d);
        if (!ps) return int(QDialog::Rejected);
        ps->printer()->setPageLayout(QPageLayout(QPageSize(QSizeF(250, 150), QPageSize::Millimeter), QPageLayout::Portrait,
                                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    ui::clearShownMessages();
    dlg.Command7->click();
    print::RTPrn::setDialogScript({});
    // Other questions, such as the one about margins, are filtered out; exactly one message about
    // the paper may remain, with the old and the new size.
    EXPECT_EQ(messages().filter(QStringLiteral("自定义纸张已改变")),
              QStringList{QStringLiteral("自定义纸张已改变(长度单位为1毫米)\n  宽：[240] => [250]\n  高：[140] => [150]\n是否保存？")});
    rs = conn->OpenRecordset(QStringLiteral("SELECT itable_left, itable_top FROM GL_mybooktype WHERE itable_id = 16 AND ifield_id = 0"));
    EXPECT_EQ(rs.integer(QStringLiteral("itable_left")), 2500);
    EXPECT_EQ(rs.integer(QStringLiteral("itable_top")), 1500);
}

// The amount style's form missing: each print says so and prints plain; the quantity style
// still prints on its form.
TEST_F(PzFormTest, MissingFormIsSaidAtEachPrintAndTheOtherStyleKeepsItsForm)
{
    useForms({17});
    openWindow();
    pz::frmPZprn dlg(0, w.get());
    // The second round uses the same dialog. A message shown just once for each dialog, or a
    // fallback that also stuck to the other style, would come out there.
    for (int round = 0; round < 2; ++round) {
        ui::clearShownMessages();
        const QString plain = printStyle(dlg, false, QStringLiteral("plain%1.pdf").arg(round));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("金额式凭证没有套打纸型")}) << round;
        // The plain replacement is upright A4, while the form printed next with the same dialog is
        // 240 x 140 mm.
        EXPECT_NEAR(pdfPageSize(plain).width(), 595.3, 1) << round;
        EXPECT_NEAR(pdfPageSize(plain).height(), 841.9, 1) << round;

        ui::clearShownMessages();
        const QString form = printStyle(dlg, true, QStringLiteral("form%1.pdf").arg(round));
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        EXPECT_NEAR(pdfPageSize(form).width(), 680.3, 1) << round;
        EXPECT_NEAR(pdfPageSize(form).height(), 396.9, 1) << round;
    }
}

// Print settings kept on the workstation: the client copies hold the voucher layouts, the
// page set-up stores into them and leaves the company's rows alone.
TEST_F(PzFormTest, ClientCopiesHoldTheVoucherLayoutsAndTakeTheSetUp)
{
    // The place of the client copies depends on this variable, so it is pointed into the scratch
    // folder before anything opens them; the user's own data are not touched.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.filePath(QStringLiteral("xdg")).toUtf8());
    // Puts the variable back when the test is left by any way, a failed ASSERT included. A null
    // array means that it was not set before, and then it is removed instead of being set to an
    // empty text.
    struct Restore {
        QByteArray v;
        ~Restore() { v.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", v); }
    } restore{oldXdg};
    useForms();
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPrnSaveInClient"), QStringLiteral("True"));
    openWindow();
    // The client tables carry the account set in their names, as in PrintEx_ and GL_mybooktype_
    // followed by this id.
    const QString acc = pz::pzsys().accId();
    // The inner lambda copies its values, because it runs at a later click, after this helper has
    // returned and its arguments are gone.
    auto setUp = [](QPageSize size, QPageLayout::Orientation o, double margin) {
        print::RTPrn::setDialogScript([=](QDialog* d) {
            auto* ps = qobject_cast<QPageSetupDialog*>(d);
            if (!ps) return int(QDialog::Rejected);
            ps->printer()->setPageLayout(QPageLayout(size, o, QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
            return int(QDialog::Accepted);
        });
    };
    // Plain layouts first, then forms: the first are kept in PrintEx, the second in GL_mybooktype,
    // and both need their client copy. The dialog is made anew in each round, after the option has
    // been changed.
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "套打" : "普通");
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bProofFitPrt"), fit ? QStringLiteral("True") : QStringLiteral("False"));
        pz::frmPZprn dlg(0, w.get());
        dlg.Option4->click();
        ui::clearShownMessages();
        if (fit) setUp(QPageSize(QSizeF(250, 150), QPageSize::Millimeter), QPageLayout::Portrait, 15);
        else setUp(QPageSize(QPageSize::A5), QPageLayout::Landscape, 20);
        dlg.Command7->click();
        print::RTPrn::setDialogScript({});
        EXPECT_TRUE(messages().filter(QStringLiteral("没找到凭证的纸型设置")).isEmpty()) << messages().join('|').toStdString();
        EXPECT_FALSE(messages().filter(QStringLiteral("页面设置已改变")).isEmpty()) << messages().join('|').toStdString();
        // Opened after the set-up has been stored, at the same default path the program uses, so
        // it reads what the dialog wrote.
        PrintLocalDb client(PrintLocalDb::defaultClientPath());
        if (fit) {
            const auto rows = client.rows(QStringLiteral("SELECT cfield_name, ctable_down, itable_left, itable_top FROM GL_mybooktype_%1 "
                                                         "WHERE itable_id = 17 AND ifield_id = 0").arg(acc));
            ASSERT_EQ(rows.size(), 1);
            // 15 mm on each side, and below it the 250 x 150 mm sheet, all in tenths of a
            // millimetre.
            EXPECT_EQ(rows[0].value(QStringLiteral("ctable_down")).toString(), QStringLiteral("150,150,150,150"));
            EXPECT_EQ(rows[0].value(QStringLiteral("itable_left")).toInt(), 2500);
            EXPECT_EQ(rows[0].value(QStringLiteral("itable_top")).toInt(), 1500);
            // The amount style's form is there too, and the set's book formats with it.
            EXPECT_EQ(client.rows(QStringLiteral("SELECT 1 FROM GL_mybooktype_%1 WHERE itable_id = 16 AND ifield_id = 0").arg(acc)).size(), 1);
            EXPECT_EQ(client.rows(QStringLiteral("SELECT 1 FROM GL_mybooktype_%1").arg(acc)).size(),
                      conn->scalar(QStringLiteral("SELECT count(*) FROM GL_mybooktype")).toInt());
            // The company's row still has its 10 mm margins and 240 mm width: the change went into
            // the copy alone.
            DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ctable_down, itable_left FROM GL_mybooktype WHERE itable_id = 17 AND ifield_id = 0"));
            EXPECT_EQ(rs.str(QStringLiteral("ctable_down")), QStringLiteral("100,100,100,100"));
            EXPECT_EQ(rs.integer(QStringLiteral("itable_left")), 2400);
        } else {
            const auto rows = client.rows(QStringLiteral("SELECT cPaperType, bOrientation, cResPathtail FROM PrintEx_%1 "
                                                         "WHERE cSystemName = 'GL' AND cTableCode = 'GLPzSlWb'").arg(acc));
            ASSERT_EQ(rows.size(), 1);
            // The rows of the client copy are read by column names in small letters, although the
            // query writes them with capitals.
            EXPECT_EQ(rows[0].value(QStringLiteral("cpapertype")).toString(), QStringLiteral("11"));
            EXPECT_EQ(rows[0].value(QStringLiteral("borientation")).toInt(), 1);
            EXPECT_EQ(rows[0].value(QStringLiteral("crespathtail")).toString(), QStringLiteral("200,200,200,200,0"));
            EXPECT_EQ(client.rows(QStringLiteral("SELECT 1 FROM PrintEx_%1 WHERE cTableCode = 'GLPzJe'").arg(acc)).size(), 1);
            DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cPaperType, cResPathtail FROM PrintEx WHERE cTableCode = 'GLPzSlWb'"));
            // The company's layout is still A4 with 10 mm margins, while the copy holds A5 on its
            // side with 20 mm.
            EXPECT_EQ(rs.str(QStringLiteral("cPaperType")), QStringLiteral("9"));
            EXPECT_EQ(rs.str(QStringLiteral("cResPathtail")), QStringLiteral("100,100,100,100,0"));
        }
    }
}

// 输出 asks for the file: the file type chosen in the dialog decides the format, and a name
// typed without that type's extension gets it.
TEST_F(PzPrintTest, ExportFileTypeChosenInTheDialogDecidesTheFormat)
{
    auto scope = openCall();
    storeThreeLines(QDate(2026, 3, 10), QStringLiteral("一"));
    // Has the dialog start on a browsed list of one voucher, so that the export button has
    // something to put out without further choices.
    pz::pzc().mode = pz::ModeQuery;
    pz::frmpzcx q;
    ASSERT_TRUE(q.confirm()) << messages().join('|').toStdString();
    pz::pzc().pzFound = true;
    pz::pzc().state = pz::StateShown;
    pz::frmPZprn dlg(0);
    dlg.show();
    ASSERT_TRUE(dlg.Check2->isChecked());
    // The chosen type decides, not the typed name. An extension of that type is kept as typed,
    // whatever its case: exp4.CSV stays. A dot alone does not make an extension: in 凭证.2026 the
    // last part is not csv, so .csv is added after it.
    const struct { const char* filter; const char* typed; const char* written; bool csv; } cases[] = {
        {"CSV 文件 (*.csv)", "exp2", "exp2.csv", true},
        {"Excel 文件 (*.xlsx)", "exp3", "exp3.xlsx", false},
        {"CSV 文件 (*.csv)", "exp4.CSV", "exp4.CSV", true},
        {"CSV 文件 (*.csv)", "凭证.2026", "凭证.2026.csv", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList filters;
        // Answers the file dialog that the export opens. The type is chosen before the name is
        // given, as a user would do it, and the list of types is kept for the check that the
        // wanted one is offered.
        pz::setModalRunner([&](QDialog* d) -> int {
            auto* f = qobject_cast<QFileDialog*>(d);
            if (!f) return QDialog::Rejected;
            filters = f->nameFilters();
            f->setDirectory(tmp.path());
            f->selectNameFilter(QString::fromUtf8(c.filter));
            f->selectFile(QString::fromUtf8(c.typed));
            return QDialog::Accepted;
        });
        dlg.Command4->click();
        pz::setModalRunner({});
        EXPECT_TRUE(filters.contains(QString::fromUtf8(c.filter))) << filters.join('|').toStdString();
        QFile f(tmp.filePath(QString::fromUtf8(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages().join('|').toStdString();
        // The first bytes are enough to tell the formats apart: the text file starts with its
        // identification row, and a workbook is a zip archive, which begins with PK.
        const QByteArray head = f.read(64);
        if (c.csv) {
            EXPECT_TRUE(QString::fromUtf8(head).contains(QStringLiteral("凭证输出,V800"))) << head.toStdString();
        } else {
            EXPECT_TRUE(head.startsWith("PK")); // a workbook
        }
        // Where an extension was added, no file may be left under the bare name. The case that
        // keeps its name is passed over, since there the typed file is the right one.
        if (QString::fromUtf8(c.typed) != QString::fromUtf8(c.written)) {
            EXPECT_FALSE(QFile::exists(tmp.filePath(QString::fromUtf8(c.typed))));
        }
    }
    // The browsed list is shared between tests and this fixture has no TearDown for it, so it is
    // emptied by hand.
    pz::pzg().zzRst = DbRecordset();
    pz::pzg().hasZzRst = false;
}

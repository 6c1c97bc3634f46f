// Batch print of the customer and supplier books: the books a run takes, their pages, the PDF
// of a run read back, the kept margins and a stop that leaves no file.
#include "BookPrintScope.h"
#include "CurrentFixture.h"
#include "PdfFileChoice.h"
#include "PdfText.h"
#include "ProgFolder.h"

#include "books/current/WlBookPrint.h"
#include "books/current/WlPrnLayout.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "common/StartupUpgrades.h"
#include "glshared/PrintLocalDb.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/suite/ReferDialog.h"
#include "common/core/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QRadioButton>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace gl::books;
using namespace gl::books::current;

namespace gl::test {

class WlPrint : public CurrentEnv {
protected:
    QTemporaryDir tmp;

    void SetUp() override
    {
        CurrentEnv::SetUp();
        if (HasFatalFailure()) return;
        gl::test::useBookPrintFolder(tmp, c);
    }
    void TearDown() override
    {
        bookPrintEnv() = BookPrintEnv{};
        CurrentEnv::TearDown();
    }

    QStringList books(const WlPrintCond& pc, QVector<WlPrintBook>* out = nullptr)
    {
        QStringList keys;
        WlPrintBooks(*sys, pc, [&](WlPrintBook& b) {
            keys << b.account + QLatin1Char('/') + b.unit;
            if (out) out->append(b);
            return true;
        });
        return keys;
    }
    // The dialog set to an account and the whole year.
    static void wholeYearOf(FrmZBPrint& d, const QString& account)
    {
        d.Combkm->setCurrentIndex(d.Combkm->findData(account));
        d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
        d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    }
    // The customer books of the fixture on pages of four lines.
    QVector<WlPrintBook> fourLineBooks()
    {
        sys->AccInfo().LinesMoney = 4;
        QVector<WlPrintBook> made;
        books(customers(), &made);
        return made;
    }
    // The control set up for a book on the plain grid, a page of the book a sheet.
    static long prepareBook(print::RTPrn& ctl, BookGrid& grid, const WlPrintBook& b, const QString& tableKey)
    {
        grid.setBook(b.layout, b.rows);
        BookPrintJob job;
        job.tableKey = tableKey;
        job.head = b.head;
        job.grid = &grid;
        job.header = &grid;
        const long rc = RunBookPrint(ctl, job, BookPrepareOnly);
        ctl.lngrtpStressOrPagedFlag = 0;
        ctl.lngrtpBodyRows = b.lines;
        return rc;
    }
    static WlPrintCond customers()
    {
        WlPrintCond pc;
        pc.accounts = {QStringLiteral("8820"), QStringLiteral("8821")};
        return pc;
    }
};

TEST_F(WlPrint, BooksOfARunAndTheirSelection)
{
    WlPrintCond pc = customers();
    // C9902 on 8820 has only an unposted line: no book.
    EXPECT_EQ(books(pc), (QStringList{"8820/C9901", "8821/C9902"}));
    pc.unitFrom = QStringLiteral("C9902");
    EXPECT_EQ(books(pc), (QStringList{"8821/C9902"}));
    pc.unitFrom.clear();
    pc.unitTo = QStringLiteral("C9901");
    EXPECT_EQ(books(pc), (QStringList{"8820/C9901"}));
    // From March nothing posted moves: an opening prints only on request.
    pc = customers();
    pc.m1 = 3;
    EXPECT_TRUE(books(pc).isEmpty());
    pc.haveQc = true;
    EXPECT_EQ(books(pc), (QStringList{"8820/C9901", "8821/C9902"}));
    // Empty books too: every customer of the archive on every account.
    pc.allNone = true;
    const QStringList every = books(pc);
    const int customerCount = c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt();
    EXPECT_EQ(every.size(), 2 * customerCount);
    for (const char* k : {"8820/C9901", "8820/C9902", "8821/C9901", "8821/C9902"}) EXPECT_TRUE(every.contains(QLatin1String(k))) << k;
    // Only accounts of the chosen style.
    pc = customers();
    pc.sameStyleOnly = true;
    pc.style = PageStyle::SlJe;
    bool mismatch = false;
    EXPECT_EQ(WlPrintBooks(*sys, pc, [](WlPrintBook&) { return true; }, &mismatch), 0);
    EXPECT_TRUE(mismatch);
    // Suppliers read their own column.
    pc = WlPrintCond();
    pc.side = WlSide::Supplier;
    pc.accounts = {QStringLiteral("8830")};
    EXPECT_EQ(books(pc), (QStringList{"8830/V9901"}));
}

// The units a run's books are made for: posted lines from the month on (a parent account
// takes its subordinates' lines), or a posted opening in the month.
TEST_F(WlPrint, UnitsWithLinesOrOpening)
{
    const QString none; // every unit
    const QString s8830 = QStringLiteral("8830"), v = QStringLiteral("V9901");
    EXPECT_EQ(wlpUnitsWith(*sys, WlUnitRows::Opening, WlSide::Supplier, s8830, v, 3), QSet<QString>{v});
    EXPECT_TRUE(wlpUnitsWith(*sys, WlUnitRows::Entries, WlSide::Supplier, s8830, v, 3).isEmpty());
    // Lines only on 774001 and 774002: the parent finds C9901, and C9902 has neither.
    const QString p7740 = QStringLiteral("7740");
    EXPECT_EQ(wlpUnitsWith(*sys, WlUnitRows::Entries, WlSide::Customer, p7740, QStringLiteral("C9901"), 1),
              QSet<QString>{QStringLiteral("C9901")});
    EXPECT_EQ(wlpUnitsWith(*sys, WlUnitRows::Entries, WlSide::Customer, p7740, none, 1), QSet<QString>{QStringLiteral("C9901")});
    EXPECT_TRUE(wlpUnitsWith(*sys, WlUnitRows::Entries, WlSide::Customer, p7740, QStringLiteral("C9902"), 1).isEmpty());
    EXPECT_TRUE(wlpUnitsWith(*sys, WlUnitRows::Opening, WlSide::Customer, p7740, none, 1).isEmpty());
    // A supplier's lines are not a customer's.
    EXPECT_TRUE(wlpUnitsWith(*sys, WlUnitRows::Entries, WlSide::Supplier, p7740, none, 1).isEmpty());
}

// Pages of four lines: carry rows, the partial last page on request, and paging by year.
TEST_F(WlPrint, PagesCarryRowsLastPageAndYear)
{
    sys->AccInfo().LinesMoney = 4;
    WlPrintCond pc = customers();
    pc.unitTo = QStringLiteral("C9901");
    QVector<WlPrintBook> full;
    ASSERT_EQ(books(pc, &full).size(), 1);
    const WlPrintBook& b = full[0];
    const int dig = b.layout.indexOf(QStringLiteral("digest"));
    QStringList digests;
    for (const BookRow& r : b.rows) digests << r.cell(dig);
    EXPECT_TRUE(digests.contains(QStringLiteral("过次页"))) << digests.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(digests.contains(QStringLiteral("承前页")));
    EXPECT_EQ(b.firstPage, 1);
    EXPECT_NE(b.rows.size() % 4, 0) << "the fixture's book ends on a partial page";

    pc.lastPage = false;
    QVector<WlPrintBook> cut;
    ASSERT_EQ(books(pc, &cut).size(), 1);
    EXPECT_EQ(cut[0].rows.size() % 4, 0);
    EXPECT_EQ(cut[0].rows.size(), b.rows.size() / 4 * 4);

    // Paged by year from February: the book starts on the page holding February's first line
    // and keeps its number in the year.
    sys->AccInfo().PageByYear = true;
    pc.lastPage = true;
    pc.m1 = 2;
    QVector<WlPrintBook> year;
    ASSERT_EQ(books(pc, &year).size(), 1);
    EXPECT_GT(year[0].firstPage, 1);
    EXPECT_LT(year[0].rows.size(), b.rows.size());
    EXPECT_EQ(year[0].rows.size(), b.rows.size() - (year[0].firstPage - 1) * 4);
}

TEST_F(WlPrint, ThreeColumnRangeToPdfWithKeptMargins)
{
    sys->AccInfo().LinesMoney = 4;
    sys->AccInfo().PageByYear = true;
    const QString pdf = tmp.filePath(QStringLiteral("wl.pdf"));
    auto run = [&](int m1) {
        FrmZBPrint d(sys, WlSide::Customer, true);
        d.Combkm->setCurrentIndex(0); // 全部
        d.TxtItem->setText(QStringLiteral("乙公司")); // reversed range: swapped
        d.TxtItem1->setText(QStringLiteral("C9901"));
        d.Combyf1->setCurrentIndex(d.Combyf1->findData(m1));
        d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
        ui::clearShownMessages();
        const int sent = d.run(BookPdf, pdf);
        for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(sent, 2);
        QVector<PrintedBook> out = d.lastBooks();
        d.done(0);
        return out;
    };
    const QVector<PrintedBook> out = run(2);
    ASSERT_EQ(out.size(), 2);
    EXPECT_GT(out[0].firstPageNo, 1);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第%1页").arg(out[0].firstPageNo))) << pages[0].toStdString();
    for (const char* s : {"科目8820三栏明细账", "科目：科目8820(8820)", "客户：C9901 甲公司", "科目：科目8821(8821)", "客户：C9902 乙公司",
                          "承前页", "本年累计", "1,180.00", "150.00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(s))) << s << "\n" << all.toStdString();
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));

    // The dialog closed and kept its margins in the report's row; a wider left margin stored
    // there moves the printed columns to the right.
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 16")).isValid());
    const long before = c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 16")).toLongLong();
    c->Execute(QStringLiteral("UPDATE PrintEx SET iLeftMargin = ? WHERE cSystemName = 'AR' AND ntablenum = 16"), {qlonglong(before + 300)});
    const QVector<PrintedBook> wide = run(2);
    ASSERT_EQ(wide.size(), 2);
    ASSERT_FALSE(out[0].columnX.isEmpty());
    ASSERT_FALSE(wide[0].columnX.isEmpty());
    EXPECT_NEAR(wide[0].columnX.first() - out[0].columnX.first(), 300, 5);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 16")).toLongLong(), before + 300);
}

TEST_F(WlPrint, MultiColumnBookToPdf)
{
    FrmZBPrint d(sys, WlSide::Customer, false);
    d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("7740")));
    ASSERT_GE(d.Combkm->currentIndex(), 0);
    d.opt2->setChecked(true);
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    const QString pdf = tmp.filePath(QStringLiteral("dl.pdf"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const QString text = pdfText(pdf);
    for (const char* s : {"科目7740多栏明细账", "客户：C9901 甲公司", "70.00", "20.00", "第1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Unknown unit: refused before anything runs.
    d.TxtItem->setText(QStringLiteral("没有的客户"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("未找到名称为'没有的客户'的查询对象，请重新输入！"));
}

// The unit range's look-up buttons and F2: the chosen unit's abbreviation into the box, an empty
// box after a cancel; the range then reads from the chosen units.
TEST_F(WlPrint, UnitRangeLooksTheUnitsUp)
{
    gSysObj = sys;
    for (auto [side, code, name] : {std::tuple{WlSide::Customer, "C9902", "乙公司"}, std::tuple{WlSide::Supplier, "V9901", "丙公司"}}) {
        FrmZBPrint d(sys, side, true);
        d.show();
        ASSERT_TRUE(d.ComdCZ && d.ComdCZ1);
        EXPECT_EQ(d.ComdCZ->objectName(), QStringLiteral("ComdCZ"));
        EXPECT_EQ(d.ComdCZ1->objectName(), QStringLiteral("ComdCZ1"));
        const QString wanted = QString::fromLatin1(code);
        suite::setReferHook([&](suite::ReferDialog& r) {
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.grdRefer->item(i, 0)->text().trimmed() == wanted) r.chooseRow(i);
        });
        QTest::keyClick(d.TxtItem, Qt::Key_F2);
        EXPECT_EQ(d.TxtItem->text(), QString::fromUtf8(name));
        d.ComdCZ1->click();
        EXPECT_EQ(d.TxtItem1->text(), QString::fromUtf8(name));
        EXPECT_TRUE(d.CheckUnitRange());
        // Cancelled: the box is emptied.
        suite::setReferHook([](suite::ReferDialog&) {});
        QTest::keyClick(d.TxtItem1, Qt::Key_F2);
        EXPECT_TRUE(d.TxtItem1->text().isEmpty());
        d.ComdCZ->click();
        EXPECT_TRUE(d.TxtItem->text().isEmpty());
    }
    suite::clearReferHook();
    gSysObj.reset();
}

TEST_F(WlPrint, StopInTheMiddleLeavesNoFile)
{
    FrmZBPrint d(sys, WlSide::Customer, true);
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    QObject::connect(&d, &BookRunDialog::accountStarted, &d, [&](const QString&, int done, int) {
        if (done == 2) d.bUserStop = true;
    });
    const QString pdf = tmp.filePath(QStringLiteral("stop.pdf"));
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    EXPECT_TRUE(d.bYouCanDo);
    // Nothing to print: said, and no file.
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(3));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(3));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可打印的数据！"));
}

// The print templates are missing from the program folder (a bench built without the program
// had none): the first book says so once and the run ends without a file, instead of a box
// for every book.
TEST_F(WlPrint, MissingTemplatesEndTheRunAtTheFirstBook)
{
    QTemporaryDir bare;
    bookPrintEnv().progPath = bare.path();
    FrmZBPrint d(sys, WlSide::Customer, true);
    d.Combkm->setCurrentIndex(0); // 全部: two books
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    int started = 0;
    QObject::connect(&d, &BookRunDialog::accountStarted, &d, [&] { ++started; });
    const QString pdf = tmp.filePath(QStringLiteral("bare.pdf"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_EQ(started, 1);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("产品安装目录下没有打印模板文件(错误号：-100)"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    EXPECT_TRUE(d.bYouCanDo);
}

// The run's PDF stops taking pages part-way (a full disk: here a limit on the file's size set
// after the first book): the next book fails, every later one is refused, the run's end
// reports it and the half-written file is gone. Drawn ahead on a thread of its own, the
// failure is said once, by the first book or end after it, and the file is gone alike.
TEST_F(WlPrint, PdfThatStopsTakingPagesEndsTheRunWithNoFileLeft)
{
    const QVector<WlPrintBook> made = fourLineBooks();
    ASSERT_EQ(made.size(), 2);
    print::RTPrn ctl;
    BookGrid grid;
    ASSERT_EQ(prepareBook(ctl, grid, made.first(), QStringLiteral("WlZbFull")), 0);
    for (const int ahead : {0, 2}) {
        SCOPED_TRACE(ahead);
        const QString pdf = tmp.filePath(QStringLiteral("full%1.pdf").arg(ahead));
        BookRunOutput out(ctl, BookPdf, pdf);
        out.setDrawAhead(ahead);
        ASSERT_EQ(out.add(QStringLiteral("a")), 0);
        ASSERT_TRUE(QFile::exists(pdf));

        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = old;
        full.rlim_cur = rlim_t(QFileInfo(pdf).size() + 1);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        QVector<long> codes{out.add(QStringLiteral("b")), out.add(QStringLiteral("c")), out.add(QStringLiteral("d"))};
        codes << out.finish();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);

        if (ahead == 0) {
            EXPECT_EQ(codes, (QVector<long>{7, print::rtpSilentFailure, print::rtpSilentFailure, print::rtpSilentFailure}));
            EXPECT_EQ(out.books().size(), 1);
        } else {
            // Books still waiting when the failure is seen are taken, never drawn.
            const qsizetype said = codes.indexOf(7);
            ASSERT_GE(said, 0);
            for (qsizetype i = 0; i < codes.size(); ++i)
                EXPECT_EQ(codes[i], i < said ? 0 : i == said ? 7 : print::rtpSilentFailure) << i;
        }
        EXPECT_EQ(out.failure(), 7);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(out.failureText().startsWith(QStringLiteral("PDF文件写入失败，打印已停止：") + pdf)) << out.failureText().toStdString();
    }
}

// Books drawn on a thread of their own while the next ones are laid out read back as drawn
// one after the other, page for page.
TEST_F(WlPrint, BooksDrawnAheadReadBackAsDrawnInTurn)
{
    const QVector<WlPrintBook> made = fourLineBooks();
    ASSERT_EQ(made.size(), 2);
    print::RTPrn ctl;
    BookGrid grid;
    auto write = [&](int ahead) {
        const QString pdf = tmp.filePath(QStringLiteral("turn%1.pdf").arg(ahead));
        BookRunOutput out(ctl, BookPdf, pdf);
        out.setKeepPages(false);
        out.setDrawAhead(ahead);
        // Six books, each set up on the one grid and control while the last ones are drawn.
        for (int i = 0; i < 6; ++i) {
            const WlPrintBook& b = made[i % 2];
            EXPECT_EQ(prepareBook(ctl, grid, b, QStringLiteral("WlZbTurn")), 0);
            ctl.lngrtpStartPageNo = i + 1;
            EXPECT_EQ(out.add(b.unit), 0);
        }
        EXPECT_EQ(out.finish(), 0);
        return pdfText(pdf);
    };
    const QString inTurn = write(0);
    EXPECT_TRUE(inTurn.contains(QStringLiteral("客户：C9902 乙公司"))) << inTurn.toStdString();
    EXPECT_TRUE(inTurn.contains(QStringLiteral("第6页")));
    EXPECT_EQ(write(1), inTurn);
    EXPECT_EQ(write(3), inTurn);
}

// The dialog's controls: a chosen account takes its own style and no style filter, the empty-
// books box ticks the other two, a month range chosen backwards is corrected.
TEST_F(WlPrint, DialogControlsFollowTheChoices)
{
    c->Execute(QStringLiteral("UPDATE code SET cbook_type = ? WHERE ccode = '8821'"), {QStringLiteral("外币金额式")});
    startSession();
    FrmZBPrint d(sys, WlSide::Customer, true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("客户往来明细账簿打印"));
    EXPECT_EQ(d.Combkm->itemText(0), QStringLiteral("全部"));
    const int i = d.Combkm->findData(QStringLiteral("8821"));
    ASSERT_GT(i, 0);
    d.optStyle3->setChecked(true);
    d.Combkm->setCurrentIndex(i);
    emit d.Combkm->activated(i);
    EXPECT_TRUE(d.optStyle2->isChecked());
    EXPECT_FALSE(d.optStyle3->isEnabled());
    EXPECT_EQ(d.CombOut->currentText(), QStringLiteral("外币金额式"));
    d.Combkm->setCurrentIndex(0);
    emit d.Combkm->activated(0);
    EXPECT_TRUE(d.optStyle3->isEnabled());

    d.chkLastPage->setChecked(false);
    d.chkAllNone->click();
    EXPECT_TRUE(d.chkHaveQc->isChecked());
    EXPECT_FALSE(d.chkHaveQc->isEnabled());
    EXPECT_TRUE(d.chkLastPage->isChecked());
    d.chkAllNone->click();
    EXPECT_TRUE(d.chkHaveQc->isEnabled());

    d.Combyf1->setCurrentIndex(d.Combyf1->findData(3));
    const int feb = d.Combyf2->findData(2);
    d.Combyf2->setCurrentIndex(feb);
    emit d.Combyf2->activated(feb);
    EXPECT_EQ(d.Combyf1->currentData().toInt(), 2);

    // The multi-column dialog lists parent accounts and has no empty-books choice.
    FrmZBPrint m(sys, WlSide::Supplier, false);
    EXPECT_GE(m.Combkm->findData(QStringLiteral("7750")), 0);
    EXPECT_FALSE(m.chkAllNone->isEnabled());
}

// An operator who may read C9901 only: a run never prints C9902, not even as an empty book.
TEST_F(WlPrint, UnreadableUnitIsNeverPrinted)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    WlPrintCond pc = customers();
    pc.allNone = true;
    pc.haveQc = true;
    EXPECT_EQ(books(pc), (QStringList{"8820/C9901", "8821/C9901"}));
    EXPECT_TRUE(WlPrintUnits(*sys, pc, QStringLiteral("8821")).contains(QStringLiteral("C9901")));
    EXPECT_FALSE(WlPrintUnits(*sys, pc, QStringLiteral("8821")).contains(QStringLiteral("C9902")));

    // 8821 holds only C9902's lines: the readable customer prints as an empty book.
    FrmZBPrint d(sys, WlSide::Customer, true);
    d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8821")));
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    d.chkAllNone->click();
    const QString pdf = tmp.filePath(QStringLiteral("rights.pdf"));
    EXPECT_EQ(d.run(BookPdf, pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("甲公司"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("乙公司"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("C9902"))) << text.toStdString();
    d.done(0);
}

// Print settings kept on the workstation: the margins go to the client table, not the server's.
TEST_F(WlPrint, MarginsKeptInTheClientTableWhenPrintSettingsLiveThere)
{
    common::OpenClientPrintDb(QStringLiteral("001"), tmp.filePath(QStringLiteral("client.db")));
    common::ClientPrintDb& cp = common::clientPrintDb();
    ASSERT_TRUE(cp.gPrnDb);
    cp.gPrnDb->exec(QStringLiteral("CREATE TABLE %1 (cSystemName TEXT, ntablenum INTEGER, iLeftMargin INTEGER, iRightMargin INTEGER)")
                        .arg(cp.gstrPrintExTable));
    sys->AccInfo().PrnOnClient = true;
    print::RTPrn ctl;
    long l, t, r, b;
    ctl.rtpGetMargin(l, t, r, b);
    ctl.rtpSetMargin(111, t, 222, b);
    PrnMarginCls::MarginSave(*sys, ctl, 16);
    const auto rows = cp.gPrnDb->rows(QStringLiteral("SELECT iLeftMargin, iRightMargin FROM %1 WHERE cSystemName = 'AR' AND ntablenum = 16")
                                          .arg(cp.gstrPrintExTable));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("ileftmargin")).toLongLong(), 111);
    EXPECT_EQ(rows[0].value(QStringLiteral("irightmargin")).toLongLong(), 222);
    // The server's row of the report keeps no margin.
    const QVariant server = c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 16"));
    EXPECT_TRUE(!server.isValid() || server.isNull()) << server.toString().toStdString();
    print::RTPrn again;
    long t2, b2;
    again.rtpGetMargin(l, t2, r, b2);
    PrnMarginCls::MarginInit(*sys, again, 16);
    long l3, t3, r3, b3;
    again.rtpGetMargin(l3, t3, r3, b3);
    EXPECT_EQ(l3, 111);
    EXPECT_EQ(r3, 222);
    EXPECT_EQ(t3, t2); // top and bottom are not kept
    EXPECT_EQ(b3, b2);
    common::CloseClientPrintDb();
}

// Amounts of twelve digits print whole on the ledger and on the balance table, never cut.
TEST_F(WlPrint, TwelveDigitAmountsPrintWhole)
{
    voucher(3, 2, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q1"), QStringLiteral("Q01"), QStringLiteral("张三"), 1234567890, 0}});
    post(3);
    startSession();
    struct Case {
        const char* name;
        std::function<void(const QString& pdf)> print;
        QStringList amounts;
    };
    const Case cases[] = {
        {"customer ledger",
         [&](const QString& pdf) {
             FrmZBPrint d(sys, WlSide::Customer, true);
             d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8820")));
             d.TxtItem->setText(QStringLiteral("C9901"));
             d.TxtItem1->setText(QStringLiteral("C9901"));
             d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
             d.Combyf2->setCurrentIndex(d.Combyf2->findData(3));
             EXPECT_EQ(d.run(BookPdf, pdf), 1);
             d.done(0);
         },
         {QStringLiteral("1,234,567,890.00"), QStringLiteral("1,234,569,070.00")}},
        {"balance table",
         [&](const QString& pdf) {
             WlCond w;
             w.kind = 2;
             w.account = QStringLiteral("88");
             w.monthFrom = 1;
             w.monthTo = 3;
             WlBookWindow win(sys, w);
             EXPECT_EQ(win.printToPdf(pdf), 0);
             win.close();
         },
         {QStringLiteral("1,234,568,190.00"), QStringLiteral("1,234,569,070.00"), QStringLiteral("1,234,568,960.00")}},
    };
    for (const Case& k : cases) {
        const QString pdf = tmp.filePath(QString::fromLatin1(k.name) + QStringLiteral(".pdf"));
        ui::clearShownMessages();
        k.print(pdf);
        for (const auto& m : ui::shownMessages()) ADD_FAILURE() << k.name << ": " << m.text.toStdString();
        const QString text = pdfText(pdf);
        for (const QString& a : k.amounts) EXPECT_TRUE(text.contains(a)) << k.name << " " << a.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << k.name << "\n" << text.toStdString();
    }
}

// The set prints on continuous forms: the three-column books take form 30's columns, lines and
// margins; a style without its form prints plain and says so.
TEST_F(WlPrint, ThreeColumnBooksOnTheContinuousForm)
{
    sys->AccInfo().FitPrint = true;
    c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                              " cfield_name, ifieldwidth) VALUES (30, 0, '客户三栏明细账', 100, 120, 3, '9,0', 50)"));
    const char* fields[] = {"月", "日", "凭证号数", "摘要", "借方金额", "贷方金额", "余额方向", "金额余额"};
    for (int i = 0; i < 8; ++i)
        c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (30, ?, ?, ?)"),
                   {i + 1, QString::fromUtf8(fields[i]), 100 + 10 * i});
    EXPECT_EQ(WlTdLayoutId(WlSide::Supplier, PageStyle::SlJe), 35);
    EXPECT_EQ(WlTdLayoutId(WlSide::Customer, PageStyle::SlWb), 0);
    WlPrintCond pc = customers();
    EXPECT_EQ(WlTdLayoutOf(*sys, pc), 30);
    EXPECT_EQ(WlPrintLines(*sys, pc), 3);

    FrmZBPrint d(sys, WlSide::Customer, true);
    d.keepPages = true;
    d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8820")));
    d.TxtItem->setText(QStringLiteral("C9901"));
    d.TxtItem1->setText(QStringLiteral("C9901"));
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, tmp.filePath(QStringLiteral("td.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& b = d.lastBooks().at(0);
    ASSERT_TRUE(b.job);
    EXPECT_TRUE(b.job->fitMode);
    EXPECT_EQ(b.job->fitRows, 3);
    EXPECT_EQ(b.columnX, QVector<double>({100, 200, 310, 430, 560, 700, 850, 1010}));
    // Opening, January's line, and page 1's carry row: the visible grid columns (月, 日,
    // 凭证号数, 摘要, 借方金额, 贷方金额, 方向, 余额金额) hold them, the others print nothing.
    ASSERT_GE(b.job->rows.size(), 3);
    auto shown = [](const QStringList& row) {
        QStringList out;
        for (int i : {0, 1, 2, 8, 13, 16, 17, 20}) out << row.value(i);
        return out;
    };
    EXPECT_EQ(shown(b.job->rows[0]), QStringList({"", "", "", "上年结转", "", "", "借", "1,000.00"}));
    EXPECT_EQ(shown(b.job->rows[1]), QStringList({"01", "11", "记-0001", "摘要1-1", "300.00", "", "借", "1,300.00"}));
    EXPECT_EQ(b.job->rows[2].value(8), QStringLiteral("过次页"));

    // 外币金额式 has no form here: plain paper, said once.
    d.CombOut->setCurrentText(QStringLiteral("外币金额式"));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, tmp.filePath(QStringLiteral("plain.pdf"))), 1);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    ASSERT_TRUE(d.lastBooks().at(0).job);
    EXPECT_FALSE(d.lastBooks().at(0).job->fitMode);
    d.done(0);
}

// The 21-column grid of each style, plain and on the forms of paper kind 0 and 1: which
// columns show, and the unit prices and rates of the lines (their own) and of the totals
// (from the balance) in the columns the form has for them.
TEST_F(WlPrint, ThreeColumnGridPricesAndRatesByStyleAndForm)
{
    c->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4 WHERE cexch_name = '美元'"));
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, cexch_name, cmeasure)"
                              " VALUES ('资产', '8822', '外币应收', 1, 1, 1, 1, '美元', '吨')"));
    // Opening 710.00 = USD 100 × 7.1, 10 t; January debit 142.00 (USD 20, 2 t); February credit 355.00 (USD 50, 5 t).
    const QVariantList lines[] = {{0, QVariant(), 0, 710, 0, 100, 0, 10, 0}, {1, QDate(2026, 1, 5), 7, 142, 0, 20, 0, 2, 0},
                                  {2, QDate(2026, 2, 6), 8, 0, 355, 0, 50, 0, 5}};
    for (const QVariantList& l : lines)
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, dbill_date, csign, isignseq, ino_id, inid, ibook, cdigest, ccode, ccus_id,"
                                  " cexch_name, nfrat, md, mc, md_f, mc_f, nd_s, nc_s)"
                                  " VALUES (?, ?, '记', 1, ?, 1, 1, '外币', '8822', 'C9901', '美元', 7.1, ?, ?, ?, ?, ?, ?)"),
                   {l[0], l[1], l[2], Money::fromUnits(l[3].toInt()).toDb(), Money::fromUnits(l[4].toInt()).toDb(),
                    Money::fromUnits(l[5].toInt()).toDb(), Money::fromUnits(l[6].toInt()).toDb(), l[7], l[8]});
    for (long form : {30, 31, 32}) {
        c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                  " cfield_name, ifieldwidth) VALUES (?, 0, '客户明细账', 100, 120, 30, '9,0', 50)"),
                   {qlonglong(form)});
        for (int i = 1; i <= 16; ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, ?, ?)"),
                       {qlonglong(form), i, QStringLiteral("列%1").arg(i), 100 + i});
    }
    struct Case {
        const char* name;
        PageStyle style;
        bool fit;
        int paper;
        QStringList shown;                 // visible columns by name
        QMap<QString, QString> line, total; // January's line and January's month total
    };
    const QList<Case> cases = {
        {"金额式", PageStyle::Je, false, 0, {"month", "day", "pzno", "digest", "md", "mc", "ed", "me"},
         {{"md", "142.00"}, {"me", "852.00"}, {"ed", "借"}}, {{"md", "142.00"}, {"me", "852.00"}}},
        {"外币金额式", PageStyle::WbJe, false, 0, {"month", "day", "pzno", "digest", "rate", "md_f", "md", "mc_f", "mc", "ed", "me_f", "me"},
         {{"rate", "美元:7.1000"}, {"md_f", "20.00"}, {"me_f", "120.00"}}, {{"rate", ""}, {"me_f", "120.00"}}},
        {"数量金额式", PageStyle::SlJe, false, 0, {"month", "day", "pzno", "digest", "price", "md_s", "md", "mc_s", "mc", "ed", "me_s", "me"},
         {{"price", "10.00"}, {"md_s", "2.00"}, {"me_s", "12.00"}}, {{"price", ""}, {"md_s", "2.00"}, {"me_s", "12.00"}}},
        {"外币金额式 form kind 0", PageStyle::WbJe, true, 0,
         {"month", "day", "pzno", "digest", "rate", "md_f", "md", "mc_f", "mc", "ed", "me_s", "me_f", "me"},
         {{"rate", "7.1000"}, {"md_f", "20.00"}, {"ed", "借"}, {"me_s", "120.00"}, {"me_f", ""}, {"me", "852.00"}},
         {{"rate", ""}, {"ed", "借"}, {"me_s", "120.00"}, {"me_f", "7.1000"}, {"me", "852.00"}}},
        {"数量金额式 form kind 0", PageStyle::SlJe, true, 0,
         {"month", "day", "pzno", "digest", "price", "md_s", "md", "mc_s", "mc", "ed", "me_s", "me_f", "me"},
         {{"price", ""}, {"md_s", ""}, {"md", "142.00"}, {"ed", "借"}, {"me_s", ""}, {"me", "852.00"}},
         {{"md_s", "2.00"}, {"md", "142.00"}, {"ed", "借"}, {"me_s", "12.00"}, {"me_f", "10.00"}, {"me", "852.00"}}},
        {"数量金额式 form kind 1", PageStyle::SlJe, true, 1,
         {"month", "day", "pzno", "digest", "md_s", "md_f", "md", "mc_s", "mc_f", "mc", "ed", "me_s", "me_f", "me"},
         {{"md_s", "2.00"}, {"md_f", "10.00"}, {"mc_f", "10.00"}, {"ed", "12.00"}, {"me_s", ""}, {"me_f", "借"}, {"me", "852.00"}},
         {{"md_s", "2.00"}, {"md_f", ""}, {"ed", "12.00"}, {"me_s", "10.00"}, {"me_f", "借"}, {"me", "852.00"}}},
    };
    for (const Case& k : cases) {
        sys->AccInfo().FitPrint = k.fit;
        bookPrintEnv().tdPaperKind = k.paper;
        WlPrintCond pc;
        pc.accounts = {QStringLiteral("8822")};
        pc.style = k.style;
        QVector<WlPrintBook> out;
        books(pc, &out);
        ASSERT_EQ(out.size(), 1) << k.name;
        const WlPrintBook& b = out[0];
        ASSERT_EQ(b.layout.count(), 21) << k.name;
        QStringList shown;
        for (const BookColumn& col : b.layout.columns)
            if (col.width > 0) shown << col.name;
        EXPECT_EQ(shown, k.shown) << k.name;
        const BookRow *line = nullptr, *total = nullptr;
        for (const BookRow& r : b.rows) {
            if (!line && r.kind == BookRowKind::Line) line = &r;
            if (!total && r.kind == BookRowKind::MonthTotal) total = &r;
        }
        ASSERT_TRUE(line && total) << k.name;
        for (auto it = k.line.begin(); it != k.line.end(); ++it)
            EXPECT_EQ(line->cell(b.layout.indexOf(it.key())), it.value()) << k.name << " line " << it.key().toStdString();
        for (auto it = k.total.begin(); it != k.total.end(); ++it)
            EXPECT_EQ(total->cell(b.layout.indexOf(it.key())), it.value()) << k.name << " total " << it.key().toStdString();
        // January's 本年累计 sums the year's foreign amounts and quantities too: USD 20, 2 t.
        const BookRow* year = nullptr;
        for (const BookRow& r : b.rows)
            if (!year && r.kind == BookRowKind::YearTotal) year = &r;
        ASSERT_TRUE(year) << k.name;
        EXPECT_EQ(year->cell(b.layout.indexOf(QStringLiteral("digest"))), QStringLiteral("本年累计")) << k.name;
        EXPECT_EQ(year->cell(b.layout.indexOf(QStringLiteral("md"))), QStringLiteral("142.00")) << k.name;
        if (k.style == PageStyle::WbJe) { EXPECT_EQ(year->cell(b.layout.indexOf(QStringLiteral("md_f"))), QStringLiteral("20.00")) << k.name; }
        if (k.style == PageStyle::SlJe) { EXPECT_EQ(year->cell(b.layout.indexOf(QStringLiteral("md_s"))), QStringLiteral("2.00")) << k.name; }
        if (!k.fit) continue;
        // The form's column rows go to the visible columns in order; hidden ones get none.
        QVector<long> widths;
        ASSERT_TRUE(WlFitColWidths(WlTdLayoutId(WlSide::Customer, k.style), b.layout, widths)) << k.name;
        int next = 101;
        for (int i = 0; i < b.layout.count(); ++i) EXPECT_EQ(widths[i], b.layout.columns[i].width > 0 ? next++ : 0) << k.name << " " << i;
    }
    // A form run prints the visible columns at the form's widths, from its left margin.
    sys->AccInfo().FitPrint = true;
    bookPrintEnv().tdPaperKind = 1;
    FrmZBPrint d(sys, WlSide::Customer, true);
    d.keepPages = true;
    wholeYearOf(d, QStringLiteral("8822"));
    d.CombOut->setCurrentText(QStringLiteral("数量金额式"));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, tmp.filePath(QStringLiteral("qty.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& pb = d.lastBooks().at(0);
    ASSERT_TRUE(pb.job && pb.job->fitMode);
    QVector<double> x{100};
    for (int w = 101; w <= 113; ++w) x << x.last() + w;
    EXPECT_EQ(pb.columnX, x);
    const QString text = pdfText(tmp.filePath(QStringLiteral("qty.pdf")));
    for (const char* t : {"142.00", "852.00", "10.00", "12.00"}) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    d.done(0);
}

// The program's own forms of the customer and supplier books, on the continuous paper (kind 0)
// and on another maker's form (kind 1): every style prints every column, the balance amount of
// the lines, the month totals and the year totals among them.
TEST_F(WlPrint, TheProgramsOwnFormsPrintEveryColumnOfBothSides)
{
    c->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4 WHERE cexch_name = '美元'"));
    // 8822 (customers) and 8832 (suppliers): opening 710.00 = USD 100 × 7.1, 10 t; January debit
    // 142.00 (USD 20, 2 t); February credit 355.00 (USD 50, 5 t).
    for (const auto& [account, unitColumn, unit] : {std::tuple{"8822", "ccus_id", "C9901"}, std::tuple{"8832", "csup_id", "V9901"}}) {
        const bool cus = QLatin1String(unitColumn) == QLatin1String("ccus_id");
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, cexch_name, cmeasure)"
                                  " VALUES ('资产', ?, '外币往来', 1, 1, 1, ?, ?, '美元', '吨')"),
                   {QString::fromLatin1(account), cus ? 1 : 0, cus ? 0 : 1});
        const QVariantList lines[] = {{0, QVariant(), 0, 710, 0, 100, 0, 10, 0}, {1, QDate(2026, 1, 5), 7, 142, 0, 20, 0, 2, 0},
                                      {2, QDate(2026, 2, 6), 8, 0, 355, 0, 50, 0, 5}};
        for (const QVariantList& l : lines)
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, dbill_date, csign, isignseq, ino_id, inid, ibook, cdigest, ccode, %1,"
                                      " cexch_name, nfrat, md, mc, md_f, mc_f, nd_s, nc_s)"
                                      " VALUES (?, ?, '记', 1, ?, ?, 1, '外币', ?, ?, '美元', 7.1, ?, ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(unitColumn)),
                       {l[0], l[1], l[2], cus ? 1 : 2, QString::fromLatin1(account), QString::fromLatin1(unit), Money::fromUnits(l[3].toInt()).toDb(),
                        Money::fromUnits(l[4].toInt()).toDb(), Money::fromUnits(l[5].toInt()).toDb(),
                        Money::fromUnits(l[6].toInt()).toDb(), l[7], l[8]});
    }
    sys->AccInfo().FitPrint = true;
    bookPrintEnv().repPath = progFolder() + QStringLiteral("/rep");
    struct Case {
        const char* style;
        QStringList line, total; // January's line and its totals, left to right from the debit
    };
    const QList<Case> cases = {
        {"金额式", {"142\\.00", "借", "852\\.00"}, {"142\\.00", "借", "852\\.00"}},
        {"外币金额式", {"7\\.1000", "20\\.00", "142\\.00", "借", "120\\.00", "852\\.00"},
         {"20\\.00", "142\\.00", "借", "120\\.00", "7\\.1000", "852\\.00"}},
        {"数量金额式", {"142\\.00", "借", "852\\.00"}, {"2\\.00", "142\\.00", "借", "12\\.00", "10\\.00", "852\\.00"}},
    };
    for (int kind : {0, 1}) {
        bookPrintEnv().tdPaperKind = kind;
        c->Execute(QStringLiteral("DELETE FROM GL_mybooktype"));
        for (const schema::BookTypeValues& r : schema::builtinBookTypeRows(kind))
            c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(schema::bookTypeColumnList()), r);
        for (WlSide side : {WlSide::Customer, WlSide::Supplier}) {
            for (const Case& k : cases) {
                // Another maker's 数量金额式 form prints the unit prices beside the quantities.
                const bool priced = kind != 0 && QLatin1String(k.style) == QLatin1String("数量金额式");
                const QString trace = QStringLiteral("kind %1 %2 %3").arg(kind).arg(side == WlSide::Customer ? "customer" : "supplier",
                                                                                    QString::fromUtf8(k.style));
                SCOPED_TRACE(trace.toStdString());
                FrmZBPrint d(sys, side, true);
                d.keepPages = true;
                wholeYearOf(d, side == WlSide::Customer ? QStringLiteral("8822") : QStringLiteral("8832"));
                d.CombOut->setCurrentText(QString::fromUtf8(k.style));
                ui::clearShownMessages();
                const QString pdf = tmp.filePath(QStringLiteral("own.pdf"));
                ASSERT_EQ(d.run(BookPdf, pdf), 1);
                for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
                ASSERT_TRUE(d.lastBooks().at(0).job);
                EXPECT_TRUE(d.lastBooks().at(0).job->fitMode);
                const QString text = pdfText(pdf);
                QStringList line = k.line, total = k.total;
                if (priced) {
                    line = QStringList{"2\\.00", "10\\.00", "142\\.00", "10\\.00", "12\\.00", "借", "852\\.00"};
                    total = QStringList{"2\\.00", "142\\.00", "12\\.00", "10\\.00", "借", "852\\.00"};
                }
                // Only the continuous 外币金额式 form has a rate for the balance.
                if (kind != 0 && QLatin1String(k.style) == QLatin1String("外币金额式")) total.removeAll(QStringLiteral("7\\.1000"));
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("外币\\s.*") + line.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*$"),
                                                             QRegularExpression::MultilineOption)))
                    << text.toStdString();
                for (const char* row : {"本月合计", "本年累计"})
                    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(row) + QStringLiteral("\\s.*") + total.join(QStringLiteral("\\s+")) +
                                                                     QStringLiteral("\\s*$"),
                                                                 QRegularExpression::MultilineOption)))
                        << row << "\n" << text.toStdString();
                // February's credit leaves 497.00.
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("355\\.00.*借.*497\\.00\\s*$"), QRegularExpression::MultilineOption)))
                    << text.toStdString();
                d.done(0);
            }
        }
    }
}

// A set that prints its three-column books on continuous forms prints the multi-column books
// on plain paper all the same (there is no form for them): the grid with its captions, ruled,
// without the forms' notice.
TEST_F(WlPrint, MultiColumnBooksOfAFormSetPrintOnThePlainGrid)
{
    sys->AccInfo().FitPrint = true;
    bookPrintEnv().tdPaperKind = 1;
    c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                              " cfield_name, ifieldwidth) VALUES (30, 0, '客户三栏明细账', 100, 120, 3, '9,0', 50)"));
    FrmZBPrint d(sys, WlSide::Customer, false);
    d.keepPages = true;
    wholeYearOf(d, QStringLiteral("7740"));
    const QString pdf = tmp.filePath(QStringLiteral("dlfit.pdf"));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    ASSERT_TRUE(d.lastBooks().at(0).job);
    EXPECT_FALSE(d.lastBooks().at(0).job->fitMode);
    EXPECT_FALSE(d.lastBooks().at(0).job->captions.isEmpty());
    const QString text = pdfText(pdf);
    for (const char* s : {"科目7740多栏明细账", "月份：", "借方", "贷方", "余额", "774001(774001)", "70.00", "20.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    d.done(0);
}

} // namespace gl::test

namespace gl::test {

// The multi-column batch print of a parent with many sub-accounts (a page too narrow for all
// the columns): every voucher number whole in its cell ("记-0018", never cut to "记-00…"),
// with the amounts.
TEST_F(WlPrint, MultiColumnBatchPrintsWholeVoucherNumbers)
{
    for (int i = 3; i <= 14; ++i)
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson)"
                                  " VALUES ('资产', ?, ?, 2, 1, 1, 1, 0, 0, 0, 0)"),
                   {QStringLiteral("7740%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("部门项目往来明细%1").arg(i)});
    voucher(3, 18, {{QStringLiteral("774014"), QStringLiteral("C9901"), none(), none(), none(), 12345678, 0}});
    post(3);
    FrmZBPrint d(sys, WlSide::Customer, false);
    wholeYearOf(d, QStringLiteral("7740"));
    const QString pdf = tmp.filePath(QStringLiteral("dlvoucher.pdf"));
    ASSERT_EQ(d.run(BookPdf, pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    for (const char* s : {"记-0004", "记-0005", "记-0018", "70.00", "20.00", "12,345,678.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    d.done(0);
}

// 全部 printed on a computer without a printer: the PDF file asked for is proposed under the
// name of the first book printed (科目7740三栏明细账), not the last (科目8821...).
TEST_F(WlPrint, BatchPrintIsNamedAfterTheFirstBook)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    FrmZBPrint d(sys, WlSide::Customer, true);
    d.Combkm->setCurrentIndex(0); // 全部
    d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
    d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
    const QString pdf = tmp.filePath(QStringLiteral("run.pdf"));
    {
        PdfFileChoice choice(pdf);
        EXPECT_EQ(d.run(BookPrinter), 4);
        EXPECT_EQ(choice.proposed(), QStringLiteral("科目7740三栏明细账.pdf"));
    }
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("科目7740三栏明细账")) && text.contains(QStringLiteral("科目8821三栏明细账"))) << text.toStdString();
    d.done(0);
}

} // namespace gl::test

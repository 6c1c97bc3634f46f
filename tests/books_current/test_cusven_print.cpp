// Print of the customer and supplier reports through their report rows: the heading's print
// table, a missing row, paper and orientation of the row and what a print and a page set-up
// keep there, the client table, the output's captions, and the windows that print so.
#include "BookPrintScope.h"
#include "CurrentFixture.h"
#include "PdfFileChoice.h"
#include "PdfText.h"

#include "books/current/WlBookPrint.h"
#include "books/current/WlCusVenPrint.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookGrid.h"
#include "common/StartupUpgrades.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"

#include <QComboBox>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace gl::books;
using namespace gl::books::current;

namespace gl::test {

class CusVenPrintTest : public CurrentEnv {
protected:
    QTemporaryDir tmp;
    std::unique_ptr<BookPrintScope> scope;
    print::PrintTableData grid{3};

    void SetUp() override
    {
        CurrentEnv::SetUp();
        if (HasFatalFailure()) return;
        scope = std::make_unique<BookPrintScope>(tmp);
        bookPrintEnv().accConn = c;
        ClearPrnCaption();
        for (int i = 0; i < 3; ++i) grid.setColWidth(i, 1800);
        grid.addRow({QStringLiteral("C9901"), QStringLiteral("甲公司"), QStringLiteral("1,000.00")});
        grid.addRow({QStringLiteral("C9902"), QStringLiteral("乙公司"), QStringLiteral("200.00")});
    }
    void TearDown() override
    {
        print::RTPrn::setDialogScript({});
        common::CloseClientPrintDb();
        scope.reset();
        ClearPrnCaption();
        CurrentEnv::TearDown();
    }
    CusVenPrintJob job()
    {
        CusVenPrintJob j;
        j.book.tableKey = QStringLiteral("CvTest");
        j.book.formatKey = QStringLiteral("CvTest");
        j.book.head.insert(QStringLiteral("Header"), QStringLiteral("测试余额表"));
        j.book.grid = &grid;
        j.book.docName = QStringLiteral("测试余额表");
        return j;
    }
    QVariant row(int n, const QString& col)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?").arg(col), {n});
    }
    void setRow(int n, const QString& sets, const QVariantList& values)
    {
        QVariantList p = values;
        p << n;
        c->Execute(QStringLiteral("UPDATE PrintEx SET %1 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(sets), p);
    }
    static bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
    QVariantMap printTable()
    {
        PrintLocalDb db(tmp.filePath(QStringLiteral("print.db")));
        const auto rows = db.rows(QStringLiteral("SELECT * FROM print"));
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }
    // Width and height of the PDF's first page in points.
    static QSizeF pageSize(const QString& pdf)
    {
        const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& m : ui::shownMessages()) out << m.text;
        return out;
    }
};

// The heading's one row: a period text of four characters or one that is no date stays, a
// date is printed "yyyy.mm.dd"; str1 is cut to 70 characters, ItemStr2 kept whole; the
// company, the operator and today filled in; the heading is empty after the run.
TEST_F(CusVenPrintTest, PrintTableTakesTheHeadingAndTheHeadingIsSpent)
{
    struct Case {
        const char* sDate;
        const char* stored;
    };
    const Case cases[] = {{"2026", "2026"}, {"2026-03-05", "2026.03.05"}, {"2026/3/5", "2026.03.05"},
                          {"月份：2026.01-2026.03", "月份：2026.01-2026.03"}, {"", ""}};
    const QString longStr1 = QString(100, QChar(u'额'));
    const QString longItem = QString(150, QChar(u'甲'));
    print::RTPrn ctl;
    for (const Case& k : cases) {
        gPrnCaption.Caption = QStringLiteral("客户科目余额表");
        gPrnCaption.ItemName2 = QStringLiteral("客户：");
        gPrnCaption.ItemStr2 = longItem;
        gPrnCaption.sDate = QString::fromUtf8(k.sDate);
        gPrnCaption.str1 = longStr1;
        gPrnCaption.Exch = QStringLiteral("币种：人民币");
        CusVenPrintJob j = job();
        j.exportFile = tmp.filePath(QStringLiteral("out.csv"));
        EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, j, 3, CusVenDataOut), 0);
        const QVariantMap r = printTable();
        EXPECT_EQ(r.value(QStringLiteral("sdate")).toString(), QString::fromUtf8(k.stored)) << k.sDate;
        EXPECT_EQ(r.value(QStringLiteral("str1")).toString(), longStr1.left(70));
        EXPECT_EQ(r.value(QStringLiteral("itemstr2")).toString(), longItem);
        EXPECT_EQ(r.value(QStringLiteral("caption")).toString(), QStringLiteral("客户科目余额表"));
        EXPECT_EQ(r.value(QStringLiteral("exch")).toString(), QStringLiteral("币种：人民币"));
        EXPECT_EQ(r.value(QStringLiteral("dw")).toString(), sys->AccInfo().UnitName);
        EXPECT_EQ(r.value(QStringLiteral("p_n")).toString(), sys->CurUser().Name);
        EXPECT_EQ(r.value(QStringLiteral("p_date")).toString(), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        EXPECT_TRUE(r.value(QStringLiteral("yyy")).toString().isEmpty());
        EXPECT_TRUE(gPrnCaption.Caption.isEmpty() && gPrnCaption.ItemStr2.isEmpty() && gPrnCaption.str1.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("out.csv"))));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// No report row: the message, nothing printed, no dialog, the heading kept for the window.
TEST_F(CusVenPrintTest, MissingRowSaysSoAndPrintsNothing)
{
    c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 3"));
    int dialogs = 0;
    print::RTPrn::setDialogScript([&](QDialog*) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    struct Case {
        int action;
        bool failed; // the result says the print did not go out
    };
    for (const Case k : {Case{CusVenPrint, true}, Case{CusVenPreview, false}, Case{CusVenDataOut, false}, Case{CusVenPageSetup, false}}) {
        ui::clearShownMessages();
        gPrnCaption.Caption = QStringLiteral("客户科目余额表");
        print::RTPrn ctl;
        CusVenPrintJob j = job();
        j.exportFile = tmp.filePath(QStringLiteral("none.csv"));
        const int rc = PrintCusVenBook(*sys, nullptr, ctl, j, 3, k.action);
        EXPECT_EQ(rc != 0, k.failed) << k.action;
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.action;
        const ui::ShownMessage m = ui::shownMessages().first();
        EXPECT_EQ(m.text, QStringLiteral("未找到打印模版，请检查！"));
        EXPECT_EQ(m.title, QStringLiteral("提示信息"));
        EXPECT_EQ(m.style & 0x70, ui::vbExclamation);
        EXPECT_EQ(gPrnCaption.Caption, QStringLiteral("客户科目余额表"));
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("none.csv"))));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("print.db"))));
}

// The row's paper and orientation go out; after a print only what changed is written back
// (a stale user-defined size stays while the paper is the same).
TEST_F(CusVenPrintTest, RowPaperAndOrientationPrintAndAPrintKeepsOnlyChanges)
{
    struct Case {
        QVariant paper, orientation, width, height;
        double w, h;              // page in points
        const char* keptPaper;    // cPaperType after the print
        int keptOrientation;
        bool widthKept;           // iSelfDefWidth still as before (not written)
    };
    const QVariant none(QMetaType::fromType<QString>());
    const QVariant noInt(QMetaType::fromType<qlonglong>());
    const Case cases[] = {
        {QStringLiteral("9"), 1, 123, noInt, 841.9, 595.3, "9", 1, true},        // A4 landscape, nothing written
        {QStringLiteral("8"), 0, 123, noInt, 841.9, 1190.6, "8", 0, true},       // A3 portrait
        {QStringLiteral("256"), 0, 1000, 1500, 283.5, 425.2, "256", 0, true},    // 100 x 150 mm
        {none, noInt, 123, noInt, 595.3, 841.9, "9", 0, false},                  // nothing stored: the set-up's paper, kept now
    };
    int n = 0;
    for (const Case& k : cases) {
        setRow(3, QStringLiteral("cPaperType = ?, bOrientation = ?, iSelfDefWidth = ?, iSelfDefHeight = ?"),
               {k.paper, k.orientation, k.width, k.height});
        const QString pdf = tmp.filePath(QStringLiteral("p%1.pdf").arg(n++));
        PdfFileChoice choice(pdf);
        print::RTPrn ctl;
        gPrnCaption.Caption = QStringLiteral("客户科目余额表");
        EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 3, CusVenPrint), 0);
        const QSizeF size = pageSize(pdf);
        EXPECT_NEAR(size.width(), k.w, 1.5) << n;
        EXPECT_NEAR(size.height(), k.h, 1.5) << n;
        EXPECT_EQ(row(3, QStringLiteral("cPaperType")).toString(), QString::fromUtf8(k.keptPaper)) << n;
        EXPECT_EQ(row(3, QStringLiteral("bOrientation")).toInt(), k.keptOrientation) << n;
        const QVariant width = row(3, QStringLiteral("iSelfDefWidth"));
        if (k.widthKept) {
            EXPECT_EQ(width.toString(), k.width.toString()) << n;
        } else {
            EXPECT_TRUE(isNull(width)) << n << " " << width.toString().toStdString();
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A row that names its head and tail templates prints them filled from table "print"; a row
// without them prints the window's own head.
TEST_F(CusVenPrintTest, RowTemplatesPrintTheHeadingOfThePrintTable)
{
    struct Case {
        const char* head;
        bool fromPrintTable;
    };
    int n = 0;
    for (const Case k : {Case{"printdef", true}, Case{"", false}}) {
        setRow(3, QStringLiteral("cResPathHead = ?, cResPathtail = ?"), {QString::fromUtf8(k.head), QString::fromUtf8(k.head)});
        gPrnCaption.Caption = QStringLiteral("客户科目余额表");
        gPrnCaption.ItemName2 = QStringLiteral("客户：");
        gPrnCaption.ItemStr2 = QStringLiteral("甲公司");
        gPrnCaption.sDate = QStringLiteral("2026-03-05");
        const QString pdf = tmp.filePath(QStringLiteral("t%1.pdf").arg(n++));
        PdfFileChoice choice(pdf);
        print::RTPrn ctl;
        EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 3, CusVenPrint), 0);
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.contains(QStringLiteral("客户科目余额表")), k.fromPrintTable) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("客户：甲公司")), k.fromPrintTable) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("2026.03.05")), k.fromPrintTable) << text.toStdString();
        // The window's own head names its book.
        EXPECT_EQ(text.contains(QStringLiteral("测试余额表")), !k.fromPrintTable) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("甲公司")));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The page set-up keeps paper and orientation in the row: a printed size clears the
// user-defined one; the same answer again writes nothing; a cancel keeps the row.
TEST_F(CusVenPrintTest, PageSetupKeepsPaperAndOrientationInTheRow)
{
    setRow(4, QStringLiteral("cPaperType = ?, bOrientation = ?, iSelfDefWidth = ?, iSelfDefHeight = ?"),
           {QStringLiteral("256"), 0, 1000, 1500});
    bool accept = true;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        auto* dlg = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg || !accept) return int(QDialog::Rejected);
        dlg->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(20, 15, 10, 5),
                                                  QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    print::RTPrn ctl;
    EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 4, CusVenPageSetup), 0);
    EXPECT_EQ(row(4, QStringLiteral("cPaperType")).toString(), QStringLiteral("8"));
    EXPECT_EQ(row(4, QStringLiteral("bOrientation")).toInt(), 1);
    EXPECT_TRUE(isNull(row(4, QStringLiteral("iSelfDefWidth"))));
    EXPECT_TRUE(isNull(row(4, QStringLiteral("iSelfDefHeight"))));
    // The same paper again: the row is not written (a size put there meanwhile stays).
    setRow(4, QStringLiteral("iSelfDefWidth = ?"), {77});
    EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 4, CusVenPageSetup), 0);
    EXPECT_EQ(row(4, QStringLiteral("iSelfDefWidth")).toInt(), 77);
    // Cancelled: nothing kept.
    setRow(4, QStringLiteral("cPaperType = ?, bOrientation = ?"), {QStringLiteral("9"), 0});
    accept = false;
    EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 4, CusVenPageSetup), 0);
    EXPECT_EQ(row(4, QStringLiteral("cPaperType")).toString(), QStringLiteral("9"));
    EXPECT_EQ(row(4, QStringLiteral("bOrientation")).toInt(), 0);
    EXPECT_TRUE(gPrnCaption.Caption.isEmpty());
}

// Print settings on the workstation: the login gives the client table the report rows, the
// print reads them there and keeps what it prints there, not on the server.
TEST_F(CusVenPrintTest, ClientTableHoldsTheRowsWhenPrintSettingsLiveThere)
{
    common::OpenClientPrintDb(QStringLiteral("001"), tmp.filePath(QStringLiteral("client.db")));
    common::ClientPrintDb& cp = common::clientPrintDb();
    ASSERT_TRUE(cp.gPrnDb);
    common::RunStartupUpgrades(*c, nullptr, cp.gPrnDb.get());
    const QString t = cp.gstrPrintExTable;
    QStringList numbers;
    for (const QVariantMap& r : cp.gPrnDb->rows(QStringLiteral("SELECT ntablenum FROM %1 WHERE cSystemName = 'AR' ORDER BY ntablenum").arg(t)))
        numbers << r.value(QStringLiteral("ntablenum")).toString();
    EXPECT_EQ(numbers, (QStringList{"3", "4", "5", "7", "15", "16", "17", "22"}));
    sys->AccInfo().PrnOnClient = true;
    cp.gPrnDb->exec(QStringLiteral("UPDATE %1 SET bOrientation = 1 WHERE cSystemName = 'AR' AND ntablenum = 3").arg(t));
    c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 3"));
    const QString pdf = tmp.filePath(QStringLiteral("client.pdf"));
    PdfFileChoice choice(pdf);
    print::RTPrn ctl;
    EXPECT_EQ(PrintCusVenBook(*sys, nullptr, ctl, job(), 3, CusVenPrint), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    const QSizeF size = pageSize(pdf);
    EXPECT_GT(size.width(), size.height());
    const auto kept = cp.gPrnDb->rows(QStringLiteral("SELECT cPaperType, bOrientation FROM %1 WHERE cSystemName = 'AR' AND ntablenum = 3").arg(t));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].value(QStringLiteral("cpapertype")).toString(), QStringLiteral("9"));
    EXPECT_EQ(kept[0].value(QStringLiteral("borientation")).toInt(), 1);
    EXPECT_FALSE(row(3, QStringLiteral("cPaperType")).isValid());
}

// The output's columns: the shown ones, named by their two captions (one when both say the
// same), the second and later "方向" numbered with their grid column, numbers by caption.
TEST_F(CusVenPrintTest, OutputColumnsCaptionsKindsAndWidths)
{
    print::PrintTableData g(8, 2);
    g.addRow({"科目", "方向", "期初余额", "隐藏", "方向", "借方勾对金额", "摘要", "本期"});
    g.addRow({"科目", "方向", "金额", "隐藏", "方向", "借方勾对金额", "摘要", "数量"});
    g.addRow({"8820", "借", "1,000.00", "x", "贷", "30.00", "期初", "3"});
    const int widths[] = {1800, 450, 1890, 0, 450, 1800, 2700, 900};
    for (int i = 0; i < 8; ++i) g.setColWidth(i, widths[i]);
    CusVenPrintJob j;
    const QVector<CusVenExportCol> cols = CusVenExportColumns(g, nullptr, j);
    struct Want {
        int col;
        const char* caption;
        long kind, width;
    };
    const Want want[] = {{0, "科目", 10, 20}, {1, "方向", 10, 5}, {2, "期初余额金额", 5, 21}, {4, "方向4", 10, 5},
                         {5, "借方勾对金额", 5, 20}, {6, "摘要", 10, 30}, {7, "本期数量", 5, 10}};
    ASSERT_EQ(cols.size(), int(std::size(want)));
    for (int i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].gridCol, want[i].col) << i;
        EXPECT_EQ(cols[i].caption, QString::fromUtf8(want[i].caption)) << i;
        EXPECT_EQ(cols[i].kind, want[i].kind) << i;
        EXPECT_EQ(cols[i].width, want[i].width) << i;
    }
    // Named by the top caption only; a column the window names a number.
    j.topCaptionOnly = true;
    j.numericCols = {6};
    const QVector<CusVenExportCol> top = CusVenExportColumns(g, nullptr, j);
    EXPECT_EQ(top[2].caption, QStringLiteral("期初余额"));
    EXPECT_EQ(top[5].kind, 5);
}

// The balance table and the detail ledger print through their report rows: without the row
// 打印 says so and prints nothing; with it the print takes the row's orientation and the
// print table the window's heading.
TEST_F(CusVenPrintTest, BookWindowsPrintThroughTheirReportRows)
{
    struct Case {
        int kind, report;
        const char* caption, *itemName1, *itemName2, *datePrefix;
    };
    const Case cases[] = {{1, 3, "客户科目余额表", "科目：", "", "月份："}, {21, 4, "客户科目明细账", "科目：", "", "期间："}};
    for (const Case& k : cases) {
        WlCond wc;
        wc.kind = k.kind;
        wc.account = QStringLiteral("8820");
        wc.monthFrom = 1;
        wc.monthTo = 2;
        WlBookWindow w(sys, wc);
        w.show();
        EXPECT_EQ(w.reportNumber(), k.report);
        const QString pdf = tmp.filePath(QStringLiteral("w%1.pdf").arg(k.kind));
        PdfFileChoice choice(pdf);
        c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {k.report});
        ui::clearShownMessages();
        w.runCommand(QStringLiteral("rPrint"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("未找到打印模版，请检查！")}) << k.kind;
        EXPECT_FALSE(QFile::exists(pdf));

        c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cResPathHead, cResPathtail, bOrientation) "
                                  "VALUES ('AR', ?, 2, '', '', 1)"),
                   {k.report});
        ui::clearShownMessages();
        w.runCommand(QStringLiteral("rPrint"));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(pdf)) << k.kind;
        const QSizeF size = pageSize(pdf);
        EXPECT_GT(size.width(), size.height()) << k.kind;
        // The print names what the window names.
        EXPECT_TRUE(pdfText(pdf).contains(w.windowTitle())) << k.kind;
        const QVariantMap r = printTable();
        EXPECT_TRUE(r.value(QStringLiteral("caption")).toString().endsWith(QString::fromUtf8(k.caption)))
            << r.value(QStringLiteral("caption")).toString().toStdString();
        EXPECT_EQ(r.value(QStringLiteral("itemname1")).toString(), QString::fromUtf8(k.itemName1));
        EXPECT_TRUE(r.value(QStringLiteral("itemstr1")).toString().contains(QStringLiteral("8820")))
            << r.value(QStringLiteral("itemstr1")).toString().toStdString();
        EXPECT_TRUE(r.value(QStringLiteral("sdate")).toString().startsWith(QString::fromUtf8(k.datePrefix)))
            << r.value(QStringLiteral("sdate")).toString().toStdString();
        EXPECT_TRUE(gPrnCaption.Caption.isEmpty());
    }
}

// The batch print of the books: without the row of the three-column books the run says so
// once and prints nothing; with it every book goes out in the row's orientation.
TEST_F(CusVenPrintTest, BatchPrintGoesThroughTheBooksRow)
{
    bookPrintEnv().repPath = tmp.path();
    const QString pdf = tmp.filePath(QStringLiteral("batch.pdf"));
    auto run = [&] {
        FrmZBPrint d(sys, WlSide::Customer, true);
        d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8820")));
        d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
        d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
        ui::clearShownMessages();
        const int sent = d.run(BookPdf, pdf);
        d.done(0);
        return sent;
    };
    c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 16"));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("未找到打印模版，请检查！")});
    EXPECT_FALSE(QFile::exists(pdf));
    // Closing the dialog keeps its margins in a row it makes; the row then prints.
    setRow(16, QStringLiteral("ititleres = ?, bOrientation = ?"), {2, 1});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    const QSizeF size = pageSize(pdf);
    EXPECT_GT(size.width(), size.height());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("客户：C9901 甲公司")));
    EXPECT_EQ(printTable().value(QStringLiteral("strtop")).toString(), kCusVenBatchTop);
    EXPECT_TRUE(gPrnCaption.strtop.isEmpty());

    // 设置 on plain paper: the row keeps the paper and orientation chosen, and the books go out on them.
    {
        FrmZBPrint d(sys, WlSide::Customer, true);
        print::RTPrn::setDialogScript([](QDialog* dlg) {
            auto* ps = qobject_cast<QPageSetupDialog*>(dlg);
            if (!ps) return int(QDialog::Rejected);
            ps->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(20, 15, 10, 5),
                                                     QPageLayout::Millimeter));
            return int(QDialog::Accepted);
        });
        d.cmdSet->click();
        print::RTPrn::setDialogScript({});
        d.done(0);
    }
    EXPECT_EQ(row(16, QStringLiteral("cPaperType")).toString(), QStringLiteral("8"));
    EXPECT_EQ(row(16, QStringLiteral("bOrientation")).toInt(), 0);
    EXPECT_EQ(run(), 1);
    const QSizeF a3 = pageSize(pdf);
    EXPECT_NEAR(a3.width(), 841.9, 1.5);
    EXPECT_NEAR(a3.height(), 1190.6, 1.5);
}

} // namespace gl::test

namespace gl::test {

// A balance table whose total passes ten million prints every figure whole, the total as
// the window shows it.
TEST_F(CusVenPrintTest, TotalsAboveTenMillionPrintWhole)
{
    voucher(3, 2, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q1"), QStringLiteral("Q01"), QStringLiteral("张三"),
                    12345678, 0}});
    post(3);
    startSession();
    WlCond wc;
    wc.kind = 1;
    wc.account = QStringLiteral("8820");
    wc.monthFrom = 1;
    wc.monthTo = 3;
    WlBookWindow w(sys, wc);
    w.show();
    QStringList figures;
    for (const BookRow& r : w.grid()->bookRows())
        for (const QString& cell : r.cells)
            if (cell.contains(QStringLiteral("12,3"))) figures << cell;
    ASSERT_FALSE(figures.isEmpty());
    const QString pdf = tmp.filePath(QStringLiteral("big.pdf"));
    PdfFileChoice choice(pdf);
    w.runCommand(QStringLiteral("rPrint"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    for (const QString& f : figures) EXPECT_TRUE(text.contains(f)) << f.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
}

} // namespace gl::test

// The print-preview control: pages, bands, captions, paper, errors, preview and export.
#include "PreviewPages.h"
#include "PrintTestUtil.h"
#include "ProgFolder.h"
#include "platform/print/PrintEngine.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/MsgBox.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::print;
using namespace gl::test;

namespace {

// A three-column ledger: 月 日 | 凭证号 | 摘要 | 借方 金额 | 贷方 金额 | 方向 | 余额 金额.
struct Book {
    PrintTableData grid{8, 0};
    PrintHeaderData header;
    Book(int rows)
    {
        header.bottom = {"月", "日", "凭证号", "摘要", "金额", "金额", "方向", "金额"};
        header.items = {{"2026年", 0, 1}, {"借方", 4, 4}, {"贷方", 5, 5}, {"余额", 7, 7}};
        const int widths[8] = {400, 400, 900, 2600, 1500, 1500, 500, 1500};
        for (int c = 0; c < 8; ++c) grid.setColWidth(c, widths[c]);
        for (int c : {4, 5, 7}) grid.setColAlignment(c, Qt::AlignRight);
        long total = 0;
        for (int i = 1; i < rows; ++i) {
            total += i * 100;
            grid.addRow({"01", QString::number(i % 28 + 1), QStringLiteral("记-%1").arg(i), QStringLiteral("摘要行%1").arg(i),
                         QStringLiteral("%1.00").arg(i * 100), "", "借", ""});
        }
        grid.addRow({"", "", "", "合计", QLocale(QLocale::English).toString(double(total), 'f', 2), "", "", ""});
    }
};

class RTPrnTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString headDb, tpl;
    void SetUp() override
    {
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        headDb = dir.filePath("print.db");
        tpl = dir.filePath("rep/book.rep");
        writeHeadTable(headDb, "BookHead", {"Caption", "sDate", "p_n"}, {"总账测试账簿", "2026.01", "张三"});
        writeFile(tpl, kBookTemplate);
    }
    void TearDown() override
    {
        ui::clearMessageScript();
        RTPrn::setDialogScript({});
    }
    void bind(RTPrn& c, const Book& b)
    {
        c.objrtpBodyGrid = &b.grid;
        c.objrtpHeader = &b.header;
        c.strrtpTempBase = headDb;
        c.strrtpTitleTempletFile = tpl;
        c.strrtpTailTempletFile = tpl;
        c.strrtpTitleTempTable = "BookHead";
        c.strrtpTailTempTable = "BookHead";
        c.lngrtpStressOrPagedFlag = 1;
    }
};

} // namespace

TEST_F(RTPrnTest, TwoPageBookToPdfWithBandsCaptionsAndTotal)
{
    Book b(50);
    RTPrn c;
    bind(c, b);
    c.lngrtpBodyRows = 30;
    const QString pdf = dir.filePath("book.pdf");
    ASSERT_EQ(c.rtpPrintToPdf(pdf), 0);
    EXPECT_EQ(c.lastPageCount(), 2);
    EXPECT_EQ(pdfPages(pdf), 2);

    const QString p1 = pdfText(pdf, 1), p2 = pdfText(pdf, 2);
    for (const QString& page : {p1, p2}) {
        EXPECT_TRUE(page.contains("总账测试账簿")) << page.toStdString();
        EXPECT_TRUE(page.contains("凭证号") && page.contains("借方") && page.contains("2026年") && page.contains("余额"));
        EXPECT_TRUE(page.contains("制表：张三"));
    }
    EXPECT_TRUE(p1.contains("第1页 共2页"));
    EXPECT_TRUE(p1.contains("摘要行30"));
    EXPECT_FALSE(p1.contains("摘要行31"));
    EXPECT_TRUE(p2.contains("摘要行31"));
    EXPECT_TRUE(p2.contains("合计") && p2.contains("122,500.00")) << p2.toStdString();
    EXPECT_TRUE(p2.contains("第2页 共2页"));
}

TEST_F(RTPrnTest, StartPageNumberAndHiddenRows)
{
    Book b(36);
    for (int r = 0; r < 6; ++r) b.grid.setRowHeight(r, 0);
    RTPrn c;
    bind(c, b);
    c.lngrtpBodyRows = 30;
    const QString pdf = dir.filePath("hidden.pdf");
    ASSERT_EQ(c.rtpPrintToPdf(pdf), 0);
    EXPECT_EQ(pdfPages(pdf), 2); // rows of height 0 printed while the flag is off

    c.brtpDelRowHeightIs0 = true;
    c.lngrtpStartPageNo = 5;
    ASSERT_EQ(c.rtpPrintToPdf(pdf), 0);
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_FALSE(text.contains("摘要行3\n"));
    EXPECT_TRUE(text.contains("摘要行7"));
    EXPECT_TRUE(text.contains("第5页 共5页"));
}

TEST_F(RTPrnTest, WideBodyGoesOnPagesAcrossWithRepeatedColumns)
{
    Book b(10);
    RTPrn c;
    bind(c, b);
    c.lngrtpPaperSize = 11; // A5 portrait: the eight columns do not fit
    c.lngrtpBodyRepeatBegin = 0;
    c.lngrtpBodyRepeatEnd = 3;
    PrintJob job;
    ASSERT_EQ(c.buildJob(job), 0);
    PrintEngine eng(job);
    ASSERT_EQ(eng.prepare(), 0);
    ASSERT_GE(eng.columnBands().size(), 2);
    QVector<int> seen(8, 0);
    for (const auto& band : eng.columnBands()) {
        for (int r : {0, 1, 2, 3}) EXPECT_TRUE(band.contains(r));
        for (int col : band) ++seen[col];
    }
    for (int col = 4; col < 8; ++col) EXPECT_EQ(seen[col], 1) << col;
    EXPECT_EQ(eng.pageCount(), eng.columnBands().size());

    job.paged = false; // narrowed to one page instead
    PrintEngine narrow(job);
    ASSERT_EQ(narrow.prepare(), 0);
    EXPECT_EQ(narrow.columnBands().size(), 1);
}

// Pages across of a wide book: the listed columns (a name and, apart from it, a row's kind) on
// every page; an account's columns under their common caption on one page together; a group
// wider than a page alone is split. A body narrowed to one page leaves its empty columns out.
TEST(PrintEngineBands, ListedColumnsRepeatAndGroupsStayWhole)
{
    // Columns: 0 name, 1 a project detail, 2 kind, then five accounts of three columns each.
    PrintJob job; // A4 portrait: 190 mm between the margins
    QStringList top{"名称", "负责人", "统计方式"}, bottom = top;
    job.colWidths = {400, 200, 150};
    for (int g = 0; g < 5; ++g)
        for (const char* m : {"数量", "外币", "金额"}) {
            top << QStringLiteral("科目%1").arg(g);
            bottom << QString::fromUtf8(m);
            job.colWidths << 300;
        }
    job.captions = {top, bottom};
    QStringList row;
    for (int c = 0; c < job.colWidths.size(); ++c) row << QStringLiteral("字");
    job.rows = {row, row};
    job.repeatCols = {2, 0};
    PrintEngine eng(job);
    ASSERT_EQ(eng.prepare(), 0);
    const auto& bands = eng.columnBands();
    ASSERT_GE(bands.size(), 3);
    int withDetail = 0;
    for (const QVector<int>& b : bands) {
        EXPECT_TRUE(b.contains(0) && b.contains(2)) << b.size();
        withDetail += b.contains(1);
        for (int g = 0; g < 5; ++g) {
            const int first = 3 + 3 * g;
            EXPECT_EQ(b.contains(first), b.contains(first + 1)) << g;
            EXPECT_EQ(b.contains(first), b.contains(first + 2)) << g;
        }
    }
    EXPECT_EQ(withDetail, 1);

    // A group wider than the room a page leaves goes over two pages.
    PrintJob wide = job;
    for (int c = 3; c < 6; ++c) wide.colWidths[c] = 600;
    PrintEngine split(wide);
    ASSERT_EQ(split.prepare(), 0);
    int holding = 0;
    for (const QVector<int>& b : split.columnBands()) holding += b.contains(3) || b.contains(5);
    EXPECT_EQ(holding, 2);

    // Frozen columns wider than half the paper still go on every page while the widest other
    // column fits beside them; with no room for it they give way instead of failing the print.
    struct Frozen { double nameWidth; bool onEveryPage; };
    for (const Frozen f : {Frozen{1400, true}, Frozen{1700, false}}) {
        PrintJob frozen = job;
        frozen.colWidths[0] = f.nameWidth;
        PrintEngine eng(frozen);
        ASSERT_EQ(eng.prepare(), 0) << f.nameWidth;
        ASSERT_GE(eng.columnBands().size(), 2) << f.nameWidth;
        for (const QVector<int>& b : eng.columnBands().mid(1)) EXPECT_EQ(b.contains(0), f.onEveryPage) << f.nameWidth;
    }

    // Narrowed to one page: the columns that are empty on every row are not printed.
    PrintJob narrow = job;
    narrow.paged = false;
    narrow.dropEmptyCols = true;
    for (QStringList& r : narrow.rows)
        for (int c = 6; c < r.size(); ++c) r[c].clear();
    PrintEngine one(narrow);
    ASSERT_EQ(one.prepare(), 0);
    ASSERT_EQ(one.columnBands().size(), 1);
    EXPECT_EQ(one.columnBands().first(), (QVector<int>{0, 1, 2, 3, 4, 5}));
}

// Columns read together go on one page across even under a single caption row: 方向 beside its
// balance (before it, or after it when it comes last), a debit column beside its credit column.
TEST(PrintEngineBands, DirectionAndDebitCreditStayBesideTheirPartners)
{
    struct Case {
        const char* what;
        QStringList captions;
        QVector<double> widths; // A4 portrait: 1200 beside the repeated first column
        QVector<QVector<int>> bands;
    };
    const Case cases[] = {
        {"direction before its balance", {"摘要", "借方", "贷方", "方向", "余额"}, {700, 400, 400, 300, 500}, {{0, 1, 2}, {0, 3, 4}}},
        {"direction after the last balance", {"摘要", "借方", "贷方", "余额", "方向"}, {700, 300, 300, 500, 300}, {{0, 1, 2}, {0, 3, 4}}},
        {"a period's debit and credit", {"摘要", "期初余额", "本期借方发生", "本期贷方发生"}, {700, 300, 500, 500}, {{0, 1}, {0, 2, 3}}},
    };
    for (const Case& k : cases) {
        PrintJob job;
        job.colWidths = k.widths;
        job.captions = {k.captions};
        job.rows = {QStringList(k.captions.size(), QStringLiteral("字"))};
        job.repeatBegin = job.repeatEnd = 0;
        PrintEngine eng(job);
        ASSERT_EQ(eng.prepare(), 0) << k.what;
        EXPECT_EQ(eng.columnBands(), k.bands) << k.what;
    }
}

// A caption on paper wraps between its words, never inside one.
TEST(CaptionFit, PaperBreaksBetweenWords)
{
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(23622);
    device.setDotsPerMeterY(23622);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(9);
    const QFontMetricsF fm(f, &device);
    const double ch = fm.horizontalAdvance(QStringLiteral("国"));
    struct Case { const char* text; int chars; QStringList lines; };
    const Case cases[] = {
        {"本期借方发生", 5, {"本期借方", "发生"}},
        {"本期借方发生", 3, {"本期", "借方", "发生"}},
        {"项目分类及项目名称", 4, {"项目分类", "及项目", "名称"}},
        {"外币贷方金额(美元)", 6, {"外币贷方金额", "(美元)"}},
    };
    for (const Case& k : cases) {
        const ui::HeadingFit fit = ui::fitHeading(QString::fromUtf8(k.text), f, &device, ch * k.chars + 0.5, fm.height() * 3.2, false);
        EXPECT_EQ(fit.lines, k.lines) << k.text;
        EXPECT_EQ(fit.font.pointSizeF(), 9) << k.text;
    }
    // Too narrow for a word: its characters one above the other where the cell is high enough,
    // else smaller, the word whole.
    const ui::HeadingFit stacked = ui::fitHeading(QStringLiteral("方向"), f, &device, ch * 1.5, fm.height() * 2.2, false);
    EXPECT_EQ(stacked.lines, (QStringList{QStringLiteral("方"), QStringLiteral("向")}));
    EXPECT_EQ(stacked.font.pointSizeF(), 9);
    const ui::HeadingFit small = ui::fitHeading(QStringLiteral("方向"), f, &device, ch * 1.5, fm.height() * 1.2, false);
    EXPECT_EQ(small.lines, QStringList{QStringLiteral("方向")});
    EXPECT_LT(small.font.pointSizeF(), 9);
}

TEST_F(RTPrnTest, PaperSizesAndOrientation)
{
    Book b(5);
    RTPrn c;
    bind(c, b);
    const QString pdf = dir.filePath("paper.pdf");
    struct Case { long paper, orient, len, wid; QString size; } cases[] = {
        {9, 0, 0, 0, "595 x 842 pts"},    // A4
        {9, 1, 0, 0, "842 x 595 pts"},    // A4 landscape
        {8, 0, 0, 0, "842 x 1191 pts"},   // A3
        {256, 0, 3830, 2930, "831 x 1086 pts"}, // custom 293 x 383 mm
        {256, 1, 3830, 2930, "1086 x 831 pts"},
    };
    for (const Case& k : cases) {
        c.lngrtpPaperSize = k.paper;
        c.lngrtpPaperOrient = k.orient;
        c.rtpSetSelfDefPaper2(k.len, k.wid);
        ASSERT_EQ(c.rtpPrintToPdf(pdf), 0) << k.paper;
        const QString info = runTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(k.size)) << k.paper << " " << info.toStdString();
    }
}

TEST_F(RTPrnTest, ResultCodesOfBadSettings)
{
    Book b(5);
    const QString broken = dir.filePath("rep/broken.rep");
    writeFile(broken, "<rep><head height=\"x\"></head></rep>");
    struct Case { const char* what; std::function<void(RTPrn&)> set; long code; } cases[] = {
        {"unknown paper", [](RTPrn& c) { c.lngrtpPaperSize = 77; }, 28},
        {"custom paper without size", [](RTPrn& c) { c.lngrtpPaperSize = 256; }, 21},
        {"missing template", [&](RTPrn& c) { c.strrtpTitleTempletFile = dir.filePath("rep/none.rep"); }, -100},
        {"broken template", [&](RTPrn& c) { c.strrtpTailTempletFile = broken; }, -101},
        {"repeat end before begin", [](RTPrn& c) { c.lngrtpBodyRepeatBegin = 3; c.lngrtpBodyRepeatEnd = 1; }, 27},
        {"repeat begin outside", [](RTPrn& c) { c.lngrtpBodyRepeatBegin = 9; c.lngrtpBodyRepeatEnd = 9; }, 26},
        {"too many lines", [](RTPrn& c) { c.lngrtpBodyRows = 200; }, 50},
        {"negative lines", [](RTPrn& c) { c.lngrtpBodyRows = -1; }, 24},
        {"margins eat the paper", [](RTPrn& c) { c.rtpSetMargin(1100, 100, 1100, 100); }, 42},
        {"margins leave under a centimetre", [](RTPrn& c) { c.rtpSetMargin(1000, 100, 1050, 100); }, -107},
        {"paper too short for its margins", [](RTPrn& c) { c.lngrtpPaperSize = 256; c.rtpSetSelfDefPaper2(250, 2100); }, -107},
        {"unknown head table", [](RTPrn& c) { c.strrtpTitleTempTable = "NoSuchTable"; }, 38},
        {"no body grid", [](RTPrn& c) { c.objrtpBodyGrid = nullptr; }, 14},
    };
    for (const Case& k : cases) {
        RTPrn c;
        bind(c, b);
        k.set(c);
        const QString pdf = dir.filePath("bad.pdf");
        QFile::remove(pdf);
        EXPECT_EQ(c.rtpPrintToPdf(pdf), k.code) << k.what;
        EXPECT_EQ(c.rtpPrintPreview(), k.code) << k.what;
    }
}

TEST_F(RTPrnTest, PreviewPaintsTheSamePages)
{
    Book b(50);
    RTPrn c;
    bind(c, b);
    c.lngrtpBodyRows = 30;
    int shown = 0;
    RTPrn::setDialogScript([&](QDialog* d) {
        EXPECT_TRUE(qobject_cast<QPrintPreviewDialog*>(d));
        ++shown;
        d->show();
        // GL_PREVIEW_SHOT=<png> keeps the preview up and takes a picture of the screen.
        const QString shot = qEnvironmentVariable("GL_PREVIEW_SHOT");
        QTest::qWait(shot.isEmpty() ? 100 : 1500);
        if (!shot.isEmpty()) runTool("import", {"-window", "root", shot});
        d->close();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(c.rtpPrintPreview(), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c.lastPageCount(), 2);
}

namespace {

// A foreign-currency detail ledger in its foreign-amount style under the books' head: twelve
// columns of long amounts, head texts at both ends of their lines.
struct ForeignLedger {
    PrintTableData grid{12, 0};
    PrintHeaderData header;
    explicit ForeignLedger(int rows)
    {
        header.bottom = {"月", "日", "凭证号", "摘要", "汇率", "外币", "金额", "外币", "金额", "方向", "外币", "金额"};
        header.items = {{"2026年", 0, 1}, {"借方", 5, 6}, {"贷方", 7, 8}, {"余额", 10, 11}};
        const int widths[12] = {400, 400, 900, 2600, 900, 1500, 1800, 1500, 1800, 500, 1500, 1800};
        for (int c = 0; c < 12; ++c) grid.setColWidth(c, widths[c]);
        for (int c : {4, 5, 6, 7, 8, 10, 11}) grid.setColAlignment(c, Qt::AlignRight);
        for (int i = 1; i <= rows; ++i)
            grid.addRow({"03", QString::number(i % 28 + 1), QStringLiteral("记-%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("收华兴商贸货款第%1笔").arg(i), "7.1234", "1,234,567.89", "8,794,512.34", "", "",
                         "借", QStringLiteral("%1,345,678.90").arg(i), QStringLiteral("%1,234,567,786.00").arg(i)});
    }
};

// The ledger under the books' head, on pages across as the book windows print it.
void bindLedger(RTPrn& c, const ForeignLedger& b, const QString& headDb)
{
    c.objrtpBodyGrid = &b.grid;
    c.objrtpHeader = &b.header;
    c.lngrtpStressOrPagedFlag = 1;
    writeHeadTable(headDb, "FcHead",
                   {"Header", "Month", "cSign", "Km", "Bm", "SL", "WB", "BB", "HSDW", "ZB", "Prn"},
                   {"外币金额式明细账", "2026.03-2026.03", "[正式账簿]", "科目：1002 银行存款", "客户：001 华兴商贸", "",
                    "币种:美元", "本币名称：人民币", "核算单位：华东分公司", "制表：张三", "打印日期：2026-12-29"});
    c.strrtpTempBase = headDb;
    c.strrtpTitleTempletFile = c.strrtpTailTempletFile = progFolder() + "/rep/GLBook.rep";
    c.strrtpTitleTempTable = c.strrtpTailTempTable = "FcHead";
    c.Font = QFont(QStringLiteral("宋体"));
    c.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    c.Font.setPointSize(10);
    c.Font.setBold(true);
}

constexpr int kDpi = 100;

// Every word of the printed page shows in the preview's page where the paper has it, whole
// and black, and the preview shows nothing the paper does not.
void expectPreviewIsPrintedPage(const QImage& shown, const QString& pdf, int page, const std::string& what)
{
    const QImage printed = pdfPageImage(pdf, page, kDpi);
    ASSERT_FALSE(printed.isNull()) << what;
    ASSERT_FALSE(shown.isNull()) << what;
    EXPECT_LE(std::abs(shown.width() - printed.width()), 1) << what;
    EXPECT_LE(std::abs(shown.height() - printed.height()), 1) << what;
    const PdfPageWords words = pdfWords(pdf, page);
    ASSERT_FALSE(words.words.isEmpty()) << what;
    const double k = kDpi / 72.0;
    for (const PdfWord& w : words.words) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), words.size).contains(w.box)) << what << " outside the paper: " << w.text.toStdString();
        const QRect box = QRectF(w.box.left() * k, w.box.top() * k, w.box.width() * k, w.box.height() * k).toAlignedRect().adjusted(-1, -1, 1, 1);
        // The text where the paper has it, as wide and as high: not cut, not moved, not grey.
        const QRect inPrint = inkBox(printed, box), onScreen = inkBox(shown, box);
        const auto near = [](const QRect& a, const QRect& b) {
            return !a.isEmpty() && !b.isEmpty() && std::abs(a.left() - b.left()) <= 2 && std::abs(a.right() - b.right()) <= 2
                && std::abs(a.top() - b.top()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
        };
        EXPECT_TRUE(near(inPrint, onScreen)) << what << " page " << page << " shows " << w.text.toStdString() << " at "
                                             << onScreen.left() << "-" << onScreen.right() << " for " << inPrint.left() << "-"
                                             << inPrint.right();
        EXPECT_LT(inkMissing(printed, shown, box), 0.25) << what << " page " << page << " lacks " << w.text.toStdString();
        EXPECT_LT(inkMissing(shown, printed, box), 0.25) << what << " page " << page << " differs at " << w.text.toStdString();
    }
    EXPECT_LT(inkMissing(printed, shown, printed.rect()), 0.05) << what << " page " << page;
    EXPECT_LT(inkMissing(shown, printed, shown.rect()), 0.05) << what << " page " << page;
}

} // namespace

// The preview lays out each page as the paper has it: the head texts at the ends of their
// lines, the last column and its longest amounts, in every way a wide book prints.
TEST_F(RTPrnTest, PreviewPageIsThePrintedPage)
{
    ForeignLedger b(40);
    struct Case { const char* what; long paged, orient; };
    for (const Case k : {Case{"pages across", 1, 0}, Case{"narrowed to the paper", 0, 0}, Case{"landscape", 1, 1}}) {
        RTPrn c;
        bindLedger(c, b, headDb);
        c.lngrtpStressOrPagedFlag = k.paged;
        c.brtpWrapText = c.brtpDropEmptyCols = k.paged == 0;
        if (k.paged) c.rtpRepeatCols = {0, 1, 2, 3}, c.lngrtpBodyRepeatBegin = -1;
        c.lngrtpPaperOrient = k.orient;
        const QString pdf = dir.filePath("printed.pdf");
        ASSERT_EQ(c.rtpPrintToPdf(pdf), 0) << k.what;
        const int pages = pdfPages(pdf);
        ASSERT_GE(pages, 2) << k.what;
        int shownPages = -1;
        onNextPreview([&](QPrintPreviewDialog* dlg) {
            shownPages = int(previewPageItems(dlg).size());
            for (int i = 0; i < std::min(pages, 3); ++i) expectPreviewIsPrintedPage(previewPageImage(dlg, i, kDpi), pdf, i + 1, k.what);
        });
        EXPECT_EQ(c.rtpPrintPreview(), 0) << k.what;
        EXPECT_EQ(shownPages, pages) << k.what;
    }
}

// The orientation the preview's buttons choose is the one its print button prints, and the
// one the control prints with afterwards; for its own print and for a document of several.
TEST_F(RTPrnTest, PreviewOrientationIsTheOnePrinted)
{
    ForeignLedger b(12);
    for (const bool several : {false, true}) {
        const std::string what = several ? "document of two prints" : "one print";
        RTPrn c;
        bindLedger(c, b, headDb);
        c.strrtpDocName = QStringLiteral("外币金额式明细账");
        if (several) {
            ASSERT_EQ(c.rtpAddToDocument(), 0);
            ASSERT_EQ(c.rtpAddToDocument(), 0);
        }
        const QString printed = dir.filePath(several ? "fromPreview2.pdf" : "fromPreview.pdf");
        QImage portrait, landscape;
        QString proposed;
        onNextPreview([&](QPrintPreviewDialog* dlg) {
            portrait = previewPageImage(dlg, 0, kDpi);
            QAction* toLandscape = previewAction(dlg, {"Landscape", "横向"});
            QAction* print = previewAction(dlg, {"Print", "打印"});
            if (!toLandscape || !print) {
                ADD_FAILURE() << "no orientation or print button";
                return;
            }
            toLandscape->trigger();
            QTest::qWait(50);
            landscape = previewPageImage(dlg, 0, kDpi);
            answerNextPrintDialog(printed, &proposed);
            print->trigger();
        });
        EXPECT_EQ(c.rtpPrintPreview(), 0) << what;
        // Its print dialog proposes the PDF file a print without a printer would.
        EXPECT_EQ(proposed, RTPrn::proposedPdfFile(c.strrtpDocName)) << what;
        EXPECT_TRUE(proposed.endsWith("/外币金额式明细账.pdf")) << what << proposed.toStdString();
        ASSERT_FALSE(portrait.isNull() || landscape.isNull()) << what;
        EXPECT_GT(portrait.height(), portrait.width()) << what;
        EXPECT_GT(landscape.width(), landscape.height()) << what;
        const QString info = runTool("pdfinfo", {printed});
        EXPECT_TRUE(info.contains("842 x 595 pts")) << what << info.toStdString();
        expectPreviewIsPrintedPage(landscape, printed, 1, what);
        EXPECT_EQ(c.lngrtpPaperOrient, 1) << what;
        if (!several) {
            const QString next = dir.filePath("next.pdf");
            ASSERT_EQ(c.rtpPrintToPdf(next), 0);
            EXPECT_TRUE(runTool("pdfinfo", {next}).contains("842 x 595 pts")) << what;
        }
    }
}

// An orientation the pages cannot take (their lines do not fit across) leaves them as they
// were, and the preview ends with the code that says why.
TEST_F(RTPrnTest, PreviewOrientationThePagesCannotTakeIsRefused)
{
    ForeignLedger b(70);
    RTPrn c;
    bindLedger(c, b, headDb);
    c.lngrtpBodyRows = 60; // fits the height of A4 portrait only
    QImage after;
    onNextPreview([&](QPrintPreviewDialog* dlg) {
        if (QAction* toLandscape = previewAction(dlg, {"Landscape", "横向"})) toLandscape->trigger();
        QTest::qWait(50);
        after = previewPageImage(dlg, 0, kDpi);
    }, QDialog::Rejected);
    EXPECT_EQ(c.rtpPrintPreview(), 50);
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(after.height(), after.width());
    EXPECT_EQ(c.lngrtpPaperOrient, 0);
}

TEST_F(RTPrnTest, ContinuousPaperUsesFormRowsAndColumnWidths)
{
    Book b(45);
    RTPrn c;
    bind(c, b);
    c.bFitPrintFlag = true;
    c.lngrtpFitRows = 20;
    c.lngrtpFitRowHeight = 60;
    c.rtpSetFitPrintColumn(3, 0, 0);    // not printed on the form
    c.rtpSetFitPrintColumn(4, 300, 7);  // 30 mm, right
    PrintJob job;
    ASSERT_EQ(c.buildJob(job), 0);
    EXPECT_EQ(job.colWidths[3], 0);
    EXPECT_EQ(job.colWidths[4], 300);
    EXPECT_EQ(job.colAligns[4], int(Qt::AlignRight));
    PrintEngine eng(job);
    ASSERT_EQ(eng.prepare(), 0);
    EXPECT_EQ(eng.rowsPerPage(), 20);
    EXPECT_DOUBLE_EQ(eng.rowHeight(), 60);
    EXPECT_EQ(eng.pageCount(), 3);
    const QString pdf = dir.filePath("fit.pdf");
    ASSERT_EQ(c.rtpPrintToPdf(pdf), 0);
    const QString text = pdfText(pdf, 1);
    EXPECT_FALSE(text.contains("摘要行1")); // the digest column is left out
    EXPECT_FALSE(text.contains("凭证号"));  // captions are on the form already
}

TEST(PrintTemplate, FieldsAndPlaceholders)
{
    Band head, tail;
    const QByteArray xml = "<rep><head height='20'><text x='1.5' y='2' w='50' h='8' align='right' size='14' bold='1'>"
                           "{Caption}-{CAPTION}</text><line x='0' y='10'/></head>"
                           "<tail height='5'><text>第{#page}页/{#pages}{missing}</text></tail></rep>";
    ASSERT_EQ(parseBand(xml, "head", head), 0);
    ASSERT_EQ(parseBand(xml, "tail", tail), 0);
    EXPECT_DOUBLE_EQ(head.height, 200);
    ASSERT_EQ(head.items.size(), 2);
    EXPECT_DOUBLE_EQ(head.items[0].x, 15);
    EXPECT_EQ(head.items[0].align, int(Qt::AlignRight));
    EXPECT_TRUE(head.items[0].bold);
    EXPECT_TRUE(head.items[1].line);
    EXPECT_EQ(expandBandText(head.items[0].text, {{"caption", "账"}}, 1, 1), "账-账");
    EXPECT_EQ(expandBandText(tail.items[0].text, {}, 3, 7), "第3页/7");
    Band none;
    EXPECT_EQ(parseBand("<rep><head height='5'/></rep>", "tail", none), 0);
    EXPECT_TRUE(none.items.isEmpty());
    for (const char* bad : {"<x/>", "<rep><body height='2'/></rep>", "<rep><head/></rep>",
                            "<rep><head height='2'><img/></head></rep>", "<rep><head height='2'><text x='-1'/></head></rep>"})
        EXPECT_EQ(parseBand(bad, "head", none), TemplateBad) << bad;
}


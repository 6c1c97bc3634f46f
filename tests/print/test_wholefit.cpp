// Numbers printed whole, head texts that never cover each other, one document of several
// prints, and printing with no printer writing a PDF file.
#include "PrintTestUtil.h"
#include "HeaderDrag.h"
#include "platform/print/PrintEngine.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/GridFit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::print;
using namespace gl::test;

namespace {

const QStringList kBigAmounts{QStringLiteral("12,634,776.00"), QStringLiteral("-11,184,039.25"),
                              QStringLiteral("1,234,567,890,123.45"), QStringLiteral("987,654,321,098,765.43")};

// A ledger with amounts of 10,000,000 and more in columns sized for six digits.
PrintJob bigJob(bool paged)
{
    PrintJob j;
    j.font = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    j.font.setPointSizeF(10);
    j.font.setBold(true);
    j.colWidths = {100, 1300, 220, 220, 80, 220};
    j.colAligns = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight};
    j.captions = {{"月", "摘要", "借方", "贷方", "方向", "余额"}};
    for (int i = 0; i < kBigAmounts.size(); ++i)
        j.rows << QStringList{"01", QStringLiteral("摘要很长很长很长很长很长很长很长很长很长很长很长%1").arg(i), kBigAmounts[i],
                              kBigAmounts[(i + 1) % kBigAmounts.size()], "借", kBigAmounts[(i + 2) % kBigAmounts.size()]};
    j.paged = paged;
    return j;
}

QString renderText(PrintEngine& eng, const QString& pdf)
{
    QPdfWriter w(pdf);
    w.setResolution(600);
    if (eng.render(&w) != 0) return {};
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

} // namespace

TEST(NumberText, WhatCountsAsANumber)
{
    struct Case { const char* text; bool number; };
    const Case cases[] = {{"12,634,776.00", true}, {"-1,234.5", true}, {" 7.1000 ", true}, {"15%", true}, {"0", true},
                          {"借", false},           {"", false},          {"记-0001", false},   {"1-2", false}, {"-", false},
                          {"2026.01—2026.03", false},
                          // A rate with its currency, as the journals show it, is kept whole too.
                          {"美元:7.1000", true},   {"港币:0.9123", true},  {"美元:", false},       {":7.1", false},
                          {"第1期:5", false},      {"a b:5", false},       {"美元:7.1:2", false},  {"很长很长很长的币种名称:1", false},
                          // Commas group thousands; account codes joined by commas are a list.
                          {"1,234", true},         {"123,456,789", true},  {"-1,000.50", true},    {"2026.01.05", true},
                          {"6801,2202,2501,660201,660301,1711", false},    {"1001,6001", false},   {"1,2", false},
                          {"1234,567", false},     {",123", false},        {"123,", false},        {"1,23.00", false}};
    for (const Case& c : cases) EXPECT_EQ(ui::isNumberText(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(WholeNumbers, BigAmountsPrintWholeOnPagesAcrossAndNarrowedToFit)
{
    QTemporaryDir dir;
    for (bool paged : {true, false}) {
        PrintEngine eng(bigJob(paged));
        ASSERT_EQ(eng.prepare(), 0);
        const QString text = renderText(eng, dir.filePath(QStringLiteral("big.pdf")));
        for (const QString& a : kBigAmounts) EXPECT_TRUE(text.contains(a)) << a.toStdString() << " paged " << paged << "\n" << text.toStdString();
        // The digest may be cut; no number is.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9,.]\\x{2026}")))) << text.toStdString();
        // The money columns grew; a narrowed print takes the room from the digest.
        for (int c : {2, 3, 5}) EXPECT_GT(eng.job().colWidths[c], 220.0) << c;
        if (!paged) {
            EXPECT_EQ(eng.pageCount(), 1);
            EXPECT_LT(eng.job().colWidths[1], 1300.0);
            // The direction beside an unsigned balance is not narrowed away with the texts.
            EXPECT_GE(eng.job().colWidths[4], 80.0);
            EXPECT_EQ(text.count(QStringLiteral("借")), kBigAmounts.size() + 1) << text.toStdString();
        }
    }
}

TEST(WholeNumbers, ColumnsWideEnoughKeepTheirWidthAndFormsKeepTheirColumns)
{
    PrintJob j = bigJob(true);
    j.colWidths = {100, 500, 600, 600, 80, 600};
    PrintEngine wide(j);
    ASSERT_EQ(wide.prepare(), 0);
    EXPECT_EQ(wide.job().colWidths, j.colWidths);

    // Continuous paper: the columns are the form's; the number is set smaller in its cell.
    QTemporaryDir dir;
    PrintJob form = bigJob(true);
    form.fitMode = true;
    form.fitRowHeight = 60;
    PrintEngine eng(form);
    ASSERT_EQ(eng.prepare(), 0);
    EXPECT_EQ(eng.job().colWidths, form.colWidths);
    const QString text = renderText(eng, dir.filePath(QStringLiteral("form.pdf")));
    for (const QString& a : kBigAmounts) EXPECT_TRUE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
}

TEST(HeadTexts, ItemsOfALineNeverCoverEachOther)
{
    // The books' head line: account left, the book mark at 150 mm, currency and unit right.
    const QByteArray rep = R"(<rep><head height="27">
        <text x="0" y="1" w="0" h="9" align="center" size="16" bold="1">{Header}</text>
        <text x="0" y="20" w="150" h="6" align="left">{Km}</text>
        <text x="150" y="20" w="60" h="6" align="left">{Bm}</text>
        <text x="0" y="20" w="0" h="6" align="right">{SL}  {WB}  {BB}</text>
        </head></rep>)";
    struct Case { QString km, sl, wb, bb; bool landscape; };
    const QString longName = QStringLiteral("科目：应收账款/华东区域客户/上海某某某某某某某某某某有限公司(112201010101)");
    const Case cases[] = {
        {QStringLiteral("科目：1002 银行存款"), {}, {}, QStringLiteral("本币名称：人民币"), false},
        {QStringLiteral("科目：1002 银行存款"), QStringLiteral("数量单位：吨"), QStringLiteral("币种：[美元]"),
         QStringLiteral("本币名称：人民币"), false},
        {longName, QStringLiteral("数量单位：立方米"), QStringLiteral("币种：[港币]"), QStringLiteral("本币名称：人民币"), false},
        {longName + longName, QStringLiteral("数量单位：立方米"), QStringLiteral("币种：[港币]"), QStringLiteral("本币名称：人民币"), true},
    };
    for (const Case& c : cases) {
        PrintJob j;
        j.font = QFont(QStringLiteral("WenQuanYi Micro Hei"));
        j.font.setPointSizeF(10);
        j.landscape = c.landscape;
        j.colWidths = {300};
        j.rows = {{"x"}};
        Band head;
        ASSERT_EQ(parseBand(rep, QStringLiteral("head"), head), TemplateOk);
        j.head = head;
        j.headValues = {{"header", "总账"}, {"km", c.km}, {"bm", "[正式账簿]"}, {"sl", c.sl}, {"wb", c.wb}, {"bb", c.bb}};
        PrintEngine eng(j);
        ASSERT_EQ(eng.prepare(), 0);
        const QVector<PrintEngine::PlacedText> t = eng.headTexts(0);
        ASSERT_EQ(t.size(), 4) << c.km.toStdString();
        const double bandW = (c.landscape ? 2970 : 2100) - 200;
        for (int a = 0; a < t.size(); ++a) {
            EXPECT_GE(t[a].x, 0.0) << t[a].text.toStdString();
            EXPECT_LE(t[a].x + t[a].w, bandW + 0.01) << t[a].text.toStdString();
            for (int b = a + 1; b < t.size(); ++b) {
                const bool sameLine = t[a].y < t[b].y + t[b].h && t[b].y < t[a].y + t[a].h;
                const bool apart = t[a].x + t[a].w <= t[b].x || t[b].x + t[b].w <= t[a].x;
                EXPECT_TRUE(!sameLine || apart) << t[a].text.toStdString() << " | " << t[b].text.toStdString();
            }
        }
    }
}

TEST(PrintDocument, SeveralPrintsMakeOneDocumentEachWithItsPageNumbers)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("print.db"));
    const QString tpl = dir.filePath(QStringLiteral("book.rep"));
    writeFile(tpl, kBookTemplate);
    PrintTableData grid(2, 0);
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 1500);
    RTPrn c;
    c.objrtpBodyGrid = &grid;
    c.strrtpTempBase = db;
    c.strrtpTitleTempletFile = tpl;
    c.strrtpTailTempletFile = tpl;
    c.strrtpTitleTempTable = c.strrtpTailTempTable = QStringLiteral("BookHead");
    c.lngrtpBodyRows = 10;
    for (const char* acc : {"1001 库存现金", "1002 银行存款"}) {
        writeHeadTable(db, QStringLiteral("BookHead"), {"Caption", "sDate", "p_n"}, {QString::fromUtf8(acc), "2026.01", "张三"});
        for (int i = 0; i < 15; ++i) grid.addRow({QString::fromUtf8(acc), QString::number(i)});
        ASSERT_EQ(c.rtpAddToDocument(), 0);
    }
    EXPECT_EQ(c.documentPageCount(), 2 + 3); // the second print has both accounts' rows
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    ASSERT_EQ(c.rtpPrintToPdf(pdf), 0);
    EXPECT_EQ(pdfPages(pdf), 5);
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("1001 库存现金")));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("第2页 共2页")));
    EXPECT_TRUE(pdfText(pdf, 3).contains(QStringLiteral("1002 银行存款")));
    EXPECT_TRUE(pdfText(pdf, 3).contains(QStringLiteral("第1页 共3页")));
    // Output empties the document: the next print is the control's own again.
    EXPECT_EQ(c.documentPageCount(), 0);
}

TEST(PrintDocument, PrintingWithoutAPrinterWritesThePdfFileTheUserNames)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    QTemporaryDir dir;
    PrintTableData grid(1, 0);
    grid.setColWidth(0, 3000);
    grid.addRow({QStringLiteral("12,634,776.00")});
    RTPrn c;
    c.objrtpBodyGrid = &grid;
    c.strrtpDocName = QStringLiteral("三栏式总账");
    c.brtpUseSetupDialog = true;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString asked, proposed;
    RTPrn::setDialogScript([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        if (!f) return int(QDialog::Rejected);
        asked = f->objectName();
        proposed = f->selectedFiles().value(0);
        f->selectFile(pdf);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(c.rtpPrinting(), 0);
    EXPECT_EQ(asked, QStringLiteral("rtpPdfFile"));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("三栏式总账.pdf"))) << proposed.toStdString();
    EXPECT_EQ(c.lastPdfFile(), pdf);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("12,634,776.00")));

    // Cancelled: nothing written, and not a failure to report.
    QFile::remove(pdf);
    RTPrn::setDialogScript([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_EQ(c.rtpPrinting(), rtpCancelled);
    EXPECT_FALSE(QFile::exists(pdf));
    RTPrn::setDialogScript({});
}

TEST(WholeNumbers, GridColumnsTakeTheWidestAmountWhenFilled)
{
    // A statement grid: date, digest, amount, balance, filled row by row after it was set up.
    QTableWidget g(0, 4);
    for (int c = 0; c < 4; ++c) g.setColumnWidth(c, 60);
    g.setColumnWidth(1, 400); // an operator's wide column stays
    ui::keepNumbersWhole(&g);
    const QStringList rows[] = {{"2026-01-05", "短摘要", "12,634,776.00", "987,654,321,098,765.43"},
                                {"2026-01-06", "很长很长很长很长很长很长很长很长很长很长很长的摘要", "1.00", "-11,184,039.25"}};
    for (const QStringList& r : rows) {
        const int n = g.rowCount();
        g.insertRow(n);
        for (int c = 0; c < 4; ++c) g.setItem(n, c, new QTableWidgetItem(r[c]));
    }
    QCoreApplication::processEvents();
    const int margin = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c : {2, 3}) {
            const QString t = g.item(r, c)->text();
            EXPECT_LE(g.fontMetrics().horizontalAdvance(t) + margin, g.columnWidth(c)) << t.toStdString();
        }
    EXPECT_EQ(g.columnWidth(0), 60);  // a date is no amount
    EXPECT_EQ(g.columnWidth(1), 400); // text may be cut; the operator's width stays
    // A bold total row counts with its own font.
    QTableWidgetItem* total = new QTableWidgetItem(QStringLiteral("99,987,654,321,098,765.43"));
    QFont bold = g.font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    total->setFont(bold);
    g.insertRow(2);
    g.setItem(2, 3, total);
    QCoreApplication::processEvents();
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(total->text()) + margin, g.columnWidth(3));

    // The operator drags the amount's border to the left: it stops where every amount still
    // shows whole; a text column narrows as far as it is dragged.
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(test::cutCellsWhenNarrowed(&g, 2), QStringList());
    EXPECT_EQ(test::cutCellsWhenNarrowed(&g, 3), QStringList());
    EXPECT_FALSE(test::cutCellsWhenNarrowed(&g, 1).isEmpty());
}

// Amounts are put together from their characters' glyphs: each reads back whole, right-aligned
// amounts of one column end at one edge, left-aligned ones start at one, and an amount is as
// wide as the font measures it whole (no glyph lost, doubled or misplaced).
TEST(WholeNumbers, AmountsBuiltFromTheirCharactersReadBackWholeAndInPlace)
{
    QTemporaryDir dir;
    PrintJob j;
    j.font = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    j.font.setPointSizeF(10);
    j.colWidths = {400, 400};
    j.colAligns = {Qt::AlignRight, Qt::AlignLeft};
    const QStringList amounts{"1,234.56", "-98,765,432.10", "7.00", "0.5", "123,456,789.01", "-3"};
    for (const QString& a : amounts) j.rows << QStringList{a, a};
    PrintEngine eng(j);
    ASSERT_EQ(eng.prepare(), 0);
    const QString pdf = dir.filePath(QStringLiteral("amounts.pdf"));
    ASSERT_FALSE(renderText(eng, pdf).isEmpty());
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QMap<QString, QList<QPair<double, double>>> boxes; // word: (xMin, xMax) in reading order
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        boxes[w.captured(3)].append({w.captured(1).toDouble(), w.captured(2).toDouble()});
    }
    double right = -1, left = -1;
    const QFontMetricsF fm(j.font);
    const double unit = (boxes.value("7.00").value(0).second - boxes.value("7.00").value(0).first) / fm.horizontalAdvance("7.00");
    for (const QString& a : amounts) {
        ASSERT_EQ(boxes.value(a).size(), 2) << a.toStdString() << "\n" << html.toStdString();
        const auto r = boxes[a][0], l = boxes[a][1];
        if (right < 0) right = r.second, left = l.first;
        EXPECT_NEAR(r.second, right, 0.05) << a.toStdString();
        EXPECT_NEAR(l.first, left, 0.05) << a.toStdString();
        EXPECT_NEAR(r.second - r.first, l.second - l.first, 0.05) << a.toStdString();
        EXPECT_NEAR((r.second - r.first) / fm.horizontalAdvance(a), unit, unit * 0.03) << a.toStdString();
    }
}

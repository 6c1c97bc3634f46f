// Grid export to .xlsx and .csv, and the captions of the books' data output.
#include "PrintTestUtil.h"
#include "glshared/BookExport.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/print/XlsxFile.h"
#include "platform/ui/MsgBox.h"

#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::print;
using namespace gl::test;

namespace {
// Heading rows 0 and 1, a hidden column 2, amounts with thousands separators.
PrintTableData ledger()
{
    // Five columns, of which the first two rows added are headings; the export leaves those out of
    // its data rows.
    PrintTableData g(5, 2);
    g.addRow({"日期", "摘要", "内部", "借方", "方向"});
    g.addRow({"日期", "摘要", "内部", "金额", "方向"});
    g.addRow({"2026.01.05", "收到投资, \"甲\"", "x1", "1,250,000.00", "借"});
    g.addRow({"2026.01.31", "合计", "x2", "1,250,000.50", "借"});
    // Width 0 is what hides a column. Export columns are then numbered over the visible ones only,
    // so 借方 is grid column 3 but export column 2.
    g.setColWidth(2, 0);
    return g;
}
} // namespace

TEST(GridExport, XlsxHoldsCaptionsAndNumbers)
{
    QTemporaryDir dir;
    PrintTableData g = ledger();
    RTPrn c;
    c.objrtpBodyGrid = &g;
    c.strrtpExportFile = dir.filePath("book.xlsx");
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    // The lists have four entries for five grid columns because the hidden one takes none. The
    // empty last caption makes the export fall back to the grid's heading 方向, which is looked for
    // below.
    ExportGridCols(c, {"日期", "摘要", "借方金额", ""}, {8, 10, 5, 10}, {10, 30, 14, 4});
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // Works whether or not the export cleared strrtpExportFile: an empty name falls back to the
    // path set above.
    const QString strings = unzipEntry(c.strrtpExportFile.isEmpty() ? dir.filePath("book.xlsx") : c.strrtpExportFile,
                                       "xl/sharedStrings.xml");
    const QString sheet = unzipEntry(dir.filePath("book.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* s : {"日期", "摘要", "借方金额", "方向", "收到投资", "合计", "2026.01.05"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(strings.contains("x1")); // the hidden column is not written
    // The amount must arrive as a number, not as shared text: 1,250,000.00 loses its commas and
    // its trailing zeros.
    EXPECT_TRUE(sheet.contains("<v>1250000</v>"));
    EXPECT_TRUE(sheet.contains("<v>1250000.5</v>"));
    ui::clearMessageScript();
}

TEST(GridExport, NumbersAreTheExactDecimalsAndHeadLinesComeFirst)
{
    QTemporaryDir dir;
    ExportTable t;
    // The empty middle cell still takes its place, so the print date lands in C2 and not in B2.
    t.headRows = {{"记账报告"}, {"单位：演示", "", "打印日期：2026.01.31"}};
    t.cols = {{"科目", kindText, 10}, {"金额", kindCurrency, 14}, {"数量", kindDouble, 10}};
    const QStringList amounts = {"784,473.06", "0.10", "-12.30", "1,000,000,000,000.01", "0.07", "9,999,999.99"};
    const QStringList written = {"784473.06", "0.1", "-12.3", "1000000000000.01", "0.07", "9999999.99"};
    for (const QString& a : amounts) t.rows << QStringList{"1001", a, "0.3"};
    const QString path = dir.filePath("n.xlsx");
    // writeXlsx returns an error text; an empty one means the file was written.
    ASSERT_EQ(writeXlsx(path, t), QString());
    const QString sheet = unzipEntry(path, "xl/worksheets/sheet1.xml");
    const QString strings = unzipEntry(path, "xl/sharedStrings.xml");
    for (const QString& w : written) EXPECT_TRUE(sheet.contains("<v>" + w + "</v>")) << w.toStdString();
    EXPECT_TRUE(sheet.contains("<v>0.3</v>"));
    EXPECT_FALSE(sheet.contains("0000000")) << sheet.toStdString();
    // Head rows 1 and 2, captions in row 3, the first amount in row 4.
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" t=\"s\"><v>0</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"C2\" t=\"s\">"));
    EXPECT_TRUE(sheet.contains("<c r=\"B4\" s=\"2\"><v>784473.06</v></c>"));
    EXPECT_TRUE(strings.indexOf("记账报告") < strings.indexOf("科目"));
    // The sum is the double just above 0.3, and it takes 17 digits to read the same value back.
    EXPECT_EQ(xlsxNumberText(0.1 + 0.2), "0.30000000000000004"); // arithmetic shows; parsed text does not
}

TEST(GridExport, CsvAndResultCodes)
{
    QTemporaryDir dir;
    PrintTableData g = ledger();
    RTPrn c;
    c.objrtpBodyGrid = &g;
    // The calls have an order: -1 opens an export with its column count, 0 and up describe one
    // column each, -2 writes the file. Writing or describing before a count is given, or giving a
    // count of zero, returns rtpNoExportCount.
    EXPECT_EQ(c.rtpPrintToFile(-2, "", 0, 0), rtpNoExportCount);
    EXPECT_EQ(c.rtpPrintToFile(0, "a", 10, 5), rtpNoExportCount);
    EXPECT_EQ(c.rtpPrintToFile(-1, "", 10, 0), rtpNoExportCount);
    ASSERT_EQ(c.rtpPrintToFile(-1, "", 10, 4), 0);
    // With four columns announced the valid indexes are 0 to 3. This refusal and the bad type
    // after it do not end the export; the calls below carry on with the same count.
    EXPECT_EQ(c.rtpPrintToFile(4, "x", 10, 5), rtpTooManyExportCols);
    EXPECT_EQ(c.rtpPrintToFile(0, "x", 99, 5), rtpBadType);
    c.rtpPrintToFile(0, "日期", 10, 10);
    c.rtpPrintToFile(1, "摘要", 10, 10);
    c.rtpPrintToFile(2, "借方金额", 5, 10);
    c.strrtpExportFile = dir.filePath("book.csv");
    ASSERT_EQ(c.rtpPrintToFile(-2, "", 0, 0), 0);
    QFile f(dir.filePath("book.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // The file opens with the UTF-8 byte order mark, three bytes that mid(3) skips before the text
    // is split.
    EXPECT_TRUE(all.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(all.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    // One caption line and two data rows; the grid's own two heading rows are not repeated.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "日期,摘要,借方金额,方向"); // column 3 had no caption: the grid's heading
    // A field holding a comma or quotes is quoted and its inner quotes are doubled. The amount
    // loses its commas as in the workbook but keeps its .00 here.
    EXPECT_EQ(lines[1], "2026.01.05,\"收到投资, \"\"甲\"\"\",1250000.00,借");

    // A cancelled file dialog writes nothing and is silent.
    RTPrn::setDialogScript([](QDialog*) { return int(QDialog::Rejected); });
    // No file name is set again, yet the dialog is expected: the finished export has not left its
    // path behind for the next one.
    c.rtpPrintToFile(-1, "", 10, 1);
    EXPECT_EQ(c.rtpPrintToFile(-2, "", 0, 0), rtpCancelled);
    // The script is static, so it would otherwise answer the dialogs of later controls as well.
    RTPrn::setDialogScript({});
}

TEST(ZzExportCaptions, OrdinaryWindows)
{
    // Nine visible columns and one hidden: direction columns land on output indexes 4 and 8.
    PrintTableData g(10, 2);
    g.addRow({"日期", "凭证号", "借方", "借方", "方向", "隐藏", "单价", "贷方", "余额", "方向"});
    g.addRow({"日期", "凭证号", "数量", "金额", "方向", "隐藏", "单价", "金额", "金额", "方向"});
    g.setColWidth(5, 0);
    ZzExportWindow w;
    w.pageStyle = QStringLiteral("数量金额式");
    // Upper and lower headings are joined, 借方 over 数量 giving 借方数量. Directions get their output
    // index, counted from 0 without the hidden column 5, so grid column 9 becomes 方向8 and differs
    // from 方向4.
    EXPECT_EQ(ZzExportCaptions(g, w), (QStringList{"", "", "借方数量", "借方金额", "方向4", "单价", "贷方金额", "余额金额", "方向8"}));
    w.pageStyle = QStringLiteral("金额式");
    EXPECT_EQ(ZzExportCaptions(g, w), (QStringList{"", "", "", "", "方向4", "", "", "", "方向8"}));
    w.pageStyle.reset(); // no page-style combo: as 金额式
    EXPECT_EQ(ZzExportCaptions(g, w), (QStringList{"", "", "", "", "方向4", "", "", "", "方向8"}));
}

TEST(ZzExportCaptions, HeaderWindows)
{
    PrintTableData g(7, 0);
    PrintHeaderData h;
    h.bottom = {"项目", "名称", "数量", "金额", "金额", "方向", "外币"};
    // The numbered texts show in the result which header item each column took.
    for (int j = 0; j < 10; ++j) h.items.append({QStringLiteral("T%1").arg(j), 0, 0});
    ZzExportWindow w;
    w.kind = ZzExportWindow::XmTjTable;
    w.iLSZD = 2;
    // Columns 0 and 1 keep their bottom text alone. Columns 2 and 3 share item 4, column 4 takes
    // item 5 and column 6 item 6, while the direction gets its own column index, 5.
    EXPECT_EQ(ZzExportCaptions(g, w, &h), (QStringList{"项目", "名称", "T4数量", "T4金额", "T5金额", "方向5", "T6外币"}));
    w.bBmXm = true;
    EXPECT_EQ(ZzExportCaptions(g, w, &h)[2], "T5数量");
    w.kind = ZzExportWindow::BmSzFx;
    // bBmXm is still set, yet column 2 is back at T4: the flag shifts the item for XmTjTable but
    // not for this kind.
    EXPECT_EQ(ZzExportCaptions(g, w, &h), (QStringList{"项目", "名称", "T4数量", "T4金额", "T5金额", "方向5", "T6外币"}));

    QTemporaryDir dir;
    RTPrn c;
    c.strrtpExportFile = dir.filePath("x.csv");
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    // The grid has no heading rows, so this row is data and must follow the caption line directly
    // in the file.
    g.addRow({"01", "甲", "2", "1.00", "3.00", "借", "4"});
    ExportZzBook(c, g, QVector<int>(7, 10), w, &h);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    QFile f(dir.filePath("x.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("项目,名称,T4数量,T4金额,T5金额,方向5,T6外币\r\n01,甲,2,1.00,3.00,借,4"));
    ui::clearMessageScript();
}

// The posting report of a selection: rows and totals, print to PDF with the head band and
// the page count of lines per page, export to .xlsx.
#include "JzFixture.h"

#include "../print/PrintTestUtil.h"
#include "glshared/BookNumText.h"
#include "periodend/JzReport.h"
#include "periodend/JzWizardEngine.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

using namespace gl;
using namespace gl::periodend;
using namespace gl::test;

namespace {

// Audited vouchers of period 1 of two types, selected through the grid's condition.
struct Selected {
    JzEnv e;
    Money debit, credit;
    // Counts lines with inid = 1, so each voucher counts once however many lines it has, the
    // voided one included.
    int vouchers = 0;
    Selected()
    {
        // Period 1 vouchers numbered from 4 on move to type 2 and 1 to 3 keep their type, so the
        // report has two types to list.
        e.vouchers(60, 4);
        e.c->Execute("UPDATE GL_accvouch SET ccheck = ? WHERE iperiod = 1", {QStringLiteral("审核人")});
        // One voucher voided: counted and selected, its sums left out.
        e.c->Execute("UPDATE GL_accvouch SET iflag = 1 WHERE iperiod = 1 AND isignseq = 1 AND ino_id = 2");
        // Two documents on the first line of each voucher make the expected document total exactly
        // twice the voucher count.
        e.c->Execute("UPDATE GL_accvouch SET idoc = 2 WHERE iperiod = 1 AND inid = 1");
        // NULL has to be tested on its own: iflag <> 1 is not true for NULL, so those lines would
        // drop out of the expected sums.
        auto rs = e.c->OpenRecordset("SELECT COALESCE(SUM(md), 0) AS d, COALESCE(SUM(mc), 0) AS c FROM GL_accvouch"
                                     " WHERE iperiod = 1 AND (iflag IS NULL OR iflag <> 1)");
        debit = rs.money("d");
        credit = rs.money("c");
        vouchers = e.count("SELECT COUNT(*) FROM GL_accvouch WHERE iperiod = 1 AND inid = 1");
        auto jp = e.posting();
        QVector<JzTypeRow> t = JzTypeList(*e.c, 1, nullptr);
        // With no range typed and the supervisor flag set, the condition is empty and restricts
        // nothing. EXPECT is used because gtest's fatal assertions return from the function, which
        // a constructor does not allow.
        EXPECT_TRUE(jp.JzSelect(1, JzBuildCondition(t, false, true).cond));
    }
};

} // namespace

// The expected sums and counts come from SQL run directly on the voucher table, so the report is
// checked against an independent result.
TEST(JzReport, RowsTypesAndTotalsOfTheSelection)
{
    Selected s;
    const JzReportData d = JzReportLoad(*s.e.c);
    // At least one account row plus the total row; this also guards the last() call below against
    // an empty list.
    ASSERT_GE(d.rows.size(), 2);
    const JzReportRow& total = d.rows.last();
    EXPECT_TRUE(total.total);
    EXPECT_EQ(total.name, "合计");
    EXPECT_EQ(total.md, s.debit);
    EXPECT_EQ(total.mc, s.credit);
    EXPECT_EQ(total.md, total.mc);
    EXPECT_GT(total.md, Money());
    // Stops before the total row, which is not part of the account order: with 4 rows only 0-1 and
    // 1-2 are compared. The strict comparison also rules out an account code appearing twice.
    for (int i = 1; i + 1 < d.rows.size(); ++i) EXPECT_LT(d.rows[i - 1].ccode, d.rows[i].ccode);

    ASSERT_EQ(d.types.size(), 2);
    EXPECT_EQ(d.types[1].csign, "收");
    EXPECT_EQ(d.types[0].count + d.types[1].count, s.vouchers);
    EXPECT_EQ(d.count, s.vouchers);
    EXPECT_EQ(d.documents, 2 * s.vouchers);
    EXPECT_EQ(JzCountText(12345), "凭证张数：12,345");

    print::PrintTableData g;
    JzReportFill(g, d, 2);
    EXPECT_EQ(g.Cols(), 11);
    EXPECT_EQ(g.FixedRows(), 2);
    // Two caption rows come before the data, and the total row is already among d.rows.
    EXPECT_EQ(g.Rows(), 2 + d.rows.size());
    EXPECT_EQ(g.TextMatrix(0, 5), "金额合计");
    EXPECT_EQ(g.TextMatrix(1, 6), "贷方");
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 5), FormatJe(s.debit));
}

TEST(JzReport, PrintsToPdfAndExportsToXlsx)
{
    Selected s;
    const JzReportData d = JzReportLoad(*s.e.c);
    print::PrintTableData g;
    JzReportFill(g, d, 2);
    QTemporaryDir dir;
    const QString prnDb = dir.filePath("prn.db");
    {
        auto prn = DbConnection::openSystem(DbSettings::sqlite(dir.path()), true);
        // The head texts are stored under the same key that JzBindReport is given below; the two
        // must stay equal.
        JzWriteReportHead(*prn, "XJZ_s1_1", JzReportHeadTexts(d, "演示单位", "演示员", QDate(2026, 1, 31)));
        bookPrintEnv().prnTempBase = prn->database().databaseName();
    }

    print::RTPrn ctl;
    JzBindReport(ctl, "XJZ_s1_1", &g);
    EXPECT_EQ(ctl.lngrtpBodyRepeatBegin, 0);
    EXPECT_EQ(ctl.lngrtpBodyRepeatEnd, 2);
    EXPECT_TRUE(ctl.strrtpTitleTempletFile.endsWith("rep/GLWJzPzHz.rep"));
    const int perPage = 3;
    ctl.lngrtpBodyRows = perPage;
    const QString pdf = dir.filePath("jz.pdf");
    ASSERT_EQ(ctl.rtpPrintToPdf(pdf), 0);
    // The total row takes a line too, the captions do not. Seven rows at 3 a page give 3 pages;
    // without the cast, integer division would give 2.
    const int expected = int(std::ceil(double(d.rows.size()) / perPage));
    EXPECT_EQ(ctl.lastPageCount(), expected);
    EXPECT_EQ(pdfPages(pdf), expected);

    const QString first = pdfText(pdf, 1);
    EXPECT_TRUE(first.contains("记账报告")) << first.toStdString();
    EXPECT_TRUE(first.contains("单位：演示单位"));
    EXPECT_TRUE(first.contains(JzCountText(s.vouchers)));
    EXPECT_TRUE(first.contains("打印日期：2026.01.31"));
    for (const JzReportType& t : d.types)
        EXPECT_TRUE(first.contains(JzTypesText({t}))) << first.toStdString();
    EXPECT_TRUE(first.contains("收"));
    EXPECT_TRUE(first.contains("制表：演示员"));
    EXPECT_TRUE(first.contains(QStringLiteral("第1页 共%1页").arg(expected)));
    // The total is the last row, so it has to be on the last page whatever the page count.
    const QString last = pdfText(pdf, expected);
    EXPECT_TRUE(last.contains("合计"));
    EXPECT_TRUE(last.contains(FormatJe(s.debit))) << FormatJe(s.debit).toStdString();

    // Ten lines a page: fewer pages.
    ctl.lngrtpBodyRows = 10;
    ASSERT_EQ(ctl.rtpPrintToPdf(pdf), 0);
    EXPECT_EQ(pdfPages(pdf), int(std::ceil(d.rows.size() / 10.0)));

    // Export of the same rows.
    const QString xlsx = dir.filePath("jz.xlsx");
    ctl.strrtpExportFile = xlsx;
    // Emptied first, so that a message found afterwards can only come from the export.
    ui::clearShownMessages();
    JzExportReport(ctl);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(xlsx));
    const QString strings = unzipEntry(xlsx, "xl/sharedStrings.xml");
    const QString sheet = unzipEntry(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("科目编码"));
    EXPECT_TRUE(strings.contains("借方金额"));
    EXPECT_TRUE(strings.contains("合计"));
    EXPECT_TRUE(strings.contains(d.rows.first().name));
    // The total debit is written as a number, not as text.
    const QString raw = QString::number(s.debit.toDouble(), 'g', 15);
    EXPECT_TRUE(sheet.contains("<v>" + raw + "</v>")) << raw.toStdString();
    // The head lines of the printed page come first: title, then unit / counts / date, then
    // the voucher types; the captions follow.
    const QStringList rows = sheet.split("<row ", Qt::SkipEmptyParts).mid(1);
    // Three head lines, one caption row and the data: the grid's two caption rows come out as one
    // in the sheet. Splitting left the XML before the first row as piece 0, which mid(1) dropped.
    ASSERT_EQ(rows.size(), 3 + 1 + d.rows.size());
    QStringList shared;
    static const QRegularExpression si("<t[^>]*>([^<]*)</t>");
    // Text cells hold an index into this list, so the strings must be collected in document order,
    // one for each entry.
    for (auto it = si.globalMatch(strings); it.hasNext();) shared << it.next().captured(1);
    auto rowTexts = [&](const QString& row) {
        QStringList out;
        static const QRegularExpression sc("t=\"s\"><v>(\\d+)</v>");
        for (auto it = sc.globalMatch(row); it.hasNext();) out << shared.value(it.next().captured(1).toInt());
        return out;
    };
    EXPECT_EQ(rowTexts(rows[0]), QStringList{"记账报告"});
    // Only a1 is taken from this call, so the blank names and null date show that the text depends
    // on the report data alone.
    EXPECT_EQ(rowTexts(rows[1]), (QStringList{"单位：演示单位", JzReportHeadTexts(d, "", "", QDate()).a1, "打印日期：2026.01.31"}));
    EXPECT_TRUE(rowTexts(rows[2]).value(0).startsWith("凭证类别：")) << rowTexts(rows[2]).join('|').toStdString();
    EXPECT_EQ(rowTexts(rows[3]).value(0), "科目编码");
    // Every amount is the exact two-decimal value: at most two decimals, as the grid shows it.
    static const QRegularExpression num("<c r=\"([A-Z]+)\\d+\"[^>]*><v>([^<]*)</v></c>");
    // Accepts 1234, 1234.5 and -3.25, but refuses a binary rounding tail such as
    // 0.30000000000000004.
    static const QRegularExpression twoDecimals("^-?\\d+(\\.\\d{1,2})?$");
    int amounts = 0;
    for (int r = 4; r < rows.size(); ++r) {
        for (auto it = num.globalMatch(rows[r]); it.hasNext();) {
            const auto m = it.next();
            // For a text cell the value is a shared string index, which would pass the pattern
            // without being an amount.
            if (m.captured(0).contains("t=\"s\"")) continue;
            const QString col = m.captured(1);
            if (col < "E" || col > "H") continue; // amount and foreign-amount columns
            EXPECT_TRUE(twoDecimals.match(m.captured(2)).hasMatch()) << m.captured(2).toStdString();
            ++amounts;
        }
    }
    // Keeps the loop from passing without checking anything, as it would if the cell pattern
    // matched nothing.
    EXPECT_GE(amounts, d.rows.size());
    // Trailing zeros are cut as the sheet writes numbers: 1234.50 becomes 1234.5 and 100.00
    // becomes 100. The zeros before the decimal point stay because the match must reach the end of
    // the text.
    EXPECT_TRUE(sheet.contains("<v>" + s.debit.toString(2).remove(QRegularExpression("\\.?0+$")) + "</v>"))
        << s.debit.toString(2).toStdString();
}

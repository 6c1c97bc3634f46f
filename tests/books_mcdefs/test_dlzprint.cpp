// The formal print of multi-column ledgers: layout of the analysis columns and sheets across.
#include "McDefsFixture.h"
#include "PdfText.h"

#include "books/multicol/DlzPrint.h"
#include "platform/print/RTPrn.h"

#include <QFile>

using namespace gl;
using namespace gl::books::multicol;
using gl::test::McDefsEnv;

namespace {

// Codes count up from 9901 with two padded digits and names from 费用1, so n = 3 gives 9901 to 9903.
// Every column starts as a single debit column; a test that needs a mixed set changes the returned
// list.
DlzCols analysisCols(int n, bool front = false, int kindByte = 1)
{
    DlzCols cols;
    for (int i = 0; i < n; ++i) {
        DlzCol c;
        c.sCode = QStringLiteral("99%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        c.sName = QStringLiteral("费用%1").arg(i + 1);
        c.bFront = front;
        c.bDebit = true;
        c.bytKind = kindByte;
        c.bSingle = true;
        cols << c;
    }
    return cols;
}

// Flattens each header band to text:first-last. The indices are zero-based and inclusive, so
// 借方:8-10 covers three grid columns.
QStringList itemTexts(const print::PrintHeaderData& h)
{
    QStringList out;
    for (const auto& it : h.items) out << QStringLiteral("%1:%2-%3").arg(it.text).arg(it.first).arg(it.last);
    return out;
}

} // namespace

TEST_F(McDefsEnv, OrdinaryPrintLayoutPutsTheAnalysisColumnsAfterTheBalance)
{
    // Eight fixed columns take indices 0 to 7, so analysis column i lands at 8 + i.
    const DlzPrnLayout p = SetDlPrnCols(*sys, analysisCols(3), 1);
    EXPECT_EQ(p.header.bottom, (QStringList{"月", "日", "凭证号数", "摘要", "借方", "贷方", "方向", "余额", "费用1", "费用2", "费用3"}));
    EXPECT_EQ(itemTexts(p.header), (QStringList{"2026年:0-1", "凭证号数:2-2", "摘要:3-3", "借方:4-4", "贷方:5-5", "方向:6-6",
                                                "余额:7-7", "借方:8-10"}));
    // Direction and balance (6 and 7) are kept out of the amount columns and listed on their own.
    EXPECT_EQ(p.amountCols, (QVector<int>{4, 5, 8, 9, 10}));
    EXPECT_EQ(p.balanceCols, (QVector<int>{6, 7}));

    // Department and project books caption each column with its code.
    const DlzPrnLayout d = SetDlPrnCols(*sys, analysisCols(1), 2);
    EXPECT_EQ(d.header.bottom.last(), QStringLiteral("费用1(9901)"));
    // The band above the column carries the coded caption too, in place of 借方.
    EXPECT_EQ(itemTexts(d.header).last(), QStringLiteral("费用1(9901):8-8"));
}

TEST_F(McDefsEnv, BalanceKindGroupsTheColumnsBySide)
{
    DlzCols cols = analysisCols(3, true, 3);
    // Leaves one debit and two credit columns, so the two sides differ in whether their total is
    // shown.
    cols[1].bDebit = false;
    cols[2].bDebit = false;
    // Only this column gets a visible quantity column; the first one's stays at width zero.
    cols[2].bytIsF = 1;
    const DlzPrnLayout p = SetDlPrnCols(*sys, cols, 1);
    // 单价 shown (a quantity column), 汇率 hidden; the one-column debit side hides its total.
    EXPECT_GT(p.grid.ColWidth(4), 0);
    EXPECT_EQ(p.grid.ColWidth(5), 0);
    // A hidden column keeps its index and only its width drops to zero. Each side is a total
    // followed by three grid columns per analysis column: debit 6 + 3 × 1 ends at 9, credit starts
    // at 10 and 3 × 2 more end at 16, which puts direction at 17 and balance at 18.
    EXPECT_EQ(p.debitTotalCol, 6);
    EXPECT_EQ(p.grid.ColWidth(6), 0);
    EXPECT_EQ(p.creditTotalCol, 10);
    EXPECT_GT(p.grid.ColWidth(10), 0);
    EXPECT_EQ(p.header.bottom.mid(6, 4), (QStringList{"合计", "费用1数量", "费用1外币", "费用1"}));
    EXPECT_EQ(p.grid.ColWidth(p.qtyCol[0]), 0);
    EXPECT_GT(p.grid.ColWidth(p.qtyCol[2]), 0);
    EXPECT_EQ(itemTexts(p.header).mid(5), (QStringList{"借方:6-9", "贷方:10-16", "方向:17-17", "余额:18-18"}));
    EXPECT_EQ(p.balanceCols, (QVector<int>{17, 18}));
}

TEST_F(McDefsEnv, TwentyAnalysisColumnsPrintOnSheetsAcross)
{
    // Not const, because the ledger lines are appended to the layout's own grid.
    DlzPrnLayout p = SetDlPrnCols(*sys, analysisCols(20), 1);
    for (int r = 0; r < 45; ++r) {
        QStringList cells(p.grid.Cols());
        cells[0] = QStringLiteral("01");
        cells[1] = QStringLiteral("%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'));
        cells[2] = QStringLiteral("记-%1").arg(r + 1, 4, 10, QLatin1Char('0'));
        cells[3] = QStringLiteral("摘要%1").arg(r + 1);
        cells[4] = QStringLiteral("1,234,567.89");
        cells[6] = QStringLiteral("借");
        cells[7] = QStringLiteral("12,345,678.90");
        // Line number times 100 plus column index makes each amount unique: r = 44 and i = 19 give
        // 4519.00, the text looked for at the end.
        for (int i = 0; i < 20; ++i) cells[8 + i] = QStringLiteral("%1.00").arg((r + 1) * 100 + i);
        p.grid.addRow(cells);
    }
    print::RTPrn ctl;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dl.pdf"));
    const QStringList head{"月份：01-03", "", "", "科目：管理费用(6602)", "本币名称：人民币", "费用多栏账", "[正式账簿]",
                           "单位：演示单位", "制表：demo", "打印日期：2026.03.01", "", ""};
    // Asserted, since everything below reads the PDF this call writes.
    ASSERT_EQ(PrintDlLayout(*sys, ctl, p, head, QStringLiteral("GLDl"), 30, 1, 5, pdf), 0);
    // 45 lines at 30 a page: two pages down, each on at least two sheets across.
    if (!qEnvironmentVariable("GL_SHOTS").isEmpty()) QFile::copy(pdf, qEnvironmentVariable("GL_SHOTS") + QStringLiteral("/dl20.pdf"));
    const int pages = ctl.lastPageCount();
    EXPECT_GE(pages, 4);
    // Both pages down split into the same number of sheets across, so the total is even.
    EXPECT_EQ(pages % 2, 0);
    const QString text = gl::test::pdfText(pdf);
    // A form feed separates the sheets in the extracted text; empty pieces are dropped so they are
    // not checked as sheets.
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(sheets.size(), 4);
    for (const QString& sheet : sheets) {
        // Every sheet repeats the title, the fixed columns and the page line.
        EXPECT_TRUE(sheet.contains(QStringLiteral("费用多栏账"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("凭证号数")));
        // The page total counts sheets across as well as pages down.
        EXPECT_TRUE(sheet.contains(QStringLiteral("共%1页").arg(pages))) << sheet.toStdString();
    }
    for (int i = 1; i <= 20; ++i) EXPECT_TRUE(text.contains(QStringLiteral("费用%1").arg(i))) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("4519.00")));  // last line, last column
    EXPECT_TRUE(text.contains(QStringLiteral("12,345,678.90")));
    EXPECT_TRUE(text.contains(QStringLiteral("[正式账簿]")));
    EXPECT_TRUE(text.contains(QStringLiteral("第1页")));
}

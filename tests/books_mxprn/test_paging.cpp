// Pages of a formal book: carry rows with the month's movements and the balance, the choice
// of the pages printed (unfilled last page, books paged by year), the column codes of the
// continuous forms.
#include "books/frame/BookPaging.h"
#include "books/detail/MxEngine.h"
#include "books/detail/MxzPrnCond.h"
#include "platform/schema/BookTypeLayouts.h"

#include <gtest/gtest.h>

using namespace gl::books;

namespace {

// Columns: 0 period, 1 digest, 2 debit, 3 credit, 4 direction, 5 balance.
const CarryCols kCols{0, 1, {2, 3}, {4, 5}};

BookRow row(const char* period, const char* digest, const char* md, const char* mc, const char* dir, const char* bal,
            BookRowKind kind = BookRowKind::Line)
{
    BookRow r;
    for (const char* c : {period, digest, md, mc, dir, bal}) r.cells << QString::fromUtf8(c);
    r.kind = kind;
    return r;
}

QStringList digests(const QVector<BookRow>& rows)
{
    QStringList out;
    for (const BookRow& r : rows) out << r.cell(1);
    return out;
}

} // namespace

TEST(BookPaging, CarryRowsHoldTheMonthsMovementsAndTheBalance)
{
    // Opening, four lines of January with their totals, two lines of February.
    const QVector<BookRow> rows{
        row("", "上年结转", "", "", "借", "1,000.00", BookRowKind::Opening),
        row("01", "a", "100.00", "", "借", "1,100.00"),
        row("01", "b", "", "30.50", "借", "1,069.50"),
        row("01", "c", "2,000.00", "", "借", "3,069.50"),
        row("01", "本月合计", "2,100.00", "30.50", "借", "3,069.50", BookRowKind::MonthTotal),
        row("01", "本年累计", "2,100.00", "30.50", "借", "3,069.50", BookRowKind::YearTotal),
        row("02", "d", "5.00", "", "借", "3,074.50"),
        row("02", "e", "", "3,074.50", "平", ""),
        row("02", "f", "1.00", "", "借", "1.00"),
    };
    const QVector<BookRow> paged = PageCarryRows(rows, 4, kCols);
    // Four lines a page: three rows and 过次页, then 承前页, two rows and 过次页, ...; the
    // last page takes three rows after its 承前页.
    EXPECT_EQ(digests(paged), QStringList({"上年结转", "a", "b", "过次页", "承前页", "c", "本月合计", "过次页", "承前页",
                                           "本年累计", "d", "过次页", "承前页", "e", "f"}));
    ASSERT_EQ(paged.size(), 15);
    // Page 1: the lines of January so far; the balance of the last row.
    EXPECT_EQ(paged[3].cells, QStringList({"", "过次页", "100.00", "30.50", "借", "1,069.50"}));
    EXPECT_EQ(paged[4].cells.mid(2), paged[3].cells.mid(2));
    EXPECT_TRUE(IsPageCarryRow(paged[3]) && IsPageCarryRow(paged[4]) && !IsPageCarryRow(paged[5]));
    // The totals rows add nothing; the sum keeps its grouping.
    EXPECT_EQ(paged[7].cells, QStringList({"", "过次页", "2,100.00", "30.50", "借", "3,069.50"}));
    // February starts its own sums.
    EXPECT_EQ(paged[11].cells, QStringList({"", "过次页", "5.00", "", "借", "3,074.50"}));

    // Rows that fit one page, and pages too short for carry rows, stay as they are.
    EXPECT_EQ(PageCarryRows(rows.mid(0, 4), 4, kCols).size(), 4);
    EXPECT_EQ(digests(PageCarryRows(rows.mid(0, 6), 4, kCols)),
              QStringList({"上年结转", "a", "b", "过次页", "承前页", "c", "本月合计", "本年累计"}));
    EXPECT_EQ(PageCarryRows(rows, 2, kCols).size(), rows.size());
}

TEST(BookPaging, PagesPrintedAndTheirNumbers)
{
    auto book = [](int n) {
        QVector<BookRow> rows;
        for (int i = 0; i < n; ++i) rows << row(i < 12 ? "01" : "04", "x", "1.00", "", "借", "1.00");
        return rows;
    };
    struct Case {
        const char* name;
        int rows, lines;
        bool partial;
        bool byYear;
        int firstPage, pages, firstRow, rowCount;
    };
    const Case cases[] = {
        {"two full pages and five rows, last page printed", 25, 10, true, false, 1, 3, 0, 25},
        {"two full pages and five rows, last page left", 25, 10, false, false, 1, 2, 0, 20},
        {"fewer rows than a page, not printed", 7, 10, false, false, 1, 0, 0, 0},
        {"fewer rows than a page, printed", 7, 10, true, false, 1, 1, 0, 7},
        // By year from month 4: rows of month 4 from row 12 on; page 2 (rows 10..19) holds them.
        {"by year: pages before the range hidden, numbers kept", 35, 10, true, true, 2, 3, 10, 25},
        // A month-4 row only on the first line of page 2 does not count: page 3.
        {"by year: the first line of a page is not examined", 30, 10, false, true, 3, 1, 20, 10},
    };
    for (const Case& c : cases) {
        PagePlanArgs a;
        a.lines = c.lines;
        a.printPartialLast = c.partial;
        if (c.byYear) a.inRange = [](const BookRow& r) { return r.cell(0).toInt() >= 4; };
        QVector<BookRow> rows = book(c.rows);
        if (QLatin1String(c.name).contains(QLatin1String("first line"))) {
            for (int i = 0; i < rows.size(); ++i) rows[i].cells[0] = i == 10 || i >= 20 ? QStringLiteral("04") : QStringLiteral("01");
        }
        const PagePlan p = PlanPages(rows, a);
        EXPECT_EQ(p.pages, c.pages) << c.name;
        if (c.pages == 0) continue;
        EXPECT_EQ(p.firstPage, c.firstPage) << c.name;
        EXPECT_EQ(p.firstRow, c.firstRow) << c.name;
        EXPECT_EQ(p.rowCount, c.rowCount) << c.name;
    }
}

TEST(BookPaging, ContinuousFormCaptions)
{
    EXPECT_EQ(TdFieldCode(QStringLiteral("月")), 1);
    EXPECT_EQ(TdFieldCode(QStringLiteral(" 金额余额 ")), 8);
    EXPECT_EQ(TdFieldCode(QStringLiteral("单价余额")), 22);
    EXPECT_EQ(TdFieldCode(QStringLiteral("对方科目")), 23);
    EXPECT_EQ(TdFieldCode(QStringLiteral("备注")), 0);
}

// Every column of the program's own book forms of the journals and the detail ledgers, in every
// style and paper kind, is one the book prints fill; the names earlier forms stored still are.
TEST(BookPaging, TheProgramsOwnFormsHaveNoColumnTheBooksLeaveEmpty)
{
    for (int kind = 0; kind <= 6; ++kind)
        for (const gl::schema::BookTypeValues& r : gl::schema::builtinBookTypeRows(kind)) {
            const int id = r.value(0).toInt();
            if (r.value(1).toInt() == 0 || !((id >= 1 && id <= 6) || (id >= 21 && id <= 35))) continue;
            EXPECT_GT(TdFieldCode(r.value(6).toString()), 0) << kind << " " << id << " " << r.value(6).toString().toStdString();
        }
    const struct {
        const char* stored;
        int code;
    } earlier[] = {{"余额金额", 8}, {"汇率", 9}, {"借方外币", 10}, {"贷方外币", 12}, {"余额外币", 14}, {"单价", 16}, {"余额数量", 21},
                   {"金额余额", 8}, {"备注", 0}};
    for (const auto& e : earlier)
        EXPECT_EQ(TdFieldCode(gl::schema::bookTypeFieldName(QString::fromUtf8(e.stored))), e.code) << e.stored;
}

TEST(BookPaging, DetailLedgerCellsOnTheContinuousForm)
{
    using namespace gl::books::detail;
    BookRow r;
    for (int i = 0; i < mxColCount; ++i) r.cells << QString();
    r.cells[mxDigest] = QStringLiteral("付款");
    r.cells[mxRate] = QStringLiteral("美元:7.1000");
    r.cells[mxMcF] = QStringLiteral("10.00");
    r.cells[mxMc] = QStringLiteral("71.00");
    r.cells[mxDir] = QStringLiteral("贷");
    r.cells[mxMe] = QStringLiteral("29.00");
    r.cells[mxNeS] = QStringLiteral("3.00");
    struct Case {
        int code;
        bool signAgainst;
        const char* want;
    };
    const Case cases[] = {
        {4, false, "付款"},
        {7, false, "贷"},        // the direction, unsigned balances
        {8, false, "29.00"},
        {7, true, ""},           // 数量金额式 on a paper kind other than 0: no direction,
        {8, true, "-29.00"},     // a balance against the debit side signed
        {21, true, "-3.00"},
        {11, false, ""},         // the debit rate only beside a debit foreign amount
        {13, false, "美元:7.1000"},
        {0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MxTdCell(r, c.code, c.signAgainst, QStringLiteral("借")), QString::fromUtf8(c.want)) << c.code;
    // A balance on the account's own side stays unsigned.
    EXPECT_EQ(MxTdCell(r, 8, true, QStringLiteral("贷")), QStringLiteral("29.00"));
}

// The account auxiliary ledgers' exchange without a database: the statistics style and the
// kinds list, the query document, the reading of answers, the grid columns and the cells of
// answer rows, the heading texts.
#include "books/codeacc/CodeAccQuery.h"

#include <QDomDocument>
#include <gtest/gtest.h>

using namespace gl::books;
using namespace gl::books::codeacc;

namespace {

// Follows the ledgers' data from typed conditions to grid cells. getQryXml writes a CodeAccCond as
// a query document and parseQuery reads it back; writeAnswer and readAnswer do the same for
// answers, whose rows answerRows and detailCells turn into cells. The statistics style, the ticked
// kinds' names joined without a separator, sets the order of the kinds in the query and the grid.
// Each kind takes two columns, name and code, so the column numbers below are written as 2 * 2
// plus an offset when two kinds are ticked.
QDomElement queryOf(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("kvinterface"));
    return doc.documentElement().firstChildElement(QStringLiteral("query"));
}
// A missing element reads as an empty text too, so an expected "" does not prove that the element
// was sent.
QString text(const QDomElement& q, const char* name) { return q.firstChildElement(QLatin1String(name)).text(); }

} // namespace

TEST(CodeAccQuery, StatisticsStyleGivesKindsInTickingOrder)
{
    // The list and the names keep the order of ticking, but widthKey does not: 客户部门 gives 部门客户, so
    // saved widths do not depend on which kind was ticked first. The list ends each kind with a
    // comma, the last one included.
    struct Case {
        const char* style;
        const char* list;
        QStringList names;
        const char* widthKey;
    };
    const Case cases[] = {
        {"客户部门", "cus,dept,", {QStringLiteral("客户"), QStringLiteral("部门")}, "部门客户"},
        {"项目供应商", "item,sup,", {QStringLiteral("项目"), QStringLiteral("供应商")}, "供应商项目"},
        {"个人", "person,", {QStringLiteral("个人")}, "个人"},
        {"", "", {}, ""},
    };
    for (const Case& c : cases) {
        const QString style = QString::fromUtf8(c.style);
        EXPECT_EQ(kindsList(style), QString::fromUtf8(c.list)) << c.style;
        EXPECT_EQ(kindNames(style), c.names) << c.style;
        EXPECT_EQ(assKeyOf(style), QString::fromUtf8(c.widthKey)) << c.style;
    }
}

TEST(CodeAccQuery, QueryDocumentCarriesTheConditions)
{
    CodeAccCond c;
    // A box holds code and name parted by a space, and only the code is sent: "1001 现金" goes out
    // as 1001. A bare code such as 1122 goes out whole.
    c.codeFrom = QStringLiteral("1001 现金");
    c.codeTo = QStringLiteral("1122");
    c.monthFrom = 2;
    c.monthTo = 11;
    c.cus = c.dept = true;
    // Each range is left open at one side, department at the end and customer at the start; the
    // open side must go out empty.
    c.deptFrom = QStringLiteral("D1 一部");
    c.cusTo = QStringLiteral("C9 客户九");
    // Unticked kinds go out empty even with text in their boxes.
    c.personFrom = QStringLiteral("P1 张三");
    c.supFrom = QStringLiteral("S1");
    c.itemFrom = QStringLiteral("01");
    c.itemClassCode = QStringLiteral("01");
    c.accOrder = QStringLiteral("客户部门");
    const QDomElement q = queryOf(getQryXml(c));
    // The spelling of the flags is part of the exchange: include is lower-case while refresh and
    // btotal_page are "True". The order is sent as cus,dept without the closing comma that
    // kindsList gives.
    const struct {
        const char* element;
        const char* value;
    } expect[] = {{"period_start", "2"}, {"period_end", "11"}, {"code_start", "1001"}, {"code_end", "1122"},
                  {"dept_start", "D1"}, {"dept_end", ""},     {"cus_start", ""},      {"cus_end", "C9"},
                  {"person_start", ""}, {"sup_start", ""},    {"item_start", ""},     {"item_class", ""},
                  {"include", "false"}, {"ass_order", "cus,dept"}, {"refresh", "True"}, {"page", "1"},
                  {"page_record", "20000"}, {"btotal_page", "True"}, {"temp_table", ""}};
    for (const auto& e : expect) EXPECT_EQ(text(q, e.element), QString::fromUtf8(e.value)) << e.element;
    // The ticked kinds are attributes of book_type, not elements of their own, so text() cannot
    // read them.
    const QDomElement bt = q.firstChildElement(QStringLiteral("book_type"));
    EXPECT_EQ(bt.attribute(QStringLiteral("cus")), QStringLiteral("true"));
    EXPECT_EQ(bt.attribute(QStringLiteral("dept")), QStringLiteral("true"));
    for (const char* k : {"person", "sup", "item"}) EXPECT_EQ(bt.attribute(QLatin1String(k)), QStringLiteral("false")) << k;

    // The project kind sends its class; unposted vouchers give lower-case true.
    c.item = true;
    c.include = true;
    // The order sent comes from accOrder and not from the ticks: cus and dept are still set here,
    // yet the parsed order below is item alone. The department range is sent all the same, because
    // its tick still stands.
    c.accOrder = QStringLiteral("项目");
    const QDomElement q2 = queryOf(getQryXml(c));
    EXPECT_EQ(text(q2, "item_start"), QStringLiteral("01"));
    EXPECT_EQ(text(q2, "item_class"), QStringLiteral("01"));
    EXPECT_EQ(text(q2, "include"), QStringLiteral("true"));

    // The service reads what was sent; markup in a typed text stays text.
    c.codeFrom = QStringLiteral("<a>&'\"");
    // One object is used for all the parses, so the values are checked before the refused
    // documents are tried on it.
    AssQuery parsed;
    ASSERT_TRUE(parseQuery(getQryXml(c), parsed));
    EXPECT_EQ(parsed.codeStart, QStringLiteral("<a>&'\""));
    EXPECT_EQ(parsed.order, QStringList{QStringLiteral("item")});
    EXPECT_EQ(parsed.ranges.value(QStringLiteral("dept")).first, QStringLiteral("D1"));
    EXPECT_TRUE(parsed.include);
    QString why;
    // Three refusals: a period that is no number, an order naming drop, which is none of the
    // kinds, and a text that is no XML. The order is checked against known kinds, not passed on as
    // it came.
    EXPECT_FALSE(parseQuery(QStringLiteral("<kvinterface><query><period_start>x</period_start></query></kvinterface>"), parsed, &why));
    EXPECT_FALSE(parseQuery(QStringLiteral("<kvinterface><query><period_start>1</period_start><period_end>2</period_end>"
                                           "<ass_order>dept,drop</ass_order></query></kvinterface>"),
                            parsed, &why));
    EXPECT_FALSE(parseQuery(QStringLiteral("not xml"), parsed, &why));
}

TEST(CodeAccQuery, AnswersAreReadByTheirShape)
{
    // A cut-off text is told apart from a refusal by the service: the first is not well formed,
    // the second is well formed without success and shows no rows even if it carries some.
    EXPECT_FALSE(readAnswer(QStringLiteral("<kvinterface><return success='true'")).wellFormed);
    const AssAnswer failed = readAnswer(QStringLiteral("<kvinterface><return success='false' total_records='1'/><assbook_row code='1'/></kvinterface>"));
    EXPECT_TRUE(failed.wellFormed);
    EXPECT_FALSE(failed.success);
    EXPECT_TRUE(answerRows(CodeAccMode::Summary, failed, QStringLiteral("部门")).isEmpty());
    // Rows beyond total_records are not shown.
    const AssAnswer a = readAnswer(QStringLiteral("<kvinterface><return success='True' total_records='1'/>"
                                                  "<assbook_row code='1001' dept_name='一部' dept_id='D1'/><assbook_row code='1002'/></kvinterface>"));
    // readAnswer keeps both rows; the cut to total_records = 1 happens in answerRows.
    ASSERT_EQ(a.rows.size(), 2);
    const QVector<BookRow> rows = answerRows(CodeAccMode::Summary, a, QStringLiteral("部门"));
    ASSERT_EQ(rows.size(), 1);
    // An attribute the row lacks leaves its cell empty instead of shifting the later ones: the
    // account name is blank and the department still stands in cells 2 and 3.
    EXPECT_EQ(rows[0].cells.mid(0, 4), (QStringList{QStringLiteral("1001"), QString(), QStringLiteral("一部"), QStringLiteral("D1")}));
    // What the service writes reads back attribute for attribute.
    AssRow r;
    // Markup signs and quotes in a value have to be escaped on writing, or the answer would not
    // parse.
    r[QStringLiteral("digest")] = QStringLiteral("a<b&\"c\"");
    const AssAnswer back = readAnswer(writeAnswer(true, {r}));
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.totalRecords, 1);
    EXPECT_EQ(back.rows[0].value(QStringLiteral("digest")), QStringLiteral("a<b&\"c\""));
}

TEST(CodeAccQuery, GridColumnsOfBothBooks)
{
    const QStringList kinds{QStringLiteral("客户"), QStringLiteral("部门")};
    BookColWidths w;
    const BookLayout d = codeAccLayout(CodeAccMode::Detail, kinds, PageStyle::Je, 2026, w);
    // Six fixed columns, then two for each kind, then 17 more: 6 + 4 + 17 = 27. The kinds
    // therefore start at column 6, and 摘要 follows at 10.
    ASSERT_EQ(d.count(), 2 * 2 + 23);
    EXPECT_EQ(d.columns[1].group, QStringLiteral("2026年"));
    EXPECT_EQ(d.columns[1].caption, QStringLiteral("月"));
    EXPECT_EQ(d.columns[6].caption, QStringLiteral("客户"));
    EXPECT_EQ(d.columns[7].caption, QStringLiteral("客户code"));
    EXPECT_EQ(d.columns[8].caption, QStringLiteral("部门"));
    EXPECT_EQ(d.columns[9].caption, QStringLiteral("部门code"));
    // A heading has two levels, the group 借方 above the caption 金额; joined they tell this amount
    // from those of the other groups.
    EXPECT_EQ(d.columns[2 * 2 + 13].group + d.columns[2 * 2 + 13].caption, QStringLiteral("借方金额"));
    // 金额式 hides price, rate, currency, unit, quantities and foreign amounts; 数量外币式 shows them.
    QList<int> shown;
    for (int c = 0; c < d.count(); ++c)
        if (d.columns[c].width > 0) shown << c;
    // A hidden column keeps its place with width 0, so cell numbers stay the same in every page
    // style.
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 6, 8, 10, 17, 20, 21, 26}));
    const BookLayout all = codeAccLayout(CodeAccMode::Detail, kinds, PageStyle::SlWb, 2026, w);
    // These twelve are exactly the ones the amount style hides; with the twelve shown there and
    // the three below they make up all 27.
    for (int c : {11, 12, 13, 14, 15, 16, 18, 19, 22, 23, 24, 25}) EXPECT_GT(all.columns[c].width, 0) << c;
    // The period and the two kind codes stay hidden even in the fullest style.
    for (int c : {0, 7, 9}) EXPECT_EQ(all.columns[c].width, 0) << c;

    const BookLayout s = codeAccLayout(CodeAccMode::Summary, kinds, PageStyle::Je, 2026, w);
    ASSERT_EQ(s.count(), 2 * 2 + 18);
    // The summary has only two columns before the kinds, so they start at 2 instead of 6.
    EXPECT_EQ(s.columns[2].caption, QStringLiteral("客户"));
    EXPECT_EQ(s.columns[2 * 2 + 7].group + s.columns[2 * 2 + 7].caption, QStringLiteral("期初金额"));

    // Logical numbers: 摘要 7 and the closing amount 23 in the detail ledger, 币种 3 and 18 in the summary.
    EXPECT_EQ(logicalColumn(CodeAccMode::Detail, 2, 2 * 2 + 6), 7);
    EXPECT_EQ(logicalColumn(CodeAccMode::Detail, 2, 2 * 2 + 22), 23);
    // Kind columns fall outside that sum: the second kind's name gives 6, and its code column
    // gives 100, clear of the ordinary numbers.
    EXPECT_EQ(logicalColumn(CodeAccMode::Detail, 2, 8), 6);
    EXPECT_EQ(logicalColumn(CodeAccMode::Detail, 2, 9), 100);
    EXPECT_EQ(logicalColumn(CodeAccMode::Summary, 2, 2 * 2 + 2), 3);
    EXPECT_EQ(logicalColumn(CodeAccMode::Summary, 2, 2 * 2 + 17), 18);
}

TEST(CodeAccQuery, DetailCellsOfOpeningLineAndTotalRows)
{
    const QStringList keys{QStringLiteral("dept")};
    // A period of 0 and no date mark the opening row. It has no month, day or voucher, so those
    // cells stay empty even though the row carries a period.
    AssRow opening{{QStringLiteral("period"), QStringLiteral("0")}, {QStringLiteral("code"), QStringLiteral("1122")},
                   {QStringLiteral("price"), QStringLiteral("2.50")}, {QStringLiteral("nfrat"), QStringLiteral("7.1")},
                   {QStringLiteral("dept_name"), QStringLiteral("一部")}, {QStringLiteral("dept_id"), QStringLiteral("D1")},
                   {QStringLiteral("digest"), QStringLiteral("期初余额")}, {QStringLiteral("dc"), QStringLiteral("借")},
                   {QStringLiteral("me"), QStringLiteral("100.00")}};
    QString hint;
    QStringList c = detailCells(opening, keys, &hint);
    // One kind makes 2 * 1 + 23 = 25 cells, so whatever follows the kinds sits two places lower
    // than in the layout test above.
    ASSERT_EQ(c.size(), 25);
    for (int i : {0, 1, 2, 3, 9, 10}) EXPECT_TRUE(c[i].isEmpty()) << i;
    EXPECT_EQ(c[22], QStringLiteral("2.50")); // price and rate into the balance columns
    EXPECT_EQ(c[23], QStringLiteral("7.1"));
    EXPECT_EQ(c[6], QStringLiteral("一部"));
    EXPECT_EQ(c[7], QStringLiteral("D1"));
    EXPECT_EQ(c[8], QStringLiteral("期初余额"));
    EXPECT_EQ(c[19], QStringLiteral("借"));
    EXPECT_EQ(c[24], QStringLiteral("100.00"));
    EXPECT_EQ(hint, QStringLiteral("正在处理: 科目1122 的期初余额..."));

    // The same row with another period and no date becomes a total: the period goes into the month
    // cell, and the hidden period cell stays empty.
    AssRow total = opening;
    total[QStringLiteral("period")] = QStringLiteral("12");
    total[QStringLiteral("account_month")] = QStringLiteral("202612");
    c = detailCells(total, keys, &hint);
    EXPECT_EQ(c[1], QStringLiteral("12"));
    EXPECT_TRUE(c[0].isEmpty());
    EXPECT_EQ(hint, QStringLiteral("正在处理: 科目1122 的合计、累计..."));

    AssRow line = opening;
    // A date makes it a voucher line. Month and day lose their leading zeros, 03.09 giving 3 and
    // 9, while the voucher number keeps its own in 记-0012.
    line[QStringLiteral("date")] = QStringLiteral("2026.03.09");
    line[QStringLiteral("period")] = QStringLiteral("3");
    line[QStringLiteral("voucher_type")] = QStringLiteral("记");
    line[QStringLiteral("voucher_id")] = QStringLiteral("0012");
    c = detailCells(line, keys, &hint);
    EXPECT_EQ(c.mid(0, 4), (QStringList{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("记-0012")}));
    EXPECT_EQ(c[9], QStringLiteral("2.50")); // price and rate beside the digest
    // Price and rate stand in one place only: beside the digest for a line, in the balance columns
    // for an opening row.
    EXPECT_TRUE(c[22].isEmpty());
    EXPECT_EQ(hint, QStringLiteral("正在处理: 科目1122 记-0012 号凭证的明细数据..."));
}

TEST(CodeAccQuery, HeadingTexts)
{
    // The box text "1001 现金" is recast as 1001(现金); a code without a name gets no brackets.
    EXPECT_EQ(codeLabel(QStringLiteral("1001 现金"), QStringLiteral("1002 银行存款")), QStringLiteral("科目: 1001(现金) - 1002(银行存款)"));
    EXPECT_EQ(codeLabel(QString(), QString()), QStringLiteral("科目: "));
    // The missing start leaves its place blank, hence two spaces before the dash; with both ends
    // empty the dash goes too.
    EXPECT_EQ(codeLabel(QString(), QStringLiteral("1002")), QStringLiteral("科目:  - 1002"));
    EXPECT_EQ(monthLabel(QStringLiteral("2026.01"), QStringLiteral("2026.03")), QStringLiteral("期间:2026.01 - 2026.03"));
    EXPECT_EQ(subHeadLabel(CodeAccMode::Summary, QStringLiteral("客户部门")), QStringLiteral("----客户部门汇总账"));
}

// The built-in reports over two account-set years: 辅助明细表 cell by cell with its 期初 row
// computed in the year of the start date, 科目备查资料 with the memo columns of both years, the
// refusals of a filter, the balance at a date by auxiliary item and the account records.
#include "ReportsFixture.h"

#include "ClerkRights.h"

#include "books/reports/ReportData.h"

#include <functional>

using namespace gl;
using namespace gl::books::reports;
using namespace gl::test;

namespace {

// Finds the column by caption instead of by position, so a moved column does not disturb the
// tests. An unknown caption is recorded as a failure and yields an invalid QVariant; EXPECT_GE is
// used because the fatal ASSERT forms need a void function. A row past the end yields the same
// invalid value without a failure, and that value reads as null, as an empty string and as zero
// money, so the row count has to be asserted before the cells are read.
QVariant cell(const RptResult& r, int row, const char* caption)
{
    const int c = r.captions.indexOf(QString::fromUtf8(caption));
    EXPECT_GE(c, 0) << caption;
    return c < 0 || row >= r.rows.size() ? QVariant() : r.rows[row].value(c);
}

// A null cell comes back as a default Money, so this helper cannot tell blank from zero. Where
// that difference matters the tests call isNull() on cell() instead.
Money moneyAt(const RptResult& r, int row, const char* caption) { return cell(r, row, caption).value<Money>(); }

// Builds the common filter on account 9901. An invalid QDate leaves that end of the range open and
// an empty cus asks for every customer. cus is read as Latin-1, so only plain codes such as C01
// fit; full-width codes and customer names are put into the filter after the call.
RptFilter assFilter(QDate from, QDate to, const char* ibook = "是", const char* cus = "C01")
{
    RptFilter f;
    f.from = from;
    f.to = to;
    f.ibook = QString::fromUtf8(ibook);
    f.ccode = QStringLiteral("9901");
    f.cus = QString::fromLatin1(cus);
    return f;
}

} // namespace

TEST(AssDetailReport, TwoYearsCellByCellWithTheOpeningOfTheStartYear)
{
    ReportsEnv e;
    RptResult r;
    QString msg;
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(2025, 11, 15), QDate(2026, 1, 31)), r, msg)) << msg.toStdString();
    // The count together with the first and last captions pins both the width of the table and its
    // two ends; the cells in between are found by caption.
    EXPECT_EQ(r.captions.size(), 77);
    EXPECT_EQ(r.captions.first(), QStringLiteral("制单日期"));
    EXPECT_EQ(r.captions.last(), QStringLiteral("银行账两清标志"));
    // One opening row and three voucher lines. The check is fatal because the loop below reads
    // rows 1 to 3.
    ASSERT_EQ(r.rows.size(), 4);

    // 期初 at 2025-11-15 from the 2025 database: opening 10.00 + March 5.00.
    EXPECT_EQ(cell(r, 0, "摘要").toString(), QStringLiteral("期初"));
    EXPECT_EQ(moneyAt(r, 0, "金额"), RY(15));
    // The opening row leaves the columns it has no value for null, not zero or empty text, hence
    // isNull() here and not a comparison with Money().
    EXPECT_TRUE(cell(r, 0, "外币").isNull());
    EXPECT_TRUE(cell(r, 0, "数量").isNull());
    EXPECT_TRUE(cell(r, 0, "制单日期").isNull());
    EXPECT_TRUE(cell(r, 0, "会计年度").isNull());

    // Expected lines in output order: the rows of the 2025 database come before those of 2026 and
    // dates ascend. md is the debit and mc the credit. With the opening the 2025 part ends at 15 +
    // 100 - 30 = 85, the balance the next test finds carried into 2026.
    const struct {
        QDate date;
        const char* year;
        const char* period;
        const char* digest;
        double md, mc;
    } want[] = {{QDate(2025, 11, 20), "2025", "11", "销售甲", 100, 0},
                {QDate(2025, 12, 5), "2025", "12", "收款甲", 0, 30},
                {QDate(2026, 1, 8), "2026", "1", "销售甲二", 50, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Row 0 is the opening row, so line i of the table stands in row i + 1.
        const int row = i + 1;
        EXPECT_EQ(cell(r, row, "制单日期").toDate(), want[i].date);
        EXPECT_EQ(cell(r, row, "凭证号").toString(), QStringLiteral("1"));
        EXPECT_EQ(cell(r, row, "科目编码").toString(), QStringLiteral("9901"));
        EXPECT_EQ(cell(r, row, "科目名称").toString(), QStringLiteral("科目9901"));
        EXPECT_EQ(cell(r, row, "摘要").toString(), QString::fromUtf8(want[i].digest));
        EXPECT_EQ(moneyAt(r, row, "借方金额"), RY(want[i].md));
        EXPECT_EQ(moneyAt(r, row, "贷方金额"), RY(want[i].mc));
        EXPECT_EQ(moneyAt(r, row, "外币借方金额"), Money());
        // 金额 is filled on the opening row only; a voucher line carries its amount in the debit and
        // credit columns and leaves this one null.
        EXPECT_TRUE(cell(r, row, "金额").isNull());
        EXPECT_EQ(cell(r, row, "会计年度").toString(), QString::fromLatin1(want[i].year));
        EXPECT_EQ(cell(r, row, "会计期间").toString(), QString::fromLatin1(want[i].period));
        EXPECT_EQ(cell(r, row, "凭证类别").toString(), QStringLiteral("记"));
        EXPECT_EQ(cell(r, row, "客户编码").toString(), QStringLiteral("C01"));
        EXPECT_EQ(cell(r, row, "客户名称").toString(), QStringLiteral("甲公司"));
        EXPECT_EQ(cell(r, row, "客户简称").toString(), QStringLiteral("甲"));
        // 9901 is kept by customer here, and the lines have no department. toString() gives the
        // same empty text for a null cell and an empty one, so either is accepted.
        EXPECT_EQ(cell(r, row, "部门名称").toString(), QString());
        EXPECT_EQ(cell(r, row, "附单据数").toString(), QStringLiteral("2"));
        EXPECT_EQ(cell(r, row, "制单人").toString(), QStringLiteral("制单人"));
        EXPECT_EQ(cell(r, row, "审核人").toString(), QStringLiteral("审核人"));
        EXPECT_EQ(cell(r, row, "记帐标志").toString(), QStringLiteral("已记帐"));
        EXPECT_EQ(cell(r, row, "往来两清标志").toString(), QString());
    }
}

// Four queries fill the same r one after another. The expected counts 2, 3, 1 and 6 hold only if
// each call replaces the rows of the one before instead of adding to them.
TEST(AssDetailReport, OpeningInTheLoginYearPostedOnlyAndNoOpeningWhenZero)
{
    ReportsEnv e;
    RptResult r;
    QString msg;
    // From February 2026, posted only: 85.00 carried + January 50.00; the unposted March line stays out.
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(2026, 2, 1), QDate(2026, 3, 31), "否"), r, msg));
    // The opening row and the posted February line.
    ASSERT_EQ(r.rows.size(), 2);
    // 135 is 85 carried from 2025 (10 opening + 5 March + 100 November - 30 December) plus the
    // January sale of 50. The start date lies inside 2026, so January has to be added to the
    // year's own opening.
    EXPECT_EQ(moneyAt(r, 0, "金额"), RY(135));
    EXPECT_EQ(cell(r, 1, "摘要").toString(), QStringLiteral("二月"));
    // Unposted included: the March line shows as 未记帐.
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(2026, 2, 1), QDate(2026, 3, 31), "是"), r, msg));
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(cell(r, 2, "记帐标志").toString(), QStringLiteral("未记帐"));
    // C02 has no opening before its line: no 期初 row.
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(2026, 1, 1), QDate(2026, 1, 31), "否", "C02"), r, msg));
    ASSERT_EQ(r.rows.size(), 1);
    // Row 0 is already the voucher line: a zero opening gives no row at all, not a row showing 0.
    EXPECT_EQ(moneyAt(r, 0, "借方金额"), RY(7));
    // No dates: every year whole, the opening at the ledger's start.
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(), QDate(), "否"), r, msg));
    // One opening row, three lines of 2025 (March, November, December) and the two posted lines of
    // 2026 (January, February). With no start date the March 2025 line is listed as a row of its
    // own and not folded into the opening, as it was for a start in November.
    EXPECT_EQ(r.rows.size(), 1 + 3 + 2);
    EXPECT_EQ(cell(r, 1, "会计年度").toString(), QStringLiteral("2025"));
}

TEST(AssDetailReport, ANameItemFiltersTheRowsAndDropsTheOpening)
{
    ReportsEnv e;
    RptResult r;
    QString msg;
    // The same dates as the first test but no customer code, so the customer class alone decides
    // which lines stay.
    RptFilter f = assFilter(QDate(2025, 11, 15), QDate(2026, 1, 31), "是", "");
    f.names.insert(QStringLiteral("客户分类"), QStringLiteral("零售"));
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg));
    // A single row means that the opening is gone too: an opening row would have made it two.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(cell(r, 0, "客户编码").toString(), QStringLiteral("C02"));
    EXPECT_EQ(cell(r, 0, "客户分类").toString(), QStringLiteral("零售"));
    // insert() on an existing key replaces its value, so 批发 takes the place of 零售 and the two are
    // not combined.
    f.names.insert(QStringLiteral("客户分类"), QStringLiteral("批发"));
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg));
    // The three lines of C01 from the first test without their opening row, so row 0 is now the
    // November sale.
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(cell(r, 0, "摘要").toString(), QStringLiteral("销售甲"));
    // A project class that no line has leaves nothing.
    f.names.insert(QStringLiteral("项目大类"), QStringLiteral("无此大类"));
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg));
    EXPECT_TRUE(r.rows.isEmpty());
}

// Project columns: an item of the inventory class is named from the inventory archive and its
// class, an item of another class from that class's archive.
TEST(AssDetailReport, ProjectsOfTheInventoryClassAndOfAnArchive)
{
    ReportsEnv e;
    DbConnection& x = *e.c;
    // Clears the class first, so that the insert below leaves exactly one row for it whatever the
    // database was created with.
    x.Execute(QStringLiteral("DELETE FROM fitem WHERE citem_class = 'ch'"));
    x.Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('ch', '存货', '存货核算', '1', 0)"));
    x.Execute(QStringLiteral("INSERT INTO InventoryClass (cInvCCode, cInvCName) VALUES ('K1', '五金')"));
    x.Execute(QStringLiteral("INSERT INTO Inventory (cInvCode, cInvName, cInvCCode) VALUES ('INV1', '螺丝', 'K1')"));
    // Takes whatever other project class the database holds instead of naming one. Each such class
    // keeps its items in a table of its own, fitemss followed by the class code, which is why the
    // code is pasted into the SQL below and not bound as a parameter.
    const QString cls = x.scalar(QStringLiteral("SELECT min(citem_class) FROM fitem WHERE citem_class <> 'ch'")).toString();
    ASSERT_FALSE(cls.isEmpty());
    const QVariant item = x.scalar(QStringLiteral("SELECT min(citemcode) FROM fitemss%1").arg(cls));
    // min() over an empty table still returns a row holding NULL, so a valid QVariant alone does
    // not prove that an item exists.
    ASSERT_TRUE(item.isValid() && !item.isNull());
    const QString itemName = x.scalar(QStringLiteral("SELECT citemname FROM fitemss%1 WHERE citemcode = ?").arg(cls), {item}).toString();
    const QString className = x.scalar(QStringLiteral("SELECT citem_name FROM fitem WHERE citem_class = ?"), {cls}).toString();
    x.Execute(QStringLiteral("UPDATE GL_accvouch SET citem_class = 'ch', citem_id = 'INV1' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '9901'"));
    x.Execute(QStringLiteral("UPDATE GL_accvouch SET citem_class = ?, citem_id = ? WHERE iperiod = 2 AND ccode = '9901'"), {cls, item});
    RptFilter f = assFilter(QDate(2026, 1, 1), QDate(2026, 2, 28), "是", "C01");
    RptResult r;
    QString msg;
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg)) << msg.toStdString();
    // Keyed by digest, so neither the opening row nor the row order matters. The four texts are
    // item code, item name, class name and category, in that order.
    QMap<QString, QStringList> byDigest;
    for (int i = 0; i < r.rows.size(); ++i)
        byDigest.insert(cell(r, i, "摘要").toString(),
                        {cell(r, i, "项目编码").toString(), cell(r, i, "项目名称").toString(), cell(r, i, "项目大类").toString(),
                         cell(r, i, "项目分类").toString()});
    // Each text comes from a different place: the code from the voucher line, 螺丝 from Inventory,
    // 存货核算 from the class row in fitem, and 五金 from InventoryClass through the item's category
    // code K1.
    EXPECT_EQ(byDigest.value(QStringLiteral("销售甲二")), (QStringList{QStringLiteral("INV1"), QStringLiteral("螺丝"), QStringLiteral("存货核算"), QStringLiteral("五金")}));
    const QStringList other = byDigest.value(QStringLiteral("二月"));
    // value() on a missing digest returns an empty list, so the size check also catches a February
    // line that was not found.
    ASSERT_EQ(other.size(), 4);
    // The category of the item, the fourth text, depends on the archive picked above and is left
    // out of the comparison.
    EXPECT_EQ(other.mid(0, 3), (QStringList{item.toString(), itemName, className}));
}

TEST(ReportFilter, RefusalsAndYearPlans)
{
    ReportsEnv e;
    // In the first five rows a single item is wrong and the others would pass, so the message
    // shows which check refused. For instance 9999 fails as an unknown account, while an empty
    // code has a message of its own.
    const struct {
        const char* report;
        QDate from, to;
        const char* ibook;
        const char* code;
        const char* message;
    } cases[] = {
        {"辅助明细表", QDate(2026, 2, 1), QDate(2026, 1, 1), "是", "9901", "初始日期不能大于结束日期！"},
        {"辅助明细表", QDate(2026, 1, 1), QDate(2026, 1, 31), "", "9901", "包括未记账凭证不能为空！"},
        {"辅助明细表", QDate(2026, 1, 1), QDate(2026, 1, 31), "也许", "9901", "包括未记账凭证非法！"},
        {"辅助明细表", QDate(2026, 1, 1), QDate(2026, 1, 31), "是", "", "科目不能为空！"},
        {"辅助明细表", QDate(2026, 1, 1), QDate(2026, 1, 31), "是", "9999", "科目非法！"},
        {"科目备查资料", QDate(), QDate(), "", "", "包括未记账凭证不能为空！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        RptFilter f;
        f.from = c.from;
        f.to = c.to;
        f.ibook = QString::fromUtf8(c.ibook);
        f.ccode = QString::fromLatin1(c.code);
        QString msg;
        EXPECT_FALSE(CheckFilter(e.sys, QString::fromUtf8(c.report), f, msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.message));
    }
    // A parent account is refused; another report's filter passes untouched.
    e.c->Execute(QStringLiteral("UPDATE code SET bend = 0 WHERE ccode = '9902'"));
    RptFilter f = assFilter(QDate(), QDate());
    f.ccode = QStringLiteral("9902");
    QString msg;
    EXPECT_FALSE(CheckFilter(e.sys, kAssDetail, f, msg));
    EXPECT_EQ(msg, QStringLiteral("科目必须为末级科目编码！"));
    // Nothing is filled in, which 辅助明细表 would refuse. A report name without rules of its own
    // passes all the same.
    RptFilter other;
    EXPECT_TRUE(CheckFilter(e.sys, QStringLiteral("其他报表"), other, msg));

    // Year plans: an upper date past the last year is refused; years outside a range are not read.
    YearPlan plan;
    EXPECT_FALSE(PlanYears(e.years, QDate(2026, 1, 1), QDate(2027, 1, 5), plan, msg));
    EXPECT_EQ(msg, QStringLiteral("无日期范围内的年度数据！"));
    ASSERT_TRUE(PlanYears(e.years, QDate(2026, 3, 1), QDate(2026, 4, 1), plan, msg));
    // The range lies wholly in 2026, so 2025 is skipped and 2026 is read with date limits. The
    // start date becomes the date at which the opening is computed.
    EXPECT_EQ(plan.conds, QVector<YearCond>({YearCond::NoQuery, YearCond::Bounded}));
    EXPECT_EQ(plan.openingDate, QDate(2026, 3, 1));
    ASSERT_TRUE(PlanYears(e.years, QDate(), QDate(2025, 6, 1), plan, msg));
    EXPECT_EQ(plan.conds, QVector<YearCond>({YearCond::Bounded, YearCond::NoQuery}));
    // Without a start date there is no day to compute an opening at, and openingDate stays
    // invalid.
    EXPECT_FALSE(plan.openingDate.isValid());
    // The two ends are treated differently: a start before the first year is accepted and reads
    // both years whole, while an end after the last year was refused above.
    ASSERT_TRUE(PlanYears(e.years, QDate(2024, 3, 1), QDate(), plan, msg));
    EXPECT_EQ(plan.conds, QVector<YearCond>({YearCond::Whole, YearCond::Whole}));
}

// Auxiliary codes of 辅助明细表: a code or name, full-width or not, is the archive's code; one
// that names nothing is refused by name with nothing read.
TEST(ReportFilter, AuxiliaryCodesResolveOrAreNamed)
{
    ReportsEnv e;
    // The first seven rows each hold one value that names nothing, with the message and the
    // caption of the item to be reported. The last two are accepted, one with full-width codes and
    // one with names in place of codes.
    const struct {
        const char* dept;
        const char* cus;
        const char* person;
        const char* ven;
        const char* item;
        const char* ywyDep;
        const char* message; // "" accepted
        const char* refused;
    } cases[] = {
        {"99", "", "", "", "", "", "部门非法！", "部门编码"},
        {"", "C09", "", "", "", "", "客户非法！", "客户编码"},
        {"", "无此客户", "", "", "", "", "客户非法！", "客户编码"},
        {"", "", "P99", "", "", "", "个人非法！", "个人编码"},
        {"", "", "", "V99", "", "", "供应商非法！", "供应商编号"},
        {"", "", "", "", "X1", "", "项目非法！", "项目编码"},
        {"", "", "", "", "", "无此部门", "业务员所属部门非法！", "业务员所属部门"},
        {"０１０１", "Ｃ０１", "", "", "", "", "", ""},
        {"总部", "甲公司", "", "", "", "０１０２", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dept) + "/" + c.cus + "/" + c.message);
        // The customer is left empty here and set below through fromUtf8, since the full-width
        // codes and the names do not fit the Latin-1 argument of assFilter.
        RptFilter f = assFilter(QDate(2026, 1, 1), QDate(2026, 1, 31), "是", "");
        f.dept = QString::fromUtf8(c.dept);
        f.cus = QString::fromUtf8(c.cus);
        f.person = QString::fromUtf8(c.person);
        f.ven = QString::fromUtf8(c.ven);
        f.item = QString::fromUtf8(c.item);
        // The key is added only when a department is given, so the other rows run without this
        // item and not with an empty one.
        if (*c.ywyDep) f.names.insert(QStringLiteral("业务员所属部门"), QString::fromUtf8(c.ywyDep));
        // Declared inside the loop, so on an accepted row both must still be empty after the call;
        // a text left from the row before cannot hide a missing one.
        QString msg, refused;
        // CheckFilter takes f by reference and writes the resolved codes back into it. The
        // expectations below read the changed filter, not what was typed.
        const bool ok = CheckFilter(e.sys, kAssDetail, f, msg, &refused);
        EXPECT_EQ(ok, !*c.message);
        EXPECT_EQ(msg, QString::fromUtf8(c.message));
        EXPECT_EQ(refused, QString::fromUtf8(c.refused));
        if (ok) {
            EXPECT_EQ(f.cus, QStringLiteral("C01"));
            // A given ywyDep marks the second accepted row, where 总部 resolves to the parent
            // department 01; in the other one the full-width digits become 0101.
            EXPECT_EQ(f.dept, *c.ywyDep ? QStringLiteral("01") : QStringLiteral("0101"));
            // This item resolves the other way round from the department and the customer: the
            // code ０１０２ is turned into the department's name 销售部, and the name is what stays in
            // the filter.
            if (*c.ywyDep) { EXPECT_EQ(f.names.value(QStringLiteral("业务员所属部门")), QStringLiteral("销售部")); }
        }
    }
    // A full-width customer code reads the rows of the plain one.
    RptFilter wide = assFilter(QDate(2025, 11, 15), QDate(2026, 1, 31), "是", "");
    wide.cus = QStringLiteral("Ｃ０１");
    QString msg;
    // Has to run before the rows are read, because it turns the full-width code in wide into the
    // plain C01.
    ASSERT_TRUE(CheckFilter(e.sys, kAssDetail, wide, msg));
    RptResult a, b;
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, wide, a, msg));
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, assFilter(QDate(2025, 11, 15), QDate(2026, 1, 31)), b, msg));
    ASSERT_EQ(a.rows.size(), 4);
    ASSERT_EQ(b.rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cell(a, i, "摘要").toString(), cell(b, i, "摘要").toString());
        EXPECT_EQ(moneyAt(a, i, "借方金额"), moneyAt(b, i, "借方金额"));
        EXPECT_EQ(moneyAt(a, i, "金额"), moneyAt(b, i, "金额"));
    }
    // The loop only shows that a and b agree; this ties them to the known opening of 10 + 5, so
    // two equally wrong results would not pass.
    EXPECT_EQ(moneyAt(a, 0, "金额"), RY(15));
}

// 业务员所属部门 keeps the lines whose salesperson belongs to the department, in each year by that
// year's archive, and drops the opening row like every name item.
TEST(AssDetailReport, SalespersonDepartmentItem)
{
    ReportsEnv e;
    // Each year has its own person archive, so both databases need the two salespeople. The delete
    // first avoids doubled codes.
    for (DbConnection* x : {e.c.get(), e.c25.get()}) {
        x->Execute(QStringLiteral("DELETE FROM person WHERE cPersonCode IN ('P1', 'P2')"));
        x->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P1', '赵一', '0101'), ('P2', '钱二', '0102')"));
    }
    // 2025: the November sale by 赵一; 2026: the January sale of C01 by 赵一, the C02 line by 钱二.
    e.c25->Execute(QStringLiteral("UPDATE GL_accvouch SET cname = '赵一' WHERE iperiod = 11 AND ccode = '9901'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cname = '赵一' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '9901'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cname = '钱二' WHERE iperiod = 1 AND ino_id = 2 AND ccode = '9901'"));
    // The department's name, its code and the code in full-width digits must select the same
    // lines.
    for (const char* typed : {"财务部", "0101", "０１０１"}) {
        SCOPED_TRACE(typed);
        // Both years are covered and no customer is given, so the lines without a salesperson,
        // such as the December receipt, are dropped by the department item alone.
        RptFilter f = assFilter(QDate(2025, 1, 1), QDate(2026, 12, 31), "是", "");
        f.names.insert(QStringLiteral("业务员所属部门"), QString::fromUtf8(typed));
        QString msg;
        ASSERT_TRUE(CheckFilter(e.sys, kAssDetail, f, msg)) << msg.toStdString();
        RptResult r;
        ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg)) << msg.toStdString();
        // One line from each year and no opening row.
        ASSERT_EQ(r.rows.size(), 2);
        EXPECT_EQ(cell(r, 0, "摘要").toString(), QStringLiteral("销售甲"));
        EXPECT_EQ(cell(r, 1, "摘要").toString(), QStringLiteral("销售甲二"));
    }
    // The opposite case: January 2026 has lines of both salespeople, and 销售部, which is 0102, must
    // keep only the C02 line of 钱二.
    RptFilter f = assFilter(QDate(2026, 1, 1), QDate(2026, 1, 31), "是", "");
    f.names.insert(QStringLiteral("业务员所属部门"), QStringLiteral("销售部"));
    QString msg;
    ASSERT_TRUE(CheckFilter(e.sys, kAssDetail, f, msg));
    RptResult r;
    ASSERT_TRUE(AssDetailRows(e.sys, e.years, f, r, msg));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(cell(r, 0, "客户编码").toString(), QStringLiteral("C02"));
}

TEST(CodeRemarkReport, MemoColumnsOverTwoYears)
{
    ReportsEnv e;
    for (DbConnection* x : {e.c.get(), e.c25.get()}) {
        // These rows declare the memo columns: cFieldEName is the column in GL_CodeRemark,
        // cFieldCName the caption in the report, and the type 逻辑 makes 1 and 0 appear as 是 and 否.
        x->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName, cFieldType) VALUES "
                                  "('CodeRemark', 'cMemo1', '合同号', '文本'), ('CodeRemark', 'bChk', '已核对', '逻辑')"));
        x->Execute(QStringLiteral("ALTER TABLE GL_CodeRemark ADD COLUMN cMemo1 VARCHAR(30)"));
        x->Execute(QStringLiteral("ALTER TABLE GL_CodeRemark ADD COLUMN bChk INTEGER"));
        // Lists 9901 as an account with memo items. Only cMemo1 is entered for it, yet the report
        // shows every declared memo column, bChk included.
        x->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('9901', 'cMemo1')"));
    }
    // A memo row finds its voucher line by period, voucher type, voucher number and line number.
    // This one belongs to the November 2025 sale, hence the debit of 100 expected below.
    e.c25->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cMemo1, bChk) VALUES (11, '记', 1, 1, 'HT-25', 1)"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cMemo1, bChk) VALUES (1, '记', 1, 1, 'HT-26', 0)"));
    // A memo row of an account without memo items does not show.
    e.c->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cMemo1) VALUES (1, '记', 1, 2, 'X')"));

    RptFilter f;
    f.ibook = QStringLiteral("是");
    RptResult r;
    QString msg;
    ASSERT_TRUE(CodeRemarkRows(e.sys, e.years, f, r, msg)) << msg.toStdString();
    EXPECT_EQ(r.captions.size(), 72 + 2);
    // The 72 fixed columns take the indexes 0 to 71, so the first memo column is at 72.
    EXPECT_EQ(r.captions.at(72), QStringLiteral("合同号"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(cell(r, 0, "会计年度").toString(), QStringLiteral("2025"));
    EXPECT_EQ(cell(r, 0, "合同号").toString(), QStringLiteral("HT-25"));
    EXPECT_EQ(cell(r, 0, "已核对").toString(), QStringLiteral("是"));
    EXPECT_EQ(moneyAt(r, 0, "借方金额"), RY(100));
    EXPECT_EQ(cell(r, 1, "会计年度").toString(), QStringLiteral("2026"));
    EXPECT_EQ(cell(r, 1, "合同号").toString(), QStringLiteral("HT-26"));
    EXPECT_EQ(cell(r, 1, "已核对").toString(), QStringLiteral("否"));
    EXPECT_EQ(cell(r, 1, "科目编码").toString(), QStringLiteral("9901"));

    // Only 2026 read for a 2026 range.
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    ASSERT_TRUE(CodeRemarkRows(e.sys, e.years, f, r, msg));
    ASSERT_EQ(r.rows.size(), 1);

    // A year whose memo column carries another name is refused.
    f = RptFilter{};
    f.ibook = QStringLiteral("是");
    // Only the column name changes; the caption 合同号 stays the same in both years. The refusal
    // therefore depends on the column names, not on the captions.
    e.c25->Execute(QStringLiteral("UPDATE AutoSetFieldInf SET cFieldEName = 'cOther' WHERE cFieldEName = 'cMemo1'"));
    // The table is rebuilt to match the renamed declaration, so the 2025 database is consistent in
    // itself and only its difference from 2026 is left to be refused.
    e.c25->Execute(QStringLiteral("DROP TABLE GL_CodeRemark"));
    e.c25->Execute(QStringLiteral("CREATE TABLE GL_CodeRemark (iperiod INTEGER, csign VARCHAR(8), ino_id INTEGER, inid INTEGER, cOther VARCHAR(30), bChk INTEGER)"));
    EXPECT_FALSE(CodeRemarkRows(e.sys, e.years, f, r, msg));
    EXPECT_EQ(msg, QStringLiteral("各年度科目备查项数或名称不一致！"));
}

// An operator whose detail-book rights hold the counter account 9902 only: 辅助明细表 of 9901 is
// refused by its filter and by the report itself, and 科目备查资料 shows the lines of 9902 alone.
TEST(ReportRights, AccountRightsBoundBothReports)
{
    ReportsEnv e;
    // Both accounts get memo items in both years, so any line of 9901 missing from the result
    // below is missing because of the rights.
    e.c->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('9901', 'cMemo1'), ('9902', 'cMemo1')"));
    e.c25->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('9901', 'cMemo1'), ('9902', 'cMemo1')"));
    // The option and the rights are written before the Clerk below logs on, and the check of
    // QryByKm proves that the new session works under them. Without it the refusals would have
    // nothing to rest on.
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {"code"});
    grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("9902"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    ASSERT_TRUE(u2.sys->AccInfo().QryByKm);

    const QString refusal = QStringLiteral("此操作员无科目编码9901的权限");
    RptFilter f = assFilter(QDate(2026, 1, 1), QDate(2026, 12, 31));
    QString msg, refused;
    EXPECT_FALSE(CheckFilter(*u2.sys, kAssDetail, f, msg, &refused));
    EXPECT_EQ(msg, refusal);
    EXPECT_EQ(refused, QStringLiteral("科目编码"));
    RptResult r;
    // Emptied so that the text compared below comes from the report and is not left over from the
    // filter check.
    msg.clear();
    // Called with a freshly built filter and without a successful CheckFilter before it: the
    // report refuses on its own, with the same message, and leaves no rows.
    EXPECT_FALSE(AssDetailRows(*u2.sys, e.years, assFilter(QDate(2026, 1, 1), QDate(2026, 12, 31)), r, msg));
    EXPECT_EQ(msg, refusal);
    EXPECT_TRUE(r.rows.isEmpty());
    // The supervisor still reads it.
    msg.clear();
    EXPECT_TRUE(CheckFilter(e.sys, kAssDetail, f, msg)) << msg.toStdString();

    // No account is named in this filter, so there is nothing to refuse; the rights narrow the
    // rows instead.
    RptFilter m;
    m.ibook = QStringLiteral("是");
    ASSERT_TRUE(CodeRemarkRows(*u2.sys, e.years, m, r, msg)) << msg.toStdString();
    // With no rows the loop below would pass without checking anything.
    ASSERT_FALSE(r.rows.isEmpty());
    for (int i = 0; i < r.rows.size(); ++i) EXPECT_EQ(cell(r, i, "科目编码").toString(), QStringLiteral("9902")) << i;
    RptResult all;
    ASSERT_TRUE(CodeRemarkRows(e.sys, e.years, m, all, msg));
    // Twice the count, because a 9901 line stands against each 9902 line: the supervisor gets
    // both, the operator only one of the two.
    EXPECT_EQ(all.rows.size(), 2 * r.rows.size());
    u2.lo->ShutDown();
}

// Under the record rights of the auxiliary items an operator who may read customer C01 only
// gets 辅助明细表 of 9901 for C01; C02, or every customer (no customer given), is refused as the
// books' condition dialogs refuse it, naming the customer, by the filter and by the report.
TEST(ReportRights, CustomerRightsBoundTheAuxiliaryDetailReport)
{
    ReportsEnv e;
    // Like the grants after it, this has to come before the logon of u2; the check of AssRight
    // confirms that the session took it up.
    auxRightsInForce(*e.c);
    controlRights(*e.c, {"customer"});
    grantRead(*e.c, QStringLiteral("customer"), QStringLiteral("u2"), QStringLiteral("C01"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    ASSERT_TRUE(u2.sys->AccInfo().AssRight);
    const struct {
        const char* cus;
        // The refusal gives the customer by name, 乙 for C02. With no customer given, the name that
        // follows depends on which customer is met first, so only the start of the message is
        // listed.
        const char* refusal; // "" the report opens
    } cases[] = {{"C01", ""}, {"C02", "此操作员无客户：乙的权限"}, {"", "此操作员无客户："}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cus);
        RptFilter f = assFilter(QDate(2026, 1, 1), QDate(2026, 12, 31), "是", k.cus);
        QString msg;
        const bool passed = CheckFilter(*u2.sys, kAssDetail, f, msg);
        RptResult r;
        QString rowsMsg;
        // Read even when the filter was refused, so the report's own check is tested apart from
        // CheckFilter.
        const bool read = AssDetailRows(*u2.sys, e.years, f, r, rowsMsg);
        if (!*k.refusal) {
            EXPECT_TRUE(passed) << msg.toStdString();
            EXPECT_TRUE(read) << rowsMsg.toStdString();
            EXPECT_FALSE(r.rows.isEmpty());
            continue;
        }
        EXPECT_FALSE(passed);
        EXPECT_TRUE(msg.startsWith(QString::fromUtf8(k.refusal))) << msg.toStdString();
        EXPECT_FALSE(read);
        EXPECT_TRUE(rowsMsg.startsWith(QString::fromUtf8(k.refusal))) << rowsMsg.toStdString();
        EXPECT_TRUE(r.rows.isEmpty());
    }
    u2.lo->ShutDown();
}

// The memo report under the record rights of the customers: the lines of 9901 for C02 stay out
// for an operator who may read C01 only; lines without a customer show.
TEST(ReportRights, CustomerRightsBoundTheMemoReport)
{
    ReportsEnv e;
    // Both accounts need memo items, otherwise the counter lines without a customer would be
    // missing from either result.
    for (DbConnection* x : {e.c.get(), e.c25.get()})
        x->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('9901', 'cMemo1'), ('9902', 'cMemo1')"));
    auxRightsInForce(*e.c);
    controlRights(*e.c, {"customer"});
    grantRead(*e.c, QStringLiteral("customer"), QStringLiteral("u2"), QStringLiteral("C01"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    RptFilter m;
    m.ibook = QStringLiteral("是");
    m.from = QDate(2026, 1, 1);
    m.to = QDate(2026, 12, 31);
    RptResult all, mine;
    QString msg;
    ASSERT_TRUE(CodeRemarkRows(e.sys, e.years, m, all, msg)) << msg.toStdString();
    ASSERT_TRUE(CodeRemarkRows(*u2.sys, e.years, m, mine, msg)) << msg.toStdString();
    // Returns the customer code of every row, repeated and empty ones included, in sorted order,
    // so the comparison covers the number of lines per customer but not the row order.
    auto customers = [](const RptResult& r) {
        QStringList out;
        for (int i = 0; i < r.rows.size(); ++i) out << cell(r, i, "客户编码").toString();
        out.sort();
        return out;
    };
    // If the supervisor saw no C02 line, removing C02 below would change nothing and the
    // comparison would prove nothing.
    EXPECT_TRUE(customers(all).contains(QStringLiteral("C02")));
    QStringList expected = customers(all);
    expected.removeAll(QStringLiteral("C02"));
    // Equality covers both directions: no line of C02 is shown, and no other line is lost.
    EXPECT_EQ(customers(mine), expected);
    EXPECT_TRUE(expected.contains(QString())); // the counter lines without a customer
    u2.lo->ShutDown();
}

TEST(BalanceAtDate, AuxiliaryValuesDepartmentsAndPostedState)
{
    ReportsEnv e;
    DbConnection& c = *e.c;
    // Openings of 40 for 0101 and 60 for 0102, both below 01. February then adds a posted debit of
    // 5 to 0101 and one of 9 to 0102, whose trailing 0 marks it as unposted.
    ReportsEnv::openingAss(c, "9903", RN(), QStringLiteral("0101"), RY(40));
    ReportsEnv::openingAss(c, "9903", RN(), QStringLiteral("0102"), RY(60));
    ReportsEnv::line(c, {QDate(2026, 2, 10), 3, 1, "9903", 5, 0, {}, QStringLiteral("0101")});
    ReportsEnv::line(c, {QDate(2026, 2, 11), 4, 1, "9903", 9, 0, {}, QStringLiteral("0102"), 0});
    BalanceAsk a;
    a.code = QStringLiteral("9903");
    a.date = QDate(2026, 3, 1);
    a.startYear = a.sessionYear = 2026;
    // The sums are 40 + 5 = 45 for 0101, 45 + 60 = 105 for 01, and 60 + 9 = 69 for 0102 with
    // unposted lines. N, n and 否 all mean posted only, and a lower-case y asks for the unposted
    // lines too.
    const struct {
        const char* v1;
        const char* unposted;
        double want;
    } cases[] = {
        {"0101", "N", 45},    // a last-grade department: itself only
        {"01", "N", 105},     // a parent: every department below it
        {"0102", "否", 60},   // unposted lines stay out
        {"0102", "y", 69},    // ...unless asked for
        {"", "n", 105},       // the empty text is no value
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.v1);
        a.v1 = QString::fromUtf8(k.v1);
        a.unposted = QString::fromUtf8(k.unposted);
        EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(k.want));
    }
    // The date itself counts only when asked.
    a.v1 = QStringLiteral("0101");
    a.unposted = QStringLiteral("N");
    // Moves the date onto the day of the 0101 line. The balance is taken before that day, so the 5
    // is missing (40) until includeDate is set (45).
    a.date = QDate(2026, 2, 10);
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(40));
    a.includeDate = true;
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(45));
    // No currency: the foreign amount is 0 without a query.
    a.fc = true;
    EXPECT_TRUE(kmBalanceAtDate(c, a).isZero());
}

TEST(BalanceAtDate, AccountWithoutAuxiliaryItemsTakesItsOpeningPeriodFromTheStart)
{
    ReportsEnv e;
    DbConnection& c = *e.c;
    // 9902 without auxiliary items: period 1 holds 200 credit, period 2 holds 300 credit.
    for (int p : {1, 2})
        c.Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f, nb_s, "
                                 "nd_s, nc_s, ne_s) VALUES ('9902', ?, '贷', ?, 0, 0, '贷', 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                  {p, RY(p == 1 ? 200 : 300).toDb()});
    // One request is changed step by step, so each expectation depends on the settings made before
    // it: startPeriod stays at 4 and the session year at 2027 to the end.
    BalanceAsk a;
    a.code = QStringLiteral("9902");
    a.date = QDate(2026, 1, 31);
    a.startYear = a.sessionYear = 2026;
    a.unposted = QStringLiteral("N");
    // Started in month 1: period 1's opening, credit negative, plus January's posted credits 50 and 7.
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(-257));
    // Started in month 4 of the session year: period 2's row.
    a.startPeriod = 4;
    // The opening is now 300 credit instead of 200, and January's 57 is added as before: -300 - 57
    // = -357.
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(-357));
    // Another session year keeps period 1 unless the report starts within the start year.
    a.sessionYear = 2027;
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(-257));
    // Session year and start year still differ; this flag alone brings back the opening of period
    // 2.
    a.qcFromPeriod2 = true;
    EXPECT_EQ(kmBalanceAtDate(c, a).money, RY(-357));
}

TEST(ReportAccountRecord, CombinationsOfAuxiliaryFlags)
{
    ReportsEnv e;
    DbConnection& c = *e.c;
    // p, cu, s, d and i are the person, customer, supplier, department and project flags of the
    // account, and cls is its project class. expect names the single combination the record should
    // report.
    const struct {
        const char* code;
        int p, cu, s, d, i;
        const char* cls;
        const char* expect;
    } cases[] = {
        {"9911", 0, 1, 0, 1, 0, nullptr, "CusDept"}, {"9912", 1, 0, 0, 0, 1, "00", "PersonItem"},
        {"9913", 0, 0, 0, 0, 1, nullptr, "ItemNoClass"},    {"9914", 0, 1, 0, 1, 1, "00", "DeptCusItem"},
        {"9915", 1, 0, 0, 1, 0, nullptr, "DeptOnly"},
    };
    for (const auto& k : cases) {
        c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bperson, bcus, bsup, bdept, bitem, "
                                 "cass_item) VALUES ('资产', ?, 'x', 1, 1, 1, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(k.code), k.p, k.cu, k.s, k.d, k.i, k.cls ? QVariant(QString::fromLatin1(k.cls)) : RN()});
        const RptKmPro r = kmCodeToPropertiesAdd(c, QString(), QString::fromLatin1(k.code));
        SCOPED_TRACE(k.expect);
        ASSERT_TRUE(r.Found);
        const QString x = QString::fromLatin1(k.expect);
        // Each property is compared with whether it is the expected one, so every row also proves
        // that the other combinations are not reported beside it.
        EXPECT_EQ(r.IsCusDept, x == QLatin1String("CusDept"));
        EXPECT_EQ(r.IsDeptOnly, x == QLatin1String("DeptOnly"));
        // The two ItemClass combinations are not flags but carry the project class, empty when
        // they do not apply. The person flag of 9912 counts as department and person although its
        // department flag is 0.
        EXPECT_EQ(r.DeptPersonItemClass, x == QLatin1String("PersonItem") ? QStringLiteral("00") : QString());
        EXPECT_EQ(r.DeptCusItemClass, x == QLatin1String("DeptCusItem") ? QStringLiteral("00") : QString());
        EXPECT_EQ(r.IsItemOnly, x == QLatin1String("ItemNoClass"));
        EXPECT_FALSE(r.IsCusOnly || r.IsVenOnly || r.IsVenDept);
        // A person flag combined with projects is reported through DeptPersonItemClass only, not
        // through IsPerson. With the department flag, as in 9915, IsPerson and IsDeptOnly are both
        // set.
        if (x == QLatin1String("PersonItem")) { EXPECT_FALSE(r.IsPerson); }
        if (x == QLatin1String("DeptOnly")) { EXPECT_TRUE(r.IsPerson); }
        // A project flag without a class is no auxiliary item.
        EXPECT_EQ(r.IsAss, x != QLatin1String("ItemNoClass"));
        // A project class may appear only where the account row has one.
        EXPECT_TRUE(r.ItemClass.isEmpty() || k.cls);
    }
    EXPECT_FALSE(kmCodeToPropertiesAdd(c, QString(), QStringLiteral("0000")).Found);
}

// The full form carries every property of the account's row; the selective form sets only the
// numbers given, up to the first one missing, and leaves the caller's record alone when the
// first is missing.
TEST(ReportAccountRecord, FullAndSelectiveForms)
{
    ReportsEnv e;
    DbConnection& c = *e.c;
    c.Execute(QStringLiteral("DELETE FROM foreigncurrency WHERE cexch_name = '美元'"));
    c.Execute(QStringLiteral("INSERT INTO foreigncurrency (cexch_code, cexch_name) VALUES ('USD', '美元')"));
    c.Execute(QStringLiteral("INSERT INTO code (cclass, cclass_engl, cclassany, cclassany_engl, ccode, ccode_name, ccode_engl, igrade, bproperty, "
                             "cbook_type, cbook_type_engl, chelp, cexch_name, cmeasure, bend, br, be, cgather, bexchange, bcash, bbank, bused, "
                             "bd_c, dbegin, dend, itrans, cother, bclose, bcDefine3, bcDefine16) VALUES ('资产', 'Assets', '流动', 'Cur', "
                             "'9921', '存款', 'Deposit', 2, 0, '金额式', 'Amount', 'ck', '美元', '吨', 1, 1, 1, '汇总', 1, 0, 1, 1, 1, ?, ?, 3, "
                             "'AR', 1, 1, 1)"),
              {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    const RptKmPro k = kmCodeToPropertiesAdd(c, QString(), QStringLiteral("9921"));
    ASSERT_TRUE(k.Found);
    EXPECT_EQ(k.KmClass, QStringLiteral("资产"));
    EXPECT_EQ(k.KmClassAny, QStringLiteral("流动"));
    EXPECT_EQ(k.Name, QStringLiteral("存款"));
    EXPECT_EQ(k.NameEn, QStringLiteral("Deposit"));
    EXPECT_EQ(k.Grade, 2);
    EXPECT_FALSE(k.DebitSide);
    EXPECT_EQ(k.Help, QStringLiteral("ck"));
    EXPECT_EQ(k.CurName, QStringLiteral("美元"));
    // The account row holds just the currency's name; the code is looked up by that name in
    // foreigncurrency, which is why the row was inserted above.
    EXPECT_EQ(k.CurCode, QStringLiteral("USD"));
    EXPECT_EQ(k.Unit, QStringLiteral("吨"));
    // IsCashOrBank holds although bcash is 0, because bbank is 1.
    EXPECT_TRUE(k.IsJournal && k.IsBankRec && k.IsExchange && k.IsBank && k.IsCashOrBank && k.IsUsed && k.BankDc && k.IsClosed);
    EXPECT_FALSE(k.IsCash);
    EXPECT_EQ(k.Gather, QStringLiteral("汇总"));
    EXPECT_EQ(k.RecBegin, QDate(2026, 1, 1));
    EXPECT_EQ(k.RecEnd, QDate(2026, 12, 31));
    EXPECT_EQ(k.TransKind, 3);
    EXPECT_EQ(k.OtherSys, QStringLiteral("AR"));
    // Define counts from 0, so bcDefine3 is at index 2 and bcDefine16 at index 15; the other
    // fourteen must stay false.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(k.Define[i], i == 2 || i == 15) << i;
    EXPECT_FALSE(k.IsAss);
    // The English columns.
    const RptKmPro en = kmCodeToPropertiesAdd(c, QString(), QStringLiteral("9921"), 0);
    EXPECT_EQ(en.KmClass, QStringLiteral("Assets"));
    EXPECT_EQ(en.KmClassAny, QStringLiteral("Cur"));
    EXPECT_EQ(en.BookType, QStringLiteral("Amount"));

    // An invalid QVariant stands for a number that was not given.
    const QVariant none;
    const struct {
        const char* name;
        QVariantList props;
        bool replaced;
        std::function<void(const RptKmPro&)> check;
    } cases[] = {
        {"29, 10, 12: only those", {29, 10, 12}, true,
         [](const RptKmPro& r) {
             EXPECT_TRUE(r.IsEnd);
             EXPECT_EQ(r.CurName, QStringLiteral("美元"));
             EXPECT_EQ(r.Unit, QStringLiteral("吨"));
             // The currency's name was asked for but not its code, so the code stays empty: the
             // two are separate properties.
             EXPECT_TRUE(r.Name.isEmpty() && r.KmClass.isEmpty() && r.CurCode.isEmpty());
             EXPECT_EQ(r.Grade, 0);
             EXPECT_FALSE(r.IsBank || r.IsJournal);
         }},
        {"numbers as text, full-width too", {QStringLiteral("３"), QStringLiteral(" 11"), QStringLiteral("47")}, true,
         [](const RptKmPro& r) {
             // Three numbers fill four fields, the Chinese and the English name coming together.
             // Full-width digits and a leading blank are accepted.
             EXPECT_EQ(r.Name, QStringLiteral("存款"));
             EXPECT_EQ(r.NameEn, QStringLiteral("Deposit"));
             EXPECT_EQ(r.CurCode, QStringLiteral("USD"));
             EXPECT_TRUE(r.Define[2]);
             EXPECT_FALSE(r.Define[15]);
         }},
        {"stops at the first missing", {34, none, 12}, true,
         [](const RptKmPro& r) {
             EXPECT_TRUE(r.IsBank);
             // 12 filled the unit in the first case; here it stands after the missing number and
             // is not reached.
             EXPECT_TRUE(r.Unit.isEmpty());
         }},
        {"unknown numbers set nothing", {2, 44, 61, 99}, true,
         [](const RptKmPro& r) {
             // The account exists, so Found is set even though no requested number filled a field.
             EXPECT_TRUE(r.Found);
             EXPECT_TRUE(r.Name.isEmpty() && r.CurName.isEmpty());
             EXPECT_FALSE(r.IsEnd || r.Define[15]);
         }},
        {"the first missing: the record stays", {none, 29}, false, {}},
    };
    for (const auto& k2 : cases) {
        SCOPED_TRACE(k2.name);
        RptKmPro r;
        // A marker for whether the record was replaced. No case asks for the help text, so a
        // rebuilt record has it empty, while an untouched one still shows 旧.
        r.Help = QStringLiteral("旧");
        kmCodeToPropertiesAdd(c, QString(), QStringLiteral("9921"), r, k2.props);
        EXPECT_EQ(r.Help.isEmpty(), k2.replaced);
        // The last case has no check; an empty std::function tests false, and calling it would
        // throw.
        if (k2.check) k2.check(r);
    }
    // An unknown account hands back an empty record in either form.
    RptKmPro r;
    r.Help = QStringLiteral("旧");
    // Unlike a list whose first number is missing, an unknown account does overwrite the caller's
    // record, so the old help text is gone.
    kmCodeToPropertiesAdd(c, QString(), QStringLiteral("0000"), r, {29});
    EXPECT_FALSE(r.Found);
    EXPECT_TRUE(r.Help.isEmpty());
}

/*
 * Turns the key table kKeys into the rows PrintEx should hold and inserts those a database lacks.
 * printTemplateRows expands the table once, base keys before styled ones, and addPrintTemplateRows
 * subtracts the codes already stored, then runs one guarded insert per missing row. The 'AR'
 * report rows take the same path through missingArReports and addArTemplateRows, but are told
 * apart by ntablenum instead of cTableCode. Insert text and parameter list are separate functions
 * tied by position, so a change to the ? marks in one must be made in the other.
 */
#include "PrintTemplateRows.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"

#include <QSet>
#include <QVariant>

namespace gl::schema {

namespace {

// One key: its own row and, for a book printed in every page style, the key with each style's
// suffix (Je, Sl, Wb, SlWb), which keeps the program's own template. A style's key may also
// stand as a key of its own (GLXmMxz with Je is GLXmMxzJe): the first row of a key is kept.
struct Key {
    // Goes to ititleres as it stands; a styled row inherits it from its key.
    int titleRes;
    // UTF-8 text, read with fromUtf8; code, head and tail are read as Latin-1, so they must keep
    // to that range.
    const char* title;
    const char* code;
    int orientation;
    const char* head;
    const char* tail;
    // Last and defaulted, so entries without styled rows can leave the seventh value out.
    bool everyStyle = false;
};
constexpr bool kEveryStyle = true;

// Keys added after the first ones name no template: each print keeps the template it takes
// without a row.
const Key kKeys[] = {
    {143, "期初科目余额表(专用)", "GLQxZb", 0, "GLQxZbU", "GLQxZbD"},
    // The posting report prints with its own head and tail.
    {0, "记账报告", "GLWJzPzHz", 1, "GLWJzPzHz", "GLWJzPzHz"},
    // The auxiliary opening lists share one head and tail.
    {0, "个人往来期初", "GLQcPerson", 1, "GLQcFz", "GLQcFz"},
    {0, "个人项目往来期初", "GLQcPersonItem", 1, "GLQcFz", "GLQcFz"},
    {0, "客户往来期初", "GLQcCus", 1, "GLQcFz", "GLQcFz"},
    {0, "项目客户往来期初", "GLQcCusItem", 1, "GLQcFz", "GLQcFz"},
    {0, "部门客户往来期初", "GLQcCusDept", 1, "GLQcFz", "GLQcFz"},
    {0, "部门客户项目往来期初", "GLQcDeptCusItem", 1, "GLQcFz", "GLQcFz"},
    {0, "供应商往来期初", "GLQcSup", 1, "GLQcFz", "GLQcFz"},
    {0, "项目供应商往来期初", "GLQcSupItem", 1, "GLQcFz", "GLQcFz"},
    {0, "部门供应商往来期初", "GLQcSupDept", 1, "GLQcFz", "GLQcFz"},
    {0, "部门供应商项目往来期初", "GLQcDeptSupItem", 1, "GLQcFz", "GLQcFz"},
    {0, "部门核算期初", "GLQcDept", 0, "GLQcFz", "GLQcFz"},
    {0, "项目核算期初", "GLQcItem", 0, "GLQcFz", "GLQcFz"},
    // The cash-flow voucher list prints with the books' head and tail.
    {0, "现金流量凭证", "GLCashMdy", 1, "GLBook", "GLBook", kEveryStyle},
    {0, "部门项目期初", "GLQcDeptItem", 0, "GLQcFz", "GLQcFz"},
    // The opening balances print with their own head and tail, the supplementary items with
    // the auxiliary lists'.
    {0, "期初余额", "GLQc", 0, "GLQc", "GLQc"},
    {0, "补录期初", "GLQcBl", 1, "GLQcFz", "GLQcFz"},
    {0, "序时账", "GLXs", 1, "GLXs", "GLXs"},
    {0, "月度工作报告", "GLMonth", 0, "GLMonth", "GLMonth"},
    // Dunning letters and statements, their lists, the personal letters.
    {0, "客户往来催款单", "GLCkdKh", 0, "GLCkd", "GLCkd"},
    {0, "供应商往来对账单", "GLCkdGys", 0, "GLCkd", "GLCkd"},
    {0, "客户往来催款单列表", "GLCkdKhQt", 0, "GLCkdQt", "GLCkdQt"},
    {0, "供应商往来对账单列表", "GLCkdGysQt", 0, "GLCkdQt", "GLCkdQt"},
    {0, "个人往来催款单", "GLGrCkd", 0, "GLGrCkd", "GLGrCkd"},
    // Multi-column books.
    {0, "多栏账", "GLDl", 1, "", ""},
    {0, "多栏账", "GLDL", 1, "", ""},
    {0, "多栏账定义", "GLDlSz", 1, "", ""},
    {0, "综合多栏账定义", "GLDlSzGroup", 1, "", ""},
    {0, "客户往来多栏账", "GLCuMxzDl", 1, "", ""},
    {0, "供应商往来多栏账", "GLVeMxzDl", 1, "", ""},
    {0, "日报表", "GLRbb", 0, "", ""},
    {0, "日报表明细", "GLRbd", 0, "", ""},
    {0, "项目明细账（金额式）", "GLXmMxzJe", 1, "", "", kEveryStyle},
    {0, "部门收支分析", "GLBmSz", 1, "", "", kEveryStyle},
    {0, "项目统计表", "GLXmTj", 1, "", "", kEveryStyle},
    {0, "往来两清", "GLQcJz", 1, "", ""},
    {0, "往来勾对结果", "GLWlGdJc", 1, "", ""},
    {0, "对账出错", "GLDzErr", 1, "", ""},
    // Cashier.
    {0, "支票登记簿", "GLZp", 1, "", ""},
    {0, "银行对账单", "GLYhDzd", 1, "", ""},
    {0, "银行方期初", "GLYhQcDzd", 1, "", ""},
    {0, "单位日记账期初", "GLYhQcRjz", 1, "", ""},
    {0, "银行对账单勾对", "GLYhDzdGd", 1, "", ""},
    {0, "银行对账单未达", "GLYhDzdWd", 1, "", ""},
    {0, "单位日记账勾对", "GLYhRjzGd", 1, "", ""},
    {0, "单位日记账未达", "GLYhRjzWd", 1, "", ""},
    {0, "银行对账列表", "GLYhList", 1, "", ""},
    {0, "银行对账期初", "GLYhQc", 1, "", ""},
    {0, "余额调节表", "GLYhYeDjb", 1, "", ""},
    {0, "余额调节表(详细)", "GLYhYeDjbMx", 1, "", ""},
    // Transfers of period end.
    {0, "自定义转账", "GLZZdef", 1, "", ""},
    {0, "对应结转", "GLZZDy", 1, "", ""},
    {0, "销售成本结转", "GLZZCb", 1, "", ""},
    {0, "汇兑损益", "GLZZHd", 1, "", ""},
    {0, "期间损益结转", "GLZZSy", 1, "", ""},
    {0, "售价(计划价)销售成本结转", "GLZZSJCb", 1, "", ""},
    // Vouchers.
    {0, "凭证列表", "GLCymx", 0, "GLCymx", "GLCymx"},
    {150, "转账通知书", "GLReport", 0, "GLRU", "GLRD"},
    // Book keys printed in every page style.
    {0, "总账", "GLSl", 1, "", "", kEveryStyle},
    {0, "余额表", "GLYeb", 1, "", "", kEveryStyle},
    {0, "明细账", "GLMxz", 1, "", "", kEveryStyle},
    {0, "日记账", "GLRjz", 1, "", "", kEveryStyle},
    {0, "综合多栏账", "GLDlGroup", 1, "", "", kEveryStyle},
    {0, "科目备查账", "GLBookCodeAcc", 1, "", "", kEveryStyle},
    {0, "凭证汇总表", "GLPzHz", 1, "", "", kEveryStyle},
    {0, "凭证汇总明细", "GLPzHzMx", 1, "", "", kEveryStyle},
    {0, "账龄分析", "GLZlfx", 1, "", "", kEveryStyle},
    {0, "往来勾对", "GLWlGd", 1, "", "", kEveryStyle},
    {0, "客户往来明细账", "GLCuMxz", 1, "", "", kEveryStyle},
    {0, "供应商往来明细账", "GLVeMxz", 1, "", "", kEveryStyle},
    {0, "个人往来明细账", "GLGrMxz", 1, "", "", kEveryStyle},
    {0, "个人往来余额表", "GLGrYe", 1, "", "", kEveryStyle},
    {0, "个人往来余额表", "GLGrYeb", 1, "", "", kEveryStyle},
    {0, "个人往来多栏账", "GLGrDl", 1, "", "", kEveryStyle},
    {0, "个人往来勾对", "GLGrGd", 1, "", "", kEveryStyle},
    {0, "个人往来账龄分析", "GLGrZl", 1, "", ""},
    {0, "部门明细账", "GLBmMx", 1, "", "", kEveryStyle},
    {0, "部门明细账", "GLBmMxz", 1, "", "", kEveryStyle},
    {0, "部门总账", "GLBmZZ", 1, "", "", kEveryStyle},
    {0, "部门多栏账", "GLBmDl", 1, "", "", kEveryStyle},
    {0, "项目总账", "GLXmZZ", 1, "", "", kEveryStyle},
    {0, "项目明细账", "GLXmMxz", 1, "", "", kEveryStyle},
    {0, "项目多栏账", "GLXmDl", 1, "", "", kEveryStyle},
    {0, "辅助明细账", "GLRptMxz", 1, "", "", kEveryStyle},
    {0, "备查簿", "GLRptRemark", 1, "", "", kEveryStyle},
    {0, "现金流量统计表", "GLXJLLTJ", 1, "", "", kEveryStyle},
    {0, "现金流量明细表", "GLXJLLMX", 1, "", "", kEveryStyle},
    {0, "现金流量统计表", "XJLLTJB", 1, "", "", kEveryStyle},
    {0, "现金流量明细表", "XJLLMXB", 1, "", "", kEveryStyle},
};

struct Style {
    const char* suffix;
    const char* name;
};
// A flagged key gets one more row per entry: GLYeb yields GLYebJe, GLYebSl, GLYebWb and GLYebSlWb.
// The suffix becomes part of the stored cTableCode, so changing one makes rows already stored
// under the old code count as missing.
const Style kStyles[] = {{"Je", "金额式"}, {"Sl", "数量金额式"}, {"Wb", "外币金额式"}, {"SlWb", "数量外币式"}};

PrintTemplateRow rowOf(const Key& k)
{
    return {k.titleRes, QString::fromUtf8(k.title), QLatin1String(k.code), k.orientation, QString::fromLatin1(k.head),
            QString::fromLatin1(k.tail)};
}

// Orientation and titleRes come from the key, but head and tail do not: GLCashMdy names GLBook for
// both, while its row GLCashMdySl has them empty. The title gets the style's name in full-width
// brackets, so GLYeb with Sl reads 余额表（数量金额式）.
PrintTemplateRow styledRowOf(const Key& k, const Style& s)
{
    return {k.titleRes, QString::fromUtf8(k.title) + QStringLiteral("（") + QString::fromUtf8(s.name) + QStringLiteral("）"),
            QLatin1String(k.code) + QLatin1String(s.suffix), k.orientation, QString(), QString()};
}

} // namespace

TableDef clientPrintExLayout(const QString& name)
{
    // Names and order match the column list in printTemplateInsertSql, so a column renamed here
    // has to be renamed there too if that insert is to fit this layout.
    TableDef pe(name);
    pe.text("cSystemName", 10).integer("ntablenum").integer("ititleres").text("cTitle", 100)
        .text("cTableCode", 30).text("cPaperType", 10).integer("bOrientation").integer("iPrintKind")
        .text("cResPathHead", 255).text("cResPathtail", 255).integer("iLeftMargin").integer("iTopMargin")
        .integer("iRightMargin").integer("iBottomMargin").integer("iSelfDefWidth").integer("iSelfDefHeight")
        .identity();
    return pe;
}

const QList<PrintTemplateRow>& printTemplateRows()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; initialisation of a local static is thread-safe.
    static const QList<PrintTemplateRow> rows = [] {
        QList<PrintTemplateRow> out;
        // Compared with letter case, so GLDl and GLDL both stay.
        QSet<QString> seen;
        const auto add = [&](const PrintTemplateRow& r) {
            if (!seen.contains(r.code)) {
                seen.insert(r.code);
                out << r;
            }
        };
        // The base rows all go in before the first styled one, so a key written out in the table
        // wins over the same code built from a suffix, wherever it stands. GLXmMxzJe is added
        // here; when GLXmMxz meets Je below, the code is already in seen and is skipped.
        for (const Key& k : kKeys) add(rowOf(k));
        for (const Key& k : kKeys)
            if (k.everyStyle)
                for (const Style& s : kStyles) add(styledRowOf(k, s));
        return out;
    }();
    return rows;
}

QString printTemplateInsertSql(const QString& table)
{
    // The not exists test keeps a repeated run from adding a second row for a code, also when the
    // code arrived after the caller read the table. A table name cannot be a bound parameter, so
    // it goes through checkedIdentifier, and arg puts it in both places marked %1.
    return QStringLiteral("insert into %1(cSystemName,ntablenum,ititleres,cTitle,cTableCode,cPaperType,bOrientation,iPrintKind,"
                          "cResPathHead,cResPathtail,iLeftMargin,iTopMargin,iRightMargin,iBottomMargin,iSelfDefWidth,iSelfDefHeight) "
                          "select 'GL',NULL,?,?,?,'9',?,2,?,?,0,0,0,0,0,0 "
                          "where not exists (select 1 from %1 where cSystemName='GL' and cTableCode=?)")
        .arg(DbConnection::checkedIdentifier(table));
}

QVariantList printTemplateInsertParams(const PrintTemplateRow& r)
{
    // Seven values for seven ? marks: six fill the select list and the last feeds the not exists
    // test, since a positional mark cannot refer back to an earlier value.
    return {r.titleRes, r.title, r.code, r.orientation, r.head, r.tail, r.code};
}

QList<PrintTemplateRow> missingPrintTemplateRows(const QSet<QString>& present)
{
    // Keeps the order of printTemplateRows; an empty present returns the full list.
    QList<PrintTemplateRow> out;
    for (const PrintTemplateRow& r : printTemplateRows())
        if (!present.contains(r.code)) out << r;
    return out;
}

int addPrintTemplateRows(DbConnection& c)
{
    QSet<QString> present;
    for (auto q = c.query(QStringLiteral("select cTableCode from PrintEx where cSystemName='GL'")); q.next();)
        present.insert(q.str(QStringLiteral("cTableCode")));
    const QList<PrintTemplateRow> missing = missingPrintTemplateRows(present);
    // Runs before the early return below, because a set that has all its GL keys can still lack
    // report rows.
    int n = addArTemplateRows(c);
    if (missing.isEmpty()) return n;
    const QString sql = printTemplateInsertSql(QStringLiteral("PrintEx"));
    // The count adds up what Execute returns for each insert rather than taking missing.size(),
    // because the guard in the statement may turn a row away.
    for (const PrintTemplateRow& r : missing) n += int(c.Execute(sql, printTemplateInsertParams(r)));
    return n;
}

const QList<int>& arReportNumbers()
{
    // Each number here needs a case in arTitle, or its row is inserted with a null title.
    static const QList<int> numbers = {3, 4, 5, 7, 15, 16, 17, 22};
    return numbers;
}

namespace {
QString arTitle(int reportNo)
{
    switch (reportNo) {
    case 3: return QStringLiteral("往来余额表");
    case 4: return QStringLiteral("往来明细账");
    case 5: return QStringLiteral("往来对账单");
    case 7: return QStringLiteral("往来账龄分析");
    case 15: return QStringLiteral("往来三栏余额表");
    case 16: return QStringLiteral("往来三栏明细账");
    case 17: return QStringLiteral("往来多栏明细账");
    case 22: return QStringLiteral("往来两清");
    default: return QString();
    }
}
} // namespace

QString arTemplateInsertSql(const QString& table)
{
    // The report number identifies the row, so it is bound twice: as the new value and in the not
    // exists test. Columns left out of the list, such as cTableCode, cPaperType and the margins,
    // get the table's defaults.
    return QStringLiteral("insert into %1(cSystemName,ntablenum,ititleres,cTitle,iPrintKind,cResPathHead,cResPathtail) "
                          "select 'AR',?,2,?,2,'','' "
                          "where not exists (select 1 from %1 where cSystemName='AR' and ntablenum=?)")
        .arg(DbConnection::checkedIdentifier(table));
}

QVariantList arTemplateInsertParams(int reportNo) { return {reportNo, arTitle(reportNo), reportNo}; }

QList<int> missingArReports(const QSet<int>& present)
{
    QList<int> out;
    for (int n : arReportNumbers())
        if (!present.contains(n)) out << n;
    return out;
}

int addArTemplateRows(DbConnection& c)
{
    QSet<int> present;
    // A null ntablenum reads as 0, which is no report number, so such a row hides none of the
    // reports.
    for (auto q = c.query(QStringLiteral("select ntablenum from PrintEx where cSystemName='AR'")); q.next();)
        present.insert(q.value(QStringLiteral("ntablenum")).toInt());
    int n = 0;
    for (int r : missingArReports(present)) n += int(c.Execute(arTemplateInsertSql(QStringLiteral("PrintEx")), arTemplateInsertParams(r)));
    return n;
}

} // namespace gl::schema

/*
 * Builds the project asset table by walking the yearly databases of an account set, oldest first,
 * with the same filter for each. LoadItemZc validates the date through ItemZcCheck, builds the
 * bound conditions once, and turns each permitted line into a detail row while it keeps running
 * sums. The current project and its subtotals live outside the year loop, so a project that runs
 * on across a year end is not cut there. Three summary rows close the table, after a stop as well.
 * ItemZcHeader supplies the captions in the same column order.
 */
#include "books/analysis/ItemZcEngine.h"

#include "books/analysis/AnalysisRights.h"
#include "books/frame/BookModel.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbSettings.h"
#include "platform/session/SysObject.h"

namespace gl::books::analysis {

namespace {

// Gives a full row of empty texts so that cells can be set by column index; the label goes into
// the sequence column.
QStringList zcBlankRow(const QString& label)
{
    QStringList cells;
    for (int i = 0; i < zcColCount; ++i) cells << QString();
    cells[zcSeq] = label;
    return cells;
}

// equip comes as text because the asset total row leaves that column blank and shows its single
// sum under the building cost.
ItemZcRow zcSummary(ItemZcRow::Kind kind, const QString& label, Money build, const QString& equip)
{
    ItemZcRow r;
    r.kind = kind;
    r.cells = zcBlankRow(label);
    r.cells[zcBuildCost] = FormatJe(build);
    r.cells[zcEquipTotal] = equip;
    return r;
}

} // namespace

// Both ends of the range count as inside, and an invalid date gets the same message. LoadItemZc
// runs this check again, so calling it beforehand is optional.
QString ItemZcCheck(SysObject& sys, const ItemZcCond& c)
{
    const PeriodList& p = sys.Periods();
    const QDate first = p.MonthDate(0, 0), last = p.MonthDate(p.Count() - 1, 1);
    if (!c.date.isValid() || c.date < first || c.date > last)
        return QStringLiteral("您所输日期不在本年度时间范围内，请重输！");
    return {};
}

ItemZcResult LoadItemZc(SysObject& sys, const ItemZcCond& c, BookStop* stop, const std::function<void(const QString&)>& say)
{
    ItemZcResult res;
    const QString msg = ItemZcCheck(sys, c);
    if (!msg.isEmpty()) throw DbError(0, msg);
    ItemClassRec cls;
    if (!sys.GetItemClass(c.itemClass, cls)) throw DbError(0, QStringLiteral("没有项目大类：") + c.itemClass);
    DbConnection& db = *sys.AccConn();
    const QString acc = sys.AccInfo().AccId;
    const int loginYear = sys.LoginInfo().Year;

    // Earlier years of the set, then the login year.
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT iYear FROM kvsystem.ua_period WHERE cAcc_Id = ? AND iYear < ? ORDER BY iYear"),
                                          {acc, loginYear});
        for (; !rs.Eof(); rs.MoveNext()) res.years << rs.integer(QStringLiteral("iYear"));
    }
    // Appended separately, so the login year comes last and does not depend on the query. The list
    // is filled before reading starts, so a stopped run also keeps the years it did not reach.
    res.years << loginYear;

    // The conditions, bound.
    QString where = QStringLiteral(" WHERE (B.iflag = 2 OR B.iflag IS NULL) AND A.dbill_date <= ? AND A.citem_class = ?");
    // Parameters are added in step with their marks, since binding goes by position. The same list
    // serves each year's query.
    QVariantList params{c.date, c.itemClass};
    // The project list and the code range are joined by AND, so when both are given a project must
    // satisfy both.
    if (!c.projects.isEmpty()) {
        where += QStringLiteral(" AND A.citem_id IN (") + QStringList(c.projects.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        for (const QString& x : c.projects) params << x;
    }
    if (!c.projectFrom.isEmpty()) { where += QStringLiteral(" AND A.citem_id >= ?"); params << c.projectFrom; }
    if (!c.projectTo.isEmpty()) { where += QStringLiteral(" AND A.citem_id <= ?"); params << c.projectTo; }
    // Accounts are matched exactly, not by prefix: 1604 does not take in 160401.
    if (!c.accounts.isEmpty()) {
        where += QStringLiteral(" AND A.ccode IN (") + QStringList(c.accounts.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        for (const QString& a : c.accounts) params << a;
    }

    QString current;
    int seq = 1;
    // Sums since the last subtotal row; the totals in res run over the whole table.
    Money subBuild, subEquip;
    QHash<QString, QString> names;
    AnalysisRights rights(sys);
    bool stopped = false;
    for (int year : res.years) {
        if (stopped) break;
        // The login year's tables are reached without a prefix, while an earlier year needs its
        // own database name in front.
        const QString schema = year == loginYear ? QString() : DbSettings::companyName(acc, year) + QLatin1Char('.');
        // A missing earlier year ends the whole load with an error, so the totals are not returned
        // with a year left out.
        if (!schema.isEmpty() && !db.tableExists(schema + QStringLiteral("GL_XmZcDetail")))
            throw DbError(0, QStringLiteral("不能读取 %1 年度的数据。").arg(year));
        // The inner join drops detail lines without a matching voucher line. The conditions are
        // joined on after arg(), which fills both table prefixes with the same schema.
        const QString sql = QStringLiteral("SELECT A.*, B.cbill AS zc_bill, B.ccheck AS zc_check FROM %1GL_XmZcDetail A "
                                           "INNER JOIN %1GL_accvouch B ON A.iperiod = B.iperiod AND A.csign = B.csign "
                                           "AND A.ino_id = B.ino_id AND A.inid = B.inid")
                                .arg(schema)
            + where + QStringLiteral(" ORDER BY A.dbill_date, A.csign, A.ino_id, A.inid, A.iid, A.citem_id, A.ccode");
        DbRecordset rs = db.OpenRecordset(sql, params);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The break ends this year's read; the test at the top of the year loop then ends the
            // remaining years.
            if (stop && stop->stopped()) { stopped = true; break; }
            const QString item = rs.str(QStringLiteral("citem_id"));
            // Tested before the subtotal step, so a line the user has no right to neither enters a
            // sum, nor uses up a sequence number, nor counts as a change of project.
            if (!rights.project(c.itemClass, item) || !rights.account(rs.str(QStringLiteral("ccode")).trimmed())) continue;
            // Lines come ordered by date before project, so a project can return later: the
            // sequence A, A, B, A gives three subtotals, the last one written after the loop.
            if (!current.isEmpty() && item != current) {
                res.rows << zcSummary(ItemZcRow::SubTotal, QStringLiteral("小计"), subBuild, FormatJe(subEquip));
                subBuild = subEquip = Money();
            }
            current = item;
            // Each project code is looked up once and its name kept for later lines.
            if (!names.contains(item)) {
                ItemRec r;
                sys.GetItem(c.itemClass, item, r);
                names.insert(item, r.Name);
            }
            if (say)
                say(QStringLiteral("正在调入项目：") + names.value(item).trimmed() + QLatin1Char('(') + item.trimmed() + QStringLiteral(")的 ")
                    + rs.date(QStringLiteral("dbill_date")).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_')
                    + rs.str(QStringLiteral("csign")).trimmed() + QStringLiteral("%1").arg(rs.integer(QStringLiteral("ino_id")), 4, 10, QLatin1Char('0'))
                    + QStringLiteral(" 号凭证数据..."));
            const Money build = rs.money(QStringLiteral("curBuildCost"));
            const Money install = rs.money(QStringLiteral("curInstall")), equip = rs.money(QStringLiteral("curEquipment"));
            subBuild += build;
            // Installation counts as equipment cost. A line with building 100, installation 5 and
            // equipment 20 adds 100 to the building sums, 25 to the equipment sums and 125 to the
            // asset total.
            subEquip += install + equip;
            res.buildTotal += build;
            res.equipTotal += install + equip;
            res.assetTotal += build + install + equip;
            ItemZcRow row;
            row.kind = ItemZcRow::Detail;
            row.year = year;
            QStringList& x = row.cells;
            // seq advances on detail rows alone and runs on across subtotals and years.
            x = zcBlankRow(QString::number(seq++));
            x[zcDate] = rs.date(QStringLiteral("dbill_date")).toString(QStringLiteral("yyyy-MM-dd"));
            // The number is padded to four digits, so 7 becomes 0007; a longer one is kept whole.
            x[zcVoucher] = rs.str(QStringLiteral("csign")) + QLatin1Char('-') + QStringLiteral("%1").arg(rs.integer(QStringLiteral("ino_id")), 4, 10, QLatin1Char('0'));
            x[zcItemCode] = item;
            x[zcItemName] = names.value(item);
            x[zcDetailCode] = rs.str(QStringLiteral("cDetailCode"));
            x[zcBuildName] = rs.str(QStringLiteral("cDetailName"));
            x[zcStructure] = rs.str(QStringLiteral("cStructure"));
            x[zcArea] = rs.str(QStringLiteral("cArea"));
            x[zcBuildCost] = FormatJe(build);
            x[zcName] = rs.str(QStringLiteral("cName"));
            x[zcType] = rs.str(QStringLiteral("cType"));
            x[zcUnit] = rs.str(QStringLiteral("cUnit"));
            x[zcNumber] = FormatSl(rs.value(QStringLiteral("iNumber")), sys.AccInfo());
            x[zcSingle] = FormatJe(rs.money(QStringLiteral("curSingle")));
            x[zcInstall] = FormatJe(install);
            x[zcEquipment] = FormatJe(equip);
            x[zcEquipTotal] = FormatJe(install + equip);
            x[zcIfInstall] = rs.flag(QStringLiteral("bIfInstall")) ? QStringLiteral("是") : QStringLiteral("否");
            x[zcMaker] = rs.str(QStringLiteral("zc_bill"));
            x[zcChecker] = rs.str(QStringLiteral("zc_check"));
            x[zcNote] = rs.str(QStringLiteral("cDetailNote"));
            res.rows << row;
        }
    }
    // No change of project follows the last line, so its subtotal is written here. The three
    // closing rows are appended even when no line was read.
    res.rows << zcSummary(ItemZcRow::SubTotal, QStringLiteral("小计"), subBuild, FormatJe(subEquip));
    res.rows << zcSummary(ItemZcRow::Total, QStringLiteral("合计"), res.buildTotal, FormatJe(res.equipTotal));
    res.rows << zcSummary(ItemZcRow::AssetTotal, QStringLiteral("资产总计"), res.assetTotal, QString());
    res.complete = !stopped;
    return res;
}

// Both rows hold 23 texts in the order of ItemZcColumn, so a new column needs an entry in each.
// Group captions in row 0 are repeated over the columns they cover, four for building and eight
// for equipment, and row 1 names the single columns. A row other than 0 gives the second set.
QStringList ItemZcHeader(int row)
{
    if (row == 0)
        return {QStringLiteral("序号"), QStringLiteral("日期"), QStringLiteral("凭证号"), QStringLiteral("合同号"), QStringLiteral("项目编码"),
                QStringLiteral("项目名称"), QStringLiteral("编号"), QStringLiteral("建筑工程"), QStringLiteral("建筑工程"),
                QStringLiteral("建筑工程"), QStringLiteral("建筑工程"), QStringLiteral("设备    工具    器具    家具"),
                QStringLiteral("设备    工具    器具    家具"), QStringLiteral("设备    工具    器具    家具"),
                QStringLiteral("设备    工具    器具    家具"), QStringLiteral("设备    工具    器具    家具"),
                QStringLiteral("设备    工具    器具    家具"), QStringLiteral("设备    工具    器具    家具"),
                QStringLiteral("设备    工具    器具    家具"), QStringLiteral("是否安装"), QStringLiteral("录入人"),
                QStringLiteral("审核人"), QStringLiteral("备注")};
    return {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("名称"), QStringLiteral("结构"),
            QStringLiteral("面积"), QStringLiteral("建筑造价"), QStringLiteral("名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
            QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("安装费"), QStringLiteral("设备价格"), QStringLiteral("设备成本合计"),
            QString(), QString(), QString(), QString()};
}

} // namespace gl::books::analysis

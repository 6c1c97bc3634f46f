/*
 * Builds the posting report from the current selection and hands it to the print control.
 * JzReportLoad reads the account sums, voucher types and counts into one structure, from which
 * JzReportFill makes the grid and JzReportHeadTexts the head band. JzWriteReportHead stores those
 * texts in a table that JzBindReport then names to the control together with the grid.
 * JzExportReport works on a control that is already bound. Grid columns, widths and export lists
 * all follow one column order and have to change together.
 */
#include "JzReport.h"

#include "glshared/BookNumText.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/PostingProcs.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"

#include <QFileInfo>
#include <QLocale>

namespace gl::periodend {

namespace {

// The locale is fixed so that the separators do not follow the system's regional settings.
QString grouped(qint64 n)
{
    static const QLocale en(QLocale::English, QLocale::UnitedStates);
    return en.toString(n); // "12,345"
}

} // namespace

JzReportData JzReportLoad(DbConnection& c)
{
    JzReportData d;
    {
        // The inner block ends this query before the further statements run on the same
        // connection.
        DbQuery q = procs::GL_P_JZC(c);
        while (q.next()) {
            JzReportRow r;
            r.ccode = q.str(QStringLiteral("cCode"));
            r.name = q.str(QStringLiteral("ccode_name"));
            r.exch = q.str(QStringLiteral("cexch_name"));
            r.unit = q.str(QStringLiteral("cmeasure"));
            r.md = q.money(QStringLiteral("smd"));
            r.mc = q.money(QStringLiteral("smc"));
            r.md_f = q.money(QStringLiteral("smd_f"));
            r.mc_f = q.money(QStringLiteral("smc_f"));
            r.nd_s = q.dbl(QStringLiteral("smd_s"));
            r.nc_s = q.dbl(QStringLiteral("smc_s"));
            d.rows << r;
        }
    }
    // Every line is summed once by the accounts that have no superior among the rows.
    JzReportRow total;
    total.total = true;
    total.name = QStringLiteral("合计");
    // An account is skipped when a shorter code among the rows is a prefix of its own, because
    // that superior already contains its amounts. With 1001, 100101 and 1002, only 1001 and 1002
    // are added; without a 1001 row, 100101 would count itself. Each row is compared with all
    // others, so the result does not depend on their order.
    for (int i = 0; i < d.rows.size(); ++i) {
        bool top = true;
        for (int j = 0; j < d.rows.size() && top; ++j)
            if (j != i && d.rows[j].ccode.size() < d.rows[i].ccode.size() && d.rows[i].ccode.startsWith(d.rows[j].ccode))
                top = false;
        if (!top) continue;
        // Only the money amounts are summed. Foreign amounts and quantities stay zero in the total
        // row, as the rows may differ in currency and unit.
        total.md += d.rows[i].md;
        total.mc += d.rows[i].mc;
    }
    // Appended only after the loop: its empty code is a prefix of every other code and would make
    // each account look like a subordinate. An empty selection gets no total row.
    if (!d.rows.isEmpty()) d.rows << total;

    // The LEFT JOIN keeps a type that dsign does not know, with an empty csign. MAX(s.csign) just
    // picks the one text of the group. The numbers lo and hi are extremes and say nothing of gaps:
    // vouchers 1, 2 and 5 give n = 3 with 1 to 5.
    DbRecordset t = c.OpenRecordset(QStringLiteral(
        "SELECT m.isignseq AS isignseq, MAX(s.csign) AS csign, COUNT(*) AS n, MIN(m.ino_id) AS lo, MAX(m.ino_id) AS hi"
        " FROM GL_mpostcond1 m LEFT JOIN dsign s ON s.isignseq = m.isignseq GROUP BY m.isignseq ORDER BY m.isignseq"));
    for (; !t.Eof(); t.MoveNext()) {
        JzReportType ty;
        ty.isignseq = t.integer(QStringLiteral("isignseq"));
        ty.csign = t.str(QStringLiteral("csign"));
        ty.count = t.integer(QStringLiteral("n"));
        ty.lo = t.integer(QStringLiteral("lo"));
        ty.hi = t.integer(QStringLiteral("hi"));
        d.types << ty;
        d.count += ty.count;
    }
    // The join matches every line of a voucher, so inid = 1 is needed to add its idoc once.
    // COALESCE turns the NULL sum of an empty selection into 0.
    d.documents = c.scalar(QStringLiteral(
                               "SELECT COALESCE(SUM(v.idoc), 0) FROM GL_accvouch v JOIN GL_mpostcond1 m"
                               " ON v.iperiod = m.iperiod AND v.isignseq = m.isignseq AND v.ino_id = m.ino_id"
                               " WHERE v.inid = 1"))
                      .toInt();
    return d;
}

void JzReportFill(print::PrintTableData& g, const JzReportData& d, int qtyDecimals)
{
    // Starts from a new table, so filling the same grid again does not add to earlier rows.
    g = print::PrintTableData(11, 2);
    const QString je = QStringLiteral("金额合计"), wb = QStringLiteral("外币合计"), sl = QStringLiteral("数量合计");
    const QStringList lead{QString(), QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("外币名称"),
                           QStringLiteral("数量单位")};
    g.addRow(lead + QStringList{je, je, wb, wb, sl, sl}, 300);
    const QString dr = QStringLiteral("借方"), cr = QStringLiteral("贷方");
    g.addRow(lead + QStringList{dr, cr, dr, cr, dr, cr}, 300);
    // One width per column. Column 0 is empty with width 0, which leaves the ten visible columns
    // that the export describes.
    const int widths[] = {0, 1600, 2000, 750, 750, 1700, 1700, 1700, 1700, 1700, 1700};
    for (int c = 0; c < 11; ++c) {
        g.setColWidth(c, widths[c]);
        g.setColAlignment(c, c >= 5 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    for (const JzReportRow& r : d.rows) {
        // In the total row the foreign and quantity cells are left blank, since their zeros are
        // not real sums.
        g.addRow({QString(), r.ccode, r.name, r.exch, r.unit, FormatJe(r.md), FormatJe(r.mc),
                  r.total ? QString() : FormatJe(r.md_f), r.total ? QString() : FormatJe(r.mc_f),
                  r.total ? QString() : FormatSl(r.nd_s, qtyDecimals), r.total ? QString() : FormatSl(r.nc_s, qtyDecimals)},
                 285);
    }
}

QString JzCountText(int count) { return QStringLiteral("凭证张数：") + grouped(count); }

QString JzTypesText(const QVector<JzReportType>& types)
{
    QStringList parts;
    for (const JzReportType& t : types)
        parts << QStringLiteral("%1 %2张(%3-%4)").arg(t.csign).arg(t.count).arg(t.lo).arg(t.hi);
    return parts.join(QStringLiteral("  "));
}

// The date is passed in, so the texts depend on the arguments alone. 5 March 2024 prints as
// "2024.03.05". The voucher count is grouped by thousands, the document count is not.
JzReportHead JzReportHeadTexts(const JzReportData& d, const QString& unitName, const QString& userName,
                               const QDate& today)
{
    JzReportHead h;
    h.a1 = JzCountText(d.count) + QStringLiteral(" 原始单据数：") + QString::number(d.documents);
    h.a2 = QStringLiteral("单位：") + unitName;
    h.a3 = QStringLiteral("制表：") + userName;
    h.a4 = QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy.MM.dd"));
    h.a5 = QStringLiteral("凭证类别：") + JzTypesText(d.types);
    return h;
}

void JzWriteReportHead(DbConnection& printDb, const QString& table, const JzReportHead& h)
{
    // A table name cannot be bound as a parameter and goes into the SQL text, so it passes the
    // identifier check first. The head texts are bound as values and may hold quotes.
    const QString t = DbConnection::checkedIdentifier(table);
    // Dropping the old table first lets CREATE succeed on a repeated print and leaves exactly one
    // head row.
    printDb.dropTable(t);
    printDb.Execute(QStringLiteral("CREATE TABLE %1 (a1 TEXT, a2 TEXT, a3 TEXT, a4 TEXT, a5 TEXT)").arg(t));
    printDb.Execute(QStringLiteral("INSERT INTO %1 (a1, a2, a3, a4, a5) VALUES (?, ?, ?, ?, ?)").arg(t),
                    {h.a1, h.a2, h.a3, h.a4, h.a5});
}

void JzBindReport(print::RTPrn& ctl, const QString& headTable, const print::PrintGridSource* grid)
{
    // This has to come first, because the checks below test the template paths and paper size
    // found in the control after it.
    InitBookPrn(ctl, headTable, grid, kJzReportKey, nullptr, 0L, 2L);
    ctl.strrtpDocName = QStringLiteral("记账报告");
    // No template row for the key: the report's own head and tail.
    const QString own = BookTemplatePath(bookPrintEnv().progPath, kJzReportKey);
    // Title and tail are tested separately, so one existing template is kept while the other is
    // replaced.
    if (!QFileInfo::exists(ctl.strrtpTitleTempletFile)) ctl.strrtpTitleTempletFile = own;
    if (!QFileInfo::exists(ctl.strrtpTailTempletFile)) ctl.strrtpTailTempletFile = own;
    // Nothing saved for the key: A4 across, where the ten columns fit on one page width.
    if (ctl.lngrtpPaperSize <= 0) {
        ctl.lngrtpPaperSize = 9;
        ctl.lngrtpPaperOrient = 1;
    }
}

void JzExportReport(print::RTPrn& ctl)
{
    using namespace gl::print;
    // The three lists run in parallel, ten entries each, for grid columns 1 to 10. The hidden
    // column 0 has no entry.
    const QStringList caps{QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("外币名称"),
                           QStringLiteral("数量单位"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                           QStringLiteral("借方外币"), QStringLiteral("贷方外币"), QStringLiteral("借方数量"),
                           QStringLiteral("贷方数量")};
    const QVector<long> kinds{kindText, kindText, kindText, kindText, kindCurrency, kindCurrency,
                              kindCurrency, kindCurrency, kindDouble, kindDouble};
    const QVector<long> widths{14, 24, 10, 10, 16, 16, 16, 16, 14, 14};
    ExportGridCols(ctl, caps, kinds, widths);
}

} // namespace gl::periodend

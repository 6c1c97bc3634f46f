#pragma once
// The posting report: what the selection in GL_mpostcond1 adds to each account, the voucher
// types and counts of the selection, and its print, preview, PDF and export through the
// print-preview control.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
namespace print {
class RTPrn;
class PrintTableData;
class PrintGridSource;
}
}

namespace gl::periodend {

// Print key of the report (page set-up and templates).
inline const QString kJzReportKey = QStringLiteral("GLWJzPzHz");

struct JzReportRow {
    QString ccode, name, exch, unit;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    bool total = false; // the closing 合计 row
};

struct JzReportType {
    int isignseq = 0;
    QString csign;
    int count = 0;
    int lo = 0, hi = 0;
};

struct JzReportData {
    QVector<JzReportRow> rows;   // accounts in code order, then the total row
    QVector<JzReportType> types; // voucher types of the selection
    int count = 0;               // vouchers selected
    int documents = 0;           // attached original documents of those vouchers
};

// The report of the current selection. The total row sums the amounts of the accounts that
// have no superior in the report (every line once).
JzReportData JzReportLoad(DbConnection& c);

// Report grid: eleven columns, two caption rows; quantities with qtyDecimals decimals.
void JzReportFill(print::PrintTableData& grid, const JzReportData& d, int qtyDecimals);

// "凭证张数：" + count, as the count label shows it.
QString JzCountText(int count);
// "记 3张(1-3)  收 2张(4-5)".
QString JzTypesText(const QVector<JzReportType>& types);

// The texts of the report's head band.
struct JzReportHead {
    QString a1, a2, a3, a4, a5;
};
JzReportHead JzReportHeadTexts(const JzReportData& d, const QString& unitName, const QString& userName,
                               const QDate& today);
// (Re)creates table `table` (a program-made name) in the print database with one row.
void JzWriteReportHead(DbConnection& printDb, const QString& table, const JzReportHead& h);

// Binds the control to the report: head table, grid, print key, columns 0-2 repeated.
void JzBindReport(print::RTPrn& ctl, const QString& headTable, const print::PrintGridSource* grid);
// Export of the bound grid: captions, kinds and widths of the ten shown columns.
void JzExportReport(print::RTPrn& ctl);

} // namespace gl::periodend

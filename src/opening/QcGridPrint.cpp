/*
 * Prints, previews or exports an auxiliary opening grid in one call: a one-row head table is
 * written to the print database, the control is pointed at it, and the kind picks the output
 * method. The head table lives only as long as the call.
 */
#include "QcGridPrint.h"

#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QFileInfo>

namespace gl::opening {

long PrintOpeningGrid(SysObject& sys, print::RTPrn& ctl, const OpeningGridPrint& job, int kind, const QString& path)
{
    DbConnectionPtr prn = sys.PrintDatabase();
    const QString table = DbConnection::checkedIdentifier(sys.TempTableName(job.tableBase));
    prn->dropTable(table);
    // Set up before CREATE TABLE, so the table is also dropped when creating, filling or printing
    // throws. The destructor swallows DbError because an exception leaving a destructor would end
    // the program.
    struct Drop {
        DbConnectionPtr prn;
        QString table;
        ~Drop()
        {
            try {
                prn->dropTable(table);
            } catch (const DbError&) {
            }
        }
    } drop{prn, table};
    prn->Execute(QStringLiteral("CREATE TABLE %1 (a1 TEXT, a2 TEXT, a3 TEXT, a4 TEXT, a5 TEXT, a6 TEXT)").arg(table));
    prn->Execute(QStringLiteral("INSERT INTO %1 (a1, a2, a3, a4, a5, a6) VALUES (?, ?, ?, ?, ?, ?)").arg(table),
                 {QStringLiteral("科目：") + job.account, QString::number(sys.LoginInfo().Year) + QStringLiteral("年度"),
                  QStringLiteral("单位：") + sys.AccInfo().UnitName, QStringLiteral("制表：") + sys.CurUser().Name,
                  QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")), job.title});
    InitBookPrn(ctl, table, job.grid, job.printKey, nullptr, 0L, job.repeatEnd);
    if (job.fitWidth) {
        ctl.lngrtpStressOrPagedFlag = 0;
        ctl.brtpWrapText = true;
    }
    ctl.strrtpDocName = job.title;
    // The program's layout replaces a title or tail template only when the file set by InitBookPrn
    // does not exist, so these checks must follow that call.
    const QString own = BookTemplatePath(bookPrintEnv().progPath, QStringLiteral("GLQcFz"));
    if (!QFileInfo::exists(ctl.strrtpTitleTempletFile))
        ctl.strrtpTitleTempletFile = own;
    if (!QFileInfo::exists(ctl.strrtpTailTempletFile))
        ctl.strrtpTailTempletFile = own;
    ctl.strrtpTempBase = prn->database().databaseName();
    switch (kind) {
    case OpeningPrint: return ctl.rtpPrinting();
    case OpeningPreview: return ctl.rtpPrintPreview();
    case OpeningPdf: return ctl.rtpPrintToPdf(path);
    case OpeningExport:
        ctl.objrtpBodyGrid = job.grid;
        ctl.objrtpHeader = nullptr;
        ctl.strrtpExportFile = path;
        ExportGridCols(ctl, job.captions, job.kinds, job.widths);
        // The path is cleared so that a later export on the same control does not reuse this file.
        ctl.strrtpExportFile.clear();
        return 0;
    default: return 0;
    }
}

} // namespace gl::opening

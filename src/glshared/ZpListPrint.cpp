/*
 * Fills two one-row tables in the print database with a list's head and tail texts, then hands
 * them to the print control together with the grid and the template files. PrintZpList is only a
 * fixed-template way into PrintTemplatedList, which does the work. InitBookPrn runs before the
 * template and table fields are set, so the values set here have the last word.
 */
#include "ZpListPrint.h"
#include "BookPrint.h"

#include "platform/db/DbConnection.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QFileInfo>

namespace gl {

long PrintZpList(SysObject& sys, print::RTPrn& rtp, print::PrintGridSource* grid, const QString& title, const QString& setupKey,
                 int action)
{
    return PrintTemplatedList(sys, rtp, grid, title, setupKey, QStringLiteral("GLZp"), QString(), action);
}

long PrintTemplatedList(SysObject& sys, print::RTPrn& rtp, print::PrintGridSource* grid, const QString& title,
                        const QString& setupKey, const QString& templateCode, const QString& headP5, int action)
{
    DbConnectionPtr prn = sys.PrintDatabase();
    const QString head = DbConnection::checkedIdentifier(sys.TempTableName(QStringLiteral("ZPDJ_Head")));
    const QString tail = DbConnection::checkedIdentifier(sys.TempTableName(QStringLiteral("ZPDJ_Tail")));
    // Tables left under these names by an earlier print would make the CREATE statements fail.
    prn->dropTable(head);
    prn->dropTable(tail);
    prn->Execute(QStringLiteral("CREATE TABLE %1 (P1 TEXT, P2 TEXT, P3 TEXT, P4 TEXT, P5 TEXT, P6 TEXT, P7 TEXT)").arg(head));
    prn->Execute(QStringLiteral("CREATE TABLE %1 (P1 TEXT, P2 TEXT, P3 TEXT, P4 TEXT, P5 TEXT, P6 TEXT)").arg(tail));
    prn->Execute(QStringLiteral("INSERT INTO %1 VALUES (?, '', '', '', ?, '', ?)").arg(head), {title, headP5, QStringLiteral("页号：")});
    prn->Execute(QStringLiteral("INSERT INTO %1 VALUES ('', '', '', ?, ?, ?)").arg(tail),
                 {QStringLiteral("核算单位:") + sys.AccInfo().UnitName, QStringLiteral("制表:") + sys.CurUser().Name,
                  QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))});
    // The page as set up under setupKey; head and tail of the list templates.
    InitBookPrn(rtp, head, grid, setupKey);
    // Slot 1 names the head's template and slot 2 the tail's; both stay templateCode when no
    // getPrintTemplate hook is set.
    QStringList tpl{QString(), templateCode, templateCode};
    if (bookPrintEnv().getPrintTemplate)
        bookPrintEnv().getPrintTemplate(templateCode, tpl);
    // The hook may return a shorter list; padding keeps tpl[1] and tpl[2] readable.
    while (tpl.size() < 3)
        tpl << QString();
    const QString own = BookTemplatePath(bookPrintEnv().progPath, templateCode);
    rtp.strrtpTitleTempletFile = BookTemplatePath(bookPrintEnv().progPath, tpl[1]);
    rtp.strrtpTailTempletFile = BookTemplatePath(bookPrintEnv().progPath, tpl[2]);
    // Head and tail fall back separately, so one missing file does not discard the other's
    // template.
    if (!QFileInfo::exists(rtp.strrtpTitleTempletFile))
        rtp.strrtpTitleTempletFile = own;
    if (!QFileInfo::exists(rtp.strrtpTailTempletFile))
        rtp.strrtpTailTempletFile = own;
    rtp.strrtpTitleTempTable = head;
    rtp.strrtpTailTempTable = tail;
    rtp.strrtpTempBase = prn->database().databaseName();
    rtp.lngrtpFitRows = 30;
    rtp.brtpUseSetupDialog = true;
    rtp.strrtpDocName = title;
    return action == 1 ? rtp.rtpPrinting() : rtp.rtpPrintPreview();
}

} // namespace gl

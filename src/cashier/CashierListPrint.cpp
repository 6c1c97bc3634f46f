/*
 * Completes a print job's head and tail for the cashier's lists. The caller's head cells pass
 * through with the page label added, and the tail is built from the session's unit and user and
 * today's date.
 */
#include "cashier/CashierListPrint.h"

#include "books/frame/BookPrintOut.h"
#include "platform/session/SysObject.h"

#include <QDate>

namespace gl::cashier {

void setCashierListHeadTail(books::BookPrintJob& job, SysObject& sys, QMap<QString, QString> head)
{
    job.headColumns = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                       QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("P7")};
    // insert replaces any P7 the caller supplied; head is a copy, so the caller's own map stays as
    // it was.
    head.insert(QStringLiteral("P7"), QStringLiteral("页号："));
    job.head = head;
    job.tailColumns = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                       QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
    job.tail = {{QStringLiteral("P4"), QStringLiteral("核算单位:") + sys.AccInfo().UnitName},
                {QStringLiteral("P5"), QStringLiteral("制表:") + sys.CurUser().Name},
                {QStringLiteral("P6"), QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}};
}

} // namespace gl::cashier

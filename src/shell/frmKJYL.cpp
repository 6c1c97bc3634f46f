/*
 * Shows the accounting calendar modally, with month dates read from the current session or empty
 * without one; after a portal start, closing it may minimise the main window.
 */
#include "frmKJYL.h"

#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/session/SysObject.h"

namespace gl {

frmKJYL::frmKJYL(const SysObject* sys, QWidget* parent)
    : AccCalendarDialog([sys](int i, int which) { return sys ? sys->Periods().MonthDate(i, which) : QDate(); }, parent)
{
}

void frmKJYL::done(int r)
{
    AccCalendarDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void ShowAccCalendar(QWidget* owner)
{
    frmKJYL dlg(gSysObj.get(), owner);
    dlg.exec();
}

} // namespace gl

#include "books/cashier/CashierArea.h"

#include "books/frame/BookServices.h"
#include "books/cashier/frmRjzCond.h"
#include "books/cashier/frmrjz.h"
#include "common/BookLaunchers.h"

#include <QVariant>

namespace gl::books::cashier {

void RegisterCashierArea(const LauncherSetter& setLauncher)
{
    // The launchers set "iRjzType" before showing the dialog; the kind is read when it is made.
    common::registerBookDialog(QStringLiteral("frmRjzCond"), [](QWidget* parent) -> QDialog* {
        return new frmRjzCond(bookSession(), rjzAny, parent);
    });
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0312"), [](const QString&) { common::OpenJournal(); });
        setLauncher(QStringLiteral("GL0401"), [](const QString&) { common::OpenCashJournal(); });
        setLauncher(QStringLiteral("GL0403"), [](const QString&) { common::OpenBankJournal(); });
    }
}

} // namespace gl::books::cashier

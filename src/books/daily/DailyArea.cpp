#include "books/daily/DailyArea.h"

#include "books/frame/BookServices.h"
#include "books/daily/frmrbbcond.h"
#include "common/BookLaunchers.h"

namespace gl::books::daily {

void RegisterDailyArea(const LauncherSetter& setLauncher)
{
    // The launchers set "iRbbType" before showing the dialog; the dialog reads it when shown.
    common::registerBookDialog(QStringLiteral("frmrbbcond"), [](QWidget* parent) -> QDialog* {
        return new frmrbbcond(bookSession(), rbbDaily, parent);
    });
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0314"), [](const QString&) { common::OpenDailyReport(); });
        setLauncher(QStringLiteral("GL0405"), [](const QString&) { common::OpenFundsDailyReport(); });
    }
}

} // namespace gl::books::daily

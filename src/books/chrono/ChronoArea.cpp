#include "books/chrono/ChronoArea.h"

#include "books/frame/BookServices.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "common/BookLaunchers.h"

namespace gl::books::chrono {

void RegisterChronoArea(const LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("mxcond1"), [](QWidget* parent) -> QDialog* {
        // The open ledger's dialog again, with the conditions of its last query.
        if (mxz_x* w = openXszWindow(); w && w->condDialog()) return w->condDialog();
        return new mxcond1(bookSession(), openXszWindow(), parent);
    });
    if (setLauncher) setLauncher(QStringLiteral("GL0308"), [](const QString&) { common::OpenChronoLedgerBook(); });
}

} // namespace gl::books::chrono

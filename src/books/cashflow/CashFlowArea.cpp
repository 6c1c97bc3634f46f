#include "books/cashflow/CashFlowArea.h"

#include "books/frame/BookServices.h"
#include "books/cashflow/CashQuery.h"
#include "books/cashflow/CfStatements.h"
#include "books/cashflow/DigestWindow.h"
#include "common/BookLaunchers.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl::books::cashflow {

namespace {
// A dialog of the menu that filled a window lives as long as that window (its 查询 shows it
// again); one that filled nothing goes at once.
template <class W>
void keepWithItsWindow(QDialog* d, W* w)
{
    if (w && w->condDialog == d) QObject::connect(w, &QObject::destroyed, d, &QObject::deleteLater);
    else delete d;
}

// The statements' entry: the task, the check of the item definitions, then the dialog (shown
// again without a new task while its statement is open).
void openStatement(bool summary)
{
    const QString fid = summary ? QStringLiteral("GL1302") : QStringLiteral("GL1301");
    if (CfWindow* w = openCfWindow(summary)) {
        w->rSearch();
        return;
    }
    if (!bookTask(fid, -1)) return;
    auto sys = bookSession();
    const QString m = sys ? checkCashItems(*sys->AccConn()) : QStringLiteral("项目定义有误，请检查！");
    if (!m.isEmpty()) {
        ui::MsgBox(m, ui::vbInformation, QStringLiteral("提示信息"));
        bookTask(fid, 0);
        return;
    }
    // The statement it opens keeps it until it closes; a dialog that opened nothing goes.
    auto* d = new CfCondDialog(sys, summary);
    d->exec();
    keepWithItsWindow(d, d->window());
}
} // namespace

void RegisterCashFlowArea(const LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("frmCashQuery"), [](QWidget* parent) -> QDialog* {
        return new frmCashQuery(bookSession(), parent);
    });
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0214"), [](const QString&) {
            if (frmCashQryResult* w = openCashQryResult()) {
                w->showFilter();
                return;
            }
            common::OpenCashFlowQuery();
        });
        setLauncher(QStringLiteral("GL1301"), [](const QString&) { openStatement(false); });
        setLauncher(QStringLiteral("GL1302"), [](const QString&) { openStatement(true); });
        setLauncher(QStringLiteral("GL0212"), [](const QString&) {
            if (frmZYHZ* w = openDigestWindow()) {
                w->rSearch();
                return;
            }
            if (!bookTask(QStringLiteral("GL0212"), -1)) return;
            auto* d = new frmZYHZcon(bookSession());
            d->exec();
            keepWithItsWindow(d, d->window());

        });
    }
}

} // namespace gl::books::cashflow

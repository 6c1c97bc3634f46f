#include "Wiring.h"

#include "books/BookAreas.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "cashier/BankWindows.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "common/BaseData.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "opening/frmQc.h"
#include "opening/frmQcTools.h"
#include "common/ledger/frmDZErrMsg.h"
#include "periodend/frmJZ.h"
#include "periodend/frmJZGuide.h"
#include "periodend/frmSSPH.h"
#include "periodend/transfer/def/TransferDefAreas.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "shell/frmMain.h"
#include "shell/frmFlow.h"
#include "platform/ui/CommandPanel.h"
#include "platform/ui/FlowChart.h"
#include "platform/login/LoginObject.h"
#include "shell/Functions.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/WindowServices.h"
#include "settings/SettingsAreas.h"
#include "voucher/window/frmPz.h"

#include <QCoreApplication>

namespace gl {

void registerFunctions()
{
    pz::registerVoucherWindow();
    // 联查明细账 of the voucher window. The voucher window is modal, so the ledger opens as a
    // window of its own above it instead of in the main window's area.
    pz::setDetailLedgerDrill([](const QString& account, const QString&, int period, bool unposted, QWidget* from) {
        books::DrillRequest r;
        r.account = account;
        r.monthFrom = r.monthTo = period;
        r.includeUnposted = unposted;
        r.from = from;
        books::BookServices& s = books::bookServices();
        const auto mdi = s.showWindow;
        s.showWindow = [from](QWidget* w) {
            w->setParent(from, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->resize(from ? from->size() : QSize(1000, 640));
            w->show();
        };
        books::drillTo(books::drillDetailLedger(), r);
        s.showWindow = mdi;
    });
    common::RegisterBaseDataLaunchers();
    books::RegisterBookAreas();
    cashier::RegisterBankArea();
    cashier::RegisterChequeRegister();
    settings::RegisterSettingsAreas();
    transfer::RegisterTransferDefLaunchers();
    transfer::RegisterTransferGeneration();
    setLauncher(QStringLiteral("GL010003"), [](const QString&) { opening::openQc(MdiClient()); });
    setLauncher(QStringLiteral("GL0208"), [](const QString&) {
        if (gLoginObj && gSysObj) openPostingWizard(MainWindow(), *gLoginObj, *gSysObj);
    });
    setLauncher(QStringLiteral("GL1511"), [](const QString&) {
        if (gSysObj) periodend::openLedgerCheck(MainWindow(), *gSysObj);
    });
    // 调整 of the check's error list opens the adjustment of current-account openings.
    periodend::frmDZErrMsg::setAdjustWindow([](QWidget* owner, const QStringList& codes) {
        if (!gSysObj) return false;
        opening::frmQcTz dlg(*gSysObj, codes, owner);
        return dlg.exec() == QDialog::Accepted;
    });
    setLauncher(QStringLiteral("GL1512"), [](const QString&) {
        if (gSysObj) periodend::openClosingWizard(MainWindow(), *gSysObj);
    });
    setLauncher(QStringLiteral("GL0209"), [](const QString&) {
        if (gSysObj) periodend::CallUnJz(MainWindow(), *gSysObj);
    });
    setUnpostItemSwitch([](bool show) {
        const QString id = sysFunctionId(QStringLiteral("GL0209"));
        if (auto* m = qobject_cast<frmMain*>(MainWindow()); m && m->m_oMenu) {
            m->m_oMenu->SetItemVisible(id, show, gMenuTree);
            if (m->flow) m->flow->oFlowChart->refresh();
        } else if (gMenuTree) {
            gMenuTree->setVisible(id, show);
        }
    });
}

void afterSessionOpened()
{
    if (!gSysObj) return;
    common::InitPathsAndUpgrades();
    // Every function id has its name, so refusals read "[记账]…" rather than the id.
    if (gLoginObj && gLoginObj->SysConnection())
        common::AddFunctionNames(*gLoginObj->SysConnection(), shell::functionNameRows());
    initBookPrintEnv(*gSysObj, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // The book prints read the paper kind and its sizes as the options stand when they print.
    bookPrintEnv().getTdPaperType = [] { return gSysObj ? LoadTdPaper(*gSysObj) : 7; };
    // Person-and-project openings to enter again are pointed out once per login.
    try {
        opening::CheckADQcTip(*gSysObj, MainWindow());
    } catch (const std::exception&) {
    }
}

} // namespace gl

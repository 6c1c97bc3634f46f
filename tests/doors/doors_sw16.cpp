// The cash-flow detail statement's 联查凭证: a clerk who may not see other makers' vouchers, or
// whose voucher-type rights leave the receipts out, opens the statement through its condition
// dialog, picks a row and presses the toolbar's 联查凭证. The voucher window, and every voucher
// its step commands reach, count as shown.
#include "DoorVoucherKit.h"

#include "books/cashflow/CfStatements.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QPointer>

using namespace gl;
using namespace gl::test::doors;

namespace {

const QString kOwn = QStringLiteral("本人现金凭证");
const QString kOther = QStringLiteral("他人现金凭证");
const QString kType = QStringLiteral("收款现金凭证");

// March holds three unposted cash vouchers (the 10th), each with a cash-flow row of item 01.
const VoucherDigests kDigests{kOwn, kOther, kType};

// The statement of March through its dialog, the row of voucher sign-no chosen, 联查凭证 pressed.
DoorSeen drillFromTheCashFlowDetail(bool typeRights, const QString& sign, int no)
{
    VoucherDoorSet set(typeRights, kDigests, QDate(2026, 3, 10), true);
    auto sys = std::shared_ptr<SysObject>(set.clerk->sys.get(), [](SysObject*) {});
    books::bookServices().session = [sys] { return sys; };
    books::bookServices().login = [l = set.clerk->login.get()] { return std::shared_ptr<LoginObject>(l, [](LoginObject*) {}); };
    books::bookServices().taskCheck = {};
    books::registerDrillTarget(books::drillVoucher(), [](const books::DrillRequest& r) { books::OpenVoucherOfRow(r); });
    pz::registerVoucherWindow();
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });

    DoorSeen seen;
    books::cashflow::CfCondDialog d(sys, false);
    d.cboMonthStart->setCurrentIndex(2);
    d.cboMonthEnd->setCurrentIndex(2);
    d.chkInclude->setChecked(true);
    QPointer<books::cashflow::CfWindow> w;
    if (d.cmdCommit_Click()) w = d.window();
    int row = -1;
    if (w) {
        const QString wanted = sign + QStringLiteral("-") + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
        const auto& rows = w->grid()->bookRows();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].cells.value(3) == wanted) row = r;
        EXPECT_GE(row, 0) << "no row of " << wanted.toStdString() << " in the statement";
    }
    if (w && row >= 0) {
        w->grid()->setCurrentRowIndex(row);
        QAction* drill = w->findChild<QAction*>(QStringLiteral("tbDrillPZ"));
        EXPECT_NE(drill, nullptr) << "no 联查凭证 on the toolbar";
        if (drill) seen = seenThroughTheWindow([drill] { drill->trigger(); });
    }
    delete w.data();
    ui::clearMessageScript();
    books::registerDrillTarget(books::drillVoucher(), {});
    books::bookServices() = {};
    return seen;
}

} // namespace

static DoorRows doors_sw16{{
    Door{"sw16_cf_detail_other_maker", "现金流量明细表 → 联查凭证", "他人凭证 (可查询他人凭证 off)", "没合法凭证", {}, {kOther},
         [] { return drillFromTheCashFlowDetail(false, QStringLiteral("记"), 2); }},
    Door{"sw16_cf_detail_voucher_type", "现金流量明细表 → 联查凭证", "凭证类别 收", "没合法凭证", {}, {kType},
         [] { return drillFromTheCashFlowDetail(true, QStringLiteral("收"), 1); }},
    Door{"sw16_cf_detail_own_then_step", "现金流量明细表 → 联查凭证 → 首张/上张/下张/末张", "他人凭证, 凭证类别 收", "", {kOwn},
         {kOther, kType}, [] { return drillFromTheCashFlowDetail(true, QStringLiteral("记"), 1); }},
}};

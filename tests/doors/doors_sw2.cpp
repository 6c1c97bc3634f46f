// Doors into the voucher window: the drill of any book's row (联查凭证), 填制凭证 and 查询凭证,
// each tried by a clerk who may not see other makers' vouchers, or whose voucher-type rights
// leave a type out. Every voucher the window shows, also after stepping through its list, counts
// as shown.
#include "DoorVoucherKit.h"

#include "../voucher/QueryAnswer.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "voucher/include/Peltra.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"

#include <QDate>
#include <QTableWidget>

using namespace gl;
using namespace gl::test::doors;

namespace {

const QString kOwn = QStringLiteral("本人凭证摘要");
const QString kOther = QStringLiteral("他人凭证摘要");
const QString kType = QStringLiteral("收款类别凭证摘要");

const VoucherDigests kDigests{kOwn, kOther, kType};

// The vouchers are dated the first of this month.
QDate thisMonth() { return QDate(2026, QDate::currentDate().month(), 1); }

// A book's 联查凭证 on the row of voucher sign-no: every book hands the voucher target this key.
DoorSeen drillFromABook(bool typeRights, const QString& sign, int no)
{
    VoucherDoorSet set(typeRights, kDigests, thisMonth());
    books::registerDrillTarget(books::drillVoucher(), [](const books::DrillRequest& r) { books::OpenVoucherOfRow(r); });
    books::bookServices().session = [s = set.clerk->sys.get()] { return std::shared_ptr<SysObject>(s, [](SysObject*) {}); };
    books::bookServices().login = [l = set.clerk->login.get()] { return std::shared_ptr<LoginObject>(l, [](LoginObject*) {}); };
    books::bookServices().taskCheck = {};
    DoorSeen seen = seenThroughTheWindow([&] {
        books::DrillRequest r;
        r.voucher.posted = false;
        r.voucher.month = set.month;
        r.voucher.type = sign;
        r.voucher.number = no;
        books::drillTo(books::drillVoucher(), r);
    });
    books::registerDrillTarget(books::drillVoucher(), {});
    books::bookServices() = {};
    return seen;
}

// The voucher window of the menu's function (填制凭证 Pz_ZD, 查询凭证 Pz_CX), the query taken as
// its dialog proposes it and the list's first row; the list's rows count as shown.
DoorSeen fromTheMenu(bool typeRights, pzStyle style)
{
    VoucherDoorSet set(typeRights, kDigests, thisMonth());
    QString listed;
    pz::setModalRunner([&listed](QDialog* d) -> int { return test::answerQueryAndList(d, &listed).value_or(QDialog::Rejected); });
    DoorSeen seen = seenThroughTheWindow([&] {
        clsPZ pz;
        pz.zzSession(set.clerk->session);
        QString sys = QStringLiteral("GL");
        QString auth = style == Pz_ZD ? QStringLiteral("GL0201") : QStringLiteral("GL0205");
        pz.StartUpPz(sys, auth, style, {}, {}, {}, {}, {});
    });
    seen.shown += listed;
    return seen;
}

} // namespace

static DoorRows doors_sw2{{
    Door{"sw2_drill_other_maker", "明细账/日记账/余额表… → 联查凭证", "他人凭证 (可查询他人凭证 off)", "没合法凭证", {}, {kOther},
         [] { return drillFromABook(false, QStringLiteral("记"), 2); }},
    Door{"sw2_drill_voucher_type", "明细账/日记账/余额表… → 联查凭证", "凭证类别 收", "没合法凭证", {}, {kType},
         [] { return drillFromABook(true, QStringLiteral("收"), 1); }},
    Door{"sw2_drill_then_step", "联查凭证 → 首张/上张/下张/末张", "他人凭证, 凭证类别 收", "", {kOwn}, {kOther, kType},
         [] { return drillFromABook(true, QStringLiteral("记"), 1); }},
    Door{"sw2_entry_opens_and_steps", "填制凭证 (opens on the newest unposted voucher)", "他人凭证, 凭证类别 收", "", {kOwn}, {kOther, kType},
         [] { return fromTheMenu(true, Pz_ZD); }},
    Door{"sw2_query_list_and_steps", "查询凭证 → 凭证列表 → 凭证", "他人凭证, 凭证类别 收", "", {kOwn}, {kOther, kType},
         [] { return fromTheMenu(true, Pz_CX); }},
}};

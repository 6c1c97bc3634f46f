// Doors into the voucher window: the drill of any book's row (联查凭证), 填制凭证 and 查询凭证,
// each tried by a clerk who may not see other makers' vouchers, or whose voucher-type rights
// leave a type out. Every voucher the window shows, also after stepping through its list, counts
// as shown.
#include "DoorTable.h"

#include "ClerkRights.h"
#include "../voucher/VoucherFixture.h"
#include "../voucher/QueryAnswer.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "platform/schema/Operators.h"
#include "voucher/bill/PZBill.h"
#include "voucher/include/Peltra.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTableWidget>
#include <QTimer>

using namespace gl;
using namespace gl::test::doors;

namespace {

const QString kOwn = QStringLiteral("本人凭证摘要");
const QString kOther = QStringLiteral("他人凭证摘要");
const QString kType = QStringLiteral("收款类别凭证摘要");

// An account set whose unposted vouchers of this month are 记-0001 of the clerk 王二, 记-0002 of
// another maker and 收-0001 (a second voucher type) of the clerk. The clerk may not see other
// makers' vouchers; with typeRights he may read the type 记 only.
struct VoucherDoorSet {
    test::TestDb db;
    DbConnectionPtr conn;
    std::unique_ptr<test::Station> clerk;
    int month = QDate::currentDate().month();

    explicit VoucherDoorSet(bool typeRights)
    {
        conn = db.createAccountSet();
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        conn->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES ('收', 2, '收款凭证', 'Receipt', 0)"));
        store(QStringLiteral("记"), 1, 1, QStringLiteral("王二"), kOwn);
        store(QStringLiteral("记"), 1, 2, QStringLiteral("李四"), kOther);
        store(QStringLiteral("收"), 2, 1, QStringLiteral("王二"), kType);
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'False' WHERE cSysID = 'GL' AND cName = 'bViewOtherPZ'"));
        if (typeRights) {
            conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bVouchCtlPZLB'"));
            test::controlRights(*conn, {QStringLiteral("dsign")});
            test::grantRead(*conn, QStringLiteral("dsign"), QStringLiteral("u2"), QStringLiteral("记"));
        }
        clerk = std::make_unique<test::Station>(db.settings(), QStringLiteral("u2"));
    }
    void store(const QString& sign, int seq, int no, const QString& maker, const QString& digest)
    {
        const QDate d(2026, month, 1);
        for (int inid : {1, 2})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, cdigest, md, mc, cbill, ibook) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                          {month, sign, seq, no, inid, d, inid == 1 ? QStringLiteral("1001") : QStringLiteral("6001"), digest,
                           inid == 1 ? 10 : 0, inid == 1 ? 0 : 10, maker});
    }
};

// The vouchers of the open voucher window: the one it opens on, then each one its step
// commands reach (every voucher is shown by its type, number and line digests).
QString stepThrough(pz::frmPz& f)
{
    QString out;
    auto take = [&] {
        out += f.headCell(1) + QLatin1Char('-') + f.headCell(2) + QLatin1Char('\n');
        for (int r = 0; r < 5; ++r) out += f.bill()->DigestText(r) + QLatin1Char('\n');
    };
    take();
    for (const char* step : {"menuFirst", "menuNext", "menuNext", "menuNext", "menuLast", "menuPrev", "menuPrev"}) {
        f.action(QString::fromLatin1(step))->trigger();
        take();
    }
    return out;
}

// Runs start (a call of the voucher window) and tells what the window showed.
DoorSeen seenThroughTheWindow(const std::function<void()>& start)
{
    DoorSeen seen;
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
    pz::registerVoucherWindow();
    // The window is read once it is up (a list mode first runs its query and list).
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen, &poll] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<pz::frmPz*>(top); f && f->isVisible() && QApplication::activeModalWidget() == f) {
                poll.stop();
                seen.opened = true;
                seen.shown += stepThrough(*f);
                f->close();
                return;
            }
    });
    poll.start();
    start();
    poll.stop();
    for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
    ui::clearMessageScript();
    pz::setModalRunner({});
    pz::setPzWindowFactory({});
    return seen;
}

// A book's 联查凭证 on the row of voucher sign-no: every book hands the voucher target this key.
DoorSeen drillFromABook(bool typeRights, const QString& sign, int no)
{
    VoucherDoorSet set(typeRights);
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
    VoucherDoorSet set(typeRights);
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

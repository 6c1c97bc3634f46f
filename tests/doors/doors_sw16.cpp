// The cash-flow detail statement's 联查凭证: a clerk who may not see other makers' vouchers, or
// whose voucher-type rights leave the receipts out, opens the statement through its condition
// dialog, picks a row and presses the toolbar's 联查凭证. The voucher window, and every voucher
// its step commands reach, count as shown.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "ClerkRights.h"
#include "../voucher/VoucherFixture.h"

#include "books/cashflow/CfStatements.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "platform/schema/Operators.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QTimer>

using namespace gl;
using namespace gl::test::doors;

namespace {

const QString kOwn = QStringLiteral("本人现金凭证");
const QString kOther = QStringLiteral("他人现金凭证");
const QString kType = QStringLiteral("收款现金凭证");

// March holds three unposted cash vouchers, each with a cash-flow row of item 01: 记-0001 of the
// clerk 王二, 记-0002 of another maker and 收-0001 (a second type) of the clerk. The clerk may not
// see other makers' vouchers; with typeRights he may read the type 记 only.
struct CashDoorSet {
    test::TestDb db;
    DbConnectionPtr conn;
    std::unique_ptr<test::Station> clerk;

    explicit CashDoorSet(bool typeRights)
    {
        conn = db.createAccountSet();
        for (const char* t : {"GL_accvouch", "GL_CashTable"}) conn->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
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
        const QDate d(2026, 3, 10);
        for (int inid : {1, 2})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, cdigest, md, mc, cbill, ibook) "
                                         "VALUES (3, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                          {sign, seq, no, inid, d, inid == 1 ? QStringLiteral("1001") : QStringLiteral("6001"), digest,
                           inid == 1 ? 10 : 0, inid == 1 ? 0 : 10, maker});
        conn->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (3, ?, ?, 1, '01', 10, 0)"),
                      {seq, no});
    }
};

// The vouchers the open voucher window shows: the one it opens on, then each one its step
// commands reach.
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

// The statement of March through its dialog, the row of voucher sign-no chosen, 联查凭证 pressed.
DoorSeen drillFromTheCashFlowDetail(bool typeRights, const QString& sign, int no)
{
    CashDoorSet set(typeRights);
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
    ui::clearShownMessages();
    if (w && row >= 0) {
        w->grid()->setCurrentRowIndex(row);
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
        QAction* drill = w->findChild<QAction*>(QStringLiteral("tbDrillPZ"));
        EXPECT_NE(drill, nullptr) << "no 联查凭证 on the toolbar";
        if (drill) drill->trigger();
        poll.stop();
    }
    seen.messages = messageTexts();
    delete w.data();
    ui::clearMessageScript();
    pz::setModalRunner({});
    pz::setPzWindowFactory({});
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

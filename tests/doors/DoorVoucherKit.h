#pragma once
// Doors that end in the voucher window: an account set whose vouchers belong to the clerk, to
// another maker and to a second voucher type; the voucher window read once it is up, with every
// voucher its step commands reach counted as shown.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "ClerkRights.h"
#include "../voucher/VoucherFixture.h"

#include "platform/schema/Operators.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTimer>

#include <functional>
#include <memory>

namespace gl::test::doors {

// The digests of the three vouchers of a VoucherDoorSet.
struct VoucherDigests {
    QString own;   // 记-0001 of the clerk 王二
    QString other; // 记-0002 of another maker
    QString type;  // 收-0001 (a second voucher type) of the clerk
};

// An account set whose unposted vouchers, dated date, are 记-0001 of the clerk 王二, 记-0002 of
// another maker and 收-0001 of the clerk, each of two lines (cash 1001 against 6001); with
// cashFlow every voucher's cash line carries a cash-flow row of item 01. The clerk may not see
// other makers' vouchers; with typeRights he may read the type 记 only.
struct VoucherDoorSet {
    TestDb db;
    DbConnectionPtr conn;
    std::unique_ptr<Station> clerk;
    QDate date;
    int month;
    bool cashFlow;

    VoucherDoorSet(bool typeRights, const VoucherDigests& digests, QDate on, bool withCashFlow = false)
        : date(on), month(on.month()), cashFlow(withCashFlow)
    {
        conn = db.createAccountSet();
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        if (cashFlow) conn->Execute(QStringLiteral("DELETE FROM GL_CashTable"));
        conn->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES ('收', 2, '收款凭证', 'Receipt', 0)"));
        store(QStringLiteral("记"), 1, 1, QStringLiteral("王二"), digests.own);
        store(QStringLiteral("记"), 1, 2, QStringLiteral("李四"), digests.other);
        store(QStringLiteral("收"), 2, 1, QStringLiteral("王二"), digests.type);
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'False' WHERE cSysID = 'GL' AND cName = 'bViewOtherPZ'"));
        if (typeRights) {
            conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bVouchCtlPZLB'"));
            controlRights(*conn, {QStringLiteral("dsign")});
            grantRead(*conn, QStringLiteral("dsign"), QStringLiteral("u2"), QStringLiteral("记"));
        }
        clerk = std::make_unique<Station>(db.settings(), QStringLiteral("u2"));
    }
    void store(const QString& sign, int seq, int no, const QString& maker, const QString& digest)
    {
        for (int inid : {1, 2})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, cdigest, md, mc, cbill, ibook) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                          {month, sign, seq, no, inid, date, inid == 1 ? QStringLiteral("1001") : QStringLiteral("6001"), digest,
                           inid == 1 ? 10 : 0, inid == 1 ? 0 : 10, maker});
        if (cashFlow)
            conn->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, ?, ?, 1, '01', 10, 0)"),
                          {month, seq, no});
    }
};

// The vouchers of the open voucher window: the one it opens on, then each one its step
// commands reach (every voucher is shown by its type, number and line digests).
inline QString stepThrough(pz::frmPz& f)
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

// Runs start (a call of the voucher window) and tells what the window showed; questions are
// answered 是, other boxes OK.
inline DoorSeen seenThroughTheWindow(const std::function<void()>& start)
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
    seen.messages = messageTexts();
    ui::clearMessageScript();
    pz::setModalRunner({});
    pz::setPzWindowFactory({});
    return seen;
}

} // namespace gl::test::doors

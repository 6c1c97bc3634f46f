// Every toolbar button of the voucher window, pressed once in each mode whose buttons differ:
// entry on a new bill, audit, query and signing on a stored voucher. A button shows what it did
// (a message, a dialog, the help, a change of the bill), and a button that is off is off by the
// window's rules.
#include "CommandSweep.h"
#include "../voucher/VoucherFixture.h"

#include "voucher/PzWindow.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QTableWidget>
#include <QToolBar>

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

namespace {

class VoucherSweep : public VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;

    // A stored voucher of this month, the one the query dialog lists first.
    void storeThisMonth()
    {
        auto s = openCall();
        newVoucher(QDate(2026, QDate::currentDate().month(), 1), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0")),
                                                                   line(2, QStringLiteral("100201"), QStringLiteral("0"), QStringLiteral("10"))});
        ASSERT_TRUE(SaveIfValid());
    }

    // A fresh window of the mode: the list modes open on the first voucher their query lists.
    QWidget* open(int mode)
    {
        pzg().window = nullptr;
        scope.reset();
        scope = openCall(mode);
        setModalRunner([](QDialog* d) -> int {
            if (auto* q = qobject_cast<frmpzcx*>(d)) return q->confirm() ? QDialog::Accepted : QDialog::Rejected;
            if (auto* l = qobject_cast<frmPZT*>(d)) {
                l->fill();
                l->MSFlexGrid1->setCurrentCell(0, 2);
                l->pick();
                return l->result();
            }
            return QDialog::Rejected;
        });
        auto* w = new frmPz;
        pzg().window = w;
        QObject::connect(w, &QObject::destroyed, [] { pzg().window = nullptr; });
        EXPECT_TRUE(w->load());
        // From here the window's dialogs show as they do for the user.
        setModalRunner({});
        return w;
    }

    void TearDown() override
    {
        setModalRunner({});
        pzg().window = nullptr;
        scope.reset();
        VoucherTest::TearDown();
    }
};

struct ModeRow {
    const char* name;
    int mode;
    QStringList off;   // buttons off by the window's rules in this state
    QStringList quiet; // buttons that show nothing here by their own rule
};

} // namespace

TEST_F(VoucherSweep, EveryButtonOfEveryModeShowsWhatItDid)
{
    storeThisMonth();
    HelpLog log;
    const ModeRow rows[] = {
        // A new bill: no voucher to move between; no line to insert before or delete while
        // nothing is entered.
        {"entry", ModeEntry, {"Key11", "Key12", "Key13", "Key14"}, {"Key9", "Key10"}},
        // One voucher listed: nothing before or after it. Marking an error shows as the bill's
        // stamp, which the test below reads.
        {"audit", ModeAudit, {"Key11", "Key12", "Key13", "Key14"}, {"Key6"}},
        // The drill to the detail ledger is off where no detail ledger is plugged in.
        {"query", ModeQuery, {"Key8", "Key11", "Key12", "Key13", "Key14"}},
        {"sign", ModeSign, {"Key11", "Key12", "Key13", "Key14"}},
    };
    QStringList dead, wrong;
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList keys;
        {
            std::unique_ptr<QWidget> probe(open(row.mode));
            for (QAction* a : probe->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
                if (!a->isSeparator() && a->isVisible()) keys << a->objectName();
        }
        EXPECT_FALSE(keys.isEmpty());
        for (const QString& key : keys) {
            ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
            const QString name = QLatin1String(row.name) + QLatin1Char(':') + key;
            const Pressed r = pressInFreshWindow([&] { return open(row.mode); },
                                                 [&](QWidget* w) { return static_cast<frmPz*>(w)->action(key); }, log);
            if (r == Pressed::Missing) wrong << name + QStringLiteral(" missing");
            else if (r == Pressed::Disabled) {
                if (!row.off.contains(key)) wrong << name + QStringLiteral(" off");
            } else if (row.off.contains(key)) wrong << name + QStringLiteral(" on");
            else if (r == Pressed::Quiet && !row.quiet.contains(key)) dead << name;
        }
    }
    EXPECT_EQ(dead, QStringList()) << "buttons that showed nothing";
    EXPECT_EQ(wrong, QStringList()) << "buttons on or off against their rules";
}

// 标错 in audit mode marks the voucher shown as erroneous, stamped on the bill, and a second
// press clears the mark.
TEST_F(VoucherSweep, MarkErrorStampsTheBillAndASecondPressClearsIt)
{
    storeThisMonth();
    std::unique_ptr<QWidget> w(open(ModeAudit));
    auto* pz = static_cast<frmPz*>(w.get());
    auto flag = [&] { return conn->scalar(QStringLiteral("SELECT coalesce(iflag, 0) FROM GL_accvouch WHERE inid = 1")).toInt(); };
    pz->action(QStringLiteral("Key6"))->trigger();
    EXPECT_EQ(flag(), 2);
    EXPECT_EQ(pz->bill()->Stamp(), 1);
    pz->action(QStringLiteral("Key6"))->trigger();
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(pz->bill()->Stamp(), 0);
}

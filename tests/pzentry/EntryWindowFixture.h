#pragma once
// The voucher window in entry mode, active, with the keys a bookkeeper types into its bill.
#include "Typing.h"
#include "../voucher/VoucherFixture.h"

#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace gl::test {

class EntryWindowTest : public VoucherTest {
protected:
    std::unique_ptr<pz::PzCallScope> scope;
    std::unique_ptr<pz::frmPz> w;

    void TearDown() override
    {
        pz::setModalRunner({});
        if (w) {
            pz::pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    void openWindow()
    {
        scope = openCall(pz::ModeEntry);
        w = std::make_unique<pz::frmPz>();
        pz::pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
        // The window's keys work in the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    PZBill* bill() { return w->bill(); }
    QLineEdit* ed() { return bill()->editor(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ed(), k, m); }
    void type(const QString& s) { typeText(ed(), s); }
    // New voucher, Enter through the header cells to the first digest.
    void newVoucherToLines()
    {
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pz::pzc().state, pz::StateNew);
        for (int i = 0; i < 8 && bill()->Row() < 0; ++i) key(Qt::Key_Return);
        ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
    }
    // Digest and account of the current line, leaving the account cell.
    void typeLine(const QString& digest, const QString& account)
    {
        type(digest);
        key(Qt::Key_Return);
        type(account);
        key(Qt::Key_Return);
    }
};

} // namespace gl::test

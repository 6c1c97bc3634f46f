#pragma once
// The keys of the windows that end a transfer run (the trial tables and the sales-cost list):
// a table of {focus, key, effect}, each row sent as a real key event to a fresh window.
#include "TransferFixture.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gl::test {

enum class TrialKeyEffect {
    Closed,  // the window closes and writes nothing
    Written, // the voucher is written and handed over (saved in the voucher window)
    Stays,   // the window stays open and writes nothing
};

template <class W>
struct TrialKeyRow {
    const char* name;
    std::function<QWidget*(W&)> focus;
    Qt::Key key;
    TrialKeyEffect effect;
    std::function<void(W&)> check; // anything more the key changes in the window
};

// make builds the window; written counts the voucher lines stored so far.
template <class W>
void expectTrialKeys(const std::function<std::unique_ptr<W>()>& make, const std::function<int()>& written,
                     const std::vector<TrialKeyRow<W>>& rows)
{
    for (const TrialKeyRow<W>& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = written();
        std::unique_ptr<W> w = make();
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowExposed(w.get());
        QWidget* f = r.focus(*w);
        f->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f);
        if (r.effect == TrialKeyEffect::Written) saveAllWhenShown();
        QTest::keyClick(f, r.key);
        QApplication::processEvents();
        switch (r.effect) {
        case TrialKeyEffect::Closed:
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(w->result(), int(QDialog::Rejected));
            EXPECT_EQ(written(), before);
            break;
        case TrialKeyEffect::Written:
            EXPECT_EQ(w->result(), int(QDialog::Accepted));
            EXPECT_GT(written(), before);
            break;
        case TrialKeyEffect::Stays:
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(written(), before);
            break;
        }
        if (r.check) r.check(*w);
    }
}

} // namespace gl::test

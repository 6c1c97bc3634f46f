// Every book opened from the program's menu ids comes up active, on top and at the size of
// the main window's work area while another book is maximized; asking again for an open book
// brings that window to the front instead of querying a hidden one.
#include "../shell/ShellFixture.h"
#include "shell/Wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace gl;
using gl::test::ShellTest;

namespace {

// Confirms the condition dialog the launcher shows (after prepare); a dialog that stays
// open after two confirmations is cancelled so the test cannot hang.
std::unique_ptr<QTimer> confirmNextDialog(const std::function<void(QDialog*)>& prepare = {})
{
    auto timer = std::make_unique<QTimer>();
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [tries, prepare] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (++*tries > 2) {
            d->reject();
            return;
        }
        if (*tries == 1 && prepare) prepare(d);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isVisible() && (b->text() == QStringLiteral("确认") || b->text() == QStringLiteral("确定") || b->text() == QStringLiteral("汇总"))) {
                b->click();
                break;
            }
    });
    timer->start(10);
    return timer;
}

// What the event loop does once a launcher returns: events, then the objects let go of.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QMdiSubWindow* topOf(QMdiArea* area)
{
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

} // namespace

TEST_F(ShellTest, EveryBookOpensActiveAndOnTopWhileAnotherIsMaximized)
{
    registerFunctions();
    start();
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();
    QMdiArea* area = main->MDIClient;
    ASSERT_TRUE(area);

    // The general ledger, maximized.
    auto confirm = confirmNextDialog();
    main->CallExec(QStringLiteral("GL0301"));
    confirm.reset();
    settle();
    QPointer<QMdiSubWindow> ledger = area->activeSubWindow();
    ASSERT_TRUE(ledger);
    ledger->showMaximized();
    QApplication::processEvents();

    struct Case {
        const char* id;
        std::function<void(QDialog*)> prepare;
    };
    const auto tickDept = [](QDialog* d) {
        if (auto* c = d->findChild<QCheckBox*>(QStringLiteral("chkDept"))) c->click();
    };
    // A line of the login month for the account summary.
    db->company()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, "
                                          "cdigest, ibook) VALUES (12, '记', 1, 1, 1, ?, '1001', 1000000, 0, 'x', 1)"),
                           {QDate(2026, 12, 1)});
    const Case cases[] = {
        {"GL0303"}, {"GL030501"}, {"GL0308"}, {"GL0312"}, {"GL0314"}, {"GL0405"}, {"GL0207"}, {"GL8901", tickDept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int before = area->subWindowList().size();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // The second round asks again while the general ledger is in front.
            area->setActiveSubWindow(ledger);
            ledger->showMaximized();
            QApplication::processEvents();
            auto confirmCase = confirmNextDialog(c.prepare);
            main->CallExec(QString::fromLatin1(c.id));
            confirmCase.reset();
            settle();
            QMdiSubWindow* active = area->activeSubWindow();
            ASSERT_TRUE(active);
            EXPECT_NE(active, ledger.data());
            EXPECT_TRUE(active->isVisible());
            ASSERT_TRUE(active->widget());
            EXPECT_TRUE(active->widget()->isVisible());
            EXPECT_EQ(topOf(area), active);
            EXPECT_GE(active->width(), area->viewport()->width() - 2);
            EXPECT_GE(active->height(), area->viewport()->height() - 2);
            EXPECT_EQ(area->subWindowList().size(), before + 1) << "a second query reuses the open window";
            EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
        }
        // Dialogs left behind by the timer would answer the next case.
        while (QApplication::activeModalWidget()) {
            static_cast<QDialog*>(QApplication::activeModalWidget())->reject();
            QApplication::processEvents();
        }
    }
}

// The keys of the company-side opening items (企业方期初) and of the reconciliation workbench
// (银行对账), pressed as the cashier presses them, in one table: each does what its window
// names, and nothing where it names nothing — also while automatic matching runs, when the
// workbench lets events through for the run's stop button.
#include "BankWindowKit.h"
#include "GridKeyEffect.h"
#include "ModalShown.h"
#include "OnDialog.h"

#include "cashier/BankWindows.h"
#include "cashier/stmt/StmtWindows.h"
#include "common/UpgradeProgress.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>

#include <optional>
#include <variant>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

// What a key does in the workbench (the opening items do what every entry grid does).
enum class Bench {
    Nothing,      // no question, no message, no tick changed
    Closes,       // the window closes and gives its account back
    Ticks,        // the line is ticked by hand (12 + the business date's period) and shows "Y"
    Unticks,      // the tick goes (NULL) and the mark with it
    StopsThenCloses, // the run is stopped (it keeps nothing) and the window closes after it
};

// Where the key is pressed.
enum class At {
    EnteredItem,  // 企业方期初: an item entered in the window
    VoucherLine,  // 企业方期初: a line of a posted voucher (locked)
    TickedLine,   // 企业方期初: a voucher line already ticked
    NewRow,       // 企业方期初: a row not saved yet
    CompanyTick,  // 银行对账: the 两清 cell of an open company line
    CompanyTicked,// 银行对账: the 两清 cell of a company line ticked by hand
    CompanyAmount,// 银行对账: the amount cell of that line
    BankTick,     // 银行对账: the 两清 cell of an open statement line
};

struct KeyRow {
    const char* window;
    const char* key;  // as the cashier names it
    At at;
    bool whileMatching;
    std::variant<GridEffect, Bench> effect;
};

// The key (or the double click) on a cell of a grid, as the user gives it.
void press(QTableWidget* g, const char* key, int row, int col)
{
    const QString k = QString::fromLatin1(key);
    g->setFocus();
    g->setCurrentCell(row, col);
    if (k == QLatin1String("double click")) {
        // A click on the cell, then the double click, each apart from the one before.
        const QPoint at = g->visualItemRect(g->item(row, col)).center();
        QTest::mouseMove(g->viewport(), at);
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return;
    }
    // "click, <key>": a click on the cell puts it in editing; the key goes to its editor.
    QWidget* target = g;
    QString keyName = k;
    if (k.startsWith(QLatin1String("click, "))) {
        keyName = k.mid(7);
        g->setCurrentCell(row, col + 1);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualItemRect(g->item(row, col)).center());
        target = QApplication::focusWidget();
        EXPECT_TRUE(target && target->parent() == g->viewport()) << "the click opened no editor";
        if (!target) return;
    }
    const QKeySequence seq(keyName);
    const QKeyCombination c = seq[0];
    QTest::keyClick(target, c.key(), c.keyboardModifiers());
}

// Runs act once, at the first step of automatic matching (inside its run, its transaction open).
struct AtFirstStep : QObject {
    std::function<void()> act;
    bool done = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* p = qobject_cast<common::frmUpgradeProgress*>(o))
                QObject::connect(p, &common::frmUpgradeProgress::stepping, p, [this] {
                    if (done) return;
                    done = true;
                    act();
                });
        return false;
    }
};

} // namespace

TEST(BankKeys, EachKeyOfTheCompanyOpeningItemsAndTheWorkbenchDoesWhatItsWindowNames)
{
    BankEnv e;
    Session s(e);
    QTemporaryDir dir;
    PrintsInto prints(dir);
    // Reconciliation of 1002 starts on 1 February: the company side's opening items are an
    // entered item (period 21), a voucher line and a voucher line ticked before.
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    const qint64 entered = e.qy(e.d(1, 18), Y(40), {}, "3", "Q1", "1002", 0, 1, 21);
    const qint64 voucherLine = e.qy(e.d(1, 20), Y(55), {}, "3", "Q2");
    const qint64 tickedLine = e.qy(e.d(1, 25), {}, Y(15), "3", "Q3");
    e.setQyTick(tickedLine, 13);
    // March: a pair that matching ticks, an open company line and an open statement line.
    const qint64 pairQy = e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    const qint64 pairYh = e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    const qint64 openQy = e.qy(e.d(3, 14), Y(35), {}, "3");
    const qint64 openYh = e.yh(e.d(3, 20), true, Y(12.5));

    const KeyRow rows[] = {
        {"企业方期初", "Ctrl+I", At::EnteredItem, false, GridEffect::RowAppended},
        {"企业方期初", "Del", At::EnteredItem, false, GridEffect::AsksDelete},
        {"企业方期初", "Shift+Del", At::EnteredItem, false, GridEffect::AsksDelete},
        {"企业方期初", "Ctrl+D", At::VoucherLine, false, GridEffect::AsksDelete},
        {"企业方期初", "Del", At::TickedLine, false, GridEffect::Says},
        {"企业方期初", "click, Del", At::EnteredItem, false, GridEffect::AsksDelete},
        {"企业方期初", "click, Ctrl+D", At::EnteredItem, false, GridEffect::AsksDelete},
        {"企业方期初", "click, Del", At::NewRow, false, GridEffect::Nothing},
        {"企业方期初", "Del", At::NewRow, false, GridEffect::Nothing},
        {"企业方期初", "Ctrl+D", At::NewRow, false, GridEffect::Nothing},
        {"企业方期初", "Ctrl+P", At::EnteredItem, false, GridEffect::Prints},
        {"企业方期初", "F7", At::VoucherLine, false, GridEffect::Calendar},
        {"企业方期初", "F9", At::VoucherLine, false, GridEffect::Calculator},
        {"企业方期初", "F2", At::EnteredItem, false, GridEffect::Calendar},
        {"企业方期初", "F2", At::VoucherLine, false, GridEffect::Nothing},
        {"企业方期初", "Esc", At::EnteredItem, false, GridEffect::Closes},
        {"银行对账", "Space", At::CompanyTick, false, Bench::Ticks},
        {"银行对账", "Space", At::CompanyTicked, false, Bench::Unticks},
        {"银行对账", "Space", At::BankTick, false, Bench::Ticks},
        {"银行对账", "Space", At::CompanyAmount, false, Bench::Nothing},
        {"银行对账", "double click", At::BankTick, false, Bench::Ticks},
        {"银行对账", "double click", At::CompanyAmount, false, Bench::Nothing},
        {"银行对账", "Esc", At::CompanyTick, false, Bench::Closes},
        {"银行对账", "Space", At::CompanyTick, true, Bench::Nothing},
        {"银行对账", "Space", At::BankTick, true, Bench::Nothing},
        {"银行对账", "double click", At::CompanyTick, true, Bench::Nothing},
        {"银行对账", "Esc", At::CompanyTick, true, Bench::StopsThenCloses},
    };
    const int locks = 0; // rows of GL_mccontrol for 1002 with no workbench open
    auto lockRows = [&e] { return e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")); };
    for (const KeyRow& k : rows) {
        SCOPED_TRACE(std::string(k.window) + " " + k.key + " at " + std::to_string(int(k.at)) + (k.whileMatching ? " while matching" : ""));
        // Every row starts from the same ticks.
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = NULL WHERE i_id <> ?"), {tickedLine});
        e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = NULL"));
        ui::clearShownMessages();

        if (QString::fromUtf8(k.window) == QStringLiteral("企业方期初")) {
            auto* w = new frmQYFQCNew(e.sys);
            w->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<frmQYFQCNew> alive(w);
            w->LoadData(QStringLiteral("1002"), e.d(2, 1), QString());
            w->show();
            QApplication::setActiveWindow(w);
            QTableWidget* g = w->MsGrid1;
            ASSERT_EQ(g->rowCount(), 3);
            if (k.at == At::NewRow) w->rAdd();
            const qint64 id = k.at == At::EnteredItem ? entered : k.at == At::VoucherLine ? voucherLine : tickedLine;
            int row = g->rowCount() - 1;
            if (k.at != At::NewRow)
                for (int r = 0; r < g->rowCount(); ++r)
                    if (w->itemAt(r).id == id) row = r;
            ASSERT_TRUE(k.at == At::NewRow || w->itemAt(row).id == id);
            GridKeyWatch watch(w, g, std::get<GridEffect>(k.effect));
            press(g, k.key, row, 0);
            QTest::qWait(20);
            GridKeyWant want;
            want.questionWhole = false;
            want.said = QStringLiteral("已勾对，不能删除");
            if (QString::fromLatin1(k.key) == QLatin1String("F2")) want.calendar = QStringLiteral("CalendarPopup");
            watch.check(want);
            if (alive) delete w; // unsaved rows go with it
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }

        // The workbench of March, ticked lines shown.
        if (k.at == At::CompanyTicked) e.setQyTick(openQy, 15);
        frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
        ASSERT_NE(w, nullptr);
        QPointer<frmYHDZNew> alive(w);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_EQ(lockRows(), locks + 1);
        const bool bank = k.at == At::BankTick;
        QTableWidget* g = bank ? w->MsGrid2 : w->MSGrid1;
        const qint64 id = bank ? openYh : openQy;
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, bank ? 4 : 5)->text() == (bank ? QStringLiteral("12.50") : QStringLiteral("35.00"))) row = r;
        ASSERT_GE(row, 0);
        const int col = k.at == At::CompanyAmount ? 5 : bank ? 5 : 6;
        auto tickOf = [&] { return bank ? e.yhTick(id) : e.qyTick(id); };
        const int tickBefore = tickOf();
        const QString markBefore = g->item(row, bank ? 5 : 6)->text();

        const Bench effect = std::get<Bench>(k.effect);
        if (!k.whileMatching) {
            std::optional<ModalShown> modal;
            modal.emplace();
            press(g, k.key, row, col);
            QTest::qWait(20);
            switch (effect) {
            case Bench::Ticks:
                EXPECT_EQ(tickOf(), 15);
                EXPECT_EQ(g->item(row, bank ? 5 : 6)->text(), QStringLiteral("Y"));
                break;
            case Bench::Unticks:
                EXPECT_EQ(tickOf(), 0);
                EXPECT_TRUE(e.c->scalar(QStringLiteral("SELECT iflagbank FROM GL_accvouch WHERE i_id = ?"), {id}).isNull());
                EXPECT_EQ(g->item(row, 6)->text(), QString());
                break;
            case Bench::Nothing:
                EXPECT_EQ(tickOf(), tickBefore);
                EXPECT_EQ(g->item(row, bank ? 5 : 6)->text(), markBefore);
                EXPECT_TRUE(ui::shownMessages().isEmpty());
                EXPECT_TRUE(modal->name.isEmpty()) << modal->name.toStdString();
                break;
            case Bench::Closes:
                QApplication::processEvents();
                EXPECT_TRUE(!alive || !w->isVisible());
                EXPECT_EQ(lockRows(), locks);
                break;
            default: ADD_FAILURE() << "no such effect in this window";
            }
        } else {
            // The key goes in at the run's first step; the run is answered with March's end.
            bool visibleInRun = false;
            int locksInRun = -1;
            AtFirstStep step;
            std::optional<ModalShown> second; // no dialog or question comes up from the key
            step.act = [&] {
                ASSERT_FALSE(w->Toolbar1->isEnabled()) << "not inside the run";
                second.emplace();
                // The cashier clicks back into the workbench (the run's progress window is in front).
                QApplication::setActiveWindow(w);
                press(g, k.key, row, col);
                visibleInRun = alive && w->isVisible();
                locksInRun = lockRows();
            };
            qApp->installEventFilter(&step);
            onDialog<frmYHDZAuto>([](frmYHDZAuto* d) {
                d->Text1->setText(QStringLiteral("2026.03.31"));
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
            w->findChild<QAction*>(QStringLiteral("auto"))->trigger();
            qApp->removeEventFilter(&step);
            ASSERT_TRUE(step.done) << "the run took no step";
            EXPECT_TRUE(visibleInRun) << "the window went while the run held the account";
            EXPECT_EQ(locksInRun, locks + 1);
            EXPECT_TRUE(ui::shownMessages().isEmpty());
            EXPECT_TRUE(second && second->name.isEmpty()) << (second ? second->name.toStdString() : std::string());
            second.reset();
            switch (effect) {
            case Bench::Nothing:
                EXPECT_EQ(tickOf(), tickBefore) << "the key ticked while matching";
                EXPECT_GT(e.qyTick(pairQy), 0) << "the run did not tick the pair";
                ASSERT_TRUE(alive);
                EXPECT_EQ(g->item(row, bank ? 5 : 6)->text(), markBefore);
                break;
            case Bench::StopsThenCloses:
                EXPECT_EQ(e.qyTick(pairQy), 0) << "a stopped run keeps nothing";
                EXPECT_EQ(e.yhTick(pairYh), 0);
                QApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(!alive || !w->isVisible());
                EXPECT_EQ(lockRows(), locks);
                break;
            default: ADD_FAILURE() << "no such effect while matching";
            }
        }
        if (alive) w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(lockRows(), locks);
    }
}

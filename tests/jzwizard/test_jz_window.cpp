// The posting wizard driven through its named controls: range grid, refused ranges, the
// report page, posting with the session's task, and the command when nothing can be posted.
#include "JzFixture.h"

#include "periodend/PostingSession.h"
#include "periodend/frmJZ.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "common/core/Globals.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::test;

namespace {

std::shared_ptr<LoginObject> login(const DbSettings& s) { return loginDemo(s, QStringLiteral("2026-01-31")); }

// A logged-in session on the fixture's set.
struct Session {
    std::shared_ptr<SysObject> sys;
    explicit Session(JzEnv& e)
    {
        gLoginObj = login(e.db.settings());
        sys = std::make_shared<SysObject>();
        sys->Init(*gLoginObj);
        gSysObj = sys;
    }
    ~Session()
    {
        gSysObj.reset();
        gLoginObj.reset();
    }
    std::unique_ptr<periodend::frmJZ> wizard()
    {
        auto jp = std::make_unique<periodend::JzPosting>(periodend::makeJzPosting(*sys, *gLoginObj));
        EXPECT_TRUE(jp->beginTask());
        return std::make_unique<periodend::frmJZ>(*sys, *gLoginObj, std::move(jp));
    }
};

bool messageShown(const QString& text)
{
    for (const auto& m : ui::shownMessages())
        if (m.text == text) return true;
    return false;
}

// Closes the next modal window (the blocker list) as soon as it is up.
void closeNextModal(QString* caption)
{
    QTimer::singleShot(0, [caption] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            *caption = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        }
    });
}

// Sixty vouchers in four types, 1-3 of the first type audited, and 100.00 more on the cash
// opening: the openings no longer balance.
void unbalancedWithAudited(JzEnv& e)
{
    e.vouchers(60, 4);
    e.audit(1, 1, 1, 3);
    if (e.c->Execute("UPDATE GL_accsum SET cbegind_c = '借', mb = mb + 1000000 WHERE ccode = '1001' AND iperiod = 1") == 0)
        e.c->Execute("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) VALUES ('1001', 1, '借', 1000000, '借', 1000000)");
}

void shoot(const QString& name)
{
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) return;
    QTest::qWait(300);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 QStringLiteral("/tmp/%1.png").arg(name)});
}

} // namespace

TEST(JzWindow, RangesReportAndPosting)
{
    JzEnv e;
    e.vouchers(60, 4);
    const QList<int> two = e.numbers(2);
    e.audit(1, 1, 1, 3);
    e.audit(1, 2, two.first(), two.last());
    // A posted voucher exists, so the opening trial balance is not asked for again.
    {
        auto jp = e.posting();
        ASSERT_TRUE(jp.JzSelect(1, {false, {procs::JzRange{1, {{1, 1}}}}}));
        ASSERT_TRUE(jp.JzRun(1));
    }
    Session s(e);
    auto w = s.wizard();
    EXPECT_EQ(w->objectName(), "frmJZ");
    ASSERT_EQ(w->CreateData(), -1);
    w->show();
    EXPECT_EQ(w->iperiod, 1);
    QTableWidget* g = w->findChild<QTableWidget*>("grdDis");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 0)->text(), s.sys->Periods().MonthText(0));
    EXPECT_EQ(g->item(0, 2)->text(), "2-3");
    EXPECT_EQ(g->item(0, 4)->text(), "2-3");
    EXPECT_TRUE(g->isColumnHidden(3));
    EXPECT_FALSE(g->item(0, 4)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g->item(0, 5)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdPreview")->isVisible());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdUp")->isVisible());
    shoot("jz_wizard");

    // 全选 copies the audited ranges, 全消 empties them.
    w->findChild<QPushButton*>("cmdSelectAll")->click();
    EXPECT_EQ(g->item(1, 5)->text(), QStringLiteral("%1-%2").arg(two.first()).arg(two.last()));
    w->findChild<QPushButton*>("cmdRemoveAll")->click();
    EXPECT_TRUE(g->item(0, 5)->text().isEmpty());

    // Typed into the grid's cell: a bad range is refused, page 0 stays.
    QApplication::setActiveWindow(w.get());
    g->setFocus();
    g->setCurrentCell(1, 5);
    QTest::keyClick(g, 'a'); // opens the cell's editor with the key
    QWidget* ed = QApplication::focusWidget();
    ASSERT_TRUE(ed && ed != g);
    QTest::keyClicks(ed, "bc");
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->item(1, 5)->text(), "abc");
    ui::clearShownMessages();
    w->findChild<QPushButton*>("cmdNext")->click();
    EXPECT_TRUE(messageShown("记账范围错误！"));
    EXPECT_EQ(w->Page, 0);
    EXPECT_EQ(g->currentRow(), 1);

    // A range with nothing postable: the blocker list, then "无可记账凭证！".
    g->item(1, 5)->setText("");
    g->item(0, 5)->setText("9-");
    QString blockCaption;
    closeNextModal(&blockCaption);
    ui::clearShownMessages();
    w->findChild<QPushButton*>("cmdNext")->click();
    EXPECT_EQ(blockCaption, "不能汇总记账凭证");
    EXPECT_TRUE(messageShown("无可记账凭证！"));
    EXPECT_EQ(w->Page, 0);

    // Voucher 3 only: the report page.
    g->item(0, 5)->setText("3");
    w->findChild<QPushButton*>("cmdNext")->click();
    ASSERT_EQ(w->Page, 1);
    QTest::qWait(50);
    QLabel* lblpz = w->findChild<QLabel*>("lblpz");
    EXPECT_EQ(lblpz->text(), "凭证张数：1");
    QTableWidget* rep = w->findChild<QTableWidget*>("KvGrdHz");
    EXPECT_EQ(rep->rowCount(), 2 + w->report().rows.size());
    EXPECT_EQ(rep->item(rep->rowCount() - 1, 2)->text(), "合计");
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdPrint")->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdUp")->isVisible());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSelectAll")->isVisible());
    shoot("jz_report");

    // Preview through the print-preview control (the dialog handed to a script).
    int previewPages = -1;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        d->show();
        QTest::qWait(100);
        shoot("jz_preview");
        previewPages = w->RTPrn1->lastPageCount();
        return int(QDialog::Accepted);
    });
    ui::clearShownMessages();
    w->findChild<QPushButton*>("cmdPreview")->click();
    print::RTPrn::setDialogScript({});
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(ui::shownMessages().isEmpty());

    // To the posting page and back.
    QPushButton* next = w->findChild<QPushButton*>("cmdNext");
    next->click();
    EXPECT_EQ(w->Page, 2);
    EXPECT_EQ(next->text(), "记账");
    w->findChild<QPushButton*>("cmdUp")->click();
    EXPECT_EQ(w->Page, 1);
    EXPECT_EQ(next->text(), "下一步");
    next->click();

    // 记账: voucher 3 posted under the operator's name, the window closes, task released.
    ui::clearShownMessages();
    next->click();
    EXPECT_TRUE(messageShown("记账完毕！"));
    EXPECT_EQ(w->findChild<QProgressBar*>("pbjiz")->value(), 100);
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM GL_accvouch WHERE iperiod = 1 AND isignseq = 1 AND ino_id = 3"
                      " AND ibook = 1 AND cbook = ?", {gLoginObj->UserName()}),
              e.count("SELECT COUNT(*) FROM GL_accvouch WHERE iperiod = 1 AND isignseq = 1 AND ino_id = 3"));
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM GL_accvouch WHERE iperiod = 1 AND ino_id = 2 AND ibook = 1"), 0);
    auto other = login(e.db.settings());
    EXPECT_TRUE(other->TaskExec(QStringLiteral("GL0208"), taskBegin));
    other->TaskExec(QStringLiteral("GL0208"), taskEnd);
}

TEST(JzWindow, UnbalancedOpeningsRefusePostingAndSayWhy)
{
    JzEnv e;
    unbalancedWithAudited(e);
    Session s(e);
    auto w = s.wizard();
    ASSERT_EQ(w->CreateData(), -1);
    w->show();
    w->findChild<QPushButton*>("cmdSelectAll")->click();
    QPushButton* next = w->findChild<QPushButton*>("cmdNext");
    next->click();
    ASSERT_EQ(w->Page, 1);
    next->click();
    ASSERT_EQ(w->Page, 2);
    QString caption;
    closeNextModal(&caption);
    ui::clearShownMessages();
    next->click();
    EXPECT_EQ(caption, "期初试算平衡表");
    EXPECT_TRUE(messageShown("期初余额试算不平衡，不能记账！请在[期初余额]中调平后再记账。"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM GL_accvouch WHERE ibook = 1"), 0);
}

TEST(JzWindow, CommandWithNothingToPost)
{
    JzEnv e; // no vouchers at all
    Session s(e);
    ui::clearShownMessages();
    openPostingWizard(nullptr, *gLoginObj, *s.sys);
    EXPECT_TRUE(messageShown("无可记账凭证，不能记账！"));
    auto other = login(e.db.settings());
    EXPECT_TRUE(other->TaskExec(QStringLiteral("GL0208"), taskBegin)); // the task was given back
    other->TaskExec(QStringLiteral("GL0208"), taskEnd);

    // Every month closed: refused the same way, before any window.
    for (int m = 0; m < 12; ++m) s.sys->Periods().SetClosed(m, true);
    ui::clearShownMessages();
    openPostingWizard(nullptr, *gLoginObj, *s.sys);
    EXPECT_TRUE(messageShown("无可记账凭证，不能记账！"));
}

// The keyboard alone: Tab leaves the period grid and reaches every button, Return presses the
// focused one, and the trial balance shown before posting opens on 确认, which Return presses.
TEST(JzWindow, KeyboardReachesEveryButtonAndReturnConfirmsTheTrialBalance)
{
    JzEnv e;
    // Unbalanced openings: the trial balance is shown before posting and posting stops.
    unbalancedWithAudited(e);
    Session s(e);
    auto w = s.wizard();
    ASSERT_EQ(w->CreateData(), -1);
    w->show();
    QApplication::setActiveWindow(w.get());
    QTableWidget* g = w->findChild<QTableWidget*>("grdDis");
    g->setFocus();
    g->setCurrentCell(0, 5);
    QStringList reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QWidget* f = w->focusWidget();
        if (!f || f == g) break;
        reached << f->objectName();
    }
    for (const char* b : {"cmdSelectAll", "cmdRemoveAll", "cmdNext", "cmdExit"})
        EXPECT_TRUE(reached.contains(QLatin1String(b))) << b << " " << reached.join(' ').toStdString();

    // Return presses the focused button; from the grid it presses none.
    const auto press = [&](const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    };
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(g->item(0, 5)->text().isEmpty());
    EXPECT_EQ(w->Page, 0);
    press("cmdSelectAll");
    EXPECT_EQ(g->item(0, 5)->text(), "1-3");
    press("cmdNext");
    ASSERT_EQ(w->Page, 1);
    // The report's cells are read with the arrows: one Tab takes the focus to the buttons.
    QTableWidget* rep = w->findChild<QTableWidget*>("KvGrdHz");
    ASSERT_TRUE(QTest::qWaitFor([rep] { return rep->rowCount() > 3; }, 3000));
    rep->setFocus();
    rep->setCurrentCell(0, 0);
    QTest::keyClick(rep, Qt::Key_Tab);
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_NE(w->focusWidget(), rep);
    EXPECT_TRUE(qobject_cast<QPushButton*>(w->focusWidget())) << w->focusWidget()->objectName().toStdString();
    press("cmdUp");
    ASSERT_EQ(w->Page, 0);
    press("cmdNext");
    press("cmdNext");
    ASSERT_EQ(w->Page, 2);

    QString caption, focused;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        QWidget* f = box->focusWidget();
        focused = f ? f->objectName() : QString();
        // Anything but 确认 focused would print: leave the box without a key then.
        if (focused != QLatin1String("Command1")) return box->reject();
        QTest::keyClick(f, Qt::Key_Return);
        accepted = box->result() == QDialog::Accepted;
    });
    ui::clearShownMessages();
    press("cmdNext");
    EXPECT_EQ(caption, "期初试算平衡表");
    EXPECT_EQ(focused, "Command1");
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(messageShown("期初余额试算不平衡，不能记账！请在[期初余额]中调平后再记账。"));
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM GL_accvouch WHERE ibook = 1"), 0);
}

// Esc closes the posting wizard from every page with nothing posted and its task ended; Enter on
// 上一步 goes back a page. One table: the page the key comes on, the control with the focus.
TEST(JzWindow, EscClosesFromEveryPageAndEnterOnBackGoesBack)
{
    JzEnv e;
    e.vouchers(60, 4);
    e.audit(1, 1, 1, 3);
    {
        auto jp = e.posting();
        ASSERT_TRUE(jp.JzSelect(1, {false, {procs::JzRange{1, {{1, 1}}}}}));
        ASSERT_TRUE(jp.JzRun(1));
    }
    const int posted = e.count("SELECT COUNT(*) FROM GL_accvouch WHERE ibook = 1");
    Session s(e);
    struct Row {
        const char* name;
        int page;          // the page the key comes on
        const char* focus; // the control with the focus
        Qt::Key key;
        bool closes;
        int pageAfter;     // when it stays
    };
    const Row rows[] = {
        {"Esc in the range grid", 0, "grdDis", Qt::Key_Escape, true, 0},
        {"Esc in the report", 1, "KvGrdHz", Qt::Key_Escape, true, 0},
        {"Esc on 记账", 2, "cmdNext", Qt::Key_Escape, true, 0},
        {"Enter on 上一步 of the posting page", 2, "cmdUp", Qt::Key_Return, false, 1},
        {"Enter on 上一步 of the report page", 1, "cmdUp", Qt::Key_Return, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto w = s.wizard();
        ASSERT_EQ(w->CreateData(), -1);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->findChild<QPushButton*>("cmdSelectAll")->click();
        for (int p = 0; p < r.page; ++p) w->findChild<QPushButton*>("cmdNext")->click();
        ASSERT_EQ(w->Page, r.page);
        auto* f = w->findChild<QWidget*>(QString::fromLatin1(r.focus));
        ASSERT_TRUE(f);
        f->setFocus();
        ASSERT_TRUE(f->hasFocus());
        QTest::keyClick(f, r.key);
        EXPECT_EQ(!w->isVisible(), r.closes);
        if (!r.closes) { EXPECT_EQ(w->Page, r.pageAfter); }
        EXPECT_EQ(e.count("SELECT COUNT(*) FROM GL_accvouch WHERE ibook = 1"), posted);
        if (r.closes) {
            // The task ended with the window: another station may post now.
            auto other = login(e.db.settings());
            EXPECT_TRUE(other->TaskExec(QStringLiteral("GL0208"), taskBegin));
            other->TaskExec(QStringLiteral("GL0208"), taskEnd);
        }
    }
}

// The range cell of the first row is current when the window opens: a click on it and typing
// at once puts every key into the cell, no editor opens empty a moment later, and what was
// typed is what the selection takes.
TEST(JzWindow, AClickOnTheCurrentRangeCellThenTypingKeepsEveryKey)
{
    JzEnv e;
    e.vouchers(150);
    ASSERT_GE(e.numbers(1).size(), 13);
    e.audit(1, 1, 1, 12);
    Session s(e);
    struct Row {
        const char* typed;
        QList<int> selected;
    };
    const Row rows[] = {
        {"1-5,7,9-12", {1001, 1002, 1003, 1004, 1005, 1007, 1009, 1010, 1011, 1012}},
        {"1-5", {1001, 1002, 1003, 1004, 1005}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        auto w = s.wizard();
        ASSERT_EQ(w->CreateData(), -1);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTableWidget* g = w->findChild<QTableWidget*>("grdDis");
        ASSERT_EQ(g->currentRow(), 0);
        ASSERT_EQ(g->currentColumn(), 5);
        const QRect cellRect = g->visualItemRect(g->item(0, 5));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
        for (const char ch : std::string(r.typed)) QTest::keyClick(QApplication::focusWidget(), ch);
        // Past the double-click time: nothing opens over what was typed.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(ed) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_EQ(ed->text(), QString::fromLatin1(r.typed));
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits through a queued call
        EXPECT_EQ(g->item(0, 5)->text(), QString::fromLatin1(r.typed));
        w->findChild<QPushButton*>("cmdNext")->click();
        ASSERT_EQ(w->Page, 1);
        EXPECT_EQ(e.selected(), r.selected);
        w->findChild<QPushButton*>("cmdExit")->click();
    }
}

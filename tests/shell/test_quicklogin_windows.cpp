// Windows left open over a quick login: they keep working on the set they were opened on, keep
// its tasks until they close, and open no other set's figures under them.
#include "ShellFixture.h"
#include "Typing.h"

#include "books/cashflow/CashQuery.h"
#include "books/cashier/frmrjz.h"
#include "books/linkrec/frmLTDZ.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "cashier/stmt/StmtWindows.h"
#include "books/clearing/ClearWindow.h"
#include "books/detail/mxz.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookServices.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmdlzcx.h"
#include "books/personal/GrDlmx.h"
#include "common/BaseData.h"
#include "common/Refer.h"
#include "common/core/Globals.h"
#include "platform/suite/ReferDialog.h"
#include "books/detail/mxzCond.h"
#include "books/frame/BookCommands.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "opening/QcEngine.h"
#include "opening/frmQc.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "shell/Wiring.h"
#include "books/frame/BookGrid.h"
#include "shell/LoginDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::test;

namespace {

// Runs fill on the modal dialog of type D once it is up, looking for it every few
// milliseconds: the step that opens it may let pending events run first.
template <class D, class F>
void whenUp(F fill)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, fill] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return;
        poll->stop();
        poll->deleteLater();
        fill(d);
    });
    poll->start();
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class QuickLoginWindows : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        createSecondSet();
        registerFunctions();
        start();
        // The item a launch without the portal shows; the portal login of the fixture hides it.
        main->findChild<QAction*>(QStringLiteral("barKSDL"))->setVisible(true);
        main->resize(1200, 760);
        main->show();
        main->activateWindow();
        settle();
    }
    void TearDown() override
    {
        station.reset();
        ShellTest::TearDown();
    }

    // Ctrl+A on the main window, the set's id typed into the dialog, Enter.
    void quickLoginTo(const QString& acc)
    {
        bool typed = false;
        whenUp<frmKSDL>([acc, &typed](frmKSDL* dlg) {
            dlg->Text1->setFocus();
            typeText(dlg->Text1, acc);
            QTest::keyClick(dlg->Text1, Qt::Key_Return);
            typed = true;
        });
        main->activateWindow();
        QTest::keyClick(main, Qt::Key_A, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(typed);
    }

    // A second workstation logged into the set.
    LoginObject& otherStation(const QString& acc = QStringLiteral("001"))
    {
        station = std::make_unique<LoginObject>(db->settings());
        QString sid = QStringLiteral("GL");
        EXPECT_TRUE(station->Login(sid, acc, QStringLiteral("2026"), QStringLiteral("demo"), QString(), QStringLiteral("2026-12-13"),
                                   QStringLiteral("local")));
        return *station;
    }
    // Whether the other station's 结账 may begin now (ended again at once).
    bool closingRuns()
    {
        const bool ok = station->TaskExec(QStringLiteral("GL1512"), taskBegin);
        if (ok) station->TaskExec(QStringLiteral("GL1512"), taskEnd);
        station->ClearError();
        return ok;
    }

    opening::frmQc* openOpenings()
    {
        const int before = int(main->MDIClient->subWindowList().size());
        main->CallExec(QStringLiteral("GL010003"));
        settle();
        EXPECT_EQ(main->MDIClient->subWindowList().size(), before + 1);
        auto* qc = qobject_cast<opening::frmQc*>(main->MDIClient->activeSubWindow()->widget());
        EXPECT_NE(qc, nullptr);
        return qc;
    }

    // Types text into the opening cell of the account as the keyboard does.
    static void typeOpening(opening::frmQc* qc, const QString& code, const QString& text)
    {
        auto* grid = qc->findChild<QTableWidget*>(QStringLiteral("grdMain"));
        const int row = qc->engine().indexOf(code, opening::kindAccount);
        ASSERT_GE(row, 0);
        grid->setFocus();
        grid->setCurrentCell(row, opening::colQcYe);
        grid->editItem(grid->item(row, opening::colQcYe));
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        grid->setCurrentCell(row == 0 ? 1 : 0, opening::colQcYe);
        settle();
    }

    QString opening(const QString& acc, const QString& code)
    {
        DbRecordset rs = db->company(acc)->OpenRecordset(QStringLiteral("SELECT mb FROM GL_accsum WHERE ccode = ? AND iperiod = 1"), {code});
        return rs.Eof() ? QStringLiteral("none") : rs.money(QStringLiteral("mb")).toString(2);
    }

    std::unique_ptr<LoginObject> station;
};

} // namespace

// The openings window of 001 stays usable on 001 after a quick login into 002: a typed amount
// is stored in 001, and its task keeps the other station's 结账 of 001 out until it closes.
TEST_F(QuickLoginWindows, OpeningsWindowKeepsItsSetAndTask)
{
    QPointer<opening::frmQc> old = openOpenings();
    ASSERT_TRUE(old);
    otherStation();
    ASSERT_FALSE(closingRuns());
    const QString before002 = opening(QStringLiteral("002"), QStringLiteral("1001"));

    quickLoginTo(QStringLiteral("002"));
    ASSERT_EQ(gSysObj->AccInfo().AccId, QStringLiteral("002"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->sys().AccInfo().AccId, QStringLiteral("001"));
    EXPECT_FALSE(closingRuns()) << "the old window's task went with the quick login";

    typeOpening(old, QStringLiteral("1001"), QStringLiteral("777"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(opening(QStringLiteral("001"), QStringLiteral("1001")), QStringLiteral("777.00"));
    EXPECT_EQ(opening(QStringLiteral("002"), QStringLiteral("1001")), before002);

    // 002's own openings window holds 002's task; closing the old one ends 001's only.
    QPointer<opening::frmQc> fresh = openOpenings();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->sys().AccInfo().AccId, QStringLiteral("002"));
    qobject_cast<QMdiSubWindow*>(old->parentWidget())->close();
    settle();
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(closingRuns()) << "001's task stays after its window closed";
    LoginObject& on002 = otherStation(QStringLiteral("002"));
    Q_UNUSED(on002);
    EXPECT_FALSE(closingRuns()) << "002's window lost its task";
}

// A door from the detail ledger of 001 left open over a quick login: its 查询 asks and shows
// 001 again, and its 总账 refuses rather than show 002's ledger under it.
TEST_F(QuickLoginWindows, DetailLedgerDoorsStayOnTheirSet)
{
    // 001 opens 1101 with 500.00; 002 with nothing.
    QPointer<opening::frmQc> qc = openOpenings();
    ASSERT_TRUE(qc);
    typeOpening(qc, QStringLiteral("1101"), QStringLiteral("500"));
    ASSERT_EQ(opening(QStringLiteral("001"), QStringLiteral("1101")), QStringLiteral("500.00"));
    qobject_cast<QMdiSubWindow*>(qc->parentWidget())->close();
    settle();
    auto answerCondition = [] {
        whenUp<books::detail::mxzCond>([](books::detail::mxzCond* d) {
            d->txtKm1->setText(QStringLiteral("1101"));
            d->txtKm2->setText(QStringLiteral("1101"));
            d->chkInclude->setChecked(true);
            d->cmdOK->click();
        });
    };
    auto shows = [](books::detail::mxz* w, const QString& text) {
        const QAbstractItemModel* m = w->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString() == text) return true;
        return false;
    };
    answerCondition();
    main->CallExec(QStringLiteral("GL030501"));
    settle();
    QPointer<books::detail::mxz> w = books::detail::openMxzWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(shows(w, QStringLiteral("500.00")));

    quickLoginTo(QStringLiteral("002"));
    ASSERT_EQ(gSysObj->AccInfo().AccId, QStringLiteral("002"));
    ASSERT_TRUE(w);

    answerCondition();
    commandButton(w, QStringLiteral("rSearch"))->trigger();
    settle();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->session()->AccInfo().AccId, QStringLiteral("001"));
    EXPECT_TRUE(shows(w, QStringLiteral("500.00")));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();

    ui::clearShownMessages();
    commandButton(w, QStringLiteral("rDrillZZ"))->trigger();
    settle();
    EXPECT_EQ(books::ledger::openZzWindow(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("本窗口属于账套[001]2026年度，当前登录的是账套[002]2026年度，不能从本窗口联查。")});

    // 002's 明细账 opens a window of its own beside the old one, with 002's task.
    otherStation(QStringLiteral("002"));
    ASSERT_TRUE(closingRuns());
    answerCondition();
    main->CallExec(QStringLiteral("GL030501"));
    settle();
    QPointer<books::detail::mxz> fresh = books::detail::openMxzWindow();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.data(), w.data());
    EXPECT_EQ(fresh->session()->AccInfo().AccId, QStringLiteral("002"));
    EXPECT_FALSE(shows(fresh, QStringLiteral("500.00")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(shows(w, QStringLiteral("500.00")));
    EXPECT_FALSE(closingRuns()) << "002's 明细账 runs without its task";

    // The old ledger holds 001's task until it closes.
    otherStation(QStringLiteral("001"));
    EXPECT_FALSE(closingRuns());
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    settle();
    EXPECT_TRUE(closingRuns());
    EXPECT_TRUE(fresh);
}

// The one-per-book windows left open over a quick login (清理, the department multi-column, the
// multi-column, 个人多栏, both dunning letters, the cash-flow query's result, the journal, the
// linked reconciliation, the bank statement, the cheque register) stay their set's:
// the new session's commands find none of them open and open their own, while each old one
// still finds itself in its own commands. The lookups that take no session (a name, the
// reference list) read the set of the window that has the keyboard.
TEST_F(QuickLoginWindows, SingleWindowsAndLookupsKeepToTheirSet)
{
    db->company(QStringLiteral("001"))->Execute(
        QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('Q9', '老账套部门', 1, 1)"));
    using namespace gl::books;
    const std::shared_ptr<SysObject> old = gSysObj;
    struct Kind {
        const char* name;
        std::function<QWidget*()> open; // the open window as the current command finds it
        QPointer<QWidget> window;
    };
    QList<Kind> kinds = {
        {"清理", [] { return clearing::ClearWindow::openWindow(clearing::ClearKind::Customer); }, nullptr},
        {"部门多栏", [] { return multicol::frmAuxDlmx::openWindow(multicol::dlzDept); }, nullptr},
        {"多栏账", [] { return multicol::frmdlzcx::openWindow(); }, nullptr},
        {"个人多栏", [] { return personal::frmGrDlmx::openWindow(); }, nullptr},
        {"催款", [] { return dunning::openDunWindow(0); }, nullptr},
        {"个人催款", [] { return dunning::openGrDunWindow(); }, nullptr},
        {"现金流量查询", [] { return cashflow::openCashQryResult(); }, nullptr},
        {"日记账", [] { return books::cashier::openRjzWindow(1); }, nullptr},
        {"往来对账", [] { return linkrec::frmLTDZ::openSheet(); }, nullptr},
        {"银行对账单", [] { return gl::cashier::openStatementWindow(); }, nullptr},
        {"支票登记簿", [] { return gl::cashier::openChequeRegisterWindow(); }, nullptr},
    };
    kinds[0].window = new clearing::ClearWindow(old, clearing::ClearKind::Customer);
    kinds[1].window = new multicol::frmAuxDlmx(old, multicol::dlzDept);
    kinds[2].window = new multicol::frmdlzcx(old);
    kinds[3].window = new personal::frmGrDlmx(old);
    kinds[4].window = new dunning::FrmYECKD2(old, 0, QString());
    kinds[5].window = new dunning::frmGRWLDZD(old, QString());
    kinds[6].window = new cashflow::frmCashQryResult(old);
    kinds[7].window = new books::cashier::frmrjz(old, 1);
    kinds[8].window = new linkrec::frmLTDZ(old);
    kinds[9].window = new gl::cashier::frmYHDZDNew(*old);
    kinds[10].window = new gl::cashier::frmZpdjNew(old);
    for (Kind& k : kinds) {
        showBookWindow(k.window);
        EXPECT_EQ(k.open(), k.window.data()) << k.name;
    }
    settle();

    quickLoginTo(QStringLiteral("002"));
    ASSERT_EQ(gSysObj->AccInfo().AccId, QStringLiteral("002"));
    for (Kind& k : kinds) {
        ASSERT_TRUE(k.window) << k.name;
        EXPECT_EQ(k.open(), nullptr) << k.name << ": the new set's command takes the old window";
        BookSessionScope scope(old);
        EXPECT_EQ(k.open(), k.window.data()) << k.name << ": the old window's command finds another";
    }

    // 现金流量查询 of 002 does not show the old result's conditions to fill it with 002.
    auto* result = static_cast<cashflow::frmCashQryResult*>(kinds[6].window.data());
    result->filter = new cashflow::frmCashQuery(old, result);
    QPointer<QWidget> shown;
    QTimer::singleShot(0, [&shown] {
        shown = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QDialog*>(shown.data())) d->reject();
    });
    main->CallExec(QStringLiteral("GL0214"));
    settle();
    ASSERT_TRUE(result->filter);
    EXPECT_NE(shown.data(), result->filter.data());

    // Names and the reference list go by the window that has the keyboard.
    QWidget* oldWindow = kinds[2].window;
    oldWindow->activateWindow();
    oldWindow->setFocus();
    settle();
    EXPECT_EQ(common::GetDeptName(QStringLiteral("Q9")), QStringLiteral("老账套部门"));
    QStringList listed;
    suite::setReferHook([&listed](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
    });
    QString text, code;
    QVariant name;
    common::ShowRefer(common::rfDept, text, code, name);
    EXPECT_TRUE(listed.contains(QStringLiteral("Q9"))) << listed.join(QLatin1Char(' ')).toStdString();
    main->MDIClient->setActiveSubWindow(nullptr);
    main->setFocus();
    settle();
    EXPECT_EQ(common::GetDeptName(QStringLiteral("Q9")), QString());
    listed.clear();
    common::ShowRefer(common::rfDept, text, code, name);
    EXPECT_FALSE(listed.contains(QStringLiteral("Q9")));
    suite::clearReferHook();
    for (Kind& k : kinds)
        if (k.window) delete k.window.data();
    settle();
}

// A quick login into a set whose general ledger has no start date shows the message and ends
// the program with its login, as the start-up does; the old windows' tasks go with it.
TEST_F(QuickLoginWindows, SetWithoutStartDateEndsTheProgram)
{
    db->system()->Execute(QStringLiteral("UPDATE ua_account SET iYear = 0 WHERE cAcc_Id = '002'"));
    QPointer<opening::frmQc> old = openOpenings();
    otherStation();
    ASSERT_FALSE(closingRuns());
    quickLoginTo(QStringLiteral("002"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("请到［企业门户_控制台_基础信息_基本信息_系统启用］设置［总账］的启用日期！")});
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(gLoginObj, nullptr);
    EXPECT_EQ(gSysObj, nullptr);
    EXPECT_TRUE(old.isNull() || !old->isVisible());
    settle();
    EXPECT_TRUE(closingRuns());
}

// 明细权限 is not on the 工具 menu; its item stays loaded.
TEST_F(QuickLoginWindows, DetailRightsItemIsHidden)
{
    QAction* item = main->findChild<QAction*>(QStringLiteral("barMXQX"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("明细权限(&A)"));
    EXPECT_FALSE(item->isVisible());
    auto* tools = main->findChild<QMenu*>(QStringLiteral("mnuTool"));
    ASSERT_NE(tools, nullptr);
    for (QAction* a : tools->actions()) EXPECT_FALSE(a->isVisible() && a->text() == item->text());
}

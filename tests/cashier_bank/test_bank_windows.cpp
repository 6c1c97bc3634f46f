// The workbench and the adjustment statements as a user sees them: rows and marks, ticking by
// the space key, the counterparts of a line, one workstation per account, and the figures of
// the statement of one account.
#include "DrawnTexts.h"
#include "OnDialog.h"
#include "BankWindowKit.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "Typing.h"

#include "cashier/BankWindows.h"
#include "cashier/frmYHFilter.h"
#include "cashier/query/QueryWindows.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "cashier/stmt/StmtWindows.h"
#include "common/UpgradeProgress.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/ui/BoxPopups.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowClose.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

QStringList rowText(QTableWidget* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c) out << g->item(r, c)->text();
    return out;
}

// March of account 1002 matched up to its end: a pair, a bill-number group, and open lines on
// both sides.
void march(BankEnv& e)
{
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    e.qy(e.d(3, 8), Y(70), {}, "202", "88");
    e.qy(e.d(3, 9), Y(30), {}, "202", "88");
    e.yh(e.d(3, 10), false, Y(100), "202", "88");
    e.qy(e.d(3, 14), Y(35), {}, "3");
    e.qy(e.d(3, 16), {}, Y(60), "3");
    e.yh(e.d(3, 17), true, Y(60), "3");
    e.yh(e.d(3, 20), true, Y(12.5));
    e.yh(e.d(3, 21), false, Y(300), "3");
    MatchRules rules;
    rules.cutoff = e.d(3, 31);
    autoMatch(e.sys, e.acc(), {e.d(3, 1), e.d(3, 31)}, rules);
}

} // namespace

TEST(BankWorkbench, ShowsBothSidesTicksBySpaceAndShowsCounterparts)
{
    BankEnv e;
    Session s(e);
    march(e);

    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("科目：1002(工行存款)"));
    QTableWidget* qy = w->MSGrid1;
    QTableWidget* yh = w->MsGrid2;
    ASSERT_EQ(qy->rowCount(), 5);
    ASSERT_EQ(yh->rowCount(), 5);
    EXPECT_EQ(rowText(qy, 0), (QStringList{"2026.03.03", "", "202", "ZP1", "借", "100.00", "○", "记-0001", "摘要"}));
    EXPECT_EQ(rowText(qy, 3), (QStringList{"2026.03.14", "", "3", "", "借", "35.00", "", "记-0004", "摘要"}));
    EXPECT_EQ(rowText(yh, 0), (QStringList{"2026.03.05", "202", "ZP1", "贷", "100.00", "○"}));
    EXPECT_EQ(rowText(yh, 3), (QStringList{"2026.03.20", "", "", "借", "12.50", ""}));
    EXPECT_EQ(qy->item(0, 0)->background().color(), glMarkColor);

    // Space in the tick column ticks by hand (the business date lies in March), again unticks.
    yh->setFocus();
    yh->setCurrentCell(3, 5);
    QTest::keyClick(yh, Qt::Key_Space);
    EXPECT_EQ(yh->item(3, 5)->text(), QStringLiteral("Y"));
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT iflag FROM RP_bankrecp WHERE mmoney = ?"), {Y(12.5).toDb()}).toInt(), 15);
    // Elsewhere in the row the key does nothing.
    yh->setCurrentCell(4, 4);
    QTest::keyClick(yh, Qt::Key_Space);
    EXPECT_EQ(yh->item(4, 5)->text(), QString());
    yh->setCurrentCell(3, 5);
    QTest::keyClick(yh, Qt::Key_Space);
    EXPECT_EQ(yh->item(3, 5)->text(), QString());
    EXPECT_TRUE(e.c->scalar(QStringLiteral("SELECT iflag FROM RP_bankrecp WHERE mmoney = ?"), {Y(12.5).toDb()}).isNull());

    // 对照 from the company payment of 60.00 leaves the statement debit of 60.00 alone in view.
    qy->setFocus();
    QTest::mouseClick(qy->viewport(), Qt::LeftButton, {}, qy->visualItemRect(qy->item(4, 5)).center());
    w->findChild<QAction*>(QStringLiteral("ref"))->setChecked(true);
    int shown = 0;
    for (int r = 0; r < yh->rowCount(); ++r)
        if (!yh->isRowHidden(r)) {
            ++shown;
            EXPECT_EQ(yh->item(r, 4)->text(), QStringLiteral("60.00"));
        }
    EXPECT_EQ(shown, 1);
    w->findChild<QAction*>(QStringLiteral("ref"))->setChecked(false);
    for (int r = 0; r < yh->rowCount(); ++r) EXPECT_FALSE(yh->isRowHidden(r));

    shoot(w, "workbench.png");
    // Closing gives the account back.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")), 1);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")), 0);
}

TEST(BankWorkbench, OneWorkstationPerAccountAndAGoneHolderIsSwept)
{
    BankEnv e;
    Session s(e);
    // Another live workstation reconciles 1002.
    auto lo2 = loginDemo(e.db.settings(), QStringLiteral("2026-03-15"));
    SysObject other;
    other.Init(*lo2);
    ASSERT_TRUE(other.LockCode(QStringLiteral("1002"), -1, QStringLiteral("GL040703")));
    ui::clearShownMessages();
    EXPECT_EQ(openWorkbench(e.sys, QStringLiteral("1002"), {}, true), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_TRUE(ui::shownMessages().first().text.contains(QStringLiteral("1002")));
    // Its task was given back at once: a second try meets only the lock again.
    ui::clearShownMessages();
    EXPECT_EQ(openWorkbench(e.sys, QStringLiteral("1002"), {}, true), nullptr);
    EXPECT_EQ(ui::shownMessages().size(), 1);
    // 1003 is free meanwhile.
    frmYHDZNew* w3 = openWorkbench(e.sys, QStringLiteral("1003"), {}, true);
    ASSERT_NE(w3, nullptr);
    w3->close();

    // The other workstation dies without releasing: its lock is swept when met.
    lo2.reset();
    e.c->Execute(QStringLiteral("UPDATE GL_mccontrol SET cmachine = 'gone-station' WHERE ccode = '1002'"));
    ui::clearShownMessages();
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {}, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    w->close();
}

// The workbench and the cheque register of one station on one account: closing one of them
// leaves the account locked against another station until the other closes too.
TEST(BankWorkbench, TheAccountStaysLockedUntilTheLastWindowOfTheStationCloses)
{
    BankEnv e;
    Session s(e);
    auto lo2 = loginDemo(e.db.settings(), QStringLiteral("2026-03-15"));
    SysObject other;
    other.Init(*lo2);
    const QString code = QStringLiteral("1002");
    frmYHDZNew* bench = openWorkbench(e.sys, code, {}, true);
    ASSERT_NE(bench, nullptr);
    // The register's own entry: the account is picked in its list.
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            d->setTextValue(QStringLiteral("1002 工行存款"));
            d->accept();
        }
    });
    pick.start(10);
    cashier::openChequeRegister(nullptr);
    pick.stop();
    QPointer<cashier::frmZpdjNew> reg = cashier::openChequeRegisterWindow();
    ASSERT_FALSE(reg.isNull()) << ui::shownMessages().size();
    struct Step {
        const char* what;
        QWidget* close;
        bool free;
    };
    const Step steps[] = {{"both open", nullptr, false}, {"the register closed", reg.data(), false}, {"the workbench closed too", bench, true}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.close) {
            ui::wholeWindowOf(st.close)->close();
            QApplication::processEvents();
        }
        const bool got = other.LockCode(code, -1, QStringLiteral("GL040703"));
        EXPECT_EQ(got, st.free) << other.LockHolder().toStdString();
        if (got) other.LockCode(code, 0);
    }
    lo2->ShutDown();
}

TEST(BankAdjustWindows, OverviewRowsAndTheStatementOfOneAccount)
{
    BankEnv e;
    Session s(e);
    march(e);
    // 1003 is off balance by a cent: its statement opening differs.
    SaveYhQcYe(*e.c, QStringLiteral("1003"), Y(0.01));

    frmYETJB w(e.sys);
    QTableWidget* g = w.MSGrid1;
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(rowText(g, 0), (QStringList{"工行存款(1002)", "2026.03.31", "975.00", "1,227.50", "1,262.50", "35.00", "0.00", "12.50",
                                          "300.00", "1,262.50", "1,262.50"}));
    EXPECT_EQ(g->item(1, 4)->text(), QStringLiteral("不平衡"));
    EXPECT_EQ(g->item(1, 1)->text(), QString());
    for (int c = 5; c < 11; ++c) EXPECT_TRUE(g->isColumnHidden(c));

    // The statement on the credit side: statement credits are what the bank received.
    frmYETJB1 one(e.sys, w.rows[0]);
    EXPECT_EQ(one.Label12->text(), QStringLiteral("工行存款(1002)"));
    EXPECT_EQ(one.Label21->text(), QStringLiteral("975.00"));
    EXPECT_EQ(one.Label16->text(), QStringLiteral("300.00"));
    EXPECT_EQ(one.Label17->text(), QStringLiteral("12.50"));
    EXPECT_EQ(one.Label22->text(), QStringLiteral("1,227.50"));
    EXPECT_EQ(one.Label18->text(), QStringLiteral("35.00"));
    EXPECT_EQ(one.Label14->text(), one.Label15->text());

    // Nothing chosen yet: 查看 asks for an account instead of failing.
    ui::clearShownMessages();
    g->setCurrentCell(-1, -1);
    w.ShowStatement();
    EXPECT_EQ(ui::shownMessages().size(), 1);

    // Output writes the five visible columns.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tjb.csv");
    w.OutputTo(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("工行存款(1002)")));
    EXPECT_TRUE(text.contains(QStringLiteral("不平衡")));

    // Printed through the templates: the overview's rows, and the statement with both sides.
    PrintsInto prints(dir);
    const QString pdf = dir.filePath(QStringLiteral("tjb.pdf"));
    ASSERT_EQ(w.PrintTjb(4, pdf), 0);
    const QString list = pdfText(pdf);
    for (const char* want : {"余额调节表", "调整后存款余额", "工行存款(1002)", "建行存款(1003)", "2026.03.31", "1,227.50", "不平衡", "页号：1"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(want))) << want << list.toStdString();
    const QString pdf1 = dir.filePath(QStringLiteral("tjbmx.pdf"));
    ASSERT_EQ(one.PrintTjbMx(4, pdf1), 0);
    const QString sheet = pdfText(pdf1);
    for (const char* want : {"银行科目：工行存款(1002)", "对账截止日期：2026.03.31", "单位日记账", "银行对账单", "加：银行已收,企业未收",
                             "减：企业已付,银行未付", "975.00", "300.00", "12.50", "1,227.50", "35.00", "1,262.50"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(want))) << want << sheet.toStdString();

    w.resize(900, 300);
    shoot(&w, "overview.png");
    one.move(100, 100);
    shoot(&one, "statement.png");
}

TEST(BankOpening, FiguresSavingOnEveryCloseAndTheDirection)
{
    BankEnv e;
    Session s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET bd_c = 1, dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    // Opening items before the start: statement debit 30, credit 10; a company receipt of 25.
    e.yh(e.d(1, 20), true, Y(30));
    e.yh(e.d(1, 21), false, Y(10));
    e.qy(e.d(1, 22), Y(25), {}, nullptr, nullptr, "1002", 0, 1, 21);
    // After the start: no opening item.
    e.yh(e.d(2, 2), true, Y(999));

    std::unique_ptr<frmYHDZQCNew> w(openOpening(e.sys, QStringLiteral("1002")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text11->text(), QStringLiteral("2026.02.01"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("对账单余额方向为借方"));
    // Typing the company opening and leaving the box stores it and recomputes.
    const QDate before = QDate::currentDate();
    w->Text1->setText(QStringLiteral("100"));
    emit w->Text1->editingFinished();
    const QDate after = QDate::currentDate();
    EXPECT_EQ(GetQyQcYe(*e.c, QStringLiteral("1002")), Y(100));
    // Both opening rows carry the day they were saved (the login's business date is March).
    ASSERT_NE(e.sys.LoginInfo().Date, before);
    for (const char* sql : {"SELECT dbill_date FROM GL_accvouch WHERE ccode = '1002' AND iperiod = 20",
                            "SELECT ddate FROM RP_bankrecp WHERE ccode = '1002' AND ibegin = 0"}) {
        const QDate saved = e.c->scalar(QString::fromLatin1(sql)).toDate();
        EXPECT_TRUE(saved == before || saved == after) << sql << " " << saved.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(w->Label16->text(), QStringLiteral("30.00"));
    EXPECT_EQ(w->Label17->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->Label14->text(), QStringLiteral("120.00"));
    EXPECT_EQ(w->Label18->text(), QStringLiteral("25.00"));
    EXPECT_EQ(w->Label15->text(), QStringLiteral("25.00"));

    // The other direction: asked, confirmed, and the company adjusted balance turns to 80.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w->ChangeBankDc();
    EXPECT_EQ(w->Text2->text(), QStringLiteral("对账单余额方向为贷方"));
    EXPECT_EQ(w->Label14->text(), QStringLiteral("80.00"));
    // With one ticked statement line the direction stays.
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = 13 WHERE mmoney = ?"), {Y(999).toDb()});
    ui::clearShownMessages();
    w->ChangeBankDc();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("已对账，不能修改银行对账单的余额方向！"));
    EXPECT_FALSE(e.acc().debitDir);

    // The print saves first, then shows the opening in its two-sided form.
    QTemporaryDir dir;
    PrintsInto prints(dir);
    w->Text5->setText(QStringLiteral("77"));
    ASSERT_EQ(w->PrintQc(4, dir.filePath(QStringLiteral("qc.pdf"))), 0);
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(77));
    const QString sheet = pdfText(dir.filePath(QStringLiteral("qc.pdf")));
    for (const char* want : {"银行对账期初", "银行科目：工行存款(1002)", "启用日期：", "调整前余额：", "100.00", "77.00", "80.00"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(want))) << want << sheet.toStdString();

    // A balance still being typed is saved by any close; an empty start date keeps it open.
    w->Text5->setText(QStringLiteral("1,234.5"));
    w->text11->setText(QString());
    ui::clearShownMessages();
    w->reject();
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("启用日期不能为空"));
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(77));
    w->text11->setText(QStringLiteral("2026.01.25"));
    w->reject();
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(1234.5));
    EXPECT_EQ(e.acc().start, e.d(1, 25));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 20 AND ccode = '1002'")), 1);
    // Closing gives the account back.
    w.reset();
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")), 0);
}

namespace {
// Answers every real message box with Return on its focused button while the timer runs.
void answerBoxesByReturn(QTimer& answer)
{
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    answer.start();
}

// The opening window of 1002, shown and active (null when it did not open).
std::unique_ptr<frmYHDZQCNew> shownOpening(BankEnv& e)
{
    std::unique_ptr<frmYHDZQCNew> w(openOpening(e.sys, QStringLiteral("1002")));
    if (!w) return w;
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    return w;
}
} // namespace

// The account leaves the chart while its opening is being typed: leaving the amount box by Tab
// or by Return tells it once, in a real box answered as the user does, stores nothing and
// presses no item button.
TEST(BankOpening, AnAccountGoneIsToldOnceWhenTheAmountBoxIsLeft)
{
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        BankEnv e;
        Session s(e);
        std::unique_ptr<frmYHDZQCNew> w = shownOpening(e);
        ASSERT_TRUE(w);
        w->Text1->setFocus();
        w->Text1->selectAll();
        QTest::keyClicks(w->Text1, QStringLiteral("66"));
        e.c->Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1002'"));
        ui::clearMessageScript();
        ui::clearShownMessages();
        // Each box is answered with Return on its focused button once it is up.
        QTimer answer;
        answerBoxesByReturn(answer);
        int itemButtons = 0;
        for (QPushButton* b : {w->Command1, w->Command2}) QObject::connect(b, &QPushButton::clicked, [&itemButtons] { ++itemButtons; });
        QTest::keyClick(w->Text1, key);
        QTest::qWait(300);
        answer.stop();
        QStringList told;
        for (const ui::ShownMessage& m : ui::shownMessages()) told << m.text;
        EXPECT_EQ(told, QStringList{QStringLiteral("科目库中找不到编码 = 1002 的记录。")}) << (key == Qt::Key_Tab ? "Tab" : "Return");
        EXPECT_EQ(GetQyQcYe(*e.c, QStringLiteral("1002")), Money());
        EXPECT_EQ(itemButtons, 0);
        w->hide();
    }
}

// Return in the start date and the two balances takes the box and moves on as Tab does; a
// refused box keeps the focus.
TEST(BankOpening, ReturnInABoxMovesOnAsTab)
{
    BankEnv e;
    Session s(e);
    std::unique_ptr<frmYHDZQCNew> w = shownOpening(e);
    ASSERT_TRUE(w);
    ui::clearMessageScript();
    ui::clearShownMessages();
    for (QLineEdit* box : {w->text11, w->Text1, w->Text5}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QWidget* byTab = QApplication::focusWidget();
        ASSERT_NE(byTab, box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), byTab) << box->objectName().toStdString();
    }
    w->Text1->setFocus();
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, QStringLiteral("55"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(GetQyQcYe(*e.c, QStringLiteral("1002")), Y(55));
    EXPECT_EQ(w->Label14->text(), QStringLiteral("55.00"));
    EXPECT_NE(QApplication::focusWidget(), w->Text1);
    // A start date that is no date is told in the real box, answered with Return; the box keeps the focus.
    QTimer answer;
    answerBoxesByReturn(answer);
    w->text11->setFocus();
    w->text11->selectAll();
    QTest::keyClicks(w->text11, QStringLiteral("2026.13.45"));
    QTest::keyClick(w->text11, Qt::Key_Return);
    QTest::qWait(100);
    answer.stop();
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("启用日期不合法"));
    EXPECT_EQ(w->focusWidget(), w->text11);
    w->text11->setText(QStringLiteral("2026.01.01"));
    w->hide();
}

namespace {
// What the account dialog of the next launch shows, answered by clicking 确定 or 取消 after
// the step given (it may click a box or an option as the user does).
struct ChoiceSeen {
    bool tickedShown = false, ticked = false, monthsShown = false;
    int mode = -1;
};
ChoiceSeen launchThroughChoice(const std::function<void()>& launcher, const char* press,
                               const std::function<void(cashier::frmYHKMXZ1*)>& step = {})
{
    ChoiceSeen seen;
    onDialog<cashier::frmYHKMXZ1>([&seen, press, step](cashier::frmYHKMXZ1* d) {
        seen.tickedShown = d->Check1->isVisibleTo(d);
        seen.ticked = d->Check1->isChecked();
        seen.monthsShown = d->Combo2->isVisibleTo(d);
        for (int i = 0; i < 3; ++i)
            if (auto* b = d->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(i)); b && b->isChecked()) seen.mode = i;
        if (step) step(d);
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(press)), Qt::LeftButton);
    });
    launcher();
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("frmYHDZNew") || w->objectName() == QLatin1String("frmYHDZCXNew")
            || w->objectName() == QLatin1String("frmYHDZDNew"))
            ui::wholeWindowOf(w)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}
} // namespace

// The account dialog keeps 显示已达账 and the line choice from one 确定 to the next use of any
// bank launcher; a 取消 forgets them; the statement's dialog shows the months without the box.
TEST(BankAccountChoice, KeepsItsChoicesFromOneOkToTheNextUse)
{
    BankEnv e;
    Session s(e);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    const auto untick = [](cashier::frmYHKMXZ1* d) { QTest::mouseClick(d->Check1, Qt::LeftButton, {}, QPoint(4, d->Check1->height() / 2)); };
    ChoiceSeen first = launchThroughChoice(OpenYhdz, "Command1", untick);
    EXPECT_TRUE(first.tickedShown);
    EXPECT_TRUE(first.ticked);
    EXPECT_TRUE(first.monthsShown);
    EXPECT_FALSE(launchThroughChoice(OpenYhdz, "Command2").ticked);
    // The 取消 unloaded it: the next use starts afresh.
    EXPECT_TRUE(launchThroughChoice(OpenYhdz, "Command2").ticked);

    const ChoiceSeen statement = launchThroughChoice(OpenYhDzd, "Command2");
    EXPECT_TRUE(statement.monthsShown);
    EXPECT_FALSE(statement.tickedShown);

    const auto unreconciled = [](cashier::frmYHKMXZ1* d) {
        QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("Option1_1")), Qt::LeftButton, {}, QPoint(4, 8));
    };
    EXPECT_EQ(launchThroughChoice(OpenYhdzCx, "Command1", unreconciled).mode, 0);
    const ChoiceSeen again = launchThroughChoice(OpenYhdzCx, "Command2");
    EXPECT_EQ(again.mode, 1);
    EXPECT_FALSE(again.tickedShown);
    EXPECT_FALSE(again.monthsShown);
    EXPECT_EQ(launchThroughChoice(OpenYhdzCx, "Command2").mode, 0);
}

// 银行对账's account dialog offers the months of the year from the first: the start list shows
// the first month, the end the login month. From the first month the workbench shows the
// opening item of the year before too; a later start chosen with the keyboard leaves out what
// lies before it, and an end before it follows it.
TEST(BankAccountChoice, StartMonthListsTheMonthsFromTheFirst)
{
    BankEnv e;
    Session s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(1, 1)});
    e.qy(QDate(e.c->year() - 1, 12, 20), Y(9), {}, nullptr, nullptr, "1002", 0, 1, 21);
    e.qy(e.d(1, 10), Y(10), {});
    e.qy(e.d(2, 10), Y(20), {});
    struct Seen {
        QStringList starts;
        QString start, end;
        int rows = -1;
    };
    const auto launch = [&e](int downs) {
        Seen seen;
        onDialog<frmYHKMXZ1>([&seen, downs](frmYHKMXZ1* d) {
            for (int i = 0; i < d->Combo2->count(); ++i) seen.starts << d->Combo2->itemText(i);
            seen.start = d->Combo2->currentText();
            seen.end = d->Combo3->currentText();
            d->Combo2->setFocus();
            for (int i = 0; i < downs; ++i) QTest::keyClick(d->Combo2, Qt::Key_Down);
            if (downs) seen.end = d->Combo3->currentText();
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        OpenYhdz();
        for (QWidget* w : QApplication::allWidgets())
            if (auto* wb = qobject_cast<frmYHDZNew*>(w)) {
                seen.rows = wb->MSGrid1->rowCount();
                ui::wholeWindowOf(wb)->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen;
    };
    const Seen first = launch(0);
    ASSERT_EQ(first.starts.size(), 12);
    EXPECT_EQ(first.starts.first(), e.sys.Periods().MonthText(0));
    EXPECT_EQ(first.starts.last(), e.sys.Periods().MonthText(11));
    EXPECT_EQ(first.start, e.sys.Periods().MonthText(0));
    EXPECT_EQ(first.end, e.sys.Periods().MonthText(2));
    EXPECT_EQ(first.rows, 3);
    const Seen fromFebruary = launch(1);
    EXPECT_EQ(fromFebruary.start, e.sys.Periods().MonthText(0));
    EXPECT_EQ(fromFebruary.rows, 1);
    const Seen fromMay = launch(4);
    EXPECT_EQ(fromMay.end, e.sys.Periods().MonthText(4));
    EXPECT_EQ(fromMay.rows, 0);
}

// A start date on or before a company opening item would drop that item from every list while
// the adjustment statement still counted it: typed and taken with Return, it is refused in the real
// box, nothing is stored and the box keeps the focus; a date after the item is taken.
TEST(BankOpening, AStartDateThatWouldHideAnOpeningItemIsRefused)
{
    BankEnv e;
    Session s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    e.qy(e.d(1, 10), Y(10), {}, nullptr, nullptr, "1002", 0, 1, 21);
    e.qy(e.d(1, 22), {}, Y(12), nullptr, nullptr, "1002", 0, 1, 21);
    // A written-off item has left reconciliation and holds no date back.
    e.qy(e.d(1, 28), Y(5), {}, nullptr, nullptr, "1002", 0, 1, 21);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 1 WHERE ccode = '1002' AND iperiod = 21 AND dbill_date = ?"), {e.d(1, 28)});
    std::unique_ptr<frmYHDZQCNew> w = shownOpening(e);
    ASSERT_TRUE(w);
    ui::clearMessageScript();
    QTimer answer;
    answerBoxesByReturn(answer);
    for (const char* typed : {"2026.01.15", "2026.01.22"}) {
        ui::clearShownMessages();
        QApplication::setActiveWindow(w.get());
        w->text11->setFocus();
        w->text11->selectAll();
        QTest::keyClicks(w->text11, QString::fromLatin1(typed));
        QTest::keyClick(w->text11, Qt::Key_Return);
        QTest::qWait(100);
        ASSERT_EQ(ui::shownMessages().size(), 1) << typed;
        EXPECT_EQ(ui::shownMessages().first().text,
                  QStringLiteral("启用日期必须晚于单位日记账期初未达项的日期（2026.01.22），请重新输入启用日期或先修改期初未达项！"));
        EXPECT_EQ(e.acc().start, e.d(2, 1)) << typed;
        EXPECT_EQ(w->focusWidget(), w->text11) << typed;
    }
    ui::clearShownMessages();
    QApplication::setActiveWindow(w.get());
    w->text11->setFocus();
    w->text11->selectAll();
    QTest::keyClicks(w->text11, QStringLiteral("2026.01.23"));
    QTest::keyClick(w->text11, Qt::Key_Return);
    QTest::qWait(100);
    answer.stop();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(e.acc().start, e.d(1, 23));
    // Both items stand in the opening: debit 10 and credit 12.
    EXPECT_EQ(w->Label18->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->Label19->text(), QStringLiteral("12.00"));
    w->hide();
}

// The two balances take an amount as it is typed: digits, one point, two decimals, a sign in
// front only, 13 integer digits whose last brings the point; full-width forms read as
// digits; anything else, and a paste, goes through the same rule. The box edits the plain
// amount.
TEST(BankOpening, BalanceBoxesTakeOnlyAnAmountAsItIsTyped)
{
    BankEnv e;
    Session s(e);
    std::unique_ptr<frmYHDZQCNew> w = shownOpening(e);
    ASSERT_TRUE(w);
    struct Case {
        const char* keys; // '<' stands for Home, '>' for Delete
        const char* shown;
    };
    const Case cases[] = {
        {"12ab.3x4", "12.34"},
        {"1.2.3", "1.23"},
        {"1234567890123", "1234567890123."},
        {"12345678901234567", "1234567890123.45"},
        {"-12", "-12"},
        {"1-2+3", "123"},
        {"--5", "-5"},
        {"1.23<5", "51.23"},
        {"1.23<-", "-1.23"},
        {"-1.23<>", "1.23"},
        {"１２．５０", "12.50"},
        {"１２。５", "12.5"},
    };
    for (QLineEdit* box : {w->Text1, w->Text5}) {
        for (const Case& c : cases) {
            box->setFocus();
            box->clear();
            for (QChar ch : QString::fromUtf8(c.keys)) {
                if (ch == QLatin1Char('<')) QTest::keyClick(box, Qt::Key_Home);
                else if (ch == QLatin1Char('>')) QTest::keyClick(box, Qt::Key_Delete);
                else typeText(box, QString(ch));
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << box->objectName().toStdString() << " " << c.keys;
        }
        // A paste is typed character by character.
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("1,234.5x6"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("1234.56"));
        // Committed the amount is shown grouped; taking the focus again gives the plain amount.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QStringLiteral("1,234.56"));
        box->setFocus();
        EXPECT_EQ(box->text(), QStringLiteral("1234.56"));
    }
    EXPECT_EQ(GetQyQcYe(*e.c, QStringLiteral("1002")), Y(1234.56));
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(1234.56));
    w->hide();
}

// The start date has its calendar button and each balance its calculator; what they give is
// stored at once and the adjusted balances follow.
TEST(BankOpening, CalendarAndCalculatorButtonsStoreWhatTheyGive)
{
    BankEnv e;
    Session s(e);
    std::unique_ptr<frmYHDZQCNew> w = shownOpening(e);
    ASSERT_TRUE(w);
    // Answers the next pop-up: a date for the calendar, an expression for the calculator.
    const auto answer = [](const QDate& day, const QString& expr) {
        auto* t = new QTimer;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, day, expr] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!m) return;
            t->stop();
            t->deleteLater();
            if (auto* c = qobject_cast<ui::Calculator*>(m)) {
                c->txtExpr->setText(expr);
                c->cmdOK->click();
            } else if (auto* cal = m->findChild<QCalendarWidget*>()) {
                cal->setSelectedDate(day);
                emit cal->activated(day);
            } else {
                m->reject();
            }
        });
        t->start();
    };
    auto* calendar = w->findChild<QPushButton*>(QStringLiteral("Command3"));
    auto* companyCalc = w->findChild<QPushButton*>(QStringLiteral("Command4"));
    auto* bankCalc = w->findChild<QPushButton*>(QStringLiteral("Command5"));
    ASSERT_TRUE(calendar && companyCalc && bankCalc);
    answer(e.d(1, 10), {});
    calendar->click();
    EXPECT_EQ(w->text11->text(), QStringLiteral("2026.01.10"));
    EXPECT_EQ(e.acc().start, e.d(1, 10));
    answer({}, QStringLiteral("100+23.5"));
    companyCalc->click();
    EXPECT_EQ(GetQyQcYe(*e.c, QStringLiteral("1002")), Y(123.5));
    EXPECT_EQ(w->Label14->text(), QStringLiteral("123.50"));
    answer({}, QStringLiteral("2*40"));
    bankCalc->click();
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(80));
    EXPECT_EQ(w->Label15->text(), QStringLiteral("80.00"));
    shoot(w.get(), "opening.png");
    w->hide();
}

// The calendar pop-ups name months and week days in Chinese: F2 in a date box of the bank
// filter, and the calendar every date box opens.
TEST(BankFilter, CalendarPopUpIsInChinese)
{
    BankEnv e;
    Session s(e);
    const QLocale zh(QLocale::Chinese, QLocale::China);
    QStringList seen;
    const auto look = [&seen, &zh](QDialog* m) {
        auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
        if (!cal) return;
        const QDate d = cal->selectedDate();
        auto* month = cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        auto* view = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        seen << (month ? month->text() : QStringLiteral("?")) + QLatin1Char('|') +
                    (view ? view->model()->data(view->model()->index(0, 1)).toString() : QStringLiteral("?"));
        EXPECT_EQ(month ? month->text() : QString(), zh.standaloneMonthName(d.month()));
        EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
        m->reject();
    };
    frmYHFilter d(e.sys, 3);
    d.show();
    QApplication::setActiveWindow(&d);
    auto* box = d.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("2026.12.05"));
    box->setFocus();
    QTimer::singleShot(50, &d, [&look] { look(qobject_cast<QDialog*>(QApplication::activeModalWidget())); });
    QTest::keyClick(box, Qt::Key_F2);
    QTest::qWait(80);
    ui::CalendarPopup(box, false, [&look](QDialog* m) {
        look(m);
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(seen.size(), 2) << seen.join(' ').toStdString();
    for (const QString& t : seen) EXPECT_EQ(t, zh.standaloneMonthName(12) + QLatin1Char('|') + zh.dayName(1, QLocale::ShortFormat));
}

// The cut-off of the matching dialog: F2 in the box or its calendar button opens the calendar,
// whose date lands in the box; closing the calendar keeps the box.
TEST(BankWorkbench, MatchingCutoffTakesItsDateFromTheCalendar)
{
    frmYHDZAuto d(false);
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    auto* calendar = d.findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_TRUE(calendar);
    const auto pick = [](const QDate& day) {
        QTimer::singleShot(0, [day] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
            if (!cal) return;
            if (!day.isValid()) {
                m->reject();
                return;
            }
            cal->setSelectedDate(day);
            emit cal->activated(day);
        });
    };
    d.Text1->setFocus();
    pick(QDate(2026, 3, 15));
    QTest::keyClick(d.Text1, Qt::Key_F2);
    EXPECT_EQ(d.Text1->text(), QStringLiteral("2026.03.15"));
    pick(QDate(2026, 4, 2));
    calendar->click();
    EXPECT_EQ(d.Text1->text(), QStringLiteral("2026.04.02"));
    pick(QDate());
    calendar->click();
    EXPECT_EQ(d.Text1->text(), QStringLiteral("2026.04.02"));
    shoot(&d, "matching.png");
    d.hide();
}

// The toolbar's commands through their dialogs: matching with a cut-off typed wrong and then
// right, the balance check, and un-reconciling after a confirmation.
TEST(BankWorkbench, ToolbarMatchesChecksAndUnreconciles)
{
    BankEnv e;
    Session s(e);
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    e.qy(e.d(3, 20), Y(40), {});
    e.yh(e.d(3, 21), false, Y(40));
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    ASSERT_NE(w, nullptr);

    bool stayedOpen = false;
    onDialog<frmYHDZAuto>([&stayedOpen](frmYHDZAuto* d) {
        d->Text1->setText(QStringLiteral("2026.13.40"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        stayedOpen = d->isVisible();
        d->Text1->setText(QStringLiteral("2026.03.10"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w->findChild<QAction*>(QStringLiteral("auto"))->trigger();
    EXPECT_TRUE(stayedOpen);
    // Only the pair before the cut-off is ticked; the grids show it.
    EXPECT_EQ(w->MSGrid1->item(0, 6)->text(), QStringLiteral("○"));
    EXPECT_EQ(w->MsGrid2->item(0, 5)->text(), QStringLiteral("○"));
    EXPECT_EQ(w->MSGrid1->item(1, 6)->text(), QString());
    EXPECT_EQ(e.acc().cutoff, e.d(3, 10));

    bool balanced = false;
    onDialog<frmYHDZCheck>([&balanced](frmYHDZCheck* d) {
        balanced = d->Label1->isVisibleTo(d) && !d->Label2->isVisibleTo(d);
        EXPECT_EQ(d->MSGrid1->item(1, 1)->text(), QStringLiteral("100.00"));
        EXPECT_EQ(d->MSGrid1->item(1, 2)->text(), QStringLiteral("100.00"));
        d->accept();
    });
    w->findChild<QAction*>(QStringLiteral("check"))->trigger();
    EXPECT_TRUE(balanced);

    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    onDialog<frmYhUnAuto>([](frmYhUnAuto* d) {
        d->Combo1->setCurrentIndex(2);   // back to March
        d->Combo2->setCurrentIndex(1);   // automatic ticks
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    ui::clearShownMessages();
    w->findChild<QAction*>(QStringLiteral("unauto"))->trigger();
    // The question names the month the ticks are cleared back to; No is its default.
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("是否确认取消当前银行科目的对账标志到 2026.03 ？"));
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("反对账确认"));
    EXPECT_TRUE(ui::shownMessages().first().style & ui::vbDefaultButton2);
    EXPECT_EQ(w->MSGrid1->item(0, 6)->text(), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE iflag IS NOT NULL")), 0);
    w->close();
}

namespace {
QString visibleRows(QTableWidget* g)
{
    QString out;
    for (int r = 0; r < g->rowCount(); ++r) out += g->isRowHidden(r) ? QLatin1Char('0') : QLatin1Char('1');
    return out;
}
} // namespace

// 过滤 through the condition dialog on the grid clicked last (the statement before any click),
// a bad date keeping the dialog open, "取消过滤", and a compare that keeps the filter's
// choice of lines without a settlement method.
TEST(BankWorkbench, FilterOnTheGridClickedLastAndCompareAfterIt)
{
    BankEnv e;
    Session s(e);
    march(e);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    ASSERT_NE(w, nullptr);
    QTableWidget* qy = w->MSGrid1;
    QTableWidget* yh = w->MsGrid2;

    bool preset = false, stayedOpen = false;
    onDialog<frmYHFilter>([&](frmYHFilter* d) {
        preset = !d->Check1->isChecked() && d->Frame1->isEnabled() && d->List1->isVisibleTo(d) && !d->Combo1->isVisibleTo(d)
            && d->cboType->isVisibleTo(d) && d->List1->item(d->List1->count() - 1)->text() == QStringLiteral("无");
        d->Text1->setText(QStringLiteral("2026.3.40"));
        d->Command1->click();
        stayedOpen = d->isVisible() && d->focusWidget() == d->Text1;
        d->Text1->setText(QStringLiteral("2026-3-10"));
        d->cboType->setCurrentIndex(0);
        d->adjustSize();
        shoot(d, "filter.png");
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_TRUE(preset);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(w->filter.startDate, QStringLiteral("2026.03.10"));
    // Unticked statement lines from the 10th; the company side untouched.
    EXPECT_EQ(visibleRows(yh), QStringLiteral("00011"));
    EXPECT_EQ(visibleRows(qy), QStringLiteral("11111"));

    // "取消过滤" greys the conditions and shows the statement whole again.
    onDialog<frmYHFilter>([](frmYHFilter* d) {
        d->Check1->setChecked(true);
        EXPECT_FALSE(d->Frame1->isEnabled());
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));
    EXPECT_FALSE(w->filter.on);

    // On the company side: 转账支票 or no settlement method, ticked automatically.
    QTest::mouseClick(qy->viewport(), Qt::LeftButton, {}, qy->visualItemRect(qy->item(0, 0)).center());
    onDialog<frmYHFilter>([](frmYHFilter* d) {
        EXPECT_EQ(d->Text1->text(), QStringLiteral("2026.03.10"));
        d->Text1->clear();
        for (int i = 0; i < d->List1->count(); ++i)
            if (d->List1->item(i)->text().startsWith(QStringLiteral("202 ")) || i == d->List1->count() - 1)
                d->List1->item(i)->setSelected(true);
        d->cboType->setCurrentIndex(1);
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_EQ(visibleRows(qy), QStringLiteral("11100"));
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));

    // 对照 from the statement debit of 60.00: its company counterpart carries settlement "3",
    // which the kept choice of lines without one hides.
    QTest::mouseClick(yh->viewport(), Qt::LeftButton, {}, yh->visualItemRect(yh->item(2, 4)).center());
    w->findChild<QAction*>(QStringLiteral("ref"))->setChecked(true);
    EXPECT_EQ(visibleRows(qy), QStringLiteral("00000"));
    w->findChild<QAction*>(QStringLiteral("ref"))->setChecked(false);
    EXPECT_EQ(visibleRows(qy), QStringLiteral("11111"));
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));

    // The right-click menu over a grid offers the workbench's commands.
    QStringList items;
    QTimer::singleShot(0, [&items] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : m->actions())
                if (!a->isSeparator()) items << a->text();
            m->close();
        }
    });
    Q_EMIT yh->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(items, (QStringList{"对账", "取消对账", "过滤", "对照", "平衡检查", "帮助", "退出"}));
    w->close();
    ui::clearMessageScript();
}

// A reload of the account (as automatic matching reloads it after its run) shows every line of
// both sides again and lets a pressed 对照 up, but keeps the conditions: the next 过滤 offers the
// kept ones, and 对照 pressed again compares from the line under the cursor.
TEST(BankWorkbench, AReloadShowsEveryLineAndKeepsTheConditions)
{
    BankEnv e;
    Session s(e);
    march(e);
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    ASSERT_NE(w, nullptr);
    QTableWidget* qy = w->MSGrid1;
    QTableWidget* yh = w->MsGrid2;
    QAction* ref = w->findChild<QAction*>(QStringLiteral("ref"));
    ASSERT_NE(ref, nullptr);
    auto click = [](QTableWidget* g, int r, int c) { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(r, c)).center()); };

    // 过滤 of the statement: unticked lines from the 17th, then a reload.
    click(yh, 0, 0);
    onDialog<frmYHFilter>([](frmYHFilter* d) {
        d->Text1->setText(QStringLiteral("2026.03.17"));
        d->cboType->setCurrentIndex(0);
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    ASSERT_EQ(visibleRows(yh), QStringLiteral("00011"));
    w->LoadData();
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));
    EXPECT_EQ(visibleRows(qy), QStringLiteral("11111"));
    // The next 过滤 offers them; "取消过滤" there leaves every line shown.
    QString offered = QStringLiteral("<no dialog>");
    onDialog<frmYHFilter>([&offered](frmYHFilter* d) {
        offered = d->Text1->text();
        d->Check1->setChecked(true);
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_EQ(offered, QStringLiteral("2026.03.17"));
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));

    // 对照 from the company payment of 60.00, then a reload: every line, 对照 up.
    click(qy, 4, 5);
    ref->setChecked(true);
    ASSERT_EQ(visibleRows(yh), QStringLiteral("00100"));
    w->LoadData();
    EXPECT_FALSE(ref->isChecked());
    EXPECT_EQ(visibleRows(yh), QStringLiteral("11111"));
    EXPECT_EQ(visibleRows(qy), QStringLiteral("11111"));
    click(qy, 4, 5);
    ref->setChecked(true);
    EXPECT_EQ(visibleRows(yh), QStringLiteral("00100"));
    ref->setChecked(false);
    w->close();
}

namespace {
// Presses 停止 of a matching progress at its first step.
struct StopAtFirstStep : QObject {
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* p = qobject_cast<common::frmUpgradeProgress*>(o))
                QObject::connect(p, &common::frmUpgradeProgress::stepping, p, [p] { p->cmdStop->click(); });
        return false;
    }
};
} // namespace

// 停止 during matching: nothing of the run is kept and the workbench says so.
TEST(BankWorkbench, StoppedMatchingKeepsTheTicks)
{
    BankEnv e;
    Session s(e);
    e.qy(e.d(3, 12), {}, Y(250), "3", "T9");
    e.yh(e.d(3, 13), true, Y(250), "3", "T9");
    const auto before = e.ticks();
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    ASSERT_NE(w, nullptr);
    StopAtFirstStep stopper;
    qApp->installEventFilter(&stopper);
    onDialog<frmYHDZAuto>([](frmYHDZAuto* d) { d->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); });
    w->findChild<QAction*>(QStringLiteral("auto"))->trigger();
    qApp->removeEventFilter(&stopper);
    EXPECT_EQ(e.ticks(), before);
    EXPECT_FALSE(e.acc().cutoff.isValid());
    EXPECT_TRUE(w->Label5->text().contains(QStringLiteral("已停止")));
    EXPECT_EQ(w->MSGrid1->item(0, 6)->text(), QString());
    w->close();
}


namespace {

void dropAccount1002(BankEnv& e) { e.c->Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1002'")); }

QString messageTexts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages()) out << m.title + QLatin1Char(':') + m.text;
    return out.join(QLatin1Char('|'));
}

// The captions of the outstanding items a two-sided print carries, in either comma form.
QString printedCaptions(const std::function<long(const QString&)>& print)
{
    QTemporaryDir dir;
    PrintsInto prints(dir);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    if (const long rc = print(pdf)) return QStringLiteral("rc=%1").arg(rc);
    const QString sheet = pdfText(pdf);
    QStringList out;
    for (const char* c : {"加：银行已收,企业未收", "加：企业已收,银行未收", "减：银行已付,企业未付", "减：企业已付,银行未付",
                          "加：银行已收，企业未收", "加：企业已收，银行未收", "减：银行已付，企业未付", "减：企业已付，银行未付"})
        if (sheet.contains(QString::fromUtf8(c))) out << QString::fromUtf8(c);
    return out.join(QLatin1Char('|'));
}

// A company line of 3 March and its statement line of 5 March, 100.00 each with settlement 202
// and bill; then the workbench of March over them, matched afterwards where asked.
frmYHDZNew* pairOnWorkbench(BankEnv& e, const char* bill, bool matched = false)
{
    e.qy(e.d(3, 3), Y(100), {}, "202", bill);
    e.yh(e.d(3, 5), false, Y(100), "202", bill);
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
    if (matched) autoMatch(e.sys, e.acc(), {e.d(3, 1), e.d(3, 31)}, MatchRules{});
    return w;
}

// 对账 on the workbench with the dialog's conditions as they stand.
void runMatching(frmYHDZNew* w)
{
    onDialog<frmYHDZAuto>([](frmYHDZAuto* d) { d->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); });
    w->findChild<QAction*>(QStringLiteral("auto"))->trigger();
}

// 反对账 on the workbench, down to the month at index month of the dialog's list (-1 keeps the
// dialog's own).
void runUnmatching(frmYHDZNew* w, int month = -1)
{
    onDialog<frmYhUnAuto>([month](frmYhUnAuto* d) {
        if (month >= 0) d->Combo1->setCurrentIndex(month);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w->findChild<QAction*>(QStringLiteral("unauto"))->trigger();
}

// 对账 ticks a bill-number group with the month of the later of the bill's earliest company line
// and its earliest statement line in the whole account set: an older line of the account,
// ticked and written off, and another account's statement line (spelled in lower case with a
// blank) date it; a line of another settlement method does not.
TEST(BankWorkbench, ABillGroupTakesTheMonthOfTheBillsFirstLines)
{
    BankEnv e;
    Session s(e);
    const qint64 old = e.qy(e.d(1, 10), Y(5), {}, "202", "K7");
    e.setQyTick(old, 1);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 1 WHERE i_id = ?"), {old});
    const qint64 other = e.yh(e.d(2, 20), false, Y(9), "202", "k7 ", "1003");
    const qint64 otherSettle = e.yh(e.d(1, 5), false, Y(9), "3", "K7", "1003");
    // March and April: 100 + 50 against 70 + 80.
    const qint64 q1 = e.qy(e.d(3, 30), Y(100), {}, "202", "K7");
    const qint64 q2 = e.qy(e.d(3, 31), Y(50), {}, "202", "K7");
    const qint64 y1 = e.yh(e.d(4, 1), false, Y(70), "202", "K7");
    const qint64 y2 = e.yh(e.d(4, 2), false, Y(80), "202", "K7");
    frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(4, 30)}, true);
    ASSERT_NE(w, nullptr);
    runMatching(w);
    for (qint64 id : {q1, q2}) EXPECT_EQ(e.qyTick(id), 2) << "company line " << id;
    for (qint64 id : {y1, y2}) EXPECT_EQ(e.yhTick(id), 2) << "statement line " << id;
    EXPECT_EQ(e.qyTick(old), 1);
    EXPECT_EQ(e.yhTick(other), 0);
    EXPECT_EQ(e.yhTick(otherSettle), 0);
    w->close();
}

const QString kPlainCommas = QStringLiteral("加：银行已收,企业未收|加：企业已收,银行未收|减：银行已付,企业未付|减：企业已付,银行未付");

struct TextCase {
    const char* name;   // the test's name
    const char* what;
    std::function<QString(BankEnv&)> run;
    QString want;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

const TextCase kTextCases[] = {
    {"AdjustmentStatementPrintsPlainCommas",
     "the adjustment statement of one account prints its outstanding items with plain commas",
     [](BankEnv& e) {
         march(e);
         frmYETJB w(e.sys);
         frmYETJB1 one(e.sys, w.rows[0]);
         return printedCaptions([&](const QString& pdf) { return one.PrintTjbMx(4, pdf); });
     },
     kPlainCommas},
    {"OpeningPrintsPlainCommas",
     "the reconciliation opening prints them alike",
     [](BankEnv& e) {
         std::unique_ptr<frmYHDZQCNew> w(openOpening(e.sys, QStringLiteral("1002")));
         return printedCaptions([&](const QString& pdf) { return w->PrintQc(4, pdf); });
     },
     kPlainCommas},
    {"OpeningLoadsBehindItsWaitText",
     "the opening window loads behind its wait text",
     [](BankEnv& e) {
         ui::ShowWait(QStringLiteral("-"));
         ui::HideWait();
         std::unique_ptr<frmYHDZQCNew> w(openOpening(e.sys, QStringLiteral("1002")));
         return ui::waitWindow()->lblMsg->text();
     },
     QStringLiteral("正在调入[银行对账期初录入],请稍候...")},
    {"UnreconcileAsksWithTheMonthNoFirst",
     "un-reconciling asks with the month, No first, and No keeps every tick",
     [](BankEnv& e) {
         frmYHDZNew* w = pairOnWorkbench(e, "ZP1", true);
         int style = 0;
         ui::setMessageScript([&style](const ui::ShownMessage& m) {
             style = m.style;
             return int(ui::vbNo);
         });
         runUnmatching(w, 2);
         ui::clearMessageScript();
         const int ticks = e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE iflag IS NOT NULL"));
         w->close();
         return messageTexts() + QStringLiteral(" default2=%1 ticks=%2").arg((style & ui::vbDefaultButton2) != 0).arg(ticks);
     },
     QStringLiteral("反对账确认:是否确认取消当前银行科目的对账标志到 2026.03 ？ default2=1 ticks=1")},
    {"WorkbenchNamesTheLinesItReadsAndClears",
     "the workbench names the lines it reads, un-reconciling the rows it clears",
     [](BankEnv& e) {
         frmYHDZNew* w = pairOnWorkbench(e, "12", true);
         DrawnTexts drawn(w->Label5);
         w->LoadData();
         ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
         runUnmatching(w);
         ui::clearMessageScript();
         w->close();
         return drawn.seen.filter(QStringLiteral("正在")).join(QLatin1Char('|'));
     },
     QStringLiteral("正在调入：2026年03月03日的 记 - 0001 号凭证...|正在调入：2026-03-05 的 202 - 0012 号银行对账单...|"
                    "正在取消单位日记账...1|正在取消银行对账单...1|"
                    "正在调入：2026年03月03日的 记 - 0001 号凭证...|正在调入：2026-03-05 的 202 - 0012 号银行对账单...")},
    {"MatchingNamesTheLineAndTheBillGroup",
     "matching names the line it walks and then the bill-number group",
     [](BankEnv& e) {
         e.qy(e.d(3, 8), Y(70), {}, "202", "88");
         e.qy(e.d(3, 9), Y(30), {}, "202", "88");
         e.yh(e.d(3, 10), false, Y(100), "202", "88");
         frmYHDZNew* w = openWorkbench(e.sys, QStringLiteral("1002"), {e.d(3, 1), e.d(3, 31)}, true);
         DrawnTexts drawn(w->Label5);
         runMatching(w);
         const int ticks = e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iflagbank IS NOT NULL"));
         w->close();
         return drawn.seen.filter(QStringLiteral("对帐...第")).join(QLatin1Char('|')) + QStringLiteral(" ticks=%1").arg(ticks);
     },
     QStringLiteral("正在对帐...第1条|多对多对帐...第1条 ticks=2")},
    {"MatchingAGoneAccountTicksNothing",
     "matching an account gone from the chart says so and ticks nothing",
     [](BankEnv& e) {
         frmYHDZNew* w = pairOnWorkbench(e, "ZP1");
         dropAccount1002(e);
         runMatching(w);
         const int ticks = e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE iflag IS NOT NULL"));
         w->close();
         return messageTexts() + QStringLiteral(" ticks=%1").arg(ticks);
     },
     QStringLiteral("提示信息:科目库中找不到编码=1002 的科目。 ticks=0")},
    {"StatementOfAGoneAccountSaysSo",
     "the statement window of an account gone from the chart says so",
     [](BankEnv& e) {
         frmYHDZDNew* w = openStatement(e.sys, QStringLiteral("1002"), {});
         dropAccount1002(e);
         ui::clearShownMessages();
         w->LoadData(QStringLiteral("1002"), e.d(2, 1));
         w->close();
         return messageTexts();
     },
     QStringLiteral("提示信息:在科目库中找不到编码 = 1002 的记录。")},
    {"OpeningOfAGoneAccountIsNotSaved",
     "the opening of an account gone from the chart is not saved and the window closes",
     [](BankEnv& e) {
         std::unique_ptr<frmYHDZQCNew> w(openOpening(e.sys, QStringLiteral("1002")));
         w->show();
         w->Text5->setText(QStringLiteral("55"));
         dropAccount1002(e);
         w->reject();
         return messageTexts() + QStringLiteral(" open=%1 saved=%2").arg(w->isVisible()).arg(
             e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ccode = '1002'")));
     },
     QStringLiteral("提示信息:科目库中找不到编码 = 1002 的记录。 open=0 saved=0")},
};

class BankTexts : public ::testing::TestWithParam<TextCase> {};

} // namespace

// What the reconciliation windows say in their own cases: the opening window's wait text, the
// un-reconcile question, and an account that left the chart while its window was open.
TEST_P(BankTexts, EachCaseSaysItsOwnText)
{
    const TextCase& c = GetParam();
    BankEnv e;
    Session s(e);
    ui::clearShownMessages();
    EXPECT_EQ(c.run(e), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BankTexts, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

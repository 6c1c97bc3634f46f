// The cash-flow windows through their named controls: the query, the list and the correction
// dialog; the summary statement drilling into the detail and the detail into the voucher.
#include "../books_zz/LedgerFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/cashflow/CashQuery.h"
#include "books/cashflow/CfStatements.h"
#include "books/cashflow/DigestWindow.h"
#include "books/cashflow/XmCombos.h"
#include "platform/session/QueryStore.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/ToolTable.h"
#include "OnDialog.h"

#include "platform/db/NumText.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QPointer>

using namespace gl;
using namespace gl::test;
using namespace gl::books;
using namespace gl::books::cashflow;

namespace {

class CfWindowTest : public ::testing::Test {
protected:
    OwnSettings own;
    LedgerEnv env;
    std::shared_ptr<SysObject> sys;

    void SetUp() override
    {
        env.c->Execute(QStringLiteral("UPDATE code SET bcashitem = 1 WHERE ccode = '880101'"));
        sys = std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {});
        bookServices().session = [this] { return sys; };
        ui::clearShownMessages();
    }
    void TearDown() override { bookServices().session = nullptr; }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

// The commands that F3 and Ctrl+P run on a book window (its own commands stood in for).
QStringList commandsOfF3AndCtrlP(BookWindow* w)
{
    QStringList ran;
    for (const char* name : {"rSearch", "rPrint", "rDetail1"})
        if (w->implements(QLatin1String(name))) w->registerCommand(QLatin1String(name), [&ran, name] { ran << QLatin1String(name); });
    QTest::keyClick(w, Qt::Key_F3);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    return ran;
}

} // namespace

// The date boxes take a date as it is typed: a separator where one belongs and only the one
// the text uses, a digit not where the separator must come, ten characters at most.
TEST_F(CfWindowTest, QueryDateBoxesTakeADateAsItIsTyped)
{
    frmCashQuery q(sys);
    q.show();
    q.optDate->setChecked(true);
    const struct { const char* typed; const char* shown; } cases[] = {
        {"2004.04.21", "2004.04.21"},
        {"20045", "2004"},           // the fifth character must be a separator
        {"2004.04-21", "2004.0421"},  // another separator than the one in use
        {"2004/4/21", "2004/4/21"},
        {"2004.04.211", "2004.04.21"}, // ten at most
        {"2 004.x", "2004."},         // a blank and a letter go
        {"２００４．０４", "2004.04"},   // full-width keys are read as they mean
    };
    for (QLineEdit* b : {q.txtBeginDate, q.txtEndDate}) {
        b->setEnabled(true);
        for (const auto& c : cases) {
            b->clear();
            for (const QChar ch : QString::fromUtf8(c.typed)) {
                QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(b, &k);
            }
            EXPECT_EQ(gl::foldWidth(b->text()), QString::fromUtf8(c.shown)) << c.typed;
        }
        // A selected date is replaced by what is typed.
        b->setText(QStringLiteral("2004.04.21"));
        b->selectAll();
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("2"));
        QApplication::sendEvent(b, &k);
        EXPECT_EQ(b->text(), QStringLiteral("2"));
    }
}

TEST_F(CfWindowTest, QueryListAndCorrection)
{
    frmCashQuery q(sys);
    EXPECT_EQ(q.windowTitle(), QStringLiteral("现金流量凭证查询"));
    q.cboMonth->setCurrentIndex(3);
    q.txtNo->setText(QStringLiteral("32768"));
    EXPECT_FALSE(q.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证号超出限制范围<32767"));
    q.txtNo->setText(QStringLiteral("32767"));
    ASSERT_TRUE(q.cmdOK_Click()); // accepted: no voucher from number 32767 on, an empty list
    ASSERT_TRUE(q.result());
    EXPECT_EQ(q.result()->VouchGrid->rowCount(), 0);
    q.txtNo->clear();
    q.txtItemId->setText(QStringLiteral("99"));
    EXPECT_FALSE(q.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("项目不合法"));
    q.txtItemId->clear();
    ASSERT_TRUE(q.cmdOK_Click());
    frmCashQryResult* w = q.result();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->VouchGrid->rowCount(), 1);
    EXPECT_EQ(w->VouchGrid->item(0, 5)->text(), QStringLiteral("记-0001"));
    EXPECT_EQ(w->VouchGrid->item(0, 9)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(w->CashGrid->rowCount(), 0);
    QStringList heads;
    for (int c = 0; c < w->CashGrid->columnCount(); ++c) heads << w->CashGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads, (QStringList{"项目编号", "项目名称", "金额"}));

    // The correction dialog of the line: the first item proposes the whole line amount.
    CashLine line;
    line.key = {4, 1, 1, 1};
    line.csign = QStringLiteral("记");
    line.ccode = QStringLiteral("880101");
    line.md = Y(50);
    {
        frmCashFLMdy d(sys, line);
        ASSERT_TRUE(d.loaded()) << d.loadMessage().toStdString();
        EXPECT_EQ(d.lblJe->text(), QStringLiteral("50.00"));
        d.cmdAdd->click();
        d.SuperGrid1->item(0, 0)->setText(QStringLiteral("01"));
        EXPECT_EQ(d.SuperGrid1->item(0, 1)->text(), QStringLiteral("销售商品、提供劳务收到的现金"));
        EXPECT_EQ(d.SuperGrid1->item(0, 2)->text(), QStringLiteral("50.00"));
        d.SuperGrid1->item(0, 2)->setText(QStringLiteral("40"));
        // The second item is picked with F2 from the items of class 98.
        d.cmdAdd->click();
        QStringList offered;
        suite::setReferHook([&offered](suite::ReferDialog& r) {
            for (int i = 0; i < r.grdRefer->rowCount(); ++i) {
                offered << r.grdRefer->item(i, 0)->text();
                if (offered.last() == QLatin1String("02")) r.chooseRow(i);
            }
        });
        d.SuperGrid1->setCurrentCell(1, 0);
        QTest::keyClick(d.SuperGrid1, Qt::Key_F2);
        suite::clearReferHook();
        EXPECT_TRUE(offered.contains(QStringLiteral("01")) && offered.contains(QStringLiteral("02")));
        EXPECT_EQ(d.SuperGrid1->item(1, 0)->text(), QStringLiteral("02"));
        EXPECT_FALSE(d.SuperGrid1->item(1, 1)->text().isEmpty());
        EXPECT_EQ(d.SuperGrid1->item(1, 2)->text(), QStringLiteral("10.00"));
        d.SuperGrid1->item(1, 2)->setText(QStringLiteral("9.99"));
        EXPECT_FALSE(d.cmdSave_Click());
        EXPECT_EQ(lastMessage(), QStringLiteral("现金流量总金额不正确，不能保存！"));
        d.SuperGrid1->item(1, 2)->setText(QStringLiteral("10"));
        EXPECT_TRUE(d.cmdSave_Click());
    }
    EXPECT_EQ(env.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")).toInt(), 0);
    w->LoadData();
    ASSERT_EQ(w->CashGrid->rowCount(), 2);
    EXPECT_EQ(w->CashGrid->item(1, 2)->text(), QStringLiteral("10.00"));
    const QString out = QDir::temp().filePath(QStringLiteral("cf_list_%1.csv").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(w->exportTo(out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("记-0001")));
    f.remove();
    w->close();
    delete w;
}

// 增加 pressed with the mouse leaves the focus in the new row's code cell with its editor
// open: the code typed at once goes into the grid and brings the item's name and the amount.
TEST_F(CfWindowTest, AddingAnItemPutsTheEditorInTheNewCodeCell)
{
    CashLine line;
    line.key = {4, 1, 1, 1};
    line.csign = QStringLiteral("记");
    line.ccode = QStringLiteral("880101");
    line.md = Y(50);
    frmCashFLMdy d(sys, line);
    ASSERT_TRUE(d.loaded()) << d.loadMessage().toStdString();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(d.SuperGrid1->isAncestorOf(editor)) << editor->metaObject()->className();
    EXPECT_EQ(d.SuperGrid1->currentRow(), 0);
    EXPECT_EQ(d.SuperGrid1->currentColumn(), 0);
    QTest::keyClicks(editor, QStringLiteral("01"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(d.SuperGrid1->item(0, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(d.SuperGrid1->item(0, 1)->text(), QStringLiteral("销售商品、提供劳务收到的现金"));
    EXPECT_EQ(d.SuperGrid1->item(0, 2)->text(), QStringLiteral("50.00"));
    d.reject();
}

// The query's lookups and calendars: the calendars follow the date mode; F2 in the item box
// picks a cash-flow item's code, and a cancelled pick empties the box.
TEST_F(CfWindowTest, QueryLookupsAndCalendars)
{
    frmCashQuery q(sys);
    for (QPushButton* b : {q.cmdCode, q.cmdDigest, q.cmdItemId}) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(q.cmdBeginDate->isEnabled() || q.cmdEndDate->isEnabled());
    q.optDate->setChecked(true);
    EXPECT_TRUE(q.cmdBeginDate->isEnabled() && q.cmdEndDate->isEnabled());
    q.OptMonth->setChecked(true);
    EXPECT_FALSE(q.cmdBeginDate->isEnabled() || q.cmdEndDate->isEnabled());
    for (const char* pick : {"02", ""}) {
        suite::setReferHook([pick](suite::ReferDialog& r) {
            for (int i = 0; i < r.grdRefer->rowCount(); ++i)
                if (r.grdRefer->item(i, 0)->text() == QLatin1String(pick)) r.chooseRow(i);
        });
        q.txtItemId->setText(QStringLiteral("0"));
        QTest::keyClick(q.txtItemId, Qt::Key_F2);
        suite::clearReferHook();
        EXPECT_EQ(q.txtItemId->text(), QString::fromLatin1(pick));
    }
}

// Return in a date box moves on as Tab does and presses no OK.
TEST_F(CfWindowTest, QueryDateBoxesMoveOnWithReturn)
{
    frmCashQuery q(sys);
    q.optDate->setChecked(true);
    q.show();
    q.activateWindow();
    QApplication::setActiveWindow(&q);
    int oks = 0;
    QObject::connect(q.cmdOK, &QPushButton::clicked, [&oks] { ++oks; });
    for (QLineEdit* box : {q.txtBeginDate, q.txtEndDate}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QWidget* byTab = QApplication::focusWidget();
        ASSERT_NE(byTab, box);
        box->setFocus();
        box->setText(QStringLiteral("2026.01.05"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), byTab) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("2026.01.05"));
    }
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(q.isVisible());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

TEST_F(CfWindowTest, SummaryDrillsToDetailAndVoucher)
{
    env.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (1, 1, 1, 1, '01', ?, 0)"),
                   {Y(200).toDb()});
    env.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (3, 1, 1, 2, '04', 0, ?)"),
                   {Y(300).toDb()});
    CfCondDialog d(sys, true);
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(2);
    ASSERT_TRUE(d.cmdCommit_Click());
    CfWindow* s = d.window();
    ASSERT_TRUE(s);
    const auto& rows = s->currentPage().rows;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells.value(3), QStringLiteral("200.00"));
    EXPECT_EQ(rows[1].cells.value(2), QStringLiteral("流出"));
    EXPECT_EQ(rows[2].cells.value(1), QStringLiteral("经营活动 小计"));
    EXPECT_EQ(rows[2].cells.value(2), QStringLiteral("净流出"));
    // The head names the months and the categories (both open: every category).
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("月份：") + d.cboMonthStart->currentText() + QStringLiteral("-") +
                                          d.cboMonthEnd->currentText() + QStringLiteral("    项目分类： - "));

    // Day mode with an end before the start is refused in the dialog.
    d.optDay->setChecked(true);
    d.txtDateFrom->setText(QStringLiteral("2026.03.02"));
    d.txtDateTo->setText(QStringLiteral("2026.03.01"));
    EXPECT_FALSE(d.cmdCommit_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("起始日期应小于截止日期！"));

    // Drill from the item 04 row: the detail of that item over the same range.
    s->grid()->setCurrentRowIndex(1);
    s->rDrillMXZ();
    CfWindow* det = openCfWindow(false);
    ASSERT_TRUE(det);
    const auto& dr = det->currentPage().rows;
    ASSERT_EQ(dr.size(), 2);
    EXPECT_EQ(dr[0].cells.value(3), QStringLiteral("记-0001"));
    EXPECT_EQ(dr[0].cells.value(4), QStringLiteral("04"));
    EXPECT_EQ(dr[1].cells.value(3), QStringLiteral("项目小计:"));

    // From a detail row to its voucher; the subtotal row opens nothing.
    VoucherKey seen;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { seen = r.voucher; });
    det->grid()->setCurrentRowIndex(1);
    det->rDrillPZ();
    EXPECT_FALSE(seen.valid());
    det->grid()->setCurrentRowIndex(0);
    det->rDrillPZ();
    EXPECT_EQ(seen.month, 3);
    EXPECT_EQ(seen.number, 1);
    EXPECT_EQ(seen.type, QStringLiteral("记"));
    EXPECT_TRUE(seen.posted);
    registerDrillTarget(drillVoucher(), {});
    // Both statements name themselves in their head; no page or style box stands above them.
    for (BookWindow* x : {static_cast<BookWindow*>(s), static_cast<BookWindow*>(det)}) {
        x->show();
        EXPECT_FALSE(x->pageCombo()->isVisible()) << x->objectName().toStdString();
        EXPECT_FALSE(x->styleCombo()->isVisible()) << x->objectName().toStdString();
        for (QLabel* l : x->findChildren<QLabel*>())
            if (l->isVisible()) { EXPECT_NE(l->text(), QStringLiteral("报表")) << x->objectName().toStdString(); }
    }
    // Both statements: F3 asks again, Ctrl+P prints.
    EXPECT_EQ(commandsOfF3AndCtrlP(det), (QStringList{"rSearch", "rPrint"}));
    EXPECT_EQ(commandsOfF3AndCtrlP(s), (QStringList{"rSearch", "rPrint"}));
    const QString out = QDir::temp().filePath(QStringLiteral("cf_sum_%1.csv").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(s->exportTo(out), 0);
    QFile::remove(out);
    delete det;
    delete s;
}

TEST_F(CfWindowTest, DigestSummaryDialogAndWindow)
{
    frmZYHZcon d(sys);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("摘要汇总表查询条件"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("没有输入科目！"));
    d.txtKm->setText(QStringLiteral("9999"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("科目输入非法！"));
    d.txtKm->setText(QStringLiteral("8801"));
    d.txtZyLen->setText(QStringLiteral("31"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("摘要前位数应在(1-30)之间!"));
    d.txtZyLen->setText(QStringLiteral("2"));
    d.txtYE1->setText(QStringLiteral("abc"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("余额必须是数字！"));
    // An upper bound below the lower one; a lower bound alone is a bound.
    d.txtYE1->setText(QStringLiteral("１００"));
    d.txtYE2->setText(QStringLiteral("50"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("余额输入有误！"));
    d.txtYE2->clear();
    d.txtYE1->clear();
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(2);
    ASSERT_TRUE(d.cmdOK_Click());
    frmZYHZ* w = d.window();
    ASSERT_TRUE(w);
    const auto& rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 2); // one group "摘要" and the totals row
    EXPECT_EQ(rows[0].cells.value(0), QStringLiteral("摘要"));
    EXPECT_EQ(rows[0].cells.value(3), QStringLiteral("363.00")); // 200 + 71 + 92 in months 1-3
    EXPECT_EQ(rows[0].cells.value(4), QStringLiteral("300.00"));
    EXPECT_EQ(rows[0].cells.value(5), QStringLiteral("63.00"));
    EXPECT_EQ(rows[1].cells.value(0), QStringLiteral("合计"));
    // The account is named once, on the information line; no page box repeats it.
    w->show();
    EXPECT_FALSE(w->pageCombo()->isVisible());
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible()) { EXPECT_NE(l->text(), QStringLiteral("科目")) << l->objectName().toStdString(); }
    // F3 asks again, Ctrl+P prints.
    EXPECT_EQ(commandsOfF3AndCtrlP(w), (QStringList{"rSearch", "rPrint"}));
    delete w;
}

// 排序 opens the sort dialog: its three options in Frame1; the one chosen orders the reload,
// and closing the dialog by its frame keeps the order.
TEST_F(CfWindowTest, DigestSortDialogFramesItsOptions)
{
    frmZYHZcon d(sys);
    d.txtKm->setText(QStringLiteral("8801"));
    ASSERT_TRUE(d.cmdOK_Click()) << lastMessage().toStdString();
    std::unique_ptr<frmZYHZ> w(d.window());
    ASSERT_TRUE(w);
    auto sortWith = [&](const std::function<void(frmZYHZ_Sort*)>& act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<frmZYHZ_Sort*>(QApplication::activeModalWidget());
            if (!s) return;
            seen = true;
            act(s);
            if (s->isVisible()) s->close();
        });
        w->runCommand(QStringLiteral("rSort"));
        return seen;
    };
    ASSERT_TRUE(sortWith([](frmZYHZ_Sort* s) {
        auto* frame = s->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        ASSERT_NE(frame, nullptr);
        for (const char* n : {"optZY", "optQMJF", "optQMDF"}) {
            auto* o = s->findChild<QRadioButton*>(QLatin1String(n));
            ASSERT_NE(o, nullptr) << n;
            EXPECT_TRUE(frame->isAncestorOf(o)) << n;
        }
        EXPECT_TRUE(s->optZY->isChecked());
        EXPECT_FALSE(frame->isAncestorOf(s->cmdOK));
        s->optQMDF->setChecked(true);
        s->cmdOK->click();
    }));
    EXPECT_EQ(w->digest()->cond.sortType, 3);
    ASSERT_TRUE(sortWith([](frmZYHZ_Sort* s) {
        EXPECT_TRUE(s->optQMDF->isChecked());
        s->optZY->setChecked(true);
    }));
    EXPECT_EQ(w->digest()->cond.sortType, 3);
}

// 摘要前 has its up-down beside the box: each arrow and the Up and Down keys in the box step the
// prefix length by one within 1 to 30, and OK takes the length stepped to.
TEST_F(CfWindowTest, DigestPrefixLengthHasItsUpDown)
{
    frmZYHZcon d(sys);
    d.show();
    auto* updown = d.findChild<QWidget*>(QStringLiteral("UpDown1"));
    ASSERT_NE(updown, nullptr);
    auto* up = updown->findChild<QToolButton*>(QStringLiteral("UpDown1Up"));
    auto* down = updown->findChild<QToolButton*>(QStringLiteral("UpDown1Down"));
    ASSERT_TRUE(up && down);
    EXPECT_TRUE(updown->isVisible());
    EXPECT_EQ(updown->parentWidget(), d.txtZyLen->parentWidget()) << "not beside 摘要前";
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("8"));
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("9"));
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("7"));
    d.txtZyLen->setFocus();
    QTest::keyClick(d.txtZyLen, Qt::Key_Up);
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("8"));
    d.txtZyLen->setText(QStringLiteral("30"));
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("30"));
    d.txtZyLen->setText(QStringLiteral("1"));
    QTest::keyClick(d.txtZyLen, Qt::Key_Down);
    EXPECT_EQ(d.txtZyLen->text(), QStringLiteral("1"));
    QTest::mouseClick(up, Qt::LeftButton);
    d.txtKm->setText(QStringLiteral("8801"));
    ASSERT_TRUE(d.cmdOK_Click()) << lastMessage().toStdString();
    std::unique_ptr<frmZYHZ> w(d.window());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->digest()->cond.digestLen, 2);
}

// The first 过滤 of the cash-flow list shows the dialog that made the list, with the choices
// just made; the dialog goes with the list.
TEST_F(CfWindowTest, FilterShowsTheChoicesTheListWasMadeWith)
{
    QPointer<frmCashQuery> q = new frmCashQuery(sys);
    q->cboMonth->setCurrentIndex(2);
    q->txtNo->setText(QStringLiteral("1"));
    q->txtDigest->setText(QStringLiteral("款"));
    ASSERT_TRUE(q->cmdOK_Click()) << lastMessage().toStdString();
    QPointer<frmCashQryResult> w = q->result();
    ASSERT_TRUE(w);
    QStringList shown;
    bool same = false;
    onDialog<frmCashQuery>([&](frmCashQuery* d) {
        same = d == q.data();
        shown << QString::number(d->cboMonth->currentIndex()) << d->txtNo->text() << d->txtDigest->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QAction* filter = ui::toolButton(w->Toolbar1, QStringLiteral("Filter"));
    ASSERT_NE(filter, nullptr);
    filter->trigger();
    EXPECT_TRUE(same);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("款")}));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(q);
}

TEST_F(CfWindowTest, DigestDialogProjectBoxNarrowsToAnItemOfTheAccountsClass)
{
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '98' WHERE ccode = '8801'"));
    frmZYHZcon d(sys);
    d.txtKm->setText(QStringLiteral("8801"));
    QTest::keyClick(d.txtKm, Qt::Key_Return);
    d.txtZyLen->setText(QStringLiteral("2"));
    d.txtXm->setText(QStringLiteral("无此项目"));
    EXPECT_FALSE(d.cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("项目非法！"));
    d.txtXm->setText(QStringLiteral("04"));
    ASSERT_TRUE(d.cmdOK_Click()) << lastMessage().toStdString();
    ASSERT_TRUE(d.window());
    EXPECT_EQ(d.window()->digest()->cond.item, QStringLiteral("04"));
    EXPECT_EQ(d.window()->digest()->cond.itemClass, QStringLiteral("98"));
    delete d.window();
}

// Enter in the account box shows the account's name and opens exactly the auxiliary boxes
// the account keeps, with their lookups; the focus lands on the one to fill. Enter in such a
// box checks the entry before the focus moves on.
TEST_F(CfWindowTest, DigestDialogAccountEnterOpensItsAuxiliaryBoxes)
{
    env.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '880101'"));
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '98' WHERE ccode = '880102'"));
    env.c->Execute(QStringLiteral("UPDATE code SET bcus = 1 WHERE ccode = '880103'"));
    frmZYHZcon d(sys);
    d.show();
    QApplication::setActiveWindow(&d);
    QLineEdit* boxes[5] = {d.txtBm, d.txtXm, d.txtKH, d.txtGYS, d.txtGR};
    QPushButton* lookups[5] = {d.cmdBmRef, d.cmdXmRef, d.cmdKHRef, d.cmdGYSRef, d.cmdGRRef};
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(boxes[i]->isEnabled() || lookups[i]->isEnabled()) << i;
    EXPECT_TRUE(d.cmdKmRef->isEnabled());
    struct Case {
        const char* account;
        int open; // index into boxes, -1 none
    } cases[] = {{"880201", -1}, {"880101", 0}, {"880102", 1}, {"880103", 2}};
    for (const Case& c : cases) {
        d.txtBm->setEnabled(true);
        d.txtBm->setText(QStringLiteral("left over"));
        d.txtKm->setText(QString::fromLatin1(c.account));
        d.txtKm->setFocus();
        QTest::keyClick(d.txtKm, Qt::Key_Return);
        EXPECT_EQ(d.txtKm->text(), env.sys.KmName(QString::fromLatin1(c.account))) << c.account;
        EXPECT_FALSE(d.window()) << "Enter in the account box does not run the summary";
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(boxes[i]->isEnabled(), i == c.open) << c.account << " box " << i;
            EXPECT_EQ(lookups[i]->isEnabled(), i == c.open) << c.account << " lookup " << i;
            EXPECT_TRUE(boxes[i]->text().isEmpty()) << c.account << " box " << i;
        }
        if (c.open >= 0) {
            EXPECT_EQ(d.focusWidget(), boxes[c.open]) << c.account;
        }
    }
    // A department the archive lacks is refused in place; a known one shows and moves on.
    QTest::keyClick(d.txtKm, Qt::Key_A, Qt::ControlModifier);
    d.txtKm->setText(QStringLiteral("880101"));
    QTest::keyClick(d.txtKm, Qt::Key_Return);
    d.txtBm->setText(QStringLiteral("无此部门"));
    ui::clearShownMessages();
    QTest::keyClick(d.txtBm, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("输入有误,请重输!"));
    EXPECT_EQ(d.focusWidget(), d.txtBm);
    d.txtBm->setText(QStringLiteral("02"));
    QTest::keyClick(d.txtBm, Qt::Key_Return);
    EXPECT_EQ(d.txtBm->text(), QStringLiteral("财务部"));
    EXPECT_EQ(d.focusWidget(), d.txtYE1);
    // Balance bounds take no minus sign; the name shown is the account OK sums.
    d.txtYE1->setFocus();
    QTest::keyClicks(d.txtYE1, QStringLiteral("-50"));
    EXPECT_EQ(d.txtYE1->text(), QStringLiteral("50"));
    d.txtYE1->clear();
    ASSERT_TRUE(d.cmdOK_Click()) << lastMessage().toStdString();
    EXPECT_EQ(d.window()->digest()->cond.account, QStringLiteral("880101"));
    EXPECT_EQ(d.window()->digest()->cond.dept, QStringLiteral("02"));
    delete d.window();
}

// Books that start in March: the digest summary's months start there, and the range runs to
// the year's last month at first.
TEST(DigestDialogMonths, StartAtTheFirstMonthOfTheBooks)
{
    OwnSettings own;
    LedgerEnv env(3);
    auto sys = std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {});
    bookServices().session = [sys] { return sys; };
    frmZYHZcon d(sys);
    ASSERT_EQ(d.cboMonthStart->count(), 10);
    EXPECT_EQ(d.cboMonthStart->itemText(0), env.sys.Periods().MonthText(2));
    EXPECT_EQ(d.cboMonthEnd->currentText(), env.sys.Periods().MonthText(11));
    d.cboMonthStart->setCurrentIndex(0);
    d.txtKm->setText(QStringLiteral("8801"));
    ASSERT_TRUE(d.cmdOK_Click());
    EXPECT_EQ(d.window()->digest()->cond.m1, 3);
    EXPECT_EQ(d.window()->digest()->cond.m2, 12);
    delete d.window();
    bookServices().session = nullptr;
}

// ---- saved conditions of the statements and the voucher list's print

#include "../print/PrintTestUtil.h"
#include "ProgFolder.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* savedNode(CfCondDialog& d, const QString& name)
{
    QTreeWidgetItem* root = d.trvMyAcc->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return root->child(i);
    return nullptr;
}

} // namespace

TEST_F(CfWindowTest, StatementConditionsAreSavedAndReadBack)
{
    CfCondDialog::setNameAsker([](QWidget*) { return QStringLiteral("一季度"); });
    const QString cat = env.sys.ResolveItemCat(QStringLiteral("98"), QStringLiteral("经营活动"), 0);
    ASSERT_FALSE(cat.isEmpty());
    {
        CfCondDialog d(sys, true);
        EXPECT_FALSE(d.cmdDateFrom->isEnabled());
        d.optDay->setChecked(true);
        EXPECT_TRUE(d.cmdDateFrom->isEnabled());
        d.txtDateFrom->setText(QStringLiteral("2026.01.01"));
        d.txtDateTo->setText(QStringLiteral("2026.03.31"));
        d.txtXMItem0->setText(QStringLiteral("无此分类"));
        d.cmdButton[0]->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("起始项目分类有误！"));
        EXPECT_EQ(savedNode(d, QStringLiteral("一季度")), nullptr);
        d.txtXMItem0->setText(cat);
        d.txtXMItem1->setText(cat);
        d.chkInclude->setChecked(true);
        d.cmdButton[0]->click();
        EXPECT_EQ(d.txtXMItem0->text(), QStringLiteral("经营活动")); // the box shows the category's name
        EXPECT_NE(savedNode(d, QStringLiteral("一季度")), nullptr);
    }
    {
        CfCondDialog d(sys, true);
        QTreeWidgetItem* node = savedNode(d, QStringLiteral("一季度"));
        ASSERT_TRUE(node);
        d.trvMyAcc->setCurrentItem(node);
        emit d.trvMyAcc->itemClicked(node, 0);
        EXPECT_TRUE(d.optDay->isChecked());
        EXPECT_EQ(d.txtDateFrom->text(), QStringLiteral("2026.01.01"));
        EXPECT_EQ(d.txtDateTo->text(), QStringLiteral("2026.03.31"));
        EXPECT_TRUE(d.chkInclude->isChecked());
        EXPECT_EQ(d.txtXMItem1->text(), QStringLiteral("经营活动"));
        // The statement goes by the category's code, not its name.
        ASSERT_TRUE(d.cmdCommit_Click()) << lastMessage().toStdString();
        ASSERT_TRUE(d.window());
        EXPECT_EQ(d.window()->cf()->startCat, cat);
        EXPECT_EQ(d.window()->cf()->endCat, cat);
        delete d.window();
    }

    // The detail statement keeps its own conditions under its own key.
    CfCondDialog::setNameAsker([](QWidget*) { return QStringLiteral("二到四月"); });
    {
        CfCondDialog d(sys, false);
        EXPECT_EQ(savedNode(d, QStringLiteral("一季度")), nullptr);
        d.cboMonthStart->setCurrentIndex(1);
        d.cboMonthEnd->setCurrentIndex(3);
        ASSERT_TRUE(d.XmCombos1->chooseCode(0, QStringLiteral("01")));
        ASSERT_TRUE(d.XmCombos1->chooseCode(3, QStringLiteral("04")));
        EXPECT_FALSE(d.XmCombos1->chooseCode(1, QStringLiteral("99")));
        d.cmdButton[0]->click();
    }
    {
        CfCondDialog d(sys, false);
        QTreeWidgetItem* node = savedNode(d, QStringLiteral("二到四月"));
        ASSERT_TRUE(node);
        d.optDay->setChecked(true);
        d.chkInclude->setChecked(true);
        emit d.trvMyAcc->itemClicked(node, 0);
        EXPECT_TRUE(d.optMonth->isChecked());
        EXPECT_EQ(d.cboMonthStart->currentIndex(), 1);
        EXPECT_EQ(d.cboMonthEnd->currentIndex(), 3);
        EXPECT_FALSE(d.chkInclude->isChecked());
        QStringList shown;
        for (int i = 0; i < XmCombos::kCount; ++i) shown << d.XmCombos1->combo(i)->currentData().toString();
        EXPECT_EQ(shown, (QStringList{"01", "", "", "04", ""}));
        // Deleting the selected condition.
        d.trvMyAcc->setCurrentItem(node);
        d.cmdButton[2]->click();
        EXPECT_EQ(savedNode(d, QStringLiteral("二到四月")), nullptr);
    }
    CfCondDialog::setNameAsker({});
}

TEST_F(CfWindowTest, VoucherListPrintsToPdf)
{
    QTemporaryDir tmp;
    common::UpgradeStructAndOptions(*env.c);
    BookPrintEnv& e = bookPrintEnv();
    e = BookPrintEnv{};
    e.progPath = progFolder();
    e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    e.getPrintTemplate = [this](const QString& key, QStringList& texts) { common::GetPrintTemplate(*env.c, key, texts); };
    frmCashQuery q(sys);
    q.cboMonth->setCurrentIndex(3);
    ASSERT_TRUE(q.cmdOK_Click());
    frmCashQryResult* w = q.result();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->VouchGrid->rowCount(), 1);
    const QString pdf = tmp.filePath(QStringLiteral("cashmdy.pdf"));
    EXPECT_TRUE(w->printList(2, pdf)) << lastMessage().toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("现金流量凭证"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("记-0001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("50.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("借方金额")));
    EXPECT_FALSE(text.contains(QStringLiteral("凭证类别排序号"))); // hidden columns stay off the paper
    w->close();
    bookPrintEnv() = BookPrintEnv{};
}

// The items chosen in the five lists filter the detail statement; a condition saved by an
// earlier version (the codes as one comma list in row 5) still chooses its items.
TEST_F(CfWindowTest, ItemChooserFiltersTheDetailAndReadsOldSavedRows)
{
    for (auto [period, inid, item, amount] : {std::tuple{1, 1, "01", 200}, std::tuple{3, 2, "04", 300}, std::tuple{3, 1, "02", 70}})
        env.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, 1, 1, ?, ?, ?, 0)"),
                       {period, inid, QString::fromLatin1(item), Y(amount).toDb()});
    auto itemsShown = [](CfWindow* w) {
        QStringList out;
        for (const BookRow& r : w->currentPage().rows)
            if (!r.cells.value(4).isEmpty() && !out.contains(r.cells.value(4))) out << r.cells.value(4);
        return out;
    };
    CfCondDialog d(sys, false);
    EXPECT_EQ(d.XmCombos1->combo(0)->itemText(0), QString());
    EXPECT_TRUE(d.XmCombos1->combo(4)->count() > 3);
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(2);
    // Nothing chosen: every item.
    ASSERT_TRUE(d.cmdCommit_Click()) << lastMessage().toStdString();
    ASSERT_TRUE(d.window());
    EXPECT_EQ(itemsShown(d.window()), (QStringList{"01", "02", "04"}));
    // Two lists on 04 and one on 01: those two items, each once.
    d.XmCombos1->combo(1)->setCurrentIndex(d.XmCombos1->combo(1)->findData(QStringLiteral("04")));
    d.XmCombos1->combo(2)->setCurrentIndex(d.XmCombos1->combo(2)->findData(QStringLiteral("01")));
    d.XmCombos1->combo(4)->setCurrentIndex(d.XmCombos1->combo(4)->findData(QStringLiteral("04")));
    ASSERT_TRUE(d.cmdCommit_Click());
    EXPECT_EQ(d.window()->cf()->items, (QStringList{"04", "01"}));
    EXPECT_EQ(itemsShown(d.window()), (QStringList{"01", "04"}));
    // The state of a list as saved: chosen, position, spare and the entry.
    long chosen = 0, position = 0, spare = 0;
    QString caption;
    ASSERT_TRUE(d.XmCombos1->GetCombo(1, chosen, position, spare, caption));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(position, d.XmCombos1->combo(1)->currentIndex());
    EXPECT_TRUE(caption.startsWith(QStringLiteral("04 "))) << caption.toStdString();
    ASSERT_TRUE(d.XmCombos1->GetCombo(0, chosen, position, spare, caption));
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(caption.isEmpty());

    // A row kept by an earlier version.
    ASSERT_TRUE(SaveQuery(*env.c, QStringLiteral("XJM"), env.sys.CurUser().Id, QStringLiteral("旧条件"),
                          {{1, QStringLiteral("1"), QString(), QString(), QStringLiteral("按月/日")},
                           {2, QStringLiteral("1"), QStringLiteral("="), QString(), QStringLiteral("起始月/起始日期")},
                           {3, QStringLiteral("3"), QStringLiteral("="), QStringLiteral("and"), QStringLiteral("截止月/截止日期")},
                           {4, QStringLiteral("0"), QString(), QString(), QStringLiteral("是否包含未记账")},
                           {5, QStringLiteral("02，01"), QString(), QString(), QStringLiteral("项目")}}));
    CfCondDialog old(sys, false);
    QTreeWidgetItem* node = savedNode(old, QStringLiteral("旧条件"));
    ASSERT_TRUE(node);
    emit old.trvMyAcc->itemClicked(node, 0);
    QStringList shown;
    for (int i = 0; i < XmCombos::kCount; ++i) shown << old.XmCombos1->combo(i)->currentData().toString();
    EXPECT_EQ(shown, (QStringList{"02", "01", "", "", ""}));
    delete d.window();
}

// The print of a digest summary narrowed by auxiliary items names them as the window does:
// the chosen department and the customer box left empty ("全部").
TEST_F(CfWindowTest, DigestSummaryPrintNamesItsAuxiliaryItems)
{
    QTemporaryDir tmp;
    common::UpgradeStructAndOptions(*env.c);
    BookPrintEnv& e = bookPrintEnv();
    e = BookPrintEnv{};
    e.progPath = progFolder();
    e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    e.getPrintTemplate = [this](const QString& key, QStringList& texts) { common::GetPrintTemplate(*env.c, key, texts); };
    env.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bcus = 1 WHERE ccode = '880101'"));
    frmZYHZcon d(sys);
    d.txtKm->setText(QStringLiteral("880101"));
    QTest::keyClick(d.txtKm, Qt::Key_Return);
    ASSERT_TRUE(d.txtBm->isEnabled() && d.txtKH->isEnabled());
    d.txtBm->setText(QStringLiteral("02"));
    QTest::keyClick(d.txtBm, Qt::Key_Return);
    d.txtZyLen->setText(QStringLiteral("2"));
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(11);
    d.chkInclude->setChecked(true);
    ASSERT_TRUE(d.cmdOK_Click()) << lastMessage().toStdString();
    frmZYHZ* w = d.window();
    ASSERT_TRUE(w);
    const QString pdf = tmp.filePath(QStringLiteral("zyhz.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0) << lastMessage().toStdString();
    const QString text = pdfText(pdf);
    for (const char* s : {"摘要汇总表", "科目：", "部门：财务部", "客户：全部"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    delete w;
    bookPrintEnv() = BookPrintEnv{};
}

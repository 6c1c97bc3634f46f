// The query dialog, the voucher list and the window's audit, signing and void commands,
// driven through their named controls.
#include "AuditFixture.h"

#include "voucher/PzWindow.h"
#include "voucher/bill/PZBill.h"
#include "voucher/include/Peltra.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmInfor.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

// Drives the window without a user: SetUp installs a modal runner that plays the query dialog, the
// list and the result table in code, and copies what they showed into the fields below for the
// tests to compare. A test sets its scripted input first and then calls open(), or builds scope
// and dialogs by hand when it needs them without the window.
class AuditWindowTest : public test::AuditTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    // Owned here, while pzg().window holds a plain pointer to the same object, so that pointer has
    // to be cleared before this one is reset.
    std::unique_ptr<frmPz> w;
    // What the scripted dialogs saw.
    QStringList listRows;
    // The list's three count labels joined by '|': total, done, still to do.
    QString listCounts;
    QString resultCaption, resultSummary;
    QStringList resultRows, resultHeads;
    bool resultGridShown = false;
    // Zero-based row that the scripted list picks; 0 takes the first voucher listed.
    int pickRow = 0;
    // Runs on the query dialog just before it is confirmed; left empty, the dialog is confirmed
    // with its own defaults.
    std::function<void(frmpzcx&)> setConditions;

    void SetUp() override
    {
        AuditTest::SetUp();
        // The lambda captures this and writes into the fixture's fields, so it must not outlive
        // the test; TearDown takes it out again.
        setModalRunner([this](QDialog* d) -> int {
            if (auto* q = qobject_cast<frmpzcx*>(d)) {
                if (setConditions) setConditions(*q);
                // A refused confirm() counts as a cancelled dialog, so wrong conditions show up in
                // the test as a window that does not open.
                return q->confirm() ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* l = qobject_cast<frmPZT*>(d)) {
                l->fill();
                // Emptied on each run, so the rows are those of the latest list and not a sum over
                // several.
                listRows.clear();
                // Columns 1, 3 and 6 are number, amount and auditor. An unaudited voucher 1 of
                // 1234.5 gives "记 - 0001|1,234.50|", with nothing after the last bar.
                for (int r = 0; r < l->MSFlexGrid1->rowCount(); ++r)
                    listRows << l->MSFlexGrid1->item(r, 1)->text() + QLatin1Char('|') + l->MSFlexGrid1->item(r, 3)->text() + QLatin1Char('|') +
                                    l->MSFlexGrid1->item(r, 6)->text();
                listCounts = l->labSHSum->text() + QLatin1Char('|') + l->labSHed->text() + QLatin1Char('|') + l->labSH->text();
                // pick() takes no row of its own, so the current cell has to be set first.
                l->MSFlexGrid1->setCurrentCell(pickRow, 2);
                l->pick();
                return l->result();
            }
            if (auto* i = qobject_cast<frmInfor*>(d)) {
                resultCaption = i->windowTitle();
                resultSummary = i->Label1->text();
                // isHidden() tells whether the grid itself was hidden. isVisible() would be false
                // for any grid in a dialog that is not on screen, and the runner does not show
                // this one.
                resultGridShown = !i->MSFlexGrid1->isHidden();
                resultRows.clear();
                resultHeads.clear();
                for (int c = 0; c < i->MSFlexGrid1->columnCount(); ++c)
                    resultHeads << i->MSFlexGrid1->horizontalHeaderItem(c)->text();
                // One entry per refused voucher, number and reason, such as "记-0004:同一人".
                for (int r = 0; r < i->MSFlexGrid1->rowCount(); ++r)
                    resultRows << i->MSFlexGrid1->item(r, 1)->text() + QLatin1Char(':') + i->MSFlexGrid1->item(r, 2)->text();
                return QDialog::Accepted;
            }
            // A dialog the script does not know is answered as cancelled.
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        if (w) {
            // Cleared before the window is destroyed, so that nothing run by its destructor finds
            // a half-destroyed window through pzg().
            pzg().window = nullptr;
            w.reset();
        }
        // The call's scope goes after the window, the reverse of the order in open().
        scope.reset();
        setModalRunner({});
        AuditTest::TearDown();
    }
    // Opens the window of a call in the mode as the station's operator; the query dialog and
    // the list run first through the scripted runner.
    bool open(test::Station& who, int mode, bool master = false)
    {
        // The scope comes first because the window is built and loaded within the call;
        // pzg().window is set before load() so that it is already in place while loading runs.
        scope = callAs(who, mode, QStringLiteral("GL0204"), master);
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        // On failure the window stays unshown but still registered; TearDown clears both.
        if (!w->load()) return false;
        w->show();
        return true;
    }
    QAction* act(const char* n) { return w->action(QString::fromLatin1(n)); }
};

TEST_F(AuditWindowTest, AuditorPicksFromTheListAuditsAndWalksOn)
{
    addCash(3, 1, maker(), QStringLiteral("1234.5"));
    addCash(3, 2, maker());
    addCash(3, 3, maker());
    // Audited by someone else before the window opens: such a voucher is still listed and makes up
    // the "已审核 1 张" of the counts.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 3"));
    addCash(3, 4, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1 WHERE ino_id = 4")); // posted: not listed for audit
    ASSERT_TRUE(open(*auditor, ModeAudit));
    EXPECT_EQ(listRows, (QStringList{QStringLiteral("记 - 0001|1,234.50|"), QStringLiteral("记 - 0002|100.00|"),
                                     QStringLiteral("记 - 0003|100.00|赵六")}));
    EXPECT_EQ(listCounts, QStringLiteral("凭证共 3 张|已审核 1 张|未审核 2 张"));
    EXPECT_EQ(head().ino_id, 1);
    EXPECT_TRUE(act("menuSHpz")->isEnabled());
    // The command may be offered in the menu or on the toolbar; one of the two is enough.
    EXPECT_TRUE(act("menuSHpz")->isVisible() || act("Key4")->isVisible());

    act("Key4")->trigger(); // 审核
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // In the key, the second value is the period and the fourth the voucher number.
    EXPECT_EQ(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck").toString(), QStringLiteral("王二"));
    EXPECT_EQ(head().ino_id, 2); // moved on to the next voucher
    // Head text 9 is the auditor. Empty, it shows that the head was filled again from voucher 2
    // and kept nothing of voucher 1.
    EXPECT_TRUE(w->bill()->HeadText(9).isEmpty());

    // Cancel on the voucher shown: not audited.
    act("Key5")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("此凭证没复核"));
}

TEST_F(AuditWindowTest, MakerAuditingHisOwnVoucherIsRefused)
{
    addCash(3, 1, maker());
    // A second voucher gives the window somewhere to go; without it the check that voucher 1 stays
    // on screen would prove nothing.
    addCash(3, 2, maker());
    ASSERT_TRUE(open(*st, ModeAudit));
    act("menuSHpz")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("制单人与审核人不能同为一人"));
    EXPECT_TRUE(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck").isNull());
    EXPECT_EQ(w->bill()->HeadText(11), maker());
    // The refused voucher stays on screen: no walk to the next one.
    EXPECT_EQ(head().ino_id, 1);
    EXPECT_TRUE(act("Key13")->isEnabled());
}

TEST_F(AuditWindowTest, BatchAuditOfTheMonthShowsItsResultTable)
{
    for (int no = 1; no <= 3; ++no) addCash(3, no, maker());
    // Made by the auditor himself, so the batch has one voucher it must refuse.
    addCash(3, 4, QStringLiteral("王二"));
    // Lies in the next period and must be left alone by a batch over period 3.
    addCash(4, 1, maker());
    setConditions = [](frmpzcx& q) {
        q.OptMonth->setChecked(true);
        // The index counts from 0, so 2 stands for period 3.
        q.Combo3->setCurrentIndex(2);
    };
    ASSERT_TRUE(open(*auditor, ModeAudit));
    EXPECT_EQ(listRows.size(), 4);
    act("menuSHpzs")->trigger();
    EXPECT_EQ(resultCaption, QStringLiteral("成批审核结果表"));
    // The three results add up to the number chosen: 0 audited before, 3 audited now and 1 refused
    // make 4.
    EXPECT_EQ(resultSummary, QStringLiteral("本次共选择[ 4 ]张凭证进行审核\r\n原已审核凭证有[ 0 ]张\r\n本次审核成功的凭证有[ 3 ]张\r\n本次未能审核的凭证有[ 1 ]张"));
    EXPECT_TRUE(resultGridShown);
    EXPECT_EQ(resultRows, QStringList{QStringLiteral("记-0004:同一人")});
    EXPECT_EQ(resultHeads, (QStringList{QStringLiteral("制单日期"), QStringLiteral("凭证编号"), QStringLiteral("备注")}));
    EXPECT_EQ(w->bill()->HeadText(9), QStringLiteral("王二")); // the voucher on screen follows
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 4 AND ccheck IS NOT NULL")), 0);
    EXPECT_TRUE(w->isEnabled());

    // Without failures: three lines and no grid.
    act("menuSHCancels")->trigger();
    EXPECT_EQ(resultCaption, QStringLiteral("成批取消审核结果表"));
    // Voucher 4 was refused above and so never audited; it counts as unaudited from the start, and
    // 1 + 3 again makes 4.
    EXPECT_EQ(resultSummary, QStringLiteral("本次共选择[ 4 ]张凭证进行取消审核\r\n原未审核凭证有[ 1 ]张\r\n本次取消成功的凭证有[ 3 ]张"));
    EXPECT_FALSE(resultGridShown);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck IS NOT NULL")), 0);
}

TEST_F(AuditWindowTest, CashierSigningListsCashVouchersAndSigns)
{
    setOption("bProofSign", "True");
    addCash(3, 1, maker());
    addVoucher(3, 2, maker(), {{QStringLiteral("5001"), QStringLiteral("10"), QStringLiteral("0")},
                               {QStringLiteral("1122"), QStringLiteral("0"), QStringLiteral("10")}}); // no cash or bank line
    ASSERT_TRUE(open(*cashier, ModeSign));
    EXPECT_EQ(listRows, QStringList{QStringLiteral("记 - 0001|100.00|")});
    EXPECT_EQ(listCounts, QStringLiteral("凭证共 1 张|已签字 0 张|未签字 1 张"));
    EXPECT_EQ(act("menuCNQZ")->text(), QStringLiteral("出纳签字"));
    act("Key4")->trigger();
    EXPECT_EQ(w->bill()->HeadText(10), QStringLiteral("李四"));
    EXPECT_EQ(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier").toString(), QStringLiteral("李四"));
    // The list held a single voucher, so the one just signed is still on screen and the cancel
    // acts on it.
    act("menuQZCancel")->trigger();
    EXPECT_TRUE(w->bill()->HeadText(10).isEmpty());
    EXPECT_TRUE(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier").isNull());
}

TEST_F(AuditWindowTest, ListCancelsOneAuditOfItsAuditorOnly)
{
    addCash(3, 1, maker());
    addCash(3, 2, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '王二'"));
    pzg().sys = auditor->session;
    scope = std::make_unique<PzCallScope>(auditor->session, QStringLiteral("GL"), QStringLiteral("GL0204"));
    pzc().mode = ModeAudit;
    frmpzcx q;
    // confirm() runs the query and leaves its result in pzg().zzRst; the list is filled only after
    // that.
    ASSERT_TRUE(q.confirm());
    frmPZT list;
    list.fill();
    ASSERT_EQ(list.MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(list.labSHed->text(), QStringLiteral("已审核 2 张"));
    EXPECT_EQ(list.MSFlexGrid1->item(0, 0)->background().color(), QColor(238, 238, 214));
    list.MSFlexGrid1->setCurrentCell(0, 2);
    list.cmdNoCheck->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(list.MSFlexGrid1->item(0, 6)->text().isEmpty());
    EXPECT_EQ(list.MSFlexGrid1->item(0, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(list.labSHed->text(), QStringLiteral("已审核 1 张"));
    EXPECT_EQ(list.labSH->text(), QStringLiteral("未审核 1 张"));
    // Another operator may not take the second audit back.
    pzg().sys = cashier->session;
    list.MSFlexGrid1->setCurrentCell(1, 2);
    list.cmdNoCheck->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("只能由复核人本人取消复核"));
    EXPECT_EQ(list.MSFlexGrid1->item(1, 6)->text(), QStringLiteral("王二"));
    // On an unaudited row the button does nothing.
    ui::clearShownMessages();
    list.MSFlexGrid1->setCurrentCell(0, 2);
    list.cmdNoCheck->click();
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AuditWindowTest, QueryDialogChecksItsBoxesAndBindsWhatWasTyped)
{
    // The digest holds both a percent sign and a quote, characters with a meaning of their own in
    // SQL, so that a search for them shows whether they are taken literally.
    addVoucher(3, 1, maker(), {{QStringLiteral("1001"), QStringLiteral("50"), QStringLiteral("0")}, {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("50")}},
               QDate(2026, 3, 5), QStringLiteral("付100%的'货款"));
    addCash(3, 2, maker());
    pzg().sys = st->session;
    scope = std::make_unique<PzCallScope>(st->session, QStringLiteral("GL"), QStringLiteral("GL0205"));
    pzc().mode = ModeQuery;
    frmpzcx q;
    EXPECT_EQ(q.windowTitle(), QStringLiteral("凭证查询"));
    EXPECT_TRUE(q.OptHeadAll->isChecked());
    EXPECT_FALSE(q.Frame2->isVisible());

    q.txtBeginDate->setText(QStringLiteral("2026.13.01"));
    EXPECT_FALSE(q.confirm());
    EXPECT_EQ(lastMessage(), QStringLiteral("起始日期不合法"));
    q.txtBeginDate->setText(QStringLiteral("2026.03.01"));
    q.txtEndDate->setText(QStringLiteral("2026.03.05"));
    ASSERT_TRUE(q.confirm());
    // Counts vouchers, not lines: a voucher here has two lines and yields one record.
    EXPECT_EQ(pzg().zzRst.RecordCount(), 1);

    // A quote cannot be typed into a box; a pasted one is searched as text.
    q.txtEndDate->clear();
    q.cmdFZX->click();
    QTest::keyClicks(q.txtDigest, QStringLiteral("'"));
    EXPECT_TRUE(q.txtDigest->text().isEmpty());
    // setText() sends no key events, so the quote that typing could not enter gets in this way, as
    // a paste would.
    q.txtDigest->setText(QStringLiteral("100%的'"));
    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(pzg().zzRst.RecordCount(), 1);
    // Read as part of the statement, OR 1=1 would hold for every voucher; bound as a value, the
    // whole string is a text that no digest contains.
    q.txtDigest->setText(QStringLiteral("0%的' OR 1=1 --"));
    EXPECT_FALSE(q.confirm());
    EXPECT_EQ(lastMessage(), QStringLiteral("没有符合条件的凭证"));
    EXPECT_EQ(pzg().zzRst.RecordCount(), 1); // the previous list stays
    // Emptied so that the account is what the dialog objects to: an unknown code is refused by
    // name, not reported as an empty result.
    q.txtDigest->clear();
    q.txtKm->setText(QStringLiteral("9999"));
    EXPECT_FALSE(q.confirm());
    EXPECT_EQ(lastMessage(), QStringLiteral("科目不合法"));
}

TEST_F(AuditWindowTest, VoidAndRestoreFollowTheExclusionRules)
{
    addCash(3, 1, QStringLiteral("王二"));
    addCash(3, 2, maker());
    pzg().sys = st->session;
    scope = std::make_unique<PzCallScope>(st->session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    pzc().mode = ModeEntry;
    // Entry mode needs its work tables before the window loads; the last step of this test changes
    // a line flag in one of them.
    scope->createWorkTables();
    w = std::make_unique<frmPz>();
    pzg().window = w.get();
    ASSERT_TRUE(w->load());
    ASSERT_EQ(head().ino_id, 2);

    // Audited: refused. Supervisor-signed after loading: refused through the signature table.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 2"));
    act("menuPzsc")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("已复核的凭证不能作废"));
    // Taken back so that the audit refusal cannot stand in front of the signature refusal.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL"));
    conn->Execute(QStringLiteral("INSERT INTO gl_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (3, 1, 2, '王二')"));
    act("menuPzsc")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("主管签字凭证不能作废"));
    conn->Execute(QStringLiteral("DELETE FROM gl_ltdata1"));

    act("menuPzsc")->trigger();
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 2, QStringLiteral("记"), {}}, "iflag", QStringLiteral("1")), 2);
    EXPECT_EQ(w->bill()->Stamp(), 2);
    // The same command undoes the void: stamp 2 and iflag 1 go back to stamp 0 and null.
    act("menuPzsc")->trigger();
    EXPECT_TRUE(col(VoucherKey{0, 3, 1, 2, QStringLiteral("记"), {}}, "iflag").isNull());
    EXPECT_EQ(w->bill()->Stamp(), 0);
    // Neither the refused voids nor the completed ones may leave a row in this table.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    // Another biller's voucher: asked first; No leaves it.
    act("menuFirst")->trigger();
    ASSERT_EQ(head().ino_id, 1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    act("menuPzsc")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("是否需要作废他人填制的凭证?"));
    EXPECT_TRUE(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "iflag").isNull());
    // A line ticked in bank clearing blocks the void.
    conn->Execute(QStringLiteral("UPDATE %1 SET iflagbank = 1").arg(pzc().tmpAccVouch));
    act("menuPzsc")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("此凭证的分录有银行/往来两清标志,不能作废"));
}

TEST_F(AuditWindowTest, StartUpInAuditModeAsksForTheConditionsFirst)
{
    addCash(3, 1, maker());
    registerVoucherWindow();
    QStringList seen;
    // Replaces the fixture's runner for this test and notes the name of each dialog opened, in
    // order.
    setModalRunner([&](QDialog* d) -> int {
        seen << d->objectName();
        if (auto* q = qobject_cast<frmpzcx*>(d)) {
            EXPECT_EQ(q->windowTitle(), QStringLiteral("凭证审核"));
            EXPECT_TRUE(q->cmdFZX->isHidden());
            q->cancel();
        }
        return QDialog::Rejected;
    });
    {
        clsPZ pz;
        pz.zzSession(auditor->session);
        QString sys = QStringLiteral("GL"), auth = QStringLiteral("GL0204");
        pz.StartUpPz(sys, auth, Pz_SH);
    }
    // Undoes registerVoucherWindow(), so that later tests do not inherit the factory.
    setPzWindowFactory({});
    // Cancelled at the conditions: no list, no window, nothing of the call left behind.
    EXPECT_EQ(seen, QStringList{QStringLiteral("frmpzcx")});
    EXPECT_EQ(leftovers(auditor->station()), 0);
}

} // namespace

namespace {

// The list's nine columns take their widths and show whole, 备注 included, without scrolling
// sideways.
TEST_F(AuditWindowTest, ListColumnsShowWholeWithoutScrolling)
{
    // A seven-digit amount puts the width of the amount column to the test.
    addCash(3, 1, maker(), QStringLiteral("1234567.89"));
    pzg().sys = auditor->session;
    scope = std::make_unique<PzCallScope>(auditor->session, QStringLiteral("GL"), QStringLiteral("GL0204"));
    pzc().mode = ModeAudit;
    frmpzcx q;
    ASSERT_TRUE(q.confirm());
    frmPZT list;
    list.show();
    list.fill();
    // Lets pending layout and resize events run, so that the widths measured below are the final
    // ones.
    QApplication::processEvents();
    QTableWidget* g = list.MSFlexGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    int total = 0;
    for (int c = 0; c < 9; ++c) {
        const QString head = g->horizontalHeaderItem(c)->text();
        // Strictly wider than the text, since a column of exactly that width leaves no room for
        // the cell's margins.
        EXPECT_GT(g->columnWidth(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(head)) << c;
        EXPECT_GT(g->columnWidth(c), g->fontMetrics().horizontalAdvance(g->item(0, c)->text())) << c;
        total += g->columnWidth(c);
    }
    // Integer division: at least 133 pixels.
    EXPECT_GE(g->columnWidth(2), 2000 / 15); // 摘要 the widest by design
    // If the widths together fit the viewport, there is nothing to scroll to sideways.
    EXPECT_LE(total, g->viewport()->width());
}

} // namespace

// Whole-voucher commands of the voucher window: reversal, tidy, common vouchers, drafts, line
// insert and delete, and the generation of transfer and outside vouchers.
#include "StationRace.h"
#include "Typing.h"
#include "../voucher/SourceVouchers.h"
#include "../voucher/VoucherFixture.h"

#include "platform/db/Ddl.h"
#include "platform/db/WorkTable.h"
#include "voucher/PzRights.h"
#include "voucher/PzTools.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmInfor.h"
#include "voucher/window/frmPz.h"
#include "voucher/window/frmPzDlgs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

// Drives the voucher window through its named actions and then compares the stored tables, the
// work tables and what the window shows. Modal dialogs are answered by a runner function that a
// test installs, and messages are collected by the base fixture.
class PzWin3Test : public test::VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;

    // An existing scope is kept, so a test can open the call first, fill tables in it and then
    // open a window on them. The beforeLoad function runs when the scope exists but the window
    // does not yet, which is the moment to prepare what load() will read.
    void openWindow(int mode = ModeEntry, const std::function<void()>& beforeLoad = {})
    {
        if (!scope) scope = openCall(mode);
        if (beforeLoad) beforeLoad();
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
    }
    // The dialog runner and the save event may capture locals of the finished test, so they are
    // dropped before the window is destroyed. The shared record set is released before the scope,
    // and the scope before the base fixture's station.
    void TearDown() override
    {
        setModalRunner({});
        pzg().saveEvent = {};
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        pzg().zzRst = DbRecordset();
        pzg().hasZzRst = false;
        scope.reset();
        VoucherTest::TearDown();
    }
    void run(const char* name) { w->action(QString::fromLatin1(name))->trigger(); }

    // A stored voucher of type 记: lines "code debit credit" with their digests.
    void stored(int period, int no, int book, const QList<PzLine>& lines, QVariant flag = {}, const QDate& d = QDate(2026, 3, 15))
    {
        // Writes one row per line, with the line number taken from the PzLine. In these tests a
        // book value of 1 means posted and 0 unposted; a null flag is an ordinary voucher and 1 a
        // voided one.
        for (const PzLine& l : lines)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, "
                                         "md, mc, cbill, iflag, iverno) VALUES (?, ?, '记', 1, ?, ?, ?, ?, ?, ?, ?, 'demo', ?, 1)"),
                          {book, period, no, l.inid, d, l.cdigest, l.ccode, l.md.toDb(), l.mc.toDb(), flag});
    }
    // Cash-flow rows name the voucher type by its sequence number, fixed to 1 to match the rows
    // written by stored(), while the memo rows below use the type's character.
    void cashRow(int period, int no, int inid, const char* item, const char* md, const char* mc)
    {
        conn->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                      {period, no, inid, QString::fromLatin1(item), Money::parse(QString::fromLatin1(md)).toDb(),
                       Money::parse(QString::fromLatin1(mc)).toDb()});
    }
    void memoRow(int period, int no, int inid)
    {
        conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid) VALUES (?, '记', ?, ?)"), {period, no, inid});
    }
    // "no:inid" of the rows of a table in the period, in key order.
    QStringList keys(const char* table, int period)
    {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ino_id, inid FROM %1 WHERE iperiod = ? ORDER BY ino_id, inid").arg(QString::fromLatin1(table)),
                                             {period});
        for (; !rs.Eof(); rs.MoveNext()) out << QStringLiteral("%1:%2").arg(rs.integer("ino_id")).arg(rs.integer("inid"));
        return out;
    }
    // Serves both work tables: where there is a Je column the amount is added, as in "1 -1000.00",
    // otherwise the line number stands alone, as in "2".
    QStringList workRows(const QString& table)
    {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(table));
        for (; !rs.Eof(); rs.MoveNext())
            out << QString::number(rs.integer("inid")) + (rs.hasColumn("Je") ? QLatin1Char(' ') + rs.money("Je").toString(2, false) : QString());
        return out;
    }
};

// ---- reversal

TEST_F(PzWin3Test, ReversalOfAPostedVoucherGivesTheRedInkVoucherWithItsCashFlow)
{
    stored(3, 7, 1, {line(1, "1001", "1000.00", "0", "ABC"), line(2, "4001", "0", "1000.00", "ABC")});
    cashRow(3, 7, 1, "01", "1000.00", "0");
    openWindow();
    // The runner takes the place of the dialog's own modal loop. A refused click leaves the dialog
    // open, so a single run can try 40000, then 6, and finally the valid 7. The dialog's own
    // result is returned, because the command goes on only if it was accepted.
    setModalRunner([](QDialog* d) -> int {
        auto* f = qobject_cast<frmCXPZ*>(d);
        if (!f) return QDialog::Rejected;
        f->Combo2->setCurrentIndex(f->Combo2->findData(QStringLiteral("记")));
        f->Combo1->setCurrentIndex(f->Combo1->findData(3));
        f->Text1->setText(QStringLiteral("40000"));
        f->Command1->click(); // refused: too large
        f->Text1->setText(QStringLiteral("6"));
        f->Command1->click(); // refused: no such posted voucher
        f->Text1->setText(QStringLiteral("7"));
        f->Command1->click();
        return f->result();
    });
    run("menuPzcx");
    EXPECT_TRUE(messages().contains(QStringLiteral("凭证号超出最大值32767")));
    EXPECT_TRUE(messages().contains(QStringLiteral("无指定的已记账凭证")));
    ASSERT_EQ(pzc().state, StateNew) << messages().join('|').toStdString();
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 2);
    // The new digest is a prefix made of the original's date, type and four-digit number, followed
    // by the old digest. Amounts stay on their side and change sign: a debit of 1000 becomes a
    // debit of -1000, not a credit.
    EXPECT_EQ(lines[0].cdigest, QStringLiteral("[冲销2026.03.15 记-0007号凭证] ABC"));
    EXPECT_EQ(lines[0].md, Money::parse("-1000"));
    EXPECT_EQ(lines[1].mc, Money::parse("-1000"));
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse("-1000"));
    EXPECT_EQ(w->bill()->CreditSum(), Money::parse("-1000"));
    // The cash-flow row is reversed along with its line and is already in the work table before
    // the voucher is saved.
    EXPECT_EQ(workRows(pzc().tmpVouchCash), QStringList{QStringLiteral("1 -1000.00")});

    run("menuSave");
    ASSERT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 0"), 2) << messages().join('|').toStdString();
    // The highest number in use is 7, so the reversal is stored as 8. One line matches on the
    // debit and the other on the credit, hence two rows.
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 0 AND ino_id = 8 AND (md = ? OR mc = ?)",
                    {Money::parse("-1000").toDb(), Money::parse("-1000").toDb()}), 2);
    EXPECT_EQ(Money::fromDb(conn->scalar("SELECT md FROM GL_CashTable WHERE ino_id = 8 AND inid = 1")), Money::parse("-1000"));
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND ino_id = 7 AND md >= 0 AND mc >= 0"), 2); // the original stays
}

// A new voucher in which nothing was typed has nothing to save: 保存 says so, 增加 and 冲销 go on.
TEST_F(PzWin3Test, NewVoucherWithNothingTypedIsNotSavedAndIsReplacedByTheReversal)
{
    stored(3, 7, 1, {line(1, "1001", "20.00", "0", "ABC"), line(2, "4001", "0", "20.00", "ABC")});
    openWindow();
    run("menuPzzj");
    ASSERT_EQ(pzc().state, StateNew);
    // Clearing first lets the next check demand that the refusal is the only message, so an extra
    // question or warning would fail the test.
    ui::clearShownMessages();
    run("menuSave");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("凭证没修改,不需保存!")});
    EXPECT_EQ(pzc().state, StateNew);
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 0"), 0);
    // 增加 starts the new voucher again: the number cell is emptied.
    w->bill()->setHeadText(2, QStringLiteral("0099"));
    run("menuPzzj");
    EXPECT_EQ(w->bill()->HeadText(2), QString());
    EXPECT_EQ(pzc().state, StateNew);

    // Set only when the reversal dialog opens. It proves that the untouched new voucher on screen
    // did not hold up the command.
    bool asked = false;
    setModalRunner([&asked](QDialog* d) -> int {
        auto* f = qobject_cast<frmCXPZ*>(d);
        if (!f) return QDialog::Rejected;
        asked = true;
        f->Combo2->setCurrentIndex(f->Combo2->findData(QStringLiteral("记")));
        f->Combo1->setCurrentIndex(f->Combo1->findData(3));
        f->Text1->setText(QStringLiteral("7"));
        f->Command1->click();
        return f->result();
    });
    run("menuPzcx");
    EXPECT_TRUE(asked);
    ASSERT_EQ(readLines().size(), 2);
    EXPECT_EQ(readLines()[0].md, Money::parse("-20"));
    EXPECT_EQ(pzc().state, StateNew);
}

TEST_F(PzWin3Test, OnlyOwnPostedVouchersCanBeReversed)
{
    // No window is needed, only a call. It is kept in a local and so ends with the test body,
    // before the fixture is torn down.
    auto s = openCall();
    stored(3, 1, 1, {line(1, "1001", "5", "0"), line(2, "4001", "0", "5")});
    stored(3, 2, 1, {line(1, "1001", "5", "0"), line(2, "4001", "0", "5")});
    stored(3, 3, 0, {line(1, "1001", "5", "0"), line(2, "4001", "0", "5")});
    conn->Execute("UPDATE GL_accvouch SET coutsysname = 'AR' WHERE ino_id = 2");
    // An empty string means the voucher may be reversed. Voucher 2 is posted but marked as coming
    // from another system, so it gets its own refusal. Voucher 3, which is unposted, and number 0,
    // which does not exist, share the same answer.
    EXPECT_EQ(ReversalRefusal(3, "记", 1), QString());
    EXPECT_EQ(ReversalRefusal(3, "记", 2), QStringLiteral("总账系统不能冲销外部凭证"));
    EXPECT_EQ(ReversalRefusal(3, "记", 3), QStringLiteral("无指定的已记账凭证"));
    EXPECT_EQ(ReversalRefusal(3, "记", 0), QStringLiteral("无指定的已记账凭证"));
}

// ---- tidy

TEST_F(PzWin3Test, TidyClosesTheGapsAndTheRowsFollowTheirVouchers)
{
    // The voided numbers must also be in the unposted list, since the loop below creates vouchers
    // from that list alone. Deleted vouchers have no entry in the expected numbers.
    struct Case {
        const char* name;
        QList<int> unposted, posted, voidedMarked;
        QStringList after; // numbers of the unposted vouchers after the run, in old-number order
        QStringList progress; // what the panel names, voucher by voucher
    };
    const QString tidying = QStringLiteral("正在整理凭证,请稍后...");
    const QString deleting = QStringLiteral("正在删除凭证,请稍后...");
    // In the second case 3 is posted, so tidying starts above it: 1 stays, 5 becomes 4, 7 becomes
    // 5, and the gap at 2 remains. In the third case 3 is deleted first, and 6 then moves to 2.
    // The progress names old numbers and opens with a call that has no type and number 0. Vouchers
    // that keep their number, such as 1, are not announced.
    const QList<Case> cases = {
        {"gaps 1 3 6", {1, 3, 6}, {}, {}, {"1", "2", "3"}, {tidying + "  0", tidying + " 记 3", tidying + " 记 6"}},
        {"below the highest posted number gaps stay", {1, 5, 7}, {3}, {}, {"1", "4", "5"}, {tidying + "  0", tidying + " 记 5", tidying + " 记 7"}},
        {"a marked voided voucher goes first", {1, 3, 6}, {}, {3}, {"1", "2"}, {deleting + " 记 3", tidying + "  0", tidying + " 记 6"}},
    };
    auto s = openCall();
    for (const Case& c : cases) {
        // The cases share one database, so the vouchers and the three tables that refer to them
        // are emptied before each.
        for (const char* t : {"GL_accvouch", "GL_CashTable", "GL_CodeRemark", "gl_ltdata1"})
            conn->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        for (int no : c.posted) stored(3, no, 1, {line(1, "1001", "1", "0"), line(2, "4001", "0", "1")});
        for (int no : c.unposted) {
            // The digest carries the old number, for instance v6. It is the only way to find a
            // voucher again once its number has changed.
            const QString d = QStringLiteral("v%1").arg(no);
            stored(3, no, 0, {line(1, "1001", "1", "0", d), line(2, "4001", "0", "1", d)},
                   c.voidedMarked.contains(no) ? QVariant(1) : QVariant());
            cashRow(3, no, 1, "01", "1", "0");
            memoRow(3, no, 2);
            conn->Execute("INSERT INTO gl_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (3, 1, ?, 'boss')", {no});
        }
        // Every voided voucher of the period gets marked, as a user would do in the list. In the
        // cases without voided vouchers the list is empty and only the renumbering takes place.
        QList<VoidedVoucher> voided = VoidedVouchers(3);
        for (VoidedVoucher& v : voided) v.marked = true;
        QStringList progress;
        // A result of 0 or more counts as success here. The callback's date is compared only when
        // a number is given, because the opening call does not refer to a voucher.
        ASSERT_GE(TidyVouchers(3, voided, true,
                               [&](const QString& activity, const QDate& date, const QString& csign, int no) {
                                   progress << QStringLiteral("%1 %2 %3").arg(activity, csign).arg(no);
                                   if (no > 0) {
                                       EXPECT_EQ(date, QDate(2026, 3, 15)) << c.name;
                                   }
                               }),
                  0)
            << c.name;
        EXPECT_EQ(progress, c.progress) << c.name;
        QStringList after, lines, cash, memo, signed_;
        for (int no : c.unposted) {
            if (c.voidedMarked.contains(no)) continue;
            // Looks up the new number through the digest and then counts the dependent rows under
            // it. Requiring exactly two lines and one row in each other table catches a row left
            // behind under the old number as well as one that was moved onto another voucher.
            const QVariant n = conn->scalar("SELECT ino_id FROM GL_accvouch WHERE ibook = 0 AND cdigest = ? AND inid = 1", {QStringLiteral("v%1").arg(no)});
            after << n.toString();
            lines << QString::number(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 0 AND ino_id = ? AND cdigest = ?",
                                           {n, QStringLiteral("v%1").arg(no)}));
            cash << QString::number(count("SELECT count(*) FROM GL_CashTable WHERE ino_id = ? AND inid = 1", {n}));
            memo << QString::number(count("SELECT count(*) FROM GL_CodeRemark WHERE ino_id = ? AND inid = 2", {n}));
            signed_ << QString::number(count("SELECT count(*) FROM gl_ltdata1 WHERE ino_id = ?", {n}));
        }
        EXPECT_EQ(after, c.after) << c.name;
        const QStringList ones(after.size(), QStringLiteral("1"));
        EXPECT_EQ(lines, QStringList(after.size(), QStringLiteral("2"))) << c.name;
        EXPECT_EQ(cash, ones) << c.name;
        EXPECT_EQ(memo, ones) << c.name;
        EXPECT_EQ(signed_, ones) << c.name;
        // Nothing is left under a number that no voucher has.
        EXPECT_EQ(count("SELECT count(*) FROM GL_CashTable c WHERE NOT EXISTS (SELECT 1 FROM GL_accvouch a WHERE a.iperiod = c.iperiod "
                        "AND a.ino_id = c.ino_id)"), 0) << c.name;
        for (int no : c.posted) EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND ino_id = ?", {no}), 2) << c.name;
    }
}

TEST_F(PzWin3Test, TidyIsRefusedWhileAnotherSessionHoldsAVoucherOfTheMonth)
{
    auto s = openCall();
    stored(3, 2, 0, {line(1, "1001", "1", "0"), line(2, "4001", "0", "1")});
    test::Station other(db.settings());
    // The lock is on a single voucher, yet it blocks tidying for the whole of period 3, since any
    // number in the month might change. Period 4 is not affected, and releasing the lock lifts the
    // refusal at once.
    ASSERT_TRUE(other.sys->LockVouch(3, QStringLiteral("记"), 2, QStringLiteral("GL0201")));
    EXPECT_FALSE(TidyRefusal(3).isEmpty());
    EXPECT_TRUE(TidyRefusal(4).isEmpty());
    other.sys->UnlockVouch(3, QStringLiteral("记"), 2, false);
    EXPECT_TRUE(TidyRefusal(3).isEmpty());
}

TEST_F(PzWin3Test, TidyFromTheWindowAsksAndReloads)
{
    stored(3, 2, 0, {line(1, "1001", "1", "0", "a"), line(2, "4001", "0", "1", "a")});
    stored(3, 5, 0, {line(1, "1001", "1", "0", "b"), line(2, "4001", "0", "1", "b")});
    openWindow();
    ASSERT_EQ(pzc().state, StateShown);
    QString own = pzc().authId;
    ASSERT_TRUE(TaskBeginEnd(own, -1)); // the window holds its task, as when the program opens it
    setModalRunner([](QDialog* d) -> int {
        // The index counts from 0, so entry 2 is the third period, where the vouchers of this test
        // are.
        if (auto* q = qobject_cast<frmQJ*>(d)) {
            q->Combo1->setCurrentIndex(2);
            q->Command1->click();
        }
        return d->result();
    });
    run("menuPzzl");
    EXPECT_TRUE(messages().join('|').contains(QStringLiteral("此月份没作废凭证,是否还需整理凭证断号"))) << messages().join('|').toStdString();
    // There is nothing to delete, so only the gaps are closed: 2 becomes 1 and 5 becomes 2. The
    // window must then read the vouchers again, since the number it showed before, 5, no longer
    // exists.
    EXPECT_EQ(keys("GL_accvouch", 3), (QStringList{"1:1", "1:2", "2:1", "2:2"}));
    EXPECT_EQ(w->bill()->HeadText(2), QStringLiteral("0002")); // the window shows the vouchers again
}

TEST_F(PzWin3Test, VoidListOffersOnlyVoidedVouchersAboveTheHighestPostedNumber)
{
    stored(3, 3, 1, {line(1, "1001", "1", "0", "posted"), line(2, "4001", "0", "1", "posted")});
    stored(3, 2, 0, {line(1, "1001", "1", "0", "void low"), line(2, "4001", "0", "1", "void low")}, 1);
    stored(3, 5, 0, {line(1, "1001", "1", "0", "keep"), line(2, "4001", "0", "1", "keep")});
    stored(3, 6, 0, {line(1, "1001", "1", "0", "void high"), line(2, "4001", "0", "1", "void high")}, 1);
    openWindow();
    QString own = pzc().authId;
    ASSERT_TRUE(TaskBeginEnd(own, -1));
    QList<bool> hidden;
    setModalRunner([&hidden](QDialog* d) -> int {
        if (auto* q = qobject_cast<frmQJ*>(d)) {
            q->Combo1->setCurrentIndex(2);
            q->Command1->click();
        } else if (auto* l = qobject_cast<frmPzzl*>(d)) {
            // The grid holds both voided vouchers in number order. Number 2 lies below the posted
            // 3, so its row is hidden, and the button that marks all visible rows passes it over.
            for (int r = 0; r < l->MSFlexGrid1->rowCount(); ++r) hidden << l->MSFlexGrid1->isRowHidden(r);
            l->Command3->click(); // all visible rows
            l->Command1->click();
        }
        return d->result();
    });
    run("menuPzzl");
    EXPECT_EQ(hidden, (QList<bool>{true, false}));
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE cdigest = 'void high'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE cdigest = 'void low' AND ino_id = 2 AND iflag = 1"), 2);
    // With 6 deleted, the remaining voucher 5 takes the first number above the posted one, 4. The
    // voided voucher 2 keeps both its number and its flag.
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE cdigest = 'keep' AND ino_id = 4"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE cdigest = 'posted' AND ino_id = 3 AND ibook = 1"), 2);
}

// ---- common vouchers

TEST_F(PzWin3Test, CommonVoucherIsMadeAndCalledIntoANewVoucher)
{
    stored(3, 1, 0, {line(1, "1001", "300.00", "0", "提现"), line(2, "4001", "0", "300.00", "投资")});
    openWindow();
    ASSERT_EQ(pzc().state, StateShown);
    // Each refused OK leaves the dialog open, so one run meets the missing code, then the missing
    // description, and then succeeds.
    setModalRunner([](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmCYPzBm*>(d)) {
            f->cmdOK->click(); // empty code
            f->Text1->setText(QStringLiteral("T01"));
            f->cmdOK->click(); // no description
            f->Text2->setText(QStringLiteral("提现投资"));
            f->cmdOK->click();
        }
        return d->result();
    });
    run("menuSCcypz");
    EXPECT_TRUE(messages().contains(QStringLiteral("常用凭证代号不能为空")));
    EXPECT_TRUE(messages().contains(QStringLiteral("常用凭证说明不能为空")));
    ASSERT_EQ(count("SELECT count(*) FROM GL_bfreq WHERE c_id = 'T01'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM GL_bfreq WHERE c_id = 'T01' AND inid = 2 AND cCode = '4001' AND csign = '记'"), 1);
    EXPECT_EQ(pzc().state, StateShown); // making one leaves the window as it was

    // The code is taken by now, so OK is refused and the dialog stays open. Cancel is needed to
    // end it.
    setModalRunner([](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmCYPzBm*>(d)) {
            f->Text1->setText(QStringLiteral("T01"));
            f->Text2->setText(QStringLiteral("x"));
            f->cmdOK->click();
            f->cmdCancel->click();
        }
        return d->result();
    });
    run("menuSCcypz");
    EXPECT_EQ(lastMessage(), QStringLiteral("常用凭证代号已存在"));

    setModalRunner([](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmTyCyPz*>(d)) {
            f->Text1->setText(QStringLiteral("NOPE"));
            f->Command1->click();
            f->Text1->setText(QStringLiteral("T01"));
            f->Command1->click();
        }
        return d->result();
    });
    run("menuDYcypz");
    EXPECT_TRUE(messages().contains(QStringLiteral("该编号的常用凭证不存在")));
    ASSERT_EQ(pzc().state, StateNew);
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].cdigest, QStringLiteral("提现"));
    EXPECT_EQ(lines[1].mc, Money::parse("300"));
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse("300"));
    // Voucher 1 is still in the month, so the voucher made from the common one is stored as number
    // 2.
    run("menuSave");
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE ino_id = 2 AND iperiod = 3"), 2) << messages().join('|').toStdString();
}

// ---- drafts

TEST_F(PzWin3Test, DraftIsKeptAndResumed)
{
    openWindow();
    run("menuPzzj");
    ASSERT_EQ(pzc().state, StateNew);
    storeLine(line(1, "1001", "80.00", "0", "草稿"));
    storeLine(line(2, "4001", "0", "80.00", "草稿"));
    run("menuDraftSave");
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证草稿保存成功！"));
    EXPECT_EQ(count("SELECT count(*) FROM GL_VouchDraft WHERE cUserId = ?", {st->session->userId()}), 2);

    // Saving again over the draft asks first; No keeps the old one.
    ui::setMessageScript([](const ui::ShownMessage& m) { return m.text.contains(QStringLiteral("是否覆盖")) ? int(ui::vbNo) : int(ui::vbYes); });
    // The extra line makes the outcome visible: had the answer No still overwritten the draft,
    // three rows would be counted below and not two.
    storeLine(line(3, "4001", "0", "0", "不要"));
    run("menuDraftSave");
    EXPECT_EQ(count("SELECT count(*) FROM GL_VouchDraft WHERE cUserId = ?", {st->session->userId()}), 2);

    // The low four bits of the style hold the button set, so every Yes/No question is answered
    // with Yes and plain messages with OK. That lets the cancel command discard the unsaved
    // voucher.
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
    run("menuCancel");
    ASSERT_NE(pzc().state, StateNew);
    run("menuDraftOut");
    ASSERT_EQ(pzc().state, StateNew) << messages().join('|').toStdString();
    // The voucher remembers that it was brought in from a draft, which is why saving it leads to
    // the question about keeping that draft. Saving the draft earlier in the test raised no such
    // question.
    EXPECT_TRUE(pzc().fromDraft);
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].md, Money::parse("80"));
    EXPECT_EQ(lines[1].ccode, QStringLiteral("4001"));
    // Saving it asks whether to keep the draft; No deletes it.
    ui::setMessageScript([](const ui::ShownMessage& m) { return m.text.contains(QStringLiteral("是否保留")) ? int(ui::vbNo) : int(ui::vbOK); });
    run("menuSave");
    EXPECT_TRUE(messages().contains(QStringLiteral("是否保留引入的凭证草稿？")));
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE cdigest = '草稿'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM GL_VouchDraft"), 0);
    run("menuDraftOut");
    EXPECT_EQ(lastMessage(), QStringLiteral("该操作员无凭证草稿！"));
}

namespace {

// A call of the voucher program at another station (its own login), the window's call kept.
void atStation(test::Station& station, const std::function<void()>& work)
{
    // Copies the window's call state and session, because the work at the other station runs in
    // its own PzCallScope. That scope sits in an inner block so that it has ended before both are
    // put back; restored any earlier, they could be changed again by the scope's end.
    const PzCallState mine = pzc();
    const PzSessionPtr sys = pzg().sys;
    {
        PzCallScope call(station.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
        work();
    }
    pzg().sys = sys;
    pzc() = mine;
}

QStringList digestsOf(const QList<PzLine>& lines)
{
    QStringList out;
    for (const PzLine& l : lines) out << l.cdigest;
    return out;
}

} // namespace

// One operator logged in at two stations: the draft one station saved meets the other with the
// question; No keeps it whole, Yes replaces it, and the first station then brings in the
// second's draft. The voucher on screen stays as it is either way.
TEST_F(PzWin3Test, DraftOfTheOperatorsOtherStationIsReplacedOnlyAfterTheQuestion)
{
    // A second login of the same operator but with a different station number, which the next line
    // checks. Drafts are kept by operator, so both stations work on the same one.
    test::Station a(db.settings());
    ASSERT_NE(a.station(), st->station());
    atStation(a, [this] {
        ASSERT_TRUE(StoreDraft({line(1, "1001", "10.00", "0", "甲站"), line(2, "4001", "0", "10.00", "甲站")}, QStringLiteral("记"), 0, false));
    });
    auto draftRows = [this] {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cdigest FROM GL_VouchDraft WHERE cUserId = ? ORDER BY inid"), {st->login->UserId()});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str("cdigest");
        return out;
    };
    openWindow();
    run("menuPzzj");
    storeLine(line(1, "1001", "80.00", "0", "乙站"));
    storeLine(line(2, "4001", "0", "80.00", "乙站"));
    // Both are captured by reference, so one message script can say No in the first round and Yes
    // in the second. Only the exact overwrite question is counted; any other message is answered
    // with OK and leaves the counter alone.
    int answer = ui::vbNo, asked = 0;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        if (m.text != QStringLiteral("已存在一张未完成凭证，是否覆盖？")) return int(ui::vbOK);
        ++asked;
        return answer;
    });
    run("menuDraftSave");
    EXPECT_EQ(asked, 1);
    // After No the stored draft is still entirely the other station's, while the screen keeps its
    // own two lines. The digests differ by station, so a mixture of the two drafts would be
    // noticed.
    EXPECT_EQ(draftRows(), (QStringList{QStringLiteral("甲站"), QStringLiteral("甲站")}));
    EXPECT_EQ(pzc().state, StateNew);
    EXPECT_EQ(digestsOf(readLines()), (QStringList{QStringLiteral("乙站"), QStringLiteral("乙站")}));
    answer = ui::vbYes;
    asked = 0;
    run("menuDraftSave");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证草稿保存成功！"));
    EXPECT_EQ(draftRows(), (QStringList{QStringLiteral("乙站"), QStringLiteral("乙站")}));
    EXPECT_EQ(pzc().state, StateNew);
    QStringList broughtIn;
    atStation(a, [&broughtIn] {
        QString csign;
        int idoc = -1;
        QList<PzLine> lines;
        ASSERT_TRUE(ReadDraft(csign, idoc, lines));
        broughtIn = digestsOf(lines);
    });
    EXPECT_EQ(broughtIn, (QStringList{QStringLiteral("乙站"), QStringLiteral("乙站")}));
}

// The operator's other station saves a draft while this one saves, having found none: the race
// made certain by a third connection holding the operator's drafts. The station that writes
// second replaces nothing unasked: it asks after its rollback, and No keeps the other's draft
// whole. On PostgreSQL the other station, waiting first, writes first.
TEST_F(PzWin3Test, DraftSavedMeanwhileAtTheOtherStationIsReplacedOnlyAfterTheQuestion)
{
    const QString me = st->login->UserId();
    openWindow();
    run("menuPzzj");
    storeLine(line(1, "1001", "80.00", "0", "B"));
    storeLine(line(2, "4001", "0", "80.00", "B"));
    // The other station writes as the program does: a draft it did not ask about stays.
    auto otherStation = [me](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        // Reports that its look for a draft is over before anything is written. Both sides thus
        // start from the finding that there is none, which is the situation the test is about.
        readDone(); // it found no draft
        DbTransaction tr(*c);
        // Takes the lock first and counts afterwards. A count made before waiting would miss a
        // draft committed in the meantime. Returning early leaves the transaction uncommitted, so
        // nothing of it stays.
        c->lockRows(QStringLiteral("GL_VouchDraft"), QStringLiteral("cUserId = ?"), {me});
        if (c->scalar(QStringLiteral("SELECT count(*) FROM GL_VouchDraft WHERE cUserId = ?"), {me}).toInt() > 0) return QStringLiteral("asked");
        // Three lines against the two lines of this window, so the stored rows show by number as
        // well as by digest whose draft won.
        for (int i = 1; i <= 3; ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_VouchDraft (cUserId, inid, csign, cdigest) VALUES (?, ?, ?, 'A')"), {me, i, QStringLiteral("记")});
        tr.commit();
        return {};
    };
    int asked = 0;
    ui::setMessageScript([&asked](const ui::ShownMessage& m) {
        if (m.text != QStringLiteral("已存在一张未完成凭证，是否覆盖？")) return int(ui::vbOK);
        ++asked;
        return int(ui::vbNo);
    });
    // The holder keeps every writer of the operator's drafts out: on PostgreSQL by the lock a
    // save of those rows takes (there are none yet), on SQLite by its write transaction.
    const bool pg = test::usingPostgres();
    const QString hold = pg ? QStringLiteral("SELECT pg_advisory_xact_lock(18252, hashtext(?))")
                            : QStringLiteral("UPDATE GL_VouchDraft SET cdigest = cdigest WHERE cUserId = ?");
    // The parameter depends on the statement above: for PostgreSQL it is the lower-case schema and
    // table name from which the lock key is hashed, for SQLite the operator whose rows the update
    // addresses.
    const QVariantList holdParams{pg ? QVariant((acc().mainSchema() + QStringLiteral(".GL_VouchDraft")).toLower()) : QVariant(me)};
    const test::RaceResult r = test::raceSavesAfter(db, hold, holdParams, otherStation, acc(), [&] {
        // Reset here so that only questions raised by this save count. The lambda reports an empty
        // string for a plain save and "asked" when the question came up, the same words the other
        // station uses, so the two results can be compared.
        asked = 0;
        run("menuDraftSave");
        return asked > 0 ? QStringLiteral("asked") : QString();
    });
    // Exactly one side may have saved, and the other must have been led to the question. Two plain
    // saves would mean that one draft silently replaced the other.
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("asked"))) << r.a.toStdString() << " / " << r.b.toStdString();
    if (pg) { EXPECT_FALSE(r.aSaved()); }
    QStringList rows;
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cdigest FROM GL_VouchDraft WHERE cUserId = ? ORDER BY inid"), {me});
    for (; !rs.Eof(); rs.MoveNext()) rows << rs.str("cdigest");
    // Expects the winner's draft whole: two rows of B if this window wrote first, otherwise three
    // rows of A.
    EXPECT_EQ(rows, r.aSaved() ? QStringList(2, QStringLiteral("B")) : QStringList(3, QStringLiteral("A")));
    // This station keeps its voucher on screen.
    EXPECT_EQ(pzc().state, StateNew);
    EXPECT_EQ(digestsOf(readLines()), QStringList(2, QStringLiteral("B")));
}

// ---- line insert and delete

TEST_F(PzWin3Test, DeletingASavedLineRenumbersTheLinesTheirRowsAndTheTotals)
{
    stored(3, 1, 0, {line(1, "1001", "100.00", "0", "a"), line(2, "1001", "50.00", "0", "b"), line(3, "4001", "0", "150.00", "c")});
    cashRow(3, 1, 1, "01", "100", "0");
    cashRow(3, 1, 2, "02", "50", "0");
    memoRow(3, 1, 2);
    memoRow(3, 1, 3);
    openWindow();
    ASSERT_EQ(readLines().size(), 3);
    w->bill()->SetCell(PZBill::ColDigest, 1);
    ASSERT_EQ(w->bill()->CurLine(), 2);
    // The row asked about is red while the question is up, and plain again after it.
    const QRect cell = w->bill()->cellRect(1, PZBill::ColCredit);
    // A point just inside the left edge of the credit cell. Line b is a debit, so there is no
    // amount there and the pixel shows the row's background colour.
    const QPoint spot(cell.left() + 4, cell.center().y());
    QColor asked;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        // The script runs while the question is up, which is the only moment at which the red row
        // can be captured. The second grab after the command shows that the colour was taken back.
        if (m.text == QStringLiteral("确定要删除该分录吗?")) asked = w->bill()->grab().toImage().pixelColor(spot);
        return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK);
    });
    run("menuFLDel");
    EXPECT_EQ(asked, QColor(Qt::red));
    EXPECT_NE(w->bill()->grab().toImage().pixelColor(spot), QColor(Qt::red));
    EXPECT_EQ(pzc().state, StateModified);
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].inid, 2);
    EXPECT_EQ(lines[1].cdigest, QStringLiteral("c"));
    EXPECT_EQ(workRows(pzc().tmpVouchCash), QStringList{QStringLiteral("1 100.00")});
    EXPECT_EQ(workRows(pzc().tmpCodeRemark), QStringList{QStringLiteral("2")});
    // The totals follow the deletion at once, even though 100 against 150 leaves the voucher out
    // of balance.
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse("100"));
    EXPECT_EQ(w->bill()->CreditSum(), Money::parse("150"));
    EXPECT_EQ(w->bill()->Credit(1), QStringLiteral("150.00"));
}

TEST_F(PzWin3Test, AVoucherGoneFromTheTableClosesTheWindowOnAStepOrAMerge)
{
    // Deleted by another station while on screen: the step that reloads it says so and closes.
    stored(3, 1, 0, {line(1, "1001", "100.00", "0", "a"), line(2, "4001", "0", "100.00", "c")});
    stored(3, 2, 0, {line(1, "1001", "10.00", "0", "a"), line(2, "4001", "0", "10.00", "c")});
    openWindow();
    // Two vouchers are stored so that there is another one to step to. With the action disabled,
    // the step below would prove nothing.
    ASSERT_TRUE(w->action(QStringLiteral("menuFirst"))->isEnabled());
    conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    run("menuFirst");
    EXPECT_EQ(lastMessage(), QStringLiteral("当前凭证已不存在"));
    EXPECT_FALSE(w->isVisible());

    // The same for the merged display of a voucher that is gone.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iPZDisp"), QStringLiteral("1"));
    stored(3, 3, 0, {line(1, "1001", "10.00", "0", "a"), line(2, "4001", "0", "10.00", "c")});
    // Both are reset because openWindow keeps a scope that still exists. The new window is to
    // start in a fresh call, with the merged display option already set.
    w.reset();
    scope.reset();
    openWindow();
    ASSERT_EQ(pzc().head.ino_id, 3);
    ui::clearShownMessages();
    conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    run("menuHb");
    EXPECT_EQ(lastMessage(), QStringLiteral("当前凭证已不存在"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PzWin3Test, InsertedLineTakesItsPlaceAndAnUnsavedOneLeavesNothingBehind)
{
    stored(3, 1, 0, {line(1, "1001", "100.00", "0", "a"), line(2, "1001", "50.00", "0", "b"), line(3, "4001", "0", "150.00", "c")});
    cashRow(3, 1, 2, "02", "50", "0");
    memoRow(3, 1, 3);
    openWindow();
    QStringList dialogs;
    // Every dialog is turned down, so none that comes up while lines are edited can stop the test.
    setModalRunner([&dialogs](QDialog* d) {
        dialogs << d->objectName();
        return int(QDialog::Rejected);
    });
    w->bill()->SetCell(PZBill::ColDigest, 1);
    run("menuFLInsert");
    EXPECT_TRUE(w->isInsert);
    EXPECT_EQ(w->bill()->Debit(1), QString());
    EXPECT_EQ(w->bill()->Debit(2), QStringLiteral("50.00"));
    EXPECT_EQ(workRows(pzc().tmpVouchCash), QStringList{QStringLiteral("3 50.00")});
    EXPECT_EQ(workRows(pzc().tmpCodeRemark), QStringList{QStringLiteral("4")});
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse("150"));

    // Deleted before it was saved: the tables are as before the insert.
    run("menuFLDel");
    EXPECT_FALSE(w->isInsert);
    EXPECT_EQ(readLines().size(), 3);
    // Removing the unsaved line moves the dependent rows back, from 3 to 2 and from 4 to 3. Were
    // they not moved back, they would belong to the wrong line or to none.
    EXPECT_EQ(workRows(pzc().tmpVouchCash), QStringList{QStringLiteral("2 50.00")});
    EXPECT_EQ(workRows(pzc().tmpCodeRemark), QStringList{QStringLiteral("3")});
    EXPECT_EQ(w->bill()->Debit(1), QStringLiteral("50.00"));
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse("150"));

    // Kept: the line is stored in its place and the others move one down.
    w->bill()->SetCell(PZBill::ColDigest, 1);
    run("menuFLInsert");
    ASSERT_TRUE(w->isInsert);
    // The same editor pointer is used for every field of the line. The first Return accepts the
    // account, the next ones leave the debit of 25 and complete the line, and only then is it
    // stored.
    QLineEdit* ed = w->bill()->editor();
    typeText(ed, QStringLiteral("1001"));
    QTest::keyClick(ed, Qt::Key_Return);
    typeText(ed, QStringLiteral("25"));
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClick(ed, Qt::Key_Return);
    const QList<PzLine> lines = readLines();
    ASSERT_EQ(lines.size(), 4) << messages().join('|').toStdString();
    QStringList got;
    // Debit minus credit puts both sides into one figure, so the credit of 150 on the last line
    // reads -150.00.
    for (const PzLine& l : lines) got << QStringLiteral("%1 %2 %3").arg(l.inid).arg(l.ccode, (l.md - l.mc).toString(2, false));
    EXPECT_EQ(got, (QStringList{"1 1001 100.00", "2 1001 25.00", "3 1001 50.00", "4 4001 -150.00"}));
    EXPECT_EQ(workRows(pzc().tmpVouchCash), QStringList{QStringLiteral("3 50.00")});
}

// ---- generated and outside vouchers

class GenTest : public PzWin3Test {
protected:
    // Name of the work table with the source vouchers, as returned by makeSourceVouchers. The
    // other helpers need it, so makeSource has to run before them.
    QString table;

    void makeSource(int mode)
    {
        scope = openCall(mode);
        table = test::makeSourceVouchers(*conn, st->station(), st->sys->CurUser().Name);
        conn->Execute(QStringLiteral("INSERT INTO %1 (ioutperiod, coutsign, coutno_id, inid, cCashItem, md, mc) VALUES (3, 'ZZ', 'T3', 1, '01', ?, 0)")
                          .arg(pzc().tmpWbVouchCash),
                      {Money::parse("20").toDb()});
        // Period, type and number are still blank or 0, since the voucher has not been numbered.
        // Until then the row is tied to it by the outside period, type and number.
        conn->Execute(QStringLiteral("INSERT INTO %1 (iperiod, csign, ino_id, inid, ioutperiod, coutsign, coutno_id) VALUES (0, '', 0, 2, 3, 'ZZ', 'T1')")
                          .arg(pzc().tmpWbCodeRemark));
    }
    // "coutno_id iflag ino_id" of the first source line of each voucher.
    QStringList marks()
    {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT coutno_id, iflag, ino_id FROM %1 WHERE inid = 1 ORDER BY coutno_id").arg(table));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.str("coutno_id") + QLatin1Char(' ') + (rs.isNull("iflag") ? QStringLiteral("-") : rs.str("iflag")) + QLatin1Char(' ') +
                       rs.str("ino_id");
        return out;
    }
    // The vouchers are listed after the call is open and before the window loads, because load()
    // shows the first of them.
    void openOnSource(int mode)
    {
        openWindow(mode, [this] { test::listSourceVouchers(*conn, table); });
    }
};

TEST_F(GenTest, BatchOfTransferVouchersIsNumberedMarkedBackAndAFailureLeavesTheOthers)
{
    makeSource(ModeTransfer);
    // Runs without a window. T2 fails, yet T3 after it is still generated, and it gets number 2:
    // the failure neither stops the batch nor uses up a number.
    const BatchGenResult r = BatchGenerate();
    EXPECT_EQ(r.generated, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(marks(), (QStringList{"T1 1 1", "T2 - ", "T3 1 2"}));
    EXPECT_EQ(keys("GL_accvouch", 3), (QStringList{"1:1", "1:2", "2:1", "2:2"}));
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'T3' AND ino_id = 2 AND ibook = 0 AND cbill = ?",
                    {st->sys->CurUser().Name}), 2);
    EXPECT_EQ(keys("GL_CashTable", 3), QStringList{"2:1"});
    EXPECT_EQ(keys("GL_CodeRemark", 3), QStringList{"1:2"});
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE md IS NULL OR mc IS NULL OR nd_s IS NULL OR nc_s IS NULL"), 0);
    // Both control tables have to be empty again at the end, although one voucher of the batch
    // failed on the way.
    EXPECT_EQ(count("SELECT count(*) FROM GL_mvcontrol") + count("SELECT count(*) FROM GL_mvocontrol"), 0);
}

TEST_F(GenTest, RefusedSaveEventRollsThatVoucherBackInOutsideEntry)
{
    makeSource(ModeOutEntry);
    // The event refuses through its second argument, and only for T3. Together with T2, which
    // fails by itself, that makes two failures.
    pzg().saveEvent = [](DbRecordset& rs, bool& ok) { ok = rs.str(QStringLiteral("coutno_id")) != QLatin1String("T3"); };
    const BatchGenResult r = BatchGenerate();
    EXPECT_EQ(r.generated, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(marks(), (QStringList{"T1 1 1", "T2 - ", "T3 - "}));
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'T3'"), 0);
    // T3 is the only source voucher with a cash-flow row, so an empty table shows that the refusal
    // undid that row too and not just the lines.
    EXPECT_EQ(count("SELECT count(*) FROM GL_CashTable"), 0);
}

TEST_F(GenTest, WindowSavesTheShownVoucherThenTheRestInOneGo)
{
    makeSource(ModeTransfer);
    openOnSource(ModeTransfer);
    ASSERT_EQ(pzc().head.coutno_id, QStringLiteral("T1"));
    run("menuSave");
    EXPECT_EQ(marks().value(0), QStringLiteral("T1 1 1")) << messages().join('|').toStdString();
    EXPECT_EQ(w->bill()->Stamp(), 4);
    EXPECT_EQ(w->bill()->HeadText(2), QStringLiteral("0001"));
    run("menuSave");
    EXPECT_EQ(lastMessage(), QStringLiteral("此凭证已生成"));
    // Still the two lines of T1: the second save was refused and did not store the voucher again.
    EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch"), 2);

    QString summary;
    setModalRunner([&summary](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmInfor*>(d)) summary = f->Label1->text();
        return QDialog::Accepted;
    });
    run("menuSaves");
    // T1 has been saved, so two are open: T3 succeeds and T2 fails. The summary has to add up, one
    // and one out of two.
    EXPECT_TRUE(summary.contains(QStringLiteral("本次共有[ 2 ]张未生成凭证"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("本次生成成功的凭证有[ 1 ]张")));
    EXPECT_TRUE(summary.contains(QStringLiteral("本次未能生成的凭证有[ 1 ]张")));
    EXPECT_EQ(marks(), (QStringList{"T1 1 1", "T2 - ", "T3 1 2"}));
    summary.clear();
    // Without the failing T2 every source voucher left has been generated, so the command stops
    // with a message and does not start a run.
    conn->Execute(QStringLiteral("DELETE FROM %1 WHERE coutno_id = 'T2'").arg(table));
    run("menuSaves");
    EXPECT_EQ(lastMessage(), QStringLiteral("没有未生成的凭证,不需生成!"));
}

// The table holds a row per line: Next and Last are offered only when another voucher follows.
TEST_F(GenTest, GeneratedVouchersOfferNextAndLastOnlyWhenAnotherFollows)
{
    makeSource(ModeTransfer);
    openOnSource(ModeTransfer);
    ASSERT_EQ(pzc().head.coutno_id, QStringLiteral("T1"));
    EXPECT_FALSE(w->action(QStringLiteral("Key11"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("Key13"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("Key14"))->isEnabled());
    run("menuLast");
    EXPECT_EQ(pzc().head.coutno_id, QStringLiteral("T3"));
    // Only the window is destroyed. The scope stays, so the source table survives and the next
    // window opens on what is left in it.
    pzg().window = nullptr;
    w.reset();

    // One voucher of two lines.
    conn->Execute(QStringLiteral("DELETE FROM %1 WHERE coutno_id <> 'T1'").arg(table));
    openOnSource(ModeTransfer);
    ASSERT_EQ(pzc().head.coutno_id, QStringLiteral("T1"));
    // Two rows remain, but they are lines of one voucher. Counting rows would wrongly offer a next
    // voucher, so all stepping actions are expected to be off, in the menu and on the bar.
    for (const char* k : {"menuFirst", "menuPrev", "menuNext", "menuLast", "Key11", "Key12", "Key13", "Key14"})
        EXPECT_FALSE(w->action(QString::fromLatin1(k))->isEnabled()) << k;
}

// While a voucher is generated the panel names its line, type and number (and its date when
// one voucher is generated); it is gone when the run ends.
TEST_F(GenTest, GenerationPanelNamesTypeAndNumberWhileItRunsAndHidesAfter)
{
    makeSource(ModeOutEntry);
    openOnSource(ModeOutEntry);
    auto* panel = w->findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(panel, nullptr);
    // Reads the label at the moment of the call, so the same helper serves during the run and
    // after it.
    auto text = [this](const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    QStringList seen;
    // The save event fires in the middle of a generation, which makes it the place from which the
    // panel can be observed. It agrees to every voucher, so the run itself is not disturbed.
    pzg().saveEvent = [&](DbRecordset&, bool& ok) {
        ok = true;
        seen << QStringLiteral("%1|%2|%3|%4|%5").arg(panel->isVisible() ? "shown" : "hidden", text("Label1"), text("Label3"), text("Label5"),
                                                     text("Label7"));
    };
    setModalRunner([](QDialog*) -> int { return QDialog::Accepted; });
    run("menuSave");
    EXPECT_EQ(seen, QStringList{QStringLiteral("shown|正在生成凭证的第 2 条分录|2026.03.10|记|0001")}) << messages().join('|').toStdString();
    EXPECT_FALSE(panel->isVisible());
    seen.clear();
    run("menuSaves");
    // The date is blank in a run over several vouchers. There is a single entry, for number 0002:
    // T2 fails before it reaches the save event and leaves no trace here.
    EXPECT_EQ(seen, QStringList{QStringLiteral("shown|正在生成凭证的第 2 条分录||记|0002")}) << messages().join('|').toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(text("Label1").isEmpty());
}

// With manual numbering the number is typed into the header of the generated voucher: a click
// on the number cell (or Tab from the type cell) opens it, F6 generates under the typed number,
// and a number the month already holds is refused with nothing written. Both modes that
// generate.
TEST_F(GenTest, ManualNumberTypedIntoTheHeaderIsTheGeneratedNumber)
{
    for (const int mode : {int(ModeTransfer), int(ModeOutEntry)}) {
        SCOPED_TRACE(mode);
        // The second mode uses the same numbers, so the vouchers of the first must be gone or 26
        // would already be taken. The option for typed numbers is set before the call is opened.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        ui::clearShownMessages();
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bProofSndSprt"), QStringLiteral("True"));
        makeSource(mode);
        openOnSource(mode);
        ASSERT_EQ(pzc().head.coutno_id, QStringLiteral("T1"));
        PZBill* b = w->bill();
        // Keys are sent to whichever widget has the focus, and there is one only while the window
        // is active.
        QApplication::setActiveWindow(w.get());
        // The number is the second cell of the header, index 1, for clicking and focus, but its
        // text is read with HeadText(2). Row -1 stands for the header in CellActive.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->headRect(1).center());
        ASSERT_TRUE(b->CellActive(1, -1));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, b->editor());
        typeText(focused, QStringLiteral("26"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(marks().value(0), QStringLiteral("T1 1 26")) << messages().join('|').toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE iperiod = 3 AND csign = '记' AND ino_id = 26 AND coutno_id = 'T1'"), 2);
        EXPECT_EQ(b->HeadText(2), QStringLiteral("0026"));
        EXPECT_EQ(b->Stamp(), 4);

        // The last voucher: Tab from the type cell reaches the number; 26 is taken now.
        run("menuLast");
        ASSERT_EQ(pzc().head.coutno_id, QStringLiteral("T3")) << messages().join('|').toStdString();
        ui::clearShownMessages();
        b->HeadFocus(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(b->CellActive(1, -1));
        b->editor()->selectAll();
        typeText(QApplication::focusWidget(), QStringLiteral("26"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // T1 holds 26 in this month, so the same number is refused. The checks below make sure
        // that the refusal left no lines, no mark on the source row and nothing in the control
        // tables.
        EXPECT_EQ(lastMessage(), QStringLiteral("该凭证号已存在"));
        EXPECT_EQ(marks().value(2), QStringLiteral("T3 - ")) << messages().join('|').toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'T3'"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM GL_mvcontrol") + count("SELECT count(*) FROM GL_mvocontrol"), 0);
        // Another number goes through, typed full-width.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->headRect(1).center());
        // Selecting all makes the typed digit replace the refused number that is still in the
        // cell.
        b->editor()->selectAll();
        typeText(QApplication::focusWidget(), QStringLiteral("７"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // The full-width digit is stored as the plain number 7. Being lower than the 26 already
        // used does not matter; a typed number only has to be free.
        EXPECT_EQ(marks().value(2), QStringLiteral("T3 1 7")) << messages().join('|').toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'T3' AND ino_id = 7"), 2);

        setModalRunner([](QDialog*) -> int { return QDialog::Accepted; });
        // Does by hand what TearDown does after a test, so that the next mode begins without a
        // window, record set or call from this one. The runner stays in place until the window is
        // gone.
        pzg().window = nullptr;
        w.reset();
        pzg().zzRst = DbRecordset();
        pzg().hasZzRst = false;
        scope.reset();
        setModalRunner({});
    }
}

TEST_F(GenTest, ClosingWithUnsavedTransferVouchersListsThemAndAsks)
{
    makeSource(ModeTransfer);
    openOnSource(ModeTransfer);
    QString label;
    QStringList heads, rows;
    bool gridShown = false;
    // Reads the dialog's text and grid while it exists, since the widgets are not available after
    // the command returns.
    setModalRunner([&](QDialog* d) -> int {
        if (auto* f = qobject_cast<frmInfor*>(d)) {
            label = f->Label1->text();
            gridShown = !f->MSFlexGrid1->isHidden();
            for (int c = 0; c < f->MSFlexGrid1->columnCount(); ++c) heads << f->MSFlexGrid1->horizontalHeaderItem(c)->text();
            for (int r = 0; r < f->MSFlexGrid1->rowCount(); ++r)
                rows << f->MSFlexGrid1->item(r, 0)->text() + QLatin1Char(' ') + f->MSFlexGrid1->item(r, 1)->text() + QLatin1Char(' ') +
                            f->MSFlexGrid1->item(r, 2)->text();
        }
        return QDialog::Accepted;
    });
    int answer = ui::vbNo;
    // The answer is captured by reference, so changing the variable later changes the reply
    // without a new script.
    ui::setMessageScript([&answer](const ui::ShownMessage&) { return answer; });
    // No must veto the closing and leave the window as it was. The list is sorted by date, so T2,
    // dated 2030, comes after T3.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(label, QStringLiteral("还有 3 张凭证没保存"));
    EXPECT_TRUE(gridShown);
    EXPECT_EQ(heads, (QStringList{"制单日期", "业务类型", "业务号"}));
    EXPECT_EQ(rows, (QStringList{"2026.03.10 ZZ T1", "2026.03.10 ZZ T3", "2030.01.01 ZZ T2"}));
    EXPECT_EQ(lastMessage(), QStringLiteral("还有没保存的凭证,是否退出?"));
    answer = ui::vbYes;
    EXPECT_TRUE(w->close());
}

TEST(LimitText, CountsTwoBytesForAChineseCharacter)
{
    // The two letters take two bytes and 冲 two more, which fills the limit of 4, so 销 is dropped.
    // A text shorter than the limit comes back unchanged.
    EXPECT_EQ(LimitText(QStringLiteral("ab冲销"), 4), QStringLiteral("ab冲"));
    EXPECT_EQ(LimitText(QStringLiteral("abc"), 60), QStringLiteral("abc"));
}

TEST_F(PzWin3Test, EmptyNumberTextFollowsTheUsedNumbers)
{
    auto s = openCall();
    const QString L = QStringLiteral("本期间未使用的空凭证号为：");
    // With no voucher in the month the first ten numbers are listed, without leading zeros, and
    // everything from 11 is summed up.
    EXPECT_EQ(EmptyNumbersText("记", 3), L + "记-1，记-2，记-3，记-4，记-5，记-6，记-7，记-8，记-9，记-10，及记-11以上的空号。");
    for (int n : {1, 2, 5}) stored(3, n, 0, {line(1, "1001", "1", "0")});
    // With 1, 2 and 5 in use the gaps 3 and 4 are named, padded to four digits, and the free range
    // begins at 6, one above the highest number. Period 0 is no month and gets a message of its
    // own.
    EXPECT_EQ(EmptyNumbersText("记", 3), L + "记-0003，记-0004，及记-0006以上的空号。");
    EXPECT_EQ(EmptyNumbersText("记", 0), QStringLiteral("无此录入的日期月份"));
}

} // namespace

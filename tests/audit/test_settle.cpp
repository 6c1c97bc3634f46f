// Settlement content of a shown voucher: which lines, the cell checks, the write and the signature.
#include "AuditFixture.h"

#include "voucher/window/PzSettle.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmSettle.h"
#include "voucher/window/PzSign.h"

#include "RealBoxes.h"
#include "StationRace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace gl;
using namespace gl::pz;

namespace {

class SettleTest : public test::AuditTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    void showVoucher(int no)
    {
        pzg().sys = cashier->session;
        scope = std::make_unique<PzCallScope>(cashier->session, QStringLiteral("GL"), QStringLiteral("GL0203"));
        pzc().mode = ModeSign;
        scope->createWorkTables();
        head().ibook = 0;
        head().iperiod = 3;
        head().isignseq = 1;
        head().ino_id = no;
        ASSERT_TRUE(LoadVoucher());
    }
    void TearDown() override
    {
        scope.reset();
        AuditTest::TearDown();
    }
    // Voucher 1: the bank line 100201 and an expense line; method Z1 is a last-grade one.
    VoucherKey bankVoucher()
    {
        conn->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, bSSEnd) VALUES ('Z1', '现金支票', 1)"));
        return addVoucher(3, 1, maker(), {{QStringLiteral("100201"), QStringLiteral("100"), QStringLiteral("0")},
                                          {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("100")}});
    }
    // The settlement dialog on the voucher shown, with the method typed into the bank line's
    // cell as the cashier does: the cursor on the cell, the keys (the first opens the editor), Tab.
    std::unique_ptr<frmSettle> typedMethod(const QString& code)
    {
        auto dlg = std::make_unique<frmSettle>();
        dlg->show();
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        LineGrid* g = dlg->SuperGrid1;
        EXPECT_EQ(g->rowCount(), 1);
        g->setFocus();
        g->setCurrentCell(0, 4);
        QTest::keyClicks(g, code.left(1));
        QWidget* ed = QApplication::focusWidget();
        EXPECT_TRUE(ed && ed != g);
        if (!ed) return dlg;
        QTest::keyClicks(ed, code.mid(1));
        QTest::keyClick(ed, Qt::Key_Tab);
        EXPECT_EQ(g->item(0, 4)->text(), code);
        return dlg;
    }
    // Enter on the focused 确定; "" when the dialog closed as done, else the last message.
    static QString pressOk(frmSettle& dlg)
    {
        ui::clearShownMessages();
        dlg.cmdOk->setFocus();
        QTest::keyClick(dlg.cmdOk, Qt::Key_Return);
        if (!dlg.isVisible() && dlg.result() == QDialog::Accepted) return {};
        return ui::shownMessages().isEmpty() ? QStringLiteral("(no message)") : ui::shownMessages().last().text;
    }
    QStringList storedLines()
    {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ccode, csettle, ccashier FROM GL_accvouch WHERE iperiod = 3 AND ino_id = 1 ORDER BY inid"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.str("ccode") + QLatin1Char('/') + rs.str("csettle") + QLatin1Char('/') + rs.str("ccashier");
        return out;
    }
};

// A refused cell of the settlement content stays in edit with the typed text, the cursor in it,
// whether left by Tab or by Enter: one refusal on the real box (answered with Enter), nothing
// put into the cell. 确定 with the refused text still in the cell is refused as well and signs
// nothing.
TEST_F(SettleTest, RefusedSettlementCellStaysInEditWithTheTypedText)
{
    bankVoucher();
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET dt_date = ? WHERE inid = 1"), {QDate(2026, 3, 1)});
    struct Row {
        int col;
        const char* typed;
        Qt::Key key;
        const char* refusal;
    };
    const Row rows[] = {
        {7, "2026.03.11", Qt::Key_Tab, "发生日期不能大于制单日期!"},   // the voucher is of 2026.03.10
        {7, "2026.03.11", Qt::Key_Return, "发生日期不能大于制单日期!"},
        {7, "2026.02.30", Qt::Key_Tab, "非法日期！"},
        {4, "Z9", Qt::Key_Tab, "输入的结算方式号不对!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.key == Qt::Key_Tab ? " Tab" : " Enter"));
        showVoucher(1);
        frmSettle dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        LineGrid* g = dlg.SuperGrid1;
        const QString before = g->item(0, r.col)->text();
        g->setFocus();
        g->setCurrentCell(0, r.col);
        const QString typed = QString::fromUtf8(r.typed);
        QTest::keyClicks(g, typed.left(1)); // the first key opens the cell's editor
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(box);
        QTest::keyClicks(box, typed.mid(1));
        {
            RealBoxes boxes({RealBoxes::Enter});
            QTest::keyClick(box, r.key);
            for (int i = 0; i < 20; ++i) QTest::qWait(10);
            EXPECT_EQ(boxes.asked, QStringList{QString::fromUtf8(r.refusal)});
        }
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        QApplication::setActiveWindow(&dlg); // the offscreen platform does not hand the activation back
        QApplication::processEvents();
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(g->currentColumn(), r.col);
        ASSERT_TRUE(g->editing());
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(g->item(0, r.col)->text(), before);

        ui::clearShownMessages();
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(lastMessage(), QString::fromUtf8(r.refusal));
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("100201//"), QStringLiteral("5001//")}));
        scope.reset();
    }
}

// What another station does to the voucher while the cashier fills its settlement content:
// a change saved since the window loaded it refuses 确定 (nothing written, nothing signed, the
// window reads the stored voucher again); a station holding the voucher (changing it in the
// entry window) refuses it as it refuses a signature, and once it lets go the same 确定 signs.
TEST_F(SettleTest, SettlementKeepsToWhatAnotherStationDoesToTheVoucher)
{
    const VoucherKey k = bankVoucher();
    const QString changeBankLine = QStringLiteral("UPDATE GL_accvouch SET ccode = '1001', md = md + 10000, iverno = coalesce(iverno, 0) + 1 "
                                                  "WHERE iperiod = 3 AND ino_id = 1 AND inid = 1");
    {
        SCOPED_TRACE("a change saved meanwhile");
        showVoucher(1);
        auto dlg = typedMethod(QStringLiteral("Z1"));
        conn->Execute(changeBankLine);
        EXPECT_EQ(pressOk(*dlg), ChangedMeanwhileText());
        EXPECT_TRUE(ui::shownMessages().last().text.contains(QStringLiteral("已被其他操作员修改")));
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("1001//"), QStringLiteral("5001//")}));
        EXPECT_TRUE(head().ccashier.isEmpty());
        // The window holds the stored voucher again.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT ccode FROM %1 WHERE inid = 1").arg(pzc().tmpAccVouch)).toString(), QStringLiteral("1001"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
        scope.reset();
    }
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode = '100201' WHERE inid = 1"));
    {
        SCOPED_TRACE("another station holds the voucher");
        showVoucher(1);
        auto dlg = typedMethod(QStringLiteral("Z1"));
        test::Station other(db.settings());
        ASSERT_TRUE(other.session->lockVouch(3, QStringLiteral("记"), 1, QStringLiteral("GL0201")));
        const QString refused = pressOk(*dlg);
        EXPECT_TRUE(refused.startsWith(QStringLiteral("该凭证已被别的用户锁定,请稍候再试...\r\n锁定者：工作站["))) << refused.toStdString();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("100201//"), QStringLiteral("5001//")}));
        // A signature is refused with the same text.
        pzg().sys = cashier->session;
        ui::clearShownMessages();
        EXPECT_EQ(signVoucher(*cashier->session, k, false, QStringLiteral("GL0203")), PzResult::Refused);
        EXPECT_EQ(lastMessage(), refused);
        other.session->unlockVouch(3, QStringLiteral("记"), 1, false);
        EXPECT_EQ(pressOk(*dlg), QString());
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("100201/Z1/李四"), QStringLiteral("5001//李四")}));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
        scope.reset();
    }
}

// The settlement's 确定 at the same moment as another station's save of the bank line, a third
// connection holding the lines: one of the two writes, the other is refused; never a method
// on a line changed after it was read, never a changed voucher signed. The save waited first
// and goes first on PostgreSQL; SQLite may take the settlement first.
TEST_F(SettleTest, SettlementAtTheSameMomentAsAnotherStationsSaveIsRefused)
{
    bankVoucher();
    showVoucher(1);
    auto dlg = typedMethod(QStringLiteral("Z1"));
    auto otherSave = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        const int ver = c->scalar(QStringLiteral("SELECT coalesce(iverno, 0) FROM GL_accvouch WHERE iperiod = 3 AND ino_id = 1 AND inid = 1")).toInt();
        readDone();
        DbTransaction tr(*c);
        const qint64 n = c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode = '1001', iverno = coalesce(iverno, 0) + 1 "
                                                   "WHERE iperiod = 3 AND ino_id = 1 AND inid = 1 AND coalesce(iverno, 0) = ?"),
                                    {ver});
        tr.commit();
        return n > 0 ? QString() : QStringLiteral("changed meanwhile");
    };
    const test::RaceResult r = test::raceSavesAfter(db, QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = 3 AND ino_id = 1"), {},
                                                    otherSave, acc(), [&] { return pressOk(*dlg); });
    if (r.a.isEmpty()) {
        EXPECT_FALSE(test::usingPostgres());
        EXPECT_EQ(r.b, QStringLiteral("changed meanwhile"));
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("100201/Z1/李四"), QStringLiteral("5001//李四")}));
    } else {
        EXPECT_EQ(r.a, ChangedMeanwhileText());
        EXPECT_EQ(r.b, QString());
        EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("1001//"), QStringLiteral("5001//")}));
    }
}

TEST_F(SettleTest, BankAndCurrentAccountLinesAreFilledAndTheVoucherSigned)
{
    conn->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, bSSEnd) VALUES ('Z1', '现金支票', 1), ('Z2', '转账', 0)"));
    addVoucher(3, 1, maker(), {{QStringLiteral("100201"), QStringLiteral("100"), QStringLiteral("0")},
                               {QStringLiteral("1122"), QStringLiteral("0"), QStringLiteral("60")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("40")}});
    showVoucher(1);
    QList<SettleRow> rows = settleRows(false);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ccode, QStringLiteral("100201"));
    EXPECT_EQ(rows[1].flag, 1); // the credit line

    const QString date = head().cdate_text; // 2026.03.10
    const struct { int row, col; const char* text; const char* message; } cases[] = {
        {1, 4, "Z1", "非银行科目不能填结算方式!"}, {0, 4, "Z9", "输入的结算方式号不对!"}, {0, 4, "Z2", "结算方式非末级!"},
        {0, 4, "Z1", ""}, {0, 4, "", ""}, {0, 7, "2026.02.30", "非法日期！"}, {0, 7, "2026.03.11", "发生日期不能大于制单日期!"},
        {0, 7, "2026.03.10", ""}, {1, 6, "ZP-001", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(checkSettleCell(rows[c.row], c.col, QString::fromUtf8(c.text), date), QString::fromUtf8(c.message)) << c.text;

    rows[0].csettle = QStringLiteral("Z1");
    rows[0].cn_id = QStringLiteral("ZP'001");
    rows[0].dt_date = QStringLiteral("2026.03.10");
    rows[1].cn_id = QString(); // a cleared cell writes NULL
    ASSERT_EQ(saveSettlement(rows), SettleSave::Saved);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cn_id FROM GL_accvouch WHERE inid = 1")).toString(), QStringLiteral("ZP'001"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT dt_date FROM GL_accvouch WHERE inid = 1")).toDate(), QDate(2026, 3, 10));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT cn_id FROM GL_accvouch WHERE inid = 2")).isNull());
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier", QStringLiteral("李四")), 3);
    EXPECT_EQ(head().ccashier, QStringLiteral("李四"));
    // Only lines still lacking content: the customer line lacks its bill number.
    EXPECT_EQ(settleRows(true).size(), 1);
    // Signed meanwhile: the second save writes nothing.
    QString error;
    EXPECT_EQ(saveSettlement(rows, &error), SettleSave::Failed);
    EXPECT_EQ(error, QStringLiteral("当前凭证已签字，不能进行修改！"));
}

TEST_F(SettleTest, VoucherWithoutSuchLinesClosesWithoutSigning)
{
    addCash(3, 1, maker());
    showVoucher(1);
    frmSettle dlg;
    EXPECT_EQ(dlg.SuperGrid1->rowCount(), 0);
    EXPECT_TRUE(dlg.ok());
    EXPECT_TRUE(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier").isNull());
}

// The keys of the settlement dialog, one table: Esc and 取消 leave without writing or signing,
// Enter presses the focused button, F2 on a settlement-method cell opens its pick list (Enter
// there takes the method) and does nothing on the other cells.
TEST_F(SettleTest, EachKeyOfTheSettlementDialogDoesWhatItsButtonDoes)
{
    conn->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, bSSEnd) VALUES ('Z1', '现金支票', 1)"));
    addVoucher(3, 1, maker(), {{QStringLiteral("100201"), QStringLiteral("100"), QStringLiteral("0")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("100")}});
    int picks = 0;
    QString picked;
    setModalRunner([&](QDialog* d) -> int {
        if (d->objectName() != QLatin1String("frmSign")) return QDialog::Rejected;
        ++picks;
        auto* list = d->findChild<QListWidget*>(QStringLiteral("List1"));
        if (list && list->currentItem()) picked = list->currentItem()->text().section(QStringLiteral("  "), 0, 0);
        QTest::keyClick(d, Qt::Key_Return); // the method the list stands on
        return d->result();
    });
    struct Row {
        const char* name;
        const char* focus; // "grid" (on the cell of column), or a button
        int column;
        Qt::Key key;
        bool closes;
        bool signedAfter; // the voucher signed by the cashier
        int picks;        // pick lists shown
        bool methodPicked; // the row's settlement-method cell holds the method picked (else empty)
    };
    const Row rows[] = {
        {"Esc in the grid: 取消", "grid", 6, Qt::Key_Escape, true, false, 0, false},
        {"Enter on 确定", "cmdOk", 0, Qt::Key_Return, true, true, 0, false},
        {"Enter on 取消", "cmdCancel", 0, Qt::Key_Return, true, false, 0, false},
        {"Esc on 确定: 取消", "cmdOk", 0, Qt::Key_Escape, true, false, 0, false},
        {"F2 on the method cell: its pick list", "grid", 4, Qt::Key_F2, false, false, 1, true},
        {"F2 on the bill number: nothing", "grid", 6, Qt::Key_F2, false, false, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = NULL, csettle = NULL"));
        showVoucher(1);
        picks = 0;
        picked.clear();
        frmSettle dlg;
        ASSERT_EQ(dlg.SuperGrid1->rowCount(), 1);
        dlg.show();
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        QWidget* target = nullptr;
        if (QString::fromLatin1(r.focus) == QLatin1String("grid")) {
            dlg.SuperGrid1->setCurrentCell(0, r.column);
            target = dlg.SuperGrid1;
        } else {
            target = dlg.findChild<QPushButton*>(QString::fromLatin1(r.focus));
        }
        ASSERT_TRUE(target);
        target->setFocus();
        ui::clearShownMessages();
        QTest::keyClick(target, r.key);
        EXPECT_EQ(!dlg.isVisible(), r.closes);
        EXPECT_EQ(picks, r.picks);
        // The picked method stands in the cell's editor, to be checked as the cursor leaves it.
        QLineEdit* box = dlg.SuperGrid1->editing() ? dlg.SuperGrid1->cellEditor()->findChild<QLineEdit*>() : nullptr;
        EXPECT_EQ(box ? box->text() : dlg.SuperGrid1->item(0, 4)->text(), r.methodPicked ? picked : QString());
        if (r.methodPicked) { EXPECT_FALSE(picked.isEmpty()); }
        EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier", QStringLiteral("李四")), r.signedAfter ? 2 : 0);
        scope.reset();
    }
    setModalRunner({});
}

} // namespace

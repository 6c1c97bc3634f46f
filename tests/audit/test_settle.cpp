// Settlement content of a shown voucher: which lines, the cell checks, the write and the signature.
#include "AuditFixture.h"

#include "voucher/window/PzSettle.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmSettle.h"

#include <QApplication>
#include <QCheckBox>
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
};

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
    ASSERT_TRUE(saveSettlement(rows));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cn_id FROM GL_accvouch WHERE inid = 1")).toString(), QStringLiteral("ZP'001"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT dt_date FROM GL_accvouch WHERE inid = 1")).toDate(), QDate(2026, 3, 10));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT cn_id FROM GL_accvouch WHERE inid = 2")).isNull());
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier", QStringLiteral("李四")), 3);
    EXPECT_EQ(head().ccashier, QStringLiteral("李四"));
    // Only lines still lacking content: the customer line lacks its bill number.
    EXPECT_EQ(settleRows(true).size(), 1);
    // Signed meanwhile: the second save writes nothing.
    QString error;
    EXPECT_FALSE(saveSettlement(rows, &error));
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
        EXPECT_EQ(dlg.SuperGrid1->item(0, 4)->text(), r.methodPicked ? picked : QString());
        if (r.methodPicked) { EXPECT_FALSE(picked.isEmpty()); }
        EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccashier", QStringLiteral("李四")), r.signedAfter ? 2 : 0);
        scope.reset();
    }
    setModalRunner({});
}

} // namespace

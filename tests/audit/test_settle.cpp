// Settlement content of a shown voucher: which lines, the cell checks, the write and the signature.
#include "AuditFixture.h"

#include "voucher/window/PzSettle.h"
#include "voucher/window/frmSettle.h"

#include <QCheckBox>
#include <QTableWidget>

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

} // namespace

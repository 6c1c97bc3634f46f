// Outside entry: the rows an outside system sent, put right before the window opens, and
// their memo data copied into the call's outside memo table.
#include "VoucherFixture.h"

#include "platform/db/Ddl.h"

using namespace gl;
using namespace gl::test;

namespace {

// The platform session with an interchange table of the test's own.
class OutsideSession : public pz::PlatformSession {
public:
    using PlatformSession::PlatformSession;
    // Reads the member at the time of the call, so a test can change the table name while the
    // session is already in use.
    QString outVouchTable() override { return table; }
    QString table = QStringLiteral("GL_OutVouchT");
};

// One row as an outside system would send it. A null bill stands for the current operator, an
// invalid QVariant is stored as NULL, and flag 1 marks a voided row.
struct OutRow {
    const char* sys;
    const char* bill;     // cbill
    QVariant period;      // ioutperiod
    QDate billDate;       // doutbilldate
    const char* no;       // coutno_id
    int inid;
    const char* code;
    QVariant flag;        // iflag
    const char* memo;
};

// Adds an interchange table and a session pointing to it to the voucher fixture. Tests fill the
// table with add(), open a call with outsideCall() and then run the set-up.
class OutsideTest : public VoucherTest {
protected:
    std::shared_ptr<OutsideSession> out;
    QString me;

    void SetUp() override
    {
        // The base must run first, since the station and the connection used below come from it.
        VoucherTest::SetUp();
        out = std::make_shared<OutsideSession>(st->login.get(), st->sys.get());
        me = st->sys->CurUser().Name;
        TableDef t(QStringLiteral("GL_OutVouchT"));
        // The identity column keeps the order of insertion, which stored() relies on. cMemo1 is
        // the sole memo column, which the last test makes use of.
        t.identity().text("coutsysname", 10).text("cbill", 20).tinyint("iflag").tinyint("ioutperiod")
            .text("coutsign", 20).text("coutno_id", 30).smallint("inid").date("doutbilldate").text("ccode", 15)
            .text("cdigest", 60).money("md").money("mc").text("cMemo1", 60);
        for (const QString& sql : t.createSql(conn->backend())) conn->Execute(sql);
        // Leaves exactly one memo field defined, so the column list of the memo table can be
        // compared as a whole.
        conn->Execute(QStringLiteral("DELETE FROM AutoSetFieldInf"));
        conn->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName) VALUES (?, ?, ?)"),
                      {QStringLiteral("CodeRemark"), QStringLiteral("cMemo1"), QStringLiteral("备查一")});
    }
    void TearDown() override
    {
        // Dropped before the base is torn down, while the connection can still be used.
        conn->dropTable(QStringLiteral("GL_OutVouchT"));
        VoucherTest::TearDown();
    }

    // Sign XS, digest and zero amounts are the same for all rows, so rows differ just in what the
    // tests look at. A null bill is replaced by the current user's name.
    void add(const OutRow& r)
    {
        conn->Execute(QStringLiteral("INSERT INTO GL_OutVouchT (coutsysname, cbill, iflag, ioutperiod, coutsign, coutno_id, inid, "
                                     "doutbilldate, ccode, cdigest, md, mc, cMemo1) VALUES (?, ?, ?, ?, 'XS', ?, ?, ?, ?, '销售', 0, 0, ?)"),
                      {QString::fromUtf8(r.sys), r.bill ? QVariant(QString::fromUtf8(r.bill)) : QVariant(me), r.flag, r.period,
                       QString::fromUtf8(r.no), r.inid, r.billDate, QString::fromUtf8(r.code), QString::fromUtf8(r.memo)});
    }

    // The scope is built on the session of this fixture, not the station's own, so the set-up
    // reads the test's table. The mode is set once the call is open because it is part of the
    // call's state.
    std::unique_ptr<pz::PzCallScope> outsideCall(const QString& sys)
    {
        auto scope = std::make_unique<pz::PzCallScope>(out, sys, QStringLiteral("*GL0201"));
        pz::pzc().mode = pz::ModeOutEntry;
        return scope;
    }

    // "period code" of each stored row, in row order.
    QStringList stored()
    {
        // A missing period is shown as "-", which keeps NULL apart from 0. An untouched row reads
        // "- 库存现金" and a corrected one "3 1001".
        QStringList s;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ioutperiod, ccode FROM GL_OutVouchT ORDER BY i_id"));
        for (; !rs.Eof(); rs.MoveNext())
            s << (rs.isNull("ioutperiod") ? QStringLiteral("-") : rs.str("ioutperiod")) + QLatin1Char(' ') + rs.str("ccode");
        return s;
    }
};

} // namespace

TEST_F(OutsideTest, RowsOfTheOperatorGetThePeriodOfTheirDateAndTheChartsCode)
{
    const QDate mar10(2026, 3, 10);
    add({"AR", nullptr, QVariant(), mar10, "0001", 1, "库存现金", {}, "甲"});        // period missing, account by name
    add({"AR", nullptr, 13, mar10, "0001", 2, "1002", {}, "乙"});                   // period out of range
    add({"AR", nullptr, 3, mar10, "0002", 1, "1001", {}, ""});                      // nothing to change
    add({"AR", "someone", QVariant(), mar10, "0003", 1, "库存现金", {}, ""});       // another operator's row
    add({"AR", nullptr, QVariant(), mar10, "0004", 1, "库存现金", 1, ""});          // voided
    add({"AP", nullptr, QVariant(), mar10, "0005", 1, "库存现金", {}, ""});         // another system

    auto scope = outsideCall(QStringLiteral("AR"));
    ASSERT_TRUE(pz::OutsideEntrySetUp(QStringLiteral("AR"))) << lastMessage().toStdString();
    // The first row gets period 3 from March 10 and code 1001 for the account name; the second has
    // 13 replaced by 3. The last three keep their missing period and account name, because they
    // belong to another operator, are voided or come from AP.
    EXPECT_EQ(stored(), (QStringList{"3 1001", "3 1002", "3 1001", "- 库存现金", "- 库存现金", "- 库存现金"}));
    EXPECT_EQ(pz::pzc().vouchTemp, QStringLiteral("GL_OutVouchT"));
    DbRecordset& rs = pz::pzg().zzRst;
    // Three of the six rows belong to this call. The set-up leaves the record set on the first of
    // them, already with the corrected values.
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.integer("ioutperiod"), 3);
    EXPECT_EQ(rs.str("ccode"), QStringLiteral("1001"));
}

TEST_F(OutsideTest, RefusalsLeaveTheTableAsItWas)
{
    auto scope = outsideCall(QStringLiteral("AR"));
    // With no rows for this operator there is nothing to enter, so the set-up refuses.
    EXPECT_FALSE(pz::OutsideEntrySetUp(QStringLiteral("AR")));
    EXPECT_EQ(lastMessage(), QStringLiteral("在外部凭证表中没有当前操作员传送的记录"));

    // A period that contradicts the bill date, after a row the set-up already put right.
    add({"AR", nullptr, QVariant(), QDate(2026, 3, 10), "0001", 1, "库存现金", {}, ""});
    // The period 4 is valid in itself but contradicts a bill date in March. Unlike a missing or
    // out-of-range period, it is refused and not corrected.
    add({"AR", nullptr, 4, QDate(2026, 3, 20), "0002", 1, "1001", {}, ""});
    EXPECT_FALSE(pz::OutsideEntrySetUp(QStringLiteral("AR")));
    EXPECT_EQ(lastMessage(), QStringLiteral("在外部凭证表中的记录期间与制单日期不一致\r[ 2026.03.20 - XS - 0002 ]"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
    // The first row could be corrected, yet it is unchanged after the refusal of the second. The
    // set-up changes either the whole batch or nothing.
    EXPECT_EQ(stored(), (QStringList{"- 库存现金", "4 1001"}));

    // A row without a bill date has no period the window could show.
    conn->Execute(QStringLiteral("DELETE FROM GL_OutVouchT"));
    // An invalid QDate is stored as NULL, so the missing period cannot be derived from it.
    add({"AR", nullptr, QVariant(), QDate(), "0009", 1, "1001", {}, ""});
    EXPECT_FALSE(pz::OutsideEntrySetUp(QStringLiteral("AR")));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("在外部凭证表中的记录期间与制单日期不一致")));

    // The set-up answers a text that is not a single table name as a missing table, with a message
    // instead of a database error.
    out->table = QStringLiteral("GL_OutVouchT; DROP TABLE code");
    EXPECT_FALSE(pz::OutsideEntrySetUp(QStringLiteral("AR")));
    EXPECT_EQ(lastMessage(), QStringLiteral("外部凭证表不存在"));
}

TEST_F(OutsideTest, MemoRowsOfTheCallsVouchersGoToTheOutsideMemoTable)
{
    const QDate mar10(2026, 3, 10);
    add({"AR", nullptr, 3, mar10, "0001", 1, "1001", {}, "合同A"});
    add({"AR", nullptr, 3, mar10, "0001", 2, "1002", {}, "合同B"});
    add({"AR", "someone", 3, mar10, "0001", 1, "1001", {}, "别人的"});
    add({"AP", nullptr, 3, mar10, "0001", 1, "1001", {}, "应付的"});
    add({"AR", nullptr, 3, mar10, "0007", 1, "1001", 1, "作废的"});

    // AR has rows to copy; FA has none and is a system whose memo data is not taken over.
    for (const char* sys : {"AR", "FA"}) {
        SCOPED_TRACE(sys);
        auto scope = outsideCall(QString::fromLatin1(sys));
        // For FA the set-up finds no rows and returns false, which is accepted here so that the
        // work tables can still be checked.
        ASSERT_TRUE(pz::OutsideEntrySetUp(QString::fromLatin1(sys)) || QByteArray(sys) == "FA");
        // Set by hand because FA did not get through the set-up. It must be in place before
        // createWorkTables(), which reads the memo rows from that table.
        pz::pzc().vouchTemp = QStringLiteral("GL_OutVouchT");
        scope->createWorkTables();
        // The four voucher key columns come first, followed by the memo fields defined in
        // AutoSetFieldInf.
        EXPECT_EQ(pz::pzc().remarkCols, QStringLiteral("iperiod,csign,ino_id,inid,cMemo1"));
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(pz::pzc().tmpWbCodeRemark));
        if (QByteArray(sys) == "FA") {
            EXPECT_EQ(rs.RecordCount(), 0); // only receivables, payables and inventory send memo data
            continue;
        }
        // Of the five rows, the two with 合同A and 合同B remain. The others fail on operator, system
        // or void flag.
        ASSERT_EQ(rs.RecordCount(), 2);
        // The key columns hold 0 and empty text at this point. Until they are filled, ioutperiod,
        // coutsign, coutno_id and inid tie a memo row to its voucher line.
        EXPECT_EQ(rs.integer("iperiod"), 0);
        EXPECT_EQ(rs.str("csign"), QString());
        EXPECT_EQ(rs.integer("ino_id"), 0);
        EXPECT_EQ(rs.str("cMemo1"), QStringLiteral("合同A"));
        EXPECT_EQ(rs.integer("ioutperiod"), 3);
        EXPECT_EQ(rs.str("coutsign"), QStringLiteral("XS"));
        EXPECT_EQ(rs.str("coutno_id"), QStringLiteral("0001"));
        rs.MoveNext();
        EXPECT_EQ(rs.str("cMemo1"), QStringLiteral("合同B"));
    }
}

TEST_F(OutsideTest, MemoColumnsTheOutsideTableLacksStayEmpty)
{
    // Defines a second memo field that GL_OutVouchT has no column for. The copy has to leave it
    // out of the select, or the statement would fail.
    conn->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName) VALUES (?, ?, ?)"),
                  {QStringLiteral("CodeRemark"), QStringLiteral("cMemo2"), QStringLiteral("备查二")});
    add({"IA", nullptr, 3, QDate(2026, 3, 10), "0001", 1, "1001", {}, "入库"});
    auto scope = outsideCall(QStringLiteral("IA"));
    ASSERT_TRUE(pz::OutsideEntrySetUp(QStringLiteral("IA")));
    scope->createWorkTables();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cMemo1, cMemo2 FROM %1").arg(pz::pzc().tmpWbCodeRemark));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.str("cMemo1"), QStringLiteral("入库"));
    // The memo table has the column because the field is defined, but its value stays NULL.
    EXPECT_TRUE(rs.isNull("cMemo2"));
}

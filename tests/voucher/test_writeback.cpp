// Writing an outside voucher back into its interchange table: the values written, and a voucher
// that another station generated or removed after this one loaded it.
#include "VoucherFixture.h"
#include "StationRace.h"

#include "platform/db/WorkTable.h"
#include "voucher/PzUtil.h"

using namespace gl;
using namespace gl::test;

namespace {

const QString kTail = QStringLiteral("\r\n由于上述原因凭证未保存，请稍候再试......");

class WriteBackTest : public VoucherTest {
protected:
    QString table;

    void SetUp() override
    {
        VoucherTest::SetUp();
        table = QStringLiteral("tempdb.") + workTableName(QStringLiteral("OutVouch"), st->station());
        conn->Execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM GL_accvouch WHERE 1 = 0").arg(table));
        for (int i = 1; i <= 2; ++i)
            conn->Execute(QStringLiteral("INSERT INTO %1 (csign, doutbilldate, idoc, cbill, coutsysname, ioutperiod, coutsign, coutno_id, inid, "
                                         "cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, bvouchedit, bvouchaddordele, bvouchmoneyhold) "
                                         "VALUES ('记', ?, 0, ?, 'AR', 3, 'S', 'A1', ?, '收款', ?, ?, ?, 0, 0, 0, 0, 0, 1, 1, 0)")
                              .arg(table),
                          {QDate(2026, 3, 12), st->sys->CurUser().Name, i, i == 1 ? QStringLiteral("1001") : QStringLiteral("4001"),
                           (i == 1 ? Money::parse("50") : Money()).toDb(), (i == 2 ? Money::parse("50") : Money()).toDb()});
    }
    void TearDown() override
    {
        conn->Execute(QStringLiteral("DROP TABLE %1").arg(table));
        VoucherTest::TearDown();
    }

    // Loads the outside voucher A1 in outside entry and starts editing it.
    std::unique_ptr<pz::PzCallScope> edit()
    {
        auto scope = openCall(pz::ModeOutEntry, QStringLiteral("AR"));
        pz::pzc().vouchTemp = table;
        outsideKey(QStringLiteral("AR"), 3, QStringLiteral("S"), QStringLiteral("A1"));
        EXPECT_TRUE(pz::LoadVoucher()) << lastMessage().toStdString();
        pz::pzc().state = pz::StateOutShown;
        EXPECT_TRUE(pz::CanModifyVoucher()) << lastMessage().toStdString();
        return scope;
    }
    // The rows of A1 as "inid ccode md/mc iflag".
    QStringList rows()
    {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, ccode, md, mc, iflag FROM %1 WHERE coutno_id = 'A1' ORDER BY inid").arg(table));
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3/%4 %5").arg(rs.integer("inid")).arg(rs.str("ccode"), rs.money("md").toString(2), rs.money("mc").toString(2),
                                                        rs.isNull("iflag") ? QStringLiteral("-") : rs.str("iflag"));
        return out;
    }
    int reservations() { return count(QStringLiteral("SELECT count(*) FROM GL_mvocontrol")); }
};

} // namespace

// Outside entry writes the account's fixed side; an item whose definition has another type than
// text, date, integer or number is left to the table's default.
TEST_F(WriteBackTest, FixedSideAndOnlyTheItemsOfTheFourTypes)
{
    conn->Execute(QStringLiteral("UPDATE code SET cclassany_engl = ? WHERE ccode = '4001'"), {QStringLiteral("贷")});
    struct Item { int n; const char* type; QVariant value; QVariant stored; };
    const QList<Item> items = {{1, "文本", QStringLiteral("甲"), QStringLiteral("甲")},
                               {2, "日期", QDate(2004, 4, 21), QDate(2004, 4, 21)},
                               {3, "整型", 12, 12},
                               {4, "枚举", QStringLiteral("乙"), QVariant()},
                               {5, "", QStringLiteral("丙"), QVariant()}};
    conn->Execute(QStringLiteral("DELETE FROM userdef"));
    for (const Item& i : items)
        if (*i.type)
            conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType) VALUES ('单据体', ?, ?, ?)"),
                          {QStringLiteral("自定义项%1").arg(i.n), QStringLiteral("cDefine%1").arg(i.n), QString::fromUtf8(i.type)});
    auto scope = edit();
    pz::clearWorkTables();
    pz::PzLine debit = line(1, "1001", "80.00", "0", "收款");
    for (const Item& i : items) debit.cDefine[i.n - 1] = i.value;
    pz::storeLine(debit);
    pz::storeLine(line(2, "4001", "50.00", "0", "收款"));    // a debit on the credit-fixed account
    pz::storeLine(line(3, "4001", "0", "130.00", "收款"));
    ASSERT_TRUE(pz::WriteBackVoucher()) << lastMessage().toStdString();

    EXPECT_EQ(rows(), (QStringList{"1 1001 80.00/0.00 -", "2 4001 0.00/-50.00 -", "3 4001 0.00/130.00 -"}));
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = 2").arg(table));
    EXPECT_EQ(rs.str("coutsysver"), QStringLiteral("false"));
    rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = 1").arg(table));
    for (const Item& i : items) {
        const QString col = QStringLiteral("cDefine%1").arg(i.n);
        if (i.stored.isNull())
            EXPECT_TRUE(rs.isNull(col)) << col.toStdString() << " " << rs.str(col).toStdString();
        else if (i.stored.typeId() == QMetaType::QDate)
            EXPECT_EQ(rs.date(col), i.stored.toDate()) << col.toStdString();
        else
            EXPECT_EQ(rs.str(col), i.stored.toString()) << col.toStdString();
    }
    EXPECT_EQ(reservations(), 0);
}

// Removed by its system after this station loaded it: the save says so and brings nothing back.
TEST_F(WriteBackTest, VoucherRemovedMeanwhileIsNotWrittenAgain)
{
    auto scope = edit();
    ASSERT_EQ(reservations(), 1);
    pz::clearWorkTables();
    pz::storeLine(line(1, "1001", "70.00", "0", "收款"));
    pz::storeLine(line(2, "4001", "0", "70.00", "收款"));
    db.company()->Execute(QStringLiteral("DELETE FROM %1 WHERE coutno_id = 'A1'").arg(table));
    ui::clearShownMessages();
    EXPECT_FALSE(pz::WriteBackVoucher());
    ASSERT_EQ(messages(), QStringList{QStringLiteral("当前外部凭证不存在") + kTail});
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(reservations(), 0);
}

// Another station generates the stored voucher from A1 while this one writes its change back.
// Whichever goes first, A1 ends generated: a write-back never makes it waiting for generation
// again (it would be generated twice).
TEST_F(WriteBackTest, GeneratedByAnotherStationMeanwhileStaysGenerated)
{
    auto scope = edit();
    pz::clearWorkTables();
    pz::storeLine(line(1, "1001", "70.00", "0", "收款"));
    pz::storeLine(line(2, "4001", "0", "70.00", "收款"));
    const QString key = QStringLiteral(" WHERE coutsysname = 'AR' AND ioutperiod = 3 AND coutsign = 'S' AND coutno_id = 'A1'");
    const StationWork generate = [&](DbConnectionPtr c, const std::function<void()>& readDone) {
        const bool open = c->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table) + key + QStringLiteral(" AND iflag IS NULL")).toInt() > 0;
        readDone();
        if (!open) return QStringLiteral("此凭证已生成");
        DbTransaction t(*c);
        const qint64 n = c->Execute(QStringLiteral("UPDATE %1 SET iflag = 1, ino_id = 7").arg(table) + key + QStringLiteral(" AND iflag IS NULL"));
        t.commit();
        return n > 0 ? QString() : QStringLiteral("此凭证已生成");
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(db, QStringLiteral("UPDATE %1 SET iflag = iflag").arg(table) + key, {}, generate, *st->sys->AccConn(),
                                        [&] { return pz::WriteBackVoucher() ? QString() : lastMessage(); });
    EXPECT_EQ(r.b, QString());
    const QStringList after = rows();
    if (r.aSaved()) {
        // The change went in first and was generated as it stands.
        EXPECT_EQ(after, (QStringList{"1 1001 70.00/0.00 1", "2 4001 0.00/70.00 1"}));
    } else {
        EXPECT_EQ(r.a, QStringLiteral("此凭证已生成") + kTail);
        EXPECT_EQ(after, (QStringList{"1 1001 50.00/0.00 1", "2 4001 0.00/50.00 1"}));
    }
    EXPECT_EQ(reservations(), 0);
}

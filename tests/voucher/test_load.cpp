/*
 * Runs the voucher call from loading to saving and checks what reaches the work lines and the
 * database. A test opens a call, puts lines or rows in place, loads or saves, and then compares
 * the work lines, the tables or the last message. The call's state in pz::pzc() and the header in
 * pz::head() are shared between these steps, so mode, key, state and options must be set before
 * the function that depends on them. Further tests cover date texts, user-defined values, print
 * templates, work table names and the starting date of a new voucher.
 */
#include "StationRace.h"
#include "VoucherFixture.h"

#include "voucher/PzUtil.h"

#include "platform/db/WorkTable.h"

using namespace gl;
using namespace gl::test;

namespace {
// Puts the loaded lines into one string, so a single comparison covers their order, number and
// content. The strings go into one arg() call, which keeps a percent sign in a digest from being
// taken as a placeholder. The person code brings its own leading blank, so a line without one ends
// at its digest: "1 1001 60.00/0.00 c".
QString shownLines()
{
    QStringList out;
    for (const pz::PzLine& l : pz::readLines())
        out << QStringLiteral("%1 %2 %3/%4 %5%6").arg(l.inid).arg(l.ccode, l.md.toString(2), l.mc.toString(2), l.cdigest,
                                                      l.cperson_id.isEmpty() ? QString() : QStringLiteral(" ") + l.cperson_id);
    return out.join(QStringLiteral("; "));
}
} // namespace

TEST_F(VoucherTest, MergedDisplay)
{
    // The scope must live to the end of the test, because the work lines and pz::pzc() belong to
    // the open call.
    auto scope = openCall();
    pz::PzLine credit = line(2, "4001", "0", "60.00", "z");
    credit.cperson_id = QStringLiteral("P1"); // kept: its group has one line
    pz::PzLine debit = line(3, "1001", "20.00", "0", "c");
    debit.cperson_id = QStringLiteral("P2"); // dropped: its group has three lines
    // The debits 10.00 + 20.00 + 30.00 equal the credit of 60.00, so the voucher balances. The
    // digests come in the order a, c, b, so the merged digest can be told from both the first and
    // the last one.
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "10.00", "0", "a"), credit, debit, line(4, "1001", "30.00", "0", "b")});
    ASSERT_TRUE(pz::SaveVoucher()) << lastMessage().toStdString();
    pz::pzc().merged = true;

    // With iPZDisp 2 the three lines on 1001 become one: 10 + 20 + 30 = 60.00, at the lowest inid
    // 1, with the greatest digest c and no person. The single line on 4001 keeps its place and its
    // person P1.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iPZDisp"), QStringLiteral("2"));
    ASSERT_TRUE(pz::LoadVoucher());
    EXPECT_EQ(shownLines(), QStringLiteral("1 1001 60.00/0.00 c; 2 4001 0.00/60.00 z P1"));

    // The merged flag is still set here. Option value 1 alone brings back the four separate lines,
    // which also shows that the merged load left the stored rows as they were.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iPZDisp"), QStringLiteral("1"));
    ASSERT_TRUE(pz::LoadVoucher());
    EXPECT_EQ(shownLines(), QStringLiteral("1 1001 10.00/0.00 a; 2 4001 0.00/60.00 z P1; 3 1001 20.00/0.00 c P2; 4 1001 30.00/0.00 b"));

    // A voucher deleted meanwhile.
    conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    EXPECT_FALSE(pz::LoadVoucher());
    EXPECT_EQ(lastMessage(), QStringLiteral("当前凭证已不存在"));
    // The failed load must also clear the lines of the previous one, or the window would go on
    // showing a voucher that is gone.
    EXPECT_TRUE(pz::readLines().isEmpty());
}

TEST_F(VoucherTest, GeneratedVoucherIsWrittenBack)
{
    auto scope = openCall(pz::ModeTransfer);
    // The station is part of the table name, so two stations generating vouchers at once do not
    // share a table.
    const QString temp = QStringLiteral("tempdb.") + workTableName(QStringLiteral("VouchTemp"), st->station());
    // A condition that no row meets copies the columns of GL_accvouch without its rows.
    conn->Execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM GL_accvouch WHERE 1 = 0").arg(temp));
    // Two rows make one balanced voucher: row 1 debits 6602 with 5, row 2 credits 4001 with 5.
    // Both carry the same outside key: system GL, period 3, sign 转, number Z1.
    for (int i = 1; i <= 2; ++i)
        conn->Execute(QStringLiteral("INSERT INTO %1 (csign, doutbilldate, idoc, cbill, coutsysname, ioutperiod, coutsign, coutno_id, inid, "
                                     "cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, bvouchedit, bvouchaddordele, bvouchmoneyhold) "
                                     "VALUES (?, ?, -1, ?, 'GL', 3, ?, 'Z1', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 1, 1, 0)").arg(temp),
                      {QStringLiteral("记"), QDate(2026, 3, 31), st->sys->CurUser().Name, QStringLiteral("转"), i, QStringLiteral("结转"),
                       i == 1 ? QStringLiteral("6602") : QStringLiteral("4001"), (i == 1 ? Money::parse("5") : Money()).toDb(),
                       (i == 2 ? Money::parse("5") : Money()).toDb()});
    conn->Execute(QStringLiteral("UPDATE code SET bend = 1 WHERE ccode = '6602'"));
    pz::pzc().vouchTemp = temp;
    // These four values must match the inserted rows, as they are how the load finds the voucher
    // in the table named by vouchTemp.
    outsideKey(QStringLiteral("GL"), 3, QStringLiteral("转"), QStringLiteral("Z1"));
    pz::PzHead& h = pz::head();
    ASSERT_TRUE(pz::LoadVoucher());
    EXPECT_EQ(h.cdate_text, QStringLiteral("2026.03.31"));
    // The state is set by hand to a shown outside voucher before asking to modify it. Permission
    // to modify then leaves one lock row for this station in GL_mvocontrol.
    pz::pzc().state = pz::StateOutShown;
    ASSERT_TRUE(pz::CanModifyVoucher());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvocontrol WHERE cmachine = ?"), {st->station()}), 1);

    // Moved to another month and changed.
    h.cdate_text = QStringLiteral("2026.04.02");
    // Date text and period are separate fields of the header, so a move to April has to set both.
    h.iperiod = 4;
    // The loaded lines must go before the new ones are stored, otherwise inid 1 and 2 would meet
    // the old 5.00 lines.
    pz::clearWorkTables();
    pz::storeLine(line(1, "6602", "8.00", "0", "结转"));
    pz::storeLine(line(2, "4001", "0", "8.00", "结转"));
    ASSERT_TRUE(pz::SaveIfValid(true)) << lastMessage().toStdString();

    // Read back from the generated table itself, since that is where the save has to put the
    // changed voucher.
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, ccode, md, mc, doutbilldate, ioutperiod, coutsysver, ccode_equal FROM %1 "
                                                        "ORDER BY inid").arg(temp));
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows << QStringLiteral("%1 %2 %3/%4 %5 %6 %7 %8").arg(rs.integer("inid")).arg(rs.str("ccode"), rs.money("md").toString(2),
                    rs.money("mc").toString(2), rs.date("doutbilldate").toString(Qt::ISODate)).arg(rs.integer("ioutperiod"))
                    .arg(rs.isNull("coutsysver") ? QStringLiteral("NULL") : rs.str("coutsysver"), rs.str("ccode_equal"));
    // The amounts and the bill date follow the edit, while ioutperiod stays 3 although the date is
    // now in April, because it is part of the outside key. ccode_equal names the opposite account:
    // 4001 on the 6602 row and 6602 on the 4001 row.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 6602 8.00/0.00 2026-04-02 3 NULL 4001"), QStringLiteral("2 4001 0.00/8.00 2026-04-02 3 NULL 6602")}));
    // After the save the header is back on period 3, the period of the outside key, not the 4 set
    // above.
    EXPECT_EQ(h.iperiod, 3);
    // The save gives back the lock taken by CanModifyVoucher.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvocontrol")), 0);
    // Writing back must not also create a voucher in the ledger table.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    conn->Execute(QStringLiteral("DROP TABLE %1").arg(temp));
}

TEST_F(VoucherTest, DateTextsAndUserDefinedItems)
{
    // An empty dotted text marks an input that is no date. ParseDate hands such an input back
    // unchanged, whereas DateToText returns an empty text.
    struct Case {
        QString in, parsed, dotted;
    };
    // The inputs cover missing leading zeros, dots as separators, full-width digits, a day that
    // February does not have and plain text.
    for (const Case& c : QList<Case>{{"2004/4/5", "2004-04-05", "2004.04.05"}, {"2004.12.31", "2004-12-31", "2004.12.31"},
                                     {QString::fromUtf8("２００４．１２．３１"), "2004-12-31", "2004.12.31"},
                                     {"2004-2-30", "2004-2-30", ""}, {"abc", "abc", ""}}) {
        EXPECT_EQ(pz::ParseDate(c.in), c.parsed) << c.in.toStdString();
        EXPECT_EQ(pz::DateToText(c.in), c.dotted) << c.in.toStdString();
        EXPECT_EQ(pz::TextToDate(c.in).isValid(), !c.dotted.isEmpty());
    }
    // Items 5 and 10 become two-digit texts, but item 12 maps to 37, so an item number cannot be
    // used directly as cid.
    EXPECT_EQ((QStringList{pz::userDefineCid(5), pz::userDefineCid(10), pz::userDefineCid(12)}),
              (QStringList{QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("37")}));

    auto scope = openCall();
    EXPECT_FALSE(pz::UserDefineExists(QStringLiteral("红"), 12));
    // The blanks around the value are trimmed before it is stored, so the second call finds the
    // same value and one row remains.
    pz::AddUserDefine(QStringLiteral(" 红 "), 12);
    pz::AddUserDefine(QStringLiteral("红"), 12);
    EXPECT_TRUE(pz::UserDefineExists(QStringLiteral("红"), 12));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM userdefine WHERE cid = '37'")), 1);

    // Values checked against an archive: texts and numbers as values, names from the catalogue only.
    EXPECT_TRUE(pz::ValueInTable(QStringLiteral("1001"), QStringLiteral("code"), QStringLiteral("ccode"), QStringLiteral("文本")));
    // The quoted text is compared as one value and matches no account. If it were pasted into the
    // SQL, the OR would match and the result would be true.
    EXPECT_FALSE(pz::ValueInTable(QStringLiteral("1001' OR '1'='1"), QStringLiteral("code"), QStringLiteral("ccode"), QStringLiteral("文本")));
    EXPECT_TRUE(pz::ValueInTable(QStringLiteral("2"), QStringLiteral("code"), QStringLiteral("igrade"), QStringLiteral("整型")));
    // An unknown but well-formed table name gives false, while the text below, which is not a
    // plain name, raises DbError.
    EXPECT_FALSE(pz::ValueInTable(QStringLiteral("2"), QStringLiteral("nosuchtable"), QStringLiteral("x"), QStringLiteral("整型")));
    EXPECT_THROW(pz::ValueInTable(QStringLiteral("1"), QStringLiteral("code; DROP TABLE code"), QStringLiteral("ccode"), QStringLiteral("文本")),
                 DbError);
    // The system database stays out of reach, qualified or not.
    ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User WHERE cUser_Id = 'demo'")), 0);
    EXPECT_THROW(pz::ValueInTable(QStringLiteral("demo"), QStringLiteral("kvsystem.UA_User"), QStringLiteral("cUser_Id"), QStringLiteral("文本")),
                 DbError);
    EXPECT_FALSE(pz::ValueInTable(QStringLiteral("demo"), QStringLiteral("UA_User"), QStringLiteral("cUser_Id"), QStringLiteral("文本")));
}

// A new value of a user-defined item typed at two stations at the same moment, a third
// connection holding the value list: the list keeps it once.
TEST_F(VoucherTest, UserDefinedValueAddedAtTwoStationsAtOnceIsKeptOnce)
{
    auto scope = openCall();
    // One value is already in the list, so the expected end state is two rows: 蓝 and a single 红.
    conn->Execute(QStringLiteral("INSERT INTO userdefine (cid, cValue) VALUES ('37', '蓝')"));
    // The other station reports that it is ready before it writes, and it adds the value through
    // its own connection. An empty result means success.
    auto other = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        pz::AddUserDefine(*c, QStringLiteral("红"), 12);
        return {};
    };
    // In PostgreSQL a SHARE lock lets others read but blocks their inserts, so both stations can
    // see the list without 红 before either adds it. For the other backend an UPDATE that changes
    // no value takes the write lock.
    const QString hold = usingPostgres() ? QStringLiteral("LOCK TABLE userdefine IN SHARE MODE")
                                         : QStringLiteral("UPDATE userdefine SET cAlias = cAlias");
    const RaceResult r = raceSavesAfter(db, hold, {}, other, pz::acc(), [] {
        pz::AddUserDefine(QStringLiteral("红"), 12);
        return QString();
    });
    // Both results joined must be empty, so an error text from either station fails the test and
    // is shown.
    EXPECT_EQ(r.a + r.b, QString());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM userdefine WHERE cid = '37' AND cValue = '红'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM userdefine WHERE cid = '37'")), 2);
}

TEST_F(VoucherTest, PrintTemplates)
{
    auto scope = openCall();
    // Removes existing rows for the two codes, so the answers come from the rows inserted next.
    conn->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cTableCode IN ('GLPzJe', 'GLPzSlWb')"));
    conn->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, cTableCode, ititleres, cResPathHead, cResPathtail) VALUES "
                                 "('GL', 'GLPzJe', 1, 'h.rep', 't.rep'), ('GL', 'GLPzSlWb', 0, 'h2.rep', NULL)"));
    QStringList a;
    ASSERT_TRUE(pz::GetPzPrintTemplate(QStringLiteral("GLPzJe"), a));
    // With ititleres 1 both paths come back as printdef, and the stored h.rep and t.rep are
    // ignored.
    EXPECT_EQ(a, (QStringList{QStringLiteral("1"), QStringLiteral("printdef"), QStringLiteral("printdef")}));
    ASSERT_TRUE(pz::GetPzPrintTemplate(QStringLiteral("GLPzSlWb"), a));
    // With ititleres 0 the stored paths are returned, and a NULL tail becomes an empty text.
    EXPECT_EQ(a, (QStringList{QStringLiteral("0"), QStringLiteral("h2.rep"), QString()}));
    EXPECT_FALSE(pz::GetPzPrintTemplate(QStringLiteral("GLNone"), a));
    EXPECT_EQ(lastMessage(), QStringLiteral("没找到GLNone的模板"));
}

TEST_F(VoucherTest, WorkTablesAreNamedPerCallAndSystem)
{
    {
        auto scope = openCall(pz::ModeEntry, QStringLiteral("AR"));
        EXPECT_TRUE(pz::pzc().tmpAccVouch.endsWith(QStringLiteral("AR"))) << pz::pzc().tmpAccVouch.toStdString();
        EXPECT_TRUE(pz::pzc().tmpAccVouch.contains(st->station()));
        EXPECT_TRUE(pz::pzc().tmpCodeRemark.endsWith(QStringLiteral("AR")));
        EXPECT_GE(pz::pzc().suffix.size(), 6);
        // Shows that leftovers() does count something while the call is open, so the zero after
        // the block means the tables were removed.
        EXPECT_GT(leftovers(st->station()), 0);
    }
    EXPECT_EQ(leftovers(st->station()), 0);
    auto scope = openCall();
    EXPECT_TRUE(pz::pzc().tmpAccVouch.endsWith(QStringLiteral("GL")));
    // Unlike the AR call above, a GL call has no system code at the end of its tmpCodeRemark name.
    EXPECT_FALSE(pz::pzc().tmpCodeRemark.endsWith(QStringLiteral("GL")));
}

// A new voucher starts on the last voucher's date when that date lies in an open month of the
// year, before or after the login date; otherwise on the login date (2026-03-15).
TEST_F(VoucherTest, NewVoucherDateTakesTheLastDateOnlyWhenItIsStillOpen)
{
    auto scope = openCall();
    const QDate login(2026, 3, 15);
    // The expected dates below are built on this login date, so the test stops here if the fixture
    // logs in on another day.
    ASSERT_EQ(pz::NewVoucherLoginDate(), login);
    struct Case {
        const char* what;
        QDate last;
        int closedMonth; // 0: none closed
        QDate expected;
    } cases[] = {
        {"no last date", QDate(), 0, login},
        {"an earlier day of an open month", QDate(2026, 2, 10), 0, QDate(2026, 2, 10)},
        {"a later day of the login's month", QDate(2026, 3, 28), 0, QDate(2026, 3, 28)},
        {"a month after the login's", QDate(2026, 4, 2), 0, QDate(2026, 4, 2)},
        {"after today", QDate::currentDate().addDays(1), 0, login},
        {"a month after the login's, closed", QDate(2026, 4, 2), 4, login},
        {"a closed month", QDate(2026, 2, 10), 2, login},
        {"another month closed", QDate(2026, 2, 10), 1, QDate(2026, 2, 10)},
        {"before the year", QDate(2025, 12, 31), 0, login},
        {"after the year", QDate(2027, 1, 1), 0, login},
    };
    for (const Case& c : cases) {
        // Closes the one period given and reopens the others in a single statement, so no case
        // inherits the closed month of the one before. A 4 closes April; 0 matches no period and
        // leaves the year open.
        conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = CASE WHEN iperiod = ? THEN 1 ELSE 0 END"), {c.closedMonth});
        EXPECT_EQ(pz::acceptedNewVoucherDate(c.last), c.expected) << c.what;
    }
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0"));
}

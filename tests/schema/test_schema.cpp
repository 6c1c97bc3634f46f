/*
 * Checks the databases that schema::createAccountSet builds, and the operator, upgrade and sample
 * voucher functions that work on them. Each test constructs its own TestDb, creates one or more
 * account sets through it or through the schema functions, and reads the result back with SQL. Two
 * kinds of database are involved: the company database holds the chart, vouchers and options of
 * one set and year, while the system database holds the register of sets, their periods and the
 * operators. Expected values such as set 001 and year 2026 come from TestDb::demoOptions, so a
 * change there shows up in many tests at once. The same tests run on SQLite and on PostgreSQL,
 * with a few checks that apply to only one of them.
 */
#include "TestDb.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/login/PasswordHash.h"
#include "platform/schema/AccOptions.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Operators.h"
#include "platform/schema/SampleVouchers.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace gl;
using gl::test::TestDb;

namespace {

// Compares without regard to case, because PostgreSQL folds unquoted identifiers to lower case: a
// column written as cDepCode in the lists below may come back as cdepcode. An exact comparison
// would tie the lists to one database.
bool hasColumn(const QStringList& cols, const QString& c)
{
    for (const QString& x : cols)
        if (x.compare(c, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

TEST(Schema, CompanyTablesHaveTheColumnsTheProgramReads)
{
    TestDb db;
    auto c = db.createAccountSet();
    // The first entry of a row is the table and the rest are columns it must have. The list is a
    // lower bound: a table may have further columns, but renaming or dropping a listed one fails
    // here.
    const QList<QStringList> expected = {
        {"GL_accvouch", "i_id", "iperiod", "csign", "isignseq", "ino_id", "inid", "dbill_date", "idoc", "cbill",
         "ccheck", "cbook", "ibook", "ccashier", "iflag", "ctext1", "ctext2", "cdigest", "ccode", "cexch_name", "md",
         "mc", "md_f", "mc_f", "nfrat", "nd_s", "nc_s", "csettle", "cn_id", "dt_date", "cdept_id", "cperson_id",
         "ccus_id", "csup_id", "citem_id", "citem_class", "cname", "ccode_equal", "iflagbank", "iflagPerson", "bdelete",
         "coutaccset", "ioutyear", "coutsysname", "coutsysver", "doutbilldate", "ioutperiod", "coutsign", "coutno_id",
         "doutdate", "coutbillsign", "coutid", "bvouchedit", "bvouchAddordele", "bvouchmoneyhold", "bvalueedit",
         "bcodeedit", "ccodecontrol", "bPCSedit", "bDeptedit", "bItemedit", "bCusSupInput", "cDefine1", "cDefine16",
         "bflagout", "dReceive", "iverno"},
        {"GL_accsum", "ccode", "iperiod", "cexch_name", "cbegind_c", "cbegind_c_engl", "mb", "md", "mc", "cendd_c",
         "cendd_c_engl", "me", "mb_f", "md_f", "mc_f", "me_f", "nb_s", "nd_s", "nc_s", "ne_s"},
        {"GL_accass", "ccode", "cexch_name", "cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_class", "citem_id",
         "iperiod", "mb", "me", "ne_s"},
        {"code", "ccode", "ccode_name", "cclassany_engl", "cexch_name", "bcus", "bsup", "bdept", "bitem", "bperson",
         "bend", "igrade", "bcash", "bbank", "be", "bCashItem", "cass_item", "cOther", "bproperty", "bcDefine1", "bcDefine16"},
        {"AccInformation", "cSysID", "cID", "cName", "cCaption", "cType", "cValue", "cDefault", "bVisible", "bEnable"},
        {"dsign", "csign", "isignseq", "ctext"}, {"dsigns", "csign", "ccode"},
        {"GL_mvcontrol", "iperiod", "csign", "ino_id", "cauth", "cuser", "cmachine"},
        {"GL_CashTable", "iperiod", "isignseq", "ino_id", "inid", "cCashItem", "md", "mc"},
        {"GL_CodeRemark", "iperiod", "csign", "ino_id", "inid", "i_id"},
        {"AutoSetFieldInf", "CTableCode", "AutoId", "cFieldEName", "cFieldCName"},
        {"GL_VoucherOption", "operator", "bWbCheck", "cSepChar", "cNewDate"},
        {"GL_mend", "iperiod", "bflag", "bflag_AR"}, {"gl_ltdata1", "iperiod", "isignseq", "ino_id", "cMaster"},
        {"department", "cDepCode", "cDepName", "iDepGrade"}, {"person", "cPersonCode", "cPersonName", "cDepCode"},
        {"customer", "cCusCode", "cCusName", "cCusAbbName", "cCCCode", "cDCCode", "iID"},
        {"vendor", "cVenCode", "cVenName", "cVCCode", "iID"}, {"customerclass", "cCCCode", "cCCName"},
        {"vendorclass", "cVCCode", "cVCName"}, {"districtclass", "cDCCode", "cDCName"},
        {"fitem", "citem_class", "citem_name"}, {"fitemss98", "citemcode", "citemname", "citemccode"},
        {"fitemss98class", "cItemCcode", "cItemCname", "iItemCgrade", "bItemCend"},
        {"foreigncurrency", "cexch_name", "i_id", "iDec", "iotherused"}, {"exch", "cexch_name", "iperiod", "nflat"},
        {"SettleStyle", "cSSCode", "cSSName", "bSSFlag", "bSSEnd"},
        {"userdef", "cClass", "cItem", "cId", "iDataSource", "bInput", "ilength", "cRelArchive", "cRelField"},
        {"userdefine", "cid", "cValue", "cAlias", "cBarcode"},
        {"aa_holdauth", "cBusObId", "isUserGroup", "cUserId", "cACCode", "cClassCode", "cFuncId", "IsDefault"},
        {"aa_busobject", "iAuthType", "cBusObId", "bAuthControl"}, {"Ap_BillAge", "cNum", "cDays", "iCount", "cflag"},
        {"GL_mvocontrol", "cmachine"}, {"GL_mccontrol", "ccode", "cmachine"}, {"GL_VouchDraft", "cUserId", "inid"},
        {"GL_XmZcDetail", "iid", "curBuildCost", "cDetailNote"}, {"GL_msysname", "sysID", "sysName"},
        {"GL_DigestDisp", "cAccbook", "cDigest", "bDisplay"},
        {"GL_mybooktype", "itable_id", "ifield_id", "itable_left", "itable_top", "itable_line", "cfield_name"},
        {"PrintEx", "cSystemName", "cTableCode", "ititleres", "cResPathHead", "cResPathtail"},
        {"AA_AuthLevel", "cKey", "cItem", "FLevel1", "FLevel6"}, {"CW_CodePlan", "AccountCode", "M1", "PlusM12", "YearAlarm"},
    };
    for (const QStringList& row : expected) {
        SCOPED_TRACE(row[0].toStdString());
        // A missing table ends the test at once, since its column list would mean nothing. A
        // missing column only records a failure, so one run reports all the gaps in a table.
        ASSERT_TRUE(c->tableExists(row[0]));
        const QStringList cols = c->columns(row[0]);
        // Starts at 1 because entry 0 is the table name.
        for (int i = 1; i < row.size(); ++i) EXPECT_TRUE(hasColumn(cols, row[i])) << row[i].toStdString();
    }
    // Every table has a key, so updatable recordsets can write back.
    for (const QString& t : c->tables({})) EXPECT_FALSE(c->primaryKey(t).isEmpty()) << t.toStdString();

    auto sys = db.system();
    const QList<QStringList> sysExpected = {
        {"ua_account", "cAcc_Id", "cAcc_Name", "iYear", "iMonth", "cAcc_Master", "cCurCode", "cCurName", "bDemo"},
        {"ua_period", "cAcc_Id", "iYear", "iId", "dBegin", "dEnd"},
        {"UA_User", "cUser_Id", "cUser_Name", "cPassHash", "iAdmin"}, {"UA_Role", "cGroup_Id", "cUser_Id"},
        {"UA_Auth", "cAuth_Id", "cAuth_Name"}, {"UA_Holdauth", "cUser_Id", "cAcc_Id", "iYear", "cAuth_Id", "iIsUser"},
        {"ua_task", "cAcc_Id", "iYear", "cAuth_Id"}, {"GL_ItemStructure", "cField_Name", "iLength"},
    };
    // The system tables go through the same column check, without a separate test for the table's
    // existence; a missing table has to show up through its columns.
    for (const QStringList& row : sysExpected) {
        SCOPED_TRACE(row[0].toStdString());
        const QStringList cols = sys->columns(row[0]);
        for (int i = 1; i < row.size(); ++i) EXPECT_TRUE(hasColumn(cols, row[i])) << row[i].toStdString();
    }
    for (const QString& t : sys->tables({})) EXPECT_FALSE(sys->primaryKey(t).isEmpty()) << t.toStdString();
    // No password column other than the hash.
    for (const QString& col : sys->columns(QStringLiteral("UA_User")))
        EXPECT_FALSE(col.contains(QLatin1String("password"), Qt::CaseInsensitive)) << col.toStdString();
}

TEST(Schema, SecondCreateRefusesAndChangesNothing)
{
    TestDb db;
    auto c = db.createAccountSet();
    // This edit is the marker for the test. If the second create rebuilt or refilled the company
    // tables, the name would fall back to the one the chart is created with, and the check after
    // the refusal would see it.
    c->Execute(QStringLiteral("UPDATE code SET ccode_name = ? WHERE ccode = '1001'"), {QStringLiteral("现金(改)")});
    // Same set number and year as the existing set, but another name and no demo data, so any
    // write by the refused call to ua_account would be visible as a changed name.
    schema::AccountSetOptions again = TestDb::demoOptions();
    again.name = QStringLiteral("另一个");
    again.demo = false;
    // Caught by hand instead of with EXPECT_THROW because the message matters too: the refusal
    // must come from the check for an existing set, not from some other database error. FAIL
    // returns from the test if nothing is thrown.
    try {
        schema::createAccountSet(db.settings(), again);
        FAIL() << "second create accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("已经存在"))) << e.description().toStdString();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = '1001'")).toString(), QStringLiteral("现金(改)"));
    auto sys = db.system();
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT cAcc_Name FROM ua_account WHERE cAcc_Id = '001'")).toString(), QStringLiteral("测试账套"));
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM ua_period WHERE cAcc_Id = '001'")).toInt(), 12);
    // With file databases, no .create-* directory may remain in the data directory after the
    // refusal. QDir::Hidden is needed because names that begin with a dot count as hidden on Unix
    // and would otherwise be left out of the list.
    if (!gl::test::usingPostgres()) {
        const QStringList left = QDir(db.settings().dataDir).entryList({QStringLiteral(".create-*")}, QDir::Dirs | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty());
    }

    // A second year of the same set is a new company database with its own periods.
    schema::AccountSetOptions next = TestDb::demoOptions();
    // Only the year differs from the first set, so set number and year together identify a company
    // database. The period count for 001 then goes from 12 to 24, as the new year adds its own
    // twelve rows beside the old ones.
    next.year = 2027;
    schema::createAccountSet(db.settings(), next);
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM ua_period WHERE cAcc_Id = '001'")).toInt(), 24);
    EXPECT_TRUE(db.company(QStringLiteral("001"), 2027)->tableExists(QStringLiteral("GL_accvouch")));
}

TEST(Schema, BadOptionsLeaveNothingBehind)
{
    // Each case spoils a single field: a set number of two characters, month 13, month 0, year 99,
    // a name of blanks only, and a set number with a semicolon in it.
    struct Case { QString acc; int year; int month; QString name; };
    const QList<Case> cases = {{"01", 2026, 1, "x"}, {"001", 2026, 13, "x"}, {"001", 2026, 0, "x"},
                               {"001", 99, 1, "x"}, {"001", 2026, 1, "  "}, {"0;1", 2026, 1, "x"}};
    TestDb db;
    // The cases run one after another on the same TestDb. Three of them use 001 and 2026, the same
    // key as the proper set created at the end, so anything they had registered would make that
    // create fail as a duplicate.
    for (const Case& k : cases) {
        schema::AccountSetOptions o;
        o.acc = k.acc;
        o.year = k.year;
        o.startMonth = k.month;
        o.name = k.name;
        EXPECT_THROW(schema::createAccountSet(db.settings(), o), DbError) << k.acc.toStdString() << " " << k.month;
    }
    // Nothing was left half made: the proper set can still be created.
    EXPECT_NO_THROW(db.createAccountSet());
}

// Binary floating point cannot hold 0.01 exactly, so adding it up many times drifts away from the
// true sum. These checks demand equality with no tolerance, which holds only if amounts stay exact
// from Money through the column and SUM back to Money.
TEST(Schema, MoneySumsExactly)
{
    TestDb db;
    auto c = db.createAccountSet();
    // 100 000 lines of 0.01 (opening period, outside the voucher numbering).
    c->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                              "INSERT INTO GL_accvouch (iperiod, csign, ino_id, inid, ccode, md, mc) "
                              "SELECT 0, '记', 1, 1, '1001', ?, 0 FROM n"),
               {Money::parse(QStringLiteral("0.01")).toDb()});
    // 100 000 times 0.01 is 1000.00. The rows can share one voucher and line number because period
    // 0 is exempt from the unique key on voucher lines.
    const Money sum = Money::fromDb(c->scalar(QStringLiteral("SELECT SUM(md) FROM GL_accvouch WHERE iperiod = 0")));
    EXPECT_EQ(sum, Money::parse(QStringLiteral("1000.00")));
    EXPECT_EQ(sum.toString(2), QStringLiteral("1000.00"));
    // Here the sum covers the whole table without a period filter, so it also relies on a new demo
    // set having no voucher amounts of its own. Every mc is 0, which makes md - mc equal to md in
    // total. The values are read through DbRecordset::money, a second way out of the database
    // besides scalar.
    DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS s, SUM(md - mc) AS d FROM GL_accvouch"));
    EXPECT_EQ(rs.money(QStringLiteral("s")), Money::parse(QStringLiteral("1000")));
    EXPECT_EQ(rs.money(QStringLiteral("d")), Money::parse(QStringLiteral("1000")));
}

TEST(Schema, TextWithQuotesAndSqlCharactersRoundTrips)
{
    TestDb db;
    auto c = db.createAccountSet();
    // Holds a single quote, double quotes, a comment mark, statement separators and Chinese text.
    // It has 43 characters, so left(60) below passes it on whole.
    const QString nasty = QStringLiteral("O'Brien \"引号\" -- 注释; DROP TABLE code; '');--");
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, cdigest, md, mc) "
                              "VALUES (1, '记', 1, 1, 1, '1001', ?, 0, 0)"),
               {nasty.left(60)});
    // The text is bound once as a stored value and once as a search value; finding the row shows
    // that both uses compare the same characters.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cdigest FROM GL_accvouch WHERE cdigest = ?"), {nasty.left(60)}).toString(), nasty.left(60));
    DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT * FROM AccInformation WHERE cSysID = 'GL' AND cName = 'sTDBM'"), {}, rsUpdatable);
    // The second write path: an updatable recordset builds its own UPDATE from the changed field.
    // The order is fixed: Edit opens the row for change, setValue fills it, and Update writes it
    // back.
    rs.Edit();
    rs.setValue(QStringLiteral("cValue"), nasty);
    rs.Update();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cName = 'sTDBM'")).toString(), nasty);
    // The text contains a DROP TABLE for code, so the table still being there shows that it was
    // handled as data on both write paths.
    EXPECT_TRUE(c->tableExists(QStringLiteral("code")));
}

TEST(Schema, EveryOptionKeyHasItsDefault)
{
    TestDb db;
    schema::AccountSetOptions o = TestDb::demoOptions();
    // A start month other than January makes the start date option depend on the options given:
    // year 2026 and month 4 must yield 2026-04-01.
    o.startMonth = 4;
    auto c = db.createAccountSet(o);
    const auto& rows = schema::optionRows();
    // Together with the check for exactly one row per key in the loop, equal counts mean that the
    // table holds the listed options and nothing else.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM AccInformation")).toInt(), rows.size());
    for (const schema::OptionRow& r : rows) {
        SCOPED_TRACE(r.name);
        DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT * FROM AccInformation WHERE cSysID = ? AND cName = ?"),
                                          {QString::fromLatin1(r.sysId), QString::fromLatin1(r.name)});
        // Stops here if the row is missing or doubled, as the field reads that follow need one
        // current row.
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.str("cID"), QString::number(r.id));
        EXPECT_EQ(rs.str("cDefault"), QString::fromUtf8(r.def));
        EXPECT_EQ(rs.str("cCaption"), QString::fromUtf8(r.caption));
        EXPECT_FALSE(rs.str("cType").isEmpty());
        const QString name = QString::fromLatin1(r.name);
        // Two keys do not start with their default as value: dGLStartDate is worked out from the
        // year and start month, and cZpTdCond stays NULL, which is different from an empty text. A
        // new option that is computed at creation needs its own branch here.
        if (name == QLatin1String("dGLStartDate")) EXPECT_EQ(rs.str("cValue"), QStringLiteral("2026-04-01"));
        else if (name == QLatin1String("cZpTdCond")) EXPECT_TRUE(rs.isNull("cValue"));
        else EXPECT_EQ(rs.str("cValue"), rs.str("cDefault"));
    }
    // Keys the Parts add with fixed numbers keep them.
    const QList<QPair<QString, QString>> fixed = {{"bUpdateCus", "54"}, {"bUpdateSup", "55"}, {"cZpTdCond", "70"},
                                                  {"bADQcMainTip", "80"}, {"bADQcBulu", "81"}, {"cTarnSelfDefineSize", "93"},
                                                  {"cTarnSelfDefineSize1", "94"}, {"cTarnSelfDefineSize2", "95"}};
    for (const auto& f : fixed)
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT cID FROM AccInformation WHERE cSysID = 'GL' AND cName = ?"), {f.first}).toString(), f.second);
    // cID is unique within a system id.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM (SELECT cSysID, cID FROM AccInformation GROUP BY cSysID, cID HAVING count(*) > 1) d")).toInt(), 0);
}

// The option rows that the start-up upgrades, the main window and the hint of person and
// project openings add carry the bVisible and bEnable their inserts give them: in a new set,
// and in a set made before, once it is upgraded (its values kept).
TEST(Schema, AddedOptionRowsCarryTheFlagsOfTheirInserts)
{
    TestDb db;
    auto c = db.createAccountSet();
    const struct {
        const char* name;
        int visible, enable;
    } flags[] = {{"bUpdateCus", 1, 1},          {"bUpdateSup", 1, 1},           {"KmDCCtrl", 0, 0},
                 {"cTarnSelfDefineSize", 0, 0}, {"cTarnSelfDefineSize1", 0, 0}, {"cTarnSelfDefineSize2", 0, 0},
                 {"bADQcMainTip", 1, 1},        {"bADQcBulu", 1, 1}};
    // Queries the database again on every call, so the same list serves before and after the
    // upgrade; the label tells the two apart in a failure. ASSERT_FALSE returns only from this
    // lambda, so the test itself goes on after a missing row.
    auto check = [&](const char* when) {
        for (const auto& f : flags) {
            DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT bVisible, bEnable FROM AccInformation WHERE cSysID = 'GL' AND cName = ?"),
                                              {QString::fromLatin1(f.name)});
            ASSERT_FALSE(rs.Eof()) << when << " " << f.name;
            EXPECT_EQ(rs.integer("bVisible"), f.visible) << when << " " << f.name;
            EXPECT_EQ(rs.integer("bEnable"), f.enable) << when << " " << f.name;
        }
    };
    check("new set");

    // The flags an earlier build gave every row, and a value the set holds meanwhile.
    c->Execute(QStringLiteral("UPDATE AccInformation SET bVisible = 0, bEnable = 1 WHERE cSysID = 'GL'"));
    // The expected pairs are 1, 1 or 0, 0, so the 0, 1 just written is wrong for all eight keys
    // and the upgrade has to correct each one. This value stands for a user's setting that must
    // survive it.
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bUpdateCus'"));
    // Without these records the set counts as being at version 33 at most, so upgradeCompany has
    // the later steps to do again. The tables already have their newest form, so those steps must
    // cope with finding their work done.
    c->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 34"));
    schema::upgradeCompany(*c);
    check("upgraded set");
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bUpdateCus'")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT max(iversion) FROM schema_version")).toInt(), schema::companyVersion());
}

TEST(Schema, UniqueKeysRefuseDuplicates)
{
    TestDb db;
    auto c = db.createAccountSet();
    struct Case { const char* what; QString sql; QVariantList params; bool secondAllowed; };
    // Only the period is a parameter; type, voucher number 7 and line number 1 are fixed. Running
    // it twice with 3 therefore repeats the full key, while 3 and 4 give different keys.
    const QString line = QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) VALUES (?, '记', 1, 7, 1, '1001', 0, 0)");
    // In the auxiliary balance case several key columns are left out of the insert. SQL normally
    // treats NULLs in a unique key as distinct, so the second insert is refused only if left-out
    // columns count as equal empty values.
    const QList<Case> cases = {
        {"voucher line in a period", line, {3}, false},
        {"opening items (period 0) are not numbered", line, {0}, true},
        {"number reservation", QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (2, '记', 5, 'sa')"), {}, false},
        {"balance of account and month", QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod) VALUES ('1001', 1)"), {}, false},
        {"auxiliary balance with empty keys", QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod) VALUES ('1122', '001', 1)"), {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The first insert must succeed, otherwise the refusal of the second would prove nothing.
        // The cases do not disturb each other: they use different tables, or different periods in
        // GL_accvouch.
        c->Execute(k.sql, k.params);
        if (k.secondAllowed) EXPECT_NO_THROW(c->Execute(k.sql, k.params));
        else EXPECT_THROW(c->Execute(k.sql, k.params), DbError);
    }
    // The same number in another period or type is fine.
    EXPECT_NO_THROW(c->Execute(line, {4}));
}

TEST(Schema, PeriodsStartMonthAndVersions)
{
    TestDb db;
    schema::AccountSetOptions o = TestDb::demoOptions();
    o.startMonth = 7;
    // A leap year, so the period check also covers a February of 29 days.
    o.year = 2028;
    auto c = db.createAccountSet(o);
    auto sys = db.system();
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT iMonth FROM ua_account WHERE cAcc_Id = '001'")).toInt(), 7);
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT iYear FROM ua_account WHERE cAcc_Id = '001'")).toInt(), 2028);
    DbRecordset p = sys->OpenRecordset(QStringLiteral("SELECT iId, dBegin, dEnd FROM ua_period WHERE cAcc_Id = '001' AND iYear = 2028 ORDER BY iId"));
    ASSERT_EQ(p.RecordCount(), 12);
    // The counter and the recordset advance together, which works because the rows are ordered by
    // iId and their number was asserted above. All twelve periods exist although the set starts in
    // July.
    for (int m = 1; m <= 12; ++m, p.MoveNext()) {
        EXPECT_EQ(p.integer("iId"), m);
        EXPECT_EQ(p.date("dBegin"), QDate(2028, m, 1));
        // The last day is found by going to the first of the next month and one day back: for
        // February, 2028-02-01 becomes 2028-03-01 and then 2028-02-29.
        EXPECT_EQ(p.date("dEnd"), QDate(2028, m, 1).addMonths(1).addDays(-1));
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT max(iversion) FROM schema_version")).toInt(), schema::companyVersion());
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT max(iversion) FROM schema_version")).toInt(), schema::systemVersion());
    // Upgrading a current database changes nothing.
    const int options = c->scalar(QStringLiteral("SELECT count(*) FROM AccInformation")).toInt();
    // Counts the recorded upgrade steps. The highest version alone would not reveal a step that
    // was recorded a second time.
    const int steps = c->scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();
    schema::upgradeCompany(*c);
    schema::upgradeSystem(*sys);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), steps);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM AccInformation")).toInt(), options);
}

TEST(Schema, DemoSetHasChartFlagsArchivesAndDemoOperator)
{
    TestDb db;
    auto c = db.createAccountSet();
    struct Flag { const char* code; const char* col; int value; };
    // The pairs cover leaf and superior accounts: 1002 has accounts below it and so has bend 0,
    // while 100201 extends its code by two digits and has igrade 2. The column name is put into
    // the SQL text because names cannot be bound; the account code is bound.
    const QList<Flag> flags = {
        {"1001", "bcash", 1}, {"1002", "bbank", 1}, {"100201", "bbank", 1}, {"1122", "bcus", 1}, {"2202", "bsup", 1},
        {"1221", "bperson", 1}, {"660201", "bdept", 1}, {"1604", "bitem", 1}, {"1002", "bend", 0}, {"100201", "igrade", 2},
        {"1001", "bproperty", 1}, {"2202", "bproperty", 0}, {"1602", "bproperty", 0}, {"6602", "bend", 0},
    };
    for (const Flag& f : flags)
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT %1 FROM code WHERE ccode = ?").arg(QString::fromLatin1(f.col)),
                            {QString::fromLatin1(f.code)}).toInt(), f.value) << f.code << " " << f.col;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = '6901'")).toString(), QStringLiteral("以前年度损益调整"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cexch_name FROM code WHERE ccode = '100202'")).toString(), QStringLiteral("美元"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cass_item FROM code WHERE ccode = '1604'")).toString(), QStringLiteral("01"));
    // Every superior account of a grade-two account exists and is not a leaf.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM code s WHERE igrade = 2 AND NOT EXISTS "
                                       "(SELECT 1 FROM code p WHERE p.ccode = substr(s.ccode, 1, 4) AND p.bend = 0)")).toInt(), 0);
    for (const char* t : {"department", "person", "customer", "vendor", "customerclass", "vendorclass", "districtclass",
                          "fitemss01", "SettleStyle", "dsign", "foreigncurrency", "exch"})
        EXPECT_GT(c->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toInt(), 0) << t;

    auto sys = db.system();
    EXPECT_TRUE(schema::isDemoAccountSet(*sys, QStringLiteral("001")));
    EXPECT_TRUE(schema::isAccountSupervisor(*sys, QStringLiteral("001"), QStringLiteral("demo")));
    const QString hash = sys->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = 'demo'")).toString();
    // Goes through verifyPassword because an Argon2 hash contains a salt and cannot be compared
    // with a fixed text. The second check shows that the result depends on the password given.
    EXPECT_TRUE(verifyPassword(hash, QString()));
    EXPECT_FALSE(verifyPassword(hash, QStringLiteral("x")));
}

TEST(Schema, PlainSetHasChartButNoDemoRows)
{
    TestDb db;
    schema::AccountSetOptions o = TestDb::demoOptions();
    o.demo = false;
    o.acc = QStringLiteral("002");
    auto c = db.createAccountSet(o);
    // The chart belongs to every new set, while archives such as customers and the demo operator
    // come only with the demo option.
    EXPECT_GT(c->scalar(QStringLiteral("SELECT count(*) FROM code")).toInt(), 90);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 0);
    auto sys = db.system();
    EXPECT_FALSE(schema::isDemoAccountSet(*sys, QStringLiteral("002")));
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM UA_User")).toInt(), 0);
}

TEST(Schema, OperatorsKeepOnlyHashesAndRefuseEmptyPasswordsOutsideDemo)
{
    TestDb db;
    schema::AccountSetOptions plain = TestDb::demoOptions();
    plain.demo = false;
    db.createAccountSet(plain);
    // The last field decides whether the operator becomes supervisor of the set: false here, true
    // for wang further down.
    schema::OperatorOptions u{QStringLiteral("001"), QStringLiteral("zhang"), QStringLiteral("张会计"), false};
    // A refused call must leave no operator behind, since the next line adds the same id and has
    // to succeed.
    EXPECT_THROW(schema::addOperator(db.settings(), u, QString()), DbError);
    schema::addOperator(db.settings(), u, QStringLiteral("s3cret'; --"));
    EXPECT_THROW(schema::addOperator(db.settings(), u, QStringLiteral("again")), DbError);
    auto sys = db.system();
    // Read after the refused second add, so the check against the first password below also shows
    // that the refusal did not overwrite the stored hash.
    const QString hash = sys->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = 'zhang'")).toString();
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(hash.contains(QLatin1String("s3cret")));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("s3cret'; --")));
    EXPECT_FALSE(schema::isAccountSupervisor(*sys, QStringLiteral("001"), QStringLiteral("zhang")));

    EXPECT_THROW(schema::setOperatorPassword(db.settings(), QStringLiteral("001"), QStringLiteral("zhang"), QString()), DbError);
    schema::setOperatorPassword(db.settings(), QStringLiteral("001"), QStringLiteral("zhang"), QStringLiteral("新口令"));
    EXPECT_TRUE(verifyPassword(sys->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = 'zhang'")).toString(),
                               QStringLiteral("新口令")));
    // Refusals that do not depend on the password: an operator who does not exist, a set number
    // 009 that was never created, and an operator id with a blank and a quote in it.
    EXPECT_THROW(schema::setOperatorPassword(db.settings(), QStringLiteral("001"), QStringLiteral("nobody"), QStringLiteral("x")), DbError);
    EXPECT_THROW(schema::addOperator(db.settings(), {QStringLiteral("009"), QStringLiteral("li"), QStringLiteral("李"), false},
                                     QStringLiteral("x")), DbError);
    EXPECT_THROW(schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("a b'"), QStringLiteral("李"), false},
                                     QStringLiteral("x")), DbError);

    // Adding a supervisor also enters the operator as cAcc_Master of the set, so two tables of the
    // system database must agree afterwards.
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("wang"), QStringLiteral("王主管"), true}, QStringLiteral("pw"));
    EXPECT_TRUE(schema::isAccountSupervisor(*sys, QStringLiteral("001"), QStringLiteral("wang")));
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT cAcc_Master FROM ua_account WHERE cAcc_Id = '001'")).toString(), QStringLiteral("wang"));
}

TEST(Schema, SampleVouchersAreBalancedAndCarryTheirItems)
{
    TestDb db;
    auto c = db.createAccountSet();
    schema::SampleVoucherOptions o;
    o.count = 120;
    o.seed = 42;
    // Accounts that keep persons keep departments too.
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE bperson = 1"));
    const auto r = schema::writeSampleVouchers(*c, o);
    EXPECT_EQ(r.vouchers, 120);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch")).toLongLong(), r.lines);
    // The bulk load leaves the line table analyzed on PostgreSQL.
    if (!c->isSqlite()) {
        // PostgreSQL does not keep reltuples current on every insert; commands such as ANALYZE
        // refresh it. Equality with the lines written therefore shows that statistics were
        // gathered after the load. The table name is in lower case because that is how unquoted
        // names are stored.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('gl_accvouch')")).toLongLong(), r.lines);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM (SELECT iperiod, csign, ino_id FROM GL_accvouch "
                                       "GROUP BY iperiod, csign, ino_id HAVING SUM(md) <> SUM(mc) OR count(*) < 2 OR count(*) > 8 "
                                       "OR min(inid) <> 1 OR max(inid) <> count(*)) v")).toInt(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT iperiod) FROM GL_accvouch")).toInt(), 12);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook <> 0 OR ccheck IS NOT NULL OR iflag IS NOT NULL")).toInt(), 0);
    // Counts lines that lack an entry their account calls for: customer, supplier, person,
    // department, or an item of the account's own class. The final condition also catches lines
    // booked to an account that is not a leaf.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch v JOIN code k ON k.ccode = v.ccode WHERE "
                                       "(k.bcus = 1 AND v.ccus_id IS NULL) OR (k.bsup = 1 AND v.csup_id IS NULL) OR "
                                       "(k.bperson = 1 AND v.cperson_id IS NULL) OR (k.bdept = 1 AND v.cdept_id IS NULL) OR "
                                       "(k.bitem = 1 AND (v.citem_id IS NULL OR v.citem_class <> k.cass_item)) OR k.bend <> 1")).toInt(), 0);
    // A person line is booked to the person's own department, also where the account keeps both.
    EXPECT_GT(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch v JOIN code k ON k.ccode = v.ccode "
                                       "WHERE k.bperson = 1 AND k.bdept = 1")).toInt(), 0);
    // The count above makes sure that accounts with both flags really received lines; without any,
    // this check would pass for them without testing anything.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch v JOIN person p ON p.cPersonCode = v.cperson_id "
                                       "WHERE v.cdept_id IS NULL OR v.cdept_id <> p.cDepCode")).toInt(), 0);
    // Dates stay inside their period.
    DbRecordset d = c->OpenRecordset(QStringLiteral("SELECT iperiod, dbill_date FROM GL_accvouch"));
    // Asserts instead of expecting, so a systematic date error gives one failure and not one per
    // line.
    for (; !d.Eof(); d.MoveNext()) ASSERT_EQ(d.date("dbill_date").month(), d.integer("iperiod"));
    // A second run numbers after the first.
    schema::writeSampleVouchers(*c, o);
    // Period and number are packed into one value, for example period 3 and number 7 into 300007,
    // which stays unambiguous while numbers are below 100000. Two runs of 120 must give 240
    // different values; if the second began again at 1, they would collide.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT iperiod * 100000 + ino_id) FROM GL_accvouch")).toInt(), 240);
}

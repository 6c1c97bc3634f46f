// Common digests and vouchers, the client print-settings file and the stoppable balance rebuild.
#include "common/core/Launchers.h"
#include "InsertCount.h"
#include "StationRace.h"
#include "TestDb.h"

#include "common/BaseData.h"
#include "common/StartupUpgrades.h"
#include "common/UpgradeProgress.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/PrintTemplateRows.h"
#include "platform/session/SysObject.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/ui/MsgBox.h"
#include "common/core/Globals.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>


using namespace gl;
using namespace gl::suite;

namespace {

// Fixture for the tests that work on an account set directly. Each test gets a fresh set from db,
// reached through conn; sys is not ready until the test calls initSys(). The message script
// answers Yes for the test, so a question box cannot halt the run.
class BaseDataDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the demo switch off, the tests put in their own rows and can check exact counts,
        // such as the two digests left in GL_bdigest.
        auto o = test::TestDb::demoOptions();
        o.demo = false;
        conn = db.createAccountSet(o);
        // The list of shown messages is kept outside the fixture, so without this a test that
        // expects no message could see one from the test before it.
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    }
    void TearDown() override
    {
        // Both the script and the client print file live outside the fixture and would otherwise
        // carry over into the next test.
        ui::clearMessageScript();
        common::CloseClientPrintDb();
    }
    // Kept out of SetUp because several tests need just the connection, or fill the global gSysObj
    // instead.
    void initSys() { sys.Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31)); }
    // Gives an empty text when nothing was shown, as calling last() on an empty list is not
    // allowed.
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
    // Turns a result into one text per row, the fields joined by a bar, so that two states of a
    // table compare with ==. Rows come in the order the query gives them, so callers whose query
    // can return several rows must sort it.
    QStringList snapshot(const QString& sql)
    {
        QStringList rows;
        DbRecordset rs = conn->OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (const QString& col : rs.columnNames()) f << rs.value(col).toString();
            rows << f.join(u'|');
        }
        return rows;
    }

    // Members are destroyed in reverse order: sys first, then conn, then db. Keep db at the top so
    // that the set outlives what uses it.
    test::TestDb db;
    DbConnectionPtr conn;
    SysObject sys;
};

// Fills the editor's open dialog and presses OK; true when it saved.
bool addDigest(ArchiveEditor* e, const QString& code, const QString& text)
{
    // The click has to return while the dialog is still open, because the following lines fill in
    // its fields and press OK.
    e->cmdAdd->click();
    ArchiveEditDialog* d = e->editDialog();
    if (!d) return false;
    d->setValue(QStringLiteral("cid"), code);
    d->setValue(QStringLiteral("ctext"), text);
    d->cmdOK->click();
    QCoreApplication::processEvents();
    // A successful save closes or hides the dialog, while a refused one leaves it on screen. It is
    // then rejected here, so that the next call starts from a new dialog and not from the refused
    // input.
    const bool saved = e->editDialog() == nullptr || !e->editDialog()->isVisible();
    if (!saved) e->editDialog()->reject();
    QCoreApplication::processEvents();
    return saved;
}

TEST_F(BaseDataDb, CommonDigestAddedPickedAndItsCodeReplacedByTheText)
{
    initSys();
    sys.RefParam().Chosen = true; // left over from an earlier pick
    CommonDigestDialog dlg;
    dlg.SysObject = &sys;
    dlg.Mode = 0;
    ASSERT_TRUE(dlg.prepare());
    // prepare() must clear the old flag; otherwise closing the list without a pick would look to
    // the caller like a pick.
    EXPECT_FALSE(sys.RefParam().Chosen);
    ArchiveEditor* e = dlg.editor();
    ASSERT_NE(e, nullptr);

    ASSERT_TRUE(addDigest(e, QStringLiteral("01"), QStringLiteral("提取备用金")));
    ASSERT_TRUE(addDigest(e, QStringLiteral("02"), QStringLiteral("报销差旅费")));
    // A code is a code: a quote or an empty text is refused and nothing is saved.
    EXPECT_FALSE(addDigest(e, QStringLiteral("0'3"), QStringLiteral("x")));
    EXPECT_FALSE(addDigest(e, QStringLiteral("04"), QString()));
    // Four codes were tried and two accepted, so a count of 2 shows that neither refused code left
    // a row behind.
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from GL_bdigest")).toInt(), 2);

    // Picking without a selection says so; with one, the code and text go back.
    e->grdList->clearSelection();
    // Clearing the selection leaves the grid's current cell where it was, so both have to go
    // before the dialog truly has nothing to pick.
    e->grdList->setCurrentCell(-1, -1);
    EXPECT_FALSE(dlg.pickCurrent());
    EXPECT_FALSE(sys.RefParam().Chosen);
    // The second code is used on purpose: a pick that simply took the first row would give 01 and
    // fail below.
    ASSERT_TRUE(e->selectCode(QStringLiteral("02")));
    dlg.cmdSelect->click();
    EXPECT_TRUE(sys.RefParam().Chosen);
    EXPECT_EQ(sys.RefParam().Result1.toString(), QStringLiteral("02"));
    EXPECT_EQ(sys.RefParam().Result2.toString(), QStringLiteral("报销差旅费"));
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));

    // Pairs of typed text and expected result. A text that matches no code must come back
    // unchanged, down to the trailing blank in the third case.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("01"), QStringLiteral("提取备用金")},        // a code becomes its text
        {QStringLiteral("付货款"), QStringLiteral("付货款")},        // any other text stays
        {QStringLiteral("01 "), QStringLiteral("01 ")},              // only the exact code
        {QStringLiteral("x' or '1'='1"), QStringLiteral("x' or '1'='1")}, // a quote is only a character
        {QString(), QString()}};
    for (const auto& [typed, expected] : cases) EXPECT_EQ(DigestByCode(*conn, typed), expected) << typed.toStdString();
}

TEST_F(BaseDataDb, CommonVoucherListPicksACodeAndDeletesAWholeVoucher)
{
    initSys();
    // Adds one line of a common voucher. Amounts are passed in whole units and stored times 10000,
    // so 12345 is saved as 123450000 and must show in the grid as 12,345.00.
    auto line = [&](const char* code, int inid, const char* text, const char* acc, qint64 md, qint64 mc) {
        conn->Execute(QStringLiteral("insert into GL_bfreq(c_id,csign,cText,idoc,inid,cdigest,cCode,md,mc) "
                                     "values(?,'记',?,0,?,'摘要',?,?,?)"),
                      {QLatin1String(code), QString::fromUtf8(text), inid, QLatin1String(acc), md * 10000, mc * 10000});
    };
    // Four lines under two codes: the list must show two rows, one for each code, and the lower
    // grid the two lines of the selected code.
    line("A1", 1, "提现", "1001", 500, 0);
    line("A1", 2, "提现", "1002", 0, 500);
    line("B2", 1, "付款", "2202", 12345, 0);
    line("B2", 2, "付款", "1002", 0, 12345);

    {
        CommonDigestDialog dlg;
        dlg.SysObject = &sys;
        // Mode -1 makes the dialog list whole vouchers in grdList and grdLines; the digest test
        // uses mode 0 and works through editor().
        dlg.Mode = -1;
        ASSERT_TRUE(dlg.prepare());
        ASSERT_EQ(dlg.grdList->rowCount(), 2);
        EXPECT_EQ(dlg.grdList->item(0, 1)->text(), QStringLiteral("提现"));
        // Selecting the row is enough to fill grdLines; no button is pressed in between.
        dlg.grdList->selectRow(1);
        ASSERT_EQ(dlg.grdLines->rowCount(), 2);
        EXPECT_EQ(dlg.grdLines->item(0, 1)->text(), QStringLiteral("2202"));
        EXPECT_EQ(dlg.grdLines->item(0, 2)->text(), QStringLiteral("12,345.00")); // grouped as in the voucher
        EXPECT_EQ(dlg.grdLines->item(1, 3)->text(), QStringLiteral("12,345.00"));
        dlg.cmdSelect->click();
        EXPECT_TRUE(sys.RefParam().Chosen);
        EXPECT_EQ(sys.RefParam().Result1.toString(), QStringLiteral("B2"));
    }
    {
        CommonDigestDialog dlg;
        dlg.SysObject = &sys;
        dlg.Mode = -1;
        ASSERT_TRUE(dlg.prepare());
        // The block above left Chosen set on the same sys, so this shows that voucher mode clears
        // it as well.
        EXPECT_FALSE(sys.RefParam().Chosen);
        // Row 0 is A1, as the first block found its text there.
        dlg.grdList->selectRow(0);
        // Answering No keeps it; Yes removes every line of that code and nothing else.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
        dlg.cmdDelete->click();
        EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from GL_bfreq where c_id='A1'")).toInt(), 2);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
        dlg.cmdDelete->click();
        EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from GL_bfreq where c_id='A1'")).toInt(), 0);
        EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from GL_bfreq where c_id='B2'")).toInt(), 2);
        EXPECT_EQ(dlg.grdList->rowCount(), 1);
    }
}

TEST_F(BaseDataDb, ClientPrintSettingsTakeTheTemplateRowsAndASecondLoginChangesNothing)
{
    QTemporaryDir dir;
    common::OpenClientPrintDb(QStringLiteral("001"), dir.filePath(QStringLiteral("Vadeveza.db")));
    // Taken by reference, since the file is opened a second time further down and c.gPrnDb must
    // then give the new connection.
    common::ClientPrintDb& c = common::clientPrintDb();
    ASSERT_NE(c.gPrnDb, nullptr);
    // The table names end in the account set's number, here 001.
    EXPECT_EQ(c.gstrPrintExTable, QStringLiteral("PrintEx_001"));
    EXPECT_EQ(c.gstrBookTypeTable, QStringLiteral("GL_mybooktype_001"));
    EXPECT_EQ(c.gstrAccInfoTable, QStringLiteral("AccInformation_001"));

    auto sysConn = db.system();
    // Reads the client table as texts. Each row is a QVariantMap, which runs through its columns
    // by name and not in table order; that does no harm, as the result is compared just with
    // others made the same way.
    auto clientRows = [&] {
        QStringList out;
        for (const QVariantMap& r : c.gPrnDb->rows(QStringLiteral("select * from PrintEx_001 order by i_id"))) {
            QStringList f;
            for (const QVariant& v : r) f << v.toString();
            out << f.join(u'|');
        }
        return out;
    };
    const QString opts = QStringLiteral("select * from AccInformation order by cSysID,cName");
    const QString auth = QStringLiteral("select * from UA_Auth order by cAuth_id");
    const QString serverPrint = QStringLiteral("select * from PrintEx order by i_id");
    // Must be read before the upgrades run, as it is the measure for the later checks that the
    // server's rows did not change.
    const QStringList print0 = snapshot(serverPrint);

    common::RunStartupUpgrades(*conn, sysConn.get(), c.gPrnDb.get());
    const QStringList opts1 = snapshot(opts), client1 = clientRows();
    QStringList auth1;
    {
        DbRecordset rs = sysConn->OpenRecordset(auth);
        for (; !rs.Eof(); rs.MoveNext()) auth1 << rs.str(QStringLiteral("cAuth_id"));
    }
    // A row for every print key the program looks up, and one for each customer and supplier report.
    ASSERT_EQ(client1.size(), schema::printTemplateRows().size() + schema::arReportNumbers().size());
    // The expected size above comes from the program's own lists, so it would still match if those
    // lists became empty. This lower limit catches that.
    ASSERT_GT(client1.size(), 200);
    EXPECT_EQ(snapshot(serverPrint), print0); // the rows went to the client file only
    EXPECT_EQ(auth1.count(QStringLiteral("GL0088")), 1);

    // Second login: the same file opened again, every upgrade run again; the file's rows are
    // read, none inserted again.
    const QStringList named = QSqlDatabase::connectionNames();
    common::OpenClientPrintDb(QStringLiteral("001"), dir.filePath(QStringLiteral("Vadeveza.db")));
    QString fileConnection;
    for (const QString& n : QSqlDatabase::connectionNames())
        if (!named.contains(n)) fileConnection = n;
    // Without a new name there is no connection to trace, and a count of zero inserts would prove
    // nothing.
    ASSERT_FALSE(fileConnection.isEmpty());
    {
        // Counting inserts finds more than comparing rows does: deleting the rows and adding equal
        // ones would leave the table looking the same. The false argument fetches the connection
        // without opening it.
        test::SqliteInsertTrace inserts(QSqlDatabase::database(fileConnection, false), QStringLiteral("PrintEx_001"));
        common::RunStartupUpgrades(*conn, sysConn.get(), c.gPrnDb.get());
        EXPECT_EQ(inserts.count(), 0);
    }
    EXPECT_EQ(snapshot(opts), opts1);
    EXPECT_EQ(clientRows(), client1);
    EXPECT_EQ(snapshot(serverPrint), print0);
    QStringList auth2;
    {
        DbRecordset rs = sysConn->OpenRecordset(auth);
        for (; !rs.Eof(); rs.MoveNext()) auth2 << rs.str(QStringLiteral("cAuth_id"));
    }
    EXPECT_EQ(auth2, auth1);

    // Templates read back from the client file.
    c.gPrnDb->exec(QStringLiteral("insert into PrintEx_001(cSystemName,ititleres,cTableCode,cResPathHead,cResPathtail) "
                                  "values('GL',1,'GLDef','h','t')"));
    // The three expected texts are the title number, the head and the tail, in the order
    // GetPrintTemplate fills them.
    struct Case {
        const char* code;
        QStringList expected;
    };
    // The GLDef row was stored with title 1, head h and tail t, yet the lookup must give 1,
    // printdef, printdef: the title comes from the row, the two paths do not.
    const QList<Case> cases = {{"GLQxZb", {"143", "GLQxZbU", "GLQxZbD"}},
                               {"GLWJzPzHz", {"0", "GLWJzPzHz", "GLWJzPzHz"}},
                               {"GLDef", {"1", "printdef", "printdef"}}};
    for (const Case& k : cases) {
        // Blank for each case, so a lookup that fills nothing in cannot pass on the values of the
        // case before.
        QStringList t{QString(), QString(), QString()};
        common::GetPrintTemplate(*conn, c.gPrnDb.get(), QLatin1String(k.code), t);
        EXPECT_EQ(t, k.expected) << k.code;
    }
    // Filled beforehand, because with a code that has no row the point is that these three values
    // survive the call.
    QStringList t{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // No row: the caller's own template serves, nothing is said.
    ui::clearShownMessages();
    common::GetPrintTemplate(*conn, c.gPrnDb.get(), QStringLiteral("GLNone"), t);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(t, (QStringList{"a", "b", "c"}));
}

TEST_F(BaseDataDb, LoginSetsTheFoldersAndReadsTemplatesFromTheClientFileWhenTheOptionSaysSo)
{
    QTemporaryDir home;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // Must be set before InitPathsAndUpgrades(), which places the client print file below this
    // folder; the test then stays out of the user's own data.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // The calls under test take no session argument and work on the global object, so the
    // fixture's sys would not do here.
    gSysObj = std::make_shared<SysObject>();
    gSysObj->Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31));
    // Set before the upgrades run, as the test expects the client file to be open afterwards.
    gSysObj->AccInfo().PrnOnClient = true;
    common::InitPathsAndUpgrades();

    const QString prog = QCoreApplication::applicationDirPath() + u'/';
    const SysPath& p = gSysObj->Paths();
    for (const QString& f : {p.ProgPath8, p.ProgPath10, p.ProgPath12, p.ProgPath28}) EXPECT_EQ(f, prog);
    EXPECT_EQ(p.RepPath, prog + QStringLiteral("rep/"));
    EXPECT_EQ(gSysObj->Conns().HelpFile, prog + QStringLiteral("help/总账.html"));

    common::ClientPrintDb& c = common::clientPrintDb();
    ASSERT_NE(c.gPrnDb, nullptr);
    EXPECT_TRUE(c.gstrPrnDbPath.startsWith(home.path()));
    // A client template differs from the server's: the login's lookup must read the client one.
    c.gPrnDb->exec(QStringLiteral("update PrintEx_001 set cResPathHead='ClientHead' where cTableCode='GLQxZb'"));
    QStringList t{QString(), QString(), QString()};
    common::GetPrintTemplate(QStringLiteral("GLQxZb"), t);
    EXPECT_EQ(t, (QStringList{"143", "ClientHead", "GLQxZbD"}));
    // The server keeps the row the set was made with.
    gSysObj->AccInfo().PrnOnClient = false;
    // Turning the option off is enough to change the source: the same lookup now returns the
    // server's head GLQxZbU instead of ClientHead, with no new login.
    common::GetPrintTemplate(QStringLiteral("GLQxZb"), t);
    EXPECT_EQ(t, (QStringList{"143", "GLQxZbU", "GLQxZbD"}));

    // The session holds this test's connection, so it is let go before the fixture destroys the
    // account set.
    gSysObj.reset();
    // A null value means the variable was not set at all, which differs from set but empty, so the
    // two are restored in different ways.
    if (oldXdg.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldXdg);
}

TEST_F(BaseDataDb, ClientPrintFileThatCannotOpenIsReportedAndTheLoginGoesOn)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be opened as a database.
    common::OpenClientPrintDb(QStringLiteral("001"), dir.path());
    // The failure leaves a null gPrnDb, which is what later code has to check before using the
    // client file.
    EXPECT_EQ(common::clientPrintDb().gPrnDb, nullptr);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().title, ui::programTitle()); // no title of its own
    EXPECT_TRUE(lastMessage().contains(dir.path()));
}

TEST_F(BaseDataDb, RebuildStoppedAfterTheFirstPairKeepsThatPairAndLeavesTheRest)
{
    // False for the two update options marks both sides as still to be rebuilt; False for the two
    // control options means receivables and payables do not keep them.
    conn->Execute(QStringLiteral("update AccInformation set cValue='False' where cName in ('bUpdateCus','bUpdateSup','iCtlStlCust','iCtlStlProvid')"));
    for (const char* c : {"C1", "C2"})
        conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName) values(?,?,?)"),
                      {QLatin1String(c), QLatin1String(c), QLatin1String(c)});
    int no = 0;
    // Adds one voucher line for a customer. The period also serves as the month of the bill date,
    // and no gives each line its own voucher number.
    auto line = [&](const char* cus, int period, qint64 md, qint64 mc) {
        conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                     "values(?,'记',1,?,1,?,'1122',?,?,?,1)"),
                      {period, ++no, QDate(2026, period, 10), QLatin1String(cus), md * 10000, mc * 10000});
    };
    line("C1", 2, 40, 0);
    line("C2", 4, 0, 15);
    // Stale rows of both pairs: C1's must be recomputed, C2's must stay as they are.
    for (const char* c : {"C1", "C2"})
        conn->Execute(QStringLiteral("insert into gl_accass(ccode,ccus_id,iperiod,cbegind_c,cendd_c,mb,md,mc,me) "
                                     "values('1122',?,2,'平','借',0,770000,0,770000)"),
                      {QLatin1String(c)});
    // Both stale rows claim a debit of 77 in period 2 (770000 / 10000). If the rebuild added to
    // them, C1 would end at 117 and not at 40.
    const QString c2Rows = QStringLiteral("select * from gl_accass where ccus_id='C2' order by iperiod");
    const QStringList c2Before = snapshot(c2Rows);

    common::frmUpgradeProgress w;
    // Stop is pressed at the report that one pair is done, so the rebuild has to end between the
    // two pairs and not in the middle of one.
    QObject::connect(&w, &common::frmUpgradeProgress::stepping, &w, [&](int done, int) {
        if (done == 1) w.cmdStop->click();
    });
    w.show();
    // The value step() returns travels back into the rebuild and tells it whether to go on.
    const auto r = common::UpgradeCusSupBalances(*conn, [&](int d, int t) { return w.step(d, t); });
    EXPECT_EQ(r, common::RebuildResult::Stopped);
    // One account with two customers makes two pairs; the supplier side has no vouchers here and
    // adds none.
    EXPECT_EQ(w.prgBar->maximum(), 2);

    // Gives the direction and closing balance of one month, or none when the row is missing, so
    // that an absent month is not mistaken for a zero balance.
    auto me = [&](const char* cus, int p) {
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select cendd_c, me from gl_accass where ccode='1122' and ccus_id=? and iperiod=?"), {QLatin1String(cus), p});
        return rs.Eof() ? QStringLiteral("none") : rs.str("cendd_c") + u' ' + rs.money("me").toString(0);
    };
    // The debit of 40 falls in period 2: period 1 must exist with a zero balance, and the 40 is
    // carried on through period 12.
    EXPECT_EQ(me("C1", 1), QStringLiteral("平 0"));
    EXPECT_EQ(me("C1", 2), QStringLiteral("借 40"));
    EXPECT_EQ(me("C1", 12), QStringLiteral("借 40"));
    EXPECT_EQ(snapshot(c2Rows), c2Before);
    // Not done: the flag stays False so that the next login runs the rebuild again.
    EXPECT_EQ(conn->scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bUpdateCus'")).toString(),
              QStringLiteral("False"));

    // Running again finishes, and the finished pair comes out the same (recomputed, not added).
    EXPECT_EQ(common::UpgradeCusSupBalances(*conn, {}), common::RebuildResult::Done);
    EXPECT_EQ(me("C1", 12), QStringLiteral("借 40"));
    // C2's credit of 15 is dated period 4, so period 3 must be zero. Had the stale row been kept,
    // its debit of 77 would show here.
    EXPECT_EQ(me("C2", 3), QStringLiteral("平 0"));
    EXPECT_EQ(me("C2", 4), QStringLiteral("贷 15"));
    EXPECT_EQ(me("C2", 12), QStringLiteral("贷 15"));
    EXPECT_EQ(conn->scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bUpdateCus'")).toString(),
              QStringLiteral("True"));
}

TEST_F(BaseDataDb, RebuildSkipsASideThatIsDoneOrKeptByReceivables)
{
    conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName) values('C1','甲','甲')"));
    conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                 "values(1,'记',1,1,1,?,'1122','C1',100000,0,1)"),
                  {QDate(2026, 1, 5)});
    struct Case {
        const char* updateCus;
        const char* ctlStl; // AA option iCtlStlCust; null: no row
        bool rebuilt;
    };
    // The flag and the option are both read without regard to case, as tRUE and TRUE show. A
    // missing option row counts as not kept by receivables, so the last case is rebuilt.
    const QList<Case> cases = {{"False", "False", true}, {"True", "False", false}, {"tRUE", nullptr, false},
                               {"False", "true", false}, {"False", "TRUE", false}, {"False", nullptr, true}};
    for (const Case& k : cases) {
        // Emptied for every case, so any rows found afterwards were written by that run.
        conn->Execute(QStringLiteral("delete from gl_accass"));
        // Deleted first and inserted again when there is a value, so that a null in the table
        // really means no row.
        conn->Execute(QStringLiteral("delete from AccInformation where cSysID='AA' and cName='iCtlStlCust'"));
        if (k.ctlStl)
            conn->Execute(QStringLiteral("insert into AccInformation(cSysID,cID,cName,cValue) values('AA','900','iCtlStlCust',?)"),
                          {QLatin1String(k.ctlStl)});
        conn->Execute(QStringLiteral("update AccInformation set cValue=? where cSysID='GL' and cName='bUpdateCus'"),
                      {QLatin1String(k.updateCus)});
        // A skipped side also reports Done, so the result cannot tell the two apart; the row count
        // below does.
        EXPECT_EQ(common::UpgradeCusSupBalances(*conn, {}), common::RebuildResult::Done);
        const int rows = conn->scalar(QStringLiteral("select count(*) from gl_accass where ccus_id='C1'")).toInt();
        // One voucher in period 1 still gives 12 rows, as a rebuild writes every month of the
        // year.
        EXPECT_EQ(rows, k.rebuilt ? 12 : 0) << k.updateCus << " " << (k.ctlStl ? k.ctlStl : "-");
    }
}

// Two stations logging in at once both find the rebuild still to do. A third connection holds
// the first pair's month row; each station has read the side's pairs before either writes.
// Both finish and the pair's months come out once, as one station alone would leave them.
TEST_F(BaseDataDb, TwoStationsRebuildingAtOnceBothFinishWithOneSetOfMonths)
{
    conn->Execute(QStringLiteral("update AccInformation set cValue='False' where cName in ('bUpdateCus','bUpdateSup','iCtlStlCust','iCtlStlProvid')"));
    for (const char* c : {"C1", "C2"})
        conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName) values(?,?,?)"),
                      {QLatin1String(c), QLatin1String(c), QLatin1String(c)});
    conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                 "values(3,'记',1,1,1,?,'1122','C1',400000,0,1)"),
                  {QDate(2026, 3, 10)});
    conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                 "values(5,'记',1,2,1,?,'1122','C2',0,150000,1)"),
                  {QDate(2026, 5, 10)});
    // The work of one station. The report with done at 0 comes before any pair is finished, and
    // readDone() then tells the race that this station has read its pairs. An empty text means
    // success; otherwise the text carries the result number.
    const test::StationWork station = [](DbConnectionPtr c, const std::function<void()>& readDone) {
        const auto r = common::UpgradeCusSupBalances(*c, [&](int done, int) {
            if (done == 0) readDone();
            return true;
        });
        return r == common::RebuildResult::Done ? QString() : QStringLiteral("rebuild %1").arg(int(r));
    };
    // The statement held by the third connection writes the C1 row of period 1, the very row both
    // stations need first, so they meet there.
    const test::RaceResult r = test::raceSaves(
        db, QStringLiteral("insert into gl_accass(ccode,ccus_id,iperiod,cbegind_c,cendd_c) values('1122','C1',1,'平','平')"), {},
        station, station);
    EXPECT_EQ(r.a, QString());
    EXPECT_EQ(r.b, QString());
    // Lists a customer's months in order, so index n holds period n + 1: at(2) is period 3.
    auto months = [&](const char* cus) {
        QStringList out;
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select iperiod, cendd_c, me from gl_accass where ccode='1122' and ccus_id=? order by iperiod"),
            {QLatin1String(cus)});
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs.integer("iperiod")).arg(rs.str("cendd_c"), rs.money("me").toString(0));
        return out;
    };
    const QStringList c1 = months("C1"), c2 = months("C2");
    // Must hold before the at() calls below. Twelve is one row per period; 24 would mean that both
    // stations' rows had stayed.
    ASSERT_EQ(c1.size(), 12);
    ASSERT_EQ(c2.size(), 12);
    EXPECT_EQ(c1.at(1), QStringLiteral("2 平 0"));
    EXPECT_EQ(c1.at(2), QStringLiteral("3 借 40"));
    EXPECT_EQ(c1.at(11), QStringLiteral("12 借 40"));
    EXPECT_EQ(c2.at(3), QStringLiteral("4 平 0"));
    EXPECT_EQ(c2.at(4), QStringLiteral("5 贷 15"));
    EXPECT_EQ(c2.at(11), QStringLiteral("12 贷 15"));
    EXPECT_EQ(conn->scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bUpdateCus'")).toString(),
              QStringLiteral("True"));
    // The station that came second must get past the clash by itself, without showing the user an
    // error.
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

// Runs the whole way from login through the menu command to the picked digest. It makes its own
// session through the main window, so it does not use the fixture and has to undo each global
// change itself.
TEST(BaseDataMenu, CommonDigestCommandOfTheMainWindowHandsBackThePickedDigest)
{
    // Static because the settings path set below stays in force for the rest of the process, and
    // the folder must last as long.
    static QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QTemporaryDir home;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    test::TestDb db;
    db.createAccountSet();
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    gstrSysID = QStringLiteral("GL");
    gbLoadFailed = 0;
    gbCanExit = -1;
    auto* main = new frmMain(db.settings());
    // The login data comes as one text with fields parted by tabs, among them account set 001,
    // year 2026, user demo and the date.
    main->Load(QStringLiteral("Tovrel -L{001\t2026\tdemo\t\t2026-12-13\tlocal}"));
    ASSERT_EQ(gbLoadFailed, 0);
    // Must come before CallExec(), which finds the command GL0210 through the registered
    // launchers.
    common::RegisterBaseDataLaunchers();
    gSysObj->AccConn()->Execute(QStringLiteral("insert into GL_bdigest(cid,ctext) values('07',?)"), {QStringLiteral("收回货款")});

    bool seen = false;
    // CallExec() does not return while the modal list is open, so the pick has to come from a
    // timer that runs inside the dialog's own event loop.
    QTimer poll;
    int tries = 0;
    // Waits for the modal list; gives up (closing any modal window) after a few seconds.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* d = qobject_cast<CommonDigestDialog*>(m);
        if (d) {
            poll.stop();
            seen = true;
            // If the digest cannot be selected the dialog is rejected, so CallExec() still returns
            // and the checks below fail instead of the run hanging.
            if (d->editor() && d->editor()->selectCode(QStringLiteral("07"))) d->cmdSelect->click();
            else d->reject();
        } else if (++tries > 100) {
            poll.stop();
            if (m) m->close();
        }
    });
    poll.start(50);
    main->CallExec(QStringLiteral("GL0210"));
    // Needed when the command returns without opening a dialog: the timer would otherwise keep
    // running during the clean-up.
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gSysObj->RefParam().Chosen);
    EXPECT_EQ(gSysObj->RefParam().Result2.toString(), QStringLiteral("收回货款"));

    // Launchers are kept for the whole process, so each one is replaced by an empty one before the
    // window and session they work with are gone.
    for (const char* id : {"GL010001", "GL010002", "GL010004", "GL010005", "GL010009", "GL010007", "GL010008", "GL0101001",
                           "GL0101002", "GL0101003", "GL0101004", "GL0101005", "GL01011", "GL0210", "GL0211"})
        setLauncher(QLatin1String(id), {});
    main->close();
    delete main;
    // The window is deleted first and the login and session objects are released after it, so that
    // it does not outlive them.
    gLoginObj.reset();
    gSysObj.reset();
    common::CloseClientPrintDb();
    ui::clearMessageScript();
    if (oldXdg.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldXdg);
}

} // namespace

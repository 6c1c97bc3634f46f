/*
 * Brings an account set up to the state this program expects at login and serves its print
 * templates. InitPathsAndUpgrades drives it: it sets the session's paths, opens the workstation's
 * print file, then runs the upgrades for rights, for options and structures, and for customer and
 * supplier balances. The upgrade steps catch their own database errors, so a failed one does not
 * keep the next from running. The print file and its table names sit in one shared object, which
 * must be filled by OpenClientPrintDb before a client table is used. The steps can be repeated,
 * because they look for what is already there.
 */
#include "common/StartupUpgrades.h"

#include "common/UpgradeProgress.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/PrintTemplateRows.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "common/core/Globals.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace gl::common {

namespace {

// A missing option arrives as an invalid variant, turns into empty text and so counts as false;
// case and outer blanks do not matter.
bool isTrueU(const QVariant& v) { return v.toString().trimmed().toUpper() == QLatin1String("TRUE"); }

// The callers use isValid() on the result to tell an absent option row from one that holds False.
QVariant option(DbConnection& c, const QString& sys, const QString& name)
{
    return c.scalar(QStringLiteral("select cValue from AccInformation where cSysID=? and cName=?"), {sys, name});
}

// Adds a GL option row unless (cSysID, cName) exists.
void addOption(DbConnection& c, const QString& id, const QString& name, const QString& caption, int visible, int enable)
{
    // Test and insert are one statement, so calling it again for the same name adds nothing. The
    // name is bound twice: once as the value and once for the test.
    c.Execute(QStringLiteral("insert into AccInformation(cSysID,cID,cName,cCaption,cType,cValue,cDefault,bVisible,bEnable) "
                             "select 'GL',?,?,?,'Boolean','False','False',?,? "
                             "where not exists (select 1 from AccInformation where cSysID='GL' and cName=?)"),
              {id, name, caption, visible, enable, name});
}

// The client table of this account set, checked as a name (it comes from the account id).
QString clientPrintExTable()
{
    // A table name cannot be a bound value and is spliced into the SQL text, hence the check on
    // each use.
    return DbConnection::checkedIdentifier(clientPrintDb().gstrPrintExTable);
}

// The rows this program needs in PrintEx (server) or in the client table, each added once:
// rows the user changed stay as they are.
void insertTemplateRows(DbConnection& acc, PrintLocalDb* client)
{
    if (!client) {
        schema::addPrintTemplateRows(acc);
        return;
    }
    const QString table = clientPrintExTable();
    // The first use for an account set creates its table in the file, with the SQLite form of the
    // layout.
    if (!client->tableExists(table))
        for (const QString& sql : schema::clientPrintExLayout(table).createSql(Backend::SQLite)) client->exec(sql);
    // The AR rows are told apart by report number and the GL rows further down by table code, so
    // each group needs its own list of what is present.
    QSet<int> reports;
    for (const QVariantMap& r : client->rows(QStringLiteral("select ntablenum from %1 where cSystemName='AR'").arg(table)))
        reports.insert(r.value(QStringLiteral("ntablenum")).toInt());
    for (int n : schema::missingArReports(reports)) client->exec(schema::arTemplateInsertSql(table), schema::arTemplateInsertParams(n));
    QSet<QString> present;
    for (const QVariantMap& r : client->rows(QStringLiteral("select cTableCode from %1 where cSystemName='GL'").arg(table)))
        present.insert(r.value(QStringLiteral("ctablecode")).toString());
    const QList<schema::PrintTemplateRow> missing = schema::missingPrintTemplateRows(present);
    if (missing.isEmpty()) return;
    const QString sql = schema::printTemplateInsertSql(table);
    for (const schema::PrintTemplateRow& r : missing) client->exec(sql, schema::printTemplateInsertParams(r));
}

} // namespace

ClientPrintDb& clientPrintDb()
{
    // Built on first use and then shared by the whole program; callers get a reference and do not
    // own it.
    static ClientPrintDb d;
    return d;
}

void OpenClientPrintDb(const QString& accId, const QString& path)
{
    ClientPrintDb& d = clientPrintDb();
    // The old file is closed before path and names change, so the handle never belongs to a
    // different account set than the table names. For account 001 the template table becomes
    // PrintEx_001.
    d.gPrnDb.reset();
    d.gstrPrnDbPath = path.isEmpty() ? PrintLocalDb::defaultClientPath() : path;
    d.gstrPrintExTable = QStringLiteral("PrintEx_") + accId;
    d.gstrBookTypeTable = QStringLiteral("GL_mybooktype_") + accId;
    d.gstrAccInfoTable = QStringLiteral("AccInformation_") + accId;
    // The file is closed with the application at the latest, while the SQL driver still exists.
    static const bool closeAtExit = [] {
        // The initialiser of the static runs once per program run, so opening another account set
        // later does not register the routine a second time.
        qAddPostRoutine(CloseClientPrintDb);
        return true;
    }();
    Q_UNUSED(closeAtExit);
    try {
        d.gPrnDb = std::make_unique<PrintLocalDb>(d.gstrPrnDbPath);
    } catch (const DbError& e) {
        // After a failed open gPrnDb stays null while path and table names are already set; users
        // of the file have to test the handle.
        ui::MsgBox(QString::number(e.number()) + e.description(), ui::vbOKOnly, QString());
    }
}

void OpenClientPrintDb()
{
    if (gSysObj) OpenClientPrintDb(gSysObj->AccInfo().AccId);
}

// Resetting an empty handle does nothing, so an explicit close followed by the one at application
// exit is fine.
void CloseClientPrintDb() { clientPrintDb().gPrnDb.reset(); }

void AddAuthRows(DbConnection& sys)
{
    // Each step on its own: a missing table does not stop the others.
    try {
        // Only a length of exactly 30 is raised, which leaves other lengths alone and makes a
        // second run change nothing.
        if (sys.tableExists(QStringLiteral("GL_ItemStructure")))
            sys.Execute(QStringLiteral("update GL_ItemStructure set iLength=60 where cField_Name='cInvName' and iLength=30"));
    } catch (const DbError&) {
    }
    const QList<QPair<QString, QString>> rights = {{QStringLiteral("GL0088"), QStringLiteral("账簿管理")},
                                                   {QStringLiteral("GL120701"), QStringLiteral("在建工程项目开支查询")},
                                                   {QStringLiteral("GL120702"), QStringLiteral("项目资产明细表")}};
    for (const auto& r : rights) {
        try {
            sys.Execute(QStringLiteral("insert into UA_Auth(cAuth_id,cAuth_name) select ?,? "
                                       "where not exists (select 1 from UA_Auth where cAuth_id=?)"),
                        {r.first, r.second, r.first});
        } catch (const DbError&) {
        }
    }
}

// Adds the rights whose id is not in UA_Auth yet and returns how many it went through with. All of
// them go in one transaction: an error part way undoes the earlier inserts, which is why the
// result is then 0 and not the count so far.
int AddFunctionNames(DbConnection& sys, const QList<QPair<QString, QString>>& rows)
{
    int added = 0;
    try {
        if (!sys.tableExists(QStringLiteral("UA_Auth"))) return 0;
        QSet<QString> have;
        DbRecordset rs = sys.OpenRecordset(QStringLiteral("select cAuth_id from UA_Auth"), {}, rsReadOnly);
        // Ids are compared without outer blanks and in upper case, so a stored "gl0088 " keeps
        // GL0088 from being added.
        for (; !rs.Eof(); rs.MoveNext()) have.insert(rs.str(QStringLiteral("cAuth_id")).trimmed().toUpper());
        DbTransaction t(sys);
        for (const auto& r : rows) {
            if (have.contains(r.first.toUpper())) continue;
            sys.Execute(QStringLiteral("insert into UA_Auth(cAuth_id,cAuth_name) select ?,? "
                                       "where not exists (select 1 from UA_Auth where cAuth_id=?)"),
                        {r.first, r.second, r.first});
            // Covers an id that occurs twice in rows: the second one is skipped and not counted.
            have.insert(r.first.toUpper());
            ++added;
        }
        t.commit();
    } catch (const DbError&) {
        // Names are a convenience: a refusal then shows the id itself.
        return 0;
    }
    return added;
}

// Works in two parts: everything on the server in one transaction, then the template rows of the
// workstation's file in a transaction of that file. A server failure returns before the second
// part, so the file is only touched after the server part was committed.
void UpgradeStructAndOptions(DbConnection& acc, PrintLocalDb* client)
{
    try {
        DbTransaction t(acc);
        // Stations logging in at once take this step in turn, so that each adds only what the
        // one before it left missing (an option or a template row is never added twice).
        acc.lockRows(QStringLiteral("PrintEx"), QStringLiteral("cSystemName='GL'"));
        if (!option(acc, QStringLiteral("GL"), QStringLiteral("KmDCCtrl")).isValid()) {
            // cID is text: the next number is taken by value, not by text order.
            int maxId = 0;
            DbRecordset rs = acc.OpenRecordset(QStringLiteral("select cID from AccInformation where cSysID='GL'"));
            // By value 9 and 10 give 10 and the new id 11, where text order would put "9" last. An
            // id that is not a number converts to 0 and does not affect the maximum; with no GL
            // rows the new id is 1.
            for (; !rs.Eof(); rs.MoveNext()) maxId = qMax(maxId, rs.str(QStringLiteral("cID")).trimmed().toInt());
            addOption(acc, QString::number(maxId + 1), QStringLiteral("KmDCCtrl"), QStringLiteral("科目方向控制"), 0, 0);
        }
        // One item name field that is already 60 long is the sign that the whole set should be:
        // the definitions of the other classes follow, then the columns themselves.
        if (acc.scalar(QStringLiteral("select 1 from fitemstructure where cfield_name='citemname' and iLength=60 limit 1")).isValid()) {
            acc.Execute(QStringLiteral("update fitemstructure set iLength=60 where cfield_name='citemname'"));
            acc.Execute(QStringLiteral("update fitemstrumode set iLength=60 where cField_name='citemname'"));
            // SQLite has no statement for changing a column's type and does not enforce varchar
            // lengths, so only the definitions change there.
            if (!acc.isSqlite()) {
                static const QRegularExpression alnum(QStringLiteral("\\A[A-Za-z0-9]+\\z"));
                DbRecordset cls = acc.OpenRecordset(
                    QStringLiteral("select citem_class from fitem where citem_class<>'ch' order by citem_class"));
                for (; !cls.Eof(); cls.MoveNext()) {
                    const QString c = cls.str(QStringLiteral("citem_class")).trimmed();
                    const QString table = QStringLiteral("fitemss") + c;
                    // The class code becomes part of a table name, so only letters and digits
                    // pass: class 00 leads to fitemss00. Classes without a data table are passed
                    // over, since altering a missing table would fail and undo the whole step.
                    if (!alnum.match(c).hasMatch() || !isDataTable(acc, table)) continue;
                    acc.Execute(QStringLiteral("alter table %1 alter column citemname type varchar(60)").arg(table));
                }
            }
        }
        // Without a client file the rows belong to the server's PrintEx and share the transaction
        // and the lock taken above.
        if (!client) insertTemplateRows(acc, nullptr);
        t.commit();
    } catch (const DbError&) {
        // The first failure ends the step; the transaction guard keeps nothing of it.
        return;
    }
    if (!client) return;
    try {
        client->begin();
        // The inner try undoes a half-done insert run; the outer one takes errors of begin and of
        // the rollback itself.
        try {
            insertTemplateRows(acc, client);
            client->commit();
        } catch (const DbError&) {
            client->rollback();
        }
    } catch (const DbError&) {
        // The file is busy or read-only: the rows come at the next login.
    }
}

namespace {

// What differs between the customer and the supplier rebuild. flagAA names an option that rules
// the rebuild out, flagGL the one that marks it done, with id and caption for creating that row.
// col is the partner column that is summed and otherCol the one that must be null; acctFlag and
// otherFlag are the matching marks in the account table code.
struct Side {
    QString flagAA, flagGL, id, caption, col, otherCol, acctFlag, otherFlag;
};

// Rebuilds the twelve month rows of one account and partner in gl_accass: missing months are
// created, then the opening of month 1 is carried through the year with the sums of the posted
// lines. It opens no transaction itself; the caller holds one together with the lock on the pair.
// The result depends only on that opening and the lines, so a repeat gives the same figures.
void rebuildPair(DbConnection& c, const Side& s, const QString& code, const QString& partner)
{
    // Shared by the statements below. Its two placeholders take code and partner in that order,
    // ahead of the period. The null tests keep out rows that are also split by department, person,
    // project or the other partner.
    const QString key = QStringLiteral(" ccode=? and %1=? and cdept_id is null and cperson_id is null and citem_class is null"
                                       " and citem_id is null and %2 is null")
                            .arg(s.col, s.otherCol);
    const QVariantList kp{code, partner};
    for (int m = 1; m <= 12; ++m) {
        // Existing months are kept here, above all month 1, whose opening is the starting point of
        // the calculation; only gaps get a zero row.
        if (!c.scalar(QStringLiteral("select 1 from gl_accass where") + key + QStringLiteral(" and iperiod=?"),
                      kp + QVariantList{m})
                 .isValid())
            c.Execute(QStringLiteral("insert into gl_accass(ccode,%1,iperiod,cbegind_c,cbegind_c_engl,cendd_c,cendd_c_engl,"
                                     "mb,md,mc,me,mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) "
                                     "values(?,?,?,'平','-','平','-',0,0,0,0,0,0,0,0,0,0,0,0)")
                          .arg(s.col),
                      {code, partner, m});
    }
    // Opening of the year as the first month holds it; every month recomputed from its lines.
    DbRecordset first = c.OpenRecordset(QStringLiteral("select cbegind_c,mb,mb_f,nb_s from gl_accass where") + key
                                            + QStringLiteral(" and iperiod=1"),
                                        kp);
    // The table holds amounts with a direction beside them. In here debit is positive and credit
    // negative, so a stored 贷 100 becomes -100 and months can simply be added up.
    const bool credit = first.str(QStringLiteral("cbegind_c")) == QStringLiteral("贷");
    Money open = credit ? -first.money(QStringLiteral("mb")) : first.money(QStringLiteral("mb"));
    Money openF = credit ? -first.money(QStringLiteral("mb_f")) : first.money(QStringLiteral("mb_f"));
    double openQ = credit ? -first.dbl(QStringLiteral("nb_s")) : first.dbl(QStringLiteral("nb_s"));
    for (int m = 1; m <= 12; ++m) {
        // The filter on book and iflag is the same as in sidePairs; the two have to change
        // together, or pairs would be chosen by other lines than those summed.
        DbRecordset sum = c.OpenRecordset(
            QStringLiteral("select sum(md) as mmd,sum(mc) as mmc,sum(md_f) as mmd_f,sum(mc_f) as mmc_f,sum(nd_s) as mnd_s,"
                           "sum(nc_s) as mnc_s from GL_accvouch where ccode=? and %1=? and iperiod=? and ibook=1 "
                           "and (iflag is null or iflag=2)")
                .arg(s.col),
            {code, partner, m});
        const Money md = sum.money(QStringLiteral("mmd")), mc = sum.money(QStringLiteral("mmc"));
        const Money mdf = sum.money(QStringLiteral("mmd_f")), mcf = sum.money(QStringLiteral("mmc_f"));
        const double nd = sum.dbl(QStringLiteral("mnd_s")), nc = sum.dbl(QStringLiteral("mnc_s"));
        const QString openDir = open.isNegative() ? QStringLiteral("贷") : (open.isZero() ? QStringLiteral("平") : QStringLiteral("借"));
        // With an opening of -100 (贷 100), debits of 250 and credits of 30 the close is 120,
        // written as 借, Dr and 120. The next month then opens with 借 120.
        const Money close = open + md - mc;
        QString dir = QStringLiteral("平"), dirE = QStringLiteral("-");
        if (close.isNegative()) {
            dir = QStringLiteral("贷");
            dirE = QStringLiteral("Cr");
        } else if (!close.isZero()) {
            dir = QStringLiteral("借");
            dirE = QStringLiteral("Dr");
        }
        const Money closeF = openF + mdf - mcf;
        const double closeQ = openQ + nd - nc;
        // Foreign amount and quantity take their sign from the direction of the local amount, not
        // from their own: at a credit close a foreign balance of -20 is stored as 20, and one of 5
        // as -5. Reading month 1 above turns this round again.
        const bool cr = dir == QStringLiteral("贷");
        const QString openDirE = openDir == QStringLiteral("贷") ? QStringLiteral("Cr")
                                 : openDir == QStringLiteral("借") ? QStringLiteral("Dr") : QStringLiteral("-");
        // Values are bound by position: first the set list in its order, then the two of key, then
        // the month.
        c.Execute(QStringLiteral("update gl_accass set cbegind_c=?,cbegind_c_engl=?,mb=?,mb_f=?,nb_s=?,md=?,mc=?,md_f=?,mc_f=?,"
                                 "nd_s=?,nc_s=?,cendd_c=?,cendd_c_engl=?,me=?,me_f=?,ne_s=? where")
                      + key + QStringLiteral(" and iperiod=?"),
                  QVariantList{openDir, openDirE, open.abs().toDb(), (open.isNegative() ? -openF : openF).toDb(),
                               open.isNegative() ? -openQ : openQ, md.toDb(), mc.toDb(), mdf.toDb(), mcf.toDb(), nd, nc,
                               dir, dirE, close.abs().toDb(), (cr ? -closeF : closeF).toDb(), cr ? -closeQ : closeQ}
                      + kp + QVariantList{m});
        // The signed values are carried on, not the stored ones, which have lost their sign.
        open = close;
        openF = closeF;
        openQ = closeQ;
    }
}

const QString kFailText = QStringLiteral("从总账8.21到8.51的客户供应商辅助账升级失败！\r您的客户和供应商辅助账的查询功能将不准确。\r\r"
                                         "建议您检查数据是否准确或与我公司的维护部门联系。");

// Whether the side still needs its rebuild; adds the missing flag row (counting as False).
bool sidePending(DbConnection& c, const Side& s)
{
    bool byOther = false, done = false;
    // A failed read counts as False and the routine goes on.
    try {
        byOther = isTrueU(option(c, QStringLiteral("AA"), s.flagAA));
    } catch (const DbError&) {
    }
    try {
        const QVariant v = option(c, QStringLiteral("GL"), s.flagGL);
        if (!v.isValid()) addOption(c, s.id, s.flagGL, s.caption, 1, 1);
        done = isTrueU(v);
    } catch (const DbError&) {
    }
    return !byOther && !done;
}

// Pairs of account and partner with posted lines, by account and partner.
QList<QPair<QString, QString>> sidePairs(DbConnection& c, const Side& s)
{
    QList<QPair<QString, QString>> pairs;
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("select distinct G.ccode as ccode, G.%1 as partner from GL_accvouch G, code C "
                       "where G.ccode=C.ccode and C.%2=1 and C.bdept=0 and C.bitem=0 and C.bperson=0 and C.%3=0 "
                       "and G.ibook=1 and G.iperiod>=1 and G.iperiod<=12 and (G.iflag is null or G.iflag=2) "
                       "and G.%1 is not null order by G.ccode, G.%1")
            .arg(s.col, s.acctFlag, s.otherFlag));
    for (; !rs.Eof(); rs.MoveNext()) pairs << qMakePair(rs.str(QStringLiteral("ccode")), rs.str(QStringLiteral("partner")));
    return pairs;
}

// Runs one side pair by pair. goOn may be empty; otherwise it is asked before each pair, and false
// ends the run with the done flag still unset. The next run then starts again at the first pair,
// which is harmless as a repeated pair yields the same rows.
RebuildResult rebuildSide(DbConnection& c, const Side& s, const RebuildStep& goOn)
{
    if (!sidePending(c, s)) return RebuildResult::Done;
    const QList<QPair<QString, QString>> pairs = sidePairs(c, s);
    for (int i = 0; i < pairs.size(); ++i) {
        if (goOn && !goOn(i, int(pairs.size()))) return RebuildResult::Stopped;
        // Each pair by itself: a stop or a failure keeps whole pairs only. Stations starting at
        // once take a pair in turn, so the second finds the first one's month rows.
        DbTransaction t(c);
        c.lockRows(QStringLiteral("GL_accass"), QStringLiteral("ccode=? and %1=?").arg(s.col), {pairs[i].first, pairs[i].second});
        rebuildPair(c, s, pairs[i].first, pairs[i].second);
        t.commit();
    }
    // Reports the full count at the end; the answer is ignored because nothing is left to stop.
    if (goOn) goOn(int(pairs.size()), int(pairs.size()));
    // Set only after the last pair is committed. Setting it earlier would make the next login skip
    // pairs that were not rebuilt.
    c.Execute(QStringLiteral("update AccInformation set cValue='True' where cSysID='GL' and cName=?"), {s.flagGL});
    return RebuildResult::Done;
}

const Side& customerSide()
{
    static const Side cus{QStringLiteral("iCtlStlCust"), QStringLiteral("bUpdateCus"), QStringLiteral("54"),
                          QStringLiteral("是否升级客户标志"), QStringLiteral("ccus_id"), QStringLiteral("csup_id"),
                          QStringLiteral("bcus"), QStringLiteral("bsup")};
    return cus;
}

// The mirror of the customer side: partner columns and account marks are swapped, and it has a
// done flag of its own, so one side can be finished while the other is still pending.
const Side& supplierSide()
{
    static const Side sup{QStringLiteral("iCtlStlProvid"), QStringLiteral("bUpdateSup"), QStringLiteral("55"),
                          QStringLiteral("是否升级供应商标志"), QStringLiteral("csup_id"), QStringLiteral("ccus_id"),
                          QStringLiteral("bsup"), QStringLiteral("bcus")};
    return sup;
}

} // namespace

// Suppliers start only when the customer side is done. A database error on either side gives
// Failed, yet the pairs committed before it remain.
RebuildResult UpgradeCusSupBalances(DbConnection& acc, const RebuildStep& goOn)
{
    try {
        const RebuildResult r = rebuildSide(acc, customerSide(), goOn);
        if (r != RebuildResult::Done) return r;
        return rebuildSide(acc, supplierSide(), goOn);
    } catch (const DbError&) {
        return RebuildResult::Failed;
    }
}

// The form used at login: it adds progress window and messages to the rebuild. True also comes
// back when nothing was pending; after a stop or a failure it is false and the rebuild is due
// again at the next call.
bool UpgradeCusSupBalances(DbConnection& acc)
{
    std::unique_ptr<frmUpgradeProgress> w;
    // False for a console program and when there is no application object at all; the rebuild then
    // runs through without asking.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // The window shows only once there is a pair to rebuild.
    auto goOn = [&](int done, int total) {
        if (!gui) return true;
        if (!w) {
            w = std::make_unique<frmUpgradeProgress>(QApplication::activeWindow());
            w->show();
        }
        return w->step(done, total);
    };
    const RebuildResult r = UpgradeCusSupBalances(acc, goOn);
    // The progress window goes before a message appears, so that it does not stay open beside it.
    w.reset();
    if (r == RebuildResult::Failed)
        ui::MsgBox(kFailText, ui::vbOKOnly, QString());
    else if (r == RebuildResult::Stopped)
        ui::MsgBox(QStringLiteral("客户供应商辅助账升级已停止，已完成的部分已保存，下次登录时将继续升级。"), ui::vbInformation,
                   QStringLiteral("提示信息"));
    return r == RebuildResult::Done;
}

// sys may be null, which leaves out the rights. A null client sends the template rows to the
// server. The result of the balance rebuild is not used, so login goes on after a stop or a
// failure.
void RunStartupUpgrades(DbConnection& acc, DbConnection* sys, PrintLocalDb* client)
{
    if (sys) AddAuthRows(*sys);
    UpgradeStructAndOptions(acc, client);
    UpgradeCusSupBalances(acc);
}

// Needs the session object and does nothing without it. Paths come first, then the print file,
// because both the book prints and the upgrades take their settings from the opened file's data.
void InitPathsAndUpgrades()
{
    if (!gSysObj) return;
    // Program folder (with its trailing separator), templates under it, help file by system.
    QString prog = gLoginObj ? gLoginObj->InstallPath() : QCoreApplication::applicationDirPath();
    prog = prog.trimmed();
    // The folders below are made by plain joining, so the separator has to be there: /opt/gl
    // becomes /opt/gl/ and then /opt/gl/rep/.
    if (!prog.endsWith(QLatin1Char('/'))) prog += QLatin1Char('/');
    SysPath paths = gSysObj->Paths();
    paths.ProgPath12 = paths.ProgPath10 = paths.ProgPath28 = paths.ProgPath8 = prog;
    paths.RepPath = prog + QStringLiteral("rep/");
    const bool group = gLoginObj && gLoginObj->IsGroupMode();
    const QString help = prog + QStringLiteral("help/") + (group ? QStringLiteral("集团财务") : QStringLiteral("总账"))
                         + QStringLiteral(".html");
    gSysObj->SetPaths(paths, help);

    OpenClientPrintDb();
    ClientPrintDb& client = clientPrintDb();
    // Book prints find their templates and client settings through the same file.
    BookPrintEnv& env = bookPrintEnv();
    // The path is copied at this moment, whereas the function set next looks up session and file
    // on each call. Opening another file later means setting the path again.
    env.clientPrintDb = client.gstrPrnDbPath;
    env.getPrintTemplate = [](const QString& key, QStringList& texts) { GetPrintTemplate(key, texts); };

    // A borrowed pointer; the shared print object stays the owner. It is null when the set does
    // not print from the workstation or the file did not open.
    PrintLocalDb* db = gSysObj->AccInfo().PrnOnClient ? client.gPrnDb.get() : nullptr;
    RunStartupUpgrades(*gSysObj->AccConn(), gSysObj->SysConn().get(), db);
    InitColWidths();
}

// Turns the widths set for the account set into column widths by a fixed factor, twice as large
// for the digest: a money width of 14 gives 1260, a digest width of 20 gives 3600. It has to run
// again after these settings change.
void InitColWidths()
{
    if (!gSysObj) return;
    const AccInfo& a = gSysObj->AccInfo();
    glJeColWidth = long(a.MoneyWidth) * 90;
    glZyColWidth = long(a.DigestWidth) * 180;
    glHlColWidth = long(a.RateWidth) * 90;
    glWbColWidth = long(a.FcWidth) * 90;
    glSlColWidth = long(a.QtyWidth) * 90;
    glDjColWidth = long(a.PriceWidth) * 90;
}

// Fills texts with the title setting, the head path and the tail path of one template. The list is
// first padded to three entries, so callers may index it even when no row is found; entries they
// passed in then keep their content.
void GetPrintTemplate(DbConnection& acc, PrintLocalDb* client, const QString& tableCode, QStringList& texts)
{
    while (texts.size() < 3) texts << QString();
    const QString cols = QStringLiteral("ititleres,cResPathHead,cResPathtail");
    QVariant titleRes, head, tail;
    bool found = false;
    if (client) {
        const QString t = clientPrintExTable();
        // A table that does not exist yet counts as no row, not as an error.
        if (client->tableExists(t)) {
            const auto rows = client->rows(
                QStringLiteral("select %1 from %2 where cSystemName='GL' and cTableCode=? order by cSystemName").arg(cols, t),
                {tableCode});
            if (!rows.isEmpty()) {
                found = true;
                titleRes = rows.first().value(QStringLiteral("ititleres"));
                head = rows.first().value(QStringLiteral("crespathhead"));
                tail = rows.first().value(QStringLiteral("crespathtail"));
            }
        }
    } else {
        DbRecordset rs = acc.OpenRecordset(
            QStringLiteral("select %1 from PrintEx where cSystemName='GL' and cTableCode=? order by cSystemName").arg(cols),
            {tableCode});
        if (!rs.Eof()) {
            found = true;
            titleRes = rs.value(QStringLiteral("ititleres"));
            head = rs.value(QStringLiteral("cResPathHead"));
            tail = rs.value(QStringLiteral("cResPathtail"));
        }
    }
    // No row: the caller prints with the program's own template for the key.
    if (!found) return;
    texts[0] = titleRes.isNull() ? QString() : titleRes.toString();
    // A title setting of 1 stands for the default template: both paths become printdef and the
    // stored ones are not looked at.
    if (titleRes.toInt() == 1) {
        texts[1] = texts[2] = QStringLiteral("printdef");
    } else {
        texts[1] = head.isNull() ? QString() : head.toString();
        texts[2] = tail.isNull() ? QString() : tail.toString();
    }
}

void GetPrintTemplate(DbConnection& acc, const QString& tableCode, QStringList& texts)
{
    GetPrintTemplate(acc, nullptr, tableCode, texts);
}

void GetPrintTemplate(const QString& tableCode, QStringList& texts)
{
    if (!gSysObj) return;
    // Must be tested before the call below: a null client there means the server's PrintEx, so a
    // closed file would otherwise lead to the server's rows.
    if (gSysObj->AccInfo().PrnOnClient && !clientPrintDb().gPrnDb) {
        // The workstation's copy is not open: the program's own template serves.
        while (texts.size() < 3) texts << QString();
        return;
    }
    GetPrintTemplate(*gSysObj->AccConn(), gSysObj->AccInfo().PrnOnClient ? clientPrintDb().gPrnDb.get() : nullptr, tableCode,
                     texts);
}

} // namespace gl::common

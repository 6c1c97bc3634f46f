/*
 * Holds the process-wide state of the voucher component and gives each voucher call its own
 * settings and temporary tables. A PzCallScope resets the call state, creates the work tables when
 * asked and, at its end, rolls back open transactions, removes the station's reservations and
 * drops those tables. The free functions reach the same state through pzc(), so they need a live
 * session, and the line and cash functions need createWorkTables to have run. For outside entry,
 * OutsideEntrySetUp must come before createWorkTables, because the memo copy made there reads the
 * interchange table named in the set-up. Lines then travel between PzLine values and the line
 * table through storeLine, lineFromRow and readLines.
 */
#include "PzState.h"
#include "PzRights.h"
#include "PzUtil.h"
#include "PzWindow.h"

#include "platform/db/DataNames.h"
#include "platform/db/Ddl.h"
#include "platform/db/WorkTable.h"
#include "platform/ui/MsgBox.h"

#include <QRandomGenerator>
#include <QTime>

namespace gl::pz {

namespace {
// The holder is a function-local static, so it is built on first use. A window module can
// therefore register its factory from its own static initialiser, whatever order the translation
// units start in.
PzWindowFactory& factoryRef()
{
    static PzWindowFactory f;
    return f;
}

// Runs one clean-up or optional step and swallows whatever it throws. tearDown gives each step its
// own call, so that a failing step does not keep the later ones from running, and because it is
// reached from a destructor, where an escaping exception would end the program.
void ignoreErrors(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
    }
}
} // namespace

void setPzWindowFactory(PzWindowFactory f) { factoryRef() = std::move(f); }
// Returns a copy, so a factory already fetched keeps working if another one is registered later.
// The copy is empty until setPzWindowFactory has been called, and calling an empty std::function
// throws.
PzWindowFactory pzWindowFactory() { return factoryRef(); }

namespace {
PzPrintDialogRunner& printDialogRef()
{
    static PzPrintDialogRunner f;
    return f;
}
} // namespace

void setPzPrintDialog(PzPrintDialogRunner f) { printDialogRef() = std::move(f); }
PzPrintDialogRunner pzPrintDialog() { return printDialogRef(); }

// One instance serves the whole process. pzsys() and acc() dereference its sys pointer without a
// test, so they may be called only once a session has been put there, as the PzCallScope
// constructor does.
PzGlobals& pzg()
{
    static PzGlobals g;
    return g;
}

int pzMsg(const QString& text, int style) { return ui::MsgBox(text, style, QStringLiteral("凭证")); }

// Multiplies a random fraction by the second of the day and by 100, then pads to six digits. At
// noon t is 43201, so a fraction of 0.5 gives 2160050; a tiny fraction just after midnight gives
// 000000. The largest t is 86400, which bounds the result at 8640000, so it has six or seven
// digits.
QString drawCallSuffix()
{
    const double r = QRandomGenerator::global()->generateDouble();
    // The added 1 keeps the factor above zero in the first second of the day, when the whole
    // product would otherwise be 0 whatever the random part is.
    const int t = QTime::currentTime().msecsSinceStartOfDay() / 1000 + 1;
    const qint64 v = qint64(100.0f * float(r) * float(t));
    return QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
}

PzCallScope::PzCallScope(PzSessionPtr sys, const QString& sysName, const QString& authId)
{
    // Nothing of an earlier call survives into this one.
    pzg().call = PzCallState{};
    // The session has to be in place before anything in this call uses pzsys() or acc(). tearDown
    // leaves it set, so it outlives the scope.
    pzg().sys = std::move(sys);
    PzCallState& c = pzc();
    c.suffix = drawCallSuffix();
    // An empty system name means the ledger itself. The default is filled in here so that later
    // comparisons with GL need no separate case for a caller that passed nothing.
    c.sysName = sysName.isEmpty() ? QStringLiteral("GL") : sysName;
    c.authId = authId;
    // A leading asterisk asks for a call without task bookkeeping. For example "*X1" becomes
    // authId "X1" with skipTask set, and tearDown then does not send the task end.
    if (c.authId.startsWith(QLatin1Char('*'))) {
        c.authId = c.authId.mid(1);
        c.skipTask = true;
    }
}

PzCallScope::~PzCallScope() { tearDown(); }

// Builds the two column lists that the memo tables and their INSERT statements share. remarkCols
// begins with iperiod, csign, ino_id and inid in that order, and WriteGenerated binds its values
// by that position. If the definition table is absent or the read fails, the names gathered so far
// are used, down to the four key columns alone.
void readRemarkColumns()
{
    PzCallState& c = pzc();
    QStringList data;
    ignoreErrors([&] {
        if (!acc().tableExists(QStringLiteral("AutoSetFieldInf"))) return;
        DbRecordset rs = acc().OpenRecordset(
            QStringLiteral("select cFieldEName from AutoSetFieldInf where CTableCode = ? order by AutoId"),
            {QStringLiteral("CodeRemark")});
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString f = rs.str(QStringLiteral("cFieldEName")).trimmed();
            const QString lf = f.toLower();
            // The key columns are added separately below, so a definition that names one must be
            // skipped or the column would appear twice. Names that fail isPlainName are dropped
            // because these names are joined straight into SQL text, where parameters cannot stand
            // for column names.
            if (f.isEmpty() || lf == QLatin1String("iperiod") || lf == QLatin1String("csign") ||
                lf == QLatin1String("ino_id") || lf == QLatin1String("inid") || !isPlainName(f))
                continue;
            data << f;
        }
    });
    c.remarkDataCols = data.join(QLatin1Char(','));
    c.remarkCols = QStringLiteral("iperiod,csign,ino_id,inid") + (data.isEmpty() ? QString() : QLatin1Char(',') + c.remarkDataCols);
}

// Describes the entry-line table and, as a side effect, rebuilds defineItems, the list of
// user-defined items that received a column. storeLine and StoreCommonVoucher go by that list, so
// it must always match the table that was created last.
static TableDef lineTableDef()
{
    TableDef t(QStringLiteral("lines"));
    t.smallint(QStringLiteral("inid")).text(QStringLiteral("cdigest"), 60).text(QStringLiteral("ccode"), 15)
        .money(QStringLiteral("md")).money(QStringLiteral("mc")).money(QStringLiteral("md_f")).money(QStringLiteral("mc_f"))
        .text(QStringLiteral("cexch_name"), 8).flt(QStringLiteral("nfrat")).flt(QStringLiteral("nd_s")).flt(QStringLiteral("nc_s"))
        .text(QStringLiteral("csettle"), 3).text(QStringLiteral("cn_id"), 30).date(QStringLiteral("dt_date"))
        .text(QStringLiteral("cdept_id"), 12).text(QStringLiteral("cperson_id"), 8).text(QStringLiteral("ccus_id"), 20)
        .text(QStringLiteral("csup_id"), 20).text(QStringLiteral("citem_id"), 20).text(QStringLiteral("citem_class"), 2)
        .text(QStringLiteral("cname"), 20).tinyint(QStringLiteral("iflagbank")).tinyint(QStringLiteral("iflagperson"))
        .date(QStringLiteral("doutdate")).text(QStringLiteral("coutbillsign"), 20).text(QStringLiteral("coutid"), 50)
        .bit(QStringLiteral("bvalueedit")).bit(QStringLiteral("bcodeedit")).text(QStringLiteral("ccodecontrol"), 50)
        .bit(QStringLiteral("bPCSedit")).bit(QStringLiteral("bDeptedit")).bit(QStringLiteral("bItemedit"))
        .bit(QStringLiteral("bCusSupInput"));
    PzCallState& c = pzc();
    c.defineItems.clear();
    for (int n = 1; n <= 16; ++n) {
        const QString type = pzsys().userDefType(n);
        const QString col = QStringLiteral("cDefine%1").arg(n);
        // A text item with a configured length of 0 still gets a column of length 1, since a
        // zero-length text column cannot be created.
        if (type == QStringLiteral("文本")) t.text(col, qMax(1, pzsys().userDefLength(n)));
        else if (type == QStringLiteral("日期")) t.date(col);
        else if (type == QStringLiteral("整型")) t.integer(col);
        else if (type == QStringLiteral("数字")) t.flt(col);
        else continue;
        // Reached only when one of the four types matched. An item of another type has no column
        // and must stay out of defineItems, or storeLine would name a column that does not exist.
        c.defineItems << n;
    }
    // The key makes inid unique in this table. That is why storeLine deletes before it inserts,
    // and why the renumbering in DeleteStoredLine and ShiftLinesDown passes through negative
    // numbers.
    t.key({QStringLiteral("inid")});
    return t;
}

// Both memo tables share this shape; the outside one also carries the three columns that identify
// a voucher in the interchange table. The data columns come from remarkDataCols, so
// readRemarkColumns must have run first. Rows are keyed by an identity column, so inid may repeat.
static TableDef memoDef(bool outside)
{
    TableDef t(QStringLiteral("memo"));
    t.identity(QStringLiteral("i_id")).smallint(QStringLiteral("iperiod")).text(QStringLiteral("csign"), 8)
        .smallint(QStringLiteral("ino_id")).integer(QStringLiteral("inid"));
    const QString data = pzc().remarkDataCols;
    if (!data.isEmpty())
        for (const QString& col : data.split(QLatin1Char(','))) t.text(col, 255);
    if (outside)
        t.smallint(QStringLiteral("ioutperiod")).text(QStringLiteral("coutsign"), 20).text(QStringLiteral("coutno_id"), 30);
    return t;
}

// Rows belong to a voucher line through inid, which has no key here, so perLineTables can have
// them renumbered together with the other side tables.
static TableDef xmzcDef()
{
    TableDef t(QStringLiteral("xmzc"));
    t.integer(QStringLiteral("iid")).smallint(QStringLiteral("iPeriod")).text(QStringLiteral("cSign"), 8)
        .smallint(QStringLiteral("iNo_id")).smallint(QStringLiteral("inid")).date(QStringLiteral("dbill_date"))
        .integer(QStringLiteral("isignseq")).text(QStringLiteral("cCode"), 15).text(QStringLiteral("cPerson_id"), 8)
        .text(QStringLiteral("cDept_id"), 12).text(QStringLiteral("cCus_id"), 20).text(QStringLiteral("cSup_id"), 20)
        .text(QStringLiteral("cItem_id"), 20).text(QStringLiteral("cItem_class"), 2).text(QStringLiteral("cStructure"), 60)
        .text(QStringLiteral("cArea"), 60).money(QStringLiteral("curBuildCost")).text(QStringLiteral("cName"), 60)
        .text(QStringLiteral("cType"), 60).text(QStringLiteral("cUnit"), 20).flt(QStringLiteral("iNumber"))
        .money(QStringLiteral("curSingle")).money(QStringLiteral("curInstall")).money(QStringLiteral("curEquipment")).bit(QStringLiteral("bIfInstall"))
        .text(QStringLiteral("cDetailCode"), 30).text(QStringLiteral("cDetailName"), 60).text(QStringLiteral("cDetailNote"), 120);
    return t;
}

// Each name is stored in the call state only after its table has been created. If a later creation
// throws, tearDown drops exactly the tables that came into being and passes over the names still
// empty.
void PzCallScope::createWorkTables()
{
    PzCallState& c = pzc();
    DbConnection& db = acc();
    // Must come before the memo tables are defined, because memoDef turns remarkDataCols into
    // columns.
    readRemarkColumns();
    const QString station = pzsys().stationId();
    // The tail joins the random suffix in the table name. With suffix 012345 a call for AR gets
    // 012345AR for both lines and memos, while a GL call gets 012345GL for lines and plain 012345
    // for memos. Group mode replaces the line tail with GF and leaves the memo tail alone.
    const QString lineTail = c.groupMode ? QStringLiteral("GF") : c.sysName.trimmed();
    const QString memoTail = (c.sysName == QLatin1String("GL") || c.sysName.isEmpty()) ? QString() : c.sysName.trimmed();

    c.tmpAccVouch = createWorkTable(db, lineTableDef(), workTableName(QStringLiteral("Temp_AccVouch"), station, c.suffix + lineTail));

    TableDef cash(QStringLiteral("cash"));
    cash.identity(QStringLiteral("i_ID")).integer(QStringLiteral("inid")).notNull().text(QStringLiteral("cCashItem"), 20)
        .money(QStringLiteral("Je"), QStringLiteral("0"));
    c.tmpVouchCash = createWorkTable(db, cash, workTableName(QStringLiteral("Temp_VouchCash"), station, c.suffix));

    c.tmpCodeRemark = createWorkTable(db, memoDef(false), workTableName(QStringLiteral("Temp_CodeRemarkTbl"), station, c.suffix + memoTail));
    c.tmpWbCodeRemark = createWorkTable(db, memoDef(true), workTableName(QStringLiteral("Temp_WbCodeRemarkTbl"), station, c.suffix + memoTail));
    // Needs tmpWbCodeRemark, which was assigned just above. Outside the IA, AR and AP entry calls
    // it returns without doing anything.
    copyOutsideMemoRows();

    TableDef wbcash(QStringLiteral("wbcash"));
    wbcash.identity(QStringLiteral("i_ID")).smallint(QStringLiteral("ioutperiod")).text(QStringLiteral("coutsign"), 20)
        .text(QStringLiteral("coutno_id"), 30).integer(QStringLiteral("inid")).notNull().text(QStringLiteral("cCashItem"), 20)
        .money(QStringLiteral("md"), QStringLiteral("0")).money(QStringLiteral("mc"), QStringLiteral("0"));
    c.tmpWbVouchCash = createWorkTable(db, wbcash, workTableName(QStringLiteral("Temp_WbVouchCash"), station, c.suffix));

    // Project-asset rows of the voucher in the window: a working copy of this call only.
    c.tmpXmZc = createWorkTable(db, xmzcDef(), workTableName(QStringLiteral("Temp_XmZcDetail"), station, c.suffix));
}

// Kept apart from createWorkTables so that the rights set-up can make its table by itself. The
// name goes into the call state, so tearDown drops this table with the others.
void PzCallScope::createItemAuthTable()
{
    PzCallState& c = pzc();
    TableDef t(QStringLiteral("itemauth"));
    t.text(QStringLiteral("cBusObId"), 20).text(QStringLiteral("cUserId"), 20).text(QStringLiteral("cACCode"), 30)
        .smallint(QStringLiteral("isUserGroup")).text(QStringLiteral("cClassCode"), 20).text(QStringLiteral("cFuncId"), 60)
        .smallint(QStringLiteral("IsDefault"));
    c.tmpItemAuth = createWorkTable(acc(), t, workTableName(QStringLiteral("Temp_ItemAuth"), pzsys().stationId(), c.suffix));
}

// The name is cleared even when the drop fails, so tearDown does not try again. Afterwards
// storeLine and readLines have no table to work on until createWorkTables runs once more.
void PzCallScope::dropLineTable()
{
    PzCallState& c = pzc();
    if (c.tmpAccVouch.isEmpty()) return;
    ignoreErrors([&] { acc().dropTable(c.tmpAccVouch); });
    c.tmpAccVouch.clear();
}

// The done_ flag is raised before any work, which makes the destructor's call do nothing after an
// explicit one. Without a session there is no connection to clean up through, so the function
// stops there.
void PzCallScope::tearDown()
{
    if (done_) return;
    done_ = true;
    PzGlobals& g = pzg();
    PzCallState& c = g.call;
    if (!g.sys) return;
    // The task end is sent only for a task that was begun and not waived by the asterisk prefix,
    // and not for transfer mode.
    if (c.taskBegun && !c.skipTask && c.mode != ModeTransfer) {
        QString id = c.authId;
        ignoreErrors([&] { TaskBeginEnd(id, 0); });
        c.taskBegun = false;
    }
    const QString station = g.sys->stationId();
    // Whatever the call left uncommitted is undone first, down to depth zero. Otherwise the
    // deletes that follow would run inside an abandoned transaction and could vanish with it,
    // leaving the station's vouchers reserved. A rollback that throws ends the loop.
    ignoreErrors([&] {
        DbConnection& db = acc();
        while (db.transactionDepth() > 0) db.Rollback();
    });
    ignoreErrors([&] { acc().Execute(QStringLiteral("DELETE FROM GL_mvcontrol WHERE cmachine = ?"), {station}); });
    ignoreErrors([&] { acc().Execute(QStringLiteral("DELETE FROM GL_mvocontrol WHERE cmachine = ?"), {station}); });
    // Every work table is dropped separately, so one that fails does not keep the rest alive.
    // Clearing the name marks it as gone.
    for (QString* t : {&c.tmpAccVouch, &c.tmpCodeRemark, &c.tmpWbCodeRemark, &c.tmpWbVouchCash, &c.tmpVouchCash,
                       &c.tmpItemAuth, &c.tmpXmZc}) {
        if (t->isEmpty()) continue;
        const QString name = *t;
        ignoreErrors([&] { acc().dropTable(name); });
        t->clear();
    }
    g.pzClass = nullptr;
    g.window = nullptr;
}

// ---- outside entry ----

namespace {
// Two placeholders, in this order: the outside system, then the operator. Rows whose iflag is 1
// are left out, and that is the mark WriteGenerated sets once a voucher is in the ledger, so a
// generated voucher does not come up for entry again.
const QString kOutWhere = QStringLiteral("coutsysname = ? AND (cbill IS NOT NULL AND cbill = ?) AND (iflag IS NULL OR iflag <> 1)");

bool outsideMemoSystem(const QString& sys)
{
    return sys == QLatin1String("IA") || sys == QLatin1String("AR") || sys == QLatin1String("AP");
}
} // namespace

// The function works in three stages: find the interchange table, correct all of the operator's
// rows in one transaction, then hand the open recordset to pzg().zzRst. It returns false after
// showing a message, and zzRst is assigned only on the successful path.
bool OutsideEntrySetUp(const QString& sysName)
{
    PzCallState& c = pzc();
    const QString table = pzsys().outVouchTable();
    bool known = false;
    try {
        // A database error during this test leaves known false, so the operator sees the same
        // message as for a table that is not there.
        known = !table.isEmpty() && isDataTable(acc(), table);
    } catch (const DbError&) {
    }
    if (!known) {
        pzMsg(QStringLiteral("外部凭证表不存在"), ui::vbCritical);
        return false;
    }
    c.vouchTemp = table;
    DbConnection& db = acc();
    try {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ").arg(table) + kOutWhere +
                                              QStringLiteral(" ORDER BY ioutperiod, coutsign, coutno_id, inid"),
                                          {sysName, pzsys().userName()}, rsUpdatable);
        if (rs.Eof()) {
            pzMsg(QStringLiteral("在外部凭证表中没有当前操作员传送的记录"), ui::vbCritical);
            return false;
        }
        // Every row is put right before the window opens; a refused row leaves the table as it
        // was, rolled back before the refusal is told.
        QString refused;
        bool edited = false;
        {
            // The inner block ends the transaction before any message box opens. Leaving it
            // without commit rolls back, so no locks are held while the operator reads the
            // refusal.
            DbTransaction t(db);
            for (; !rs.Eof(); rs.MoveNext()) {
                const QDate d = rs.date(QStringLiteral("doutbilldate"));
                const int byDate = d.isValid() ? pzsys().dateToPeriod(d) : 0;
                const int stored = rs.isNull(QStringLiteral("ioutperiod")) ? 0 : rs.integer(QStringLiteral("ioutperiod"));
                // A stored period from 1 to 12 is kept and must agree with the bill date; anything
                // else, null included, is replaced by the date's period. Stored 0 with a date in
                // period 3 becomes 3, while stored 4 with that date is refused. An invalid date
                // gives 0, which the test below refuses in either case.
                const int period = (stored < 1 || stored > 12) ? byDate : stored;
                if (period != byDate || period < 1 || period > 12) {
                    refused = QStringLiteral("在外部凭证表中的记录期间与制单日期不一致\r[ ") + DateToText(d) + QStringLiteral(" - ") +
                              rs.str(QStringLiteral("coutsign")) + QStringLiteral(" - ") + rs.str(QStringLiteral("coutno_id")) +
                              QStringLiteral(" ]");
                    break;
                }
                // The account as the chart writes it: a row may name it by name or unique prefix.
                const QString code = rs.str(QStringLiteral("ccode"));
                const QString resolved = code.trimmed().isEmpty() ? QString() : pzsys().resolveKm(code);
                // The account is rewritten only when it resolves to one that the chart really has
                // and the text differs. An unknown account is left as it was sent, for the later
                // checks to deal with.
                const bool fixCode = !resolved.isEmpty() && !pzsys().km(resolved).code.isEmpty() && resolved != code;
                if (period == stored && !fixCode) continue;
                rs.Edit();
                if (period != stored || rs.isNull(QStringLiteral("ioutperiod"))) rs.setValue(QStringLiteral("ioutperiod"), period);
                if (fixCode) rs.setValue(QStringLiteral("ccode"), resolved);
                rs.Update();
                edited = true;
            }
            if (refused.isEmpty()) t.commit();
        }
        if (!refused.isEmpty()) {
            pzMsg(refused, ui::vbCritical);
            return false;
        }
        // The corrections may have changed ioutperiod, which is part of the sort order, so the
        // rows are read again before the first one is shown.
        if (edited) rs.Requery();
        rs.MoveFirst();
        pzg().zzRst = rs;
        pzg().hasZzRst = true;
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbCritical);
        return false;
    }
    return true;
}

// Acts only in outside entry for the three systems that send memo data, and only when both the
// source table and the target table are known.
void copyOutsideMemoRows()
{
    PzCallState& c = pzc();
    if (c.mode != ModeOutEntry || !outsideMemoSystem(c.sysName) || c.vouchTemp.isEmpty() || c.tmpWbCodeRemark.isEmpty()) return;
    DbConnection& db = acc();
    // Memo columns that the outside table carries; the others stay empty.
    QStringList have;
    for (const QString& col : db.columns(c.vouchTemp)) have << col.toLower();
    QStringList data;
    if (!c.remarkDataCols.isEmpty())
        for (const QString& col : c.remarkDataCols.split(QLatin1Char(',')))
            if (have.contains(col.toLower())) data << col;
    // The column list and the SELECT below must name the data columns in the same order. The
    // ledger key is still unknown, so iperiod, csign and ino_id are filled with 0, an empty string
    // and 0; WriteGenerated supplies the real key when it copies the rows on.
    const QString cols = QStringLiteral("iperiod,csign,ino_id,inid") + (data.isEmpty() ? QString() : QLatin1Char(',') + data.join(QLatin1Char(',')));
    // Only the rows of this system and operator that the window will enter.
    db.Execute(QStringLiteral("INSERT INTO %1 (%2,ioutperiod,coutsign,coutno_id) SELECT 0, '', 0, inid,%3 ioutperiod, coutsign, coutno_id FROM %4 WHERE ")
                       .arg(c.tmpWbCodeRemark, cols, data.isEmpty() ? QString() : data.join(QLatin1Char(',')) + QLatin1Char(','), c.vouchTemp) +
                   kOutWhere + QStringLiteral(" ORDER BY ioutperiod, coutsign, coutno_id, inid"),
               {c.sysName, pzsys().userName()});
}

// ---- lines in the work tables ----

static const char* const kLineCols[] = {
    "inid", "cdigest", "ccode", "md", "mc", "md_f", "mc_f", "cexch_name", "nfrat", "nd_s", "nc_s", "csettle", "cn_id",
    "dt_date", "cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_id", "citem_class", "cname", "iflagbank",
    "iflagperson", "doutdate", "coutbillsign", "coutid", "bvalueedit", "bcodeedit", "ccodecontrol", "bPCSedit",
    "bDeptedit", "bItemedit", "bCusSupInput"};

static QVariant textOrNullPzState(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
static QVariant dateOrNullPzState(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Replaces the line by deleting its inid and inserting it anew. Most empty texts and invalid dates
// are stored as null, but cdigest and ccode keep an empty string. LoadReversal calls this inside
// its own transaction, so that a set of lines is replaced as a whole.
void storeLine(const PzLine& l)
{
    PzCallState& c = pzc();
    DbConnection& db = acc();
    QStringList cols;
    for (const char* n : kLineCols) cols << QString::fromLatin1(n);
    QVariantList v{l.inid, l.cdigest, l.ccode, l.md.toDb(), l.mc.toDb(), l.md_f.toDb(), l.mc_f.toDb(),
                   textOrNullPzState(l.cexch_name), l.nfrat, l.nd_s, l.nc_s, textOrNullPzState(l.csettle), textOrNullPzState(l.cn_id),
                   dateOrNullPzState(l.dt_date), textOrNullPzState(l.cdept_id), textOrNullPzState(l.cperson_id), textOrNullPzState(l.ccus_id),
                   textOrNullPzState(l.csup_id), textOrNullPzState(l.citem_id), textOrNullPzState(l.citem_class), textOrNullPzState(l.cname),
                   l.iflagbank, l.iflagperson, dateOrNullPzState(l.doutdate), textOrNullPzState(l.coutbillsign), textOrNullPzState(l.coutid),
                   l.bvalueedit ? 1 : 0, l.bcodeedit ? 1 : 0, textOrNullPzState(l.ccodecontrol), l.bPCSedit ? 1 : 0,
                   l.bDeptedit ? 1 : 0, l.bItemedit ? 1 : 0, l.bCusSupInput ? 1 : 0};
    for (int n : c.defineItems) {
        cols << QStringLiteral("cDefine%1").arg(n);
        // Item numbers start at 1 and the array at 0, so item 3 is found at index 2.
        const QVariant& d = l.cDefine[n - 1];
        v << ((d.isNull() || (d.typeId() == QMetaType::QString && d.toString().isEmpty())) ? QVariant() : d);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(c.tmpAccVouch), {l.inid});
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(c.tmpAccVouch, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), v);
}

// Serves several tables, among them the work table and the posted ledger rows that LoadReversal
// reads. Testing for each column first lets one function accept all of them.
PzLine lineFromRow(const DbRecordset& rs)
{
    // Columns a table does not have keep the cleared value.
    auto has = [&rs](const char* col) { return rs.hasColumn(QLatin1String(col)); };
    auto text = [&](const char* col, QString& out) { if (has(col)) out = rs.str(QLatin1String(col)); };
    auto money = [&](const char* col, Money& out) { if (has(col)) out = rs.money(QLatin1String(col)); };
    auto number = [&](const char* col, double& out) { if (has(col)) out = rs.dbl(QLatin1String(col)); };
    auto date = [&](const char* col, QDate& out) { if (has(col)) out = rs.date(QLatin1String(col)); };
    auto flag = [&](const char* col, bool& out) { if (has(col)) out = rs.flag(QLatin1String(col)); };
    auto value = [&](const char* col, QVariant& out) { if (has(col)) out = rs.value(QLatin1String(col)); };
    PzLine l;
    if (has("inid")) l.inid = rs.integer(QStringLiteral("inid"));
    text("cdigest", l.cdigest);
    text("ccode", l.ccode);
    text("cexch_name", l.cexch_name);
    money("md", l.md);
    money("mc", l.mc);
    money("md_f", l.md_f);
    money("mc_f", l.mc_f);
    number("nd_s", l.nd_s);
    number("nc_s", l.nc_s);
    number("nfrat", l.nfrat);
    text("csettle", l.csettle);
    text("cn_id", l.cn_id);
    date("dt_date", l.dt_date);
    text("cdept_id", l.cdept_id);
    text("cperson_id", l.cperson_id);
    text("ccus_id", l.ccus_id);
    text("csup_id", l.csup_id);
    text("citem_id", l.citem_id);
    text("citem_class", l.citem_class);
    text("cname", l.cname);
    value("iflagbank", l.iflagbank);
    value("iflagperson", l.iflagperson);
    date("doutdate", l.doutdate);
    text("coutbillsign", l.coutbillsign);
    text("coutid", l.coutid);
    flag("bvalueedit", l.bvalueedit);
    flag("bcodeedit", l.bcodeedit);
    text("ccodecontrol", l.ccodecontrol);
    flag("bPCSedit", l.bPCSedit);
    flag("bDeptedit", l.bDeptedit);
    flag("bItemedit", l.bItemedit);
    flag("bCusSupInput", l.bCusSupInput);
    for (int n = 1; n <= 16; ++n) {
        const QString col = QStringLiteral("cDefine%1").arg(n);
        if (rs.hasColumn(col)) l.cDefine[n - 1] = rs.value(col);
    }
    return l;
}

QList<PzLine> readLines()
{
    QList<PzLine> out;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(pzc().tmpAccVouch));
    for (; !rs.Eof(); rs.MoveNext()) out << lineFromRow(rs);
    return out;
}

// The cash table has its own identity key, so one line may hold several rows with the same inid.
void addCashRow(int inid, const QString& item, Money je)
{
    acc().Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) VALUES (?, ?, ?)").arg(pzc().tmpVouchCash),
                  {inid, item, je.toDb()});
}

// The outside memo, outside cash, project-asset and rights tables are not touched. Tables that
// have not been created are skipped. LoadReversal runs this inside a transaction, so a failed load
// brings the former rows back.
void clearWorkTables()
{
    PzCallState& c = pzc();
    for (const QString& t : {c.tmpAccVouch, c.tmpVouchCash, c.tmpCodeRemark})
        if (!t.isEmpty()) acc().Execute(QStringLiteral("DELETE FROM %1").arg(t));
}

} // namespace gl::pz

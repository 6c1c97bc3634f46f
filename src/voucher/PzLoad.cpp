// Loading a stored or outside voucher into the header record and the work tables.
#include "PzEngine.h"
#include "PzState.h"
#include "PzUtil.h"
#include "PlatformSession.h"
#include "PzWindow.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/ui/MsgBox.h"

#include <QMap>

namespace gl::pz {

namespace {

// A line stored on the fixed side of its account with the sign reversed is shown as entered.
void reverseFixedSide(PzLine& l)
{
    // The old values are copied first because each field is overwritten from the opposite side. A
    // line stored with md 0 and mc -100 comes out as md 100 and mc 0; foreign amounts and
    // quantities move the same way.
    const Money md = l.md, mc = l.mc, mdf = l.md_f, mcf = l.mc_f;
    const double nd = l.nd_s, nc = l.nc_s;
    l.md = -mc; l.mc = -md;
    l.md_f = -mcf; l.mc_f = -mdf;
    l.nd_s = -nc; l.nc_s = -nd;
}

// The default stands in only for NULL; a stored 0 is still read as false.
bool flagOf(const DbRecordset& rs, const QString& col, bool dflt)
{
    return rs.isNull(col) ? dflt : rs.flag(col);
}

// Fills the header fields that own and outside vouchers share. Sign, number, date, ccheck and
// cbook are left to loadOwn and loadOutside, which take them from different columns. The row must
// be the current one of rs, so call it before the recordset is moved on.
void headFromRow(PzHead& h, const DbRecordset& rs)
{
    h.idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
    // 255 stands for a NULL iflag, which keeps it apart from a stored 0. GetFlagInfor uses the
    // same value when it refreshes the flag.
    h.iflag = rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag"));
    h.ctext1 = rs.str(QStringLiteral("ctext1"));
    h.ctext2 = rs.str(QStringLiteral("ctext2"));
    h.ccashier = rs.str(QStringLiteral("ccashier"));
    h.cbill = rs.str(QStringLiteral("cbill"));
    h.coutaccset = rs.str(QStringLiteral("coutaccset"));
    h.ioutyear = rs.integer(QStringLiteral("ioutyear"));
    h.coutsysname = rs.str(QStringLiteral("coutsysname"));
    h.coutsysver = rs.str(QStringLiteral("coutsysver"));
    h.ioutperiod = rs.isNull(QStringLiteral("ioutperiod")) ? 255 : rs.integer(QStringLiteral("ioutperiod"));
    h.coutsign = rs.str(QStringLiteral("coutsign"));
    h.coutno_id = rs.str(QStringLiteral("coutno_id"));
    // Rows written by other programs may hold NULL: a new own voucher's defaults then.
    h.bvouchedit = flagOf(rs, QStringLiteral("bvouchedit"), true);
    h.bvouchAddorDele = flagOf(rs, QStringLiteral("bvouchaddordele"), false);
    h.bvouchmoneyhold = flagOf(rs, QStringLiteral("bvouchmoneyhold"), false);
}

// Merged display: one line per account (and digest) and side, in the order of the first line.
QList<PzLine> mergeLines(const QList<std::pair<PzLine, QString>>& stored, int how)
{
    // The totals and the lowest line number gather in sum, while first supplies the descriptive
    // fields. minVer and maxDigest are the smallest version text and the largest digest met so
    // far.
    struct Group {
        PzLine sum;
        int count = 0;
        QString minVer;
        PzLine first;
        QString maxDigest;
    };
    QList<Group> groups;
    QMap<QString, int> index;
    // Pass 0 leaves out lines with a credit amount and pass 1 lines with a debit amount, so debits
    // and credits of one account are not netted against each other.
    for (int side = 0; side < 2; ++side) {
        for (const auto& [l, ver] : stored) {
            if (side == 0 ? !l.mc.isZero() : !l.md.isZero()) continue;
            // The separator character keeps the parts of the key from running into each other. The
            // digest is part of the key only when how is 1; otherwise lines of one account and
            // side merge whatever their digests say.
            const QString key = QString::number(side) + QLatin1Char('\x1f') + l.ccode +
                                (how == 1 ? QLatin1Char('\x1f') + l.cdigest : QString());
            auto it = index.find(key);
            if (it == index.end()) {
                Group g;
                g.first = l;
                g.sum.inid = l.inid;
                g.minVer = ver;
                g.maxDigest = l.cdigest;
                // The index holds positions in groups, not pointers, because a later append may
                // move the elements.
                index.insert(key, int(groups.size()));
                groups.append(g);
                it = index.find(key);
            }
            Group& g = groups[*it];
            g.count++;
            g.sum.inid = qMin(g.sum.inid, l.inid);
            g.sum.md += l.md; g.sum.mc += l.mc; g.sum.md_f += l.md_f; g.sum.mc_f += l.mc_f;
            g.sum.nd_s += l.nd_s; g.sum.nc_s += l.nc_s;
            // The comparison is by text, and the group is turned round below only when the
            // smallest version is "false". One line whose version sorts before that, such as an
            // empty one, keeps the whole group as it is stored.
            if (g.count > 1 && ver < g.minVer) g.minVer = ver;
            if (l.cdigest > g.maxDigest) g.maxDigest = l.cdigest;
            // Keeps the smallest currency name that is not empty: an empty name in a later line
            // never replaces one already found.
            if (l.cexch_name < g.first.cexch_name || g.first.cexch_name.isEmpty()) g.first.cexch_name = l.cexch_name.isEmpty() ? g.first.cexch_name : l.cexch_name;
            if (l.ccodecontrol < g.first.ccodecontrol && !l.ccodecontrol.isEmpty()) g.first.ccodecontrol = l.ccodecontrol;
        }
    }
    QList<PzLine> out;
    for (const Group& g : groups) {
        PzLine m;
        // A group of one line keeps its remaining fields. A real merge starts from a blank line,
        // so details that belong to just one of its lines are not shown for the sum.
        if (g.count == 1) m = g.first;
        m.inid = g.sum.inid;
        m.ccode = g.first.ccode;
        // With how 1 the lines of a group have the same digest, so the first one serves; otherwise
        // the largest digest by text represents the group.
        m.cdigest = how == 1 ? g.first.cdigest : g.maxDigest;
        m.cexch_name = g.first.cexch_name;
        m.ccodecontrol = g.first.ccodecontrol;
        m.md = g.sum.md; m.mc = g.sum.mc; m.md_f = g.sum.md_f; m.mc_f = g.sum.mc_f;
        m.nd_s = g.sum.nd_s; m.nc_s = g.sum.nc_s;
        // Lines with different rates may have been added up, so a merged line carries no rate.
        m.nfrat = g.count == 1 ? g.first.nfrat : 0;
        // A merged line matches no single stored row, so its edit flags are switched off.
        m.bvalueedit = m.bcodeedit = m.bPCSedit = m.bDeptedit = m.bItemedit = m.bCusSupInput = false;
        if (g.minVer == QLatin1String("false")) reverseFixedSide(m);
        out.append(m);
    }
    std::sort(out.begin(), out.end(), [](const PzLine& a, const PzLine& b) { return a.inid < b.inid; });
    for (int i = 0; i < out.size(); ++i) out[i].inid = i + 1;
    return out;
}

// Loads the voucher named by the key already in the header. It fills the rest of the header, the
// version text and the work tables, and returns false after a message when no row has that key.
bool loadOwn()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    DbConnection& db = acc();
    const QVariantList key{h.ibook, h.iperiod, h.isignseq, h.ino_id};
    // The header data is repeated on the voucher's rows, so the row with the lowest inid supplies
    // it.
    DbRecordset first = db.OpenRecordset(QStringLiteral("SELECT * FROM gl_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                                        "AND ino_id = ? ORDER BY inid LIMIT 1"),
                                         key);
    if (first.Eof()) {
        pzMsg(QStringLiteral("当前凭证已不存在"), ui::vbCritical);
        return false;
    }
    h.csign = first.str(QStringLiteral("csign"));
    h.ino_held = h.ino_id;
    h.csign_name = pzsys().sign(h.csign).name;
    h.cdate_text = DateToText(first.date(QStringLiteral("dbill_date")));
    h.cbook = first.str(QStringLiteral("cbook"));
    h.ccheck = first.str(QStringLiteral("ccheck"));
    headFromRow(h, first);

    QList<std::pair<PzLine, QString>> stored;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM gl_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                                     "AND ino_id = ? ORDER BY inid"),
                                      key);
    // Versions are gathered from the stored rows before any merging, in the same comma-separated
    // form that StoredVersions returns, so the two texts can be compared. Two rows at version 3
    // give "3,3"; a removed row changes the text as well.
    QStringList versions;
    for (; !rs.Eof(); rs.MoveNext()) {
        stored.append({lineFromRow(rs), rs.str(QStringLiteral("coutsysver"))});
        versions << QString::number(rs.integer(QStringLiteral("iverno")));
    }
    c.storedVer = versions.join(QLatin1Char(','));

    // Merged lines are renumbered, so the cash and memo rows, which belong to stored line numbers,
    // are loaded only in the unmerged branch. Any value of iPZDisp other than "1" merges without
    // regard to the digest.
    if (c.merged) {
        int how = 2;
        const QString v = pzsys().option(QStringLiteral("GL"), QStringLiteral("iPZDisp")).trimmed();
        if (v == QLatin1String("1")) how = 1;
        for (const PzLine& l : mergeLines(stored, how)) storeLine(l);
    } else {
        for (auto [l, ver] : stored) {
            if (ver == QLatin1String("false")) reverseFixedSide(l);
            storeLine(l);
        }
        DbRecordset cash = db.OpenRecordset(
            QStringLiteral("SELECT b.inid, b.cCashItem, b.md, b.mc, a.coutsysver FROM GL_CashTable b INNER JOIN GL_accvouch a "
                           "ON a.iperiod = b.iperiod AND a.isignseq = b.isignseq AND a.ino_id = b.ino_id AND a.inid = b.inid "
                           "WHERE a.ibook = ? AND a.iperiod = ? AND a.isignseq = ? AND a.ino_id = ? ORDER BY b.inid"),
            key);
        for (; !cash.Eof(); cash.MoveNext()) {
            const Money md = cash.money(QStringLiteral("md"));
            // A cash row keeps one signed amount: md when it is not zero, even if negative, else
            // mc. The sign is turned for a reversed line just as reverseFixedSide does, so mc -100
            // on such a line gives 100.
            Money je = md.abs() > Money() ? md : cash.money(QStringLiteral("mc"));
            if (cash.str(QStringLiteral("coutsysver")) == QLatin1String("false")) je = -je;
            addCashRow(cash.integer(QStringLiteral("inid")), cash.str(QStringLiteral("cCashItem")), je);
        }
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ? ORDER BY inid, i_id")
                       .arg(c.tmpCodeRemark, c.remarkCols),
                   {h.iperiod, h.csign, h.ino_id});
    }
    // These detail rows are optional: a database error here is swallowed and the voucher still
    // counts as loaded. The INSERT names no target columns, so the order of the SELECT list must
    // match the column order of the work table.
    if (c.zbMsg != 0 && !c.tmpXmZc.isEmpty()) {
        try {
            db.Execute(QStringLiteral("DELETE FROM %1").arg(c.tmpXmZc));
            db.Execute(QStringLiteral("INSERT INTO %1 SELECT iid,iPeriod,cSign,iNo_id,inid,dbill_date,isignseq,cCode,cPerson_id,cDept_id,"
                                      "cCus_id,cSup_id,cItem_id,cItem_class,cStructure,cArea,curBuildCost,cName,cType,cUnit,iNumber,"
                                      "curSingle,curInstall,curEquipment,bIfInstall,cDetailCode,cDetailName,cDetailNote FROM GL_XmZcDetail "
                                      "WHERE iPeriod = ? AND cSign = ? AND iNo_id = ? ORDER BY inid")
                           .arg(c.tmpXmZc),
                       {h.iperiod, h.csign, h.ino_id});
        } catch (const DbError&) {
        }
    }
    return true;
}

// Loads an outside voucher from the table named in vouchTemp by its outside key. Its period and
// date come from ioutperiod and doutbilldate, and storedVer stays empty as LoadVoucher left it.
bool loadOutside()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    DbConnection& db = acc();
    // The key is copied here because headFromRow later rewrites the same header fields from the
    // row.
    const QVariantList key{h.coutsysname, h.ioutperiod, h.coutsign, h.coutno_id};
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE coutsysname = ? AND ioutperiod = ? AND coutsign = ? "
                                                     "AND coutno_id = ? ORDER BY inid")
                                          .arg(c.vouchTemp),
                                      key);
    if (rs.Eof()) {
        pzMsg(QStringLiteral("当前外部凭证不存在"), ui::vbCritical);
        return false;
    }
    h.ibook = 0;
    h.iperiod = rs.integer(QStringLiteral("ioutperiod"));
    h.csign = rs.str(QStringLiteral("csign"));
    const SignInfo si = pzsys().sign(h.csign);
    h.isignseq = h.csign.isEmpty() ? 0 : si.seq;
    h.ino_id = rs.integer(QStringLiteral("ino_id"));
    h.ino_held = h.ino_id;
    h.csign_name = si.name;
    h.cdate_text = DateToText(rs.date(QStringLiteral("doutbilldate")));
    h.ccheck.clear();
    h.cbook.clear();
    headFromRow(h, rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        PzLine l = lineFromRow(rs);
        // Both flags are emptied whatever the outside row holds, so the line enters the work table
        // without them.
        l.iflagbank = QVariant();
        l.iflagperson = QVariant();
        if (rs.str(QStringLiteral("coutsysver")) == QLatin1String("false")) reverseFixedSide(l);
        storeLine(l);
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) SELECT inid, cCashItem, md + mc FROM %2 "
                              "WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ? ORDER BY inid")
                   .arg(c.tmpVouchCash, c.tmpWbVouchCash),
               {h.ioutperiod, h.coutsign, h.coutno_id});
    // For IA, AR and AP the memo rows stay in tmpWbCodeRemark, where readMemoRows looks for them
    // when isOutsideMemo is true. The two conditions must name the same systems, or the memo
    // window would read a table that was never filled.
    if (c.sysName != QLatin1String("IA") && c.sysName != QLatin1String("AR") && c.sysName != QLatin1String("AP"))
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ? "
                                  "ORDER BY inid, i_id")
                       .arg(c.tmpCodeRemark, c.remarkCols, c.tmpWbCodeRemark),
                   {h.ioutperiod, h.coutsign, h.coutno_id});
    // The totals are taken from the work table after the lines were turned round, so they match
    // the amounts shown and not those in the outside table.
    const QVariant d = db.scalar(QStringLiteral("SELECT sum(md) FROM %1").arg(c.tmpAccVouch));
    const QVariant cr = db.scalar(QStringLiteral("SELECT sum(mc) FROM %1").arg(c.tmpAccVouch));
    c.heldDebit = Money::fromDb(d);
    c.heldCredit = Money::fromDb(cr);
    return true;
}
} // namespace

QString StoredVersions(int book, int period, int seq, int no, bool lock)
{
    DbConnection& db = acc();
    QString sql = QStringLiteral("SELECT coalesce(iverno, 0) AS v FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                 "AND ino_id = ? ORDER BY inid");
    // SQLite has no FOR UPDATE clause, so it is added for the server only. The row locks last as
    // long as the surrounding transaction, so a caller that asks for them must have opened one.
    if (lock && !db.isSqlite()) sql += QStringLiteral(" FOR UPDATE");
    QStringList out;
    DbRecordset rs = db.OpenRecordset(sql, {book, period, seq, no});
    for (; !rs.Eof(); rs.MoveNext()) out << QString::number(rs.integer(QStringLiteral("v")));
    return out.join(QLatin1Char(','));
}

QString ChangedMeanwhileText()
{
    return QStringLiteral("此凭证在调入后已被其他操作员修改、审核、签字、作废或删除，本次修改未能保存。\r\n"
                          "窗口已重新调入凭证的现存内容，请核对后再修改。");
}

// Version text and work tables are emptied before the mode is looked at, so nothing of the
// previous voucher survives, even when loading fails. ModeOutQuery reads the stored voucher, not
// the outside table. Modes not listed succeed with empty work tables.
bool LoadVoucher()
{
    PzCallState& c = pzc();
    try {
        c.storedVer.clear();
        clearWorkTables();
        switch (c.mode) {
        case ModeEntry: case ModeAudit: case ModeQuery: case ModeDrill: case ModeSign: case ModeOutQuery:
            return loadOwn();
        case ModeTransfer: case ModeOutEntry:
            return loadOutside();
        default:
            return true;
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("Fun: CurToTempdb"));
        return false;
    }
}

void ShowVoucher(bool keepKey)
{
    PzCallState& c = pzc();
    // The key is remembered as the old one unless keepKey is set, in which case the values from an
    // earlier call stay.
    if (!keepKey) {
        c.oldBook = c.head.ibook;
        c.oldPeriod = c.head.iperiod;
        c.oldSignSeq = c.head.isignseq;
        c.oldNo = c.head.ino_id;
    }
    try {
        // cMaster is extra information: if the query fails for whatever reason it is left empty
        // and the voucher is shown all the same.
        const QVariant m = acc().scalar(QStringLiteral("SELECT cMaster FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"),
                                        {c.head.iperiod, c.head.isignseq, c.head.ino_id});
        c.head.cMaster = m.isValid() ? m.toString().trimmed() : QString();
    } catch (...) {
        c.head.cMaster.clear();
    }
    if (pzg().window) pzg().window->showVoucher(keepKey);
}

// Refreshes just the status fields of the header and leaves the lines alone. When the row is no
// longer there, the header keeps its values.
void GetFlagInfor()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    if (c.mode == ModeTransfer) return;
    try {
        // This relies on the order of the mode constants: modes above ModeOutQuery take the flag
        // from the outside table, the others from gl_accvouch.
        if (c.mode > ModeOutQuery) {
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT iflag FROM %1 WHERE coutsysname = ? AND coutsign = ? AND coutno_id = ?").arg(c.vouchTemp),
                                                 {h.coutsysname, h.coutsign, h.coutno_id});
            if (!rs.Eof()) h.iflag = rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag"));
            return;
        }
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT ibook, ccheck, ccashier, cbook, iflag FROM gl_accvouch WHERE ibook = ? AND iperiod = ? "
                                                            "AND isignseq = ? AND ino_id = ? AND inid = 1"),
                                             {h.ibook, h.iperiod, h.isignseq, h.ino_id});
        if (rs.Eof()) return;
        h.ibook = rs.integer(QStringLiteral("ibook"));
        h.ccheck = rs.str(QStringLiteral("ccheck"));
        h.ccashier = rs.str(QStringLiteral("ccashier"));
        h.cbook = rs.str(QStringLiteral("cbook"));
        h.iflag = rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag"));
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly, QStringLiteral("GetFlagInfor"));
    }
}

// The business date of the session, kept inside the login year.
QDate NewVoucherLoginDate()
{
    QDate d;
    // Only a PlatformSession with a login object supplies a login date; otherwise today's date is
    // used. The result is then held between the start of period 1 and the end of period 12. If
    // period 12 ends on 31 December 2024, a login on 5 January 2025 gives 31 December 2024.
    if (auto* ps = dynamic_cast<PlatformSession*>(&pzsys()); ps && ps->loginObject()) d = ps->loginObject()->LoginDate();
    if (!d.isValid()) d = QDate::currentDate();
    if (d > pzsys().periodEnd(12)) d = pzsys().periodEnd(12);
    if (d < pzsys().periodStart(1)) d = pzsys().periodStart(1);
    return d;
}

// A period is closed when GL_mend has a row for it with bflag 1. No such row, or a failed query,
// gives false.
bool PeriodClosed(int period)
{
    try {
        return acc().scalar(QStringLiteral("SELECT count(*) FROM GL_mend WHERE iperiod = ? AND bflag = 1"), {period}).toInt() > 0;
    } catch (const DbError&) {
        return false;
    }
}

// The last voucher's date when a new voucher may take it, else the login date: a date in an
// open month of the year, whether before or after the login date, but not after today, which
// the header's own date check refuses ("日期不能滞后系统日期").
QDate acceptedNewVoucherDate(const QDate& last)
{
    const QDate login = NewVoucherLoginDate();
    // The cheap date checks come first, so the period lookup and the query on GL_mend run only for
    // a date that could be taken.
    if (!last.isValid() || last > QDate::currentDate() || last < pzsys().startDate()) return login;
    const int period = pzsys().dateToPeriod(last);
    if (period <= 0 || PeriodClosed(period)) return login;
    return last;
}

void NewVoucherHead(const QString& csign, const QDate& date)
{
    PzCallState& c = pzc();
    // Building a fresh header drops everything of the previous voucher, including its number and
    // outside key. The work tables are not touched here.
    PzHead h;
    h.csign = csign;
    const SignInfo si = pzsys().sign(csign);
    h.isignseq = si.seq;
    h.csign_name = si.name;
    h.cdate_text = DateToText(date);
    h.iperiod = pzsys().dateToPeriod(date);
    h.cbill = pzsys().userName();
    c.head = h;
    c.state = StateNew;
}

} // namespace gl::pz

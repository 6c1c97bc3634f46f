// Saving a voucher: numbering at save time, the rows of GL_accvouch, GL_CashTable and
// GL_CodeRemark in one transaction, the write-back of outside vouchers, voiding.
#include "PzEngine.h"
#include "PzMemo.h"
#include "VellExchange.h"
#include "PzNumber.h"
#include "PzState.h"
#include "PzUtil.h"
#include "PzWindow.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/procs/VoucherProcs.h"
#include "platform/db/WorkTable.h"
#include "platform/ui/MsgBox.h"

#include <QMap>

namespace gl::pz {

namespace {
// A stored voucher that carries a clue number goes to the other ERP product when the
// option asks for it; failures are shown there and never undo the save.
void HandOverToVell(const QString& clue)
{
    // Without a clue number there is nothing the receiver could be told to fetch, so the call ends
    // here.
    if (clue.isEmpty()) return;
    LoginObject* login = pzsys().loginObject();
    SendVoucherToVell(pzsys(), login, clue);
}
} // namespace


namespace {
std::function<void(const QString&)>& stepHook()
{
    // One hook for the whole program, kept in a function-local static so that it exists at its
    // first use, whatever the order of initialization.
    static std::function<void(const QString&)> h;
    return h;
}
void step(const QString& name)
{
    // Called inside the open transaction after the lines, cash-flow rows and memo rows. A DbError
    // thrown by the hook therefore rolls back what has been written so far.
    if (stepHook()) stepHook()(name);
}

// Empty texts are stored as NULL, so that conditions such as "is null" find them.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

const QString kFailTail = QStringLiteral("\r\n由于上述原因凭证未保存，请稍候再试......");

// The fixed-side rule: the amounts stored for a line and the sides of its cash-flow rows.
struct StoredAmounts {
    Money md_f, mc_f, md, mc;
    double nd_s = 0, nc_s = 0;
    QVariant coutsysver;
    QString cashTail; // "Je, 0" and the like
};

// Takes amounts from fixedSideAmounts and adds the matching select text for the cash-flow rows. A
// coutsysver of "false" marks a line moved to its fixed side, and the cash amount then changes its
// sign.
StoredAmounts fixedSide(const PzLine& l, const QString& fixed)
{
    const procs::SidedAmounts s = procs::fixedSideAmounts({l.md, l.mc, l.md_f, l.mc_f, l.nd_s, l.nc_s, {}}, fixed);
    const bool reversed = s.coutsysver.toString() == QLatin1String("false");
    // An account fixed on 借 or 贷 decides the side; otherwise a debit amount does. A line with md =
    // 0 and mc = 50 and no fixed side gives "0, Je".
    const bool debit = fixed == QStringLiteral("借") || (fixed != QStringLiteral("贷") && !l.md.isZero());
    const QString tail = debit ? (reversed ? QStringLiteral("-Je, 0") : QStringLiteral("Je, 0"))
                               : (reversed ? QStringLiteral("0, -Je") : QStringLiteral("0, Je"));
    return StoredAmounts{s.md_f, s.mc_f, s.md, s.mc, s.nd_s, s.nc_s, s.coutsysver, tail};
}

// The order here must match the values of rowValues one by one: 60 columns and then the 16 cDefine
// columns. A column added here needs its value there and a higher count of question marks in
// SaveVoucher.
const char* const kVouchCols =
    "ibook,iperiod,csign,isignseq,ino_id,dbill_date,idoc,ctext1,ctext2,cbill,cbook,ccheck,ccashier,iflag,"
    "coutaccset,ioutyear,coutsysname,ioutperiod,coutsign,coutno_id,dReceive,doutbilldate,bvouchedit,"
    "bvouchaddordele,bvouchmoneyhold,inid,cdigest,ccode,cexch_name,md_f,mc_f,md,mc,nd_s,nc_s,coutsysver,nfrat,"
    "csettle,cn_id,dt_date,cdept_id,ccus_id,csup_id,citem_id,citem_class,cperson_id,cname,ccode_equal,iflagbank,"
    "iflagperson,doutdate,coutbillsign,coutid,bvalueedit,bcodeedit,ccodecontrol,bPCSedit,bDeptedit,bItemedit,"
    "bCusSupInput,cDefine1,cDefine2,cDefine3,cDefine4,cDefine5,cDefine6,cDefine7,cDefine8,cDefine9,cDefine10,"
    "cDefine11,cDefine12,cDefine13,cDefine14,cDefine15,cDefine16";

// The 76 values of one stored line.
QVariantList rowValues(const PzHead& h, const QDate& billDate, const QString& clue, int inid, const PzLine& l,
                       const StoredAmounts& a, const QString& debitCodes, const QString& creditCodes)
{
    // The opposite side's accounts: a credit line stores the debit accounts and a debit line the
    // credit accounts.
    const QString equal = !l.mc.isZero() ? debitCodes : creditCodes;
    QVariantList v{
        h.ibook, h.iperiod, h.csign, h.isignseq, h.ino_id, billDate, h.idoc,
        textOrNull(h.ctext1), textOrNull(h.ctext2), textOrNull(h.cbill), textOrNull(h.cbook), textOrNull(h.ccheck),
        textOrNull(h.ccashier),
        (h.iflag == 255 || h.iflag == 2) ? QVariant() : QVariant(h.iflag),
        textOrNull(h.coutaccset),
        h.ioutyear == 0 ? QVariant() : QVariant(h.ioutyear),
        textOrNull(h.coutsysname),
        h.ioutperiod == 255 ? QVariant() : QVariant(h.ioutperiod),
        h.coutsign.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(h.coutsign), // '' rather than NULL
        clue,
        QVariant(),          // dReceive
        billDate,            // doutbilldate: the voucher date
        h.bvouchedit ? 1 : 0, h.bvouchAddorDele ? 1 : 0, h.bvouchmoneyhold ? 1 : 0,
        inid, l.cdigest, l.ccode, textOrNull(l.cexch_name),
        a.md_f.toDb(), a.mc_f.toDb(), a.md.toDb(), a.mc.toDb(), a.nd_s, a.nc_s, a.coutsysver, l.nfrat,
        textOrNull(l.csettle), textOrNull(l.cn_id), dateOrNull(l.dt_date), textOrNull(l.cdept_id),
        textOrNull(l.ccus_id), textOrNull(l.csup_id), textOrNull(l.citem_id), textOrNull(l.citem_class),
        textOrNull(l.cperson_id), textOrNull(l.cname), textOrNull(equal),
        l.iflagbank, l.iflagperson, dateOrNull(l.doutdate), textOrNull(l.coutbillsign), textOrNull(l.coutid),
        l.bvalueedit ? 1 : 0, l.bcodeedit ? 1 : 0, textOrNull(l.ccodecontrol), l.bPCSedit ? 1 : 0,
        l.bDeptedit ? 1 : 0, l.bItemedit ? 1 : 0, l.bCusSupInput ? 1 : 0};
    // An empty text becomes NULL like an unset value, but a number 0 is kept.
    for (int n = 0; n < 16; ++n) {
        const QVariant& d = l.cDefine[n];
        v << ((d.isNull() || (d.typeId() == QMetaType::QString && d.toString().isEmpty())) ? QVariant() : d);
    }
    return v;
}

// Thrown inside the save transaction when the stored voucher is not the one loaded.
struct ChangedMeanwhile {};

// Reservations of one save, released on every path that does not keep them.
struct Reservations {
    int period = 0;
    QString sign;
    QList<int> numbers;
    // There is no destructor, so a new early return after a reservation has to call this. Clearing
    // the list makes a second call do nothing.
    void release()
    {
        for (int n : numbers) releaseVoucherNo(period, sign, n);
        numbers.clear();
    }
};
} // namespace

// Replaces the hook set before; an empty function switches it off.
void setSaveStepHook(std::function<void(const QString&)> hook) { stepHook() = std::move(hook); }

namespace {
// Accounts of one side's lines of a query, in line order.
QString oppositeCodesOf(const QString& sql, const QVariantList& params)
{
    // A DbError is swallowed and the codes read up to then are used: the opposite accounts are
    // extra information and do not stop a save.
    QStringList codes;
    try {
        for (DbRecordset rs = acc().OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext()) codes << rs.str(QStringLiteral("ccode"));
    } catch (const DbError&) {
    }
    return procs::oppositeCodesText(codes);
}
} // namespace

QString GetOppositeCodes(bool debit)
{
    // Reads the work table and not the stored voucher, so the result follows the lines as they are
    // being saved.
    return oppositeCodesOf(QStringLiteral("SELECT ccode FROM %1 WHERE %2 <> 0 ORDER BY inid")
                               .arg(pzc().tmpAccVouch, debit ? QStringLiteral("md") : QStringLiteral("mc")),
                           {});
}

QString GetOppositeCodesOut(bool debit, const QString& sys, int period, const QString& sign, const QString& no)
{
    // The outside table holds many vouchers, so the lines are narrowed to one by system, period,
    // sign and number.
    return oppositeCodesOf(QStringLiteral("SELECT ccode FROM %1 WHERE %2 <> 0 AND coutsysname = ? AND ioutperiod = ? "
                                          "AND coutsign = ? AND coutno_id = ? ORDER BY inid")
                               .arg(pzc().vouchTemp, debit ? QStringLiteral("md") : QStringLiteral("mc")),
                           {sys, period, sign, no});
}

bool SaveIfValid(bool marker)
{
    PzCallState& c = pzc();
    // Cleared first, so a line marked by an earlier check cannot attract the cursor after a
    // refusal that names none.
    c.faultLine = 0;
    if (!CheckVoucher(marker)) {
        // The cursor goes where the refused line is corrected.
        if (c.faultLine > 0 && pzg().window) pzg().window->focusLineCell(c.faultLine, c.faultCol);
        return false;
    }
    if (!SaveVoucher()) return false;
    // Set here too, because SaveVoucher returns true in some modes without touching the state.
    pzc().state = head().coutsysname.isEmpty() ? StateShown : StateOutShown;
    return true;
}

bool SaveVoucher()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    DbConnection& db = acc();

    // Drafts: the answer is carried out at once and stays when the save then fails.
    if (c.mode == ModeEntry && c.fromDraft) {
        // The question asks whether to keep the drafts, so "No" is the answer that deletes them.
        // The deletion covers all drafts of the operator.
        const bool deleteDrafts = pzMsg(QStringLiteral("是否保留引入的凭证草稿？"), ui::vbYesNo) == ui::vbNo;
        // Cleared before the save, so a second attempt after a failure does not ask again.
        c.fromDraft = false;
        if (deleteDrafts) {
            try {
                db.Execute(QStringLiteral("DELETE FROM GL_VouchDraft WHERE cUserId = ?"), {pzsys().userId()});
            } catch (const DbError& e) {
                pzMsg(e.description(), ui::vbExclamation);
            }
        }
    }
    // These two modes edit rows of the outside work table, so they have a save of their own and
    // take no voucher number.
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) return WriteBackVoucher();
    // The remaining modes store nothing here and report success.
    if (c.mode != ModeEntry && c.mode != ModeOutQuery) return true;

    const bool isNew = c.state == StateNew;
    const bool manual = optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt"));
    const QDate billDate = TextToDate(h.cdate_text);
    if (!billDate.isValid()) {
        pzMsg(QStringLiteral("不是合法的公历日期"), ui::vbCritical);
        return false;
    }
    // The period is derived from the date only when none is set; a period already in the head is
    // kept.
    if (h.iperiod == 0) h.iperiod = pzsys().dateToPeriod(billDate);
    h.isignseq = pzsys().sign(h.csign).seq;

    bool changed = false;
    QString handOver; // the clue number of the stored voucher
    Reservations res;
    // The reservations below are made under this period and type, and they can be released only
    // under the same ones.
    res.period = h.iperiod;
    res.sign = h.csign;
    try {
        // A changed voucher keeps its number unless the operator typed another; ino_held is the
        // number its stored rows still carry. The results 1 to 3 of LockVoucherNo are refusals
        // that leave no reservation behind, so the plain return is enough.
        if (c.state == StateModified && manual && h.ino_id != h.ino_held) {
            if (LockVoucherNo(h.iperiod, h.csign, h.ino_id, true, c.authId) >= 1) return false;
            res.numbers << h.ino_id;
        }
        if (isNew) {
            int no = 0;
            if (manual) {
                if (LockVoucherNo(h.iperiod, h.csign, h.ino_id, true, c.authId) >= 1) return false;
                no = h.ino_id;
            } else {
                // With the option on, gaps are filled first; otherwise the session gives the next
                // number.
                no = optionTrue(QStringLiteral("GL"), QStringLiteral("bAutoInsertPZNum"))
                    ? GetNewVoucherNo(h.iperiod, h.csign, true, c.authId)
                    : pzsys().nextVouchNo(h.iperiod, h.csign, true, c.authId);
                if (no <= 0) return false;
            }
            h.ino_id = no;
            res.numbers << no;
            // Shown with at least four digits: 7 becomes 0007, while 12345 stays as it is.
            if (pzg().window) pzg().window->setHeadCell(2, QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')));

            // Checked after numbering, so a refusal has to give the fresh number back.
            if (optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort"))) {
                int n = no;
                if (!IsSerial(h.csign, billDate, true, &n)) {
                    res.release();
                    pzMsg(QStringLiteral("日期不序时,[") + h.csign + QStringLiteral("]类凭证的最后制单日期已超过[") +
                              DateToText(h.cdate_text) + QStringLiteral("]"),
                          ui::vbCritical);
                    return false;
                }
            }
        }

        // Clue number: kept from the stored rows, else drawn anew.
        const int keyNo = isNew ? h.ino_id : h.ino_held;
        const int oldPeriod = isNew ? h.iperiod : (c.oldPeriod ? c.oldPeriod : h.iperiod);
        const int oldSeq = isNew ? h.isignseq : (c.oldSignSeq ? c.oldSignSeq : h.isignseq);
        const int oldBook = isNew ? h.ibook : c.oldBook;
        QString clue;
        {
            // The clue number is the same for the whole voucher, so its first line is enough.
            const QVariant v = db.scalar(QStringLiteral("SELECT coutno_id FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                                        "AND ino_id = ? ORDER BY inid LIMIT 1"),
                                         {oldBook, oldPeriod, oldSeq, keyNo});
            clue = v.isValid() ? v.toString() : QString();
        }
        // A clue number already in the head wins over the stored one.
        if (!h.coutno_id.isEmpty()) clue = h.coutno_id;
        if (clue.isEmpty()) {
            QString err;
            // Drawn before the transaction opens and on another connection, so a rollback of the
            // save does not cover it.
            clue = CancelApNo(QStringLiteral("PZ"), QStringLiteral("GL"), &err);
            if (clue.isEmpty()) {
                res.release();
                pzMsg(err + kFailTail, ui::vbOKOnly);
                return false;
            }
        }
        handOver = clue;

        // Computed once for the voucher and handed to each line, rather than queried per row.
        const QString debitCodes = GetOppositeCodes(true);
        const QString creditCodes = GetOppositeCodes(false);
        QList<PzLine> lines = readLines();

        // Declared outside the block, so the message comes after the rollback. A message box
        // inside would keep the rows locked while the operator reads it.
        bool refused = false;
        {
            DbTransaction tr(db);
            // Nobody may have written the voucher since it was loaded; on a server its rows
            // stay locked from here to the commit.
            if (!isNew && StoredVersions(oldBook, oldPeriod, oldSeq, h.ino_held, true) != c.storedVer) {
                // Nothing has been written at this point. The throw leaves the transaction without
                // a commit, and the flag tells the code below to load the stored copy again.
                changed = true;
                throw ChangedMeanwhile{};
            }
            if (c.zbMsg == 1 && !c.tmpXmZc.isEmpty()) {
                // Project-asset rows, keyed by period, type, number and line: part of the save, so
                // a failure saves nothing rather than a voucher without its rows.
                db.Execute(QStringLiteral("DELETE FROM GL_XmZcDetail WHERE iPeriod = ? AND cSign = ? AND iNo_id = ?"),
                           {isNew ? h.iperiod : oldPeriod, h.csign, keyNo});
                // Bound values supply the key and date, since the work table may still belong to
                // another number. Rows go in by line and then by iid, which keeps their entry
                // order.
                db.Execute(QStringLiteral("INSERT INTO GL_XmZcDetail (iPeriod,cSign,iNo_id,inid,dbill_date,isignseq,cCode,cPerson_id,"
                                          "cDept_id,cCus_id,cSup_id,cItem_id,cItem_class,cStructure,cArea,curBuildCost,cName,cType,cUnit,"
                                          "iNumber,curSingle,curInstall,curEquipment,bIfInstall,cDetailCode,cDetailName,cDetailNote) "
                                          "SELECT ?,?,?,inid,?,?,cCode,cPerson_id,cDept_id,cCus_id,cSup_id,cItem_id,cItem_class,"
                                          "cStructure,cArea,curBuildCost,cName,cType,cUnit,iNumber,curSingle,curInstall,curEquipment,bIfInstall,"
                                          "cDetailCode,cDetailName,cDetailNote FROM %1 ORDER BY inid, iid")
                               .arg(c.tmpXmZc),
                           {h.iperiod, h.csign, h.ino_id, billDate, h.isignseq});
            }
            // Rows are deleted and written anew, not updated, because lines may have been added,
            // removed or moved.
            if (!isNew) {
                db.Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?"),
                           {oldBook, oldPeriod, oldSeq, h.ino_held});
                db.Execute(QStringLiteral("DELETE FROM GL_CashTable WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"),
                           {oldPeriod, oldSeq, h.ino_held});
                db.Execute(QStringLiteral("DELETE FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ?"),
                           {oldPeriod, h.csign, h.ino_held});
            }

            // Lines without amounts are dropped; one map of old to new line numbers serves the
            // lines, their cash-flow rows and their memo rows.
            QMap<int, int> newInid;
            int inid = 1;
            // The mark after the 76 is the version, appended to the values of rowValues in the
            // loop.
            const QString insert = QStringLiteral("INSERT INTO GL_accvouch (%1,iverno) VALUES (%2)")
                                       .arg(QString::fromLatin1(kVouchCols), QStringLiteral("?,").repeated(76) + QStringLiteral("?"));
            // One above the highest version loaded: "3,3" gives 4, a new voucher starts at 1. The
            // higher number is how other stations notice the change.
            int version = 1;
            for (const QString& v : c.storedVer.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!isNew) version = qMax(version, v.toInt() + 1);
            // Keeps the old line number, because the cash-flow work table still uses it.
            QList<QPair<int, QString>> cashTails;
            for (const PzLine& l : lines) {
                if (l.md.isZero() && l.mc.isZero()) continue;
                // The account's fixed side can move an amount to the other side with its sign
                // turned; the cash-flow rows below follow through the tail.
                const StoredAmounts a = fixedSide(l, GetKmAnyClass(l.ccode));
                db.Execute(insert, rowValues(h, billDate, clue, inid, l, a, debitCodes, creditCodes) << version);
                newInid.insert(l.inid, inid);
                cashTails.append({l.inid, a.cashTail});
                ++inid;
            }
            step(QStringLiteral("lines"));
            // The tail is one of four constant texts from fixedSide, so it may stand in the
            // statement directly; the keys are bound.
            for (const auto& [oldInid, tail] : cashTails)
                db.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) "
                                          "SELECT ?, ?, ?, ?, cCashItem, %1 FROM %2 WHERE inid = ? ORDER BY i_ID")
                               .arg(tail, c.tmpVouchCash),
                           {h.iperiod, h.isignseq, h.ino_id, newInid.value(oldInid), oldInid});
            step(QStringLiteral("cash"));
            // The list starts with a comma because it follows the four key marks. Without data
            // columns it stays empty and the select is still complete.
            const QString data = c.remarkDataCols.isEmpty() ? QString()
                                                            : QLatin1Char(',') + memoCopyList(db, QStringLiteral("GL_CodeRemark"), c.remarkDataCols);
            // The key is the line in the work table, the value the line as stored. The map runs in
            // ascending order, so memo rows are written line by line.
            for (auto it = newInid.cbegin(); it != newInid.cend(); ++it)
                db.Execute(QStringLiteral("INSERT INTO GL_CodeRemark (%1) SELECT ?, ?, ?, ?%2 FROM %3 WHERE inid = ? ORDER BY i_id")
                               .arg(c.remarkCols, data, c.tmpCodeRemark),
                           {h.iperiod, h.csign, h.ino_id, it.value(), it.key()});
            step(QStringLiteral("memo"));

            if (c.sysName == QLatin1String("AP") || c.sysName == QLatin1String("AR")) {
                // The calling system can still refuse. Without a handler ok stays false, and the
                // save is refused as well.
                bool ok = false;
                {
                    // The recordset reads the rows just written, within the same transaction, and
                    // its block ends before the commit.
                    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE csign = ? AND iperiod = ? AND ino_id = ?"),
                                                      {h.csign, h.iperiod, h.ino_id}, rsUpdatable);
                    if (pzg().saveEvent) pzg().saveEvent(rs, ok);
                }
                refused = !ok;
            }
            // The one commit of the save; a refusal or an exception leaves the block without it,
            // and lines, cash-flow and memo rows disappear together.
            if (!refused) tr.commit();
        } // not committed: rolled back here
        if (refused) {
            res.release();
            pzMsg(QStringLiteral("外部系统处理出错"), ui::vbExclamation);
            return false;
        }
    } catch (const ChangedMeanwhile&) {
        res.release();
    } catch (const DbError& e) {
        res.release();
        pzMsg(e.description() + kFailTail, ui::vbOKOnly);
        return false;
    }
    // Handled outside the try block, when the transaction has been rolled back and the new
    // reservations are released.
    if (changed) {
        // The stored copy wins: the window shows it again and the change is given up.
        pzMsg(ChangedMeanwhileText(), ui::vbExclamation);
        try {
            const int oldPeriod = c.oldPeriod ? c.oldPeriod : h.iperiod;
            releaseVoucherNo(oldPeriod, h.csign, h.ino_held);
        } catch (...) {
        }
        // The head goes back to the key the rows have in the database; with the edited key the
        // reload would look for a voucher that was never stored.
        h.ibook = c.oldBook;
        h.iperiod = c.oldPeriod ? c.oldPeriod : h.iperiod;
        h.isignseq = c.oldSignSeq ? c.oldSignSeq : h.isignseq;
        h.ino_id = h.ino_held;
        c.state = StateShown;
        if (LoadVoucher()) {
            ShowVoucher();
        } else {
            // The voucher could not be loaded again, for example because it was deleted meanwhile,
            // so the window has nothing to show.
            c.state = StateEmpty;
        }
        return false;
    }

    // Committed.
    HandOverToVell(handOver);
    // rowValues stored flag 2 as NULL; the head takes 255, its own value for "no flag", and the
    // stamp goes.
    if (h.iflag == 2) {
        h.iflag = 255;
        if (pzg().window) pzg().window->setStamp(0);
    }
    // Kept as defaults from the voucher just entered, as the window shows them, or from the head
    // when there is no window.
    if (isNew) {
        c.lastSign = pzg().window ? pzg().window->headCell(1) : h.csign;
        c.lastDate = pzg().window ? pzg().window->headCell(4) : h.cdate_text;
    }
    // The stored rows now block the number, so the reservation is no longer needed. Releasing it
    // before the commit would let another station take it.
    res.release();
    // An edited voucher also holds its old number, which is not in res. Both the old and the new
    // one are released, as they may differ.
    if (!isNew) {
        const int oldPeriod = c.oldPeriod ? c.oldPeriod : h.iperiod;
        if (h.ino_held > 0) releaseVoucherNo(oldPeriod, h.csign, h.ino_held);
        releaseVoucherNo(h.iperiod, h.csign, h.ino_id);
    }
    // The key just stored becomes the loaded key, so that the next save of this window deletes the
    // right rows.
    c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
    c.oldBook = h.ibook;
    c.oldPeriod = h.iperiod;
    c.oldSignSeq = h.isignseq;
    c.oldNo = h.ino_id;
    h.ino_held = h.ino_id;
    // The window shows the voucher as it was stored.
    const int state = c.state;
    if (LoadVoucher()) {
        if (pzg().window) pzg().window->showVoucher(false);
    }
    // The state is put back whatever the reload left in it. A failed reload does not turn the
    // result into false, since the voucher is stored.
    c.state = state;
    return true;
}

bool VoidVoucher(bool voiding)
{
    // Marks the rows and deletes none, so voiding can be taken back. The check, the update and the
    // new version belong to one transaction.
    PzCallState& c = pzc();
    const PzHead& h = head();
    DbConnection& db = acc();
    bool changed = false;
    try {
        DbTransaction tr(db);
        // What is voided is what the operator sees: refused when written meanwhile.
        if (!c.storedVer.isEmpty() && StoredVersions(h.ibook, h.iperiod, h.isignseq, h.ino_id, true) != c.storedVer)
            throw ChangedMeanwhile{};
        // The maker comes first, because cbill is set before the key is compared. The operator who
        // voids or restores becomes the maker.
        const QVariantList key{pzsys().userName(), h.ibook, h.iperiod, h.isignseq, h.ino_id};
        // Voiding sets flag 1 and removes the auditor and the cashier. Restoring clears the flag
        // but does not bring those two names back.
        if (voiding)
            db.Execute(QStringLiteral("UPDATE gl_accvouch SET dReceive = NULL, iflag = 1, ccheck = NULL, ccashier = NULL, cbill = ?, "
                                      "iverno = coalesce(iverno, 0) + 1 WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?"),
                       key);
        else
            db.Execute(QStringLiteral("UPDATE gl_accvouch SET dReceive = NULL, iflag = NULL, cbill = ?, iverno = coalesce(iverno, 0) + 1 "
                                      "WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?"),
                       key);
        // Read before the commit, while the rows are still those of this transaction; read later,
        // it could pick up another station's version and hide that change.
        const QString mine = StoredVersions(h.ibook, h.iperiod, h.isignseq, h.ino_id);
        tr.commit();
        // An empty version means that none was being compared, and it stays so. Otherwise 3
        // becomes 4 here, and the next action in the window is not refused because of its own
        // change.
        if (!c.storedVer.isEmpty()) c.storedVer = mine;
        HandOverToVell(h.coutno_id);
    } catch (const ChangedMeanwhile&) {
        changed = true;
    } catch (const DbError&) {
        pzMsg(QStringLiteral("网络上有其他人正在保存凭证，请稍候再试......"), ui::vbInformation);
        return false;
    }
    if (changed) {
        pzMsg(ChangedMeanwhileText(), ui::vbExclamation);
        // The stored copy is shown again, so the operator decides anew on what is there now.
        if (LoadVoucher()) ShowVoucher();
        return false;
    }
    return true;
}

bool WriteBackVoucher()
{
    // Replaces the voucher's rows in the outside work table, along with its cash-flow rows and,
    // where kept, its memo rows. Validity checks come before the deletes, and the lock of the
    // outside voucher is released on success and on a DbError.
    PzCallState& c = pzc();
    PzHead& h = c.head;
    DbConnection& db = acc();
    if (c.vouchTemp.isEmpty()) return false;
    const QString debitCodes = GetOppositeCodes(true);
    const QString creditCodes = GetOppositeCodes(false);
    const bool outsideEntry = c.mode == ModeOutEntry;
    // For IA, AR and AP this save neither deletes nor writes the copied memo rows.
    const bool keepMemo = c.sysName != QLatin1String("IA") && c.sysName != QLatin1String("AR") && c.sysName != QLatin1String("AP");
    // The layout of the work table can differ, so its real columns are read once and compared
    // without regard to case.
    const QStringList tableCols = db.columns(c.vouchTemp);
    auto hasCol = [&](const QString& n) {
        for (const QString& t : tableCols)
            if (t.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    try {
        DbTransaction tr(db);
        // The rows are replaced only as they were loaded: still there and not generated by
        // another station or taken back by their system meanwhile. On a server they stay
        // locked from here to the commit.
        const QString outKey = QStringLiteral("coutsysname = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?");
        const QVariantList outParams{h.coutsysname, h.ioutperiod, h.coutsign, h.coutno_id};
        db.lockRows(c.vouchTemp, outKey, outParams);
        {
            // The sum is NULL when no row is left, but the count of 0 is caught first. Flag 1
            // means "generated" in this table, whereas in GL_accvouch it marks a voided voucher.
            DbRecordset now = db.OpenRecordset(QStringLiteral("SELECT count(*) AS n, sum(CASE WHEN iflag = 1 THEN 1 ELSE 0 END) AS g FROM %1 WHERE ")
                                                   .arg(c.vouchTemp) + outKey,
                                               outParams);
            // Thrown as a DbError to share the handler below: rollback, unlocking and message.
            if (now.integer(QStringLiteral("n")) == 0) throw DbError(0, QStringLiteral("当前外部凭证不存在"));
            if (now.integer(QStringLiteral("g")) > 0) throw DbError(0, QStringLiteral("此凭证已生成"));
        }
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(c.vouchTemp) + outKey, outParams);
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ?").arg(c.tmpWbVouchCash),
                   {h.ioutperiod, h.coutsign, h.coutno_id});
        if (keepMemo)
            db.Execute(QStringLiteral("DELETE FROM %1 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ?").arg(c.tmpWbCodeRemark),
                       {h.ioutperiod, h.coutsign, h.coutno_id});
        const QDate outDate = TextToDate(h.cdate_text);
        int inid = 1;
        // Lines without amounts are kept here, unlike in SaveVoucher, and count in the new
        // numbering.
        for (const PzLine& l : readLines()) {
            // In transfer mode no fixed side is applied, so the cash-flow tail follows the side on
            // which the amount stands.
            StoredAmounts a = fixedSide(l, outsideEntry ? GetKmAnyClass(l.ccode) : QString());
            if (!outsideEntry) a.coutsysver = QVariant();
            QStringList cols;
            QVariantList vals;
            // Name and value are added together, so the two lists stay in step until columns are
            // sorted out below.
            auto put = [&](const char* col, const QVariant& v) {
                cols << QString::fromLatin1(col);
                vals << v;
            };
            put("csign", textOrNull(h.csign));
            put("doutbilldate", dateOrNull(outDate));
            put("idoc", h.idoc);
            put("ctext1", textOrNull(h.ctext1));
            put("ctext2", textOrNull(h.ctext2));
            put("cbill", textOrNull(h.cbill));
            put("ccashier", textOrNull(h.ccashier));
            // Only 255 becomes NULL here; flag 2, which SaveVoucher also stores as NULL, is
            // written as it is.
            put("iflag", h.iflag == 255 ? QVariant() : QVariant(h.iflag));
            put("coutaccset", textOrNull(h.coutaccset));
            put("ioutyear", h.ioutyear);
            put("coutsysname", h.coutsysname);
            put("ioutperiod", h.ioutperiod);
            put("coutsign", h.coutsign);
            put("coutno_id", h.coutno_id);
            put("bvouchedit", h.bvouchedit ? 1 : 0);
            put("bvouchaddordele", h.bvouchAddorDele ? 1 : 0);
            put("bvouchmoneyhold", h.bvouchmoneyhold ? 1 : 0);
            put("inid", inid);
            put("cdigest", l.cdigest);
            put("ccode", l.ccode);
            put("cexch_name", textOrNull(l.cexch_name));
            put("md_f", a.md_f.toDb());
            put("mc_f", a.mc_f.toDb());
            put("md", a.md.toDb());
            put("mc", a.mc.toDb());
            put("nd_s", a.nd_s);
            put("nc_s", a.nc_s);
            put("coutsysver", a.coutsysver);
            put("nfrat", l.nfrat);
            put("csettle", textOrNull(l.csettle));
            put("cn_id", textOrNull(l.cn_id));
            put("dt_date", dateOrNull(l.dt_date));
            put("cdept_id", textOrNull(l.cdept_id));
            put("ccus_id", textOrNull(l.ccus_id));
            put("csup_id", textOrNull(l.csup_id));
            put("citem_id", textOrNull(l.citem_id));
            put("citem_class", textOrNull(l.citem_class));
            put("cperson_id", textOrNull(l.cperson_id));
            put("cname", textOrNull(l.cname));
            // As in rowValues, the line carries the accounts of the opposite side.
            put("ccode_equal", textOrNull(!l.mc.isZero() ? debitCodes : creditCodes));
            put("doutdate", dateOrNull(l.doutdate));
            put("coutbillsign", textOrNull(l.coutbillsign));
            put("coutid", textOrNull(l.coutid));
            put("bvalueedit", l.bvalueedit ? 1 : 0);
            put("bcodeedit", l.bcodeedit ? 1 : 0);
            put("ccodecontrol", textOrNull(l.ccodecontrol));
            put("bPCSedit", l.bPCSedit ? 1 : 0);
            put("bDeptedit", l.bDeptedit ? 1 : 0);
            put("bItemedit", l.bItemedit ? 1 : 0);
            put("bCusSupInput", l.bCusSupInput ? 1 : 0);
            // Items count from 1 but the array from 0. An item without a defined type is skipped,
            // so its column gets no value from the line.
            for (int n = 1; n <= 16; ++n) {
                const QString type = pzsys().userDefType(n);
                if (type.isEmpty() || !hasCol(QStringLiteral("cDefine%1").arg(n))) continue;
                cols << QStringLiteral("cDefine%1").arg(n);
                const QVariant& d = l.cDefine[n - 1];
                vals << ((d.isNull() || (d.typeId() == QMetaType::QString && d.toString().isEmpty())) ? QVariant() : d);
            }
            // Names, marks and values are filtered in one pass. If one list kept a missing column,
            // the values after it would move to the wrong places.
            QStringList present, marks;
            QVariantList bound;
            for (int i = 0; i < cols.size(); ++i) {
                if (!hasCol(cols[i])) continue;
                present << cols[i];
                marks << QStringLiteral("?");
                bound << vals[i];
            }
            db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(c.vouchTemp, present.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       bound);
            // The new line number is written, while the rows are found by the old one, which the
            // cash-flow work table still uses.
            db.Execute(QStringLiteral("INSERT INTO %1 (ioutperiod, coutsign, coutno_id, inid, cCashItem, md, mc) "
                                      "SELECT ?, ?, ?, ?, cCashItem, %2 FROM %3 WHERE inid = ?")
                           .arg(c.tmpWbVouchCash, a.cashTail, c.tmpVouchCash),
                       {h.ioutperiod, h.coutsign, h.coutno_id, inid, l.inid});
            ++inid;
        }
        if (keepMemo)
            db.Execute(QStringLiteral("INSERT INTO %1 (%2, ioutperiod, coutsign, coutno_id) SELECT %2, ?, ?, ? FROM %3 ORDER BY inid")
                           .arg(c.tmpWbCodeRemark, c.remarkCols, c.tmpCodeRemark),
                       {h.ioutperiod, h.coutsign, h.coutno_id});
        tr.commit();
    } catch (const DbError& e) {
        // The transaction ended with the try block, so the rows are rolled back before the lock
        // goes. An error while unlocking is swallowed, so the first one is still reported.
        try { pzsys().unlockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, h.coutsysname); } catch (...) {}
        pzMsg(e.description() + kFailTail, ui::vbOKOnly);
        return false;
    }
    // The list behind the window is read again to show the new rows. The commit is done, so a
    // failure here does not make the save fail.
    if (pzg().hasZzRst) {
        try { pzg().zzRst.Requery(); } catch (...) {}
    }
    try { pzsys().unlockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, h.coutsysname); } catch (...) {}
    // An outside voucher is kept under its ioutperiod, so the head takes that as its period from
    // now on.
    h.iperiod = h.ioutperiod;
    c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
    return true;
}

} // namespace gl::pz

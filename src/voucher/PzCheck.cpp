// Checks of a voucher: lines, accounts, header, date order, edit permission, amount authority.
#include "PzEngine.h"
#include "PzBudget.h"
#include "PzCheque.h"
#include "PzNumber.h"
#include "PzRights.h"
#include "PzState.h"
#include "PzUtil.h"
#include "PzWindow.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/login/PasswordHash.h"
#include "platform/schema/Operators.h"
#include "platform/ui/MsgBox.h"

#include <QSet>

namespace gl::pz {

namespace {
// Raw values count ten-thousandths, so 100 of them make one cent. In the balance tests a
// difference of 0.0099 still passes and 0.01 is refused.
const Money kCent = Money::fromRaw(100); // 0.01

QString linePrefix(int lineNo) { return QStringLiteral("第 %1 条分录: ").arg(lineNo); }

// Columns of the bill where a refused line is corrected.
constexpr int kFaultDigest = 0, kFaultAccount = 1, kFaultAmount = 4;

// Set while the line under the cursor of the bill is checked: its texts name no line number.
bool gBillLineTexts = false;

// Returns false in every case, so that a check can end with "return refuse(...)". With lineNo 0
// the fault concerns the whole voucher: the text gets no line prefix and the fault position keeps
// its former value. A silent call changes neither the screen nor that position.
bool refuse(const QString& text, int lineNo = 0, bool silent = false, int col = kFaultAccount)
{
    if (!silent) {
        if (lineNo > 0) {
            pzc().faultLine = lineNo;
            pzc().faultCol = col;
        }
        pzMsg((lineNo && !gBillLineTexts ? linePrefix(lineNo) : QString()) + text, ui::vbCritical);
    }
    return false;
}

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// A line's account lies under one of the voucher type's restriction codes (dsigns s, line t).
QString dsignMatch() { return likeStartsWithColumn(QStringLiteral("t.ccode"), QStringLiteral("s.ccode")); }
} // namespace

// True means that the account asks for memo data and the line has none. An account without memo
// items, or a failed query, gives false, so neither of them makes CheckFlLineRs refuse the line.
bool IsCodeRemarkEmpty(const QString& ccode, int inid)
{
    PzCallState& c = pzc();
    try {
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM gl_coderemarkitem WHERE ccode = ?"), {ccode}).toInt() == 0) return false;
    } catch (const DbError&) {
        return false;
    }
    // Lines of inventory, receivables and payables vouchers keep their memo data with the outside keys.
    const bool outsideSys = c.sysName == QLatin1String("IA") || c.sysName == QLatin1String("AP") || c.sysName == QLatin1String("AR");
    if (outsideSys && (c.mode == ModeTransfer || c.mode == ModeOutEntry))
        return IsWbCodeRemarkEmpty(ccode, inid, c.head.ioutperiod, c.head.coutsign, c.head.coutno_id);
    try {
        return acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(c.tmpCodeRemark), {inid}).toInt() == 0;
    } catch (const DbError&) {
        return false;
    }
}

// Gives the control text that Km_Valid uses for sysName IA. AP is asked before IA, and other
// accounts get a list with "#", which lets accounts without a controlling system through. An error
// gives an empty text, and Km_Valid then skips the tests that depend on it.
QString GetIaCodeControl(const QString& ccode)
{
    try {
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ? AND cOther = 'AP'"), {ccode}).toInt() > 0)
            return QStringLiteral("AP");
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ? AND cOther = 'IA'"), {ccode}).toInt() > 0)
            return QStringLiteral("IA");
        return QStringLiteral("IA,FA,#");
    } catch (...) {
        return QString();
    }
}

// Tests whether an account may be used in the current mode. Both texts are in and out: ccode is
// replaced by the archive's code on success alone, while control is overwritten for sysName IA as
// soon as the account itself has passed. The tests run from the account's own state, through the
// operator's right, to the accounts controlled by other systems, and the first failure ends them.
bool Km_Valid(QString& ccode, QString& control, int lineNo, bool silent)
{
    PzCallState& c = pzc();
    try {
        const KmInfo km = pzsys().km(ccode.trimmed());
        if (!km.exists || ccode.trimmed().isEmpty()) return refuse(QStringLiteral("科目为空或不是合法科目,请输入科目"), lineNo, silent);
        if (km.isClosed) return refuse(QStringLiteral("不能使用已封存科目"), lineNo, silent);
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT ccode, bitem, cass_item FROM code WHERE ccode = ?"), {km.code});
        if (rs.Eof()) return false;
        if (rs.integer(QStringLiteral("bitem")) != 0 && rs.str(QStringLiteral("cass_item")).trimmed().isEmpty())
            return refuse(QStringLiteral("此项目核算科目没有指定项目大类"), lineNo, silent);
        if (!km.isEnd) return refuse(QStringLiteral("不是末级科目"), lineNo, silent);
        // The right to enter vouchers on the account is asked only when the option is on;
        // administrators and the audit and transfer modes skip it.
        if (!pzsys().isAdmin() && c.mode != ModeAudit && c.mode != ModeTransfer &&
            optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCode")) &&
            !pzsys().hasRight(QStringLiteral("code"), km.code, QStringLiteral("0"), QStringLiteral("W")))
            return refuse(QStringLiteral("没有使用此科目进行制单的权限"), lineNo, silent);

        const QString sys = c.sysName.trimmed();
        const QString AR = QStringLiteral("AR"), AP = QStringLiteral("AP"), IA = QStringLiteral("IA");
        if (sys == IA) control = GetIaCodeControl(ccode);
        const QString other = km.otherSys.trimmed();
        auto controlled = [&](const QString& s) { return QStringLiteral("不能使用[") + GetSysName(s) + QStringLiteral("]的受控科目"); };

        // Entry and transfer refuse an account controlled by AR, AP or IA unless the call carries
        // the matching permission, and cash or bank accounts when they may come from bills alone.
        if (c.mode == ModeEntry || c.mode == ModeTransfer) {
            if (other == AR && !c.useYSKM) return refuse(QStringLiteral("不能使用[应收系统]的受控科目"), lineNo, silent);
            if (other == AP && !c.useYFKM) return refuse(QStringLiteral("不能使用[应付系统]的受控科目"), lineNo, silent);
            if (other == IA && !c.useCHKM) return refuse(controlled(IA), lineNo, silent);
            if (km.isCashOrBank && optionTrue(QStringLiteral("GL"), QStringLiteral("bCashFromBill")))
                return refuse(QStringLiteral("出纳凭证只能从收付款单生成"), lineNo, silent);
        } else if (c.mode == ModeOutQuery && sys == QLatin1String("RP")) {
            // Accounts controlled by another system may be used when any of the three options allows it.
            const bool useOther = optionTrue(QStringLiteral("GL"), QStringLiteral("bUseYSKM")) || optionTrue(QStringLiteral("GL"), QStringLiteral("bUseYFKM")) ||
                                  optionTrue(QStringLiteral("GL"), QStringLiteral("bUseCHKM"));
            if (!useOther && !other.isEmpty()) return refuse(QStringLiteral("读入结算单时不能使用其他系统的受控科目"), lineNo, silent);
        } else if (c.mode == ModeOutEntry || c.mode == ModeOutQuery) {
            const bool arap = sys == AR || sys == AP;
            // Exempts IA documents numbered IA04... or IA25... on an account controlled by AP.
            // Without the exemption the next test would refuse them whenever useYFKM is off,
            // because the system is then neither AR nor AP.
            const bool iaPayable = sys == IA && control == AP &&
                                   (c.head.coutno_id.startsWith(QStringLiteral("IA04")) || c.head.coutno_id.startsWith(QStringLiteral("IA25")));
            if (!iaPayable) {
                // A system may use its own controlled accounts. AR and AP may also use each
                // other's here, since arap covers both; the control text narrows this further
                // down.
                if ((other == AR && !c.useYSKM && !arap) || (other == AP && !c.useYFKM && !arap) || (other == IA && !c.useCHKM && sys != IA))
                    return refuse(controlled(other), lineNo, silent);
            }
            // "#" lifts the test of accounts without a controlling system, "*" the test of
            // accounts that have one. When both stand in the text, the whole block is skipped.
            const bool star = control.contains(QLatin1Char('*')), hash = control.contains(QLatin1Char('#'));
            if (!control.isEmpty() && !(star && hash)) {
                if (control == AR && other != AR) return refuse(QStringLiteral("不能使用非 [应收系统] 的受控科目"), lineNo, silent);
                if (control == AP && other != AP) return refuse(QStringLiteral("不能使用非 [应付系统] 的受控科目"), lineNo, silent);
                const bool bang = control.contains(QLatin1Char('!'));
                const bool ctlCus = optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"));
                const bool ctlVen = optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlProvid"));
                if (other.isEmpty()) {
                    // "!" turns the meaning round. "!AR" lets an account through that keeps no
                    // customers; "AR,AP" lets a customer account through when iCtlStlCust is on,
                    // or a vendor account when iCtlStlProvid is on.
                    const bool passes = (bang && control.contains(AR) && !km.isCus) || (!bang && control.contains(AR) && km.isCus && ctlCus) ||
                                        (bang && control.contains(AP) && !km.isVen) || (!bang && control.contains(AP) && km.isVen && ctlVen);
                    if (!passes && !hash && arap) {
                        // Both ways refuse. The condition only chooses the text: an account that
                        // lacks the customer or vendor property the options ask for gets the more
                        // exact one.
                        if ((ctlCus && !km.isCus) || (ctlVen && !km.isVen)) return refuse(QStringLiteral("不能使用非往来科目"), lineNo, silent);
                        return refuse(QStringLiteral("不能使用非受控科目"), lineNo, silent);
                    }
                } else if (!star && arap) {
                    // A leading "!" makes the text a list of forbidden systems, otherwise it lists
                    // the allowed ones. "!AR" refuses an account of AR and accepts one of AP;
                    // "AR,AP" refuses one of IA.
                    const bool refused = control.startsWith(QLatin1Char('!')) ? control.contains(other, Qt::CaseInsensitive)
                                                                              : !control.contains(other, Qt::CaseSensitive);
                    if (refused) return refuse(controlled(other), lineNo, silent);
                }
            }
        }
        // Assigned last, so a refused account leaves the caller's text as it was entered.
        ccode = km.code;
        return true;
    } catch (const DbError& e) {
        if (!silent) ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("Km_Valid"));
        return false;
    }
}

// Checks the line under the cursor. Comparing the two isZero results catches both wrong cases at
// once: 0 and 0 is refused, 50 and 80 is refused, 50 and 0 passes. A line without a digest skips
// this test, so that CheckFlLineRs reports the digest first.
bool CheckFlLine(const PzLine& l, int n)
{
    // The destructor clears the flag on each way out, exceptions included. A flag left set would
    // take the line number from the messages of later checks of the whole voucher.
    struct BillTexts {
        BillTexts() { gBillLineTexts = true; }
        ~BillTexts() { gBillLineTexts = false; }
    } billTexts;
    // The line being edited: one text whichever way its amounts are wrong.
    if (!l.cdigest.trimmed().isEmpty() && l.md.isZero() == l.mc.isZero())
        return refuse(QStringLiteral("借方金额和贷方金额不能同时为0或不为0"), n, false, kFaultAmount);
    return CheckFlLineRs(l, n);
}

// The full check of one line, shared by the cell editor, CheckVoucher and the stored vouchers of
// CheckVouchers. Which auxiliary fields are required follows from the account, so the account is
// settled before any of them is looked at. The first fault ends the check; silent holds back its
// message and not the result.
bool CheckFlLineRs(const PzLine& l, int n, bool silent)
{
    PzCallState& c = pzc();
    if (l.cdigest.trimmed().isEmpty()) return refuse(QStringLiteral("摘要不能为空"), n, silent, kFaultDigest);
    if (!l.md.isZero() && !l.mc.isZero()) return refuse(QStringLiteral("借方金额和贷方金额不能同时不为0"), n, silent, kFaultAmount);
    if (l.md.isZero() && l.mc.isZero()) return refuse(QStringLiteral("借方金额和贷方金额不能同时为0"), n, silent, kFaultAmount);
    if (l.ccode.trimmed().isEmpty()) return refuse(QStringLiteral("科目为空,请输入科目"), n, silent);
    // Km_Valid may rewrite both texts, so it works on copies. The line keeps its own account text,
    // and the settings are then read with the code that came back.
    QString code = l.ccode, control = l.ccodecontrol;
    if (!Km_Valid(code, control, n, silent)) return false;
    const KmInfo km = pzsys().km(code);
    if (!l.csettle.isEmpty()) {
        if (!pzsys().checkCodeText(l.csettle)) return refuse(QStringLiteral("结算方式不合法"), n, silent);
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT bssend FROM SettleStyle WHERE cSSCode = ?"), {l.csettle});
        if (rs.Eof()) return refuse(QStringLiteral("结算方式不合法"), n, silent);
        if (!rs.flag(QStringLiteral("bssend"))) return refuse(QStringLiteral("结算方式非末级"), n, silent);
    }
    // A person account needs a department as well, but it may be any valid one. An end department
    // is demanded only where the account is not kept by person.
    if (km.isDept || km.isPerson) {
        if (l.cdept_id.isEmpty()) return refuse(QStringLiteral("部门核算或个人往来科目的部门不能为空"), n, silent);
        if (pzsys().resolveDept(l.cdept_id).isEmpty()) return refuse(QStringLiteral("部门不合法"), n, silent);
        if (!km.isPerson && !pzsys().deptIsEnd(l.cdept_id)) return refuse(QStringLiteral("不是末级部门"), n, silent);
    }
    if (km.isPerson) {
        if (l.cperson_id.isEmpty()) return refuse(QStringLiteral("个人往来科目的姓名不能为空"), n, silent);
        if (pzsys().resolvePerson(l.cperson_id, l.cdept_id).isEmpty()) return refuse(QStringLiteral("职员不合法"), n, silent);
    }
    if (!km.itemClass.isEmpty()) {
        if (l.citem_id.isEmpty()) return refuse(QStringLiteral("项目核算科目的项目不能为空"), n, silent);
        if (pzsys().resolveItem(km.itemClass, l.citem_id).isEmpty()) return refuse(QStringLiteral("项目不合法"), n, silent);
        bool numeric = false;
        // Only a class whose key is a number, such as "98", is asked for closed items; a class
        // such as "ch" fails the conversion and skips the question.
        km.itemClass.toInt(&numeric);
        if (numeric && pzsys().itemClosed(km.itemClass, l.citem_id)) return refuse(QStringLiteral("项目已结算"), n, silent);
    }
    // This rests on the numeric order of the mode constants: each mode above ModeSign takes the
    // rule for outside vouchers. A new constant has to be placed with that in mind.
    const bool outsideRule = c.mode > ModeSign;
    if (km.isCus) {
        // In the outside modes the line's own two flags decide, and both must be set; in the
        // others the option decides. A customer that is filled in gets checked even where none is
        // required.
        const bool required = outsideRule ? (l.bPCSedit && l.bCusSupInput) : optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"));
        if (l.ccus_id.isEmpty() && required) return refuse(QStringLiteral("客户往来科目的客户不能为空"), n, silent);
        if (!l.ccus_id.isEmpty() && pzsys().resolveCus(l.ccus_id).isEmpty()) return refuse(QStringLiteral("客户不合法"), n, silent);
    }
    if (km.isVen) {
        const bool required = outsideRule ? (l.bPCSedit && l.bCusSupInput) : optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlProvid"));
        if (l.csup_id.isEmpty() && required) return refuse(QStringLiteral("供应商往来科目的供应商不能为空"), n, silent);
        if (!l.csup_id.isEmpty() && pzsys().resolveVen(l.csup_id).isEmpty()) return refuse(QStringLiteral("供应商不合法"), n, silent);
    }
    // Accounts kept by department, person and item together need all three, whatever the single
    // properties above have already demanded.
    if (!km.deptPersonItemClass.isEmpty()) {
        if (l.cperson_id.isEmpty()) return refuse(QStringLiteral("个人往来科目的姓名不能为空"), n, silent);
        if (l.cdept_id.isEmpty()) return refuse(QStringLiteral("部门核算的部门不能为空"), n, silent);
        if (pzsys().resolveDept(l.cdept_id).isEmpty()) return refuse(QStringLiteral("部门不合法"), n, silent);
        if (!pzsys().deptIsEnd(l.cdept_id)) return refuse(QStringLiteral("不是末级部门"), n, silent);
        // Compares the person's department with the line's text as it stands, so here the line has
        // to hold the department's code itself.
        if (pzsys().personDept(l.cperson_id) != l.cdept_id) return refuse(QStringLiteral("个人不属于此部门!"), n, silent);
        if (l.citem_id.isEmpty()) return refuse(QStringLiteral("项目核算科目的项目不能为空"), n, silent);
        if (pzsys().resolveItem(km.deptPersonItemClass, l.citem_id).isEmpty()) return refuse(QStringLiteral("项目不合法"), n, silent);
    }
    // codeRemark switches the memo test for the whole call. CheckVouchers clears it for the time
    // of its own calls and tests memo data separately.
    if (c.mode != ModeAudit && c.codeRemark && IsCodeRemarkEmpty(code, l.inid)) return refuse(QStringLiteral("科目备查不能为空"), n, silent);
    return true;
}

// A lighter pass over the lines than CheckFlLineRs. It tests that what is filled in exists, but
// neither asks for the auxiliary fields an account requires nor refuses a line whose two amounts
// are both 0. The number in a message is the line's place in the list, not its inid.
bool CheckFlLines()
{
    try {
        if (!pzsys().sign(pzc().head.csign).exists) return refuse(QStringLiteral("凭证类别不合法"));
        int n = 0;
        for (const PzLine& l : readLines()) {
            ++n;
            if (l.cdigest.trimmed().isEmpty()) return refuse(QStringLiteral("摘要不能为空"), n, false, kFaultDigest);
            if (!l.md.isZero() && !l.mc.isZero()) return refuse(QStringLiteral("金额双方不能同时不为零"), n, false, kFaultAmount);
            if (l.ccode.trimmed().isEmpty()) return refuse(QStringLiteral("科目为空,请输入科目"), n);
            if (!pzsys().km(l.ccode.trimmed()).exists) return refuse(QStringLiteral("科目不合法"), n);
            if (!l.csettle.isEmpty() && !pzsys().checkCodeText(l.csettle)) return refuse(QStringLiteral("结算方式不合法"), n);
            if (!l.cdept_id.isEmpty() && pzsys().resolveDept(l.cdept_id).isEmpty()) return refuse(QStringLiteral("部门不合法"), n);
            if (!l.cperson_id.isEmpty() && pzsys().resolvePerson(l.cperson_id, l.cdept_id).isEmpty()) return refuse(QStringLiteral("职员不合法"), n);
            if (!l.citem_id.isEmpty() && pzsys().resolveItem(l.citem_class, l.citem_id).isEmpty()) return refuse(QStringLiteral("项目不合法"), n);
            if (!l.ccus_id.isEmpty() && pzsys().resolveCus(l.ccus_id).isEmpty()) return refuse(QStringLiteral("客户不合法"), n);
            if (!l.csup_id.isEmpty() && pzsys().resolveVen(l.csup_id).isEmpty()) return refuse(QStringLiteral("供应商不合法"), n);
        }
        return true;
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbOKOnly);
        return false;
    }
}

// Tests the memo data of an outside voucher's line, which is found by the outside keys together
// with the line number. It works in two steps: first the columns the account's items stand for,
// then whether the line's memo row has a value in one of them. A database error in either step
// gives false.
bool IsWbCodeRemarkEmpty(const QString& ccode, int inid, int ioutperiod, const QString& coutsign, const QString& coutno_id)
{
    PzCallState& c = pzc();
    QStringList items;
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT RemarkItem FROM gl_coderemarkitem WHERE ccode = ? ORDER BY i_id"), {ccode});
        if (rs.Eof()) return false;
        // The memo columns named by the account's items, in item order.
        const QStringList cols = c.remarkDataCols.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString item = rs.str(QStringLiteral("RemarkItem")).trimmed();
            // An item counts only when it names one of the configured columns, and the configured
            // spelling is kept. Items without a match drop out, so the later reads ask for
            // configured names only.
            for (const QString& col : cols)
                if (col.compare(item, Qt::CaseInsensitive) == 0) items << col;
        }
    } catch (const DbError&) {
        return false;
    }
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?")
                                                 .arg(c.tmpWbCodeRemark),
                                             {inid, ioutperiod, coutsign, coutno_id});
        // No row means that nothing was entered. More than one row, or an account whose items
        // match no column, is treated as not empty.
        if (rs.Eof()) return true;
        if (rs.RecordCount() > 1) return false;
        if (items.isEmpty()) return false;
        // One filled column is enough; blanks alone do not count as filled.
        for (const QString& col : items)
            if (!rs.str(col).trimmed().isEmpty()) return false;
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Compares the accounts of the work table with the restriction of the voucher type. Kinds 1, 2 and
// 4 demand at least one matching line; kinds 3, 5 and 6 allow none.
bool VouchTypeKmLimit(const QString& csign)
{
    const SignInfo si = pzsys().sign(csign);
    if (!si.exists) return refuse(QStringLiteral("凭证类别不合法"));
    const int kind = si.limitKind;
    if (kind < 1 || kind > 6) return true;
    try {
        QString cond;
        // Kinds 1 and 5 look at debit lines, 2 and 6 at credit lines; 3 and 4 add no condition and
        // take lines of either side.
        if (kind == 1 || kind == 5) cond = QStringLiteral(" AND t.md <> 0");
        if (kind == 2 || kind == 6) cond = QStringLiteral(" AND t.mc <> 0");
        // The type's account codes are prefixes; a stored "%" or "_" matches itself only.
        const bool found = acc().scalar(QStringLiteral("SELECT count(*) FROM %1 t INNER JOIN dsigns s ON %3 "
                                                       "WHERE s.csign = ?%2").arg(pzc().tmpAccVouch, cond, dsignMatch()),
                                        {csign}).toInt() > 0;
        // Indexed by the kind, so the first entry only fills place 0, which the range test above
        // keeps out.
        static const char* const texts[] = {"", "不满足借方必有条件", "不满足贷方必有条件", "不满足借贷必无条件",
                                            "不满足凭证必有条件", "不满足借方必无条件", "不满足贷方必无条件"};
        const bool mustHave = kind == 1 || kind == 2 || kind == 4;
        // With kind 5 and a matching debit line, mustHave is false and found is true, so the
        // voucher is refused with text 5. The same kind without a match passes.
        if (mustHave != found) return refuse(QString::fromUtf8(texts[kind]));
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("VouchTypeKmLimit"));
        return false;
    }
}

// True while the voucher's date lies before the date stored with the archive entry, or when no
// such date is stored. The comparison is strict: with the 10th stored, a voucher of the 9th passes
// and one of the 10th does not. Any exception gives false.
bool CheckArchiveValue(const QString& code, const QString& dateCol, const QString& keyCol, const QString& table)
{
    try {
        // Names of tables and columns cannot be bound as parameters, so they pass
        // checkedIdentifier before they are put into the statement.
        const QString t = DbConnection::checkedIdentifier(table), d = DbConnection::checkedIdentifier(dateCol),
                      k = DbConnection::checkedIdentifier(keyCol);
        const QVariant v = acc().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 IS NOT NULL").arg(d, t, k), {code});
        if (!v.isValid() || v.isNull()) return true;
        return TextToDate(head().cdate_text) < variantToDate(v);
    } catch (...) {
        return false;
    }
}

// Tests that a voucher's date fits the order of dates within its type and period. A new voucher is
// held against the latest stored date, or against its neighbours when its number falls into a gap;
// a stored one is held against its neighbours in date order. Modes that are neither pass, as does
// everything when bProofSndSprt is on. Without no the gap test is left out.
bool IsSerial(const QString& csign, const QDate& date, bool silent, int* no)
{
    PzCallState& c = pzc();
    if (optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt"))) return true;
    auto fail = [&](const QString& text) {
        if (!silent) pzMsg(text, ui::vbCritical);
        return false;
    };
    try {
        DbConnection& db = acc();
        const bool isNew = (c.mode == ModeEntry && c.state == StateNew) ||
                           ((c.mode == ModeTransfer || c.mode == ModeOutEntry) && !csign.isEmpty());
        const bool stored = (c.mode == ModeEntry && c.state == StateModified) || c.mode == ModeOutQuery;
        if (isNew) {
            const int period = pzsys().dateToPeriod(date);
            bool gap = false;
            if (no) {
                const QVariant mx = db.scalar(QStringLiteral("SELECT max(ino_id) FROM GL_accvouch WHERE iperiod = ? AND csign = ?"), {period, csign});
                // The type has no voucher in this period yet, so there is no date to keep to.
                if (!mx.isValid() || mx.isNull()) return true;
                // A number below the highest stored one means that the voucher is put in between
                // others.
                gap = *no < mx.toInt();
            }
            if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bAutoInsertPZNum")) || !no || !gap) {
                const QDate latest = variantToDate(db.scalar(QStringLiteral("SELECT max(dbill_date) FROM GL_accvouch WHERE iperiod = ? AND csign = ?"),
                                                             {period, csign}));
                // With the 12th as the latest date, a voucher of the 12th passes and one of the
                // 11th is refused.
                if (!latest.isValid() || date >= latest) return true;
                return fail(QStringLiteral("日期不序时,[") + csign + QStringLiteral("]类凭证已制单到[") + ymd(latest) + QStringLiteral("]"));
            }
            DbRecordset before = db.OpenRecordset(QStringLiteral("SELECT dbill_date FROM GL_accvouch WHERE iperiod = ? AND csign = ? AND inid = 1 "
                                                                 "AND ino_id < ? ORDER BY ino_id DESC LIMIT 1"),
                                                  {period, csign, *no});
            // With no lower number in front, the date is not limited.
            if (before.Eof()) return true;
            DbRecordset after = db.OpenRecordset(QStringLiteral("SELECT dbill_date FROM GL_accvouch WHERE iperiod = ? AND csign = ? AND inid = 1 "
                                                                "AND ino_id > ? ORDER BY ino_id LIMIT 1"),
                                                 {period, csign, *no});
            const QDate lo = before.date(QStringLiteral("dbill_date"));
            const QDate hi = after.Eof() ? date : after.date(QStringLiteral("dbill_date"));
            // The neighbours may themselves be out of order, hence the smaller and the larger of
            // the two. With number 4 on the 3rd and number 6 on the 8th, dates from the 3rd to the
            // 8th pass, both ends included.
            if (date >= qMin(lo, hi) && date <= qMax(lo, hi)) return true;
            return fail(QStringLiteral("日期不序时,此张凭证制单日期必须在[") + ymd(qMin(lo, hi)) + QStringLiteral(" - ") + ymd(qMax(lo, hi)) +
                        QStringLiteral("]"));
        }
        if (stored) {
            // The header's period is used and not the one of the new date, because the neighbours
            // are those of the voucher as it is stored.
            const int period = c.head.iperiod;
            DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT dbill_date, ino_id FROM GL_accvouch WHERE iperiod = ? AND csign = ? AND inid = 1 "
                                                             "ORDER BY dbill_date, ino_id"),
                                              {period, csign});
            if (!rs.FindFirst(QStringLiteral("ino_id = %1").arg(c.head.ino_id))) return true;
            const int pos = rs.AbsolutePosition();
            // The period's limits stand in where the voucher is the first or last of its type.
            // With stored dates 2nd, 5th and 9th, the middle voucher may move between the 2nd and
            // the 9th, the last one between the 5th and the period's end.
            QDate lo = pzsys().periodStart(period), hi = pzsys().periodEnd(period);
            if (pos > 0) {
                rs.setAbsolutePosition(pos - 1);
                lo = rs.date(QStringLiteral("dbill_date"));
            }
            if (pos + 1 < rs.RecordCount()) {
                rs.setAbsolutePosition(pos + 1);
                hi = rs.date(QStringLiteral("dbill_date"));
            }
            if (date >= lo && date <= hi) return true;
            return fail(QStringLiteral("日期不序时,此张凭证制单日期必须在[") + ymd(lo) + QStringLiteral(" - ") + ymd(hi) + QStringLiteral("]"));
        }
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbInformation, QStringLiteral("IsSerial"));
        return false;
    }
}

// Checks type, date, closed month and date order, in that order. The date must be known as valid
// and inside the fiscal year before it is turned into a period, since the closing flags are looked
// up by period.
bool CheckPzHead()
{
    PzCallState& c = pzc();
    const PzHead& h = c.head;
    try {
        if (!pzsys().sign(h.csign).exists) return refuse(QStringLiteral("凭证类别不合法"));
        // Asks for the table first, because the count would throw where it does not exist, and the
        // voucher would then be refused with a database message.
        if ((c.mode == ModeEntry || c.mode == ModeTransfer) && pzsys().isGroupMode() && acc().tableExists(QStringLiteral("GF_CompanySign")) &&
            acc().scalar(QStringLiteral("SELECT count(*) FROM GF_CompanySign WHERE csign = ?"), {h.csign.trimmed()}).toInt() > 0)
            return refuse(QStringLiteral("凭证类别为子公司凭证类别，无法生成凭证"));
        const QDate d = TextToDate(h.cdate_text);
        if (!d.isValid()) return refuse(QStringLiteral("不是合法的公历日期"));
        if (d < pzsys().startDate()) return refuse(QStringLiteral("日期不能超前建账日期"));
        if (d < pzsys().periodStart(1) || d > pzsys().periodEnd(12)) return refuse(QStringLiteral("日期必须在当前会计年度内"));
        // In audit mode a voucher may carry a later date or lie in a closed month; the limits of
        // the year above still hold.
        if (c.mode != ModeAudit) {
            if (d > QDate::currentDate()) return refuse(QStringLiteral("日期不能滞后系统日期"));
            const int period = pzsys().dateToPeriod(d);
            if (!h.coutsysname.isEmpty() && h.coutsysname != QLatin1String("GL")) {
                // Each outside system has its own closing column, found by its name. Where there
                // is no such column, the month counts as open for that system.
                const QString col = findDataColumn(acc(), QStringLiteral("GL_mend"), QStringLiteral("bflag_") + h.coutsysname);
                if (!col.isEmpty() && acc().scalar(QStringLiteral("SELECT %1 FROM GL_mend WHERE iperiod = ?").arg(col), {period}).toInt() != 0)
                    return refuse(QStringLiteral("制单日期所在月份已经结账[") + GetSysName(h.coutsysname) + QStringLiteral("]，请重新输入日期"));
            } else if (acc().scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {period}).toInt() != 0) {
                return refuse(QStringLiteral("制单日期所在月份已经结账，请重新输入日期"));
            }
        }
        if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort"))) return true;
        // The number is handed over so that IsSerial can tell an inserted voucher from an appended
        // one.
        int no = h.ino_id;
        return IsSerial(h.csign, d, false, &no);
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbOKOnly);
        return false;
    }
}

// Decides whether the voucher in the window can be saved. It first brings the open cell and line
// into the work table, then tests the sums, the header, each line, the type's restriction, cash
// flow, foreign currency and rights. In the transfer and outside entry modes without marker it
// stops after storing the line and returns true, so there true does not mean that the contents
// were checked.
bool CheckVoucher(bool marker)
{
    PzCallState& c = pzc();
    try {
        const bool outsideMode = c.mode == ModeTransfer || c.mode == ModeOutEntry;
        PzWindow* w = pzg().window;
        if (w && !w->billReadOnly()) {
            // The cell being typed in must be closed before anything is read; otherwise the checks
            // below would see its former value.
            if (!w->finishCellEdit()) return false;
            if (outsideMode && !marker) {
                if (w->lineModified()) w->storeLine();
                return true;
            }
            if (w->lineModified()) {
                // A changed line is stored only after it has passed, so that readLines below finds
                // it in the work table in its checked form.
                if (!w->checkCurrentLine()) return false;
                w->storeLine();
            }
        } else if (outsideMode && !marker) {
            return true;
        }
        QList<PzLine> lines = readLines();
        if (!c.hasOffBalance && lines.isEmpty()) return false;

        bool offLine = false, ordinary = false;
        if (c.hasOffBalance) {
            if (lines.isEmpty()) return false;
            for (const PzLine& l : lines) {
                // A line without amounts says nothing about the kind of voucher, so a blank line
                // does not make it a mixed one.
                if (l.md.isZero() && l.mc.isZero()) continue;
                if (pzsys().km(l.ccode).kmClass == QStringLiteral("表外科目")) offLine = true;
                else ordinary = true;
            }
            if (offLine && ordinary)
                return refuse(QStringLiteral("一张凭证或者只含非表外科目，或者只\r\n含表外科目，不能同时含有两类科目!"));
        }
        Money debit, credit;
        for (const PzLine& l : lines) {
            debit += l.md;
            credit += l.mc;
        }
        // Vouchers of off-balance accounts may be one-sided and are exempt from the balance test.
        if (!offLine && (debit - credit).abs() >= kCent) return refuse(QStringLiteral("此凭证借贷不平衡"));
        // The total is fixed: with 1000 held on both sides, a debit of 1200 is refused. Comparing
        // the debit is enough, as debit and credit have just been found equal for ordinary
        // vouchers.
        if ((c.mode == ModeOutQuery || c.mode == ModeOutEntry) && c.head.bvouchmoneyhold &&
            (debit - qMax(c.heldDebit, c.heldCredit)).abs() >= kCent)
            return refuse(QStringLiteral("不能改变此凭证的合计金额"));
        if (!CheckPzHead()) return false;

        // n counts the skipped lines too, so the number in a message matches the line's place in
        // the list. taken counts the lines that are really checked.
        int n = 0, taken = 0;
        for (const PzLine& l : lines) {
            ++n;
            // Lines without amounts are not stored; the save drops them.
            if (l.md.isZero() && l.mc.isZero()) continue;
            ++taken;
            if (!CheckFlLineRs(l, n)) return false;
        }
        // A voucher with nothing but empty lines fails, but the remaining checks still run and may
        // name a fault before the result is returned at the end.
        bool ok = taken > 0;

        if (!VouchTypeKmLimit(c.head.csign)) return false;
        if (optionTrue(QStringLiteral("GL"), QStringLiteral("bXJLL")) && c.mode != ModeAudit && c.mode != ModeTransfer) {
            // A cash-flow account needs at least one row in the work table. The sum of its rows is
            // not compared with the line here.
            for (const PzLine& l : lines) {
                if (!pzsys().km(l.ccode).isCashItem) continue;
                if (acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(c.tmpVouchCash), {l.inid}).toInt() == 0) {
                    pzMsg(QStringLiteral("现金流量科目必须输入现金项目"), ui::vbOKOnly);
                    return false;
                }
            }
        }
        if (c.wbCheck) {
            // Foreign amounts can only be added up within one currency, so the test applies when
            // all lines share a single, named one. A line without a currency counts as a second
            // value and ends the test.
            QSet<QString> currencies;
            Money fd, fc;
            for (const PzLine& l : lines) {
                currencies.insert(l.cexch_name);
                fd += l.md_f;
                fc += l.mc_f;
            }
            // The foreign sums must be equal to the last digit, without the tolerance of one cent
            // used above: 100.00 against 99.99 is refused.
            if (currencies.size() == 1 && !currencies.begin()->isEmpty() && fd != fc) {
                // A foreign-currency imbalance refuses the voucher.
                return refuse(QStringLiteral("此凭证外币借贷方不平。\r\n借方金额合计：") + fd.toString(2, true) +
                              QStringLiteral("    贷方金额合计：") + fc.toString(2, true));
            }
        }
        // Rights are asked for vouchers entered here by ordinary operators; those brought in from
        // another system skip this block.
        if (c.mode == ModeEntry && c.head.coutsysname.isEmpty() && !c.rights.isAdmin && !pzsys().isAdmin()) {
            if (optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB")) &&
                !pzsys().hasRight(QStringLiteral("dsign"), c.head.csign, QStringLiteral("0"), QStringLiteral("W")))
                return refuse(QStringLiteral("对该凭证类别无权限"));
            const bool byKm = optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCode"));
            const bool ass = optionTrue(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"));
            int denied = 0;
            for (const PzLine& l : lines) {
                // An empty code is not a denial, because a line that uses no customer needs no
                // right to one.
                auto no = [&](const QString& kind, const QString& code) {
                    return !code.isEmpty() && !pzsys().hasRight(kind, code, QString(), QStringLiteral("W"));
                };
                if ((byKm && no(QStringLiteral("code"), l.ccode)) ||
                    (ass && (no(QStringLiteral("person"), l.cperson_id) || no(QStringLiteral("department"), l.cdept_id) ||
                             no(QStringLiteral("customer"), l.ccus_id) || no(QStringLiteral("vendor"), l.csup_id))) ||
                    (!c.rights.noItemRights && l.citem_class != QLatin1String("ch") && !l.citem_id.isEmpty() &&
                     !pzsys().hasRight(QStringLiteral("fitem"), l.citem_id, l.citem_class, QStringLiteral("W"))))
                    ++denied;
            }
            // The lines are counted first, so the operator gets one message however many lines are
            // denied.
            if (denied > 0) {
                ui::MsgBox(QStringLiteral("该用户无权生成该凭证！"), ui::vbOKOnly);
                return false;
            }
        }
        return ok;
    } catch (const DbError&) {
        return false;
    }
}

// Decides whether the voucher may be changed and, if so, prepares it: the lock is taken, the state
// becomes StateModified unless the voucher is merged, and the current operator becomes its
// preparer. New, empty and already modified vouchers pass at once without a new lock. For the
// others the refusals come first, since each of them has to be able to stop before anything is
// changed.
bool CanModifyVoucher()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    const int st = c.state;
    if (st == StateEmpty || st == StateNew || st == StateModified) {
        if (!c.merged && (st == StateShown || st == StateOutShown)) c.state = StateModified;
        h.cbill = pzsys().userName();
        if (pzg().window) pzg().window->setHeadCell(11, h.cbill);
        return true;
    }
    if (st == 5 || st == 6) return refuse(QStringLiteral("已记账凭证不能修改"));
    GetFlagInfor();
    if (h.ibook == 1) return refuse(QStringLiteral("已记账凭证不能修改"));
    // In the transfer and outside entry modes a voucher whose iflag is other than 255 counts as
    // generated already and is refused.
    const bool generated = (c.mode == ModeTransfer || c.mode == ModeOutEntry) && h.iflag != 255;
    const bool editable = (c.mode == ModeOutQuery || c.mode == ModeOutEntry) && h.bvouchedit;
    if (c.mode == ModeEntry && st == StateOutShown) return refuse(QStringLiteral("外部凭证在总账系统中不能修改"));
    if (c.mode == ModeOutQuery && st == StateShown) return refuse(QStringLiteral("外部系统不能修改总账填制的凭证"));
    if (generated) return refuse(QStringLiteral("已生成的凭证不能修改"));
    if (c.mode == ModeOutEntry && !editable) return refuse(QStringLiteral("此凭证不能修改"));
    if (c.mode == ModeOutQuery && !editable) return refuse(QStringLiteral("此凭证不能修改"));
    if (c.mode == ModeEntry || c.mode == ModeOutQuery) {
        if (!h.ccheck.isEmpty()) return refuse(QStringLiteral("已复核的凭证不能修改,取消复核后方可修改"));
        if (h.iflag == 1) return refuse(QStringLiteral("已作废的凭证不能修改,取消作废后方可修改"));
        if (!h.ccashier.isEmpty()) return refuse(QStringLiteral("出纳签字凭证不能修改,取消签字后方可修改"));
        if (!h.cMaster.isEmpty()) return refuse(QStringLiteral("主管签字凭证不能修改,取消签字后方可修改"));
        // Someone else's voucher passes three steps: the option must allow it, the operator needs
        // the right to its type when that is controlled, and he must confirm. Answering no returns
        // false without a further message.
        if (h.cbill != pzsys().userName()) {
            if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bProofModify"))) return refuse(QStringLiteral("不能修改他人填制的凭证"));
            if (optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB")) &&
                !pzsys().hasRight(QStringLiteral("dsign"), h.csign.trimmed(), QStringLiteral("0"), QStringLiteral("W")))
                return refuse(QStringLiteral("对该凭证类别无权权限"));
            if (pzMsg(QStringLiteral("是否需要修改他人填制的凭证"), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return false;
        }
    }
    // The lock comes after all refusals and after the question, so a change that is refused or
    // turned down leaves no lock behind. Outside vouchers are locked by their outside keys, the
    // others by period, type and number.
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) {
        if (!pzsys().lockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, c.authId, h.coutsysname))
            return refuse(QStringLiteral("该凭证已被别的用户锁定,请稍候再试...") + HolderLine(pzsys().lockHolder()));
    } else if (c.mode == ModeEntry || c.mode == ModeOutQuery) {
        if (!pzsys().lockVouch(h.iperiod, h.csign, h.ino_id, c.authId))
            return refuse(QStringLiteral("该凭证已被别的用户锁定,请稍候再试...") + HolderLine(pzsys().lockHolder()));
    }
    // Reached only with the lock granted. A merged voucher keeps its state.
    if (!c.merged) c.state = StateModified;
    h.cbill = pzsys().userName();
    if (pzg().window) pzg().window->setHeadCell(11, h.cbill);
    return true;
}

// ---- amount authority ----

bool GetMoneyAuthCtl()
{
    // Amount limits bind an operator only when the option is on, he is no administrator and he has
    // a level row. Without such a row, or after an error, no limit is reported.
    try {
        if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bMoneyAuthCtl"))) return false;
        if (pzsys().isAdmin()) return false;
        return acc().scalar(QStringLiteral("SELECT count(*) FROM AA_HoldLevel WHERE cKey = 'code' AND cUserID = ?"),
                            {pzsys().userId()}).toInt() > 0;
    } catch (...) {
        return false;
    }
}

// found tells an operator without a row from one with level 0: the callers let the first pass
// without a limit and compare the second.
static int heldLevel(const QString& userId, bool* found)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT iLevel FROM AA_HoldLevel WHERE cKey = 'code' AND cUserID = ?"), {userId});
    *found = !rs.Eof();
    return *found ? rs.integer(QStringLiteral("iLevel")) : 0;
}

// Tests the amount against the limits of the account and the operator's level. When a higher level
// is needed, level returns which one, for use with VerifyAuthorizer. It stays 0 when the amount
// passes, and also when no operator is known, which is refused.
bool CheckMoneyAuth(const QString& ccode, Money amount, int& level)
{
    level = 0;
    try {
        const QString userId = pzsys().userId();
        if (userId.isEmpty()) return false;
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM AA_AuthLevel WHERE cKey = 'code' ORDER BY cItem"));
        bool matched = false;
        Money L[7];
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString item = rs.str(QStringLiteral("cItem")).trimmed();
            // The first row whose cItem begins the account code decides, and the loop then stops.
            // Sorted by cItem, "10" comes before "1001", so account 100101 takes its limits from
            // "10".
            if (item.isEmpty() || !ccode.startsWith(item)) continue;
            matched = true;
            L[1] = rs.money(QStringLiteral("FLevel1"));
            for (int k = 2; k <= 6; ++k) {
                const QString col = QStringLiteral("FLevel%1").arg(k);
                // An empty limit becomes a very high one, one unit higher for each further level,
                // so that the limits still rise: level 2 gets 100000000000 and level 3 gets
                // 100000000001.
                L[k] = rs.isNull(col) ? Money::fromUnits(100000000000LL + (k - 2)) : rs.money(col);
            }
            break;
        }
        if (!matched) return true;
        // Above the highest limit level 7 is asked for, which a holder of level 6 does not reach.
        if (amount > L[6]) {
            level = 7;
            return false;
        }
        // Finds the lowest level whose limit covers the amount, limits included. With 1000, 5000
        // and 20000 for levels 1 to 3, an amount of 800 needs level 1, 5000 needs level 2 and
        // 5000.01 needs level 3.
        int k = 1;
        if (amount > L[1])
            for (k = 2; k <= 6; ++k)
                if (L[k - 1] < amount && amount <= L[k]) break;
        bool found = false;
        const int held = heldLevel(userId, &found);
        // An operator of level 2 with an amount that needs level 3 is refused, and level returns
        // 3.
        if (found && held < k) {
            level = k;
            return false;
        }
        return true;
    } catch (...) {
        // Any error refuses: the amount then needs an authorizer.
        level = 7;
        return false;
    }
}

namespace {
// Wrong tries of the authorizer in one voucher call, as at login.
constexpr int kAuthorizerTries = 3;
} // namespace

// Lets another operator approve an amount by his name and password. He must be an active operator
// of this account set, and a level row, if he has one, must reach the level asked for. Wrong names
// and wrong passwords share one counter; message, when given, receives the reason for a refusal.
bool VerifyAuthorizer(const QString& nameOrId, const QString& password, int level, QString* message)
{
    // An authorizer who is no usable operator of this account set, and a wrong password, are
    // told apart so that the authorizer knows which box to correct.
    static const QString wrongName = QStringLiteral("授权人名称错误，或不是此账套操作员，请重新输入！");
    static const QString wrongPassword = QStringLiteral("授权人密码错误，请重新输入！");
    // Failures count per voucher call (its random suffix names it).
    static QString failCall;
    // Static, so the count lasts from one try to the next within a voucher call. A call with
    // another suffix starts again at 0.
    static int failures = 0;
    if (failCall != pzc().suffix) {
        failCall = pzc().suffix;
        failures = 0;
    }
    auto refuseWith = [&](const QString& m) {
        if (message) *message = m;
        return false;
    };
    auto failed = [&](const QString& m) {
        // Counts before it compares, so the third failure already shows the final text instead of
        // its own reason.
        if (++failures >= kAuthorizerTries) return refuseWith(QStringLiteral("授权人密码已错误三次，本次不能再授权！"));
        return refuseWith(m);
    };
    // After three failures the call is closed to approvals, and even a right password is no longer
    // looked at.
    if (failures >= kAuthorizerTries) return refuseWith(QStringLiteral("授权人密码已错误三次，本次不能再授权！"));
    try {
        const QString key = nameOrId.trimmed();
        auto sys = pzsys().sysConn();
        // By operator id first, then by name; case is ignored.
        DbRecordset rs = sys->OpenRecordset(QStringLiteral("SELECT * FROM UA_User WHERE lower(cUser_Id) = lower(?) OR lower(cUser_Name) = lower(?) "
                                                           "ORDER BY CASE WHEN lower(cUser_Id) = lower(?) THEN 0 ELSE 1 END, cUser_Id"),
                                            {key, key, key});
        if (key.isEmpty() || rs.Eof()) {
            verifyDummyPassword(password);
            return failed(wrongName);
        }
        const QString userId = rs.str(QStringLiteral("cUser_Id")).trimmed();
        // A user table without the column bRefuse counts the operator as not refused.
        const bool refused = rs.hasColumn(QStringLiteral("bRefuse")) && rs.integer(QStringLiteral("bRefuse")) != 0;
        // Only an operator of this account set authorizes its amounts.
        const bool ofSet = schema::isAccountOperator(*sys, pzsys().accId(), userId);
        const bool passwordOk = verifyPassword(rs.str(QStringLiteral("cPassHash")), password);
        // Comes before the password result, so a barred operator or one from another account set
        // gets the text about the name even when his password is right.
        if (refused || !ofSet) return failed(wrongName);
        if (!passwordOk) return failed(wrongPassword);
        // Name and password were right, so the count starts afresh. A level that is too low,
        // tested next, is not counted as a failure.
        failures = 0;
        // An authorizer without a level row is bound by no limit, as in his own entries.
        bool found = false;
        const int held = heldLevel(userId, &found);
        if (found && held < level) return refuseWith(QStringLiteral("授权人的级别不够！"));
        return true;
    } catch (const DbError& e) {
        return refuseWith(e.description());
    } catch (...) {
        return refuseWith(wrongName);
    }
}

} // namespace gl::pz

namespace gl::pz {

// The row of the work table that the line replaces, or 0 for a new line under the cursor. Used as
// "inid <> ?", 0 keeps the table's numbered rows in the sum, including one that has the new line's
// number.
int LineTableRow(const PzLine& l)
{
    PzWindow* w = pzg().window;
    if (w && w->currentLineIsNew() && l.inid == w->currentLine()) return 0;
    return l.inid;
}

// Works out the balance the account would have with this voucher and asks the operator when it
// falls on the wrong side. It starts from the closing balance, takes off the voucher's stored copy
// when it is being changed, and adds the other lines of the work table and then this line.
// accountLevel looks at the whole account; otherwise the line's department, person, customer,
// vendor and item narrow it. True means no deficit, or one the operator accepted.
bool CheckRedBalance(const PzLine& l, bool accountLevel)
{
    PzCallState& c = pzc();
    const PzHead& h = c.head;
    const KmInfo km = pzsys().km(l.ccode);
    BalanceKeys keys{l.cdept_id, l.cperson_id, l.ccus_id, l.csup_id, l.citem_id, l.citem_class};
    Money b = pzsys().closingBalance(km.code, h.iperiod, !accountLevel, keys);

    // Conditions that pick the same account (and auxiliary keys) from voucher lines.
    QString cond = QStringLiteral("ccode = ?");
    QVariantList params{km.code};
    if (!accountLevel) {
        const QList<QPair<QString, QString>> aux{{QStringLiteral("ccus_id"), l.ccus_id}, {QStringLiteral("csup_id"), l.csup_id},
                                                 {QStringLiteral("cdept_id"), l.cdept_id}, {QStringLiteral("cperson_id"), l.cperson_id},
                                                 {QStringLiteral("citem_id"), l.citem_id}, {QStringLiteral("citem_class"), l.citem_class}};
        for (const auto& [col, v] : aux) {
            // An unused key has to be asked for with IS NULL, because comparing with an empty text
            // would not find rows that store NULL.
            if (v.isEmpty()) cond += QStringLiteral(" AND ") + col + QStringLiteral(" IS NULL");
            else {
                cond += QStringLiteral(" AND ") + col + QStringLiteral(" = ?");
                params << v;
            }
        }
    }
    // The stored copy of a voucher being changed is replaced by its lines in the window.
    if (c.state == StateModified) {
        QVariantList p = params;
        p << h.iperiod << h.isignseq << h.ino_held;
        // Without this step the voucher would count twice. With a closing balance of 500 that
        // contains 200 from the stored copy, and a new credit of 900, the result is 500 - 200 -
        // 900 = -600.
        b -= Money::fromDb(acc().scalar(QStringLiteral("SELECT sum(md - mc) FROM gl_accvouch WHERE %1 AND iperiod = ? AND isignseq = ? AND ino_id = ?").arg(cond), p));
    }
    QVariantList p = params;
    p << LineTableRow(l);
    // Other lines on the same account count as well, so two credits that each fit may fail
    // together. The line's own row is left out, because its current amounts are added next.
    b += Money::fromDb(acc().scalar(QStringLiteral("SELECT sum(md - mc) FROM %1 WHERE %2 AND inid <> ?").arg(c.tmpAccVouch, cond), p));
    b += l.md - l.mc;

    // Balances are debit less credit, so an account of the debit side is in deficit below 0 and
    // one of the credit side above 0.
    const bool deficit = km.debitSide ? b < Money() : b > Money();
    if (!deficit) return true;
    QStringList text;
    if (accountLevel) {
        text << (km.isBank ? QStringLiteral("银行科目: ") : QStringLiteral("科目: ")) + km.name + QStringLiteral("(") + km.code + QStringLiteral(")");
    } else {
        text << QStringLiteral("往来科目: ") + km.name + QStringLiteral("(") + km.code + QStringLiteral(")");
        if (!l.cdept_id.isEmpty()) text << QStringLiteral("部    门: ") + pzsys().archiveName(QStringLiteral("dept"), l.cdept_id);
        if (!l.cperson_id.isEmpty()) text << QStringLiteral("姓    名: ") + pzsys().archiveName(QStringLiteral("person"), l.cperson_id);
        if (!l.ccus_id.isEmpty()) text << QStringLiteral("客    户: ") + pzsys().archiveName(QStringLiteral("cus"), l.ccus_id);
        if (!l.csup_id.isEmpty()) text << QStringLiteral("供 应 商: ") + pzsys().archiveName(QStringLiteral("ven"), l.csup_id);
        if (!l.citem_id.isEmpty())
            text << pzsys().archiveName(QStringLiteral("itemclass"), l.citem_class) + QStringLiteral(": ") +
                        pzsys().archiveName(QStringLiteral("item"), l.citem_id, l.citem_class);
    }
    // The sign is shown as the side and the amount without it: -600 appears as a credit of 600.00.
    text << QStringLiteral("赤字金额: ") + (b > Money() ? QStringLiteral("借 ") : QStringLiteral("贷 ")) + b.abs().toString(2, true);
    text << QStringLiteral("是否继续");
    if (pzMsg(text.join(QStringLiteral("\r\n")), ui::vbYesNo | ui::vbQuestion) == ui::vbYes) return true;
    // No: the line is corrected in its amount.
    c.faultLine = l.inid;
    c.faultCol = kFaultAmount;
    return false;
}

// The further checks of a line that may put a question to the operator: cash-flow rows, deficit,
// cheque and budget, in this order. The cheque and the budget belong to entry mode; the other
// modes end after the deficit.
bool CheckFlLineExtra(const PzLine& l)
{
    PzCallState& c = pzc();
    const KmInfo km = pzsys().km(l.ccode);
    if (c.mode != ModeTransfer && km.isCashItem && optionTrue(QStringLiteral("GL"), QStringLiteral("bXJLL")) &&
        acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(c.tmpVouchCash), {l.inid}).toInt() == 0) {
        pzMsg(QStringLiteral("现金流量科目必须输入现金项目"), ui::vbOKOnly);
        return false;
    }
    const int ctl = pzsys().option(QStringLiteral("GL"), QStringLiteral("iCashKmCtl")).toInt();
    const bool current = km.isPerson || km.isCus || km.isVen || !km.deptPersonItemClass.isEmpty();
    // With iCashKmCtl 1 the deficit test covers cash, bank and current accounts, with 2 every
    // account; other values switch it off.
    if (ctl == 2 || (ctl == 1 && (km.isCashOrBank || current))) {
        bool ok = true;
        // Chooses the depth of the test. A bank account under 1, or an ordinary expense account
        // under 2, is tested as a whole; a person account that is not cash or bank is tested with
        // its auxiliary keys.
        if ((ctl == 1 && km.isCashOrBank) || (ctl == 2 && !current)) {
            ok = CheckRedBalance(l, true);
        } else if (!km.isPerson && km.deptPersonItemClass.isEmpty()) {
            // Customers and vendors are tested only while the option that controls them is on;
            // otherwise ok keeps its true.
            if (km.isVen && optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlProvid"))) ok = CheckRedBalance(l, false);
            if (km.isCus && optionTrue(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"))) ok = CheckRedBalance(l, false);
        } else {
            ok = CheckRedBalance(l, false);
        }
        if (!ok) return false;
    }
    if (c.mode != ModeEntry) return true;
    if (!RegisterCheque(l)) return false;
    if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtCtl"))) return true;
    // "1" selects the fine budget control, any other value the coarse one.
    const bool fine = pzsys().option(QStringLiteral("GL"), QStringLiteral("iPlanCtlStl")).trimmed() == QLatin1String("1");
    if (fine ? CheckDeptPlan(l, km) : CheckWidePlan(l, km)) return true;
    // Refused or turned down: the operator corrects the amount.
    if (PzWindow* w = pzg().window) w->focusAmountCell(l.inid, !l.mc.isZero());
    return false;
}

} // namespace gl::pz

namespace gl::pz {

// Checks one stored voucher without the window, reading its lines straight from the table. In the
// transfer and outside entry modes the four keys are system, outside period, outside sign and
// outside number, otherwise book, period, sign sequence and number. The tests follow those of
// CheckVoucher and CheckPzHead, but the result is mainly the return value. A database error gives
// false.
bool CheckVouchers(const QVariant& k1, const QVariant& k2, const QVariant& k3, const QVariant& k4)
{
    PzCallState& c = pzc();
    const bool outside = c.mode == ModeTransfer || c.mode == ModeOutEntry;
    try {
        DbConnection& db = acc();
        const QString table = outside ? c.vouchTemp : QStringLiteral("GL_accvouch");
        const QString where = outside ? QStringLiteral("coutsysname = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?")
                                      : QStringLiteral("ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?");
        const QVariantList key{k1, k2, k3, k4};
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY inid").arg(table, where), key);
        // A voucher that is not there, or has no type yet, does not pass.
        if (rs.Eof() || rs.isNull(QStringLiteral("csign"))) return false;
        const QString csign = rs.str(QStringLiteral("csign"));
        const QString sys = rs.str(QStringLiteral("coutsysname"));
        if (outside && pzsys().isGroupMode() && db.tableExists(QStringLiteral("GF_CompanySign")) &&
            db.scalar(QStringLiteral("SELECT count(*) FROM GF_CompanySign WHERE csign = ?"), {csign}).toInt() > 0)
            return false;
        const QDate d = rs.date(outside ? QStringLiteral("doutbilldate") : QStringLiteral("dbill_date"));
        if (!d.isValid() || d < pzsys().startDate() || d < pzsys().periodStart(1) || d > pzsys().periodEnd(12)) return false;
        if (c.mode != ModeAudit) {
            const int period = pzsys().dateToPeriod(d);
            if (sys.isEmpty() || sys == QLatin1String("GL")) {
                if (db.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {period}).toInt() != 0) return false;
            } else {
                const QString col = findDataColumn(db, QStringLiteral("GL_mend"), QStringLiteral("bflag_") + sys);
                if (!col.isEmpty() && db.scalar(QStringLiteral("SELECT %1 FROM GL_mend WHERE iperiod = ?").arg(col), {period}).toInt() != 0) return false;
            }
            // No number is handed over, so a new voucher is compared with the latest stored date
            // and not with neighbours.
            if (optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort")) && !IsSerial(csign, d, true)) return false;
        }
        // Outside entry: every line of a cash-flow account needs its cash-flow rows.
        if (c.mode == ModeOutEntry && optionTrue(QStringLiteral("GL"), QStringLiteral("bXJLL"))) {
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                if (!pzsys().km(rs.str(QStringLiteral("ccode")).trimmed()).isCashItem) continue;
                if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ? AND inid = ?")
                                  .arg(c.tmpWbVouchCash),
                              {k2, k3, k4, rs.integer(QStringLiteral("inid"))}).toInt() == 0)
                    return false;
            }
            // The loop above leaves the recordset at its end. Without going back, the main loop
            // would see no line, and the voucher would pass with sums of 0.
            rs.MoveFirst();
        }
        const bool outsideMemo = c.mode == ModeOutEntry && c.codeRemark &&
                                 (c.sysName == QLatin1String("IA") || c.sysName == QLatin1String("AR") || c.sysName == QLatin1String("AP"));
        bool offLine = false, ordinary = false;
        Money debit, credit;
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++n;
            const PzLine l = lineFromRow(rs);
            debit += l.md;
            credit += l.mc;
            const KmInfo km = pzsys().km(l.ccode);
            // The conditional picks one of the two flags and sets it. Unlike in CheckVoucher, a
            // line without amounts is not passed over here.
            if (c.hasOffBalance) (km.kmClass == QStringLiteral("表外科目") ? offLine : ordinary) = true;
            if (!km.deptPersonItemClass.isEmpty() && !l.cperson_id.isEmpty() && !l.cdept_id.isEmpty() &&
                pzsys().personDept(l.cperson_id) != l.cdept_id)
                return refuse(QStringLiteral("个人不属于此部门!"), n);
            // Stored lines keep their own numbers in the memo test.
            const bool memo = c.codeRemark;
            // Cleared for this one call, so that CheckFlLineRs does not look for memo rows in the
            // window's table. It is put back before the result is tested, so a refusal leaves the
            // setting as it was.
            c.codeRemark = false;
            const bool ok = CheckFlLineRs(l, n, true);
            c.codeRemark = memo;
            if (!ok) return false;
            // Here the memo data is looked up by the voucher's outside keys, k2 to k4, and the
            // line's stored number.
            if (outsideMemo && IsWbCodeRemarkEmpty(l.ccode.trimmed(), l.inid, k2.toInt(), k3.toString(), k4.toString())) return false;
        }
        if (offLine && ordinary) return false;
        if (!offLine && (debit - credit).abs() >= kCent) return false;

        const SignInfo si = pzsys().sign(csign);
        const int kind = si.limitKind;
        if (kind >= 1 && kind <= 6) {
            QString cond;
            if (kind == 1 || kind == 5) cond = QStringLiteral(" AND t.md <> 0");
            if (kind == 2 || kind == 6) cond = QStringLiteral(" AND t.mc <> 0");
            // The query joins two tables, so the key columns get the prefix "t.": "coutsign = ?"
            // becomes "t.coutsign = ?". The ordinary keys are written out with it instead.
            QString w = where;
            w.replace(QStringLiteral("coutsysname"), QStringLiteral("t.coutsysname")).replace(QStringLiteral("ioutperiod"), QStringLiteral("t.ioutperiod"))
                .replace(QStringLiteral("coutsign"), QStringLiteral("t.coutsign")).replace(QStringLiteral("coutno_id"), QStringLiteral("t.coutno_id"));
            if (!outside) w = QStringLiteral("t.ibook = ? AND t.iperiod = ? AND t.isignseq = ? AND t.ino_id = ?");
            // The type comes first, since its placeholder stands before those of the voucher's
            // keys in the statement.
            QVariantList p{csign};
            p << key;
            const bool found = db.scalar(QStringLiteral("SELECT count(*) FROM %1 t INNER JOIN dsigns s ON %4 "
                                                        "WHERE s.csign = ?%2 AND %3").arg(table, cond, w, dsignMatch()),
                                         p).toInt() > 0;
            // The same rule as in VouchTypeKmLimit, applied to the stored table and without a
            // message: kind 4 without a matching line fails, kind 3 without one passes.
            const bool mustHave = kind == 1 || kind == 2 || kind == 4;
            if (mustHave != found) return false;
        }
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace gl::pz

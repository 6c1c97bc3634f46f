// The public class of the voucher component and its entry StartUpPz.
#include "Peltra.h"
#include "PlatformSession.h"
#include "PzEngine.h"
#include "PzRights.h"
#include "PzState.h"
#include "PzUtil.h"
#include "PzWindow.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/WorkTable.h"
#include "platform/ui/MsgBox.h"

namespace gl {

using namespace pz;

namespace {
// Both pointers are shared by every clsPZ object and not owned, so the caller must keep the login
// and session objects alive while calls run.
LoginObject* g_login = nullptr;
SysObject* g_sysObj = nullptr;
// A session needs both objects, so zzLogin and zzSys may come in either order and the second one
// builds it. A null from either drops the session, including one set through zzSession, and
// StartUpPz then refuses to run.
void bindSession()
{
    if (g_login && g_sysObj) pzg().sys = std::make_shared<PlatformSession>(g_login, g_sysObj);
    else pzg().sys.reset();
}
} // namespace

// Resets state that outlives the object, so create the instance before handing over a session or
// record list: what was set earlier is dropped here. The code kept by NewFLCode is left alone.
clsPZ::clsPZ()
{
    PzGlobals& g = pzg();
    g.zzRst = DbRecordset();
    g.hasZzRst = false;
    g.sys.reset();
    g_login = nullptr;
    g_sysObj = nullptr;
    g.pzClass = nullptr;
    g.language = QStringLiteral("CN");
    g.call.sysName = QStringLiteral("GL");
}

clsPZ::~clsPZ()
{
    PzGlobals& g = pzg();
    g.call.state = StateEmpty;
    g.zzRst = DbRecordset();
    g.hasZzRst = false;
    // Another instance may have run StartUpPz since. Only the one registered last removes the Save
    // event, otherwise the other would lose its handler.
    if (g.pzClass == this) {
        g.pzClass = nullptr;
        g.saveEvent = nullptr;
    }
}


void clsPZ::zzLogin(LoginObject* login)
{
    g_login = login;
    bindSession();
}

void clsPZ::zzSys(SysObject* sys)
{
    g_sysObj = sys;
    bindSession();
}

// Goes past g_login and g_sysObj, so a later zzLogin or zzSys replaces this session or clears it.
void clsPZ::zzSession(std::shared_ptr<pz::PzSession> session) { pzg().sys = std::move(session); }

// StartUpPz looks at hasZzRst to decide whether a transfer can run; an invalid record set counts
// as none. A successful drill overwrites both values with its own list.
void clsPZ::zzRst(const DbRecordset& rs)
{
    pzg().zzRst = rs;
    pzg().hasZzRst = rs.isValid();
}

QString clsPZ::NewFLCode() const { return pzg().newFLCode; }
void clsPZ::NewFLCode(const QString& code) { pzg().newFLCode = code; }

// Names the workstation's print tables after the account set: accId "001" gives PrintEx_001 and
// GL_mybooktype_001. If accId throws, the names from before stay.
void clsPZ::CurPrint()
{
    PzGlobals& g = pzg();
    if (!g.sys) return;
    try {
        g.printExTable = QStringLiteral("PrintEx_") + g.sys->accId();
        g.bookTypeTable = QStringLiteral("GL_mybooktype_") + g.sys->accId();
    } catch (...) {
    }
}

// The text reaches a window only while StartUpPz has one registered; at other times it is dropped
// without an error. The result is an invalid QVariant.
QVariant clsPZ::ShowMsg(QString& strMsg)
{
    try {
        if (pzg().window) pzg().window->setStatusText(strMsg);
    } catch (...) {
    }
    return {};
}

namespace {

// Indexed by the pzStyle number, so each style needs an entry. Numbers 0, 2 and 3 are blank
// because modeOf accepts them from outside systems and builds no refusal for them.
const QString kNoEntryStyle[] = {QString(), QStringLiteral("审核"), QString(), QString(), QStringLiteral("读入结算单"),
                                 QStringLiteral("转账"), QStringLiteral("出纳签字"), QStringLiteral("打印")};

// Mode of SysName and style; -1 with the refusal in message.
int modeOf(const QString& sys, pzStyle style, const QVariant& k1, QString& message, bool& master)
{
    master = false;
    if (sys == QLatin1String("GL")) {
        if (style == Pz_CNQZ) master = k1.toString().toUpper() == QLatin1String("MASTER");
        // For GL the style number itself becomes the mode, so the Mode constants must keep the
        // pzStyle numbers; only Pz_Prn is mapped.
        return style == Pz_Prn ? ModePrint : int(style);
    }
    const bool rp = sys == QLatin1String("RP");
    // Outside systems get their own entry and query modes, while drill uses ModeDrill. Signing is
    // open to RP alone: Pz_CNQZ gives ModeSign for "RP" and -1 for another outside name, with
    // master left false.
    switch (style) {
    case Pz_ZD: return ModeOutEntry;
    case Pz_CX: return ModeOutQuery;
    case Pz_LC: return ModeDrill;
    case Pz_CNQZ:
        if (rp) return ModeSign;
        break;
    default: break;
    }
    message = (rp ? QStringLiteral("出纳系统不能执行[") : QStringLiteral("外部系统不能执行[")) + kNoEntryStyle[int(style)] +
              QStringLiteral("]功能");
    return -1;
}

// Drill to one voucher: its key goes into the header and the browse list is opened.
bool drillSetUp(const QString& sys, int mode, const QVariant& k1, const QVariant& k2, const QVariant& k3, const QVariant& k4)
{
    PzCallState& c = pzc();
    DbConnection& db = acc();
    auto fail = [](const QString& t) {
        pzMsg(t, ui::vbCritical);
        return false;
    };
    // A drill shows what the voucher query would list: the voucher types the operator may read,
    // other makers' vouchers only when he may see them. The list it steps through is kept to them.
    const AuthCondition rights = VoucherListRights();
    // The rights text is appended straight after a condition, so it must bring its own AND, and
    // its parameters follow the four key values because placeholders are positional. Empty text
    // means no restriction and saves the query.
    auto refused = [&](int b, int p, int s, int n) {
        if (rights.sql.isEmpty()) return false;
        const QVariantList params = QVariantList{b, p, s, n} + rights.params;
        if (db.scalar(QStringLiteral("SELECT count(*) FROM gl_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = 1") +
                          rights.sql,
                      params)
                .toInt() > 0)
            return false;
        pzMsg(QStringLiteral("没合法凭证"), ui::vbInformation);
        return true;
    };
    int b = 0, p = 0, s = 0, n = 0;
    if (sys == QLatin1String("GL")) {
        // An omitted argument arrives as a null QVariant, so leaving out one of the four keys ends
        // here.
        if (k1.isNull() || k2.isNull() || k3.isNull() || k4.isNull()) return fail(QStringLiteral("调用联查凭证必须给出最后4个参数"));
        bool ok1 = false, ok2 = false, ok4 = false;
        b = k1.toString().toInt(&ok1);
        p = k2.toString().toInt(&ok2);
        n = k4.toString().toInt(&ok4);
        // Book and period must fit an unsigned byte, the voucher number a signed 16-bit value. A
        // k4 of "40000" or "12a" is refused before it reaches the database.
        if (!ok1 || !ok2 || !ok4 || b < 0 || b > 255 || p < 0 || p > 255 || n < -32768 || n > 32767)
            return fail(QStringLiteral("联查凭证所给参数不正确"));
        // k3 is the voucher sign, not a number, so the ok flags do not cover it; a sequence that
        // fits no voucher is caught by the count below.
        s = GetSignSeq(k3.toString());
        if (db.scalar(QStringLiteral("SELECT count(*) FROM gl_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = 1"),
                      {b, p, s, n}).toInt() == 0)
            return fail(QStringLiteral("联查凭证不存在"));
        if (refused(b, p, s, n)) return false;
        // The list covers periods 1 to 12 of the whole book, not just the voucher asked for, so
        // the rights must be applied again. Grouping turns the voucher's lines into one row.
        pzg().zzRst = db.OpenRecordset(QStringLiteral("SELECT ibook, iperiod, isignseq, csign, ino_id, coutsysname FROM GL_accvouch "
                                                      "WHERE ibook = ? AND iperiod >= 1 AND iperiod <= 12 ") +
                                           rights.sql +
                                           QStringLiteral(" GROUP BY ibook, iperiod, csign, isignseq, ino_id, coutsysname "
                                                          "ORDER BY ibook, iperiod, isignseq, ino_id"),
                                       QVariantList{b} + rights.params);
    } else {
        if (k1.isNull() || k3.isNull() || k4.isNull()) return fail(QStringLiteral("调用联查凭证必须给出最后4个参数(第6个参数[K2]可省)"));
        QString sql = QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id FROM gl_accvouch WHERE coutsysname = ?");
        QVariantList params{k1.toString()};
        if (!k2.isNull()) {
            // Each condition and its parameter are added in the same step, which keeps
            // placeholders and values in line when k2 is left out.
            sql += QStringLiteral(" AND ioutperiod = ?");
            params << k2.toInt();
        }
        sql += QStringLiteral(" AND coutsign = ? AND coutno_id = ? AND inid = 1 AND (iflag IS NULL OR iflag = 2)");
        params << k3.toString() << k4.toString();
        DbRecordset rs = db.OpenRecordset(sql, params);
        if (rs.Eof()) return fail(QStringLiteral("指定联查的凭证不存在"));
        b = rs.integer(QStringLiteral("ibook"));
        p = rs.integer(QStringLiteral("iperiod"));
        s = rs.integer(QStringLiteral("isignseq"));
        n = rs.integer(QStringLiteral("ino_id"));
        if (refused(b, p, s, n)) return false;
        // A drill steps through the book's vouchers that came from system k1. An outside query
        // gets the one voucher found, whose key has already passed the rights check.
        if (mode == ModeDrill)
            pzg().zzRst = db.OpenRecordset(QStringLiteral("SELECT ibook, iperiod, isignseq, csign, ino_id, coutsysname FROM GL_accvouch "
                                                          "WHERE iperiod >= 1 AND iperiod <= 12 AND ibook = ? AND coutsysname = ? ") +
                                               rights.sql +
                                               QStringLiteral(" GROUP BY ibook, iperiod, csign, isignseq, ino_id, coutsysname "
                                                              "ORDER BY ibook, iperiod, isignseq, ino_id"),
                                           QVariantList{b, k1.toString()} + rights.params);
        else
            pzg().zzRst = db.OpenRecordset(QStringLiteral("SELECT ibook, iperiod, isignseq, csign, ino_id, coutsysname FROM GL_accvouch "
                                                          "WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ? "
                                                          "GROUP BY ibook, iperiod, csign, isignseq, ino_id, coutsysname"),
                                           {b, p, s, n});
    }
    pzg().hasZzRst = true;
    c.head.ibook = b;
    c.head.iperiod = p;
    c.head.isignseq = s;
    c.head.ino_id = n;
    c.pzFound = true;
    // Puts the list on the requested voucher, so browsing starts there and not at the first row.
    pzg().zzRst.FindFirst(QStringLiteral("ibook = %1 and iperiod = %2 and isignseq = %3 and ino_id = %4").arg(b).arg(p).arg(s).arg(n));
    return true;
}

} // namespace

// Runs in stages, each able to end the call: session, rights, language, account set checks, mode,
// task, the set-up of the mode, and last the window. AuthId is written back to the caller once the
// task has begun.
void clsPZ::StartUpPz(QString& SysName, QString& AuthId, pzStyle StyleVal, const QVariant& Version, const QVariant& k1,
                      const QVariant& k2, const QVariant& k3, const QVariant& k4)
{
    PzGlobals& g = pzg();
    if (!g.sys) {
        // A missing session means one of the two objects is absent. With g_sysObj set it must be
        // the login; with both absent the message asks for zzSys first.
        ui::MsgBox(g_sysObj ? QStringLiteral("登录对象不存在,请对登录对象属性[zzLogin]进行赋值")
                            : QStringLiteral("总账环境对象不存在,请对总账环境对象属性[zzSys]进行赋值"),
                   ui::vbInformation, QStringLiteral("凭证"));
        return;
    }
    // Everything below ends through the scope's tear-down, whatever the path.
    PzCallScope scope(g.sys, SysName, AuthId);
    PzCallState& c = pzc();
    try {
        scope.createItemAuthTable();
        InitDataRights();
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbCritical);
        return;
    }
    g.pzClass = this;
    // Save is taken over here, so the handler must be set before StartUpPz is called.
    g.saveEvent = Save;

    // An omitted version means Chinese. The comparison is case-sensitive, so "en" is refused.
    if (!Version.isNull() && Version.isValid()) {
        const QString v = Version.toString();
        if (v != QLatin1String("EN") && v != QLatin1String("CN")) {
            pzMsg(QStringLiteral("除中英文外，本部件现时不支持别种语言"), ui::vbInformation);
            return;
        }
        g.language = v;
    } else {
        g.language = QStringLiteral("CN");
    }
    c.zbMsg = GetZBMsg();
    c.moneyDec = pzsys().option(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt")).toInt();
    AddCashFlowAuth();
    c.groupMode = pzsys().isGroupMode();

    try {
        // One row is enough to prove that accounts exist; an invalid value stands for an empty
        // table.
        if (!acc().scalar(QStringLiteral("SELECT ccode FROM code LIMIT 1")).isValid()) {
            pzMsg(QStringLiteral("没设置会计科目，请先设置会计科目"), ui::vbCritical);
            return;
        }
        if (!acc().scalar(QStringLiteral("SELECT csign FROM dsign LIMIT 1")).isValid()) {
            pzMsg(QStringLiteral("没设置凭证类别，请先设置凭证类别"), ui::vbCritical);
            return;
        }
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbCritical);
        return;
    }

    QString refusal;
    bool master = false;
    const int mode = modeOf(c.sysName, StyleVal, k1, refusal, master);
    if (mode < 0) {
        pzMsg(refusal, ui::vbCritical);
        return;
    }
    c.mode = mode;
    c.masterSign = master;
    // Must run before the print branch below, which returns early and needs the table names of
    // this account set.
    CurPrint();

    if (mode != ModeTransfer && !c.skipTask) {
        if (!TaskBeginEnd(c.authId, -1)) return;
        // Set only after the task has really begun, so that the scope can tell whether there is
        // one to end.
        scope.setTaskBegun(true);
        // Keeps the caller's leading star and replaces the rest: "*A1" with c.authId "A2" becomes
        // "*A2".
        AuthId = (AuthId.startsWith(QLatin1Char('*')) ? QStringLiteral("*") : QString()) + c.authId;
    }
    c.hasOffBalance = false;
    try {
        for (const QString& k : pzsys().kmClasses())
            if (k == QStringLiteral("表外科目")) c.hasOffBalance = true;
    } catch (...) {
        // When the classes cannot be read, the call goes on as if off-balance accounts existed.
        c.hasOffBalance = true;
    }
    c.dlgCancel = false;

    const PzWindowFactory factory = pzWindowFactory();
    switch (mode) {
    case ModeReadBills:
        pzMsg(QStringLiteral("该版本部件不支持[读入结算单]功能"), ui::vbCritical);
        return;
    case ModeTransfer:
        if (!g.hasZzRst) {
            pzMsg(QStringLiteral("转账执行凭证表对象不存在"), ui::vbCritical);
            return;
        }
        c.vouchTemp = QStringLiteral("tempdb.") + workTableName(QStringLiteral("VouchTemp"), pzsys().stationId());
        break;
    case ModeDrill:
        if (!drillSetUp(c.sysName, mode, k1, k2, k3, k4)) return;
        break;
    case ModeOutQuery:
        // Without k1 the query opens normally; with k1 it goes to that voucher, and drillSetUp has
        // already shown the reason when it fails.
        if (!k1.isNull() && !drillSetUp(c.sysName, mode, k1, k2, k3, k4)) return;
        break;
    case ModeOutEntry:
        if (!OutsideEntrySetUp(c.sysName)) return;
        break;
    case ModePrint: {
        // The print function: the print dialog alone, merged lines as the account set shows them.
        const PzPrintDialogRunner run = pzPrintDialog();
        if (!run) return;
        c.merged = pzsys().option(QStringLiteral("GL"), QStringLiteral("iPZDisp")).toInt() != 0;
        try {
            run();
        } catch (const std::exception& e) {
            pzMsg(QString::fromUtf8(e.what()), ui::vbCritical);
        }
        return;
    }
    default:
        break;
    }
    // Query, audit and signing start with the query dialog and the list of the window library.
    if (!factory) return;

    try {
        // Left until the mode's own set-up has succeeded, so refused calls and the print dialog
        // create no work tables.
        scope.createWorkTables();
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbCritical);
        return;
    }
    // Transfer and the two outside modes show single lines whatever the account set's option says.
    c.merged = (mode == ModeTransfer || mode == ModeOutQuery || mode == ModeOutEntry)
        ? false
        : pzsys().option(QStringLiteral("GL"), QStringLiteral("iPZDisp")).toInt() != 0;
    std::unique_ptr<PzWindow> w = factory();
    // Registered before load so that ShowMsg can already reach the window while it loads, and
    // cleared before the window is destroyed so that no text goes to a dead object.
    g.window = w.get();
    if (w->load()) w->showModal();
    g.window = nullptr;
    w.reset();
    // Comes after the window is gone, since the line table serves it until then.
    scope.dropLineTable();
}

} // namespace gl

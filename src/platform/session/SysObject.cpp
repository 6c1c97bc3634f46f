/*
 * Builds and holds the state of one working session on an account set: connections, paths,
 * operator, periods, login date, ledger start and options. Init fills these in a fixed order,
 * because the login period needs the period list and the options need the account id. Options live
 * as text in AccInformation; LoadAccInfo and the setters pass them through applyOption, which
 * mirrors known keys into typed AccInfo fields. Client options and the print database sit in a
 * scratch directory that belongs to the session. The station id ties the session to its
 * registration and makes temporary table names distinct.
 */
#include "SysObject.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
#include "platform/schema/AccOptions.h"
#include "platform/schema/SessionSchema.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace gl {

// The three rules differ on unusual text. "TRUE" is on for U and F but off for T; empty text is on
// for F only.
bool optionRuleU(const QString& v) { return v.toUpper() == QLatin1String("TRUE"); }
// On unless the text is exactly one of the two spellings, so "FALSE" and "0" also count as on.
bool optionRuleF(const QString& v) { return v != QLatin1String("False") && v != QLatin1String("false"); }
bool optionRuleT(const QString& v) { return v == QLatin1String("True") || v == QLatin1String("true"); }

// Slot 0 is a null filler that lets n index the array directly. The range test must stay before
// the dereference; 0 or 17 gives false.
bool KmPro::define(int n) const
{
    const bool* f[] = {nullptr, &Define1, &Define2, &Define3, &Define4, &Define5, &Define6, &Define7, &Define8,
                       &Define9, &Define10, &Define11, &Define12, &Define13, &Define14, &Define15, &Define16};
    return n >= 1 && n <= 16 && *f[n];
}

// i counts from 0 while period numbers count from 1, so period 3 is i = 2. Any which other than 0
// means the end date, and an index out of range gives an invalid QDate.
QDate PeriodList::MonthDate(int i, int which) const
{
    if (i < 0 || i >= Count()) return {};
    return which == 0 ? begin[i] : end[i];
}

// With year 2024, i = 2 gives "2024.03". The zero padding keeps the texts in date order when they
// are sorted as strings.
QString PeriodList::MonthText(int i) const
{
    if (i < 0 || i >= Count()) return {};
    return QStringLiteral("%1.%2").arg(year, 4, 10, QLatin1Char('0')).arg(i + 1, 2, 10, QLatin1Char('0'));
}

bool PeriodList::IsClosed(int i) const { return i >= 0 && i < closed.size() && closed[i]; }

// An index out of range is ignored, which lets Init pass on period numbers from the database
// without testing them.
void PeriodList::SetClosed(int i, bool c)
{
    if (i >= 0 && i < closed.size()) closed[i] = c;
}

struct SysObject::Impl {
    std::unique_ptr<QTemporaryDir> scratch;
    // Set only when Init registered the session itself. A station id taken from a login or a
    // connection is not unregistered by the destructor.
    bool ownStation = false;
    // Names already looked up by AuthName, under the upper-cased function id.
    QHash<QString, QString> authNames;
};

SysObject::SysObject() : d_(std::make_unique<Impl>()) {}

SysObject::~SysObject()
{
    // Closed before d_ goes, because the scratch directory holding this database is deleted
    // together with d_.
    if (prn_) prn_->Close();
    if (d_->ownStation && sys_) {
        // Locks are released while the station is still registered. A database error is swallowed
        // here since an exception must not leave a destructor.
        try {
            UnlockAll();
            session::unregisterSession(*sys_, station_);
        } catch (const DbError&) {
        }
    }
}

namespace {
// Key of the option map: "GL|bMakShtSort" with the key upper-cased.
QString optKey(const QString& sys, const QString& key) { return sys.toUpper() + QLatin1Char('|') + key.toUpper(); }

// Spaces around the number are accepted. " 12 " gives 12, while "12a" and empty text give def.
int intOr(const QString& v, int def)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : def;
}

void applyOption(AccInfo& a, const QString& sys, const QString& keyUpper, const QString& val,
                 const QHash<QString, QString>* all);
} // namespace

void SysObject::Init(const LoginObject& login)
{
    // Must be set before the longer Init, which would otherwise look for a station on the
    // connection or register a new one.
    station_ = login.stationId();
    Init(login.Connection(), login.ConnString(), login.AccId(), login.iYear(), login.UserId(), login.LoginDate());
    // These follow the longer Init because it resets user_ and opens its own system connection.
    // The login's values replace what was read there.
    user_.IsMaster = login.IsAdmin();
    user_.Name = login.UserName();
    sys_ = login.SysConnection();
}

void SysObject::Init(DbConnectionPtr conn, const QString& connStr, const QString& accId, int year,
                     const QString& userId, const QDate& loginDate, const QString&)
{
    if (!conn) throw DbError(19, QStringLiteral("打开账套错误(19)。"));
    conn_ = conn;
    sys_ = DbConnection::openSystem(conn->settings());
    if (station_.isEmpty()) station_ = sessionStationOf(conn.get());
    if (station_.isEmpty()) {
        // Not opened through a login: the session registers itself so that its rows count as live.
        schema::ensureSessionTables(*sys_);
        station_ = session::registerSession(*sys_, accId, year, userId);
        d_->ownStation = true;
    }
    conns_.AccConnStr = connStr.isEmpty() ? conn->ConnectString() : connStr;
    conns_.SysConnStr = sys_->ConnectString();
    // applicationDirPath needs an application object; without one the current directory stands in.
    const QString prog = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    paths_.ProgPath8 = paths_.ProgPath10 = paths_.ProgPath12 = paths_.ProgPath28 = prog + QLatin1Char('/');
    paths_.RepPath = prog + QStringLiteral("/rep/");
    paths_.AccPath = conn->settings().dataDir;
    conns_.HelpFile = prog + QStringLiteral("/Help/总账.html");

    // Operator.
    user_ = {};
    user_.Id = userId;
    // An operator without a row in ua_user is shown by his id.
    DbRecordset u = sys_->OpenRecordset(QStringLiteral("SELECT cuser_name FROM ua_user WHERE cuser_id = ?"), {userId});
    user_.Name = u.Eof() ? userId : u.str(QStringLiteral("cuser_name"));
    user_.IsMaster = sys_->scalar(QStringLiteral("SELECT count(*) FROM ua_holdauth WHERE cacc_id = ? AND cuser_id = ? "
                                                 "AND iyear = 0 AND cauth_id = 'admin' AND iisuser = 1"),
                                  {accId, userId}).toInt() > 0;

    // Periods of the year.
    periods_ = {};
    periods_.year = year;
    DbRecordset p = sys_->OpenRecordset(QStringLiteral("SELECT iid, dbegin, dend FROM ua_period WHERE cacc_id = ? AND iyear = ? ORDER BY iid"),
                                        {accId, year});
    // The lists are filled by position, and DateToPeriod and SetClosed take position + 1 as the
    // period number. The ORDER BY iid is therefore essential, and the numbers have to run from 1
    // without gaps.
    for (; !p.Eof(); p.MoveNext()) {
        const int m = p.integer(QStringLiteral("iid"));
        QDate b = p.date(QStringLiteral("dbegin")), e = p.date(QStringLiteral("dend"));
        // A missing date falls back to the calendar month. For period 2 of 2024 the begin is 1
        // February, and the end is 1 March less one day, 29 February.
        if (!b.isValid()) b = QDate(year, m, 1);
        if (!e.isValid()) e = QDate(year, m, 1).addMonths(1).addDays(-1);
        periods_.begin << b;
        periods_.end << e;
        periods_.closed << false;
    }
    // A year with no period rows gets twelve calendar months, so the list is not empty after Init.
    if (periods_.begin.isEmpty()) {
        for (int m = 1; m <= 12; ++m) {
            periods_.begin << QDate(year, m, 1);
            periods_.end << QDate(year, m, 1).addMonths(1).addDays(-1);
            periods_.closed << false;
        }
    }
    // Closing flags are read after the lists exist, as SetClosed changes only entries already
    // there. iperiod counts from 1, hence the - 1.
    if (conn_->tableExists(QStringLiteral("GL_mend"))) {
        DbRecordset me = conn_->OpenRecordset(QStringLiteral("SELECT iperiod FROM GL_mend WHERE bflag = 1"));
        for (; !me.Eof(); me.MoveNext()) periods_.SetClosed(me.integer(QStringLiteral("iperiod")) - 1, true);
    }

    login_ = {};
    login_.Date = loginDate.isValid() ? loginDate : QDate::currentDate();
    login_.Year = year;
    // Needs periods_ to be complete. A login date outside the periods of this year gives 0.
    login_.Period = DateToPeriod(login_.Date);

    // Start of the general ledger: the set's start year and month.
    start_ = {};
    DbRecordset a = sys_->OpenRecordset(QStringLiteral("SELECT * FROM ua_account WHERE cacc_id = ?"), {accId});
    // Also returns every option to its default before LoadAccInfo. Without an account row only the
    // id is filled, and start_ stays empty.
    acc_ = {};
    acc_.AccId = accId;
    if (!a.Eof()) {
        acc_.AccName = a.str(QStringLiteral("cacc_name"));
        acc_.CurCode = a.str(QStringLiteral("ccurcode"));
        acc_.CurName = a.str(QStringLiteral("ccurname"));
        acc_.UnitName = a.str(QStringLiteral("cunitname"));
        // The column is optional in ua_account; where it is absent TradeKind keeps its default.
        if (a.hasColumn(QStringLiteral("itradekind"))) acc_.TradeKind = a.integer(QStringLiteral("itradekind"));
        start_.Year = a.integer(QStringLiteral("iyear"));
        // A month of 0 or less becomes 1, so the fallback date below has a usable month.
        start_.Period = qMax(1, a.integer(QStringLiteral("imonth")));
        if (start_.Year > 0) {
            // The ledger starts on the begin date recorded for that period, which may differ from
            // the first of the month; that day is used only when no date is recorded.
            QVariant b = sys_->scalar(QStringLiteral("SELECT dbegin FROM ua_period WHERE cacc_id = ? AND iyear = ? AND iid = ?"),
                                      {accId, start_.Year, start_.Period});
            start_.Date = b.isValid() && !b.isNull() ? b.toDate() : QDate(start_.Year, start_.Period, 1);
        }
    }
    // Comes last because it needs acc_.AccId to name the client table, and because resetting acc_
    // afterwards would discard the options.
    LoadAccInfo();
}

// Collects all option texts first and applies them afterwards. That way a client value replaces
// the company value before either reaches acc_, and options that depend on each other see the
// complete map.
void SysObject::LoadAccInfo()
{
    QHash<QString, QString> v;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT csysid, cname, cvalue FROM AccInformation"));
    for (; !rs.Eof(); rs.MoveNext())
        v.insert(optKey(rs.str(QStringLiteral("csysid")), rs.str(QStringLiteral("cname"))), rs.str(QStringLiteral("cvalue")));
    // Print keys come from the client store while print settings are kept there.
    const bool client = optionRuleU(v.value(optKey(QStringLiteral("GL"), QStringLiteral("bPrnSaveInClient"))));
    if (client) {
        const QString t = QStringLiteral("AccInformation_") + acc_.AccId;
        DbConnectionPtr prn = PrintDatabase();
        if (prn->tableExists(t)) {
            DbRecordset c = prn->OpenRecordset(QStringLiteral("SELECT csysid, cname, cvalue FROM %1").arg(DbConnection::checkedIdentifier(t)));
            // insert overwrites, so every key present in the client table wins over the company's
            // value; keys absent there keep the company's.
            for (; !c.Eof(); c.MoveNext())
                v.insert(optKey(c.str(QStringLiteral("csysid")), c.str(QStringLiteral("cname"))), c.str(QStringLiteral("cvalue")));
        }
    }
    // QHash gives no fixed order, and none is needed: a key either sets a field of its own or, for
    // the three account switches, is combined with the others out of v.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const int bar = it.key().indexOf(QLatin1Char('|'));
        // Apply through the same mapping SetOption uses.
        applyOption(acc_, it.key().left(bar), it.key().mid(bar + 1), it.value(), &v);
    }
}

namespace {
// Sets the AccInfo property that mirrors sys/key (key upper-cased) from the option text.
void applyOption(AccInfo& a, const QString& sys, const QString& keyUpper, const QString& val, const QHash<QString, QString>* all)
{
    // The system id is compared as given, so callers must pass it upper-cased.
    const QString k = keyUpper.toUpper();
    auto U = [&] { return optionRuleU(val); };
    auto F = [&] { return optionRuleF(val); };
    // Text "1" gives 2; anything else, including empty or non-numeric text, gives 1.
    auto sortProp = [&] { return intOr(val, 0) == 1 ? 2 : 1; };
    if (sys == QLatin1String("AA")) {
        if (k == QLatin1String("IXCHGRATESTL")) a.FixedRate = U();
        else if (k == QLatin1String("ICTLSTLCUST")) a.CusByAR = U();
        else if (k == QLatin1String("ICTLSTLPROVID")) a.VenByAP = U();
        return;
    }
    if (sys != QLatin1String("GL")) return;
    // Maps the key to the AccInfo member it sets. A new on/off option needs only a line here, with
    // the key in capitals, as long as rule U suits it.
    static const QHash<QString, bool AccInfo::*> boolsU = {
        {QStringLiteral("BMAKSHTSORT"), &AccInfo::DateOrder},
        {QStringLiteral("BPROOFMODIFY"), &AccInfo::ModifyOthers},
        {QStringLiteral("BCHEQUE"), &AccInfo::ChequeCtl},
        {QStringLiteral("BVOUCHCODE"), &AccInfo::VouchRightByKm},
        {QStringLiteral("BVOUCHCTLPZLB"), &AccInfo::VouchRightBySign},
        {QStringLiteral("BPROOFSNDSPRT"), &AccInfo::ManualVouchNo},
        {QStringLiteral("BMAKSHTCTL"), &AccInfo::BudgetCtl},
        {QStringLiteral("BXJLL"), &AccInfo::CashFlowRequired},
        {QStringLiteral("BVIEWOTHERPZ"), &AccInfo::ViewOthers},
        {QStringLiteral("BAUTOINSERTPZNUM"), &AccInfo::FillNoGaps},
        {QStringLiteral("BPZPSCHECKRIGHT"), &AccInfo::BatchAuditCheck},
        {QStringLiteral("BMASTERSIGN"), &AccInfo::MasterSign},
        {QStringLiteral("BPROOFSIGN"), &AccInfo::CashierSign},
        {QStringLiteral("BPROOFVERT"), &AccInfo::AuditByUser},
        {QStringLiteral("BPROOFFOLDNOTE"), &AccInfo::PrnVouchNames},
        {QStringLiteral("BPRNKMCODE"), &AccInfo::PrnKmCode},
        {QStringLiteral("BQRYCTLSUBJ"), &AccInfo::QryByKm},
        {QStringLiteral("BPZFZCTLFZ"), &AccInfo::AssRight},
        {QStringLiteral("BCUSDISPLAY"), &AccInfo::CusDisplay},
        {QStringLiteral("BSUPDISPLAY"), &AccInfo::VenDisplay},
        {QStringLiteral("IDATOUTSTL"), &AccInfo::PageByYear},
        {QStringLiteral("BALGNWITHBLK"), &AccInfo::FillBlankLines},
        {QStringLiteral("BPROOFFITPRT"), &AccInfo::FitPrint},
        {QStringLiteral("BPRNSAVEINCLIENT"), &AccInfo::PrnOnClient},
        {QStringLiteral("BCASHFROMBILL"), &AccInfo::CashFromBill},
    };
    // Number options work the same way, with the key in capitals pointing to the member.
    static const QHash<QString, int AccInfo::*> ints = {
        {QStringLiteral("ICASHKMCTL"), &AccInfo::DeficitCtl},
        {QStringLiteral("IPZDISP"), &AccInfo::MergeDisplay},
        {QStringLiteral("IBREIFWDTH"), &AccInfo::DigestWidth},
        {QStringLiteral("IMNYDGT"), &AccInfo::MoneyWidth},
        {QStringLiteral("IFGNCURDGT"), &AccInfo::FcWidth},
        {QStringLiteral("IQUANDGT"), &AccInfo::QtyWidth},
        {QStringLiteral("IEXCHLENGTH"), &AccInfo::RateWidth},
        {QStringLiteral("IPRICELENGTH"), &AccInfo::PriceWidth},
        {QStringLiteral("IQUANDECDGT"), &AccInfo::QtyDecimals},
        {QStringLiteral("IPRICEDECDGT"), &AccInfo::PriceDecimals},
        {QStringLiteral("IMONEYDECDGT"), &AccInfo::MoneyDecimals},
        {QStringLiteral("IMNYPRTLN"), &AccInfo::LinesMoney},
        {QStringLiteral("IFGNCURPRNLN"), &AccInfo::LinesFc},
        {QStringLiteral("IQUANMNYPRNLN"), &AccInfo::LinesQtyMoney},
        {QStringLiteral("IQUANFGNCURPRNLN"), &AccInfo::LinesQtyFc},
        {QStringLiteral("IMNYDRYPRNLN"), &AccInfo::LinesJnlMoney},
        {QStringLiteral("IFGNCURDRYPRNLN"), &AccInfo::LinesJnlFc},
        {QStringLiteral("IQUANMNYDRYPRNLN"), &AccInfo::LinesJnlQtyMoney},
        {QStringLiteral("IQUANFGNDRYPRNLN"), &AccInfo::LinesJnlQtyFc},
        {QStringLiteral("IMNYMULPRNLN"), &AccInfo::LinesMulti},
        {QStringLiteral("IMNYPZPRNLN"), &AccInfo::VouchLinesMoney},
        {QStringLiteral("IQUANFGNPZPRNLN"), &AccInfo::VouchLinesQtyFc},
    };
    // value returns a null member pointer for a key not in the table, so the search moves on. A
    // key found nowhere changes nothing in AccInfo and remains plain text in the database.
    if (auto b = boolsU.value(k, nullptr)) { a.*b = U(); return; }
    // The current value serves as the default: empty or non-numeric text leaves the field as it
    // was instead of setting it to 0.
    if (auto i = ints.value(k, nullptr)) { a.*i = intOr(val, a.*i); return; }
    if (k == QLatin1String("IPLANCTLSTL")) a.FineBudget = val.trimmed() == QLatin1String("1");
    else if (k == QLatin1String("IDEPSRTSTL")) a.DeptSort = sortProp();
    else if (k == QLatin1String("IPERSRTSTL")) a.PersonSort = sortProp();
    else if (k == QLatin1String("IITMSRTSTL")) a.ItemSort = sortProp();
    else if (k == QLatin1String("BUSEYSKM") || k == QLatin1String("BUSEYFKM") || k == QLatin1String("BUSECHKM")) {
        // Accounts controlled by another system may be used when any of the three allows it.
        auto get = [&](const char* n) {
            const QString key = QString::fromLatin1(n);
            if (key == k) return F();
            return all && all->contains(QStringLiteral("GL|") + key) ? optionRuleF(all->value(QStringLiteral("GL|") + key)) : false;
        };
        // All three are evaluated again whichever key arrived. With "False", no row and "True" the
        // result is true, and it comes out the same for each key of the three during a load.
        a.UseOtherCtlKm = get("BUSEYSKM") || get("BUSEYFKM") || get("BUSECHKM");
    }
}
} // namespace

// Reads the database each time instead of acc_, so it also serves keys without an AccInfo field
// and sees changes by other stations. A missing row and a NULL value both give an empty string.
// The key is matched as written, not upper-cased.
QString SysObject::GetOption(const QString& sysId, const QString& key)
{
    const QVariant v = conn_->scalar(QStringLiteral("SELECT cvalue FROM AccInformation WHERE csysid = ? AND cname = ?"), {sysId, key});
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool SysObject::SetOption(const QString& sysId, const QString& key, const QString& value)
{
    try {
        DbTransaction t(*conn_);
        // The count of updated rows tells whether the key exists, which saves a separate query.
        const qint64 n = conn_->Execute(QStringLiteral("UPDATE AccInformation SET cvalue = ? WHERE csysid = ? AND cname = ?"),
                                        {value, sysId, key});
        if (n == 0) {
            // A new key: next number of the system (numeric order, the column holds text).
            int next = 1;
            DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT cid FROM AccInformation WHERE csysid = ?"), {sysId});
            // cid is text, so a MAX in SQL would rank "9" above "10". Compared as integers, 9 and
            // 10 give 11; text that is not a number counts as 0.
            for (; !rs.Eof(); rs.MoveNext()) next = qMax(next, rs.str(QStringLiteral("cid")).toInt() + 1);
            conn_->Execute(QStringLiteral("INSERT INTO AccInformation (csysid, cid, cname, ctype, cvalue, bvisible, benable) "
                                          "VALUES (?, ?, ?, 'String', ?, 0, 0)"),
                           {sysId, QString::number(next), key, value});
        }
        t.commit();
    } catch (const DbError&) {
        return false;
    }
    // Reached only after the commit, so a failed write leaves acc_ unchanged. The system's options
    // are read again because the account switches need the values of their companions.
    QHash<QString, QString> all;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT csysid, cname, cvalue FROM AccInformation WHERE csysid = ?"), {sysId});
    for (; !rs.Eof(); rs.MoveNext())
        all.insert(optKey(rs.str(QStringLiteral("csysid")), rs.str(QStringLiteral("cname"))), rs.str(QStringLiteral("cvalue")));
    applyOption(acc_, sysId.toUpper(), key.toUpper(), value, &all);
    return true;
}

// No client table simply means that no client option was saved, and gives an empty string. The
// table is created by SetClientOption, not here.
QString SysObject::GetClientOption(const QString& sysId, const QString& key)
{
    const QString t = QStringLiteral("AccInformation_") + acc_.AccId;
    DbConnectionPtr prn = PrintDatabase();
    if (!prn->tableExists(t)) return {};
    const QVariant v = prn->scalar(QStringLiteral("SELECT cvalue FROM %1 WHERE csysid = ? AND cname = ?").arg(DbConnection::checkedIdentifier(t)),
                                   {sysId, key});
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool SysObject::SetClientOption(const QString& sysId, const QString& key, const QString& value)
{
    // The table name contains the account id and cannot be a bound value, so it goes through
    // checkedIdentifier before it enters the SQL text.
    const QString t = DbConnection::checkedIdentifier(QStringLiteral("AccInformation_") + acc_.AccId);
    try {
        DbConnectionPtr prn = PrintDatabase();
        if (!prn->tableExists(t))
            prn->Execute(QStringLiteral("CREATE TABLE %1 (csysid TEXT NOT NULL, cid TEXT, cname TEXT NOT NULL, ccaption TEXT, "
                                        "ctype TEXT, cvalue TEXT, cdefault TEXT, bvisible INTEGER, benable INTEGER, cnote TEXT, "
                                        "PRIMARY KEY (csysid, cname))").arg(t));
        // Update first and insert when no row matched, which keeps one row per system and key as
        // the primary key demands.
        if (prn->Execute(QStringLiteral("UPDATE %1 SET cvalue = ? WHERE csysid = ? AND cname = ?").arg(t), {value, sysId, key}) == 0)
            prn->Execute(QStringLiteral("INSERT INTO %1 (csysid, cname, cvalue) VALUES (?, ?, ?)").arg(t), {sysId, key, value});
    } catch (const DbError&) {
        return false;
    }
    // While print settings are kept in the company database the client value is stored but must
    // not override acc_.
    if (acc_.PrnOnClient) applyOption(acc_, sysId.toUpper(), key.toUpper(), value, nullptr);
    return true;
}

DbConnectionPtr SysObject::AccConn() const { return conn_; }
DbConnectionPtr SysObject::SysConn() const { return sys_; }

// Opened on first use and then shared. If the connection has been closed, the next call reopens it
// in the same scratch directory, so tables made earlier are still found.
DbConnectionPtr SysObject::PrintDatabase()
{
    if (prn_ && prn_->isOpen()) return prn_;
    if (!d_->scratch) {
        // QTemporaryDir replaces the XXXXXX with random characters, giving each session its own
        // directory.
        d_->scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tovrel-prn-XXXXXX"));
        if (!d_->scratch->isValid()) throw DbError(4, QStringLiteral("不能建立临时数据库"));
    }
    // A local SQLite file of this session only.
    prn_ = DbConnection::openSystem(DbSettings::sqlite(d_->scratch->path()), true);
    return prn_;
}

// Only letters, digits and underscores of base are kept, and nothing left becomes "tmp". The
// counter rises with every call, so asking twice for "a-b" gives ab_ plus the station with _1 and
// then _2. Keep the returned name, since a second call does not repeat it.
QString SysObject::TempTableName(const QString& base)
{
    QString b = base;
    b.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (b.isEmpty()) b = QStringLiteral("tmp");
    return QStringLiteral("%1_%2_%3").arg(b, station_).arg(++tempCounter_);
}

// Both ends of a period belong to it. The result counts from 1, and 0 stands for an invalid date
// or one outside the year's periods.
int SysObject::DateToPeriod(const QDate& d) const
{
    if (!d.isValid()) return 0;
    for (int i = 0; i < periods_.Count(); ++i)
        if (d >= periods_.begin[i] && d <= periods_.end[i]) return i + 1;
    return 0;
}

// Upper-casing both sides makes the lookup and the cache independent of case.
QString SysObject::AuthName(const QString& functionId)
{
    const QString id = functionId.trimmed();
    auto it = d_->authNames.constFind(id.toUpper());
    if (it != d_->authNames.constEnd()) return *it;
    QString name;
    try {
        const QVariant v = sys_->scalar(QStringLiteral("SELECT cauth_name FROM ua_auth WHERE upper(cauth_id) = ?"), {id.toUpper()});
        name = v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    } catch (const DbError&) {
    }
    // The id stands in for a missing name, also after a database error. It is cached like a real
    // name, so the query runs at most once per id in a session.
    if (name.isEmpty()) name = id;
    d_->authNames.insert(id.toUpper(), name);
    return name;
}

} // namespace gl

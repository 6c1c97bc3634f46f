/*
 * Grants, revokes and lists what an operator may do, in three separate stores. Function rights are
 * rows of UA_Holdauth in the system database, where an id covers every id it is a prefix of;
 * HeldRights mirrors one operator's rows for a year while grantOne merges and revokeOne splits
 * them. Data rights (aa_holdauth) and amount ceilings and levels (AA_AuthLevel, AA_HoldLevel)
 * belong to one year's company database, reached through openTarget after its checks in the system
 * database. Bad input is reported by throwing DbError, and changes that take several statements
 * are committed together at the end.
 */
#include "Rights.h"
#include "Operators.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"

#include <QRegularExpression>
#include <QSet>

namespace gl::schema {

namespace {

void checkYear(DbConnection& sys, const QString& acc, int year)
{
    if (sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_period WHERE cAcc_Id = ? AND iYear = ?"), {acc, year}).toInt() == 0)
        throw DbError(26, QStringLiteral("账套 %1 没有 %2 年度").arg(acc).arg(year));
}

void checkUser(DbConnection& sys, const QString& userId)
{
    if (sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User WHERE cUser_Id = ?"), {userId}).toInt() == 0)
        throw DbError(25, QStringLiteral("操作员 %1 不存在").arg(userId));
}

// "GL", "GF" or one of them followed by digits, folded to upper case and half width.
QString functionId(const QString& text)
{
    // The digits must be ASCII, because grantOne and revokeOne build sibling ids from '0' to '9'.
    // The bare letters GL or GF pass too and cover every id of that system.
    static const QRegularExpression re(QStringLiteral("\\AG[LF][0-9]*\\z"));
    // Folding comes before the match, so an id typed in full-width characters is accepted and
    // stored in the same form as any other.
    const QString id = foldWidth(text).trimmed().toUpper();
    if (!re.match(id).hasMatch())
        throw DbError(27, QStringLiteral("功能权限编号不合法: %1 (应是 GL 或 GF 加数字, 如 GL0208、GL02)").arg(text));
    return id;
}

// An entry may itself be a comma list: {"GL02,GL03", "GL02"} gives GL02, GL03, in order of first
// appearance. One bad id throws and rejects the whole call, and the result is not empty when the
// function returns.
QStringList functionIds(const QStringList& ids)
{
    QStringList out;
    for (const QString& t : ids)
        for (const QString& part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString id = functionId(part);
            if (!out.contains(id)) out << id;
        }
    if (out.isEmpty()) throw DbError(27, QStringLiteral("没有给出功能权限编号"));
    return out;
}

QList<int> yearsOf(DbConnection& sys, const QString& acc, int year)
{
    // Year 0 stands for every year the account set has, in ascending order; any other value must
    // exist in ua_period. Either way the caller gets at least one year.
    if (year != 0) {
        checkYear(sys, acc, year);
        return {year};
    }
    QList<int> ys;
    for (auto q = sys.query(QStringLiteral("SELECT DISTINCT iYear FROM kvsystem.ua_period WHERE cAcc_Id = ? ORDER BY iYear"), {acc}); q.next();)
        ys << q.value(0).toInt();
    if (ys.isEmpty()) throw DbError(26, QStringLiteral("账套 %1 没有年度").arg(acc));
    return ys;
}

// The rows of one operator, account set and year, read once and then kept in step: add and remove
// run their SQL first and change held_ after it. The object holds a reference to the connection
// and belongs inside the caller's transaction; once that is rolled back, held_ no longer matches
// the table.
class HeldRights {
public:
    HeldRights(DbConnection& sys, const QString& acc, const QString& user, int year)
        : sys_(sys), acc_(acc), user_(user), year_(year)
    {
        for (auto q = sys.query(QStringLiteral("SELECT cAuth_Id FROM kvsystem.UA_Holdauth WHERE cUser_Id = ? AND cAcc_Id = ? "
                                               "AND iYear = ? AND iIsUser = 1"),
                                {user, acc, year});
             q.next();) {
            const QString id = q.value(0).toString().trimmed();
            // A row whose cAuth_Id equals adminUserId() stays out of the set, so merging and
            // splitting do not touch it. functionRightsOf leaves out the same row.
            if (id != adminUserId()) held_.insert(id);
        }
    }
    bool has(const QString& id) const { return held_.contains(id); }
    // The held right that covers id (id itself or a wider one), "" when none.
    QString coverOf(const QString& id) const
    {
        // The test is on prefixes: a held GL02 covers GL0208 and also GL02 itself. QSet has no
        // fixed order, so the answer is definite only while no held right is a prefix of another,
        // which grantOne maintains by clearing narrower rights.
        for (const QString& h : held_)
            if (id.startsWith(h)) return h;
        return {};
    }
    // The held rights equal to id or below it. They come back as a separate list, so callers can
    // call remove while looping over it.
    QStringList under(const QString& id) const
    {
        QStringList out;
        for (const QString& h : held_)
            if (h.startsWith(id)) out << h;
        return out;
    }
    void add(const QString& id)
    {
        sys_.Execute(QStringLiteral("INSERT INTO kvsystem.UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES (?, ?, ?, ?, 1)"),
                     {user_, acc_, year_, id});
        held_.insert(id);
    }
    void remove(const QString& id)
    {
        sys_.Execute(QStringLiteral("DELETE FROM kvsystem.UA_Holdauth WHERE cUser_Id = ? AND cAcc_Id = ? AND iYear = ? "
                                    "AND cAuth_Id = ? AND iIsUser = 1"),
                     {user_, acc_, year_, id});
        held_.remove(id);
    }

private:
    DbConnection& sys_;
    QString acc_;
    QString user_;
    int year_;
    QSet<QString> held_;
};

// Returns false and writes nothing when the id is already covered, for instance GL0208 while GL02
// is held.
bool grantOne(HeldRights& h, const QString& id)
{
    if (!h.coverOf(id).isEmpty()) return false;
    // The new right covers these, so their rows would be redundant, and a later revoke expects one
    // covering row at most.
    for (const QString& narrower : h.under(id)) h.remove(narrower);
    h.add(id);
    // Ten sibling digits held together are their parent again ("GL0200".."GL0209" is "GL020").
    QString cur = id;
    // Climbs one digit per pass and stops at the two system letters. With GL0200 to GL0208 held,
    // granting GL0209 completes GL020: ten rows go and one comes. The next pass asks for GL020 to
    // GL029 and goes on to GL02 only if all ten are held.
    while (cur.size() > 2) {
        const QString parent = cur.left(cur.size() - 1);
        bool all = true;
        for (char d = '0'; d <= '9' && all; ++d) all = h.has(parent + QLatin1Char(d));
        // An incomplete level leaves the levels above unchanged, so there is nothing further up to
        // merge.
        if (!all) break;
        for (char d = '0'; d <= '9'; ++d) h.remove(parent + QLatin1Char(d));
        h.add(parent);
        cur = parent;
    }
    return true;
}

// Takes away the id with everything below it, and cuts it out of a wider right if one covers it.
// Returns false when the operator held neither.
bool revokeOne(HeldRights& h, const QString& id)
{
    bool changed = false;
    for (const QString& narrower : h.under(id)) {
        h.remove(narrower);
        changed = true;
    }
    // Looked up after the loop above, which has already removed a row for the id itself, so a
    // cover found here is a shorter id.
    const QString wider = h.coverOf(id);
    if (wider.isEmpty()) return changed;
    // Ids are digits after the system letters: the wider right splits into the siblings of
    // each step down to the revoked id, which then covers everything else it did.
    h.remove(wider);
    // Revoking GL0208 from a held GL02: position 4 adds GL021 to GL029, leaving out GL020, and
    // position 5 adds GL0200 to GL0207 and GL0209. The one row becomes 18, which together cover
    // all of GL02 but GL0208.
    for (int i = wider.size(); i < id.size(); ++i)
        for (char d = '0'; d <= '9'; ++d)
            if (QLatin1Char(d) != id[i]) h.add(id.left(i) + QLatin1Char(d));
    return true;
}

int changeFunctionRights(const DbSettings& s, const QString& acc, const QString& userId, const QStringList& ids, int year,
                         bool grant)
{
    // The ids are validated before any connection is opened, so a typing error costs no database
    // work.
    const QStringList list = functionIds(ids);
    auto sys = DbConnection::openSystem(s);
    checkAccountSetExists(*sys, acc);
    checkUser(*sys, userId);
    const QList<int> years = yearsOf(*sys, acc, year);
    // Counts pairs of id and year that changed, not rows: a revoke that splits one right into 18
    // rows adds 1.
    int changed = 0;
    DbTransaction tx(*sys);
    for (int y : years) {
        HeldRights h(*sys, acc, userId, y);
        // Ids are applied in turn and see the effect of earlier ones: granting GL02 and then
        // GL0208 counts 1, since the second is covered by then.
        for (const QString& id : list)
            if (grant ? grantOne(h, id) : revokeOne(h, id)) ++changed;
    }
    tx.commit();
    return changed;
}

// One kind of data right. The kind text must be lower case, because kindInfo lowers its input and
// the SQL compares it with lower(cBusObId). A kind with an empty table needs its own branch in
// recordsOf, as the general query there puts table and column into its text.
struct KindInfo {
    const char* kind;
    const char* table;    // archive the code must be in ("" none)
    const char* column;
    const char* name;     // said in messages
};

const QList<KindInfo>& kinds()
{
    static const QList<KindInfo> k = {
        {"code", "code", "ccode", "科目"},
        {"department", "department", "cDepCode", "部门"},
        {"person", "person", "cPersonCode", "职员"},
        {"customer", "customer", "cCusCode", "客户"},
        {"vendor", "vendor", "cVenCode", "供应商"},
        {"fitem", "", "", "项目"},
        {"dsign", "dsign", "csign", "凭证类别"},
        {"user", "", "", "制单人"},
    };
    return k;
}

// Ignores case and surrounding blanks. The reference points into the static list of kinds(), so it
// may be kept.
const KindInfo& kindInfo(const QString& kind)
{
    const QString k = kind.trimmed().toLower();
    for (const KindInfo& i : kinds())
        if (k == QLatin1String(i.kind)) return i;
    throw DbError(28, QStringLiteral("数据权限类型不合法: %1 (可用: %2)").arg(kind, dataRightKinds().join(QLatin1Char(' '))));
}

QString modeOf(const QString& kind, const QString& mode)
{
    // For this kind the mode argument is not looked at, so even an invalid one passes.
    if (kind == QLatin1String("user")) return QStringLiteral("V");
    const QString m = mode.trimmed().toUpper();
    if (m == QLatin1String("R") || m == QLatin1String("W") || m == QLatin1String("RW")) return m;
    if (m == QLatin1String("WR")) return QStringLiteral("RW");
    throw DbError(29, QStringLiteral("权限方式不合法: %1 (应是 R、W 或 RW)").arg(mode));
}

// The project class, checked against the project classes of the set.
QString projectClass(DbConnection& c, const QString& cls)
{
    // The folded form is used for the lookup and returned, and it then ends up in both cClassCode
    // and the name of the item table.
    const QString k = foldWidth(cls).trimmed();
    if (k.isEmpty()) throw DbError(30, QStringLiteral("项目权限要给出项目大类 (--class)"));
    if (c.scalar(QStringLiteral("SELECT count(*) FROM fitem WHERE citem_class = ?"), {k}).toInt() == 0)
        throw DbError(30, QStringLiteral("项目大类 %1 不存在").arg(cls));
    return k;
}

// The codes a grant or revocation of (kind, code) reaches, checked against the archive.
QStringList recordsOf(const DbSettings& s, DbConnection& c, const KindInfo& k, const QString& code, const QString& cls)
{
    const QString kind = QLatin1String(k.kind);
    const QString name = QString::fromUtf8(k.name);
    // Builds the error without throwing it, so each branch below says throw itself.
    auto unknown = [&] { return DbError(31, QStringLiteral("%1 %2 不存在").arg(name, code)); };
    if (code.isEmpty()) throw DbError(31, QStringLiteral("没有给出%1编码").arg(name));
    if (kind == QLatin1String("code")) {
        QStringList out;
        // An account brings its sub-accounts along: 1002 returns 1002 and, where they exist,
        // 100201 and 100202. The prefix is compared with substr rather than LIKE, so % and _ in a
        // code have no special meaning.
        for (auto q = c.query(QStringLiteral("SELECT ccode FROM code WHERE ccode = ? OR substr(ccode, 1, ?) = ? ORDER BY ccode"),
                              {code, int(code.size()), code});
             q.next();)
            out << q.value(0).toString().trimmed();
        // Rows that share the prefix are not enough: with accounts 1001 and 1002 but no account
        // 10, the code 10 is refused.
        if (!out.contains(code)) throw unknown();
        return out;
    }
    if (kind == QLatin1String("fitem")) {
        // Items sit in one table per class, so class 00 is looked up in fitemss00. The name
        // becomes part of the SQL text and therefore goes through checkedIdentifier, and
        // tableExists is asked first so that the count does not run on an absent table.
        const QString table = DbConnection::checkedIdentifier(QStringLiteral("fitemss") + cls);
        if (!c.tableExists(table)
            || c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE citemcode = ?").arg(table), {code}).toInt() == 0)
            throw unknown();
        return {code};
    }
    if (kind == QLatin1String("user")) {
        // Here the code is an operator's name (cUser_Name), unlike the userId arguments, which
        // checkUser looks up as cUser_Id. Operators are kept in the system database, hence the
        // extra connection.
        auto sys = DbConnection::openSystem(s);
        if (sys->scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User WHERE cUser_Name = ?"), {code}).toInt() == 0)
            throw DbError(31, QStringLiteral("没有名为 %1 的操作员").arg(code));
        return {code};
    }
    // Table and column come from the constants in kinds(), so they can go straight into the text;
    // the caller's code is bound.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(k.table), QLatin1String(k.column)), {code})
            .toInt() == 0)
        throw unknown();
    return {code};
}

struct CompanyTarget {
    DbConnectionPtr sys;
    DbConnectionPtr company;
};

CompanyTarget openTarget(const DbSettings& s, const QString& acc, int year, const QString& userId)
{
    CompanyTarget t;
    t.sys = DbConnection::openSystem(s);
    checkAccountSetExists(*t.sys, acc);
    checkYear(*t.sys, acc, year);
    // Null means that no operator is involved and skips the check; an empty string that is not
    // null is still looked up.
    if (!userId.isNull()) checkUser(*t.sys, userId);
    t.company = DbConnection::openCompany(s, acc, year);
    return t;
}

// Ceilings and levels are kept per account code prefix under the key "code".
const QString kCodeKey = QStringLiteral("code");

} // namespace

int grantFunctionRights(const DbSettings& s, const QString& acc, const QString& userId, const QStringList& ids, int year)
{
    return changeFunctionRights(s, acc, userId, ids, year, true);
}

int revokeFunctionRights(const DbSettings& s, const QString& acc, const QString& userId, const QStringList& ids, int year)
{
    return changeFunctionRights(s, acc, userId, ids, year, false);
}

QStringList functionRightsOf(const DbSettings& s, const QString& acc, const QString& userId, int year)
{
    // Neither the account set nor the operator is checked: without matching rows the list is
    // empty. The ids come as stored, so a single GL02 stands for everything below it, and 0 is not
    // taken as every year here.
    auto sys = DbConnection::openSystem(s);
    QStringList out;
    for (auto q = sys->query(QStringLiteral("SELECT cAuth_Id FROM kvsystem.UA_Holdauth WHERE cUser_Id = ? AND cAcc_Id = ? AND iYear = ? "
                                            "AND iIsUser = 1 AND cAuth_Id <> ?"),
                             {userId, acc, year, adminUserId()});
         q.next();)
        out << q.value(0).toString().trimmed();
    out.sort();
    return out;
}

QStringList dataRightKinds()
{
    QStringList out;
    for (const KindInfo& k : kinds()) out << QLatin1String(k.kind);
    return out;
}

void setDataRightControl(const DbSettings& s, const QString& acc, int year, const QString& kind, bool on)
{
    const KindInfo& k = kindInfo(kind);
    CompanyTarget t = openTarget(s, acc, year, QString());
    DbTransaction tx(*t.company);
    const QString id = QLatin1String(k.kind);
    // Relies on Execute returning the number of rows hit: 0 means the kind has no row yet and one
    // is inserted. An existing row keeps its spelling of cBusObId and its iAuthType.
    if (t.company->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = ? WHERE lower(cBusObId) = ?"), {on ? 1 : 0, id}) == 0)
        t.company->Execute(QStringLiteral("INSERT INTO aa_busobject (cBusObId, iAuthType, bAuthControl) VALUES (?, 0, ?)"),
                           {id, on ? 1 : 0});
    tx.commit();
}

QList<DataRightOption> dataRightOptions(const DbSettings& s, const QString& acc, int year, const QString& kind)
{
    const QString id = QLatin1String(kindInfo(kind).kind);
    struct Opt {
        const char *name, *caption, *page, *where;
    };
    QList<Opt> opts;
    // The department, person, customer, vendor and fitem kinds all fall to the last branch and so
    // report the same setting, bPZFZCtlFZ.
    if (id == QLatin1String("code"))
        opts = {{"bQryCtlSubj", "明细账查询权限控制到科目", "账簿", "账簿"}, {"bVouchCode", "制单权限控制到科目", "凭证", "制单"}};
    else if (id == QLatin1String("dsign"))
        opts = {{"bVouchCtlPZLB", "制单权限控制到凭证类别", "凭证", "制单"}};
    else if (id != QLatin1String("user"))
        opts = {{"bPZFZCtlFZ", "制单、辅助账查询控制到辅助核算", "账簿", "制单和辅助账"}};
    QList<DataRightOption> out;
    // The user kind has no options and returns before any connection is opened, so its account set
    // and year go unchecked.
    if (opts.isEmpty()) return out;
    CompanyTarget t = openTarget(s, acc, year, QString());
    for (const Opt& o : opts) {
        // An option counts as on only when the stored text is True in any letter case; a setting
        // with no row gives an empty text and counts as off.
        const QString v = t.company->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = ?"),
                                            {QLatin1String(o.name)})
                              .toString();
        out << DataRightOption{QLatin1String(o.name), QString::fromUtf8(o.caption), QString::fromUtf8(o.page),
                               QString::fromUtf8(o.where), v.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0};
    }
    return out;
}

int grantDataRight(const DbSettings& s, const QString& acc, int year, const QString& userId, const QString& kind,
                   const QString& code, const QString& cls, const QString& mode)
{
    const KindInfo& k = kindInfo(kind);
    const QString id = QLatin1String(k.kind);
    const QString m = modeOf(id, mode);
    CompanyTarget t = openTarget(s, acc, year, userId);
    // An operator's name is matched as typed apart from outer blanks, because folding would change
    // a name that contains full-width characters.
    const QString c = id == QLatin1String("user") ? code.trimmed() : foldWidth(code).trimmed();
    const QString klass = id == QLatin1String("fitem") ? projectClass(*t.company, cls) : QString();
    if (id != QLatin1String("fitem") && !cls.trimmed().isEmpty())
        throw DbError(30, QStringLiteral("只有项目权限有项目大类 (--class)"));
    // For an account this is the list as it stands now; sub-accounts opened later get no row from
    // this grant.
    const QStringList records = recordsOf(s, *t.company, k, c, klass);
    int n = 0;
    DbTransaction tx(*t.company);
    for (const QString& r : records) {
        // One row per operator and record: a new grant replaces the mode of an old one.
        t.company->Execute(QStringLiteral("DELETE FROM aa_holdauth WHERE lower(cBusObId) = ? AND isUserGroup = 0 AND cUserId = ? "
                                          "AND cACCode = ? AND COALESCE(cClassCode, '') = COALESCE(?, '')"),
                           {id, userId, r, klass});
        // Kinds without a class store NULL in cClassCode. SQL's = does not match NULL, which is
        // why the delete above compares through COALESCE.
        t.company->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cClassCode, cFuncId, IsDefault) "
                                          "VALUES (?, 0, ?, ?, ?, ?, 0)"),
                           {id, userId, r, klass.isEmpty() ? QVariant() : QVariant(klass), m});
        // Counts records reached, replaced rows included: repeating a grant on an account with two
        // sub-accounts returns 3 again.
        ++n;
    }
    tx.commit();
    return n;
}

int revokeDataRight(const DbSettings& s, const QString& acc, int year, const QString& userId, const QString& kind,
                    const QString& code, const QString& cls)
{
    const KindInfo& k = kindInfo(kind);
    const QString id = QLatin1String(k.kind);
    CompanyTarget t = openTarget(s, acc, year, userId);
    const QString c = id == QLatin1String("user") ? code.trimmed() : foldWidth(code).trimmed();
    const QString klass = id == QLatin1String("fitem") ? projectClass(*t.company, cls) : QString();
    if (id != QLatin1String("fitem") && !cls.trimmed().isEmpty())
        throw DbError(30, QStringLiteral("只有项目权限有项目大类 (--class)"));
    // Resolves the code as the grant does, so revoking an account also reaches its sub-accounts,
    // and a code that is not in its archive throws 31.
    const QStringList records = recordsOf(s, *t.company, k, c, klass);
    int n = 0;
    DbTransaction tx(*t.company);
    // Adds up the rows deleted, whatever their mode, so records the operator had no right to add
    // 0.
    for (const QString& r : records)
        n += t.company->Execute(QStringLiteral("DELETE FROM aa_holdauth WHERE lower(cBusObId) = ? AND isUserGroup = 0 AND cUserId = ? "
                                               "AND cACCode = ? AND COALESCE(cClassCode, '') = COALESCE(?, '')"),
                                {id, userId, r, klass});
    tx.commit();
    return n;
}

void setAmountCeilings(const DbSettings& s, const QString& acc, int year, const QString& account,
                       const QList<std::optional<Money>>& ceilings)
{
    const QString a = foldWidth(account).trimmed();
    // These checks run before a database is opened. Ceilings must be above zero and rise strictly,
    // and gaps may stand only at the end: {1000, 5000, none} passes, {1000, none, 5000} fails at
    // level 3 and {1000, 1000} at level 2.
    if (ceilings.isEmpty() || ceilings.size() > 6) throw DbError(32, QStringLiteral("金额级别应有 1 至 6 个上限"));
    if (!ceilings[0]) throw DbError(32, QStringLiteral("第 1 级的上限不能空"));
    std::optional<Money> last;
    bool open = false;
    for (int i = 0; i < ceilings.size(); ++i) {
        const auto& c = ceilings[i];
        if (!c) {
            open = true;
            continue;
        }
        if (open) throw DbError(32, QStringLiteral("第 %1 级有上限, 它前面的级别却没有").arg(i + 1));
        if (*c <= Money()) throw DbError(32, QStringLiteral("第 %1 级的上限应大于 0").arg(i + 1));
        // No gap can precede this point, so last belongs to the level just before, which is number
        // i when counted from 1.
        if (last && *c <= *last) throw DbError(32, QStringLiteral("第 %1 级的上限应大于第 %2 级的").arg(i + 1).arg(i));
        last = c;
    }
    CompanyTarget t = openTarget(s, acc, year, QString());
    if (a.isEmpty() || t.company->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ?"), {a}).toInt() == 0)
        throw DbError(31, QStringLiteral("科目 %1 不存在").arg(account));
    DbTransaction tx(*t.company);
    // Delete and insert share the transaction, so the account's old ceilings are replaced as a
    // whole rather than merged with the new ones.
    t.company->Execute(QStringLiteral("DELETE FROM AA_AuthLevel WHERE cKey = ? AND cItem = ?"), {kCodeKey, a});
    QVariantList values{kCodeKey, a};
    // Fills all six columns whatever the list's length: {1000, 5000} leaves FLevel3 to FLevel6
    // NULL. The size test must come first, as it guards the index.
    for (int i = 0; i < 6; ++i)
        values << (i < ceilings.size() && ceilings[i] ? ceilings[i]->toDb() : QVariant());
    t.company->Execute(QStringLiteral("INSERT INTO AA_AuthLevel (cKey, cItem, FLevel1, FLevel2, FLevel3, FLevel4, FLevel5, FLevel6) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
    tx.commit();
}

void removeAmountCeilings(const DbSettings& s, const QString& acc, int year, const QString& account)
{
    const QString a = foldWidth(account).trimmed();
    CompanyTarget t = openTarget(s, acc, year, QString());
    // The account is not looked up in code, so ceilings can be removed even after the account
    // itself is gone. A single statement needs no transaction of its own.
    if (t.company->Execute(QStringLiteral("DELETE FROM AA_AuthLevel WHERE cKey = ? AND cItem = ?"), {kCodeKey, a}) == 0)
        throw DbError(31, QStringLiteral("科目 %1 没有金额级别").arg(account));
}

void grantAmountLevel(const DbSettings& s, const QString& acc, int year, const QString& userId, int level)
{
    if (level < 1 || level > 6) throw DbError(33, QStringLiteral("金额级别应是 1 至 6"));
    CompanyTarget t = openTarget(s, acc, year, userId);
    DbTransaction tx(*t.company);
    // An operator has one level under this key, not one per account, so the old row goes before
    // the new one is written.
    t.company->Execute(QStringLiteral("DELETE FROM AA_HoldLevel WHERE cKey = ? AND cUserID = ?"), {kCodeKey, userId});
    t.company->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES (?, ?, ?)"), {kCodeKey, userId, level});
    tx.commit();
}

void revokeAmountLevel(const DbSettings& s, const QString& acc, int year, const QString& userId, bool uncontrolled)
{
    CompanyTarget t = openTarget(s, acc, year, userId);
    DbTransaction tx(*t.company);
    t.company->Execute(QStringLiteral("DELETE FROM AA_HoldLevel WHERE cKey = ? AND cUserID = ?"), {kCodeKey, userId});
    // With uncontrolled set the operator is left without a row; otherwise a row with level 0
    // remains. grantAmountLevel accepts 1 to 6, so a 0 cannot come from a grant.
    if (!uncontrolled)
        t.company->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES (?, ?, 0)"), {kCodeKey, userId});
    tx.commit();
}

} // namespace gl::schema

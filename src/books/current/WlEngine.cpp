#include "books/current/WlEngine.h"
#include "books/current/WlLists.h"

#include "books/chrono/XszEngine.h"
#include "books/frame/DigestDisp.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace gl::books::current {

// ---- kinds ----

bool isWlKind(int kind)
{
    const int u = kind % 10, t = kind / 10;
    if (t < 0 || t > 3 || u < 1) return false;
    return t >= 2 ? u <= 9 : u <= 8;
}
bool isBalanceKind(int kind) { return isWlKind(kind) && kind < 20; }
WlSide sideOf(int kind) { return (kind / 10) % 2 == 1 ? WlSide::Supplier : WlSide::Customer; }
WlView viewOf(int kind) { return WlView(kind % 10); }
QString sideWord(WlSide s) { return s == WlSide::Customer ? QStringLiteral("客户") : QStringLiteral("供应商"); }

QString wlTitle(int kind)
{
    if (!isWlKind(kind)) return {};
    static const char* const kBalance[] = {"", "科目余额表", "余额表", "三栏余额表", "部门余额表", "项目余额表",
                                           "业务员余额表", "分类余额表", "地区分类余额表"};
    static const char* const kDetail[] = {"", "科目明细账", "明细账", "三栏明细账", "部门明细账", "项目明细账",
                                          "业务员明细账", "分类明细账", "地区分类明细账", "多栏明细账"};
    const int u = kind % 10;
    return sideWord(sideOf(kind)) + QString::fromUtf8(isBalanceKind(kind) ? kBalance[u] : kDetail[u]);
}

QString wlFunctionId(int kind)
{
    if (!isWlKind(kind)) return {};
    const QString side = sideOf(kind) == WlSide::Customer ? QStringLiteral("GL16") : QStringLiteral("GL17");
    const QString group = isBalanceKind(kind) ? QStringLiteral("01") : QStringLiteral("02");
    return side + group + QStringLiteral("0%1").arg(kind % 10);
}

int wlHelpId(int kind)
{
    if (!isWlKind(kind)) return 0;
    const bool cus = sideOf(kind) == WlSide::Customer;
    const int u = kind % 10;
    // By view (account, unit, three-column, department, project, salesperson, class, district
    // and, for the detail ledgers, multi-column): customer / supplier topics.
    static const int kBalance[][2] = {{0, 0}, {90200096, 90200050}, {90200403, 90200063}, {90200099, 90200053}, {90200087, 90200041},
                                      {90200104, 90200060}, {90200402, 90200062}, {90200094, 90200048}, {90200090, 90200044}};
    static const int kDetail[][2] = {{0, 0}, {90200095, 90200049}, {90200097, 90200051}, {90200098, 90200052}, {90200086, 90200040},
                                     {90200103, 90200059}, {90200105, 90200061}, {90200093, 90200047}, {90200089, 90200043},
                                     {90200091, 90200045}};
    return isBalanceKind(kind) ? kBalance[u][cus ? 0 : 1] : kDetail[u][cus ? 0 : 1];
}

int balanceKindOf(int detailKind) { return isWlKind(detailKind) && detailKind >= 20 && detailKind % 10 != 9 ? detailKind - 20 : 0; }
int detailKindOf(int balanceKind) { return isBalanceKind(balanceKind) ? balanceKind + 20 : 0; }

WlRole classRoleOf(WlView v)
{
    switch (v) {
    case wlAccount: return WlRole::Account;
    case wlUnit: return WlRole::Unit;
    case wlThreeCol: return WlRole::Period;
    case wlDept: return WlRole::Dept;
    case wlProject: return WlRole::Project;
    case wlSalesperson: return WlRole::Salesperson;
    case wlClass: return WlRole::UnitClass;
    case wlDistrict: return WlRole::District;
    default: return WlRole::Account;
    }
}

WlRole detailRoleOf(WlView v) { return v == wlUnit ? WlRole::Account : WlRole::Unit; }

WlRole wlClassRole(const WlCond& c) { return c.groupBy ? *c.groupBy : classRoleOf(viewOf(c.kind)); }
WlRole wlDetailRole(const WlCond& c) { return c.detailBy ? *c.detailBy : detailRoleOf(viewOf(c.kind)); }

namespace {
// Whether a view lets its condition group by g with detail d: the department and project views
// by the unit with their item as detail or the other way round; the class and district views
// with 科目 or the unit as detail; every view its own pair.
bool wlRolesAllowed(WlView v, WlRole g, WlRole d)
{
    if (g == classRoleOf(v) && d == detailRoleOf(v)) return true;
    switch (v) {
    case wlDept: return g == WlRole::Unit && d == WlRole::Dept;
    case wlProject: return g == WlRole::Unit && d == WlRole::Project;
    case wlClass:
    case wlDistrict: return g == classRoleOf(v) && (d == WlRole::Account || d == WlRole::Unit);
    default: return false;
    }
}
} // namespace

QString roleCaption(WlRole r, WlSide s)
{
    switch (r) {
    case WlRole::Account: return QStringLiteral("科目");
    case WlRole::Unit: return sideWord(s);
    case WlRole::Dept: return QStringLiteral("部门");
    case WlRole::Project: return QStringLiteral("项目");
    case WlRole::Salesperson: return QStringLiteral("业务员");
    case WlRole::UnitClass: return sideWord(s) + QStringLiteral("分类");
    case WlRole::District: return QStringLiteral("地区分类");
    case WlRole::Period: return QStringLiteral("月份");
    }
    return {};
}

QString WlCond::checkText() const
{
    if (!isWlKind(kind)) return QStringLiteral("账簿种类不合法！");
    // The detail ledgers may start from the opening entry (month 0: the opening items as lines).
    if (monthFrom < (isBalanceKind(kind) ? 1 : 0) || monthTo > 12 || monthFrom > monthTo) return QStringLiteral("起始月份不能大于截止月份！");
    const WlView v = viewOf(kind);
    if (v == wlMultiCol && account.trimmed().isEmpty()) return QStringLiteral("请选择科目！");
    if ((v == wlThreeCol || v == wlMultiCol) && unit.trimmed().isEmpty()) return QStringLiteral("请选择") + sideWord(sideOf(kind)) + QStringLiteral("！");
    if (v == wlProject && itemClass.trimmed().isEmpty()) return QStringLiteral("请选择项目大类！");
    if (balanceFrom && balanceTo && *balanceFrom > *balanceTo) return QStringLiteral("余额区间输入错误，后者必须大于前者！");
    if (direction < 0 || direction > 2) return QStringLiteral("余额方向不合法！");
    if ((groupBy || detailBy) && !wlRolesAllowed(viewOf(kind), wlClassRole(*this), wlDetailRole(*this)))
        return QStringLiteral("明细对象不合法！");
    return {};
}

bool wlAllZero(const WlFigures& f)
{
    for (const Money& m : {f.mb, f.md, f.mc, f.sd, f.sc, f.me, f.mb_f, f.md_f, f.mc_f, f.sd_f, f.sc_f, f.me_f})
        if (!m.isZero()) return false;
    for (double d : {f.nb, f.nd, f.nc, f.sd_s, f.sc_s, f.ne})
        if (d != 0) return false;
    return true;
}

bool IsWlClassed(SysObject& sys, int cusOrSup)
{
    const QVariant v = sys.AccConn()->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'AA' AND cID = ?"),
                                             {cusOrSup == 0 ? QStringLiteral("40") : QStringLiteral("41")});
    return v.isValid() && v.toString().trimmed().toLower() == QLatin1String("true");
}

QString dirText(const Money& m)
{
    // As the amount shows: what rounds to 0.00 is level.
    const Money r = m.rounded(2);
    if (r.isZero()) return QStringLiteral("平");
    return r.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
}

QString wlMoneyText(const Money& m) { return m.rounded(2).isZero() ? QString() : m.toString(2, true); }

// ---- statements ----

namespace {

QString wlUnitColumn(WlSide s) { return s == WlSide::Customer ? QStringLiteral("ccus_id") : QStringLiteral("csup_id"); }

// The project table of a class: "fitemss" + class, checked against the class list.
QString wlProjectTable(DbConnection& c, const QString& cls)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{1,2}$"));
    if (!re.match(cls).hasMatch() || !c.scalar(QStringLiteral("SELECT citem_class FROM fitem WHERE citem_class = ?"), {cls}).isValid())
        throw std::invalid_argument("unknown project class");
    return QStringLiteral("fitemss") + cls;
}

// Key expression of a role on table alias t (class and district on the unit views).
QString wlKeyExpr(WlRole r, WlSide s)
{
    switch (r) {
    case WlRole::Account: return QStringLiteral("t.ccode");
    case WlRole::Unit: return QStringLiteral("t.") + wlUnitColumn(s);
    case WlRole::Dept: return QStringLiteral("t.cdept_id");
    case WlRole::Project: return QStringLiteral("t.citem_id");
    case WlRole::Salesperson: return QStringLiteral("t.cname");
    case WlRole::UnitClass: return QStringLiteral("t.cDwCCode");
    case WlRole::District: return QStringLiteral("t.cDwDCode");
    case WlRole::Period: return QStringLiteral("t.iperiod");
    }
    return {};
}

struct WlStatement {
    QString from;   // table with its joins
    QString where;  // conditions (without WHERE)
    QVariantList params;
};

// The chart's flags an account of the side and view must carry (on alias code).
QStringList wlAccountFlags(const WlCond& c)
{
    const WlView view = viewOf(c.kind);
    QStringList f;
    f << (sideOf(c.kind) == WlSide::Customer ? QStringLiteral("code.bcus = 1") : QStringLiteral("code.bsup = 1"));
    if (view == wlDept) f << QStringLiteral("code.bdept = 1");
    if (view == wlProject) f << QStringLiteral("code.bitem = 1");
    return f;
}

// Table t (GL_accass or GL_accvouch) with the code archive and the unit archive, the
// conditions of the side, view and condition, and the operator's rights. With accountList
// and no join, the accounts are bound: those given, or else read from the chart.
WlStatement wlStatement(SysObject& sys, const WlCond& c, const QString& table, bool rights, bool codeJoin = true,
                        bool accountList = true, const QStringList* accounts = nullptr)
{
    const WlSide side = sideOf(c.kind);
    const WlView view = viewOf(c.kind);
    const QString unitCol = QStringLiteral("t.") + wlUnitColumn(side);
    WlStatement s;
    // Where a key or condition reads the unit's class or district, the unit views stand for
    // the balances and the lines: they carry both beside the table's columns.
    const bool byArchive = view == wlClass || view == wlDistrict || !c.unitClass.trimmed().isEmpty() || !c.district.trimmed().isEmpty();
    QString source = table;
    if (byArchive) {
        const bool lines = table.compare(QLatin1String("GL_accvouch"), Qt::CaseInsensitive) == 0;
        source = QStringLiteral("Ap_Gl") + (lines ? QStringLiteral("Detail") : QStringLiteral("Sum"))
                 + (side == WlSide::Customer ? QStringLiteral("Cust") : QStringLiteral("Vend"));
    }
    // Without the join the account conditions read the chart once (a grouped read of the
    // balances then stays one pass over them), as bound accounts or as a sub-select; the
    // caller gates foreign and quantity sums.
    s.from = source + (codeJoin ? QStringLiteral(" t INNER JOIN code ON code.ccode = t.ccode") : QStringLiteral(" t"));
    QStringList w;
    const QStringList codeFlags = wlAccountFlags(c);
    w << unitCol + QStringLiteral(" IS NOT NULL");
    const WlRole r1 = wlClassRole(c), r2 = wlDetailRole(c);
    for (WlRole r : {r1, r2})
        if (r != WlRole::Period) w << wlKeyExpr(r, side) + QStringLiteral(" IS NOT NULL");
    if (view == wlProject) {
        w << QStringLiteral("t.citem_class = ?");
        s.params << c.itemClass.trimmed();
    }
    if (codeJoin) {
        w += codeFlags;
    } else if (accountList) {
        // The accounts as bound values: a plain test on the row, no join or sub-select the
        // server could plan around.
        QStringList marks;
        const auto bind = [&](const QString& code) {
            marks << QStringLiteral("?");
            s.params << code;
        };
        if (accounts) {
            for (const QString& code : *accounts) bind(code);
        } else {
            DbConnection& db = *sys.AccConn();
            for (DbQuery q = db.query(QStringLiteral("SELECT code.ccode FROM code WHERE %1").arg(codeFlags.join(QStringLiteral(" AND ")))); q.next();)
                bind(q.value(0).toString());
        }
        w << (marks.isEmpty() ? QStringLiteral("1 = 2") : QStringLiteral("t.ccode IN (%1)").arg(marks.join(QLatin1Char(','))));
    } else {
        w << QStringLiteral("t.ccode IN (SELECT code.ccode FROM code WHERE %1)").arg(codeFlags.join(QStringLiteral(" AND ")));
    }
    auto prefix = [&](const QString& col, const QString& code) {
        if (code.trimmed().isEmpty()) return;
        w << QStringLiteral("(%1 = ? OR %1 LIKE ? ESCAPE '!')").arg(col);
        s.params << code.trimmed() << likeEscape(code.trimmed()) + QLatin1Char('%');
    };
    const QString acc = c.account.trimmed();
    if (!acc.isEmpty()) {
        if (sys.KmField(acc, 29).toBool()) {
            w << QStringLiteral("t.ccode = ?");
            s.params << acc;
        } else {
            w << QStringLiteral("t.ccode LIKE ? ESCAPE '!'");
            s.params << likeEscape(acc) + QLatin1Char('%');
        }
    }
    if (!c.unitFrom.trimmed().isEmpty()) {
        w << unitCol + QStringLiteral(" >= ?");
        s.params << c.unitFrom.trimmed();
    }
    if (!c.unitTo.trimmed().isEmpty()) {
        // The upper code keeps the codes that begin with it.
        w << QStringLiteral("(%1 <= ? OR %1 LIKE ? ESCAPE '!')").arg(unitCol);
        s.params << c.unitTo.trimmed() << likeEscape(c.unitTo.trimmed()) + QLatin1Char('%');
    }
    if (!c.unit.trimmed().isEmpty()) {
        w << unitCol + QStringLiteral(" = ?");
        s.params << c.unit.trimmed();
    }
    prefix(QStringLiteral("t.cdept_id"), c.dept);
    // A code range: from the lower code; to the upper code and the codes that begin with it.
    auto range = [&](const QString& col, const QString& from, const QString& to) {
        if (!from.trimmed().isEmpty()) {
            w << col + QStringLiteral(" >= ?");
            s.params << from.trimmed();
        }
        if (!to.trimmed().isEmpty()) {
            w << QStringLiteral("(%1 <= ? OR %1 LIKE ? ESCAPE '!')").arg(col);
            s.params << to.trimmed() << likeEscape(to.trimmed()) + QLatin1Char('%');
        }
    };
    range(QStringLiteral("t.cdept_id"), c.deptFrom, c.deptTo);
    range(QStringLiteral("t.citem_id"), c.itemFrom, c.itemTo);
    if (!c.accounts.isEmpty()) {
        QStringList marks;
        for (const QString& a : c.accounts) {
            marks << QStringLiteral("?");
            s.params << a.trimmed();
        }
        w << QStringLiteral("t.ccode IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (!c.item.trimmed().isEmpty()) {
        w << QStringLiteral("t.citem_id = ?");
        s.params << c.item.trimmed();
    }
    if (!c.salesperson.trimmed().isEmpty()) {
        w << QStringLiteral("t.cname = ?");
        s.params << c.salesperson.trimmed();
    }
    prefix(wlKeyExpr(WlRole::UnitClass, side), c.unitClass);
    prefix(wlKeyExpr(WlRole::District, side), c.district);
    if (rights) {
        const QString itemClass = view == wlProject ? c.itemClass.trimmed() : QString();
        for (const auto& [field, q] : chrono::XszSessionRights(sys, itemClass)) {
            if (field == QLatin1String("ccus_id") && side != WlSide::Customer) continue;
            if (field == QLatin1String("csup_id") && side != WlSide::Supplier) continue;
            if (field == QLatin1String("citem_id") && view != wlProject) continue;
            if (q.none) {
                w << (field == QLatin1String("ccode") ? QStringLiteral("1 = 2") : QStringLiteral("(t.%1 IS NULL OR t.%1 = '')").arg(field));
            } else if (!q.sql.isEmpty()) {
                // A line without the key (a customer account without departments) is not
                // under that key's rights.
                w << QStringLiteral("(t.%1 IS NULL OR t.%1 = '' OR t.%1 IN (%2))").arg(field, q.sql);
                s.params += q.params;
            }
        }
    }
    // A test written twice (a key that is also a condition's column) is made once; only tests
    // without bound values, so the values stay in step.
    QStringList once;
    for (const QString& t : w)
        if (t.contains(QLatin1Char('?')) || !once.contains(t)) once << t;
    w = once;
    s.where = w.join(QStringLiteral(" AND "));
    return s;
}

// Sums of one statement. Posted (GL_accass): opening of month p1 and closing of month p2 by
// their directions. Lines: opening the lines before p1 (period 0 opening items included).
// foreign / quantity false: no account read keeps a currency / unit, and those sums are
// written as 0 in their places (the reader skips them for such accounts anyway).
QString wlFigureList(int p1, int p2, bool posted, bool gated = true, bool fromMonthOne = false, bool foreign = true,
                     bool quantity = true)
{
    const QString P1 = QString::number(p1), P2 = QString::number(p2);
    QStringList parts;
    auto one = [&](const QString& b, const QString& d, const QString& c, const QString& e, const QString& suffix, const QString& test) {
        if ((suffix == QLatin1String("_f") && !foreign) || (suffix == QLatin1String("_s") && !quantity)) {
            for (const char* n : {"bb", "ee", "dd", "cc", "sd", "sc"})
                if (posted || qstrcmp(n, "ee") != 0) parts << QStringLiteral("0 AS %1%2").arg(QLatin1String(n), suffix);
            return;
        }
        auto wrap = [&](const QString& x) {
            return test.isEmpty() || !gated ? x : QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE %2 END").arg(test, x);
        };
        if (posted) {
            parts << QStringLiteral("SUM(%1) AS bb%2")
                         .arg(wrap(QStringLiteral("CASE WHEN t.iperiod = %1 THEN (CASE WHEN COALESCE(t.cbegind_c,'') <> '贷' THEN t.%2 ELSE -t.%2 END) ELSE 0 END")
                                       .arg(P1, b)),
                              suffix);
            parts << QStringLiteral("SUM(%1) AS ee%2")
                         .arg(wrap(QStringLiteral("CASE WHEN t.iperiod = %1 THEN (CASE WHEN COALESCE(t.cendd_c,'') <> '贷' THEN t.%2 ELSE -t.%2 END) ELSE 0 END")
                                       .arg(P2, e)),
                              suffix);
        } else {
            parts << QStringLiteral("SUM(%1) AS bb%2").arg(wrap(QStringLiteral("CASE WHEN t.iperiod < %1 THEN t.%2 - t.%3 ELSE 0 END").arg(P1, d, c)), suffix);
        }
        // Rows that all lie in months 1 and later need no month test for the sums from month 1.
        auto from = [&](int month, const QString& col) {
            return fromMonthOne && month <= 1 ? QStringLiteral("t.") + col
                                              : QStringLiteral("CASE WHEN t.iperiod >= %1 THEN t.%2 ELSE 0 END").arg(month).arg(col);
        };
        parts << QStringLiteral("SUM(%1) AS dd%2").arg(wrap(from(p1, d)), suffix);
        parts << QStringLiteral("SUM(%1) AS cc%2").arg(wrap(from(p1, c)), suffix);
        parts << QStringLiteral("SUM(%1) AS sd%2").arg(wrap(from(1, d)), suffix);
        parts << QStringLiteral("SUM(%1) AS sc%2").arg(wrap(from(1, c)), suffix);
    };
    one(QStringLiteral("mb"), QStringLiteral("md"), QStringLiteral("mc"), QStringLiteral("me"), QString(), QString());
    one(QStringLiteral("mb_f"), QStringLiteral("md_f"), QStringLiteral("mc_f"), QStringLiteral("me_f"), QStringLiteral("_f"), QStringLiteral("code.cexch_name"));
    one(QStringLiteral("nb_s"), QStringLiteral("nd_s"), QStringLiteral("nc_s"), QStringLiteral("ne_s"), QStringLiteral("_s"), QStringLiteral("code.cmeasure"));
    return parts.join(QStringLiteral(", "));
}


// Names of the codes of a role, read once per load, kept in code order and found by halving.
class WlNames {
public:
    // only: the one unit of a book of one unit (its name alone is read).
    WlNames(SysObject& sys, WlRole role, WlSide side, const QString& itemClass, const QString& only = QString()) : role_(role)
    {
        if (role == WlRole::Project)
            names_ = wlReadCodes(sys, QStringLiteral("SELECT citemcode, citemname FROM %1").arg(wlProjectTable(*sys.AccConn(), itemClass.trimmed())));
        else if (role != WlRole::Salesperson && role != WlRole::Period)
            names_ = wlArchiveCodes(sys, role, side, {}, {}, role == WlRole::Unit ? only : QString());
    }
    QString name(const QString& code) const
    {
        if (role_ == WlRole::Salesperson) return code;
        if (role_ == WlRole::Period) return QStringLiteral("%1月").arg(code.toInt());
        // Of codes equal once trimmed, the one read last names it.
        const auto it = std::upper_bound(names_.begin(), names_.end(), code, [](const QString& k, const auto& e) { return wlCodeLess(k, e.first); });
        return it != names_.begin() && (it - 1)->first == code ? (it - 1)->second : QString();
    }

private:
    WlRole role_;
    QList<std::pair<QString, QString>> names_;
};

void wlCheck(const WlCond& c)
{
    const QString why = c.checkText();
    if (!why.isEmpty()) throw std::invalid_argument(why.toStdString());
}

// Rows read forward. Typed straight from the database library, with no value object per
// column, and a text equal to the same column's last one is not decoded again: Scan for a read
// nothing else interrupts, Stream for one that name look-ups run alongside (PostgreSQL reads
// it through a cursor), Screen for a short one they run alongside (PostgreSQL takes it whole
// in one exchange). value() gives a column as the kit's query types it (for the digest
// tails, which format each value by its type).
class WlLineCursor {
    std::unique_ptr<RowScan> scan_;
    std::unique_ptr<RowStream> stream_;
    template <typename F>
    decltype(auto) typed(F&& f) const
    {
        return scan_ ? f(*scan_) : f(*stream_);
    }
    QByteArrayView utf8(int i) const
    {
        return typed([i](auto& r) { return r.utf8(i); });
    }

public:
    enum Mode { Scan, Stream, Screen };
    // plan: how PostgreSQL plans a Stream (for its first rows where an index gives its order).
    WlLineCursor(DbConnection& db, const QString& sql, const QVariantList& params, Mode mode,
                 RowStream::Plan plan = RowStream::AllRows)
    {
        if (mode == Scan) scan_ = std::make_unique<RowScan>(db, sql, params);
        else if (mode == Stream) stream_ = std::make_unique<RowStream>(db, sql, params, 4096, plan);
        else stream_ = std::make_unique<RowStream>(db, sql, params, RowStream::Whole);
    }
    bool next()
    {
        return typed([](auto& r) { return r.next(); });
    }
    QString text(int i) const { return QString::fromUtf8(utf8(i)).trimmed(); }
    // A text that mostly repeats the row before (keys, account, voucher type, digest, currency).
    QString key(int i) const
    {
        if (i >= kCached) return text(i);
        const QByteArrayView v = utf8(i);
        if (!lastText_[i].isNull() && v == QByteArrayView(last_[i])) return lastText_[i];
        last_[i] = v.toByteArray();
        lastText_[i] = QString::fromUtf8(v).trimmed();
        return lastText_[i];
    }
    int integer(int i) const { return int(typed([i](auto& r) { return r.int64(i); })); }
    Money money(int i) const { return Money::fromRaw(typed([i](auto& r) { return r.int64(i); })); }
    double real(int i) const
    {
        return typed([i](auto& r) { return r.real(i); });
    }
    QDate date(int i) const
    {
        return typed([i](auto& r) { return r.isNull(i); }) ? QDate() : dateOfDbText(utf8(i));
    }
    QVariant value(int i) const
    {
        return typed([i](auto& r) { return r.value(i); });
    }

private:
    static constexpr int kCached = 16;
    mutable QByteArray last_[kCached];
    mutable QString lastText_[kCached];
};

} // namespace

// ---- balance tables ----

WlBalanceResult LoadWlBalance(SysObject& sys, const WlCond& c, BookStop* stop, bool rights)
{
    wlCheck(c);
    const WlSide side = sideOf(c.kind);
    WlView view = viewOf(c.kind);
    if (view == wlThreeCol || view == wlMultiCol) throw std::invalid_argument("not a balance-table view");
    const WlRole r1 = wlClassRole(c), r2 = wlDetailRole(c);
    DbConnection& db = *sys.AccConn();
    // The grouped rows as read; put in code order and merged after the reads.
    QVector<WlBalanceRow> rows;
    auto merge = [&](const QString& k1, const QString& k2, const WlFigures& f) {
        WlBalanceRow& r = rows.emplace_back();
        r.code1 = k1;
        r.code2 = k2;
        r.f = f;
    };
    const QString k1 = wlKeyExpr(r1, side), k2 = wlKeyExpr(r2, side);
    // Grouped by the account as well: its currency and unit (read once from the chart) decide
    // whether its foreign and quantity sums count.
    const QString keys = QStringLiteral("%1 AS k1, %2 AS k2, t.ccode AS acc").arg(k1, k2);
    // The account is grouped once even when it is a key.
    const QString group = k1 == QLatin1String("t.ccode") || k2 == QLatin1String("t.ccode") ? QStringLiteral(" GROUP BY %1, %2").arg(k1, k2)
                                                                                           : QStringLiteral(" GROUP BY %1, %2, t.ccode").arg(k1, k2);
    // PostgreSQL groups faster with the accounts bound, SQLite with the chart's sub-select.
    const bool accountList = !db.isSqlite();
    // One read of the chart: each account's currency and unit, and the accounts to bind.
    QHash<QString, QPair<bool, bool>> accountKinds; // code -> (has currency, has unit)
    QStringList accounts;
    bool anyForeign = false, anyQuantity = false; // of the accounts the table reads
    for (DbQuery q = db.query(QStringLiteral("SELECT ccode, cexch_name, cmeasure, CASE WHEN %1 THEN 1 ELSE 0 END FROM code")
                                  .arg(wlAccountFlags(c).join(QStringLiteral(" AND "))));
         q.next();) {
        const QPair<bool, bool> kind{!q.value(1).isNull() && !q.value(1).toString().trimmed().isEmpty(),
                                     !q.value(2).isNull() && !q.value(2).toString().trimmed().isEmpty()};
        accountKinds.insert(q.value(0).toString().trimmed(), kind);
        if (q.value(3).toInt() != 1) continue;
        anyForeign = anyForeign || kind.first;
        anyQuantity = anyQuantity || kind.second;
        if (accountList) accounts << q.value(0).toString();
    }
    // One grouped statement read forward-only by position: the keys, then per kind (amount,
    // foreign, quantity) the sums in the order of wlFigureList.
    auto readSums = [&](const QString& sql, const QVariantList& params, bool posted) {
        // The stop test pumps events, and a statement run then would cut a typed read short:
        // it runs before each statement, never during one (the server groups before the first
        // row comes anyway).
        if (stop && stop->stopped()) return;
        const bool period1 = r1 == WlRole::Period;
        const int per = posted ? 6 : 5;
        // Straight from the database library, one row at a time, read to its end.
        for (WlLineCursor q(db, sql, params, WlLineCursor::Scan); q.next();) {
            WlFigures f;
            const QPair<bool, bool> acc = accountKinds.value(q.key(2));
            auto m = [&](int kind, int i) {
                return kind == 1 && !acc.first ? Money() : q.money(3 + kind * per + i);
            };
            auto d = [&](int i) { return acc.second ? q.real(3 + 2 * per + i) : 0.0; };
            int i = 0;
            f.mb = m(0, i); f.mb_f = m(1, i); f.nb = d(i);
            if (posted) {
                ++i;
                f.me = m(0, i); f.me_f = m(1, i); f.ne = d(i);
            }
            ++i;
            f.md = m(0, i); f.md_f = m(1, i); f.nd = d(i);
            ++i;
            f.mc = m(0, i); f.mc_f = m(1, i); f.nc = d(i);
            ++i;
            f.sd = m(0, i); f.sd_f = m(1, i); f.sd_s = d(i);
            ++i;
            f.sc = m(0, i); f.sc_f = m(1, i); f.sc_s = d(i);
            if (!posted) {
                f.me = f.mb + f.md - f.mc;
                f.me_f = f.mb_f + f.md_f - f.mc_f;
                f.ne = f.nb + f.nd - f.nc;
            }
            const QString a = period1 ? QStringLiteral("%1").arg(q.integer(0), 2, 10, QLatin1Char('0')) : q.key(0);
            merge(a, q.key(1), f);
        }
    };
    if (view == wlSalesperson) {
        // Salespersons live on the voucher lines only: the opening items of period 0 and the lines.
        WlStatement s = wlStatement(sys, c, QStringLiteral("GL_accvouch"), rights, false, accountList, &accounts);
        s.where += QStringLiteral(" AND (t.iflag IS NULL OR t.iflag = 2) AND t.iperiod >= 0 AND t.iperiod <= %1").arg(c.monthTo);
        if (!c.includeUnposted) s.where += QStringLiteral(" AND (t.ibook = 1 OR t.iperiod = 0)");
        readSums(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4%5").arg(keys, wlFigureList(c.monthFrom, c.monthTo, false, false, false, anyForeign, anyQuantity), s.from, s.where, group),
                 s.params, false);
    } else {
        for (bool posted : {true, false}) {
            if (!posted && !c.includeUnposted) break;
            WlStatement s = wlStatement(sys, c, posted ? QStringLiteral("GL_accass") : QStringLiteral("GL_accvouch"), rights, false, accountList, &accounts);
            if (posted)
                s.where += QStringLiteral(" AND t.iperiod >= 1 AND t.iperiod <= %1").arg(c.monthTo);
            else
                s.where += QStringLiteral(" AND t.ibook = 0 AND (t.iflag IS NULL OR t.iflag = 2) AND t.iperiod >= 1 AND t.iperiod <= %1").arg(c.monthTo);
            readSums(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4%5").arg(keys, wlFigureList(c.monthFrom, c.monthTo, posted, false, true, anyForeign, anyQuantity), s.from, s.where, group),
                     s.params, posted);
        }
    }
    // Code order, whatever the database's collation: a read that grouped in that order already
    // (SQLite's byte order on the codes) is taken as it comes. Stable, so the sums of a key
    // add up in the order they were read.
    const auto before = [](const WlBalanceRow& a, const WlBalanceRow& b) {
        const int x = QString::compare(a.code1, b.code1);
        return x != 0 ? x < 0 : QString::compare(a.code2, b.code2) < 0;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
    // Rows of one key (its accounts; posted and unposted) merged into the first.
    if (!rows.isEmpty()) {
        qsizetype kept = 0;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (rows[i].code1 == rows[kept].code1 && rows[i].code2 == rows[kept].code2) {
                rows[kept].f.add(rows[i].f);
            } else if (++kept != i) {
                rows[kept] = std::move(rows[i]);
            }
        }
        rows.resize(kept + 1);
    }
    // Balance bounds (closing magnitude) and direction.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const WlBalanceRow& r) {
                                  if (wlAllZero(r.f)) return true;
                                  const Money m = r.f.me;
                                  if (c.direction == 1 && !(m > Money())) return true;
                                  if (c.direction == 2 && !(m < Money())) return true;
                                  if (c.balanceFrom && m.abs() < *c.balanceFrom) return true;
                                  if (c.balanceTo && m.abs() > *c.balanceTo) return true;
                                  return false;
                              }),
               rows.end());
    WlNames n1(sys, r1, side, c.itemClass), n2(sys, r2, side, c.itemClass);
    WlBalanceResult out;
    out.rows.reserve(rows.size() + 2);
    WlFigures total;
    WlFigures group_;
    QString groupCode, groupName;
    auto closeGroup = [&] {
        if (groupCode.isNull()) return;
        if (!c.detailRows) {
            WlBalanceRow r;
            r.code1 = groupCode;
            r.name1 = groupName;
            r.f = group_;
            r.kind = WlRowKind::Summary;
            out.rows << r;
        } else if (c.subtotals) {
            WlBalanceRow r;
            r.code1 = groupCode;
            r.name1 = QStringLiteral("小计：");
            r.f = group_;
            r.kind = WlRowKind::Subtotal;
            out.rows << r;
        }
        group_ = WlFigures();
    };
    // Per-currency totals of the unit table's foreign styles: by the detail account's currency.
    QVector<QPair<QString, WlFigures>> currencies;
    QHash<QString, QString> currencyOf; // account -> its currency, read once per account
    QHash<QString, Money> creditOf;     // unit -> its credit line, read once per unit
    for (WlBalanceRow& r : rows) {
        r.name1 = n1.name(r.code1);
        r.name2 = n2.name(r.code2);
        if (r.code1 != groupCode) {
            closeGroup();
            groupCode = r.code1;
            groupName = r.name1;
        }
        group_.add(r.f);
        total.add(r.f);
        if (c.showCredit) {
            // The credit line of the row's unit (the unit is the class item in the unit view).
            const QString unit = r2 == WlRole::Unit ? r.code2 : (r1 == WlRole::Unit ? r.code1 : QString());
            if (!unit.isEmpty()) {
                auto known = creditOf.find(unit);
                if (known == creditOf.end()) {
                    const QVariant v = db.scalar(side == WlSide::Customer ? QStringLiteral("SELECT iCusCreLine FROM customer WHERE cCusCode = ?")
                                                                          : QStringLiteral("SELECT iVenCreLine FROM vendor WHERE cVenCode = ?"),
                                                 {unit});
                    known = creditOf.insert(unit, v.isValid() && !v.isNull() ? Money::fromDb(v) : Money());
                }
                r.credit = known.value();
            }
        }
        if (view == wlUnit) {
            auto known = currencyOf.find(r.code2);
            if (known == currencyOf.end()) known = currencyOf.insert(r.code2, sys.KmField(r.code2, 10).toString().trimmed());
            const QString cur = known.value();
            if (!cur.isEmpty()) {
                auto it = std::find_if(currencies.begin(), currencies.end(), [&](const auto& p) { return p.first == cur; });
                if (it == currencies.end()) currencies.push_back({cur, r.f});
                else it->second.add(r.f);
            }
        }
        if (c.detailRows) out.rows << std::move(r);
    }
    closeGroup();
    if (!rows.isEmpty()) {
        WlBalanceRow t;
        t.name1 = QStringLiteral("合计：");
        t.f = total;
        t.kind = WlRowKind::Total;
        out.rows << t;
        for (const auto& [cur, f] : currencies) {
            WlBalanceRow r;
            r.name1 = QStringLiteral("  ") + cur;
            r.currency = cur;
            r.f = f;
            r.kind = WlRowKind::Currency;
            out.rows << r;
        }
    }
    return out;
}

QVector<WlMonthRow> LoadWlThreeColumn(SysObject& sys, const WlCond& c, bool rights)
{
    wlCheck(c);
    DbConnection& db = *sys.AccConn();
    // Opening of the first month and the sums of each month, posted and (when asked) unposted;
    // months of either source count.
    QMap<int, WlFigures> months;
    WlFigures opening;
    for (bool posted : {true, false}) {
        if (!posted && !c.includeUnposted) break;
        WlStatement s = wlStatement(sys, c, posted ? QStringLiteral("GL_accass") : QStringLiteral("GL_accvouch"), rights);
        if (posted)
            s.where += QStringLiteral(" AND t.iperiod >= 1 AND t.iperiod <= %1").arg(c.monthTo);
        else
            s.where += QStringLiteral(" AND t.ibook = 0 AND (t.iflag IS NULL OR t.iflag = 2) AND t.iperiod >= 1 AND t.iperiod <= %1").arg(c.monthTo);
        // The opening: the same sums over every month as one row.
        DbRecordset o = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(wlFigureList(c.monthFrom, c.monthTo, posted), s.from, s.where),
                                         s.params);
        if (!o.Eof()) {
            WlFigures f = FzYeReadFigures(o, posted);
            WlFigures b;
            b.mb = f.mb; b.mb_f = f.mb_f; b.nb = f.nb;
            opening.add(b);
        }
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT t.iperiod AS p, SUM(t.md) AS md, SUM(t.mc) AS mc,"
                                                         " SUM(CASE WHEN code.cexch_name IS NULL THEN 0 ELSE t.md_f END) AS md_f,"
                                                         " SUM(CASE WHEN code.cexch_name IS NULL THEN 0 ELSE t.mc_f END) AS mc_f,"
                                                         " SUM(CASE WHEN code.cmeasure IS NULL THEN 0 ELSE t.nd_s END) AS nd_s,"
                                                         " SUM(CASE WHEN code.cmeasure IS NULL THEN 0 ELSE t.nc_s END) AS nc_s"
                                                         " FROM %1 WHERE %2 AND t.iperiod >= %3 GROUP BY t.iperiod")
                                              .arg(s.from, s.where)
                                              .arg(c.monthFrom),
                                          s.params);
        for (; !rs.Eof(); rs.MoveNext()) {
            WlFigures& f = months[rs.integer(QStringLiteral("p"))];
            f.md += rs.money(QStringLiteral("md"));
            f.mc += rs.money(QStringLiteral("mc"));
            f.md_f += rs.money(QStringLiteral("md_f"));
            f.mc_f += rs.money(QStringLiteral("mc_f"));
            f.nd += rs.dbl(QStringLiteral("nd_s"));
            f.nc += rs.dbl(QStringLiteral("nc_s"));
        }
    }
    QVector<WlMonthRow> out;
    WlMonthRow first;
    first.f = opening;
    first.f.me = opening.mb;
    first.f.me_f = opening.mb_f;
    first.f.ne = opening.nb;
    out << first;
    Money bal = opening.mb, bal_f = opening.mb_f;
    double bal_s = opening.nb;
    // The year's sums run from the first month of the book.
    WlMonthRow year;
    year.year = true;
    for (auto it = months.begin(); it != months.end(); ++it) {
        if (it.value().md.isZero() && it.value().mc.isZero() && it.value().md_f.isZero() && it.value().mc_f.isZero()
            && it.value().nd == 0 && it.value().nc == 0)
            continue;
        WlMonthRow r;
        r.month = it.key();
        r.f = it.value();
        r.f.mb = bal; r.f.mb_f = bal_f; r.f.nb = bal_s;
        bal += r.f.md - r.f.mc;
        bal_f += r.f.md_f - r.f.mc_f;
        bal_s += r.f.nd - r.f.nc;
        r.f.me = bal; r.f.me_f = bal_f; r.f.ne = bal_s;
        out << r;
        year.month = r.month;
        year.f.md += r.f.md; year.f.mc += r.f.mc;
        year.f.md_f += r.f.md_f; year.f.mc_f += r.f.mc_f;
        year.f.nd += r.f.nd; year.f.nc += r.f.nc;
        out << year;
    }
    return out;
}

// ---- detail ledgers ----

namespace {

// Columns of a line the digest options may add to its digest.
QStringList wlDigestColumns()
{
    QStringList out{QStringLiteral("t.ccode"), QStringLiteral("t.cdept_id"), QStringLiteral("t.cperson_id"), QStringLiteral("t.citem_id"),
                    QStringLiteral("t.ccus_id"), QStringLiteral("t.csup_id"), QStringLiteral("t.csettle"), QStringLiteral("t.cn_id"),
                    QStringLiteral("t.dt_date"), QStringLiteral("t.cname")};
    for (int i = 1; i <= 16; ++i) out << QStringLiteral("t.cDefine%1").arg(i);
    return out;
}

// " COLLATE \"C\"" on a PostgreSQL database whose collation does not already order by bytes.
QString wlBinaryOrder(DbConnection& db)
{
    if (db.isSqlite()) return {};
    const QString coll = db.scalar(QStringLiteral("SELECT datcollate FROM pg_database WHERE datname = current_database()")).toString();
    const QString lower = coll.toLower();
    if (lower == QLatin1String("c") || lower == QLatin1String("posix") || lower.startsWith(QLatin1String("c.")))
        return {};
    return QStringLiteral(" COLLATE \"C\"");
}

} // namespace

struct WlDetailRun::Impl {
    SysObject& sys;
    WlCond c;
    BookStop* stop = nullptr; // of the fetch under way: its progress texts
    WlSide side;
    WlView view;
    bool three;
    WlRole r1, r2;
    std::unique_ptr<WlNames> n1, n2;
    std::optional<WlLineCursor> q;
    bool linesDone = false;
    // The next line not yet taken.
    bool hasPending = false;
    QString pk1, pk2;
    WlDetailRow pending;
    // The pair being written: its lines before the first month make its opening, written
    // before its first line of the months (or alone).
    bool inPair = false;
    bool openingDone = false;
    QString k1, k2, name1, name2;
    Money bal, bal_f;
    double bal_s = 0;
    WlDetailRow sub;
    bool anyLine = false;
    WlDetailRow total;
    bool anyPair = false;
    // Three-column: the month being written and the year's sums.
    int month = -1;
    WlDetailRow monthRow;
    Money yd, yc, ydf, ycf;
    double yqd = 0, yqc = 0;
    bool finished = false;
    bool complete = true;
    int read = 0;
    // Per-currency totals of the unit ledger in the foreign styles.
    bool currencyRows = false;
    QVector<QPair<QString, WlDetailRow>> currencies;
    QString lastCurrency;
    QHash<QString, QString> accountCurrency;
    const clsDigestDisp* digest = nullptr;
    QHash<QString, QPair<bool, bool>> accountKinds; // code -> (has currency, has unit)
    // The read: its statement, and the first screen's limit while that read runs.
    DbConnection* db = nullptr;
    QString sql;
    QVariantList params;
    int firstLimit = 0;
    int taken = 0;
    RowStream::Plan plan = RowStream::AllRows;

    Impl(SysObject& s, const WlCond& cond) : sys(s), c(cond) {}

    QString currencyOfAccount(const QString& acc)
    {
        auto it = accountCurrency.find(acc);
        if (it == accountCurrency.end()) it = accountCurrency.insert(acc, sys.KmField(acc, 10).toString().trimmed());
        return it.value();
    }
    WlDetailRow& currencyEntry(const QString& name)
    {
        for (auto& e : currencies)
            if (e.first == name) return e.second;
        WlDetailRow r;
        r.kind = WlDetailRow::Currency;
        r.currency = name;
        r.digest = QStringLiteral("　　") + name;
        currencies.push_back({name, r});
        return currencies.last().second;
    }

    // Reads the next line into pending; false at the end or when stopped.
    bool readLine(BookStop* stop)
    {
        if (hasPending) return true;
        if (linesDone || !q) return false;
        if (stop && (++read % 256) == 0 && stop->stopped()) {
            complete = false;
            linesDone = true;
            q.reset();
            return false;
        }
        if (!q->next()) {
            q.reset();
            if (firstLimit > 0 && taken == firstLimit) {
                // The first screen's read was full: the rest after it.
                firstLimit = 0;
                QVariantList p = params;
                p << taken;
                q.emplace(*db, sql + QStringLiteral(" OFFSET ?"), p, WlLineCursor::Stream, plan);
                return readLine(stop);
            }
            linesDone = true;
            return false;
        }
        ++taken;
        const WlLineCursor& l = *q;
        pk1 = r1 == WlRole::Period ? QStringLiteral("%1").arg(l.integer(0), 2, 10, QLatin1Char('0')) : l.key(0);
        pk2 = l.key(1);
        WlDetailRow& r = pending;
        r = WlDetailRow();
        r.kind = WlDetailRow::Line;
        r.period = l.integer(2);
        r.md = l.money(9);
        r.mc = l.money(10);
        const QPair<bool, bool> kinds = accountKinds.value(l.key(15));
        if (kinds.first) {
            r.md_f = l.money(11);
            r.mc_f = l.money(12);
        }
        if (kinds.second) {
            r.nd = l.real(13);
            r.nc = l.real(14);
        }
        hasPending = true;
        if (r.period < c.monthFrom) return true; // an opening: figures only
        const QDate d = l.date(3);
        r.month = d.isValid() ? d.month() : 0;
        r.day = d.isValid() ? d.day() : 0;
        r.csign = l.key(4);
        r.ino = l.integer(5);
        r.posted = l.integer(6) == 1;
        r.digest = l.key(7);
        r.currency = l.key(8);
        r.rate = l.real(16);
        if (digest) {
            // The digest with the tails of the items the book's digest options choose.
            LineRow line;
            const QStringList cols = wlDigestColumns();
            for (int i = 0; i < cols.size(); ++i) line.insert(cols[i].mid(2).toLower(), l.value(17 + i));
            line.insert(QStringLiteral("dgst"), r.digest);
            r.digest = digest->AddAssDigestTail(sys, line);
        }
        return true;
    }

    void addLine(WlDetailRow& r)
    {
        bal += r.md - r.mc;
        bal_f += r.md_f - r.mc_f;
        bal_s += r.nd - r.nc;
        r.balance = bal;
        r.balance_f = bal_f;
        r.balance_s = bal_s;
    }

    // The opening row of the pair (when not zero), once.
    void writeOpening(QVector<WlDetailRow>& out)
    {
        if (openingDone) return;
        openingDone = true;
        if (bal.isZero() && bal_f.isZero() && (three || bal_s == 0)) return;
        WlDetailRow r;
        r.kind = WlDetailRow::Opening;
        r.code1 = k1;
        r.name1 = three ? n1->name(k1) : name1;
        r.code2 = k2;
        r.name2 = three ? n2->name(k2) : name2;
        r.digest = c.monthFrom == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
        r.balance = bal;
        r.balance_f = bal_f;
        r.balance_s = bal_s;
        out << r;
        anyPair = true;
        if (currencyRows) {
            const QString cur = currencyOfAccount(r2 == WlRole::Account ? k2 : k1);
            if (!cur.isEmpty()) {
                WlDetailRow& e = currencyEntry(cur);
                e.balance += bal;
                e.balance_f += bal_f;
                e.balance_s += bal_s;
            }
        }
    }

    // The line read, named by its unit, and carried into the running balance.
    WlDetailRow takeLine()
    {
        WlDetailRow r = std::move(pending);
        hasPending = false;
        r.code1 = pk1;
        r.name1 = n1->name(pk1);
        r.code2 = pk2;
        r.name2 = n2->name(pk2);
        addLine(r);
        return r;
    }

    // Three-column: a line or month into the year's sums (amounts, foreign amounts, quantities).
    void addYear(const WlDetailRow& r)
    {
        yd += r.md;
        yc += r.mc;
        ydf += r.md_f;
        ycf += r.mc_f;
        yqd += r.nd;
        yqc += r.nc;
    }

    // Three-column: one unit's running balance through the months.
    bool fetchThree(QVector<WlDetailRow>& out, int n, BookStop* stop)
    {
        const int start = int(out.size());
        if (!inPair) {
            inPair = true;
            k2 = c.unit.trimmed();
        }
        while (int(out.size()) - start < n) {
            const bool have = readLine(stop);
            if (have && pending.period < c.monthFrom) {
                // Before the months: the opening, and months 1 .. on count in the year.
                WlDetailRow r = std::move(pending);
                hasPending = false;
                addLine(r);
                if (r.period > 0) addYear(r);
                continue;
            }
            if (have && pending.period == 0) {
                // From the opening entry: the opening items are lines of their own, in the
                // balance but in no month.
                openingDone = true; // the lines are the opening
                out << takeLine();
                continue;
            }
            if (!complete) return false;
            writeOpening(out);
            if (month >= 0 && (!have || pending.period != month)) {
                monthRow.balance = bal;
                monthRow.balance_f = bal_f;
                monthRow.balance_s = bal_s;
                out << monthRow;
                addYear(monthRow);
                WlDetailRow year;
                year.kind = WlDetailRow::YearTotal;
                year.period = month;
                year.digest = QStringLiteral("本年累计");
                year.md = yd;
                year.mc = yc;
                year.md_f = ydf;
                year.mc_f = ycf;
                year.nd = yqd;
                year.nc = yqc;
                year.balance = bal;
                year.balance_f = bal_f;
                year.balance_s = bal_s;
                out << year;
                month = -1;
            }
            if (!have) return false;
            if (month < 0) {
                month = pending.period;
                monthRow = WlDetailRow();
                monthRow.kind = WlDetailRow::MonthTotal;
                monthRow.period = month;
                monthRow.digest = QStringLiteral("本月合计");
            }
            WlDetailRow r = takeLine();
            monthRow.md += r.md; monthRow.mc += r.mc; monthRow.md_f += r.md_f; monthRow.mc_f += r.mc_f;
            monthRow.nd += r.nd; monthRow.nc += r.nc;
            out << r;
        }
        return true;
    }

    void openPair(const QString& a, const QString& b)
    {
        inPair = true;
        openingDone = false;
        k1 = a;
        k2 = b;
        name1 = n1->name(a);
        name2 = n2->name(b);
        if (stop) stop->say(QStringLiteral("正在处理") + name1 + QStringLiteral("及") + name2 + QStringLiteral("的数据!"));
        bal = Money();
        bal_f = Money();
        bal_s = 0;
        sub = WlDetailRow();
        sub.kind = WlDetailRow::Subtotal;
        sub.code1 = a;
        sub.code2 = b;
        sub.digest = QStringLiteral("小计");
        anyLine = false;
        lastCurrency.clear();
    }
    void closePair(QVector<WlDetailRow>& out)
    {
        if (!inPair) return;
        inPair = false;
        writeOpening(out);
        sub.balance = bal;
        sub.balance_f = bal_f;
        sub.balance_s = bal_s;
        if (anyLine) {
            if (currencyRows && !lastCurrency.isEmpty()) sub.digest = QStringLiteral("小计:") + lastCurrency;
            out << sub;
        }
        total.md += sub.md; total.mc += sub.mc; total.md_f += sub.md_f; total.mc_f += sub.mc_f;
        total.nd += sub.nd; total.nc += sub.nc;
        total.balance += bal; total.balance_f += bal_f; total.balance_s += bal_s;
    }

    // Two-level books: each pair its opening, lines and subtotal in key order, then the total
    // and the currency rows.
    bool fetchPairs(QVector<WlDetailRow>& out, int n, BookStop* stop)
    {
        const int start = int(out.size());
        while (int(out.size()) - start < n) {
            const bool have = readLine(stop);
            if (have && inPair && pk1 == k1 && pk2 == k2) {
                WlDetailRow r = std::move(pending);
                hasPending = false;
                if (r.period < c.monthFrom) {
                    addLine(r); // into the opening
                    continue;
                }
                writeOpening(out);
                r.code1 = k1;
                r.name1 = name1;
                r.code2 = k2;
                r.name2 = name2;
                addLine(r);
                sub.md += r.md; sub.mc += r.mc; sub.md_f += r.md_f; sub.mc_f += r.mc_f; sub.nd += r.nd; sub.nc += r.nc;
                if (currencyRows && !r.currency.isEmpty()) {
                    WlDetailRow& e = currencyEntry(r.currency);
                    e.md += r.md; e.mc += r.mc; e.md_f += r.md_f; e.mc_f += r.mc_f; e.nd += r.nd; e.nc += r.nc;
                    e.balance += r.md - r.mc;
                    e.balance_f += r.md_f - r.mc_f;
                    e.balance_s += r.nd - r.nc;
                    lastCurrency = r.currency;
                }
                anyLine = true;
                anyPair = true;
                out << std::move(r);
                continue;
            }
            if (!complete) return false; // stopped: no subtotal, no total
            closePair(out);
            if (have) {
                openPair(pk1, pk2);
                continue;
            }
            if (anyPair) {
                if (stop) stop->say(QStringLiteral("正在处理合计的数据!"));
                out << total;
                if (currencyRows)
                    for (const auto& e : currencies)
                        if (!e.second.md_f.isZero() || !e.second.mc_f.isZero() || !e.second.balance_f.isZero()) out << e.second;
            }
            return false;
        }
        return true;
    }
};

WlDetailRun::WlDetailRun(SysObject& sys, const WlCond& c, bool rights, const clsDigestDisp* digest, bool cursor,
                         WlDetailShare* share)
    : d(std::make_unique<Impl>(sys, c))
{
    wlCheck(c);
    Impl& m = *d;
    m.digest = digest;
    m.side = sideOf(c.kind);
    m.view = viewOf(c.kind);
    m.three = m.view == wlThreeCol;
    m.r1 = wlClassRole(c);
    m.r2 = wlDetailRole(c);
    m.currencyRows = c.currencyRows && m.view == wlUnit;
    m.total.kind = m.three ? WlDetailRow::YearTotal : WlDetailRow::Total;
    m.total.digest = QStringLiteral("合计：");
    const QString k1 = wlKeyExpr(m.r1, m.side), k2 = wlKeyExpr(m.r2, m.side);
    // Without a join: the lines come in the order of their index, so the first screen needs
    // no sort of the whole book; the account's currency and unit gate its foreign and quantity
    // figures from the chart read once.
    DbConnection& db = *sys.AccConn();
    if (share && !share->read)
        for (DbQuery q = db.query(QStringLiteral("SELECT code.ccode FROM code WHERE %1").arg(wlAccountFlags(c).join(QStringLiteral(" AND "))));
             q.next();)
            share->accounts << q.value(0).toString();
    WlStatement s = wlStatement(sys, c, QStringLiteral("GL_accvouch"), rights, false, true, share ? &share->accounts : nullptr);
    s.where += QStringLiteral(" AND (t.iflag IS NULL OR t.iflag = 2)");
    // Opening items of period 0 are openings whatever their posting mark.
    if (!c.includeUnposted) s.where += QStringLiteral(" AND (t.ibook = 1 OR t.iperiod = 0)");
    if (share && share->read) {
        m.accountKinds = share->accountKinds;
    } else {
        for (DbQuery q = db.query(QStringLiteral("SELECT ccode, cexch_name, cmeasure FROM code")); q.next();)
            m.accountKinds.insert(q.value(0).toString().trimmed(), {!q.value(1).isNull() && !q.value(1).toString().trimmed().isEmpty(),
                                                                    !q.value(2).isNull() && !q.value(2).toString().trimmed().isEmpty()});
    }
    // Names: of the one unit when the book is of one unit.
    m.n1 = std::make_unique<WlNames>(sys, m.r1, m.side, c.itemClass, m.r1 == WlRole::Unit ? c.unit.trimmed() : QString());
    m.n2 = std::make_unique<WlNames>(sys, m.r2, m.side, c.itemClass, m.r2 == WlRole::Unit ? c.unit.trimmed() : QString());

    // The lines from the opening items of period 0 to the last month in key order, then
    // month, date, voucher type, number and line: the lines before the first month of each
    // pair come first and make its opening. Read as the book is shown, never held whole.
    const QString bin = share && share->read ? share->binaryOrder : wlBinaryOrder(db);
    if (share && !share->read) {
        share->accountKinds = m.accountKinds;
        share->binaryOrder = bin;
        share->read = true;
    }
    // The unit ledger's order (unit, account, month, date, ...) is that of the units' book
    // index on the lines themselves: its stream is planned for its first rows, so that
    // PostgreSQL reads along the index instead of sorting the whole book before the first row.
    if (m.r1 == WlRole::Unit && m.r2 == WlRole::Account && bin.isEmpty() && s.from.startsWith(QLatin1String("GL_accvouch ")))
        m.plan = RowStream::FirstRows;
    const QString order = m.three ? QStringLiteral("t.iperiod")
                                  : k1 + bin + QStringLiteral(", ") + k2 + bin + QStringLiteral(", t.iperiod");
    const QString sql = QStringLiteral("SELECT %1 AS k1, %2 AS k2, t.iperiod, t.dbill_date, t.csign, t.ino_id, t.ibook, t.cdigest,"
                                       " t.cexch_name, t.md, t.mc, t.md_f, t.mc_f, t.nd_s, t.nc_s, t.ccode, t.nfrat%7"
                                       " FROM %3 WHERE %4 AND t.iperiod >= 0 AND t.iperiod <= %5"
                                       " ORDER BY %6, t.dbill_date, t.isignseq, t.ino_id, t.inid, t.i_id")
                            .arg(m.three ? QStringLiteral("t.iperiod") : k1, k2, s.from, s.where)
                            .arg(c.monthTo)
                            .arg(order)
                            .arg(digest ? QStringLiteral(", ") + wlDigestColumns().join(QStringLiteral(", ")) : QString());
    // Row by row on both databases, typed, with name look-ups alongside (PostgreSQL reads a
    // cursor); the digest tails take the kit's values of their columns.
    m.db = &db;
    m.sql = sql;
    m.params = s.params;
    if (share) {
        // A book of a batch: held whole, as the print holds it anyway.
        m.q.emplace(db, sql, s.params, WlLineCursor::Screen);
    } else if (cursor && !db.isSqlite()) {
        // PostgreSQL plans a whole read for its total cost (a sort of the book before the
        // first row); a first read of one screen is planned for its first rows, the rest
        // follows from there in the same order.
        m.firstLimit = 64;
        QVariantList p = s.params;
        p << m.firstLimit;
        m.q.emplace(db, sql + QStringLiteral(" LIMIT ?"), p, WlLineCursor::Screen);
    } else {
        m.q.emplace(db, sql, s.params, WlLineCursor::Stream, m.plan);
    }
}

WlDetailRun::~WlDetailRun() = default;

bool WlDetailRun::fetch(QVector<WlDetailRow>& out, int n, BookStop* stop)
{
    Impl& m = *d;
    if (m.finished) return false;
    m.stop = stop;
    const bool more = m.three ? m.fetchThree(out, std::max(1, n), stop) : m.fetchPairs(out, std::max(1, n), stop);
    m.stop = nullptr;
    if (!more) {
        m.finished = true;
        m.q.reset();
    }
    return more;
}

bool WlDetailRun::complete() const { return d->complete; }

WlDetailResult LoadWlDetail(SysObject& sys, const WlCond& c, BookStop* stop, bool rights)
{
    WlDetailRun run(sys, c, rights);
    WlDetailResult out;
    // Read in parts, then moved once into a book of its size: a book grown row by row moves
    // every row again into fresh memory at each growth, which costs more than reading them.
    std::vector<QVector<WlDetailRow>> parts;
    qsizetype total = 0;
    for (bool more = true; more;) {
        QVector<WlDetailRow> part;
        part.reserve(4096 + 64);
        more = run.fetch(part, 4096, stop);
        total += part.size();
        parts.push_back(std::move(part));
    }
    out.rows.reserve(total);
    for (QVector<WlDetailRow>& part : parts) {
        for (WlDetailRow& r : part) out.rows.push_back(std::move(r));
        part = QVector<WlDetailRow>();
    }
    out.complete = run.complete();
    return out;
}

} // namespace gl::books::current

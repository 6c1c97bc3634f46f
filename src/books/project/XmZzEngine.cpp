/*
 * Sums project figures by account, project, department or category and turns them into the rows
 * and columns of a book grid. A query goes through xmFill, which checks it, reads posted balances
 * from GL_accass and, when include is set, unposted voucher lines from GL_accvouch, drops what the
 * operator may not read, and adds up the rest by row key with total rows. XmZzBookRows writes
 * those rows into cells whose positions must match the columns added by XmZzLayout, so the two
 * have to change together. XmSlZzRows builds its month-by-month account from repeated fills for
 * one project. The other functions offer accounts, projects and classes to choose from, work out
 * category grades and test whether a condition has entries.
 */
#include "books/project/XmZzEngine.h"

#include "books/dept/BmEngine.h"
#include "books/frame/CurrencyTotal.h"
#include "books/ledger/ZzEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QRegularExpression>
#include <map>
#include <stdexcept>

namespace gl::books::project {

using deptproj::XmListCol;

namespace {

// What the fill needs to know of an account. fc and qty are derived: a currency name or a unit of
// measure on the account means it keeps foreign amounts or quantities. item and itemClass together
// tell whether it is kept by project, and under which class.
struct XmAccountInfo {
    QString name, engl;
    bool fc = false, qty = false;
    QString itemClass;
    bool item = false;
};

// Reads the whole account table once, so that the fill looks each account up in memory instead of
// asking the database for every row. Codes are trimmed here as they are when figures are read; a
// padded code would otherwise miss its entry.
QHash<QString, XmAccountInfo> xmAccountInfos(DbConnection& db)
{
    QHash<QString, XmAccountInfo> out;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name, ccode_engl, cexch_name, cmeasure, cass_item, bitem FROM code"));
    for (; !rs.Eof(); rs.MoveNext()) {
        XmAccountInfo a;
        a.name = rs.str(QStringLiteral("ccode_name")).trimmed();
        a.engl = rs.str(QStringLiteral("ccode_engl")).trimmed();
        a.fc = !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty();
        a.qty = !rs.str(QStringLiteral("cmeasure")).trimmed().isEmpty();
        a.itemClass = rs.str(QStringLiteral("cass_item")).trimmed();
        a.item = rs.integer(QStringLiteral("bitem")) != 0;
        out.insert(rs.str(QStringLiteral("ccode")).trimmed(), a);
    }
    return out;
}

// A data table checked once and its columns as the catalogue spells them.
struct XmTableCols {
    QString table;
    QStringList cols;
    // The catalogue's spelling of a plain name; "" when unknown.
    QString find(const QString& name) const
    {
        // The result is put into statement text, where a bound parameter cannot stand for a column
        // name. Only a plain name that the catalogue also lists is therefore returned, in the
        // catalogue's spelling whatever the case asked for.
        if (!isPlainName(name)) return QString();
        for (const QString& c : cols)
            if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
        return QString();
    }
    // For columns a statement cannot do without: a missing one raises an error here, before an
    // empty name can leave a hole in the SQL. Columns that may be absent go through find instead.
    QString need(const QString& name) const
    {
        const QString c = find(name);
        if (c.isEmpty()) throw DbError(6, QStringLiteral("字段[%1]不存在").arg(name));
        return c;
    }
};

XmTableCols xmTableCols(DbConnection& db, const QString& table)
{
    // The columns are read under the name dataTable returns, and callers use that same name in
    // their statements, so the column list and the table read belong together.
    XmTableCols t;
    t.table = dataTable(db, table);
    t.cols = db.columns(t.table);
    return t;
}

struct XmItemInfo {
    QString name, category;
};

// Items of a class by code, read through the checked name of the class's table.
QHash<QString, XmItemInfo> xmItems(SysObject& sys, const ItemClassRec& cls)
{
    QHash<QString, XmItemInfo> out;
    DbConnection& db = *sys.AccConn();
    const XmTableCols t = xmTableCols(db, cls.ItemTable);
    const QString table = t.table;
    const QString code = t.need(cls.CodeField), name = t.need(cls.NameField);
    // The category column is optional, unlike code and name. Without it the items carry an empty
    // category, and the category modes of xmFill then place them under no grade.
    const QString cat = t.find(cls.CatField);
    // The fixed aliases xc, xn and xk let the loop read the values without knowing how this class
    // names its fields.
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 AS xc, %2 AS xn%3 FROM %4")
                                          .arg(code, name, cat.isEmpty() ? QString() : QStringLiteral(", %1 AS xk").arg(cat), table));
    for (; !rs.Eof(); rs.MoveNext())
        out.insert(rs.str(QStringLiteral("xc")).trimmed(),
                   {rs.str(QStringLiteral("xn")).trimmed(), cat.isEmpty() ? QString() : rs.str(QStringLiteral("xk")).trimmed()});
    return out;
}

QHash<QString, QString> xmCategoryNames(SysObject& sys, const ItemClassRec& cls)
{
    QHash<QString, QString> out;
    DbConnection& db = *sys.AccConn();
    // A class without a category table gives an empty result rather than an error. The category
    // listing of xmFill skips categories it finds no name for, so it then shows its total row
    // alone.
    if (!isDataTable(db, cls.CatTable)) return out;
    const XmTableCols t = xmTableCols(db, cls.CatTable);
    const QString table = t.table;
    const QString code = t.need(deptproj::XmCatCodeField(cls.Code)), name = t.need(deptproj::XmCatNameField(cls.Code));
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 AS xc, %2 AS xn FROM %3").arg(code, name, table)); !rs.Eof(); rs.MoveNext())
        out.insert(rs.str(QStringLiteral("xc")).trimmed(), rs.str(QStringLiteral("xn")).trimmed());
    return out;
}

// Condition on a code column: a last-grade code exactly, another its whole subtree.
void xmCodeCondition(QString& where, QVariantList& params, const QString& column, const QString& code, bool leaf)
{
    // Values are pushed in the order their question marks are added to the text. Each helper that
    // extends where must keep this, since the parameters are bound by position. Code 12 below last
    // grade gives two values, 12 and 12%, so the code itself and everything under it match.
    if (leaf) {
        where += QStringLiteral(" AND %1 = ?").arg(column);
        params << code;
    } else {
        where += QStringLiteral(" AND (%1 = ? OR %1 LIKE ? ESCAPE '!')").arg(column);
        params << code << likeEscape(code) + QLatin1Char('%');
    }
}

void xmInCondition(QString& where, QVariantList& params, const QString& column, const QStringList& values)
{
    // An empty list means no restriction, not an empty result: the condition is left out and all
    // values pass.
    if (values.isEmpty()) return;
    QStringList marks;
    for (const QString& v : values) {
        marks << QStringLiteral("?");
        params << v.trimmed();
    }
    where += QStringLiteral(" AND %1 IN (%2)").arg(column, marks.join(QLatin1Char(',')));
}

// Figures of a row whose value columns start at first: per group (amount, foreign, quantity)
// opening, period debit, period credit, cumulative debit and credit, and when posted the
// closing; the unposted closing is the opening and the movement.
FzYeFigures xmReadFigures(const DbQuery& r, int first, bool posted, bool fc, bool qty)
{
    // The step between groups depends on the source, as unposted sums have no closing column. With
    // first = 2, posted rows hold amounts from 2, foreign amounts from 8 and quantities from 14;
    // unposted rows hold them from 2, 7 and 12. The order here must stay that of the list from
    // AssFigureSums.
    const int per = posted ? 6 : 5;
    auto m = [&](int g, int i) { return Money::fromDb(r.value(first + g * per + i)); };
    auto n = [&](int g, int i) { return r.value(first + g * per + i).toDouble(); };
    FzYeFigures f;
    f.mb = m(0, 0); f.md = m(0, 1); f.mc = m(0, 2); f.sd = m(0, 3); f.sc = m(0, 4);
    f.me = posted ? m(0, 5) : f.mb + f.md - f.mc;
    // The foreign and quantity groups are in the statement together or not at all, so one of the
    // two flags is enough to read both. Reading on with neither set would go past the last column.
    if (!fc && !qty) return f; // the statement sums neither
    f.mb_f = m(1, 0); f.md_f = m(1, 1); f.mc_f = m(1, 2); f.sd_f = m(1, 3); f.sc_f = m(1, 4);
    f.me_f = posted ? m(1, 5) : f.mb_f + f.md_f - f.mc_f;
    f.nb = n(2, 0); f.nd = n(2, 1); f.nc = n(2, 2); f.sd_s = n(2, 3); f.sc_s = n(2, 4);
    f.ne = posted ? n(2, 5) : f.nb + f.nd - f.nc;
    return f;
}

bool xmDeptIsEnd(SysObject& sys, const QString& dept)
{
    DeptRec d;
    // A department that cannot be found counts as last grade, so its code is matched exactly and
    // not as the start of other codes.
    return !sys.GetDept(dept, d) || d.IsEnd;
}

} // namespace

int XmCatLength(const QString& rule, int grade)
{
    // Adds up the lengths of the first grades in the rule, giving the full code length at that
    // grade. For the rule 2-2-3, grade 1 gives 2, grade 2 gives 4 and grade 3 gives 7. Grade 0
    // gives 0, and a grade past the end gives the full 7 again, which XmCatGradeCount relies on to
    // stop.
    int len = 0, g = 0;
    for (const QString& p : rule.split(QRegularExpression(QStringLiteral("[-,\\s]")), Qt::SkipEmptyParts)) {
        if (g++ >= grade) break;
        len += p.toInt();
    }
    return len;
}

int XmCatGradeCount(const QString& rule)
{
    // Counts on while the next grade still makes the code longer, so a part that is zero or not a
    // number ends the count. The rule 2-2-3 gives 3 and an empty rule gives 0; 20 is the upper
    // bound.
    int grades = 0;
    while (grades < 20 && XmCatLength(rule, grades + 1) > XmCatLength(rule, grades)) ++grades;
    return grades;
}

int XmCatGradeOf(const QString& rule, const QString& category)
{
    // The grade is found by length alone. Under the rule 2-2-3 a code of four characters is grade
    // 2, while one of three characters fits no grade and gives 0.
    const int len = int(category.trimmed().size());
    for (int g = 1, n = XmCatGradeCount(rule); g <= n; ++g)
        if (XmCatLength(rule, g) == len) return g;
    return 0;
}

XmRights XmReadRights(SysObject& sys, const QString& itemClass)
{
    // Returned untouched, r stands for no restriction: that is the outcome when project rights are
    // off, for the master user, for the inventory class, and when the rights on projects are not
    // controlled or cover everything.
    XmRights r;
    // The inventory kept as a project class is under no project rights.
    if (!sys.AccInfo().AssRight || sys.CurUser().IsMaster || deptproj::XmIsInventory(itemClass)) return r;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    if (!auth.IsItemControlled(QStringLiteral("fitem"))) return r;
    const AuthSubQuery q = auth.AuthSql(QStringLiteral("fitem"), itemClass);
    if (q.isUnrestricted()) return r;
    // limited is set before the test for none, so an operator with no project at all gets a
    // limited result with an empty set. Leaving in the other order would return the unrestricted
    // answer.
    r.limited = true;
    if (q.none) return r;
    DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT x.cACCode FROM (") + q.sql + QStringLiteral(") x"), q.params);
    for (; !rs.Eof(); rs.MoveNext()) r.allowed.insert(rs.str(QStringLiteral("cACCode")).trimmed());
    return r;
}

namespace {

// Rows of a query; with chunk (mode 1, last-grade accounts) the rows of each account of the
// chunk, read in one statement, else one list under "".
QHash<QString, QVector<XmZzRow>> xmFill(SysObject& sys, const XmZzQuery& q, const QStringList* chunk, BookStop* stop)
{
    // The test relies on the order of the mode values, with xmKmProjects first and
    // xmCategoryProjects last. A mode added outside that span would be refused here.
    if (q.mode < xmKmProjects || q.mode > xmCategoryProjects) throw std::invalid_argument("unknown project ledger mode");
    // An m2 below 1 or an m1 above 12 needs no test of its own, because each would also break one
    // of these three conditions.
    if (q.m1 < 1 || q.m2 > 12 || q.m1 > q.m2) throw std::invalid_argument("bad period range");
    ItemClassRec cls;
    if (!deptproj::XmGetItemClass(sys, q.itemClass, cls)) throw std::invalid_argument("unknown project class");
    DbConnection& db = *sys.AccConn();
    const QHash<QString, XmAccountInfo> accounts = xmAccountInfos(db);
    const QHash<QString, XmItemInfo> items = xmItems(sys, cls);
    const XmRights rights = XmReadRights(sys, cls.Code);
    const bool byDept = q.mode == xmDeptProjects;
    // Departments the operator may not read are no rows and count in no total.
    const dept::BmDeptRights deptRights = byDept ? dept::BmReadRights(sys) : dept::BmDeptRights();
    // These modes show one account at a time and need it named, unless a chunk supplies the
    // accounts. The comparison with >= again depends on the order of the mode values: department,
    // category and category project modes all count.
    const bool perAccount = q.mode == xmKmProjects || q.mode >= xmDeptProjects;
    if (perAccount && !chunk && q.account.trimmed().isEmpty()) throw std::invalid_argument("no account");

    // Conditions start with AND because they are appended after the period test of the statement
    // below. The same text and parameters serve both tables, so a column used here has to exist in
    // GL_accass and in GL_accvouch.
    QString where = QStringLiteral(" AND citem_class = ? AND citem_id IS NOT NULL");
    QVariantList params{cls.Code};
    // A chunk's parent accounts take the lines of their sub-accounts.
    QStringList chunkParents;
    if (chunk) {
        QStringList leaves;
        for (const QString& a : *chunk) {
            KmPro km;
            (!sys.GetKmPro(a, km) || km.IsEnd ? leaves : chunkParents) << a.trimmed();
        }
        // Last-grade accounts go into one IN list and each parent adds its own LIKE. The parts are
        // joined by OR inside brackets, so that the conditions before and after still apply to all
        // of them. An empty chunk gives a condition that is never true, since no condition at all
        // would read every account.
        QStringList parts;
        if (!leaves.isEmpty()) {
            QStringList marks;
            for (const QString& a : leaves) {
                marks << QStringLiteral("?");
                params << a;
            }
            parts << QStringLiteral("ccode IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        for (const QString& a : chunkParents) {
            parts << QStringLiteral("ccode LIKE ? ESCAPE '!'");
            params << likeEscape(a) + QLatin1Char('%');
        }
        where += parts.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND (%1)").arg(parts.join(QStringLiteral(" OR ")));
    } else if (perAccount) {
        KmPro km;
        const bool leaf = !sys.GetKmPro(q.account, km) || km.IsEnd;
        xmCodeCondition(where, params, QStringLiteral("ccode"), q.account.trimmed(), leaf);
    }
    // The account list and the single project further down apply to the class-wide modes only. In
    // the per-account modes the account condition has already been set above.
    if (q.mode == xmClassAccounts || q.mode == xmClassProjects) xmInCondition(where, params, QStringLiteral("ccode"), q.accounts);
    if ((q.mode == xmClassAccounts || q.mode == xmClassProjects || byDept) && !q.dept.trimmed().isEmpty())
        xmCodeCondition(where, params, QStringLiteral("cdept_id"), q.dept.trimmed(), xmDeptIsEnd(sys, q.dept.trimmed()));
    // The department modes take only lines that have a department and no person on them, in the
    // posted and in the unposted pass alike.
    if (byDept) where += QStringLiteral(" AND cperson_id IS NULL AND cdept_id IS NOT NULL");
    if (q.mode == xmKmProjects || byDept) xmInCondition(where, params, QStringLiteral("citem_id"), q.projects);
    if (q.mode == xmClassAccounts && !q.project.trimmed().isEmpty()) {
        where += QStringLiteral(" AND citem_id = ?");
        params << q.project.trimmed();
    }

    // Figures by account of the chunk ("" without one), then by row key in key order.
    std::map<QString, std::map<QStringList, FzYeFigures>> groups;
    const QHash<QString, QString> categories = q.mode == xmCategories ? xmCategoryNames(sys, cls) : QHash<QString, QString>();
    // Foreign amounts and quantities are summed only when an account of the class keeps them.
    bool anyFc = false, anyQty = false;
    // The test covers all accounts of the class and not just those asked for, so it settles only
    // which columns the statement has. Whether an account's own figures count is decided for each
    // row below.
    for (const XmAccountInfo& a : accounts) {
        if (a.itemClass != cls.Code) continue;
        anyFc = anyFc || a.fc;
        anyQty = anyQty || a.qty;
    }
    // Posted balances first, then unposted lines, added into the same groups. A row key found in
    // both passes becomes one row with the sum of the two.
    for (bool posted : {true, false}) {
        if (!posted && !q.include) break;
        const QString list = deptproj::AssFigureSums(posted, q.m1, q.m2, anyFc, anyQty);
        // Unposted: valid lines not yet posted (the same posted test as the detail ledgers).
        const QString filter = posted ? QString() : QStringLiteral(" AND (ibook IS NULL OR ibook <> 1) AND (iflag IS NULL OR iflag = 2) AND iperiod >= 1");
        const QString keys = byDept ? QStringLiteral("ccode, cdept_id, citem_id") : QStringLiteral("ccode, citem_id");
        // Only the end month limits the rows read; the start month enters through the sums.
        // Earlier periods have to be in the set, because the opening and cumulative figures are
        // built from them.
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE iperiod <= %4%5%6 GROUP BY %1")
                                .arg(keys, list, posted ? QStringLiteral("GL_accass") : QStringLiteral("GL_accvouch"))
                                .arg(q.m2)
                                .arg(where, filter);
        // Read as it streams, by position: ccode, [cdept_id,] citem_id, then the figures.
        DbQuery rs = db.query(sql, params);
        const int first = byDept ? 3 : 2;
        while (rs.next()) {
            // A stop gives back an empty result, dropping the partial sums. Callers can tell it
            // from a query without data, which still returns a total row.
            if (stop && stop->stopped()) return QHash<QString, QVector<XmZzRow>>();
            const QString code = rs.value(0).toString().trimmed(), item = rs.value(first - 1).toString().trimmed();
            // A project the operator may not read is skipped before anything is added, so it is
            // missing from the totals as well as from the rows.
            if (!rights.allows(item)) continue;
            const auto acc = accounts.constFind(code);
            if (acc == accounts.constEnd()) continue;
            // The account listing keeps only accounts that are still marked as project accounts of
            // this class; figures under any other account are left out of that listing.
            if (q.mode == xmClassAccounts && (!acc->item || acc->itemClass != cls.Code)) continue;
            const auto it = items.constFind(item);
            if (it == items.constEnd()) continue; // a project no longer in the archive
            FzYeFigures f = xmReadFigures(rs, first, posted, anyFc, anyQty);
            // The statement sums foreign amounts and quantities for all accounts as soon as one
            // account of the class keeps them. They are cleared here for an account that does not,
            // so they cannot get into a total.
            if (!acc->fc) f.mb_f = f.md_f = f.mc_f = f.sd_f = f.sc_f = f.me_f = Money();
            if (!acc->qty) f.nb = f.nd = f.nc = f.sd_s = f.sc_s = f.ne = 0;
            if (chunk) {
                // The line's own account and each parent of it in the chunk.
                if (chunk->contains(code)) groups[code][{item, it->name}].add(f);
                for (const QString& a : chunkParents)
                    if (a != code && code.startsWith(a)) groups[a][{item, it->name}].add(f);
                // Chunk figures are grouped by project whatever the mode, so the switch below is
                // passed over.
                continue;
            }
            std::map<QStringList, FzYeFigures>& figs = groups[QString()];
            switch (q.mode) {
            case xmClassAccounts: figs[{code, acc->name, acc->engl}].add(f); break;
            case xmDeptProjects: {
                const QString dept = rs.value(1).toString().trimmed();
                DeptRec d;
                // This continue belongs to the row loop, so a department that may not be read or
                // is unknown drops the whole row. In the category case below, continue only moves
                // on to the next grade.
                if (!deptRights.allows(dept) || !sys.GetDept(dept, d)) continue;
                figs[{dept, d.Name, item, it->name}].add(f);
                break;
            }
            case xmCategories: {
                // Each category of the grades asked that holds the project's own category.
                for (int g = q.gradeFrom; g <= q.gradeTo; ++g) {
                    // Under a rule of 2-2 with grades 1 to 2, a project in category 0102 is added
                    // to 01 and to 0102. A project whose category is 01 itself is too short for
                    // grade 2 and counts under 01 alone.
                    const int len = XmCatLength(cls.CatGrades, g);
                    if (len <= 0 || it->category.size() < len) continue;
                    const QString cat = it->category.left(len);
                    if (!categories.contains(cat)) continue;
                    figs[{cat, categories.value(cat)}].add(f);
                }
                break;
            }
            case xmCategoryProjects:
                // The comparison is by prefix, so category 01 also takes the projects of 0102. An
                // empty category lets the projects of every category through.
                if (!it->category.startsWith(q.category.trimmed())) continue;
                figs[{item, it->name}].add(f);
                break;
            default: figs[{item, it->name}].add(f); break;
            }
        }
    }

    auto rowsOf = [&](const std::map<QStringList, FzYeFigures>& figs) {
        QVector<XmZzRow> out;
        FzYeFigures grand;
        // Total marks of the department rows: 0 is a department and project, 1 a department
        // subtotal, 2 a project subtotal and 3 the grand total. XmZzBookRows goes by these marks
        // when it blanks cells, so the numbers must stay the same in both places.
        if (byDept) {
            std::map<QStringList, FzYeFigures> byProject;
            QString dept;
            XmZzRow deptTotal;
            // Writes the subtotal of the department just finished. It runs when the department
            // changes and once more after the loop for the last one; the empty name at the start
            // keeps it from writing a subtotal before the first row.
            auto closeDept = [&] {
                if (!dept.isEmpty()) out.push_back(deptTotal);
            };
            for (const auto& [k, f] : figs) {
                if (k[0] != dept) {
                    closeDept();
                    dept = k[0];
                    deptTotal = XmZzRow{{k[0], k[1], QString(), QStringLiteral("部门小计")}, FzYeFigures(), 1};
                }
                out.push_back({k, f, 0});
                deptTotal.f.add(f);
                byProject[{k[2], k[3]}].add(f);
                // The grand total is added from the detail rows. Taking it from the subtotals
                // would count each figure once by department and once by project.
                grand.add(f);
            }
            closeDept();
            for (const auto& [k, f] : byProject) out.push_back({{QString(), QStringLiteral("项目小计"), k[0], k[1]}, f, 2});
            out.push_back({{QString(), QStringLiteral("合计"), QString(), QStringLiteral("合计")}, grand, 3});
            return out;
        }
        for (const auto& [k, f] : figs) {
            out.push_back({k, f, 0});
            // Categories of several grades: only the coarsest counts in the total.
            if (q.mode != xmCategories || k[0].size() == XmCatLength(cls.CatGrades, q.gradeFrom)) grand.add(f);
        }
        // The total row is added even when there is no other row. XmSlZzRows depends on this: a
        // result of one row means nothing was found.
        XmZzRow total;
        total.total = 1;
        total.keys = QStringList{QString(), QStringLiteral("合计")};
        // Account rows have three keys, with the English name last, so their total gets an empty
        // third one to match.
        if (q.mode == xmClassAccounts) total.keys << QString();
        total.f = grand;
        out.push_back(total);
        return out;
    };
    QHash<QString, QVector<XmZzRow>> out;
    if (chunk) {
        // An account of the chunk without figures still gets an entry, holding its total row
        // alone, so a caller finds a list for each account it asked for.
        for (const QString& a : *chunk) out.insert(a, rowsOf(groups[a]));
    } else {
        out.insert(QString(), rowsOf(groups[QString()]));
    }
    return out;
}

} // namespace

QVector<XmZzRow> FillXmZzRows(SysObject& sys, const XmZzQuery& q, BookStop* stop)
{
    // After a stop the hash has no entry under the empty key, and this gives an empty list without
    // even a total row.
    return xmFill(sys, q, nullptr, stop).value(QString());
}

QHash<QString, QVector<XmZzRow>> FillXmKmZzRows(SysObject& sys, const XmZzQuery& q, const QStringList& accounts, BookStop* stop)
{
    // Works on a copy, because the mode is forced to projects of an account. The account in the
    // query is not used; the chunk takes its place.
    XmZzQuery one = q;
    one.mode = xmKmProjects;
    return xmFill(sys, one, &accounts, stop);
}

QStringList XmAccounts(SysObject& sys, const QString& itemClass, bool leafOnly, bool withDept)
{
    QString sql = QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bitem = 1");
    if (leafOnly) sql += QStringLiteral(" AND bend = 1");
    if (withDept) sql += QStringLiteral(" AND bdept = 1");
    QVariantList params;
    // An empty class lists the project accounts of all classes. Each entry is the code, a blank
    // and the name.
    if (!itemClass.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND cass_item = ?");
        params << itemClass.trimmed();
    }
    QStringList out;
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY ccode"), params); !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

QString XmAccountWhere(SysObject& sys, const QString& code, QVariantList& params)
{
    const QString c = code.trimmed();
    KmPro km;
    // An account that is unknown or of the last grade is matched exactly; another is matched by
    // prefix, which takes in the account itself. The value is appended to params, so the returned
    // text must go into the statement at the matching position.
    if (!sys.GetKmPro(c, km) || km.IsEnd) {
        params << c;
        return QStringLiteral("ccode = ?");
    }
    params << likeEscape(c) + QLatin1Char('%');
    return QStringLiteral("ccode LIKE ? ESCAPE '!'");
}

bool XmHasEntries(SysObject& sys, const XmEntriesQuery& q)
{
    // The neutral first condition lets each later one be appended with AND, whichever of them are
    // present.
    QString where = QStringLiteral("1 = 1");
    QVariantList params;
    if (!q.account.trimmed().isEmpty()) where += QStringLiteral(" AND ") + XmAccountWhere(sys, q.account, params);
    if (!q.itemClass.trimmed().isEmpty()) {
        where += QStringLiteral(" AND citem_class = ?");
        params << q.itemClass.trimmed();
    }
    if (!q.project.trimmed().isEmpty()) {
        where += QStringLiteral(" AND citem_id = ?");
        params << q.project.trimmed();
    }
    if (!q.dept.trimmed().isEmpty())
        xmCodeCondition(where, params, QStringLiteral("cdept_id"), q.dept.trimmed(), xmDeptIsEnd(sys, q.dept.trimmed()));
    // Decides which balance table the second statement reads. Once a class, project or department
    // is asked for, GL_accass is needed, as where then names those columns; with an account alone
    // GL_accsum will do.
    const bool item = !q.itemClass.trimmed().isEmpty() || !q.project.trimmed().isEmpty() || !q.dept.trimmed().isEmpty();
    DbConnection& db = *sys.AccConn();
    // Limits only the voucher test to posted lines. The balance test after it is the same with or
    // without unposted entries.
    const QString posted = q.include ? QString() : QStringLiteral(" AND ibook = 1");
    if (db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE %1 AND (iflag IS NULL OR iflag = 2) AND iperiod >= 1%2 LIMIT 1").arg(where, posted),
                  params)
            .isValid())
        return true;
    // A balance brought into the year (the opening of month 1) counts too.
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND (mb <> 0 OR mb_f <> 0 OR nb_s <> 0 OR md <> 0 OR mc <> 0) LIMIT 1")
                         .arg(item ? QStringLiteral("GL_accass") : QStringLiteral("GL_accsum"), where),
                     params)
        .isValid();
}

QStringList XmProjects(SysObject& sys, const QString& itemClass)
{
    ItemClassRec cls;
    if (!deptproj::XmGetItemClass(sys, itemClass, cls)) return {};
    const XmRights rights = XmReadRights(sys, cls.Code);
    const QHash<QString, XmItemInfo> items = xmItems(sys, cls);
    // The hash gives its keys in no fixed order, so they are sorted by code before being listed.
    QStringList codes = items.keys();
    std::sort(codes.begin(), codes.end());
    QStringList out;
    for (const QString& c : codes)
        if (rights.allows(c)) out << c + QLatin1Char(' ') + items.value(c).name;
    return out;
}

QStringList XmClasses(SysObject& sys)
{
    QStringList out;
    DbConnection& db = *sys.AccConn();
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT citem_class, citem_text FROM fitem ORDER BY citem_class")); !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("citem_class")).trimmed();
        // A class without its project table has nothing a project book reads; the inventory
        // class reads the inventory archive.
        if (!isDataTable(db, deptproj::XmIsInventory(code) ? QStringLiteral("Inventory") : QStringLiteral("fitemss") + code)) continue;
        out << code + QLatin1Char(' ') + rs.str(QStringLiteral("citem_text")).trimmed();
    }
    return out;
}

// ---- layout ----

BookLayout XmZzLayout(const XmZzLayoutArgs& a)
{
    // Columns are added in a fixed order: blank, four key columns, the list columns, then 22 value
    // columns. What a style or option hides gets width 0 and keeps its place, so cell positions
    // depend only on the number of list columns and not on the style.
    constexpr int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, center = 0x0004 | 0x0080;
    const BookColWidths& w = a.widths;
    BookLayout l;
    l.add(QStringLiteral("blank"), QString(), QString(), 0, left, 10);
    l.add(QStringLiteral("k1"), QString(), QString(), 1200, left, 10);
    l.add(QStringLiteral("k2"), QString(), QString(), 1800, left, 10);
    l.add(QStringLiteral("k3"), QString(), QStringLiteral("编码"), 1200, left, 10);
    l.add(QStringLiteral("k4"), QString(), a.className, 2400, left, 10);
    for (const XmListCol& c : a.listCols) {
        const int bytes = SysObject::ByteLen(c.caption);
        // A field length of 2 or more sets the width, for example 8 gives 840. A shorter or
        // missing length falls back to the byte length of the caption, and hidden list columns get
        // 0.
        const int width = !a.showList ? 0 : c.length >= 2 ? 105 * c.length : 105 * bytes;
        const int align = c.type == 1 || c.type == 2 ? right : c.type == 4 || c.type == 5 ? center : left;
        l.add(QStringLiteral("list_") + c.field, QString(), c.caption, width, align, 10);
    }
    const QStringList groups{QStringLiteral("期初余额"), QStringLiteral("本期借方发生"), QStringLiteral("本期贷方发生"),
                             QStringLiteral("累计借方发生"), QStringLiteral("累计贷方发生"), QStringLiteral("期末余额")};
    const QStringList stems{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("sd"), QStringLiteral("sc"), QStringLiteral("e")};
    const QString style = a.pageStyle.trimmed();
    const bool je = style == QStringLiteral("金额式");
    const bool showQty = style == QStringLiteral("数量金额式") || style == QStringLiteral("数量外币式");
    const bool showFc = style == QStringLiteral("外币金额式") || style == QStringLiteral("数量外币式");
    // Each group adds quantity, foreign amount and amount in that order, the same order in which
    // XmZzBookRows fills them. The two direction columns go directly before the opening and the
    // closing group.
    for (int g = 0; g < 6; ++g) {
        if (g == 0) l.add(QStringLiteral("bdir"), QString(), QStringLiteral("方向"), 600, center, 10);
        if (g == 5) l.add(QStringLiteral("edir"), QString(), QStringLiteral("方向"), 600, center, 10);
        const bool cum = g == 3 || g == 4;
        const bool shown = !cum || a.showCumulative;
        l.add(QStringLiteral("n") + stems[g], groups[g], QStringLiteral("数量"), shown && showQty ? w.sl : 0, right, 7);
        l.add(QStringLiteral("f") + stems[g], groups[g], QStringLiteral("外币"), shown && showFc ? w.wb : 0, right, 5);
        // 金额式: the amount column carries the group caption alone.
        l.add(QStringLiteral("m") + stems[g], je ? QString() : groups[g], je ? groups[g] : QStringLiteral("金额"), shown ? w.je : 0, right, 5);
    }
    l.add(QStringLiteral("x1"), QString(), QString(), 0, left, 10);
    l.add(QStringLiteral("x2"), QString(), QString(), 0, left, 10);
    // Kept widths (no list columns in them) over the defaults of the shown columns.
    if (!a.savedWidths.isEmpty()) {
        // Kept widths apply only to columns that are visible at this point. A column hidden by the
        // style or by the cumulative option stays hidden, whatever width was kept for it.
        const QList<int> kept = XmKeptToColumns(l, a.savedWidths);
        for (int i = 1; i < l.count(); ++i)
            if (l.columns[i].width != 0 && kept[i] > 0) l.columns[i].width = kept[i];
    }
    // A null caption leaves the column's caption as it is and a negative width leaves its width.
    // The calls below that pass QString() with 0 therefore only hide the column.
    auto set = [&](int col, const QString& caption, int width) {
        if (!caption.isNull()) l.columns[col].caption = caption;
        if (width >= 0) l.columns[col].width = width;
    };
    // The key columns stay fixed when the grid scrolls sideways. Row kinds that use only the first
    // two key columns reduce this to 3.
    l.fixedCols = 5;
    switch (a.rowKind) {
    case 1:
        set(1, QStringLiteral("科目编码"), 1200);
        set(2, QStringLiteral("科目名称"), 2400);
        set(3, QStringLiteral("科目名称(E)"), 0);
        set(4, QString(), 0);
        l.fixedCols = 3;
        break;
    case 2:
        set(1, QStringLiteral("部门编码"), 0);
        set(2, QStringLiteral("部门名称"), 1800);
        set(3, QStringLiteral("项目编码"), 0);
        set(4, QStringLiteral("项目名称"), 2400);
        break;
    case 4:
        set(1, QStringLiteral("项目编码"), 1200);
        set(2, a.className, 2400);
        set(3, QString(), 0);
        set(4, QString(), 0);
        l.fixedCols = 3;
        break;
    case 5:
        set(1, QStringLiteral("项目编码"), 0);
        set(2, QStringLiteral("项目名称"), 2400);
        set(3, QStringLiteral("部门编码"), 0);
        set(4, QStringLiteral("部门名称"), 1800);
        break;
    case 6:
        set(1, QStringLiteral("分类编码"), 1200);
        set(2, QStringLiteral("分类名称"), 2400);
        set(3, QString(), 0);
        set(4, QString(), 0);
        l.fixedCols = 3;
        break;
    default: // 0, 7
        set(1, QString(), 0);
        set(2, QString(), 0);
        break;
    }
    return l;
}

int XmListCount(const BookLayout& l)
{
    // List columns are recognised by the prefix XmZzLayout gives their names. A change of prefix
    // there has to be made here too, or kept widths would shift onto the wrong columns.
    int n = 0;
    for (const BookColumn& c : l.columns)
        if (c.name.startsWith(QLatin1String("list_"))) ++n;
    return n;
}

QList<int> XmKeptToColumns(const BookLayout& l, const QList<int>& kept)
{
    const int n = XmListCount(l);
    QList<int> out(l.count(), 0);
    for (int i = 1; i < l.count(); ++i) {
        // Kept widths hold no list columns, so those stay 0, meaning nothing kept, and later
        // columns read their width n places earlier. With two list columns, columns 5 and 6 are
        // skipped and column 7 takes kept[5].
        if (i >= 5 && i < n + 5) continue;
        const int s = i < 5 ? i : i - n;
        if (s < kept.size() && kept[s] > 0) out[i] = kept[s];
    }
    return out;
}

// ---- rows ----

XmListValues XmReadListValues(SysObject& sys, const QString& itemClass, const QList<XmListCol>& cols)
{
    QHash<QString, QStringList> out;
    if (cols.isEmpty()) return out;
    ItemClassRec cls;
    if (!deptproj::XmGetItemClass(sys, itemClass, cls)) return out;
    DbConnection& db = *sys.AccConn();
    const XmTableCols tc = xmTableCols(db, cls.ItemTable);
    const QString table = tc.table;
    // The code comes first in the statement, so it is value 0 of each row, and a list column found
    // in the table takes the next free position.
    QStringList fields{tc.need(cls.CodeField)};
    QList<int> at; // column of each list column in the statement, -1 when the table lacks it
    QList<int> scales;
    for (const XmListCol& c : cols) {
        // Scales are collected for missing columns too, which keeps scales, at and cols on the
        // same index.
        scales << deptproj::GetXmColScale(sys, cls.Code, c.caption).toInt();
        const QString f = tc.find(c.field);
        at << (f.isEmpty() ? -1 : int(fields.size()));
        if (!f.isEmpty()) fields << f;
    }
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), table));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.value(0).toString().trimmed();
        QStringList cells;
        for (int j = 0; j < cols.size(); ++j) {
            // A column the table lacks still adds an empty cell. XmZzBookRows reads the values by
            // list column index, so leaving it out would move the later values one column to the
            // left.
            if (at[j] < 0) {
                cells << QString();
                continue;
            }
            const QVariant v = rs.value(at[j]);
            QString t;
            if (v.isNull()) {
                if (cls.Code == QStringLiteral("99") && cols[j].field.compare(QStringLiteral("cPSPName"), Qt::CaseInsensitive) == 0)
                    t = deptproj::GetXmPspName(sys, cls.Code, code);
            } else if (cols[j].logical) {
                // The store keeps a yes/no field as 0 or 1 (or its words).
                const QString w = v.toString().trimmed();
                t = w.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || (w != QStringLiteral("0") && gl::toNumber(w) != 0)
                        ? QStringLiteral("是")
                        : QStringLiteral("否");
            } else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
                t = v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
            } else if (v.metaType().id() == QMetaType::Double) {
                // A number is shown with the scale set for its column: 12.5 with scale 2 becomes
                // 12.50. A negative scale is treated as 0.
                t = QString::number(v.toDouble(), 'f', std::max(0, scales[j]));
            } else {
                t = v.toString().trimmed();
                if (t == QStringLiteral("True")) t = QStringLiteral("是");
                else if (t == QStringLiteral("False")) t = QStringLiteral("否");
            }
            cells << t;
        }
        out.insert(code, cells);
    }
    return out;
}

QVector<BookRow> XmZzBookRows(SysObject& sys, const QVector<XmZzRow>& rows, int rowKind, const QString& itemClass,
                              const QList<XmListCol>& listCols, const XmListValues* cached)
{
    const int n = int(listCols.size());
    // v is the position of the opening direction column, right after the list columns. The offsets
    // used below follow the layout: opening from v + 1, period debit v + 4, period credit v + 7,
    // cumulative v + 10 and v + 13, closing direction v + 16 and closing v + 17.
    const int v = XmValueFirst(n);
    const int qd = sys.AccInfo().QtyDecimals;
    const bool projectRows = rowKind == 0 || rowKind == 4 || rowKind == 7;
    // 部门项目总账 lists its projects' values on the rows of a department and project.
    const bool deptProjectRows = rowKind == 2 || rowKind == 5;
    // Row kinds that show no project read no list values. A caller passing cached values must have
    // read them with the same list columns in the same order, since they are matched by index.
    const XmListValues lists = !projectRows && !deptProjectRows ? XmListValues()
                               : cached                          ? *cached
                                                                 : XmReadListValues(sys, itemClass, listCols);
    // Running sums of the list columns marked as summed. They grow as project rows pass and are
    // written on the total row, so the total has to come after the rows it covers.
    QVector<double> sums(n, 0.0);
    QVector<BookRow> out;
    auto qty = [&](double x) { return FormatSl(QVariant(x), qd); };
    for (const XmZzRow& row : rows) {
        BookRow b;
        b.cells = QStringList(QVector<QString>(v + 22).toList());
        const QStringList& k = row.keys;
        switch (rowKind) {
        case 1: // account, name, English name
            b.cells[1] = k.value(0);
            b.cells[2] = k.value(1);
            b.cells[3] = k.value(2);
            break;
        case 2: // department then project
            b.cells[1] = k.value(0);
            b.cells[2] = k.value(1);
            b.cells[3] = k.value(2);
            b.cells[4] = k.value(3);
            break;
        // Same keys as for kind 2 with the two pairs swapped in the cells only. The keys stay
        // department first, which is why the row key further down treats both kinds alike.
        case 5: // project then department
            b.cells[1] = k.value(2);
            b.cells[2] = k.value(3);
            b.cells[3] = k.value(0);
            b.cells[4] = k.value(1);
            break;
        case 4:
        case 6:
            b.cells[1] = k.value(0);
            b.cells[2] = k.value(1);
            break;
        default:
            b.cells[3] = k.value(0);
            b.cells[4] = k.value(1);
            break;
        }
        if (row.total) b.kind = BookRowKind::Total;
        // 项目总账(详细): 合计 stands in the code column, the name columns stay empty.
        if (row.total && rowKind == 1) {
            b.cells[1] = QStringLiteral("合计");
            b.cells[2].clear();
            b.cells[3].clear();
        }
        // 部门项目总账: a subtotal names its department or project, the grand total nothing.
        if (row.total && (rowKind == 2 || rowKind == 5)) {
            // On a department subtotal the keys leave the department name in one name cell and
            // 部门小计 in the other; a project subtotal does the same with its own name and 项目小计. Only
            // the code cells are emptied here.
            b.cells[1].clear();
            b.cells[3].clear();
            // The grand total has 合计 in both name cells, so the first is emptied and the word
            // appears once.
            if (row.total == 3) b.cells[2].clear();
        }
        if (deptProjectRows && n > 0 && !row.total) {
            const QStringList vals = lists.value(k.value(2));
            for (int j = 0; j < n; ++j) b.cells[5 + j] = vals.value(j);
        }
        if (projectRows && n > 0) {
            if (!row.total) {
                const QStringList vals = lists.value(k.value(0));
                for (int j = 0; j < n; ++j) {
                    // Summed values are added from their displayed text, so a sum is that of the
                    // figures as shown after rounding to the column's scale.
                    b.cells[5 + j] = vals.value(j);
                    if (listCols[j].summed) sums[j] += gl::toNumber(vals.value(j));
                }
            } else {
                for (int j = 0; j < n; ++j)
                    if (listCols[j].summed) b.cells[5 + j] = QString::number(sums[j], 'f', 2);
            }
        }
        const FzYeFigures& f = row.f;
        // Balances are held as debit minus credit, and the direction comes from the amount alone.
        // An opening of -500 with quantity -20 shows as 贷, 500 and 20. Had the quantity been 20,
        // it would show as -20, because it lies on the other side from the amount.
        const QString bd = DirText(f.mb), ed = DirText(f.me);
        const int bs = bd == QStringLiteral("贷") ? -1 : 1, es = ed == QStringLiteral("贷") ? -1 : 1;
        b.cells[v] = bd;
        auto group = [&](int first, double q, Money fc, Money amt) {
            b.cells[first] = qty(q);
            b.cells[first + 1] = fc.isZero() ? QString() : FormatJe(fc);
            b.cells[first + 2] = FormatJe(amt);
        };
        group(v + 1, f.nb * bs, f.mb_f.mulInt(bs), f.mb.abs());
        group(v + 4, f.nd, f.md_f, f.md);
        group(v + 7, f.nc, f.mc_f, f.mc);
        group(v + 10, f.sd_s, f.sd_f, f.sd);
        group(v + 13, f.sc_s, f.sc_f, f.sc);
        b.cells[v + 16] = ed;
        group(v + 17, f.ne * es, f.me_f.mulInt(es), f.me.abs());
        // Detail rows carry the codes that identify them, under a name that depends on the row
        // kind. Total rows get none of these, only the total mark set below, so a reader of the
        // key should check that mark first.
        if (!row.total) {
            if (rowKind == 1) {
                b.key.insert(QStringLiteral("ccode"), k.value(0));
            } else if (rowKind == 2 || rowKind == 5) {
                b.key.insert(QStringLiteral("cdept_id"), k.value(0));
                b.key.insert(QStringLiteral("citem_id"), k.value(2));
            } else if (rowKind == 6) {
                b.key.insert(QStringLiteral("category"), k.value(0));
            } else {
                b.key.insert(QStringLiteral("citem_id"), k.value(0));
            }
        }
        b.key.insert(QStringLiteral("total"), row.total);
        out.push_back(b);
    }
    return out;
}

QVector<BookRow> XmSlZzRows(SysObject& sys, const QString& account, const QString& itemClass, const QString& project, bool include)
{
    QVector<BookRow> out;
    // Without an account or a project the result is empty, with not even the opening row.
    if (account.isEmpty() || project.isEmpty()) return out;
    KmPro km;
    sys.GetKmPro(account, km);
    const bool hasCur = !km.CurName.isEmpty();
    auto cells = [] { return QStringList(QVector<QString>(ledger::slColCount).toList()); };
    // Writes the balance cells in the same way as XmZzBookRows: the direction follows the amount,
    // the amount loses its sign, and quantity and foreign amount are turned by the direction.
    // Foreign amounts are written only for an account with a currency.
    auto balance = [&](QStringList& r, Money amt, Money fc, double q) {
        const QString dir = DirText(amt);
        const int s = dir == QStringLiteral("贷") ? -1 : 1;
        r[ledger::colDir] = dir;
        r[ledger::colBalQty] = FormatSl(QVariant(q * s), sys.AccInfo());
        if (hasCur) r[ledger::colBalFc] = FormatJe(fc.mulInt(s));
        r[ledger::colBalAmt] = FormatJe(amt.abs());
    };
    XmZzQuery q;
    q.mode = xmKmProjects;
    q.itemClass = itemClass;
    q.account = account;
    // With a single project each fill returns either its row followed by the total, or the total
    // alone. The first row is therefore the figure wanted, unless it is marked as a total.
    q.projects = {project};
    q.include = include;
    // One read: months 1 to 12 give the opening; each month's own read gives its movement.
    q.m1 = 1;
    q.m2 = 12;
    const QVector<XmZzRow> year = FillXmZzRows(sys, q, nullptr);
    // Only the opening figures of the year's read are used. When the first row is the total, the
    // project has no figures and the account opens at zero.
    const FzYeFigures open = year.isEmpty() ? FzYeFigures() : year.front().total ? FzYeFigures() : year.front().f;
    Money amt = open.mb, fc = open.mb_f;
    double qty = open.nb;
    {
        // The opening row is written even when the balance is zero. Its period key is 0, which
        // sets it apart from the rows of months 1 to 12.
        BookRow r;
        r.kind = BookRowKind::Opening;
        r.cells = cells();
        r.cells[ledger::colDigest] = QStringLiteral("上年结转");
        balance(r.cells.edit(), amt, fc, qty);
        r.key.insert(QStringLiteral("iperiod"), 0);
        out.push_back(r);
    }
    FzYeFigures ytd;
    for (int m = 1; m <= 12; ++m) {
        // Sets the copy of the query to one month. Each turn is a full fill of its own, so a
        // listing costs up to thirteen fills with the one for the year.
        q.m1 = q.m2 = m;
        const QVector<XmZzRow> rows = FillXmZzRows(sys, q, nullptr);
        if (rows.size() < 2) continue; // the total row alone: no movement
        const FzYeFigures& f = rows.front().f;
        // A month whose debits and credits are all zero gets no rows. Skipping it cannot disturb
        // the running balance, since it would add nothing.
        if (f.md.isZero() && f.mc.isZero() && f.md_f.isZero() && f.mc_f.isZero() && f.nd == 0 && f.nc == 0) continue;
        // The closing balance is carried from month to month and not read again. An opening of
        // 1000 with 300 debit and 100 credit in a month closes at 1200, which is where the next
        // month with movement starts.
        amt += f.md - f.mc;
        fc += f.md_f - f.mc_f;
        qty += f.nd - f.nc;
        ytd.md += f.md;
        ytd.mc += f.mc;
        ytd.md_f += f.md_f;
        ytd.mc_f += f.mc_f;
        ytd.nd += f.nd;
        ytd.nc += f.nc;
        // Two rows for each month with movement: first the month's own figures, then those of the
        // year so far. ytd must already include the month when the second is written. Both rows
        // show the same closing balance.
        for (int k = 0; k < 2; ++k) {
            const FzYeFigures& g = k == 0 ? f : ytd;
            BookRow r;
            r.kind = k == 0 ? BookRowKind::MonthTotal : BookRowKind::YearTotal;
            r.cells = cells();
            r.cells[ledger::colMonth] = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            r.cells[ledger::colDigest] = k == 0 ? ledger::MonthTotalText(m) : ledger::YearTotalText(m);
            r.cells[ledger::colDebitQty] = FormatSl(QVariant(g.nd), sys.AccInfo());
            r.cells[ledger::colCreditQty] = FormatSl(QVariant(g.nc), sys.AccInfo());
            if (hasCur) {
                r.cells[ledger::colDebitFc] = FormatJe(g.md_f);
                r.cells[ledger::colCreditFc] = FormatJe(g.mc_f);
            }
            r.cells[ledger::colDebitAmt] = FormatJe(g.md);
            r.cells[ledger::colCreditAmt] = FormatJe(g.mc);
            balance(r.cells.edit(), amt, fc, qty);
            r.cells[ledger::colPeriod] = QString::number(m);
            r.key.insert(QStringLiteral("iperiod"), m);
            out.push_back(r);
        }
    }
    return out;
}

} // namespace gl::books::project

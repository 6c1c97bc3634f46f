/*
 * Builds a table of projects against chosen accounts for a range of months, with four rows
 * (opening, debit, credit, closing) per project or per project and department, plus category and
 * grand total rows. LoadXmTj does the main work: it resolves the detail accounts, loads the
 * archives into maps, reads the balances in one grouped query, then builds, sorts and filters the
 * rows. XmTjCells and XmTjHeader turn those rows into text and must keep the same column order.
 * The number 0 to 3 (kind, or tj less one) picks the same statistic in the figures, the four rows
 * and the totals.
 */
#include "books/analysis/XmTjEngine.h"

#include "books/analysis/AnalysisRights.h"
#include "books/frame/BookModel.h"
#include "glshared/BookNumText.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace gl::books::analysis {

namespace {

// Figures of one project on one detail account, indexed 0 opening, 1 debit, 2 credit, 3 closing.
// Slots 0 and 3 arrive debit-positive: the query has already negated balances on the credit side.
struct XmTjFig {
    double q[4] = {0, 0, 0, 0};
    Money f[4], a[4];
};

// A detail account that passed the filters in LoadXmTj. owners holds indexes into the chosen
// accounts, which are also indexes into a row's cells; with overlapping choices such as 5001 and
// 500101, the account 50010101 has two owners.
struct XmTjDetail {
    QString code;
    QVector<int> owners; // chosen accounts whose code begins this one
    bool qty = false, fc = false, debit = true;
};

const QString kXmTjSteps[] = {QStringLiteral("期初"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("期末")};

// Adds a project's figures of one kind into a row; signed figures follow each detail
// account's own balance direction in the cells, the total stays debit-positive.
void xmTjAdd(XmTjRow& row, const QHash<QString, XmTjFig>& figs, const QVector<XmTjDetail>& details, int kind)
{
    // Turnover is never flipped; a debit or credit sum keeps its sign whatever the account's
    // balance direction.
    const bool balance = kind == 0 || kind == 3;
    for (const XmTjDetail& d : details) {
        const auto it = figs.constFind(d.code);
        if (it == figs.cend()) continue;
        const XmTjFig& f = *it;
        // Added once per detail account and outside the owners loop, so overlapping chosen
        // accounts do not count twice in the total. Example: a credit account with a credit
        // balance of 100 has a = -100, so hj falls by 100 while its cell grows by 100.
        row.hj += f.a[kind];
        const bool flip = balance && !d.debit;
        for (int k : d.owners) {
            XmTjCell& cell = row.cells[k];
            // Accounts without a unit add no quantity, and the next line does the same for
            // accounts without a currency.
            if (d.qty) cell.qty += flip ? -f.q[kind] : f.q[kind];
            if (d.fc) cell.fc += flip ? -f.f[kind] : f.f[kind];
            cell.amt += flip ? -f.a[kind] : f.a[kind];
        }
    }
}

// Adds figures and leaves the texts alone. from must have at least as many cells as into; in
// LoadXmTj both are sized by blank to the number of chosen accounts.
void xmTjAccumulate(XmTjRow& into, const XmTjRow& from)
{
    into.hj += from.hj;
    for (int k = 0; k < into.cells.size(); ++k) {
        into.cells[k].qty += from.cells[k].qty;
        into.cells[k].fc += from.cells[k].fc;
        into.cells[k].amt += from.cells[k].amt;
    }
}

// Where a class keeps its projects and their categories: the inventory class "ch" uses the
// inventory archive, every other class its own item table.
struct XmTjArchive {
    QString table, code, name, cat;
    QString catTable, catCode, catName, catGrade;
};

XmTjArchive xmTjArchive(const ItemClassRec& cls)
{
    if (XmTjIsInventory(cls.Code))
        return {QStringLiteral("Inventory"), QStringLiteral("cInvCode"), QStringLiteral("cInvName"), QStringLiteral("cInvCCode"),
                QStringLiteral("InventoryClass"), QStringLiteral("cInvCCode"), QStringLiteral("cInvCName"), QStringLiteral("iInvCGrade")};
    // The category table's name comes from the class record, but its three columns have fixed
    // names; callers pass them through dataColumn before using them in SQL.
    return {cls.ItemTable, cls.CodeField, cls.NameField, cls.CatField,
            cls.CatTable, QStringLiteral("citemccode"), QStringLiteral("citemcname"), QStringLiteral("iitemcgrade")};
}

} // namespace

bool XmTjIsInventory(const QString& itemClass) { return itemClass.trimmed().compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0; }

// Each entry is "code name", in code order. An unknown class gives an empty list instead of an
// error.
QStringList XmTjClassProjects(SysObject& sys, const QString& itemClass)
{
    ItemClassRec cls;
    if (!sys.GetItemClass(itemClass, cls)) return {};
    DbConnection& db = *sys.AccConn();
    const XmTjArchive a = xmTjArchive(cls);
    QStringList out;
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                               .arg(dataColumn(db, dataTable(db, a.table), a.code), dataColumn(db, a.table, a.name), a.table));
         !rs.Eof(); rs.MoveNext())
        out << rs.value(0).toString().trimmed() + QLatin1Char(' ') + rs.value(1).toString().trimmed();
    return out;
}

QList<deptproj::XmListCol> XmTjStructCols(SysObject& sys, const QString& itemClass)
{
    return deptproj::GetXmListCols(sys, itemClass);
}

// Takes the larger of two depths: the one in the class's grade pattern and the deepest grade
// stored in the category table. The result is at least 1, also for an unknown class.
int XmTjCatGrades(SysObject& sys, const QString& itemClass)
{
    ItemClassRec cls;
    if (!sys.GetItemClass(itemClass, cls)) return 1;
    int grades = 0;
    // Counts the positive parts of the pattern, not their values: "2-2-3" gives 3 grades.
    for (const QString& part : cls.CatGrades.split(QRegularExpression(QStringLiteral("[-,\\s]")), Qt::SkipEmptyParts))
        if (part.toInt() > 0) ++grades;
    DbConnection& db = *sys.AccConn();
    const XmTjArchive a = xmTjArchive(cls);
    if (isDataTable(db, a.catTable))
        grades = std::max(grades, db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(dataColumn(db, a.catTable, a.catGrade), a.catTable)).toInt());
    return std::max(1, grades);
}

QString XmTjNameCaption(SysObject& sys, const QString& itemClass)
{
    QString t;
    // The caption is cosmetic, so a failed read is swallowed and the general word 项目 is used, as
    // it is for an empty caption.
    try {
        const QString nameField = XmTjIsInventory(itemClass) ? QStringLiteral("cinvname") : QStringLiteral("citemname");
        t = sys.AccConn()
                ->scalar(QStringLiteral("SELECT ctext FROM fitemstructure WHERE citem_class = ? AND lower(cfield_name) = ?"
                                        " AND (isubitem = 0 OR isubitem IS NULL)"),
                         {itemClass, nameField})
                .toString()
                .trimmed();
    } catch (const std::exception&) {
    }
    return QStringLiteral("项目分类及") + (t.isEmpty() ? QStringLiteral("项目") : t);
}

QString XmTjStructText(const QVariant& v, int type)
{
    // Type 5 is a yes/no field, where null reads as 否. LoadXmTj passes a null for a field the
    // table lacks, so such a field shows 否 as well.
    if (type == 5) {
        if (v.isNull()) return QStringLiteral("否");
        const QString t = v.toString().trimmed().toLower();
        bool number = false;
        // Numeric text counts as yes when it is not zero, so both "1" and "-1" give 是. Other text
        // must be one of the listed words, compared in lower case.
        const double d = t.toDouble(&number);
        const bool yes = number ? d != 0 : (t == QStringLiteral("true") || t == QStringLiteral("是") || t == QStringLiteral("y") || t == QStringLiteral("yes"));
        return yes ? QStringLiteral("是") : QStringLiteral("否");
    }
    if (v.isNull()) return {};
    if (type == 4) {
        // Type 4 is a date. Native dates are used directly; for text the first ten characters are
        // parsed, so "2024-03-05 00:00:00" gives 2024.03.05. What does not parse falls through and
        // is shown as trimmed text.
        const int id = v.metaType().id();
        const QDate d = id == QMetaType::QDate || id == QMetaType::QDateTime ? v.toDate()
                                                                             : QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
        if (d.isValid()) return d.toString(QStringLiteral("yyyy.MM.dd"));
    }
    return v.toString().trimmed();
}

// Throws DbError for bad conditions. A stop returns an empty list, not the rows so far; a finished
// run ends with the four total rows even when no balances were found, so the two can be told
// apart.
QVector<XmTjRow> LoadXmTj(SysObject& sys, const XmTjCond& c, BookStop* stop, const XmTjProgress& say)
{
    if (c.accounts.isEmpty()) throw DbError(0, QStringLiteral("请选择科目!"));
    if (c.accounts.size() > 79) throw DbError(0, QStringLiteral("所选科目个数应小于80."));
    // With m1 <= m2 these tests keep both months within 1..12. The query below writes them into
    // its text as numbers and relies on this.
    if (c.m1 < 1 || c.m2 > 12 || c.m1 > c.m2) throw DbError(0, QStringLiteral("月份范围不对！"));
    ItemClassRec cls;
    if (!sys.GetItemClass(c.itemClass, cls)) throw DbError(0, QStringLiteral("没有项目大类：") + c.itemClass);
    DbConnection& db = *sys.AccConn();
    AnalysisRights rights(sys);
    const int nAcc = c.accounts.size();

    // Detail accounts under the chosen ones.
    QVector<XmTjDetail> details;
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, cmeasure, cexch_name, bproperty, bitem, bdept FROM code WHERE bend = 1 ORDER BY ccode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            XmTjDetail d;
            d.code = rs.str(QStringLiteral("ccode")).trimmed();
            // A prefix match, so a chosen detail account also owns itself.
            for (int k = 0; k < nAcc; ++k)
                if (d.code.startsWith(c.accounts[k].trimmed())) d.owners << k;
            // Rights are checked per detail account, so a chosen parent shows the sum of the
            // details the operator may read.
            if (d.owners.isEmpty() || !rights.account(d.code)) continue;
            // A chosen account of a higher grade takes the detail accounts of the layout's kind
            // under it: by project those with projects and without departments, by department
            // and project the others.
            const bool xmOnly = rs.integer(QStringLiteral("bitem")) != 0 && rs.integer(QStringLiteral("bdept")) == 0;
            // This also applies to a detail account chosen directly: one of the other kind is
            // skipped and its column receives no figures.
            if (xmOnly == c.byDept) continue;
            d.qty = !rs.str(QStringLiteral("cmeasure")).trimmed().isEmpty();
            d.fc = !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty();
            d.debit = rs.integer(QStringLiteral("bproperty")) != 0;
            details << d;
        }
    }

    // Projects of the class (code, name, category).
    struct Xm { QString name, cat; };
    QHash<QString, Xm> xms;
    const XmTjArchive archive = xmTjArchive(cls);
    const QString itemTable = dataTable(db, archive.table);
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                              .arg(dataColumn(db, itemTable, archive.code), dataColumn(db, itemTable, archive.name),
                                                   dataColumn(db, itemTable, archive.cat), itemTable));
        for (; !rs.Eof(); rs.MoveNext())
            xms.insert(rs.value(0).toString().trimmed(), {rs.value(1).toString(), rs.value(2).toString().trimmed()});
    }
    struct Cat { QString name; int grade = 0; };
    QMap<QString, Cat> cats;
    // Without a category table cats stays empty and the result has no category rows.
    if (isDataTable(db, archive.catTable)) {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                              .arg(dataColumn(db, archive.catTable, archive.catCode), dataColumn(db, archive.catTable, archive.catName),
                                                   dataColumn(db, archive.catTable, archive.catGrade), archive.catTable));
        for (; !rs.Eof(); rs.MoveNext())
            cats.insert(rs.value(0).toString().trimmed(), {rs.value(1).toString(), rs.value(2).toInt()});
    }

    // Structure values of every project, formatted by the field's type (class 99 shows the
    // product structure). A listed field the table lacks stays empty.
    const QList<deptproj::XmListCol> scols = XmTjStructCols(sys, c.itemClass);
    const int nStruct = int(scols.size());
    QHash<QString, QStringList> lszd;
    if (nStruct > 0) {
        QStringList fields{dataColumn(db, itemTable, archive.code)};
        // Position of each structure field in the SELECT list, or -1 when the table lacks it.
        // Position 0 is the project code, so the first field found gets 1.
        QList<int> at;
        for (const deptproj::XmListCol& sc : scols) {
            const QString f = findDataColumn(db, itemTable, sc.field);
            // The index is taken before the field is appended, when the list size equals the
            // position it is about to get.
            at << (f.isEmpty() ? -1 : int(fields.size()));
            if (!f.isEmpty()) fields << f;
        }
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), itemTable));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.value(0).toString().trimmed();
            QStringList vals;
            for (int j = 0; j < nStruct; ++j) {
                if (cls.Code == QStringLiteral("99") && scols[j].field.compare(QStringLiteral("CPSPNAME"), Qt::CaseInsensitive) == 0)
                    vals << deptproj::GetXmPspName(sys, cls.Code, code);
                else
                    vals << (at[j] < 0 ? XmTjStructText(QVariant(), scols[j].type) : XmTjStructText(rs.value(at[j]), scols[j].type));
            }
            lszd.insert(code, vals);
        }
    }
    // One empty text per structure field. Category and total rows carry it so that their cells
    // still line up with the header.
    const QStringList noStruct = QList<QString>(nStruct);

    // The crosstab: one grouped read (the months are numbers checked above, written into the
    // text so that the server plans for them). over the balances of the detail accounts.
    QMap<QString, QHash<QString, XmTjFig>> figs; // project (or "project department") -> detail account -> figures
    // With no detail accounts the IN list would be empty, which is not valid SQL. The read is
    // skipped and just the total rows come out.
    if (!details.isEmpty()) {
        const QString cr = QStringLiteral("'贷'");
        // Money sums are read typed as whole units (PostgreSQL's decimal text of a sum of
        // integers has no fraction), so they need no cast.
        auto at = [&](const QString& dir, const QString& col, int slot) {
            // Sums a balance of one month, negated where its direction is 贷. For months 3 to 5 the
            // opening comes from month 3 and the closing from month 5, while the turnover columns
            // sum months 3, 4 and 5. The first arg call fills %1, the second fills %2 to %4.
            return QStringLiteral("sum(CASE WHEN iperiod = %1 THEN (CASE WHEN %2 = %3 THEN -%4 ELSE %4 END) ELSE 0 END)")
                .arg(slot == 0 ? c.m1 : c.m2)
                .arg(dir, cr, col);
        };
        // The project layout selects a constant here, so the figures start at column 3 in both
        // layouts.
        const QString dep = c.byDept ? QStringLiteral("cdept_id") : QStringLiteral("''");
        // The column order is a contract with the reading loop: three keys, then quantity, foreign
        // currency and amount for each of the four kinds, in columns 3 to 14.
        QString sql = QStringLiteral("SELECT citem_id, ccode, ") + dep + QStringLiteral(" AS dep, ") + at(QStringLiteral("cbegind_c"), QStringLiteral("nb_s"), 0) + QStringLiteral(" AS q0, ")
            + at(QStringLiteral("cbegind_c"), QStringLiteral("mb_f"), 0) + QStringLiteral(" AS f0, ")
            + at(QStringLiteral("cbegind_c"), QStringLiteral("mb"), 0) + QStringLiteral(" AS a0, "
              "sum(nd_s) AS q1, sum(md_f) AS f1, sum(md) AS a1, sum(nc_s) AS q2, sum(mc_f) AS f2, sum(mc) AS a2, ")
            + at(QStringLiteral("cendd_c"), QStringLiteral("ne_s"), 3) + QStringLiteral(" AS q3, ")
            + at(QStringLiteral("cendd_c"), QStringLiteral("me_f"), 3) + QStringLiteral(" AS f3, ")
            + at(QStringLiteral("cendd_c"), QStringLiteral("me"), 3)
            + QStringLiteral(" AS a3 FROM GL_accass WHERE citem_class = ? AND iperiod >= %1 AND iperiod <= %2 AND citem_id IS NOT NULL%3 AND ccode IN (")
                   .arg(c.m1)
                   .arg(c.m2)
                   .arg(c.byDept ? QStringLiteral(" AND cdept_id IS NOT NULL") : QString());
        // Parameters must follow the order of the marks: the class first, then one code per detail
        // account.
        QVariantList p{c.itemClass};
        QStringList marks;
        for (const XmTjDetail& d : details) { marks << QStringLiteral("?"); p << d.code; }
        sql += marks.join(QLatin1Char(',')) + QStringLiteral(") GROUP BY citem_id, ccode") + (c.byDept ? QStringLiteral(", cdept_id") : QString());
        // Read typed and held whole (the rights below may read the database between rows); a
        // key that repeats the row before is not decoded again.
        RowStream q(db, sql, p, RowStream::Whole);
        // These keep the last decoded keys between rows, so they must be declared outside the
        // loop; text() refills one when the column's bytes differ from it.
        QString x, b, code;
        auto text = [&q](int col, QString& was) {
            const QByteArrayView t = q.utf8(col);
            if (was.isNull() || !QAnyStringView::equal(QUtf8StringView(t.data(), t.size()), was))
                was = QString::fromUtf8(t.data(), t.size()).trimmed();
        };
        while (q.next()) {
            text(0, x);
            if (x.isEmpty()) continue;
            // An empty project list means no restriction.
            if (!c.projects.isEmpty() && !c.projects.contains(x)) continue;
            if (!rights.project(c.itemClass, x)) continue;
            // Department layout: a pair without a department is left out, as is a department
            // the operator may not read.
            text(2, b);
            if (c.byDept && (b.isEmpty() || !rights.dept(b))) continue;
            XmTjFig f;
            for (int k = 0; k < 4; ++k) {
                // For closing, k = 3 reads quantity, foreign currency and amount from columns 12,
                // 13 and 14.
                f.q[k] = q.real(3 + 3 * k);
                f.f[k] = Money::fromRaw(q.int64(4 + 3 * k));
                f.a[k] = Money::fromRaw(q.int64(5 + 3 * k));
            }
            text(1, code);
            figs[c.byDept ? x + QLatin1Char(' ') + b : x].insert(code, f);
        }
    }

    // Rows per project and per category above it.
    auto blank = [&](XmTjRow::Kind kind, int tj) {
        // Sizes the cells to the chosen accounts, which xmTjAdd and xmTjAccumulate need before
        // they index into them.
        XmTjRow r;
        r.kind = kind;
        r.tj = tj;
        r.cells.resize(nAcc);
        r.lszd = noStruct;
        return r;
    };
    // A row with its sort keys: category code, name, department, then rec. A category's name key
    // starts with a space, so " 01" sorts before project keys such as "01Bridge" and the category
    // heads its projects. rec puts the four rows of a group in order, 11, 21, 31 and 41 for a
    // project.
    struct Keyed { QString flCode, name, dept; int rec; XmTjRow row; };
    QHash<QString, QString> deptNames;
    QVector<Keyed> out;
    QHash<QString, int> catAt; // category code -> index of its opening row in out
    XmTjRow totals[4] = {blank(XmTjRow::Total, 1), blank(XmTjRow::Total, 2), blank(XmTjRow::Total, 3), blank(XmTjRow::Total, 4)};
    for (auto it = figs.cbegin(); it != figs.cend(); ++it) {
        // Checked once per project or project and department pair.
        if (stop && stop->stopped()) return {};
        // Takes the key apart at its first space: "P01 D02" gives project P01 and department D02.
        const QString x = it.key().section(QLatin1Char(' '), 0, 0);
        const QString b = c.byDept ? it.key().section(QLatin1Char(' '), 1) : QString();
        // Each department is looked up once; an unknown one is remembered with an empty name.
        if (c.byDept && !deptNames.contains(b)) {
            DeptRec d;
            deptNames.insert(b, sys.GetDept(b, d) ? d.Name : QString());
        }
        const QString bName = deptNames.value(b);
        // A project with balances but no archive record gets an empty name and category. It falls
        // under no category row but still counts in the totals.
        const Xm xm = xms.value(x);
        const QString now = QStringLiteral("正在计算项目：") + xm.name;
        if (say) say(now);
        XmTjRow four[4];
        for (int k = 0; k < 4; ++k) {
            if (say && c.byDept) {
                say(now + QStringLiteral("...加入") + kXmTjSteps[k] + QStringLiteral("的明细项目"));
                say(now + QStringLiteral("...处理此项目部门的各级科目"));
            }
            four[k] = blank(XmTjRow::Project, k + 1);
            four[k].catCode = xm.cat;
            four[k].itemCode = x;
            four[k].deptCode = b;
            four[k].deptName = bName;
            four[k].dispName = QStringLiteral("  ") + xm.name;
            four[k].lszd = lszd.contains(x) ? lszd.value(x) : noStruct;
            xmTjAdd(four[k], *it, details, k);
            // Totals are gathered from the project rows here, before the filters on grade and
            // showItems, so hiding rows does not change them.
            xmTjAccumulate(totals[k], four[k]);
            // Departments of one project by name, then code, so that two of one name stay apart.
            out.push_back({xm.cat, xm.cat + xm.name, bName + QLatin1Char('\x1f') + b, (k + 1) * 10 + 1, four[k]});
        }
        if (say && c.byDept) say(now + QStringLiteral("...取项目分类各级次"));
        // Every category whose code begins the project's category.
        for (auto ct = cats.cbegin(); ct != cats.cend(); ++ct) {
            // A project in category 0102 adds to both 01 and 0102 when both exist, which builds
            // the higher grades without a separate pass.
            if (ct.key().isEmpty() || !xm.cat.startsWith(ct.key())) continue;
            auto found = catAt.constFind(ct.key());
            if (found == catAt.cend()) {
                // Stored before the four rows are pushed, so it points at the opening row and + k
                // reaches the others. The indexes hold until out is sorted, so the sort has to
                // wait for the end of this loop.
                catAt.insert(ct.key(), out.size());
                for (int k = 0; k < 4; ++k) {
                    // The first project met supplies the starting figures, so they are not
                    // accumulated again; its project and department details are then cleared.
                    XmTjRow r = four[k];
                    r.kind = XmTjRow::Category;
                    r.catCode = ct.key();
                    r.itemCode.clear();
                    r.deptCode.clear();
                    r.deptName.clear();
                    r.lszd = noStruct;
                    r.grade = ct->grade;
                    r.dispName = ct->name + QLatin1Char('(') + ct.key() + QLatin1Char(')');
                    // For grade 2 rec is 129, 229, 329 and 429, which keeps opening, debit, credit
                    // and closing in order.
                    out.push_back({ct.key(), QLatin1Char(' ') + ct.key(), QString(), (k + 1) * 100 + ct->grade * 10 + 9, r});
                }
            } else {
                for (int k = 0; k < 4; ++k) xmTjAccumulate(out[*found + k].row, four[k]);
            }
        }
    }
    if (stop && stop->stopped()) return {};
    if (say) say(QStringLiteral("正在计算合计数......"));
    // Comparing category codes as text puts a parent before its children, since "01" sorts before
    // "0102".
    std::stable_sort(out.begin(), out.end(), [](const Keyed& a, const Keyed& b) {
        if (a.flCode != b.flCode) return a.flCode < b.flCode;
        if (a.name != b.name) return a.name < b.name;
        if (a.dept != b.dept) return a.dept < b.dept;
        return a.rec < b.rec;
    });
    QVector<XmTjRow> rows;
    rows.reserve(out.size() + 4);
    for (const Keyed& k : out) {
        // The filters only hide rows; category sums already include the projects left out here.
        if (k.row.kind == XmTjRow::Project && !c.showItems) continue;
        if (k.row.kind == XmTjRow::Category && (k.row.grade < c.gradeFrom || k.row.grade > c.gradeTo)) continue;
        rows << k.row;
    }
    for (XmTjRow& t : totals) {
        t.dispName = QStringLiteral("合计");
        rows << t;
    }
    return rows;
}

// Takes the 1-based tj of a row; 4 and any other number give 期末.
QString XmTjKindText(int tj)
{
    switch (tj) {
    case 1: return QStringLiteral("期初");
    case 2: return QStringLiteral("借方");
    case 3: return QStringLiteral("贷方");
    default: return QStringLiteral("期末");
    }
}

// Turnover rows have no direction. Balance rows take it from the sign of the debit-positive total,
// and zero gives 平.
QString XmTjDirection(const XmTjRow& r)
{
    if (r.tj == 2 || r.tj == 3) return {};
    if (r.hj.isZero()) return QStringLiteral("平");
    return r.hj.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
}

QStringList XmTjCells(const XmTjRow& r, int qtyDecimals, bool byDept)
{
    QStringList out;
    // The name, department and structure texts appear on the opening row alone, so a group of four
    // shows them once.
    out << (r.tj == 1 ? r.dispName : QString());
    if (byDept) out << (r.tj == 1 ? r.deptName : QString());
    for (const QString& v : r.lszd) out << (r.tj == 1 ? v : QString());
    // A credit balance is shown as a positive amount beside its direction: hj = -100 prints 贷 and
    // 100. Turnover rows have no direction, so a negative sum keeps its sign.
    out << XmTjKindText(r.tj) << XmTjDirection(r)
        << FormatJe(XmTjDirection(r) == QStringLiteral("贷") ? -r.hj : r.hj);
    // Printed without a sign change, because xmTjAdd already turned these figures to each
    // account's own direction.
    for (const XmTjCell& c : r.cells)
        out << FormatSl(c.qty, qtyDecimals) << FormatJe(c.fc) << FormatJe(c.amt);
    return out;
}

// Row 0 gives the main captions, any other row the sub-captions. Both have the columns of
// XmTjCells: with departments, one structure field and two accounts that is 1 + 1 + 1 + 3 + 6 =
// 12.
QStringList XmTjHeader(SysObject& sys, const QStringList& accounts, int row, bool byDept, const QStringList& structCaptions,
                       const QString& nameCaption)
{
    QStringList out;
    if (row == 0) {
        out << nameCaption;
        if (byDept) out << QStringLiteral("部门");
        out << structCaptions;
        // 合计 appears twice because it heads two columns, the direction and the amount.
        out << QStringLiteral("统计方式") << QStringLiteral("合计") << QStringLiteral("合计");
    } else {
        out << QString();
        if (byDept) out << QString();
        for (qsizetype i = 0; i < structCaptions.size(); ++i) out << QString();
        out << QString() << QStringLiteral("方向") << QStringLiteral("金额");
    }
    // Three columns per account: row 0 repeats its code and name over them, the other row names
    // quantity, foreign currency and amount in the order XmTjCells writes them.
    for (const QString& a : accounts) {
        KmPro k;
        sys.GetKmPro(a, k);
        for (const QString& m : {QStringLiteral("数量"), QStringLiteral("外币"), QStringLiteral("金额")})
            out << (row == 0 ? a + QLatin1Char(' ') + k.Name : m);
    }
    return out;
}

} // namespace gl::books::analysis

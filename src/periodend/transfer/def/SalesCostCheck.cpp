/*
 * Checks that the accounts under the roles of a sales-cost transfer form parallel trees.
 * accountSubtree loads the accounts of a role in code order; salesCostShape and sjShape first
 * compare the sizes, then take the grade offsets between the first accounts and pass each position
 * to XsCheck or SjXsCheck. The checking stops at the first refusal, which comes back as a text
 * and, from sjShape, also as a fault kind.
 */
#include "SalesCostCheck.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

namespace gl::transfer {

// An empty code returns no rows, since an empty prefix would match the whole chart. The callers
// depend on the code order: they compare by index and take row 0 as the role account, whose code
// is the shortest with that prefix and so sorts first.
QList<CodeRow> accountSubtree(DbConnection& c, const QString& code, bool leavesOnly)
{
    QList<CodeRow> out;
    if (code.isEmpty()) return out;
    // The prefix test compares the first characters of ccode: with code 1405 the length is 4, so
    // 1405 and 140501 match and 1406 does not.
    DbQuery q = c.query(QStringLiteral("SELECT ccode, ccode_name, igrade, bend, bdept, bitem, cass_item, bcus, bsup, bperson, cmeasure,"
                                       " cexch_name, bproperty FROM code WHERE substr(ccode, 1, ?) = ?%1 ORDER BY ccode")
                            .arg(leavesOnly ? QStringLiteral(" AND bend = 1") : QString()),
                        {int(code.size()), code});
    while (q.next()) {
        CodeRow r;
        r.code = q.str(QStringLiteral("ccode"));
        r.name = q.str(QStringLiteral("ccode_name"));
        r.grade = q.integer(QStringLiteral("igrade"));
        r.end = q.integer(QStringLiteral("bend")) != 0;
        r.dept = q.integer(QStringLiteral("bdept")) != 0;
        r.item = q.integer(QStringLiteral("bitem")) != 0;
        r.itemClass = q.str(QStringLiteral("cass_item"));
        r.cus = q.integer(QStringLiteral("bcus")) != 0;
        r.sup = q.integer(QStringLiteral("bsup")) != 0;
        r.person = q.integer(QStringLiteral("bperson")) != 0;
        r.unit = q.str(QStringLiteral("cmeasure"));
        r.currency = q.str(QStringLiteral("cexch_name"));
        r.debitNature = q.integer(QStringLiteral("bproperty")) != 0;
        out << r;
    }
    return out;
}

namespace {
QString bracket(const char* lead, const QString& code, const char* tail)
{
    return QString::fromUtf8(lead) + QLatin1Char('(') + code + QLatin1Char(')') + QString::fromUtf8(tail);
}
} // namespace

// Each leaf test looks at its own row, so a group account passes it and is judged by grade alone.
// Stock and revenue leaves need a unit; a cost leaf does not.
QString XsCheck(const CodeRow& s, const CodeRow& r, const CodeRow& c, int kcSr, int kcCb, int srCb, CheckSide side)
{
    const bool def = side == CheckSide::Definition;
    const char* current = def ? "不能有往来(客户，供应商，职员)辅助核算" : "不能有(客户，供应商，职员)往来辅助核算";
    auto lead = [def](const char* role) { return QString::fromUtf8(role) + (def ? QString() : QStringLiteral("的末级科目")); };
    auto at = [](const QString& l, const QString& code, const char* tail) {
        return l + QLatin1Char('(') + code + QLatin1Char(')') + QString::fromUtf8(tail);
    };
    if (s.end && s.currentAccounts()) return at(lead("库存商品科目"), s.code, current);
    if (s.end && s.unit.isEmpty()) return at(lead("库存商品科目"), s.code, "必须定义数量核算");
    if (r.end && r.currentAccounts()) return at(lead("商品销售收入科目"), r.code, current);
    if (r.end && r.unit.isEmpty()) return at(lead("商品销售收入科目"), r.code, "必须定义数量核算");
    if (c.end && c.currentAccounts()) return at(lead("商品销售成本科目"), c.code, current);
    // Only the definition side compares the department, project and class settings, and only where
    // all three accounts are leaves.
    if (def && s.end && r.end && c.end) {
        const QString p = bracket("库存商品科目", s.code, "，") + bracket("商品销售收入科目", r.code, "，") +
                          bracket("商品销售成本科目", c.code, "");
        if (s.dept != r.dept || s.dept != c.dept) return p + QStringLiteral("的末级科目部门核算性质应相同");
        if (s.item != r.item || s.item != c.item) return p + QStringLiteral("的末级科目项目核算性质应相同");
        if (s.itemClass != r.itemClass || s.itemClass != c.itemClass) return p + QStringLiteral("的末级科目项目核算大类应相同");
    }
    // With role accounts at grades 1, 1 and 2, kcSr is 0 while kcCb and srCb are -1. A position at
    // grades 2, 2 and 3 passes; one at 2, 3 and 3 is refused because 2 - 3 is not 0.
    if (s.grade - r.grade != kcSr || s.grade - c.grade != kcCb || r.grade - c.grade != srCb) {
        if (def) return QStringLiteral("库存商品科目、商品销售收入科目、商品销售成本科目的科目结构不同");
        return bracket("库存商品科目", s.code, "、") + bracket("商品销售收入科目", r.code, "、") +
               bracket("商品销售成本科目", c.code, "的科目结构不同");
    }
    return {};
}

QString salesCostShape(DbConnection& c, const QString& stock, const QString& revenue, const QString& cost, CheckSide side,
                       bool* sizeFault)
{
    const QList<CodeRow> s = accountSubtree(c, stock), r = accountSubtree(c, revenue), k = accountSubtree(c, cost);
    // True when the sizes differ or there are no accounts. This has to be settled before the first
    // rows are read for the offsets, and it makes one index valid for all three lists.
    const bool sized = s.size() != r.size() || s.size() != k.size() || s.isEmpty();
    if (sizeFault) *sizeFault = sized;
    if (sized)
        return (side == CheckSide::Generation ? QStringLiteral("定义不正确,") : QString()) +
               QStringLiteral("库存商品科目、商品销售收入科目、商品销售成本科目的科目结构不同");
    const int kcSr = s[0].grade - r[0].grade, kcCb = s[0].grade - k[0].grade, srCb = r[0].grade - k[0].grade;
    for (int i = 0; i < s.size(); ++i) {
        const QString m = XsCheck(s[i], r[i], k[i], kcSr, kcCb, srCb, side);
        if (!m.isEmpty()) return m;
    }
    return {};
}

// Grades are compared before the auxiliary settings, and those only where every used role has a
// leaf. Cost and difference leaves need no unit.
QString SjXsCheck(const CodeRow* rows, const int offsets[4][4], bool selling)
{
    const CodeRow &S = rows[0], &R = rows[1], &C = rows[2], &D = rows[3];
    const char* current = "不能有往来(客户，供应商，个人)辅助核算";
    if (S.end && S.currentAccounts()) return bracket("库存商品科目的末级科目", S.code, current);
    if (S.end && S.unit.isEmpty()) return bracket("库存商品科目的末级科目", S.code, "必须定义数量核算");
    if (selling && R.end && R.currentAccounts()) return bracket("商品销售收入科目的末级科目", R.code, current);
    if (selling && R.end && R.unit.isEmpty()) return bracket("商品销售收入科目的末级科目", R.code, "必须定义数量核算");
    if (C.end && C.currentAccounts()) return bracket("商品销售成本科目的末级科目", C.code, current);
    if (D.end && D.currentAccounts()) return bracket("差异科目的末级科目", D.code, current);
    // Without selling, role 1 is left out of every comparison, which leaves three pairs of grades
    // instead of six.
    const QList<int> used = selling ? QList<int>{0, 1, 2, 3} : QList<int>{0, 2, 3};
    for (int i : used)
        for (int j : used)
            if (i < j && rows[i].grade - rows[j].grade != offsets[i][j])
                return selling ? QStringLiteral("库存商品科目，商品销售收入科目，商品销售成本科目，差异科目结构不相同")
                               : QStringLiteral("库存商品科目，商品销售成本科目，差异科目结构不相同");
    bool allLeaves = true;
    for (int i : used) allLeaves = allLeaves && rows[i].end;
    if (!allLeaves) return {};
    const QString p = bracket("库存商品科目", S.code, "，") + (selling ? bracket("商品销售收入科目", R.code, "，") : QString()) +
                      bracket("商品销售成本科目", C.code, "，") + bracket("差异科目", D.code, "");
    for (int i : used) {
        if (rows[i].dept != S.dept) return p + QStringLiteral("的末级科目部门核算性质应相同");
    }
    for (int i : used) {
        if (rows[i].item != S.item) return p + QStringLiteral("的末级科目项目核算性质应相同");
    }
    for (int i : used) {
        if (rows[i].itemClass != S.itemClass) return p + QStringLiteral("的末级科目项目核算大类性质应相同");
    }
    return {};
}

// message is written only once positions are checked: Empty and Size leave it as the caller passed
// it, and None leaves it empty.
SjShapeFault sjShape(DbConnection& c, const QString codes[4], bool selling, QString& message)
{
    QList<CodeRow> trees[4];
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !selling) continue;
        trees[i] = accountSubtree(c, codes[i]);
        if (trees[i].isEmpty()) return SjShapeFault::Empty;
    }
    const qsizetype n = trees[0].size();
    for (int i = 0; i < 4; ++i)
        if ((selling || i != 1) && trees[i].size() != n) return SjShapeFault::Size;
    int offsets[4][4] = {};
    // Without selling, trees[1] was never loaded and has no first row to read; its offsets stay 0
    // and SjXsCheck does not use them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (selling || (i != 1 && j != 1)) offsets[i][j] = trees[i][0].grade - trees[j][0].grade;
    for (qsizetype k = 0; k < n; ++k) {
        CodeRow rows[4];
        for (int i = 0; i < 4; ++i)
            if (selling || i != 1) rows[i] = trees[i][k];
        message = SjXsCheck(rows, offsets, selling);
        if (!message.isEmpty()) return SjShapeFault::Position;
    }
    return SjShapeFault::None;
}

} // namespace gl::transfer

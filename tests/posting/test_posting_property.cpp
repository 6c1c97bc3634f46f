// Random voucher sets (fixed seeds), months posted in random order: every balance equals the
// opening plus the posted movements up to its month, and every superior the sum of its children.
#include "PostingFixture.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

using namespace gl;
using namespace gl::test;

namespace {

// Movements of one month: debit and credit in home currency, in foreign currency and in quantity.
struct Mv {
    Money md, mc, mdf, mcf;
    double nds = 0, ncs = 0;
};

struct ChartAcc {
    const char* code;
    int grade;
    bool end;
    const char* exch;
    const char* unit;
    bool cus;
};

// The branches differ in depth on purpose of the check: 8701 has a leaf and a subdivided account
// side by side, so its sum passes through two levels, while 8702 is a leaf with no superior. Only
// rows with end set receive voucher lines.
const ChartAcc kChart[] = {
    {"8701", 1, false, "", "", false},
    {"870101", 2, true, "美元", "吨", false},
    {"870102", 2, false, "", "", false},
    {"87010201", 3, true, "", "", false},
    {"87010202", 3, true, "", "", true},
    {"8702", 1, true, "", "", false},
    {"8703", 1, false, "", "", false},
    {"870301", 2, true, "", "", true},
    {"870302", 2, true, "", "", false},
};

// An account also counts as its own prefix, so a leaf finds its own movements. 8701 covers
// 87010202 but not 870301.
bool isPrefix(const QString& sup, const QString& code) { return code.startsWith(sup); }

// Writes random vouchers while keeping its own model of the audited ones, posts the months
// shuffled, then compares every account and month with the model.
void runSeed(quint64 seed)
{
    PostingEnv e;
    for (const ChartAcc& a : kChart)
        e.code(QString::fromLatin1(a.code), a.grade, a.end, QString::fromUtf8(a.exch), QString::fromUtf8(a.unit), a.cus);
    QStringList leaves;
    for (const ChartAcc& a : kChart)
        if (a.end) leaves << QString::fromLatin1(a.code);
    const QStringList customers = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};

    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1, so n must be positive. All draws share one generator: an added or moved
    // call changes every voucher after it for the same seed.
    auto below = [&](int n) { return int(rng() % quint64(n)); };
    // model[leaf][month], aux[(leaf, cus)][month]: posted movements only
    std::map<QString, std::map<int, Mv>> model;
    std::map<std::pair<QString, QString>, std::map<int, Mv>> aux;
    const int months = 6;
    for (int p = 1; p <= months; ++p) {
        const int vouchers = 3 + below(8);
        for (int v = 1; v <= vouchers; ++v) {
            // Drawn once per voucher, so its lines are audited or unaudited together.
            const bool audited = below(10) != 0;
            const int lines = 2 + below(4);
            for (int i = 1; i <= lines; ++i) {
                Line l;
                l.period = p; l.ino = v; l.inid = i;
                l.ccode = leaves[below(leaves.size())];
                l.ccheck = audited ? QVariant(QStringLiteral("审核人")) : N();
                // The 1 keeps the amount above zero. Side and amount are drawn for each line
                // alone, so these vouchers need not balance.
                const Money amt = Money::fromRaw(qint64(1 + below(1000000)) * 100);
                const bool debit = below(2) == 0;
                (debit ? l.md : l.mc) = amt;
                if (l.ccode == QStringLiteral("870101")) {
                    (debit ? l.md_f : l.mc_f) = Money::fromRaw(qint64(below(100000)) * 100);
                    (debit ? l.nd_s : l.nc_s) = below(50);
                }
                // These two codes must match the chart rows that have cus set.
                const bool keyed = l.ccode == QStringLiteral("87010202") || l.ccode == QStringLiteral("870301");
                if (keyed) l.ccus = customers[below(customers.size())];
                e.line(l);
                // The line is already in the database but stays out of the model, so posting it
                // would show as a difference.
                if (!audited) continue;
                Mv& m = model[l.ccode][p];
                m.md += l.md; m.mc += l.mc; m.mdf += l.md_f; m.mcf += l.mc_f; m.nds += l.nd_s; m.ncs += l.nc_s;
                if (keyed) {
                    Mv& a = aux[{l.ccode, l.ccus.toString()}][p];
                    a.md += l.md; a.mc += l.mc;
                }
            }
        }
    }
    std::vector<int> order(months);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), rng);
    for (int p : order) {
        auto jp = e.posting();
        // A month with nothing selected is passed over; an audited line missed that way shows in
        // the last count below.
        if (jp.JzSelect(p, {})) { ASSERT_TRUE(jp.JzRun(p)) << jp.lastErrorText().toStdString(); }
    }

    for (const ChartAcc& a : kChart) {
        const QString code = QString::fromLatin1(a.code);
        SCOPED_TRACE(a.code);
        Money cum, cumF;
        double cumQ = 0;
        // Vouchers end at month 6. Months 7 to 12 have no movement and must carry the balance on
        // unchanged.
        for (int p = 1; p <= 12; ++p) {
            Mv month;
            for (const auto& [leaf, byMonth] : model) {
                if (!isPrefix(code, leaf)) continue;
                auto it = byMonth.find(p);
                if (it == byMonth.end()) continue;
                month.md += it->second.md; month.mc += it->second.mc;
                month.mdf += it->second.mdf; month.mcf += it->second.mcf;
                month.nds += it->second.nds; month.ncs += it->second.ncs;
            }
            const BalRow b = e.sum(code, p);
            // Compared before the month is added: cum still holds the end of the month before,
            // zero in month 1.
            EXPECT_EQ(b.signedBegin(), cum) << p;
            cum += month.md - month.mc;
            EXPECT_EQ(b.md, month.md) << p;
            EXPECT_EQ(b.mc, month.mc) << p;
            EXPECT_EQ(b.signedEnd(), cum) << p;
            if (*a.exch) {
                cumF += month.mdf - month.mcf;
                // One side, ed, serves the home, foreign and quantity balances. On the credit side
                // (贷) the stored value is negated: 30 there counts as -30. As the foreign amount
                // is drawn apart from the home amount, its balance can lie on the other side, and
                // is then expected as a negative value.
                const Money signedF = b.ed == QStringLiteral("贷") ? -b.me_f : b.me_f;
                EXPECT_EQ(signedF, cumF) << p;
                cumQ += month.nds - month.ncs;
                EXPECT_DOUBLE_EQ(b.ed == QStringLiteral("贷") ? -b.ne_s : b.ne_s, cumQ) << p;
            }
            // A superior equals the sum of its children.
            if (!a.end) {
                Money children, childMd, childMc;
                for (const ChartAcc& k : kChart) {
                    const QString kc = QString::fromLatin1(k.code);
                    // Direct children only. For 8701 these are 870101 and 870102; taking 87010201
                    // too would count it twice, as 870102 already contains it.
                    if (k.grade != a.grade + 1 || !isPrefix(code, kc)) continue;
                    const BalRow kb = e.sum(kc, p);
                    children += kb.signedEnd();
                    childMd += kb.md;
                    childMc += kb.mc;
                }
                EXPECT_EQ(b.signedEnd(), children) << p;
                EXPECT_EQ(b.md, childMd) << p;
                EXPECT_EQ(b.mc, childMc) << p;
            }
        }
    }
    const QString cusCond = QStringLiteral("ccus_id = ?");
    for (const auto& [key, byMonth] : aux) {
        SCOPED_TRACE((key.first + QLatin1Char('/') + key.second).toStdString());
        Money cum;
        for (int p = 1; p <= 12; ++p) {
            // A month without lines for this customer leaves cum as it was, so it is zero before
            // the first one.
            auto it = byMonth.find(p);
            if (it != byMonth.end()) cum += it->second.md - it->second.mc;
            EXPECT_EQ(e.ass(key.first, cusCond, {key.second}, p).signedEnd(), cum) << p;
        }
    }
    // No voucher outside the audited ones was marked.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND ccheck IS NULL")), 0);
    // The converse: every audited line was marked, whatever order the months came in.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 0 AND ccheck IS NOT NULL")), 0);
}

} // namespace

TEST(PostingProperty, BalancesFollowPostedLines)
{
    for (quint64 seed : {11u, 2026u, 777777u}) {
        SCOPED_TRACE(seed);
        runSeed(seed);
    }
}

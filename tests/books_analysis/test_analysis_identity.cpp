// The analysis tables over a seeded random year posted from voucher lines: each table's parts
// add up to its whole, balances close as opening + debits - credits, and the totals agree with
// the voucher lines themselves.
#include "../posting/PostingFixture.h"

#include "books/analysis/BmSzEngine.h"
#include "books/analysis/XmTjEngine.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <random>

using namespace gl;
using namespace gl::books::analysis;

namespace {

// Projects X1..X4 of class 01 in the categories 1 (with 101 under it) and 2; departments
// D1 (D101, D102 under it) and D2. 8801, 8802 debit-natured and 8803 credit-natured by
// project; 8805 debit-natured and 8806 credit-natured by department; 8809 the other side.
class AnIdentityEnv : public test::PostingEnv {
public:
    // Initialised as the constructor's last step, once the masters, accounts, vouchers and
    // postings are in place.
    SysObject sys;
    // The order matters: the project test reads cells[k] as the account at position k here and
    // pairs it with its own debit[] flags, so a new or moved account must be changed in both
    // places.
    const QStringList xmAccounts{QStringLiteral("8801"), QStringLiteral("8802"), QStringLiteral("8803")};
    // The department test takes position 0 as the debit-natured account and position 1 as the
    // credit-natured one.
    const QStringList bmAccounts{QStringLiteral("8805"), QStringLiteral("8806")};

    AnIdentityEnv()
    {
        c->Execute(QStringLiteral("DELETE FROM fitemss01class"));
        c->Execute(QStringLiteral("DELETE FROM fitemss01"));
        for (auto [code, name, grade] : {std::tuple{"1", "土建", 1}, std::tuple{"101", "厂房", 2}, std::tuple{"2", "安装", 1}})
            c->Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, ?, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), grade});
        // X4 hangs directly on category 1, which also has 101 below it, so category 1 comes out
        // right only if it adds its own project to those of its child.
        for (auto [code, cat] : {std::pair{"X1", "101"}, std::pair{"X2", "101"}, std::pair{"X3", "2"}, std::pair{"X4", "1"}})
            c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                       {QString::fromLatin1(code), QStringLiteral("项目") + QString::fromLatin1(code), QString::fromLatin1(cat)});
        // D1 is the one department that is not an end department. The voucher lines below use
        // D101, D102 and D2 only, so whatever D1 shows must have been rolled up.
        for (auto [code, name, grade, end] : {std::tuple{"D1", "一部", 1, 0}, std::tuple{"D101", "一部甲", 2, 1},
                                              std::tuple{"D102", "一部乙", 2, 1}, std::tuple{"D2", "二部", 1, 1}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), grade, end});
        for (const char* a : {"8801", "8802", "8805", "8809"}) code(QString::fromLatin1(a), 1, true);
        for (const char* a : {"8803", "8806"}) code(QString::fromLatin1(a), 1, true, {}, {}, false, false, false);
        // The item class '01' set here must match both the fitemss01 tables and the citemClass
        // written on the project lines.
        c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode IN ('8801', '8802', '8803')"));
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8805', '8806')"));

        // The seed is fixed and the draws use plain remainders. The standard defines this
        // generator's sequence exactly, so each run builds the same year; adding or moving a draw
        // changes all the data after it.
        std::mt19937 rnd(63);
        const char* xms[] = {"X1", "X2", "X3", "X4"};
        const char* depts[] = {"D101", "D102", "D2"};
        // Last voucher number used per month, indexed by the month itself; slot 0 stays unused.
        int no[13] = {};
        for (int i = 0; i < 60; ++i) {
            const int month = 1 + int(rnd() % 8);
            // Odd turns post to a project account and even turns to a department account.
            const QString acc = (i % 2 ? xmAccounts : bmAccounts).at(int(rnd() % (i % 2 ? 3 : 2)));
            // The cast to a signed type comes before the subtraction, since draws below 80000
            // would otherwise wrap round. The sign picks the side: a draw of 30000 gives raw
            // -5000000, a credit of 5000000 on the account and the same debit on 8809.
            const Money amt = Money::fromRaw((qint64(rnd() % 200000) - 80000) * 100);
            // Skipped before a voucher number is taken, so the numbering within a month has no
            // gap.
            if (amt.isZero()) continue;
            test::Line l;
            l.period = month;
            l.ino = ++no[month];
            l.inid = 1;
            l.ccode = acc;
            (amt.isNegative() ? l.mc : l.md) = amt.abs();
            if (i % 2) {
                l.citem = QString::fromLatin1(xms[rnd() % 4]);
                l.citemClass = QStringLiteral("01");
            } else {
                l.cdept = QString::fromLatin1(depts[rnd() % 3]);
            }
            line(l);
            // The second line carries the same amount on the opposite side, with no project or
            // department, so the voucher balances without touching the figures under test.
            test::Line o;
            o.period = month;
            o.ino = l.ino;
            o.inid = 2;
            o.ccode = QStringLiteral("8809");
            (amt.isNegative() ? o.md : o.mc) = amt.abs();
            line(o);
        }
        // An ASSERT cannot return out of a constructor, so a month that fails to post is recorded
        // with its number and the set-up goes on.
        for (int m = 1; m <= 8; ++m) EXPECT_TRUE(post(m)) << m;
        sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 8, 31));
    }

    // Debits, credits and the net debit movement of an account's voucher lines in months
    // m1..m2 (an empty key takes every project or department).
    struct Sums { Money md, mc; };
    // Reads the voucher table directly, which gives the tests a figure reached without the
    // engines. The column name is spliced into the SQL and must be a fixed literal; the other
    // values are bound. A reversed range matches nothing, so lines(acc, 1, 0) yields the zero
    // opening of a table starting in January.
    Sums lines(const QString& acc, int m1, int m2, const char* column = nullptr, const QString& key = {})
    {
        QString sql = QStringLiteral("SELECT md, mc FROM GL_accvouch WHERE ccode = ? AND iperiod >= ? AND iperiod <= ?");
        QVariantList p{acc, m1, m2};
        if (column && !key.isEmpty()) {
            sql += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(column));
            p << key;
        }
        Sums s;
        for (DbRecordset rs = c->OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) {
            s.md += rs.money(QStringLiteral("md"));
            s.mc += rs.money(QStringLiteral("mc"));
        }
        return s;
    }
};

// Puts the balance on the account's own side: debits 300 and credits 120 give 180 for a
// debit-natured account and -180 for a credit-natured one.
Money anNet(const AnIdentityEnv::Sums& s, bool debitNatured) { return debitNatured ? s.md - s.mc : s.mc - s.md; }

} // namespace

TEST(AnalysisIdentity, ProjectStatisticsAgreeWithTheVoucherLines)
{
    AnIdentityEnv e;
    const bool debit[] = {true, true, false};
    // The first range has no earlier months and so a zero opening, the others take their opening
    // from the months before, and 6-6 covers a single month.
    for (auto [m1, m2] : {std::pair{1, 8}, std::pair{3, 5}, std::pair{6, 6}, std::pair{2, 7}}) {
        SCOPED_TRACE(::testing::Message() << "months " << m1 << "-" << m2);
        XmTjCond cond{QStringLiteral("01"), {}, e.xmAccounts, m1, m2};
        const QVector<XmTjRow> rows = LoadXmTj(e.sys, cond);
        // The pointers lead into rows, which must stay alive and unchanged while this index is
        // used.
        QHash<QString, const XmTjRow*> at; // kind code + project/category + tj
        // Flat tables of four tj rows by three accounts, at (tj - 1) * 3 + k: the closing row (tj
        // 4) of 8803 (k 2) is slot 11, the last.
        QVector<Money> projSum(4 * 3), gradeOneSum(4 * 3);
        QVector<Money> projHj(4);
        for (const XmTjRow& r : rows) {
            const QString key = QString::number(int(r.kind)) + (r.kind == XmTjRow::Project ? r.itemCode : r.kind == XmTjRow::Category ? r.catCode : QString()) + QString::number(r.tj);
            at.insert(key, &r);
            ASSERT_EQ(r.cells.size(), 3);
            for (int k = 0; k < 3; ++k) {
                if (r.kind == XmTjRow::Project) projSum[(r.tj - 1) * 3 + k] += r.cells[k].amt;
                // Only grade 1 is added, because category 101 is already contained in category 1
                // and would count X1 and X2 twice.
                if (r.kind == XmTjRow::Category && r.grade == 1) gradeOneSum[(r.tj - 1) * 3 + k] += r.cells[k].amt;
            }
            if (r.kind == XmTjRow::Project) projHj[r.tj - 1] += r.hj;
        }
        // A missing row is reported and replaced by an empty one, so callers can go on; they check
        // the number of cells before indexing them.
        auto row = [&](XmTjRow::Kind kind, const QString& code, int tj) -> const XmTjRow& {
            const XmTjRow* r = at.value(QString::number(int(kind)) + code + QString::number(tj));
            EXPECT_NE(r, nullptr) << code.toStdString() << " " << tj;
            static const XmTjRow none;
            return r ? *r : none;
        };
        // Every project and category closes on its opening and movement, account by account.
        for (const XmTjRow& r : rows) {
            if (r.tj != 1) continue;
            const QString code = r.kind == XmTjRow::Project ? r.itemCode : r.kind == XmTjRow::Category ? r.catCode : QString();
            const XmTjRow &d = row(r.kind, code, 2), &cr = row(r.kind, code, 3), &e4 = row(r.kind, code, 4);
            // hj moves as a net debit whatever the account's nature: a credit of 40 on 8803 raises
            // that account's own cell by 40 but lowers hj by 40.
            EXPECT_EQ(e4.hj, r.hj + d.hj - cr.hj) << code.toStdString();
            for (int k = 0; k < 3 && e4.cells.size() == 3; ++k) {
                const Money move = debit[k] ? d.cells[k].amt - cr.cells[k].amt : cr.cells[k].amt - d.cells[k].amt;
                EXPECT_EQ(e4.cells[k].amt, r.cells[k].amt + move) << code.toStdString() << " " << k;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const QString acc = e.xmAccounts[k];
            // Each project's movement is its voucher lines'.
            for (const char* x : {"X1", "X2", "X3", "X4"}) {
                const AnIdentityEnv::Sums s = e.lines(acc, m1, m2, "citem_id", QString::fromLatin1(x));
                // Looked up without row(), so a project missing from the table passes as long as
                // its voucher lines sum to zero.
                const XmTjRow* d = at.value(QString::number(int(XmTjRow::Project)) + QString::fromLatin1(x) + QStringLiteral("2"));
                const XmTjRow* cr = at.value(QString::number(int(XmTjRow::Project)) + QString::fromLatin1(x) + QStringLiteral("3"));
                EXPECT_EQ(d ? d->cells[k].amt : Money(), s.md) << x << " " << k;
                EXPECT_EQ(cr ? cr->cells[k].amt : Money(), s.mc) << x << " " << k;
            }
            // Projects and the grade-1 categories each add up to the total rows; the totals are
            // the account's voucher lines.
            const AnIdentityEnv::Sums before = e.lines(acc, 1, m1 - 1), during = e.lines(acc, m1, m2);
            // In tj order: opening, debits, credits, closing. The balances follow the account's
            // nature, while the two movements stay as posted.
            const Money want[4] = {anNet(before, debit[k]), during.md, during.mc, anNet(before, debit[k]) + anNet(during, debit[k])};
            for (int tj = 1; tj <= 4; ++tj) {
                const XmTjRow& t = row(XmTjRow::Total, QString(), tj);
                if (t.cells.size() != 3) continue;
                EXPECT_EQ(t.cells[k].amt, want[tj - 1]) << acc.toStdString() << " " << tj;
                EXPECT_EQ(projSum[(tj - 1) * 3 + k], want[tj - 1]) << acc.toStdString() << " " << tj;
                EXPECT_EQ(gradeOneSum[(tj - 1) * 3 + k], want[tj - 1]) << acc.toStdString() << " " << tj;
                // hj spans all the accounts of a row, so one comparison per tj is enough.
                if (k == 0) { EXPECT_EQ(projHj[tj - 1], t.hj) << tj; }
            }
        }
    }
}

TEST(AnalysisIdentity, DepartmentIncomeAndExpenseAgreeWithTheVoucherLines)
{
    AnIdentityEnv e;
    // Later checks use these positions: 0 is the parent D1, 1 and 2 its children, 3 is D2.
    const QStringList depts{QStringLiteral("D1"), QStringLiteral("D101"), QStringLiteral("D102"), QStringLiteral("D2")};
    for (auto [m1, m2] : {std::pair{1, 8}, std::pair{4, 6}, std::pair{8, 8}}) {
        SCOPED_TRACE(::testing::Message() << "months " << m1 << "-" << m2);
        const BmSzResult r = LoadBmSz(e.sys, BmSzCond{e.bmAccounts, depts, m1, m2});
        ASSERT_FALSE(r.noData);
        ASSERT_EQ(r.rows.size(), 16); // two accounts and two groups of totals, four rows each
        for (const BmSzRow& x : r.rows) {
            ASSERT_EQ(x.depts.size(), 4);
            // D1 holds D101 and D102; D1 and D2 make the whole.
            EXPECT_EQ(x.depts[0].amt, x.depts[1].amt + x.depts[2].amt) << x.kmCode.toStdString() << " " << x.rec;
            EXPECT_EQ(x.total.amt, x.depts[0].amt + x.depts[3].amt) << x.kmCode.toStdString() << " " << x.rec;
        }
        for (int a = 0; a < 2; ++a) {
            const QString acc = e.bmAccounts[a];
            const bool debitNatured = a == 0;
            // Five slots let rec 1 to 4 index directly, leaving slot 0 empty.
            QVector<const BmSzRow*> g(5, nullptr);
            for (const BmSzRow& x : r.rows)
                if (x.kmCode == acc) g[x.rec] = &x;
            // Stops here if one of the account's four rows is absent, since the pointers are
            // dereferenced from now on.
            ASSERT_TRUE(g[1] && g[2] && g[3] && g[4]);
            EXPECT_EQ(g[1]->expense, debitNatured);
            for (int j = 0; j < 4; ++j) {
                const Money move = debitNatured ? g[2]->depts[j].amt - g[3]->depts[j].amt : g[3]->depts[j].amt - g[2]->depts[j].amt;
                EXPECT_EQ(g[4]->depts[j].amt, g[1]->depts[j].amt + move) << acc.toStdString() << " " << j;
            }
            // D1 is left out because no voucher line carries its code; its amounts are covered by
            // the sum over D101 and D102 above.
            for (int j : {1, 2, 3}) {
                const AnIdentityEnv::Sums before = e.lines(acc, 1, m1 - 1, "cdept_id", depts[j]);
                const AnIdentityEnv::Sums during = e.lines(acc, m1, m2, "cdept_id", depts[j]);
                EXPECT_EQ(g[1]->depts[j].amt, anNet(before, debitNatured)) << acc.toStdString() << " " << j;
                EXPECT_EQ(g[2]->depts[j].amt, during.md) << acc.toStdString() << " " << j;
                EXPECT_EQ(g[3]->depts[j].amt, during.mc) << acc.toStdString() << " " << j;
            }
            // The group's totals are its one account.
            const int base = debitNatured ? 21 : 11;
            // Total rows are recognised by a sortByte from base to base + 3 and matched to the
            // account's own row through rec.
            for (const BmSzRow& x : r.rows)
                if (x.sortByte >= base && x.sortByte < base + 4) { EXPECT_EQ(x.total.amt, g[x.rec]->total.amt) << x.sortByte; }
        }
    }
}

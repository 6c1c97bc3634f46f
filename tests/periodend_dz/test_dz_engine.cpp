// The ledger check on a posted set: clean books check clean; one damaged figure is found by
// the checks it breaks, with its difference, and nothing else is reported.
#include "DzFixture.h"

#include "common/ledger/frmDZErrMsg.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

#include <QTableWidget>
#include <functional>

using namespace gl;
using namespace gl::test;
using periodend::DzEngine;
using periodend::DzError;

namespace {

// One row the check must report. The cases below compare it field by field with both DzError and
// gl_merror. keyed defaults to false, so rows that concern a whole account can leave it out, and
// only rows for a single auxiliary key set it.
struct Want {
    QString type, msg, code;
    int period;
    Money total, detail;
    bool keyed = false; // the row names an auxiliary key
};

// Text for failure messages only. Money is written with four decimals so that a difference below
// 0.01, such as 0.0099, stays visible. The nTotal and nDetail figures of quantity rows are not
// included.
QString describe(const std::vector<DzError>& rows)
{
    QString s;
    for (const DzError& e : rows)
        s += QStringLiteral("%1|%2|%3|p%4|%5|%6|%7\n")
                 .arg(e.checkType, e.msg, e.code)
                 .arg(e.period)
                 .arg(e.total.toString(4), e.detail.toString(4), e.assName);
    return s;
}

// Reads me with the sign given by its direction column: a row marked 贷 comes back negative, any
// other direction as stored, and no row as zero. Only the first row is read, so cond must pick out
// a single one. table and cond are spliced into the SQL text, while params are bound.
Money signedOf(DbConnection& c, const QString& table, const QString& cond, const QVariantList& params)
{
    auto rs = c.OpenRecordset(QStringLiteral("SELECT cendd_c, me FROM %1 WHERE %2").arg(table, cond), params);
    if (rs.Eof()) return Money();
    const Money me = rs.money(QStringLiteral("me"));
    return rs.str(QStringLiteral("cendd_c")) == QStringLiteral("贷") ? -me : me;
}

// Stored amounts count 10000 to the unit, so raw 100 is 0.01. It matches the "+ 100" and "- 100"
// in the UPDATE statements below and must change together with them.
const Money cent = Money::fromRaw(100);

// A last-grade account of grade 1 whose flags are all clear, with debit movement in month p.
QString plainAccountWithLines(DzEnv& e, int p)
{
    // The conditions keep the damage to one check: a last-grade account of grade 1 has no superior
    // to disagree with, and with all flags clear it has no auxiliary ledger either. The ordering
    // makes every run pick the same account.
    return e.c->scalar(QStringLiteral(
                           "SELECT a.ccode FROM GL_accsum a JOIN code k ON k.ccode = a.ccode WHERE k.bend = 1 AND k.igrade = 1"
                           " AND k.bcus = 0 AND k.bsup = 0 AND k.bperson = 0 AND k.bdept = 0 AND k.bitem = 0"
                           " AND a.iperiod = ? AND a.md <> 0 ORDER BY a.ccode"),
                       {p})
        .toString();
}

// The first period-1 auxiliary row of an account whose flags are exactly `flags` ("bcus=1 AND ...").
qlonglong auxRow(DzEnv& e, const QString& flags)
{
    // flags is spliced into the statement, so it must use the aliases a and k. Callers require an
    // id above 0, which makes a sample set without a matching row fail there instead of passing
    // with nothing damaged.
    return e.c->scalar(QStringLiteral("SELECT a.i_id FROM GL_accass a JOIN code k ON k.ccode = a.ccode WHERE a.iperiod = 1 AND k.bend = 1 AND ")
                           + flags + QStringLiteral(" AND (a.me <> 0 OR a.md <> 0) ORDER BY a.ccode, a.i_id"))
        .toLongLong();
}

} // namespace

TEST(DzEngine, PostedBooksCheckClean)
{
    DzEnv e(3);
    // These two floors keep the test from passing on empty books, where there would be nothing to
    // disagree: enough posted vouchers, and at least one auxiliary row.
    ASSERT_GT(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 200);
    ASSERT_GT(e.count(QStringLiteral("SELECT count(*) FROM GL_accass")), 0);
    const auto rows = e.checkAll(3);
    EXPECT_TRUE(rows.empty()) << describe(rows).toStdString();
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_merror")), 0);

    // A second engine gives the opening check an error list of its own, so the rows seen here can
    // only come from QcDz.
    periodend::DzEngine opening(e.c, e.options());
    EXPECT_TRUE(opening.QcDz());
    EXPECT_TRUE(opening.errors().empty()) << describe(opening.errors()).toStdString();
}

TEST(DzEngine, EachDamageIsFoundWithItsKindAndDifference)
{
    struct Case {
        const char* name;
        // Damages the books; returns what the check must find (all of it).
        std::function<std::vector<Want>(DzEnv&)> damage;
    };
    const Case cases[] = {
        {"superior off by 0.01",
         [](DzEnv& e) {
             // Takes a top-grade account that has accounts below it and changes its row alone. The
             // subordinates still add up to the old figure, so the old balance is expected as
             // detail and the new one as total.
             const QString code = e.c->scalar(QStringLiteral(
                 "SELECT a.ccode FROM GL_accsum a JOIN code k ON k.ccode = a.ccode WHERE k.bend = 0 AND k.igrade = 1"
                 " AND a.iperiod = 1 AND a.me <> 0 ORDER BY a.ccode")).toString();
             EXPECT_FALSE(code.isEmpty());
             const Money before = signedOf(*e.c, QStringLiteral("GL_accsum"), QStringLiteral("ccode = ? AND iperiod = 1"), {code});
             e.c->Execute(QStringLiteral("UPDATE GL_accsum SET me = me + 100 WHERE ccode = ? AND iperiod = 1"), {code});
             // The balance is read again instead of adding a cent to it, because the update raises
             // the unsigned figure: a debit balance of 500.00 becomes 500.01, but a credit one
             // goes from -500.00 to -500.01.
             const Money after = signedOf(*e.c, QStringLiteral("GL_accsum"), QStringLiteral("ccode = ? AND iperiod = 1"), {code});
             return std::vector<Want>{{QStringLiteral("总账 -- 上下级"), QStringLiteral("金额余额不平"), code, 1, after, before}};
         }},
        {"superior off by less than 0.01",
         [](DzEnv& e) {
             // Raw 99 is 0.0099, just under the 0.01 that the case above expects to be reported.
             // Together the two cases pin the tolerance: a full cent is an error, anything smaller
             // is not.
             e.c->Execute(QStringLiteral("UPDATE GL_accsum SET me = me + 99 WHERE iperiod = 2 AND ccode IN"
                                         " (SELECT ccode FROM code WHERE bend = 0)"));
             return std::vector<Want>{};
         }},
        {"balance row off against its lines",
         [](DzEnv& e) {
             const QString code = plainAccountWithLines(e, 2);
             EXPECT_FALSE(code.isEmpty());
             const Money md = Money::fromDb(e.c->scalar(QStringLiteral("SELECT md FROM GL_accsum WHERE ccode = ? AND iperiod = 2"), {code}));
             e.c->Execute(QStringLiteral("UPDATE GL_accsum SET md = md - 100 WHERE ccode = ? AND iperiod = 2"), {code});
             // Movements carry no direction, so md is compared as stored and a cent is simply
             // taken off. The balance column is left alone, hence a single row about the debit
             // movement and none about the balance.
             return std::vector<Want>{{QStringLiteral("总账--明细账"), QStringLiteral("借方金额不平"), code, 2, md - cent, md}};
         }},
        {"customer row off against the account",
         [](DzEnv& e) {
             // Accounts that also keep departments or items are left out, since damage to their
             // rows could break those checks too and add rows to the expected list.
             const qlonglong id = auxRow(e, QStringLiteral("k.bcus = 1 AND k.bdept = 0 AND k.bitem = 0 AND a.ccus_id IS NOT NULL"));
             EXPECT_GT(id, 0);
             const QString code = e.c->scalar(QStringLiteral("SELECT ccode FROM GL_accass WHERE i_id = ?"), {id}).toString();
             const QString cus = e.c->scalar(QStringLiteral("SELECT ccus_id FROM GL_accass WHERE i_id = ?"), {id}).toString();
             const Money gl = signedOf(*e.c, QStringLiteral("GL_accsum"), QStringLiteral("ccode = ? AND iperiod = 1"), {code});
             const Money key = signedOf(*e.c, QStringLiteral("GL_accass"), QStringLiteral("i_id = ?"), {id});
             e.c->Execute(QStringLiteral("UPDATE GL_accass SET me = me + 100 WHERE i_id = ?"), {id});
             const Money key2 = signedOf(*e.c, QStringLiteral("GL_accass"), QStringLiteral("i_id = ?"), {id});
             // One damaged key breaks two checks, reported in this order. With an account at
             // 500.00 and a key at 200.00, both debit, the first row sets 500.00 against a key sum
             // of 500.01, and the second sets the key's 200.01 against its lines' 200.00. For a
             // credit key, key2 - key is -0.01, so the sum moves the other way.
             return std::vector<Want>{
                 {QStringLiteral("总账--客户往来账"), QStringLiteral("金额余额不平"), code, 1, gl, gl + (key2 - key)},
                 {QStringLiteral("客户往来总账--明细账"), QStringLiteral("金额余额不平"), code, 1, key2, key, true}};
         }},
        {"department row's movement off against the account",
         [](DzEnv& e) {
             const qlonglong id = auxRow(e, QStringLiteral("k.bdept = 1 AND k.bcus = 0 AND k.bsup = 0 AND k.bperson = 0 AND k.bitem = 0"));
             EXPECT_GT(id, 0);
             const QString code = e.c->scalar(QStringLiteral("SELECT ccode FROM GL_accass WHERE i_id = ?"), {id}).toString();
             const Money gl = Money::fromDb(e.c->scalar(QStringLiteral("SELECT md FROM GL_accsum WHERE ccode = ? AND iperiod = 1"), {code}));
             const Money key = Money::fromDb(e.c->scalar(QStringLiteral("SELECT md FROM GL_accass WHERE i_id = ?"), {id}));
             e.c->Execute(QStringLiteral("UPDATE GL_accass SET md = md + 100 WHERE i_id = ?"), {id});
             // The damaged figure changes sides between the rows: it is part of the detail when
             // the account is compared with its departments, and the total when the department is
             // compared with its own lines.
             return std::vector<Want>{
                 {QStringLiteral("总账--部门核算账"), QStringLiteral("借方金额不平"), code, 1, gl, gl + cent},
                 {QStringLiteral("部门总账--明细账"), QStringLiteral("借方金额不平"), code, 1, key + cent, key, true}};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case gets freshly posted books, so no damage carries over into the next one.
        DzEnv e(2);
        const std::vector<Want> want = k.damage(e);
        const auto rows = e.checkAll(2);
        // The sizes must be equal before the loop indexes rows, and equality also proves that
        // nothing beyond the wanted rows was reported. Order counts too: checkAll goes month by
        // month and, within a month, step by step.
        ASSERT_EQ(rows.size(), want.size()) << describe(rows).toStdString();
        for (size_t i = 0; i < want.size(); ++i) {
            const DzError& r = rows[i];
            EXPECT_EQ(r.checkType, want[i].type);
            EXPECT_EQ(r.msg, want[i].msg);
            EXPECT_EQ(r.code, want[i].code);
            EXPECT_EQ(r.period, want[i].period);
            EXPECT_EQ(r.total, want[i].total);
            EXPECT_EQ(r.detail, want[i].detail);
            EXPECT_EQ(r.assName.isEmpty(), !want[i].keyed);
        }
        // The same rows are in gl_merror, in the order found, with the key text or NULL.
        auto rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM gl_merror ORDER BY i_id"));
        for (size_t i = 0; i < want.size(); ++i, rs.MoveNext()) {
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.str(QStringLiteral("cchecktype")), want[i].type);
            EXPECT_EQ(rs.str(QStringLiteral("cMsg")), want[i].msg);
            EXPECT_EQ(rs.money(QStringLiteral("iTotal")), want[i].total);
            EXPECT_EQ(rs.money(QStringLiteral("iDetail")), want[i].detail);
            EXPECT_EQ(rs.isNull(QStringLiteral("cAssName")), !want[i].keyed);
            EXPECT_EQ(rs.str(QStringLiteral("cMonth")), QString::number(want[i].period));
        }
        // No row may be left over in the table. For the case that wants nothing, this is the check
        // that gl_merror stayed empty.
        EXPECT_TRUE(rs.Eof());
    }
}

TEST(DzEngine, QuantitiesAndForeignAmountsByTheAccountsUnitAndCurrency)
{
    // 8801 keeps dollars and pieces, 8802 neither; both post the same figures.
    PostingEnv e;
    // Only 8801 is given a currency and a unit. The same figures go to 8802 on the credit side,
    // which balances the voucher at 100 and leaves the account's settings as what decides whether
    // foreign amounts and quantities are compared.
    e.code(QStringLiteral("8801"), 1, true, QStringLiteral("美元"), QStringLiteral("件"));
    e.code(QStringLiteral("8802"), 1, true);
    Line l;
    l.ccode = QStringLiteral("8801"); l.md = Y(100); l.md_f = Y(15); l.nd_s = 5; e.line(l);
    l = Line(); l.inid = 2; l.ccode = QStringLiteral("8802"); l.mc = Y(100); l.mc_f = Y(15); l.nc_s = 5; e.line(l);
    ASSERT_TRUE(e.post(1));
    // Debit foreign off by 0.01 on both, quantity off by 0.002 and 0.0009 (three quantity decimals).
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET md_f = md_f + 100 WHERE iperiod = 1"));
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET nd_s = nd_s + 0.002 WHERE iperiod = 1 AND ccode = '8801'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET nc_s = nc_s + 0.0009 WHERE iperiod = 1 AND ccode = '8801'"));
    periodend::DzOptions o;
    o.qtyDecimals = 3;
    periodend::DzEngine eng(e.c, o);
    // Of the damages, two count: the foreign amount and the 0.002 quantity of 8801. The 0.0009 is
    // below the last of three decimals, and the foreign amount of 8802 is passed over because that
    // account keeps no currency.
    EXPECT_EQ(eng.CheckSumVouch(1), 2);
    const auto& rows = eng.errors();
    ASSERT_EQ(rows.size(), 2u) << describe(rows).toStdString();
    EXPECT_EQ(rows[0].code, "8801");
    EXPECT_EQ(rows[0].msg, "借方外币不平");
    EXPECT_EQ(rows[1].msg, "借方数量不平");
    EXPECT_TRUE(rows[1].quantity);
    EXPECT_NEAR(rows[1].nTotal - rows[1].nDetail, 0.002, 1e-9);
    auto rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM gl_merror WHERE cMsg = ?"), {QStringLiteral("借方数量不平")});
    ASSERT_FALSE(rs.Eof());
    // The posted 5 plus 0.002. Quantity rows keep their figures in nTotal as floating point, so
    // they are compared with a margin, and the money column iTotal stays NULL.
    EXPECT_NEAR(rs.dbl(QStringLiteral("nTotal")), 5.002, 1e-9);
    EXPECT_TRUE(rs.isNull(QStringLiteral("iTotal")));
}

TEST(DzEngine, StopEndsTheCheckAndNoFurtherCheckStarts)
{
    DzEnv e(1);
    // Every superior of month 1 off: many rows if the check ran to its end.
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET me = me + 10000 WHERE iperiod = 1 AND ccode IN (SELECT ccode FROM code WHERE bend = 0)"));
    // Counts what the engine announces and asks for a stop from the second account on. The count
    // never goes down, so the request still stands when CheckGlItem is called later.
    struct StopAfter : periodend::DzProgress {
        int accounts = 0, checks = 0;
        void check(const QString&) override { ++checks; }
        void account(const QString&) override { ++accounts; }
        bool stopRequested() override { return accounts >= 2; }
    } p;
    DzEngine eng(e.c, e.options());
    eng.setProgress(&p);
    const int found = eng.CheckGlDetail(1);
    EXPECT_EQ(p.checks, 1);          // CheckSumVouch never started
    EXPECT_LE(found, 1);             // the first superior at most
    // Stopping discards nothing: a row found before the stop is stored and counted in the return
    // value alike.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_merror")), found);
    EXPECT_EQ(eng.CheckGlItem(1), 0);
    EXPECT_EQ(p.checks, 1);
}

TEST(DzEngine, OpeningCheckStepsMarksAndStop)
{
    DzEnv e(1);
    // seen latches: once the wanted check has been announced, every later query answers stop, even
    // after the text has changed.
    struct StopAt : periodend::DzProgress {
        QString at;
        bool seen = false;
        void check(const QString& text) override { seen = seen || text == at; }
        bool stopRequested() override { return seen; }
    } p;
    p.at = QStringLiteral("总账与个人往来总账对账"); // the first check of the person step (3)
    DzEngine eng(e.c, e.options(false, true));
    eng.setProgress(&p);
    QStringList events;
    // Each step reports twice, at its start and with its count when finished. A call with (1,
    // true, 0) is noted as "run1" and one with (1, false, 0) as "mark1=0", so a missing mark shows
    // a step that began but did not finish.
    const bool clean = eng.QcDz([&](int step, bool running, int found) {
        events << QStringLiteral("%1%2%3").arg(running ? "run" : "mark").arg(step).arg(running ? QString() : QStringLiteral("=%1").arg(found));
    });
    // Customers not shown: step 2 never runs; the stop during step 3 leaves it unmarked and
    // step 4 not run; nothing found before the stop, so the check counts as clean.
    EXPECT_EQ(events, (QStringList{"run0", "mark0=0", "run1", "mark1=0", "run5", "mark5=0", "run3"}));
    EXPECT_TRUE(clean);
}

TEST(DzErrList, CreditBalancesShownPositiveMovementsAsStored)
{
    DzEnv e(1);
    // 2221 is credit-natured in the demo chart, 1001 debit-natured.
    const auto add = [&](const char* code, const char* msg, qlonglong t, qlonglong d) {
        // Rows are written straight into the table, so the figures are known exactly and no check
        // has to produce them. Amounts are raw: -5000000 is -500.
        e.c->Execute(QStringLiteral("INSERT INTO gl_merror (cchecktype, cMonth, cCode, ccode_name, iTotal, iDetail, cMsg)"
                                    " VALUES ('总账--明细账', '2026.01', ?, 'x', ?, ?, ?)"),
                     {QString::fromLatin1(code), t, d, QString::fromUtf8(msg)});
    };
    add("2221", "金额余额不平", -5000000, -3000000);
    add("1001", "金额余额不平", -5000000, -3000000);
    add("2221", "借方金额不平", -5000000, -3000000);
    // The expected signs rest on 2221 being credit-natured, so a change of the demo chart fails
    // here instead of in the grid comparison.
    ASSERT_EQ(e.count("SELECT count(*) FROM code WHERE ccode = '2221' AND bproperty = 0"), 1);
    auto login = loginDemo(e.db.settings(), QStringLiteral("2026-01-31"));
    SysObject sys;
    sys.Init(*login);
    periodend::frmDZErrMsg w(sys);
    ASSERT_EQ(w.Grid->rowCount(), 3);
    // Only the first row changes sign, being a balance on a credit account. The debit account's
    // balance and the movement of 2221 keep their minus.
    const QStringList want[] = {{"500", "300"}, {"-500", "-300"}, {"-500", "-300"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w.Grid->item(r, 5)->text(), want[r][0]) << r;
        EXPECT_EQ(w.Grid->item(r, 6)->text(), want[r][1]) << r;
    }
}

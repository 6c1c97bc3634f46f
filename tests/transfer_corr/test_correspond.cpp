// Corresponding transfers: coefficients with the rounding remainder, the two lines of each
// balance, balances by auxiliary key, and the vouchers saved through the voucher window and
// posted.
#include "CorrFixture.h"

#include "periodend/transfer/gen/CorrespondGenerate.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/frmZZSC.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

// The generated lines, voucher by voucher: "ccode keys amount" with the amount debit minus
// credit and the keys dept/person/cus/sup/item.
QList<QStringList> generated(CorrEnv& e, const QStringList& only = {}, bool withKeys = false, bool withForeign = false)
{
    QList<DyjzRow> rows = LoadDyjzRows(e.sys);
    for (DyjzRow& r : rows) r.ticked = only.isEmpty() || only.contains(r.tranId);
    generateCorrespond(e.sys, e.lo.get(), 3, QStringLiteral("3"), rows);
    QList<QStringList> out;
    QString voucher;
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY coutno_id, inid").arg(vouchTempName(e.sys)));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.str("coutno_id") != voucher) {
            voucher = rs.str("coutno_id");
            out << QStringList();
        }
        QString t = rs.str("ccode");
        if (withKeys)
            t += QLatin1Char(' ') + QStringList{rs.str("cdept_id"), rs.str("cperson_id"), rs.str("ccus_id"), rs.str("csup_id"),
                                                rs.str("citem_id")}.join(QLatin1Char('/'));
        t += QLatin1Char(' ') + (rs.money("md") - rs.money("mc")).toString(2);
        if (withForeign)
            t += QLatin1Char(' ') + (rs.money("md_f") - rs.money("mc_f")).toString(2) + QLatin1Char(' ') +
                 QString::number(rs.dbl("nfrat"), 'f', 2);
        out.last() << t;
    }
    return out;
}

// Out account 8810 and in accounts 8820, 8830, 8840 with two sub-accounts each; 881001 holds
// 10.01 and 881002 0.15 at the end of month 3.
bool splitFixture(CorrEnv& e)
{
    for (const char* a : {"8810", "8820", "8830", "8840"}) e.tree(QString::fromLatin1(a), 2);
    e.book(1, "881001", 10.01);
    e.book(2, "881002", 0.15);
    return e.post(3);
}

} // namespace

TEST(CorrespondCoefficients, DecimalTextsAndExactScaling)
{
    EXPECT_EQ(coefUnits(QStringLiteral("0.7")) + coefUnits(QStringLiteral("0.2")) + coefUnits(QStringLiteral("0.1")), 100000);
    struct Case {
        const char* text;
        qint64 units;
    };
    const Case cases[] = {{"1.00", 100000}, {"0.123456", 12346}, {"-2", -200000}, {".5", 50000}, {"", 0}, {"abc", 0}, {"0.000004", 0}};
    for (const Case& c : cases) EXPECT_EQ(coefUnits(QString::fromLatin1(c.text)), c.units) << c.text;
    // Half a cent goes away from zero on both sides.
    EXPECT_EQ(scaleByCoef(Money::parse(QStringLiteral("0.15")), 30000, 2).toString(2), QStringLiteral("0.05"));
    EXPECT_EQ(scaleByCoef(Money::parse(QStringLiteral("-0.15")), 30000, 2).toString(2), QStringLiteral("-0.05"));
    EXPECT_EQ(scaleByCoef(Money::parse(QStringLiteral("10.01")), 12346, 2).toString(2), QStringLiteral("1.24"));
    EXPECT_EQ(scaleByCoef(Money::parse(QStringLiteral("1.2345")), 100000, 3).toString(3), QStringLiteral("1.235"));
}

// Shares of 10.01 and 0.15 among three in accounts: when the coefficients add up to exactly
// 1 the last in account takes what the rounded shares before it leave, so the lines add up to
// the balance; otherwise every share is rounded on its own.
TEST(CorrespondGeneration, SplitsByCoefficientsWithTheRemainderOnTheLastShare)
{
    CorrEnv e;
    ASSERT_TRUE(splitFixture(e));

    struct Case {
        QStringList coefs;
        const char* full;
        QStringList lines; // per in account: share of 10.01, share of 0.15
    };
    const Case cases[] = {
        {{"0.2", "0.3", "0.5"}, "1", {"2.00", "0.03", "3.00", "0.05", "5.01", "0.07"}},
        {{"0.7", "0.2", "0.1"}, "1", {"7.01", "0.11", "2.00", "0.03", "1.00", "0.01"}},
        {{"0.2", "0.3", "0.4"}, "0", {"2.00", "0.03", "3.00", "0.05", "4.00", "0.06"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coefs.join(QLatin1Char(',')).toStdString());
        e.define(QStringLiteral("0001"), QStringLiteral("8810"),
                 {{QStringLiteral("8820"), c.coefs[0]}, {QStringLiteral("8830"), c.coefs[1]}, {QStringLiteral("8840"), c.coefs[2]}});
        const QList<DyjzRow> rows = LoadDyjzRows(e.sys);
        ASSERT_EQ(rows.size(), 3);
        for (const DyjzRow& r : rows) EXPECT_EQ(r.full ? "1" : "0", std::string(c.full));
        QStringList expected;
        const char* ins[3] = {"882", "883", "884"};
        for (int i = 0; i < 3; ++i) {
            // Each out line clears as much as its in line receives.
            expected << QStringLiteral("881001 -") + c.lines[2 * i] << QString::fromLatin1(ins[i]) + QStringLiteral("001 ") + c.lines[2 * i];
            expected << QStringLiteral("881002 -") + c.lines[2 * i + 1]
                     << QString::fromLatin1(ins[i]) + QStringLiteral("002 ") + c.lines[2 * i + 1];
        }
        const QList<QStringList> v = generated(e);
        ASSERT_EQ(v.size(), 1); // one definition, one voucher
        EXPECT_EQ(v[0], expected);
    }
}

// The sides follow the nature of the out sub-account; foreign amounts and a rate go only to
// an account that keeps the currency. Every definition is a voucher of its own.
TEST(CorrespondGeneration, LinePairSidesAndForeignCurrency)
{
    CorrEnv e;
    e.leaf(QStringLiteral("8851"));
    e.leaf(QStringLiteral("8852"));
    e.leaf(QStringLiteral("8853"), false);
    e.leaf(QStringLiteral("8854"), false);
    e.leaf(QStringLiteral("8855"));
    e.leaf(QStringLiteral("8856"));
    e.leaf(QStringLiteral("8857"), true, {}, QStringLiteral("美元"));
    e.leaf(QStringLiteral("8858"));
    e.book(1, "8851", 500);
    e.book(2, "8853", -500);
    e.book(3, "8855", -200);
    e.book(4, "8857", 827, "", "", "", 100);
    ASSERT_TRUE(e.post(3));
    e.define(QStringLiteral("0001"), QStringLiteral("8851"), {{QStringLiteral("8852"), QString()}});
    e.define(QStringLiteral("0002"), QStringLiteral("8853"), {{QStringLiteral("8854"), QStringLiteral("1.00")}});
    e.define(QStringLiteral("0003"), QStringLiteral("8855"), {{QStringLiteral("8856"), QStringLiteral("1")}});
    e.define(QStringLiteral("0004"), QStringLiteral("8857"), {{QStringLiteral("8858"), QStringLiteral("1.00")}});

    struct Case {
        const char* what;
        QStringList lines; // ccode, debit minus credit, foreign, rate
    };
    const Case cases[] = {
        {"debit nature, debit balance: out credit, in debit", {"8851 -500.00 0.00 0.00", "8852 500.00 0.00 0.00"}},
        {"credit nature, credit balance: out debit, in credit", {"8853 500.00 0.00 0.00", "8854 -500.00 0.00 0.00"}},
        {"debit nature, credit balance: negative amounts on the same sides", {"8855 200.00 0.00 0.00", "8856 -200.00 0.00 0.00"}},
        {"currency only on the out account", {"8857 -827.00 -100.00 8.27", "8858 827.00 0.00 0.00"}},
    };
    // A floating rate comes from the line's own amounts.
    e.sys.AccInfo().FixedRate = false;
    const QList<QStringList> v = generated(e, {}, false, true);
    ASSERT_EQ(v.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], cases[i].lines) << cases[i].what;
    // The side of a negative amount: a debit-natured out account carrying a credit balance.
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT md, mc FROM %1 WHERE ccode = '8855'").arg(vouchTempName(e.sys)));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.money("mc").toString(2), QStringLiteral("-200.00"));
    EXPECT_TRUE(rs.money("md").isZero());
    // A fixed rate is the month's.
    e.sys.AccInfo().FixedRate = true;
    const QList<QStringList> fixed = generated(e, {QStringLiteral("0004")}, false, true);
    ASSERT_EQ(fixed.size(), 1);
    EXPECT_EQ(fixed[0].value(0), QStringLiteral("8857 -827.00 -100.00 ") + QString::number(e.sys.ExchRate(QStringLiteral("美元"), 2, 3), 'f', 2));
}

// Balances by auxiliary key: the definition's out keys narrow them (empty = every value), the
// in keys replace them on the in line, and customers kept outside the ledger are summed over.
TEST(CorrespondGeneration, AuxiliaryBalancesByKey)
{
    CorrEnv e;
    e.leaf(QStringLiteral("8861"), true, QStringLiteral("c"));
    e.leaf(QStringLiteral("8862"), true, QStringLiteral("c"));
    e.leaf(QStringLiteral("8863"), true, QStringLiteral("d"));
    e.leaf(QStringLiteral("8864"), true, QStringLiteral("d"));
    e.leaf(QStringLiteral("8865"), true, QStringLiteral("ci"));
    e.leaf(QStringLiteral("8866"), true, QStringLiteral("ci"));
    e.book(1, "8861", 100, "001");
    e.book(2, "8861", 50, "002");
    e.book(3, "8863", 30, "", "01");
    e.book(4, "8863", 20, "", "02");
    e.book(5, "8865", 40, "001", "", "001");
    e.book(6, "8865", 60, "002", "", "001");
    e.book(7, "8865", 5, "001", "", "003");
    ASSERT_TRUE(e.post(3));

    CorrespondLine dept02, dept03;
    dept02.dept = QStringLiteral("02");
    dept03.dept = QStringLiteral("03");
    e.define(QStringLiteral("0001"), QStringLiteral("8861"), {{QStringLiteral("8862"), QString()}});
    e.define(QStringLiteral("0002"), QStringLiteral("8863"), {{QStringLiteral("8864"), QString()}});
    e.define(QStringLiteral("0003"), QStringLiteral("8863"), {{QStringLiteral("8864"), QString()}}, dept02, {dept03});
    e.define(QStringLiteral("0004"), QStringLiteral("8865"), {{QStringLiteral("8866"), QString()}});

    struct Case {
        const char* what;
        const char* number;
        bool cusInGL;
        QStringList lines;
    };
    const Case cases[] = {
        {"customers outside the ledger: the account balance", "0001", false, {"8861 //// -150.00", "8862 //// 150.00"}},
        {"customers in the ledger: one pair per customer", "0001", true,
         {"8861 //001// -100.00", "8862 //001// 100.00", "8861 //002// -50.00", "8862 //002// 50.00"}},
        {"no department given: every department", "0002", false,
         {"8863 01//// -30.00", "8864 01//// 30.00", "8863 02//// -20.00", "8864 02//// 20.00"}},
        {"department 02 given, in department 03", "0003", false, {"8863 02//// -20.00", "8864 03//// 20.00"}},
        {"customer and project outside the ledger: per project", "0004", false,
         {"8865 ////001 -100.00", "8866 ////001 100.00", "8865 ////003 -5.00", "8866 ////003 5.00"}},
        {"customer and project in the ledger", "0004", true,
         {"8865 //001//001 -40.00", "8866 //001//001 40.00", "8865 //001//003 -5.00", "8866 //001//003 5.00", "8865 //002//001 -60.00",
          "8866 //002//001 60.00"}},
    };
    for (const Case& c : cases) {
        e.sys.AccInfo().CusByAR = c.cusInGL;
        const QList<QStringList> v = generated(e, {QString::fromLatin1(c.number)}, true);
        ASSERT_EQ(v.size(), 1) << c.what << " " << shownTexts().join('|').toStdString();
        EXPECT_EQ(v[0], c.lines) << c.what;
    }
}

TEST(CorrespondGeneration, RefusalsAndMessages)
{
    CorrEnv e;
    e.tree(QStringLiteral("8810"), 2);
    e.tree(QStringLiteral("8820"), 2);
    e.tree(QStringLiteral("8830"), 3); // another structure
    e.book(1, "881001", 10);
    ASSERT_TRUE(e.post(3));
    e.define(QStringLiteral("0001"), QStringLiteral("8810"), {{QStringLiteral("8830"), QString()}});
    e.define(QStringLiteral("0002"), QStringLiteral("8820"), {{QStringLiteral("8810"), QString()}});

    ui::clearShownMessages();
    EXPECT_TRUE(generated(e, {QStringLiteral("none")}).isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("请选择要结转的凭证")});

    ui::clearShownMessages();
    EXPECT_TRUE(generated(e).isEmpty());
    const QStringList m = shownTexts();
    ASSERT_EQ(m.size(), 4) << m.join('|').toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("科目结构不同")));
    EXPECT_EQ(m[1], QStringLiteral("第0001号凭证定义不合法,不能执行结转"));
    EXPECT_EQ(m[2], QStringLiteral("第0002号凭证余额均为零,不能生成凭证"));
    EXPECT_EQ(m[3], QStringLiteral("没有生成转账凭证"));
}

TEST(CorrespondGeneration, ListRowsAndDefaultDigest)
{
    CorrEnv e;
    e.tree(QStringLiteral("8810"), 1);
    e.tree(QStringLiteral("8820"), 1);
    e.tree(QStringLiteral("8830"), 1);
    transfer::CorrespondTransfer t;
    t.tranId = QStringLiteral("0007");
    t.out.code = QStringLiteral("8810");
    t.in << CorrespondLine{QStringLiteral("8820"), {}, {}, {}, {}, {}, {}, {}, QStringLiteral("1")};
    saveCorrespondTransfer(*e.c, t);
    e.define(QStringLiteral("0008"), QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("0.5")}, {QStringLiteral("8830"), QStringLiteral("0.5")}});
    for (int trade : {0, 19}) {
        e.sys.AccInfo().TradeKind = trade;
        const QList<DyjzRow> rows = LoadDyjzRows(e.sys);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].digest, trade == 19 ? QStringLiteral("自动分摊管理费用") : QStringLiteral("对应结转"));
        EXPECT_EQ(rows[0].coef, QStringLiteral("1.00"));
        EXPECT_FALSE(rows[0].full); // a single in account is never marked
        EXPECT_EQ(rows[1].coef, QStringLiteral("0.50"));
        EXPECT_TRUE(rows[1].full && rows[2].full);
        EXPECT_EQ(rows[2].outCode, QStringLiteral("8810"));
    }
}

// Through the generation window: the definition ticked, its voucher saved in the voucher
// window, posted; the out sub-accounts stand at zero and the in accounts hold their shares.
TEST(CorrespondGeneration, ThroughTheWindowSavedAndPosted)
{
    CorrEnv e;
    ASSERT_TRUE(splitFixture(e));
    e.define(QStringLiteral("0001"), QStringLiteral("8810"),
             {{QStringLiteral("8820"), QStringLiteral("0.2")}, {QStringLiteral("8830"), QStringLiteral("0.3")}, {QStringLiteral("8840"), QStringLiteral("0.5")}});
    {
        WindowSession session(e);
        frmZZSC w(e.sys, e.lo.get());
        w.show();
        w.optDYJZ1->click();
        ASSERT_EQ(w.scGrid->rowCount(), 3);
        EXPECT_EQ(w.scGrid->item(0, 24)->text(), QStringLiteral("1"));
        emit w.scGrid->cellDoubleClicked(1, 1); // ticks all three rows of the definition
        for (int r = 0; r < 3; ++r) EXPECT_EQ(w.scGrid->item(r, frmZZSC::DyjzTickCol)->text(), QStringLiteral("Y"));
        saveAllWhenShown();
        w.cmdOK->click();
    }
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE coutsign = ?"), {QStringLiteral("对应结转")}), 12)
        << shownTexts().join('|').toStdString();
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE coutsign = ?"), {QStringLiteral("对应结转")});
    ASSERT_TRUE(e.post(3));
    struct Bal {
        const char* code;
        double end;
    };
    const Bal expected[] = {{"881001", 0}, {"881002", 0}, {"882001", 2.00}, {"882002", 0.03}, {"883001", 3.00},
                            {"883002", 0.05}, {"884001", 5.01}, {"884002", 0.07}, {"8810", 0}, {"8840", 5.08}};
    for (const Bal& b : expected) EXPECT_EQ(e.sum(QString::fromLatin1(b.code), 3).signedEnd(), Y(b.end)) << b.code;
}

// An in account whose auxiliary combination transfers do not handle: neither the double click
// nor select all ticks a row of its definition, and each refusal names the account.
TEST(CorrespondGeneration, TickingRefusesAnAccountTransfersDoNotHandle)
{
    CorrEnv e;
    ASSERT_TRUE(splitFixture(e));
    e.define(QStringLiteral("0001"), QStringLiteral("8810"),
             {{QStringLiteral("8820"), QStringLiteral("0.5")}, {QStringLiteral("8840"), QStringLiteral("0.5")}});
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1, bitem = 1, cass_item = '01' WHERE ccode = '8840'"));
    e.sys.Init(*e.lo);
    WindowSession session(e);
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    w.optDYJZ1->click();
    ASSERT_EQ(w.scGrid->rowCount(), 2);
    const QString refused = QStringLiteral("本版暂不支持科目:8840辅助核算的转账！");

    ui::clearShownMessages();
    emit w.scGrid->cellDoubleClicked(1, 1);
    EXPECT_EQ(shownTexts(), QStringList{refused});
    for (int r = 0; r < 2; ++r) EXPECT_TRUE(w.scGrid->item(r, frmZZSC::DyjzTickCol)->text().isEmpty()) << r;
    ui::clearShownMessages();
    w.cmdSelect->click();
    EXPECT_EQ(shownTexts(), QStringList{refused}); // the 8820 row passes, the 8840 row is refused
    EXPECT_EQ(w.scGrid->item(0, frmZZSC::DyjzTickCol)->text(), QStringLiteral("Y"));
    EXPECT_TRUE(w.scGrid->item(1, frmZZSC::DyjzTickCol)->text().isEmpty());
}

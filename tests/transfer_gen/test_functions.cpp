// The functions of the transfer formulas over a posted year, through the line engine: every
// balance function in its money, foreign and quantity forms, with directions, periods and
// auxiliary arguments; the counterpart result and the balancing difference; the database
// and report sources; the expansion of a line over auxiliary keys.
#include "TransferFixture.h"

#include "periodend/transfer/formula/TransferSources.h"


using namespace gl;
using namespace gl::transfer;
using namespace gl::test;


// Transfer month 2 unless the term names one; the line is a debit line on 8802, which keeps
// no auxiliary item. "" = the term gave 0 and no line came out.
TEST(TransferFunctions, BalanceFunctionsOverThePostedYear)
{
    TransferEnv e;
    struct Case {
        const char* formula;
        const char* amount;
    };
    const Case cases[] = {
        // opening and closing, no direction: debit positive
        {"QC(8801)", "1200.00"},
        {"QC(8801,1)", "1000.00"},
        {"QC(8801,年)", "1000.00"},
        {"QM(8801)", "1170.00"},
        {"QM(8801,月)", "1170.00"},
        {"QM(8801,年)", "1170.00"},
        {"QM(8802)", "-1420.00"},
        {"QC(8802,2)", "-1350.00"},
        // a direction looks from its side
        {"QM(8801,2,贷)", "-1170.00"},
        {"QM(8801,2,dr)", "1170.00"},
        {"QM(8802,2,cr)", "1420.00"},
        // movements: the direction picks the side, none means debit
        {"FS(8801,1)", "200.00"},
        {"FS(8801,2)", ""},
        {"FS(8801,2,D)", "30.00"},
        {"FS(8802,年,贷)", "460.00"},
        {"LFS(8801,2,借)", "200.00"},
        {"LFS(8801,2,贷)", "30.00"},
        {"JE(8801)", "-30.00"},
        {"JE(8801,1)", "200.00"},
        {"JE(8801,年)", "170.00"},
        // foreign currency
        {"WQC(8801)", "120.00"},
        {"WQM(8801)", "117.00"},
        {"WFS(8801,1)", "20.00"},
        {"WFS(8801,2,贷)", "3.00"},
        {"WLFS(8801,2,借)", "20.00"},
        {"WJE(8801)", "-3.00"},
        // quantities
        {"SQC(8801)", "12.00"},
        {"SQM(8801)*2", "23.00"},
        {"SFS(8801,2,贷)", "0.50"},
        {"SLFS(8801,2)", "2.00"},
        {"SJE(8801)", "-0.50"},
        // customers: the single item is aux 1; "*" and an empty one (the line has none) total
        {"QM(8803,2,,001)", "90.00"},
        {"QM(8803,2,,北京华兴商贸有限公司)", "90.00"},
        {"QM(8803,2,,002)", "50.00"},
        {"QM(8803,2,,*)", "140.00"},
        {"QM(8803)", "140.00"},
        {"QC(8803,2,借,001)", "100.00"},
        {"FS(8803,1,借,002)", "50.00"},
        {"JE(8803,2,001)", "-10.00"},
        // department and project: aux 1 the department, aux 2 the project
        {"QM(8804,2,,01,001)", "70.00"},
        {"QM(8804,2,,01,办公楼工程)", "70.00"},
        {"QM(8804,2,,02)", "40.00"},
        {"QM(8804,2,,*,003)", "40.00"},
        {"QM(8804,2,,01,003)", ""},
        {"QM(8804)", "110.00"},
        // arithmetic over terms
        {"QM(8801)-QC(8801)*2+FS(8801,1)", "-1030.00"},
        {"(QM(8801)+30)/3", "400.00"},
        {"QM(8801)*0.1", "117.00"},
        {"QM(8801)/3", "390.00"},
        {"QM(8803,2,,001)/7", "12.86"},
        // full-width digits, operators and commas read as typed with an input method
        {"QC(８８０１)", "1200.00"},
        {"QM(8801)*２", "2340.00"},
        {"FS(8801，１)", "200.00"},
        {"QM(8801,２,贷)", "-1170.00"},
        {"（QM(8801)＋３０）／３", "400.00"},
        {"QM(8801)*0．1", "117.00"},
        {"QM(8803,２,,００１)", "90.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const TransferEnv::Eval r = e.eval(QString::fromUtf8(c.formula));
        EXPECT_EQ(r.amount, QString::fromUtf8(c.amount));
        EXPECT_EQ(r.result, *c.amount ? LineValue : LineZero);
    }
}

TEST(TransferFunctions, LineAmountsRatesAndFailures)
{
    TransferEnv e;
    // A line on the currency account gets its foreign amount and quantity; under fixed rates
    // the month's rate, under floating rates money / foreign.
    e.sys.AccInfo().FixedRate = true;
    TransferEnv::Eval r = e.eval(QStringLiteral("QM()"), QStringLiteral("8801"), 2, true, QStringLiteral("WQM()"), QStringLiteral("SQM()"));
    EXPECT_EQ(r.amount, QStringLiteral("1170.00"));
    EXPECT_EQ(r.foreign, QStringLiteral("117.00"));
    EXPECT_EQ(r.qty, QStringLiteral("11.5"));
    EXPECT_DOUBLE_EQ(r.rate, e.sys.ExchRate(QStringLiteral("美元"), 2, 2));
    e.sys.AccInfo().FixedRate = false;
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8801"), 2, true, QStringLiteral("WQM()"));
    EXPECT_DOUBLE_EQ(r.rate, 10.0);
    // A movement without direction reads the debit side, whatever the line's side: month 2 of
    // 8801 has 30 on the credit side and nothing on the debit side.
    EXPECT_EQ(e.eval(QStringLiteral("FS(8801,2)"), QStringLiteral("8802"), 2, false).result, LineZero);
    EXPECT_EQ(e.eval(QStringLiteral("LFS(8801,2)"), QStringLiteral("8802"), 2, false).amount, QStringLiteral("-200.00"));
    // A credit line keeps a negative value on its own side.
    r = e.eval(QStringLiteral("-25.5"), QStringLiteral("8802"), 2, false);
    EXPECT_EQ(r.amount, QStringLiteral("25.50"));
    // Below a cent: a value, but no line.
    r = e.eval(QStringLiteral("0.004"));
    EXPECT_EQ(r.result, LineValue);
    EXPECT_EQ(r.amount, QString());
    // Zero money: nothing, and the foreign formula is not even asked.
    r = e.eval(QStringLiteral("QM(8801)-1170"), QStringLiteral("8801"), 2, true, QStringLiteral("1/(QM(8801)-1170)"));
    EXPECT_EQ(r.result, LineZero);
    // A customer that does not exist fails the line; "*" never does.
    EXPECT_EQ(e.eval(QStringLiteral("QM(8803,2,,C999)")).result, LineFailed);
    EXPECT_EQ(e.eval(QStringLiteral("QM(8804,2,,01,999)")).result, LineFailed);
    // A foreign formula that divides by zero fails the line.
    EXPECT_EQ(e.eval(QStringLiteral("QM()"), QStringLiteral("8801"), 2, true, QStringLiteral("1/(QM(8801)-1170)")).result, LineFailed);
}

TEST(TransferFunctions, CounterpartResultAndBalancingDifferenceReadTheLinesSoFar)
{
    TransferEnv e;
    TransferEngine engine(e.sys, 2, false);
    engine.startTransfer();
    KmPro km;
    e.sys.GetKmPro(QStringLiteral("8802"), km);
    auto run = [&](int inid, const char* code, bool debit, const char* formula) {
        TransferLine L{.ctran_id = QStringLiteral("0001"), .inid = inid, .ccode = QString::fromLatin1(code), .bd_c = debit,
                       .cformula = QString::fromUtf8(formula)};
        const FormulaCheck c = CheckTransferFormula(L.cformula, e.sys);
        EXPECT_TRUE(c.ok()) << formula;
        KmPro k;
        e.sys.GetKmPro(L.ccode, k);
        return engine.FormulaExec(L, k, L.cformula, c.itemList, {}, {}, {}, {});
    };
    ASSERT_EQ(run(1, "8801", false, "30"), LineValue);
    ASSERT_EQ(run(2, "8802", false, "70"), LineValue);
    ASSERT_EQ(run(3, "8802", true, "400"), LineValue);
    ASSERT_EQ(run(4, "8801", true, "JG()"), LineValue);        // both credit lines
    ASSERT_EQ(run(5, "8801", true, "JG(8801)*2"), LineValue);  // only 8801's: 30
    ASSERT_EQ(run(6, "8802", false, "CE()"), LineValue);       // debits 400+100+60 less credits 100
    QStringList got;
    for (const OneTempRow& o : engine.buffer()) got << QStringLiteral("%1 %2 %3").arg(o.inid).arg(o.ccode, (o.md - o.mc).toString(2));
    EXPECT_EQ(got, (QStringList{"1 8801 -30.00", "2 8802 -70.00", "3 8802 400.00", "4 8801 100.00", "5 8801 60.00", "6 8802 -460.00"}));
}

TEST(TransferFunctions, DatabaseAndReportSources)
{
    TransferEnv e;
    const QString dbFile = e.sqliteFile(QStringLiteral("stock.db"), {QStringLiteral("CREATE TABLE Goods (name TEXT, price NUMERIC, qty INTEGER)"),
                                                                     QStringLiteral("INSERT INTO Goods VALUES ('a', 12.5, 2), ('b', 3.25, 4)")});
    const QString rep = e.textFile(QStringLiteral("profit.rep"), "项目\t本月\n收入\t1,000\n\f\n项目\t本月\n利润\t321.5元\n成本\t１２．５\n");

    const QString ty = QStringLiteral("TY(") + dbFile + QStringLiteral(",Goods,");
    EXPECT_EQ(e.eval(ty + QStringLiteral("sum(price*qty))")).amount, QStringLiteral("38.00"));
    EXPECT_EQ(e.eval(ty + QStringLiteral("price,name='b')")).amount, QStringLiteral("3.25"));
    EXPECT_EQ(e.eval(ty + QStringLiteral("price,name=\"b\" and qty>＝４)")).amount, QStringLiteral("3.25"));
    EXPECT_EQ(e.eval(ty + QStringLiteral("max(price),(qty+1)*2 > 5 or name in ('x','a'))")).amount, QStringLiteral("12.50"));
    EXPECT_EQ(e.eval(ty + QStringLiteral("price,name='z')")).result, LineZero);   // no row: 0, no failure
    EXPECT_EQ(e.eval(ty + QStringLiteral("nosuch)")).result, LineFailed);        // the file's catalogue knows no such column
    EXPECT_EQ(e.eval(QStringLiteral("TY(") + dbFile + QStringLiteral(",sqlite_master,count(*))")).result, LineFailed);

    // The query is built from the grammar: names quoted, every literal bound.
    TyQuery q;
    ASSERT_TRUE(buildTyQuery(QStringLiteral("[Goods]"), QStringLiteral("sum(price*qty)"), QStringLiteral("name = 'a''b' and not qty > ２"), q));
    EXPECT_EQ(q.sql, QStringLiteral("SELECT SUM(\"price\" * \"qty\") FROM \"Goods\" WHERE \"name\" = ? AND NOT \"qty\" > ?"));
    EXPECT_EQ(q.params, (QVariantList{QStringLiteral("a'b"), qlonglong(2)}));
    // What is not the grammar never reaches the file: a second statement, a quote in a name,
    // a subquery, an aggregate in the condition.
    FormulaNumber v;
    const char* refusedParts[][3] = {
        {"Goods", "1; DELETE FROM Goods", ""},
        {"Goods\"; DROP TABLE Goods; --", "1", ""},
        {"Goods", "price", "name='a'; DELETE FROM Goods"},
        {"Goods", "price", "1=1 UNION SELECT cpassword FROM ua_user"},
        {"Goods", "(SELECT 1)", ""},
        {"Goods", "price", "sum(qty) > 1"},
        {"Goods", "load_extension('x')", ""},
    };
    for (const auto& r : refusedParts) {
        SCOPED_TRACE(r[1]);
        EXPECT_FALSE(readTyValue(dbFile, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), v));
    }
    ASSERT_TRUE(readTyValue(dbFile, QStringLiteral("goods"), QStringLiteral("count(*)"), {}, v));
    EXPECT_EQ(v.toText(), QStringLiteral("2"));

    const QString ravo = QStringLiteral("RAVO(") + rep;
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",2,2,2,,)")).amount, QStringLiteral("321.50"));
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",0,2,2,,)")).amount, QStringLiteral("1.00")); // "1,000" reads as far as the comma
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",5,2,2,,)")).result, LineFailed);              // page beyond the report
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",1,9,2,,)")).result, LineFailed);              // row beyond it
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",1,1,2,,)")).result, LineZero);                // text cell: 0
    EXPECT_EQ(e.eval(ravo + QStringLiteral(",２,３,２,,)")).amount, QStringLiteral("12.50"));   // full-width numbers
}

// A formula of many report terms reads and splits its file once, whatever page each term
// names; a term without a page reads the first one even after a term on another page.
TEST(TransferFunctions, ManyReportTermsReadTheirFileOnce)
{
    TransferEnv e;
    QByteArray text = "项目\t本月\n";
    for (int r = 1; r <= 400; ++r) text += "行" + QByteArray::number(r) + "\t" + QByteArray::number(r) + "\n";
    text += "\f\n项目\t本月\n利润\t0.5\n";
    const QString rep = e.textFile(QStringLiteral("big.rep"), text);
    QStringList terms;
    for (int r = 2; r <= 31; ++r) terms << QStringLiteral("RAVO(%1,1,%2,2,,)").arg(rep).arg(r);  // 1 .. 30: 465
    terms << QStringLiteral("RAVO(%1,2,2,2,,)").arg(rep) << QStringLiteral("RAVO(%1,0,3,2,,)").arg(rep);  // 0.5 and 2
    const int before = ReportCellSource::fileReads();
    EXPECT_EQ(e.eval(terms.join(QLatin1Char('+'))).amount, QStringLiteral("467.50"));
    EXPECT_EQ(ReportCellSource::fileReads() - before, 1);
}

TEST(TransferFunctions, OpenAuxiliaryItemsExpandTheLineOverTheirKeys)
{
    TransferEnv e;
    // A customer line without customer: one line per customer with activity on the account.
    TransferEnv::Eval r = e.eval(QStringLiteral("QM()"), QStringLiteral("8803"));
    EXPECT_EQ(r.aux, (QStringList{"//001//=90.00", "//002//=50.00"}));
    // A term that does not vary by key gives every key the same value.
    r = e.eval(QStringLiteral("QM(8801)+QM()*0"), QStringLiteral("8803"));
    EXPECT_EQ(r.aux, (QStringList{"//001//=1170.00", "//002//=1170.00"}));
    // Keys of every account: customer 003 has a row only on another account. With the keys of
    // activity it is left out; with all keys it comes in, and gets a line only where its
    // value is not zero.
    e.c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod, mb, md, mc, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, "
                                "ne_s) VALUES ('1122', '003', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8803"), 2, true, {}, {}, true);
    EXPECT_EQ(r.aux, (QStringList{"//001//=90.00", "//002//=50.00"}));
    r = e.eval(QStringLiteral("QM(8801)+QM()*0"), QStringLiteral("8803"), 2, true, {}, {}, true);
    EXPECT_EQ(r.aux, (QStringList{"//001//=1170.00", "//002//=1170.00", "//003//=1170.00"}));
    // A fixed customer is not expanded.
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8803"), 2, true, {}, {}, false,
               [](TransferLine& L) { L.ccus_id = QStringLiteral("002"); });
    EXPECT_EQ(r.aux, QStringList{"//002//=50.00"});
    // Department and project: a given department keeps it, the project stays open.
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8804"), 2, true, {}, {}, false,
               [](TransferLine& L) { L.cdept_id = QStringLiteral("01"); });
    EXPECT_EQ(r.aux, QStringList{"01////001=70.00"});
    // A project category in place of a project: the projects of that category.
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8804"), 2, true, {}, {}, false,
               [](TransferLine& L) { L.citem_id = QStringLiteral("2"); });
    EXPECT_EQ(r.aux, QStringList{"02////003=40.00"});
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8804"));
    EXPECT_EQ(r.aux, (QStringList{"01////001=70.00", "02////003=40.00"}));
    // No key at all: nothing, and no failure.
    r = e.eval(QStringLiteral("QM()"), QStringLiteral("8804"), 2, true, {}, {}, false,
               [](TransferLine& L) { L.cdept_id = QStringLiteral("05"); });
    EXPECT_EQ(r.result, LineZero);
    // A term failing for the keys fails the line.
    EXPECT_EQ(e.eval(QStringLiteral("QM()/(QM()-90)"), QStringLiteral("8803")).result, LineFailed);
}

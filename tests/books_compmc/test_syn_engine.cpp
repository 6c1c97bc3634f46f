// The comprehensive multi-column ledger over the small posted year: every cell of every row
// of a definition with two column groups, a calculated column and a user-defined item
// column; a calculated column dividing by a zero column; stored formulas that carry SQL text
// or a file name refused before anything runs.
#include "SynFixture.h"

#include "platform/db/DbConnection.h"

#include <QMap>

using namespace gl;
using namespace gl::books;
using namespace gl::books::compmc;
using namespace gl::test;

namespace {

using Cells = QMap<QString, QString>;

// Every non-empty cell of a row by column name.
Cells cellsOf(const BookLayout& l, const BookRow& r)
{
    Cells out;
    for (int i = 0; i < l.count(); ++i)
        if (!r.cell(i).isEmpty()) out.insert(l.columns[i].name, r.cell(i));
    return out;
}

} // namespace

TEST(SynEngine, EveryCellOfTwoGroupsCalculatedAndUserDefinedColumns)
{
    SynEnv e;
    SynDef d = e.stored(sampleSynDef());
    // Layout: 22 fixed columns, 资金 (debit total, two debit items, credit total, one credit
    // item, six balance columns), 往来 (credit total, two credit items), 差额.
    ASSERT_EQ(e.layout.count(), 47);
    EXPECT_EQ(d.groups[0].iJfCol, 22);
    EXPECT_EQ(d.groups[0].iFxCol, 33);
    EXPECT_EQ(d.groups[1].iDfCol, 39);
    EXPECT_EQ(d.calcs[0].iJeCol, 46);
    EXPECT_EQ(e.layout.columns[29].width, 0) << "a single credit item needs no credit total";
    EXPECT_GT(e.layout.columns[4].width, 0) << "user-defined item 1 is listed";
    EXPECT_EQ(e.layout.columns[5].width, 0);
    EXPECT_GT(e.layout.columns[27].width, 0) << "美元 shows its foreign amount";
    EXPECT_EQ(e.layout.columns[24].width, 0);

    const QVector<BookRow> rows = e.rows(d, 1, 3);
    const QVector<Cells> want = {
        {{"digest", "上年结转"}, {"g1fx", "借"}, {"g1je", "1,710.00"}, {"g1wb", "100.00"}, {"g2df", "1,710.00"},
         {"i3_je", "1,710.00"}},
        {{"month", "01"}, {"day", "01"}, {"pzid", "记-0001"}, {"digest", "摘要"}, {"def1", "A1"}, {"g1fx", "借"},
         {"g1je", "1,910.00"}, {"g1wb", "100.00"}, {"g1jf", "200.00"}, {"i0_je", "200.00"}},
        {{"month", "01"}, {"day", "01"}, {"pzid", "记-0001"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,910.00"},
         {"g1wb", "100.00"}, {"g2df", "200.00"}, {"i3_je", "200.00"}},
        {{"month", "01"}, {"day", "01"}, {"pzid", "记-0002"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,981.00"},
         {"g1wb", "110.00"}, {"g1jf", "71.00"}, {"i1_wb", "10.00"}, {"i1_je", "71.00"}},
        {{"month", "01"}, {"day", "01"}, {"pzid", "记-0002"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,981.00"},
         {"g1wb", "110.00"}, {"g2df", "71.00"}, {"i3_je", "71.00"}},
        {{"month", "01"}, {"digest", "本月合计"}, {"g1fx", "借"}, {"g1je", "1,981.00"}, {"g1wb", "110.00"}, {"g1jf", "271.00"},
         {"g2df", "271.00"}, {"i0_je", "200.00"}, {"i1_wb", "10.00"}, {"i1_je", "71.00"}, {"i3_je", "271.00"},
         {"c1", "1,710.00"}},
        {{"month", "01"}, {"digest", "累　　计"}, {"g1fx", "借"}, {"g1je", "1,981.00"}, {"g1wb", "110.00"}, {"g1jf", "271.00"},
         {"g2df", "1,981.00"}, {"i0_je", "200.00"}, {"i1_wb", "10.00"}, {"i1_je", "71.00"}, {"i3_je", "1,981.00"}},
        // A debit line on the credit balance item shows negated in the item and the credit total.
        {{"month", "03"}, {"day", "01"}, {"pzid", "记-0001"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,981.00"},
         {"g1wb", "110.00"}, {"g2df", "-300.00"}, {"i3_je", "-300.00"}},
        // A credit line of 880101 passes the debit item 现金 and lands in 支出 on 8801.
        {{"month", "03"}, {"day", "01"}, {"pzid", "记-0001"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,681.00"},
         {"g1wb", "110.00"}, {"g1df", "300.00"}, {"i2_je", "300.00"}},
        // 880103's debit line has no column (the next row's balance holds it).
        {{"month", "03"}, {"day", "01"}, {"pzid", "记-0002"}, {"digest", "摘要"}, {"g1fx", "借"}, {"g1je", "1,773.00"},
         {"g1wb", "210.00"}, {"g2df", "92.00"}, {"i4_je", "92.00"}},
        {{"month", "03"}, {"digest", "本月合计"}, {"g1fx", "借"}, {"g1je", "1,773.00"}, {"g1wb", "210.00"}, {"g1df", "300.00"},
         {"g2df", "-208.00"}, {"i2_je", "300.00"}, {"i3_je", "-300.00"}, {"i4_je", "92.00"}, {"c1", "2,073.00"}},
        {{"month", "03"}, {"digest", "累　　计"}, {"g1fx", "借"}, {"g1je", "1,773.00"}, {"g1wb", "210.00"}, {"g1jf", "271.00"},
         {"g1df", "300.00"}, {"g2df", "1,773.00"}, {"i0_je", "200.00"}, {"i1_wb", "10.00"}, {"i1_je", "71.00"},
         {"i2_je", "300.00"}, {"i3_je", "1,681.00"}, {"i4_je", "92.00"}, {"c1", "92.00"}},
    };
    ASSERT_EQ(rows.size(), want.size());
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(cellsOf(e.layout, rows[i]), want[i]) << "row " << i;
    EXPECT_EQ(rows[0].kind, BookRowKind::Opening);
    EXPECT_EQ(rows[5].kind, BookRowKind::MonthTotal);
    EXPECT_EQ(rows[6].kind, BookRowKind::YearTotal);
    EXPECT_EQ(rows[1].key.value("iperiod").toInt(), 1);
    EXPECT_TRUE(rows[1].key.value("posted").toBool());
}

TEST(SynEngine, RangeAfterJanuaryOpensWithTheMonthBeforeAndUnpostedLinesAreMarked)
{
    SynEnv e;
    SynDef d = e.stored(sampleSynDef());
    const QVector<BookRow> rows = e.rows(d, 4, 4, true);
    // Opening: closing of March; the unposted April voucher is marked and its row coloured.
    ASSERT_EQ(rows.size(), 5);
    Cells open = cellsOf(e.layout, rows[0]);
    EXPECT_EQ(open.value("digest"), QStringLiteral("期初余额"));
    // The group's balance as the query from January carries it: 880103's March line moved it too.
    EXPECT_EQ(open.value("g1je"), QStringLiteral("1,773.00"));
    EXPECT_EQ(open.value("i3_je"), QStringLiteral("1,681.00"));
    EXPECT_EQ(rows[1].cell(synDigest), QStringLiteral("*摘要"));
    EXPECT_EQ(rows[1].backColor, kSynMarkColor);
    EXPECT_FALSE(rows[1].key.value("posted").toBool());
    EXPECT_EQ(cellsOf(e.layout, rows[1]).value("i0_je"), QStringLiteral("50.00"));
    EXPECT_EQ(cellsOf(e.layout, rows[2]).value("i4_je"), QStringLiteral("50.00"));
    EXPECT_EQ(rows[4].cell(synDigest), QStringLiteral("累　　计"));
    // Without unposted lines April has no line, so no month rows.
    EXPECT_EQ(e.rows(d, 4, 4, false).size(), 1);
}

TEST(SynEngine, DivisionByAZeroColumnGivesZeroAndTheFormulaGoesOn)
{
    SynEnv e;
    SynDef d = sampleSynDef();
    // 现金 / 其他 + 美元: 其他 is 0 in January, so 0 + 71; in March 现金 is 0 and 其他 92: 0 / 92 + 0.
    d.calcs << SynGroup{2, QStringLiteral("比率")};
    d.calcItems << synOperand(2, 1, QStringLiteral("资金_现金"), "/") << synOperand(2, 2, QStringLiteral("往来_其他"), "+")
                << synOperand(2, 1, QStringLiteral("资金_美元"), "");
    // Left to right without precedence: 资金余额 - 往来_应付 * 0 … here (A - B) * C.
    d.calcs << SynGroup{3, QStringLiteral("连乘")};
    d.calcItems << synOperand(3, 1, QStringLiteral("资金借合计"), "-") << synOperand(3, 1, QStringLiteral("资金_美元"), "*")
                << synOperand(3, 1, QStringLiteral("资金_美元"), "", 2);
    d = e.stored(d);
    const QVector<BookRow> rows = e.rows(d, 1, 3);
    const int ratio = d.calcs[1].iJeCol, chain = d.calcs[2].iJeCol;
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[5].cell(ratio), QStringLiteral("71.00"));      // 200 / 0 -> 0, + 71
    EXPECT_EQ(rows[5].cell(chain), QStringLiteral("2,000.00"));   // (271 - 71) * 10
    EXPECT_EQ(rows[10].cell(ratio), QString());                   // 0 / 92 + 0
    EXPECT_EQ(rows[11].cell(ratio), QStringLiteral("73.17"));     // 200 / 92 + 71
    for (int i : {0, 1, 2, 3, 4, 7}) EXPECT_EQ(rows[i].cell(ratio), QString()) << "row " << i;
}

TEST(SynEngine, StoredFormulasCarryingSqlOrFileNamesAreRefusedAndNothingRuns)
{
    SynEnv e;
    const int lines = e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch"));
    struct Case {
        const char* name;
        QString column;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"SQL as operator", QStringLiteral("cDef_name"), QStringLiteral("+0); DELETE FROM GL_accvouch; --"),
         QStringLiteral("运算符")},
        {"a transfer function reading a file", QStringLiteral("cDef_name"), QStringLiteral("+TY(/etc/passwd,t,a)"),
         QStringLiteral("运算符")},
        {"SQL as operand text", QStringLiteral("cnames"), QStringLiteral("x'); DROP TABLE GL_accvouch; --"),
         QStringLiteral("运算项")},
        {"a file name as operand", QStringLiteral("cnames"), QStringLiteral("../../kvsystem.db"), QStringLiteral("运算项")},
        {"a group that is not there", QStringLiteral("cCodes"), QStringLiteral("1 OR 1=1"), QStringLiteral("栏目组")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        e.c->Execute(QStringLiteral("DELETE FROM GL_bmultiGroup"));
        SaveSynDef(*e.c, sampleSynDef(), QString());
        // Another workstation or an old version wrote the row as it stands.
        e.c->Execute(QStringLiteral("UPDATE GL_bmultiGroup SET %1 = ? WHERE cType = 2 AND iSubNum = 1").arg(k.column), {k.value});
        SynDef d;
        ASSERT_TRUE(LoadSynDef(*e.c, sampleSynDef().name, d));
        EXPECT_TRUE(CheckSynDef(d).contains(k.message)) << CheckSynDef(d).toStdString();
        BuildSynGrid(d, 2026, SynDefCaptions(e.sys));
        EXPECT_THROW(SynRun(e.sys, d, SynCond{}), std::invalid_argument);
        // Saving it again is refused the same way.
        EXPECT_THROW(SaveSynDef(*e.c, d, d.name), std::invalid_argument);
    }
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), lines);
}

TEST(SynEngine, AuxiliaryCodesAndUserDefinedValuesChooseTheColumn)
{
    SynEnv e;
    // Month 7: debit lines on 880101 by department and user-defined item 2.
    const struct { int inid; const char* dept; const char* def2; double md; } lines[] = {
        {1, "01", "X", 10}, {2, "02", "X", 20}, {3, "02", "Y", 30}, {4, "02", "x", 40}, {5, "03", "X", 50}};
    for (const auto& l : lines) {
        Line x;
        x.period = 7; x.ino = 1; x.inid = l.inid; x.ccode = QStringLiteral("880101"); x.md = Y(l.md);
        x.cdept = QString::fromLatin1(l.dept);
        e.line(x);
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine2 = ? WHERE iperiod = 7 AND inid = ?"), {QString::fromLatin1(l.def2), l.inid});
    }
    SynDef d;
    d.name = QStringLiteral("部门多栏");
    d.cass = QStringLiteral("部门核算");
    d.groups << SynGroup{1, QStringLiteral("现金"), QStringLiteral("8801"), QStringLiteral("02"), false};
    d.items << synItem(1, "880101", "一部", true, false, 0, "01") << synItem(1, "880101", "X类", true, false, 0, "", "X")
            << synItem(1, "880101", "其余", true) << synItem(1, "880101", "二部Z", true, false, 0, "02", "Z");
    d = e.stored(d);
    SynCond q;
    q.startMon = q.endMon = 7;
    q.isVouch = true;
    q.cAssType = QStringLiteral("部门核算");
    q.bAssType = true;
    const QVector<BookRow> rows = SynRows(e.sys, d, q);
    // Department 03 is named by no item and is not read; "x" is not "X".
    ASSERT_EQ(rows.size(), 6);
    const int a = d.items[0].iJeCol, b = d.items[1].iJeCol, c = d.items[2].iJeCol, z = d.items[3].iJeCol;
    const QStringList got = {rows[0].cell(a), rows[1].cell(b), rows[2].cell(c), rows[3].cell(c)};
    EXPECT_EQ(got, (QStringList{"10.00", "20.00", "30.00", "40.00"}));
    EXPECT_EQ(rows[4].cell(a) + "|" + rows[4].cell(b) + "|" + rows[4].cell(c) + "|" + rows[4].cell(z), QStringLiteral("10.00|20.00|70.00|"));
    EXPECT_EQ(rows[0].cell(synDigest), QStringLiteral("*摘要"));

    // One department asked for: its lines only, and the item of another department stays empty.
    q.cAssCode = QStringLiteral("02");
    const QVector<BookRow> only = SynRows(e.sys, d, q);
    ASSERT_EQ(only.size(), 5);
    EXPECT_EQ(only[3].cell(a) + "|" + only[3].cell(b) + "|" + only[3].cell(c), QStringLiteral("|20.00|70.00"));
}

namespace {

// A group's balance on a row, signed (debit positive); 0 when the row shows none.
Money synGroupBalance(const BookRow& r, const SynGroup& g)
{
    const QString t = r.cell(g.iJeCol).trimmed();
    const Money m = t.isEmpty() ? Money() : Money::parse(t);
    return r.cell(g.iFxCol) == QStringLiteral("贷") ? -m : m;
}

} // namespace

TEST(SynEngine, OpeningOfEveryStartMonthIsTheBalanceCarriedFromJanuary)
{
    SynEnv e;
    // Movements of other sub-accounts in May (posted) and June (unposted), so that an opening
    // made of one sub-account alone differs from its account's.
    e.voucher(5, 1, QStringLiteral("880202"), Y(40), QStringLiteral("880101"));
    ASSERT_TRUE(e.post(5));
    e.voucher(6, 1, QStringLiteral("880101"), Y(25), QStringLiteral("880202"));
    auto group = [](const char* name, const char* code) { return SynGroup{1, QString::fromUtf8(name), QString::fromLatin1(code), QString(), true}; };
    struct Case {
        const char* name;
        SynDef def;
    };
    QVector<Case> cases;
    {
        // An account and its sub-account on one side (the sub-account's balance is in the account's).
        SynDef d;
        d.name = QStringLiteral("同方向上下级");
        d.groups << group("资金", "8801");
        d.items << synItem(1, "8801", "资金", true) << synItem(1, "880101", "现金", true, true);
        cases.push_back({"account and sub-account on one side", d});
    }
    {
        SynDef d = sampleSynDef();
        d.groups[1].bYe = true;
        cases.push_back({"sub-accounts on the debit side, their account on the credit side", d});
    }
    {
        // A debit item on the account, a credit item on one of its sub-accounts.
        SynDef d;
        d.name = QStringLiteral("借上贷下");
        d.groups << group("往来", "8802");
        d.items << synItem(1, "8802", "付出", true) << synItem(1, "880201", "应付", false, true);
        cases.push_back({"account debit, sub-account credit", d});
    }
    {
        // A group on a sub-account with an item above it and one beside it.
        SynDef d;
        d.name = QStringLiteral("上级与同级");
        d.groups << group("现金", "880101");
        d.items << synItem(1, "8801", "全部", true, true) << synItem(1, "880102", "美元", true);
        cases.push_back({"item above and beside the group's account", d});
    }
    for (const Case& k : cases) {
        SynDef d = e.stored(k.def);
        for (bool unposted : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (unposted ? ", with unposted" : ""));
            const QVector<BookRow> year = e.rows(d, 1, 12, unposted);
            ASSERT_FALSE(year.isEmpty());
            // Month-end balances of the query from January.
            QMap<int, QVector<Money>> monthEnd;
            for (const BookRow& r : year)
                if (r.kind == BookRowKind::MonthTotal)
                    for (const SynGroup& g : d.groups) monthEnd[r.cell(synMonth).toInt()] << synGroupBalance(r, g);
            for (int m = 2; m <= 12; ++m) {
                const QVector<BookRow> from = e.rows(d, m, 12, unposted);
                const bool opens = !from.isEmpty() && from.first().kind == BookRowKind::Opening;
                if (opens) { EXPECT_EQ(from.first().cell(synDigest), QStringLiteral("期初余额")) << "month " << m; }
                // The opening is the balance the query from January shows at the end of month m - 1.
                if (monthEnd.contains(m - 1)) {
                    for (int gi = 0; gi < d.groups.size(); ++gi)
                        EXPECT_EQ(opens ? synGroupBalance(from.first(), d.groups[gi]) : Money(), monthEnd[m - 1][gi])
                            << "opening of month " << m << " group " << gi + 1;
                }
                // Every later month ends on the same balance, whichever month the query starts.
                for (const BookRow& r : from)
                    if (r.kind == BookRowKind::MonthTotal) {
                        for (int gi = 0; gi < d.groups.size(); ++gi)
                            EXPECT_EQ(synGroupBalance(r, d.groups[gi]), monthEnd.value(r.cell(synMonth).toInt()).value(gi))
                                << "from month " << m << ", end of month " << r.cell(synMonth).toStdString() << " group " << gi + 1;
                    }
            }
        }
    }
}

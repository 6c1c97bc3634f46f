// The transfer formula language: grammar and exact arithmetic, the item and value lists, and
// the check with every error code, its text and where it was found.
#include "TransferFixture.h"


using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

FormulaNumber num(const char* text)
{
    FormulaNumber n;
    EXPECT_TRUE(FormulaNumber::parse(QString::fromLatin1(text), n)) << text;
    return n;
}

// Evaluates formula with values standing for its terms; "" and the code on failure.
QString calc(const QString& formula, const QList<FormulaNumber>& values = {}, int* code = nullptr, int* pos = nullptr)
{
    FormulaNumber r;
    const int c = evaluateFormula(formula, values, r, pos);
    if (code) *code = c;
    return c ? QString() : r.toText();
}

} // namespace

TEST(FormulaArithmetic, PrecedenceAssociativityAndExactDecimals)
{
    struct Case {
        const char* formula;
        const char* result;
    };
    const Case cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"2-3-4", "-5"},
        {"2/2/2", "0.5"},
        {"-2*-3", "6"},
        {"- (1+1)", "-2"},
        {"10/4", "2.5"},
        {"0.1+0.2", "0.3"},              // no binary rounding
        {"1/3*3", "0.9999999999"},       // ten decimals kept inside
        {" 100 ", "100"},
        {"12.345*1000", "12345"},
        {"15204139679.8502*15204139679.8502", "231165863404395342151.89444004"},
        {".5+1", "1.5"},
        // full-width forms read as their ASCII counterparts
        {"１００", "100"},
        {"１２．５＊２", "25"},
        {"（１＋２）＊３－１０／４", "6.5"},
        {"－５　＋　１", "-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        int code = -1;
        EXPECT_EQ(calc(QString::fromUtf8(c.formula), {}, &code), QString::fromLatin1(c.result));
        EXPECT_EQ(code, 0);
    }
    // Amounts come out rounded half away from zero to the cent.
    EXPECT_EQ(num("0.9999999999").toMoney(2).toString(2), QStringLiteral("1.00"));
    EXPECT_EQ(num("-0.005").toMoney(2).toString(2), QStringLiteral("-0.01"));
    EXPECT_EQ(num("2.344").toMoney(2).toString(2), QStringLiteral("2.34"));
}

TEST(FormulaArithmetic, FailuresGiveTheirCodeAndPosition)
{
    struct Case {
        const char* formula;
        int code;
        int pos;
    };
    const Case cases[] = {
        {"1/0", 2, 2},
        {"1+", 1, 3},
        {"1+*2", 1, 3},
        {"(1+2", 1, 5},
        {"1 2", 1, 3},
        {"abc", 1, 4},          // a name must be called
        {"QC(1001", 1, 3},      // the open parenthesis is never closed
        {"", 1, 1},
        {"1.2.3", 1, 1},
        {"5*管理", 1, 3},
        {"1)", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        int code = 0, pos = 0;
        EXPECT_EQ(calc(QString::fromUtf8(c.formula), {}, &code, &pos), QString());
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(pos, c.pos);
    }
    // Terms take the values in order; too few or too many values is the evaluator's other failure.
    int code = 0;
    EXPECT_EQ(calc(QStringLiteral("QC(1001)-FS()*2"), {num("10"), num("3")}, &code), QStringLiteral("4"));
    calc(QStringLiteral("QC(1001)-FS()*2"), {num("10")}, &code);
    EXPECT_EQ(code, 3);
    calc(QStringLiteral("QC(1001)"), {num("10"), num("3")}, &code);
    EXPECT_EQ(code, 3);
    // A product that no longer fits is an arithmetic failure, not a wrapped number.
    calc(QStringLiteral("QC()*QC()*QC()"), {num("10000000000000000"), num("10000000000000000"), num("10000000000000000")}, &code);
    EXPECT_EQ(code, 2);
}

TEST(FormulaItems, ParsedTermsFormTheItemListAndValueList)
{
    FormulaEvaluator ev;
    QString text = QStringLiteral("QC(1001,月,借)+CE()*TY(c:\\a b.db, t ,sum(price*(1+2)),name='a,b')");
    long code = -1;
    QString items;
    ev.Parse(text, code, items);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(items, QStringLiteral("QC\r\n1001\r\n月\r\n借\r\n\t\r\nCE\r\n\t\r\nTY\r\nc:\\a b.db\r\nt\r\nsum(price*(1+2))\r\nname='a,b'\r\n\t\r\n"));
    EXPECT_EQ(ev.terms().size(), 3);
    EXPECT_EQ(ev.terms().at(2).position, text.indexOf(QStringLiteral("TY")) + 1);

    // The list operations, as the engine takes items apart.
    QString list = QStringLiteral("  ") + items;
    EXPECT_EQ(CountFormulaItems(list), 3);
    QString first = TakeFormulaItem(list);
    EXPECT_EQ(first, QStringLiteral("QC\r\n1001\r\n月\r\n借\r\n"));
    EXPECT_EQ(FirstLineUpper(first), QStringLiteral("QC"));
    EXPECT_EQ(CountFormulaArgs(first), 3);
    EXPECT_EQ(GetFormulaArg(first, 1), QStringLiteral("1001"));
    EXPECT_EQ(GetFormulaArg(first, 3), QStringLiteral("借"));
    EXPECT_EQ(GetFormulaArg(first, 4), QString());
    QString ce = TakeFormulaItem(list);
    EXPECT_EQ(FirstLineUpper(ce), QStringLiteral("CE"));
    EXPECT_EQ(CountFormulaArgs(ce), 0);
    QString ty = TakeFormulaItem(list);
    EXPECT_EQ(GetFormulaArg(ty, 1), QStringLiteral("c:\\a b.db")); // lower-cased, trimmed
    EXPECT_EQ(TakeFormulaItem(list), QString());
    EXPECT_TRUE(list.isEmpty());

    // "JE(,,,)" keeps four empty arguments; a one-character first item stops the count.
    ev.Parse(text = QStringLiteral("je(,,,)"), code, items);
    QString je = TakeFormulaItem(items);
    EXPECT_EQ(CountFormulaArgs(je), 4);
    EXPECT_EQ(FirstLineUpper(je), QStringLiteral("JE"));
    QString tiny = QStringLiteral("\t\r\nQC\r\n\t\r\n");
    EXPECT_EQ(CountFormulaItems(tiny), 0);

    // The values replace the terms in order.
    FormulaNumber r;
    ev.Evaluate(QStringLiteral("QC(1001)-FS()"), r, formulaValueText(num("100.5")) + formulaValueText(num("-0.5")));
    EXPECT_EQ(ev.ErrorCode(), 0);
    EXPECT_EQ(r.toText(), QStringLiteral("101"));
    ev.Evaluate(QStringLiteral("QC(1001)"), r, QStringLiteral("abc\t\r\n"));
    EXPECT_EQ(ev.ErrorCode(), 3);
}

TEST(FormulaCheck, EveryErrorCodeWithItsTextAndPosition)
{
    TransferEnv e(false);
    // A database file and a report file that exist.
    const QString dbFile = e.sqliteFile(QStringLiteral("src.db"), {QStringLiteral("CREATE TABLE t (x)")});
    const QString rep = e.textFile(QStringLiteral("r.rep"), "1\t2\n");
    const QString none = QStringLiteral("none.db");

    struct Case {
        QString formula;
        int code;
        const char* text;
        int pos;
    };
    const QList<Case> cases{
        {QStringLiteral("100"), 0, "", 0},
        {QStringLiteral("QC()"), 0, "", 0},
        {QStringLiteral("QC(1001,年)+QM(库存现金,月,dr)-FS(1001,月,J)"), 0, "", 0},
        {QStringLiteral("JE(1001,月,借)"), 0, "", 0},            // the third argument is an auxiliary code
        {QStringLiteral("CE()"), 0, "", 0},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,4,,)"), 0, "", 0},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",nosuch,x)"), 0, "", 0},  // the table is the engine's worry
        {QStringLiteral("1+QC(1001"), 1, "词法或语法错误", 5},
        // Terms have no value before generation: only what follows from constants is judged.
        {QStringLiteral("QM(1001,月)/(FS(1001,月,借)-FS(1001,月,贷))"), 0, "", 0},
        {QStringLiteral("QC(1001)/(QC(1001)-QC(1001))"), 0, "", 0},
        {QStringLiteral("QC(1001)/0"), 2, "计算错误", 9},
        {QStringLiteral("QC(1001)*2+JG()/(3-3)"), 2, "计算错误", 16},
        {QStringLiteral("QC(1001)+99999999999999999999*99999999999999999999"), 2, "计算错误", 30},
        // Full-width digits, operators and argument commas, as an input method types them.
        {QStringLiteral("QC(1001)*２"), 0, "", 0},
        {QStringLiteral("QC(１００１，月)／（２－２）"), 2, "计算错误", 11},
        {QStringLiteral("QC(1001,１３)"), 12, "非法月份", 1},
        {QStringLiteral("JE(1001,月,,,)"), 10, "参数个数错误", 1},
        {QStringLiteral("QC(1,2,3,4,5,6)"), 10, "参数个数错误", 1},
        {QStringLiteral("JG(1001,2)"), 10, "参数个数错误", 1},
        {QStringLiteral("CE(1001)"), 10, "参数个数错误", 1},
        {QStringLiteral("TY(a,b)"), 10, "参数个数错误", 1},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,4)"), 10, "参数个数错误", 1},
        {QStringLiteral("5+QC(9999)"), 11, "非法科目", 3},
        {QStringLiteral("JG(不存在的科目)"), 11, "非法科目", 1},
        {QStringLiteral("QC(1001,13)"), 12, "非法月份", 1},
        {QStringLiteral("QC(1001,0.5)"), 12, "非法月份", 1},
        {QStringLiteral("JE(1001,季)"), 12, "非法月份", 1},
        {QStringLiteral("FS(1001,月,X)"), 13, "借贷方错误", 1},
        {QStringLiteral("TY(,t,x)"), 14, "未指定数据库", 1},
        {QStringLiteral("TY(") + none + QStringLiteral(",t,x)"), 15, "数据库不存在", 1},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",,x)"), 16, "未指定表名或查询名", 1},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",t,)"), 17, "未指定计算表达式", 1},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",t;x,x)"), 26, "表名不合法", 1},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",t,x from t; DELETE)"), 27, "计算表达式或条件不合法", 1},
        {QStringLiteral("TY(") + dbFile + QStringLiteral(",t,x,x=1 UNION SELECT 1)"), 27, "计算表达式或条件不合法", 1},
        {QStringLiteral("QC()+ABC(1)"), 18, "未知函数名", 6},
        {QStringLiteral("RAVO(,1,3,4,,)"), 19, "未指定RAVO报表文件", 1},
        {QStringLiteral("RAVO(") + none + QStringLiteral(",1,3,4,,)"), 20, "RAVO报表文件不存在", 1},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,,4,,)"), 21, "未指定行号", 1},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,,,)"), 22, "未指定列号", 1},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,4,周,1)"), 23,
         "关键字不合法，只允许输入'单位名称','单位编号','年','季','月','日','自定义'。", 1},
        {QStringLiteral("RAVO(") + rep + QStringLiteral(",1,3,4,年,)"), 24, "指定关键字后必须输入关键字值。", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        const FormulaCheck r = CheckTransferFormula(c.formula, e.sys);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(r.position, c.pos);
    }
    // Messages say where the fault was found, and why a database query was refused.
    EXPECT_EQ(CheckTransferFormula(QStringLiteral("QC(1001)/0"), e.sys).message(), QStringLiteral("计算错误（第 9 个字符）"));
    EXPECT_EQ(CheckTransferFormula(QStringLiteral("1+TY(") + dbFile + QStringLiteral(",t,x,x=1 OR;)"), e.sys).message(),
              QStringLiteral("计算表达式或条件不合法（第 3 个字符）：条件不合法：不能识别的字符：;"));
    EXPECT_EQ(GetFormulaErrorText(3), QStringLiteral("未知错误"));
    EXPECT_EQ(GetFormulaErrorText(4), QString());
}

// TY and RAVO read files of the outside data folder only, and never the program's own
// databases: the password hashes of the system database stay where they are, at definition
// and at generation.
TEST(FormulaCheck, OutsideFilesComeFromTheDataFolderOnly)
{
    TransferEnv e(false);
    QTemporaryDir elsewhere;
    const QString sysDb = e.db.settings().sqliteFile(QStringLiteral("kvsystem"));
    e.sqliteFile(QStringLiteral("goods.db"), {QStringLiteral("CREATE TABLE t (x)"), QStringLiteral("INSERT INTO t VALUES (5)")});
    e.sqliteFile(QStringLiteral("kvsystem.db"), {QStringLiteral("CREATE TABLE ua_user (cpassword)")});
    QFile(elsewhere.filePath(QStringLiteral("r.rep"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("r.rep")), e.files.filePath(QStringLiteral("link.rep"))));
    ASSERT_TRUE(QFile::link(e.files.filePath(QStringLiteral("kvsystem.db")), e.files.filePath(QStringLiteral("users.db"))));

    const QStringList refused{
        QStringLiteral("TY(") + sysDb + QStringLiteral(",ua_user,cpassword)"),      // the finding
        QStringLiteral("TY(kvsystem.db,ua_user,cpassword)"),                       // a copy in the folder keeps its name
        QStringLiteral("TY(users.db,ua_user,cpassword)"),                          // a link to it
        QStringLiteral("TY(KVDATA_001_2026.db,code,ccode)"),
        QStringLiteral("TY(../goods.db,t,x)"),
        QStringLiteral("TY(") + elsewhere.filePath(QStringLiteral("goods.db")) + QStringLiteral(",t,x)"),
        QStringLiteral("RAVO(/etc/passwd,1,1,1,,)"),
        QStringLiteral("RAVO(link.rep,1,1,1,,)"),                                 // a link out of the folder
    };
    for (const QString& f : refused) {
        SCOPED_TRACE(f.toStdString());
        const FormulaCheck c = CheckTransferFormula(f, e.sys);
        EXPECT_EQ(c.code, FmOutsideFolder);
        EXPECT_EQ(c.text(), QStringLiteral("只能读取外部数据文件夹中的数据文件"));
        // The generation refuses the same term even when its check is skipped.
        QList<FormulaTerm> terms;
        ASSERT_EQ(parseFormula(f, &terms), FmOk);
        TransferEngine engine(e.sys, 2, false);
        engine.startTransfer();
        TransferLine L{.ctran_id = QStringLiteral("0001"), .inid = 1, .ccode = QStringLiteral("1001"), .bd_c = true, .cformula = f};
        KmPro km;
        e.sys.GetKmPro(L.ccode, km);
        EXPECT_EQ(engine.FormulaExec(L, km, f, formulaItemText(terms.at(0)), {}, {}, {}, {}), LineFailed);
        EXPECT_TRUE(engine.buffer().empty());
    }
    FormulaNumber v;
    QString why;
    EXPECT_FALSE(readTyValue(sysDb, QStringLiteral("ua_user"), QStringLiteral("cpassword"), {}, v, &why));
    EXPECT_EQ(why, QStringLiteral("只能读取外部数据文件夹中的数据文件"));
    EXPECT_FALSE(readRavoValue(QStringLiteral("/etc/passwd"), 1, 1, 1, v));
    // A file of the folder is read.
    EXPECT_TRUE(CheckTransferFormula(QStringLiteral("TY(goods.db,t,x)"), e.sys).ok());
    ASSERT_TRUE(readTyValue(QStringLiteral("goods.db"), QStringLiteral("t"), QStringLiteral("x"), {}, v));
    EXPECT_EQ(v.toText(), QStringLiteral("5"));
}

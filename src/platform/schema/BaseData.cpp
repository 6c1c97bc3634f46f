// Rows every new account set starts with, and the demo data of a --demo set.
#include "AccountSet.h"
#include "BaseData.h"
#include "SchemaSteps.h"

#include <QDate>
#include <span>

namespace gl::schema {

namespace {

// Fills a new account set's tables with their starting rows, then optionally with demo master
// data. insertBaseRows picks one of two charts by industry kind, writes it through insertChart,
// and goes on to voucher type, currency, rates, settlement styles, periods and item classes.
// insertDemoRows comes after it, because its projects go into the tables that insertItemClass
// created for class "01". The cash-flow table is used twice, once for the items and once by
// fillCashFlowDirections, which can also be called on its own for an existing set. The rows all go
// through the caller's DbConnection, and no transaction is opened here.
struct Acct {
    const char* code;
    const char* name;
    // Must be one of the keys in className, which supplies the English class name stored beside
    // it.
    const char* cls;   // account class
    // Held per account because the class does not decide it: 1601 and 1602 are both 资产, yet the
    // first is debit and the second credit, and 2702 is a debit account among the 负债.
    bool debit;        // normal balance side
};

// Enterprise chart of accounts of the 2007 accounting standards, first grade.
const Acct kGradeOne[] = {
    {"1001", "库存现金", "资产", true}, {"1002", "银行存款", "资产", true},
    {"1012", "其他货币资金", "资产", true}, {"1101", "交易性金融资产", "资产", true},
    {"1121", "应收票据", "资产", true}, {"1122", "应收账款", "资产", true},
    {"1123", "预付账款", "资产", true}, {"1131", "应收股利", "资产", true},
    {"1132", "应收利息", "资产", true}, {"1221", "其他应收款", "资产", true},
    {"1231", "坏账准备", "资产", false}, {"1321", "代理业务资产", "资产", true},
    {"1401", "材料采购", "资产", true}, {"1402", "在途物资", "资产", true},
    {"1403", "原材料", "资产", true}, {"1404", "材料成本差异", "资产", true},
    {"1405", "库存商品", "资产", true}, {"1406", "发出商品", "资产", true},
    {"1407", "商品进销差价", "资产", false}, {"1408", "委托加工物资", "资产", true},
    {"1411", "周转材料", "资产", true}, {"1471", "存货跌价准备", "资产", false},
    {"1501", "持有至到期投资", "资产", true}, {"1502", "持有至到期投资减值准备", "资产", false},
    {"1503", "可供出售金融资产", "资产", true}, {"1511", "长期股权投资", "资产", true},
    {"1512", "长期股权投资减值准备", "资产", false}, {"1521", "投资性房地产", "资产", true},
    {"1531", "长期应收款", "资产", true}, {"1532", "未实现融资收益", "资产", false},
    {"1601", "固定资产", "资产", true}, {"1602", "累计折旧", "资产", false},
    {"1603", "固定资产减值准备", "资产", false}, {"1604", "在建工程", "资产", true},
    {"1605", "工程物资", "资产", true}, {"1606", "固定资产清理", "资产", true},
    {"1701", "无形资产", "资产", true}, {"1702", "累计摊销", "资产", false},
    {"1703", "无形资产减值准备", "资产", false}, {"1711", "商誉", "资产", true},
    {"1801", "长期待摊费用", "资产", true}, {"1811", "递延所得税资产", "资产", true},
    {"1901", "待处理财产损溢", "资产", true},
    {"2001", "短期借款", "负债", false}, {"2101", "交易性金融负债", "负债", false},
    {"2201", "应付票据", "负债", false}, {"2202", "应付账款", "负债", false},
    {"2203", "预收账款", "负债", false}, {"2211", "应付职工薪酬", "负债", false},
    {"2221", "应交税费", "负债", false}, {"2231", "应付利息", "负债", false},
    {"2232", "应付股利", "负债", false}, {"2241", "其他应付款", "负债", false},
    {"2314", "代理业务负债", "负债", false}, {"2401", "递延收益", "负债", false},
    {"2501", "长期借款", "负债", false}, {"2502", "应付债券", "负债", false},
    {"2701", "长期应付款", "负债", false}, {"2702", "未确认融资费用", "负债", true},
    {"2711", "专项应付款", "负债", false}, {"2801", "预计负债", "负债", false},
    {"2901", "递延所得税负债", "负债", false},
    {"3101", "衍生工具", "共同", true}, {"3201", "套期工具", "共同", true},
    {"3202", "被套期项目", "共同", true},
    {"4001", "实收资本", "权益", false}, {"4002", "资本公积", "权益", false},
    {"4101", "盈余公积", "权益", false}, {"4103", "本年利润", "权益", false},
    {"4104", "利润分配", "权益", false}, {"4201", "库存股", "权益", true},
    {"5001", "生产成本", "成本", true}, {"5101", "制造费用", "成本", true},
    {"5201", "劳务成本", "成本", true}, {"5301", "研发支出", "成本", true},
    {"6001", "主营业务收入", "损益", false}, {"6051", "其他业务收入", "损益", false},
    {"6101", "公允价值变动损益", "损益", false}, {"6111", "投资收益", "损益", false},
    {"6301", "营业外收入", "损益", false}, {"6401", "主营业务成本", "损益", true},
    {"6402", "其他业务成本", "损益", true}, {"6403", "营业税金及附加", "损益", true},
    {"6601", "销售费用", "损益", true}, {"6602", "管理费用", "损益", true},
    {"6603", "财务费用", "损益", true}, {"6701", "资产减值损失", "损益", true},
    {"6711", "营业外支出", "损益", true}, {"6801", "所得税费用", "损益", true},
    {"6901", "以前年度损益调整", "损益", true},
};

// Chart of a fund-type set (industry kinds 26 to 29): income and expenditure classes in place of
// profit and loss, closed into the fund balances of the net assets.
const Acct kFundGradeOne[] = {
    {"1001", "库存现金", "资产", true}, {"1002", "银行存款", "资产", true},
    {"1011", "零余额账户用款额度", "资产", true}, {"1101", "短期投资", "资产", true},
    {"1201", "财政应返还额度", "资产", true}, {"1211", "应收票据", "资产", true},
    {"1212", "应收账款", "资产", true}, {"1213", "预付账款", "资产", true},
    {"1215", "其他应收款", "资产", true}, {"1301", "存货", "资产", true},
    {"1401", "长期投资", "资产", true}, {"1501", "固定资产", "资产", true},
    {"1502", "累计折旧", "资产", false}, {"1511", "在建工程", "资产", true},
    {"1601", "无形资产", "资产", true}, {"1602", "累计摊销", "资产", false},
    {"1701", "待处置资产损溢", "资产", true},
    {"2001", "短期借款", "负债", false}, {"2101", "应缴税费", "负债", false},
    {"2102", "应缴国库款", "负债", false}, {"2103", "应缴财政专户款", "负债", false},
    {"2201", "应付职工薪酬", "负债", false}, {"2301", "应付票据", "负债", false},
    {"2302", "应付账款", "负债", false}, {"2303", "预收账款", "负债", false},
    {"2305", "其他应付款", "负债", false}, {"2401", "长期借款", "负债", false},
    {"2402", "长期应付款", "负债", false},
    {"3001", "事业基金", "净资产", false}, {"3101", "非流动资产基金", "净资产", false},
    {"3201", "专用基金", "净资产", false}, {"3301", "财政补助结转", "净资产", false},
    {"3302", "财政补助结余", "净资产", false}, {"3401", "非财政补助结转", "净资产", false},
    {"3402", "事业结余", "净资产", false}, {"3403", "经营结余", "净资产", false},
    {"3404", "非财政补助结余分配", "净资产", false},
    {"4001", "财政补助收入", "收入", false}, {"4101", "事业收入", "收入", false},
    {"4201", "上级补助收入", "收入", false}, {"4301", "附属单位上缴收入", "收入", false},
    {"4401", "经营收入", "收入", false}, {"4501", "其他收入", "收入", false},
    {"5001", "事业支出", "支出", true}, {"5101", "上缴上级支出", "支出", true},
    {"5201", "对附属单位补助支出", "支出", true}, {"5301", "经营支出", "支出", true},
    {"5401", "其他支出", "支出", true},
};

// Carries no class or balance side of its own; insertChart takes both from the first-grade account
// whose code is the first four digits, so 222101 becomes a credit account of 负债 through 2221.
struct SubAcct {
    const char* code;
    const char* name;
};

// Each code here needs its four-digit parent in kFundGradeOne, and the six-digit codes under 5001
// are the ones that get the department flag.
const SubAcct kFundGradeTwo[] = {
    {"100201", "工行存款"}, {"100202", "中行存款"},
    {"500101", "基本支出"}, {"500102", "项目支出"},
};

// Parents must stand in kGradeOne. Listing a sub-account here also turns its parent into a non-end
// account, without any change to the first table.
const SubAcct kGradeTwo[] = {
    {"100201", "工行存款"}, {"100202", "中行存款"},
    {"222101", "应交增值税"}, {"222102", "应交所得税"}, {"222103", "应交个人所得税"},
    {"410401", "未分配利润"},
    {"660201", "办公费"}, {"660202", "差旅费"}, {"660203", "工资"},
    {"660301", "利息支出"}, {"660302", "汇兑损益"},
};

// A class missing from the table gives a null string, not an error, so a new class in either chart
// needs its entry here as well.
QString className(const QString& cls)
{
    static const QHash<QString, QString> engl = {
        {QStringLiteral("资产"), QStringLiteral("Assets")}, {QStringLiteral("负债"), QStringLiteral("Liabilities")},
        {QStringLiteral("共同"), QStringLiteral("Common")}, {QStringLiteral("权益"), QStringLiteral("Equity")},
        {QStringLiteral("成本"), QStringLiteral("Cost")}, {QStringLiteral("损益"), QStringLiteral("Profit and loss")},
        {QStringLiteral("净资产"), QStringLiteral("Net assets")}, {QStringLiteral("收入"), QStringLiteral("Revenue")},
        {QStringLiteral("支出"), QStringLiteral("Expenditure")},
    };
    return engl.value(cls);
}

// The chart of the set's industry kind: the fund-type chart for 26 to 29, else the enterprise one.
void insertChart(DbConnection& c, int tradeKind)
{
    // Both ends count: 26 and 29 take the fund chart, 25 and 30 the enterprise one. The same flag
    // selects the account codes for the flags below, so chart and flags cannot come from different
    // kinds.
    const bool fund = tradeKind >= 26 && tradeKind <= 29;
    // The arrays differ in length and therefore in type; wrapping each in a span gives both
    // branches one type and keeps the element count for the loops.
    const std::span<const Acct> gradeOne = fund ? std::span<const Acct>(kFundGradeOne) : std::span<const Acct>(kGradeOne);
    const std::span<const SubAcct> gradeTwo = fund ? std::span<const SubAcct>(kFundGradeTwo) : std::span<const SubAcct>(kGradeTwo);
    const QString sql = QStringLiteral(
        "INSERT INTO code (cclass, cclass_engl, ccode, ccode_name, igrade, bproperty, cbook_type, cbook_type_engl, "
        "bend, cexch_name, bexchange, bcash, bbank, be, bcus, bsup, bperson, bdept, bitem, cass_item, bCashItem) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Points into the static chart arrays, so the pointers stay valid for the whole function.
    QHash<QString, const Acct*> parents;
    // First-grade codes that have sub-accounts, collected before any insert because the parent's
    // row is written first and already needs its bend value. With 100201 in the list, 1002 is
    // stored with bend 0, while 1001 gets 1.
    QSet<QString> withSubs;
    for (const SubAcct& s : gradeTwo) withSubs.insert(QString::fromLatin1(s.code).left(4));

    // Defaults describe a plain account: no currency, no auxiliary books, no item class. An empty
    // exch or itemClass later becomes NULL with its matching flag at 0.
    struct Flags {
        QString exch;
        bool cash = false, bank = false, rec = false, cus = false, sup = false, person = false, dept = false;
        QString itemClass;
        bool cashItem = false;
    };
    // Receivables and payables, the person account, the departments' expenses and the
    // construction account of each chart.
    const QStringList cus = fund ? QStringList{"1211", "1212", "2303"} : QStringList{"1121", "1122", "2203"};
    // These codes are compared whole, so a sub-account added under one of them would not inherit
    // the flag.
    const QStringList sup = fund ? QStringList{"1213", "2301", "2302"} : QStringList{"1123", "2201", "2202"};
    const QString person = fund ? QStringLiteral("1215") : QStringLiteral("1221");
    const QString deptExpense = fund ? QStringLiteral("5001") : QStringLiteral("6602");
    const QString construction = fund ? QStringLiteral("1511") : QStringLiteral("1604");
    // Works from the code alone and is used for both grades. The tests are independent, so one
    // account can collect several flags: 100201 gets bank and cashItem from its prefix and rec
    // from its full code.
    auto flagsOf = [&](const QString& code) {
        Flags f;
        if (code == QLatin1String("1001")) { f.cash = true; f.cashItem = true; }
        // The prefix test covers 1002 itself as well as 100201 and 100202.
        if (code.startsWith(QLatin1String("1002"))) { f.bank = true; f.cashItem = true; }
        if (code == QLatin1String("100201")) f.rec = true;
        // Must equal the cexch_name that insertBaseRows stores in foreigncurrency and exch, since
        // the currency is referred to by name.
        if (code == QLatin1String("100202")) f.exch = QStringLiteral("美元");
        if (cus.contains(code)) f.cus = true;
        if (sup.contains(code)) f.sup = true;
        if (code == person) f.person = true;
        // The length test leaves out the parent: 660201 is kept by department, 6602 is not.
        if (code.startsWith(deptExpense) && code.size() == 6) f.dept = true;
        // The item class "01" is created further on by insertBaseRows; changing the number means
        // changing it there and in the demo projects too.
        if (code == construction) f.itemClass = QStringLiteral("01");
        return f;
    };
    // Class and balance side come from top, which is the account itself at grade 1 and its parent
    // at grade 2.
    auto insert = [&](const QString& code, const QString& name, const Acct& top, int grade, bool end) {
        const Flags f = flagsOf(code);
        const QString book = f.exch.isEmpty() ? QStringLiteral("金额式") : QStringLiteral("外币金额式");
        // Values are bound by position and must follow the column list in sql; rec lands in be.
        // Account 100202 gets 外币金额式, its currency name and bexchange 1, while the others get 金额式,
        // a typed NULL and 0.
        c.Execute(sql, {QString::fromUtf8(top.cls), className(QString::fromUtf8(top.cls)), code, name, grade,
                        top.debit ? 1 : 0, book, f.exch.isEmpty() ? QStringLiteral("Amount") : QStringLiteral("Foreign currency"),
                        end ? 1 : 0, f.exch.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(f.exch),
                        f.exch.isEmpty() ? 0 : 1, f.cash ? 1 : 0, f.bank ? 1 : 0, f.rec ? 1 : 0, f.cus ? 1 : 0,
                        f.sup ? 1 : 0, f.person ? 1 : 0, f.dept ? 1 : 0, f.itemClass.isEmpty() ? 0 : 1,
                        f.itemClass.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(f.itemClass),
                        f.cashItem ? 1 : 0});
    };
    for (const Acct& a : gradeOne) {
        const QString code = QString::fromLatin1(a.code);
        parents.insert(code, &a);
        insert(code, QString::fromUtf8(a.name), a, 1, !withSubs.contains(code));
    }
    // Runs after the first-grade loop because it relies on the filled parents map.
    for (const SubAcct& s : gradeTwo) {
        const QString code = QString::fromLatin1(s.code);
        // The lookup gives a null pointer for an unknown parent and the result is dereferenced at
        // once, so every sub-account must have its first four digits in the chart chosen above.
        const Acct* top = parents.value(code.left(4));
        insert(code, QString::fromUtf8(s.name), *top, 2, true);
    }
}

// Registers an item class in three steps: its own tables, its row in fitem, and the description of
// its fields in fitemstructure. It has to run before insertItems for the same class, which writes
// to those tables.
void insertItemClass(DbConnection& c, const QString& cls, const QString& name)
{
    // Only the tables are checked for existence; the rows below are inserted unconditionally, so
    // this is a once-per-class call.
    for (const TableDef& t : itemClassTables(cls))
        if (!ownTableExists(c, t.name())) createTable(c, t);
    c.Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES (?, ?, ?, ?, 0)"),
              {cls, name, name, QStringLiteral("1")});
    // The placeholders after the type are length, primary-key flag and order. The four fields take
    // orders 1 to 4, and fillCashFlowDirections adds the direction of class "98" as number 5.
    const QString fs = QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, ctype, iLength, idefine, bPrimaryKey, iorder) "
                                      "VALUES (?, ?, ?, ?, ?, 0, ?, ?)");
    c.Execute(fs, {cls, QStringLiteral("citemcode"), QStringLiteral("项目编号"), QStringLiteral("文本"), 20, 1, 1});
    c.Execute(fs, {cls, QStringLiteral("citemname"), QStringLiteral("项目名称"), QStringLiteral("文本"), 60, 0, 2});
    c.Execute(fs, {cls, QStringLiteral("bclose"), QStringLiteral("是否结算"), QStringLiteral("逻辑"), 1, 0, 3});
    c.Execute(fs, {cls, QStringLiteral("citemccode"), QStringLiteral("所属分类码"), QStringLiteral("文本"), 12, 0, 4});
}

// Each entry of classes is code and name; each entry of items is code, name and the code of its
// category. Shorter lists would be read past their end.
void insertItems(DbConnection& c, const QString& cls, const QList<QStringList>& classes, const QList<QStringList>& items)
{
    // A placeholder can stand for a value but not for a table name, so the name goes into the SQL
    // text and passes through checkedIdentifier first. Class "98" gives fitemss98 for the items
    // and fitemss98class for the categories.
    const QString base = DbConnection::checkedIdentifier(QStringLiteral("fitemss") + cls);
    for (const QStringList& k : classes)
        c.Execute(QStringLiteral("INSERT INTO %1class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, 1, 1)").arg(base),
                  {k[0], k[1]});
    for (const QStringList& i : items)
        c.Execute(QStringLiteral("INSERT INTO %1 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)").arg(base),
                  {i[0], i[1], i[2]});
}

// category holds a code from the list passed to insertItems in insertBaseRows: "1", "2" or "3".
// direction is not written with the item but by the later update.
struct CashFlowItem {
    const char *code, *name, *category, *direction;
};
// Code and name together identify an item in fillCashFlowDirections, so rewording a name here
// would stop the update from matching rows stored under the earlier wording.
const CashFlowItem kCashFlowItems[] = {
    {"01", "销售商品、提供劳务收到的现金", "1", "流入"},
    {"02", "收到的税费返还", "1", "流入"},
    {"03", "收到其他与经营活动有关的现金", "1", "流入"},
    {"04", "购买商品、接受劳务支付的现金", "1", "流出"},
    {"05", "支付给职工以及为职工支付的现金", "1", "流出"},
    {"06", "支付的各项税费", "1", "流出"},
    {"07", "支付其他与经营活动有关的现金", "1", "流出"},
    {"08", "购建固定资产、无形资产和其他长期资产支付的现金", "2", "流出"},
    {"09", "取得借款收到的现金", "3", "流入"},
    {"10", "偿还债务支付的现金", "3", "流出"},
};

} // namespace

void fillCashFlowDirections(DbConnection& c)
{
    // A set without class "98" has nothing to complete, and leaving here keeps the update away
    // from a table that may not exist.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM fitem WHERE citem_class = '98'")).toInt() == 0) return;
    // lower() makes the test independent of how the field name was capitalised, so an existing
    // cdirection entry does not lead to a second one. This adds only the field's description; the
    // column in fitemss98 must already be there.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM fitemstructure WHERE citem_class = '98' AND lower(cfield_name) = 'cdirection'")).toInt() == 0)
        c.Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, ctype, iLength, idefine, bPrimaryKey, iorder) "
                                 "VALUES ('98', 'cDirection', ?, ?, 4, 0, 0, 5)"),
                  {QStringLiteral("现金流量方向"), QStringLiteral("文本")});
    // Filled directions are skipped, so a repeated call changes nothing. Item 09 gets 流入 only if
    // it also bears the standard name; a different item stored under 09 is left alone.
    for (const CashFlowItem& i : kCashFlowItems)
        c.Execute(QStringLiteral("UPDATE fitemss98 SET cDirection = ? WHERE citemcode = ? AND citemname = ? "
                                 "AND (cDirection IS NULL OR cDirection = '')"),
                  {QString::fromUtf8(i.direction), QString::fromUtf8(i.code), QString::fromUtf8(i.name)});
}

void insertBaseRows(DbConnection& c, const AccountSetOptions& o)
{
    insertChart(c, o.tradeKind);

    c.Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES (?, 1, ?, ?, 0)"),
              {QStringLiteral("记"), QStringLiteral("记账凭证"), QStringLiteral("Journal")});

    // bcal 1: 美元 × rate = 人民币.
    c.Execute(QStringLiteral("INSERT INTO foreigncurrency (cexch_code, cexch_name, bcal, iDec, nErr, iotherused) VALUES (?, ?, 1, 4, 0.0001, 0)"),
              {QStringLiteral("USD"), QStringLiteral("美元")});
    // One row for each period, all starting from the same rate, so a lookup by month finds a row
    // from the first period on.
    for (int p = 1; p <= 12; ++p)
        c.Execute(QStringLiteral("INSERT INTO exch (cexch_name, itype, iperiod, cdate, nflat) VALUES (?, 2, ?, '', ?)"),
                  {QStringLiteral("美元"), p, 7.1});

    const QList<QStringList> settle = {
        {"1", "现金结算", "0", "1"}, {"2", "支票结算", "0", "0"}, {"201", "现金支票", "1", "1"},
        {"202", "转账支票", "1", "1"}, {"3", "电汇", "0", "1"}, {"4", "银行汇票", "0", "1"},
        {"5", "商业汇票", "0", "1"}, {"9", "其他", "0", "1"},
    };
    // The grade follows from the code's length: "2" is grade 1 and "201" grade 2. The last two
    // strings are the bSSFlag and bSSEnd values; "2" has bSSEnd 0 because 201 and 202 lie below
    // it.
    for (const QStringList& s : settle)
        c.Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, iSSGrade, bSSFlag, bSSEnd) VALUES (?, ?, ?, ?, ?)"),
                  {s[0], s[1], s[0].size() == 1 ? 1 : 2, s[2].toInt(), s[3].toInt()});

    const QList<QStringList> systems = {
        {"AR", "应收系统"}, {"AP", "应付系统"}, {"IA", "存货核算系统"}, {"FA", "固定资产系统"},
        {"WA", "工资管理系统"}, {"CA", "成本核算系统"}, {"FD", "资金管理系统"}, {"PU", "采购管理系统"},
    };
    for (const QStringList& s : systems)
        c.Execute(QStringLiteral("INSERT INTO GL_msysname (sysID, sysName) VALUES (?, ?)"), {s[0], s[1]});

    for (int p = 1; p <= 12; ++p)
        c.Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, bflag) VALUES (?, 0)"), {p});

    for (const char* b : {"code", "fitem", "department", "person", "customer", "vendor", "dsign"})
        c.Execute(QStringLiteral("INSERT INTO aa_busobject (cBusObId, iAuthType, bAuthControl) VALUES (?, 0, 0)"),
                  {QString::fromLatin1(b)});

    const QStringList books = {"明细账", "日记账", "现金日记账", "银行日记账", "部门三栏式明细账", "项目多栏式明细账",
                               "个人明细账", "客户三栏明细账", "客户多栏明细账", "供应商多栏明细账", "客户催款单"};
    QStringList items = {"客户", "部门", "项目", "个人", "供应商", "票号", "日期", "业务员", "结算方式"};
    // Adds 自定义1 to 自定义16 to the nine fixed names, which makes 25 items.
    for (int i = 1; i <= 16; ++i) items << QStringLiteral("自定义%1").arg(i);
    // Stores the full cross product, 11 books by 25 items or 275 rows, each with bDisplay 0.
    for (const QString& b : books)
        for (const QString& it : items)
            c.Execute(QStringLiteral("INSERT INTO GL_DigestDisp (cAccbook, cDigest, bDisplay) VALUES (?, ?, 0)"), {b, it});

    // Cash-flow items (class "98").
    insertItemClass(c, QStringLiteral("98"), QStringLiteral("现金流量项目"));
    QList<QStringList> cashItems;
    for (const CashFlowItem& i : kCashFlowItems)
        cashItems << QStringList{QString::fromUtf8(i.code), QString::fromUtf8(i.name), QString::fromUtf8(i.category)};
    insertItems(c, QStringLiteral("98"), {{"1", "经营活动"}, {"2", "投资活动"}, {"3", "筹资活动"}}, cashItems);
    // insertItems knows nothing of cDirection, so the new items have no direction until this call;
    // it must come after both the class and its items.
    fillCashFlowDirections(c);

    // The project class the chart refers to (在建工程).
    insertItemClass(c, QStringLiteral("01"), QStringLiteral("在建工程项目"));

    // This is an update, so the dGLStartDate row must already exist or nothing is stored. Year
    // 2024 and month 4 give "2024-04-01"; a month outside 1 to 12 makes the date invalid and its
    // text empty.
    c.Execute(QStringLiteral("UPDATE AccInformation SET cValue = ? WHERE cSysID = 'GL' AND cName = 'dGLStartDate'"),
              {QDate(o.year, o.startMonth, 1).toString(Qt::ISODate)});
}

// Rows are written before the rows that refer to them: departments before persons, districts and
// classes before customers and vendors. The codes are repeated as literals, so renumbering one
// list means following it through the others.
void insertDemoRows(DbConnection& c, const AccountSetOptions& o)
{
    Q_UNUSED(o);
    const QList<QStringList> depts = {{"01", "办公室"}, {"02", "财务部"}, {"03", "销售部"}, {"04", "采购部"}, {"05", "生产部"}};
    for (const QStringList& d : depts)
        c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"), {d[0], d[1]});

    const QList<QStringList> persons = {{"001", "张伟", "01"}, {"002", "李娜", "02"}, {"003", "王强", "03"},
                                        {"004", "刘洋", "04"}, {"005", "陈静", "05"}};
    for (const QStringList& p : persons)
        c.Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, ?)"), {p[0], p[1], p[2]});

    const QList<QStringList> districts = {{"01", "华北"}, {"02", "华东"}, {"03", "华南"}};
    for (const QStringList& d : districts)
        c.Execute(QStringLiteral("INSERT INTO districtclass (cDCCode, cDCName, iDCGrade, bDCEnd) VALUES (?, ?, 1, 1)"), {d[0], d[1]});

    const QList<QStringList> cusClasses = {{"01", "批发客户"}, {"02", "零售客户"}};
    for (const QStringList& k : cusClasses)
        c.Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES (?, ?, 1, 1)"), {k[0], k[1]});
    // The last three values are customer class, district and person in charge. Person 003 belongs
    // to department 03, which is the fixed cCusDepart in the statement.
    const QList<QStringList> customers = {
        {"001", "北京华兴商贸有限公司", "华兴商贸", "01", "01", "003"},
        {"002", "上海东方百货有限公司", "东方百货", "02", "02", "003"},
        {"003", "广州南方贸易有限公司", "南方贸易", "01", "03", "003"},
    };
    qint64 id = 1;
    for (const QStringList& k : customers)
        c.Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, cCCCode, cDCCode, cCusPPerson, cCusDepart, iID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '03', ?)"),
                  {k[0], k[1], k[2], k[3], k[4], k[5], id++});

    const QList<QStringList> venClasses = {{"01", "材料供应商"}, {"02", "服务供应商"}};
    for (const QStringList& k : venClasses)
        c.Execute(QStringLiteral("INSERT INTO vendorclass (cVCCode, cVCName, iVCGrade, bVCEnd) VALUES (?, ?, 1, 1)"), {k[0], k[1]});
    const QList<QStringList> vendors = {
        {"001", "天津钢铁材料有限公司", "天津钢铁", "01", "01"},
        {"002", "杭州包装制品厂", "杭州包装", "01", "02"},
        {"003", "深圳顺达物流有限公司", "顺达物流", "02", "03"},
    };
    // Restarts the count, so customers and vendors each carry iID 1 to 3 in their own table.
    id = 1;
    // Every vendor gets person 004 and that person's department 04, both written into the
    // statement.
    for (const QStringList& k : vendors)
        c.Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName, cVCCode, cDCCode, cVenPPerson, cVenDepart, iID) "
                                 "VALUES (?, ?, ?, ?, ?, '004', '04', ?)"),
                  {k[0], k[1], k[2], k[3], k[4], id++});

    // Needs the tables of class "01" from insertBaseRows. The third value is the category: 003
    // belongs to "2", the other two projects to "1".
    insertItems(c, QStringLiteral("01"), {{"1", "基建项目"}, {"2", "技改项目"}},
                {{"001", "办公楼工程", "1"}, {"002", "仓库扩建", "1"}, {"003", "生产线改造", "2"}});

    c.Execute(QStringLiteral("INSERT INTO bank (cBCode, cBName) VALUES ('01', ?), ('02', ?)"),
              {QStringLiteral("中国工商银行"), QStringLiteral("中国银行")});
}

} // namespace gl::schema

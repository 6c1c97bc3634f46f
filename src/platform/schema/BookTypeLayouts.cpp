#include "BookTypeLayouts.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Ddl.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace gl::schema {

namespace {

struct Col {
    const char* name;
    int width; // 0.1 mm
};

// Columns of a book page style, in the order the book grids show them, under the names the
// book prints know them by.
const QList<Col> kAmount = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 520}, {"借方金额", 300},
                            {"贷方金额", 300}, {"余额方向", 60}, {"金额余额", 310}};
const QList<Col> kForeign = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 420}, {"借贷汇率", 150},
                             {"借方原币", 250}, {"借方金额", 280}, {"贷方原币", 250}, {"贷方金额", 280},
                             {"余额方向", 60}, {"原币余额", 250}, {"金额余额", 280}};
const QList<Col> kQuantity = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 420}, {"借贷单价", 200},
                              {"借方数量", 200}, {"借方金额", 280}, {"贷方数量", 200}, {"贷方金额", 280},
                              {"余额方向", 60}, {"数量余额", 200}, {"金额余额", 280}};
// The customer and supplier books' continuous forms (kind 0) carry the balance's own rate
// (外币金额式) and unit price (数量金额式) before its amount. On the other kinds their 外币金额式
// form is the detail ledger's, and the 数量金额式 form has a unit price beside each quantity and
// the direction before the amount.
const QList<Col> kUnitForeign = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 330}, {"借贷汇率", 140},
                                 {"借方原币", 230}, {"借方金额", 280}, {"贷方原币", 230}, {"贷方金额", 280},
                                 {"余额方向", 60}, {"原币余额", 230}, {"汇率余额", 140}, {"金额余额", 280}};
const QList<Col> kUnitQuantity = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 320}, {"借贷单价", 200},
                                  {"借方数量", 200}, {"借方金额", 280}, {"贷方数量", 200}, {"贷方金额", 280},
                                  {"余额方向", 60}, {"数量余额", 200}, {"单价余额", 200}, {"金额余额", 280}};
const QList<Col> kUnitQuantityForm = {{"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 300}, {"借方数量", 170},
                                      {"借方单价", 170}, {"借方金额", 260}, {"贷方数量", 170}, {"贷方单价", 170},
                                      {"贷方金额", 260}, {"数量余额", 170}, {"单价余额", 170}, {"余额方向", 60},
                                      {"金额余额", 260}};
// The general ledger has a line a month: no day, voucher number, rate or price.
const QList<Col> kLedgerAmount = {{"月", 80}, {"摘要", 680}, {"借方金额", 300}, {"贷方金额", 300}, {"余额方向", 60},
                                  {"金额余额", 310}};
const QList<Col> kLedgerForeign = {{"月", 80}, {"摘要", 520}, {"借方原币", 250}, {"借方金额", 280}, {"贷方原币", 250},
                                   {"贷方金额", 280}, {"余额方向", 60}, {"原币余额", 250}, {"金额余额", 280}};
const QList<Col> kLedgerQuantity = {{"月", 80}, {"摘要", 520}, {"借方数量", 250}, {"借方金额", 280}, {"贷方数量", 250},
                                    {"贷方金额", 280}, {"余额方向", 60}, {"数量余额", 250}, {"金额余额", 280}};
const QList<Col> kBalance = {{"科目编码", 250}, {"科目名称", 500}, {"期初借方金额", 300}, {"期初贷方金额", 300},
                             {"本期借方金额", 300}, {"本期贷方金额", 300}, {"期末借方金额", 300}, {"期末贷方金额", 300}};
const QList<Col> kBalanceForeign = {{"科目编码", 250}, {"科目名称", 450}, {"期初方向", 60}, {"期初原币", 250},
                                    {"期初金额", 280}, {"本期借方原币", 250}, {"本期借方金额", 280}, {"本期贷方原币", 250},
                                    {"本期贷方金额", 280}, {"期末方向", 60}, {"期末原币", 250}, {"期末金额", 280}};
const QList<Col> kBalanceQuantity = {{"科目编码", 250}, {"科目名称", 450}, {"期初方向", 60}, {"期初数量", 250},
                                     {"期初金额", 280}, {"本期借方数量", 250}, {"本期借方金额", 280}, {"本期贷方数量", 250},
                                     {"本期贷方金额", 280}, {"期末方向", 60}, {"期末数量", 250}, {"期末金额", 280}};

QList<Col> withOpposite(QList<Col> cols)
{
    cols.insert(4, {"对方科目", 300});
    return cols;
}

QList<Col> analysisCols(int count, int from, int width = 260)
{
    static const char* const names[] = {"栏目1", "栏目2", "栏目3", "栏目4", "栏目5", "栏目6", "栏目7", "栏目8",
                                        "栏目9", "栏目10", "栏目11", "栏目12", "栏目13", "栏目14"};
    QList<Col> out;
    for (int i = from; i < from + count && i < 14; ++i) out << Col{names[i], width};
    return out;
}

struct Book {
    int id;
    QList<Col> cols;
    bool wide;   // landscape on cut sheets
    const char* tpl;
};

QList<Book> books(int kind)
{
    QList<Book> out;
    for (int first : {30, 33}) {
        out << Book{first, kAmount, false, "GLTdBook"};
        out << Book{first + 1, kind == 0 ? kUnitForeign : kForeign, true, "GLTdBook"};
        out << Book{first + 2, kind == 0 ? kUnitQuantity : kUnitQuantityForm, true, "GLTdBook"};
    }
    for (int first : {1, 4, 21, 24, 27}) {
        // The journal shows the opposite account.
        auto shape = [&](const QList<Col>& c) { return first == 4 ? withOpposite(c) : c; };
        out << Book{first, shape(kAmount), false, "GLTdBook"};
        out << Book{first + 1, shape(kForeign), true, "GLTdBook"};
        out << Book{first + 2, shape(kQuantity), true, "GLTdBook"};
    }
    out << Book{7, kLedgerAmount, false, "GLTdZz"} << Book{8, kLedgerForeign, true, "GLTdZz"}
        << Book{9, kLedgerQuantity, true, "GLTdZz"};
    // Layout 11 serves the foreign style of the balance table, 12 its quantity styles.
    out << Book{10, kBalance, false, "GLTdYe"} << Book{11, kBalanceForeign, true, "GLTdYe"}
        << Book{12, kBalanceQuantity, true, "GLTdYe"};
    // The multi-column forms: the main page with six analysis columns, the continuation page
    // with thirteen, narrower fixed columns so that both fit a landscape A4 sheet.
    QList<Col> main = {{"月", 60}, {"日", 60}, {"凭证号数", 140}, {"摘要", 360}, {"借方金额", 260},
                       {"贷方金额", 260}, {"余额方向", 50}, {"金额余额", 280}};
    main << analysisCols(6, 0, 210);
    out << Book{18, main, true, "GLDl"} << Book{19, analysisCols(13, 0, 210), true, "GLDl"};
    // The balance-kind form: each side a total and three analysis columns, then the balance,
    // in the order the book prints them.
    const QList<Col> bal = {{"月", 60},        {"日", 60},        {"凭证号数", 140},  {"摘要", 360},      {"借方合计", 210},
                            {"借方栏目1", 210}, {"借方栏目2", 210}, {"借方栏目3", 210}, {"贷方合计", 210},  {"贷方栏目1", 210},
                            {"贷方栏目2", 210}, {"贷方栏目3", 210}, {"余额方向", 50},   {"金额余额", 280}};
    out << Book{20, bal, true, "GLDl"};
    return out;
}

QString bookName(int id)
{
    static const char* const triple[] = {"金额式", "外币金额式", "数量金额式"};
    const struct { int first; const char* prefix; } triples[] = {
        {1, "明细账"}, {4, "日记账"}, {7, "总账"}, {10, "余额表"}, {21, "部门明细账"}, {24, "项目明细账"},
        {27, "个人明细账"}, {30, "客户明细账"}, {33, "供应商明细账"}};
    for (const auto& t : triples)
        if (id >= t.first && id < t.first + 3) return QString::fromUtf8(t.prefix) + QString::fromUtf8(triple[id - t.first]);
    if (id == 18) return QStringLiteral("多栏账主页");
    if (id == 19) return QStringLiteral("多栏账续页");
    if (id == 20) return QStringLiteral("余额式多栏账");
    return {};
}

} // namespace

QString bookTypeColumnList()
{
    return QStringLiteral("itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line, cfield_name, ifieldwidth, "
                          "ctable_up, ctable_down");
}

TableDef bookTypeTableLayout(const QString& name)
{
    TableDef t(name);
    t.integer(QStringLiteral("itable_id")).notNull().integer(QStringLiteral("ifield_id")).notNull()
        .text(QStringLiteral("ctable_name"), 60).integer(QStringLiteral("itable_left")).integer(QStringLiteral("itable_top"))
        .integer(QStringLiteral("itable_line")).text(QStringLiteral("cfield_name"), 255).integer(QStringLiteral("ifieldwidth"))
        .text(QStringLiteral("ctable_up"), 60).text(QStringLiteral("ctable_down"), 60);
    t.key({QStringLiteral("itable_id"), QStringLiteral("ifield_id")});
    return t;
}

QString bookTypeFieldName(const QString& stored)
{
    // Names the program's own layouts carried before, by the names they stand for now.
    static const QMap<QString, QString> earlier{
        {QStringLiteral("余额金额"), QStringLiteral("金额余额")},     {QStringLiteral("汇率"), QStringLiteral("借贷汇率")},
        {QStringLiteral("借方外币"), QStringLiteral("借方原币")},     {QStringLiteral("贷方外币"), QStringLiteral("贷方原币")},
        {QStringLiteral("余额外币"), QStringLiteral("原币余额")},     {QStringLiteral("单价"), QStringLiteral("借贷单价")},
        {QStringLiteral("余额数量"), QStringLiteral("数量余额")},     {QStringLiteral("期初借方"), QStringLiteral("期初借方金额")},
        {QStringLiteral("期初贷方"), QStringLiteral("期初贷方金额")}, {QStringLiteral("本期借方"), QStringLiteral("本期借方金额")},
        {QStringLiteral("本期贷方"), QStringLiteral("本期贷方金额")}, {QStringLiteral("期末借方"), QStringLiteral("期末借方金额")},
        {QStringLiteral("期末贷方"), QStringLiteral("期末贷方金额")}, {QStringLiteral("本期借方外币"), QStringLiteral("本期借方原币")},
        {QStringLiteral("本期贷方外币"), QStringLiteral("本期贷方原币")}};
    const QString name = stored.trimmed();
    return earlier.value(name, name);
}

QString bookTypeTemplateName(long tableId, const QString& stored)
{
    const QString name = stored.trimmed();
    // The balance-kind multi-column form named the list of definitions' template, which
    // carries neither the book's head nor its tail.
    if (tableId == 20 && name == QLatin1String("GLDlSz")) return QStringLiteral("GLDl");
    // The program's layouts named the plain book's head and tail, whose items a form's print
    // does not fill; they stand for the form's own templates.
    if (name == QLatin1String("GLBook")) {
        if (tableId >= 7 && tableId <= 9) return QStringLiteral("GLTdZz");
        if (tableId >= 10 && tableId <= 12) return QStringLiteral("GLTdYe");
        if ((tableId >= 1 && tableId <= 6) || (tableId >= 21 && tableId <= 35)) return QStringLiteral("GLTdBook");
    }
    return name;
}

QList<BookTypeValues> builtinBookTypeRows(int kind)
{
    QList<BookTypeValues> rows;
    if (kind < 0 || kind > 6) return rows;
    // Kinds 0, 1, 3 and 5 are continuous forms on fanfold paper; 2, 4 and 6 cut sheets of A4.
    const bool continuous = kind == 0 || kind % 2 == 1;
    const int paper = continuous ? 39 : 9;
    // Vouchers: a custom sheet of 240 x 140 mm (in 0.001 mm under kind 5), margins 10 mm.
    const int scale = kind == 5 ? 1000 : 10;
    const QVariant none(QMetaType::fromType<int>());
    rows << BookTypeValues{16, 0, QStringLiteral("金额式凭证"), 240 * scale, 140 * scale, none, QStringLiteral("256,0"), 0,
                           QStringLiteral("GLPzTdJe"), QStringLiteral("100,100,100,100")};
    rows << BookTypeValues{17, 0, QStringLiteral("数量外币式凭证"), 240 * scale, 140 * scale, none, QStringLiteral("256,0"), 0,
                           QStringLiteral("GLPzTdSlWb"), QStringLiteral("100,100,100,100")};
    QList<Book> list = books(kind);
    std::sort(list.begin(), list.end(), [](const Book& a, const Book& b) { return a.id < b.id; });
    for (const Book& b : list) {
        const QString name = bookName(b.id);
        // Portrait (1) for the narrow styles; wide ones turn the cut sheet, fanfold stays upright.
        const int orient = b.wide && !continuous ? 0 : 1;
        const int lines = continuous ? 30 : (orient == 1 ? 30 : 20);
        rows << BookTypeValues{b.id, 0, name, 150, 200, lines, QStringLiteral("%1,%2").arg(paper).arg(orient), 60,
                               QString::fromLatin1(b.tpl), QString::fromLatin1(b.tpl)};
        for (int i = 0; i < b.cols.size(); ++i)
            rows << BookTypeValues{b.id, i + 1, name, none, none, none, QString::fromUtf8(b.cols[i].name), b.cols[i].width,
                                   QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>())};
    }
    return rows;
}

} // namespace gl::schema

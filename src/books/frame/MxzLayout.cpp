/*
 * Builds the ledger's columns in passes: a base table, then saved widths, then forced hiding,
 * captions, alignment, and finally the page style. Later passes overwrite the widths set by
 * earlier ones, so their order decides what is visible. Columns are addressed by index throughout,
 * and a width of 0 means hidden.
 */
#include "books/frame/MxzLayout.h"

#include "platform/session/SysObject.h"

namespace gl::books {

// A setting is turned into twips at 90 per unit, 180 for the digest: MoneyWidth 20 gives 1800.
// Zero or negative settings leave the default from the struct.
BookColWidths BookColWidths::fromSession(const SysObject& sys)
{
    const AccInfo& a = sys.AccInfo();
    BookColWidths w;
    if (a.MoneyWidth > 0) w.je = a.MoneyWidth * 90;
    if (a.DigestWidth > 0) w.zy = a.DigestWidth * 180;
    if (a.RateWidth > 0) w.hl = a.RateWidth * 90;
    if (a.FcWidth > 0) w.wb = a.FcWidth * 90;
    if (a.QtyWidth > 0) w.sl = a.QtyWidth * 90;
    if (a.PriceWidth > 0) w.dj = a.PriceWidth * 90;
    return w;
}

QString MxzWidthKey(bool monthly, bool byAccount)
{
    // monthly wins, whatever byAccount says.
    if (monthly) return QStringLiteral("GL03051");
    return byAccount ? QStringLiteral("GL03052") : QStringLiteral("GL03053");
}

BookLayout SetMxzHeader(const MxzLayoutArgs& a)
{
    BookLayout l;
    const QString style = a.pageStyle.trimmed();
    // Returns before fixedCols is copied, so the caller gets a layout with no columns.
    if (style.isEmpty()) return l;
    const BookColWidths& w = a.widths;
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter), right = int(Qt::AlignRight | Qt::AlignVCenter),
              centre = int(Qt::AlignCenter);
    struct Def { const char* name; const char* caption; int width; };
    // The position of an entry is its column index, 0 to 30. Inserting or moving one shifts the
    // indices used in all the passes below, and the saved widths, which go by position too.
    const Def defs[] = {
        {"key", "", 0},           {"yue", "月", 340},         {"ri", "日", 340},         {"pzh", "凭证号数", 1400},
        {"ccode", "科目编码", 1500}, {"codename", "科目名称", 2200}, {"digest", "摘要", w.zy},
        {"ccode_equal", "对方科目", a.counterExpanded ? 1440 : 0}, {"price", "单价", w.dj}, {"rate", "币种/汇率", w.hl},
        {"nd_s", "数量", w.sl},     {"md_f", "外币", w.wb},      {"md", "金额", w.je},       {"nc_s", "数量", w.sl},
        {"mc_f", "外币", w.wb},     {"mc", "金额", w.je},        {"dir", "方向", 300},       {"ne_s", "数量", w.sl},
        {"aprice", "单价", w.dj},   {"me_f", "外币", w.wb},      {"afrat", "汇率", w.hl},    {"me", "金额", w.je},
        {"person", "个人", 0},      {"cus", "客户", 0},          {"dept", "部门", 0},        {"item", "项目", 0},
        {"settle", "结算方式", 0},  {"pno", "票号", 0},          {"maker", "制单人", 0},     {"checker", "审核人", 0},
        {"sup", "供应商", 0},
    };
    for (const Def& d : defs) {
        BookColumn c;
        c.name = QLatin1String(d.name);
        c.caption = QString::fromUtf8(d.caption);
        c.width = d.width;
        l.columns.append(c);
    }
    // Fills the list up to index 48, so that the loops to 49 below stay in range.
    for (int i = 31; i < 49; ++i) {
        BookColumn c;
        c.name = QStringLiteral("c%1").arg(i);
        c.caption.clear();
        c.width = 0;
        l.columns.append(c);
    }
    // Saved widths.
    if (!a.savedWidths.isEmpty()) {
        // A short list hides the rest: with 10 saved widths, columns 1 to 9 take theirs and 10 to
        // 48 get 0.
        for (int i = 0; i < 49; ++i) {
            if (i == 0 || i >= a.savedWidths.size()) l.columns[i].width = 0;
            else l.columns[i].width = a.savedWidths[i];
        }
        // The counter account column follows the current argument, not the width saved under an
        // earlier setting.
        if (!a.monthly) l.columns[7].width = a.counterExpanded ? 1440 : 0;
    }
    if (a.hideAccountCols) l.columns[4].width = l.columns[5].width = 0;
    // Runs after the saved widths, so a width stored for these columns cannot show them.
    for (int i = 22; i < 49; ++i) l.columns[i].width = 0;
    // Captions: the year over month and day; debit, credit and balance groups.
    const QString year = QString::number(a.loginYear) + QStringLiteral("年");
    l.columns[1].group = l.columns[2].group = year;
    for (int i = 10; i <= 12; ++i) l.columns[i].group = QStringLiteral("借方");
    for (int i = 13; i <= 15; ++i) l.columns[i].group = QStringLiteral("贷方");
    for (int i = 17; i <= 21; ++i) l.columns[i].group = QStringLiteral("余额");
    for (int i = 0; i < 49; ++i) {
        l.columns[i].align = i <= 7 || i > 21 ? left : right;
        // Kind 7 goes to 10 to 15, 17 to 19 and 21; the exchange rate in 20 gets 10 like the text
        // columns.
        l.columns[i].kind = (i >= 10 && i <= 15) || (i >= 17 && i <= 21 && i != 20) ? 7 : 10;
    }
    l.columns[16].align = centre;
    if (a.monthly) {
        l.columns[7].width = 0;
    } else if (!a.byAccount || a.accountIsEnd) {
        // Outside monthly mode the account columns survive just for a ledger ordered by account
        // whose account is not last-grade.
        l.columns[4].width = l.columns[5].width = 0;
    }
    auto hide = [&l](std::initializer_list<int> cols) {
        for (int c : cols) l.columns[c].width = 0;
    };
    if (style == QStringLiteral("金额式")) {
        hide({8, 9, 10, 11, 13, 14, 17, 18, 19, 20});
        l.columns[12].caption = QStringLiteral("借方");
        l.columns[15].caption = QStringLiteral("贷方");
        l.columns[21].caption = QStringLiteral("余额");
        // One column is left of each group here, and its own caption now carries the group's text.
        for (int i : {12, 15, 21}) l.columns[i].group.clear();
    } else if (style == QStringLiteral("数量金额式")) {
        hide({9, 11, 14, 19, 20});
    } else if (style == QStringLiteral("外币金额式")) {
        hide({8, 10, 13, 17, 18});
    }
    l.fixedCols = a.fixedCols;
    return l;
}

} // namespace gl::books

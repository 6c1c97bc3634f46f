/*
 * Adapts the general ledger engine to the book frame: each account of the query becomes one page,
 * filled only when the frame asks for it. pages() turns the account list into references, and
 * page() runs the engine for one of them and converts its rows and print head. The pages share one
 * loaded context, which pages() drops and the next page() loads again, so pages() has to run
 * before a changed chart shows.
 */
#include "books/ledger/ZzSource.h"

#include "platform/session/SysObject.h"

namespace gl::books::ledger {

namespace {
constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
constexpr int kQtyWidth = 1000, kFcWidth = 1400, kAmtWidth = 1600, kDigestWidth = 2600;
} // namespace

// The order of the columns must stay that of SlCol: the engine's cells are copied over by
// position, and the captions below are changed through the same indexes.
BookLayout slZzLayout(PageStyle style, int year)
{
    const QString y = QString::number(year) + QStringLiteral("年");
    const QString debit = QStringLiteral("借方"), credit = QStringLiteral("贷方"), bal = QStringLiteral("余额");
    BookLayout l;
    l.fixedCols = 3;
    l.columns = {
        {QStringLiteral("month"), QStringLiteral("月"), y, 400, kLeft, 10},
        {QStringLiteral("day"), QStringLiteral("日"), y, 400, kLeft, 10},
        {QStringLiteral("voucher"), QStringLiteral("凭证号数"), QString(), 1400, kLeft, 10},
        {QStringLiteral("digest"), QStringLiteral("摘要"), QString(), kDigestWidth, kLeft, 10},
        {QStringLiteral("nd_s"), QStringLiteral("数量"), debit, kQtyWidth, kRight, 7},
        {QStringLiteral("md_f"), QStringLiteral("外币"), debit, kFcWidth, kRight, 5},
        {QStringLiteral("md"), QStringLiteral("金额"), debit, kAmtWidth, kRight, 5},
        {QStringLiteral("nc_s"), QStringLiteral("数量"), credit, kQtyWidth, kRight, 7},
        {QStringLiteral("mc_f"), QStringLiteral("外币"), credit, kFcWidth, kRight, 5},
        {QStringLiteral("mc"), QStringLiteral("金额"), credit, kAmtWidth, kRight, 5},
        {QStringLiteral("dir"), QStringLiteral("方向"), QString(), 450, kCenter, 10},
        {QStringLiteral("ne_s"), QStringLiteral("数量"), bal, kQtyWidth, kRight, 7},
        {QStringLiteral("me_f"), QStringLiteral("外币"), bal, kFcWidth, kRight, 5},
        {QStringLiteral("me"), QStringLiteral("金额"), bal, kAmtWidth, kRight, 5},
        {QStringLiteral("iperiod"), QString(), QString(), 0, kRight, 5},
    };
    // 金额式: the amount columns carry their group caption alone over both caption rows.
    if (style == PageStyle::Je) {
        l.columns[colDebitAmt].caption = debit;
        l.columns[colDebitAmt].group.clear();
        l.columns[colCreditAmt].caption = credit;
        l.columns[colCreditAmt].group.clear();
        l.columns[colBalAmt].caption = bal;
        l.columns[colBalAmt].group.clear();
    }
    // A hidden column gets width 0 and stays in the list, so the cells after it keep their
    // positions.
    for (int c : hiddenColumns(int(style))) l.columns[c].width = 0;
    return l;
}

// The three currency kinds (opening, month, year) all fall to the default branch and become
// Currency, as would a kind added to the engine without a case here.
BookRow toBookRow(const SlZzRow& r, const QString& code)
{
    BookRow b;
    b.cells = r.cells;
    switch (r.kind) {
    case SlZzRow::Opening: b.kind = BookRowKind::Opening; break;
    case SlZzRow::MonthTotal: b.kind = BookRowKind::MonthTotal; break;
    case SlZzRow::YearTotal: b.kind = BookRowKind::YearTotal; break;
    default: b.kind = BookRowKind::Currency; break;
    }
    // A March total of account 1001 carries ccode 1001 and iperiod 3; opening rows carry iperiod
    // 0.
    b.key.insert(QStringLiteral("ccode"), code);
    b.key.insert(QStringLiteral("iperiod"), r.period);
    return b;
}

QMap<QString, QString> zzPrintHead(const ZzBook& b, const SysObject& sys)
{
    QMap<QString, QString> h;
    h.insert(QStringLiteral("Header"), b.title);
    h.insert(QStringLiteral("Km"), b.accountText);
    h.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
    // The SL and WB items are left out, not inserted empty, when the account has no unit or
    // currency.
    if (!b.unit.isEmpty()) h.insert(QStringLiteral("SL"), QStringLiteral("数量单位：") + b.unit);
    if (!b.currency.isEmpty()) h.insert(QStringLiteral("WB"), QStringLiteral("币种：") + b.currency);
    h.insert(QStringLiteral("Month"), QStringLiteral("%1年").arg(sys.LoginInfo().Year));
    return h;
}

ZzSource::ZzSource(std::shared_ptr<SysObject> sys, QStringList accounts, bool includeUnposted)
    : sys_(std::move(sys)), accounts_(std::move(accounts)), include_(includeUnposted)
{
}

// Without a session the layout is still built, with 0 as the year in the date caption.
BookLayout ZzSource::layout(PageStyle style) const { return slZzLayout(style, sys_ ? sys_->LoginInfo().Year : 0); }

QVector<BookPageRef> ZzSource::pages()
{
    ctx_.reset(); // a new query reads the chart again
    QVector<BookPageRef> out;
    // The text before the first space is the key: "1001 Cash on hand" gives key "1001", and the
    // whole text goes along as the second field. Spaces inside the name do no harm.
    for (const QString& a : accounts_) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

BookPage ZzSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    stop.say(QStringLiteral("正在准备相关数据，请稍候 ..."));
    if (!ctx_) ctx_ = ZzLoadContext(*sys_);
    // The engine only borrows the context, while ctx_ keeps it alive for the following pages. An
    // unknown code or a database failure throws from here through to the caller.
    const ZzBook b = FillSlZzRows(*sys_, {ref.key, include_, int(style)}, ctx_.get());
    for (const SlZzRow& r : b.rows) p.rows.push_back(toBookRow(r, b.code));
    p.head = zzPrintHead(b, *sys_);
    return p;
}

} // namespace gl::books::ledger

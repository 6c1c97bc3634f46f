/*
 * Produces the rows of one account's detail ledger in batches. MxRun is set up for a query and
 * queues the opening rows; fetch then drives step, which reads voucher lines from the cursor,
 * writes them plain, expanded or merged, and closes each month with totals. M_ holds the month's
 * figures and the running balance, R_ the year's; both run parallel to names_, with the local
 * currency at index 0 and the grand total as an extra last entry. A line must enter M_ before its
 * balance is written, and a month must close before the next one's lines.
 */
#include "books/detail/MxEngine.h"

#include "books/frame/DigestDisp.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/LedgerProcs.h"
#include "platform/db/procs/SubsLedger.h"
#include "platform/session/SysObject.h"

#include <QElapsedTimer>
#include <memory>
#include <stdexcept>

namespace gl::books::detail {

namespace {

// "01".."31" are shared texts: every line row carries three of them.
QString two(int v)
{
    // The list is built once and starts at 0, so the number is its own index. Values outside 0 to
    // 31 are formatted anew.
    static const QStringList texts = [] {
        QStringList t;
        for (int i = 0; i <= 31; ++i) t << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return t;
    }();
    return v >= 0 && v <= 31 ? texts[v] : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
QString fc(Money v) { return FormatMoney(v, true); }

// "记-0001": the voucher's type and number (at least four digits) for a number not below 0.
qsizetype voucherLength(const QString& sign, int no)
{
    // For the sign "记" and number 7 this gives 1 + 1 + 4 = 6 characters, for 12345 it gives 7. It
    // must agree with writeVoucher, which fills a buffer of exactly this length.
    int n = 1;
    for (unsigned v = unsigned(no) / 10; v; v /= 10) ++n;
    return sign.size() + 1 + std::max(n, 4);
}

// Writes without a terminator or a bounds check, so d must have room for voucherLength(sign, no)
// characters.
void writeVoucher(char16_t* d, const QString& sign, int no)
{
    char16_t digits[12];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse after the padding zeros. The
    // test on n gives number 0 one digit.
    for (unsigned v = unsigned(no); v || n == 0; v /= 10) digits[n++] = char16_t(u'0' + v % 10);
    const int width = std::max(n, 4);
    std::copy_n(sign.utf16(), sign.size(), d);
    d += sign.size();
    *d++ = u'-';
    for (int i = n; i < width; ++i) *d++ = u'0';
    while (n) *d++ = digits[--n];
}

// The same as a text, built in one allocation.
QString mxVoucherText(const QString& sign, int no)
{
    // A negative number must not reach the unsigned arithmetic, where -1 would turn into a
    // ten-digit number.
    if (no < 0) return sign + QLatin1Char('-') + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
    QString t(voucherLength(sign, no), Qt::Uninitialized);
    writeVoucher(reinterpret_cast<char16_t*>(t.data()), sign, no);
    return t;
}

// The voucher text straight into a row's buffer.
void putVoucher(BookCellsWriter& w, int col, const QString& sign, int no)
{
    if (no < 0) w.set(col, mxVoucherText(sign, no));
    else writeVoucher(w.put(col, voucherLength(sign, no)), sign, no);
}

// A quantity cell: blank for nothing, else the quantity to the set's decimals (blank when it
// rounds to nothing).
QString qtyText(double v, int decimals)
{
    if (v == 0) return {};
    return FormatSl(QVariant(v), decimals);
}

// Cell of a field of a book work row (names as the row texts write them).
int workCol(const QString& field)
{
    // The keys are in lower case because the lookup lowers the field name. A field not listed
    // gives -1, and fromWork drops it.
    static const QHash<QString, int> cols = {
        {QStringLiteral("yue"), mxYue},     {QStringLiteral("ri"), mxRi},         {QStringLiteral("cdigest"), mxDigest},
        {QStringLiteral("snd_s"), mxNdS},   {QStringLiteral("smd_f"), mxMdF},     {QStringLiteral("smd"), mxMd},
        {QStringLiteral("snc_s"), mxNcS},   {QStringLiteral("smc_f"), mxMcF},     {QStringLiteral("smc"), mxMc},
        {QStringLiteral("scendd_c"), mxDir}, {QStringLiteral("sne_s"), mxNeS},    {QStringLiteral("aprice"), mxAPrice},
        {QStringLiteral("sme_f"), mxMeF},   {QStringLiteral("afrat"), mxAFrat},   {QStringLiteral("smend"), mxMe},
    };
    return cols.value(field.toLower(), -1);
}


} // namespace

// Reads the whole chart of accounts once. The result is const and shared, so several runs can use
// one context without reading the chart again.
std::shared_ptr<const MxContext> MxLoadContext(SysObject& sys)
{
    auto ctx = std::make_shared<MxContext>();
    ctx->local = sys.AccInfo().CurName;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode, ccode_name, igrade, bend, bexchange, cexch_name, cmeasure FROM code ORDER BY ccode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        MxContext::Account a;
        a.km.Code = rs.str(QStringLiteral("ccode")).trimmed();
        a.km.Name = rs.str(QStringLiteral("ccode_name")).trimmed();
        a.km.CurName = rs.str(QStringLiteral("cexch_name")).trimmed();
        a.km.Unit = rs.str(QStringLiteral("cmeasure")).trimmed();
        a.km.Grade = rs.integer(QStringLiteral("igrade"));
        a.km.IsEnd = a.isEnd = rs.integer(QStringLiteral("bend")) != 0;
        // An account that names a currency counts as a foreign-currency account even when its
        // bexchange flag is off.
        a.km.Flag135 = rs.integer(QStringLiteral("bexchange")) != 0 || !a.km.CurName.isEmpty();
        ctx->chart.insert(a.km.Code, a);
    }
    ctx->currencies = CountCurrencies(*sys.AccConn(), ctx->local);
    ctx->gradeLens = sys.GradeLens();
    return ctx;
}

// Tells whether a digest needs more than the line's own text. When it does not, lineCells skips
// building a row map for each line.
bool MxDigestHasItems(const clsDigestDisp* d)
{
    if (!d) return false;
    bool any = d->bCus || d->bDept || d->bItem || d->bPerson || d->bSup || d->bPNo || d->BDate || d->bBusName || d->bSettle;
    for (int i = 0; i < 16; ++i) any = any || d->bZdy(i);
    return any;
}

QString MxLineDigest(SysObject& sys, const clsDigestDisp& digest, const procs::SubsLine& l)
{
    LineRow row;
    row.insert(QStringLiteral("ccode"), l.ccode);
    row.insert(QStringLiteral("cdigest"), l.cdigest);
    const std::pair<const char*, const QString*> aux[] = {
        {"cdept_id", &l.cdept_id}, {"cperson_id", &l.cperson_id}, {"citem_id", &l.citem_id}, {"ccus_id", &l.ccus_id},
        {"csup_id", &l.csup_id},   {"csettle", &l.csettle},       {"cn_id", &l.cn_id},       {"cname", &l.cname}};
    // Only filled fields are put into the row, so an empty auxiliary item looks to the digest like
    // a missing one.
    for (const auto& [k, v] : aux)
        if (!v->isEmpty()) row.insert(QLatin1String(k), *v);
    if (l.dt_date.isValid()) row.insert(QStringLiteral("dt_date"), l.dt_date);
    // The array counts from 0 and the field names from 1: cdefine[0] goes in as "cdefine1".
    for (int i = 0; i < 16; ++i)
        if (!l.cdefine[size_t(i)].isEmpty()) row.insert(QStringLiteral("cdefine%1").arg(i + 1), l.cdefine[size_t(i)]);
    return digest.AddDigestTail(sys, row);
}

// Normalises the query, fills the page head and starts the first account, so the opening rows are
// already queued when fetch is first called. An empty or unknown code throws std::invalid_argument
// before any line is read.
MxRun::MxRun(SysObject& sys, const MxQuery& q, std::shared_ptr<const MxContext> ctx, const clsDigestDisp* digest)
    : sys_(sys), q_(q), ctx_(ctx ? std::move(ctx) : MxLoadContext(sys)), digest_(digest), env_(BookTextEnv::fromSession(sys))
{
    q_.code = q_.code.trimmed();
    // The first month is limited before the last, which is then held between it and 12: months 5
    // to 3 become 5 to 5, and 0 to 15 become 1 to 12.
    q_.m1 = std::clamp(q_.m1, 1, 12);
    q_.m2 = std::clamp(q_.m2, q_.m1, 12);
    // Expanding wins over merging; the later code counts on the two never being on together.
    if (q_.expand) q_.merge = hbOff;
    const MxContext::Account* a = ctx_->find(q_.code);
    if (q_.code.isEmpty() || !a) throw std::invalid_argument("unknown account");
    km_ = a->km;
    if (q_.merge != hbOff && km_.IsEnd) q_.styleIndex = 0; // a last-grade account merges in the amount style
    digestItems_ = MxDigestHasItems(digest_);
    head_.code = km_.Code;
    head_.unit = km_.Unit;
    head_.currency = km_.CurName;
    // The title names the first-grade account: with a first grade of 4 digits, code 100201 takes
    // the name of 1002. If that account is not in the chart, the queried account's own name is
    // used.
    const QString first = ctx_->gradeLens.isEmpty() ? km_.Code : km_.Code.left(ctx_->gradeLens.first());
    const MxContext::Account* fa = ctx_->find(first);
    head_.title = (fa ? fa->km.Name : km_.Name) + QStringLiteral("明细账");
    head_.months = QStringLiteral("月份：") + sys_.Periods().MonthText(q_.m1 - 1) + QStringLiteral("-") +
                   sys_.Periods().MonthText(q_.m2 - 1);

    // An account that is itself of the last grade has nothing below it to go through one by one,
    // so it runs as a single account.
    const bool perAccount = q_.byAccount && !km_.IsEnd;
    cursor_ = std::make_unique<procs::SubsLedgerCursor>(*sys_.AccConn(), q_.code + QLatin1Char('%'), q_.m1, q_.m2,
                                                        q_.includeUnposted, perAccount ? 0 : 1);
    if (perAccount) {
        accounts_ = cursor_->leaves();
        // With no last-grade account the run ends before it begins: refused_ holds the reason,
        // done_ makes step return at once, and no rows are queued.
        if (accounts_.isEmpty()) {
            refused_ = QStringLiteral("该科目下没有末级科目");
            done_ = true;
            return;
        }
        accountIndex_ = 0;
        startAccount(accounts_.first());
    } else {
        startAccount(km_.Code);
    }
}

MxRun::~MxRun() = default;

// Resets all per-account state and queues the opening rows. The currency list is taken from the
// context again, so currencies that addToTotals appended for the previous account do not carry
// over.
void MxRun::startAccount(const QString& code)
{
    if (const MxContext::Account* a = ctx_->find(code)) km_ = a->km;
    names_ = ctx_->currencies;
    R_ = InitCurrencyRows(names_);
    std::vector<procs::LeafAccount> leaves;
    // Collects the last-grade accounts under the code, the account itself included if it is one.
    // The local currency is passed as an empty text.
    for (auto it = ctx_->chart.cbegin(); it != ctx_->chart.cend(); ++it)
        if (it->isEnd && it.key().startsWith(code))
            leaves.push_back({it.key(), it->km.CurName == ctx_->local ? QString() : it->km.CurName, !it->km.Unit.isEmpty()});
    std::sort(leaves.begin(), leaves.end(), [](const procs::LeafAccount& a, const procs::LeafAccount& b) { return a.code < b.code; });
    const auto year = procs::GL_CodeYear(*sys_.AccConn(), leaves, q_.includeUnposted);
    LoadForeignOpening(procs::codeExchBeginOf(year, q_.m1), ctx_->local, names_, R_);
    M_ = InitCurrencyRows(names_);
    opening();
    // The month starts from the opening balance, so the first line already shows a running one:
    // after an opening of 1000 and a credit of 300 the balance reads 700. Only balances are
    // copied; the month's debits and credits start empty.
    for (size_t i = 0; i < R_.size(); ++i)
        if (R_[i].bUsed) {
            M_[i].ne_s = R_[i].ne_s;
            M_[i].me_f = R_[i].me_f;
            M_[i].me = R_[i].me;
            M_[i].cendd_c = DirText(M_[i].me);
        }
    // Period 0 means that no month is open, so the first line opens its month without closing one.
    period_ = 0;
}

// Work rows are keyed by field name, book rows by column. Period 0 leaves the key cell empty, and
// the account name is that of the current account, whatever code is passed.
BookRow MxRun::fromWork(const BookWorkRow& w, BookRowKind kind, int period, const QString& code) const
{
    BookRow r;
    r.kind = kind;
    r.cells = QStringList(mxMe + 1, QString());
    for (auto it = w.cbegin(); it != w.cend(); ++it) {
        const int c = workCol(it.key());
        if (c >= 0) r.cells[c] = it.value();
    }
    if (period > 0) r.cells[mxKey] = two(period);
    r.cells[mxCode] = code;
    r.cells[mxName] = km_.Name;
    r.key.insert(QStringLiteral("ccode"), code);
    r.key.insert(QStringLiteral("iperiod"), period);
    return r;
}

void MxRun::opening()
{
    QVector<BookWorkRow> rows;
    // An expanded query carries its style index raised by 100, so 101 stands for style 1.
    const int style = q_.expand ? q_.styleIndex - 100 : q_.styleIndex;
    AddOpeningRows(km_, q_.m1, style, names_, R_, rows, env_);
    for (int i = 0; i < rows.size(); ++i) {
        BookRow r = fromWork(rows[i], i == 0 ? BookRowKind::Opening : BookRowKind::Currency, 0, km_.Code);
        // The key cell shows the first month asked for, while the row's iperiod key stays 0, which
        // tells opening rows from those of a month.
        r.cells[mxKey] = two(q_.m1);
        push(std::move(r));
    }
}

// Adds the month to the year, then writes the month's and the year's total rows, each followed by
// its currency rows where they apply.
void MxRun::closePeriod(int period)
{
    const size_t n = M_.size() - 1;
    // Each currency's month goes into its own year record and into the year's total. The month's
    // total at n is left out, or every amount would count twice: 100 local and 700 foreign must
    // add 800 to R_[n], not 1600.
    for (size_t i = 0; i < n; ++i) {
        if (!M_[i].bUsed) continue;
        AddBalanceRow(M_[i], R_[i]);
        AddBalanceRow(M_[i], R_[n]);
    }
    const bool merged = q_.merge != hbOff;
    // As expansion switches merging off, the kinds are 1-12 for plain, 21-32 for expanded and
    // 51-62 for merged months.
    const int kind = (merged ? 50 : 0) + period + (q_.expand ? 20 : 0);
    // Currency rows need a style index of 2 or more, no expansion, and an account that is not of
    // the last grade. A merged ledger also asks that the account name no currency, an unmerged one
    // that Flag135 be off.
    const bool perCurrency = q_.styleIndex >= 2 && !q_.expand && !km_.IsEnd &&
                             (merged ? km_.CurName.isEmpty() : !km_.Flag135);
    const QString code = km_.Code;
    push(fromWork(FillBookRowText(kind, QString(), QStringLiteral("本月合计"), M_[n], km_, QStringLiteral("借"), env_),
                  BookRowKind::MonthTotal, period, code));
    // The loop starts at 1, so the local currency has no row of its own; its figures are part of
    // the total above.
    if (perCurrency)
        for (size_t i = 1; i < n; ++i) {
            if (!M_[i].bUsed || IsBalanceRowZero(M_[i], false)) continue;
            push(fromWork(FillBookRowText(period, QString(), QStringLiteral("  ") + names_.value(int(i)), M_[i], km_,
                                          DirText(M_[n].me), env_),
                          BookRowKind::Currency, period, code));
        }
    push(fromWork(FillBookRowText(kind, QString(), QStringLiteral("本年累计"), R_[n], km_, QStringLiteral("借"), env_),
                  BookRowKind::YearTotal, period, code));
    if (perCurrency)
        for (size_t i = 1; i < n; ++i) {
            if (!R_[i].bUsed || IsBalanceRowZero(R_[i], false)) continue;
            push(fromWork(FillBookRowText(period, QString(), QStringLiteral("  ") + names_.value(int(i)), R_[i], km_,
                                          DirText(R_[n].me), env_),
                          BookRowKind::Currency, period, code));
        }
    // Clearing must come last, because the rows above still read the month's records.
    for (CurrencyTotal& m : M_) ClearBalanceRow(m);
}

// Adds one line or merged group to the month's record of its currency and to the month's total. R_
// is not touched here; closePeriod carries the figures over.
void MxRun::addToTotals(const QString& cur, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs)
{
    int e = 0;
    if (!cur.isEmpty() && cur != ctx_->local) {
        e = int(names_.indexOf(cur));
        // With three names there are four records and the total is at index 3. A new currency
        // takes index 3 in names_, M_ and R_ alike, and the total moves to 4. Inserting into only
        // one of them would break the shared numbering.
        if (e <= 0) {
            // A currency missing from the list gets records of its own, never the total's.
            names_ << cur;
            e = int(names_.size()) - 1;
            CurrencyTotal blank;
            ClearBalanceRowFlat(blank);
            M_.insert(M_.end() - 1, blank);
            R_.insert(R_.end() - 1, blank);
        }
    }
    // The total's index is taken only now, since an insertion above shifts it.
    const size_t n = M_.size() - 1;
    for (CurrencyTotal* t : {&M_[size_t(e)], &M_[n]}) AddLineFigures(*t, md, mc, mdf, mcf, nds, ncs);
    M_[size_t(e)].cexch_name = e == 0 ? ctx_->local : cur;
}

// The balance prints as an amount plus a direction: -250 shows as 250 with the direction beside
// it. Quantity and foreign balance take the sign of the local amount, not their own, so one that
// runs against it prints as negative.
void MxRun::balanceCells(BookCellsWriter& w)
{
    const CurrencyTotal& T = M_.back();
    const int s = BalSign(T.me);
    w.set(mxDir, DirText(T.me));
    putAmountCell(w, mxMe, T.me.mulInt(s));
    if (!q_.expand) {
        w.set(mxNeS, qtyText(s * T.ne_s, env_.qtyDecimals));
        if (km_.Flag135) w.set(mxMeF, fc(T.me_f.mulInt(s)));
    }
}

const MxContext::Account* MxRun::account(const QString& code)
{
    // Lines of one account follow each other: its entry is looked up once for them.
    if (!haveAccount_ || code != accountCode_) {
        // An unknown code is remembered as well, as a null pointer; haveAccount_ is what marks the
        // entry as filled. The pointer leads into the shared context, which the run keeps alive.
        account_ = ctx_->find(code);
        accountCode_ = code;
        haveAccount_ = true;
    }
    return account_;
}

// Gives the counter accounts as "name(code)", joined by commas. On the counter side the line's own
// account is the counter account, so its code is used instead of the list.
QString MxCounterText(const MxContext& ctx, bool firstGrade, const procs::SubsLine& l, bool counterSide)
{
    auto text = [&](QString code) {
        code = code.trimmed();
        // Codes are cut one by one and repeats are kept: with a first grade of 4 digits,
        // "100201,100202" names account 1002 twice.
        if (firstGrade && !ctx.gradeLens.isEmpty()) code = code.left(ctx.gradeLens.first());
        const MxContext::Account* a = ctx.find(code);
        return (a ? a->km.Name : QString()) + QStringLiteral("(") + code + QStringLiteral(")");
    };
    // A null list means no text, an empty one still gives the account. That is why writeExpanded
    // turns null into "" beforehand.
    if (counterSide) return l.ccode_equal.isNull() ? QString() : text(l.ccode);
    if (l.ccode_equal.trimmed().isEmpty()) return {};
    QStringList items;
    for (const QString& x : l.ccode_equal.split(QLatin1Char(','), Qt::SkipEmptyParts)) items << text(x);
    return items.join(QLatin1Char(','));
}

// On the counter side debit and credit change places: a counter line credited with 500 appears as
// a debit of 500 in the account whose ledger is shown.
MxLineFigures MxFigures(const procs::SubsLine& l, bool counterSide)
{
    if (counterSide) return {l.mc, l.md, l.mc_f, l.md_f, l.nc_s, l.nd_s};
    return {l.md, l.mc, l.md_f, l.mc_f, l.nd_s, l.nc_s};
}

// Fills one row and adds the line to the totals on the way, so it must run exactly once for each
// printed row, in print order.
void MxRun::lineCells(BookRow& r, const procs::SubsLine& l, const QString& booked, bool counterSide)
{
    // Auxiliary items, user-defined items, source and posted flag follow the shown columns
    // (data for the filter and the print); the row holds cells up to its last filled one.
    const QString* aux[] = {&l.cperson_id, &l.ccus_id, &l.cdept_id, &l.citem_id, &l.csettle, &l.cn_id, &l.cbill, &l.ccheck, &l.csup_id};
    // Each test may overwrite the one before, which gives the highest filled column only while the
    // column numbers rise in this same order.
    int last = mxMe;
    for (int i = 0; i < 9; ++i)
        if (!aux[i]->isEmpty()) last = mxPerson + i;
    for (int i = 0; i < 16; ++i)
        if (!l.cdefine[size_t(i)].isEmpty()) last = mxDef1 + i;
    if (!l.coutsysname.isEmpty()) last = mxOutSys;
    if (!l.posted) last = mxBook;
    // Written into buffers kept between rows, then packed into the row.
    BookCellsWriter& w = cells_;
    // The writer is shared by all rows, so the cells of the previous line have to be cleared
    // first.
    w.reset();
    for (int i = 0; i < 9 && mxPerson + i <= last; ++i) w.set(mxPerson + i, *aux[i]);
    for (int i = 0; i < 16 && mxDef1 + i <= last; ++i) w.set(mxDef1 + i, l.cdefine[size_t(i)]);
    if (mxOutSys <= last) w.set(mxOutSys, l.coutsysname);
    if (mxBook <= last) w.set(mxBook, l.posted ? u"1" : u"0");
    w.set(mxKey, two(l.iperiod));
    if (l.dbill_date.isValid()) {
        w.set(mxYue, two(l.dbill_date.month()));
        w.set(mxRi, two(l.dbill_date.day()));
    }
    putVoucher(w, mxPzh, l.csign, l.ino_id);
    w.set(mxCode, booked);
    const MxContext::Account* own = account(l.ccode);
    // Addresses are compared, not texts: writeLine passes the line's own code as the booked one,
    // and a second lookup is then saved.
    const MxContext::Account* bookedAcc = &booked == &l.ccode ? own : ctx_->find(booked);
    if (bookedAcc) w.set(mxName, bookedAcc->km.Name);
    else if (own) w.set(mxName, own->km.Name);
    // digestItems_ is true only when a digest object exists, so it can be dereferenced here.
    if (digestItems_) {
        const QString d = MxLineDigest(sys_, *digest_, l);
        w.set(mxDigest, l.posted ? d : QStringLiteral("*") + d);
    } else if (l.posted) {
        w.set(mxDigest, l.cdigest);
    } else {
        char16_t* d = w.put(mxDigest, 1 + l.cdigest.size());
        *d = u'*';
        std::copy_n(l.cdigest.utf16(), l.cdigest.size(), d + 1);
    }
    if (!l.ccode_equal.isEmpty() || counterSide) w.set(mxEqual, MxCounterText(*ctx_, q_.firstGrade, l, counterSide));
    const auto [D, C, DF, CF, DQ, CQ] = MxFigures(l, counterSide);
    // closePeriod passes over unused records, so marking them makes each currency count at the
    // next closing. The total at the end is left out of the loop.
    if (q_.expand && !counterSide)
        for (size_t i = 0; i + 1 < M_.size(); ++i) M_[i].bUsed = true;
    // Has to come before balanceCells, because the balance on a line includes that line.
    addToTotals(l.cexch_name, D, C, DF, CF, DQ, CQ);
    putAmountCell(w, mxMd, D);
    putAmountCell(w, mxMc, C);
    if (!q_.expand) {
        if (DQ != 0) w.set(mxNdS, qtyText(DQ, env_.qtyDecimals));
        if (CQ != 0) w.set(mxNcS, qtyText(CQ, env_.qtyDecimals));
    }
    // Whether foreign cells are filled depends on the currency of the line's account, not on the
    // line's own currency.
    if (!q_.expand || counterSide) {
        const QString cur = own ? own->km.CurName : QString();
        if (!cur.isEmpty()) {
            w.set(mxMdF, fc(DF));
            w.set(mxMcF, fc(CF));
            ExchRec ex;
            sys_.GetCurrency(cur, ex);
            if (l.nfrat != 0) w.set(mxRate, ex.Name + QStringLiteral(":") + FormatRate(l.nfrat, ex));
            // The price adds debit and credit sides together, so it does not matter which side
            // moved or whether the sides were swapped.
            w.set(mxPrice, FormatPrice(l.nd_s + l.nc_s, l.md_f + l.mc_f, env_.priceDecimals));
        } else if (!(l.nd_s + l.nc_s < 0.0000001)) {
            // Without a currency the price comes from the local amount. A zero or negative
            // quantity leaves the cell blank.
            w.set(mxPrice, FormatPrice(l.nd_s + l.nc_s, l.md + l.mc, env_.priceDecimals));
        }
    }
    balanceCells(w);
    r.cells = w.pack(last + 1);
    // A line's voucher is read from its cells (period, voucher number, "*" mark).
    r.kind = BookRowKind::Line;
    r.backColor = l.posted ? -1 : kMxMarkColor;
}

void MxRun::setProgress(std::function<void(const QString&)> hint, const QDate& yearPagedUpTo)
{
    hint_ = std::move(hint);
    yearPagedUpTo_ = yearPagedUpTo;
}

// Lets the first text through and then at most one every 200 ms; texts in between are dropped, not
// delayed. The clock is shared, so copies of the returned function keep one common pace.
std::function<void(const QString&)> MxRun::sparse(std::function<void(const QString&)> label)
{
    if (!label) return {};
    auto clock = std::make_shared<QElapsedTimer>();
    return [label = std::move(label), clock](const QString& text) {
        if (clock->isValid() && clock->elapsed() < 200) return;
        clock->start();
        label(text);
    };
}

// Without a hint function this returns before any text is built. Lines dated up to yearPagedUpTo_
// get one fixed message instead of their own details.
void MxRun::tell(const procs::SubsLine& l, const QString& bookedCode, bool withLine)
{
    if (!hint_) return;
    if (yearPagedUpTo_.isValid() && l.dbill_date.isValid() && l.dbill_date <= yearPagedUpTo_) {
        hint_(QStringLiteral("正在处理年排页数据，请稍候..."));
        return;
    }
    QString t = QStringLiteral("正在处理:(科目:") + bookedCode + QStringLiteral(") ") + l.dbill_date.toString(QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char(' ') + mxVoucherText(l.csign, l.ino_id) + QStringLiteral("号凭证");
    if (withLine) t += QStringLiteral("第") + QString::number(l.inid) + QStringLiteral("条分录");
    hint_(t);
}

void MxRun::writeLine(const procs::SubsLine& l)
{
    if (q_.expand) {
        writeExpanded(l);
        return;
    }
    tell(l, l.ccode, true);
    BookRow r;
    lineCells(r, l, l.ccode, false);
    push(std::move(r));
}

void MxRun::writeExpanded(const procs::SubsLine& l)
{
    // The counter lines of the voucher: the other side, when the line stands alone on its side.
    std::vector<procs::SubsLine> same, other;
    procs::VoucherOtherLines(*sys_.AccConn(), l, same, other);
    // Expanding needs a line that is alone on its side. With two debits against two credits there
    // is no telling which credit belongs to which debit.
    if (!same.empty() || other.empty()) {
        // Not alone on its side (or nothing to expand into): the line as it stands.
        tell(l, l.ccode, true);
        BookRow r;
        lineCells(r, l, l.ccode, false);
        push(std::move(r));
        return;
    }
    // A debit of 500 against credits of 300 and 200 becomes two rows with debits of 300 and 200,
    // so the totals still grow by 500.
    for (procs::SubsLine& x : other) {
        if (x.ccode_equal.isNull()) x.ccode_equal = QStringLiteral("");
        // The counter lines take the posted state of the ledger's line, so all rows of one line
        // carry the same mark.
        x.posted = l.posted;
        tell(x, l.ccode, true);
        BookRow r;
        // A line from the booked account itself or from below it keeps its own debit and credit;
        // only lines of other accounts are swapped.
        lineCells(r, x, l.ccode, !x.ccode.startsWith(l.ccode));
        r.cells[mxPzh] = mxVoucherText(l.csign, l.ino_id);
        push(std::move(r));
    }
}

// Writes one voucher's lines as merged rows. v must not be empty and must hold a single voucher,
// since period, date, number and posted state come from its first line.
void MxRun::writeMerged(std::vector<procs::SubsLine>& v)
{
    // Groups per account of the voucher (first seen first), debit groups before credit ones.
    QStringList codes;
    for (const procs::SubsLine& l : v)
        if (!codes.contains(l.ccode)) codes << l.ccode;
    struct Group {
        QString digest, cur;
        Money md, mc, md_f, mc_f;
        double nd_s = 0, nc_s = 0;
    };
    const procs::SubsLine& h = v.front();
    for (const QString& code : codes) {
        tell(h, code, false);
        for (int side = 0; side < 2; ++side) {
            QVector<Group> groups;
            for (const procs::SubsLine& l : v) {
                if (l.ccode != code) continue;
                if (q_.merge == hbCurrency && (side == 0 ? l.md.isZero() : l.mc.isZero())) continue;
                // By digest, debits "A" 100, "B" 50 and "A" 30 give the rows A 130 and B 50.
                // Otherwise the key is empty and the lines fall together by currency alone.
                const QString key = q_.merge == hbDigest ? l.cdigest : QString();
                auto it = std::find_if(groups.begin(), groups.end(),
                                       [&](const Group& g) { return g.cur == l.cexch_name && g.digest == key; });
                if (it == groups.end()) {
                    groups.push_back({key, l.cexch_name, {}, {}, {}, {}, 0, 0});
                    // The iterator is taken again after the push, as growing the list may move its
                    // elements.
                    it = groups.end() - 1;
                }
                if (side == 0) {
                    it->md += l.md;
                    it->md_f += l.md_f;
                    it->nd_s += l.nd_s;
                } else {
                    it->mc += l.mc;
                    it->mc_f += l.mc_f;
                    it->nc_s += l.nc_s;
                }
            }
            for (const Group& g : groups) {
                // A group whose amounts cancel out, such as 100 and -100, gives no row and does
                // not enter the totals.
                if ((side == 0 ? g.md : g.mc).isZero()) continue;
                QString text = g.digest;
                // Merged by currency, a group has no digest of its own, so it takes that of the
                // account's first line with an amount on this side.
                if (q_.merge == hbCurrency)
                    for (const procs::SubsLine& l : v)
                        if (l.ccode == code && !(side == 0 ? l.md : l.mc).isZero()) {
                            text = l.cdigest;
                            break;
                        }
                addToTotals(g.cur, g.md, g.mc, g.md_f, g.mc_f, g.nd_s, g.nc_s);
                BookRow r;
                r.cells = QStringList(mxMe + 1, QString());
                r.cells[mxKey] = two(h.iperiod);
                r.cells[mxYue] = two(h.dbill_date.month());
                r.cells[mxRi] = two(h.dbill_date.day());
                r.cells[mxPzh] = mxVoucherText(h.csign, h.ino_id);
                r.cells[mxCode] = code;
                r.cells[mxName] = km_.Name;
                r.cells[mxDigest] = h.posted ? text : QStringLiteral("*") + text;
                const bool named = !g.cur.isEmpty() && g.cur != ctx_->local;
                r.cells[mxPrice] = named ? FormatPrice(g.nd_s + g.nc_s, g.md_f + g.mc_f, env_.priceDecimals)
                                         : FormatPrice(g.nd_s + g.nc_s, g.md + g.mc, env_.priceDecimals);
                r.cells[mxMd] = FormatJe(g.md);
                r.cells[mxMc] = FormatJe(g.mc);
                r.cells[mxMdF] = fc(g.md_f);
                r.cells[mxMcF] = fc(g.mc_f);
                r.cells[mxNdS] = FormatSl(QVariant(g.nd_s), env_.qtyDecimals);
                r.cells[mxNcS] = FormatSl(QVariant(g.nc_s), env_.qtyDecimals);
                const CurrencyTotal& T = M_.back();
                const int s = BalSign(T.me);
                r.cells[mxDir] = DirText(T.me);
                if (km_.IsEnd || !km_.CurName.isEmpty()) r.cells[mxMeF] = fc(T.me_f.mulInt(s));
                r.cells[mxNeS] = FormatSl(QVariant(T.ne_s * s), env_.qtyDecimals);
                r.cells[mxMe] = FormatJe(T.me.mulInt(s));
                r.kind = BookRowKind::Line;
                if (!h.posted) r.backColor = kMxMarkColor;
                push(std::move(r));
            }
        }
    }
}

// Does one unit of work: a line, a merged voucher or the change to the next account. One call can
// push several rows. It returns false only at the end of the run.
bool MxRun::step()
{
    if (done_) return false;
    // The next line, if any, and whether it belongs to the account being written.
    if (!haveLine_) {
        if (!next_) next_ = std::make_unique<procs::SubsLine>();
        haveLine_ = cursor_->next(*next_);
    }
    const bool perAccount = accountIndex_ >= 0;
    // In a run per account, a line of another code ends the current account. The line stays in
    // next_ with haveLine_ set, so it waits until its own account is reached. An account without
    // lines still gets its opening rows, through startAccount.
    const bool mine = haveLine_ && (!perAccount || next_->ccode == accounts_[accountIndex_]);
    if (!mine) {
        if (period_) closePeriod(period_);
        period_ = 0;
        if (perAccount && accountIndex_ + 1 < accounts_.size()) {
            startAccount(accounts_[++accountIndex_]);
            return true;
        }
        done_ = true;
        return false;
    }
    // The old month is closed before the new line is added, or that line would count in the wrong
    // total. Months without lines are never opened and so get no total rows.
    if (next_->iperiod != period_) {
        if (period_) closePeriod(period_);
        period_ = next_->iperiod;
    }
    if (q_.merge != hbOff) {
        std::vector<procs::SubsLine> voucher;
        // The whole voucher is gathered by reading on until a line of another one turns up. That
        // line goes back into next_ for the next step, as the cursor cannot return it.
        voucher.push_back(std::move(*next_));
        haveLine_ = false;
        procs::SubsLine l;
        while (cursor_->next(l)) {
            ++lines_;
            const procs::SubsLine& f = voucher.front();
            if (l.iperiod == f.iperiod && l.isignseq == f.isignseq && l.ino_id == f.ino_id && (!perAccount || l.ccode == f.ccode)) {
                voucher.push_back(std::move(l));
                continue;
            }
            *next_ = std::move(l);
            haveLine_ = true;
            break;
        }
        ++lines_;
        writeMerged(voucher);
    } else {
        ++lines_;
        writeLine(*next_);
        haveLine_ = false;
    }
    return true;
}

void MxRun::push(BookRow&& r)
{
    // Straight into the caller's rows while it wants more and nothing waits before it.
    if (out_ && wanted_ > 0 && pending_.empty()) {
        out_->push_back(std::move(r));
        --wanted_;
    } else {
        pending_.push_back(std::move(r));
    }
}

bool MxRun::fetch(QVector<BookRow>& out, int n)
{
    // Queued rows go first to keep the order. With 4 waiting and 10 wanted, those 4 are handed
    // over and wanted_ becomes 6; rows a step yields beyond that wait for the next call.
    for (; n > 0 && !pending_.empty(); --n) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    out_ = &out;
    wanted_ = n;
    try {
        while (wanted_ > 0 && step()) {
        }
    } catch (...) {
        // The pointer to the caller's list must not outlive this call, even when a read fails, or
        // a later push would write into a list that may be gone.
        out_ = nullptr;
        throw;
    }
    out_ = nullptr;
    return !done();
}

// Runs the whole query at once, in batches of 4096 rows. The empty context makes the run load its
// own.
QVector<BookRow> MxRows(SysObject& sys, const MxQuery& q, const clsDigestDisp* digest)
{
    MxRun run(sys, q, {}, digest);
    QVector<BookRow> rows;
    while (run.fetch(rows, 4096)) {
    }
    return rows;
}

} // namespace gl::books::detail

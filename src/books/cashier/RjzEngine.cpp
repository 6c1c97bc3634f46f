/*
 * Builds the journal of one account as a list of text rows, and the grid layout that shows them.
 * RjzRows() makes a Run, which loads the opening, walks the ledger lines and writes totals when
 * the day or the period changes. Three sets of totals share one element order: D_ for the day, M_
 * for the month, R_ for the year. Lines from the start date on feed D_, and dayTotal() passes D_
 * on to the other two, so it must run before monthYear(). Cells are placed by RjzCol, so
 * rjzLayout() has to list its columns in that order.
 */
#include "books/cashier/RjzEngine.h"

#include "books/frame/BookRowText.h"
#include "books/frame/CurrencyTotal.h"
#include "books/frame/DigestDisp.h"
#include "books/detail/MxEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/SubsLedger.h"
#include "platform/session/SysObject.h"

#include <stdexcept>

namespace gl::books::cashier {

namespace {

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Maps a field of the row text to its grid column, ignoring case. An unknown field gives -1 and
// fromWork() drops it.
int workCol(const QString& field)
{
    static const QHash<QString, int> cols = {
        {QStringLiteral("yue"), rjYue},      {QStringLiteral("ri"), rjRi},       {QStringLiteral("cdigest"), rjDigest},
        {QStringLiteral("snd_s"), rjNdS},    {QStringLiteral("smd_f"), rjMdF},   {QStringLiteral("smd"), rjMd},
        {QStringLiteral("snc_s"), rjNcS},    {QStringLiteral("smc_f"), rjMcF},   {QStringLiteral("smc"), rjMc},
        {QStringLiteral("scendd_c"), rjDir}, {QStringLiteral("sne_s"), rjNeS},   {QStringLiteral("aprice"), rjAPrice},
        {QStringLiteral("sme_f"), rjMeF},    {QStringLiteral("afrat"), rjAFrat}, {QStringLiteral("smend"), rjMe},
    };
    return cols.value(field.toLower(), -1);
}

// One pass over the account. out_ and told_ are never reset, so an object serves a single rows()
// call. In each set of totals, element 0 is the local currency, the last element is the total, and
// those between follow names_.
class Run {
public:
    Run(SysObject& sys, const RjzQuery& q, const clsDigestDisp* digest, BookStop* stop)
        : sys_(sys), q_(q), digest_(digest), stop_(stop), env_(BookTextEnv::fromSession(sys))
    {
        q_.code = q_.code.trimmed();
        ctx_ = detail::MxLoadContext(sys);
        const detail::MxContext::Account* a = ctx_->find(q_.code);
        // An empty code must not get through: rows() appends "%" to it, and the bare pattern would
        // match the lines of all accounts.
        if (q_.code.isEmpty() || !a) throw std::invalid_argument("unknown account");
        km_ = a->km;
        m1_ = sys.DateToPeriod(q_.from);
        m2_ = sys.DateToPeriod(q_.to);
        if (m1_ < 1 || m2_ < 1 || q_.to < q_.from) throw std::invalid_argument("dates outside the year");
        if (digest_) {
            digestItems_ = digest_->bCus || digest_->bDept || digest_->bItem || digest_->bPerson || digest_->bSup ||
                           digest_->bPNo || digest_->BDate || digest_->bBusName || digest_->bSettle;
            for (int i = 0; i < 16; ++i) digestItems_ = digestItems_ || digest_->bZdy(i);
        }
        // Rows per currency belong to styles 2 and 3, which show foreign amounts. Accounts with
        // Flag135 are left out because line() then puts the foreign balance on the line itself.
        perCurrency_ = q_.styleIndex >= 2 && !q_.expand && !km_.IsEnd && !km_.Flag135;
    }

    QVector<BookRow> rows()
    {
        if (stop_) stop_->say(QStringLiteral("正在准备相关数据，请稍候..."));
        names_ = ctx_->currencies;
        R_ = InitCurrencyRows(names_);
        LoadForeignOpening(sys_, q_.code, m1_, q_.includeUnposted, names_, R_);
        // The order of these steps matters. M_ is copied before the early lines are read and D_
        // after they are folded into R_. Say March opens at 1000, the run starts on 15 March and
        // 200 was debited on 5 March: M_ takes the 200, R_ moves to 1200, the opening row shows
        // 1200 and D_ starts from there. The 200 stays in M_, so 本月合计 covers the whole month
        // although the line itself is not listed.
        M_ = copyReset(R_);
        // The trailing "%" takes in the sub-accounts: "1001" also reads the lines of "100101". The
        // loop below stops at the first line on or after the start date, so it counts on lines
        // arriving by date.
        procs::SubsLedgerCursor cur(*sys_.AccConn(), q_.code + QLatin1Char('%'), m1_, m2_, q_.includeUnposted, 1);
        procs::SubsLine l;
        bool have = cur.next(l);
        // Lines of the first period before the start date belong to the opening.
        for (; have && l.dbill_date < q_.from; have = cur.next(l)) add(M_, l.cexch_name, l.md, l.mc, l.md_f, l.mc_f, l.nd_s, l.nc_s);
        fold(M_, R_, true);
        opening();
        D_ = copyReset(R_);
        int period = 0;
        QDate day;
        bool any = false;
        for (; have; have = cur.next(l)) {
            if (!l.dbill_date.isValid() || l.dbill_date > q_.to) continue;
            // Totals are written when the next line shows that a day has ended, so the last day
            // and period are closed after the loop. The any flag keeps the first line from closing
            // a day that never began.
            if (any && (l.dbill_date != day || l.iperiod != period)) {
                dayTotal(day, period);
                if (sys_.DateToPeriod(l.dbill_date) != period) monthYear(period);
            }
            if (q_.expand) expanded(l);
            else line(l, false);
            any = true;
            period = l.iperiod;
            day = l.dbill_date;
            if (stop_) {
                // Told every hundred rows: a label repainted per row costs more than the row.
                if (++told_ % 100 == 1) stop_->say(QStringLiteral("正在向屏幕送数...第") + QString::number(out_.size()) + QStringLiteral("行"));
                if (stop_->stopped()) return out_;
            }
        }
        if (any) {
            dayTotal(day, period);
            monthYear(period);
        }
        return out_;
    }

private:
    static CurrencyTotals copyReset(const CurrencyTotals& src)
    {
        CurrencyTotals t = src;
        for (CurrencyTotal& r : t) ClearBalanceRow(r);
        return t;
    }

    int element(const QString& cur)
    {
        if (cur.isEmpty() || cur == ctx_->local) return 0;
        int e = int(names_.indexOf(cur));
        // Index 0 is the local currency, handled above, so only a positive index is a hit.
        if (e > 0) return e;
        // A currency missing from the list gets elements of its own, never the total's.
        names_ << cur;
        // The new element goes in just before the total, in each set that exists, so that an index
        // means the same currency in all three. With three names the total sits at 3; the new
        // currency takes 3 and the total moves to 4. D_ is still empty while the opening is
        // gathered and gets the element later, through its copy of R_.
        CurrencyTotal blank;
        ClearBalanceRowFlat(blank);
        for (CurrencyTotals* t : {&R_, &M_, &D_})
            if (!t->empty()) t->insert(t->end() - 1, blank);
        return int(names_.size()) - 1;
    }

    // One line's figures into element e of t and into t's total.
    void add(CurrencyTotals& t, const QString& cur, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs)
    {
        // element() may lengthen t, so it has to run before the total's index is taken from the
        // size.
        const int e = element(cur);
        const size_t n = t.size() - 1;
        for (CurrencyTotal* r : {&t[size_t(e)], &t[n]}) AddLineFigures(*r, md, mc, mdf, mcf, nds, ncs);
        t[size_t(e)].cexch_name = e == 0 ? ctx_->local : cur;
    }

    // Used currency elements of a (not its total) into b's elements and b's total; with
    // intoOwnTotal also into a's total (a's total is not fed line by line).
    static void fold(CurrencyTotals& a, CurrencyTotals& b, bool openingFold)
    {
        // The last element is a's total and is left out; adding it to b as well would count the
        // amounts twice.
        const size_t n = a.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            if (!a[i].bUsed) continue;
            AddBalanceRow(a[i], b[i]);
            AddBalanceRow(a[i], b[n]);
        }
        (void)openingFold;
    }

    BookRow fromWork(const BookWorkRow& w, BookRowKind kind) const
    {
        BookRow r;
        r.kind = kind;
        // Total rows stop at rjMe and have 21 cells, while line() makes rjColCount cells. Code
        // that reads the hidden columns must check the row's length first.
        r.cells = QStringList(rjMe + 1, QString());
        for (auto it = w.cbegin(); it != w.cend(); ++it) {
            const int c = workCol(it.key());
            if (c >= 0) r.cells[c] = it.value();
        }
        r.key.insert(QStringLiteral("ccode"), km_.Code);
        return r;
    }

    void currencyRows(const CurrencyTotals& t, bool balanceOnly)
    {
        if (!perCurrency_) return;
        const size_t n = t.size() - 1;
        const QString dir = DirText(t[n].me);
        // Starts at 1 because the local currency gets no row of its own.
        for (size_t i = 1; i < n; ++i) {
            if (!t[i].bUsed) continue;
            if (balanceOnly ? t[i].me_f.isZero() : IsBalanceRowZero(t[i], false)) continue;
            BookRow r;
            r.kind = BookRowKind::Currency;
            r.cells = QStringList(rjMe + 1, QString());
            r.cells[rjDigest] = QStringLiteral("\u3000\u3000") + names_.value(int(i));
            // Foreign balances take the sign of the account's total, not their own. With the total
            // on the 贷 side, -500 is shown as 500, and a currency that stands on the other side,
            // at 200, is shown as -200.
            const int s = dir == QStringLiteral("贷") ? -1 : 1;
            if (!balanceOnly) {
                r.cells[rjMdF] = FormatMoney(t[i].md_f, true);
                r.cells[rjMcF] = FormatMoney(t[i].mc_f, true);
            }
            r.cells[rjMeF] = FormatMoney(t[i].me_f.mulInt(s), true);
            out_ << r;
        }
    }

    void opening()
    {
        const CurrencyTotal& T = R_.back();
        // No opening row when amount, foreign amount and quantity are all zero. A zero amount
        // alone is not enough, since a quantity or foreign balance may remain.
        if (T.me.isZero() && T.me_f.isZero() && T.ne_s == 0) return;
        QString caption;
        const QDate first = sys_.Periods().MonthDate(m1_ - 1, 0);
        if (q_.byMonth) {
            caption = m1_ == 1 ? QStringLiteral("上年结转") : QStringLiteral("月初余额");
        } else if (q_.from.day() == 1 && m1_ == 1 && q_.from == first) {
            caption = QStringLiteral("上年结转");
        } else if (q_.from != first) {
            caption = QStringLiteral("昨日余额");
        } else {
            caption = QStringLiteral("月初余额");
        }
        BookRow r = fromWork(FillBalanceRowText(m1_ + (q_.expand ? 20 : 0), caption, T, km_, DirText(T.me), env_), BookRowKind::Opening);
        r.cells[rjYue].clear();
        r.cells[rjRi].clear();
        out_ << r;
        currencyRows(R_, true);
    }

    QString settleName(const QString& code)
    {
        auto it = settles_.find(code);
        if (it != settles_.end()) return it.value();
        QString name;
        DbRecordset rs = sys_.AccConn()->OpenRecordset(QStringLiteral("SELECT cSSName FROM SettleStyle WHERE cSSCode = ?"), {code});
        if (!rs.Eof()) name = rs.str(QStringLiteral("cSSName")).trimmed();
        // A code without a settlement method is kept too, with an empty name, so each code is
        // queried once per run.
        settles_.insert(code, name);
        return name;
    }

    // The counter lines of the voucher when the line stands alone on its side; the line
    // itself when it does not, and also when the voucher holds no counter line, so that no
    // amount drops out of the balance.
    void expanded(const procs::SubsLine& l)
    {
        std::vector<procs::SubsLine> same, other;
        procs::VoucherOtherLines(*sys_.AccConn(), l, same, other);
        if (!same.empty() || other.empty()) {
            line(l, false);
            return;
        }
        // Lines outside the account are passed as counter lines; those under it are not. For a
        // line on "1001", "6602" is a counter line and "100101" is an ordinary one.
        for (const procs::SubsLine& x : other) line(x, !x.ccode.startsWith(l.ccode), &l);
    }

    void line(const procs::SubsLine& l, bool counter, const procs::SubsLine* main = nullptr)
    {
        BookRow r;
        r.kind = BookRowKind::Line;
        r.cells = QStringList(rjColCount, QString());
        // This cell holds the number of the period, not a year; rjzLayout() gives its column width
        // 0.
        r.cells[rjNian] = two(sys_.DateToPeriod(l.dbill_date));
        r.cells[rjYue] = two(l.dbill_date.month());
        r.cells[rjRi] = two(l.dbill_date.day());
        r.cells[rjPzId] = l.csign + QStringLiteral("-") + QStringLiteral("%1").arg(l.ino_id, 4, 10, QLatin1Char('0'));
        QString d = l.cdigest;
        // The row for AddDigestTail() is built only when some digest item is switched on, which
        // spares the work for each line otherwise. Empty codes are left out of the row.
        if (digestItems_ && digest_) {
            LineRow row;
            row.insert(QStringLiteral("ccode"), l.ccode);
            row.insert(QStringLiteral("cdigest"), l.cdigest);
            const std::pair<const char*, const QString*> aux[] = {
                {"cdept_id", &l.cdept_id}, {"cperson_id", &l.cperson_id}, {"citem_id", &l.citem_id}, {"ccus_id", &l.ccus_id},
                {"csup_id", &l.csup_id},   {"csettle", &l.csettle},       {"cn_id", &l.cn_id},       {"cname", &l.cname}};
            for (const auto& [k, v] : aux)
                if (!v->isEmpty()) row.insert(QLatin1String(k), *v);
            if (l.dt_date.isValid()) row.insert(QStringLiteral("dt_date"), l.dt_date);
            d = digest_->AddDigestTail(sys_, row);
        }
        r.cells[rjDigest] = l.posted ? d : QStringLiteral("*") + d;
        // Filled for each kind of journal; rjzLayout() hides the column unless the kind is
        // rjzBank. The bill number is joined by "-" only when there is a name, so an unknown
        // method leaves the number alone.
        if (!l.csettle.trimmed().isEmpty()) {
            const QString name = settleName(l.csettle.trimmed());
            r.cells[rjSettle] = name;
            if (!l.cn_id.trimmed().isEmpty()) r.cells[rjSettle] += (name.isEmpty() ? QString() : QStringLiteral("-")) + l.cn_id.trimmed();
        }
        // Codes as stored when asked for codes only; else the detail ledger's counter text.
        r.cells[rjKmOther] = !counter && q_.codeOnly && !q_.expand ? l.ccode_equal
                                                                  : detail::MxCounterText(*ctx_, q_.firstGrade, l, counter);
        const auto [D, C, DF, CF, DQ, CQ] = detail::MxFigures(l, counter);
        // The figures go into D_ before the balance cells are read from its total, so the balance
        // on a row includes that row. With expand on, quantities are added as 0 and the quantity
        // cells stay blank.
        add(D_, l.cexch_name, D, C, DF, CF, q_.expand ? 0 : DQ, q_.expand ? 0 : CQ);
        const CurrencyTotal& T = D_.back();
        // The balance is shown with this sign applied, and rjDir tells its side.
        const int s = BalSign(QVariant::fromValue(T.me));
        if (!q_.expand) {
            if (km_.Flag135) r.cells[rjMeF] = FormatMoney(T.me_f.mulInt(s), true);
            r.cells[rjNdS] = FormatSl(QVariant(DQ), env_.qtyDecimals);
            r.cells[rjNcS] = FormatSl(QVariant(CQ), env_.qtyDecimals);
            r.cells[rjNeS] = FormatSl(QVariant(T.ne_s * s), env_.qtyDecimals);
        }
        const detail::MxContext::Account* own = ctx_->find(l.ccode);
        const QString cur = own ? own->km.CurName : QString();
        // With expand on, a line shown as itself, without a main line, leaves its foreign amounts,
        // rate and price blank. Counter lines of an expanded voucher do get them.
        if (q_.expand && !main) {
        } else if (!cur.isEmpty()) {
            r.cells[rjMdF] = FormatMoney(DF, true);
            r.cells[rjMcF] = FormatMoney(CF, true);
            ExchRec ex;
            sys_.GetCurrency(cur, ex);
            r.cells[rjFrate] = (l.nfrat != 0 ? ex.Name + QStringLiteral(":") : QString()) + FormatRate(l.nfrat, ex);
            // Adding both sides picks up whichever one is filled, so a single expression prices
            // debit and credit lines: a quantity of 0 + 5 goes with an amount of 0 + 100.
            r.cells[rjPrice] = FormatPrice(l.nd_s + l.nc_s, l.md_f + l.mc_f, env_.priceDecimals);
        } else {
            r.cells[rjPrice] = FormatPrice(l.nd_s + l.nc_s, l.md + l.mc, env_.priceDecimals);
        }
        r.cells[rjMd] = FormatJe(D);
        r.cells[rjMc] = FormatJe(C);
        r.cells[rjDir] = DirText(T.me);
        r.cells[rjMe] = FormatJe(T.me.mulInt(s));
        // The order must match rjPerson to rjSup, as the cells are filled by offset. The nine
        // codes take columns 21 to 29, the sixteen user-defined items 30 to 45, and rjOutSys is
        // 46.
        const QString* aux[] = {&l.cperson_id, &l.ccus_id, &l.cdept_id, &l.citem_id, &l.csettle, &l.cn_id, &l.cbill, &l.ccheck, &l.csup_id};
        for (int i = 0; i < 9; ++i) r.cells[rjPerson + i] = *aux[i];
        for (int i = 0; i < 16; ++i) r.cells[rjDef1 + i] = l.cdefine[size_t(i)];
        r.cells[rjOutSys] = l.coutsysname;
        (void)main;
        // Only line rows carry the full voucher key. Opening and total rows have just the
        // account's code, and currency rows have no key.
        r.key = {{QStringLiteral("ccode"), l.ccode}, {QStringLiteral("iperiod"), l.iperiod}, {QStringLiteral("csign"), l.csign},
                 {QStringLiteral("ino_id"), l.ino_id}, {QStringLiteral("posted"), l.posted}};
        if (!l.posted) r.backColor = 0xEEEED6;
        out_ << r;
    }

    void dayTotal(const QDate& day, int period)
    {
        // The day's currency elements into the month and the year; the day's total carries
        // the running balance already.
        const size_t n = D_.size() - 1;
        // The loop stops short of D_'s total, because the totals of M_ and R_ are fed from the
        // currency elements. One index fits all three sets because element() lengthens them
        // together.
        for (size_t i = 0; i < n; ++i) {
            if (!D_[i].bUsed) continue;
            AddBalanceRow(D_[i], M_[i]);
            AddBalanceRow(D_[i], M_[n]);
            AddBalanceRow(D_[i], R_[i]);
            AddBalanceRow(D_[i], R_[n]);
        }
        BookRow r = fromWork(FillBookRowText(period + (q_.expand ? 20 : 0), day.toString(QStringLiteral("MMdd")), QStringLiteral("本日合计"), D_[n], km_,
                                             DirText(D_[n].me), env_),
                             BookRowKind::DayTotal);
        r.cells[rjYue] = two(day.month());
        r.cells[rjRi] = two(day.day());
        out_ << r;
        currencyRows(D_, false);
        // Cleared with ClearBalanceRow and not with the flat variant used for a new currency: the
        // next day's lines go on from the running balance.
        for (CurrencyTotal& t : D_) ClearBalanceRow(t);
    }

    void monthYear(int period)
    {
        // Periods count from 1 here and from 0 in MonthText(), hence the minus one.
        const QString month = sys_.Periods().MonthText(period - 1).right(2);
        const size_t n = M_.size() - 1;
        BookRow r = fromWork(FillBookRowText(period + (q_.expand ? 20 : 0), QString(), QStringLiteral("本月合计"), M_[n], km_, DirText(M_[n].me), env_),
                             BookRowKind::MonthTotal);
        r.cells[rjYue] = month;
        r.cells[rjRi].clear();
        out_ << r;
        currencyRows(M_, false);
        r = fromWork(FillBookRowText(period + (q_.expand ? 20 : 0), QString(), QStringLiteral("本年累计"), R_[n], km_, DirText(R_[n].me), env_),
                     BookRowKind::YearTotal);
        r.cells[rjYue] = month;
        r.cells[rjRi].clear();
        out_ << r;
        currencyRows(R_, false);
        // Only the month starts again. R_ keeps adding up, since 本年累计 runs on through the later
        // periods.
        for (CurrencyTotal& t : M_) ClearBalanceRow(t);
    }

    SysObject& sys_;
    RjzQuery q_;
    const clsDigestDisp* digest_;
    BookStop* stop_;
    int told_ = 0;
    BookTextEnv env_;
    std::shared_ptr<const detail::MxContext> ctx_;
    KmPro km_;
    int m1_ = 1, m2_ = 12;
    bool digestItems_ = false, perCurrency_ = false;
    QStringList names_;
    CurrencyTotals R_, M_, D_;
    QHash<QString, QString> settles_;
    QVector<BookRow> out_;
};

} // namespace

QString rjzTitle(int kind)
{
    return kind == rjzAny ? QStringLiteral("日 记 账") : rjzBookName(kind);
}

QString rjzBookName(int kind)
{
    switch (kind) {
    case rjzCash: return QStringLiteral("现金日记账");
    case rjzBank: return QStringLiteral("银行日记账");
    default: return QStringLiteral("日记账");
    }
}

// RegisterCashierArea() sets its launchers under the same three ids, so a change here has to be
// made there too. An unknown kind gets the id of the general journal.
QString rjzFunctionId(int kind)
{
    switch (kind) {
    case rjzCash: return QStringLiteral("GL0401");
    case rjzBank: return QStringLiteral("GL0403");
    default: return QStringLiteral("GL0312");
    }
}

BookLayout rjzLayout(int kind, int styleIndex, int loginYear, int fixedCols)
{
    BookLayout L;
    const QString year = QString::number(loginYear) + QStringLiteral("年");
    const int je = 1600, sl = 1000, wb = 1300, dj = 1000, hl = 1100, zy = 2600;
    struct C { const char* name; const char* cap; QString group; int w; int align; int kind; };
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, centre = 0x0004 | 0x0080;
    const QString jf = QStringLiteral("借方"), df = QStringLiteral("贷方"), ye = QStringLiteral("余额");
    // The place in this table is the column's index. Its 21 entries match rjNian to rjMe, and the
    // hidden columns appended below bring the count to rjColCount. A column added or moved here
    // needs the same change in RjzCol, or cells land under the wrong heading.
    const C cols[] = {
        {"nian", "", {}, 0, left, 10},          {"month", "月", year, 420, left, 10}, {"day", "日", year, 420, left, 10},
        {"voucher", "凭证号数", {}, 1400, left, 10}, {"digest", "摘要", {}, zy, left, 10}, {"settle", "结算号", {}, je, left, 10},
        {"counter", "对方科目", {}, 2200, left, 10}, {"price", "单价", {}, dj, right, 7}, {"rate", "币种/汇率", {}, hl, right, 10},
        {"nd_s", "数量", jf, sl, right, 7},      {"md_f", "外币", jf, wb, right, 5},  {"md", "金额", jf, je, right, 5},
        {"nc_s", "数量", df, sl, right, 7},      {"mc_f", "外币", df, wb, right, 5},  {"mc", "金额", df, je, right, 5},
        {"dir", "方向", {}, 300, centre, 10},     {"ne_s", "数量", ye, sl, right, 7},  {"aprice", "单价", ye, dj, right, 7},
        {"me_f", "外币", ye, wb, right, 5},       {"afrat", "汇率", ye, hl, right, 7}, {"me", "金额", ye, je, right, 5},
    };
    for (const C& c : cols) {
        BookColumn b;
        b.name = QLatin1String(c.name);
        b.caption = QString::fromUtf8(c.cap);
        b.group = c.group;
        b.width = c.w;
        b.align = c.align;
        b.kind = c.kind;
        L.columns << b;
    }
    const char* hidden[] = {"person", "cus", "dept", "item", "settlecode", "billno", "maker", "checker", "sup"};
    for (const char* h : hidden) {
        BookColumn b;
        b.name = QLatin1String(h);
        b.width = 0;
        L.columns << b;
    }
    for (int i = 1; i <= 16; ++i) {
        BookColumn b;
        b.name = QStringLiteral("def%1").arg(i);
        b.width = 0;
        L.columns << b;
    }
    BookColumn out;
    out.name = QStringLiteral("outsys");
    out.width = 0;
    L.columns << out;
    if (kind != rjzBank) L.hide({QStringLiteral("settle")});
    switch (styleIndex) {
    case 0:
        L.hide(QStringLiteral("price,rate,nd_s,md_f,nc_s,mc_f,ne_s,aprice,me_f,afrat").split(QLatin1Char(',')));
        // Style 0 leaves one column in each of the three groups, so the group's name becomes the
        // column's caption and the group is dropped. The other styles keep 借方, 贷方 and 余额 as
        // headings over several columns.
        L.columns[rjMd].caption = jf;
        L.columns[rjMd].group.clear();
        L.columns[rjMc].caption = df;
        L.columns[rjMc].group.clear();
        L.columns[rjMe].caption = ye;
        L.columns[rjMe].group.clear();
        break;
    case 1: L.hide(QStringLiteral("rate,md_f,mc_f,me_f,afrat").split(QLatin1Char(','))); break;
    case 2: L.hide(QStringLiteral("price,nd_s,nc_s,ne_s,aprice").split(QLatin1Char(','))); break;
    // Style 3 hides nothing more and shows quantities and foreign amounts together.
    default: break;
    }
    L.fixedCols = fixedCols;
    return L;
}

// Each call reads the ledger afresh with a Run of its own, so nothing carries over between calls.
// A bad account or date range throws from Run's constructor, before a row is made.
QVector<BookRow> RjzRows(SysObject& sys, const RjzQuery& q, const clsDigestDisp* digest, BookStop* stop)
{
    Run run(sys, q, digest, stop);
    return run.rows();
}

} // namespace gl::books::cashier

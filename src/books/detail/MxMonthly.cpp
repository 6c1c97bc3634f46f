/*
 * Builds the rows of the monthly comprehensive ledger in memory and turns them into book rows at
 * the end. The run picks the last-grade accounts, loads their voucher lines and year figures, then
 * walks month by month and account by account through opening, lines and totals. The opening and
 * the totals of an account are also added to the rows of its superior accounts, which are found
 * again through a shared index. One running balance passes from the opening through the lines to
 * the totals, so these steps must keep their order. Sorting by account comes last and relies on
 * the order in which rows were created.
 */
#include "books/detail/MxMonthly.h"

#include "books/detail/MxEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/LedgerProcs.h"
#include "platform/db/procs/SubsLedger.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <map>

namespace gl::books::detail {

namespace {

const QString kDebit = QStringLiteral("借"), kCredit = QStringLiteral("贷"), kFlat = QStringLiteral("平");

// A row of the ledger with its figures as numbers; balances stored as magnitudes with their
// direction.
struct Row {
    // A last-grade row uses flag 0 for the opening, 1 for a line, 2 for the month total and 3 for
    // the year; a superior row uses 0, 1 and 2 for opening, month total and year. Lookups by flag
    // reach superior rows only, so the two numberings do not meet.
    QString code, name, digest;
    int month = 0, flag = 0;
    // Creation number, from 1 upwards; the final sort orders the rows within an account by it.
    qint64 list = 0;
    bool line = false;
    bool posted = true;
    BookRowKind kind = BookRowKind::Line;
    BookRow cells;               // line rows: the line's texts
    // Debit, credit and balance quantity; the Money fields hold the same three for foreign and
    // local amounts. ne, mef and me share the one direction in dir.
    double nd = 0, nc = 0, ne = 0;
    Money mdf, md, mcf, mc, mef, me;
    QString dir = kFlat, aprice, afrat;
};

// The field order matters: run fills a Sums from a braced list by position, with the two
// quantities first and each foreign amount before its local one.
struct Sums {
    double nd = 0, nc = 0;
    Money mdf, md, mcf, mc;
    void add(const Sums& o)
    {
        nd += o.nd;
        nc += o.nc;
        mdf += o.mdf;
        md += o.md;
        mcf += o.mcf;
        mc += o.mc;
    }
};

// A signed balance: debit positive.
struct Balance {
    Money amt, fc;
    double qty = 0;
};

// Expects signed balances and lets the local amount alone decide the direction; the foreign amount
// and the quantity flip along with it. An amount of -250 with foreign -40 becomes 贷, 250 and 40.
// With a zero amount the row is 平 and the other two keep whatever sign they have.
void normalise(Row& r)
{
    if (r.me.isNegative()) {
        r.dir = kCredit;
        r.me = -r.me;
        r.mef = -r.mef;
        r.ne = -r.ne;
    } else {
        r.dir = r.me.isZero() ? kFlat : kDebit;
    }
}

// Undoes normalise without loss: 贷 with 250 gives -250 again, while 借 and 平 rows are taken as
// stored. Balances have to go through here before they are added up, since the stored magnitudes
// carry no sign.
Balance signedOf(const Row& r)
{
    const int s = r.dir == kCredit ? -1 : 1;
    return {r.me.mulInt(s), r.mef.mulInt(s), r.ne * s};
}

void setBalance(Row& r, const Balance& b)
{
    r.me = b.amt;
    r.mef = b.fc;
    r.ne = b.qty;
    normalise(r);
}

// Touches the debit and credit figures only. The balance stays as it was, so a caller has to set
// it or copy it afterwards.
void addSums(Row& r, const Sums& s)
{
    r.nd += s.nd;
    r.nc += s.nc;
    r.mdf += s.mdf;
    r.md += s.md;
    r.mcf += s.mcf;
    r.mc += s.mc;
}

// The net is taken from the account's own side: debits of 500 and credits of 200 give 300 for a
// debit account and -300 for a credit one. A zero net is spelled out as "0" and not left to
// FormatJe.
QString monthNet(Money md, Money mc, bool debitSide)
{
    const Money net = debitSide ? md - mc : mc - md;
    return QStringLiteral("本月合计(月净额：") + (net.isZero() ? QStringLiteral("0") : FormatJe(net)) + QStringLiteral(")");
}

QString twoMxMonthly(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Serves a single run: rows_, index_ and list_ fill up as it goes and are not cleared. sys and
// digest are kept by reference and pointer, so both must outlive the object.
class Monthly {
public:
    Monthly(SysObject& sys, const MxMonthlyQuery& q, const clsDigestDisp* digest,
            const std::function<void(const QString&)>& progress)
        : sys_(sys), q_(q), digest_(MxDigestHasItems(digest) ? digest : nullptr), progress_(progress)
    {
    }
    QVector<BookRow> run(const std::function<bool()>& stop);

private:
    Row& newRow(const QString& code, int month, int flag)
    {
        rows_.push_back(std::make_unique<Row>());
        Row& r = *rows_.back();
        r.code = code;
        r.month = month;
        r.flag = flag;
        r.list = ++list_;
        r.name = nameOf(code);
        return r;
    }
    // Finds superior rows only, because superiorRow is the one place that fills index_; the rows
    // of last-grade accounts are not in it.
    Row* find(const QString& code, int month, int flag)
    {
        auto it = index_.find({code, month, flag});
        return it == index_.end() ? nullptr : it->second;
    }
    // created tells the caller whether the row is new, so that a fixed digest is set once while
    // later lower accounts just add their figures.
    Row& superiorRow(const QString& code, int month, int flag, bool& created)
    {
        Row* r = find(code, month, flag);
        created = r == nullptr;
        if (!r) {
            r = &newRow(code, month, flag);
            index_[{code, month, flag}] = r;
        }
        return *r;
    }
    QString nameOf(const QString& code)
    {
        auto it = names_.find(code);
        if (it != names_.end()) return *it;
        KmPro k;
        sys_.GetKmPro(code, k);
        // Two blanks of indent per grade below the first: grade 3 gives four. The text is cached
        // because newRow asks for it for each row, lines included.
        const QString n = QString(2 * std::max(0, k.Grade - 1), QLatin1Char(' ')) + k.Name;
        names_.insert(code, n);
        return n;
    }
    QStringList superiors(const QString& code)
    {
        const QStringList parents = sys_.ParentCodes(code);
        QStringList out;
        // Grades count from 1 and the list from 0, so firstGrade must be at least 1. The last
        // entry of the parent list is left out: with four entries and firstGrade 2, the second and
        // third are returned. The result is empty when firstGrade lies beyond them.
        for (int h = q_.firstGrade; h <= int(parents.size()) - 1; ++h) out << parents[h - 1];
        return out;
    }
    void rollUpOpening(const QString& code, int month, const Balance& opening);
    void rollUpTotals(const QString& code, int month, const Sums& monthSums, const Sums& yearSums);
    void writeLine(const procs::SubsLine& l, const KmPro& km, const ExchRec& ex, Balance& run, Sums& month);
    void writeLeafTotals(const QString& code, int month, const KmPro& km, const ExchRec& ex, const Balance& run,
                         const Sums& monthSums, const Sums& yearSums);
    BookRow toBook(const Row& r) const;

    SysObject& sys_;
    MxMonthlyQuery q_;
    // Null also when the choice holds no items; writeLine then takes the voucher's digest as it
    // stands.
    const clsDigestDisp* digest_ = nullptr;
    std::function<void(const QString&)> progress_;
    // Rows are held by pointer so that the addresses in index_ stay valid while the vector grows.
    std::vector<std::unique_ptr<Row>> rows_;
    std::map<std::tuple<QString, int, int>, Row*> index_;
    QHash<QString, QString> names_;
    qint64 list_ = 0;
};

// Adds one lower account's opening to each superior. It runs for a zero opening too, because the
// superior's opening row has to be created before its month total to stand above it after the
// sort.
void Monthly::rollUpOpening(const QString& code, int month, const Balance& opening)
{
    for (const QString& sup : superiors(code)) {
        bool created = false;
        Row& o = superiorRow(sup, month, 0, created);
        if (created) {
            o.digest = month == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
            o.kind = BookRowKind::Opening;
        }
        const Balance before = signedOf(o);
        setBalance(o, {before.amt + opening.amt, before.fc + opening.fc, before.qty + opening.qty});
        // A month total written by an earlier lower account follows the new opening.
        if (Row* t = find(sup, month, 1)) {
            const Balance ob = signedOf(o);
            setBalance(*t, {t->md + ob.amt - t->mc, t->mdf + ob.fc - t->mcf, t->nd + ob.qty - t->nc});
            if (Row* y = find(sup, month, 2)) {
                y->me = t->me;
                y->mef = t->mef;
                y->ne = t->ne;
                y->dir = t->dir;
            }
        }
    }
}

// Adds one lower account's month and year sums to its superiors. yearSums must already include the
// month. It is called for months without lines as well, so superiors get their total rows even
// then.
void Monthly::rollUpTotals(const QString& code, int month, const Sums& monthSums, const Sums& yearSums)
{
    const QStringList sups = superiors(code);
    for (const QString& sup : sups) {
        Balance ob;
        if (Row* o = find(sup, month, 0)) ob = signedOf(*o);
        bool created = false;
        Row& t = superiorRow(sup, month, 1, created);
        t.kind = BookRowKind::MonthTotal;
        addSums(t, monthSums);
        KmPro k;
        // The superior's own balance side decides the sign of the net, not the side of the lower
        // account.
        sys_.GetKmPro(sup, k);
        t.digest = monthNet(t.md, t.mc, k.DebitSide);
        // The balance is derived afresh from opening + debit - credit and not added up, so
        // repeated calls for further lower accounts cannot count the opening twice.
        setBalance(t, {t.md + ob.amt - t.mc, t.mdf + ob.fc - t.mcf, t.nd + ob.qty - t.nc});
    }
    for (const QString& sup : sups) {
        // The loop above has made this row for each superior, so find does not return null here.
        const Row* t = find(sup, month, 1);
        bool created = false;
        Row& y = superiorRow(sup, month, 2, created);
        y.kind = BookRowKind::YearTotal;
        if (created) y.digest = QStringLiteral("本年累计");
        addSums(y, yearSums);
        y.me = t->me;
        y.mef = t->mef;
        y.ne = t->ne;
        y.dir = t->dir;
    }
}

// Writes one voucher line and moves run and month on by it. Lines must come in ledger order, as
// the balance shown on a row is the running balance after that line.
void Monthly::writeLine(const procs::SubsLine& l, const KmPro& km, const ExchRec& ex, Balance& run, Sums& month)
{
    Row& r = newRow(l.ccode, l.iperiod, 1);
    r.line = true;
    r.posted = l.posted;
    const QString digest = digest_ ? MxLineDigest(sys_, *digest_, l) : l.cdigest;
    r.digest = l.posted ? digest : QStringLiteral("*") + digest;
    const bool cur = !km.CurName.isEmpty(), unit = !km.Unit.isEmpty();
    BookRow& c = r.cells;
    c.cells = QStringList(mxOutSys + 1, QString());
    c.cells[mxYue] = l.dbill_date.isValid() ? twoMxMonthly(l.dbill_date.month()) : QString();
    c.cells[mxRi] = l.dbill_date.isValid() ? twoMxMonthly(l.dbill_date.day()) : QString();
    c.cells[mxPzh] = l.csign + QStringLiteral("-") + QStringLiteral("%1").arg(l.ino_id, 4, 10, QLatin1Char('0'));
    if (progress_)
        progress_(QStringLiteral("正在处理:(科目:%1) %2 %3号凭证...")
                      .arg(l.ccode, l.dbill_date.toString(QStringLiteral("yyyy-MM-dd")), c.cells[mxPzh]));
    c.cells[mxEqual] = l.ccode_equal;
    const int pd = sys_.AccInfo().PriceDecimals;
    // Debit and credit are added because a line with one side filled then yields that side's
    // figure. Accounts with a currency are priced in foreign money, the others in local money.
    c.cells[mxPrice] = FormatPrice(l.nd_s + l.nc_s, cur ? l.md_f + l.mc_f : l.md + l.mc, pd);
    c.cells[mxRate] = l.nfrat != 0 ? FormatRate(l.nfrat, ex) : QString();
    const QString* aux[] = {&l.cperson_id, &l.ccus_id, &l.cdept_id, &l.citem_id, &l.csettle, &l.cn_id, &l.cbill, &l.ccheck, &l.csup_id};
    // Relies on the nine auxiliary columns following mxPerson in the order of aux, just as the
    // sixteen below follow mxDef1.
    for (int i = 0; i < 9; ++i) c.cells[mxPerson + i] = *aux[i];
    for (int i = 0; i < 16; ++i) c.cells[mxDef1 + i] = l.cdefine[size_t(i)];
    c.cells[mxOutSys] = l.coutsysname;
    c.key = {{QStringLiteral("ccode"), l.ccode}, {QStringLiteral("iperiod"), l.iperiod}, {QStringLiteral("csign"), l.csign},
             {QStringLiteral("ino_id"), l.ino_id}};
    r.md = l.md;
    r.mc = l.mc;
    month.md += l.md;
    month.mc += l.mc;
    run.amt = run.amt + l.md - l.mc;
    // Quantities count only for accounts with a unit, and foreign amounts below only for accounts
    // with a currency. For other accounts these figures stay out of the row, the sums and the
    // balance alike.
    if (unit) {
        r.nd = l.nd_s;
        r.nc = l.nc_s;
        month.nd += l.nd_s;
        month.nc += l.nc_s;
        run.qty = run.qty + l.nd_s - l.nc_s;
    }
    if (cur) {
        r.mdf = l.md_f;
        r.mcf = l.mc_f;
        month.mdf += l.md_f;
        month.mcf += l.mc_f;
        run.fc = run.fc + l.md_f - l.mc_f;
    }
    setBalance(r, run);
}

void Monthly::writeLeafTotals(const QString& code, int month, const KmPro& km, const ExchRec& ex, const Balance& run,
                              const Sums& monthSums, const Sums& yearSums)
{
    // Month total and year row differ in their sums but share the same closing balance, run.
    for (int flag : {2, 3}) {
        Row& r = newRow(code, month, flag);
        r.kind = flag == 2 ? BookRowKind::MonthTotal : BookRowKind::YearTotal;
        const Sums& s = flag == 2 ? monthSums : yearSums;
        addSums(r, s);
        r.digest = flag == 2 ? monthNet(monthSums.md, monthSums.mc, km.DebitSide) : QStringLiteral("本年累计");
        setBalance(r, run);
        const bool cur = !km.CurName.isEmpty();
        // The average price and rate divide the closing balance, so setBalance has to come first;
        // it leaves the magnitudes in ne, mef and me.
        r.aprice = FormatPrice(r.ne, cur ? r.mef : r.me, sys_.AccInfo().PriceDecimals);
        r.afrat = sys_.AccInfo().FixedRate ? FormatRate(sys_.ExchRate(km.CurName, 3, month), ex) : CalcRateText(r.mef, r.me, ex);
    }
}

BookRow Monthly::toBook(const Row& r) const
{
    BookRow b = r.line ? r.cells : BookRow{};
    // A short list is replaced by blanks, not extended. A line's texts therefore survive only
    // while mxOutSys lies at or beyond mxMe, since writeLine sizes the cells by mxOutSys.
    if (b.cells.size() <= mxMe) b.cells = QStringList(mxMe + 1, QString());
    b.kind = r.kind;
    if (r.line) {
        // Line rows alone carry the month in the key column; openings and totals leave it empty.
        b.cells[mxKey] = twoMxMonthly(r.month);
        if (!r.posted) b.backColor = kMxMarkColor;
    } else {
        // Opening, month-total and year rows name their month in 月: the last two characters
        // of the month's text ("2026.03" -> "03").
        b.cells[mxYue] = sys_.Periods().MonthText(r.month - 1).right(2);
    }
    b.cells[mxCode] = r.code;
    b.cells[mxName] = r.name;
    b.cells[mxDigest] = r.digest;
    const int qd = sys_.AccInfo().QtyDecimals;
    b.cells[mxNdS] = FormatSl(QVariant(r.nd), qd);
    b.cells[mxMdF] = FormatJe(r.mdf);
    b.cells[mxMd] = FormatJe(r.md);
    b.cells[mxNcS] = FormatSl(QVariant(r.nc), qd);
    b.cells[mxMcF] = FormatJe(r.mcf);
    b.cells[mxMc] = FormatJe(r.mc);
    b.cells[mxDir] = r.dir;
    b.cells[mxNeS] = FormatSl(QVariant(r.ne), qd);
    b.cells[mxAPrice] = r.aprice;
    b.cells[mxMeF] = FormatJe(r.mef);
    b.cells[mxAFrat] = r.afrat;
    b.cells[mxMe] = FormatJe(r.me);
    if (!r.line) {
        b.key.insert(QStringLiteral("ccode"), r.code);
        b.key.insert(QStringLiteral("iperiod"), r.month);
    }
    return b;
}

// Returns no rows when stopped. Throws MxMonthlyEmpty when no account is found, before any voucher
// line is read.
QVector<BookRow> Monthly::run(const std::function<bool()>& stop)
{
    DbConnection& c = *sys_.AccConn();
    const QString top = q_.firstLevel.trimmed();
    // The accounts under the first-grade account; the range ends default to the first and last.
    QStringList under;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE substr(ccode, 1, ?) = ? ORDER BY ccode"),
                                          {int(top.size()), top});
         !rs.Eof(); rs.MoveNext())
        under << rs.str(QStringLiteral("ccode")).trimmed();
    if (under.isEmpty()) throw MxMonthlyEmpty("该范围内没有末级科目");
    const QString k1 = q_.km1.trimmed().isEmpty() ? under.first() : q_.km1.trimmed();
    const QString k2 = q_.km2.trimmed().isEmpty() ? under.last() : q_.km2.trimmed();
    // Last-grade accounts of the range; a superior end takes all of its sub-accounts.
    QStringList leaves;
    // Codes compare as text, so 100201 sorts after a range end of 1002 and would drop out; the
    // second condition brings the sub-accounts of k2 back in.
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ((ccode >= ? AND ccode <= ?) OR substr(ccode, 1, ?) = ?) "
                                                         "AND bend = 1 ORDER BY ccode"),
                                          {k1, k2, int(k2.size()), k2});
         !rs.Eof(); rs.MoveNext())
        leaves << rs.str(QStringLiteral("ccode")).trimmed();
    if (leaves.isEmpty()) throw MxMonthlyEmpty("该范围内没有末级科目");

    // The lines of the range, grouped by account and period.
    QHash<QString, QHash<int, std::vector<procs::SubsLine>>> lines;
    {
        // The cursor reads the whole first-grade account, so lines of accounts outside the range
        // are dropped here. Within an account and period the cursor's order is kept.
        const QSet<QString> wanted(leaves.cbegin(), leaves.cend());
        procs::SubsLedgerCursor cur(c, top + QLatin1Char('%'), q_.m1, q_.m2, q_.includeUnposted, 0);
        procs::SubsLine l;
        while (cur.next(l)) {
            if (stop && stop()) return {};
            if (wanted.contains(l.ccode)) lines[l.ccode][l.iperiod].push_back(l);
        }
    }
    struct Leaf {
        KmPro km;
        ExchRec ex;
        std::vector<procs::CodeYearRow> year;
    };
    std::vector<Leaf> info(size_t(leaves.size()));
    // Properties, currency and year figures are read once per account, ahead of the month loop
    // that would otherwise repeat it for each month.
    for (int i = 0; i < leaves.size(); ++i) {
        Leaf& f = info[size_t(i)];
        sys_.GetKmPro(leaves[i], f.km);
        if (!f.km.CurName.isEmpty()) sys_.GetCurrency(f.km.CurName, f.ex);
        f.year = procs::GL_CodeYear(c, {{leaves[i], f.km.CurName == sys_.AccInfo().CurName ? QString() : f.km.CurName, !f.km.Unit.isEmpty()}},
                                    q_.includeUnposted);
    }
    for (int month = q_.m1; month <= q_.m2; ++month) {
        for (int i = 0; i < leaves.size(); ++i) {
            if (stop && stop()) return {};
            const QString& code = leaves[i];
            const Leaf& f = info[size_t(i)];
            // Opening of the month and the year's sums before it.
            Balance run;
            Sums year;
            // An account may have several opening rows; they are summed into one balance. The
            // debit and credit figures are those of the year before this month.
            for (const procs::CodeExchBeginRow& b : procs::codeExchBeginOf(f.year, month)) {
                run.amt += b.Me;
                run.fc += b.me_f;
                run.qty += b.ne_s;
                year.add({b.nd_s, b.nc_s, b.md_f, b.md, b.mc_f, b.mc});
            }
            if (!run.amt.isZero() || !run.fc.isZero() || run.qty != 0) {
                Row& o = newRow(code, month, 0);
                o.kind = BookRowKind::Opening;
                o.digest = month == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
                setBalance(o, run);
            }
            // Must run before the lines are written, as they move run on from the opening to the
            // closing balance.
            rollUpOpening(code, month, run);
            Sums monthSums;
            const auto byAccount = lines.constFind(code);
            const std::vector<procs::SubsLine>* ls = nullptr;
            if (byAccount != lines.cend()) {
                const auto byPeriod = byAccount->constFind(month);
                if (byPeriod != byAccount->cend()) ls = &byPeriod.value();
            }
            if (ls && !ls->empty()) {
                for (const procs::SubsLine& l : *ls) {
                    if (stop && stop()) return {};
                    writeLine(l, f.km, f.ex, run, monthSums);
                }
                // The month joins the year's sums before either total is written. Without lines
                // monthSums is zero and year is right as it stands; the account itself then gets
                // no totals, only its superiors do.
                year.add(monthSums);
                writeLeafTotals(code, month, f.km, f.ex, run, monthSums, year);
            }
            rollUpTotals(code, month, monthSums, year);
        }
    }
    std::vector<const Row*> order;
    order.reserve(rows_.size());
    for (const auto& r : rows_) order.push_back(r.get());
    // Codes sort as text, which puts a superior ahead of its sub-accounts. Months were walked in
    // order, so creation order within an account is month order.
    std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) {
        if (a->code != b->code) return a->code < b->code;
        return a->list < b->list;
    });
    QVector<BookRow> out;
    out.reserve(qsizetype(order.size()));
    for (const Row* r : order) {
        // Openings of nothing are left out; totals of nothing are shown.
        if (r->kind == BookRowKind::Opening && r->me.isZero() && r->mef.isZero() && r->ne == 0 && r->md.isZero() &&
            r->mdf.isZero() && r->nd == 0 && r->mc.isZero() && r->mcf.isZero() && r->nc == 0)
            continue;
        out << toBook(*r);
    }
    return out;
}

} // namespace

QVector<BookRow> MxMonthlyRows(SysObject& sys, const MxMonthlyQuery& q, const std::function<bool()>& stop,
                               const clsDigestDisp* digest, const std::function<void(const QString&)>& progress)
{
    Monthly m(sys, q, digest, progress);
    return m.run(stop);
}

} // namespace gl::books::detail

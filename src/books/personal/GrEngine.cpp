/*
 * Builds the rows of the department-and-person ledgers: detail ledgers written in portions, a
 * three-column balance by month, and balance tables cut down to what the operator may read. A
 * detail ledger joins two separate reads, one of groups and one of voucher lines, which share
 * their key condition and order so that lines can be matched to groups one after the other.
 * GrMxRun::fetch drives Impl::step, which opens a group, writes its lines, closes the block and
 * ends with the grand total. Figures travel as signed triples, debit positive, and become unsigned
 * text with a direction when GrRowMaker fills the cells. Moving sums, positions and the line read
 * ahead live in Impl between fetches, so one run must be fetched in sequence.
 */
#include "books/personal/GrEngine.h"

#include "books/frame/DigestDisp.h"

#include "books/frame/BookRowText.h"
#include "books/frame/BookUtil.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <optional>
#include <cmath>
#include <stdexcept>

namespace gl::books::personal {

namespace {

// These texts are data as well as display: kGrCredit is compared with the direction a Balance
// carries, and that comparison decides the sign of its figures.
const QString kGrDebit = QStringLiteral("借");
const QString kGrCredit = QStringLiteral("贷");
const QString kGrFlat = QStringLiteral("平");

// Amount, foreign amount and quantity; signed (debit positive) unless said otherwise.
struct GrTriple {
    Money amt, fc;
    double qty = 0;
    void add(const GrTriple& o)
    {
        amt += o.amt;
        fc += o.fc;
        qty += o.qty;
    }
    void sub(const GrTriple& o)
    {
        amt -= o.amt;
        fc -= o.fc;
        qty -= o.qty;
    }
    GrTriple negated() const { return {-amt, -fc, -qty}; }
    // All three figures must be zero. An amount of 0 with a quantity of 5 left over is not zero,
    // so its opening row is still written.
    bool isZero() const { return amt.isZero() && fc.isZero() && qty == 0; }
};

// The amount alone decides the direction. A zero amount reads "平" even while foreign currency or
// quantity remains.
QString grDirection(Money amt) { return amt.isNegative() ? kGrCredit : (amt.isZero() ? kGrFlat : kGrDebit); }

QString grMoney(Money m) { return FormatMoney(m, true); }

// "" for a value that rounds to zero; else fixed decimals, grouped unless asked not to.
QString grNumber(double v, int decimals, bool grouping = true)
{
    // The limit is half of the last decimal: with 2 decimals it is 0.005, so 0.004 gives an empty
    // cell and -0.3 is formatted.
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) return {};
    return formatFixed(v, decimals, grouping);
}

// A zero divisor gives 0, which grNumber then leaves blank. The sign is dropped because the
// direction has its own column.
double grRatio(double a, double b) { return b == 0 ? 0 : std::abs(a / b); }

// What a group needs of its account.
struct GrAccount {
    // An empty currency or unit means the account is not kept in foreign currency or quantity, and
    // rates or prices are then left blank.
    QString code, name, engl, currency, unit;
    bool isEnd = true, debitSide = true;
    ExchRec exch;
};

// An account that GetKmPro does not find keeps the defaults: no name, currency or unit, last
// grade, debit side.
GrAccount grAccountOf(SysObject& sys, const QString& code)
{
    GrAccount a;
    a.code = code;
    KmPro k;
    if (sys.GetKmPro(code, k)) {
        a.name = k.Name;
        a.currency = k.CurName;
        a.unit = k.Unit;
        a.isEnd = k.IsEnd;
        a.debitSide = k.DebitSide;
    }
    a.engl = sys.AccConn()->scalar(QStringLiteral("SELECT ccode_engl FROM code WHERE ccode = ?"), {code}).toString();
    if (!a.currency.isEmpty()) sys.GetCurrency(a.currency, a.exch);
    return a;
}

// The account condition on column col: exact for a last grade, else every sub-account.
QString grAccountCond(SysObject& sys, const QString& account, const QString& col, QVariantList& params)
{
    const QString a = account.trimmed();
    // With an empty code the pattern below could become "%" alone and match the whole chart of
    // accounts, so an empty code is refused.
    if (a.isEmpty()) throw std::invalid_argument("no account");
    if (sys.KmField(a, 29).toBool()) {
        params << a;
        return col + QStringLiteral(" = ?");
    }
    // The parent code matches itself and all that begins with it: 1131 takes in 1131 and 113101.
    // The value is appended here for the mark in the returned text, so the caller must join
    // conditions in the order it collects their parameters.
    params << likeEscape(a) + QLatin1Char('%');
    return col + QStringLiteral(" LIKE ? ESCAPE '!'");
}

// Last-grade accounts under a code (the code itself when it is one).
QStringList grLeaves(SysObject& sys, const QString& account)
{
    // A parent without last grades below it gives an empty list, and grPersonBalance then returns
    // zeros with direction "平".
    if (sys.KmField(account, 29).toBool()) return {account};
    QStringList out;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '!' AND bend = 1 ORDER BY ccode"),
        {likeEscape(account) + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode"));
    return out;
}

// The balance of a department and person at a period, summed over the account's last grades.
Balance grPersonBalance(SysObject& sys, const QString& account, int period, const QString& dept, const QString& person,
                        bool yearSum, bool includeUnposted)
{
    const QStringList leaves = grLeaves(sys, account);
    // With a single last grade the balance passes through as PersonBal gives it, directions
    // included; the netting below is needed just for several.
    if (leaves.size() == 1) {
        Balance b;
        sys.PersonBal(leaves.first(), period, b, person, dept, yearSum, includeUnposted);
        return b;
    }
    GrTriple open, end;
    Balance sum;
    for (const QString& leaf : leaves) {
        Balance b;
        if (!sys.PersonBal(leaf, period, b, person, dept, yearSum, includeUnposted)) continue;
        // Opening and closing figures come unsigned with a direction, so they are signed before
        // adding. A sub-account with 100 debit and one with 30 credit net to 70 debit, where a
        // plain sum would give 130.
        const GrTriple o{b.BeginAmt, b.BeginFc, b.BeginQty}, e{b.EndAmt, b.EndFc, b.EndQty};
        open.add(b.BeginDir == kGrCredit ? o.negated() : o);
        end.add(b.EndDir == kGrCredit ? e.negated() : e);
        // Movements and year sums stay apart by side and are added as they are, without netting.
        sum.DebitAmt += b.DebitAmt; sum.CreditAmt += b.CreditAmt;
        sum.DebitFc += b.DebitFc; sum.CreditFc += b.CreditFc;
        sum.DebitQty += b.DebitQty; sum.CreditQty += b.CreditQty;
        sum.SumDebit += b.SumDebit; sum.SumCredit += b.SumCredit;
        sum.SumDebitFc += b.SumDebitFc; sum.SumCreditFc += b.SumCreditFc;
        sum.SumDebitQty += b.SumDebitQty; sum.SumCreditQty += b.SumCreditQty;
    }
    // Turns a signed sum back into direction and magnitude: -40 becomes "贷" and 40. Foreign amount
    // and quantity turn with the amount, so one that runs against it comes out negative.
    auto unsignedOf = [](const GrTriple& t, QString& dir, Money& amt, Money& fc, double& qty) {
        dir = grDirection(t.amt);
        const GrTriple d = t.amt.isNegative() ? t.negated() : t;
        amt = d.amt;
        fc = d.fc;
        qty = d.qty;
    };
    unsignedOf(open, sum.BeginDir, sum.BeginAmt, sum.BeginFc, sum.BeginQty);
    unsignedOf(end, sum.EndDir, sum.EndAmt, sum.EndFc, sum.EndQty);
    return sum;
}

// One voucher line as read. Debit and credit keep their own side's figures un-netted; writeLine
// nets them into the running balance.
struct GrLine {
    QString code, dept, person, csign, digest;
    int period = 0, ino = 0;
    bool hasNo = true; // an opening item may have no voucher number
    QDate date;
    GrTriple debit, credit;
    double rate = 0;
    bool posted = true;
};

// The key of one block of the ledger. Under a parent account code holds that parent, not the
// sub-account of a line.
struct GrGroup {
    QString code, dept, person;
};

// The neutral condition "1=1" lets the caller join with AND in both cases.
QString grPostedCond(bool includeUnposted) { return includeUnposted ? QStringLiteral("1=1") : QStringLiteral("ibook = 1"); }

// Row builder of one ledger: the rules of numbers, directions, rates and prices.
class GrRowMaker {
public:
    // The query is kept by reference and must outlive the row maker.
    GrRowMaker(SysObject& sys, const GrMxQuery& q) : sys_(sys), q_(q)
    {
        qtyDec_ = sys.AccInfo().QtyDecimals;
        priceDec_ = sys.AccInfo().PriceDecimals;
        fixedRate_ = sys.AccInfo().FixedRate;
    }

    // The caller sets these before asking for cells. keys() prints them as they stand, and rates,
    // prices and the flat rule depend on acc.
    GrAccount acc;
    QString deptCode, deptName, personCode, personName;
    // The month whose fixed rate a balance row shows; it follows the last line written.
    int lastPeriod = 0;

    // Rows are filled by column index, so each starts with all its cells present and empty.
    QStringList blank() const { return QStringList(mxColCount); }

    // The flags select which key columns a row carries; a department subtotal, for example, names
    // just the department.
    void keys(QStringList& c, bool account, bool dept, bool person) const
    {
        if (account) {
            c[mxCode] = acc.code;
            c[mxCodeName] = acc.name;
            c[mxCodeEngl] = acc.engl;
        }
        if (dept) {
            c[mxDeptCode] = deptCode;
            c[mxDeptName] = deptName;
        }
        if (person) {
            c[mxPersonCode] = personCode;
            c[mxPersonName] = personName;
        }
    }

    // A currency that was not found falls back to 4 decimals.
    QString rateText(double r) const { return grNumber(r, acc.exch.Found ? acc.exch.RateDecimals : 4); }
    QString qtyText(double v, bool grouping = true) const { return grNumber(v, qtyDec_, grouping); }
    QString priceText(double v) const { return grNumber(v, priceDec_); }

    // Rate and price of a displayed balance. opening: the rate from the figures always.
    double balanceRate(const GrTriple& d, bool opening) const
    {
        // Without a foreign currency the rate is 0, which rateText shows as blank.
        if (acc.currency.isEmpty()) return 0;
        // An opening row is written before a line of its group has set lastPeriod, so it cannot
        // use the month's fixed rate and works its rate out from the figures below.
        if (!opening && fixedRate_) return sys_.ExchRate(acc.currency, 3, lastPeriod);
        // The account's currency sets which way the ratio goes. For an amount of 700 and 100 in
        // foreign currency, Divide gives 7, and the other way gives 0.1429 at 4 decimals.
        return acc.exch.Divide ? grRatio(d.amt.toDouble(), d.fc.toDouble()) : grRatio(d.fc.toDouble(), d.amt.toDouble());
    }
    double balancePrice(const GrTriple& d) const
    {
        if (acc.unit.isEmpty() || d.qty == 0) return 0;
        // An account with a foreign currency shows its unit price in that currency: 120 foreign
        // over a quantity of 4 gives 30, whatever the home amount is.
        return acc.currency.isEmpty() ? grRatio(d.amt.toDouble(), d.qty) : grRatio(d.fc.toDouble(), d.qty);
    }

    // The balance triple as shown: magnitudes in the amount's direction; with "平" the
    // quantity and foreign amount follow the account's side when flatRule is set.
    GrTriple shown(const GrTriple& bal, bool flatRule) const
    {
        if (bal.amt.isNegative()) return bal.negated();
        // On a credit-side account a zero amount with quantity -5 shows 5 under this rule and -5
        // without it.
        if (bal.amt.isZero() && flatRule && !acc.debitSide) return bal.negated();
        return bal;
    }

    void balance(QStringList& c, const GrTriple& bal, bool flatRule, bool opening, bool amountsOnly = false,
                 bool lineRow = false) const
    {
        const GrTriple d = shown(bal, flatRule);
        // The direction must come from bal, since d has already been turned to the amount's
        // direction and would read debit for a credit balance.
        c[mxDir] = grDirection(bal.amt);
        c[mxBal] = grMoney(d.amt);
        if (amountsOnly) return;
        c[mxBalQty] = qtyText(d.qty, !lineRow);
        c[mxBalFc] = grMoney(d.fc);
        // Line rows stop here: they show an ungrouped quantity and carry neither balance price nor
        // balance rate.
        if (lineRow) return;
        c[mxBalPrice] = priceText(balancePrice(d));
        c[mxBalRate] = rateText(balanceRate(d, opening));
    }

    void sums(QStringList& c, const GrTriple& debit, const GrTriple& credit, bool amountsOnly = false) const
    {
        // Sides are printed as given, without sign changes, so a negative entry stays negative in
        // its own column.
        c[mxDebit] = grMoney(debit.amt);
        c[mxCredit] = grMoney(credit.amt);
        if (amountsOnly) return;
        c[mxDebitQty] = qtyText(debit.qty);
        c[mxDebitFc] = grMoney(debit.fc);
        c[mxCreditQty] = qtyText(credit.qty);
        c[mxCreditFc] = grMoney(credit.fc);
    }

private:
    SysObject& sys_;
    const GrMxQuery& q_;
    int qtyDec_ = 2, priceDec_ = 2;
    bool fixedRate_ = false;
};

} // namespace

// ---- rights ----

GrRights GrRights::fromSession(SysObject& sys)
{
    // An empty GrRights means no restriction. Masters get it, as does everyone when both control
    // options are off.
    GrRights r;
    const bool admin = sys.CurUser().IsMaster;
    if (admin || (!sys.AccInfo().QryByKm && !sys.AccInfo().AssRight)) return r;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, admin);
    // QryByKm governs accounts, AssRight governs departments and persons. A subject that is not
    // under control for this operator stays unset and adds no condition.
    if (sys.AccInfo().QryByKm && auth.IsItemControlled(QStringLiteral("code"))) r.code = auth.AuthSql(QStringLiteral("code"));
    if (sys.AccInfo().AssRight) {
        if (auth.IsItemControlled(QStringLiteral("department"))) r.dept = auth.AuthSql(QStringLiteral("department"));
        if (auth.IsItemControlled(QStringLiteral("person"))) r.person = auth.AuthSql(QStringLiteral("person"));
    }
    return r;
}

QString GrRights::condition(const QString& codeCol, const QString& deptCol, const QString& personCol, QVariantList& params) const
{
    // The result begins with " AND " or is empty, so it can follow an existing condition directly.
    // Values are appended in the order of parts, which is also the order of their marks in the
    // text.
    QString out;
    const std::pair<const std::optional<AuthSubQuery>*, QString> parts[] = {{&code, codeCol}, {&dept, deptCol}, {&person, personCol}};
    for (const auto& [q, col] : parts) {
        // An empty column name leaves that subject out, for tables that have no such column.
        if (!*q || col.isEmpty()) continue;
        const QString c = (*q)->inCondition(col);
        if (c.isEmpty()) continue;
        out += QStringLiteral(" AND ") + c;
        if (!(*q)->none) params += (*q)->params;
    }
    return out;
}

bool GrCheckRight(SysObject& sys, const QString& kind, const QString& code, QString& prompt)
{
    // A blank code passes without a prompt, so a field left empty in a dialog is not refused here.
    const QString c = code.trimmed();
    if (c.isEmpty() || sys.CurUser().IsMaster) return true;
    const bool byAccount = kind == QLatin1String("code");
    if (byAccount ? !sys.AccInfo().QryByKm : !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    // The master flag can be fixed at false because masters have already returned above.
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    if (auth.HasRight(kind, c)) return true;
    if (byAccount) {
        prompt = QStringLiteral("此操作员无科目编码") + c + QStringLiteral("的权限");
    } else if (kind == QLatin1String("department")) {
        DeptRec d;
        // The message names the department when it is found and falls back to its code.
        prompt = QStringLiteral("此操作员无部门：") + (sys.GetDept(c, d) ? d.Name : c) + QStringLiteral("的权限");
    } else {
        PersonRec p;
        prompt = QStringLiteral("此操作员无业务员") + (sys.GetPerson(c, p) ? p.Name : c) + QStringLiteral("的权限");
    }
    return false;
}

// ---- detail ledgers ----

BookLayout GrMxLayout(SysObject& sys, int kind, PageStyle style)
{
    FzRestoreArgs a;
    a.kind = 1;
    a.pageStyle = pageStyleText(style);
    a.variant = kind;
    a.langId = sys.LangId();
    a.loginYear = sys.LoginInfo().Year;
    a.widths = BookColWidths::fromSession(sys);
    return RestoreFzGridHead(a);
}

// ---- the ledger, streamed ----

namespace {

// Line columns a ledger reads; with digest options also the items the tails name.
QString grLineColumns(bool digest)
{
    // GrLineRead finds a column's position by splitting this same text at its commas. An entry
    // with a comma of its own would shift the columns after it.
    QString s = QStringLiteral("ccode, cdept_id, cperson_id, iperiod, dbill_date, csign, isignseq, ino_id, inid, i_id, cdigest, md,"
                               " mc, md_f, mc_f, nd_s, nc_s, nfrat, ibook");
    if (digest) {
        s += QStringLiteral(", citem_id, ccus_id, csup_id, csettle, cn_id, cname, dt_date");
        for (int i = 1; i <= 16; ++i) s += QStringLiteral(", cdefine%1").arg(i);
    }
    return s;
}

// The ledger's lines as a read gives them (the first screen's short read, or the stream of
// the rest), each value by its column's name as the kit's query types it.
class GrLineRead {
public:
    // The digest flag must be the one the statement was built with, or the positions would not fit
    // the result.
    GrLineRead(std::unique_ptr<RowStream> s, bool digest) : rows_(std::move(s))
    {
        const QStringList cols = grLineColumns(digest).split(QLatin1Char(','));
        for (int i = 0; i < cols.size(); ++i) cols_.insert(cols[i].trimmed(), i);
    }

    bool next() { return rows_->next(); }
    QVariant value(const QString& col) const
    {
        const int i = cols_.value(col, -1);
        // A name outside the selected columns throws here rather than reading as an empty value.
        if (i < 0) throw DbError(11, QStringLiteral("结果中没有字段 %1").arg(col));
        return rows_->value(i);
    }
    QString str(const QString& col) const
    {
        const QVariant v = value(col);
        return v.isNull() ? QString() : v.toString();
    }
    // A null reads as 0. Where null and 0 differ, as for a voucher number, the caller must test
    // value() itself.
    int integer(const QString& col) const { return int(value(col).toLongLong()); }
    Money money(const QString& col) const { return Money::fromDb(value(col)); }
    double dbl(const QString& col) const { return value(col).toDouble(); }
    QDate date(const QString& col) const { return variantToDate(value(col)); }

private:
    std::unique_ptr<RowStream> rows_;
    QHash<QString, int> cols_;
};

// Groups read one by one from the index while the first screen is written, at most this many;
// the rest come in one grouped read.
constexpr int kGrStepGroups = 32;

} // namespace

// The state of one run, kept between fetches. It holds its own copy of the query, so the caller's
// may go once the run is constructed; the session must outlive it.
struct GrMxRun::Impl {
    SysObject& sys;
    GrMxQuery q;
    // Set once in the constructor. prefix means the account is a parent: its sub-accounts are read
    // by code prefix and written together as if they were one account.
    bool threeCol = false, deptSubtotals = false, personBlocks = false, prefix = false;
    bool print = false, printPrice = false;
    QString account;
    QVector<GrGroup> groups;
    bool groupsDone = false;    // every group is in groups
    bool firstFetch = true;     // the first screen is being written
    BookStop* stop = nullptr;   // of the fetch under way: its progress texts
    // Empty before the first read and again once a read has run out; readNext then yields no line.
    std::optional<GrLineRead> cursor;
    std::optional<GrLine> next; // the line read ahead
    bool anyLines = false;      // the ledger has a line in its months
    // The lines of the first screen come by a short read of at most firstLimit lines; the rest
    // by a second read that continues after the last of them (lastKey: its ledger-order values).
    int firstLimit = 0, firstRead = 0;
    // Marks the change to the second read. From then on firstRead and lastKey stay as they are,
    // and the end of the cursor is the end of the ledger.
    bool restOpened = false;
    QVariantList lastKey;
    QStringList digestCols;     // what a digest tail may read of a line
    GrRowMaker m;

    // Where the writing stands.
    qsizetype gi = 0;
    // inGroup says that the opening of group gi has been dealt with, blockOpen that lines wait for
    // a closing row. stopped separates a run broken off from one that reached its end, since done
    // is set for both.
    bool inGroup = false, blockOpen = false, done = false, stopped = false;
    // running is the signed balance after the last line written. blockBal is what the closing row
    // shows; it does not take in month 0 lines of a three-column ledger as they are written.
    GrTriple running, blockDebit, blockCredit, blockBal;
    int blockPeriod = 0;
    GrTriple totalDebit, totalCredit, totalBal; // year sums in three columns, else the grand total
    GrTriple deptDebit, deptCredit, deptBal;
    // Whether an opening or a line was written since the last department subtotal; endGroup asks
    // this after the last group.
    bool openingFlag = false, lineFlag = false;
    GrGroup lastGroup;

    // m takes the member q and not the parameter, because it keeps a reference. q must therefore
    // stay declared before m.
    Impl(SysObject& s, const GrMxQuery& query) : sys(s), q(query), m(s, q) {}

    // Both the group read and the line read start from this condition, so a line's key is expected
    // among the groups. Values go into p in the order of the marks; callers append theirs
    // afterwards.
    QString keyCond(QVariantList& p) const
    {
        QString w;
        // A grGr ledger is not bound to one account, so no account is needed and its groups change
        // with the account code.
        if (q.kind != grGr) w = grAccountCond(sys, account, QStringLiteral("ccode"), p);
        else w = QStringLiteral("1=1");
        switch (q.kind) {
        case grKm: w += QStringLiteral(" AND cdept_id IS NOT NULL AND cperson_id IS NOT NULL"); break;
        case grBm:
            w += QStringLiteral(" AND cdept_id = ? AND cperson_id IS NOT NULL");
            p << q.dept.trimmed();
            break;
        default:
            w += QStringLiteral(" AND cdept_id = ? AND cperson_id = ?");
            p << q.dept.trimmed() << q.person.trimmed();
            break;
        }
        w += QStringLiteral(" AND ") + grPostedCond(q.includeUnposted);
        w += q.rights.condition(QStringLiteral("ccode"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"), p);
        return w;
    }

    // What a group is keyed on, in ledger order: under a parent account its sub-accounts share
    // the department and person's group.
    QString groupCols() const { return prefix ? QStringLiteral("cdept_id, cperson_id") : QStringLiteral("ccode, cdept_id, cperson_id"); }

    // The columns of the ledger order, ending in the line's identity (one order, no ties).
    QStringList orderCols() const
    {
        QStringList o;
        // A three-column ledger has a single group and runs by month. Without the parent case this
        // matters too: key columns in front would break up its months by sub-account.
        if (!threeCol) o = groupCols().split(QStringLiteral(", "));
        o << QStringLiteral("iperiod");
        // Within a month, lines with a debit come before the others. readNext must compute the
        // same 1 or 2 when it builds lastKey.
        if (q.debitFirst) o << QStringLiteral("CASE WHEN md <> 0 THEN 1 ELSE 2 END");
        o << QStringLiteral("dbill_date") << QStringLiteral("isignseq") << QStringLiteral("ino_id") << QStringLiteral("inid")
          << QStringLiteral("i_id");
        return o;
    }

    // SQLite's planner passes over the index in ledger order for one on the account and month
    // that sorts the whole account: the short reads name the index and keep the months out of it.
    bool sqliteHint() const { return (q.kind == grKm || q.kind == grBm) && !prefix && sys.AccConn()->isSqlite(); }
    QString shortFrom() const
    {
        return sqliteHint() ? QStringLiteral("GL_accvouch INDEXED BY accvouch_person_book") : QStringLiteral("GL_accvouch");
    }
    // The unary plus leaves the value as it is but keeps SQLite from using the term to choose an
    // index.
    QString shortPeriod() const { return sqliteHint() ? QStringLiteral("+iperiod") : QStringLiteral("iperiod"); }

    // Whether group i is known, reading more groups when needed: under the first screen one
    // at a time after the last (the index finds each at once), else every one left at once.
    bool haveGroup(qsizetype i)
    {
        while (i >= groups.size() && !groupsDone) {
            // Under a parent account no index gives the order: one read.
            const bool one = firstFetch && !prefix && groups.size() < kGrStepGroups;
            QVariantList p;
            QString w = keyCond(p) + QStringLiteral(" AND %1 <= ?").arg(one ? shortPeriod() : QStringLiteral("iperiod"));
            // Only the end month bounds the groups. One whose lines all fall before the start
            // month still belongs here, since it can have an opening balance to show.
            p << q.toPeriod;
            // The other kinds do not narrow their groups by iflag, while lineSql does so for its
            // lines. Such a group may therefore arrive without lines and give an opening row or
            // nothing.
            if (q.kind == grGr) w += QStringLiteral(" AND (iflag IS NULL OR iflag = 2)");
            if (!groups.isEmpty()) {
                // Continues behind the last known group by comparing the key as a whole: after
                // account 1131, department 01, person 007 comes the next larger combination. This
                // needs the columns in the order the result is sorted by.
                const GrGroup& g = groups.last();
                w += QStringLiteral(" AND (%1) > (%2)").arg(groupCols(), prefix ? QStringLiteral("?, ?") : QStringLiteral("?, ?, ?"));
                if (!prefix) p << g.code;
                p << g.dept << g.person;
            }
            const QString sql = one ? QStringLiteral("SELECT %1 FROM %3 WHERE %2 ORDER BY %1 LIMIT 1")
                                    : QStringLiteral("SELECT %1 FROM %3 WHERE %2 GROUP BY %1 ORDER BY %1");
            int got = 0;
            for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql.arg(groupCols(), w, one ? shortFrom() : QStringLiteral("GL_accvouch")), p);
                 !rs.Eof(); rs.MoveNext(), ++got)
                groups.append({prefix ? account : rs.str(QStringLiteral("ccode")), rs.str(QStringLiteral("cdept_id")),
                               rs.str(QStringLiteral("cperson_id"))});
            // The grouped read brings all that is left. A single step ends the search when it
            // finds nothing.
            if (!one || got == 0) groupsDone = true;
        }
        return i < groups.size();
    }

    // Repeats the group condition and adds the start month, so these are the lines to be printed;
    // what lies before them enters through the opening balance.
    QString lineSql(QVariantList& p, bool shortRead = false) const
    {
        const QString period = shortRead ? shortPeriod() : QStringLiteral("iperiod");
        const QString w = keyCond(p) + QStringLiteral(" AND %1 >= ? AND %1 <= ? AND (iflag IS NULL OR iflag = 2)").arg(period);
        p << q.fromPeriod << q.toPeriod;
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(grLineColumns(q.digest), shortRead ? shortFrom() : QStringLiteral("GL_accvouch"), w);
    }

    // The first screen's lines: a short read the index serves at once however long the ledger.
    void openLines(int limit)
    {
        QVariantList p;
        const QString sql = lineSql(p, true) + QStringLiteral(" ORDER BY ") + orderCols().join(QStringLiteral(", ")) +
                            QStringLiteral(" LIMIT %1").arg(limit);
        // Kept because readNext compares it with the number of lines received to tell a full short
        // read from the end of the ledger.
        firstLimit = limit;
        cursor.emplace(std::make_unique<RowStream>(*sys.AccConn(), sql, p, RowStream::Whole), q.digest);
    }

    // The lines after the first screen's, read as the rows are written.
    void openRest()
    {
        // Must be set before the next line is taken, or readNext would go on moving lastKey and
        // firstRead with lines of the second read.
        restOpened = true;
        QVariantList p;
        QString sql = lineSql(p);
        const QString order = QStringLiteral(" ORDER BY ") + orderCols().join(QStringLiteral(", "));
        const bool keyed = std::none_of(lastKey.cbegin(), lastKey.cend(), [](const QVariant& v) { return v.isNull(); });
        if (keyed) {
            QStringList marks;
            for (qsizetype i = 0; i < lastKey.size(); ++i) marks << QStringLiteral("?");
            // One row comparison is enough because all order columns ascend and the last one is
            // the line's identity: it starts exactly behind the last line read, without repeating
            // it. Its marks come after those of lineSql, and so do the values.
            sql += QStringLiteral(" AND (%1) > (%2)").arg(orderCols().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            p += lastKey;
            sql += order;
        } else {
            // A missing value (a line without a date) compares to nothing: skip the lines read.
            const bool pg = sys.AccConn()->backend() == Backend::PostgreSQL;
            // SQLite accepts OFFSET just after a LIMIT and takes -1 as unlimited, where PostgreSQL
            // wants ALL. Skipping by count works because both reads sort the same way without
            // ties.
            sql += order + (pg ? QStringLiteral(" LIMIT ALL") : QStringLiteral(" LIMIT -1")) + QStringLiteral(" OFFSET %1").arg(firstRead);
        }
        cursor.emplace(std::make_unique<RowStream>(*sys.AccConn(), sql, p, 500), q.digest);
    }

    void readNext()
    {
        // Cleared first, so that each early return below leaves no line and step() sees the end.
        next.reset();
        if (!cursor) return;
        // For a screen of 40 rows the limit is 42. If 30 lines come, the ledger has ended; if 42
        // come, more may follow and the second read is opened.
        if (!cursor->next()) {
            cursor.reset();
            // A short first read that was full: the ledger goes on after its last line.
            if (restOpened || firstRead < firstLimit) return;
            openRest();
            // A ledger with exactly as many lines as the limit has nothing left, so an empty
            // second read is a normal end.
            if (!cursor->next()) {
                cursor.reset();
                return;
            }
        }
        const GrLineRead& rs = *cursor;
        if (!restOpened) {
            ++firstRead;
            lastKey.clear();
            // The values must stand in the order of orderCols(). The CASE entry is no column of
            // the result, so it is worked out from the debit amount: 2 for zero, else 1.
            for (const QString& col : orderCols())
                lastKey << (col.startsWith(QLatin1String("CASE")) ? QVariant(rs.money(QStringLiteral("md")).isZero() ? 2 : 1) : rs.value(col));
        }
        GrLine l;
        l.code = rs.str(QStringLiteral("ccode"));
        l.dept = rs.str(QStringLiteral("cdept_id"));
        l.person = rs.str(QStringLiteral("cperson_id"));
        l.period = rs.integer(QStringLiteral("iperiod"));
        l.date = rs.date(QStringLiteral("dbill_date"));
        l.csign = rs.str(QStringLiteral("csign"));
        l.ino = rs.integer(QStringLiteral("ino_id"));
        // integer() gives 0 for a missing number, so the null is kept here as a separate flag.
        l.hasNo = !rs.value(QStringLiteral("ino_id")).isNull();
        if (q.digest) {
            LineRow row;
            // The tail can draw on the selected columns and no others; one it newly needs must be
            // added to grLineColumns.
            for (const QString& col : digestCols) row.insert(col, rs.value(col));
            l.digest = q.digest->AddDigestTail(sys, row);
        } else {
            l.digest = rs.str(QStringLiteral("cdigest"));
        }
        l.debit = {rs.money(QStringLiteral("md")), rs.money(QStringLiteral("md_f")), rs.dbl(QStringLiteral("nd_s"))};
        l.credit = {rs.money(QStringLiteral("mc")), rs.money(QStringLiteral("mc_f")), rs.dbl(QStringLiteral("nc_s"))};
        l.rate = rs.dbl(QStringLiteral("nfrat"));
        l.posted = rs.integer(QStringLiteral("ibook")) == 1;
        next = std::move(l);
    }

    // Whether the line read ahead belongs to the group being written.
    bool nextInGroup() const
    {
        if (!next) return false;
        // All lines of a three-column ledger belong to its one group, whichever sub-account they
        // carry.
        if (threeCol) return true;
        const GrGroup& g = groups[gi];
        // Under a parent account the line's own code is a sub-account, so the parent stands in for
        // the comparison.
        return (prefix ? account : next->code) == g.code && next->dept == g.dept && next->person == g.person;
    }

    void put(QVector<BookRow>& out, QStringList cells, BookRowKind kind, const GrGroup& g, QVariantMap extra = {}) const
    {
        BookRow r;
        r.cells = std::move(cells);
        r.kind = kind;
        r.key = std::move(extra);
        // The group's account goes in as gcode, apart from the ccode of a line, which may be a
        // sub-account of it.
        r.key.insert(QStringLiteral("gcode"), g.code);
        r.key.insert(QStringLiteral("cdept_id"), g.dept);
        r.key.insert(QStringLiteral("cperson_id"), g.person);
        out.append(std::move(r));
    }
    // Months are looked up from 0, so period must be 1 to 12. Month rows are closed for those
    // alone, as step() keeps month 0 from reaching here.
    QString monthText(int period) const { return sys.Periods().MonthText(period - 1); }
    static QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

    void startGroup(QVector<BookRow>& out)
    {
        const GrGroup& g = groups[gi];
        // Remembered for the grand total, which is written when gi already stands behind the last
        // group.
        lastGroup = g;
        // The account is looked up again only when it changes, as groups of the same account
        // follow one another.
        if (m.acc.code != g.code) m.acc = grAccountOf(sys, g.code);
        m.deptCode = g.dept;
        m.personCode = g.person;
        DeptRec dr;
        PersonRec pr;
        m.deptName = sys.GetDept(g.dept, dr) ? dr.Name : g.dept;
        m.personName = sys.GetPerson(g.person, pr) ? pr.Name : g.person;
        running = {};
        blockOpen = false;
        // A ledger from month 0 prints the opening items as lines. An opening row as well would
        // count them twice, so the balance starts from zero.
        if (q.fromPeriod == 0) return;
        if (stop)
            stop->say(QStringLiteral("正在处理( 科目:") + g.code + QStringLiteral(" 部门:") + m.deptName + QStringLiteral("  个人:") +
                      m.personName + QStringLiteral(" )的期初余额 "));
        // From month 1 the opening is the beginning of month 1; from month 4 it is the end of
        // month 3.
        const int period = q.fromPeriod == 1 ? 1 : q.fromPeriod - 1;
        const Balance b = grPersonBalance(sys, g.code, period, g.dept, g.person, threeCol && q.fromPeriod > 1, q.includeUnposted);
        GrTriple open = q.fromPeriod == 1 ? GrTriple{b.BeginAmt, b.BeginFc, b.BeginQty} : GrTriple{b.EndAmt, b.EndFc, b.EndQty};
        const QString dir = q.fromPeriod == 1 ? b.BeginDir : b.EndDir;
        // A zero opening writes no row; running stays at zero.
        if (!open.isZero()) {
            openingFlag = true;
            QStringList cells = m.blank();
            m.keys(cells, true, true, true);
            cells[mxDigest] = q.fromPeriod == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
            cells[mxDir] = dir;
            cells[mxBal] = grMoney(open.amt);
            cells[mxBalQty] = m.qtyText(open.qty);
            cells[mxBalFc] = grMoney(open.fc);
            cells[mxBalPrice] = m.priceText(m.balancePrice(open));
            // In the print with prices, this cell carries the direction instead of the rate.
            cells[mxBalRate] = printPrice ? dir : m.rateText(m.balanceRate(open, true));
            put(out, cells, BookRowKind::Opening, g);
            // The cells above need the unsigned figures, the sums below the signed ones, so the
            // sign is set between the two.
            if (dir == kGrCredit) open = open.negated();
            running = open;
            totalBal.add(open);
            if (deptSubtotals) deptBal.add(open);
        }
        if (threeCol) {
            // "本年累计" goes on from the sums up to the month before the start. From month 1 there
            // are none, so they are cleared again.
            totalDebit = {b.SumDebit, b.SumDebitFc, b.SumDebitQty};
            totalCredit = {b.SumCredit, b.SumCreditFc, b.SumCreditQty};
            if (q.fromPeriod == 1) totalDebit = totalCredit = {};
        }
    }

    void writeLine(QVector<BookRow>& out, const GrLine& l)
    {
        const GrGroup& g = groups[gi];
        // A block opens with its first line, so a group without lines gets no closing row.
        if (!blockOpen) {
            blockOpen = true;
            blockDebit = blockCredit = {};
            blockBal = running;
            blockPeriod = 0;
        }
        // The line is counted before its cells are filled, so the balance shown is the one after
        // it: 100 debit and a credit of 30 show 70 "借".
        running.add(l.debit);
        running.sub(l.credit);
        m.lastPeriod = l.period;
        QStringList cells = m.blank();
        if (print) {
            // The print takes the full date in the year column, with month and day in two digits
            // beside it; the screen has the date in one cell.
            cells[mxYear] = l.date.toString(QStringLiteral("yyyy.MM.dd"));
            cells[mxMonth] = two(l.date.month());
            cells[mxDate] = two(l.date.day());
        } else {
            cells[mxDate] = l.date.toString(QStringLiteral("yyyy.MM.dd"));
        }
        // Type, "-" and the number; the number alone without a type, nothing without a number.
        if (l.hasNo) {
            // Number 12 of type X becomes "X-0012". Longer numbers are not cut.
            const QString no = QStringLiteral("%1").arg(l.ino, 4, 10, QLatin1Char('0'));
            cells[mxVoucher] = l.csign.isEmpty() ? no : l.csign + QLatin1Char('-') + no;
        }
        m.keys(cells, true, true, true);
        // The asterisk after the digest marks a line not yet posted.
        cells[mxDigest] = l.posted ? l.digest : l.digest + QLatin1Char('*');
        double price = 0;
        if (!m.acc.unit.isEmpty() && (l.debit.qty != 0 || l.credit.qty != 0)) {
            // The price comes from the side that has the quantity; if both have one, the debit
            // side is used.
            const bool d = l.debit.qty != 0;
            const GrTriple& s = d ? l.debit : l.credit;
            price = m.acc.currency.isEmpty() ? grRatio(s.amt.toDouble(), s.qty) : grRatio(s.fc.toDouble(), s.qty);
        }
        cells[mxPrice] = m.priceText(price);
        // This is the rate stored with the line, not one worked out from its amounts.
        cells[mxRate] = m.acc.currency.isEmpty() ? QString() : m.rateText(l.rate);
        m.sums(cells, l.debit, l.credit);
        // Must come after sums(), which has just put the foreign amounts into these cells; this
        // print shows the price there, on the side with the quantity.
        if (printPrice) {
            cells[mxDebitFc] = l.debit.qty != 0 ? m.priceText(price) : QString();
            cells[mxCreditFc] = l.credit.qty != 0 ? m.priceText(price) : QString();
        }
        m.balance(cells, running, true, false, false, true);
        if (printPrice) cells[mxBalRate] = grDirection(running.amt);
        // Identifies the voucher behind the row by account, month, type and number, with the
        // line's own account rather than the group's.
        QVariantMap key{{QStringLiteral("ccode"), l.code}, {QStringLiteral("iperiod"), l.period},
                        {QStringLiteral("csign"), l.csign}, {QStringLiteral("ino_id"), l.ino},
                        {QStringLiteral("dbill_date"), l.date}, {QStringLiteral("posted"), l.posted}};
        put(out, cells, BookRowKind::Line, g, key);
        lineFlag = true;
        // Opening items (month 0) of a three-column ledger count in no month.
        if (!threeCol || l.period != 0) {
            blockDebit.add(l.debit);
            blockCredit.add(l.credit);
            blockBal = running;
        }
        // Also set for month 0, which is how step() knows that such a line closes no month.
        blockPeriod = l.period;
    }

    // The rows that close a block of lines: the month's (three columns) or the group's.
    void endBlock(QVector<BookRow>& out)
    {
        const GrGroup& g = groups[gi];
        blockOpen = false;
        const int period = blockPeriod;
        QStringList cells = m.blank();
        if (threeCol) {
            if (print) {
                cells[mxYear] = monthText(period);
                cells[mxMonth] = two(period);
            } else {
                cells[mxDate] = monthText(period);
            }
        }
        m.keys(cells, true, true, true);
        cells[mxDigest] = threeCol ? QStringLiteral("本月合计") : (personBlocks ? QStringLiteral("个人小计") : QStringLiteral("科目小计"));
        m.sums(cells, blockDebit, blockCredit);
        // A total has no single price, so the cells that hold prices on line rows are emptied.
        if (printPrice) cells[mxDebitFc] = cells[mxCreditFc] = QString();
        m.balance(cells, blockBal, true, false);
        if (printPrice) cells[mxBalRate] = grDirection(blockBal.amt);
        put(out, cells, threeCol ? BookRowKind::MonthTotal : BookRowKind::Total, g, {{QStringLiteral("iperiod"), period}});
        if (threeCol) {
            totalDebit.add(blockDebit);
            totalCredit.add(blockCredit);
            // The balance is replaced and not added, since blockBal already runs through from the
            // opening; the debit and credit sums do build up month by month.
            totalBal = blockBal;
            QStringList y = m.blank();
            if (print) {
                y[mxYear] = monthText(period);
                y[mxMonth] = two(period);
            } else {
                y[mxDate] = monthText(period);
            }
            y[mxDigest] = QStringLiteral("本年累计");
            m.sums(y, totalDebit, totalCredit);
            if (printPrice) y[mxDebitFc] = y[mxCreditFc] = QString();
            // A flat year shows its quantity and foreign balance as the month row above it does.
            m.balance(y, totalBal, true, false);
            if (printPrice) y[mxBalRate] = grDirection(totalBal.amt);
            put(out, y, BookRowKind::YearTotal, g, {{QStringLiteral("iperiod"), period}});
            return;
        }
        if (deptSubtotals) {
            // The opening was added to deptBal in startGroup, so only the movement is added here:
            // opening 100, debit 50 and credit 30 give 120. The grand total below works the same
            // way.
            deptDebit.add(blockDebit);
            deptCredit.add(blockCredit);
            deptBal.add(blockDebit);
            deptBal.sub(blockCredit);
        }
        totalDebit.add(blockDebit);
        totalCredit.add(blockCredit);
        totalBal.add(blockDebit);
        totalBal.sub(blockCredit);
    }

    // Department subtotal at a change of department.
    void endGroup(QVector<BookRow>& out)
    {
        // A ledger without a line in its months shows openings alone, without subtotals or grand
        // total.
        if (!deptSubtotals || !anyLines) return;
        const bool more = haveGroup(gi + 1); // may read groups: g taken after
        const GrGroup& g = groups[gi];
        // Between departments the subtotal is due at once. After the last group it is written if
        // something was printed since the previous one. This relies on a department's groups being
        // adjacent, which the ledger order gives within one account.
        if ((more && groups[gi + 1].dept != g.dept) || (!more && (openingFlag || lineFlag))) {
            QStringList cells = m.blank();
            m.keys(cells, false, true, false);
            cells[mxDigest] = QStringLiteral("部门小计");
            m.sums(cells, deptDebit, deptCredit);
            m.balance(cells, deptBal, false, false);
            put(out, cells, BookRowKind::Total, g);
            // Cleared for the next department; otherwise its subtotal would contain this one.
            deptDebit = deptCredit = deptBal = {};
            openingFlag = lineFlag = false;
        }
    }

    void finish(QVector<BookRow>& out)
    {
        done = true;
        cursor.reset();
        // Lines are used up group by group in the same order. One left over means that the two
        // reads disagree, and an exception is raised rather than printing a total that lacks it.
        if (next) throw std::runtime_error("personal ledger: a line outside the groups read");
        if (threeCol || !anyLines) return;
        QStringList cells = m.blank();
        cells[mxDigest] = QStringLiteral("合计");
        // A grGr ledger runs over several accounts, whose currencies and units may differ, so its
        // grand total shows amounts alone.
        m.sums(cells, totalDebit, totalCredit, !personBlocks);
        m.balance(cells, totalBal, false, false, !personBlocks);
        put(out, cells, BookRowKind::Total, lastGroup);
    }

    // One step of the writing: a group's opening, a line with what closes it, or a group's end.
    void step(QVector<BookRow>& out)
    {
        // A call may add no row or up to three: in three columns, the last line of a month brings
        // its month and year rows with it.
        if (!inGroup) {
            if (!haveGroup(gi)) {
                finish(out);
                return;
            }
            startGroup(out);
            inGroup = true;
            return;
        }
        if (nextInGroup()) {
            // The line is moved out before readNext() overwrites it. The next one must be known
            // before the month check below, which closes a month when no line or a line of another
            // month follows.
            const GrLine l = std::move(*next);
            readNext();
            writeLine(out, l);
            if (threeCol && blockPeriod != 0 && (!next || next->period != blockPeriod)) endBlock(out);
            return;
        }
        if (blockOpen) {
            // Three columns: lines of month 0 alone close nothing.
            if (threeCol) {
                done = true;
                cursor.reset();
                return;
            }
            endBlock(out);
        }
        // The subtotal check needs gi still on the finished group, so gi moves on afterwards.
        endGroup(out);
        inGroup = false;
        ++gi;
    }
};

GrMxRun::GrMxRun(SysObject& sys, const GrMxQuery& query) : d(std::make_unique<Impl>(sys, query))
{
    const GrMxQuery& q = d->q;
    if (q.kind < grKm || q.kind > grSl) throw std::invalid_argument("unknown personal ledger kind");
    // Month 0 is allowed and stands for the opening items; a single month has both ends equal.
    if (q.fromPeriod < 0 || q.fromPeriod > 12 || q.toPeriod < 0 || q.toPeriod > 12 || q.fromPeriod > q.toPeriod)
        throw std::invalid_argument("bad period range");
    d->threeCol = q.kind == grSl;
    d->deptSubtotals = q.kind == grKm;
    d->personBlocks = q.kind != grGr;
    d->account = q.account.trimmed();
    // A grGr ledger skips this check, as it names no account to look up.
    d->prefix = q.kind != grGr && !sys.KmField(d->account, 29).toBool();
    d->print = q.printLayout;
    d->printPrice = q.printLayout && q.priceInForeign;

    // Groups: every key with lines up to the end month, in the order the lines come; read as
    // the ledger is written (a three-column ledger has its one).
    if (d->threeCol) {
        // If the books hold voucher lines at all, the one group exists even when none are its own,
        // so its opening balance can still appear. Without them the ledger stays empty.
        if (GrHasVoucherLines(sys)) d->groups.append({d->account, q.dept.trimmed(), q.person.trimmed()});
        d->groupsDone = true;
    }
    if (q.digest)
        for (const QString& col : grLineColumns(true).split(QLatin1Char(','))) d->digestCols << col.trimmed();
}

GrMxRun::~GrMxRun() = default;

// Appends to out and returns true while more may follow. The count is a target and not a limit: a
// step's rows are kept together, so a few more than n can arrive.
bool GrMxRun::fetch(QVector<BookRow>& out, int n, BookStop* stop)
{
    const qsizetype target = out.size() + std::max(1, n);
    d->stop = stop;
    if (d->firstFetch && !d->done && d->haveGroup(0)) {
        // The lines of this screen and the one read ahead, in one short read.
        d->openLines(std::max(1, n) + 2);
        d->readNext();
        // Settled before the first step, because endGroup and finish decide by it whether totals
        // are due.
        d->anyLines = d->next.has_value();
    }
    while (!d->done && out.size() < target) {
        if (stop && stop->stopped()) {
            // Setting done makes later fetches return false without adding rows. What was written
            // so far stays, without closing totals, and complete() reports false.
            d->stopped = d->done = true;
            d->cursor.reset();
            break;
        }
        d->step(out);
    }
    // From here haveGroup reads all remaining groups in one go instead of one at a time.
    d->firstFetch = false;
    // The pointer belongs to the caller and is not kept beyond the call.
    d->stop = nullptr;
    return !d->done;
}

bool GrMxRun::complete() const { return d->done && !d->stopped; }

// Runs the same streamed ledger to its end. After a stop the rows returned are partial, and this
// function does not report it.
QVector<BookRow> GrMxRows(SysObject& sys, const GrMxQuery& q, BookStop* stop)
{
    GrMxRun run(sys, q);
    QVector<BookRow> rows;
    while (run.fetch(rows, 4096, stop)) {
    }
    return rows;
}

// ---- three-column balance ----

BookLayout GrSlYeLayout(SysObject& sys, PageStyle style)
{
    FzRestoreArgs a;
    a.kind = 2;
    a.pageStyle = pageStyleText(style);
    a.langId = sys.LangId();
    a.loginYear = sys.LoginInfo().Year;
    a.widths = BookColWidths::fromSession(sys);
    return RestoreFzGridHead(a);
}

QVector<BookRow> GrSlYeRows(SysObject& sys, const QString& account, const QString& dept, const QString& person,
                            bool includeUnposted, const GrRights& rights)
{
    const QString a = account.trimmed(), d = dept.trimmed(), p = person.trimmed();
    if (a.isEmpty()) throw std::invalid_argument("no account");
    QVector<BookRow> rows;
    // Without the right to the account, the department or the person the result is empty, without
    // even the opening row.
    if (rights.any()) {
        // Nothing of what the operator may not read.
        DataAuth auth;
        auth.Init(sys.AccConn(), sys.CurUser().Id, sys.CurUser().IsMaster);
        if ((rights.code && !auth.HasRight(QStringLiteral("code"), a)) || (rights.dept && !auth.HasRight(QStringLiteral("department"), d)) ||
            (rights.person && !auth.HasRight(QStringLiteral("person"), p)))
            return rows;
    }
    // A default query that serves to construct the row maker; no ledger is run from it.
    GrMxQuery q;
    GrRowMaker m(sys, q);
    m.acc = grAccountOf(sys, a);
    auto cellsOf = [&](const QStringList& mx) {
        // The 26 detail columns onto the 15 of the three-column layout.
        QStringList c(15);
        // Columns 0 and 14 stay empty here and are filled for month rows below.
        c[3] = mx[mxDigest];
        c[4] = mx[mxDebitQty]; c[5] = mx[mxDebitFc]; c[6] = mx[mxDebit];
        c[7] = mx[mxCreditQty]; c[8] = mx[mxCreditFc]; c[9] = mx[mxCredit];
        c[10] = mx[mxDir];
        c[11] = mx[mxBalQty]; c[12] = mx[mxBalFc]; c[13] = mx[mxBal];
        return c;
    };
    const Balance open = grPersonBalance(sys, a, 1, d, p, false, includeUnposted);
    GrTriple bal{open.BeginAmt, open.BeginFc, open.BeginQty};
    // From here on bal is signed, so that each month's debit can be added and its credit
    // subtracted.
    if (open.BeginDir == kGrCredit) bal = bal.negated();
    {
        QStringList mx = m.blank();
        mx[mxDigest] = QStringLiteral("上年结转");
        // Unlike the streamed ledger, a zero opening is written too, with direction "平".
        m.balance(mx, bal, false, true);
        BookRow r;
        r.cells = cellsOf(mx);
        r.kind = BookRowKind::Opening;
        rows.append(r);
    }
    GrTriple yd, yc;
    for (int period = 1; period <= 12; ++period) {
        const Balance b = grPersonBalance(sys, a, period, d, p, false, includeUnposted);
        const GrTriple md{b.DebitAmt, b.DebitFc, b.DebitQty}, mc{b.CreditAmt, b.CreditFc, b.CreditQty};
        // A month without movement on either side gives no rows; the balance and the year sums
        // carry over it unchanged.
        if (md.isZero() && mc.isZero()) continue;
        m.lastPeriod = period;
        bal.add(md);
        bal.sub(mc);
        yd.add(md);
        yc.add(mc);
        // Both rows show the same closing balance; they differ in the sums, of the month or since
        // month 1.
        for (int k = 0; k < 2; ++k) {
            QStringList mx = m.blank();
            mx[mxDigest] = k == 0 ? QStringLiteral("本月合计") : QStringLiteral("本年累计");
            m.sums(mx, k == 0 ? md : yd, k == 0 ? mc : yc);
            m.balance(mx, bal, false, false);
            BookRow r;
            r.cells = cellsOf(mx);
            // March appears as "03" in the first column and as "3" in the last.
            r.cells[0] = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
            r.cells[14] = QString::number(period);
            r.kind = k == 0 ? BookRowKind::MonthTotal : BookRowKind::YearTotal;
            r.key.insert(QStringLiteral("iperiod"), period);
            rows.append(r);
        }
    }
    return rows;
}

// ---- balance tables ----

FzYeResult GrYeRows(SysObject& sys, const FzYeQuery& q, const GrRights& rights, BookStop* stop)
{
    // The table is filled in full and narrowed afterwards, so its own total still counts rows the
    // operator may not see and has to be rebuilt below.
    FzYeResult r = FillFzYeRows(sys, q, stop);
    if (!rights.any()) return r;
    // Which key columns carry what: kind 1 department k0, person k2; kind 2 person k0; kind 3 account k0.
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, sys.CurUser().IsMaster);
    auto readable = [&](const FzYeRow& row) {
        switch (q.kind) {
        case fzDeptPerson:
            return (!rights.dept || auth.HasRight(QStringLiteral("department"), row.keys.value(0))) &&
                   (!rights.person || auth.HasRight(QStringLiteral("person"), row.keys.value(2)));
        case fzPersonOfDept:
            return (!rights.dept || auth.HasRight(QStringLiteral("department"), q.dept)) &&
                   (!rights.person || auth.HasRight(QStringLiteral("person"), row.keys.value(0)));
        case fzCodeOfPerson:
            return (!rights.code || auth.HasRight(QStringLiteral("code"), row.keys.value(0))) &&
                   (!rights.dept || auth.HasRight(QStringLiteral("department"), q.dept)) &&
                   (!rights.person || auth.HasRight(QStringLiteral("person"), q.person));
        // Kinds without a rule here pass unfiltered.
        default: return true;
        }
    };
    FzYeResult out;
    out.caption = r.caption;
    FzYeRow total;
    bool hadTotal = false;
    for (const FzYeRow& row : r.rows) {
        if (row.total) {
            // Only the keys of the total row are taken over; its figures are summed anew from the
            // rows that remain.
            total.keys = row.keys;
            total.total = true;
            hadTotal = true;
            continue;
        }
        if (!readable(row)) continue;
        out.rows.append(row);
        total.f.add(row.f);
    }
    // The total goes last and appears only if the full table had one. If no row is readable, it
    // stands alone with nothing added to it.
    if (hadTotal) out.rows.append(total);
    return out;
}

bool GrHasEntries(SysObject& sys, const QString& account, const QString& dept, const QString& person, bool includeUnposted)
{
    DbConnection& db = *sys.AccConn();
    // Both queries below share this condition and its values, so it may name only columns that
    // both tables have. The posting and iflag conditions are added to the voucher query alone.
    QString where = QStringLiteral(" WHERE cperson_id IS NOT NULL");
    QVariantList params;
    if (!account.trimmed().isEmpty()) where += QStringLiteral(" AND ") + grAccountCond(sys, account, QStringLiteral("ccode"), params);
    if (!dept.trimmed().isEmpty()) {
        where += QStringLiteral(" AND cdept_id = ?");
        params << dept.trimmed();
    }
    if (!person.trimmed().isEmpty()) {
        where += QStringLiteral(" AND cperson_id = ?");
        params << person.trimmed();
    }
    const QString posted = includeUnposted ? QString() : QStringLiteral(" AND ibook = 1");
    if (db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch%1 AND (iflag IS NULL OR iflag = 2)%2 LIMIT 1").arg(where, posted), params).isValid())
        return true;
    // Without a matching voucher line, a balance record with a non-zero figure still counts as an
    // entry, so a person with nothing but an opening balance is found.
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accass%1 AND (mb <> 0 OR md <> 0 OR mc <> 0 OR mb_f <> 0 OR nb_s <> 0) LIMIT 1").arg(where),
                     params)
        .isValid();
}

bool GrHasVoucherLines(SysObject& sys)
{
    // The inner LIMIT keeps the count at 0 or 1, so a long voucher table is not counted through.
    return sys.AccConn()->scalar(QStringLiteral("SELECT count(*) FROM (SELECT i_id FROM GL_accvouch LIMIT 1) t")).toInt() > 0;
}

QStringList GrAccounts(SysObject& sys, bool lastGradeOnly)
{
    QStringList out;
    QVariantList params;
    QString sql = QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bperson = 1");
    if (lastGradeOnly) sql += QStringLiteral(" AND bend = 1");
    GrRights rights = GrRights::fromSession(sys);
    // The account table is filtered by account code alone, so the rights on departments and
    // persons are dropped.
    rights.dept.reset();
    rights.person.reset();
    sql += rights.condition(QStringLiteral("ccode"), {}, {}, params);
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql + QStringLiteral(" ORDER BY ccode"), params);
    // Each entry is the code, a space and the name, in code order; a name may contain spaces
    // itself, so the first space is the one that separates.
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name"));
    return out;
}

} // namespace gl::books::personal

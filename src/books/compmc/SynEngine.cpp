/*
 * Turns a definition and a query condition into the rows of the ledger. BuildSynGrid assigns the
 * columns and notes their numbers in the definition, so it has to run before a SynRun is built.
 * The first fetch writes the opening and starts the voucher query; each line then goes through
 * placeLine, which moves the balances and fills at most one item, and closeMonth adds total rows
 * when the period changes. They share one State with running, month and cumulative figures, which
 * is right only while lines arrive in period order.
 */
#include "books/compmc/SynEngine.h"

#include "books/chrono/XszEngine.h"
#include "books/frame/BookRowText.h"
#include "books/ledger/ZzEngine.h"
#include "common/formula/Formula.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/db/TextBytes.h"
#include "platform/session/SysObject.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace gl::books::compmc {

namespace {

constexpr int kSynLeft = 0x0001 | 0x0080, kSynCentre = 0x0004 | 0x0080, kSynRight = 0x0002 | 0x0080;
constexpr int kSynWhite = 0xFFFFFF;
constexpr int kSynText = 10, kSynMoney = 5, kSynNumber = 7, kSynDate = 8, kSynInt = 3;

// Columns of the line query, in select order.
enum SynLineField {
    // SynLineReader reads by position, so this order has to match kSynLineSelect exactly.
    // lfDefine1 is the first of sixteen user item columns, so item n stands at lfDefine1 + n - 1.
    lfPeriod, lfSign, lfNo, lfDate, lfBook, lfDigest, lfCode, lfMd, lfMc, lfMdF, lfMcF, lfNdS, lfNcS, lfRate, lfSettle,
    lfNid, lfDtDate, lfName, lfDept, lfPerson, lfItem, lfCus, lfSup, lfDefine1
};
const char* const kSynLineSelect =
    "iperiod, csign, ino_id, dbill_date, ibook, cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, csettle, cn_id,"
    " dt_date, cname, cdept_id, cperson_id, citem_id, ccus_id, csup_id";

// The select list with the user-defined items nothing reads left as NULL.
QString synLineSelect(const std::array<bool, 16>& used)
{
    QString out = QString::fromLatin1(kSynLineSelect);
    // An unused item becomes NULL and is not left out, which keeps the positions after it
    // unchanged.
    for (int n = 1; n <= 16; ++n) out += used[n - 1] ? QStringLiteral(", cDefine%1").arg(n) : QStringLiteral(", NULL");
    return out;
}

QDate synDateOf(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString();
    // "yyyy-mm-dd" as SQLite keeps it, read without the general parser.
    if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        auto num = [&](int from, int len) {
            int n = 0;
            for (int i = from; i < from + len; ++i) {
                const int d = t[i].unicode() - '0';
                if (d < 0 || d > 9) return -1;
                n = n * 10 + d;
            }
            return n;
        };
        const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
        // QDate does not accept an impossible day such as month 13 and becomes invalid, so callers
        // have to expect an invalid date even for well-formed text.
        if (y > 0 && m > 0 && d > 0) return QDate(y, m, d);
    }
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// A voucher number padded to four digits ("0042").
QString synNoText(int no)
{
    // The digit buffer below holds eight digits, so longer and negative numbers take the general
    // formatter.
    if (no < 0 || no > 99999999) return QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
    char16_t d[8];
    int n = 0;
    // Digits come out lowest first and are reversed below: 42 gives 2, 4, 0, 0 and then "0042".
    // The n < 4 test does the padding, and it makes 0 come out as "0000". Longer numbers keep
    // their digits.
    for (int v = no; v || n < 4; v /= 10) d[n++] = char16_t(u'0' + v % 10);
    QString t(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) t[i] = QChar(d[n - 1 - i]);
    return t;
}

// "01" .. "31".
const QString& synTwoDigits(int n)
{
    // Built once, so a date cell shares a ready text. Numbers outside 0 to 31 give an empty text
    // and not an error.
    static const QStringList texts = [] {
        QStringList l;
        for (int i = 0; i <= 31; ++i) l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QString none;
    return n >= 0 && n <= 31 ? texts[n] : none;
}

QString synGrouped(double v, int decimals)
{
    // Only an exact zero is blank; 0.001 with two decimals still shows as 0.00.
    if (v == 0) return QString();
    static const QLocale loc = [] {
        QLocale l(QLocale::C);
        // The C locale leaves out group separators by default. Clearing the options brings them
        // back, so 1234.5 with two decimals reads 1,234.50.
        l.setNumberOptions({});
        return l;
    }();
    return loc.toString(v, 'f', decimals);
}

// Two decimals with grouping, empty when it rounds to 0 (one allocation a cell).
QString synAmount(Money m) { return FormatJe(m.rounded(2)); }
// Month and cumulative item figures: blank below a cent.
QString synSumAmount(Money m) { return m.abs() < Money::fromRaw(100) ? QString() : synAmount(m); }

// Balances are signed with debit positive: 300 gives 借, -300 gives 贷 and zero gives 平. Cells then
// show the figure without its sign next to this text.
QString synDirText(Money amt)
{
    if (amt.isZero()) return QStringLiteral("平");
    return amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
}

// Amount, quantity and foreign amount that always move together, so a balance or total cannot pick
// up one and miss the others.
struct SynFig {
    Money amt;
    double qty = 0;
    Money fc;
    void add(const SynFig& o)
    {
        amt += o.amt;
        qty += o.qty;
        fc += o.fc;
    }
};

// The lines, read typed straight from the database library: no value object per column,
// the account's code not decoded again while it repeats. Values read as the kit's values
// read: texts untrimmed, NULL numbers as 0, a user item's text as its value's text.
class SynLineReader {
public:
    SynLineReader(DbConnection& c, const QString& sql, const QVariantList& params) : r_(c, sql, params, 10000) {}
    bool next() { return r_.next(); }
    bool isNull(int f) const { return r_.isNull(f); }
    QString text(int f) const { return r_.isNull(f) ? QString() : QString::fromUtf8(r_.utf8(f)); }
    // Compares raw bytes first and decodes only when the code changes. The reference points to the
    // reader's own text, which a later call may replace, so placeLine keeps a copy.
    const QString& code(int f)
    {
        const QByteArrayView v = r_.utf8(f);
        if (codeText_.isNull() || v != QByteArrayView(codeBytes_)) {
            codeBytes_ = v.toByteArray();
            codeText_ = r_.isNull(f) ? QString() : QString::fromUtf8(v);
        }
        return codeText_;
    }
    int integer(int f) const { return int(r_.int64(f)); }
    // The integer in the column is taken as Money's raw unit without scaling.
    Money money(int f) const { return Money::fromRaw(r_.int64(f)); }
    double real(int f) const { return r_.real(f); }
    QDate date(int f) const
    {
        if (r_.isNull(f)) return QDate();
        // "yyyy-mm-dd..." read from the bytes; anything else as the text reads.
        const QByteArrayView v = r_.utf8(f);
        if (v.size() >= 10 && v[4] == '-' && v[7] == '-') {
            auto num = [&](int from, int len) {
                int n = 0;
                for (int i = from; i < from + len; ++i) {
                    const int d = v[i] - '0';
                    if (d < 0 || d > 9) return -1;
                    n = n * 10 + d;
                }
                return n;
            };
            const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
            if (y > 0 && m > 0 && d > 0) return QDate(y, m, d);
        }
        return synDateOf(QVariant(text(f)));
    }
    // User item n (1-16): a number for the decimal items 7 and 16, else its text.
    QVariant define(int f, int n) const
    {
        if (r_.isNull(f)) return QVariant();
        // These two stay numeric because placeLine tests them for zero; the date items 4 and 6
        // arrive as text and go through synDateOf.
        if (n == 7 || n == 16) return QVariant(r_.real(f));
        return QVariant(text(f));
    }

private:
    RowStream r_;
    QByteArray codeBytes_;
    QString codeText_;
};

} // namespace

// Settings of one account that decide what a line shows: unit price, exchange rate with its
// decimals, and which user items join the digest. Looked up once per code.
struct SynRun::Account {
    bool hasUnit = false, hasCur = false;
    int rateDec = 0;
    std::array<bool, 16> define{};
};

// Everything that carries over from one fetch call to the next, so a ledger can be read in
// portions without losing its balances or its place in the query.
struct SynRun::State {
    struct Group {
        // run is the signed balance after the latest line. snap is the copy of it that total rows
        // and calculated columns read.
        SynFig run, snap;
        // Side totals of the current month and since the start of the year. closeMonth adds the
        // month to the cumulative pair.
        Money monthJf, monthDf, cumJf, cumDf;
    };
    QVector<Group> g;
    QVector<SynFig> month, cum;          // per item
    std::unique_ptr<SynLineReader> q;
    bool started = false;
    // 13 means that no line has been read yet; closeMonth writes no totals in that state.
    int period = 13;
    QString monthTail;
    // Set when a line row has been written since the last totals, so a month without visible lines
    // gets no total rows.
    bool added = false;
    QList<int> gradeLens;                // cumulative code length per grade
    // Item positions by account code, in definition order. matchItem takes the first that fits, so
    // this order decides between items on the same account.
    QHash<QString, QVector<int>> itemsByCode;
    QHash<QString, Account> accounts;
    int qtyDec = 2, priceDec = 2;
    BookRow blank;
    QStringList work; // the texts of the line row being written
    std::array<bool, 16> defineUsed{}; // shown as a column or matched by a group
    QList<QPair<QString, AuthSubQuery>> rights; // the operator's rights on line columns
};

// The position is the item number minus one. An item without a name of its own gets the numbered
// default caption, so no heading is blank.
std::array<QString, 16> SynDefCaptions(SysObject& sys)
{
    std::array<QString, 16> out;
    for (int n = 1; n <= 16; ++n) {
        UserDefRec r;
        if (sys.GetUserDefItem(QStringLiteral("cDefine%1").arg(n), r) && r.Found && !r.Name.isEmpty())
            out[n - 1] = r.Name;
        else
            out[n - 1] = QStringLiteral("自定义项%1").arg(n);
    }
    return out;
}

// Columns that are not wanted get width 0 and are still added, so the row code can write them
// without asking. month to rate form a fixed block of 22 columns that placeLine addresses by
// constants, so their order must not change; the groups start at column 22. Column 0 is the month,
// which is why 0 can mean "no column" in the definition.
BookLayout BuildSynGrid(SynDef& def, int year, const std::array<QString, 16>& defCaptions)
{
    BookLayout l;
    const QString yearText = QString::number(year) + QStringLiteral("年");
    l.add(QStringLiteral("month"), yearText, QStringLiteral("月"), 420, kSynCentre, kSynText);
    l.add(QStringLiteral("day"), yearText, QStringLiteral("日"), 420, kSynCentre, kSynText);
    l.add(QStringLiteral("pzid"), QString(), QStringLiteral("凭证号数"), 1400, kSynLeft, kSynText);
    l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2800, kSynLeft, kSynText);
    for (int n = 1; n <= 16; ++n) {
        int kind = kSynText;
        if (n == 4 || n == 6) kind = kSynDate;
        else if (n == 5) kind = kSynInt;
        else if (n == 7 || n == 15 || n == 16) kind = kSynNumber;
        // Whether the item is shown affects only the width. Its value may still be read for
        // matching or for the digest.
        l.add(QStringLiteral("def%1").arg(n), QString(), defCaptions[n - 1], def.defShown[n - 1] ? 1000 : 0, kSynLeft, kind);
    }
    bool anyQty = false, anyFc = false;
    for (const SynItem& it : def.items) {
        anyQty = anyQty || it.is_f == 1 || it.is_f == 3;
        anyFc = anyFc || it.is_f == 2 || it.is_f == 3;
    }
    l.add(QStringLiteral("price"), QString(), QStringLiteral("单价"), anyQty ? 1100 : 0, kSynRight, kSynNumber);
    l.add(QStringLiteral("rate"), QString(), QStringLiteral("汇率"), anyFc ? 900 : 0, kSynRight, kSynNumber);

    for (SynGroup& g : def.groups) {
        // The definition may carry numbers from an earlier layout, and a side without items does
        // not set its own, so old values have to go first.
        g.iJfCol = g.iDfCol = g.iFxCol = g.iJeCol = g.iSlCol = g.iWbCol = g.iHlCol = g.iDjCol = 0;
        QVector<int> debit, credit;
        bool q = false, f = false;
        for (int i : def.itemsOf(g.iGroupNum)) {
            (def.items[i].bd_c ? debit : credit) << i;
            q = q || def.items[i].is_f == 1 || def.items[i].is_f == 3;
            f = f || def.items[i].is_f == 2 || def.items[i].is_f == 3;
        }
        const QString tag = QStringLiteral("g%1").arg(g.iGroupNum);
        // Lays out one side as a total followed by quantity, foreign amount and amount of each
        // item. If group 1 starts at column 22 with debit items A and B, the total is 22, A takes
        // 23 to 25 and B takes 26 to 28. Calling it for debit first keeps debit columns on the
        // left.
        auto side = [&](const QVector<int>& list, bool isDebit) {
            if (list.isEmpty()) return;
            const QString upper = g.cSubName + (isDebit ? QStringLiteral(" 借方") : QStringLiteral(" 贷方"));
            (isDebit ? g.iJfCol : g.iDfCol) = l.count();
            // With a single item the total would repeat the item's amount, so the column is hidden
            // by width 0 but still filled.
            l.add(tag + (isDebit ? QStringLiteral("jf") : QStringLiteral("df")), upper, QStringLiteral("合计"),
                  list.size() == 1 ? 0 : 1600, kSynRight, kSynMoney);
            for (int i : list) {
                SynItem& it = def.items[i];
                const QString key = QStringLiteral("i%1_").arg(i);
                it.iSlCol = l.count();
                l.add(key + QStringLiteral("sl"), upper, it.cNames + QStringLiteral("数量"), it.is_f == 1 || it.is_f == 3 ? 1200 : 0,
                      kSynRight, kSynNumber);
                it.iWbCol = l.count();
                l.add(key + QStringLiteral("wb"), upper, it.cNames + QStringLiteral("外币"), it.is_f == 2 || it.is_f == 3 ? 1400 : 0,
                      kSynRight, kSynMoney);
                it.iJeCol = l.count();
                l.add(key + QStringLiteral("je"), upper, it.cNames, 1600, kSynRight, kSynMoney);
            }
        };
        side(debit, true);
        side(credit, false);
        // Without a balance these column numbers stay 0, so the row code has to test bYe before it
        // writes them. In the example above they would be 29 to 34.
        if (g.bYe) {
            const QString upper = g.cSubName + QStringLiteral(" 余额");
            g.iFxCol = l.count();
            l.add(tag + QStringLiteral("fx"), upper, QStringLiteral("方向"), 420, kSynCentre, kSynText);
            g.iSlCol = l.count();
            l.add(tag + QStringLiteral("sl"), upper, QStringLiteral("数量"), q ? 1200 : 0, kSynRight, kSynNumber);
            g.iDjCol = l.count();
            l.add(tag + QStringLiteral("dj"), upper, QStringLiteral("单价"), 0, kSynRight, kSynNumber);
            g.iWbCol = l.count();
            l.add(tag + QStringLiteral("wb"), upper, QStringLiteral("外币"), f ? 1400 : 0, kSynRight, kSynMoney);
            g.iHlCol = l.count();
            l.add(tag + QStringLiteral("hl"), upper, QStringLiteral("汇率"), 0, kSynRight, kSynNumber);
            g.iJeCol = l.count();
            l.add(tag + QStringLiteral("je"), upper, q || f ? QStringLiteral("金额") : QStringLiteral("余额"), 1600, kSynRight,
                  kSynMoney);
        }
    }
    for (SynGroup& c : def.calcs) {
        // A calculated column is a single cell, filled by fillCalcs in total rows only; line and
        // opening rows leave it blank.
        c.iJeCol = l.count();
        l.add(QStringLiteral("c%1").arg(c.iGroupNum), QString(), c.cSubName, 1600, kSynRight, kSynMoney);
    }
    l.fixedCols = 4;
    return l;
}

// Checks everything that can be refused before a line is read, and throws std::invalid_argument
// with the message for the user. The definition has to be laid out already; the run works on its
// own copy, because openings changes it.
SynRun::SynRun(SysObject& sys, const SynDef& def, const SynCond& cond) : sys_(sys), def_(def), cond_(cond)
{
    const QString why = CheckSynDef(def_);
    if (!why.isEmpty()) throw std::invalid_argument(why.toStdString());
    if (cond_.startMon < 1 || cond_.endMon > 12 || cond_.startMon > cond_.endMon)
        throw std::invalid_argument("起止月份不正确！");
    st_ = std::make_unique<State>();
    int last = synFirstGroupCol;
    for (const SynGroup& g : def_.groups) last = std::max({last, g.iJfCol, g.iDfCol, g.iJeCol});
    for (const SynItem& it : def_.items) last = std::max(last, it.iJeCol);
    for (const SynGroup& c : def_.calcs) last = std::max(last, c.iJeCol);
    // Column 0 belongs to the month, so a first item at 0 shows that BuildSynGrid has not run.
    if (def_.items.isEmpty() || def_.items.first().iJeCol == 0) throw std::invalid_argument("综合多栏账尚未排列栏目！");
    // Rows are as wide as the rightmost column the definition uses, so a new kind of column has to
    // join the search above or writing to it would pass the end of the row.
    cols_ = last + 1;
    st_->g.resize(def_.groups.size());
    st_->month.resize(def_.items.size());
    st_->cum.resize(def_.items.size());
    for (int i = 0; i < sys_.MaxGrade(); ++i) st_->gradeLens << sys_.GradeLen(i);
    for (int i = 0; i < def_.items.size(); ++i) st_->itemsByCode[def_.items[i].cCodes] << i;
    st_->rights = chrono::XszSessionRights(sys_, cond_.cItemClass);
    for (int n = 0; n < 16; ++n) st_->defineUsed[n] = def_.defShown[n];
    // Matching by a user item needs its value even when its column is hidden. The number in the
    // code is used directly, so "08" marks position 7.
    for (const SynGroup& g : def_.groups)
        if (SynDefIndex(g.cDef) > 0) st_->defineUsed[g.cDef.toInt() - 1] = true;
    // Items some account records go into the digest.
    {
        const QStringList codeCols = sys_.AccConn()->columns(QStringLiteral("code"));
        QStringList maxes;
        QList<int> nums;
        for (int n = 1; n <= 16; ++n)
            if (codeCols.contains(QStringLiteral("bcdefine%1").arg(n), Qt::CaseInsensitive)) {
                maxes << QStringLiteral("max(bcdefine%1)").arg(n);
                nums << n;
            }
        // max() over the whole account table tells whether at least one account records the item.
        // Items whose column does not exist in this database were left out of the list above.
        if (!maxes.isEmpty()) {
            DbRecordset rs = sys_.AccConn()->OpenRecordset(QStringLiteral("SELECT ") + maxes.join(QStringLiteral(", ")) +
                                                           QStringLiteral(" FROM code"));
            if (!rs.Eof())
                for (int i = 0; i < nums.size(); ++i)
                    if (rs.value(i).toInt() != 0) st_->defineUsed[nums[i] - 1] = true;
        }
    }
    st_->qtyDec = sys_.AccInfo().QtyDecimals;
    st_->priceDec = sys_.AccInfo().PriceDecimals;
}

SynRun::~SynRun() = default;

// Builds the statement and its values side by side, so each value has to be appended in the order
// of its question mark. It needs no run state. An empty select reads all the user items.
void SynRun::lineStatement(const SynDef& def, const SynCond& cond, QString& sql, QVariantList& params, const QString& select)
{
    std::array<bool, 16> all;
    all.fill(true);
    sql = QStringLiteral("SELECT ") + (select.isEmpty() ? synLineSelect(all) : select) +
          QStringLiteral(" FROM GL_accvouch WHERE iperiod >= ? AND iperiod <= ? AND (iflag = 2 OR iflag IS NULL)");
    params = {cond.startMon, cond.endMon};
    // Without isVouch only posted lines are read; with it the unposted ones come too and are
    // marked by placeLine.
    if (!cond.isVouch) sql += QStringLiteral(" AND ibook = 1");
    // Lines under any item's account: the shortest prefixes cover the rest.
    QStringList codes;
    for (const SynItem& it : def.items) codes << it.cCodes;
    // Sorting puts a code right before the codes that extend it, so comparing with the last kept
    // prefix is enough. 1001, 100101 and 1002 leave 1001 and 1002.
    std::sort(codes.begin(), codes.end());
    QStringList prefixes;
    for (const QString& c : codes)
        if (prefixes.isEmpty() || !c.startsWith(prefixes.last())) prefixes << c;
    QStringList ors;
    for (const QString& p : prefixes) {
        ors << QStringLiteral("ccode LIKE ? ESCAPE '!'");
        params << likeEscape(p) + QLatin1Char('%');
    }
    // Without prefixes the condition is false, so the query returns nothing and not the whole
    // voucher table.
    sql += QStringLiteral(" AND (") + (ors.isEmpty() ? QStringLiteral("1 = 0") : ors.join(QStringLiteral(" OR "))) +
           QStringLiteral(")");
    const QString& kind = cond.cAssType;
    if (!cond.cAssCode.isEmpty()) {
        if (kind == QStringLiteral("部门核算")) {
            // A department takes its sub-departments through the prefix, but lines that also name
            // a person are left out. The other kinds compare the code exactly.
            sql += QStringLiteral(" AND cdept_id LIKE ? ESCAPE '!' AND cperson_id IS NULL");
            params << likeEscape(cond.cAssCode) + QLatin1Char('%');
        } else if (kind == QStringLiteral("项目核算")) {
            sql += QStringLiteral(" AND citem_id = ? AND citem_class = ?");
            params << cond.cAssCode << cond.cItemClass;
        } else if (kind == QStringLiteral("个人往来")) {
            sql += QStringLiteral(" AND cperson_id = ?");
            params << cond.cAssCode;
        } else if (kind == QStringLiteral("客户往来")) {
            sql += QStringLiteral(" AND ccus_id = ?");
            params << cond.cAssCode;
        } else if (kind == QStringLiteral("供应商往来")) {
            sql += QStringLiteral(" AND csup_id = ?");
            params << cond.cAssCode;
        }
    } else {
        // The auxiliary codes the items name, when any.
        QStringList list;
        for (const SynItem& it : def.items)
            if (!it.cAss_Code.isEmpty()) list << it.cAss_Code;
        QString field;
        if (kind == QStringLiteral("项目核算")) field = QStringLiteral("citem_id");
        else if (kind == QStringLiteral("个人往来")) field = QStringLiteral("cperson_id");
        else if (kind == QStringLiteral("部门核算")) field = QStringLiteral("cdept_id");
        else if (kind == QStringLiteral("客户往来")) field = QStringLiteral("ccus_id");
        else if (kind == QStringLiteral("供应商往来")) field = QStringLiteral("csup_id");
        // One item that names a code is enough to limit the whole query to the named codes; when
        // none does, lines of any code are read.
        if (!list.isEmpty() && !field.isEmpty()) {
            QStringList marks;
            for (const QString& v : list) {
                marks << QStringLiteral("?");
                params << v;
            }
            sql += QStringLiteral(" AND %1 IN (%2)").arg(field, marks.join(QStringLiteral(", ")));
        }
    }
    // closeMonth depends on the period coming first here. fetch searches for this text to insert
    // the rights conditions in front of it.
    sql += QStringLiteral(" ORDER BY iperiod, dbill_date, isignseq, ino_id, inid");
}

// Caches one entry per code, also for an account that is not found, which then shows neither price
// nor rate. The reference points into the hash and holds only until another code is inserted.
const SynRun::Account& SynRun::account(const QString& code)
{
    auto it = st_->accounts.find(code);
    if (it != st_->accounts.end()) return *it;
    Account a;
    KmPro k;
    if (sys_.GetKmPro(code, k) && k.Found) {
        a.hasUnit = !k.Unit.isEmpty();
        a.hasCur = !k.CurName.isEmpty();
        for (int n = 1; n <= 16; ++n) a.define[n - 1] = k.define(n);
        if (a.hasCur) {
            ExchRec e;
            if (sys_.GetCurrency(k.CurName, e)) a.rateDec = e.RateDecimals;
        }
    }
    return *st_->accounts.insert(code, a);
}

BookRow SynRun::blankRow() const
{
    // Rows start as a copy of one empty row; writing a cell copies its list once.
    if (st_->blank.cells.size() != cols_) {
        st_->blank.cells.clear();
        st_->blank.cells.reserve(cols_);
        for (int i = 0; i < cols_; ++i) st_->blank.cells << QString();
        st_->blank.backColor = kSynWhite;
    }
    return st_->blank;
}

// Finds the item that takes a line, from the line's own account up through its superior accounts.
// item is written only when the result is true. A line that fits no item gets no row, though
// placeLine has already moved the group balance.
bool SynRun::matchItem(const QString& code, const QString& auxValue, const std::array<QString, 16>& defines, bool debit,
                       int& item) const
{
    int n = -1;
    // The code's length has to equal the length of one of the grades; a code of another length
    // matches nothing.
    for (int i = int(st_->gradeLens.size()) - 1; i >= 0; --i)
        if (st_->gradeLens[i] == code.size()) {
            n = i;
            break;
        }
    if (n < 0) return false;
    const bool kindSet = cond_.bAssType && !cond_.cAssType.isEmpty();
    // The longest account wins. With grade lengths 4, 6 and 8, a line on 66020103 tries that code,
    // then 660201, then 6602. An item that fails a condition below does not end the search.
    for (int h = n; h >= 0; --h) {
        const auto found = st_->itemsByCode.constFind(code.left(st_->gradeLens[h]));
        if (found == st_->itemsByCode.cend()) continue;
        for (int i : *found) {
            const SynItem& it = def_.items[i];
            // An item without an auxiliary code accepts any value, so it works as the catch-all if
            // it stands after the specific ones of the same account.
            if (kindSet && !it.cAss_Code.isEmpty() && it.cAss_Code != auxValue) continue;
            const SynGroup& g = def_.groups[it.iGroupNum - 1];
            if (!g.cDef.isEmpty() && !it.cDef_name.isEmpty()) {
                // cDef.toInt() is the number of the user item, so "08" compares with defines[7].
                // The constructor marked that item as used, otherwise the value here would be
                // empty.
                const int defNo = g.cDef.toInt();
                if (SynDefIndex(g.cDef) > 0 && defines[defNo - 1] != it.cDef_name) continue;
            }
            // An item analysed by amount takes lines of its own side only. A balance item takes
            // both, and placeLine enters the opposite side as negative.
            if (it.bSingle && it.bd_c != debit) continue;
            item = i;
            return true;
        }
    }
    return false;
}

// Works out where balances and totals stand before the first line and writes at most one opening
// row. Even when no row is written, it fills the running balances and cumulative figures that
// placeLine and closeMonth build on, so it has to run before the first line is placed.
void SynRun::openings(QVector<BookRow>& out)
{
    State& s = *st_;
    const int nItems = int(def_.items.size());

    // Item balances.
    const bool yearStart = cond_.startMon == 1;
    // A range from month 1 uses the beginning figures of period 1, a later one the ending figures
    // of the period before: start month 4 asks for period 3. openOf makes the matching choice of
    // fields.
    const int p = yearStart ? 1 : cond_.startMon - 1;
    const bool f = !yearStart;
    const bool u = cond_.isVouch;
    auto service = [&](const QString& kind, const QString& code, const QString& aux, Balance& b) {
        if (kind == QStringLiteral("部门核算")) sys_.DeptBal(code, p, b, aux, f, u);
        else if (kind == QStringLiteral("项目核算")) sys_.ItemBal(code, p, b, aux, f, u);
        else if (kind == QStringLiteral("客户往来")) sys_.CusBal(code, p, b, aux, f, u);
        else if (kind == QStringLiteral("供应商往来")) sys_.VenBal(code, p, b, aux, f, u);
        else if (kind == QStringLiteral("个人往来")) {
            // The person's balance is asked for together with the department, which is looked up
            // first.
            PersonRec pr;
            sys_.GetPerson(aux, pr);
            sys_.PersonBal(code, p, b, aux, pr.DeptCode, f, u);
        }
    };
    // A balance the operator may not read (its account, or its auxiliary item) stays zero.
    auto allowed = [&](const QString& field, const QString& value) {
        for (const auto& r : s.rights) {
            // Rights on other columns and rights without limits do not decide anything here; the
            // value has to pass each one that remains.
            if (r.first != field || r.second.isUnrestricted()) continue;
            if (r.second.none) return false;
            // The tested value is the first question mark in the statement, so it goes in front of
            // the values of the subquery.
            QVariantList params{value};
            params += r.second.params;
            if (sys_.AccConn()->scalar(QStringLiteral("SELECT CASE WHEN ? IN (") + r.second.sql + QStringLiteral(") THEN 1 ELSE 0 END"),
                                       params).toInt() == 0)
                return false;
        }
        return true;
    };
    auto kindField = [](const QString& kind) {
        if (kind == QStringLiteral("部门核算")) return QStringLiteral("cdept_id");
        if (kind == QStringLiteral("项目核算")) return QStringLiteral("citem_id");
        if (kind == QStringLiteral("客户往来")) return QStringLiteral("ccus_id");
        if (kind == QStringLiteral("供应商往来")) return QStringLiteral("csup_id");
        return QStringLiteral("cperson_id");
    };
    // The auxiliary code an item's balance is asked for: "" for the whole account; false when
    // the item has no balance under the query's kind and code.
    auto balanceAux = [&](const SynItem& it, QString& aux) {
        aux.clear();
        if (!cond_.cAssType.isEmpty() && !cond_.cAssCode.isEmpty()) {
            // The query asks for one auxiliary code, so an item bound to a different one has no
            // opening at all.
            if (!it.cAss_Code.isEmpty() && it.cAss_Code != cond_.cAssCode) return false;
            aux = cond_.cAssCode;
            return true;
        }
        if (!cond_.cAssType.isEmpty()) {
            aux = it.cAss_Code;
            return true;
        }
        // Without an auxiliary kind an item that names a code has nothing to ask for, and its
        // opening stays zero.
        return it.cAss_Code.isEmpty();
    };
    auto fetch = [&](const QString& code, const QString& aux, Balance& b) {
        if (!allowed(QStringLiteral("ccode"), code) ||
            (!aux.isEmpty() && !cond_.cAssType.isEmpty() && !allowed(kindField(cond_.cAssType), aux)))
            return;
        if (aux.isEmpty()) sys_.KmBal(code, p, b, f, u);
        else service(cond_.cAssType, code, aux, b);
    };
    QVector<Balance> bal(nItems);
    for (int i = 0; i < nItems; ++i) {
        QString aux;
        if (balanceAux(def_.items[i], aux)) fetch(def_.items[i].cCodes, aux, bal[i]);
    }

    // The group's balance moves with every line read under the group's account, so its opening
    // is the balance of those lines when the range starts, whatever month that is: the
    // accounts of its items as far as they lie under the group's account, each counted once (a
    // parent holds its sub-accounts), for the auxiliary codes the line query reads.
    QStringList readCodes;
    if (!cond_.cAssType.isEmpty() && !cond_.cAssCode.isEmpty()) {
        readCodes << cond_.cAssCode;
    } else if (!cond_.cAssType.isEmpty()) {
        for (const SynItem& it : def_.items)
            if (!it.cAss_Code.isEmpty() && !readCodes.contains(it.cAss_Code)) readCodes << it.cAss_Code;
    }
    // The empty code makes the loop below run once for the whole account.
    if (readCodes.isEmpty()) readCodes << QString();
    // A superior account keeps no foreign amounts or quantities: its figures are those of its
    // last-grade accounts.
    auto leavesOf = [&](const QString& code) {
        QStringList out;
        DbRecordset rs = sys_.AccConn()->OpenRecordset(
            QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '!' AND bend = 1 ORDER BY ccode"),
            {likeEscape(code) + QLatin1Char('%')});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode"));
        // A code with no last-grade account under it stands for itself, so its balance is still
        // counted.
        if (out.isEmpty()) out << code;
        return out;
    };
    QVector<QStringList> groupAccounts(def_.groups.size());
    for (SynItem& it : def_.items) it.bNoQc = -1;
    for (int gi = 0; gi < def_.groups.size(); ++gi) {
        const SynGroup& g = def_.groups[gi];
        QStringList codes;
        for (int i : def_.itemsOf(g.iGroupNum)) {
            const QString& code = def_.items[i].cCodes;
            // An item below the group's account counts with its own code, and one above it only
            // with the group's account, since lines outside that do not move the group. Items
            // elsewhere add nothing.
            if (code.startsWith(g.cCode)) codes << code;
            else if (g.cCode.startsWith(code)) codes << g.cCode;
        }
        // The same sort and prefix test as in lineStatement. Codes 660201 and 66020101 leave
        // 660201, so the sub-account is not counted twice.
        std::sort(codes.begin(), codes.end());
        QStringList& kept = groupAccounts[gi];
        for (const QString& c : codes)
            if (kept.isEmpty() || !c.startsWith(kept.last())) kept << c;
        // An item whose own account is one of those counted marks it (the first such item).
        for (int i : def_.itemsOf(g.iGroupNum)) {
            const int at = int(kept.indexOf(def_.items[i].cCodes));
            if (at < 0) continue;
            bool taken = false;
            for (int j : def_.itemsOf(g.iGroupNum))
                if (j < i && def_.items[j].cCodes == def_.items[i].cCodes) taken = true;
            // When several items share an account, the first keeps the mark and the later ones
            // stay at -1.
            if (!taken) def_.items[i].bNoQc = 0;
        }
    }
    struct Open {
        QString dir;
        SynFig fig;      // unsigned as the balance gives it
        SynFig sig;      // signed, debit positive
    };
    auto openOf = [&](const Balance& b) {
        Open o;
        o.dir = yearStart ? b.BeginDir : b.EndDir;
        o.fig = yearStart ? SynFig{b.BeginAmt, b.BeginQty, b.BeginFc} : SynFig{b.EndAmt, b.EndQty, b.EndFc};
        const bool deb = o.dir == QStringLiteral("借");
        // Turns a figure with a direction into a signed one: 200 on the credit side becomes -200.
        o.sig = deb ? o.fig : SynFig{-o.fig.amt, -o.fig.qty, -o.fig.fc};
        return o;
    };
    QVector<Open> open(nItems);
    for (int i = 0; i < nItems; ++i) open[i] = openOf(bal[i]);
    // Group openings.
    struct GOpen {
        QString dir;
        SynFig show;
    };
    QVector<GOpen> gopen(def_.groups.size());
    bool any = false;
    for (int gi = 0; gi < def_.groups.size(); ++gi) {
        const SynGroup& g = def_.groups[gi];
        SynFig sum;
        for (const QString& code : groupAccounts[gi])
            for (const QString& leaf : leavesOf(code))
                for (const QString& aux : readCodes) {
                    Balance b;
                    fetch(leaf, aux, b);
                    // Signed figures let opposite balances offset each other: one account with 500
                    // debit and another with 200 credit give 300 debit.
                    sum.add(openOf(b).sig);
                }
        GOpen& go = gopen[gi];
        go.dir = synDirText(sum.amt);
        go.show.amt = sum.amt.abs();
        bool negate = sum.amt.isNegative();
        // A zero amount has no direction, so a field of the group's account decides the sign in
        // which a remaining quantity or foreign amount is shown.
        if (sum.amt.isZero()) negate = !sys_.KmField(g.cCode, 7).toBool();
        go.show.qty = negate ? -sum.qty : sum.qty;
        go.show.fc = negate ? -sum.fc : sum.fc;
        const bool credit = go.dir == QStringLiteral("贷");
        // Turns the displayed figure back into the signed form that placeLine adds lines to. A
        // credit opening shown as 300 starts the run at -300.
        s.g[gi].run = credit ? SynFig{-go.show.amt, -go.show.qty, -go.show.fc} : go.show;
        s.g[gi].snap = s.g[gi].run;
        // The opening row is written only if something would appear in it: a balance of a group
        // that shows one, or the opening of a balance item checked next.
        if (g.bYe && (!go.show.amt.isZero() || go.show.qty != 0 || !go.show.fc.isZero())) any = true;
    }
    for (int i = 0; i < nItems; ++i) {
        const SynItem& it = def_.items[i];
        // Balances are fetched by account and auxiliary code, not by user value, so an item with a
        // user value has no opening of its own to show.
        if (!it.bSingle && it.cDef_name.isEmpty() &&
            (!open[i].fig.amt.isZero() || !open[i].fig.fc.isZero() || open[i].fig.qty != 0))
            any = true;
    }
    // Opening seen from the item's own side: a debit item whose balance is 500 credit gets -500.
    auto relative = [&](int i) {
        const SynItem& it = def_.items[i];
        const Open& o = open[i];
        if (o.dir == QStringLiteral("平") || o.dir.isEmpty()) return SynFig{};
        const bool same = o.dir == (it.bd_c ? QStringLiteral("借") : QStringLiteral("贷"));
        return same ? o.fig : SynFig{-o.fig.amt, -o.fig.qty, -o.fig.fc};
    };
    if (any) {
        BookRow r = blankRow();
        r.kind = BookRowKind::Opening;
        r.cells[synDigest] = yearStart ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
        QVector<bool> showJf(def_.groups.size()), showDf(def_.groups.size());
        for (int gi = 0; gi < def_.groups.size(); ++gi) {
            const SynGroup& g = def_.groups[gi];
            if (!g.bYe) continue;
            r.cells[g.iJeCol] = synAmount(gopen[gi].show.amt);
            r.cells[g.iSlCol] = synGrouped(gopen[gi].show.qty, s.qtyDec);
            r.cells[g.iWbCol] = synAmount(gopen[gi].show.fc);
            r.cells[g.iFxCol] = gopen[gi].dir;
        }
        for (int i = 0; i < nItems; ++i) {
            const SynItem& it = def_.items[i];
            const int gi = it.iGroupNum - 1;
            Money add;
            // Balance items show their opening and add it to the side's cumulative total. The
            // others add their debit or credit sum without showing it.
            if (it.bDouble && it.cDef_name.isEmpty()) {
                const SynFig v = relative(i);
                r.cells[it.iJeCol] = synAmount(v.amt);
                r.cells[it.iSlCol] = synGrouped(v.qty, s.qtyDec);
                r.cells[it.iWbCol] = synAmount(v.fc);
                add = v.amt;
            } else {
                add = it.bd_c ? bal[i].SumDebit : bal[i].SumCredit;
            }
            if (it.bd_c) {
                s.g[gi].cumJf += add;
                if (it.bDouble && it.cDef_name.isEmpty()) showJf[gi] = true;
            } else {
                s.g[gi].cumDf += add;
                if (it.bDouble && it.cDef_name.isEmpty()) showDf[gi] = true;
            }
        }
        for (int gi = 0; gi < def_.groups.size(); ++gi) {
            const SynGroup& g = def_.groups[gi];
            // The side total appears only when a balance item stands on that side, yet it also
            // holds the sums that the other items of the side added above.
            if (showJf[gi] && g.iJfCol) r.cells[g.iJfCol] = synAmount(s.g[gi].cumJf);
            if (showDf[gi] && g.iDfCol) r.cells[g.iDfCol] = synAmount(s.g[gi].cumDf);
        }
        out << r;
    } else {
        for (int i = 0; i < nItems; ++i) {
            const SynItem& it = def_.items[i];
            const int gi = it.iGroupNum - 1;
            if (it.bDouble) {
                // No opening row is needed here, but the cumulative totals still need a start. A
                // balance item brings the net of both sides: debit 900 and credit 300 start a
                // debit item at 600.
                if (it.bd_c) s.g[gi].cumJf += bal[i].SumDebit - bal[i].SumCredit;
                else s.g[gi].cumDf += bal[i].SumCredit - bal[i].SumDebit;
            } else if (it.bd_c) {
                s.g[gi].cumJf += bal[i].SumDebit;
            } else {
                s.g[gi].cumDf += bal[i].SumCredit;
            }
        }
    }
    // Cumulative item figures start from the year to date, or the opening of a balance item.
    for (int i = 0; i < nItems; ++i) {
        const SynItem& it = def_.items[i];
        // Follows the split used for the opening row: turnover for one-sided items and those with
        // a user value, the opening for the rest.
        if (it.bSingle || !it.cDef_name.isEmpty())
            s.cum[i] = it.bd_c ? SynFig{bal[i].SumDebit, bal[i].SumDebitQty, bal[i].SumDebitFc}
                               : SynFig{bal[i].SumCredit, bal[i].SumCreditQty, bal[i].SumCreditFc};
        else
            s.cum[i] = relative(i);
    }
}

// Handles one voucher line: moves the balance, looks for the item, writes the row if there is one
// and takes the snapshot. The balance comes first because the row shows it with this line
// included.
void SynRun::placeLine(QVector<BookRow>& out)
{
    State& s = *st_;
    SynLineReader& q = *s.q;
    ++lines_;
    const QString code = q.code(lfCode);
    const Account& a = account(code);
    const Money md = q.money(lfMd), mc = q.money(lfMc);
    const Money mdf = q.money(lfMdF), mcf = q.money(lfMcF);
    const double nd = q.real(lfNdS), nc = q.real(lfNcS);
    const int period = q.integer(lfPeriod);

    // The group whose account holds the line moves its balance, placed or not.
    for (int gi = 0; gi < def_.groups.size(); ++gi)
        if (code.startsWith(def_.groups[gi].cCode)) {
            // The loop stops at the first group that fits, so when two groups have overlapping
            // accounts only the earlier one moves.
            s.g[gi].run.add({md - mc, nd - nc, mdf - mcf});
            break;
        }

    std::array<QString, 16> defines;
    std::array<QVariant, 16> defineValues;
    for (int n = 0; n < 16; ++n) {
        // Unused items were selected as NULL, so their entries stay empty and unread.
        if (!s.defineUsed[n]) continue;
        defineValues[n] = q.define(lfDefine1 + n, n + 1);
        defines[n] = defineValues[n].isNull() ? QString() : defineValues[n].toString();
    }
    QString aux;
    if (cond_.bAssType && !cond_.cAssType.isEmpty()) {
        const QString& k = cond_.cAssType;
        // The column has to be the one for the kind that lineStatement filters on, because
        // matchItem compares its value with the codes the items name.
        const int f = k == QStringLiteral("部门核算")    ? lfDept
                      : k == QStringLiteral("项目核算")  ? lfItem
                      : k == QStringLiteral("个人往来")  ? lfPerson
                      : k == QStringLiteral("供应商往来") ? lfSup
                                                       : lfCus;
        aux = q.text(f);
    }
    int item = -1;
    // The side is decided by the debit amount alone: a line whose debit is zero counts as credit.
    if (matchItem(code, aux, defines, !md.isZero(), item)) {
        // The texts go into one list kept for the run, then into the row packed.
        if (s.work.size() != cols_) s.work = QStringList(cols_, QString());
        QStringList& c = s.work;
        BookRow r;
        const QDate date = q.date(lfDate);
        c[synMonth] = date.isValid() ? synTwoDigits(date.month()) : QString();
        c[synDay] = date.isValid() ? synTwoDigits(date.day()) : QString();
        const bool signNull = q.isNull(lfSign), noNull = q.isNull(lfNo);
        const QString sign = q.text(lfSign);
        const QString noText = noNull ? QString() : synNoText(q.integer(lfNo));
        // The voucher text joins whatever is there: the sign with the padded number, like 记-0042,
        // or either one alone.
        if (!signNull && !noNull) c[synPzId] = sign + QLatin1Char('-') + noText;
        else if (!signNull) c[synPzId] = sign;
        else c[synPzId] = noText;
        const bool posted = q.integer(lfBook) == 1;
        // An unposted line starts its digest with a star. Settlement, document number, date, name
        // and user items follow, each added only when present, as in *rent_01_0012.
        QString digest = posted ? QString() : QStringLiteral("*");
        digest += q.text(lfDigest);
        for (int f : {int(lfSettle), int(lfNid)})
            if (!q.isNull(f)) digest += QLatin1Char('_') + q.text(f);
        const QDate dt = q.date(lfDtDate);
        if (dt.isValid()) digest += QLatin1Char('_') + dt.toString(QStringLiteral("yyyy.MM.dd"));
        if (!q.isNull(lfName)) digest += QLatin1Char('_') + q.text(lfName);
        for (int n = 1; n <= 16; ++n) {
            // Only items that this account records join the digest, even if other accounts made
            // the run read them.
            if (!a.define[n - 1] || defineValues[n - 1].isNull()) continue;
            if (n == 4 || n == 6) digest += FormatDateTail(defineValues[n - 1]);
            else if ((n == 7 || n == 16) && defineValues[n - 1].toDouble() == 0) continue;
            else digest += QLatin1Char('_') + defines[n - 1];
        }
        c[synDigest] = digest;
        for (int n = 1; n <= 16; ++n) {
            QString t = defines[n - 1];
            // A zero in a decimal item counts as not filled in and leaves the cell blank, as in
            // the digest.
            if ((n == 7 || n == 16) && !t.isEmpty() && defineValues[n - 1].toDouble() == 0) t.clear();
            if ((n == 4 || n == 6) && !t.isEmpty()) t = synDateOf(defineValues[n - 1]).toString(QStringLiteral("yyyy.MM.dd"));
            c[synDefine1 + n - 1] = t;
        }
        if (a.hasUnit && (nd != 0 || nc != 0)) {
            const double qty = nd != 0 ? nd : nc;
            // For an account with a currency the price is in that currency. The outer test
            // guarantees a quantity other than zero, and fabs hides the side: 250 for 100 pieces
            // gives 2.5.
            const Money amt = nd != 0 ? (a.hasCur ? mdf : md) : (a.hasCur ? mcf : mc);
            c[synPrice] = synGrouped(std::fabs(amt.toDouble() / qty), s.priceDec);
        }
        if (a.hasCur) c[synRate] = synGrouped(q.real(lfRate), a.rateDec);
        r.backColor = posted ? kSynWhite : kSynMarkColor;
        r.key = {{QStringLiteral("iperiod"), period}, {QStringLiteral("posted"), posted}};
        for (int gi = 0; gi < def_.groups.size(); ++gi) {
            const SynGroup& g = def_.groups[gi];
            if (!g.bYe) continue;
            const SynFig& run = s.g[gi].run;
            // The sign goes into the direction cell and the figures are turned with it: -300 shows
            // as 贷 and 300.00. Quantity and foreign amount follow the sign of the amount, not
            // their own.
            const bool neg = run.amt.isNegative();
            c[g.iFxCol] = synDirText(run.amt);
            c[g.iJeCol] = synAmount(neg ? -run.amt : run.amt);
            c[g.iSlCol] = synGrouped(neg ? -run.qty : run.qty, s.qtyDec);
            c[g.iWbCol] = synAmount(neg ? -run.fc : run.fc);
        }
        const SynItem& it = def_.items[item];
        const int gi = it.iGroupNum - 1;
        const SynGroup& g = def_.groups[gi];
        // Both stay false when debit and credit are zero; the row is then written without item
        // figures and no total moves.
        const bool onSide = (!md.isZero() && it.bd_c) || (!mc.isZero() && !it.bd_c);
        const bool other = (!md.isZero() && !it.bd_c) || (!mc.isZero() && it.bd_c);
        SynFig v;
        if (onSide || other) {
            v = !md.isZero() ? SynFig{md, nd, mdf} : SynFig{mc, nc, mcf};
            // The opposite side counts as negative. A credit of 80 on a debit balance item gives
            // -80 in the item, in the debit total and in the month figures.
            if (!onSide) v = SynFig{-v.amt, -v.qty, -v.fc};
            if (it.bd_c) {
                const Money jf = onSide ? md : -mc;
                c[g.iJfCol] = synAmount(jf);
                s.g[gi].monthJf += jf;
            } else {
                const Money df = onSide ? mc : -md;
                c[g.iDfCol] = synAmount(df);
                s.g[gi].monthDf += df;
            }
            c[it.iJeCol] = synAmount(v.amt);
            c[it.iWbCol] = synAmount(v.fc);
            c[it.iSlCol] = synGrouped(v.qty, s.qtyDec);
            s.month[item].add(v);
        }
        r.cells = BookCells::of(c.constData(), c.size());
        // The list is reused for the next line, so a cell left filled would show up in a row that
        // does not write it.
        for (QString& t : c) t = QString();
        out << std::move(r);
        s.added = true;
    }
    if (period != 0) {
        // The text is looked up once per period and kept, since closeMonth writes the totals of
        // this month only after the next one has begun.
        if (period != s.period) s.monthTail = sys_.Periods().MonthText(period - 1).right(2);
        s.period = period;
        // Taken also for a line that got no row, so the month totals show the full balance of the
        // group's account.
        for (State::Group& g : s.g) g.snap = g.run;
    }
}

// Computes each calculated column for one total row, from month figures or cumulative ones.
// closeMonth has to bring the cumulative figures up to date first.
void SynRun::fillCalcs(BookRow& row, bool cumulative) const
{
    const State& s = *st_;
    for (const SynGroup& calc : def_.calcs) {
        formula::FormulaNumber result;
        QString pending;
        bool failed = false;
        for (int oi : def_.operandsOf(calc.iGroupNum)) {
            const SynItem& op = def_.calcItems[oi];
            int item = -1;
            // Resolved again from the text, by the same function that CheckSynDef used to accept
            // the operand.
            const int kind = SynOperandKind(def_, op, &item);
            const int gi = op.cCodes.toInt() - 1;
            if (kind == 0 || gi < 0 || gi >= s.g.size()) {
                failed = true;
                break;
            }
            const State::Group& g = s.g[gi];
            formula::FormulaNumber v;
            // Balances come in with their sign, so a group with a credit balance of 300 enters the
            // formula as -300.
            auto pick = [&](const SynFig& f) {
                if (op.is_f == 1) return formula::FormulaNumber::fromDouble(f.qty);
                if (op.is_f == 2) return formula::FormulaNumber::fromMoney(f.fc);
                return formula::FormulaNumber::fromMoney(f.amt);
            };
            // Side totals are kept as amounts only, so another value type leaves the operand at
            // its default. A balance operand reads the same snapshot for the month row and the
            // cumulative row.
            if (kind == 1) v = op.is_f == 0 ? formula::FormulaNumber::fromMoney(cumulative ? g.cumJf : g.monthJf) : v;
            else if (kind == 2) v = op.is_f == 0 ? formula::FormulaNumber::fromMoney(cumulative ? g.cumDf : g.monthDf) : v;
            else if (kind == 3) v = pick(g.snap);
            else v = pick(cumulative ? s.cum[item] : s.month[item]);
            if (pending.isEmpty()) {
                result = v;
            } else {
                // One step of the formula, left to right, through the evaluator.
                formula::FormulaNumber step;
                // One operator at a time keeps the calculation strictly left to right: 100 + 50 *
                // 2 becomes 150 and then 300. A division by zero resets the result to the default
                // number and goes on; other errors end the column.
                const int code = formula::evaluateFormula(QStringLiteral("A()") + pending + QStringLiteral("B()"), {result, v}, step);
                if (code == formula::FmOk) result = step;
                else if (pending == QLatin1String("/") && v.isZero()) result = formula::FormulaNumber();
                else {
                    failed = true;
                    break;
                }
            }
            pending = op.cDef_name;
        }
        // The cell came empty from blankRow, so a column that cannot be computed stays blank.
        if (failed) continue;
        row.cells[calc.iJeCol] = synAmount(result.toMoney(2));
    }
}

// Ends a month: adds its figures to the cumulative ones and writes a month row and a cumulative
// row. clear is true when another month follows and false at the end of the run, where the figures
// are not needed again.
void SynRun::closeMonth(QVector<BookRow>& out, bool clear)
{
    State& s = *st_;
    for (State::Group& g : s.g) {
        g.cumJf += g.monthJf;
        g.cumDf += g.monthDf;
    }
    for (int i = 0; i < s.cum.size(); ++i) s.cum[i].add(s.month[i]);
    // Month figures change only together with added, so when this returns for a month without rows
    // there is nothing to reset.
    if (s.period == 0 || s.period == 13 || !s.added) return;
    s.added = false;
    for (int pass = 0; pass < 2; ++pass) {
        const bool cum = pass == 1;
        BookRow r = blankRow();
        r.kind = cum ? BookRowKind::YearTotal : BookRowKind::MonthTotal;
        r.cells[synMonth] = s.monthTail;
        const QString monthCaption = ledger::MonthTotalText(s.period);
        // The cumulative caption follows the wording of the month caption, so the two rows of a
        // pair match.
        r.cells[synDigest] = !cum ? monthCaption
                             : monthCaption.startsWith(QStringLiteral("当")) ? QStringLiteral("当前累计")
                                                                              : QStringLiteral("累　　计");
        r.key.insert(QStringLiteral("iperiod"), s.period);
        for (int gi = 0; gi < def_.groups.size(); ++gi) {
            const SynGroup& g = def_.groups[gi];
            const State::Group& sg = s.g[gi];
            // The balance is the same in both rows; only the side totals and item figures differ
            // between month and cumulative.
            if (g.bYe && g.iJeCol) {
                const bool neg = sg.snap.amt.isNegative();
                r.cells[g.iFxCol] = synDirText(sg.snap.amt);
                r.cells[g.iJeCol] = synAmount(neg ? -sg.snap.amt : sg.snap.amt);
                r.cells[g.iSlCol] = synGrouped(neg ? -sg.snap.qty : sg.snap.qty, s.qtyDec);
                r.cells[g.iWbCol] = synAmount(neg ? -sg.snap.fc : sg.snap.fc);
            }
            if (g.iJfCol) r.cells[g.iJfCol] = synAmount(cum ? sg.cumJf : sg.monthJf);
            if (g.iDfCol) r.cells[g.iDfCol] = synAmount(cum ? sg.cumDf : sg.monthDf);
        }
        for (int i = 0; i < def_.items.size(); ++i) {
            const SynItem& it = def_.items[i];
            const SynFig& f = cum ? s.cum[i] : s.month[i];
            // Item totals use the stricter blank rule: 0.006 would round to 0.01 in a line, but
            // stays empty here.
            r.cells[it.iJeCol] = synSumAmount(f.amt);
            r.cells[it.iWbCol] = synSumAmount(f.fc);
            r.cells[it.iSlCol] = synGrouped(f.qty, s.qtyDec);
        }
        fillCalcs(r, cum);
        out << r;
    }
    if (clear) {
        for (State::Group& g : s.g) {
            g.monthJf = g.monthDf = Money();
            // Cleared with the month figures; placeLine sets it again with the first line of the
            // next month.
            g.snap = SynFig{};
        }
        for (SynFig& f : s.month) f = SynFig{};
    }
}

// Appends rows to out and returns true while more may follow. The last call can append rows and
// still return false, so the caller has to use them before stopping. After that it returns false
// at once.
bool SynRun::fetch(QVector<BookRow>& out, int n)
{
    if (done_) return false;
    State& s = *st_;
    const int before = int(out.size());
    if (!s.started) {
        s.started = true;
        if (onInfo) onInfo(QStringLiteral("正在处理综合多栏账的期初余额 ..."));
        // Runs before the line query because the balances have to stand at their opening when the
        // first line arrives.
        openings(out);
        QString sql;
        QVariantList params;
        lineStatement(def_, cond_, sql, params, synLineSelect(s.defineUsed));
        // Rights of the operator bound the lines read.
        for (const auto& r : s.rights) {
            QString c = r.second.inCondition(r.first);
            if (c.isEmpty()) continue;
            // Many lines have no customer or supplier at all. Without this addition a right on
            // those columns would hide such lines from the operator.
            if (r.first == QLatin1String("ccus_id") || r.first == QLatin1String("csup_id"))
                c = QStringLiteral("(%1 IS NULL OR %1 = '' OR %2)").arg(r.first, c);
            // Each condition is inserted in front of the sort, after the earlier ones, so its
            // values can simply be appended to the list.
            sql.insert(sql.indexOf(QStringLiteral(" ORDER BY")), QStringLiteral(" AND ") + c);
            // A right that allows nothing gets no values bound for it.
            if (!r.second.none) params += r.second.params;
        }
        s.q = std::make_unique<SynLineReader>(*sys_.AccConn(), sql, params);
    }
    // n is a goal and not a cap: at a change of period one step can add two total rows and a line.
    while (int(out.size()) - before < n) {
        if (!s.q->next()) {
            // The last month has no following line to close it, so its totals are written when the
            // query ends. Dropping the reader then releases the query.
            closeMonth(out, false);
            done_ = true;
            s.q.reset();
            return false;
        }
        const int p = s.q->integer(lfPeriod);
        // Totals of the finished month have to be written before the new line is placed, otherwise
        // that line would count in them.
        if (s.period != 13 && p != s.period) closeMonth(out, true);
        if (onInfo)
            onInfo(QStringLiteral("正在处理( 科目:") + s.q->code(lfCode) + QStringLiteral(" )的第 ") + s.q->text(lfSign) + QLatin1Char('-')
                   + QString::number(s.q->integer(lfNo)) + QStringLiteral(" 号凭证"));
        placeLine(out);
    }
    return true;
}

// Reads the whole ledger into one list, in portions of about 5000 rows. def has to come from
// BuildSynGrid, or the constructor throws.
QVector<BookRow> SynRows(SysObject& sys, SynDef& def, const SynCond& cond)
{
    QVector<BookRow> rows;
    SynRun run(sys, def, cond);
    while (run.fetch(rows, 5000)) {
    }
    return rows;
}

} // namespace gl::books::compmc

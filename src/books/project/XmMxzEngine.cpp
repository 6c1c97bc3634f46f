/*
 * Finds the pairs a project detail ledger has to list and turns their voucher lines into rows with
 * running balances. XmMxzPairs and BmXmPairs choose the pairs, leaving out what the operator may
 * not read; KV_XmMxz and KV_BmXmMxz take the pairs as given and write opening, lines, subtotals
 * and totals. Balances travel as one signed XmFig, debit positive, and XmMxzWriter splits them
 * into direction and size when it fills the cells. KV_XmMxz hands out each row as it is made,
 * while KV_BmXmMxz returns them together. Both look at BookStop on the way and can end with part
 * of the rows.
 */
#include "books/project/XmMxzEngine.h"

#include "books/dept/BmEngine.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookRowText.h"
#include "books/frame/DigestDisp.h"
#include "books/ledger/ZzEngine.h"
#include "books/project/XmZzEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>

namespace gl::books::project {

namespace {

// XmAmountText's characters, written backwards into the 40 characters that end at end.
QStringView xmAmountChars(Money m, char16_t* end)
{
    if (m.isZero()) return {};
    const int64_t r = m.rounded(2).raw();
    // Negated as an unsigned number, because the smallest int64 has no positive counterpart and
    // negating it as signed would overflow.
    const uint64_t a = r < 0 ? uint64_t(0) - uint64_t(r) : uint64_t(r);
    uint64_t whole = a / uint64_t(Money::Scale);
    const uint64_t cents = a % uint64_t(Money::Scale) / 100;
    char16_t* buf = end - 40;
    int i = 40;
    buf[--i] = char16_t(u'0' + cents % 10);
    buf[--i] = char16_t(u'0' + cents / 10);
    buf[--i] = u'.';
    // The first turn runs even when whole is 0, which gives the 0 in "0.50". A comma goes in
    // before the fourth, seventh and further digits, so none ends up in front of the number.
    for (int digits = 0; digits == 0 || whole != 0; ++digits) {
        if (digits > 0 && digits % 3 == 0) buf[--i] = u',';
        buf[--i] = char16_t(u'0' + whole % 10);
        whole /= 10;
    }
    if (r < 0) buf[--i] = u'-';
    return QStringView(buf + i, 40 - i);
}

} // namespace

QString XmAmountText(Money m)
{
    char16_t buf[40];
    // The text is copied out of buf here, before buf goes out of scope.
    return xmAmountChars(m, buf + 40).toString();
}

namespace {

// Used both where pairs are looked for and where lines are read. The two must stay the same, or a
// pair could be listed for lines the book then leaves out.
const char* const kXmLineFilter = "(iflag IS NULL OR iflag = 2)";
// A balance row counts as soon as one of its figures is not zero, so an account that holds only a
// quantity, or only a foreign amount, still brings its pair into the book.
const char* const kXmBalanceNonZero =
    "(mb <> 0 OR mb_f <> 0 OR nb_s <> 0 OR md <> 0 OR mc <> 0 OR md_f <> 0 OR mc_f <> 0 OR nd_s <> 0 OR nc_s <> 0)";

// Starts with " AND", so it has to stand behind another condition in the statement.
QString xmPostedFilter(bool include) { return include ? QString() : QStringLiteral(" AND ibook = 1"); }

// Amount, foreign amount and quantity of a movement or a signed balance (debit positive).
struct XmFig {
    Money amt, fc;
    double qty = 0;
    // All three must be zero. A balance of amount 0 with quantity 5 is not zero and still gets its
    // opening row.
    bool isZero() const { return amt.isZero() && fc.isZero() && qty == 0; }
    XmFig& operator+=(const XmFig& o)
    {
        amt += o.amt;
        fc += o.fc;
        qty += o.qty;
        return *this;
    }
    XmFig& operator-=(const XmFig& o)
    {
        amt -= o.amt;
        fc -= o.fc;
        qty -= o.qty;
        return *this;
    }
};

// What the rows need to know about one pair, read once before its lines. hasCur says whether cur
// was filled; cur means nothing while it is false.
struct XmPairInfo {
    KmPro km;
    QString kmNameEn; // 项目明细账: the account's English name
    ItemRec item;
    ExchRec cur;
    bool hasCur = false;
};

// The columns a row reads of a voucher line, in this order (read by position).
const char* const kXmLineCols = "iperiod, dbill_date, csign, isignseq, ino_id, inid, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, ibook, cdigest";
// Lines a batch of a pair's streamed read.
constexpr int kXmLineBatch = 4096;
// The order of a pair's lines: the index accvouch_item_book serves it.
const char* const kXmLineOrder = " ORDER BY iperiod, dbill_date, isignseq, ino_id, inid";

// One voucher line as the rows take it.
struct XmLine {
    int period = 0;   // iperiod
    QDate date;       // dbill_date
    QString dateText; // dbill_date as a typed read gives it (bound again to read on after the line)
    QString sign, digest;
    int signSeq = 0, no = 0, lineNo = 0;
    XmFig d, c;
    double rate = 0;
    bool posted = true;
};

QString xmTextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Debit takes positions 6, 8 and 10 and credit 7, 9 and 11: the columns come in debit and credit
// pairs, while XmFig wants amount, foreign amount and quantity of one side.
void xmReadLine(const DbQuery& q, XmLine& l)
{
    l.period = q.value(0).toInt();
    l.date = variantToDate(q.value(1));
    l.sign = xmTextOf(q.value(2));
    l.signSeq = q.value(3).toInt();
    l.no = q.value(4).toInt();
    l.lineNo = q.value(5).toInt();
    l.d = {Money::fromDb(q.value(6)), Money::fromDb(q.value(8)), q.value(10).toDouble()};
    l.c = {Money::fromDb(q.value(7)), Money::fromDb(q.value(9)), q.value(11).toDouble()};
    l.rate = q.value(12).toDouble();
    l.posted = q.value(13).toInt() == 1;
    l.digest = xmTextOf(q.value(14));
}

// Reads by name, because the digest display selects the whole line with "*", where the order of
// the columns is the table's and not that of kXmLineCols.
void xmReadLine(const DbRecordset& rs, XmLine& l)
{
    l.period = rs.integer(QStringLiteral("iperiod"));
    l.date = variantToDate(rs.value(QStringLiteral("dbill_date")));
    l.sign = rs.str(QStringLiteral("csign"));
    l.signSeq = rs.integer(QStringLiteral("isignseq"));
    l.no = rs.integer(QStringLiteral("ino_id"));
    l.lineNo = rs.integer(QStringLiteral("inid"));
    l.d = {rs.money(QStringLiteral("md")), rs.money(QStringLiteral("md_f")), rs.dbl(QStringLiteral("nd_s"))};
    l.c = {rs.money(QStringLiteral("mc")), rs.money(QStringLiteral("mc_f")), rs.dbl(QStringLiteral("nc_s"))};
    l.rate = rs.dbl(QStringLiteral("nfrat"));
    l.posted = rs.integer(QStringLiteral("ibook")) == 1;
    l.digest = rs.str(QStringLiteral("cdigest"));
}

// A text column of a typed read into s, which keeps the previous line's string when the
// column reads the same (a date, a voucher type or a digest repeats from line to line).
void xmText(const RowStream& q, int col, QString& s)
{
    const QByteArrayView t = q.utf8(col);
    if (t.isNull()) {
        s = QString();
        return;
    }
    // The null test keeps null and empty apart: a null string compares equal to an empty one, so
    // without it an empty column would leave s null.
    if (!s.isNull() && QAnyStringView::equal(s, QUtf8StringView(t.data(), t.size()))) return;
    s = QString::fromUtf8(t.data(), t.size());
}

// The current row of a typed read of kXmLineCols into l, which holds the line read before it.
void xmReadLine(const RowStream& q, XmLine& l)
{
    l.period = int(q.int64(0));
    const bool sameDate = !l.dateText.isNull() && !q.isNull(1) &&
                          QAnyStringView::equal(l.dateText, QUtf8StringView(q.utf8(1).data(), q.utf8(1).size()));
    if (!sameDate) {
        xmText(q, 1, l.dateText);
        l.date = dateOfDbText(q.utf8(1));
    }
    xmText(q, 2, l.sign);
    l.signSeq = int(q.int64(3));
    l.no = int(q.int64(4));
    l.lineNo = int(q.int64(5));
    // The typed read gives amounts as the integers Money holds inside, so they go in with fromRaw
    // and are not scaled again.
    l.d = {Money::fromRaw(q.int64(6)), Money::fromRaw(q.int64(8)), q.real(10)};
    l.c = {Money::fromRaw(q.int64(7)), Money::fromRaw(q.int64(9)), q.real(11)};
    l.rate = q.real(12);
    l.posted = q.int64(13) == 1;
    xmText(q, 14, l.digest);
}

// Balance of a project (of a department when one is given) under an account; a parent
// account's is the sum of its last-grade sub-accounts'.
void xmItemBal(SysObject& sys, const QString& code, int period, Balance& b, const QString& dept, const QString& item, bool yearSum,
               bool include)
{
    // A parent department's balance is the sum of the departments under it.
    const bool subs = books::dept::BmIsParentDept(sys, dept);
    // Balance under one account, in three ways: without a department from ItemBal, with a single
    // department from DeptItemBal, and with a parent department as the sum over the departments
    // under it that have figures for this account.
    auto one = [&](const QString& a, Balance& x) {
        if (dept.isEmpty()) {
            sys.ItemBal(a, period, x, item, yearSum, include);
        } else if (!subs) {
            sys.DeptItemBal(a, period, x, dept, item, yearSum, include);
        } else {
            BalanceSum sum;
            for (const QString& d : books::dept::BmDeptsWithFigures(sys, a, dept)) {
                Balance y;
                sys.DeptItemBal(a, period, y, d, item, yearSum, include);
                sum.add(y);
            }
            x = sum.result();
        }
    };
    KmPro km;
    // A last-grade account is asked directly, and so is one GetKmPro does not know. The rest of
    // the function is for parents.
    if (!sys.GetKmPro(code, km) || km.IsEnd) {
        one(code, b);
        return;
    }
    BalanceSum sum;
    // The parent's code is escaped so that a '%', '_' or '!' in it counts as that character. With
    // bend = 1 only last-grade accounts are added up; taking the grades between as well would
    // count the same money twice.
    DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '!' AND bend = 1 ORDER BY ccode"),
                                                  {likeEscape(code.trimmed()) + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) {
        Balance x;
        one(rs.str(QStringLiteral("ccode")).trimmed(), x);
        sum.add(x);
    }
    b = sum.result();
}

// The columns a digest's tail is made of, read after kXmLineCols (from position 15).
const char* const kXmTailCols =
    ", cdept_id, cperson_id, ccus_id, csup_id, csettle, cn_id, dt_date, cname, cdefine1, cdefine2, cdefine3, cdefine4, cdefine5,"
    " cdefine6, cdefine7, cdefine8, cdefine9, cdefine10, cdefine11, cdefine12, cdefine13, cdefine14, cdefine15, cdefine16";

// A digest with its whole tail, whatever the digest options: the department (the account
// keeping departments, the line no person), customer and supplier names, then the settlement,
// the document number, the document date, the salesperson and the user items the account keeps.
QString xmTailDigest(SysObject& sys, const DbQuery& q, const QString& digest, const KmPro& km)
{
    // kXmLineCols has fifteen columns, 0 to 14, so the tail begins at 15.
    constexpr int first = 15;
    auto at = [&](int i) { return q.value(first + i); };
    auto has = [](const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty(); };
    LineRow l;
    const char* aux[] = {"cdept_id", "cperson_id", "ccus_id", "csup_id"};
    // Just the filled columns go into the row for GetAssDesc; blank ones are left out as if the
    // line did not have them.
    for (int i = 0; i < 4; ++i)
        if (has(at(i))) l.insert(QLatin1String(aux[i]), at(i));
    QString d = digest + deptproj::GetAssDesc(sys, l, km, true);
    if (has(at(4))) d += QLatin1Char('_') + at(4).toString().trimmed();
    if (has(at(5))) d += QLatin1Char('_') + at(5).toString().trimmed();
    d += FormatDateTail(at(6));
    if (has(at(7))) d += QLatin1Char('_') + at(7).toString().trimmed();
    // cdefine1 stands at tail position 8, behind cname at 7, so item k is read at 7 + k: for k = 1
    // that is column 23. An item counts only when the account keeps it and the line fills it.
    for (int k = 1; k <= 16; ++k)
        if (km.define(k) && has(at(7 + k))) d += QLatin1Char('_') + at(7 + k).toString().trimmed();
    // The finished text is cut to 250 characters, the digest and its tail together.
    return d.size() > 250 ? d.left(250) : d;
}

// "00".."99" (a month, a day), made once.
QString xmTwoDigits(int n)
{
    static const QStringList texts = [] {
        QStringList t;
        for (int i = 0; i < 100; ++i) t << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return t;
    }();
    return n >= 0 && n < 100 ? texts[n] : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A period as decimal text, made once for the usual ones.
QString xmPeriodText(int n)
{
    static const QStringList texts = [] {
        QStringList t;
        for (int i = 0; i <= 24; ++i) t << QString::number(i);
        return t;
    }();
    return n >= 0 && n <= 24 ? texts[n] : QString::number(n);
}

// A voucher as the rows show it: its type, '-' and its number of at least four digits.
QString xmVoucherText(const QString& sign, int no)
{
    // Negative numbers go another way, because the remainder of a negative number is negative and
    // would not give a digit.
    if (no < 0) return sign + QLatin1Char('-') + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
    char16_t digits[12];
    int i = 12;
    do {
        digits[--i] = char16_t(u'0' + no % 10);
        no /= 10;
    } while (no != 0);
    while (i > 8) digits[--i] = u'0';
    QString t;
    t.reserve(sign.size() + 1 + 12 - i);
    t.append(sign).append(QLatin1Char('-')).append(QStringView(digits + i, 12 - i));
    return t;
}

// Turns figures into the cells of a row. It keeps references to the session, the condition and the
// options, so these must outlive it. It holds no sums: the callers add up and pass the balance in.
// What it does remember is the text of the last date and voucher, which is why line() is not
// const.
class XmMxzWriter {
public:
    XmMxzWriter(SysObject& sys, const XmMxzCond& c, const XmMxzOptions& o) : sys_(sys), c_(c), o_(o) {}

    // One empty string for each column, so the fill functions can set a cell by its number in any
    // order.
    static QStringList blank() { return QStringList(xmColCount); }
    // A book from month 1 opens with what the year before left; any later start opens in the
    // middle of a year and has another caption.
    QString openingCaption() const { return c_.m1 == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额"); }

    // A row whose balance rate is always worked out from its amounts (the opening rows).
    static constexpr int rateFromAmounts = -1;

    // Cells 21..26 of a signed balance. When the set uses fixed rates a total row shows the fixed
    // rate of ratePeriod (0 before any line asks for period 0 too); rateFromAmounts works it out.
    // A line's row shows no balance unit price or rate (withPrice false).
    void balance(QStringList& r, const XmPairInfo& g, const XmFig& bal, int ratePeriod, bool negateFlat = false,
                 bool withPrice = true) const
    {
        const dept::BmShown s = dept::BmShow(bal.amt, bal.fc, bal.qty);
        double q = s.qty;
        Money fc = s.fc;
        // Flat means that the amounts cancel out, but a quantity or foreign amount may be left. It
        // then has no side to show, so its sign is turned round for the accounts that ask for it.
        if (negateFlat && s.dir == QStringLiteral("平")) {
            q = -q;
            fc = -fc;
        }
        r[xmDir] = s.dir;
        r[xmBalQty] = quantity(q);
        r[xmBalFc] = XmAmountText(fc);
        r[xmBalAmt] = XmAmountText(s.amt);
        if (!withPrice) return;
        r[xmBalPrice] = q != 0 ? FormatPrice(q, g.hasCur ? fc : s.amt, sys_.AccInfo()) : QString();
        if (g.hasCur) {
            if (ratePeriod != rateFromAmounts && sys_.AccInfo().FixedRate)
                r[xmBalRate] = FormatRate(sys_.ExchRate(g.cur.Name, 3, ratePeriod), g.cur);
            else
                r[xmBalRate] = CalcRateText(fc, s.amt, g.cur);
        }
    }

    // 项目明细账 shows a flat balance of a credit-natured account with quantity and foreign negated.
    bool negateFlat(const XmPairInfo& g) const { return o_.book == XmBook::XmMxz && !g.km.DebitSide; }

    void keys(QStringList& r, const XmPairInfo& g) const
    {
        r[xmCode] = g.km.Code;
        r[xmKmName] = g.km.Name;
        r[xmKmNameEn] = g.kmNameEn;
        r[xmItem] = g.item.Code;
        r[xmItemName] = g.item.Name;
    }

    // Reuses three columns for the pre-printed form: the rate column shows the direction and the
    // two foreign amount columns show the unit price on the side that has a quantity. It
    // overwrites cells, so it has to come after movement() and balance().
    void printLayout(QStringList& r, bool line, double nd, double nc) const
    {
        if (!o_.slJeForm) return;
        r[xmBalRate] = r[xmDir];
        r[xmDebitFc] = line && nd != 0 ? r[xmPrice] : QString();
        r[xmCreditFc] = line && nc != 0 ? r[xmPrice] : QString();
    }

    // The rate is worked out from the amounts, as no line has set a period yet. Of the form's
    // layout only the direction is needed, because the movement cells of an opening are blank
    // anyway.
    XmMxzRow opening(const XmPairInfo& g, const XmFig& bal) const
    {
        XmMxzRow row;
        row.kind = XmMxzRow::Opening;
        QStringList r = blank();
        keys(r, g);
        r[xmDigest] = openingCaption();
        balance(r, g, bal, rateFromAmounts, negateFlat(g));
        if (o_.slJeForm) r[xmBalRate] = r[xmDir];
        row.cells = r;
        row.key = pairKey(g, 0);
        return row;
    }

    // A line's row: its cells are views of texts kept from line to line (date, voucher, pair)
    // or made here, packed at once. The same cells as movement() and balance() write (no
    // balance unit price or rate), and printLayout()'s for the pre-printed form.
    XmMxzRow line(const XmPairInfo& g, const XmLine& l, const XmFig& bal)
    {
        // dateKnown_ is needed for a first line without a valid date: it equals the date_ the
        // writer starts with, and the month and day texts would otherwise not be made.
        if (l.date != date_ || !dateKnown_) {
            dateKnown_ = true;
            date_ = l.date;
            datePeriod_ = sys_.DateToPeriod(date_);
            month_ = xmTwoDigits(date_.month());
            day_ = xmTwoDigits(date_.day());
        }
        // The test for an empty voucher_ covers a first line with number 0 and no type, which
        // matches the starting values although no text has been made.
        if (l.no != voucherNo_ || l.sign != voucherSign_ || voucher_.isEmpty()) {
            voucherNo_ = l.no;
            voucherSign_ = l.sign;
            voucher_ = xmVoucherText(l.sign, l.no);
        }
        // The cells are views, so each text they point to has to live until BookCells::of packs
        // them below. That is why price, rate, digest and quantities are held in named variables
        // and not passed on as temporaries.
        QStringView v[xmLineCellCount] = {};
        // The period shown follows the voucher's date, and the line's own period steps in when the
        // date gives none. The key cell further down keeps the line's own period in either case.
        const QString period = xmPeriodText(datePeriod_ > 0 ? datePeriod_ : l.period);
        const QString keyPeriod = xmPeriodText(l.period);
        v[xmPeriod] = period;
        v[xmMonth] = month_;
        v[xmDay] = day_;
        v[xmVoucher] = voucher_;
        v[xmCode] = g.km.Code;
        v[xmKmName] = g.km.Name;
        v[xmKmNameEn] = g.kmNameEn;
        v[xmItem] = g.item.Code;
        v[xmItemName] = g.item.Name;
        // A '*' in front marks a voucher that is not posted yet.
        const QString digest = l.posted ? l.digest : QLatin1Char('*') + l.digest;
        v[xmDigest] = v[xmDigest2] = digest;
        QString price, rate;
        // A line with a quantity on the debit side takes its price from there; the credit side is
        // asked only when the debit quantity is zero.
        if (l.d.qty != 0)
            price = FormatPrice(l.d.qty, g.hasCur ? l.d.fc : l.d.amt, sys_.AccInfo());
        else if (l.c.qty != 0)
            price = FormatPrice(l.c.qty, g.hasCur ? l.c.fc : l.c.amt, sys_.AccInfo());
        v[xmPrice] = price;
        if (g.hasCur) rate = FormatRate(l.rate, g.cur);
        v[xmRate] = rate;
        // One buffer for each of the six amounts. They are all in use at the same time until the
        // row is packed, so they cannot share one.
        char16_t amounts[6][40];
        const QString debitQty = quantity(l.d.qty), creditQty = quantity(l.c.qty);
        v[xmDebitQty] = debitQty;
        v[xmDebitFc] = xmAmountChars(l.d.fc, amounts[0] + 40);
        v[xmDebitAmt] = xmAmountChars(l.d.amt, amounts[1] + 40);
        v[xmCreditQty] = creditQty;
        v[xmCreditFc] = xmAmountChars(l.c.fc, amounts[2] + 40);
        v[xmCreditAmt] = xmAmountChars(l.c.amt, amounts[3] + 40);
        const dept::BmShown s = dept::BmShow(bal.amt, bal.fc, bal.qty);
        double q = s.qty;
        Money fc = s.fc;
        if (negateFlat(g) && s.dir == QStringLiteral("平")) {
            q = -q;
            fc = -fc;
        }
        const QString balQty = quantity(q);
        v[xmDir] = s.dir;
        v[xmBalQty] = balQty;
        v[xmBalFc] = xmAmountChars(fc, amounts[4] + 40);
        v[xmBalAmt] = xmAmountChars(s.amt, amounts[5] + 40);
        // Runs after the amount cells are set, because it replaces two of them and the rate.
        if (o_.slJeForm) {
            v[xmBalRate] = v[xmDir];
            v[xmDebitFc] = l.d.qty != 0 ? v[xmPrice] : QStringView();
            v[xmCreditFc] = l.c.qty != 0 ? v[xmPrice] : QStringView();
        }
        v[xmKeyPeriod] = keyPeriod;
        v[xmKeyPosted] = l.posted ? QStringView(u"1") : QStringView(u"0");
        XmMxzRow row;
        row.cells = BookCells::of(v, xmLineCellCount);
        row.period = l.period;
        row.posted = l.posted;
        return row;
    }

    void movement(QStringList& r, const XmFig& d, const XmFig& c) const
    {
        r[xmDebitQty] = quantity(d.qty);
        r[xmDebitFc] = XmAmountText(d.fc);
        r[xmDebitAmt] = XmAmountText(d.amt);
        r[xmCreditQty] = quantity(c.qty);
        r[xmCreditFc] = XmAmountText(c.fc);
        r[xmCreditAmt] = XmAmountText(c.amt);
    }

    // Month-total or year row of a pair or of the 科目合计 block.
    XmMxzRow total(XmMxzRow::Kind kind, const XmPairInfo& g, int period, const XmFig& d, const XmFig& c, const XmFig& bal,
                   bool layout) const
    {
        XmMxzRow row;
        row.kind = kind;
        row.period = period;
        QStringList r = blank();
        r[xmPeriod] = QString::number(period);
        // MonthText counts from 0, so period 3 asks for 2. When it has no text, the period itself
        // is written with two digits.
        r[xmMonth] = sys_.Periods().MonthText(period - 1).right(2);
        if (r[xmMonth].isEmpty()) r[xmMonth] = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
        const bool month = kind == XmMxzRow::MonthTotal || kind == XmMxzRow::TotalMonth;
        r[xmDigest] = month ? ledger::MonthTotalText(period) : ledger::YearTotalText(period);
        // The second digest column stays blank on the year row of a single pair.
        if (month || kind == XmMxzRow::TotalYear) r[xmDigest2] = r[xmDigest];
        movement(r, d, c);
        balance(r, g, bal, period);
        if (layout) printLayout(r, false, 0, 0);
        row.cells = r;
        row.key = pairKey(g, period);
        return row;
    }

    // Names the account, project and period a row belongs to. Period 0 marks the opening row.
    static QVariantMap pairKey(const XmPairInfo& g, int period)
    {
        return {{QStringLiteral("ccode"), g.km.Code}, {QStringLiteral("citem_id"), g.item.Code}, {QStringLiteral("iperiod"), period}};
    }

private:
    // Zero gives a blank cell, as with the amounts.
    QString quantity(double q) const { return q != 0 ? FormatSl(q, sys_.AccInfo()) : QString(); }

    SysObject& sys_;
    const XmMxzCond& c_;
    const XmMxzOptions& o_;
    QDate date_;
    bool dateKnown_ = false;
    int datePeriod_ = 0;
    QString month_, day_;
    QString voucherSign_, voucher_;
    int voucherNo_ = 0;
};

} // namespace

// Gives the pairs in the order the book lists them. The rights are applied here, to the project
// and to the account, and pairs the operator may not read are left out without a message. An empty
// result can therefore mean no entries or no rights.
QVector<XmPair> XmMxzPairs(SysObject& sys, XmBook book, const XmMxzCond& c)
{
    QVector<XmPair> out;
    const XmRights rights = XmReadRights(sys, c.itemClass);
    if (book == XmBook::SlMxz || book == XmBook::SlMxzPrn) {
        // The three-column ledger names its pair itself. It is returned whether or not it has
        // entries, so callers that need entries must ask for them separately.
        if (!c.code.isEmpty() && !c.item.isEmpty() && rights.allows(c.item) && dept::BmAccountAllowed(sys, c.code))
            out.push_back({c.code, c.item});
        return out;
    }
    DbConnection& db = *sys.AccConn();
    const QString posted = xmPostedFilter(c.include);
    // Lines from month 1 on count: with unposted vouchers included, those before the range make
    // an opening that no balance row holds yet.
    if (book == XmBook::XmMxz) {
        if (!rights.allows(c.item)) return out;
        QString deptFilter;
        QVariantList dp;
        if (!c.dept.isEmpty()) {
            const dept::BmDeptScope scope = dept::BmDeptCondition(QStringLiteral("cdept_id"), c.dept, dept::BmIsParentDept(sys, c.dept));
            deptFilter = QStringLiteral(" AND ") + scope.sql;
            dp = scope.params;
        }
        // The values follow the question marks from left to right. The statement has two halves,
        // vouchers and balances, and each takes class, project, last month and then the
        // department's own values.
        QVariantList params{c.itemClass, c.item, c.m2};
        params += dp;
        params << c.itemClass << c.item << c.m2;
        params += dp;
        DbRecordset rs = db.OpenRecordset(
            QStringLiteral("SELECT ccode FROM code WHERE bitem = 1 AND bend = 1 AND (ccode IN (SELECT ccode FROM GL_accvouch"
                           " WHERE citem_class = ? AND citem_id = ? AND iperiod BETWEEN 1 AND ? AND %1%2%4) OR ccode IN (SELECT ccode"
                           " FROM GL_accass WHERE citem_class = ? AND citem_id = ? AND iperiod BETWEEN 1 AND ? AND %3%4)) ORDER BY ccode")
                .arg(QLatin1String(kXmLineFilter), posted, QLatin1String(kXmBalanceNonZero), deptFilter),
            params);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            // An empty codes list stands for all accounts, not for none.
            if ((c.codes.isEmpty() || c.codes.contains(code)) && dept::BmAccountAllowed(sys, code)) out.push_back({code, c.item});
        }
        return out;
    }
    // KmMxz, FlMxz: the projects of one account.
    if (!dept::BmAccountAllowed(sys, c.code)) return out;
    QVariantList ap;
    const QString acc = XmAccountWhere(sys, c.code, ap);
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("SELECT DISTINCT citem_id FROM GL_accvouch WHERE %4 AND citem_class = ? AND iperiod BETWEEN 1 AND ? AND %1%2"
                       " AND citem_id IS NOT NULL UNION SELECT DISTINCT citem_id FROM GL_accass WHERE %4 AND citem_class = ?"
                       " AND iperiod BETWEEN 1 AND ? AND %3 AND citem_id IS NOT NULL")
            .arg(QLatin1String(kXmLineFilter), posted, QLatin1String(kXmBalanceNonZero), acc),
        {ap.value(0), c.itemClass, c.m2, ap.value(0), c.itemClass, c.m2});
    QStringList items;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString i = rs.str(QStringLiteral("citem_id")).trimmed();
        // UNION has removed equal codes, but two that differ only in blanks around them become the
        // same after trimming, so they are checked again.
        if (i.isEmpty() || !rights.allows(i) || items.contains(i)) continue;
        if (!c.projects.isEmpty() && !c.projects.contains(i)) continue;
        items << i;
    }
    std::sort(items.begin(), items.end());
    QSet<QString> inCategory;
    if (book == XmBook::FlMxz) {
        // Projects whose category is the chosen one or below it, read through the checked table name.
        ItemClassRec cls;
        // A class without a record gives no pairs, because the table and the columns that hold the
        // categories are named in it.
        if (!deptproj::XmGetItemClass(sys, c.itemClass, cls)) return out;
        const QString table = dataTable(db, cls.ItemTable);
        const QStringList cols = db.columns(table);
        // Column names cannot be bound as values. The name in the class record is therefore looked
        // up among the table's real columns, without regard to case, and the table's own spelling
        // goes into the statement; a name that is not there ends the search with an error.
        auto col = [&](const QString& f) {
            for (const QString& x : cols)
                if (x.compare(f, Qt::CaseInsensitive) == 0) return x;
            throw DbError(0, QStringLiteral("项目档案缺少字段 %1").arg(f));
        };
        DbRecordset ps = db.OpenRecordset(QStringLiteral("SELECT %1 AS xc, %2 AS xk FROM %3").arg(col(cls.CodeField), col(cls.CatField), table));
        for (; !ps.Eof(); ps.MoveNext())
            if (ps.str(QStringLiteral("xk")).trimmed().startsWith(c.category)) inCategory.insert(ps.str(QStringLiteral("xc")).trimmed());
    }
    for (const QString& i : items)
        if (book != XmBook::FlMxz || inCategory.contains(i)) out.push_back({c.code, i});
    return out;
}

// Lists pair after pair and hands each row to take as soon as it is made. The signed balance of a
// pair starts from its opening and moves with each line; month and year rows come out when the
// period changes. Sums for the closing rows are gathered on the way. With nothing in pairs no row
// is made, not even a total.
void KV_XmMxz(SysObject& sys, const XmMxzCond& c, const QVector<XmPair>& pairs, const XmMxzOptions& o,
               const std::function<void(XmMxzRow&&)>& take, BookStop* stop)
{
    if (pairs.isEmpty()) return;
    XmMxzWriter w(sys, c, o);
    // Both months are forced into 1 to 12 and the end is not let before the start: 5 to 3 becomes
    // 5 to 5.
    const int p1 = qBound(1, c.m1, 12), p2 = qBound(p1, c.m2, 12);
    const bool byDept = o.book == XmBook::XmMxz && !c.dept.isEmpty();
    // A parent department takes the lines of the departments under it.
    const dept::BmDeptScope deptScope =
        byDept ? dept::BmDeptCondition(QStringLiteral("cdept_id"), c.dept, dept::BmIsParentDept(sys, c.dept)) : dept::BmDeptScope();
    // The digest display reads the whole line; without it only the columns the rows show.
    // A parent account lists the lines of its sub-accounts.
    const QString linesLeaf =
        QStringLiteral("SELECT %4 FROM GL_accvouch WHERE %5 AND citem_class = ? AND citem_id = ? AND iperiod BETWEEN ? AND ? AND %1%2%3")
            .arg(QLatin1String(kXmLineFilter), xmPostedFilter(c.include), byDept ? QStringLiteral(" AND ") + deptScope.sql : QString(),
                 o.digest ? QStringLiteral("*") : QLatin1String(kXmLineCols), QStringLiteral("ccode = ?"));
    // Made by replacing text in the leaf statement, so the words "WHERE ccode = ?" must stay as
    // they are there. Both statements have the same question marks in the same places and can take
    // the same values.
    const QString linesParent = QString(linesLeaf).replace(QStringLiteral("WHERE ccode = ?"), QStringLiteral("WHERE ccode LIKE ? ESCAPE '!'"));
    // 科目合计 (by month 0..12) and 合计.
    std::array<XmFig, 13> kmD{}, kmC{}, kmCumD{}, kmCumC{}, kmBal{};
    bool kmActive = false;
    XmFig allD, allC, allBal;
    int lastPeriod = 0;
    XmPairInfo last;
    bool screenShown = !o.firstScreen || o.firstScreenRows <= 0;
    int count = 0;
    // Every row passes through here, so count is the number of rows handed out. firstScreen is
    // called once, right after the row that fills the screen; a book with fewer rows ends without
    // that call.
    auto put = [&](XmMxzRow&& row) {
        take(std::move(row));
        ++count;
        if (!screenShown && count >= o.firstScreenRows) {
            screenShown = true;
            o.firstScreen();
        }
    };
    for (const XmPair& pr : pairs) {
        if (stop && stop->stopped()) return;
        XmPairInfo g;
        sys.GetKmPro(pr.code, g.km);
        // The code is set back to the pair's own, so the rows and keys carry it even if the
        // account was not found. The project is treated in the same way below.
        g.km.Code = pr.code;
        if (o.book == XmBook::XmMxz) {
            DbRecordset en = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode_engl FROM code WHERE ccode = ?"), {pr.code});
            if (!en.Eof()) g.kmNameEn = en.str(QStringLiteral("ccode_engl")).trimmed();
        }
        deptproj::XmGetItem(sys, c.itemClass, pr.item, g.item);
        g.item.Code = pr.item;
        g.hasCur = !g.km.CurName.isEmpty();
        if (g.hasCur) sys.GetCurrency(g.km.CurName, g.cur);
        // The closing rows have no pair of their own and take currency and account from the last
        // one listed.
        last = g;

        Balance b;
        const bool yearSum = p1 != 1;
        // From month 1 the opening is the beginning of period 1. From a later month it is the end
        // of the month before: a start in month 4 reads the end of month 3, with the year's sums
        // up to there.
        const int bp = p1 == 1 ? 1 : p1 - 1;
        xmItemBal(sys, pr.code, bp, b, byDept ? c.dept : QString(), pr.item, yearSum, c.include);
        const bool begin = p1 == 1;
        const bool cr = (begin ? b.BeginDir : b.EndDir) == QStringLiteral("贷");
        XmFig bal{begin ? b.BeginAmt : b.EndAmt, begin ? b.BeginFc : b.EndFc, begin ? b.BeginQty : b.EndQty};
        // A credit balance becomes negative, so that debits can be added and credits subtracted
        // without asking for the direction again: 500 on the credit side is kept as -500.
        if (cr) bal = XmFig{-bal.amt, -bal.fc, -bal.qty};
        if (!bal.isZero()) {
            put(w.opening(g, bal));
            kmBal[0] += bal;
            allBal += bal;
        }
        // The year rows start from the sums before the first listed month, so in a book from month
        // 4 they cover the whole year and not just the months shown.
        XmFig yd{b.SumDebit, b.SumDebitFc, b.SumDebitQty}, yc{b.SumCredit, b.SumCreditFc, b.SumCreditQty};
        if (o.isTotal()) {
            for (int m = 1; m <= 12; ++m) {
                kmCumD[m] += yd;
                kmCumC[m] += yc;
            }
        }
        QVariantList params;
        // XmAccountWhere puts the account's value into params and returns its condition, which
        // tells a last-grade account from a parent. The other values are added afterwards, as the
        // account's question mark comes first.
        const QString linesSql = XmAccountWhere(sys, pr.code, params) == QStringLiteral("ccode = ?") ? linesLeaf : linesParent;
        params << c.itemClass << pr.item << p1 << p2;
        if (byDept) params += deptScope.params;
        XmFig md, mc;
        int period = 0;
        // Writes the month row and the year row of the month just ended. The month is added to the
        // year sums between the two, so the year row includes it. Period 0 means that no line has
        // been listed, and nothing is written.
        auto closeMonth = [&]() -> bool {
            if (period == 0) return true;
            if (stop && stop->stopped()) return false;
            put(w.total(XmMxzRow::MonthTotal, g, period, md, mc, bal, true));
            yd += md;
            yc += mc;
            put(w.total(XmMxzRow::YearTotal, g, period, yd, yc, bal, true));
            if (o.isTotal()) {
                kmD[period] += md;
                kmC[period] += mc;
                kmActive = true;
                kmCumD[period] += yd;
                kmCumC[period] += yc;
            }
            allD += md;
            allC += mc;
            lastPeriod = period;
            md = mc = XmFig();
            return true;
        };
        // One line of the pair; false when stopped.
        auto takeLine = [&](const XmLine& l) -> bool {
            if (stop && stop->stopped()) return false;
            // The old month is closed before the new line touches bal, so its total rows show the
            // balance at the end of that month. Lines in months 3 and 5 give totals for 3 and 5;
            // month 4 had no line and gets no rows.
            if (period != 0 && l.period != period && !closeMonth()) return false;
            period = l.period;
            bal += l.d;
            bal -= l.c;
            put(w.line(g, l, bal));
            md += l.d;
            mc += l.c;
            return true;
        };
        XmLine line;
        if (o.digest) {
            // The digest display reads the line as a record.
            for (DbRecordset rs = sys.AccConn()->OpenRecordset(linesSql + QLatin1String(kXmLineOrder), params); !rs.Eof(); rs.MoveNext()) {
                xmReadLine(rs, line);
                line.digest = o.digest->AddDigestTail(sys, lineRowOf(rs));
                if (!takeLine(line)) return;
            }
        } else {
            // Before the first screen is shown, its lines come by themselves (a short read the
            // index serves at once however long the pair); the rest follows from the last of them.
            QString sql = linesSql;
            int limit = 0;
            if (!screenShown) {
                // Asks for just the rows still missing: with a screen of 40 and 10 rows handed
                // out, 30 lines are read. At least one is asked for.
                limit = std::max(1, o.firstScreenRows - count);
                sql += QLatin1String(kXmLineOrder) + QStringLiteral(" LIMIT %1").arg(limit);
            } else {
                sql += QLatin1String(kXmLineOrder);
            }
            int read = 0;
            {
                // Typed; the first screen's short read is held whole, a whole pair streamed.
                RowStream q = limit > 0 ? RowStream(*sys.AccConn(), sql, params, RowStream::Whole)
                                        : RowStream(*sys.AccConn(), sql, params, kXmLineBatch);
                for (; q.next(); ++read) {
                    xmReadLine(q, line);
                    if (!takeLine(line)) return;
                }
            }
            // Fewer lines than the limit mean that the pair is finished. Exactly as many can mean
            // more, so the read goes on behind the last one; if there is nothing left, it simply
            // returns no line.
            if (limit > 0 && read == limit) {
                QVariantList rest = params;
                // line still holds the last line read. Its place in the order is given by these
                // five values, with the date as the text that was read, so that it compares with
                // the stored one character for character. Only lines strictly behind that place
                // follow.
                rest << line.period << line.dateText << line.signSeq << line.no << line.lineNo;
                RowStream q(*sys.AccConn(),
                            linesSql + QStringLiteral(" AND (iperiod, dbill_date, isignseq, ino_id, inid) > (?, ?, ?, ?, ?)") +
                                QLatin1String(kXmLineOrder),
                            rest, kXmLineBatch);
                while (q.next()) {
                    xmReadLine(q, line);
                    if (!takeLine(line)) return;
                }
            }
        }
        // The loop closes a month when the next one begins, so the last month of the pair is still
        // open here.
        if (!closeMonth()) return;
        if (stop) stop->report(count);
    }
    if (o.isTotal()) {
        // The year rows of the block: month 1 keeps the openings' year sums and month 1's rows;
        // each later month is the month before plus its movements.
        for (int m = 1; m <= 12; ++m) {
            if (kmActive && m > 1) {
                // What closeMonth added to the later months is replaced here. With year sums of
                // 100 before month 4 and a movement of 30 in it, months 1 to 3 hold 100 and month
                // 4 holds 130. A pair without lines in a month would otherwise be missing from
                // that month's year row.
                kmCumD[m] = kmCumD[m - 1];
                kmCumD[m] += kmD[m];
                kmCumC[m] = kmCumC[m - 1];
                kmCumC[m] += kmC[m];
            }
            // Carried through all twelve months, also those without movement, so that the next
            // month with a row starts from the right balance.
            kmBal[m] = kmBal[m - 1];
            kmBal[m] += kmD[m];
            kmBal[m] -= kmC[m];
        }
        if (stop && stop->stopped()) return;
        XmMxzRow row;
        row.kind = XmMxzRow::TotalOpening;
        QStringList r = XmMxzWriter::blank();
        r[xmItemName] = QStringLiteral("科目合计");
        r[xmDigest] = w.openingCaption();
        w.balance(r, last, kmBal[0], XmMxzWriter::rateFromAmounts);
        row.cells = r;
        // The key names the account and no project, since the block stands for all projects
        // listed. The month and year rows lose their project for the same reason.
        row.key.insert(QStringLiteral("ccode"), last.km.Code);
        put(std::move(row));
        for (int m = 1; m <= 12; ++m) {
            // A month without movement gets no rows; its balance has already been carried on.
            if (kmD[m].isZero() && kmC[m].isZero()) continue;
            if (stop && stop->stopped()) return;
            XmMxzRow mr = w.total(XmMxzRow::TotalMonth, last, m, kmD[m], kmC[m], kmBal[m], false);
            XmMxzRow yr = w.total(XmMxzRow::TotalYear, last, m, kmCumD[m], kmCumC[m], kmBal[m], false);
            mr.key.remove(QStringLiteral("citem_id"));
            yr.key.remove(QStringLiteral("citem_id"));
            put(std::move(mr));
            put(std::move(yr));
        }
    }
    if (o.isAll()) {
        if (stop && stop->stopped()) return;
        XmMxzRow row;
        row.kind = XmMxzRow::AllTotal;
        QStringList r = XmMxzWriter::blank();
        r[xmDigest] = r[xmDigest2] = QStringLiteral("合计");
        // Until now allBal held the openings alone, so the movements of all pairs are added just
        // this once.
        allBal += allD;
        allBal -= allC;
        w.movement(r, allD, allC);
        // The fixed rate of the last listed line's period; a book of openings alone works it out.
        w.balance(r, last, allBal, lastPeriod > 0 ? lastPeriod : XmMxzWriter::rateFromAmounts);
        if (o.book == XmBook::XmMxz)
            for (int i : {xmDebitQty, xmDebitFc, xmCreditQty, xmCreditFc, xmBalQty, xmBalPrice, xmBalFc, xmBalRate}) r[i].clear();
        row.cells = r;
        put(std::move(row));
    }
}

} // namespace gl::books::project

namespace gl::books::project {

// Finds the department and project pairs of one account that have lines or balances up to the last
// month. Rights are asked for the account, the project and the department. The result is not
// sorted for display; KV_BmXmMxz does that.
QVector<XmDeptPair> BmXmPairs(SysObject& sys, const XmMxzCond& c)
{
    QVector<XmDeptPair> out;
    if (c.code.isEmpty() || !dept::BmAccountAllowed(sys, c.code)) return out;
    const XmRights items = XmReadRights(sys, c.itemClass);
    const auto depts = dept::BmReadRights(sys);
    QVariantList ap;
    const QString acc = XmAccountWhere(sys, c.code, ap);
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT DISTINCT cdept_id, citem_id FROM GL_accvouch WHERE %4 AND citem_class = ? AND iperiod BETWEEN 1 AND ?"
                       " AND %1%2 AND cdept_id IS NOT NULL AND citem_id IS NOT NULL UNION SELECT DISTINCT cdept_id, citem_id FROM GL_accass"
                       " WHERE %4 AND citem_class = ? AND iperiod BETWEEN 1 AND ? AND %3 AND cdept_id IS NOT NULL AND citem_id IS NOT NULL")
            .arg(QLatin1String(kXmLineFilter), xmPostedFilter(c.include), QLatin1String(kXmBalanceNonZero), acc),
        {ap.value(0), c.itemClass, c.m2, ap.value(0), c.itemClass, c.m2});
    QSet<QString> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
        XmDeptPair p{rs.str(QStringLiteral("cdept_id")).trimmed(), rs.str(QStringLiteral("citem_id")).trimmed()};
        if (p.dept.isEmpty() || p.item.isEmpty() || !items.allows(p.item) || !depts.allows(p.dept)) continue;
        // A department takes its subordinates, whose codes begin with its own: "01" lets "0101"
        // through. The project, on the other hand, must match exactly.
        if (!c.dept.isEmpty() && !p.dept.startsWith(c.dept)) continue;
        if (!c.item.isEmpty() && p.item != c.item) continue;
        if (!c.projects.isEmpty() && !c.projects.contains(p.item)) continue;
        // Codes that differ only in outer blanks are equal after trimming. The tab between the two
        // parts keeps "1" with "23" apart from "12" with "3".
        if (seen.contains(p.dept + QLatin1Char('\t') + p.item)) continue;
        seen.insert(p.dept + QLatin1Char('\t') + p.item);
        out.push_back(p);
    }
    return out;
}

// Lists the pairs of one account in groups, by department or by project, with a subtotal for each
// pair, for each group and for the whole. If the reading is stopped, the rows made so far are
// returned, without the totals that were still to come.
QVector<XmMxzRow> KV_BmXmMxz(SysObject& sys, const XmMxzCond& c, const QVector<XmDeptPair>& given, bool byProject, BookStop* stop,
                             const clsDigestDisp* digest)
{
    QVector<XmMxzRow> out;
    if (given.isEmpty()) return out;
    QVector<XmDeptPair> pairs = given;
    // Sorting brings the pairs of a group together. The group is closed when its key changes, so
    // an unsorted list would give the same group several subtotals.
    std::sort(pairs.begin(), pairs.end(), [byProject](const XmDeptPair& a, const XmDeptPair& b) {
        return byProject ? std::tie(a.item, a.dept) < std::tie(b.item, b.dept) : std::tie(a.dept, a.item) < std::tie(b.dept, b.item);
    });
    XmMxzOptions o;
    o.book = XmBook::BmXmMxz;
    XmMxzWriter w(sys, c, o);
    const int p1 = qBound(1, c.m1, 12), p2 = qBound(p1, c.m2, 12);
    QVariantList accParam;
    const QString acc = XmAccountWhere(sys, c.code, accParam);
    // By project each digest carries its whole tail: the columns it is made of follow the line's.
    // By department the digest display chooses the tail and reads the whole line.
    if (byProject) digest = nullptr;
    const QString cols =
        digest ? QStringLiteral("*") : QLatin1String(kXmLineCols) + (byProject ? QLatin1String(kXmTailCols) : QLatin1String(""));
    const QString linesSql =
        QStringLiteral("SELECT %3 FROM GL_accvouch WHERE %4 AND citem_class = ? AND citem_id = ? AND cdept_id = ?"
                       " AND iperiod BETWEEN ? AND ? AND %1%2")
            .arg(QLatin1String(kXmLineFilter), xmPostedFilter(c.include), cols, acc) +
        QLatin1String(kXmLineOrder);
    // The account is the same for all pairs and is read once; in the loop only the project part of
    // g changes.
    XmPairInfo g;
    sys.GetKmPro(c.code, g.km);
    g.km.Code = c.code;
    g.hasCur = !g.km.CurName.isEmpty();
    if (g.hasCur) sys.GetCurrency(g.km.CurName, g.cur);
    QHash<QString, QString> deptNames, itemNames;
    // Each line shows the name, so a department is read once and then taken from the table. One
    // that is not found is remembered too and not asked for again.
    auto deptName = [&](const QString& d) {
        auto it = deptNames.find(d);
        if (it != deptNames.end()) return *it;
        DeptRec r;
        sys.GetDept(d, r);
        return *deptNames.insert(d, r.Name);
    };
    auto itemName = [&](const QString& i) {
        auto it = itemNames.find(i);
        if (it != itemNames.end()) return *it;
        ItemRec r;
        deptproj::XmGetItem(sys, c.itemClass, i, r);
        return *itemNames.insert(i, r.Name);
    };
    const QString pairText = byProject ? QStringLiteral("部门小计") : QStringLiteral("项目小计");
    const QString groupText = byProject ? QStringLiteral("项目小计") : QStringLiteral("部门小计");
    // The period of the last line listed so far: the subtotal and total rows show its fixed rate.
    int lastPeriod = 0;
    auto totalRow = [&](XmMxzRow::Kind kind, const XmFig& d, const XmFig& cr, const XmFig& bal) {
        XmMxzRow row;
        row.kind = kind;
        QStringList r = XmMxzWriter::blank();
        w.movement(r, d, cr);
        w.balance(r, g, bal, lastPeriod);
        row.cells = r;
        row.key.insert(QStringLiteral("ccode"), c.code);
        return row;
    };
    XmFig groupD, groupC, groupBal, allD, allC, allBal;
    QString group;
    bool first = true;
    // Uses group, which still names the group just ended, so it has to run before group is set to
    // the new key. It empties the group's sums for the next one.
    auto closeGroup = [&] {
        XmMxzRow row = totalRow(XmMxzRow::GroupTotal, groupD, groupC, groupBal);
        row.cells[xmDigest] = groupText;
        row.cells[xmDigest2] = byProject ? groupText : QStringLiteral("部门小计");
        if (byProject)
            row.cells[xmItemName] = itemName(group);
        else
            row.cells[xmDeptName] = deptName(group);
        out.push_back(row);
        groupD = groupC = groupBal = XmFig();
    };
    for (const XmDeptPair& pr : pairs) {
        if (stop && stop->stopped()) return out;
        const QString key = byProject ? pr.item : pr.dept;
        // first keeps the very first pair from closing a group that does not exist yet.
        if (!first && key != group) closeGroup();
        first = false;
        group = key;
        g.item.Code = pr.item;
        g.item.Name = itemName(pr.item);
        Balance b;
        xmItemBal(sys, c.code, p1 == 1 ? 1 : p1 - 1, b, pr.dept, pr.item, p1 != 1, c.include);
        const bool begin = p1 == 1;
        XmFig bal{begin ? b.BeginAmt : b.EndAmt, begin ? b.BeginFc : b.EndFc, begin ? b.BeginQty : b.EndQty};
        if ((begin ? b.BeginDir : b.EndDir) == QStringLiteral("贷")) bal = XmFig{-bal.amt, -bal.fc, -bal.qty};
        auto withKeys = [&](XmMxzRow row) {
            row.cells[xmDept] = pr.dept;
            row.cells[xmDeptName] = deptName(pr.dept);
            row.key.insert(QStringLiteral("cdept_id"), pr.dept);
            return row;
        };
        if (!bal.isZero()) out.push_back(withKeys(w.opening(g, bal)));
        // The opening goes into the group and overall balances even if the pair has no line in the
        // range and so gets no subtotal. An opening of 100 with debits of 30 and credits of 10
        // leaves the group at 120.
        groupBal += bal;
        allBal += bal;
        XmFig pd, pc;
        bool any = false;
        XmLine line;
        // Works on line, bal and the pair's sums directly, so line must be filled, digest
        // included, before each call.
        auto takeLine = [&] {
            bal += line.d;
            bal -= line.c;
            out.push_back(withKeys(w.line(g, line, bal)));
            lastPeriod = line.period;
            pd += line.d;
            pc += line.c;
            any = true;
        };
        // Follows the statement's question marks: account, class, project, department, then the
        // two months.
        const QVariantList params{accParam.value(0), c.itemClass, pr.item, pr.dept, p1, p2};
        if (digest) {
            for (DbRecordset rs = sys.AccConn()->OpenRecordset(linesSql, params); !rs.Eof(); rs.MoveNext()) {
                if (stop && stop->stopped()) return out;
                xmReadLine(rs, line);
                line.digest = digest->AddDigestTail(sys, lineRowOf(rs));
                takeLine();
            }
        } else {
            for (DbQuery q = sys.AccConn()->query(linesSql, params); q.next();) {
                if (stop && stop->stopped()) return out;
                xmReadLine(q, line);
                // The tail is made while q still stands on this line, as it reads further columns
                // of the same row.
                if (byProject) line.digest = xmTailDigest(sys, q, line.digest, g.km);
                takeLine();
            }
        }
        // A pair with an opening but no lines ends here, with its opening row and no subtotal.
        if (!any) continue;
        XmMxzRow row = withKeys(totalRow(XmMxzRow::PairTotal, pd, pc, bal));
        // Fills the account and project cells together; the account's are emptied again right
        // after, so the subtotal names just the department and the project.
        w.keys(row.cells.edit(), g);
        row.cells[xmCode].clear();
        row.cells[xmKmName].clear();
        row.cells[xmDigest] = pairText;
        row.cells[xmDigest2] = byProject ? QStringLiteral("项目小计") : QStringLiteral("部门小计");
        out.push_back(row);
        groupD += pd;
        groupC += pc;
        groupBal += pd;
        groupBal -= pc;
        allD += pd;
        allC += pc;
        allBal += pd;
        allBal -= pc;
        if (stop) stop->report(int(out.size()));
    }
    if (stop && stop->stopped()) return out;
    // The loop closes a group when the next one begins, so the last group is closed here. There is
    // one for certain, because an empty list returned at the start.
    closeGroup();
    XmMxzRow all = totalRow(XmMxzRow::AllTotal, allD, allC, allBal);
    all.cells[xmDigest] = all.cells[xmDigest2] = QStringLiteral("合计");
    out.push_back(all);
    return out;
}

} // namespace gl::books::project

/*
 * Turns one currency record and its account into the display strings of a ledger row, a map from
 * field name to text. A digest that starts with two blanks selects the short sub-row form, which
 * holds foreign figures only; other digests get the full row with local amounts, quantities, price
 * and rate. Session settings and lookups arrive through a BookTextEnv, so the row builders never
 * touch the session themselves. AddOpeningRows drives the balance builder, first for the total
 * record and then, for some accounts, once per currency.
 */
#include "books/frame/BookRowText.h"

#include "glshared/BookNumText.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"

#include <cmath>

namespace gl::books {

namespace {

// A digest containing this character marks a day row: month and day are then both cut from
// dayText, and the rate comes from the balances even in a fixed-rate set.
const QString kDay = QStringLiteral("日");

QString qtyText(double v, const BookTextEnv& env) { return FormatSl(QVariant(v), env.qtyDecimals); }

// A missing lookup function, a failed lookup and a record not marked Found all end in the same
// exception, so callers can use the result unchecked.
ExchRec currencyOf(const KmPro& a, const BookTextEnv& env)
{
    ExchRec rec;
    if (!env.currency || !env.currency(a.CurName, rec) || !rec.Found)
        throw DbError(0, QStringLiteral("币种[%1]不存在！").arg(a.CurName));
    return rec;
}

// The price is based on the local balance when the account names no currency, otherwise on the
// foreign balance.
QString priceText(const CurrencyTotal& r, const KmPro& a, const BookTextEnv& env)
{
    return FormatPrice(r.ne_s, a.CurName.isEmpty() ? r.me : r.me_f, env.priceDecimals);
}

} // namespace

BookTextEnv BookTextEnv::fromSession(SysObject& sys)
{
    BookTextEnv e;
    e.qtyDecimals = sys.AccInfo().QtyDecimals;
    e.priceDecimals = sys.AccInfo().PriceDecimals;
    e.fixedRate = sys.AccInfo().FixedRate;
    e.curName = sys.AccInfo().CurName;
    // The three functions below keep this raw pointer, so the session must outlive the returned
    // environment and its copies. The decimals and flags above are fixed at this moment, while the
    // functions ask the session on each call.
    SysObject* s = &sys;
    // MonthText is called with a zero-based index: period 1 asks for 0.
    e.monthText = [s](int period) { return s->Periods().MonthText(period - 1); };
    e.currency = [s](const QString& name, ExchRec& out) { return s->GetCurrency(name, out); };
    e.fixedRateOf = [s](const QString& cur, int period) { return s->ExchRate(cur, 3, period); };
    return e;
}

QString FormatMoney(Money value, bool thousands)
{
    if (value.isZero()) return QString();
    return value.toString(2, thousands);
}

QString FormatDateTail(const QVariant& date)
{
    // Text is cut to its first ten characters, so a time part does no harm: "2024-03-05T10:00:00"
    // gives "_2024.03.05".
    const QDate d = date.typeId() == QMetaType::QDate ? date.toDate() : QDate::fromString(date.toString().left(10), Qt::ISODate);
    if (date.isNull() || !d.isValid()) return QString();
    return QStringLiteral("_") + d.toString(QStringLiteral("yyyy.MM.dd"));
}

bool isCurrencySubRowDigest(const QString& digest)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    return digest.size() >= 2 && blank(digest[0]) && blank(digest[1]);
}

BookWorkRow FillBookRowText(int kind, const QString& dayText, const QString& digest, const CurrencyTotal& r,
                            const KmPro& a, const QString& direction, const BookTextEnv& env)
{
    bool noRate = false, amountOnly = false;
    // 50 has to come off before 20. Kind 73 becomes 23 with noRate, then 3 with amountOnly, and 3
    // is the period used below.
    if (kind >= 50) {
        kind -= 50;
        noRate = true;
    }
    if (kind >= 20) {
        kind -= 20;
        amountOnly = true;
    }
    BookWorkRow w;
    w[QStringLiteral("cDigest")] = digest;
    if (!isCurrencySubRowDigest(digest)) {
        if (digest.contains(kDay)) {
            w[QStringLiteral("Yue")] = dayText.left(2);
            w[QStringLiteral("Ri")] = dayText.right(2);
        } else {
            w[QStringLiteral("Yue")] = env.monthText ? env.monthText(kind).right(2) : QString();
            w[QStringLiteral("Ri")] = dayText;
        }
        w[QStringLiteral("smd")] = FormatJe(r.md);
        w[QStringLiteral("smc")] = FormatJe(r.mc);
        w[QStringLiteral("sCendd_c")] = directionText(r.me);
        w[QStringLiteral("Smend")] = FormatJe(r.me.abs());
        if (!amountOnly) {
            // Foreign balance and quantity are flipped by the sign of the local balance, not by
            // their own. With me -100 and me_f 20 the foreign column shows -20.00, which tells the
            // reader it lies on the opposite side.
            const int s = r.me.isNegative() ? -1 : 1;
            if (a.Flag135) {
                w[QStringLiteral("smd_f")] = FormatMoney(r.md_f, true);
                w[QStringLiteral("smc_f")] = FormatMoney(r.mc_f, true);
                w[QStringLiteral("sme_f")] = FormatMoney(r.me_f.mulInt(s), true);
            }
            if (!a.Unit.isEmpty()) {
                w[QStringLiteral("snd_s")] = qtyText(r.nd_s, env);
                w[QStringLiteral("snc_s")] = qtyText(r.nc_s, env);
                w[QStringLiteral("Sne_s")] = qtyText(s * r.ne_s, env);
                w[QStringLiteral("aprice")] = priceText(r, a, env);
            }
            if (!noRate && a.Flag135 && !a.CurName.isEmpty()) {
                const ExchRec cur = currencyOf(a, env);
                if (env.fixedRate && !digest.contains(kDay))
                    w[QStringLiteral("aFrat")] = FormatRate(env.fixedRateOf ? env.fixedRateOf(a.CurName, kind) : 0.0, cur);
                else
                    w[QStringLiteral("aFrat")] = CalcRateText(r.me_f, r.me, cur);
            }
        }
    } else {
        // A sub-row takes its sign from the direction passed in. Under 贷 a me_f of -30 shows as
        // 30.00 and one of 30 as -30.00.
        const int t = direction == QStringLiteral("贷") ? -1 : 1;
        w[QStringLiteral("smd_f")] = FormatMoney(r.md_f, true);
        w[QStringLiteral("smc_f")] = FormatMoney(r.mc_f, true);
        w[QStringLiteral("sme_f")] = FormatMoney(r.me_f.mulInt(t), true);
    }
    w[QStringLiteral("iBook")] = QStringLiteral("1");
    return w;
}

BookWorkRow FillBalanceRowText(int kind, const QString& digest, const CurrencyTotal& r, const KmPro& a,
                               const QString& direction, const BookTextEnv& env)
{
    const bool sub = isCurrencySubRowDigest(digest);
    if (sub && r.md_f.isZero() && r.mc_f.isZero() && r.me_f.isZero()) return {};
    // The remainders drop a 50 without acting on it: 73 and 23 both give amount only, period 3.
    const bool amountOnly = kind % 50 >= 20;
    const int period = kind % 50 % 20;
    BookWorkRow w;
    w[QStringLiteral("cDigest")] = digest;
    if (!sub) {
        const int s = r.me.isNegative() ? -1 : 1;
        w[QStringLiteral("cCode")] = a.Code;
        w[QStringLiteral("CodeName")] = a.Name;
        w[QStringLiteral("sCendd_c")] = r.cendd_c;
        w[QStringLiteral("Smend")] = FormatJe(r.me.mulInt(s));
        if (!amountOnly) {
            w[QStringLiteral("Sne_s")] = qtyText(s * r.ne_s, env);
            if (!a.Unit.isEmpty()) w[QStringLiteral("aprice")] = priceText(r, a, env);
            if (a.Flag135) {
                w[QStringLiteral("sme_f")] = FormatMoney(r.me_f.mulInt(s), true);
                // The opening shows the rate as the book's total rows do: the fixed rate of
                // the period in a set kept at fixed rates.
                const ExchRec cur = currencyOf(a, env);
                if (env.fixedRate && !a.CurName.isEmpty())
                    w[QStringLiteral("aFrat")] = FormatRate(env.fixedRateOf ? env.fixedRateOf(a.CurName, period) : 0.0, cur);
                else
                    w[QStringLiteral("aFrat")] = CalcRateText(r.me_f, r.me, cur);
            }
        }
    } else {
        const int t = direction == QStringLiteral("贷") ? -1 : 1;
        w[QStringLiteral("sme_f")] = FormatMoney(r.me_f.mulInt(t), true);
    }
    w[QStringLiteral("iBook")] = QStringLiteral("1");
    return w;
}

int AddOpeningRows(const KmPro& a, int startMonth, int styleNumber, const QStringList& names,
                   const QVector<CurrencyTotal>& records, QVector<BookWorkRow>& rows, const BookTextEnv& env)
{
    // names[i] belongs to records[i] for i from 1 to k, and names[0] is not read here. Three names
    // give k = 2: records 1 and 2 are currencies, record 3 is the total, so at least four records
    // are needed or nothing is written.
    const int k = int(names.size()) - 1;
    if (k + 1 >= records.size()) return 0;
    const CurrencyTotal& total = records[k + 1];
    // A total without amount, foreign amount or quantity ends the work here, whatever the single
    // currencies hold.
    if (total.me.isZero() && total.me_f.isZero() && total.ne_s == 0) return 0;
    int n = 0;
    const QString digest = startMonth == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
    // A negative style asks for amounts only: month 3 is passed as 23. The row is built before it
    // is appended, so a failed currency lookup leaves rows untouched.
    rows.append(FillBalanceRowText(startMonth + (styleNumber < 0 ? 20 : 0), digest, total, a, total.cendd_c, env));
    ++n;
    if (styleNumber >= 2 && !a.IsEnd && !a.Flag135) {
        for (int i = 1; i <= k; ++i) {
            const CurrencyTotal& r = records[i];
            if (!r.bUsed || r.me_f.isZero()) continue;
            // The two leading blanks are what make this a sub-row. Passing the total's direction
            // keeps the currency signs relative to the total row above.
            BookWorkRow w = FillBalanceRowText(startMonth, QStringLiteral("  ") + names[i], r, a, total.cendd_c, env);
            if (w.isEmpty()) continue;
            rows.append(w);
            ++n;
        }
    }
    return n;
}

int AddOpeningRows(const KmPro& a, int startMonth, int styleNumber, const QStringList& names,
                   const std::vector<CurrencyTotal>& records, QVector<BookWorkRow>& rows, const BookTextEnv& env)
{
    return AddOpeningRows(a, startMonth, styleNumber, names, QVector<CurrencyTotal>(records.begin(), records.end()), rows, env);
}

QString CutFirstWord(const QString& text) { return text.trimmed().section(QLatin1Char(' '), 0, 0); }

int GetStartMonth(int startYear, int startPeriod, int loginYear)
{
    // A login year other than the start year gives 1. With start 2024, period 4, login 2024 gives
    // 4 and login 2025 gives 1.
    if (startYear != loginYear || startPeriod <= 1) return 1;
    return startPeriod;
}

int GetStartMonth(const SysObject& sys)
{
    return GetStartMonth(sys.StartInfo().Year, sys.StartInfo().Period, sys.LoginInfo().Year);
}

} // namespace gl::books

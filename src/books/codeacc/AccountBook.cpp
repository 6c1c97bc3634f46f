/*
 * Answers the two ledger queries from the year's openings and voucher lines. Both public methods
 * run answer(), which parses the query, picks the accounts and, one account at a time, collects a
 * Group per combination of auxiliary ids. Writer turns the groups into attribute rows, and
 * writeAnswer() puts these into the answer document. Figures stay signed until Writer splits a
 * balance into direction and magnitude. The two ledgers share the reading and the sums and differ
 * in the rows they push.
 */
#include "books/codeacc/AccountBook.h"

#include "books/codeacc/CodeAccQuery.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <map>

namespace gl::books::codeacc {

namespace {

// Key columns of the kinds in GL_accvouch and GL_accass.
QString keyColumn(const QString& key)
{
    // Items are the fallback, so an unknown key would be read as an item; parseQuery() admits only
    // the keys of assKinds().
    if (key == QLatin1String("dept")) return QStringLiteral("cdept_id");
    if (key == QLatin1String("person")) return QStringLiteral("cperson_id");
    if (key == QLatin1String("cus")) return QStringLiteral("ccus_id");
    if (key == QLatin1String("sup")) return QStringLiteral("csup_id");
    return QStringLiteral("citem_id");
}
// Flag of the chart that says an account keeps the kind.
QString chartFlag(const QString& key)
{
    // Falls back to the item flag, in step with keyColumn(); a new kind needs a branch in both.
    if (key == QLatin1String("dept")) return QStringLiteral("bdept");
    if (key == QLatin1String("person")) return QStringLiteral("bperson");
    if (key == QLatin1String("cus")) return QStringLiteral("bcus");
    if (key == QLatin1String("sup")) return QStringLiteral("bsup");
    return QStringLiteral("bitem");
}

// Codes are compared as text and an empty bound is open. From "1001" to "1002", "1003" fails, and
// so does "10", because a shorter code sorts before its sub-codes.
bool inRange(const QString& v, const QString& from, const QString& to)
{
    if (!from.isEmpty() && v < from) return false;
    // The end bound takes its sub-codes too ("1002" takes "100201").
    if (!to.isEmpty() && v > to && !v.startsWith(to)) return false;
    return true;
}

// Signed figures (debit positive).
struct Fig {
    // Local amount, foreign amount and quantity are added apart and never converted into one
    // another.
    Money amt, fc;
    double qty = 0;
    void add(const Fig& o)
    {
        amt += o.amt;
        fc += o.fc;
        qty += o.qty;
    }
};

// One voucher line of the queried months. Debit and credit stay apart because rows and totals show
// both sides; only the balance nets them.
struct Line {
    int period = 0;
    QDate date;
    QString sign, digest;
    int no = 0;
    bool posted = true;
    Money md, mc, mdf, mcf;
    double nd = 0, nc = 0, rate = 0;
};

struct Group {
    Fig opening;           // before the first month
    Fig yearDebit, yearCredit; // periods 1 .. first month - 1 (for 本年累计)
    // Kept in the order of the SQL, which the month-end test in answer() depends on.
    QVector<Line> lines;   // months of the query
};

// An empty currency or unit makes Writer leave out the foreign or quantity attributes of the
// account.
struct Account {
    QString code, name, currency, unit, itemClass;
};

QString dirText(Money m) { return m.isZero() ? QStringLiteral("平") : (m.isNegative() ? QStringLiteral("贷") : QStringLiteral("借")); }

// Turns figures into the text attributes of answer rows. It holds references to the session and
// the query, so both must outlive it.
class Writer {
public:
    Writer(SysObject& sys, const AssQuery& q) : sys_(sys), q_(q) {}

    QString qty(double v) const { return FormatSl(v, sys_.AccInfo()); }
    QString amt(Money m) const { return FormatJe(m); }

    // Names of the auxiliary items, read once each.
    QString name(const QString& key, const QString& id, const QString& itemClass)
    {
        if (id.isEmpty()) return {};
        // The class is part of the key because items are looked up within their class; the control
        // character keeps the three parts from running together.
        const QString k = key + QLatin1Char('\x1f') + itemClass + QLatin1Char('\x1f') + id;
        auto it = names_.find(k);
        if (it != names_.end()) return it->second;
        QString n;
        if (key == QLatin1String("dept")) {
            DeptRec r;
            if (sys_.GetDept(id, r)) n = r.Name;
        } else if (key == QLatin1String("person")) {
            PersonRec r;
            if (sys_.GetPerson(id, r)) n = r.Name;
        } else if (key == QLatin1String("cus")) {
            CusRec r;
            if (sys_.GetCus(id, r)) n = r.Name;
        } else if (key == QLatin1String("sup")) {
            VenRec r;
            if (sys_.GetVen(id, r)) n = r.Name;
        } else {
            ItemRec r;
            if (sys_.GetItem(itemClass, id, r)) n = r.Name;
        }
        // A failed lookup is stored as an empty name, so it is not tried again for later rows.
        names_[k] = n;
        return n;
    }

    void keys(AssRow& row, const Account& a, const QStringList& ids)
    {
        row[QStringLiteral("code")] = a.code;
        row[QStringLiteral("code_name")] = a.name;
        row[QStringLiteral("currency_name")] = a.currency;
        row[QStringLiteral("measure_unit")] = a.unit;
        // ids must match q_.order position by position, as keyOf() in answer() fills them. The
        // order dept, cus gives dept_id, dept_name, cus_id and cus_name.
        for (int j = 0; j < q_.order.size(); ++j) {
            row[q_.order[j] + QStringLiteral("_id")] = ids[j];
            row[q_.order[j] + QStringLiteral("_name")] = name(q_.order[j], ids[j], a.itemClass);
        }
    }

    // Closing figures: direction, magnitudes; price and rate of the balance.
    void balance(AssRow& row, const Fig& b, const Account& a, const QString& priceAttr, const QString& rateAttr)
    {
        // The sign goes into dc and the figures lose it: a balance of -500 becomes 贷 with 500.
        row[QStringLiteral("dc")] = dirText(b.amt);
        row[QStringLiteral("me")] = amt(b.amt.abs());
        if (!a.unit.isEmpty()) {
            row[QStringLiteral("ne_s")] = qty(std::abs(b.qty));
            // An empty attribute name leaves the price out, and likewise the rate below.
            if (!priceAttr.isEmpty()) row[priceAttr] = FormatPrice(b.qty, b.amt, sys_.AccInfo());
        }
        if (!a.currency.isEmpty()) {
            row[QStringLiteral("me_f")] = amt(b.fc.abs());
            if (!rateAttr.isEmpty()) row[rateAttr] = rateOf(a.currency, b.amt, b.fc);
        }
    }

    void moves(AssRow& row, const Fig& d, const Fig& c, const Account& a)
    {
        // Unlike balances, movements keep their sign, so a negative debit stays a negative debit.
        row[QStringLiteral("md")] = amt(d.amt);
        row[QStringLiteral("mc")] = amt(c.amt);
        if (!a.unit.isEmpty()) {
            row[QStringLiteral("nd_s")] = qty(d.qty);
            row[QStringLiteral("nc_s")] = qty(c.qty);
        }
        if (!a.currency.isEmpty()) {
            row[QStringLiteral("md_f")] = amt(d.fc);
            row[QStringLiteral("mc_f")] = amt(c.fc);
        }
    }

    QString rateOf(const QString& currency, Money amount, Money foreign)
    {
        // A zero on either side gives no rate, and the text stays empty.
        if (foreign.isZero() || amount.isZero()) return {};
        ExchRec r;
        sys_.GetCurrency(currency, r);
        return CalcRateText(foreign, amount, r); // (foreign, local), as every balance row passes them
    }

    QString rateText(const QString& currency, double rate)
    {
        // This rate comes from the voucher line itself, whereas rateOf() derives one from two
        // amounts. Zero counts as no rate.
        if (rate == 0) return {};
        ExchRec r;
        sys_.GetCurrency(currency, r);
        return FormatRate(rate, r);
    }

private:
    SysObject& sys_;
    const AssQuery& q_;
    std::map<QString, QString> names_;
};

} // namespace

QString AccountBook::GetAssMxz(const QString& query) { return answer(query, true); }
QString AccountBook::GetAssZz(const QString& query) { return answer(query, false); }

// Chooses the accounts, then for each loads openings and voucher lines into groups and writes
// their rows. Of the stored balances only period 1 is used; everything later is summed from the
// voucher lines on each call.
QString AccountBook::answer(const QString& query, bool detail)
{
    AssQuery q;
    // parseQuery() accepts an empty order, but without a kind there is nothing to group by and no
    // first kind to carry the 科目合计 text, so it is refused here.
    if (!parseQuery(query, q) || q.order.isEmpty()) return writeAnswer(false, {});
    DbConnection& c = *sys_.AccConn();
    const int start = std::max(1, sys_.StartInfo().Period);
    // The query may start at period 0, while voucher lines are read from period 1 on: 0 to 0
    // becomes 1 to 1, and 0 to 3 becomes 1 to 3.
    const int m1 = std::max(1, q.periodStart), m2 = std::max(m1, q.periodEnd);
    const int year = sys_.LoginInfo().Year;

    // Last-grade accounts of the range that keep every kind of the query.
    QVector<Account> accounts;
    {
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM code WHERE bend = 1 ORDER BY ccode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            if (!inRange(code, q.codeStart, q.codeEnd)) continue;
            bool keeps = true;
            // An account that keeps dept but not cus drops out of a query by dept and cus.
            for (const QString& k : q.order) keeps = keeps && rs.flag(chartFlag(k));
            const QString itemClass = rs.str(QStringLiteral("cass_item")).trimmed();
            if (keeps && q.order.contains(QStringLiteral("item")) && !q.itemClass.isEmpty() && itemClass != q.itemClass) keeps = false;
            if (!keeps) continue;
            // Accounts outside the operator's read rights are left out (option 按科目控制查询权限).
            if (!MayReadAccount(sys_, code)) continue;
            accounts.push_back({code, rs.str(QStringLiteral("ccode_name")).trimmed(), rs.str(QStringLiteral("cexch_name")).trimmed(),
                                rs.str(QStringLiteral("cmeasure")).trimmed(), itemClass});
        }
    }

    Writer w(sys_, q);
    QVector<AssRow> rows;
    bool full = false;
    // full is set by the first row that does not fit, not by the last one that does: with a limit
    // of 3 the fourth push sets it. The loops below test it to stop early.
    auto push = [&](const AssRow& r) {
        if (rows.size() >= q.pageRecord) {
            full = true;
            return;
        }
        rows.push_back(r);
    };
    // The auxiliary rights (option bPZFZCtlFZ): a key outside them is left out with its lines
    // and balances. Every kind is granted by its code, customers and suppliers too.
    const bool assRights = sys_.AccInfo().AssRight && !sys_.CurUser().IsMaster;
    DataAuth auth;
    if (assRights) auth.Init(sys_.AccConn(), sys_.CurUser().Id, false);
    std::map<std::pair<QString, QString>, bool> allowed;
    auto mayRead = [&](const QString& kind, const QString& id, const QString& itemClass) {
        // Without active rights this returns before touching auth, which is then not initialised.
        // A row with no id for the kind is not held back either.
        if (!assRights || id.isEmpty()) return true;
        const auto key = std::make_pair(kind, id + QLatin1Char('|') + itemClass);
        auto it = allowed.find(key);
        if (it != allowed.end()) return it->second;
        bool ok = true;
        if (kind == QLatin1String("dept")) ok = auth.HasRight(QStringLiteral("department"), id);
        else if (kind == QLatin1String("person")) ok = auth.HasRight(QStringLiteral("person"), id);
        else if (kind == QLatin1String("item")) ok = auth.HasRight(QStringLiteral("fitem"), id, itemClass);
        else ok = auth.HasRight(kind == QLatin1String("cus") ? QStringLiteral("customer") : QStringLiteral("vendor"), id);
        allowed[key] = ok;
        return ok;
    };
    // Reads the key of a balance or voucher row into ids, in query order. A false return can leave
    // ids half filled, so the caller must skip the row.
    auto keyOf = [&](const DbRecordset& rs, QStringList& ids) {
        ids.clear();
        for (const QString& k : q.order) {
            const QString id = rs.str(keyColumn(k)).trimmed();
            if (!inRange(id, q.ranges.value(k).first, q.ranges.value(k).second)) return false;
            const QString cls = rs.isNull(QStringLiteral("citem_class")) ? QString() : rs.str(QStringLiteral("citem_class")).trimmed();
            if (!mayRead(k, id, cls)) return false;
            ids << id;
        }
        // A row whose class is null passes; only a different class is turned away.
        if (q.order.contains(QStringLiteral("item")) && !q.itemClass.isEmpty() && !rs.isNull(QStringLiteral("citem_class"))
            && rs.str(QStringLiteral("citem_class")).trimmed() != q.itemClass)
            return false;
        return true;
    };

    for (const Account& a : accounts) {
        if (full) break;
        // The map sorts by the first kind, then the next, which fixes the order of rows within an
        // account.
        std::map<QStringList, Group> groups;
        QStringList ids;
        // Year opening of each key: period 1 as stored (its closing when the books began later).
        {
            DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_accass WHERE ccode = ? AND iperiod = 1"), {a.code});
            for (; !rs.Eof(); rs.MoveNext()) {
                if (!keyOf(rs, ids)) continue;
                const bool fromEnd = start != 1;
                const QString dir = rs.str(fromEnd ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c")).trimmed();
                // With 贷 a stored 500 becomes -500; any other direction text keeps the sign.
                const int sign = dir.startsWith(QStringLiteral("贷")) ? -1 : 1;
                Fig f;
                f.amt = rs.money(fromEnd ? QStringLiteral("me") : QStringLiteral("mb")).mulInt(sign);
                f.fc = rs.money(fromEnd ? QStringLiteral("me_f") : QStringLiteral("mb_f")).mulInt(sign);
                f.qty = rs.dbl(fromEnd ? QStringLiteral("ne_s") : QStringLiteral("nb_s")) * sign;
                // Added, not assigned: in a query by dept alone, balance rows that differ only in
                // person share one key.
                groups[ids].opening.add(f);
            }
        }
        // Voucher lines of the year up to the last month: earlier months go into the opening.
        {
            QString sql = QStringLiteral(
                "SELECT * FROM GL_accvouch WHERE ccode = ? AND iperiod >= 1 AND iperiod <= ? AND (iflag IS NULL OR iflag = 2)");
            // Without include, unposted lines count neither in the rows nor in the opening.
            if (!q.include) sql += QStringLiteral(" AND ibook = 1");
            // The period must come first so that the lines of a month stand together; the rest
            // fixes the sequence the running balance follows.
            sql += QStringLiteral(" ORDER BY iperiod, isignseq, ino_id, inid");
            DbRecordset rs = c.OpenRecordset(sql, {a.code, m2});
            for (; !rs.Eof(); rs.MoveNext()) {
                if (!keyOf(rs, ids)) continue;
                Line l;
                l.period = rs.integer(QStringLiteral("iperiod"));
                l.md = rs.money(QStringLiteral("md"));
                l.mc = rs.money(QStringLiteral("mc"));
                l.mdf = rs.money(QStringLiteral("md_f"));
                l.mcf = rs.money(QStringLiteral("mc_f"));
                l.nd = rs.dbl(QStringLiteral("nd_s"));
                l.nc = rs.dbl(QStringLiteral("nc_s"));
                // Creates the group if the key had no opening balance.
                Group& g = groups[ids];
                if (l.period < m1) {
                    // For a query from month 4, a debit of 100 in month 2 raises both the opening
                    // and yearDebit by 100 and gets no row of its own.
                    g.opening.add({l.md - l.mc, l.mdf - l.mcf, l.nd - l.nc});
                    g.yearDebit.add({l.md, l.mdf, l.nd});
                    g.yearCredit.add({l.mc, l.mcf, l.nc});
                    continue;
                }
                l.date = rs.date(QStringLiteral("dbill_date"));
                l.sign = rs.str(QStringLiteral("csign")).trimmed();
                l.no = rs.integer(QStringLiteral("ino_id"));
                l.digest = rs.str(QStringLiteral("cdigest"));
                l.posted = rs.integer(QStringLiteral("ibook")) == 1;
                l.rate = rs.dbl(QStringLiteral("nfrat"));
                g.lines.push_back(l);
            }
        }

        Fig accD, accC, accOpen, accEnd;
        bool any = false;
        for (const auto& [key, g] : groups) {
            if (full) break;
            // A key without lines in the months and with a zero opening gets no row, even if it
            // had earlier movements that cancelled out.
            if (g.lines.isEmpty() && g.opening.amt.isZero() && g.opening.fc.isZero() && g.opening.qty == 0) continue;
            any = true;
            Fig bal = g.opening, sumD, sumC;
            if (detail) {
                AssRow o;
                w.keys(o, a, key);
                // answerRows() recognises the opening row by this period.
                o[QStringLiteral("period")] = QStringLiteral("0");
                o[QStringLiteral("digest")] = QStringLiteral("期初余额");
                o[QStringLiteral("bposting")] = QStringLiteral("false");
                w.balance(o, bal, a, QStringLiteral("price"), QStringLiteral("nfrat"));
                push(o);
            }
            // 本年累计 starts from the months before the query, so it covers the year from period 1.
            Fig yearD = g.yearDebit, yearC = g.yearCredit;
            for (int i = 0; i < g.lines.size() && !full; ++i) {
                const Line& l = g.lines[i];
                const Fig d{l.md, l.mdf, l.nd}, cr{l.mc, l.mcf, l.nc};
                // The balance moves before the row is written, so a row shows the balance after
                // its own line.
                bal.add({l.md - l.mc, l.mdf - l.mcf, l.nd - l.nc});
                sumD.add(d);
                sumC.add(cr);
                yearD.add(d);
                yearC.add(cr);
                if (!detail) continue;
                AssRow r;
                w.keys(r, a, key);
                // "true" stands for a line not yet posted; answerRows() shades the row on it.
                r[QStringLiteral("bposting")] = l.posted ? QStringLiteral("false") : QStringLiteral("true");
                r[QStringLiteral("date")] = SysObject::DateToText(l.date);
                r[QStringLiteral("period")] = QString::number(l.period);
                r[QStringLiteral("voucher_type")] = l.sign;
                r[QStringLiteral("voucher_id")] = QStringLiteral("%1").arg(l.no, 4, 10, QLatin1Char('0'));
                r[QStringLiteral("digest")] = l.digest;
                w.moves(r, d, cr, a);
                if (!a.unit.isEmpty()) {
                    // Quantity and amount each take the debit side unless it is zero.
                    const double q1 = l.nd != 0 ? l.nd : l.nc;
                    r[QStringLiteral("price")] = FormatPrice(q1, l.md.isZero() ? l.mc : l.md, sys_.AccInfo());
                }
                if (!a.currency.isEmpty()) r[QStringLiteral("nfrat")] = w.rateText(a.currency, l.rate);
                // No attribute names are passed, because price and nfrat of this row already hold
                // the figures of the movement.
                w.balance(r, bal, a, QString(), QString());
                push(r);
                // The month's totals after its last line.
                if (i + 1 == g.lines.size() || g.lines[i + 1].period != l.period) {
                    // The month is summed again from its lines. With debits of 100 and 50 in month
                    // 4 and 300 before it, 本月合计 shows 150 and 本年累计 450.
                    Fig md, mc;
                    for (const Line& x : g.lines)
                        if (x.period == l.period) {
                            md.add({x.md, x.mdf, x.nd});
                            mc.add({x.mc, x.mcf, x.nc});
                        }
                    const QString month = QStringLiteral("%1%2").arg(year).arg(l.period, 2, 10, QLatin1Char('0'));
                    for (int t = 0; t < 2; ++t) {
                        AssRow s;
                        w.keys(s, a, key);
                        s[QStringLiteral("period")] = QString::number(l.period);
                        s[QStringLiteral("account_month")] = month;
                        s[QStringLiteral("bposting")] = QStringLiteral("false");
                        s[QStringLiteral("digest")] = t == 0 ? QStringLiteral("本月合计") : QStringLiteral("本年累计");
                        w.moves(s, t == 0 ? md : yearD, t == 0 ? mc : yearC, a);
                        w.balance(s, bal, a, QStringLiteral("price"), QStringLiteral("nfrat"));
                        push(s);
                    }
                }
            }
            accOpen.add(g.opening);
            accD.add(sumD);
            accC.add(sumC);
            accEnd.add(bal);
            if (!detail) {
                AssRow r;
                w.keys(r, a, key);
                r[QStringLiteral("dc_qc")] = dirText(g.opening.amt);
                r[QStringLiteral("qc")] = w.amt(g.opening.amt.abs());
                if (!a.unit.isEmpty()) r[QStringLiteral("qc_s")] = w.qty(std::abs(g.opening.qty));
                if (!a.currency.isEmpty()) r[QStringLiteral("qc_f")] = w.amt(g.opening.fc.abs());
                w.moves(r, sumD, sumC, a);
                w.balance(r, bal, a, QString(), QString());
                push(r);
            }
        }
        // Once full is set, keys may have been skipped and the sums would not cover the account,
        // so no total is written.
        if (!detail && any && !full) {
            AssRow t;
            t[QStringLiteral("code")] = a.code;
            t[QStringLiteral("code_name")] = a.name;
            t[QStringLiteral("currency_name")] = a.currency;
            t[QStringLiteral("measure_unit")] = a.unit;
            // The text takes the place of the first kind's name, where answerRows() looks for it
            // to mark a total row.
            t[q.order.first() + QStringLiteral("_name")] = QStringLiteral("科目合计");
            t[QStringLiteral("dc_qc")] = dirText(accOpen.amt);
            t[QStringLiteral("qc")] = w.amt(accOpen.amt.abs());
            if (!a.unit.isEmpty()) t[QStringLiteral("qc_s")] = w.qty(std::abs(accOpen.qty));
            if (!a.currency.isEmpty()) t[QStringLiteral("qc_f")] = w.amt(accOpen.fc.abs());
            w.moves(t, accD, accC, a);
            w.balance(t, accEnd, a, QString(), QString());
            push(t);
        }
    }
    return writeAnswer(true, rows);
}

} // namespace gl::books::codeacc

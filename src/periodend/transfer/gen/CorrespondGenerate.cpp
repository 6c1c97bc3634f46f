/*
 * Writes vouchers that move the month's balances of one account to others by coefficient.
 * LoadDyjzRows turns the stored definitions into list rows, and generateCorrespond takes the
 * ticked rows definition by definition, collects their lines in a DefRun through CorrespondRun,
 * and writes each definition's lines as one voucher. Each balance found gives a pair of lines with
 * equal amounts on opposite sides. The coefficients seen so far are kept in the DefRun, because
 * the row that completes a definition gets what the rounded shares before it left over.
 */
#include "CorrespondGenerate.h"
#include "platform/ui/Captions.h"

#include "TransferEngine.h"
#include "VouchTemp.h"
#include "periodend/transfer/formula/TransferFormula.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gl::transfer {

namespace {

constexpr qint64 kCoefOne = 100000; // coefficients in units of 0.00001

// The coefficient as the list shows it: "#0.00###", "1.00" when none is stored.
QString shownCoef(const QString& stored)
{
    // No stored coefficient means the whole balance; coefUnits reads this text as 100000 units.
    if (stored.trimmed().isEmpty()) return QStringLiteral("1.00");
    const QString t = coefficientText(stored);
    return t.isEmpty() ? stored.trimmed() : t;
}

CorrespondKeys keysOf(const CorrespondLine& l)
{
    // Filled by position, so the order must follow the fields of CorrespondKeys: person, customer,
    // supplier, department, item class, item.
    return CorrespondKeys{l.person, l.cus, l.sup, l.dept, l.itemClass, l.item};
}

// A last-grade sub-account and what the lines need of it.
struct Leaf {
    QString code, cur, unit, cassItem;
    bool debit = true, person = false, cus = false, sup = false, dept = false;
};

// The last-grade accounts at or below code, in code order. An account that is itself last grade
// gives just itself. The order matters, since row() pairs the out and in lists by position.
QList<Leaf> leavesOf(DbConnection& c, const QString& code)
{
    QList<Leaf> out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode, cexch_name, cmeasure, cass_item, bproperty, bperson, bcus, bsup, bdept, bend "
                                                    "FROM code WHERE ccode LIKE ? ORDER BY ccode"),
                                     {code + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString cc = rs.str("ccode");
        // LIKE treats an underscore as a wildcard and may ignore case, so the prefix is compared
        // once more exactly.
        if (!cc.startsWith(code) || !rs.integer("bend")) continue;
        out << Leaf{cc, rs.str("cexch_name"), rs.str("cmeasure"), rs.str("cass_item"), rs.integer("bproperty") != 0,
                    rs.integer("bperson") != 0, rs.integer("bcus") != 0, rs.integer("bsup") != 0, rs.integer("bdept") != 0};
    }
    return out;
}

// A closing balance, signed debit-positive.
struct Bal {
    CorrespondKeys keys;
    Money amt, fc, qty;
};

// Whether the sub-account's balance is taken as a whole (no auxiliary items it splits by).
bool wholeAccount(const Leaf& l, bool cusInGL, bool venInGL)
{
    // Customers or suppliers kept outside the ledger do not split an account as long as they are
    // its only key. With a department or a project beside them the account is still split, and
    // auxBalances sums over them.
    const bool item = !l.cassItem.isEmpty();
    if (!l.person && !l.cus && !l.sup && !l.dept && !item) return true;
    if (l.cus && !l.dept && !item && !cusInGL) return true;
    if (l.sup && !l.dept && !item && !venInGL) return true;
    return false;
}

// The table holds the amount and its side separately: 500 on the side 贷 becomes -500, and foreign
// amount and quantity turn with it. No row or a zero amount gives an empty list, even if a
// quantity is left.
QList<Bal> wholeBalance(DbConnection& c, const QString& code, int month)
{
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cendd_c, me, me_f, ne_s FROM GL_accsum WHERE ccode = ? AND iperiod = ?"),
                                     {code, month});
    if (rs.Eof() || rs.money("me").isZero()) return {};
    const bool credit = rs.str("cendd_c") == QStringLiteral("贷");
    Bal b;
    b.amt = rs.money("me");
    b.fc = rs.money("me_f");
    b.qty = Money::fromDouble(rs.dbl("ne_s"));
    if (credit) b.amt = -b.amt, b.fc = -b.fc, b.qty = -b.qty;
    return {b};
}

// The auxiliary balances of a sub-account narrowed by the definition's out-side keys.
// Conditions per key column: K the definition's key (its value, or any non-null value),
// N null, C the sub-account's project class, A none; D marks the column summed over.
QList<Bal> auxBalances(DbConnection& c, const Leaf& l, const CorrespondKeys& outKeys, int month, bool cusInGL, bool venInGL)
{
    const bool item = !l.cassItem.isEmpty();
    // Columns: dept, person, cus, sup, item, class.
    const char* conds;
    QStringList order;
    // The first match wins, so combinations must stand before the single keys. An account with
    // customer and project, customers outside the ledger, gets NNDNKC: no department, person or
    // supplier, customers summed over, any or the given project, and the account's class.
    if (l.person) conds = "KKNNNN", order = {"cdept_id", "cperson_id"};
    else if (l.cus && item) conds = cusInGL ? "NNKNKC" : "NNDNKC", order = cusInGL ? QStringList{"ccus_id", "citem_id"} : QStringList{"citem_id"};
    else if (l.sup && item) conds = venInGL ? "NNNKKC" : "NNNDKC", order = venInGL ? QStringList{"csup_id", "citem_id"} : QStringList{"citem_id"};
    else if (l.dept && item) conds = "KNNNKC", order = {"cdept_id", "citem_id"};
    else if (l.cus && l.dept) conds = cusInGL ? "KNKNNN" : "KNDNAA", order = cusInGL ? QStringList{"ccus_id", "cdept_id"} : QStringList{"cdept_id"};
    else if (l.sup && l.dept) conds = venInGL ? "KNNKNN" : "KNNDNN", order = venInGL ? QStringList{"csup_id", "cdept_id"} : QStringList{"cdept_id"};
    else if (l.cus) conds = "NNKNAA", order = {"ccus_id"};
    else if (l.sup) conds = "NNNKNN", order = {"csup_id"};
    else if (item) conds = "NNNNKC", order = {"citem_id"};
    else conds = "KNNNAA", order = {"cdept_id"};

    static const char* cols[6] = {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_id", "citem_class"};
    const QString keys[6] = {outKeys.dept, outKeys.person, outKeys.cus, outKeys.sup, outKeys.item, QString()};
    QStringList where{QStringLiteral("iperiod = ?"), QStringLiteral("ccode = ?")};
    // The values must follow the order of the ? marks in where; the loop below adds to both lists
    // in step.
    QVariantList params{month, l.code};
    QStringList select, group{QStringLiteral("ccode")};
    bool summed = false;
    for (int i = 0; i < 6; ++i) {
        const QString col = QString::fromLatin1(cols[i]);
        switch (conds[i]) {
        case 'K':
            // An empty key in the definition stands for every value, so each person, department or
            // project gives a balance of its own.
            if (keys[i].isEmpty()) where << col + QStringLiteral(" IS NOT NULL");
            else where << col + QStringLiteral(" = ?"), params << keys[i];
            break;
        case 'N': where << col + QStringLiteral(" IS NULL"); break;
        case 'C': where << col + QStringLiteral(" = ?"), params << l.cassItem; break;
        default: break;
        }
        // The summed column is selected as NULL under its own name, so the reading loop can fetch
        // the same columns in every case and finds this key empty.
        if (conds[i] == 'D') {
            summed = true;
            select << QStringLiteral("NULL AS ") + col;
        } else {
            select << col;
            group << col;
        }
    }
    // COALESCE on the side is needed: a comparison with NULL is not true, so a row without a side
    // would fall into ELSE and have its sign turned.
    const QString signedMe = QStringLiteral("CASE WHEN COALESCE(cendd_c, '') <> '贷' THEN COALESCE(%1, 0) ELSE -COALESCE(%1, 0) END");
    for (const char* m : {"me", "me_f", "ne_s"}) {
        const QString e = signedMe.arg(QString::fromLatin1(m));
        select << (summed ? QStringLiteral("SUM(") + e + QLatin1Char(')') : e) + QStringLiteral(" AS ass") + QString::fromLatin1(m);
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM GL_accass WHERE ") +
                  where.join(QStringLiteral(" AND "));
    if (summed) sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QList<Bal> out;
    DbRecordset rs = c.OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        Bal b;
        b.amt = rs.money("assme");
        // Tested after the summing: customers with 100 and -100 in the same department cancel out
        // and give no line.
        if (b.amt.isZero()) continue;
        b.fc = rs.money("assme_f");
        b.qty = Money::fromDouble(rs.dbl("assne_s"));
        b.keys = CorrespondKeys{rs.str("cperson_id"), rs.str("ccus_id"), rs.str("csup_id"), rs.str("cdept_id"), rs.str("citem_class"),
                                rs.str("citem_id")};
        out << b;
    }
    return out;
}

// The state of one definition while its rows are written.
struct DefRun {
    QString tranId, sign;
    std::vector<OneTempRow> lines;
    QList<qint64> coefs; // of every list row of the definition so far, in order
    // Sum of the counted rows before the completing one. Rows that are unticked, refused or
    // without a balance do not add to it, so full is then normally not reached and each share is
    // rounded by itself.
    qint64 total = 0;
    bool full = false;
    bool valid = false;      // a row passed the account check
    bool hasBalance = false;
};

class CorrespondRun {
public:
    // Keeps a reference to sys, which must outlive the run. Quantities go through Money, so their
    // decimals are held to its four.
    CorrespondRun(SysObject& sys, int month, const std::function<void(const QString&)>& progress)
        : sys_(sys), month_(month), progress_(progress), qtyDec_(std::clamp(sys.AccInfo().QtyDecimals, 0, 4))
    {
    }

    // The line pairs of one list row of definition d.
    void row(DefRun& d, const DyjzRow& r)
    {
        const qint64 a = coefUnits(r.coef);
        // Added before the pairs are made, because share() takes the last entry as the coefficient
        // of the current row.
        d.coefs << a;
        DbConnection& c = *sys_.AccConn();
        const QList<Leaf> outs = leavesOf(c, r.outCode), ins = leavesOf(c, r.inCode);
        const bool cusInGL = sys_.AccInfo().CusByAR, venInGL = sys_.AccInfo().VenByAP;
        bool counted = false;
        // The n-th out sub-account goes with the n-th in sub-account, by code order and not by
        // name. Sub-accounts beyond the shorter list are not transferred.
        for (int i = 0; i < outs.size() && i < ins.size(); ++i) {
            const Leaf& o = outs[i];
            const QList<Bal> bals = wholeAccount(o, cusInGL, venInGL) ? wholeBalance(c, o.code, month_)
                                                                      : auxBalances(c, o, r.outKeys, month_, cusInGL, venInGL);
            for (const Bal& b : bals) {
                d.hasBalance = true;
                // A row's coefficient counts once, at its first pair.
                if (r.full && !counted && !d.full) {
                    // With 0.3, 0.3 and 0.4 the total stands at 60000 when the third row comes,
                    // and adding 40000 makes it the completing row. All balances of that row are
                    // then taken as remainders, not just the first.
                    if (d.total + a == kCoefOne) d.full = true;
                    else d.total += a;
                }
                counted = true;
                pair(d, r, o, ins[i], b, r.full && d.full);
            }
        }
    }

private:
    // An amount of the row: scaled by the coefficient, or for the row that completes the
    // definition the unscaled amount less the rounded shares of the rows before it.
    Money share(const DefRun& d, Money v, bool remainder, int decimals) const
    {
        if (!remainder) return scaleByCoef(v, d.coefs.last(), decimals);
        // For 100.00 with 0.33333, 0.33333 and 0.33334, the first two rows give 33.33 each and the
        // last 100.00 - 66.66 = 33.34. Scaled by itself it would give 33.33 and a cent would stay
        // behind. The loop stops before the last entry, which is the row's own.
        Money out = scaleByCoef(v, kCoefOne, decimals);
        for (int j = 0; j + 1 < d.coefs.size(); ++j) out -= scaleByCoef(v, d.coefs[j], decimals);
        return out;
    }

    // Turns the full balance in l into the row's share and stores the line. Both lines of a pair
    // pass through here with the same figures, so their rounded amounts stay equal.
    void finish(DefRun& d, OneTempRow& l, const QString& cur, bool remainder)
    {
        l.md = share(d, l.md, remainder, 2);
        l.mc = share(d, l.mc, remainder, 2);
        l.md_f = share(d, l.md_f, remainder, 2);
        l.mc_f = share(d, l.mc_f, remainder, 2);
        l.nd_s = share(d, Money::fromDouble(l.nd_s), remainder, qtyDec_).toDouble();
        l.nc_s = share(d, Money::fromDouble(l.nc_s), remainder, qtyDec_).toDouble();
        // An account without a currency keeps the rate at zero. The derived rate uses the amounts
        // already rounded above, so it agrees with what the voucher shows.
        l.nfrat = 0;
        if (!cur.isEmpty()) {
            if (sys_.AccInfo().FixedRate) {
                l.nfrat = sys_.ExchRate(cur, 2, month_);
            } else {
                ExchRec x;
                sys_.GetCurrency(cur, x);
                // A line has just one side filled, so the sum is its amount on whichever side that
                // is.
                const Money local = l.md + l.mc, foreign = l.md_f + l.mc_f;
                // Local 700 for foreign 100 gives a rate of 7 when the currency multiplies, and
                // 100 / 700 otherwise. The divisor is tested for zero first.
                if (x.Multiply) l.nfrat = foreign.isZero() ? 0 : std::abs(local.toDouble() / foreign.toDouble());
                else l.nfrat = local.isZero() ? 0 : std::abs(foreign.toDouble() / local.toDouble());
            }
        }
        d.lines.push_back(l);
        if (progress_)
            progress_(QStringLiteral("正在生成第 ") + d.tranId + QStringLiteral(" 号凭证的第 ") + QString::number(d.lines.size()) +
                      QStringLiteral(" 条分录"));
    }

    // Makes the out line and the in line for one balance. A debit account with 500 is credited 500
    // and the in account debited 500; a credit account with -800 is debited 800 and the in account
    // credited 800. A balance against the account's nature stays on the same side as a negative
    // amount.
    void pair(DefRun& d, const DyjzRow& r, const Leaf& o, const Leaf& in, const Bal& b, bool remainder)
    {
        OneTempRow out;
        out.ccode = o.code;
        out.cexch_name = o.cur;
        out.cdigest = r.digest;
        out.cdept_id = b.keys.dept, out.cperson_id = b.keys.person, out.ccus_id = b.keys.cus, out.csup_id = b.keys.sup;
        out.citem_id = b.keys.item, out.citem_class = b.keys.itemClass;
        // Both sides follow the nature of the out sub-account.
        if (o.debit) {
            out.mc = b.amt;
            if (!o.cur.isEmpty()) out.mc_f = b.fc;
            if (!o.unit.isEmpty()) out.nc_s = b.qty.toDouble();
        } else {
            out.md = -b.amt;
            if (!o.cur.isEmpty()) out.md_f = -b.fc;
            if (!o.unit.isEmpty()) out.nd_s = -b.qty.toDouble();
        }
        OneTempRow inl;
        inl.ccode = in.code;
        inl.cexch_name = in.cur;
        inl.cdigest = r.digest;
        // An in key stands only where the out line has one: the definition's in key when it
        // gives one, else the out line's.
        auto inKey = [](const QString& outV, const QString& inV) { return outV.isEmpty() ? QString() : inV.isEmpty() ? outV : inV; };
        // For an out line with department 01, a definition that names 05 gives 05 and one that
        // names none gives 01.
        inl.cdept_id = inKey(out.cdept_id, r.inKeys.dept);
        inl.cperson_id = inKey(out.cperson_id, r.inKeys.person);
        inl.ccus_id = inKey(out.ccus_id, r.inKeys.cus);
        inl.csup_id = inKey(out.csup_id, r.inKeys.sup);
        inl.citem_id = inKey(out.citem_id, r.inKeys.item);
        inl.citem_class = inKey(out.citem_class, r.inKeys.itemClass);
        if (o.debit) {
            inl.md = b.amt;
            // The currency and unit of the in sub-account decide here, independently of the out
            // line: foreign amount and quantity are left at their defaults where the account keeps
            // none.
            if (!in.cur.isEmpty()) inl.md_f = b.fc;
            if (!in.unit.isEmpty()) inl.nd_s = b.qty.toDouble();
        } else {
            inl.mc = -b.amt;
            if (!in.cur.isEmpty()) inl.mc_f = -b.fc;
            if (!in.unit.isEmpty()) inl.nc_s = -b.qty.toDouble();
        }
        finish(d, out, o.cur, remainder);
        finish(d, inl, in.cur, remainder);
    }

    SysObject& sys_;
    int month_;
    std::function<void(const QString&)> progress_;
    int qtyDec_;
};

} // namespace

// Reads the text digit by digit, without floating point, so that sums can be compared with
// kCoefOne exactly. "0.5" gives 50000 and "-1" gives -100000; a text that is no number gives 0.
qint64 coefUnits(const QString& text)
{
    static const QRegularExpression num(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = num.match(text);
    // Twelve whole digits times 100000 still fit into 64 bits; longer numbers are taken as 0.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()) || m.captured(2).size() > 12) return 0;
    QString frac = m.captured(3);
    // The sixth decimal rounds: 0.333335 gives 33333 + 1 = 33334. The carry is added to the whole
    // number, so 0.999999 correctly becomes 100000.
    const bool up = frac.size() > 5 && frac.at(5) >= QLatin1Char('5');
    frac = frac.left(5).leftJustified(5, QLatin1Char('0'));
    const qint64 v = m.captured(2).toLongLong() * kCoefOne + frac.toLongLong() + (up ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// Returns value * coef / 100000 with the wanted decimals, held to 0 to 4. A product out of range
// throws, and nothing in this code catches it.
Money scaleByCoef(Money value, qint64 coef, int decimals)
{
    // Exact in ten decimals: a coefficient has five, an amount four.
    FormulaNumber c, out;
    FormulaNumber::div(FormulaNumber::fromInt(coef), FormulaNumber::fromInt(kCoefOne), c);
    if (!FormulaNumber::mul(FormulaNumber::fromMoney(value), c, out)) throw std::overflow_error("数据溢出");
    return out.toMoney(std::clamp(decimals, 0, 4));
}

// Serves as the digest of a definition that has none and as the sign handed to
// writeGeneratedVoucher.
QString correspondOutSign(SysObject& sys)
{
    return sys.AccInfo().TradeKind == 19 ? QStringLiteral("自动分摊管理费用") : QStringLiteral("对应结转");
}

QList<DyjzRow> LoadDyjzRows(SysObject& sys)
{
    const QString defDigest = correspondOutSign(sys);
    QList<DyjzRow> out;
    for (const CorrespondTransfer& t : readCorrespondTransfers(*sys.AccConn())) {
        if (t.out.code.isEmpty() || t.in.isEmpty()) continue; // its out account is gone
        DyjzRow head;
        head.tranId = t.tranId;
        head.sign = t.sign;
        head.digest = t.digest.isEmpty() ? defDigest : t.digest;
        head.idoc = t.idoc ? QString::number(t.idoc) : QString();
        head.outCode = t.out.code;
        head.outName = t.out.codeName;
        head.outKeys = keysOf(t.out);
        head.outAux = correspondAuxText(sys, head.outCode, head.outKeys);
        qint64 sum = 0;
        // Where the rows of this definition begin. Whether they are full is known only after the
        // last one, so the flag is set afterwards from here on.
        const qsizetype first = out.size();
        for (const CorrespondLine& l : t.in) {
            DyjzRow r = head;
            r.inCode = l.code;
            r.inName = l.codeName;
            r.inKeys = keysOf(l);
            r.inAux = correspondAuxText(sys, r.inCode, r.inKeys);
            r.coef = shownCoef(l.coef);
            // Summed from the text as shown, the same text that generation converts again, so both
            // come to the same total.
            sum += coefUnits(r.coef);
            out << r;
        }
        // A single row has no earlier shares to subtract, so it is scaled plainly even at 1.00.
        const bool full = t.in.size() > 1 && sum == kCoefOne;
        for (qsizetype i = first; i < out.size(); ++i) out[i].full = full;
    }
    return out;
}

// Returns with ran unset when the user declines, nothing is ticked or no voucher came about. rows
// must hold the rows of one definition next to each other, since a change of tranId ends the
// voucher.
DyjzResult generateCorrespond(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<DyjzRow>& rows,
                              const std::function<void(const QString&)>& progress)
{
    DyjzResult res;
    if (!confirmUnposted(sys, month, monthText)) return res;
    const QString table = prepareVouchTemp(sys);
    bool anyTicked = false;
    for (const DyjzRow& r : rows) anyTicked = anyTicked || r.ticked;
    if (!anyTicked) {
        ui::MsgBox(QStringLiteral("请选择要结转的凭证"), ui::vbInformation, kTransferTitle);
        return res;
    }
    CorrespondRun run(sys, month, progress);
    const QString coutsign = correspondOutSign(sys);
    // Each definition's rows stand together; its lines are written as one voucher.
    for (qsizetype i = 0; i < rows.size();) {
        DefRun d;
        d.tranId = rows[i].tranId;
        d.sign = rows[i].sign;
        // The inner loop moves i itself and takes at least the row it starts from, so the outer
        // loop needs no step of its own.
        for (; i < rows.size() && rows[i].tranId == d.tranId; ++i) {
            const DyjzRow& r = rows[i];
            if (!r.ticked) {
                // The row writes no lines, but coefs stays in step with the list rows. The refused
                // row below is handled alike, and the definition goes on with its other rows.
                d.coefs << coefUnits(r.coef);
                continue;
            }
            if (!CheckCorrespondAcc(sys, r.outCode, r.inCode)) {
                ui::MsgBox(QStringLiteral("第") + r.tranId + QStringLiteral("号凭证定义不合法,不能执行结转"), ui::vbCritical, kTransferTitle);
                d.coefs << coefUnits(r.coef);
                continue;
            }
            d.valid = true;
            run.row(d, r);
        }
        // Shown only when some row passed the account check, since a refused row has already had
        // its own message.
        if (d.valid && !d.hasBalance)
            ui::MsgBox(QStringLiteral("第") + d.tranId + QStringLiteral("号凭证余额均为零,不能生成凭证"), ui::vbOKOnly, QStringLiteral("提示信息"));
        if (d.lines.empty()) continue;
        writeGeneratedVoucher(sys, login, table, d.sign, coutsign, d.lines);
        ++res.vouchers;
        res.lines += int(d.lines.size());
    }
    if (!res.vouchers) {
        ui::MsgBox(QStringLiteral("没有生成转账凭证"), ui::vbInformation, kTransferTitle);
        return res;
    }
    res.ran = true;
    return res;
}

void DyjzGenerate(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<DyjzRow>& rows,
                  const std::function<void(const QString&)>& progress)
{
    // The generated vouchers are handed over only when at least one was written.
    if (generateCorrespond(sys, login, month, monthText, rows, progress).ran) handOverVouchTemp(sys, login, QStringLiteral("GL1504"));
}

} // namespace gl::transfer

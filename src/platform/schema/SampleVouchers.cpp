/*
 * Fills GL_accvouch with random but balanced vouchers. writeSampleVouchers first checks the
 * request and loads accounts, archives, rates and the voucher type into memory, so a refusal comes
 * before the first line is written. It then draws each voucher from one seeded generator and hands
 * its lines to Writer, which gathers them into large INSERT statements for the backend in use.
 * Lines reach the database only through Writer's flush, which must run before each commit. A
 * commit falls only between vouchers, so a stop or a failure leaves whole vouchers behind.
 */
#include "SampleVouchers.h"
#include "AccountSet.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/db/procs/VoucherProcs.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <random>
#include <vector>

namespace gl::schema {

namespace {

// Largest voucher number of a period and type.
constexpr int kMaxNo = 32767;

// An account lines may be booked to. The flags say which auxiliary items a line on it must carry;
// itemClass counts only when item is set and also names the table the items come from.
struct Account {
    QString code;
    QString exch;
    bool cus = false, sup = false, person = false, dept = false, item = false;
    QString itemClass;
    QString fixedSide; // cclassany_engl
};

// dept is the person's own department, which a line drawn for that person takes over.
struct Person {
    QString code;
    QString dept;
};

// Deterministic on every platform: raw engine output only, no library distributions.
class Rng {
public:
    explicit Rng(qint64 seed) : e_(quint64(seed)) {}
    // Gives 0 to n - 1 by remainder: a raw output of 23 with n = 7 gives 2. For n = 0 it returns 0
    // without drawing, so the sequence does not move on.
    quint64 below(quint64 n) { return n == 0 ? 0 : e_() % n; }
    // v must not be empty: below(0) gives index 0, which an empty vector does not have. The caller
    // leaves out accounts whose lists are empty for this reason.
    template <class T> const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

private:
    std::mt19937_64 e_;
};

// The order is a contract: kPgTypes and the row built in writeSampleVouchers follow it position by
// position, 44 entries each. A column added here needs its type and its value at the same place.
const QStringList kColumns = {
    "ibook", "iperiod", "csign", "isignseq", "ino_id", "inid", "dbill_date", "idoc", "cbill", "ccheck", "cbook",
    "ccashier", "iflag", "coutsign", "coutno_id", "doutbilldate", "bvouchedit", "bvouchAddordele", "bvouchmoneyhold",
    "cdigest", "ccode", "cexch_name", "md", "mc", "md_f", "mc_f", "nfrat", "nd_s", "nc_s",
    "cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_id", "citem_class",
    "bvalueedit", "bcodeedit", "bPCSedit", "bDeptedit", "bItemedit", "bCusSupInput",
    "ccode_equal", "coutsysver", "iverno"};

const QStringList kDigests = {"收到货款", "支付货款", "报销差旅费", "购买办公用品", "提取现金", "支付水电费",
                              "销售商品", "采购材料", "计提工资", "支付利息", "收到投资款", "结转成本"};

// A null that still carries the text type. arrayElement turns it into an unquoted NULL, while an
// empty string stays a quoted, empty text.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// PostgreSQL array type of each column, for the unnest() form.
const QStringList kPgTypes = {
    "smallint", "smallint", "varchar", "integer", "smallint", "smallint", "date", "smallint", "varchar", "varchar", "varchar",
    "varchar", "smallint", "varchar", "varchar", "date", "smallint", "smallint", "smallint",
    "varchar", "varchar", "varchar", "bigint", "bigint", "bigint", "bigint", "float8", "float8", "float8",
    "varchar", "varchar", "varchar", "varchar", "varchar", "varchar",
    "smallint", "smallint", "smallint", "smallint", "smallint", "smallint",
    "varchar", "varchar", "integer"};

// One element of a PostgreSQL array literal.
QString arrayElement(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("NULL");
    // Dates are written as ISO text such as 2026-03-05, whatever the locale.
    QString t = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too. The text a"b\c becomes "a\"b\\c".
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // Every value is quoted, numbers too, so commas, braces or the word NULL inside a text cannot
    // be read as array syntax; the cast in the statement restores the type.
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Batched INSERT statements, prepared once: multi-row VALUES on SQLite, one array per
// column through unnest() on PostgreSQL.
class Writer {
public:
    // A full SQLite statement binds 100 × 44 = 4400 values. On PostgreSQL the number of parameters
    // stays at 44, one per column, however many rows the arrays hold.
    Writer(DbConnection& c) : c_(c), rowsPerStatement_(c.isSqlite() ? 100 : 2000) {}
    void add(QVariantList row)
    {
        pending_.push_back(std::move(row));
        // May fall in the middle of a voucher. That does no harm, since the caller commits only
        // after a voucher's last line.
        if (int(pending_.size()) == rowsPerStatement_) flush();
    }
    void flush()
    {
        // Needed when the last add has just flushed. With no rows the SQLite branch would also ask
        // statement() for key 0, which means the PostgreSQL form.
        if (pending_.empty()) return;
        QSqlQuery& q = statement(c_.isSqlite() ? int(pending_.size()) : 0);
        if (c_.isSqlite()) {
            for (const QVariantList& r : pending_)
                for (const QVariant& v : r) q.addBindValue(v);
        } else {
            for (int col = 0; col < kColumns.size(); ++col) {
                QStringList elems;
                elems.reserve(int(pending_.size()));
                for (const QVariantList& r : pending_) elems << arrayElement(r[col]);
                q.addBindValue(QLatin1Char('{') + elems.join(QLatin1Char(',')) + QLatin1Char('}'));
            }
        }
        const bool ok = q.exec();
        // The rows are dropped whether or not the statement succeeded, so a failed batch is not
        // sent again by a later flush.
        pending_.clear();
        if (!ok) {
            const QSqlError e = q.lastError();
            throw DbError(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
    }

private:
    // rows is the number of VALUES groups, or 0 for the unnest() form, which fits any number of
    // rows. On SQLite a short last batch, say 37 rows, gets a statement of its own that is kept
    // for the next batch of that size.
    QSqlQuery& statement(int rows)
    {
        auto it = prepared_.find(rows);
        if (it != prepared_.end()) return it->second;
        QString sql;
        if (rows == 0) {
            QStringList arrays;
            for (const QString& t : kPgTypes) arrays << QStringLiteral("?::%1[]").arg(t);
            sql = QStringLiteral("INSERT INTO GL_accvouch (%1) SELECT * FROM unnest(%2)").arg(kColumns.join(QLatin1Char(',')), arrays.join(QLatin1Char(',')));
        } else {
            const QString one = QStringLiteral("(") + QStringList(QList<QString>(kColumns.size(), QStringLiteral("?"))).join(QLatin1Char(',')) + QStringLiteral(")");
            sql = QStringLiteral("INSERT INTO GL_accvouch (%1) VALUES %2").arg(kColumns.join(QLatin1Char(',')), QStringList(QList<QString>(rows, one)).join(QLatin1Char(',')));
        }
        QSqlQuery q(c_.database());
        if (!q.prepare(sql)) throw DbError(2, q.lastError().text(), sql);
        // The returned reference stays valid as more statements are added, because a std::map does
        // not move its elements.
        return prepared_.emplace(rows, std::move(q)).first->second;
    }
    DbConnection& c_;
    const int rowsPerStatement_;
    std::vector<QVariantList> pending_;
    std::map<int, QSqlQuery> prepared_;
};

// Statistics of the line table after a bulk load, as a bulk loader leaves them: PostgreSQL
// would otherwise plan for an empty table until its own maintenance comes round.
void analyzeSampleLines(DbConnection& c)
{
    if (!c.isSqlite()) c.Execute(QStringLiteral("ANALYZE GL_accvouch"));
}

} // namespace

// Every batch is a transaction of its own: an exception undoes the current batch only, and
// vouchers committed earlier stay.
SampleVoucherResult writeSampleVouchers(DbConnection& c, const SampleVoucherOptions& o,
                                        const std::function<bool(qint64, qint64)>& progress)
{
    if (o.count <= 0) throw DbError(30, QStringLiteral("凭证张数必须大于 0"));
    // The vouchers fall in the months from the set's start of use to the end of the year.
    const int first = accountSetStartMonth(c, o.acc, o.year);
    // A set in use from month 4 has 13 - 4 = 9 periods to fill, one from month 12 has a single
    // one.
    const int months = 13 - first;
    // Voucher numbers are per period and type, at most 32767; all vouchers take one type.
    if (o.count > months * qint64(kMaxNo))
        throw DbError(31, QStringLiteral("凭证张数太多: 一个凭证类别每期最多 %1 张, 第 %2 至 12 期最多 %3 张, 要求 %4 张")
                              .arg(kMaxNo).arg(first).arg(months * qint64(kMaxNo)).arg(o.count));

    // Reference data.
    std::vector<QString> customers, vendors, depts;
    std::vector<Person> persons;
    QHash<QString, std::vector<QString>> items;
    // The lists are sorted because a draw is an index into them: without a fixed order the same
    // seed could pick other records.
    for (auto q = c.query(QStringLiteral("SELECT cCusCode FROM customer ORDER BY cCusCode")); q.next();) customers.push_back(q.str("cCusCode"));
    for (auto q = c.query(QStringLiteral("SELECT cVenCode FROM vendor ORDER BY cVenCode")); q.next();) vendors.push_back(q.str("cVenCode"));
    for (auto q = c.query(QStringLiteral("SELECT cDepCode FROM department WHERE bDepEnd = 1 ORDER BY cDepCode")); q.next();) depts.push_back(q.str("cDepCode"));
    for (auto q = c.query(QStringLiteral("SELECT cPersonCode, cDepCode FROM person ORDER BY cPersonCode")); q.next();)
        persons.push_back({q.str("cPersonCode"), q.str("cDepCode")});

    std::vector<Account> all;
    for (auto q = c.query(QStringLiteral("SELECT ccode, cexch_name, bcus, bsup, bperson, bdept, bitem, cass_item, cclassany_engl "
                                         "FROM code WHERE bend = 1 ORDER BY ccode"));
         q.next();)
        all.push_back({q.str("ccode"), q.str("cexch_name"), q.integer("bcus") == 1, q.integer("bsup") == 1,
                       q.integer("bperson") == 1, q.integer("bdept") == 1, q.integer("bitem") == 1, q.str("cass_item"),
                       q.str("cclassany_engl").trimmed()});
    std::vector<Account> accounts;
    for (const Account& a : all) {
        // Each item class is read once. A class without its table gets an empty list, which shuts
        // out its accounts below.
        if (a.item && !items.contains(a.itemClass)) {
            std::vector<QString> list;
            const QString t = QStringLiteral("fitemss") + a.itemClass;
            if (isDataTable(c, t))
                for (auto iq = c.query(QStringLiteral("SELECT citemcode FROM %1 ORDER BY citemcode").arg(t)); iq.next();)
                    list.push_back(iq.str("citemcode"));
            items.insert(a.itemClass, list);
        }
        // An account whose items cannot be filled is left out.
        if ((a.cus && customers.empty()) || (a.sup && vendors.empty()) || (a.person && persons.empty())
            || (a.dept && depts.empty()) || (a.item && items.value(a.itemClass).empty()))
            continue;
        accounts.push_back(a);
    }
    if (accounts.size() < 2) throw DbError(32, QStringLiteral("科目太少，不能生成凭证"));

    // Keyed by currency and period, such as "USD/3". A currency without a rate for the period is
    // taken at 1.0 further down.
    QHash<QString, double> rates;
    for (auto q = c.query(QStringLiteral("SELECT cexch_name, iperiod, nflat FROM exch WHERE itype = 2")); q.next();)
        rates.insert(q.str("cexch_name") + QLatin1Char('/') + QString::number(q.integer("iperiod")), q.dbl("nflat"));
    // Conversion flag bcal per currency: set means amount = foreign × rate.
    QHash<QString, bool> multiplies;
    for (auto q = c.query(QStringLiteral("SELECT cexch_name, bcal FROM foreigncurrency")); q.next();)
        multiplies.insert(q.str("cexch_name"), q.integer("bcal") != 0);

    const QVariant signRow = c.scalar(QStringLiteral("SELECT csign FROM dsign ORDER BY isignseq LIMIT 1"));
    if (!signRow.isValid()) throw DbError(33, QStringLiteral("没有凭证类别"));
    const QString csign = signRow.toString();
    const int isignseq = c.scalar(QStringLiteral("SELECT isignseq FROM dsign WHERE csign = ?"), {csign}).toInt();

    // Indexed by period number, so entry 0 is unused and entries before the first period are never
    // read.
    int nextNo[13];
    qint64 perPeriod[13] = {};
    // Whole-number division spreads the vouchers evenly in rising period order. For 100 vouchers
    // from month 1, k = 8 gives 96 / 100 = 0, period 1, k = 9 gives 108 / 100 = 1, period 2, and k
    // = 99 gives period 12. With fewer vouchers than months some periods get none.
    const auto periodOf = [&](qint64 k) { return int(first + k * months / o.count); };
    for (qint64 k = 0; k < o.count; ++k) ++perPeriod[periodOf(k)];
    for (int p = first; p <= 12; ++p) {
        nextNo[p] = c.scalar(QStringLiteral("SELECT coalesce(max(ino_id), 0) FROM GL_accvouch WHERE iperiod = ? AND csign = ?"),
                             {p, csign}).toInt() + 1;
        // If the period already runs to 32000 and 800 vouchers are to come, 32800 exceeds 32767
        // and the run is refused.
        if (nextNo[p] - 1 + perPeriod[p] > kMaxNo)
            throw DbError(31, QStringLiteral("凭证张数太多: 第 %1 期凭证类别 %2 已编到 %3 号, 再生成 %4 张将超过每期最多的 %5 号")
                                  .arg(p).arg(csign).arg(nextNo[p] - 1).arg(perPeriod[p]).arg(kMaxNo));
    }

    // Outside numbers of the new vouchers, one block from the counter saved vouchers take theirs from.
    qint64 clue = procs::Ap_Proc_CancelNo(c, QStringLiteral("PZ"), QStringLiteral("GL"), o.count) - 1;

    // Every random choice comes from this one generator, so the order of the draws is part of the
    // result: a draw added, dropped or moved changes all that follows for the same seed.
    Rng rng(o.seed);
    Writer w(c);
    SampleVoucherResult r;
    constexpr qint64 kBatchLines = 5000;
    qint64 batchLines = 0;
    qint64 indexInPeriod[13] = {};
    const QString maker = QStringLiteral("演示");

    c.BeginTrans();
    try {
        for (qint64 k = 0; k < o.count; ++k) {
            const int period = periodOf(k);
            // Inside the loop first is the first day of the month and hides the starting month of
            // the same name; periodOf still uses the latter.
            const QDate first(o.year, period, 1);
            // Dates rise with the voucher numbers and stay within the month: of 62 vouchers in
            // January, indexes 0 and 1 fall on the 1st and index 61 gives 61 × 31 / 62 = 30 days
            // on, the 31st.
            const QDate date = first.addDays(int(indexInPeriod[period]++ * first.daysInMonth() / perPeriod[period]));
            const int ino = nextNo[period]++;
            const int lines = 2 + int(rng.below(7));
            // Leaves at least one line for each side: with 5 lines there are 1 to 4 debits.
            const int debits = 1 + int(rng.below(quint64(lines - 1)));
            const int credits = lines - debits;

            // Amounts in cents: debit lines at random, the total cut into the credit lines.
            std::vector<qint64> amounts;
            qint64 total = 0;
            for (int i = 0; i < debits; ++i) {
                // From 1.00 to 1,000,000.99 in cents. The lower bound also keeps total - 1 above
                // zero for the cuts.
                const qint64 a = 100 + qint64(rng.below(100000000));
                amounts.push_back(a);
                total += a;
            }
            std::vector<qint64> cuts;
            for (int i = 0; i < credits - 1; ++i) cuts.push_back(1 + qint64(rng.below(quint64(total - 1))));
            // Sorted cuts make the differences the credit amounts: a total of 1000 cut at 250 and
            // 700 gives 250, 450 and 300, which add up to 1000 again.
            std::sort(cuts.begin(), cuts.end());
            qint64 prev = 0;
            for (qint64 cut : cuts) {
                amounts.push_back(std::max<qint64>(cut - prev, 0));
                prev = cut;
            }
            amounts.push_back(total - prev);
            // Equal cuts leave a zero line: move one cent into it from the largest credit line.
            for (int i = debits; i < lines; ++i)
                if (amounts[i] == 0) {
                    // At least 100 cents lie on at most seven credit lines, so the largest holds
                    // 15 or more and cannot itself fall to zero.
                    auto big = std::max_element(amounts.begin() + debits, amounts.end());
                    --*big;
                    amounts[i] = 1;
                }

            const QString digest = kDigests[int(rng.below(kDigests.size()))];
            const int idoc = int(rng.below(4));
            const QString clueText = QString::number(++clue);
            struct Line {
                // Points into accounts, which must not change while vouchers are drawn.
                const Account* a;
                procs::SidedAmounts amounts;
                double rate = 0;
                QVariant dept, person, cus, sup, item, itemClass;
            };
            std::vector<Line> drawn;
            QStringList debitCodes, creditCodes;
            for (int i = 0; i < lines; ++i) {
                const Account& a = rng.pick(accounts);
                const bool debit = i < debits;
                // Cents times 100 is the raw unit of Money: 1.00 is 100 cents and raw 10000.
                const Money amt = Money::fromRaw(amounts[i] * 100);
                Line l{&a, {}, 0, nullText(), nullText(), nullText(), nullText(), nullText(), nullText()};
                Money fc;
                if (!a.exch.isEmpty()) {
                    l.rate = rates.value(a.exch + QLatin1Char('/') + QString::number(period), 1.0);
                    // With the flag set, 700.00 at rate 7 is 100.00 foreign; with it clear, 700.00
                    // at rate 0.14 is 98.00.
                    fc = Money::fromDouble(multiplies.value(a.exch, true) ? amt.toDouble() / l.rate : amt.toDouble() * l.rate).rounded(2);
                }
                (debit ? l.amounts.md : l.amounts.mc) = amt;
                (debit ? l.amounts.md_f : l.amounts.mc_f) = fc;
                if (a.person) {
                    const Person& p = rng.pick(persons);
                    l.person = p.code;
                    // Filled even when the account itself does not ask for a department.
                    l.dept = p.dept;
                }
                if (a.dept) {
                    // A person's line is booked to the person's own department; the draw is
                    // made either way, so the rest of a seeded sample stays as it is.
                    const QString& d = rng.pick(depts);
                    if (!a.person) l.dept = d;
                }
                if (a.cus) l.cus = rng.pick(customers);
                if (a.sup) l.sup = rng.pick(vendors);
                if (a.item) {
                    l.item = rng.pick(items[a.itemClass]);
                    l.itemClass = a.itemClass;
                }
                // Lines are collected first and written in a second loop, since each one names the
                // accounts of the opposite side, known only once all are drawn.
                drawn.push_back(l);
                (debit ? debitCodes : creditCodes) << a.code;
            }
            // Counter accounts and stored sides as the voucher window saves a typed voucher.
            const QString debitEqual = procs::oppositeCodesText(debitCodes), creditEqual = procs::oppositeCodesText(creditCodes);
            for (int i = 0; i < lines; ++i) {
                const Line& l = drawn[size_t(i)];
                // A debit line takes the text made from the credit codes and the reverse. No drawn
                // amount is zero, so an empty mc marks a debit; the test uses the drawn amounts,
                // not those fixedSideAmounts returns.
                const QString& equal = l.amounts.mc.isZero() ? creditEqual : debitEqual;
                const procs::SidedAmounts stored = procs::fixedSideAmounts(l.amounts, l.a->fixedSide);
                w.add({0, period, csign, isignseq, ino, i + 1, date, idoc, maker, nullText(), nullText(), nullText(),
                       QVariant(QMetaType::fromType<int>()), QStringLiteral(""), clueText, date, 1, 0, 0,
                       digest, l.a->code, l.a->exch.isEmpty() ? nullText() : QVariant(l.a->exch),
                       stored.md.toDb(), stored.mc.toDb(), stored.md_f.toDb(), stored.mc_f.toDb(), l.rate, 0.0, 0.0,
                       l.dept, l.person, l.cus, l.sup, l.item, l.itemClass, 1, 1, 1, 1, 1, 0,
                       equal.isEmpty() ? nullText() : QVariant(equal),
                       stored.coutsysver.isNull() ? nullText() : stored.coutsysver, 1});
            }
            ++r.vouchers;
            r.lines += lines;
            batchLines += lines;
            // Tested after whole vouchers, so a batch can reach 4999 + 8 = 5007 lines. The last
            // voucher always closes its batch.
            if (batchLines >= kBatchLines || k + 1 == o.count) {
                w.flush();
                c.CommitTrans();
                batchLines = 0;
                // After the last voucher the answer is ignored: a finished run is not reported as
                // stopped.
                if (progress && !progress(r.vouchers, o.count) && k + 1 < o.count) {
                    r.stopped = true;
                    analyzeSampleLines(c);
                    return r;
                }
                // Opened only when more vouchers follow, so the function does not return with a
                // transaction of its own open.
                if (k + 1 < o.count) c.BeginTrans();
            }
        }
    } catch (...) {
        // Between batches no transaction is open, for instance when progress throws, and there is
        // nothing to roll back.
        if (c.transactionDepth() > 0) c.Rollback();
        throw;
    }
    analyzeSampleLines(c);
    return r;
}

} // namespace gl::schema

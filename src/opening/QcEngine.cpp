/*
 * Keeps the opening balances as rows in memory and writes an edited row back to GL_accsum together
 * with its superior accounts. LoadCode reads the accounts in code order and makes up to three rows
 * for each, for amount, foreign currency and quantity, joined by Link1 and Link2; currency_ runs
 * parallel to rows_. InsertUpdateSum takes the new debit, credit and opening of one row, checks
 * and writes them in one transaction and changes rows_ after the commit. UpdateRow supplies the
 * chain of superiors for loading and saving. Row indexes hold only until the next LoadCode.
 */
#include "QcEngine.h"
#include "QcMod.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <QCoreApplication>
#include <QHash>

namespace gl::opening {

namespace {

// Column names of a kind: opening, debit, credit, closing.
struct KindCols {
    // writeOwnSub puts these names into its SQL text, so they have to stay plain column names.
    const char* b;
    const char* d;
    const char* c;
    const char* e;
};

KindCols colsOf(int kind)
{
    switch (kind) {
    case kindForeign: return {"mb_f", "md_f", "mc_f", "me_f"};
    case kindQuantity: return {"nb_s", "nd_s", "nc_s", "ne_s"};
    default: return {"mb", "md", "mc", "me"};
    }
}

// Quantities are stored as floating-point numbers, amounts as exact money.
Money readVal(const DbRecordset& rs, const char* col, int kind)
{
    // A quantity is turned into Money as well, so that sums and comparisons work alike for every
    // kind; dbVal turns it back into a double for the write.
    if (kind == kindQuantity)
        return Money::fromDouble(rs.dbl(QLatin1String(col)));
    return rs.money(QLatin1String(col));
}

QVariant dbVal(Money m, int kind)
{
    if (kind == kindQuantity)
        return QVariant(m.toDouble());
    return m.toDb();
}

const QString kSelectRow = QStringLiteral("select * from GL_accsum where ccode=? and iperiod=? order by ccode,iperiod");

} // namespace

Money QcCode::value(int col) const
{
    switch (col) {
    case colNcYe: return NcYe;
    case colLjJf: return LjJf;
    case colLjDf: return LjDf;
    case colQcYe: return QcYe;
    default: return {};
    }
}

void QcCode::setValue(int col, Money v)
{
    switch (col) {
    case colNcYe: NcYe = v; break;
    case colLjJf: LjJf = v; break;
    case colLjDf: LjDf = v; break;
    case colQcYe: QcYe = v; break;
    default: break;
    }
}

QcYearPosted::QcYearPosted() : std::runtime_error("year posted") {}

QcRowChanged::QcRowChanged(const QString& code)
    : std::runtime_error(QStringLiteral("科目%1的期初余额已被其他站点修改，已重新读取，请在新的数值上重新录入！")
                             .arg(code)
                             .toStdString())
{
}

QString YearPostedText()
{
    return QStringLiteral("当前账套已有已记账凭证，期初余额只能浏览、只读，不能修改！");
}

// Only periods 1 to 12 count. Period-0 lines, which hold the open items, do not block the
// openings.
bool YearHasPostedVoucher(DbConnection& c)
{
    return c.scalar(QStringLiteral("select 1 from GL_accvouch where ibook=1 and iperiod<=12 and iperiod>=1 limit 1")).isValid();
}

// Has to be called inside a transaction, since the lock lasts until that ends. The mode lets other
// stations read GL_accvouch but holds back their inserts, updates and deletes, so the answer of
// YearHasPostedVoucher stays true until the commit. SQLite knows no such statement.
void LockOpenings(DbConnection& c)
{
    if (!c.isSqlite())
        c.Execute(QStringLiteral("LOCK TABLE GL_accvouch IN SHARE ROW EXCLUSIVE MODE"));
}

// Works back to the start of the year by undoing the accumulated movement. A debit account with
// opening 500, debit 300 and credit 100 gives 500 + 100 - 300 = 300; a credit account with the
// same figures gives 700.
Money yearOpening(bool debitSide, Money debit, Money credit, Money opening)
{
    return debitSide ? opening + credit - debit : opening + debit - credit;
}

struct QcEngine::Stored {
    Money y, d, c, o;
    bool exists = false;
};

QcEngine::QcEngine(QcContext ctx) : ctx_(std::move(ctx))
{
    if (ctx_.openingPeriod < 1 || ctx_.openingPeriod > 12)
        ctx_.openingPeriod = 1;
}

int QcEngine::indexOf(const QString& code, int kind) const
{
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].Code == code && rows_[i].kind() == kind)
            return i;
    return -1;
}

// Rebuilds all rows from the database. The returned texts name the accounts for which edit mode
// found no year row and could not add one.
QStringList QcEngine::LoadCode()
{
    QStringList problems;
    DbConnection& db = *ctx_.conn;
    const int p = ctx_.openingPeriod;
    rows_.clear();
    currency_.clear();

    // Balance rows of the opening period and of period 1, first row per account.
    auto readSums = [&](int period) {
        // Remembers the position of each account's first row for setAbsolutePosition; further rows
        // of the same account are not used.
        QHash<QString, int> at;
        DbRecordset rs = db.OpenRecordset(
            QStringLiteral("select * from GL_accsum where iperiod=? order by ccode"), {period}, rsReadOnly);
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
            const QString c = rs.str(QStringLiteral("ccode"));
            if (!at.contains(c))
                at.insert(c, i);
        }
        return std::make_pair(rs, at);
    };
    auto [rsP, atP] = readSums(p);
    DbRecordset rs1;
    QHash<QString, int> at1;
    if (HasFirstMon()) {
        auto r = readSums(1);
        rs1 = r.first;
        at1 = r.second;
    }

    DbRecordset code = db.OpenRecordset(QStringLiteral("select * from code order by ccode"), {}, rsReadOnly);
    for (; !code.Eof(); code.MoveNext()) {
        // Lets the window repaint during a long load. User input is held back, so no click can
        // start an edit while rows_ is half built.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString cc = code.str(QStringLiteral("ccode"));
        const bool hasSum = atP.contains(cc);
        DbRecordset* src = nullptr;
        bool fromOpeningRow = false;
        if (hasSum && HasFirstMon()) {
            if (!at1.contains(cc) && ctx_.editMode) {
                // The year row of an account that has an opening: add it empty.
                try {
                    db.Execute(QStringLiteral(
                                   "insert into GL_accsum (ccode,iperiod,cexch_name,cbegind_c,cbegind_c_engl,"
                                   "cendd_c,cendd_c_engl,mb,md,mc,me,mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) "
                                   "values (?,1,?,?,?,?,?,0,0,0,0,0,0,0,0,0,0,0,0)"),
                               {cc, code.isNull(QStringLiteral("cexch_name")) ? QVariant() : code.value(QStringLiteral("cexch_name")),
                                kDirZero, QStringLiteral("-"), kDirZero, QStringLiteral("-")});
                } catch (const DbError&) {
                }
                // Read again whether or not the insert worked, because positions taken from the
                // old recordset need not fit the new one. A failed insert shows only in that at1
                // still lacks the account, which the next test handles.
                auto r = readSums(1);
                rs1 = r.first;
                at1 = r.second;
            }
            if (at1.contains(cc)) {
                rs1.setAbsolutePosition(at1.value(cc));
                src = &rs1;
            } else {
                // No year row (browsing, or it could not be added): the opening of the
                // opening period is all that can be shown.
                if (ctx_.editMode)
                    problems << QStringLiteral("HasFirstMon Error--") + cc;
                rsP.setAbsolutePosition(atP.value(cc));
                src = &rsP;
                // Makes fill() read the beginning columns; accumulated debit and credit stay zero,
                // so NcYe equals QcYe.
                fromOpeningRow = true;
            }
        } else if (hasSum) {
            rsP.setAbsolutePosition(atP.value(cc));
            src = &rsP;
        }

        QcCode r;
        r.Code = cc;
        const QString nm = code.str(QStringLiteral("ccode_name"));
        const QString en = code.str(QStringLiteral("ccode_engl"));
        r.Name = code.isNull(QStringLiteral("ccode_name")) ? en : nm;
        r.NameEngl = code.isNull(QStringLiteral("ccode_engl")) ? nm : en;
        r.Direct = code.flag(QStringLiteral("bproperty"));
        r.Grade = code.integer(QStringLiteral("igrade"));
        r.IsEnd = code.flag(QStringLiteral("bend"));
        r.HasSum = hasSum;
        r.Unit = ctx_.curName;
        r.Dec = 2;
        const QString fz = FzhsType(code.flag(QStringLiteral("bperson")), code.flag(QStringLiteral("bcus")),
                                    code.flag(QStringLiteral("bsup")), code.flag(QStringLiteral("bdept")),
                                    code.flag(QStringLiteral("bitem")));
        r.FzType = fz;
        const QString cur = code.str(QStringLiteral("cexch_name"));

        // Fills a row of the given kind from the balance row chosen above; without one the values
        // stay zero. The sign comes from the stored direction and the account's side. NcYe is
        // derived with yearOpening and not read from the opening column, so the four values of a
        // row agree. readStored follows the same rules.
        auto fill = [&](QcCode& row, int kind) {
            if (!src)
                return;
            const KindCols k = colsOf(kind);
            if (HasFirstMon() && !fromOpeningRow) {
                row.LjJf = readVal(*src, k.d, kind);
                row.LjDf = readVal(*src, k.c, kind);
                row.QcYe = readVal(*src, k.e, kind).mulInt(GetDirSign(src->str(QStringLiteral("cendd_c")), row.Direct));
            } else {
                row.QcYe = readVal(*src, k.b, kind).mulInt(GetDirSign(src->str(QStringLiteral("cbegind_c")), row.Direct));
            }
            row.NcYe = yearOpening(row.Direct, row.LjJf, row.LjDf, row.QcYe);
        };
        fill(r, kindAccount);
        const int accIndex = int(rows_.size());
        rows_.push_back(r);
        currency_.push_back(cur);

        int wbIndex = -1;
        // With the amount row at 7, the foreign row at 8 and the quantity row at 9, row 7 links to
        // 8 and 9, row 8 to 7 and 9, and row 9 to 7 and 8. Link1 of a foreign or quantity row is
        // thus the account row, which accountRowOf depends on.
        if (!code.isNull(QStringLiteral("cexch_name")) && !cur.isEmpty()) {
            QcCode w = r;
            w.IsWB = true;
            w.Unit = cur;
            w.Dec = 2;
            w.NcYe = w.LjJf = w.LjDf = w.QcYe = Money();
            w.Link1 = accIndex;
            w.Link2 = -1;
            fill(w, kindForeign);
            wbIndex = int(rows_.size());
            rows_[accIndex].Link1 = wbIndex;
            rows_.push_back(w);
            currency_.push_back(cur);
            // Only end accounts pass their values up; if the grades between did so too, the same
            // value would be counted twice.
            if (w.IsEnd)
                addToSuperiors(wbIndex);
        }
        const QString unit = code.str(QStringLiteral("cmeasure"));
        if (!code.isNull(QStringLiteral("cmeasure")) && !unit.isEmpty()) {
            QcCode s = r;
            s.IsSL = true;
            s.Unit = unit;
            s.Dec = ctx_.qtyDecimals;
            s.NcYe = s.LjJf = s.LjDf = s.QcYe = Money();
            s.Link1 = accIndex;
            s.Link2 = wbIndex;
            fill(s, kindQuantity);
            const int slIndex = int(rows_.size());
            if (wbIndex >= 0) {
                rows_[accIndex].Link2 = slIndex;
                rows_[wbIndex].Link2 = slIndex;
            } else {
                rows_[accIndex].Link1 = slIndex;
            }
            rows_.push_back(s);
            currency_.push_back(cur);
            if (s.IsEnd)
                addToSuperiors(slIndex);
        }
    }
    return problems;
}

// Adds a foreign or quantity row to the rows of the same kind above it, because the database does
// not keep these sums. Superiors come earlier in code order, so their rows are already there.
// chain[0] is the leaf itself, hence the start at 1.
void QcEngine::addToSuperiors(int index)
{
    const QcCode& leaf = rows_[index];
    const std::vector<int> chain = UpdateRow(index, leaf.kind());
    for (size_t i = 1; i < chain.size(); ++i) {
        QcCode& e = rows_[chain[i]];
        // Balances change sign between accounts of opposite sides, debit and credit totals do not.
        // A credit account with an opening of 200 lowers a debit superior by 200, while its debit
        // total is added as it stands.
        const int s = e.Direct == leaf.Direct ? 1 : -1;
        e.NcYe += leaf.NcYe.mulInt(s);
        e.LjJf += leaf.LjJf;
        e.LjDf += leaf.LjDf;
        e.QcYe += leaf.QcYe.mulInt(s);
    }
}

// Returns the row itself, if it is of the kind, and then its superiors from the nearest upwards:
// for 11220101 these are 112201 and 1122. The backward walk relies on rows_ being in code order. A
// superior without a row of the kind is passed over, and the walk goes on to the next one above.
std::vector<int> QcEngine::UpdateRow(int index, int kind) const
{
    std::vector<int> chain;
    if (index < 0 || index >= int(rows_.size()))
        return chain;
    if (rows_[index].kind() == kind)
        chain.push_back(index);
    const QString code = rows_[index].Code;
    int grade = rows_[index].Grade;
    QStringList seen;
    for (int j = index - 1; j >= 0 && grade > 1; --j) {
        const QcCode& r = rows_[j];
        if (r.kind() != kind || r.Code.isEmpty() || r.Code.size() >= code.size() || !code.startsWith(r.Code)
            || r.Grade >= grade || seen.contains(r.Code))
            continue;
        seen << r.Code;
        chain.push_back(j);
        grade = r.Grade;
    }
    return chain;
}

int QcEngine::accountRowOf(int index) const
{
    if (index < 0 || index >= int(rows_.size()))
        return -1;
    const QcCode& r = rows_[index];
    return r.kind() == kindAccount ? index : r.Link1;
}

QString QcEngine::firstGradeCode(int index) const
{
    const int a = accountRowOf(index);
    if (a < 0 || rows_[a].Grade <= 1)
        return {};
    const std::vector<int> chain = UpdateRow(a, kindAccount);
    for (int i : chain)
        if (rows_[i].Grade == 1)
            return rows_[i].Code;
    return {};
}

// Only end accounts take input, and only in the columns from colLjJf to colQcYe, so the order of
// these constants matters.
bool QcEngine::isTypeable(int index, int col, bool cusDisplay, bool venDisplay) const
{
    if (index < 0 || index >= int(rows_.size()))
        return false;
    const QcCode& r = rows_[index];
    if (!r.IsEnd || col < colLjJf || col > colQcYe)
        return false;
    if ((col == colLjJf || col == colLjDf) && !HasFirstMon())
        return false;
    if (r.FzType.isEmpty())
        return true;
    if (col != colQcYe)
        return true; // accumulated debit and credit of auxiliary accounts are typed here
    // For the opening this is the reverse of opensAuxWindow: an auxiliary end account either takes
    // the value in its row or opens the window. Both methods must change together, or a row could
    // offer both ways or neither.
    return (r.FzType == QLatin1String("U") && !cusDisplay) || (r.FzType == QLatin1String("P") && !venDisplay);
}

bool QcEngine::opensAuxWindow(int index, bool cusDisplay, bool venDisplay) const
{
    if (index < 0 || index >= int(rows_.size()))
        return false;
    const QcCode& r = rows_[index];
    if (!r.IsEnd || r.FzType.isEmpty())
        return false;
    if (r.FzType == QLatin1String("U") && !cusDisplay)
        return false;
    if (r.FzType == QLatin1String("P") && !venDisplay)
        return false;
    return true;
}

// True when a foreign or quantity row has no amount beside it in the same column. subRowHoldsValue
// asks the opposite way, from the account row to its linked rows.
bool QcEngine::accountValueMissing(int index, int col) const
{
    if (index < 0 || index >= int(rows_.size()) || rows_[index].kind() == kindAccount)
        return false;
    const int a = rows_[index].Link1;
    return a >= 0 && rows_[a].value(col).isZero();
}

bool QcEngine::subRowHoldsValue(int index, int col) const
{
    if (index < 0 || index >= int(rows_.size()) || rows_[index].kind() != kindAccount)
        return false;
    for (int link : {rows_[index].Link1, rows_[index].Link2})
        if (link >= 0 && link < int(rows_.size()) && !rows_[link].value(col).isZero())
            return true;
    return false;
}

bool QcEngine::hasRow(const QString& code, int period)
{
    return ctx_.conn->scalar(QStringLiteral("select count(*) from GL_accsum where ccode=? and iperiod=?"), {code, period})
               .toLongLong() > 0;
}

// Reads the row afresh by the rules of fill() in LoadCode, so that InsertUpdateSum can compare it
// with the row in memory. If the two differed, untouched rows would look changed. Without a row
// all values are zero and exists is false.
QcEngine::Stored QcEngine::readStored(const QString& code, bool debitSide, int kind)
{
    Stored s;
    const KindCols k = colsOf(kind);
    const int period = HasFirstMon() ? 1 : ctx_.openingPeriod;
    DbRecordset rs = ctx_.conn->OpenRecordset(kSelectRow, {code, period}, rsReadOnly);
    if (rs.Eof())
        return s;
    s.exists = true;
    if (HasFirstMon()) {
        s.d = readVal(rs, k.d, kind);
        s.c = readVal(rs, k.c, kind);
        s.o = readVal(rs, k.e, kind).mulInt(GetDirSign(rs.str(QStringLiteral("cendd_c")), debitSide));
    } else {
        s.o = readVal(rs, k.b, kind).mulInt(GetDirSign(rs.str(QStringLiteral("cbegind_c")), debitSide));
    }
    s.y = yearOpening(debitSide, s.d, s.c, s.o);
    return s;
}

// Creates the rows of all twelve periods. With HasFirstMon(), y 300, d 300, c 100 and o 500 give a
// period 1 from 300 to 500, and periods 2 to 12 that begin and end at 500. Without it every period
// begins and ends at o.
void QcEngine::insertTwelve(const QString& code, bool debitSide, const QString& cur, Money y, Money d, Money c,
                            Money o, bool zero)
{
    if (zero)
        y = d = c = o = Money();
    const QVariant curV = cur.isEmpty() ? QVariant() : QVariant(cur);
    for (int i = 1; i <= 12; ++i) {
        Money b = (HasFirstMon() && i == 1) ? y : o;
        Money e = o;
        const QcDir db = GetQcDir(b, debitSide);
        const QcDir de = GetQcDir(e, debitSide);
        const bool first = HasFirstMon() && i == 1;
        ctx_.conn->Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cexch_name,cbegind_c,cbegind_c_engl,mb,md,mc,"
                                          "cendd_c,cendd_c_engl,me,mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) "
                                          "values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0)"),
                           {code, i, curV, db.cn, db.en, b.toDb(), (first ? d : Money()).toDb(),
                            (first ? c : Money()).toDb(), de.cn, de.en, e.toDb()});
    }
}

// Replaces amounts and directions but leaves the foreign and quantity columns alone. As these are
// read under the same direction, flip() has to run first where they can hold values. The md and mc
// of later periods are not touched.
void QcEngine::writeAccount(const QString& code, bool debitSide, Money y, Money d, Money c, Money o)
{
    DbConnection& db = *ctx_.conn;
    const QcDir dy = GetQcDir(y, debitSide);
    const QcDir dO = GetQcDir(o, debitSide);
    if (HasFirstMon()) {
        db.Execute(QStringLiteral("update GL_accsum set cbegind_c=?,cbegind_c_engl=?,mb=?,md=?,mc=?,"
                                  "cendd_c=?,cendd_c_engl=?,me=? where iperiod=1 and ccode=?"),
                   {dy.cn, dy.en, y.toDb(), d.toDb(), c.toDb(), dO.cn, dO.en, o.toDb(), code});
        db.Execute(QStringLiteral("update GL_accsum set cbegind_c=?,cbegind_c_engl=?,mb=?,"
                                  "cendd_c=?,cendd_c_engl=?,me=? where iperiod<>1 and ccode=?"),
                   {dO.cn, dO.en, o.toDb(), dO.cn, dO.en, o.toDb(), code});
    } else {
        db.Execute(QStringLiteral("update GL_accsum set cbegind_c=?,cbegind_c_engl=?,mb=?,"
                                  "cendd_c=?,cendd_c_engl=?,me=? where ccode=?"),
                   {dO.cn, dO.en, o.toDb(), dO.cn, dO.en, o.toDb(), code});
    }
}

// Stored foreign amounts and quantities are magnitudes under the row's one direction
// pair; when that direction changes they are negated so that their signed meaning stays.
void QcEngine::flip(const QString& code, const QString& newDir, bool closing, const QString& periodCond)
{
    const QString set = closing ? QStringLiteral("me_f=-me_f,ne_s=-ne_s") : QStringLiteral("mb_f=-mb_f,nb_s=-nb_s");
    const QString dc = closing ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c");
    QString sql = QStringLiteral("update GL_accsum set ") + set + QStringLiteral(" where ccode=?") + periodCond;
    QVariantList params{code};
    // The condition looks at the direction still stored, so flip() must run before writeAccount()
    // replaces it. kDirZero counts as debit: a change between debit and zero negates nothing, a
    // change to or from credit does. A foreign amount of 50 stored under credit becomes -50 when
    // the balance turns to debit.
    if (newDir == kDirZero) {
        sql += QStringLiteral(" and ") + dc + QStringLiteral("=?");
        params << kDirCredit;
    } else if (newDir == kDirCredit) {
        sql += QStringLiteral(" and (") + dc + QStringLiteral("=? or ") + dc + QStringLiteral("=?)");
        params << kDirDebit << kDirZero;
    } else {
        sql += QStringLiteral(" and ") + dc + QStringLiteral("=?");
        params << kDirCredit;
    }
    ctx_.conn->Execute(sql, params);
}

// Turns a value signed for the account's side into the form stored under the direction already in
// the row. For a debit account whose row says credit, 50 is stored as -50. kDirZero counts as
// debit here too. Without a row the result is zero, so the rows must exist before.
Money QcEngine::SLWBDir(int period, const QString& code, bool debitSide, Money v, bool opening)
{
    DbRecordset rs = ctx_.conn->OpenRecordset(kSelectRow, {code, period}, rsReadOnly);
    if (rs.Eof())
        return {};
    const QString s = rs.str(opening ? QStringLiteral("cbegind_c") : QStringLiteral("cendd_c"));
    const QString n = debitSide ? kDirDebit : kDirCredit;
    if (s == n || (s == kDirZero && n == kDirDebit))
        return v;
    return -v;
}

// Writes only the columns of the kind; the directions belong to the account's amount and stay.
// Period 2 stands for periods 2 to 12 when the direction is read, because insertTwelve and
// writeAccount give them all the same one.
void QcEngine::writeOwnSub(const QString& code, bool debitSide, int kind, Money y, Money d, Money c, Money o)
{
    DbConnection& db = *ctx_.conn;
    const KindCols k = colsOf(kind);
    const QString b = QLatin1String(k.b), dd = QLatin1String(k.d), cc = QLatin1String(k.c), e = QLatin1String(k.e);
    if (HasFirstMon()) {
        db.Execute(QStringLiteral("update GL_accsum set %1=?,%2=?,%3=?,%4=? where iperiod=1 and ccode=?").arg(b, dd, cc, e),
                   {dbVal(SLWBDir(1, code, debitSide, y, true), kind), dbVal(d, kind), dbVal(c, kind),
                    dbVal(SLWBDir(1, code, debitSide, o, false), kind), code});
        db.Execute(QStringLiteral("update GL_accsum set %1=?,%2=? where iperiod<>1 and ccode=?").arg(b, e),
                   {dbVal(SLWBDir(2, code, debitSide, o, true), kind), dbVal(SLWBDir(2, code, debitSide, o, false), kind), code});
    } else {
        db.Execute(QStringLiteral("update GL_accsum set %1=?,%2=? where ccode=?").arg(b, e),
                   {dbVal(SLWBDir(1, code, debitSide, o, true), kind), dbVal(SLWBDir(1, code, debitSide, o, false), kind), code});
    }
}

// Saves new debit, credit and opening values of one row. QcYearPosted and QcRowChanged are thrown
// before the first write, and the rows in memory change only after the commit, so a failed save
// leaves them as they were.
void QcEngine::InsertUpdateSum(int index, Money d, Money c, Money o)
{
    if (index < 0 || index >= int(rows_.size()))
        return;
    const QcCode row = rows_[index];
    const int kind = row.kind();
    if (kind == kindQuantity) {
        // quantities keep the row's decimals
        d = d.rounded(std::min(row.Dec, 4));
        c = c.rounded(std::min(row.Dec, 4));
        o = o.rounded(std::min(row.Dec, 4));
    }
    const Money y = yearOpening(row.Direct, d, c, o);
    const std::vector<int> chain = UpdateRow(index, kind);
    std::vector<std::array<Money, 4>> computed(chain.size());
    const int p = ctx_.openingPeriod;

    DbConnection& db = *ctx_.conn;
    DbTransaction tx(db);
    // Posted balances are built on the openings: once a voucher is posted they stay as they
    // are.
    LockOpenings(db);
    // The test has to follow the lock; made before it, a voucher could be posted between the
    // answer and the write.
    if (YearHasPostedVoucher(db))
        throw QcYearPosted();
    // The stored values must still be those that were loaded, otherwise the edit would overwrite
    // an entry made at another station. NcYe needs no test, as it follows from the other three.
    const Stored own = readStored(row.Code, row.Direct, kind);
    if (own.d != row.LjJf || own.c != row.LjDf || own.o != row.QcYe)
        throw QcRowChanged(row.Code);
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        const QcCode& e = rows_[chain[i]];
        const QString a = e.Code;
        const QString cur = chain[i] < int(currency_.size()) ? currency_[chain[i]] : QString();
        const bool exists = hasRow(a, p);
        const int s = e.Direct == row.Direct ? 1 : -1;
        if (i > 0) {
            // A superior account's foreign amounts and quantities are not stored.
            if (kind != kindAccount)
                continue;
            if (!exists) {
                // A superior without rows starts with the values of this account, mirrored when it
                // lies on the other side.
                insertTwelve(a, e.Direct, cur, y.mulInt(s), d, c, o.mulInt(s), false);
                computed[i] = {y.mulInt(s), d, c, o.mulInt(s)};
                continue;
            }
            // The difference is added to the balance just read and not to the one in rows_, so
            // changes made meanwhile to other accounts below this superior are kept. With 1000
            // stored, an edit from 200 to 250 gives 1050, or 950 when the superior is on the
            // opposite side.
            const Stored st = readStored(a, e.Direct, kindAccount);
            const Money y2 = st.y + (y - own.y).mulInt(s);
            const Money d2 = st.d + (d - own.d);
            const Money c2 = st.c + (c - own.c);
            const Money o2 = st.o + (o - own.o).mulInt(s);
            writeAccount(a, e.Direct, y2, d2, c2, o2);
            computed[i] = {y2, d2, c2, o2};
            continue;
        }
        // the edited account itself
        if (kind == kindAccount) {
            if (!exists) {
                insertTwelve(a, e.Direct, cur, y, d, c, o, false);
                continue;
            }
            // GetQcDir gets copies, so y and o reach writeAccount unchanged whatever it does with
            // its argument.
            Money yy = y, oo = o;
            const QString dirY = GetQcDir(yy, e.Direct).cn;
            const QString dirO = GetQcDir(oo, e.Direct).cn;
            if (HasFirstMon()) {
                // Period 1 begins with the direction of y and closes with that of o; the later
                // periods use the direction of o for both.
                flip(a, dirY, false, QStringLiteral(" and iperiod=1"));
                flip(a, dirO, true, QStringLiteral(" and iperiod=1"));
                flip(a, dirO, false, QStringLiteral(" and iperiod<>1"));
                flip(a, dirO, true, QStringLiteral(" and iperiod<>1"));
            } else {
                flip(a, dirO, false, QString());
                flip(a, dirO, true, QString());
            }
            writeAccount(a, e.Direct, y, d, c, o);
        } else {
            // writeOwnSub only updates rows and reads their direction, so the twelve periods have
            // to be there first, with zero amounts.
            if (!exists)
                insertTwelve(a, e.Direct, cur, {}, {}, {}, {}, true);
            writeOwnSub(a, e.Direct, kind, y, d, c, o);
        }
    }
    tx.commit();

    // Move the rows in memory as the database moved.
    for (size_t i = 1; i < chain.size(); ++i) {
        QcCode& e = rows_[chain[i]];
        if (kind == kindAccount) {
            e.NcYe = computed[i][0];
            e.LjJf = computed[i][1];
            e.LjDf = computed[i][2];
            e.QcYe = computed[i][3];
            e.HasSum = true;
        } else {
            // For foreign amounts and quantities the superiors' sums exist only in memory, so they
            // are moved by the difference between the new values and the old ones kept in row.
            const int s = e.Direct == row.Direct ? 1 : -1;
            e.NcYe += (y - row.NcYe).mulInt(s);
            e.LjJf += d - row.LjJf;
            e.LjDf += c - row.LjDf;
            e.QcYe += (o - row.QcYe).mulInt(s);
        }
    }
    QcCode& self = rows_[index];
    self.NcYe = y;
    self.LjJf = d;
    self.LjDf = c;
    self.QcYe = o;
    self.HasSum = true;
    // The linked rows share the account's database row, which exists from now on.
    if (kind == kindAccount) {
        for (int link : {self.Link1, self.Link2})
            if (link >= 0 && link < int(rows_.size()))
                rows_[link].HasSum = true;
    }
}

} // namespace gl::opening

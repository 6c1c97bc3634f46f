/*
 * Turns one grouped query over a period's voucher lines into the daily report and its grid rows.
 * Each RbbCompute() call builds a Run, which reads the chart, fetches a DayRow per account, adds
 * yesterday's balance from KmBal() and rolls the row up into the superior accounts. Today's
 * balances and the selection of lines and totals wait until all rows are in. RbbGridRows() then
 * formats the finished report as text, and RbbRightsRefusal() computes a report of its own to
 * check rights. Amounts stay signed, debit positive, up to the formatting.
 */
#include "books/daily/RbbEngine.h"

#include "books/frame/CurrencyTotal.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace gl::books::daily {

namespace {

const QString kOffBalance = QStringLiteral("表外科目");

struct ChartAccount {
    QString name, currency, cclass;
    int grade = 0;
    bool bend = false;
};

// Keyed by the trimmed code because dayRows() trims its codes too; a padded key would not be found
// and the line would lose its name and currency.
QHash<QString, ChartAccount> readChart(DbConnection& c)
{
    QHash<QString, ChartAccount> out;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name, cexch_name, cclass, igrade, bend FROM code"));
         !rs.Eof(); rs.MoveNext()) {
        ChartAccount a;
        a.name = rs.str(QStringLiteral("ccode_name"));
        a.currency = rs.str(QStringLiteral("cexch_name")).trimmed();
        a.cclass = rs.str(QStringLiteral("cclass")).trimmed();
        a.grade = rs.integer(QStringLiteral("igrade"));
        a.bend = rs.integer(QStringLiteral("bend")) != 0;
        out.insert(rs.str(QStringLiteral("ccode")).trimmed(), a);
    }
    return out;
}

QString kindCondition(int kind, const QString& alias)
{
    return kind == rbbFunds ? QStringLiteral("(%1.bbank = 1 OR %1.bcash = 1)").arg(alias)
                            : QStringLiteral("(%1.bbank = 0 AND %1.bcash = 0)").arg(alias);
}

// Filters 1 and 2 each add one ? that the caller binds to kOffBalance. Filter 1 names NULL because
// NULL <> ? is not true in SQL, so accounts without a class would drop out.
QString classCondition(int filter, const QString& alias)
{
    if (filter == 1) return QStringLiteral(" AND (%1.cclass IS NULL OR %1.cclass <> ?)").arg(alias);
    if (filter == 2) return QStringLiteral(" AND %1.cclass = ?").arg(alias);
    return QString();
}

// One row of the day query.
struct DayRow {
    QString code;
    // jeqc and wbqc are the local and foreign net, debit less credit, of the period's lines before
    // the date. The sums are the date's own totals, and dn and cn count its debit and credit
    // lines.
    Money jeqc, wbqc, sumd, sumc, sumd_f, sumc_f;
    int dn = 0, cn = 0;
};

class Run {
public:
    Run(SysObject& sys, const RbbQuery& q, BookStop* stop) : sys_(sys), q_(q), stop_(stop)
    {
        // An invalid date becomes period 0, and a period below 1 throws before the connection is
        // taken.
        period_ = q.date.isValid() ? sys.DateToPeriod(q.date) : 0;
        if (period_ < 1) throw std::invalid_argument("date outside the year");
        conn_ = sys.AccConn();
        chart_ = readChart(*conn_);
    }

    RbbReport report()
    {
        RbbReport r;
        say(QStringLiteral("正在准备相关数据，请稍候..."));
        say(QStringLiteral("正在处理发生数目..."));
        const QVector<DayRow> rows = dayRows();
        QMap<QString, RbbLine> L;
        for (const DayRow& d : rows) {
            // Asked once per account, as each needs its own balance lookup. select() has not
            // filled r yet, so a stopped report carries no partial figures.
            if (stopped()) {
                r.stopped = true;
                return r;
            }
            say(QStringLiteral("正在处理:(科目") + d.code + QLatin1Char(')'));
            Money ym, yf;
            yesterday(d.code, d.jeqc, d.wbqc, ym, yf);
            const bool moves = !d.sumd.isZero() || !d.sumc.isZero() || !d.sumd_f.isZero() || !d.sumc_f.isZero();
            if (moves || !ym.isZero() || !yf.isZero()) {
                const ChartAccount a = chart_.value(d.code);
                RbbLine& l = L[d.code];
                l.code = d.code;
                l.name = a.name;
                l.currency = a.currency;
                l.bend = a.bend;
                l.mb = ym;
                l.mb_f = yf;
                addDay(l, d);
            }
            // Runs even when the account got no line. With an opening of 贷 50 and jeqc 50 its own
            // balance is 0, but a superior that already has a line still needs the 50.
            rollUp(L, d);
        }
        // Today's balances.
        say(QStringLiteral("正在处理期末余额..."));
        // Superiors grow until the last row, so this cannot move into the loop above. With mb
        // -300, md 100 and mc 50, me is -250.
        for (RbbLine& l : L) {
            l.me = l.md - l.mc + l.mb;
            l.me_f = l.md_f - l.mc_f + l.mb_f;
        }
        say(QStringLiteral("正在送往网格..."));
        select(L, r);
        return r;
    }

private:
    bool stopped() { return stop_ && stop_->stopped(); }
    void say(const QString& text)
    {
        if (stop_) stop_->say(text);
    }

    QVector<DayRow> dayRows()
    {
        const QVariant D = q_.date;
        // The period limit matters because yesterday() takes everything earlier from the balance.
        // For a date on the 12th, the period's earlier lines go to jeqc, those of the 12th to sumd
        // and sumc, and later ones are cut off.
        QString sql = QStringLiteral(
            "SELECT v.ccode,"
            " SUM(CASE WHEN v.dbill_date < ? THEN v.md - v.mc ELSE 0 END) AS jeqc,"
            " SUM(CASE WHEN v.dbill_date < ? THEN v.md_f - v.mc_f ELSE 0 END) AS wbqc,"
            " SUM(CASE WHEN v.dbill_date = ? THEN v.md ELSE 0 END) AS sumd,"
            " SUM(CASE WHEN v.dbill_date = ? THEN v.mc ELSE 0 END) AS sumc,"
            " SUM(CASE WHEN v.dbill_date = ? THEN v.md_f ELSE 0 END) AS sumd_f,"
            " SUM(CASE WHEN v.dbill_date = ? THEN v.mc_f ELSE 0 END) AS sumc_f,"
            " SUM(CASE WHEN v.dbill_date = ? AND v.md <> 0 THEN 1 ELSE 0 END) AS dn,"
            " SUM(CASE WHEN v.dbill_date = ? AND v.mc <> 0 THEN 1 ELSE 0 END) AS cn"
            " FROM GL_accvouch v INNER JOIN code k ON v.ccode = k.ccode"
            " WHERE v.iperiod = ? AND v.dbill_date <= ? AND (v.iflag = 2 OR v.iflag IS NULL) AND ");
        // Eight dates for the CASE marks, then the period and the last date of the WHERE. The
        // class value is appended after them because its ? comes last in the text.
        QVariantList p{D, D, D, D, D, D, D, D, period_, D};
        sql += kindCondition(q_.kind, QStringLiteral("k"));
        if (!q_.includeUnposted) sql += QStringLiteral(" AND v.ibook = 1");
        sql += classCondition(q_.classFilter, QStringLiteral("k"));
        if (q_.classFilter) p << kOffBalance;
        sql += QStringLiteral(" GROUP BY v.ccode ORDER BY v.ccode");
        QVector<DayRow> out;
        QSet<QString> seen;
        for (DbRecordset rs = conn_->OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) {
            DayRow d;
            d.code = rs.str(QStringLiteral("ccode")).trimmed();
            d.jeqc = rs.money(QStringLiteral("jeqc"));
            d.wbqc = rs.money(QStringLiteral("wbqc"));
            d.sumd = rs.money(QStringLiteral("sumd"));
            d.sumc = rs.money(QStringLiteral("sumc"));
            d.sumd_f = rs.money(QStringLiteral("sumd_f"));
            d.sumc_f = rs.money(QStringLiteral("sumc_f"));
            d.dn = rs.integer(QStringLiteral("dn"));
            d.cn = rs.integer(QStringLiteral("cn"));
            seen.insert(d.code);
            out << d;
        }
        if (q_.showBalanceOnly) {
            // Last-grade accounts of the kind without a line of the period up to the date.
            QString s = QStringLiteral("SELECT k.ccode FROM code k WHERE k.bend = 1 AND ") + kindCondition(q_.kind, QStringLiteral("k"))
                        + classCondition(q_.classFilter, QStringLiteral("k"));
            QVariantList sp;
            if (q_.classFilter) sp << kOffBalance;
            for (DbRecordset rs = conn_->OpenRecordset(s, sp); !rs.Eof(); rs.MoveNext()) {
                const QString c = rs.str(QStringLiteral("ccode")).trimmed();
                // A second row for the same code would make report() overwrite its mb with the
                // opening alone, losing jeqc.
                if (seen.contains(c)) continue;
                DayRow d;
                d.code = c;
                out << d;
            }
            std::sort(out.begin(), out.end(), [](const DayRow& a, const DayRow& b) { return a.code < b.code; });
        }
        return out;
    }

    // The balance at the end of the day before the date: the period's opening plus the
    // period's lines dated before the date (jeqc, wbqc).
    void yesterday(const QString& code, Money jeqc, Money wbqc, Money& local, Money& foreign)
    {
        Balance b;
        QString dir;
        Money amt, fc;
        // Period 1 reads its own opening, having no earlier period in the year; period 4 reads the
        // end of period 3. The unposted choice is the one dayRows() uses, so opening and lines fit
        // together.
        if (period_ == 1) {
            sys_.KmBal(code, 1, b, false, q_.includeUnposted);
            dir = b.BeginDir;
            amt = b.BeginAmt;
            fc = b.BeginFc;
        } else {
            sys_.KmBal(code, period_ - 1, b, false, q_.includeUnposted);
            dir = b.EndDir;
            amt = b.EndAmt;
            fc = b.EndFc;
        }
        // Any direction but 贷 counts as debit. A 贷 opening of 500 with jeqc 200 gives -300.
        const bool credit = dir.trimmed() == QStringLiteral("贷");
        local = jeqc + (credit ? -amt : amt);
        foreign = wbqc + (credit ? -fc : fc);
    }

    static void addDay(RbbLine& l, const DayRow& d)
    {
        if (!d.sumd.isZero()) {
            l.dTran += d.dn;
            l.md += d.sumd;
            l.md_f += d.sumd_f;
        }
        if (!d.sumc.isZero()) {
            l.cTran += d.cn;
            l.mc += d.sumc;
            l.mc_f += d.sumc_f;
        }
    }

    // The day row into every superior account of its account.
    void rollUp(QMap<QString, RbbLine>& L, const DayRow& d)
    {
        const QStringList parents = sys_.ParentCodes(d.code);
        for (const QString& s : parents) {
            // report() has already dealt with the account's own line; adding the row again would
            // double it.
            if (s == d.code) break;
            auto it = L.find(s);
            if (it == L.end()) {
                const ChartAccount a = chart_.value(s);
                // bend stays false, which keeps superiors out of the currency totals in select().
                RbbLine l;
                l.code = s;
                l.name = a.name;
                l.currency = a.currency;
                // The superior's opening comes in once, here; later rows add only jeqc and wbqc.
                // With an opening of 1000 and two accounts of jeqc 50 and 30, mb is 1050, then
                // 1080.
                yesterday(s, d.jeqc, d.wbqc, l.mb, l.mb_f);
                addDay(l, d);
                L.insert(s, l);
            } else {
                addDay(*it, d);
                it->mb += d.jeqc;
                it->mb_f += d.wbqc;
            }
        }
    }

    void select(const QMap<QString, RbbLine>& L, RbbReport& r)
    {
        // Grades are passed counting from 0 and the results compared with code lengths. An end
        // below the begin is raised to it: 3 to 1 is read as 3 to 3.
        const int g1 = sys_.GradeLen(std::max(1, q_.gradeBegin) - 1);
        const int g2 = sys_.GradeLen(std::max(q_.gradeBegin, q_.gradeEnd) - 1);
        // Superiors carry the counts of their accounts, so they pass with them. Without
        // showBalanceOnly, an account with a balance but no counted lines is left out of the
        // totals too.
        auto moved = [this](const RbbLine& l) { return q_.showBalanceOnly || l.dTran > 0 || l.cTran > 0; };
        // me needs no test, being zero whenever mb, md and mc are.
        auto shows = [](const RbbLine& l) {
            return !l.mb.isZero() || !l.mb_f.isZero() || !l.md.isZero() || !l.mc.isZero() || !l.md_f.isZero() || !l.mc_f.isZero();
        };
        QMap<QString, RbbLine> cur;
        RbbLine& t = r.total;
        t.code = QStringLiteral("合计");
        for (const RbbLine& l : L) {
            if (!moved(l)) continue;
            const int len = int(l.code.size());
            if (len >= g1 && len <= g2 && shows(l)) r.accounts << l;
            // Lines of the begin grade already contain the deeper ones. If 1001 holds 100, made of
            // 100101 with 60 and 100102 with 40, adding every line would give 200. Foreign amounts
            // are not summed, as currencies would mix.
            if (len == g1) {
                t.dTran += l.dTran;
                t.cTran += l.cTran;
                t.mb += l.mb;
                t.md += l.md;
                t.mc += l.mc;
                t.me += l.me;
            }
            // Last-grade accounts only, so each amount counts once. There is no upper length
            // limit: accounts deeper than the end grade still reach their currency total.
            if (l.bend && !l.currency.isEmpty() && len >= g1) {
                RbbLine& c = cur[l.currency];
                c.currency = l.currency;
                c.dTran += l.dTran;
                c.cTran += l.cTran;
                c.mb_f += l.mb_f;
                c.md_f += l.md_f;
                c.mc_f += l.mc_f;
                c.me_f += l.me_f;
            }
        }
        r.showTotal = !r.accounts.isEmpty() || shows(t);
        // Local amounts were never filled here, so shows() judges by the foreign ones.
        for (const RbbLine& c : cur)
            if (shows(c)) r.currencyTotals << c;
    }

    SysObject& sys_;
    RbbQuery q_;
    BookStop* stop_;
    int period_ = 0;
    DbConnectionPtr conn_;
    QHash<QString, ChartAccount> chart_;
};

QString je(Money m) { return FormatJe(m); }
QString count(int n) { return n ? QString::number(n) : QString(); }

// Foreign amount with its sign relative to the direction of the local balance.
Money relative(Money local, Money foreign) { return local.isNegative() ? -foreign : foreign; }

} // namespace

QString rbbTitle(int kind) { return kind == rbbFunds ? QStringLiteral("资金日报表") : QStringLiteral("日报表"); }
QString rbbFunctionId(int kind) { return kind == rbbFunds ? QStringLiteral("GL0405") : QStringLiteral("GL0314"); }

RbbReport RbbCompute(SysObject& sys, const RbbQuery& q, BookStop* stop)
{
    Run run(sys, q, stop);
    return run.report();
}

QString RbbRightsRefusal(SysObject& sys, const RbbQuery& q)
{
    if (!sys.AccInfo().QryByKm || sys.CurUser().IsMaster) return {};
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    // Runs the whole computation without a stop object. Accounts come in code order, so the first
    // one refused is the one named.
    for (const RbbLine& l : RbbCompute(sys, q).accounts)
        if (!auth.HasRight(QStringLiteral("code"), l.code)) return AccountRightRefusal(l.code);
    return {};
}

QVector<BookRow> RbbGridRows(const RbbReport& r)
{
    QVector<BookRow> out;
    auto blank = [] {
        BookRow b;
        b.cells = QStringList(rbColCount, QString());
        return b;
    };
    for (const RbbLine& l : r.accounts) {
        BookRow a = blank();
        a.key.insert(QStringLiteral("ccode"), l.code);
        a.cells[rbCode] = l.code;
        a.cells[rbName] = l.name;
        a.cells[rbDirB] = DirText(l.mb);
        a.cells[rbMb] = je(l.mb.abs());
        a.cells[rbMd] = je(l.md);
        a.cells[rbMc] = je(l.mc);
        a.cells[rbDirE] = DirText(l.me);
        a.cells[rbMe] = je(l.me.abs());
        a.cells[rbDTran] = count(l.dTran);
        a.cells[rbCTran] = count(l.cTran);
        out << a;
        // The currency line directly follows its account line and leaves the code cell blank;
        // frmRbD::fill() relies on both to pair them.
        if (!l.currency.isEmpty() && (!l.mb_f.isZero() || !l.md_f.isZero() || !l.mc_f.isZero())) {
            BookRow c = blank();
            c.kind = BookRowKind::Currency;
            c.key.insert(QStringLiteral("ccode"), l.code);
            c.cells[rbCurrency] = l.currency;
            c.cells[rbDirB] = a.cells[rbDirB];
            // The direction cell is the account's, so the foreign sign is relative to it: mb -300
            // with mb_f -40 shows 40, but mb 300 with mb_f -40 shows -40.
            c.cells[rbMb] = je(relative(l.mb, l.mb_f));
            c.cells[rbMd] = je(l.md_f);
            c.cells[rbMc] = je(l.mc_f);
            c.cells[rbDirE] = a.cells[rbDirE];
            c.cells[rbMe] = je(relative(l.me, l.me_f));
            out << c;
        }
    }
    if (r.showTotal) {
        const RbbLine& t = r.total;
        BookRow a = blank();
        a.kind = BookRowKind::Total;
        a.cells[rbCode] = QStringLiteral("合计");
        a.cells[rbDirB] = DirText(t.mb);
        a.cells[rbMb] = je(t.mb.abs());
        a.cells[rbMd] = je(t.md);
        a.cells[rbMc] = je(t.mc);
        a.cells[rbDirE] = DirText(t.me);
        a.cells[rbMe] = je(t.me.abs());
        a.cells[rbDTran] = count(t.dTran);
        a.cells[rbCTran] = count(t.cTran);
        out << a;
    }
    for (const RbbLine& t : r.currencyTotals) {
        BookRow c = blank();
        c.kind = BookRowKind::Total;
        // Sets these rows apart from the grand total, which has the same kind.
        c.key.insert(QStringLiteral("currencyTotal"), true);
        c.cells[rbCurrency] = t.currency;
        c.cells[rbDirB] = DirText(t.mb_f);
        c.cells[rbMb] = je(t.mb_f.abs());
        c.cells[rbMd] = je(t.md_f);
        c.cells[rbMc] = je(t.mc_f);
        c.cells[rbDirE] = DirText(t.me_f);
        c.cells[rbMe] = je(t.me_f.abs());
        c.cells[rbDTran] = count(t.dTran);
        c.cells[rbCTran] = count(t.cTran);
        out << c;
    }
    return out;
}

// Columns must be added in RbbCol order, because RbbGridRows() fills cells by those indexes. Width
// 0 hides yesterday's columns while their cells stay filled.
BookLayout rbbLayout(bool yesterday, int amountWidth)
{
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, centre = 0x0004 | 0x0080;
    BookLayout l;
    auto col = [&l](const char* name, const QString& caption, int width, int align, int kind) {
        l.add(QLatin1String(name), QString(), caption, width, align, kind);
    };
    col("key", QString(), 0, left, 10);
    col("ccode", QStringLiteral("科目编码"), 1500, left, 10);
    col("ccode_name", QStringLiteral("科目名称"), 2200, left, 10);
    col("cexch_name", QStringLiteral("币种"), 1400, left, 10);
    col("bd_c", QStringLiteral("方向"), yesterday ? 300 : 0, centre, 10);
    col("mb", QStringLiteral("昨日余额"), yesterday ? amountWidth : 0, right, 5);
    col("md", QStringLiteral("今日共借"), amountWidth, right, 5);
    col("mc", QStringLiteral("今日共贷"), amountWidth, right, 5);
    col("ed_c", QStringLiteral("方向"), 300, centre, 10);
    col("mend", QStringLiteral("今日余额"), amountWidth, right, 5);
    col("d_tran", QStringLiteral("借方笔数"), 1400, right, 7);
    col("c_tran", QStringLiteral("贷方笔数"), 1400, right, 7);
    l.fixedCols = 2;
    return l;
}

} // namespace gl::books::daily

#include "books/chrono/XszEngine.h"
#include "platform/db/NumText.h"

#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QSet>
#include <optional>
#include <stdexcept>

namespace gl::books::chrono {

namespace {

// Lines the stream fetches at a time (PostgreSQL).
constexpr int kChunk = 5000;
// The first chunk is one screen or two: the window shows it at once.
constexpr int kFirstChunk = 500;

// Columns of the statement, in its order.
enum { cId, cPeriod, cDate, cSign, cSignSeq, cIno, cInid, cCode, cDigest, cMd, cMc, cMdF, cMcF, cNdS, cNcS, cBook };

QString col(const QString& table, const char* name) { return table + u'.' + QLatin1String(name); }

bool filled(const QString& s) { return !s.trimmed().isEmpty(); }

} // namespace

void CreateVouchCond(const XszCond& c, const QString& T, const DefineType& defineType, QString& sql, QVariantList& params)
{
    auto add = [&](const QString& clause, const QVariant& v) {
        sql += QStringLiteral(" and ") + clause;
        params << v;
    };
    if (c.begin.isValid()) add(col(T, "dbill_date") + QStringLiteral(" >= ?"), c.begin);
    if (c.end.isValid()) add(col(T, "dbill_date") + QStringLiteral(" <= ?"), c.end);
    if (filled(c.sign)) add(col(T, "csign") + QStringLiteral(" = ?"), c.sign.trimmed());
    if (c.noFrom) add(col(T, "ino_id") + QStringLiteral(" >= ?"), *c.noFrom);
    if (c.noTo) add(col(T, "ino_id") + QStringLiteral(" <= ?"), *c.noTo);
    if (filled(c.digest)) add(likeClause(col(T, "cdigest")), likeContains(c.digest));
    if (filled(c.km)) add(col(T, "ccode") + QStringLiteral(" LIKE ? ESCAPE '!'"), likePrefix(c.km.trimmed()));
    if (filled(c.itemClass)) {
        add(col(T, "citem_class") + QStringLiteral(" = ?"), c.itemClass.trimmed());
        if (filled(c.itemId)) add(col(T, "citem_id") + QStringLiteral(" = ?"), c.itemId.trimmed());
    }
    const QString amount = u'(' + col(T, "md") + u'+' + col(T, "mc") + u')';
    const QString qty = u'(' + col(T, "nd_s") + u'+' + col(T, "nc_s") + u')';
    const QString fc = u'(' + col(T, "md_f") + u'+' + col(T, "mc_f") + u')';
    if (c.amountFrom) add(amount + QStringLiteral(" >= ?"), c.amountFrom->toDb());
    if (c.amountTo) add(amount + QStringLiteral(" <= ?"), c.amountTo->toDb());
    if (c.qtyFrom) add(qty + QStringLiteral(" >= ?"), *c.qtyFrom);
    if (c.qtyTo) {
        sql += QStringLiteral(" and ") + qty + QStringLiteral(" <> 0");
        add(qty + QStringLiteral(" <= ?"), *c.qtyTo);
    }
    if (filled(c.currency))
        add(col(T, "ccode") + QStringLiteral(" IN (SELECT ccode FROM code WHERE cexch_name = ?)"), c.currency.trimmed());
    if (c.foreignFrom) add(fc + QStringLiteral(" >= ?"), c.foreignFrom->toDb());
    if (c.foreignTo) {
        sql += QStringLiteral(" and ") + fc + QStringLiteral(" <> 0");
        add(fc + QStringLiteral(" <= ?"), c.foreignTo->toDb());
    }
    if (filled(c.cusId)) add(col(T, "ccus_id") + QStringLiteral(" = ?"), c.cusId.trimmed());
    if (filled(c.supId)) add(col(T, "csup_id") + QStringLiteral(" = ?"), c.supId.trimmed());
    if (filled(c.deptId)) add(col(T, "cdept_id") + QStringLiteral(" = ?"), c.deptId.trimmed());
    if (filled(c.personId)) add(col(T, "cperson_id") + QStringLiteral(" = ?"), c.personId.trimmed());
    if (filled(c.settle)) add(col(T, "csettle") + QStringLiteral(" = ?"), c.settle.trimmed());
    if (c.billDate && c.billDate->isValid()) add(col(T, "dt_date") + QStringLiteral(" = ?"), *c.billDate);
    if (filled(c.bill)) add(col(T, "cn_id") + QStringLiteral(" = ?"), c.bill);
    if (filled(c.salesman)) add(col(T, "cname") + QStringLiteral(" = ?"), c.salesman);
    for (int i = 1; i <= 16; ++i) {
        const QString& v = c.defines[size_t(i - 1)];
        if (!filled(v) || !defineType) continue;
        const QString type = defineType(i);
        const QString column = T + QStringLiteral(".cDefine%1 = ?").arg(i);
        if (type == QStringLiteral("文本")) {
            add(column, v);
        } else if (type == QStringLiteral("日期")) {
            const QDate d = SysObject::TextToDate(v.trimmed());
            if (!d.isValid()) throw std::invalid_argument("user-defined date");
            add(column, d);
        } else if (type == QStringLiteral("数字") || type == QStringLiteral("整型")) {
            bool ok = false;
            const double n = gl::toNumber(v, &ok);
            if (!ok) throw std::invalid_argument("user-defined number");
            add(column, type == QStringLiteral("整型") ? QVariant(qint64(n)) : QVariant(n));
        }
    }
    if (c.direct == 1)
        sql += QStringLiteral(" and %1 = 0 and %2 = 0 and %3 = 0").arg(col(T, "mc"), col(T, "mc_f"), col(T, "nc_s"));
    else if (c.direct == 2)
        sql += QStringLiteral(" and %1 = 0 and %2 = 0 and %3 = 0").arg(col(T, "md"), col(T, "md_f"), col(T, "nd_s"));
    for (const auto& r : c.rights) {
        const QString field = col(T, r.first.toLatin1().constData());
        QString cond = r.second.inCondition(field);
        if (cond.isEmpty()) continue;
        // Rights on customers and suppliers bound the lines that carry one.
        if (r.first == QLatin1String("ccus_id") || r.first == QLatin1String("csup_id"))
            cond = QStringLiteral("(%1 IS NULL OR %1 = '' OR %2)").arg(field, cond);
        sql += QStringLiteral(" and ") + cond;
        if (!r.second.none) params += r.second.params;
    }
    // The counter account: a line of the same voucher on the other side whose account begins
    // with the text (a line without a debit amount is a credit line).
    if (filled(c.counterKm)) {
        add(QStringLiteral("EXISTS (SELECT 1 FROM GL_accvouch o WHERE o.iperiod = %1.iperiod AND o.isignseq = %1.isignseq"
                           " AND o.ino_id = %1.ino_id AND (CASE WHEN o.md <> 0 THEN 1 ELSE 0 END)"
                           " <> (CASE WHEN %1.md <> 0 THEN 1 ELSE 0 END) AND o.ccode LIKE ? ESCAPE '!')")
                .arg(T),
            likePrefix(c.counterKm.trimmed()));
    }
}

void XszStatement(const XszCond& c, const DefineType& defineType, QString& sql, QVariantList& params, bool periodIndexed)
{
    sql = QStringLiteral("SELECT GL_accvouch.i_id, GL_accvouch.iperiod, GL_accvouch.dbill_date, GL_accvouch.csign,"
                         " GL_accvouch.isignseq, GL_accvouch.ino_id, GL_accvouch.inid, GL_accvouch.ccode, GL_accvouch.cdigest,"
                         " GL_accvouch.md, GL_accvouch.mc, GL_accvouch.md_f, GL_accvouch.mc_f, GL_accvouch.nd_s,"
                         " GL_accvouch.nc_s, GL_accvouch.ibook FROM GL_accvouch"
                         " WHERE (GL_accvouch.iflag = 2 OR GL_accvouch.iflag IS NULL)");
    params.clear();
    CreateVouchCond(c, QStringLiteral("GL_accvouch"), defineType, sql, params);
    if (!c.includeUnposted) sql += QStringLiteral(" and GL_accvouch.ibook = 1");
    // Where the planner would read the lines by period and sort them, the period range is a
    // plain test ("+"), so that they are read along the date index. The account's unit,
    // currency and names come from the chart the run holds.
    const QString p = periodIndexed ? QStringLiteral("GL_accvouch.iperiod") : QStringLiteral("+GL_accvouch.iperiod");
    sql += QStringLiteral(" and %1 > 0 and %1 <= 12").arg(p);
}

QList<QPair<QString, AuthSubQuery>> XszSessionRights(SysObject& sys, const QString& itemClass)
{
    QList<QPair<QString, AuthSubQuery>> out;
    const bool admin = sys.CurUser().IsMaster;
    if (admin || (!sys.AccInfo().QryByKm && !sys.AccInfo().AssRight)) return out;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, admin);
    if (sys.AccInfo().QryByKm) out << qMakePair(QStringLiteral("ccode"), auth.AuthSql(QStringLiteral("code")));
    if (sys.AccInfo().AssRight) {
        if (auth.IsItemControlled(QStringLiteral("department")))
            out << qMakePair(QStringLiteral("cdept_id"), auth.AuthSql(QStringLiteral("department")));
        // Units are authorised by their iID; the lines carry their codes.
        for (const auto& [kind, field, table, codeCol] :
             {std::array<const char*, 4>{"customer", "ccus_id", "customer", "cCusCode"},
              std::array<const char*, 4>{"vendor", "csup_id", "vendor", "cVenCode"}}) {
            if (!auth.IsItemControlled(QLatin1String(kind))) continue;
            AuthSubQuery q = auth.AuthSql(QLatin1String(kind));
            if (!q.sql.isEmpty())
                q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE iID IN (%3)").arg(QLatin1String(codeCol), QLatin1String(table), q.sql);
            out << qMakePair(QLatin1String(field), q);
        }
        if (!itemClass.isEmpty() && auth.IsItemControlled(QStringLiteral("fitem")))
            out << qMakePair(QStringLiteral("citem_id"), auth.AuthSql(QStringLiteral("fitem"), itemClass));
    }
    return out;
}

DefineType SessionDefineTypes(SysObject& sys)
{
    QHash<int, QString> types;
    for (int i = 1; i <= 16; ++i) {
        UserDefRec r;
        if (sys.GetUserDefItem(QStringLiteral("cDefine%1").arg(i), r) && r.Found) types.insert(i, r.Type);
    }
    return [types](int i) { return types.value(i); };
}

// A line as the statement gives it, read typed: no QVariant between the database and the row.
struct XszLine {
    qint64 id = 0;
    int period = 0;
    QString dateText;            // as the database gives it (the next read starts from it)
    QDate date;
    QString sign;
    qint64 signSeq = 0;
    int ino = 0, inid = 0;
    QString code;                // trimmed
    QString digest;
    Money md, mc, mdF, mcF;
    double ndS = 0, ncS = 0;
    bool posted = false;
};

namespace {

// A text column, sharing the previous line's string when it reads the same (the same date,
// sign, digest or account).
template <typename Rows> QString textOf(const Rows& q, int col, const QString& was)
{
    const QByteArrayView t = q.utf8(col);
    if (t.isEmpty()) return q.isNull(col) ? QString() : QStringLiteral("");
    if (QAnyStringView::equal(was, QUtf8StringView(t.data(), t.size()))) return was;
    return QString::fromUtf8(t.data(), t.size());
}

// The current row of a typed read (RowScan or RowStream), in the statement's column order.
template <typename Rows> void readLine(const Rows& q, XszLine& l, const XszLine& prev)
{
    l.id = q.int64(cId);
    l.period = int(q.int64(cPeriod));
    l.dateText = textOf(q, cDate, prev.dateText);
    l.date = l.dateText.isNull() ? QDate()
             : (l.dateText.constData() == prev.dateText.constData() && !prev.dateText.isNull()) ? prev.date
                                                                                              : dateOfDbText(q.utf8(cDate));
    l.sign = textOf(q, cSign, prev.sign);
    l.signSeq = q.int64(cSignSeq);
    l.ino = int(q.int64(cIno));
    l.inid = int(q.int64(cInid));
    {
        const QByteArrayView t = q.utf8(cCode);
        l.code = QAnyStringView::equal(prev.code, QUtf8StringView(t.data(), t.size())) ? prev.code
                                                                                      : QString::fromUtf8(t.data(), t.size()).trimmed();
    }
    l.digest = textOf(q, cDigest, prev.digest);
    l.md = Money::fromRaw(q.int64(cMd));
    l.mc = Money::fromRaw(q.int64(cMc));
    l.mdF = Money::fromRaw(q.int64(cMdF));
    l.mcF = Money::fromRaw(q.int64(cMcF));
    l.ndS = q.real(cNdS);
    l.ncS = q.real(cNcS);
    l.posted = q.int64(cBook) == 1;
}

const QString kOrder = QStringLiteral(" ORDER BY GL_accvouch.dbill_date, GL_accvouch.isignseq, GL_accvouch.ino_id, GL_accvouch.inid");

} // namespace

// The first lines come from one short statement (the first screen waits for nothing more);
// the rest of the ledger is one stream from the key of the last line read (date,
// voucher-type sequence, number, line), that other statements of the session may run
// alongside. Lines of that same key already read are recognised by their id and skipped, so
// none is lost or repeated.
struct XszRun::Cursor {
    QString sql;
    QVariantList params;
    std::vector<XszLine> first;  // the first chunk, read whole
    size_t at = 0;
    bool more = false;           // the first chunk was full: the stream follows it
    std::unique_ptr<RowStream> stream;
    XszLine line;                // the line at hand
    XszLine last;                // the last line taken (its key bounds the stream)
    bool haveLast = false;
    QSet<qint64> seenAtLast;     // ids of the lines read with the last line's key
    // Texts of the last date: its period and how it shows.
    QDate shownDate;
    QString periodText, dateText;
};

XszRun::XszRun(SysObject& sys, const XszCond& c) : sys_(sys), cur_(std::make_unique<Cursor>())
{
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode, cmeasure, cexch_name, ccode_name, ccode_engl FROM code"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        Account a;
        a.hasUnit = !rs.str(QStringLiteral("cmeasure")).trimmed().isEmpty();
        a.hasCurrency = !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty();
        a.name = rs.str(QStringLiteral("ccode_name"));
        a.nameEng = rs.str(QStringLiteral("ccode_engl"));
        chart_.insert(code, a);
    }
    XszStatement(c, SessionDefineTypes(sys), cur_->sql, cur_->params, sys_.AccConn()->backend() == Backend::PostgreSQL);
    openChunk();
}

XszRun::~XszRun() = default;

void XszRun::openChunk()
{
    Cursor& k = *cur_;
    k.first.clear();
    k.first.reserve(kFirstChunk);
    {
        RowScan q(*sys_.AccConn(), k.sql + kOrder + QStringLiteral(" LIMIT %1").arg(kFirstChunk), k.params);
        while (q.next()) {
            XszLine& l = k.first.emplace_back();
            readLine(q, l, k.first.size() > 1 ? k.first[k.first.size() - 2] : XszLine());
        }
    }
    k.at = 0;
    k.more = k.first.size() == size_t(kFirstChunk);
}

bool XszRun::nextLine()
{
    Cursor& k = *cur_;
    if (k.at < k.first.size()) {
        k.line = std::move(k.first[k.at++]);
        if (k.at == k.first.size()) {
            k.first.clear();
            k.first.shrink_to_fit();
            k.at = 0;
        }
        return true;
    }
    if (!k.more) return false;
    if (!k.stream) {
        // From the key of the last line taken, that line included (its fellows of the same key
        // may follow it); the first chunk was full, so there is one.
        QVariantList params = k.params;
        params << k.last.dateText << k.last.signSeq << k.last.ino << k.last.inid;
        k.stream = std::make_unique<RowStream>(
            *sys_.AccConn(),
            k.sql + QStringLiteral(" and (GL_accvouch.dbill_date, GL_accvouch.isignseq, GL_accvouch.ino_id, GL_accvouch.inid)"
                                   " >= (?, ?, ?, ?)") + kOrder,
            params, kChunk);
    }
    if (!k.stream->next()) {
        k.stream.reset();
        k.more = false;
        return false;
    }
    readLine(*k.stream, k.line, k.last);
    return true;
}

BookRow XszRun::lineRow(const Account& a, const XszLine& l)
{
    Cursor& k = *cur_;
    const Money amount = l.md + l.mc;
    const bool debit = !l.md.isZero();
    const Money fc = a.hasCurrency ? l.mdF + l.mcF : Money();
    const double qty = a.hasUnit ? l.ndS + l.ncS : 0.0;
    if (l.date != k.shownDate || k.dateText.isNull()) {
        k.shownDate = l.date;
        k.periodText = QStringLiteral("%1").arg(sys_.DateToPeriod(l.date), 2, 10, QLatin1Char('0'));
        k.dateText = SysObject::DateToText(l.date);
    }

    BookRow r;
    r.cells = QStringList(xsColCount, QString());
    r.cells[xsIndex] = k.periodText;
    r.cells[xsDate] = k.dateText;
    const QString sign = l.sign.trimmed();
    r.cells[xsPzId] = sign + u'-' + QStringLiteral("%1").arg(l.ino, 4, 10, QLatin1Char('0'));
    auto up = upkm_.constFind(l.code);
    if (up == upkm_.cend()) up = upkm_.insert(l.code, sys_.KmName(l.code));
    r.cells[xsUpkm] = up.value();
    r.cells[xsCode] = l.code;
    r.cells[xsName] = a.name;
    r.cells[xsNameEng] = a.nameEng;
    r.cells[xsDigest] = l.posted ? l.digest : QStringLiteral("*") + l.digest;
    r.cells[xsDirect] = debit ? QStringLiteral("借") : QStringLiteral("贷");
    r.cells[xsAmount] = qty == 0 ? QString() : FormatSl(QVariant(qty), sys_.AccInfo());
    r.cells[xsJlDw] = QStringLiteral(" ");
    r.cells[xsWb] = FormatJe(fc, true);
    r.cells[xsWbName] = QStringLiteral(" ");
    r.cells[xsJe] = FormatJe(amount, true);
    if (!l.posted) r.backColor = kXszMarkColor;
    r.key.insert(QStringLiteral("iperiod"), l.period);
    r.key.insert(QStringLiteral("csign"), sign);
    r.key.insert(QStringLiteral("ino_id"), l.ino);
    r.key.insert(QStringLiteral("ccode"), l.code);
    r.key.insert(QStringLiteral("posted"), l.posted);
    (debit ? debit_ : credit_) += amount;
    return r;
}

bool XszRun::fetch(QVector<BookRow>& out, int n)
{
    if (done_) return false;
    Cursor& k = *cur_;
    for (int taken = 0; taken < n;) {
        if (!nextLine()) {
            // The two total rows follow the last line (none without lines).
            if (lines_ > 0) {
                BookRow d;
                d.kind = BookRowKind::Total;
                d.cells = QStringList(xsColCount, QString());
                d.cells[xsDigest] = QStringLiteral("合计");
                d.cells[xsDirect] = QStringLiteral("借");
                d.cells[xsJe] = FormatJe(debit_, true);
                BookRow cr = d;
                cr.cells[xsDigest].clear();
                cr.cells[xsDirect] = QStringLiteral("贷");
                cr.cells[xsJe] = FormatJe(credit_, true);
                out << d << cr;
            }
            done_ = true;
            return false;
        }
        const XszLine& l = k.line;
        const bool sameKey = k.haveLast && l.dateText == k.last.dateText && l.signSeq == k.last.signSeq &&
                             l.ino == k.last.ino && l.inid == k.last.inid;
        if (sameKey) {
            if (k.seenAtLast.contains(l.id)) continue;
        } else {
            k.seenAtLast.clear();
        }
        k.seenAtLast.insert(l.id);
        k.last = l;
        k.haveLast = true;
        // A line whose account is not in the chart is no line of the books.
        const auto acc = chart_.constFind(l.code);
        if (acc == chart_.cend()) continue;
        out << lineRow(acc.value(), l);
        ++lines_;
        ++taken;
    }
    return true;
}

QVector<BookRow> XszRows(SysObject& sys, const XszCond& c)
{
    XszRun run(sys, c);
    QVector<BookRow> rows;
    while (run.fetch(rows, 5000)) {
    }
    return rows;
}

} // namespace gl::books::chrono

#include "books/chrono/XszEngine.h"
#include "platform/db/NumText.h"

#include "books/frame/DigestDisp.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gl::books::chrono {

namespace {

// Lines the stream fetches at a time (PostgreSQL).
constexpr int kChunk = 5000;
// The first chunk is one screen or two: the window shows it at once.
constexpr int kFirstChunk = 500;

// Columns of the statement, in its order.
enum { cId, cPeriod, cDate, cSign, cSignSeq, cIno, cInid, cCode, cDigest, cMd, cMc, cMdF, cMcF, cNdS, cNcS, cBook, cAux };

// The auxiliary items a line may carry, read after the columns above: they make the digest's
// tail (FillXszRows).
const char* const kAuxColumns[] = {"cdept_id", "cperson_id", "citem_id", "ccus_id", "csup_id", "csettle", "cn_id", "dt_date",
                                   "cname", "cdefine1", "cdefine2", "cdefine3", "cdefine4", "cdefine5", "cdefine6",
                                   "cdefine7", "cdefine8", "cdefine9", "cdefine10", "cdefine11", "cdefine12", "cdefine13",
                                   "cdefine14", "cdefine15", "cdefine16"};
constexpr int kAuxCount = int(std::size(kAuxColumns));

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
        // Rights on departments, customers and suppliers bound the lines that carry one.
        if (r.first == QLatin1String("cdept_id") || r.first == QLatin1String("ccus_id") || r.first == QLatin1String("csup_id"))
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
                         " GL_accvouch.nc_s, GL_accvouch.ibook");
    for (const char* aux : kAuxColumns) sql += QStringLiteral(", GL_accvouch.") + QLatin1String(aux);
    sql += QStringLiteral(" FROM GL_accvouch WHERE (GL_accvouch.iflag = 2 OR GL_accvouch.iflag IS NULL)");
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

// An account of the chart as the ledger shows it.
struct XszAccount {
    bool hasUnit = false, hasCurrency = false;
    QString name, nameEng;
    QString upkm;          // the names of its superior accounts, read at its first line
    bool upkmRead = false;
    std::optional<KmPro> km; // read at its first line that carries an auxiliary item
};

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
    XszAccount* account = nullptr; // of the chart; null for a code the chart lacks
    QString digest;
    Money md, mc, mdF, mcF;
    double ndS = 0, ncS = 0;
    bool posted = false;
    LineRow aux;                 // the auxiliary items it carries (none: the bare digest)
};

namespace {

// The last text read of a column: a text whose bytes are those of the one before shares its
// string (the same date, sign or digest as the line before).
struct TextMemo {
    QByteArray bytes;
    QString text;
    bool have = false, null = false;

    // Whether t (null: the column's NULL) reads as the last text; else it becomes the last.
    bool same(QByteArrayView t, bool isNull)
    {
        if (have && isNull == null && t == QByteArrayView(bytes)) return true;
        have = true;
        null = isNull;
        bytes.resize(t.size());
        if (!t.isEmpty()) std::memcpy(bytes.data(), t.data(), size_t(t.size()));
        text = isNull ? QString() : t.isEmpty() ? QStringLiteral("") : QString::fromUtf8(t.data(), t.size());
        return false;
    }
};

// What the reads of a run share: the last texts, the date of the last date text, and each
// account code as the database writes it, with its trimmed text and its account.
struct LineMemo {
    TextMemo date, sign, digest;
    QDate day;
    QHash<QByteArray, std::pair<QString, XszAccount*>> codes;
};

// The current row of a typed read (RowScan or RowStream), in the statement's column order.
template <typename Rows> void readLine(const Rows& q, XszLine& l, LineMemo& m, QHash<QString, XszAccount>& chart)
{
    l.id = q.int64(cId);
    l.period = int(q.int64(cPeriod));
    {
        const QByteArrayView t = q.utf8(cDate);
        const bool null = q.isNull(cDate);
        if (!m.date.same(t, null)) m.day = null ? QDate() : dateOfDbText(t);
        l.dateText = m.date.text;
        l.date = m.day;
    }
    m.sign.same(q.utf8(cSign), q.isNull(cSign));
    l.sign = m.sign.text;
    l.signSeq = q.int64(cSignSeq);
    l.ino = int(q.int64(cIno));
    l.inid = int(q.int64(cInid));
    {
        const QByteArrayView t = q.utf8(cCode);
        auto it = m.codes.constFind(QByteArray::fromRawData(t.data(), t.size()));
        if (it == m.codes.cend()) {
            const QString code = QString::fromUtf8(t.data(), t.size()).trimmed();
            const auto acc = chart.find(code);
            it = m.codes.insert(t.toByteArray(), {code, acc == chart.end() ? nullptr : &acc.value()});
        }
        l.code = it->first;
        l.account = it->second;
    }
    m.digest.same(q.utf8(cDigest), q.isNull(cDigest));
    l.digest = m.digest.text;
    l.md = Money::fromRaw(q.int64(cMd));
    l.mc = Money::fromRaw(q.int64(cMc));
    l.mdF = Money::fromRaw(q.int64(cMdF));
    l.mcF = Money::fromRaw(q.int64(cMcF));
    l.ndS = q.real(cNdS);
    l.ncS = q.real(cNcS);
    l.posted = q.int64(cBook) == 1;
    l.aux.clear();
    for (int i = 0; i < kAuxCount; ++i)
        if (!q.isNull(cAux + i)) l.aux.insert(QLatin1String(kAuxColumns[i]), q.value(cAux + i));
}

// The voucher's text ("记-0012") written into a row's cell.
void putVoucher(BookCellsWriter& w, int col, QStringView sign, int no)
{
    if (no < 0) {
        w.set(col, sign.toString() + u'-' + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')));
        return;
    }
    char16_t digits[12];
    int n = 0;
    for (unsigned v = unsigned(no); v || n == 0; v /= 10) digits[n++] = char16_t(u'0' + v % 10);
    const int width = std::max(n, 4);
    char16_t* d = w.put(col, sign.size() + 1 + width);
    std::copy_n(sign.utf16(), sign.size(), d);
    d += sign.size();
    *d++ = u'-';
    for (int i = n; i < width; ++i) *d++ = u'0';
    while (n) *d++ = digits[--n];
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
    std::vector<qint64> seenAtLast; // ids of the lines read with the last line's key
    // Texts of the last date: its period and how it shows.
    QDate shownDate;
    QString periodText, dateText;
    // The chart (code -> account), what the reads share, and the buffers a row is written in.
    QHash<QString, XszAccount> chart;
    LineMemo memo;
    BookCellsWriter cells{xsColCount};
    BookRowKeyWriter key;
    // The auxiliary tails built so far, by account and items: lines of one partner or
    // department repeat, and each tail costs a lookup of every item.
    QHash<QString, QString> tails;
};

XszRun::XszRun(SysObject& sys, const XszCond& c) : sys_(sys), cur_(std::make_unique<Cursor>())
{
    DbRecordset rs = sys_.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode, cmeasure, cexch_name, ccode_name, ccode_engl FROM code"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        XszAccount a;
        a.hasUnit = !rs.str(QStringLiteral("cmeasure")).trimmed().isEmpty();
        a.hasCurrency = !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty();
        a.name = rs.str(QStringLiteral("ccode_name"));
        a.nameEng = rs.str(QStringLiteral("ccode_engl"));
        cur_->chart.insert(code, a);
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
        while (q.next()) readLine(q, k.first.emplace_back(), k.memo, k.chart);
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
    readLine(*k.stream, k.line, k.memo, k.chart);
    return true;
}

BookRow XszRun::lineRow(const XszLine& l)
{
    Cursor& k = *cur_;
    XszAccount& a = *l.account;
    const Money amount = l.md + l.mc;
    const bool debit = !l.md.isZero();
    const Money fc = a.hasCurrency ? l.mdF + l.mcF : Money();
    const double qty = a.hasUnit ? l.ndS + l.ncS : 0.0;
    if (l.date != k.shownDate || k.dateText.isNull()) {
        k.shownDate = l.date;
        k.periodText = QStringLiteral("%1").arg(sys_.DateToPeriod(l.date), 2, 10, QLatin1Char('0'));
        k.dateText = SysObject::DateToText(l.date);
    }
    if (!a.upkmRead) {
        a.upkm = sys_.KmName(l.code);
        a.upkmRead = true;
    }

    // The cells written into buffers kept from row to row, then packed into the row at once.
    BookCellsWriter& w = k.cells;
    w.reset();
    w.set(xsIndex, k.periodText);
    w.set(xsDate, k.dateText);
    const QString sign = l.sign.trimmed();
    putVoucher(w, xsPzId, sign, l.ino);
    w.set(xsUpkm, a.upkm);
    w.set(xsCode, l.code);
    w.set(xsName, a.name);
    w.set(xsNameEng, a.nameEng);
    // The digest followed by every item the line carries (at most 250 characters in all); "*"
    // before an unposted line's.
    QString tailed;
    if (!l.aux.isEmpty()) {
        QString memo = l.code;
        for (auto it = l.aux.cbegin(); it != l.aux.cend(); ++it) memo += u'\x1f' + it.key() + u'=' + it.value().toString();
        auto tail = k.tails.constFind(memo);
        if (tail == k.tails.cend()) {
            if (!a.km) {
                a.km.emplace();
                sys_.GetKmPro(l.code, *a.km);
            }
            if (k.tails.size() > 100000) k.tails.clear();
            tail = k.tails.insert(memo, FillXszRows(sys_, l.aux, *a.km)); // the line's items alone
        }
        tailed = (l.digest + *tail).left(250);
    }
    const QString& digest = l.aux.isEmpty() ? l.digest : tailed;
    if (l.posted) {
        w.set(xsDigest, digest);
    } else {
        char16_t* d = w.put(xsDigest, 1 + digest.size());
        *d = u'*';
        std::copy_n(digest.utf16(), digest.size(), d + 1);
    }
    w.set(xsDirect, debit ? u"借" : u"贷");
    if (qty != 0) w.set(xsAmount, FormatSl(QVariant(qty), sys_.AccInfo()));
    w.set(xsJlDw, u" ");
    putAmountCell(w, xsWb, fc);
    w.set(xsWbName, u" ");
    putAmountCell(w, xsJe, amount);

    BookRow r;
    r.cells = w.pack(xsColCount);
    if (!l.posted) r.backColor = kXszMarkColor;
    BookRowKeyWriter& key = k.key;
    key.add(QStringLiteral("iperiod"), l.period);
    key.add(QStringLiteral("csign"), sign);
    key.add(QStringLiteral("ino_id"), l.ino);
    key.add(QStringLiteral("ccode"), l.code);
    key.add(QStringLiteral("posted"), l.posted);
    r.key = key.take();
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
            if (std::find(k.seenAtLast.cbegin(), k.seenAtLast.cend(), l.id) != k.seenAtLast.cend()) continue;
        } else {
            k.seenAtLast.clear();
        }
        k.seenAtLast.push_back(l.id);
        // The line becomes the last one taken; the next read fills the one it replaces.
        std::swap(k.last, k.line);
        k.haveLast = true;
        // A line whose account is not in the chart is no line of the books.
        if (!k.last.account) continue;
        out << lineRow(k.last);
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

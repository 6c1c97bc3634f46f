#include "platform/db/procs/SubsLedger.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/procs/LedgerProcs.h"

namespace gl::procs {

namespace {

// Chunks read by LIMIT before the rest of an account is streamed (100 + 400 + 1600 lines at
// the full chunk size): the first screen and most accounts never wait for a stream to open
// (on PostgreSQL outside a transaction, a connection of its own). Each chunk sorts what is
// left of the account on the server, so a long account gets to its stream after few of them.
constexpr int kSubsChunksBeforeStream = 3;

QString escapedLike(const QString& prefix)
{
    QString out;
    for (QChar ch : prefix) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('!');
        out += ch;
    }
    return out + QLatin1Char('%');
}

// The current row of a typed read (RowScan or RowStream), in subsLedgerColumns() order:
// texts as the database gives them, numbers and money without a QVariant between. A text
// equal to the previous line's (the same account, sign, digest, date …) shares its string.
template <typename Rows> void fill(const Rows& q, SubsLine& l, const SubsLine* prev)
{
    int i = 0;
    const auto text = [&q](int col, const QString* was) {
        // A NULL comes as a view without data, an empty text as an empty one.
        const QByteArrayView t = q.utf8(col);
        if (t.isEmpty()) return t.data() ? QStringLiteral("") : QString();
        if (was && QAnyStringView::equal(*was, QUtf8StringView(t.data(), t.size()))) return *was;
        return QString::fromUtf8(t.data(), t.size());
    };
    const auto as = [prev](const QString SubsLine::*field) { return prev ? &(prev->*field) : nullptr; };
    l.ccode = text(i++, as(&SubsLine::ccode)).trimmed();
    l.iperiod = int(q.int64(i++));
    l.csign = text(i++, as(&SubsLine::csign));
    l.isignseq = int(q.int64(i++));
    l.ino_id = int(q.int64(i++));
    l.inid = int(q.int64(i++));
    // The date's own text bounds the next chunk, as the database compares it.
    const QByteArrayView date = q.utf8(i);
    if (q.isNull(i)) {
        l.dateKey = QVariant();
        l.dbill_date = QDate();
    } else if (prev && prev->dateKey.typeId() == QMetaType::QString &&
               QAnyStringView::equal(*static_cast<const QString*>(prev->dateKey.constData()), QLatin1StringView(date.data(), date.size()))) {
        l.dateKey = prev->dateKey;
        l.dbill_date = prev->dbill_date;
    } else {
        l.dateKey = QVariant(QString::fromLatin1(date.data(), date.size()));
        l.dbill_date = dateOfDbText(date);
    }
    ++i;
    l.posted = q.int64(i++) == 1;
    l.cdigest = text(i++, as(&SubsLine::cdigest));
    l.ccode_equal = text(i++, as(&SubsLine::ccode_equal));
    l.cexch_name = text(i++, as(&SubsLine::cexch_name)).trimmed();
    l.md = Money::fromRaw(q.int64(i++));
    l.mc = Money::fromRaw(q.int64(i++));
    l.md_f = Money::fromRaw(q.int64(i++));
    l.mc_f = Money::fromRaw(q.int64(i++));
    l.nd_s = q.real(i++);
    l.nc_s = q.real(i++);
    l.nfrat = q.real(i++);
    for (QString SubsLine::*f : {&SubsLine::cperson_id, &SubsLine::ccus_id, &SubsLine::cdept_id, &SubsLine::citem_id,
                                 &SubsLine::citem_class, &SubsLine::csettle, &SubsLine::cn_id, &SubsLine::cbill,
                                 &SubsLine::ccheck, &SubsLine::csup_id, &SubsLine::cname, &SubsLine::coutsysname})
        l.*f = text(i++, as(f));
    l.dt_date = dateOfDbText(q.utf8(i++));
    for (size_t k = 0; k < l.cdefine.size(); ++k) l.cdefine[k] = text(i++, prev ? &prev->cdefine[k] : nullptr);
}

} // namespace

// Lines read and not yet handed out. The lines stay between chunks and are filled again in
// place, so a long read allocates no line of its own after its first chunk.
struct SubsLineBuffer {
    std::vector<SubsLine> lines;
    size_t head = 0, size = 0;
    bool empty() const { return head == size; }
    SubsLine& back() { return lines[size - 1]; }
    // The current row as a new line at the end (none when it cannot be read).
    template <typename Rows> void fillBack(const Rows& q)
    {
        if (empty()) head = size = 0;
        if (size == lines.size()) lines.emplace_back();
        fill(q, lines[size], size ? &lines[size - 1] : nullptr);
        ++size;
    }
    SubsLine& take() { return lines[head++]; }
};

namespace {

QString validity(bool include)
{
    return include ? QStringLiteral(" AND (iflag IS NULL OR iflag = 2)")
                   : QStringLiteral(" AND (iflag IS NULL OR iflag = 2) AND ibook = 1");
}

} // namespace

QString subsLedgerColumns()
{
    QString s = QStringLiteral("ccode, iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode_equal, cexch_name,"
                               " md, mc, md_f, mc_f, nd_s, nc_s, nfrat, cperson_id, ccus_id, cdept_id, citem_id, citem_class,"
                               " csettle, cn_id, cbill, ccheck, csup_id, cname, coutsysname, dt_date");
    for (int i = 1; i <= 16; ++i) s += QStringLiteral(", cdefine%1").arg(i);
    return s;
}

SubsLedgerCursor::SubsLedgerCursor(DbConnection& c, const QString& codePattern, int m1, int m2, bool includeUnposted, int order,
                                   int chunk)
    : c_(c), prefix_(codePatternPrefix(codePattern)), m1_(m1), m2_(m2), include_(includeUnposted), order_(order),
      chunk_(chunk > 0 ? chunk : 2000), buf_(std::make_unique<SubsLineBuffer>())
{
    // The last-grade accounts under the code; lines are booked on them only.
    for (DbQuery q = c_.query(QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '!' AND bend = 1 ORDER BY ccode"),
                              {escapedLike(prefix_)});
         q.next();)
        leaves_ << q.str(QStringLiteral("ccode")).trimmed();
    // One account (or account order): each account's lines by their index in key order.
    // Several accounts in period order: one period at a time.
    perLeaf_ = order_ == 0 || leaves_.size() <= 1;
    period_ = m1_;
}

SubsLedgerCursor::~SubsLedgerCursor() = default;

void SubsLedgerCursor::readLeafChunk()
{
    // A long account: after the first chunks the rest comes as one stream, a chunk at a time.
    if (stream_) {
        int n = 0;
        while (n < chunk_ && stream_->next()) {
            buf_->fillBack(*stream_);
            ++n;
        }
        if (n < chunk_) {
            stream_.reset();
            leafDone_ = true;
        }
        return;
    }
    const QString& code = leaves_[leafIndex_];
    // After the first chunk the key of the last line read is the lower bound (and the only
    // one, so the index seeks to it instead of walking from the first period again).
    QString sql = QStringLiteral("SELECT ") + subsLedgerColumns() + QStringLiteral(" FROM GL_accvouch WHERE ccode = ?");
    QVariantList p{code};
    if (leafStarted_) {
        sql += QStringLiteral(" AND (iperiod, dbill_date, isignseq, ino_id, inid) > (?, ?, ?, ?, ?)");
        p << last_.iperiod << last_.dateKey << last_.isignseq << last_.ino_id << last_.inid;
    } else {
        sql += QStringLiteral(" AND iperiod >= ?");
        p << m1_;
    }
    sql += QStringLiteral(" AND iperiod <= ?") + validity(include_);
    p << m2_;
    // The first chunk is small, so the first lines of a long ledger come as soon as those of
    // a short one; later chunks grow to the full size.
    sql += QStringLiteral(" ORDER BY iperiod, dbill_date, isignseq, ino_id, inid");
    if (chunksRead_ >= kSubsChunksBeforeStream) {
        stream_ = std::make_unique<RowStream>(c_, sql, p, chunk_);
        readLeafChunk();
        return;
    }
    const int size = std::min(chunk_, 100 << std::min(2 * chunksRead_, 8));
    ++chunksRead_;
    sql += QStringLiteral(" LIMIT %1").arg(size);
    int n = 0;
    {
        RowScan q(c_, sql, p);
        while (q.next()) {
            buf_->fillBack(q);
            ++n;
        }
    }
    leafStarted_ = true;
    if (n > 0) last_ = buf_->back();
    if (n < size) leafDone_ = true;
}

void SubsLedgerCursor::readPeriod()
{
    const QString sql = QStringLiteral("SELECT ") + subsLedgerColumns() +
                        QStringLiteral(" FROM GL_accvouch WHERE ccode LIKE ? ESCAPE '!' AND iperiod = ?") + validity(include_) +
                        QStringLiteral(" ORDER BY dbill_date, isignseq, ino_id, inid, ccode");
    RowScan q(c_, sql, {escapedLike(prefix_), period_});
    while (q.next()) {
        buf_->fillBack(q);
    }
}

bool SubsLedgerCursor::refill()
{
    while (buf_->empty()) {
        if (perLeaf_) {
            if (leafIndex_ >= leaves_.size()) return false;
            if (leafDone_) {
                ++leafIndex_;
                leafStarted_ = leafDone_ = false;
                chunksRead_ = 0;
                continue;
            }
            readLeafChunk();
        } else {
            if (period_ > m2_) return false;
            readPeriod();
            ++period_;
        }
    }
    return true;
}

bool SubsLedgerCursor::next(SubsLine& out)
{
    if (!refill()) return false;
    out = std::move(buf_->take());
    return true;
}

bool isDebitLine(const SubsLine& l) { return !l.md.isZero() || !l.md_f.isZero() || l.nd_s != 0; }

void VoucherOtherLines(DbConnection& c, const SubsLine& l, std::vector<SubsLine>& same, std::vector<SubsLine>& other)
{
    RowScan q(c, QStringLiteral("SELECT ") + subsLedgerColumns() +
                     QStringLiteral(" FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"
                                    " AND (iflag IS NULL OR iflag = 2) ORDER BY inid"),
              {l.iperiod, l.isignseq, l.ino_id});
    const bool debit = isDebitLine(l);
    while (q.next()) {
        SubsLine x;
        fill(q, x, nullptr);
        if (x.inid == l.inid && x.ccode == l.ccode) continue;
        // Another line of the line's own account keeps it from expanding whatever its side:
        // it stands with the line, never among the counter lines.
        const bool ownAccount = x.ccode == l.ccode;
        x.iperiod = l.iperiod;
        x.csign = l.csign;
        x.isignseq = l.isignseq;
        x.ino_id = l.ino_id;
        x.dbill_date = l.dbill_date;
        x.posted = l.posted;
        (ownAccount || isDebitLine(x) == debit ? same : other).push_back(std::move(x));
    }
}

std::vector<SubsLine> GL_SubsLedger(DbConnection& c, const QString& codePattern, int m1, int m2, bool includeUnposted, int order)
{
    std::vector<SubsLine> out;
    SubsLedgerCursor cur(c, codePattern, m1, m2, includeUnposted, order);
    SubsLine l;
    while (cur.next(l)) out.push_back(l);
    return out;
}

} // namespace gl::procs

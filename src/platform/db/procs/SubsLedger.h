#pragma once
// GL_SubsLedger: the valid voucher lines (iflag NULL or 2) of the accounts whose code begins
// with a code, in periods m1..m2, posted lines only unless unposted ones are asked for.
// Period order: the lines of one period together, within it by date, voucher and line.
// Account order: each last-grade account's lines together (code order), then by period.
//
// Lines come in chunks read by an ordered key, so the first lines of a long ledger cost the
// same as those of a short one; the rest of a long account is read as one stream that other
// statements of the session may run alongside. Memory stays bounded by a chunk (or by one
// period of a superior account read in period order).
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <deque>
#include <vector>

#include <memory>

namespace gl {
class DbConnection;
class DbQuery;
class RowStream;
}

namespace gl::procs {

struct SubsLine {
    QString ccode;
    int iperiod = 0;
    QString csign;
    int isignseq = 0, ino_id = 0, inid = 0;
    QDate dbill_date;
    QVariant dateKey;            // the date as the database gave it (for the next chunk)
    bool posted = true;          // ibook = 1
    QString cdigest, ccode_equal, cexch_name;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0, nfrat = 0;
    // Auxiliary texts ("" for NULL).
    QString cperson_id, ccus_id, cdept_id, citem_id, citem_class, csettle, cn_id, cbill, ccheck, csup_id, cname,
        coutsysname;
    QDate dt_date;
    std::array<QString, 16> cdefine;
};

// Column list the cursor reads, in the order SubsLine is filled.
QString subsLedgerColumns();
struct SubsLineBuffer;

class SubsLedgerCursor {
public:
    // codePattern "<code>%"; order 1 period order, 0 account then period.
    SubsLedgerCursor(DbConnection& c, const QString& codePattern, int m1, int m2, bool includeUnposted, int order,
                     int chunk = 4000);
    ~SubsLedgerCursor();
    SubsLedgerCursor(const SubsLedgerCursor&) = delete;
    SubsLedgerCursor& operator=(const SubsLedgerCursor&) = delete;
    // The next line; false at the end.
    bool next(SubsLine& out);
    const QStringList& leaves() const { return leaves_; }

private:
    bool refill();
    void readLeafChunk();
    void readPeriod();

    DbConnection& c_;
    QString prefix_;
    int m1_, m2_;
    bool include_;
    int order_;
    int chunk_;
    int chunksRead_ = 0;
    QStringList leaves_;
    bool perLeaf_ = true;
    int leafIndex_ = 0;
    int period_ = 0;
    bool leafStarted_ = false, leafDone_ = false;
    SubsLine last_;
    std::unique_ptr<SubsLineBuffer> buf_;
    std::unique_ptr<RowStream> stream_; // the rest of the current long account
};

// Whether a line stands on the debit side (amount, foreign amount or quantity).
bool isDebitLine(const SubsLine& l);

// The other valid lines of a line's voucher, in line order, split by side: `same` on the
// line's own side or on the line's own account, `other` on the opposite side. A line expands
// into `other` only when `same` is empty. Voucher number, date and posted state are the
// line's own.
void VoucherOtherLines(DbConnection& c, const SubsLine& l, std::vector<SubsLine>& same, std::vector<SubsLine>& other);

// Every line at once (small ledgers, tests).
std::vector<SubsLine> GL_SubsLedger(DbConnection& c, const QString& codePattern, int m1, int m2, bool includeUnposted,
                                    int order);

} // namespace gl::procs

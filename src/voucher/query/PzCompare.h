#pragma once
// Compare-style audit: the auditor types the lines of the paper voucher again; each typed line
// must find its own stored partner (same account, auxiliary codes, side and amounts).
#include <QList>
#include <QString>
#include <array>

namespace gl::pz {

class PzSession;

// One line in codes: 0 project class, 1 account, 2 department, 3 person, 4 project item,
// 5 customer, 6 supplier, 7 side ("借"/"贷"), 8 amount, 9 foreign amount, 10 quantity.
using CompareFields = std::array<QString, 11>;

struct CompareLine {
    QString mark;          // stored: number (1-based) of the typed line matched; typed: "Y", "X" or ""
    CompareFields f;
};

class PzComparer {
public:
    QList<CompareLine> stored;
    QList<CompareLine> entered;
    QString storedVersions; // the stored lines' versions as they were loaded, in line order

    // Reads the stored lines of the voucher; isignseq and ibook of its first line come back.
    bool load(PzSession& s, int period, const QString& csign, int no, int* isignseq = nullptr, int* ibook = nullptr);
    // Matches typed line r (0-based) with the first unmatched stored partner.
    bool compareLine(int r);
    // Removes the match of typed line r.
    void clearMatch(int r);
    // Clears every mark and matches all typed lines again in order.
    void recheckAll();
    // Every typed line matched, every stored line matched, the same number of lines.
    bool canAudit() const;
    // The voucher's stored lines read again are still the ones loaded here (same lines, same
    // versions); false when another station changed, added or removed one since.
    bool storedStillSo(PzSession& s, int period, const QString& csign, int no) const;
};

// Amount or quantity text as a number for the comparison ("1,234.50"; empty counts 0).
double plainAmount(const QString& text);

} // namespace gl::pz

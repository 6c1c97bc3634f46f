#pragma once
// The detail ledger (明细账): every line of an account and its sub-accounts with the running
// balance, opening rows before the first line, 本月合计 and 本年累计 rows at each change of
// period, per-currency rows of superiors in the foreign styles. By period (the lines of all
// sub-accounts together) or by account (each last-grade account by itself), one row per
// line, expanded by counter account, or merged per voucher.
//
// No widget here: a run hands its rows out in batches as it reads the lines, so the first
// screen of a long book costs what a short one does; the window, print and export read the
// same rows.
#include "books/frame/BookModel.h"
#include "books/frame/BookRun.h"
#include "books/frame/BookRowText.h"
#include "books/frame/CurrencyTotal.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>

namespace gl {
class SysObject;
namespace procs {
class SubsLedgerCursor;
struct SubsLine;
} // namespace procs
} // namespace gl

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::detail {

// Columns of the detail-ledger grid (the layout of SetMxzHeader).
enum MxCol {
    mxKey = 0, mxYue = 1, mxRi = 2, mxPzh = 3, mxCode = 4, mxName = 5, mxDigest = 6, mxEqual = 7, mxPrice = 8, mxRate = 9,
    mxNdS = 10, mxMdF = 11, mxMd = 12, mxNcS = 13, mxMcF = 14, mxMc = 15, mxDir = 16, mxNeS = 17, mxAPrice = 18, mxMeF = 19,
    mxAFrat = 20, mxMe = 21, mxPerson = 22, mxCus = 23, mxDept = 24, mxItem = 25, mxSettle = 26, mxPno = 27, mxMaker = 28,
    mxChecker = 29, mxSup = 30, mxDef1 = 31, mxOutSys = 47, mxBook = 48, mxColCount = 49
};

// Background of an unposted line's row: the mark colour RGB(238,238,214).
constexpr int kMxMarkColor = 0xEEEED6;

// Merge kinds of the merged display: off, per digest and currency, per currency.
enum HbType { hbOff = 0, hbDigest = 1, hbCurrency = 2 };

struct MxQuery {
    QString code;                // the account; its sub-accounts are included
    int m1 = 1, m2 = 12;         // periods
    bool includeUnposted = false;
    bool byAccount = false;      // 按科目排序: each last-grade account by itself
    bool expand = false;         // 是否按对方科目展开
    bool firstGrade = false;     // counter accounts as their first-grade account
    int merge = hbOff;           // merged display (ignored while expanded)
    int styleIndex = 0;          // 0 金额式, 1 数量金额式, 2 外币金额式, 3 数量外币式
    // Monthly comprehensive ledger of the first-grade account of the page: its lower accounts
    // from monthKm1 to monthKm2 (empty: all), superior rows from monthFirstGrade down.
    bool monthly = false;
    QString monthKm1, monthKm2;
    int monthFirstGrade = 1;
};

// What the rows of one run share: the chart, the currency list, the coding scheme.
struct MxContext {
    struct Account {
        KmPro km;
        bool isEnd = false;
    };
    QHash<QString, Account> chart;
    QStringList currencies;      // local first
    QList<int> gradeLens;
    QString local;
    const Account* find(const QString& code) const
    {
        auto it = chart.find(code);
        return it == chart.end() ? nullptr : &it.value();
    }
};
std::shared_ptr<const MxContext> MxLoadContext(SysObject& sys);

// The counter-account cell of a voucher line in a book: on a counter-side line (the lines a
// line expands into) the line's own account, else the accounts of its ccode_equal; each as
// "name(code)", cut to the first grade when firstGrade is set.
QString MxCounterText(const MxContext& ctx, bool firstGrade, const procs::SubsLine& line, bool counterSide);
// A line's figures as a book shows them: a counter-side line reads crosswise (its credit is
// the book's debit).
struct MxLineFigures {
    Money D, C, DF, CF;
    double DQ = 0, CQ = 0;
};
MxLineFigures MxFigures(const procs::SubsLine& line, bool counterSide);

// Title and labels of a book: first-grade account's name + "明细账", unit and currency.
struct MxHead {
    QString code, title, unit, currency, months;
};

class MxRun : public BookRun {
public:
    // Throws std::invalid_argument for an unknown account, DbError on database failures.
    MxRun(SysObject& sys, const MxQuery& q, std::shared_ptr<const MxContext> ctx = {},
          const clsDigestDisp* digest = nullptr);
    ~MxRun() override;
    // Appends at most n rows; false once the book is complete (and nothing more comes).
    bool fetch(QVector<BookRow>& out, int n);
    // The same; the caller sees the stop between batches.
    bool fetch(QVector<BookRow>& out, int n, BookStop&) override { return fetch(out, n); }
    bool done() const { return done_ && pending_.empty(); }
    // Why the run wrote nothing ("该科目下没有末级科目"), empty when it ran.
    const QString& refused() const { return refused_; }
    bool complete() const override { return done(); }
    const MxHead& head() const { return head_; }
    // Lines read so far (progress).
    qint64 linesRead() const override { return lines_; }
    // Each line written is told to hint: its account, date, voucher and line number. A print
    // paged by year reads the months before the first one printed (yearPagedUpTo: the first
    // printed day); lines dated up to it are told as that work only.
    void setProgress(std::function<void(const QString&)> hint, const QDate& yearPagedUpTo = {});
    // A hint for a label: the first text at once, then at most one every few tenths of a
    // second (a label told every line of a long book would cost more than the book).
    static std::function<void(const QString&)> sparse(std::function<void(const QString&)> label);

private:
    QString refused_;
    struct Book; // the account being written
    void startAccount(const QString& code);
    void opening();
    void closePeriod(int period);
    void writeLine(const procs::SubsLine& l);
    void writeExpanded(const procs::SubsLine& l);
    void writeMerged(std::vector<procs::SubsLine>& voucher);
    // The progress of one line of the booked account (withLine: its line number too).
    void tell(const procs::SubsLine& l, const QString& bookedCode, bool withLine);
    std::function<void(const QString&)> hint_;
    QDate yearPagedUpTo_;
    void addToTotals(const QString& cur, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs);
    void lineCells(BookRow& r, const procs::SubsLine& l, const QString& bookedCode, bool counterSide);
    void balanceCells(BookCellsWriter& w);
    // A row for the caller of fetch, or for the next fetch once it has its rows.
    void push(BookRow&& r);
    const MxContext::Account* account(const QString& code);
    BookRow fromWork(const BookWorkRow& w, BookRowKind kind, int period, const QString& code) const;
    bool step();

    SysObject& sys_;
    MxQuery q_;
    std::shared_ptr<const MxContext> ctx_;
    const clsDigestDisp* digest_ = nullptr;
    bool digestItems_ = false;
    BookTextEnv env_;
    MxHead head_;
    std::unique_ptr<procs::SubsLedgerCursor> cursor_;
    std::deque<BookRow> pending_;
    QVector<BookRow>* out_ = nullptr; // the rows of the fetch under way
    int wanted_ = 0;                  // rows it still takes
    QStringList names_;
    BookCellsWriter cells_{mxColCount}; // a line's texts while it is written
    QString accountCode_;             // the account last looked up, and its entry
    const MxContext::Account* account_ = nullptr;
    bool haveAccount_ = false;
    CurrencyTotals M_, R_;       // period records, year records (last: total)
    KmPro km_;                   // account whose book is written
    QStringList accounts_;       // by account: last-grade accounts in code order
    int accountIndex_ = -1;
    int period_ = 0;
    bool done_ = false;
    bool haveLine_ = false;
    std::unique_ptr<procs::SubsLine> next_;
    qint64 lines_ = 0;
};

// Whether a book's digest choice adds any item to its digests.
bool MxDigestHasItems(const clsDigestDisp* digest);
// Digest of a voucher line with the tails of the chosen items.
QString MxLineDigest(SysObject& sys, const clsDigestDisp& digest, const procs::SubsLine& line);

// Every row of a book at once (tests, print, export).
QVector<BookRow> MxRows(SysObject& sys, const MxQuery& q, const clsDigestDisp* digest = nullptr);

} // namespace gl::books::detail

#pragma once
// The comprehensive multi-column ledger (综合多栏账) of one definition over a range of months:
// an opening row, one row per voucher line placed in an item column, and at the end of every
// month a month-total row and a cumulative row with the calculated columns.
//
// The layout turns the definition into columns: 0 month, 1 day, 2 voucher number, 3 digest,
// 4-19 the user-defined items, 20 unit price, 21 exchange rate, then one block per column
// group (debit total and items, credit total and items, balance) and one column per
// calculated column. Amounts are summed exactly; calculated columns go through the transfer
// formula evaluator, left to right, a division by zero giving 0.
//
// No widget here: a run reads its lines as one ordered stream and hands rows out in batches,
// so the first screen costs the same whatever the year holds.
#include "books/compmc/SynDef.h"
#include "books/frame/BookModel.h"
#include "books/frame/BookRun.h"
#include "platform/db/Money.h"

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::books::compmc {

// Fixed columns.
enum SynCol { synMonth = 0, synDay = 1, synPzId = 2, synDigest = 3, synDefine1 = 4, synPrice = 20, synRate = 21, synFirstGroupCol = 22 };

// Background of an unposted line.
constexpr int kSynMarkColor = 0xEEEED6;

struct SynCond {
    int startMon = 1, endMon = 12;
    bool isVouch = false;          // include unposted lines
    QString cAssType;              // "" or an auxiliary kind
    QString cItemClass;            // project class with 项目核算
    QString cAssCode;              // one department, project, customer, supplier or person
    bool bAssType = false;         // the definition fixes the kind
};

// Captions of the user-defined items 1..16 (index n-1) as the session names them.
std::array<QString, 16> SynDefCaptions(SysObject& sys);

// Lays the definition out: sets the grid columns of its groups, items and calculated
// columns and returns the columns (hidden ones with width 0). year: the login year.
BookLayout BuildSynGrid(SynDef& def, int year, const std::array<QString, 16>& defCaptions);

class SynRun : public BookRun {
public:
    // def must have been laid out (BuildSynGrid). Reads the openings at once; DbError on
    // database failures, std::invalid_argument for a definition that cannot be computed.
    SynRun(SysObject& sys, const SynDef& def, const SynCond& cond);
    ~SynRun() override;
    // Appends at most n rows (a line's month rows may go one or two beyond); false once the
    // ledger is complete.
    bool fetch(QVector<BookRow>& out, int n);
    // The same; the caller sees the stop between batches.
    bool fetch(QVector<BookRow>& out, int n, BookStop&) override { return fetch(out, n); }
    bool done() const { return done_; }
    bool complete() const override { return done_; }
    qint64 linesRead() const override { return lines_; }
    // The line query and its values (the bench reads the same lines).
    static void lineStatement(const SynDef& def, const SynCond& cond, QString& sql, QVariantList& params,
                              const QString& select = QString());
    // Progress of the run: the openings, then the voucher of each line read.
    std::function<void(const QString&)> onInfo;

private:
    struct State;
    struct Account;
    void openings(QVector<BookRow>& out);
    const Account& account(const QString& code);
    bool matchItem(const QString& code, const QString& auxValue, const std::array<QString, 16>& defines, bool debit,
                   int& item) const;
    void placeLine(QVector<BookRow>& out);
    void closeMonth(QVector<BookRow>& out, bool clear);
    void fillCalcs(BookRow& row, bool cumulative) const;
    BookRow blankRow() const;

    SysObject& sys_;
    SynDef def_;
    SynCond cond_;
    int cols_ = 0;
    std::unique_ptr<State> st_;
    bool done_ = false;
    qint64 lines_ = 0;
};

// Every row at once (tests, print of a whole ledger).
QVector<BookRow> SynRows(SysObject& sys, SynDef& def, const SynCond& cond);

} // namespace gl::books::compmc

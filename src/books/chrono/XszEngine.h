#pragma once
// The chronological ledger (序时账): every valid voucher line of the chosen conditions, one
// row a line, by entry date, voucher-type sequence, voucher number and line number, then a
// debit and a credit total row.
//
// Every condition is a bound value: typed digests, bill numbers, names and user-defined
// values never become SQL text, and their quotes and LIKE wildcards match themselves.
//
// No widget here: a run hands its rows out in batches, so the first screen of a long year
// costs what a short one does.
#include "books/frame/BookModel.h"
#include "books/frame/BookRun.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/session/DataAuth.h"

#include <QDate>
#include <QString>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace gl {
class SysObject;
}

namespace gl::books::chrono {

// Columns of a page grid.
enum XszCol {
    xsIndex = 0, xsDate = 1, xsPzId = 2, xsUpkm = 3, xsCode = 4, xsName = 5, xsNameEng = 6, xsDigest = 7,
    xsDirect = 8, xsAmount = 9, xsJlDw = 10, xsWb = 11, xsWbName = 12, xsJe = 13, xsColCount = 14
};

// Background of an unposted line.
constexpr int kXszMarkColor = 0xEEEED6;

// The conditions of the query dialog, resolved (codes, not display texts). Empty = none.
struct XszCond {
    QDate begin, end;
    QString sign;                        // voucher type (csign)
    std::optional<int> noFrom, noTo;     // voucher numbers
    QString digest;                      // contained anywhere
    QString km;                          // account code prefix
    QString counterKm;                   // counter-account code prefix (opposite side, same voucher)
    std::optional<Money> amountFrom, amountTo;
    std::optional<Money> foreignFrom, foreignTo;
    std::optional<double> qtyFrom, qtyTo;
    QString currency;                    // the account's currency name
    QString cusId, supId, deptId, personId;
    QString itemClass, itemId;
    QString settle;                      // settlement method code
    std::optional<QDate> billDate;
    QString bill;                        // bill number
    QString salesman;                    // cname of the line
    std::array<QString, 16> defines;     // user-defined item values (as typed)
    int direct = 0;                      // 0 both, 1 debit lines only, 2 credit lines only
    bool includeUnposted = false;
    // Data rights: the operator's authorised values of a voucher-line column ("ccode",
    // "cdept_id", ...); lines outside them are not read.
    QList<QPair<QString, AuthSubQuery>> rights;
};

// The rights of the session's operator that bound what the ledger may show: accounts when
// queries are controlled by account; departments, customers, suppliers and projects of the
// chosen class when auxiliary rights are on (each only when under rights control). Lines
// without a customer or supplier are not bound by those rights.
QList<QPair<QString, AuthSubQuery>> XszSessionRights(SysObject& sys, const QString& itemClass = QString());

// Type of user-defined item i (1..16): "文本", "日期", "数字", "整型"; anything else adds no
// condition.
using DefineType = std::function<QString(int)>;

// Appends one " and …" clause per filled condition to sql and its values to params; the table
// name prefixes the voucher-line columns, the currency names the joined account table "code".
// Throws std::invalid_argument for a user-defined value that does not read as its type.
void CreateVouchCond(const XszCond& c, const QString& table, const DefineType& defineType, QString& sql,
                     QVariantList& params);

// The whole statement of a run (select and conditions; the run adds its order and chunks).
// periodIndexed: the period range may use an index (the planner weighs it with the date order).
void XszStatement(const XszCond& c, const DefineType& defineType, QString& sql, QVariantList& params,
                  bool periodIndexed = false);

// Types of the user-defined items as the session holds them.
DefineType SessionDefineTypes(SysObject& sys);

struct XszLine;

class XszRun : public BookRun {
public:
    // DbError on database failures, std::invalid_argument for unreadable conditions.
    XszRun(SysObject& sys, const XszCond& c);
    ~XszRun() override;
    // Appends at most n rows; false once the ledger is complete (the two total rows included).
    bool fetch(QVector<BookRow>& out, int n);
    // The same; the caller sees the stop between batches.
    bool fetch(QVector<BookRow>& out, int n, BookStop&) override { return fetch(out, n); }
    bool done() const { return done_; }
    bool complete() const override { return done_; }
    qint64 linesRead() const override { return lines_; }
    Money debitTotal() const { return debit_; }
    Money creditTotal() const { return credit_; }

private:
    struct Cursor;
    BookRow lineRow(const XszLine& l);
    void openChunk();
    bool nextLine();

    SysObject& sys_;
    std::unique_ptr<Cursor> cur_;
    Money debit_, credit_;
    qint64 lines_ = 0;
    bool done_ = false;
};

// Every row at once (tests, print, export).
QVector<BookRow> XszRows(SysObject& sys, const XszCond& c);

} // namespace gl::books::chrono

#pragma once
// The company-side opening items of one bank account: bank-journal lines dated before the
// account's start date. Lines of posted vouchers are read-only and may be taken out of the
// reconciliation (and put back); items the cashier enters are GL_accvouch rows of period 21.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::cashier {

struct QyItem {
    qint64 id = 0;          // i_id; 0 = not saved yet
    QDate date;             // dbill_date
    QString sign;           // voucher type; empty = none
    int signSeq = 0;
    int voucherNo = 0;
    int rowNo = 0;          // inid
    QString settle, bill;
    Money debit, credit;    // foreign amounts for a foreign-currency account
    QDate billDate;         // dt_date
    QString digest;
    int period = 21;
    int tick = 0;           // iflagbank
    bool voucherLine() const { return period >= 0 && period <= 12; }
    bool operator==(const QyItem&) const = default;
};

// The account's items and voucher lines before start, not taken out, by date and voucher.
// foreign: amounts in currency; lines without a foreign amount are left out.
QVector<QyItem> loadQyOpening(DbConnection& c, const QString& code, const QDate& start, bool foreign);
bool loadQyItem(DbConnection& c, qint64 id, bool foreign, QyItem& out);

// Checks of typed texts; the refusal, "" when the text passes (and is normalised).
QString checkQyDate(QString& text, const QDate& start);
QString checkQyBillDate(QString& text);
QString checkQyVoucherNo(QString& text);
// The voucher type of a list item ("记 记账凭证" -> "记").
QString qySignOf(const QString& text);
// Both amounts empty; bill date after the voucher date.
QString checkQyRow(const QString& date, const QString& debit, const QString& credit, const QString& billDate);

// Writes an entered item in one transaction (explicitly unticked and not taken out); a new
// one gets its id. Voucher lines and items ticked or changed since loaded are refused.
QString saveQyItem(SysObject& sys, const QString& code, QyItem& item, const QyItem* loaded, bool foreign);
// Deletes an entered item, or takes an unticked voucher line out of the reconciliation.
QString deleteQyItem(DbConnection& c, const QyItem& loaded, bool foreign);

} // namespace gl::cashier

#pragma once
// The voucher query: conditions of the query dialog, the condition they make (text with
// bound values) and the browse list of the vouchers found.
#include "platform/db/DbRecordset.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace gl::pz {

class PzSession;

struct PzQueryConditions {
    // Head conditions.
    bool postingShown = true;  // the posting options are offered
    int posting = 0;           // 0 all, 1 posted, 2 unposted
    QString csign;             // voucher type, "" for all
    int flag = 0;              // 0 all, 1 voided, 2 in error
    bool monthMode = false;
    int period = 1;            // month mode
    QVariant noFrom, noTo;     // number range of the month (int), invalid when empty
    QDate beginDate, endDate;  // date mode, invalid when empty
    QString maker;             // biller name, "" for any
    QString auditor;           // "", "已审核凭证", "未审核凭证" or an operator
    QString cashier;           // "", "已签字凭证", "未签字凭证" or an operator
    bool sourceFixed = false;  // outside caller: the source cannot change
    bool sourceTicked = false;
    QString sourceId;          // sysID of the chosen source, "" for the general ledger itself

    // Line conditions (auxiliary frame shown).
    bool aux = false;
    QString digest;            // part of the digest
    QString account;           // account code (prefix)
    int direction = 0;         // 0 any, 1 debit, 2 credit
    QVariant je1, je2;         // Money amounts (as text), invalid when empty
    QString currency;
    QVariant wb1, wb2;
    QVariant sl1, sl2;         // quantities (double)
    QString customer, vendor, dept, person;
    QString itemClass, item;   // class code and item code
    QString settle;            // settlement method code
    QString salesperson;
    QDate billDate;
    QString jsh1, jsh2;        // bill-number range
    // User-defined items: pieces on the line alias l with their bound values ("" for none).
    QString userDef;
    QVariantList userDefParams;
};

// A condition with its bound values. Column names carry the aliases h (voucher head line),
// l (any line of the voucher) and c (the line's account).
struct PzCondition {
    QString head;
    QVariantList headParams;
    QString lines;             // "" without line conditions
    QVariantList lineParams;
    bool codeJoin = false;
    // Rights of the operator (voucher types he may read, own vouchers only).
    QString rights;
    QVariantList rightParams;
};

// Builds the condition of the conditions in the call's mode (mode 6 cashier signing adds
// "a line on a cash or bank account").
PzCondition buildPzCondition(PzSession& s, const PzQueryConditions& q, int mode, bool masterSign);

// Runs the query: one row per voucher, columns JJe, DJe, iperiod, isignseq, ino_id, ibook,
// csign, dbill_date, cdigest, cbill, ccheck, ccashier, cbook, coutsysname, sysName, iflag,
// ordered by period, type sequence and number. Throws DbError.
DbRecordset runPzQuery(PzSession& s, const PzCondition& cond);

// The condition of the last query of the running call (the batch cancel of audits reads it).
PzCondition& lastPzCondition();

// Pattern of a LIKE with wildcards of the text escaped ("!" is the escape character).
QString likeEscaped(const QString& text);

} // namespace gl::pz

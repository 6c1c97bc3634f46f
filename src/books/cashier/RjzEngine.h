#pragma once
// The cashier's journals (日记账, 现金日记账, 银行日记账): the lines of one account from a
// start date to an end date with the opening, 本日合计 after each day, 本月合计 and 本年累计
// after each period, the running balance on every row, counter accounts, and for the bank
// journal the settlement method with its bill number.
//
// No widget here: the window, the print run and export read the same rows.
#include "books/frame/BookModel.h"

#include <QDate>
#include <QString>

namespace gl {
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::cashier {

// Journal kinds.
enum RjzKind { rjzAny = 0, rjzCash = 1, rjzBank = 2 };

// Columns of the journal grid; 21..46 hidden (auxiliary items, user-defined items, source).
enum RjzCol {
    rjNian = 0, rjYue, rjRi, rjPzId, rjDigest, rjSettle, rjKmOther, rjPrice, rjFrate, rjNdS, rjMdF, rjMd, rjNcS,
    rjMcF, rjMc, rjDir, rjNeS, rjAPrice, rjMeF, rjAFrat, rjMe, rjPerson, rjCus, rjDept, rjItem, rjSettleCode,
    rjBillNo, rjMaker, rjChecker, rjSup, rjDef1, rjOutSys = 46, rjColCount = 47
};

struct RjzQuery {
    QString code;                 // the account; its sub-accounts are included
    int kind = rjzAny;
    QDate from, to;               // first and last date of the run
    bool byMonth = true;          // caption of the opening row
    bool includeUnposted = false;
    bool expand = false;          // a line alone on its side shows one row per counter line
    bool codeOnly = false;        // counter accounts as codes only
    bool firstGrade = false;      // counter accounts as their first-grade account
    int styleIndex = 0;           // 0 金额式, 1 数量金额式, 2 外币金额式, 3 数量外币式
};

// Book name of a kind ("日记账", "现金日记账", "银行日记账") and its function id.
QString rjzBookName(int kind);
// The title over the grid: the book name, spaced out for the journal of every kind.
QString rjzTitle(int kind);
QString rjzFunctionId(int kind);
// The grid layout of a kind and page style (hidden columns have width 0).
BookLayout rjzLayout(int kind, int styleIndex, int loginYear, int fixedCols = 4);

// Every row of the journal. Throws std::invalid_argument for an unknown account or a date
// range outside the year, DbError on database failures. stop (optional) ends the run after
// the line being written: no totals follow.
QVector<BookRow> RjzRows(SysObject& sys, const RjzQuery& q, const clsDigestDisp* digest = nullptr,
                         BookStop* stop = nullptr);

} // namespace gl::books::cashier

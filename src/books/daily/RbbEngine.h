#pragma once
// The daily reports (日报表 of the accounts that are neither cash nor bank, 资金日报表 of the
// cash and bank accounts): for one date, per account of a grade range, yesterday's balance,
// today's debit and credit totals with their line counts and today's balance; a currency
// line under each foreign-currency account, a total line and one total line per currency.
//
// Computed in memory from one grouped query over the period's lines: nothing is written to
// the database, so two reports of one workstation never share a work table.
#include "books/frame/BookModel.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace gl {
class SysObject;
}

namespace gl::books::daily {

enum RbbKind { rbbDaily = 0, rbbFunds = 1 };

// Columns of the report grid.
enum RbbCol { rbKey = 0, rbCode, rbName, rbCurrency, rbDirB, rbMb, rbMd, rbMc, rbDirE, rbMe, rbDTran, rbCTran, rbColCount };

struct RbbQuery {
    int kind = rbbDaily;
    QDate date;
    int gradeBegin = 1;
    int gradeEnd = 1;
    bool includeUnposted = false; // 包含未记账凭证
    bool showBalanceOnly = false; // 有余额无发生也显示
    int classFilter = 0;          // 0 all accounts, 1 on-balance only, 2 off-balance only
};

// One account (or total) of the report. Amounts are signed, debit positive.
struct RbbLine {
    QString code, name, currency;
    bool bend = false;
    int dTran = 0, cTran = 0;
    Money mb, md, mc, me;         // yesterday, today's debit and credit, today
    Money mb_f, md_f, mc_f, me_f;
};

struct RbbReport {
    QVector<RbbLine> accounts;     // code order, grade range applied
    RbbLine total;                 // the first grade shown
    bool showTotal = false;
    QVector<RbbLine> currencyTotals; // by currency name
    bool stopped = false;
};

// "日报表" / "资金日报表" and the function ids "GL0314" / "GL0405".
QString rbbTitle(int kind);
QString rbbFunctionId(int kind);

// Throws std::invalid_argument for a date outside the login year, DbError on database
// failures. A stop returns an empty report marked stopped.
RbbReport RbbCompute(SysObject& sys, const RbbQuery& q, BookStop* stop = nullptr);

// The refusal of a report that would show an account the operator may not read (option
// 按科目控制查询权限): "此操作员无科目编码…的权限" of its first such account; "" when none.
QString RbbRightsRefusal(SysObject& sys, const RbbQuery& q);

// The grid lines of a report (12 columns). Account and currency lines carry "ccode".
QVector<BookRow> RbbGridRows(const RbbReport& r);

// The 12 columns with their default widths; yesterday's columns 4 and 5 hidden unless asked.
BookLayout rbbLayout(bool yesterday, int amountWidth = 1800);

} // namespace gl::books::daily

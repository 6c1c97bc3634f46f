#pragma once
// The account-book service behind the account auxiliary ledgers: it reads a query document
// (see CodeAccQuery.h), computes the rows from the company's voucher lines and auxiliary
// balances and answers with an answer document. It only reads, and it is handed the session
// for reading: it never replaces the program's login or session.
#include <QString>

namespace gl {
class SysObject;
}

namespace gl::books::codeacc {

class AccountBook {
public:
    explicit AccountBook(SysObject& sys) : sys_(sys) {}
    // Detail ledger: per account and auxiliary key an opening row ("期初余额"), the voucher
    // lines of the months with the running balance, and per month with lines 本月合计 and
    // 本年累计 rows.
    QString GetAssMxz(const QString& query);
    // Summary ledger: per account and auxiliary key opening, debit, credit and closing, and a
    // "科目合计" row per account.
    QString GetAssZz(const QString& query);

private:
    QString answer(const QString& query, bool detail);
    SysObject& sys_;
};

} // namespace gl::books::codeacc

/*
 * Builds the small set of books the ledger tests read: accounts with openings, posted and unposted
 * vouchers, and a login on top. The constructor works in order: chart and settlement methods,
 * openings, vouchers through voucher() and settle(), posting, the vouchers that are to stay
 * unposted, and last the login. The helpers are public, so a test can add a voucher later and see
 * whether an open window picks it up; query() and d() prepare journal conditions. The openings sum
 * to zero: 500 + 2,000 - 2,500.
 */
#pragma once
// A cash account 1001 (opening 500.00 debit) and a bank account 1002 (opening 2,000.00)
// with a counter account 6001. January: two vouchers on the 5th (a receipt and a payment),
// one on the 20th; February: a payment on the 3rd, posted; a voided voucher and an unposted
// receipt on the 10th. The bank lines carry settlement methods and bill numbers.
#include "../posting/PostingFixture.h"

#include "books/cashier/RjzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::test {

class CashEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    CashEnv()
    {
        // Our own chart of these three accounts, and no other cash or bank account.
        c->Execute(QStringLiteral("DELETE FROM code WHERE ccode LIKE '1001%' OR ccode LIKE '1002%' OR ccode LIKE '6001%'"));
        c->Execute(QStringLiteral("UPDATE code SET bcash = 0, bbank = 0"));
        code(QStringLiteral("1001"), 1, true, {}, {}, false, true);
        code(QStringLiteral("1002"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bbank = 1 WHERE ccode = '1002'"));
        code(QStringLiteral("6001"), 1, true, {}, {}, false, false, false);
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '库存现金' WHERE ccode = '1001'"));
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '银行存款' WHERE ccode = '1002'"));
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '主营业务收入' WHERE ccode = '6001'"));
        c->Execute(QStringLiteral("DELETE FROM SettleStyle WHERE cSSCode IN ('202', '3')"));
        c->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, iSSGrade, bSSFlag, bSSEnd) VALUES ('202', '转账支票', 2, 1, 1)"));
        c->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, iSSGrade, bSSFlag, bSSEnd) VALUES ('3', '电汇', 1, 0, 1)"));
        opening(QStringLiteral("1001"), Y(500));
        opening(QStringLiteral("1002"), Y(2000));
        opening(QStringLiteral("6001"), Y(-2500));
        // January.
        voucher(1, 1, 5, QStringLiteral("1001"), Y(100), QStringLiteral("6001"), "收款");
        voucher(1, 2, 5, QStringLiteral("6001"), Y(30), QStringLiteral("1001"), "付款");
        voucher(1, 3, 20, QStringLiteral("1001"), Y(50), QStringLiteral("6001"), "收款2");
        voucher(1, 4, 8, QStringLiteral("1002"), Y(300), QStringLiteral("6001"), "货款");
        // settle() picks lines by account code, so the 1002 line gets the method and bill while
        // the 6001 line of the same voucher stays without.
        settle(1, 4, QStringLiteral("1002"), QStringLiteral("202"), QStringLiteral("ZP001"));
        voucher(1, 5, 8, QStringLiteral("6001"), Y(120), QStringLiteral("1002"), "付货款");
        settle(1, 5, QStringLiteral("1002"), QStringLiteral("3"), {});
        voucher(1, 6, 9, QStringLiteral("6001"), Y(10), QStringLiteral("1002"), "手续费");
        settle(1, 6, QStringLiteral("1002"), {}, QStringLiteral("NO-BILL"));
        // February.
        voucher(2, 1, 3, QStringLiteral("6001"), Y(20), QStringLiteral("1001"), "付款3");
        // Posting comes before the next two vouchers so that they stay unposted. By the posted
        // lines cash stands at 500 + 100 - 30 + 50 = 620 after January and 600 after February, the
        // bank at 2,000 + 300 - 120 - 10 = 2,170.
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(2));
        voucher(2, 2, 10, QStringLiteral("1001"), Y(999), QStringLiteral("6001"), "作废", 1);
        voucher(2, 3, 10, QStringLiteral("1001"), Y(7), QStringLiteral("6001"), "未记账");
        // March, unposted: a receipt split over two credit lines, and a line without a counter line.
        code(QStringLiteral("6002"), 1, true, {}, {}, false, false, false);
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '其他' WHERE ccode = '6002'"));
        // Written line by line because voucher() makes exactly one debit and one credit. Voucher 1
        // balances, 100 against 60 + 40; voucher 2 is a single debit of 5 and gets no counter
        // account below.
        const struct { int no, inid; const char* code; double md, mc; } m3[] = {
            {1, 1, "1001", 100, 0}, {1, 2, "6001", 0, 60}, {1, 3, "6002", 0, 40}, {2, 1, "1001", 5, 0}};
        for (const auto& x : m3) {
            Line l;
            l.period = 3; l.ino = x.no; l.inid = x.inid; l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
            line(l);
        }
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = ?, cdigest = '混合' WHERE iperiod = 3"), {QDate(c->year(), 3, 10)});
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode_equal = '6001,6002' WHERE iperiod = 3 AND ino_id = 1 AND inid = 1"));
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccode_equal = '1001' WHERE iperiod = 3 AND ino_id = 1 AND inid > 1"));
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }
    ~CashEnv() { if (lo) lo->ShutDown(); }

    // The sign goes into the direction and the amount is stored without it: -2,500 becomes 贷
    // 2,500, and zero counts as 借. All twelve periods get a row with equal begin and end balances
    // and no movement.
    void opening(const QString& code, Money amt)
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cexch_name, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, p, N(), dir, amt.abs().toDb(), dir, amt.abs().toDb()});
    }

    // Debit one account, credit another on a day of the period, with a digest and counter accounts.
    void voucher(int period, int no, int day, const QString& debit, Money amt, const QString& credit, const char* digest,
                 int iflag = 0)
    {
        // One Line serves both entries: for the second, md is emptied and mc set, while period,
        // number and iflag carry over.
        Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = debit; l.md = amt;
        if (iflag) l.iflag = iflag;
        line(l);
        l.inid = 2; l.ccode = credit; l.md = {}; l.mc = amt;
        line(l);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = ?, cdigest = ?,"
                                  " ccode_equal = CASE WHEN inid = 1 THEN ? ELSE ? END WHERE iperiod = ? AND ino_id = ?"),
                   {QDate(c->year(), period, day), QString::fromUtf8(digest), credit, debit, period, no});
    }

    void settle(int period, int no, const QString& code, const QString& method, const QString& bill)
    {
        // An empty method or bill goes in as N(), not as an empty string. If the account stood on
        // several lines of the voucher, all of them would get the values.
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET csettle = ?, cn_id = ? WHERE iperiod = ? AND ino_id = ? AND ccode = ?"),
                   {method.isEmpty() ? N() : QVariant(method), bill.isEmpty() ? N() : QVariant(bill), period, no, code});
    }

    books::cashier::RjzQuery query(const char* code, QDate from, QDate to, int kind = books::cashier::rjzCash)
    {
        books::cashier::RjzQuery q;
        q.code = QString::fromLatin1(code);
        q.kind = kind;
        q.from = from;
        q.to = to;
        return q;
    }
    // Takes the same year as the voucher dates, so a range built here meets them.
    QDate d(int m, int day) const { return QDate(c->year(), m, day); }
};

} // namespace gl::test

/*
 * Builds a small ledger in the test database and logs in to it, so that daily reports can be
 * checked against amounts known in advance. The constructor replaces the accounts, then writes
 * balances and voucher lines through opening() and line1(), and opens the session last. It posts
 * nothing, so a posted-only report of January is empty.
 */
#pragma once
// A bank account 1002 with two sub-accounts (100201 in local currency, 100202 in US dollars),
// a cash account 1001 and an income account 6001; openings for every period, unposted
// vouchers of January on the 3rd and the 7th.
#include "../posting/PostingFixture.h"

#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::test {

class DailyEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    DailyEnv()
    {
        c->Execute(QStringLiteral("DELETE FROM code WHERE ccode LIKE '1001%' OR ccode LIKE '1002%' OR ccode LIKE '6001%'"));
        // Cleared on the whole chart, so no account outside this fixture keeps a cash or bank
        // flag.
        c->Execute(QStringLiteral("UPDATE code SET bcash = 0, bbank = 0"));
        code(QStringLiteral("1001"), 1, true, {}, {}, false, true);
        code(QStringLiteral("1002"), 1, false);
        code(QStringLiteral("100201"), 2, true);
        code(QStringLiteral("100202"), 2, true, QStringLiteral("美元"));
        code(QStringLiteral("6001"), 1, true, {}, {}, false, false, false);
        c->Execute(QStringLiteral("UPDATE code SET bbank = 1 WHERE ccode LIKE '1002%'"));
        c->Execute(QStringLiteral("UPDATE code SET cclass = '损益' WHERE ccode = '6001'"));
        // The superior's opening must equal its sub-accounts': 300 + 700 = 1000.
        opening(QStringLiteral("1002"), Y(1000), {});
        opening(QStringLiteral("100201"), Y(300), {});
        opening(QStringLiteral("100202"), Y(700), Y(100));
        line1(1, 1, 3, "100202", Y(70), {}, Y(10), {});
        line1(1, 2, 3, "6001", {}, Y(70));
        line1(2, 1, 7, "100201", Y(50), {});
        line1(2, 2, 7, "6001", {}, Y(50));
        // 6001 has no opening: credits of 70 and 50 against this 140 leave a debit balance of 20.
        line1(3, 1, 7, "6001", Y(140), {});
        line1(3, 2, 7, "100202", {}, Y(140), {}, Y(20));
        // Cash debited 100 and -100 on the same day: no debit total.
        line1(4, 1, 7, "1001", Y(100), {});
        line1(4, 2, 7, "1001", Y(-100), {});
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }
    ~DailyEnv() { if (lo) lo->ShutDown(); }

    void opening(const QString& code, Money amt, Money fc)
    {
        // The sign becomes the direction and the amount is stored absolute; zero counts as 借.
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cexch_name, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0, 0, ?, 0, 0, 0, 0)"),
                       {code, p, N(), dir, amt.abs().toDb(), dir, amt.abs().toDb(), fc.toDb(), fc.toDb()});
    }

    void line1(int no, int inid, int day, const char* code, Money md, Money mc, Money mdf = {}, Money mcf = {})
    {
        Line l;
        l.period = 1;
        l.ino = no;
        l.inid = inid;
        l.ccode = QString::fromLatin1(code);
        l.md = md;
        l.mc = mc;
        l.md_f = mdf;
        l.mc_f = mcf;
        line(l);
        // Dates all lines the voucher has so far, so the last call wins: pass one day per voucher.
        // Voucher type is not matched, so January numbers must be unique.
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = ? WHERE iperiod = 1 AND ino_id = ?"), {QDate(c->year(), 1, day), no});
    }
    QDate d(int m, int day) const { return QDate(c->year(), m, day); }
};

} // namespace gl::test

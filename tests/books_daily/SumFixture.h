/*
 * Builds a January with known totals for checking account summaries and their breakdowns. The
 * constructor writes accounts, departments and openings, enters vouchers through v(), posts the
 * month, and only then adds the unposted entries; the session is opened last. lineSums() adds up
 * the stored voucher lines directly, which gives tests a figure to hold against the engine's.
 */
#pragma once
#include "../posting/PostingFixture.h"

#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::test {

// January: 1 debit 112201 100 (dept 01) / credit 6001 60, 2202 40; 2 debit 112201 100
// (dept 02), 1001 50 / credit 6001 150; 3 debit 112201 100 (dept 01), 1001 50 / credit 6001
// 90, 2202 60; 4 voided; 6 dollars into 1002; 7 a red reversal of 112202 against 6001;
// 收-1 cash 20. All posted; then 5 (debit 112202 30 / credit 1001 30) unposted, and a
// February voucher.
class SumEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    SumEnv()
    {
        c->Execute(QStringLiteral("DELETE FROM code WHERE ccode LIKE '1001%' OR ccode LIKE '1002%' OR ccode LIKE '1122%'"
                                  " OR ccode LIKE '2202%' OR ccode LIKE '6001%'"));
        code(QStringLiteral("1001"), 1, true, {}, {}, false, true);
        code(QStringLiteral("1002"), 1, true, QStringLiteral("美元"));
        code(QStringLiteral("1122"), 1, false);
        code(QStringLiteral("112201"), 2, true);
        code(QStringLiteral("112202"), 2, true);
        code(QStringLiteral("2202"), 1, true);
        code(QStringLiteral("6001"), 1, true);
        // By department, 112201 has 200 in 01 (vouchers 1 and 3) and 100 in 02 (voucher 2).
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '112201'"));
        c->Execute(QStringLiteral("UPDATE code SET cclass = '负债' WHERE ccode = '2202'"));
        c->Execute(QStringLiteral("UPDATE code SET cclass = '损益' WHERE ccode = '6001'"));
        c->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode IN ('01', '02')"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('01', '一部', 1, 1)"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('02', '二部', 1, 1)"));
        // Each period opens at 1000 debit; January's 300 of posted debits make the closing 1300.
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                                      " nb_s, nd_s, nc_s, ne_s) VALUES ('112201', ?, '借', ?, 0, 0, '借', ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {p, Y(1000).toDb(), Y(1000).toDb()});
        // Vouchers 1 to 3 cover the counter-account cases of 112201: alone against credits of 60
        // and 40; sharing the debit side against one credit, where 6001 counts for 100, not 150;
        // and several lines on both sides, where its 100 goes to 其他.
        v(1, {{"112201", 100, 0, "01"}, {"6001", 0, 60}, {"2202", 0, 40}});
        v(2, {{"112201", 100, 0, "02"}, {"1001", 50, 0}, {"6001", 0, 150}});
        v(3, {{"112201", 100, 0, "01"}, {"1001", 50, 0}, {"6001", 0, 90}, {"2202", 0, 60}});
        // Flag 1 voids it: the voucher is counted, its 999 and 5 documents are not.
        v(4, {{"1001", 999, 0}, {"6001", 0, 999}}, 1, 1, QStringLiteral("记"), 5);
        v(6, {{"1002", 70, 0}, {"6001", 0, 70}});
        // v() takes no currency amount, so the 10 dollars are written afterwards.
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET md_f = ? WHERE ino_id = 6 AND ccode = '1002'"), {Y(10).toDb()});
        v(7, {{"6001", -50, 0}, {"112202", 0, -50}});
        v(1, {{"1001", 20, 0}, {"6001", 0, 20}}, 0, 2, QStringLiteral("收"));
        EXPECT_TRUE(post(1));
        // Must follow post() to stay unposted: the grand total is 440 without it, 470 with it.
        v(5, {{"112202", 30, 0}, {"1001", 0, 30}}, 0, 1, QStringLiteral("记"), 2);
        Line l;
        l.period = 2; l.ino = 1; l.ccode = QStringLiteral("1001"); l.md = Y(10);
        line(l);
        l.inid = 2; l.ccode = QStringLiteral("6001"); l.md = {}; l.mc = Y(10);
        line(l);
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }
    ~SumEnv() { if (lo) lo->ShutDown(); }

    struct L { const char* code; double md, mc; const char* dept = nullptr; };
    void v(int no, std::initializer_list<L> lines, int iflag = 0, int seq = 1, const QString& sign = QStringLiteral("记"), int idoc = 1)
    {
        int inid = 0;
        for (const L& x : lines) {
            Line l;
            l.period = 1; l.ino = no; l.inid = ++inid; l.isignseq = seq; l.csign = sign;
            l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
            if (x.dept) l.cdept = QString::fromLatin1(x.dept);
            // Zero is not set, since lineSums() accepts only null or 2.
            if (iflag) l.iflag = iflag;
            line(l);
        }
        // The number doubles as the day of January, so it must lie within 1 to 31. Matching the
        // type keeps 记-1 and 收-1 apart.
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET idoc = ?, dbill_date = ? WHERE iperiod = 1 AND csign = ? AND ino_id = ?"),
                   {idoc, QDate(c->year(), 1, no), sign, no});
    }

    // Sums of the lines of an account and its sub-accounts under a posting state.
    std::pair<Money, Money> lineSums(const QString& code, const QString& ibook)
    {
        // The prefix takes in sub-accounts, and an empty ibook adds no filter: 1122 gives 300 and
        // -50 for "1", but 330 and -50 for "".
        QString w = QStringLiteral("ccode LIKE ? AND iperiod = 1 AND (iflag IS NULL OR iflag = 2)");
        if (ibook == QLatin1String("1")) w += QStringLiteral(" AND ibook = 1");
        if (ibook == QLatin1String("0")) w += QStringLiteral(" AND (ibook IS NULL OR ibook = 0)");
        auto rs = c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE ") + w, {code + QLatin1Char('%')});
        return {rs.money(QStringLiteral("d")), rs.money(QStringLiteral("c"))};
    }
};

} // namespace gl::test

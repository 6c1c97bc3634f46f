#pragma once
// Two departments (01 办公室, 02 财务部) and three accounts kept by department: 8810 and 8811
// debit-natured, 8820 credit-natured; a counter account 8899 without auxiliary items.
// Openings: 8810/01 debit 1,000; 8820/02 credit 500. Posted: month 1 8810/01 Dr 200;
// month 3 8811/02 Dr 300, 8810/01 Cr 50, 8810/02 Dr 80 against 8820/02. Unposted month 4:
// 8810/01 Dr 10.
#include "../posting/PostingFixture.h"

#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::test {

class DeptEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    explicit DeptEnv(bool withVouchers = true)
    {
        code(QStringLiteral("8810"), 1, true);
        code(QStringLiteral("8811"), 1, true);
        code(QStringLiteral("8820"), 1, true, {}, {}, false, false, false);
        code(QStringLiteral("8899"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8810', '8811', '8820')"));
        if (!withVouchers) return;
        opening(QStringLiteral("8810"), QStringLiteral("01"), Y(1000));
        opening(QStringLiteral("8820"), QStringLiteral("02"), Y(-500));
        deptVoucher(1, 1, QStringLiteral("8810"), QStringLiteral("01"), Y(200), QStringLiteral("8899"), {});
        deptVoucher(3, 1, QStringLiteral("8811"), QStringLiteral("02"), Y(300), QStringLiteral("8899"), {});
        deptVoucher(3, 2, QStringLiteral("8899"), {}, Y(50), QStringLiteral("8810"), QStringLiteral("01"));
        deptVoucher(3, 3, QStringLiteral("8810"), QStringLiteral("02"), Y(80), QStringLiteral("8820"), QStringLiteral("02"));
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(3));
        deptVoucher(4, 1, QStringLiteral("8810"), QStringLiteral("01"), Y(10), QStringLiteral("8899"), {});
    }
    ~DeptEnv() { if (lo) lo->ShutDown(); }

    void login()
    {
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }

    // A department of the archive (replacing one of the same code).
    void dept(const QString& code, const QString& name, int grade, bool end)
    {
        c->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode = ?"), {code});
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, ?, ?)"),
                   {code, name, grade, end ? 1 : 0});
    }

    // Twelve carried rows of a department opening (signed: debit positive), and the account's.
    void opening(const QString& code, const QString& dept, Money amt)
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p) {
            c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, dept, p, dir, amt.abs().toDb(), dir, amt.abs().toDb()});
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, p, dir, amt.abs().toDb(), dir, amt.abs().toDb()});
        }
    }

    // A two-line voucher (on another station's connection when given); an empty department
    // leaves the line without one.
    void deptVoucher(int period, int no, const QString& debit, const QString& ddept, Money amt, const QString& credit,
                     const QString& cdept, DbConnection* on = nullptr)
    {
        Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = debit; l.md = amt;
        if (!ddept.isEmpty()) l.cdept = ddept;
        line(l, on);
        l = Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = credit; l.mc = amt;
        if (!cdept.isEmpty()) l.cdept = cdept;
        line(l, on);
    }
};

} // namespace gl::test

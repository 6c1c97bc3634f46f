/*
 * Constructing the environment builds two yearly databases, fills both with the same accounts,
 * customers and departments, writes openings and voucher lines, then logs in to 2026 and loads the
 * list of years. The static helpers write straight to the tables through whichever connection they
 * receive, so that connection alone decides the year. Balance rows and voucher lines are written
 * separately: adding a line leaves the stored balances as they were. Message boxes are answered by
 * a script that stays installed until the environment is destroyed.
 */
#pragma once
// Account set 001 over two years, 2025 and 2026, for the built-in reports: a customer account
// 9901 and its counter account 9902 in both years; customer 甲公司 (C01) and 乙公司 (C02); a
// 2025 opening of 10.00 for C01, a posted line of 5.00 in March, lines in November and
// December; the 2026 opening of 85.00 carried over, a January line for C01, a February line
// and an unposted March line; a department account 9903 with departments 01 / 0101 / 0102.
#include "TestDb.h"

#include "common/SqlHelpers.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

namespace gl::test {

inline Money RY(double yuan) { return Money::fromDouble(yuan); }
// A null that still carries the string type. isValid() is true for it while isNull() is also true,
// which sets it apart from a default QVariant.
inline QVariant RN() { return QVariant(QMetaType::fromType<QString>()); }

// Filled by position in the calls below, so reordering fields would silently change the test data.
// Trailing fields left out keep their defaults; {} for cus or dept leaves an invalid QVariant,
// which line() turns into a null.
struct RptLine {
    QDate date;
    int ino = 1, inid = 1;
    const char* code = "9901";
    double md = 0, mc = 0;
    QVariant cus, dept;
    // 1 marks the line as posted, 0 as unposted.
    int ibook = 1;
    const char* digest = "摘要";
};

class ReportsEnv {
public:
    // Declared first and so destroyed last, after the connections, login and session object that
    // are built on it.
    TestDb db;
    DbConnectionPtr c;      // 2026, the login year
    DbConnectionPtr c25;    // 2025
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    ReportsEnv()
    {
        c = db.createAccountSet();
        schema::AccountSetOptions o;
        o.acc = QStringLiteral("001");
        o.year = 2025;
        o.name = QStringLiteral("测试账套");
        schema::createAccountSet(db.settings(), o);
        c25 = db.company(QStringLiteral("001"), 2025);
        // Each year has its own tables, so the base data goes in twice. Deleting the codes first
        // keeps the inserts from meeting rows that already use them.
        for (DbConnection* x : {c.get(), c25.get()}) {
            account(*x, "9901", true, true, false);
            account(*x, "9902", true, false, false);
            account(*x, "9903", true, false, true);
            x->Execute(QStringLiteral("DELETE FROM customer WHERE cCusCode IN ('C01','C02')"));
            x->Execute(QStringLiteral("DELETE FROM customerclass WHERE cCCCode IN ('91','92')"));
            x->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName) VALUES ('91', '批发'), ('92', '零售')"));
            x->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, cCCCode) VALUES ('C01', '甲公司', '甲', '91'), "
                                      "('C02', '乙公司', '乙', '92')"));
            x->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode IN ('01','0101','0102')"));
            x->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES "
                                      "('01', '总部', 1, 0), ('0101', '财务部', 2, 1), ('0102', '销售部', 2, 1)"));
        }
        openingAss(*c25, "9901", QStringLiteral("C01"), RN(), RY(10));
        line(*c25, {QDate(2025, 3, 10), 1, 1, "9901", 5, 0, QStringLiteral("C01")});
        line(*c25, {QDate(2025, 3, 10), 1, 2, "9902", 0, 5});
        line(*c25, {QDate(2025, 11, 20), 1, 1, "9901", 100, 0, QStringLiteral("C01"), {}, 1, "销售甲"});
        line(*c25, {QDate(2025, 11, 20), 1, 2, "9902", 0, 100});
        line(*c25, {QDate(2025, 12, 5), 1, 1, "9901", 0, 30, QStringLiteral("C01"), {}, 1, "收款甲"});
        line(*c25, {QDate(2025, 12, 5), 1, 2, "9902", 30, 0});

        // Equals the 2025 closing for C01: 10 + 5 + 100 - 30 = 85. Changing a 2025 amount for C01
        // means changing this figure too.
        openingAss(*c, "9901", QStringLiteral("C01"), RN(), RY(85));
        line(*c, {QDate(2026, 1, 8), 1, 1, "9901", 50, 0, QStringLiteral("C01"), {}, 1, "销售甲二"});
        line(*c, {QDate(2026, 1, 8), 1, 2, "9902", 0, 50});
        line(*c, {QDate(2026, 2, 3), 1, 1, "9901", 20, 0, QStringLiteral("C01"), {}, 1, "二月"});
        line(*c, {QDate(2026, 2, 3), 1, 2, "9902", 0, 20});
        // Voucher number 2, because January already has a voucher 1; February and March start
        // again at 1.
        line(*c, {QDate(2026, 1, 9), 2, 1, "9901", 7, 0, QStringLiteral("C02")});
        line(*c, {QDate(2026, 1, 9), 2, 2, "9902", 0, 7});
        // Posted lines bring C01 to 85 + 50 + 20 = 155; counting this one gives 158. Its counter
        // line below needs ibook 0 as well, so that the voucher is unposted as a whole.
        line(*c, {QDate(2026, 3, 1), 1, 1, "9901", 3, 0, QStringLiteral("C01"), {}, 0, "未记账"});
        line(*c, {QDate(2026, 3, 1), 1, 2, "9902", 0, 3, {}, {}, 0});

        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
        years = common::LoadAccYears(*db.system(), QStringLiteral("001"));
        // The low three bits of the style hold the button set, so icon flags must be masked off
        // before comparing. Yes/No boxes get Yes and all others OK, which lets reports run
        // unattended.
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK; });
        // Drops messages recorded during setup, so a test sees just its own.
        ui::clearShownMessages();
    }
    ~ReportsEnv()
    {
        // The script goes first, then the login is shut down while the database and connections
        // still exist, since members are destroyed after this body.
        ui::clearMessageScript();
        if (lo) lo->ShutDown();
    }

    static void account(DbConnection& x, const char* code, bool end, bool cus, bool dept)
    {
        x.Execute(QStringLiteral("DELETE FROM code WHERE ccode = ?"), {QString::fromLatin1(code)});
        x.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson, bdept,"
                                 " bitem, bsup) VALUES ('资产', ?, ?, 1, 1, ?, ?, 0, 0, 0, ?, 0, 0)"),
                  {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), end ? 1 : 0, cus ? 1 : 0, dept ? 1 : 0});
    }

    // Writes one row for each of the 12 periods, all with the same opening and closing and no
    // movement. The sign moves into the direction text: -20 would be stored as 贷 with 20, and zero
    // counts as 借.
    static void openingAss(DbConnection& x, const char* code, const QVariant& cus, const QVariant& dept, Money amt)
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            x.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, cdept_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f,"
                                     " mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                      {QString::fromLatin1(code), cus, dept, p, dir, amt.abs().toDb(), dir, amt.abs().toDb()});
    }

    // The period is the calendar month of the date, so 2025-11-20 lands in period 11. Nothing
    // checks that the date's year fits the connection or that a voucher balances; the caller must
    // pass matching debit and credit lines.
    static void line(DbConnection& x, const RptLine& l)
    {
        x.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cbill, ccheck, ibook, cdigest,"
                                 " ccode, md, mc, md_f, mc_f, nd_s, nc_s, ccus_id, cdept_id, idoc)"
                                 " VALUES (?, '记', 1, ?, ?, ?, '制单人', '审核人', ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, 2)"),
                  {l.date.month(), l.ino, l.inid, l.date, l.ibook, QString::fromUtf8(l.digest), QString::fromLatin1(l.code),
                   RY(l.md).toDb(), RY(l.mc).toDb(), l.cus.isValid() ? l.cus : RN(), l.dept.isValid() ? l.dept : RN()});
    }

    common::AccYearList years;
};

} // namespace gl::test

/*
 * Builds, with plain SQL and a real posting run, the ledger that the tests on current accounts
 * start from. SetUp writes master data, accounts, openings and vouchers, posts months 1 and 2,
 * then adds the voucher of month 3 and opens the session. The row helpers share one connection and
 * take their amounts from WlLine, whose unit lands in the customer or the supplier column by the
 * account code. The books reach the session through a global service table, so TearDown has to
 * clear that table again.
 */
#pragma once
// A fresh account set with two customers and a supplier on accounts of their own, posted
// through the posting run:
//   8820 customers with department and project (class 01), 8821 customers, 8830 suppliers,
//   8890 the counter account.
//   C9901 甲公司 (class X1, district Z1), C9902 乙公司 (X2, Z2), V9901 丙公司 (Y1, Z1).
//   openings  8820 C9901 Q1/Q01 张三 借 1000; 8821 C9902 李四 贷 200; 8830 V9901 王五 贷 500
//   month 1   记-0001 8820 C9901 Q1/Q01 张三 debit 300                 posted
//   month 2   记-0001 8820 C9901 Q1/Q01 张三 credit 120; 记-0002 8821 C9902 李四 debit 50;
//             记-0003 8830 V9901 王五 credit 80                         posted
//   month 3   记-0001 8820 C9902 Q2/Q02 李四 debit 40                   not posted
//   multi-column accounts 7740 (774001, 774002 customers) and 7750 (775001 suppliers):
//   month 1   记-0004 774001 C9901 debit 70; 记-0005 774002 C9901 credit 20; 记-0006 775001 V9901 credit 30
#include "TestDb.h"
#include "books/frame/BookServices.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace gl::test {

// Filled by position in the braced lists below: code, unit, department, item, person, debit,
// credit. A field put in between would shift their values. A filled item also brings item class 01
// with it.
struct WlLine {
    QString code;
    QVariant unit;      // customer or supplier code by the account
    QVariant dept, item, person;
    int debit = 0, credit = 0; // yuan
};

class CurrentEnv : public ::testing::Test {
protected:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;

    // A null that still has the type QString, unlike a default QVariant, which has no type at all.
    // Bound where a column is to stay NULL.
    static QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

    void SetUp() override
    {
        c = db.createAccountSet();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        for (auto [code, name] : {std::pair{"Q1", "销售一部"}, std::pair{"Q2", "销售二部"}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name] : {std::pair{"Q01", "工程一"}, std::pair{"Q02", "工程二"}})
            c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, '', 0)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name] : {std::pair{"X1", "重点客户"}, std::pair{"X2", "一般客户"}})
            c->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        c->Execute(QStringLiteral("INSERT INTO vendorclass (cVCCode, cVCName, iVCGrade, bVCEnd) VALUES ('Y1', '原料供应商', 1, 1)"));
        for (auto [code, name] : {std::pair{"Z1", "华东"}, std::pair{"Z2", "华北"}})
            c->Execute(QStringLiteral("INSERT INTO districtclass (cDCCode, cDCName, iDCGrade, bDCEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        customer(QStringLiteral("C9901"), QStringLiteral("甲公司"), QStringLiteral("X1"), QStringLiteral("Z1"), 99901);
        customer(QStringLiteral("C9902"), QStringLiteral("乙公司"), QStringLiteral("X2"), QStringLiteral("Z2"), 99902);
        c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName, cVCCode, cDCCode, iID) VALUES ('V9901', '丙公司', '丙公司', 'Y1', 'Z1', 99903)"));
        account(QStringLiteral("8820"), true, false, true);
        account(QStringLiteral("8821"), true, false, false);
        account(QStringLiteral("8830"), false, true, false);
        account(QStringLiteral("8890"), false, false, false);
        opening({QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q1"), QStringLiteral("Q01"), QStringLiteral("张三"), 1000, 0});
        opening({QStringLiteral("8821"), QStringLiteral("C9902"), none(), none(), QStringLiteral("李四"), 0, 200});
        opening({QStringLiteral("8830"), QStringLiteral("V9901"), none(), none(), QStringLiteral("王五"), 0, 500});
        // Balances the openings: 1000 debit less 200 and 500 credit leaves 300 debit, which this
        // credit of 300 takes up. Changing an opening above means changing this amount too.
        opening({QStringLiteral("8890"), none(), none(), none(), none(), 0, 300});
        // The grade 1 accounts 7740 and 7750 are headings, neither end accounts nor flagged for
        // customers or suppliers. Their grade 2 children have bend = 1 and the flag, so the
        // vouchers go to the children. None of the five gets an opening.
        for (auto [code, grade, cus, sup] : {std::tuple{"7740", 1, 0, 0}, std::tuple{"774001", 2, 1, 0}, std::tuple{"774002", 2, 1, 0},
                                             std::tuple{"7750", 1, 0, 0}, std::tuple{"775001", 2, 0, 1}})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson)"
                                      " VALUES ('资产', ?, ?, ?, 1, ?, ?, ?, 0, 0, 0)"),
                       {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), grade, grade == 2 ? 1 : 0, cus, sup});
        voucher(1, 4, {{QStringLiteral("774001"), QStringLiteral("C9901"), none(), none(), none(), 70, 0}});
        voucher(1, 5, {{QStringLiteral("774002"), QStringLiteral("C9901"), none(), none(), none(), 0, 20}});
        voucher(1, 6, {{QStringLiteral("775001"), QStringLiteral("V9901"), none(), none(), none(), 0, 30}});
        voucher(1, 1, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q1"), QStringLiteral("Q01"), QStringLiteral("张三"), 300, 0}});
        voucher(2, 1, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q1"), QStringLiteral("Q01"), QStringLiteral("张三"), 0, 120}});
        voucher(2, 2, {{QStringLiteral("8821"), QStringLiteral("C9902"), none(), none(), QStringLiteral("李四"), 50, 0}});
        voucher(2, 3, {{QStringLiteral("8830"), QStringLiteral("V9901"), none(), none(), QStringLiteral("王五"), 0, 80}});
        post(1);
        post(2);
        // Entered after both posting runs, and no run for month 3 follows, so tests find an
        // unposted voucher next to posted ones.
        voucher(3, 1, {{QStringLiteral("8820"), QStringLiteral("C9902"), QStringLiteral("Q2"), QStringLiteral("Q02"), QStringLiteral("李四"), 40, 0}});
        startSession();
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        // The session service holds a lambda that captures this fixture; left in place, it would
        // refer to a destroyed object once the test is over.
        books::bookServices() = books::BookServices{};
        ui::clearMessageScript();
    }

    void startSession()
    {
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
        // Reads sys at the time of the call, so a session put into sys later, as rightsOnly does,
        // is served without registering the lambda again.
        books::bookServices().session = [this] { return sys; };
    }

    // Auxiliary rights in force, the archive under rights, operator u9 (no supervisor) granted
    // only code of it, and the session that operator's.
    void rightsOnly(const QString& archive, const QString& code)
    {
        c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bPZFZCtlFZ'"));
        c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = ?"), {archive});
        c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES (?, 0, 'u9', ?, 'R')"),
                   {archive, code});
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("u9"), QDate(2026, 3, 1));
    }

    // The salespersons 张三 and 李四 as persons P1 and P2 (person rights then reach them).
    void salespersonsAsPersons()
    {
        for (auto [code, name] : {std::pair{"P1", "张三"}, std::pair{"P2", "李四"}})
            c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, 'Q1')"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
    }
    void customer(const QString& code, const QString& name, const QString& cls, const QString& district, int id)
    {
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, cCCCode, cDCCode, iID) VALUES (?, ?, ?, ?, ?, ?)"),
                   {code, name, name, cls, district, id});
    }
    // Adds an end account of grade 1. deptItem switches department and item on together and sets
    // item class 01; a test that needs just one of them updates the row afterwards. bperson stays
    // 0 even for accounts whose lines carry a person.
    void account(const QString& code, bool cus, bool sup, bool deptItem)
    {
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, cass_item, bperson)"
                                  " VALUES ('资产', ?, ?, 1, 1, 1, ?, ?, ?, ?, ?, 0)"),
                   {code, QStringLiteral("科目") + code, cus ? 1 : 0, sup ? 1 : 0, deptItem ? 1 : 0, deptItem ? 1 : 0,
                    deptItem ? QVariant(QStringLiteral("01")) : none()});
    }
    // Goes by the prefix and not by the bsup flag in the table: 8830 and 775001 are suppliers,
    // anything else is treated as a customer. A new supplier account needs a prefix listed here,
    // or its unit goes into ccus_id.
    bool isSupplierAccount(const QString& code) const { return code.startsWith(QLatin1String("883")) || code.startsWith(QLatin1String("775")); }

    // An opening: the opening item (period 0) and the twelve months of the balances.
    void opening(const WlLine& l)
    {
        // Debit counts as positive: 0 debit and 200 credit give -200, stored as direction 贷 with
        // the amount 200.
        const Money amount = Money::fromUnits(l.debit - l.credit);
        const QString dir = amount.isZero() ? QStringLiteral("平") : amount.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        const bool sup = isSupplierAccount(l.code);
        // Without a unit, as for 8890, the period 0 item and the GL_accass rows are left out and
        // only the monthly sums are written.
        const bool aux = l.unit.isValid() && !l.unit.isNull();
        if (aux) {
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, ibook, inid, cdigest, ccode, md, mc, ccus_id, csup_id, cdept_id, citem_class, citem_id, cname)"
                                      " VALUES (0, 0, 1, '期初', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {l.code, Money::fromUnits(l.debit).toDb(), Money::fromUnits(l.credit).toDb(), sup ? none() : l.unit,
                        sup ? l.unit : none(), l.dept, l.item.isNull() ? none() : QVariant(QStringLiteral("01")), l.item, l.person});
            // Each month begins and ends with the opening amount, as nothing has moved yet. The
            // person is not part of these rows; it is kept in cname of the period 0 item.
            for (int p = 1; p <= 12; ++p)
                c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, csup_id, cdept_id, citem_class, citem_id, iperiod, cbegind_c, mb, cendd_c, me)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {l.code, sup ? none() : l.unit, sup ? l.unit : none(), l.dept, l.item.isNull() ? none() : QVariant(QStringLiteral("01")),
                            l.item, p, dir, amount.abs().toDb(), dir, amount.abs().toDb()});
        }
        for (int p = 1; p <= 12; ++p) {
            // A sum row that exists is kept as it is, so the sums of an account come from its
            // first opening. Give an account one opening.
            const QVariant have = c->scalar(QStringLiteral("SELECT 1 FROM GL_accsum WHERE ccode = ? AND iperiod = ?"), {l.code, p});
            if (have.isValid()) continue;
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) VALUES (?, ?, ?, ?, ?, ?)"),
                       {l.code, p, dir, amount.abs().toDb(), dir, amount.abs().toDb()});
        }
    }
    // A voucher of the lines and its counter line on 8890, audited.
    void voucher(int period, int no, const QList<WlLine>& lines)
    {
        int inid = 0;
        int balance = 0;
        auto insert = [&](const WlLine& l) {
            const bool sup = isSupplierAccount(l.code);
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest, ccode,"
                                      " md, mc, ccus_id, csup_id, cdept_id, citem_class, citem_id, cname)"
                                      " VALUES (?, '记', 1, ?, ?, ?, '审核人', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {period, no, ++inid, QDate(2026, period, 10 + no), QStringLiteral("摘要%1-%2").arg(period).arg(no), l.code,
                        Money::fromUnits(l.debit).toDb(), Money::fromUnits(l.credit).toDb(), sup ? none() : l.unit, sup ? l.unit : none(),
                        l.dept, l.item.isNull() || !l.item.isValid() ? none() : QVariant(QStringLiteral("01")), l.item, l.person});
        };
        for (const WlLine& l : lines) {
            insert(l);
            balance += l.debit - l.credit;
        }
        // Puts the opposite of the sum on 8890: a debit of 300 gives it a credit of 300, a credit
        // of 120 a debit of 120. Lines that balance by themselves still get a counter line, with
        // both amounts 0.
        insert({QStringLiteral("8890"), none(), none(), none(), none(), balance < 0 ? -balance : 0, balance > 0 ? balance : 0});
    }
    // ASSERT_TRUE needs a void function and on failure leaves post alone; SetUp then goes on, but
    // GoogleTest skips the test body after a fatal failure in SetUp.
    void post(int p)
    {
        periodend::JzPosting jp(c, QStringLiteral("记账人"), {});
        jp.setTrialBalanceWindow([](int) { return true; });
        ASSERT_TRUE(jp.JzSelect(p, {}));
        ASSERT_TRUE(jp.JzRun(p)) << jp.lastErrorText().toStdString();
    }
};

} // namespace gl::test

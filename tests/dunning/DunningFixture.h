/*
 * Gives each dunning test its own database with accounts, archives and a running session, and
 * helpers that add entries, conditions and letter settings. SetUp fills the tables through c and
 * then opens the session sys, which the engine's functions take. line() inserts over the same
 * connection, so a letter loaded afterwards reads those rows without any voucher code in between.
 * rightsOnly() swaps sys for another operator's session, and whatever follows runs under that
 * operator's rights. TearDown resets the global services and the message script.
 */
#pragma once
// A fresh account set for dunning letters; entries written posted straight into GL_accvouch.
//   8801 customers, 8802 customers in USD, 8803 suppliers, 8804 persons (debit-natured),
//   8805 persons (credit-natured).
//   customers C01 甲公司 (class K1, address and phone), C02 乙公司 (class K2), C03 丙公司 (K1);
//   supplier V01 丁公司; departments D1 一部, D2 二部; persons P1 张三, P2 李四 (D1), P3 王五 (D2).
//   Cut-off of the letters 2026-03-31.
#include "BookPrintScope.h"
#include "TestDb.h"
#include "ClerkRights.h"
#include "books/dunning/DunEngine.h"
#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "ProgFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

class DunningEnv : public ::testing::Test {
protected:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    QTemporaryDir tmp;
    // line() raises this before use, so the first entry of a test is 记-0001; the number runs on
    // across months and accounts.
    int voucherNo = 0;

    // A null that still carries the text type, unlike a default QVariant, which has no type.
    static QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

    void SetUp() override
    {
        c = db.createAccountSet();
        // Message boxes are answered with OK by the script; the list is cleared so that a test can
        // assert that no message was shown.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        // The tuple order is code, customer, supplier, person, currency, debit nature, but the
        // insert binds the nature third. 8805 thus gets bproperty 0 and bperson 1, and an empty
        // currency is stored as null.
        for (auto [code, cus, sup, person, exch, debit] :
             {std::tuple{"8801", 1, 0, 0, "", 1}, std::tuple{"8802", 1, 0, 0, "USD", 1}, std::tuple{"8803", 0, 1, 0, "", 0},
              std::tuple{"8804", 0, 0, 1, "", 1}, std::tuple{"8805", 0, 0, 1, "", 0}})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem,"
                                      " bperson, cexch_name) VALUES ('资产', ?, ?, 1, ?, 1, ?, ?, 0, 0, ?, ?)"),
                       {QString::fromLatin1(code), QStringLiteral("往来") + QString::fromLatin1(code), debit, cus, sup, person,
                        *exch ? QVariant(QString::fromLatin1(exch)) : none()});
        for (auto [code, name] : {std::pair{"K1", "重点客户"}, std::pair{"K2", "一般客户"}})
            c->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name] : {std::pair{"D1", "一部"}, std::pair{"D2", "二部"}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name, dept] : {std::tuple{"P1", "张三", "D1"}, std::tuple{"P2", "李四", "D1"}, std::tuple{"P3", "王五", "D2"}})
            c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(dept)});
        int id = 9001;
        // Post code and contact are the same for all three customers, so a letter without them
        // shows that the settings' flags were obeyed.
        for (auto [code, name, cls, address, phone] :
             {std::tuple{"C01", "甲公司", "K1", "上海市南京路1号", "021-1234"}, std::tuple{"C02", "乙公司", "K2", "", ""},
              std::tuple{"C03", "丙公司", "K1", "", ""}})
            c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, cCCCode, cCusAddress, cCusPhone,"
                                      " cCusPostCode, cCusPerson, iID) VALUES (?, ?, ?, ?, ?, ?, '200001', '赵经理', ?)"),
                       {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromUtf8(name), QString::fromLatin1(cls),
                        QString::fromUtf8(address), QString::fromUtf8(phone), id++});
        c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName, cVenAddress, iID) VALUES ('V01', '丁公司', '丁公司', '北京市', 9101)"));
        startSession(QStringLiteral("demo"));
    }
    void TearDown() override
    {
        // The session callback captures this fixture and would dangle once the test object is
        // gone.
        books::bookServices() = books::BookServices{};
        ui::clearMessageScript();
    }

    void startSession(const QString& user)
    {
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, user, QDate(2026, 3, 31));
        // The callback reads the member at each call, so a later startSession() also switches the
        // code that asks bookServices() for its session.
        books::bookServices().session = [this] { return sys; };
        gl::test::useBookPrintFolder(tmp, c);
    }

    // Customer rights in force and operator u9 granted only code (customer or vendor kind).
    void rightsOnly(const QString& archive, const QString& code)
    {
        // Control and grant are written before the session starts, so u9's SysObject is
        // initialised with both already in the tables.
        auxRightsInForce(*c);
        controlRights(*c, {archive});
        grantRead(*c, archive, QStringLiteral("u9"), code);
        startSession(QStringLiteral("u9"));
    }

    // Tests fill this by position: in {"8801", "C01", date, 0, 300, 15} the last three are debit,
    // credit and mark. A field inserted in the middle would silently shift the values after it.
    struct Line {
        QString account, unit;
        QDate date;
        double debit = 0, credit = 0;
        // Unset is uncleared; in the letter's clear column 3 shows as ○ and 15 as Y.
        QVariant mark;                 // iflagperson
        QVariant dept;                 // department (persons: their department)
        QString digest = QStringLiteral("往来");
        double fDebit = 0, fCredit = 0;
        int book = 1;                  // 0 unposted
        QVariant voided;               // iflag
        QVariant business;             // dt_date
    };

    // Writes a voucher of a single line with no balancing entry. The period is the month alone:
    // 2025-12-01 gets iperiod 12, and only dbill_date holds the year.
    qint64 line(const Line& l)
    {
        // The account decides which column takes the unit: 8803 the supplier, 8804 and 8805 the
        // person, any other account the customer. The columns not chosen stay null.
        const bool sup = l.account == QLatin1String("8803");
        const bool person = l.account == QLatin1String("8804") || l.account == QLatin1String("8805");
        // The currency is written as USD only if a foreign amount is given. An 8802 line with
        // local amounts alone has none, and a letter limited to USD leaves it out.
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, iflag, cdigest, ccode,"
                                  " md, mc, md_f, mc_f, ccus_id, csup_id, cdept_id, cperson_id, iflagperson, cexch_name, dt_date)"
                                  " VALUES (?, '记', 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.date.month(), ++voucherNo, l.date, l.book, l.voided, l.digest, l.account, Money::fromDouble(l.debit).toDb(),
                    Money::fromDouble(l.credit).toDb(), Money::fromDouble(l.fDebit).toDb(), Money::fromDouble(l.fCredit).toDb(),
                    sup || person ? none() : QVariant(l.unit), sup ? QVariant(l.unit) : none(), l.dept,
                    person ? QVariant(l.unit) : none(), l.mark,
                    l.fDebit != 0 || l.fCredit != 0 ? QVariant(QStringLiteral("USD")) : none(), l.business});
        // The highest i_id is the new row's only while ids rise and no other connection inserts in
        // between.
        return c->scalar(QStringLiteral("SELECT max(i_id) FROM GL_accvouch")).toLongLong();
    }

    // The side must match the account: 0 for customers, 1 for suppliers such as 8803. An empty
    // unit selects all units. The cut-off day itself is included, so an entry of 2026-03-31 is
    // listed and one of 2026-04-01 is not.
    static books::dunning::DunCond unitCond(int side, const QString& account, const QString& unit)
    {
        books::dunning::DunCond d;
        d.cusOrSup = side;
        d.account = account;
        d.object = books::dunning::DunObject::Unit;
        d.scope = unit.isEmpty() ? books::dunning::DunCond::All : books::dunning::DunCond::One;
        d.start = unit;
        d.cutoff = QDate(2026, 3, 31);
        return d;
    }

    // Each number is the last day of its interval, in rising order; the 0 in the first row stands
    // for not yet due and the 0 in the last for no upper end. Age counts both end days: at the
    // cut-off 2026-03-31 an entry of 2026-03-02 is 30 days old and falls in 1-30天, one of
    // 2026-03-01 is 31 and falls in 31-60天.
    std::vector<books::dunning::DunInterval> defaults()
    {
        return {{QString(), 0, QStringLiteral("账期内")},          {QStringLiteral("01"), 30, QStringLiteral("1-30天")},
                {QStringLiteral("02"), 60, QStringLiteral("31-60天")},  {QStringLiteral("03"), 90, QStringLiteral("61-90天")},
                {QStringLiteral("04"), 120, QStringLiteral("91-120天")}, {QStringLiteral("05"), 365, QStringLiteral("121-365天")},
                {QStringLiteral("06"), 0, QStringLiteral("365天以上")}};
    }

    // Settings of a kind with address and phone shown, a letter text, a note and bank 1.
    void settings(int type)
    {
        // Unit letters return kDunNoSettings while their kind has no saved row, so a printing test
        // calls this first. Post code and contact are not switched on here.
        books::dunning::CVPrintSettings s;
        s.type = type;
        s.unitName = QStringLiteral("演示公司");
        s.billName = type == 0 ? QStringLiteral("往来催款函") : QStringLiteral("往来对账函");
        s.bAddress = true;
        s.bPhone = true;
        s.letteInf = QStringLiteral("请核对贵公司往来款项");
        s.inMoneyInf = QStringLiteral("请汇至下列账户");
        s.bankName[0] = QStringLiteral("工商银行");
        s.accounts[0] = QStringLiteral("6222001");
        books::dunning::SaveLetterSettings(*sys, s);
    }
};

} // namespace gl::test

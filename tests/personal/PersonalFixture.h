#pragma once
// Two persons in two departments on two personal accounts: 张三 (P1) of 一部 (D1) with a debit
// opening of 1,000.00 on 8811, 李四 (P2) of 二部 (D2) with a credit opening of 200.00; January
// P1 +300 and P2 +50, February P1 -100 on 8811 and P1 +70 on 8812, all posted; March P1 +40
// on 8811 not posted. 8801 is the counter account.
#include "../posting/PostingFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"
#include "platform/session/SysObject.h"

namespace gl::test {

// 张三 of 一部 on 8811, January and February.
inline books::personal::GrState stateOfP1()
{
    books::personal::GrState s;
    s.km = QStringLiteral("8811");
    s.bm = QStringLiteral("D1");
    s.person = QStringLiteral("P1");
    s.startMon = 1;
    s.endMon = 2;
    return s;
}

class PersonalEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;
    std::shared_ptr<SysObject> sp{&sys, [](SysObject*) {}};
    OwnSettings settings;

    explicit PersonalEnv(bool fixture = true)
    {
        for (auto [code, name] : {std::pair{"D1", "一部"}, std::pair{"D2", "二部"}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name, dept] : {std::tuple{"P1", "张三", "D1"}, std::tuple{"P2", "李四", "D2"}})
            c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(dept)});
        code(QStringLiteral("8801"), 1, true);
        code(QStringLiteral("8811"), 1, true);
        code(QStringLiteral("8812"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('8811', '8812')"));
        if (fixture) {
            opening(QStringLiteral("8811"), QStringLiteral("D1"), QStringLiteral("P1"), Y(1000));
            opening(QStringLiteral("8811"), QStringLiteral("D2"), QStringLiteral("P2"), Y(-200));
            aux(1, 1, QStringLiteral("8811"), Y(300), QStringLiteral("D1"), QStringLiteral("P1"));
            aux(1, 2, QStringLiteral("8811"), Y(50), QStringLiteral("D2"), QStringLiteral("P2"));
            aux(2, 1, QStringLiteral("8811"), Y(-100), QStringLiteral("D1"), QStringLiteral("P1"));
            aux(2, 2, QStringLiteral("8812"), Y(70), QStringLiteral("D1"), QStringLiteral("P1"));
            EXPECT_TRUE(post(1));
            EXPECT_TRUE(post(2));
            aux(3, 1, QStringLiteral("8811"), Y(40), QStringLiteral("D1"), QStringLiteral("P1"));
        }
        login(QStringLiteral("demo"));
    }
    ~PersonalEnv()
    {
        books::bookServices() = books::BookServices{};
        if (lo) lo->ShutDown();
    }

    // Logs the operator in; the session's own object for the demo operator, a new one else.
    std::shared_ptr<LoginObject> loginAs(const QString& user, SysObject& s)
    {
        auto l = std::make_shared<LoginObject>(db.settings());
        QString sysId = QStringLiteral("GL");
        EXPECT_TRUE(l->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), user, QString(), QStringLiteral("2026-04-15"),
                             QStringLiteral("local")))
            << l->ErrDescription().toStdString();
        s.Init(*l);
        return l;
    }
    // The clerk u2 (王二), who may read the department 二部 (D2) alone, with the auxiliary
    // rights option on; logged in to s.
    std::shared_ptr<LoginObject> loginClerkOfD2(SysObject& s)
    {
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'department'"));
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('department', 0, 'u2', 'D2', 'R')"));
        return loginAs(QStringLiteral("u2"), s);
    }
    void login(const QString& user)
    {
        lo = loginAs(user, sys);
        books::bookServices().session = [this] { return sp; };
        books::bookServices().login = [this] { return lo; };
    }

    // Twelve carried rows of a person's opening (signed: debit positive), and the account's.
    void opening(const QString& code, const QString& dept, const QString& person, Money amt)
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, cperson_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, dept, person, p, dir, amt.abs().toDb(), dir, amt.abs().toDb()});
    }

    // A voucher: the personal line (debit for a positive amount, credit for a negative)
    // against 8801.
    void aux(int period, int no, const QString& code, Money amt, const QString& dept, const QString& person)
    {
        Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = code;
        (amt.isNegative() ? l.mc : l.md) = amt.abs();
        l.cdept = dept;
        l.cperson = person;
        line(l);
        l = Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8801");
        (amt.isNegative() ? l.md : l.mc) = amt.abs();
        line(l);
    }
};

} // namespace gl::test

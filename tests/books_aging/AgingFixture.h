/*
 * Gives each aging test its own account set, a session dated 2026-12-31 and message boxes that
 * answer OK. A test describes an entry as a Line, dates it with aged() against that same cut-off
 * day, and line() turns it into one GL_accvouch row. SetUp has to run first, because session() and
 * line() both work through the connection it opens.
 */
#pragma once
// A fresh account set with customer (8801), supplier (8803) and personal (8804) current accounts
// and a session; entries are written posted straight into GL_accvouch.
#include "TestDb.h"
#include "ClerkRights.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

class AgingEnv : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: members go in reverse order, so the session and
    // the connection are let go while the database object still exists.
    test::TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    int voucherNo = 0;

    // A null that still carries the string type, so an absent unit or name is bound as a typed
    // null, not as an empty string.
    static QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

    void SetUp() override
    {
        c = db.createAccountSet();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        for (auto [code, cus, sup, person] : {std::tuple{"8801", 1, 0, 0}, std::tuple{"8803", 0, 1, 0}, std::tuple{"8804", 0, 0, 1}})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem,"
                                      " bperson) VALUES ('资产', ?, ?, 1, ?, 1, ?, ?, 0, 0, ?)"),
                       {QString::fromLatin1(code), QStringLiteral("往来") + QString::fromLatin1(code), sup ? 0 : 1, cus, sup, person});
        sys = session(QStringLiteral("demo"));
    }

    // A session object of user on the cut-off day.
    std::shared_ptr<SysObject> session(const QString& user)
    {
        auto s = std::make_shared<SysObject>();
        s->Init(c, {}, QStringLiteral("001"), 2026, user, QDate(2026, 12, 31));
        return s;
    }

    // The unit is a customer, supplier or person code depending on the account; line() picks the
    // column.
    struct Line {
        QString account, unit;
        QDate date;
        double debit = 0, credit = 0;
        int mark = 0;          // clearing mark, 0 open
        QVariant dept, person, business, salesman;
    };

    // Example: account 8803, unit S1, date aged(31) gives 2026-12-01, period 12, csup_id S1 and
    // null customer and person. A personal entry without a department gets D1, and mark 0 is
    // stored as null.
    qint64 line(const Line& l)
    {
        const bool sup = l.account == QLatin1String("8803");
        const bool person = l.account == QLatin1String("8804");
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                  " md, mc, ccus_id, csup_id, cdept_id, cperson_id, iflagperson, dt_date, cname)"
                                  " VALUES (?, '记', 1, ?, 1, ?, 1, '往来', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.date.month(), ++voucherNo, l.date, l.account, Money::fromDouble(l.debit).toDb(), Money::fromDouble(l.credit).toDb(),
                    sup || person ? none() : QVariant(l.unit), sup ? QVariant(l.unit) : none(),
                    person ? QVariant(l.dept.isNull() ? QStringLiteral("D1") : l.dept) : l.dept, person ? QVariant(l.unit) : none(),
                    l.mark ? QVariant(l.mark) : QVariant(QMetaType::fromType<int>()),
                    l.business.isNull() ? QVariant(QMetaType::fromType<QDate>()) : l.business, l.salesman.isNull() ? none() : l.salesman});
        // The highest id is the row just inserted as long as ids rise and no other connection adds
        // entries meanwhile.
        return c->scalar(QStringLiteral("SELECT max(i_id) FROM GL_accvouch")).toLongLong();
    }
    // A day counted back from 2026-12-31: age 1 is the cut-off day itself.
    static QDate aged(int age) { return QDate(2026, 12, 31).addDays(1 - age); }
};

} // namespace gl::test

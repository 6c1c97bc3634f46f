/*
 * Gives each test its own ledger database, a session on it, and helpers to write entries and read
 * their marks. SetUp creates the account set first, because the account rows and the session both
 * use its connection. A test then inserts entries with line(), keeps the returned ids, and looks
 * those ids up through mark() or marks(), which query the table anew on each call.
 */
#pragma once
// A fresh account set with four current accounts and a session; entries are written posted
// straight into GL_accvouch:
#include "TestDb.h"
#include "books/clearing/ClearEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace gl::test {

// 8801 customers, 8802 customers in USD, 8803 suppliers, 8804 persons.
class ClearingEnv : public ::testing::Test {
protected:
    test::TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    int voucherNo = 0;

    // Null but typed as a string, so an unused text column is bound as NULL and not as empty text.
    static QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

    void SetUp() override
    {
        c = db.createAccountSet();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        // The flags are customer, supplier and person. Only 8802 names a currency; the other
        // accounts store NULL in cexch_name.
        for (auto [code, cus, sup, person, exch] : {std::tuple{"8801", 1, 0, 0, ""}, std::tuple{"8802", 1, 0, 0, "USD"},
                                                    std::tuple{"8803", 0, 1, 0, ""}, std::tuple{"8804", 0, 0, 1, ""}})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem,"
                                      " bperson, cexch_name) VALUES ('资产', ?, ?, 1, 1, 1, ?, ?, 0, 0, ?, ?)"),
                       {QString::fromLatin1(code), QStringLiteral("往来") + QString::fromLatin1(code), cus, sup, person,
                        *exch ? QVariant(QString::fromLatin1(exch)) : none()});
        sys = std::make_shared<SysObject>();
        // The session year matches the 2026 that line() puts into its dates.
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    }

    struct Line {
        QString account, unit;
        int month = 1, day = 1;
        double debit = 0, credit = 0;
        QVariant bill;
        double fDebit = 0, fCredit = 0;
        QVariant dept, person, item;
    };

    // A posted entry; returns its id.
    qint64 line(const Line& l)
    {
        // The account decides which column takes the unit: csup_id for 8803, cperson_id for 8804,
        // ccus_id for the rest. An 8804 entry without a department gets D1.
        const bool sup = l.account == QLatin1String("8803");
        const bool person = l.account == QLatin1String("8804");
        // Each entry is the sole line of its own voucher: three calls give numbers 1, 2 and 3,
        // whatever their months.
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                  " md, mc, md_f, mc_f, cn_id, ccus_id, csup_id, cdept_id, cperson_id, citem_id, citem_class)"
                                  " VALUES (?, '记', 1, ?, 1, ?, 1, '往来', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.month, ++voucherNo, QDate(2026, l.month, l.day), l.account, Money::fromDouble(l.debit).toDb(),
                    Money::fromDouble(l.credit).toDb(), Money::fromDouble(l.fDebit).toDb(), Money::fromDouble(l.fCredit).toDb(),
                    l.bill, sup || person ? none() : QVariant(l.unit), sup ? QVariant(l.unit) : none(),
                    person ? QVariant(l.dept.isNull() ? QStringLiteral("D1") : l.dept) : l.dept,
                    person ? QVariant(l.unit) : none(), l.item, l.item.isNull() ? none() : QVariant(QStringLiteral("00"))});
        // The highest id is the new row's as long as ids ascend and nothing else inserts in
        // between.
        return c->scalar(QStringLiteral("SELECT max(i_id) FROM GL_accvouch")).toLongLong();
    }

    // Every entry's mark, 0 for open.
    std::map<qint64, int> marks()
    {
        std::map<qint64, int> m;
        auto q = c->query(QStringLiteral("SELECT i_id, iflagperson FROM GL_accvouch ORDER BY i_id"));
        while (q.next()) m[q.value(0).toLongLong()] = q.value(1).isNull() ? 0 : q.value(1).toInt();
        return m;
    }
    // An id not in the table also yields 0, so it looks the same as an open entry.
    int mark(qint64 id) { return marks()[id]; }
};

} // namespace gl::test

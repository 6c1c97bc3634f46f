/*
 * Puts three operators on one account set, so that tests can play maker, auditor and cashier
 * against each other through separate sessions. Vouchers are written and read back with plain SQL,
 * so a test can check what the audit and signing code stored without calling that code again. One
 * global session pointer serves all three stations: setup points it at the base station, callAs
 * moves it and teardown empties it.
 */
#pragma once
// Vouchers of several operators on a fresh account set, for audit, signing and query tests.
#include "../voucher/VoucherFixture.h"

#include "platform/schema/Operators.h"
#include "voucher/window/PzAudit.h"

namespace gl::test {

class AuditTest : public VoucherTest {
protected:
    std::unique_ptr<Station> auditor; // 王二
    std::unique_ptr<Station> cashier; // 李四

    void SetUp() override
    {
        VoucherTest::SetUp();
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("李四"), false}, QString());
        // The stations open under the operator ids u2 and u3, so the two operators are added
        // first.
        auditor = std::make_unique<Station>(db.settings(), QStringLiteral("u2"));
        cashier = std::make_unique<Station>(db.settings(), QStringLiteral("u3"));
        pz::pzg().sys = st->session;
    }
    void TearDown() override
    {
        // The hook is global and tests hand it lambdas that capture their locals by reference, so
        // one left installed would reach dead variables in a later test.
        pz::setAuditWriteHook({});
        pz::pzg().sys.reset();
        VoucherTest::TearDown();
    }

    // A call of the voucher component in the mode as the station's operator, with its work tables.
    static std::unique_ptr<pz::PzCallScope> callAs(Station& who, int mode, const QString& authId, bool master = false)
    {
        pz::pzg().sys = who.session;
        auto scope = std::make_unique<pz::PzCallScope>(who.session, QStringLiteral("GL"), authId);
        pz::pzc().mode = mode;
        pz::pzc().masterSign = master;
        scope->createWorkTables();
        return scope;
    }

    void setOption(const char* key, const char* value)
    {
        // An UPDATE changes nothing when the option has no row, and no error tells the test so.
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = ? WHERE cSysID = 'GL' AND cName = ?"),
                      {QString::fromLatin1(value), QString::fromLatin1(key)});
    }

    // A stored voucher of type 记: lines (account, debit, credit) in period p with number no.
    pz::VoucherKey addVoucher(int p, int no, const QString& biller, const QList<std::tuple<QString, QString, QString>>& lines,
                              const QDate& d = {}, const QString& digest = QStringLiteral("摘要"))
    {
        // Without a date the voucher falls on the 10th of month p: period 3 gives 2026-03-10.
        const QDate date = d.isValid() ? d : QDate(2026, p, 10);
        int inid = 0;
        for (const auto& [code, md, mc] : lines)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill, ibook) "
                                         "VALUES (?, '记', 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                          {p, no, ++inid, date, digest, code, Money::parse(md).toDb(), Money::parse(mc).toDb(), biller});
        pz::VoucherKey k;
        k.iperiod = p;
        k.isignseq = 1;
        k.ino_id = no;
        k.csign = QStringLiteral("记");
        k.dbill_date = date;
        return k;
    }
    pz::VoucherKey addCash(int p, int no, const QString& biller, const QString& amount = QStringLiteral("100"))
    {
        // Two balanced lines, so a value carried by the whole voucher makes linesWith return 2.
        return addVoucher(p, no, biller, {{QStringLiteral("1001"), amount, QStringLiteral("0")}, {QStringLiteral("5001"), QStringLiteral("0"), amount}});
    }
    QVariant col(const pz::VoucherKey& k, const char* c)
    {
        return conn->scalar(QStringLiteral("SELECT %1 FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = 1").arg(QString::fromLatin1(c)),
                            {k.iperiod, k.isignseq, k.ino_id});
    }
    // Every line of the voucher carries the value.
    int linesWith(const pz::VoucherKey& k, const char* c, const QString& v)
    {
        return count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND %1 = ?").arg(QString::fromLatin1(c)),
                     {k.iperiod, k.isignseq, k.ino_id, v});
    }
    static QString maker() { return QStringLiteral("演示"); }
};

} // namespace gl::test

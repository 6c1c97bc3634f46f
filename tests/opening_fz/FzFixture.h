/*
 * Builds an account set for a test, changes its chart by SQL and then starts a new session on the
 * same connection, so that engines made from that session work with the changed accounts. Tests
 * save rows through an engine and read the balance tables back as short texts, which lets one
 * comparison cover direction and amount of both opening and closing. Message boxes are answered
 * with OK for as long as the fixture lives.
 */
#pragma once
// An account set with the standard chart and archives, no balances, and accounts for each
// kind of auxiliary opening: 112201 customers (under 1122), 660201 department and project
// (under 6602), 1221 persons.
#include "../opening/OpeningFixture.h"

#include "opening/FzEngine.h"
#include "platform/ui/MsgBox.h"

namespace gl::test {

struct FzSet {
    std::unique_ptr<OpeningSet> set;
    DbConnectionPtr conn;
    // Points into the session owned by set, so it is valid only while set lives and keeps that
    // session.
    SysObject* sys = nullptr;

    explicit FzSet(int startMonth = 1)
    {
        set = std::make_unique<OpeningSet>(startMonth);
        conn = set->conn;
        conn->Execute(QStringLiteral("insert into code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, "
                                     "bdept, bitem) values ('资产', '112201', '华东客户', 2, 1, 1, 1, 0, 0, 0, 0)"));
        // 1122 now has an account below it, so it gives up its last-level and customer flags; the
        // items are entered on 112201.
        conn->Execute(QStringLiteral("update code set bend=0, bcus=0 where ccode='1122'"));
        conn->Execute(QStringLiteral("update code set bitem=1, cass_item='01' where ccode='660201'"));
        for (const char* item : {"01", "02", "03"})
            conn->Execute(QStringLiteral("insert into fitemss01 (citemcode, citemname, citemccode, bclose) values (?, ?, '', 0)"),
                          {QString::fromLatin1(item), QStringLiteral("厂房") + QString::fromLatin1(item)});
        // a fresh session object sees the chart as changed here
        set->sys = std::make_unique<SysObject>();
        set->sys->Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, startMonth, 1));
        sys = set->sys.get();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~FzSet() { ui::clearMessageScript(); }

    int openingPeriod() const { return set->context().openingPeriod; }

    // "dir amount" of one balance row (opening), "dir amount" of its closing, or "none".
    QString sum(const QString& code, int period) const
    {
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("select * from GL_accsum where ccode=? and iperiod=?"), {code, period});
        // A missing row is kept apart from a row of zeros, which reads "平 0.00/平 0.00"; tests use
        // the difference to see whether rows were removed.
        if (rs.Eof())
            return QStringLiteral("none");
        return rs.str(QStringLiteral("cbegind_c")) + QLatin1Char(' ') + rs.money(QStringLiteral("mb")).toString(2) + QLatin1Char('/')
               + rs.str(QStringLiteral("cendd_c")) + QLatin1Char(' ') + rs.money(QStringLiteral("me")).toString(2);
    }
    QString ass(const QString& code, const QString& cond, const QVariantList& params, int period) const
    {
        // The values follow the order of the question marks: account, those of cond, then period.
        QVariantList p{code};
        p << params << period;
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select * from GL_accass where ccode=? and ") + cond + QStringLiteral(" and iperiod=?"), p);
        if (rs.Eof())
            return QStringLiteral("none");
        return rs.str(QStringLiteral("cbegind_c")) + QLatin1Char(' ') + rs.money(QStringLiteral("mb")).toString(2) + QLatin1Char('/')
               + rs.str(QStringLiteral("cendd_c")) + QLatin1Char(' ') + rs.money(QStringLiteral("me")).toString(2);
    }
    int count(const QString& sql, const QVariantList& p = {}) const { return conn->scalar(sql, p).toInt(); }
};

inline opening::WlRow item(const char* partner, bool debit, const char* amount, const char* key1 = "")
{
    // The amount is given without a sign, and debit decides the side. State and id stay at their
    // defaults, so the engine takes the row as a new one.
    opening::WlRow r;
    r.billDate = QDate(2025, 12, 31);
    r.partner = QString::fromLatin1(partner);
    r.key1 = QString::fromLatin1(key1);
    r.digest = QStringLiteral("期初");
    r.debit = debit;
    r.amount = Money::parse(QString::fromLatin1(amount));
    return r;
}

} // namespace gl::test

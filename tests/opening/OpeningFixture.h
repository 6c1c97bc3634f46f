#pragma once
// A fresh account set (standard chart, no demo vouchers) with a session object on it.
#include "TestDb.h"

#include "opening/QcEngine.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <memory>

namespace gl::test {

struct OpeningSet {
    TestDb db;
    DbConnectionPtr conn;
    std::unique_ptr<SysObject> sys;

    explicit OpeningSet(int startMonth)
    {
        schema::AccountSetOptions o = TestDb::demoOptions();
        o.startMonth = startMonth;
        conn = db.createAccountSet(o);
        // The chart only: no demo balances.
        conn->Execute(QStringLiteral("delete from GL_accsum"));
        conn->Execute(QStringLiteral("delete from GL_accass"));
        conn->Execute(QStringLiteral("delete from GL_accvouch"));
        sys = std::make_unique<SysObject>();
        sys->Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, startMonth, 1));
    }

    opening::QcContext context(bool editMode = true) const
    {
        opening::QcContext c;
        c.conn = conn;
        c.openingPeriod = sys->StartInfo().Year == 2026 && sys->StartInfo().Period > 0 ? sys->StartInfo().Period : 1;
        c.qtyDecimals = 2;
        c.curName = QStringLiteral("人民币");
        c.editMode = editMode;
        return c;
    }

    // One GL_accsum row as texts: "dir mb md mc dir me" with amounts in yuan.
    QString row(const QString& code, int period, bool foreign = false) const
    {
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select * from GL_accsum where ccode=? and iperiod=?"), {code, period});
        if (rs.Eof())
            return QStringLiteral("none");
        auto m = [&](const char* c) { return rs.money(QLatin1String(c)).toString(2); };
        if (foreign)
            return QStringLiteral("%1 %2 %3").arg(rs.str(QStringLiteral("cbegind_c")), m("mb_f"), m("me_f"));
        return QStringLiteral("%1/%2 %3 %4 %5 %6/%7 %8")
            .arg(rs.str(QStringLiteral("cbegind_c")), rs.str(QStringLiteral("cbegind_c_engl")), m("mb"), m("md"), m("mc"),
                 rs.str(QStringLiteral("cendd_c")), rs.str(QStringLiteral("cendd_c_engl")), m("me"));
    }
    int rowCount(const QString& code) const
    {
        return conn->scalar(QStringLiteral("select count(*) from GL_accsum where ccode=?"), {code}).toInt();
    }
};

inline Money yuan(const char* s) { return Money::parse(QString::fromLatin1(s)); }

} // namespace gl::test

#pragma once
// A fresh account set (standard chart, no demo vouchers) with a session object on it.
#include "StationRace.h"
#include "TestDb.h"

#include "opening/QcEngine.h"
#include "opening/frmQc.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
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

// An operator logged in on 2026-01-15 with the session object of the login; ok tells whether
// the login went through. The openings window opened by openQc lives as long as the login.
struct OpeningLogin {
    LoginObject lo;
    SysObject sys;
    bool ok = false;
    std::unique_ptr<opening::frmQc> qc;

    explicit OpeningLogin(const DbSettings& s, const QString& user = QStringLiteral("demo"), const QString& pass = {},
                          const QString& sysId = QStringLiteral("GL"))
        : lo(s)
    {
        QString id = sysId;
        ok = lo.Login(id, QStringLiteral("001"), QStringLiteral("2026"), user, pass, QStringLiteral("2026-01-15"),
                      QStringLiteral("local"));
        if (ok)
            sys.Init(lo);
    }
    ~OpeningLogin()
    {
        qc.reset();
        lo.ShutDown();
    }
    QStringList tasks() { return session::tasksOf(*lo.SysConnection(), lo.stationId()); }
    // The openings window as its menu entry opens it; null where it refuses.
    opening::frmQc* openQc()
    {
        opening::frmQc* w = opening::OpenQcYe(sys, lo);
        if (w != qc.get())
            qc.reset(w);
        return qc.get();
    }
};

inline Money yuan(const char* s) { return Money::parse(QString::fromLatin1(s)); }

// A station of a race (StationRace.h) that reads the openings with the engine of ctx on its own
// connection and saves code's opening as amount; the refusal, "" when saved.
inline StationWork openingSave(const opening::QcContext& ctx, const char* code, const char* amount)
{
    return [ctx, code, amount](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        opening::QcContext own = ctx;
        own.conn = c;
        opening::QcEngine e(own);
        e.LoadCode();
        const int row = e.indexOf(QString::fromLatin1(code));
        readDone();
        try {
            e.InsertUpdateSum(row, {}, {}, yuan(amount));
        } catch (const opening::QcRowChanged& x) {
            return QString::fromUtf8(x.what());
        }
        return {};
    };
}

} // namespace gl::test

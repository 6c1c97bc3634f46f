#pragma once
// Data rights in tests: archives put under rights control, read rights granted to one operator,
// and an operator without supervisor rights logged in with the session object of the login.
#include "TestDb.h"

#include "platform/db/DbConnection.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"
#include "platform/session/SysObject.h"

#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

// Puts the archives (business object ids such as "customer", "code", "fitem") under rights control.
inline void controlRights(DbConnection& c, const QStringList& objects)
{
    for (const QString& o : objects) c.Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = ?"), {o});
}

// The auxiliary-item rights of the vouchers and books in force (option bPZFZCtlFZ), written
// before a session object reads the options.
inline void auxRightsInForce(DbConnection& c)
{
    c.Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bPZFZCtlFZ'"));
}

// Grants user the read right on code of an archive; cls is the item class of a project right.
inline void grantRead(DbConnection& c, const QString& object, const QString& user, const QString& code, const QString& cls = {})
{
    if (cls.isEmpty())
        c.Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES (?, 0, ?, ?, 'R')"),
                  {object, user, code});
    else
        c.Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cclasscode, cFuncId) "
                                 "VALUES (?, 0, ?, ?, ?, 'R')"),
                  {object, user, code, cls});
}

// Account rights in force (set before the operator logs in) and user granted the reading of
// code alone.
inline void accountsReadOnly(SysObject& sys, DbConnection& c, const QString& user, const QString& code)
{
    ASSERT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(c, {QStringLiteral("code")});
    grantRead(c, QStringLiteral("code"), user, code);
}

// An operator of set 001 without supervisor rights, added and logged in on date. sys is null
// where the login failed (the failure is recorded with the login's reason).
struct Clerk {
    std::shared_ptr<LoginObject> lo;
    std::shared_ptr<SysObject> sys;

    Clerk(const DbSettings& s, const QString& user, const QString& name, const QString& date = QStringLiteral("2026-04-15"))
    {
        schema::addOperator(s, {QStringLiteral("001"), user, name, false}, QString());
        lo = std::make_shared<LoginObject>(s);
        QString sysId = QStringLiteral("GL");
        if (!lo->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), user, QString(), date, QStringLiteral("local"))) {
            ADD_FAILURE() << "login of " << user.toStdString() << ": " << lo->ErrDescription().toStdString();
            return;
        }
        sys = std::make_shared<SysObject>();
        sys->Init(*lo);
    }
};

} // namespace gl::test

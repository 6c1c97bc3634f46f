/*
 * Publishes one login and one system object through the globals gLoginObj and gSysObj, so code
 * that reads them works on the account set just created. The constructor keeps a fixed order:
 * account set, login, system object, then a script that answers message boxes. Tests write rows
 * and read counts through the same connection. Since the globals are shared, a second live
 * instance would replace the first one's session.
 */
#pragma once
// A fresh account set with the demo supervisor logged in as the program's session.
#include "TestDb.h"
#include "common/core/Globals.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

namespace gl::test {

class SettingsSession {
public:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;

    explicit SettingsSession(schema::AccountSetOptions o = TestDb::demoOptions())
    {
        c = db.createAccountSet(o);
        gLoginObj = loginDemo(db.settings(), QStringLiteral("2026-03-31"));
        sys = std::make_shared<SysObject>();
        sys->Init(*gLoginObj);
        gSysObj = sys;
        // Masking with 7 keeps only the button kind of the style, so a Yes/No box gets Yes
        // whatever its icon; other boxes get OK.
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~SettingsSession()
    {
        // The globals are let go before the members are destroyed, while db and c still exist.
        gSysObj.reset();
        gLoginObj.reset();
        ui::clearMessageScript();
    }

    int count(const QString& sql, const QVariantList& p = {}) { return c->scalar(sql, p).toInt(); }
    QString option(const QString& key, const QString& sysId = QStringLiteral("GL")) { return sys->GetOption(sysId, key); }

    // Starts the year without the demo vouchers.
    void clearVouchers() { c->Execute(QStringLiteral("DELETE FROM GL_accvouch")); }

    // One voucher line of period p (audited unless said otherwise), numbered after the last
    // line of the voucher.
    void line(int p, int no, const QString& code, double debit, double credit, bool audited = true, const QVariant& outSys = {})
    {
        // The first line of a voucher gets 1, since max over no rows is NULL and coalesce turns it
        // into 0.
        const int inid = c->scalar(QStringLiteral("SELECT coalesce(max(inid), 0) + 1 FROM GL_accvouch WHERE iperiod = ? AND csign = '记' AND ino_id = ?"),
                                   {p, no}).toInt();
        // The period is also the month of the bill date, so p must lie between 1 and 12. An
        // unaudited line has NULL in ccheck.
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest, "
                                  "ccode, md, mc, coutsysname) VALUES (?, '记', 1, ?, ?, ?, ?, 0, '摘要', ?, ?, ?, ?)"),
                   {p, no, inid, QDate(2026, p, 5), audited ? QVariant(QStringLiteral("审核人")) : QVariant(QMetaType::fromType<QString>()), code,
                    Money::fromDouble(debit).toDb(), Money::fromDouble(credit).toDb(),
                    outSys.isValid() ? outSys : QVariant(QMetaType::fromType<QString>())});
    }

    QStringList messages() const
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }
};

} // namespace gl::test

#pragma once
// A fresh account set without vouchers, an operator logged in, and the voucher core's session.
#include "TestDb.h"

#include "voucher/PlatformSession.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

// A logged-in station on the test account set.
struct Station {
    std::unique_ptr<LoginObject> login;
    std::unique_ptr<SysObject> sys;
    std::shared_ptr<pz::PzSession> session;

    explicit Station(const DbSettings& s, const QString& user = QStringLiteral("demo"))
    {
        login = std::make_unique<LoginObject>(s);
        QString sysId = QStringLiteral("GL");
        if (!login->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), user, QString(), QStringLiteral("2026-03-15"), QString()))
            throw std::runtime_error(login->ErrDescription().toStdString());
        sys = std::make_unique<SysObject>();
        sys->Init(*login);
        session = std::make_shared<pz::PlatformSession>(login.get(), sys.get());
    }
    QString station() const { return sys->StationId(); }
};

class VoucherTest : public ::testing::Test {
protected:
    TestDb db;
    DbConnectionPtr conn;
    std::unique_ptr<Station> st;

    void SetUp() override
    {
        conn = db.createAccountSet();
        for (const char* t : {"GL_accvouch", "GL_CashTable", "GL_CodeRemark", "GL_mvcontrol"})
            conn->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        st = std::make_unique<Station>(db.settings());
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
    }
    void TearDown() override
    {
        pz::setSaveStepHook({});
        ui::clearMessageScript();
    }

    // Opens a voucher call in entry mode with its work tables.
    std::unique_ptr<pz::PzCallScope> openCall(int mode = pz::ModeEntry, const QString& sysName = QStringLiteral("GL"))
    {
        auto scope = std::make_unique<pz::PzCallScope>(st->session, sysName, QStringLiteral("GL0201"));
        pz::pzc().mode = mode;
        scope->createWorkTables();
        return scope;
    }

    static pz::PzLine line(int inid, const QString& code, const QString& md, const QString& mc,
                           const QString& digest = QStringLiteral("摘要"))
    {
        pz::PzLine l;
        l.inid = inid;
        l.ccode = code;
        l.cdigest = digest;
        l.md = Money::parse(md);
        l.mc = Money::parse(mc);
        return l;
    }

    // The outside key of the voucher to load from the call's interchange table.
    static void outsideKey(const QString& sys, int period, const QString& sign, const QString& no)
    {
        pz::PzHead& h = pz::head();
        h.coutsysname = sys;
        h.ioutperiod = period;
        h.coutsign = sign;
        h.coutno_id = no;
    }

    // A credit line on the bank account 100201 paid by cheque (settlement 2) with the number.
    static pz::PzLine chequeLine(const QString& no, const char* mc = "500")
    {
        pz::PzLine l = line(1, QStringLiteral("100201"), QStringLiteral("0"), QString::fromLatin1(mc));
        l.csettle = QStringLiteral("2");
        l.cn_id = no;
        return l;
    }

    // A new voucher of type 记 dated d with the lines.
    static void newVoucher(const QDate& d, const QList<pz::PzLine>& lines)
    {
        pz::clearWorkTables();
        pz::NewVoucherHead(QStringLiteral("记"), d);
        for (const pz::PzLine& l : lines) pz::storeLine(l);
    }

    // A stored voucher written directly (one line per number) for numbering and date tests.
    void storeRaw(int period, int no, const QDate& d, const QString& sign = QStringLiteral("记"))
    {
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, cbill, ibook) "
                                     "VALUES (?, ?, 1, ?, 1, ?, '1001', 0, 0, 'x', 0)"),
                      {period, sign, no, d});
    }

    int count(const QString& sql, const QVariantList& p = {}) { return conn->scalar(sql, p).toInt(); }

    QStringList messages() const
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }

    // Station rows and work tables left behind.
    int leftovers(const QString& station)
    {
        int n = count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {station}) +
                count(QStringLiteral("SELECT count(*) FROM GL_mvocontrol WHERE cmachine = ?"), {station});
        for (const QString& t : conn->tables(QStringLiteral("tempdb")))
            if (t.contains(station, Qt::CaseInsensitive) && t.startsWith(QStringLiteral("temp_"), Qt::CaseInsensitive)) ++n;
        return n;
    }
};

} // namespace gl::test

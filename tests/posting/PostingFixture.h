/*
 * Sets up an account set for posting tests and wraps the steps they share. A test adds accounts
 * and voucher lines to a PostingEnv, runs the posting through it, and reads the balance rows back
 * as BalRow values. While the environment lives, a script answers message boxes with OK. Posting
 * and line writing use the environment's own connection unless another is passed in, which lets a
 * test act as a second station.
 */
#pragma once
// A fresh account set with a small chart of its own (codes 88..) and helpers that write
// voucher lines and read balances.
#include "TestDb.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <thread>

namespace gl::test {

// Until n sessions of the test's database wait for a lock (PostgreSQL: seen from `on`), or,
// on SQLite, which shows no sign of a wait, until sqlitePause has passed.
inline void untilSessionsWait(DbConnection& on, int n, std::chrono::milliseconds sqlitePause)
{
    using namespace std::chrono_literals;
    // Nothing confirms the wait here, so the pause has to be long enough for the other sessions to
    // reach their lock.
    if (on.isSqlite()) {
        std::this_thread::sleep_for(sqlitePause);
        return;
    }
    // The activity view is read afresh each time, also inside a transaction.
    const auto end = std::chrono::steady_clock::now() + 30s;
    // The time limit turns a wait that does not come about into a failed test instead of a hang.
    while (std::chrono::steady_clock::now() < end) {
        on.scalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        if (on.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND wait_event_type = 'Lock'")).toInt() >= n)
            return;
        std::this_thread::sleep_for(10ms);
    }
    // This marks the test as failed but returns normally, so the caller carries on with its next
    // step.
    ADD_FAILURE() << "fewer than " << n << " sessions came to wait";
}

// One voucher line as line() writes it. The defaults give a checked line of period 1 without
// cashier or flag, so a test sets just the account, the amounts and what it is about.
struct Line {
    int period = 1;
    int isignseq = 1;
    int ino = 1;
    int inid = 1;
    QString ccode;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    QVariant ccus, cdept, cperson, citem, citemClass;
    QVariant ccheck = QStringLiteral("审核人");
    QVariant iflag;
    QVariant ccashier;
    QVariant csign = QStringLiteral("记");
};

// One month of a balance: opening (mb), debit (md), credit (mc) and closing (me), with _f for
// foreign currency and _s for quantity. bd and ed hold the side of opening and closing: 借, 贷 or 平.
// Amounts are relative to that side, so a foreign amount can be negative under 贷.
struct BalRow {
    bool found = false;
    QString bd, ed;
    Money mb, md, mc, me, mb_f, md_f, mc_f, me_f;
    double nb_s = 0, nd_s = 0, nc_s = 0, ne_s = 0;
    // Signed closing and opening (debit positive).
    Money signedEnd() const { return ed == QStringLiteral("贷") ? -me : me; }
    // 贷 with 100 gives -100; 借 and 平 leave the amount as it is.
    Money signedBegin() const { return bd == QStringLiteral("贷") ? -mb : mb; }
};

inline Money Y(double yuan) { return Money::fromDouble(yuan); }
// A null that still carries the text type, for text columns that are to be NULL.
inline QVariant N() { return QVariant(QMetaType::fromType<QString>()); }

class PostingEnv {
public:
    // Declared before c, so the connection pointer is released before the database object is
    // destroyed.
    TestDb db;
    DbConnectionPtr c;

    PostingEnv()
    {
        c = db.createAccountSet();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        // Drops whatever was shown while the account set was created, so a test finds just its own
        // messages.
        ui::clearShownMessages();
    }
    // The script does not belong to one environment: when one ends, another that is still alive
    // loses its answers too.
    ~PostingEnv() { ui::clearMessageScript(); }

    // Adds an asset account. An empty currency or unit is stored as NULL, and the bank, person,
    // department, item and supplier flags are 0 whatever lines are written later.
    void code(const QString& code, int grade, bool end, const QString& exch = {}, const QString& unit = {},
              bool cus = false, bool cash = false, bool property = true)
    {
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, cexch_name, cmeasure,"
                                  " bcus, bcash, bbank, bperson, bdept, bitem, bsup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
                   {QStringLiteral("资产"), code, QStringLiteral("科目") + code, grade, property ? 1 : 0, end ? 1 : 0,
                    exch.isEmpty() ? N() : QVariant(exch), unit.isEmpty() ? N() : QVariant(unit), cus ? 1 : 0, cash ? 1 : 0});
    }

    // A voucher line, written on the set's own connection or on another station's.
    void line(const Line& l, DbConnection* on = nullptr)
    {
        (on ? *on : *c).Execute(QStringLiteral(
                       "INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, ccashier, iflag,"
                       " cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, ccus_id, cdept_id, cperson_id, citem_id, citem_class)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.period, l.csign, l.isignseq, l.ino, l.inid, QDate(c->year(), l.period, 1), l.ccheck, l.ccashier,
                    l.iflag, QStringLiteral("摘要"), l.ccode, l.md.toDb(), l.mc.toDb(), l.md_f.toDb(), l.mc_f.toDb(),
                    l.nd_s, l.nc_s, l.ccus, l.cdept, l.cperson, l.citem, l.citemClass});
    }

    periodend::JzPosting posting(periodend::JzOptions o = {}, DbConnectionPtr on = nullptr)
    {
        return periodend::JzPosting(on ? on : c, QStringLiteral("记账人"), o);
    }

    // Selects every postable voucher of p and runs (on another station's connection when
    // given); true on commit.
    bool post(int p, periodend::JzOptions o = {}, DbConnectionPtr on = nullptr)
    {
        // Selection and run must use the same object. False can mean that the selection failed or
        // that the run did not commit.
        auto jp = posting(o, on);
        if (!jp.JzSelect(p, {})) return false;
        return jp.JzRun(p);
    }

    BalRow sum(const QString& code, int p) { return read(QStringLiteral("GL_accsum"), QStringLiteral("ccode = ?"), {code, p}); }

    // keyCond goes into the SQL as text, and params fill its placeholders in order. The code is
    // put in front and the period behind, so "ccus_id = ?" with "001" in period 2 binds code,
    // "001", 2.
    BalRow ass(const QString& code, const QString& keyCond, QVariantList params, int p)
    {
        params.prepend(code);
        params << p;
        return read(QStringLiteral("GL_accass"), QStringLiteral("ccode = ? AND ") + keyCond, params);
    }

    int count(const QString& sql, const QVariantList& params = {}) { return c->scalar(sql, params).toInt(); }

private:
    // Reads the first matching row without any ordering, so cond must pin down a single key. The
    // period is the last placeholder and must come last in params.
    BalRow read(const QString& table, const QString& cond, const QVariantList& params)
    {
        auto rs = c->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 AND iperiod = ?").arg(table, cond), params);
        BalRow b;
        // A missing row comes back as zeros with found false, so a test for zero should check
        // found where absence matters.
        if (rs.Eof()) return b;
        b.found = true;
        b.bd = rs.str(QStringLiteral("cbegind_c"));
        b.ed = rs.str(QStringLiteral("cendd_c"));
        b.mb = rs.money(QStringLiteral("mb"));
        b.md = rs.money(QStringLiteral("md"));
        b.mc = rs.money(QStringLiteral("mc"));
        b.me = rs.money(QStringLiteral("me"));
        b.mb_f = rs.money(QStringLiteral("mb_f"));
        b.md_f = rs.money(QStringLiteral("md_f"));
        b.mc_f = rs.money(QStringLiteral("mc_f"));
        b.me_f = rs.money(QStringLiteral("me_f"));
        b.nb_s = rs.dbl(QStringLiteral("nb_s"));
        b.nd_s = rs.dbl(QStringLiteral("nd_s"));
        b.nc_s = rs.dbl(QStringLiteral("nc_s"));
        b.ne_s = rs.dbl(QStringLiteral("ne_s"));
        return b;
    }
};

} // namespace gl::test

/*
 * Builds a bank reconciliation setting in the posting environment's database: the account rows are
 * written first, then a login is opened and sys is initialised from it. Tests add company lines to
 * GL_accvouch and statement lines to RP_bankrecp by raw SQL, and each insert returns the i_id that
 * the tick getters and setters take. The tick sits in a different column on each side, iflagbank
 * for the company and iflag for the bank.
 */
#pragma once
// A bank account 1002 under reconciliation (statement balance on the credit side unless a
// test turns it round), started on 1 January, a second one 1003, a counter account 6001, and
// helpers that write company lines (posted) and statement lines directly.
#include "../posting/PostingFixture.h"

#include "cashier/BankRec.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::test {

class BankEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;
    // Voucher number for the next qy() line; it goes up with each call, so every line becomes a
    // voucher of its own with the single entry 1.
    int nextNo = 1;

    explicit BankEnv(const char* loginDate = "2026-03-15")
    {
        // The patterns also remove accounts below these, such as 100201, so that no subaccount is
        // left under the rows added next.
        c->Execute(QStringLiteral("DELETE FROM code WHERE ccode LIKE '1002%' OR ccode LIKE '1003%' OR ccode LIKE '6001%'"));
        for (const char* k : {"1002", "1003", "6001"}) code(QString::fromLatin1(k), 1, true);
        // 6001 is left out and stays as code() made it.
        c->Execute(QStringLiteral("UPDATE code SET be = 1, bbank = 1, bd_c = 0 WHERE ccode IN ('1002', '1003')"));
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '工行存款' WHERE ccode = '1002'"));
        c->Execute(QStringLiteral("UPDATE code SET ccode_name = '建行存款' WHERE ccode = '1003'"));
        lo = loginDemo(db.settings(), QString::fromLatin1(loginDate));
        sys.Init(*lo);
    }
    // Runs before the members and the base are destroyed, so sys and the database connection still
    // exist during the shutdown.
    ~BankEnv() { if (lo) lo->ShutDown(); }

    QDate d(int m, int day) const { return QDate(c->year(), m, day); }
    cashier::BankAccount acc(const char* code = "1002") { return cashier::readBankAccount(sys, QString::fromLatin1(code)); }

    // A posted company line of the bank account; returns its i_id.
    qint64 qy(QDate date, Money md, Money mc, const char* settle = nullptr, const char* bill = nullptr, const char* code = "1002",
              int iflag = 0, int ibook = 1, int period = 0)
    {
        // Period 0 means the month of the date: 5 March gives 3, while passing 4 files the same
        // line under period 4.
        const int p = period ? period : date.month();
        // An iflag of 0 is stored as NULL, not as 0, and so are a missing settle or bill.
        return c->insertReturningId(
            QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, iflag, cdigest, ccode,"
                           " md, mc, md_f, mc_f, csettle, cn_id) VALUES (?, '记', 1, ?, 1, ?, ?, ?, '摘要', ?, ?, ?, 0, 0, ?, ?)"),
            {p, nextNo++, date, ibook, iflag ? QVariant(iflag) : QVariant(QMetaType::fromType<int>()), QString::fromLatin1(code),
             md.toDb(), mc.toDb(), settle ? QVariant(QString::fromUtf8(settle)) : N(), bill ? QVariant(QString::fromUtf8(bill)) : N()});
    }
    // A statement line: debit true when it stands in the statement's debit column.
    qint64 yh(QDate date, bool debit, Money amount, const char* settle = nullptr, const char* bill = nullptr, const char* code = "1002")
    {
        // Unlike qy() with its two amount columns, the side is a flag here: debit false with 50
        // stores bd_c 0 and mmoney 50.
        return c->insertReturningId(
            QStringLiteral("INSERT INTO RP_bankrecp (ccode, mbalance, ddate, csettle, cn_id, bd_c, mmoney, ibegin) VALUES (?, 0, ?, ?, ?, ?, ?, 2)"),
            {QString::fromLatin1(code), date, settle ? QVariant(QString::fromUtf8(settle)) : N(),
             bill ? QVariant(QString::fromUtf8(bill)) : N(), debit ? 1 : 0, amount.toDb()});
    }
    // A line never ticked may hold NULL, which reads as 0, the same as a tick set back to 0.
    int qyTick(qint64 id) { return c->scalar(QStringLiteral("SELECT coalesce(iflagbank, 0) FROM GL_accvouch WHERE i_id = ?"), {id}).toInt(); }
    int yhTick(qint64 id) { return c->scalar(QStringLiteral("SELECT coalesce(iflag, 0) FROM RP_bankrecp WHERE i_id = ?"), {id}).toInt(); }
    void setQyTick(qint64 id, int t) { c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = ? WHERE i_id = ?"), {t, id}); }
    void setYhTick(qint64 id, int t) { c->Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = ? WHERE i_id = ?"), {t, id}); }
    // Every tick of the account's lines, company side then bank side, by line key.
    QList<QPair<qint64, int>> ticks(const char* code = "1002")
    {
        QList<QPair<qint64, int>> out;
        for (auto rs = c->OpenRecordset(QStringLiteral("SELECT i_id, coalesce(iflagbank, 0) AS t FROM GL_accvouch WHERE ccode = ? ORDER BY i_id"),
                                        {QString::fromLatin1(code)});
             !rs.Eof(); rs.MoveNext())
            out.append({rs.int64(QStringLiteral("i_id")), rs.integer(QStringLiteral("t"))});
        for (auto rs = c->OpenRecordset(QStringLiteral("SELECT i_id, coalesce(iflag, 0) AS t FROM RP_bankrecp WHERE ccode = ? ORDER BY i_id"),
                                        {QString::fromLatin1(code)});
             !rs.Eof(); rs.MoveNext())
            out.append({-rs.int64(QStringLiteral("i_id")), rs.integer(QStringLiteral("t"))});
        return out;
    }
};

} // namespace gl::test

#pragma once
// Corresponding transfers on a posted month: out accounts of their own (88..) with two
// last-grade sub-accounts each, and in accounts of the same structure. Balances are posted in
// month 3; the session is logged in on 2026-03-31.
#include "../transfer_gen/TransferFixture.h"

#include "periodend/transfer/def/TransferDefs.h"

namespace gl::test {

class CorrEnv : public TransferEnv {
public:
    CorrEnv() : TransferEnv(false) {}

    QString lastShown() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }

    // A parent account and its last-grade sub-accounts parent01, parent02, ...; flags on the
    // sub-accounts: c customer, s supplier, d department, p person, i project class 01.
    void tree(const QString& parent, int subs, bool debitNature = true, const QString& flags = {}, const QString& cur = {})
    {
        code(parent, 1, false, {}, {}, false, false, debitNature);
        for (int i = 1; i <= subs; ++i) {
            const QString sub = parent + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            code(sub, 2, true, cur, {}, false, false, debitNature);
            setFlags(sub, flags);
        }
    }
    // A last-grade account of its own.
    void leaf(const QString& c, bool debitNature = true, const QString& flags = {}, const QString& cur = {})
    {
        code(c, 1, true, cur, {}, false, false, debitNature);
        setFlags(c, flags);
    }
    void setFlags(const QString& c, const QString& flags)
    {
        this->c->Execute(QStringLiteral("UPDATE code SET bcus = ?, bsup = ?, bdept = ?, bperson = ?, bitem = ?, cass_item = ? WHERE ccode = ?"),
                         {flags.contains(u'c') ? 1 : 0, flags.contains(u's') ? 1 : 0, flags.contains(u'd') ? 1 : 0,
                          flags.contains(u'p') ? 1 : 0, flags.contains(u'i') ? 1 : 0,
                          flags.contains(u'i') ? QVariant(QStringLiteral("01")) : N(), c});
    }
    // A voucher of month 3 (posted by the test): amount on the account, debit when positive,
    // against 1001, with auxiliary values.
    void book(int no, const char* acct, double amt, const char* cus = "", const char* dept = "", const char* item = "",
              double fc = 0)
    {
        againstCash(3, no, acct, amt, fc, dept, cus, item);
    }
    // A definition: out account with its keys, in accounts with coefficients.
    void define(const QString& no, const QString& out, const QList<QPair<QString, QString>>& ins,
                const transfer::CorrespondLine& outKeys = {}, const QList<transfer::CorrespondLine>& inKeys = {})
    {
        transfer::CorrespondTransfer t;
        t.tranId = no;
        t.sign = QStringLiteral("记");
        t.digest = QStringLiteral("对应结转") + no;
        t.out = outKeys;
        t.out.code = out;
        for (int i = 0; i < ins.size(); ++i) {
            transfer::CorrespondLine l = i < inKeys.size() ? inKeys[i] : transfer::CorrespondLine{};
            l.code = ins[i].first;
            l.coef = ins[i].second;
            t.in << l;
        }
        transfer::saveCorrespondTransfer(*c, t);
    }
};

} // namespace gl::test

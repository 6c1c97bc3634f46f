#pragma once
// A small posted year for the general ledger: a debit-natured superior 8801 with a local,
// a US-dollar and a Hong Kong dollar sub-account, a credit-natured superior 8802 with two
// local sub-accounts; openings, vouchers posted in months 1 and 3, one unposted in month 4.
#include "../posting/PostingFixture.h"

#include <QMap>
#include "platform/login/LoginObject.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/session/SysObject.h"

namespace gl::test {

class LedgerEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    // startMonth: the month the books start in (ua_account.imonth) when the session opens.
    explicit LedgerEnv(int startMonth = 1)
    {
        c->Execute(QStringLiteral("INSERT INTO foreigncurrency (cexch_code, cexch_name, bcal, iDec, nErr, iotherused)"
                                  " VALUES ('HKD', '港币', 0, 4, 0.0001, 0)"));
        code(QStringLiteral("8801"), 1, false);
        code(QStringLiteral("880101"), 2, true);
        code(QStringLiteral("880102"), 2, true, QStringLiteral("美元"));
        code(QStringLiteral("880103"), 2, true, QStringLiteral("港币"));
        code(QStringLiteral("8802"), 1, false, {}, {}, false, false, false);
        code(QStringLiteral("880201"), 2, true, {}, {}, false, false, false);
        code(QStringLiteral("880202"), 2, true, {}, {}, false, false, false);
        opening(QStringLiteral("880101"), Y(1000));
        opening(QStringLiteral("880102"), Y(710), Y(100), QStringLiteral("美元"));
        opening(QStringLiteral("8801"), Y(1710));
        opening(QStringLiteral("880201"), Y(-1710));
        opening(QStringLiteral("8802"), Y(-1710));

        voucher(1, 1, QStringLiteral("880101"), Y(200), QStringLiteral("880201"));
        voucher(1, 2, QStringLiteral("880102"), Y(71), QStringLiteral("880201"), Y(10));
        voucher(3, 1, QStringLiteral("880201"), Y(300), QStringLiteral("880101"));
        voucher(3, 2, QStringLiteral("880103"), Y(92), QStringLiteral("880202"), Y(100));
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(3));
        voucher(4, 1, QStringLiteral("880101"), Y(50), QStringLiteral("880202"));

        if (startMonth != 1)
            db.system()->Execute(QStringLiteral("UPDATE ua_account SET imonth = ? WHERE cacc_id = '001'"), {startMonth});
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }
    ~LedgerEnv() { if (lo) lo->ShutDown(); }

    // Twelve carried rows of an opening balance (signed: debit positive).
    void opening(const QString& code, Money amt, Money fc = {}, const QString& cur = {})
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cexch_name, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0, 0, ?, 0, 0, 0, 0)"),
                       {code, p, cur.isEmpty() ? N() : QVariant(cur), dir, amt.abs().toDb(), dir, amt.abs().toDb(), fc.toDb(),
                        fc.toDb()});
    }

    // A pre-printed layout of the books: its page row (name, margins, lines, "paper,orientation",
    // line height 50, head and tail template tpl) and its fields in order with their widths.
    void bookLayout(long id, const char* name, long left, long top, long lines, const char* paper, const char* tpl,
                    const QList<QPair<const char*, int>>& fields)
    {
        c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                  " cfield_name, ifieldwidth, ctable_up, ctable_down) VALUES (?, 0, ?, ?, ?, ?, ?, 50, ?, ?)"),
                   {qlonglong(id), QString::fromUtf8(name), qlonglong(left), qlonglong(top), qlonglong(lines), QString::fromLatin1(paper),
                    QStringLiteral(" %1 ").arg(QLatin1String(tpl)), QString::fromLatin1(tpl)});
        for (int i = 0; i < fields.size(); ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, ?, ?)"),
                       {qlonglong(id), i + 1, QString::fromUtf8(fields[i].first), fields[i].second});
    }

    // The program's own rows of layout id (paper kind 0); stored as earlier forms had them with
    // column names renamed from their present names and the plain book's head and tail.
    void ownBookLayout(long id, const QMap<QString, QString>& earlierNames = {}, bool earlierTemplates = false)
    {
        c->Execute(QStringLiteral("DELETE FROM GL_mybooktype WHERE itable_id = ?"), {qlonglong(id)});
        for (gl::schema::BookTypeValues r : gl::schema::builtinBookTypeRows(0)) {
            if (r.value(0).toLongLong() != id) continue;
            r[6] = earlierNames.value(r.value(6).toString(), r.value(6).toString());
            if (earlierTemplates && r.value(1).toInt() == 0) r[8] = r[9] = QStringLiteral("GLBook");
            c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(gl::schema::bookTypeColumnList()), r);
        }
    }

    // A two-line voucher: debit one account, credit another (foreign amount on the debit line).
    void voucher(int period, int no, const QString& debit, Money amt, const QString& credit, Money fc = {})
    {
        Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = debit; l.md = amt; l.md_f = fc;
        line(l);
        l = Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = credit; l.mc = amt;
        line(l);
    }
};

} // namespace gl::test

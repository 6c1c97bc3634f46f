#pragma once
// The general ledger's small posted year (LedgerEnv) with what the detail ledger also needs:
// the foreign-currency lines carry their currency and rate; a US-dollar account 8803 kept in
// tons, posted in month 5; a voucher in month 6 with two debit lines of one digest and a
// credit line on 880101; a voided voucher in month 4 that no book may show.
#include "../books_zz/LedgerFixture.h"

#include "books/detail/MxEngine.h"

namespace gl::test {

class MxEnv : public LedgerEnv {
public:
    MxEnv()
    {
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = '美元', nfrat = 7.1 WHERE ccode = '880102'"));
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = '港币', nfrat = 0.92 WHERE ccode = '880103'"));
        code(QStringLiteral("8803"), 1, true, QStringLiteral("美元"), QStringLiteral("吨"));
        Line l;
        l.period = 5; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("8803"); l.md = Y(142); l.md_f = Y(20); l.nd_s = 2;
        line(l);
        l = Line();
        l.period = 5; l.ino = 1; l.inid = 2; l.ccode = QStringLiteral("880201"); l.mc = Y(142);
        line(l);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = '美元', nfrat = 7.1 WHERE ccode = '8803'"));
        EXPECT_TRUE(post(5));
        // Month 6: two debit lines of digest A and a credit line of digest B on 880101.
        const struct { int inid; const char* code; double md, mc; const char* digest; } m6[] = {
            {1, "880101", 10, 0, "A"}, {2, "880101", 20, 0, "A"}, {3, "880101", 0, 5, "B"}, {4, "880201", 0, 25, "C"}};
        for (const auto& x : m6) {
            l = Line();
            l.period = 6; l.ino = 1; l.inid = x.inid; l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
            line(l);
            c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = 6 AND inid = ?"),
                       {QString::fromLatin1(x.digest), x.inid});
        }
        EXPECT_TRUE(post(6));
        // A voided voucher (never posted).
        l = Line();
        l.period = 4; l.ino = 2; l.inid = 1; l.ccode = QStringLiteral("880101"); l.md = Y(999); l.iflag = 1;
        line(l);
        l.inid = 2; l.ccode = QStringLiteral("880202"); l.md = {}; l.mc = Y(999);
        line(l);
    }

    QVector<books::BookRow> rows(const char* code, int m1 = 1, int m2 = 12, bool unposted = false, int style = 0)
    {
        books::detail::MxQuery q;
        q.code = QString::fromLatin1(code);
        q.m1 = m1;
        q.m2 = m2;
        q.includeUnposted = unposted;
        q.styleIndex = style;
        return books::detail::MxRows(sys, q);
    }
    QVector<books::BookRow> rows(const books::detail::MxQuery& q) { return books::detail::MxRows(sys, q); }
};

} // namespace gl::test

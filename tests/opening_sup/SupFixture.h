#pragma once
// The auxiliary-openings account set (112201 customers under 1122, 1221 persons) with the
// helpers of the supplementary entry, import and upgrade tests.
#include "../opening_fz/FzFixture.h"

#include "opening/QcEngine.h"
#include "opening/QcUpgrade.h"
#include "common/ledger/BalanceUpdate.h"
#include "FailingInserts.h"

#include <tuple>

namespace gl::test {

// Types an account's opening as a total in the opening-balance grid.
inline void typeOpening(OpeningSet& set, const QString& code, const char* amount)
{
    opening::QcEngine qc(set.context());
    qc.LoadCode();
    const int i = qc.indexOf(code);
    if (i < 0)
        throw std::runtime_error("no such account in the opening grid");
    qc.InsertUpdateSum(i, {}, {}, Money::parse(QString::fromLatin1(amount)));
}

// A fresh session object that sees chart changes made by the test.
inline void renewSession(FzSet& s)
{
    s.set->sys = std::make_unique<SysObject>();
    s.set->sys->Init(s.conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, s.openingPeriod(), 1));
    s.sys = s.set->sys.get();
}

// Every balance row and opening item of the accounts under prefix, as text: what a failed
// run must leave as it found it.
inline QString snapshot(DbConnection& c, const QString& prefix)
{
    QStringList out;
    auto rows = [&](const QString& sql) {
        DbRecordset rs = c.OpenRecordset(sql, {prefix + QLatin1Char('%')});
        const int n = int(rs.columnNames().size());
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < n; ++i)
                f << rs.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
    };
    rows(QStringLiteral("select ccode,iperiod,cbegind_c,mb,md,mc,cendd_c,me from GL_accsum where ccode like ? order by ccode,iperiod"));
    rows(QStringLiteral("select ccode,cdept_id,cperson_id,ccus_id,citem_class,citem_id,iperiod,cbegind_c,mb,md,mc,me from GL_accass"
                        " where ccode like ? order by ccode,cdept_id,cperson_id,ccus_id,citem_class,citem_id,iperiod"));
    rows(QStringLiteral("select ccode,iperiod,cdigest,cdept_id,cperson_id,ccus_id,citem_class,citem_id,md,mc,ibook from GL_accvouch"
                        " where ccode like ? order by ccode,iperiod,cdigest,cperson_id,ccus_id,citem_id,md,mc"));
    return out.join(QLatin1Char('\n'));
}

// 1221 becomes a person-and-project account holding person openings (001: 700 and 300
// debit, the 300 two-way cleared; 002: 50 credit), a posted January line on a new key (and an
// unposted one), and re-entered openings in the working copies that are 0.01 short for 001.
struct UpgradeSet : FzSet {
    UpgradeSet()
    {
        conn->Execute(QStringLiteral("update code set bitem=1, cass_item='01' where ccode='1221'"));
        renewSession(*this);
        // old openings: person 001 700 + 300 debit (the 300 two-way cleared), person 002 50 credit
        opening::FzEngine e(*sys, openingPeriod());
        e.setAccount(QStringLiteral("1221"), QStringLiteral("A"));
        for (auto [person, debit, amount] : {std::tuple{"001", true, "700"}, std::tuple{"001", true, "300"}, std::tuple{"002", false, "50"}}) {
            opening::WlRow r;
            e.SaveRow(r, item(person, debit, amount, "01"));
        }
        conn->Execute(QStringLiteral("update GL_accvouch set iflagperson=0 where ccode='1221' and iperiod=0 and md=?"), {yuan("300").toDb()});
        // a posted line of January on a person-and-project key, and an unposted one
        for (auto [ino, ibook, amount] : {std::tuple{1, 1, "50"}, std::tuple{2, 0, "7"}})
            conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                         "md_f,mc_f,nd_s,nc_s,cdept_id,cperson_id,citem_class,citem_id) values (1,'记',1,?,1,?,?,'借支',"
                                         "'1221',?,0,0,0,0,0,'01','001','01','01')"),
                          {ino, QDate(2026, 1, 10), ibook, yuan(amount).toDb()});
        // what posting made of the posted line
        periodend::JizTemp2Row r;
        r.ccode = QStringLiteral("1221");
        r.cdept_id = QStringLiteral("01");
        r.cperson_id = QStringLiteral("001");
        r.citem_class = QStringLiteral("01");
        r.citem_id = QStringLiteral("01");
        r.mmd = yuan("50");
        periodend::JzAccAss(1, *conn, {r});
        opening::EnsureUpgradeCopies(*conn);
        // re-entered per person and project
        newItem("001", "01", "700", true, false);
        newItem("001", "02", "299.99", true, true);
        newItem("002", "01", "50", false, false);
    }
    void newItem(const char* person, const char* project, const char* amount, bool debit, bool cleared)
    {
        const Money a = yuan(amount);
        conn->Execute(QStringLiteral("insert into GL_accvouchTemp (iperiod,ibook,inid,idoc,dbill_date,cdigest,ccode,md,mc,md_f,mc_f,nd_s,nc_s,"
                                     "cdept_id,cperson_id,citem_class,citem_id,iflagperson) values (0,1,1,0,?,'期初','1221',?,?,0,0,0,0,"
                                     "'01',?,'01',?,?)"),
                      {QDate(2025, 12, 31), (debit ? a : Money()).toDb(), (debit ? Money() : a).toDb(), QString::fromLatin1(person),
                       QString::fromLatin1(project), cleared ? QVariant(0) : QVariant(QMetaType::fromType<int>())});
        for (int p = 1; p <= 12; ++p)
            conn->Execute(QStringLiteral("insert into GL_accassTemp (ccode,cdept_id,cperson_id,citem_class,citem_id,iperiod,cbegind_c,"
                                         "cbegind_c_engl,mb,md,mc,cendd_c,cendd_c_engl,me,mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) values "
                                         "('1221','01',?,'01',?,?,?,?,?,0,0,?,?,?,0,0,0,0,0,0,0,0)"),
                          {QString::fromLatin1(person), QString::fromLatin1(project), p, debit ? QStringLiteral("借") : QStringLiteral("贷"),
                           debit ? QStringLiteral("Dr") : QStringLiteral("Cr"), a.toDb(), debit ? QStringLiteral("借") : QStringLiteral("贷"),
                           debit ? QStringLiteral("Dr") : QStringLiteral("Cr"), a.toDb()});
    }
};

} // namespace gl::test

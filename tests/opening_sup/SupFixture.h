#pragma once
// The auxiliary-openings account set (112201 customers under 1122, 1221 persons) with the
// helpers of the supplementary entry, import and upgrade tests.
#include "../opening_fz/FzFixture.h"

#include "opening/QcEngine.h"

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

// Makes every insert into table fail while the condition (on NEW) holds; removed by the guard.
class FailingInserts {
public:
    FailingInserts(DbConnection& c, const QString& table, const QString& when) : c_(c), table_(table)
    {
        if (c.isSqlite()) {
            c.Execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON %1 WHEN %2 BEGIN SELECT RAISE(ABORT, 'boom'); END").arg(table, when));
        } else {
            c.Execute(QStringLiteral("CREATE FUNCTION boom_f() RETURNS trigger AS $$ BEGIN IF %1 THEN RAISE EXCEPTION 'boom'; END IF;"
                                     " RETURN NEW; END $$ LANGUAGE plpgsql")
                          .arg(when));
            c.Execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION boom_f()").arg(table));
        }
    }
    ~FailingInserts()
    {
        try {
            if (c_.isSqlite()) {
                c_.Execute(QStringLiteral("DROP TRIGGER boom"));
            } else {
                c_.Execute(QStringLiteral("DROP TRIGGER boom ON %1").arg(table_));
                c_.Execute(QStringLiteral("DROP FUNCTION boom_f()"));
            }
        } catch (...) {
        }
    }

private:
    DbConnection& c_;
    QString table_;
};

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

} // namespace gl::test

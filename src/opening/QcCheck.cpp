/*
 * Reconciles the period 1 openings in GL_accsum with the sums of subordinate accounts, with the
 * auxiliary balances in GL_accass and, through these, with the period-0 lines of GL_accvouch. QcDz
 * works through a table of steps and calls CheckGrades, CheckSumAss and CheckAssVouch; each reads
 * what it needs into memory through its own Ctx and lets Ctx::compare insert the differences.
 * sumKind and vouchKind turn a kind such as B into tests on account flags and auxiliary keys.
 * Balances are compared with debit positive and credit negative. The state shared between the
 * checks is the gbDzStop flag, read before each account is compared.
 */
#include "QcCheck.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <map>

namespace gl::opening {

namespace {

const QString kOpeningMonth = QStringLiteral("期初对账");

struct Acc {
    QString code;
    int grade = 1;
    bool end = false, person = false, cus = false, sup = false, dept = false, item = false;
    QString cur, unit;
};

// Auxiliary key: department, person, customer, supplier, project class, project ("" = not set).
struct Key {
    // The enum below gives the positions in f, and keyOf lists its columns in the same order. The
    // two must change together, or the kinds would test the wrong key.
    QString f[6];
    enum { Dept, Person, Cus, Sup, Class, Item };
    bool has(int i) const { return !f[i].isEmpty(); }
    // The separator keeps the parts apart: without it, account 1122 with key 01 and account 112201
    // with an empty key would both give 112201. It also sorts below digits and letters, so in an
    // ordered map the rows of 1122 come before those of 112201.
    QString id(const QString& code, const QList<int>& cols) const
    {
        QString s = code;
        for (int c : cols)
            s += QLatin1Char('\x1f') + f[c];
        return s;
    }
};

// Signed balance, debit positive. A default one counts as zero, which the value() lookups rely on
// for accounts without a row.
struct Bal {
    Money a, f;
    double q = 0;
    void add(const Bal& o)
    {
        a += o.a;
        f += o.f;
        q += o.q;
    }
};

Key keyOf(const DbRecordset& rs)
{
    Key k;
    const char* cols[6] = {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_class", "citem_id"};
    for (int i = 0; i < 6; ++i)
        k.f[i] = rs.str(QLatin1String(cols[i])).trimmed();
    return k;
}

// Signed opening of a balance row: positive unless its direction is credit.
Bal signedOpening(const DbRecordset& rs, bool startFlag)
{
    Bal b;
    // Amounts and direction must come from the same pair of columns, closing with startFlag and
    // beginning without it, or the signs would be wrong. An amount of 100 with direction 贷 becomes
    // -100; with another direction it stays 100.
    const QString dir = rs.str(startFlag ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c")).trimmed();
    const int s = dir == QStringLiteral("贷") ? -1 : 1;
    b.a = rs.money(startFlag ? QStringLiteral("me") : QStringLiteral("mb")).mulInt(s);
    b.f = rs.money(startFlag ? QStringLiteral("me_f") : QStringLiteral("mb_f")).mulInt(s);
    b.q = rs.dbl(startFlag ? QStringLiteral("ne_s") : QStringLiteral("nb_s")) * s;
    return b;
}

struct Ctx {
    SysObject& sys;
    bool startFlag;
    const QcDzHooks& hooks;
    DbConnection& db;
    // One unit of the last quantity decimal: with QtyDecimals 3 it is 0.001.
    double qtyTol;
    Ctx(SysObject& s, bool f, const QcDzHooks& h)
        : sys(s), startFlag(f), hooks(h), db(*s.AccConn()), qtyTol(std::pow(10.0, -s.AccInfo().QtyDecimals))
    {
    }

    // The sorted map puts the accounts below a superior directly after it; CheckGrades scans that
    // range.
    QMap<QString, Acc> accounts()
    {
        QMap<QString, Acc> out;
        DbRecordset rs = db.OpenRecordset(QStringLiteral("select * from code order by ccode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            Acc a;
            a.code = rs.str(QStringLiteral("ccode"));
            a.grade = rs.integer(QStringLiteral("igrade"));
            a.end = rs.flag(QStringLiteral("bend"));
            a.person = rs.flag(QStringLiteral("bperson"));
            a.cus = rs.flag(QStringLiteral("bcus"));
            a.sup = rs.flag(QStringLiteral("bsup"));
            a.dept = rs.flag(QStringLiteral("bdept"));
            a.item = rs.flag(QStringLiteral("bitem"));
            a.cur = rs.str(QStringLiteral("cexch_name")).trimmed();
            a.unit = rs.str(QStringLiteral("cmeasure")).trimmed();
            out.insert(a.code, a);
        }
        return out;
    }
    // Several period 1 rows of one account are added with their signs, so 100 debit and 30 credit
    // give 70.
    QHash<QString, Bal> ledger()
    {
        QHash<QString, Bal> out;
        DbRecordset rs = db.OpenRecordset(QStringLiteral("select * from GL_accsum where iperiod=1 order by ccode"));
        for (; !rs.Eof(); rs.MoveNext())
            out[rs.str(QStringLiteral("ccode"))].add(signedOpening(rs, startFlag));
        return out;
    }
    // The yield comes first: it lets the window handle a click on stop, so that the flag read
    // after it already shows the click. Without the hook only the flag is read.
    bool stopped()
    {
        if (hooks.yield)
            hooks.yield();
        return gbDzStop();
    }
    void account(const QString& code)
    {
        if (hooks.label2)
            hooks.label2(QStringLiteral("科目：") + code);
    }
    // Writes one difference. The two values go to iTotal and iDetail for amounts, or to nTotal and
    // nDetail for quantities, and the other pair is null. An empty aux is stored as null.
    void add(const QString& type, const QString& code, const QString& aux, const QVariant& total, const QVariant& detail,
             bool quantity, const QString& msg)
    {
        const QVariant nullMoney(QMetaType::fromType<qlonglong>());
        const QVariant nullDbl(QMetaType::fromType<double>());
        db.Execute(QStringLiteral("insert into gl_merror (cchecktype,cMonth,cCode,ccode_name,cAssName,iTotal,iDetail,"
                                  "nTotal,nDetail,cMsg) values (?,?,?,?,?,?,?,?,?,?)"),
                   {type, kOpeningMonth, code, sys.KmName(code), aux.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : aux,
                    quantity ? nullMoney : total, quantity ? nullMoney : detail, quantity ? total : nullDbl,
                    quantity ? detail : nullDbl, msg});
    }
    // Compares two balances as the check rules say; returns the rows added.
    int compare(const QString& type, const Acc& acc, const QString& aux, const Bal& total, const Bal& detail)
    {
        int n = 0;
        // The limit itself counts as a difference: 100.00 against 99.99 gives a row. The three
        // tests are independent, so one call can add up to three rows.
        if ((total.a - detail.a).abs() >= Money::parse(QStringLiteral("0.01"))) {
            add(type, acc.code, aux, total.a.toDb(), detail.a.toDb(), false, QStringLiteral("金额余额不平"));
            ++n;
        }
        if (!acc.cur.isEmpty() && (total.f - detail.f).abs() >= Money::parse(QStringLiteral("0.01"))) {
            add(type, acc.code, aux, total.f.toDb(), detail.f.toDb(), false, QStringLiteral("外币余额不平"));
            ++n;
        }
        // Quantities are floating-point numbers, so they are held against a tolerance and not
        // tested for equality.
        if (!acc.unit.isEmpty() && std::fabs(total.q - detail.q) >= qtyTol) {
            add(type, acc.code, aux, total.q, detail.q, true, QStringLiteral("数量余额不平"));
            ++n;
        }
        return n;
    }
};

// What a kind covers in the comparison of the general ledger with the auxiliary ledger.
struct SumKind {
    // acc chooses the accounts by their flags, aux the rows of GL_accass by their keys. An empty
    // acc marks a kind without such a comparison.
    std::function<bool(const Acc&)> acc;
    std::function<bool(const Key&)> aux;
    QString type, text;
};

bool set(const Key& k, std::initializer_list<int> cols)
{
    for (int c : cols)
        if (!k.has(c))
            return false;
    return true;
}
// Not the negation of set(): with one listed key filled and another empty, both return false.
bool unset(const Key& k, std::initializer_list<int> cols)
{
    for (int c : cols)
        if (k.has(c))
            return false;
    return true;
}

SumKind sumKind(const QString& kind)
{
    using K = Key;
    // The row needs a department beside the person, although the account is chosen by its person
    // flag alone. Project accounts are included here, while vouchKind leaves them out of its kind
    // A.
    if (kind == QLatin1String("A"))
        return {[](const Acc& a) { return a.person; }, [](const Key& k) { return set(k, {K::Person, K::Dept}); },
                QStringLiteral("总账--个人往来账"), QStringLiteral("总账与个人往来总账对账...")};
    if (kind == QLatin1String("B"))
        return {[](const Acc& a) { return a.cus && !a.dept && !a.item; },
                [](const Key& k) { return set(k, {K::Cus}) && unset(k, {K::Dept, K::Item, K::Class}); },
                QStringLiteral("总账--客户往来账"), QStringLiteral("总账与客户往来总账对账...")};
    if (kind == QLatin1String("C"))
        return {[](const Acc& a) { return a.sup && !a.dept && !a.item; },
                [](const Key& k) { return set(k, {K::Sup}) && unset(k, {K::Dept, K::Item, K::Class}); },
                QStringLiteral("总账--供应商往来账"), QStringLiteral("总账与供应商往来总账对账...")};
    if (kind == QLatin1String("D"))
        return {[](const Acc& a) { return a.dept && !a.person && !a.sup && !a.cus && !a.item; },
                [](const Key& k) { return set(k, {K::Dept}) && unset(k, {K::Person, K::Cus, K::Sup, K::Item, K::Class}); },
                QStringLiteral("总账--部门核算账"), QStringLiteral("总账与部门总账对账...")};
    if (kind == QLatin1String("E"))
        return {[](const Acc& a) { return a.item && !a.sup && !a.cus && !a.dept && !a.person; },
                [](const Key& k) { return set(k, {K::Item, K::Class}) && unset(k, {K::Cus, K::Sup, K::Person, K::Dept}); },
                QStringLiteral("总账--项目核算账"), QStringLiteral("总账与项目总账对账...")};
    if (kind == QLatin1String("F"))
        return {[](const Acc& a) { return a.cus && a.dept; }, [](const Key& k) { return set(k, {K::Dept, K::Cus}); },
                QStringLiteral("总账--客户部门账"), QStringLiteral("总账与客户部门总账对账...")};
    if (kind == QLatin1String("G"))
        return {[](const Acc& a) { return a.sup && a.dept; }, [](const Key& k) { return set(k, {K::Dept, K::Sup}); },
                QStringLiteral("总账--供应商部门账"), QStringLiteral("总账与供应商部门总账对账...")};
    if (kind == QLatin1String("H"))
        return {[](const Acc& a) { return a.item && a.dept; }, [](const Key& k) { return set(k, {K::Item, K::Class, K::Dept}); },
                QStringLiteral("总账--部门项目账"), QStringLiteral("总账与部门项目总账对账...")};
    if (kind == QLatin1String("I"))
        return {[](const Acc& a) { return a.item && a.cus; }, [](const Key& k) { return set(k, {K::Item, K::Class, K::Cus}); },
                QStringLiteral("总账--客户项目账"), QStringLiteral("总账与客户项目总账对账...")};
    if (kind == QLatin1String("J"))
        return {[](const Acc& a) { return a.item && a.sup; }, [](const Key& k) { return set(k, {K::Item, K::Class, K::Sup}); },
                QStringLiteral("总账--供应商项目账"), QStringLiteral("总账与供应商项目总账对账...")};
    if (kind == QLatin1String("AD"))
        return {[](const Acc& a) { return a.item && a.person && !a.dept; },
                [](const Key& k) { return set(k, {K::Item, K::Class, K::Dept, K::Person}); },
                QStringLiteral("总账-个人项目账"), QStringLiteral("总账与个人项目总账对账...")};
    if (kind == QLatin1String("CUD"))
        return {[](const Acc& a) { return a.item && a.cus && a.dept; },
                [](const Key& k) { return set(k, {K::Item, K::Class, K::Dept, K::Cus}); },
                QStringLiteral("总账-部门客户项目账"), QStringLiteral("总账与部门客户商项目总账对账...")};
    if (kind == QLatin1String("CPD"))
        return {[](const Acc& a) { return a.item && a.sup && a.dept; },
                [](const Key& k) { return set(k, {K::Item, K::Class, K::Dept, K::Sup}); },
                QStringLiteral("总账-部门供应商项目账"), QStringLiteral("总账与部门供应商项目总账对账...")};
    return {};
}

// What a kind covers in the comparison of the auxiliary ledger with the open items.
struct VouchKind {
    // The columns that identify a balance. The same list builds the id on both sides, so a change
    // regroups auxiliary rows and open items alike. Rows that differ in other columns are summed
    // together.
    QList<int> keys;
    std::function<bool(const Acc&, const Key&)> aux;
    std::function<bool(const Acc&, const Key&)> detail;
    QString type, text;
};

// Builds the rules of CheckAssVouch. D, E and H get a type text but no aux function, and
// CheckAssVouch then returns 0, as it does for an unknown kind.
VouchKind vouchKind(const QString& kind)
{
    using K = Key;
    auto allKeys = [](const QList<int>& keys) {
        return [keys](const Key& k) {
            for (int c : keys)
                if (!k.has(c))
                    return false;
            return true;
        };
    };
    VouchKind v;
    v.type = AssVouchCheckType(kind);
    if (kind == QLatin1String("A")) {
        v.keys = {K::Dept, K::Person};
        v.aux = [](const Acc& a, const Key& k) { return a.person && !a.item && set(k, {K::Dept, K::Person}); };
        v.detail = [](const Acc& a, const Key&) { return a.person && !a.item; };
        v.text = QStringLiteral("个人往来总账与明细账对账...");
    } else if (kind == QLatin1String("B")) {
        v.keys = {K::Cus};
        v.aux = [](const Acc& a, const Key& k) {
            return a.cus && !a.dept && !a.item && set(k, {K::Cus}) && unset(k, {K::Dept, K::Class, K::Item});
        };
        v.detail = [](const Acc& a, const Key& k) { return a.cus && !a.dept && !a.item && unset(k, {K::Dept, K::Class, K::Item}); };
        v.text = QStringLiteral("客户往来总账与明细账对账...");
    } else if (kind == QLatin1String("C")) {
        v.keys = {K::Sup};
        v.aux = [](const Acc& a, const Key& k) {
            return a.sup && !a.dept && !a.item && set(k, {K::Sup}) && unset(k, {K::Dept, K::Class, K::Item});
        };
        v.detail = [](const Acc& a, const Key& k) { return a.sup && !a.dept && !a.item && unset(k, {K::Dept, K::Class, K::Item}); };
        v.text = QStringLiteral("供应商往来总账与明细账对账...");
    } else if (kind == QLatin1String("F")) {
        v.keys = {K::Cus, K::Dept};
        v.aux = [](const Acc& a, const Key& k) { return a.cus && !a.item && a.dept && set(k, {K::Dept, K::Cus}); };
        v.detail = [](const Acc& a, const Key&) { return a.cus && a.dept && !a.item; };
        v.text = QStringLiteral("客户部门总账与明细账对账");
    } else if (kind == QLatin1String("G")) {
        v.keys = {K::Sup, K::Dept};
        v.aux = [](const Acc& a, const Key& k) { return a.sup && !a.item && a.dept && set(k, {K::Dept, K::Sup}); };
        v.detail = [](const Acc& a, const Key&) { return a.sup && a.dept && !a.item; };
        v.text = QStringLiteral("供应商部门总账与明细账对账");
    } else if (kind == QLatin1String("I")) {
        v.keys = {K::Cus, K::Class, K::Item};
        v.aux = [](const Acc& a, const Key& k) { return a.cus && !a.dept && a.item && set(k, {K::Class, K::Item, K::Cus}); };
        v.detail = [](const Acc& a, const Key&) { return a.cus && !a.dept && a.item; };
        v.text = QStringLiteral("客户项目总账与明细账对账...");
    } else if (kind == QLatin1String("J")) {
        v.keys = {K::Sup, K::Class, K::Item};
        v.aux = [](const Acc& a, const Key& k) { return a.sup && !a.dept && a.item && set(k, {K::Class, K::Item, K::Sup}); };
        v.detail = [](const Acc& a, const Key&) { return a.sup && !a.dept && a.item; };
        v.text = QStringLiteral("供应商项目总账与明细账对账...");
    } else if (kind == QLatin1String("AD")) {
        v.keys = {K::Person, K::Class, K::Item, K::Dept};
        v.aux = [](const Acc& a, const Key& k) { return a.person && a.item && set(k, {K::Person, K::Class, K::Item, K::Dept}); };
        v.detail = [](const Acc& a, const Key&) { return a.person && a.item; };
        v.text = QStringLiteral("个人项目总账与明细账对账...");
    } else if (kind == QLatin1String("CUD")) {
        v.keys = {K::Cus, K::Class, K::Item, K::Dept};
        v.aux = [](const Acc& a, const Key& k) { return a.cus && a.dept && a.item && set(k, {K::Cus, K::Class, K::Item, K::Dept}); };
        v.detail = [](const Acc& a, const Key&) { return a.cus && a.dept && a.item; };
        v.text = QStringLiteral("部门客户项目总账与明细账对账...");
    } else if (kind == QLatin1String("CPD")) {
        v.keys = {K::Sup, K::Class, K::Item, K::Dept};
        v.aux = [](const Acc& a, const Key& k) { return a.sup && a.dept && a.item && set(k, {K::Sup, K::Class, K::Item, K::Dept}); };
        v.detail = [](const Acc& a, const Key&) { return a.sup && a.dept && a.item; };
        v.text = QStringLiteral("部门供应商项目总账与明细账对账...");
    }
    // Lines count only when every key of the kind is set.
    if (v.detail) {
        // The kind's own test is copied first, because v.detail is then overwritten by the wrapper
        // that calls it. A line of kind F without a department, for example, is now refused before
        // the account flags are looked at.
        auto d = v.detail;
        auto keysSet = allKeys(v.keys);
        v.detail = [d, keysSet](const Acc& a, const Key& k) { return keysSet(k) && d(a, k); };
    }
    return v;
}

// Builds the readable form of an auxiliary key. A department named Sales and a customer C1 that is
// not found give Sales_C1: a failed lookup or an empty name falls back to the id. The project
// class gives no part of its own and serves only to find the project.
QString keyText(SysObject& sys, const QList<int>& keys, const Key& k)
{
    QStringList parts;
    // Department first, then person, customer or supplier, then the project.
    for (int c : {Key::Dept, Key::Person, Key::Cus, Key::Sup, Key::Item}) {
        if (!keys.contains(c) || !k.has(c))
            continue;
        QString name;
        if (c == Key::Dept) {
            DeptRec r;
            if (sys.GetDept(k.f[c], r))
                name = r.Name;
        } else if (c == Key::Person) {
            PersonRec r;
            if (sys.GetPerson(k.f[c], r))
                name = r.Name;
        } else if (c == Key::Cus) {
            CusRec r;
            if (sys.GetCus(k.f[c], r))
                name = r.Name;
        } else if (c == Key::Sup) {
            VenRec r;
            if (sys.GetVen(k.f[c], r))
                name = r.Name;
        } else {
            ItemRec r;
            if (sys.GetItem(k.f[Key::Class], k.f[c], r))
                name = r.Name;
        }
        parts << (name.isEmpty() ? k.f[c] : name);
    }
    return parts.join(QLatin1Char('_'));
}

} // namespace

// One flag for the whole process, returned by reference so that callers can set it. QcDz clears it
// when it begins; the single checks only read it, so one called while it is still set ends at its
// first account.
bool& gbDzStop()
{
    static bool stop = false;
    return stop;
}

QString AssVouchCheckType(const QString& kind)
{
    static const QHash<QString, QString> t{
        {QStringLiteral("A"), QStringLiteral("个人往来总账--明细账")},
        {QStringLiteral("B"), QStringLiteral("客户往来总账--明细账")},
        {QStringLiteral("C"), QStringLiteral("供应商往来总账--明细账")},
        {QStringLiteral("D"), QStringLiteral("部门总账--明细账")},
        {QStringLiteral("E"), QStringLiteral("项目总账--明细账")},
        {QStringLiteral("F"), QStringLiteral("客户部门总账--明细账")},
        {QStringLiteral("G"), QStringLiteral("供应商部门总账--明细账")},
        {QStringLiteral("H"), QStringLiteral("部门项目总账--明细账")},
        {QStringLiteral("I"), QStringLiteral("客户项目总账--明细账")},
        {QStringLiteral("J"), QStringLiteral("供应商项目总账--明细账")},
        {QStringLiteral("AD"), QStringLiteral("个人项目总账--明细账")},
        {QStringLiteral("CUD"), QStringLiteral("部门客户项目总账--明细账")},
        {QStringLiteral("CPD"), QStringLiteral("部门供应商项目总账--明细账")},
    };
    return t.value(kind);
}

// Compares each account that is not an end account with the accounts one grade below it. If 1001
// stands at 100, and 100101 and 100102 at 60 and 30, compare() gets 100 and 90 and adds a row. A
// stop ends the loop, and the rows added until then are still counted.
int CheckGrades(SysObject& sys, bool startFlag, const QcDzHooks& hooks)
{
    Ctx c(sys, startFlag, hooks);
    if (hooks.label1)
        hooks.label1(QStringLiteral("正在进行总账上下级对账..."));
    if (hooks.label2)
        hooks.label2(QString());
    const QMap<QString, Acc> accs = c.accounts();
    const QHash<QString, Bal> led = c.ledger();
    int n = 0;
    for (const Acc& a : accs) {
        if (a.end)
            continue;
        c.account(a.code);
        if (c.stopped())
            break;
        Bal below;
        // lowerBound lands on the account itself, and codes that begin with it follow without a
        // gap, so the scan can end at the first other code. The grade test drops the account
        // itself and the deeper grades, whose amounts are already contained in the grade between.
        for (auto it = accs.lowerBound(a.code); it != accs.end() && it.key().startsWith(a.code); ++it)
            if (it->grade == a.grade + 1)
                below.a += led.value(it.key()).a;
        // Superiors hold no foreign amounts or quantities of their own, as QcEngine stores these
        // for the edited account only. Clearing currency and unit on a copy makes compare() skip
        // both tests.
        Acc amountOnly = a;
        amountOnly.cur.clear();
        amountOnly.unit.clear();
        n += c.compare(QStringLiteral("总账 -- 上下级"), amountOnly, {}, led.value(a.code), below);
    }
    return n;
}

// Compares each end account of the kind with the sum of its auxiliary rows. A row whose key does
// not fit is not summed: 50 booked on a customer account without a customer makes the ledger 50
// higher than the detail.
int CheckSumAss(SysObject& sys, const QString& kind, bool startFlag, const QcDzHooks& hooks)
{
    const SumKind k = sumKind(kind);
    if (!k.acc)
        return 0;
    Ctx c(sys, startFlag, hooks);
    if (hooks.label1)
        hooks.label1(k.text);
    const QMap<QString, Acc> accs = c.accounts();
    const QHash<QString, Bal> led = c.ledger();
    QHash<QString, Bal> aux;
    DbRecordset rs = c.db.OpenRecordset(QStringLiteral("select * from GL_accass where iperiod=1 order by ccode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode"));
        auto it = accs.constFind(code);
        if (it == accs.constEnd() || !it->end || !k.acc(*it) || !k.aux(keyOf(rs)))
            continue;
        aux[code].add(signedOpening(rs, startFlag));
    }
    int n = 0;
    // The loop runs over the accounts and not over aux, so an account without auxiliary rows is
    // compared too, against zero. Its account test must match the one used for the rows above, or
    // sums would be gathered that are not compared.
    for (const Acc& a : accs) {
        if (!a.end || !k.acc(a))
            continue;
        c.account(a.code);
        if (c.stopped())
            break;
        n += c.compare(k.type, a, {}, led.value(a.code), aux.value(a.code));
    }
    return n;
}

// Matches auxiliary balances with open items for each account and key. Both sources write into one
// map under the same id, one into Side::aux and the other into Side::detail, so a key found in
// only one of them is compared with zero.
int CheckAssVouch(SysObject& sys, const QString& kind, bool startFlag, const QcDzHooks& hooks)
{
    const VouchKind k = vouchKind(kind);
    if (!k.aux)
        return 0;
    Ctx c(sys, startFlag, hooks);
    if (hooks.label1)
        hooks.label1(k.text);
    if (hooks.label2)
        hooks.label2(QString());
    const QMap<QString, Acc> accs = c.accounts();
    struct Side {
        Key key;
        QString code;
        Bal aux, detail;
    };
    std::map<QString, Side> rows; // ordered by account and key
    DbRecordset rs = c.db.OpenRecordset(QStringLiteral("select * from GL_accass where iperiod=1 order by ccode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode"));
        auto it = accs.constFind(code);
        const Key key = keyOf(rs);
        if (it == accs.constEnd() || !k.aux(*it, key))
            continue;
        // Rows that differ only outside the kind's keys land in the same entry and are added up.
        // key then holds the last of them, which does not matter because keyText reads only the
        // columns of the kind.
        Side& s = rows[key.id(code, k.keys)];
        s.key = key;
        s.code = code;
        s.aux.add(signedOpening(rs, startFlag));
    }
    // Open items: the period-0 lines, voided or erroneous ones left out.
    DbRecordset li = c.db.OpenRecordset(QStringLiteral(
        "select ccode,cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id,sum(md) as md,sum(mc) as mc,"
        "sum(md_f) as md_f,sum(mc_f) as mc_f,sum(nd_s) as nd_s,sum(nc_s) as nc_s from GL_accvouch "
        "where iperiod=0 and iflag is null group by ccode,cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id"));
    for (; !li.Eof(); li.MoveNext()) {
        const QString code = li.str(QStringLiteral("ccode"));
        auto it = accs.constFind(code);
        const Key key = keyOf(li);
        if (it == accs.constEnd() || !k.detail(*it, key))
            continue;
        Side& s = rows[key.id(code, k.keys)];
        // An empty code shows that no auxiliary row made this entry.
        if (s.code.isEmpty()) {
            s.code = code;
            for (int col : k.keys)
                s.key.f[col] = key.f[col];
        }
        // Debit minus credit follows the sign rule of signedOpening: 300 debit and 100 credit give
        // 200, and a surplus of credit gives a negative balance.
        Bal b;
        b.a = li.money(QStringLiteral("md")) - li.money(QStringLiteral("mc"));
        b.f = li.money(QStringLiteral("md_f")) - li.money(QStringLiteral("mc_f"));
        b.q = li.dbl(QStringLiteral("nd_s")) - li.dbl(QStringLiteral("nc_s"));
        s.detail.add(b);
    }
    int n = 0;
    for (auto& [id, s] : rows) {
        c.account(s.code);
        if (c.stopped())
            break;
        // Both loops above skip unknown accounts, so the code is found here. accs is const, hence
        // operator[] returns a copy and inserts nothing.
        const Acc& a = accs[s.code];
        // The names are looked up only for a key that differs.
        Acc probe = a;
        Bal t = s.aux, d = s.detail;
        // These conditions repeat those of compare() and must change together with them; if they
        // were narrower, a difference that compare() reports would be passed over here.
        const bool differs = (t.a - d.a).abs() >= Money::parse(QStringLiteral("0.01"))
            || (!a.cur.isEmpty() && (t.f - d.f).abs() >= Money::parse(QStringLiteral("0.01")))
            || (!a.unit.isEmpty() && std::fabs(t.q - d.q) >= c.qtyTol);
        if (!differs)
            continue;
        n += c.compare(k.type, probe, keyText(sys, k.keys, s.key), t, d);
    }
    return n;
}

// The result covers only the checks that ran: after a stop it can be true although steps are left,
// and gbDzStop() then still holds true.
bool QcDz(SysObject& sys, const QcDzHooks& hooks)
{
    // A start in period 5 of the login year gives true. A start in period 1, or a login in a later
    // year, gives false, and the beginning columns are read.
    const bool startFlag = sys.StartInfo().Year == sys.LoginInfo().Year && sys.StartInfo().Period != 1;
    gbDzStop() = false;
    const bool cus = sys.AccInfo().CusDisplay, ven = sys.AccInfo().VenDisplay;
    int total = 0;
    auto yield = [&] {
        if (hooks.yield)
            hooks.yield();
        return gbDzStop();
    };
    struct Step {
        int index;
        bool runs;
        QList<std::pair<bool, QString>> checks; // (with the items, kind); grades have kind ""
    };
    // The number only names the step to the hooks; the order of the list decides, so step 5 for
    // suppliers runs before 3 and 4. A kind marked true goes through CheckSumAss and then
    // CheckAssVouch.
    const QList<Step> steps{
        {0, true, {{false, QString()}}},
        {1, true, {{false, QStringLiteral("D")}}},
        {2, cus, {{true, QStringLiteral("B")}, {true, QStringLiteral("F")}, {true, QStringLiteral("I")}, {true, QStringLiteral("CUD")}}},
        {5, ven, {{true, QStringLiteral("C")}, {true, QStringLiteral("G")}, {true, QStringLiteral("J")}, {true, QStringLiteral("CPD")}}},
        {3, true, {{true, QStringLiteral("A")}, {true, QStringLiteral("AD")}}},
        {4, true, {{false, QStringLiteral("E")}, {false, QStringLiteral("H")}}},
    };
    bool stopped = false;
    for (const Step& st : steps) {
        if (!st.runs)
            continue;
        if (hooks.stepStarted)
            hooks.stepStarted(st.index);
        if (yield()) {
            stopped = true;
            break;
        }
        int count = 0;
        bool first = true;
        for (const auto& [withItems, kind] : st.checks) {
            if (!first && yield()) {
                stopped = true;
                break;
            }
            first = false;
            if (kind.isEmpty()) {
                count += CheckGrades(sys, startFlag, hooks);
                continue;
            }
            count += CheckSumAss(sys, kind, startFlag, hooks);
            if (withItems) {
                if (yield()) {
                    stopped = true;
                    break;
                }
                count += CheckAssVouch(sys, kind, startFlag, hooks);
            }
        }
        total += count;
        // Single-check steps are marked even when the stop came during their check.
        const bool single = st.checks.size() == 1 && !st.checks.first().first;
        // A stopped check just returns early with its count, so the flag has to be read again
        // here. Otherwise a step of several checks that was cut short in its last one would be
        // reported as done.
        if (!stopped && gbDzStop() && !single)
            stopped = true;
        if (!stopped || single) {
            if (hooks.stepDone)
                hooks.stepDone(st.index, count == 0);
        }
        // A single-check step arrives here with stopped still false, so the flag is tested once
        // more to end the run.
        if (stopped || gbDzStop()) {
            stopped = true;
            break;
        }
    }
    if (hooks.label1)
        hooks.label1(stopped ? QStringLiteral("期初对账中断！") : QStringLiteral("期初对账完毕！"));
    if (hooks.label2)
        hooks.label2(QString());
    return total == 0;
}

} // namespace gl::opening

/*
 * Binds the ledger check to a logged-in session by turning the session's settings into engine
 * options and building the engine from them. The plain settings are copied when dzOptions runs,
 * while the month and key texts are callbacks that query the session at each call. They hold a
 * bare pointer to it, so the session has to outlive the engine and any copy of the options.
 */
#include "DzSession.h"

#include "platform/session/SysObject.h"

namespace gl::periodend {

namespace {

QString shortOr(const QString& shortName, const QString& name) { return shortName.isEmpty() ? name : shortName; }

} // namespace

DzOptions dzOptions(SysObject& sys)
{
    DzOptions o;
    o.qtyDecimals = sys.AccInfo().QtyDecimals;
    o.cusDisplay = sys.AccInfo().CusDisplay;
    o.venDisplay = sys.AccInfo().VenDisplay;
    // True only in the year the ledger was started, and only when it started after period 1. A
    // start in period 4 of 2023 gives true for a 2023 login and false for a 2024 login.
    o.openingFromClosing = sys.StartInfo().Year == sys.LoginInfo().Year && sys.StartInfo().Period != 1;
    SysObject* s = &sys;
    // Periods are numbered from 1 here but the list is indexed from 0, so period 1 reads entry 0.
    o.monthText = [s](int p) { return s->Periods().MonthText(p - 1); };
    o.keyText = [s](const QString& kind, const DzKey& k) {
        const auto dept = [&] {
            DeptRec r;
            s->GetDept(k.text(DzKey::Dept), r);
            return r.Name;
        };
        const auto person = [&] {
            PersonRec r;
            s->GetPerson(k.text(DzKey::Person), r);
            return r.Name;
        };
        const auto item = [&] {
            ItemRec r;
            s->GetItem(k.text(DzKey::ItemClass), k.text(DzKey::Item), r);
            return r.Name;
        };
        // The customer's and supplier's full name, or (short = true) their short name.
        const auto cus = [&](bool shortName) {
            CusRec r;
            s->GetCus(k.text(DzKey::Cus), r);
            return shortName ? shortOr(r.AbbName, r.Name) : r.Name;
        };
        const auto ven = [&](bool shortName) {
            VenRec r;
            s->GetVen(k.text(DzKey::Sup), r);
            return shortName ? shortOr(r.AbbName, r.Name) : r.Name;
        };
        // Only the lookups named by the matching branch run. Kind F, for example, gives the
        // customer's short name, "_" and the department name. A kind without a branch leaves the
        // list empty and gives an empty text.
        QStringList parts;
        if (kind == QLatin1String("A")) parts << dept() << person();
        else if (kind == QLatin1String("B")) parts << cus(false);
        else if (kind == QLatin1String("C")) parts << ven(false);
        else if (kind == QLatin1String("D")) parts << dept();
        else if (kind == QLatin1String("E")) parts << item();
        else if (kind == QLatin1String("F")) parts << cus(true) << dept();
        else if (kind == QLatin1String("G")) parts << ven(true) << dept();
        else if (kind == QLatin1String("H")) parts << dept() << item();
        else if (kind == QLatin1String("I")) parts << cus(true) << item();
        else if (kind == QLatin1String("J")) parts << ven(true) << item();
        else if (kind == QLatin1String("AD")) parts << dept() << person() << item();
        else if (kind == QLatin1String("CUD")) parts << dept() << cus(false) << item();
        else if (kind == QLatin1String("CPD")) parts << dept() << ven(true) << item();
        return parts.join(QLatin1Char('_'));
    };
    return o;
}

std::unique_ptr<DzEngine> makeDzEngine(SysObject& sys)
{
    return std::make_unique<DzEngine>(sys.AccConn(), dzOptions(sys));
}

} // namespace gl::periodend

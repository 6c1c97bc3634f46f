/*
 * Turns the auxiliary-item settings of an account into one combination number, and the item codes
 * of a transfer row into the text shown for them. correspondAuxText loads the account, asks
 * correspondAuxKind which combination applies and resolves just the codes that combination uses.
 * Nothing is kept between calls.
 */
#include "CorrespondAux.h"

#include "platform/session/SysObject.h"

namespace gl::transfer {

// Position 5 is reached through the default, so an index outside 0 to 5 also reads the project
// code, whereas set ignores such an index.
QString CorrespondKeys::at(int i) const
{
    switch (i) {
    case 0: return person;
    case 1: return cus;
    case 2: return sup;
    case 3: return dept;
    case 4: return itemClass;
    default: return item;
    }
}

void CorrespondKeys::set(int i, const QString& v)
{
    QString* f[6] = {&person, &cus, &sup, &dept, &itemClass, &item};
    if (i >= 0 && i < 6) *f[i] = v;
}

// The order of the tests decides the result. An account with IsDept and IsCus but no project class
// falls past the single-item tests and gives 9 when IsCusDept is set; with neither IsCusDept nor
// IsVenDept it gives 8.
int correspondAuxKind(const KmPro& km, int previous)
{
    if (!km.IsAss) return 0;
    if (km.IsPerson) return 1;
    if (km.IsCusOnly) return 2;
    if (km.IsVenOnly) return 3;
    if (km.IsDept && !km.IsCus && !km.IsVen && !km.IsPerson && km.ItemClass2.isEmpty()) return 4;
    if (!km.IsDept && !km.IsCus && !km.IsVen && !km.IsPerson && !km.ItemClass2.isEmpty()) return 5;
    if (!km.CusItemClass.isEmpty()) return 6;
    if (!km.VenItemClass.isEmpty()) return 7;
    if (km.IsDept && !km.ItemClass.isEmpty()) return 8;
    if (km.IsCusDept) return 9;
    if (km.IsVenDept) return 10;
    if (km.IsDept) return 8;
    if (km.IsVen) return 7;
    if (km.IsCus) return 6;
    return previous;
}

QString correspondAuxText(SysObject& sys, const QString& code, const CorrespondKeys& k)
{
    KmPro km;
    sys.GetKmPro(code, km);
    if (!km.IsAss) return {};
    // An empty code gives an empty part without a lookup, and join then drops the comma.
    auto person = [&] { return k.person.isEmpty() ? QString() : sys.ResolvePerson(k.person, 1); };
    auto cus = [&] { return k.cus.isEmpty() ? QString() : sys.ResolveCus(k.cus, 1); };
    auto sup = [&] { return k.sup.isEmpty() ? QString() : sys.ResolveVen(k.sup, 1); };
    auto dept = [&] { return k.dept.isEmpty() ? QString() : sys.ResolveDept(k.dept, 1); };
    auto item = [&] { return k.itemClass.isEmpty() || k.item.isEmpty() ? QString() : sys.ResolveItem(k.itemClass, k.item, 1); };
    // The comma stands only between two parts that are both shown.
    auto join = [](const QString& a, const QString& b) { return a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char(',') + b; };
    switch (correspondAuxKind(km)) {
    // Kind 1 also covers person with project; ItemClass tells the two apart.
    case 1: return km.ItemClass.isEmpty() ? person() : join(person(), item());
    case 2: return cus();
    case 3: return sup();
    case 4: return dept();
    case 5: return item();
    case 6: return join(cus(), item());
    case 7: return join(sup(), item());
    case 8: return join(dept(), item());
    case 9: return join(cus(), dept());
    case 10: return join(sup(), dept());
    default: return {};
    }
}

QStringList correspondListHeaders()
{
    return QStringLiteral("编号|凭证类别|摘要|转出科目编码|转出科目名称|转出辅助项|转入科目编码|转入科目名称|转入辅助项|附单据数|是否结转|系数|"
                          "person_id|cus_id|sup_id|dept_id|item_class|item_id|personid|cusid|supid|deptid|itemclass|itemid|IS_1")
        .split(QLatin1Char('|'));
}

} // namespace gl::transfer

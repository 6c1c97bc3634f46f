#include "books/deptproj/DeptProjLayout.h"

#include "books/deptproj/mdlXmZ.h"
#include "platform/session/SysObject.h"

namespace gl::books::deptproj {

BookLayout MxzLedgerLayout(int year, const QList<MxzKeyCol>& keys, PageStyle style, bool digest2)
{
    constexpr int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080;
    const QString y = QString::number(year) + QStringLiteral("年");
    BookLayout l;
    l.fixedCols = 4;
    l.add(QStringLiteral("iperiod"), QString(), QString(), 0, right, 10);
    l.add(QStringLiteral("month"), y, QStringLiteral("月"), 400, left, 10);
    l.add(QStringLiteral("day"), y, QStringLiteral("日"), 400, left, 10);
    l.add(QStringLiteral("voucher"), QString(), QStringLiteral("凭证号数"), 1200, left, 10);
    l.add(QStringLiteral("ccode"), QString(), QStringLiteral("科目编码"), 1200, left, 10);
    l.add(QStringLiteral("ccode_name"), QString(), QStringLiteral("科目名称"), 1800, left, 10);
    l.add(QStringLiteral("ccode_engl"), QString(), QStringLiteral("科目名称"), 0, left, 10);
    for (const MxzKeyCol& k : keys) l.add(k.name, QString(), k.caption, k.width, left, 10);
    l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2600, left, 10);
    if (digest2) l.add(QStringLiteral("digest2"), QString(), QStringLiteral("摘要"), 0, left, 10);
    AddMxzValueCols(l, style);
    return l;
}

void ShowEnglishNames(BookLayout& l, int cn, int en)
{
    if (cn < 0 || en < 0 || cn >= l.count() || en >= l.count() || l.columns[cn].width <= 0) return;
    l.columns[en].width = l.columns[cn].width;
    l.columns[cn].width = 0;
}

QList<int> SwapNameWidths(QList<int> widths, int cn, int en)
{
    if (cn >= 0 && en >= 0 && cn < widths.size() && en < widths.size()) widths.swapItemsAt(cn, en);
    return widths;
}

void MxzAccountHead(SysObject& sys, const QString& code, QMap<QString, QString>& h)
{
    if (!code.isEmpty()) {
        KmPro k;
        sys.GetKmPro(code, k);
        h.insert(QStringLiteral("Km"), QStringLiteral("科目：") + code + QLatin1Char(' ') + k.Name);
        if (!k.Unit.isEmpty()) h.insert(QStringLiteral("SL"), QStringLiteral("数量单位：") + k.Unit);
        if (!k.CurName.isEmpty()) h.insert(QStringLiteral("WB"), QStringLiteral("币种：") + k.CurName);
    }
    h.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
}

} // namespace gl::books::deptproj

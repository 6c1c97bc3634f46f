/*
 * Builds the parts that the department and project ledger windows have in common: the column
 * layout, the switch between Chinese and English account names, the print head, the wait label and
 * the toolbar. The layout holds both name columns from the start, one at width 0, so switching
 * languages moves a width and leaves column positions alone. The wait label is reached through the
 * callback put into the fill's BookStop, not by a direct call. Toolbars are picked by caption out
 * of one table and then adjusted per family.
 */
#include "books/deptproj/DeptProjLayout.h"

#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookWindow.h"
#include "platform/session/SysObject.h"

#include <QLabel>
#include <QPointer>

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
    // Seven columns come before the keys, so the first key is column 7 and the digest is column 7
    // plus the number of keys: with two keys, column 9.
    for (const MxzKeyCol& k : keys) l.add(k.name, QString(), k.caption, k.width, left, 10);
    l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2600, left, 10);
    if (digest2) l.add(QStringLiteral("digest2"), QString(), QStringLiteral("摘要"), 0, left, 10);
    AddMxzValueCols(l, style);
    return l;
}

void ShowEnglishNames(BookLayout& l, int cn, int en)
{
    // A Chinese column of width 0 means the switch was already made. Widths 1800/0 become 0/1800;
    // without this test a second call would copy the 0 across and hide both names.
    if (cn < 0 || en < 0 || cn >= l.count() || en >= l.count() || l.columns[cn].width <= 0) return;
    l.columns[en].width = l.columns[cn].width;
    l.columns[cn].width = 0;
}

QList<int> SwapNameWidths(QList<int> widths, int cn, int en)
{
    // Swapping twice gives the first order back, so the same call serves both directions. An index
    // outside the list leaves the widths as they came.
    if (cn >= 0 && en >= 0 && cn < widths.size() && en < widths.size()) widths.swapItemsAt(cn, en);
    return widths;
}

void MxzAccountHead(SysObject& sys, const QString& code, QMap<QString, QString>& h)
{
    // With no account, only the currency name "BB" is put in; entries already in h under other
    // keys stay.
    if (!code.isEmpty()) {
        KmPro k;
        sys.GetKmPro(code, k);
        h.insert(QStringLiteral("Km"), QStringLiteral("科目：") + code + QLatin1Char(' ') + k.Name);
        if (!k.Unit.isEmpty()) h.insert(QStringLiteral("SL"), QStringLiteral("数量单位：") + k.Unit);
        if (!k.CurName.isEmpty()) h.insert(QStringLiteral("WB"), QStringLiteral("币种：") + k.CurName);
    }
    h.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
}

QLabel* WaitLabel(QWidget* owner, BookStop& stop)
{
    auto* l = new QLabel(owner);
    l->setObjectName(QStringLiteral("lblMsg"));
    l->hide();
    // The callback lives in stop and may be called after the label is gone; the QPointer then
    // reads null and the text is dropped.
    QPointer<QLabel> guard(l);
    stop.message = [guard](const QString& text) {
        if (!guard) return;
        guard->setText(text);
        guard->show();
        // repaint() draws at once, so the text shows even while a fill keeps the event loop from
        // running.
        guard->repaint();
    };
    return l;
}

void HideWaitLabel(QLabel* label)
{
    if (!label) return;
    label->clear();
    label->hide();
}

QList<BookTool> DeptProjTools(const QString& own, ToolFamily family)
{
    static const BookToolButton buttons[] = {
        {"设置", "rSetup", "打印设置", 263},      {"打印", "rPrint", "打印", 141},        {"预览", "rPreview", "打印预览", 140},
        {"输出", "rDataOut", "数据输出", 235},    {"查询", "rSearch", "查询", 122},       {"定位", "rFind", "定位", 146},
        {"摘要", "rDigestOpt", "摘要选择", 101},  {"转换", "rCode", "中英文科目转换", 252}, {"锁定", "rLock", "锁定摘要列", 250},
        {"还原", "rRestore", "还原默认列宽", 248}, {"明细", "rDrillMXZ", "联查明细账", 236}, {"累计", "rView2", "累计", 251},
        {"列示", "rList", "列示项目信息", 102},   {"详细", "rDetail1", "详细信息", 126},  {"凭证", "rDrillPZ", "联查凭证", 237},
        {"总账", "rDrillZZ", "联查总账", 176},    {"帮助", "rHelp", "帮助", 125},         {"退出", "rExit", "退出", 118},
    };
    QList<BookTool> out = bookToolRow(QStringLiteral("设置 打印 预览 输出 | ") + own + QStringLiteral(" | 帮助 退出"), buttons);
    // The tips are changed in the returned list, so the shared static table stays the same for the
    // next window.
    for (BookTool& t : out) {
        if (t.command == QLatin1String("rDrillMXZ") && family != ToolFamily::Project) t.tip = QStringLiteral("联查明细帐");
        if (t.command == QLatin1String("rView2") && family == ToolFamily::DepartmentByAccount) t.tip = QStringLiteral("累计发生额");
    }
    return out;
}

} // namespace gl::books::deptproj

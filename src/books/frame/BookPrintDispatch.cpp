/*
 * Turns a book key, a page style and a snapshot of the calling window into one print job. The key
 * decides everything: the format key, the head columns, the head texts and the grid to print are
 * each chosen by their own function, and PrintZzBook gathers the results and passes them to
 * RunBookPrint. The functions keep no state of their own apart from a constant key table, so a new
 * key has to be considered in each of them; one they do not know falls through to the general
 * layout and the grid KvgridSP1.
 */
#include "books/frame/BookPrintDispatch.h"

#include "books/frame/BookPrintOut.h"
#include "books/frame/BookStyle.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QApplication>

namespace gl::books {

namespace {

// base is the format key without its style part. suffix tells whether the page style is appended;
// where it is false, the four styles share one format.
struct KeyInfo {
    QString base;
    bool suffix;
};

const QMap<QString, KeyInfo>& keyTable()
{
    // Built once, at the first call, and constant afterwards. Several book keys map to one base on
    // purpose of sharing: BmKmZZ and BmBmZZ in the same style use the same format and therefore
    // the same page set-up.
    static const QMap<QString, KeyInfo> t = [] {
        QMap<QString, KeyInfo> m;
        for (const char* k : {"BmKmZZ", "BmBmZZ", "BmSLZZ"}) m.insert(QLatin1String(k), {QStringLiteral("GLBmZZ"), true});
        for (const char* k : {"BmKmMxz", "BmBmMxz", "BmSLMxz"}) m.insert(QLatin1String(k), {QStringLiteral("GLBmMxz"), true});
        for (const char* k : {"XmKmZZ", "XmXmZZ", "XmKmYE", "XmSLZZ", "XmBmZZ", "XmFLZZ1", "XmFLZZ2"})
            m.insert(QLatin1String(k), {QStringLiteral("GLXmZZ"), true});
        for (const char* k : {"XmKmMxz", "XmXmMxz", "XmSLMxz", "XmBmMxz", "XmFLMxz", "ZYHZ", "LTDZ_T", "LTDZ_L"})
            m.insert(QLatin1String(k), {QStringLiteral("GLXmMxz"), true});
        m.insert(QStringLiteral("CashMdy"), {QStringLiteral("GLCashMdy"), true});
        for (const char* k : {"GrYebKm", "GrYebBm", "GrYebSl", "GrYebGr"}) m.insert(QLatin1String(k), {QStringLiteral("GLGrYeb"), true});
        for (const char* k : {"GrMxzKm", "GrMxzBm", "GrMxzSl", "GrMxzGr"}) m.insert(QLatin1String(k), {QStringLiteral("GLGrMxz"), true});
        m.insert(QStringLiteral("ViewItem"), {QStringLiteral("GLXmMxzJe"), false});
        m.insert(QStringLiteral("ItemZC"), {QStringLiteral("GLXmMxzJe"), false});
        m.insert(QStringLiteral("BmSZ"), {QStringLiteral("GLBmSz"), false});
        m.insert(QStringLiteral("XmTJ"), {QStringLiteral("GLXmTj"), false});
        m.insert(QStringLiteral("XJLLTJB"), {QStringLiteral("GLXJLLTJ"), true});
        m.insert(QStringLiteral("XJLLMXB"), {QStringLiteral("GLXJLLMX"), true});
        return m;
    }();
    return t;
}

// Matches the GrYeb and GrMxz keys by the letters "Gr", case-sensitively. A new key containing
// them would get the personal head columns, labels and grid.
bool personal(const QString& key) { return key.contains(QLatin1String("Gr")); }
bool in(const QString& key, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// The return value of GetDept is not looked at: the caption gets whatever name the record holds
// after the call.
QString deptName(SysObject& sys, const QString& code)
{
    DeptRec d;
    sys.GetDept(code, d);
    return d.Name;
}

QString itemName(SysObject& sys, const QString& cls, const QString& code)
{
    ItemRec r;
    sys.GetItem(cls, code, r);
    return r.Name;
}

} // namespace

QString ZzFormatKey(const QString& key, const QString& style)
{
    // A key missing from the table serves as its own base and takes the style suffix. "ViewItem"
    // gives "GLXmMxzJe" in every style, while "BmKmZZ" gives "GLBmZZ" plus the suffix of the
    // style.
    const KeyInfo k = keyTable().value(key, {key, true});
    return k.suffix ? k.base + pageStyleSuffix(style) : k.base;
}

// These names must agree, letter case included, with the keys ZzHeadRow fills in: the head is
// written by looking up each listed column, so a text under another spelling would not be printed.
// That is why the two XJLL keys say "header" in lower case here and there.
QStringList ZzHeadColumns(const QString& key)
{
    const QString h = QStringLiteral("Header"), m = QStringLiteral("Month");
    if (in(key, {"BmSZ", "XmTJ"})) return {h, m};
    if (key == QLatin1String("ZYHZ")) return {h, m, QStringLiteral("KM"), QStringLiteral("BM")};
    if (in(key, {"LTDZ_T", "LTDZ_L"})) return {h, m, QStringLiteral("KM")};
    if (key == QLatin1String("CashMdy")) return {h};
    if (key == QLatin1String("XJLLTJB")) return {QStringLiteral("header"), QStringLiteral("MonDate"), QStringLiteral("XMFL")};
    if (key == QLatin1String("XJLLMXB")) return {QStringLiteral("header"), QStringLiteral("MonDate")};
    if (in(key, {"ViewItem", "ItemZC"})) return {h, m, QStringLiteral("DW")};
    if (personal(key))
        return {h, m, QStringLiteral("Bm"), QStringLiteral("Gr"), QStringLiteral("Km"), QStringLiteral("SL"), QStringLiteral("WB"),
                QStringLiteral("BB")};
    return generalHeadColumns();
}

// The special layouts come first and return with label texts only. The rest share the general
// layout, whose Bm, Km and Gr columns hold different facts from key to key: Km, for example,
// carries the department for BmBmZZ and the item for XmXmZZ. A column that is left out of the map
// differs from one set to an empty text only until the table is written.
QMap<QString, QString> ZzHeadRow(SysObject& sys, const QString& key, const ZzBookWindow& w, const QString& style,
                                 const ZzBookArgs& a)
{
    QMap<QString, QString> r;
    if (in(key, {"BmSZ", "XmTJ"})) {
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblHead"));
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lblDate"));
        return r;
    }
    if (key == QLatin1String("ZYHZ")) {
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblHead"));
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lblMonth"));
        r[QStringLiteral("KM")] = w.label(QStringLiteral("lblKm"));
        QStringList bm;
        // Only the visible labels are joined, in this order and with one space between them; if
        // none is visible, BM stays out of the row.
        for (const char* l : {"lblBm", "lblXm", "lblGR", "lblKH", "lblGYS"})
            if (w.visible(QLatin1String(l))) bm << w.label(QLatin1String(l));
        if (!bm.isEmpty()) r[QStringLiteral("BM")] = bm.join(QLatin1Char(' ')).trimmed();
        return r;
    }
    if (in(key, {"LTDZ_T", "LTDZ_L"})) {
        const QString p = key == QLatin1String("LTDZ_T") ? QStringLiteral("Tong") : QStringLiteral("Ling");
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lbl") + p + QStringLiteral("Head"));
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lbl") + p + QStringLiteral("Month"));
        r[QStringLiteral("KM")] = w.label(QStringLiteral("lbl") + p + QStringLiteral("Km"));
        return r;
    }
    if (key == QLatin1String("CashMdy")) {
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblVouch"));
        return r;
    }
    if (key == QLatin1String("XJLLTJB") || key == QLatin1String("XJLLMXB")) {
        r[QStringLiteral("header")] = w.label(QStringLiteral("lblheader"));
        r[QStringLiteral("MonDate")] = w.label(QStringLiteral("lblDate"));
        if (key == QLatin1String("XJLLTJB")) r[QStringLiteral("XMFL")] = w.label(QStringLiteral("lblXmItem"));
        return r;
    }
    if (in(key, {"ViewItem", "ItemZC"})) {
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblHead"));
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lblDate"));
        r[QStringLiteral("DW")] = w.label(QStringLiteral("lblDW"));
        return r;
    }
    // General layouts.
    const bool gr = personal(key);
    // Personal windows name their labels differently: lblheader and lblDate in place of lblHead
    // and lblMonth.
    if (gr) {
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lblDate"));
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblheader"));
    } else {
        r[QStringLiteral("Header")] = w.label(QStringLiteral("lblHead"));
        r[QStringLiteral("Month")] = w.label(QStringLiteral("lblMonth"));
    }
    // The default text for Km; the branches below replace it where the book is not headed by an
    // account.
    const QString km = QStringLiteral("科目：") + KmPrnCaption(sys, a.account);
    const QString bmKey = QStringLiteral("Bm"), kmKey = QStringLiteral("Km"), grKey = QStringLiteral("Gr");
    if (in(key, {"BmKmZZ", "BmKmMxz"})) {
        // a.dept means different things by key. It is printed as given here and for the XmFL and
        // Gr keys, but is a code to be looked up for the BmBm, BmSL, XmXm and XmKmYE keys.
        r[bmKey] = a.dept;
        r[kmKey] = km;
    } else if (in(key, {"BmBmZZ", "BmBmMxz"})) {
        r[bmKey] = QString();
        r[kmKey] = QStringLiteral("部门：") + deptName(sys, a.dept);
    } else if (in(key, {"BmSLZZ", "BmSLMxz"})) {
        if (!a.dept.isEmpty()) r[bmKey] = QStringLiteral("部门：") + deptName(sys, a.dept);
        r[kmKey] = km;
        // Blanks the month taken from the window above; the matching Mxz key keeps it.
        if (key == QLatin1String("BmSLZZ")) r[QStringLiteral("Month")] = QString();
    } else if (in(key, {"XmXmZZ", "XmXmMxz"})) {
        if (!a.dept.isEmpty()) r[bmKey] = QStringLiteral("部门：") + deptName(sys, a.dept);
        r[kmKey] = QStringLiteral("项目：") + itemName(sys, a.itemClass, a.item);
    } else if (in(key, {"XmSLZZ", "XmSLMxz"})) {
        r[bmKey] = QStringLiteral("项目：") + itemName(sys, a.itemClass, a.item);
        r[kmKey] = km;
        if (key == QLatin1String("XmSLZZ")) r[QStringLiteral("Month")] = QString();
    } else if (key == QLatin1String("XmKmYE")) {
        r[kmKey] = a.dept.isEmpty() ? QString() : QStringLiteral("部门：") + deptName(sys, a.dept);
    } else if (in(key, {"XmFLZZ2", "XmFLMxz"})) {
        r[bmKey] = QStringLiteral("分类：") + a.dept;
        r[kmKey] = km;
    } else if (in(key, {"GrYebBm", "GrMxzBm"})) {
        r[grKey] = a.dept.isEmpty() ? QString() : QStringLiteral("部门：") + a.dept;
        r[kmKey] = km;
    } else if (in(key, {"GrYebSl", "GrMxzSl"})) {
        r[bmKey] = QStringLiteral("部门：") + a.dept;
        r[grKey] = QStringLiteral("个人：") + a.extra;
        r[kmKey] = km;
    } else if (in(key, {"GrYebGr", "GrMxzGr"})) {
        r[grKey] = QStringLiteral("部门：") + a.dept;
        r[kmKey] = QStringLiteral("个人：") + a.extra;
    } else {
        // Reached by the keys with no branch of their own, such as XmKmZZ, XmBmMxz and GrYebKm:
        // the account alone heads the page.
        r[bmKey] = QString();
        if (gr) r[grKey] = QString();
        r[kmKey] = km;
    }
    QString sl, wb;
    // In these two windows the quantity and currency texts stay empty whatever their labels show.
    if (w.name != QLatin1String("frmGrGrmx") && w.name != QLatin1String("frmGrGrYe")) {
        if (w.visible(QStringLiteral("lblSl"))) sl = w.label(QStringLiteral("lblSl"));
        if (w.visible(QStringLiteral("lblWb"))) wb = w.label(QStringLiteral("lblWb"));
    }
    // The style has the last word over the visible labels: an amount style drops both texts, the
    // quantity style keeps SL, the currency style keeps WB, and any other text keeps both.
    const QString s = style.trimmed();
    if (s == QStringLiteral("金额式")) sl.clear(), wb.clear();
    else if (s == QStringLiteral("数量金额式")) wb.clear();
    else if (s == QStringLiteral("外币金额式")) sl.clear();
    r[QStringLiteral("SL")] = sl;
    r[QStringLiteral("WB")] = wb;
    r[QStringLiteral("BB")] = QStringLiteral("本币名称：") + sys.AccInfo().CurName;
    return r;
}

ZzGridBinding ZzBindGrid(const QString& key, const ZzBookWindow& w, const ZzBookArgs& a)
{
    ZzGridBinding b;
    auto rule = [&](const QString& grid) {
        // A grid name the window did not supply gives a null grid. Without lastRepeat the fixed
        // columns are repeated, as a zero-based last index: 3 fixed columns give 2, while 0 or an
        // unknown grid gives 0 instead of -1.
        b.grid = w.grids.value(grid);
        b.repeatEnd = a.lastRepeat ? *a.lastRepeat : std::max(0, w.fixedCols.value(grid) - 1);
    };
    if (key == QLatin1String("BmSZ")) {
        // The tab caption picks the grid and header with the same number; any caption but these
        // two, "全部" included, takes number 0. lastRepeat is not consulted for this key.
        int n = 0;
        if (w.ssTabCaption == QStringLiteral("收入科目")) n = 1;
        else if (w.ssTabCaption == QStringLiteral("费用科目")) n = 2;
        b.grid = w.grids.value(QStringLiteral("MsGrid1_%1").arg(n));
        b.header = w.headers.value(QStringLiteral("Header_%1").arg(n));
        b.repeatEnd = 1;
    } else if (key == QLatin1String("XmTJ")) {
        b.grid = w.grids.value(QStringLiteral("GrdXMTJ"));
        b.header = w.headers.value(QStringLiteral("Header"));
        b.repeatEnd = w.bBmXm ? 1 : 0;
    } else if (key == QLatin1String("CashMdy")) {
        b.grid = w.grids.value(QStringLiteral("VouchGrid"));
        b.repeatEnd = a.lastRepeat.value_or(0);
    } else if (in(key, {"XmBmZZ", "XmBmMxz"}) && w.kvgridSP2Visible) {
        // With KvgridSP2 hidden, these two keys fall through to KvgridSP1 at the end.
        rule(QStringLiteral("KvgridSP2"));
    } else if (personal(key) || in(key, {"XJLLTJB", "XJLLMXB"})) {
        rule(QStringLiteral("kvGrdDis"));
    } else if (key == QLatin1String("LTDZ_T") || key == QLatin1String("LTDZ_L")) {
        // The sheet's grids keep their two title rows in the header, not among their rows.
        rule(key == QLatin1String("LTDZ_T") ? QStringLiteral("GridTong") : QStringLiteral("GridLing"));
        b.header = w.headers.value(QStringLiteral("Header"));
    } else {
        rule(QStringLiteral("KvgridSP1"));
    }
    return b;
}

// Collects the parts in the job and runs it. The format key must be known before the template
// lookup, which goes by it, and RunBookPrint later reads the paper and margins under the same key.
bool PrintZzBook(print::RTPrn& ctl, SysObject& sys, const QString& key, const ZzBookWindow& w, const QString& style,
                 int action, const ZzBookArgs& args)
{
    BookPrintJob job;
    job.tableKey = key;
    job.formatKey = ZzFormatKey(key, style);
    job.headColumns = ZzHeadColumns(key);
    job.head = ZzHeadRow(sys, key, w, style, args);
    job.tail = bookTailValues(&sys);
    QStringList tpl{QString(), QString(), QString()};
    // Entry 1 names the head template and entry 2 the tail template. One filled name is enough for
    // both to be taken over, the other then staying blank; with both blank the job gets none from
    // here, and RunBookPrint finds them through bookTemplateNames.
    if (bookPrintEnv().getPrintTemplate) bookPrintEnv().getPrintTemplate(job.formatKey, tpl);
    // A row of the account set that names no template leaves the program's own in force.
    if (!tpl.value(1).trimmed().isEmpty() || !tpl.value(2).trimmed().isEmpty()) job.templates = {tpl.value(1), tpl.value(2)};
    const ZzGridBinding b = ZzBindGrid(key, w, args);
    job.grid = b.grid;
    job.header = b.header;
    job.repeatEnd = b.repeatEnd;
    // The XJLL keys hold their title under "header", the others under "Header"; QMap keys are
    // case-sensitive, hence the second lookup.
    job.docName = job.head.value(QStringLiteral("Header"), job.head.value(QStringLiteral("header")));
    const long rc = RunBookPrint(ctl, job, action == 1 ? BookPreview : action == 2 ? BookPrinter : BookPrepareOnly);
    // Nothing was printed for a prepared control, so there is no result to report and rc is
    // ignored.
    if (action != 1 && action != 2) return true;
    if (rc != 0) {
        ShowPrintError(rc, action == 1 ? 2 : 1);
        return false;
    }
    return true;
}

void ZzPageSetup(print::RTPrn& ctl, const QString& key, const QString& style)
{
    // Uses the format key PrintZzBook would use for the same key and style, so a set-up made here
    // belongs to the format that is printed.
    BookPageSetup(ZzFormatKey(key, style), ctl);
}

// gradeLens holds cumulative code lengths, not the width of each grade. With {4, 6} the code
// "100201" matches index 1, and the caption joins the names of "1002" and "100201", followed by
// "(100201)".
QString KmPrnCaption(const QString& code, const QList<int>& gradeLens, const std::function<QString(const QString&)>& nameOf)
{
    const QString c = code.trimmed();
    // Stays -1 when the code length fits no grade; the loop over the names then does not run and
    // the caption is just the code in brackets.
    int g = -1;
    for (int i = 0; i < gradeLens.size(); ++i)
        if (gradeLens[i] == c.size()) {
            g = i;
            break;
        }
    QStringList names;
    for (int j = 0; j <= g; ++j) names << nameOf(c.left(gradeLens[j])).trimmed();
    const QString full = names.join(QLatin1Char('/')) + QLatin1Char('(') + code + QLatin1Char(')');
    // The limit counts bytes, not characters, so names in Chinese reach it sooner than their
    // length suggests.
    if (SysObject::ByteLen(full) < 90) return full;
    return nameOf(c.left(gradeLens.value(0))).trimmed() + QStringLiteral("/.../") + nameOf(c).trimmed() + QLatin1Char('(') + code
        + QLatin1Char(')');
}

QString KmPrnCaption(SysObject& sys, const QString& code)
{
    QList<int> lens;
    // GradeLen is asked by zero-based grade, so lens[0] belongs to the first grade, as the
    // shortened caption expects.
    for (int i = 0; i < sys.MaxGrade(); ++i) lens << sys.GradeLen(i);
    return KmPrnCaption(code, lens, [&sys](const QString& c) { return sys.KmName(c); });
}

} // namespace gl::books

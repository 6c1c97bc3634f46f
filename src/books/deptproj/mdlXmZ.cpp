/*
 * Reads and writes the project-class data that the department and project books share, and builds
 * SQL and columns common to them. Lookups of projects and categories first ask XmIsInventory: the
 * inventory class is read here from the inventory tables, other classes are passed to the session
 * object, so a caller hands over the class code and need not tell the two apart. Nothing
 * changeable is kept between calls. What lasts is in the database, such as the column widths that
 * SaveMyOutput stores and HasMyOutput later tests.
 */
#include "books/deptproj/mdlXmZ.h"

#include "books/frame/QuickSeek.h"
#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

namespace gl::books::deptproj {

// The class's own code and name fields are left out of the list. Both sides are lowered in the
// query, so a stored field name that differs only in case is still recognised.
QList<XmListCol> GetXmListCols(SysObject& sys, const QString& itemClass)
{
    const bool inventory = XmIsInventory(itemClass);
    const QString code = inventory ? QStringLiteral("cInvCode") : QStringLiteral("citemcode");
    const QString name = inventory ? QStringLiteral("cInvName") : QStringLiteral("citemname");
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ctext, cfield_name, ilength, iType, bSum, ctype FROM fitemstructure WHERE citem_class = ? AND isubitem = 0"
                       " AND blist = 1 AND lower(cfield_name) <> lower(?) AND lower(cfield_name) <> lower(?) ORDER BY citem_sqr"),
        {itemClass, code, name});
    QList<XmListCol> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        XmListCol c;
        c.caption = rs.str(QStringLiteral("ctext"));
        c.field = rs.str(QStringLiteral("cfield_name"));
        c.length = rs.integer(QStringLiteral("ilength"));
        c.type = rs.integer(QStringLiteral("iType"));
        c.logical = rs.str(QStringLiteral("ctype")).trimmed() == QStringLiteral("逻辑");
        // A logical column is never summed, even when bSum is set, because its cells are yes/no
        // values and not figures.
        c.summed = rs.integer(QStringLiteral("bSum")) != 0 && !c.logical;
        out << c;
    }
    return out;
}

// Blanks and case are ignored, so " CH " counts as the inventory class too. The functions here
// that branch on the class rely on this one test, which keeps them in agreement.
bool XmIsInventory(const QString& itemClass) { return itemClass.trimmed().compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0; }

// The session's record is read first for the inventory class as well, so an unknown class fails
// the same way for both kinds. Only the table and column names are then replaced; the other fields
// stay as the session gave them.
bool XmGetItemClass(SysObject& sys, const QString& itemClass, ItemClassRec& out)
{
    if (!sys.GetItemClass(itemClass, out)) return false;
    if (XmIsInventory(itemClass)) {
        out.ItemTable = QStringLiteral("Inventory");
        out.CatTable = QStringLiteral("InventoryClass");
        out.CodeField = QStringLiteral("cInvCode");
        out.NameField = QStringLiteral("cInvName");
        out.CatField = QStringLiteral("cInvCCode");
    }
    return true;
}

QString XmCatCodeField(const QString& itemClass) { return XmIsInventory(itemClass) ? QStringLiteral("cInvCCode") : QStringLiteral("citemccode"); }

QString XmCatNameField(const QString& itemClass) { return XmIsInventory(itemClass) ? QStringLiteral("cInvCName") : QStringLiteral("citemcname"); }

namespace {

// The code in table of the row whose code, else whose only row whose name, is text.
QString xmResolveIn(DbConnection& db, const QString& table, const QString& code, const QString& name, const QString& text)
{
    // The code is tried before the name, so a text that is one row's code and another row's name
    // gives the first. A name shared by two rows resolves to "", since picking one of them would
    // be arbitrary.
    const QString t = text.trimmed();
    if (t.isEmpty() || !isDataTable(db, table)) return QString();
    for (const QString& col : {code, name}) {
        // Table and column names are put into the SQL text itself, so they must come from
        // constants as they do in the callers below. The user's text goes only into the parameter.
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(code, table, col), {t});
        if (!rs.Eof() && (col == code || rs.RecordCount() == 1)) return rs.value(0).toString().trimmed();
    }
    return QString();
}

} // namespace

bool XmGetItem(SysObject& sys, const QString& itemClass, const QString& code, ItemRec& out)
{
    if (!XmIsInventory(itemClass)) return sys.GetItem(itemClass, code, out);
    // The record is reset before anything is read, so after a false return it holds no values of
    // an earlier lookup.
    out = ItemRec();
    DbConnection& db = *sys.AccConn();
    // An account set without the table gives "not found" here instead of an SQL error.
    if (!isDataTable(db, QStringLiteral("Inventory"))) return false;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT cInvCode, cInvName FROM Inventory WHERE cInvCode = ?"), {code.trimmed()});
    if (rs.Eof()) return false;
    out.Code = rs.str(QStringLiteral("cInvCode")).trimmed();
    out.Name = rs.str(QStringLiteral("cInvName")).trimmed();
    out.Text = out.Code + QLatin1Char(' ') + out.Name;
    out.Found = true;
    return true;
}

// Both resolvers return the code as the archive stores it, whether the text was a code or a name,
// so the result can go straight to XmGetItem or XmItemCatText.
QString XmResolveItem(SysObject& sys, const QString& itemClass, const QString& text)
{
    if (!XmIsInventory(itemClass)) return sys.ResolveItem(itemClass, text, 0);
    return xmResolveIn(*sys.AccConn(), QStringLiteral("Inventory"), QStringLiteral("cInvCode"), QStringLiteral("cInvName"), text);
}

QString XmResolveItemCat(SysObject& sys, const QString& itemClass, const QString& text)
{
    if (!XmIsInventory(itemClass)) return sys.ResolveItemCat(itemClass, text, 0);
    return xmResolveIn(*sys.AccConn(), QStringLiteral("InventoryClass"), QStringLiteral("cInvCCode"), QStringLiteral("cInvCName"), text);
}

QString XmItemCatText(SysObject& sys, const QString& itemClass, const QString& category)
{
    if (!XmIsInventory(itemClass)) return sys.ItemCatText(itemClass, category);
    DbConnection& db = *sys.AccConn();
    if (!isDataTable(db, QStringLiteral("InventoryClass"))) return QString();
    return db.scalar(QStringLiteral("SELECT cInvCName FROM InventoryClass WHERE cInvCCode = ?"), {category.trimmed()}).toString().trimmed();
}

// With 9 widths and 2 list columns, the widths at 0-4, 7 and 8 are kept, since the second loop
// starts at 2 + 5. The caller must pass the list count that the grid was laid out with, or the
// tail starts at the wrong column. Fewer than five columns are all kept.
QList<int> XmZzKeptWidths(const QList<int>& columnWidths, int listCount)
{
    QList<int> out;
    if (columnWidths.isEmpty()) return out;
    for (int i = 0; i < columnWidths.size() && i < 5; ++i) out << columnWidths[i];
    for (int i = listCount + 5; i < columnWidths.size(); ++i) out << columnWidths[i];
    return out;
}

// An unknown text makes indexOf return -1, which max raises to 0. The order of this list is the
// numbering stored in GL_myoutput, so reordering it would attach saved layouts to other styles.
int XmStyleIndex(const QString& styleText)
{
    static const QStringList styles = {QStringLiteral("金额式"), QStringLiteral("数量金额式"), QStringLiteral("外币金额式"),
                                       QStringLiteral("数量外币式")};
    return std::max<int>(0, int(styles.indexOf(styleText.trimmed())));
}

// Only the function id is filtered in SQL; style and field number are tested row by row. A failed
// read is swallowed, because the caller can open the book without the answer.
bool HasMyOutput(SysObject& sys, const QString& functionId, const QString& styleText, int first, int last)
{
    try {
        // Mode and field number are kept as text: compared as numbers here, on every database alike.
        const int mode = XmStyleIndex(styleText);
        DbRecordset rs = sys.AccConn()->OpenRecordset(
            QStringLiteral("SELECT csqrmode, cFieldNum, ilength FROM GL_myoutput WHERE cauth = ?"), {functionId});
        for (; !rs.Eof(); rs.MoveNext()) {
            bool okMode = false, okField = false;
            // The ok flag is tested besides the value, so that a text which is no number cannot
            // pass as mode 0.
            if (gl::toInt(rs.str(QStringLiteral("csqrmode")).trimmed(), &okMode) != mode || !okMode) continue;
            const int field = gl::toInt(rs.str(QStringLiteral("cFieldNum")).trimmed(), &okField);
            if (okField && field >= first && field <= last && rs.integer(QStringLiteral("ilength")) != 0) return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

void SaveMyOutput(SysObject& sys, const QString& functionId, const QString& styleText, const QList<int>& fieldWidths)
{
    // An empty list of widths leaves the saved layout alone instead of wiping it.
    if (functionId.isEmpty() || fieldWidths.isEmpty()) return;
    DbConnection& db = *sys.AccConn();
    const int mode = XmStyleIndex(styleText);
    DbTransaction t(db);
    // The rows of this style, however their numbers were written.
    QVariantList stale;
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT csqrmode FROM GL_myoutput WHERE cauth = ?"), {functionId}); !rs.Eof(); rs.MoveNext()) {
        // The text is kept untrimmed because the DELETE below compares it as stored: rows written
        // as "1" and "01" are both mode 1, and each spelling needs a DELETE of its own.
        const QString m = rs.str(QStringLiteral("csqrmode"));
        bool ok = false;
        if (gl::toInt(m.trimmed(), &ok) == mode && ok && !stale.contains(m)) stale << m;
    }
    // The deletes wait until the read above has ended, and lie in the same transaction as the
    // inserts, so a failure between them does not cost the user the old layout.
    for (const QVariant& m : stale) db.Execute(QStringLiteral("DELETE FROM GL_myoutput WHERE cauth = ? AND csqrmode = ?"), {functionId, m});
    for (int i = 0; i < fieldWidths.size(); ++i)
        db.Execute(QStringLiteral("INSERT INTO GL_myoutput (cauth, csqrmode, cFieldNum, ilength) VALUES (?, ?, ?, ?)"),
                   {functionId, QString::number(mode), QString::number(i), std::max(0, fieldWidths[i])});
    t.commit();
}

// The fixed heading stands only for a blank class code. The result of the lookup is not tested, so
// for an unknown class the heading is Name2 as the lookup left it.
QString GetXmClassName(SysObject& sys, const QString& itemClass)
{
    if (itemClass.trimmed().isEmpty()) return QStringLiteral("项目");
    ItemClassRec r;
    sys.GetItemClass(itemClass, r);
    return r.Name2;
}

// The column is found by its caption, not by its field name, so the caption must be passed exactly
// as GetXmListCols read it. A null scale and a missing row both give "".
QString GetXmColScale(SysObject& sys, const QString& itemClass, const QString& caption)
{
    try {
        const QVariant v = sys.AccConn()->scalar(
            QStringLiteral("SELECT iscale FROM fitemstructure WHERE citem_class = ? AND ctext = ? AND isubitem = 0"), {itemClass, caption});
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

// The parts come in a fixed order: department or project, then customer, then supplier. The flag
// lets through at most one of the first two. A line with a customer and a supplier gives "_" +
// customer + "_" + supplier.
QString GetAssDesc(SysObject& sys, const LineRow& line, const KmPro& account, bool deptFlag)
{
    auto val = [&](const char* k) { return line.value(QLatin1String(k)).toString().trimmed(); };
    // Presence means a value that is not null. A key missing from the map yields an invalid
    // variant and counts as absent, while an empty text counts as present.
    auto has = [&](const char* k) {
        const QVariant v = line.value(QLatin1String(k));
        return v.isValid() && !v.isNull();
    };
    QString out;
    if (deptFlag && account.IsDept && has("cdept_id") && !has("cperson_id")) {
        DeptRec d;
        sys.GetDept(val("cdept_id"), d);
        out += QLatin1Char('_') + d.Name;
    }
    // Both class fields of the account must be filled, and the project itself is looked up under
    // ItemClass2. Without a name the "_" is dropped too.
    if (!deptFlag && !account.ItemClass.isEmpty() && has("citem_id") && !account.ItemClass2.isEmpty()) {
        ItemRec r;
        sys.GetItem(account.ItemClass2, val("citem_id"), r);
        if (!r.Name.isEmpty()) out += QLatin1Char('_') + r.Name;
    }
    if (account.IsCus && has("ccus_id")) {
        CusRec r;
        sys.GetCus(val("ccus_id"), r);
        out += QLatin1Char('_') + r.Name;
    }
    if (account.IsVen && has("csup_id")) {
        VenRec r;
        sys.GetVen(val("csup_id"), r);
        out += QLatin1Char('_') + r.Name;
    }
    return out;
}

// Both ids must match, so a structure id that belongs to another product gives "".
QString GetPspName(SysObject& sys, const QString& structureId, const QString& productCode)
{
    try {
        DbRecordset rs = sys.AccConn()->OpenRecordset(
            QStringLiteral("SELECT a.*, b.cinvname FROM productstructure a, inventory b WHERE a.cPSPCode = b.cInvCode"
                           " AND a.iautoid = ? AND a.cPSPCode = ?"),
            {structureId, productCode});
        if (rs.Eof()) return QString();
        QString name = rs.str(QStringLiteral("cinvname"));
        // Empty free items are skipped without a placeholder: with cfree1 "A", cfree2 empty and
        // cfree3 "C" the name ends in "\A\C", so a part's place does not tell its number.
        for (int i = 1; i <= 10; ++i) {
            const QString f = rs.str(QStringLiteral("cfree%1").arg(i));
            if (!f.isEmpty()) name += QLatin1Char('\\') + f;
        }
        return name;
    } catch (const std::exception&) {
        return QString();
    }
}

QString GetXmPspName(SysObject& sys, const QString& itemClass, const QString& itemCode)
{
    // The class is compared exactly, without trimming, unlike the inventory test.
    if (itemClass != QStringLiteral("99")) return QString();
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT cAutoID, cPspCode FROM %1 WHERE citemcode = ?").arg(DbConnection::checkedIdentifier(QStringLiteral("fitemss99"))),
        {itemCode});
    // An error in this first read reaches the caller, while one inside GetPspName is turned into
    // "".
    if (rs.Eof()) return QString();
    return GetPspName(sys, rs.str(QStringLiteral("cAutoID")), rs.str(QStringLiteral("cPspCode")));
}

// The period sums have no upper limit: dd, cc, sd and sc take every row the caller's query lets
// through, so its WHERE clause must stop at p2. For p1 = 3 and p2 = 5 on posted balances, bb comes
// from the row of month 3, dd and cc from month 3 on, sd and sc from all rows read, and ee from
// the row of month 5.
QString AssFigureSums(bool posted, int p1, int p2, bool foreign, bool quantity)
{
    const QString P1 = QString::number(p1), P2 = QString::number(p2);
    auto group = [&](const QString& b, const QString& d, const QString& c, const QString& e, const QString& sfx, bool kept) {
        QStringList parts;
        // A group that is not wanted still yields its column names, so a reader can fetch the same
        // fields whatever was asked for.
        if (!kept) {
            for (const char* a : {"bb", "dd", "cc", "sd", "sc"}) parts << QStringLiteral("0 AS %1%2").arg(QLatin1String(a), sfx);
            if (posted) parts << QStringLiteral("0 AS ee") + sfx;
            return parts.join(QStringLiteral(", "));
        }
        // A null direction counts as debit. Without COALESCE the comparison would be unknown for
        // null, the CASE would fall to ELSE, and the figure would be subtracted.
        if (posted)
            parts << QStringLiteral("SUM(CASE WHEN iperiod = %1 THEN (CASE WHEN COALESCE(cbegind_c, '') <> '贷' THEN %2 ELSE -%2 END) ELSE 0 END) AS bb%3")
                         .arg(P1, b, sfx);
        else
            parts << QStringLiteral("SUM(CASE WHEN iperiod < %1 THEN %2 - %3 ELSE 0 END) AS bb%4").arg(P1, d, c, sfx);
        parts << QStringLiteral("SUM(CASE WHEN iperiod >= %1 THEN %2 ELSE 0 END) AS dd%3").arg(P1, d, sfx);
        parts << QStringLiteral("SUM(CASE WHEN iperiod >= %1 THEN %2 ELSE 0 END) AS cc%3").arg(P1, c, sfx);
        parts << QStringLiteral("SUM(%1) AS sd%2").arg(d, sfx) << QStringLiteral("SUM(%1) AS sc%2").arg(c, sfx);
        if (posted)
            parts << QStringLiteral("SUM(CASE WHEN iperiod = %1 THEN (CASE WHEN COALESCE(cendd_c, '') <> '贷' THEN %2 ELSE -%2 END) ELSE 0 END) AS ee%3")
                         .arg(P2, e, sfx);
        return parts.join(QStringLiteral(", "));
    };
    return group(QStringLiteral("mb"), QStringLiteral("md"), QStringLiteral("mc"), QStringLiteral("me"), QString(), true) + QStringLiteral(", ") +
           group(QStringLiteral("mb_f"), QStringLiteral("md_f"), QStringLiteral("mc_f"), QStringLiteral("me_f"), QStringLiteral("_f"), foreign) +
           QStringLiteral(", ") +
           group(QStringLiteral("nb_s"), QStringLiteral("nd_s"), QStringLiteral("nc_s"), QStringLiteral("ne_s"), QStringLiteral("_s"), quantity);
}

// The dialog's public fields must be set before prepare and exec. An empty class leaves the
// dialog's own XmClassID as it is.
void ShowQuickSeek(SysObject& sys, QWidget* form, BookGrid* grid, int kind, int column, const QString& itemClass)
{
    frmQuickSeekRow d(sys, form);
    d.SetForm = form;
    d.Kvgrd = grid;
    d.iType = kind;
    d.iLine = column;
    if (!itemClass.isEmpty()) d.XmClassID = itemClass;
    // Only the inventory class gets a resolver of its own, for projects and categories. The lambda
    // holds the session by reference, which is fine while exec runs inside this call; the class
    // text is copied. When nothing matches, it returns "" and leaves name untouched.
    if (XmIsInventory(itemClass) && (kind == 3 || kind == 4))
        d.ResolveItemText = [&sys, kind, itemClass](const QString& text, QString& name) {
            QString code;
            if (kind == 3) {
                code = XmResolveItem(sys, itemClass, text);
                ItemRec r;
                if (!code.isEmpty() && XmGetItem(sys, itemClass, code, r)) name = r.Name;
            } else {
                code = XmResolveItemCat(sys, itemClass, text);
                if (!code.isEmpty()) name = XmItemCatText(sys, itemClass, code);
            }
            return code;
        };
    d.prepare();
    d.exec();
}

void AddMxzValueCols(BookLayout& l, PageStyle style)
{
    constexpr int right = 0x0002 | 0x0080, center = 0x0004 | 0x0080;
    const QString debit = QStringLiteral("借方"), credit = QStringLiteral("贷方"), bal = QStringLiteral("余额");
    l.add(QStringLiteral("price"), QString(), QStringLiteral("单价"), 1000, right, 7);
    l.add(QStringLiteral("nfrat"), QString(), QStringLiteral("汇率"), 900, right, 7);
    l.add(QStringLiteral("nd_s"), debit, QStringLiteral("数量"), 1000, right, 7);
    l.add(QStringLiteral("md_f"), debit, QStringLiteral("外币"), 1400, right, 5);
    l.add(QStringLiteral("md"), debit, QStringLiteral("金额"), 1600, right, 5);
    l.add(QStringLiteral("nc_s"), credit, QStringLiteral("数量"), 1000, right, 7);
    l.add(QStringLiteral("mc_f"), credit, QStringLiteral("外币"), 1400, right, 5);
    l.add(QStringLiteral("mc"), credit, QStringLiteral("金额"), 1600, right, 5);
    l.add(QStringLiteral("dir"), QString(), QStringLiteral("方向"), 450, center, 10);
    l.add(QStringLiteral("ne_s"), bal, QStringLiteral("数量"), 1000, right, 7);
    l.add(QStringLiteral("ne_price"), bal, QStringLiteral("单价"), 1000, right, 7);
    l.add(QStringLiteral("me_f"), bal, QStringLiteral("外币"), 1400, right, 5);
    l.add(QStringLiteral("me_rate"), bal, QStringLiteral("汇率"), 900, right, 7);
    l.add(QStringLiteral("me"), bal, QStringLiteral("金额"), 1600, right, 5);
    // All the value columns are added for every style and only then hidden, so a column's position
    // does not depend on the style.
    if (!styleShowsQty(style))
        l.hide({QStringLiteral("price"), QStringLiteral("nd_s"), QStringLiteral("nc_s"), QStringLiteral("ne_s"), QStringLiteral("ne_price")});
    if (!styleShowsForeign(style))
        l.hide({QStringLiteral("nfrat"), QStringLiteral("md_f"), QStringLiteral("mc_f"), QStringLiteral("me_f"), QStringLiteral("me_rate")});
    // In this style one amount column is left in each of the three groups, so the group's caption
    // moves down to it: "借方" over "金额" becomes a plain "借方". The names looked up here must be
    // among those added above.
    if (style == PageStyle::Je) {
        for (const char* n : {"md", "mc", "me"}) {
            BookColumn& c = l.columns[l.indexOf(QLatin1String(n))];
            c.caption = c.group;
            c.group.clear();
        }
    }
}

} // namespace gl::books::deptproj

/*
 * Converts between the query and answer documents and the structures and grid rows around them.
 * getQryXml() writes a condition as a query and parseQuery() reads it for the service;
 * writeAnswer() and readAnswer() are the matching pair for the rows. codeAccLayout() defines the
 * grid columns, and answerRows() fills them through detailCells() or summaryCells(), which place
 * values by position. Layout and cell functions must therefore change together. The table in
 * assKinds() supplies the kind keys that both documents and the cells rely on.
 */
#include "books/codeacc/CodeAccQuery.h"

#include "books/frame/BookUtil.h"
#include "platform/session/SysObject.h"

#include <QDomDocument>
#include <QXmlStreamWriter>
#include <cmath>

namespace gl::books::codeacc {

namespace {
constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
constexpr int kMarkColor = 0xEEEED6; // RGB(238,238,214)

// Bounds may hold a code, a space and a name, as in "1001 现金"; the query takes the code.
QString upTo(const QString& text) { return LeftOfChar(text, QLatin1Char(' ')); }

bool boolText(const QString& s)
{
    // Case and outer blanks do not matter. Anything but these three texts, an empty one included,
    // counts as false.
    const QString t = s.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1");
}
} // namespace

const QVector<AssKind>& assKinds()
{
    // The name is the Chinese text in an order string, the key the stem of element and attribute
    // names such as dept_start or dept_id. The sequence matters too, as assKeyOf() follows it.
    static const QVector<AssKind> k = {{QStringLiteral("部门"), QStringLiteral("dept")},
                                       {QStringLiteral("个人"), QStringLiteral("person")},
                                       {QStringLiteral("客户"), QStringLiteral("cus")},
                                       {QStringLiteral("供应商"), QStringLiteral("sup")},
                                       {QStringLiteral("项目"), QStringLiteral("item")}};
    return k;
}

QString kindsList(const QString& accOrder)
{
    // Turns "部门客户" into "dept,cus,", trailing comma included. No name is contained in another, so
    // the order of the replacements does not matter. Text that is no kind name stays as it is.
    QString s = accOrder;
    for (const AssKind& k : assKinds()) s.replace(k.name, k.key + QLatin1Char(','));
    return s;
}

QStringList kindKeys(const QString& accOrder)
{
    // Skipping empty parts drops the one after the trailing comma: "部门客户" gives dept and cus, and
    // an empty order gives an empty list.
    QStringList out = kindsList(accOrder).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

QStringList kindNames(const QString& accOrder)
{
    // Keeps the sequence of accOrder and drops keys that are not in the table.
    QStringList out;
    for (const QString& key : kindKeys(accOrder))
        for (const AssKind& k : assKinds())
            if (k.key == key) out << k.name;
    return out;
}

QString assKeyOf(const QString& accOrder)
{
    // Puts the kinds into the sequence of the table, so "客户部门" and "部门客户" both give "部门客户".
    QString out;
    const QStringList keys = kindKeys(accOrder);
    for (const AssKind& k : assKinds())
        if (keys.contains(k.key)) out += k.name;
    return out;
}

// ---- the query ----

QString getQryXml(const CodeAccCond& c)
{
    // Each name set below must stand in this list. The setter fills existing elements only, and a
    // value for a missing one would be lost without an error.
    static const char* const kElements[] = {"period_start", "period_end", "code_start", "code_end", "dept_start", "dept_end",
                                            "person_start", "person_end", "sup_start", "sup_end", "cus_start", "cus_end",
                                            "item_start", "item_end", "item_class", "include", "ass_order", "book_type",
                                            "refresh", "page", "page_record", "btotal_page", "temp_table"};
    QString tpl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><kvinterface>\r<query>\r");
    for (const char* e : kElements) tpl += QLatin1Char('<') + QLatin1String(e) + QStringLiteral("/>\r");
    tpl += QStringLiteral("</query>\r</kvinterface>\r");

    QDomDocument doc;
    if (!doc.setContent(tpl)) return {};
    QDomElement q = doc.documentElement().firstChildElement(QStringLiteral("query"));
    auto set = [&](const char* name, const QString& text) {
        // Old content goes first, so setting an element twice replaces its text. An empty text
        // leaves the element present but empty, which parseQuery() reads as an open bound in the
        // ranges.
        QDomElement e = q.firstChildElement(QLatin1String(name));
        while (e.hasChildNodes()) e.removeChild(e.firstChild());
        if (!text.isEmpty()) e.appendChild(doc.createTextNode(text));
    };
    // Still ends in a comma, which is cut when ass_order is set: "dept,cus," becomes "dept,cus".
    // The max() there keeps the length of an empty list at 0.
    const QString list = kindsList(c.accOrder);
    set("period_start", QString::number(c.monthFrom));
    set("period_end", QString::number(c.monthTo));
    set("code_start", upTo(c.codeFrom));
    set("code_end", upTo(c.codeTo));
    set("dept_start", c.dept ? upTo(c.deptFrom) : QString());
    set("dept_end", c.dept ? upTo(c.deptTo) : QString());
    set("person_start", c.person ? upTo(c.personFrom) : QString());
    set("person_end", c.person ? upTo(c.personTo) : QString());
    set("sup_start", c.sup ? upTo(c.supFrom) : QString());
    set("sup_end", c.sup ? upTo(c.supTo) : QString());
    set("cus_start", c.cus ? upTo(c.cusFrom) : QString());
    set("cus_end", c.cus ? upTo(c.cusTo) : QString());
    set("item_start", c.item ? upTo(c.itemFrom) : QString());
    set("item_end", c.item ? upTo(c.itemTo) : QString());
    set("item_class", c.item ? c.itemClassCode : QString());
    set("include", c.include ? QStringLiteral("true") : QStringLiteral("false"));
    set("ass_order", list.left(std::max<qsizetype>(0, list.size() - 1)));
    // This element carries attributes instead of text, one flag per kind. They repeat what
    // ass_order says, and parseQuery() goes by ass_order.
    QDomElement bt = q.firstChildElement(QStringLiteral("book_type"));
    const QStringList keys = kindKeys(c.accOrder);
    for (const char* k : {"dept", "person", "cus", "sup", "item"})
        bt.setAttribute(QLatin1String(k), keys.contains(QLatin1String(k)) ? QStringLiteral("true") : QStringLiteral("false"));
    set("refresh", QStringLiteral("True"));
    set("page", QStringLiteral("1"));
    set("page_record", QStringLiteral("20000"));
    set("btotal_page", QStringLiteral("True"));
    set("temp_table", QString());
    return doc.toString();
}

// Fills out step by step and stops at the first error, so after a false return out may be partly
// filled and must not be used. error may be null.
bool parseQuery(const QString& xml, AssQuery& out, QString* error)
{
    QDomDocument doc;
    QString msg;
    if (!doc.setContent(xml, &msg)) {
        if (error) *error = msg;
        return false;
    }
    const QDomElement root = doc.documentElement();
    const QDomElement q = root.firstChildElement(QStringLiteral("query"));
    if (root.tagName() != QLatin1String("kvinterface") || q.isNull()) {
        if (error) *error = QStringLiteral("查询文档缺少 kvinterface/query");
        return false;
    }
    // An absent element reads as empty text, the same as an empty one. For the periods that means
    // a refusal, for the bounds no limit.
    auto text = [&](const char* name) { return q.firstChildElement(QLatin1String(name)).text().trimmed(); };
    bool ok1 = false, ok2 = false;
    out.periodStart = text("period_start").toInt(&ok1);
    out.periodEnd = text("period_end").toInt(&ok2);
    // Both periods must be numbers with 0 <= start <= end <= 12. So 0 to 12 is accepted, while 5
    // to 3 or an empty period is refused.
    if (!ok1 || !ok2 || out.periodStart < 0 || out.periodEnd > 12 || out.periodStart > out.periodEnd) {
        if (error) *error = QStringLiteral("查询的期间不合法");
        return false;
    }
    out.codeStart = text("code_start");
    out.codeEnd = text("code_end");
    // The element names are built from the key, so dept reads dept_start and dept_end. Ranges are
    // stored for all kinds, including those not in ass_order.
    for (const AssKind& k : assKinds())
        out.ranges.insert(k.key, {text((k.key + QStringLiteral("_start")).toLatin1().constData()),
                                  text((k.key + QStringLiteral("_end")).toLatin1().constData())});
    out.itemClass = text("item_class");
    // Only the exact lower-case text counts here, as getQryXml() writes it; boolText() is more
    // lenient.
    out.include = text("include") == QLatin1String("true");
    // An empty list passes this function; the account book refuses it afterwards.
    out.order = text("ass_order").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& k : out.order) {
        bool known = false;
        for (const AssKind& a : assKinds()) known = known || a.key == k;
        // A kind may occur once only, since its key names the id and name attributes of a row:
        // "dept,dept" would write the same two attributes twice.
        if (!known || out.order.count(k) > 1) {
            if (error) *error = QStringLiteral("查询的统计方式不合法: ") + k;
            return false;
        }
    }
    // Text that is no number converts to 0, so a missing, zero or negative limit leaves the preset
    // one in place.
    const int pr = text("page_record").toInt();
    if (pr > 0) out.pageRecord = pr;
    return true;
}

// ---- the answer ----

AssAnswer readAnswer(const QString& xml)
{
    AssAnswer a;
    QDomDocument doc;
    if (!doc.setContent(xml)) return a;
    // Set before the root is checked, so a caller can tell unreadable text from a readable
    // document that is no successful answer.
    a.wellFormed = true;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("kvinterface")) return a;
    const QDomElement ret = root.firstChildElement(QStringLiteral("return"));
    // A missing return element counts as failure, and its absent total_records converts to 0.
    a.success = !ret.isNull() && boolText(ret.attribute(QStringLiteral("success")));
    a.totalRecords = ret.attribute(QStringLiteral("total_records")).toInt();
    // A failed answer keeps its record count but gets no rows.
    if (!a.success) return a;
    for (QDomElement r = root.firstChildElement(QStringLiteral("assbook_row")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("assbook_row"))) {
        AssRow row;
        const QDomNamedNodeMap attrs = r.attributes();
        // Attributes are taken over without checking their names; one that was not written later
        // reads as an empty cell.
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr at = attrs.item(i).toAttr();
            row.insert(at.name(), at.value());
        }
        a.rows.push_back(row);
    }
    return a;
}

QString writeAnswer(bool success, const QVector<AssRow>& rows)
{
    // The rows follow the return element as siblings, which is how readAnswer() walks them. The
    // stream writer escapes special characters in the values, so digests and names may contain
    // them.
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("kvinterface"));
    w.writeStartElement(QStringLiteral("return"));
    w.writeAttribute(QStringLiteral("success"), success ? QStringLiteral("true") : QStringLiteral("false"));
    // answerRows() shows no more rows than this count, so it must match the rows written below.
    w.writeAttribute(QStringLiteral("total_records"), QString::number(rows.size()));
    w.writeEndElement();
    for (const AssRow& r : rows) {
        w.writeStartElement(QStringLiteral("assbook_row"));
        for (auto it = r.constBegin(); it != r.constEnd(); ++it) w.writeAttribute(it.key(), it.value());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// ---- the grid ----

int logicalColumn(CodeAccMode mode, int n, int col)
{
    // Maps a grid column to its number in a grid with a single kind column. With n = 2 and the
    // kinds starting at F, F and F+2 give F, the id columns F+1 and F+3 give 100, and F+4 gives
    // F+1.
    const int first = conAssCol(mode);
    if (col < first) return col;
    if (col < first + 2 * n) return (col - first) % 2 == 0 ? first : 100;
    return col - 2 * n + 1;
}

BookLayout codeAccLayout(CodeAccMode mode, const QStringList& names, PageStyle style, int year, const BookColWidths& w)
{
    // Builds the columns for the mode. Those the page style does not show get width 0 instead of
    // being left out, so a cell has the same position in each style.
    const int n = int(names.size());
    const bool sl = styleShowsQty(style), wb = styleShowsForeign(style);
    BookLayout l;
    auto add = [&](const QString& name, const QString& row0, const QString& row1, int width, int align, int kind) {
        BookColumn c;
        c.name = name;
        c.caption = row1;
        // Equal captions mean a column without an upper heading, so the group stays empty.
        c.group = row0 == row1 ? QString() : row0;
        c.width = width;
        c.align = align;
        c.kind = kind;
        l.columns.push_back(c);
    };
    const QString debit = QStringLiteral("借方"), credit = QStringLiteral("贷方"), bal = QStringLiteral("余额");
    const QString qty = QStringLiteral("数量"), fc = QStringLiteral("外币"), amt = QStringLiteral("金额");
    // Quantity, foreign amount and amount under one upper caption.
    auto three = [&](const char* q, const char* f, const char* a, const QString& group, int fcWidth) {
        add(QLatin1String(q), group, qty, sl ? w.sl : 0, kRight, 7);
        add(QLatin1String(f), group, fc, wb ? fcWidth : 0, kRight, 5);
        add(QLatin1String(a), group, amt, w.je, kRight, 5);
    };
    auto kinds = [&] {
        // Two columns per kind, the name and then the id with width 0. The cell functions and
        // logicalColumn() count on this pairing.
        for (int j = 0; j < n; ++j) {
            add(QStringLiteral("ass%1_name").arg(j + 1), names[j], names[j], 1500, kLeft, 10);
            add(QStringLiteral("ass%1_id").arg(j + 1), names[j] + QStringLiteral("code"), names[j] + QStringLiteral("code"), 0, kLeft, 5);
        }
    };
    // The detail grid has 2n + 23 columns: 6 before the kinds, 2n for them and 17 after.
    // detailCells() writes to these positions by number, so a column added here shifts its
    // indexes.
    if (mode == CodeAccMode::Detail) {
        const QString y = QString::number(year) + QStringLiteral("年");
        add(QStringLiteral("period"), QStringLiteral("期间"), QStringLiteral("期间"), 0, kCenter, 5);
        add(QStringLiteral("month"), y, QStringLiteral("月"), 340, kCenter, 8);
        add(QStringLiteral("day"), y, QStringLiteral("日"), 340, kCenter, 8);
        add(QStringLiteral("voucher"), QStringLiteral("凭证号"), QStringLiteral("凭证号"), 1400, kLeft, 10);
        add(QStringLiteral("code"), QStringLiteral("科目编码"), QStringLiteral("科目编码"), 1500, kLeft, 10);
        add(QStringLiteral("code_name"), QStringLiteral("科目名称"), QStringLiteral("科目名称"), 1500, kLeft, 10);
        kinds();
        add(QStringLiteral("digest"), QStringLiteral("摘要"), QStringLiteral("摘要"), w.zy, kLeft, 10);
        add(QStringLiteral("price"), QStringLiteral("单价"), QStringLiteral("单价"), sl ? w.dj : 0, kRight, 7);
        add(QStringLiteral("nfrat"), QStringLiteral("汇率"), QStringLiteral("汇率"), wb ? w.hl : 0, kRight, 7);
        add(QStringLiteral("currency_name"), QStringLiteral("币种"), QStringLiteral("币种"), wb ? w.hl : 0, kLeft, 10);
        add(QStringLiteral("measure_unit"), QStringLiteral("单位"), QStringLiteral("单位"), sl ? w.sl / 2 : 0, kLeft, 10);
        three("nd_s", "md_f", "md", debit, w.wb);
        three("nc_s", "mc_f", "mc", credit, w.wb);
        add(QStringLiteral("dc"), QStringLiteral("方向"), QStringLiteral("方向"), 400, kCenter, 10);
        add(QStringLiteral("ne_s"), bal, qty, sl ? w.sl : 0, kRight, 7);
        add(QStringLiteral("me_f"), bal, fc, wb ? w.wb : 0, kRight, 5);
        // The balance has its own price and rate columns, named apart from price and nfrat, which
        // belong to the movement.
        add(QStringLiteral("bal_price"), bal, QStringLiteral("单价"), sl ? w.dj : 0, kRight, 7);
        add(QStringLiteral("bal_nfrat"), bal, QStringLiteral("汇率"), wb ? w.wb : 0, kRight, 7);
        add(QStringLiteral("me"), bal, amt, w.je, kRight, 5);
        l.fixedCols = 4;
        // Every printed page across names its account too.
        l.repeatCols << 4 << 5;
    } else {
        // The summary grid has 2n + 18 columns, in the sequence in which summaryCells() appends
        // its values.
        add(QStringLiteral("code"), QStringLiteral("科目编码"), QStringLiteral("科目编码"), 1500, kLeft, 10);
        add(QStringLiteral("code_name"), QStringLiteral("科目名称"), QStringLiteral("科目名称"), 1500, kLeft, 10);
        kinds();
        const QString open = QStringLiteral("期初");
        // Halves to the even neighbour, as the widths are kept.
        const int unitWidth = int(std::nearbyint(w.sl / 1.5));
        add(QStringLiteral("currency_name"), QStringLiteral("币种"), QStringLiteral("币种"), wb ? w.hl : 0, kLeft, 10);
        add(QStringLiteral("measure_unit"), QStringLiteral("单位"), QStringLiteral("单位"), sl ? unitWidth : 0, kLeft, 10);
        add(QStringLiteral("dc_qc"), QStringLiteral("方向"), QStringLiteral("方向"), 400, kCenter, 10);
        three("qc_s", "qc_f", "qc", open, w.hl);
        three("nd_s", "md_f", "md", debit, w.hl);
        three("nc_s", "mc_f", "mc", credit, w.hl);
        add(QStringLiteral("dc"), QStringLiteral("方向"), QStringLiteral("方向"), 400, kCenter, 10);
        three("ne_s", "me_f", "me", bal, w.hl);
        l.fixedCols = 2;
    }
    return l;
}

QStringList detailCells(const AssRow& a, const QStringList& keys, QString* hint)
{
    const int n = int(keys.size());
    QStringList c;
    // All cells exist before any is set, so the code below can assign by index, and what a kind of
    // row does not use stays empty.
    for (int i = 0; i < 2 * n + 23; ++i) c << QString();
    const QString code = a.value(QStringLiteral("code"));
    const QString vno = a.value(QStringLiteral("voucher_type")) + QLatin1Char('-') + a.value(QStringLiteral("voucher_id"));
    const QString period = a.value(QStringLiteral("period"));
    const QString date = a.value(QStringLiteral("date"));
    QString h;
    // A valid date marks a voucher line; opening and total rows are written without one. The test
    // decides where price and rate go, and whether the voucher cell is filled.
    if (!date.isEmpty() && SysObject::CheckDateText(date)) {
        const QDate d = SysObject::TextToDate(date);
        h = QStringLiteral("正在处理: 科目") + code + QLatin1Char(' ') + vno + QStringLiteral(" 号凭证的明细数据...");
        c[0] = period;
        c[1] = QString::number(d.month());
        c[2] = QString::number(d.day());
        c[3] = vno;
        // Price and rate of the movement, for two kinds in columns 11 and 12.
        c[2 * n + 7] = a.value(QStringLiteral("price"));
        c[2 * n + 8] = a.value(QStringLiteral("nfrat"));
    } else {
        if (period == QLatin1String("0")) {
            h = QStringLiteral("正在处理: 科目") + code + QStringLiteral(" 的期初余额...");
        } else {
            h = QStringLiteral("正在处理: 科目") + code + QStringLiteral(" 的合计、累计...");
            const QString am = a.value(QStringLiteral("account_month"));
            // The month is the end of the year-month text: "202403" gives "03", and the conversion
            // drops the zero to show 3.
            if (!am.isEmpty()) c[1] = QString::number(am.right(2).toInt());
        }
        // On opening and total rows the same two attributes describe the balance, so they go to
        // the balance columns, for two kinds 24 and 25.
        c[2 * n + 20] = a.value(QStringLiteral("price"));
        c[2 * n + 21] = a.value(QStringLiteral("nfrat"));
    }
    c[4] = code;
    c[5] = a.value(QStringLiteral("code_name"));
    for (int j = 0; j < n; ++j) {
        c[6 + 2 * j] = a.value(keys[j] + QStringLiteral("_name"));
        c[7 + 2 * j] = a.value(keys[j] + QStringLiteral("_id"));
    }
    c[2 * n + 6] = a.value(QStringLiteral("digest"));
    // These eleven fill the columns 2n + 9 to 2n + 19 without a gap. The two after them are the
    // balance price and rate set above, which is why me is assigned on its own.
    const char* tail[] = {"currency_name", "measure_unit", "nd_s", "md_f", "md", "nc_s", "mc_f", "mc", "dc", "ne_s", "me_f"};
    for (int i = 0; i < 11; ++i) c[2 * n + 9 + i] = a.value(QLatin1String(tail[i]));
    c[2 * n + 22] = a.value(QStringLiteral("me"));
    if (hint) *hint = h;
    return c;
}

QStringList summaryCells(const AssRow& a, const QStringList& keys, const QString& accOrder, QString* hint)
{
    const int n = int(keys.size());
    QStringList c;
    c << a.value(QStringLiteral("code")) << a.value(QStringLiteral("code_name"));
    // Name before id, as the layout pairs them.
    for (const QString& k : keys) c << a.value(k + QStringLiteral("_name")) << a.value(k + QStringLiteral("_id"));
    for (const char* f : {"currency_name", "measure_unit", "dc_qc", "qc_s", "qc_f", "qc", "nd_s", "md_f", "md", "nc_s", "mc_f",
                          "mc", "dc", "ne_s", "me_f", "me"})
        c << a.value(QLatin1String(f));
    // Two account cells, 2n for the kinds and 16 from the list above. The check works in debug
    // builds only, so a changed list must be compared with codeAccLayout() by hand.
    Q_ASSERT(c.size() == 2 * n + 18);
    if (hint) *hint = QStringLiteral("正在处理: ") + accOrder + QLatin1Char('-') + a.value(QStringLiteral("code")) + QStringLiteral(" 的汇总数据......");
    return c;
}

QVector<BookRow> answerRows(CodeAccMode mode, const AssAnswer& a, const QString& accOrder)
{
    // Turns a read answer into grid rows, with cells, colour, row kind and the key values that
    // travel along. A failed answer gives no rows.
    QVector<BookRow> out;
    if (!a.success) return out;
    const QStringList keys = kindKeys(accOrder);
    // The grid is sized from total_records: rows beyond it are not shown.
    const int shown = std::min<int>(a.totalRecords, int(a.rows.size()));
    for (int i = 0; i < shown; ++i) {
        const AssRow& r = a.rows[i];
        BookRow b;
        b.key.insert(QStringLiteral("ccode"), r.value(QStringLiteral("code")));
        if (mode == CodeAccMode::Detail) {
            b.cells = detailCells(r, keys);
            const bool marked = boolText(r.value(QStringLiteral("bposting")));
            if (marked) {
                // An unposted line is shaded and its digest marked, as in every book.
                b.backColor = kMarkColor;
                // A reference into the cells, so the star lands in the row itself. The index is
                // that of the digest in detailCells(): column 8 for one kind.
                QString& digest = b.cells[2 * int(keys.size()) + 6];
                digest = QStringLiteral("*") + digest;
            }
            // The posted flag travels with the row, not in its colour.
            b.key.insert(QStringLiteral("posted"), !marked);
            const QString period = r.value(QStringLiteral("period"));
            // detailCells() fills the voucher cell for voucher lines only, so an empty one means
            // an opening or a total, and period 0 tells these two apart.
            if (!b.cells[3].isEmpty()) b.kind = BookRowKind::Line;
            else if (period == QLatin1String("0")) b.kind = BookRowKind::Opening;
            else b.kind = BookRowKind::MonthTotal;
        } else {
            b.cells = summaryCells(r, keys, accOrder);
        }
        const int first = conAssCol(mode);
        // Runs after the branch for the mode and so overrides the kind set there. The text comes
        // from the account book, which puts it in the name of the first kind.
        if (b.cells.value(first) == QStringLiteral("科目合计")) b.kind = BookRowKind::Total;
        out.push_back(b);
    }
    return out;
}

// ---- headings ----

QString codeLabel(const QString& from, const QString& to)
{
    auto form = [](const QString& t) {
        if (t.isEmpty()) return QString();
        // "1001 现金" shows as 1001(现金); a bare code gets no stray bracket.
        QString s = t;
        s.replace(QLatin1Char(' '), QLatin1Char('('));
        // The closing bracket depends on an opening one, so "1002" stays as it is.
        return s.contains(QLatin1Char('(')) ? s + QLatin1Char(')') : s;
    };
    const QString a = form(from), b = form(to);
    // "1001 现金" and "1002" give "科目: 1001(现金) - 1002". The dash is dropped only when both ends are
    // empty; with one end it stays, which shows the side that is open.
    return QStringLiteral("科目: ") + a + (a.isEmpty() && b.isEmpty() ? QString() : QStringLiteral(" - ")) + b;
}

QString monthLabel(const QString& from, const QString& to) { return QStringLiteral("期间:") + from + QStringLiteral(" - ") + to; }

QString subHeadLabel(CodeAccMode mode, const QString& accOrder)
{
    // "部门客户" in detail mode gives "----部门客户明细账".
    return QStringLiteral("----") + accOrder + (mode == CodeAccMode::Detail ? QStringLiteral("明细账") : QStringLiteral("汇总账"));
}

} // namespace gl::books::codeacc

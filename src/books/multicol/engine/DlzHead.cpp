// The grid layout of a multi-column ledger: two header rows, the fixed columns, and the
// position of every analysis column (layout A: analysis columns in front, three cells each;
// layout B: one amount cell each after the balance).
#include "books/multicol/engine/DlzEngine.h"

#include "common/core/Globals.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"

namespace gl::books::multicol {

namespace {

constexpr int kDlzAlignText = 0x0001 | 0x0080;
// DlzHeadBuilder::add recognises an amount column by comparing its alignment with this constant,
// so its value must stay distinct from the other two.
constexpr int kDlzAlignAmount = 0x0002 | 0x0080;
constexpr int kDlzAlignDir = 0x0004 | 0x0080;

// Appends grid columns left to right while keeping the layout columns, both header rows and the
// export list at one entry per grid column. It writes straight into the referenced head, so
// columns should be added through add() only.
struct DlzHeadBuilder {
    DlzGridHead& h;
    // Appends a column; group is header row 0 (empty: the caption spans both rows).
    int add(const QString& name, const QString& group, const QString& caption, int width, int align, int exportType,
            int exportShow, const QString& exportText)
    {
        // The count before the append is the new column's index; callers store it as the grid
        // position.
        const int col = h.layout.count();
        h.layout.add(name, group, caption, width, align, align == kDlzAlignAmount ? 5 : 10);
        h.row0 << (group.isEmpty() ? caption : group);
        h.row1 << caption;
        h.exportCols << DlzExportCol{exportType, width == 0 ? 0 : exportShow, exportText};
        // An ungrouped caption is merged over both header rows here. Grouped columns get no span
        // of their own, so the caller has to call group() once their range is known.
        if (group.isEmpty()) h.spans << DlzHeadSpan{0, col, 1, col, caption};
        return col;
    }
    // Changes the layout width only and ignores a column out of range. The export entry is not
    // touched, which is why SetDlzGridHead reconciles the two at its end.
    void setWidth(int col, int width)
    {
        if (col < 0 || col >= h.layout.count()) return;
        h.layout.columns[col].width = width;
    }
    // Row-0 span over columns a..b.
    void group(int a, int b, const QString& text)
    {
        if (b >= a) h.spans << DlzHeadSpan{0, a, 0, b, text};
    }
};

// Customer and supplier ledgers get an empty id, and with it SetDlzGridHead skips loading saved
// widths for them.
QString dlzWidthsFunction(int kind)
{
    switch (kind) {
    case dlzUser: return QStringLiteral("GL0310");
    case dlzDept: return QStringLiteral("GL110204");
    case dlzItem: return QStringLiteral("GL120406");
    case dlzPerson: return QStringLiteral("GL100205");
    case dlzItemCategory: return QStringLiteral("GL120407");
    default: return {};
    }
}

// The default widths of the set (twips), as the program's column-width globals hold them
// once the session has started; read from the session so that a grid laid out before them
// (or without the shell) gets the same widths.
struct DlzWidths {
    // dlzWidths fills these by position, and since all are int a changed order would still
    // compile: money, digest, rate, foreign amount, quantity, price.
    int je, zy, hl, wb, sl, dj;
};
DlzWidths dlzWidths(SysObject& sys)
{
    const AccInfo& a = sys.AccInfo();
    // A global counts only when it is above zero; otherwise the width from the account set is
    // used. A MoneyWidth of 14 would give 14 * 90 = 1260.
    auto pick = [](long global, long fromSet) { return int(global > 0 ? global : fromSet); };
    return {pick(glJeColWidth, long(a.MoneyWidth) * 90), pick(glZyColWidth, long(a.DigestWidth) * 180),
            pick(glHlColWidth, long(a.RateWidth) * 90),  pick(glWbColWidth, long(a.FcWidth) * 90),
            pick(glSlColWidth, long(a.QtyWidth) * 90),   pick(glDjColWidth, long(a.PriceWidth) * 90)};
}

} // namespace

DlzGridHead SetDlzGridHead(SysObject& sys, int kind, DlzCols& cols, const QString& defCode)
{
    DlzGridHead h;
    h.kind = kind;
    // An empty list becomes one default column, also for the caller, so that every cols.first()
    // below is valid.
    if (cols.isEmpty()) cols = DlzCols(1);
    // Positions of an earlier layout are cleared because 0 means "not laid out". Grid column 0 is
    // always a leading column, so no analysis column can really stand there, and layout B leaves
    // the quantity and foreign positions at 0.
    for (DlzCol& d : cols) d.lAmtCol = d.lQtyCol = d.lFcCol = 0;
    DlzHeadBuilder b{h};
    const DlzWidths w = dlzWidths(sys);
    const bool dated = kind == dlzPerson || kind == dlzCus || kind == dlzVen;
    const bool category = kind == dlzItemCategory;
    // Only user-defined ledgers can have their columns in front; for the other kinds bFront is
    // ignored.
    h.layoutA = kind == dlzUser && cols.first().bFront;
    // The fixed part ends with the voucher number: two leading columns plus voucher make 3, and
    // the project code and name make it 5.
    h.layout.fixedCols = category ? 5 : 3;

    // Saved widths: kind 1 by the definition's first row; a missing row means none saved.
    h.widthsFunctionId = dlzWidthsFunction(kind);
    h.widthsKey = 3;
    QList<int> saved;
    if (kind == dlzUser) {
        // min() over no rows still returns one row holding NULL, hence the null test below. The
        // key depends on the account alone, so definitions of the same account under different
        // names share their widths.
        const QVariant id = sys.AccConn()->scalar(QStringLiteral("SELECT min(i_id) FROM GL_bmulti WHERE ccode = ?"), {defCode.trimmed()});
        if (id.isValid() && !id.isNull()) {
            h.widthsKey = id.toInt();
            saved = sys.LoadColWidths(h.widthsFunctionId, h.widthsKey);
        }
    } else if (!h.widthsFunctionId.isEmpty()) {
        saved = sys.LoadColWidths(h.widthsFunctionId, h.widthsKey);
    }
    h.savedWidths = !saved.isEmpty();

    // Leading columns.
    const QString year = QString::number(sys.LoginInfo().Year) + QStringLiteral("年");
    if (dated) {
        // The hidden first column keeps the date at 1, the voucher at 2 and the digest at 3, the
        // same positions as with month and day, so the indexes of the saved widths fit both forms.
        b.add(QStringLiteral("key"), {}, {}, 0, kDlzAlignText, 10, 0, {});
        b.add(QStringLiteral("date"), {}, QStringLiteral("日期"), 1120, kDlzAlignText, 10, 10, QStringLiteral("日期"));
    } else {
        b.add(QStringLiteral("month"), year, QStringLiteral("月"), 340, kDlzAlignText, 10, 2, year + QStringLiteral(" 月"));
        b.add(QStringLiteral("day"), year, QStringLiteral("日"), 340, kDlzAlignText, 10, 2, year + QStringLiteral(" 日"));
        b.group(0, 1, year);
    }
    if (category) {
        b.add(QStringLiteral("itemcode"), {}, QStringLiteral("项目编码"), 1000, kDlzAlignText, 10, 60, QStringLiteral("项目编码"));
        b.add(QStringLiteral("itemname"), {}, QStringLiteral("项目名称"), 2000, kDlzAlignText, 10, 60, QStringLiteral("项目名称"));
    }
    b.add(QStringLiteral("voucher"), {}, QStringLiteral("凭证号数"), 1400, kDlzAlignText, 10, 10, QStringLiteral("凭证号数"));
    b.add(QStringLiteral("digest"), {}, QStringLiteral("摘要"), w.zy, kDlzAlignText, 10, 60, QStringLiteral("摘要"));

    const int je = w.je;
    if (!h.layoutA) {
        h.debitCol = b.add(QStringLiteral("md"), {}, QStringLiteral("借方"), je, kDlzAlignAmount, 7, 17, QStringLiteral("借方"));
        h.creditCol = b.add(QStringLiteral("mc"), {}, QStringLiteral("贷方"), je, kDlzAlignAmount, 7, 17, QStringLiteral("贷方"));
        h.dirCol = b.add(QStringLiteral("dir"), {}, QStringLiteral("方向"), 300, kDlzAlignDir, 10, 2, QStringLiteral("方向"));
        h.balCol = b.add(QStringLiteral("me"), {}, QStringLiteral("余额"), je, kDlzAlignAmount, 7, 17, QStringLiteral("余额"));
        // Layout B has a single side heading, taken from the first column even if later ones have
        // another direction.
        const QString side = cols.first().bDebit ? QStringLiteral("借方") : QStringLiteral("贷方");
        for (int i = 0; i < cols.size(); ++i) {
            DlzCol& d = cols[i];
            const QString caption = kind == dlzUser ? d.sName : d.sName + QLatin1Char('(') + d.sCode + QLatin1Char(')');
            d.lAmtCol = b.add(QStringLiteral("c%1").arg(i), kind == dlzUser ? side : QString(), caption, je, kDlzAlignAmount, 7,
                              17, caption);
        }
        // Relies on the analysis columns following the balance without a gap: with the balance at
        // 7 and three columns, the heading spans 8 to 10.
        if (kind == dlzUser) b.group(h.balCol + 1, h.balCol + int(cols.size()), side);
        if (h.savedWidths) {
            if (category) {
                for (int k = 0; k < 4 && k < saved.size(); ++k) b.setWidth(k, saved[k]);
                if (saved.size() > 3) {
                    b.setWidth(4, saved[3]);
                    b.setWidth(5, saved[3]);
                }
                for (int k = 6; k <= 9 && k < saved.size(); ++k) b.setWidth(k, saved[k]);
            } else {
                for (int k = 0; k < 8 && k < saved.size(); ++k) b.setWidth(k, saved[k]);
            }
            // All analysis columns share entry 8, so a saved layout still fits when their number
            // changes. A shorter list leaves them at the default width.
            if (saved.size() > 8)
                for (const DlzCol& d : cols) b.setWidth(d.lAmtCol, saved[8]);
        }
    } else {
        int nd = 0, nc = 0;
        bool anyQty = false, anyFc = false;
        for (const DlzCol& d : cols) {
            (d.bDebit ? nd : nc)++;
            anyQty = anyQty || d.bytIsF == 1 || d.bytIsF == 3;
            anyFc = anyFc || d.bytIsF == 2 || d.bytIsF == 3;
        }
        const int priceCol = b.add(QStringLiteral("price"), {}, QStringLiteral("单价"), w.dj, kDlzAlignAmount, 7, 17,
                                   QStringLiteral("单价"));
        const int rateCol = b.add(QStringLiteral("rate"), {}, QStringLiteral("汇率"), w.hl, kDlzAlignAmount, 7, 17,
                                  QStringLiteral("汇率"));
        // Adds one side: a total column, then quantity, foreign and amount cells for each of its
        // columns. Unused cells are added with width 0 so that the step of three holds. Two debit
        // columns and one credit column give debit total 6, cells 7-9 and 10-12, credit total 13,
        // cells 14-16, then direction 17 and balance 18 if shown. An empty side adds nothing and
        // its total position stays 0.
        auto sideGroup = [&](bool debit, int count) {
            if (count == 0) return;
            const QString side = debit ? QStringLiteral("借方") : QStringLiteral("贷方");
            // With a single column the total would repeat that column, so it is hidden, but it
            // keeps its grid position.
            const int total = b.add(debit ? QStringLiteral("md") : QStringLiteral("mc"), side, QStringLiteral("合计"), count == 1 ? 0 : je,
                                    kDlzAlignAmount, 7, 17, side + QStringLiteral("合计"));
            (debit ? h.debitCol : h.creditCol) = total;
            for (int i = 0; i < cols.size(); ++i) {
                // The column names below use the index in cols, not the place within the side, so
                // they stay unique when debit and credit columns are mixed in the list.
                DlzCol& d = cols[i];
                if (d.bDebit != debit) continue;
                // The screen header shows the account's own name, while the export text uses the
                // definition's caption with the code.
                const QString name = sys.KmName(d.sCode);
                const QString ex = d.sName + QLatin1Char('(') + d.sCode + QLatin1Char(')');
                const bool q = d.bytIsF == 1 || d.bytIsF == 3, f = d.bytIsF == 2 || d.bytIsF == 3;
                d.lQtyCol = b.add(QStringLiteral("q%1").arg(i), side, name + QStringLiteral("数量"), q ? w.sl : 0,
                                  kDlzAlignAmount, 7, 17, ex + QStringLiteral("数量"));
                d.lFcCol = b.add(QStringLiteral("f%1").arg(i), side, name + QStringLiteral("外币"), f ? w.wb : 0,
                                 kDlzAlignAmount, 7, 17, ex + QStringLiteral("外币"));
                d.lAmtCol = b.add(QStringLiteral("c%1").arg(i), side, name, je, kDlzAlignAmount, 7, 17, ex);
            }
            b.group(total, total + 3 * count, side);
        };
        sideGroup(true, nd);
        sideGroup(false, nc);
        if (cols.first().bytKind == 3) {
            h.dirCol = b.add(QStringLiteral("dir"), {}, QStringLiteral("方向"), 300, kDlzAlignDir, 10, 2, QStringLiteral("方向"));
            h.balCol = b.add(QStringLiteral("me"), {}, QStringLiteral("余额"), je, kDlzAlignAmount, 7, 17, QStringLiteral("余额"));
        }
        if (h.savedWidths) {
            // -1 marks an entry missing from a short list and keeps the default width; a saved 0
            // is applied and hides the column.
            auto savedAt = [&](int k) { return k < saved.size() ? saved[k] : -1; };
            auto put = [&](int col, int k) {
                if (savedAt(k) >= 0) b.setWidth(col, savedAt(k));
            };
            for (int k = 0; k < 4; ++k) put(k, k);
            put(priceCol, 4);
            put(rateCol, 5);
            // The test for 0 is needed because setWidth accepts column 0, so an absent total would
            // otherwise overwrite the month's width.
            if (h.debitCol) put(h.debitCol, 6);
            if (h.creditCol) put(h.creditCol, 10);
            for (const DlzCol& d : cols) {
                // Columns of one side share three entries, 7-9 for debit and 11-13 for credit, in
                // the order quantity, foreign, amount.
                const int base = d.bDebit ? 7 : 11;
                put(d.lQtyCol, base);
                put(d.lFcCol, base + 1);
                put(d.lAmtCol, base + 2);
            }
            if (h.dirCol) put(h.dirCol, 14);
            if (h.balCol) put(h.balCol, 15);
            // A saved layout exports every column it shows with its normal width.
            for (int i = 0; i < h.layout.count(); ++i)
                if (h.layout.columns[i].width > 0 && h.exportCols[i].show == 0) h.exportCols[i].show = i <= 3 ? 10 : 17;
        } else {
            // Without saved widths the price shows only if some column carries quantities, and the
            // rate only if some column carries foreign amounts.
            if (!anyQty) b.setWidth(priceCol, 0);
            if (!anyFc) b.setWidth(rateCol, 0);
        }
    }
    if (h.savedWidths && dated && !saved.isEmpty()) b.setWidth(0, saved[0]);

    // Has to run after the last width change: it collects the hidden columns in ascending order
    // and drops them from the export.
    for (int i = 0; i < h.layout.count(); ++i) {
        if (h.layout.columns[i].width == 0) {
            h.zeroCols << i;
            h.exportCols[i].show = 0;
        }
    }
    return h;
}

// Only returns the new captions by grid column; the caller applies them. The choice rests on what
// is shown now, so no state is kept: a first caption other than its code yields codes, and once
// the code is shown the next call yields names.
QMap<int, QString> DlzCodeNameCaptions(const DlzCols& cols, const BookLayout& shown)
{
    QMap<int, QString> out;
    // A first column without a position inside the shown grid means the layout does not belong to
    // these columns, and the map stays empty.
    if (cols.isEmpty() || cols.first().lAmtCol <= 0 || cols.first().lAmtCol >= shown.count()) return out;
    const bool codes = shown.columns[cols.first().lAmtCol].caption != cols.first().sCode;
    for (const DlzCol& d : cols) {
        const QString text = codes ? d.sCode : d.sName;
        if (d.lAmtCol > 0 && d.lAmtCol < shown.count()) out.insert(d.lAmtCol, text);
        // In layout B this position and the foreign one are 0, so only the amount caption is
        // returned there.
        if (d.lQtyCol > 0 && d.lQtyCol < shown.count()) out.insert(d.lQtyCol, text + QStringLiteral("数量"));
        if (d.lFcCol > 0 && d.lFcCol < shown.count()) out.insert(d.lFcCol, text + QStringLiteral("外币"));
    }
    return out;
}

} // namespace gl::books::multicol

/*
 * Turns multi-column ledgers into printed pages, previews or PDF files, either on continuous
 * pre-printed forms or on plain paper. The path is the same for user-defined and auxiliary books:
 * decide whether the book has anything to print, let the engine compute its rows, build a column
 * layout, move the engine's cells into that layout, add page carry rows and hand the grid to the
 * print control. The layout records where each amount went, so the later steps depend on its
 * column indexes. A stopped computation still prints the rows it reached and then says where it
 * ended.
 */
#include "books/multicol/DlzPrint.h"

#include "books/dept/BmEngine.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookTypeColumns.h"
#include "books/frame/DigestDisp.h"

#include "common/DataRights.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/session/DataAuth.h"
#include "platform/ui/MsgBox.h"
#include "settings/PaperKinds.h"

#include <QDate>
#include <QFile>
#include <list>

namespace gl::books::multicol {

namespace {

// These are Qt alignment flags joined with vertical centring, so dlzFitAlign tests them by mask
// and not by equality.
constexpr int kDlzPrnLeft = 0x0001 | 0x0080, kDlzPrnRight = 0x0002 | 0x0080, kDlzPrnCenter = 0x0004 | 0x0080;

// A width of 0 means a hidden column in these layouts. An unset or negative width must therefore
// become the default, or the column would vanish.
long dlzPrnWidth(long w, long dflt) { return w > 0 ? w : dflt; }

// Collects captions, widths and alignments in step, so that the position in the lists is the grid
// column. The grid gets its shape in finish(), which has to follow the last add().
struct DlzPrnBuilder {
    DlzPrnLayout& p;
    QStringList captions;
    QVector<int> widths, aligns;
    // Returns the index of the new column. The layout keeps these indexes, and columns may only be
    // appended, since an insertion would shift the ones already recorded.
    int add(const QString& caption, long width, int align)
    {
        captions << caption;
        widths << int(width);
        aligns << align;
        return int(captions.size()) - 1;
    }
    void item(const QString& text, int first, int last) { p.header.items << print::PrintHeaderData::Item{text, first, last}; }
    void finish()
    {
        p.grid.setCols(int(captions.size()));
        // Without fixed rows, grid row r is also entry r of the paged rows. PrintDlBook relies on
        // this when it hides rows.
        p.grid.setFixedRows(0);
        for (int c = 0; c < captions.size(); ++c) {
            p.grid.setColWidth(c, widths[c]);
            p.grid.setColAlignment(c, aligns[c]);
        }
        p.header.bottom = captions;
    }
};

QString dlzPrnKmName(SysObject& sys, const DlzCol& col)
{
    // The account's present name is preferred; the caption stored with the column serves when the
    // account gives none.
    const QString n = sys.KmName(col.sCode);
    return n.isEmpty() ? col.sName : n;
}

} // namespace

bool DlzContinuousWanted(SysObject& sys)
{
    // Forms are used only when the account set asks for them and the form descriptions are
    // available. The paper kind comes from the callback if one is set, else from the stored value.
    if (!sys.AccInfo().FitPrint) return false;
    SysObject* s = &sys;
    return EnsureDlBookTypes([s] {
        const BookPrintEnv& env = bookPrintEnv();
        const int kind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
        return settings::InputBookTypeTable(*s, kind, settings::templateFile(*s));
    });
}

// Builds the column plan of one book. The first column's bFront chooses between the balance form,
// with analysis columns by side in front of the balance, and the behind form, with analysis
// columns after the balance. The request for continuous paper can be refused on the way, so
// callers must read p.continuous and not their own argument.
DlzPrnLayout SetDlPrnCols(SysObject& sys, const DlzCols& cols, int kind, bool continuous)
{
    DlzPrnLayout p;
    p.continuous = continuous;
    const QString at = continuous ? QStringLiteral("@") : QString();
    DlzPrnBuilder b{p, {}, {}, {}};
    const long je = dlzPrnWidth(glJeColWidth, 1600), zy = dlzPrnWidth(glZyColWidth, 2400);
    const long sl = dlzPrnWidth(glSlColWidth, 1200), wb = dlzPrnWidth(glWbColWidth, 1400);
    const long hl = dlzPrnWidth(glHlColWidth, 900), dj = dlzPrnWidth(glDjColWidth, 1200);
    b.add(QStringLiteral("月"), 340, kDlzPrnLeft);
    b.add(QStringLiteral("日"), 340, kDlzPrnLeft);
    b.add(QStringLiteral("凭证号数"), 1400, kDlzPrnLeft);
    b.add(QStringLiteral("摘要"), zy, kDlzPrnLeft);
    b.item(QString::number(sys.LoginInfo().Year) + QStringLiteral("年"), 0, 1);
    b.item(QStringLiteral("凭证号数"), 2, 2);
    b.item(QStringLiteral("摘要"), 3, 3);
    const int n = int(cols.size());
    // Index 0 is the month column, so 0 serves as "no such column" and DlPrnRows leaves those
    // entries out.
    p.qtyCol.fill(0, n);
    p.fcCol.fill(0, n);
    p.amtCol.fill(0, n);
    p.balanceKind = n > 0 && cols.first().bFront;
    if (p.balanceKind && p.continuous) {
        // The balance form holds three amount columns a side and no quantity or foreign amount.
        int nDebit = 0, nCredit = 0;
        bool extra = false;
        for (const DlzCol& c : cols) {
            (c.bDebit ? nDebit : nCredit)++;
            extra = extra || c.bytIsF != 0;
        }
        // Two debit and three credit columns of plain amounts fit. A fourth column on one side, or
        // one column with quantity or foreign currency, sends the whole book to plain paper.
        if (extra || nDebit >= 4 || nCredit >= 4) p.continuous = false;
    }
    if (continuous && !p.continuous)
        ui::MsgBox(QStringLiteral("不符合套打格式,只能按照非套打格式打印!"), ui::vbInformation, QStringLiteral("提示信息"));
    // Taken after the fallback, so that a book moved to plain paper gets headings without the
    // mark.
    const QString mark = p.continuous ? at : QString();
    if (p.balanceKind) {
        const bool withBalance = cols.first().bytKind == 3;
        bool anyQty = false, anyFc = false;
        for (const DlzCol& c : cols) {
            anyQty = anyQty || c.bytIsF == 1 || c.bytIsF == 3;
            anyFc = anyFc || c.bytIsF == 2 || c.bytIsF == 3;
        }
        // Unit price and exchange rate are added even when unused, with width 0. This keeps the
        // first side total at column 6, where the list of amount columns starts.
        b.add(QStringLiteral("单价"), anyQty ? dj : 0, kDlzPrnRight);
        b.item(QStringLiteral("单价"), 4, 4);
        b.add(QStringLiteral("汇率"), anyFc ? hl : 0, kDlzPrnRight);
        b.item(QStringLiteral("汇率"), 5, 5);
        // On the form a side takes ten grid columns, its total and three groups of quantity,
        // foreign currency and amount. The debit side is then 6 to 15 and the credit side 16 to
        // 25, with direction and balance at 26 and 27, however many columns the book really has.
        for (int side = 0; side < 2; ++side) {
            const bool debit = side == 0;
            QVector<int> mine;
            for (int i = 0; i < n; ++i)
                if (cols[i].bDebit == debit) mine << i;
            // The balance form has both sides with three columns each, filled or not.
            if (mine.isEmpty() && !p.continuous) continue;
            // With a single column the total would repeat the same amounts, so it gets width 0 but
            // keeps its index. An empty side on a form has a total of normal width with no mark in
            // its heading.
            const int total = b.add((mine.isEmpty() ? QString() : mark) + QStringLiteral("合计"), mine.size() == 1 ? 0 : je, kDlzPrnRight);
            (debit ? p.debitTotalCol : p.creditTotalCol) = total;
            (debit ? p.debitCol : p.creditCol) = total;
            for (int i : mine) {
                const QString name = dlzPrnKmName(sys, cols[i]);
                const bool q = cols[i].bytIsF == 1 || cols[i].bytIsF == 3, f = cols[i].bytIsF == 2 || cols[i].bytIsF == 3;
                p.qtyCol[i] = b.add(name + QStringLiteral("数量"), q ? sl : 0, kDlzPrnRight);
                p.fcCol[i] = b.add(name + QStringLiteral("外币"), f ? wb : 0, kDlzPrnRight);
                p.amtCol[i] = b.add(mark + name, je, kDlzPrnRight);
            }
            // Fills the side up to three groups. With one real column two groups are added, each
            // with hidden quantity and foreign currency places and a visible empty amount.
            for (int pad = int(mine.size()); p.continuous && pad < 3; ++pad) {
                b.add(QString(), 0, kDlzPrnRight);
                b.add(QString(), 0, kDlzPrnRight);
                b.add(QString(), je, kDlzPrnRight);
            }
            b.item(debit ? QStringLiteral("借方") : QStringLiteral("贷方"), total, int(b.captions.size()) - 1);
        }
        if (withBalance) {
            p.dirCol = b.add(QStringLiteral("方向"), 300, kDlzPrnCenter);
            b.item(QStringLiteral("方向"), p.dirCol, p.dirCol);
            p.balCol = b.add(QStringLiteral("余额"), je, kDlzPrnRight);
            b.item(QStringLiteral("余额"), p.balCol, p.balCol);
        } else if (p.continuous) {
            // The form's direction and balance places stay empty.
            b.add(QString(), je, kDlzPrnRight);
            b.add(QString(), je, kDlzPrnRight);
        }
        const int last = int(b.captions.size()) - 1;
        // Takes everything from the first side total up to the direction column, or to the end
        // when there is no balance. Quantity and foreign currency columns are therefore carried
        // from page to page like amounts.
        for (int c = 6; c <= (withBalance ? p.dirCol - 1 : last); ++c) p.amountCols << c;
        if (withBalance) p.balanceCols = {p.dirCol, p.balCol};
        else p.balanceCols = {0};
    } else {
        // In the behind form the first eight columns are fixed, so analysis column i always lands
        // on 8 + i.
        p.debitCol = b.add(QStringLiteral("借方"), je, kDlzPrnRight);
        p.creditCol = b.add(QStringLiteral("贷方"), je, kDlzPrnRight);
        p.dirCol = b.add(QStringLiteral("方向"), 300, kDlzPrnCenter);
        p.balCol = b.add(QStringLiteral("余额"), je, kDlzPrnRight);
        for (int c = 4; c <= 7; ++c) b.item(b.captions[c], c, c);
        for (int i = 0; i < n; ++i) {
            // Kind 1 has one heading over all analysis columns and prints the bare name. The other
            // kinds add the account code and give each column a heading item of its own.
            const QString caption = kind == 1 ? mark + cols[i].sName : cols[i].sName + QLatin1Char('(') + cols[i].sCode + QLatin1Char(')');
            p.amtCol[i] = b.add(caption, je, kDlzPrnRight);
            if (kind != 1) b.item(caption, p.amtCol[i], p.amtCol[i]);
        }
        const bool debit = n > 0 && cols.first().bDebit;
        const int last = 8 + n - 1;
        if (kind == 1 && n > 0 && p.continuous && n > 6) {
            // Six columns on the main form, thirteen on each continuation form.
            const QString side = debit ? QStringLiteral("@借") : QStringLiteral("@贷");
            b.item(side, 8, 13);
            // With 15 columns last is 22: the main form takes 8 to 13, r = 8 gives 14 to 26 cut to
            // 14 to 22, and r = 9 would start at 27 and ends the loop. With 20 columns last is 27,
            // and a second continuation holds just column 27.
            for (int r = 8; 13 * r - 90 <= last; ++r) b.item(side, 13 * r - 90, std::min(13 * r - 78, last));
        } else if (kind == 1 && n > 0) {
            b.item(p.continuous ? (debit ? QStringLiteral("@借") : QStringLiteral("@贷"))
                                : (debit ? QStringLiteral("借方") : QStringLiteral("贷方")),
                   8, last);
        }
        p.amountCols = {4, 5};
        for (int i = 0; i < n; ++i) p.amountCols << p.amtCol[i];
        p.balanceCols = {6, 7};
    }
    b.finish();
    if (p.continuous) {
        QVector<int> widths;
        for (int c = 0; c < p.grid.Cols(); ++c) widths << int(p.grid.ColWidth(c));
        if (p.balanceKind) {
            // On a form with a place for each side's total, a total hidden beside its single
            // column keeps its place, so that every later column lands on its own ruling. A
            // form without those places takes the printed columns one after the other.
            int shown = 0;
            for (int w : widths) shown += w > 0 ? 1 : 0;
            QVector<int> hiddenTotals;
            for (int t : {p.debitTotalCol, p.creditTotalCol})
                if (t > 0 && widths.value(t) == 0) hiddenTotals << t;
            if (ReadBookTypeColumnRows(20).size() >= shown + hiddenTotals.size())
                for (int t : hiddenTotals) widths[t] = 1;
            else
                hiddenTotals.clear();
            p.sheets.resize(1);
            p.sheets[0].fill(0, widths.size());
            LoadBookTypeColumns(20, widths, p.sheets[0]);
            for (int t : hiddenTotals) p.sheets[0][t] = 0;
        } else {
            QVector<QPair<int, int>> spans;
            // For kind 1 the first seven heading items cover the fixed columns and item 7 covers
            // the main form. Items from 8 on are the continuation forms, so a book of at most six
            // columns gives no spans.
            for (int i = 8; i < p.header.items.size(); ++i) spans << qMakePair(p.header.items[i].first, p.header.items[i].last);
            if (!LoadDlBookTypeColumns(widths, spans, p.sheets)) p.sheets.clear();
        }
        if (p.sheets.isEmpty()) p.continuous = false; // no layout rows: plain paper
    }
    return p;
}

// Moves each engine row into the printed column order. The source indexes come from the engine's
// heading and columns, the target indexes from the layout, so head, cols and prn must belong to
// the same book.
QVector<BookRow> DlPrnRows(const DlzPrnLayout& prn, const DlzGridHead& head, const DlzCols& cols, const QVector<BookRow>& rows)
{
    // The engine's 合计 columns of each side in the front layout.
    int debitTotal = -1, creditTotal = -1;
    for (int c = 0; c < head.row1.size(); ++c) {
        // The first total under each side heading is taken. A side without one stays at -1, which
        // the copy step ignores.
        if (head.row1.value(c) != QStringLiteral("合计")) continue;
        if (head.row0.value(c).startsWith(QStringLiteral("借")) && debitTotal < 0) debitTotal = c;
        else if (head.row0.value(c).startsWith(QStringLiteral("贷")) && creditTotal < 0) creditTotal = c;
    }
    const int width = prn.grid.Cols();
    QVector<BookRow> out;
    out.reserve(rows.size());
    for (const BookRow& r : rows) {
        QStringList cells(width);
        for (int c = 0; c < 4 && c < width; ++c) cells[c] = r.cell(c);
        // Copies a cell only when both indexes are above 0, so absent quantities, totals or
        // balances leave an empty cell instead of overwriting the month column.
        auto put = [&](int to, int from) {
            if (to > 0 && to < width && from > 0) cells[to] = r.cell(from);
        };
        if (prn.balanceKind) {
            put(prn.debitTotalCol, debitTotal);
            put(prn.creditTotalCol, creditTotal);
            for (int i = 0; i < cols.size() && i < prn.amtCol.size(); ++i) {
                put(prn.qtyCol[i], cols[i].lQtyCol);
                put(prn.fcCol[i], cols[i].lFcCol);
                put(prn.amtCol[i], cols[i].lAmtCol);
            }
        } else {
            put(prn.debitCol, head.debitCol);
            put(prn.creditCol, head.creditCol);
            for (int i = 0; i < cols.size() && i < prn.amtCol.size(); ++i) put(prn.amtCol[i], cols[i].lAmtCol);
        }
        put(prn.dirCol, head.dirCol);
        put(prn.balCol, head.balCol);
        // The row is copied whole and then given new cells. Its kind and key must survive, since
        // the paging by year reads the period from the key and carry rows have to be told apart
        // from ledger lines.
        BookRow m = r;
        m.cells = cells;
        out << std::move(m);
    }
    return out;
}

QVector<BookRow> DlPrnCarryRows(const DlzPrnLayout& prn, const QVector<BookRow>& rows, int lines)
{
    // The month column gives the period and the digest column takes the carry text. Amounts are
    // summed, while direction and balance are handed over as balances, and only if the layout has
    // a balance column.
    CarryCols cc;
    cc.period = 0;
    cc.text = 3;
    cc.sums = prn.amountCols;
    if (prn.balCol > 0) cc.balances = {prn.dirCol, prn.balCol};
    return PageCarryRows(rows, lines, cc);
}

namespace {

// Whether any analysis column's accounts give a row for the condition (bound after the code).
bool anyDlzColRow(SysObject& sys, const DlzCols& cols, const QString& sql, int period)
{
    DbConnection& c = *sys.AccConn();
    for (const DlzCol& col : cols)
        if (!col.sCode.isEmpty() && c.scalar(sql, {likeEscape(col.sCode) + QLatin1Char('%'), period}).isValid()) return true;
    return false;
}

} // namespace

bool HasColVouch(SysObject& sys, const DlzCols& cols, int period)
{
    // Looks for posted lines from the period on, without an upper limit. A book can thus pass this
    // test although its lines lie after the last month asked for.
    return anyDlzColRow(sys, cols,
                        QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ccode LIKE ? ESCAPE '!' AND iperiod >= ? AND ibook = 1 "
                                       "AND (iflag IS NULL OR iflag = 2) LIMIT 1"),
                        period);
}

bool HasColOpening(SysObject& sys, const DlzCols& cols, int period)
{
    // The opening must stand in exactly this period. A row whose amount, foreign amount and
    // quantity are all zero or null does not count as an opening.
    return anyDlzColRow(sys, cols,
                        QStringLiteral("SELECT 1 FROM GL_accsum WHERE ccode LIKE ? ESCAPE '!' AND iperiod = ? "
                                       "AND NOT (coalesce(mb, 0) = 0 AND coalesce(mb_f, 0) = 0 AND coalesce(nb_s, 0) = 0) LIMIT 1"),
                        period);
}

namespace {
long dlzNothingToPrint(const std::function<void(const QString&)>& info)
{
    // Tells the user, clears the progress text and gives 0, the result for "nothing printed" in
    // both print functions.
    ui::MsgBox(QStringLiteral("没有可打印的数据！"), ui::vbInformation, QStringLiteral("提示信息"));
    if (info) info(QString());
    return 0L;
}

// How far the rows of a stopped computation reach: the date and voucher of the last line
// ("03月15日 记-0012号凭证"), or the opening when no line was read.
QString dlzReachedText(const QVector<BookRow>& rows)
{
    // Searches from the end and passes over rows that are not ledger lines, such as totals, since
    // these do not name a voucher.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const BookRow& r = rows[i];
        if (r.kind != BookRowKind::Line) continue;
        QString t = r.cell(0) + QStringLiteral("月") + r.cell(1) + QStringLiteral("日");
        if (!r.cell(2).isEmpty()) t += QLatin1Char(' ') + r.cell(2) + QStringLiteral("号凭证");
        return t;
    }
    return rows.isEmpty() ? QString() : QStringLiteral("期初余额");
}

// A stopped print says so: what was printed (pages) and where the computation stopped.
void dlzSayStopped(const QString& printed, const QString& book, const QVector<BookRow>& rows)
{
    QString t = QStringLiteral("打印已停止：") + printed;
    // The reach is left out when no rows exist, so a stop before the first computed row gives the
    // short message.
    const QString reached = dlzReachedText(rows);
    if (!reached.isEmpty()) t += QStringLiteral("；") + book + QStringLiteral("只算到") + reached;
    ui::MsgBox(t + QStringLiteral("。"), ui::vbInformation, QStringLiteral("提示信息"));
}
} // namespace

namespace {

// The head table a1..a12 of a book in the local print database; its name.
QString dlzHeadTable(SysObject& sys, const QStringList& head)
{
    DbConnectionPtr db = sys.PrintDatabase();
    // The table name is put into the SQL text and cannot be bound as a parameter, hence the
    // identifier check. A table left under the same name is dropped before the new one is created.
    const QString table = DbConnection::checkedIdentifier(sys.TempTableName(QStringLiteral("DLZB")));
    db->dropTable(table);
    QStringList colsSql, marks;
    QVariantList values;
    for (int i = 1; i <= 12; ++i) {
        colsSql << QStringLiteral("a%1 TEXT").arg(i);
        marks << QStringLiteral("?");
        // A head list shorter than twelve gives empty texts for the rest, so the insert always has
        // one value per column.
        values << head.value(i - 1);
    }
    db->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, colsSql.join(QLatin1Char(','))));
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))), values);
    return table;
}

// The print's document name, the file name a PDF print proposes: the book's title of the
// head texts, else the print key.
QString dlzDocName(const QStringList& head, const QString& key)
{
    // Index 5 is the sixth head text. Both callers put the book's title there, so that position
    // must not change on its own.
    const QString title = head.value(5).trimmed();
    return title.isEmpty() ? key : title;
}

// Alignment code of a continuous-paper column (1 left, 4 centre, 7 right).
long dlzFitAlign(int align)
{
    // The right flag is tested before the centre flag, and what has neither counts as left.
    if (align & Qt::AlignRight) return 7;
    if (align & Qt::AlignHCenter) return 4;
    return 1;
}

} // namespace

// Prints a book on pre-printed forms, one sheet layout at a time. All sheets use the same grid,
// and bind() rewrites its column widths before each output, which is why the layout is not const.
// The result is 0 on success, else the control's error code.
long PrintDlForms(SysObject& sys, print::RTPrn& ctl, DlzPrnLayout& prn, const QStringList& head, int lines, long startPage,
                  int action, const QString& pdf)
{
    const QString table = dlzHeadTable(sys, head);
    const bool across = !prn.balanceKind && prn.sheets.size() > 1;
    int start = 0;
    if (across)
        start = ui::MsgBox(QStringLiteral("是否从套打主页开始打？\t\r若是想只打副页,请选择否！"), ui::vbYesNo | ui::vbQuestion,
                           QStringLiteral("提示信息")) == ui::vbYes
            ? 0
            : 1;
    const int paper = bookPrintEnv().getTdPaperType ? bookPrintEnv().getTdPaperType() : bookPrintEnv().tdPaperKind;
    auto bind = [&](int sheet) {
        // The balance form has no sheet selector. Otherwise 1 stands for the main form and 2 for
        // all continuation forms, which share one description.
        const QVariant selector = prn.balanceKind ? QVariant() : QVariant(sheet == 0 ? 1 : 2);
        InitBookPrn(ctl, table, &prn.grid, QStringLiteral("GLDl"), &prn.header, std::nullopt, std::nullopt, BookTypeArg::multi(),
                    selector);
        // A form without its own head and tail templates takes the plain book's.
        const QString own = BookTemplatePath(bookPrintEnv().progPath, QStringLiteral("GLDl"));
        if (ctl.strrtpTitleTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTitleTempletFile)) ctl.strrtpTitleTempletFile = own;
        if (ctl.strrtpTailTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTailTempletFile)) ctl.strrtpTailTempletFile = own;
        // Head and tail read their texts from the same table, the one made by dlzHeadTable in the
        // print database.
        ctl.strrtpTitleTempTable = ctl.strrtpTailTempTable = table;
        ctl.strrtpTempBase = sys.PrintDatabase()->database().databaseName();
        const QVector<long>& w = prn.sheets.value(sheet);
        // A column that does not belong to this sheet has width 0 or no entry and disappears. Grid
        // and control must receive the same width, so both are set here.
        for (int c = 0; c < prn.grid.Cols(); ++c) {
            const long width = std::max(0L, w.value(c));
            prn.grid.setColWidth(c, int(width));
            ctl.rtpSetFitPrintColumn(c, width, dlzFitAlign(prn.grid.ColAlignment(c)));
        }
        ctl.lngrtpBodyRows = lines;
        ctl.lngrtpStartPageNo = startPage;
        ctl.brtpDelRowHeightIs0 = true;
        ctl.lngrtpStressOrPagedFlag = 0;
        ctl.strrtpDocName = dlzDocName(head, QStringLiteral("GLDl"));
        QFont f = ctl.Font;
        f.setPointSize(paper == 5 || paper == 6 ? 9 : 11);
        ctl.Font = f;
    };
    const int last = across ? int(prn.sheets.size()) - 1 : 0;
    long rc = 0;
    // The preview shows one sheet, the one chosen as the start; the loop over further sheets is
    // for printing and PDF.
    if (action == 2) {
        bind(start);
        rc = ctl.rtpPrintPreview();
    } else {
        ctl.rtpClearDocument();
        ctl.brtpUseSetupDialog = true;
        // Printing sends each sheet as its own output, while PDF output collects the sheets and
        // writes them together afterwards. The loop ends at the first error, and the PDF is then
        // not written.
        for (int sheet = start; sheet <= last && rc == 0; ++sheet) {
            if (action == 1 && sheet > 0) {
                // The continuation forms go in after the main forms; the printer is chosen once.
                if (start == 0 && sheet == 1)
                    ui::MsgBox(QStringLiteral("请换多栏账副页！"), ui::vbInformation, QStringLiteral("提示信息"));
                // Starting at the main form, the dialog appears for sheet 0 and is off from sheet
                // 1 on. Starting at sheet 1, it appears there and is off from sheet 2 on.
                if (start == 0 || sheet >= 2) ctl.brtpUseSetupDialog = false;
            }
            bind(sheet);
            rc = action == 1 ? ctl.rtpPrinting() : ctl.rtpAddToDocument();
        }
        if (rc == 0 && action != 1) rc = ctl.rtpPrintToPdf(pdf);
        ctl.rtpClearDocument();
    }
    // The control outlives this call while the grid and header belong to the caller's layout, so
    // its pointers are cleared.
    ctl.objrtpBodyGrid = nullptr;
    ctl.objrtpHeader = nullptr;
    return rc;
}

// Prints one layout on plain paper. Unlike the forms there is one set of column widths, and a wide
// book is spread by the control itself. With kDlzAddToDocument the pages are only queued, and the
// layout must then live until the caller outputs the document.
long PrintDlLayout(SysObject& sys, print::RTPrn& ctl, const DlzPrnLayout& prn, const QStringList& head, const QString& key,
                   int lines, long startPage, int action, const QString& pdf)
{
    DbConnectionPtr db = sys.PrintDatabase();
    const QString table = dlzHeadTable(sys, head);
    InitBookPrn(ctl, table, &prn.grid, key, &prn.header, 0, prn.fixedCols - 1);
    const QString own = BookTemplatePath(bookPrintEnv().progPath, QStringLiteral("GLDl"));
    // A template the book's key does not provide, or whose file does not exist, is replaced by the
    // general multi-column one. Head and tail are tested separately.
    if (ctl.strrtpTitleTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTitleTempletFile)) ctl.strrtpTitleTempletFile = own;
    if (ctl.strrtpTailTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTailTempletFile)) ctl.strrtpTailTempletFile = own;
    ctl.strrtpTempBase = db->database().databaseName();
    ctl.lngrtpBodyRows = lines;
    ctl.lngrtpStartPageNo = startPage;
    ctl.brtpDelRowHeightIs0 = true;
    ctl.lngrtpStressOrPagedFlag = 1; // columns that do not fit go to sheets across
    ctl.strrtpDocName = dlzDocName(head, key);
    QFont f = ctl.Font;
    f.setPointSize(11);
    ctl.Font = f;
    long rc = 0;
    if (action == 1) rc = ctl.rtpPrinting();
    else if (action == 2) rc = ctl.rtpPrintPreview();
    else if (action == kDlzAddToDocument) rc = ctl.rtpAddToDocument();
    else rc = ctl.rtpPrintToPdf(pdf);
    ctl.objrtpBodyGrid = nullptr;
    ctl.objrtpHeader = nullptr;
    return rc;
}

// Prints one user-defined ledger. It returns -1 when pages went out, 0 when there was nothing to
// print or a stop left no rows, and otherwise the print error, so callers must not read 0 as
// success.
long PrintDlBook(SysObject& sys, print::RTPrn& ctl, const DlzBookPrint& p, int action, const QString& pdf,
                 const std::function<void(const QString&)>& info, BookStop* stop)
{
    auto say = [&info](const QString& t) {
        if (info) info(t);
    };
    auto nothing = [&] { return dlzNothingToPrint(info); };
    DlzDef def;
    def.kind = dlzUser;
    def.name = p.name;
    // The account is repeated on all rows of a definition, so the row with iNid = 1 is enough. An
    // unknown name gives an empty account and ends as nothing to print.
    def.account = sys.AccConn()->scalar(QStringLiteral("SELECT cCode FROM GL_bmulti WHERE cName = ? AND iNid = 1"), {p.name}).toString();
    if (def.account.isEmpty() || !LoadDlzCols(sys, dlzUser, def.account, def.cols, true, p.name)) return nothing();
    const gl::AccInfo& acc = sys.AccInfo();
    // With paging by year only posted lines count. Without it, allNone prints the book
    // unconditionally, and otherwise an opening is asked for only if haveQc is set, with posted
    // lines as the second chance.
    bool printable = true;
    if (acc.PageByYear) printable = HasColVouch(sys, def.cols, p.fromMonth);
    else if (!p.allNone)
        printable = (p.haveQc && HasColOpening(sys, def.cols, p.fromMonth)) || HasColVouch(sys, def.cols, p.fromMonth);
    if (!printable) return nothing();
    say(QStringLiteral("正在打印：") + p.name + QStringLiteral("..."));

    const DlzGridHead head = SetDlzGridHead(sys, dlzUser, def.cols, def.account);
    DlzCond cond;
    // Page numbers run through the whole year, so the rows are computed from period 1 even when
    // printing starts later. The earlier pages are hidden further down.
    cond.fromPeriod = acc.PageByYear ? 1 : p.fromMonth;
    cond.toPeriod = p.toMonth;
    cond.includeUnposted = false;
    cond.merged = p.merged;
    cond.screen = false;
    cond.info = info;
    BookStop own;
    // Without a stop object from the caller a local one takes its place, so the code below need
    // not test for null.
    BookStop& s = stop ? *stop : own;
    const BookPage page = p.merged ? ShowDlzDataMerged(sys, def, head, cond, s) : ShowDlzData(sys, def, head, cond, s);
    // A stop keeps the rows computed so far; what is printed of them is said afterwards.
    const bool stopped = s.stopped();
    if (page.rows.isEmpty() && stopped) {
        say(QString());
        dlzSayStopped(QStringLiteral("没有打印任何页"), p.name, page.rows);
        return 0;
    }
    if (page.rows.isEmpty()) return nothing();

    DlzPrnLayout prn = SetDlPrnCols(sys, def.cols, 1, DlzContinuousWanted(sys));
    // The caller's line count comes first, then the form's own count, then the account set's
    // setting, and 30 at last. The same number places the carry rows, cuts the pages and goes to
    // the print control; if these differed, the hidden rows would no longer be whole pages.
    const int lines = p.linesPerPage > 0 ? p.linesPerPage
        : prn.continuous                 ? GetBookTypeLineCount(prn.balanceKind ? 20 : 18)
                                         : (acc.LinesMulti > 0 ? acc.LinesMulti : 30);
    const QVector<BookRow> paged = DlPrnCarryRows(prn, DlPrnRows(prn, head, def.cols, page.rows), lines);
    for (const BookRow& r : paged) prn.grid.addRow(r.cells.toList());
    const int rows = prn.grid.Rows();
    long startPage = 1;
    if (acc.PageByYear) {
        int first = -1;
        // Looks for the first real line of the start month or later. Carry rows are passed over,
        // and so are rows with an empty day cell, so that a summary does not decide the first
        // page.
        for (int r = 0; r < paged.size(); ++r)
            if (!IsPageCarryRow(paged[r]) && paged[r].key.value(QStringLiteral("iperiod")).toInt() >= p.fromMonth
                && !paged[r].cell(1).isEmpty()) {
                first = r;
                break;
            }
        if (first < 0) return nothing();
        // Rounds down to whole pages. With 30 lines and the first match at row 65, rows 0 to 59
        // are hidden and printing starts as page 3, which still shows the lines before row 65 on
        // that page.
        const int hidden = (first / lines) * lines;
        for (int r = 0; r < hidden; ++r) prn.grid.setRowHeight(r, 0);
        startPage = first / lines + 1;
    }
    // With 80 rows of 30 lines the unfinished page, rows 60 to 79, is hidden. A last page that is
    // exactly full stays.
    if (!p.lastPage && rows % lines != 0)
        for (int r = rows - rows % lines; r < rows; ++r) prn.grid.setRowHeight(r, 0);
    bool any = false;
    // Both cuts together can hide everything: if the first 60 rows belong to earlier pages and the
    // rest is an unfinished page, no row is left.
    for (int r = 0; r < rows && !any; ++r) any = prn.grid.RowHeight(r) > 0;
    if (!any) return nothing();

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    // The order is that of the head table's columns a1 to a12. The second and third texts are
    // blank here; auxiliary books use them for department and project.
    const QStringList head12{QStringLiteral("月份：") + p.fromText + QLatin1Char('-') + p.toText, QString(), QString(),
                             QStringLiteral("科目：") + sys.KmName(def.account) + QLatin1Char('(') + def.account + QLatin1Char(')'),
                             QStringLiteral("本币名称：") + acc.CurName, p.name, QStringLiteral("[正式账簿]"),
                             QStringLiteral("单位：") + acc.UnitName, QStringLiteral("制表：") + sys.CurUser().Name,
                             QStringLiteral("打印日期：") + today, acc.UnitName, sys.CurUser().Name};
    const long rc = prn.continuous ? PrintDlForms(sys, ctl, prn, head12, lines, startPage, action, pdf)
                                   : PrintDlLayout(sys, ctl, prn, head12, QStringLiteral("GLDl"), lines, startPage, action, pdf);
    say(QString());
    if (rc != 0) {
        ShowPrintError(rc, action == 2 ? 2 : 1);
        return rc;
    }
    if (stopped)
        dlzSayStopped(QStringLiteral("只%1了前%2页").arg(action == 2 ? QStringLiteral("预览") : QStringLiteral("打印")).arg(ctl.lastPageCount()),
                      p.name, page.rows);
    return -1;
}

namespace {

// The rows of a book cut to whole pages when the last page is not to be printed; false when
// nothing is left.
bool dlzKeepPages(DlzPrnLayout& prn, int lines, bool lastPage)
{
    // The remainder decides: 70 rows at 30 lines hide rows 60 to 69, while 20 rows hide all of
    // them and the result is false.
    const int rows = prn.grid.Rows();
    if (!lastPage && rows % lines != 0)
        for (int r = rows - rows % lines; r < rows; ++r) prn.grid.setRowHeight(r, 0);
    for (int r = 0; r < rows; ++r)
        if (prn.grid.RowHeight(r) > 0) return true;
    return false;
}

} // namespace

// Lists the books a print run consists of, in the order of their codes. For departments a book is
// one department, for projects one pair of project and department.
QList<DlzAuxBook> DlzAuxBooks(SysObject& sys, const DlzAuxBookPrint& p)
{
    DbConnection& c = *sys.AccConn();
    const QString like = likeEscape(p.account) + QLatin1Char('%');
    // A named department's rows are its own and its sub-departments': each is the named
    // department's book, which takes them all.
    const dept::BmDeptScope scope =
        p.dept.isEmpty() ? dept::BmDeptScope() : dept::BmDeptCondition(QStringLiteral("cdept_id"), p.dept, dept::BmIsParentDept(sys, p.dept));
    QList<DlzAuxBook> books;
    auto add = [&](const QString& d, const QString& item) {
        // Rows of sub-departments are renamed to the department asked for, so several database
        // rows can give the same pair. The test for an existing entry keeps one book and the order
        // of first appearance.
        const DlzAuxBook b{p.dept.isEmpty() ? d : p.dept, item};
        if (!books.contains(b)) books << b;
    };
    if (p.kind == dlzDept) {
        // Rows that also carry a person count: the department's ledger shows their lines.
        QString sql = QStringLiteral("SELECT DISTINCT cdept_id FROM GL_accass WHERE ccode LIKE ? ESCAPE '!' AND cdept_id IS NOT NULL");
        QVariantList params{like};
        if (!p.dept.isEmpty()) {
            sql += QStringLiteral(" AND ") + scope.sql;
            params += scope.params;
        }
        for (DbRecordset rs = c.OpenRecordset(sql + QStringLiteral(" ORDER BY cdept_id"), params); !rs.Eof(); rs.MoveNext())
            add(rs.str(QStringLiteral("cdept_id")), {});
    } else {
        QString sql = QStringLiteral("SELECT DISTINCT citem_id, cdept_id FROM GL_accass WHERE ccode LIKE ? ESCAPE '!' "
                                     "AND citem_id IS NOT NULL AND citem_class = ?");
        QVariantList params{like, p.itemClass};
        if (!p.item.isEmpty()) {
            sql += QStringLiteral(" AND citem_id = ?");
            params << p.item;
        }
        if (!p.dept.isEmpty()) {
            sql += QStringLiteral(" AND ") + scope.sql;
            params += scope.params;
        }
        for (DbRecordset rs = c.OpenRecordset(sql + QStringLiteral(" ORDER BY citem_id, cdept_id"), params); !rs.Eof(); rs.MoveNext())
            add(rs.str(QStringLiteral("cdept_id")), rs.str(QStringLiteral("citem_id")));
    }
    // Books of departments or projects the operator may not read are left out; a parent
    // department needs every department under it.
    if (common::NeedAuthCheck(sys.AccInfo().AssRight ? 1 : 0, sys.CurUser().IsMaster ? 1 : 0)) {
        DataAuth auth;
        auth.Init(sys.AccConn(), sys.CurUser().Id, false);
        QList<DlzAuxBook> allowed;
        for (const DlzAuxBook& b : books)
            if ((b.dept.isEmpty() || (b.dept == p.dept ? dept::BmMayReadDept(sys, b.dept) : auth.HasRight(QStringLiteral("department"), b.dept)))
                && (b.item.isEmpty() || auth.HasRight(QStringLiteral("fitem"), b.item, p.itemClass)))
                allowed << b;
        books = allowed;
    }
    return books;
}

// Prints a series of department or project books as one document. Each book is computed, laid out
// and queued, and output happens once after the loop. The result is -1 after output or preview, 0
// when nothing was printed, and otherwise the print error.
long PrintDlAuxBooks(SysObject& sys, print::RTPrn& ctl, const DlzAuxBookPrint& p, int action, const QString& pdf,
                     const std::function<void(const QString&)>& info, BookStop* stop)
{
    auto say = [&info](const QString& t) {
        if (info) info(t);
    };
    auto nothing = [&] { return dlzNothingToPrint(info); };
    DbConnection& c = *sys.AccConn();
    const QString like = likeEscape(p.account) + QLatin1Char('%');
    const QList<DlzAuxBook> books = DlzAuxBooks(sys, p);
    if (books.isEmpty()) return nothing();

    DlzDef def;
    def.kind = p.kind;
    def.account = p.account;
    if (!LoadDlzCols(sys, p.kind, p.account, def.cols, p.oneSided)) return nothing();
    const DlzGridHead head = SetDlzGridHead(sys, p.kind, def.cols, p.account);
    const gl::AccInfo& acc = sys.AccInfo();
    const int lines = p.linesPerPage > 0 ? p.linesPerPage : (acc.LinesMulti > 0 ? acc.LinesMulti : 30);
    const QString key = p.kind == dlzDept ? QStringLiteral("GLBmDl") : QStringLiteral("GLXmDl");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    BookStop own;
    BookStop& s = stop ? *stop : own;
    // The printed digests carry the items the book's digest options choose.
    clsDigestDisp digest;
    digest.Init(c, p.kind == dlzDept ? QStringLiteral("部门多栏式明细账") : QStringLiteral("项目多栏式明细账"));
    // A list keeps its elements in place when more are added. In a vector, growth could move the
    // earlier layouts while queued pages still refer to them.
    std::list<DlzPrnLayout> kept; // the document reads them when it is output
    ctl.rtpClearDocument();
    ctl.brtpUseSetupDialog = true;
    int printed = 0;
    QString stoppedBook; // the book the stop came in, and its rows so far
    QVector<BookRow> stoppedRows;
    bool halted = false;
    for (const DlzAuxBook& b : books) {
        // A stop noticed here ends the series before another book is begun. Books already queued
        // are still output.
        if (s.stopped()) {
            halted = true;
            break;
        }
        const QString likeCols = like;
        // Printable: posted lines from the first month on, or an opening when asked.
        QString where = QStringLiteral(" WHERE ccode LIKE ? ESCAPE '!'");
        QVariantList params{likeCols};
        if (!b.dept.isEmpty()) {
            const dept::BmDeptScope scope = dept::BmDeptCondition(QStringLiteral("cdept_id"), b.dept, dept::BmIsParentDept(sys, b.dept));
            where += QStringLiteral(" AND ") + scope.sql;
            params += scope.params;
        }
        if (!b.item.isEmpty()) {
            where += QStringLiteral(" AND citem_class = ? AND citem_id = ?");
            params << p.itemClass << b.item;
        }
        // The month is added last because its placeholder follows the account, department and
        // project conditions. The same values serve both queries below, which differ in comparing
        // the period with "from" and "equal".
        QVariantList vp = params;
        vp << p.fromMonth;
        const bool lines1 = c.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch") + where
                                         + QStringLiteral(" AND iperiod >= ? AND ibook = 1 AND (iflag IS NULL OR iflag = 2) LIMIT 1"),
                                     vp)
                                .isValid();
        // Books paged by year print what has lines; else 无期初余额,本期无发生也打 takes every book.
        const bool always = p.allNone && !acc.PageByYear;
        // The opening is looked up only if it can still change the decision: a book that has
        // lines, or is printed in any case, saves the query.
        const bool opening = !lines1 && !always && p.haveQc && !acc.PageByYear
            && c.scalar(QStringLiteral("SELECT 1 FROM GL_accass") + where
                            + QStringLiteral(" AND iperiod = ? AND NOT (coalesce(mb, 0) = 0 AND coalesce(mb_f, 0) = 0 AND coalesce(nb_s, 0) = 0) LIMIT 1"),
                        vp)
                   .isValid();
        if (!lines1 && !opening && !always) continue;
        DeptRec dr;
        // If the department has no record, its code is shown in place of the name. The project
        // below is treated the same way.
        const QString deptName = !b.dept.isEmpty() && sys.GetDept(b.dept, dr) ? dr.Name : b.dept;
        ItemRec ir;
        const QString itemName = !b.item.isEmpty() && sys.GetItem(p.itemClass, b.item, ir) ? ir.Name : b.item;
        say(p.kind == dlzDept ? QStringLiteral("正在打印部门：") + deptName + QStringLiteral("...")
                              : QStringLiteral("正在打印项目：") + itemName + QStringLiteral("...")
                                    + (b.dept.isEmpty() ? QString() : QStringLiteral(",部门：") + deptName));
        DlzCond cond;
        cond.fromPeriod = p.fromMonth;
        cond.toPeriod = p.toMonth;
        cond.deptCode = b.dept;
        cond.itemClass = p.itemClass;
        cond.itemCode = b.item;
        cond.screen = false;
        cond.digest = &digest;
        const BookPage page = ShowDlzData(sys, def, head, cond, s);
        // The stop came during this book. Its partial rows go on through the layout and are queued
        // like a complete book; the test at the top of the loop then ends the series.
        if (s.stopped()) {
            halted = true;
            stoppedBook = p.kind == dlzDept ? QStringLiteral("部门") + deptName : QStringLiteral("项目") + itemName;
            stoppedRows = page.rows;
        }
        if (page.rows.isEmpty()) continue;
        // The column plan is made anew for each book, because the grid inside it holds that book's
        // rows. No continuous paper is asked for, so these books use plain sheets.
        kept.push_back(SetDlPrnCols(sys, def.cols, p.kind));
        DlzPrnLayout& prn = kept.back();
        for (const BookRow& r : DlPrnCarryRows(prn, DlPrnRows(prn, head, def.cols, page.rows), lines))
            prn.grid.addRow(r.cells.toList());
        if (!dlzKeepPages(prn, lines, p.lastPage)) continue;
        const QStringList head12{QStringLiteral("月份：") + p.fromText + QLatin1Char('-') + p.toText,
                                 b.dept.isEmpty() ? QString() : QStringLiteral("部门：") + deptName,
                                 b.item.isEmpty() ? QString() : QStringLiteral("项目名称：") + itemName,
                                 QStringLiteral("上级科目：") + sys.KmName(p.account) + QLatin1Char('(') + p.account + QLatin1Char(')'),
                                 QStringLiteral("本币名称：") + acc.CurName, p.kind == dlzDept ? QStringLiteral("部门多栏明细账") : QStringLiteral("项目多栏明细账"),
                                 QStringLiteral("[正式账簿]"), QStringLiteral("单位：") + acc.UnitName,
                                 QStringLiteral("制表：") + sys.CurUser().Name, QStringLiteral("打印日期：") + today, acc.UnitName,
                                 sys.CurUser().Name};
        // A preview shows the first book that has pages and returns, leaving the remaining books
        // uncomputed.
        if (action == 2) {
            const long rc = PrintDlLayout(sys, ctl, prn, head12, key, lines, 1, 2);
            say(QString());
            ShowPrintError(rc, 2);
            if (rc == 0 && halted)
                dlzSayStopped(QStringLiteral("只预览了前%1页").arg(ctl.lastPageCount()), stoppedBook, stoppedRows);
            return rc == 0 ? -1 : rc;
        }
        // The start page is 1 for each book, so numbering begins again with every department or
        // project.
        const long rc = PrintDlLayout(sys, ctl, prn, head12, key, lines, 1, kDlzAddToDocument);
        if (rc != 0) {
            ShowPrintError(rc, 1);
            return rc;
        }
        ++printed;
    }
    // A stop that left no printable page gets its own message, so the user is not told that there
    // was no data.
    if (printed == 0 && halted) {
        say(QString());
        dlzSayStopped(QStringLiteral("没有打印任何页"), stoppedBook, stoppedRows);
        return 0;
    }
    if (printed == 0) return nothing();
    // Up to here pages were only queued. One call now outputs all books, so the setup dialog or
    // the PDF file applies to the whole series.
    const long rc = action == 1 ? ctl.rtpPrinting() : ctl.rtpPrintToPdf(pdf);
    ctl.rtpClearDocument();
    say(QString());
    if (rc != 0) {
        ShowPrintError(rc, 1);
        return rc;
    }
    if (halted)
        dlzSayStopped(QStringLiteral("只打印了前%1本账簿共%2页").arg(printed).arg(ctl.lastPageCount()), stoppedBook, stoppedRows);
    return -1;
}

} // namespace gl::books::multicol

/*
 * Prepares the print control for a book, keeps page setups and writes grid columns to a file. The
 * shared state is one BookPrintEnv: initBookPrintEnv() fills it from the session and must run
 * before InitBookPrn(), which reads paths, connection and callbacks from it. InitBookPrn() takes
 * one of two roads: the setup and templates saved under a print key, or a book layout found by
 * ReadBookTypeHeader(). BookPageSetup() writes the same six texts that applySavedSetup() reads, so
 * their order must match.
 */
#include "BookPrint.h"

#include "PrintError.h"
#include "PrintLocalDb.h"
#include "PrintSetupStore.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace gl {

// One instance serves the whole process, created on the first call. Callers get a reference, so a
// change made through it is seen by the next print.
BookPrintEnv& bookPrintEnv()
{
    static BookPrintEnv env;
    return env;
}

int LoadTdPaper(SysObject& sys)
{
    const int kind = GetTdPaperType(sys);
    BookPrintEnv& e = bookPrintEnv();
    // The stored kind is limited to 0 to 6 while the return value is the one read: 9 is stored as
    // 0 and returned as 9.
    e.tdPaperKind = kind >= 0 && kind <= 6 ? kind : 0;
    // For other kinds the sizes keep their earlier values. Size text that is not a whole number
    // becomes 0.
    if (kind == 5 || kind == 6) {
        const TdSizes& s = tdSizes();
        e.tdWidth1 = s.width1.trimmed().toLong();
        e.tdHeight1 = s.height1.trimmed().toLong();
        e.tdWidth2 = s.width2.trimmed().toLong();
        e.tdHeight2 = s.height2.trimmed().toLong();
    }
    return kind;
}

void initBookPrintEnv(SysObject& sys, const QString& progPath)
{
    BookPrintEnv& e = bookPrintEnv();
    e.progPath = progPath;
    e.repPath = sys.Paths().RepPath.isEmpty() ? BookTemplatePath(progPath, QString()).chopped(4) : sys.Paths().RepPath;
    e.prnTempBase = sys.Conns().PrnTempBase;
    if (e.prnTempBase.isEmpty()) {
        DbConnectionPtr prn = sys.PrintDatabase();
        e.prnTempBase = prn->settings().sqliteFile(prn->mainSchema());
    }
    e.accConn = sys.AccConn();
    e.prnOnClient = sys.AccInfo().PrnOnClient;
    e.accId = sys.AccInfo().AccId;
    // A path set beforehand wins over the default.
    if (e.clientPrintDb.isEmpty()) e.clientPrintDb = PrintLocalDb::defaultClientPath();
    e.bookTypeTable = QStringLiteral("GL_mybooktype_") + e.accId;
    // Built after the env fields it is given are set. Both callbacks hold the shared pointer, so
    // the store lives as long as either of them does.
    auto store = std::make_shared<PrintSetupStore>(e.accConn, e.prnOnClient, e.clientPrintDb, e.accId);
    e.getPrnSetup = [store](const QString& k) { return store->GetPrnSetup(k); };
    e.savePrnSetup = [store](const QString& k, const QStringList& t) { store->SavePrnSetup(k, t); };
    LoadTdPaper(sys);
}

QString BookTemplatePath(const QString& folder, const QString& name)
{
    QString f = folder;
    // An empty folder gets no slash, so the result stays the relative rep/ and does not turn into
    // /rep/.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
    return print::templateFile(f + QStringLiteral("rep/"), name);
}

// The result has count entries whatever the text holds: missing items stay 0 and surplus ones are
// ignored, so a caller may index up to count without a check. "9, 1,12x,abc" with count 4 gives 9,
// 1, 12, 0.
QVector<long> SplitNumberList(int count, const QString& list)
{
    QVector<long> out(std::max(0, count), 0);
    if (list.isEmpty()) return out;
    static const QRegularExpression lead(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    QString rest = list;
    for (int i = 0; i < count; ++i) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        QString item = comma < 0 ? rest : rest.left(comma);
        item.remove(QLatin1Char(' '));
        item.remove(QLatin1Char('\t'));
        const auto m = lead.match(item);
        const double v = m.hasMatch() ? m.captured(0).toDouble() : 0.0;
        out[i] = std::lround(std::nearbyint(v)); // halves to even
        if (comma < 0) break;
        rest = rest.mid(comma + 1);
    }
    return out;
}

std::optional<BookTypeHeader> ReadBookTypeHeader(const BookPrintEnv& env, long tableId)
{
    QVariantMap row;
    const QString cols = QStringLiteral("itable_id, ctable_name, itable_left, itable_top, itable_line, cfield_name, "
                                        "ifieldwidth, ctable_up, ctable_down");
    if (env.prnOnClient) {
        PrintLocalDb db(env.clientPrintDb);
        // A table name cannot be bound as a parameter and goes into the SQL text, hence the
        // identifier check; tableId is bound.
        const QString t = DbConnection::checkedIdentifier(env.bookTypeTable);
        if (!db.tableExists(t)) return std::nullopt;
        const auto rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE itable_id = ? AND ifield_id = 0").arg(cols, t),
                                  {qlonglong(tableId)});
        if (rows.isEmpty()) return std::nullopt;
        row = rows.first();
    } else {
        DbRecordset rs = env.accConn->OpenRecordset(
            QStringLiteral("SELECT %1 FROM GL_mybooktype WHERE itable_id = ? AND ifield_id = 0").arg(cols), {qlonglong(tableId)});
        if (rs.Eof()) return std::nullopt;
        // Lower-cased keys let the rows of both sources be read by the same names below.
        for (const QString& c : rs.columnNames()) row.insert(c.toLower(), rs.value(c));
    }
    BookTypeHeader h;
    h.tableId = tableId;
    h.name = row.value(QStringLiteral("ctable_name")).toString();
    h.left = row.value(QStringLiteral("itable_left")).toLongLong();
    h.top = row.value(QStringLiteral("itable_top")).toLongLong();
    h.lines = row.value(QStringLiteral("itable_line")).toLongLong();
    // In the row with ifield_id 0, cfield_name carries the number list that InitBookPrn() splits,
    // and ifieldwidth the row height.
    h.fieldName = row.value(QStringLiteral("cfield_name")).toString();
    h.rowHeight = row.value(QStringLiteral("ifieldwidth")).toLongLong();
    h.up = schema::bookTypeTemplateName(tableId, row.value(QStringLiteral("ctable_up")).toString());
    h.down = schema::bookTypeTemplateName(tableId, row.value(QStringLiteral("ctable_down")).toString());
    return h;
}

namespace {

// Applies saved margins when there are any; returns the six texts.
QStringList applySavedSetup(const QString& key, print::RTPrn& ctl)
{
    BookPrintEnv& env = bookPrintEnv();
    QStringList s = env.getPrnSetup ? env.getPrnSetup(key) : QStringList();
    while (s.size() < 6) s << QString();
    // Without saved margins the control keeps its own, but orientation and size are set in any
    // case, to 0 when their texts are empty.
    if (!s[2].isEmpty())
        ctl.rtpSetMargin(std::lround(s[2].toDouble()), std::lround(s[3].toDouble()), std::lround(s[4].toDouble()),
                         std::lround(s[5].toDouble()));
    ctl.lngrtpPaperOrient = s[1] == QStringLiteral("True") ? 1 : 0;
    ctl.lngrtpPaperSize = std::lround(s[0].toDouble());
    return s;
}

} // namespace

void InitBookPrn(print::RTPrn& ctl, const QString& headTable, const print::PrintGridSource* grid,
                 const QString& printKey, const print::PrintHeaderSource* header, std::optional<long> repeatBegin,
                 std::optional<long> repeatEnd, BookTypeArg bookType, const QVariant& selector)
{
    BookPrintEnv& env = bookPrintEnv();
    if (bookType.kind == BookTypeArg::Missing) {
        applySavedSetup(printKey, ctl);
        QStringList tpl{QString(), QString(), QString()};
        if (env.getPrintTemplate) env.getPrintTemplate(printKey, tpl);
        while (tpl.size() < 3) tpl << QString();
        ctl.objrtpHeader = header;
        ctl.lngrtpBodyRepeatBegin = repeatBegin.value_or(0);
        ctl.lngrtpBodyRepeatEnd = repeatEnd.value_or(0);
        ctl.lngrtpType = 1;
        ctl.strrtpTempBase = env.prnTempBase;
        ctl.lngrtpStressOrPagedFlag = 1;
        // tpl[1] names the title template and tpl[2] the tail; the padding above makes both
        // indexes valid when the callback is not set or returns a short list.
        ctl.strrtpTitleTempletFile = BookTemplatePath(env.progPath, tpl[1]);
        ctl.strrtpTailTempletFile = BookTemplatePath(env.progPath, tpl[2]);
        ctl.bFitPrintFlag = false;
        ctl.strrtpTitleTempTable = headTable;
        ctl.strrtpTailTempTable = headTable;
        ctl.objrtpBodyGrid = grid;
        return;
    }

    ctl.objrtpHeader = header;
    long id = bookType.number;
    // For Multi the selector picks the layout; for a numbered type the same argument names the
    // tail's table further down.
    if (bookType.kind == BookTypeArg::Multi) id = !selector.isValid() ? 20 : (selector.toLongLong() == 1 ? 18 : 19);
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(env, id);
    // Without a layout row the control keeps its former settings and gets just the header and the
    // grid.
    if (h) {
        const bool wide = h->name.contains(QStringLiteral("外币")) || h->name.contains(QStringLiteral("数量"))
            || h->name.contains(QStringLiteral("多栏账"));
        env.glTdPaperWidth = wide ? env.tdWidth2 : env.tdWidth1;
        env.glTdPaperHeight = wide ? env.tdHeight2 : env.tdHeight1;
        long m1, m2, m3, m4;
        // The setter takes four margins but a layout holds two, so the current ones are read first
        // and m3 and m4 passed back unchanged.
        ctl.rtpGetMargin(m1, m2, m3, m4);
        ctl.rtpSetMargin(h->left, h->top, m3, m4);
        ctl.lngrtpFitRows = h->lines;
        const QVector<long> nums = SplitNumberList(4, h->fieldName);
        ctl.lngrtpPaperSize = nums[0];
        // Layouts store 1 for portrait; the control takes 1 for landscape.
        ctl.lngrtpPaperOrient = nums[1] == 1 ? 0 : 1;
        // Size 256 needs explicit measures. With the list "256,1,2100,2970", paper kind 0 and a
        // numbered type, the list itself supplies s1 = 2100 and s2 = 2970. Paper kind 5 uses the
        // sizes picked above for a wide or normal book, and kind 1 the fixed pair.
        if (ctl.lngrtpPaperSize == 256) {
            const bool kind5 = env.tdPaperKind == 5;
            long s1 = 0, s2 = 0;
            if (env.tdPaperKind == 1 || env.tdPaperKind == 5) {
                s1 = kind5 ? env.glTdPaperWidth : 2930;
                s2 = kind5 ? env.glTdPaperHeight : 3830;
            } else if (bookType.kind == BookTypeArg::Multi && env.getTdPaperType && env.getTdPaperType() == 0) {
                s1 = 2930;
                s2 = 3830;
            } else {
                s1 = nums[2];
                s2 = nums[3];
            }
            if (s1 == 0 || s2 == 0) {
                s1 = kind5 ? env.glTdPaperWidth : 2930;
                s2 = kind5 ? env.glTdPaperHeight : 3830;
            }
            // The control takes the pair in reverse, (2970, 2100) in that example.
            ctl.rtpSetSelfDefPaper2(s2, s1);
        }
        ctl.lngrtpFitRowHeight = h->rowHeight;
        ctl.strrtpTitleTempletFile = print::templateFile(env.repPath, h->up.trimmed());
        ctl.strrtpTitleTempTable = headTable;
        ctl.strrtpTailTempletFile = print::templateFile(env.repPath, h->down.trimmed());
        ctl.strrtpTailTempTable = bookType.kind == BookTypeArg::Multi || !selector.isValid() ? headTable : selector.toString();
        ctl.Font = QFont(QStringLiteral("宋体"));
        ctl.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
        ctl.Font.setPointSizeF(11);
        ctl.strrtpTempBase = env.prnTempBase;
        ctl.bFitPrintFlag = true;
        ctl.lngrtpType = 1;
    }
    ctl.objrtpBodyGrid = grid;
}

void BookPageSetup(const QString& printKey, print::RTPrn& ctl)
{
    applySavedSetup(printKey, ctl);
    long w = 1, h = 1;
    QString text;
    const long r = ctl.rtpPageSetup(w, h, text);
    // A result of -1 or a paper size of 1000 and more saves nothing. The size is the remainder by
    // 65536 and the orientation the quotient: 65545 means size 9 and "True". The limit also keeps
    // the rounding below right, since the remainder stays far under half of 65536.
    if (r == -1 || r % 65536 >= 1000) return;
    QStringList s;
    s << QString::number(r % 65536);
    s << (std::lround(double(r) / 65536.0) == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    long m1, m2, m3, m4;
    // Read after the page setup dialog, so the saved margins are those the control holds once it
    // has closed.
    ctl.rtpGetMargin(m1, m2, m3, m4);
    s << QString::number(m1) << QString::number(m2) << QString::number(m3) << QString::number(m4);
    BookPrintEnv& env = bookPrintEnv();
    if (env.savePrnSetup) env.savePrnSetup(printKey, s);
}

void ExportGridCols(print::RTPrn& ctl, const QStringList& captions, const QVector<long>& kinds, const QVector<long>& widths)
{
    // Detaches a header that an earlier output such as ExportZzBook() may have left on the
    // control.
    ctl.objrtpHeader = nullptr;
    // The three lists are indexed together, so unequal lengths stop the export before the first
    // call to the control.
    if (kinds.size() != captions.size() || widths.size() != captions.size()) {
        ui::MsgBox(QStringLiteral("可能输入名称不正确，名称不能以数字开头!"), ui::vbOKOnly);
        return;
    }
    try {
        ShowPrintError(ctl.rtpPrintToFile(-1, QString(), 0, captions.size()), 3);
        for (int i = 0; i < captions.size(); ++i)
            ShowPrintError(ctl.rtpPrintToFile(i, captions[i], kinds[i], widths[i]), 3);
        ShowPrintError(ctl.rtpPrintToFile(-2, QString(), 0, 0), 3);
    } catch (const std::exception&) {
        ui::MsgBox(QStringLiteral("可能输入名称不正确，名称不能以数字开头!"), ui::vbOKOnly);
    }
}

} // namespace gl

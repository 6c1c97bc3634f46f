/*
 * Carries a finished print job to the print control. One row of head texts and one of tail texts
 * go into work tables or straight into the control's memory, then the templates, the grid, the
 * page set-up and the font are put on the control, and the action decides between preview,
 * printer, PDF or nothing. Templates come from the job or from the PrintEx table, with built-in
 * names as fallback. The end of the code reads the stored column layouts of the books. The
 * settings shared by these parts, such as paths and connections, come from bookPrintEnv().
 */
#include "books/frame/BookPrintOut.h"

#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QFileInfo>
#include <cmath>

namespace gl::books {

namespace {

// A one-row work table as reading it back gives it: every column in lower case, a value
// cut as it is stored, a column without a value empty.
QMap<QString, QString> bpoReadBack(const QStringList& columns, const QMap<QString, QString>& values)
{
    // The column list rules: a value whose key is not listed, or is spelled in another case, is
    // dropped. Only the resulting keys are lower case, and a text of 300 characters keeps its
    // first 255.
    QMap<QString, QString> out;
    for (const QString& c : columns) out.insert(c.toLower(), values.contains(c) ? values.value(c).left(255) : QString());
    return out;
}

} // namespace

// Has no "Gr" column, so personal books need a list of their own.
const QStringList& generalHeadColumns()
{
    static const QStringList c{QStringLiteral("Header"), QStringLiteral("Month"), QStringLiteral("Bm"), QStringLiteral("Km"),
                               QStringLiteral("SL"), QStringLiteral("WB"), QStringLiteral("BB")};
    return c;
}

// The default tail. Its names match the keys that bookTailValues fills; change both together.
const QStringList& tailColumns()
{
    static const QStringList c{QStringLiteral("HSDW"), QStringLiteral("ZB"), QStringLiteral("Prn")};
    return c;
}

QMap<QString, QString> bookTailValues(const QString& unitName, const QString& userName, const QDate& today)
{
    return {{QStringLiteral("HSDW"), QStringLiteral("单位：") + unitName},
            {QStringLiteral("ZB"), QStringLiteral("制表：") + userName},
            {QStringLiteral("Prn"), QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy.MM.dd"))}};
}

QMap<QString, QString> bookTailValues(const SysObject* sys)
{
    // Without a session the captions and the date are still printed, only the names after them are
    // empty.
    if (!sys) return bookTailValues(QString(), QString(), QDate::currentDate());
    return bookTailValues(sys->AccInfo().UnitName, sys->CurUser().Name, QDate::currentDate());
}

const QStringList& markedTailColumns()
{
    static const QStringList c{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")};
    return c;
}

// The values for markedTailColumns. Unlike bookTailValues this trims the names; a null sys leaves
// them empty too.
QMap<QString, QString> markedTailValues(const SysObject* sys)
{
    const QString unit = sys ? sys->AccInfo().UnitName.trimmed() : QString();
    const QString user = sys ? sys->CurUser().Name.trimmed() : QString();
    return {{QStringLiteral("t1"), QStringLiteral("核算单位：") + unit},
            {QStringLiteral("t2"), QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))},
            {QStringLiteral("t3"), QStringLiteral("制表：") + user},
            {QStringLiteral("t4"), QStringLiteral("[Norvale软件]")}};
}

// Switches a job to the four-column tail. The job's formatKey has to be set before this call,
// because the templates may be looked up by it here.
void setMarkedTail(BookPrintJob& job, const SysObject* sys)
{
    job.tailColumns = markedTailColumns();
    job.tail = markedTailValues(sys);
    // The names are settled now so that the tail template can be exchanged below. RunBookPrint
    // then finds two names in the job and does not look them up again.
    if (job.templates.size() < 2) job.templates = bookTemplateNames(job.formatKey);
    // Only the general tail template is exchanged; any other tail name, and the head template,
    // stay as they are.
    if (job.templates.value(1) == QStringLiteral("GLBook")) job.templates[1] = QStringLiteral("GLXs");
}

void WriteBookPrintTables(const QString& printDb, const QString& tableKey, const QStringList& headColumns,
                          const QMap<QString, QString>& head, const QMap<QString, QString>& tail)
{
    // The short form, for books with the default tail columns.
    WriteBookPrintTables(printDb, tableKey, headColumns, head, tailColumns(), tail);
}

void WriteBookPrintTables(const QString& printDb, const QString& tableKey, const QStringList& headColumns,
                          const QMap<QString, QString>& head, const QStringList& tailCols,
                          const QMap<QString, QString>& tail)
{
    {
        // The block ends the connection before the written rows are passed on as remembered
        // tables.
        PrintLocalDb db(printDb);
        // Work tables of one print: nothing to keep through a crash, so no waiting on the disk.
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.writeOneRow(tableKey + QStringLiteral("Head"), headColumns, head);
        db.writeOneRow(tableKey + QStringLiteral("Tail"), tailCols, tail);
    }
    // What is remembered goes through bpoReadBack, so it has the same lower-case names and cut
    // texts as a read of the file would give.
    print::rememberBandTables(printDb, {{tableKey + QStringLiteral("Head"), bpoReadBack(headColumns, head)},
                                        {tableKey + QStringLiteral("Tail"), bpoReadBack(tailCols, tail)}});
}

// Returns two names, head then tail, each decided separately: the stored name counts only if it is
// not blank and its file exists under progPath, otherwise own takes its place. A stored head may
// thus be combined with the caller's own tail.
QStringList lookedUpTemplates(const QString& formatKey, const QString& own)
{
    const BookPrintEnv& env = bookPrintEnv();
    QStringList tpl{QString(), QString(), QString()};
    if (env.getPrintTemplate) env.getPrintTemplate(formatKey, tpl);
    QStringList out;
    for (int i : {1, 2}) {
        const QString n = tpl.value(i).trimmed();
        // The lookup may hand back a shorter list; value(i) then yields an empty name and own is
        // used.
        out << (!n.isEmpty() && QFileInfo::exists(BookTemplatePath(env.progPath, n)) ? n : own);
    }
    return out;
}

// Finds the head and tail templates stored for a format key, in the client's local table or in the
// account set's database as prnOnClient says. No database, no table, no row or a std::exception
// all lead to the same fallback, so a print does not stop over a failed lookup.
QStringList bookTemplateNames(const QString& formatKey)
{
    const QStringList fallback{QStringLiteral("GLBook"), QStringLiteral("GLBook")};
    const BookPrintEnv& env = bookPrintEnv();
    try {
        QVariantMap row;
        if (env.prnOnClient) {
            if (env.clientPrintDb.isEmpty()) return fallback;
            PrintLocalDb db(env.clientPrintDb);
            const QString t = QStringLiteral("PrintEx_") + env.accId;
            // The table name is built from accId and cannot be bound as a parameter, so it is
            // checked before it goes into the statement; the format key is bound.
            if (!DbConnection::isSafeIdentifier(t) || !db.tableExists(t)) return fallback;
            const auto rows = db.rows(
                QStringLiteral("select ititleres,cResPathHead,cResPathtail from %1 where cSystemName='GL' and cTableCode=?").arg(t),
                {formatKey});
            if (rows.isEmpty()) return fallback;
            row = rows.first();
        } else {
            if (!env.accConn) return fallback;
            DbRecordset rs = env.accConn->OpenRecordset(
                QStringLiteral("select ititleres,cResPathHead,cResPathtail from PrintEx where cSystemName='GL' and cTableCode=?"),
                {formatKey});
            if (rs.Eof()) return fallback;
            // Column names are lowered because the lookups below are case-sensitive, whatever case
            // the database reports.
            for (const QString& c : rs.columnNames()) row.insert(c.toLower(), rs.value(c));
        }
        // The value 1 overrides the two path columns, even if they are filled.
        if (row.value(QStringLiteral("ititleres")).toInt() == 1) return {QStringLiteral("printdef"), QStringLiteral("printdef")};
        const QString h = row.value(QStringLiteral("crespathhead")).toString().trimmed();
        const QString t = row.value(QStringLiteral("crespathtail")).toString().trimmed();
        // The fallback needs both names blank. If just one is, the pair is returned with that
        // entry empty.
        if (h.isEmpty() && t.isEmpty()) return fallback;
        return {h, t};
    } catch (const std::exception&) {
        return fallback;
    }
}

namespace {

// Puts the stored page set-up on the control. The list is padded to six entries so that a missing
// or short one can be indexed: entry 0 is the paper size, 1 the orientation, 2 to 5 the margins.
void applySetup(print::RTPrn& ctl, const QString& key)
{
    BookPrintEnv& env = bookPrintEnv();
    QStringList s = env.getPrnSetup ? env.getPrnSetup(key) : QStringList();
    while (s.size() < 6) s << QString();
    // An empty size becomes 9; landscape flag 1 needs the exact text "True", so a missing entry
    // gives 0.
    ctl.lngrtpPaperSize = s[0].isEmpty() ? 9 : std::lround(s[0].toDouble());
    ctl.lngrtpPaperOrient = s[1] == QStringLiteral("True") ? 1 : 0;
    if (!s[2].isEmpty())
        ctl.rtpSetMargin(std::lround(s[2].toDouble()), std::lround(s[3].toDouble()), std::lround(s[4].toDouble()),
                         std::lround(s[5].toDouble()));
}

} // namespace

// Runs one job and returns the control's result, or 0 if it was only prepared. The order matters:
// old band values are cleared first, the rows are in place before the control runs, and the page
// set-up follows the fixed settings so that the job's margins can override it. The job's grid and
// header are passed on as pointers and must outlive the control's use of them.
long RunBookPrint(print::RTPrn& ctl, const BookPrintJob& job, int action, const QString& pdfPath)
{
    const BookPrintEnv& env = bookPrintEnv();
    // Empty parts of the job mean "use the default": the usual tail texts here, and table names
    // made of tableKey plus Head or Tail below.
    QMap<QString, QString> tail = job.tail.isEmpty() ? bookTailValues(bookSession().get()) : job.tail;
    const QString headTable = job.headTable.isEmpty() ? job.tableKey + QStringLiteral("Head") : job.headTable;
    const QString tailTable = job.tailTable.isEmpty() ? job.tableKey + QStringLiteral("Tail") : job.tailTable;
    // Work tables of one print go when it is over, whatever its end (kept for a prepared control).
    struct Drop {
        // Declared ahead of the writing, so the tables are dropped on every way out, an exception
        // while writing included. At a normal end the return value is computed first, so the
        // control still has its tables while it prints. Tables held in memory need no dropping.
        bool on;
        QString file, head, tail;
        ~Drop()
        {
            if (!on) return;
            // An exception leaving a destructor would end the program, so a failed drop is ignored
            // and the print result stands.
            try {
                PrintLocalDb db(file);
                for (const QString& t : {head, tail})
                    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbConnection::checkedIdentifier(t)));
            } catch (const std::exception&) {
            }
        }
    } drop{job.dropTables && !job.tablesInMemory && action != BookPrepareOnly, env.prnTempBase, headTable, tailTable};
    const QStringList& tailCols = job.tailColumns.isEmpty() ? tailColumns() : job.tailColumns;
    ctl.rtpClearBandValues();
    if (job.tablesInMemory) {
        // One table may hold both bands: the later write is what stands.
        ctl.rtpSetBandValues(headTable, bpoReadBack(job.headColumns, job.head));
        ctl.rtpSetBandValues(tailTable, bpoReadBack(tailCols, tail));
    } else {
        {
            // Closed at the end of this block, before the control is started on the same file.
            PrintLocalDb db(env.prnTempBase);
            db.exec(QStringLiteral("PRAGMA synchronous = OFF")); // work tables of one print
            db.writeOneRow(headTable, job.headColumns, job.head);
            db.writeOneRow(tailTable, tailCols, tail);
        }
        // A map by table name, so if head and tail name the same table, the insert below replaces
        // the head row, just as in the in-memory branch.
        QMap<QString, QMap<QString, QString>> written{{headTable, bpoReadBack(job.headColumns, job.head)}};
        // One table may hold both bands: the later write is what stands.
        written.insert(tailTable, bpoReadBack(tailCols, tail));
        print::rememberBandTables(env.prnTempBase, written);
    }
    // Fewer than two names count as none: a job with a single template gets both from the lookup.
    const QStringList names = job.templates.size() >= 2 ? job.templates : bookTemplateNames(job.formatKey);

    ctl.lngrtpType = 1;
    ctl.strrtpTempBase = env.prnTempBase;
    ctl.strrtpTitleTempletFile = BookTemplatePath(env.progPath, names.value(0));
    ctl.strrtpTitleTempTable = headTable;
    ctl.strrtpTailTempletFile = BookTemplatePath(env.progPath, names.value(1));
    ctl.strrtpTailTempTable = tailTable;
    ctl.objrtpBodyGrid = job.grid;
    ctl.objrtpHeader = job.header;
    // Either a list or a range: with repeatCols filled the begin is -1, otherwise the range starts
    // at column 0 and ends with repeatEnd, so repeatEnd = 2 repeats columns 0, 1 and 2.
    ctl.lngrtpBodyRepeatBegin = job.repeatCols.isEmpty() ? 0 : -1;
    ctl.lngrtpBodyRepeatEnd = job.repeatEnd;
    ctl.rtpRepeatCols = job.repeatCols;
    ctl.brtpRepeatAllOrNone = job.repeatAllOrNone;
    // fitWidth drives three settings together: the flag goes to 0, empty columns are dropped and
    // texts wrap. Without it the flag is 1 and the other two are off.
    ctl.lngrtpStressOrPagedFlag = job.fitWidth ? 0 : 1;
    ctl.brtpDropEmptyCols = job.fitWidth;
    // Narrowed columns keep every character of their texts (a date, a name) on more lines.
    ctl.brtpWrapText = job.fitWidth;
    ctl.bFitPrintFlag = false;
    if (job.skipHiddenRows) ctl.brtpDelRowHeightIs0 = true;
    ctl.Font = QFont(QStringLiteral("宋体"));
    // The second family is for systems without 宋体; Qt tries the names in this order.
    ctl.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    ctl.Font.setPointSize(10);
    ctl.Font.setBold(true);
    ctl.strrtpDocName = job.docName;
    applySetup(ctl, job.formatKey);
    // Has to follow applySetup, which may set the stored margins; the job's own margins win.
    if (job.margins) ctl.rtpSetMargin((*job.margins)[0], (*job.margins)[1], (*job.margins)[2], (*job.margins)[3]);
    ctl.brtpUseSetupDialog = true;
    switch (action) {
    case BookPreview: return ctl.rtpPrintPreview();
    case BookPrinter: return ctl.rtpPrinting();
    case BookPdf: return ctl.rtpPrintToPdf(pdfPath);
    // BookPrepareOnly ends here with everything set on the control and the work tables kept for
    // its later use.
    default: return 0;
    }
}

void BookPrintSetup(print::RTPrn& ctl, const QString& formatKey) { BookPageSetup(formatKey, ctl); }

namespace {

// Rows of a layout in field order (cfield_name, ifieldwidth); cond narrows them (a fixed text).
QVector<QVariantMap> bookTypeRows(long tableId, const QString& cond)
{
    // cond is pasted into the statement, so it must begin with " AND" and must not come from
    // input; tableId is bound. A missing database or local table gives no rows, but a database
    // exception passes through to the caller, as nothing is caught here.
    const BookPrintEnv& env = bookPrintEnv();
    QVector<QVariantMap> out;
    if (env.prnOnClient) {
        if (env.clientPrintDb.isEmpty()) return out;
        PrintLocalDb db(env.clientPrintDb);
        // On the client the table name comes from the settings and is checked before use, whereas
        // the account set's table has a fixed name.
        const QString t = DbConnection::checkedIdentifier(env.bookTypeTable);
        if (!db.tableExists(t)) return out;
        for (const QVariantMap& m : db.rows(
                 QStringLiteral("SELECT cfield_name, ifieldwidth FROM %1 WHERE itable_id = ?%2 ORDER BY ifield_id").arg(t, cond),
                 {qlonglong(tableId)}))
            out << m;
        return out;
    }
    if (!env.accConn) return out;
    DbRecordset rs = env.accConn->OpenRecordset(
        QStringLiteral("SELECT cfield_name, ifieldwidth FROM GL_mybooktype WHERE itable_id = ?%1 ORDER BY ifield_id").arg(cond),
        {qlonglong(tableId)});
    for (; !rs.Eof(); rs.MoveNext())
        out << QVariantMap{{QStringLiteral("cfield_name"), rs.value(QStringLiteral("cfield_name"))},
                           {QStringLiteral("ifieldwidth"), rs.value(QStringLiteral("ifieldwidth"))}};
    return out;
}

} // namespace

// Asks for the row with field id 0 only; HasBookTypeRows below accepts any row, so a layout with
// column rows but no row 0 gives false here and true there.
bool HasBookTypeRow(long tableId) { return !bookTypeRows(tableId, QStringLiteral(" AND ifield_id = 0")).isEmpty(); }
bool HasBookTypeRows(long tableId) { return !bookTypeRows(tableId, QString()).isEmpty(); }

QVector<BookTypeField> ReadBookTypeColumnRows(long tableId)
{
    QVector<BookTypeField> out;
    // Row 0 is left out by its id, so every column row is returned even if the layout has no row
    // 0.
    for (const QVariantMap& r : bookTypeRows(tableId, QStringLiteral(" AND ifield_id <> 0")))
        out.push_back({schema::bookTypeFieldName(r.value(QStringLiteral("cfield_name")).toString()),
                       long(r.value(QStringLiteral("ifieldwidth")).toLongLong())});
    return out;
}

QVector<BookTypeField> ReadBookTypeFields(long tableId)
{
    QVector<BookTypeField> out;
    const QVector<QVariantMap> rows = bookTypeRows(tableId, QString());
    // Skips the first row by position, not by id. With ids 0, 1, 2 the result is 1 and 2, the same
    // as ReadBookTypeColumnRows; with only 1, 2, 3 stored it is 2 and 3, while the other function
    // returns all three. No rows or a single one give an empty result.
    for (int i = 1; i < rows.size(); ++i)
        out.push_back({schema::bookTypeFieldName(rows[i].value(QStringLiteral("cfield_name")).toString()),
                       long(rows[i].value(QStringLiteral("ifieldwidth")).toLongLong())});
    return out;
}

} // namespace gl::books

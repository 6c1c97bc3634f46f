#pragma once
// Print, preview, PDF and page set-up of a book through the print control: the head and tail
// texts go into two one-row tables of the local print database (key + "Head", key + "Tail"),
// the control is bound to the body grid, its two-row header, the saved page set-up of the
// format key and the head and tail templates of that key.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace print
} // namespace gl

namespace gl::books {

// Head columns of the general book layout and the tail columns.
const QStringList& generalHeadColumns(); // Header, Month, Bm, Km, SL, WB, BB
const QStringList& tailColumns();        // HSDW, ZB, Prn
// Tail row: "单位：" + unit, "制表：" + operator, "打印日期：" + yyyy.mm.dd.
QMap<QString, QString> bookTailValues(const QString& unitName, const QString& userName, const QDate& today);
QMap<QString, QString> bookTailValues(const SysObject* sys);
// The tail of the books that carry the program's mark, in t1 to t4: "核算单位：" + unit,
// "打印日期：" + yyyy.mm.dd, "制表：" + operator, "[Norvale软件]".
const QStringList& markedTailColumns();
QMap<QString, QString> markedTailValues(const SysObject* sys);

// Drops and creates the head and tail tables of a key in the print database file and writes
// their one row each. A column without a value stays Null.
void WriteBookPrintTables(const QString& printDb, const QString& tableKey, const QStringList& headColumns,
                          const QMap<QString, QString>& head, const QMap<QString, QString>& tail);

// The same with tail columns of the caller's own (continuous-paper templates name theirs).
void WriteBookPrintTables(const QString& printDb, const QString& tableKey, const QStringList& headColumns,
                          const QMap<QString, QString>& head, const QStringList& tailColumns,
                          const QMap<QString, QString>& tail);

// Head and tail template names of a format key: the print-template row of the key when the
// set has one, else the books' own template "GLBook".
QStringList bookTemplateNames(const QString& formatKey);
// Head and tail template names of a format key through the session's template lookup, asked
// once (it says so itself when the key has no row); a name without its file gives way to own.
QStringList lookedUpTemplates(const QString& formatKey, const QString& own);

struct BookPrintJob {
    QString tableKey;                          // head/tail tables
    QString headTable, tailTable;              // their names; empty: tableKey + "Head", + "Tail"
    bool dropTables = false;                   // the two tables dropped once the print has run
    bool tablesInMemory = false;               // head and tail handed to the control, no work tables written
    bool skipHiddenRows = false;               // rows of no height left out of the print
    QString formatKey;                         // page set-up and templates
    QStringList headColumns = generalHeadColumns();
    QMap<QString, QString> head;
    QMap<QString, QString> tail;               // empty: bookTailValues of the session
    QStringList tailColumns;                   // empty: tailColumns()
    QStringList templates;                     // [0] head, [1] tail; empty: bookTemplateNames
    const print::PrintGridSource* grid = nullptr;
    const print::PrintHeaderSource* header = nullptr;
    long repeatEnd = 0;                        // last column repeated on pages across (0 none)
    QVector<int> repeatCols;                   // not empty: the columns repeated on pages across, in place of repeatEnd
    bool repeatAllOrNone = false;              // repeatCols go on every page across together, or none does
    // The body narrowed to the page's width instead of pages across, the columns empty on
    // every row left out (a report of many columns few of which hold anything).
    bool fitWidth = false;
    // Margins (0.1 mm: left, top, right, bottom) in place of those of the saved page set-up.
    std::optional<std::array<long, 4>> margins;
    QString docName;
};

// Gives a job the marked tail. Without a tail template of its own set up (the books' common
// one names other fields) the tail prints in the layout that carries these four.
void setMarkedTail(BookPrintJob& job, const SysObject* sys);

enum BookPrintAction { BookPreview = 1, BookPrinter = 2, BookPrepareOnly = 3, BookPdf = 4 };
// Writes the tables, binds the control and runs the action. Returns the control's code (0
// done); the code is not shown here.
long RunBookPrint(print::RTPrn& ctl, const BookPrintJob& job, int action, const QString& pdfPath = QString());
// Page set-up of a format key (kept per key).
void BookPrintSetup(print::RTPrn& ctl, const QString& formatKey);

// ---- continuous paper (套打): layouts of the book print-format table ----
// The page row (ifield_id 0) of a layout exists; any row of the layout exists. The client
// copy is read when print settings are kept on the client.
bool HasBookTypeRow(long tableId);
bool HasBookTypeRows(long tableId);
struct BookTypeField {
    QString name;   // cfield_name
    long width = 0; // ifieldwidth
};
// The fields of a layout: its rows after the first, in field order.
QVector<BookTypeField> ReadBookTypeFields(long tableId);
// The column rows of a layout (ifield_id other than 0), in field order.
QVector<BookTypeField> ReadBookTypeColumnRows(long tableId);

} // namespace gl::books

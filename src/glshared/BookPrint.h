#pragma once
// The binding between a book print and the print-preview control: plain prints with a page
// set-up per print key and the head and tail templates of the key, continuous-paper prints
// with a layout of the book print-format table, the page-set-up command and grid export.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace gl {

class SysObject;
namespace print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace print

// What the binding needs of the session; the shell fills it at login.
struct BookPrintEnv {
    QString progPath;            // program folder; plain templates in <progPath>rep/
    QString repPath;             // template folder of continuous prints (SysPath.RepPath)
    QString prnTempBase;         // local print database file (ConnInfo.PrnTempBase)
    DbConnectionPtr accConn;     // company database
    bool prnOnClient = false;    // AccInfo.PrnOnClient
    QString clientPrintDb;       // client print-settings file
    QString accId;
    QString bookTypeTable;       // client copy of GL_mybooktype ("GL_mybooktype_" + account id)
    int tdPaperKind = 0;         // continuous-paper kind read at start-up
    long tdWidth1 = 0, tdHeight1 = 0, tdWidth2 = 0, tdHeight2 = 0;
    long glTdPaperWidth = 0, glTdPaperHeight = 0; // size pair chosen by the last continuous print
    // Template row of a print key: [0] ititleres, [1] head, [2] tail (shell's GetPrintTemplate).
    std::function<void(const QString& key, QStringList& texts)> getPrintTemplate;
    // Continuous-paper kind 0..7 read now (shell's GetTdPaperType).
    std::function<int()> getTdPaperType;
    // Saved page set-up per key; PrintSetupStore unless the session replaces them.
    std::function<QStringList(const QString& key)> getPrnSetup;
    std::function<void(const QString& key, const QStringList& texts)> savePrnSetup;
};
BookPrintEnv& bookPrintEnv();
// Fills paths, connections and options from the session and stores page set-ups with
// PrintSetupStore. The shell still sets the template and paper-kind functions.
void initBookPrintEnv(SysObject& sys, const QString& progPath);
// Reads the continuous-paper kind of the set now into the print environment (0..6, 0 for any
// other) and, for kinds 5 and 6, the paper sizes of amount books and of quantity and foreign
// books; returns the kind 0..7.
int LoadTdPaper(SysObject& sys);

// Book type argument of InitBookPrn: missing (plain print), a layout number, or True
// (a multi-column layout chosen by the selector).
struct BookTypeArg {
    enum Kind { Missing, Number, Multi } kind = Missing;
    long number = 0;
    static BookTypeArg none() { return {}; }
    static BookTypeArg layout(long n) { return {Number, n}; }
    static BookTypeArg multi() { return {Multi, 0}; }
};

// Template file of a name: folder + "rep/" + name + ".rep", one separator whatever the
// folder ends with; the name stays in that folder (print::templateFile).
QString BookTemplatePath(const QString& folder, const QString& name);

// The header row (ifield_id 0) of a layout of the book print-format table.
struct BookTypeHeader {
    long tableId = 0;
    QString name;        // ctable_name
    long left = 0, top = 0, lines = 0, rowHeight = 0;
    QString fieldName;   // cfield_name: paper, orientation[, width, height]
    QString up, down;    // template names
};
std::optional<BookTypeHeader> ReadBookTypeHeader(const BookPrintEnv& env, long tableId);

void InitBookPrn(print::RTPrn& ctl, const QString& headTable, const print::PrintGridSource* grid,
                 const QString& printKey, const print::PrintHeaderSource* header = nullptr,
                 std::optional<long> repeatBegin = std::nullopt, std::optional<long> repeatEnd = std::nullopt,
                 BookTypeArg bookType = {}, const QVariant& selector = {});
// Page set-up command: the dialog, and the result stored under the key unless cancelled.
void BookPageSetup(const QString& printKey, print::RTPrn& ctl);
// Writes the control's body grid to a file, one caption, kind and width per column.
void ExportGridCols(print::RTPrn& ctl, const QStringList& captions, const QVector<long>& kinds,
                    const QVector<long>& widths);

// Comma list of numbers into count whole numbers (missing items 0, leading numeric part
// of each item, halves to even).
QVector<long> SplitNumberList(int count, const QString& list);

} // namespace gl

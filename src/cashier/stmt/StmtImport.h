#pragma once
// Statement lines brought in from a CSV file the bank gives the cashier: the file's text in
// its encoding, its fields, the columns the cashier maps, and an import that stores every
// line of a good file in one transaction and nothing of a file with a bad row.
#include "StmtLines.h"

#include <QByteArray>
#include <QStringList>

namespace gl::cashier {

// A CSV file split into records. lines[i] is the file line on which records[i] starts.
struct CsvTable {
    QVector<QStringList> records;
    QVector<int> lines;
    int columns() const;
};

// "UTF-8" when the bytes are valid UTF-8 (a byte-order mark counts), else "GB18030", the
// encoding of files saved by Chinese office programs.
QString guessCsvEncoding(const QByteArray& bytes);
// The text in the named encoding; false when the encoding is unknown or the bytes are not
// valid in it.
bool decodeCsv(const QByteArray& bytes, const QString& encoding, QString& text);
// Fields separated by sep; double quotes enclose fields with separators, quotes ("") or line
// breaks. Empty lines are skipped.
CsvTable splitCsv(const QString& text, QChar sep);
// The separator the first line uses most: comma, semicolon or tab.
QChar guessCsvSeparator(const QString& text);

// Which column (0-based, -1 = none) holds which field. Date and at least one amount column
// are required; one signed amount column may stand for both (positive: debit).
struct CsvMapping {
    int date = -1, settle = -1, bill = -1, debit = -1, credit = -1, signedAmount = -1;
    bool header = true;            // the first record names the columns
    QString encoding;              // empty: guessed
    QChar sep;                     // null: guessed
};
// The mapping the header names suggest (日期/交易日期, 结算方式, 票号/凭证号/支票号, 借方/支出,
// 贷方/收入, 金额); columns not recognised stay -1.
CsvMapping guessMapping(const QStringList& header);
// Why the mapping cannot be used, "" when it can.
QString checkMapping(const CsvMapping& m, int columns);

struct ImportProblem {
    int line = 0;                  // file line; 0 = the file as a whole
    QString text;
    QString toString() const;      // "第n行：text"
};
// What becomes of the file's lines the account's statement already holds (same date,
// settlement, bill, side and amount, matched as often as the file has them; written-off lines
// count too). Stored twice they would count twice in the reconciliation.
enum class HeldLines {
    Ask,    // store nothing while the file has such lines: the result names them
    Store,  // store them again with the others
    Skip,   // store only the others
};
struct ImportResult {
    int added = 0;
    QVector<ImportProblem> problems; // non-empty: nothing was stored
    // The file's lines the statement already holds, in file order. With HeldLines::Ask and
    // any such line nothing was stored.
    QVector<StmtLine> held;
    bool asked = false;              // HeldLines::Ask met held lines: nothing was stored
    int lines = 0;                   // lines of the file
    QDate from, to;                  // the file's date range
    bool ok() const { return problems.isEmpty() && !asked; }
    // The held lines with their dates, at most 20 of them: "对账单文件（2026.02.01 至
    // 2026.02.28，共 3 行）已导入过：" when they are the whole file, else "对账单文件中有 2 行
    // 已导入过（共 5 行）："; then one line each, "2026.02.03 借 100.00 票号ZP1".
    QString heldText() const;
};

// The lines of the file as they would be stored, every problem with its line number. Dates
// and amounts pass the rules of typed lines: from the start date to last (cashierLastDate).
QVector<StmtLine> parseStatementCsv(DbConnection& c, const QByteArray& bytes, const CsvMapping& m, const QDate& start,
                                    const QDate& last, QVector<ImportProblem>& problems);
// Parses the whole file and, only when no row is bad, stores its lines for the account in
// one transaction; the lines the statement already holds as held says.
ImportResult importStatementCsv(DbConnection& c, const QString& code, const QByteArray& bytes, const CsvMapping& m,
                                const QDate& start, const QDate& last, HeldLines held = HeldLines::Ask);

} // namespace gl::cashier

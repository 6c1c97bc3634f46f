#pragma once
// The outside sources of the transfer formulas: TY reads one value from a database file,
// RAVO one cell of a report file. Both read only files of the outside data folder (a
// setting), never the program's own databases; TY's table, expression and condition are
// parsed into one SELECT with checked names and bound values. Files open read-only each time.
#include "common/formula/Formula.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>

namespace gl::transfer {

using formula::FormulaNumber;

// The folder of the outside data files: the setting "transfer/dataFolder", by default the
// folder "transfer" of the default data folder.
QString transferDataFolder();
void setTransferDataFolder(const QString& folder);

// A file named by a TY or RAVO term. Only a plain file name is accepted, of a regular file
// that lies in the outside data folder and is not one of the program's own databases.
enum class DataFileState { Ok, Refused, Missing };
DataFileState outsideDataFile(const QString& name, QString* path = nullptr);

// The query of a TY term: "SELECT expression FROM table [WHERE condition]". The table and
// every column are plain names (quoted in the SQL); the expression is arithmetic over columns
// and numbers with SUM, AVG, MIN, MAX, COUNT and ABS; the condition compares such values and
// texts ('...' or "...") with =, <>, <, >, <=, >=, LIKE, IN, IS [NOT] NULL, joined by AND, OR,
// NOT. Numbers and texts are bound. columnOf gives the catalogue's spelling of a column ("" when
// it is unknown); without it every plain name is taken as written (the check at definition).
// The table of a TY term as a plain name ("[Goods]" and "Goods" give Goods), "" when it is not one.
QString tyTableName(const QString& table);
struct TyQuery {
    QString sql;
    QVariantList params;
};
bool buildTyQuery(const QString& table, const QString& expression, const QString& condition, TyQuery& out,
                  QString* error = nullptr, const std::function<QString(const QString&)>& columnOf = {});

// TY: the first column of the first row of the term's query on the outside database file
// (SQLite, read-only). No row, NULL or a non-numeric value give 0 and succeed; false (with
// error) when the file is refused or cannot be opened, a name is unknown or the query fails.
bool readTyValue(const QString& file, const QString& table, const QString& expression, const QString& condition,
                 FormulaNumber& out, QString* error = nullptr);

// A report file: UTF-8 text, cells of a row separated by TAB, pages separated by a line that
// holds only a form feed. Pages, rows and columns count from 1; page 0 is the current (first)
// page.
class ReportCellSource {
public:
    bool Open(const QString& file);
    bool BeginData() const { return opened_; }
    int GetMaxPages() const { return int(pages_.size()); }
    bool SetCurPage(int page);
    int GetMaxRows() const;
    int GetMaxCols() const;
    bool SetCurCell(int row, int col);
    QString GetData() const;
    void Close();
    // Report files read (opened and split) by this program so far.
    static int fileReads();

private:
    QList<QList<QStringList>> pages_;
    QList<int> maxCols_; // widest row of each page
    bool opened_ = false;
    int page_ = 0, row_ = -1, col_ = -1;
};

// The report files of one generation run: each is read at its first term and kept for the
// run's other terms. A new run starts with a new (or cleared) set and reads the files anew.
class ReportFiles {
public:
    // The opened file of the path; nullptr when it cannot be read.
    ReportCellSource* open(const QString& path);
    void clear() { files_.clear(); }

private:
    std::map<QString, std::unique_ptr<ReportCellSource>> files_;
};

// RAVO: the leading numeric value of a cell of a report file of the outside data folder;
// false when the file, page or cell is refused. Page 0 is the first page. With files, the
// report is read once for all the terms that use that set.
bool readRavoValue(const QString& file, int page, int row, int col, FormulaNumber& out, ReportFiles* files = nullptr);

// Leading numeric value of a text ("12.5元" -> 12.5, "１２" -> 12, "abc" -> 0), as the report
// cells give it.
FormulaNumber leadingNumber(const QString& text);

} // namespace gl::transfer

#pragma once
// The outside sources of the transfer formulas: TY reads one value from a database file,
// RAVO one cell of a report file. Both open their file read-only each time and treat the
// path as data.
#include "TransferFormula.h"

#include <QString>

namespace gl::transfer {

// TY: the first column of the first row of "SELECT expression FROM table [WHERE condition]"
// on an SQLite database file opened read-only. One statement only: a ";" in any part is
// refused, and the table name is quoted as an identifier. No row, NULL or a non-numeric value
// give 0 and succeed; false (with error) when the file cannot be opened or the query fails.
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

private:
    QList<QList<QStringList>> pages_;
    bool opened_ = false;
    int page_ = 0, row_ = -1, col_ = -1;
};

// RAVO: the leading numeric value of a cell; false when the file, page or cell is refused.
bool readRavoValue(const QString& file, int page, int row, int col, FormulaNumber& out);

// Leading numeric value of a text ("12.5元" -> 12.5, "abc" -> 0), as the report cells give it.
FormulaNumber leadingNumber(const QString& text);

} // namespace gl::transfer

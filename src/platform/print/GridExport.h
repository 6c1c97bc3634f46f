#pragma once
// Writes the rows of a grid to a spreadsheet file: .xlsx (numbers as numbers) or .csv.
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl::print {

// Column kinds as the callers give them (the classic field-type numbers).
enum ExportKind { kindBoolean = 1, kindByte = 2, kindInteger = 3, kindLong = 4, kindCurrency = 5, kindSingle = 6,
                  kindDouble = 7, kindDate = 8, kindText = 10, kindMemo = 12 };
bool isExportKind(int kind);
bool isNumericKind(int kind);

struct ExportColumn {
    QString caption;
    int kind = kindText;
    int width = 10; // characters
};

struct ExportTable {
    QVector<QStringList> headRows; // head lines of the printed report, written before the captions
    QVector<ExportColumn> cols;
    QVector<QStringList> rows; // one text per column, as the grid shows it
};

// A displayed number ("1,234.50", "-3") as a double; false for anything else.
bool parseShownNumber(const QString& text, double& out);

// Each returns an empty text on success, else the reason.
QString writeXlsx(const QString& path, const ExportTable& t, const QString& sheetName = QStringLiteral("Sheet1"));
QString writeCsv(const QString& path, const ExportTable& t);
// By the file's suffix: .csv, anything else .xlsx.
QString writeExport(const QString& path, const ExportTable& t);

} // namespace gl::print

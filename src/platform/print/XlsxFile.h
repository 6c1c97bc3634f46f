#pragma once
// A small .xlsx writer: one sheet of text and number cells, bold captions and a money format.
// Numbers are written as the shortest decimal that reads back as the same double, so a value
// converted from an exact decimal reads back as that decimal (784473.06, not
// 784473.0600000001 as a 16-digit rendering gives).
#include <QString>
#include <QVector>

namespace gl::print {

struct XlsxCell {
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    QString text;
    double number = 0;
    int style = 0; // 0 plain, 1 bold, 2 money "#,##0.00"
};

struct XlsxSheet {
    QString name = QStringLiteral("Sheet1");
    QVector<double> colWidths; // characters
    QVector<QVector<XlsxCell>> rows;
};

// The decimal text of a double as the sheet stores it (shortest round trip).
QString xlsxNumberText(double v);

// Writes the file; empty text on success, else the reason.
QString writeXlsxFile(const QString& path, const XlsxSheet& sheet);

} // namespace gl::print

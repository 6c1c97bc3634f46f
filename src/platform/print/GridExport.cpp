/*
 * Turns a grid's shown texts into a spreadsheet file. The suffix picks the writer, and both
 * writers put head lines first, then one caption row, then the data rows. A cell is treated as a
 * number only when its column kind is numeric and its text parses as a shown number; otherwise the
 * text is kept. No state is shared between calls, and an empty returned text means success.
 */
#include "GridExport.h"
#include "XlsxFile.h"

#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace gl::print {

bool isExportKind(int kind)
{
    switch (kind) {
    case kindBoolean: case kindByte: case kindInteger: case kindLong: case kindCurrency: case kindSingle:
    case kindDouble: case kindDate: case kindText: case kindMemo:
        return true;
    default:
        return false;
    }
}

// Dates and booleans are left out, so their cells stay text in both formats.
bool isNumericKind(int kind)
{
    return kind == kindByte || kind == kindInteger || kind == kindLong || kind == kindCurrency || kind == kindSingle
        || kind == kindDouble;
}

bool parseShownNumber(const QString& text, double& out)
{
    // Commas must group exactly three digits: "1,234.50" and "1234.50" match, while "1,23",
    // "1234,567" and ".5" do not and stay text.
    static const QRegularExpression re(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return false;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    // The decimal text straight to the nearest double (correctly rounded), never through
    // arithmetic on parts of it.
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the user's regional settings.
    out = QLocale::c().toDouble(plain, &ok);
    return ok;
}

QString writeXlsx(const QString& path, const ExportTable& t, const QString& sheetName)
{
    XlsxSheet sheet;
    sheet.name = sheetName;
    // Widths are held between 4 and 100 characters, so 0 becomes 4 and 250 becomes 100.
    for (const ExportColumn& c : t.cols) sheet.colWidths << double(std::max(4, std::min(c.width, 100)));
    // The report's head lines first, as the printed page starts.
    for (const QStringList& line : t.headRows) {
        QVector<XlsxCell> row;
        for (const QString& text : line) row << XlsxCell{text.isEmpty() ? XlsxCell::Empty : XlsxCell::Text, text, 0, 0};
        sheet.rows << row;
    }
    QVector<XlsxCell> caps;
    for (const ExportColumn& c : t.cols) caps << XlsxCell{XlsxCell::Text, c.caption, 0, 1};
    sheet.rows << caps;
    for (const QStringList& r : t.rows) {
        QVector<XlsxCell> row;
        for (int c = 0; c < t.cols.size(); ++c) {
            // A row shorter than the column list yields empty texts here, so its missing cells are
            // written empty.
            const QString v = r.value(c);
            double d = 0;
            if (v.isEmpty()) row << XlsxCell{};
            else if (isNumericKind(t.cols[c].kind) && parseShownNumber(v, d))
                row << XlsxCell{XlsxCell::Number, QString(), d, t.cols[c].kind == kindCurrency ? 2 : 0};
            else row << XlsxCell{XlsxCell::Text, v, 0, 0};
        }
        sheet.rows << row;
    }
    return writeXlsxFile(path, sheet);
}

QString writeCsv(const QString& path, const ExportTable& t)
{
    // Quotes a field only if it holds a comma, quote or line break, doubling inner quotes: a"b
    // becomes "a""b".
    auto quote = [](const QString& s) {
        if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
            && !s.contains(QLatin1Char('\r')))
            return s;
        QString q = s;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    // Output goes to a temporary file that replaces path only at commit, so a failed export leaves
    // an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    QString out;
    for (const QStringList& line : t.headRows) {
        QStringList cells;
        for (const QString& text : line) cells << quote(text);
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    QStringList caps;
    for (const ExportColumn& c : t.cols) caps << quote(c.caption);
    out += caps.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QStringList& row : t.rows) {
        QStringList cells;
        for (int c = 0; c < t.cols.size(); ++c) {
            QString v = row.value(c);
            double d = 0;
            // Numbers without thousands separators so that spreadsheets read them as numbers.
            if (isNumericKind(t.cols[c].kind) && parseShownNumber(v, d)) v.remove(QLatin1Char(','));
            cells << quote(v);
        }
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // A byte-order mark lets spreadsheet programs recognise UTF-8.
    f.write("\xEF\xBB\xBF");
    f.write(out.toUtf8());
    // Commit also fails if an earlier write did, which is why the writes above are not checked one
    // by one.
    if (!f.commit()) return f.errorString();
    return {};
}

QString writeExport(const QString& path, const ExportTable& t)
{
    // The suffix is compared without regard to case; a path with no suffix gets xlsx content under
    // its unchanged name.
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return writeCsv(path, t);
    return writeXlsx(path, t);
}

} // namespace gl::print

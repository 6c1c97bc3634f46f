/*
 * Turns a table of cells into an .xlsx file, which is a zip archive of small XML parts. The cell
 * loop builds the sheet rows and gathers the distinct texts into a shared list; the other parts
 * are largely fixed text that refers to one another by path and id. ZipWriter collects the
 * finished parts in memory and joins its directory on at the end. The disk is touched last,
 * through QSaveFile, so a failed save leaves an earlier file at the path as it was.
 */
#include "XlsxFile.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QLocale>
#include <QSaveFile>
#include <array>
#include <cmath>

namespace gl::print {

namespace {

// The CRC-32 that zip uses, taken a byte at a time. Inverting at the start and the end is part of
// the definition: empty data gives 0, and the text 123456789 gives 0xCBF43926.
quint32 crc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // Eight shifts, one per bit of the index. For i = 128 seven plain shifts leave 1, and
            // the eighth yields 0xEDB88320 itself.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Zip fields are little-endian. Shifting instead of copying memory gives the same bytes on any
// host: 0x0800 becomes 00 08.
void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// A zip archive of stored (uncompressed) entries: what every .xlsx reader accepts.
class ZipWriter {
public:
    void add(const QString& name, const QByteArray& data)
    {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32(data);
        // Taken before the local header is appended, because the directory record must point at
        // the first byte of that header.
        const quint32 offset = quint32(out_.size());
        const QDateTime now = QDateTime::currentDateTime();
        // DOS time packs hours, minutes and two-second steps into 5, 6 and 5 bits: 13:45:30 gives
        // 26624 + 1440 + 15 = 28079. An odd second is rounded down.
        const quint16 time = quint16((now.time().hour() << 11) | (now.time().minute() << 5) | (now.time().second() / 2));
        // DOS dates count years from 1980, so 2026-03-15 gives (46 << 9) + (3 << 5) + 15 = 23663.
        const quint16 date = quint16(((now.date().year() - 1980) << 9) | (now.date().month() << 5) | now.date().day());
        // Writes either the local header or the directory record. Both carry the same middle
        // fields, so one body keeps them equal; the central form adds a field in front and five
        // more before the name.
        auto header = [&](QByteArray& b, bool central) {
            put32(b, central ? 0x02014b50u : 0x04034b50u);
            if (central) put16(b, 20); // made by
            put16(b, 20);              // needed to extract
            put16(b, 0x0800);          // UTF-8 names
            put16(b, 0);               // stored
            put16(b, time);
            put16(b, date);
            put32(b, crc);
            // Compressed size, then uncompressed size: equal because the data is stored as it is.
            put32(b, quint32(data.size()));
            put32(b, quint32(data.size()));
            put16(b, quint16(n.size()));
            put16(b, 0); // extra
            if (central) {
                put16(b, 0); // comment
                put16(b, 0); // disk
                put16(b, 0); // internal attributes
                put32(b, 0); // external attributes
                put32(b, offset);
            }
            b.append(n);
        };
        header(out_, false);
        out_.append(data);
        header(central_, true);
        ++count_;
    }
    // Works on a copy, so the collected entries stay unchanged. The directory must follow the last
    // entry, and the end record gives its size and start; the entry count appears twice, for this
    // disk and for the whole archive.
    QByteArray finish()
    {
        QByteArray b = out_;
        const quint32 dirOffset = quint32(b.size());
        b.append(central_);
        put32(b, 0x06054b50u);
        put16(b, 0);
        put16(b, 0);
        put16(b, quint16(count_));
        put16(b, quint16(count_));
        put32(b, quint32(central_.size()));
        put32(b, dirOffset);
        put16(b, 0);
        return b;
    }

private:
    // Directory records grow apart from the entries, since they may only be written after all of
    // them.
    QByteArray out_, central_;
    int count_ = 0;
};

// One pass over the input, so the ampersand of an inserted entity is not escaped again. The
// continue below belongs to the loop and drops the character.
QString xmlEscaped(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
            out += c;
        }
    }
    return out;
}

QString cellRef(int row, int col)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1. For col 27, c = 28 gives B, then c = 1
    // gives A: AB. Col 25 gives Z and stops.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace

QString xlsxNumberText(double v)
{
    if (!std::isfinite(v)) return QStringLiteral("0");
    // Also catches negative zero, which would otherwise be written as -0.
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    return s;
}

QString writeXlsxFile(const QString& path, const XlsxSheet& sheet)
{
    // Shared strings in order of first use.
    QStringList strings;
    // Text to its position in strings. Cells store that position, so the list must keep its order:
    // the texts A, B, A are stored as 0, 1, 0.
    QHash<QString, int> index;
    QString data;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVector<XlsxCell>& row = sheet.rows[r];
        QString cells;
        for (int c = 0; c < row.size(); ++c) {
            const XlsxCell& cell = row[c];
            // The style is a position in cellXfs of the styles part; 0 is the default there, so
            // the attribute is left out.
            const QString style = cell.style ? QStringLiteral(" s=\"%1\"").arg(cell.style) : QString();
            if (cell.kind == XlsxCell::Number) {
                cells += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(cellRef(r, c), style, xlsxNumberText(cell.number));
            } else if (cell.kind == XlsxCell::Text && !cell.text.isEmpty()) {
                int i = index.value(cell.text, -1);
                if (i < 0) {
                    i = int(strings.size());
                    strings << cell.text;
                    index.insert(cell.text, i);
                }
                cells += QStringLiteral("<c r=\"%1\"%2 t=\"s\"><v>%3</v></c>").arg(cellRef(r, c), style).arg(i);
            }
        }
        // A row without cells is still written, and r + 1 keeps its number in step with the
        // references in its cells.
        data += QStringLiteral("<row r=\"%1\">").arg(r + 1) + cells + QStringLiteral("</row>");
    }
    QString cols;
    for (int c = 0; c < sheet.colWidths.size(); ++c)
        cols += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>").arg(c + 1).arg(sheet.colWidths[c]);

    const QString head = QString::fromLatin1(kHead);
    // The format fixes the order, cols before sheetData, and does not allow an empty cols element.
    const QString ws = head + QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(QLatin1String(kMain), QLatin1String(kRel))
                       + (cols.isEmpty() ? QString() : QStringLiteral("<cols>") + cols + QStringLiteral("</cols>"))
                       + QStringLiteral("<sheetData>") + data + QStringLiteral("</sheetData></worksheet>");
    QString sst = head + QStringLiteral("<sst xmlns=\"%1\" count=\"%2\" uniqueCount=\"%2\">").arg(QLatin1String(kMain)).arg(strings.size());
    for (const QString& s : strings) sst += QStringLiteral("<si><t xml:space=\"preserve\">") + xmlEscaped(s) + QStringLiteral("</t></si>");
    sst += QStringLiteral("</sst>");

    // Excel allows 31 characters. Cutting comes before escaping, so entities don't count towards
    // the limit, and each replacement below is one for one, so 2026/01 becomes 2026_01 at the same
    // length.
    QString name = sheet.name.left(31);
    static const QString bad = QStringLiteral("[]:*?/\\");
    for (QChar& ch : name)
        if (bad.contains(ch)) ch = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("Sheet1");

    const QString types = head + QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>");
    const QString rels = head + QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>");
    // The three values go in with one arg call, so a sheet name that contains %1 is not
    // substituted again.
    const QString workbook = head + QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"%3\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
                                        .arg(QLatin1String(kMain), QLatin1String(kRel), xmlEscaped(name));
    const QString wbRels = head + QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>");
    // The order of cellXfs is what XlsxCell::style counts on: 0 plain, 1 bold, 2 money. Custom
    // number formats start at id 164.
    const QString styles = head + QStringLiteral("<styleSheet xmlns=\"%1\">").arg(QLatin1String(kMain)) + QStringLiteral(
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>");

    // Entry names must match the paths in the content types and relationships above, or a reader
    // won't find the parts.
    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    zip.add(QStringLiteral("_rels/.rels"), rels.toUtf8());
    zip.add(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels.toUtf8());
    zip.add(QStringLiteral("xl/styles.xml"), styles.toUtf8());
    zip.add(QStringLiteral("xl/sharedStrings.xml"), sst.toUtf8());
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), ws.toUtf8());

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("无法创建文件 %1").arg(path);
    f.write(zip.finish());
    // commit also fails when the write before it failed, so this one check covers both.
    if (!f.commit()) return f.errorString();
    return {};
}

} // namespace gl::print

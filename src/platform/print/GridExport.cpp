#include "GridExport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <xlsxwriter.h>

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

bool isNumericKind(int kind)
{
    return kind == kindByte || kind == kindInteger || kind == kindLong || kind == kindCurrency || kind == kindSingle
        || kind == kindDouble;
}

bool parseShownNumber(const QString& text, double& out)
{
    static const QRegularExpression re(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return false;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    out = plain.toDouble(&ok);
    return ok;
}

QString writeXlsx(const QString& path, const ExportTable& t, const QString& sheetName)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) return QStringLiteral("无法创建文件 %1").arg(path);
    const QByteArray sheet = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    for (int c = 0; c < t.cols.size(); ++c) {
        const QByteArray cap = t.cols[c].caption.toUtf8();
        worksheet_write_string(ws, 0, lxw_col_t(c), cap.constData(), head);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(4, std::min(t.cols[c].width, 100)), nullptr);
    }
    for (int r = 0; r < t.rows.size(); ++r) {
        const QStringList& row = t.rows[r];
        for (int c = 0; c < t.cols.size(); ++c) {
            const QString v = row.value(c);
            if (v.isEmpty()) continue;
            double d = 0;
            if (isNumericKind(t.cols[c].kind) && parseShownNumber(v, d)) {
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), d,
                                       t.cols[c].kind == kindCurrency ? money : nullptr);
            } else {
                const QByteArray s = v.toUtf8();
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), s.constData(), nullptr);
            }
        }
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(err));
    return {};
}

QString writeCsv(const QString& path, const ExportTable& t)
{
    auto quote = [](const QString& s) {
        if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
            && !s.contains(QLatin1Char('\r')))
            return s;
        QString q = s;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    QString out;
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
    if (!f.commit()) return f.errorString();
    return {};
}

QString writeExport(const QString& path, const ExportTable& t)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return writeCsv(path, t);
    return writeXlsx(path, t);
}

} // namespace gl::print

#pragma once
// Head and tail band templates (".rep" files): XML with a <head> and a <tail> band, each a
// height and fields placed in millimetres. A field's text is fixed text with {column} for a
// column of the band's one-row table and {#page} / {#pages} for the page number and count.
//
//   <rep>
//     <head height="24">
//       <text x="0" y="2" w="0" h="9" align="center" size="16" bold="1">{Caption}</text>
//       <text x="0" y="14" w="80" h="6">单位：{dw}</text>
//       <line x="0" y="22" w="0"/>
//     </head>
//     <tail height="8"><text x="0" y="1" w="0" h="6" align="right">第{#page}页</text></tail>
//   </rep>
#include "PrintData.h"

#include <QMap>
#include <QString>

namespace gl::print {

enum TemplateResult { TemplateOk = 0, TemplateMissing = -100, TemplateBad = -101 };

// Reads the band named "head" or "tail" of a template file. A file without that band gives
// an empty band. Returns TemplateOk, TemplateMissing or TemplateBad.
int loadBand(const QString& path, const QString& which, Band& out, QString* error = nullptr);
int parseBand(const QByteArray& xml, const QString& which, Band& out, QString* error = nullptr);

// The file of a template name in a template folder: folder + name + ".rep", one separator
// whatever the folder ends with. Names come from data and stay in the folder: whatever stands
// before the name's last '/' or '\' is dropped ("../../x" is the folder's "x.rep").
QString templateFile(const QString& folder, const QString& name);

// What a file is now (inode, size, change time to the nanosecond and, for an SQLite file,
// the header's change counter): equal stamps mean the file was not written in between.
struct FileStamp {
    bool ok = false;
    quint64 ino = 0, size = 0, mtimeNs = 0, ctimeNs = 0;
    quint32 counter = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& path);

// The one-row work tables of a print as written to the print file at `path` (columns in lower
// case, values as read back), kept so that reading them back needs no connection while the
// file stays as it was left. Any later write to the file leaves the remembered rows unused.
void rememberBandTables(const QString& path, const QMap<QString, QMap<QString, QString>>& tables);
bool rememberedBandTable(const QString& path, const QString& table, QMap<QString, QString>& out);

// Fills {column}, {#page} and {#pages}; columns are matched without regard to case.
QString expandBandText(const QString& text, const QMap<QString, QString>& values, int page, int pages);

} // namespace gl::print

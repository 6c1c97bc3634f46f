/*
 * Turns the head or tail band of an XML template into items measured in 0.1 mm and fills the
 * placeholders in their texts. loadBand wraps parseBand with a process-wide memory keyed by path
 * and band, and trusts an entry only while fileStamp still gives the same stamp. A second memory
 * holds value tables that rememberBandTables stores per path and table name and
 * rememberedBandTable hands back under the same test. Each memory has its own mutex, so threads
 * may share them. expandBandText works on its arguments alone and touches neither memory.
 */
#include "PrintTemplate.h"

#include <QFile>
#include <QHash>
#include <mutex>
#include <sys/stat.h>
#include <algorithm>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace gl::print {

namespace {

// Converts millimetres to the engine's 0.1 mm, so "12.5" gives 125. A missing or blank attribute
// leaves out at its default and fails only when required; negative or non-numeric values always
// fail.
bool readMm(const QXmlStreamAttributes& a, const char* name, double& out, bool required)
{
    const QString v = a.value(QLatin1String(name)).toString().trimmed();
    if (v.isEmpty()) return !required;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d < 0) return false;
    out = d * 10.0;
    return true;
}

int alignOf(const QString& s)
{
    if (s == QLatin1String("center")) return Qt::AlignHCenter;
    if (s == QLatin1String("right")) return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

// The whole document is checked, not just the wanted band, so an error in the tail also fails a
// request for the head. If the wanted band is absent the result is TemplateOk with a default Band,
// and if it occurs twice the last one wins. Use out only after TemplateOk.
int parseBand(const QByteArray& xml, const QString& which, Band& out, QString* error)
{
    out = Band{};
    QXmlStreamReader r(xml);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return int(TemplateBad);
    };
    if (!r.readNextStartElement() || r.name() != QLatin1String("rep")) return fail(QStringLiteral("root element is not <rep>"));
    while (r.readNextStartElement()) {
        const QString band = r.name().toString();
        if (band != QLatin1String("head") && band != QLatin1String("tail")) return fail(QStringLiteral("unknown band <%1>").arg(band));
        const bool mine = band == which;
        Band b;
        if (!readMm(r.attributes(), "height", b.height, true)) return fail(QStringLiteral("band without a valid height"));
        while (r.readNextStartElement()) {
            const QString kind = r.name().toString();
            BandItem it;
            const QXmlStreamAttributes a = r.attributes();
            if (!readMm(a, "x", it.x, false) || !readMm(a, "y", it.y, false) || !readMm(a, "w", it.w, false)
                || !readMm(a, "h", it.h, false))
                return fail(QStringLiteral("bad position in <%1>").arg(kind));
            if (kind == QLatin1String("text")) {
                it.align = alignOf(a.value(QLatin1String("align")).toString());
                if (a.hasAttribute(QLatin1String("size"))) {
                    bool ok = false;
                    it.fontSize = a.value(QLatin1String("size")).toDouble(&ok);
                    if (!ok || it.fontSize <= 0 || it.fontSize > 200) return fail(QStringLiteral("bad font size"));
                }
                it.bold = a.value(QLatin1String("bold")) == QLatin1String("1");
                // Reads up to the closing tag, which the loop needs to find the next sibling; a
                // nested element inside the text is an error.
                it.text = r.readElementText();
                if (r.hasError()) return fail(r.errorString());
                // A text without a height gets 6 mm.
                if (it.h <= 0) it.h = 60;
            } else if (kind == QLatin1String("line")) {
                it.line = true;
                r.skipCurrentElement();
            } else {
                return fail(QStringLiteral("unknown field <%1>").arg(kind));
            }
            b.items.append(it);
        }
        if (mine) out = b;
    }
    // The loops also end when the reader hits malformed XML, so only this check tells a broken
    // file from a finished one.
    if (r.hasError()) return fail(r.errorString());
    return TemplateOk;
}

// Drops any directory part of name, with either slash: folder "/srv" and name "a\inv" give
// "/srv/inv.rep".
QString templateFile(const QString& folder, const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
    return f + (cut < 0 ? name : name.mid(cut + 1)) + QStringLiteral(".rep");
}

FileStamp fileStamp(const QString& path)
{
    FileStamp s;
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(p.constData(), &st) != 0) return s;
    s.ok = true;
    s.ino = quint64(st.st_ino);
    s.size = quint64(st.st_size);
    s.mtimeNs = quint64(st.st_mtim.tv_sec) * 1000000000ull + quint64(st.st_mtim.tv_nsec);
    s.ctimeNs = quint64(st.st_ctim.tv_sec) * 1000000000ull + quint64(st.st_ctim.tv_nsec);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray h = f.read(28);
        // The last four of these bytes are joined with the highest first. A shorter or unreadable
        // file leaves counter at its default, while ok stays true.
        if (h.size() == 28)
            s.counter = quint32(uchar(h[24])) << 24 | quint32(uchar(h[25])) << 16 | quint32(uchar(h[26])) << 8 | quint32(uchar(h[27]));
    }
    return s;
}

namespace {

// Parsed bands of the template files a process has read, while each file stays unchanged.
struct PtBandMemo {
    FileStamp stamp;
    int rc = TemplateOk;
    Band band;
    QString error;
};
std::mutex ptBandMutex;
QHash<QString, PtBandMemo>& ptBandMemos()
{
    static QHash<QString, PtBandMemo> m;
    return m;
}

// Values of one table, valid as long as the file at its path still has this stamp.
struct PtTableMemo {
    FileStamp stamp;
    QMap<QString, QString> values;
};
std::mutex ptTableMutex;
QHash<QString, PtTableMemo>& ptTableMemos()
{
    static QHash<QString, PtTableMemo> m;
    return m;
}
// The null character keeps path and table from running together, and lower case makes lookups
// ignore the table's case.
QString ptTableKey(const QString& path, const QString& table) { return path + QChar(0) + table.toLower(); }

} // namespace

int loadBand(const QString& path, const QString& which, Band& out, QString* error)
{
    QFile f(path);
    if (path.isEmpty() || !f.exists()) {
        if (error) *error = path;
        return TemplateMissing;
    }
    // Taken before the file is read, so that a second stamp afterwards can reveal a change in
    // between.
    const FileStamp stamp = fileStamp(path);
    const QString key = path + QChar(0) + which;
    {
        // Held only for the lookup; parsing runs unlocked, so two threads may parse the same file
        // and the later insert replaces the earlier.
        std::lock_guard<std::mutex> l(ptBandMutex);
        const auto it = ptBandMemos().constFind(key);
        if (stamp.ok && it != ptBandMemos().constEnd() && it->stamp == stamp) {
            out = it->band;
            if (error && it->rc != TemplateOk) *error = it->error;
            // Failed parses are remembered too, with their message, so a bad file is not parsed
            // again until it changes.
            return it->rc;
        }
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return TemplateMissing;
    }
    PtBandMemo m;
    m.rc = parseBand(f.readAll(), which, m.band, &m.error);
    out = m.band;
    const int rc = m.rc;
    if (error && rc != TemplateOk) *error = m.error;
    // Kept only when the file did not change while it was read.
    if (stamp.ok && fileStamp(path) == stamp) {
        m.stamp = stamp;
        std::lock_guard<std::mutex> l(ptBandMutex);
        ptBandMemos().insert(key, std::move(m));
    }
    return rc;
}

void rememberBandTables(const QString& path, const QMap<QString, QMap<QString, QString>>& tables)
{
    const FileStamp stamp = fileStamp(path);
    std::lock_guard<std::mutex> l(ptTableMutex);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (stamp.ok) ptTableMemos().insert(ptTableKey(path, it.key()), {stamp, it.value()});
        else ptTableMemos().remove(ptTableKey(path, it.key()));
    }
}

bool rememberedBandTable(const QString& path, const QString& table, QMap<QString, QString>& out)
{
    std::lock_guard<std::mutex> l(ptTableMutex);
    const auto it = ptTableMemos().constFind(ptTableKey(path, table));
    if (it == ptTableMemos().constEnd()) return false;
    const FileStamp now = fileStamp(path);
    // A changed or vanished file drops the entry, and out stays untouched.
    if (!now.ok || !(now == it->stamp)) {
        ptTableMemos().erase(it);
        return false;
    }
    out = it->values;
    return true;
}

// Keys are looked up in lower case, so values must hold lower-case keys; an unknown key becomes
// empty text. With page 2 of 5, "{#page}/{#pages}" gives "2/5". Inserted values are not scanned
// again, so braces inside them print as they are.
QString expandBandText(const QString& text, const QMap<QString, QString>& values, int page, int pages)
{
    static const QRegularExpression re(QStringLiteral("\\{(#?[A-Za-z0-9_]+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString key = m.captured(1).toLower();
        if (key == QLatin1String("#page")) out += QString::number(page);
        else if (key == QLatin1String("#pages")) out += QString::number(pages);
        else out += values.value(key);
        last = m.capturedEnd();
    }
    // Adds what follows the last placeholder, or the whole text when there was none.
    out += text.mid(last);
    return out;
}

} // namespace gl::print

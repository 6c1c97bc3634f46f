/*
 * Sorts the command line into bare flags and key/value pairs, then hands them out by name while
 * used_ records each name asked for. finish() refuses whatever was given but never asked for, so a
 * command has to read all the options it knows before calling it, and should do its work only
 * afterwards. Errors of every kind leave as ArgError.
 */
#include "Args.h"
#include "platform/db/ConnInfo.h"
#include "platform/db/NumText.h"

namespace kvadmin {

namespace {
// Words listed here take no value. Any other "--" word consumes the argument after it, so a new
// flag must be added here or it will swallow its neighbour.
const QSet<QString> kFlags = {QStringLiteral("--demo"), QStringLiteral("--supervisor"), QStringLiteral("--on"), QStringLiteral("--off"),
                               QStringLiteral("--remove"), QStringLiteral("--uncontrolled")};
const QSet<QString> kSecrets = {QStringLiteral("--password"), QStringLiteral("--passwd"), QStringLiteral("-p")};
} // namespace

Args::Args(const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--password-fd" gets through, since it is neither in the set nor followed by "=" at that
        // point.
        if (kSecrets.contains(a) || a.startsWith(QLatin1String("--password=")))
            throw ArgError{QStringLiteral("口令不能写在命令行上: 请用 --password-fd N 或在终端输入")};
        if (!a.startsWith(QLatin1String("--"))) throw ArgError{QStringLiteral("多余的参数: %1").arg(a)};
        if (kFlags.contains(a)) {
            if (flags_.contains(a)) throw ArgError{QStringLiteral("重复的参数: %1").arg(a)};
            flags_.insert(a);
            continue;
        }
        if (i + 1 >= args.size()) throw ArgError{QStringLiteral("%1 缺少值").arg(a)};
        if (values_.contains(a)) throw ArgError{QStringLiteral("重复的参数: %1").arg(a)};
        // The value is taken as it stands, even when it begins with "--".
        values_.insert(a, args[++i]);
    }
}

bool Args::flag(const QString& key)
{
    // Marked even when the flag is absent: used_ means that the command knows the name, not that
    // it was given.
    used_.insert(key);
    return flags_.contains(key);
}

QString Args::take(const QString& key)
{
    used_.insert(key);
    return values_.value(key);
}

QString Args::required(const QString& key)
{
    if (!has(key)) throw ArgError{QStringLiteral("缺少 %1").arg(key)};
    return take(key);
}

qint64 Args::number64(const QString& key)
{
    const QString v = required(key);
    bool ok = false;
    const qint64 n = gl::foldWidth(v).trimmed().toLongLong(&ok);
    if (!ok) throw ArgError{QStringLiteral("%1 应是整数: %2").arg(key, v)};
    return n;
}

int Args::number(const QString& key)
{
    const qint64 n = number64(key);
    // Parsing in 64 bits first lets 3000000000 be reported as out of range and not as something
    // other than an integer.
    if (n < INT_MIN || n > INT_MAX) throw ArgError{QStringLiteral("%1 超出范围").arg(key)};
    return int(n);
}

gl::DbSettings Args::settings()
{
    const QString data = take(QStringLiteral("--data"));
    const QString pg = take(QStringLiteral("--pg"));
    // take() returns an empty string both for a missing option and for an empty one; has() tells
    // them apart.
    if (has(QStringLiteral("--data")) && has(QStringLiteral("--pg")))
        throw ArgError{QStringLiteral("--data 与 --pg 只能给一个")};
    if (has(QStringLiteral("--data")) && data.isEmpty()) throw ArgError{QStringLiteral("--data 不能为空")};
    if (has(QStringLiteral("--pg")) && pg.isEmpty()) throw ArgError{QStringLiteral("--pg 不能为空")};
    if (gl::connInfoHasPassword(pg))
        throw ArgError{QStringLiteral("--pg 的连接参数中不能写口令: 请用 PGPASSWORD 或 ~/.pgpass")};
    return gl::DbSettings::fromOptions(data, pg);
}

void Args::finish() const
{
    for (auto it = values_.keyBegin(); it != values_.keyEnd(); ++it)
        if (!used_.contains(*it)) throw ArgError{QStringLiteral("未知参数: %1").arg(*it)};
    for (const QString& f : flags_)
        if (!used_.contains(f)) throw ArgError{QStringLiteral("未知参数: %1").arg(f)};
}

} // namespace kvadmin

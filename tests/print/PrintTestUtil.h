#pragma once
// Helpers of the print tests: a local print database with a head table, template files,
// and reading PDF and xlsx files back with the command-line tools.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace gl::test {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args;
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

inline QString unzipEntry(const QString& zip, const QString& entry)
{
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
}

// Creates table `table` with one row of the given columns in the SQLite file.
inline void writeHeadTable(const QString& file, const QString& table, const QStringList& cols, const QStringList& values)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        QStringList defs;
        for (const QString& c : cols) defs << c + QStringLiteral(" TEXT");
        q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QLatin1Char(','))));
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
        for (const QString& v : values) q.addBindValue(v);
        q.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

// Head: title and period from the head table; tail: the operator and "第n页 共m页".
inline const char* kBookTemplate = R"(<rep>
  <head height="22">
    <text x="0" y="1" w="0" h="9" align="center" size="16" bold="1">{Caption}</text>
    <text x="0" y="14" w="0" h="6" align="right">{sDate}</text>
  </head>
  <tail height="8">
    <text x="0" y="1" w="80" h="6">制表：{p_n}</text>
    <text x="0" y="1" w="0" h="6" align="right">第{#page}页 共{#pages}页</text>
  </tail>
</rep>)";

} // namespace gl::test

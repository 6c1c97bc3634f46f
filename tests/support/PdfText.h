#pragma once
// The text of a PDF file as pdftotext lays it out, and the output of other such tools.
#include <QProcess>
#include <QString>

namespace gl::test {

// What a program writes to its standard output (pdfinfo, unzip -p, ...).
inline QString programOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf)
{
    return programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

} // namespace gl::test

#include "glshared/AppInfo.h"
#include "platform/db/DbSettings.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tovrel"));
    return 0;
}

#pragma once
// Command-line options of kvadmin: "--key value" pairs and bare flags, each once.
#include "platform/db/DbSettings.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace kvadmin {

struct ArgError {
    QString text;
};

class Args {
public:
    explicit Args(const QStringList& args);
    bool has(const QString& key) const { return values_.contains(key); }
    bool flag(const QString& key);                  // bare flag
    QString required(const QString& key);
    int number(const QString& key);
    qint64 number64(const QString& key);
    gl::DbSettings settings();                      // --data / --pg / default folder
    void finish() const;                            // refuses what was not asked for

private:
    QString take(const QString& key);
    QHash<QString, QString> values_;
    QSet<QString> flags_;
    QSet<QString> used_;
};

} // namespace kvadmin

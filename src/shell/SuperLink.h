#pragma once
// The portal's command link: a local socket per operating-system user and account set that
// accepts the command texts of the flow window ("GL0201<TAB>name<TAB>right id,command line"),
// one per line, and answers "OK" or "REFUSED" per line.
#include <QObject>
#include <functional>

class QLocalServer;

namespace gl {

class SuperLink : public QObject {
    Q_OBJECT
public:
    explicit SuperLink(std::function<bool(const QString&)> execute, QObject* parent = nullptr);
    ~SuperLink() override;
    static QString serverName(const QString& accId, const QString& year);
    // Listens under the name; false when it cannot (another program holds it).
    bool listen(const QString& name);
    void close();
    QString fullServerName() const;

private:
    void onConnection();
    std::function<bool(const QString&)> execute_;
    QLocalServer* server_ = nullptr;
};

} // namespace gl

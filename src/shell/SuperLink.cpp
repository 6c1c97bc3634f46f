#include "SuperLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <unistd.h>

namespace gl {

SuperLink::SuperLink(std::function<bool(const QString&)> execute, QObject* parent)
    : QObject(parent), execute_(std::move(execute))
{
    server_ = new QLocalServer(this);
    // Only the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SuperLink::onConnection);
}

SuperLink::~SuperLink()
{
    close();
}

QString SuperLink::serverName(const QString& accId, const QString& year)
{
    return QStringLiteral("tovrel-superlink-%1-%2-%3").arg(QString::number(::getuid()), accId, year);
}

bool SuperLink::listen(const QString& name)
{
    close();
    if (server_->listen(name)) return true;
    // A socket file left by a program that died.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) return false;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void SuperLink::close()
{
    if (server_ && server_->isListening()) server_->close();
}

QString SuperLink::fullServerName() const
{
    return server_->fullServerName();
}

void SuperLink::onConnection()
{
    while (QLocalSocket* sock = server_->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(sock);
        connect(sock, &QLocalSocket::readyRead, this, [this, guard] {
            while (guard && guard->canReadLine()) {
                const QByteArray line = guard->readLine(64 * 1024);
                QString text = QString::fromUtf8(line);
                while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
                const bool ok = execute_ ? execute_(text) : false;
                if (guard) {
                    guard->write(ok ? "OK\n" : "REFUSED\n");
                    guard->flush();
                }
            }
        });
    }
}

} // namespace gl

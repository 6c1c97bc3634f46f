#include "SuperLink.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace gl {

namespace {
// Commands a client may have waiting at once; more drops it.
constexpr int kMaxPending = 32;
} // namespace

SuperLink::SuperLink(std::function<bool(const QString&)> execute, QObject* parent)
    : SuperLink(Execute([execute = std::move(execute)](const QString& text, const Reply&) { return execute && execute(text); }),
                parent)
{
}

SuperLink::SuperLink(Execute execute, QObject* parent)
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
    // Qt checks that the runtime folder belongs to this user and is closed to others.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return {};
    return dir + QStringLiteral("/tovrel-link-%1-%2").arg(accId, year);
}

bool SuperLink::listen(const QString& name)
{
    close();
    error_.clear();
    if (name.isEmpty()) {
        error_ = QStringLiteral("没有可用的运行目录(XDG_RUNTIME_DIR)");
        return false;
    }
    // Qt would put its socket in place of a live one: ask first.
    if (QFileInfo::exists(name)) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) {
            error_ = QStringLiteral("另一个程序已在使用 %1").arg(name);
            return false;
        }
    }
    if (server_->listen(name)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // A socket file left by a program that died.
        QLocalServer::removeServer(name);
        if (server_->listen(name)) return true;
    }
    error_ = QStringLiteral("%1: %2").arg(name, server_->errorString());
    return false;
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
        clients_.insert(sock, Client{});
        // Qt's own buffer stays small too: the handler drains it on every signal.
        sock->setReadBufferSize(64 * 1024);
        connect(sock, &QLocalSocket::readyRead, this, [this, sock] { onReadyRead(sock); });
        connect(sock, &QLocalSocket::disconnected, this, [this, sock] { onDisconnected(sock); });
        if (sock->bytesAvailable() > 0) onReadyRead(sock);
    }
}

void SuperLink::onReadyRead(QLocalSocket* sock)
{
    auto it = clients_.find(sock);
    if (it == clients_.end() || it->gone) return;
    bool queued = false;
    bool drop = false;
    while (!drop && sock->bytesAvailable() > 0) {
        const QByteArray chunk = sock->read(64 * 1024);
        if (chunk.isEmpty()) break;
        it->buffer += chunk;
        qsizetype nl;
        while ((nl = it->buffer.indexOf('\n')) >= 0) {
            if (nl > maxCommandBytes() || it->pending >= kMaxPending) {
                drop = true;
                break;
            }
            QByteArray line = it->buffer.left(nl);
            it->buffer.remove(0, nl + 1);
            if (line.endsWith('\r')) line.chop(1);
            queue_.push_back(Command{sock, sock, QString::fromUtf8(line)});
            ++it->pending;
            queued = true;
        }
        // No line end within the limit: the rest is not buffered.
        if (it->buffer.size() > maxCommandBytes()) drop = true;
    }
    if (drop) {
        // Its waiting commands go too; one that is running still finds the socket alive.
        for (auto q = queue_.begin(); q != queue_.end();) {
            if (q->key == sock) {
                q = queue_.erase(q);
                --it->pending;
            } else {
                ++q;
            }
        }
        it->buffer.clear();
        it->gone = true;
        sock->abort();   // may already erase the entry through onDisconnected
        auto left = clients_.find(sock);
        if (left != clients_.end() && left->pending == 0) {
            clients_.erase(left);
            sock->deleteLater();
        }
        return;
    }
    if (queued && !scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &SuperLink::processQueue, Qt::QueuedConnection);
    }
}

void SuperLink::onDisconnected(QLocalSocket* sock)
{
    auto it = clients_.find(sock);
    if (it == clients_.end()) return;
    it->gone = true;
    if (it->pending > 0) return;
    clients_.erase(it);
    sock->deleteLater();
}

void SuperLink::answer(const Command& c, bool ok)
{
    if (c.socket && c.socket->state() == QLocalSocket::ConnectedState) {
        c.socket->write(ok ? "OK\n" : "REFUSED\n");
        c.socket->flush();
    }
    auto it = clients_.find(c.key);
    if (it == clients_.end()) return;
    if (--it->pending > 0 || !it->gone) return;
    clients_.erase(it);
    if (c.socket) c.socket->deleteLater();
}

void SuperLink::processQueue()
{
    scheduled_ = false;
    while (!queue_.empty()) {
        const Command c = queue_.front();
        queue_.pop_front();
        // Called again from the event loop of a running command: that one must end first.
        if (running_) {
            answer(c, false);
            try {
                if (busy_) busy_(c.text);
            } catch (...) {
            }
            continue;
        }
        bool ok = false;
        auto answered = std::make_shared<bool>(false);
        const Reply reply = [this, c, answered](bool result) {
            if (*answered) return;
            *answered = true;
            answer(c, result);
        };
        running_ = true;
        try {
            ok = execute_ && execute_(c.text, reply);
        } catch (...) {
            ok = false;
        }
        running_ = false;
        reply(ok);
    }
}

} // namespace gl

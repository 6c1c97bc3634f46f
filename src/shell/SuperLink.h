#pragma once
// The portal's command link: a local socket per operating-system user and account set that
// accepts the command texts of the flow window ("GL0201<TAB>name<TAB>right id,command line"),
// one per line, and answers "OK" or "REFUSED" per line.
//
// Commands run outside the socket's read handler, one at a time, and a client that leaves
// before its answer is harmless. A command that arrives while another one runs is refused;
// once its answer is out, the busy handler (when set) tells the operator.
// A line longer than maxCommandBytes() drops its client.
//
// A command may answer before it returns (Reply): a function that opens a modal dialog
// answers once the dialog is shown, a refusal before its message box waits for a person.
// Otherwise the answer is the command's result when it returns.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <utility>

class QLocalServer;
class QLocalSocket;

namespace gl {

class SuperLink : public QObject {
    Q_OBJECT
public:
    // Answers the running command now (once; later calls and the return value are ignored).
    using Reply = std::function<void(bool)>;
    using Execute = std::function<bool(const QString&, const Reply&)>;
    explicit SuperLink(Execute execute, QObject* parent = nullptr);
    explicit SuperLink(std::function<bool(const QString&)> execute, QObject* parent = nullptr);
    ~SuperLink() override;
    // Called with a command refused because another one still runs, after its answer.
    void setBusyHandler(std::function<void(const QString&)> busy) { busy_ = std::move(busy); }
    // Socket path in the user's runtime folder (XDG_RUNTIME_DIR), which no other user can write.
    static QString serverName(const QString& accId, const QString& year);
    static constexpr qsizetype maxCommandBytes() { return 4096; }
    // Listens under the name or path; false when it cannot (see errorString()).
    bool listen(const QString& name);
    void close();
    QString fullServerName() const;
    QString errorString() const { return error_; }

private:
    struct Client {
        QByteArray buffer;   // bytes after the last line end
        int pending = 0;     // commands queued or running for this client
        bool gone = false;   // disconnected; deleted once nothing is pending
    };
    struct Command {
        QLocalSocket* key = nullptr;      // the client's entry, even once the socket is gone
        QPointer<QLocalSocket> socket;
        QString text;
    };
    void onConnection();
    void onReadyRead(QLocalSocket* sock);
    void onDisconnected(QLocalSocket* sock);
    void answer(const Command& c, bool ok);
    void processQueue();

    Execute execute_;
    std::function<void(const QString&)> busy_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Client> clients_;
    std::deque<Command> queue_;
    bool running_ = false;
    bool scheduled_ = false;
    QString error_;
};

} // namespace gl

#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into an event of the main loop: the
// handler only writes a byte to a pipe; a socket notifier reads it on the main thread and
// emits terminate(), where the program ends as it does on a normal exit.
#include <QObject>

class QSocketNotifier;

namespace gl {

class TermSignal : public QObject {
    Q_OBJECT
public:
    explicit TermSignal(QObject* parent = nullptr);
    ~TermSignal() override;
    // False when the pipe or the handlers could not be set up.
    bool installed() const { return notifier_ != nullptr; }

signals:
    void terminate(int signalNumber);

private:
    void onReadable();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace gl

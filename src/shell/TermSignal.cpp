/*
 * Carries signal numbers from an asynchronous handler into the Qt event loop through a
 * process-wide pipe, which outlives the object and is reused by a later one.
 */
#include "TermSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace gl {

namespace {

int termPipe[2] = {-1, -1};
const int kTermSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTermSignal(int sig)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (termPipe[1] >= 0) (void)!::write(termPipe[1], &b, 1);
    errno = saved;
}

} // namespace

TermSignal::TermSignal(QObject* parent) : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the read loop in
    // onReadable ends once it is empty.
    if (termPipe[0] < 0 && ::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        termPipe[0] = termPipe[1] = -1;
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = onTermSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kTermSignals) ::sigaction(sig, &sa, nullptr);
    notifier_ = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TermSignal::onReadable);
}

TermSignal::~TermSignal()
{
    // Back to the default action: a signal after the loop ended ends the process at once.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : kTermSignals) ::sigaction(sig, &sa, nullptr);
}

void TermSignal::onReadable()
{
    // Waiting bytes collapse into one emit with the last number: 15 then 2 gives terminate(2).
    unsigned char b = 0;
    int sig = 0;
    while (::read(termPipe[0], &b, 1) == 1) sig = b;
    if (sig == 0) return;
    emit terminate(sig);
}

} // namespace gl

/*
 * Obtains a password either from a descriptor the caller names or by prompting on the controlling
 * terminal. Both ways share readLine, and failures are thrown as ArgError after the terminal's
 * settings have been put back. Confirmation applies to the terminal only.
 */
#include "Password.h"
#include "Args.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kvadmin {

namespace {
QByteArray readLine(int fd)
{
    QByteArray out;
    char ch;
    for (;;) {
        // One byte at a time, so that nothing after the line end is taken from the descriptor.
        const ssize_t n = ::read(fd, &ch, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ArgError{QStringLiteral("不能读取口令 (文件描述符 %1)").arg(fd)};
        // End of input also ends the line, so a password without a trailing newline is accepted.
        if (n == 0 || ch == '\n') break;
        out.append(ch);
        if (out.size() > 4096) throw ArgError{QStringLiteral("口令太长")};
    }
    if (out.endsWith('\r')) out.chop(1);
    return out;
}

QByteArray askTerminal(int tty, const char* prompt)
{
    ::write(tty, prompt, strlen(prompt));
    termios old{};
    const bool isTerm = ::tcgetattr(tty, &old) == 0;
    if (isTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    try {
        line = readLine(tty);
    } catch (...) {
        // Echo has to come back on the error path too, or the user's shell would go on without
        // showing what is typed.
        if (isTerm) ::tcsetattr(tty, TCSAFLUSH, &old);
        throw;
    }
    if (isTerm) ::tcsetattr(tty, TCSAFLUSH, &old);
    ::write(tty, "\n", 1);
    return line;
}
} // namespace

QString readPassword(int fd, bool confirm)
{
    if (fd >= 0) {
        if (::fcntl(fd, F_GETFD) < 0) throw ArgError{QStringLiteral("文件描述符 %1 无效").arg(fd)};
        return QString::fromUtf8(readLine(fd));
    }
    // The terminal is opened directly, so prompting works even when stdin is redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0) throw ArgError{QStringLiteral("没有终端可以输入口令: 请用 --password-fd N")};
    try {
        const QByteArray first = askTerminal(tty, "口令: ");
        if (confirm) {
            const QByteArray second = askTerminal(tty, "再次输入口令: ");
            if (first != second) throw ArgError{QStringLiteral("两次输入的口令不一致")};
        }
        ::close(tty);
        return QString::fromUtf8(first);
    } catch (...) {
        ::close(tty);
        throw;
    }
}

} // namespace kvadmin

#include "ProcessSecrets.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace gl {

QString takeEnvironmentSecret(const char* name)
{
    char* value = std::getenv(name);
    if (!value) return {};
    const QString text = QString::fromUtf8(value);
    // "NAME=value" lives in the block the kernel shows as /proc/PID/environ. unsetenv only
    // takes the entry out of the list; the bytes stay, so they are cleared afterwards.
    char* entry = value - std::strlen(name) - 1;
    const size_t size = std::strlen(entry);
    ::unsetenv(name);
    ::explicit_bzero(entry, size);
    return text;
}

QString takePortalPassword(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        char* open = std::strstr(arg, "-L{");
        if (!open) continue;
        // Skip account set, year and operator.
        char* p = open + 3;
        for (int tabs = 0; tabs < 3; ++tabs) {
            p = std::strchr(p, '\t');
            if (!p) return {};
            ++p;
        }
        char* end = std::strchr(p, '\t');
        const size_t len = end ? size_t(end - p) : std::strlen(p);
        if (len == 0) return {};
        const QString password = QString::fromUtf8(p, qsizetype(len));
        // Move the rest of the argument over the field and clear what is left behind.
        const size_t rest = std::strlen(p + len);
        std::memmove(p, p + len, rest);
        ::explicit_bzero(p + rest, len);
        return password;
    }
    return {};
}

} // namespace gl

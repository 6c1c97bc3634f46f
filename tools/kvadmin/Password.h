#pragma once
#include <QString>

namespace kvadmin {
// Reads a password from file descriptor fd (up to the first line end), or, when fd < 0,
// from the terminal with echo off (asked twice when confirm). Throws ArgError.
QString readPassword(int fd, bool confirm);
} // namespace kvadmin

#pragma once
// Secrets handed to the program at start: the portal password in the "-L{…}" argument and
// the variable TOVREL_PASSWORD. Both are taken out of the process's own memory at once, so
// that other users see neither in ps, /proc/PID/cmdline or /proc/PID/environ.
#include <QString>

namespace gl {

// The environment variable that may carry the portal password.
inline constexpr char kPasswordVariable[] = "TOVREL_PASSWORD";

// Returns the value of the variable, removes the variable and overwrites its bytes
// ("NAME=value") in the environment block with zeros. Empty when it is not set.
QString takeEnvironmentSecret(const char* name);

// Finds the portal argument "-L{acc<TAB>year<TAB>user<TAB>password<TAB>date<TAB>server}"
// among argv[1..argc-1], returns its password field and cuts the field out of the argument
// in place (the rest of the argument moves up, the freed bytes become zeros). The argument
// keeps its format with an empty password field. Empty when there is no password.
QString takePortalPassword(int argc, char** argv);

} // namespace gl

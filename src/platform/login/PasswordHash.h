#pragma once
// Operator passwords are kept only as Argon2id hashes (salted, slow).
#include <QString>

namespace gl {
// Encoded hash string of the password (UTF-8). Throws std::runtime_error when out of memory.
QString hashPassword(const QString& password);
// True when password matches the stored hash. An empty or malformed hash never matches.
bool verifyPassword(const QString& storedHash, const QString& password);
// Runs the same check against a hash no password matches, so that an unknown operator id
// takes as long as a wrong password. Always false.
bool verifyDummyPassword(const QString& password);
} // namespace gl

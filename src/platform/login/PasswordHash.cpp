/*
 * Hashes passwords with libsodium's Argon2id and checks them against stored hashes. The stored
 * string carries its own salt and limits, so verification needs nothing but that string and the
 * password.
 */
#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace gl {

namespace {
void initSodium()
{
    // sodium_init gives 0 the first time, 1 when already done and -1 on failure. The result is
    // kept, so after a failure every later call throws as well.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium init failed");
}
// Interactive limits: a login waits well under a second.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), kOps, kMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    initSodium();
    if (storedHash.isEmpty()) return false;
    const QByteArray h = storedHash.toLatin1();
    // The buffer size includes the closing zero, so a valid hash is always shorter.
    if (h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

bool verifyDummyPassword(const QString& password)
{
    // Made once with the same limits as real hashes, from random bytes nobody knows.
    static const QString dummy = [] {
        initSodium();
        unsigned char seed[32];
        randombytes_buf(seed, sizeof seed);
        return hashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(seed), sizeof seed).toHex()));
    }();
    // The result is ignored; only the time spent matters.
    verifyPassword(dummy, password);
    return false;
}

} // namespace gl

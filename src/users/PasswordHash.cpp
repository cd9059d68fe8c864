/*
 * Makes and checks libsodium password-hash strings, starting libsodium once per process before
 * either. fromSettings raises the settings' work factor to at least the interactive level. make
 * checks the work factor against libsodium's bounds before hashing, and verify turns down stored
 * texts that cannot fit the library's string buffer. The password's UTF-8 copy lives in a
 * SecretBytes and is zeroed when it goes out of scope.
 */
#include "users/PasswordHash.h"

#include "core/Settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace halvern {

namespace {

void ensureSodium()
{
    static std::once_flag once;
    static bool ready = false;
    // call_once runs sodium_init a single time; if that failed, ready stays false and every later
    // call throws again without retrying.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    if (!ready)
        throw std::runtime_error(
            QCoreApplication::translate("PasswordHash", "The password library could not be started.").toStdString());
}

// The password's bytes, wiped again when they go.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text)
        : m_bytes(text.toUtf8())
    {
    }
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Copying is deleted, so each buffer is wiped exactly once, by its own destructor.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

PasswordHash::WorkFactor PasswordHash::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHash::WorkFactor PasswordHash::minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

PasswordHash::WorkFactor PasswordHash::fromSettings(const Settings& settings)
{
    // The settings may raise the work factor, never lower it below the interactive level: a
    // weaker one would make stolen hashes cheap to try.
    const WorkFactor floor = interactive();
    // Each limit is raised on its own: a settings ops limit below the interactive one becomes the
    // interactive one, while a larger memory limit is kept as set.
    return {
        std::max(settings.passwordOpsLimit(), floor.opsLimit), std::max(settings.passwordMemLimit(), floor.memLimit)};
}

QString PasswordHash::make(const QString& password, WorkFactor work)
{
    ensureSodium();
    // The range is checked here so that a bad settings value gets its own message instead of the
    // out-of-memory one below.
    if (work.opsLimit < crypto_pwhash_OPSLIMIT_MIN || work.opsLimit > crypto_pwhash_OPSLIMIT_MAX
        || work.memLimit < crypto_pwhash_MEMLIMIT_MIN || work.memLimit > crypto_pwhash_MEMLIMIT_MAX)
        throw std::runtime_error(
            QCoreApplication::translate("PasswordHash", "The password work factor in the settings is out of range.")
                .toStdString());
    const SecretBytes secret(password);
    std::array<char, crypto_pwhash_STRBYTES> out {};
    if (crypto_pwhash_str(out.data(), secret.data(), secret.size(), work.opsLimit, size_t(work.memLimit)) != 0)
        throw std::runtime_error(
            QCoreApplication::translate("PasswordHash", "The password could not be protected: not enough memory.")
                .toStdString());
    return QString::fromLatin1(out.data());
}

bool PasswordHash::verify(const QString& hash, const QString& password)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    // One byte of the buffer must stay free for the terminating zero, which the zero-filled array
    // supplies after the copy.
    if (stored.isEmpty() || stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    std::array<char, crypto_pwhash_STRBYTES> str {};
    std::copy(stored.cbegin(), stored.cend(), str.begin());
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(str.data(), secret.data(), secret.size()) == 0;
}

} // namespace halvern

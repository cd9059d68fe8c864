#pragma once

#include <QString>
#include <QtGlobal>

namespace halvern {

class Settings;

// Argon2id password hashes (libsodium's crypto_pwhash_str). The stored text holds
// its own salt and work factor, so verifying needs nothing else. A password is
// never kept, logged or shown anywhere; only its hash reaches the database.
class PasswordHash {
public:
    struct WorkFactor {
        quint64 opsLimit;
        quint64 memLimit;
    };

    // libsodium's interactive level, the installation default.
    static WorkFactor interactive();
    // The smallest level libsodium allows; for tests only.
    static WorkFactor minimum();
    // The settings' work factor, never below the interactive level.
    static WorkFactor fromSettings(const Settings& settings);

    // A new hash of `password` (its UTF-8 bytes) with a fresh salt. Throws
    // std::runtime_error when the hash cannot be made (too little memory, a work
    // factor out of libsodium's range).
    static QString make(const QString& password, WorkFactor work);

    // True when `hash` is a valid hash made from `password`. A stored text that is
    // not a hash (empty, damaged) never verifies.
    static bool verify(const QString& hash, const QString& password);
};

} // namespace halvern

#pragma once

#include <QString>

namespace halvern {

// A SHA-256 digest of everything a snapshot holds (every table's rows, the schema, the header
// values that outlive a copy), kept inside the snapshot in a small table of its own, written last.
// The codec's check byte and SQLite's integrity check let about one random corruption in a few
// thousand through; the digest does not, so a restore checks it before anything is replaced.
class BackupDigest {
public:
    static QString tableName() { return QStringLiteral("halvern_backup_digest"); }

    // Computes the digest of the SQLite file `file` and stores it there. Throws DbError.
    static void seal(const QString& file);
    // Checks the digest stored in `file` against its content, then removes it, so the file is
    // the snapshot as it was taken. Throws DbError when the digest is missing or differs.
    static void verifyAndRemove(const QString& file);
};

} // namespace halvern

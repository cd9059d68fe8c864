#pragma once

#include <QSqlDatabase>
#include <QString>

namespace halvern {

// Page-level copies of SQLite databases through SQLite's online backup: the copy is one consistent
// state of the source even while other connections write to it, and a copy into an open database
// replaces its whole content in one transaction (all or nothing).
class SqlitePages {
public:
    // Copies the database open on `source` into the file `file` (created or overwritten) and
    // syncs it to disk. Throws DbError.
    static void copyToFile(const QSqlDatabase& source, const QString& file);
    // Replaces the whole content of the database open on `target` by the database in `file`.
    // Throws DbError; on failure the target is left as it was.
    static void copyFromFile(const QString& file, const QSqlDatabase& target);
    // Runs SQLite's integrity check; throws DbError with SQLite's findings when it fails or when
    // the file is no database at all.
    static void checkIntegrity(const QSqlDatabase& db);
    // The journal mode of the database open on `db` (lower case: "delete", "wal", ...).
    static QString journalMode(const QSqlDatabase& db);
    // Gives the database in `file` the journal mode `mode` (as journalMode() names it). Throws DbError.
    static void setJournalMode(const QString& file, const QString& mode);
};

} // namespace halvern

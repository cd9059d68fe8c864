#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace halvern {

// The database's tables, made by numbered migrations recorded in schema_version.
// Column order is part of each table's definition: screens and reports read
// columns by position, so new columns only ever go at the end of a table.
class Schema {
public:
    static int latestVersion();
    // The version the database is at; 0 for an empty database.
    static int currentVersion(const QSqlDatabase& db);
    // Brings the database to the latest version in one transaction that holds the write lock
    // from the first look at the tables to the last step. Returns true when this call made the
    // clinic's tables in an empty database. Throws DbError; a database newer than this program
    // or one with tables of another program is refused.
    static bool migrate(const QSqlDatabase& db);
    // The same, stopping at `version`: a database as an older program left it (tests of what
    // becomes of older files and backups).
    static bool migrateUpTo(const QSqlDatabase& db, int version);
    // Every table of the system, in creation order (lower case).
    static QStringList tableNames();
    // Tables later migrations added (lower case): a copy of a whole database takes them along
    // where the source has them.
    static QStringList laterTableNames();
    // Those of them that reports may print from.
    static QStringList reportedLaterTableNames();
    // True when the database holds this program's tables (used before restoring a file).
    static bool looksLikeClinicDatabase(const QSqlDatabase& db);
};

} // namespace halvern

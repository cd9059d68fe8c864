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
    // Brings the database to the latest version, each step in its own transaction.
    // Throws DbError; a database newer than this program is refused.
    static void migrate(const QSqlDatabase& db);
    // Every table of the system, in creation order (lower case).
    static QStringList tableNames();
    // True when the database holds this program's tables (used before restoring a file).
    static bool looksLikeClinicDatabase(const QSqlDatabase& db);
};

} // namespace halvern

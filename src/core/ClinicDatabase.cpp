/*
 * Opens the clinic database named by the settings' URL and brings it to the latest schema. On
 * request it refuses a missing SQLite file, or a database with neither a schema version nor clinic
 * tables, rather than making an empty clinic. Every failure comes out as a DbError naming the
 * database.
 */
#include "core/ClinicDatabase.h"

#include "core/Settings.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace halvern {

QSqlDatabase openClinicDatabase(const DataFolder& folder, const Settings& settings, const QString& connectionName,
    MissingDatabase ifMissing, bool* created)
{
    const DatabaseUrl url = DatabaseUrl::parse(settings.databaseUrl(), folder.root());
    const bool refuse = ifMissing == MissingDatabase::Refuse;
    // Only a SQLite file is checked before opening, because opening a missing one would create it.
    if (refuse && url.engine == Engine::SQLite) {
        // Opening a missing file would make a new, empty one in its place.
        const QFileInfo file(url.sqliteFile);
        if (!file.exists())
            throw DbError(QCoreApplication::translate("ClinicDatabase", "The clinic database %1 cannot be found.")
                              .arg(url.sqliteFile));
        if (!file.isFile() || !file.isReadable())
            throw DbError(QCoreApplication::translate("ClinicDatabase", "The clinic database %1 cannot be read.")
                              .arg(url.sqliteFile));
    }
    QSqlDatabase db = Database::open(url, connectionName);
    try {
        // A database at version 0 that still looks like a clinic is let through for migrate to
        // bring up to date.
        if (refuse && Schema::currentVersion(db) == 0 && !Schema::looksLikeClinicDatabase(db))
            throw DbError(
                QCoreApplication::translate("ClinicDatabase", "%1 holds no clinic database.").arg(url.display()));
        const bool isNew = Schema::migrate(db);
        if (created)
            *created = isNew;
    } catch (const DbError& e) {
        // The handle is dropped before the connection is closed, so no copy still refers to it.
        db = QSqlDatabase();
        Database::close(connectionName);
        // A message that already names the database is rethrown as it is; any other is wrapped so
        // the user sees which database failed.
        if (e.message().contains(url.display()))
            throw;
        throw DbError(QCoreApplication::translate("ClinicDatabase", "The clinic database %1 cannot be opened: %2")
                          .arg(url.display(), e.message()));
    }
    return db;
}

bool clinicDatabaseExists(const DataFolder& folder, const Settings& settings)
{
    const DatabaseUrl url = DatabaseUrl::parse(settings.databaseUrl(), folder.root());
    if (url.engine == Engine::SQLite)
        return QFileInfo(url.sqliteFile).size() > 0;
    const QString name = QStringLiteral("halvern_probe");
    bool exists = false;
    {
        QSqlDatabase db = Database::open(url, name);
        exists = Schema::currentVersion(db) > 0 || Schema::looksLikeClinicDatabase(db);
    }
    Database::close(name);
    return exists;
}

} // namespace halvern

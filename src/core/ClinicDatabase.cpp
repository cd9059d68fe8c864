#include "core/ClinicDatabase.h"

#include "core/Settings.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QFileInfo>

namespace halvern {

QSqlDatabase openClinicDatabase(const DataFolder& folder, const Settings& settings, const QString& connectionName,
                                bool* created)
{
    const DatabaseUrl url = DatabaseUrl::parse(settings.databaseUrl(), folder.root());
    QSqlDatabase db = Database::open(url, connectionName);
    const bool isNew = Schema::currentVersion(db) == 0 && !Schema::looksLikeClinicDatabase(db);
    Schema::migrate(db);
    if (created)
        *created = isNew;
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

#pragma once

#include "core/DataFolder.h"

#include <QSqlDatabase>

namespace halvern {

class Settings;

// What opening the clinic database does when the settings' database holds no clinic yet.
enum class MissingDatabase {
    Create, // a new clinic: the file (or the server's tables) is made
    Refuse, // an error naming the database: a file that went missing is never replaced by an empty clinic
};

// Opens the clinic database named by the settings under `connectionName` and brings it to the
// latest schema. `created` tells whether this call made the clinic (no tables before). Throws
// DbError, naming the database when it is missing, unreadable or holds no clinic.
QSqlDatabase openClinicDatabase(const DataFolder& folder, const Settings& settings, const QString& connectionName,
    MissingDatabase ifMissing = MissingDatabase::Refuse, bool* created = nullptr);

// True when the settings' database already holds this program's tables.
bool clinicDatabaseExists(const DataFolder& folder, const Settings& settings);

} // namespace halvern

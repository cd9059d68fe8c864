#pragma once

#include "core/DataFolder.h"

#include <QSqlDatabase>

namespace halvern {

class Settings;

// Opens the clinic database named by the settings under `connectionName`,
// creating and migrating it as needed. `created` tells whether it was new
// (no tables before). Throws DbError.
QSqlDatabase openClinicDatabase(const DataFolder& folder, const Settings& settings, const QString& connectionName,
                                bool* created = nullptr);

// True when the settings' database already holds this program's tables.
bool clinicDatabaseExists(const DataFolder& folder, const Settings& settings);

} // namespace halvern

#pragma once

#include "core/DataFolder.h"

#include <QStringList>

class QTextStream;

namespace halvern {

// The command line's backup, restore and move of the clinic database named by the data folder's
// settings, for scheduled backups and for moving a clinic between engines. `args` are the words
// after the command. Each returns the process exit code: 0 done, 1 failed, 2 bad usage.

// halvern backup DIR: writes DIR/clinic_backup.bk.
int runBackupCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err);
// halvern restore FILE: replaces the database by the backup FILE (the previous one is kept).
int runRestoreCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err);
// halvern migrate --to URL: copies the clinic into URL and makes it the clinic's database.
int runMigrateCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err);

} // namespace halvern

/*
 * Runs the backup, restore and migrate commands from the command line. Each checks its arguments
 * and works out the clinic database from the data folder's settings file. It then hands the work
 * to DatabaseBackup and writes a short report to out, or an error to err. The return value is the
 * exit code: 0 on success, 1 when the job fails, 2 for wrong arguments.
 */
#include "backup/BackupCommand.h"

#include "backup/DatabaseBackup.h"
#include "core/ClinicDatabase.h"
#include "core/Settings.h"
#include "data/Database.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace halvern {

namespace {

DatabaseUrl liveUrl(const DataFolder& folder)
{
    const Settings settings(folder.settingsFile());
    return DatabaseUrl::parse(settings.databaseUrl(), folder.root());
}

// Exit code 2 marks a usage error, apart from 1 for a job that failed.
int usage(QTextStream& err, const char* text)
{
    err << "Usage: halvern [--home DIR] " << text << '\n';
    err.flush();
    return 2;
}

int failed(QTextStream& err, const char* command, const QString& description)
{
    err << "halvern " << command << ": " << description << '\n';
    err.flush();
    return 1;
}

} // namespace

int runBackupCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err)
{
    // Exactly one argument is taken; one beginning with - is treated as a misplaced option, not a
    // folder.
    if (args.size() != 1 || args.first().startsWith(u'-'))
        return usage(err, "backup DIR");
    const Settings settings(folder.settingsFile());
    // Backup refuses when there is no clinic database; restore makes no such check because it may
    // fill an empty folder.
    if (!clinicDatabaseExists(folder, settings))
        return failed(err, "backup", QStringLiteral("there is no clinic database in %1.").arg(folder.root()));
    const DatabaseUrl url = liveUrl(folder);
    DatabaseBackup job(url, folder);
    const DatabaseBackup::Outcome o = job.backup(args.first());
    if (!o.ok)
        return failed(err, "backup", o.description);
    // The size is read back from the file the backup wrote.
    out << "Backed up " << url.display() << " into " << o.file << " (" << QFileInfo(o.file).size() << " bytes).\n";
    out.flush();
    return 0;
}

int runRestoreCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1 || args.first().startsWith(u'-'))
        return usage(err, "restore FILE");
    // A new data folder may be filled from a backup: it gets its layout first.
    folder.ensureLayout();
    const DatabaseUrl url = liveUrl(folder);
    DatabaseBackup job(url, folder);
    const DatabaseBackup::Outcome o = job.restore(args.first());
    if (!o.ok)
        return failed(err, "restore", o.description);
    out << "Restored " << args.first() << " into " << url.display() << ".\n";
    // An empty file name means no earlier database was kept aside.
    if (!o.file.isEmpty())
        out << "The previous database was kept as " << o.file << ".\n";
    out.flush();
    return 0;
}

int runMigrateCommand(const QStringList& args, const DataFolder& folder, QTextStream& out, QTextStream& err)
{
    QString target;
    // Both "--to URL" and "--to=URL" are accepted; mid(5) drops the five characters of "--to=".
    if (args.size() == 2 && args.at(0) == QLatin1String("--to"))
        target = args.at(1);
    else if (args.size() == 1 && args.at(0).startsWith(QLatin1String("--to=")))
        target = args.at(0).mid(5);
    if (target.isEmpty())
        return usage(err, "migrate --to URL");
    Settings settings(folder.settingsFile());
    // A parse or copy failure becomes exit code 1 with its message. The settings stay unchanged,
    // because setDatabaseUrl runs only after migrate returns.
    try {
        const DatabaseUrl from = DatabaseUrl::parse(settings.databaseUrl(), folder.root());
        const DatabaseUrl to = DatabaseUrl::parse(target, folder.root());
        DatabaseBackup::migrate(from, to);
        // The clinic moves: from now on the program opens the new database.
        settings.setDatabaseUrl(target);
        settings.sync();
        out << "Copied the clinic from " << from.display() << " to " << to.display() << ".\n"
            << "The clinic now uses " << to.display() << "; " << from.display() << " was left as it was.\n";
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        return failed(err, "migrate", QString::fromStdString(e.what()));
    }
}

} // namespace halvern

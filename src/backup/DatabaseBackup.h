#pragma once

#include "backup/BackupFileCodec.h"
#include "core/DataFolder.h"
#include "data/Database.h"

#include <QObject>

namespace halvern {

// Backup, restore and move of the clinic's database, on either engine. The same steps serve the
// backup and restore screens (on a worker thread) and the command line. Every step works on
// connections of its own, so it may run on any thread while the program's shared connection
// stays in use.
//
// A backup is the codec's file of an SQLite database: a page copy of the live SQLite file, or
// for a server every clinic table copied into a new SQLite file. A restore decodes and checks
// the whole backup before anything of the live database is touched.
class DatabaseBackup : public QObject {
    Q_OBJECT
public:
    static QString backupFileName() { return QStringLiteral("clinic_backup.bk"); }

    struct Outcome {
        bool ok = false;
        QString description; // the error's description; empty after a success
        BackupFileCodec::Message message; // backup only: what the user is told, success or failure
        QString file; // backup: the file written; restore: the previous database kept
    };

    DatabaseBackup(const DatabaseUrl& live, const DataFolder& folder, QObject* parent = nullptr);

    // The database a connection is open on, to open further connections to it.
    static DatabaseUrl urlOf(const QSqlDatabase& db);

    // Writes clinic_backup.bk into `folder`, replacing one that is there.
    Outcome backup(const QString& folder);
    // Puts the backup `file` in place of the live database, keeping the previous one as a dated
    // copy in the data folder's Database folder. A backup that cannot be decoded, fails a check,
    // holds no clinic database or defines any table, index or trigger otherwise than this
    // program's schema does leaves the live database exactly as it was.
    Outcome restore(const QString& file);

    // Copies a whole clinic into another database (an SQLite file or a server), made if needed.
    // Refuses a target that already holds clinic data, or the source itself. Throws DbError.
    static void migrate(const DatabaseUrl& from, const DatabaseUrl& to);

    // Removes the working folders (.backup-*, .restore-*) that a killed backup or restore left in
    // the data folder's Database folder: each holds a full plain copy of the clinic. A folder whose
    // program still runs is left alone. Returns how many were removed.
    static int removeStaleWork(const DataFolder& folder);

    // The dated name the previous database gets in `databaseFolder` at `when`.
    static QString previousDatabaseName(const QString& databaseFolder, const QDateTime& when);

Q_SIGNALS:
    // The codec's percent, 0 to 100.
    void progress(int percent);

private:
    void makeSnapshot(const QString& file) const;
    void checkBackup(const QString& file) const;
    static void checkStructure(const QSqlDatabase& backup);
    QString keepPrevious(const QString& workCopy) const;
    void replaceLive(const QString& file, const QString& fileTime, const QString& previous) const;
    bool liveExists() const;
    QString workFolder() const;

    DatabaseUrl m_live;
    DataFolder m_folder;
};

} // namespace halvern

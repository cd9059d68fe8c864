#pragma once

#include "backup/DatabaseBackup.h"

#include <QObject>

class QThread;

namespace halvern {

// Runs one backup or restore on a worker thread, so the screen repaints and answers while the
// database is copied and the codec works. Progress and the end arrive on the thread that made
// the worker.
class BackupWorker : public QObject {
    Q_OBJECT
public:
    enum class Kind { Backup, Restore };

    // `path`: the backup's folder, or the backup file to restore.
    BackupWorker(
        Kind kind, const DatabaseUrl& live, const DataFolder& folder, const QString& path, QObject* parent = nullptr);
    // Waits for a running operation: it is never cut off half-way.
    ~BackupWorker() override;

    void start();
    bool isRunning() const { return m_running; }
    // Valid once finished() came.
    const DatabaseBackup::Outcome& outcome() const { return m_outcome; }

Q_SIGNALS:
    void progress(int percent);
    void finished();

private:
    Kind m_kind;
    DatabaseUrl m_live;
    DataFolder m_folder;
    QString m_path;
    DatabaseBackup::Outcome m_outcome;
    QThread* m_thread = nullptr;
    bool m_running = false;
};

} // namespace halvern

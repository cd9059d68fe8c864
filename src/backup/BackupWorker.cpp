/*
 * Runs one backup or restore on a QThread of its own and passes progress and the end back to this
 * object's thread through queued connections. The outcome is stored before the thread ends, so it
 * can be read when finished() arrives. The destructor waits for the thread and then deletes it.
 */
#include "backup/BackupWorker.h"

#include <QThread>

namespace halvern {

BackupWorker::BackupWorker(
    Kind kind, const DatabaseUrl& live, const DataFolder& folder, const QString& path, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_live(live)
    , m_folder(folder)
    , m_path(path)
{
}

BackupWorker::~BackupWorker()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void BackupWorker::start()
{
    // A second call does nothing, even after the work has ended, because the thread pointer is
    // kept until destruction.
    if (m_running || m_thread)
        return;
    m_running = true;
    m_thread = QThread::create([this] {
        DatabaseBackup job(m_live, m_folder);
        // Emitted on the worker thread; queued to this object's thread.
        connect(&job, &DatabaseBackup::progress, this, &BackupWorker::progress, Qt::QueuedConnection);
        DatabaseBackup::Outcome outcome = m_kind == Kind::Backup ? job.backup(m_path) : job.restore(m_path);
        m_outcome = std::move(outcome);
    });
    connect(
        m_thread, &QThread::finished, this,
        [this] {
            m_running = false;
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
    m_thread->start();
}

} // namespace halvern

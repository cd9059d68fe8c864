#include "backup/DatabaseBackup.h"

#include "backup/SqlitePages.h"
#include "backup/TableCopier.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "data/Schema.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <exception>
#include <memory>

namespace halvern {

namespace {

QAtomicInt connectionCounter;

// A connection of one step's own, closed when the step ends.
class OwnConnection {
public:
    explicit OwnConnection(const DatabaseUrl& url)
        : m_name(QStringLiteral("halvern_backup_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    {
        if (url.engine == Engine::SQLite)
            files::makePrivateFolder(QFileInfo(url.sqliteFile).absolutePath());
        m_db = Database::open(url, m_name);
    }
    ~OwnConnection()
    {
        m_db = QSqlDatabase();
        Database::close(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    const QSqlDatabase& db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

DatabaseUrl sqliteFileUrl(const QString& file)
{
    DatabaseUrl url;
    url.engine = Engine::SQLite;
    url.sqliteFile = file;
    return url;
}

// A working folder holds this lock for as long as its program runs: a folder whose lock can be
// taken (its program is gone) is stale.
const QString workLockName = QStringLiteral(".owner.lock");

// Makes a working folder next to the database and takes its lock at once.
class WorkFolder {
public:
    WorkFolder(const QString& base, const QString& prefix) : m_dir(base + u'/' + prefix + QStringLiteral("-XXXXXX"))
    {
        if (!m_dir.isValid())
            throw DbError(QStringLiteral("Cannot create a working folder: %1").arg(m_dir.errorString()));
        m_lock = std::make_unique<QLockFile>(m_dir.filePath(workLockName));
        // Only a dead owner makes a lock stale, however long the work takes.
        m_lock->setStaleLockTime(0);
        m_lock->tryLock(0);
    }
    ~WorkFolder() { m_lock->unlock(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QLockFile> m_lock;
};

bool sameDatabase(const DatabaseUrl& a, const DatabaseUrl& b)
{
    if (a.engine != b.engine)
        return false;
    if (a.engine == Engine::SQLite) {
        const QFileInfo fa(a.sqliteFile), fb(b.sqliteFile);
        if (fa.exists() && fb.exists())
            return fa.canonicalFilePath() == fb.canonicalFilePath();
        return fa.absoluteFilePath() == fb.absoluteFilePath();
    }
    return a.host.compare(b.host, Qt::CaseInsensitive) == 0 && a.port == b.port && a.databaseName == b.databaseName;
}

} // namespace

DatabaseBackup::DatabaseBackup(const DatabaseUrl& live, const DataFolder& folder, QObject* parent)
    : QObject(parent), m_live(live), m_folder(folder)
{
}

DatabaseUrl DatabaseBackup::urlOf(const QSqlDatabase& db)
{
    DatabaseUrl url;
    if (db.driverName() == QLatin1String("QPSQL")) {
        url.engine = Engine::PostgreSQL;
        url.host = db.hostName();
        url.port = db.port() > 0 ? db.port() : 5432;
        url.databaseName = db.databaseName();
        url.userName = db.userName();
        url.connectOptions = db.connectOptions();
    } else {
        url.engine = Engine::SQLite;
        url.sqliteFile = QFileInfo(db.databaseName()).absoluteFilePath();
    }
    return url;
}

int DatabaseBackup::removeStaleWork(const DataFolder& folder)
{
    if (folder.root().isEmpty())
        return 0;
    const QDir base(folder.databaseFolder());
    int removed = 0;
    const QStringList names = base.entryList({QStringLiteral(".backup-*"), QStringLiteral(".restore-*")},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        QDir work(base.filePath(name));
        const QString lockFile = work.filePath(workLockName);
        if (QFileInfo::exists(lockFile)) {
            QLockFile lock(lockFile);
            lock.setStaleLockTime(0);
            // Taken only when its owner is gone (a stale lock is removed by tryLock).
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        } else if (QFileInfo(work.path()).lastModified().secsTo(QDateTime::currentDateTime()) < 60) {
            // Made an instant ago by a program that has yet to take its lock.
            continue;
        }
        if (work.removeRecursively())
            ++removed;
    }
    return removed;
}

QString DatabaseBackup::previousDatabaseName(const QString& databaseFolder, const QDateTime& when)
{
    const QString stem = QStringLiteral("clinic_before_restore_") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QDir dir(databaseFolder);
    QString name = dir.filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(QStringLiteral("%1_%2.db").arg(stem).arg(n));
    return name;
}

bool DatabaseBackup::liveExists() const
{
    if (m_live.engine == Engine::SQLite)
        return QFileInfo(m_live.sqliteFile).size() > 0;
    OwnConnection live(m_live);
    return Schema::looksLikeClinicDatabase(live.db());
}

// Snapshots and decoded backups stay next to the database: the same disk, the same protection.
QString DatabaseBackup::workFolder() const
{
    const QString base = m_folder.root().isEmpty() ? QDir::tempPath() : m_folder.databaseFolder();
    if (!files::makePrivateFolder(base))
        throw DbError(QStringLiteral("Cannot create the folder %1.").arg(base));
    return base;
}

void DatabaseBackup::makeSnapshot(const QString& file) const
{
    if (m_live.engine == Engine::SQLite) {
        // Opening a missing file would make an empty database and back that up.
        if (!QFileInfo(m_live.sqliteFile).isFile())
            throw DbError(QStringLiteral("There is no database at %1.").arg(m_live.sqliteFile));
        OwnConnection live(m_live);
        SqlitePages::copyToFile(live.db(), file);
        return;
    }
    OwnConnection live(m_live);
    OwnConnection copy(sqliteFileUrl(file));
    Schema::migrate(copy.db());
    TableCopier::copy(live.db(), copy.db());
}

DatabaseBackup::Outcome DatabaseBackup::backup(const QString& folder)
{
    Outcome out;
    clsHuffman codec;
    connect(&codec, &clsHuffman::Progress, this, &DatabaseBackup::Progress, Qt::DirectConnection);
    try {
        const WorkFolder work(workFolder(), QStringLiteral(".backup"));
        const QString snapshot = work.filePath(QStringLiteral("snapshot.db"));
        makeSnapshot(snapshot);
        out.file = QDir(folder).filePath(backupFileName());
        out.ok = codec.EncodeFile(snapshot, out.file);
        out.description = codec.lastError().description;
        out.message = codec.encodeFileMessage();
    } catch (const std::exception& e) {
        out.ok = false;
        out.description = QString::fromStdString(e.what());
        out.message = {out.description, clsHuffman::Message::Information};
    }
    return out;
}

void DatabaseBackup::checkBackup(const QString& file) const
{
    OwnConnection backup(sqliteFileUrl(file));
    try {
        SqlitePages::checkIntegrity(backup.db());
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("The backup file does not hold a sound database (%1).").arg(e.message()));
    }
    const int version = Schema::currentVersion(backup.db());
    if (version == 0 || !Schema::looksLikeClinicDatabase(backup.db()))
        throw DbError(QStringLiteral("The backup file does not hold a clinic database."));
    if (version > Schema::latestVersion())
        throw DbError(QStringLiteral("The backup was made by a newer version of Halvern (schema %1); "
                                     "this program knows schema %2.")
                          .arg(version)
                          .arg(Schema::latestVersion()));
    // An older backup is brought up to date here, on the decoded copy, before it goes live.
    Schema::migrate(backup.db());
}

QString DatabaseBackup::keepPrevious() const
{
    if (!liveExists())
        return {};
    const QString name = previousDatabaseName(workFolder(), QDateTime::currentDateTime());
    OwnConnection live(m_live);
    if (m_live.engine == Engine::SQLite) {
        SqlitePages::copyToFile(live.db(), name);
    } else {
        OwnConnection copy(sqliteFileUrl(name));
        Schema::migrate(copy.db());
        TableCopier::copy(live.db(), copy.db());
    }
    return name;
}

void DatabaseBackup::replaceLive(const QString& file) const
{
    OwnConnection live(m_live);
    if (m_live.engine == Engine::SQLite) {
        SqlitePages::copyFromFile(file, live.db());
        return;
    }
    // A new server database gets the tables first; one of another program is refused.
    Schema::migrate(live.db());
    OwnConnection backup(sqliteFileUrl(file));
    TableCopier::copy(backup.db(), live.db());
}

DatabaseBackup::Outcome DatabaseBackup::restore(const QString& file)
{
    Outcome out;
    clsHuffman codec;
    connect(&codec, &clsHuffman::Progress, this, &DatabaseBackup::Progress, Qt::DirectConnection);
    try {
        const WorkFolder work(workFolder(), QStringLiteral(".restore"));
        const QString decoded = work.filePath(QStringLiteral("clinic_bk.db"));
        if (!codec.DecodeFile(file, decoded)) {
            out.description = codec.lastError().description;
            return out;
        }
        checkBackup(decoded);
        out.file = keepPrevious();
        replaceLive(decoded);
        out.ok = true;
    } catch (const std::exception& e) {
        out.ok = false;
        out.description = QString::fromStdString(e.what());
    }
    return out;
}

void DatabaseBackup::migrate(const DatabaseUrl& from, const DatabaseUrl& to)
{
    if (sameDatabase(from, to))
        throw DbError(QStringLiteral("%1 is the clinic's own database; choose another target.").arg(to.display()));
    if (from.engine == Engine::SQLite && !QFileInfo(from.sqliteFile).isFile())
        throw DbError(QStringLiteral("There is no database at %1.").arg(from.sqliteFile));
    OwnConnection source(from);
    if (!Schema::looksLikeClinicDatabase(source.db()))
        throw DbError(QStringLiteral("%1 holds no clinic database.").arg(from.display()));
    Schema::migrate(source.db());

    OwnConnection target(to);
    if (Schema::looksLikeClinicDatabase(target.db())) {
        Schema::migrate(target.db());
        if (TableCopier::holdsData(target.db()))
            throw DbError(QStringLiteral("%1 already holds clinic data; nothing was copied.").arg(to.display()));
    } else {
        // Makes the tables of an empty database; one with tables of another program is refused.
        Schema::migrate(target.db());
    }
    TableCopier::copy(source.db(), target.db());
}

} // namespace halvern

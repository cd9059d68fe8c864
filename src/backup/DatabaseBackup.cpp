#include "backup/DatabaseBackup.h"

#include "backup/BackupDigest.h"
#include "backup/SqlitePages.h"
#include "backup/TableCopier.h"
#include "data/AuditTrail.h"
#include "data/ChangeFeed.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/PrivateFiles.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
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

// The backup is an event of the trail, the last one it carries. A trail held up by another
// workstation's unfinished save does not hold up the backup: it goes without its event.
void recordBackup(const QSqlDatabase& db)
{
    const bool sqlite = Dialect::of(db).isSQLite();
    try {
        sql::exec(
            db, sqlite ? QStringLiteral("PRAGMA busy_timeout = 500") : QStringLiteral("SET lock_timeout = '500ms'"));
        AuditTrail::record(db, QStringLiteral("backup"), {}, {});
    } catch (const std::exception& e) {
        qWarning("The backup goes without its audit event: %s", e.what());
    }
    sql::exec(db, sqlite ? QStringLiteral("PRAGMA busy_timeout = 10000") : QStringLiteral("SET lock_timeout = 0"));
}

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
    WorkFolder(const QString& base, const QString& prefix)
        : m_dir(base + u'/' + prefix + QStringLiteral("-XXXXXX"))
    {
        if (!m_dir.isValid())
            throw DbError(DatabaseBackup::tr("Cannot create a working folder: %1").arg(m_dir.errorString()));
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

// A definition as SQLite keeps it, with its white space made single: the text is the statement
// that made the object (with the columns ALTER TABLE added), so a constraint, a default or a
// trigger's body that differs shows here.
QString normalisedDefinition(const QString& sql) { return sql.simplified(); }

// The tables, columns, indexes, triggers and views of a database, one line each, each with its
// whole definition, to compare with those the schema makes: a backup may carry nothing the
// program did not make, not even a CHECK added to one of its own tables.
QStringList structureOf(const QSqlDatabase& db)
{
    QStringList lines;
    QSqlQuery objects = sql::exec(db,
        QStringLiteral("SELECT type, lower(name), lower(tbl_name), sql FROM sqlite_master"
                       " WHERE name NOT LIKE 'sqlite_autoindex_%'"));
    QStringList tables;
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString definition = normalisedDefinition(objects.value(3).toString());
        if (type == QLatin1String("table")) {
            tables << objects.value(1).toString();
            lines << QStringLiteral("table %1: %2").arg(objects.value(1).toString(), definition);
        } else {
            lines << QStringLiteral("%1 %2 on %3: %4")
                         .arg(type, objects.value(1).toString(), objects.value(2).toString(), definition);
        }
    }
    for (const QString& table : tables) {
        QSqlQuery columns = sql::exec(db,
            QStringLiteral("SELECT cid, lower(name), upper(type), \"notnull\", dflt_value, pk"
                           " FROM pragma_table_info(?)"),
            {table});
        while (columns.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << (columns.value(i).isNull() ? QStringLiteral("<null>") : columns.value(i).toString());
            lines << QStringLiteral("column %1: %2").arg(table, cells.join(u' '));
        }
    }
    lines.sort();
    return lines;
}

// The structure a new clinic database has, made once by the schema's own migrations.
const QStringList& schemaStructure()
{
    static const QStringList structure = [] {
        QStringList result;
        const QString name = QStringLiteral("halvern_schema_reference_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                throw DbError(db.lastError().text());
            Schema::migrate(db);
            result = structureOf(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }();
    return structure;
}

} // namespace

void DatabaseBackup::checkStructure(const QSqlDatabase& backup)
{
    const QStringList expected = schemaStructure();
    const QStringList found = structureOf(backup);
    if (found == expected)
        return;
    QStringList extra, missing;
    for (const QString& line : found)
        if (!expected.contains(line))
            extra << line;
    for (const QString& line : expected)
        if (!found.contains(line))
            missing << line;
    // A whole table, trigger, view or index says more than one of its columns.
    auto telling = [](const QStringList& lines) {
        for (const QString& line : lines)
            if (!line.startsWith(QLatin1String("column ")))
                return line.section(u':', 0, 0);
        return lines.first().section(u':', 0, 0);
    };
    // An object on both sides is one the backup defines otherwise.
    QString changed;
    for (const QString& line : extra) {
        const QString object = line.section(u':', 0, 0);
        if (line.startsWith(QLatin1String("column ")))
            continue;
        for (const QString& other : missing) {
            if (other.section(u':', 0, 0) == object) {
                changed = object;
                break;
            }
        }
        if (!changed.isEmpty())
            break;
    }
    const QString first = !changed.isEmpty() ? tr("it defines %1 otherwise").arg(changed)
        : !extra.isEmpty()                   ? tr("it has %1").arg(telling(extra))
                                             : tr("it lacks %1").arg(telling(missing));
    throw DbError(tr("The backup's tables do not match this program's (%1); nothing was restored.").arg(first));
}

DatabaseBackup::DatabaseBackup(const DatabaseUrl& live, const DataFolder& folder, QObject* parent)
    : QObject(parent)
    , m_live(live)
    , m_folder(folder)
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
        throw DbError(tr("Cannot create the folder %1.").arg(base));
    return base;
}

void DatabaseBackup::makeSnapshot(const QString& file) const
{
    if (m_live.engine == Engine::SQLite) {
        // Opening a missing file would make an empty database and back that up.
        if (!QFileInfo(m_live.sqliteFile).isFile())
            throw DbError(tr("There is no database at %1.").arg(m_live.sqliteFile));
        OwnConnection live(m_live);
        recordBackup(live.db());
        SqlitePages::copyToFile(live.db(), file);
        return;
    }
    OwnConnection live(m_live);
    recordBackup(live.db());
    OwnConnection copy(sqliteFileUrl(file));
    Schema::migrate(copy.db());
    TableCopier::copy(live.db(), copy.db());
}

DatabaseBackup::Outcome DatabaseBackup::backup(const QString& folder)
{
    Outcome out;
    BackupFileCodec codec;
    connect(&codec, &BackupFileCodec::progress, this, &DatabaseBackup::progress, Qt::DirectConnection);
    try {
        const WorkFolder work(workFolder(), QStringLiteral(".backup"));
        const QString snapshot = work.filePath(QStringLiteral("snapshot.db"));
        makeSnapshot(snapshot);
        BackupDigest::seal(snapshot);
        out.file = QDir(folder).filePath(backupFileName());
        out.ok = codec.encodeFile(snapshot, out.file);
        out.description = codec.lastError().description;
        out.message = codec.encodeFileMessage();
    } catch (const std::exception& e) {
        out.ok = false;
        out.description = QString::fromStdString(e.what());
        out.message = {out.description, BackupFileCodec::Message::Information};
    }
    return out;
}

void DatabaseBackup::checkBackup(const QString& file) const
{
    try {
        // Opening reads the tables already: a file that is no database fails here.
        OwnConnection backup(sqliteFileUrl(file));
        SqlitePages::checkIntegrity(backup.db());
    } catch (const DbError& e) {
        throw DbError(tr("The backup file does not hold a sound database (%1).").arg(e.message()));
    }
    try {
        BackupDigest::verifyAndRemove(file);
    } catch (const DbError& e) {
        throw DbError(tr("The backup cannot be restored: %1").arg(e.message()));
    }
    OwnConnection backup(sqliteFileUrl(file));
    const int version = Schema::currentVersion(backup.db());
    if (version == 0 || !Schema::looksLikeClinicDatabase(backup.db()))
        throw DbError(tr("The backup file does not hold a clinic database."));
    if (version > Schema::latestVersion())
        throw DbError(tr("The backup was made by a newer version of Halvern (schema %1); "
                         "this program knows schema %2.")
                          .arg(version)
                          .arg(Schema::latestVersion()));
    // An older backup is brought up to date here, on the decoded copy, before it goes live.
    Schema::migrate(backup.db());
    checkStructure(backup.db());
}

QString DatabaseBackup::keepPrevious(const QString& workCopy) const
{
    if (!liveExists())
        return {};
    {
        OwnConnection live(m_live);
        if (m_live.engine == Engine::SQLite) {
            SqlitePages::copyToFile(live.db(), workCopy);
        } else {
            OwnConnection copy(sqliteFileUrl(workCopy));
            Schema::migrate(copy.db());
            TableCopier::copy(live.db(), copy.db());
        }
    }
    // The copy is made inside the working folder, where a restore killed half-way leaves it to be
    // cleared away; only a complete one gets its dated name beside the database. The rename
    // never replaces a file.
    const QString name = previousDatabaseName(workFolder(), QDateTime::currentDateTime());
    if (!QFile::rename(workCopy, name))
        throw DbError(tr("Cannot keep the previous database as %1.").arg(name));
    return name;
}

// The live database's newest event, and when the backup was made: its last event if that is the
// backup's own (a backup records one just before its copy), else `fallback`.
namespace {

QJsonObject trailHeadOf(const QSqlDatabase& db)
{
    QJsonObject head;
    if (!db.tables().contains(QStringLiteral("audit_head")))
        return head;
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT seq, hash FROM audit_head WHERE id = 1"));
    if (q.next()) {
        head.insert(QStringLiteral("replaced trail's events"), q.value(0).toLongLong());
        head.insert(QStringLiteral("replaced trail's hash"), q.value(1).toString());
    }
    return head;
}

QString backupTimeOf(const QSqlDatabase& backup, const QString& fallback)
{
    if (!backup.tables().contains(QStringLiteral("audit_events")))
        return fallback;
    QSqlQuery q
        = sql::exec(backup, QStringLiteral("SELECT action, event_time FROM audit_events ORDER BY seq DESC LIMIT 1"));
    if (q.next() && q.value(0).toString() == QLatin1String("backup"))
        return q.value(1).toString();
    return fallback;
}

} // namespace

// The restore is itself an event, appended to the trail the restored database now holds: a page
// copy brings the backup's trail, a server keeps its own (its events are never removed).
void DatabaseBackup::replaceLive(const QString& file, const QString& fileTime, const QString& previous) const
{
    OwnConnection live(m_live);
    QJsonObject details = trailHeadOf(live.db());
    QString madeAt;
    if (m_live.engine == Engine::SQLite) {
        // The page copy carries the backup's journal mode in its header; the live database keeps its own.
        SqlitePages::setJournalMode(file, SqlitePages::journalMode(live.db()));
        SqlitePages::copyFromFile(file, live.db());
        // The file now holds the backup's change history: every workstation reloads what it shows.
        ChangeFeed::announceReset(live.db());
        madeAt = backupTimeOf(live.db(), fileTime);
    } else {
        // A new server database gets the tables first; one of another program is refused.
        Schema::migrate(live.db());
        OwnConnection backup(sqliteFileUrl(file));
        TableCopier::copy(backup.db(), live.db());
        madeAt = backupTimeOf(backup.db(), fileTime);
    }
    Schema::migrate(live.db());
    // The page copy replaced the tables under the connection's trail triggers.
    AuditTrail::attach(live.db());
    details.insert(QStringLiteral("note"), QStringLiteral("restored from backup made at %1 UTC").arg(madeAt));
    if (!previous.isEmpty())
        details.insert(QStringLiteral("previous database kept as"), QFileInfo(previous).fileName());
    AuditTrail::record(live.db(), QStringLiteral("restore"), {}, {}, {},
        QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact)));
}

DatabaseBackup::Outcome DatabaseBackup::restore(const QString& file)
{
    Outcome out;
    BackupFileCodec codec;
    connect(&codec, &BackupFileCodec::progress, this, &DatabaseBackup::progress, Qt::DirectConnection);
    try {
        const WorkFolder work(workFolder(), QStringLiteral(".restore"));
        const QString decoded = work.filePath(QStringLiteral("clinic_bk.db"));
        if (!codec.decodeFile(file, decoded)) {
            out.description = codec.lastError().description;
            return out;
        }
        checkBackup(decoded);
        out.file = keepPrevious(work.filePath(QStringLiteral("before_restore.db")));
        replaceLive(decoded, QFileInfo(file).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
            out.file);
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
        throw DbError(tr("%1 is the clinic's own database; choose another target.").arg(to.display()));
    if (from.engine == Engine::SQLite && !QFileInfo(from.sqliteFile).isFile())
        throw DbError(tr("There is no database at %1.").arg(from.sqliteFile));
    OwnConnection source(from);
    if (!Schema::looksLikeClinicDatabase(source.db()))
        throw DbError(tr("%1 holds no clinic database.").arg(from.display()));
    Schema::migrate(source.db());

    OwnConnection target(to);
    if (Schema::looksLikeClinicDatabase(target.db())) {
        Schema::migrate(target.db());
        if (TableCopier::holdsData(target.db()))
            throw DbError(tr("%1 already holds clinic data; nothing was copied.").arg(to.display()));
    } else {
        // Makes the tables of an empty database; one with tables of another program is refused.
        Schema::migrate(target.db());
    }
    TableCopier::copy(source.db(), target.db());
}

} // namespace halvern

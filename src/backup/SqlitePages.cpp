#include "backup/SqlitePages.h"

#include "data/DbError.h"
#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

namespace halvern {

namespace {

// The connection's own sqlite3 handle: the backup has to run on the very connection the
// program holds, not on a second one that might see another state.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QCoreApplication::translate("SqlitePages", "The database %1 is not an SQLite database.")
                          .arg(db.databaseName()));
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        throw DbError(
            QCoreApplication::translate("SqlitePages", "The database %1 is not open.").arg(db.databaseName()));
    return handle;
}

QString messageOf(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Owns a connection opened directly on a file for the length of one copy.
class RawConnection {
public:
    RawConnection(const QString& file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = m_db ? messageOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QCoreApplication::translate("SqlitePages", "Cannot open %1: %2").arg(file, why));
        }
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~RawConnection() { sqlite3_close(m_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of `from` into `to` in one step. A source that another connection is
// writing at this moment makes the step report busy; it is retried for a while, as SQLite's own
// busy timeout would.
void copyPages(sqlite3* from, sqlite3* to, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QCoreApplication::translate("SqlitePages", "Cannot copy %1: %2").arg(what, messageOf(to)));
    int rc = SQLITE_OK;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited.elapsed() > 15000)
            break;
        sqlite3_sleep(50);
    }
    // finish() rolls the target back when the copy did not reach its end.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const QString why = sqlite3_errcode(to) != SQLITE_OK ? messageOf(to) : QString::fromUtf8(sqlite3_errstr(rc));
        throw DbError(QCoreApplication::translate("SqlitePages", "Cannot copy %1: %2").arg(what, why));
    }
}

} // namespace

void SqlitePages::copyToFile(const QSqlDatabase& source, const QString& file)
{
    sqlite3* from = handleOf(source);
    const QString problem = files::outputProblem(file);
    if (!problem.isEmpty())
        throw DbError(problem);
    QFile::remove(file);
    // A copy of the clinic is the owner's alone from its first byte.
    if (!files::createPrivate(file))
        throw DbError(QCoreApplication::translate("SqlitePages", "Cannot create %1.").arg(file));
    RawConnection to(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyPages(from, to.get(), QCoreApplication::translate("SqlitePages", "the database into %1").arg(file));
}

void SqlitePages::copyFromFile(const QString& file, const QSqlDatabase& target)
{
    sqlite3* to = handleOf(target);
    RawConnection from(file, SQLITE_OPEN_READONLY);
    copyPages(from.get(), to, QCoreApplication::translate("SqlitePages", "%1 into the database").arg(file));
}

QString SqlitePages::journalMode(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    return q.value(0).toString().toLower();
}

void SqlitePages::setJournalMode(const QString& file, const QString& mode)
{
    static const QStringList known = {QStringLiteral("delete"), QStringLiteral("truncate"), QStringLiteral("persist"),
        QStringLiteral("memory"), QStringLiteral("wal"), QStringLiteral("off")};
    if (!known.contains(mode))
        throw DbError(QStringLiteral("Unknown journal mode %1.").arg(mode));
    RawConnection db(file, SQLITE_OPEN_READWRITE);
    const QByteArray statement = "PRAGMA journal_mode = " + mode.toLatin1();
    if (sqlite3_exec(db.get(), statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QCoreApplication::translate("SqlitePages", "Cannot set the journal mode of %1: %2")
                          .arg(file, messageOf(db.get())));
}

void SqlitePages::checkIntegrity(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    QStringList findings;
    while (q.next() && findings.size() < 5)
        findings << q.value(0).toString();
    if (findings != QStringList {QStringLiteral("ok")})
        throw DbError(findings.isEmpty() ? QStringLiteral("no result") : findings.join(QStringLiteral("; ")));
}

} // namespace halvern

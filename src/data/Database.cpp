#include "data/Database.h"
#include "data/AuditTrail.h"
#include "data/ChangeFeed.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace halvern {

namespace {

// libpq options a settings file may carry. Anything else (a password above all) is refused.
const QStringList allowedPgOptions = {
    QStringLiteral("sslmode"),
    QStringLiteral("sslrootcert"),
    QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),
    QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"),
    QStringLiteral("passfile"),
    QStringLiteral("target_session_attrs"),
};

// Letters, digits and the few signs paths, host lists and numbers need; nothing libpq reads as
// syntax (blank, quote, backslash, '=', ';').
const QRegularExpression plainOptionValue(QStringLiteral("^[A-Za-z0-9_.,:/@+~-]+$"));

void prepareServerSession(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    q.exec(QStringLiteral("SET datestyle = ISO"));
}

} // namespace

DatabaseUrl DatabaseUrl::parse(const QString& url, const QString& baseFolder)
{
    DatabaseUrl r;
    if (url.startsWith(QLatin1String("sqlite:"))) {
        r.engine = Engine::SQLite;
        QString file = url.mid(7);
        if (file.startsWith(QLatin1String("//")))
            file = file.mid(2);
        if (file.isEmpty())
            throw DbError(QStringLiteral("The database URL names no SQLite file."));
        r.sqliteFile = QFileInfo(file).isAbsolute() ? file : QDir(baseFolder).absoluteFilePath(file);
        return r;
    }
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        const QUrl u(url);
        if (!u.isValid())
            throw DbError(QStringLiteral("The database URL is not valid: %1").arg(u.errorString()));
        if (!u.password().isEmpty())
            throw DbError(
                QStringLiteral("The database URL must not hold a password; use the PostgreSQL password file."));
        r.engine = Engine::PostgreSQL;
        r.host = u.host();
        r.port = u.port(5432);
        r.databaseName = u.path().mid(1);
        r.userName = u.userName();
        QStringList options;
        const QUrlQuery q(u);
        for (const auto& [key, value] : q.queryItems(QUrl::FullyDecoded)) {
            if (key == QLatin1String("user")) {
                r.userName = value;
            } else if (key == QLatin1String("host")) {
                r.host = value;
            } else if (allowedPgOptions.contains(key)) {
                // The driver hands the options to libpq as "key=value" words split at blanks, so a
                // blank, quote or separator in a value would start a keyword of its own.
                if (!plainOptionValue.match(value).hasMatch())
                    throw DbError(QStringLiteral("The database URL option %1 is not valid.").arg(key));
                options << key + u'=' + value;
            } else {
                throw DbError(QStringLiteral("The database URL option \"%1\" is not supported.").arg(key));
            }
        }
        if (r.databaseName.isEmpty())
            throw DbError(QStringLiteral("The database URL names no database."));
        r.connectOptions = options.join(u';');
        return r;
    }
    throw DbError(QStringLiteral("The database URL \"%1\" is neither sqlite: nor postgresql://.").arg(url));
}

QString DatabaseUrl::display() const
{
    if (engine == Engine::SQLite)
        return sqliteFile;
    return QStringLiteral("postgresql://%1:%2/%3").arg(host).arg(port).arg(databaseName);
}

QSqlDatabase Database::open(const DatabaseUrl& url, const QString& name)
{
    if (QSqlDatabase::contains(name))
        close(name);
    // The trail's triggers call the program's functions on every SQLite connection.
    AuditTrail::install();
    QSqlDatabase db;
    if (url.engine == Engine::SQLite) {
        // A new database file is the owner's alone; SQLite's journals copy the file's mode.
        if (!QFileInfo::exists(url.sqliteFile)) {
            files::makePrivateFolder(QFileInfo(url.sqliteFile).absolutePath());
            files::createPrivate(url.sqliteFile);
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(url.sqliteFile);
        // Another workstation's write makes us wait, not fail at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host);
        db.setPort(url.port);
        db.setDatabaseName(url.databaseName);
        db.setUserName(url.userName);
        // A server that does not answer at all would otherwise hold the screen for good when a
        // lost connection is made again; the settings may set their own limit.
        QString options = url.connectOptions;
        if (!options.contains(QLatin1String("connect_timeout=")))
            options += (options.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("connect_timeout=10");
        db.setConnectOptions(options);
    }
    if (!db.isValid())
        throw DbError(QStringLiteral("The database driver for %1 is not installed.").arg(url.display()));
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(
            QCoreApplication::translate("Database", "Cannot open the database %1: %2").arg(url.display(), err));
    }
    QSqlQuery q(db);
    if (url.engine == Engine::SQLite) {
        q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // A write-ahead log: a save flushes the disk once at its commit instead of
        // journal, file and journal again, and readers never wait for a writer.
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } else {
        prepareServerSession(db);
    }
    if (url.engine != Engine::SQLite) {
        AuditTrail::applyDefaultIdentity(db); // SQLite asks for it at each event
        return db;
    }
    q.finish();
    // Writes are not left unrecorded: a connection whose triggers cannot be made is not opened.
    try {
        AuditTrail::attach(db);
    } catch (const DbError& e) {
        db = QSqlDatabase();
        close(name);
        throw DbError(
            QCoreApplication::translate("Database", "Cannot open the database %1: %2").arg(url.display(), e.message()));
    }
    return db;
}

bool Database::reconnectIfLost(QSqlDatabase db)
{
    if (!db.isValid() || db.driverName() != QLatin1String("QPSQL"))
        return false;
    if (db.isOpen()) {
        const QVariant handle = db.driver()->handle();
        const PGconn* conn = handle.isValid() ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
        if (conn && PQstatus(conn) == CONNECTION_OK)
            return false;
        db.close();
    }
    if (db.open()) {
        prepareServerSession(db);
        // A new session: the account at work is named again, for the audit trail.
        try {
            AuditTrail::applyDefaultIdentity(db);
        } catch (const DbError& e) {
            qWarning("The connection made again does not name the account at work: %s", qPrintable(e.message()));
        }
    }
    return true;
}

QString Database::lostConnectionMessage()
{
    return QCoreApplication::translate("Database",
        "The connection to the database server was lost, so nothing was saved. The program connects again"
        " by itself: try once more in a moment.");
}

QSqlDatabase Database::shared() { return QSqlDatabase::database(QString::fromLatin1(sharedConnectionName), false); }

void Database::close(const QString& name)
{
    ChangeFeed::closeFor(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

StatementInterrupter::StatementInterrupter(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<void* const*>(handle.data());
    else if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
        m_pgCancel = PQgetCancel(*static_cast<PGconn* const*>(handle.data()));
}

StatementInterrupter::~StatementInterrupter()
{
    if (m_pgCancel)
        PQfreeCancel(static_cast<PGcancel*>(m_pgCancel));
}

void StatementInterrupter::interrupt() const
{
    if (m_sqlite)
        sqlite3_interrupt(static_cast<sqlite3*>(m_sqlite));
    if (m_pgCancel) {
        char error[256];
        PQcancel(static_cast<PGcancel*>(m_pgCancel), error, int(sizeof error));
    }
}

} // namespace halvern

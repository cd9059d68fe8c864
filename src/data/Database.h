#pragma once

#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>

namespace halvern {

// Where the clinic's database lives, parsed from the settings' URL:
//   sqlite:Database/clinic.db            (relative to the data folder) or sqlite:/abs/file.db
//   postgresql://host:port/dbname?user=name&sslmode=require
// Passwords never travel in the URL: PostgreSQL takes them from the user's password
// file (~/.pgpass or passfile=) or uses peer/certificate authentication.
struct DatabaseUrl {
    Engine engine = Engine::SQLite;
    QString sqliteFile; // absolute path, SQLite only
    QString host;
    int port = 5432;
    QString databaseName;
    QString userName;
    QString connectOptions; // libpq options, ';'-separated as QPSQL expects

    // Throws DbError for an unknown scheme, a password in the URL or an unknown option.
    static DatabaseUrl parse(const QString& url, const QString& baseFolder);
    QString display() const; // for messages; never holds a secret
};

// Opens and closes named connections. A run has one shared connection
// (sharedConnectionName); tests and tools open further ones under their own names.
class Database {
public:
    static constexpr const char* sharedConnectionName = "halvern";

    // Opens (or reopens) the connection `name` and prepares it for use. Throws DbError.
    static QSqlDatabase open(const DatabaseUrl& url, const QString& name = QString::fromLatin1(sharedConnectionName));
    static QSqlDatabase shared();
    // Closes the connection; the change feed of its database (and whatever listens to it) ends first.
    static void close(const QString& name = QString::fromLatin1(sharedConnectionName));
    // A server connection found broken (the server stopped or restarted) is opened again, with
    // what open() sets on it, or stays closed until the next try. True when it was broken: the
    // statement that found it failed and the server kept nothing of its transaction. A SQLite
    // connection is never broken.
    static bool reconnectIfLost(QSqlDatabase db);
    // What a save that met a lost server connection tells the user.
    static QString lostConnectionMessage();
};

// Stops the statement a connection is running, from another thread: a search the user has typed
// past. Made on the connection's own thread while it is open; interrupt() may then be called
// from any thread until it is destroyed. The interrupted statement fails with the database's
// own error. PostgreSQL's cancel request travels on a short connection of its own, so call it
// off the screen's thread.
class StatementInterrupter {
public:
    explicit StatementInterrupter(const QSqlDatabase& db);
    ~StatementInterrupter();
    StatementInterrupter(const StatementInterrupter&) = delete;
    StatementInterrupter& operator=(const StatementInterrupter&) = delete;
    void interrupt() const;

private:
    void* m_sqlite = nullptr; // sqlite3*
    void* m_pgCancel = nullptr; // PGcancel*
};

} // namespace halvern

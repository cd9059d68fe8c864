/*
 * Builds a fresh, migrated database for each test and tears it down afterwards. For SQLite it
 * migrates a new file in the test's temporary folder. For PostgreSQL it reaches the server named
 * by HALVERN_TEST_PG through one shared admin connection, migrates a template database once per
 * process, and clones each test's database from that template. Setup failures are recorded as a
 * reason string rather than thrown, and the connection is left closed so the caller can skip or
 * fail. The destructor releases the per-test connection before dropping the cloned database.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <exception>

namespace halvern::test {

namespace {

// Shared by every instance. It numbers both the Qt connection name and the PostgreSQL database
// name, so no two TestDatabase objects in one process collide. A PostgreSQL instance takes two
// numbers.
QAtomicInt counter;

QString adminUrl() { return qEnvironmentVariable("HALVERN_TEST_PG"); }

// Opens the server's maintenance database; empty when no server is configured.
QSqlDatabase openAdmin(QString& reason)
{
    const QString url = adminUrl();
    if (url.isEmpty()) {
        reason = QStringLiteral("PostgreSQL rows need HALVERN_TEST_PG (scripts/pg-test-server.sh start)");
        return {};
    }
    const QString name = QStringLiteral("halvern_test_admin");
    // Reuses the admin connection once it is open, so tests, destructors and the exit handler
    // share one session instead of opening one each.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (db.isOpen())
            return db;
    }
    try {
        return Database::open(DatabaseUrl::parse(url, {}), name);
    } catch (const std::exception& e) {
        reason = QStringLiteral("PostgreSQL test server not reachable: %1").arg(QString::fromStdString(e.what()));
        return {};
    }
}

// A migrated template per test process, so each test only copies it.
QString templateName(QSqlDatabase& admin, QString& reason)
{
    // Caches the template name only after migration succeeds. A failure leaves it empty, so the
    // next test tries again.
    static QString name;
    if (!name.isEmpty())
        return name;
    const QString candidate = QStringLiteral("halvern_tpl_%1").arg(QCoreApplication::applicationPid());
    try {
        // Dropping first clears any leftover from an earlier process that had the same pid.
        sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(candidate));
        sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(candidate));
        QUrl u(adminUrl());
        u.setPath(u'/' + candidate);
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse(u.toString(), {}), QStringLiteral("halvern_tpl"));
            Schema::migrate(db);
        }
        Database::close(QStringLiteral("halvern_tpl"));
        name = candidate;
        // Dropped when the test process ends.
        std::atexit([] {
            QString ignored;
            QSqlDatabase a = openAdmin(ignored);
            if (a.isOpen()) {
                QSqlQuery q(a);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            }
        });
    } catch (const std::exception& e) {
        reason = QString::fromStdString(e.what());
    }
    return name;
}

} // namespace

TestDatabase::TestDatabase(const QString& engine)
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_engine(engine == QLatin1String("postgresql") ? Engine::PostgreSQL : Engine::SQLite)
    , m_connection(QStringLiteral("test_%1").arg(counter.fetchAndAddRelaxed(1)))
{
    try {
        if (m_engine == Engine::SQLite) {
            // For a temporary folder /tmp/abc this gives "sqlite:/tmp/abc/clinic.db".
            m_url = QStringLiteral("sqlite:") + m_dir->path() + QStringLiteral("/clinic.db");
            m_db = Database::open(DatabaseUrl::parse(m_url, {}), m_connection);
            Schema::migrate(m_db);
            return;
        }
        QSqlDatabase admin = openAdmin(m_reason);
        if (!admin.isOpen())
            return;
        const QString tpl = templateName(admin, m_reason);
        if (tpl.isEmpty())
            return;
        // With pid 4321 and counter value 7 this gives "halvern_t_4321_7".
        m_pgName = QStringLiteral("halvern_t_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(counter.fetchAndAddRelaxed(1));
        sql::exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgName, tpl));
        QUrl u(adminUrl());
        u.setPath(u'/' + m_pgName);
        m_url = u.toString();
        m_db = Database::open(DatabaseUrl::parse(m_url, {}), m_connection);
    } catch (const std::exception& e) {
        m_reason = QString::fromStdString(e.what());
        // Resetting to a default handle makes isOpen() report false, which is what
        // HALVERN_FRESH_DB checks.
        m_db = QSqlDatabase();
    }
}

TestDatabase::~TestDatabase()
{
    // The handle is released first so closing the connection leaves nothing using it. The
    // connection must also be closed before the drop, because PostgreSQL refuses to drop a
    // database that has open sessions.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection))
        Database::close(m_connection);
    if (!m_pgName.isEmpty()) {
        QString ignored;
        QSqlDatabase admin = openAdmin(ignored);
        if (admin.isOpen()) {
            QSqlQuery q(admin);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgName));
        }
    }
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// A missing server counts as a failure only when CI is exactly "true".
bool postgresRequired() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

} // namespace halvern::test

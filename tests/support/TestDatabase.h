#pragma once

#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace halvern::test {

// A fresh, migrated clinic database for one test, on SQLite (a file in a
// temporary folder) or PostgreSQL (a new database on the server named by
// HALVERN_TEST_PG, dropped again afterwards).
class TestDatabase {
public:
    explicit TestDatabase(const QString& engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    const QString& unavailableReason() const { return m_reason; }
    QSqlDatabase db() const { return m_db; }
    Engine engine() const { return m_engine; }
    // The folder of this test's files (the SQLite file lives in it).
    QString folder() const { return m_dir->path(); }
    // The URL another connection (or the program) would open this database with.
    QString url() const { return m_url; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Engine m_engine;
    QString m_connection;
    QString m_pgName;
    QString m_url;
    QString m_reason;
    QSqlDatabase m_db;
};

// Adds the rows "sqlite" and "postgresql" (column "engine") to a _data() table.
void addEngineRows();
// True when a missing PostgreSQL server must fail the run (CI) rather than skip.
bool postgresRequired();

} // namespace halvern::test

// Opens a fresh database `var` for the current engine row, or skips (fails under CI).
#define HALVERN_FRESH_DB(var)                                                                                          \
    QFETCH(QString, engine);                                                                                           \
    halvern::test::TestDatabase var(engine);                                                                           \
    if (!var.isOpen()) {                                                                                               \
        if (halvern::test::postgresRequired())                                                                         \
            QFAIL(qPrintable(var.unavailableReason()));                                                                \
        QSKIP(qPrintable(var.unavailableReason()));                                                                    \
    }

// Compares a QSqlQuery-free expression and prints the database's error on failure.
#define HALVERN_VERIFY_SQL(query) QVERIFY2((query).exec(), qPrintable((query).lastError().text()))

#pragma once

#include <QSqlDatabase>
#include <QString>

namespace halvern {

enum class Engine { SQLite, PostgreSQL };

// The few places where SQLite and PostgreSQL speak differently. Everything else is
// written once in their common subset (|| for concatenation, UPPER(), RETURNING).
class Dialect {
public:
    explicit Dialect(Engine engine)
        : m_engine(engine)
    {
    }
    static Dialect of(const QSqlDatabase& db);

    Engine engine() const { return m_engine; }
    bool isSQLite() const { return m_engine == Engine::SQLite; }

    // Column types used by the schema.
    QString counterPrimaryKey() const; // a counter given by the database on insert
    QString dateType() const; // ISO text in SQLite, DATE in PostgreSQL
    QString dateTimeType() const;
    QString realType() const;
    QString moneyType() const; // Money's raw ten-thousandths

    // "expr LIKE ?" without regard to case.
    QString likeInsensitive(const QString& expr) const;
    // Day, month and year of a date column as integers.
    QString dayOf(const QString& expr) const;
    QString monthOf(const QString& expr) const;
    QString yearOf(const QString& expr) const;

    // Starts a transaction that already holds the write lock, so "largest + 1"
    // ids made inside it are unique across workstations.
    QString beginWrite() const;
    // Statement to run inside the transaction before reading max(id) of table,
    // or empty when beginWrite() already serialises writers.
    QString lockForNewId(const QString& table) const;
    // Statement that makes schema changes wait for each other (empty when beginWrite() does).
    QString lockSchema() const;

private:
    Engine m_engine;
};

} // namespace halvern

#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace halvern::sql {

// Prepares `statement`, binds `params` in order to its ? placeholders and runs it.
// Throws DbError with the database's own description on failure; the statement goes to the log.
QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {});

// The first column of the first row, or an invalid QVariant when no row comes back.
QVariant scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {});

// True when the statement returns at least one row.
bool exists(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {});

// True when `statement` returns a row for any of `ids`: its `%1` stands for the ids' place
// holders (a few hundred per statement), bound after `params`.
bool existsAmong(
    const QSqlDatabase& db, const QString& statement, const QVariantList& params, const QList<qint64>& ids);

// Runs an INSERT and gives the counter the database assigned to `idColumn`.
qint64 insert(const QSqlDatabase& db, const QString& statement, const QVariantList& params, const QString& idColumn);

// The largest value of `column` in `table` plus one (1 on an empty table). Call it
// inside a Transaction that has called lockForNewId(table) so the id stays unique.
qint64 nextId(const QSqlDatabase& db, const QString& table, const QString& column, const QString& where = {},
    const QVariantList& params = {});

// Reserves `count` consecutive new values of the counter column `column` of `table` and gives
// the first; rows are then inserted with these ids (BulkInsert), so the rows of another table
// can name them before any is written. Call it inside a Transaction that has called
// lockForNewId(table).
qint64 reserveIds(const QSqlDatabase& db, const QString& table, const QString& column, qint64 count);

// Inserts many rows of the same columns in few statements: the rows go a few hundred at a time
// into one multi-row INSERT, prepared once. Table and column names come from the caller's
// fixed lists. Run it inside a Transaction; add() and finish() throw DbError.
class BulkInsert {
public:
    BulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns, int rowsPerStatement = 200);
    void add(const QVariantList& row);
    // Sends the rows still held; the inserter can go on being used.
    void finish();
    qint64 rowsWritten() const { return m_written; }

private:
    void send(int rows);
    QString statementFor(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
    QSqlQuery m_full; // prepared for a whole batch
    bool m_fullPrepared = false;
};

// What a change of a row that names the version it read came to.
enum class VersionedWrite {
    Written,
    ChangedElsewhere, // another workstation changed the row since it was read: nothing was written
    Gone, // the row no longer exists
};

// Runs "UPDATE table SET assignments WHERE keyColumn = ? AND row_version = ?" with `values`
// bound to the assignments' placeholders, then the key and the version read. The database's
// trigger raises the version. Table and column names come from the caller's fixed text.
VersionedWrite updateVersioned(const QSqlDatabase& db, const QString& table, const QString& assignments,
    const QVariantList& values, const QString& keyColumn, const QVariant& key, qint64 version);
// Deletes the row only when it still has the version read.
VersionedWrite deleteVersioned(
    const QSqlDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key, qint64 version);
// The same for a row whose key is several columns (a patient's photo number, a company's price).
VersionedWrite updateVersioned(const QSqlDatabase& db, const QString& table, const QString& assignments,
    const QVariantList& values, const QStringList& keyColumns, const QVariantList& key, qint64 version);
VersionedWrite deleteVersioned(const QSqlDatabase& db, const QString& table, const QStringList& keyColumns,
    const QVariantList& key, qint64 version);

// A typed NULL, so PostgreSQL knows the parameter's type.
QVariant nullInt();
QVariant nullText();
QVariant nullReal();

// Text for a LIKE pattern that matches `typed` literally anywhere ('%' and '_' typed
// by the user are matched as themselves). Use with Dialect::likeInsensitive.
QString containsPattern(const QString& typed);
QString startsWithPattern(const QString& typed);

} // namespace halvern::sql

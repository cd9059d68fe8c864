#include "data/Sql.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Dialect.h"

#include <QLoggingCategory>
#include <QSqlError>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSql, "halvern.sql")

namespace halvern::sql {

namespace {

// Staff see the database's description only; the statement is for whoever reads the program's
// log (standard error). Values are always bound, so the statement holds no patient data.
[[noreturn]] void fail(const QSqlDatabase& db, const QSqlQuery& q, const QString& statement)
{
    // A server gone away (stopped, restarted) fails every statement until the connection is
    // made again: it is made again here, and the user hears it plainly.
    if (Database::reconnectIfLost(db)) {
        qCWarning(lcSql).noquote() << "Server connection lost:" << q.lastError().text().simplified();
        throw DbError(Database::lostConnectionMessage());
    }
    QString full = q.lastError().databaseText().trimmed();
    if (full.isEmpty())
        full = q.lastError().text().trimmed();
    // A statement stopped on purpose (the next keystroke's search replaces it) is no fault:
    // SQLite's SQLITE_INTERRUPT, PostgreSQL's query_canceled.
    const QString code = q.lastError().nativeErrorCode();
    if (code == QLatin1String("9") || code == QLatin1String("57014"))
        qCDebug(lcSql).noquote() << "Statement interrupted:" << statement.simplified();
    else
        qCWarning(lcSql).noquote() << "Statement failed:" << full.simplified() << "--" << statement.simplified();
    // PostgreSQL follows its description with the statement line and a caret: keep the first line.
    QString text = full.section(u'\n', 0, 0).trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database did not answer.");
    throw DbError(text);
}

QString escapeLike(const QString& typed)
{
    QString s;
    s.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'\\')
            s += u'\\';
        s += c;
    }
    return s;
}

} // namespace

QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const QVariantList& params)
{
    if (!db.isOpen())
        Database::reconnectIfLost(db); // closed when its server went away: made again if it is back
    QSqlQuery q(db);
    // Forward-only saves memory on SQLite. On PostgreSQL it makes the driver stream
    // rows, and a second statement on the connection would then silently cut short
    // a query still being read; there every result is fetched whole instead.
    q.setForwardOnly(Dialect::of(db).isSQLite());
    if (params.isEmpty()) {
        // Nothing to bind: run it as it stands. PostgreSQL cannot prepare
        // statements such as CREATE, LOCK or SET.
        if (!q.exec(statement))
            fail(db, q, statement);
        return q;
    }
    if (!q.prepare(statement))
        fail(db, q, statement);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        fail(db, q, statement);
    return q;
}

QVariant scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& params)
{
    QSqlQuery q = exec(db, statement, params);
    if (q.next())
        return q.value(0);
    return {};
}

bool exists(const QSqlDatabase& db, const QString& statement, const QVariantList& params)
{
    QSqlQuery q = exec(db, statement, params);
    return q.next();
}

bool existsAmong(const QSqlDatabase& db, const QString& statement, const QVariantList& params, const QList<qint64>& ids)
{
    constexpr int perStatement = 500;
    for (int first = 0; first < ids.size(); first += perStatement) {
        const QList<qint64> part = ids.mid(first, perStatement);
        QStringList marks;
        QVariantList bound = params;
        for (const qint64 id : part) {
            marks << QStringLiteral("?");
            bound << id;
        }
        if (exists(db, statement.arg(marks.join(u',')), bound))
            return true;
    }
    return false;
}

qint64 insert(const QSqlDatabase& db, const QString& statement, const QVariantList& params, const QString& idColumn)
{
    // Both engines return the new counter with RETURNING (SQLite since 3.35).
    QSqlQuery q = exec(db, statement + QStringLiteral(" RETURNING ") + idColumn, params);
    if (!q.next())
        throw DbError(QStringLiteral("The database gave no id for the new row."));
    return q.value(0).toLongLong();
}

qint64 nextId(const QSqlDatabase& db, const QString& table, const QString& column, const QString& where,
    const QVariantList& params)
{
    QString statement = QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table);
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    const QVariant max = scalar(db, statement, params);
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

qint64 reserveIds(const QSqlDatabase& db, const QString& table, const QString& column, qint64 count)
{
    if (count <= 0)
        return 0;
    if (Dialect::of(db).isSQLite()) {
        // The counter goes on from the largest id ever handed out (sqlite_sequence) or present;
        // SQLite moves it past the ids inserted.
        const qint64 largest = scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong();
        qint64 handedOut = 0;
        if (exists(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")))
            handedOut
                = scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name) = lower(?)"), {table})
                      .toLongLong();
        return std::max(largest, handedOut) + 1;
    }
    // The sequence hands out the first; moving it past the last keeps the others ours.
    const QString sequence = QStringLiteral("pg_get_serial_sequence(lower(?), lower(?))");
    const qint64 first = scalar(db, QStringLiteral("SELECT nextval(%1)").arg(sequence), {table, column}).toLongLong();
    if (count > 1)
        exec(db, QStringLiteral("SELECT setval(%1, ?, true)").arg(sequence), {table, column, first + count - 1});
    return first;
}

BulkInsert::BulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns, int rowsPerStatement)
    : m_db(std::move(db))
    , m_table(table)
    , m_columns(columns)
    // Both engines bound the number of parameters of one statement (SQLite 32766 by default).
    , m_rowsPerStatement(std::clamp(rowsPerStatement, 1, int(30000 / std::max<qsizetype>(1, columns.size()))))
    , m_full(m_db)
{
    m_pending.reserve(m_rowsPerStatement * columns.size());
}

QString BulkInsert::statementFor(int rows) const
{
    QString marks = u'(' + QString(QStringLiteral("?, ")).repeated(m_columns.size());
    marks.chop(2);
    marks += u')';
    QStringList all;
    all.reserve(rows);
    for (int i = 0; i < rows; ++i)
        all << marks;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
}

void BulkInsert::add(const QVariantList& row)
{
    if (row.size() != m_columns.size())
        throw DbError(QStringLiteral("A row for %1 has %2 values for %3 columns.")
                          .arg(m_table)
                          .arg(row.size())
                          .arg(m_columns.size()));
    m_pending += row;
    if (++m_pendingRows == m_rowsPerStatement)
        send(m_pendingRows);
}

void BulkInsert::finish()
{
    if (m_pendingRows > 0)
        send(m_pendingRows);
}

void BulkInsert::send(int rows)
{
    if (rows == m_rowsPerStatement) {
        // The full batch is prepared once and run again with new values.
        if (!m_fullPrepared) {
            if (!m_full.prepare(statementFor(rows)))
                fail(m_db, m_full, statementFor(rows));
            m_fullPrepared = true;
        }
        for (int i = 0; i < m_pending.size(); ++i)
            m_full.bindValue(i, m_pending.at(i));
        if (!m_full.exec())
            fail(m_db, m_full, statementFor(rows));
    } else {
        exec(m_db, statementFor(rows), m_pending);
    }
    m_written += rows;
    m_pending.clear();
    m_pendingRows = 0;
}

namespace {

QString keyCondition(const QStringList& keyColumns)
{
    QStringList parts;
    for (const QString& column : keyColumns)
        parts << column + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

VersionedWrite outcome(const QSqlDatabase& db, const QSqlQuery& q, const QString& table, const QStringList& keyColumns,
    const QVariantList& key)
{
    if (q.numRowsAffected() > 0)
        return VersionedWrite::Written;
    return exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, keyCondition(keyColumns)), key)
        ? VersionedWrite::ChangedElsewhere
        : VersionedWrite::Gone;
}

} // namespace

VersionedWrite updateVersioned(const QSqlDatabase& db, const QString& table, const QString& assignments,
    const QVariantList& values, const QStringList& keyColumns, const QVariantList& key, qint64 version)
{
    QVariantList params = values;
    params << key << version;
    const QSqlQuery q = exec(db,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND row_version = ?")
            .arg(table, assignments, keyCondition(keyColumns)),
        params);
    return outcome(db, q, table, keyColumns, key);
}

VersionedWrite deleteVersioned(const QSqlDatabase& db, const QString& table, const QStringList& keyColumns,
    const QVariantList& key, qint64 version)
{
    QVariantList params = key;
    params << version;
    const QSqlQuery q = exec(
        db, QStringLiteral("DELETE FROM %1 WHERE %2 AND row_version = ?").arg(table, keyCondition(keyColumns)), params);
    return outcome(db, q, table, keyColumns, key);
}

VersionedWrite updateVersioned(const QSqlDatabase& db, const QString& table, const QString& assignments,
    const QVariantList& values, const QString& keyColumn, const QVariant& key, qint64 version)
{
    return updateVersioned(db, table, assignments, values, QStringList {keyColumn}, QVariantList {key}, version);
}

VersionedWrite deleteVersioned(
    const QSqlDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key, qint64 version)
{
    return deleteVersioned(db, table, QStringList {keyColumn}, QVariantList {key}, version);
}

QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant nullReal() { return QVariant(QMetaType(QMetaType::Double)); }

QString containsPattern(const QString& typed) { return u'%' + escapeLike(typed) + u'%'; }
QString startsWithPattern(const QString& typed) { return escapeLike(typed) + u'%'; }

} // namespace halvern::sql

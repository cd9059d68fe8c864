#include "backup/TableCopier.h"

#include "data/ChangeFeed.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVector>

namespace halvern {

namespace {

struct Column {
    QString source;
    QString target;
};

QString errorText(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Column names come from the two databases' own catalogues of tables named in the schema's fixed
// list; they are still checked to be plain identifiers before they go into a statement.
const QString& checkedName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QCoreApplication::translate("TableCopier", "The column name \"%1\" is not valid.").arg(name));
    return name;
}

// The target's columns paired by name with the source's. A source column without a place in the
// target would be lost, so it stops the copy.
QVector<Column> columnsOf(const QSqlDatabase& source, const QSqlDatabase& target, const QString& table)
{
    const QSqlRecord from = source.record(table);
    const QSqlRecord to = target.record(table);
    if (from.isEmpty())
        throw DbError(
            QCoreApplication::translate("TableCopier", "The table %1 is missing from the database being copied.")
                .arg(table));
    if (to.isEmpty())
        throw DbError(
            QCoreApplication::translate("TableCopier", "The table %1 is missing from the target database.").arg(table));
    QVector<Column> columns;
    for (int i = 0; i < from.count(); ++i) {
        const QString name = from.fieldName(i);
        QString match;
        for (int j = 0; j < to.count() && match.isEmpty(); ++j) {
            if (to.fieldName(j).compare(name, Qt::CaseInsensitive) == 0)
                match = to.fieldName(j);
        }
        if (match.isEmpty())
            throw DbError(
                QCoreApplication::translate("TableCopier", "The column %1.%2 has no place in the target database.")
                    .arg(table, name));
        columns.append({checkedName(name), checkedName(match)});
    }
    return columns;
}

// The tables a copy takes: every table of the first schema, and those added later that `db` has
// (a backup made before they came has not).
QStringList copiedTables(const QSqlDatabase& db)
{
    QStringList tables = Schema::tableNames();
    const QStringList present = db.tables();
    for (const QString& later : Schema::laterTableNames()) {
        if (present.contains(later, Qt::CaseInsensitive))
            tables << later;
    }
    return tables;
}

// Identity columns of the clinic's tables on a PostgreSQL database, by lower-case table name.
QHash<QString, QString> identityColumns(const QSqlDatabase& db)
{
    QHash<QString, QString> result;
    const QStringList tables = Schema::tableNames() + Schema::laterTableNames();
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT table_name, column_name FROM information_schema.columns"
                       " WHERE table_schema = current_schema() AND is_identity = 'YES'"));
    while (q.next()) {
        const QString table = q.value(0).toString().toLower();
        if (tables.contains(table))
            result.insert(table, checkedName(q.value(1).toString().toLower()));
    }
    return result;
}

// The last counter value each table has handed out (0 when none).
QHash<QString, qint64> countersOf(const QSqlDatabase& db)
{
    QHash<QString, qint64> result;
    const QStringList tables = Schema::tableNames() + Schema::laterTableNames();
    if (Dialect::of(db).isSQLite()) {
        if (!sql::exists(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")))
            return result;
        QSqlQuery q = sql::exec(db, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (q.next()) {
            const QString table = q.value(0).toString().toLower();
            if (tables.contains(table))
                result.insert(table, q.value(1).toLongLong());
        }
        return result;
    }
    const auto identities = identityColumns(db);
    for (auto it = identities.cbegin(); it != identities.cend(); ++it) {
        const QVariant v
            = sql::scalar(db, QStringLiteral("SELECT pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass)"),
                {it.key(), it.value()});
        if (!v.isNull())
            result.insert(it.key(), v.toLongLong());
    }
    return result;
}

// Counters continue after both the source's last value and the largest id now in the table, so no
// id is handed out twice.
void setCounters(const QSqlDatabase& db, const QHash<QString, qint64>& wanted)
{
    if (Dialect::of(db).isSQLite()) {
        // SQLite already moved each counter up to the largest id inserted; only raise it further.
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            QSqlQuery q
                = sql::exec(db, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE lower(name) = ? AND seq < ?"),
                    {it.value(), it.key(), it.value()});
            if (q.numRowsAffected() > 0 || it.value() <= 0)
                continue;
            if (sql::exists(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name) = ?"), {it.key()}))
                continue;
            const QVariant name = sql::scalar(db,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = ?"), {it.key()});
            if (!name.isNull())
                sql::exec(
                    db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {name, it.value()});
        }
        return;
    }
    const auto identities = identityColumns(db);
    for (auto it = identities.cbegin(); it != identities.cend(); ++it) {
        const qint64 largest
            = sql::scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(it.value(), it.key())).toLongLong();
        const qint64 last = std::max(largest, wanted.value(it.key(), 0));
        if (last > 0)
            sql::exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, true)"),
                {it.key(), it.value(), last});
        else
            sql::exec(
                db, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), 1, false)"), {it.key(), it.value()});
    }
}

// Ends a transaction the guard began, unless it was finished.
class Ending {
public:
    explicit Ending(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }
    ~Ending()
    {
        if (m_open) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    void finish()
    {
        sql::exec(m_db, QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    QSqlDatabase m_db;
    bool m_open = true;
};

// Rows go to a server in multi-row INSERTs: one statement per row would cost a round trip per row.
// SQLite runs in-process, where one prepared row is fastest (binding many values to one statement
// costs the SQLite driver time per value that grows with their number).
int valuesPerStatement(const QSqlDatabase& target) { return Dialect::of(target).isSQLite() ? 1 : 2000; }

QString insertStatement(const QString& table, const QStringList& columns, int rows)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

void copyTable(const QSqlDatabase& source, const QSqlDatabase& target, const QString& table, bool replace = true)
{
    const QVector<Column> columns = columnsOf(source, target, table);
    QStringList from, to;
    for (const Column& c : columns) {
        from << c.source;
        to << c.target;
    }
    if (replace)
        sql::exec(target, QStringLiteral("DELETE FROM %1").arg(table));

    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(from.join(QStringLiteral(", ")), table)))
        throw DbError(
            QCoreApplication::translate("TableCopier", "Cannot read the table %1: %2").arg(table, errorText(read)));

    const int n = int(columns.size());
    const int rowsPerStatement = std::max(1, valuesPerStatement(target) / n);
    QSqlQuery full(target);
    if (!full.prepare(insertStatement(table, to, rowsPerStatement)))
        throw DbError(
            QCoreApplication::translate("TableCopier", "Cannot write the table %1: %2").arg(table, errorText(full)));
    QVariantList pending;
    pending.reserve(rowsPerStatement * n);
    auto write = [&] {
        const int rows = int(pending.size()) / n;
        if (rows == 0)
            return;
        QSqlQuery partial(target);
        QSqlQuery& q = rows == rowsPerStatement ? full : partial;
        if (&q == &partial && !partial.prepare(insertStatement(table, to, rows)))
            throw DbError(QCoreApplication::translate("TableCopier", "Cannot write the table %1: %2")
                              .arg(table, errorText(partial)));
        for (int i = 0; i < pending.size(); ++i)
            q.bindValue(i, pending.at(i));
        if (!q.exec())
            throw DbError(QCoreApplication::translate("TableCopier", "Cannot copy a row of the table %1: %2")
                              .arg(table, errorText(q)));
        pending.clear();
    };
    while (read.next()) {
        for (int i = 0; i < n; ++i)
            pending.append(read.value(i));
        if (pending.size() == rowsPerStatement * n)
            write();
    }
    if (read.lastError().isValid())
        throw DbError(
            QCoreApplication::translate("TableCopier", "Cannot read the table %1: %2").arg(table, errorText(read)));
    write();
}

bool hasTable(const QSqlDatabase& db, const QString& table) { return db.tables().contains(table, Qt::CaseInsensitive); }

// The audit trail goes with the data into a database that has none yet (a backup, a new server),
// head and all, so its chain goes on there. A trail of its own is never replaced: its events are
// never removed, and a later restore event names what happened.
void copyTrail(const QSqlDatabase& source, const QSqlDatabase& target)
{
    if (!hasTable(source, QStringLiteral("audit_events")) || !hasTable(target, QStringLiteral("audit_events")))
        return;
    if (sql::exists(target, QStringLiteral("SELECT 1 FROM audit_events")))
        return;
    copyTable(source, target, QStringLiteral("audit_events"), false);
    QSqlQuery head = sql::exec(source, QStringLiteral("SELECT seq, hash FROM audit_head WHERE id = 1"));
    if (head.next()) {
        sql::exec(target, QStringLiteral("UPDATE audit_head SET seq = ?, hash = ? WHERE id = 1"),
            {head.value(0).toLongLong(), head.value(1).toString()});
    }
}

// Row counts of a newly made database: made once, in memory, by the schema's own migrations.
QHash<QString, qint64> seedCounts()
{
    static const QHash<QString, qint64> counts = [] {
        QHash<QString, qint64> result;
        const QString name = QStringLiteral("halvern_seed_counts_%1").arg(quintptr(QThread::currentThreadId()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                throw DbError(db.lastError().text());
            Schema::migrate(db);
            for (const QString& table : Schema::tableNames() + Schema::laterTableNames())
                result.insert(
                    table, sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong());
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }();
    return counts;
}

} // namespace

void TableCopier::copy(const QSqlDatabase& source, const QSqlDatabase& target)
{
    // One snapshot of the source for all its tables.
    sql::exec(source,
        Dialect::of(source).isSQLite() ? QStringLiteral("BEGIN")
                                       : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    Ending reading(source);
    const QHash<QString, qint64> counters = countersOf(source);

    sql::exec(target, Dialect::of(target).beginWrite());
    Ending writing(target);
    // Every row of the target is replaced: one "everything changed" says it better than a
    // change per row.
    ChangeFeed::BulkWrite quiet(target);
    for (const QString& table : copiedTables(source))
        copyTable(source, target, table);
    copyTrail(source, target);
    setCounters(target, counters);
    quiet.finish();
    writing.finish();
    reading.finish();
}

bool TableCopier::holdsData(const QSqlDatabase& db)
{
    const QHash<QString, qint64> seeded = seedCounts();
    for (const QString& table : copiedTables(db)) {
        const qint64 rows = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        if (rows > seeded.value(table))
            return true;
    }
    return false;
}

} // namespace halvern

/*
 * Lists the clinic's reportable tables and reads each table's columns from the live database on
 * first request, classifying each declared type as a ColumnKind. Table names are checked against
 * the schema's own list before any SQL is built. Each column list is cached in a map whose entries
 * keep their address, so the references and pointers handed out stay usable while the catalogue
 * lives.
 */
#include "reports/ColumnCatalogue.h"
#include "reports/ReportError.h"

#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// Declared types as the schema writes them (SQLite keeps the text, PostgreSQL
// reports its own names). Money is whatever type the dialect stores it in.
ColumnKind kindOf(const QString& declared, const Dialect& dialect)
{
    // The money type is tested first so it wins over the generic rules; if the dialect stores
    // money as numeric, such a column is Money, not Real. Exact "date" comes before the datetime
    // prefixes, and any type containing "int" (integer, bigint, smallint) is Integer. Anything
    // unmatched falls back to Text.
    const QString t = declared.trimmed().toLower();
    if (t == dialect.moneyType().toLower())
        return ColumnKind::Money;
    if (t == QLatin1String("date"))
        return ColumnKind::Date;
    if (t.startsWith(QLatin1String("datetime")) || t.startsWith(QLatin1String("timestamp")))
        return ColumnKind::DateTime;
    if (t.contains(QLatin1String("int")))
        return ColumnKind::Integer;
    if (t == QLatin1String("real") || t.startsWith(QLatin1String("double")) || t == QLatin1String("numeric")
        || t == QLatin1String("float"))
        return ColumnKind::Real;
    return ColumnKind::Text;
}

} // namespace

bool isNumeric(ColumnKind kind)
{
    return kind == ColumnKind::Integer || kind == ColumnKind::Real || kind == ColumnKind::Money;
}

bool isDateKind(ColumnKind kind) { return kind == ColumnKind::Date || kind == ColumnKind::DateTime; }

ColumnCatalogue::ColumnCatalogue(const QSqlDatabase& db)
    : m_db(db)
    , m_tables(Schema::tableNames() + Schema::reportedLaterTableNames())
{
    // The accounts' login names and password hashes are no report's business.
    m_tables.removeAll(QStringLiteral("rights"));
}

QString ColumnCatalogue::tableName(const QString& anyCase) const
{
    // Matched in lower case, so "Patient_Details" finds patient_details; the removed rights table
    // is never found.
    const QString lower = anyCase.toLower();
    return m_tables.contains(lower) ? lower : QString();
}

const QList<ColumnInfo>& ColumnCatalogue::columns(const QString& table) const
{
    const QString name = tableName(table);
    // Unknown names throw before any query runs; the message quotes the name as the caller wrote
    // it.
    if (name.isEmpty())
        throw ReportError(
            QCoreApplication::translate("ColumnCatalogue", "%1 is not a table of the clinic's database.").arg(table));
    auto it = m_columns.find(name);
    if (it != m_columns.end())
        return it->second;

    const Dialect dialect = Dialect::of(m_db);
    QList<ColumnInfo> list;
    // `name` comes from the schema's own list, never from a template's text.
    if (dialect.isSQLite()) {
        QSqlQuery q = sql::exec(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(name));
        while (q.next())
            list.append({q.value(1).toString(), kindOf(q.value(2).toString(), dialect)});
    } else {
        // Bound table name, current schema only, in the columns' declared order.
        QSqlQuery q = sql::exec(m_db,
            QStringLiteral("SELECT column_name, data_type FROM information_schema.columns"
                           " WHERE table_schema = current_schema() AND table_name = ?"
                           " ORDER BY ordinal_position"),
            {name});
        while (q.next())
            list.append({q.value(0).toString(), kindOf(q.value(1).toString(), dialect)});
    }
    // A schema table that the database lacks yields no columns and is reported rather than cached.
    if (list.isEmpty())
        throw ReportError(
            QCoreApplication::translate("ColumnCatalogue", "The table %1 is missing from the database.").arg(table));
    // Cached only after a successful read.
    return m_columns.emplace(name, list).first->second;
}

const ColumnInfo* ColumnCatalogue::column(const QString& table, const QString& columnAnyCase) const
{
    // Linear, case-insensitive search; the pointer returned points into the cached list.
    for (const ColumnInfo& c : columns(table)) {
        if (c.name.compare(columnAnyCase, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace halvern

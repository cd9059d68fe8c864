/*
 * Reads and writes rows of DESIGNATIONS through the sql helpers on one database handle. Reads
 * share the selectColumns text, and list and find turn each result row into a Designation by
 * column position. Changes and deletes pass the row_version that was read, so a row changed
 * meanwhile elsewhere is left untouched and the caller gets ChangedElsewhere.
 */
#include "staff/DesignationStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/TextRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace halvern {

namespace {
// Column order here is the order list and find read by index: 0 id, 1 code, 2 name, 3 status, 4
// version.
const QString selectColumns
    = QStringLiteral("SELECT desigId, desig_code, desig_name, desig_status, row_version FROM DESIGNATIONS");
}

bool DesignationStore::isProtectedCode(const QString& code)
{
    // Exact, case-sensitive match: "d" or "sa" is not protected.
    return code == QLatin1String("D") || code == QLatin1String("SA");
}

// Only a truly empty code becomes "0"; a code of spaces is stored as typed.
QString DesignationStore::storedCode(const QString& typed) { return typed.isEmpty() ? QStringLiteral("0") : typed; }

QString DesignationStore::storedName(const QString& typed) { return firstUpper(typed); }

QList<Designation> DesignationStore::list(const QString& statement) const
{
    QList<Designation> rows;
    QSqlQuery q = sql::exec(m_db, statement);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
            q.value(4).toLongLong()});
    return rows;
}

QList<Designation> DesignationStore::all() const
{
    // Ties on name keep a fixed order by id.
    return list(selectColumns + QStringLiteral(" ORDER BY desig_name, desigId"));
}

QList<Designation> DesignationStore::active() const
{
    return list(selectColumns + QStringLiteral(" WHERE desig_status = 1 ORDER BY desig_name, desigId"));
}

std::optional<Designation> DesignationStore::find(qint64 id) const
{
    QSqlQuery q = sql::exec(m_db, selectColumns + QStringLiteral(" WHERE desigId = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Designation {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
        q.value(4).toLongLong()};
}

qint64 DesignationStore::insert(const QString& code, const QString& name)
{
    const QDate today = QDate::currentDate();
    // A new row is always active, with created and modified both today; what sql::insert gives
    // back, handed the key column desigId, is returned.
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status,"
                       " desig_date_created, desig_date_modified) VALUES (?, ?, 1, ?, ?)"),
        {storedCode(code), storedName(name), today, today}, QStringLiteral("desigId"));
}

sql::VersionedWrite DesignationStore::update(qint64 id, const QString& code, const QString& name, qint64 version)
{
    // A change also sets desig_status back to 1; Gone becomes an exception here, while
    // ChangedElsewhere is handed back to the caller.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("DESIGNATIONS"),
        QStringLiteral("desig_code = ?, desig_name = ?, desig_status = 1, desig_date_modified = ?"),
        {storedCode(code), storedName(name), QDate::currentDate()}, QStringLiteral("desigId"), id, version);
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "DesignationStore", "The designation no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite DesignationStore::remove(qint64 id, qint64 version)
{
    // Unlike update, every outcome including Gone is returned, so the screen decides what a
    // vanished row means.
    return sql::deleteVersioned(m_db, QStringLiteral("DESIGNATIONS"), QStringLiteral("desigId"), id, version);
}

} // namespace halvern

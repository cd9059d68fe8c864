/*
 * Reads and writes DISEASES rows for the diseases screen. Typed codes pass through parsedCode,
 * which accepts empty text or a finite number. storedCode then keeps only codes above 0, so a 0, a
 * negative number or an empty box is stored as a null code. Changes and deletes go through sql's
 * versioned helpers with the row_version that was read, so a row changed since it was shown is not
 * overwritten.
 */
#include "clinical/DiseaseStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/TextRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <cmath>

namespace halvern {

namespace {

// rowOf reads these columns by position, so any new column must be added in both places at the
// same position.
const QString selectColumns
    = QStringLiteral("SELECT diseaseId, disease_code, disease_name, disease_parentId, disease_status, row_version"
                     " FROM DISEASES");

Disease rowOf(const QSqlQuery& q)
{
    Disease d;
    d.id = q.value(0).toLongLong();
    // A null code stays nullopt rather than becoming 0.
    if (!q.value(1).isNull())
        d.code = q.value(1).toDouble();
    d.name = q.value(2).toString();
    // A null parent reads as 0, which is the root level.
    d.parentId = q.value(3).toLongLong();
    d.status = q.value(4).toInt();
    d.version = q.value(5).toLongLong();
    return d;
}

// Sets *valid even for empty text, so callers can tell "no code" from "not a number". For example
// "" gives nullopt and true, " 12.5 " gives 12.5 and true, and "12a" gives nullopt and false.
std::optional<double> parsedCode(const QString& typed, bool* valid)
{
    const QString text = typed.trimmed();
    *valid = true;
    if (text.isEmpty())
        return std::nullopt;
    // QString::toDouble reads the C locale and refuses group separators, so
    // "1,5" is not taken for 15.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        *valid = false;
        return std::nullopt;
    }
    return value;
}

// Parses twice: once to reject bad text with a DbError, and once through storedCode so that "0" or
// "-4" is bound as a null value rather than as the number.
QVariant codeParameter(const QString& typed)
{
    bool valid = false;
    parsedCode(typed, &valid);
    if (!valid)
        throw DbError(
            QCoreApplication::translate("DiseaseStore", "The disease code \"%1\" is not a number.").arg(typed));
    const std::optional<double> code = DiseaseStore::storedCode(typed);
    return code ? QVariant(*code) : sql::nullReal();
}

} // namespace

bool DiseaseStore::isValidCode(const QString& typed)
{
    bool valid = false;
    parsedCode(typed, &valid);
    return valid;
}

std::optional<double> DiseaseStore::storedCode(const QString& typed)
{
    bool valid = false;
    const std::optional<double> code = parsedCode(typed, &valid);
    if (code && *code > 0)
        return code;
    return std::nullopt;
}

QString DiseaseStore::storedName(const QString& typed) { return firstUpper(typed); }

QString DiseaseStore::codeText(const std::optional<double>& code)
{
    // Shows up to 15 significant digits with no trailing zeros: 12.0 shows as "12" and 12.5 as
    // "12.5". No code shows as empty text.
    return code ? QString::number(*code, 'g', 15) : QString();
}

QList<Disease> DiseaseStore::list(const QString& statement, const QVariantList& params) const
{
    QList<Disease> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

QList<Disease> DiseaseStore::all() const
{
    return list(selectColumns + QStringLiteral(" ORDER BY disease_name, diseaseId"));
}

QList<DiseaseCategory> DiseaseStore::categories() const
{
    QList<DiseaseCategory> entries;
    // One query fetches the roots, then one query per root fetches its children; grandchildren are
    // not read.
    const QList<Disease> roots
        = list(selectColumns + QStringLiteral(" WHERE disease_parentId = 0 ORDER BY disease_name, diseaseId"));
    for (const Disease& root : roots) {
        entries.append({root.name, false});
        // Only one level below the root is offered.
        for (const Disease& child :
            list(selectColumns + QStringLiteral(" WHERE disease_parentId = ? ORDER BY disease_name, diseaseId"),
                {root.id}))
            entries.append({child.name, true});
    }
    return entries;
}

qint64 DiseaseStore::categoryId(const QString& name) const
{
    // When several diseases share this name, ordering by id puts the lowest id first.
    const QVariant id = sql::scalar(m_db,
        QStringLiteral("SELECT diseaseId FROM DISEASES WHERE disease_name = ? ORDER BY disease_name, diseaseId"),
        {name});
    // A missing row gives a null value, which is reported as 0, the root level.
    return id.isNull() ? 0 : id.toLongLong();
}

std::optional<Disease> DiseaseStore::find(qint64 id) const
{
    QSqlQuery q = sql::exec(m_db, selectColumns + QStringLiteral(" WHERE diseaseId = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

qint64 DiseaseStore::insert(const QString& code, const QString& name, qint64 parentId)
{
    const QDate today = QDate::currentDate();
    // New rows start with status 1 and with both dates set to today; sql::insert is told that the
    // key column is diseaseId.
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO DISEASES (disease_code, disease_name, disease_parentId, disease_status,"
                       " disease_date_created, disease_date_modified) VALUES (?, ?, ?, 1, ?, ?)"),
        {codeParameter(code), storedName(name), parentId, today, today}, QStringLiteral("diseaseId"));
}

sql::VersionedWrite DiseaseStore::update(
    qint64 id, const QString& code, const QString& name, qint64 parentId, qint64 version)
{
    // Sets the status back to 1 and stamps today as the modified date, matching the row on
    // diseaseId and the version that was read.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("DISEASES"),
        QStringLiteral("disease_code = ?, disease_name = ?, disease_parentId = ?, disease_status = 1,"
                       " disease_date_modified = ?"),
        {codeParameter(code), storedName(name), parentId, QDate::currentDate()}, QStringLiteral("diseaseId"), id,
        version);
    // Gone becomes an exception, while ChangedElsewhere is returned for the screen to handle.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "DiseaseStore", "The disease no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite DiseaseStore::remove(qint64 id, qint64 version)
{
    // Unlike update, Gone is returned here rather than thrown.
    return sql::deleteVersioned(m_db, QStringLiteral("DISEASES"), QStringLiteral("diseaseId"), id, version);
}

} // namespace halvern

/*
 * Reads and writes PATIENT_INSURANCES rows for InsuranceStore. selectColumns and fromRow share one
 * column order, so selectColumns followed by a join to PATIENT_NATIONALITY, aliased L, maps
 * straight into an InsuranceCompany. editedValues gives the twelve editable columns in the order
 * that both the INSERT and the versioned UPDATE expect. insert takes the next id under a lock
 * inside a transaction, and update applies the "None" rule before it writes, then writes only
 * while row_version still matches.
 */
#include "billing/InsuranceStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/TextRules.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace halvern {

namespace {

const QString table = QStringLiteral("PATIENT_INSURANCES");

const QString selectColumns = QStringLiteral(
    "SELECT I.insId, I.ins_name, I.ins_contact_person, I.ins_phoneno, I.ins_mobileno, I.ins_fax, I.ins_email,"
    " I.ins_url, I.ins_city, I.ins_country, I.ins_address, I.ins_pobox, I.ins_notes, I.ins_company_status,"
    " L.location, I.row_version FROM PATIENT_INSURANCES I");

// The indexes follow selectColumns: 7 is ins_url, kept as state, and 14 is L.location from the
// joined table.
InsuranceCompany fromRow(const QSqlQuery& q)
{
    InsuranceCompany c;
    c.id = q.value(0).toLongLong();
    c.name = q.value(1).toString();
    c.contactPerson = q.value(2).toString();
    c.phone = q.value(3).toString();
    c.mobile = q.value(4).toString();
    c.fax = q.value(5).toString();
    c.email = q.value(6).toString();
    c.state = q.value(7).toString();
    c.city = q.value(8).toString();
    c.countryId = q.value(9).toLongLong();
    c.address = q.value(10).toString();
    c.pobox = q.value(11).toString();
    c.notes = q.value(12).toString();
    c.status = q.value(13).toInt();
    c.countryName = q.value(14).toString();
    c.version = q.value(15).toLongLong();
    return c;
}

// Columns 1 to 12, in table order.
QVariantList editedValues(const InsuranceCompany& c)
{
    // Only the name and the contact person pass through storedName; the other values are written
    // as given.
    return {InsuranceStore::storedName(c.name), InsuranceStore::storedName(c.contactPerson), c.phone, c.mobile, c.fax,
        c.email, c.state, c.city, c.countryId, c.address, c.pobox, c.notes};
}

} // namespace

// A change is refused when id is noneId, whatever the name, or when any other row would be stored
// under the name "None". For example, id 5 named "none" becomes "None" after storedName, so it is
// refused.
std::optional<InsuranceRefusal> InsuranceStore::noneRuleRefusal(qint64 id, const QString& name)
{
    // Compared as it would be stored: "none" is saved as "None" too.
    if (id != noneId && storedName(name) != noneName())
        return std::nullopt;
    return InsuranceRefusal {QCoreApplication::translate("InsuranceStore",
                                 "You cannot Update 'None' Insurance Company which is required for "
                                 "Non-Insuranced patients!!!"),
        InsuranceField::Name};
}

QString InsuranceStore::storedName(const QString& typed) { return firstUpper(typed); }

QList<Country> InsuranceStore::countries() const
{
    QList<Country> rows;
    // Only rows whose locationId equals their countryId are country rows.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT locationId, location FROM PATIENT_NATIONALITY"
                       " WHERE locationId = countryId ORDER BY location, locationId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QList<InsuranceCompany> InsuranceStore::all() const
{
    QList<InsuranceCompany> rows;
    // The inner join drops companies whose ins_country matches no PATIENT_NATIONALITY row.
    QSqlQuery q = sql::exec(m_db,
        selectColumns
            + QStringLiteral(", PATIENT_NATIONALITY L WHERE I.ins_country = L.locationId"
                             " ORDER BY I.ins_name, I.insId"));
    while (q.next())
        rows.append(fromRow(q));
    return rows;
}

QList<InsuranceCompany> InsuranceStore::companies() const
{
    QList<InsuranceCompany> rows;
    // insId > noneId leaves out the "None" row.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT insId, ins_name FROM PATIENT_INSURANCES WHERE insId > ?"
                       " ORDER BY ins_name, insId"),
        {noneId});
    while (q.next()) {
        InsuranceCompany c;
        c.id = q.value(0).toLongLong();
        c.name = q.value(1).toString();
        rows.append(c);
    }
    return rows;
}

std::optional<InsuranceCompany> InsuranceStore::find(qint64 id) const
{
    // The LEFT JOIN keeps a company whose country is not found; its countryName is then empty.
    QSqlQuery q = sql::exec(m_db,
        selectColumns
            + QStringLiteral(" LEFT JOIN PATIENT_NATIONALITY L ON I.ins_country = L.locationId"
                             " WHERE I.insId = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

qint64 InsuranceStore::insert(const InsuranceCompany& company)
{
    Transaction tx(m_db);
    // The lock is taken before nextId reads the largest id, so two workstations cannot take the
    // same id.
    tx.lockForNewId(table);
    const qint64 id = sql::nextId(m_db, table, QStringLiteral("insId"));
    const QDate today = QDate::currentDate();
    QVariantList values {id};
    // A new company starts with status 1, and today as both its created and modified date.
    values << editedValues(company) << 1 << today << today;
    sql::exec(m_db,
        QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_contact_person, ins_phoneno,"
                       " ins_mobileno, ins_fax, ins_email, ins_url, ins_city, ins_country, ins_address, ins_pobox,"
                       " ins_notes, ins_company_status, ins_date_created, ins_date_modified)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    tx.commit();
    return id;
}

sql::VersionedWrite InsuranceStore::update(qint64 id, const InsuranceCompany& company)
{
    if (const std::optional<InsuranceRefusal> refusal = noneRuleRefusal(id, company.name))
        throw DbError(refusal->message);
    // Status and both dates stay as the company was added.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, table,
        QStringLiteral("ins_name = ?, ins_contact_person = ?, ins_phoneno = ?, ins_mobileno = ?, ins_fax = ?,"
                       " ins_email = ?, ins_url = ?, ins_city = ?, ins_country = ?, ins_address = ?, ins_pobox = ?,"
                       " ins_notes = ?"),
        editedValues(company), QStringLiteral("insId"), id, company.version);
    // A row that has disappeared throws; a version clash is returned to the caller without
    // anything written.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "InsuranceStore", "The insurance company no longer exists; another workstation may have removed it."));
    return written;
}

} // namespace halvern

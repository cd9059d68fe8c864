/*
 * Reads and writes table rx for the medical records screen. Every read goes through list, which
 * appends a caller's WHERE clause and tail to one shared SELECT joined to the patient and employee
 * names, orders by rxid, and turns each row into a MedicalRecord by column position. Writes pass
 * the six free texts through textParameters, which trims them and throws DbError when one is too
 * long. update and remove use the versioned helpers of sql, so a row changed since it was read is
 * not overwritten.
 */
#include "clinical/MedicalRecordStore.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// The "first last" name, with a blank for a missing part, serves both the select list and the name
// search, so the search matches the name the list shows.
const QString patientName
    = QStringLiteral("COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, '')");

// recordOf reads these columns by position, so adding or moving a column means changing both.
const QString selectRecords = QStringLiteral(
    "SELECT R.rxid, R.rx_patient, R.rx_doctor, R.rx_complaints, R.rx_tests, R.rx_results, R.rx_treats, R.rx_pres,"
    " R.rx_diagnosis, R.rx_disease, R.rx_visited_time, %1,"
    " COALESCE(E.emp_firstname, '') || ' ' || COALESCE(E.emp_lastname, ''), R.row_version"
    " FROM rx R JOIN PATIENT_DETAILS P ON R.rx_patient = P.patientId JOIN EMPLOYEES E ON R.rx_doctor = E.empId")
                                  .arg(patientName);

// Visits are written as local clock time in ISO form, which both engines read
// back unchanged (SQLite as text, PostgreSQL as a timestamp).
QString visitText(const QDateTime& visited) { return visited.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

// A driver's QDateTime is taken as it is. Text is first read from its first 19 characters, the
// "yyyy-MM-ddTHH:mm:ss" part, so anything after the seconds is dropped. Only when that fails is
// the whole text tried with milliseconds. A null value gives an invalid QDateTime.
QDateTime visitOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    QDateTime t = QDateTime::fromString(v.toString().left(19), Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t;
}

MedicalRecord recordOf(const QSqlQuery& q)
{
    MedicalRecord r;
    r.id = q.value(0).toLongLong();
    r.patientId = q.value(1).toLongLong();
    r.doctorId = q.value(2).toLongLong();
    r.complaints = q.value(3).toString();
    r.tests = q.value(4).toString();
    r.results = q.value(5).toString();
    r.treatments = q.value(6).toString();
    r.prescription = q.value(7).toString();
    r.diagnosis = q.value(8).toString();
    r.diseaseId = q.value(9).toLongLong();
    r.visited = visitOf(q.value(10));
    r.patientName = q.value(11).toString();
    r.doctorName = q.value(12).toString();
    r.version = q.value(13).toLongLong();
    return r;
}

} // namespace

// Example: "ab" followed by a two-unit character has size 4. With limit 3, unit 2 is a high
// surrogate, so n drops to 2 and "ab" is returned rather than half a character. The n > 0 test
// keeps at(n - 1) in range when the limit is 0.
QString MedicalRecordStore::cut(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QList<DoctorChoice> MedicalRecordStore::doctors() const
{
    // Ordering by the built name and then by empId keeps two employees with the same name in a
    // fixed order.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT empId, COALESCE(emp_firstname, '') || ' ' || COALESCE(emp_lastname, '')"
                       " AS emp_name FROM EMPLOYEES ORDER BY emp_name, empId"));
    QList<DoctorChoice> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QList<MedicalRecord> MedicalRecordStore::list(
    const QString& where, const QVariantList& params, const QString& tail) const
{
    // where and tail are spliced in as SQL text and come only from this class's own callers.
    // Values go in params, in the order of their placeholders.
    QSqlQuery q = sql::exec(m_db, selectRecords + where + QStringLiteral(" ORDER BY R.rxid") + tail, params);
    QList<MedicalRecord> rows;
    while (q.next())
        rows.append(recordOf(q));
    return rows;
}

QList<MedicalRecord> MedicalRecordStore::records(const QString& searchName, int offset, int limit) const
{
    QString where;
    QVariantList params;
    if (!searchName.isEmpty()) {
        where = QStringLiteral(" WHERE ") + Dialect::of(m_db).likeInsensitive(patientName);
        params << sql::containsPattern(searchName);
    }
    // LIMIT is bound before OFFSET to match the placeholders of " LIMIT ? OFFSET ?". Both come
    // after the search pattern when there is one.
    params << limit << offset;
    return list(where, params, QStringLiteral(" LIMIT ? OFFSET ?"));
}

std::optional<MedicalRecord> MedicalRecordStore::find(qint64 id) const
{
    const QList<MedicalRecord> rows = list(QStringLiteral(" WHERE R.rxid = ?"), {id}, {});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<MedicalRecord> MedicalRecordStore::firstOf(qint64 patientId) const
{
    const QList<MedicalRecord> rows
        = list(QStringLiteral(" WHERE R.rx_patient = ?"), {patientId}, QStringLiteral(" LIMIT 1"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QVariantList MedicalRecordStore::textParameters(const MedicalRecord& record) const
{
    // Each field refers to the record's text, so the array copies no strings; label names the
    // field in the refusal message.
    struct Field {
        const char* label;
        const QString& text;
    };
    const Field fields[]
        = {{"Complaints", record.complaints}, {"Tests Conducted", record.tests}, {"Results", record.results},
            {"Treatments", record.treatments}, {"Prescription", record.prescription}, {"Diagnosis", record.diagnosis}};
    QVariantList params;
    for (const Field& f : fields) {
        const QString text = f.text.trimmed();
        // The length is measured after trimming, so blanks at the ends do not count. It is counted
        // in UTF-16 units, as QString::size counts.
        if (text.size() > textLimit)
            throw DbError(QCoreApplication::translate(
                "MedicalRecordStore", "The %1 text holds %2 characters; at most %3 can be stored.")
                              .arg(QLatin1String(f.label))
                              .arg(text.size())
                              .arg(textLimit));
        params << text;
    }
    return params;
}

qint64 MedicalRecordStore::insert(const MedicalRecord& record)
{
    const QDate today = QDate::currentDate();
    QVariantList params {record.patientId, record.doctorId};
    // The order follows the column list: patient, doctor, the six texts, disease, visit, then
    // today as both the created and the modified date.
    params << textParameters(record) << record.diseaseId << visitText(record.visited) << today << today;
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO rx (rx_patient, rx_doctor, rx_complaints, rx_tests, rx_results,"
                       " rx_treats, rx_pres, rx_diagnosis, rx_disease, rx_visited_time,"
                       " rx_date_created, rx_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        params, QStringLiteral("rxid"));
}

sql::VersionedWrite MedicalRecordStore::update(const MedicalRecord& record)
{
    QVariantList params {record.patientId, record.doctorId};
    params << textParameters(record) << record.diseaseId << visitText(record.visited) << QDate::currentDate();
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("rx"),
        QStringLiteral("rx_patient = ?, rx_doctor = ?, rx_complaints = ?, rx_tests = ?, rx_results = ?,"
                       " rx_treats = ?, rx_pres = ?, rx_diagnosis = ?, rx_disease = ?, rx_visited_time = ?,"
                       " rx_date_modified = ?"),
        params, QStringLiteral("rxid"), record.id, record.version);
    // ChangedElsewhere is returned for the caller to handle, while Gone becomes an exception here.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "MedicalRecordStore", "The medical record no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite MedicalRecordStore::remove(qint64 id, qint64 version)
{
    // Unlike update, a Gone result is returned, not thrown.
    return sql::deleteVersioned(m_db, QStringLiteral("rx"), QStringLiteral("rxid"), id, version);
}

} // namespace halvern

/*
 * Reads and writes patient records in PATIENT_DETAILS, together with the short lists of doctors,
 * companies, countries, sexes, titles and diseases that the patient form picks from. insert and
 * update each run inside a Transaction that first takes lockForNewId on the table. Both check file
 * and insurance numbers, write the 28 edited columns that editedValues lines up with
 * editedColumns, commit, and then tell this workstation's PatientDirectory. find reads one patient
 * back with the joined names and its row_version, which update passes on so that a row changed in
 * the meantime is not overwritten. listRows builds filtered list pages, either by offset or
 * continuing after a given file number and id.
 */
#include "patients/PatientStore.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"
#include "data/TextRules.h"
#include "data/Transaction.h"
#include "patients/PatientDirectory.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// Used both for the id lock and for nextId, so both act on the same table.
const QString table = QStringLiteral("PATIENT_DETAILS");

// Columns 1 to 28 in table order: what Save and Edit write.
const QString editedColumns = QStringLiteral(
    "patient_firstname, patient_lastname, patient_regno, patient_doctor, patient_insurance, patient_dob,"
    " patient_mobileno, patient_phoneno, patient_fax, patient_email, patient_address, patient_pobox, patient_city,"
    " patient_sex, patient_nationality, patient_comments, patient_title, patient_disease, patient_insurance_no,"
    " patient_referby, patient_employer, patient_occupation, patient_emp_phone, patient_emp_address,"
    " patient_emp_pobox, patient_emp_city, patient_image, patient_status");

// Any id of zero or below is stored as a typed null integer; for example sex 0 is written as NULL.
QVariant orNull(int value) { return value > 0 ? QVariant(value) : sql::nullInt(); }
// An invalid date becomes a null value typed as a date, so the driver still binds it as a date
// column.
QVariant orNullDate(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// The order must match editedColumns, and also the SET list in update, which shares this list. The
// final 1 makes every insert and edit write patient_status active. Names pass through storedName,
// and an empty insurance number is stored as "0".
QVariantList editedValues(const Patient& p)
{
    return {PatientStore::storedName(p.firstName), PatientStore::storedName(p.lastName), p.fileNumber, p.doctorId,
        p.insuranceId, orNullDate(p.dateOfBirth), p.mobile, p.phone, p.fax, p.email, p.address, p.pobox, p.city,
        orNull(p.sex), p.nationalityId, p.comments, orNull(p.title), p.diseases,
        p.insuranceNumber.isEmpty() ? QStringLiteral("0") : p.insuranceNumber, p.state, p.employer, p.occupation,
        p.employerPhone, p.employerAddress, p.employerPobox, p.employerCity, p.image, 1};
}

// This workstation's patient boxes find a saved patient at once, not at the feed's next look.
void tellDirectory(const QSqlDatabase& db, const Transaction& tx, qint64 id)
{
    if (tx.isNested())
        return; // not committed yet: the feed tells once it is
    if (PatientDirectory* directory = PatientDirectory::existing(db))
        directory->refresh(db, {id});
}

// Reads column 0 as the id and column 1 as the text of each row, in the statement's order.
QList<PatientStore::Entry> entries(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    QList<PatientStore::Entry> rows;
    QSqlQuery q = sql::exec(db, statement, params);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

// These are inner joins, so a patient whose doctor, company or nationality has no matching row
// never appears in the lists, although find still returns that patient.
const QString listColumns
    = QStringLiteral("SELECT P.patientId, P.patient_regno, P.patient_firstname, P.patient_lastname, E.emp_firstname,"
                     " P.patient_phoneno, P.patient_mobileno, P.patient_city, I.ins_name"
                     " FROM PATIENT_DETAILS P"
                     " JOIN EMPLOYEES E ON P.patient_doctor = E.empId"
                     " JOIN PATIENT_INSURANCES I ON P.patient_insurance = I.insId"
                     " JOIN PATIENT_NATIONALITY L ON P.patient_nationality = L.locationId");

} // namespace

// Blanks are trimmed before firstUpper is applied, so a name with leading spaces is changed at its
// real first letter.
QString PatientStore::storedName(const QString& typed) { return firstUpper(typed.trimmed()); }

QString PatientStore::autoFileNumber(int scheme, const QString& prefix, qint64 number)
{
    // Pads to at least five digits and never cuts: 42 gives "00042", and 123456 stays "123456".
    const QString digits = QStringLiteral("%1").arg(number, 5, 10, QChar(u'0'));
    if (scheme == FileNumberPlan::AutoNumber)
        return digits;
    // With prefix "HF", 42 gives "HF00042". Any other scheme, Manual included, gives an empty
    // text.
    if (scheme == FileNumberPlan::AutoNumberWithLetters)
        return prefix + digits;
    return {};
}

QString PatientStore::diseaseList(const QList<qint64>& ids)
{
    // Each id is followed by a comma, so {3, 7} gives "3,7," and an empty list gives "".
    QString list;
    for (qint64 id : ids)
        list += QString::number(id) + u',';
    return list;
}

QList<qint64> PatientStore::diseaseIds(const QString& stored)
{
    QList<qint64> ids;
    QString s = stored;
    // Accepts both '|' and ',' as separators. Parts that are not numbers are dropped, so "3|7,,x"
    // gives {3, 7}.
    s.replace(u'|', u',');
    for (const QString& part : s.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

FileNumberPlan PatientStore::nextFileNumber() const
{
    // When setup has no row, the plan keeps its default scheme and prefix. When it has several,
    // the lowest setupId is used.
    FileNumberPlan plan;
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT setup_patient_file_no, setup_patient_file_prefix FROM setup"
                       " ORDER BY setupId"));
    if (q.next()) {
        plan.scheme = q.value(0).toInt();
        plan.prefix = q.value(1).toString();
    }
    // This number only previews the next id; insert makes the number again from the id it actually
    // takes.
    const qint64 next = sql::nextId(m_db, table, QStringLiteral("patientId"));
    plan.number = autoFileNumber(plan.scheme, plan.prefix, next);
    plan.editable = plan.scheme == FileNumberPlan::Manual;
    return plan;
}

QList<PatientStore::Entry> PatientStore::doctors() const
{
    return entries(m_db,
        QStringLiteral("SELECT empId, emp_firstname || ' ' || emp_lastname FROM EMPLOYEES"
                       " WHERE emp_designation = 'D' ORDER BY emp_firstname, empId"));
}

QList<PatientStore::Entry> PatientStore::companies() const
{
    // insId 0 is left out of the company list.
    return entries(m_db,
        QStringLiteral("SELECT insId, ins_name FROM PATIENT_INSURANCES WHERE insId > 0"
                       " ORDER BY ins_name, insId"));
}

QList<PatientStore::Entry> PatientStore::countries() const
{
    // Only rows whose locationId equals their countryId are listed.
    return entries(m_db,
        QStringLiteral("SELECT locationId, location FROM PATIENT_NATIONALITY"
                       " WHERE locationId = countryId ORDER BY location, locationId"));
}

QList<PatientStore::Entry> PatientStore::sexes() const
{
    return entries(m_db, QStringLiteral("SELECT sexId, sex_name FROM SEX ORDER BY sexId"));
}

QList<PatientStore::Entry> PatientStore::titles() const
{
    return entries(m_db, QStringLiteral("SELECT titleId, title FROM TITLES ORDER BY titleId"));
}

QList<PatientStore::Entry> PatientStore::diseases(bool activeOnly) const
{
    return entries(m_db,
        QStringLiteral("SELECT diseaseId, disease_name FROM DISEASES%1 ORDER BY disease_name, diseaseId")
            .arg(activeOnly ? QStringLiteral(" WHERE disease_status = 1") : QString()));
}

bool PatientStore::fileNumberTaken(const QString& number, qint64 exceptId) const
{
    // exceptId lets the patient being edited keep its own number without it counting as taken.
    return sql::exists(m_db,
        QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patient_regno = ? AND patientId <> ?"),
        {number, exceptId});
}

bool PatientStore::insuranceNumberTaken(const QString& number, qint64 insuranceId) const
{
    // A patient without a number ("0" as stored) shares nothing with another one.
    const QString stored = number.isEmpty() ? QStringLiteral("0") : number;
    // With no company (id 0), or no number, nothing can clash.
    if (insuranceId == 0 || stored == QLatin1String("0"))
        return false;
    // Rows with patient_insurance 1 never count as a clash.
    return sql::exists(m_db,
        QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patient_insurance_no = ?"
                       " AND patient_insurance = ? AND patient_insurance <> 1"),
        {stored, insuranceId});
}

std::optional<QString> PatientStore::similarPatient(const Patient& p) const
{
    // Returns the file number of the lowest-id other patient who has the same stored first and
    // last name, compared without case, and the same date of birth, or who has the same non-empty
    // mobile. A missing date binds NULL, which never compares equal, so in that case only the
    // mobile can match.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT patient_regno FROM PATIENT_DETAILS WHERE patientId <> ? AND"
                       " ((LOWER(patient_firstname) = LOWER(?) AND LOWER(patient_lastname) = LOWER(?)"
                       "   AND patient_dob = ?) OR (patient_mobileno = ? AND patient_mobileno <> ''))"
                       " ORDER BY patientId"),
        {p.id, storedName(p.firstName), storedName(p.lastName), orNullDate(p.dateOfBirth), p.mobile.trimmed()});
    if (q.next())
        return q.value(0).toString();
    return std::nullopt;
}

PatientWrite PatientStore::insert(Patient& p, const FileNumberPlan& plan, const QDate& today)
{
    // The lock is taken before nextId, and the id is used by the insert committed in this same
    // transaction.
    Transaction tx(m_db);
    tx.lockForNewId(table);
    const qint64 id = sql::nextId(m_db, table, QStringLiteral("patientId"));
    QString number = p.fileNumber.trimmed();
    if (plan.scheme == FileNumberPlan::AutoNumber || plan.scheme == FileNumberPlan::AutoNumberWithLetters) {
        // Made from the id of this very insert: another workstation's patient
        // saved since the form showed its number cannot take it.
        number = autoFileNumber(plan.scheme, plan.prefix, id);
    } else {
        number = p.fileNumber;
    }
    // Checked before a typed "0" is replaced.
    if (fileNumberTaken(number))
        return PatientWrite::FileNumberTaken;
    // A file number of "0" stands for the patient's id: id 512 gets "512".
    if (number == QLatin1String("0"))
        number = QString::number(id);
    if (insuranceNumberTaken(p.insuranceNumber, p.insuranceId))
        return PatientWrite::InsuranceNumberTaken;

    Patient stored = p;
    stored.fileNumber = number;
    // The values are the id, the 28 edited values, the created date and the modified date, which
    // makes the 31 placeholders.
    QVariantList values {id};
    values << editedValues(stored) << today << today;
    sql::exec(m_db,
        QStringLiteral(
            "INSERT INTO PATIENT_DETAILS (patientId, %1, patient_date_created, patient_date_modified)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(editedColumns),
        values);
    tx.commit();
    // The caller's patient gets its id and final file number only once the commit has run.
    p.id = id;
    p.fileNumber = number;
    tellDirectory(m_db, tx, id);
    return PatientWrite::Written;
}

PatientWrite PatientStore::update(const Patient& p, int scheme, const QDate& today)
{
    Transaction tx(m_db);
    tx.lockForNewId(table);
    // Only under the Manual scheme is the file number checked on edit. p.id is excluded, so the
    // patient's own number does not count as taken.
    if (scheme == FileNumberPlan::Manual && fileNumberTaken(p.fileNumber, p.id))
        return PatientWrite::FileNumberTaken;
    QVariantList values = editedValues(p);
    values << today;
    // p.version is the row_version that find read. Gone throws a DbError and ChangedElsewhere
    // returns before commit, so neither case refreshes the directory.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, table,
        QStringLiteral("patient_firstname = ?, patient_lastname = ?, patient_regno = ?, patient_doctor = ?,"
                       " patient_insurance = ?, patient_dob = ?, patient_mobileno = ?, patient_phoneno = ?,"
                       " patient_fax = ?, patient_email = ?, patient_address = ?, patient_pobox = ?,"
                       " patient_city = ?, patient_sex = ?, patient_nationality = ?, patient_comments = ?,"
                       " patient_title = ?, patient_disease = ?, patient_insurance_no = ?, patient_referby = ?,"
                       " patient_employer = ?, patient_occupation = ?, patient_emp_phone = ?,"
                       " patient_emp_address = ?, patient_emp_pobox = ?, patient_emp_city = ?,"
                       " patient_image = ?, patient_status = ?, patient_date_modified = ?"),
        values, QStringLiteral("patientId"), p.id, p.version);
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "PatientStore", "The patient no longer exists; another workstation may have removed the file."));
    if (written == sql::VersionedWrite::ChangedElsewhere)
        return PatientWrite::ChangedElsewhere;
    tx.commit();
    tellDirectory(m_db, tx, p.id);
    return PatientWrite::Written;
}

std::optional<Patient> PatientStore::find(qint64 id) const
{
    // LEFT JOINs keep a patient findable even when its doctor, company or nationality row is
    // missing.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT P.patientId, %1, P.patient_date_created, P.patient_date_modified,"
                       " E.emp_firstname || ' ' || E.emp_lastname, I.ins_name, L.location, P.row_version"
                       " FROM PATIENT_DETAILS P"
                       " LEFT JOIN EMPLOYEES E ON P.patient_doctor = E.empId"
                       " LEFT JOIN PATIENT_INSURANCES I ON P.patient_insurance = I.insId"
                       " LEFT JOIN PATIENT_NATIONALITY L ON P.patient_nationality = L.locationId"
                       " WHERE P.patientId = ?")
            .arg(editedColumns),
        {id});
    if (!q.next())
        return std::nullopt;
    Patient p;
    // c walks the selected columns in order, so the reads below must stay in the order of the
    // SELECT: the id, editedColumns, both dates, the three joined names, then row_version.
    int c = 0;
    auto text = [&] { return q.value(c++).toString(); };
    auto number = [&] { return q.value(c++).toLongLong(); };
    p.id = number();
    p.firstName = text();
    p.lastName = text();
    p.fileNumber = text();
    p.doctorId = number();
    p.insuranceId = number();
    p.dateOfBirth = q.value(c++).toDate();
    p.mobile = text();
    p.phone = text();
    p.fax = text();
    p.email = text();
    p.address = text();
    p.pobox = text();
    p.city = text();
    p.sex = int(number());
    p.nationalityId = number();
    p.comments = text();
    p.title = int(number());
    p.diseases = text();
    p.insuranceNumber = text();
    p.state = text();
    p.employer = text();
    p.occupation = text();
    p.employerPhone = text();
    p.employerAddress = text();
    p.employerPobox = text();
    p.employerCity = text();
    p.image = text();
    p.status = int(number());
    p.created = q.value(c++).toDate();
    p.modified = q.value(c++).toDate();
    p.doctorName = text();
    p.insuranceName = text();
    p.nationalityName = text();
    p.version = q.value(c++).toLongLong();
    return p;
}

QList<PatientListRow> PatientStore::listRows(
    const PatientListFilter& filter, const QString& extra, QVariantList params, int offset, int limit) const
{
    // Without a patient id, "patientId > 0" keeps every patient with a positive id.
    QString where
        = filter.patientId > 0 ? QStringLiteral(" WHERE P.patientId = ?") : QStringLiteral(" WHERE P.patientId > ?");
    QVariantList values {filter.patientId > 0 ? filter.patientId : 0};
    if (filter.doctorId > 0) {
        where += QStringLiteral(" AND P.patient_doctor = ?");
        values << filter.doctorId;
    }
    if (filter.insuranceId > 0) {
        where += QStringLiteral(" AND I.insId = ?");
        values << filter.insuranceId;
    }
    // The value order must follow the placeholders: the id, then doctor and company if set, then
    // the caller's extra parameters, then LIMIT and OFFSET.
    values << params << limit << offset;
    QSqlQuery q = sql::exec(m_db,
        listColumns + where + extra + QStringLiteral(" ORDER BY P.patient_regno, P.patientId LIMIT ? OFFSET ?"),
        values);
    QList<PatientListRow> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
            q.value(8).toString()});
    }
    return rows;
}

QList<PatientListRow> PatientStore::list(const PatientListFilter& filter, int offset, int limit) const
{
    return listRows(filter, {}, {}, offset, limit);
}

QList<PatientListRow> PatientStore::listAfter(
    const PatientListFilter& filter, const QString& fileNumber, qint64 id, int limit) const
{
    // Continues after the last shown row by the same (file number, id) key that orders the list,
    // so the offset stays 0.
    return listRows(filter, QStringLiteral(" AND (P.patient_regno, P.patientId) > (?, ?)"), {fileNumber, id}, 0, limit);
}

} // namespace halvern

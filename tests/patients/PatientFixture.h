/*
 * Inline helpers for the patient tests. They add a doctor, add an insurance company under a chosen
 * id, and replace the setup row that fixes the file-number scheme. They also build a Patient with
 * fixed defaults and store it through PatientStore under the manual file-number plan.
 */
#pragma once

#include "data/Sql.h"
#include "patients/PatientStore.h"

#include <QSqlDatabase>

// Rows the patient tests build on: doctors, companies and a typical patient.
namespace halvern::test {

// The database assigns the new id; sql::insert returns it, read from the empId column.
inline qint64 addDoctor(const QSqlDatabase& db, const QString& first, const QString& last = QStringLiteral("Karim"),
    const QString& designation = QStringLiteral("D"))
{
    return sql::insert(db,
        QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_sex,"
                       " emp_nationality, emp_status, emp_dept) VALUES (?, ?, ?, 4, 203, 1, 1)"),
        {first, last, designation}, QStringLiteral("empId"));
}

// The caller chooses the id, and it is returned unchanged for chaining.
inline qint64 addCompany(const QSqlDatabase& db, qint64 id, const QString& name)
{
    sql::exec(db,
        QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country, ins_company_status)"
                       " VALUES (?, ?, 203, 1)"),
        {id, name});
    return id;
}

inline void setScheme(const QSqlDatabase& db, int scheme, const QString& prefix = {})
{
    // Clearing the table first leaves exactly one setup row.
    sql::exec(db, QStringLiteral("DELETE FROM setup"));
    sql::exec(db,
        QStringLiteral("INSERT INTO setup (setup_clinic, setup_patient_file_no, setup_patient_file_prefix)"
                       " VALUES ('Test Clinic', ?, ?)"),
        {scheme, prefix});
}

inline Patient patient(
    const QString& first, const QString& last, qint64 doctor, const QString& mobile = QStringLiteral("0501234567"))
{
    Patient p;
    p.firstName = first;
    p.lastName = last;
    // A file number of "0" is what the manual scheme treats as "use the id".
    p.fileNumber = QStringLiteral("0");
    p.doctorId = doctor;
    p.dateOfBirth = QDate(1980, 5, 17);
    p.mobile = mobile;
    p.sex = 1;
    p.title = 1;
    p.nationalityId = 203;
    return p;
}

// Adds a patient as Save does in the manual scheme ("0" makes the file number the id); 0 when refused.
inline qint64 addPatient(const QSqlDatabase& db, Patient p)
{
    FileNumberPlan manual;
    manual.scheme = FileNumberPlan::Manual;
    // Returns the id held in the local copy after a written insert, and 0 for any other outcome.
    return PatientStore(db).insert(p, manual) == PatientWrite::Written ? p.id : 0;
}

} // namespace halvern::test

/*
 * Seeds a test database with time slots, employees, patients and appointments by writing rows
 * straight into the tables through the sql helpers, and counts the stored appointments. Tests call
 * addSlots and the person helpers before addAppointment, because an appointment refers to slot,
 * employee and patient ids that those calls create.
 */
#pragma once

#include "data/Sql.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace halvern::test {

// Rows the appointment tests build on, written straight into the tables.

// Slots 1..count from 9:00, a quarter of an hour apart.
inline void addSlots(const QSqlDatabase& db, int count)
{
    for (int i = 0; i < count; ++i) {
        // Slot i+1 starts 15*i minutes after 9:00. For i = 4 that is 600 minutes, stored as
        // "10:00". The minutes are padded to two digits and the hour is not, so the first slot
        // reads "9:00".
        const int minutes = 9 * 60 + 15 * i;
        sql::exec(db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"),
            {i + 1, QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))});
    }
}

// Seed specialities: 1 General Practice, 2 Dentistry, 8 Cardiology ...; 0 stands for none.
inline qint64 addEmployee(const QSqlDatabase& db, const QString& first, const QString& last, int dept = 2,
    const QString& designation = QStringLiteral("D"), int status = 1)
{
    // Birth, joining, created and modified dates all take today's date. Only the names,
    // designation, status and department vary; every other column gets the same fixed filler.
    const QDate today = QDate::currentDate();
    // Returns the generated empId, which callers keep to refer to the employee.
    return sql::insert(db,
        QStringLiteral(
            "INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname, emp_designation,"
            " emp_degree, emp_dob, emp_doj, emp_salary, emp_housing, emp_transport, emp_total, emp_sex,"
            " emp_nationality, emp_phoneno, emp_mobileno, emp_fax, emp_email, emp_address, emp_pobox, emp_city,"
            " emp_status, emp_flag, emp_dept, emp_date_created, emp_date_modified)"
            " VALUES ('', '', ?, ?, ?, 'MBBS', ?, ?, 0, 0, 0, 0, 4, 203, '', '', '', '', '', '', '', ?, 0, ?, ?, ?)"),
        {first, last, designation, today, today, status, dept, today, today}, QStringLiteral("empId"));
}

inline qint64 addPatient(const QSqlDatabase& db, qint64 id, const QString& first, const QString& last,
    const QString& mobile = QStringLiteral("0501234567"), int status = 1)
{
    const QDate today = QDate::currentDate();
    // The caller gives the patient id, and the registration number is derived from it, so patient
    // 3 gets "1003".
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno, "
            "patient_doctor,"
            " patient_insurance, patient_mobileno, patient_status, patient_date_created, patient_date_modified)"
            " VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"),
        {id, first, last, QString::number(1000 + id), mobile, status, today, today});
    // Returns the id it was given, since this insert does not generate one.
    return id;
}

inline qint64 addAppointment(
    const QSqlDatabase& db, qint64 patient, qint64 doctor, int from, int to, const QDate& date, int status = 1)
{
    // from and to are slot ids, not times. The appointment date also fills the created and
    // modified dates, and the generated appId is returned.
    return sql::insert(db,
        QStringLiteral(
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status,"
            " app_date_created, app_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {patient, doctor, from, to, date, status, date, date}, QStringLiteral("appId"));
}

inline int appointmentCount(const QSqlDatabase& db)
{
    // Counts every appointment, whatever its status.
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM APPOINTMENTS")).toInt();
}

} // namespace halvern::test

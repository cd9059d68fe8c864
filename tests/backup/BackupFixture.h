#pragma once

#include "TestDatabase.h"

#include "data/Schema.h"
#include "data/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

// What the backup tests share: a clinic with rows of every kind of value, a dump of every clinic
// table that reads the same on both engines, and file helpers.
namespace halvern::test {

using ClinicDump = QMap<QString, QStringList>;

// One value as text, the same whichever engine holds it.
inline QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Every row of every clinic table, columns in the table's order, rows sorted.
inline ClinicDump dumpClinic(const QSqlDatabase& db)
{
    ClinicDump dump;
    for (const QString& table : Schema::tableNames()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            qFatal("dump of %s failed: %s", qPrintable(table), qPrintable(q.lastError().text()));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << valueText(q.value(i));
            rows << cells.join(QStringLiteral(" | "));
        }
        rows.sort();
        dump.insert(table, rows);
    }
    return dump;
}

inline int rowCount(const QSqlDatabase& db, const QString& table)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// A small clinic with every kind of value: text with apostrophes and other scripts, dates, a
// time of visit, money, real numbers, NULLs, a two-column key.
inline void fillSample(const QSqlDatabase& db, const QString& tag = QStringLiteral("A"))
{
    const QDate day(2024, 2, 29);
    sql::exec(db,
        "INSERT INTO setup (setup_clinic, setup_email, setup_status, clinic_start_time, clinic_end_time,"
        " consultation_time, setup_date, setup_patient_file_no, setup_patient_file_prefix)"
        " VALUES (?, ?, 1, '08:00', '20:00', '15', ?, 1, 'AN')",
        {QStringLiteral("Al Noor's Clinic ") + tag, QStringLiteral("info@alnoor.example"), day});
    sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (1, '8:00'), (2, '8:15')");
    sql::exec(db,
        "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_dob, emp_salary,"
        " emp_sex, emp_status, emp_dept) VALUES (?, ?, 'D', ?, ?, 2, 1, 3)",
        {QStringLiteral("Mariam"), QStringLiteral("Al-Hāshimi"), QDate(1980, 5, 17), qint64(125000000)});
    sql::exec(db,
        "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno,"
        " patient_doctor, patient_insurance, patient_dob, patient_comments, patient_status)"
        " VALUES (1, ?, ?, 'AN1', 2, 0, ?, ?, 1), (2, ?, NULL, 'AN2', 2, 0, NULL, '', 1)",
        {QStringLiteral("O'Brien"), QStringLiteral("Seán ") + tag, QDate(2001, 1, 31),
            QStringLiteral("allergic to \"penicillin\"; 50% dose"), QStringLiteral("Ахмед")});
    sql::exec(db,
        "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
        " VALUES (1, 2, 1, 2, ?, 1)",
        {day});
    sql::exec(db,
        "INSERT INTO rx (rx_patient, rx_doctor, rx_complaints, rx_visited_time, rx_date_created)"
        " VALUES (1, 2, ?, ?, ?)",
        {QStringLiteral("cough"), QDateTime(day, QTime(9, 30, 5)), day});
    sql::exec(db,
        "INSERT INTO rxphotos (patientId, photonum, photo_dt, photopath, notes) VALUES (1, 1, ?, 'a.jpg', NULL),"
        " (1, 2, ?, 'b.jpg', 'second')",
        {day, day});
    sql::exec(db,
        "INSERT INTO TREATMENTS (treat_code, treat_name, treat_price, treat_parentId, treat_status)"
        " VALUES ('T1', 'Consultation', 1500000, 0, 1)");
    sql::exec(db, "INSERT INTO ins_price (treat_code, ins_compid, price, ins_status) VALUES (1, 0, 1250000, 1)");
    sql::exec(db,
        "INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_fees, inv_discount, inv_charge,"
        " inv_paid, inv_balance, inv_status, inv_date) VALUES (?, 1, 2, 1500000, 12.5, 1312500, 1000000,"
        " 312500, 2, ?)",
        {QStringLiteral("INV-") + tag, day});
    sql::exec(
        db, "INSERT INTO EXPENSE_CATEGORY (exp_code, exp_name, exp_parentid, exp_status) VALUES ('1', 'Rent', 0, 1)");
    sql::exec(db,
        "INSERT INTO EXPENSES (exp_category, exp_details, exp_quantity, exp_price, exp_total, exp_date)"
        " VALUES (1, 'Office rent', 0.75, 40000000, 30000000, ?)",
        {day});
    // A deleted row: counters must continue after it.
    sql::exec(db, "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status) VALUES ('N', 'Nurse', 1)");
    sql::exec(db, "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status) VALUES ('X', 'Temporary', 1)");
    sql::exec(db, "DELETE FROM DESIGNATIONS WHERE desig_code = 'X'");
}

// Changes made after a backup, which a restore has to undo.
inline void changeSample(const QSqlDatabase& db)
{
    sql::exec(db, "UPDATE PATIENT_DETAILS SET patient_firstname = 'Changed' WHERE patientId = 1");
    sql::exec(db, "DELETE FROM INVOICES");
    sql::exec(db, "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname) VALUES (3, 'After backup')");
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Files and folders below `dir` (working folders left behind would show here).
inline QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace halvern::test

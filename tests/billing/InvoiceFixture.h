/*
 * Builds the invoice tests' clinic in one call to add, which returns the ids it made; draft then
 * turns those ids into an invoice draft. add inserts employees and patients with raw SQL but
 * treatments, the insurer and Axa prices through the stores. It fills dentistry by asking
 * InvoiceStore for Dentistry's offered treatments, so that list follows the store's order. Patient
 * ids are fixed at 1 to 3, while the other ids come from the inserts.
 */
#pragma once

#include "billing/InsurancePriceStore.h"
#include "billing/InsuranceStore.h"
#include "billing/InvoiceStore.h"
#include "data/Money.h"
#include "data/Sql.h"
#include "treatments/TreatmentStore.h"

#include <QDate>
#include <QSqlDatabase>

namespace halvern::test {

// A small clinic for the invoice tests: two active doctors and one who left, a
// receptionist, three patients (one insured with Axa, one with an apostrophe in
// her name, one whose name holds LIKE's wildcards), Dentistry with eleven
// treatments priced by the clinic and some of them by Axa, and Cardiology with one.
struct InvoiceClinic {
    qint64 karim = 0, lewis = 0, gone = 0, nora = 0; // employees
    // Patients are inserted under these ids rather than given ids by the database, so the ids must
    // be free.
    qint64 smith = 1, obrien = 2, wild = 3; // patients
    qint64 axa = 0;
    qint64 scaling = 0, filling = 0, whitening = 0, echo = 0;
    QList<qint64> dentistry; // all Dentistry treatments, by name
    static constexpr qint64 dentistryId = 2, cardiologyId = 8;

    static qint64 employee(
        const QSqlDatabase& db, const QString& first, const QString& last, const QString& code, int dept, int status)
    {
        // Created and modified dates carry the run's date, so they differ from run to run.
        const QDate today = QDate::currentDate();
        return sql::insert(db,
            QStringLiteral(
                "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_sex, emp_nationality,"
                " emp_status, emp_flag, emp_dept, emp_date_created, emp_date_modified)"
                " VALUES (?, ?, ?, 1, 203, ?, 0, ?, ?, ?)"),
            {first, last, code, status, dept, today, today}, QStringLiteral("empId"));
    }

    static void patient(const QSqlDatabase& db, qint64 id, const QString& first, const QString& last,
        const QString& mobile, const QString& regno, qint64 insurance, const QString& insuranceNo)
    {
        const QDate today = QDate::currentDate();
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno,"
                           " patient_insurance, patient_mobileno, patient_insurance_no, patient_title, patient_status,"
                           " patient_date_created, patient_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?)"),
            {id, first, last, regno, insurance, mobile, insuranceNo, today, today});
    }

    static qint64 treatment(
        const QSqlDatabase& db, const QString& name, const char* price, qint64 dept, const QString& speciality)
    {
        return TreatmentStore(db).insert({std::nullopt, name, Money::parse(QLatin1String(price)), dept, speciality});
    }

    static InvoiceClinic add(const QSqlDatabase& db)
    {
        InvoiceClinic c;
        c.karim = employee(db, "Ahmed", "Karim", "D", dentistryId, 1);
        c.lewis = employee(db, "Sara", "Lewis", "D", cardiologyId, 1);
        // Status 0 marks the doctor who left, against 1 for the two active ones.
        c.gone = employee(db, "Old", "Doctor", "D", dentistryId, 0);
        // The receptionist is filed under department 0 rather than a speciality.
        c.nora = employee(db, "Nora", "Hale", "R", 0, 1);
        InsuranceCompany axa;
        axa.name = "Axa";
        axa.countryId = 203;
        c.axa = InsuranceStore(db).insert(axa);
        patient(db, c.smith, "John", "Smith", "0501112222", "F-0001", c.axa, "AXA-77");
        // Insurance 0 with an empty number: this patient is not insured.
        patient(db, c.obrien, "Mary", "O'Brien", "0503334444", "F-0002", 0, "");
        patient(db, c.wild, "Ann", "50%_off", "0505556666", "F-0003", 0, "");
        c.scaling = treatment(db, "Scaling", "100", dentistryId, "Dentistry");
        c.filling = treatment(db, "Filling", "200.10", dentistryId, "Dentistry");
        c.whitening = treatment(db, "Whitening", "0.20", dentistryId, "Dentistry");
        // Three named plus eight extra treatments give Dentistry eleven in all.
        for (int i = 1; i <= 8; ++i)
            treatment(db, QStringLiteral("Extra %1").arg(i), "1", dentistryId, "Dentistry");
        c.echo = treatment(db, "Echo", "300", cardiologyId, "Cardiology");
        // This is read back after all the inserts, so dentistry holds all eleven ids in the order
        // offeredTreatments returns.
        for (const OfferedTreatment& t : InvoiceStore(db).offeredTreatments(0, dentistryId))
            c.dentistry << t.id;
        InsurancePriceStore prices(db);
        // Only Scaling and Filling get Axa prices (120 and 180.55, against the clinic's 100 and
        // 200.10).
        prices.insert(c.scaling, c.axa, Money::fromUnits(120));
        prices.insert(c.filling, c.axa, *Money::parse(QStringLiteral("180.55")));
        return c;
    }

    // A draft for patient Smith with doctor Karim, paid in full in cash.
    InvoiceDraft draft(QList<qint64> treatments, const char* fee, qint64 insurance = 0) const
    {
        InvoiceDraft d;
        d.patientId = smith;
        d.doctorId = karim;
        d.deptId = dentistryId;
        d.insuranceId = insurance;
        d.insuranceNo = insurance ? QStringLiteral("AXA-77") : QString();
        d.treatmentIds = treatments;
        // The fee must be a valid amount because its parse result is dereferenced; paid equals
        // fee, so no balance is left.
        d.fee = *Money::parse(QLatin1String(fee));
        d.paid = d.fee;
        d.paymentModeId = 1;
        d.madeById = nora;
        // A fixed date makes each draft the same on every run.
        d.date = QDate(2026, 12, 5);
        d.notes = QStringLiteral("Thank You!");
        return d;
    }
};

} // namespace halvern::test

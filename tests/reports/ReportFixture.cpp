/*
 * Seeds a test database with a small clinic: setup details, three employees, two insurance
 * companies, three patients, treatments with insurer prices, invoices with line items, time slots,
 * appointments, prescriptions, diseases, and expense categories with expenses. Each row is bound
 * to a fixed INSERT through sql::exec, with unused columns filled by literals and the audit dates
 * set to today. fillClinic inserts everything in order, and later rows refer to earlier ones by
 * numeric id, so the insertion order matters. Invoice, appointment, prescription and expense dates
 * are fixed calendar dates, while audit dates follow the current date.
 */
#include "ReportFixture.h"

#include "data/Money.h"
#include "data/Sql.h"

#include <QDateTime>

namespace halvern::test {

namespace {

// Converts a unit amount through Money into the variant bound to money columns, e.g. money(12.5)
// for the gloves price; fees, charges, paid amounts, balances and prices all use it.
QVariant money(double units) { return Money::fromDouble(units).toVariant(); }

void addEmployee(const QSqlDatabase& db, const QString& first, const QString& last, const QString& designation,
    int dept, int title, const QString& degree)
{
    // Today fills the date of birth, the joining date and both audit dates, so these values change
    // from run to run.
    const QDate today = QDate::currentDate();
    // Values bind in placeholder order; login, password and contact fields are empty strings and
    // the salary fields are zero.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname, emp_designation,"
            " emp_degree, emp_dob, emp_doj, emp_salary, emp_housing, emp_transport, emp_total, emp_sex,"
            " emp_nationality, emp_phoneno, emp_mobileno, emp_fax, emp_email, emp_address, emp_pobox, emp_city,"
            " emp_status, emp_flag, emp_dept, emp_date_created, emp_date_modified)"
            " VALUES ('', '', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 203, '', '', '', '', '', '', '', 1, 0, ?, ?, ?)"),
        {first, last, designation, degree, today, today, title, dept, today, today});
}

void addPatient(const QSqlDatabase& db, int id, const QString& first, const QString& last, const QString& regno,
    int doctor, int insurance, const QString& insuranceNo, const QString& diseases, int sex, int title)
{
    const QDate today = QDate::currentDate();
    // Date of birth comes from id as year 1980+id, month id, day 10+id, e.g. id 3 gives
    // 1983-03-13, so id must stay within 1..12 for a valid date; the mobile number ends with the
    // id, e.g. 0501234561 for id 1.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno,"
            " patient_doctor, patient_insurance, patient_dob, patient_mobileno, patient_phoneno, patient_fax,"
            " patient_email, patient_address, patient_pobox, patient_city, patient_sex, patient_nationality,"
            " patient_comments, patient_title, patient_disease, patient_insurance_no, patient_referby,"
            " patient_employer, patient_occupation, patient_emp_phone, patient_emp_address, patient_emp_pobox,"
            " patient_emp_city, patient_image, patient_status, patient_date_created, patient_date_modified)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '0', '', 'Villa 12, Al Wasl Road', '', 'Dubai', ?, 203,"
            " 'Vitamin D', ?, ?, ?, '', 'Emirates Post', 'Clerk', '', '', '', '', '', 1, ?, ?)"),
        {id, first, last, regno, doctor, insurance, QDate(1980 + id, id, 10 + id),
            QStringLiteral("050123456%1").arg(id), sex, title, diseases, insuranceNo, today, today});
}

} // namespace

// Unlike the two helpers above, this sits outside the anonymous namespace; the balance is computed
// as charge minus paid, and an insurance of zero stores "0" as the insurance number, otherwise
// INS-<patient>, e.g. INS-3 for patient 3.
void addInvoice(const QSqlDatabase& db, const QString& number, const QDate& date, int patient, int doctor,
    int insurance, double fees, double discount, double charge, double paid, int mode, int status)
{
    const QDate today = QDate::currentDate();
    // Treatments are the literal '|1|' and the premium is NULL; only the listed values vary per
    // call.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance, inv_insurance_no,"
            " inv_fees, inv_discount, inv_charge, inv_paid, inv_balance, inv_ins_premium, inv_spare15,"
            " inv_payment_type, inv_status, inv_record_state, inv_madeby, inv_date, inv_notes, inv_date_created,"
            " inv_date_modified) VALUES (?, ?, ?, '|1|', ?, ?, ?, ?, ?, ?, ?, NULL, 0, ?, ?, 1, 1, ?, 'Thank You!', ?, "
            "?)"),
        {number, patient, doctor, insurance, insurance ? QStringLiteral("INS-%1").arg(patient) : QStringLiteral("0"),
            money(fees), discount, money(charge), money(paid), money(charge - paid), mode, status, date, today, today});
}

// Expects the tables to exist already; explicit ids such as patientId and insId are inserted, and
// later rows cross-reference them.
void fillClinic(const QSqlDatabase& db)
{
    const QDate today = QDate::currentDate();
    // A single setup row with status 1 holds the clinic details, and the clinic name doubles as
    // the admin name.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO setup (setup_clinic, setup_admin_name, setup_email, setup_phone, setup_city, setup_country,"
            " setup_address, setup_pobox, setup_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        {QStringLiteral("Halvern Test Clinic"), QStringLiteral("Halvern Test Clinic"),
            QStringLiteral("desk@clinic.example"), QStringLiteral("04 555 0100"), QStringLiteral("Dubai"),
            QStringLiteral("United Arab Emirates"), QStringLiteral("12 Creek Road"), QStringLiteral("4411")});

    // Employee 1 is the seeded administrator.
    addEmployee(db, QStringLiteral("Ahmed"), QStringLiteral("Karim"), QStringLiteral("D"), 4, 4, QStringLiteral("MD"));
    // These rows follow employee 1 in insertion order; the rows below use 2 and 3 as doctors and 4
    // as the expense maker.
    addEmployee(db, QStringLiteral("Sara"), QStringLiteral("Lewis"), QStringLiteral("D"), 2, 3, QStringLiteral("DDS"));
    addEmployee(db, QStringLiteral("Nora"), QStringLiteral("Hale"), QStringLiteral("SA"), 0, 2, QString());

    // Insurance companies get explicit ids 1 and 2, which patients, invoices and ins_price refer
    // to; each phone number ends with the id, e.g. 04 600 001.
    for (const auto& [id, name] : {std::pair {1, "Daman"}, std::pair {2, "Axa"}}) {
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_contact_person, ins_phoneno, ins_mobileno, "
                "ins_fax,"
                " ins_email, ins_url, ins_city, ins_country, ins_address, ins_pobox, ins_notes, ins_company_status,"
                " ins_date_created, ins_date_modified) VALUES (?, ?, 'Desk', ?, '', '', '', '', 'Dubai', 203, '', '', "
                "'', 1, ?, ?)"),
            {id, QString::fromLatin1(name), QStringLiteral("04 600 00%1").arg(id), today, today});
    }

    // Patient 1 is insured with company 1 under DM-1001 and is assigned doctor 2.
    addPatient(db, 1, QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("P001"), 2, 1,
        QStringLiteral("DM-1001"), QString(), 1, 1);
    // Patient 2 has insurance 0, which matches no inserted company, and a disease list of "3,".
    addPatient(db, 2, QStringLiteral("Mary"), QStringLiteral("Jones"), QStringLiteral("P002"), 3, 0,
        QStringLiteral("0"), QStringLiteral("3,"), 2, 2);
    // The apostrophe in O'Brien travels as a bound value, so the SQL text needs no escaping.
    addPatient(db, 3, QStringLiteral("Liam"), QStringLiteral("O'Brien"), QStringLiteral("P003"), 2, 2,
        QStringLiteral("AX-77"), QStringLiteral("1,2,"), 1, 1);

    // treat_code is bound as NULL, leaving the code to the database; ins_price below refers to
    // codes 1 and 2, so reordering these inserts changes which treatment each insurer price
    // applies to.
    const QString treatment = QStringLiteral(
        "INSERT INTO TREATMENTS (treat_code, treat_name, treat_price, treat_parentId, treat_status, treat_ins,"
        " treat_date_created, treat_date_modified, treat_spec) VALUES (NULL, ?, ?, ?, 1, 1, ?, ?, ?)");
    sql::exec(
        db, treatment, {QStringLiteral("Consultation"), money(150), 4, today, today, QStringLiteral("Dermatology")});
    sql::exec(db, treatment, {QStringLiteral("Filling"), money(200), 2, today, today, QStringLiteral("Dentistry")});
    sql::exec(db, treatment, {QStringLiteral("Cleaning"), money(120), 2, today, today, QStringLiteral("Dentistry")});

    // Insurer-specific prices: company 1 has 130 for code 1 and 180 for code 2, and company 2 has
    // 190 for code 2.
    const QString price
        = QStringLiteral("INSERT INTO ins_price (treat_code, ins_compid, price, ins_status) VALUES (?, ?, ?, 1)");
    sql::exec(db, price, {1, 1, money(130)});
    sql::exec(db, price, {2, 1, money(180)});
    sql::exec(db, price, {2, 2, money(190)});

    // INV00001 is fully paid: a charge of 150 minus 150 paid leaves a balance of 0.
    addInvoice(db, QStringLiteral("INV00001"), QDate(2026, 12, 1), 1, 2, 1, 150, 0, 150, 150, 1, 1);
    // INV00002 charges 288, which is the fees of 320 less 10 percent, and with 100 paid it leaves
    // a balance of 188.
    addInvoice(db, QStringLiteral("INV00002"), QDate(2026, 12, 2), 2, 3, 0, 320, 10, 288, 100, 2, 2);
    // INV00003 is unpaid, so its balance equals its charge of 190.
    addInvoice(db, QStringLiteral("INV00003"), QDate(2026, 12, 15), 3, 2, 2, 190, 0, 190, 0, 1, 3);
    // INV00004 is dated in November and pays 250 against a charge of 200, giving a balance of -50.
    addInvoice(db, QStringLiteral("INV00004"), QDate(2026, 11, 30), 1, 3, 0, 200, 0, 200, 250, 1, 4);
    // Line items for invoice id 2: Filling at 200 plus Cleaning at 120 add up to its fees of 320,
    // and the other seven slots are blank with price 0.
    sql::exec(db,
        QStringLiteral("INSERT INTO INV_TREATMENTS (treat_invId, treat_name1, treat_price1, treat_name2, treat_price2,"
                       " treat_name3, treat_price3, treat_name4, treat_price4, treat_name5, treat_price5, treat_name6, "
                       "treat_price6,"
                       " treat_name7, treat_price7, treat_name8, treat_price8, treat_name9, treat_price9)"
                       " VALUES (2, 'Filling', ?, 'Cleaning', ?, '', 0, '', 0, '', 0, '', 0, '', 0, '', 0, '', 0)"),
        {money(200), money(120)});

    // Slot ids 1..6 map to these times in half-hour steps, and the appointments below refer to
    // them by id.
    const char* const slots[] = {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"};
    for (int i = 0; i < 6; ++i)
        sql::exec(db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"),
            {i + 1, QString::fromLatin1(slots[i])});
    const QString app = QStringLiteral(
        "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status,"
        " app_date_created, app_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // app_time_from and app_time_to are timing ids, so 3 to 5 spans 10:00 to 11:00.
    sql::exec(db, app, {1, 2, 3, 5, QDate(2026, 12, 5), 1, today, today});
    sql::exec(db, app, {3, 2, 1, 2, QDate(2026, 12, 5), 4, today, today});
    sql::exec(db, app, {2, 3, 2, 3, QDate(2026, 12, 5), 3, today, today});
    // Three appointments share 2026-12-05 and this one falls on the 6th.
    sql::exec(db, app, {1, 3, 1, 2, QDate(2026, 12, 6), 1, today, today});

    // Results and treats are empty strings and rx_disease is 0 in every prescription row.
    const QString rx = QStringLiteral(
        "INSERT INTO rx (rx_patient, rx_doctor, rx_complaints, rx_tests, rx_results, rx_treats, rx_pres,"
        " rx_diagnosis, rx_disease, rx_visited_time, rx_date_created, rx_date_modified)"
        " VALUES (?, ?, ?, ?, '', '', ?, ?, 0, ?, ?, ?)");
    sql::exec(db, rx,
        {1, 2, QStringLiteral("Itching rash"), QStringLiteral("Skin scraping"), QStringLiteral("Cream twice daily"),
            QStringLiteral("Contact dermatitis"), QDateTime(QDate(2026, 12, 1), QTime(9, 30)), today, today});
    // Patient 1's follow-up leaves tests and prescription as default-constructed QString values.
    sql::exec(db, rx,
        {1, 2, QStringLiteral("Follow-up"), QString(), QString(), QStringLiteral("Healing well"),
            QDateTime(QDate(2026, 12, 10), QTime(11, 0)), today, today});
    sql::exec(db, rx,
        {2, 3, QStringLiteral("Tooth ache"), QStringLiteral("X-ray"), QStringLiteral("Painkiller"),
            QStringLiteral("Caries"), QDateTime(QDate(2026, 12, 2), QTime(10, 0)), today, today});

    const QString disease = QStringLiteral(
        "INSERT INTO DISEASES (disease_code, disease_name, disease_parentId, disease_status, disease_date_created,"
        " disease_date_modified) VALUES (?, ?, 0, 1, ?, ?)");
    // Disease codes are bound as doubles.
    sql::exec(db, disease, {493.0, QStringLiteral("Asthma"), today, today});
    sql::exec(db, disease, {250.0, QStringLiteral("Diabetes"), today, today});
    sql::exec(db, disease, {401.0, QStringLiteral("Hypertension"), today, today});

    const QString category
        = QStringLiteral("INSERT INTO EXPENSE_CATEGORY (exp_name, exp_parentid, exp_status) VALUES (?, ?, ?)");
    sql::exec(db, category, {QStringLiteral("Rent"), 0, 1});
    sql::exec(db, category, {QStringLiteral("Supplies"), 0, 1});
    // Gloves has parent 2, matching Supplies' place as the second category inserted.
    sql::exec(db, category, {QStringLiteral("Gloves"), 2, 1});
    // Old things is the only category inserted with status 0.
    sql::exec(db, category, {QStringLiteral("Old things"), 0, 0});

    // exp_madeby is fixed to 4 for every expense.
    const QString expense = QStringLiteral(
        "INSERT INTO EXPENSES (exp_category, exp_details, exp_quantity, exp_price, exp_total, exp_payment_type,"
        " exp_date, exp_madeby, exp_status, exp_supplier, exp_date_created, exp_date_modified)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, 4, ?, ?, ?, ?)");
    sql::exec(db, expense,
        {1, QStringLiteral("December rent"), 1.0, money(5000), money(5000), 3, QDate(2026, 12, 1), 1,
            QStringLiteral("Creek Estates"), today, today});
    // Totals equal quantity times price: 10 x 12.5 = 125 here and 8 x 12.5 = 100 below.
    sql::exec(db, expense,
        {3, QStringLiteral("Gloves box"), 10.0, money(12.5), money(125), 1, QDate(2026, 12, 3), 2,
            QStringLiteral("MedSupply"), today, today});
    // Same category and supplier as the December gloves purchase, but dated 2026-11-20.
    sql::exec(db, expense,
        {3, QStringLiteral("Gloves box"), 8.0, money(12.5), money(100), 1, QDate(2026, 11, 20), 1,
            QStringLiteral("MedSupply"), today, today});
}

} // namespace halvern::test

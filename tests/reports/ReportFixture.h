#pragma once

#include <QDate>
#include <QSqlDatabase>

namespace halvern::test {

// A small clinic for report tests: two doctors and a staff member beside the seeded
// administrator, three patients, two insurance companies, three treatments with
// insurance prices, four invoices (one with an advance payment), a day of
// appointments, medical records, diseases, expense categories (one out of use) and
// three expenses. Ids are fixed: doctors 2 (Ahmed Karim, Dermatology) and 3 (Sara
// Lewis, Dentistry), staff 4 (Nora Hale); patients 1 John Smith, 2 Mary Jones,
// 3 Liam O'Brien; companies 1 Daman, 2 Axa; invoices INV00001..INV00004, invId 1..4.
void fillClinic(const QSqlDatabase& db);

// One invoice, money in whole units; the balance is charge - paid.
void addInvoice(const QSqlDatabase& db, const QString& number, const QDate& date, int patient, int doctor,
    int insurance, double fees, double discount, double charge, double paid, int mode, int status);

} // namespace halvern::test

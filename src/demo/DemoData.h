#pragma once

#include "core/DataFolder.h"

#include <QSqlDatabase>

namespace halvern {

// Fills a new clinic database with a believable clinic, so a newcomer opens a
// living program: "Al Noor Family Clinic" in Dubai with its doctors and staff,
// accounts, diseases, treatments, insurance companies and their prices, some
// eight hundred patients, two years of appointments with the invoices of those
// kept (a growing practice: the earlier year about breaks even, the last one
// earns), the coming four weeks booked, medical records, photos and expenses.
// The same rows come out on every run (a fixed seed; dates are counted from
// today). Writes through the subsystems' stores where they exist and through
// the data layer elsewhere.
class DemoData {
public:
    // Throws DbError when the database already holds a clinic's data (a setup row
    // or a patient) or when a statement fails. The accounts "admin" and
    // "reception" get the login screen's default password from the settings.
    static void fill(QSqlDatabase db, const DataFolder& folder);
};

} // namespace halvern

/*
 * Adds a fixed price catalogue to a test database and returns the new ids. The two static helpers
 * can be used on their own. add files a Women's Health department under id 20, then four
 * treatments at 100 units across three departments and two insurance companies, all through the
 * product's own stores.
 */
#pragma once

#include "billing/InsuranceStore.h"
#include "data/Money.h"
#include "data/Sql.h"
#include "treatments/TreatmentStore.h"

#include <QSqlDatabase>

namespace halvern::test {

// Two specialities' treatments and two insurance companies, names with
// apostrophes among them, for the price-list tests.
struct BillingCatalogue {
    qint64 scaling, checkup, echo, smear;
    qint64 axa, stJohns;

    static qint64 treatment(const QSqlDatabase& db, const QString& name, qint64 specialityId, const QString& specName)
    {
        return TreatmentStore(db).insert({std::nullopt, name, Money::fromUnits(100), specialityId, specName});
    }

    static qint64 company(const QSqlDatabase& db, const QString& name)
    {
        InsuranceCompany c;
        c.name = name;
        c.countryId = 203;
        return InsuranceStore(db).insert(c);
    }

    static BillingCatalogue add(const QSqlDatabase& db)
    {
        // Department 20 is added first because Smear is filed under it; departments 2 and 8 are
        // used as they stand.
        sql::exec(db, "INSERT INTO DEPARTMENTS (deptId, dept_name) VALUES (?, ?)", {20, "Women's Health"});
        BillingCatalogue c;
        c.scaling = treatment(db, "Scaling", 2, "Dentistry");
        c.checkup = treatment(db, "Child's check-up", 2, "Dentistry");
        c.echo = treatment(db, "Echo", 8, "Cardiology");
        c.smear = treatment(db, "Smear", 20, "Women's Health");
        c.axa = company(db, "Axa");
        c.stJohns = company(db, "St. John's");
        return c;
    }
};

} // namespace halvern::test

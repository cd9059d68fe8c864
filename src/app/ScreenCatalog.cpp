#include "app/ScreenCatalog.h"

#include "backup/FRM_BACK_UP.h"
#include "backup/FRM_RESTORE.h"
#include "billing/frm_Insprice.h"
#include "billing/frm_insurance.h"
#include "clinical/frm_diseases.h"
#include "core/ScreenKeys.h"
#include "setup/ClinicSetupScreen.h"
#include "staff/DesignationsScreen.h"
#include "staff/EmployeesScreen.h"
#include "treatments/frm_treatments.h"
#include "users/AccessRightsScreen.h"

namespace halvern {

namespace {

template <class S>
Screen* make(AppContext& ctx)
{
    return new S(ctx);
}

QStringList without(QStringList keys, const QStringList& kept)
{
    for (const QString& k : kept)
        keys.removeAll(k);
    return keys;
}

} // namespace

const QStringList& mainScreenKeys()
{
    static const QStringList keys = {keys::setup,   keys::employees,      keys::treatments, keys::insurances,
                                     keys::insurancePrices, keys::expenseCategories, keys::rights,
                                     keys::patients, keys::medicalRecords, keys::photos,     keys::planner,
                                     keys::invoices, keys::expenses};
    return keys;
}

QStringList mainScreensExcept(const QString& key) { return without(mainScreenKeys(), {key}); }

const QList<ScreenEntry>& screenCatalog()
{
    static const QList<ScreenEntry> entries = {
        {keys::setup, make<ClinicSetupScreen>, 1, mainScreensExcept(keys::setup)},
        {keys::employees, make<EmployeesScreen>, 1, mainScreensExcept(keys::employees)},
        {keys::rights, make<AccessRightsScreen>, 1,
         without(mainScreensExcept(keys::rights), {keys::invoices, keys::photos}) << keys::photoViewer},
        {keys::designations, make<DesignationsScreen>, 1, mainScreensExcept(keys::medicalRecords),
         ScreenWindow::Maximised},
        {keys::diseases, make<frm_diseases>, 1, {}, ScreenWindow::Maximised},
        {keys::treatments, make<frm_treatments>, 1, mainScreensExcept(keys::treatments)},
        {keys::insurances, make<frm_insurance>, 1, mainScreensExcept(keys::insurances)},
        {keys::insurancePrices, make<frm_Insprice>, 1, mainScreensExcept(keys::insurancePrices)},
        {keys::backup, make<FRM_BACK_UP>, 0, {}},
        {keys::restore, make<FRM_RESTORE>, 0, {}},
    };
    return entries;
}

const ScreenEntry* findScreen(const QString& key)
{
    for (const ScreenEntry& e : screenCatalog()) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

} // namespace halvern

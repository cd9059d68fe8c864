#include "app/ScreenCatalog.h"

#include "backup/FRM_BACK_UP.h"
#include "backup/FRM_RESTORE.h"
#include "billing/frm_Insprice.h"
#include "billing/frm_insurance.h"
#include "clinical/frm_diseases.h"
#include "core/ScreenKeys.h"
#include "setup/setup.h"
#include "staff/frm_designations.h"
#include "staff/frm_employees.h"
#include "treatments/frm_treatments.h"
#include "users/frmrights.h"

namespace halvern {

const QList<ScreenEntry>& screenCatalog()
{
    static const QList<ScreenEntry> entries = {
        {keys::setup, [](AppContext& c) -> Screen* { return new setup(c); }},
        {keys::employees, [](AppContext& c) -> Screen* { return new frm_employees(c); }},
        {keys::rights, [](AppContext& c) -> Screen* { return new frmrights(c); }},
        {keys::designations, [](AppContext& c) -> Screen* { return new frm_designations(c); }},
        {keys::diseases, [](AppContext& c) -> Screen* { return new frm_diseases(c); }},
        {keys::treatments, [](AppContext& c) -> Screen* { return new frm_treatments(c); }},
        {keys::insurances, [](AppContext& c) -> Screen* { return new frm_insurance(c); }},
        {keys::insurancePrices, [](AppContext& c) -> Screen* { return new frm_Insprice(c); }},
        {keys::backup, [](AppContext& c) -> Screen* { return new FRM_BACK_UP(c); }},
        {keys::restore, [](AppContext& c) -> Screen* { return new FRM_RESTORE(c); }},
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

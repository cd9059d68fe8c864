#include "app/ScreenCatalog.h"

#include "billing/frm_Insprice.h"
#include "billing/frm_insurance.h"
#include "clinical/frm_diseases.h"
#include "core/ScreenKeys.h"
#include "staff/frm_designations.h"
#include "treatments/frm_treatments.h"

namespace halvern {

const QList<ScreenEntry>& screenCatalog()
{
    static const QList<ScreenEntry> entries = {
        {keys::designations, [](AppContext& c) -> Screen* { return new frm_designations(c); }},
        {keys::diseases, [](AppContext& c) -> Screen* { return new frm_diseases(c); }},
        {keys::treatments, [](AppContext& c) -> Screen* { return new frm_treatments(c); }},
        {keys::insurances, [](AppContext& c) -> Screen* { return new frm_insurance(c); }},
        {keys::insurancePrices, [](AppContext& c) -> Screen* { return new frm_Insprice(c); }},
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

#include "app/ScreenCatalog.h"

#include "clinical/frm_diseases.h"
#include "core/ScreenKeys.h"
#include "staff/frm_designations.h"

namespace halvern {

const QList<ScreenEntry>& screenCatalog()
{
    static const QList<ScreenEntry> entries = {
        {keys::designations, [](AppContext& c) -> Screen* { return new frm_designations(c); }},
        {keys::diseases, [](AppContext& c) -> Screen* { return new frm_diseases(c); }},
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

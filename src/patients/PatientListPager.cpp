/*
 * Serves the patient grid page by page from a closure that remembers where the last page ended.
 * When a request's offset equals the rows already handed out, it asks for rows after the last
 * (file number, id); any other offset, such as 0 or a jump, falls back to a plain offset query.
 * For example, with pages of 100, offset 0 uses list(), and offset 100 then uses listAfter(). A
 * jump to offset 500 uses list() and moves the remembered position to 600.
 */
#include "patients/PatientListPager.h"

#include <memory>

namespace halvern {

GridRow patientListRow(const PatientListRow& r)
{
    return {r.id, {r.fileNumber, r.firstName, r.lastName, r.doctor, r.phone, r.mobile, r.city, r.insurance}};
}

RowPager patientListPager(const QSqlDatabase& db, const PatientListFilter& filter)
{
    struct Position {
        int rows = 0; // rows handed out so far
        QString fileNumber;
        qint64 id = 0;
    };
    // Held by a shared pointer so that every copy of the returned function shares one position.
    auto last = std::make_shared<Position>();
    return [store = PatientStore(db), filter, last](int offset, int limit) {
        const QList<PatientListRow> rows = offset > 0 && offset == last->rows
            ? store.listAfter(filter, last->fileNumber, last->id, limit)
            : store.list(filter, offset, limit);
        QList<GridRow> page;
        page.reserve(rows.size());
        for (const PatientListRow& r : rows)
            page.append(patientListRow(r));
        // An empty page leaves the position where it was.
        if (!rows.isEmpty()) {
            last->rows = offset + int(rows.size());
            last->fileNumber = rows.last().fileNumber;
            last->id = rows.last().id;
        }
        return page;
    };
}

} // namespace halvern

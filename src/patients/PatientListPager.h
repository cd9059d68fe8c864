#pragma once

#include "patients/PatientStore.h"
#include "ui/widgets/RecordTableModel.h"

namespace halvern {

// The patient list for the record grid, page by page in file-number order. Each
// page continues after the last row of the one before (keyset), so the hundredth
// page costs what the first does.
RowPager patientListPager(const QSqlDatabase& db, const PatientListFilter& filter);

// The grid's cells of one patient: "File ", "First Name", "Last Name", "Doctor",
// "Phone ", "Mobile ", "City", "Insurance".
GridRow patientListRow(const PatientListRow& row);

} // namespace halvern

#pragma once

#include "data/Sql.h"

#include <QString>

namespace halvern {

class Messenger;

// The kinds of record two workstations may change at once, each with its own wording.
enum class RecordKind {
    Patient,
    Appointment,
    Invoice,
    Expense,
    MedicalRecord,
    PhotoRecord,
    Employee,
    Designation,
    Disease,
    Treatment,
    InsuranceCompany,
    InsurancePrice,
    ExpenseCategory,
    ClinicData,
    AccessRights,
};

// "This patient was changed at another workstation since you opened it. Show the new details?"
QString changedElsewhereQuestion(RecordKind kind);
// "This patient no longer exists; another workstation may have deleted it."
QString goneElsewhereMessage(RecordKind kind);

// After an Edit or Delete that named the version it read and was refused (nothing was written):
// says so in plain words. True when the user wants the stored record shown; otherwise the
// screen leaves what was typed where it is, so it can be copied. A record that is gone only
// gets a message (false). A Written outcome asks nothing and gives false.
bool askToShowStored(Messenger& messenger, const QString& title, RecordKind kind, sql::VersionedWrite outcome);

} // namespace halvern

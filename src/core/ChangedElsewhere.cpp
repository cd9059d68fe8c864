#include "core/ChangedElsewhere.h"

#include "core/Messenger.h"

#include <QCoreApplication>

namespace halvern {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ChangedElsewhere", text); }

} // namespace

QString changedElsewhereQuestion(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Patient:
        return tr("This patient was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Appointment:
        return tr("This appointment was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Invoice:
        return tr("This invoice was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Expense:
        return tr("This expense was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::MedicalRecord:
        return tr("This medical record was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::PhotoRecord:
        return tr("This photo record was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Employee:
        return tr("This employee was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Designation:
        return tr("This designation was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Disease:
        return tr("This disease was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Treatment:
        return tr("This treatment was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::InsuranceCompany:
        return tr("This insurance company was changed at another workstation since you opened it."
                  " Show the new details?");
    case RecordKind::InsurancePrice:
        return tr("This price was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::ExpenseCategory:
        return tr("This expense category was changed at another workstation since you opened it."
                  " Show the new details?");
    case RecordKind::ClinicData:
        return tr("The clinic data was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::AccessRights:
        return tr("This user's access rights were changed at another workstation since you opened them."
                  " Show the new details?");
    }
    return {};
}

QString goneElsewhereMessage(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Patient:
        return tr("This patient no longer exists; another workstation may have deleted it.");
    case RecordKind::Appointment:
        return tr("This appointment no longer exists; another workstation may have deleted it.");
    case RecordKind::Invoice:
        return tr("This invoice no longer exists; another workstation may have deleted it.");
    case RecordKind::Expense:
        return tr("This expense no longer exists; another workstation may have deleted it.");
    case RecordKind::MedicalRecord:
        return tr("This medical record no longer exists; another workstation may have deleted it.");
    case RecordKind::PhotoRecord:
        return tr("This photo record no longer exists; another workstation may have deleted it.");
    case RecordKind::Employee:
        return tr("This employee no longer exists; another workstation may have deleted it.");
    case RecordKind::Designation:
        return tr("This designation no longer exists; another workstation may have deleted it.");
    case RecordKind::Disease:
        return tr("This disease no longer exists; another workstation may have deleted it.");
    case RecordKind::Treatment:
        return tr("This treatment no longer exists; another workstation may have deleted it.");
    case RecordKind::InsuranceCompany:
        return tr("This insurance company no longer exists; another workstation may have deleted it.");
    case RecordKind::InsurancePrice:
        return tr("This price no longer exists; another workstation may have deleted it.");
    case RecordKind::ExpenseCategory:
        return tr("This expense category no longer exists; another workstation may have deleted it.");
    case RecordKind::ClinicData:
        return tr("The clinic data no longer exists; another workstation may have deleted it.");
    case RecordKind::AccessRights:
        return tr("This user's access rights no longer exist; another workstation may have deleted them.");
    }
    return {};
}

bool askToShowStored(Messenger& messenger, const QString& title, RecordKind kind, sql::VersionedWrite outcome)
{
    switch (outcome) {
    case sql::VersionedWrite::Written:
        return false;
    case sql::VersionedWrite::ChangedElsewhere:
        return messenger.question(changedElsewhereQuestion(kind), title);
    case sql::VersionedWrite::Gone:
        messenger.information(goneElsewhereMessage(kind), title);
        return false;
    }
    return false;
}

} // namespace halvern

/*
 * Gives each RecordKind its own wording for the two ways a versioned write can be refused: the
 * record was changed at another workstation, or it is gone. askToShowStored maps a
 * sql::VersionedWrite outcome to a question, an information message or nothing, shown through the
 * Messenger. All the text goes through QCoreApplication::translate under the "ChangedElsewhere"
 * context, so each sentence can be translated.
 */
#include "core/ChangedElsewhere.h"

#include "core/Messenger.h"

#include <QCoreApplication>

namespace halvern {

// The question asked after a refused Edit or Delete, with the record kind named in the text.
QString changedElsewhereQuestion(RecordKind kind)
{
    // The switch has no default, so compilers that check switches over enums can warn when a new
    // RecordKind is left out here.
    switch (kind) {
    case RecordKind::Patient:
        // Qt looks translations up by context and exact source text, so changing a sentence here
        // drops its existing translations.
        return QCoreApplication::translate("ChangedElsewhere",
            "This patient was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Appointment:
        return QCoreApplication::translate("ChangedElsewhere",
            "This appointment was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Invoice:
        return QCoreApplication::translate("ChangedElsewhere",
            "This invoice was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Expense:
        return QCoreApplication::translate("ChangedElsewhere",
            "This expense was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::MedicalRecord:
        return QCoreApplication::translate("ChangedElsewhere",
            "This medical record was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::PhotoRecord:
        return QCoreApplication::translate("ChangedElsewhere",
            "This photo record was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Employee:
        return QCoreApplication::translate("ChangedElsewhere",
            "This employee was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Designation:
        return QCoreApplication::translate("ChangedElsewhere",
            "This designation was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Disease:
        return QCoreApplication::translate("ChangedElsewhere",
            "This disease was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::Treatment:
        return QCoreApplication::translate("ChangedElsewhere",
            "This treatment was changed at another workstation since you opened it. Show the new details?");
    // The two adjacent literals are joined at compile time, so translate sees one source string
    // just like the one-line cases.
    case RecordKind::InsuranceCompany:
        return QCoreApplication::translate("ChangedElsewhere",
            "This insurance company was changed at another workstation since you opened it."
            " Show the new details?");
    case RecordKind::InsurancePrice:
        return QCoreApplication::translate("ChangedElsewhere",
            "This price was changed at another workstation since you opened it. Show the new details?");
    case RecordKind::ExpenseCategory:
        return QCoreApplication::translate("ChangedElsewhere",
            "This expense category was changed at another workstation since you opened it."
            " Show the new details?");
    // The clinic data is a single record, hence "The" rather than "This".
    case RecordKind::ClinicData:
        return QCoreApplication::translate("ChangedElsewhere",
            "The clinic data was changed at another workstation since you opened it. Show the new details?");
    // Access rights are plural, so the wording says "them" and "were".
    case RecordKind::AccessRights:
        return QCoreApplication::translate("ChangedElsewhere",
            "This user's access rights were changed at another workstation since you opened them."
            " Show the new details?");
    }
    // Reached only for a value outside the enum; the empty string goes on to the message box.
    return {};
}

// The notice shown when the record to be changed or deleted is no longer stored.
QString goneElsewhereMessage(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Patient:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This patient no longer exists; another workstation may have deleted it.");
    case RecordKind::Appointment:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This appointment no longer exists; another workstation may have deleted it.");
    case RecordKind::Invoice:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This invoice no longer exists; another workstation may have deleted it.");
    case RecordKind::Expense:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This expense no longer exists; another workstation may have deleted it.");
    // The medical record wording is the same for every screen that edits one.
    case RecordKind::MedicalRecord:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This medical record no longer exists; another workstation may have deleted it.");
    case RecordKind::PhotoRecord:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This photo record no longer exists; another workstation may have deleted it.");
    case RecordKind::Employee:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This employee no longer exists; another workstation may have deleted it.");
    case RecordKind::Designation:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This designation no longer exists; another workstation may have deleted it.");
    case RecordKind::Disease:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This disease no longer exists; another workstation may have deleted it.");
    case RecordKind::Treatment:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This treatment no longer exists; another workstation may have deleted it.");
    case RecordKind::InsuranceCompany:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This insurance company no longer exists; another workstation may have deleted it.");
    case RecordKind::InsurancePrice:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This price no longer exists; another workstation may have deleted it.");
    case RecordKind::ExpenseCategory:
        return QCoreApplication::translate(
            "ChangedElsewhere", "This expense category no longer exists; another workstation may have deleted it.");
    // The same singular wording as in the question for the clinic data.
    case RecordKind::ClinicData:
        return QCoreApplication::translate(
            "ChangedElsewhere", "The clinic data no longer exists; another workstation may have deleted it.");
    case RecordKind::AccessRights:
        return QCoreApplication::translate("ChangedElsewhere",
            "This user's access rights no longer exist; another workstation may have deleted them.");
    }
    // Reached only for a value outside the enum, just like the question.
    return {};
}

// The only caller-facing entry point: the screen passes the outcome straight from its write.
bool askToShowStored(Messenger& messenger, const QString& title, RecordKind kind, sql::VersionedWrite outcome)
{
    switch (outcome) {
    case sql::VersionedWrite::Written:
        // Nothing was refused, so nothing is asked and nothing needs showing again.
        return false;
    case sql::VersionedWrite::ChangedElsewhere:
        // The user's answer is returned as it stands: yes means the screen should load the stored
        // version.
        return messenger.question(changedElsewhereQuestion(kind), title);
    case sql::VersionedWrite::Gone:
        // There is nothing left to show, so the user is only told, and false keeps what was typed
        // on screen.
        messenger.information(goneElsewhereMessage(kind), title);
        return false;
    }
    // Reached only for an outcome outside the enum; false asks the screen to change nothing.
    return false;
}

} // namespace halvern

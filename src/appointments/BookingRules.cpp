/*
 * Booking rules free of any database or widget. It covers slot arithmetic (effectiveEnd, overlap),
 * status names drawn from one table of source strings, the dialog's ordered checks, and the
 * positions the two time lists are moved to. List positions use -1 for nothing chosen.
 */
#include "appointments/BookingRules.h"

#include <QCoreApplication>
#include <algorithm>

namespace halvern::BookingRules {

// Examples: 7 to 9 ends at 9, while 7 to 7 and 7 to 5 both end at 8.
qint64 effectiveEnd(qint64 timeFrom, qint64 timeTo) { return std::max(timeTo, timeFrom + 1); }

namespace {

// The one table serves both the translated and the English name. A code it does not know gives an
// empty source.
const char* statusSource(int status)
{
    switch (status) {
    case Booked:
        return QT_TRANSLATE_NOOP("BookingRules", "Booked");
    case Waiting:
        return QT_TRANSLATE_NOOP("BookingRules", "Waiting");
    case Cancelled:
        return QT_TRANSLATE_NOOP("BookingRules", "Cancelled");
    case Invoiced:
        return QT_TRANSLATE_NOOP("BookingRules", "Invoiced");
    case NoShow:
        return QT_TRANSLATE_NOOP("BookingRules", "No-show");
    default:
        return "";
    }
}

} // namespace

QString statusName(int status) { return QCoreApplication::translate("BookingRules", statusSource(status)); }

// Leaves the source untranslated, so files carry the English name whatever the user's language.
QString fileStatusName(int status) { return QString::fromLatin1(statusSource(status)); }

// Example: 3 to 5 and 5 to 7 give 3 < 7 but 5 < 5 fails, so they do not overlap.
bool overlap(qint64 from1, qint64 to1, qint64 from2, qint64 to2)
{
    return from1 < effectiveEnd(from2, to2) && from2 < effectiveEnd(from1, to1);
}

std::optional<CheckFailure> check(const CheckInput& in)
{
    if (in.patientId <= 0)
        return CheckFailure {
            QCoreApplication::translate("BookingRules", "Select the patient!!!"), true, Field::PatientName};
    if (in.timeFromIndex < 0)
        return CheckFailure {
            QCoreApplication::translate("BookingRules", "Select the from time!!!"), true, Field::TimeFrom};
    if (in.timeToIndex < 0)
        return CheckFailure {QCoreApplication::translate("BookingRules", "Select the to time!!!"), true, Field::TimeTo};
    // Equal positions pass this check; only a To before From fails it, and it is shown as
    // information rather than a warning.
    if (in.timeToIndex < in.timeFromIndex)
        return CheckFailure {
            QCoreApplication::translate("BookingRules", "Time From should be lower than the Time To!!!"), false,
            Field::TimeTo};
    // Position 0 is the "Select" placeholder, so it counts as no choice.
    if (in.statusIndex <= 0)
        return CheckFailure {
            QCoreApplication::translate("BookingRules", "Select the Appointment Status"), false, Field::Status};
    return std::nullopt;
}

CheckFailure overlapFailure()
{
    return {QCoreApplication::translate("BookingRules", "The doctor already have an appointment at this time!!!"), true,
        Field::TimeFrom};
}

// Examples with count 10: 4 and 4 become 4 and 5; 9 and 9 become 8 and 9. With count 1, 0 and 0
// stay, since no two-slot range exists.
Range proposedRange(int fromIndex, int toIndex, int count)
{
    if (fromIndex != toIndex || count <= 0)
        return {fromIndex, toIndex};
    if (toIndex < count - 1)
        return {fromIndex, fromIndex + 1};
    // Both on the last slot.
    if (count < 2)
        return {fromIndex, toIndex};
    return {count - 2, count - 1};
}

// Example with count 10: From 6 against To 4 gives 3 and 4. A To of 0 is raised to 1, giving 0 and
// 1. Under two slots, the positions stay as they are.
std::optional<Correction> afterTimeFromChosen(int from, int to, int count)
{
    if (from < to)
        return std::nullopt;
    Correction c {
        QCoreApplication::translate("BookingRules", "The Time From should be earlier than Time To!!!"), {from, to}};
    if (count < 2)
        return c;
    if (to <= 0)
        to = 1;
    c.range = {to - 1, to};
    return c;
}

// Example with count 10: From 9 is pulled back to 8, giving 8 and 9. A From of -1 becomes 0,
// giving 0 and 1.
std::optional<Correction> afterTimeToChosen(int from, int to, int count)
{
    if (from < to)
        return std::nullopt;
    Correction c {
        QCoreApplication::translate("BookingRules", "The Time To should be later than Time From!!!"), {from, to}};
    if (count < 2)
        return c;
    if (from >= count - 1)
        from = count - 2;
    if (from < 0)
        from = 0;
    c.range = {from, from + 1};
    return c;
}

} // namespace halvern::BookingRules

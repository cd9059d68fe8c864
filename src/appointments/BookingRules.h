#pragma once

#include <QString>
#include <optional>

namespace halvern {

// The booking dialog's rules, free of widgets: the status codes, the overlap
// rule, the checks of Save / Follow Up / Edit and the range proposed on opening.
namespace BookingRules {

// app_status. The dialog stores the code of the chosen status item (1-3, 5);
// the invoice screen writes 4. A patient who did not come is a no-show, the next
// free code, so the codes of the others keep their meaning in stored rows and reports.
enum Status { NoStatus = 0, Booked = 1, Waiting = 2, Cancelled = 3, Invoiced = 4, NoShow = 5 };

// An appointment covers the slots from its start up to, not including, its end:
// the slots the planner draws. One that ends where it starts still holds its
// start slot.
qint64 effectiveEnd(qint64 timeFrom, qint64 timeTo);
// The status as lists show it ("Booked" ... "No-show"; empty for none), in the user's language.
QString statusName(int status);
// The same name in English, as files (the calendar feed) carry it whatever the language.
QString fileStatusName(int status);
// Whether two appointments of one doctor on one day share a slot. Touching ones
// (one starts where the other ends) do not.
bool overlap(qint64 from1, qint64 to1, qint64 from2, qint64 to2);

enum class Field { PatientName, TimeFrom, TimeTo, Status };

struct CheckFailure {
    QString text;
    bool warning = true; // else an information message
    Field focus = Field::PatientName;
    bool operator==(const CheckFailure&) const = default;
};

// What the checks look at: list positions (-1 = nothing chosen).
struct CheckInput {
    qint64 patientId = 0;
    int timeFromIndex = -1;
    int timeToIndex = -1;
    int statusIndex = -1; // 0 = "Select"
};

// The checks before the overlap test, in their order; the first failure stops.
std::optional<CheckFailure> check(const CheckInput& in);
CheckFailure overlapFailure();

// Positions of Time From and Time To after the hand-over was chosen in lists of
// `count` slots. Equal positions become a one-slot range: To moves to the slot
// after From; at the last slot, which can only end an appointment, the range
// moves back to the last possible one (second-to-last to last).
struct Range {
    int from = -1;
    int to = -1;
    bool operator==(const Range&) const = default;
};
Range proposedRange(int fromIndex, int toIndex, int count);

// A choice of Time From or Time To that does not leave From before To: the
// warning and the positions both lists move to.
struct Correction {
    QString warning;
    Range range;
};
// Time From was chosen at `from` while Time To stands at `to`.
std::optional<Correction> afterTimeFromChosen(int from, int to, int count);
// Time To was chosen at `to` while Time From stands at `from`.
std::optional<Correction> afterTimeToChosen(int from, int to, int count);

} // namespace BookingRules

} // namespace halvern

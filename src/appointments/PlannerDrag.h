#pragma once

#include "appointments/AppointmentMover.h"
#include "appointments/PlannerLayout.h"

#include <optional>

namespace halvern {

// Where a drag in the planner's grid puts an appointment, in the grid's own
// numbering (row 0 the header, column 0 the times). Nothing when the drop leaves
// the day or lands on no doctor.
namespace PlannerDrag {

// The cell grabbed at `grabRow` is dropped on (dropRow, dropColumn): the appointment
// keeps its length and the grabbed slot lands on the drop row, under that column's doctor.
std::optional<Placement> dropped(
    const PlannerLayout& layout, qint64 appointmentId, int grabRow, int dropRow, int dropColumn);

// The bottom edge is dragged to `endRow`, the last row it is to cover; the last row
// of the day, which can only end an appointment, ends it there. It keeps at least
// its first slot.
std::optional<Placement> stretched(const PlannerLayout& layout, qint64 appointmentId, int endRow);

} // namespace PlannerDrag

} // namespace halvern

/*
 * Turns planner drag gestures into Placements using only the layout, with no database access. Both
 * functions return nullopt when the appointment is not in the layout or when the result would
 * leave the day's rows.
 */
#include "appointments/PlannerDrag.h"

namespace halvern::PlannerDrag {

std::optional<Placement> dropped(
    const PlannerLayout& layout, qint64 appointmentId, int grabRow, int dropRow, int dropColumn)
{
    const PlannerAppointment* a = layout.appointment(appointmentId);
    const int lastRow = layout.rowCount() - 1;
    if (!a || dropRow < 1 || dropRow > lastRow || dropColumn < 1 || dropColumn >= layout.columnCount())
        return std::nullopt;
    const qint64 doctor = layout.slotMap(0, dropColumn);
    const int startRow = layout.rowOfSlot(a->timeFrom);
    if (doctor <= 0 || startRow < 1)
        return std::nullopt;
    // Keeps the grab offset. For example, an appointment starting at row 4, grabbed at row 6 and
    // dropped at row 10, starts at row 8.
    const int newStart = dropRow - (grabRow - startRow);
    if (newStart < 1 || newStart > lastRow)
        return std::nullopt;
    const qint64 from = layout.slotMap(newStart, 0);
    // The length is the difference of time ids, at least 1, added to the new start's id.
    const qint64 to = from + std::max<qint64>(1, a->timeTo - a->timeFrom);
    if (to > layout.slotMap(lastRow, 0))
        return std::nullopt; // runs past the end of the day
    return Placement {doctor, layout.day().date, from, to};
}

std::optional<Placement> stretched(const PlannerLayout& layout, qint64 appointmentId, int endRow)
{
    const PlannerAppointment* a = layout.appointment(appointmentId);
    const int lastRow = layout.rowCount() - 1;
    // With fewer than two slots there is no range to end.
    if (!a || lastRow < 2)
        return std::nullopt;
    const int startRow = layout.rowOfSlot(a->timeFrom);
    if (startRow < 1)
        return std::nullopt;
    endRow = std::clamp(endRow, startRow, lastRow);
    // The end is the slot after endRow, or the last row's slot itself. For example, start row 3
    // with endRow 5 ends at row 6's slot.
    qint64 to = layout.slotMap(endRow < lastRow ? endRow + 1 : lastRow, 0);
    if (to <= a->timeFrom)
        to = layout.slotMap(std::min(startRow + 1, lastRow), 0);
    if (to <= a->timeFrom)
        return std::nullopt;
    return Placement {a->doctorId, layout.day().date, a->timeFrom, to};
}

} // namespace halvern::PlannerDrag

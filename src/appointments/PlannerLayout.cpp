/*
 * Builds the planner grid once, in the constructor, from one day's data. Two flat arrays indexed
 * row * columns + column hold the slot map and, for each cell, the position of the appointment
 * drawn there. A hash maps each appId to its position. text, status, clickAt and mergedRuns only
 * read these arrays, returning 0 or empty outside the grid.
 */
#include "appointments/PlannerLayout.h"

#include "appointments/BookingRules.h"

#include <QCoreApplication>
#include <cmath>

namespace halvern {

// The constructor skips appointments whose status has no colour, so their cells stay free and do
// not block a booking.
std::optional<QColor> PlannerLayout::statusColour(int status)
{
    switch (status) {
    case BookingRules::Booked:
        return QColor(128, 255, 128);
    case BookingRules::Waiting:
        return QColor(128, 255, 255);
    case BookingRules::Cancelled:
        return QColor(255, 128, 128);
    case BookingRules::Invoiced:
        return QColor(255, 192, 128);
    case BookingRules::NoShow:
        return QColor(200, 170, 255); // light violet
    default:
        return std::nullopt;
    }
}

// Counts of 0 to 9 give 2200 twips, 10 to 99 give 2350, and 100 or more give 2500.
int PlannerLayout::columnWidthTwips(int appointmentCount)
{
    if (appointmentCount >= 100)
        return 2500;
    if (appointmentCount >= 10)
        return 2350;
    return 2200;
}

// Uses 1440 twips per inch. For example, 2200 twips at 96 dpi is 146.67, rounded to 147 pixels.
int PlannerLayout::twipsToPixels(int twips, double dpi) { return int(std::lround(twips * dpi / 1440.0)); }

QString PlannerLayout::doctorHeader(const PlannerDoctor& d)
{
    return d.firstName + u' ' + d.lastName + u'\n' + u'(' + d.department + QStringLiteral(") (")
        + QString::number(d.appointmentCount) + u')';
}

QString PlannerLayout::appointmentText(const PlannerAppointment& a)
{
    return a.patientFirstName + u' ' + a.patientLastName + QCoreApplication::translate("PlannerLayout", "\n Mob:")
        + a.patientMobile;
}

PlannerLayout::PlannerLayout(const PlannerDayData& day)
    : m_day(day)
{
    m_rows = int(day.slots.size()) + 1;
    // At least two columns, so a day with no doctors still has one empty doctor column.
    m_columns = std::max(2, int(day.doctors.size()) + 1);
    m_slotMap.fill(0, m_rows * m_columns);
    m_cellAppointment.fill(-1, m_rows * m_columns);

    QHash<qint64, int> rowOfSlot;
    for (int r = 1; r < m_rows; ++r) {
        const qint64 timeId = day.slots.at(r - 1).id;
        m_slotMap[index(r, 0)] = timeId;
        rowOfSlot.insert(timeId, r);
    }
    QHash<qint64, int> columnOfDoctor;
    for (int c = 1; c <= day.doctors.size(); ++c) {
        const qint64 empId = day.doctors.at(c - 1).id;
        m_slotMap[index(0, c)] = empId;
        columnOfDoctor.insert(empId, c);
    }

    for (int i = 0; i < day.appointments.size(); ++i) {
        const PlannerAppointment& a = day.appointments.at(i);
        // Indexed before the status and placement checks, so appointment() also finds appointments
        // that are not drawn.
        m_appointmentIndex.insert(a.id, i);
        if (!statusColour(a.status))
            continue;
        const auto row = rowOfSlot.constFind(a.timeFrom);
        const auto column = columnOfDoctor.constFind(a.doctorId);
        if (row == rowOfSlot.cend() || column == columnOfDoctor.cend())
            continue;
        // Rows from the start up to, not including, the end; a later appointment
        // drawn into the same cell replaces the earlier one.
        const qint64 covered = a.timeTo - a.timeFrom;
        // The number of rows is the difference of time ids, stopped at the grid's last row. A
        // timeTo not after timeFrom draws nothing. For example, a start at row 3 with a difference
        // of 2 covers rows 3 and 4.
        for (qint64 k = 0; k < covered && *row + k < m_rows; ++k) {
            const int cell = index(*row + int(k), *column);
            m_slotMap[cell] = a.id;
            m_cellAppointment[cell] = i;
        }
    }
}

qint64 PlannerLayout::slotMap(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return 0;
    return m_slotMap.at(index(row, column));
}

QString PlannerLayout::text(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return {};
    if (row == 0 && column == 0)
        return QCoreApplication::translate("PlannerLayout", "Timing");
    if (row == 0)
        return column <= m_day.doctors.size() ? doctorHeader(m_day.doctors.at(column - 1)) : QString();
    if (column == 0)
        return m_day.slots.at(row - 1).value;
    const int a = m_cellAppointment.at(index(row, column));
    return a < 0 ? QString() : appointmentText(m_day.appointments.at(a));
}

int PlannerLayout::status(int row, int column) const
{
    // Header and time cells count as fixed and report status 0.
    if (row <= 0 || column <= 0 || row >= m_rows || column >= m_columns)
        return 0;
    const int a = m_cellAppointment.at(index(row, column));
    return a < 0 ? 0 : m_day.appointments.at(a).status;
}

int PlannerLayout::columnWidth(int column) const
{
    if (column <= 0 || column >= m_columns)
        return 0;
    const int count = column <= m_day.doctors.size() ? m_day.doctors.at(column - 1).appointmentCount : 0;
    return columnWidthTwips(count);
}

// Scans each doctor column top to bottom; consecutive cells with the same non-zero id form a run.
// For example, id 7 on rows 2 to 4 gives {c, 2, 3}. Single cells and free cells produce no run.
QList<PlannerLayout::Run> PlannerLayout::mergedRuns() const
{
    QList<Run> runs;
    for (int c = 1; c < m_columns; ++c) {
        int r = 1;
        while (r < m_rows) {
            const qint64 id = m_slotMap.at(index(r, c));
            int end = r + 1;
            // The id != 0 test keeps adjacent free cells from merging.
            while (id != 0 && end < m_rows && m_slotMap.at(index(end, c)) == id)
                ++end;
            if (end - r > 1)
                runs.append({c, r, end - r});
            r = end;
        }
    }
    return runs;
}

PlannerLayout::Click PlannerLayout::clickAt(int anchorRow, int anchorColumn, int endRow) const
{
    Click click;
    if (anchorRow < 1 || anchorRow >= m_rows || anchorColumn < 1 || anchorColumn >= m_columns)
        return click;
    click.doctorId = slotMap(0, anchorColumn);
    if (click.doctorId == 0)
        return click; // a column without a doctor
    // Clamps the end row into the slot rows so a release outside the grid still selects.
    endRow = std::clamp(endRow, 1, m_rows - 1);
    const int top = std::min(anchorRow, endRow);
    const int bottom = std::max(anchorRow, endRow);
    const qint64 anchorId = slotMap(anchorRow, anchorColumn);
    // A selection may run over free cells and the anchor's own appointment only.
    for (int r = top; r <= bottom; ++r) {
        const qint64 id = slotMap(r, anchorColumn);
        if (id != 0 && id != anchorId) {
            click.kind = Click::Overlap;
            return click;
        }
    }
    click.kind = Click::Book;
    click.appointmentId = anchorId;
    if (anchorId != 0) {
        const PlannerAppointment& a = m_day.appointments.at(m_appointmentIndex.value(anchorId));
        click.timeFromId = a.timeFrom;
        click.timeToId = a.timeTo;
        return click;
    }
    const int last = m_rows - 1;
    // Free rows 5 to 6 of a 20-row grid book from row 5's slot to row 7's. A selection reaching
    // the last row ends at the last row's slot.
    if (bottom < last) {
        click.timeFromId = slotMap(top, 0);
        click.timeToId = slotMap(bottom + 1, 0);
    } else if (top < last) {
        click.timeFromId = slotMap(top, 0);
        click.timeToId = slotMap(last, 0);
    } else {
        // The last slot alone can only end an appointment: the last one-slot range.
        click.timeFromId = slotMap(std::max(1, last - 1), 0);
        click.timeToId = slotMap(last, 0);
    }
    return click;
}

const PlannerAppointment* PlannerLayout::appointment(qint64 id) const
{
    const auto i = m_appointmentIndex.constFind(id);
    return i == m_appointmentIndex.cend() ? nullptr : &m_day.appointments.at(*i);
}

int PlannerLayout::rowOfSlot(qint64 timeId) const
{
    // A linear scan of column 0. A timeId that is genuinely 0 would be indistinguishable from not
    // found.
    for (int r = 1; r < m_rows; ++r) {
        if (m_slotMap.at(index(r, 0)) == timeId)
            return r;
    }
    return 0;
}

} // namespace halvern

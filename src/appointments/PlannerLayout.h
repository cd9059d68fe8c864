#pragma once

#include "appointments/AppointmentStore.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace halvern {

// The planner's grid for one day, worked out from what the store read: row 0 is
// the header and column 0 the time column, as the slot map counts them.
//
// The slot map holds one number per grid cell: (0, c) the empId of column c's
// doctor, (r, 0) the timeId of row r's slot, (r, c) the appId drawn in that cell
// or 0 for a free cell.
class PlannerLayout {
public:
    // Background of a cell covered by an appointment of this status; none for a
    // status that is not drawn (its cells stay free).
    static std::optional<QColor> statusColour(int status);
    static QColor fixedBackground() { return QColor(192, 192, 192); }
    static QColor doctorHeaderText() { return QColor(0, 0, 128); }
    // Column widths and the header row height, in twips (1/1440 inch).
    static int columnWidthTwips(int appointmentCount);
    static constexpr int headerRowHeightTwips = 500;
    // Twips to pixels at the screen's logical resolution.
    static int twipsToPixels(int twips, double dpi = 96.0);

    // Name on the first line, "(department) (count)" on the second.
    static QString doctorHeader(const PlannerDoctor& d);
    // Patient name on the first line, " Mob:" and the mobile number on the second.
    static QString appointmentText(const PlannerAppointment& a);

    PlannerLayout() = default;
    explicit PlannerLayout(const PlannerDayData& day);

    int rowCount() const { return m_rows; } // header row included
    int columnCount() const { return m_columns; } // time column included
    qint64 slotMap(int row, int column) const;

    const PlannerDayData& day() const { return m_day; }
    // Texts of the grid; (0, 0) is "Timing".
    QString text(int row, int column) const;
    // The status drawn in a cell (0 for a free or fixed cell).
    int status(int row, int column) const;
    // Width of a doctor column in twips (0 for the time column).
    int columnWidth(int column) const;

    // Runs of one appointment over several rows of one column, shown as one cell
    // while merging is on.
    struct Run {
        int column = 0;
        int firstRow = 0;
        int rowCount = 0;
        bool operator==(const Run&) const = default;
    };
    QList<Run> mergedRuns() const;

    // What a click on the grid asks for. The selection runs from the anchor (where
    // the button went down) to the end row (where it came up) in the anchor's column.
    struct Click {
        enum Kind { Nothing, Overlap, Book } kind = Nothing;
        qint64 appointmentId = 0;
        qint64 doctorId = 0;
        qint64 timeFromId = 0;
        qint64 timeToId = 0;
    };
    // A selection of free rows books exactly those slots (its end is the slot after
    // the last row; a selection reaching the last row, which can only end an
    // appointment, ends there); an appointment opens with its stored range; a
    // selection running into another appointment of the doctor is refused.
    Click clickAt(int anchorRow, int anchorColumn, int endRow) const;

    // The appointment of the day with this id, or none.
    const PlannerAppointment* appointment(qint64 id) const;
    // The grid row of a slot (0 when the day has no such slot).
    int rowOfSlot(qint64 timeId) const;

private:
    int index(int row, int column) const { return row * m_columns + column; }

    PlannerDayData m_day;
    int m_rows = 1;
    int m_columns = 2;
    QList<qint64> m_slotMap;
    QList<int> m_cellAppointment; // index into m_day.appointments, -1 for none
    QHash<qint64, int> m_appointmentIndex; // appId -> index into m_day.appointments
};

} // namespace halvern

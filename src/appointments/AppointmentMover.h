#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace halvern {

// Where an appointment stands: its doctor, day and slots.
struct Placement {
    qint64 doctorId = 0;
    QDate date;
    qint64 timeFrom = 0;
    qint64 timeTo = 0;
    bool operator==(const Placement&) const = default;
};

// The appointment of the same doctor that keeps a move from landing.
struct AppointmentInTheWay {
    qint64 id = 0;
    qint64 timeFrom = 0;
    qint64 timeTo = 0;
    QString patientName;
    QString fromText; // "9:30"
    QString toText;
};

// Moves one appointment (the same record: its patient, status and history stay) to
// another doctor, day or range of slots, as the planner's drag asks. The booking
// dialog's overlap rule and the write run in one transaction that holds the write
// lock, and the write names the row version the planner drew, so a move never lands
// on an appointment another workstation booked meanwhile nor undoes its change.
class AppointmentMover {
public:
    enum class Result { Moved, InTheWay, Invoiced, ChangedElsewhere, Gone, Invalid };

    struct Outcome {
        Result result = Result::Invalid;
        qint64 newVersion = 0; // after Moved
        Placement before; // where it stood, after Moved (what an undo puts back)
        AppointmentInTheWay inTheWay; // after InTheWay
    };

    explicit AppointmentMover(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    Outcome move(qint64 id, qint64 version, const Placement& to);

    // The message a refusal shows the user (empty for Moved).
    static QString refusalText(const Outcome& outcome);
    static QString refusalText(Result result)
    {
        Outcome o;
        o.result = result;
        return refusalText(o);
    }

private:
    QSqlDatabase m_db;
};

} // namespace halvern

#pragma once

#include "data/Sql.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

namespace halvern {

// One time slot of the clinic day (TIMINGS).
struct TimeSlot {
    qint64 id = 0;
    QString value; // "9:15"
};

// An active doctor as the planner's header shows it.
struct PlannerDoctor {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString department;
    int appointmentCount = 0; // of every status, on the day shown
};

// One appointment of the day with the patient the planner's cells show.
struct PlannerAppointment {
    qint64 id = 0;
    qint64 doctorId = 0;
    qint64 timeFrom = 0;
    qint64 timeTo = 0;
    int status = 0;
    QString patientFirstName;
    QString patientLastName;
    QString patientMobile;
    qint64 version = 0; // row_version, named by a move
};

// What one rebuild of the planner reads.
struct PlannerDayData {
    QDate date;
    QList<TimeSlot> slots; // in timeId order
    QList<PlannerDoctor> doctors; // by first name, then last name
    QList<PlannerAppointment> appointments;
};

// One stored appointment with its patient's name.
struct Appointment {
    qint64 id = 0;
    qint64 patientId = 0;
    qint64 doctorId = 0;
    qint64 timeFrom = 0;
    qint64 timeTo = 0;
    QDate date;
    int status = 0;
    QString patientFirstName;
    QString patientLastName;
    qint64 version = 0; // row_version as read: an Edit changes the row only while it is still this
};

// What the booking dialog writes.
struct AppointmentInput {
    qint64 patientId = 0;
    qint64 doctorId = 0;
    qint64 timeFrom = 0;
    qint64 timeTo = 0;
    QDate date;
    int status = 0;
};

// An entry of a drop-down list: a record's id and the text shown.
struct ListEntry {
    qint64 id = 0;
    QString name;
};

// The SQL of table APPOINTMENTS, with the few reads of TIMINGS, EMPLOYEES and
// PATIENT_DETAILS that the planner and the booking dialog need. A day is always
// chosen as a range of app_date (the column is indexed), never by its parts.
class AppointmentStore {
public:
    enum class Outcome {
        Saved,
        Overlaps,
        ChangedElsewhere, // another workstation changed the appointment since it was read: nothing was written
    };

    explicit AppointmentStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    QList<TimeSlot> timeSlots() const;
    // Active doctors (designation "D", status 1) whose speciality exists, with
    // the number of their appointments on `date`.
    QList<PlannerDoctor> doctorsOf(const QDate& date) const;
    // Every appointment of `date` whose patient exists, in id order.
    QList<PlannerAppointment> appointmentsOf(const QDate& date) const;
    // All the planner reads for one day.
    PlannerDayData day(const QDate& date) const;

    // Whether any of these appointments is on `date` (the planner asks about rows another
    // workstation changed).
    bool anyOnDay(const QList<qint64>& ids, const QDate& date) const;

    // Every active employee (not only doctors), by name.
    QList<ListEntry> activeEmployees() const;
    std::optional<Appointment> find(qint64 id) const;

    // Whether `doctorId` has an appointment on `date` (any status, cancelled ones
    // included) sharing a slot with [timeFrom, timeTo); `exceptId` is left out.
    bool overlaps(qint64 doctorId, const QDate& date, qint64 timeFrom, qint64 timeTo, qint64 exceptId = 0) const;

    // The overlap check and the write run in one transaction holding the write
    // lock, so two workstations booking the same slot get one appointment and one
    // refusal. `newId` receives the id of an inserted appointment.
    Outcome insert(const AppointmentInput& in, qint64* newId = nullptr);
    // Rewrites appointment `id` while it still has the version read; its creation and
    // change dates stay, and so does the status of an invoiced one (4). Throws DbError
    // when it no longer exists.
    Outcome update(qint64 id, const AppointmentInput& in, qint64 version);
    // How many appointments of the patient are marked as no-shows.
    int noShowCount(qint64 patientId) const;
    // Sets the status of appointment `id` as drawn at `version`; an invoiced one keeps
    // its status. Nothing is written when another workstation changed it meanwhile.
    sql::VersionedWrite setStatus(qint64 id, qint64 version, int status);

    // Inserts many appointments at once, made and changed `today`, in the order given, and
    // gives their ids in that order. For filling a clinic whose calendar is planned whole: it
    // checks no overlaps, the caller plans none.
    QList<qint64> insertMany(const QList<AppointmentInput>& rows, const QDate& today = QDate::currentDate());

private:
    enum DayStatement { DoctorsOfDay, AppointmentsOfDay, DayStatementCount };
    // Runs one of the planner's statements, prepared on first use. Throws DbError.
    QSqlQuery& dayQuery(DayStatement which, const QString& statement, const QVariantList& params) const;

    QSqlDatabase m_db;
    mutable std::array<std::optional<QSqlQuery>, DayStatementCount> m_dayQueries;
};

} // namespace halvern

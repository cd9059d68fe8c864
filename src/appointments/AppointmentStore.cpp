/*
 * Holds the SQL behind the planner and the booking dialog. day() gathers the slots, the doctors
 * with their counts and the appointments of one date; the last two run through statements prepared
 * once and kept in m_dayQueries. insert and update take the appointments lock and run overlaps
 * inside that same transaction before writing. update and setStatus name the row version and keep
 * status 4 (Invoiced) as it is. insertMany reserves a block of ids and bulk-inserts without any
 * overlap check. Every day filter is the half-open range [date, date + 1 day).
 */
#include "appointments/AppointmentStore.h"

#include "appointments/BookingRules.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace halvern {

namespace {

const QString appointmentsTable = QStringLiteral("APPOINTMENTS");

// The end an overlap test uses: an appointment stored with its end not after its
// start still holds its start slot.
const QString storedEnd
    = QStringLiteral("CASE WHEN app_time_to > app_time_from THEN app_time_to ELSE app_time_from + 1 END");

} // namespace

QList<TimeSlot> AppointmentStore::timeSlots() const
{
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT timeId, time_value FROM TIMINGS ORDER BY timeId"));
    QList<TimeSlot> slots;
    while (q.next())
        slots.append({q.value(0).toLongLong(), q.value(1).toString()});
    return slots;
}

// The statement text is used only when a slot is first prepared; later calls reuse the prepared
// query and just bind new values. Forward-only mode is set only on SQLite. On a failed prepare or
// exec, the slot is reset so the next call prepares it again, and the DbError carries the database
// text (or a fallback) with the statement in one line.
QSqlQuery& AppointmentStore::dayQuery(DayStatement which, const QString& statement, const QVariantList& params) const
{
    // Prepared once per store: a rebuild then costs the server one round trip per
    // statement and no planning.
    std::optional<QSqlQuery>& q = m_dayQueries[which];
    if (!q) {
        q.emplace(m_db);
        q->setForwardOnly(Dialect::of(m_db).isSQLite());
        if (!q->prepare(statement)) {
            const QString text = q->lastError().databaseText().trimmed();
            q.reset();
            throw DbError(
                (text.isEmpty() ? QCoreApplication::translate("AppointmentStore", "The database did not answer.")
                                : text)
                + QStringLiteral("\n(") + statement.simplified() + u')');
        }
    }
    // Values are bound by position, so the list must match the statement's placeholders in count
    // and order.
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i));
    if (!q->exec()) {
        QString text = q->lastError().databaseText().trimmed();
        if (text.isEmpty())
            text = q->lastError().text().trimmed();
        q.reset();
        throw DbError(text + QStringLiteral("\n(") + statement.simplified() + u')');
    }
    return *q;
}

// The inner join to DEPARTMENTS leaves out doctors whose department row is missing. The count
// includes every status.
QList<PlannerDoctor> AppointmentStore::doctorsOf(const QDate& date) const
{
    // The count runs per doctor on the (app_doctor, app_date) index.
    QSqlQuery& q = dayQuery(DoctorsOfDay,
        QStringLiteral("SELECT E.empId, E.emp_firstname, E.emp_lastname, D.dept_name,"
                       " (SELECT COUNT(*) FROM APPOINTMENTS A"
                       "   WHERE A.app_doctor = E.empId AND A.app_date >= ? AND A.app_date < ?)"
                       " FROM EMPLOYEES E JOIN DEPARTMENTS D ON D.deptId = E.emp_dept"
                       " WHERE E.emp_designation = 'D' AND E.emp_status = 1"
                       " ORDER BY E.emp_firstname, E.emp_lastname, E.empId"),
        {date, date.addDays(1)});
    QList<PlannerDoctor> doctors;
    while (q.next()) {
        PlannerDoctor d;
        d.id = q.value(0).toLongLong();
        d.firstName = q.value(1).toString();
        d.lastName = q.value(2).toString();
        d.department = q.value(3).toString();
        d.appointmentCount = q.value(4).toInt();
        doctors.append(d);
    }
    q.finish(); // a statement left open would hold SQLite's read lock
    return doctors;
}

// The inner join leaves out appointments whose patient row is missing.
QList<PlannerAppointment> AppointmentStore::appointmentsOf(const QDate& date) const
{
    QString statement
        = QStringLiteral("SELECT A.appId, A.app_doctor, A.app_time_from, A.app_time_to, A.app_status,"
                         " P.patient_firstname, P.patient_lastname, P.patient_mobileno,"
                         " A.row_version FROM APPOINTMENTS A JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
                         " WHERE A.app_date >= ? AND A.app_date < ?");
    // The first two values serve the outer range. On PostgreSQL, two more follow for the subquery,
    // in placeholder order.
    QVariantList params {date, date.addDays(1)};
    // The dialect of a connection does not change, so the one statement cached for
    // AppointmentsOfDay always matches the parameter count built here.
    if (!Dialect::of(m_db).isSQLite()) {
        // PostgreSQL would join a busy day by scanning the whole patient table;
        // naming the day's patients lets it fetch them through the primary key.
        statement += QStringLiteral(" AND P.patientId = ANY(ARRAY(SELECT app_patientId FROM APPOINTMENTS"
                                    " WHERE app_date >= ? AND app_date < ?))");
        params << date << date.addDays(1);
    }
    statement += QStringLiteral(" ORDER BY A.appId");
    QSqlQuery& q = dayQuery(AppointmentsOfDay, statement, params);
    QList<PlannerAppointment> rows;
    while (q.next()) {
        PlannerAppointment a;
        a.id = q.value(0).toLongLong();
        a.doctorId = q.value(1).toLongLong();
        a.timeFrom = q.value(2).toLongLong();
        a.timeTo = q.value(3).toLongLong();
        a.status = q.value(4).toInt();
        a.patientFirstName = q.value(5).toString();
        a.patientLastName = q.value(6).toString();
        a.patientMobile = q.value(7).toString();
        a.version = q.value(8).toLongLong();
        rows.append(a);
    }
    q.finish();
    return rows;
}

PlannerDayData AppointmentStore::day(const QDate& date) const
{
    PlannerDayData d;
    d.date = date;
    // The reads run one after another with no transaction around them.
    d.slots = timeSlots();
    d.doctors = doctorsOf(date);
    d.appointments = appointmentsOf(date);
    return d;
}

QList<ListEntry> AppointmentStore::activeEmployees() const
{
    // COALESCE keeps a missing name part from making the whole name NULL. Ties on name are ordered
    // by id.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT empId, COALESCE(emp_firstname, '') || ' ' || COALESCE(emp_lastname, '') AS name"
                       " FROM EMPLOYEES WHERE emp_status = 1 ORDER BY name, empId"));
    QList<ListEntry> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

bool AppointmentStore::anyOnDay(const QList<qint64>& ids, const QDate& date) const
{
    // The ids fill the IN list at %1, and the day range binds first.
    return sql::existsAmong(m_db,
        QStringLiteral("SELECT appId FROM APPOINTMENTS WHERE app_date >= ? AND app_date < ? AND appId IN (%1)"),
        {date, date.addDays(1)}, ids);
}

std::optional<Appointment> AppointmentStore::find(qint64 id) const
{
    // Returns nullopt both when the appointment is missing and when its patient row is missing,
    // because of the inner join.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT A.appId, A.app_patientId, A.app_doctor, A.app_time_from, A.app_time_to, A.app_date, A.app_status,"
            " P.patient_firstname, P.patient_lastname, A.row_version"
            " FROM APPOINTMENTS A JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
            " WHERE A.appId = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    Appointment a;
    a.id = q.value(0).toLongLong();
    a.patientId = q.value(1).toLongLong();
    a.doctorId = q.value(2).toLongLong();
    a.timeFrom = q.value(3).toLongLong();
    a.timeTo = q.value(4).toLongLong();
    a.date = q.value(5).toDate();
    a.status = q.value(6).toInt();
    a.patientFirstName = q.value(7).toString();
    a.patientLastName = q.value(8).toString();
    a.version = q.value(9).toLongLong();
    return a;
}

bool AppointmentStore::overlaps(
    qint64 doctorId, const QDate& date, qint64 timeFrom, qint64 timeTo, qint64 exceptId) const
{
    // The new range's end goes through effectiveEnd. Example: 4 to 4 becomes 4 to 5, so it
    // collides with a stored 4 to 6 (4 < 5 and 4 < 6). The default exceptId of 0 leaves out no row
    // with a nonzero id.
    return sql::exists(m_db,
        QStringLiteral("SELECT appId FROM APPOINTMENTS"
                       " WHERE app_doctor = ? AND app_date >= ? AND app_date < ?"
                       " AND app_time_from < ? AND ? < %1 AND appId <> ?")
            .arg(storedEnd),
        {doctorId, date, date.addDays(1), BookingRules::effectiveEnd(timeFrom, timeTo), timeFrom, exceptId});
}

AppointmentStore::Outcome AppointmentStore::insert(const AppointmentInput& in, qint64* newId)
{
    Transaction tx(m_db);
    tx.lockForNewId(appointmentsTable);
    // Returning Overlaps here exits before commit, so nothing is written.
    if (overlaps(in.doctorId, in.date, in.timeFrom, in.timeTo))
        return Outcome::Overlaps;
    const QDate today = QDate::currentDate();
    // The creation and change dates are both set to today's date.
    const qint64 id = sql::insert(m_db,
        QStringLiteral(
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status,"
            " app_date_created, app_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {in.patientId, in.doctorId, in.timeFrom, in.timeTo, in.date, in.status, today, today}, QStringLiteral("appId"));
    tx.commit();
    if (newId)
        *newId = id;
    return Outcome::Saved;
}

QList<qint64> AppointmentStore::insertMany(const QList<AppointmentInput>& rows, const QDate& today)
{
    Transaction tx(m_db);
    tx.lockForNewId(appointmentsTable);
    // Row i gets id first + i. Example: first = 100 and three rows give 100, 101 and 102, in the
    // order of `rows`.
    const qint64 first = sql::reserveIds(m_db, appointmentsTable, QStringLiteral("appId"), rows.size());
    sql::BulkInsert out(m_db, appointmentsTable,
        {QStringLiteral("appId"), QStringLiteral("app_patientId"), QStringLiteral("app_doctor"),
            QStringLiteral("app_time_from"), QStringLiteral("app_time_to"), QStringLiteral("app_date"),
            QStringLiteral("app_status"), QStringLiteral("app_date_created"), QStringLiteral("app_date_modified")});
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const AppointmentInput& in : rows) {
        const qint64 id = first + ids.size();
        out.add({id, in.patientId, in.doctorId, in.timeFrom, in.timeTo, in.date, in.status, today, today});
        ids << id;
    }
    out.finish();
    tx.commit();
    return ids;
}

AppointmentStore::Outcome AppointmentStore::update(qint64 id, const AppointmentInput& in, qint64 version)
{
    Transaction tx(m_db);
    tx.lockForNewId(appointmentsTable);
    // A missing row is raised as DbError rather than reported as ChangedElsewhere, so the caller
    // can tell the two apart.
    if (!sql::exists(m_db, QStringLiteral("SELECT appId FROM APPOINTMENTS WHERE appId = ?"), {id}))
        throw DbError(QCoreApplication::translate(
            "AppointmentStore", "The appointment no longer exists; another workstation may have removed it."));
    if (overlaps(in.doctorId, in.date, in.timeFrom, in.timeTo, id))
        return Outcome::Overlaps;
    // An invoiced appointment stays invoiced whatever status is chosen, so it can
    // never be invoiced a second time.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, appointmentsTable,
        QStringLiteral("app_patientId = ?, app_doctor = ?, app_time_from = ?, app_time_to = ?,"
                       " app_date = ?, app_status = CASE WHEN app_status = %1 THEN %1 ELSE ? END")
            .arg(BookingRules::Invoiced),
        {in.patientId, in.doctorId, in.timeFrom, in.timeTo, in.date, in.status}, QStringLiteral("appId"), id, version);
    if (written != sql::VersionedWrite::Written)
        return Outcome::ChangedElsewhere; // the row exists (looked at above, under the lock)
    tx.commit();
    return Outcome::Saved;
}

int AppointmentStore::noShowCount(qint64 patientId) const
{
    // Counts status 5 across every date the patient has.
    return sql::scalar(m_db,
        QStringLiteral("SELECT COUNT(*) FROM APPOINTMENTS WHERE app_patientId = ? AND app_status = ?"),
        {patientId, int(BookingRules::NoShow)})
        .toInt();
}

sql::VersionedWrite AppointmentStore::setStatus(qint64 id, qint64 version, int status)
{
    // Takes no lock or transaction; the versioned write alone decides, and its result goes to the
    // caller unchanged. A successful write sets today as the change date even when the invoiced
    // status is kept.
    return sql::updateVersioned(m_db, appointmentsTable,
        QStringLiteral("app_status = CASE WHEN app_status = %1 THEN %1 ELSE ? END, app_date_modified = ?")
            .arg(BookingRules::Invoiced),
        {status, QDate::currentDate()}, QStringLiteral("appId"), id, version);
}

} // namespace halvern

/*
 * Moves one appointment to a new doctor, day or slot range. It first checks the target, then takes
 * the appointments lock and re-reads the row to get its old placement, status and version. It
 * refuses a stale version or an invoiced row, then looks for an appointment of the target doctor
 * that shares a slot. Only then does it make a versioned write and read back the new version
 * before committing. refusalText maps each result but Moved to the message the planner shows.
 */
#include "appointments/AppointmentMover.h"

#include "appointments/BookingRules.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

AppointmentMover::Outcome AppointmentMover::move(qint64 id, qint64 version, const Placement& to)
{
    Outcome out;
    // A malformed target returns the default Invalid result before any read; unlike stored rows,
    // the target must end strictly after it starts.
    if (to.doctorId <= 0 || !to.date.isValid() || to.timeFrom <= 0 || to.timeTo <= to.timeFrom)
        return out;
    // The lock taken for a new appointment: a booking on another workstation waits
    // for this check and write, and this one for it.
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("APPOINTMENTS"));
    QSqlQuery current = sql::exec(m_db,
        QStringLiteral("SELECT app_doctor, app_date, app_time_from, app_time_to, app_status, row_version"
                       " FROM APPOINTMENTS WHERE appId = ?"),
        {id});
    if (!current.next()) {
        out.result = Result::Gone;
        return out;
    }
    out.before = {current.value(0).toLongLong(), current.value(1).toDate(), current.value(2).toLongLong(),
        current.value(3).toLongLong()};
    const int status = current.value(4).toInt();
    const qint64 stored = current.value(5).toLongLong();
    // Closes the read so the statement does not stay open while the later queries run on the same
    // connection.
    current.finish();
    // The version is compared before the status, so a stale view is reported as changed elsewhere
    // even when the row has since been invoiced.
    if (stored != version) {
        out.result = Result::ChangedElsewhere;
        return out;
    }
    if (status == BookingRules::Invoiced) {
        out.result = Result::Invoiced;
        return out;
    }
    // The booking dialog's rule: every status counts, cancelled ones included.
    QSqlQuery way = sql::exec(m_db,
        QStringLiteral("SELECT A.appId, A.app_time_from, A.app_time_to,"
                       " COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, ''),"
                       " F.time_value, T.time_value"
                       " FROM APPOINTMENTS A LEFT JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
                       " LEFT JOIN TIMINGS F ON F.timeId = A.app_time_from"
                       " LEFT JOIN TIMINGS T ON T.timeId = A.app_time_to"
                       " WHERE A.app_doctor = ? AND A.app_date >= ? AND A.app_date < ?"
                       " AND A.app_time_from < ?"
                       " AND ? < CASE WHEN A.app_time_to > A.app_time_from THEN A.app_time_to"
                       "          ELSE A.app_time_from + 1 END"
                       " AND A.appId <> ? ORDER BY A.app_time_from, A.appId"),
        {to.doctorId, to.date, to.date.addDays(1), to.timeTo, to.timeFrom, id});
    // Only the first conflict in time order is reported. Example: a move to slots 3 to 5 meets a
    // stored 4 to 6 (4 < 5 and 3 < 6), but not a stored 5 to 7 (5 < 5 fails). A stored 3 to 3
    // counts as 3 to 4 and is in the way.
    if (way.next()) {
        out.result = Result::InTheWay;
        out.inTheWay = {way.value(0).toLongLong(), way.value(1).toLongLong(), way.value(2).toLongLong(),
            way.value(3).toString().trimmed(), way.value(4).toString(), way.value(5).toString()};
        return out;
    }
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("APPOINTMENTS"),
        QStringLiteral("app_doctor = ?, app_date = ?, app_time_from = ?, app_time_to = ?, app_date_modified = ?"),
        {to.doctorId, to.date, to.timeFrom, to.timeTo, QDate::currentDate()}, QStringLiteral("appId"), id, version);
    // The versioned update can still refuse even after the earlier check; its own answer decides
    // between Gone and ChangedElsewhere.
    if (written != sql::VersionedWrite::Written) {
        out.result = written == sql::VersionedWrite::Gone ? Result::Gone : Result::ChangedElsewhere;
        return out;
    }
    // Read inside the transaction, so the planner's next move or undo names the version this write
    // produced.
    out.newVersion
        = sql::scalar(m_db, QStringLiteral("SELECT row_version FROM APPOINTMENTS WHERE appId = ?"), {id}).toLongLong();
    tx.commit();
    out.result = Result::Moved;
    return out;
}

QString AppointmentMover::refusalText(const Outcome& outcome)
{
    switch (outcome.result) {
    case Result::Moved:
        return {};
    case Result::InTheWay: {
        const AppointmentInTheWay& w = outcome.inTheWay;
        // The slot texts come from left joins and can be empty, so the raw slot ids are shown
        // instead.
        return QCoreApplication::translate(
            "AppointmentMover", "The doctor already have an appointment at this time!!!\nIn the way: %1, %2 to %3.")
            .arg(w.patientName, w.fromText.isEmpty() ? QString::number(w.timeFrom) : w.fromText,
                w.toText.isEmpty() ? QString::number(w.timeTo) : w.toText);
    }
    case Result::Invoiced:
        return QCoreApplication::translate("AppointmentMover", "An invoiced appointment cannot be moved.");
    case Result::ChangedElsewhere:
        return QCoreApplication::translate("AppointmentMover",
            "Another workstation changed this appointment since it was shown; nothing was changed here. "
            "The planner now shows it as it is.");
    case Result::Gone:
        return QCoreApplication::translate(
            "AppointmentMover", "The appointment no longer exists; another workstation may have removed it.");
    case Result::Invalid:
        break;
    }
    // Invalid ends here, as does any value the switch does not name.
    return QCoreApplication::translate("AppointmentMover", "The appointment does not fit in the day there.");
}

} // namespace halvern

/*
 * Two reads behind the front desk's day list. nextWorkingDay finds the earliest non-cancelled
 * appointment date in the week after today. appointmentsOf lists one day's non-cancelled
 * appointments joined with doctor, patient and slot times, each row copied into a DayListRow.
 */
#include "appointments/DayListStore.h"

#include "appointments/BookingRules.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace halvern {

QDate DayListStore::nextWorkingDay(const QDate& today) const
{
    // The half-open range today+1 to today+8 covers exactly the next seven days. MIN over no rows
    // gives NULL.
    const QVariant first = sql::scalar(m_db,
        QStringLiteral(
            "SELECT MIN(app_date) FROM APPOINTMENTS WHERE app_date >= ? AND app_date < ? AND app_status <> ?"),
        {today.addDays(1), today.addDays(8), int(BookingRules::Cancelled)});
    // The driver may hand back a QDate or text; for text, the first ten characters are parsed as
    // an ISO date. A NULL is invalid both ways, so the result falls back to tomorrow.
    const QDate day
        = first.toDate().isValid() ? first.toDate() : QDate::fromString(first.toString().left(10), Qt::ISODate);
    return day.isValid() ? day : today.addDays(1);
}

QList<DayListRow> DayListStore::appointmentsOf(const QDate& day) const
{
    // COALESCE keeps a missing first or last name from turning the whole || concatenation NULL.
    // Ordering by app_doctor after the name keeps two doctors with the same name apart.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT A.appId, COALESCE(E.emp_firstname, '') || ' ' || COALESCE(E.emp_lastname, '') AS doctor,"
                       " F.time_value, T.time_value,"
                       " COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, ''),"
                       " P.patient_mobileno, P.patient_regno, A.app_status, A.app_patientId"
                       " FROM APPOINTMENTS A LEFT JOIN EMPLOYEES E ON E.empId = A.app_doctor"
                       " LEFT JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
                       " LEFT JOIN TIMINGS F ON F.timeId = A.app_time_from"
                       " LEFT JOIN TIMINGS T ON T.timeId = A.app_time_to"
                       " WHERE A.app_date >= ? AND A.app_date < ? AND A.app_status <> ?"
                       " ORDER BY doctor, A.app_doctor, A.app_time_from, A.appId"),
        {day, day.addDays(1), int(BookingRules::Cancelled)});
    QList<DayListRow> rows;
    while (q.next()) {
        DayListRow r;
        r.id = q.value(0).toLongLong();
        // Trimmed because a missing name leaves the joining space behind.
        r.doctor = q.value(1).toString().trimmed();
        r.from = q.value(2).toString();
        r.to = q.value(3).toString();
        r.patient = q.value(4).toString().trimmed();
        r.mobile = q.value(5).toString();
        r.fileNumber = q.value(6).toString();
        r.status = q.value(7).toInt();
        r.patientId = q.value(8).toLongLong();
        rows.append(r);
    }
    return rows;
}

} // namespace halvern

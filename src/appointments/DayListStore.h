#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace halvern {

// One appointment of the front desk's day list: who comes, to whom, when, and the
// mobile number to call.
struct DayListRow {
    qint64 id = 0;
    qint64 patientId = 0;
    QString doctor;
    QString from;
    QString to;
    QString patient;
    QString mobile;
    QString fileNumber;
    int status = 0;
};

// The reads behind Appointments > Tomorrow.
class DayListStore {
public:
    explicit DayListStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The next day after `today` on which the clinic works: the first of the next
    // seven days with an appointment that is not cancelled (so a weekend without
    // bookings is skipped), else the day after `today`.
    QDate nextWorkingDay(const QDate& today) const;

    // The appointments of `day` that are not cancelled, doctor by doctor (by name),
    // each doctor's in time order.
    QList<DayListRow> appointmentsOf(const QDate& day) const;

private:
    QSqlDatabase m_db;
};

} // namespace halvern

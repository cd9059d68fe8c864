#pragma once

#include "data/Sql.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace halvern {

// A reason a patient is called back for; the clinic keeps the list.
struct RecallReason {
    qint64 id = 0;
    QString name;
};

// One recall as Appointments > Recalls lists it.
struct RecallRow {
    qint64 id = 0;
    qint64 patientId = 0;
    QString patient;
    QString mobile;
    QString reason;
    QDate month; // the first day of the month it is due
    int status = 1;
    bool noContact = false;
    int attempts = 0;
    QDate lastAttemptDate;
    int lastOutcome = 0;
    QString notes;
    qint64 version = 0;
};

// The SQL of RECALLS, RECALL_ATTEMPTS and RECALL_REASONS. A recall stays open until an
// appointment is booked for its patient (the database closes it then) or the patient
// declines; each call is an attempt with its outcome.
class RecallStore {
public:
    enum Status { Open = 1, Booked = 2, Declined = 3 };
    enum Outcome { OutcomeBooked = 1, NoAnswer = 2, OutcomeDeclined = 3 };

    explicit RecallStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    static QString statusText(int status);
    static QString outcomeText(int outcome);
    // The month `months` after `today`, as its first day.
    static QDate monthIn(const QDate& today, int months);

    QList<RecallReason> reasons() const; // active ones, by name
    qint64 addReason(const QString& name);
    // A reason taken off the list stays on the recalls made with it.
    void retireReason(qint64 id);

    // A recall of `patientId` due in the month of `month`.
    qint64 add(qint64 patientId, const QDate& month, qint64 reasonId, const QString& notes, qint64 madeBy,
        const QDate& today = QDate::currentDate());
    // Every recall due in the month of `month`, by patient name.
    QList<RecallRow> ofMonth(const QDate& month) const;
    // The open recalls of one patient.
    int openRecallsOf(qint64 patientId) const;

    // A call made for recall `id` as drawn at `version`: its outcome is kept, and a
    // patient who declined closes the recall.
    sql::VersionedWrite recordAttempt(
        qint64 id, qint64 version, int outcome, qint64 by, const QDate& day = QDate::currentDate());
    sql::VersionedWrite setNoContact(qint64 id, qint64 version, bool noContact);

private:
    QSqlDatabase m_db;
};

} // namespace halvern

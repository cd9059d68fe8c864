/*
 * Reads and writes recalls, their call attempts and the clinic's reason list, storing a recall's
 * month as the first day of that month so month lookups compare whole months. Reasons are retired
 * rather than deleted. Recalls are listed per month with their attempt count and latest outcome.
 * The two writes on an existing recall go through a versioned update that succeeds only while the
 * row still has the version the caller read.
 */
#include "patients/RecallStore.h"

#include "data/StoredDate.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// Day set to 1, so every date of a month maps to the same key.
QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

} // namespace

QString RecallStore::statusText(int status)
{
    switch (status) {
    case Open:
        return QCoreApplication::translate("RecallStore", "Open");
    case Booked:
        return QCoreApplication::translate("RecallStore", "Booked");
    case Declined:
        return QCoreApplication::translate("RecallStore", "Declined");
    // Any other code, 0 included, yields an empty string; outcomeText below does the same.
    default:
        return {};
    }
}

QString RecallStore::outcomeText(int outcome)
{
    switch (outcome) {
    case OutcomeBooked:
        return QCoreApplication::translate("RecallStore", "Booked");
    case NoAnswer:
        return QCoreApplication::translate("RecallStore", "No answer");
    case OutcomeDeclined:
        return QCoreApplication::translate("RecallStore", "Declined");
    default:
        return {};
    }
}

// Moving from the 1st keeps addMonths from clamping the day: 31 Jan 2024 plus 1 month becomes 1
// Feb 2024, not 29 Feb.
QDate RecallStore::monthIn(const QDate& today, int months) { return firstOfMonth(today).addMonths(months); }

QList<RecallReason> RecallStore::reasons() const
{
    // Only active reasons (status 1); the id breaks ties between equal names so the order is
    // stable.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT reasonId, reason_name FROM RECALL_REASONS WHERE reason_status = 1"
                       " ORDER BY reason_name, reasonId"));
    QList<RecallReason> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

qint64 RecallStore::addReason(const QString& name)
{
    // The name is stored trimmed and active; the value returned is the new row's reasonId.
    return sql::insert(m_db, QStringLiteral("INSERT INTO RECALL_REASONS (reason_name, reason_status) VALUES (?, 1)"),
        {name.trimmed()}, QStringLiteral("reasonId"));
}

void RecallStore::retireReason(qint64 id)
{
    // Only the status changes, so recalls that point at the reason still find its name in
    // ofMonth's join.
    sql::exec(m_db, QStringLiteral("UPDATE RECALL_REASONS SET reason_status = 0 WHERE reasonId = ?"), {id});
}

qint64 RecallStore::add(
    qint64 patientId, const QDate& month, qint64 reasonId, const QString& notes, qint64 madeBy, const QDate& today)
{
    // The month is normalised again so a caller may pass any day of it. A reason or maker id of 0
    // or less is stored as null, and each new recall starts Open with no-contact cleared.
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO RECALLS (recall_patient, recall_month, recall_reason, recall_notes, recall_status,"
                       " recall_no_contact, recall_made_by, recall_date_created) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
        {patientId, firstOfMonth(month), reasonId > 0 ? QVariant(reasonId) : sql::nullInt(), notes.trimmed(), int(Open),
            madeBy > 0 ? QVariant(madeBy) : sql::nullInt(), today},
        QStringLiteral("recallId"));
}

QList<RecallRow> RecallStore::ofMonth(const QDate& month) const
{
    // The range is half-open, from the first of the month up to the first of the next, so May
    // covers 1 May up to but not including 1 June. The joins are left joins: a recall whose
    // patient or reason row is gone still lists, with a blank name and reason. A recall with no
    // attempts gets a count of 0 and null date and outcome columns.
    const QDate first = firstOfMonth(month);
    // The last attempt of each recall comes from its own index, one look per recall.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT R.recallId, R.recall_patient,"
                       " COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, '') AS name,"
                       " P.patient_mobileno, COALESCE(W.reason_name, ''), R.recall_month, R.recall_status,"
                       " R.recall_no_contact, R.recall_notes, R.row_version,"
                       " (SELECT COUNT(*) FROM RECALL_ATTEMPTS A WHERE A.attempt_recall = R.recallId),"
                       " L.attempt_date, L.attempt_outcome"
                       " FROM RECALLS R LEFT JOIN PATIENT_DETAILS P ON P.patientId = R.recall_patient"
                       " LEFT JOIN RECALL_REASONS W ON W.reasonId = R.recall_reason"
                       " LEFT JOIN RECALL_ATTEMPTS L ON L.attemptId = (SELECT MAX(A2.attemptId) FROM RECALL_ATTEMPTS A2"
                       "  WHERE A2.attempt_recall = R.recallId)"
                       " WHERE R.recall_month >= ? AND R.recall_month < ?"
                       " ORDER BY name, R.recallId"),
        {first, first.addMonths(1)});
    QList<RecallRow> rows;
    while (q.next()) {
        RecallRow r;
        r.id = q.value(0).toLongLong();
        r.patientId = q.value(1).toLongLong();
        // Trimmed because the concatenation leaves a stray space when one or both names are
        // missing.
        r.patient = q.value(2).toString().trimmed();
        r.mobile = q.value(3).toString();
        r.reason = q.value(4).toString();
        r.month = sql::storedDate(q.value(5));
        r.status = q.value(6).toInt();
        r.noContact = q.value(7).toInt() != 0;
        r.notes = q.value(8).toString();
        r.version = q.value(9).toLongLong();
        r.attempts = q.value(10).toInt();
        r.lastAttemptDate = sql::storedDate(q.value(11));
        // A null outcome, when there is no attempt, reads as 0, which outcomeText shows as empty.
        r.lastOutcome = q.value(12).toInt();
        rows.append(r);
    }
    return rows;
}

int RecallStore::openRecallsOf(qint64 patientId) const
{
    // Counts only recalls still Open; booked and declined ones are left out.
    return sql::scalar(m_db,
        QStringLiteral("SELECT COUNT(*) FROM RECALLS WHERE recall_patient = ? AND recall_status = ?"),
        {patientId, int(Open)})
        .toInt();
}

sql::VersionedWrite RecallStore::recordAttempt(qint64 id, qint64 version, int outcome, qint64 by, const QDate& day)
{
    Transaction tx(m_db);
    // The attempt lands only with the recall as it was shown, so two calls noted at
    // once on two workstations do not cross.
    const int status = outcome == OutcomeDeclined ? int(Declined) : outcome == OutcomeBooked ? int(Booked) : 0;
    // The status is bound twice because the SQL uses it both in the test and as the result.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("RECALLS"),
        QStringLiteral("recall_status = CASE WHEN ? > 0 THEN ? ELSE recall_status END"), {status, status},
        QStringLiteral("recallId"), id, version);
    // When the version no longer matches, the function returns before the attempt is inserted and
    // before commit, so no attempt row is written.
    if (written != sql::VersionedWrite::Written)
        return written;
    // The caller's id is stored as attempt_by only when it is above 0, else null.
    sql::exec(m_db,
        QStringLiteral("INSERT INTO RECALL_ATTEMPTS (attempt_recall, attempt_date, attempt_outcome, attempt_by)"
                       " VALUES (?, ?, ?, ?)"),
        {id, day, outcome, by > 0 ? QVariant(by) : sql::nullInt()});
    // The status change and the attempt row are committed together.
    tx.commit();
    return written;
}

sql::VersionedWrite RecallStore::setNoContact(qint64 id, qint64 version, bool noContact)
{
    // A single versioned statement, so no transaction is opened; the flag is stored as 1 or 0.
    return sql::updateVersioned(m_db, QStringLiteral("RECALLS"), QStringLiteral("recall_no_contact = ?"),
        {noContact ? 1 : 0}, QStringLiteral("recallId"), id, version);
}

} // namespace halvern

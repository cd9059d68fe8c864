/*
 * Reads and writes rows of table rxphotos through one shared SELECT that joins each photo to its
 * patient's names. The read methods append a WHERE fragment and an ORDER/LIMIT tail to it and map
 * each row with photoOf. Inserts number photos per patient inside a transaction; updates and
 * deletes are versioned writes keyed by patientId and photonum, so they change nothing once
 * row_version differs from the one read. Notes longer than notesLimit are refused with DbError
 * before any SQL runs.
 */
#include "clinical/PhotoRecordStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// Ending in a WHERE lets every fragment start with AND; the join and the patientId > 0 test leave
// out photos without a matching patient row or with a patientId that is not positive.
const QString selectPhotos = QStringLiteral(
    "SELECT R.patientId, R.photonum, R.photo_dt, R.photopath, R.notes, P.patient_firstname, P.patient_lastname,"
    " R.row_version FROM rxphotos R JOIN PATIENT_DETAILS P ON P.patientId = R.patientId WHERE P.patientId > 0");

const QStringList recordKey {QStringLiteral("patientId"), QStringLiteral("photonum")};

// The column indexes follow the column order of selectPhotos; changing one means changing the
// other.
PhotoRecord photoOf(const QSqlQuery& q)
{
    PhotoRecord r;
    r.patientId = q.value(0).toLongLong();
    r.photoNum = q.value(1).toInt();
    r.date = q.value(2).toDate();
    r.path = q.value(3).toString();
    r.notes = q.value(4).toString();
    r.firstName = q.value(5).toString();
    r.lastName = q.value(6).toString();
    r.version = q.value(7).toLongLong();
    return r;
}

void checkNotes(const QString& notes)
{
    // Example: 51 characters of notes throw "The notes hold 51 characters; at most 50 can be
    // stored."
    if (notes.size() > PhotoRecordStore::notesLimit)
        throw DbError(
            QCoreApplication::translate("PhotoRecordStore", "The notes hold %1 characters; at most %2 can be stored.")
                .arg(notes.size())
                .arg(PhotoRecordStore::notesLimit));
}

} // namespace

QList<PhotoRecord> PhotoRecordStore::select(const QString& where, const QVariantList& params, const QString& tail) const
{
    // The where and tail fragments are joined as SQL text; values are passed only through params,
    // bound in order to the ? placeholders.
    QSqlQuery q = sql::exec(m_db, selectPhotos + where + tail, params);
    QList<PhotoRecord> rows;
    while (q.next())
        rows.append(photoOf(q));
    return rows;
}

QList<PhotoRecord> PhotoRecordStore::list(qint64 patientId, int offset, int limit) const
{
    QString where;
    QVariantList params;
    // Patient id 0 means every patient, so no patient parameter is bound.
    if (patientId != 0) {
        where = QStringLiteral(" AND R.patientId = ?");
        params << patientId;
    }
    // Limit goes before offset because LIMIT ? comes before OFFSET ? in the tail.
    params << limit << offset;
    return select(
        where, params, QStringLiteral(" ORDER BY P.patient_firstname, R.photonum, R.patientId LIMIT ? OFFSET ?"));
}

std::optional<PhotoRecord> PhotoRecordStore::find(qint64 patientId, int photoNum) const
{
    const QList<PhotoRecord> rows
        = select(QStringLiteral(" AND R.patientId = ? AND R.photonum = ?"), {patientId, photoNum}, {});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<PhotoRecord> PhotoRecordStore::photosOf(qint64 patientId, int offset, int limit) const
{
    // A negative limit becomes 1000000 rows, in effect every photo of the patient.
    return select(QStringLiteral(" AND R.patientId = ?"), {patientId, limit < 0 ? 1000000 : limit, offset},
        QStringLiteral(" ORDER BY R.photonum LIMIT ? OFFSET ?"));
}

int PhotoRecordStore::countOf(qint64 patientId) const
{
    // Counts rxphotos rows directly, without the patient join that select uses.
    return sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM rxphotos WHERE patientId = ?"), {patientId}).toInt();
}

int PhotoRecordStore::insert(qint64 patientId, const QDate& date, const QString& notes, const QString& path)
{
    checkNotes(notes);
    // The lock is taken before the next number is read, so reading the number and inserting the
    // row happen under it; commit follows only a successful INSERT.
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("rxphotos"));
    // The next number is taken over this patient's rows only, so each patient's photos are
    // numbered on their own.
    const int number = int(sql::nextId(
        m_db, QStringLiteral("rxphotos"), QStringLiteral("photonum"), QStringLiteral("patientId = ?"), {patientId}));
    sql::exec(m_db,
        QStringLiteral("INSERT INTO rxphotos (patientId, photonum, photo_dt, photopath, notes) VALUES (?, ?, ?, ?, ?)"),
        {patientId, number, date, path, notes});
    tx.commit();
    return number;
}

sql::VersionedWrite PhotoRecordStore::update(
    qint64 patientId, int photoNum, qint64 version, const QDate& date, const QString& notes, const QString& path)
{
    checkNotes(notes);
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("rxphotos"),
        QStringLiteral("photo_dt = ?, notes = ?, photopath = ?"), {date, notes, path}, recordKey, {patientId, photoNum},
        version);
    // Gone is turned into an exception; success and ChangedElsewhere are returned for the caller
    // to handle.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "PhotoRecordStore", "The photo record no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite PhotoRecordStore::remove(qint64 patientId, int photoNum, qint64 version)
{
    // Unlike update, every outcome including Gone is returned, not thrown, and the picture file is
    // left untouched.
    return sql::deleteVersioned(m_db, QStringLiteral("rxphotos"), recordKey, {patientId, photoNum}, version);
}

} // namespace halvern

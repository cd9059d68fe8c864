#pragma once

#include "data/Sql.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// One photo record (a row of rxphotos) with its patient's names.
struct PhotoRecord {
    qint64 patientId = 0;
    int photoNum = 0; // numbered per patient from 1
    QDate date;
    QString path; // file name in Images/, empty when none
    QString notes;
    QString firstName; // read only
    QString lastName; // read only
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

// The SQL of table rxphotos and the patient look-ups of the photo screens.
class PhotoRecordStore {
public:
    static constexpr int notesLimit = 50;

    explicit PhotoRecordStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The photo list: every record (patientId 0), or one patient's, by
    // the patient's first name and then photo number, a page at a time.
    QList<PhotoRecord> list(qint64 patientId, int offset, int limit) const;
    std::optional<PhotoRecord> find(qint64 patientId, int photoNum) const;
    // One patient's photos by number, `limit` of them from `offset` on (all when limit < 0).
    QList<PhotoRecord> photosOf(qint64 patientId, int offset = 0, int limit = -1) const;
    int countOf(qint64 patientId) const;

    // Adds a photo as the patient's highest number + 1, made inside the
    // inserting transaction so two workstations never make the same number.
    // Notes are stored as typed; more than notesLimit characters are refused.
    int insert(qint64 patientId, const QDate& date, const QString& notes, const QString& path);
    // Writes only while the record still has the version read (ChangedElsewhere: nothing
    // written). Throws DbError when the record no longer exists.
    sql::VersionedWrite update(
        qint64 patientId, int photoNum, qint64 version, const QDate& date, const QString& notes, const QString& path);
    // Removes this one record (its picture file stays) while it still has the version read.
    sql::VersionedWrite remove(qint64 patientId, int photoNum, qint64 version);

private:
    QList<PhotoRecord> select(const QString& where, const QVariantList& params, const QString& tail) const;

    QSqlDatabase m_db;
};

} // namespace halvern

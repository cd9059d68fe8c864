#pragma once

#include "data/Sql.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// One visit of a patient to a doctor (a row of rx), with the names the list shows.
struct MedicalRecord {
    qint64 id = 0;
    qint64 patientId = 0;
    qint64 doctorId = 0;
    QString complaints;
    QString tests;
    QString results;
    QString treatments;
    QString prescription;
    QString diagnosis;
    qint64 diseaseId = 0; // a classification entry; 0 = none
    QDateTime visited; // the visit's date and clock time
    QString patientName; // read only
    QString doctorName; // read only
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

struct DoctorChoice {
    qint64 id = 0;
    QString name;
};

// The SQL of table rx and the look-ups of the medical records screen.
class MedicalRecordStore {
public:
    static constexpr int textLimit = 255; // every free text column holds this many characters

    explicit MedicalRecordStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // At most `limit` characters of `text`, never splitting a character made of
    // two UTF-16 units.
    static QString cut(const QString& text, int limit = textLimit);

    // Every employee, whatever designation or status, by full name.
    QList<DoctorChoice> doctors() const;

    // Records of the patients whose "first last" name contains `searchName`
    // (all records when it is empty), oldest first, a page at a time.
    QList<MedicalRecord> records(const QString& searchName, int offset, int limit) const;
    std::optional<MedicalRecord> find(qint64 id) const;
    // The first record of this patient in the list order, if any.
    std::optional<MedicalRecord> firstOf(qint64 patientId) const;

    // Texts are trimmed; one longer than textLimit after trimming is refused
    // (DbError) on both engines. Created and changed dates are today's.
    qint64 insert(const MedicalRecord& record);
    // Writes only while the record still has record.version (ChangedElsewhere: nothing
    // written). Throws DbError when the record no longer exists.
    sql::VersionedWrite update(const MedicalRecord& record);
    // Removes this one record while it still has the version read.
    sql::VersionedWrite remove(qint64 id, qint64 version);

private:
    QVariantList textParameters(const MedicalRecord& record) const;
    QList<MedicalRecord> list(const QString& where, const QVariantList& params, const QString& tail) const;

    QSqlDatabase m_db;
};

} // namespace halvern

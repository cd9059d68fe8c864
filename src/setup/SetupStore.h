#pragma once

#include "data/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace halvern {

// The clinic's own data: one row of `setup` (readers take the first).
struct ClinicSetup {
    enum FileNumberScheme { AutoNumber = 1, AutoNumberWithLetters = 2, Manual = 3 };

    qint64 id = 0;
    QString clinic;
    QString adminName;
    QString email;
    QString phone;
    QString mobile; // shown as "State/Province"
    QString fax;
    QString city;
    QString country;
    QString address;
    QString pobox; // shown as "Zip/Postal Code"
    QString startTime; // hours and minutes as typed
    QString endTime;
    QString consultationTime;
    int fileNumberScheme = AutoNumber;
    QString fileNumberPrefix; // kept for scheme 2 only
    qint64 version = 0; // row_version as read: a change writes only while it is still this
};

// The SQL of tables `setup` and `TIMINGS`. Writing the clinic's data and
// rebuilding the day's slots from its hours happen in one transaction, so a
// failure leaves both as they were.
class SetupStore {
public:
    explicit SetupStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The row every reader uses: the first one.
    std::optional<ClinicSetup> first() const;

    // Inserts a new row (its admin name is the clinic name) and rebuilds
    // TIMINGS. Returns the new setupId.
    qint64 saveNew(const ClinicSetup& data);
    // Rewrites row data.id (admin name as given) and rebuilds TIMINGS. Throws
    // DbError when the row no longer exists.
    // Only while the row still has data.version (ChangedElsewhere: nothing written, the time
    // slots included); the version then stands one higher.
    sql::VersionedWrite saveChanges(const ClinicSetup& data);

    // Whether any appointment is stored; once one is, the hours stay as they are.
    bool anyAppointment() const;

    // time_value of every slot, in timeId order.
    QStringList timings() const;

    // The prefix stored for a scheme: trimmed for scheme 2, empty otherwise.
    static QString storedPrefix(int scheme, const QString& typed);

private:
    void rebuildTimings(const ClinicSetup& data);
    QSqlDatabase m_db;
};

} // namespace halvern

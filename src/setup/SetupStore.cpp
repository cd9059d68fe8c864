/*
 * Reads and writes the clinic's setup row and the TIMINGS slot table through the data/Sql.h
 * helpers. saveNew and saveChanges each open a Transaction, write the row, call rebuildTimings
 * with the same data and only then commit. So a throw from the slot builder, or a versioned write
 * that didn't go through, returns before the commit. first and timings only read. anyAppointment
 * only asks whether APPOINTMENTS holds a row.
 */
#include "setup/SetupStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "setup/TimeSlots.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace halvern {

// Example: scheme 2 with " AB " stores "AB". Scheme 1 or 3 stores an empty string, whatever was
// typed.
QString SetupStore::storedPrefix(int scheme, const QString& typed)
{
    return scheme == ClinicSetup::AutoNumberWithLetters ? typed.trimmed() : QString();
}

std::optional<ClinicSetup> SetupStore::first() const
{
    // ORDER BY setupId with LIMIT 1 picks the lowest id, so any other rows are never read. The
    // value positions below follow this select list.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT setupId, setup_clinic, setup_admin_name, setup_email, setup_phone, setup_mobile, setup_fax,"
            " setup_city, setup_country, setup_address, setup_pobox, clinic_start_time, clinic_end_time,"
            " consultation_time, setup_patient_file_no, setup_patient_file_prefix, row_version FROM setup"
            " ORDER BY setupId LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    ClinicSetup s;
    s.id = q.value(0).toLongLong();
    s.clinic = q.value(1).toString();
    s.adminName = q.value(2).toString();
    s.email = q.value(3).toString();
    s.phone = q.value(4).toString();
    s.mobile = q.value(5).toString();
    s.fax = q.value(6).toString();
    s.city = q.value(7).toString();
    s.country = q.value(8).toString();
    s.address = q.value(9).toString();
    s.pobox = q.value(10).toString();
    s.startTime = q.value(11).toString();
    s.endTime = q.value(12).toString();
    s.consultationTime = q.value(13).toString();
    // The scheme is read as a plain int and not checked against the enum. The screen shows any
    // unknown value as Auto Number.
    s.fileNumberScheme = q.value(14).toInt();
    s.fileNumberPrefix = q.value(15).toString();
    s.version = q.value(16).toLongLong();
    return s;
}

qint64 SetupStore::saveNew(const ClinicSetup& data)
{
    // The date is taken once, so all three date columns get the same day.
    const QDate today = QDate::currentDate();
    Transaction tx(m_db);
    // The admin name column takes data.clinic rather than data.adminName. The three extra columns
    // are blanked and the status is set to 1.
    const qint64 id = sql::insert(m_db,
        QStringLiteral("INSERT INTO setup (setup_clinic, setup_admin_name, setup_extra1, setup_extra2, setup_extra3,"
                       " setup_email, setup_phone, setup_mobile, setup_fax, setup_city, setup_country, setup_address,"
                       " setup_pobox, setup_status, clinic_start_time, clinic_end_time, consultation_time, setup_date,"
                       " setup_date_created, setup_date_modified, setup_patient_file_no, setup_patient_file_prefix)"
                       " VALUES (?, ?, '', '', '', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {data.clinic, data.clinic, data.email, data.phone, data.mobile, data.fax, data.city, data.country, data.address,
            data.pobox, data.startTime, data.endTime, data.consultationTime, today, today, today, data.fileNumberScheme,
            storedPrefix(data.fileNumberScheme, data.fileNumberPrefix)},
        QStringLiteral("setupId"));
    // This runs inside the transaction: if TimeSlots::make throws, commit is never reached.
    rebuildTimings(data);
    tx.commit();
    return id;
}

sql::VersionedWrite SetupStore::saveChanges(const ClinicSetup& data)
{
    const QDate today = QDate::currentDate();
    Transaction tx(m_db);
    // The field list rewrites setup_date_created with today as well, alongside setup_date and
    // setup_date_modified. data.id and data.version name the row and the version the write depends
    // on.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("setup"),
        QStringLiteral(
            "setup_clinic = ?, setup_admin_name = ?, setup_extra1 = '', setup_extra2 = '',"
            " setup_extra3 = '', setup_email = ?, setup_phone = ?, setup_mobile = ?, setup_fax = ?, setup_city = ?,"
            " setup_country = ?, setup_address = ?, setup_pobox = ?, setup_status = 1, clinic_start_time = ?,"
            " clinic_end_time = ?, consultation_time = ?, setup_date = ?, setup_date_created = ?,"
            " setup_date_modified = ?, setup_patient_file_no = ?, setup_patient_file_prefix = ?"),
        {data.clinic, data.adminName, data.email, data.phone, data.mobile, data.fax, data.city, data.country,
            data.address, data.pobox, data.startTime, data.endTime, data.consultationTime, today, today, today,
            data.fileNumberScheme, storedPrefix(data.fileNumberScheme, data.fileNumberPrefix)},
        QStringLiteral("setupId"), data.id, data.version);
    // A missing row is thrown as a DbError rather than returned.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "SetupStore", "The clinic data no longer exists; another workstation may have removed it."));
    // Returns before rebuildTimings and commit, so the slots are left as they were.
    if (written == sql::VersionedWrite::ChangedElsewhere)
        return written;
    rebuildTimings(data);
    tx.commit();
    return written;
}

void SetupStore::rebuildTimings(const ClinicSetup& data)
{
    const QStringList slotTexts = TimeSlots::make(data.startTime, data.endTime, data.consultationTime);
    // Every slot is deleted and then renumbered from 1, so slot i gets timeId i + 1 and timings()
    // reads them back in that order. An empty list, from a close before the start, leaves TIMINGS
    // empty.
    sql::exec(m_db, QStringLiteral("DELETE FROM TIMINGS"));
    for (int i = 0; i < slotTexts.size(); ++i)
        sql::exec(
            m_db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"), {i + 1, slotTexts.at(i)});
}

bool SetupStore::anyAppointment() const
{
    return sql::exists(m_db, QStringLiteral("SELECT appId FROM APPOINTMENTS LIMIT 1"));
}

QStringList SetupStore::timings() const
{
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT time_value FROM TIMINGS ORDER BY timeId"));
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

} // namespace halvern

/*
 * Imports appointments from a table file. Columns are found by their header names, and a file
 * without date, from, to, doctor and either patient or file number is refused before any row is
 * read. Each row is resolved against the time slots, the active employees and a table of status
 * words, then checked with BookingRules. It is either inserted through AppointmentStore or kept,
 * with its line, cells and reason, in the refused list. All inserts share one transaction,
 * committed only when this is not a dry run and at least one row was accepted.
 */
#include "appointments/AppointmentImport.h"

#include "appointments/AppointmentStore.h"
#include "appointments/BookingRules.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "ui/widgets/TableImport.h"

#include <QHash>
#include <stdexcept>

namespace halvern {

namespace {

// "  Dr  X " and "dr x" give the same key: inner runs of spaces collapse to one and case is
// folded.
QString foldedName(const QString& name) { return name.simplified().toCaseFolded(); }

// "09:15", "9:15" and "9:15:00" are one slot.
QString slotKey(const QString& text)
{
    // "09:15:00" splits into 09, 15 and 00, and hour 9 with minute 15 gives "9:15"; "9:5" gives
    // "9:05". Text without a colon, or with a non-number in the first two parts, comes back only
    // trimmed.
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() < 2)
        return text.trimmed();
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.at(0).toInt(&hourOk);
    const int minute = parts.at(1).toInt(&minuteOk);
    if (!hourOk || !minuteOk)
        return text.trimmed();
    return QStringLiteral("%1:%2").arg(hour).arg(minute, 2, 10, QChar(u'0'));
}

} // namespace

// Built once; each key lists the header names accepted for it.
const QList<ImportField>& AppointmentImport::fields()
{
    static const QList<ImportField> list {
        {QStringLiteral("date"),
            {QStringLiteral("Date"), QStringLiteral("Appointment Date"), QStringLiteral("app_date")}},
        {QStringLiteral("from"),
            {QStringLiteral("From"), QStringLiteral("Time From"), QStringLiteral("Start"),
                QStringLiteral("app_time_from")}},
        {QStringLiteral("to"),
            {QStringLiteral("To"), QStringLiteral("Time To"), QStringLiteral("End"), QStringLiteral("app_time_to")}},
        {QStringLiteral("doctor"), {QStringLiteral("Doctor"), QStringLiteral("Doctors"), QStringLiteral("app_doctor")}},
        {QStringLiteral("patient"), {QStringLiteral("Patient"), QStringLiteral("Patient Name")}},
        {QStringLiteral("file_number"), {QStringLiteral("File #"), QStringLiteral("patient_regno")}},
        {QStringLiteral("mobile"), {QStringLiteral("Mobile #"), QStringLiteral("Mobile")}},
        {QStringLiteral("status"), {QStringLiteral("Status"), QStringLiteral("app_status")}},
    };
    return list;
}

ImportOutcome AppointmentImport::run(TableReader& reader, const ImportColumns& columns, const Options& options)
{
    const QHash<QString, int> at = columns.resolve(fields(), reader.header());
    QStringList missing;
    for (const QString& key :
        {QStringLiteral("date"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("doctor")}) {
        if (!at.contains(key))
            missing << key;
    }
    if (!at.contains(QStringLiteral("patient")) && !at.contains(QStringLiteral("file_number")))
        missing << QStringLiteral("patient or file_number");
    if (!missing.isEmpty()) {
        throw std::runtime_error(tr("The file has no column for %1; name the columns in a mapping file (--map).")
                                     .arg(missing.join(QLatin1String(", ")))
                                     .toStdString());
    }

    AppointmentStore store(m_db);
    const QList<TimeSlot> slots = store.timeSlots();
    QHash<QString, int> slotIndex;
    // When two slots share a key, the hash keeps the later index.
    for (int i = 0; i < slots.size(); ++i)
        slotIndex.insert(slotKey(slots.at(i).value), i);
    QHash<QString, qint64> doctors; // the dialog offers every active employee
    for (const ListEntry& e : store.activeEmployees())
        doctors.insert(foldedName(e.name), e.id);
    // The cell is lower-cased before lookup, so "BOOKED" and "booked" both give Booked; an empty
    // cell also means Booked.
    const QHash<QString, int> statuses {{QStringLiteral("booked"), BookingRules::Booked},
        {QStringLiteral("waiting"), BookingRules::Waiting}, {QStringLiteral("cancelled"), BookingRules::Cancelled},
        {QStringLiteral("1"), BookingRules::Booked}, {QStringLiteral("2"), BookingRules::Waiting},
        {QStringLiteral("3"), BookingRules::Cancelled}};

    // A column that was not found, or a row too short to reach it, gives an empty cell rather than
    // an index error.
    auto cell = [&](const SheetRow& row, const QString& key) {
        const int c = at.value(key, -1);
        return c >= 0 && c < row.cells.size() ? row.cells.at(c).trimmed() : QString();
    };

    ImportOutcome outcome;
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("APPOINTMENTS"));
    SheetRow row;
    while (reader.next(row)) {
        auto refuse = [&](const QString& reason) { outcome.refused.append({row.line, row.cells, reason}); };
        const QString fileNumber = cell(row, QStringLiteral("file_number"));
        const QString name = cell(row, QStringLiteral("patient"));
        const QString mobile = cell(row, QStringLiteral("mobile"));
        const QString dateText = cell(row, QStringLiteral("date"));
        const QString fromText = cell(row, QStringLiteral("from"));
        const QString toText = cell(row, QStringLiteral("to"));
        const QString doctor = cell(row, QStringLiteral("doctor"));
        const QString status = cell(row, QStringLiteral("status"));

        // The patient: by file number, else the one of that full name (the mobile
        // number tells namesakes apart).
        qint64 patientId = 0;
        // A file number wins over the name: when it is given but unknown, the row is refused even
        // if the name would match.
        if (!fileNumber.isEmpty()) {
            const QVariant id = sql::scalar(
                m_db, QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patient_regno = ?"), {fileNumber});
            if (!id.isValid()) {
                refuse(tr("There is no patient with File # %1.").arg(fileNumber));
                continue;
            }
            patientId = id.toLongLong();
        } else if (!name.isEmpty()) {
            // The name is compared with first and last name joined by one space, case ignored,
            // after the cell's own spaces are collapsed.
            QSqlQuery q = sql::exec(m_db,
                QStringLiteral("SELECT patientId, patient_mobileno FROM PATIENT_DETAILS"
                               " WHERE (UPPER(patient_firstname) || ' ' || UPPER(patient_lastname)) = UPPER(?)"
                               " ORDER BY patientId"),
                {name.simplified()});
            QList<qint64> named;
            QList<qint64> sameMobile;
            while (q.next()) {
                named << q.value(0).toLongLong();
                if (!mobile.isEmpty() && q.value(1).toString().trimmed() == mobile)
                    sameMobile << q.value(0).toLongLong();
            }
            if (named.isEmpty()) {
                refuse(tr("There is no patient named \"%1\".").arg(name));
                continue;
            }
            // With several namesakes, exactly one must share the mobile number. Three named with
            // one matching mobile picks that patient; two matching refuses the row.
            if (named.size() > 1 && sameMobile.size() != 1) {
                refuse(tr("%1 patients are named \"%2\"; give the File # or the mobile number.")
                           .arg(named.size())
                           .arg(name));
                continue;
            }
            patientId = named.size() == 1 ? named.first() : sameMobile.first();
        }
        // -1 means the cell was empty; -2 means it names no slot.
        const int fromIndex = fromText.isEmpty() ? -1 : slotIndex.value(slotKey(fromText), -2);
        const int toIndex = toText.isEmpty() ? -1 : slotIndex.value(slotKey(toText), -2);
        const int statusCode = status.isEmpty() ? int(BookingRules::Booked) : statuses.value(status.toLower(), -1);

        // This test runs only when a patient is known; a row with no patient goes on to
        // BookingRules::check below.
        if (patientId > 0 && (fromIndex == -2 || toIndex == -2)) {
            refuse(tr("%1 is not a time slot of the clinic's day.").arg(fromIndex == -2 ? fromText : toText));
            continue;
        }
        // A row always has a status (Booked when none is given); an unknown one is told apart below.
        if (const auto failure = BookingRules::check({patientId, fromIndex, toIndex, BookingRules::Booked})) {
            refuse(failure->text);
            continue;
        }
        if (statusCode < 0) {
            refuse(tr("\"%1\" is not a status of an appointment (Booked, Waiting, Cancelled); an invoiced "
                      "appointment is entered as Booked and invoiced again.")
                       .arg(status));
            continue;
        }
        // Read in the order that columns.dateOrder() gives.
        const QDate date = importDate(dateText, columns.dateOrder());
        if (!date.isValid()) {
            refuse(tr("\"%1\" is not a date.").arg(dateText));
            continue;
        }
        const auto doctorId = doctors.constFind(foldedName(doctor));
        if (doctorId == doctors.constEnd()) {
            refuse(doctor.isEmpty() ? tr("The doctor is missing.")
                                    : tr("There is no active employee named \"%1\".").arg(doctor));
            continue;
        }
        const AppointmentInput in {
            patientId, *doctorId, slots.at(fromIndex).id, slots.at(toIndex).id, date, statusCode};
        // An overlap refuses only this row; earlier inserts stay in the transaction.
        if (store.insert(in) == AppointmentStore::Outcome::Overlaps) {
            refuse(BookingRules::overlapFailure().text);
            continue;
        }
        ++outcome.accepted;
    }
    // With nothing accepted, or on a dry run, commit is never called and outcome.written stays
    // false.
    if (!options.dryRun && outcome.accepted > 0) {
        tx.commit();
        outcome.written = true;
    }
    return outcome;
}

} // namespace halvern

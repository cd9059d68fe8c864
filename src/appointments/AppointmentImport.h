#pragma once

#include "ui/widgets/ImportColumns.h"

#include <QCoreApplication>
#include <QSqlDatabase>

namespace halvern {

class TableReader;

// Takes appointments (next weeks' diary of the system a clinic used before) from a
// spreadsheet into APPOINTMENTS. Each row passes the booking dialog's checks in
// their order and with their words: the patient (by File #, else by full name, a
// mobile number telling namesakes apart), Time From and Time To among the clinic's
// time slots and in that order, the status (Booked when none is given), and the
// doctor's free time (the overlap rule, against the stored appointments and the
// rows before). The accepted rows are written in one transaction, or none at all.
class AppointmentImport {
    Q_DECLARE_TR_FUNCTIONS(AppointmentImport)
public:
    struct Options {
        bool dryRun = false;
    };

    explicit AppointmentImport(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    static const QList<ImportField>& fields();

    // Throws std::runtime_error when the file lacks a needed column, DbError when
    // the database fails (nothing is written then).
    ImportOutcome run(TableReader& reader, const ImportColumns& columns, const Options& options);

private:
    QSqlDatabase m_db;
};

} // namespace halvern

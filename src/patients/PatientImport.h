#pragma once

#include "ui/widgets/ImportColumns.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <functional>

namespace halvern {

class TableReader;

// Takes a clinic's patient list from a spreadsheet into PATIENT_DETAILS. Every row
// passes the patient file's checks of a new patient, in their order and with their
// messages (names, file number, sex, title, doctor, mobile number, date of birth,
// a file number or insurance number already held, a patient with the same name
// and date of birth or mobile number), against the stored patients and the rows
// before it. The accepted rows are written in one transaction, or none at all.
//
// File numbers: a number given in the file is kept. Under an automatic scheme it
// must be one the scheme makes (00042, AB00042) and the patient gets the id it
// stands for, so the numbers the clinic makes later never meet it; a row without
// a number is numbered by the scheme after the numbered ones. By hand, a number is
// needed ("0" becomes the new id, as on the screen).
class PatientImport {
    Q_DECLARE_TR_FUNCTIONS(PatientImport)
public:
    struct Options {
        bool dryRun = false; // check every row, write nothing
        bool acceptSimilar = false; // keep rows that look like a stored patient
        QDate today = QDate::currentDate();
    };
    // Called every few thousand rows with the rows read; false stops the run
    // (nothing is written).
    using Progress = std::function<bool(qint64 rows)>;

    explicit PatientImport(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    static const QList<ImportField>& fields();

    // Throws std::runtime_error when the file lacks a needed column, DbError when
    // the database fails (nothing is written then).
    ImportOutcome run(
        TableReader& reader, const ImportColumns& columns, const Options& options, const Progress& progress = {});

private:
    QSqlDatabase m_db;
};

} // namespace halvern

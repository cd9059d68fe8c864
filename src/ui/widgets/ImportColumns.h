#pragma once

#include "ui/widgets/TableImport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace halvern {

// One thing an import takes from a spreadsheet: its key in a mapping file and the
// column headers it is found under without a mapping (compared without regard to
// case, blanks and punctuation, "#" read as "No": "File #", "file_no" and "FILE NO"
// are one name).
struct ImportField {
    QString key;
    QStringList headers;
};

// How dates such as 03/04/1980 are read: day first (the default) or month first.
enum class DateOrder { DayFirst, MonthFirst };

// Which column of a spreadsheet holds which field. Columns are found by their
// header; a mapping file names the rest:
//
//     # field = the header of its column in the file
//     first_name = Given name
//     mobile = GSM
//     dates = month-first
//
// Errors throw std::runtime_error with a text for the user.
class ImportColumns {
public:
    static ImportColumns fromFile(const QString& path, const QList<ImportField>& fields);

    void map(const QString& key, const QString& header) { m_mapped.insert(key, header); }
    DateOrder dateOrder() const { return m_dateOrder; }
    void setDateOrder(DateOrder order) { m_dateOrder = order; }

    // The column of every field the header holds (a field it lacks is left out).
    // A field the mapping names under a header the file lacks is an error.
    QHash<QString, int> resolve(const QList<ImportField>& fields, const QStringList& header) const;

    // "File #" -> "file"; how headers are compared.
    static QString simplified(const QString& header);

private:
    QHash<QString, QString> m_mapped;
    DateOrder m_dateOrder = DateOrder::DayFirst;
};

// A date as spreadsheets write it: 1980-04-03 (also with a time after it),
// 03/04/1980, 3.4.1980 or 3-4-1980 in the given order, 03 Apr 1980 (the patient
// file's form). Anything else, two-digit years included, is no date.
QDate importDate(const QString& text, DateOrder order);

// A row the import left out, with the reason, in the words the screens use.
struct RefusedRow {
    int line = 0;
    QStringList cells;
    QString reason;
};

struct ImportOutcome {
    qint64 accepted = 0; // rows that passed every check (written unless a dry run)
    QList<RefusedRow> refused; // in file order
    bool written = false;
    bool stopped = false; // the run was stopped before its end: nothing was written
};

// The refused rows as CSV: the file's own columns, then "Line" and "Reason", so the
// file can be mended and imported again (the two extra columns are not read).
void writeRefusedRows(const QString& path, const QStringList& header, const QList<RefusedRow>& refused);

} // namespace halvern

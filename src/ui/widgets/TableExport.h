#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace halvern {

// How a column's values go into a spreadsheet.
enum class CellType {
    Text, // as shown
    Number, // a number cell
    Money, // a number cell with two decimals; the value is Money's raw ten-thousandths
    Date, // a date cell; the value is a QDate
};

struct ExportColumn {
    QString header;
    CellType type = CellType::Text;
};

enum class ExportFormat { Csv, Xlsx };

// The format a file name asks for: .xlsx gives Xlsx, anything else Csv.
ExportFormat exportFormatFor(const QString& path);

// Writes a list to a file row by row, in flat memory: CSV (UTF-8, RFC 4180 quoting,
// a header row) or XLSX (typed cells). The file appears only when finish() succeeds,
// replacing an earlier file of that name; it is readable by its owner only. A path
// that exists and is not a regular file is refused. Errors throw std::runtime_error.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    static std::unique_ptr<TableWriter> open(
        const QString& path, ExportFormat format, const QList<ExportColumn>& columns);

    // One value per column: QString for Text, a number for Number, qint64 raw
    // ten-thousandths for Money, QDate for Date; a null value leaves the cell empty.
    virtual void writeRow(const QVariantList& values) = 0;
    virtual void finish() = 0;
    qint64 rowsWritten() const { return m_rows; }

protected:
    qint64 m_rows = 0;
};

// A shown text turned into the value its column type asks for (a grid's cells are
// text): "1,234.50" for Money, "12/03/2026" or "2026-03-12" for Date. A grid that shows
// its dates otherwise names its format (QDate's, "M/d/yyyy"): 3/1/2026 is then the first
// of March, never the third of January. Text that does not read as the type stays text.
QVariant cellValue(const QString& shown, CellType type, const QString& dateFormat = {});

} // namespace halvern

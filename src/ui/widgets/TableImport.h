#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace halvern {

// One row of a spreadsheet as text, with where it stands in the file: the line a
// CSV record starts on, or the row number of a worksheet.
struct SheetRow {
    int line = 0;
    QStringList cells;
};

struct TableReadOptions {
    // The code page a CSV file that is not UTF-8 (nor UTF-16 with its mark) is read
    // in; empty: Windows-1256 where the desktop speaks Arabic, else Windows-1252.
    QString codePage;
    // The field separator of a CSV file; a null character: the one of , ; Tab |
    // that the header line holds most of.
    QChar delimiter;
};

// Reads a list a clinic kept in a spreadsheet: CSV (any of the usual delimiters,
// UTF-8, UTF-16 or a Windows code page, RFC 4180 quoting with line breaks inside
// quotes) or an Excel workbook (.xlsx, its first worksheet, through minizip). The
// first row is the header. Numbers come as plain digits and date cells of a
// workbook as YYYY-MM-DD. Rows without any text are skipped. Errors throw
// std::runtime_error with a text for the user.
class TableReader {
public:
    virtual ~TableReader() = default;
    // By the file name: .xlsx is a workbook, anything else CSV.
    static std::unique_ptr<TableReader> open(const QString& path, const TableReadOptions& options = {});

    const QStringList& header() const { return m_header; }
    // The next row that holds some text; false at the end of the list.
    bool next(SheetRow& row);

protected:
    // The next row as the file has it, blank or not; false at the end.
    virtual bool readRow(SheetRow& row) = 0;
    // The first row with text becomes the header, its cells trimmed.
    void readHeader();

private:
    QStringList m_header;
};

// The code page a CSV file is read in when nothing else is said.
QString defaultCodePage();

} // namespace halvern

/*
 * Writes a list to a CSV or XLSX file, and turns a grid's shown text back into the typed values
 * the writers take. TableWriter::open refuses an empty path or an existing path that is not a
 * regular file, then builds a CsvWriter or an XlsxWriter. The caller passes one QVariantList per
 * row to writeRow and ends with finish; the file takes its name only when finish succeeds. The CSV
 * writer sends a byte buffer to a QSaveFile and commits it, while the XLSX writer lets
 * libxlsxwriter fill a temporary file beside the target and renames it over the target.
 */
#include "ui/widgets/TableExport.h"

#include "data/Money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

namespace halvern {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// A path that does not exist yet passes. An existing directory, device or symbolic link throws,
// even a link to a regular file, because isFile alone follows links.
void refuseSpecialFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.isSymLink()))
        fail(QObject::tr("%1 is not a regular file; choose another name.").arg(path));
}

// Looks only at the first UTF-8 byte; empty text is never formula-like. A leading minus counts
// too, so text "-12" in a Text column is written as "'-12".
bool startsLikeFormula(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return false;
    switch (utf8.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// CSV: every field quoted only when it holds a comma, quote or line break (RFC 4180), or
// when it is text that begins like a formula; lines end with CRLF.
class CsvWriter : public TableWriter {
public:
    // Opening the QSaveFile writes to a temporary file; the path itself is replaced only at commit
    // in finish, and is left alone if finish never runs. The header line is written at once with
    // header set, so headers are always plain text, whatever their column's type.
    CsvWriter(const QString& path, const QList<ExportColumn>& columns)
        : m_file(path)
        , m_columns(columns)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail(QObject::tr("%1 cannot be written: %2").arg(path, m_file.errorString()));
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_buffer.reserve(1 << 20);
        QVariantList headers;
        for (const ExportColumn& c : columns)
            headers << c.header;
        writeFields(headers, true);
    }

    void writeRow(const QVariantList& values) override
    {
        writeFields(values, false);
        // Only data rows are counted; the header line is not.
        ++m_rows;
    }

    void finish() override
    {
        // The last partial buffer must reach the QSaveFile before commit, or the file would end
        // early.
        flush();
        if (!m_file.commit())
            fail(QObject::tr("%1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    }

private:
    void writeFields(const QVariantList& values, bool header)
    {
        // The line always has one field per column: a missing value leaves an empty field, and
        // values beyond the columns are dropped.
        for (int i = 0; i < m_columns.size(); ++i) {
            if (i > 0)
                m_buffer.append(',');
            const QVariant v = i < values.size() ? values.at(i) : QVariant();
            // The comma before the field is already in the buffer, so a null value still keeps its
            // place as an empty field.
            if (v.isNull())
                continue;
            // Numbers and dates are formatted here, without QString, as they are the
            // bulk of a long list.
            const CellType type = header || v.typeId() == QMetaType::QString ? CellType::Text : m_columns.at(i).type;
            switch (type) {
            case CellType::Money:
                appendMoney(v.toLongLong());
                break;
            case CellType::Date:
                appendDate(v.toDate());
                break;
            case CellType::Number:
                // Doubles keep 15 significant digits in 'g' form, so 1234.5 becomes "1234.5".
                // Other numbers are written as integers.
                if (v.typeId() == QMetaType::Double)
                    m_buffer.append(QByteArray::number(v.toDouble(), 'g', 15));
                else
                    m_buffer.append(QByteArray::number(v.toLongLong()));
                break;
            case CellType::Text:
                appendField(v.toString());
                break;
            }
        }
        m_buffer.append("\r\n");
        // Checked after each line, so the file receives writes of about a megabyte and the buffer
        // stays within its reserved size unless one line is very long.
        if (m_buffer.size() > (1 << 20) - 4096)
            flush();
    }

    // Two decimals, rounded half away from zero, as Money shows them.
    void appendMoney(qint64 raw)
    {
        const bool negative = raw < 0;
        // Taking the magnitude as -(raw + 1) + 1 in unsigned arithmetic stays in range even for
        // the most negative qint64.
        const quint64 magnitude = negative ? quint64(-(raw + 1)) + 1 : quint64(raw);
        // Scale / 100 raw units make one cent, and adding Scale / 200 first rounds half a cent
        // upwards. Where Scale / 100 is 100, raw 12350 gives (12350 + 50) / 100 = 124 cents,
        // written "1.24".
        const quint64 cents = (magnitude + Money::Scale / 200) / (Money::Scale / 100);
        // The sign is written only when something remains after rounding, so a tiny negative
        // amount prints "0.00", not "-0.00".
        if (negative && cents > 0)
            m_buffer.append('-');
        m_buffer.append(QByteArray::number(cents / 100));
        char tail[3] = {'.', char('0' + (cents % 100) / 10), char('0' + cents % 10)};
        m_buffer.append(tail, 3);
    }

    void appendDate(const QDate& d)
    {
        // An invalid date leaves the field empty.
        if (!d.isValid())
            return;
        int y = 0;
        int m = 0;
        int day = 0;
        d.getDate(&y, &m, &day);
        // The fixed four-digit layout below holds only years 0 to 9999; other years fall back to
        // Qt's ISO text.
        if (y < 0 || y > 9999) {
            m_buffer.append(d.toString(Qt::ISODate).toUtf8());
            return;
        }
        const char text[10]
            = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
        m_buffer.append(text, 10);
    }

    void appendField(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // A spreadsheet takes text that begins like a formula for one (=HYPERLINK(...) sends
        // the sheet's data away when clicked): such text is written as text, after an apostrophe.
        const bool formulaLike = startsLikeFormula(utf8);
        // Formula-like text is always quoted, because the reader in TableImport.cpp strips the
        // apostrophe only from a quoted field.
        bool quote = formulaLike;
        for (char ch : utf8) {
            if (ch == ',' || ch == '"' || ch == '\n' || ch == '\r') {
                quote = true;
                break;
            }
        }
        if (!quote) {
            m_buffer.append(utf8);
            return;
        }
        m_buffer.append('"');
        if (formulaLike)
            m_buffer.append('\'');
        // Each quote inside the field is doubled, so a"b becomes "a""b".
        for (char ch : utf8) {
            if (ch == '"')
                m_buffer.append('"');
            m_buffer.append(ch);
        }
        m_buffer.append('"');
    }

    void flush()
    {
        // A short write throws and the buffer is kept, so nothing is silently lost; it is cleared
        // only after a full write.
        if (m_file.write(m_buffer) != m_buffer.size())
            fail(QObject::tr("%1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
        m_buffer.clear();
    }

    QSaveFile m_file;
    QList<ExportColumn> m_columns;
    QByteArray m_buffer;
};

// XLSX through libxlsxwriter in its constant-memory mode (rows are written in order
// and flushed as they go), into a private temporary file renamed into place.
class XlsxWriter : public TableWriter {
public:
    XlsxWriter(const QString& path, const QList<ExportColumn>& columns)
        : m_path(path)
        , m_columns(columns)
    {
        // The temporary file lies in the target's directory, so the rename in finish stays on one
        // file system, where rename(2) can work.
        m_temp.setFileTemplate(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
        if (!m_temp.open())
            fail(QObject::tr("%1 cannot be written: %2").arg(path, m_temp.errorString()));
        // Opening the QTemporaryFile only reserves a unique name. It is closed at once because
        // libxlsxwriter opens the path itself, while the object keeps the name for removal.
        m_temp.close();
        m_tempName = QFile::encodeName(m_temp.fileName());
        lxw_workbook_options options {};
        // In constant-memory mode, rows must arrive in ascending order; writeRow always uses the
        // next row after the header.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(m_tempName.constData(), &options);
        if (!m_book)
            fail(QObject::tr("%1 cannot be written.").arg(path));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_money = workbook_add_format(m_book);
        format_set_num_format(m_money, "#,##0.00");
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        // Row 0 holds the bold headers. Date columns are widened to 11 characters so that a
        // yyyy-mm-dd value fits.
        for (int c = 0; c < columns.size(); ++c) {
            const QByteArray header = columns.at(c).header.toUtf8();
            worksheet_write_string(m_sheet, 0, lxw_col_t(c), header.constData(), m_bold);
            if (columns.at(c).type == CellType::Date)
                worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), 11, nullptr);
        }
    }

    ~XlsxWriter() override
    {
        // m_book is still set only when finish never ran, for example after a throw from writeRow.
        // Closing releases the library's workbook, and the half-written file is removed.
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_temp.fileName());
        }
    }

    void writeRow(const QVariantList& values) override
    {
        // Data rows start at 1, below the header row.
        const lxw_row_t row = lxw_row_t(m_rows + 1);
        if (row >= LXW_ROW_MAX)
            fail(QObject::tr("A worksheet holds at most %1 rows.").arg(LXW_ROW_MAX - 1));
        // Extra values beyond the columns are ignored, and missing ones leave their cells empty.
        for (int c = 0; c < m_columns.size() && c < values.size(); ++c) {
            const QVariant& v = values.at(c);
            if (v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (m_columns.at(c).type) {
            case CellType::Number:
                if (v.typeId() == QMetaType::QString)
                    writeText(row, col, v.toString());
                else
                    worksheet_write_number(m_sheet, row, col, v.toDouble(), nullptr);
                break;
            case CellType::Money:
                if (v.typeId() == QMetaType::QString)
                    writeText(row, col, v.toString());
                else
                    worksheet_write_number(m_sheet, row, col, double(v.toLongLong()) / Money::Scale, m_money);
                break;
            case CellType::Date:
                if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
                    const QDate d = v.toDate();
                    // The fields are year, month, day, hour, minute and second, so the date is
                    // written at midnight.
                    lxw_datetime when {d.year(), d.month(), d.day(), 0, 0, 0.0};
                    worksheet_write_datetime(m_sheet, row, col, &when, m_date);
                } else {
                    writeText(row, col, v.toString());
                }
                break;
            case CellType::Text:
                writeText(row, col, v.toString());
                break;
            }
        }
        ++m_rows;
    }

    void finish() override
    {
        const lxw_error error = workbook_close(m_book);
        // Cleared before the error check, so the destructor never closes the workbook a second
        // time.
        m_book = nullptr;
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_temp.fileName());
            fail(QObject::tr("%1 cannot be written: %2").arg(m_path, QString::fromUtf8(lxw_strerror(error))));
        }
        // The permissions are set while the file still has its temporary name, so the file never
        // appears under the target name with wider rights.
        QFile::setPermissions(m_temp.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // rename(2) replaces an earlier file of the name in one step.
        if (::rename(m_tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
            QFile::remove(m_temp.fileName());
            fail(QObject::tr("%1 cannot be written: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno))));
        }
        // The file now exists under the target name, so the QTemporaryFile is told not to remove
        // anything under the old name when it is destroyed.
        m_temp.setAutoRemove(false);
    }

private:
    void writeText(lxw_row_t row, lxw_col_t col, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(m_sheet, row, col, utf8.constData(), nullptr);
    }

    QString m_path;
    QList<ExportColumn> m_columns;
    QTemporaryFile m_temp;
    QByteArray m_tempName;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_money = nullptr;
    lxw_format* m_date = nullptr;
};

} // namespace

ExportFormat exportFormatFor(const QString& path)
{
    // The check ignores case, so "List.XLSX" gives Xlsx, while "list.xls" or a name with no
    // extension gives Csv.
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? ExportFormat::Xlsx : ExportFormat::Csv;
}

std::unique_ptr<TableWriter> TableWriter::open(
    const QString& path, ExportFormat format, const QList<ExportColumn>& columns)
{
    // The checks run in this order: empty name, then special file; each writer's constructor can
    // still throw when the file cannot be created.
    if (path.isEmpty())
        fail(QObject::tr("No file name was given."));
    refuseSpecialFile(path);
    if (format == ExportFormat::Xlsx)
        return std::make_unique<XlsxWriter>(path, columns);
    return std::make_unique<CsvWriter>(path, columns);
}

QVariant cellValue(const QString& shown, CellType type, const QString& dateFormat)
{
    const QString text = shown.trimmed();
    // Blank or all-space text becomes a null QVariant, which both writers leave as an empty cell.
    if (text.isEmpty())
        return {};
    switch (type) {
    case CellType::Text:
        // Text keeps its spaces; only the other types read the trimmed text.
        return shown;
    case CellType::Number: {
        bool ok = false;
        const double v = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
        return ok ? QVariant(v) : QVariant(shown);
    }
    case CellType::Money: {
        const std::optional<Money> m = Money::parse(QString(text).remove(QLatin1Char(',')));
        // Money is returned as its raw qint64, the form that both writers read with toLongLong.
        return m ? QVariant::fromValue<qlonglong>(m->raw()) : QVariant(shown);
    }
    case CellType::Date:
        // A named format is the only one tried, so a date grid with a fixed layout never falls
        // through to a day-first guess.
        if (!dateFormat.isEmpty()) {
            const QDate d = QDate::fromString(text, dateFormat);
            return d.isValid() ? QVariant(d) : QVariant(shown);
        }
        for (const char* format :
            {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy", "dd MMM yyyy", "d MMM yyyy", "dd-MMM-yyyy"}) {
            const QDate d = QDate::fromString(text, QLatin1String(format));
            if (d.isValid())
                return d;
        }
        return shown;
    }
    // This line is reached only for a value outside CellType's listed members.
    return shown;
}

} // namespace halvern

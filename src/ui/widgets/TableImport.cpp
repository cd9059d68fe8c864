/*
 * Reads a list from a CSV or XLSX file one row at a time, with every cell as text.
 * TableReader::open picks the reader by extension, and each reader's constructor loads its file
 * and then calls readHeader. readHeader uses next to take the first non-blank row as the trimmed
 * header; later calls to next return the following non-blank rows. The CSV reader decodes the
 * whole file into one QString and moves a cursor through it. The XLSX reader reads the zip parts
 * it needs with minizip, then streams the first worksheet's XML. No file or part may be larger
 * than largestPart.
 */
#include "ui/widgets/TableImport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <stdexcept>
#include <unzip.h>

namespace halvern {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// A list kept by hand is a few megabytes; far more is a mistake or a zip bomb.
constexpr qint64 largestPart = qint64(1) << 30;

// A row with no cells, or only whitespace cells, is blank. next skips such rows, and readHeader
// does too, through next.
bool blankRow(const QStringList& cells)
{
    for (const QString& c : cells) {
        if (!c.trimmed().isEmpty())
            return false;
    }
    return true;
}

// ---- CSV ------------------------------------------------------------------

QString decodeCsv(const QByteArray& bytes, const QString& path, const TableReadOptions& options)
{
    // A UTF-8 byte order mark is dropped before decoding, so it never ends up in the first header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // FF FE marks UTF-16 little-endian and FE FF big-endian; both marks are two bytes long.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    // Without a byte order mark, strict UTF-8 is tried first, and plain ASCII always passes it.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Only bytes that are not valid UTF-8 reach the code page, which is the one in the options or
    // else the one defaultCodePage picks from the system language.
    const QString codePage = options.codePage.isEmpty() ? defaultCodePage() : options.codePage;
    QStringDecoder legacy(codePage.toLatin1().constData());
    // An unknown code page name gives an invalid decoder, which throws here instead of yielding
    // empty text.
    if (!legacy.isValid())
        fail(QObject::tr("%1 is not UTF-8, and the code page %2 is not known.").arg(path, codePage));
    text = legacy.decode(bytes);
    if (legacy.hasError())
        fail(QObject::tr("%1 is neither UTF-8 nor in the code page %2.").arg(path, codePage));
    return text;
}

// The delimiter the header line (up to its first line break outside quotes) holds most of.
QChar guessDelimiter(const QString& text)
{
    const QChar candidates[] = {u',', u';', u'\t', u'|'};
    int counts[4] = {0, 0, 0, 0};
    bool quoted = false;
    // A quote toggles the quoted state, so delimiters and line breaks inside a quoted header are
    // not counted. The scan stops at the first line break outside quotes.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted) {
            for (int i = 0; i < 4; ++i) {
                if (c == candidates[i])
                    ++counts[i];
            }
        }
    }
    // Ties go to the earlier candidate, so a header with no delimiter at all, or with one comma
    // and one semicolon, gives a comma.
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

class CsvReader : public TableReader {
public:
    CsvReader(const QString& path, const TableReadOptions& options)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QObject::tr("%1 cannot be read: %2").arg(path, file.errorString()));
        // The size is checked before readAll, so an oversized file is never loaded into memory.
        if (file.size() > largestPart)
            fail(QObject::tr("%1 is too large to be a list of the clinic.").arg(path));
        m_text = decodeCsv(file.readAll(), path, options);
        // A delimiter given in the options always wins; the guess is made only when it is null.
        m_delimiter = options.delimiter.isNull() ? guessDelimiter(m_text) : options.delimiter;
        readHeader();
    }

protected:
    // One record (RFC 4180): fields split by the delimiter, quotes around a field
    // may hold delimiters, line breaks and doubled quotes.
    bool readRow(SheetRow& row) override
    {
        const qsizetype n = m_text.size();
        // False only at the end of the text. A file ending in a line break therefore yields no
        // extra empty record.
        if (m_pos >= n)
            return false;
        // row.line is the physical line on which the record starts, counted from 1. Line breaks
        // inside quoted fields still advance m_line, so later records keep true line numbers.
        row.line = m_line;
        row.cells.clear();
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        const QChar* s = m_text.constData();
        while (m_pos < n) {
            const QChar c = s[m_pos++];
            if (quoted) {
                if (c == u'"') {
                    // A doubled quote inside quotes stands for one literal quote; any other quote
                    // closes the quoted part.
                    if (m_pos < n && s[m_pos] == u'"') {
                        field += u'"';
                        ++m_pos;
                    } else {
                        // Characters after the closing quote and before the delimiter are kept as
                        // plain text, so "ab"c reads as abc.
                        quoted = false;
                    }
                } else {
                    if (c == u'\n')
                        ++m_line;
                    field += c;
                }
            } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
                quoted = true;
                wasQuoted = true;
            } else if (c == m_delimiter) {
                row.cells.append(unguarded(field, wasQuoted));
                field.clear();
                wasQuoted = false;
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && m_pos < n && s[m_pos] == u'\n')
                    ++m_pos;
                ++m_line;
                row.cells.append(unguarded(field, wasQuoted));
                return true;
            } else {
                field += c;
            }
        }
        // The last record may lack a line break. An unclosed quote also runs to the end of the
        // text and closes the record here.
        row.cells.append(unguarded(field, wasQuoted));
        return true;
    }

    // The program's own CSV writes text that begins like a formula quoted, after an
    // apostrophe that keeps a spreadsheet from running it: read back, the text is as it was.
    static QString unguarded(const QString& field, bool wasQuoted)
    {
        // Only a quoted field that starts with an apostrophe followed by one of the characters
        // that startsLikeFormula in TableExport.cpp checks loses the apostrophe. So "'=SUM(A1)"
        // reads as =SUM(A1), while "'hello" and an unquoted '=x keep their apostrophe.
        if (!wasQuoted || field.size() < 2 || field.at(0) != u'\'')
            return field;
        const QChar first = field.at(1);
        const bool guarded
            = first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
        return guarded ? field.mid(1) : field;
    }

private:
    QString m_text;
    QChar m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// ---- XLSX -----------------------------------------------------------------

class ZipFile {
public:
    explicit ZipFile(const QString& path)
        : m_path(path)
    {
        // Any file that minizip cannot open as a zip archive is reported as not being a workbook.
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            fail(QObject::tr("%1 is not an Excel workbook (.xlsx).").arg(path));
    }
    ~ZipFile()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // The final argument 1 makes the name match case-sensitive.
    bool has(const QString& name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    // The whole of one part; empty when the workbook has no such part.
    QByteArray read(const QString& name, bool required)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) {
            if (required)
                fail(QObject::tr("%1 is not an Excel workbook (.xlsx): %2 is missing.").arg(m_path, name));
            return {};
        }
        unz_file_info64 info {};
        // The declared size is checked before anything is allocated. The loop below still counts
        // the real bytes, because a damaged or crafted archive may declare less than it holds.
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || qint64(info.uncompressed_size) > largestPart || unzOpenCurrentFile(m_zip) != UNZ_OK)
            fail(QObject::tr("%1 cannot be read as an Excel workbook.").arg(m_path));
        QByteArray data;
        data.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            data.append(buffer, got);
            // Reading stops as soon as the limit is passed, so memory stays near largestPart plus
            // one 64 KiB chunk.
            if (data.size() > largestPart)
                break;
        }
        const int closed = unzCloseCurrentFile(m_zip);
        // A negative read result is a decompression error, and unzCloseCurrentFile reports a CRC
        // mismatch after a full read. Either one, or an oversized part, throws.
        if (got < 0 || closed != UNZ_OK || data.size() > largestPart)
            fail(QObject::tr("%1 cannot be read as an Excel workbook: it is damaged.").arg(m_path));
        return data;
    }

private:
    QString m_path;
    unzFile m_zip = nullptr;
};

// "xl/worksheets/sheet1.xml" from a relationship target seen from xl/.
QString partPath(const QString& target)
{
    // An absolute target only loses its leading slash. A relative target is resolved against xl/,
    // so "worksheets/sheet1.xml" and "../xl/worksheets/sheet1.xml" both give
    // "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = QStringLiteral("xl/%1").arg(target).split(u'/');
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String(".."))
            out.removeLast();
        else if (p != QLatin1String("."))
            out << p;
    }
    return out.join(u'/');
}

// A custom number format shows a date when it holds d, m or y outside quotes and
// brackets (and is not only a colour or an elapsed time).
bool dateFormatCode(const QString& code)
{
    // Letters inside double quotes or square brackets are skipped, so "[Red]0.00" and "\"Day\" 0"
    // are not dates, while "dd/mm/yyyy" is.
    bool quoted = false;
    bool bracket = false;
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y')
                return true;
        }
    }
    return false;
}

// These built-in format ids have no formatCode in styles.xml, so they are recognised by number and
// treated as date formats.
bool builtInDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36); }

// Column number (0-based) of a cell reference such as "AB12"; -1 without letters.
int columnOf(QStringView ref)
{
    // Letters are read as base-26 digits with A as 1 and stop at the first non-letter, which is
    // the row number. "A1" gives 0, "Z3" gives 25 and "AB12" gives 1 × 26 + 2 − 1 = 27.
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        // More than three letters cannot be a column, so -1 is returned, and readCells then uses
        // the next column in order.
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : col - 1;
}

QString numberText(double v)
{
    // Whole values below 1e15 print without a decimal point, so 42.0 gives "42". Fractions and
    // larger values use 15 significant digits, so 0.1 stays "0.1".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

class XlsxReader : public TableReader {
public:
    explicit XlsxReader(const QString& path)
    {
        // The zip is local, so it is closed when the constructor returns. Every part is read
        // first, which is why firstSheet sets m_date1904 and readStyles fills m_dateStyles before
        // any row is read. readHeader comes last because it already reads from the sheet.
        ZipFile zip(path);
        const QString sheet = firstSheet(zip);
        m_sharedStrings = sharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml"), false));
        readStyles(zip.read(QStringLiteral("xl/styles.xml"), false));
        m_sheet = zip.read(sheet, true);
        m_xml.addData(m_sheet);
        readHeader();
    }

private:
    QString firstSheet(ZipFile& zip)
    {
        QXmlStreamReader book(zip.read(QStringLiteral("xl/workbook.xml"), true));
        QString relation;
        // The loop stops at the first sheet element that has an id, so workbookPr counts only if
        // it comes before that sheet.
        while (relation.isEmpty() && !book.atEnd()) {
            book.readNext();
            if (!book.isStartElement())
                continue;
            if (book.name() == QLatin1String("workbookPr")) {
                const QStringView v = book.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (book.name() == QLatin1String("sheet")) {
                // The attribute is matched by its local name, so the namespaced r:id of the sheet
                // element is found without resolving the namespace.
                for (const QXmlStreamAttribute& a : book.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        relation = a.value().toString();
                }
            }
        }
        if (relation.isEmpty())
            fail(QObject::tr("The workbook holds no worksheet."));
        QXmlStreamReader rels(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        while (!rels.atEnd()) {
            rels.readNext();
            // The relationship whose Id equals the sheet's id names the sheet's part through its
            // Target attribute.
            if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
                && rels.attributes().value(QLatin1String("Id")) == relation)
                return partPath(rels.attributes().value(QLatin1String("Target")).toString());
        }
        fail(QObject::tr("The workbook's first worksheet cannot be found."));
    }

    static QStringList sharedStrings(const QByteArray& xml)
    {
        QStringList strings;
        QXmlStreamReader r(xml);
        QString current;
        int depthInPhonetic = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                // Each si entry joins all of its t runs, so rich text with several runs becomes
                // one string. Runs inside rPh phonetic hints are left out. The list order is the
                // index that "s" cells refer to.
                if (r.name() == QLatin1String("si"))
                    current.clear();
                else if (r.name() == QLatin1String("rPh"))
                    ++depthInPhonetic;
                else if (r.name() == QLatin1String("t") && depthInPhonetic == 0)
                    current += r.readElementText();
            } else if (r.isEndElement()) {
                if (r.name() == QLatin1String("si"))
                    strings << current;
                else if (r.name() == QLatin1String("rPh"))
                    --depthInPhonetic;
            }
        }
        return strings;
    }

    void readStyles(const QByteArray& xml)
    {
        // Without a styles part, m_dateStyles stays empty and every number is read as a plain
        // number.
        if (xml.isEmpty())
            return;
        QSet<int> dateFormats;
        QXmlStreamReader r(xml);
        bool inCellXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                // numFmt entries come before cellXfs in the part, so custom date formats are known
                // by the time the xf entries that use them are read.
                if (r.name() == QLatin1String("numFmt")) {
                    const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                    if (dateFormatCode(r.attributes().value(QLatin1String("formatCode")).toString()))
                        dateFormats.insert(id);
                } else if (r.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                    const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_dateStyles.append(builtInDateFormat(id) || dateFormats.contains(id));
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }

    QString dateText(double serial) const
    {
        // In the 1900 system the epoch is 1899-12-30, so serial 1 is the next day. The minutes
        // come from the fraction of the day, rounded to the nearest minute.
        const QDate epoch = m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        const double day = std::floor(serial);
        const int minutes = int(std::lround((serial - day) * 24 * 60));
        // A serial below 1 in the 1900 system is a time of day alone, shown without padding on the
        // hour: 0.375 gives "9:00" and 0.75 gives "18:00".
        if (day == 0 && !m_date1904)
            return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
        const QString date = epoch.addDays(qint64(day)).toString(Qt::ISODate);
        if (minutes == 0)
            return date;
        return QStringLiteral("%1 %2:%3")
            .arg(date)
            .arg(minutes / 60, 2, 10, QChar(u'0'))
            .arg(minutes % 60, 2, 10, QChar(u'0'));
    }

    QString cellText(const QString& type, int style, const QString& value, const QString& inlineText) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            // A missing or out-of-range shared string index gives an empty cell rather than an
            // error.
            return ok && i >= 0 && i < m_sharedStrings.size() ? m_sharedStrings.at(i) : QString();
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("b"))
            return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok)
                return value;
            // A number becomes a date only when its style is flagged as a date and the value is
            // not negative; otherwise it goes through numberText.
            if (style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style) && v >= 0)
                return dateText(v);
            return numberText(v);
        }
        return value; // str (a formula's text), e (an error), d (an ISO date)
    }

    bool readRow(SheetRow& row) override
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() && m_xml.name() == QLatin1String("row")) {
                const QStringView r = m_xml.attributes().value(QLatin1String("r"));
                // The row's r attribute is its 1-based number in the sheet, so rows skipped in the
                // XML leave gaps in row.line. A row without r follows the previous one.
                row.line = r.isEmpty() ? m_lastRow + 1 : r.toInt();
                m_lastRow = row.line;
                row.cells.clear();
                readCells(row);
                return true;
            }
        }
        // atEnd is also true after a parse error, so the error is checked here and not reported as
        // an ordinary end of the sheet.
        if (m_xml.hasError())
            fail(QObject::tr("The worksheet cannot be read: %1").arg(m_xml.errorString()));
        return false;
    }

    void readCells(SheetRow& row)
    {
        int nextColumn = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement() && m_xml.name() == QLatin1String("row"))
                return;
            if (!m_xml.isStartElement() || m_xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = m_xml.attributes();
            // A cell without a usable reference takes the column after the previous cell. Gaps
            // between referenced cells are padded with empty strings below.
            int column = columnOf(a.value(QLatin1String("r")));
            if (column < 0)
                column = nextColumn;
            const QString type = a.value(QLatin1String("t")).toString();
            const QStringView s = a.value(QLatin1String("s"));
            const int style = s.isEmpty() ? -1 : s.toInt();
            QString value;
            QString inlineText;
            // The whole cell is read up to its end tag. Its v holds the raw value, and every t
            // inside it is joined to form an inline string.
            while (!m_xml.atEnd()) {
                m_xml.readNext();
                if (m_xml.isEndElement() && m_xml.name() == QLatin1String("c"))
                    break;
                if (m_xml.isStartElement() && m_xml.name() == QLatin1String("v"))
                    value = m_xml.readElementText();
                else if (m_xml.isStartElement() && m_xml.name() == QLatin1String("t"))
                    inlineText += m_xml.readElementText();
            }
            // Columns past 16383 are consumed but dropped, which also keeps a bad reference from
            // padding the row with thousands of empty cells.
            if (column > 16383)
                continue;
            while (row.cells.size() <= column)
                row.cells.append(QString());
            row.cells[column] = cellText(type, style, value, inlineText);
            nextColumn = column + 1;
        }
    }

    QByteArray m_sheet;
    QXmlStreamReader m_xml;
    QStringList m_sharedStrings;
    QList<bool> m_dateStyles;
    bool m_date1904 = false;
    int m_lastRow = 0;
};

} // namespace

bool TableReader::next(SheetRow& row)
{
    // Blank rows are skipped, both for the header and for every data row.
    while (readRow(row)) {
        if (!blankRow(row.cells))
            return true;
    }
    return false;
}

void TableReader::readHeader()
{
    SheetRow first;
    // A file with only blank rows leaves m_header unchanged.
    if (!next(first))
        return;
    // Only header names are trimmed; data cells keep their spaces.
    for (QString& h : first.cells)
        h = h.trimmed();
    m_header = first.cells;
}

QString defaultCodePage()
{
    // An Arabic system locale gets windows-1256, and every other locale gets windows-1252.
    return QLocale::system().language() == QLocale::Arabic ? QStringLiteral("windows-1256")
                                                           : QStringLiteral("windows-1252");
}

std::unique_ptr<TableReader> TableReader::open(const QString& path, const TableReadOptions& options)
{
    // isFile follows symbolic links; a missing path or a directory throws.
    if (!QFileInfo(path).isFile())
        fail(QObject::tr("%1 is not a file.").arg(path));
    // The extension check ignores case. The XLSX reader takes no options, and any file not named
    // .xlsx is read as CSV.
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return std::make_unique<XlsxReader>(path);
    return std::make_unique<CsvReader>(path, options);
}

} // namespace halvern

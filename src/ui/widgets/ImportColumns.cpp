/*
 * Maps the columns of an imported table onto the program's fields and reads its dates. fromFile
 * reads a mapping file of "field = header" lines plus an optional date order. resolve then finds
 * each field's column in a header row, first through the mapping and otherwise through the field's
 * own header names, comparing headers in a simplified form. importDate reads the accepted date
 * forms, and writeRefusedRows writes rejected rows to a CSV with their line and reason. Errors are
 * thrown as std::runtime_error carrying a message for the user.
 */
#include "ui/widgets/ImportColumns.h"

#include "ui/widgets/TableExport.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>
#include <stdexcept>

namespace halvern {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

const ImportField* fieldNamed(const QList<ImportField>& fields, const QString& key)
{
    for (const ImportField& f : fields) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

} // namespace

QString ImportColumns::simplified(const QString& header)
{
    // Keeps letters and digits in lower case, turns "#" into "no" and drops everything else, so
    // "File #", "file no." and "FILE_NO" all become "fileno".
    QString s;
    s.reserve(header.size());
    for (const QChar c : header) {
        if (c.isLetterOrNumber())
            s += c.toLower();
        else if (c == u'#')
            s += QLatin1String("no"); // "File #" is "File No"
    }
    return s;
}

ImportColumns ImportColumns::fromFile(const QString& path, const QList<ImportField>& fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QObject::tr("The mapping file %1 cannot be read: %2").arg(path, file.errorString()));
    ImportColumns columns;
    QTextStream in(&file);
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        // Blank lines and lines that start with # are skipped, and line still counts them for
        // messages.
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const qsizetype eq = text.indexOf(u'=');
        // eq <= 0 rejects both a line with no "=" and an empty field name such as "= Name".
        if (eq <= 0)
            fail(QObject::tr("%1, line %2: write field = column header.").arg(path).arg(line));
        const QString key = text.left(eq).trimmed();
        const QString value = text.mid(eq + 1).trimmed();
        // dates is a setting rather than a field, and the last dates line wins.
        if (key == QLatin1String("dates")) {
            if (value == QLatin1String("day-first"))
                columns.m_dateOrder = DateOrder::DayFirst;
            else if (value == QLatin1String("month-first"))
                columns.m_dateOrder = DateOrder::MonthFirst;
            else
                fail(QObject::tr("%1, line %2: dates is day-first or month-first.").arg(path).arg(line));
            continue;
        }
        if (!fieldNamed(fields, key)) {
            QStringList keys;
            for (const ImportField& f : fields)
                keys << f.key;
            fail(QObject::tr("%1, line %2: %3 is not a field; the fields are %4.")
                     .arg(path)
                     .arg(line)
                     .arg(key, keys.join(QLatin1String(", "))));
        }
        // A field named twice keeps the last header.
        columns.m_mapped.insert(key, value);
    }
    return columns;
}

QHash<QString, int> ImportColumns::resolve(const QList<ImportField>& fields, const QStringList& header) const
{
    QHash<QString, int> byHeader; // simplified header -> first column holding it
    for (int i = 0; i < header.size(); ++i) {
        const QString s = simplified(header.at(i));
        // Duplicate headers map to their leftmost column, and a header that simplifies to nothing
        // is never matched.
        if (!s.isEmpty() && !byHeader.contains(s))
            byHeader.insert(s, i);
    }
    QHash<QString, int> columns;
    for (const ImportField& f : fields) {
        if (m_mapped.contains(f.key)) {
            const QString wanted = m_mapped.value(f.key);
            // An exact header match is tried first, then the simplified form. A mapped column that
            // the file lacks is an error.
            const int i = int(header.indexOf(wanted));
            const int column = i >= 0 ? i : byHeader.value(simplified(wanted), -1);
            if (column < 0)
                fail(QObject::tr("The mapping names the column \"%1\" for %2, but the file has no such column.")
                         .arg(wanted, f.key));
            columns.insert(f.key, column);
            continue;
        }
        // The field's own header names are tried in order, and the first one found wins; if none
        // is found, the field is left out of the result without an error.
        for (const QString& name : f.headers) {
            const int column = byHeader.value(simplified(name), -1);
            if (column >= 0) {
                columns.insert(f.key, column);
                break;
            }
        }
    }
    return columns;
}

QDate importDate(const QString& given, DateOrder order)
{
    const QString text = given.trimmed();
    // An ISO date may carry a time after a space or a T, and the time is ignored.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression named(QStringLiteral("^(\\d{1,2})[ -]([A-Za-z]{3,9})[ -](\\d{4})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = numeric.match(text); m.hasMatch()) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int year = m.captured(3).toInt();
        // The order matters only for the numeric form: "03/04/2021" is 3 April when day-first and
        // 4 March when month-first.
        return order == DateOrder::DayFirst ? QDate(year, b, a) : QDate(year, a, b);
    }
    if (const auto m = named.match(text); m.hasMatch()) {
        const QLocale english(QLocale::English);
        const QString month = m.captured(2);
        // Month names are matched in English, short or long, with case ignored, so "5 mar 2021"
        // and "05-March-2021" both read.
        for (int i = 1; i <= 12; ++i) {
            if (month.compare(english.monthName(i, QLocale::ShortFormat), Qt::CaseInsensitive) == 0
                || month.compare(english.monthName(i, QLocale::LongFormat), Qt::CaseInsensitive) == 0)
                return QDate(m.captured(3).toInt(), i, m.captured(1).toInt());
        }
    }
    // Text of no known form gives an invalid QDate, and so does an impossible date such as
    // 2021-02-30.
    return {};
}

void writeRefusedRows(const QString& path, const QStringList& header, const QList<RefusedRow>& refused)
{
    // Every header column is written as text, followed by the two extra columns Line and Reason.
    QList<ExportColumn> columns;
    for (const QString& h : header)
        columns.append({h, CellType::Text});
    columns.append({QStringLiteral("Line"), CellType::Number});
    columns.append({QStringLiteral("Reason"), CellType::Text});
    const std::unique_ptr<TableWriter> writer = TableWriter::open(path, ExportFormat::Csv, columns);
    for (const RefusedRow& r : refused) {
        QVariantList values;
        // Each refused row is padded or cut to the header's width, so a short row gets empty cells
        // and extra cells are dropped.
        for (int i = 0; i < header.size(); ++i)
            values << (i < r.cells.size() ? r.cells.at(i) : QString());
        values << r.line << r.reason;
        writer->writeRow(values);
    }
    writer->finish();
}

} // namespace halvern

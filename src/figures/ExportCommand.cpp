#include "figures/ExportCommand.h"

#include "figures/ListExport.h"

#include "data/AuditTrail.h"

#include <QDate>
#include <QElapsedTimer>

namespace halvern {

QString exportCommandUsage()
{
    return QStringLiteral("usage: halvern [--home DIR] export patients|invoices|expenses|appointments"
                          " [--from YYYY-MM-DD] [--to YYYY-MM-DD] --format csv|xlsx -o FILE\n");
}

int runExportCommand(const QStringList& given, QSqlDatabase db, QTextStream& out, QTextStream& err)
{
    QStringList args = given;
    if (!args.isEmpty() && args.first() == QLatin1String("export"))
        args.removeFirst();
    auto wrong = [&](const QString& why) {
        err << "halvern export: " << why << "\n" << exportCommandUsage();
        return 2;
    };
    if (args.isEmpty())
        return wrong(QStringLiteral("which list?"));
    const QString listName = args.takeFirst();
    const std::optional<ListExport::List> list = ListExport::listNamed(listName);
    if (!list)
        return wrong(QStringLiteral("the list is patients, invoices, expenses or appointments"));
    QDate from;
    QDate to;
    QString format;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 >= args.size())
            return wrong(QStringLiteral("%1 needs a value").arg(a));
        const QString value = args.at(++i);
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const QDate d = QDate::fromString(value, Qt::ISODate);
            if (!d.isValid() || value.size() != 10)
                return wrong(QStringLiteral("%1 is not a date of the calendar (YYYY-MM-DD)").arg(value));
            (a == QLatin1String("--from") ? from : to) = d;
        } else if (a == QLatin1String("--format")) {
            if (value != QLatin1String("csv") && value != QLatin1String("xlsx"))
                return wrong(QStringLiteral("the format is csv or xlsx"));
            format = value;
        } else if (a == QLatin1String("-o")) {
            output = value;
        } else {
            return wrong(QStringLiteral("unknown argument %1").arg(a));
        }
    }
    if (format.isEmpty())
        return wrong(QStringLiteral("--format is missing"));
    if (output.isEmpty())
        return wrong(QStringLiteral("-o FILE is missing"));
    if (from.isValid() && to.isValid() && from > to)
        return wrong(QStringLiteral("--from comes after --to"));
    ListExport exporter(db, *list);
    exporter.setRange(from, to);
    QElapsedTimer clock;
    clock.start();
    const qint64 rows
        = exporter.writeTo(output, format == QLatin1String("xlsx") ? ExportFormat::Xlsx : ExportFormat::Csv);
    AuditTrail::recordExport(db, QStringLiteral("export"), QStringLiteral("halvern export %1").arg(listName), rows);
    out << rows << " rows written to " << output << " in " << clock.elapsed() << " ms\n";
    return 0;
}

} // namespace halvern

/*
 * Runs one report from the command line into a PDF. The arguments become a ReportRequest and an
 * output path; the engine then prepares the report, writes the PDF, records the export in the
 * audit trail and prints a summary line on out. A wrong command line returns 2 with the usage
 * text, and any exception raised while preparing, writing or recording returns 1 with its message
 * on err.
 */
#include "reports/ReportCommand.h"

#include "data/AuditTrail.h"
#include "reports/ReportData.h"
#include "reports/ReportEngine.h"

#include "core/ReportRequest.h"

#include <exception>

namespace halvern {

QString reportCommandUsage()
{
    return QStringLiteral("usage: halvern [--home DIR] report NAME [--select FORMULA] [--formula NAME=VALUE]... "
                          "[--title T] -o out.pdf\n"
                          "NAME: a template of the Reports folder (for example CRT_TREATMENT.rpt) or EMPLOYEES, "
                          "INSURANCES, DISEASES");
}

int runReportCommand(
    const QStringList& argsIn, QSqlDatabase db, const DataFolder& folder, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    // The leading word is optional, so "report X -o f" and "X -o f" are read alike.
    if (!args.isEmpty() && args.front() == QLatin1String("report"))
        args.removeFirst();

    ReportRequest request;
    QString output;
    auto usage = [&](const QString& problem) {
        err << problem << '\n' << reportCommandUsage() << Qt::endl;
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves the following argument into *into and advances i past it; a flag given last gets
        // false, which the caller turns into a usage error.
        auto next = [&](QString* into) {
            if (i + 1 >= args.size())
                return false;
            *into = args[++i];
            return true;
        };
        QString value;
        if (a == QLatin1String("--select")) {
            if (!next(&request.selection))
                return usage(QStringLiteral("--select needs a formula"));
        } else if (a == QLatin1String("--formula")) {
            if (!next(&value))
                return usage(QStringLiteral("--formula needs NAME=VALUE"));
            // --formula may repeat; each entry is only collected here and checked when the report
            // is prepared.
            request.formulas << value;
        } else if (a == QLatin1String("--title")) {
            if (!next(&request.title))
                return usage(QStringLiteral("--title needs a text"));
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!next(&output))
                return usage(QStringLiteral("-o needs the PDF file to write"));
        } else if (a.startsWith(u'-')) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (request.templateName.isEmpty()) {
            request.templateName = a;
        } else {
            return usage(QStringLiteral("only one report can be named (%1 and %2)").arg(request.templateName, a));
        }
    }
    if (request.templateName.isEmpty())
        return usage(QStringLiteral("name the report to print"));
    if (output.isEmpty())
        return usage(QStringLiteral("give the PDF file to write with -o"));

    try {
        const ReportEngine engine(db, folder);
        const auto report = engine.prepare(request);
        const int pages = report->writePdf(output);
        // Recorded only after writePdf returned, so a write that throws leaves no trail entry.
        AuditTrail::recordExport(db, QStringLiteral("pdf"), request.templateName, report->rowCount());
        out << QStringLiteral("%1: %2 rows, %3 pages written to %4")
                   .arg(request.templateName)
                   .arg(report->data().rows.size())
                   .arg(pages)
                   .arg(output)
            << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace halvern

/*
 * Runs the command-line export. runExportCommand reads the list name and the options, and refuses
 * a wrong command line with the usage text and exit code 2. It then either hands an appointments
 * calendar to writeCalendar or streams the list through ListExport into a CSV or XLSX file. Each
 * successful write is noted in the AuditTrail with its row or event count, and that count goes to
 * out. A failure to write goes to err with exit code 1.
 */
#include "figures/ExportCommand.h"

#include "appointments/CalendarFeed.h"
#include "data/PrivateFiles.h"
#include "data/Sql.h"
#include "figures/ListExport.h"

#include "data/AuditTrail.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSaveFile>

namespace halvern {

namespace {

// Takes the caller's wrong lambda so that a missing doctor or date range is reported like any
// other command-line mistake, with the usage text and code 2. An unknown doctor number is a
// failure instead: code 1, without the usage.
template <class Wrong>
int writeCalendar(const CalendarFeed::Request& request, const QString& output, const QSqlDatabase& db, QTextStream& out,
    QTextStream& err, Wrong wrong)
{
    // All checks run before the feed is built or the file is opened, so a refused request leaves
    // any existing file at output untouched.
    if (request.doctorId <= 0)
        return wrong(QStringLiteral("--doctor is missing"));
    if (!request.from.isValid() || !request.to.isValid())
        return wrong(QStringLiteral("a calendar needs --from and --to"));
    if (!sql::exists(db, QStringLiteral("SELECT empId FROM EMPLOYEES WHERE empId = ?"), {request.doctorId})) {
        err << "halvern export: there is no doctor number " << request.doctorId << "\n";
        return 1;
    }
    int events = 0;
    // events receives the number of appointments put in the feed. It is both printed and recorded
    // in the audit trail.
    const QByteArray text = CalendarFeed(db).calendar(request, &events);
    // Replaced whole, and readable by the clinic's account alone: it may name patients.
    QSaveFile file(output);
    QString why = files::outputProblem(output);
    // The && chain stops at the first failing step. QSaveFile discards its temporary file when it
    // is not committed, so a short write or a failed commit leaves the old file in place. The
    // audit record is made only after the commit.
    if (why.isEmpty() && files::openPrivate(file, &why) && file.write(text) == text.size() && file.commit()) {
        AuditTrail::recordExport(db, QStringLiteral("export"),
            QStringLiteral("halvern export appointments calendar%1")
                .arg(request.withNames ? QStringLiteral(" with names") : QString()),
            events);
        out << events << " appointments written to " << output << "\n";
        return 0;
    }
    // why holds the reason given by outputProblem or openPrivate. When both gave none, the failure
    // came from the write or the commit, so QSaveFile's own error string is shown.
    err << "halvern export: " << output << ": " << (why.isEmpty() ? file.errorString() : why) << "\n";
    return 1;
}

} // namespace

QString exportCommandUsage()
{
    return QStringLiteral("usage: halvern [--home DIR] export patients|invoices|expenses|appointments"
                          " [--from YYYY-MM-DD] [--to YYYY-MM-DD] --format csv|xlsx -o FILE\n"
                          "       halvern [--home DIR] export appointments --format ics --doctor ID"
                          " --from YYYY-MM-DD --to YYYY-MM-DD [--with-names] -o FILE\n");
}

// Steps in order: drop the optional leading word export, take the list name, read the options,
// check the options that are required or must agree, then write.
int runExportCommand(const QStringList& given, QSqlDatabase db, QTextStream& out, QTextStream& err)
{
    QStringList args = given;
    if (!args.isEmpty() && args.first() == QLatin1String("export"))
        args.removeFirst();
    // Every command-line mistake goes through here: the reason, then the usage, then exit code 2.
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
    qint64 doctor = 0;
    bool withNames = false;
    // Options may come in any order after the list name, and an option given twice keeps its last
    // value. --with-names is the only option without a value, so it is matched before a value is
    // taken.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--with-names")) {
            withNames = true;
            continue;
        }
        if (i + 1 >= args.size())
            return wrong(QStringLiteral("%1 needs a value").arg(a));
        // ++i consumes the value, so the loop goes on with the option after it.
        const QString value = args.at(++i);
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const QDate d = QDate::fromString(value, Qt::ISODate);
            // Both conditions must hold. The date must be a real calendar date, so a month 13 is
            // refused by isValid, and it must be written in exactly ten characters.
            if (!d.isValid() || value.size() != 10)
                return wrong(QStringLiteral("%1 is not a date of the calendar (YYYY-MM-DD)").arg(value));
            (a == QLatin1String("--from") ? from : to) = d;
        } else if (a == QLatin1String("--format")) {
            if (value != QLatin1String("csv") && value != QLatin1String("xlsx") && value != QLatin1String("ics"))
                return wrong(QStringLiteral("the format is csv, xlsx or ics"));
            format = value;
        } else if (a == QLatin1String("--doctor")) {
            bool ok = false;
            doctor = value.toLongLong(&ok);
            if (!ok || doctor <= 0)
                return wrong(QStringLiteral("--doctor takes a doctor's number"));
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
    // Either bound may be missing, which leaves that end open. Only two given bounds are compared.
    if (from.isValid() && to.isValid() && from > to)
        return wrong(QStringLiteral("--from comes after --to"));
    // A calendar takes its own path. writeCalendar checks that the doctor and both dates are
    // present.
    if (format == QLatin1String("ics"))
        return *list == ListExport::List::Appointments
            ? writeCalendar({doctor, from, to, withNames}, output, db, out, err, wrong)
            : wrong(QStringLiteral("only appointments are written as a calendar"));
    // doctor stays 0 unless --doctor was given, and the loop has already refused values of 0 or
    // below, so any positive number here means the option was used.
    if (doctor > 0 || withNames)
        return wrong(QStringLiteral("--doctor and --with-names belong to --format ics"));
    ListExport exporter(db, *list);
    exporter.setRange(from, to);
    // The clock measures only the export itself, not the argument checks.
    QElapsedTimer clock;
    clock.start();
    const qint64 rows
        = exporter.writeTo(output, format == QLatin1String("xlsx") ? ExportFormat::Xlsx : ExportFormat::Csv);
    // Recorded under the list name as typed, which listNamed has accepted as an exact match.
    AuditTrail::recordExport(db, QStringLiteral("export"), QStringLiteral("halvern export %1").arg(listName), rows);
    out << rows << " rows written to " << output << " in " << clock.elapsed() << " ms\n";
    return 0;
}

} // namespace halvern

/*
 * Runs the command-line import of patients or appointments from a CSV or XLSX file. The words
 * after "import" are parsed into the kind, one file and options, and any mistake prints the reason
 * with the usage text and returns 2. The file is then opened with a TableReader and handed, with
 * the optional column map, to PatientImport or AppointmentImport. Each refused row is reported,
 * optionally copied to a refused-rows file, and a one-line summary with the elapsed time follows.
 */
#include "app/ImportCommand.h"

#include "appointments/AppointmentImport.h"
#include "patients/PatientImport.h"
#include "ui/widgets/TableImport.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace halvern {

QString importCommandUsage()
{
    return QStringLiteral("usage: halvern [--home DIR] import patients|appointments FILE.csv|FILE.xlsx [--map MAP.conf]"
                          " [--dry-run] [--refused REFUSED.csv] [--accept-similar] [--code-page NAME]"
                          " [--delimiter C]\n");
}

int runImportCommand(const QStringList& given, QSqlDatabase db, QTextStream& out, QTextStream& err)
{
    // A copy, so takeFirst can remove the kind word and leave only options and the file.
    QStringList args = given;
    // Every command-line mistake goes through here: the reason, then the usage, and exit code 2.
    auto wrong = [&](const QString& why) {
        err << "halvern import: " << why << "\n" << importCommandUsage();
        return 2;
    };
    if (args.isEmpty())
        return wrong(QStringLiteral("import what? patients or appointments"));
    const QString what = args.takeFirst();
    const bool patients = what == QLatin1String("patients");
    if (!patients && what != QLatin1String("appointments"))
        return wrong(QStringLiteral("what is imported is patients or appointments"));
    QString file;
    QString mapFile;
    QString refusedFile;
    bool dryRun = false;
    bool acceptSimilar = false;
    TableReadOptions readOptions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--accept-similar")) {
            // Checked where the flag appears, so "import appointments --accept-similar x.csv"
            // fails here.
            if (!patients)
                return wrong(QStringLiteral("--accept-similar is for patients"));
            acceptSimilar = true;
        } else if (a == QLatin1String("--map") || a == QLatin1String("--refused") || a == QLatin1String("--code-page")
            || a == QLatin1String("--delimiter")) {
            // A value option as the last word has nothing to take, as in "import patients x.csv
            // --map".
            if (i + 1 >= args.size())
                return wrong(QStringLiteral("%1 needs a value").arg(a));
            // Taking the value with ++i skips it in the loop. For --delimiter, the word "tab" or
            // the two characters \t both mean a tab, and any other value must be exactly one
            // character.
            const QString value = args.at(++i);
            if (a == QLatin1String("--map"))
                mapFile = value;
            else if (a == QLatin1String("--refused"))
                refusedFile = value;
            else if (a == QLatin1String("--code-page"))
                readOptions.codePage = value;
            else if (value == QLatin1String("tab") || value == QLatin1String("\\t"))
                readOptions.delimiter = u'\t';
            else if (value.size() == 1)
                readOptions.delimiter = value.at(0);
            else
                return wrong(QStringLiteral("the delimiter is one character, or tab"));
        } else if (a.startsWith(QLatin1String("--"))) {
            // This test comes before the file branch, so no file name starting with "--" can be
            // given.
            return wrong(QStringLiteral("unknown argument %1").arg(a));
        } else if (file.isEmpty()) {
            // The first bare word is the file; a second bare word is refused.
            file = a;
        } else {
            return wrong(QStringLiteral("one file at a time (%1 and %2)").arg(file, a));
        }
    }
    if (file.isEmpty())
        return wrong(QStringLiteral("which file?"));

    const QList<ImportField>& fields = patients ? PatientImport::fields() : AppointmentImport::fields();
    // Without --map, a default ImportColumns is passed.
    const ImportColumns columns = mapFile.isEmpty() ? ImportColumns() : ImportColumns::fromFile(mapFile, fields);
    const std::unique_ptr<TableReader> reader = TableReader::open(file, readOptions);
    QElapsedTimer clock;
    clock.start();
    ImportOutcome outcome;
    if (patients) {
        PatientImport::Options options;
        options.dryRun = dryRun;
        options.acceptSimilar = acceptSimilar;
        outcome = PatientImport(db).run(*reader, columns, options);
    } else {
        AppointmentImport::Options options;
        options.dryRun = dryRun;
        outcome = AppointmentImport(db).run(*reader, columns, options);
    }
    for (const RefusedRow& r : outcome.refused)
        out << file << ":" << r.line << ": " << r.reason << "\n";
    if (!refusedFile.isEmpty() && !outcome.refused.isEmpty()) {
        writeRefusedRows(refusedFile, reader->header(), outcome.refused);
        out << outcome.refused.size() << " refused rows written to " << refusedFile << "\n";
    }
    // The total is accepted plus refused: 98 accepted and 2 refused print "100 rows read".
    out << outcome.accepted + outcome.refused.size() << " rows read: " << outcome.accepted << " accepted, "
        << outcome.refused.size() << " refused";
    if (dryRun)
        out << "; a dry run, nothing was written";
    else if (outcome.written)
        out << "; " << outcome.accepted << " " << what << " written";
    else
        out << "; nothing was written";
    out << " (" << clock.elapsed() << " ms).\n";
    // Exit 3 whenever any row was refused, in a dry run too; otherwise 0.
    return outcome.refused.isEmpty() ? 0 : 3;
}

} // namespace halvern

// Importing a clinic's patient list: 100,000 patients from a CSV file (and from an
// Excel workbook) into a new clinic on SQLite, every row checked as the Patient
// File checks it. Each run imports into a fresh database; the first run is the
// cold one. Prints wall clock and CPU time per run, the median, p99 and worst,
// the load average beside them and the peak memory.
// Goal: 100,000 patients in at most 10 s.
//   bench_import [--patients N] [--runs R]
#include "BenchClock.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "patients/PatientImport.h"
#include "ui/widgets/TableExport.h"
#include "ui/widgets/TableImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace halvern;

namespace {

// Returns the first three fields of /proc/loadavg (the 1, 5 and 15 minute averages) as text, or
// "?" when the file cannot be opened.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readLine()).section(u' ', 0, 2);
}

// Used by both writeList and newClinic, so every Doctor cell in the list names an employee of the
// new clinic.
const QStringList doctors {"Omar Karim", "Layla Haddad", "Sami Aziz", "Nadia Saleh", "Yusuf Odeh"};

// A list as a former program would give it: names, sex, title, doctor, a mobile
// number each, a birthday, a company for one patient in three.
void writeList(const QString& path, ExportFormat format, int patients)
{
    const QList<ExportColumn> columns {{"File #", CellType::Text}, {"First Name", CellType::Text},
        {"Last Name", CellType::Text}, {"Sex", CellType::Text}, {"Title", CellType::Text},
        {"Date of Birth", CellType::Date}, {"Mobile #", CellType::Text}, {"Doctor", CellType::Text},
        {"Insurance", CellType::Text}, {"Insurance #", CellType::Text}, {"City", CellType::Text}};
    const auto writer = TableWriter::open(path, format, columns);
    for (int i = 0; i < patients; ++i) {
        // Odd rows are female and even rows male, alternating.
        const bool female = i % 2;
        // Every value comes from i. The file number is i + 1 padded to five digits (i = 41 gives
        // "00042"). First names repeat every 5000 rows and the last name changes every 5000 rows,
        // so i = 12345 gives Name2345 Family2. Birthdays cycle over 29000 days from 1940. Mobile
        // numbers differ on every row, and the insurance fields are filled only when i is
        // divisible by 3.
        writer->writeRow({QStringLiteral("%1").arg(i + 1, 5, 10, QChar(u'0')), QStringLiteral("Name%1").arg(i % 5000),
            QStringLiteral("Family%1").arg(i / 5000), female ? QStringLiteral("Female") : QStringLiteral("Male"),
            female ? QStringLiteral("Ms.") : QStringLiteral("Mr."), QDate(1940, 1, 1).addDays(i % 29000),
            QStringLiteral("05%1").arg(10000000 + i), doctors.at(i % doctors.size()),
            i % 3 == 0 ? QStringLiteral("Daman") : QString(), i % 3 == 0 ? QStringLiteral("D-%1").arg(i) : QString(),
            QStringLiteral("Dubai")});
    }
    writer->finish();
}

// Opens a new SQLite file under the given connection name, migrates the schema, adds the shared
// doctors as employees, adds one insurance company with id 5, and adds a setup row whose patient
// file counter starts at 1 with an empty prefix.
QSqlDatabase newClinic(const QString& file, const QString& connection)
{
    const DatabaseUrl url = DatabaseUrl::parse(QStringLiteral("sqlite:") + file, QString());
    QSqlDatabase db = Database::open(url, connection);
    Schema::migrate(db);
    for (const QString& name : doctors) {
        // Each name is split at its first space into first and last name.
        sql::exec(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_sex,"
                           " emp_nationality, emp_status, emp_dept) VALUES (?, ?, 'D', 4, 203, 1, 1)"),
            {name.section(u' ', 0, 0), name.section(u' ', 1)});
    }
    sql::exec(db,
        QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country, ins_company_status)"
                       " VALUES (5, 'Daman', 203, 1)"));
    sql::exec(db,
        QStringLiteral("INSERT INTO setup (setup_clinic, setup_patient_file_no, setup_patient_file_prefix)"
                       " VALUES ('Bench Clinic', 1, '')"));
    return db;
}

// One run: wall milliseconds, CPU milliseconds, and the load average read just before the timed
// part.
struct Figure {
    qint64 wall;
    double cpu;
    QString load;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int patients = 100000;
    int runs = 5;
    const QStringList args = app.arguments();
    // --patients is taken as given. --runs is clamped to at least 1, so the median and p99 always
    // have an element to read.
    if (const qsizetype i = args.indexOf(QStringLiteral("--patients")); i >= 0 && i + 1 < args.size())
        patients = args.at(i + 1).toInt();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = std::max(1, args.at(i + 1).toInt());
    QTextStream out(stdout);
    // The temporary directory and what is left in it are deleted when dir goes out of scope.
    QTemporaryDir dir;

    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx}) {
        const bool csv = format == ExportFormat::Csv;
        const QString list = dir.filePath(csv ? QStringLiteral("patients.csv") : QStringLiteral("patients.xlsx"));
        writeList(list, format, patients);
        out << "\n"
            << patients << " patients from " << (csv ? "CSV" : "XLSX") << " (" << QFile(list).size() / 1024 << " KB), "
            << runs << " runs into a new SQLite clinic each\n";
        QList<Figure> figures;
        for (int run = 0; run < runs; ++run) {
            const QString connection = QStringLiteral("bench_import_%1").arg(run);
            const QString file = dir.filePath(QStringLiteral("clinic-%1-%2.db").arg(csv).arg(run));
            {
                QSqlDatabase db = newClinic(file, connection);
                const QString load = loadAverage();
                // Clocks start after newClinic returns, so only opening the list and the import
                // are timed, not creating the schema.
                const double cpu = bench::cpuMilliseconds();
                QElapsedTimer clock;
                clock.start();
                const auto reader = TableReader::open(list);
                const ImportOutcome o = PatientImport(db).run(*reader, {}, {});
                figures.append({clock.elapsed(), bench::cpuMilliseconds() - cpu, load});
                // The count read back from the table shows how many rows actually reached the
                // database, next to the import's own figures.
                const int stored = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM PATIENT_DETAILS")).toInt();
                out << "  run " << run + 1 << (run == 0 ? " (cold)" : "") << ": " << figures.last().wall << " ms wall, "
                    << qRound(figures.last().cpu) << " ms CPU, " << o.accepted << " accepted, " << o.refused.size()
                    << " refused, " << stored << " stored (load " << load << ")\n";
            }
            Database::close(connection);
            QFile::remove(file);
        }
        QList<qint64> walls;
        for (const Figure& f : figures)
            walls << f.wall;
        std::sort(walls.begin(), walls.end());
        // Middle element after sorting: index 2 of 5 runs.
        const qint64 median = walls.at(walls.size() / 2);
        // Index min(n - 1, floor(n * 0.99)). For 5 runs that is floor(4.95) = 4, so p99 equals the
        // worst run whenever there are 100 runs or fewer.
        const qint64 p99 = walls.at(std::min<qsizetype>(walls.size() - 1, qsizetype(walls.size() * 0.99)));
        out << "  median " << median << " ms, p99 " << p99 << " ms, worst " << walls.last() << " ms (goal 10000 ms for "
            << "100,000); load now " << loadAverage() << "\n";
    }
    // Peak for the whole process, over both formats and all runs.
    out << "peak memory " << bench::peakMegabytes() << " MB\n";
    return 0;
}

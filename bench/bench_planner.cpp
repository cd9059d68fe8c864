// Times one rebuild of the daily planner (the day's three queries, the grid's
// layout and the view filled) for 30 doctors x 97 slots with 1,500 appointments on
// the day, in a database of 2,000,000 appointments. Goal: 20 ms or less. The first
// rebuild (cold: after the OS page cache was dropped with --drop-caches, as root, else
// the first of the run) is given on its own, and each rebuild with its repaint.
//   bench_planner [--pg postgresql://host:port/db?user=name] [--appointments N] [--runs R] [--keep DIR]
//                 [--drop-caches]
// Without --pg it runs on a SQLite file in a temporary folder; with --pg it makes a
// database of its own on that server and drops it afterwards.
#include "BenchClock.h"
#include "appointments/AppointmentStore.h"
#include "appointments/PlannerLayout.h"
#include "appointments/PlannerModel.h"
#include "appointments/PlannerView.h"

#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Each doctor gets perDay / doctorCount = 1500 / 30 = 50 appointments a day, which the inner loop
// of fill uses as its bound.
constexpr int doctorCount = 30;
// Slot i (0 to 96) is stored as timeId i + 1, so appointment slot numbers run from 1 to 97.
constexpr int slotCount = 97; // 7:00 to 23:00, ten minutes each
constexpr int perDay = 1500; // 50 appointments per doctor
constexpr int patientCount = 50000;

// Shared by fill and main, and flushed after each report so the text shows up before the long
// measuring loop ends.
QTextStream out(stdout);

QString loadAverage()
{
    // getloadavg returns how many samples it filled; anything but 1 means the value could not be
    // read.
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? QString::number(load[0], 'f', 1) : QStringLiteral("unknown");
}

double median(QList<double> v)
{
    // The list is a copy, so sorting leaves the caller's list alone; with an even count this takes
    // the upper middle, for example index 25 of 50.
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Rows go in as multi-row INSERTs of generated numbers, in one transaction.
class BulkInsert {
public:
    // The head is the statement up to and including VALUES, and each add appends one parenthesised
    // tuple after a comma.
    BulkInsert(QSqlDatabase db, QString head)
        : m_db(std::move(db))
        , m_head(std::move(head))
    {
    }
    // The destructor sends the last partial batch, so each inserter sits in its own block and that
    // block must close before the feed is finished and the transaction is committed.
    ~BulkInsert() { flush(); }
    void add(const QString& values)
    {
        if (!m_rows.isEmpty())
            m_rows += u',';
        m_rows += values;
        // One statement per 1,000 rows, so the 50,000 patients take exactly 50 INSERTs.
        if (++m_count == 1000)
            flush();
    }
    void flush()
    {
        // This skips an empty batch, so a destructor that runs right after a full batch never
        // sends a bare head.
        if (m_count == 0)
            return;
        // The tuples are spliced in as text rather than bound, which is why fill doubles any
        // apostrophe in the names.
        sql::exec(m_db, m_head + m_rows);
        m_rows.clear();
        m_count = 0;
    }

private:
    QSqlDatabase m_db;
    QString m_head;
    QString m_rows;
    int m_count = 0;
};

// The clinic; `target` gets perDay appointments like every other day.
void fill(const QSqlDatabase& db, qint64 appointments, const QDate& target)
{
    QElapsedTimer timer;
    timer.start();
    // Every row of the fixture goes in within this one transaction, which is committed only after
    // the feed is finished.
    Transaction tx(db);
    // Filled as a restore fills a database: one "everything changed", not one change per row.
    ChangeFeed::BulkWrite quiet(db);
    for (int i = 0; i < slotCount; ++i) {
        // Slot 0 starts at 420 minutes, which is 7:00, and slot 96 at 1380, which is 23:00; the
        // hour is not padded, so values read like "7:00".
        const int minutes = 7 * 60 + 10 * i;
        sql::exec(db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"),
            {i + 1, QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))});
    }
    const QDate today = QDate::currentDate();
    QList<qint64> doctors;
    const char* const first[] = {"Ahmed", "Sara", "John", "Mary", "Liam", "Fatima", "Omar", "Aisha", "Noah", "Layla"};
    const char* const last[]
        = {"Karim", "Lewis", "Smith", "Jones", "O'Brien", "Haddad", "Rahman", "Patel", "Khan", "Nasser"};
    for (int d = 0; d < doctorCount; ++d) {
        // The returned empEx ids are kept in doctors and later used as app_doctor; the last-name
        // index (d / 10 + d) % 10 gives Karim for d = 0, Lewis for d = 10 and Smith for d = 11.
        doctors << sql::insert(db,
            QStringLiteral(
                "INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname, emp_designation, "
                "emp_degree,"
                " emp_dob, emp_doj, emp_salary, emp_housing, emp_transport, emp_total, emp_sex, emp_nationality, "
                "emp_phoneno,"
                " emp_mobileno, emp_fax, emp_email, emp_address, emp_pobox, emp_city, emp_status, emp_flag, emp_dept,"
                " emp_date_created, emp_date_modified) VALUES ('', '', ?, ?, 'D', 'MD', ?, ?, 0, 0, 0, 0, 4, 203, '', "
                "'', '',"
                " '', '', '', '', 1, 0, ?, ?, ?)"),
            {QString::fromLatin1(first[d % 10]), QString::fromLatin1(last[(d / 10 + d) % 10]), today, today, 1 + d % 9,
                today, today},
            QStringLiteral("empId"));
    }
    {
        // Patient ids 1 to 50,000 are written explicitly, so the appointments' 1 + next() %
        // patientCount always points at an existing patient.
        BulkInsert patients(db,
            QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, "
                           "patient_regno, patient_doctor,"
                           " patient_insurance, patient_mobileno, patient_status, patient_date_created, "
                           "patient_date_modified) VALUES "));
        for (int p = 1; p <= patientCount; ++p) {
            // Example for p = 1: regno '1', last name "Karim 1", mobile '0500007919'; O'Brien has
            // its quote doubled to stay a valid SQL literal.
            patients.add(QStringLiteral("(%1,'%2','%3 %4','%1',0,0,'05%5',1,'%6','%6')")
                             .arg(p)
                             .arg(QLatin1String(first[p % 10]))
                             .arg(QString(QLatin1String(last[(p / 10) % 10])).replace(u'\'', QLatin1String("''")))
                             .arg(p % 997)
                             .arg(p * 7919 % 100000000, 8, 10, QLatin1Char('0'))
                             .arg(today.toString(Qt::ISODate)));
        }
    }
    {
        // Each doctor's day: appointments of one or two slots, one after another,
        // every status; the days run backwards from the target.
        BulkInsert rows(db,
            QStringLiteral(
                "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status,"
                " app_date_created, app_date_modified) VALUES "));
        // A 64-bit linear congruential generator with a fixed seed, so each run writes the same
        // appointments; the top 31 bits are used.
        quint64 seed = 12345;
        auto next = [&seed] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return quint32(seed >> 33);
        };
        // Days are rounded up: 2,000,000 / 1,500 gives 1,334 days, and the last one is only partly
        // filled because the loops stop once written reaches appointments.
        const qint64 days = (appointments + perDay - 1) / perDay;
        qint64 written = 0;
        for (qint64 day = 0; day < days && written < appointments; ++day) {
            // Day 0 is the target itself and is filled first, so it holds the full 1,500 whenever
            // at least that many appointments are asked for.
            const QString date = QStringLiteral("'%1'").arg(target.addDays(-day).toString(Qt::ISODate));
            for (int d = 0; d < doctorCount && written < appointments; ++d) {
                int from = 1;
                for (int k = 0; k < perDay / doctorCount && written < appointments; ++k) {
                    // One draw in four gives a two-slot appointment, so 50 appointments cover
                    // about 62 slots on average.
                    const int length = next() % 4 == 0 ? 2 : 1;
                    // The end is clamped to slot 97 and the next start to 96, so once a day runs
                    // out of slots, the later appointments all land on 96 to 97.
                    const int to = std::min(from + length, slotCount);
                    // The quoted date in %5 also fills app_date_created and app_date_modified; the
                    // status is drawn from 1 to 4.
                    rows.add(QStringLiteral("(%1,%2,%3,%4,%5,%6,%5,%5)")
                                 .arg(1 + next() % patientCount)
                                 .arg(doctors.at(d))
                                 .arg(from)
                                 .arg(to)
                                 .arg(date)
                                 .arg(1 + next() % 4));
                    ++written;
                    from = std::min(to, slotCount - 1);
                }
            }
        }
    }
    // Finished inside the transaction, before commit, so the whole fill ends as one bulk change.
    quiet.finish();
    tx.commit();
    // Fresh statistics, as the engines keep them on a database in use.
    sql::exec(db, QStringLiteral("ANALYZE"));
    // The load time covers the whole fill up to and including ANALYZE.
    out << "filled in " << timer.elapsed() / 1000.0 << " s\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication exists, so the view can be shown and repainted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the word after the flag, or the fallback when the flag is missing or is the last
    // argument.
    auto option = [&](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    // A value that cannot be parsed turns into 0.
    const qint64 appointments = option(QStringLiteral("--appointments"), QStringLiteral("2000000")).toLongLong();
    const int runs = option(QStringLiteral("--runs"), QStringLiteral("50")).toInt();
    const QString pg = option(QStringLiteral("--pg"), QString());

    QTemporaryDir dir;
    const QString keep = option(
        QStringLiteral("--keep"), QString()); // SQLite: the folder to leave the file in; PostgreSQL: keep the database
    // With --keep the temporary folder is also left in place.
    if (!keep.isEmpty())
        dir.setAutoRemove(false);
    QString pgName;
    QSqlDatabase db;
    try {
        if (pg.isEmpty()) {
            // The SQLite file goes in the --keep folder when one is given, otherwise in the
            // temporary one.
            db = Database::open(DatabaseUrl::parse(QStringLiteral("sqlite:") + (keep.isEmpty() ? dir.path() : keep)
                                        + QStringLiteral("/clinic.db"),
                                    {}),
                QStringLiteral("bench"));
        } else {
            QSqlDatabase admin = Database::open(DatabaseUrl::parse(pg, {}), QStringLiteral("bench_admin"));
            // The process id makes the name differ between runs that happen at the same time.
            pgName = QStringLiteral("halvern_bench_planner_%1").arg(QCoreApplication::applicationPid());
            sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(pgName));
            QUrl u(pg);
            // The server URL is kept and only its path is swapped for the new database name, so
            // the user and host carry over.
            u.setPath(u'/' + pgName);
            db = Database::open(DatabaseUrl::parse(u.toString(), {}), QStringLiteral("bench"));
        }
        Schema::migrate(db);
        // A fixed target keeps the queried day and the fixture's dates the same from run to run.
        const QDate target(2026, 6, 15);
        fill(db, appointments, target);

        AppointmentStore store(db);
        PlannerModel model;
        PlannerView view(&model);
        view.resize(1400, 900);
        // The view is shown so that the repaint in the loop really draws the grid on the offscreen
        // platform.
        view.show();
        if (args.contains(QStringLiteral("--drop-caches"))) {
            ::sync();
            QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
            const bool dropped = drop.open(QIODevice::WriteOnly) && drop.write("1\n") == 2;
            out << (dropped ? "dropped the OS page cache\n" : "cannot drop the OS page cache: the first run is warm\n");
        }
        QList<double> times, cpuTimes, readTimes, layoutTimes, painted;
        double first = 0;
        int drawn = 0;
        // This makes runs + 1 passes; run 0 is reported on its own as the cold one.
        for (int run = 0; run <= runs; ++run) {
            QElapsedTimer t;
            const double cpuBefore = cpuMilliseconds();
            t.start();
            PlannerDayData data = store.day(target);
            // The pass is split into the queries (read), the layout (laid - read), and the model
            // and view update (up to ms).
            const qint64 read = t.nsecsElapsed();
            PlannerLayout layout(data);
            const qint64 laid = t.nsecsElapsed();
            model.setLayout(std::move(layout));
            view.setMerging(true);
            view.applyLayout();
            const double ms = t.nsecsElapsed() / 1e6;
            // CPU time is taken before the repaint, so it covers only the rebuild.
            const double cpu = cpuMilliseconds() - cpuBefore;
            // What the user waits for: the grid drawn as well.
            view.viewport()->repaint();
            const double withPaint = t.nsecsElapsed() / 1e6;
            if (run == 0)
                first = withPaint;
            if (run > 0) { // the first run warms the caches
                painted << withPaint;
                times << ms;
                cpuTimes << cpu;
                readTimes << read / 1e6;
                layoutTimes << (laid - read) / 1e6;
            }
            // Counted from the model's own layout, so it shows what the view got, not what the
            // fill wrote.
            drawn = int(model.layout().day().appointments.size());
        }
        // Sorted in place; with 50 runs the 90% figure is index 45 and the median is index 25.
        std::sort(times.begin(), times.end());
        const PlannerLayout& l = model.layout();
        out << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ": " << appointments << " appointments, "
            << l.columnCount() - 1 << " doctors x " << l.rowCount() - 1 << " slots, " << drawn << " on the day\n";
        out << "rebuild over " << times.size() << " runs: min " << times.first() << " ms, median "
            << times.at(times.size() / 2) << " ms, 90% " << times.at(times.size() * 9 / 10) << " ms, max "
            << times.last() << " ms (goal 20 ms)\n";
        out << "  first rebuild with its repaint (cold): " << first << " ms (load average " << loadAverage() << ")\n";
        out << "  rebuild with its repaint: median " << median(painted) << " ms, max "
            << *std::max_element(painted.begin(), painted.end()) << " ms\n";
        out << "  CPU time of this process per rebuild: median " << median(cpuTimes) << " ms"
            << " (the wall clock also counts other programs' turns on a busy machine)\n";
        out << "  wall time of the queries: median " << median(readTimes) << " ms; the layout: median "
            << median(layoutTimes) << " ms; the rest fills the view\n";
    } catch (const std::exception& e) {
        out << "error: " << e.what() << '\n';
        return 1;
    }
    // The handle is released before the named connection is closed, so the connection is no longer
    // in use when it goes.
    db = QSqlDatabase();
    Database::close(QStringLiteral("bench"));
    if (!pgName.isEmpty() && !keep.isEmpty()) {
        out << "kept the database " << pgName << '\n';
    } else if (!pgName.isEmpty()) {
        // The admin connection opened in the try block is still registered under its name; the
        // drop comes after the bench connection closes, because PostgreSQL will not drop a
        // database that has open connections.
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
        sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName));
    }
    return 0;
}

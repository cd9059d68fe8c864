// The front desk's two waits: a drag-move in the planner (the overlap check and the write, in
// their transaction) in a database of 2,000,000 appointments, goal 20 ms; and the day close
// (what the day adds up to, and storing its Z close) in a database of 1,000,000 invoices,
// goal 200 ms. Prints the first (cold) run, then median, p99 and worst of the warm runs, wall
// clock beside CPU, with the load average.
//   bench_frontdesk [--pg postgresql://host:port/db?user=name] [--appointments N] [--invoices N] [--runs R]
// Without --pg it runs on a SQLite file in a temporary folder; with --pg it makes a database of
// its own on that server and drops it afterwards.
#include "BenchClock.h"
#include "appointments/AppointmentMover.h"
#include "billing/DayCloseStore.h"

#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace halvern;
using halvern::bench::cpuMilliseconds;

namespace {

constexpr int doctorCount = 30;
constexpr int slotCount = 97; // 7:00 to 23:00, ten minutes each
constexpr int busySlots = 80; // each doctor's day is booked up to here; the rest is free
constexpr int patientCount = 50000;
const QDate target(2026, 6, 15);

QTextStream out(stdout);

QString loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? QString::number(load[0], 'f', 2) : QStringLiteral("unknown");
}

struct Figures {
    double first = 0;
    double firstCpu = 0;
    QList<double> wall;
    QList<double> cpu;
};

// Runs `step` runs + 1 times; the first run is reported on its own (cold).
Figures measure(int runs, const std::function<void(int)>& step)
{
    Figures f;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer t;
        const double cpuBefore = cpuMilliseconds();
        t.start();
        step(run);
        const double wall = t.nsecsElapsed() / 1e6;
        const double cpu = cpuMilliseconds() - cpuBefore;
        if (run == 0) {
            f.first = wall;
            f.firstCpu = cpu;
        } else {
            f.wall << wall;
            f.cpu << cpu;
        }
    }
    std::sort(f.wall.begin(), f.wall.end());
    std::sort(f.cpu.begin(), f.cpu.end());
    return f;
}

void report(const QString& what, const Figures& f, double goal)
{
    auto at = [](const QList<double>& v, double share) {
        return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(v.size() * share)));
    };
    out << what << " (goal " << goal << " ms), load average " << loadAverage() << ":\n"
        << "  first (cold): " << f.first << " ms wall, " << f.firstCpu << " ms CPU\n"
        << "  warm over " << f.wall.size() << " runs: wall median " << at(f.wall, 0.5) << " ms, p99 "
        << at(f.wall, 0.99) << " ms, worst " << f.wall.last() << " ms; CPU median " << at(f.cpu, 0.5) << " ms, worst "
        << f.cpu.last() << " ms\n";
    out.flush();
}

void fill(const QSqlDatabase& db, qint64 appointments, qint64 invoices)
{
    QElapsedTimer timer;
    timer.start();
    Transaction tx(db);
    ChangeFeed::BulkWrite quiet(db); // as a restore fills a database
    for (int i = 0; i < slotCount; ++i) {
        const int minutes = 7 * 60 + 10 * i;
        sql::exec(db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"),
            {i + 1, QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))});
    }
    QList<qint64> doctors;
    for (int d = 0; d < doctorCount; ++d)
        doctors << sql::insert(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_status, emp_dept)"
                           " VALUES (?, ?, 'D', 1, ?)"),
            {QStringLiteral("Doctor"), QString::number(d + 1), 1 + d % 9}, QStringLiteral("empId"));
    for (qint64 id : {1, 2, 3})
        sql::exec(db, QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (?, ?)"),
            {id, QStringLiteral("Company %1").arg(id)});
    {
        sql::BulkInsert patients(db, QStringLiteral("PATIENT_DETAILS"),
            {QStringLiteral("patientId"), QStringLiteral("patient_firstname"), QStringLiteral("patient_lastname"),
                QStringLiteral("patient_mobileno"), QStringLiteral("patient_status")});
        for (int p = 1; p <= patientCount; ++p)
            patients.add({p, QStringLiteral("First%1").arg(p % 997), QStringLiteral("Last%1").arg(p % 1009),
                QStringLiteral("05%1").arg(p, 8, 10, QLatin1Char('0')), 1});
        patients.finish();
    }
    quint64 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(seed >> 33) % n;
    };
    {
        // Each doctor's day booked back to back up to busySlots, days running back from the target.
        sql::BulkInsert rows(db, QStringLiteral("APPOINTMENTS"),
            {QStringLiteral("app_patientId"), QStringLiteral("app_doctor"), QStringLiteral("app_time_from"),
                QStringLiteral("app_time_to"), QStringLiteral("app_date"), QStringLiteral("app_status")});
        qint64 written = 0;
        for (qint64 day = 0; written < appointments; ++day) {
            const QDate date = target.addDays(-day);
            for (int d = 0; d < doctorCount && written < appointments; ++d) {
                for (int from = 1; from + 1 <= busySlots && written < appointments;) {
                    const int to = std::min(from + (next(4) == 0 ? 2 : 1), busySlots);
                    rows.add({1 + int(next(patientCount)), doctors.at(d), from, to, date, 1 + int(next(5))});
                    ++written;
                    from = to;
                }
            }
        }
        rows.finish();
    }
    {
        // About 1,370 invoices a day over two years, amounts with cents.
        sql::BulkInsert rows(db, QStringLiteral("INVOICES"),
            {QStringLiteral("inv_no"), QStringLiteral("inv_patient"), QStringLiteral("inv_doctor"),
                QStringLiteral("inv_insurance"), QStringLiteral("inv_charge"), QStringLiteral("inv_paid"),
                QStringLiteral("inv_balance"), QStringLiteral("inv_payment_type"), QStringLiteral("inv_status"),
                QStringLiteral("inv_date")});
        const qint64 days = 730;
        for (qint64 i = 0; i < invoices; ++i) {
            const qint64 charge = 10000 * (5 + next(400)) + 100 * next(100);
            const qint64 paid = next(3) == 0 ? charge : charge - 100 * next(2000);
            rows.add(
                {QStringLiteral("INV%1").arg(i + 1), 1 + int(next(patientCount)), doctors.at(int(next(doctorCount))),
                    int(next(4)), charge, paid, charge - paid, 1 + int(next(5)), 1, target.addDays(-(i % days))});
        }
        rows.finish();
    }
    quiet.finish();
    tx.commit();
    sql::exec(db, QStringLiteral("ANALYZE"));
    out << "filled " << appointments << " appointments and " << invoices << " invoices in " << timer.elapsed() / 1000.0
        << " s\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    const qint64 appointments = option(QStringLiteral("--appointments"), QStringLiteral("2000000")).toLongLong();
    const qint64 invoices = option(QStringLiteral("--invoices"), QStringLiteral("1000000")).toLongLong();
    const int runs = option(QStringLiteral("--runs"), QStringLiteral("200")).toInt();
    const QString pg = option(QStringLiteral("--pg"), QString());

    QTemporaryDir dir;
    QString pgName;
    QSqlDatabase db;
    try {
        if (pg.isEmpty()) {
            db = Database::open(
                DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.path() + QStringLiteral("/clinic.db"), {}),
                QStringLiteral("bench"));
        } else {
            QSqlDatabase admin = Database::open(DatabaseUrl::parse(pg, {}), QStringLiteral("bench_admin"));
            pgName = QStringLiteral("halvern_bench_frontdesk_%1").arg(QCoreApplication::applicationPid());
            sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(pgName));
            QUrl u(pg);
            u.setPath(u'/' + pgName);
            db = Database::open(DatabaseUrl::parse(u.toString(), {}), QStringLiteral("bench"));
        }
        Schema::migrate(db);
        fill(db, appointments, invoices);
        out << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";

        // A drag: each run carries one of the day's appointments into the free end of the
        // day (another doctor's column every run) and the next run carries another one.
        QSqlQuery day = sql::exec(db,
            QStringLiteral("SELECT appId, row_version FROM APPOINTMENTS WHERE app_date = ? ORDER BY appId"), {target});
        QList<std::pair<qint64, qint64>> onTheDay;
        while (day.next())
            onTheDay.append({day.value(0).toLongLong(), day.value(1).toLongLong()});
        day.finish();
        QSqlQuery docs = sql::exec(db, QStringLiteral("SELECT empId FROM EMPLOYEES ORDER BY empId"));
        QList<qint64> doctors;
        while (docs.next())
            doctors << docs.value(0).toLongLong();
        docs.finish();
        AppointmentMover mover(db);
        int moved = 0;
        const Figures moves = measure(std::min<int>(runs, int(onTheDay.size()) - 1), [&](int run) {
            const auto [id, version] = onTheDay.at(run);
            // Free slots: busySlots.. slotCount, one doctor after another.
            const int slot = busySlots + (run / doctorCount) % (slotCount - busySlots - 1);
            const Placement to {doctors.at(run % doctorCount), target, slot, slot + 1};
            if (mover.move(id, version, to).result == AppointmentMover::Result::Moved)
                ++moved;
        });
        report(QStringLiteral("drag-move, check and write (%1 of %2 landed)").arg(moved).arg(moves.wall.size() + 1),
            moves, 20);
        // A drop onto a booked slot: the check finds who is in the way, nothing is written.
        const Figures refusals = measure(runs, [&](int run) {
            const auto [id, version] = onTheDay.at(onTheDay.size() - 1 - run % (onTheDay.size() / 2));
            mover.move(id, version, {doctors.at(run % doctorCount), target, 5, 6});
        });
        report(QStringLiteral("drag-move refused (the appointment in the way named)"), refusals, 20);

        DayCloseStore closes(db);
        const Figures summaries = measure(runs, [&](int run) { closes.summary(target.addDays(-run)); });
        report(QStringLiteral("day close shown (a day of ~%1 invoices)").arg(invoices / 730), summaries, 200);
        const Figures stored = measure(std::min(runs, 100),
            [&](int run) { closes.close(target.addDays(-run - 1), 1, QDateTime(target.addDays(1), QTime(21, 0))); });
        report(QStringLiteral("\"Close the day\": summed and stored with its Z number"), stored, 200);
    } catch (const std::exception& e) {
        out << "error: " << e.what() << '\n';
        return 1;
    }
    db = QSqlDatabase();
    Database::close(QStringLiteral("bench"));
    if (!pgName.isEmpty()) {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
        sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName));
    }
    return 0;
}

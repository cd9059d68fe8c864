// How long another workstation's booking takes to show in an open planner, with the change
// feed's own interval (or --interval MS): the booking is committed on a second connection and
// the clock runs until the planner's grid holds it. Prints wall clock and this process's CPU
// for the first (cold) round and the rest: median, p99 and worst, with the load average.
// Goal: 2 s at most.
//   bench_live_planner [--pg postgresql://host:port/db?user=name] [--rounds N] [--interval MS]
// Without --pg it runs on a SQLite file in a temporary folder; with --pg it makes a database of
// its own on that server and drops it afterwards.
#include "BenchClock.h"
#include "appointments/AppointmentStore.h"
#include "appointments/PlannerLayout.h"
#include "appointments/PlannerModel.h"
#include "appointments/PlannerScreen.h"
#include "core/AppContext.h"
#include "core/Messenger.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

using namespace halvern;
using halvern::bench::cpuMilliseconds;

namespace {

QTextStream out(stdout);

QString loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? QString::number(load[0], 'f', 2) : QStringLiteral("unknown");
}

QString figures(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const double p99 = v.at(std::min<qsizetype>(v.size() - 1, qsizetype(v.size() * 0.99)));
    return QStringLiteral("median %1 ms, p99 %2 ms, worst %3 ms")
        .arg(v.at(v.size() / 2), 0, 'f', 1)
        .arg(p99, 0, 'f', 1)
        .arg(v.last(), 0, 'f', 1);
}

bool shows(const PlannerModel* model, qint64 appointmentId)
{
    const PlannerLayout& layout = model->layout();
    for (int r = 1; r < layout.rowCount(); ++r) {
        for (int c = 1; c < layout.columnCount(); ++c) {
            if (model->data(model->index(r - 1, c - 1), PlannerModel::AppointmentIdRole).toLongLong() == appointmentId)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString pg;
    int rounds = 20;
    int interval = ChangeFeed::defaultInterval();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pg"))
            pg = args[++i];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[++i].toInt();
        else if (args[i] == QLatin1String("--interval"))
            interval = args[++i].toInt();
    }
    ChangeFeed::setDefaultInterval(interval);

    QTemporaryDir dir;
    QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("live.db"));
    QString pgName;
    if (!pg.isEmpty()) {
        pgName = QStringLiteral("halvern_bench_live_%1").arg(QCoreApplication::applicationPid());
        QSqlDatabase admin = Database::open(DatabaseUrl::parse(pg, {}), QStringLiteral("admin"));
        sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(pgName));
        QUrl u(pg);
        u.setPath(u'/' + pgName);
        url = u.toString();
    }
    {
        QSqlDatabase db = Database::open(DatabaseUrl::parse(url, dir.path()));
        Schema::migrate(db);
        for (int s = 0; s < 40; ++s)
            sql::exec(db, QStringLiteral("INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)"),
                {s + 1, QStringLiteral("%1:%2").arg(8 + s / 4).arg(15 * (s % 4), 2, 10, QLatin1Char('0'))});
        const QDate today = QDate::currentDate();
        const qint64 doctor = sql::insert(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname,"
                           " emp_designation, emp_status, emp_dept, emp_sex, emp_date_created, emp_date_modified)"
                           " VALUES ('', '', 'Zaid', 'Karim', 'D', 1, 2, 1, ?, ?)"),
            {today, today}, QStringLiteral("empId"));
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname,"
                           " patient_regno, patient_status) VALUES (1, 'Mona', 'Saleh', '1001', 1)"));

        ScriptedMessenger messenger;
        AppContext ctx(db, messenger);
        PlannerScreen planner(ctx);
        planner.resize(1200, 700);
        planner.show();
        QSqlDatabase other = Database::open(DatabaseUrl::parse(url, dir.path()), QStringLiteral("other"));
        AppointmentStore there(other);

        QList<double> wall, cpu;
        for (int round = 0; round < rounds; ++round) {
            sql::exec(other, QStringLiteral("DELETE FROM APPOINTMENTS"));
            // Let the feed settle between rounds, as bookings come seconds apart.
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 2 * interval)
                app.processEvents(QEventLoop::AllEvents, 10);
            AppointmentInput in;
            in.patientId = 1;
            in.doctorId = doctor;
            in.timeFrom = round % 39 + 1; // one slot: up to the next one
            in.timeTo = in.timeFrom + 1;
            in.date = today; // the day shown
            in.status = 1;
            qint64 id = 0;
            QElapsedTimer clock;
            const double cpuBefore = cpuMilliseconds();
            clock.start();
            there.insert(in, &id);
            while (!shows(planner.model(), id)) {
                app.processEvents(QEventLoop::AllEvents, 5);
                if (clock.elapsed() > 10000) {
                    out << "round " << round << ": not shown after 10 s\n";
                    return 1;
                }
            }
            wall << clock.nsecsElapsed() / 1e6;
            cpu << cpuMilliseconds() - cpuBefore;
        }
        out << "Live planner, " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ", feed interval " << interval << " ms, "
            << rounds << " bookings by another connection, load average " << loadAverage() << "\n";
        out << "  first (cold): wall " << QString::number(wall.first(), 'f', 1) << " ms, CPU "
            << QString::number(cpu.first(), 'f', 1) << " ms\n";
        out << "  wall: " << figures(wall) << "\n";
        out << "  CPU:  " << figures(cpu) << "\n";
        out.flush();
    }
    Database::close(QStringLiteral("other"));
    Database::close();
    if (!pgName.isEmpty()) {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("admin"));
        sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName));
        Database::close(QStringLiteral("admin"));
    }
    return 0;
}

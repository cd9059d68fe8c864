// The audit trail at ten million events, on SQLite or (--pg URL of an empty database) PostgreSQL:
//  - what the trail adds to a save (an update of a patient with and without the table's trigger),
//  - what a recorded read costs,
//  - how fast `audit verify` checks the chain (events per second), and a start-up sample,
//  - the viewer's first page, unfiltered and by patient, account and days,
//  - opening a connection, which makes its trail triggers on SQLite,
//  - a long transaction's events (an import), block by block.
// Each figure: first (cold) run, then warm runs as median, p99 and worst, wall clock beside CPU,
// with the load average. Usage: bench_audit [--events N] [--pg URL]
#include "BenchClock.h"

#include "audit/AuditEventStore.h"
#include "data/AuditTrail.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace halvern;

namespace {

// Shared by every report below and by fillTrail's progress lines; each writer flushes it so
// figures appear while the long fill is still running.
QTextStream out(stdout);

// Takes the first three fields of /proc/loadavg (the 1, 5 and 15 minute averages), or "?" where
// that file cannot be opened, so each figure shows how busy the machine was.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

struct Timing {
    double wallMs;
    double cpuMs;
};

// CPU is read just before the clock starts and again after it stops, so both figures cover the
// same run; CPU is this process's only, so a PostgreSQL server's own work is not in it.
Timing timeOnce(const std::function<void()>& run)
{
    QElapsedTimer clock;
    const double cpu = bench::cpuMilliseconds();
    clock.start();
    run();
    return {clock.nsecsElapsed() / 1e6, bench::cpuMilliseconds() - cpu};
}

// First run, then `warm` runs: median, p99, worst of the wall clock, the CPU's median beside it.
std::vector<double> report(const QString& what, int warm, const std::function<void()>& run)
{
    // The first run is kept out of the warm list because it pays for cold caches.
    const Timing first = timeOnce(run);
    std::vector<double> wall, cpu;
    for (int i = 0; i < warm; ++i) {
        const Timing t = timeOnce(run);
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    // The wall and CPU lists are sorted separately, so the CPU median need not come from the same
    // run as the wall median.
    std::vector<double> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    std::sort(cpu.begin(), cpu.end());
    // Rounded rank into the sorted warm runs, clamped to the last index: with 300 runs, q = 0.5
    // gives index 150 and q = 0.99 gives round(296.01) = 296.
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * (sorted.size() - 1) + 0.5))]; };
    out << QStringLiteral("%1: first %2 ms; warm (%3 runs) median %4 ms, p99 %5 ms, worst %6 ms; CPU median %7 ms;"
                          " load %8\n")
               .arg(what)
               .arg(first.wallMs, 0, 'f', 3)
               .arg(warm)
               .arg(at(0.5), 0, 'f', 3)
               .arg(at(0.99), 0, 'f', 3)
               .arg(sorted.back(), 0, 'f', 3)
               .arg(cpu[cpu.size() / 2], 0, 'f', 3)
               .arg(loadAverage());
    out.flush();
    // The sorted wall times go back to the caller, which subtracts medians and p99s of two runs of
    // report.
    return sorted;
}

// Each index ends in seq, so rows for one patient, account, table or time come out of the index
// already in seq order.
const char* const indexes[] = {
    "CREATE INDEX audit_events_patient ON audit_events (patient_id, seq)",
    "CREATE INDEX audit_events_account ON audit_events (account, seq)",
    "CREATE INDEX audit_events_table ON audit_events (table_name, seq)",
    "CREATE INDEX audit_events_time ON audit_events (event_time, seq)",
};

// `count` events of a busy clinic with a whole chain: reads of files, records and invoices by
// twenty accounts over two years, changes among them.
void fillTrail(const QSqlDatabase& db, qint64 count)
{
    // The four indexes are dropped for the load and made again after it, so millions of inserts do
    // not each update four indexes.
    for (const char* name : {"audit_events_patient", "audit_events_account", "audit_events_table", "audit_events_time"})
        sql::exec(db, QStringLiteral("DROP INDEX %1").arg(QLatin1String(name)));
    const QStringList tables = {QStringLiteral("PATIENT_DETAILS"), QStringLiteral("rx"), QStringLiteral("INVOICES"),
        QStringLiteral("rxphotos"), QStringLiteral("APPOINTMENTS")};
    // A fixed seed makes every run write the same trail, so figures from different runs can be
    // compared.
    QRandomGenerator random(7);
    QString previous = AuditTrail::genesisHash();
    // Events are 6.3 s apart: 10,000,000 events span 63,000,000 s, about 729 days from 2025-01-01.
    const QDateTime start(QDate(2025, 1, 1), QTime(7, 0), Qt::UTC);
    QElapsedTimer clock;
    clock.start();
    // Rows, head, indexes and re-attached triggers all go into this one transaction, committed
    // only after all of them.
    Transaction tx(db);
    // The events come with their hashes: the connection's chain trigger steps aside meanwhile.
    AuditTrail::detach(db);
    sql::BulkInsert insert(db, QStringLiteral("audit_events"),
        {QStringLiteral("seq"), QStringLiteral("event_time"), QStringLiteral("account"), QStringLiteral("employee_id"),
            QStringLiteral("workstation"), QStringLiteral("action"), QStringLiteral("table_name"),
            QStringLiteral("record_id"), QStringLiteral("patient_id"), QStringLiteral("details"),
            QStringLiteral("prev_hash")},
        Dialect::of(db).isSQLite() ? 1 : 500);
    for (qint64 seq = 1; seq <= count; ++seq) {
        AuditEvent e;
        e.seq = seq;
        e.time = start.addMSecs(seq * 6300).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        const int who = int(random.bounded(20));
        e.account = QStringLiteral("staff%1").arg(who);
        e.employeeId = who + 1;
        e.workstation = QStringLiteral("desk-%1").arg(who % 6);
        // About three events in ten are updates; only those get details, and the others store
        // NULL.
        const bool change = random.bounded(10) < 3;
        e.action = change ? QStringLiteral("update") : QStringLiteral("read");
        e.table = tables.at(int(random.bounded(tables.size())));
        const qint64 patient = 1 + random.bounded(1000000);
        e.recordId = QString::number(random.bounded(5000000));
        e.patientId = patient;
        if (change)
            e.details = QStringLiteral("{\"patient_mobileno\": [\"0501%1\", \"0502%1\"]}").arg(seq % 100000);
        e.previousHash = previous;
        insert.add({e.seq, e.time, e.account, e.employeeId, e.workstation, e.action, e.table, e.recordId, e.patientId,
            e.details.isEmpty() ? sql::nullText() : QVariant(e.details), e.previousHash});
        // The hash of the event just queued becomes prev_hash of the next one, so the rows form
        // one chain from the genesis hash.
        previous = AuditTrail::hashOf(e);
        if (seq % 1000000 == 0) {
            out << "  " << seq << " events written, " << clock.elapsed() / 1000 << " s, load " << loadAverage() << "\n";
            out.flush();
        }
    }
    insert.finish();
    // The head must hold the last seq and hash: the trail's own insert (as in the diag statement
    // below) takes h.seq + 1 and h.hash from audit_head, so later events continue at count + 1.
    sql::exec(db, QStringLiteral("UPDATE audit_head SET seq = ?, hash = ? WHERE id = 1"), {count, previous});
    for (const char* index : indexes)
        sql::exec(db, QLatin1String(index));
    AuditTrail::attach(db);
    tx.commit();
    // Statistics are refreshed after the commit so the planner knows the new indexes and the size
    // of the table.
    if (Dialect::of(db).isSQLite())
        sql::exec(db, QStringLiteral("ANALYZE"));
    else
        sql::exec(db, QStringLiteral("ANALYZE audit_events"));
    out << "Filled " << count << " events in " << clock.elapsed() / 1000 << " s\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 events = 10000000;
    QString pg;
    const QStringList args = app.arguments();
    // A flag given as the last argument, without a value, is ignored.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--events") && i + 1 < args.size())
            events = args.at(++i).toLongLong();
        else if (args.at(i) == QLatin1String("--pg") && i + 1 < args.size())
            pg = args.at(++i);
    }
    // The SQLite file lives in this temporary folder, which goes away with the process.
    QTemporaryDir dir;
    const QString url = pg.isEmpty() ? QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("clinic.db")) : pg;
    QSqlDatabase db = Database::open(DatabaseUrl::parse(url, {}), QStringLiteral("bench"));
    Schema::migrate(db);
    AuditTrail::setIdentity(db, {QStringLiteral("bench"), 1, QStringLiteral("bench-desk")});
    out << "Audit trail bench on " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ", " << events << " events\n";
    // Every connection, a worker's too, makes its trail triggers on SQLite.
    report(QStringLiteral("open and close a connection"), 50, [&] {
        Database::open(DatabaseUrl::parse(url, {}), QStringLiteral("bench_open"));
        Database::close(QStringLiteral("bench_open"));
    });
    // Attaching again on the open connection isolates the trigger part of opening one.
    report(QStringLiteral("of which making the trail triggers"), 50, [&] { AuditTrail::attach(db); });
    fillTrail(db, events);

    // Saves: the same update of a patient, alone in its transaction, with the trail and without.
    for (int id = 1; id <= 10; ++id) {
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_mobileno)"
                " VALUES (?, 'Bench', 'Patient', '0500000')"),
            {id});
    }
    // The counter changes the value at every save: n = 13 writes "0513" to patient 1 + 13 % 10 =
    // 4.
    int n = 0;
    auto save = [&] {
        ++n;
        sql::exec(db, QStringLiteral("UPDATE PATIENT_DETAILS SET patient_mobileno = ? WHERE patientId = ?"),
            {QStringLiteral("05%1").arg(n), 1 + n % 10});
    };
    const std::vector<double> withTrail = report(QStringLiteral("save with the trail"), 300, save);
    // The trail's triggers step aside: what remains is the save itself.
    if (Dialect::of(db).isSQLite()) {
        AuditTrail::detach(db);
    } else {
        sql::exec(db,
            QStringLiteral("ALTER TABLE PATIENT_DETAILS DISABLE TRIGGER %1patient_details")
                .arg(QLatin1String(AuditTrail::triggerPrefix)));
    }
    const std::vector<double> without = report(QStringLiteral("save without the trail"), 300, save);
    // Both lists hold 300 warm runs, so the median is index 150 and p99 is index size_t(0.99 ×
    // 299) = 296.
    out << QStringLiteral("=> the trail adds %1 ms to a save (median), %2 ms at p99\n")
               .arg(withTrail[withTrail.size() / 2] - without[without.size() / 2], 0, 'f', 3)
               .arg(withTrail[size_t(0.99 * (withTrail.size() - 1))] - without[size_t(0.99 * (without.size() - 1))], 0,
                   'f', 3);
    // The trail is turned back on before the import, so every imported row writes an event.
    if (Dialect::of(db).isSQLite()) {
        AuditTrail::attach(db);
    } else {
        sql::exec(db,
            QStringLiteral("ALTER TABLE PATIENT_DETAILS ENABLE TRIGGER %1patient_details")
                .arg(QLatin1String(AuditTrail::triggerPrefix)));
    }

    // A long transaction (an import of many patients): every row is an event, and the cost of an
    // event must not grow with the events before it in the same transaction.
    {
        // 100,000 patients from id 100 on, clear of the ten bench patients 1 to 10.
        const int block = 10000, blocks = 10;
        out << "one transaction of " << block * blocks << " new patients, by blocks of " << block << ":";
        QElapsedTimer whole;
        whole.start();
        const double cpu = bench::cpuMilliseconds();
        Transaction tx(db);
        sql::BulkInsert insert(db, QStringLiteral("PATIENT_DETAILS"),
            {QStringLiteral("patientId"), QStringLiteral("patient_firstname"), QStringLiteral("patient_lastname"),
                QStringLiteral("patient_mobileno")},
            200);
        qint64 id = 100;
        for (int b = 0; b < blocks; ++b) {
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < block; ++i, ++id)
                insert.add(
                    {id, QStringLiteral("Import"), QStringLiteral("Patient %1").arg(id), QStringLiteral("0555")});
            // Finishing at the end of each block makes that block's time include all its rows, so
            // a growth in cost per event shows up as rising block times.
            insert.finish();
            out << " " << clock.elapsed() << " ms";
            out.flush();
        }
        // The commit falls inside the whole time.
        tx.commit();
        out << QStringLiteral("; whole with commit %1 s (CPU %2 s); load %3\n")
                   .arg(whole.elapsed() / 1000.0, 0, 'f', 2)
                   .arg((bench::cpuMilliseconds() - cpu) / 1000, 0, 'f', 2)
                   .arg(loadAverage());
        // Checks the newest 100,010 events: the import's events and ten before them.
        const AuditCheck afterImport = AuditTrail::verify(db, block * blocks + 10);
        out << "  the chain after it: " << (afterImport.ok() ? QStringLiteral("whole") : afterImport.problem) << "\n";
    }

    qint64 read = 0;
    // Patient and record ids cycle through 1 to 1,000, so reads spread over a thousand patients.
    report(QStringLiteral("a recorded read (the whole cost is the trail's)"), 500, [&] {
        ++read;
        AuditTrail::recordRead(db, QStringLiteral("PATIENT_DETAILS"), read % 1000 + 1, read % 1000 + 1);
    });
    // Only when BENCH_AUDIT_DIAG is set: preparing the trail's insert alone, and a transaction
    // that changes nothing in audit_head, to split up the cost of a recorded read.
    if (qEnvironmentVariableIsSet("BENCH_AUDIT_DIAG")) {
        report(QStringLiteral("diag: prepare"), 500, [&] {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO audit_events SELECT h.seq+1,strftime('%Y-%m-%d %H:%M:%f','now'),"
                "halvern_actor(0),halvern_actor(1),halvern_actor(2),?,?,?,?,?,h.hash FROM audit_head h"));
        });
        report(QStringLiteral("diag: empty transaction"), 500,
            [&] { sql::exec(db, QStringLiteral("UPDATE audit_head SET id = 1 WHERE id = 1")); });
    }

    AuditCheck check;
    // The whole chain is checked only once, because a full check of ten million events takes too
    // long to repeat.
    const Timing verify = timeOnce([&] { check = AuditTrail::verify(db); });
    out << QStringLiteral("audit verify: %1 events in %2 s (CPU %3 s): %4 events/s, %5; load %6\n")
               .arg(check.checked)
               .arg(verify.wallMs / 1000, 0, 'f', 2)
               .arg(verify.cpuMs / 1000, 0, 'f', 2)
               .arg(qint64(check.checked / (verify.wallMs / 1000)))
               .arg(check.ok() ? QStringLiteral("whole") : check.problem)
               .arg(loadAverage());
    report(QStringLiteral("start-up sample check (newest 1,000 events)"), 20, [&] { AuditTrail::verify(db, 1000); });

    const AuditEventStore store(db);
    report(QStringLiteral("viewer's first page, no filter"), 30, [&] { store.page({}, 0, 100); });
    AuditFilter byPatient;
    byPatient.patientId = 4242;
    report(QStringLiteral("viewer's first page, one patient"), 30, [&] { store.page(byPatient, 0, 100); });
    AuditFilter byAccount;
    byAccount.account = QStringLiteral("staff7");
    report(QStringLiteral("viewer's first page, one account"), 30, [&] { store.page(byAccount, 0, 100); });
    AuditFilter byDays;
    // This week lies inside the filled span, which starts on 2025-01-01.
    byDays.from = QDate(2025, 6, 1);
    byDays.to = QDate(2025, 6, 7);
    report(QStringLiteral("viewer's first page, one week"), 30, [&] { store.page(byDays, 0, 100); });
    AuditFilter patientReads;
    patientReads.patientId = 4242;
    patientReads.action = QStringLiteral("read");
    report(QStringLiteral("who opened one patient's file"), 30, [&] { store.page(patientReads, 0, 100); });
    // The handle is dropped first so the named connection is no longer in use when it is closed.
    db = QSqlDatabase();
    Database::close(QStringLiteral("bench"));
    return 0;
}

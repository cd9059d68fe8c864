// Yearly figures and list exports at clinic scale: builds a clinic with 1,000,000
// invoices over ten years and 200,000 expenses, then times each tab of the yearly
// figures for one year and the export of every invoice to CSV and XLSX.
// Goals: each tab <= 200 ms; export >= 200,000 rows/s with flat memory.
//   bench_figures [--invoices N] [--expenses N] [--runs R] [--pg postgresql://host:port/db?user=u]
// With --pg the clinic is built in a fresh database "halvern_bench_figures" on that server.
#include "BenchClock.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "figures/ListExport.h"
#include "figures/YearlyFigures.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <sys/resource.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Rows inserted `batch` at a time through one prepared multi-row statement.
template <class RowFn> void bulkInsert(const QSqlDatabase& db, const QString& head, int columns, int count, RowFn row)
{
    // Full batches reuse one statement prepared once with 250 row groups.
    constexpr int batch = 250;
    // One group of placeholders: with 3 columns, "?," repeated gives "?,?,?," and chopping the
    // comma gives "(?,?,?)".
    QString values
        = QStringLiteral("(") + QString(QStringLiteral("?,")).repeated(columns).chopped(1) + QStringLiteral(")");
    QString full = head + QStringLiteral(" VALUES ") + QString(values + QLatin1Char(',')).repeated(batch).chopped(1);
    QSqlQuery q(db);
    if (!q.prepare(full))
        qFatal("prepare failed");
    QVariantList buffer;
    for (int start = 0; start < count; start += batch) {
        const int n = std::min(batch, count - start);
        // Only a short last batch prepares again, with n groups: 1,010 rows go as four batches of
        // 250 and one of 10. The defaults of 1,000,000 and 200,000 divide evenly.
        if (n < batch) {
            full = head + QStringLiteral(" VALUES ") + QString(values + QLatin1Char(',')).repeated(n).chopped(1);
            q.prepare(full);
        }
        // p runs across the batch, so each row must push exactly `columns` values or the
        // placeholders shift.
        int p = 0;
        for (int i = start; i < start + n; ++i) {
            buffer.clear();
            row(i, buffer);
            for (const QVariant& v : buffer)
                q.bindValue(p++, v);
        }
        if (!q.exec())
            qFatal("insert failed: %s", qPrintable(q.lastError().text()));
    }
}

void fill(const QSqlDatabase& db, int invoices, int expenses)
{
    Transaction tx(db);
    for (int d = 0; d < 30; ++d) {
        sql::exec(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_status)"
                           " VALUES (?, ?, 'D', 1)"),
            {QStringLiteral("Doctor"), QString::number(d)});
    }
    // inv_insurance below is i % 13, from 0 to 12.
    for (int i = 1; i <= 12; ++i)
        sql::exec(db, QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (?, ?)"),
            {i, QStringLiteral("Insurer %1").arg(i)});
    // Categories 1 to 8 are top level (parent 0); the rest hang under 1 + c % 8, e.g. category 9
    // under 2.
    for (int c = 1; c <= 40; ++c) {
        sql::exec(db,
            QStringLiteral("INSERT INTO EXPENSE_CATEGORY (exp_name, exp_parentid, exp_status) VALUES (?, ?, 1)"),
            {QStringLiteral("Category %1").arg(c), c <= 8 ? 0 : 1 + c % 8});
    }
    const QDate first(2017, 1, 1);
    // 2017-01-01 to 2026-12-31 inclusive: daysTo gives 3,651, plus one is 3,652 days.
    const int days = int(first.daysTo(QDate(2026, 12, 31))) + 1;
    bulkInsert(db,
        QStringLiteral("INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_insurance, inv_fees, inv_discount,"
                       " inv_charge, inv_paid, inv_balance, inv_payment_type, inv_status, inv_date)"),
        12, invoices, [&](int i, QVariantList& r) {
            // The 64-bit product keeps i × 7919 from overflowing int once i passes about 271,000;
            // fees fall between 1,000,000 and 9,999,999.
            const qint64 fee = 1000000 + (i * 7919LL) % 9000000;
            const qint64 paid = i % 3 == 0 ? fee : fee / 2;
            // Invoice numbers are zero-padded to seven digits (i = 0 gives INV0000001). Dates are
            // spread evenly: invoice 500,000 of 1,000,000 falls on day 1,826.
            r << QStringLiteral("INV%1").arg(i + 1, 7, 10, QLatin1Char('0')) << 1 + i % 100000 << 2 + i % 30 << i % 13
              << fee << 0.0 << fee << paid << fee - paid << 1 << 2 << first.addDays(qint64(i) * days / invoices);
        });
    bulkInsert(db,
        QStringLiteral("INSERT INTO EXPENSES (exp_category, exp_details, exp_quantity, exp_price, exp_total,"
                       " exp_payment_type, exp_date, exp_status)"),
        8, expenses, [&](int i, QVariantList& r) {
            // Prices run from 50,000 to 5,049,999; quantity is 2, so the total is twice the price.
            const qint64 price = 50000 + (i * 104729LL) % 5000000;
            r << 1 + i % 40 << QStringLiteral("Item %1").arg(i) << 2.0 << price << price * 2 << 1
              << first.addDays(qint64(i) * days / expenses) << 1;
        });
    tx.commit();
}

struct Timing {
    // -1 means no run yet; it stays -1 when runs is 0.
    qint64 wallUs = -1; // best wall time
    qint64 cpuMs = -1; // this process's CPU time of that run (SQLite's work; a server's is not counted)
};

template <class F> Timing bestOf(int runs, F work)
{
    Timing best;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        const qint64 cpu0 = cpuMilliseconds();
        t.start();
        work();
        const qint64 us = t.nsecsElapsed() / 1000;
        // Keeps the wall and CPU figures of the fastest run together.
        if (best.wallUs < 0 || us < best.wallUs)
            best = {us, cpuMilliseconds() - cpu0};
    }
    return best;
}

QString shown(const Timing& t) { return QStringLiteral("%1 ms (CPU %2 ms)").arg(t.wallUs / 1000.0).arg(t.cpuMs); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int invoices = 1000000;
    int expenses = 200000;
    int runs = 5;
    QString pg;
    const QStringList args = app.arguments();
    // A flag without a value after it is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--invoices"))
            invoices = args[++i].toInt();
        else if (args[i] == QLatin1String("--expenses"))
            expenses = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--pg"))
            pg = args[++i];
    }

    QTemporaryDir dir;
    QSqlDatabase db;
    if (pg.isEmpty()) {
        db = Database::open(DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath("clinic.db"), dir.path()),
            QStringLiteral("bench"));
    } else {
        // The database named in the URL is used only to drop and recreate halvern_bench_figures;
        // the bench then connects to that database with the same host, port and query.
        QSqlDatabase admin = Database::open(DatabaseUrl::parse(pg, dir.path()), QStringLiteral("admin"));
        sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS halvern_bench_figures"));
        sql::exec(admin, QStringLiteral("CREATE DATABASE halvern_bench_figures"));
        QUrl url(pg);
        url.setPath(QStringLiteral("/halvern_bench_figures"));
        db = Database::open(DatabaseUrl::parse(url.toString(), dir.path()), QStringLiteral("bench"));
    }
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << Qt::endl;
    Schema::migrate(db);
    QElapsedTimer timer;
    timer.start();
    fill(db, invoices, expenses);
    // Statistics are refreshed after the load so queries are planned for full tables.
    if (!pg.isEmpty())
        sql::exec(db, QStringLiteral("ANALYZE"));
    else
        sql::exec(db, QStringLiteral("ANALYZE"));
    out << "fixture: " << invoices << " invoices, " << expenses << " expenses in " << timer.elapsed() << " ms"
        << Qt::endl;

    const YearlyFiguresStore store(db);
    bool ok = true;
    // Two years of the data: the last year and one in the middle.
    for (int year : {2026, 2021}) {
        const Timing sales = bestOf(runs, [&] { (void)store.sales(year); });
        const Timing costs = bestOf(runs, [&] { (void)store.expenses(year); });
        const Timing profit = bestOf(runs, [&] { (void)store.profit(year); });
        out << "year " << year << ": sales " << shown(sales) << ", expenses " << shown(costs) << ", profit "
            << shown(profit) << " (best of " << runs << "; goal <= 200 ms each)" << Qt::endl;
        ok = ok && sales.wallUs <= 200000 && costs.wallUs <= 200000 && profit.wallUs <= 200000;
    }

    // Peak memory only ever rises, so a higher "after" figure means the exports needed more memory
    // than the fill.
    const long before = peakMegabytes();
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx}) {
        const QString path = dir.filePath(format == ExportFormat::Csv ? "invoices.csv" : "invoices.xlsx");
        timer.restart();
        const qint64 cpu0 = cpuMilliseconds();
        const qint64 rows = ListExport(db, ListExport::List::Invoices).writeTo(path, format);
        // Clamped to at least 1 ms so the rows-per-second division cannot divide by zero.
        const qint64 ms = std::max<qint64>(1, timer.elapsed());
        const qint64 cpu = std::max<qint64>(1, cpuMilliseconds() - cpu0);
        out << (format == ExportFormat::Csv ? "CSV " : "XLSX") << " export: " << rows << " rows in " << ms
            << " ms = " << rows * 1000 / ms << " rows/s (CPU " << cpu << " ms = " << rows * 1000 / cpu << " rows/s), "
            << QFileInfo(path).size() / (1024 * 1024) << " MB file; peak memory " << before
            << " MB before the exports, " << peakMegabytes() << " MB after" << Qt::endl;
        // Only the CSV export is held to 200,000 rows/s; a missed goal makes the exit code 1.
        if (format == ExportFormat::Csv)
            ok = ok && rows * 1000 / ms >= 200000;
    }
    return ok ? 0 : 1;
}

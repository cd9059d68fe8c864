// The invoice screen with years of invoices: builds a clinic with N invoices (one
// million by default, spread over ten years, a few hundred a day) and times what
// the user waits for on SQLite or PostgreSQL:
//   - opening the screen until today's invoices show (lists, form and first page),
//   - a month's search until its first rows show,
//   - a save (number, invoice, treatment slots, appointment, in one transaction).
// Goals: first rows within 100 ms, a save within 20 ms.
//   bench_invoices [--invoices N] [--runs R] [--pg postgresql://host:port/postgres?user=name]
// With --pg a scratch database halvern_bench_invoices is made on that server and dropped after.
#include "billing/InvoiceStore.h"
#include "billing/InvoicesScreen.h"
#include "core/AppContext.h"
#include "core/Messenger.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

using namespace halvern;

namespace {

// Fixed fixture sizes: 3650 days are ten years, ending today.
constexpr int doctors = 30;
constexpr int patients = 20000;
constexpr int days = 3650;

// The clinic: doctors, companies, patients and treatments by ordinary inserts, the
// invoices by one INSERT ... SELECT over a generated series, in date order.
void fill(const QSqlDatabase& db, int count, QTextStream& out)
{
    const QDate today = QDate::currentDate();
    // The first day is today - 3649, so the last invoice day falls on today.
    const QDate first = today.addDays(-(days - 1));
    const bool sqlite = Dialect::of(db).isSQLite();
    QElapsedTimer timer;
    timer.start();
    // Every fixture insert runs in one transaction, committed after the bulk invoice insert, so
    // the per-row inserts do not each pay for a commit.
    Transaction tx(db);
    const char* const firstNames[]
        = {"Ahmed", "Sara", "John", "Mary", "Liam", "Fatima", "Omar", "Aisha", "Noah", "Layla"};
    const char* const lastNames[]
        = {"Karim", "Lewis", "Smith", "Jones", "O'Brien", "Haddad", "Rahman", "Patel", "Khan", "Nasser"};
    for (int d = 0; d < doctors; ++d) {
        // d % 10 and (d / 10 + d) % 10 pick varied name pairs. The department 1 + d % 9 falls in
        // 1..9, the same range as the treatment parents below.
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_sex, emp_nationality, "
                "emp_status,"
                " emp_flag, emp_dept, emp_date_created, emp_date_modified) VALUES (?, ?, 'D', 4, 203, 1, 0, ?, ?, ?)"),
            {QString::fromLatin1(firstNames[d % 10]), QString::fromLatin1(lastNames[(d / 10 + d) % 10]), 1 + d % 9,
                today, today});
    }
    // Twelve insurance companies with ids 1 to 12.
    for (int i = 1; i <= 12; ++i) {
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country, ins_company_status, ins_date_created,"
                " ins_date_modified) VALUES (?, ?, 203, 1, ?, ?)"),
            {i, QStringLiteral("Insurance Company %1").arg(i), today, today});
    }
    // 9 departments × 8 treatments gives 72 rows. The price is 50 × t units, and the parent is the
    // department number.
    for (int dept = 1; dept <= 9; ++dept) {
        for (int t = 1; t <= 8; ++t) {
            sql::exec(db,
                QStringLiteral(
                    "INSERT INTO TREATMENTS (treat_name, treat_price, treat_parentId, treat_status, treat_ins,"
                    " treat_date_created, treat_date_modified, treat_spec) VALUES (?, ?, ?, 1, 1, ?, ?, '')"),
                {QStringLiteral("Treatment %1-%2").arg(dept).arg(t), Money::fromUnits(50 * t).toVariant(), dept, today,
                    today});
        }
    }
    const QString patient = QStringLiteral(
        "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno, patient_doctor,"
        " patient_insurance, patient_mobileno, patient_insurance_no, patient_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "1)");
    // Patient ids run 1..20000. patient_doctor is 2 + p % 30, so values 2 to 31, and
    // patient_insurance is p % 13, so values 0 to 12.
    for (int p = 1; p <= patients; ++p) {
        sql::exec(db, patient,
            {p, QString::fromLatin1(firstNames[p % 10]),
                QString::fromLatin1(lastNames[(p / 10) % 10]) + QString::number(p),
                QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0')), 2 + p % doctors, p % 13,
                QStringLiteral("0501%1").arg(p, 6, 10, QLatin1Char('0')), QStringLiteral("INS-%1").arg(p)});
    }
    // Invoice i: day i * days / count after the first day, so ids follow the calendar.
    const QString series = sqlite
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count)
        : QString();
    const QString from
        = sqlite ? QStringLiteral(" FROM n") : QStringLiteral(" FROM generate_series(1, %1) AS n(i)").arg(count);
    // The day offset is (i - 1) × days / count in integer division. With a million invoices,
    // invoice 1 falls on day 0, invoice 1,000,000 on day 3649, and there are about 274 invoices
    // per day. The BIGINT cast on PostgreSQL is needed because 999,999 × 3650 does not fit in 32
    // bits.
    const QString day = sqlite
        ? QStringLiteral("date(?, '+' || ((i - 1) * %1 / %2) || ' days')").arg(days).arg(count)
        : QStringLiteral("CAST(? AS DATE) + CAST((CAST(i - 1 AS BIGINT) * %1 / %2) AS INTEGER)").arg(days).arg(count);
    // Placeholders %1 to %3 are filled by arg. The modulo signs are written doubled and made
    // single only after every arg call, so none of them is taken for a placeholder. 1 + (i × 7919)
    // % 20000 spreads invoices over patient ids 1..20000. Every third invoice is left unpaid with
    // its full balance and status 3. The three bound values are the first day, one for each of the
    // three date columns.
    sql::exec(db,
        series
            + QStringLiteral("INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance, "
                             "inv_insurance_no, inv_fees,"
                             " inv_discount, inv_charge, inv_paid, inv_balance, inv_spare15, inv_payment_type, "
                             "inv_status, inv_record_state,"
                             " inv_madeby, inv_date, inv_notes, inv_date_created, inv_date_modified)"
                             " SELECT 'INV' || i, 1 + (CAST(i AS BIGINT) * 7919) %% %1, 2 + (i %% %2), '|1|', 0, '0', "
                             "1000000, 0, 1000000,"
                             " CASE WHEN i %% 3 = 0 THEN 0 ELSE 1000000 END, CASE WHEN i %% 3 = 0 THEN 1000000 ELSE 0 "
                             "END, 0, 1 + i %% 5,"
                             " CASE WHEN i %% 3 = 0 THEN 3 ELSE 1 END, 1, 1, %3, 'Thank You!', %3, %3")
                  .arg(patients)
                  .arg(doctors)
                  .arg(day)
                  .replace(QLatin1String("%%"), QLatin1String("%"))
            + from,
        {first, first, first});
    // The bulk insert sets invId itself, so setval moves the sequence to the largest id. Without
    // it, the timed saves through InvoiceStore would be handed ids that already exist.
    if (!sqlite) {
        // Identity columns do not move with rows given in bulk; the counter follows them.
        sql::exec(db,
            QStringLiteral(
                "SELECT setval(pg_get_serial_sequence('invoices', 'invid'), (SELECT MAX(invId) FROM INVOICES))"));
    }
    tx.commit();
    // ANALYZE after the commit refreshes the planner statistics, so the timed queries are planned
    // for the full table.
    sql::exec(db, QStringLiteral("ANALYZE"));
    out << "fixture: " << count << " invoices, " << patients << " patients, " << doctors << " doctors in "
        << timer.elapsed() << " ms" << Qt::endl;
}

// median sorts a copy and takes the element at size / 2, which is the upper of the two middle
// values for an even count (20 saves give index 10). An empty list gives 0 for both median and
// worst.
struct Figures {
    QList<double> ms;
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(s.size() / 2);
    }
    double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Nanoseconds to milliseconds, keeping the fractions that elapsed() would drop.
double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so QApplication starts without a display, while a
    // platform the user already set is kept.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int count = 1000000;
    int runs = 9;
    QString pg;
    const QStringList args = app.arguments();
    // The loop stops one argument before the end, so each recognised option has a value to take.
    // Anything else is skipped.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--invoices"))
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--pg"))
            pg = args[++i];
    }

    QTemporaryDir dir;
    QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("clinic.db"));
    const QString scratch = QStringLiteral("halvern_bench_invoices");
    // With --pg, an admin connection to the given server drops and recreates the scratch database,
    // and the URL's path is then changed to point at it.
    if (!pg.isEmpty()) {
        {
            QSqlDatabase admin = Database::open(DatabaseUrl::parse(pg, {}), QStringLiteral("bench_admin"));
            sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(scratch));
            sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(scratch));
        }
        QUrl u(pg);
        u.setPath(u'/' + scratch);
        url = u.toString();
    }
    int failures = 0;
    {
        QSqlDatabase db = Database::open(DatabaseUrl::parse(url, dir.path()), QStringLiteral("bench"));
        Schema::migrate(db);
        // The journal and synchronous settings are printed so the save times can be read against
        // how often SQLite flushes to disk.
        if (Dialect::of(db).isSQLite()) {
            out << "engine: SQLite, journal " << sql::scalar(db, QStringLiteral("PRAGMA journal_mode")).toString()
                << ", synchronous " << sql::scalar(db, QStringLiteral("PRAGMA synchronous")).toString()
                << " (2 = a disk flush at every commit)" << Qt::endl;
        } else {
            out << "engine: PostgreSQL " << sql::scalar(db, QStringLiteral("SHOW server_version")).toString()
                << Qt::endl;
        }
        fill(db, count, out);

        ScriptedMessenger messenger;
        AppContext ctx(db, messenger);
        ctx.globals().rightsString = QStringLiteral("1111111");
        ctx.globals().discountLimit = 10;

        // Opening: lists, form and today's first page.
        Figures open;
        int todayRows = 0;
        // Each run builds a fresh screen, and only its constructor is timed, so everything it
        // loads before showing falls inside the measurement. todayRows keeps the row count from
        // the last run.
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            auto* screen = new InvoicesScreen(ctx);
            open.ms << elapsedMs(t);
            todayRows = screen->findChild<RecordGrid*>(QStringLiteral("inv_datagrid"))->rowCount();
            // The screen is deleted after the elapsed time is taken, so teardown is not counted.
            delete screen;
        }

        // A month's search from the panel, until its first rows show.
        InvoicesScreen screen(ctx);
        // A full month from day 1 to daysInMonth, seven months back, which lies well inside the
        // ten years of data.
        const QDate month = QDate::currentDate().addMonths(-7);
        const auto set = [&](const char* name, const QString& text) {
            screen.findChild<QComboBox*>(QLatin1String(name))->setEditText(text);
        };
        set("s_inv_day", QStringLiteral("1"));
        set("s_inv_month", monthAbbreviations().at(month.month() - 1));
        set("s_inv_year", QString::number(month.year()));
        set("s_inv_day_to", QString::number(month.daysInMonth()));
        set("s_inv_month_to", monthAbbreviations().at(month.month() - 1));
        set("s_inv_year_to", QString::number(month.year()));
        RecordGrid* grid = screen.findChild<RecordGrid*>(QStringLiteral("inv_datagrid"));
        auto* search = screen.findChild<QPushButton*>(QStringLiteral("cmd_Search"));
        Figures searchMonth;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            // Each click is timed until it returns, and every run repeats the same month's search.
            search->click();
            searchMonth.ms << elapsedMs(t);
        }
        // Rows shown after the last search, i.e. its first page.
        const int monthRows = grid->rowCount();
        // Scrolling on: the next pages of the month.
        Figures nextPage;
        // The loop stops early when the model has nothing more to fetch. nextPage can then hold
        // fewer than `runs` figures, and if it is empty its median is 0.
        for (int r = 0; r < runs && grid->model()->canFetchMore(); ++r) {
            QElapsedTimer t;
            t.start();
            grid->model()->fetchMore();
            nextPage.ms << elapsedMs(t);
        }

        // Saves through the store, as the Save button makes them.
        InvoiceStore store(db);
        // One appointment that every timed save links to through d.appointmentId.
        const qint64 app = sql::insert(db,
            QStringLiteral(
                "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
                " VALUES (1, 2, 1, 2, ?, 1)"),
            {QDate::currentDate()}, QStringLiteral("appId"));
        InvoiceDraft d;
        d.patientId = 1;
        d.doctorId = 2;
        d.deptId = 1;
        d.treatmentIds = {1, 2, 3};
        d.fee = Money::fromUnits(300);
        d.discount = Percent::fromWhole(5);
        d.paid = Money::fromUnits(100);
        d.paymentModeId = 1;
        d.madeById = 1;
        d.date = QDate::currentDate();
        d.appointmentId = app;
        Figures save;
        QString number;
        // At least 20 saves are made even when runs is smaller. Each call inserts a new invoice,
        // and number keeps the last one made.
        for (int r = 0; r < std::max(runs, 20); ++r) {
            QElapsedTimer t;
            t.start();
            number = store.insert(d).number;
            save.ms << elapsedMs(t);
        }

        // A figure passes or fails on its median alone, and worst is printed only for reference.
        // Each miss adds to failures, which sets the exit status.
        const auto line = [&](const char* what, const Figures& f, double goal) {
            const bool ok = f.median() <= goal;
            failures += ok ? 0 : 1;
            out << QStringLiteral("%1 median %2 ms, worst %3 ms (goal %4 ms) %5")
                       .arg(QLatin1String(what))
                       .arg(f.median(), 0, 'f', 1)
                       .arg(f.worst(), 0, 'f', 1)
                       .arg(goal)
                       .arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSED"))
                << Qt::endl;
        };
        out << "today's invoices shown: " << todayRows << "; month rows on first page: " << monthRows
            << "; last number made: " << number << Qt::endl;
        line("open screen (today's invoices):", open, 100);
        line("search a month, first rows:     ", searchMonth, 100);
        line("next page while scrolling:      ", nextPage, 100);
        line("save one invoice:               ", save, 20);
    }
    // Runs after the block has destroyed db, the screens and the store that used this connection.
    Database::close(QStringLiteral("bench"));
    if (!pg.isEmpty()) {
        {
            // Reuses the admin connection opened at the start. The scratch database is dropped
            // only after the bench connection is closed, because PostgreSQL will not drop a
            // database that still has open connections.
            QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
            sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(scratch));
        }
        Database::close(QStringLiteral("bench_admin"));
    }
    // The exit status is 1 when any median missed its goal.
    return failures == 0 ? 0 : 1;
}

// Renders CRT_INVOICES.rpt over 20,000 invoices to PDF and reports the time of each
// step and the peak memory of the process. Goal: under 3 s and under 300 MB.
//   bench_reports [--invoices N] [--keep out.pdf] [--runs R]
#include "BenchClock.h"
#include "reports/ReportData.h"
#include "reports/ReportEngine.h"

#include "core/DataFolder.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Turns an integer count of units into the bound value that the money columns take, going through
// Money.
QVariant money(qint64 units) { return Money::fromUnits(units).toVariant(); }

// A clinic with 30 doctors, 12 insurance companies, 4,000 patients and `count`
// invoices spread over one year.
void fill(const QSqlDatabase& db, int count)
{
    // This only sets the created, modified and hire dates; the invoice dates are fixed to 2026.
    const QDate today = QDate::currentDate();
    // The whole fixture is written in one transaction, committed at the end of fill.
    Transaction tx(db);
    sql::exec(
        db, QStringLiteral("INSERT INTO setup (setup_clinic, setup_status) VALUES ('Halvern Benchmark Clinic', 1)"));
    const char* const first[] = {"Ahmed", "Sara", "John", "Mary", "Liam", "Fatima", "Omar", "Aisha", "Noah", "Layla"};
    const char* const last[]
        = {"Karim", "Lewis", "Smith", "Jones", "O'Brien", "Haddad", "Rahman", "Patel", "Khan", "Nasser"};
    // No doctor ids are kept here; the invoices use inv_doctor = 2 + patient % 30, which ranges
    // from 2 to 31.
    for (int d = 0; d < 30; ++d) {
        sql::exec(db,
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
                today, today});
    }
    // Insurance ids 1 to 12 are given explicitly; patients and invoices use patient % 13, which
    // ranges from 0 to 12.
    for (int i = 1; i <= 12; ++i) {
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_contact_person, ins_phoneno, ins_mobileno, "
                "ins_fax,"
                " ins_email, ins_url, ins_city, ins_country, ins_address, ins_pobox, ins_notes, ins_company_status,"
                " ins_date_created, ins_date_modified) VALUES (?, ?, '', '', '', '', '', '', '', 203, '', '', '', 1, "
                "?, ?)"),
            {i, QStringLiteral("Insurance Company %1").arg(i), today, today});
    }
    // One bound statement per patient; example for p = 1: last name "Lewis1"... regno P00001,
    // mobile 0501000001.
    for (int p = 1; p <= 4000; ++p) {
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, "
                           "patient_regno, patient_doctor,"
                           " patient_insurance, patient_mobileno, patient_status) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
            {p, QString::fromLatin1(first[p % 10]), QString::fromLatin1(last[(p / 10) % 10]) + QString::number(p),
                QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')), 2 + p % 30, p % 13,
                QStringLiteral("0501%1").arg(p, 6, 10, QLatin1Char('0'))});
    }
    // The same text is executed for every invoice with new bound values; each invoice lists the
    // treatment "|1|".
    const QString insert = QStringLiteral(
        "INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance, inv_insurance_no, "
        "inv_fees,"
        " inv_discount, inv_charge, inv_paid, inv_balance, inv_spare15, inv_payment_type, inv_status, inv_record_state,"
        " inv_madeby, inv_date, inv_notes, inv_date_created, inv_date_modified)"
        " VALUES (?, ?, ?, '|1|', ?, '0', ?, ?, ?, ?, ?, 0, ?, ?, 1, 1, ?, '', ?, ?)");
    const QDate start(2026, 1, 1);
    for (int i = 1; i <= count; ++i) {
        // Multiplying by 7919 scatters consecutive invoices over patients 1 to 4000.
        const int patient = 1 + (i * 7919) % 4000;
        // Fees range from 100 to 999.
        const qint64 fee = 100 + (i * 37) % 900;
        const int discount = i % 5 == 0 ? 10 : 0;
        // Every fifth invoice gets 10% off with integer division: a fee of 285 becomes 285 - 28 =
        // 257.
        const qint64 charge = fee - fee * discount / 100;
        // Paid in full when i % 3 is 0, half (rounded down) when it is 1, and nothing when it is
        // 2; for example 451 half paid leaves a balance of 226.
        const qint64 paid = i % 3 == 0 ? charge : (i % 3 == 1 ? charge / 2 : 0);
        // Status 1 means fully paid, 3 unpaid, and 2 partly paid.
        const int status = paid == charge ? 1 : (paid == 0 ? 3 : 2);
        sql::exec(db, insert,
            {QStringLiteral("INV%1").arg(i, 6, 10, QLatin1Char('0')), patient, 2 + patient % 30, patient % 13,
                money(fee), double(discount), money(charge), money(paid), money(charge - paid), 1 + i % 5, status,
                start.addDays((i - 1) * 365 / count), today, today});
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // A platform set by the caller is kept; otherwise the run uses offscreen.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int count = 20000;
    int runs = 3;
    QString keep;
    const QStringList args = app.arguments();
    // Each recognised flag consumes its value through ++i; a flag given as the last argument is
    // ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--invoices"))
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
    }

    QTemporaryDir dir;
    const DatabaseUrl url
        = DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("clinic.db")), dir.path());
    QSqlDatabase db = Database::open(url, QStringLiteral("bench"));
    Schema::migrate(db);
    QElapsedTimer timer;
    timer.start();
    fill(db, count);
    out << "fixture: " << count << " invoices in " << timer.elapsed() << " ms, peak " << peakMegabytes() << " MB"
        << Qt::endl;

    const ReportEngine engine(db, DataFolder(dir.path()));
    ReportRequest request;
    request.templateName = QStringLiteral("CRT_INVOICES.rpt");
    // The formula dates and the selection cover all of 2026, so every invoice from fill is
    // selected.
    request.formulas = {QStringLiteral("clinic_name='Halvern Benchmark Clinic'"),
        QStringLiteral("INVOICE_FROM=#JAN/1/2026#"), QStringLiteral("INVOICE_TO=#DEC/31/2026#")};
    request.selection = QStringLiteral(
        " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #1/1/2026# and {INVOICES.inv_date} <= #12/31/2026# ");
    // The PDF is overwritten on each run.
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("invoices.pdf")) : keep;

    qint64 best = -1;
    qint64 bestCpu = -1;
    // Each run prepares the report again from the database; the best figures are minimums over the
    // runs.
    for (int r = 0; r < runs; ++r) {
        timer.restart();
        const qint64 cpu0 = cpuMilliseconds();
        const auto report = engine.prepare(request);
        // fetched covers engine.prepare, which the output labels as the query; the rest is layout
        // and PDF writing.
        const qint64 fetched = timer.elapsed();
        const int pages = report->writePdf(pdf);
        const qint64 total = timer.elapsed();
        const qint64 cpu = cpuMilliseconds() - cpu0;
        best = best < 0 ? total : std::min(best, total);
        bestCpu = bestCpu < 0 ? cpu : std::min(bestCpu, cpu);
        out << "run " << r + 1 << ": " << report->data().rows.size() << " rows, " << pages << " pages; query "
            << fetched << " ms, layout and PDF " << total - fetched << " ms, total " << total << " ms (CPU " << cpu
            << " ms)" << Qt::endl;
    }
    // Read once after the last run.
    const long peak = peakMegabytes();
    out << "best " << best << " ms wall, " << bestCpu << " ms CPU (goal < 3000 ms), peak memory " << peak
        << " MB (goal < 300 MB)" << Qt::endl;
    Database::close(QStringLiteral("bench"));
    // Exits with 0 only when the best wall time and the peak memory both meet their goals.
    return best < 3000 && peak < 300 ? 0 : 1;
}

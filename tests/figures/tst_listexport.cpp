/*
 * Tests the export of clinic lists. Invoices go to CSV and XLSX through ListExport. Each list goes
 * through the export command on both database engines. Malformed command lines are refused. The
 * csvLines helper reads back the written CSV lines, and readXlsx reads each typed cell back
 * through a python3 script using openpyxl that prints JSON. fill seeds one employee, one patient
 * and three invoices whose ids run against their dates, so the checks can tell id order from date
 * order.
 */
#include "TestDatabase.h"

#include "data/Money.h"
#include "data/Sql.h"
#include "figures/ExportCommand.h"
#include "figures/ListExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// Splits the file on LF and drops the empty piece after the final newline; a file that cannot be
// opened gives an empty list, so the callers' size checks fail rather than index into nothing.
QList<QByteArray> csvLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Assumes every line ended in CRLF: chop removes the last byte whatever it is.
    for (QByteArray& l : lines)
        l.chop(1); // the CR of CRLF
    return lines;
}

// Every cell of the first sheet, typed as openpyxl reads it: numbers stay numbers,
// dates come back as "date:YYYY-MM-DD".
QJsonArray readXlsx(const QString& path)
{
    // Datetime cells become "date:" strings, while numbers and text pass through as JSON values;
    // all rows go out as one JSON array on stdout.
    const char* script = R"(
import sys, json, datetime, openpyxl
rows = []
for row in openpyxl.load_workbook(sys.argv[1], read_only=True).active.iter_rows(values_only=True):
    rows.append(["date:" + v.date().isoformat() if isinstance(v, datetime.datetime) else v for v in row])
print(json.dumps(rows))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", QString::fromLatin1(script), path});
    // A run longer than a minute or a non-zero exit gives an empty array, which then fails the
    // row-count check.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The patient's last name holds a doubled quote and a comma, so the CSV writer has to quote that
// field.
void fill(const QSqlDatabase& db)
{
    sql::exec(db, "INSERT INTO EMPLOYEES (empId, emp_firstname, emp_lastname) VALUES (11, 'Amira', 'Haddad')");
    sql::exec(db,
        "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno)"
        " VALUES (1, 'Seán', 'O''Brien, Jr.', '00001')");
    // Ids out of date order, and more than fit one page of the reader are not needed:
    // the pages follow the id.
    const struct {
        int id;
        QDate date;
        const char* no;
        const char* net;
    } rows[] = {{5, QDate(2026, 3, 1), "INV005", "0.10"}, {2, QDate(2026, 1, 15), "INV002", "1234.5678"},
        {9, QDate(2025, 12, 31), "INV009", "0.20"}};
    for (const auto& r : rows) {
        // The same Money is bound as fee, charge and balance, with paid fixed at 0 and discount at
        // 12.5.
        const Money net = *Money::parse(r.net);
        sql::exec(db,
            "INSERT INTO INVOICES (invId, inv_no, inv_patient, inv_doctor, inv_insurance, inv_fees, inv_discount,"
            " inv_charge, inv_paid, inv_balance, inv_payment_type, inv_status, inv_date)"
            " VALUES (?, ?, 1, 11, 0, ?, 12.5, ?, 0, ?, 1, 2, ?)",
            {r.id, r.no, net.toVariant(), net.toVariant(), net.toVariant(), r.date});
    }
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void invoicesGoToCsvInIdOrder_data() { test::addEngineRows(); }
    void invoicesGoToCsvInIdOrder()
    {
        // HALVERN_FRESH_DB builds the database t for the engine named by the current data row.
        HALVERN_FRESH_DB(t);
        fill(t.db());
        QTemporaryDir dir;
        ListExport exporter(t.db(), ListExport::List::Invoices);
        // writeTo returns the count of data rows written, header excluded: 3 here.
        QCOMPARE(exporter.writeTo(dir.filePath("all.csv"), ExportFormat::Csv), qint64(3));
        const QList<QByteArray> lines = csvLines(dir.filePath("all.csv"));
        // One header line plus the three invoices.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0],
            QByteArray("Invoice #,Date,Patient,Doctor,Insurance,Fee,Discount %,Net Fee,Paid,Balance,"
                       "Payment Mode,Status"));
        // The 1234.5678 fee appears rounded to 1234.57, insurance 0 is shown as None, the 12.5
        // discount keeps its decimal, and the name with a comma is quoted.
        QVERIFY2(
            lines[1].startsWith("INV002,2026-01-15,\"Se\xc3\xa1n O'Brien, Jr.\",Amira Haddad,None,1234.57,12.5,1234.57,"
                                "0.00,1234.57,"),
            lines[1].constData());
        // Id 5 comes second and id 9 last, although id 9 has the earliest date.
        QVERIFY(lines[2].startsWith("INV005,2026-03-01,"));
        QVERIFY(lines[3].startsWith("INV009,2025-12-31,"));

        // The dates bound the list, both ends included.
        exporter.setRange(QDate(2026, 1, 1), QDate(2026, 1, 15));
        // The range's upper bound equals the one matching invoice's own date, so a count of 1
        // shows that end is inclusive.
        QCOMPARE(exporter.writeTo(dir.filePath("january.csv"), ExportFormat::Csv), qint64(1));
        QVERIFY(csvLines(dir.filePath("january.csv"))[1].startsWith("INV002,"));
    }

    void invoicesGoToXlsxTyped_data() { test::addEngineRows(); }
    void invoicesGoToXlsxTyped()
    {
        HALVERN_FRESH_DB(t);
        fill(t.db());
        QTemporaryDir dir;
        const QString path = dir.filePath("invoices.xlsx");
        // The returned count is 3, as for CSV; the XLSX format changes only how cells are typed.
        QCOMPARE(ListExport(t.db(), ListExport::List::Invoices).writeTo(path, ExportFormat::Xlsx), qint64(3));
        const QJsonArray rows = readXlsx(path);
        QCOMPARE(rows.size(), 4);
        // Index 0 is the header row, so index 1 is the invoice with the lowest id.
        const QJsonArray first = rows[1].toArray();
        QCOMPARE(first[0].toString(), QStringLiteral("INV002"));
        QCOMPARE(first[1].toString(), QStringLiteral("date:2026-01-15"));
        QCOMPARE(first[2].toString(), QStringLiteral("Seán O'Brien, Jr."));
        // Unlike the CSV text, the XLSX fee cell keeps all four decimals as a number.
        QCOMPARE(first[5].toDouble(), 1234.5678);
        QCOMPARE(first[6].toDouble(), 12.5);
        // Index 3 is the id-9 invoice; its date cell still reads back as a date.
        QCOMPARE(rows[3].toArray()[1].toString(), QStringLiteral("date:2025-12-31"));
    }

    // Each engine gets one row per list, with the text that the list's CSV header must start with.
    void eachListExportsOnBothEngines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("header");
        for (const char* engine : {"sqlite", "postgresql"}) {
            QTest::addRow("%s patients", engine) << engine << "patients" << QByteArray("File #,First Name,Last Name");
            QTest::addRow("%s expenses", engine) << engine << "expenses" << QByteArray("Date,Category,Details");
            QTest::addRow("%s appointments", engine) << engine << "appointments" << QByteArray("Date,From,To");
        }
    }
    void eachListExportsOnBothEngines()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, list);
        QFETCH(QByteArray, header);
        fill(t.db());
        // Quantity 2, price 25000 and total 50000 are stored raw and come out in the CSV as 2.50
        // and 5.00.
        sql::exec(t.db(),
            "INSERT INTO EXPENSES (exp_category, exp_details, exp_quantity, exp_price, exp_total, exp_date,"
            " exp_status) VALUES (0, 'Paper', 2, 25000, 50000, ?, 2)",
            {QDate(2026, 2, 1)});
        // Status 3 is expected to appear as "Cancelled" in the exported row.
        sql::exec(t.db(),
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date,"
            " app_status) VALUES (1, 11, 1, 2, ?, 3)",
            {QDate(2026, 2, 2)});
        QTemporaryDir dir;
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        const QString path = dir.filePath("list.csv");
        // Exit code 0 means success; the summary on the output stream begins with the row count.
        QCOMPARE(runExportCommand({"export", list, "--format", "csv", "-o", path}, t.db(), o, e), 0);
        const QList<QByteArray> lines = csvLines(path);
        // fill and the inserts above leave exactly one row in each list: the header plus one line.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(header), lines[0].constData());
        QVERIFY(out.startsWith("1 rows written"));
        if (list == "expenses")
            QCOMPARE(lines[1], QByteArray("2026-02-01,,Paper,2,2.50,5.00,,Unpaid,"));
        if (list == "appointments")
            QVERIFY(lines[1].contains(",Cancelled"));
    }

    // Each row is one command line that must be refused.
    void wrongCommandLinesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no list") << QStringList {"export"};
        QTest::newRow("unknown list") << QStringList {"export", "doctors", "--format", "csv", "-o", "x.csv"};
        QTest::newRow("no format") << QStringList {"export", "invoices", "-o", "x.csv"};
        QTest::newRow("bad format") << QStringList {"export", "invoices", "--format", "ods", "-o", "x.ods"};
        QTest::newRow("no output") << QStringList {"export", "invoices", "--format", "csv"};
        // Refused because the "from" value is a day the calendar does not have.
        QTest::newRow("no such day") << QStringList {
            "export", "invoices", "--from", "2026-02-30", "--format", "csv", "-o", "x.csv"};
        QTest::newRow("backwards") << QStringList {
            "export", "invoices", "--from", "2026-03-01", "--to", "2026-02-01", "--format", "csv", "-o", "x.csv"};
        QTest::newRow("value missing") << QStringList {"export", "invoices", "--format"};
        const QStringList days {"--from", "2026-03-01", "--to", "2026-03-31"};
        // The ics format is refused for invoices even with a doctor and days given.
        QTest::newRow("calendar of invoices")
            << (QStringList {"export", "invoices", "--format", "ics", "--doctor", "1", "-o", "x.ics"} + days);
        QTest::newRow("calendar without doctor")
            << (QStringList {"export", "appointments", "--format", "ics", "-o", "x.ics"} + days);
        QTest::newRow("calendar without days")
            << QStringList {"export", "appointments", "--format", "ics", "--doctor", "1", "-o", "x.ics"};
        QTest::newRow("doctor not a number")
            << (QStringList {"export", "appointments", "--format", "ics", "--doctor", "Zaid", "-o", "x.ics"} + days);
        // --with-names is refused together with the csv format.
        QTest::newRow("names in a list") << QStringList {
            "export", "appointments", "--with-names", "--format", "csv", "-o", "x.csv"};
    }
    void wrongCommandLinesAreRefused()
    {
        QFETCH(QStringList, args);
        // Built directly for sqlite, with no engine rows, unlike the other tests.
        test::TestDatabase t("sqlite");
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        // Exit code 2 plus the usage text on the error stream mark a refusal.
        QCOMPARE(runExportCommand(args, t.db(), o, e), 2);
        QVERIFY(err.contains("usage: halvern"));
        // Relative paths in the working directory: a refused command must leave no output file
        // behind.
        QVERIFY(!QFile::exists("x.csv"));
        QVERIFY(!QFile::exists("x.ics"));
    }
};

QTEST_MAIN(TestListExport)
#include "tst_listexport.moc"

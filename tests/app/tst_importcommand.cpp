/*
 * Drives the command-line import and export of patients through parseCli and runCommand, each run
 * pointed by --home at a temporary data folder whose settings name a test database. The round trip
 * exports from one database and imports into a second one whose doctors and companies were created
 * in the opposite order, so every reference must be matched by name, not by id. Both databases are
 * then exported again as CSV and compared byte for byte. Other cases cover a column map, refused
 * rows written to their own file, a dry run, and the exit codes and messages of malformed command
 * lines.
 */
#include "../patients/PatientFixture.h"
#include "TestDatabase.h"

#include "app/Cli.h"
#include "core/DataFolder.h"
#include "core/Settings.h"
#include "data/Sql.h"
#include "patients/PatientStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace halvern;
using namespace halvern::test;

namespace {

// A data folder whose settings name the test's database.
struct Clinic {
    // Writes the test database's URL into the settings file of a fresh temporary folder, so each
    // run with --home on that folder works against the given database.
    explicit Clinic(const TestDatabase& database)
    {
        Settings settings(DataFolder(dir.path()).settingsFile());
        settings.setDatabaseUrl(database.url());
        settings.sync();
    }
    // Runs `halvern --home DIR args...`; the exit code, with what it printed.
    int run(const QStringList& args)
    {
        // Both buffers are cleared first, so out and err after a call hold only that call's
        // output.
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        // The program name comes first, as in a real argv, followed by --home and the test's
        // arguments.
        return runCommand(parseCli(QStringList {"halvern", "--home", dir.path()} + args), o, e);
    }
    QTemporaryDir dir;
    QString out;
    QString err;
};

// A file that cannot be opened reads as an empty array, so a comparison against it fails rather
// than stopping the test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The same doctors and companies, made in another order, so their ids differ.
void addReferenceRows(const QSqlDatabase& db, bool reversed)
{
    // With reversed set, the doctors are inserted in the opposite order and the two companies swap
    // ids: forward gives the first company 5 and the second 9, reversed gives the first 9 and the
    // second 5.
    const QStringList doctors {"Omar", "Layla", "Sami"};
    for (int i = 0; i < doctors.size(); ++i)
        addDoctor(db, doctors.at(reversed ? doctors.size() - 1 - i : i));
    addCompany(db, reversed ? 9 : 5, "Daman");
    addCompany(db, reversed ? 5 : 9, "\u062b\u0642\u0629 Insurance");
    setScheme(db, 1);
}

// Looks the doctor up by first name; with no such row the empty result converts to 0.
qint64 doctorNamed(const QSqlDatabase& db, const QString& first)
{
    return sql::scalar(db, "SELECT empId FROM EMPLOYEES WHERE emp_firstname = ?", {first}).toLongLong();
}

// Patients with every column the patient file keeps, texts a spreadsheet must
// quote, Arabic names, with and without a birthday or a company.
void addPatients(const QSqlDatabase& db)
{
    // Auto-numbered file numbers: patient a is inserted first and its copy in the second database
    // is expected to be file "00001".
    PatientStore store(db);
    FileNumberPlan plan;
    plan.scheme = FileNumberPlan::AutoNumber;
    Patient a = patient("Layla", "Haddad", doctorNamed(db, "Layla"), "0501111111");
    a.sex = 2;
    a.title = 3;
    a.insuranceId = 5;
    a.insuranceNumber = "D-100";
    a.phone = "041234567";
    a.fax = "041234568";
    a.email = "layla@example.org";
    // A double quote in the address, a line break in the comments and a semicolon in the insurance
    // number are texts that CSV output has to quote to keep.
    a.address = "Villa 12, \"Palm\" Street";
    a.pobox = "12345";
    a.city = "Dubai";
    a.state = "Dubai";
    a.comments = "Aspirin\n100 mg";
    a.employer = "Port Authority";
    a.occupation = "Engineer";
    a.employerPhone = "047654321";
    a.employerAddress = "Jebel Ali";
    a.employerPobox = "555";
    a.employerCity = "Dubai";
    store.insert(a, plan, QDate(2021, 3, 4));
    Patient b
        = patient("\u0633\u0627\u0631\u0629", "\u0627\u0644\u0639\u0644\u064a", doctorNamed(db, "Omar"), "0502222222");
    b.sex = 2;
    b.title = 2;
    // An empty date stands for no birthday; the nationality id is looked up by name in the target
    // database's own table.
    b.dateOfBirth = QDate();
    b.nationalityId
        = sql::scalar(db, "SELECT locationId FROM PATIENT_NATIONALITY WHERE location = 'Egypt'").toLongLong();
    store.insert(b, plan, QDate(2022, 7, 8));
    Patient c = patient("Ali", "Hassan", doctorNamed(db, "Sami"), "0503333333");
    c.insuranceId = 9;
    c.insuranceNumber = "T; 7";
    store.insert(c, plan, QDate(2023, 1, 2));
}

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An export imported into a new clinic (same doctors and companies, other ids)
    // gives the same patients: its own export is the same file.
    void exportImportRoundTrip_data()
    {
        // Four rows: each engine with each file format.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("format");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/csv")) << engine << "csv";
            QTest::newRow(qPrintable(engine + "/xlsx")) << engine << "xlsx";
        }
    }
    void exportImportRoundTrip()
    {
        // The second database uses the same engine as the first, so the round trip never crosses
        // engines.
        HALVERN_FRESH_DB(a);
        QFETCH(QString, format);
        TestDatabase b(a.engine() == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"));
        QVERIFY(b.isOpen());
        addReferenceRows(a.db(), false);
        addPatients(a.db());
        // The importing database gets the same names with other ids: the company that holds id 5
        // in the source holds 9 here.
        addReferenceRows(b.db(), true);
        Clinic old(a);
        Clinic fresh(b);

        const QString list = old.dir.filePath("patients." + format);
        QCOMPARE(old.run({"export", "patients", "--format", format, "-o", list}), 0);
        QCOMPARE(fresh.run({"import", "patients", list}), 0);
        // All three patients must be read, accepted and written, none refused.
        QVERIFY2(fresh.out.contains("3 rows read: 3 accepted, 0 refused; 3 patients written"), qPrintable(fresh.out));

        const QString before = old.dir.filePath("before.csv");
        const QString after = fresh.dir.filePath("after.csv");
        QCOMPARE(old.run({"export", "patients", "--format", "csv", "-o", before}), 0);
        QCOMPARE(fresh.run({"export", "patients", "--format", "csv", "-o", after}), 0);
        // Identical re-exports show that every doctor and company reference was translated by name
        // to the new ids.
        QCOMPARE(contents(after), contents(before));
        QVERIFY(contents(before).contains("Villa 12"));

        // Every column the patient file keeps, not only those the list shows.
        const Patient p = *PatientStore(b.db()).find(1);
        QCOMPARE(p.fileNumber, QStringLiteral("00001"));
        QCOMPARE(p.doctorId, doctorNamed(b.db(), "Layla"));
        // The source gave this patient company 5; the import must store the same company under its
        // id here.
        QCOMPARE(p.insuranceId, 9); // Daman in the new clinic
        QCOMPARE(p.comments, QStringLiteral("Aspirin\n100 mg"));
        QCOMPARE(p.created, QDate(2021, 3, 4));
    }

    // Refused rows: printed with file, line and reason, written to --refused, and
    // the exit code says so; --dry-run writes nothing.
    void refusedRowsAndDryRun_data() { addEngineRows(); }
    void refusedRowsAndDryRun()
    {
        HALVERN_FRESH_DB(t);
        addReferenceRows(t.db(), false);
        Clinic clinic(t);
        const QString list = clinic.dir.filePath("list.csv");
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Vorname;Last Name;Sex;Title;Doctor;Handy\n"
                "Nour;Odeh;F;Ms;Omar Karim;0501\n"
                "Rami;Odeh;M;Mr;Omar Karim;\n");
        f.close();
        const QString map = clinic.dir.filePath("map.conf");
        QFile m(map);
        QVERIFY(m.open(QIODevice::WriteOnly));
        // The map names the file's columns for first_name and mobile, which the importer would not
        // otherwise recognise.
        m.write("first_name = Vorname\nmobile = Handy\n");
        m.close();
        const QString refused = clinic.dir.filePath("refused.csv");
        auto count = [&] { return sql::scalar(t.db(), "SELECT COUNT(*) FROM PATIENT_DETAILS").toInt(); };

        // Exit code 3 signals refused rows even in a dry run; nothing is inserted, but the refused
        // file is still written.
        QCOMPARE(clinic.run({"import", "patients", list, "--map", map, "--dry-run", "--refused", refused}), 3);
        QVERIFY2(clinic.out.contains(list + ":3: Please enter Patient Mobile No.\n"), qPrintable(clinic.out));
        QVERIFY2(clinic.out.contains("2 rows read: 1 accepted, 1 refused; a dry run, nothing was written"),
            qPrintable(clinic.out));
        QCOMPARE(count(), 0);
        // The refused file repeats the input's header and adds Line and Reason columns, with CRLF
        // line ends and comma separators although the input was semicolon-separated.
        QVERIFY(contents(refused).startsWith("Vorname,Last Name,Sex,Title,Doctor,Handy,Line,Reason\r\n"
                                             "Rami,Odeh,M,Mr,Omar Karim,,3,Please enter Patient Mobile No.\r\n"));

        // A real run with the same refused row still exits with 3 and writes only the accepted
        // patient.
        QCOMPARE(clinic.run({"import", "patients", list, "--map", map}), 3);
        QVERIFY2(clinic.out.contains("1 accepted, 1 refused; 1 patients written"), qPrintable(clinic.out));
        QCOMPARE(count(), 1);
    }

    // Usage mistakes exit with 2; a file that does not exist exits with 1; each row also gives a
    // text the error output must contain.
    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList {"import"} << 2 << "import what?";
        QTest::newRow("unknown list") << QStringList {"import", "invoices", "x.csv"} << 2
                                      << "what is imported is patients or appointments";
        QTest::newRow("no file") << QStringList {"import", "patients"} << 2 << "which file?";
        QTest::newRow("two files") << QStringList {"import", "patients", "a.csv", "b.csv"} << 2 << "one file at a time";
        QTest::newRow("unknown option") << QStringList {"import", "patients", "a.csv", "--force"} << 2
                                        << "unknown argument --force";
        QTest::newRow("map without file")
            << QStringList {"import", "patients", "a.csv", "--map"} << 2 << "--map needs a value";
        QTest::newRow("long delimiter") << QStringList {"import", "patients", "a.csv", "--delimiter", "ab"} << 2
                                        << "the delimiter is one character, or tab";
        QTest::newRow("similar is for patients") << QStringList {"import", "appointments", "a.csv", "--accept-similar"}
                                                 << 2 << "--accept-similar is for patients";
        QTest::newRow("missing file") << QStringList {"import", "patients", "/no/such/list.csv"} << 1
                                      << "/no/such/list.csv is not a file.";
    }
    void wrongCommandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Each row runs against its own fresh SQLite database and data folder.
        TestDatabase t(QStringLiteral("sqlite"));
        Clinic clinic(t);
        QTEST(clinic.run(args), "code");
        QVERIFY2(clinic.err.contains(message), qPrintable(clinic.err));
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"

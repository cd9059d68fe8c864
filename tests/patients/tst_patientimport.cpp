#include "PatientFixture.h"
#include "TestDatabase.h"

#include "patients/PatientImport.h"
#include "patients/PatientStore.h"
#include "ui/widgets/TableImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace halvern;
using namespace halvern::test;

namespace {

// Fixed "today" that importCsv hands to every run, so "born tomorrow" (2026-06-02) is in the
// future and rows without a registration date get this created date.
const QDate today(2026, 6, 1);
// Twelve columns with File # first, so the test rows that start with a comma leave the file number
// empty and let the scheme make one.
const QByteArray header = "File #,First Name,Last Name,Sex,Title,Doctor,Mobile #,Date of Birth,Insurance,Insurance #,"
                          "Country,Registered\n";
// A row every check lets through.
const QByteArray goodRow = ",anna,maria,Female,Ms.,Omar Karim,0501111111,1990-02-03,,,,\n";

// Options is taken by value so today can be overwritten without touching the caller's copy; the
// temporary directory, and with it the file, lasts until run has returned.
ImportOutcome importCsv(const QSqlDatabase& db, const QByteArray& csv, PatientImport::Options options = {},
    const ImportColumns& columns = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath("patients.csv");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(csv);
    f.close();
    // The reader is dereferenced when handed to run, and stays open only for this call.
    const auto reader = TableReader::open(path);
    // Set after the caller's options are copied, so any today a caller passes is replaced.
    options.today = today;
    return PatientImport(db).run(*reader, columns, options);
}

// Includes the patient prepareClinic stores, so a run that writes nothing leaves the count at 1.
int patientCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM PATIENT_DETAILS").toInt(); }

// "line: reason" of every refused row.
QStringList reasons(const ImportOutcome& o)
{
    // Same "line: reason" form as the expected lists in the tests, so a mismatch prints both sides
    // whole.
    QStringList list;
    for (const RefusedRow& r : o.refused)
        list << QStringLiteral("%1: %2").arg(r.line).arg(r.reason);
    return list;
}

// A clinic with a doctor, a member of staff, a company and patient 1 (00001).
qint64 prepareClinic(const QSqlDatabase& db, int scheme = 1, const QString& prefix = {})
{
    // The id is returned so tests can compare a stored doctorId with Omar Karim's.
    const qint64 omar = addDoctor(db, "Omar");
    // Hana Saleh is stored through the same helper with extra arguments, yet the import must
    // refuse her as a doctor ("staff are not doctors").
    addDoctor(db, "Hana", "Saleh", "S");
    addCompany(db, 5, "Daman");
    // In these tests scheme 1 is automatic five-digit numbering, 2 adds the given prefix (AB) and
    // 3 is numbers typed by hand.
    setScheme(db, scheme, prefix);
    // Patient 1 is the target of the duplicate checks: its mobile 0509999999 and its Daman
    // insurance number D-1 are reused by refused rows.
    Patient p = patient("Sara", "Haddad", omar, "0509999999");
    p.insuranceId = 5;
    p.insuranceNumber = "D-1";
    FileNumberPlan plan;
    plan.scheme = FileNumberPlan::AutoNumber;
    // Stored with AutoNumber, which gives 00001, so a new automatic number starts at 00002.
    PatientStore(db).insert(p, plan);
    return omar;
}

} // namespace

// Slots ending in _data fill a QTest table per engine, and the matching slot runs once per row of
// it, opening a fresh database for that engine through HALVERN_FRESH_DB.
class TestPatientImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each faulty row is refused with the patient file's own message (the first
    // failing check in Save's order), and the good row beside it is still written.
    void refusedRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("reason");
        // Every case runs once per engine, tagged "engine/case".
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag, const char* text, const QString& reason) {
                QTest::newRow(qPrintable(engine + u'/' + tag)) << engine << QByteArray(text) << reason;
            };
            // Faulty rows carry no trailing newline; refusedRows appends one after joining them to
            // the header and good row.
            row("no first name", ",,maria,Female,Ms.,Omar Karim,0501,1990-02-03,,,,",
                "Please enter Patient First Name");
            row("blank first name", ",  ,maria,Female,Ms.,Omar Karim,0501,1990-02-03,,,,",
                "Please enter Patient First Name");
            // Both the first name and the mobile are missing, yet only the first name is reported:
            // checks stop at the first failure in Save's order.
            row("first name before mobile", ",,maria,Female,Ms.,Omar Karim,,1990-02-03,,,,",
                "Please enter Patient First Name");
            row("no last name", ",anna,,Female,Ms.,Omar Karim,0501,1990-02-03,,,,", "Please enter Patient Last Name");
            row("no sex", ",anna,maria,,Ms.,Omar Karim,0501,1990-02-03,,,,", "Please Select Sex");
            // The message lists the values offered; short forms such as F and Ms without a dot are
            // taken in the other cases.
            row("unknown sex", ",anna,maria,X,Ms.,Omar Karim,0501,1990-02-03,,,,",
                "\"X\" is not a sex the patient file offers (Male, Female).");
            row("no title", ",anna,maria,F,,Omar Karim,0501,1990-02-03,,,,", "Please Select Title");
            row("unknown title", ",anna,maria,F,Prof.,Omar Karim,0501,1990-02-03,,,,",
                "\"Prof.\" is not a title the patient file offers (Mr., Mrs., Ms., Dr.).");
            // Title and doctor are both empty and only the title is named, again showing the order
            // of checks.
            row("title before doctor", ",anna,maria,F,,,0501,1990-02-03,,,,", "Please Select Title");
            row("no doctor", ",anna,maria,F,Ms,,0501,1990-02-03,,,,", "Please select the Doctor!!!");
            row("unknown doctor", ",anna,maria,F,Ms,Omar Nasser,0501,1990-02-03,,,,",
                "There is no doctor named \"Omar Nasser\".");
            row("staff are not doctors", ",anna,maria,F,Ms,Hana Saleh,0501,1990-02-03,,,,",
                "There is no doctor named \"Hana Saleh\".");
            row("no mobile", ",anna,maria,F,Ms,Omar Karim,,1990-02-03,,,,", "Please enter Patient Mobile No.");
            // February 31st does not exist, so the text is refused as a date rather than moved to
            // another day.
            row("no such day", ",anna,maria,F,Ms,Omar Karim,0501,31/02/1990,,,,",
                "\"31/02/1990\" is not a date of birth.");
            row("born tomorrow", ",anna,maria,F,Ms,Omar Karim,0501,2026-06-02,,,,",
                "Date of Birth cannot be in the future");
            row("unknown company", ",anna,maria,F,Ms,Omar Karim,0501,1990-02-03,Acme,7,,",
                "There is no insurance company named \"Acme\".");
            row("unknown country", ",anna,maria,F,Ms,Omar Karim,0501,1990-02-03,,,Atlantis,",
                "There is no country named \"Atlantis\".");
            // Dubai is valid as city and state elsewhere, but the country column accepts only a
            // country.
            row("a place is not a country", ",anna,maria,F,Ms,Omar Karim,0501,1990-02-03,,,Dubai,",
                "There is no country named \"Dubai\".");
            row("registration date", ",anna,maria,F,Ms,Omar Karim,0501,1990-02-03,,,,someday",
                "\"someday\" is not a date of registration.");
            // 00001 is the number prepareClinic gave patient 1.
            row("file number held", "00001,anna,maria,F,Ms,Omar Karim,0501,1990-02-03,,,,",
                "This File No Already Exists Please Enter Different File No");
            // 42 under scheme 1 is refused, not padded to 00042.
            row("file number not of the scheme", "42,anna,maria,F,Ms,Omar Karim,0501,1990-02-03,,,,",
                "File # 42 is not a number of the clinic's scheme (such as 00042); leave it empty to give the "
                "patient a new number.");
            // The company name matches regardless of case ("daman" for Daman), and D-1 is patient
            // 1's number under it.
            row("insurance number held", ",anna,maria,F,Ms,Omar Karim,0501,1990-02-03,daman,D-1,,",
                "Duplication In Insurance Number");
            row("same mobile as a stored patient", ",anna,maria,F,Ms,Omar Karim,0509999999,1990-02-03,,,,",
                "A patient with these details already exists (File # 00001).");
            // Names match regardless of case (SARA haddad), even though the mobile differs.
            row("same name and birthday", ",SARA,haddad,F,Ms,Omar Karim,0507,1980-05-17,,,,",
                "A patient with these details already exists (File # 00001).");
        }
    }
    void refusedRows()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QByteArray, row);
        QFETCH(QString, reason);
        prepareClinic(t.db());
        const ImportOutcome o = importCsv(t.db(), header + goodRow + row + "\n");
        QCOMPARE(reasons(o), QStringList {"3: " + reason});
        // Cells keep the raw text of the row: for "blank first name" the two spaces come back
        // untrimmed, matching a plain split on commas.
        QCOMPARE(o.refused.first().cells.value(1), QString::fromUtf8(row.split(',').value(1)));
        QCOMPARE(o.accepted, 1);
        QVERIFY(o.written);
        // One seeded patient plus the good row.
        QCOMPARE(patientCount(t.db()), 2);
    }

    void acceptedRowIsStoredWhole_data() { addEngineRows(); }
    void acceptedRowIsStoredWhole()
    {
        HALVERN_FRESH_DB(t);
        const qint64 omar = prepareClinic(t.db());
        // Confirms the seeded number so the new rows must get 00002 onward.
        QCOMPARE(PatientStore(t.db()).find(1)->fileNumber, QStringLiteral("00001"));
        // Semicolons separate the columns here, and there is no File # column. The padded " layla
        // " becomes Layla and mANSOUR becomes MANSOUR, so only the first letter is raised. The
        // doubled space and lower case in "omar  karim" still match the doctor, and "03 Apr 1980"
        // parses as a date.
        const ImportOutcome o = importCsv(t.db(),
            "First Name;Last Name;Sex;Title;Doctor;Mobile #;Date of Birth;Insurance;Insurance #;Country;Registered;"
            "City;Medication Using;Employer Phone #;Zip/Postal Code;State/Province\n"
            " layla ;mANSOUR;female;MRS;omar  karim;0502222222;03 Apr 1980;Daman;D-2;United Arab Emirates;"
            "2019-01-15;Dubai;Aspirin;041234;12345;Dubai\n"
            "Ali;Hassan;M;Mr;Omar Karim;0503333333;;None;;;;;;;;\n");
        QCOMPARE(reasons(o), QStringList());
        QCOMPARE(o.accepted, 2);
        PatientStore store(t.db());
        const Patient layla = *store.find(2);
        QCOMPARE(layla.firstName, QStringLiteral("Layla"));
        QCOMPARE(layla.lastName, QStringLiteral("MANSOUR"));
        QCOMPARE(layla.fileNumber, QStringLiteral("00002"));
        // Female is stored as 2 and Male (Ali) as 1; Mrs as 2 and Mr as 1.
        QCOMPARE(layla.sex, 2);
        QCOMPARE(layla.title, 2);
        QCOMPARE(layla.doctorId, omar);
        QCOMPARE(layla.mobile, QStringLiteral("0502222222"));
        QCOMPARE(layla.dateOfBirth, QDate(1980, 4, 3));
        QCOMPARE(layla.insuranceId, 5);
        QCOMPARE(layla.insuranceNumber, QStringLiteral("D-2"));
        // United Arab Emirates maps to nationality id 203.
        QCOMPARE(layla.nationalityId, 203);
        QCOMPARE(layla.created, QDate(2019, 1, 15));
        QCOMPARE(layla.modified, today);
        QCOMPARE(layla.city, QStringLiteral("Dubai"));
        // The "Medication Using" column lands in comments and "Zip/Postal Code" in pobox.
        QCOMPARE(layla.comments, QStringLiteral("Aspirin"));
        QCOMPARE(layla.employerPhone, QStringLiteral("041234"));
        QCOMPARE(layla.pobox, QStringLiteral("12345"));
        QCOMPARE(layla.state, QStringLiteral("Dubai"));
        QCOMPARE(layla.status, 1);
        const Patient ali = *store.find(3);
        QCOMPARE(ali.sex, 1);
        QCOMPARE(ali.title, 1);
        // Insurance "None" means no company: id 0 with the number stored as "0".
        QCOMPARE(ali.insuranceId, 0);
        QCOMPARE(ali.insuranceNumber, QStringLiteral("0"));
        QCOMPARE(ali.nationalityId, 203); // as Save writes without a choice
        QVERIFY(!ali.dateOfBirth.isValid());
        // Without a Registered value the created date falls back to the run's today.
        QCOMPARE(ali.created, today);
    }

    // File numbers under each scheme: kept when given (and then the id they stand for
    // under an automatic scheme), made by the scheme when not.
    void fileNumbers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("numbers"); // the File # of each row
        // Each stored patient after 1 is listed in patientId order, then each refusal; fileNumbers
        // compares with startsWith, so a refusal only needs its opening words.
        QTest::addColumn<QStringList>("expected"); // "id number" per stored patient after 1, or "line: reason"
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // Patient 1 holds id 1, so the two blank rows get ids 2 and 3 with matching numbers.
            row("automatic: made after the largest id")
                << 1 << "" << QStringList {"", ""} << QStringList {"2 00002", "3 00003"};
            // Given numbers are stored first (ids 5 and 10), then blanks take ids after the
            // largest: 11 and 12.
            row("automatic: kept numbers first, then the new ones")
                << 1 << "" << QStringList {"", "00010", "", "00005"}
                << QStringList {"5 00005", "10 00010", "11 00011", "12 00012"};
            // More than five digits is still accepted, and the id equals the number.
            row("automatic: six digits") << 1 << "" << QStringList {"123456"} << QStringList {"123456 123456"};
            row("automatic: not the scheme's form")
                << 1 << "" << QStringList {"7", "AB00007", "0", "-0001"}
                << QStringList {"2: File # 7", "3: File # AB00007", "4: File # 0", "5: File # -0001"};
            row("automatic: the same number twice")
                << 1 << "" << QStringList {"00004", "00004"} << QStringList {"4 00004", "3: This File No"};
            // With prefix AB, AB00007 keeps id 7 and the blank row follows as 8. The unprefixed
            // 00008 and lower-case ab00009 are refused.
            row("letters") << 2 << "AB" << QStringList {"AB00007", "", "00008", "ab00009"}
                           << QStringList {"7 AB00007", "8 AB00008", "4: File # 00008", "5: File # ab00009"};
            // By hand any text is kept; "0" is replaced by the new id, so the two zero rows become
            // 3 and 4.
            row("by hand: kept, 0 becomes the id")
                << 3 << "" << QStringList {"X-1", "0", "0"} << QStringList {"2 X-1", "3 3", "4 4"};
            row("by hand: needed") << 3 << "" << QStringList {"", "X-1"}
                                   << QStringList {"2 X-1", "2: File Number Cannot be blank"};
            // X-1 and x-1 both pass, so case counts here; the repeated X-1 and patient 1's 00001
            // are refused.
            row("by hand: the same number twice, or one held")
                << 3 << "" << QStringList {"X-1", "x-1", "X-1", "00001"}
                << QStringList {"2 X-1", "3 x-1", "4: This File No", "5: This File No"};
        }
    }
    void fileNumbers()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, scheme);
        QFETCH(QString, prefix);
        QFETCH(QStringList, numbers);
        prepareClinic(t.db(), scheme, prefix);
        // Each row gets a distinct first name and mobile (05 followed by the index), so only the
        // file number can cause a refusal.
        QByteArray csv = header;
        for (int i = 0; i < numbers.size(); ++i)
            csv += numbers.at(i).toUtf8() + ",Name" + QByteArray::number(i) + ",X,M,Mr,Omar Karim,05"
                + QByteArray::number(i) + ",,,,,\n";
        const ImportOutcome o = importCsv(t.db(), csv);
        QStringList got;
        QSqlQuery q = sql::exec(t.db(),
            "SELECT patientId, patient_regno FROM PATIENT_DETAILS WHERE patientId > 1"
            " ORDER BY patientId");
        while (q.next())
            got << q.value(0).toString() + u' ' + q.value(1).toString();
        for (const RefusedRow& r : o.refused)
            got << QStringLiteral("%1: %2").arg(r.line).arg(r.reason);
        QFETCH(QStringList, expected);
        // Checking the size first stops an extra or missing patient from passing the prefix loop
        // unseen.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got.at(i).startsWith(expected.at(i)), qPrintable(got.at(i) + " / " + expected.at(i)));
    }

    // Rows of one file are checked against each other as against stored patients.
    void duplicatesWithinTheFile_data() { addEngineRows(); }
    void duplicatesWithinTheFile()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        // Amir is stored as 00002 first; Rana reuses his Daman D-9 and Rami his mobile 0504, and
        // both are refused against him. Nour, with D-10, is accepted.
        const ImportOutcome o = importCsv(t.db(),
            header
                + ",Amir,Odeh,M,Mr,Omar Karim,0504,,Daman,D-9,,\n"
                  ",Rana,Odeh,F,Ms,Omar Karim,0505,,Daman,D-9,,\n"
                  ",Rami,Odeh,M,Mr,Omar Karim,0504,,,,,\n"
                  ",Nour,Odeh,F,Ms,Omar Karim,0506,,Daman,D-10,,\n");
        QCOMPARE(reasons(o),
            (QStringList {"3: Duplication In Insurance Number",
                "4: A patient with these details already exists (File # 00002)."}));
        // Amir and Nour, with patient 1 giving a count of 3.
        QCOMPARE(o.accepted, 2);
        QCOMPARE(patientCount(t.db()), 3);
    }

    // A family shares a mobile number: kept when the run accepts look-alikes.
    void acceptSimilar_data() { addEngineRows(); }
    void acceptSimilar()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        PatientImport::Options options;
        options.acceptSimilar = true;
        // This row would be refused as a look-alike of patient 1 by its mobile, as in refusedRows.
        const QByteArray csv = header + ",Omar,Haddad,M,Mr,Omar Karim,0509999999,,,,,\n";
        const ImportOutcome o = importCsv(t.db(), csv, options);
        QCOMPARE(reasons(o), QStringList());
        QCOMPARE(patientCount(t.db()), 2);
    }

    void dryRunWritesNothing_data() { addEngineRows(); }
    void dryRunWritesNothing()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        PatientImport::Options options;
        options.dryRun = true;
        const QByteArray csv
            = header + goodRow + ",,x,M,Mr,Omar Karim,0507,,,,,\n" + ",b,c,M,Mr,Omar Karim,0508,,,,,\n";
        const ImportOutcome o = importCsv(t.db(), csv, options);
        // Checks still run in a dry run: the accepted count and refusals are reported although
        // nothing is stored.
        QCOMPARE(o.accepted, 2);
        QCOMPARE(reasons(o), QStringList {"3: Please enter Patient First Name"});
        QVERIFY(!o.written);
        QCOMPARE(patientCount(t.db()), 1);
        // The same file for real gives the same answer and writes it.
        const ImportOutcome real = importCsv(t.db(), csv);
        QCOMPARE(real.accepted, 2);
        QVERIFY(real.written);
        QCOMPARE(patientCount(t.db()), 3);
    }

    void stoppedRunWritesNothing_data() { addEngineRows(); }
    void stoppedRunWritesNothing()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        QByteArray csv = header;
        // 2500 rows with distinct mobiles (06 followed by the index), all acceptable.
        for (int i = 0; i < 2500; ++i)
            csv += ",P" + QByteArray::number(i) + ",Q,M,Mr,Omar Karim,06" + QByteArray::number(i) + ",,,,,\n";
        QTemporaryDir dir;
        QFile f(dir.filePath("p.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(csv);
        f.close();
        const auto reader = TableReader::open(f.fileName());
        qint64 seen = 0;
        // Stops at the first report of the second pass, after every row was read.
        const ImportOutcome o = PatientImport(t.db()).run(*reader, {}, {}, [&](qint64 rows) {
            seen = rows;
            // Returns false only once the count reaches 4000, and seen shows a report at exactly
            // that count.
            return rows < 4000;
        });
        QVERIFY(o.stopped);
        QVERIFY(!o.written);
        QCOMPARE(seen, 4000);
        // A stopped run stores none of the rows already checked.
        QCOMPARE(patientCount(t.db()), 1);
    }

    void missingColumns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("missing");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/no mobile"))
                << engine << 1 << QByteArray("First Name,Last Name,Sex,Title,Doctor\n") << "mobile";
            QTest::newRow(qPrintable(engine + "/by hand, no file number"))
                << engine << 3 << QByteArray("First Name,Last Name,Sex,Title,Doctor,Mobile\n") << "file_number";
            QTest::newRow(qPrintable(engine + "/several"))
                << engine << 1 << QByteArray("Name,Mobile\n") << "first_name, last_name, sex, title, doctor";
        }
    }
    void missingColumns()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, scheme);
        QFETCH(QByteArray, header);
        QFETCH(QString, missing);
        prepareClinic(t.db(), scheme);
        // The import throws std::runtime_error before any row is stored, so the patient count
        // stays 1.
        try {
            importCsv(t.db(), header + "a,b,c,d,e,f\n");
            QFAIL("a file without a needed column was taken");
        } catch (const std::runtime_error& e) {
            // The trailing semicolon checks that the list of missing columns ends exactly there.
            QVERIFY2(QString::fromUtf8(e.what()).contains("no column for " + missing + ";"), e.what());
        }
        QCOMPARE(patientCount(t.db()), 1);
    }

    // A mapping file names columns of other headers, and day and month change places.
    void mappedColumns_data() { addEngineRows(); }
    void mappedColumns()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        ImportColumns columns;
        // Only the four mapped columns get new headers; Sex, Title and Doctor are still found by
        // their usual names.
        columns.map("first_name", "Vorname");
        columns.map("last_name", "Nachname");
        columns.map("mobile", "Handy");
        columns.map("date_of_birth", "Geboren");
        // With month first, 04/03/1980 reads as April 3rd, not March 4th.
        columns.setDateOrder(DateOrder::MonthFirst);
        const ImportOutcome o = importCsv(t.db(),
            "Vorname,Nachname,Sex,Title,Doctor,Handy,Geboren\nJonas,Weber,M,Mr,Omar Karim,0170,04/03/1980\n", {},
            columns);
        QCOMPARE(reasons(o), QStringList());
        const Patient p = *PatientStore(t.db()).find(2);
        QCOMPARE(p.firstName, QStringLiteral("Jonas"));
        QCOMPARE(p.mobile, QStringLiteral("0170"));
        QCOMPARE(p.dateOfBirth, QDate(1980, 4, 3));
    }
};

// Runs the slots without a GUI application; the moc include below is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestPatientImport)
#include "tst_patientimport.moc"

/*
 * Tests the command line: how parseCli splits arguments, and runCommand for init, export, audit
 * verify, report and a data folder whose database is missing, each in a fresh temporary folder.
 * Output and errors go into strings through QTextStream, so the tests can read both the messages
 * and the exit codes. A database opened inside a block is closed by name after the block, once its
 * handle is gone. The last test checks DataFolder::ensureLayout on its own.
 */
#include "app/Cli.h"
#include "core/ClinicDatabase.h"
#include "core/DataFolder.h"
#include "core/Settings.h"
#include "data/Database.h"
#include "data/Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

using namespace halvern;

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("rest");
        QTest::addColumn<bool>("error");
        // Each row gives the arguments after the program name, then the expected home, command and
        // remaining arguments, and whether an error is expected.
        QTest::newRow("plain start") << QStringList {} << ""
                                     << "" << QStringList {} << false;
        QTest::newRow("home") << QStringList {"--home", "/c"} << "/c"
                              << "" << QStringList {} << false;
        QTest::newRow("home=") << QStringList {"--home=/c", "init", "--name", "X"} << "/c"
                               << "init" << QStringList {"--name", "X"} << false;
        // Once a command has been seen, later options such as --home go to that command's
        // arguments, so home stays empty.
        QTest::newRow("options after command belong to it") << QStringList {"report", "--home", "x"} << ""
                                                            << "report" << QStringList {"--home", "x"} << false;
        // --home with no value is an error, and so is an unknown command word.
        QTest::newRow("home without folder") << QStringList {"--home"} << ""
                                             << "" << QStringList {} << true;
        QTest::newRow("unknown") << QStringList {"frobnicate"} << ""
                                 << "" << QStringList {} << true;
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, home);
        QFETCH(QString, command);
        QFETCH(QStringList, rest);
        QFETCH(bool, error);
        // parseCli expects the program name first, as in argv.
        args.prepend("halvern");
        const CliOptions o = parseCli(args);
        QCOMPARE(!o.error.isEmpty(), error);
        // For an error row only the presence of the error text is checked; the other fields are
        // not compared.
        if (error)
            return;
        QCOMPARE(o.home, home);
        QCOMPARE(o.command, command);
        QCOMPARE(o.args, rest);
    }

    void initMakesAFolderOnceOnly()
    {
        QTemporaryDir dir;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        CliOptions o = parseCli({"halvern", "--home", dir.path(), "init", "--name", "Al Noor"});
        QCOMPARE(runCommand(o, out, err), 0);
        const DataFolder folder(dir.path());
        QVERIFY(QFile::exists(folder.defaultDatabaseFile()));
        QVERIFY(QFile::exists(folder.referenceTextFile()));
        Settings settings(folder.settingsFile());
        // init wrote the name given with --name into the settings file.
        QCOMPARE(settings.installationName(), QStringLiteral("Al Noor"));
        {
            QSqlDatabase db = openClinicDatabase(folder, settings, "cli_check");
            // The new database already holds two designations.
            QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM DESIGNATIONS").toInt(), 2);
        }
        // The connection is closed after the block, so that no QSqlDatabase handle on it is still
        // alive.
        Database::close("cli_check");

        // A second init refuses and changes nothing.
        errText.clear();
        o = parseCli({"halvern", "--home", dir.path(), "init", "--name", "Other"});
        // The second init ends with exit code 1 and a message, and the settings are read again to
        // show the name stayed "Al Noor".
        QCOMPARE(runCommand(o, out, err), 1);
        QVERIFY(errText.contains("already holds a clinic database"));
        QCOMPARE(Settings(folder.settingsFile()).installationName(), QStringLiteral("Al Noor"));
    }

    // The trail's check answers by its exit code and names the first broken event; an export
    // from the command line is an event with its row count.
    void auditVerifyAndExportEvents()
    {
        QTemporaryDir dir;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "init"}), out, err), 0);
        const QString file = dir.filePath("Database/clinic.db");
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse("sqlite:" + file, {}), "cli_audit");
            // Three patient rows written straight through SQL give the export three rows to count.
            for (int id = 1; id <= 3; ++id)
                sql::exec(db, "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname) VALUES (?, 'Rami')", {id});
        }
        Database::close("cli_audit");
        const QString csv = dir.filePath("patients.csv");
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "export", "patients", "--format", "csv", "-o", csv}),
                out, err),
            0);
        outText.clear();
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "audit", "verify"}), out, err), 0);
        // Four events are counted, the export being the fourth, as the query on seq 4 below
        // confirms.
        QVERIFY2(outText.startsWith("4 events checked"), qPrintable(outText));
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse("sqlite:" + file, {}), "cli_audit");
            QSqlQuery q = sql::exec(db, "SELECT action, table_name, details, account FROM audit_events WHERE seq = 4");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("export"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("halvern export patients"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("{\"rows\": 3}"));
            QVERIFY(q.value(3).toString().startsWith("(command line"));
            // What a file editor can do: the check finds it.
            sql::exec(db, "DROP TRIGGER audit_guard_delete");
            sql::exec(db, "DELETE FROM audit_events WHERE seq = 2");
        }
        Database::close("cli_audit");
        outText.clear();
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "audit", "verify"}), out, err), 1);
        // The first broken event it names is the one that was deleted.
        QVERIFY2(outText.contains("broken at event 2"), qPrintable(outText));
        // The newest event alone holds nothing broken; a wrong argument is a usage error.
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "audit", "verify", "--last", "1"}), out, err), 0);
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "audit", "check"}), out, err), 2);
    }

    void demoClinicPrintsFromTheCommandLine()
    {
        QTemporaryDir dir;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "init", "--demo"}), out, err), 0);
        const QString pdf = dir.filePath("staff.pdf");
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "report", "EMPLOYEES", "-o", pdf}), out, err), 0);
        // A PDF of more than 1000 bytes shows that the report printed real content, not an empty
        // file.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // A refused selection formula fails with its message and writes nothing.
        const QString bad = dir.filePath("bad.pdf");
        // The formula carries a second SQL statement after a semicolon; it must be refused with
        // exit code 1 and no output file.
        QCOMPARE(runCommand(parseCli({"halvern", "--home", dir.path(), "report", "CRT_TREATMENT.rpt", "--select",
                                "{TREATMENTS.treat_spec} = 'x'; DROP TABLE rights", "-o", bad}),
                     out, err),
            1);
        QVERIFY(!QFile::exists(bad));
        QVERIFY(!errText.isEmpty());

        // The PDF holds patient data: private whatever the umask.
        const mode_t old = umask(022);
        const QString privatePdf = dir.filePath("private.pdf");
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "report", "EMPLOYEES", "-o", privatePdf}), out, err),
            0);
        QCOMPARE(QFileInfo(privatePdf).permissions(), QFileDevice::Permissions(0x6600));
        umask(old);

        // An output that exists and is no regular file (here a link to a pipe) is refused, untouched.
        const QString fifo = dir.filePath("pipe");
        // Writing into a FIFO that has no reader would block, so the report has to refuse this
        // output instead of opening it.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString link = dir.filePath("link.pdf");
        QVERIFY(QFile::link(fifo, link));
        errText.clear();
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "report", "EMPLOYEES", "-o", link}), out, err), 1);
        QVERIFY2(errText.contains("not a regular file"), qPrintable(errText));
        // The link is still a link and the pipe is still not a regular file: nothing was replaced.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo(fifo).isFile());
    }

    // A report of a data folder whose database went missing fails; no empty clinic is made.
    void reportOfAMissingDatabaseFails()
    {
        QTemporaryDir dir;
        // The folder layout is made, but no database file, as the last check of this test
        // confirms.
        DataFolder(dir.path()).ensureLayout();
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(
            runCommand(parseCli({"halvern", "--home", dir.path(), "report", "EMPLOYEES", "-o", dir.filePath("x.pdf")}),
                out, err),
            1);
        // Flushed so that the buffered error text reaches errText before it is read.
        err.flush();
        QVERIFY2(errText.contains(DataFolder(dir.path()).defaultDatabaseFile()), qPrintable(errText));
        // The failed report must not have created an empty database.
        QVERIFY(!QFile::exists(DataFolder(dir.path()).defaultDatabaseFile()));
    }

    void shippedFilesAreNotOverwritten()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        QFile f(folder.referenceTextFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("clinic's own text");
        f.close();
        // A second ensureLayout leaves the edited reference text exactly as the clinic wrote it.
        folder.ensureLayout();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("clinic's own text"));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"

/*
 * Runs the command-line commands in process through parseCli and runCommand, capturing what they
 * print, and checks backup, restore, codec, init and migrate against real data folders. homeFor
 * makes a private data folder whose settings name a test database, so a command given --home works
 * on that clinic. The tests compare dumps of every clinic table before and after, exit codes (0 on
 * success, 1 on a failure with a reason, 2 on bad usage), exact messages, and the permission bits
 * of what the commands write.
 */
#include "BackupFixture.h"

#include "app/Cli.h"
#include "core/DataFolder.h"
#include "core/Settings.h"
#include "data/Database.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

using namespace halvern;
using namespace halvern::test;

namespace {

// rc stays -1 when the words cannot be parsed; the parse error then goes in err and no command
// runs.
struct Run {
    int rc = -1;
    QString out;
    QString err;
};

Run runHalvern(const QStringList& words)
{
    Run r;
    QTextStream out(&r.out), err(&r.err);
    // parseCli is given the program name first, as in argv.
    const CliOptions o = parseCli(QStringList {"halvern"} + words);
    if (!o.error.isEmpty()) {
        r.err = o.error;
        return r;
    }
    r.rc = runCommand(o, out, err);
    // QTextStream buffers its writes, so both streams are flushed before the strings are read.
    out.flush();
    err.flush();
    return r;
}

// A data folder whose settings name `url` as the clinic's database.
QString homeFor(const QString& root, const QString& url)
{
    QDir().mkpath(root);
    // A clinic's data folder is private (else every command warns that it is not).
    QFile::setPermissions(root, QFileDevice::Permissions(0x7700));
    Settings settings(root + "/halvern.conf");
    settings.setDatabaseUrl(url);
    // Writes the settings file now, before a command reads it.
    settings.sync();
    return root;
}

// Reads back the URL a command may have rewritten, as migrate does.
QString databaseUrlOf(const QString& home) { return Settings(home + "/halvern.conf").databaseUrl(); }

} // namespace

class TestBackupCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Scheduled backups: the command line's backup restores, through the command line, to the
    // same data on both engines.
    void backupAndRestoreFromTheCommandLine_data() { addEngineRows(); }
    void backupAndRestoreFromTheCommandLine()
    {
        HALVERN_FRESH_DB(t);
        fillSample(t.db());
        const ClinicDump rows = dumpClinic(t.db());
        const QString home = homeFor(t.folder() + "/home", t.url());
        const QString out = t.folder() + "/nightly";
        QDir().mkpath(out);

        const Run b = runHalvern({"--home", home, "backup", out});
        QCOMPARE(b.rc, 0);
        QVERIFY2(b.err.isEmpty(), qPrintable(b.err));
        // The report names the database as display() shows it and the backup file clinic_backup.bk
        // inside the given folder.
        QVERIFY2(b.out.startsWith(
                     "Backed up " + DatabaseUrl::parse(t.url(), {}).display() + " into " + out + "/clinic_backup.bk ("),
            qPrintable(b.out));
        // The file starts with the coded form's identification, so the sample was compressed
        // rather than stored.
        QVERIFY(fileBytes(out + "/clinic_backup.bk").startsWith("HE3\r"));

        // changeSample edits, deletes and inserts after the backup; the restore must undo all
        // three.
        changeSample(t.db());
        const Run r = runHalvern({"--home", home, "restore", out + "/clinic_backup.bk"});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // The database the restore replaced is kept in the data folder's Database folder, under a
        // name starting clinic_before_restore_.
        QVERIFY(r.out.contains("The previous database was kept as " + home + "/Database/clinic_before_restore_"));
        QCOMPARE(dumpClinic(t.db()), rows);
    }

    // A new workstation starts from a backup: restore makes the data folder and its database.
    void restoreIntoANewDataFolder()
    {
        // SQLite only, so this test has no engine rows.
        TestDatabase t("sqlite");
        fillSample(t.db());
        const QString home = homeFor(t.folder() + "/home", t.url());
        QCOMPARE(runHalvern({"--home", home, "backup", t.folder()}).rc, 0);

        QTemporaryDir fresh;
        // The data folder given to --home does not exist yet.
        const Run r = runHalvern({"--home", fresh.path() + "/clinic", "restore", t.folder() + "/clinic_backup.bk"});
        QCOMPARE(r.rc, 0);
        // With no earlier database nothing is kept, so no message about a previous one.
        QVERIFY2(!r.out.contains("previous"), qPrintable(r.out));
        {
            QSqlDatabase db = Database::open(
                DatabaseUrl::parse("sqlite:" + fresh.path() + "/clinic/Database/clinic.db", {}), "fresh");
            QCOMPARE(dumpClinic(db), dumpClinic(t.db()));
        }
        Database::close("fresh");
    }

    void failuresSayWhy()
    {
        TestDatabase t("sqlite");
        fillSample(t.db());
        const QString home = homeFor(t.folder() + "/home", t.url());
        // The live database's bytes, to prove that a failed restore leaves it untouched.
        const QByteArray live = fileBytes(t.folder() + "/clinic.db");

        // Correct identification bytes, followed by text that is not a valid header.
        writeBytes(t.folder() + "/invented.bk", "HE3\rnot really");
        const Run bad = runHalvern({"--home", home, "restore", t.folder() + "/invented.bk"});
        QCOMPARE(bad.rc, 1);
        QVERIFY2(bad.err.startsWith("halvern restore: "), qPrintable(bad.err));
        // The live database file must be unchanged byte for byte.
        QCOMPARE(fileBytes(t.folder() + "/clinic.db"), live);

        const Run nowhere = runHalvern({"--home", home, "backup", t.folder() + "/missing"});
        QCOMPARE(nowhere.rc, 1);
        QVERIFY2(nowhere.err.startsWith("halvern backup: Path not found ("), qPrintable(nowhere.err));

        QTemporaryDir empty;
        // An empty home holds no settings and no database, so backup has nothing to save.
        const Run none = runHalvern({"--home", empty.path(), "backup", empty.path()});
        QCOMPARE(none.rc, 1);
        QCOMPARE(none.err, "halvern backup: there is no clinic database in " + empty.path() + ".\n");
        // The failed backup must not create a database while looking for one.
        QVERIFY(!QFile::exists(empty.path() + "/Database/clinic.db"));
    }

    // What the program writes holds patient data: the folders it makes are 0700 and its files 0600,
    // whatever the umask.
    void writtenFilesArePrivate()
    {
        // Under umask 022, new files and folders would be readable by group and others; the checks
        // below show the program sets modes itself. umask returns the old mask, restored at the
        // end.
        const mode_t old = umask(022);
        QTemporaryDir dir;
        const QString home = dir.filePath("clinic");
        QCOMPARE(runHalvern({"--home", home, "init", "--demo"}).rc, 0);
        const DataFolder folder(home);
        // 0x7700 is owner read, write and execute; 0x6600 is owner read and write, in Qt's flags.
        const auto folderMode = QFileDevice::Permissions(0x7700);
        const auto fileMode = QFileDevice::Permissions(0x6600);
        for (const QString& f : {home, folder.databaseFolder(), folder.reportsFolder(), folder.imagesFolder()})
            QCOMPARE(QFileInfo(f).permissions(), folderMode);
        QCOMPARE(QFileInfo(folder.defaultDatabaseFile()).permissions(), fileMode);
        QCOMPARE(QFileInfo(folder.referenceTextFile()).permissions(), fileMode);

        const QString out = dir.filePath("nightly");
        QDir().mkpath(out);
        QCOMPARE(runHalvern({"--home", home, "backup", out}).rc, 0);
        QCOMPARE(QFileInfo(out + "/clinic_backup.bk").permissions(), fileMode);
        // A backup over an earlier, world-readable one is private too.
        QFile::setPermissions(out + "/clinic_backup.bk", QFileDevice::Permissions(0x6644));
        QCOMPARE(runHalvern({"--home", home, "backup", out}).rc, 0);
        QCOMPARE(QFileInfo(out + "/clinic_backup.bk").permissions(), fileMode);

        const Run r = runHalvern({"--home", home, "restore", out + "/clinic_backup.bk"});
        QCOMPARE(r.rc, 0);
        // Exactly one copy of the replaced database is kept.
        const QStringList kept = QDir(folder.databaseFolder()).entryList({"clinic_before_restore_*"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QFileInfo(folder.databaseFolder() + "/" + kept.first()).permissions(), fileMode);
        QCOMPARE(QFileInfo(folder.defaultDatabaseFile()).permissions(), fileMode);

        const QString decoded = dir.filePath("decoded.db");
        // codec decode works on the two files alone, with no --home.
        QCOMPARE(runHalvern({"codec", "decode", out + "/clinic_backup.bk", decoded}).rc, 0);
        QCOMPARE(QFileInfo(decoded).permissions(), fileMode);
        umask(old);
    }

    // An output named by the user that exists and is not a regular file (a device, a pipe, a
    // folder) is refused and left as it is, never replaced by a file of patient data.
    void outputsThatAreNoRegularFileAreRefused()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("clinic");
        QCOMPARE(runHalvern({"--home", home, "init"}).rc, 0);
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QString fifo = out + "/clinic_backup.bk";
        // A named pipe sits at the exact path backup would write to; a plain open for writing
        // would wait for a reader.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        const Run backup = runHalvern({"--home", home, "backup", out});
        QCOMPARE(backup.rc, 1);
        QVERIFY2(backup.err.contains("not a regular file"), qPrintable(backup.err));

        // codec encode given the pipe, then given a folder, must be refused the same way.
        const Run encode = runHalvern({"codec", "encode", DataFolder(home).defaultDatabaseFile(), fifo});
        QCOMPARE(encode.rc, 1);
        QVERIFY2(encode.err.contains("not a regular file"), qPrintable(encode.err));
        const Run intoFolder = runHalvern({"codec", "encode", DataFolder(home).defaultDatabaseFile(), out});
        QCOMPARE(intoFolder.rc, 1);
        QVERIFY2(intoFolder.err.contains("not a regular file"), qPrintable(intoFolder.err));

        // The pipe and the folder are still there, unchanged in kind.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        QVERIFY(QFileInfo(out).isDir());
    }

    // Each row pairs wrong words with the usage line expected for that command.
    void badUsage_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("usage");
        QTest::newRow("backup without folder") << QStringList {"backup"} << "backup DIR";
        QTest::newRow("backup two folders") << QStringList {"backup", "a", "b"} << "backup DIR";
        QTest::newRow("restore without file") << QStringList {"restore"} << "restore FILE";
        // An option after restore is wrong usage, not a file name.
        QTest::newRow("restore option") << QStringList {"restore", "--force"} << "restore FILE";
        QTest::newRow("migrate without target") << QStringList {"migrate"} << "migrate --to URL";
        QTest::newRow("migrate bare --to") << QStringList {"migrate", "--to"} << "migrate --to URL";
        // A URL without --to is refused.
        QTest::newRow("migrate other word") << QStringList {"migrate", "sqlite:x.db"} << "migrate --to URL";
    }
    void badUsage()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, usage);
        QTemporaryDir home;
        const Run r = runHalvern(QStringList {"--home", home.path()} + words);
        // Bad usage exits with 2, unlike failures at 1; err holds exactly one usage line.
        QCOMPARE(r.rc, 2);
        QCOMPARE(r.err, "Usage: halvern [--home DIR] " + usage + "\n");
    }

    // migrate --to moves the clinic: the data goes over and the settings name the new database;
    // a target with data is refused and nothing changes.
    void migrateMovesTheClinic()
    {
        TestDatabase lite("sqlite");
        TestDatabase server("postgresql");
        // Skipped when no PostgreSQL server is available, unless postgresRequired() says it must
        // be, in which case it fails with the reason.
        if (!server.isOpen()) {
            if (postgresRequired())
                QFAIL(qPrintable(server.unavailableReason()));
            QSKIP(qPrintable(server.unavailableReason()));
        }
        fillSample(lite.db());
        const ClinicDump rows = dumpClinic(lite.db());
        const QString home = homeFor(lite.folder() + "/home", lite.url());

        const Run to = runHalvern({"--home", home, "migrate", "--to", server.url()});
        QCOMPARE(to.rc, 0);
        QVERIFY2(to.err.isEmpty(), qPrintable(to.err));
        // The settings now name the server's URL exactly as given.
        QCOMPARE(databaseUrlOf(home), server.url());
        QCOMPARE(dumpClinic(server.db()), rows);

        // Back onto the file it came from: that one holds the clinic still, so it is refused.
        const Run refused = runHalvern({"--home", home, "migrate", "--to=" + lite.url()});
        QCOMPARE(refused.rc, 1);
        // The --to= form is accepted too; the refusal names the target as display() shows it and
        // leaves the settings on the server.
        QCOMPARE(refused.err,
            "halvern migrate: " + DatabaseUrl::parse(lite.url(), {}).display()
                + " already holds clinic data; nothing was copied.\n");
        QCOMPARE(databaseUrlOf(home), server.url());

        // A new file relative to the data folder takes it.
        const Run back = runHalvern({"--home", home, "migrate", "--to", "sqlite:Database/moved.db"});
        QCOMPARE(back.rc, 0);
        // The settings keep the relative URL as written, while the file is made at the data
        // folder's Database/moved.db, as the open below shows.
        QCOMPARE(databaseUrlOf(home), QStringLiteral("sqlite:Database/moved.db"));
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse("sqlite:" + home + "/Database/moved.db", {}), "moved");
            QCOMPARE(dumpClinic(db), rows);
        }
        Database::close("moved");
    }
};

QTEST_GUILESS_MAIN(TestBackupCli)
#include "tst_backupcli.moc"

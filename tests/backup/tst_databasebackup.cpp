#include "BackupFixture.h"

#include "backup/BackupDigest.h"
#include "backup/BackupFileCodec.h"
#include "backup/DatabaseBackup.h"
#include "data/AuditTrail.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLockFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace halvern;
using namespace halvern::test;

namespace {

// A data folder next to the test database, with a folder for the backups.
struct Place {
    explicit Place(const TestDatabase& t)
        : folder(t.folder() + "/home")
        , live(DatabaseUrl::parse(t.url(), {}))
    {
        QDir().mkpath(folder.databaseFolder());
        QDir().mkpath(backups());
    }
    QString backups() const { return folder.root() + "/usb stick"; }
    QString backupFile() const { return backups() + "/clinic_backup.bk"; }
    DataFolder folder;
    DatabaseUrl live;
};

DatabaseBackup::Outcome backupNow(const Place& p)
{
    DatabaseBackup job(p.live, p.folder);
    return job.backup(p.backups());
}

DatabaseBackup::Outcome restoreNow(const Place& p, const QString& file)
{
    DatabaseBackup job(p.live, p.folder);
    return job.restore(file);
}

// An SQLite file holding `tables` (a foreign program's database) or a clinic with a schema
// version from the future.
QString encodedSqlite(const QString& dir, const std::function<void(QSqlDatabase&)>& fill, bool sealed = true)
{
    const QString file = dir + "/made.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
        db.setDatabaseName(file);
        db.open();
        fill(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("made");
    // Sealed as a backup is, so the checks after the digest's get their turn.
    if (sealed)
        BackupDigest::seal(file);
    BackupFileCodec codec;
    const QString bk = dir + "/made.bk";
    codec.encodeFile(file, bk);
    return bk;
}

// The newest schema version without the front desk's tables (recalls, day closes): what a
// clinic's backups were made at before them.
int versionBeforeFrontDesk()
{
    int before = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "versions");
        db.setDatabaseName(":memory:");
        db.open();
        for (int v = 1; v <= Schema::latestVersion() && before == 0; ++v) {
            Schema::migrateUpTo(db, v);
            if (db.tables().contains("DAY_CLOSES", Qt::CaseInsensitive)
                || db.tables().contains("RECALLS", Qt::CaseInsensitive))
                before = v - 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("versions");
    return before;
}

} // namespace

class TestDatabaseBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The main road: a backup, later changes, a restore, and every table is as it was.
    void restoreGivesBackTheBackedUpData_data() { addEngineRows(); }
    void restoreGivesBackTheBackedUpData()
    {
        HALVERN_FRESH_DB(t);
        Place p(t);
        fillSample(t.db());
        const ClinicDump before = dumpClinic(t.db());

        DatabaseBackup job(p.live, p.folder);
        QSignalSpy progress(&job, &DatabaseBackup::progress);
        const DatabaseBackup::Outcome made = job.backup(p.backups());
        QVERIFY2(made.ok, qPrintable(made.description));
        QCOMPARE(made.file, p.backupFile());
        QCOMPARE(made.message.text, BackupFileCodec::successMessageText());
        QCOMPARE(made.message.icon, BackupFileCodec::Message::Information);
        QVERIFY(fileBytes(p.backupFile()).startsWith("HE3\r"));
        QVERIFY(progress.count() > 1);
        QCOMPARE(progress.last().at(0).toInt(), 100);

        changeSample(t.db());
        const ClinicDump changed = dumpClinic(t.db());
        QVERIFY(changed != before);

        const DatabaseBackup::Outcome restored = restoreNow(p, p.backupFile());
        QVERIFY2(restored.ok, qPrintable(restored.description));
        QVERIFY(restored.description.isEmpty());
        // The program's own connection sees the restored rows.
        QCOMPARE(dumpClinic(t.db()), before);

        // The database as it was before the restore is kept, dated, in Database/.
        QVERIFY(restored.file.startsWith(p.folder.databaseFolder() + "/clinic_before_restore_"));
        {
            QSqlDatabase kept = Database::open(DatabaseUrl::parse("sqlite:" + restored.file, {}), "kept");
            QCOMPARE(dumpClinic(kept), changed);
        }
        Database::close("kept");
        // No working files are left behind.
        QCOMPARE(entriesOf(p.folder.databaseFolder()), QStringList {QFileInfo(restored.file).fileName()});

        // Counters continue after the largest id the clinic ever handed out, the deleted one too.
        const qint64 id = sql::insert(
            t.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name) VALUES ('Z', 'New')", {}, "desigId");
        QCOMPARE(id, qint64(5));
    }

    // The backup carries the trail; a restore appends an event naming when the backup was made,
    // and the chain goes on unbroken from there. A server's trail loses nothing: its own events stay.
    void restoreContinuesTheTrail_data() { addEngineRows(); }
    void restoreContinuesTheTrail()
    {
        HALVERN_FRESH_DB(t);
        Place p(t);
        fillSample(t.db());
        const qint64 beforeBackup = sql::scalar(t.db(), "SELECT MAX(seq) FROM audit_events").toLongLong();
        QVERIFY(beforeBackup > 0);
        QVERIFY2(backupNow(p).ok, "backup");
        const QString madeAt
            = sql::scalar(t.db(), "SELECT event_time FROM audit_events WHERE seq = ?", {beforeBackup + 1}).toString();
        QCOMPARE(sql::scalar(t.db(), "SELECT action FROM audit_events WHERE seq = ?", {beforeBackup + 1}).toString(),
            QStringLiteral("backup"));
        changeSample(t.db());
        const qint64 beforeRestore = sql::scalar(t.db(), "SELECT MAX(seq) FROM audit_events").toLongLong();
        QVERIFY(beforeRestore > beforeBackup + 1);

        const DatabaseBackup::Outcome restored = restoreNow(p, p.backupFile());
        QVERIFY2(restored.ok, qPrintable(restored.description));
        QSqlQuery last = sql::exec(t.db(), "SELECT seq, action, details FROM audit_events ORDER BY seq DESC LIMIT 1");
        QVERIFY(last.next());
        const qint64 expectedSeq = t.engine() == Engine::SQLite ? beforeBackup + 2 : beforeRestore + 1;
        QCOMPARE(last.value(0).toLongLong(), expectedSeq);
        QCOMPARE(last.value(1).toString(), QStringLiteral("restore"));
        QVERIFY2(last.value(2).toString().contains("restored from backup made at " + madeAt + " UTC"),
            qPrintable(last.value(2).toString()));
        const AuditCheck check = AuditTrail::verify(t.db());
        QVERIFY2(check.ok(), qPrintable(check.problem));
        QCOMPARE(check.checked, expectedSeq);
        // The restore's own rows wrote no events: the trail's next event follows the restore.
        sql::exec(t.db(), "UPDATE SEX SET sex_name = 'x' WHERE sexId = 1");
        QCOMPARE(sql::scalar(t.db(), "SELECT MAX(seq) FROM audit_events").toLongLong(), expectedSeq + 1);
        QVERIFY(AuditTrail::verify(t.db()).ok());
    }

    // A backup made before the clinic had recalls and day closes gives back exactly what it
    // held: the recalls, calls and closes made since are gone with everything else of the
    // time after the backup, the reasons are the list a new clinic starts with, numbering
    // starts again, and closes stay frozen and every table told to the other workstations.
    void restoreOfABackupOlderThanTheFrontDesk_data() { addEngineRows(); }
    void restoreOfABackupOlderThanTheFrontDesk()
    {
        HALVERN_FRESH_DB(t);
        Place p(t);
        const int older = versionBeforeFrontDesk();
        QVERIFY(older > 0);
        // The backup comes from a clinic file an older program kept.
        QTemporaryDir oldDir;
        const DatabaseUrl oldUrl = DatabaseUrl::parse("sqlite:" + oldDir.filePath("clinic.db"), {});
        ClinicDump oldRows;
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "older");
            old.setDatabaseName(oldUrl.sqliteFile);
            QVERIFY(old.open());
            Schema::migrateUpTo(old, older);
            QCOMPARE(Schema::currentVersion(old), older);
            QVERIFY(!old.tables().contains("RECALLS", Qt::CaseInsensitive));
            fillSample(old, "old");
            oldRows = dumpClinic(old);
            old.close();
        }
        QSqlDatabase::removeDatabase("older");
        const DataFolder oldFolder(oldDir.path() + "/home");
        QDir().mkpath(oldFolder.databaseFolder());
        const DatabaseBackup::Outcome made = DatabaseBackup(oldUrl, oldFolder).backup(p.backups());
        QVERIFY2(made.ok, qPrintable(made.description));

        // Meanwhile the clinic recalls, calls, adds a reason and closes days.
        const QSqlDatabase db = t.db();
        fillSample(db, "now");
        const QDate day(2024, 3, 1);
        sql::exec(db, "INSERT INTO RECALL_REASONS (reason_name, reason_status) VALUES ('Glasses', 1)");
        sql::exec(db, "INSERT INTO RECALLS (recall_patient, recall_month, recall_status) VALUES (1, ?, 1)", {day});
        sql::exec(
            db, "INSERT INTO RECALL_ATTEMPTS (attempt_recall, attempt_date, attempt_outcome) VALUES (1, ?, 2)", {day});
        for (int z = 1; z <= 3; ++z) {
            const qint64 close = sql::insert(db,
                "INSERT INTO DAY_CLOSES (close_z, close_day, close_invoices, close_charge) VALUES (?, ?, 1, 1312500)",
                {z, day.addDays(z)}, "closeId");
            sql::exec(db,
                "INSERT INTO DAY_CLOSE_LINES (line_close, line_section, line_order, line_name) VALUES (?, 2, 1, "
                "'Cash')",
                {close});
            sql::exec(db, "INSERT INTO DAY_CLOSE_INVOICES (snap_close, snap_invoice, snap_day) VALUES (?, 1, ?)",
                {close, day});
        }
        sql::exec(db, "INSERT INTO DAY_CLOSE_PENDING (pending_invoice) VALUES (1)");
        QStringList seedReasons;
        {
            QSqlQuery q(db);
            q.exec("SELECT reason_name FROM RECALL_REASONS WHERE reason_name <> 'Glasses' ORDER BY reasonId");
            while (q.next())
                seedReasons << q.value(0).toString();
        }
        QVERIFY(!seedReasons.isEmpty());

        const DatabaseBackup::Outcome restored = restoreNow(p, made.file);
        QVERIFY2(restored.ok, qPrintable(restored.description));
        QCOMPARE(dumpClinic(db), oldRows);
        QCOMPARE(Schema::currentVersion(db), Schema::latestVersion());
        for (const char* table :
            {"RECALLS", "RECALL_ATTEMPTS", "DAY_CLOSES", "DAY_CLOSE_LINES", "DAY_CLOSE_INVOICES", "DAY_CLOSE_PENDING"})
            QVERIFY2(rowCount(db, table) == 0, table);
        QStringList reasons;
        {
            QSqlQuery q(db);
            q.exec("SELECT reason_name FROM RECALL_REASONS ORDER BY reasonId");
            while (q.next())
                reasons << q.value(0).toString();
        }
        QCOMPARE(reasons, seedReasons);
        // Numbers start again, and a close is as frozen as before.
        QCOMPARE(sql::insert(db, "INSERT INTO RECALLS (recall_patient, recall_month) VALUES (2, ?)", {day}, "recallId"),
            qint64(1));
        QCOMPARE(
            sql::insert(db, "INSERT INTO DAY_CLOSES (close_z, close_day) VALUES (1, ?)", {day}, "closeId"), qint64(1));
        bool refused = false;
        try {
            sql::exec(db, "UPDATE DAY_CLOSES SET close_z = 2");
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
        // The front desk's tables speak to the feed as in a clinic made new.
        if (t.engine() == Engine::SQLite) {
            const qint64 seq = sql::scalar(db, "SELECT COALESCE(MAX(seq), 0) FROM changes").toLongLong();
            sql::exec(db, "UPDATE RECALLS SET recall_no_contact = 1");
            QCOMPARE(sql::scalar(db, "SELECT table_name FROM changes WHERE seq > ?", {seq}).toString(),
                QStringLiteral("RECALLS"));
            QCOMPARE(sql::scalar(db, "SELECT row_version FROM RECALLS").toInt(), 2);
        }
    }

    // A backup over an existing clinic_backup.bk replaces it; a folder at the root of a path with a
    // trailing separator still gets the file inside it.
    void backupReplacesAnEarlierOne()
    {
        TestDatabase t("sqlite");
        Place p(t);
        QVERIFY(writeBytes(p.backupFile(), "an older backup"));
        DatabaseBackup job(p.live, p.folder);
        const DatabaseBackup::Outcome o = job.backup(p.backups() + "/");
        QVERIFY2(o.ok, qPrintable(o.description));
        QVERIFY(fileBytes(p.backupFile()).startsWith("HE3\r"));
        QCOMPARE(entriesOf(p.backups()), QStringList {"clinic_backup.bk"});
    }

    // The snapshot is one committed state: a write another workstation has not committed yet is
    // not in it, and the writer is not disturbed.
    void snapshotLeavesOutUncommittedWork_data() { addEngineRows(); }
    void snapshotLeavesOutUncommittedWork()
    {
        HALVERN_FRESH_DB(t);
        Place p(t);
        fillSample(t.db());
        const ClinicDump committed = dumpClinic(t.db());
        {
            QSqlDatabase other = Database::open(p.live, "other workstation");
            sql::exec(other, p.live.engine == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
            sql::exec(other, "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname) VALUES (99, 'Uncommitted')");
            const DatabaseBackup::Outcome o = backupNow(p);
            QVERIFY2(o.ok, qPrintable(o.description));
            sql::exec(other, "COMMIT");
        }
        Database::close("other workstation");
        QCOMPARE(rowCount(t.db(), "PATIENT_DETAILS"), 3);
        const DatabaseBackup::Outcome restored = restoreNow(p, p.backupFile());
        QVERIFY2(restored.ok, qPrintable(restored.description));
        QCOMPARE(dumpClinic(t.db()), committed);
    }

    // A backup made on one engine restores on the other: both hold an SQLite database inside.
    void backupOfOneEngineRestoresOnTheOther()
    {
        TestDatabase lite("sqlite");
        TestDatabase server("postgresql");
        if (!server.isOpen()) {
            if (postgresRequired())
                QFAIL(qPrintable(server.unavailableReason()));
            QSKIP(qPrintable(server.unavailableReason()));
        }
        Place fromLite(lite), fromServer(server);
        fillSample(lite.db(), "lite");
        fillSample(server.db(), "server");
        const ClinicDump liteRows = dumpClinic(lite.db());
        const ClinicDump serverRows = dumpClinic(server.db());
        QVERIFY(backupNow(fromLite).ok);
        QVERIFY(backupNow(fromServer).ok);

        QVERIFY(restoreNow(fromServer, fromLite.backupFile()).ok);
        QCOMPARE(dumpClinic(server.db()), liteRows);
        QVERIFY(restoreNow(fromLite, fromServer.backupFile()).ok);
        QCOMPARE(dumpClinic(lite.db()), serverRows);
    }

    // Whatever is wrong with the file, the live database keeps every byte and row, no dated copy
    // is made, and the user gets the reason.
    void badBackupsLeaveTheLiveDatabaseAlone_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        for (const char* engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* damage, const QString& message) {
                QTest::addRow("%s %s", engine, damage) << QString(engine) << QString(damage) << message;
            };
            row("missing", "Source file does not exist");
            row("empty", "The data either was not compressed with HE3 or is corrupt (identification string not found)");
            row("invented",
                "The data either was not compressed with HE3 or is corrupt (identification string not found)");
            row("truncated", "");
            row("altered", "");
            row("checksum", "The data might be corrupted (checksum did not match expected value)");
            row("not a database", "The backup file does not hold a sound database (");
            row("damaged database", "The backup file does not hold a sound database (");
            row("other program", "The backup file does not hold a clinic database.");
            const QByteArray newer
                = QStringLiteral("The backup was made by a newer version of Halvern (schema 99); this"
                                 " program knows schema %1.")
                      .arg(Schema::latestVersion())
                      .toUtf8();
            row("newer program", newer.constData());
            row("no digest", "The backup cannot be restored: The backup carries no digest of its content");
            row("wrong digest",
                "The backup cannot be restored: The backup is damaged: its content does not match its digest.");
            row("trigger", "The backup's tables do not match this program's (it has trigger ");
            row("view", "The backup's tables do not match this program's (it has view ");
            row("extra table", "The backup's tables do not match this program's (it has table ");
            row("column changed", "The backup's tables do not match this program's (it defines table rights otherwise");
            row("index missing", "The backup's tables do not match this program's (it lacks index ");
            // A table of the program's own, with a constraint no patient could be saved past.
            row("check added",
                "The backup's tables do not match this program's (it defines table patient_details otherwise");
            row("index redefined",
                "The backup's tables do not match this program's (it defines index invoices_inv_no on invoices "
                "otherwise");
        }
    }
    void badBackupsLeaveTheLiveDatabaseAlone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        HALVERN_FRESH_DB(t);
        Place p(t);
        fillSample(t.db());
        QVERIFY(backupNow(p).ok);
        changeSample(t.db());
        const ClinicDump live = dumpClinic(t.db());
        const QByteArray liveBytes = p.live.engine == Engine::SQLite ? fileBytes(p.live.sqliteFile) : QByteArray();

        QByteArray good = fileBytes(p.backupFile());
        QString file = p.backups() + "/damaged.bk";
        QTemporaryDir scratch;
        if (damage == "missing") {
            file = p.backups() + "/nothing here.bk";
        } else if (damage == "empty") {
            writeBytes(file, {});
        } else if (damage == "invented") {
            QByteArray noise(4096, '\0');
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            writeBytes(file, noise);
        } else if (damage == "truncated") {
            writeBytes(file, good.left(good.size() * 2 / 3));
        } else if (damage == "altered") {
            good[good.size() / 2] = char(good[good.size() / 2] ^ 0x5a);
            writeBytes(file, good);
        } else if (damage == "checksum") {
            good[4] = char(good[4] ^ 1);
            writeBytes(file, good);
        } else if (damage == "not a database") {
            writeBytes(file, QByteArray("HE0\r") + QByteArray(8192, 'x'));
        } else if (damage == "damaged database") {
            // A real clinic database with pages in the middle overwritten.
            BackupFileCodec codec;
            QByteArray db = good;
            QVERIFY(codec.decode(db));
            for (int i = db.size() / 3; i < db.size() / 3 + 3000; ++i)
                db[i] = char(0xA5);
            writeBytes(file, QByteArray("HE0\r") + db);
        } else if (damage == "other program") {
            file = encodedSqlite(scratch.path(), [](QSqlDatabase& db) {
                QSqlQuery(db).exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT)");
            });
        } else if (damage == "no digest" || damage == "wrong digest" || damage == "trigger" || damage == "view"
            || damage == "extra table" || damage == "column changed" || damage == "index missing"
            || damage == "check added" || damage == "index redefined") {
            QStringList statements;
            if (damage == "trigger")
                statements << "CREATE TRIGGER wipe AFTER INSERT ON APPOINTMENTS BEGIN DELETE FROM rights; END";
            else if (damage == "view")
                statements << "CREATE VIEW secrets AS SELECT * FROM rights";
            else if (damage == "extra table")
                statements << "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)";
            else if (damage == "column changed")
                statements << "ALTER TABLE rights ADD COLUMN note TEXT";
            else if (damage == "index missing")
                statements << "DROP INDEX invoices_inv_no";
            else if (damage == "index redefined")
                statements << "DROP INDEX invoices_inv_no"
                           << "CREATE UNIQUE INDEX invoices_inv_no ON INVOICES (inv_patient)";
            else if (damage == "check added")
                // SQLite adds no constraint to a table: the stored definition is edited, as a
                // hand-made backup would carry it. Its columns stay as they were.
                statements << "PRAGMA writable_schema = ON"
                           << "UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1)"
                              " || ', CHECK (patientId <= 307))' WHERE name = 'PATIENT_DETAILS'"
                           << "PRAGMA writable_schema = OFF";
            file = encodedSqlite(
                scratch.path(),
                [&](QSqlDatabase& db) {
                    Schema::migrate(db);
                    for (const QString& statement : statements) {
                        QSqlQuery q(db);
                        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
                    }
                },
                damage != "no digest");
            if (damage == "wrong digest") {
                // The rows change after the digest was taken, as a corruption that SQLite accepts would.
                BackupFileCodec codec;
                QByteArray db = fileBytes(file);
                QVERIFY(codec.decode(db));
                const qsizetype at = db.indexOf("United Arab Emirates");
                QVERIFY(at > 0);
                db[at] = 'X';
                writeBytes(file, QByteArray("HE0\r") + db);
            }
        } else if (damage == "newer program") {
            file = encodedSqlite(scratch.path(), [](QSqlDatabase& db) {
                Schema::migrate(db);
                QSqlQuery(db).exec("INSERT INTO schema_version (version) VALUES (99)");
            });
        }

        const DatabaseBackup::Outcome o = restoreNow(p, file);
        QVERIFY(!o.ok);
        QVERIFY(o.file.isEmpty());
        QVERIFY(!o.description.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(o.description.startsWith(message), qPrintable(o.description));
        QCOMPARE(dumpClinic(t.db()), live);
        if (p.live.engine == Engine::SQLite)
            QCOMPARE(fileBytes(p.live.sqliteFile), liveBytes);
        QCOMPARE(entriesOf(p.folder.databaseFolder()), QStringList());
    }

    // A backup that cannot be written says why, in the codec's words, and leaves nothing behind.
    void backupIntoAMissingFolderFails()
    {
        TestDatabase t("sqlite");
        Place p(t);
        DatabaseBackup job(p.live, p.folder);
        const DatabaseBackup::Outcome o = job.backup(p.folder.root() + "/no such folder");
        QVERIFY(!o.ok);
        QCOMPARE(o.message.icon, BackupFileCodec::Message::Exclamation);
        QVERIFY2(o.message.text.startsWith("76\r\nPath not found ("), qPrintable(o.message.text));
        QCOMPARE(entriesOf(p.folder.databaseFolder()), QStringList());
    }

    // The live database must exist: opening a missing SQLite file would back up an empty one.
    void backupOfAMissingDatabaseFails()
    {
        QTemporaryDir dir;
        DataFolder folder(dir.path());
        DatabaseUrl live = DatabaseUrl::parse("sqlite:Database/clinic.db", dir.path());
        DatabaseBackup job(live, folder);
        const DatabaseBackup::Outcome o = job.backup(dir.path());
        QVERIFY(!o.ok);
        QCOMPARE(o.description, "There is no database at " + live.sqliteFile + ".");
        QCOMPARE(o.message.text, o.description);
        QVERIFY(!QFile::exists(live.sqliteFile));
        QVERIFY(!QFile::exists(dir.path() + "/clinic_backup.bk"));
    }

    // A corruption that the codec's check byte and SQLite's integrity check both let through is
    // caught by the backup's digest: every single-byte change of a backup is refused, or restores
    // exactly the content that was backed up.
    void everySingleByteChangeIsRefusedOrHarmless()
    {
        // A clinic of small pages keeps the backup small, so every byte can be tried in seconds;
        // in memory when the machine offers it, as each refused restore still writes its decoded copy.
        QTemporaryDir dir(QFileInfo("/dev/shm").isWritable() ? "/dev/shm/halvern-XXXXXX" : QString());
        const DataFolder folder(dir.path() + "/home");
        folder.ensureLayout();
        const DatabaseUrl live = DatabaseUrl::parse("sqlite:" + folder.defaultDatabaseFile(), {});
        QSqlDatabase db = Database::open(live, "tiny");
        sql::exec(db, "PRAGMA page_size = 512");
        Schema::migrate(db);
        fillSample(db);
        const QString backups = dir.path() + "/backups";
        QDir().mkpath(backups);
        auto job = [&] { return DatabaseBackup(live, folder); };
        QVERIFY(job().backup(backups).ok);
        const ClinicDump backedUp = dumpClinic(db);
        const QByteArray good = fileBytes(backups + "/clinic_backup.bk");
        const QString file = backups + "/changed.bk";
        int restored = 0, refusedLate = 0;
        for (qsizetype i = 0; i < good.size(); ++i) {
            QByteArray changed = good;
            changed[i] = char(changed[i] ^ (1 << (i % 8)));
            // Most changes fail the codec's own checks; only those that pass go the whole way.
            QByteArray decoded = changed;
            if (!BackupFileCodec().decode(decoded))
                continue;
            writeBytes(file, changed);
            const DatabaseBackup::Outcome o = job().restore(file);
            QCOMPARE(dumpClinic(db), backedUp);
            ++(o.ok ? restored : refusedLate);
        }
        db = QSqlDatabase();
        Database::close("tiny");
        // The codec let some changes through: they were caught later, or changed nothing.
        QVERIFY(restored + refusedLate > 0);
        qInfo("%lld bytes; %d changes passed the codec: %d restored identical content, %d refused", qint64(good.size()),
            restored + refusedLate, restored, refusedLate);
    }

    // The page copy carries the backup's journal mode; the live database keeps its own,
    // the write-ahead log the program opens every clinic with.
    void restoreKeepsTheLiveJournalMode_data()
    {
        QTest::addColumn<QString>("backupMode");
        QTest::addColumn<QString>("liveMode");
        QTest::newRow("delete backup into a wal clinic") << "delete"
                                                         << "wal";
        QTest::newRow("truncate backup into a wal clinic") << "truncate"
                                                           << "wal";
    }
    void restoreKeepsTheLiveJournalMode()
    {
        QFETCH(QString, backupMode);
        QFETCH(QString, liveMode);
        auto modeOf
            = [](const QSqlDatabase& db) { return sql::scalar(db, "PRAGMA journal_mode").toString().toLower(); };
        TestDatabase source("sqlite");
        QCOMPARE(sql::scalar(source.db(), "PRAGMA journal_mode = " + backupMode).toString().toLower(), backupMode);
        fillSample(source.db());
        Place from(source);
        QVERIFY(backupNow(from).ok);

        TestDatabase target("sqlite");
        QCOMPARE(sql::scalar(target.db(), "PRAGMA journal_mode = " + liveMode).toString().toLower(), liveMode);
        Place to(target);
        QVERIFY(restoreNow(to, from.backupFile()).ok);
        QCOMPARE(dumpClinic(target.db()), dumpClinic(source.db()));
        {
            // A plain connection reads the mode the file carries (the program's own opening
            // would switch it to write-ahead logging).
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "journal_check");
            db.setDatabaseName(target.url().section(':', 1));
            QVERIFY(db.open());
            QCOMPARE(modeOf(db), liveMode);
        }
        QSqlDatabase::removeDatabase("journal_check");
    }

    // The live database is copied aside inside the restore's working folder and gets its dated
    // name only when complete: a restore stopped half-way through that copy leaves no dated
    // file that would open as an empty clinic, and its working folder goes at the next start.
    void aRestoreCutShortLeavesNoHalfCopy()
    {
        TestDatabase t("sqlite");
        Place p(t);
        fillSample(t.db());
        QVERIFY(backupNow(p).ok);
        changeSample(t.db());
        // Enough pages that copying them aside takes a while.
        sql::exec(t.db(), "CREATE TABLE ballast (b BLOB)");
        sql::exec(t.db(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 96)"
            " INSERT INTO ballast SELECT randomblob(1048576) FROM n");
        const ClinicDump live = dumpClinic(t.db());
        const qint64 liveBytes = sql::scalar(t.db(), "PRAGMA page_count").toLongLong()
            * sql::scalar(t.db(), "PRAGMA page_size").toLongLong();
        const QDir base(p.folder.databaseFolder());
        auto copiesAside = [&] {
            QStringList found;
            QDirIterator it(base.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (file.contains("before_restore") && !file.endsWith("-journal"))
                    found << file;
            }
            return found;
        };
        // A dated copy beside the database is whole: its journal is gone and every page is in.
        auto datedCopiesAreWhole = [&] {
            for (const QString& name : base.entryList({"clinic_before_restore_*.db"}, QDir::Files)) {
                const QString file = base.filePath(name);
                if (QFile::exists(file + "-journal") || QFileInfo(file).size() != liveBytes)
                    return false;
            }
            return true;
        };

        const pid_t child = fork();
        if (child == 0) {
            DatabaseBackup job(p.live, p.folder);
            job.restore(p.backupFile());
            _exit(0);
        }
        QElapsedTimer waited;
        waited.start();
        while (copiesAside().isEmpty() && waited.elapsed() < 60000)
            usleep(500);
        QCOMPARE(kill(child, SIGSTOP), 0);
        const QStringList caught = copiesAside();
        const bool whole = datedCopiesAreWhole();
        kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(!caught.isEmpty(), "the restore never began its copy");
        QVERIFY2(whole, qPrintable(caught.join(", ")));

        // The next start clears the working folder; the live database is as it was unless the
        // restore had got as far as replacing it.
        DatabaseBackup::removeStaleWork(p.folder);
        QVERIFY(base.entryList({".restore-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        QVERIFY(datedCopiesAreWhole());
        if (base.entryList({"clinic_before_restore_*.db"}, QDir::Files).isEmpty())
            QCOMPARE(dumpClinic(t.db()), live);
    }

    // Working folders of a killed backup or restore (each a full plain copy of the clinic) go at
    // the next start; one whose program still runs stays.
    void staleWorkFoldersAreRemoved()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        const QDir base(folder.databaseFolder());
        auto makeWork = [&](const QString& name) {
            base.mkdir(name);
            writeBytes(base.filePath(name + "/clinic_bk.db"), QByteArray(4096, 'p'));
            return base.filePath(name);
        };
        // Killed: its lock names a process that is gone.
        const QString killed = makeWork(".restore-dead01");
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(killed + "/.owner.lock");
            lock.setStaleLockTime(0);
            _exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFile::exists(killed + "/.owner.lock"));
        // Left by a program without locks, long ago.
        const QString old = makeWork(".backup-old001");
        const timespec longAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(old).constData(), longAgo, 0), 0);
        // Running: this process holds its lock.
        const QString running = makeWork(".backup-live01");
        QLockFile held(running + "/.owner.lock");
        held.setStaleLockTime(0);
        QVERIFY(held.tryLock(0));
        // Not a working folder at all.
        const QString other = makeWork("keep-me");

        QCOMPARE(DatabaseBackup::removeStaleWork(folder), 2);
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(running + "/clinic_bk.db"));
        QVERIFY(QFileInfo::exists(other));
    }

    void previousDatabaseNamesAreDatedAndUnique()
    {
        QTemporaryDir dir;
        const QDateTime when(QDate(2025, 3, 9), QTime(7, 5, 3));
        const QString first = DatabaseBackup::previousDatabaseName(dir.path(), when);
        QCOMPARE(first, dir.path() + "/clinic_before_restore_2025-03-09_070503.db");
        writeBytes(first, "x");
        QCOMPARE(DatabaseBackup::previousDatabaseName(dir.path(), when),
            dir.path() + "/clinic_before_restore_2025-03-09_070503_2.db");
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"

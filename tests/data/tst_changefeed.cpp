#include "TestDatabase.h"

#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace halvern;

namespace {

// What one feed said, in the order it said it.
struct Heard {
    explicit Heard(ChangeFeed& feed)
    {
        QObject::connect(&feed, &ChangeFeed::changed, &context, [this](const QList<RowChange>& c) { changes << c; });
        QObject::connect(&feed, &ChangeFeed::everythingChanged, &context, [this] { ++resets; });
        QObject::connect(&feed, &ChangeFeed::connectionChanged, &context, [this](bool up) { connection << up; });
    }
    // The changes of one table, as "id:version" or "id:-".
    QStringList of(const QString& table) const
    {
        QStringList out;
        for (const RowChange& c : changes) {
            if (c.table == table)
                out << QString::number(c.id) + u':' + (c.deleted ? QStringLiteral("-") : QString::number(c.version));
        }
        return out;
    }
    QObject context;
    QList<RowChange> changes;
    int resets = 0;
    QList<bool> connection;
};

// A second workstation on the test's database.
struct OtherWorkstation {
    explicit OtherWorkstation(const test::TestDatabase& t, const QString& name = QStringLiteral("other_workstation"))
        : name(name)
        , db(Database::open(DatabaseUrl::parse(t.url(), {}), name))
    {
    }
    ~OtherWorkstation()
    {
        db = QSqlDatabase();
        Database::close(name);
    }
    QString name;
    QSqlDatabase db;
};

void addPatient(const QSqlDatabase& db, qint64 id, const QString& first)
{
    sql::exec(db,
        "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_status)"
        " VALUES (?, ?, 'Test', 1)",
        {id, first});
}

qint64 versionOf(const QSqlDatabase& db, qint64 patientId)
{
    return sql::scalar(db, "SELECT row_version FROM PATIENT_DETAILS WHERE patientId = ?", {patientId}).toLongLong();
}

} // namespace

class TestChangeFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ChangeFeed::setDefaultInterval(40); }

    // Inserts, updates and deletes on another connection arrive in commit order with the
    // versions the rows carry; every update raises the version by one.
    void otherConnectionsChanges_data() { test::addEngineRows(); }
    void otherConnectionsChanges()
    {
        HALVERN_FRESH_DB(t);
        Heard heard(ChangeFeed::of(t.db()));
        OtherWorkstation other(t);
        addPatient(other.db, 7, "Anna");
        sql::exec(other.db, "UPDATE PATIENT_DETAILS SET patient_firstname = 'Hanna' WHERE patientId = 7");
        QCOMPARE(versionOf(t.db(), 7), 2LL);
        {
            Transaction tx(other.db);
            addPatient(other.db, 8, "Ben");
            sql::exec(other.db, "UPDATE PATIENT_DETAILS SET patient_city = 'Dubai' WHERE patientId IN (7, 8)");
            sql::exec(other.db, "DELETE FROM PATIENT_DETAILS WHERE patientId = 7");
            tx.commit();
        }
        sql::exec(other.db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (1, '9:00')");
        sql::exec(other.db, "UPDATE rxphotos SET notes = 'x' WHERE patientId = 1"); // no row: nothing said
        const QStringList expected {"7:1", "7:2", "8:1", "7:3", "8:2", "7:-"};
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("PATIENT_DETAILS"), expected, 5000);
        QTRY_COMPARE(heard.of("TIMINGS"), QStringList {"1:0"});
        QCOMPARE(heard.changes.size(), expected.size() + 1);
        QCOMPARE(heard.resets, 0);
        // The feed of a connection is one object, whoever asks.
        QCOMPARE(&ChangeFeed::of(t.db()), &ChangeFeed::of(t.db()));
    }

    // Each table the screens show names its key; a changed key says the old one went.
    void everyWatchedTableSpeaks_data() { test::addEngineRows(); }
    void everyWatchedTableSpeaks()
    {
        HALVERN_FRESH_DB(t);
        Heard heard(ChangeFeed::of(t.db()));
        OtherWorkstation other(t);
        sql::exec(other.db, "INSERT INTO EXPENSE_CATEGORY (exp_catId, exp_name, exp_parentid) VALUES (41, 'Rent', 0)");
        sql::exec(other.db, "INSERT INTO ins_price (treat_code, ins_compid, price) VALUES (3, 9, 100)");
        sql::exec(other.db, "INSERT INTO rxphotos (patientId, photonum, notes) VALUES (5, 1, 'knee')");
        sql::exec(other.db, "UPDATE EXPENSE_CATEGORY SET exp_catId = 42 WHERE exp_catId = 41");
        sql::exec(other.db, "DELETE FROM DESIGNATIONS WHERE desig_code = 'SA'");
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("EXPENSE_CATEGORY"), (QStringList {"41:1", "41:-", "42:2"}), 5000);
        QTRY_COMPARE(heard.of("ins_price"), QStringList {"9:1"});
        QTRY_COMPARE(heard.of("rxphotos"), QStringList {"5:1"});
        QTRY_COMPARE(heard.of("DESIGNATIONS").size(), 1);
        QVERIFY(heard.of("DESIGNATIONS").first().endsWith(":-"));
    }

    // The front desk's tables: a recall (closed by a booking for its patient, in the same
    // statement), a call, a reason and a day close are told; a call names its recall, and a
    // recall's version is raised once per update.
    void frontDeskTablesSpeak_data() { test::addEngineRows(); }
    void frontDeskTablesSpeak()
    {
        HALVERN_FRESH_DB(t);
        Heard heard(ChangeFeed::of(t.db()));
        OtherWorkstation other(t);
        sql::exec(other.db,
            "INSERT INTO RECALLS (recallId, recall_patient, recall_month, recall_status) VALUES (31, 5, ?, 1)",
            {QDate(2026, 6, 1)});
        sql::exec(other.db,
            "INSERT INTO RECALL_ATTEMPTS (attempt_recall, attempt_date, attempt_outcome) VALUES (31, ?, 2)",
            {QDate(2026, 6, 2)});
        sql::exec(other.db,
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
            " VALUES (5, 1, 1, 2, ?, 1)",
            {QDate(2026, 6, 9)});
        sql::exec(other.db, "UPDATE RECALLS SET recall_no_contact = 1 WHERE recallId = 31");
        sql::exec(other.db, "INSERT INTO RECALL_REASONS (reasonId, reason_name) VALUES (77, 'Glasses')");
        sql::exec(
            other.db, "INSERT INTO DAY_CLOSES (closeId, close_z, close_day) VALUES (12, 1, ?)", {QDate(2026, 6, 9)});
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("RECALLS"), (QStringList {"31:1", "31:2", "31:3"}), 5000);
        QCOMPARE(sql::scalar(t.db(), "SELECT recall_status FROM RECALLS WHERE recallId = 31").toInt(), 2);
        QCOMPARE(sql::scalar(t.db(), "SELECT row_version FROM RECALLS WHERE recallId = 31").toInt(), 3);
        QTRY_COMPARE(heard.of("RECALL_ATTEMPTS"), QStringList {"31:0"});
        QTRY_COMPARE(heard.of("RECALL_REASONS"), QStringList {"77:0"});
        QTRY_COMPARE(heard.of("DAY_CLOSES"), QStringList {"12:0"});
        QCOMPARE(heard.resets, 0);
    }

    // This workstation's own saves are told too (the directory's other boxes learn of them).
    void ownConnectionToo_data() { test::addEngineRows(); }
    void ownConnectionToo()
    {
        HALVERN_FRESH_DB(t);
        Heard heard(ChangeFeed::of(t.db()));
        addPatient(t.db(), 3, "Cara");
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("PATIENT_DETAILS"), QStringList {"3:1"}, 5000);
    }

    // A restore (or a bulk copy into the database) says everything changed once, and
    // nothing about the rows themselves; the feed's triggers are back afterwards.
    void bulkWriteSaysEverythingOnce_data() { test::addEngineRows(); }
    void bulkWriteSaysEverythingOnce()
    {
        HALVERN_FRESH_DB(t);
        auto triggers = [&] {
            return sql::scalar(t.db(),
                t.engine() == Engine::SQLite ? "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master "
                                               "WHERE type = 'trigger' ORDER BY name)"
                                             : "SELECT string_agg(pg_get_triggerdef(oid), ';' ORDER BY tgname) FROM "
                                               "pg_trigger WHERE NOT tgisinternal")
                .toString();
        };
        const QString before = triggers();
        QVERIFY(!before.isEmpty());
        Heard heard(ChangeFeed::of(t.db()));
        OtherWorkstation other(t);
        {
            Transaction tx(other.db);
            ChangeFeed::BulkWrite quiet(other.db);
            for (int id = 1; id <= 200; ++id)
                addPatient(other.db, id, QStringLiteral("P%1").arg(id));
            quiet.finish();
            tx.commit();
        }
        QTRY_COMPARE_WITH_TIMEOUT(heard.resets, 1, 5000);
        QCOMPARE(triggers(), before);
        addPatient(other.db, 500, "After");
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("PATIENT_DETAILS"), QStringList {"500:1"}, 5000);
        QCOMPARE(heard.resets, 1);
        // A bulk write that is rolled back leaves the triggers as they were.
        {
            Transaction tx(other.db);
            ChangeFeed::BulkWrite quiet(other.db);
            addPatient(other.db, 600, "Gone");
        }
        QCOMPARE(triggers(), before);
        if (t.engine() == Engine::SQLite) // the pruned table never held the 200
            QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM changes").toInt(), 1);
    }

    // Rows of `changes` pruned before this workstation read them: it cannot know what it
    // missed, so everything changed.
    void prunedChangesSayEverything()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        ChangeFeed::setDefaultInterval(60000); // looked at only when asked
        ChangeFeed& feed = ChangeFeed::of(t.db());
        ChangeFeed::setDefaultInterval(40);
        Heard heard(feed);
        OtherWorkstation other(t);
        addPatient(other.db, 1, "One");
        addPatient(other.db, 2, "Two");
        sql::exec(other.db,
            "DELETE FROM changes WHERE seq = (SELECT MIN(seq) FROM changes WHERE table_name = 'PATIENT_DETAILS')");
        feed.checkNow();
        QTRY_COMPARE_WITH_TIMEOUT(heard.resets, 1, 5000);
        QVERIFY(heard.changes.isEmpty());
        // From there on, changes are told again.
        addPatient(other.db, 3, "Three");
        feed.checkNow();
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("PATIENT_DETAILS"), QStringList {"3:1"}, 5000);
    }

    // The triggers keep the newest rows of `changes` only, pruning one old row per new one.
    void changesArePruned()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        const int kept = ChangeFeed::keptChanges;
        sql::exec(t.db(), "INSERT INTO changes (seq, table_name, row_id) VALUES (1, 'X', 1), (2, 'X', 2), (?, 'X', 3)",
            {kept});
        auto oldest = [&] { return sql::scalar(t.db(), "SELECT MIN(seq) FROM changes").toLongLong(); };
        addPatient(t.db(), 1, "One"); // sequence kept + 1: the row `kept` older goes
        QCOMPARE(oldest(), 2LL);
        addPatient(t.db(), 2, "Two");
        QCOMPARE(oldest(), qint64(kept));
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM changes").toInt(), 3);
    }

    // A server connection the feed loses: it says so once, comes back, and since what
    // happened meanwhile is unknown, everything changed, once.
    void lostConnection()
    {
        test::TestDatabase t("postgresql");
        if (!t.isOpen()) {
            if (test::postgresRequired())
                QFAIL(qPrintable(t.unavailableReason()));
            QSKIP(qPrintable(t.unavailableReason()));
        }
        Heard heard(ChangeFeed::of(t.db()));
        QVERIFY(ChangeFeed::of(t.db()).isConnected());
        // The feed's own server process (the only other one on this database) is ended.
        const int ended = sql::scalar(t.db(),
            "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
            " WHERE datname = current_database() AND pid <> pg_backend_pid()")
                              .toInt();
        QCOMPARE(ended, 1);
        QTRY_COMPARE_WITH_TIMEOUT(heard.connection, (QList<bool> {false, true}), 10000);
        QTRY_COMPARE(heard.resets, 1);
        QVERIFY(ChangeFeed::of(t.db()).isConnected());
        addPatient(t.db(), 4, "Back");
        QTRY_COMPARE_WITH_TIMEOUT(heard.of("PATIENT_DETAILS"), QStringList {"4:1"}, 5000);
        QCOMPARE(heard.resets, 1);
    }

    // A workstation's change that names the version it read.
    void versionedWrites_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("read"); // the version the workstation read
        QTest::addColumn<bool>("goneBefore");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("nameAfter");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + '/' + tag)) << engine;
            };
            row("update, current version") << false << 2 << false << int(sql::VersionedWrite::Written) << "Mine";
            row("update, stale version") << false << 1 << false << int(sql::VersionedWrite::ChangedElsewhere)
                                         << "Theirs";
            row("update, row gone") << false << 2 << true << int(sql::VersionedWrite::Gone) << "";
            row("delete, current version") << true << 2 << false << int(sql::VersionedWrite::Written) << "";
            row("delete, stale version") << true << 1 << false << int(sql::VersionedWrite::ChangedElsewhere)
                                         << "Theirs";
            row("delete, row gone") << true << 2 << true << int(sql::VersionedWrite::Gone) << "";
        }
    }
    void versionedWrites()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, remove);
        QFETCH(int, read);
        QFETCH(bool, goneBefore);
        QFETCH(int, outcome);
        QFETCH(QString, nameAfter);
        addPatient(t.db(), 1, "Mine");
        OtherWorkstation other(t);
        sql::exec(other.db, "UPDATE PATIENT_DETAILS SET patient_firstname = 'Theirs' WHERE patientId = 1");
        QCOMPARE(versionOf(t.db(), 1), 2LL);
        if (goneBefore)
            sql::exec(other.db, "DELETE FROM PATIENT_DETAILS WHERE patientId = 1");
        const sql::VersionedWrite written = remove
            ? sql::deleteVersioned(t.db(), "PATIENT_DETAILS", "patientId", 1, read)
            : sql::updateVersioned(t.db(), "PATIENT_DETAILS", "patient_firstname = ?", {"Mine"}, "patientId", 1, read);
        QCOMPARE(int(written), outcome);
        QCOMPARE(sql::scalar(t.db(), "SELECT patient_firstname FROM PATIENT_DETAILS WHERE patientId = 1").toString(),
            nameAfter);
        if (!remove && written == sql::VersionedWrite::Written)
            QCOMPARE(versionOf(t.db(), 1), 3LL);
    }

    // A statement another thread stops: the search a newer keystroke made useless.
    void interruptStopsAStatement_data() { test::addEngineRows(); }
    void interruptStopsAStatement()
    {
        HALVERN_FRESH_DB(t);
        QString error;
        qint64 took = -1;
        std::atomic<StatementInterrupter*> interrupter {nullptr};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            {
                QSqlDatabase db = Database::open(DatabaseUrl::parse(t.url(), {}), "interrupted");
                StatementInterrupter stopper(db);
                interrupter = &stopper;
                QElapsedTimer clock;
                clock.start();
                try {
                    // Runs for minutes unless stopped.
                    sql::scalar(db,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000)"
                        " SELECT COUNT(*) FROM n");
                } catch (const DbError& e) {
                    error = e.message();
                }
                took = clock.elapsed();
                interrupter = nullptr;
            }
            Database::close("interrupted");
        }));
        worker->start();
        QTRY_VERIFY(interrupter.load() != nullptr);
        QTest::qWait(300);
        interrupter.load()->interrupt();
        QVERIFY(worker->wait(20000));
        QVERIFY2(!error.isEmpty(), "the statement ran to its end");
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    }
};

QTEST_GUILESS_MAIN(TestChangeFeed)
#include "tst_changefeed.moc"

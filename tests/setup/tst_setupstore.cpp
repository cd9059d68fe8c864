/*
 * Tests SetupStore against each database engine. saveNew writes a setup row plus time slots in
 * TIMINGS built from its hours; first returns the earliest row; saveChanges rewrites a row under a
 * version check and rebuilds the slots; anyAppointment reports whether APPOINTMENTS has any row.
 * The failure cases (a refused slot, too many slots, a stale version, a deleted row) each check
 * that the row and the slots stay as they were.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "setup/SetupStore.h"
#include "setup/TimeSlots.h"

#include <QTest>

using namespace halvern;

namespace {

ClinicSetup sample()
{
    ClinicSetup s;
    s.clinic = QStringLiteral("St. Mary's Clinic");
    s.email = QStringLiteral("desk@stmarys.example");
    s.phone = QStringLiteral("0441234567");
    s.mobile = QStringLiteral("Dubai");
    s.fax = QStringLiteral("0441234568");
    s.city = QStringLiteral("Dubai");
    s.country = QStringLiteral("United Arab Emirates");
    // The quotes, semicolon and comment dashes must be stored literally, so the address must reach
    // the row intact.
    s.address = QStringLiteral("12 Palm Road; Suite 3 -- ' OR '1'='1");
    s.pobox = QStringLiteral("P.O. 5511");
    s.startTime = QStringLiteral("9");
    s.endTime = QStringLiteral("11");
    s.consultationTime = QStringLiteral("15");
    return s;
}

const QStringList nineToEleven {"9:00", "9:15", "9:30", "9:45", "10:00", "10:15", "10:30", "10:45", "11:00"};

// Makes the database refuse the fifth slot, half-way through a rebuild.
void refuseFifthSlot(const test::TestDatabase& t)
{
    // SQLite can abort from inside the trigger body. PostgreSQL needs a plpgsql trigger function,
    // attached per row, to do the same.
    if (t.engine() == Engine::SQLite) {
        sql::exec(t.db(),
            "CREATE TRIGGER refuse_slot BEFORE INSERT ON TIMINGS WHEN NEW.timeId = 5"
            " BEGIN SELECT RAISE(ABORT, 'slot refused'); END");
    } else {
        sql::exec(t.db(),
            "CREATE FUNCTION refuse_slot() RETURNS trigger AS $$ BEGIN"
            " IF NEW.timeId = 5 THEN RAISE EXCEPTION 'slot refused'; END IF; RETURN NEW; END $$"
            " LANGUAGE plpgsql");
        sql::exec(
            t.db(), "CREATE TRIGGER refuse_slot BEFORE INSERT ON TIMINGS FOR EACH ROW EXECUTE FUNCTION refuse_slot()");
    }
}

int setupRows(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM setup").toInt(); }

} // namespace

class TestSetupStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveNewStoresTheRowAndTheSlots_data() { test::addEngineRows(); }
    void saveNewStoresTheRowAndTheSlots()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        QVERIFY(!store.first());
        ClinicSetup in = sample();
        // saveNew ignores any admin name passed in and stores the clinic name instead, as the
        // check on out->adminName shows.
        in.adminName = QStringLiteral("ignored on insert");
        const qint64 id = store.saveNew(in);
        const auto out = store.first();
        QVERIFY(out);
        QCOMPARE(out->id, id);
        QCOMPARE(out->clinic, in.clinic);
        QCOMPARE(out->adminName, in.clinic);
        QCOMPARE(out->address, in.address);
        QCOMPARE(out->mobile, in.mobile);
        QCOMPARE(out->pobox, in.pobox);
        QCOMPARE(out->startTime, QStringLiteral("9"));
        QCOMPARE(out->consultationTime, QStringLiteral("15"));
        // A sample with no scheme set is stored as AutoNumber.
        QCOMPARE(out->fileNumberScheme, int(ClinicSetup::AutoNumber));
        QCOMPARE(store.timings(), nineToEleven);
        // The columns the store fills without input: three empty extras, status 1, and today's
        // date in all three date columns.
        QSqlQuery q = sql::exec(t.db(),
            "SELECT setup_extra1, setup_extra2, setup_extra3, setup_status, setup_date,"
            " setup_date_created, setup_date_modified FROM setup");
        QVERIFY(q.next());
        for (int c = 0; c < 3; ++c)
            QCOMPARE(q.value(c).toString(), QString());
        QCOMPARE(q.value(3).toInt(), 1);
        for (int c = 4; c < 7; ++c)
            QCOMPARE(q.value(c).toDate(), QDate::currentDate());
    }

    void prefixIsKeptForLettersOnly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Each tag is prefixed with its engine, and the engine column is filled first, as
        // test::addEngineRows does for the other tests.
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("auto") << 1 << "AB"
                        << "";
            // Only the letters scheme keeps the prefix, trimmed; schemes 1 and 3 store an empty
            // prefix whatever was typed.
            row("letters trimmed") << 2 << " AB "
                                   << "AB";
            row("letters empty") << 2 << ""
                                 << "";
            row("manual") << 3 << "AB"
                          << "";
        }
    }
    void prefixIsKeptForLettersOnly()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, scheme);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        SetupStore store(t.db());
        ClinicSetup in = sample();
        in.fileNumberScheme = scheme;
        in.fileNumberPrefix = typed;
        store.saveNew(in);
        QCOMPARE(store.first()->fileNumberScheme, scheme);
        QCOMPARE(store.first()->fileNumberPrefix, stored);
    }

    void saveChangesRewritesTheRowAndRebuildsTheSlots_data() { test::addEngineRows(); }
    // A fresh row has version 1 and a successful write makes it 2. Start 12, close 12 and
    // consultation 30 leave one slot, numbered timeId 1, so the rebuild restarts numbering.
    void saveChangesRewritesTheRowAndRebuildsTheSlots()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        store.saveNew(sample());
        ClinicSetup changed = *store.first();
        changed.clinic = QStringLiteral("Palm Clinic");
        changed.adminName = QStringLiteral("Dr. Rahman");
        changed.startTime = QStringLiteral("12");
        changed.endTime = QStringLiteral("12");
        changed.consultationTime = QStringLiteral("30");
        QCOMPARE(changed.version, 1);
        QCOMPARE(store.saveChanges(changed), sql::VersionedWrite::Written);
        QCOMPARE(setupRows(t.db()), 1);
        QCOMPARE(store.first()->clinic, QStringLiteral("Palm Clinic"));
        QCOMPARE(store.first()->adminName, QStringLiteral("Dr. Rahman"));
        QCOMPARE(store.first()->version, 2);
        QCOMPARE(store.timings(), QStringList {"12:00"});
        QCOMPARE(sql::scalar(t.db(), "SELECT timeId FROM TIMINGS").toInt(), 1);

        // Saved again from the same read, it would undo the change: refused, the slots included.
        changed.clinic = QStringLiteral("Old Clinic");
        changed.endTime = QStringLiteral("13");
        // changed still carries version 1, so this write is refused as ChangedElsewhere. The slots
        // stay as they are too, although a close of 13 would have added more.
        QCOMPARE(store.saveChanges(changed), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(store.first()->clinic, QStringLiteral("Palm Clinic"));
        QCOMPARE(store.timings(), QStringList {"12:00"});
    }

    void aFailedRebuildLeavesBothAsTheyWere_data() { test::addEngineRows(); }
    void aFailedRebuildLeavesBothAsTheyWere()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        store.saveNew(sample());
        // The trigger is added after the first save, so the nine existing slots are in place; only
        // new inserts with timeId 5 are refused.
        refuseFifthSlot(t);

        ClinicSetup changed = *store.first();
        changed.clinic = QStringLiteral("Changed");
        changed.endTime = QStringLiteral("12");
        // Close 12 needs more than four slots, so the rebuild reaches the refused fifth slot and
        // throws DbError; the row update is undone along with it.
        QVERIFY_THROWS_EXCEPTION(DbError, store.saveChanges(changed));
        QCOMPARE(store.first()->clinic, sample().clinic);
        QCOMPARE(store.first()->endTime, QStringLiteral("11"));
        QCOMPARE(store.timings(), nineToEleven);

        // A second row saved while the slots cannot be written is not kept either.
        QVERIFY_THROWS_EXCEPTION(DbError, store.saveNew(changed));
        QCOMPARE(setupRows(t.db()), 1);
        QCOMPARE(store.timings(), nineToEleven);
    }

    void tooManySlotsLeaveBothAsTheyWere_data() { test::addEngineRows(); }
    void tooManySlotsLeaveBothAsTheyWere()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        store.saveNew(sample());
        ClinicSetup changed = *store.first();
        changed.startTime = QStringLiteral("6.6");
        changed.endTime = QStringLiteral("23.6");
        changed.consultationTime = QStringLiteral("10");
        // These hours make more slots than the store accepts, so TimeSlotOverflow is thrown before
        // anything changes.
        QVERIFY_THROWS_EXCEPTION(TimeSlotOverflow, store.saveChanges(changed));
        QCOMPARE(store.first()->startTime, QStringLiteral("9"));
        QCOMPARE(store.timings(), nineToEleven);
    }

    void changesToAVanishedRowFail_data() { test::addEngineRows(); }
    void changesToAVanishedRowFail()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        const qint64 id = store.saveNew(sample());
        ClinicSetup changed = *store.first();
        sql::exec(t.db(), "DELETE FROM setup WHERE setupId = ?", {id});
        changed.endTime = QStringLiteral("10");
        // A deleted row gives DbError here, not ChangedElsewhere, and the slots stay untouched.
        QVERIFY_THROWS_EXCEPTION(DbError, store.saveChanges(changed));
        QCOMPARE(store.timings(), nineToEleven);
    }

    void readersTakeTheFirstRow_data() { test::addEngineRows(); }
    // saveNew accepts a second row, and first() still returns the one saved earlier.
    void readersTakeTheFirstRow()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        const qint64 first = store.saveNew(sample());
        ClinicSetup other = sample();
        other.clinic = QStringLiteral("Second");
        store.saveNew(other);
        QCOMPARE(store.first()->id, first);
        QCOMPARE(store.first()->clinic, sample().clinic);
    }

    void knowsWhetherAnyAppointmentExists_data() { test::addEngineRows(); }
    // An empty APPOINTMENTS table reads as false; one row of any content turns it true.
    void knowsWhetherAnyAppointmentExists()
    {
        HALVERN_FRESH_DB(t);
        SetupStore store(t.db());
        QVERIFY(!store.anyAppointment());
        sql::exec(t.db(),
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date,"
            " app_status) VALUES (1, 1, 1, 2, ?, 1)",
            {QDate::currentDate()});
        QVERIFY(store.anyAppointment());
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSetupStore)
#include "tst_setupstore.moc"

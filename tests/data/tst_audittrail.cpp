/*
 * Checks the audit trail. Every insert, update and delete of a clinic table becomes an event in
 * audit_events that holds the hash of the event before it, and audit_head names the last event's
 * seq and hash. init gives each test a default identity that events carry; setIdentity overrides
 * it for one connection, and recordRead, recordExport and record add events from the program.
 * verify walks the chain and names the first broken event, while guard triggers refuse changes and
 * removals of events. On SQLite the triggers that write events are made for each connection in its
 * temp schema by attach, so the last three tests follow them through a new column, other
 * connections and a new clinic.
 */
#include "TestDatabase.h"

#include "audit/AuditEventStore.h"
#include "data/AuditTrail.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// An account, employee id and workstation that every event of a test carries unless its connection
// is given another identity.
const AuditIdentity reception {QStringLiteral("reception"), 7, QStringLiteral("desk-1")};

// The newest event, as the trail holds it.
AuditEvent lastEvent(const QSqlDatabase& db) { return AuditEventStore(db).page({}, 0, 1).value(0); }

qint64 eventCount(const QSqlDatabase& db)
{
    // The count is used, not the last seq, so tests can check that seq numbers run from 1 with no
    // gap.
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM audit_events")).toLongLong();
}

// The details' columns by their lower-case names (PostgreSQL folds them), each [old, new].
QJsonObject changesOf(const AuditEvent& e)
{
    // The tests read details as a JSON object that maps each column to an [old, new] pair; keys
    // are lower-cased so SQLite and PostgreSQL rows compare alike.
    const QJsonObject raw = QJsonDocument::fromJson(e.details.toUtf8()).object();
    QJsonObject lower;
    for (auto it = raw.begin(); it != raw.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    return lower;
}

void addPatient(const QSqlDatabase& db, qint64 id, const QString& first)
{
    // The registration number is F followed by the id, so patient 41 gets F41, the old value the
    // delete row expects.
    sql::exec(db,
        QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno)"
                       " VALUES (?, ?, 'Haddad', ?)"),
        {id, first, QStringLiteral("F%1").arg(id)});
}

// The trail as a file editor or a database owner could change it: the guards step aside.
void withoutGuards(const QSqlDatabase& db, const std::function<void()>& change)
{
    // SQLite drops both guard triggers, while PostgreSQL disables every user trigger on the table;
    // nothing here puts them back, so they stay off for the rest of the test.
    if (Dialect::of(db).isSQLite()) {
        sql::exec(db, QStringLiteral("DROP TRIGGER audit_guard_update"));
        sql::exec(db, QStringLiteral("DROP TRIGGER audit_guard_delete"));
    } else {
        sql::exec(db, QStringLiteral("ALTER TABLE audit_events DISABLE TRIGGER USER"));
    }
    change();
}

} // namespace

class TestAuditTrail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before each test, so every event whose connection has no identity of its own carries
    // reception's.
    void init() { AuditTrail::setDefaultIdentity(reception); }
    // Cleared after each test, so no identity reaches the next one.
    void cleanup() { AuditTrail::setDefaultIdentity({}); }

    void writesAreEvents_data();
    void writesAreEvents();
    // The rows come from addEngineRows, so each of these tests runs once for each engine it adds.
    void passwordsNeverEnterTheTrail_data() { test::addEngineRows(); }
    void passwordsNeverEnterTheTrail();
    void rolledBackSaveLeavesNoEvent_data() { test::addEngineRows(); }
    void rolledBackSaveLeavesNoEvent();
    void longTransactionKeepsTheChain_data() { test::addEngineRows(); }
    void longTransactionKeepsTheChain();
    void programEventsAndIdentity_data() { test::addEngineRows(); }
    void programEventsAndIdentity();
    void chainHashesAreTheProgramsOwn_data() { test::addEngineRows(); }
    void chainHashesAreTheProgramsOwn();
    void eventsAreNeverChangedOrRemoved_data() { test::addEngineRows(); }
    void eventsAreNeverChangedOrRemoved();
    void verifyFindsTheFirstBrokenEvent_data();
    void verifyFindsTheFirstBrokenEvent();
    void verifyWalksBlockAfterBlock_data() { test::addEngineRows(); }
    void verifyWalksBlockAfterBlock();
    void twoWorkstationsNeverForkTheChain_data() { test::addEngineRows(); }
    void twoWorkstationsNeverForkTheChain();
    void everyClinicTableIsAudited_data() { test::addEngineRows(); }
    void everyClinicTableIsAudited();
    void sqliteFileHoldsNoTriggerOfTheProgram();
    void sqliteTriggersFollowTheTablesAsTheyAre();
    void sqliteNewClinicIsRecordedOnceMigrated();
};

void TestAuditTrail::writesAreEvents_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("record");
    // A value of 0 means the event names no patient.
    QTest::addColumn<qint64>("patient"); // 0: none
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    for (const char* engine : {"sqlite", "postgresql"}) {
        const QString e = QLatin1String(engine);
        // An empty statement leaves the insert made by addPatient as the event checked.
        QTest::addRow("%s: patient inserted", engine) << e << QString() << "insert"
                                                      << "PATIENT_DETAILS"
                                                      << "41" << qint64(41) << "patient_firstname"
                                                      << ""
                                                      << "Rania";
        QTest::addRow("%s: patient updated", engine)
            << e << "UPDATE PATIENT_DETAILS SET patient_firstname = 'Rana' WHERE patientId = 41"
            << "update"
            << "PATIENT_DETAILS"
            << "41" << qint64(41) << "patient_firstname"
            << "Rania"
            << "Rana";
        QTest::addRow("%s: patient deleted", engine) << e << "DELETE FROM PATIENT_DETAILS WHERE patientId = 41"
                                                     << "delete"
                                                     << "PATIENT_DETAILS"
                                                     << "41" << qint64(41) << "patient_regno"
                                                     << "F41"
                                                     << "";
        QTest::addRow("%s: medical record", engine)
            << e << "INSERT INTO rx (rx_patient, rx_doctor, rx_complaints) VALUES (41, 2, 'cough')"
            << "insert"
            << "rx"
            << "1" << qint64(41) << "rx_complaints"
            << ""
            << "cough";
        // A table with a two-column key gives a record id made of both values joined by a slash.
        QTest::addRow("%s: photo record of two keys", engine)
            << e << "INSERT INTO rxphotos (patientId, photonum, notes) VALUES (41, 3, 'left arm')"
            << "insert"
            << "rxphotos"
            << "41/3" << qint64(41) << "notes"
            << ""
            << "left arm";
        QTest::addRow("%s: invoice", engine)
            << e << "INSERT INTO INVOICES (inv_no, inv_patient, inv_notes) VALUES ('INV00001', 41, 'paid')"
            << "insert"
            << "INVOICES"
            << "1" << qint64(41) << "inv_notes"
            << ""
            << "paid";
        // A row of a list table that exists before the test names no patient, and its old value is
        // the row as it was.
        QTest::addRow("%s: a list of no patient", engine) << e << "UPDATE SEX SET sex_name = 'F' WHERE sexId = 2"
                                                          << "update"
                                                          << "SEX"
                                                          << "2" << qint64(0) << "sex_name"
                                                          << "Female"
                                                          << "F";
    }
}

void TestAuditTrail::writesAreEvents()
{
    // Each row works on a database whose trail starts empty, as the first check requires.
    HALVERN_FRESH_DB(t);
    QFETCH(QString, statement);
    QFETCH(QString, action);
    QFETCH(QString, table);
    QFETCH(QString, record);
    QFETCH(qint64, patient);
    QFETCH(QString, column);
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    QCOMPARE(eventCount(t.db()), 0);

    addPatient(t.db(), 41, QStringLiteral("Rania"));
    if (!statement.isEmpty())
        sql::exec(t.db(), statement);

    const AuditEvent e = lastEvent(t.db());
    // The newest seq equals the count, so seq starts at 1 and no number is skipped.
    QCOMPARE(e.seq, eventCount(t.db()));
    QCOMPARE(e.action, action);
    QCOMPARE(e.table, table);
    QCOMPARE(e.recordId, record);
    QCOMPARE(e.patientId.isNull() ? 0 : e.patientId.toLongLong(), patient);
    QCOMPARE(e.account, reception.account);
    QCOMPARE(e.employeeId.toLongLong(), reception.employeeId);
    QCOMPARE(e.workstation, reception.workstation);
    // The database's clock, UTC.
    const QDateTime at = QDateTime::fromString(e.time, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QVERIFY2(at.isValid(), qPrintable(e.time));
    // The time is stored as text with milliseconds; the check allows a day either way, so an
    // offset in the database's clock does not fail it.
    QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc().toLocalTime().toUTC())) < 3600 * 24);
    const QJsonObject changes = changesOf(e);
    QVERIFY2(changes.contains(column), qPrintable(e.details));
    const QJsonArray pair = changes.value(column).toArray();
    QCOMPARE(pair.size(), 2);
    // A null side of the pair, the old value on insert or the new one on delete, compares as an
    // empty string.
    QCOMPARE(pair.at(0).isNull() ? QString() : pair.at(0).toVariant().toString(), oldValue);
    QCOMPARE(pair.at(1).isNull() ? QString() : pair.at(1).toVariant().toString(), newValue);
    // An update records only the columns that changed, here exactly one.
    if (action == QLatin1String("update")) // only what changed
        QCOMPARE(changes.size(), 1);
}

void TestAuditTrail::passwordsNeverEnterTheTrail()
{
    HALVERN_FRESH_DB(t);
    // Password values are written to rights and EMPLOYEES and then changed; no event's details may
    // hold any of them.
    sql::exec(t.db(),
        QStringLiteral("INSERT INTO rights (emp_login, emp_password, empid, emp_rights) VALUES ('x', ?, 3, '1111111')"),
        {QStringLiteral("$argon2id$secret-hash")});
    sql::exec(t.db(), QStringLiteral("UPDATE rights SET emp_password = 'other-hash' WHERE empid = 3"));
    sql::exec(t.db(), QStringLiteral("UPDATE EMPLOYEES SET emp_password = 'plain-pw' WHERE empId = 1"));
    QSqlQuery q = sql::exec(t.db(), QStringLiteral("SELECT details FROM audit_events ORDER BY seq"));
    int seen = 0;
    while (q.next()) {
        const QString details = q.value(0).toString();
        QVERIFY2(!details.contains(QLatin1String("hash")) && !details.contains(QLatin1String("plain-pw")),
            qPrintable(details));
        ++seen;
    }
    // At least the insert and the update of rights must have made events.
    QVERIFY(seen >= 2);
    // The change itself is noted.
    const QString update
        = sql::scalar(t.db(), QStringLiteral("SELECT details FROM audit_events WHERE seq = 2")).toString();
    // Seq 2 is the update of rights, after its insert at 1; the changed password column carries a
    // placeholder in place of its values.
    QCOMPARE(changesOf(AuditEvent {.details = update}).value(QLatin1String("emp_password")).toString(),
        QStringLiteral("(not recorded)"));
}

void TestAuditTrail::rolledBackSaveLeavesNoEvent()
{
    HALVERN_FRESH_DB(t);
    addPatient(t.db(), 1, QStringLiteral("Omar"));
    const qint64 before = eventCount(t.db());
    {
        // The transaction is never committed, so it is rolled back when its scope ends.
        Transaction tx(t.db());
        addPatient(t.db(), 2, QStringLiteral("Lina"));
        sql::exec(t.db(), QStringLiteral("UPDATE PATIENT_DETAILS SET patient_city = 'Tyre' WHERE patientId = 1"));
        // Inside the transaction, the same connection already sees the two events.
        QCOMPARE(eventCount(t.db()), before + 2);
    } // rolled back
    QCOMPARE(eventCount(t.db()), before);
    addPatient(t.db(), 3, QStringLiteral("Sami"));
    // The next event takes before + 1, the number a rolled-back event had held, so the chain has
    // no gap.
    QCOMPARE(lastEvent(t.db()).seq, before + 1);
    QVERIFY(AuditTrail::verify(t.db()).ok());
}

// A transaction of many changes (an import) chains its events one after another; a savepoint
// rolled back takes its events away and the chain goes on from before it; the head names the
// last event once the transaction commits, and the next transaction, from another workstation
// too, follows on.
void TestAuditTrail::longTransactionKeepsTheChain()
{
    HALVERN_FRESH_DB(t);
    addPatient(t.db(), 1, QStringLiteral("Omar"));
    const qint64 before = eventCount(t.db());
    {
        Transaction tx(t.db());
        for (int id = 2; id <= 4; ++id)
            addPatient(t.db(), id, QStringLiteral("P%1").arg(id));
        sql::exec(t.db(), QStringLiteral("SAVEPOINT import_row"));
        addPatient(t.db(), 5, QStringLiteral("Refused"));
        // A program event inside the savepoint must be taken back with it, just as the row inserts
        // are.
        AuditTrail::recordRead(t.db(), QStringLiteral("PATIENT_DETAILS"), 5, 5);
        sql::exec(t.db(), QStringLiteral("ROLLBACK TO SAVEPOINT import_row"));
        // Releasing after the rollback ends the savepoint and leaves the transaction open.
        sql::exec(t.db(), QStringLiteral("RELEASE SAVEPOINT import_row"));
        for (int id = 6; id <= 7; ++id)
            addPatient(t.db(), id, QStringLiteral("P%1").arg(id));
        tx.commit();
    }
    // Five events remain: patients 2 to 4, then 6 and 7; the insert of patient 5 and the read of
    // it went with the savepoint.
    QCOMPARE(eventCount(t.db()), before + 5);
    const AuditEvent last = lastEvent(t.db());
    QCOMPARE(last.seq, before + 5);
    QCOMPARE(last.recordId, QStringLiteral("7"));
    // Once the transaction is committed, audit_head holds the last event's seq and that event's
    // hash.
    QCOMPARE(sql::scalar(t.db(), QStringLiteral("SELECT seq FROM audit_head")).toLongLong(), before + 5);
    QCOMPARE(sql::scalar(t.db(), QStringLiteral("SELECT hash FROM audit_head")).toString(), AuditTrail::hashOf(last));
    const QString name = QStringLiteral("next_workstation");
    {
        // A second connection to the same database, opened by name; its handle goes out of scope
        // before the connection is closed.
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), name);
        addPatient(other, 8, QStringLiteral("P8"));
    }
    Database::close(name);
    addPatient(t.db(), 9, QStringLiteral("P9"));
    // Patient 8's event from the other connection took before + 6, so patient 9 follows at before
    // + 7.
    QCOMPARE(lastEvent(t.db()).seq, before + 7);
    const AuditCheck check = AuditTrail::verify(t.db());
    QVERIFY2(check.ok(), qPrintable(check.problem));
    // verify checks every event from the first, before + 7 in all.
    QCOMPARE(check.checked, before + 7);
}

void TestAuditTrail::programEventsAndIdentity()
{
    HALVERN_FRESH_DB(t);
    const QVariant durability
        = t.engine() == Engine::SQLite ? sql::scalar(t.db(), QStringLiteral("PRAGMA synchronous")) : QVariant();
    AuditTrail::recordRead(t.db(), QStringLiteral("rx"), 12, 41);
    // A read's event waits less for the disk; the connection's saves wait as before.
    if (t.engine() == Engine::SQLite)
        QCOMPARE(sql::scalar(t.db(), QStringLiteral("PRAGMA synchronous")), durability);
    AuditEvent e = lastEvent(t.db());
    QCOMPARE(e.action, QStringLiteral("read"));
    QCOMPARE(e.table, QStringLiteral("rx"));
    QCOMPARE(e.recordId, QStringLiteral("12"));
    QCOMPARE(e.patientId.toLongLong(), 41);
    QCOMPARE(e.account, reception.account);

    // An export puts what was exported in place of a table, holds its row count in details, and
    // names no patient.
    AuditTrail::recordExport(t.db(), QStringLiteral("export"), QStringLiteral("Invoices"), 250);
    e = lastEvent(t.db());
    QCOMPARE(e.action, QStringLiteral("export"));
    QCOMPARE(e.table, QStringLiteral("Invoices"));
    QVERIFY(e.patientId.isNull());
    QCOMPARE(QJsonDocument::fromJson(e.details.toUtf8()).object().value(QLatin1String("rows")).toInt(), 250);

    // A connection of its own names its own account; the others keep the run's.
    const AuditIdentity doctor {QStringLiteral("dr.nadia"), 2, QStringLiteral("room-3")};
    // Only this connection changes identity; the others keep reception's from init.
    AuditTrail::setIdentity(t.db(), doctor);
    AuditTrail::recordRead(t.db(), QStringLiteral("PATIENT_DETAILS"), 41, 41);
    e = lastEvent(t.db());
    QCOMPARE(e.account, doctor.account);
    QCOMPARE(e.employeeId.toLongLong(), 2);
    QCOMPARE(e.workstation, doctor.workstation);
    // This is the third event: the first read, the export, then this read.
    QCOMPARE(e.seq, 3);
}

void TestAuditTrail::chainHashesAreTheProgramsOwn()
{
    HALVERN_FRESH_DB(t);
    addPatient(t.db(), 1, QStringLiteral("Zeinab \u00e9\u4e2d")); // bytes, not characters, are counted
    const AuditEvent first = lastEvent(t.db());
    // The first event's previous hash is genesisHash, so the chain starts from a known value.
    QCOMPARE(first.previousHash, AuditTrail::genesisHash());
    AuditTrail::recordRead(t.db(), QStringLiteral("PATIENT_DETAILS"), 1, 1);
    const AuditEvent second = lastEvent(t.db());
    // Each later event holds hashOf the event before it.
    QCOMPARE(second.previousHash, AuditTrail::hashOf(first));
    QCOMPARE(sql::scalar(t.db(), QStringLiteral("SELECT hash FROM audit_head")).toString(), AuditTrail::hashOf(second));
    AuditCheck check = AuditTrail::verify(t.db());
    QVERIFY2(check.ok(), qPrintable(check.problem));
    QCOMPARE(check.checked, 2);
    // Tabs, line breaks, backslashes and control characters in an event's own fields are hashed as
    // they are (a change's details come as JSON, which writes them escaped already).
    AuditTrail::record(t.db(), QStringLiteral("read"), QStringLiteral("rx"),
        QStringLiteral("Tab\there \\N\\x41\nline\r\u0001\b\f\v\\"));
    // verify works out the hashes again, and passing means the stored fields, control characters
    // included, give the same hash as when they were written.
    check = AuditTrail::verify(t.db());
    QVERIFY2(check.ok(), qPrintable(check.problem));
    QCOMPARE(check.checked, 3);
}

void TestAuditTrail::eventsAreNeverChangedOrRemoved()
{
    HALVERN_FRESH_DB(t);
    addPatient(t.db(), 1, QStringLiteral("Omar"));
    addPatient(t.db(), 2, QStringLiteral("Lina"));
    // A change and a removal of one event must each be refused.
    QStringList statements {QStringLiteral("UPDATE audit_events SET account = 'nobody' WHERE seq = 1"),
        QStringLiteral("DELETE FROM audit_events WHERE seq = 1")};
    // On PostgreSQL, TRUNCATE fires no row-level DELETE triggers, so it is tried on its own.
    if (t.engine() == Engine::PostgreSQL)
        statements << QStringLiteral("TRUNCATE audit_events");
    for (const QString& statement : statements) {
        // The guard's refusal reaches the caller as a DbError; each statement is tried separately
        // and the count stays 2.
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(t.db(), statement));
        QCOMPARE(eventCount(t.db()), 2);
    }
    QCOMPARE(lastEvent(t.db()).account, reception.account);
    QVERIFY(AuditTrail::verify(t.db()).ok());
}

void TestAuditTrail::verifyFindsTheFirstBrokenEvent_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change");
    // The seq that verify must name as the first broken event.
    QTest::addColumn<qint64>("brokenAt");
    for (const char* engine : {"sqlite", "postgresql"}) {
        const QString e = QLatin1String(engine);
        QTest::addRow("%s: an event changed", engine)
            << e << "UPDATE audit_events SET account = 'nobody' WHERE seq = 2" << qint64(2);
        QTest::addRow("%s: an event removed", engine) << e << "DELETE FROM audit_events WHERE seq = 3" << qint64(3);
        QTest::addRow("%s: the first removed", engine) << e << "DELETE FROM audit_events WHERE seq = 1" << qint64(1);
        QTest::addRow("%s: the newest removed", engine) << e << "DELETE FROM audit_events WHERE seq = 5" << qint64(5);
        // Changes to the newest event, removed or altered, are found at 5 even though no later
        // event links to it.
        QTest::addRow("%s: the newest changed", engine)
            << e << "UPDATE audit_events SET details = NULL WHERE seq = 5" << qint64(5);
        // Event 4's link no longer matches the hash of event 3, so the break is reported at 3, the
        // event that the link should name.
        QTest::addRow("%s: a link rewritten", engine)
            << e << "UPDATE audit_events SET prev_hash = 'ab' WHERE seq = 4" << qint64(3);
    }
}

void TestAuditTrail::verifyFindsTheFirstBrokenEvent()
{
    HALVERN_FRESH_DB(t);
    QFETCH(QString, change);
    QFETCH(qint64, brokenAt);
    // Five patients make events 1 to 5.
    for (int id = 1; id <= 5; ++id)
        addPatient(t.db(), id, QStringLiteral("P%1").arg(id));
    QVERIFY(AuditTrail::verify(t.db()).ok());
    // The guards are turned off first, since with them in place the change would be refused.
    withoutGuards(t.db(), [&] { sql::exec(t.db(), change); });
    const AuditCheck check = AuditTrail::verify(t.db());
    QVERIFY(!check.ok());
    QCOMPARE(*check.brokenAt, brokenAt);
    QVERIFY(!check.problem.isEmpty());
    // A sample of the newest events finds what lies inside it.
    const AuditCheck sample = AuditTrail::verify(t.db(), 2);
    // A sample of the newest two events, 4 and 5, finds breaks at 3 to 5, a break at 3 through
    // event 4's link, while breaks at 1 and 2 lie outside it.
    QCOMPARE(sample.ok(), brokenAt < 3);
}

// A long trail is checked a block of events at a time: a change far down it is still found, and
// an unbroken one is whole to its last event.
void TestAuditTrail::verifyWalksBlockAfterBlock()
{
    HALVERN_FRESH_DB(t);
    const int events = 45000; // more than two of the check's blocks
    // On SQLite the events go straight into audit_events in one transaction, each taking its seq
    // and previous hash from audit_head; on PostgreSQL the append function is called once for each
    // number of generate_series.
    if (t.engine() == Engine::SQLite) {
        Transaction tx(t.db());
        QSqlQuery read(t.db());
        QVERIFY(read.prepare(
            QStringLiteral("INSERT INTO audit_events SELECT h.seq+1, '2025-01-01 08:00:00.000', 'bulk', NULL,"
                           " 'desk', 'read', 'rx', ?, NULL, NULL, h.hash FROM audit_head h")));
        // The bound record id runs from 1 to 45000, so each event differs.
        for (int i = 1; i <= events; ++i) {
            read.bindValue(0, QString::number(i));
            QVERIFY2(read.exec(), qPrintable(read.lastError().text()));
        }
        tx.commit();
    } else {
        // COUNT only forces the function to run for every row of the series.
        sql::exec(t.db(),
            QStringLiteral("SELECT COUNT(halvern_audit_append('read', 'rx', g::text, NULL, NULL))"
                           " FROM generate_series(1, %1) g")
                .arg(events));
    }
    AuditCheck check = AuditTrail::verify(t.db());
    QVERIFY2(check.ok(), qPrintable(check.problem));
    QCOMPARE(check.checked, events);
    // The change sits far down the trail, at event 44000.
    withoutGuards(t.db(),
        [&] { sql::exec(t.db(), QStringLiteral("UPDATE audit_events SET record_id = 'x' WHERE seq = 44000")); });
    check = AuditTrail::verify(t.db());
    // The break is found at 44000 while checked still counts all 45000 events, so verify goes on
    // past a broken event.
    QCOMPARE(check.brokenAt, std::optional<qint64>(44000));
    QCOMPARE(check.checked, events);
}

void TestAuditTrail::twoWorkstationsNeverForkTheChain()
{
    HALVERN_FRESH_DB(t);
    const QString name = QStringLiteral("second_workstation");
    {
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), name);
        // Employee id 0 is stored as null, as the check below shows.
        AuditTrail::setIdentity(other, {QStringLiteral("other"), 0, QStringLiteral("desk-2")});
        // Odd ids go through the test's connection and even ids through the other, so the two
        // write in turn; the last, patient 6, is the other's.
        for (int i = 1; i <= 6; ++i)
            addPatient(i % 2 ? t.db() : other, i, QStringLiteral("P%1").arg(i));
        QCOMPARE(lastEvent(t.db()).workstation, QStringLiteral("desk-2"));
        QVERIFY(lastEvent(t.db()).employeeId.isNull());
    }
    Database::close(name);
    QCOMPARE(eventCount(t.db()), 6);
    const AuditCheck check = AuditTrail::verify(t.db());
    // Six events written in turn from two connections still form one unbroken chain.
    QVERIFY2(check.ok(), qPrintable(check.problem));
}

namespace {

QStringList triggersOf(const QSqlDatabase& db, const QString& schema)
{
    QStringList names;
    // SQLite keeps a schema's triggers in its sqlite_master table; main is the file, temp the
    // connection's own.
    QSqlQuery q = sql::exec(
        db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' ORDER BY name").arg(schema));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

// Every table of the clinic's records has its triggers; only the program's own bookkeeping is left out.
void TestAuditTrail::everyClinicTableIsAudited()
{
    HALVERN_FRESH_DB(t);
    // Tables of the program's own records are not audited; every other table must be, no more and
    // no fewer.
    const QStringList bookkeeping = {QStringLiteral("audit_events"), QStringLiteral("audit_head"),
        QStringLiteral("schema_version"), QStringLiteral("changes"), QStringLiteral("login_failures")};
    QStringList tables;
    for (const QString& name : t.db().tables()) {
        const QString table = name.toLower();
        // SQLite's internal tables are left out too.
        if (!table.startsWith(QLatin1String("sqlite_")) && !bookkeeping.contains(table))
            tables << table;
    }
    QStringList audited;
    for (const QString& table : AuditTrail::auditedTables())
        audited << table.toLower();
    // Both lists are sorted so the comparison ignores order.
    tables.sort();
    audited.sort();
    QCOMPARE(tables, audited);
    const bool sqlite = t.engine() == Engine::SQLite;
    for (const QString& table : std::as_const(audited)) {
        const int triggers = sql::scalar(t.db(),
            sqlite ? QStringLiteral(
                "SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = ?"
                " AND name LIKE 'audit_row_%'")
                   : QStringLiteral(
                       "SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = ?::regclass AND tgname LIKE 'audit_row_%'"),
            {table})
                                 .toInt();
        // The counts expected are three triggers per table in temp on SQLite, one per table on
        // PostgreSQL.
        QVERIFY2(triggers == (sqlite ? 3 : 1), qPrintable(table));
    }
}

// The file carries the trail and the guards that refuse a change of it, nothing that calls the
// program's functions (no other tool could run it, and every backup would carry it); the triggers
// that write events belong to each connection of the program, one opened by other code included.
void TestAuditTrail::sqliteFileHoldsNoTriggerOfTheProgram()
{
    test::TestDatabase t(QStringLiteral("sqlite"));
    QVERIFY(t.isOpen());
    // The stored SQL of each trigger in the file is searched, and none may mention halvern.
    QCOMPARE(sql::scalar(t.db(),
                 QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%halvern%'"))
                 .toInt(),
        0);
    const QStringList file = triggersOf(t.db(), QStringLiteral("main"));
    QVERIFY(file.contains(QStringLiteral("audit_guard_update")));
    QVERIFY(file.contains(QStringLiteral("audit_guard_delete")));
    // The connection's temp schema holds three triggers for each audited table plus one more.
    QCOMPARE(triggersOf(t.db(), QStringLiteral("temp")).size(), 1 + 3 * AuditTrail::auditedTables().size());

    const QString name = QStringLiteral("plain_connection");
    {
        // A connection opened directly through Qt's SQLite driver has none of the program's
        // triggers until attach.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        plain.setDatabaseName(DatabaseUrl::parse(t.url(), {}).sqliteFile);
        QVERIFY(plain.open());
        QVERIFY(triggersOf(plain, QStringLiteral("temp")).isEmpty());
        AuditTrail::attach(plain);
        // Made again, never twice.
        AuditTrail::attach(plain);
        addPatient(plain, 1, QStringLiteral("Omar"));
        // The insert through the plain connection is seen as an event through the test's
        // connection.
        QCOMPARE(lastEvent(t.db()).recordId, QStringLiteral("1"));
        QCOMPARE(lastEvent(t.db()).action, QStringLiteral("insert"));
        AuditTrail::detach(plain);
        // detach removes every temp trigger that attach made.
        QVERIFY(triggersOf(plain, QStringLiteral("temp")).isEmpty());
        plain.close();
    }
    // The connection is removed only after its QSqlDatabase copy has gone out of scope, as Qt
    // requires.
    QSqlDatabase::removeDatabase(name);
    // Only the insert made while attached was recorded.
    QCOMPARE(eventCount(t.db()), 1);
    QVERIFY(AuditTrail::verify(t.db()).ok());
}

// A column a table gained is recorded once the connection's triggers are made again, whatever
// the file names it.
void TestAuditTrail::sqliteTriggersFollowTheTablesAsTheyAre()
{
    test::TestDatabase t(QStringLiteral("sqlite"));
    QVERIFY(t.isOpen());
    // The new column's name holds a space and a double quote, doubled inside the quoted
    // identifier, so the triggers must quote it the same way.
    sql::exec(t.db(), QStringLiteral("ALTER TABLE SEX ADD COLUMN \"sex \"\"note\" TEXT"));
    // attach again builds the triggers from the table's columns as they now are.
    AuditTrail::attach(t.db());
    sql::exec(t.db(), QStringLiteral("UPDATE SEX SET \"sex \"\"note\" = 'new' WHERE sexId = 1"));
    const AuditEvent e = lastEvent(t.db());
    QCOMPARE(e.action, QStringLiteral("update"));
    // The new column was null before the update, so its pair is [null, "new"].
    QCOMPARE(
        changesOf(e).value(QLatin1String("sex \"note")).toArray(), (QJsonArray {QJsonValue(), QStringLiteral("new")}));
}

// A new clinic: the connection that makes its tables records from then on; one opened before
// the tables existed records nothing and is refused nothing, and records once opened again.
void TestAuditTrail::sqliteNewClinicIsRecordedOnceMigrated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const DatabaseUrl url = DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("new.db")), {});
    const QString first = QStringLiteral("making_clinic"), second = QStringLiteral("early_clinic");
    {
        QSqlDatabase db = Database::open(url, first);
        // Both connections are opened before the tables exist, so neither has triggers yet.
        QSqlDatabase early = Database::open(url, second);
        QVERIFY(triggersOf(db, QStringLiteral("temp")).isEmpty());
        // migrate makes the tables, and also the triggers of the connection that runs it.
        QVERIFY(Schema::migrate(db));
        QCOMPARE(triggersOf(db, QStringLiteral("temp")).size(), 1 + 3 * AuditTrail::auditedTables().size());
        addPatient(db, 1, QStringLiteral("Omar"));
        QCOMPARE(eventCount(db), 1);
        addPatient(early, 2, QStringLiteral("Lina"));
        // The early connection's insert succeeds and adds no event.
        QCOMPARE(eventCount(db), 1);
        // This copy of the handle is dropped before the connection is closed by name, so none
        // stays in use.
        early = QSqlDatabase();
        Database::close(second);
        // Opened again after the tables exist, it gets its triggers and records.
        early = Database::open(url, second);
        addPatient(early, 3, QStringLiteral("Sami"));
        QCOMPARE(eventCount(db), 2);
        QCOMPARE(lastEvent(db).recordId, QStringLiteral("3"));
        QVERIFY(AuditTrail::verify(db).ok());
    }
    // Both connections are closed after the scope ends, when no QSqlDatabase copy of either
    // remains.
    Database::close(second);
    Database::close(first);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"

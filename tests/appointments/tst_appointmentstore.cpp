/*
 * Exercises AppointmentStore against fresh SQLite and PostgreSQL databases. It covers reading a
 * planner day, the half-open slot overlap rule, bulk and single inserts, versioned updates, and
 * booking races between connections. Each test seeds rows through the fixture helpers, then checks
 * both what the store returns and the rows read back with plain SQL. Workstation acts as a second
 * client: it opens its own named connection on a thread, can wait on a shared semaphore so two
 * bookings start together, and leaves a numeric outcome that the main thread reads after wait().
 * Data-driven tests add one row per engine, so each case runs on both.
 */
#include "AppointmentFixture.h"
#include "TestDatabase.h"

#include "appointments/AppointmentStore.h"
#include "appointments/BookingRules.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace halvern;
using namespace halvern::test;

namespace {

// The fixed day most tests book on; neighbouring days come from addDays, so rows of the day before
// and after can be placed deliberately.
const QDate day(2026, 3, 14);

// Slot ranges are [from, to) in slot ids; date and status default to the shared day and status 1,
// so most calls name only patient, doctor and slots.
AppointmentInput input(qint64 patient, qint64 doctor, int from, int to, const QDate& date = day, int status = 1)
{
    AppointmentInput in;
    in.patientId = patient;
    in.doctorId = doctor;
    in.timeFrom = from;
    in.timeTo = to;
    in.date = date;
    in.status = status;
    return in;
}

// Books on a connection of its own, from its own thread: another workstation.
class Workstation : public QThread {
public:
    // start may be null, and then run() books as soon as its connection is open; with a semaphore
    // the thread connects first and then blocks until the main thread releases it.
    Workstation(QString url, AppointmentInput in, QSemaphore* start = nullptr)
        : m_url(std::move(url))
        , m_in(in)
        , m_start(start)
    {
    }

    // Atomic because run() writes it on the worker thread while the main thread may load() it
    // before wait() has returned.
    std::atomic<int> outcome {-1}; // -1 not finished, 0 saved, 1 refused, 2 error
    // Written only on the worker thread and read by the main thread only after wait() returns.
    QString error;

protected:
    void run() override
    {
        // The object's address goes into the connection name, so two Workstations alive at once
        // never share a named connection.
        const QString name = QStringLiteral("workstation_%1").arg(quintptr(this));
        try {
            QSqlDatabase db = Database::open(DatabaseUrl::parse(m_url, {}), name);
            AppointmentStore store(db);
            // The acquire comes after the connection is open, so connecting is not part of the
            // race the semaphore lines up.
            if (m_start)
                m_start->acquire();
            // Any outcome other than Saved counts as refused (1).
            outcome = store.insert(m_in) == AppointmentStore::Outcome::Saved ? 0 : 1;
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
            // The exception is kept instead of rethrown so the main thread can report its text
            // through QVERIFY2.
            outcome = 2;
        }
        // Placed after the try so the named connection is closed whether the insert returned or
        // threw.
        Database::close(name);
    }

private:
    QString m_url;
    AppointmentInput m_in;
    QSemaphore* m_start;
};

} // namespace

class TestAppointmentStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayReadsSlotsDoctorsAndAppointments_data() { addEngineRows(); }
    void dayReadsSlotsDoctorsAndAppointments()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        // Six slot rows, ids 1 to 6; the first slot is expected to read 9:00 below.
        addSlots(db, 6);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim", 2);
        const qint64 amal = addEmployee(db, "Amal", "O'Hara", 8);
        addEmployee(db, "Inactive", "Doctor", 2, "D", 0); // not active
        addEmployee(db, "Nurse", "Joy", 0, "SA"); // not a doctor
        addEmployee(db, "Lost", "Speciality", 99); // no such speciality
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        addPatient(db, 2, "Ravi", "D'Souza", "0502222222");
        const qint64 a1 = addAppointment(db, 1, zaid, 1, 3, day, 1);
        const qint64 a2 = addAppointment(db, 2, zaid, 4, 5, day, 3);
        addAppointment(db, 2, zaid, 1, 2, day.addDays(1)); // the next day
        addAppointment(db, 1, amal, 2, 3, day.addDays(-1)); // the day before
        addAppointment(db, 99, amal, 5, 6, day); // its patient is gone: counted, not shown
        // A stored date carrying a clock time still belongs to its day.
        if (t.engine() == Engine::SQLite)
            sql::exec(db, "UPDATE APPOINTMENTS SET app_date = ? WHERE appId = ?",
                {QStringLiteral("2026-03-14 08:30:00"), a2});

        AppointmentStore store(db);
        const PlannerDayData d = store.day(day);
        QCOMPARE(d.slots.size(), 6);
        QCOMPARE(d.slots.first().value, QStringLiteral("9:00"));
        QCOMPARE(d.slots.last().id, 6);
        // Of five employees added, three drop out: the inactive one, the non-doctor and the one
        // whose speciality does not exist, leaving amal before zaid.
        QCOMPARE(d.doctors.size(), 2);
        QCOMPARE(d.doctors.at(0).id, amal);
        QCOMPARE(d.doctors.at(0).lastName, QStringLiteral("O'Hara"));
        QCOMPARE(d.doctors.at(0).department, QStringLiteral("Cardiology"));
        // amal's single count comes from the appointment whose patient is gone; her booking of the
        // day before is not counted.
        QCOMPARE(d.doctors.at(0).appointmentCount, 1);
        QCOMPARE(d.doctors.at(1).id, zaid);
        QCOMPARE(d.doctors.at(1).appointmentCount, 2);
        // The header counts the orphaned appointment but this list leaves it out, so only a1 and
        // a2 come back, in that order.
        QCOMPARE(d.appointments.size(), 2);
        QCOMPARE(d.appointments.at(0).id, a1);
        QCOMPARE(d.appointments.at(0).patientMobile, QStringLiteral("0501111111"));
        QCOMPARE(d.appointments.at(0).timeTo, 3);
        QCOMPARE(d.appointments.at(1).id, a2);
        QCOMPARE(d.appointments.at(1).status, 3);
        QCOMPARE(d.appointments.at(1).patientLastName, QStringLiteral("D'Souza"));
        // A day with no bookings gives an empty list.
        QCOMPARE(store.day(day.addDays(2)).appointments.size(), 0);
    }

    // Patients are read in chunks of ids: every appointment of a busy day still
    // gets its own patient.
    void aBusyDayReadsEveryPatient_data() { addEngineRows(); }
    // Patient ids run downward from 4999 to 3900 while the rows come back in booking order, so a
    // patient matched to the wrong row would show in the name and mobile checks.
    void aBusyDayReadsEveryPatient()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        const qint64 doctor = addEmployee(db, "Zaid", "Karim");
        {
            // One transaction groups the 2200 setup inserts into a single commit.
            Transaction tx(db);
            for (int i = 1; i <= 1100; ++i) {
                addPatient(db, 5000 - i, QStringLiteral("P%1").arg(5000 - i), "Lee", QString::number(i));
                // Slots cycle every 90 rows, so the 1100 appointments reuse the same slots of one
                // doctor.
                addAppointment(db, 5000 - i, doctor, i % 90 + 1, i % 90 + 2, day);
            }
            tx.commit();
        }
        const QList<PlannerAppointment> rows = AppointmentStore(db).appointmentsOf(day);
        QCOMPARE(rows.size(), 1100);
        for (int i = 1; i <= 1100; ++i) {
            const PlannerAppointment& a = rows.at(i - 1);
            QCOMPARE(a.patientFirstName, QStringLiteral("P%1").arg(5000 - i));
            QCOMPARE(a.patientMobile, QString::number(i));
        }
    }

    // A stored appointment of slots [5, 8) of one doctor; the new range asked for.
    void overlapBoundaries_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("refused");
        // Ranges are half-open: touching at 5 or at 8 is allowed. An empty range (from == to) is
        // still refused when its point lies inside the stored booking, e.g. 6..6 against 5..8, but
        // not at its end point 8.
        const struct {
            const char* name;
            int from, to;
            bool refused;
        } cases[] = {
            {"starts where it ends", 8, 10, false},
            {"ends where it starts", 3, 5, false},
            {"before", 1, 4, false},
            {"after", 9, 12, false},
            {"same range", 5, 8, true},
            {"over its start", 4, 6, true},
            {"over its end", 7, 9, true},
            {"inside", 6, 7, true},
            {"around", 2, 12, true},
            {"its first slot alone", 5, 6, true},
            {"its last slot alone", 7, 8, true},
            {"empty range on its slot", 6, 6, true},
            {"empty range where it ends", 8, 8, false},
        };
        // Each case is added once per engine, giving 26 rows named "engine: case".
        for (const char* engine : {"sqlite", "postgresql"}) {
            for (const auto& c : cases)
                QTest::addRow("%s: %s", engine, c.name) << QString::fromLatin1(engine) << c.from << c.to << c.refused;
        }
    }
    void overlapBoundaries()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, refused);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 doctor = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        addAppointment(db, 1, doctor, 5, 8, day);
        // The pure rule and the store must agree: one expectation checks BookingRules::overlap,
        // then store.overlaps, then insert.
        QCOMPARE(BookingRules::overlap(from, to, 5, 8), refused);

        AppointmentStore store(db);
        QCOMPARE(store.overlaps(doctor, day, from, to), refused);
        qint64 id = 0;
        // A refused insert leaves id at 0 and adds no row; a saved one sets id to the new positive
        // key.
        QCOMPARE(store.insert(input(1, doctor, from, to), &id),
            refused ? AppointmentStore::Outcome::Overlaps : AppointmentStore::Outcome::Saved);
        QCOMPARE(appointmentCount(db), refused ? 1 : 2);
        QCOMPARE(id > 0, !refused);
    }

    void overlapCountsEveryStatusOfThatDoctorAndDay_data() { addEngineRows(); }
    void overlapCountsEveryStatusOfThatDoctorAndDay()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        const qint64 amal = addEmployee(db, "Amal", "Haddad");
        addPatient(db, 1, "Mona", "Saleh");
        const qint64 cancelled = addAppointment(db, 1, zaid, 2, 4, day, BookingRules::Cancelled);
        const qint64 invoiced = addAppointment(db, 1, zaid, 6, 7, day, BookingRules::Invoiced);
        AppointmentStore store(db);
        // Status does not matter: the cancelled (2-4) and the invoiced (6-7) appointment both
        // still block their slots.
        QVERIFY(store.overlaps(zaid, day, 3, 5));
        QVERIFY(store.overlaps(zaid, day, 6, 8));
        QVERIFY(!store.overlaps(amal, day, 3, 5));
        QVERIFY(!store.overlaps(zaid, day.addDays(1), 3, 5));
        // The appointment being changed is left out.
        QVERIFY(!store.overlaps(zaid, day, 2, 4, cancelled));
        // Leaving out the invoiced row does not hide the cancelled one, which 2..7 still overlaps.
        QVERIFY(store.overlaps(zaid, day, 2, 7, invoiced));
    }

    // Many appointments at once, in the order given, more than one statement holds; the
    // booking dialog's next save goes on after them.
    void insertManyKeepsOrderAndTheCounter_data() { addEngineRows(); }
    void insertManyKeepsOrderAndTheCounter()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        const qint64 earlier = addAppointment(db, 1, zaid, 1, 2, day.addDays(-9), BookingRules::Invoiced);
        QList<AppointmentInput> rows;
        // 450 rows, ten per day over 45 days; within one day the rows take slots 1-2 up to 10-11
        // in turn, so no two rows of a day overlap.
        for (int i = 0; i < 450; ++i)
            rows << input(1, zaid, 1 + i % 10, 2 + i % 10, day.addDays(i / 10));
        // One row with a different status checks that each row's own status is written.
        rows[7].status = BookingRules::Cancelled;
        const QDate made(2026, 3, 4);
        // made is expected as both the creation and the modification date of every row.
        const QList<qint64> ids = AppointmentStore(db).insertMany(rows, made);
        QCOMPARE(ids.size(), rows.size());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), earlier + 1 + i);
        QSqlQuery q = sql::exec(db,
            "SELECT appId, app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status,"
            " app_date_created, app_date_modified FROM APPOINTMENTS WHERE appId > ? ORDER BY appId",
            {earlier});
        int i = 0;
        while (q.next()) {
            const AppointmentInput& r = rows.at(i);
            QCOMPARE(q.value(0).toLongLong(), ids.at(i));
            QCOMPARE(q.value(2).toLongLong(), r.doctorId);
            QCOMPARE(q.value(3).toLongLong(), r.timeFrom);
            QCOMPARE(q.value(4).toLongLong(), r.timeTo);
            QCOMPARE(q.value(5).toDate(), r.date);
            QCOMPARE(q.value(6).toInt(), r.status);
            QCOMPARE(q.value(7).toDate(), made);
            QCOMPARE(q.value(8).toDate(), made);
            ++i;
        }
        // Catches a query returning fewer rows than inserted, which the loop alone would not.
        QCOMPARE(i, rows.size());
        qint64 next = 0;
        QCOMPARE(AppointmentStore(db).insert(input(1, zaid, 3, 4, day.addDays(-20)), &next),
            AppointmentStore::Outcome::Saved);
        // The single insert after the bulk one takes the next id, so the bulk path leaves the id
        // counter past its last key.
        QCOMPARE(next, ids.last() + 1);
    }

    void updateRewritesTheAppointment_data() { addEngineRows(); }
    void updateRewritesTheAppointment()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        const qint64 amal = addEmployee(db, "Amal", "Haddad");
        addPatient(db, 1, "Mona", "Saleh");
        addPatient(db, 2, "Mona", "Saleh");
        const QDate created = day.addDays(-20);
        const qint64 id = addAppointment(db, 1, zaid, 2, 4, created);
        const qint64 other = addAppointment(db, 1, amal, 5, 6, day);
        AppointmentStore store(db);

        // Unmoved, it passes the overlap check with itself.
        QCOMPARE(store.update(id, input(1, zaid, 2, 4, created, 2), store.find(id)->version),
            AppointmentStore::Outcome::Saved);
        // Each call passes a fresh version, since every save advances it; moving to amal's slots
        // 4-6 collides with other (5-6) and is refused.
        QCOMPARE(store.update(id, input(2, amal, 4, 6, day, 2), store.find(id)->version),
            AppointmentStore::Outcome::Overlaps);
        // 6-8 only touches other's end at slot 6, so it is saved with status 3.
        QCOMPARE(
            store.update(id, input(2, amal, 6, 8, day, 3), store.find(id)->version), AppointmentStore::Outcome::Saved);
        const std::optional<Appointment> a = store.find(id);
        QVERIFY(a);
        QCOMPARE(a->patientId, 2);
        QCOMPARE(a->doctorId, amal);
        QCOMPARE(a->timeFrom, 6);
        QCOMPARE(a->timeTo, 8);
        QCOMPARE(a->date, day);
        QCOMPARE(a->status, 3);
        // update leaves app_date_modified as the fixture wrote it, which equals created here.
        QCOMPARE(sql::scalar(db, "SELECT app_date_modified FROM APPOINTMENTS WHERE appId = ?", {id}).toDate(), created);
        // The other doctor's appointment keeps its status.
        QCOMPARE(store.find(other)->status, 1);

        sql::exec(db, "DELETE FROM APPOINTMENTS WHERE appId = ?", {id});
        // Updating a row that no longer exists throws DbError instead of returning an outcome, and
        // no row comes back.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id, input(1, zaid, 2, 4), 1));
        QVERIFY(!store.find(id));
    }

    // Whatever status a change chooses, an invoiced appointment stays invoiced (4),
    // so it is never offered for a second invoice; any other takes the status chosen.
    void anInvoicedAppointmentStaysInvoiced_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("kept");
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Each chosen status is paired with both stored statuses, giving six rows per engine.
            for (const int chosen : {BookingRules::Booked, BookingRules::Waiting, BookingRules::Cancelled}) {
                QTest::addRow("%s/invoiced, %d chosen", qPrintable(engine), chosen)
                    << engine << int(BookingRules::Invoiced) << chosen << int(BookingRules::Invoiced);
                QTest::addRow("%s/booked, %d chosen", qPrintable(engine), chosen)
                    << engine << int(BookingRules::Booked) << chosen << chosen;
            }
        }
    }
    void anInvoicedAppointmentStaysInvoiced()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, stored);
        QFETCH(int, chosen);
        QFETCH(int, kept);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        const qint64 id = addAppointment(db, 1, zaid, 4, 5, day, stored);
        AppointmentStore store(db);
        QCOMPARE(store.update(id, input(1, zaid, 6, 7, day, chosen), store.find(id)->version),
            AppointmentStore::Outcome::Saved);
        QCOMPARE(store.find(id)->status, kept);
        QCOMPARE(store.find(id)->timeFrom, 6); // the rest of the change is written
    }

    // Two workstations open the same appointment. Whatever the first one wrote (a move, a
    // cancellation, an invoice), the second one's Edit from the old version is refused and
    // writes nothing; read again, it goes through.
    void anEditFromAnOldVersionIsRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("firstFrom");
        QTest::addColumn<int>("firstStatus");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::addRow("%s/read-read-write-write", qPrintable(engine)) << engine << 8 << int(BookingRules::Booked);
            QTest::addRow("%s/cancelled, then moved", qPrintable(engine))
                << engine << 4 << int(BookingRules::Cancelled);
            QTest::addRow("%s/invoiced, then moved", qPrintable(engine)) << engine << 4 << int(BookingRules::Invoiced);
        }
    }
    void anEditFromAnOldVersionIsRefused()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, firstFrom);
        QFETCH(int, firstStatus);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        const qint64 id = addAppointment(db, 1, zaid, 4, 5, day);
        AppointmentStore here(db);
        // mine keeps the version read before the other connection writes.
        const Appointment mine = *here.find(id);
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            AppointmentStore there(other);
            const Appointment theirs = *there.find(id);
            QCOMPARE(theirs.version, mine.version);
            // This raw UPDATE goes around the store, yet the checks below expect the version to
            // have advanced by one all the same.
            if (firstStatus == BookingRules::Invoiced)
                sql::exec(other, "UPDATE APPOINTMENTS SET app_status = 4 WHERE appId = ?", {id});
            else
                QCOMPARE(there.update(id, input(1, zaid, firstFrom, firstFrom + 1, day, firstStatus), theirs.version),
                    AppointmentStore::Outcome::Saved);
        }
        // Closed only after its QSqlDatabase handle has left scope at the brace above, so no copy
        // of the connection is still in use.
        Database::close("other_workstation");
        // The stale version is refused with ChangedElsewhere and none of this edit is written.
        QCOMPARE(here.update(id, input(1, zaid, 10, 11, day, BookingRules::Waiting), mine.version),
            AppointmentStore::Outcome::ChangedElsewhere);
        const Appointment now = *here.find(id);
        QCOMPARE(now.timeFrom, firstFrom);
        QCOMPARE(now.status, firstStatus);
        // Exactly one bump from the other workstation's single write.
        QCOMPARE(now.version, mine.version + 1);
        // With the version just read, the same edit is saved and the version advances once more.
        QCOMPARE(here.update(id, input(1, zaid, 10, 11, day, BookingRules::Waiting), now.version),
            AppointmentStore::Outcome::Saved);
        QCOMPARE(here.find(id)->timeFrom, 10);
        QCOMPARE(here.find(id)->version, now.version + 1);
    }

    void listsActiveEmployeesByName_data() { addEngineRows(); }
    void listsActiveEmployeesByName()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addEmployee(db, "Zaid", "Karim");
        addEmployee(db, "Nurse", "Joy", 0, "SA");
        addEmployee(db, "Gone", "Away", 2, "D", 0);
        QStringList names;
        for (const ListEntry& e : AppointmentStore(db).activeEmployees())
            names << e.name;
        // The administrator entry is not added here, so it comes with the fresh database; the
        // inactive employee drops out, the non-doctor stays, and names read "first last" in sorted
        // order.
        QCOMPARE(names, QStringList({"Clinic Administrator", "Nurse Joy", "Zaid Karim"}));
    }

    // Two workstations book the same doctor and slot at the same moment.
    void concurrentBookingGivesOneAppointment_data() { addEngineRows(); }
    void concurrentBookingGivesOneAppointment()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 40);
        const qint64 doctor = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        addPatient(db, 2, "Ravi", "Menon");
        for (int round = 0; round < 8; ++round) {
            // Each round uses its own block of four slots, so rounds never collide: a takes [from,
            // from+2) and b [from+1, from+3), overlapping only on slot from+1.
            const int from = 1 + 4 * round;
            QSemaphore start;
            Workstation a(t.url(), input(1, doctor, from, from + 2), &start);
            Workstation b(t.url(), input(2, doctor, from + 1, from + 3), &start);
            a.start();
            b.start();
            // Both threads are started; two permits let both pass acquire together.
            start.release(2);
            QVERIFY(a.wait(30000));
            QVERIFY(b.wait(30000));
            QVERIFY2(a.outcome != 2 && b.outcome != 2, qPrintable(a.error + b.error));
            // With errors ruled out above, outcomes of 0 and 1 sum to 1 only when exactly one
            // booking was saved.
            QCOMPARE(a.outcome + b.outcome, 1); // one saved, one refused
        }
        // Eight rounds, one winner each.
        QCOMPARE(appointmentCount(db), 8);
    }

    // While one workstation's booking is not yet committed, another waits for it
    // and then sees it, instead of checking against the old rows.
    void bookingWaitsForTheOtherWorkstation_data() { addEngineRows(); }
    void bookingWaitsForTheOtherWorkstation()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 12);
        const qint64 doctor = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh");
        addPatient(db, 2, "Ravi", "Menon");

        // other asks for 3-5, which overlaps this workstation's 4-6 on slot 4.
        Workstation other(t.url(), input(2, doctor, 3, 5));
        {
            Transaction outer(db); // holds this workstation's booking open
            QCOMPARE(AppointmentStore(db).insert(input(1, doctor, 4, 6)), AppointmentStore::Outcome::Saved);
            other.start();
            // After 700 ms the other thread must still be inside its insert with outcome -1, held
            // up by this connection's uncommitted row.
            QVERIFY(!other.wait(700));
            QCOMPARE(other.outcome.load(), -1);
            // Once committed, the other booking can go on, and it must see the new row and refuse.
            outer.commit();
        }
        QVERIFY(other.wait(30000));
        QVERIFY2(other.outcome != 2, qPrintable(other.error));
        QCOMPARE(other.outcome.load(), 1);
        // Only the committed booking exists.
        QCOMPARE(appointmentCount(db), 1);
    }
};

// No widgets are needed, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TestAppointmentStore)
#include "tst_appointmentstore.moc"

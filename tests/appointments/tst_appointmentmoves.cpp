/*
 * Checks that AppointmentMover moves one stored appointment to a new doctor, day or slot range on
 * both SQLite and PostgreSQL, and that PlannerDrag turns a drag on a PlannerLayout grid into a
 * Placement. Each database test seeds the same small clinic through Clinic, snapshots the
 * appointment with row() and its row_version with version(), then calls move with that version. A
 * refusal must leave the snapshot unchanged and be explained by refusalText. Undo moves back to
 * Outcome::before under the version the move left. Parallel stations race for one slot. The drag
 * tests build an in-memory layout through layoutOf and appointment() and never touch a database.
 */
#include "AppointmentFixture.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include "appointments/AppointmentMover.h"
#include "appointments/BookingRules.h"
#include "appointments/PlannerDrag.h"
#include "appointments/PlannerLayout.h"
#include "data/Sql.h"

#include <QSqlQuery>
#include <QTest>
#include <atomic>

using namespace halvern;
using namespace halvern::test;

namespace {

// The one day every Clinic row, placement and layout is built around; the next-day cases reach
// their day through addDays.
const QDate day(2026, 3, 14);

// Zaid: Mona 2-4 (booked), Ravi 5-6 (cancelled). Amal: Sara 1-2 (invoiced).
// The next day Zaid has Mona again at 1-2.
struct Clinic {
    explicit Clinic(const QSqlDatabase& db)
    {
        // Eight slots, so placements reaching slot 8, like the 6-8 cases below, fit the day.
        addSlots(db, 8);
        zaid = addEmployee(db, "Zaid", "Karim");
        amal = addEmployee(db, "Amal", "Haddad");
        addPatient(db, 1, "Mona", "Saleh");
        addPatient(db, 2, "Ravi", "D'Souza");
        addPatient(db, 3, "Sara", "Nasser");
        // Mona's 2-4 is the appointment most cases move; a successful move must report exactly
        // this as Outcome::before.
        mona = addAppointment(db, 1, zaid, 2, 4, day, BookingRules::Booked);
        // Cancelled, yet the "onto a cancelled one" case expects it to block a move: the mover
        // counts cancelled appointments as in the way.
        ravi = addAppointment(db, 2, zaid, 5, 6, day, BookingRules::Cancelled);
        sara = addAppointment(db, 3, amal, 1, 2, day, BookingRules::Invoiced);
        // No id is kept; "next day, taken" collides with this row and must name "Mona Saleh", the
        // patient being moved.
        addAppointment(db, 1, zaid, 1, 2, day.addDays(1));
    }
    // Ids assigned by the constructor; zero only until it has run.
    qint64 zaid = 0, amal = 0, mona = 0, ravi = 0, sara = 0;
};

// Everything stored of one appointment, to see that a refusal changed nothing.
QVariantList row(const QSqlDatabase& db, qint64 id)
{
    // Columns come back in this order: 0 patient, 1 doctor, 2 from, 3 to, 4 date, 5 status, 6
    // created, 7 modified, 8 row_version. The tests index into the list by these positions.
    QSqlQuery q = sql::exec(db,
        "SELECT app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status, app_date_created,"
        " app_date_modified, row_version FROM APPOINTMENTS WHERE appId = ?",
        {id});
    QVariantList values;
    // A missing row yields an empty list, so after a deletion the comparisons fail instead of
    // reading stale values.
    if (q.next()) {
        for (int i = 0; i < 9; ++i)
            values << q.value(i).toString();
    }
    return values;
}

// The version the planner would have drawn; move() is given it as the state its caller last saw.
qint64 version(const QSqlDatabase& db, qint64 id)
{
    return sql::scalar(db, "SELECT row_version FROM APPOINTMENTS WHERE appId = ?", {id}).toLongLong();
}

// Slots 1..n and one doctor per id, for the grid's arithmetic.
PlannerLayout layoutOf(int slots, const QList<qint64>& doctors, const QList<PlannerAppointment>& appointments)
{
    // Slot i sits on grid row i and carries id i, and each doctor id is its own column, so row,
    // slot id and column numbers in the drag cases can be read directly.
    PlannerDayData d;
    d.date = day;
    for (int i = 1; i <= slots; ++i)
        d.slots.append({i, QStringLiteral("s%1").arg(i)});
    for (qint64 id : doctors)
        d.doctors.append({id, QStringLiteral("D%1").arg(id), {}, {}, 0});
    d.appointments = appointments;
    return PlannerLayout(d);
}

PlannerAppointment appointment(qint64 id, qint64 doctor, qint64 from, qint64 to)
{
    PlannerAppointment a;
    a.id = id;
    a.doctorId = doctor;
    a.timeFrom = from;
    a.timeTo = to;
    // Always Booked, so each appointment passed in is drawn on the grid.
    a.status = BookingRules::Booked;
    return a;
}

} // namespace

class TestAppointmentMoves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case runs once per engine, named "engine:case". Ranges behave as half-open: Mona's 3-5
    // ends where Ravi's 5-6 starts and lands, while 4-6 overlaps 5-6 and is refused.
    void moves_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("moved"); // mona or sara
        QTest::addColumn<bool>("toAmal");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("inTheWay");
        // Results are stored as ints so the table can hold them without registering the enum.
        const int moved = int(AppointmentMover::Result::Moved);
        const int way = int(AppointmentMover::Result::InTheWay);
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            // Prefixes the engine to the row name and fills the first column, so each case line
            // below lists only the columns after it.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1String(name))) << engine;
            };
            row("free later slots") << "mona" << false << 0 << 6 << 8 << moved << "";
            row("ending where the cancelled one starts") << "mona" << false << 0 << 3 << 5 << moved << "";
            // 2-5 overlaps Mona's own 2-4; an appointment is never in its own way.
            row("over its own slots, longer") << "mona" << false << 0 << 2 << 5 << moved << "";
            row("onto a cancelled one") << "mona" << false << 0 << 4 << 6 << way << "Ravi D'Souza";
            row("other doctor, free") << "mona" << true << 0 << 2 << 4 << moved << "";
            // Amal's Sara holds 1-2, so 1-3 overlaps it and Sara is named.
            row("other doctor, taken") << "mona" << true << 0 << 1 << 3 << way << "Sara Nasser";
            row("next day, free") << "mona" << false << 1 << 3 << 5 << moved << "";
            row("next day, taken") << "mona" << false << 1 << 1 << 2 << way << "Mona Saleh";
            // Sara is invoiced, and that refuses the move even to free slots 5-6.
            row("invoiced") << "sara" << true << 0 << 5 << 6 << int(AppointmentMover::Result::Invoiced) << "";
            // from equal to to covers no slot, so the placement is Invalid and nobody is named.
            row("no slots") << "mona" << false << 0 << 4 << 4 << int(AppointmentMover::Result::Invalid) << "";
        }
    }
    // The record count must not change either way: a move rewrites the row in place and never
    // inserts or deletes one.
    void moves()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, moved);
        QFETCH(bool, toAmal);
        QFETCH(int, dayOffset);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, result);
        QFETCH(QString, inTheWay);
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        // Only the Invoiced case moves Sara, so every Moved case moves Mona and the fixed `before`
        // check at the end holds.
        const qint64 id = moved == "mona" ? c.mona : c.sara;
        const QVariantList stored = row(db, id);
        const int count = appointmentCount(db);
        // Placement fields in order: doctor, date, first slot, end slot.
        const Placement target {toAmal ? c.amal : c.zaid, day.addDays(dayOffset), from, to};

        AppointmentMover mover(db);
        const AppointmentMover::Outcome out = mover.move(id, version(db, id), target);
        QCOMPARE(int(out.result), result);
        QCOMPARE(appointmentCount(db), count);
        if (out.result != AppointmentMover::Result::Moved) {
            // A refusal leaves every stored column, version included, as it was. The name is empty
            // for Invalid and Invoiced, which have nobody in the way.
            QCOMPARE(row(db, id), stored);
            QCOMPARE(out.inTheWay.patientName, inTheWay);
            QVERIFY(!AppointmentMover::refusalText(out).isEmpty());
            return;
        }
        // The same record, in its new place: patient, status and creation date kept.
        QVERIFY(AppointmentMover::refusalText(out).isEmpty());
        const QVariantList now = row(db, id);
        QCOMPARE(now.at(0), stored.at(0));
        QCOMPARE(now.at(5), stored.at(5));
        QCOMPARE(now.at(6), stored.at(6));
        QCOMPARE(now.at(1).toLongLong(), target.doctorId);
        QCOMPARE(now.at(2).toLongLong(), target.timeFrom);
        QCOMPARE(now.at(3).toLongLong(), target.timeTo);
        // Only the first ten characters are compared, so a time part an engine may add to the date
        // is ignored.
        QCOMPARE(QDate::fromString(now.at(4).toString().left(10), Qt::ISODate), target.date);
        QCOMPARE(out.newVersion, version(db, id));
        // The version must grow, so a planner still holding the old one is stopped.
        QVERIFY(out.newVersion > stored.at(8).toLongLong());
        QCOMPARE(out.before, (Placement {c.zaid, day, 2, 4}));
    }

    // The refusal names who is in the way and when, with the clinic's own times.
    void aRefusalNamesTheAppointmentInTheWay()
    {
        // SQLite only: the text is compared word for word, times included, so one engine is
        // enough.
        TestDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        const AppointmentMover::Outcome out
            = AppointmentMover(db).move(c.mona, version(db, c.mona), {c.zaid, day, 4, 6});
        // 4-6 overlaps Ravi's cancelled 5-6, so he is the one named in the text.
        QCOMPARE(out.inTheWay.id, c.ravi);
        QCOMPARE(AppointmentMover::refusalText(out),
            QStringLiteral("The doctor already have an appointment at this time!!!\n"
                           "In the way: Ravi D'Souza, 10:00 to 10:15."));
    }

    // Undo is a move back naming the version the move left; it lands only while
    // nobody else changed the appointment or took its old place.
    void undoPutsItBack_data() { addEngineRows(); }
    // After the move out and the move back, columns 0 to 6 match the original; only modified (7)
    // and row_version (8) may differ.
    void undoPutsItBack()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        const QVariantList stored = row(db, c.mona);
        AppointmentMover mover(db);
        // Amal is free at 3-5, since Sara ends at 2.
        const auto there = mover.move(c.mona, version(db, c.mona), {c.amal, day, 3, 5});
        QCOMPARE(there.result, AppointmentMover::Result::Moved);
        const auto back = mover.move(c.mona, there.newVersion, there.before);
        QCOMPARE(back.result, AppointmentMover::Result::Moved);
        const QVariantList now = row(db, c.mona);
        for (int i : {0, 1, 2, 3, 4, 5, 6})
            QCOMPARE(now.at(i), stored.at(i));

        // Moved again; meanwhile its old place was booked: the undo is refused.
        const auto again = mover.move(c.mona, back.newVersion, {c.zaid, day, 6, 8});
        QCOMPARE(again.result, AppointmentMover::Result::Moved);
        // A new booking at Zaid 3-4 overlaps the 2-4 the undo would return to.
        addAppointment(db, 2, c.zaid, 3, 4, day);
        const auto refused = mover.move(c.mona, again.newVersion, again.before);
        QCOMPARE(refused.result, AppointmentMover::Result::InTheWay);
        // The refused undo leaves Mona at 6, where the second move put her.
        QCOMPARE(row(db, c.mona).at(2).toLongLong(), 6);
    }

    // A move names the version the planner drew: a change made elsewhere since then,
    // or a removal, is never overwritten.
    void aChangeElsewhereStopsTheMove_data() { addEngineRows(); }
    void aChangeElsewhereStopsTheMove()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        // Captured before the change below, as a planner would have drawn it.
        const qint64 drawn = version(db, c.mona);
        // A change made straight in SQL, outside the mover, standing for another workstation's
        // edit.
        sql::exec(db, "UPDATE APPOINTMENTS SET app_status = ? WHERE appId = ?", {BookingRules::Waiting, c.mona});
        const QVariantList changed = row(db, c.mona);
        AppointmentMover mover(db);
        // The move must report ChangedElsewhere and leave the row exactly as the other change left
        // it.
        QCOMPARE(mover.move(c.mona, drawn, {c.zaid, day, 6, 8}).result, AppointmentMover::Result::ChangedElsewhere);
        QCOMPARE(row(db, c.mona), changed);
        sql::exec(db, "DELETE FROM APPOINTMENTS WHERE appId = ?", {c.mona});
        QCOMPARE(mover.move(c.mona, drawn, {c.zaid, day, 6, 8}).result, AppointmentMover::Result::Gone);
        // The clinic holds four appointments; with Mona deleted three remain, so the refused move
        // recreated nothing.
        QCOMPARE(appointmentCount(db), 3);
    }

    // A placement without a doctor, a day or a slot range is refused before anything is read.
    void anIncompletePlacementMovesNothing_data()
    {
        // Each case leaves out one part; "end not after start" shows that an empty 6-6 range
        // counts as incomplete.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("noDoctor");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1String(name))) << engine;
            };
            row("no doctor") << true << day << 6 << 8;
            row("no day") << false << QDate() << 6 << 8;
            row("no first slot") << false << day << 0 << 8;
            row("end not after start") << false << day << 6 << 6;
        }
    }
    void anIncompletePlacementMovesNothing()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, noDoctor);
        QFETCH(QDate, date);
        QFETCH(int, from);
        QFETCH(int, to);
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        const QVariantList before = row(db, c.mona);
        const AppointmentMover::Outcome out
            = AppointmentMover(db).move(c.mona, version(db, c.mona), {noDoctor ? 0 : c.amal, date, from, to});
        QCOMPARE(out.result, AppointmentMover::Result::Invalid);
        QCOMPARE(row(db, c.mona), before);
    }

    // Four workstations drop four appointments into one free slot of one doctor at once:
    // the check and the write of each move wait for the others', so exactly one lands.
    void dropsAtOnceIntoOneSlot_data() { addEngineRows(); }
    // Every round uses its own day, ten or more days after `day`, so earlier rounds' winners and
    // the clinic's rows never hold the contested slot. Eight rounds give the race more chances to
    // show.
    void dropsAtOnceIntoOneSlot()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        const Clinic c(db);
        const QList<qint64> doctors {
            c.zaid, c.amal, addEmployee(db, "Omar", "Nasser"), addEmployee(db, "Lina", "Aziz")};
        for (int round = 0; round < 8; ++round) {
            const QDate date = day.addDays(10 + round);
            QList<qint64> moving;
            for (qint64 doctor : doctors)
                moving << addAppointment(db, 1, doctor, 1, 2, date);
            // Atomic because the station callbacks may increment it at the same time.
            std::atomic<int> landed {0};
            const QStringList errors = runAsWorkstations(t, 4, [&](const QSqlDatabase& station, int s) {
                const AppointmentMover::Outcome out
                    = AppointmentMover(station).move(moving.at(s), 1, {c.zaid, date, 5, 6});
                if (out.result == AppointmentMover::Result::Moved)
                    ++landed;
            });
            // Any error a station reports fails the round, with all errors joined in the message.
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QCOMPARE(landed.load(), 1);
            // Besides the counter, the table itself must hold exactly one appointment starting at
            // slot 5 for Zaid that day.
            QCOMPARE(
                sql::scalar(db,
                    "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_doctor = ? AND app_date = ? AND app_time_from = 5",
                    {c.zaid, date})
                    .toInt(),
                1);
        }
    }

    // Where a drop puts an appointment in a day of 8 slots and doctors 10 and 20;
    // appointment 1 stands at 3-5 with doctor 10 (grid rows 3 and 4, column 1).
    void dropPlacement_data()
    {
        // The grabbed row's offset inside the appointment is kept. Grabbing row 4 (second row) and
        // dropping on row 2 gives a start of 1 and keeps the length of 2, so 1-3.
        QTest::addColumn<int>("grabRow");
        QTest::addColumn<int>("dropRow");
        QTest::addColumn<int>("dropColumn");
        QTest::addColumn<bool>("lands");
        QTest::addColumn<qint64>("doctor");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("by its first row, down") << 3 << 5 << 1 << true << qint64(10) << qint64(5) << qint64(7);
        QTest::newRow("by its second row, up") << 4 << 2 << 1 << true << qint64(10) << qint64(1) << qint64(3);
        QTest::newRow("other doctor, same time") << 3 << 3 << 2 << true << qint64(20) << qint64(3) << qint64(5);
        // Start 6 with length 2 ends at 8, the last slot, and is allowed.
        QTest::newRow("ending on the last slot") << 3 << 6 << 2 << true << qint64(20) << qint64(6) << qint64(8);
        // Start 7 would end at 9, past the eight slots, so there is no placement.
        QTest::newRow("past the end of the day") << 3 << 7 << 1 << false << qint64(0) << qint64(0) << qint64(0);
        // Grabbed by its second row and dropped on row 1, the start would be row 0, the header.
        QTest::newRow("above the first slot") << 4 << 1 << 1 << false << qint64(0) << qint64(0) << qint64(0);
        // Column 0 is the time column, not a doctor.
        QTest::newRow("on the time column") << 3 << 5 << 0 << false << qint64(0) << qint64(0) << qint64(0);
    }
    void dropPlacement()
    {
        QFETCH(int, grabRow);
        QFETCH(int, dropRow);
        QFETCH(int, dropColumn);
        QFETCH(bool, lands);
        const PlannerLayout layout = layoutOf(8, {10, 20}, {appointment(1, 10, 3, 5)});
        // Arguments: layout, appointment id, grabbed row, drop row, drop column.
        const std::optional<Placement> p = PlannerDrag::dropped(layout, 1, grabRow, dropRow, dropColumn);
        QCOMPARE(p.has_value(), lands);
        if (!lands)
            return;
        // The expected values come straight from the current data row by column name.
        QTEST(p->doctorId, "doctor");
        QTEST(p->timeFrom, "from");
        QTEST(p->timeTo, "to");
        QCOMPARE(p->date, day);
    }

    // The bottom edge dragged to a row: the appointment ends after that row.
    void stretchPlacement_data()
    {
        // The end is the slot after the row the edge stops on: row 6 gives 7. Row 1 lies above the
        // start at 3, so the appointment keeps one slot, 3-4. Row 8, the last, gives 8.
        QTest::addColumn<int>("endRow");
        QTest::addColumn<qint64>("to");
        QTest::newRow("two rows longer") << 6 << qint64(7);
        QTest::newRow("one row shorter") << 3 << qint64(4);
        QTest::newRow("above its start keeps one slot") << 1 << qint64(4);
        QTest::newRow("the last row ends there") << 8 << qint64(8);
    }
    void stretchPlacement()
    {
        QFETCH(int, endRow);
        const PlannerLayout layout = layoutOf(8, {10, 20}, {appointment(1, 10, 3, 5)});
        const std::optional<Placement> p = PlannerDrag::stretched(layout, 1, endRow);
        QVERIFY(p);
        // Stretching changes only the end, so doctor and start stay put.
        QCOMPARE(p->doctorId, qint64(10));
        QCOMPARE(p->timeFrom, qint64(3));
        QTEST(p->timeTo, "to");
        QVERIFY(!PlannerDrag::stretched(layout, 2, endRow)); // no such appointment
    }
};

QTEST_GUILESS_MAIN(TestAppointmentMoves)
#include "tst_appointmentmoves.moc"

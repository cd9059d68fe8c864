/*
 * Tests the list of the next working day's appointments: DayListStore's choice of day and its
 * ordered rows, and TomorrowScreen's live grid, printing, export and rights check. Fixture helpers
 * seed slots, doctors, patients and appointments. The store cases read its results directly, and
 * the screen cases drive widgets by object name. The live case plays another workstation through a
 * second named connection and waits for the change feed to reload the grid.
 */
#include "AppointmentFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "appointments/DayListStore.h"
#include "appointments/TomorrowScreen.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "ui/widgets/RecordGrid.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// Thursday 12 March 2026; nextWorkingDay offsets count from it, so +2 and +3 are the weekend.
const QDate thursday(2026, 3, 12);

} // namespace

class TestTomorrowScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A ChangeFeed default interval of 50 lets the live reloads land within the 2000 ms waits.
    void initTestCase() { ChangeFeed::setDefaultInterval(50); }

    // Another workstation books onto the day shown, cancels one of its visits and renames a
    // patient listed: the list follows within 2 s, the chosen row and the scroll stay, and a
    // booking of another day reads nothing again.
    void anotherWorkstationsChangesShowLive_data() { addEngineRows(); }
    void anotherWorkstationsChangesShowLive()
    {
        HALVERN_FRESH_DB(t);
        ScreenFixture f(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 40);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        addPatient(db, 2, "Ravi", "Menon", "0502222222");
        // Nothing is booked tomorrow, so the next working day, which the screen opens on, is two
        // days ahead.
        const QDate day = QDate::currentDate().addDays(2);
        QList<qint64> ids;
        // Slots 1, 3, …, 35 give 18 appointments, the first for Ravi and the rest for Mona.
        for (int slot = 1; slot <= 36; slot += 2)
            ids << addAppointment(db, slot == 1 ? 2 : 1, zaid, slot, slot + 1, day, 1);
        TomorrowScreen screen(f.ctx);
        // A 400 px high window cannot fit 18 rows, so the scroll bar has a range and its position
        // can be checked after the reloads.
        screen.resize(900, 400);
        screen.show();
        QCOMPARE(screen.shownDay(), day);
        auto* grid = child<RecordGrid>(&screen, "grd_tomorrow");
        QCOMPARE(grid->rowCount(), ids.size());
        grid->chooseKey(ids.at(10));
        auto* bar = grid->table()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        int resets = 0;
        // Counts model resets, so the booking on another day can be shown to cause none.
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        qint64 late = 0;
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            addAppointment(other, 2, zaid, 39, 40, day.addDays(1), 1); // another day
            // Half a second with no reset shows that a change outside the shown day reads nothing
            // again.
            QTest::qWait(500);
            QCOMPARE(resets, 0);
            // Slots 38 to 39 on the shown day, one row more.
            late = addAppointment(other, 2, zaid, 38, 39, day, 1);
            // Status 3 cancels ids[3], which must then drop out of the list.
            sql::exec(other, "UPDATE APPOINTMENTS SET app_status = 3 WHERE appId = ?", {ids.at(3)});
            // Renaming patient 2 must reach ids[0], his only appointment, in column 3.
            sql::exec(other, "UPDATE PATIENT_DETAILS SET patient_lastname = 'Menon-Rao' WHERE patientId = 2");
        }
        Database::close("other_workstation");
        QTRY_VERIFY_WITH_TIMEOUT(grid->rowOfKey(late) >= 0, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->rowOfKey(ids.at(3)) < 0, 2000);
        QCOMPARE(grid->rowCount(), ids.size()); // one more, one cancelled
        QTRY_COMPARE_WITH_TIMEOUT(grid->cell(grid->rowOfKey(ids.at(0)), 3), QStringLiteral("Ravi Menon-Rao"), 2000);
        // After the reloads the chosen row, the scroll position and the day are unchanged.
        QCOMPARE(grid->currentKey().toLongLong(), ids.at(10));
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(screen.shownDay(), day);
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // The next working day is the first of the next seven with an appointment that
    // is not cancelled; without any, the day after.
    void nextWorkingDay_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("booked"); // days after Thursday
        QTest::addColumn<QList<int>>("cancelled");
        QTest::addColumn<int>("expected");
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1String(name))) << engine;
            };
            // Each row gives booked and cancelled day offsets and the expected offset. Weekend
            // days count only when booked, a cancelled Saturday is skipped, and Thursday itself is
            // never chosen. With nothing in days 1 to 7, the answer is Friday, offset 1.
            row("booked tomorrow") << QList<int> {1, 4} << QList<int> {} << 1;
            row("weekend without bookings") << QList<int> {4, 5} << QList<int> {} << 4;
            row("only cancelled on Saturday") << QList<int> {4} << QList<int> {2} << 4;
            row("today does not count") << QList<int> {0, 3} << QList<int> {} << 3;
            row("nothing within a week") << QList<int> {8, 9} << QList<int> {} << 1;
        }
    }
    void nextWorkingDay()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QList<int>, booked);
        QFETCH(QList<int>, cancelled);
        QFETCH(int, expected);
        const qint64 doctor = addEmployee(t.db(), "Zaid", "Karim");
        addPatient(t.db(), 1, "Mona", "Saleh");
        for (int d : booked)
            addAppointment(t.db(), 1, doctor, 1, 2, thursday.addDays(d), 1);
        for (int d : cancelled)
            addAppointment(t.db(), 1, doctor, 1, 2, thursday.addDays(d), 3);
        QCOMPARE(DayListStore(t.db()).nextWorkingDay(thursday), thursday.addDays(expected));
    }

    // Doctor by doctor (by name), each in time order, cancelled ones left out,
    // with the mobile number to call.
    void theDayListsEveryoneToCall_data() { addEngineRows(); }
    void theDayListsEveryoneToCall()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 8);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        const qint64 amal = addEmployee(db, "Amal", "Haddad");
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        addPatient(db, 2, "Ravi", "Menon", "0502222222");
        const QDate day = thursday.addDays(1);
        // Statuses 1, 5 and 2 all stay in the list; only the status 3 one is left out.
        addAppointment(db, 1, zaid, 5, 6, day, 1);
        addAppointment(db, 2, zaid, 2, 3, day, 5);
        addAppointment(db, 2, amal, 7, 8, day, 2);
        addAppointment(db, 1, amal, 1, 2, day, 3); // cancelled
        addAppointment(db, 1, amal, 1, 2, thursday, 1); // another day
        // The expected times imply that slots start at 9:00 and are 15 minutes apart, with the to
        // time being the start of timeTo: slots 7 to 8 read 10:30 to 10:45. Amal Haddad sorts
        // before Zaid Karim, and Zaid's slot 2 comes before his slot 5 even though it was added
        // later.
        const QList<DayListRow> rows = DayListStore(db).appointmentsOf(day);
        QStringList seen;
        for (const DayListRow& r : rows)
            seen << QStringList {r.doctor, r.from, r.to, r.patient, r.mobile, QString::number(r.status)}.join(u'|');
        QCOMPARE(seen,
            (QStringList {"Amal Haddad|10:30|10:45|Ravi Menon|0502222222|2",
                "Zaid Karim|9:15|9:30|Ravi Menon|0502222222|5", "Zaid Karim|10:00|10:15|Mona Saleh|0501111111|1"}));
    }

    // The screen opens on the next working day; another day can be shown; Print
    // hands that day to the report; the list exports with the mobile numbers.
    void theScreenShowsPrintsAndExports()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        const QSqlDatabase db = t.db();
        addSlots(db, 8);
        const qint64 zaid = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        const QDate today = QDate::currentDate();
        // Tomorrow is empty and +2 is within seven days, so +2 is the day shown; +12 is reached
        // only by choosing it.
        addAppointment(db, 1, zaid, 1, 2, today.addDays(2), 1);
        addAppointment(db, 1, zaid, 3, 4, today.addDays(12), 1);
        TomorrowScreen screen(f.ctx);
        QCOMPARE(screen.objectName(), QStringLiteral("frm_tomorrow"));
        QCOMPARE(screen.shownDay(), today.addDays(2));
        auto* grid = child<RecordGrid>(&screen, "grd_tomorrow");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->cell(0, 4), QStringLiteral("0501111111"));

        QTest::mouseClick(child<QPushButton>(&screen, "cmd_print"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.reports.requests.first().templateName, QStringLiteral("CRT_TOMORROW.rpt"));
        const QDate d = today.addDays(2);
        QCOMPARE(f.reports.requests.first().selection,
            QStringLiteral("{APPOINTMENTS.app_date}=date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day()));

        child<QDateEdit>(&screen, "dt_day")->setDate(today.addDays(12));
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_show"), Qt::LeftButton);
        QCOMPARE(screen.shownDay(), today.addDays(12));
        // Slot 3 starts at 9:30, shown in column 1 of the only row.
        QCOMPARE(grid->cell(0, 1), QStringLiteral("9:30"));

        QTemporaryDir dir;
        // exportTo returns the number of rows written, here the single appointment.
        QCOMPARE(grid->exportTo(dir.filePath("day.csv"), ExportFormat::Csv), qint64(1));
        QFile csv(dir.filePath("day.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().contains("0501111111"));

        // Without the reports right nothing is printed.
        f.ctx.globals().rightsString = QStringLiteral("1111110");
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_print"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("You are not authorised to open this module"));
        // It is the only message of the test, so the earlier steps raised none.
        QVERIFY(f.messenger.texts().size() == 1);
    }
};

QTEST_MAIN(TestTomorrowScreen)
#include "tst_tomorrowscreen.moc"

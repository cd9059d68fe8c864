/*
 * Tests the recall workflow against a fresh database per engine: RecallStore's status rules and
 * version-checked writes, the RecallDialog reached from the booking dialog, and the live,
 * printable RecallsScreen. Fixture helpers seed the data. The tests then either drive the store
 * directly and read the RECALLS table back with sql::scalar, or click widgets found by object name
 * and compare grid cells. Live-update cases open a second named connection to the same database to
 * play another workstation. ScreenFixture records messages and report requests, so the tests read
 * those back too.
 */
#include "AppointmentFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "appointments/AppointmentDialog.h"
#include "appointments/AppointmentStore.h"
#include "appointments/RecallsScreen.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "patients/RecallDialog.h"
#include "patients/RecallStore.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace halvern;
using namespace halvern::test;

namespace {

// Fixed reference day for tests that pass a date into the store, so months such as June 2026 can
// be checked exactly.
const QDate today(2026, 3, 14);

// Reads a recall's stored status straight from the table, bypassing RecallStore; callers compare
// it with RecallStore's enum values cast to int.
int statusOf(const QSqlDatabase& db, qint64 recall)
{
    return sql::scalar(db, "SELECT recall_status FROM RECALLS WHERE recallId = ?", {recall}).toInt();
}

// Current row_version of a recall. The versioned writes take it as the version the caller last
// saw, and a mismatch yields ChangedElsewhere.
qint64 versionOf(const QSqlDatabase& db, qint64 recall)
{
    return sql::scalar(db, "SELECT row_version FROM RECALLS WHERE recallId = ?", {recall}).toLongLong();
}

// Runs `fill` on the modal dialog that `open` brings up, once it shows.
template <class Dialog> void onModal(std::function<void(Dialog*)> fill)
{
    // A zero-delay timer fires once the event loop runs again, which is inside the modal loop of
    // the dialog that the next click opens. So onModal must be called before that click.
    QTimer::singleShot(0, [fill] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        fill(d);
        // If fill left the dialog open, rejecting it ends its modal loop, so the opening click
        // returns and the test goes on.
        if (d->isVisible())
            d->reject();
    });
}

} // namespace

class TestRecalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test; a ChangeFeed default interval of 50 keeps the live reloads well
    // inside the 2000 ms waits below.
    void initTestCase() { ChangeFeed::setDefaultInterval(50); }

    // Another workstation notes a call, books a recalled patient (which closes his recall) and
    // adds a reason: the month's list and the reasons follow within 2 s, the chosen recall stays
    // chosen with its buttons as it now stands, and a reason half typed stays.
    void anotherWorkstationsChangesShowLive_data() { addEngineRows(); }
    void anotherWorkstationsChangesShowLive()
    {
        HALVERN_FRESH_DB(t);
        ScreenFixture f(t);
        addSlots(t.db(), 8);
        const qint64 doctor = addEmployee(t.db(), "Zaid", "Karim");
        addPatient(t.db(), 1, "Mona", "Saleh", "0501111111");
        addPatient(t.db(), 2, "Ravi", "Menon", "0502222222");
        RecallStore store(t.db());
        // Both recalls fall in the current month, so the screen lists them without a month being
        // chosen.
        const QDate month = RecallStore::monthIn(QDate::currentDate(), 0);
        const qint64 mona = store.add(1, month, store.reasons().first().id, {}, 0);
        const qint64 ravi = store.add(2, month, store.reasons().first().id, {}, 0);
        RecallsScreen screen(f.ctx);
        screen.show();
        auto* grid = child<RecordGrid>(&screen, "grd_recalls");
        auto* noAnswer = child<QPushButton>(&screen, "cmd_no_answer");
        auto* reasons = child<QComboBox>(&screen, "cmb_reasons");
        // Ravi is chosen and a reason is picked and half typed before the remote changes, so the
        // later checks can show that a reload keeps all three.
        grid->chooseKey(ravi);
        QVERIFY(noAnswer->isEnabled());
        reasons->setCurrentIndex(reasons->findText("Test results"));
        auto* reasonEdit = child<QLineEdit>(&screen, "txt_reason");
        QTest::keyClicks(reasonEdit, "Glas");
        {
            // A second named connection on the same URL acts as another workstation. The inner
            // block ends this handle before the connection is closed by name below.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            RecallStore there(other);
            // Noting a call on Mona's recall with its current version must succeed; her attempts
            // cell, column 4, should then read 1.
            QCOMPARE(there.recordAttempt(mona, versionOf(other, mona), RecallStore::NoAnswer, 0),
                sql::VersionedWrite::Written);
            // Booking Ravi (patient 2) three days ahead with status 1 closes his open recall,
            // which status column 8 should show as Booked.
            addAppointment(other, 2, doctor, 1, 2, QDate::currentDate().addDays(3), 1);
            there.addReason("Vitamins");
        }
        Database::close("other_workstation");
        // Each wait polls for up to 2000 ms until the change feed has reloaded the grid or the
        // reasons list.
        QTRY_COMPARE_WITH_TIMEOUT(grid->cell(grid->rowOfKey(mona), 4), QStringLiteral("1"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->cell(grid->rowOfKey(ravi), 8), QStringLiteral("Booked"), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(reasons->findText("Vitamins") >= 0, 2000);
        QCOMPARE(grid->currentKey().toLongLong(), ravi);
        QVERIFY(!noAnswer->isEnabled()); // his recall is closed now
        QCOMPARE(reasons->currentText(), QStringLiteral("Test results"));
        QCOMPARE(reasonEdit->text(), QStringLiteral("Glas"));
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // What becomes of an open recall of Mona (due in June) after each event.
    void lifecycle_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        // Every event runs once per engine; the engine prefix keeps the row names unique.
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1String(name))) << engine << name;
            };
            // Booking her with status 1 or 2 closes the recall as Booked without counting a call.
            // A cancelled booking (status 3) or a booking of another patient leaves it open. Only
            // noted calls raise attempts, to 1.
            row("booked for her") << int(RecallStore::Booked) << 0;
            row("waiting booked for her") << int(RecallStore::Booked) << 0;
            row("cancelled one booked") << int(RecallStore::Open) << 0;
            row("booked for another") << int(RecallStore::Open) << 0;
            row("no answer") << int(RecallStore::Open) << 1;
            row("declined") << int(RecallStore::Declined) << 1;
            row("booked on the phone") << int(RecallStore::Booked) << 1;
        }
    }
    void lifecycle()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, event);
        const QSqlDatabase db = t.db();
        addSlots(db, 8);
        const qint64 doctor = addEmployee(db, "Zaid", "Karim");
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        addPatient(db, 2, "Ravi", "Menon", "0502222222");
        RecallStore store(db);
        const qint64 reason = store.reasons().first().id;
        // monthIn(today, 3): 14 March 2026 plus three months, taken as the first of the month,
        // gives 1 June 2026.
        const QDate june = RecallStore::monthIn(today, 3);
        QCOMPARE(june, QDate(2026, 6, 1));
        // Due on 18 June, yet the row's month reads back as 1 June, so add keeps only the month;
        // the notes and the maker are kept for the checks below.
        const qint64 recall = store.add(1, june.addDays(17), reason, "Braces", doctor, today);
        // A second recall for Mona, declined before any event, to check that a closed recall
        // ignores the booking events.
        const qint64 declined = store.add(1, june, reason, {}, 0, today);
        QCOMPARE(store.recordAttempt(declined, versionOf(db, declined), RecallStore::OutcomeDeclined, 0, today),
            sql::VersionedWrite::Written);

        AppointmentStore appointments(db);
        auto book = [&](qint64 patient, int status) {
            AppointmentInput in;
            in.patientId = patient;
            in.doctorId = doctor;
            in.timeFrom = 1;
            in.timeTo = 2;
            // The appointment falls on 4 June, inside the recall's month.
            in.date = june.addDays(3);
            in.status = status;
            QCOMPARE(appointments.insert(in), AppointmentStore::Outcome::Saved);
        };
        if (event == "booked for her")
            book(1, 1);
        else if (event == "waiting booked for her")
            book(1, 2);
        else if (event == "cancelled one booked")
            book(1, 3);
        else if (event == "booked for another")
            book(2, 1);
        else if (event == "no answer")
            store.recordAttempt(recall, versionOf(db, recall), RecallStore::NoAnswer, doctor, today);
        else if (event == "declined")
            store.recordAttempt(recall, versionOf(db, recall), RecallStore::OutcomeDeclined, doctor, today);
        else if (event == "booked on the phone")
            store.recordAttempt(recall, versionOf(db, recall), RecallStore::OutcomeBooked, doctor, today);

        QTEST(statusOf(db, recall), "status");
        // recall_made_by still holds the doctor given to add after every event.
        QCOMPARE(
            sql::scalar(db, "SELECT recall_made_by FROM RECALLS WHERE recallId = ?", {recall}).toLongLong(), doctor);
        QCOMPARE(statusOf(db, declined), int(RecallStore::Declined)); // a closed recall stays closed
        // Any day of June selects the month. The 21st returns both of Mona's recalls, the tested
        // one and the declined one, so the tested one is picked by id.
        const QList<RecallRow> rows = store.ofMonth(june.addDays(20));
        QCOMPARE(rows.size(), 2);
        const RecallRow& r = rows.first().id == recall ? rows.first() : rows.last();
        QCOMPARE(r.patient, QStringLiteral("Mona Saleh"));
        QCOMPARE(r.mobile, QStringLiteral("0501111111"));
        QCOMPARE(r.reason, store.reasons().first().name);
        QCOMPARE(r.month, june);
        QCOMPARE(r.notes, QStringLiteral("Braces"));
        QTEST(r.attempts, "attempts");
        if (r.attempts > 0)
            QCOMPARE(r.lastAttemptDate, today);
        // July has none, so the list holds only recalls of the month asked for.
        QCOMPARE(store.ofMonth(june.addMonths(1)).size(), 0);
        // openRecallsOf counts only open recalls: the declined one never counts, and the tested
        // one only while it stays open.
        QCOMPARE(store.openRecallsOf(1), r.status == RecallStore::Open ? 1 : 0);
    }

    // A call noted on a recall another workstation changed meanwhile is refused;
    // the do-not-contact flag follows the same rule.
    void staleChangesAreRefused_data() { addEngineRows(); }
    void staleChangesAreRefused()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        addPatient(db, 1, "Mona", "Saleh");
        RecallStore store(db);
        // Reason 0 and maker 0 are passed, with today as the due date.
        const qint64 recall = store.add(1, today, 0, {}, 0, today);
        // Without a reason, and made with nobody logged in: nothing rather than a 0 is stored.
        QVERIFY(sql::scalar(db, "SELECT recall_reason FROM RECALLS WHERE recallId = ?", {recall}).isNull());
        QVERIFY(sql::scalar(db, "SELECT recall_made_by FROM RECALLS WHERE recallId = ?", {recall}).isNull());
        // Version as a screen would have shown it before any change.
        const qint64 shown = versionOf(db, recall);
        // Flagging do-not-contact with that version succeeds and changes the row's version, so the
        // same version is now stale.
        QCOMPARE(store.setNoContact(recall, shown, true), sql::VersionedWrite::Written);
        // The call is refused and not counted, while the flag from the write that got through
        // stays set.
        QCOMPARE(store.recordAttempt(recall, shown, RecallStore::NoAnswer, 0), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(store.ofMonth(today).first().attempts, 0);
        QVERIFY(store.ofMonth(today).first().noContact);
        // Clearing the flag with the stale version is refused as well.
        QCOMPARE(store.setNoContact(recall, shown, false), sql::VersionedWrite::ChangedElsewhere);
    }

    // "Recall in…" from the booking dialog: a reason must be chosen; the recall is due
    // the chosen number of months ahead.
    void theBookingDialogAsksForARecall()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        addSlots(t.db(), 8);
        const qint64 doctor = addEmployee(t.db(), "Zaid", "Karim");
        addPatient(t.db(), 1, "Mona", "Saleh");
        // Today's appointment for Mona with status 1; the handover gives the dialog its id, doctor
        // and date.
        const qint64 id = addAppointment(t.db(), 1, doctor, 1, 2, QDate::currentDate(), 1);
        AppointmentHandover h;
        h.appointmentId = id;
        h.doctorId = doctor;
        h.appointmentDate = QDate::currentDate();
        AppointmentDialog booking(f.ctx, h);
        auto* recall = child<QPushButton>(&booking, "cmd_recall");
        QVERIFY(recall->isEnabled());
        // Set up before the click on cmd_recall, which opens the RecallDialog modally; the lambda
        // then runs inside that dialog.
        onModal<RecallDialog>([&](RecallDialog* d) {
            QCOMPARE(child<QLabel>(d, "lbl_recall_patient")->text(), QStringLiteral("Mona Saleh"));
            QTest::mouseClick(child<QPushButton>(d, "cmd_save"), Qt::LeftButton); // no reason yet
            QCOMPARE(f.messenger.lastText(), QStringLiteral("Select the reason of the recall."));
            // With 3 months and "Test results" chosen, the recall lands in the month that monthIn
            // gives three months from today, where it is read back below.
            child<QSpinBox>(d, "spn_months")->setValue(3);
            auto* reason = child<QComboBox>(d, "cmb_reason");
            reason->setCurrentIndex(reason->findText("Test results"));
            QTest::keyClicks(child<QLineEdit>(d, "txt_recall_notes"), "Blood sugar");
            QTest::mouseClick(child<QPushButton>(d, "cmd_save"), Qt::LeftButton);
            // A successful save closes the dialog, so onModal's reject is skipped.
            QVERIFY(!d->isVisible());
        });
        QTest::mouseClick(recall, Qt::LeftButton);
        const QList<RecallRow> rows = RecallStore(t.db()).ofMonth(RecallStore::monthIn(QDate::currentDate(), 3));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().reason, QStringLiteral("Test results"));
        QCOMPARE(rows.first().notes, QStringLiteral("Blood sugar"));
        QCOMPARE(booking.result(), 0); // the booking itself stays open
    }

    // The month's list: calls are noted, a do-not-contact patient is not called, the
    // clinic edits its reasons, and the list prints for that month.
    void theRecallsScreen()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        addPatient(t.db(), 1, "Mona", "Saleh", "0501111111");
        addPatient(t.db(), 2, "Ravi", "Menon", "0502222222");
        RecallStore store(t.db());
        const QDate month = RecallStore::monthIn(QDate::currentDate(), 0);
        store.add(1, month, store.reasons().first().id, {}, 0);
        const qint64 ravi = store.add(2, month, store.reasons().first().id, {}, 0);
        RecallsScreen screen(f.ctx);
        auto* grid = child<RecordGrid>(&screen, "grd_recalls");
        // Row 0 is Mona's, added first, and column 1 holds the mobile number.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->cell(0, 1), QStringLiteral("0501111111"));
        auto* noAnswer = child<QPushButton>(&screen, "cmd_no_answer");
        QVERIFY(!noAnswer->isEnabled()); // nobody chosen
        grid->chooseKey(ravi);
        QVERIFY(noAnswer->isEnabled());
        // A noted call shows at once in the attempts column 4 and the last-outcome column 6.
        QTest::mouseClick(noAnswer, Qt::LeftButton);
        QCOMPARE(grid->cell(grid->rowOfKey(ravi), 4), QStringLiteral("1"));
        QCOMPARE(grid->cell(grid->rowOfKey(ravi), 6), QStringLiteral("No answer"));
        // Flagging Ravi do-not-contact shows Yes in column 7 and disables both call-outcome
        // buttons for him.
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_no_contact"), Qt::LeftButton);
        QCOMPARE(grid->cell(grid->rowOfKey(ravi), 7), QStringLiteral("Yes"));
        QVERIFY(!noAnswer->isEnabled());
        QVERIFY(!child<QPushButton>(&screen, "cmd_declined")->isEnabled());

        auto* reasons = child<QComboBox>(&screen, "cmb_reasons");
        const int before = reasons->count();
        QTest::keyClicks(child<QLineEdit>(&screen, "txt_reason"), "Glasses");
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_add_reason"), Qt::LeftButton);
        QCOMPARE(reasons->count(), before + 1);
        // Typing into an empty field works only because a successful add clears txt_reason. The
        // lower-case duplicate is refused, so the duplicate check ignores case.
        QTest::keyClicks(child<QLineEdit>(&screen, "txt_reason"), "glasses");
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_add_reason"), Qt::LeftButton);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("The list has this reason already."));
        QCOMPARE(reasons->count(), before + 1);
        reasons->setCurrentIndex(reasons->findText("Glasses"));
        // Queues a yes for the confirmation the removal asks for, so the click goes through
        // without a dialog.
        f.messenger.answer({true});
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_remove_reason"), Qt::LeftButton);
        QCOMPARE(reasons->findText("Glasses"), -1);

        QTest::mouseClick(child<QPushButton>(&screen, "cmd_print"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.reports.requests.first().templateName, QStringLiteral("CRT_RECALLS.rpt"));
        // The selection picks the shown month by its first day; March 2026, for example, gives
        // date(2026,3,1).
        QCOMPARE(f.reports.requests.first().selection,
            QStringLiteral("{RECALLS.recall_month}=date(%1,%2,1)").arg(month.year()).arg(month.month()));
    }
};

QTEST_MAIN(TestRecalls)
#include "tst_recalls.moc"

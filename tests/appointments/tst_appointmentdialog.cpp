/*
 * Qt Test cases that drive AppointmentDialog through its widgets on a fresh SQLite database. Each
 * case seeds a Clinic and hands the dialog an AppointmentHandover. It then types and clicks, and
 * reads back both the handover and the rows in APPOINTMENTS. Controls finds the dialog's children
 * by object name. Its buttons() string packs the enabled state of Save, Follow-up, Modify and
 * Invoice into one digit each. Messages go to the fixture's messenger, so the tests compare the
 * texts, titles and icons it records. Cases that check focus or the candidate list first show the
 * dialog and wait until it is active.
 */
#include "AppointmentFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "appointments/AppointmentDialog.h"
#include "appointments/AppointmentStore.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// Every message the dialog raises is expected to carry this title.
const QString windowTitle = QStringLiteral("Halvern Software - Test Clinic");
// Compared character for character with the refusal the dialog gives when the doctor is already
// booked in the chosen range.
const QString overlapText = QStringLiteral("The doctor already have an appointment at this time!!!");
// handoverFor puts this date in every handover.
const QDate day(2026, 3, 14);

// Nine slots 9:00 .. 11:00, doctors Zaid (Dentistry) and Amal (Cardiology), a nurse,
// and patients of whom two share a name, one has an apostrophe and one is inactive.
struct Clinic {
    // The generated employee ids are kept; patients get fixed ids 1 to 5, which the tests use
    // directly.
    explicit Clinic(const TestDatabase& t)
        : db(t.db())
    {
        // Slot n reads 9:00 plus 15*(n-1) minutes, so slot 3 is 9:30 and slot 9 is 11:00.
        addSlots(db, 9);
        zaid = addEmployee(db, "Zaid", "Karim", 2);
        amal = addEmployee(db, "Amal", "Haddad", 8);
        // Department 0 and designation "SA", yet active, so she still appears among the doctors
        // offered.
        nurse = addEmployee(db, "Joy", "Santos", 0, "SA");
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        // Same name as patient 1, told apart only by id and mobile.
        addPatient(db, 2, "Mona", "Saleh", "0502222222");
        addPatient(db, 3, "Siobhan", "O'Brien", "0503333333");
        // Status 0 makes this patient inactive.
        addPatient(db, 4, "Retired", "Patient", "0504444444", 0);
        addPatient(db, 5, "Monty", "Lane", "0505555555");
    }
    QSqlDatabase db;
    qint64 zaid = 0, amal = 0, nurse = 0;
};

// appointment 0 means no stored appointment, which opens the dialog in Add mode. The dialog also
// writes back into the handover (time ids, doctor, invoiceRequested), so tests read h after
// acting.
AppointmentHandover handoverFor(qint64 doctor, qint64 from, qint64 to, qint64 appointment = 0)
{
    AppointmentHandover h;
    h.appointmentId = appointment;
    h.doctorId = doctor;
    h.appointmentDate = day;
    h.timeFromId = from;
    h.timeToId = to;
    return h;
}

struct Controls {
    // grid is the table view inside the RecordGrid, and the tests read the candidate list from its
    // model.
    explicit Controls(const AppointmentDialog& d)
        : name(child<QLineEdit>(&d, "app_patient_name"))
        , grid(child<RecordGrid>(&d, "patient_grid")->table())
        , date(child<QDateEdit>(&d, "app_date"))
        , from(child<QComboBox>(&d, "app_time_from"))
        , to(child<QComboBox>(&d, "app_time_to"))
        , doctor(child<QComboBox>(&d, "cmb_Doctor"))
        , status(child<QComboBox>(&d, "cmb_Status"))
        , save(child<QPushButton>(&d, "cmd_save"))
        , followUp(child<QPushButton>(&d, "cmd_followup"))
        , edit(child<QPushButton>(&d, "cmd_modify"))
        , invoice(child<QPushButton>(&d, "cmd_invoice"))
    {
    }
    QLineEdit* name;
    QTableView* grid;
    QDateEdit* date;
    QComboBox* from;
    QComboBox* to;
    QComboBox* doctor;
    QComboBox* status;
    QPushButton* save;
    QPushButton* followUp;
    QPushButton* edit;
    QPushButton* invoice;

    // Order is Save, Follow-up, Modify, Invoice, with '1' meaning enabled. "1000" is an Add with a
    // patient chosen; "0111" is an edit that may be invoiced.
    QString buttons() const
    {
        QString s;
        for (QPushButton* b : {save, followUp, edit, invoice})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
};

// Clicks the centre of column 2, the First Name column, of the given row.
void clickGridRow(QTableView* grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// One stored appointment as read back: patient, doctor, slot ids, status code and date.
struct Row {
    qint64 patient, doctor, from, to;
    int status;
    QDate date;
};

// Ordered by appId, so first() is the appointment inserted earliest.
QList<Row> appointments(const QSqlDatabase& db)
{
    QList<Row> rows;
    QSqlQuery q = sql::exec(db,
        "SELECT app_patientId, app_doctor, app_time_from, app_time_to, app_status, app_date"
        " FROM APPOINTMENTS ORDER BY appId");
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
            q.value(4).toInt(), q.value(5).toDate()});
    return rows;
}

} // namespace

class TestAppointmentDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSingleSlotOpensAsAOneSlotRange()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // From and To are both slot 3 (9:30). The dialog is expected to show To as the next slot,
        // 9:45, and to save to = 4.
        AppointmentHandover h = handoverFor(c.amal, 3, 3);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        QCOMPARE(d.objectName(), QStringLiteral("frm_appointments"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Appointments"));
        QVERIFY(d.isModal());
        QCOMPARE(d.mode(), AppointmentDialog::Mode::Add);
        QCOMPARE(w.from->currentText(), QStringLiteral("9:30"));
        QCOMPARE(w.to->currentText(), QStringLiteral("9:45"));
        QCOMPARE(w.date->date(), day);
        QCOMPARE(w.doctor->currentText(), QStringLiteral("Amal Haddad"));
        // Every active employee is offered, not only doctors.
        QCOMPARE(w.doctor->count(), 4);
        QVERIFY(w.doctor->findText("Joy Santos") >= 0);
        QCOMPARE(w.status->currentText(), QStringLiteral("Booked"));
        // The five entries include Select, which saveChecks chooses by text, and end with No-show
        // at index 4.
        QCOMPARE(w.status->count(), 5);
        QCOMPARE(w.status->itemText(4), QStringLiteral("No-show"));
        // Nothing is enabled until a patient is chosen, not even Save.
        QCOMPARE(w.buttons(), QStringLiteral("0000"));
        QVERIFY(!w.grid->isVisible());

        // Typing the full name in lower case, apostrophe included, is expected to choose patient 3
        // without going through the list.
        QTest::keyClicks(w.name, "siobhan o'brien");
        QCOMPARE(d.patientId(), 3);
        QCOMPARE(w.buttons(), QStringLiteral("1000"));
        QTest::mouseClick(w.save, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(f.messenger.texts().isEmpty());
        const QList<Row> rows = appointments(c.db);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().patient, 3);
        QCOMPARE(rows.first().doctor, c.amal);
        QCOMPARE(rows.first().from, 3);
        // Stored as slot 4, the end of the widened one-slot range, not the 3 handed over.
        QCOMPARE(rows.first().to, 4);
        QCOMPARE(rows.first().status, 1);
        QCOMPARE(rows.first().date, day);
        // The created date is today, not the appointment's date.
        QCOMPARE(sql::scalar(c.db, "SELECT app_date_created FROM APPOINTMENTS").toDate(), QDate::currentDate());
        // Save is expected to leave the invoice request untouched.
        QCOMPARE(h.invoiceRequested, 0);
    }

    void proposedRanges_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("shownFrom");
        QTest::addColumn<QString>("shownTo");
        // Both ends are kept: From 9:15 is slot 2 and To 10:00 is slot 5.
        QTest::newRow("a range of three slots") << qint64(2) << qint64(5) << "9:15"
                                                << "10:00";
        // The last slot cannot be widened past slot 9, so From is expected to drop to slot 8
        // (10:45) while To stays at 11:00.
        QTest::newRow("the last slot alone") << qint64(9) << qint64(9) << "10:45"
                                             << "11:00";
        // With no slots handed over, From shows empty text and To the first slot.
        QTest::newRow("nothing handed over") << qint64(0) << qint64(0) << ""
                                             << "9:00";
    }
    void proposedRanges()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        AppointmentHandover h = handoverFor(c.zaid, from, to);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        QTEST(w.from->currentText(), "shownFrom");
        QTEST(w.to->currentText(), "shownTo");
    }

    // Each check of Save, in its order, with its message, icon and focus.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("focus");
        // The rows follow the order of the checks; each row breaks only the first check it is
        // meant to fail.
        QTest::newRow("no patient") << "" << qint64(3) << qint64(4) << "Booked"
                                    << "Select the patient!!!" << true << "app_patient_name";
        // "Mon" matches candidates but chooses nobody.
        QTest::newRow("a name of no patient") << "Mon" << qint64(3) << qint64(4) << "Booked"
                                              << "Select the patient!!!" << true << "app_patient_name";
        // Slot 0 leaves From without a selection.
        QTest::newRow("no from time") << "Monty Lane" << qint64(0) << qint64(4) << "Booked"
                                      << "Select the from time!!!" << true << "app_time_from";
        // 42 is no slot id, so To has no selection.
        QTest::newRow("no to time") << "Monty Lane" << qint64(3) << qint64(42) << "Booked"
                                    << "Select the to time!!!" << true << "app_time_to";
        // Information icon rather than warning; the dialog does not correct a reversed range
        // handed over.
        QTest::newRow("to before from") << "Monty Lane" << qint64(5) << qint64(3) << "Booked"
                                        << "Time From should be lower than the Time To!!!" << false << "app_time_to";
        QTest::newRow("no status") << "Monty Lane" << qint64(3) << qint64(4) << "Select"
                                   << "Select the Appointment Status" << false << "cmb_Status";
        // Slots 6..8 fall inside the stored 5..8.
        QTest::newRow("overlap") << "Monty Lane" << qint64(6) << qint64(8) << "Waiting" << overlapText << true
                                 << "app_time_from";
        // The stored 1..2 is cancelled (status 3) and still blocks the doctor.
        QTest::newRow("overlap with a cancelled one")
            << "Monty Lane" << qint64(1) << qint64(2) << "Booked" << overlapText << true << "app_time_from";
        // Empty text marks the one row expected to save: 8..9 starts where 5..8 ends, so sharing
        // slot 8 is not an overlap.
        QTest::newRow("starting where another ends") << "Monty Lane" << qint64(8) << qint64(9) << "Booked"
                                                     << "" << false << "";
    }
    void saveChecks()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, status);
        QFETCH(QString, text);
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // Both stored appointments are Zaid's, who is also the doctor in every handover.
        addAppointment(c.db, 1, c.zaid, 5, 8, day, 1);
        addAppointment(c.db, 2, c.zaid, 1, 2, day, 3);
        AppointmentHandover h = handoverFor(c.zaid, from, to);
        AppointmentDialog d(f.ctx, h);
        // Shown and active, so focusWidget() reports real keyboard focus.
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        QTest::keyClicks(w.name, typed);
        // Status is chosen by its text, so "Select" picks the placeholder entry.
        w.status->setCurrentIndex(w.status->findText(status));
        w.save->setEnabled(true); // the checks stand even when the button is reached
        QTest::mouseClick(w.save, Qt::LeftButton);
        if (text.isEmpty()) {
            QVERIFY2(f.messenger.texts().isEmpty(), qPrintable(f.messenger.texts().join('|')));
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // The two seeded appointments plus the saved one.
            QCOMPARE(appointmentCount(c.db), 3);
            return;
        }
        QCOMPARE(f.messenger.texts(), QStringList {text});
        QCOMPARE(f.messenger.last()->title, windowTitle);
        QFETCH(bool, warning);
        // Each check chooses its own icon, taken from the data row.
        QCOMPARE(f.messenger.last()->icon, warning ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QFETCH(QString, focus);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(d.isVisible());
        // After a refusal the dialog stays open, and result() keeps QDialog's initial Rejected
        // value.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // A refused Save writes nothing.
        QCOMPARE(appointmentCount(c.db), 2);
    }

    void searchAsYouType()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        AppointmentHandover h = handoverFor(c.zaid, 2, 2);
        AppointmentDialog d(f.ctx, h);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        QAbstractItemModel* m = w.grid->model();
        // Case-insensitive: "mon" matches both Mona Salehs and Monty Lane.
        QTest::keyClicks(w.name, "mon");
        QVERIFY(w.grid->isVisible());
        QCOMPARE(m->rowCount(), 3); // Mona, Mona, Monty
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("First Name"));
        // Row 2 is Monty (patient 5), yet column 0 reads "3", so that column is not the patient
        // id.
        QCOMPARE(m->data(m->index(2, 0)).toString(), QStringLiteral("3"));
        QCOMPARE(m->data(m->index(2, 3)).toString(), QStringLiteral("Lane"));
        QVERIFY(w.grid->isColumnHidden(1));
        // Candidates alone choose nobody.
        QCOMPARE(w.buttons(), QStringLiteral("0000"));

        // Down reaches the list; Enter chooses the second Mona Saleh, who keeps her own id.
        QTest::keyClick(w.name, Qt::Key_Down);
        // The first Down moves from the name box into the grid and the second to row 1.
        QTest::keyClick(w.grid, Qt::Key_Down);
        QTest::keyClick(w.grid, Qt::Key_Return);
        QCOMPARE(w.name->text(), QStringLiteral("Mona Saleh"));
        // The text alone matches both Monas; the id comes from the row that was chosen.
        QCOMPARE(d.patientId(), 2);
        QVERIFY(!w.grid->isVisible());
        QCOMPARE(w.buttons(), QStringLiteral("1000"));

        // Backspace to nothing hides the list and forgets the patient.
        w.name->selectAll();
        QTest::keyClick(w.name, Qt::Key_Backspace);
        QVERIFY(!w.grid->isVisible());
        // Emptying the name forgets the choice, so the buttons go back to all off.
        QCOMPARE(d.patientId(), 0);
        QCOMPARE(w.buttons(), QStringLiteral("0000"));

        // Names with apostrophes, typed wildcards, inactive patients.
        QTest::keyClicks(w.name, "o'b");
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("0503333333"));
        // A mouse click on a row chooses without Enter.
        clickGridRow(w.grid, 0);
        QCOMPARE(d.patientId(), 3);
        w.name->clear();
        // "%" is matched literally rather than as a wildcard, so nobody is listed.
        QTest::keyClicks(w.name, "%");
        QCOMPARE(m->rowCount(), 0);
        w.name->clear();
        // The inactive patient is left out of the candidates, but an exact full-name match still
        // chooses id 4.
        QTest::keyClicks(w.name, "retired patient");
        QCOMPARE(m->rowCount(), 0); // not listed ...
        QCOMPARE(d.patientId(), 4); // ... but typed exactly, chosen
        // No message is raised at any step of the search.
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Enter in the name box chooses the candidate when there is exactly one.
    void enterInNameChoosesTheOnlyCandidate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<bool>("listShown");
        QTest::newRow("one candidate") << "o'b" << int(Qt::Key_Return) << qint64(3) << "Siobhan O'Brien" << false;
        // Keypad Enter behaves like Return.
        QTest::newRow("keypad Enter") << "o'b" << int(Qt::Key_Enter) << qint64(3) << "Siobhan O'Brien" << false;
        // With three candidates Enter chooses nobody, leaves the typed text as it is and keeps the
        // list open.
        QTest::newRow("three candidates") << "mon" << int(Qt::Key_Return) << qint64(0) << "mon" << true;
        // A name that matches nobody still leaves the list shown.
        QTest::newRow("none") << "zz" << int(Qt::Key_Return) << qint64(0) << "zz" << true;
    }
    void enterInNameChoosesTheOnlyCandidate()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(qint64, chosen);
        QFETCH(QString, nameAfter);
        QFETCH(bool, listShown);
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        AppointmentHandover h = handoverFor(c.zaid, 2, 2);
        AppointmentDialog d(f.ctx, h);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        QTest::keyClicks(w.name, typed);
        // The key is stored as int in the data table and cast back to Qt::Key.
        QTest::keyClick(w.name, Qt::Key(key));
        QCOMPARE(d.patientId(), chosen);
        QCOMPARE(w.name->text(), nameAfter);
        QCOMPARE(w.grid->isVisible(), listShown);
        QCOMPARE(w.buttons(), chosen ? QStringLiteral("1000") : QStringLiteral("0000"));
        // Enter in the name box does not act as a default button: the dialog stays open.
        QVERIFY(d.isVisible());
        QVERIFY(f.messenger.texts().isEmpty());
    }

    void existingAppointmentOpensInEditMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("invoice");
        QTest::newRow("booked") << 1 << "Booked" << true;
        QTest::newRow("waiting") << 2 << "Waiting" << true;
        QTest::newRow("cancelled") << 3 << "Cancelled" << false;
        // Status 4 is shown as Booked, but Invoice stays off.
        QTest::newRow("invoiced") << 4 << "Booked" << false;
        // Cancelled, invoiced and no-show appointments all keep Invoice off.
        QTest::newRow("no-show") << 5 << "No-show" << false;
    }
    void existingAppointmentOpensInEditMode()
    {
        QFETCH(int, stored);
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // The second of two patients of the same name.
        const qint64 id = addAppointment(c.db, 2, c.zaid, 4, 7, day, stored);
        // A stored appointment id in the handover opens Edit mode.
        AppointmentHandover h = handoverFor(c.zaid, 4, 7, id);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        QCOMPARE(d.mode(), AppointmentDialog::Mode::Edit);
        QCOMPARE(w.name->text(), QStringLiteral("Mona Saleh"));
        // Patient 2, not the first namesake, because the stored patient id is loaded rather than
        // the name searched.
        QCOMPARE(d.patientId(), 2);
        QVERIFY(!w.grid->isVisible());
        QTEST(w.status->currentText(), "shown");
        QFETCH(bool, invoice);
        // In Edit mode Save is off and Follow-up and Modify are on; Invoice depends on the stored
        // status.
        QCOMPARE(w.buttons(), QStringLiteral("011") + (invoice ? u'1' : u'0'));
        QCOMPARE(w.from->currentText(), QStringLiteral("9:45"));
        // Slots 4..7 show as 9:45..10:30; in Edit mode To shows the stored slot itself, not the
        // one after.
        QCOMPARE(w.to->currentText(), QStringLiteral("10:30"));

        // Edit without moving passes the overlap check with itself and keeps the patient.
        QTest::mouseClick(w.edit, Qt::LeftButton);
        // The overlap check must leave out the appointment being edited, or it would clash with
        // itself.
        QVERIFY(f.messenger.texts().isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QList<Row> rows = appointments(c.db);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().patient, 2);
        QCOMPARE(rows.first().from, 4);
        QCOMPARE(rows.first().to, 7);
        QCOMPARE(rows.first().status, stored); // an invoiced one stays invoiced
    }

    // Typing another patient's name enables Invoice again, except for an invoiced
    // appointment: that one keeps Invoice off and its status at 4 whatever is chosen.
    void aNameChangeNeverReopensAnInvoicedAppointment_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("statusChoosable");
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<int>("kept");
        // kept is 3 for these rows because the test chooses Cancelled before Modify.
        QTest::newRow("booked") << 1 << true << true << 3;
        QTest::newRow("cancelled") << 3 << true << true << 3;
        QTest::newRow("invoiced") << 4 << false << false << 4;
    }
    void aNameChangeNeverReopensAnInvoicedAppointment()
    {
        QFETCH(int, stored);
        QFETCH(bool, statusChoosable);
        QFETCH(bool, invoice);
        QFETCH(int, kept);
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        const qint64 id = addAppointment(c.db, 1, c.zaid, 2, 3, day, stored);
        AppointmentHandover h = handoverFor(c.zaid, 2, 3, id);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        // An invoiced appointment's status list is disabled.
        QCOMPARE(w.status->isEnabled(), statusChoosable);
        w.name->clear();
        QTest::keyClicks(w.name, "Monty Lane");
        QCOMPARE(d.patientId(), 5);
        QCOMPARE(w.buttons(), QStringLiteral("011") + (invoice ? u'1' : u'0'));
        // setCurrentIndex works on a disabled combo, so this checks that the stored status does
        // not come from the list.
        w.status->setCurrentIndex(w.status->findText("Cancelled"));
        QTest::mouseClick(w.edit, Qt::LeftButton);
        QVERIFY(f.messenger.texts().isEmpty());
        const Row r = appointments(c.db).first();
        QCOMPARE(r.patient, 5);
        QCOMPARE(r.status, kept);
        // Modify is expected to leave the invoice request untouched.
        QCOMPARE(h.invoiceRequested, 0);
    }

    void editMovesTheAppointment()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        const qint64 id = addAppointment(c.db, 1, c.zaid, 4, 5, day, 1);
        // Amal is busy from slot 6 to 8.
        addAppointment(c.db, 5, c.amal, 6, 8, day, 1);
        AppointmentHandover h = handoverFor(c.zaid, 4, 5, id);
        AppointmentDialog d(f.ctx, h);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        // To Amal, where she is busy: refused, nothing written, the dialog stays.
        w.doctor->setCurrentIndex(w.doctor->findText("Amal Haddad"));
        w.to->setCurrentIndex(7); // 10:45
        // From is set after To: with To still at slot 5, From at slot 7 would set off the
        // From-after-To correction.
        w.from->setCurrentIndex(6); // 10:30
        QTest::mouseClick(w.edit, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {overlapText});
        // The refused Modify changed nothing stored.
        QCOMPARE(appointments(c.db).first().doctor, c.zaid);
        // Later on the same day it fits; the status chosen is stored.
        f.messenger.clear();
        w.to->setCurrentIndex(8);
        // To slot 9 and then From slot 8: this starts where Amal's 6..8 ends, which is no overlap.
        w.from->setCurrentIndex(7);
        w.status->setCurrentIndex(w.status->findText("Waiting"));
        w.date->setDate(day.addDays(1));
        QTest::mouseClick(w.edit, Qt::LeftButton);
        QVERIFY(f.messenger.texts().isEmpty());
        const Row r = appointments(c.db).first();
        QCOMPARE(r.doctor, c.amal);
        QCOMPARE(r.from, 8);
        QCOMPARE(r.to, 9);
        // Waiting is stored as code 2.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.date, day.addDays(1));
        // Modify updates the row in place, so there are still two appointments.
        QCOMPARE(appointmentCount(c.db), 2);
    }

    // The status list offers No-show (code 5, the next free one) and the dialog
    // shows how often the chosen patient did not come.
    void noShowsAreMarkedAndCounted()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        addAppointment(c.db, 3, c.zaid, 1, 2, day.addDays(-20), 5);
        addAppointment(c.db, 3, c.zaid, 1, 2, day.addDays(-10), 5);
        addAppointment(c.db, 3, c.zaid, 1, 2, day.addDays(-5), 3); // cancelled: not a no-show
        addAppointment(c.db, 1, c.zaid, 1, 2, day.addDays(-5), 5); // another patient's
        const qint64 id = addAppointment(c.db, 3, c.zaid, 4, 5, day, 1);
        {
            // The inner scope destroys this dialog before a second one opens on the same
            // appointment.
            AppointmentHandover h = handoverFor(c.zaid, 4, 5, id);
            AppointmentDialog d(f.ctx, h);
            Controls w(d);
            // Only patient 3's status-5 rows count: two of the four earlier ones.
            QCOMPARE(child<QLabel>(&d, "lbl_noshows")->text(), QStringLiteral("No-shows: 2"));
            QCOMPARE(w.status->count(), 5);
            QCOMPARE(w.status->itemText(4), QStringLiteral("No-show"));
            // Index 4 is No-show.
            w.status->setCurrentIndex(4);
            QTest::mouseClick(w.edit, Qt::LeftButton);
            QVERIFY(f.messenger.texts().isEmpty());
        }
        QCOMPARE(sql::scalar(c.db, "SELECT app_status FROM APPOINTMENTS WHERE appId = ?", {id}).toInt(), 5);
        AppointmentHandover h = handoverFor(c.zaid, 4, 5, id);
        AppointmentDialog d(f.ctx, h);
        // Now three, since the appointment just saved counts too.
        QCOMPARE(child<QLabel>(&d, "lbl_noshows")->text(), QStringLiteral("No-shows: 3"));
        // Another patient typed in: his own count; nobody chosen: no count.
        QLineEdit* name = child<QLineEdit>(&d, "app_patient_name");
        // Selecting all first makes the typing replace the stored name.
        name->selectAll();
        QTest::keyClicks(name, "Monty Lane");
        QCOMPARE(d.patientId(), 5);
        QCOMPARE(child<QLabel>(&d, "lbl_noshows")->text(), QStringLiteral("No-shows: 0"));
        // One Backspace leaves "Monty Lan", which chooses nobody, so the label goes empty.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(d.patientId(), 0);
        QCOMPARE(child<QLabel>(&d, "lbl_noshows")->text(), QString());
    }

    void followUpBooksASecondAppointment()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // The shown appointment is invoiced (status 4).
        const qint64 id = addAppointment(c.db, 2, c.zaid, 2, 3, day, 4);
        AppointmentHandover h = handoverFor(c.zaid, 2, 3, id);
        AppointmentDialog d(f.ctx, h);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        // At the same time as the appointment shown: refused.
        QTest::mouseClick(w.followUp, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {overlapText});
        QCOMPARE(appointmentCount(c.db), 1);
        // A week later: a second appointment for the same patient; the first stays.
        f.messenger.clear();
        w.date->setDate(day.addDays(7));
        QTest::mouseClick(w.followUp, Qt::LeftButton);
        QVERIFY(f.messenger.texts().isEmpty());
        const QList<Row> rows = appointments(c.db);
        QCOMPARE(rows.size(), 2);
        // The original keeps its invoiced status and its date.
        QCOMPARE(rows.at(0).status, 4);
        QCOMPARE(rows.at(0).date, day);
        QCOMPARE(rows.at(1).patient, 2);
        // The new appointment starts as Booked.
        QCOMPARE(rows.at(1).status, 1);
        QCOMPARE(rows.at(1).date, day.addDays(7));
    }

    void invoiceHandsTheAppointmentOver()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // A waiting appointment, so Invoice is enabled.
        const qint64 id = addAppointment(c.db, 1, c.zaid, 2, 3, day, 2);
        AppointmentHandover h = handoverFor(c.zaid, 2, 3, id);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        QTest::mouseClick(w.invoice, Qt::LeftButton);
        // Invoice does not write an appointment; it sets the request in the handover, keeps the id
        // and accepts the dialog.
        QCOMPARE(h.invoiceRequested, 1);
        QCOMPARE(h.appointmentId, id);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void aVanishedAppointmentOpensAsNew()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // No row has id 999.
        AppointmentHandover h = handoverFor(c.zaid, 2, 3, 999);
        AppointmentDialog d(f.ctx, h);
        Controls w(d);
        QCOMPARE(d.mode(), AppointmentDialog::Mode::Add);
        // Unlike a handover with appointment 0, which shows Booked, a missing id is expected to
        // open with status Select.
        QCOMPARE(w.status->currentText(), QStringLiteral("Select"));
    }

    void timeListsKeepFromBeforeTo()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        AppointmentHandover h = handoverFor(c.zaid, 3, 5);
        AppointmentDialog d(f.ctx, h);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Controls w(d);
        // Index 1 is slot 2, and the handover is updated at once.
        w.from->setCurrentIndex(1);
        QVERIFY(f.messenger.texts().isEmpty());
        QCOMPARE(h.timeFromId, 2);
        // From at To: warned, From moves before To.
        w.from->setCurrentIndex(4);
        QCOMPARE(f.messenger.texts(), QStringList {"The Time From should be earlier than Time To!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        // From is moved back to index 3, one slot before To.
        QCOMPARE(w.from->currentIndex(), 3);
        QCOMPARE(w.to->currentIndex(), 4);
        // The handover keeps the value tried (slot 5, index 4), not slot 4, the one From was moved
        // back to.
        QCOMPARE(h.timeFromId, 4);
        QCOMPARE(QApplication::focusWidget(), w.from);
        // To before From: warned, To moves after From.
        f.messenger.clear();
        // Index 0 is 9:00, before From.
        w.to->setCurrentIndex(0);
        QCOMPARE(f.messenger.texts(), QStringList {"The Time To should be later than Time From!!!"});
        QCOMPARE(w.from->currentIndex(), 3);
        QCOMPARE(w.to->currentIndex(), 4);
        // To is back at index 4, slot 5.
        QCOMPARE(h.timeToId, 5);
        QCOMPARE(QApplication::focusWidget(), w.to);
        // The doctor chosen is the one booked, even one who is not a doctor.
        w.doctor->setCurrentIndex(w.doctor->findText("Joy Santos"));
        QCOMPARE(h.doctorId, c.nurse);
        QTest::keyClicks(w.name, "Monty Lane");
        // Save stores the employee from the list, even though she is not a doctor.
        QTest::mouseClick(w.save, Qt::LeftButton);
        QCOMPARE(appointments(c.db).first().doctor, c.nurse);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestAppointmentDialog)
#include "tst_appointmentdialog.moc"

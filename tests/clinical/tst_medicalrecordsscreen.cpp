/*
 * Qt Test suite for MedicalRecordsScreen, driven only through the child widgets it finds by object
 * name and through what the screen leaves behind: messenger texts, report requests, audit events
 * and rows in the rx table. Clinic seeds patients, doctors and one visit. Form gathers the
 * screen's widgets once the screen exists. Each test builds its own database, fixture and screen,
 * then types, clicks or sends events and checks the result. Slots with a _data partner run once
 * per row, most of them once per database engine from test::addEngineRows.
 */
#include "AuditEvents.h"
#include "ClinicalFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "clinical/MedicalRecordStore.h"
#include "clinical/MedicalRecordsScreen.h"
#include "core/DataFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace halvern;
using test::child;

namespace {

// Messages are expected under this title. referenceText sets it on its own context by hand,
// because it builds no ScreenFixture.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// A clinic with two patients, two doctors and one visit.
struct Clinic {
    // Patient ids are given explicitly so tests can name them later: patientid=1 in the print
    // selection, firstOf(2), rx_patient = 2. The three names are chosen so that "mary" matches all
    // of them and "o'neil" matches patients 1 and 3, since Tom's surname contains Mary's full
    // name. The apostrophes exercise quoting in SQL and in report formulas.
    explicit Clinic(const test::TestDatabase& t)
    {
        test::addPatient(t.db(), 1, "Mary", "O'Neil", "0501111", "F-0001");
        test::addPatient(t.db(), 2, "Maryam", "Said", "0502222", "F-0002");
        test::addPatient(t.db(), 3, "Tom", "Mary O'Neil", "0503333", "F-0003");
        sara = test::addDoctor(t.db(), "Sara", "Haddad");
        omar = test::addDoctor(t.db(), "Omar", "Nasser");
        MedicalRecord r;
        r.patientId = 1;
        r.doctorId = sara;
        r.complaints = "Cough";
        r.diagnosis = "Asthma";
        // The seconds are non-zero so that tests can see the stored time come back whole, seconds
        // included.
        r.visited = QDateTime(QDate(2026, 1, 5), QTime(10, 15, 30));
        firstVisit = MedicalRecordStore(t.db()).insert(r);
    }
    // Ids returned by the store; they stay 0 only until the constructor body runs.
    qint64 sara = 0;
    qint64 omar = 0;
    qint64 firstVisit = 0;
};

// The widget pointers are children of the screen and are owned by it, so a Form must not outlive
// the screen it was built from.
struct Form {
    explicit Form(MedicalRecordsScreen& s)
        : name(child<QLineEdit>(&s, "txt_PatientName"))
        , searchName(child<QLineEdit>(&s, "txt_S_PatientName"))
        , candidates(child<RecordGrid>(&s, "grd_Search"))
        , searchCandidates(child<RecordGrid>(&s, "grd_S_Search"))
        , records(child<RecordGrid>(&s, "grd_Rx"))
        , doctor(child<QComboBox>(&s, "cmb_Doctor"))
        , date(child<QDateEdit>(&s, "dtp_DateVisited"))
        , time(child<QTimeEdit>(&s, "dtp_TimeVisited"))
        , complaints(child<QPlainTextEdit>(&s, "txt_Complaints"))
        , diagnosis(child<QPlainTextEdit>(&s, "txt_Diagnosis"))
        , rtb(child<QPlainTextEdit>(&s, "rtb"))
        , find(child<QLineEdit>(&s, "txtFindRTB"))
        , waiting(child<QLabel>(&s, "Text1"))
        , clock(child<QTimer>(&s, "Timer1"))
        , add(child<QPushButton>(&s, "cmd_Add"))
        , edit(child<QPushButton>(&s, "cmd_modify"))
        , save(child<QPushButton>(&s, "cmd_save"))
        , remove(child<QPushButton>(&s, "cmd_delete"))
        , print(child<QPushButton>(&s, "cmd_view"))
        , search(child<QPushButton>(&s, "cmd_search"))
        , load(child<QPushButton>(&s, "cmd_Diseases"))
        , findButton(child<QPushButton>(&s, "cmdFind"))
        , copy(child<QPushButton>(&s, "cmd_Select"))
        , top(child<QPushButton>(&s, "cmd_Top"))
    {
    }
    QLineEdit* name;
    QLineEdit* searchName;
    // Both lists use column 1 for the patient's name, which candidateNames and pick rely on.
    RecordGrid* candidates; // under the entry's name box
    RecordGrid* searchCandidates; // under the search's
    RecordGrid* records;
    QComboBox* doctor;
    QDateEdit* date;
    QTimeEdit* time;
    QPlainTextEdit* complaints;
    QPlainTextEdit* diagnosis;
    QPlainTextEdit* rtb;
    QLineEdit* find;
    QLabel* waiting;
    QTimer* clock;
    QPushButton *add, *edit, *save, *remove, *print, *search, *load, *findButton, *copy, *top;

    // Reads column 1 of every row in the given list, which is the entry box's list when none is
    // given.
    QStringList candidateNames(const RecordGrid* list = nullptr) const
    {
        list = list ? list : candidates;
        QStringList n;
        for (int r = 0; r < list->rowCount(); ++r)
            n << list->cell(r, 1);
        return n;
    }
    // Column 1 of the records grid is the patient's name, as opensOnTheRecords checks.
    QStringList recordPatients() const
    {
        QStringList n;
        for (int r = 0; r < records->rowCount(); ++r)
            n << records->cell(r, 1);
        return n;
    }
    void pick(const QString& patient, RecordGrid* list = nullptr)
    {
        // QVERIFY2 returns only from this helper, so after a failed pick the calling test keeps
        // running, but the failure is already recorded.
        QVERIFY2(test::clickRowWhere(list ? list : candidates, 1, patient), qPrintable("no candidate " + patient));
    }
};

// Counts every row in rx, whoever the patient is.
int rxCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM rx").toInt(); }

} // namespace

// Each private slot is one test case, and a slot named with _data supplies the rows its partner
// fetches.
class TestMedicalRecordsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheRecords_data() { test::addEngineRows(); }
    void opensOnTheRecords()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        Form form(s);
        QCOMPARE(s.objectName(), QStringLiteral("frm_rx"));
        QCOMPARE(s.windowTitle(), QStringLiteral("Patient Medical Records"));
        QCOMPARE(form.doctor->currentText(), QStringLiteral("Select"));
        // itemText(2) is the second doctor because index 0 holds the "Select" placeholder.
        QCOMPARE(form.doctor->count(), 4); // "Select" and every employee
        QCOMPARE(form.doctor->itemText(2), QStringLiteral("Omar Nasser"));
        QVERIFY(!form.save->isEnabled() && !form.edit->isEnabled() && !form.remove->isEnabled());
        QVERIFY(form.add->isEnabled() && form.print->isEnabled() && form.load->isEnabled());
        // Before any load, the reference pane holds only this heading, which the find tests
        // search.
        QCOMPARE(form.rtb->toPlainText(), QStringLiteral("ICD-9-CM Classification of Diseases & Injuries"));
        QVERIFY(!form.candidates->isVisible());
        QVERIFY(form.waiting->isHidden());
        // The one visit from Clinic: column 0 is the row number, 1 the patient, 2 the doctor, 8
        // the diagnosis, and column 9 is headed Disease Name.
        QCOMPARE(form.records->rowCount(), 1);
        QCOMPARE(form.records->cell(0, 0), QStringLiteral("1"));
        QCOMPARE(form.records->cell(0, 1), QStringLiteral("Mary O'Neil"));
        QCOMPARE(form.records->cell(0, 2), QStringLiteral("Sara Haddad"));
        QCOMPARE(form.records->cell(0, 8), QStringLiteral("Asthma"));
        QCOMPARE(test::headerText(form.records, 9), QStringLiteral("Disease Name"));
        // The clock runs from the start, keeping the visit date and time at the present until the
        // user sets them.
        QVERIFY(form.clock->isActive());
        QCOMPARE(form.date->date(), QDate::currentDate());
    }

    void saveNeedsAPickedPatientAndADoctor_data() { test::addEngineRows(); }
    void saveNeedsAPickedPatientAndADoctor()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        // The screen is shown so that isVisible on the candidate list can turn true at all.
        s.show();
        Form form(s);
        // Lower-case "mary" lists all three patients, so the match ignores case and looks at the
        // whole name, which catches Tom by his surname. Column 2 holds the phone number.
        QTest::keyClicks(form.name, "mary");
        QVERIFY(form.candidates->isVisible());
        QCOMPARE(form.candidateNames(), (QStringList {"Mary O'Neil", "Maryam Said", "Tom Mary O'Neil"}));
        QCOMPARE(form.candidates->cell(0, 0), QStringLiteral("1"));
        QCOMPARE(form.candidates->cell(1, 2), QStringLiteral("0502222"));
        // Typed but not picked: nothing can be saved, whatever the doctor.
        form.doctor->setCurrentIndex(form.doctor->findText("Omar Nasser"));
        QVERIFY(!form.save->isEnabled());
        form.pick("Maryam Said");
        QVERIFY(!form.candidates->isVisible());
        QCOMPARE(form.name->text(), QStringLiteral("Maryam Said"));
        QVERIFY(form.save->isEnabled());
        // Index 0 is "Select", so going back to it counts as having no doctor.
        form.doctor->setCurrentIndex(0);
        QVERIFY(!form.save->isEnabled());
        // Typing again forgets the pick.
        form.doctor->setCurrentIndex(form.doctor->findText("Omar Nasser"));
        // One Backspace changes the name, which drops the earlier pick even though a doctor is
        // chosen.
        QTest::keyClick(form.name, Qt::Key_Backspace);
        QVERIFY(!form.save->isEnabled());
        // Escape empties the box and closes the list.
        QTest::keyClick(form.name, Qt::Key_Escape);
        QVERIFY(form.name->text().isEmpty());
        QVERIFY(!form.candidates->isVisible());
        // None of these steps raises a message.
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Two buttons, each missing the patient or the doctor. When pickPatient is false the doctor is
    // not chosen either, so the patient message coming first shows that the patient is checked
    // before the doctor.
    void checksRefuse_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("pickPatient");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("save, no patient") << "cmd_save" << false << "Select the Patient Name"
                                          << "txt_PatientName";
        QTest::newRow("save, no doctor") << "cmd_save" << true << "Select the Doctor"
                                         << "cmb_Doctor";
        QTest::newRow("edit, no patient") << "cmd_modify" << false << "Select the Patient Name"
                                          << "txt_PatientName";
        QTest::newRow("edit, no doctor") << "cmd_modify" << true << "Select the Doctor"
                                         << "cmb_Doctor";
    }
    void checksRefuse()
    {
        QFETCH(QString, button);
        QFETCH(bool, pickPatient);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // One engine only: these rows vary the button, not the database.
        test::TestDatabase t("sqlite");
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        // The window is made active so that focusWidget reports the widget the handler focuses.
        QApplication::setActiveWindow(&s);
        Form form(s);
        if (pickPatient) {
            QTest::keyClicks(form.name, "Said");
            form.pick("Maryam Said");
        }
        QTest::keyClicks(form.complaints, "Headache");
        // The buttons stay disabled until both are chosen; the handler checks all the same.
        auto* b = child<QPushButton>(&s, button);
        QVERIFY(!b->isEnabled());
        // The button is enabled by hand so the click reaches the handler and its own checks.
        b->setEnabled(true);
        b->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refusal keeps what was typed, adds no row and leaves the stored visit as it was.
        QCOMPARE(form.complaints->toPlainText(), QStringLiteral("Headache"));
        QCOMPARE(rxCount(t.db()), 1);
        QCOMPARE(MedicalRecordStore(t.db()).find(clinic.firstVisit)->complaints, QStringLiteral("Cough"));
    }

    void saveStoresTheChosenVisit_data() { test::addEngineRows(); }
    void saveStoresTheChosenVisit()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        // "0502" is the start of Maryam's phone number only, so the pick succeeding shows that the
        // list also matches phone numbers.
        QTest::keyClicks(form.name, "0502");
        form.pick("Maryam Said");
        // The doctor box carries each doctor's id as item data.
        form.doctor->setCurrentIndex(form.doctor->findData(clinic.omar));
        form.date->setDate(QDate(2026, 2, 20));
        // The time box gets focus before its value changes, as it would under a user's edit.
        form.time->setFocus();
        form.time->setTime(QTime(8, 5, 9));
        QVERIFY(!form.clock->isActive()); // the user's time stops the clock
        // The surrounding spaces are trimmed before storing, as the check on r.complaints shows.
        QTest::keyClicks(form.complaints, "  It's sore  ");
        QTest::keyClicks(child<QPlainTextEdit>(&s, "txt_Prescription"), "Ibuprofen 400 mg");
        QTest::keyClicks(form.diagnosis, "Sprain 845");
        form.save->click();
        QVERIFY(f.messenger.texts().isEmpty());
        QCOMPARE(rxCount(t.db()), 2);
        // firstOf(2) gives patient 2's first record, the one just saved.
        const MedicalRecord r = *MedicalRecordStore(t.db()).firstOf(2);
        QCOMPARE(r.doctorId, clinic.omar);
        QCOMPARE(r.complaints, QStringLiteral("It's sore"));
        QCOMPARE(r.prescription, QStringLiteral("Ibuprofen 400 mg"));
        QCOMPARE(r.diagnosis, QStringLiteral("Sprain 845"));
        // No disease was picked from the reference text, so the id stays 0.
        QCOMPARE(r.diseaseId, 0);
        // The date of the date picker with the time of the time picker.
        QCOMPARE(r.visited, QDateTime(QDate(2026, 2, 20), QTime(8, 5, 9)));
        // Reset: empty form, the clock running again, both records listed.
        QVERIFY(form.name->text().isEmpty());
        QVERIFY(form.complaints->toPlainText().isEmpty());
        QCOMPARE(form.doctor->currentIndex(), 0);
        QCOMPARE(form.date->date(), QDate::currentDate());
        QVERIFY(form.clock->isActive());
        QVERIFY(!form.save->isEnabled());
        // The saved visit joins Clinic's visit in the list, listed after it.
        QCOMPARE(form.recordPatients(), (QStringList {"Mary O'Neil", "Maryam Said"}));
    }

    void aRowShowsItsStoredVisitAndEditsIt_data() { test::addEngineRows(); }
    void aRowShowsItsStoredVisitAndEditsIt()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        // Opening a row is audited as a read of rx.
        test::clickRow(form.records, 0);
        QVERIFY2(test::lastAuditEvent(t.db()).startsWith("read rx "), qPrintable(test::lastAuditEvent(t.db())));
        QCOMPARE(form.name->text(), QStringLiteral("Mary O'Neil"));
        QCOMPARE(form.doctor->currentText(), QStringLiteral("Sara Haddad"));
        QCOMPARE(form.complaints->toPlainText(), QStringLiteral("Cough"));
        QCOMPARE(form.diagnosis->toPlainText(), QStringLiteral("Asthma"));
        QCOMPARE(form.date->date(), QDate(2026, 1, 5));
        QCOMPARE(form.time->time(), QTime(10, 15, 30));
        QVERIFY(!form.clock->isActive()); // the shown visit's time stays
        // A shown record can be edited or removed but not saved again as new.
        QVERIFY(!form.save->isEnabled() && form.edit->isEnabled() && form.remove->isEnabled());
        // selectAll makes the typed text replace the whole diagnosis.
        form.diagnosis->selectAll();
        QTest::keyClicks(form.diagnosis, "Asthma, O'Neil's review");
        form.doctor->setCurrentIndex(form.doctor->findData(clinic.omar));
        form.edit->click();
        QVERIFY(f.messenger.texts().isEmpty());
        const MedicalRecord r = *MedicalRecordStore(t.db()).find(clinic.firstVisit);
        QCOMPARE(r.diagnosis, QStringLiteral("Asthma, O'Neil's review"));
        QCOMPARE(r.doctorId, clinic.omar);
        QCOMPARE(r.visited, QDateTime(QDate(2026, 1, 5), QTime(10, 15, 30))); // kept, not today's
        QCOMPARE(rxCount(t.db()), 1);
        // Edit turns itself off once the change is stored.
        QVERIFY(!form.edit->isEnabled());
    }

    void deleteRemovesOnlyTheShownRecord_data() { test::addEngineRows(); }
    void deleteRemovesOnlyTheShownRecord()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        // A second visit for the same patient. Row 1 is this visit, as the find checks below show.
        MedicalRecord other;
        other.patientId = 1;
        other.doctorId = clinic.omar;
        other.visited = QDateTime(QDate(2026, 1, 6), QTime(9, 0));
        const qint64 second = MedicalRecordStore(t.db()).insert(other);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        test::clickRow(form.records, 1);
        form.remove->click();
        // Delete asks no confirmation.
        QVERIFY(f.messenger.texts().isEmpty()); // no question
        // Only the shown visit goes; the other one of the same patient stays.
        QVERIFY(MedicalRecordStore(t.db()).find(clinic.firstVisit));
        QVERIFY(!MedicalRecordStore(t.db()).find(second));
        QCOMPARE(form.records->rowCount(), 1);
        QVERIFY(!form.remove->isEnabled());
        QVERIFY(form.name->text().isEmpty());
    }

    void searchPicksAPatient_data() { test::addEngineRows(); }
    void searchPicksAPatient()
    {
        HALVERN_FRESH_DB(t);
        Clinic clinic(t);
        // A record for patient 3 so that the search for Mary O'Neil, which matches names
        // containing hers, also brings in Tom's record. Its visit time is left unset.
        MedicalRecord tom;
        tom.patientId = 3;
        tom.doctorId = clinic.omar;
        tom.diagnosis = "Flu";
        MedicalRecordStore(t.db()).insert(tom);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        // Lower case with an apostrophe still matches both O'Neil names.
        QTest::keyClicks(form.searchName, "o'neil");
        QVERIFY(form.searchCandidates->isVisible());
        // Each name box has its own candidate list, and typing in the search box opens only its
        // own.
        QVERIFY(!form.candidates->isVisible());
        QCOMPARE(form.candidateNames(form.searchCandidates), (QStringList {"Mary O'Neil", "Tom Mary O'Neil"}));
        form.pick("Mary O'Neil", form.searchCandidates);
        // Every patient whose name contains hers is listed; her first record is open.
        QCOMPARE(form.searchName->text(), QStringLiteral("Mary O'Neil"));
        QCOMPARE(form.recordPatients(), (QStringList {"Mary O'Neil", "Tom Mary O'Neil"}));
        QCOMPARE(form.name->text(), QStringLiteral("Mary O'Neil"));
        QCOMPARE(form.diagnosis->toPlainText(), QStringLiteral("Asthma"));
        QVERIFY(form.edit->isEnabled());
        QVERIFY(!form.searchCandidates->isVisible());

        // After a search, printing selects the searched patient's id in the report's selection
        // formula.
        form.print->click();
        QCOMPARE(f.reports.requests.size(), 1);
        const ReportRequest& r = f.reports.requests.first();
        QCOMPARE(r.templateName, QStringLiteral("CRT_DISEASES.rpt"));
        QCOMPARE(r.selection, QStringLiteral("{PATIENT_DETAILS.patientid}=1"));
        QCOMPARE(r.title, QStringLiteral("PATIENT MEDICAL RECORD"));
        QVERIFY(r.maximised);
        QCOMPARE(r.zoom, 100);

        // A patient without records leaves the entry fields empty.
        QTest::keyClick(form.searchName, Qt::Key_Escape);
        QTest::keyClicks(form.searchName, "maryam");
        form.pick("Maryam Said", form.searchCandidates);
        // Maryam has no visits, so the list is empty and there is nothing to open.
        QCOMPARE(form.recordPatients(), QStringList {});
        QVERIFY(form.name->text().isEmpty());
        QVERIFY(!form.save->isEnabled() && !form.edit->isEnabled());
    }

    // Without a searched patient the selection is empty and every record is printed. The clinic
    // name goes in as a quoted formula with each apostrophe doubled: Dr O'Hara's Clinic becomes
    // 'Dr O''Hara''s Clinic'. The screen is not shown, because printing needs no visible widgets.
    void printWithoutASearchPatientPrintsAll()
    {
        test::TestDatabase t("sqlite");
        Clinic clinic(t);
        test::ScreenFixture f(t);
        f.ctx.globals().clinicName = QStringLiteral("Dr O'Hara's Clinic");
        MedicalRecordsScreen s(f.ctx);
        child<QPushButton>(&s, "cmd_view")->click();
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.reports.requests.first().selection, QString());
        QCOMPARE(f.reports.requests.first().formulas, QStringList {"clinic_name='Dr O''Hara''s Clinic'"});
    }

    // Enter in the find box finds the next place, from where the last one ended.
    void enterInFindFindsNext()
    {
        test::TestDatabase t("sqlite");
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        Form form(s);
        // The placeholder heading has a c or C at offsets 1, 6 and 9, so three finds have three
        // distinct places to land. The lower-casing in the check shows that the match ignores
        // case.
        QTest::keyClicks(form.find, "c");
        QList<int> starts;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(form.find, Qt::Key_Return);
            QCOMPARE(form.rtb->textCursor().selectedText().toLower(), QStringLiteral("c"));
            starts << form.rtb->textCursor().selectionStart();
        }
        QVERIFY(f.messenger.texts().isEmpty());
        // Strictly rising starts show that each find begins after the previous match.
        QVERIFY2(starts.at(0) < starts.at(1) && starts.at(1) < starts.at(2),
            qPrintable(QStringLiteral("found at %1, %2, %3").arg(starts.at(0)).arg(starts.at(1)).arg(starts.at(2))));
    }

    // A real data folder with the shipped reference text is used, with a messenger and context
    // built by hand instead of ScreenFixture.
    void referenceText()
    {
        test::TestDatabase t("sqlite");
        Clinic clinic(t);
        QTemporaryDir home;
        const DataFolder folder(home.path());
        folder.ensureLayout(); // the shipped reference text
        ScriptedMessenger messenger;
        AppContext ctx(t.db(), messenger, folder);
        ctx.globals().windowTitle = title;
        MedicalRecordsScreen s(ctx);
        s.show();
        QApplication::setActiveWindow(&s);
        Form form(s);
        // Before loading, Find searches the placeholder: a text at its very start is found.
        QTest::keyClicks(form.find, "icd-9");
        // Lower-case "icd-9" selects "ICD-9", so the selection keeps the text's own case.
        form.findButton->click();
        QCOMPARE(form.rtb->textCursor().selectedText(), QStringLiteral("ICD-9"));
        // Load starts an asynchronous read. The checks right after the click see the in-progress
        // state.
        form.load->click();
        // The file is read off the screen's thread: the screen goes on while the waiting
        // text shows, and Load waits for the text to arrive.
        QVERIFY(form.waiting->isVisible());
        QVERIFY(!form.load->isEnabled());
        QTest::keyClicks(form.complaints, "typed meanwhile");
        QCOMPARE(form.complaints->toPlainText(), QStringLiteral("typed meanwhile"));
        // QTRY_VERIFY spins the event loop until the condition holds or it times out, letting the
        // read finish.
        QTRY_VERIFY(form.waiting->isHidden());
        QVERIFY(form.load->isEnabled());
        QVERIFY(messenger.texts().isEmpty());
        QVERIFY(form.rtb->toPlainText().contains("493 Asthma"));
        // The loaded text starts with the same heading as the placeholder and contains the
        // classification lines.
        QVERIFY(form.rtb->toPlainText().startsWith("ICD-9-CM Classification"));

        // Spaces around the term are trimmed and case is ignored, so "  ASTHMA " selects "Asthma".
        form.find->setText("  ASTHMA ");
        form.findButton->click();
        QCOMPARE(form.rtb->textCursor().selectedText(), QStringLiteral("Asthma"));
        // A successful find moves the focus to the reference pane.
        QCOMPARE(QApplication::focusWidget(), form.rtb);
        const int first = form.rtb->textCursor().selectionStart();
        // The next Find goes on from there: no second "asthma" in the text.
        form.findButton->click();
        // Not found shows a message and leaves the previous selection where it was.
        QCOMPARE(messenger.texts(), QStringList {"Search not found"});
        QCOMPARE(messenger.last()->title, title);
        QCOMPARE(form.rtb->textCursor().selectionStart(), first);
        // The search start only goes back with a new load: an earlier text is not found now.
        form.find->setText("cholera");
        form.findButton->click();
        // Cholera comes before Asthma in the text, so searching on from Asthma finds nothing and a
        // second message appears.
        QCOMPARE(messenger.texts().size(), 2);

        // Top puts the cursor at 0. The reload that follows then lets the same "cholera" search
        // find the line.
        form.top->click();
        QCOMPARE(form.rtb->textCursor().position(), 0);
        form.load->click();
        QTRY_VERIFY(form.waiting->isHidden());
        form.findButton->click();
        QCOMPARE(form.rtb->textCursor().selectedText(), QStringLiteral("Cholera"));

        // Copy puts the selection into the diagnosis, replacing it.
        QTest::keyClicks(form.diagnosis, "old");
        const QString shown = form.rtb->toPlainText();
        // lastIndexOf gives the newline before the match, and +1 moves to the first character of
        // its line. With no newline before, it gives -1 + 1 = 0. The selection then runs to the
        // next newline, covering the whole line "001 Cholera".
        const qsizetype lineStart = shown.lastIndexOf(u'\n', form.rtb->textCursor().selectionStart()) + 1;
        QTextCursor c = form.rtb->textCursor();
        c.setPosition(int(lineStart));
        c.setPosition(int(shown.indexOf(u'\n', lineStart)), QTextCursor::KeepAnchor);
        form.rtb->setTextCursor(c);
        form.copy->click();
        QCOMPARE(form.diagnosis->toPlainText(), QStringLiteral("001 Cholera"));
        // A copy that fits raises no message; the count is still the two not-found messages.
        QCOMPARE(messenger.texts().size(), 2);

        // A selection longer than the column is cut to 255 characters with a message.
        form.rtb->selectAll();
        form.copy->click();
        QCOMPARE(form.diagnosis->toPlainText().size(), 255);
        // The first 40 characters confirm the cut keeps the start of the selection.
        QVERIFY(form.rtb->toPlainText().startsWith(form.diagnosis->toPlainText().left(40)));
        QVERIFY2(messenger.lastText().contains("only its first 255 characters were copied"),
            qPrintable(messenger.lastText()));
    }

    // Three ways the reference file can be bad, each with the exact message expected. The
    // cut-short content is 14 bytes long, the byte the message names, so the damage is reported at
    // the end of the text.
    void brokenReferenceText_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "The reference text Dtab06.rtf was not found.";
        QTest::newRow("not rich text") << QByteArray("plain words")
                                       << "Dtab06.rtf: The file is not rich text: it does not begin with {\\rtf.";
        QTest::newRow("cut short")
            << QByteArray("{\\rtf1 {\\b ICD")
            << "Dtab06.rtf: The rich text is damaged: the text ends before its groups are closed (at byte 14).";
    }
    void brokenReferenceText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        test::TestDatabase t("sqlite");
        QTemporaryDir home;
        const DataFolder folder(home.path());
        // ensureLayout would put the shipped text in place, so only the database folder is made.
        // The file is then either absent or holds exactly the content written below.
        QDir().mkpath(folder.databaseFolder());
        if (!content.isEmpty()) {
            QFile f(folder.referenceTextFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ScriptedMessenger messenger;
        AppContext ctx(t.db(), messenger, folder);
        MedicalRecordsScreen s(ctx);
        child<QPushButton>(&s, "cmd_Diseases")->click();
        // The read runs asynchronously, so the test waits for the error message to arrive.
        QTRY_COMPARE(messenger.texts(), QStringList {message});
        // After a failure the waiting text is hidden, Load works again and no busy cursor is left
        // behind.
        QVERIFY(child<QLabel>(&s, "Text1")->isHidden());
        QVERIFY(child<QPushButton>(&s, "cmd_Diseases")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        child<QLineEdit>(&s, "txtFindRTB")->setText("ICD");
        // Even "ICD", which the placeholder begins with, is not found after a failed load.
        child<QPushButton>(&s, "cmdFind")->click();
        QCOMPARE(messenger.lastText(), QStringLiteral("Search not found"));
    }

    // Closing the screen while the text is read stops the read; nothing is shown afterwards.
    void closingWhileTheTextLoads()
    {
        test::TestDatabase t("sqlite");
        QTemporaryDir home;
        const DataFolder folder(home.path());
        folder.ensureLayout();
        ScriptedMessenger messenger;
        AppContext ctx(t.db(), messenger, folder);
        {
            MedicalRecordsScreen s(ctx);
            child<QPushButton>(&s, "cmd_Diseases")->click();
            QVERIFY(!child<QLabel>(&s, "Text1")->isHidden());
        }
        // Waiting runs the event loop, so any result still on its way from the read would be
        // delivered now; none arrives.
        QTest::qWait(50);
        QVERIFY(messenger.texts().isEmpty());
    }

    // txt_Results is capped at 255 characters. Typed input stops there: 254 a's plus "bcd" keeps
    // only the "b". Inserted text is cut too: 300 z's leave 255.
    void textBoxesHoldAtMost255()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        auto* box = child<QPlainTextEdit>(&s, "txt_Results");
        QTest::keyClicks(box, QString(254, u'a'));
        QTest::keyClicks(box, "bcd");
        QCOMPARE(box->toPlainText(), QString(254, u'a') + u'b');
        box->clear();
        box->insertPlainText(QString(300, u'z'));
        QCOMPARE(box->toPlainText().size(), 255);
    }

    // The clock sets the visit's date with its time: a record saved just after
    // midnight carries the new day. A date the user sets stops it like a time.
    void clockCarriesTheDate_data()
    {
        // Each engine named here gets both cases: clock left running, and date set by the user.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("userSetsTheDate");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/clock running")) << engine << false;
            QTest::newRow(qPrintable(engine + "/date set by the user")) << engine << true;
        }
    }
    void clockCarriesTheDate()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, userSetsTheDate);
        Clinic clinic(t);
        test::ScreenFixture f(t);
        // Two seconds before midnight, so one clock tick after the change below crosses into the
        // next day.
        QDateTime now(QDate(2026, 3, 31), QTime(23, 59, 58));
        MedicalRecordsScreen s(f.ctx);
        // The lambda captures now by reference, so the screen reads every later change to it.
        s.setClock([&] { return now; });
        Form form(s);
        // Add restarts the clock and fills the date and time from it.
        form.add->click();
        QCOMPARE(form.date->date(), QDate(2026, 3, 31));
        if (userSetsTheDate)
            form.date->setDate(QDate(2026, 3, 30));
        QCOMPARE(form.clock->isActive(), !userSetsTheDate);
        // The injected time moves past midnight. Only a running clock will pick this up.
        now = QDateTime(QDate(2026, 4, 1), QTime(0, 0, 3));
        if (form.clock->isActive())
            QMetaObject::invokeMethod(form.clock, "timeout");
        QTest::keyClicks(form.name, "Maryam");
        form.pick("Maryam Said");
        form.doctor->setCurrentIndex(form.doctor->findText("Omar Nasser"));
        form.save->click();
        QCOMPARE(f.messenger.texts(), QStringList());
        const QDateTime visited
            = sql::scalar(t.db(), "SELECT rx_visited_time FROM rx WHERE rx_patient = 2").toDateTime();
        // Running clock: 2026-04-01 at 00:00:03, from the tick. User's date: 2026-03-30 with the
        // 23:59:58 already shown when the clock stopped.
        QCOMPARE(visited.date(), userSetsTheDate ? QDate(2026, 3, 30) : QDate(2026, 4, 1));
        QCOMPARE(visited.time(), userSetsTheDate ? QTime(23, 59, 58) : QTime(0, 0, 3));
    }

    // The records' tooltip is a cell's text while the pointer is over that cell,
    // and nothing once it is over no cell or has left the list.
    void recordTooltipFollowsThePointer()
    {
        test::TestDatabase t("sqlite");
        Clinic clinic(t);
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        // The tooltip is set on the table view, while mouse events go to its viewport.
        QTableView* view = form.records->table();
        QWidget* viewport = view->viewport();
        // Sends a synthetic move with no buttons pressed, as plain hovering would.
        const auto moveTo = [&](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, {}, {});
            QApplication::sendEvent(viewport, &move);
        };
        // Column 3 of the single record is its complaints.
        moveTo(view->visualRect(form.records->model()->index(0, 3)).center());
        QCOMPARE(view->toolTip(), QStringLiteral("Cough"));
        moveTo(view->visualRect(form.records->model()->index(0, 0)).center());
        QCOMPARE(view->toolTip(), QString()); // the row number has none
        moveTo(view->visualRect(form.records->model()->index(0, 2)).center());
        QCOMPARE(view->toolTip(), QStringLiteral("Sara Haddad"));
        // A point near the bottom of the viewport, below the only row, is over no cell.
        moveTo(QPoint(5, viewport->height() - 3)); // below the only row
        QCOMPARE(view->toolTip(), QString());
        moveTo(view->visualRect(form.records->model()->index(0, 3)).center());
        // Leave is sent with the pointer over a cell, so clearing it is due to the leave and not
        // to the position.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        QCOMPARE(view->toolTip(), QString());
    }

    void clockStopsForTheUserAndRestartsWithAdd()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        MedicalRecordsScreen s(f.ctx);
        s.show();
        Form form(s);
        QVERIFY(form.clock->isActive());
        // The clock ticks once a second.
        QCOMPARE(form.clock->interval(), 1000);
        form.time->setFocus();
        // Key_Up steps the focused section of the time, a user change that stops the clock.
        QTest::keyClick(form.time, Qt::Key_Up);
        QVERIFY(!form.clock->isActive());
        form.add->click();
        QVERIFY(form.clock->isActive());
        // Add puts the present time back. Two seconds of leeway covers ticks between the click and
        // the check.
        QVERIFY(qAbs(form.time->time().secsTo(QTime::currentTime())) <= 2);
    }
};

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMedicalRecordsScreen)
#include "tst_medicalrecordsscreen.moc"

// The patient box of every screen that finds a patient as it is typed, and what the screens
// save after the user typed over a picked patient.
#include "../billing/InvoiceFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "appointments/AppointmentDialog.h"
#include "billing/InvoicesScreen.h"
#include "clinical/MedicalRecordsScreen.h"
#include "clinical/PhotoEntryScreen.h"
#include "core/DataFolder.h"
#include "core/Handovers.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using test::child;

namespace {

// The invoice tests' clinic (John Smith, insured; Mary O'Brien; Ann 50%_off; doctor Karim;
// receptionist Nora), with a day's slots, and a clinic folder for pictures.
struct Clinic {
    // Members are built in declaration order, and the initializer list depends on it. `home`
    // exists before `folder` reads its path. `messenger` and `folder` exist before `ctx` is given
    // them. `c` adds the invoice clinic's rows only after `db` is set.
    explicit Clinic(const test::TestDatabase& t)
        : db(t.db())
        , folder(home.path())
        , ctx(t.db(), messenger, folder)
        , c(test::InvoiceClinic::add(t.db()))
    {
        // The clinic folder is a fresh temporary directory, so its images folder is made here
        // before any screen uses it.
        QDir().mkpath(folder.imagesFolder());
        ctx.globals().windowTitle = QStringLiteral("Halvern Software - Test Clinic");
        ctx.globals().rightsString = QStringLiteral("1111111");
        ctx.globals().discountLimit = 50;
        // `ctx` keeps pointers to the recording navigator and report launcher. Every screen is a
        // local built after its `Clinic`, so it is destroyed before them.
        ctx.setNavigator(&navigator);
        ctx.setReports(&reports);
        // Eight time slots with ids 1 to 8 and texts "9:1" to "9:8". The booking case uses slots 2
        // and 3.
        for (int i = 1; i <= 8; ++i)
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)", {i, QStringLiteral("9:%1").arg(i)});
    }
    // Each call writes a 40×30 red JPEG to the same path under `home`, overwriting the last one,
    // and returns that path for a file chooser.
    QString picture() const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(home.path()).filePath("knee.jpg");
        image.save(path);
        return path;
    }
    // Reads the first value of a single-value statement, such as a COUNT(*), as a 64-bit number.
    qint64 count(const char* statement) const { return sql::scalar(db, QLatin1String(statement)).toLongLong(); }

    QSqlDatabase db;
    QTemporaryDir home;
    DataFolder folder;
    ScriptedMessenger messenger;
    test::RecordingNavigator navigator;
    RecordingReportLauncher reports;
    AppContext ctx;
    test::InvoiceClinic c;
};

// Types into a box as the user does (its whole text replaced).
void retype(QLineEdit* box, const QString& text)
{
    // Select all and Backspace empty the box through key events, so the box sees a user edit. Each
    // character is then typed as its own keystroke, and any keystroke can start a search.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types `text` into the box and picks the candidate whose first cell of `column` reads `name`.
void pick(PatientBox* box, const QString& text, int column, const QString& name)
{
    // After typing, the candidate list must be open. Clicking the row must pick and close it,
    // otherwise the failure names the box or the patient.
    retype(box, text);
    QVERIFY2(box->isListShown(), qPrintable(box->objectName()));
    QVERIFY2(test::clickRowWhere(box->list(), column, name, column), qPrintable(name));
    QVERIFY(!box->isListShown());
}

} // namespace

class TestPatientBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A short feed interval lets the timed waits for another connection's changes finish within
    // their 2000 ms limits.
    void initTestCase() { ChangeFeed::setDefaultInterval(40); }
    // `searchingUntilReady` holds the directory back; this resets it so no later test starts with
    // the copy held back.
    void cleanup() { PatientDirectory::setHeldBack(false); }

    // On every screen: a patient picked, his name typed over without a new pick, Save (or
    // Edit) writes nothing for him; the patient picked then is the one saved.
    void typedOverPickSavesNothing_data()
    {
        // Seven rows, one for each screen and action. The test function branches on the row's
        // text.
        QTest::addColumn<QString>("screen");
        for (const char* s : {"invoice save", "invoice edit", "booking save", "booking edit", "medical save",
                 "medical edit", "photo save"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void typedOverPickSavesNothing()
    {
        QFETCH(QString, screen);
        test::TestDatabase t("sqlite");
        Clinic k(t);
        // Mary and John come from the invoice clinic. Each case checks that only John ends up
        // saved.
        const qint64 mary = k.c.obrien, john = k.c.smith;

        if (screen.startsWith("invoice")) {
            const bool edit = screen.endsWith("edit");
            if (edit) {
                // Tom Reed (id 9) owns the invoice to be edited and is neither Mary nor John, so
                // both counts start at 0.
                test::InvoiceClinic::patient(k.db, 9, "Tom", "Reed", "0509", "F-0009", 0, "");
                InvoiceDraft d = k.c.draft({k.c.scaling}, "100");
                d.patientId = 9;
                d.date = QDate::currentDate();
                InvoiceStore(k.db).insert(d);
            }
            InvoicesScreen s(k.ctx);
            s.show();
            auto* box = child<PatientBox>(&s, "inv_patient_name");
            // Selects an entry by its shown text; if the text is absent, `findText` gives -1 and
            // the selection is cleared.
            auto choose = [](QComboBox* l, const QString& text) { l->setCurrentIndex(l->findText(text)); };
            // A patient picked rebuilds the treatment list: a treatment is chosen again.
            auto fillRest = [&] {
                // In edit mode only the treatment and the paid amount are set again; the doctor,
                // payment type and maker are left as they are.
                if (!edit)
                    choose(child<QComboBox>(&s, "cmb_Inv_Doctor"), "Ahmed Karim");
                auto* treatments = child<QListWidget>(&s, "inv_treatment");
                treatments->item(0)->setSelected(true);
                auto* paid = child<QLineEdit>(&s, "inv_paid");
                // The field is cleared before typing so "1" is the whole amount and not appended
                // to the loaded value.
                paid->clear();
                QTest::keyClicks(paid, "1");
                if (!edit) {
                    choose(child<QComboBox>(&s, "inv_payment"), "Cash");
                    choose(child<QComboBox>(&s, "cmb_InvMadeBy"), "Nora Hale");
                }
            };
            auto button = child<QPushButton>(&s, edit ? "cmd_modify" : "cmd_save");
            // Counts the invoices stored for one patient id. It is used before and after each
            // click to prove what was written.
            auto invoicesOf = [&](qint64 p) {
                return sql::scalar(k.db, "SELECT COUNT(*) FROM INVOICES WHERE inv_patient = ?", {p}).toInt();
            };
            if (edit) {
                // Clicking Tom's row loads his invoice into the form, and the box then holds his
                // id.
                QVERIFY(test::clickRowWhere(child<RecordGrid>(&s, "inv_datagrid"), 3, "Tom", 3));
                QCOMPARE(box->patientId(), 9);
                retype(box, "Mary O'Brien"); // typed, not picked
            } else {
                pick(box, "o'b", 0, "Mary");
                fillRest();
                retype(box, "John Smith");
            }
            // Typing over a pick, even a full known name, leaves the box with no patient.
            QCOMPARE(box->patientId(), 0);
            button->click();
            // Save is refused with this message, and no invoice is written for either patient.
            QCOMPARE(k.messenger.lastText(), QStringLiteral("Please select Patient!"));
            QCOMPARE(invoicesOf(mary), 0);
            QCOMPARE(invoicesOf(john), 0);
            // A new pick rebuilds the treatment list, so `fillRest` runs again before saving.
            pick(box, "smith", 1, "Smith");
            fillRest();
            button->click();
            QCOMPARE(k.messenger.lastText(),
                edit ? QStringLiteral("Invoice has been Updated Successfully!!!")
                     : QStringLiteral("New Invoice has been generated successfully!!!"));
            // In edit mode Tom's invoice is now John's, so John has one invoice. Otherwise a new
            // invoice was made for him.
            QCOMPARE(invoicesOf(john), 1);
            QCOMPARE(invoicesOf(mary), 0);
            return;
        }

        if (screen.startsWith("booking")) {
            const bool edit = screen.endsWith("edit");
            // The handover opens the dialog on doctor Karim, a fixed date and slots 2 to 3. In
            // edit mode it also carries the id of an appointment stored for Mary.
            AppointmentHandover h;
            h.doctorId = k.c.karim;
            h.appointmentDate = QDate(2026, 12, 7);
            h.timeFromId = 2;
            h.timeToId = 3;
            if (edit) {
                h.appointmentId = sql::insert(k.db,
                    "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date,"
                    " app_status) VALUES (?, ?, 2, 3, ?, 1)",
                    {mary, k.c.karim, h.appointmentDate}, "appId");
            }
            AppointmentDialog d(k.ctx, h);
            d.show();
            auto* box = child<PatientBox>(&d, "app_patient_name");
            auto* button = child<QPushButton>(&d, edit ? "cmd_modify" : "cmd_save");
            if (!edit)
                pick(box, "mary", 2, "Mary");
            // In edit mode the dialog took Mary from the stored appointment without a pick.
            QCOMPARE(d.patientId(), mary);
            QVERIFY(button->isEnabled());
            // "Mary O'Brie" is only part of a name, so it names nobody and the button turns off.
            retype(box, "Mary O'Brie"); // typed over, not a full name: nobody
            QCOMPARE(d.patientId(), 0);
            QVERIFY(!button->isEnabled());
            pick(box, "john", 2, "John");
            button->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(sql::scalar(k.db, "SELECT app_patientId FROM APPOINTMENTS").toLongLong(), john);
            // One row in all: in edit mode Mary's appointment was changed to John rather than a
            // second one being added.
            QCOMPARE(k.count("SELECT COUNT(*) FROM APPOINTMENTS"), 1);
            return;
        }

        if (screen.startsWith("medical")) {
            const bool edit = screen.endsWith("edit");
            if (edit) {
                // Mary's record with doctor Karim gives the grid a row to open for editing.
                sql::exec(k.db, "INSERT INTO rx (rx_patient, rx_doctor, rx_complaints) VALUES (?, ?, 'Cough')",
                    {mary, k.c.karim});
            }
            MedicalRecordsScreen s(k.ctx);
            s.show();
            auto* box = child<PatientBox>(&s, "txt_PatientName");
            auto* button = child<QPushButton>(&s, edit ? "cmd_modify" : "cmd_save");
            if (edit) {
                // Opening Mary's record from the grid puts her into the box without a pick.
                QVERIFY(test::clickRowWhere(child<RecordGrid>(&s, "grd_Rx"), 1, "Mary O'Brien", 1));
            } else {
                pick(box, "o'b", 1, "Mary O'Brien");
                auto* doctor = child<QComboBox>(&s, "cmb_Doctor");
                doctor->setCurrentIndex(doctor->findText("Ahmed Karim"));
            }
            QVERIFY(button->isEnabled());
            retype(box, "John Smith");
            QVERIFY(!button->isEnabled());
            // The button is disabled, so this click does nothing; the later counts show nothing
            // was stored then.
            button->click();
            pick(box, "smith", 1, "John Smith");
            if (!edit) {
                auto* doctor = child<QComboBox>(&s, "cmb_Doctor");
                doctor->setCurrentIndex(doctor->findText("Ahmed Karim"));
            }
            QVERIFY(button->isEnabled());
            button->click();
            // One record in all: in edit mode Mary's record now belongs to John; otherwise it is
            // the new one.
            QCOMPARE(k.count("SELECT COUNT(*) FROM rx"), 1);
            QCOMPARE(sql::scalar(k.db, "SELECT rx_patient FROM rx").toLongLong(), john);
            return;
        }

        // Photos: typing over the picked patient holds Save back; a patient then picked in the
        // search list does not change whom Save stores for: the one the entry box shows.
        PhotoEntryScreen s(k.ctx);
        s.show();
        const QString file = k.picture();
        // The chooser is replaced, so Upload takes the test picture without a dialog.
        s.setFileChooser([&](QWidget*) { return file; });
        auto* box = child<PatientBox>(&s, "txtpat");
        auto* search = child<PatientBox>(&s, "txtsearch");
        auto* save = child<QPushButton>(&s, "cmdsave");
        pick(box, "smith", 1, "Smith");
        QVERIFY(save->isEnabled());
        retype(box, "Mary O'Brien");
        QVERIFY(!save->isEnabled());
        pick(box, "o'b", 0, "Mary");
        // A pick in the search box must leave the entry box's text, and its patient, as Mary.
        pick(search, "smith", 1, "Smith");
        QCOMPARE(box->text(), QStringLiteral("Mary O'Brien"));
        // Upload comes before Save, so Save has a picture to store; the one row stored must be
        // Mary's.
        child<QPushButton>(&s, "cmdupload")->click();
        save->click();
        QCOMPARE(k.messenger.lastText(), QStringLiteral("Photo saved"));
        QCOMPARE(k.count("SELECT COUNT(*) FROM rxphotos"), 1);
        QCOMPARE(sql::scalar(k.db, "SELECT patientId FROM rxphotos").toLongLong(), mary);
    }

    // The keyboard: Down and Up walk the list, Enter picks the highlighted row or the only
    // one, Escape closes the list; the list floats in a window of its own.
    void keyboard()
    {
        test::TestDatabase t("sqlite");
        Clinic k(t);
        InvoicesScreen s(k.ctx);
        s.show();
        auto* box = child<PatientBox>(&s, "inv_patient_name");
        QSignalSpy picked(box, &PatientBox::patientPicked);
        // "F-000" matches the file numbers of three of the clinic's patients.
        retype(box, "F-000");
        QVERIFY(box->isListShown());
        // The list's window differs from the screen's, so it floats rather than sitting in the
        // form.
        QVERIFY(box->list()->window() != s.window()); // not in the form's layout
        QCOMPARE(box->list()->rowCount(), 3);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Up);
        // With three rows, the three Downs and one Up end on row 1.
        QCOMPARE(box->list()->table()->currentIndex().row(), 1);
        QVERIFY(picked.isEmpty()); // walking picks nobody
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        // The patient picked is the highlighted one, and the box then shows "first last".
        QCOMPARE(box->patientId(), box->picked().id);
        QCOMPARE(box->text(), box->picked().firstName + u' ' + box->picked().lastName);
        QVERIFY(!box->isListShown());

        retype(box, "o'b");
        QCOMPARE(box->list()->rowCount(), 1);
        // Keypad Enter behaves like Return: with only one candidate it picks without a highlight.
        QTest::keyClick(box, Qt::Key_Enter); // the only candidate
        QCOMPARE(box->patientId(), k.c.obrien);
        QCOMPARE(box->text(), QStringLiteral("Mary O'Brien"));

        retype(box, "F-000");
        // Retyping opens the list again with no highlight, so Return among three candidates picks
        // nobody and leaves the list open.
        QTest::keyClick(box, Qt::Key_Return); // several, none highlighted: nothing
        QCOMPARE(box->patientId(), 0);
        QVERIFY(box->isListShown());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->isListShown());
        // Escape closes the list and keeps the typed text.
        QCOMPARE(box->text(), QStringLiteral("F-000"));
    }

    // The list stays on the screen: under its box, or above it near the bottom.
    void listFitsTheScreen()
    {
        test::TestDatabase t("sqlite");
        Clinic k(t);
        InvoicesScreen s(k.ctx);
        // The screen fills the available area, which puts this box where a list below it could
        // overrun the screen.
        s.setGeometry(s.screen()->availableGeometry());
        s.show();
        auto* box = child<PatientBox>(&s, "s_inv_patient");
        retype(box, "a");
        QVERIFY(box->isListShown());
        const QRect room = box->screen()->availableGeometry();
        const QRect list = box->list()->window()->geometry();
        QVERIFY2(room.contains(list),
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(list.x()).arg(list.y()).arg(list.width()).arg(list.height())));
        // Wherever the list is placed, it must not cover the box it serves.
        QVERIFY(!list.intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())));
    }

    // While the copy is read the database answers, with "Searching…" shown meanwhile; the
    // copy's answer takes its place once it is ready.
    void searchingUntilReady()
    {
        test::TestDatabase t("sqlite");
        Clinic k(t);
        // Held back, the copy is not read, so only the database can answer.
        PatientDirectory::setHeldBack(true);
        MedicalRecordsScreen s(k.ctx);
        s.show();
        auto* box = child<PatientBox>(&s, "txt_PatientName");
        retype(box, "smi");
        QVERIFY(box->isListShown());
        QVERIFY(box->searchingNote()->isVisible());
        QCOMPARE(box->searchingNote()->text(), QStringLiteral("Searching…"));
        QTRY_VERIFY_WITH_TIMEOUT(!box->searchingNote()->isVisible(), 5000);
        QCOMPARE(box->list()->rowCount(), 1);
        QCOMPARE(box->list()->cell(0, 1), QStringLiteral("John Smith"));
        PatientDirectory& d = PatientDirectory::of(k.db);
        // The database's answer came while the copy is still unread.
        QVERIFY(!d.isReady());
        // A rename the database sees at once; the copy, once ready, shows it too.
        sql::exec(k.db, "UPDATE PATIENT_DETAILS SET patient_lastname = 'Smithers' WHERE patientId = ?", {k.c.smith});
        // The rename is made first, so the copy read afterwards must carry "Smithers". The open
        // list must then switch to the copy's answer.
        d.readNow();
        QTRY_VERIFY_WITH_TIMEOUT(d.isReady(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(box->list()->cell(0, 1), QStringLiteral("John Smithers"), 5000);
        QVERIFY(!box->searchingNote()->isVisible());
    }

    // An open list follows what another workstation saves.
    void openListFollowsOtherWorkstations()
    {
        test::TestDatabase t("sqlite");
        Clinic k(t);
        MedicalRecordsScreen s(k.ctx);
        s.show();
        auto* box = child<PatientBox>(&s, "txt_PatientName");
        retype(box, "an");
        QVERIFY(box->isListShown());
        const int before = box->list()->rowCount();
        {
            // A second named connection stands for another workstation. The inner block ends so
            // its handle is gone before the connection is closed.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            // "Dana Ansari" contains "an", so the open list should gain one row.
            test::InvoiceClinic::patient(other, 20, "Dana", "Ansari", "0520", "F-0020", 0, "");
        }
        Database::close("other_workstation");
        QTRY_COMPARE_WITH_TIMEOUT(box->list()->rowCount(), before + 1, 2000);
        QVERIFY(box->isListShown());
    }
};

// Builds the application object the widgets need and runs every slot. The .moc include is needed
// because the test class is declared in this .cpp.
QTEST_MAIN(TestPatientBoxes)
#include "tst_patientboxes.moc"

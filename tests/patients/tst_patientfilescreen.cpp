/*
 * Qt Test suite that drives the patient file screen through simulated typing and clicks, against a
 * freshly made database for each engine row. Fixture builds the application context around a
 * scripted messenger, a recording navigator and a recording report launcher, then seeds doctors,
 * insurance companies and diseases. Its open() gives the screen hooks that record opened URLs and
 * hand back a chosen photo path. The helpers find controls by object name, fill or spoil them and
 * read stored rows. Each test checks three things: the messages the messenger recorded, the rows
 * in PATIENT_DETAILS and the state of the widgets.
 */
#include "AuditEvents.h"
#include "PatientFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/Database.h"
#include "patients/PatientFileScreen.h"
#include "ui/widgets/OptionalDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// The window title put into the globals; every message box the screen raises must carry it as its
// title.
const QString title = QStringLiteral("Halvern Software - Test Clinic");
// The exact text of the message shown after a successful Save.
const QString added = QStringLiteral("New Patient information has been added successfully!!!");
// The exact text of the message shown after a successful Edit.
const QString updated = QStringLiteral("Selected Patient information has been Updated Successfully!!!");

// The screen with its surroundings: a data folder of its own for Images/.
struct Fixture {
    // The context takes the messenger by reference, so messenger, navigator and reports are
    // declared before ctx and are constructed first; moving ctx above them would hand it objects
    // not yet built.
    explicit Fixture(const TestDatabase& t)
        : ctx(t.db(), messenger, DataFolder(t.folder()))
    {
        // The globals are set before any screen is opened, because the screen reads them while it
        // runs.
        ctx.globals().windowTitle = title;
        ctx.globals().clinicName = "Al Noor";
        // Every rights flag is 1 here; printButtons shows that setting the last flag to 0 makes
        // View and Print refuse.
        ctx.globals().rightsString = "1111111";
        ctx.setNavigator(&navigator);
        ctx.setReports(&reports);
        // Only the first doctor's id is kept; tests reach the second doctor as omar + 1, which
        // holds only while the two inserts get consecutive ids.
        omar = addDoctor(t.db(), "Omar", "Haddad");
        addDoctor(t.db(), "Lina", "Saleh");
        // The third employee has designation "N", and opensAsNewPatient shows the doctor lists
        // leave it out.
        addDoctor(t.db(), "Nurse", "Joy", "N");
        // Company ids are 1 and 5; choosing the second company stores insuranceId 5.
        addCompany(t.db(), 1, "Axa");
        addCompany(t.db(), 5, "Daman");
        // Diseases 3 and 7 are active and 9 is not; a new form lists all three, while a shown
        // patient is offered only the two active ones.
        sql::exec(t.db(),
            "INSERT INTO DISEASES (diseaseId, disease_name, disease_parentid, disease_status) VALUES"
            " (3, 'Asthma', 0, 1), (7, 'Diabetes', 0, 1), (9, 'Old Fever', 0, 0)");
        // Under scheme 1 the file number box is read-only and filled with the next number ("00001"
        // on an empty table); tests that need to type a file number switch to scheme 3.
        setScheme(t.db(), 1);
    }
    // Opens a fresh, shown screen on the shared context; callers own it through the unique_ptr.
    std::unique_ptr<PatientFileScreen> open()
    {
        auto s = std::make_unique<PatientFileScreen>(ctx);
        // The opener records each URL and reports success, so no mail program is started and
        // email() can inspect the URL.
        s->setUrlOpener([this](const QUrl& url) {
            openedUrls << url;
            return true;
        });
        // The chooser reads chosenPhoto at click time, so a test sets the path before each upload
        // click.
        s->setPhotoChooser([this] { return chosenPhoto; });
        // The screen must be shown, or isVisible() on its lists and focus checks would fail.
        s->show();
        return s;
    }

    ScriptedMessenger messenger;
    RecordingNavigator navigator;
    RecordingReportLauncher reports;
    AppContext ctx;
    qint64 omar = 0;
    // Filled only by the URL opener hook, in call order.
    QList<QUrl> openedUrls;
    // Path handed back by the photo chooser; empty until a test sets it.
    QString chosenPhoto;
};

// Short lookup of a child of type T by object name.
template <class T> T* c(const QWidget* s, const char* name) { return child<T>(s, QLatin1String(name)); }

// A failing QVERIFY2 leaves only this helper; Qt records the failure and the caller keeps running.
void choose(QComboBox* l, const QString& text)
{
    const int i = l->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    l->setCurrentIndex(i);
}

// Clearing first and then sending key clicks lets the box's input filtering and its edit signals
// act as they do for real typing, which the search list tests depend on.
void type(const QWidget* s, const char* name, const QString& text)
{
    auto* b = c<QLineEdit>(s, name);
    b->clear();
    QTest::keyClicks(b, text);
}

void click(const QWidget* s, const char* name) { QTest::mouseClick(c<QPushButton>(s, name), Qt::LeftButton); }

// Fills every control that Save checks except the file number, which scheme 1 numbers by itself;
// the name and mobile defaults can be overridden so several patients can be saved in a row.
void fillRequired(const QWidget* s, const QString& first = "Anna", const QString& last = "Maria",
    const QString& mobile = "0501234567")
{
    type(s, "patient_first_name", first);
    type(s, "patient_last_name", last);
    choose(c<QComboBox>(s, "cmb_patient_sex"), "Female");
    choose(c<QComboBox>(s, "cmb_patient_title"), "Ms.");
    choose(c<QComboBox>(s, "cmb_patient_doctor"), "Omar Haddad");
    type(s, "patient_mobileno", mobile);
    // The date is set directly rather than typed.
    c<QDateEdit>(s, "DTPicker1")->setDate(QDate(1985, 3, 9));
}

// Item texts in list order, for comparing whole lists at once.
QStringList items(const QComboBox* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->itemText(i);
    return t;
}

// Row count of PATIENT_DETAILS, used to prove that a refused Save or Edit stored nothing.
qint64 patients(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM PATIENT_DETAILS").toLongLong(); }

// Every column of one patient's row, by lower-case name.
QVariantMap storedRow(const QSqlDatabase& db, qint64 id)
{
    // Returns an empty map when no row has that id.
    QSqlQuery q = sql::exec(db, "SELECT * FROM PATIENT_DETAILS WHERE patientId = ?", {id});
    QVariantMap row;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i).toLower(), q.value(i));
    }
    return row;
}

// The date of birth control is looked up as OptionalDateEdit, which can hold no date at all.
OptionalDateEdit* dateOfBirth(const QWidget* s) { return c<OptionalDateEdit>(s, "DTPicker1"); }

// Shows a patient as a click on the search list does.
void showFromSearch(const QWidget* s, const QString& firstName)
{
    // Typing fills the search list; the helper then clicks the row whose column 0 holds firstName
    // and fails the test if there is none.
    type(s, "s_first_last_name", firstName);
    QVERIFY2(clickRowWhere(c<RecordGrid>(s, "s_patient_grid"), 0, firstName), qPrintable(firstName));
}

// The controls each check looks at, in the order Save checks them and Edit checks them.
const QStringList saveOrder {"patient_first_name", "patient_last_name", "patient_reg_no", "cmb_patient_sex",
    "cmb_patient_title", "cmb_patient_doctor", "patient_mobileno", "DTPicker1"};
// Edit checks the file number first and has no sex or title check, so those controls are missing
// from this list.
const QStringList editOrder {
    "patient_reg_no", "patient_first_name", "patient_last_name", "cmb_patient_doctor", "patient_mobileno", "DTPicker1"};

// Leaves a control as a failing check sees it: a box empty (or of blanks), a list
// at "Select", the date of birth tomorrow.
void spoil(const QWidget* s, const QString& name, bool blanks)
{
    // The control is chosen by type: a line edit is emptied (and given three blanks when blanks is
    // set), a combo box goes to index 0, "Select", and anything else is taken to be the date of
    // birth and set to tomorrow.
    if (auto* box = s->findChild<QLineEdit*>(name)) {
        box->clear();
        if (blanks)
            QTest::keyClicks(box, "   ");
    } else if (auto* l = s->findChild<QComboBox*>(name)) {
        l->setCurrentIndex(0);
    } else {
        dateOfBirth(s)->setDate(QDate::currentDate().addDays(1));
    }
}

// An 8x8 PNG filled with one colour; tests read pixel (0,0) to tell which picture landed in which
// file. Returns the written path.
QString writePicture(const QString& folder, const QString& name, Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

// Each slot with a _data companion runs once per data row, so most tests run once for SQLite and
// once for PostgreSQL.
class TestPatientFileScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAsNewPatient_data() { addEngineRows(); }
    // Checks the screen's starting state as a new-patient form: its lists, defaults, buttons,
    // hidden grids and the empty date of birth.
    void opensAsNewPatient()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        auto s = f.open();
        QCOMPARE(s->objectName(), QStringLiteral("frm_patient_registration"));
        QCOMPARE(s->windowTitle(), QStringLiteral("Patient File"));
        QCOMPARE(
            items(c<QComboBox>(s.get(), "cmb_patient_doctor")), QStringList({"Select", "Lina Saleh", "Omar Haddad"}));
        QCOMPARE(items(c<QComboBox>(s.get(), "cmb_patient_insurance")), QStringList({"None", "Axa", "Daman"}));
        QCOMPARE(items(c<QComboBox>(s.get(), "s_patient_doctor")), QStringList({"All", "Lina Saleh", "Omar Haddad"}));
        QCOMPARE(items(c<QComboBox>(s.get(), "cmbinsure")), QStringList({"All", "Axa", "Daman"}));
        // A freshly opened form starts at "Select"; after a Save the sex list is left at "Male"
        // instead (saveStoresThePatient).
        QCOMPARE(items(c<QComboBox>(s.get(), "cmb_patient_sex")), QStringList({"Select", "Male", "Female"}));
        QCOMPARE(
            items(c<QComboBox>(s.get(), "cmb_patient_title")), QStringList({"Select", "Mr.", "Mrs.", "Ms.", "Dr."}));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_sex")->currentText(), QStringLiteral("Select"));
        QCOMPARE(
            c<QComboBox>(s.get(), "cmb_patient_nationality")->currentText(), QStringLiteral("United Arab Emirates"));
        QCOMPARE(c<QListWidget>(s.get(), "patient_disease")->count(), 3);
        // Read-only and pre-filled under scheme 1; the insurance number starts at "0".
        QCOMPARE(c<QLineEdit>(s.get(), "patient_reg_no")->text(), QStringLiteral("00001"));
        QVERIFY(c<QLineEdit>(s.get(), "patient_reg_no")->isReadOnly());
        QCOMPARE(c<QLineEdit>(s.get(), "patient_insurance_no")->text(), QStringLiteral("0"));
        QVERIFY(c<QPushButton>(s.get(), "cmd_Save")->isEnabled());
        QVERIFY(!c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        QVERIFY(!c<RecordGrid>(s.get(), "s_patient_grid")->isVisible());
        QVERIFY(!c<RecordGrid>(s.get(), "patient_datagrid")->isVisible());
        QVERIFY(!dateOfBirth(s.get())->hasValue());
        QCOMPARE(dateOfBirth(s.get())->text(), QStringLiteral("no date"));
        // The box accepts dates back to 1 January 1900.
        QCOMPARE(dateOfBirth(s.get())->earliest(), QDate(1900, 1, 1));
        // Names lose digits and full stops as they are typed; numbers keep only digits and full stops.
        type(s.get(), "patient_first_name", "An.na2");
        QCOMPARE(c<QLineEdit>(s.get(), "patient_first_name")->text(), QStringLiteral("Anna"));
        type(s.get(), "patient_fax", "04-12a.5");
        QCOMPARE(c<QLineEdit>(s.get(), "patient_fax")->text(), QStringLiteral("0412.5"));
    }

    // Each row spoils its control and every control checked after it: the row's
    // message, and only it, must come, so a check left out or moved is caught.
    void checksInTheirOrder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("blanks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("exclamation");
        QTest::addColumn<QString>("focus");
        // Rows go to each engine and each mode (save or edit); edit rows leave out sex and title
        // because editOrder has no such checks.
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const bool edit : {false, true}) {
                // Builds tags such as "sqlite/edit/doctor" and returns the row, so the caller
                // appends failing, blanks, message, exclamation and focus in column order.
                auto row = [&](const char* tag) -> QTestData& {
                    return QTest::newRow(qPrintable(engine + (edit ? "/edit/" : "/save/") + tag)) << engine << edit;
                };
                row("first name") << "patient_first_name" << false << "Please enter Patient First Name" << true
                                  << "patient_first_name";
                row("first name of blanks") << "patient_first_name" << true << "Please enter Patient First Name" << true
                                            << "patient_first_name";
                row("last name") << "patient_last_name" << false << "Please enter Patient Last Name" << true
                                 << "patient_last_name";
                row("last name of blanks")
                    << "patient_last_name" << true << "Please enter Patient Last Name" << true << "patient_last_name";
                // The file number check gives an Information icon and moves no focus, so its focus
                // column is empty.
                row("file number") << "patient_reg_no" << false << "File Number Cannot be blank" << false << "";
                if (!edit) {
                    row("sex") << "cmb_patient_sex" << false << "Please Select Sex" << false << "cmb_patient_sex";
                    row("title") << "cmb_patient_title" << false << "Please Select Title" << false
                                 << "cmb_patient_title";
                }
                row("doctor") << "cmb_patient_doctor" << false << "Please select the Doctor!!!" << true
                              << "cmb_patient_doctor";
                row("mobile") << "patient_mobileno" << false << "Please enter Patient Mobile No." << true
                              << "patient_mobileno";
                row("born tomorrow") << "DTPicker1" << false << "Date of Birth cannot be in the future" << false
                                     << "DTPicker1";
            }
        }
    }
    // Proves that each check fires in its place, stops the command and leaves the database
    // untouched.
    void checksInTheirOrder()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, edit);
        QFETCH(QString, failing);
        QFETCH(bool, blanks);
        QFETCH(QString, message);
        QFETCH(bool, exclamation);
        QFETCH(QString, focus);
        Fixture f(t);
        setScheme(t.db(), 3); // a file number box that can be emptied
        // This patient exists in both modes; edit mode shows it, and in save mode it is what the
        // row count and the snapshot must still match.
        Patient shown = patient("Shown", "Patient", f.omar);
        shown.fileNumber = "S-1";
        const qint64 shownId = addPatient(t.db(), shown);
        auto s = f.open();
        // Without an active window, QApplication::focusWidget() would not report where the screen
        // moved focus.
        QApplication::setActiveWindow(s.get());
        if (edit) {
            showFromSearch(s.get(), "Shown");
        } else {
            fillRequired(s.get());
            // Under scheme 3 the file number box starts empty, so save mode types one in to pass
            // that check.
            type(s.get(), "patient_reg_no", "F1");
        }
        const QVariantMap before = storedRow(t.db(), shownId);
        const QStringList& order = edit ? editOrder : saveOrder;
        // Example: save mode with failing "cmb_patient_sex" starts at index 3 and spoils sex,
        // title, doctor, mobile and date of birth. The earlier controls stay valid, so only
        // "Please Select Sex" may appear, which proves that check comes before the later ones and
        // stops at the first failure. Blanks go only to the failing control.
        for (qsizetype i = order.indexOf(failing); i < order.size(); ++i)
            spoil(s.get(), order.at(i), blanks && order.at(i) == failing);
        // Messages raised while filling or showing are dropped, so only the click's messages are
        // compared.
        f.messenger.clear();
        click(s.get(), edit ? "cmd_modify" : "cmd_Save");
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, exclamation ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Neither mode may add a row or change the shown one, column for column.
        QCOMPARE(patients(t.db()), 1LL);
        QCOMPARE(storedRow(t.db(), shownId), before);
    }

    void saveStoresThePatient_data() { addEngineRows(); }
    // Saves a fully typed new patient, then checks each stored field and that the form resets and
    // the patient list shows the new row.
    void saveStoresThePatient()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        auto s = f.open();
        // The names come back as "Anna" and "MARIA": surrounding blanks are removed and the first
        // letter is raised, while the rest keeps its case.
        fillRequired(s.get(), "  anna ", "mARIA");
        choose(c<QComboBox>(s.get(), "cmb_patient_insurance"), "Daman");
        // The insurance number is stored as typed, apostrophe included, and fax and PO box keep
        // their leading zeros.
        type(s.get(), "patient_insurance_no", "D-7'1");
        type(s.get(), "patient_fax", "0042");
        type(s.get(), "patient_pobox", "00123");
        type(s.get(), "patient_email", "anna@example.ae");
        type(s.get(), "patient_referby", "Dubai");
        type(s.get(), "patient_emp_Address", "Bay Square");
        auto* diseases = c<QListWidget>(s.get(), "patient_disease");
        // Diabetes is selected before Asthma, yet "3,7," is stored: ids follow list order, and
        // each id is followed by a comma.
        diseases->item(1)->setSelected(true); // Diabetes
        diseases->item(0)->setSelected(true); // Asthma
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.texts(), QStringList {added});

        // The first patient saved on an empty table has id 1.
        const Patient p = *PatientStore(t.db()).find(1);
        QCOMPARE(p.firstName, QStringLiteral("Anna"));
        QCOMPARE(p.lastName, QStringLiteral("MARIA"));
        QCOMPARE(p.fileNumber, QStringLiteral("00001"));
        QCOMPARE(p.doctorId, f.omar);
        QCOMPARE(p.insuranceId, 5LL);
        QCOMPARE(p.insuranceNumber, QStringLiteral("D-7'1"));
        QCOMPARE(p.fax, QStringLiteral("0042"));
        QCOMPARE(p.pobox, QStringLiteral("00123"));
        QCOMPARE(p.dateOfBirth, QDate(1985, 3, 9));
        // Sex and title are stored as their list indexes: Female is 2, and Ms. is 3.
        QCOMPARE(p.sex, 2);
        QCOMPARE(p.title, 3);
        // 203 is the id stored for the nationality the form starts on.
        QCOMPARE(p.nationalityId, 203LL);
        QCOMPARE(p.diseases, QStringLiteral("3,7,"));
        // The patient_referby box is stored in the state field.
        QCOMPARE(p.state, QStringLiteral("Dubai"));
        QCOMPARE(p.employerAddress, QStringLiteral("Bay Square"));
        QCOMPARE(p.created, QDate::currentDate());

        // The form is new again, the list shows the patient.
        QCOMPARE(c<QLineEdit>(s.get(), "patient_first_name")->text(), QString());
        // The next file number is offered at once.
        QCOMPARE(c<QLineEdit>(s.get(), "patient_reg_no")->text(), QStringLiteral("00002"));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_sex")->currentText(), QStringLiteral("Male"));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_doctor")->currentText(), QStringLiteral("Select"));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_insurance")->currentText(), QStringLiteral("None"));
        QCOMPARE(diseases->selectedItems().size(), 0);
        auto* list = c<RecordGrid>(s.get(), "patient_datagrid");
        QVERIFY(list->isVisible());
        // Grid column 0 is the file number, column 3 the doctor's first name, and column 7 the
        // company.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->cell(0, 0), QStringLiteral("00001"));
        QCOMPARE(list->cell(0, 3), QStringLiteral("Omar"));
        QCOMPARE(list->cell(0, 7), QStringLiteral("Daman"));
    }

    void saveRefusesDuplicates_data() { addEngineRows(); }
    // Walks one new patient through the file number, insurance number and mobile duplicate checks,
    // then saves it and a third patient.
    void saveRefusesDuplicates()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        Patient existing = patient("Sara", "Lee", f.omar, "0551111111");
        existing.fileNumber = "F-1";
        existing.insuranceId = 5;
        existing.insuranceNumber = "D-9";
        existing.dateOfBirth = QDate(1985, 3, 9);
        addPatient(t.db(), existing);
        // Scheme 3 is set after the existing patient is added, so the box is editable and starts
        // empty.
        setScheme(t.db(), 3);
        auto s = f.open();
        QApplication::setActiveWindow(s.get());
        QVERIFY(!c<QLineEdit>(s.get(), "patient_reg_no")->isReadOnly());
        QCOMPARE(c<QLineEdit>(s.get(), "patient_reg_no")->text(), QString());

        fillRequired(s.get());
        // An existing file number is refused, and focus returns to the box.
        type(s.get(), "patient_reg_no", "F-1");
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("This File No Already Exists Please Enter Different File No"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("patient_reg_no"));

        type(s.get(), "patient_reg_no", "F-2");
        choose(c<QComboBox>(s.get(), "cmb_patient_insurance"), "Daman");
        // The same company together with the same insurance number is refused, and nothing is
        // stored.
        type(s.get(), "patient_insurance_no", "D-9");
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Duplication In Insurance Number"));
        QCOMPARE(patients(t.db()), 1LL);

        // Same mobile number: asked, and No stores nothing.
        type(s.get(), "patient_insurance_no", "D-10");
        type(s.get(), "patient_mobileno", "0551111111");
        // Queues the reply the messenger gives to the next question, so No is answered without a
        // dialog.
        f.messenger.answer({false});
        click(s.get(), "cmd_Save");
        // The question names the file number of the patient whose mobile number matches.
        QCOMPARE(f.messenger.last()->text,
            QStringLiteral("A patient with these details already exists (File # F-1). Save anyway?"));
        QVERIFY(f.messenger.last()->question);
        QCOMPARE(patients(t.db()), 1LL);
        // Answering Yes stores the near-duplicate as a second row.
        f.messenger.answer({true});
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.lastText(), added);
        QCOMPARE(patients(t.db()), 2LL);
        // "0" typed by hand stores the new id.
        fillRequired(s.get(), "Third", "Person", "0553333333");
        // With "0" typed as the file number, the new patient's id is stored in its place: the
        // third row gets "3".
        type(s.get(), "patient_reg_no", "0");
        click(s.get(), "cmd_Save");
        QCOMPARE(sql::scalar(t.db(), "SELECT patient_regno FROM PATIENT_DETAILS WHERE patientId = 3").toString(),
            QStringLiteral("3"));
    }

    void searchListShowsAndChooses_data() { addEngineRows(); }
    // Covers the search list: matching while typing, choosing a patient, and how the chosen
    // patient pins the patient list until the box is emptied.
    void searchListShowsAndChooses()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        const qint64 lina = f.omar + 1;
        // Each patient's mobile is "05" plus the first name, and the file number is "F-" plus it,
        // so none trips a duplicate check.
        for (const auto& [first, last, doctor] : {std::tuple {"Anna", "O'Brien", f.omar},
                 std::tuple {"Hanna", "Lee", lina}, std::tuple {"Zed", "Nash", f.omar}}) {
            Patient p = patient(first, last, doctor, QStringLiteral("05") + first);
            p.fileNumber = QStringLiteral("F-") + first;
            addPatient(t.db(), p);
        }
        auto s = f.open();
        auto* searchList = c<RecordGrid>(s.get(), "s_patient_grid");
        // "ann" matches inside the first names as well as at their start, regardless of case, and
        // rows come in first-name order.
        type(s.get(), "s_first_last_name", "ann");
        QVERIFY(searchList->isVisible());
        QCOMPARE(searchList->rowCount(), 2);
        QCOMPARE(searchList->cell(0, 0), QStringLiteral("Anna"));
        QCOMPARE(searchList->cell(1, 0), QStringLiteral("Hanna"));
        // An apostrophe in the search text still matches, so it reaches the query without breaking
        // it.
        type(s.get(), "s_first_last_name", "o'b");
        QCOMPARE(searchList->rowCount(), 1);

        // Choosing a row writes first and last name into the box, hides the list, shows the
        // patient, turns Save off and Edit on, and narrows the patient grid to that patient.
        clickRow(searchList, 0);
        QCOMPARE(c<QLineEdit>(s.get(), "s_first_last_name")->text(), QStringLiteral("Anna O'Brien"));
        QVERIFY(!searchList->isVisible());
        QCOMPARE(c<QLineEdit>(s.get(), "patient_last_name")->text(), QStringLiteral("O'Brien"));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_doctor")->currentText(), QStringLiteral("Omar Haddad"));
        QVERIFY(!c<QPushButton>(s.get(), "cmd_Save")->isEnabled());
        QVERIFY(c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        auto* list = c<RecordGrid>(s.get(), "patient_datagrid");
        QCOMPARE(list->rowCount(), 1);

        // The chosen patient stays the list's subject whatever the filters and the typing say ...
        choose(c<QComboBox>(s.get(), "s_patient_doctor"), "Lina Saleh");
        type(s.get(), "s_first_last_name", "zed");
        click(s.get(), "cmd_search");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("No Results found"));
        // A search with no result reports it but leaves the grid as it was.
        QCOMPARE(list->rowCount(), 1); // the former rows stay
        choose(c<QComboBox>(s.get(), "s_patient_doctor"), "All");
        click(s.get(), "cmd_search");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->cell(0, 1), QStringLiteral("Anna"));
        // ... until the box is emptied.
        c<QLineEdit>(s.get(), "s_first_last_name")->clear();
        QVERIFY(!searchList->isVisible());
        click(s.get(), "cmd_search");
        QCOMPARE(list->rowCount(), 3);
        choose(c<QComboBox>(s.get(), "s_patient_doctor"), "Lina Saleh");
        click(s.get(), "cmd_search");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->cell(0, 1), QStringLiteral("Hanna"));
    }

    void keepTypingNote_data() { addEngineRows(); }
    // The search list shows at most 100 rows and a keep-typing label while more match.
    void keepTypingNote()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        // 101 patients named Kim000 to Kim100 all match "ki"; only Kim100 contains "kim1".
        for (int i = 0; i < 101; ++i)
            addPatient(t.db(),
                patient(QStringLiteral("Kim%1").arg(i, 3, 10, QChar(u'0')), "Park", f.omar, QString::number(i)));
        auto s = f.open();
        type(s.get(), "s_first_last_name", "ki");
        QCOMPARE(c<RecordGrid>(s.get(), "s_patient_grid")->rowCount(), 100);
        QVERIFY(c<QLabel>(s.get(), "lbl_keep_typing")->isVisible());
        type(s.get(), "s_first_last_name", "kim1");
        QCOMPARE(c<RecordGrid>(s.get(), "s_patient_grid")->rowCount(), 1);
        QVERIFY(!c<QLabel>(s.get(), "lbl_keep_typing")->isVisible());
        // Backspace widens the search again.
        QTest::keyClick(c<QLineEdit>(s.get(), "s_first_last_name"), Qt::Key_Backspace);
        QCOMPARE(c<RecordGrid>(s.get(), "s_patient_grid")->rowCount(), 100);
        QVERIFY(c<QLabel>(s.get(), "lbl_keep_typing")->isVisible());
    }

    void editChangesTheShownPatient_data() { addEngineRows(); }
    // Edits a shown patient: checks what the form loads, that a taken file number is refused, and
    // that the changes, kept fields and dates are stored.
    void editChangesTheShownPatient()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        Patient p = patient("Anna", "Maria", f.omar);
        // The stored disease list holds the inactive disease 9, and sex 0 means none was chosen.
        p.diseases = "3,9,";
        p.sex = 0;
        addPatient(t.db(), p);
        Patient other = patient("Ben", "Ali", f.omar, "0509");
        other.fileNumber = "TAKEN";
        addPatient(t.db(), other);
        // Sets the creation date of both rows to a past date, so the test can show Edit keeps it.
        sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_date_created = '2020-01-02'");
        setScheme(t.db(), 3);
        auto s = f.open();
        click(s.get(), "cmd_search");
        auto* list = c<RecordGrid>(s.get(), "patient_datagrid");
        QVERIFY(clickRowWhere(list, 1, "Anna"));
        // A stored sex of 0 is shown as "Select".
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_sex")->currentText(), QStringLiteral("Select"));
        // Only active diseases are offered when a patient is shown; hers are chosen.
        auto* diseases = c<QListWidget>(s.get(), "patient_disease");
        QCOMPARE(diseases->count(), 2);
        // Only Asthma can be selected, because the inactive disease 9 is not in the list.
        QCOMPARE(diseases->selectedItems().size(), 1);
        QCOMPARE(diseases->selectedItems().first()->text(), QStringLiteral("Asthma"));

        // "TAKEN" belongs to the other patient, so Edit refuses it just as Save does.
        type(s.get(), "patient_reg_no", "TAKEN");
        click(s.get(), "cmd_modify");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("This File No Already Exists Please Enter Different File No"));
        type(s.get(), "patient_reg_no", "A-1");
        type(s.get(), "patient_first_name", "hanna");
        type(s.get(), "patient_fax", "0099");
        choose(c<QComboBox>(s.get(), "cmb_patient_doctor"), "Lina Saleh");
        click(s.get(), "cmd_modify");
        QCOMPARE(f.messenger.lastText(), updated);
        const Patient after = *PatientStore(t.db()).find(1);
        QCOMPARE(after.firstName, QStringLiteral("Hanna"));
        QCOMPARE(after.fileNumber, QStringLiteral("A-1"));
        QCOMPARE(after.fax, QStringLiteral("0099"));
        QCOMPARE(after.doctorId, f.omar + 1);
        // Sex stays 0 because the list was left at "Select"; the creation date is kept and the
        // modification date becomes today.
        QCOMPARE(after.sex, 0);
        QCOMPARE(after.created, QDate(2020, 1, 2));
        QCOMPARE(after.modified, QDate::currentDate());
        // After a successful Edit the form is new again: Save is on, Edit is off and the fields
        // are empty.
        QVERIFY(c<QPushButton>(s.get(), "cmd_Save")->isEnabled());
        QVERIFY(!c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        QCOMPARE(c<QLineEdit>(s.get(), "patient_first_name")->text(), QString());
    }

    // Shown and changed without a change, a patient's row stays as it was, column
    // for column, whatever patient the form showed before.
    void editWithoutChangeKeepsTheRow_data()
    {
        // Each shape is a variation applied to the subject's stored row before the screen opens;
        // dateText is what the date box must then show.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("dateText"); // what the date of birth box shows
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* shape) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + shape)) << engine << QString::fromLatin1(shape);
            };
            row("everything filled") << "09 Feb 1977";
            row("no date of birth") << "no date";
            // 1890 lies before the box's earliest date of 1900, yet it must still be shown as
            // stored.
            row("born before 1900") << "12 May 1890";
            row("country without a row") << "09 Feb 1977";
            row("doctor now staff") << "09 Feb 1977";
            row("no title, sex or company") << "09 Feb 1977";
        }
    }
    // Shows a previous patient and then the subject, presses Edit without changing anything, and
    // compares the whole stored row with its earlier snapshot.
    void editWithoutChangeKeepsTheRow()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, shape);
        QFETCH(QString, dateText);
        Fixture f(t);
        const qint64 lina = f.omar + 1;
        // The patient shown first carries a value in every column the next one could inherit.
        Patient previous = patient("Prior", "Person", lina, "0509999");
        previous.insuranceId = 1;
        previous.insuranceNumber = "AX-1";
        previous.title = 2;
        previous.sex = 1;
        previous.nationalityId = 17;
        previous.dateOfBirth = QDate(1960, 7, 4);
        previous.fileNumber = "P-1";
        addPatient(t.db(), previous); // 17: Belgium

        Patient p = patient("Subject", "Person", f.omar, "0501234");
        p.fileNumber = "S-7";
        p.insuranceId = 5;
        p.insuranceNumber = "D-77";
        p.dateOfBirth = QDate(1977, 2, 9);
        p.phone = "042";
        p.fax = "0043";
        p.email = "s@example.ae";
        p.address = "Villa 3";
        p.pobox = "00123";
        p.city = "Sharjah";
        p.sex = 2;
        p.comments = "Insulin";
        p.title = 4;
        p.diseases = "3,7,";
        p.state = "Sharjah";
        p.employer = "Port";
        p.occupation = "Pilot";
        p.employerPhone = "065";
        p.employerAddress = "Quay 1";
        p.employerPobox = "777";
        p.employerCity = "Ajman";
        p.image = "SUBJECT.PNG";
        const qint64 id = addPatient(t.db(), p);
        // The subject's picture must exist in the Images folder, or showing the subject would add
        // a not-found message and break the message checks.
        QVERIFY(QDir().mkpath(f.ctx.folder().imagesFolder()));
        writePicture(f.ctx.folder().imagesFolder(), "SUBJECT.PNG", Qt::green);
        // Each shape changes one part of the stored row, or the doctor's designation, after the
        // insert, to reach a state the Patient setters may not produce.
        if (shape == "no date of birth")
            sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_dob = NULL WHERE patientId = ?", {id});
        else if (shape == "born before 1900")
            sql::exec(
                t.db(), "UPDATE PATIENT_DETAILS SET patient_dob = ? WHERE patientId = ?", {QDate(1890, 5, 12), id});
        else if (shape == "country without a row")
            sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_nationality = 999 WHERE patientId = ?", {id});
        else if (shape == "doctor now staff")
            sql::exec(t.db(), "UPDATE EMPLOYEES SET emp_designation = 'N' WHERE empId = ?", {f.omar});
        else if (shape == "no title, sex or company")
            sql::exec(t.db(),
                "UPDATE PATIENT_DETAILS SET patient_title = NULL, patient_sex = NULL, patient_insurance = 0,"
                " patient_insurance_no = '0' WHERE patientId = ?",
                {id});
        // A fixed past modification date on every row lets the test see Edit set it to today.
        sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_date_modified = ?", {QDate(2020, 1, 2)});
        QVariantMap before = storedRow(t.db(), id);

        auto s = f.open();
        // Showing the previous patient first means any field the form fails to reload for the
        // subject would still hold the previous patient's value and show up in the diff.
        showFromSearch(s.get(), "Prior");
        showFromSearch(s.get(), "Subject");
        QCOMPARE(dateOfBirth(s.get())->text(), dateText);
        // The patient list joins the countries: one without a row is shown, not listed.
        QCOMPARE(
            f.messenger.texts(), shape == "country without a row" ? QStringList {"No Results found"} : QStringList());
        f.messenger.clear();
        click(s.get(), "cmd_modify");
        // For a nationality with no country row, Edit's refresh of the list reports "No Results
        // found" again before the update message.
        const QStringList edited
            = shape == "country without a row" ? QStringList {"No Results found", updated} : QStringList {updated};
        QCOMPARE(f.messenger.texts(), edited);
        QVariantMap after = storedRow(t.db(), id);
        // take() removes the columns that must change, so the loop below demands that every
        // remaining column is equal.
        QCOMPARE(after.take("patient_date_modified").toDate(), QDate::currentDate());
        before.remove("patient_date_modified");
        // The row was written, so its version rose by one.
        QCOMPARE(after.take("row_version").toLongLong(), before.take("row_version").toLongLong() + 1);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(),
                qPrintable(it.key() + ": " + it.value().toString() + " became " + after.value(it.key()).toString()));
        // The loop checks only keys present before; equal sizes rule out extra columns after.
        QCOMPARE(after.size(), before.size());

        // The form is new again: nothing is shown, so nothing can be printed or changed.
        QVERIFY(!dateOfBirth(s.get())->hasValue());
        QVERIFY(!c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        click(s.get(), "cmd_view");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Select the Patient to View"));
    }

    // The date of birth box never offers a date nobody entered: not after Save,
    // not after Add, not for a patient without one.
    void dateOfBirthIsNeverCarriedOver_data() { addEngineRows(); }
    // Checks that the date of birth box never keeps a date: it is empty after Save, can be cleared
    // before Save and by Delete, and is empty after Add.
    void dateOfBirthIsNeverCarriedOver()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        auto s = f.open();
        fillRequired(s.get(), "Anna", "One", "0501");
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.lastText(), added);
        QVERIFY(!dateOfBirth(s.get())->hasValue());
        QCOMPARE(dateOfBirth(s.get())->text(), QStringLiteral("no date"));
        // A second patient saved without touching the box has no date of birth.
        fillRequired(s.get(), "Ben", "Two", "0502");
        // fillRequired set a date, so clearing it here proves an emptied box is stored as NULL.
        dateOfBirth(s.get())->clearValue();
        click(s.get(), "cmd_Save");
        QCOMPARE(PatientStore(t.db()).find(1)->dateOfBirth, QDate(1985, 3, 9));
        QVERIFY(sql::scalar(t.db(), "SELECT patient_dob FROM PATIENT_DETAILS WHERE patientId = 2").isNull());

        // Delete over the whole date empties the box again.
        showFromSearch(s.get(), "Anna");
        QCOMPARE(dateOfBirth(s.get())->value(), QDate(1985, 3, 9));
        // Focusing the box, selecting the whole date and pressing Delete must leave no value.
        dateOfBirth(s.get())->setFocus();
        dateOfBirth(s.get())->selectAll();
        QTest::keyClick(dateOfBirth(s.get()), Qt::Key_Delete);
        QVERIFY(!dateOfBirth(s.get())->hasValue());
        // The patient is shown again so that Add has a shown date to throw away.
        showFromSearch(s.get(), "Anna");

        // Add starts a new patient: the shown one's date, names and buttons are gone.
        click(s.get(), "cmd_add");
        QVERIFY(!dateOfBirth(s.get())->hasValue());
        QCOMPARE(c<QLineEdit>(s.get(), "patient_first_name")->text(), QString());
        // Two patients exist, so Add offers "00003".
        QCOMPARE(c<QLineEdit>(s.get(), "patient_reg_no")->text(), QStringLiteral("00003"));
        QCOMPARE(c<QComboBox>(s.get(), "cmb_patient_sex")->currentText(), QStringLiteral("Select"));
        QVERIFY(c<QPushButton>(s.get(), "cmd_Save")->isEnabled());
        QVERIFY(!c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        f.messenger.clear();
        click(s.get(), "cmd_view");
        QCOMPARE(f.messenger.texts(), QStringList {"Select the Patient to View"});
    }

    // Another workstation changed the patient shown: Edit writes nothing, asks, and keeps what
    // was typed unless the new details are wanted.
    void editOfAPatientChangedElsewhere_data() { addEngineRows(); }
    // Simulates a concurrent change from a second connection and checks both answers to the
    // screen's question.
    void editOfAPatientChangedElsewhere()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        addPatient(t.db(), patient("Anna", "Maria", f.omar, "0501"));
        auto s = f.open();
        click(s.get(), "cmd_search");
        // Grid column 1 holds the first name.
        QVERIFY(clickRowWhere(c<RecordGrid>(s.get(), "patient_datagrid"), 1, "Anna"));
        // Who opened the file is in the audit trail.
        QCOMPARE(test::lastAuditEvent(t.db()), QStringLiteral("read PATIENT_DETAILS 1 1"));
        {
            // A second named connection to the same database stands for another workstation; it
            // lives in its own block so the handle is gone before Database::close drops the
            // connection by that name.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            Patient theirs = *PatientStore(other).find(1);
            theirs.mobile = "0559";
            // The other connection changes the mobile number, so the row no longer matches what
            // the screen loaded.
            QCOMPARE(PatientStore(other).update(theirs, FileNumberPlan::AutoNumber), PatientWrite::Written);
        }
        Database::close("other_workstation");
        type(s.get(), "patient_city", "Dubai");
        const QString asked = QStringLiteral(
            "This patient was changed at another workstation since you opened it. Show the new details?");
        // Answering No writes nothing and keeps the typed city and the old mobile in the form,
        // with Edit still enabled.
        f.messenger.answer({false});
        click(s.get(), "cmd_modify");
        QCOMPARE(f.messenger.lastText(), asked);
        QCOMPARE(c<QLineEdit>(s.get(), "patient_city")->text(), QStringLiteral("Dubai"));
        QCOMPARE(c<QLineEdit>(s.get(), "patient_mobileno")->text(), QStringLiteral("0501"));
        QVERIFY(c<QPushButton>(s.get(), "cmd_modify")->isEnabled());
        QCOMPARE(PatientStore(t.db()).find(1)->city, QString());
        QCOMPARE(PatientStore(t.db()).find(1)->mobile, QStringLiteral("0559"));

        // Answering Yes reloads the row: the new mobile appears and the typed city is lost, so the
        // city must be typed again before the next Edit writes.
        f.messenger.answer({true});
        click(s.get(), "cmd_modify");
        QCOMPARE(f.messenger.lastText(), asked);
        QCOMPARE(c<QLineEdit>(s.get(), "patient_mobileno")->text(), QStringLiteral("0559"));
        QCOMPARE(c<QLineEdit>(s.get(), "patient_city")->text(), QString());
        type(s.get(), "patient_city", "Dubai");
        click(s.get(), "cmd_modify");
        QCOMPARE(f.messenger.lastText(), updated);
        QCOMPARE(PatientStore(t.db()).find(1)->city, QStringLiteral("Dubai"));
        QCOMPARE(PatientStore(t.db()).find(1)->mobile, QStringLiteral("0559"));
    }

    void photos_data() { addEngineRows(); }
    // Checks photo upload refusals, how a name clash in the Images folder is resolved, and the
    // messages shown when a stored picture file is missing.
    void photos()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        QTemporaryDir pictures;
        auto s = f.open();
        // A path with a non-picture extension is refused before any file is read, so the file need
        // not exist.
        f.chosenPhoto = QDir(pictures.path()).filePath("notes.txt");
        click(s.get(), "cmd_upload");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Select a image file!!!"));
        // A .JPG name with contents that cannot be decoded is refused by reading, not by name.
        QFile fake(QDir(pictures.path()).filePath("fake.JPG"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("not a picture");
        fake.close();
        f.chosenPhoto = fake.fileName();
        click(s.get(), "cmd_upload");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("The chosen file is not a picture that can be read."));

        // Two patients' pictures of the same name: neither overwrites the other.
        f.chosenPhoto = writePicture(pictures.path(), "face.png", Qt::red);
        click(s.get(), "cmd_upload");
        QVERIFY(!c<QLabel>(s.get(), "Image1")->pixmap().isNull());
        fillRequired(s.get(), "Anna", "One", "0501");
        click(s.get(), "cmd_Save");
        QCOMPARE(f.messenger.lastText(), added);
        QVERIFY(c<QLabel>(s.get(), "Image1")->pixmap().isNull());
        QTemporaryDir otherCamera;
        // The second picture comes from another folder with the same name in another case; it is
        // stored as "FACE_2.PNG", and the pixel colours prove the first file was not overwritten.
        f.chosenPhoto = writePicture(otherCamera.path(), "FACE.PNG", Qt::blue);
        click(s.get(), "cmd_upload");
        fillRequired(s.get(), "Ben", "Two", "0502");
        click(s.get(), "cmd_Save");
        QCOMPARE(PatientStore(t.db()).find(1)->image, QStringLiteral("FACE.PNG"));
        QCOMPARE(PatientStore(t.db()).find(2)->image, QStringLiteral("FACE_2.PNG"));
        const QDir images(f.ctx.folder().imagesFolder());
        QCOMPARE(QImage(images.filePath("FACE.PNG")).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(images.filePath("FACE_2.PNG")).pixelColor(0, 0), QColor(Qt::blue));

        // Shown with its photo; a photo gone from the folder is reported by the list used.
        auto* list = c<RecordGrid>(s.get(), "patient_datagrid");
        QVERIFY(clickRowWhere(list, 1, "Anna"));
        QVERIFY(!c<QLabel>(s.get(), "Image1")->pixmap().isNull());
        // With the second picture deleted, the patient grid and the search list each report the
        // missing file with a different message.
        QVERIFY(QFile::remove(images.filePath("FACE_2.PNG")));
        f.messenger.clear();
        QVERIFY(clickRowWhere(list, 1, "Ben"));
        QCOMPARE(f.messenger.texts(), QStringList {"Image not found at location"});
        type(s.get(), "s_first_last_name", "ben");
        clickRow(c<RecordGrid>(s.get(), "s_patient_grid"), 0);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Picture Cannot be found"));
    }

    // Rows pair the typed address with the expected message and the opened URL; an empty string
    // means none is expected.
    void email_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("url");
        // The expected message has blanks at both ends, and it is compared exactly.
        QTest::newRow("empty") << ""
                               << " Email Address Blank "
                               << "";
        QTest::newRow("no at sign") << "anna.example.ae"
                                    << "Email address is not in the correct format"
                                    << "";
        QTest::newRow("blanks around") << "  anna@example.ae "
                                       << ""
                                       << "mailto:anna@example.ae";
        // A "?" in the address is percent-encoded in the mailto URL, so it cannot add a recipient.
        QTest::newRow("cannot add a recipient") << "a@x.ae?cc=b@y.ae"
                                                << ""
                                                << "mailto:a@x.ae%3Fcc=b@y.ae";
    }
    void email()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, url);
        // Uses SQLite only, since sending mail does not depend on the engine.
        TestDatabase t(QStringLiteral("sqlite"));
        Fixture f(t);
        auto s = f.open();
        c<QLineEdit>(s.get(), "patient_email")->setText(typed);
        click(s.get(), "btnemail");
        QCOMPARE(f.messenger.lastText(), message);
        // The URL is compared fully encoded, which is what shows "?" as %3F.
        QCOMPARE(f.openedUrls.isEmpty() ? QString() : f.openedUrls.first().toString(QUrl::FullyEncoded), url);
    }

    // Each row picks the search filters and the selection formula the print request must carry;
    // "%1" stands for the first doctor's id and is filled in by the test.
    void printButtons_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("selection");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("all") << "All"
                       << "All"
                       << "{Patient_Details.patientId} > 0 ";
            row("doctor") << "Omar Haddad"
                          << "All"
                          << "{Patient_Details.patientId} > 0  and {patient_details.patient_doctor} = %1";
            row("both") << "Omar Haddad"
                        << "Daman"
                        << "{Patient_Details.patientId} > 0  and {patient_details.patient_doctor} = %1 and "
                           "{patient_details.patient_insurance}=5";
        }
    }
    // Checks the list and single-patient print requests, the formulas they carry, and that print
    // rights are enforced.
    void printButtons()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, doctor);
        QFETCH(QString, company);
        QFETCH(QString, selection);
        Fixture f(t);
        // The apostrophe in the clinic name is doubled inside the quoted clinic_name formula.
        f.ctx.globals().clinicName = "St. Mary's";
        addPatient(t.db(), patient("Anna", "Maria", f.omar));
        auto s = f.open();
        // View with no patient shown is refused.
        click(s.get(), "cmd_view");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Select the Patient to View"));
        choose(c<QComboBox>(s.get(), "s_patient_doctor"), doctor);
        choose(c<QComboBox>(s.get(), "cmbinsure"), company);
        click(s.get(), "cmd_report");
        QCOMPARE(f.reports.requests.size(), 1);
        const ReportRequest list = f.reports.requests.first();
        QCOMPARE(list.templateName, QStringLiteral("CRT_patients.rpt"));
        QCOMPARE(list.formulas, QStringList({"clinic_name='St. Mary''s'", "chk_insurance=True"}));
        // Replaces %1 with the doctor's id only in the rows that filter by doctor.
        QCOMPARE(list.selection, selection.contains("%1") ? selection.arg(f.omar) : selection);

        // The company filter is reset to All so the search lists the patient, who is then shown to
        // enable the single-patient print.
        choose(c<QComboBox>(s.get(), "cmbinsure"), "All");
        click(s.get(), "cmd_search");
        QVERIFY(clickRowWhere(c<RecordGrid>(s.get(), "patient_datagrid"), 1, "Anna"));
        click(s.get(), "cmd_view");
        QCOMPARE(f.reports.requests.size(), 2);
        QCOMPARE(f.reports.requests.last().templateName, QStringLiteral("CRT_PATIENT.rpt"));
        QCOMPARE(f.reports.requests.last().selection, QStringLiteral("{Patient_Details.patientId} = 1"));

        // With the last rights flag set to 0, View and Print both refuse: no request is added and
        // two refusal messages are recorded.
        f.ctx.globals().rightsString = "1111110";
        click(s.get(), "cmd_view");
        click(s.get(), "cmd_report");
        QCOMPARE(f.reports.requests.size(), 2);
        QCOMPARE(f.messenger.texts().mid(f.messenger.texts().size() - 2),
            QStringList({"You are not authorised to open this module", "You are not authorised to open this module"}));
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need; the .moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPatientFileScreen)
#include "tst_patientfilescreen.moc"

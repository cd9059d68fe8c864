/*
 * Drives EmployeesScreen against a test database that starts with one employee, first name Clinic,
 * title Mr., designation Super Administrator, and with the designations Doctor (D) and Super
 * Administrator (SA). Tests fill the title, name, designation, speciality and degree widgets as a
 * user would, press Save, Edit, Add or Print, and check the recorded messages, the keyboard focus,
 * the stored rows and the grid. Choosing Doctor enables the speciality list, and any other
 * designation disables it and sets it back to None. A row clicked in the grid, or an id handed
 * over, is loaded by its key. A successful Save or Edit clears the form and leaves Save enabled
 * and Edit disabled.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "core/Handovers.h"

#include "data/Sql.h"
#include "staff/EmployeeStore.h"
#include "staff/EmployeesScreen.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

const QString title = QStringLiteral("Halvern Software - Test Clinic");
// Success texts compared exactly after Save and Edit.
const QString added = QStringLiteral("New Employee has been added Successfully!!!");
const QString updated = QStringLiteral("Selected Employee information has been Updated Successfully!!!");

// Texts of all items in list order.
QStringList items(const QComboBox* c)
{
    QStringList list;
    for (int i = 0; i < c->count(); ++i)
        list << c->itemText(i);
    return list;
}

// Selects an item by its visible text; a missing item fails the test with that text as the reason.
void choose(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}

// Fills the form as a user would.
void fill(EmployeesScreen& s, const QString& titleText, const QString& first, const QString& last,
    const QString& designation, const QString& speciality = {}, const QString& degree = {})
{
    // The designation is chosen before the speciality because choosing it enables or disables the
    // speciality list and resets it. An empty speciality leaves the list as the designation left
    // it.
    choose(test::child<QComboBox>(&s, "cmb_emp_sex"), titleText);
    QTest::keyClicks(test::child<QLineEdit>(&s, "emp_firstname"), first);
    QTest::keyClicks(test::child<QLineEdit>(&s, "emp_lastname"), last);
    choose(test::child<QComboBox>(&s, "cmb_emp_designation"), designation);
    if (!speciality.isEmpty())
        choose(test::child<QComboBox>(&s, "emp_dept"), speciality);
    // An empty degree types nothing and leaves whatever the box already holds.
    QTest::keyClicks(test::child<QLineEdit>(&s, "emp_degree"), degree);
}

// Inserts a doctor through the store without the screen. In these tests title id 4 shows as Dr.,
// dept 2 as Dentistry and dept 8 as Cardiology.
qint64 addDoctor(const QSqlDatabase& db, const QString& first, int dept = 2)
{
    EmployeeInput in;
    in.firstName = first;
    in.lastName = "Karim";
    in.designationCode = "D";
    in.degree = "MBBS";
    in.titleId = 4;
    in.deptId = dept;
    return EmployeeStore(db).insert(in);
}

// A fresh database holds one employee, so one addDoctor call makes two.
int employeeCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM EMPLOYEES").toInt(); }

// Matches first names in column 1 and clicks that row, or fails the test if none matches.
void clickRowOf(EmployeesScreen& s, const QString& firstName)
{
    for (int r = 0; r < test::child<RecordGrid>(&s, "emp_datagrid")->rowCount(); ++r) {
        if (test::child<RecordGrid>(&s, "emp_datagrid")->cell(r, 1) == firstName) {
            test::clickRow(test::child<RecordGrid>(&s, "emp_datagrid"), r, 1);
            return;
        }
    }
    QFAIL(qPrintable("no row for " + firstName));
}

// The title list is not checked here, because Save clears it but Edit keeps it; tests check it
// separately.
void verifyEmpty(const EmployeesScreen& s)
{
    QVERIFY(test::child<QLineEdit>(&s, "emp_firstname")->text().isEmpty());
    QVERIFY(test::child<QLineEdit>(&s, "emp_lastname")->text().isEmpty());
    QVERIFY(test::child<QLineEdit>(&s, "emp_degree")->text().isEmpty());
    QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_designation")->currentText(), QStringLiteral("Select"));
    QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("None"));
}

} // namespace

class TestEmployeesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before any row is chosen, Save is enabled and both Edit and the speciality list are
    // disabled.
    void opensWithListsAndGrid()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addDoctor(t.db(), "Zaid");
        EmployeesScreen s(f.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Doctors & Staff"));
        QCOMPARE(s.objectName(), QStringLiteral("frm_employees"));
        QCOMPARE(s.screenKey(), QStringLiteral("employees"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(!test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QCOMPARE(
            items(test::child<QComboBox>(&s, "cmb_emp_sex")), QStringList({"Select", "Dr.", "Mr.", "Mrs.", "Ms."}));
        // The designations follow a Select entry, sorted by name.
        QCOMPARE(items(test::child<QComboBox>(&s, "cmb_emp_designation")),
            QStringList({"Select", "Doctor", "Super Administrator"}));
        // None appears once at the top, ahead of the specialities read from the database, with
        // Cardiology first.
        const QStringList specialities = items(test::child<QComboBox>(&s, "emp_dept"));
        QCOMPARE(specialities.first(), QStringLiteral("None"));
        QCOMPARE(specialities.count("None"), 1);
        QCOMPARE(specialities.at(1), QStringLiteral("Cardiology"));
        // The grid columns are title, first name, last name, designation and speciality, and the
        // seeded Clinic row comes first.
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->rowCount(), 2);
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(0, 1), QStringLiteral("Clinic"));
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(1, 0), QStringLiteral("Dr."));
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(1, 3), QStringLiteral("Doctor"));
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(1, 4), QStringLiteral("Dentistry"));
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "emp_datagrid"), 4), QStringLiteral("Specialty"));
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Switching away from Doctor disables the list and drops the chosen speciality back to None.
    void onlyDoctorsHaveASpeciality()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        EmployeesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmb_emp_designation"), "Doctor");
        QVERIFY(test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        choose(test::child<QComboBox>(&s, "emp_dept"), "Dentistry");
        choose(test::child<QComboBox>(&s, "cmb_emp_designation"), "Super Administrator");
        QVERIFY(!test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("None"));
    }

    // Each refusal shows one message, moves the focus to the box at fault, keeps the typed values
    // and writes nothing. The same cases run for Save and for Edit.
    void checksRefuseAndKeepInput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("titleText");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("degree");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isWarning");
        QTest::addColumn<QString>("focus");
        for (const QString button : {"cmd_save", "cmd_modify"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(button + u'/' + tag)) << button;
            };
            // With everything blank, the title is reported first, so it is checked before the
            // other boxes.
            row("no title") << "Select"
                            << ""
                            << ""
                            << "Select"
                            << ""
                            << ""
                            << "Please select employee Title!!!" << true << "cmb_emp_sex";
            // A name made only of spaces counts as blank.
            row("blank first name") << "Mr."
                                    << "  "
                                    << "Lee"
                                    << "Doctor"
                                    << ""
                                    << ""
                                    << "Please enter employee first name" << true << "emp_firstname";
            row("blank last name") << "Mr."
                                   << "Tom"
                                   << " "
                                   << "Doctor"
                                   << ""
                                   << ""
                                   << "Please enter employee last name" << true << "emp_lastname";
            row("no designation") << "Ms."
                                  << "Tia"
                                  << "Lee"
                                  << "Select"
                                  << ""
                                  << ""
                                  << "Please select employee designation" << true << "cmb_emp_designation";
            // A missing speciality is reported with the information icon rather than the warning
            // one.
            row("doctor without speciality") << "Dr."
                                             << "Tia"
                                             << "Lee"
                                             << "Doctor"
                                             << "None"
                                             << "MD"
                                             << "Please select the Speciality" << false << "emp_dept";
        }
        // Save only, because Edit accepts a doctor without a degree.
        QTest::newRow("cmd_save/doctor without degree") << "cmd_save"
                                                        << "Dr."
                                                        << "Tia"
                                                        << "Lee"
                                                        << "Doctor"
                                                        << "Dentistry"
                                                        << ""
                                                        << "Please Enter Degree" << false << "emp_degree";
    }
    void checksRefuseAndKeepInput()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(QString, button);
        QFETCH(QString, titleText);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, designation);
        QFETCH(QString, speciality);
        QFETCH(QString, degree);
        QFETCH(QString, message);
        QFETCH(bool, isWarning);
        QFETCH(QString, focus);
        const qint64 zaid = addDoctor(t.db(), "Zaid");
        EmployeesScreen s(f.ctx);
        s.show();
        // Makes the screen the active window, so that focusWidget reports where the refusal put
        // the focus.
        QApplication::setActiveWindow(&s);
        // For Edit, Zaid is loaded and the text boxes are emptied so fill types into blank boxes;
        // fill sets the combo boxes again.
        if (button == "cmd_modify") {
            clickRowOf(s, "Zaid");
            test::child<QLineEdit>(&s, "emp_firstname")->clear();
            test::child<QLineEdit>(&s, "emp_lastname")->clear();
            test::child<QLineEdit>(&s, "emp_degree")->clear();
        }
        fill(s, titleText, first, last, designation, speciality, degree);
        s.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, isWarning ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(QApplication::focusWidget(), s.findChild<QWidget*>(focus));
        QCOMPARE(test::child<QLineEdit>(&s, "emp_firstname")->text(), first);
        QCOMPARE(test::child<QLineEdit>(&s, "emp_lastname")->text(), last);
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_designation")->currentText(), designation);
        QCOMPARE(employeeCount(t.db()), 2);
        // Zaid's stored record is untouched in both cases.
        QCOMPARE(EmployeeStore(t.db()).find(zaid)->firstName, QStringLiteral("Zaid"));
        // After a refused Edit, Edit waits for a row to be chosen again.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        // The designation list still works after a refusal.
        choose(test::child<QComboBox>(&s, "cmb_emp_designation"), "Doctor");
        QVERIFY(test::child<QComboBox>(&s, "emp_dept")->isEnabled());
    }

    // The speciality list is disabled for a non-doctor, but setCurrentIndex still changes it.
    void specialityOfANonDoctorIsRefused()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        EmployeesScreen s(f.ctx);
        fill(s, "Mr.", "Tom", "Lee", "Super Administrator");
        // Only reachable when the list was set behind the designation's back.
        test::child<QComboBox>(&s, "emp_dept")->setCurrentIndex(2);
        test::child<QPushButton>(&s, "cmd_save")->click();
        // Save refuses the speciality, puts the list back to None and stores nothing, so only the
        // seeded employee remains.
        QCOMPARE(f.messenger.texts(), QStringList {"The Speciality is allowed only for Doctors"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("None"));
        QCOMPARE(employeeCount(t.db()), 1);
    }

    // The stored speciality shows once the designation handler has run, so a
    // non-doctor stored with one shows it (greyed) rather than "None".
    void shownEmployeeKeepsStoredSpeciality()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        EmployeeInput in;
        in.firstName = "Nadia";
        in.lastName = "Saleh";
        in.designationCode = "SA";
        in.titleId = 3;
        in.deptId = 2;
        EmployeeStore(t.db()).insert(in);
        EmployeesScreen s(f.ctx);
        auto* speciality = test::child<QComboBox>(&s, "emp_dept");
        // Item data holds the department id, so findData(2) gives the text for id 2.
        const QString stored = speciality->itemText(speciality->findData(2));
        QVERIFY(stored != QStringLiteral("None"));
        clickRowOf(s, "Nadia");
        QCOMPARE(
            test::child<QComboBox>(&s, "cmb_emp_designation")->currentText(), QStringLiteral("Super Administrator"));
        QCOMPARE(speciality->currentText(), stored);
        // The stored speciality is shown, but the list stays disabled.
        QVERIFY(!speciality->isEnabled());
    }

    void saveAddsAnEmployee_data() { test::addEngineRows(); }
    void saveAddsAnEmployee()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        EmployeesScreen s(f.ctx);
        s.show();
        // The names are typed in lowercase and stored with the first letter raised: sara becomes
        // Sara and o'hara becomes O'hara.
        fill(s, "Dr.", "sara", "o'hara", "Doctor", "Dentistry", "BDS");
        test::child<QPushButton>(&s, "cmd_save")->click();
        // No treatment for dentistry yet: the catalogue is asked for.
        QCOMPARE(f.messenger.texts(), QStringList({"Please Create Treatment for This Speciality", added}));
        // Two messages arrive in order: the treatment prompt with the information icon, then the
        // success with the warning icon.
        QCOMPARE(f.messenger.messages().at(0).icon, Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QSqlQuery q = sql::exec(t.db(),
            "SELECT emp_firstname, emp_lastname, emp_designation, emp_degree, emp_sex,"
            " emp_dept, emp_status FROM EMPLOYEES WHERE emp_lastname = ?",
            {QStringLiteral("O'hara")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Sara"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("D"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("BDS"));
        // Dr. is stored as title id 4 and Dentistry as dept 2, with status 1.
        QCOMPARE(q.value(4).toInt(), 4);
        QCOMPARE(q.value(5).toInt(), 2);
        QCOMPARE(q.value(6).toInt(), 1);
        // After Save the whole form returns to its empty state, title included.
        verifyEmpty(s);
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_sex")->currentText(), QStringLiteral("Select"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->rowCount(), 2);
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(1, 1), QStringLiteral("Sara"));

        // With a treatment for the speciality only the success shows; nothing stops a second copy.
        sql::exec(t.db(),
            "INSERT INTO TREATMENTS (treat_code, treat_name, treat_price, treat_parentId, treat_status)"
            " VALUES ('T1', 'Filling', 0, 2, 1)");
        // Clears the recorded messages so only the second save's messages are compared.
        f.messenger.clear();
        fill(s, "Dr.", "sara", "o'hara", "Doctor", "Dentistry", "BDS");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(), QStringList {added});
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM EMPLOYEES WHERE emp_firstname = 'Sara'").toInt(), 2);
    }

    // A non-doctor is stored with dept 0 for None, and Ms. is stored as title id 3.
    void staffAreSavedWithoutSpeciality()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        EmployeesScreen s(f.ctx);
        fill(s, "Ms.", "lina", "Haddad", "Super Administrator");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(), QStringList {added});
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_dept FROM EMPLOYEES WHERE emp_firstname = 'Lina'").toInt(), 0);
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_sex FROM EMPLOYEES WHERE emp_firstname = 'Lina'").toInt(), 3);
    }

    // Zaid gets dept 8, so the speciality shown differs from the dept 2 the other rows use.
    void choosingARowShowsTheEmployeeByKey()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addDoctor(t.db(), "Zaid", 8);
        EmployeesScreen s(f.ctx);
        s.show();
        // Another workstation adds an employee that sorts first.
        addDoctor(t.db(), "Adam");
        // Adam is not in the grid yet, and clicking Zaid's row still loads Zaid's record by its
        // key.
        clickRowOf(s, "Zaid");
        QCOMPARE(test::child<QLineEdit>(&s, "emp_firstname")->text(), QStringLiteral("Zaid"));
        QCOMPARE(test::child<QLineEdit>(&s, "emp_lastname")->text(), QStringLiteral("Karim"));
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_sex")->currentText(), QStringLiteral("Dr."));
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_designation")->currentText(), QStringLiteral("Doctor"));
        QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("Cardiology"));
        QVERIFY(test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QCOMPARE(test::child<QLineEdit>(&s, "emp_degree")->text(), QStringLiteral("MBBS"));
        // A loaded row disables Save and enables Edit.
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        // Loading a non-doctor disables the speciality list and shows None.
        clickRowOf(s, "Clinic");
        QCOMPARE(
            test::child<QComboBox>(&s, "cmb_emp_designation")->currentText(), QStringLiteral("Super Administrator"));
        QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("None"));
        QVERIFY(!test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_sex")->currentText(), QStringLiteral("Mr."));
    }

    void editWritesTheChosenEmployee_data() { test::addEngineRows(); }
    void editWritesTheChosenEmployee()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        const qint64 zaid = addDoctor(t.db(), "Zaid");
        EmployeesScreen s(f.ctx);
        s.show();
        clickRowOf(s, "Zaid");
        // setText replaces the loaded text rather than appending to it.
        test::child<QLineEdit>(&s, "emp_lastname")->setText("al-Karim");
        test::child<QLineEdit>(&s, "emp_degree")->clear(); // a doctor may lose the degree through Edit
        choose(test::child<QComboBox>(&s, "emp_dept"), "Pediatrics");
        choose(test::child<QComboBox>(&s, "cmb_emp_sex"), "Mr.");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        // Edit's success message also uses the warning icon.
        QCOMPARE(f.messenger.texts(), QStringList {updated});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        const Employee e = *EmployeeStore(t.db()).find(zaid);
        // The last name is stored with its first letter raised, and Mr. is stored as title id 1.
        QCOMPARE(e.lastName, QStringLiteral("Al-Karim"));
        QCOMPARE(e.degree, QString());
        QCOMPARE(e.speciality, QStringLiteral("Pediatrics"));
        QCOMPARE(e.titleId, 1);
        QCOMPARE(employeeCount(t.db()), 2);
        // The form is cleared except for the title, which keeps Mr., and the grid shows the new
        // last name.
        verifyEmpty(s);
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_sex")->currentText(), QStringLiteral("Mr."));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->cell(1, 2), QStringLiteral("Al-Karim"));
    }

    void opensOnTheEmployeeToOpen()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const qint64 zaid = addDoctor(t.db(), "Zaid", 8);
        EmployeesScreen s(f.ctx);
        // Handing over an employee id loads that employee as a grid click would, even before the
        // screen is shown, so Edit writes it.
        s.handOver(QVariant::fromValue(EmployeeHandover {zaid}));
        QCOMPARE(test::child<QLineEdit>(&s, "emp_firstname")->text(), QStringLiteral("Zaid"));
        QCOMPARE(test::child<QComboBox>(&s, "emp_dept")->currentText(), QStringLiteral("Cardiology"));
        QVERIFY(test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        test::child<QLineEdit>(&s, "emp_degree")->setText("FRCP");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {updated});
        QCOMPARE(EmployeeStore(t.db()).find(zaid)->degree, QStringLiteral("FRCP"));

        // An id that is gone shows nothing and leaves the screen ready for a new employee.
        EmployeesScreen other(f.ctx);
        // No employee has this id.
        other.handOver(QVariant::fromValue(EmployeeHandover {zaid + 50}));
        QVERIFY(test::child<QLineEdit>(&other, "emp_firstname")->text().isEmpty());
        QVERIFY(test::child<QPushButton>(&other, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&other, "cmd_modify")->isEnabled());
    }

    void addStartsAgainEmpty()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addDoctor(t.db(), "Zaid");
        EmployeesScreen s(f.ctx);
        s.show();
        clickRowOf(s, "Zaid");
        addDoctor(t.db(), "Adam");
        // Add clears the form, disables the speciality list and reloads the grid, which now
        // includes Adam.
        test::child<QPushButton>(&s, "cmd_add")->click();
        verifyEmpty(s);
        QCOMPARE(test::child<QComboBox>(&s, "cmb_emp_sex")->currentText(), QStringLiteral("Select"));
        QVERIFY(!test::child<QComboBox>(&s, "emp_dept")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<RecordGrid>(&s, "emp_datagrid")->rowCount(), 3);
        // Nothing of the employee shown before reaches a new save.
        fill(s, "Mr.", "omar", "Said", "Super Administrator");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(), QStringList {added});
        // The new employee is inserted, and Zaid, shown before Add, is left as stored.
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_designation FROM EMPLOYEES WHERE emp_firstname = 'Omar'").toString(),
            QStringLiteral("SA"));
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_lastname FROM EMPLOYEES WHERE emp_firstname = 'Zaid'").toString(),
            QStringLiteral("Karim"));
    }

    // Print depends on the rights string kept in the context's globals; an empty string, as when
    // nobody is logged in, is refused.
    void printNeedsTheReportsRight_data()
    {
        QTest::addColumn<QString>("rightsString");
        QTest::addColumn<bool>("shown");
        QTest::newRow("allowed") << "0000001" << true;
        QTest::newRow("refused") << "1111110" << false;
        QTest::newRow("nobody logged in") << "" << false;
    }
    void printNeedsTheReportsRight()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(QString, rightsString);
        QFETCH(bool, shown);
        f.ctx.globals().rightsString = rightsString;
        EmployeesScreen s(f.ctx);
        // When allowed, Print sends one report request for the EMPLOYEES template and shows no
        // message. When refused, it sends no request and shows one information message.
        test::child<QPushButton>(&s, "cmd_print")->click();
        if (shown) {
            QCOMPARE(f.reports.requests.size(), 1);
            QCOMPARE(f.reports.requests.first().templateName, QStringLiteral("EMPLOYEES"));
            QVERIFY(f.messenger.texts().isEmpty());
        } else {
            QVERIFY(f.reports.requests.isEmpty());
            QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
            QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
            QCOMPARE(f.messenger.last()->title, title);
        }
    }
};

// QTEST_MAIN provides the QApplication that the widgets and the focus checks need.
QTEST_MAIN(TestEmployeesScreen)
#include "tst_employeesscreen.moc"

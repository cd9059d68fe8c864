/*
 * Runs the same screen scenarios against InsuranceCompaniesScreen, reaching every widget by object
 * name through test::child instead of through public members. A ScreenFixture records dialogs in
 * f.messenger and report requests in f.reports. Helpers insert companies through InsuranceStore,
 * click grid rows by name, read the grid's first column and fetch raw rows by insId. Compared with
 * the member-based screen, the table here carries one more trailing column, row_version. Renaming
 * to a lowercase "none" is also refused, and every refusal must leave keyboard focus in the name
 * box.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "billing/InsuranceCompaniesScreen.h"
#include "billing/InsuranceStore.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace halvern;

namespace {

// Title expected on every recorded dialog, compared exactly.
const QString title = QStringLiteral("Halvern Software - Test Clinic");
// Text shared by every refusal that would change, create or rename to the None company.
const QString noneRefusal
    = QStringLiteral("You cannot Update 'None' Insurance Company which is required for Non-Insuranced patients!!!");

// Inserts a company directly, without the screen's checks, and returns its insId. The default
// country 203 is what the combo shows as United Arab Emirates, as editChangesThePickedCompany
// confirms by writing 203 back.
qint64 addCompany(const QSqlDatabase& db, const QString& name, const QString& contact, qint64 country = 203)
{
    InsuranceCompany c;
    c.name = name;
    c.contactPerson = contact;
    c.phone = "04111";
    c.mobile = "0501";
    c.countryId = country;
    c.city = "Dubai";
    return InsuranceStore(db).insert(c);
}

// Fails with the missing name when test::clickRowWhere reports no row whose column 0 equals name;
// the match is exact.
void clickRowNamed(InsuranceCompaniesScreen& s, const QString& name)
{
    QVERIFY2(
        test::clickRowWhere(test::child<RecordGrid>(&s, "Ins_datagrid"), 0, name), qPrintable("no row named " + name));
}

// Keeps display order, so comparing the result also checks the grid's sort.
QStringList gridNames(const InsuranceCompaniesScreen& s)
{
    const RecordGrid* grid = test::child<RecordGrid>(&s, "Ins_datagrid");
    QStringList n;
    for (int r = 0; r < grid->rowCount(); ++r)
        n << grid->cell(r, 0);
    return n;
}

// Returns all columns of one row in table order, or an empty list if insId is absent, so two calls
// can be compared to show a row was untouched.
QVariantList rowOf(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = sql::exec(db, "SELECT * FROM PATIENT_INSURANCES WHERE insId = ?", {id});
    QVariantList v;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            v << q.value(i);
    }
    return v;
}

} // namespace

// Each slot named X_data supplies rows to slot X, and QtTest runs X once per row.
class TestInsuranceCompaniesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // opensEmpty runs once for each row test::addEngineRows adds, with HALVERN_FRESH_DB providing
    // t for that row.
    void opensEmpty_data() { test::addEngineRows(); }
    // The company exists before the screen is built, so construction must load the grid; no show()
    // is needed.
    void opensEmpty()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCompany(t.db(), "Oman Insurance", "Ali");
        InsuranceCompaniesScreen s(f.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Insurance Companies"));
        // A fresh form is in add mode: save on, modify off until a row is picked.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<QComboBox>(&s, "ins_country")->currentText(), QStringLiteral("United Arab Emirates"));
        QCOMPARE(test::child<QComboBox>(&s, "ins_country")->findText("Dubai"), -1); // places are not countries
        // The built-in None row is listed with the inserted company.
        QCOMPARE(gridNames(s), QStringList({"None", "Oman Insurance"}));
        QCOMPARE(test::child<RecordGrid>(&s, "Ins_datagrid")->cell(1, 1), QStringLiteral("Ali"));
        // The header text is compared exactly, trailing blank included.
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "Ins_datagrid"), 2), QStringLiteral("Mobile "));
        // Confirms that test::child and findChild resolve the same widget by name, which
        // keyFilters relies on when it uses findChild.
        QCOMPARE(s.findChild<QLineEdit*>("ins_faxno"), test::child<QLineEdit>(&s, "ins_faxno"));
    }

    // Each row types into one named edit and gives the text it should hold. For example, phone
    // "+971 4-123" becomes "9714123", PO box "PO 12345" keeps only "12345", and mobile accepts
    // anything.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("contact name: no blanks or digits") << "ins_contact_person"
                                                           << "Dr. Mary Ann-2"
                                                           << "Dr.MaryAnn";
        QTest::newRow("phone") << "ins_phoneno"
                               << "+971 4-123"
                               << "9714123";
        QTest::newRow("fax") << "ins_faxno"
                             << "04/55.6"
                             << "0455.6";
        QTest::newRow("postal code") << "ins_pobox"
                                     << "PO 12345"
                                     << "12345";
        QTest::newRow("mobile is free") << "ins_mobileno"
                                        << "+971 50"
                                        << "+971 50";
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        InsuranceCompaniesScreen s(f.ctx);
        s.show();
        auto* edit = s.findChild<QLineEdit*>(box);
        // keyClicks sends one key event per character, so the edit's per-key filtering is
        // exercised.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    void saveAddsACompany_data() { test::addEngineRows(); }
    void saveAddsACompany()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        InsuranceCompaniesScreen s(f.ctx);
        s.show();
        // Lower case on purpose: save raises only the first letter, storing "St. john's mutual".
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_name"), "st. john's mutual");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_phoneno"), "04123");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_faxno"), "04124");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_address"), "Tower 2, Floor 3");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_city"), "Muscat");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_pobox"), "113");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_url"), "Muscat Gov.");
        // Oman is written as country id 130, checked in column 9 below.
        test::child<QComboBox>(&s, "ins_country")
            ->setCurrentIndex(test::child<QComboBox>(&s, "ins_country")->findText("Oman"));
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_email"), "claims@sjm.example");
        // The contact filter drops the apostrophe and save raises the first letter, storing
        // "Ohara".
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_contact_person"), "o'hara");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_mobileno"), "+968 9");
        QTest::keyClicks(test::child<QLineEdit>(&s, "ins_notes"), "it's slow");
        test::child<QPushButton>(&s, "cmd_save")->click();
        // The success message is recorded with a Warning icon.
        QCOMPARE(f.messenger.texts(), QStringList {"New Insurance Company details has been added Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // The first company on a fresh database gets insId 1.
        const QVariantList row = rowOf(t.db(), 1);
        QCOMPARE(row.size(), 17); // the 16 columns, then row_version
        // A freshly inserted row starts at version 1.
        QCOMPARE(row.at(16).toInt(), 1);
        // The columns run insId, name, contact, phone, mobile, fax, email, url, city, country id,
        // address, PO box and notes; column 13 is set to 1.
        const QStringList expected {"1", "St. john's mutual", "Ohara", "04123", "+968 9", "04124", "claims@sjm.example",
            "Muscat Gov.", "Muscat", "130", "Tower 2, Floor 3", "113", "it's slow", "1"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.at(i).toString(), expected.at(i));
        // Both date columns are set to today on insert.
        QCOMPARE(row.at(14).toDate(), QDate::currentDate());
        QCOMPARE(row.at(15).toDate(), QDate::currentDate());
        // After saving, the form clears, the country resets to its default, the grid reloads and
        // the screen stays in add mode.
        QVERIFY(test::child<QLineEdit>(&s, "ins_name")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "ins_notes")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "ins_country")->currentText(), QStringLiteral("United Arab Emirates"));
        QCOMPARE(gridNames(s), QStringList({"None", "St. john's mutual"}));
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
    }

    // Each row may pick a grid row, then sets the name, clicks one button and gives the single
    // message and icon expected. The None rows cover keeping None, renaming None and renaming
    // another company to None.
    void checksRefuse_data()
    {
        QTest::addColumn<QString>("picked"); // grid row chosen first, or empty
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("save without a name")
            << ""
            << "cmd_save"
            << ""
            << "Please Enter Insurance Company Name!!!" << int(Messenger::Icon::Warning);
        QTest::newRow("edit without a name") << "Axa"
                                             << "cmd_modify"
                                             << ""
                                             << "Please Enter Insurance Name!!!" << int(Messenger::Icon::Information);
        QTest::newRow("edit the None row") << "None"
                                           << "cmd_modify"
                                           << "None" << noneRefusal << int(Messenger::Icon::Warning);
        QTest::newRow("edit the None row under another name")
            << "None"
            << "cmd_modify"
            << "No insurance" << noneRefusal << int(Messenger::Icon::Warning);
        QTest::newRow("rename a company to None") << "Axa"
                                                  << "cmd_modify"
                                                  << "None" << noneRefusal << int(Messenger::Icon::Warning);
        // Shows that the None check ignores case: "none" is refused like "None".
        QTest::newRow("rename a company to none") << "Axa"
                                                  << "cmd_modify"
                                                  << "none" << noneRefusal << int(Messenger::Icon::Warning);
    }
    void checksRefuse()
    {
        QFETCH(QString, picked);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, icon);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // The table now holds two rows, the built-in None at insId 0 and Axa, which the count
        // check below relies on.
        const qint64 axa = addCompany(t.db(), "Axa", "Lee");
        const QVariantList noneBefore = rowOf(t.db(), 0);
        const QVariantList axaBefore = rowOf(t.db(), axa);
        InsuranceCompaniesScreen s(f.ctx);
        s.show();
        // focusWidget() only reports focus in the active window, so the screen is made active
        // before the focus check.
        QApplication::setActiveWindow(&s);
        if (!picked.isEmpty())
            clickRowNamed(s, picked);
        // Captured after the pick, so a refusal must keep the screen in whichever mode it was in.
        const bool saveOn = test::child<QPushButton>(&s, "cmd_save")->isEnabled();
        const bool editOn = test::child<QPushButton>(&s, "cmd_modify")->isEnabled();
        test::child<QLineEdit>(&s, "ins_name")->setText(name);
        s.findChild<QPushButton*>(button)->click();
        // Exactly one dialog; the refusal stops before any success message.
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(int(f.messenger.last()->icon), icon);
        QCOMPARE(f.messenger.last()->title, title);
        // Every refusal here is about the company name: the cursor goes there.
        QCOMPARE(QApplication::focusWidget(), test::child<QLineEdit>(&s, "ins_name"));
        // Both rows are unchanged and none is added, whichever check refused.
        QCOMPARE(rowOf(t.db(), 0), noneBefore);
        QCOMPARE(rowOf(t.db(), axa), axaBefore);
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM PATIENT_INSURANCES").toInt(), 2);
        // The rejected name stays for the user to correct.
        QCOMPARE(test::child<QLineEdit>(&s, "ins_name")->text(), name);
        QCOMPARE(test::child<QPushButton>(&s, "cmd_save")->isEnabled(), saveOn);
        QCOMPARE(test::child<QPushButton>(&s, "cmd_modify")->isEnabled(), editOn);
    }

    void editChangesThePickedCompany_data() { test::addEngineRows(); }
    void editChangesThePickedCompany()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCompany(t.db(), "Axa", "Lee");
        const qint64 id = addCompany(t.db(), "Oman Insurance", "Ali", 130);
        // Backdates both date columns so the test can show that the update preserves them.
        const QDate longAgo(2018, 3, 4);
        sql::exec(t.db(), "UPDATE PATIENT_INSURANCES SET ins_date_created = ?, ins_date_modified = ? WHERE insId = ?",
            {longAgo, longAgo, id});
        InsuranceCompaniesScreen s(f.ctx);
        s.show();
        // Picking a row loads it into the form and switches to edit mode; the stored 130 displays
        // as Oman.
        clickRowNamed(s, "Oman Insurance");
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<QLineEdit>(&s, "ins_contact_person")->text(), QStringLiteral("Ali"));
        QCOMPARE(test::child<QLineEdit>(&s, "ins_phoneno")->text(), QStringLiteral("04111"));
        QCOMPARE(test::child<QLineEdit>(&s, "ins_city")->text(), QStringLiteral("Dubai"));
        QCOMPARE(test::child<QComboBox>(&s, "ins_country")->currentText(), QStringLiteral("Oman"));
        // addCompany sets no email, so the box loads empty.
        QVERIFY(test::child<QLineEdit>(&s, "ins_email")->text().isEmpty());

        test::child<QLineEdit>(&s, "ins_name")->setText("oman insurance co.");
        test::child<QComboBox>(&s, "ins_country")
            ->setCurrentIndex(test::child<QComboBox>(&s, "ins_country")->findText("United Arab Emirates"));
        test::child<QLineEdit>(&s, "ins_email")->setText("x@y.example");
        // Expected: the name's first letter is raised, email and country 203 are written, column
        // 13 stays 1 and both dates are unchanged.
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Selected Insurance Company has been Updated Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        const QVariantList row = rowOf(t.db(), id);
        QCOMPARE(row.at(1).toString(), QStringLiteral("Oman insurance co."));
        QCOMPARE(row.at(6).toString(), QStringLiteral("x@y.example"));
        QCOMPARE(row.at(9).toInt(), 203);
        QCOMPARE(row.at(13).toInt(), 1);
        QCOMPARE(row.at(14).toDate(), longAgo);
        QCOMPARE(row.at(15).toDate(), longAgo);
        // After an update the form clears and returns to add mode.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(test::child<QLineEdit>(&s, "ins_name")->text().isEmpty());
        // Name order puts Axa before None and the renamed company last.
        QCOMPARE(gridNames(s), QStringList({"Axa", "None", "Oman insurance co."}));
    }

    // Axa gets country 9 rather than 203, so loading it moves the combo and the reset to United
    // Arab Emirates is visible.
    void addOffersAnEmptyForm()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCompany(t.db(), "Axa", "Lee", 9);
        InsuranceCompaniesScreen s(f.ctx);
        s.show();
        clickRowNamed(s, "Axa");
        // Inserted after the screen opened, so Bupa showing in the grid proves that cmd_add
        // reloads it.
        addCompany(t.db(), "Bupa", "");
        test::child<QPushButton>(&s, "cmd_add")->click();
        QVERIFY(test::child<QLineEdit>(&s, "ins_name")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "ins_contact_person")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "ins_country")->currentText(), QStringLiteral("United Arab Emirates"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(gridNames(s), QStringList({"Axa", "Bupa", "None"}));
    }

    // The rights strings are opposite in every position, so the two rows split on the permission
    // check whichever position it reads.
    void printShowsTheBuiltInList_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("shown");
        QTest::newRow("reports right") << "0000001" << true;
        QTest::newRow("no reports right") << "1111110" << false;
    }
    void printShowsTheBuiltInList()
    {
        QFETCH(QString, rights);
        QFETCH(bool, shown);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        f.ctx.globals().rightsString = rights;
        InsuranceCompaniesScreen s(f.ctx);
        // Clicked without show(); the rights check and report request work without a visible
        // window.
        test::child<QPushButton>(&s, "cmd_print")->click();
        if (shown) {
            QCOMPARE(f.messenger.texts(), QStringList());
            ReportRequest expected;
            expected.templateName = "INSURANCES";
            expected.maximised = false;
            // Exactly one request, for the INSURANCES template and not maximised, with no dialog
            // shown.
            QCOMPARE(f.reports.requests, QList<ReportRequest> {expected});
        } else {
            // A refusal gives one Information dialog and sends no report request.
            QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
            QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
            QCOMPARE(f.messenger.last()->title, title);
            QVERIFY(f.reports.requests.isEmpty());
        }
    }
};

QTEST_MAIN(TestInsuranceCompaniesScreen)
#include "tst_insurancecompaniesscreen.moc"

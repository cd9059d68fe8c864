/*
 * Drives the frm_insurance screen through its public widget members against a test database, and
 * checks both what the screen shows and what lands in PATIENT_INSURANCES. Each test builds a
 * ScreenFixture on the database and opens the screen on f.ctx. The fixture's messenger records
 * dialogs and its reports object records report requests, so nothing is displayed. Helpers insert
 * companies straight through InsuranceStore, pick grid rows by name, read the grid's first column
 * and fetch a raw table row by insId. Rows are compared by column position, so the expected lists
 * depend on the table's column order.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "billing/InsuranceStore.h"
#include "billing/frm_insurance.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace halvern;

namespace {

// Title expected on every recorded dialog, compared exactly.
const QString title = QStringLiteral("Halvern Software - Test Clinic");
// Refusal given for any edit that would change or create the None company; three checksRefuse rows
// share it.
const QString noneRefusal =
    QStringLiteral("You cannot Update 'None' Insurance Company which is required for Non-Insuranced patients!!!");

// Inserts a company directly, without the screen's checks, and returns its new insId. The default
// country 203 is the id the combo shows as United Arab Emirates, as editChangesThePickedCompany
// confirms. Phone and city are fixed so they can be checked after loading into the form.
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

// Clicks column 1 of the first row whose column 0 exactly equals name. The match is
// case-sensitive, so callers pass names as the grid shows them.
void clickRowNamed(frm_insurance& s, const QString& name)
{
    for (int r = 0; r < s.Ins_datagrid->rowCount(); ++r) {
        if (s.Ins_datagrid->cell(r, 0) == name) {
            test::clickRow(s.Ins_datagrid, r, 1);
            return;
        }
    }
    QFAIL(qPrintable("no row named " + name));
}

// Keeps display order, so comparing the result also checks how the grid sorts.
QStringList gridNames(const frm_insurance& s)
{
    QStringList n;
    for (int r = 0; r < s.Ins_datagrid->rowCount(); ++r)
        n << s.Ins_datagrid->cell(r, 0);
    return n;
}

// Returns every column of the row in table order, or an empty list when no row has that insId. Two
// calls can then be compared to prove a row was left alone.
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
class TestFrmInsurance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // opensEmpty runs once for each row that test::addEngineRows adds; HALVERN_FRESH_DB provides t
    // for that row.
    void opensEmpty_data() { test::addEngineRows(); }
    // The company is inserted before the screen is built, so the grid must be loaded during
    // construction; show() is not needed for these checks.
    void opensEmpty()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCompany(t.db(), "Oman Insurance", "Ali");
        frm_insurance s(f.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Insurance Companies"));
        // A fresh form starts in add mode: save is on and modify stays off until a row is picked.
        QVERIFY(s.cmd_save->isEnabled());
        QVERIFY(!s.cmd_modify->isEnabled());
        QCOMPARE(s.ins_country->currentText(), QStringLiteral("United Arab Emirates"));
        QCOMPARE(s.ins_country->findText("Dubai"), -1); // places are not countries
        // The built-in None row is already present next to the inserted company.
        QCOMPARE(gridNames(s), QStringList({"None", "Oman Insurance"}));
        QCOMPARE(s.Ins_datagrid->cell(1, 1), QStringLiteral("Ali"));
        // The header is compared exactly, trailing blank included.
        QCOMPARE(test::headerText(s.Ins_datagrid, 2), QStringLiteral("Mobile "));
        // keyFilters finds edits by object name, so this ties the ins_faxno member to that name.
        QCOMPARE(s.findChild<QLineEdit*>("ins_faxno"), s.ins_faxno);
    }

    // Each row types into one named edit and gives the text it should end up holding. For example,
    // phone "+971 4-123" keeps only its seven digits, fax also keeps the dot, the contact name
    // loses blanks, digits and the hyphen, and mobile keeps everything.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("contact name: no blanks or digits") << "ins_contact_person" << "Dr. Mary Ann-2" << "Dr.MaryAnn";
        QTest::newRow("phone") << "ins_phoneno" << "+971 4-123" << "9714123";
        QTest::newRow("fax") << "ins_faxno" << "04/55.6" << "0455.6";
        QTest::newRow("postal code") << "ins_pobox" << "PO 12345" << "12345";
        QTest::newRow("mobile is free") << "ins_mobileno" << "+971 50" << "+971 50";
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        frm_insurance s(f.ctx);
        s.show();
        auto* edit = s.findChild<QLineEdit*>(box);
        // keyClicks sends one key event per character, so any per-key filter on the edit applies.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    void saveAddsACompany_data() { test::addEngineRows(); }
    void saveAddsACompany()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        frm_insurance s(f.ctx);
        s.show();
        // Typed in lower case to show that save raises only the first letter: it is stored as "St.
        // john's mutual".
        QTest::keyClicks(s.ins_name, "st. john's mutual");
        QTest::keyClicks(s.ins_phoneno, "04123");
        QTest::keyClicks(s.ins_faxno, "04124");
        QTest::keyClicks(s.ins_address, "Tower 2, Floor 3");
        QTest::keyClicks(s.ins_city, "Muscat");
        QTest::keyClicks(s.ins_pobox, "113");
        QTest::keyClicks(s.ins_url, "Muscat Gov.");
        // Oman is stored as country id 130 in column 9.
        s.ins_country->setCurrentIndex(s.ins_country->findText("Oman"));
        QTest::keyClicks(s.ins_email, "claims@sjm.example");
        // The filter drops the apostrophe and save raises the first letter, giving "Ohara".
        QTest::keyClicks(s.ins_contact_person, "o'hara");
        QTest::keyClicks(s.ins_mobileno, "+968 9");
        QTest::keyClicks(s.ins_notes, "it's slow");
        s.cmd_save->click();
        QCOMPARE(f.messenger.texts(), QStringList{"New Insurance Company details has been added Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // The first company saved on a fresh database gets insId 1.
        const QVariantList row = rowOf(t.db(), 1);
        QCOMPARE(row.size(), 16);
        // The columns run insId, name, contact, phone, mobile, fax, email, url, city, country id,
        // address, PO box and notes; column 13 is then set to 1.
        const QStringList expected{"1", "St. john's mutual", "Ohara", "04123", "+968 9", "04124", "claims@sjm.example",
                                   "Muscat Gov.", "Muscat", "130", "Tower 2, Floor 3", "113", "it's slow", "1"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.at(i).toString(), expected.at(i));
        // Both date columns take today's date on insert.
        QCOMPARE(row.at(14).toDate(), QDate::currentDate());
        QCOMPARE(row.at(15).toDate(), QDate::currentDate());
        // After a save the form clears, the country returns to its default, the grid reloads and
        // the screen stays in add mode.
        QVERIFY(s.ins_name->text().isEmpty());
        QVERIFY(s.ins_notes->text().isEmpty());
        QCOMPARE(s.ins_country->currentText(), QStringLiteral("United Arab Emirates"));
        QCOMPARE(gridNames(s), QStringList({"None", "St. john's mutual"}));
        QVERIFY(!s.cmd_modify->isEnabled());
    }

    // Each row may pick a grid row first, then sets the name, clicks one button and names the
    // single message and icon expected.
    void checksRefuse_data()
    {
        QTest::addColumn<QString>("picked"); // grid row chosen first, or empty
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("save without a name") << "" << "cmd_save" << "" << "Please Enter Insurance Company Name!!!"
                                             << int(Messenger::Icon::Warning);
        QTest::newRow("edit without a name") << "Axa" << "cmd_modify" << "" << "Please Enter Insurance Name!!!"
                                             << int(Messenger::Icon::Information);
        QTest::newRow("edit the None row") << "None" << "cmd_modify" << "None" << noneRefusal
                                           << int(Messenger::Icon::Warning);
        QTest::newRow("edit the None row under another name") << "None" << "cmd_modify" << "No insurance" << noneRefusal
                                                               << int(Messenger::Icon::Warning);
        QTest::newRow("rename a company to None") << "Axa" << "cmd_modify" << "None" << noneRefusal
                                                  << int(Messenger::Icon::Warning);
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
        // The table now holds exactly two rows: the built-in None at insId 0, and Axa.
        const qint64 axa = addCompany(t.db(), "Axa", "Lee");
        const QVariantList noneBefore = rowOf(t.db(), 0);
        const QVariantList axaBefore = rowOf(t.db(), axa);
        frm_insurance s(f.ctx);
        s.show();
        if (!picked.isEmpty())
            clickRowNamed(s, picked);
        // Button states are taken after the pick, so a refusal must leave the screen in whatever
        // mode it was in.
        const bool saveOn = s.cmd_save->isEnabled();
        const bool editOn = s.cmd_modify->isEnabled();
        s.ins_name->setText(name);
        s.findChild<QPushButton*>(button)->click();
        // Exactly one dialog, so the refusal stops before any success message.
        QCOMPARE(f.messenger.texts(), QStringList{message});
        QCOMPARE(int(f.messenger.last()->icon), icon);
        QCOMPARE(f.messenger.last()->title, title);
        // Neither row changes and none is added, whichever check refused.
        QCOMPARE(rowOf(t.db(), 0), noneBefore);
        QCOMPARE(rowOf(t.db(), axa), axaBefore);
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM PATIENT_INSURANCES").toInt(), 2);
        // The rejected name stays in the box for the user to correct.
        QCOMPARE(s.ins_name->text(), name);
        QCOMPARE(s.cmd_save->isEnabled(), saveOn);
        QCOMPARE(s.cmd_modify->isEnabled(), editOn);
    }

    void editChangesThePickedCompany_data() { test::addEngineRows(); }
    void editChangesThePickedCompany()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCompany(t.db(), "Axa", "Lee");
        const qint64 id = addCompany(t.db(), "Oman Insurance", "Ali", 130);
        // Backdates both date columns so the test can show that the update leaves them alone.
        const QDate longAgo(2018, 3, 4);
        sql::exec(t.db(), "UPDATE PATIENT_INSURANCES SET ins_date_created = ?, ins_date_modified = ? WHERE insId = ?",
                  {longAgo, longAgo, id});
        frm_insurance s(f.ctx);
        s.show();
        // Picking a row loads it into the form and switches to edit mode; the stored country 130
        // shows as Oman.
        clickRowNamed(s, "Oman Insurance");
        QVERIFY(!s.cmd_save->isEnabled());
        QVERIFY(s.cmd_modify->isEnabled());
        QCOMPARE(s.ins_contact_person->text(), QStringLiteral("Ali"));
        QCOMPARE(s.ins_phoneno->text(), QStringLiteral("04111"));
        QCOMPARE(s.ins_city->text(), QStringLiteral("Dubai"));
        QCOMPARE(s.ins_country->currentText(), QStringLiteral("Oman"));
        // addCompany never sets an email, so the box loads empty.
        QVERIFY(s.ins_email->text().isEmpty());

        s.ins_name->setText("oman insurance co.");
        s.ins_country->setCurrentIndex(s.ins_country->findText("United Arab Emirates"));
        s.ins_email->setText("x@y.example");
        s.cmd_modify->click();
        QCOMPARE(f.messenger.texts(), QStringList{"Selected Insurance Company has been Updated Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        const QVariantList row = rowOf(t.db(), id);
        // As on save, only the first letter of the name is raised.
        QCOMPARE(row.at(1).toString(), QStringLiteral("Oman insurance co."));
        QCOMPARE(row.at(6).toString(), QStringLiteral("x@y.example"));
        QCOMPARE(row.at(9).toInt(), 203);
        QCOMPARE(row.at(13).toInt(), 1);
        // Update keeps both dates as they were.
        QCOMPARE(row.at(14).toDate(), longAgo);
        QCOMPARE(row.at(15).toDate(), longAgo);
        // After an update the form clears and returns to add mode.
        QVERIFY(s.cmd_save->isEnabled());
        QVERIFY(!s.cmd_modify->isEnabled());
        QVERIFY(s.ins_name->text().isEmpty());
        QCOMPARE(gridNames(s), QStringList({"Axa", "None", "Oman insurance co."}));
    }

    // Axa gets country 9 rather than the default 203, so loading it moves the combo and the reset
    // is visible. Bupa is inserted after the screen opens, so its appearance in the grid proves
    // that cmd_add reloads the grid.
    void addOffersAnEmptyForm()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCompany(t.db(), "Axa", "Lee", 9);
        frm_insurance s(f.ctx);
        s.show();
        clickRowNamed(s, "Axa");
        addCompany(t.db(), "Bupa", "");
        s.cmd_add->click();
        QVERIFY(s.ins_name->text().isEmpty());
        QVERIFY(s.ins_contact_person->text().isEmpty());
        QCOMPARE(s.ins_country->currentText(), QStringLiteral("United Arab Emirates"));
        QVERIFY(s.cmd_save->isEnabled());
        QVERIFY(!s.cmd_modify->isEnabled());
        QCOMPARE(gridNames(s), QStringList({"Axa", "Bupa", "None"}));
    }

    // The two rights strings differ in every position, so the rows split on the screen's
    // permission check whichever position it reads.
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
        frm_insurance s(f.ctx);
        // Clicked without show(); neither the rights check nor the report request needs a visible
        // window.
        s.cmd_print->click();
        if (shown) {
            QCOMPARE(f.messenger.texts(), QStringList());
            ReportRequest expected;
            expected.templateName = "INSURANCES";
            expected.maximised = false;
            // Exactly one request: the INSURANCES template, not maximised, and no dialog.
            QCOMPARE(f.reports.requests, QList<ReportRequest>{expected});
        } else {
            QCOMPARE(f.messenger.texts(), QStringList{"You are not authorised to open this module"});
            QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
            QCOMPARE(f.messenger.last()->title, title);
            QVERIFY(f.reports.requests.isEmpty());
        }
    }
};

QTEST_MAIN(TestFrmInsurance)
#include "tst_frm_insurance.moc"

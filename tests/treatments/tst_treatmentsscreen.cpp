/*
 * Drives the treatments screen through its controls, found by objectName, and checks both what the
 * screen shows and what reaches the TREATMENTS table. Each test pairs a TestDatabase with a
 * ScreenFixture and seeds a small catalogue before building the screen, because the tests show the
 * screen reads its lists then. It then clicks buttons and inspects the messages and report
 * requests the fixture records. Tests that touch stored data in engine-specific ways run on both
 * engines through addEngineRows and HALVERN_FRESH_DB; the rest stay on SQLite.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/Sql.h"
#include "treatments/TreatmentStore.h"
#include "treatments/TreatmentsScreen.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

// Validation warnings carry this title. Success and rights messages use "Halvern Software", and
// the tests pin both.
const QString checkTitle = QStringLiteral("HALVERN SOFTWARE");
const QString invalidPrice = QStringLiteral("Please Enter a valid Price, a number such as 150 or 99.50!!");

// Seeds through TreatmentStore rather than raw SQL, so seeded rows get the same name
// capitalisation and price scaling as saves made on the screen. An empty price gives no price,
// which the grid shows as an empty cell.
qint64 addTreatment(
    const QSqlDatabase& db, const QString& name, const QString& price, qint64 specialityId, const QString& specName)
{
    return TreatmentStore(db).insert(
        {std::nullopt, name, TreatmentStore::readPrice(price).price, specialityId, specName});
}

// Two specialities' treatments, as a clinic might have entered them.
void addCatalogue(const QSqlDatabase& db)
{
    // Only speciality 20 is inserted here. Dentistry (2) and Cardiology (8) are used without being
    // inserted, so these tests rely on the migrated database already holding them.
    sql::exec(db, "INSERT INTO DEPARTMENTS (deptId, dept_name) VALUES (?, ?)", {20, "Women's Health"});
    // Insertion order matters because the grid lists newest first: Smear, Echo, Child's check-up,
    // Scaling.
    addTreatment(db, "Scaling", "150", 2, "Dentistry");
    addTreatment(db, "Child's check-up", "80", 2, "Dentistry");
    addTreatment(db, "Echo", "300", 8, "Cardiology");
    addTreatment(db, "Smear", "", 20, "Women's Health");
}

void choose(QComboBox* list, const QString& text)
{
    // findText gives -1 when no entry matches, and the test then fails with the missing text
    // named.
    const int i = list->findText(text);
    QVERIFY2(i >= 0, qPrintable("no entry " + text));
    list->setCurrentIndex(i);
}

void clickRowNamed(TreatmentsScreen& s, const QString& name)
{
    // Column 0 holds the treatment name.
    QVERIFY2(test::clickRowWhere(test::child<RecordGrid>(&s, "treat_datagrid"), 0, name),
        qPrintable("no row named " + name));
}

QStringList gridNames(const TreatmentsScreen& s)
{
    // Reads column 0 from the top, so comparing the result checks both which rows appear and their
    // order.
    const RecordGrid* grid = test::child<RecordGrid>(&s, "treat_datagrid");
    QStringList n;
    for (int r = 0; r < grid->rowCount(); ++r)
        n << grid->cell(r, 0);
    return n;
}

int count(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM TREATMENTS").toInt(); }

} // namespace

class TestTreatmentsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithListsAndCatalogue_data() { test::addEngineRows(); }
    void opensWithListsAndCatalogue()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        // The save button starts enabled and Edit disabled; choosing a grid row flips them.
        QCOMPARE(s.windowTitle(), QStringLiteral("Treatments"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        // The entry list opens on the placeholder "Select", followed by specialities sorted by
        // name, so Cardiology sits at index 1.
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Select"));
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->itemText(1), QStringLiteral("Cardiology"));
        // The search list has as many entries as the entry list, with "All" in place of "Select".
        QCOMPARE(test::child<QComboBox>(&s, "s_treat_catId")->currentText(), QStringLiteral("All"));
        QCOMPARE(test::child<QComboBox>(&s, "s_treat_catId")->count(),
            test::child<QComboBox>(&s, "cmb_treat_catId")->count());
        // Only the search list accepts typed text; searchFilters and the print tests rely on this
        // through setEditText.
        QVERIFY(test::child<QComboBox>(&s, "s_treat_catId")->isEditable());
        QVERIFY(!test::child<QComboBox>(&s, "cmb_treat_catId")->isEditable());
        // Newest first.
        QCOMPARE(gridNames(s), QStringList({"Smear", "Echo", "Child's check-up", "Scaling"}));
        // Row 1 is Echo. A price of 300 is shown with two decimals, and row 0 (Smear, no price)
        // shows an empty cell.
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->cell(1, 1), QStringLiteral("Cardiology"));
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->cell(1, 2), QStringLiteral("300.00"));
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->cell(0, 2), QString());
        QCOMPARE(s.findChild<QLineEdit*>("txt_treat_price"), test::child<QLineEdit>(&s, "txt_treat_price"));
    }

    // Uses SQLite only because it checks the key filter and stores nothing.
    void priceBoxTakesOnlyDigitsAndFullStops()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        TreatmentsScreen s(f.ctx);
        // The screen is shown so the simulated key clicks reach the box.
        s.show();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txt_treat_price"), "1a2,.5- 0.");
        // Letters, the comma, the minus sign and the space are dropped, while digits and every
        // point are kept. A second point therefore survives as "12.50.", and it is left to Save to
        // refuse it.
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_price")->text(), QStringLiteral("12.50."));
    }

    void saveAddsATreatmentAtTheTop_data() { test::addEngineRows(); }
    void saveAddsATreatmentAtTheTop()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        s.show();
        // The name is typed in lower case, and the checks below expect its first letter
        // upper-cased and its apostrophes kept: "o'neill's test" becomes "O'neill's test".
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), "Women's Health");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txt_treat_name"), "o'neill's test");
        // The price box is left untouched, and the stored price is null, so the box opens with no
        // price in it.
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"New Treatment has been Added Successfully!!!"});
        // Even a success message is shown with the Warning icon.
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        QSqlQuery q = sql::exec(t.db(),
            "SELECT treat_price, treat_parentId, treat_spec, treat_code, treat_status, treat_ins"
            " FROM TREATMENTS WHERE treat_name = ?",
            {"O'neill's test"});
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QCOMPARE(q.value(1).toInt(), 20);
        QCOMPARE(q.value(2).toString(), QStringLiteral("Women's Health"));
        // No code is stored, and status and insurance both default to 1.
        QVERIFY(q.value(3).isNull());
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 1);
        // The new treatment appears at the top of the grid.
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->cell(0, 0), QStringLiteral("O'neill's test"));
        QVERIFY(test::child<QLineEdit>(&s, "txt_treat_name")->text().isEmpty());
        // After a save the form resets, but the price box now holds "0" rather than staying empty.
        // The second half of this test shows that "0" stored as an actual price of 0.
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_price")->text(), QStringLiteral("0"));
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Select"));
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());

        // The "0" the box now offers is stored as a price of 0.
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), "Dentistry");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txt_treat_name"), "polish");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(
            sql::scalar(t.db(), "SELECT treat_price FROM TREATMENTS WHERE treat_name = 'Polish'").toLongLong(), 0LL);
    }

    void checksRefuseAndStoreNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("save, no speciality") << "cmd_save"
                                             << "Select"
                                             << "Scaling"
                                             << "1"
                                             << "Please select Treatment Speciality!!"
                                             << "cmb_treat_catId";
        // A name of blanks counts as empty.
        QTest::newRow("save, blank name") << "cmd_save"
                                          << "Dentistry"
                                          << "   "
                                          << "1"
                                          << "Please Enter Treatment Name!!"
                                          << "txt_treat_name";
        // "." and "1.2.3" both pass the key filter; readPrice refuses them when the button is
        // pressed.
        QTest::newRow("save, lone point") << "cmd_save"
                                          << "Dentistry"
                                          << "Scaling"
                                          << "." << invalidPrice << "txt_treat_price";
        QTest::newRow("save, two points") << "cmd_save"
                                          << "Dentistry"
                                          << "Scaling"
                                          << "1.2.3" << invalidPrice << "txt_treat_price";
        QTest::newRow("edit, no speciality") << "cmd_modify"
                                             << "Select"
                                             << "Scaling"
                                             << "1"
                                             << "Please select Treatment Department!!"
                                             << "cmb_treat_catId";
        QTest::newRow("edit, blank name") << "cmd_modify"
                                          << "Dentistry"
                                          << ""
                                          << "1"
                                          << "Please Enter Treatment Name!!"
                                          << "txt_treat_name";
        QTest::newRow("edit, two points") << "cmd_modify"
                                          << "Dentistry"
                                          << "Scaling"
                                          << "1.2.3" << invalidPrice << "txt_treat_price";
    }
    void checksRefuseAndStoreNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, speciality);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Runs on SQLite only; the checks are the same on either engine.
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        s.show();
        // focusWidget() only reports a widget while the window is active, so without this the
        // focus check could not see the field the warning focused.
        QApplication::setActiveWindow(&s);
        if (button == "cmd_modify")
            clickRowNamed(s, "Scaling");
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), speciality);
        test::child<QLineEdit>(&s, "txt_treat_name")->setText(name);
        test::child<QLineEdit>(&s, "txt_treat_price")->setText(price);
        s.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, checkTitle);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refused check leaves the typed name in the form.
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_name")->text(), name);
        // Nothing was added or changed. Scaling keeps its raw price of 1500000, which is 150 at
        // 10000 raw units to one.
        QCOMPARE(count(t.db()), 4);
        QCOMPARE(sql::scalar(t.db(), "SELECT treat_price FROM TREATMENTS WHERE treat_name = 'Scaling'").toLongLong(),
            1500000LL);
        // A refused Save or Edit leaves Save on and Edit off.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
    }

    void editWritesTheChosenTreatment_data() { test::addEngineRows(); }
    void editWritesTheChosenTreatment()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        // Sets fields that no screen control edits, so the update below can be shown to keep them.
        // The code 'E7' also finds the row again after it is renamed.
        sql::exec(t.db(), "UPDATE TREATMENTS SET treat_ins = 4, treat_code = 'E7' WHERE treat_name = 'Echo'");
        TreatmentsScreen s(f.ctx);
        s.show();
        clickRowNamed(s, "Echo");
        // Choosing a row turns Save off and Edit on, and fills the form from the row, showing the
        // price as "300.00".
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Cardiology"));
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_name")->text(), QStringLiteral("Echo"));
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_price")->text(), QStringLiteral("300.00"));
        // Switching to Smear empties the price box, so each choice refills the whole form rather
        // than changing only the filled fields.
        clickRowNamed(s, "Smear");
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_price")->text(), QString());
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Women's Health"));

        clickRowNamed(s, "Echo");
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), "Women's Health");
        test::child<QLineEdit>(&s, "txt_treat_name")->setText("stress echo");
        // An empty price box updates the price to null.
        test::child<QLineEdit>(&s, "txt_treat_price")->setText("");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Selected Treatment has been Updated Successfully!!!"});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        QSqlQuery q = sql::exec(t.db(),
            "SELECT treat_name, treat_price, treat_parentId, treat_spec, treat_ins, treat_code"
            " FROM TREATMENTS WHERE treat_code = 'E7'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Stress echo"));
        QVERIFY(q.value(1).isNull());
        QCOMPARE(q.value(2).toInt(), 20);
        QCOMPARE(q.value(3).toString(), QStringLiteral("Women's Health"));
        // The insurance id set above survives the edit.
        QCOMPARE(q.value(4).toInt(), 4);
        QCOMPARE(count(t.db()), 4);
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        // After an update the form resets the same way as after a save.
        QCOMPARE(test::child<QLineEdit>(&s, "txt_treat_price")->text(), QStringLiteral("0"));
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Select"));
        // Echo stays in row 1 under Smear, so an edit does not move a treatment up the grid.
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->cell(1, 0), QStringLiteral("Stress echo"));
    }

    void searchFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everything") << ""
                                    << "All" << QStringList({"Smear", "Echo", "Child's check-up", "Scaling"});
        QTest::newRow("empty speciality text") << ""
                                               << "" << QStringList({"Smear", "Echo", "Child's check-up", "Scaling"});
        // "CH" is found inside "Echo" as well as at the start of "Child's check-up".
        QTest::newRow("part of a name, any case") << "CH"
                                                  << "All" << QStringList({"Echo", "Child's check-up"});
        QTest::newRow("apostrophe") << "d's"
                                    << "All" << QStringList({"Child's check-up"});
        // The quote and the percent sign are matched as plain characters; no name contains "'%",
        // so the grid ends up empty.
        QTest::newRow("quote and percent are plain text") << "'%"
                                                          << "All" << QStringList();
        QTest::newRow("speciality") << ""
                                    << "Dentistry" << QStringList({"Child's check-up", "Scaling"});
        QTest::newRow("speciality with apostrophe") << ""
                                                    << "Women's Health" << QStringList({"Smear"});
        QTest::newRow("both") << "sc"
                              << "Dentistry" << QStringList({"Scaling"});
        // A partial speciality name lists nothing here, whereas the same text on print prints
        // everything.
        QTest::newRow("typed name of no speciality") << ""
                                                     << "Dent" << QStringList();
    }
    void searchFilters()
    {
        QFETCH(QString, text);
        QFETCH(QString, speciality);
        QFETCH(QStringList, expected);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        s.show();
        QTest::keyClicks(test::child<QLineEdit>(&s, "s_txt_searchString"), text);
        // setEditText puts text into the editable search list without choosing an entry.
        test::child<QComboBox>(&s, "s_treat_catId")->setEditText(speciality);
        test::child<QPushButton>(&s, "cmd_search")->click();
        // An empty result shows the empty grid and no message.
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(gridNames(s), expected);
    }

    void searchKeepsItsFilterWhileEditing()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        s.show();
        // Only the search list is set, so the grid shows the Dentistry treatments.
        choose(test::child<QComboBox>(&s, "s_treat_catId"), "Dentistry");
        test::child<QPushButton>(&s, "cmd_search")->click();
        QCOMPARE(gridNames(s), QStringList({"Child's check-up", "Scaling"}));
        // Choosing a row takes the row's speciality into the entry list, not the search list's.
        clickRowNamed(s, "Scaling");
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Dentistry"));
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), "Cardiology");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        // The edit leaves the search list on Dentistry.
        QCOMPARE(test::child<QComboBox>(&s, "s_treat_catId")->currentText(), QStringLiteral("Dentistry"));
        QCOMPARE(sql::scalar(t.db(), "SELECT treat_spec FROM TREATMENTS WHERE treat_name = 'Scaling'").toString(),
            QStringLiteral("Cardiology"));
        // The grid keeps the latest search, brought up to date: the moved treatment leaves it.
        QCOMPARE(gridNames(s), QStringList({"Child's check-up"}));
        choose(test::child<QComboBox>(&s, "cmb_treat_catId"), "Dentistry");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txt_treat_name"), "Whitening");
        // A treatment saved under the searched speciality appears at the top of the still-filtered
        // grid.
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(gridNames(s), QStringList({"Whitening", "Child's check-up"}));
    }

    void addOffersAnEmptyForm()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        s.show();
        choose(test::child<QComboBox>(&s, "s_treat_catId"), "Dentistry");
        test::child<QPushButton>(&s, "cmd_search")->click();
        clickRowNamed(s, "Scaling");
        // Urology is added after the screen is built; Add reloads the entry list, so it then
        // appears past the placeholder.
        sql::exec(t.db(), "INSERT INTO DEPARTMENTS (deptId, dept_name) VALUES (?, ?)", {21, "Urology"});
        test::child<QPushButton>(&s, "cmd_add")->click();
        QVERIFY(test::child<QLineEdit>(&s, "txt_treat_name")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "txt_treat_price")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "cmb_treat_catId")->currentText(), QStringLiteral("Select"));
        // Add also resets the search list to "All", and the grid lists all four treatments again.
        QCOMPARE(test::child<QComboBox>(&s, "s_treat_catId")->currentText(), QStringLiteral("All"));
        QVERIFY(test::child<QComboBox>(&s, "cmb_treat_catId")->findText("Urology") > 0);
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<RecordGrid>(&s, "treat_datagrid")->rowCount(), 4);
    }

    void printHandsTheSpeciality_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("searchTexts"); // one print per text
        QTest::addColumn<QStringList>("selections");
        // "All" prints with an empty selection.
        QTest::newRow("all") << "1111111" << QStringList {"All"} << QStringList {""};
        // Read together with printNeedsTheReportsRight, these rows show that only the final
        // character of the rights string decides printing: "0000001" prints, while "1111110" is
        // refused.
        QTest::newRow("one speciality") << "0000001" << QStringList {"Dentistry"}
                                        << QStringList {"{TREATMENTS.treat_spec} = 'Dentistry'"};
        // The apostrophe is doubled inside the quoted formula value.
        QTest::newRow("apostrophe doubled") << "1111111" << QStringList {"Women's Health"}
                                            << QStringList {"{TREATMENTS.treat_spec} = 'Women''s Health'"};
        // Typed text that names no speciality prints everything, unlike search, which then lists
        // nothing.
        QTest::newRow("typed text prints all") << "1111111" << QStringList {"Dent"} << QStringList {""};
        // A later press of "All" drops the previous speciality from the selection.
        QTest::newRow("all after one") << "1111111" << QStringList {"Cardiology", "All"}
                                       << QStringList {"{TREATMENTS.treat_spec} = 'Cardiology'", ""};
    }
    void printHandsTheSpeciality()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, searchTexts);
        QFETCH(QStringList, selections);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        f.ctx.globals().rightsString = rights;
        TreatmentsScreen s(f.ctx);
        s.show();
        for (const QString& text : searchTexts) {
            test::child<QComboBox>(&s, "s_treat_catId")->setEditText(text);
            test::child<QPushButton>(&s, "cmd_print")->click();
        }
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(f.reports.requests.size(), selections.size());
        for (int i = 0; i < selections.size(); ++i) {
            const ReportRequest& r = f.reports.requests.at(i);
            // Every request uses the same template and carries no formulas.
            QCOMPARE(r.templateName, QStringLiteral("CRT_TREATMENT.rpt"));
            QCOMPARE(r.selection, selections.at(i));
            QCOMPARE(r.formulas, QStringList());
        }
    }

    void printNeedsTheReportsRight()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // The final character is 0, so printing is refused. No catalogue is seeded and the screen
        // is not shown, because the refusal needs neither.
        f.ctx.globals().rightsString = "1111110";
        TreatmentsScreen s(f.ctx);
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
        // The refusal is shown with no icon, unlike the validation warnings.
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        QVERIFY(f.reports.requests.isEmpty());
    }
};

// QTEST_MAIN provides the widget application that the screen needs.
QTEST_MAIN(TestTreatmentsScreen)
#include "tst_treatmentsscreen.moc"

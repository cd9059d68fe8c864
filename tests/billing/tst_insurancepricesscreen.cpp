/*
 * Drives the insurance price screen through its widgets against a fresh database and checks what
 * it shows, what it stores and what it tells the user. Each test builds the billing catalogue, may
 * seed four prices with addPrices, then opens InsurancePricesScreen on the fixture's context.
 * Widgets are found by object name through test::child and driven with choose, clicks and typed
 * text. The fixture's messenger records every message and answers questions with the values given
 * to answer(), and its report sink records print requests, so tests compare those instead of
 * dialogs. Prices are read back straight from ins_price, where Money keeps ten thousand raw units
 * per unit, so 120 is stored as 1200000.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "BillingCatalogue.h"
#include "billing/InsurancePriceStore.h"
#include "billing/InsurancePricesScreen.h"
#include "billing/InsuranceStore.h"
#include "data/Sql.h"
#include "treatments/TreatmentStore.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

using Catalogue = test::BillingCatalogue;

// The catalogue of two specialities and two companies, one with an apostrophe.
Catalogue addCatalogue(const QSqlDatabase& db) { return Catalogue::add(db); }

// Seeds four prices, two per company, so the grid, edit and filter tests share the same rows;
// fromRaw(455000) is 45.50, which the grid shows as 45.50.
void addPrices(const QSqlDatabase& db, const Catalogue& c)
{
    InsurancePriceStore store(db);
    store.insert(c.scaling, c.axa, Money::fromUnits(120));
    store.insert(c.checkup, c.stJohns, Money::fromUnits(60));
    store.insert(c.echo, c.axa, Money::fromUnits(300));
    store.insert(c.smear, c.stJohns, Money::fromRaw(455000));
}

// Selects the entry with exactly this text, as a user would, so the screen's change handling runs;
// a missing entry records a failure naming the combo and returns without changing the selection.
void choose(QComboBox* list, const QString& text)
{
    const int i = list->findText(text);
    QVERIFY2(i >= 0, qPrintable(list->objectName() + " has no entry " + text));
    list->setCurrentIndex(i);
}

// Collects every entry in order, including the leading --Select-- or --All-- placeholder, so tests
// can compare whole lists.
QStringList entries(const QComboBox* list)
{
    QStringList e;
    for (int i = 0; i < list->count(); ++i)
        e << list->itemText(i);
    return e;
}

// Each grid row as "No/Speciality/Treatment/Insurance/Price".
QStringList gridRows(const InsurancePricesScreen& s)
{
    const RecordGrid* grid = test::child<RecordGrid>(&s, "MSHFlexGrid1");
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << grid->cell(r, c);
        rows << cells.join(u'/');
    }
    return rows;
}

// Finds the first row whose treatment (column 2) and company (column 3) match and clicks its
// treatment cell, which loads that price into the form; if no row matches, the test fails.
void clickRowOf(InsurancePricesScreen& s, const QString& treatment, const QString& company)
{
    RecordGrid* grid = test::child<RecordGrid>(&s, "MSHFlexGrid1");
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->cell(r, 2) == treatment && grid->cell(r, 3) == company) {
            test::clickRow(grid, r, 2);
            return;
        }
    }
    QFAIL(qPrintable("no row " + treatment + " / " + company));
}

// Counts rows in the table itself, so tests see what was stored rather than what the grid shows.
int priceCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM ins_price").toInt(); }

// Gives the raw Money integer, or a null QVariant when the pair has no row; the delete test relies
// on the null.
QVariant priceOf(const QSqlDatabase& db, qint64 treatId, qint64 companyId)
{
    return sql::scalar(db, "SELECT price FROM ins_price WHERE treat_code = ? AND ins_compid = ?", {treatId, companyId});
}

// Checks Add, Save, Edit and Delete in that order; the tests use two states: a fresh form with
// only Add and Save on, and a picked row with Save off and Add, Edit and Delete on.
void verifyButtons(const InsurancePricesScreen& s, bool add, bool save, bool edit, bool remove)
{
    QCOMPARE(test::child<QPushButton>(&s, "cmdadd")->isEnabled(), add);
    QCOMPARE(test::child<QPushButton>(&s, "cmdsave")->isEnabled(), save);
    QCOMPARE(test::child<QPushButton>(&s, "cmdedit")->isEnabled(), edit);
    QCOMPARE(test::child<QPushButton>(&s, "cmddelete")->isEnabled(), remove);
}

} // namespace

class TestInsurancePricesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One data row per database engine, so the test below runs once against each.
    void opensWithListsAndPrices_data() { test::addEngineRows(); }
    void opensWithListsAndPrices()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Insurance Price"));
        // The entry form starts at --Select-- and the search filters at --All--; these are the
        // placeholders the save and search checks treat as no choice.
        QCOMPARE(test::child<QComboBox>(&s, "cmbSpeciality")->currentText(), QStringLiteral("--Select--"));
        QCOMPARE(test::child<QComboBox>(&s, "cmbSrchSpeciality")->currentText(), QStringLiteral("--All--"));
        // Uses > 0 rather than >= 0 because index 0 is the placeholder; the apostrophe shows the
        // name is loaded and displayed unescaped.
        QVERIFY(test::child<QComboBox>(&s, "cmbSpeciality")->findText("Women's Health") > 0);
        // "None" is never offered.
        QCOMPARE(entries(test::child<QComboBox>(&s, "cmbinsure")), QStringList({"--Select--", "Axa", "St. John's"}));
        QCOMPARE(
            entries(test::child<QComboBox>(&s, "cmbSrchInsurance")), QStringList({"--All--", "Axa", "St. John's"}));
        // Both treatment lists stay empty until a speciality is chosen.
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->count(), 0);
        QCOMPARE(test::child<QComboBox>(&s, "cmbSrchTreatment")->count(), 0);
        // The price box starts at 0.00, the same text the form returns to after each save or edit.
        QCOMPARE(test::child<QLineEdit>(&s, "txtprice")->text(), QStringLiteral("0.00"));
        verifyButtons(s, true, true, false, false);
        // Rows are numbered from 1 and ordered by speciality, then treatment, not by insertion
        // order, with prices shown to two decimals.
        QCOMPARE(gridRows(s),
            QStringList({"1/Cardiology/Echo/Axa/300.00", "2/Dentistry/Child's check-up/St. John's/60.00",
                "3/Dentistry/Scaling/Axa/120.00", "4/Women's Health/Smear/St. John's/45.50"}));
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "MSHFlexGrid1"), 0), QStringLiteral("No"));
    }

    void choosingASpecialityListsItsTreatments()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        InsurancePricesScreen s(f.ctx);
        // Choosing a speciality refills the treatment list: --Select-- first, then that
        // speciality's treatments in name order.
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "Dentistry");
        QCOMPARE(entries(test::child<QComboBox>(&s, "cmbTname")),
            QStringList({"--Select--", "Child's check-up", "Scaling"}));
        // Each combo's tooltip mirrors its current text.
        QCOMPARE(test::child<QComboBox>(&s, "cmbSpeciality")->toolTip(), QStringLiteral("Dentistry"));
        choose(test::child<QComboBox>(&s, "cmbTname"), "Scaling");
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->toolTip(), QStringLiteral("Scaling"));
        // Switching speciality replaces the treatment list rather than adding to it.
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "Women's Health");
        QCOMPARE(entries(test::child<QComboBox>(&s, "cmbTname")), QStringList({"--Select--", "Smear"}));
        // A speciality without treatments leaves the list empty; so does "--Select--".
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "ENT");
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->count(), 0);
        // Cardiology fills the list first, so the --Select-- step shows that going back clears a
        // filled list.
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "Cardiology");
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "--Select--");
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->count(), 0);
        // The search side has its own treatment list, headed by --All-- instead of --Select--.
        choose(test::child<QComboBox>(&s, "cmbSrchSpeciality"), "Women's Health");
        QCOMPARE(entries(test::child<QComboBox>(&s, "cmbSrchTreatment")), QStringList({"--All--", "Smear"}));
    }

    // Each row leaves out one choice or repeats a stored pair, and names the single message
    // expected; an empty treatment means the treatment combo is left alone because it has no
    // entries.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::newRow("no speciality") << "--Select--"
                                       << ""
                                       << "Axa"
                                       << "Select the Speciality";
        QTest::newRow("no treatment") << "Dentistry"
                                      << "--Select--"
                                      << "Axa"
                                      << "Select the Treatment";
        // ENT has no treatments, so its empty list gives the same message as an unchosen
        // treatment.
        QTest::newRow("speciality without treatments") << "ENT"
                                                       << ""
                                                       << "Axa"
                                                       << "Select the Treatment";
        // The message text is matched word for word as the screen shows it.
        QTest::newRow("no company") << "Dentistry"
                                    << "Scaling"
                                    << "--Select--"
                                    << "Select then Insurance Company";
        // Scaling with Axa is already among the seeded prices, so saving it again is refused
        // before any insert.
        QTest::newRow("same pair again") << "Dentistry"
                                         << "Scaling"
                                         << "Axa"
                                         << "Same Details already exists; Edit for Modifications";
    }
    void saveChecks()
    {
        QFETCH(QString, speciality);
        QFETCH(QString, treatment);
        QFETCH(QString, company);
        QFETCH(QString, message);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), speciality);
        if (!treatment.isEmpty())
            choose(test::child<QComboBox>(&s, "cmbTname"), treatment);
        choose(test::child<QComboBox>(&s, "cmbinsure"), company);
        // A price is typed so that only the missing or repeated choice can cause the refusal.
        test::child<QLineEdit>(&s, "txtprice")->setText("999");
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        // Nothing was stored or overwritten: there are still four rows, and Scaling/Axa is still
        // 120.00 (1200000 raw), not 999.
        QCOMPARE(priceCount(t.db()), 4);
        QCOMPARE(priceOf(t.db(), c.scaling, c.axa).toLongLong(), 1200000LL);
        // A refused save leaves the form in its add state.
        verifyButtons(s, true, true, false, false);
    }

    // Maps typed text to the raw amount stored, on both engines; only the leading number counts,
    // so "80 per visit" gives 80 (800000) and "1.2.3" stops at the second point, giving 1.2
    // (12000).
    void saveStoresTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("raw");
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Starts a row tagged engine/tag with the engine already filled in; the caller appends
            // typed and raw.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("number") << "150.75" << 1507500LL;
            // An empty or non-numeric price is still saved, as 0.
            row("empty") << "" << 0LL;
            row("no number first") << "abc" << 0LL;
            row("number then text") << "80 per visit" << 800000LL;
            row("two points") << "1.2.3" << 12000LL;
        }
    }
    void saveStoresTheLeadingNumber()
    {
        // The engine column of the current data row chooses the database this builds.
        HALVERN_FRESH_DB(t);
        QFETCH(QString, typed);
        QFETCH(qlonglong, raw);
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        InsurancePricesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "Women's Health");
        choose(test::child<QComboBox>(&s, "cmbTname"), "Smear");
        choose(test::child<QComboBox>(&s, "cmbinsure"), "St. John's");
        // Cleared first because the box starts at 0.00 and keyClicks appends to the existing text,
        // which would otherwise be parsed together with the typed text.
        test::child<QLineEdit>(&s, "txtprice")->clear();
        // keyClicks sends real key events, so any input handling on the box runs, unlike setText.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtprice"), typed);
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Insurance Price has been saved"});
        QCOMPARE(priceOf(t.db(), c.smear, c.stJohns).toLongLong(), raw);
        // New prices get status 1; with only one row stored, the unfiltered query reads that row.
        QCOMPARE(sql::scalar(t.db(), "SELECT ins_status FROM ins_price").toInt(), 1);
        // The form is ready for the next price and the list shows the new one.
        QCOMPARE(test::child<QComboBox>(&s, "cmbSpeciality")->currentText(), QStringLiteral("--Select--"));
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->count(), 0);
        QCOMPARE(test::child<QComboBox>(&s, "cmbinsure")->currentText(), QStringLiteral("--Select--"));
        QCOMPARE(test::child<QLineEdit>(&s, "txtprice")->text(), QStringLiteral("0.00"));
        // The grid is reloaded and shows the one stored price.
        QCOMPARE(test::child<RecordGrid>(&s, "MSHFlexGrid1")->rowCount(), 1);
        QCOMPARE(test::child<RecordGrid>(&s, "MSHFlexGrid1")->cell(0, 2), QStringLiteral("Smear"));
        verifyButtons(s, true, true, false, false);
    }

    void pickedRowChangesOnlyItsPrice_data() { test::addEngineRows(); }
    void pickedRowChangesOnlyItsPrice()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        s.show();
        // Picking a row loads all its fields and locks the three choices, so only the price of
        // that pair can change.
        clickRowOf(s, "Child's check-up", "St. John's");
        QCOMPARE(test::child<QComboBox>(&s, "cmbSpeciality")->currentText(), QStringLiteral("Dentistry"));
        QCOMPARE(test::child<QComboBox>(&s, "cmbTname")->currentText(), QStringLiteral("Child's check-up"));
        QCOMPARE(test::child<QComboBox>(&s, "cmbinsure")->currentText(), QStringLiteral("St. John's"));
        QCOMPARE(test::child<QLineEdit>(&s, "txtprice")->text(), QStringLiteral("60.00"));
        QVERIFY(!test::child<QComboBox>(&s, "cmbSpeciality")->isEnabled());
        QVERIFY(!test::child<QComboBox>(&s, "cmbTname")->isEnabled());
        QVERIFY(!test::child<QComboBox>(&s, "cmbinsure")->isEnabled());
        // Save is off while a row is picked; Edit and Delete act on it.
        verifyButtons(s, true, false, true, true);

        // 65.5 is stored as 655000 raw and shown back as 65.50.
        test::child<QLineEdit>(&s, "txtprice")->setText("65.5");
        test::child<QPushButton>(&s, "cmdedit")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Insurance Price has been Updated"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        // Only the picked pair changed: Scaling/Axa keeps 120.00 and the count stays at four, so
        // the edit updated in place rather than inserting.
        QCOMPARE(priceOf(t.db(), c.checkup, c.stJohns).toLongLong(), 655000LL);
        QCOMPARE(priceOf(t.db(), c.scaling, c.axa).toLongLong(), 1200000LL);
        QCOMPARE(priceCount(t.db()), 4);
        // After the update the form unlocks and clears, the same state as after a save.
        QVERIFY(test::child<QComboBox>(&s, "cmbSpeciality")->isEnabled());
        QCOMPARE(test::child<QLineEdit>(&s, "txtprice")->text(), QStringLiteral("0.00"));
        verifyButtons(s, true, true, false, false);
        // The row keeps number 2, since ordering does not depend on price.
        QVERIFY(gridRows(s).contains("2/Dentistry/Child's check-up/St. John's/65.50"));

        // Add after picking offers the empty form again.
        clickRowOf(s, "Echo", "Axa");
        // Add drops the loaded row and unlocks the choices.
        test::child<QPushButton>(&s, "cmdadd")->click();
        QVERIFY(test::child<QComboBox>(&s, "cmbSpeciality")->isEnabled());
        QCOMPARE(test::child<QComboBox>(&s, "cmbSpeciality")->currentText(), QStringLiteral("--Select--"));
        verifyButtons(s, true, true, false, false);
    }

    // The speciality column may hold speciality:treatment to choose both; edit checks for a
    // treatment, and delete checks for a company.
    void editAndDeleteCheckTheirLists_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit, no treatment") << "cmdedit"
                                            << "Dentistry"
                                            << "Axa"
                                            << "Select Treatment";
        // With no speciality there is no treatment either, and edit reports only the missing
        // treatment.
        QTest::newRow("edit, no speciality") << "cmdedit"
                                             << "--Select--"
                                             << "Axa"
                                             << "Select Treatment";
        QTest::newRow("delete, no company") << "cmddelete"
                                            << "Dentistry:Scaling"
                                            << "--Select--"
                                            << "Select Insurance Company";
    }
    void editAndDeleteCheckTheirLists()
    {
        QFETCH(QString, button);
        QFETCH(QString, speciality);
        QFETCH(QString, company);
        QFETCH(QString, message);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        // Splits "Dentistry:Scaling" into speciality and treatment; a plain name gives one part.
        const QStringList parts = speciality.split(u':');
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), parts.at(0));
        if (parts.size() > 1)
            choose(test::child<QComboBox>(&s, "cmbTname"), parts.at(1));
        choose(test::child<QComboBox>(&s, "cmbinsure"), company);
        // The buttons are off unless a row was picked; the checks still hold if they are reached.
        auto* b = s.findChild<QPushButton*>(button);
        b->setEnabled(true);
        // A yes is queued so that a confirmation question, if one is asked, is answered.
        f.messenger.answer({true});
        b->click();
        // Exactly one message, the check's own, so no confirmation was asked and nothing was
        // deleted.
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(priceCount(t.db()), 4);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("answer");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/no")) << engine << false;
            QTest::newRow(qPrintable(engine + "/yes")) << engine << true;
        }
    }
    void deleteAsksFirst()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, answer);
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        s.show();
        clickRowOf(s, "Smear", "St. John's");
        // The queued answer decides the confirmation that delete asks before removing anything.
        f.messenger.answer({answer});
        test::child<QPushButton>(&s, "cmddelete")->click();
        QCOMPARE(
            f.messenger.messages().first().text, QStringLiteral("Are you Sure you want to delete Insurance Price...?"));
        QCOMPARE(f.messenger.messages().first().title, QStringLiteral("Confirmation"));
        // question marks the message as a yes/no prompt rather than a plain notice.
        QVERIFY(f.messenger.messages().first().question);
        // On no, nothing more is said, nothing is deleted, and the picked row stays loaded with
        // Edit and Delete on.
        if (!answer) {
            QCOMPARE(f.messenger.messages().size(), 1);
            QCOMPARE(priceCount(t.db()), 4);
            verifyButtons(s, true, false, true, true);
            return;
        }
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Insurance Price has been Deleted"));
        // priceOf is null because the row itself is gone, not set to zero.
        QVERIFY(priceOf(t.db(), c.smear, c.stJohns).isNull());
        QCOMPARE(priceCount(t.db()), 3);
        // The grid reloads with the three remaining prices.
        QCOMPARE(test::child<RecordGrid>(&s, "MSHFlexGrid1")->rowCount(), 3);
        // Only Add is left until it is pressed.
        verifyButtons(s, true, false, false, false);
        test::child<QPushButton>(&s, "cmdadd")->click();
        // Add brings back Save, giving the fresh-form state.
        verifyButtons(s, true, true, false, false);
    }

    void deletingTheLastPriceEmptiesTheGrid()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        // Only one price exists, so deleting it leaves the reloaded grid with no rows at all.
        InsurancePriceStore(t.db()).insert(c.echo, c.axa, Money::fromUnits(300));
        InsurancePricesScreen s(f.ctx);
        s.show();
        clickRowOf(s, "Echo", "Axa");
        f.messenger.answer({true});
        test::child<QPushButton>(&s, "cmddelete")->click();
        QCOMPARE(priceCount(t.db()), 0);
        QCOMPARE(test::child<RecordGrid>(&s, "MSHFlexGrid1")->rowCount(), 0);
    }

    // expected lists treatment/company in grid order; an empty treatment leaves the search
    // treatment combo alone, because --All-- gives it no entries.
    void searchFilters_data()
    {
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("expected"); // treatment/company of each row
        QTest::newRow("all") << "--All--"
                             << ""
                             << "--All--"
                             << QStringList(
                                    {"Echo/Axa", "Child's check-up/St. John's", "Scaling/Axa", "Smear/St. John's"});
        // The apostrophe rows check that names with quotes still filter correctly.
        QTest::newRow("speciality") << "Dentistry"
                                    << "--All--"
                                    << "--All--" << QStringList({"Child's check-up/St. John's", "Scaling/Axa"});
        QTest::newRow("speciality with apostrophe") << "Women's Health"
                                                    << "--All--"
                                                    << "--All--" << QStringList({"Smear/St. John's"});
        QTest::newRow("treatment with apostrophe") << "Dentistry"
                                                   << "Child's check-up"
                                                   << "--All--" << QStringList({"Child's check-up/St. John's"});
        QTest::newRow("company with apostrophe")
            << "--All--"
            << ""
            << "St. John's" << QStringList({"Child's check-up/St. John's", "Smear/St. John's"});
        // Scaling is priced only with Axa, so this combination gives an empty grid and no message.
        QTest::newRow("nothing matches") << "Dentistry"
                                         << "Scaling"
                                         << "St. John's" << QStringList();
    }
    void searchFilters()
    {
        QFETCH(QString, speciality);
        QFETCH(QString, treatment);
        QFETCH(QString, company);
        QFETCH(QStringList, expected);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        addPrices(t.db(), c);
        InsurancePricesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmbSrchSpeciality"), speciality);
        if (!treatment.isEmpty())
            choose(test::child<QComboBox>(&s, "cmbSrchTreatment"), treatment);
        choose(test::child<QComboBox>(&s, "cmbSrchInsurance"), company);
        test::child<QPushButton>(&s, "cmdsearch")->click();
        // A search shows no message, even when nothing matches.
        QCOMPARE(f.messenger.texts(), QStringList());
        QStringList shown;
        for (int r = 0; r < test::child<RecordGrid>(&s, "MSHFlexGrid1")->rowCount(); ++r) {
            // The number column restarts at 1 for each filtered result.
            QCOMPARE(test::child<RecordGrid>(&s, "MSHFlexGrid1")->cell(r, 0), QString::number(r + 1));
            shown << test::child<RecordGrid>(&s, "MSHFlexGrid1")->cell(r, 2) + u'/'
                    + test::child<RecordGrid>(&s, "MSHFlexGrid1")->cell(r, 3);
        }
        QCOMPARE(shown, expected);
    }

    // formula carries the clinic name as a quoted literal; selection joins only the chosen filters
    // with " and ", and its placeholders are later filled with the ids read from the combos.
    void printHandsTheSearchChoices_data()
    {
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("selection"); // %1 speciality, %2 treatment, %3 company id
        QTest::newRow("everything") << "Test Clinic"
                                    << "--All--"
                                    << ""
                                    << "--All--"
                                    << "clinic_name='Test Clinic'"
                                    << "";
        QTest::newRow("speciality") << "Test Clinic"
                                    << "Dentistry"
                                    << "--All--"
                                    << "--All--"
                                    << "clinic_name='Test Clinic'"
                                    << "{departments.deptid}=%1";
        QTest::newRow("speciality and treatment") << "Test Clinic"
                                                  << "Dentistry"
                                                  << "Scaling"
                                                  << "--All--"
                                                  << "clinic_name='Test Clinic'"
                                                  << "{departments.deptid}=%1 and {treatments.treatid}=%2";
        // With only a company chosen, only the insid term appears.
        QTest::newRow("company only") << "Test Clinic"
                                      << "--All--"
                                      << ""
                                      << "St. John's"
                                      << "clinic_name='Test Clinic'"
                                      << "{patient_insurances.insid}=%3";
        QTest::newRow("all three")
            << "Test Clinic"
            << "Women's Health"
            << "Smear"
            << "Axa"
            << "clinic_name='Test Clinic'"
            << "{departments.deptid}=%1 and {treatments.treatid}=%2 and {patient_insurances.insid}=%3";
        // The apostrophe in the clinic name is doubled inside the single-quoted formula.
        QTest::newRow("clinic name with apostrophe") << "St. Mary's Clinic"
                                                     << "--All--"
                                                     << ""
                                                     << "--All--"
                                                     << "clinic_name='St. Mary''s Clinic'"
                                                     << "";
    }
    void printHandsTheSearchChoices()
    {
        QFETCH(QString, clinic);
        QFETCH(QString, speciality);
        QFETCH(QString, treatment);
        QFETCH(QString, company);
        QFETCH(QString, formula);
        QFETCH(QString, selection);
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        const Catalogue c = addCatalogue(t.db());
        // The clinic name and rights string are shared globals set before the screen is built.
        f.ctx.globals().clinicName = clinic;
        // This rights string lets print through; printNeedsTheReportsRight uses "1111110", which
        // is refused; the last character is what differs.
        f.ctx.globals().rightsString = "0000001";
        InsurancePricesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmbSrchSpeciality"), speciality);
        if (!treatment.isEmpty())
            choose(test::child<QComboBox>(&s, "cmbSrchTreatment"), treatment);
        choose(test::child<QComboBox>(&s, "cmbSrchInsurance"), company);
        // Ids come from each combo's item data, so the expected selection uses whatever ids the
        // database assigned.
        const qint64 specId = test::child<QComboBox>(&s, "cmbSrchSpeciality")->currentData().toLongLong();
        const qint64 treatId
            = treatment.isEmpty() ? 0 : test::child<QComboBox>(&s, "cmbSrchTreatment")->currentData().toLongLong();
        const qint64 companyId = test::child<QComboBox>(&s, "cmbSrchInsurance")->currentData().toLongLong();
        // Where the company is part of the selection, its combo id must equal the catalogue's id
        // for that company.
        if (selection.contains("%3"))
            QCOMPARE(companyId, company == "Axa" ? c.axa : c.stJohns);
        test::child<QPushButton>(&s, "cmdprint")->click();
        // An allowed print shows no message.
        QCOMPARE(f.messenger.texts(), QStringList());
        ReportRequest expected;
        expected.templateName = "CRT_INS_PRICE.rpt";
        expected.formulas = {formula};
        expected.selection = QString(selection)
                                 .replace("%1", QString::number(specId))
                                 .replace("%2", QString::number(treatId))
                                 .replace("%3", QString::number(companyId));
        // The request also fixes the title, a maximised window and 100% zoom.
        expected.title = "INSURANCE PRICES";
        expected.maximised = true;
        expected.zoom = 100;
        QCOMPARE(f.reports.requests.size(), 1);
        // Selection is compared on its own first, so a mismatch there is reported with both
        // strings.
        QCOMPARE(f.reports.requests.first().selection, expected.selection);
        QCOMPARE(f.reports.requests.first(), expected);
        // The Dentistry combo entry is expected to carry id 2.
        if (speciality == "Dentistry")
            QCOMPARE(specId, 2);
    }

    void printNeedsTheReportsRight()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // With this rights string, print shows a refusal message instead of sending a report
        // request.
        f.ctx.globals().rightsString = "1111110";
        InsurancePricesScreen s(f.ctx);
        test::child<QPushButton>(&s, "cmdprint")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        QVERIFY(f.reports.requests.isEmpty());
    }

    void withoutCompaniesNothingCanBeSaved()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // Adds only one treatment and its speciality, and no insurance companies.
        Catalogue::treatment(t.db(), "Scaling", 2, "Dentistry");
        InsurancePricesScreen s(f.ctx);
        // With no companies, the company list is entirely empty, without even --Select--.
        QCOMPARE(test::child<QComboBox>(&s, "cmbinsure")->count(), 0);
        choose(test::child<QComboBox>(&s, "cmbSpeciality"), "Dentistry");
        choose(test::child<QComboBox>(&s, "cmbTname"), "Scaling");
        // Save is pressed with no company chosen, since there is none to choose.
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Select then Insurance Company"});
        QCOMPARE(priceCount(t.db()), 0);
    }
};

QTEST_MAIN(TestInsurancePricesScreen)
#include "tst_insurancepricesscreen.moc"

/*
 * Drives the diseases screen through its keyboard, buttons and grid against a six-row tree written
 * straight into the DISEASES table, then reads the outcome back with SQL. The helpers seed the
 * tree, choose list entries by key presses, click grid rows by name and retype boxes, so each test
 * takes the path a user would. Feedback is checked through the fixture's messenger, which records
 * each message's text, icon and title and answers questions with queued replies; printing is
 * checked through the fixture's recorded report requests. Several tests change the table behind
 * the open screen and check what the screen then says or drops.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "clinical/DiseasesScreen.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

// The title that every warning and notice from this screen is expected to carry.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// A small tree: two categories, children below them, one third-level entry.
struct Tree {
    // Ids of the seeded rows: skin and heart are top-level, eczema and psoriasis sit under skin,
    // angina under heart, and atopic under eczema as a third level.
    qint64 skin, heart, eczema, psoriasis, angina, atopic;
};

// Inserts one active row. An invalid code is stored as a null real rather than 0, and parent 0
// puts the row at the root level.
qint64 add(const QSqlDatabase& db, const QVariant& code, const QString& name, qint64 parent)
{
    return sql::insert(db,
        "INSERT INTO DISEASES (disease_code, disease_name, disease_parentId, disease_status)"
        " VALUES (?, ?, ?, 1)",
        {code.isValid() ? code : sql::nullReal(), name, parent}, "diseaseId");
}

// Codes are Skin 10, Eczema 11 and Psoriasis 12.5; the other rows have none. The decimal and
// missing codes check how the grid and the code box show them.
Tree addTree(const QSqlDatabase& db)
{
    Tree t;
    t.skin = add(db, 10, "Skin", 0);
    t.heart = add(db, {}, "Heart", 0);
    t.eczema = add(db, 11, "Eczema", t.skin);
    t.psoriasis = add(db, 12.5, "Psoriasis", t.skin);
    t.angina = add(db, {}, "Angina", t.heart);
    t.atopic = add(db, {}, "Atopic eczema", t.eczema);
    return t;
}

QStringList entries(const QComboBox* c)
{
    QStringList list;
    for (int i = 0; i < c->count(); ++i)
        list << c->itemText(i);
    return list;
}

// Counts every row whatever its status, so a deletion shows as a drop from the six seeded rows.
int rows(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM DISEASES").toInt(); }

QVariant column(const QSqlDatabase& db, const QString& col, const QString& name)
{
    // The column name is pasted into the SQL text, so only these four names are accepted; the
    // disease name is bound as a parameter.
    static const QStringList allowed {"disease_code", "disease_parentId", "disease_status", "disease_date_modified"};
    Q_ASSERT(allowed.contains(col));
    return sql::scalar(db, "SELECT " + col + " FROM DISEASES WHERE disease_name = ?", {name});
}

// Chooses an entry of the category list with the keyboard, as a user would.
void chooseCategory(DiseasesScreen& s, const QString& text)
{
    // Home lands on the first entry and each Down moves one entry on; Skin at index 3, for
    // example, takes Home and three Downs. The final check confirms the combo really moved there.
    const int target = test::child<QComboBox>(&s, "disease_parentId")->findText(text);
    QVERIFY2(target >= 0, qPrintable("no category entry " + text));
    QTest::keyClick(test::child<QComboBox>(&s, "disease_parentId"), Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(test::child<QComboBox>(&s, "disease_parentId"), Qt::Key_Down);
    QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), target);
}

// Clicks the grid row that shows this name.
void clickRow(DiseasesScreen& s, const QString& name)
{
    // Column 1 is the Name column, so rows are found by name.
    QVERIFY2(test::clickRowWhere(test::child<RecordGrid>(&s, "disease_datagrid"), 1, name),
        qPrintable("no row named " + name));
}

void typeInto(QLineEdit* box, const QString& text)
{
    // Selecting all and deleting first removes what the box holds, such as the 0 the code box
    // starts with. An empty text leaves the box cleared.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Save enabled, Edit and Delete as given.
#define EXPECT_BUTTONS(s, save, edit, del)                                                                             \
    do {                                                                                                               \
        QCOMPARE(test::child<QPushButton>(&(s), "cmd_save")->isEnabled(), save);                                       \
        QCOMPARE(test::child<QPushButton>(&(s), "cmd_modify")->isEnabled(), edit);                                     \
        QCOMPARE(test::child<QPushButton>(&(s), "cmd_delete")->isEnabled(), del);                                      \
        QVERIFY(test::child<QPushButton>(&(s), "cmd_print")->isEnabled());                                             \
    } while (0)

} // namespace

class TestDiseasesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithNothingChosen_data() { test::addEngineRows(); }
    void opensWithNothingChosen()
    {
        HALVERN_FRESH_DB(t);
        addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        QCOMPARE(s.windowTitle(), QStringLiteral("Diseases"));
        QCOMPARE(s.screenKey(), QStringLiteral("diseases"));
        QCOMPARE(s.objectName(), QStringLiteral("frm_diseases"));
        QCOMPARE(s.findChild<QComboBox*>("disease_parentId"), test::child<QComboBox>(&s, "disease_parentId"));
        QCOMPARE(s.findChild<QLineEdit*>("disease_code"), test::child<QLineEdit>(&s, "disease_code"));
        QCOMPARE(s.findChild<QLineEdit*>("disease_name"), test::child<QLineEdit>(&s, "disease_name"));
        QCOMPARE(s.findChild<RecordGrid*>("disease_datagrid"), test::child<RecordGrid>(&s, "disease_datagrid"));
        const QStringList buttons {"cmd_save", "cmd_modify", "cmd_delete", "cmd_print"};
        const QStringList captions {"Save", "Edit", "Delete", "Print"};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(s.findChild<QPushButton*>(buttons[i])->text(), captions[i]);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->captionLabel()->text(), QStringLiteral("Diseases"));
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "disease_datagrid"), 0), QStringLiteral("Code"));
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "disease_datagrid"), 1), QStringLiteral("Name"));

        QVERIFY(!test::child<QComboBox>(&s, "disease_parentId")->isEditable());
        // The list starts with ROOT LEVEL, then top-level categories by name, each followed by its
        // children indented by five spaces. Atopic eczema, a third-level row, is not offered as a
        // category.
        QCOMPARE(entries(test::child<QComboBox>(&s, "disease_parentId")),
            QStringList({"ROOT LEVEL", "Heart", "     Angina", "Skin", "     Eczema", "     Psoriasis"}));
        // Nothing is chosen on opening while the code box starts at 0, and only Save is enabled.
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), -1);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_code")->text(), QStringLiteral("0"));
        QVERIFY(test::child<QLineEdit>(&s, "disease_name")->text().isEmpty());
        EXPECT_BUTTONS(s, true, false, false);

        // Grid rows as code|name: all six rows in name order, third level included. A missing code
        // shows empty, 10 shows without decimals and 12.5 keeps its fraction.
        QStringList grid;
        for (int r = 0; r < test::child<RecordGrid>(&s, "disease_datagrid")->rowCount(); ++r)
            grid << test::child<RecordGrid>(&s, "disease_datagrid")->cell(r, 0) + u'|'
                    + test::child<RecordGrid>(&s, "disease_datagrid")->cell(r, 1);
        QCOMPARE(grid, QStringList({"|Angina", "|Atopic eczema", "11|Eczema", "|Heart", "12.5|Psoriasis", "10|Skin"}));
        QVERIFY(f.messenger.messages().isEmpty());
    }

    // Each row is one refused Save: the message, the field that then has focus, and the input,
    // which must survive unchanged.
    void checksRefuseAndKeepInput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("category"); // "" = nothing chosen
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString noCategory = "Please select Disease Category!!";
        const QString noName = "Please Enter Disease Name!!";
        const QString badCode = "The Code must be a number (for example 12 or 12.5), or 0 for no code.";
        QTest::newRow("save, nothing chosen") << "cmd_save"
                                              << ""
                                              << "5"
                                              << "Flu" << noCategory << "disease_parentId";
        // Category and name are both missing and the category is reported, so the category is
        // checked first.
        QTest::newRow("save, category before name") << "cmd_save"
                                                    << ""
                                                    << "5"
                                                    << "" << noCategory << "disease_parentId";
        QTest::newRow("save, no name") << "cmd_save"
                                       << "ROOT LEVEL"
                                       << "5"
                                       << "" << noName << "disease_name";
        QTest::newRow("save, code not a number") << "cmd_save"
                                                 << "Skin"
                                                 << "12a"
                                                 << "Flu" << badCode << "disease_code";
        // A comma is not accepted as a decimal separator.
        QTest::newRow("save, code with comma") << "cmd_save"
                                               << "Skin"
                                               << "1,5"
                                               << "Flu" << badCode << "disease_code";
        // Name and code are both wrong and the name is reported, so the name is checked before the
        // code.
        QTest::newRow("save, name before code") << "cmd_save"
                                                << "Skin"
                                                << "x"
                                                << "" << noName << "disease_name";
    }
    void checksRefuseAndKeepInput()
    {
        // Runs on SQLite only.
        test::TestDatabase t("sqlite");
        addTree(t.db());
        test::ScreenFixture f(t);
        QFETCH(QString, button);
        QFETCH(QString, category);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DiseasesScreen s(f.ctx);
        s.show();
        // The window must be active for focusWidget to report the field the screen moves focus to
        // after a refusal.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // An empty category leaves the list with nothing chosen, as it opens.
        if (!category.isEmpty())
            chooseCategory(s, category);
        typeInto(test::child<QLineEdit>(&s, "disease_code"), code);
        QTest::keyClicks(test::child<QLineEdit>(&s, "disease_name"), name);
        s.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_code")->text(), code);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), name);
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentText(), category);
        // No refused save writes a row.
        QCOMPARE(rows(t.db()), 6);
    }

    void saveFilesTheDiseaseWhereChosen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent"); // name of the expected parent, "" = root level
        QTest::addColumn<QVariant>("storedCode");
        QTest::addColumn<QString>("gridCode");
        QTest::addColumn<QString>("boxCode");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // Code 0 and an empty code both store null. The grid then shows an empty code, and the
            // code box shows 0 when the row is chosen again.
            row("root level, code left at 0") << "ROOT LEVEL"
                                              << "0"
                                              << "cardiology"
                                              << "" << QVariant() << ""
                                              << "0";
            row("category, code emptied") << "Skin"
                                          << ""
                                          << "acne"
                                          << "Skin" << QVariant() << ""
                                          << "0";
            // Choosing the indented child entry files the new row under Eczema.
            row("indented entry") << "     Eczema"
                                  << "42"
                                  << "contact eczema"
                                  << "Eczema" << QVariant(42.0) << "42"
                                  << "42";
            row("decimal code") << "Heart"
                                << "7.25"
                                << "Murmur"
                                << "Heart" << QVariant(7.25) << "7.25"
                                << "7.25";
            // Quotes and punctuation in the name are stored as typed, except that the first letter
            // is raised.
            row("hostile name") << "Heart"
                                << "1"
                                << "o'hara's' OR '1'='1; --"
                                << "Heart" << QVariant(1.0) << "1"
                                << "1";
        }
    }
    void saveFilesTheDiseaseWhereChosen()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, category);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QVariant, storedCode);
        QFETCH(QString, gridCode);
        QFETCH(QString, boxCode);
        addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        // The list is captured before saving to show that saving leaves it unchanged.
        const QStringList listBefore = entries(test::child<QComboBox>(&s, "disease_parentId"));
        chooseCategory(s, category);
        typeInto(test::child<QLineEdit>(&s, "disease_code"), code);
        QTest::keyClicks(test::child<QLineEdit>(&s, "disease_name"), name);
        test::child<QPushButton>(&s, "cmd_save")->click();

        // The success notice is expected with the Warning icon and the usual title.
        QCOMPARE(f.messenger.texts(), QStringList {"New Disease has been Added Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // The name is stored with its first letter upper-cased and the rest kept, e.g. cardiology
        // becomes Cardiology.
        const QString stored = name.left(1).toUpper() + name.mid(1);
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM DISEASES WHERE disease_name = ?", {stored}).toInt(), 1);
        // Root level is stored as parent 0; otherwise the parent's id is looked up by its name.
        const qint64 parentId = parent.isEmpty()
            ? 0
            : sql::scalar(t.db(), "SELECT diseaseId FROM DISEASES WHERE disease_name = ?", {parent}).toLongLong();
        QCOMPARE(column(t.db(), "disease_parentId", stored).toLongLong(), parentId);
        QCOMPARE(column(t.db(), "disease_status", stored).toInt(), 1);
        QCOMPARE(column(t.db(), "disease_date_modified", stored).toDate(), QDate::currentDate());
        const QVariant dbCode = column(t.db(), "disease_code", stored);
        // Codes are compared as doubles, so a stored 42 matches the expected 42.0.
        if (storedCode.isValid())
            QCOMPARE(dbCode.toDouble(), storedCode.toDouble());
        else
            QVERIFY(dbCode.isNull());

        // The boxes are emptied and nothing is chosen; the list is re-read in name order.
        QVERIFY(test::child<QLineEdit>(&s, "disease_code")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "disease_name")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), -1);
        EXPECT_BUTTONS(s, true, false, false);
        // The six seeded rows plus the new one.
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->rowCount(), 7);
        // The new row is located by its id, not by its position.
        const int r
            = test::child<RecordGrid>(&s, "disease_datagrid")
                  ->rowOfKey(sql::scalar(t.db(), "SELECT diseaseId FROM DISEASES WHERE disease_name = ?", {stored}));
        QVERIFY(r >= 0);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->cell(r, 0), gridCode);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->cell(r, 1), stored);
        // The row above must not sort after it, a spot check that the grid is re-read in name
        // order.
        if (r > 0)
            QVERIFY(test::child<RecordGrid>(&s, "disease_datagrid")->cell(r - 1, 1) <= stored);
        // A new category or child is offered only when the screen is opened again.
        QCOMPARE(entries(test::child<QComboBox>(&s, "disease_parentId")), listBefore);

        // Choosing the new row again shows its code the way the box does (0 for null) and the same
        // category entry, indented if that entry is a child.
        clickRow(s, stored);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_code")->text(), boxCode);
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentText(), category);
    }

    // Saves two new rows from a screen in an inner scope, which is destroyed before a second
    // screen is built. Only the second screen lists Bones as a category and Arrhythmia under
    // Heart, after Angina by name.
    void reopeningOffersNewEntries()
    {
        test::TestDatabase t("sqlite");
        addTree(t.db());
        test::ScreenFixture f(t);
        {
            DiseasesScreen s(f.ctx);
            chooseCategory(s, "ROOT LEVEL");
            QTest::keyClicks(test::child<QLineEdit>(&s, "disease_name"), "Bones");
            test::child<QPushButton>(&s, "cmd_save")->click();
            chooseCategory(s, "Heart");
            QTest::keyClicks(test::child<QLineEdit>(&s, "disease_name"), "Arrhythmia");
            test::child<QPushButton>(&s, "cmd_save")->click();
            QVERIFY(test::child<QComboBox>(&s, "disease_parentId")->findText("Bones") < 0);
            QVERIFY(test::child<QComboBox>(&s, "disease_parentId")->findText("     Arrhythmia") < 0);
        }
        DiseasesScreen again(f.ctx);
        QCOMPARE(entries(test::child<QComboBox>(&again, "disease_parentId")),
            QStringList({"ROOT LEVEL", "Bones", "Heart", "     Angina", "     Arrhythmia", "Skin", "     Eczema",
                "     Psoriasis"}));
    }

    // Each row gives the name clicked, the code box then shown (0 for none), the category entry
    // shown, and the parent name that must stay after Edit ("" for root).
    void selectingARowShowsItAndItsCategory_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("parent");
        QTest::newRow("category") << "Skin"
                                  << "10"
                                  << "ROOT LEVEL"
                                  << "";
        QTest::newRow("child, no code") << "Angina"
                                        << "0"
                                        << "Heart"
                                        << "Heart";
        QTest::newRow("child with decimal code") << "Psoriasis"
                                                 << "12.5"
                                                 << "Skin"
                                                 << "Skin";
        // The third-level row's parent is shown by its indented entry, though the row itself is
        // never offered as a category.
        QTest::newRow("third level") << "Atopic eczema"
                                     << "0"
                                     << "     Eczema"
                                     << "Eczema";
    }
    void selectingARowShowsItAndItsCategory()
    {
        test::TestDatabase t("sqlite");
        addTree(t.db());
        test::ScreenFixture f(t);
        QFETCH(QString, row);
        QFETCH(QString, code);
        QFETCH(QString, category);
        QFETCH(QString, parent);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, row);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), row);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_code")->text(), code);
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentText(), category);
        // A chosen row disables Save and enables Edit and Delete.
        EXPECT_BUTTONS(s, false, true, true);
        // Editing without touching the list keeps the parent.
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Selected Disease has been Updated Successfully!!!"});
        // Root level reads as parent 0; otherwise the parent's id is looked up by name, as in the
        // save test.
        const qint64 parentId = parent.isEmpty()
            ? 0
            : sql::scalar(t.db(), "SELECT diseaseId FROM DISEASES WHERE disease_name = ?", {parent}).toLongLong();
        QCOMPARE(column(t.db(), "disease_parentId", row).toLongLong(), parentId);
    }

    void rowWhoseCategoryWasDeletedNeedsANewOne()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        // Deleting Heart leaves Angina pointing at a missing parent. Loose is inserted without
        // naming a parent.
        sql::exec(t.db(), "DELETE FROM DISEASES WHERE diseaseId = ?", {tree.heart});
        sql::exec(t.db(), "INSERT INTO DISEASES (disease_name, disease_status) VALUES ('Loose', 1)");
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, "Loose"); // a null parent is the root level
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentText(), QStringLiteral("ROOT LEVEL"));
        clickRow(s, "Angina");
        // Angina's category cannot be shown, so nothing is chosen and the Edit refuses with the
        // category message.
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), -1);
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Please select Disease Category!!"});
        // The row is chosen again before Skin is picked, and the Edit then moves Angina under
        // Skin.
        clickRow(s, "Angina");
        chooseCategory(s, "Skin");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(column(t.db(), "disease_parentId", "Angina").toLongLong(), tree.skin);
    }

    // The grid was filled before Abscess was added and is not re-read, so the screen must load the
    // clicked row by its key for Heart to appear.
    void rowIsFoundByItsKeyNotItsPosition()
    {
        test::TestDatabase t("sqlite");
        addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        // Another workstation adds a disease that sorts first.
        add(t.db(), 1, "Abscess", 0);
        clickRow(s, "Heart");
        QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), QStringLiteral("Heart"));
    }

    // Angina is deleted behind the open screen. Clicking it drops the row from the grid (five
    // remain), leaves the boxes empty and shows no message.
    void rowDeletedElsewhereIsDroppedWhenChosen()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        sql::exec(t.db(), "DELETE FROM DISEASES WHERE diseaseId = ?", {tree.angina});
        clickRow(s, "Angina");
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->rowCount(), 5);
        QVERIFY(test::child<QLineEdit>(&s, "disease_name")->text().isEmpty());
        EXPECT_BUTTONS(s, true, false, false);
        QVERIFY(f.messenger.messages().isEmpty());
    }

    void editWritesTheChosenRow_data() { test::addEngineRows(); }
    // Psoriasis is first made inactive with an old date. The Edit then writes every column: name,
    // code, parent, status back to 1 and today's date.
    void editWritesTheChosenRow()
    {
        HALVERN_FRESH_DB(t);
        const Tree tree = addTree(t.db());
        sql::exec(t.db(), "UPDATE DISEASES SET disease_status = 0, disease_date_modified = ? WHERE diseaseId = ?",
            {QDate(2001, 2, 3), tree.psoriasis});
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, "Psoriasis");
        // A second-level entry can serve as a category too, so Psoriasis moves under Angina.
        chooseCategory(s, "     Angina");
        // An emptied code is stored as null.
        typeInto(test::child<QLineEdit>(&s, "disease_code"), "");
        typeInto(test::child<QLineEdit>(&s, "disease_name"), "plaque psoriasis");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Selected Disease has been Updated Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(rows(t.db()), 6);
        QCOMPARE(
            sql::scalar(t.db(), "SELECT disease_name FROM DISEASES WHERE diseaseId = ?", {tree.psoriasis}).toString(),
            QStringLiteral("Plaque psoriasis"));
        QVERIFY(column(t.db(), "disease_code", "Plaque psoriasis").isNull());
        QCOMPARE(column(t.db(), "disease_parentId", "Plaque psoriasis").toLongLong(), tree.angina);
        QCOMPARE(column(t.db(), "disease_status", "Plaque psoriasis").toInt(), 1);
        QCOMPARE(column(t.db(), "disease_date_modified", "Plaque psoriasis").toDate(), QDate::currentDate());
        // After the update the boxes clear and nothing is chosen, while the grid shows the new
        // name under the same id.
        EXPECT_BUTTONS(s, true, false, false);
        QVERIFY(test::child<QLineEdit>(&s, "disease_name")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "disease_code")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), -1);
        QVERIFY(test::child<RecordGrid>(&s, "disease_datagrid")->rowOfKey(tree.psoriasis) >= 0);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")
                     ->cell(test::child<RecordGrid>(&s, "disease_datagrid")->rowOfKey(tree.psoriasis), 1),
            QStringLiteral("Plaque psoriasis"));
    }

    // Each row is one refused Edit of Eczema: the retyped code and name, and the warning expected.
    void editRefusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "11"
                                 << ""
                                 << "Please Enter Disease Name!!";
        QTest::newRow("code not a number") << "eleven"
                                           << "Eczema"
                                           << "The Code must be a number (for example 12 or 12.5), or 0 for no code.";
    }
    void editRefusalsChangeNothing()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, "Eczema");
        typeInto(test::child<QLineEdit>(&s, "disease_code"), code);
        typeInto(test::child<QLineEdit>(&s, "disease_name"), name);
        test::child<QPushButton>(&s, "cmd_modify")->click();
        // The stored row keeps its name and code 11, Edit and Delete become disabled, and the
        // typed name stays in its box.
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(sql::scalar(t.db(), "SELECT disease_name FROM DISEASES WHERE diseaseId = ?", {tree.eczema}).toString(),
            QStringLiteral("Eczema"));
        QCOMPARE(column(t.db(), "disease_code", "Eczema").toDouble(), 11.0);
        EXPECT_BUTTONS(s, true, false, false);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), name);
    }

    // Angina is deleted after it was chosen. The Edit then reports this with the Information icon,
    // writes nothing and keeps the typed name.
    void editOfARowDeletedElsewhereSaysSo()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, "Angina");
        sql::exec(t.db(), "DELETE FROM DISEASES WHERE diseaseId = ?", {tree.angina});
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(),
            QStringList {"The disease no longer exists; another workstation may have deleted it."});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(rows(t.db()), 5);
        QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), QStringLiteral("Angina"));
    }

    // Each engine is run with both answers to the delete question.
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
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        clickRow(s, "Skin");
        // Queues the reply the messenger gives to the next question.
        f.messenger.answer({answer});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(f.messenger.messages().first().text, QStringLiteral("Are you sure you want to delete Disease ..."));
        QCOMPARE(f.messenger.messages().first().title, QStringLiteral("Are you sure ?"));
        QCOMPARE(f.messenger.messages().first().icon, Messenger::Icon::Question);
        QVERIFY(f.messenger.messages().first().question);
        // On no, only the question was shown, nothing is deleted and the row stays chosen.
        if (!answer) {
            QCOMPARE(f.messenger.messages().size(), 1);
            QCOMPARE(rows(t.db()), 6);
            QCOMPARE(test::child<QLineEdit>(&s, "disease_name")->text(), QStringLiteral("Skin"));
            EXPECT_BUTTONS(s, false, true, true);
            return;
        }
        QCOMPARE(f.messenger.texts(),
            QStringList(
                {"Are you sure you want to delete Disease ...", "Selected Disease has been Deleted Successfully!!!"}));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // Skin's row is gone while Eczema, its child, stays in the table; the grid drops to five
        // rows.
        QCOMPARE(rows(t.db()), 5);
        // Its children keep the deleted id.
        QCOMPARE(column(t.db(), "disease_parentId", "Eczema").toLongLong(), tree.skin);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->rowCount(), 5);
        QCOMPARE(test::child<RecordGrid>(&s, "disease_datagrid")->rowOfKey(tree.skin), -1);
        QVERIFY(test::child<QLineEdit>(&s, "disease_name")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "disease_code")->text().isEmpty());
        QCOMPARE(test::child<QComboBox>(&s, "disease_parentId")->currentIndex(), -1);
        EXPECT_BUTTONS(s, true, false, false);
    }

    // Each row chooses a row and breaks one check. The refusal must come with no question asked,
    // even with a yes queued.
    void deleteChecksComeBeforeTheQuestion_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("clearName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A row whose category was deleted shows no category.
        QTest::newRow("no category") << "Angina" << false << "Please select Disease Category!!"
                                     << "disease_parentId";
        QTest::newRow("no name") << "Eczema" << true << "Please Enter Disease Name!!"
                                 << "disease_name";
    }
    void deleteChecksComeBeforeTheQuestion()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        // Deleting Heart first leaves Angina with no category to show, which the first row relies
        // on.
        sql::exec(t.db(), "DELETE FROM DISEASES WHERE diseaseId = ?", {tree.heart});
        test::ScreenFixture f(t);
        QFETCH(QString, row);
        QFETCH(bool, clearName);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DiseasesScreen s(f.ctx);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        clickRow(s, row);
        if (clearName)
            typeInto(test::child<QLineEdit>(&s, "disease_name"), "");
        // A yes is queued, so a question would be answered if asked; the expected texts hold only
        // the warning.
        f.messenger.answer({true});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Heart's deletion left five rows; the refused Delete removes none and keeps the row
        // chosen.
        QCOMPARE(rows(t.db()), 5);
        EXPECT_BUTTONS(s, false, true, true);
    }

    // Another workstation deleted it first: the Delete says so instead of claiming it.
    void deleteOfAVanishedRowSaysSo()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        DiseasesScreen s(f.ctx);
        s.show();
        // Angina is chosen, then deleted behind the screen. The question is still asked, and after
        // yes the screen reports the row as gone and clears the choice.
        clickRow(s, "Angina");
        sql::exec(t.db(), "DELETE FROM DISEASES WHERE diseaseId = ?", {tree.angina});
        f.messenger.answer({true});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(f.messenger.texts(),
            QStringList({"Are you sure you want to delete Disease ...",
                "This disease no longer exists; another workstation may have deleted it."}));
        QCOMPARE(rows(t.db()), 5);
        EXPECT_BUTTONS(s, true, false, false);
    }

    // Heart is either renamed or deleted behind the open screen, whose list still offers it.
    void savingBelowACategoryThatIsGoneRefuses_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("renamed") << "UPDATE DISEASES SET disease_name = 'Cardiac' WHERE diseaseId = ?";
        QTest::newRow("deleted") << "DELETE FROM DISEASES WHERE diseaseId = ?";
    }
    void savingBelowACategoryThatIsGoneRefuses()
    {
        test::TestDatabase t("sqlite");
        const Tree tree = addTree(t.db());
        test::ScreenFixture f(t);
        QFETCH(QString, change);
        DiseasesScreen s(f.ctx);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // Both changes count as gone: the refusal after a rename shows that the chosen entry is
        // checked by the name the list shows.
        sql::exec(t.db(), change, {tree.heart});
        chooseCategory(s, "Heart");
        QTest::keyClicks(test::child<QLineEdit>(&s, "disease_name"), "Tachycardia");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(),
            QStringList {"The category \"Heart\" no longer exists. Please choose another Category."});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // Focus goes to the category list, and no Tachycardia row is written.
        QCOMPARE(QApplication::focusWidget(), test::child<QComboBox>(&s, "disease_parentId"));
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM DISEASES WHERE disease_name = 'Tachycardia'").toInt(), 0);
        // The typed name is kept, so choosing Skin and saving again files Tachycardia under Skin.
        chooseCategory(s, "Skin");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.lastText(), QStringLiteral("New Disease has been Added Successfully!!!"));
        QCOMPARE(column(t.db(), "disease_parentId", "Tachycardia").toLongLong(), tree.skin);
    }

    void printHandsOverTheDiseasesReport()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        f.ctx.globals().rightsString = QStringLiteral("0000000"); // the list needs no right
        DiseasesScreen s(f.ctx);
        s.show();
        // The rights string is set before the screen is built. The click must still record exactly
        // one request and show no message.
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.reports.requests.size(), 1);
        // The expected request has template and title DISEASES, is not maximised, and carries no
        // formulas or selection.
        ReportRequest expected;
        expected.templateName = "DISEASES";
        expected.title = "DISEASES";
        expected.maximised = false;
        QCOMPARE(f.reports.requests.first(), expected);
        QVERIFY(f.reports.requests.first().formulas.isEmpty());
        QVERIFY(f.reports.requests.first().selection.isEmpty());
        QVERIFY(f.messenger.messages().isEmpty());
    }

    void printWithoutAReportEngineSaysSo()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // With no report engine set, Print shows an Information notice with the usual title
        // instead of recording a request.
        f.ctx.setReports(nullptr);
        DiseasesScreen s(f.ctx);
        s.show();
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Reports are not available."});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
    }
};

QTEST_MAIN(TestDiseasesScreen)
#include "tst_diseasesscreen.moc"

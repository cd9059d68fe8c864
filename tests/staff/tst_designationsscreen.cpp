/*
 * Drives DesignationsScreen through its widgets against a test database whose designations start
 * as Doctor (code D) and Super Administrator (code SA). Each test builds a ScreenFixture, whose
 * messenger records each message the screen shows and gives queued answers to its questions. The
 * test then types into desig_code and desig_name, clicks grid rows and the cmd_save, cmd_modify
 * and cmd_delete buttons, and checks the database, the grid and which buttons are enabled. A
 * clicked row is remembered by its key, so Edit and Delete act on that row rather than on its grid
 * position or on the typed name.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/Sql.h"
#include "staff/DesignationsScreen.h"
#include "ui/widgets/RecordGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

// Window title the messenger is expected to carry on the screen's messages.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// Counts rows by name so tests can see whether a write or a delete reached the database.
int rowsNamed(const QSqlDatabase& db, const QString& name)
{
    return sql::scalar(db, "SELECT COUNT(*) FROM DESIGNATIONS WHERE desig_name = ?", {name}).toInt();
}

qint64 idOf(const QSqlDatabase& db, const QString& code)
{
    return sql::scalar(db, "SELECT desigId FROM DESIGNATIONS WHERE desig_code = ?", {code}).toLongLong();
}

// Clicks the grid row that shows this code.
void clickRowOfCode(DesignationsScreen& s, const QString& code)
{
    // Codes sit in column 0; the click lands on column 1 of the first matching row.
    for (int r = 0; r < test::child<RecordGrid>(&s, "desig_datagrid")->rowCount(); ++r) {
        if (test::child<RecordGrid>(&s, "desig_datagrid")->cell(r, 0) == code) {
            test::clickRow(test::child<RecordGrid>(&s, "desig_datagrid"), r, 1);
            return;
        }
    }
    // Records a test failure when no row shows the code.
    QFAIL(qPrintable("no row with code " + code));
}

} // namespace

class TestDesignationsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for each database engine row that addEngineRows adds.
    void opensEmptyWithEditDisabled_data() { test::addEngineRows(); }
    void opensEmptyWithEditDisabled()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        // On opening, Save and Delete are enabled and Edit is not, and the two seeded rows sort by
        // name with Doctor first.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_delete")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->rowCount(), 2);
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->cell(0, 1), QStringLiteral("Doctor"));
        // test::child finds the same widget as a plain findChild lookup.
        QCOMPARE(s.findChild<QLineEdit*>("desig_name"), test::child<QLineEdit>(&s, "desig_name"));
    }

    void saveAddsARow_data() { test::addEngineRows(); }
    void saveAddsARow()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        s.show();
        // The name is typed in lowercase; it is stored with its first letter raised.
        QTest::keyClicks(test::child<QLineEdit>(&s, "desig_name"), "nurse");
        test::child<QPushButton>(&s, "cmd_save")->click();
        // A successful save is reported with the warning icon.
        QCOMPARE(f.messenger.lastText(), QStringLiteral("New Designation has been Added Successfully!!!"));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        // With the code box left empty, the code is stored as "0".
        QCOMPARE(sql::scalar(t.db(), "SELECT desig_code FROM DESIGNATIONS WHERE desig_name = 'Nurse'").toString(),
            QStringLiteral("0"));
        QVERIFY(test::child<QLineEdit>(&s, "desig_name")->text().isEmpty());
        // Shown at the end of the list until the screen is opened again.
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->rowCount(), 3);
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->cell(2, 1), QStringLiteral("Nurse"));
    }

    // Each refusal shows exactly one warning, keeps the typed name and writes nothing, so the two
    // seeded rows remain.
    void checksRefuseAndKeepInput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("save without name") << "cmd_save"
                                           << ""
                                           << "Please Enter Designation Name!!";
        QTest::newRow("delete without name") << "cmd_delete"
                                             << ""
                                             << "Please Enter Designation Name!!";
        // With code SA and this name, Delete is refused before any question is asked, so only the
        // refusal is recorded.
        QTest::newRow("delete super administrator") << "cmd_delete"
                                                    << "Super Administrator"
                                                    << "You cannot delete Super Administrator!!!";
    }
    void checksRefuseAndKeepInput()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, message);
        DesignationsScreen s(f.ctx);
        s.show();
        // SA is typed into the code box in every row.
        QTest::keyClicks(test::child<QLineEdit>(&s, "desig_code"), "SA");
        QTest::keyClicks(test::child<QLineEdit>(&s, "desig_name"), name);
        s.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(test::child<QLineEdit>(&s, "desig_name")->text(), name);
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM DESIGNATIONS").toInt(), 2);
    }

    // Choosing a seeded row (D or SA) makes the code box read-only, while a row the test added (N)
    // leaves it editable. In each case Save is disabled and Edit and Delete are enabled.
    void choosingARowShowsItAndProtectsCodes()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        sql::exec(t.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status) VALUES ('N', 'Nurse', 1)");
        DesignationsScreen s(f.ctx);
        s.show();
        clickRowOfCode(s, "D");
        QCOMPARE(test::child<QLineEdit>(&s, "desig_name")->text(), QStringLiteral("Doctor"));
        QVERIFY(test::child<QLineEdit>(&s, "desig_code")->isReadOnly());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_delete")->isEnabled());
        clickRowOfCode(s, "N");
        QCOMPARE(test::child<QLineEdit>(&s, "desig_code")->text(), QStringLiteral("N"));
        QVERIFY(!test::child<QLineEdit>(&s, "desig_code")->isReadOnly());
        clickRowOfCode(s, "SA");
        QVERIFY(test::child<QLineEdit>(&s, "desig_code")->isReadOnly());
    }

    void rowIsFoundByItsKeyNotItsPosition()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        s.show();
        // Another workstation adds a designation that sorts first.
        sql::exec(
            t.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status) VALUES ('A', 'Accountant', 1)");
        // The grid still shows the list as first loaded, and the loaded record comes from the key
        // behind the clicked row, so the row added in the database does not shift the result.
        clickRowOfCode(s, "SA");
        QCOMPARE(test::child<QLineEdit>(&s, "desig_name")->text(), QStringLiteral("Super Administrator"));
    }

    void editWritesTheChosenRow_data() { test::addEngineRows(); }
    void editWritesTheChosenRow()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        s.show();
        clickRowOfCode(s, "D");
        // setText replaces the loaded name; typing into the box would append to it.
        test::child<QLineEdit>(&s, "desig_name")->setText("physician");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        // After a successful Edit, the form is cleared, Save is enabled, Edit is disabled and the
        // grid is reloaded with the capitalised name.
        QCOMPARE(f.messenger.texts(), QStringList {"Selected Designation has been Updated Successfully!!!"});
        QCOMPARE(sql::scalar(t.db(), "SELECT desig_name FROM DESIGNATIONS WHERE desig_code = 'D'").toString(),
            QStringLiteral("Physician"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(test::child<QLineEdit>(&s, "desig_name")->text().isEmpty());
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->cell(0, 1), QStringLiteral("Physician"));
    }

    // Edit's blank-name message differs from the one Save and Delete show.
    void editWithoutNameRefuses()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        s.show();
        clickRowOfCode(s, "D");
        test::child<QLineEdit>(&s, "desig_name")->clear();
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Please Enter Designation !!"});
        QCOMPARE(rowsNamed(t.db(), "Doctor"), 1);
    }

    // Delete asks a question first, and the queued answer decides whether the row goes.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deleteAsksFirst()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(bool, answer);
        DesignationsScreen s(f.ctx);
        s.show();
        // The doctor designation may be deleted; only the super administrator is kept.
        clickRowOfCode(s, "D");
        // Queues the reply the messenger gives to the next question.
        f.messenger.answer({answer});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Are you sure you want to delete Designation ..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Are you sure ?"));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Question);
        // Yes removes the row from both the database and the grid, clears the form and disables
        // Delete and Edit; No changes nothing.
        QCOMPARE(rowsNamed(t.db(), "Doctor"), answer ? 0 : 1);
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->rowCount(), answer ? 1 : 2);
        QCOMPARE(test::child<QLineEdit>(&s, "desig_name")->text().isEmpty(), answer);
        if (answer) {
            QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
            QVERIFY(!test::child<QPushButton>(&s, "cmd_delete")->isEnabled());
            QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        }
    }

    // A typed name with no chosen row still brings the question, but Yes deletes nothing, because
    // deletion follows the chosen row and not the name.
    void deleteWithNothingChosenDeletesNothing()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        DesignationsScreen s(f.ctx);
        s.show();
        QTest::keyClicks(test::child<QLineEdit>(&s, "desig_name"), "Doctor");
        f.messenger.answer({true});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Are you sure you want to delete Designation ..."});
        QCOMPARE(rowsNamed(t.db(), "Doctor"), 1);
    }

    // After Edit the chosen row is forgotten: Delete stays enabled and the code box editable, yet
    // a later Yes deletes nothing and the grid keeps its three rows.
    void deleteAfterEditDoesNotReachTheEditedRow()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        sql::exec(t.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status) VALUES ('N', 'Nurse', 1)");
        DesignationsScreen s(f.ctx);
        s.show();
        clickRowOfCode(s, "N");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QVERIFY(test::child<QPushButton>(&s, "cmd_delete")->isEnabled());
        QVERIFY(!test::child<QLineEdit>(&s, "desig_code")->isReadOnly());
        QTest::keyClicks(test::child<QLineEdit>(&s, "desig_name"), "Receptionist");
        f.messenger.answer({true});
        test::child<QPushButton>(&s, "cmd_delete")->click();
        QCOMPARE(rowsNamed(t.db(), "Nurse"), 1);
        QCOMPARE(test::child<RecordGrid>(&s, "desig_datagrid")->rowCount(), 3);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestDesignationsScreen)
#include "tst_designationsscreen.moc"

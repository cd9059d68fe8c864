/*
 * Tests the access rights screen, which keeps login accounts tied to employees. Each test builds a
 * database, wraps it in RightsFixture and drives the screen through its named child widgets. The
 * rights come from the name combo, the login and password boxes, the right checkboxes and the
 * discount box, and the buttons are Add, Save, Edit and Delete. Choosing a name or clicking a grid
 * row loads any account and sets the mode to ADD or EDIT. Save inserts, Edit updates, and Delete
 * asks first, and after a success the form resets and the grid reloads. Results are checked
 * through the messenger's recorded messages, the rights table, and logins tried with RightsStore.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "core/Settings.h"
#include "data/Sql.h"
#include "staff/EmployeeStore.h"
#include "ui/widgets/RecordGrid.h"
#include "users/AccessRightsScreen.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"
#include "users/Scrambler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace halvern;

namespace {

// The tests check which of these two titles each message carries: the full title with the clinic
// name, or the bare application title.
const QString windowTitle = QStringLiteral("Halvern Software - Test Clinic");
const QString appTitle = QStringLiteral("Halvern Software");

// A screen's surroundings; the settings ask for the cheapest hashing, which the screen raises to
// the interactive level, while the fixture's own store checks with the cheapest.
struct RightsFixture {
    // Writes the minimum hashing cost into an INI file in the test folder before Settings reads
    // it. The fixture context then gets those settings, which the screen reads.
    explicit RightsFixture(const test::TestDatabase& t)
        : fixture(t)
        , settingsFile(t.folder() + QStringLiteral("/halvern.conf"))
    {
        QSettings ini(settingsFile, QSettings::IniFormat);
        ini.setValue("security/passwordOpsLimit", PasswordHash::minimum().opsLimit);
        ini.setValue("security/passwordMemLimit", PasswordHash::minimum().memLimit);
        ini.sync();
        settings = std::make_unique<Settings>(settingsFile);
        fixture.ctx.setSettings(settings.get());
    }
    // Accounts are added directly through this store, and logins are checked with it the way the
    // login screen would.
    RightsStore store() const { return RightsStore(fixture.ctx.db(), PasswordHash::minimum()); }

    test::ScreenFixture fixture;
    QString settingsFile;
    // Owns the settings that the fixture context points to.
    std::unique_ptr<Settings> settings;
};

qint64 addEmployee(const QSqlDatabase& db, const QString& first, const QString& last, const QString& code = "D")
{
    // Adds an employee through EmployeeStore and returns its id. Designation D also gets
    // department 1, and the screen shows it as Doctor.
    EmployeeInput in;
    in.firstName = first;
    in.lastName = last;
    in.designationCode = code;
    in.degree = "MBBS";
    in.titleId = 4;
    in.deptId = code == "D" ? 1 : 0;
    return EmployeeStore(db).insert(in);
}

qint64 adminId(const QSqlDatabase& db)
{
    // The tests show this employee in the combo as Clinic Administrator, with the designation
    // Super Administrator.
    return sql::scalar(db, "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
}

void chooseName(AccessRightsScreen& s, const QString& name)
{
    // Picks the combo entry with exactly this text. A missing name fails the check, with the name
    // as its message.
    const int i = test::child<QComboBox>(&s, "cmbname")->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    test::child<QComboBox>(&s, "cmbname")->setCurrentIndex(i);
}

void clickRowOf(AccessRightsScreen& s, const QString& login)
{
    // Looks for the grid row whose Login column shows the login and clicks its column 2, as a user
    // choosing that account.
    for (int r = 0; r < test::child<RecordGrid>(&s, "grd_Rights")->rowCount(); ++r) {
        if (test::child<RecordGrid>(&s, "grd_Rights")->cell(r, 4) == login) {
            test::clickRow(test::child<RecordGrid>(&s, "grd_Rights"), r, 2);
            return;
        }
    }
    QFAIL(qPrintable("no row for " + login));
}

QString storedHash(const QSqlDatabase& db, qint64 empid)
{
    // The stored password hash of the employee's account, compared before and after an edit.
    return sql::scalar(db, "SELECT emp_password FROM rights WHERE empid = ?", {empid}).toString();
}

int accountCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM rights").toInt(); }

void verifyReset(const AccessRightsScreen& s)
{
    // Checks the state the screen returns to after opening, a save, an edit or a delete. It is in
    // ADD mode with Select chosen, every box and checkbox empty, the discount box read-only, and
    // only Add enabled.
    QCOMPARE(s.mode(), QStringLiteral("ADD"));
    QCOMPARE(test::child<QComboBox>(&s, "cmbname")->currentText(), QStringLiteral("Select"));
    for (const QLineEdit* b : {test::child<QLineEdit>(&s, "txtlogin"), test::child<QLineEdit>(&s, "txtdesig"),
             test::child<QLineEdit>(&s, "txtpassword"), test::child<QLineEdit>(&s, "txtconf"),
             test::child<QLineEdit>(&s, "txtDiscount")})
        QVERIFY(b->text().isEmpty());
    for (const QCheckBox* c : s.findChildren<QCheckBox*>())
        QVERIFY(!c->isChecked());
    QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->isReadOnly());
    QVERIFY(test::child<QPushButton>(&s, "cmdadd")->isEnabled());
    QVERIFY(!test::child<QPushButton>(&s, "cmdedit")->isEnabled());
    QVERIFY(!test::child<QPushButton>(&s, "cmdsave")->isEnabled());
    QVERIFY(!test::child<QPushButton>(&s, "cmddelete")->isEnabled());
}

} // namespace

class TestAccessRightsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A password and its confirmation show only "*" while they are typed.
    void passwordBoxesAreMasked()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        AccessRightsScreen s(f.fixture.ctx);
        for (const char* name : {"txtpassword", "txtconf"}) {
            auto* box = test::child<QLineEdit>(&s, name);
            QTest::keyClicks(box, "pa55");
            QCOMPARE(box->text(), QStringLiteral("pa55"));
            QCOMPARE(box->displayText(), QStringLiteral("****"));
        }
        // The login box alone is shown as typed.
        QCOMPARE(test::child<QLineEdit>(&s, "txtlogin")->echoMode(), QLineEdit::Normal);
    }

    void opensReset()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        addEmployee(t.db(), "Amira", "Haddad");
        AccessRightsScreen s(f.fixture.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Access Rights"));
        QCOMPARE(s.objectName(), QStringLiteral("frmrights"));
        QCOMPARE(s.screenKey(), QStringLiteral("rights"));
        verifyReset(s);
        QVERIFY(test::child<QLineEdit>(&s, "txtdesig")->isReadOnly());
        // The combo holds Select followed by the employees: here the one added and the
        // administrator.
        QCOMPARE(test::child<QComboBox>(&s, "cmbname")->count(), 3);
        QCOMPARE(test::child<QComboBox>(&s, "cmbname")->itemText(1), QStringLiteral("Amira Haddad"));
        QCOMPARE(test::child<QComboBox>(&s, "cmbname")->itemText(2), QStringLiteral("Clinic Administrator"));
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->rowCount(), 0);
        // Column 1 holds the employee id and is hidden; column 4 holds the login.
        QVERIFY(test::child<RecordGrid>(&s, "grd_Rights")->table()->isColumnHidden(1));
        QCOMPARE(test::headerText(test::child<RecordGrid>(&s, "grd_Rights"), 4), QStringLiteral("Login"));
        QVERIFY(f.fixture.messenger.texts().isEmpty());
    }

    void theFirstAccountIsMadeAndLogsIn_data() { test::addEngineRows(); }
    void theFirstAccountIsMadeAndLogsIn()
    {
        HALVERN_FRESH_DB(t);
        RightsFixture f(t);
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        // The administrator has no account yet, so the screen stays in ADD mode with Save disabled
        // until a login is typed.
        chooseName(s, "Clinic Administrator");
        QCOMPARE(test::child<QLineEdit>(&s, "txtdesig")->text(), QStringLiteral("Super Administrator"));
        QCOMPARE(s.mode(), QStringLiteral("ADD"));
        QVERIFY(!test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        // The login's trailing blank is dropped: the stored login is encryptpass of admin.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "admin ");
        QVERIFY(test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtpassword"), "s3cret");
        // The confirmation's trailing blank is ignored, so it still matches the password.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtconf"), "s3cret ");
        test::child<QCheckBox>(&s, "chkMasters")->click();
        test::child<QCheckBox>(&s, "chkReports")->click();
        test::child<QCheckBox>(&s, "chkDiscount")->click();
        // Ticking Discount makes the limit box writable.
        QVERIFY(!test::child<QLineEdit>(&s, "txtDiscount")->isReadOnly());
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtDiscount"), "15");
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights Saved"});
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.fixture.messenger.last()->title, appTitle);

        QSqlQuery q = sql::exec(t.db(), "SELECT emp_login, emp_password, empid, emp_discount, emp_rights FROM rights");
        QVERIFY(q.next());
        // The login is stored in the form encryptpass gives it; the password only as a hash that
        // PasswordHash can verify.
        QCOMPARE(q.value(0).toString(), encryptpass("admin"));
        QVERIFY(q.value(1).toString() != "s3cret");
        QVERIFY(PasswordHash::verify(q.value(1).toString(), "s3cret"));
        QCOMPARE(q.value(2).toLongLong(), adminId(t.db()));
        QCOMPARE(q.value(3).toDouble(), 15.0);
        // Ticking Masters, Discount and Reports gives 1000101. By these tests, position 0 is
        // Masters, 4 is Discount and 6 is Reports.
        QCOMPARE(q.value(4).toString(), QStringLiteral("1000101"));
        AppGlobals globals;
        // loadrights logs in with the same login and password and fills AppGlobals with the rights
        // string, the discount limit and the employee id.
        QVERIFY(f.store().loadrights("admin", "s3cret", globals));
        QCOMPARE(globals.rightsString, QStringLiteral("1000101"));
        QCOMPARE(globals.discountLimit, qint16(15));
        QCOMPARE(globals.employeeId, adminId(t.db())); // who closes a day, for instance

        // After the save the form resets and the grid reloads. The new row is numbered 1 and shows
        // the name, designation and login as plain text.
        verifyReset(s);
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->rowCount(), 1);
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 0), QStringLiteral("1"));
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 2), QStringLiteral("Clinic Administrator"));
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 3), QStringLiteral("Super Administrator"));
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 4), QStringLiteral("admin"));
    }

    // A password is stored as the login compares it (trailing blanks go, leading ones stay), so
    // one that starts with a blank logs in.
    void aPasswordStartingWithABlankLogsIn()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        chooseName(s, "Clinic Administrator");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "desk");
        // The password has two leading blanks and one trailing blank. The confirmation lacks the
        // trailing one, and the two still match.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtpassword"), "  open sesame ");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtconf"), "  open sesame");
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights Saved"});
        QVERIFY(f.store().chkuser("desk", "  open sesame"));
        QVERIFY(!f.store().chkuser("desk", "open sesame"));
    }

    void anEmptyPasswordIsAllowed()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        chooseName(s, "Clinic Administrator");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "desk");
        test::child<QCheckBox>(&s, "chkDiscount")->click();
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights Saved"});
        // An empty password is hashed like any other, so the account logs in with an empty
        // password.
        QVERIFY(PasswordHash::verify(storedHash(t.db(), adminId(t.db())), ""));
        // "Discount" ticked with an empty box stores no discount.
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_discount FROM rights").toDouble(), 0.0);
        QVERIFY(f.store().chkuser("desk", ""));
    }

    void choosingAnAccountShowsItWithoutItsPassword()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        const qint64 amira = addEmployee(t.db(), "Amira", "Haddad");
        // The rights 0110100 tick Patients, Appointments and Discount, with a limit of 12.5.
        f.store().insertAccount(amira, "Amira_H", "pw", 12.5, "0110100");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 1), QString::number(amira));
        // Clicking the account's row loads it in EDIT mode, and the password boxes stay empty.
        clickRowOf(s, "Amira_H");
        QCOMPARE(test::child<QComboBox>(&s, "cmbname")->currentText(), QStringLiteral("Amira Haddad"));
        QCOMPARE(test::child<QLineEdit>(&s, "txtdesig")->text(), QStringLiteral("Doctor"));
        QCOMPARE(s.mode(), QStringLiteral("EDIT"));
        QCOMPARE(test::child<QLineEdit>(&s, "txtlogin")->text(), QStringLiteral("Amira_H"));
        QVERIFY(test::child<QLineEdit>(&s, "txtpassword")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "txtconf")->text().isEmpty());
        QVERIFY(!test::child<QCheckBox>(&s, "chkMasters")->isChecked());
        QVERIFY(test::child<QCheckBox>(&s, "chkPatients")->isChecked());
        QVERIFY(test::child<QCheckBox>(&s, "chkAppointments")->isChecked());
        QVERIFY(!test::child<QCheckBox>(&s, "chkInvoices")->isChecked());
        QVERIFY(test::child<QCheckBox>(&s, "chkDiscount")->isChecked());
        QVERIFY(!test::child<QCheckBox>(&s, "chkReports")->isChecked());
        QCOMPARE(test::child<QLineEdit>(&s, "txtDiscount")->text(), QStringLiteral("12.5"));
        QVERIFY(!test::child<QLineEdit>(&s, "txtDiscount")->isReadOnly());
        // In EDIT mode, Edit and Delete are enabled and Save is not.
        QVERIFY(test::child<QPushButton>(&s, "cmdedit")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmddelete")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        QVERIFY(f.fixture.messenger.texts().isEmpty());

        // Without the Discount right the stored limit is not shown.
        sql::exec(t.db(), "UPDATE rights SET emp_rights = '0110000'");
        // Choosing another name and clicking the row again reloads the account with its changed
        // rights.
        chooseName(s, "Clinic Administrator");
        clickRowOf(s, "Amira_H");
        QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->isReadOnly());
    }

    void editKeepsOrReplacesThePassword_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("loginWith");
        // Each case runs on both engines. The row lambda puts the engine before the tag and as the
        // row's first value.
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // With both boxes empty the old hash stays, so the old password still logs in.
            row("both empty keep it") << ""
                                      << ""
                                      << "old-pw";
            // Trailing blanks go, as at the login; a leading blank is part of the password.
            row("both filled replace it") << "n3w pw"
                                          << "n3w pw  "
                                          << "n3w pw";
        }
    }
    void editKeepsOrReplacesThePassword()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, loginWith);
        RightsFixture f(t);
        const qint64 amira = addEmployee(t.db(), "Amira", "Haddad");
        // The account starts with Masters only.
        f.store().insertAccount(amira, "amira", "old-pw", 0, "1000000");
        const QString oldHash = storedHash(t.db(), amira);
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        clickRowOf(s, "amira");
        // The login is renamed, so afterwards only the new login works and the old one fails.
        test::child<QLineEdit>(&s, "txtlogin")->setText("amira_h");
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtpassword"), password);
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtconf"), confirm);
        test::child<QCheckBox>(&s, "chkInvoices")->click();
        test::child<QCheckBox>(&s, "chkDiscount")->click();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtDiscount"), "20");
        // Edit updates the existing account instead of adding one.
        test::child<QPushButton>(&s, "cmdedit")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights updated"});
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
        // The hash changes exactly when a new password was typed.
        QCOMPARE(storedHash(t.db(), amira) == oldHash, password.isEmpty());
        AppGlobals g;
        QVERIFY(f.store().loadrights("amira_h", loginWith, g));
        QVERIFY(!f.store().chkuser("amira", loginWith));
        // Adding Invoices and Discount to Masters gives 1001100.
        QCOMPARE(g.rightsString, QStringLiteral("1001100"));
        QCOMPARE(g.discountLimit, qint16(20));
        QCOMPARE(accountCount(t.db()), 1);
        verifyReset(s);
        QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->cell(0, 4), QStringLiteral("amira_h"));
    }

    void checksRefuseAndKeepInput_data()
    {
        // Each row gives the button to click, the employee, the typed login and passwords, and the
        // single expected message. It also gives that message's icon and title, and the widget
        // that must have focus after the refusal.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isWarning");
        QTest::addColumn<QString>("messageTitle");
        QTest::addColumn<QString>("focus");
        const QString taken = "The user name already exists!!!";
        // Without a name, the refusal is an information message under the window title, and focus
        // goes to the combo.
        QTest::newRow("save/no name") << "cmdsave"
                                      << "Select"
                                      << ""
                                      << ""
                                      << ""
                                      << "Select Name" << false << windowTitle << "cmbname";
        // A missing login, or one already in use, warns under the application title and focuses
        // the login box.
        QTest::newRow("save/no login") << "cmdsave"
                                       << "Amira Haddad"
                                       << ""
                                       << ""
                                       << ""
                                       << "Type a valid login name!!!" << true << appTitle << "txtlogin";
        QTest::newRow("save/passwords differ")
            << "cmdsave"
            << "Amira Haddad"
            << "amira"
            << "abc"
            << "abd"
            << "Confirm password; Both must be same" << false << windowTitle << "txtconf";
        // One password without the other is refused as a mismatch.
        QTest::newRow("save/one password only")
            << "cmdsave"
            << "Amira Haddad"
            << "amira"
            << ""
            << "abc"
            << "Confirm password; Both must be same" << false << windowTitle << "txtconf";
        QTest::newRow("save/login taken") << "cmdsave"
                                          << "Amira Haddad"
                                          << "desk"
                                          << ""
                                          << "" << taken << true << appTitle << "txtlogin";
        // For Edit, choosing the administrator loads that account, and its login box is cleared
        // before typing.
        QTest::newRow("edit/passwords differ")
            << "cmdedit"
            << "Clinic Administrator"
            << "desk"
            << "abc"
            << ""
            << "Confirm password; Both must be same" << false << windowTitle << "txtconf";
        // That login belongs to the other employee's account, so renaming to it is refused.
        QTest::newRow("edit/login taken") << "cmdedit"
                                          << "Clinic Administrator"
                                          << "amira_h"
                                          << ""
                                          << "" << taken << true << appTitle << "txtlogin";
    }
    void checksRefuseAndKeepInput()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, isWarning);
        QFETCH(QString, messageTitle);
        QFETCH(QString, focus);
        const qint64 admin = adminId(t.db());
        const qint64 other = addEmployee(t.db(), "Zaid", "Karim");
        addEmployee(t.db(), "Amira", "Haddad");
        // Two accounts exist from the start. Every refusal must leave both, with the
        // administrator's login unchanged.
        f.store().insertAccount(admin, "desk", "pw", 0, "1111111");
        f.store().insertAccount(other, "amira_h", "pw", 0, "0100000");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        // The window is made active so that focus can be checked after the refusal.
        QApplication::setActiveWindow(&s);
        // Save runs after Add resets the form; Edit runs after the chosen name has loaded an
        // account.
        if (button == "cmdsave")
            test::child<QPushButton>(&s, "cmdadd")->click();
        if (name != "Select")
            chooseName(s, name);
        if (button == "cmdedit")
            test::child<QLineEdit>(&s, "txtlogin")->clear();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), login);
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtpassword"), password);
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtconf"), confirm);
        s.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {message});
        QCOMPARE(f.fixture.messenger.last()->icon, isWarning ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QCOMPARE(f.fixture.messenger.last()->title, messageTitle);
        // Focus moves to the widget the message is about, and the typed login and confirmation are
        // kept.
        QCOMPARE(QApplication::focusWidget(), s.findChild<QWidget*>(focus));
        QCOMPARE(test::child<QLineEdit>(&s, "txtlogin")->text(), login);
        QCOMPARE(test::child<QLineEdit>(&s, "txtconf")->text(), confirm);
        QCOMPARE(accountCount(t.db()), 2);
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_login FROM rights WHERE empid = ?", {admin}).toString(),
            encryptpass("desk"));
    }

    void aShownLoginIsStoredAgainUnchanged()
    {
        // Some characters do not come back through unscrambling as typed; the text
        // shown still scrambles to the stored form, so the login keeps working.
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        const qint64 admin = adminId(t.db());
        f.store().insertAccount(admin, "dr.amira-2", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        chooseName(s, "Clinic Administrator");
        // Edit is clicked without touching the login that choosing the administrator filled in.
        test::child<QPushButton>(&s, "cmdedit")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights updated"});
        // The stored login is the same scrambled form as before, so logging in still works.
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_login FROM rights").toString(), encryptpass("dr.amira-2"));
        QVERIFY(f.store().chkuser("dr.amira-2", "pw"));
    }

    void loginNamesAreCaseSensitive()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        const qint64 amira = addEmployee(t.db(), "Amira", "Haddad");
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        chooseName(s, "Amira Haddad");
        // Only the case differs from the existing desk login, and that counts as a different
        // login.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "Desk");
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights Saved"});
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_login FROM rights WHERE empid = ?", {amira}).toString(),
            encryptpass("Desk"));
    }

    void aFailedDuplicateCheckStopsTheSave_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "cmdsave";
        QTest::newRow("edit") << "cmdedit";
    }
    void aFailedDuplicateCheckStopsTheSave()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        QFETCH(QString, button);
        const qint64 admin = adminId(t.db());
        f.store().insertAccount(admin, "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        chooseName(s, "Clinic Administrator");
        if (button == "cmdsave")
            test::child<QPushButton>(&s, "cmdadd")->click(), chooseName(s, "Clinic Administrator");
        // A new login and an extra right: if either reached the table, the checks below would see
        // it.
        test::child<QLineEdit>(&s, "txtlogin")->setText("frontdesk");
        test::child<QCheckBox>(&s, "chkReports")->click();
        // From here on every reading of the accounts fails, while writing would not.
        sql::exec(t.db(), "ALTER TABLE rights RENAME TO rights_kept");
        // The view reads each row through abs of the smallest 64-bit integer, which makes SQLite
        // raise an integer overflow. Every read of the accounts therefore fails.
        sql::exec(t.db(),
            "CREATE VIEW rights AS SELECT rightsId, abs(-9223372036854775808) || emp_login AS emp_login,"
            " emp_password, empid, emp_discount, emp_rights FROM rights_kept");
        // The INSTEAD OF INSERT trigger passes inserts on the view to the real table, so only the
        // failing duplicate check can stop the save.
        sql::exec(t.db(),
            "CREATE TRIGGER rights_write INSTEAD OF INSERT ON rights BEGIN"
            " INSERT INTO rights_kept (empid, emp_login, emp_password, emp_discount, emp_rights)"
            " VALUES (NEW.empid, NEW.emp_login, NEW.emp_password, NEW.emp_discount, NEW.emp_rights); END");
        s.findChild<QPushButton*>(button)->click();
        // There is exactly one message, the database error, shown as information under the window
        // title, and no success message.
        QCOMPARE(f.fixture.messenger.messages().size(), 1);
        QVERIFY2(f.fixture.messenger.lastText().contains("overflow"), qPrintable(f.fixture.messenger.lastText()));
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
        // The real table keeps its one row with its old rights, so neither an insert nor an update
        // happened.
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM rights_kept").toInt(), 1);
        QCOMPARE(sql::scalar(t.db(), "SELECT emp_rights FROM rights_kept").toString(), QStringLiteral("1111111"));
        QCOMPARE(test::child<QLineEdit>(&s, "txtlogin")->text(), QStringLiteral("frontdesk"));
    }

    void discountBoxTakesDigitsUpTo100()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        QApplication::setActiveWindow(&s);
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtDiscount"), "12");
        QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->text().isEmpty()); // read-only until Discount is ticked
        test::child<QCheckBox>(&s, "chkDiscount")->click();
        // Only digits get in: of a1-2.x, only 1 and 2 remain.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtDiscount"), "a1-2.x");
        QCOMPARE(test::child<QLineEdit>(&s, "txtDiscount")->text(), QStringLiteral("12"));
        QVERIFY(f.fixture.messenger.texts().isEmpty());
        test::child<QLineEdit>(&s, "txtDiscount")->clear();
        // Typing 2, 5 and 0 passes 100 on the last digit. The screen warns once, sets the box to
        // 100 and keeps focus in it.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtDiscount"), "250");
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"The percentage value should not exceed to 100"});
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
        QCOMPARE(test::child<QLineEdit>(&s, "txtDiscount")->text(), QStringLiteral("100"));
        QCOMPARE(QApplication::focusWidget(), test::child<QLineEdit>(&s, "txtDiscount"));
        // Unticking empties the limit, so the account is stored without a discount.
        test::child<QCheckBox>(&s, "chkDiscount")->click();
        QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&s, "txtDiscount")->isReadOnly());
    }

    void typingALoginEnablesTheButtonsOfTheMode()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        // In ADD mode a non-blank login enables only Save, and clearing the login disables Save
        // again.
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "x");
        QVERIFY(test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmdedit")->isEnabled());
        QTest::keyClick(test::child<QLineEdit>(&s, "txtlogin"), Qt::Key_Backspace);
        QVERIFY(!test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        // After an account is chosen the mode is EDIT. Edit and Delete follow the login, a login
        // of blanks counts as empty, and Save stays off.
        clickRowOf(s, "desk");
        QVERIFY(test::child<QPushButton>(&s, "cmdedit")->isEnabled());
        test::child<QLineEdit>(&s, "txtlogin")->setText("  ");
        QVERIFY(!test::child<QPushButton>(&s, "cmdedit")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmddelete")->isEnabled());
        test::child<QLineEdit>(&s, "txtlogin")->setText("desk2");
        QVERIFY(test::child<QPushButton>(&s, "cmdedit")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmddelete")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmdsave")->isEnabled());
    }

    void anEmployeeMayGetASecondAccountAfterAdd()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        const qint64 admin = adminId(t.db());
        f.store().insertAccount(admin, "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        // After Add, choosing an employee who already has an account turns the mode to EDIT, yet
        // Save stays enabled and adds a second account.
        test::child<QPushButton>(&s, "cmdadd")->click();
        chooseName(s, "Clinic Administrator");
        QCOMPARE(s.mode(), QStringLiteral("EDIT"));
        QVERIFY(test::child<QPushButton>(&s, "cmdsave")->isEnabled());
        test::child<QLineEdit>(&s, "txtlogin")->setText("desk2");
        test::child<QPushButton>(&s, "cmdsave")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Employee Rights Saved"});
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM rights WHERE empid = ?", {admin}).toInt(), 2);
    }

    void editOfAnEmployeeWithoutAccountSaysSo()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        addEmployee(t.db(), "Zaid", "Karim");
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        clickRowOf(s, "desk");
        // The mode stays "EDIT" when the next employee chosen has no account.
        chooseName(s, "Zaid Karim");
        QCOMPARE(s.mode(), QStringLiteral("EDIT"));
        QVERIFY(test::child<QLineEdit>(&s, "txtlogin")->text().isEmpty());
        QVERIFY(!test::child<QCheckBox>(&s, "chkMasters")->isChecked());
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtlogin"), "zaid");
        // Edit on an employee without an account shows one information message saying so and adds
        // nothing.
        test::child<QPushButton>(&s, "cmdedit")->click();
        QCOMPARE(f.fixture.messenger.messages().size(), 1);
        QVERIFY(f.fixture.messenger.lastText().contains("no account"));
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(accountCount(t.db()), 1);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deleteAsksFirst()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        QFETCH(bool, answer);
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        clickRowOf(s, "desk");
        // The messenger answers the next question with this value, as if the user had clicked Yes
        // or No.
        f.fixture.messenger.answer({answer});
        test::child<QPushButton>(&s, "cmddelete")->click();
        const QStringList expected = answer
            ? QStringList {"Are you Sure you want to delete rights...?", "Employee Rights Deleted"}
            : QStringList {"Are you Sure you want to delete rights...?"};
        QCOMPARE(f.fixture.messenger.texts(), expected);
        // The first message is the question, with no icon and the title Confirmation.
        const auto& asked = f.fixture.messenger.messages().first();
        QVERIFY(asked.question);
        QCOMPARE(asked.icon, Messenger::Icon::None);
        QCOMPARE(asked.title, QStringLiteral("Confirmation"));
        // Yes removes the account, reports it with a warning under the window title, and resets
        // the form and grid. No keeps the account loaded.
        QCOMPARE(accountCount(t.db()), answer ? 0 : 1);
        if (answer) {
            QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Warning);
            QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
            verifyReset(s);
            QCOMPARE(test::child<RecordGrid>(&s, "grd_Rights")->rowCount(), 0);
        } else {
            QCOMPARE(test::child<QLineEdit>(&s, "txtlogin")->text(), QStringLiteral("desk"));
        }
    }

    void deleteWithoutANameRefuses()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        clickRowOf(s, "desk");
        // Index 0 is Select, so Delete is refused and nothing is deleted.
        test::child<QComboBox>(&s, "cmbname")->setCurrentIndex(0);
        test::child<QPushButton>(&s, "cmddelete")->click();
        QCOMPARE(f.fixture.messenger.texts(), QStringList {"Select Name"});
        QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
        QCOMPARE(accountCount(t.db()), 1);
    }

    void damagedAccountsShowTheError_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fragment");
        // Each row damages one column of the stored account and names a fragment the error must
        // contain. The damage is a rights string that is too short, or a login that is not a
        // number.
        QTest::newRow("short rights") << "emp_rights"
                                      << "101"
                                      << "incomplete";
        QTest::newRow("login not digits") << "emp_login"
                                          << "7x8"
                                          << "not a number";
    }
    void damagedAccountsShowTheError()
    {
        test::TestDatabase t("sqlite");
        RightsFixture f(t);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, fragment);
        f.store().insertAccount(adminId(t.db()), "desk", "pw", 0, "1111111");
        const QString statement
            = column == "emp_rights" ? "UPDATE rights SET emp_rights = ?" : "UPDATE rights SET emp_login = ?";
        AccessRightsScreen s(f.fixture.ctx);
        s.show();
        // The damage comes after the screen has filled its grid. The error therefore appears when
        // choosing the name loads the account.
        sql::exec(t.db(), statement, {value});
        chooseName(s, "Clinic Administrator");
        // There is exactly one message, shown as information under the window title, and it names
        // the damage.
        QCOMPARE(f.fixture.messenger.messages().size(), 1);
        QVERIFY2(f.fixture.messenger.lastText().contains(fragment), qPrintable(f.fixture.messenger.lastText()));
        QCOMPARE(f.fixture.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.fixture.messenger.last()->title, windowTitle);
    }
};

QTEST_MAIN(TestAccessRightsScreen)
#include "tst_accessrightsscreen.moc"

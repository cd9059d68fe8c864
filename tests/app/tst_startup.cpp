/*
 * Tests start-up: logging into an account created directly in the database, with its rights then
 * gating the main window's menus, and deleting the last account. It also checks how ClinicRun
 * routes a data folder: a new folder gets a clinic and the main window, a folder with an account
 * gets the login, and a lost or unreadable database ends the run with a message. A warning for a
 * data folder that other accounts can read is also tested. Each ClinicRun must have prepare called
 * before startRouting; the tests then read mainWindow, loginWindow and the ended signal.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "app/ClinicRun.h"
#include "app/MainWindow.h"
#include "core/ClinicDatabase.h"
#include "core/DataFolder.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/Database.h"
#include "data/Sql.h"
#include "users/LoginDialog.h"
#include "users/RightsStore.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {
// Options that only point the run at a data folder. Every other field keeps its default.
CliOptions homeOptions(const QString& home)
{
    CliOptions o;
    o.home = home;
    return o;
}
} // namespace

// An account made straight in the database logs in with its password, and its
// rights string then gates the main window's menus.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accountLogsInAndGatesMenus_data() { test::addEngineRows(); }
    void accountLogsInAndGatesMenus()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        // Cleared so the later comparison shows the login set the rights string, and not the
        // fixture.
        f.ctx.globals().rightsString.clear();
        const qint64 admin
            = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
        // An account for the SA employee with password "S3cret pass", discount value 12.6 and the
        // rights string.
        RightsStore(t.db(), PasswordHash::minimum()).insertAccount(admin, "manager", "S3cret pass", 12.6, "1000001");

        LoginDialog login(f.ctx, QStringLiteral("7359"));
        login.show();
        QSignalSpy accepted(&login, &QDialog::accepted);
        // The two trailing spaces are kept for the successful attempt too. The test expects the
        // login to accept the user name despite them.
        test::child<QLineEdit>(&login, "txtusr")->setText("manager  ");
        test::child<QLineEdit>(&login, "txtpass")->setText("wrong");
        test::child<QPushButton>(&login, "cmdsave")->click();
        QCOMPARE(accepted.count(), 0);
        // A wrong password leaves the dialog open and shows this exact message.
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Invalid User name or Password;Try again"));
        test::child<QLineEdit>(&login, "txtpass")->setText("S3cret pass");
        // Return in the password field submits the form just as the save button does.
        QTest::keyClick(test::child<QLineEdit>(&login, "txtpass"), Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(f.ctx.globals().rightsString, QStringLiteral("1000001"));
        // The account's 12.6 is expected back as 13.
        QCOMPARE(f.ctx.globals().discountLimit, qint16(13));

        Settings settings(t.folder() + "/halvern.conf");
        MainWindow window(f.ctx, &settings);
        window.load();
        f.messenger.clear();
        window.action("mnu_designations")->trigger();
        QVERIFY(window.openedScreen(keys::designations));
        QVERIFY(f.messenger.messages().isEmpty());
        for (const char* refused : {"mnu_patient", "mnu_appointments", "mnu_invoices", "mnu_expense"}) {
            QAction* a = window.action(refused);
            // Menus that are disabled are skipped, so only enabled actions are checked for the
            // refusal.
            if (!a->isEnabled())
                continue; // that screen is not in this build
            f.messenger.clear();
            a->trigger();
            QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
        }
    }

    void noAccountMeansNoLogin_data() { test::addEngineRows(); }
    void noAccountMeansNoLogin()
    {
        HALVERN_FRESH_DB(t);
        QVERIFY(!RightsStore(t.db()).hasAnyAccount());
        const qint64 admin
            = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
        RightsStore store(t.db(), PasswordHash::minimum());
        // An empty password and zero discount are accepted for the account.
        store.insertAccount(admin, "admin", "", 0, "1111111");
        QVERIFY(store.hasAnyAccount());
        // The delete passes the account's current version; a matching version reports Written.
        QCOMPARE(store.deleteAccount(admin, store.accountOfEmployee(admin)->version), sql::VersionedWrite::Written);
        QVERIFY(!store.hasAnyAccount());
    }

    // Start routing on a real data folder: a folder that never held anything gets a new clinic
    // and, with no account, the main window at once; an account means the login, whose Cancel
    // ends the run.
    void routingToMainWindowOrLogin()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("clinic");
        ScriptedMessenger messenger;
        {
            // The first run lives in its own block, so it is destroyed before the second run opens
            // the same folder.
            ClinicRun run(homeOptions(home), &messenger);
            QSignalSpy ended(&run, &ClinicRun::ended);
            QVERIFY(run.prepare());
            run.startRouting();
            QVERIFY(run.mainWindow());
            QVERIFY(!run.loginWindow());
            QCOMPARE(ended.count(), 0);
            // Routing a folder that never held a clinic creates the default database file.
            QVERIFY(QFile::exists(DataFolder(home).defaultDatabaseFile()));
            const QSqlDatabase db = Database::shared();
            const qint64 admin
                = sql::scalar(db, "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
            // The account is added to the database the first run created, so the second run finds
            // it and routes to the login.
            RightsStore(db, PasswordHash::minimum()).insertAccount(admin, "admin", "pw", 0, "1111111");
        }
        messenger.clear();
        ClinicRun run(homeOptions(home), &messenger);
        QSignalSpy ended(&run, &ClinicRun::ended);
        QVERIFY(run.prepare());
        run.startRouting();
        QVERIFY(!run.mainWindow());
        QVERIFY(run.loginWindow());
        test::child<QPushButton>(run.loginWindow(), "cmdcancel")->click();
        QCOMPARE(ended.count(), 1);
        // Cancel on the login ends the run with code 0 and shows no message.
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        QVERIFY(!run.mainWindow());
        QVERIFY(messenger.messages().isEmpty());
    }

    // A folder that has held a clinic and lost its database, or whose database is not one, is
    // named in a message and the run ends: no new, empty clinic takes its place.
    void missingOrUnreadableDatabaseEndsTheRun_data()
    {
        // The missing row writes no file: ensureLayout makes the folder, but the database file
        // never appears.
        QTest::addColumn<QByteArray>("content"); // empty: the file is gone
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray(4096, 'x');
    }
    void missingOrUnreadableDatabaseEndsTheRun()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        const QString file = folder.defaultDatabaseFile();
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ScriptedMessenger messenger;
        ClinicRun run(homeOptions(dir.path()), &messenger);
        QSignalSpy ended(&run, &ClinicRun::ended);
        QVERIFY(run.prepare());
        run.startRouting();
        QCOMPARE(ended.count(), 1);
        // A missing or unreadable database ends the run with code 1. No window opens and exactly
        // one message names the file.
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QVERIFY(!run.mainWindow());
        QVERIFY(!run.loginWindow());
        QCOMPARE(messenger.messages().size(), 1);
        QVERIFY2(messenger.lastText().contains(file), qPrintable(messenger.lastText()));
        // The run must not create a database in place of a missing one, nor overwrite a file that
        // is not a database.
        if (content.isEmpty()) {
            QVERIFY(!QFile::exists(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // A data folder open to other accounts is pointed out at start-up.
    void folderOpenToOthersIsWarnedAbout()
    {
        QTemporaryDir dir;
        ScriptedMessenger messenger;
        // In Qt's permission flags, 0x7755 gives owner and user full access and lets group and
        // others read and enter the folder, which must be warned about.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        {
            // The warning comes from prepare alone; routing is not started.
            ClinicRun run(homeOptions(dir.path()), &messenger);
            QVERIFY(run.prepare());
        }
        QCOMPARE(messenger.messages().size(), 1);
        QVERIFY(messenger.lastText().contains("can be read by other accounts"));
        messenger.clear();
        // 0x7700 removes group and other access, so prepare warns no more.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700));
        ClinicRun run(homeOptions(dir.path()), &messenger);
        QVERIFY(run.prepare());
        QVERIFY(messenger.messages().isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

/*
 * Drives the login dialog through real key and mouse events against a fresh test database,
 * checking its layout, the name and password it starts with, which typed pairs it accepts or
 * refuses, and what a login leaves in the shared globals and the audit trail. Each test builds a
 * Fixture, adds accounts through a RightsStore, opens a dialog with an optional clock, and then
 * reads back the dialog's result, the messages the ScriptedMessenger collected and the globals.
 * The lockout tests step a captured clock between attempts and open new dialogs on the same
 * database, so lock state must survive a new window.
 */
#include "TestDatabase.h"
#include "Widgets.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Settings.h"
#include "data/Sql.h"
#include "users/LoginDialog.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace halvern;

namespace {

// A fresh clinic database, the run's context and the installation's settings.
struct Fixture {
    // The engine name is passed to the TestDatabase; the default runs every test on SQLite, and
    // only the lockout test is repeated for the rows that addEngineRows supplies.
    explicit Fixture(const QString& engine = QStringLiteral("sqlite"))
        : database(engine)
    {
    }
    // Member order matters: database must be built before ctx, which takes its connection, and dir
    // before settingsFile, which names a path inside it.
    test::TestDatabase database;
    ScriptedMessenger messenger;
    AppContext ctx {database.db(), messenger};
    QTemporaryDir dir;
    // Each fixture has its own temporary directory, so the settings file starts out absent unless
    // a test writes it.
    QString settingsFile = dir.filePath(QStringLiteral("halvern.conf"));

    // Returns a new store on each call, built on the fixture's database with the minimum hashing
    // settings, so accounts can be added at any point in a test.
    RightsStore store() const { return RightsStore(database.db(), PasswordHash::minimum()); }
    // Each call builds a new dialog that reads the database and the settings file again; the
    // lockout tests rely on this to stand in for a restart. Tests that pass no clock give the
    // dialog a default-constructed one.
    std::unique_ptr<LoginDialog> open(LoginThrottle::Clock clock = {})
    {
        auto dlg = std::make_unique<LoginDialog>(ctx, Settings(settingsFile));
        dlg->setClock(std::move(clock));
        dlg->show();
        if (!QTest::qWaitForWindowExposed(dlg.get()))
            qWarning("login window not exposed");
        return dlg;
    }
};

void retype(QLineEdit* box, const QString& text)
{
    // Clearing first makes the box hold exactly the typed text, even when it started with
    // prefilled text.
    box->clear();
    // The text goes in through key events, so whatever the dialog does on keystrokes runs as it
    // would for a user.
    QTest::keyClicks(box, text);
}

void tryLogin(LoginDialog* dlg, const QString& login, const QString& password)
{
    retype(test::child<QLineEdit>(dlg, "txtusr"), login);
    retype(test::child<QLineEdit>(dlg, "txtpass"), password);
    // click() emits the button's signal at once, so the attempt has finished when this returns.
    test::child<QPushButton>(dlg, "cmdsave")->click();
}

// The trail's login events, oldest first, as "action account".
QStringList loginEvents(const QSqlDatabase& db)
{
    QStringList out;
    // Only actions that start with "login" are kept, in insertion order by seq, so the tests can
    // compare whole sequences.
    QSqlQuery q = sql::exec(db, "SELECT action, account FROM audit_events WHERE action LIKE 'login%' ORDER BY seq");
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString();
    return out;
}

} // namespace

class TestLoginDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controls()
    {
        Fixture f;
        QVERIFY(f.database.isOpen());
        // One account is present so that the dialog opens over a populated rights table.
        f.store().insertAccount(1, "admin", "7359", 0, "1111111");
        auto dlg = f.open();
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Login"));
        QCOMPARE(dlg->findChild<QLabel*>("Label1")->text(), QStringLiteral("User Name"));
        QCOMPARE(dlg->findChild<QLabel*>("Label2")->text(), QStringLiteral("Password"));
        QCOMPARE(dlg->findChild<QPushButton*>("cmdsave")->text(), QStringLiteral("OK"));
        QCOMPARE(dlg->findChild<QPushButton*>("cmdcancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtusr")->echoMode(), QLineEdit::Normal);
        QCOMPARE(dlg->findChild<QLineEdit*>("txtpass")->echoMode(), QLineEdit::Password);
        QVERIFY(test::child<QLabel>(dlg.get(), "Label1")->font().bold());
        QCOMPARE(test::child<QLabel>(dlg.get(), "Label1")->palette().color(QPalette::WindowText), QColor(Qt::white));
        const QColor back = dlg->palette().color(QPalette::Window);
        // Requires a dark window colour whose blue is more than 40 above its red, with lightness
        // under 80, rather than one exact colour.
        QVERIFY(back.blue() > back.red() + 40 && back.lightness() < 80);
        // Centred on the screen.
        const QPoint centre = dlg->screen()->availableGeometry().center();
        // A small tolerance of under 4 pixels, summed over both axes, allows for rounding between
        // the frame and the screen's available area.
        QVERIFY((dlg->frameGeometry().center() - centre).manhattanLength() < 4);
    }

    // Each typed character of the password shows as "*", whatever the platform's own mask.
    void passwordShowsStars()
    {
        Fixture f;
        auto dlg = f.open();
        auto* password = test::child<QLineEdit>(dlg.get(), "txtpass");
        retype(password, "s3cr");
        QCOMPARE(password->text(), QStringLiteral("s3cr"));
        // text() keeps the real characters, while displayText() shows what is drawn; four typed
        // characters give four stars.
        QCOMPARE(password->displayText(), QStringLiteral("****"));
    }

    // The name box always offers "admin"; the password box always starts with the
    // installation's default text, never with a stored password.
    void prefill_data()
    {
        // The login given to account 1, or empty for a database with no accounts at all.
        QTest::addColumn<QString>("firstLogin");
        QTest::addColumn<bool>("passwordFocused");
        // Focus starts in the password box only when account 1 is named exactly "admin", even
        // though a second "admin" account exists as well.
        QTest::newRow("admin first") << "admin" << true;
        // The comparison is case sensitive, so "Admin" leaves focus in the name box.
        QTest::newRow("Admin is not admin") << "Admin" << false;
        QTest::newRow("other first") << "nurse" << false;
        QTest::newRow("no account") << "" << false;
    }
    void prefill()
    {
        QFETCH(QString, firstLogin);
        QFETCH(bool, passwordFocused);
        Fixture f;
        if (!firstLogin.isEmpty()) {
            f.store().insertAccount(1, firstLogin, "stored-secret", 0, "1111111");
            f.store().insertAccount(2, "admin", "other-secret", 0, "1111111");
        }
        auto dlg = f.open();
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtusr")->text(), QStringLiteral("admin"));
        // "7359" is the default text when the settings file sets nothing; it differs from both
        // stored passwords, so nothing stored leaks into the box.
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtpass")->text(), QStringLiteral("7359"));
        QCOMPARE(dlg->focusWidget(),
            passwordFocused ? test::child<QLineEdit>(dlg.get(), "txtpass")
                            : test::child<QLineEdit>(dlg.get(), "txtusr"));
        // Opening the dialog must not show any message, whatever the accounts are.
        QVERIFY(f.messenger.messages().isEmpty());
    }

    void defaultPasswordFromSettings()
    {
        Fixture f;
        // The temporary QSettings is destroyed at the end of this statement, and that writes the
        // value to the file before the dialog reads it.
        QSettings(f.settingsFile, QSettings::IniFormat).setValue("login/defaultPassword", "0000");
        f.store().insertAccount(1, "admin", "0000", 5, "1000000");
        auto dlg = f.open();
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtpass")->text(), QStringLiteral("0000"));
        // OK is clicked without typing, so the login succeeds only if the prefilled text from the
        // settings file is used as the password.
        test::child<QPushButton>(dlg.get(), "cmdsave")->click();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    void damagedFirstLoginKeepsDefaults()
    {
        Fixture f;
        // The row is written with plain SQL instead of through the store, so its empty password
        // has not gone through insertAccount; the dialog must still show its usual defaults.
        sql::exec(f.database.db(),
            "INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights)"
            " VALUES (?, ?, ?, ?, ?)",
            {1, "7x", "", 0, "1111111"});
        auto dlg = f.open();
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtusr")->text(), QStringLiteral("admin"));
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtpass")->text(), QStringLiteral("7359"));
    }

    void logsIn_data()
    {
        QTest::addColumn<QString>("typedLogin");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("OK") << "nurse"
                            << "Night Shift" << false;
        QTest::newRow("Enter in password") << "nurse"
                                           << "Night Shift" << true;
        // Trailing blanks in both boxes are dropped before the comparison, while the "leading
        // blank" rows in refused show that leading ones are kept.
        QTest::newRow("trailing blanks dropped") << "nurse  "
                                                 << "Night Shift   " << false;
        // Quotes and SQL comment characters in the name and password must match the stored values
        // exactly.
        QTest::newRow("quote in password") << "o'neil"
                                           << "it's --;" << true;
        // An account whose stored password is empty accepts an empty password, while refused shows
        // that admin's non-empty password does not.
        QTest::newRow("empty password") << "clerk"
                                        << "" << false;
    }
    void logsIn()
    {
        QFETCH(QString, typedLogin);
        QFETCH(QString, typedPassword);
        QFETCH(bool, byEnter);
        Fixture f;
        f.store().insertAccount(1, "admin", "7359", 0, "1111111");
        f.store().insertAccount(2, "nurse", "Night Shift", 12.6, "0110001");
        f.store().insertAccount(3, "o'neil", "it's --;", 12.6, "0110001");
        f.store().insertAccount(4, "clerk", "", 12.6, "0110001");
        // The title is set before opening so that the test can check a successful login leaves it
        // unchanged.
        f.ctx.globals().windowTitle = "Halvern Software - Test";
        auto dlg = f.open();
        retype(test::child<QLineEdit>(dlg.get(), "txtusr"), typedLogin);
        retype(test::child<QLineEdit>(dlg.get(), "txtpass"), typedPassword);
        if (byEnter)
            QTest::keyClick(test::child<QLineEdit>(dlg.get(), "txtpass"), Qt::Key_Return);
        else
            QTest::mouseClick(test::child<QPushButton>(dlg.get(), "cmdsave"), Qt::LeftButton);
        // On failure this prints the last message shown, which tells why the login was refused.
        QVERIFY2(f.messenger.messages().isEmpty(), qPrintable(f.messenger.lastText()));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(f.ctx.globals().rightsString, QStringLiteral("0110001"));
        // The stored discount of 12.6 ends up in the 16-bit limit as 13, so it is rounded rather
        // than cut off.
        QCOMPARE(f.ctx.globals().discountLimit, qint16(13));
        QCOMPARE(f.ctx.globals().windowTitle, QStringLiteral("Halvern Software - Test"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("typedLogin");
        QTest::addColumn<QString>("typedPassword");
        QTest::newRow("wrong password") << "admin"
                                        << "7358";
        QTest::newRow("unknown name") << "nurse"
                                      << "7359";
        // Names are compared case sensitively, so "Admin" does not match "admin".
        QTest::newRow("name case") << "Admin"
                                   << "7359";
        QTest::newRow("password case") << "admin"
                                       << "secret";
        QTest::newRow("leading blank") << " admin"
                                       << "7359";
        QTest::newRow("leading blank in password") << "admin"
                                                   << " Secret";
        QTest::newRow("empty password") << "admin"
                                        << "";
    }
    void refused()
    {
        QFETCH(QString, typedLogin);
        QFETCH(QString, typedPassword);
        Fixture f;
        f.store().insertAccount(1, "admin", "Secret", 10, "1111111");
        f.ctx.globals().windowTitle = "Halvern Software - Test";
        auto dlg = f.open();
        retype(test::child<QLineEdit>(dlg.get(), "txtusr"), typedLogin);
        retype(test::child<QLineEdit>(dlg.get(), "txtpass"), typedPassword);
        test::child<QPushButton>(dlg.get(), "cmdsave")->click();
        // Exactly one message box is shown per refused attempt.
        QCOMPARE(f.messenger.messages().size(), 1);
        const ScriptedMessenger::Message& m = f.messenger.messages().first();
        QCOMPARE(m.text, QStringLiteral("Invalid User name or Password;Try again"));
        QCOMPARE(m.icon, Messenger::Icon::None);
        QCOMPARE(m.title, QStringLiteral("Halvern Software"));
        QVERIFY(!m.question);
        // The screen stays with what was typed, and may be tried again.
        QVERIFY(dlg->isVisible());
        // A result of 0 means the dialog has been neither accepted nor rejected and is still
        // waiting.
        QCOMPARE(dlg->result(), 0);
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtusr")->text(), typedLogin);
        QCOMPARE(test::child<QLineEdit>(dlg.get(), "txtpass")->text(), typedPassword);
        // A refused attempt must leave the rights and discount globals at their empty and zero
        // starting values.
        QVERIFY(f.ctx.globals().rightsString.isEmpty());
        QCOMPARE(f.ctx.globals().discountLimit, qint16(0));

        retype(test::child<QLineEdit>(dlg.get(), "txtusr"), "admin");
        retype(test::child<QLineEdit>(dlg.get(), "txtpass"), "Secret");
        // The second attempt uses the keypad Enter key, unlike logsIn, which uses Return.
        QTest::keyClick(test::child<QLineEdit>(dlg.get(), "txtpass"), Qt::Key_Enter);
        // The count stays at 1, so the successful retry adds no message.
        QCOMPARE(f.messenger.messages().size(), 1);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(f.ctx.globals().rightsString, QStringLiteral("1111111"));
        QCOMPARE(f.ctx.globals().discountLimit, qint16(10));
    }

    // Enter in the name box goes on to the password box, or logs in once both
    // boxes hold something; with the name box empty it stays where it is.
    void enterInUserName_data()
    {
        QTest::addColumn<QString>("typedLogin");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("both filled: logs in") << "nurse"
                                              << "Night Shift" << int(Qt::Key_Return) << "" << true << none;
        QTest::newRow("keypad Enter logs in") << "nurse"
                                              << "Night Shift" << int(Qt::Key_Enter) << "" << true << none;
        QTest::newRow("no password yet: to the password") << "nurse"
                                                          << "" << int(Qt::Key_Return) << "txtpass" << false << none;
        QTest::newRow("no name: stays") << ""
                                        << "Night Shift" << int(Qt::Key_Return) << "txtusr" << false << none;
        // A refused attempt from Enter in the name box shows the same message as OK and leaves
        // focus in the name box.
        QTest::newRow("wrong password: refused as by OK") << "nurse"
                                                          << "Day Shift" << int(Qt::Key_Return) << "txtusr" << false
                                                          << QStringList {"Invalid User name or Password;Try again"};
    }
    void enterInUserName()
    {
        QFETCH(QString, typedLogin);
        QFETCH(QString, typedPassword);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, messages);
        Fixture f;
        f.store().insertAccount(1, "admin", "7359", 0, "1111111");
        f.store().insertAccount(2, "nurse", "Night Shift", 12.6, "0110001");
        auto dlg = f.open();
        auto* name = test::child<QLineEdit>(dlg.get(), "txtusr");
        // The password is typed before the name, so focus can then be put back in the name box to
        // press the key there.
        retype(test::child<QLineEdit>(dlg.get(), "txtpass"), typedPassword);
        retype(name, typedLogin);
        name->setFocus();
        QTest::keyClick(name, Qt::Key(key));
        QCOMPARE(f.messenger.texts(), messages);
        // When no login happens the result stays 0 rather than Rejected.
        QCOMPARE(dlg->result(), loggedIn ? int(QDialog::Accepted) : 0);
        QCOMPARE(f.ctx.globals().rightsString, loggedIn ? QStringLiteral("0110001") : QString());
        if (!loggedIn) {
            QVERIFY(dlg->isVisible());
            // Focus is checked by object name, so the row's "txtpass" or "txtusr" says where Enter
            // left it.
            QCOMPARE(dlg->focusWidget()->objectName(), focusAfter);
        }
    }

    void cancelAndCloseEnd_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("close box") << false;
    }
    void cancelAndCloseEnd()
    {
        QFETCH(bool, byCancel);
        Fixture f;
        f.store().insertAccount(1, "admin", "7359", 0, "1111111");
        auto dlg = f.open();
        if (byCancel)
            QTest::mouseClick(test::child<QPushButton>(dlg.get(), "cmdcancel"), Qt::LeftButton);
        else
            dlg->close();
        // The close box and Cancel both end in Rejected, without any message and without touching
        // the globals.
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!dlg->isVisible());
        QVERIFY(f.messenger.messages().isEmpty());
        QVERIFY(f.ctx.globals().rightsString.isEmpty());
    }

    // Five failed logins lock the name for five minutes, whatever the password typed next, in the
    // database (a new login window, as after a restart, still refuses it); other names log in.
    void failedLoginsLockTheAccount_data() { test::addEngineRows(); }
    void failedLoginsLockTheAccount()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        if (!f.database.isOpen())
            QSKIP(qPrintable(f.database.unavailableReason()));
        f.store().insertAccount(1, "admin", "Secret", 0, "1111111");
        f.store().insertAccount(2, "nurse", "night", 0, "0110001");
        // The clock lambda captures now by reference, so moving now forward between attempts moves
        // the time every dialog sees.
        QDateTime now(QDate(2026, 3, 2), QTime(9, 0, 20), Qt::UTC);
        auto clock = [&now] { return now; };
        const QString invalid = QStringLiteral("Invalid User name or Password;Try again");
        // The unlock time is shown in local time as hours and minutes; 09:06 UTC is five minutes
        // after the fifth failure at 09:01:00.
        const QString locked
            = QStringLiteral("This account is locked after 5 failed logins. Try again at %1.")
                  .arg(QDateTime(QDate(2026, 3, 2), QTime(9, 6), Qt::UTC).toLocalTime().toString("HH:mm"));
        {
            auto dlg = f.open(clock);
            // The four failures fall at 09:00:20, :30, :40 and :50, and each one gets the ordinary
            // refusal; after the loop the clock reads 09:01:00.
            for (int i = 1; i <= 4; ++i) {
                tryLogin(dlg.get(), "admin", "wrong");
                QCOMPARE(f.messenger.lastText(), invalid);
                now = now.addSecs(10);
            }
            // The fifth failure is still recorded as "login failed", but it already shows the lock
            // message.
            tryLogin(dlg.get(), "admin", "wrong");
            QCOMPARE(f.messenger.lastText(), locked);
            // While the lock holds, even the right password is refused and is recorded as "login
            // refused".
            tryLogin(dlg.get(), "admin", "Secret");
            QCOMPARE(f.messenger.lastText(), locked);
            QCOMPARE(dlg->result(), 0);
        }
        // The clock now reads 09:05:00, still inside the lock, and a new dialog has to find the
        // lock in the database.
        now = now.addSecs(4 * 60);
        {
            auto dlg = f.open(clock);
            tryLogin(dlg.get(), "admin", "Secret");
            QCOMPARE(f.messenger.lastText(), locked);
            QCOMPARE(dlg->result(), 0);
            // The lock is per name, so another account logs in from the same window.
            tryLogin(dlg.get(), "nurse", "night");
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QCOMPARE(f.ctx.globals().loginName, QStringLiteral("nurse"));
        }
        // At 09:06:00 exactly, the moment the lock ends, the right password is accepted.
        now = QDateTime(QDate(2026, 3, 2), QTime(9, 6), Qt::UTC);
        {
            auto dlg = f.open(clock);
            tryLogin(dlg.get(), "admin", "Secret");
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            // employeeId is set from the matched account's id.
            QCOMPARE(f.ctx.globals().employeeId, 1);
        }
        // Five failures, then one refusal from each window, then the two logins, in that order.
        QStringList expected;
        for (int i = 0; i < 5; ++i)
            expected << "login failed admin";
        expected << "login refused admin"
                 << "login refused admin"
                 << "login nurse"
                 << "login admin";
        QCOMPARE(loginEvents(f.database.db()), expected);
    }

    // A login that succeeds starts the count again; a name no account has is counted too, and the
    // trail never holds what was typed in its place.
    void successStartsTheCountAgain()
    {
        Fixture f;
        f.store().insertAccount(1, "admin", "Secret", 0, "1111111");
        auto dlg = f.open();
        // Four failures, one short of the lock, so that the success that follows can start the
        // count again.
        for (int i = 0; i < 4; ++i)
            tryLogin(dlg.get(), "admin", "wrong");
        tryLogin(dlg.get(), "admin", "Secret");
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // A new dialog on the same database is used to check that the count that was started again
        // still holds after reopening.
        auto again = f.open();
        for (int i = 0; i < 4; ++i)
            tryLogin(again.get(), "admin", "wrong");
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Invalid User name or Password;Try again"));
        // Five tries with a name that no account has still lead to the lock message, so unknown
        // names are counted as well.
        for (int i = 0; i < 5; ++i)
            tryLogin(again.get(), "Secret", "x");
        QVERIFY(f.messenger.lastText().startsWith("This account is locked"));
        QVERIFY(loginEvents(f.database.db()).endsWith("login failed (unknown name)"));
        // No failure row is keyed by "Secret", which is the text typed into the name box here.
        QVERIFY(!sql::exists(f.database.db(), "SELECT 1 FROM login_failures WHERE login_key = 'Secret'"));
    }

    void databaseErrorIsReported()
    {
        Fixture f;
        f.store().insertAccount(1, "admin", "7359", 0, "1111111");
        auto dlg = f.open();
        // The table is dropped after the dialog opens, so its prefill still works and only the
        // login query fails.
        sql::exec(f.database.db(), "DROP TABLE rights");
        test::child<QPushButton>(dlg.get(), "cmdsave")->click();
        QCOMPARE(f.messenger.messages().size(), 1);
        // The error reaches the user as one Information message that names the missing table, and
        // the dialog stays open.
        QCOMPARE(f.messenger.messages().first().icon, Messenger::Icon::Information);
        QVERIFY(f.messenger.lastText().contains("rights"));
        QVERIFY(dlg->isVisible());
    }
};

// Builds the application object the widget tests need and runs every private slot, including each
// data row.
QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"

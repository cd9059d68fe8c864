#include "TestDatabase.h"
#include "Widgets.h"

#include "app/ClinicRun.h"
#include "app/MainWindow.h"
#include "core/IdleWatch.h"
#include "core/Messenger.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "data/Database.h"
#include "data/Sql.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// A clinic folder with two accounts, made by a first run that needed no login.
QString clinicWithAccounts(const QTemporaryDir& dir, int logOffMinutes)
{
    const QString home = dir.filePath("clinic");
    ScriptedMessenger messenger;
    CliOptions o;
    o.home = home;
    {
        ClinicRun run(o, &messenger);
        run.prepare();
        run.startRouting();
        const QSqlDatabase db = Database::shared();
        RightsStore store(db, PasswordHash::minimum());
        store.insertAccount(1, "admin", "pw", 0, "1111111");
        store.insertAccount(2, "nurse", "pw2", 0, "1111111");
    }
    if (logOffMinutes >= 0) {
        QSettings settings(home + "/halvern.conf", QSettings::IniFormat);
        settings.setValue("security/autoLogOffMinutes", logOffMinutes);
    }
    return home;
}

void logIn(ClinicRun& run, const QString& login, const QString& password)
{
    LoginDialog* dlg = run.loginWindow();
    QVERIFY(dlg);
    test::child<QLineEdit>(dlg, "txtusr")->setText(login);
    test::child<QLineEdit>(dlg, "txtpass")->setText(password);
    test::child<QPushButton>(dlg, "cmdsave")->click();
}

QLineEdit* designationName(MainWindow* main)
{
    Screen* screen = main ? main->openedScreen(keys::designations) : nullptr;
    return screen ? test::child<QLineEdit>(screen, "desig_name") : nullptr;
}

CliOptions homeOptions(const QString& home)
{
    CliOptions o;
    o.home = home;
    return o;
}

// A run of a clinic with accounts, on a fake clock, with the administrator logged in.
struct AdminLoggedIn {
    explicit AdminLoggedIn(int logOffMinutes)
        : home(clinicWithAccounts(dir, logOffMinutes))
        , run(homeOptions(home), &messenger)
    {
        run.setClock([this] { return now; });
        if (run.prepare())
            run.startRouting();
        logIn(run, "admin", "pw");
    }
    QTemporaryDir dir;
    QString home;
    ScriptedMessenger messenger;
    QDateTime now {QDate(2026, 5, 4), QTime(8, 0), Qt::UTC};
    ClinicRun run;
};

} // namespace

class TestAutoLogOff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After the set minutes without use the screens go out of sight behind the login; the same
    // account finds them again with what it had typed, another account starts afresh.
    void logOffKeepsInputForTheSameAccountOnly()
    {
        AdminLoggedIn f(-1); // the default: 15 minutes
        ClinicRun& run = f.run;
        QDateTime& now = f.now;
        ScriptedMessenger& messenger = f.messenger;
        MainWindow* main = run.mainWindow();
        QVERIFY(main && main->isVisible());
        main->openScreen(keys::designations);
        QLineEdit* name = designationName(main);
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, "Head nurse");

        // Use (the typing above) starts the wait; a minute short of it nothing happens.
        now = now.addSecs(14 * 60);
        run.idleWatch().check();
        QVERIFY(main->isVisible());
        QVERIFY(!run.loginWindow());
        QTest::keyClick(name, Qt::Key_End); // use at 8:14
        now = now.addSecs(14 * 60 + 59);
        run.idleWatch().check();
        QVERIFY(main->isVisible());
        now = now.addSecs(1);
        run.idleWatch().check();
        QVERIFY(!main->isVisible());
        QVERIFY(run.loginWindow() && run.loginWindow()->isVisible());
        QCOMPARE(test::child<QLineEdit>(run.loginWindow(), "txtusr")->text(), QStringLiteral("admin"));
        QVERIFY(test::child<QLineEdit>(run.loginWindow(), "txtpass")->text().isEmpty());

        logIn(run, "admin", "pw");
        QCOMPARE(run.mainWindow(), main);
        QVERIFY(main->isVisible());
        QCOMPARE(designationName(main), name);
        QCOMPARE(name->text(), QStringLiteral("Head nurse"));
        QVERIFY(messenger.messages().isEmpty());

        // Idle again; the nurse logs in: the admin's screen and its input are gone.
        now = now.addSecs(16 * 60);
        run.idleWatch().check();
        QVERIFY(run.loginWindow());
        logIn(run, "nurse", "pw2");
        QVERIFY(run.mainWindow() && run.mainWindow()->isVisible());
        QVERIFY(!designationName(run.mainWindow()));
        QVERIFY(messenger.messages().isEmpty());

        QSqlQuery q = sql::exec(Database::shared(),
            "SELECT action || ' ' || account FROM audit_events WHERE action IN ('login', 'log-off') ORDER BY seq");
        QStringList events;
        while (q.next())
            events << q.value(0).toString();
        QCOMPARE(events, QStringList({"login admin", "log-off admin", "login admin", "log-off admin", "login nurse"}));
    }

    // The watch looks at the time by itself once started, and says idle once; none at 0 minutes.
    void watchSaysIdleByItself()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        IdleWatch watch([&now] { return now; });
        watch.setCheckInterval(5);
        QSignalSpy idle(&watch, &IdleWatch::idle);
        watch.start(0);
        QVERIFY(!watch.isRunning());
        now = now.addSecs(3600);
        QTest::qWait(40);
        QCOMPARE(idle.count(), 0);
        watch.start(1);
        QVERIFY(watch.isRunning());
        QTest::qWait(40);
        QCOMPARE(idle.count(), 0);
        now = now.addSecs(61);
        QTRY_COMPARE(idle.count(), 1);
        QVERIFY(!watch.isRunning());
        now = now.addSecs(600);
        QTest::qWait(40);
        QCOMPARE(idle.count(), 1);
    }

    void zeroMinutesNeverLogsOff()
    {
        AdminLoggedIn f(0);
        ClinicRun& run = f.run;
        QDateTime& now = f.now;
        QVERIFY(run.mainWindow());
        now = now.addDays(2);
        run.idleWatch().check();
        QVERIFY(run.mainWindow()->isVisible());
        QVERIFY(!run.loginWindow());
    }
};

QTEST_MAIN(TestAutoLogOff)
#include "tst_autologoff.moc"

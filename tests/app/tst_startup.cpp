#include "Widgets.h"
#include "ScreenFixture.h"

#include "app/MainWindow.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/Sql.h"
#include "users/RightsStore.h"
#include "users/LoginDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace halvern;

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
        f.ctx.globals().rightsString.clear();
        const qint64 admin = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
        RightsStore(t.db(), PasswordHash::minimum()).insertAccount(admin, "manager", "S3cret pass", 12.6, "1000001");

        LoginDialog login(f.ctx, QStringLiteral("7359"));
        login.show();
        QSignalSpy accepted(&login, &QDialog::accepted);
        test::child<QLineEdit>(&login, "txtusr")->setText("manager  ");
        test::child<QLineEdit>(&login, "txtpass")->setText("wrong");
        test::child<QPushButton>(&login, "cmdsave")->click();
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("Invalid User name or Password;Try again"));
        test::child<QLineEdit>(&login, "txtpass")->setText("S3cret pass");
        QTest::keyClick(test::child<QLineEdit>(&login, "txtpass"), Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(f.ctx.globals().rightsString, QStringLiteral("1000001"));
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
            if (!a->isEnabled())
                continue; // that screen is not in this build
            f.messenger.clear();
            a->trigger();
            QCOMPARE(f.messenger.texts(), QStringList{"You are not authorised to open this module"});
        }
    }

    void noAccountMeansNoLogin_data() { test::addEngineRows(); }
    void noAccountMeansNoLogin()
    {
        HALVERN_FRESH_DB(t);
        QVERIFY(!RightsStore(t.db()).hasAnyAccount());
        const qint64 admin = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
        RightsStore store(t.db(), PasswordHash::minimum());
        store.insertAccount(admin, "admin", "", 0, "1111111");
        QVERIFY(store.hasAnyAccount());
        store.deleteAccount(admin);
        QVERIFY(!store.hasAnyAccount());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

#include "ScreenFixture.h"
#include "Widgets.h"

#include "app/MainWindow.h"
#include "app/ScreenCatalog.h"
#include "core/Handovers.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/Sql.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace halvern;

namespace {

const QString notAuthorised = QStringLiteral("You are not authorised to open this module");

// The main window of a run, on a fresh database, nobody logged in unless told.
struct MainWindowFixture {
    explicit MainWindowFixture(
        const test::TestDatabase& db, const QString& rights = {}, const QString& name = "Al Noor")
        : screen(db)
        , settings(db.folder() + "/halvern.conf")
    {
        settings.setInstallationName(name);
        screen.ctx.globals().windowTitle.clear();
        screen.ctx.globals().rightsString = rights;
        window = std::make_unique<MainWindow>(screen.ctx, &settings);
        window->load();
    }
    test::ScreenFixture screen;
    Settings settings;
    std::unique_ptr<MainWindow> window;
    ScriptedMessenger& messenger() { return screen.messenger; }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadSetsTitleAndKey()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Halvern Software - Al Noor"));
        QCOMPARE(f.screen.ctx.globals().windowTitle, QStringLiteral("Halvern Software - Al Noor"));
        QCOMPARE(f.window->currentScreenKey(), keys::planner);
        QVERIFY(f.screen.ctx.globals().clinicName.isEmpty());
        QVERIFY(f.messenger().messages().isEmpty());
    }

    void noInstallationNameKeepsPlainCaption()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, {}, {});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Halvern Software"));
        QVERIFY(f.screen.ctx.globals().windowTitle.isEmpty());
        QCOMPARE(f.screen.ctx.globals().clinicName, QStringLiteral("Al Noor Clinic"));
    }

    void loadFailureIsReported()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "DROP TABLE setup");
        MainWindowFixture f(t);
        QCOMPARE(f.messenger().messages().size(), 1);
        QCOMPARE(f.messenger().last()->icon, Messenger::Icon::Information);
        QVERIFY(f.messenger().lastText().contains("setup"));
    }

    void menuBarFollowsTheTable()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t);
        QStringList shown;
        for (QAction* a : f.window->menuBar()->actions()) {
            if (a->isVisible())
                shown << a->text();
        }
        QCOMPARE(shown,
            QStringList({"System Task", "Masters", "Patients", "Appointments", "Invoices", "Expenses", "Reports",
                "Tools", "Help"}));
        QCOMPARE(f.window->action("mnu_setup")->shortcut(), QKeySequence("Ctrl+E"));
        QCOMPARE(f.window->action("mnu_patient")->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(f.window->action("mnu_refresh")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(f.window->action("mnu_employees")->text(), QStringLiteral("Doctors && Staff"));
        QCOMPARE(f.window->action("mnu_backup")->property("rawCaption").toString(),
            QStringLiteral("{IMG:9}Backup Database"));
        QCOMPARE(f.window->action("mnu_backup")->text(), QStringLiteral("Backup Database"));
        // Hidden entries can neither be seen nor reached by their shortcut.
        for (const char* hidden :
            {"mnu_log_out", "mnu_Disease_Classification", "mnu_keyboard_help", "mnu_showst_tips", "mnu_solitaire"}) {
            QAction* a = f.window->action(hidden);
            QVERIFY2(!a->isVisible() && !a->isEnabled() && a->shortcut().isEmpty(), hidden);
        }
        // Entries of screens this build does not have are disabled, the others enabled.
        QCOMPARE(f.window->action("mnu_designations")->isEnabled(), true);
        QCOMPARE(f.window->action("mnu_expense")->isEnabled(), findScreen(keys::expenses) != nullptr);
    }

    // Each Reports entry opens the yearly figures on its own tab, under the reports right.
    void reportsEntriesOpenTheirTab_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tab");
        QTest::newRow("sales") << "mnu_planner" << 0;
        QTest::newRow("expenses") << "mnu_yearly_expenses" << 1;
        QTest::newRow("profit") << "mnu_profitloss" << 2;
    }
    void reportsEntriesOpenTheirTab()
    {
        QFETCH(QString, entry);
        QFETCH(int, tab);
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111110");
        f.window->action(entry)->trigger();
        QVERIFY(!f.window->openedScreen(keys::yearlyFigures));
        QCOMPARE(f.messenger().texts(), QStringList {notAuthorisedMessage()});
        f.screen.ctx.globals().rightsString = "0000001";
        f.window->action(entry)->trigger();
        Screen* figures = f.window->openedScreen(keys::yearlyFigures);
        QVERIFY(figures);
        QCOMPARE(figures->findChild<QTabWidget*>("tabs")->currentIndex(), tab);
    }

    void emptyRightsRefuseEveryGatedEntry()
    {
        test::TestDatabase t("sqlite");
        // A clinic that is set up: the load opens the planner, whatever the rights.
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t);
        const QList<Screen*> atLoad = f.window->openedScreens();
        QCOMPARE(atLoad.size(), 1);
        QCOMPARE(atLoad.first()->objectName(), QStringLiteral("frm_apps"));
        int tried = 0;
        for (const MenuDef& def : mainMenuTable()) {
            for (const MenuEntry& e : def.entries) {
                QAction* a = f.window->action(e.name);
                // A screen's rights position is its catalogue entry's.
                const ScreenEntry* screen = e.kind == MenuEntry::Kind::Screen ? findScreen(e.key) : nullptr;
                const int right = screen ? screen->right : e.right;
                if (right == 0 || !a->isEnabled() || e.key == actions::accessRights)
                    continue;
                f.messenger().clear();
                a->trigger();
                QCOMPARE(f.messenger().texts(), QStringList {notAuthorised});
                QCOMPARE(f.messenger().last()->icon, Messenger::Icon::Information);
                QCOMPARE(f.messenger().last()->title, QStringLiteral("Halvern Software - Al Noor"));
                ++tried;
            }
        }
        QVERIFY(tried >= 2); // designations and About at least
        QCOMPARE(f.window->currentScreenKey(), keys::planner);
        QCOMPARE(f.window->openedScreens(), atLoad);
    }

    void rightsStringGatesByPosition_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("masters") << "1000000" << true;
        QTest::newRow("everything but masters") << "0111111" << false;
        QTest::newRow("short string") << "" << false;
    }
    void rightsStringGatesByPosition()
    {
        test::TestDatabase t("sqlite");
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        MainWindowFixture f(t, rights);
        f.window->action("mnu_designations")->trigger();
        QCOMPARE(f.window->openedScreen(keys::designations) != nullptr, opens);
        QCOMPARE(f.messenger().texts().isEmpty(), opens);
        // The designations screen has no current-screen key of its own.
        QCOMPARE(f.window->currentScreenKey(), keys::planner);
    }

    void aboutNeedsMasters()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "0111111");
        f.window->action("mnu_about")->trigger();
        QCOMPARE(f.messenger().texts(), QStringList {notAuthorised});
    }

    void accessRightsOpensOnlyWithoutAccountsOrWithMasters()
    {
        if (!findScreen(keys::rights))
            QSKIP("this build has no access-rights screen");
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "0000000");
        f.window->action("setpass")->trigger();
        QVERIFY(f.window->openedScreen(keys::rights));
        QCOMPARE(f.window->currentScreenKey(), keys::rights);
        f.window->closeScreens({keys::rights});
        sql::exec(t.db(),
            "INSERT INTO rights (emp_login, emp_password, empid, emp_discount, emp_rights) VALUES ('1', 'x', 1, 0, "
            "'0000000')");
        f.window->action("setpass")->trigger();
        QCOMPARE(f.messenger().texts(), QStringList {notAuthorised});
    }

    void openingAScreenClosesTheOthersItNames()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        f.window->openScreen(keys::designations);
        Screen* first = f.window->openedScreen(keys::designations);
        QVERIFY(first);
        // Opening it again brings the same window to the front.
        f.window->action("mnu_designations")->trigger();
        QCOMPARE(f.window->openedScreen(keys::designations), first);
        f.window->closeScreens({keys::designations});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::designations));
    }

    void closingAsksBackupUntilAccepted()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        f.window->show();
        // No to both: the window stays, and the next close asks the backup question again.
        f.messenger().answer({false, false});
        QVERIFY(!f.window->close());
        QCOMPARE(f.messenger().texts(),
            QStringList({"Do you want to BACKUP you database now???", "Do you want to exit the program?"}));
        QCOMPARE(f.messenger().last()->title, QStringLiteral("Halvern Software - Al Noor"));
        QVERIFY(!f.window->backupWasOffered());
        // Yes to the backup: the closing is cancelled, and from then on only the exit question is asked.
        f.messenger().clear();
        f.messenger().answer({true});
        QVERIFY(!f.window->close());
        QVERIFY(f.window->backupWasOffered());
        f.messenger().clear();
        QSignalSpy closed(f.window.get(), &MainWindow::closed);
        f.messenger().answer({true});
        QVERIFY(f.window->close());
        QCOMPARE(f.messenger().texts(), QStringList {"Do you want to exit the program?"});
        QCOMPARE(closed.count(), 1);
    }

    void toolsStartTheFirstProgramFound()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t);
        QStringList tried;
        f.window->setProgramStarter([&](const QString& p) {
            tried << p;
            return p == "kcalc" || p == "gedit";
        });
        f.window->action("mnu_calc")->trigger();
        QCOMPARE(tried, QStringList({"gnome-calculator", "kcalc"}));
        tried.clear();
        f.window->setProgramStarter([&](const QString& p) {
            tried << p;
            return false;
        });
        f.window->action("mnu_notepad")->trigger();
        QVERIFY(tried.size() > 3); // every candidate tried, failure ignored
        QVERIFY(f.messenger().messages().isEmpty());
        QCOMPARE(f.window->currentScreenKey(), keys::planner);
    }

    void helpOpensTheManualWhenItExists()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t);
        QStringList opened;
        f.window->setDocumentOpener([&](const QString& file) { opened << file; });
        f.window->action("mnu_help_halvern")->trigger();
        QVERIFY(opened.isEmpty()); // no manual in this folder: nothing shown, nothing said
        QVERIFY(f.messenger().messages().isEmpty());
    }

    void refreshReopensTheCurrentScreen()
    {
        const QString key = keys::setup;
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        f.window->action("mnu_setup")->trigger();
        QCOMPARE(f.window->currentScreenKey(), key);
        f.window->openedScreen(key)->setProperty("typedInto", true);
        // A refused entry leaves the key as it was.
        f.screen.ctx.globals().rightsString = "0000000";
        f.window->action("mnu_designations")->trigger();
        QCOMPARE(f.window->currentScreenKey(), key);
        f.window->action("mnu_refresh")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window->openedScreen(key));
        QVERIFY(!f.window->openedScreen(key)->property("typedInto").isValid());
        QCOMPARE(f.window->openedScreens().size(), 1);
    }

    // A screen opened by another screen (the planner opening Doctors & Staff) leaves
    // Refresh on the screen the user chose from the menu.
    void screensOpenedByScreensLeaveTheRefreshKey()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        f.window->action("mnu_treatments")->trigger();
        QCOMPARE(f.window->currentScreenKey(), keys::treatments);
        f.window->openScreen(keys::employees, QVariant::fromValue(EmployeeHandover {1}));
        QVERIFY(f.window->openedScreen(keys::employees));
        QCOMPARE(f.window->currentScreenKey(), keys::treatments);
    }

    void catalogueClosesTheScreensEachEntryNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("closes");
        QTest::addColumn<QStringList>("keeps");
        QTest::newRow("clinic data") << keys::setup << QStringList {keys::rights, keys::medicalRecords}
                                     << QStringList {keys::setup};
        QTest::newRow("treatments") << keys::treatments << QStringList {keys::insurancePrices}
                                    << QStringList {keys::treatments};
        QTest::newRow("access rights") << keys::rights << QStringList {keys::photoViewer, keys::planner}
                                       << QStringList {keys::rights, keys::invoices, keys::photos};
        QTest::newRow("designations") << keys::designations << QStringList {keys::planner, keys::employees}
                                      << QStringList {keys::medicalRecords};
        QTest::newRow("diseases") << keys::diseases << QStringList {} << mainScreenKeys();
    }
    void catalogueClosesTheScreensEachEntryNames()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, closes);
        QFETCH(QStringList, keeps);
        const ScreenEntry* entry = findScreen(key);
        QVERIFY(entry);
        for (const QString& k : closes)
            QVERIFY2(entry->closes.contains(k), qPrintable(k));
        for (const QString& k : keeps)
            QVERIFY2(!entry->closes.contains(k), qPrintable(k));
    }

    // The clinical screens close exactly the screens their own lists name.
    void clinicalScreensCloseExactlyTheirList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("closes");
        QTest::newRow("medical records") << keys::medicalRecords
                                         << QStringList {keys::setup, keys::treatments, keys::planner, keys::employees,
                                                keys::expenseCategories, keys::expenses, keys::patients, keys::invoices,
                                                keys::insurances};
        const QStringList photoList {keys::setup, keys::treatments, keys::employees, keys::insurances,
            keys::expenseCategories, keys::planner, keys::patients, keys::expenses, keys::medicalRecords,
            keys::insurancePrices, keys::rights};
        QTest::newRow("photo records") << keys::photos << photoList;
        QTest::newRow("photo viewer") << keys::photoViewer << photoList;
    }
    void clinicalScreensCloseExactlyTheirList()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, closes);
        const ScreenEntry* entry = findScreen(key);
        QVERIFY(entry);
        // Among the main screens every list names; screens added since may join.
        const QStringList named {keys::setup, keys::employees, keys::treatments, keys::insurances,
            keys::insurancePrices, keys::expenseCategories, keys::rights, keys::patients, keys::medicalRecords,
            keys::photos, keys::planner, keys::invoices, keys::expenses};
        QStringList actual;
        for (const QString& k : entry->closes) {
            if (named.contains(k))
                actual << k;
        }
        actual.sort();
        closes.sort();
        QCOMPARE(actual, closes);
    }

    // Fixed windows have a title and a close button only, and keep their size.
    void fixedScreensHaveNoMinimiseOrMaximise()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        f.window->action("mnu_insurances")->trigger();
        auto* window = qobject_cast<QMdiSubWindow*>(f.window->openedScreen(keys::insurances)->parentWidget());
        QVERIFY(window);
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(window->minimumSize(), window->maximumSize());
        f.window->action("mnu_designations")->trigger();
        auto* maximised = qobject_cast<QMdiSubWindow*>(f.window->openedScreen(keys::designations)->parentWidget());
        QVERIFY(maximised->isMaximized());
    }

    // The toolbar and the menu test the rights position the catalogue gives.
    void menuEntriesTestTheCataloguesRight()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1000000");
        for (const MenuDef& def : mainMenuTable()) {
            for (const MenuEntry& e : def.entries)
                QVERIFY2(e.kind != MenuEntry::Kind::Screen || e.right == 0, qPrintable(e.name));
        }
        f.window->action("mnu_treatments")->trigger();
        QVERIFY(f.window->openedScreen(keys::treatments));
        f.screen.ctx.globals().rightsString = "0111111";
        f.window->action("mnu_employees")->trigger();
        QCOMPARE(f.messenger().texts(), QStringList {notAuthorised});
        QVERIFY(!f.window->openedScreen(keys::employees));
    }

    // Silver around the clinic's picture in the middle of the frame.
    void frameShowsItsBackgroundPicture()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t);
        f.window->resize(900, 700);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The planner the load opened would cover the frame.
        f.window->closeScreens({keys::planner});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* area = test::child<QMdiArea>(f.window.get(), "mdiArea");
        const QImage image = area->viewport()->grab().toImage();
        const QColor silver(0xc0, 0xc0, 0xc0);
        QCOMPARE(image.pixelColor(2, 2), silver);
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), silver);
        int pictured = 0;
        for (int x = image.width() / 2 - 40; x <= image.width() / 2 + 40; x += 8) {
            if (image.pixelColor(x, image.height() / 2) != silver)
                ++pictured;
        }
        QVERIFY2(pictured > 5, "no picture in the middle of the frame");
    }

    // Every menu shortcut reaches its entry while a screen is open, from the
    // screen's window and from a text box in it (Ctrl+W among them, which the
    // sub-window's own menu would take).
    void menuShortcutsWorkWithAScreenOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shortcut");
        for (const MenuDef& def : mainMenuTable()) {
            for (const MenuEntry& e : def.entries) {
                if (!e.hidden && !e.shortcut.isEmpty())
                    QTest::newRow(qPrintable(e.name)) << e.name << e.shortcut;
            }
        }
    }
    void menuShortcutsWorkWithAScreenOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, shortcut);
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111111");
        f.window->setDocumentOpener([](const QString&) {});
        f.window->show();
        QApplication::setActiveWindow(f.window.get());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QAction* action = f.window->action(entry);
        if (!action->isEnabled())
            QSKIP("this build has no screen for this entry");
        for (const char* focus : {"", "desig_name"}) {
            f.window->openScreen(keys::designations);
            Screen* screen = f.window->openedScreen(keys::designations);
            QVERIFY(screen);
            QWidget* target = *focus ? test::child<QWidget>(screen, focus) : screen->parentWidget();
            target->setFocus();
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keySequence(target, QKeySequence(shortcut));
            QVERIFY2(triggered.count() == 1, qPrintable(shortcut + " from " + (*focus ? focus : "the screen")));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

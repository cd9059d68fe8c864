/*
 * Checks the main window as the user meets it: its title, the menu bar built from the menu table,
 * the rights string gating each entry by position, and the screens it opens into its MDI area.
 * MainWindowFixture builds a MainWindow over a ScreenFixture's context, a settings file in the
 * database's folder and a chosen rights string, then loads it; the tests drive it through its
 * actions, key presses and a scripted messenger whose queued answers stand in for the user's.
 * Rights live in the shared globals, so a test can change them between two triggers. Closed
 * screens are deleted later, so tests flush deferred deletes before checking what is still open.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "app/MainWindow.h"
#include "app/ScreenCatalog.h"
#include "core/Handovers.h"
#include "core/KeyFilters.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/Sql.h"
#include "ui/menus/MenuCaption.h"
#include "ui/widgets/RecordGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace halvern;

namespace {

// Some tests compare the refusal with this text directly; the others call notAuthorisedMessage().
const QString notAuthorised = QStringLiteral("You are not authorised to open this module");

// The main window of a run, on a fresh database, nobody logged in unless told.
struct MainWindowFixture {
    // The globals' window title is cleared and the rights set before the window is built, so
    // load() starts from them; the default rights string is empty, which refuses every gated
    // entry.
    explicit MainWindowFixture(
        const test::TestDatabase& db, const QString& rights = {}, const QString& name = "Al Noor")
        : screen(db)
        , settings(db.folder() + "/halvern.conf")
    {
        settings.setInstallationName(name);
        screen.ctx.globals().windowTitle.clear();
        screen.ctx.globals().rightsString = rights;
        // load() is called right after construction; the tests check both its effects and the
        // messages it raised.
        window = std::make_unique<MainWindow>(screen.ctx, &settings);
        window->load();
    }
    test::ScreenFixture screen;
    Settings settings;
    std::unique_ptr<MainWindow> window;
    ScriptedMessenger& messenger() { return screen.messenger; }
    // The window shown and active, so keys reach it as they reach the user's.
    bool activate()
    {
        // The window must be shown and made active before qWaitForWindowActive can succeed; it
        // returns false if activation does not happen in time.
        window->show();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }
};

// A caption as the menu shows it: "&" before the Alt letter is not shown, "&&" is one "&".
QString shown(const QString& caption)
{
    // For example "Doctors && Staff" becomes "Doctors & Staff" and "&Backup" becomes "Backup"; a
    // lone "&" at the very end is kept, since it has no character after it to stand for.
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

// The letter after a single "&", lower case; none for a caption without one.
QChar mnemonic(const QString& caption)
{
    // For example "E&xpenses" gives 'x'; in "A && B" the pair is skipped and no letter is found;
    // in "&&&F" the first two make one literal "&" and the third marks 'f'.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (caption.at(i + 1) != u'&')
                return caption.at(i + 1).toLower();
            ++i;
        }
    }
    return {};
}

// The window a screen sits in.
QMdiSubWindow* windowOf(QWidget* w)
{
    // Climbs the parent chain until a QMdiSubWindow is found; a widget outside any sub-window
    // gives null.
    while (w && !qobject_cast<QMdiSubWindow*>(w))
        w = w->parentWidget();
    return qobject_cast<QMdiSubWindow*>(w);
}

bool isEditingKey(const QKeySequence& keys)
{
    // Only the sequence's first key combination is tested, as a key press with its modifiers.
    const QKeyEvent event(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
    return isStandardEditingKey(&event);
}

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
        // After load the refresh key rests on the planner.
        QCOMPARE(f.window->currentScreenKey(), keys::planner);
        QVERIFY(f.screen.ctx.globals().clinicName.isEmpty());
        QVERIFY(f.messenger().messages().isEmpty());
    }

    void noInstallationNameKeepsPlainCaption()
    {
        test::TestDatabase t("sqlite");
        // A clinic name in the setup table fills the globals' clinic name, while the empty
        // installation name leaves the title plain.
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, {}, {});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Halvern Software"));
        QVERIFY(f.screen.ctx.globals().windowTitle.isEmpty());
        QCOMPARE(f.screen.ctx.globals().clinicName, QStringLiteral("Al Noor Clinic"));
    }

    void loadFailureIsReported()
    {
        test::TestDatabase t("sqlite");
        // Without the setup table load fails; the failure is reported once, as an information
        // message naming the table.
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
        QStringList titles;
        // Only visible top-level actions are counted, so hidden menus do not appear in the
        // expected list.
        for (QAction* a : f.window->menuBar()->actions()) {
            if (a->isVisible())
                titles << shown(a->text());
        }
        QCOMPARE(titles,
            QStringList({"System Task", "Masters", "Patients", "Appointments", "Invoices", "Expenses", "Reports",
                "Tools", "Help"}));
        QCOMPARE(f.window->action("mnu_setup")->shortcut(), QKeySequence("Ctrl+E"));
        QCOMPARE(f.window->action("mnu_patient")->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(f.window->action("mnu_refresh")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(shown(f.window->action("mnu_employees")->text()), QStringLiteral("Doctors & Staff"));
        QCOMPARE(f.window->action("mnu_backup")->property("rawCaption").toString(),
            QStringLiteral("{IMG:9}&Backup Database"));
        QCOMPARE(shown(f.window->action("mnu_backup")->text()), QStringLiteral("Backup Database"));
        QVERIFY(!f.window->action("mnu_backup")->icon().isNull());
        // Hidden entries can neither be seen nor reached by their shortcut.
        for (const char* hidden :
            {"mnu_log_out", "mnu_Disease_Classification", "mnu_keyboard_help", "mnu_showst_tips", "mnu_solitaire"}) {
            QAction* a = f.window->action(hidden);
            QVERIFY2(!a->isVisible() && !a->isEnabled() && a->shortcut().isEmpty(), hidden);
        }
        // Entries of screens this build does not have are disabled, the others enabled.
        QCOMPARE(f.window->action("mnu_designations")->isEnabled(), true);
        // The expense entry is enabled exactly when the screen catalogue has an expenses screen.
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
        // "1111110" grants every position but the seventh, and every Reports entry is refused;
        // "0000001" grants the seventh alone, and each entry opens the figures on its own tab.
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

    // A list taken out through its grid's Export... needs the right that prints that screen's
    // lists (the expenses list prints for whoever keeps the expenses); one that goes out is an
    // audit event naming the list and the rows written.
    void gridExportNeedsTheListsPrintRight_data()
    {
        QTest::addColumn<QString>("screenKey");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("allowed");
        // The rights strings set one position at a time: patients with the seventh, patients
        // without it, and the expenses position alone, which exports its list without the seventh.
        QTest::newRow("patients with the reports right") << keys::patients << "patient_datagrid"
                                                         << "0100001" << true;
        QTest::newRow("patients without it") << keys::patients << "patient_datagrid"
                                             << "0100000" << false;
        QTest::newRow("expenses, kept without the reports right") << keys::expenses << "exp_grid"
                                                                  << "0000010" << true;
    }
    void gridExportNeedsTheListsPrintRight()
    {
        QFETCH(QString, screenKey);
        QFETCH(QString, grid);
        QFETCH(QString, rights);
        QFETCH(bool, allowed);
        test::TestDatabase t("sqlite");
        // One paid expense dated today, so the expenses grid has a row to export.
        sql::exec(t.db(),
            "INSERT INTO EXPENSES (exp_details, exp_total, exp_date, exp_status) VALUES ('Rent', 1000000, ?, 1)",
            {QDate::currentDate()});
        MainWindowFixture f(t, rights);
        f.window->openScreen(screenKey);
        Screen* screen = f.window->openedScreen(screenKey);
        QVERIFY(screen);
        auto* list = screen->findChild<RecordGrid*>(grid);
        QVERIFY(list);
        // Counted beforehand, so a refused export can be shown to add no audit event.
        const qint64 eventsBefore = sql::scalar(t.db(), "SELECT COUNT(*) FROM audit_events").toLongLong();
        QTemporaryDir out;
        const QString file = out.filePath("list.csv");
        // The file dialog and the closing message, answered as the user would.
        bool asked = false;
        // exportInteractively runs modal dialogs that block the test, so a timer firing every 50
        // ms answers whichever modal widget is active: the file dialog first, then the closing
        // message box.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                // Typed into the name box: selectFile() leaves a box that has the focus alone.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(file);
                // QFileDialog declares accept() protected; calling it through QDialog's public
                // virtual still runs the file dialog's own accept.
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->accept();
            }
        });
        answer.start(50);
        list->exportInteractively();
        answer.stop();
        QCOMPARE(asked, allowed);
        QCOMPARE(QFile::exists(file), allowed);
        if (!allowed) {
            QCOMPARE(f.messenger().texts(), QStringList {notAuthorisedMessage()});
            QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM audit_events").toLongLong(), eventsBefore);
            return;
        }
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The CSV's line count minus its header, for example a header and one expense line give 1;
        // trimmed() drops the final line break so it adds no empty line.
        const qint64 rows = QString::fromUtf8(written.readAll()).trimmed().split(u'\n').size() - 1;
        QSqlQuery e
            = sql::exec(t.db(), "SELECT action, table_name, details FROM audit_events ORDER BY seq DESC LIMIT 1");
        QVERIFY(e.next());
        QCOMPARE(e.value(0).toString(), QStringLiteral("export"));
        // The audit event names the list as the screen's object name, a slash and the grid's
        // object name.
        QCOMPARE(e.value(1).toString(), screen->objectName() + u'/' + grid);
        QCOMPARE(e.value(2).toString(), QStringLiteral("{\"rows\": %1}").arg(rows));
    }

    void emptyRightsRefuseEveryGatedEntry()
    {
        test::TestDatabase t("sqlite");
        // A clinic that is set up: the load opens the planner, whatever the rights.
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t);
        // With the clinic set up, load has opened the planner, and that single screen must still
        // be the only one open after every refused entry.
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
                // Entries with no right, entries disabled for lack of a screen, and the
                // access-rights entry are skipped; access rights opens without accounts whatever
                // the rights, as a later test shows.
                if (right == 0 || !a->isEnabled() || e.key == actions::accessRights)
                    continue;
                f.messenger().clear();
                // Every remaining entry must give exactly one refusal, as information, titled with
                // the window's caption, and open nothing.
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
        // The designations entry is gated by the first position alone: "1000000" opens it,
        // "0111111" does not, and an empty string is refused.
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
        // The test is skipped when the catalogue has no access-rights screen.
        if (!findScreen(keys::rights))
            QSKIP("this build has no access-rights screen");
        test::TestDatabase t("sqlite");
        // With no rows in the rights table, access rights opens even with every position off.
        MainWindowFixture f(t, "0000000");
        f.window->action("setpass")->trigger();
        QVERIFY(f.window->openedScreen(keys::rights));
        QCOMPARE(f.window->currentScreenKey(), keys::rights);
        f.window->closeScreens({keys::rights});
        // Once one account exists, the same rights string is refused.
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
        // Closed screens are deleted later; flushing deferred deletes here makes the check below
        // see the screen gone.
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
        // close() returns false when closing is refused, and the window stays.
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
        // The closed signal must fire once, and only on the close that succeeds.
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
        // The starter reports whether a program started; candidates are tried in order until one
        // succeeds, so the calculator entry stops at the second, "kcalc".
        f.window->setProgramStarter([&](const QString& p) {
            tried << p;
            return p == "kcalc" || p == "gedit";
        });
        f.window->action("mnu_calc")->trigger();
        QCOMPARE(tried, QStringList({"gnome-calculator", "kcalc"}));
        tried.clear();
        // A starter that always fails: every candidate is tried, and the failure raises no
        // message.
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
        // The opener records files instead of showing them, so no document is opened during the
        // test.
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
        // A marker on this screen instance; the instance refresh opens in its place must not carry
        // it.
        f.window->openedScreen(key)->setProperty("typedInto", true);
        // A refused entry leaves the key as it was.
        f.screen.ctx.globals().rightsString = "0000000";
        f.window->action("mnu_designations")->trigger();
        QCOMPARE(f.window->currentScreenKey(), key);
        f.window->action("mnu_refresh")->trigger();
        // The refreshed screen replaces the old one, which is only deleted once deferred deletes
        // are flushed.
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
        // Opened directly with a handover, as another screen would open it, so the refresh key
        // stays on treatments.
        f.window->openScreen(keys::employees, QVariant::fromValue(EmployeeHandover {1}));
        QVERIFY(f.window->openedScreen(keys::employees));
        QCOMPARE(f.window->currentScreenKey(), keys::treatments);
    }

    void catalogueClosesTheScreensEachEntryNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("closes");
        QTest::addColumn<QStringList>("keeps");
        // Each row names screens an entry's closes list must contain and screens it must not;
        // diseases closes none of the main screens.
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
        // closes is filtered to the main screens named above before sorting, so catalogue keys
        // outside that list do not fail the comparison.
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
        QMdiSubWindow* window = windowOf(f.window->openedScreen(keys::insurances));
        QVERIFY(window);
        // A fixed window has neither minimise nor maximise button, keeps its close button, and has
        // equal minimum and maximum size.
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(window->minimumSize(), window->maximumSize());
        f.window->action("mnu_designations")->trigger();
        QMdiSubWindow* maximised = windowOf(f.window->openedScreen(keys::designations));
        // Designations opens maximised.
        QVERIFY(maximised->isMaximized());
    }

    // The toolbar and the menu test the rights position the catalogue gives.
    void menuEntriesTestTheCataloguesRight()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1000000");
        for (const MenuDef& def : mainMenuTable()) {
            // No Screen-kind entry in the menu table carries a right of its own, so every screen's
            // right comes from the catalogue.
            for (const MenuEntry& e : def.entries)
                QVERIFY2(e.kind != MenuEntry::Kind::Screen || e.right == 0, qPrintable(e.name));
        }
        f.window->action("mnu_treatments")->trigger();
        QVERIFY(f.window->openedScreen(keys::treatments));
        // Switching to "0111111" leaves the first position off: treatments was opened with it, and
        // employees is now refused.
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
        // The corners must be plain silver, (192, 192, 192).
        QCOMPARE(image.pixelColor(2, 2), silver);
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), silver);
        int pictured = 0;
        // Eleven points across the middle row, from 40 pixels left of centre to 40 right in steps
        // of 8; more than five must differ from silver.
        for (int x = image.width() / 2 - 40; x <= image.width() / 2 + 40; x += 8) {
            if (image.pixelColor(x, image.height() / 2) != silver)
                ++pictured;
        }
        QVERIFY2(pictured > 5, "no picture in the middle of the frame");
    }

    // Every menu shortcut reaches its entry while a screen is open, from the
    // screen's window and from a text box in it (Ctrl+W among them, which the
    // sub-window's own menu would take), except the standard editing keys, which
    // belong to the text box (Ctrl+A About, Ctrl+X Expense Category).
    void menuShortcutsWorkWithAScreenOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shortcut");
        // One row per visible entry that has a shortcut; hidden entries carry none.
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
        // An entry disabled because its screen is missing from this build is skipped.
        if (!action->isEnabled())
            QSKIP("this build has no screen for this entry");
        // Two passes: focus on the screen's sub-window, then on the "desig_name" text box; each
        // pass opens designations again and flushes deferred deletes at its end.
        for (const char* focus : {"", "desig_name"}) {
            f.window->openScreen(keys::designations);
            Screen* screen = f.window->openedScreen(keys::designations);
            QVERIFY(screen);
            QWidget* target = *focus ? test::child<QWidget>(screen, focus) : windowOf(screen);
            target->setFocus();
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keySequence(target, QKeySequence(shortcut));
            // From the text box a standard editing key must not trigger the entry, because the box
            // keeps it; every other case must trigger exactly once.
            const int expected = *focus && isEditingKey(QKeySequence(shortcut)) ? 0 : 1;
            QVERIFY2(triggered.count() == expected, qPrintable(shortcut + " from " + (*focus ? focus : "the screen")));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The standard editing keys belong to whichever kind of text box has the focus,
    // read-only ones too; the menu entries with the same keys stay where they are.
    void editingKeysBelongToTheTextBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("entry");
        // Six kinds of box times two keys: Ctrl+A is also About, and Ctrl+X also opens expense
        // categories.
        for (const char* box :
            {"line edit", "read-only line edit", "plain text", "spin box", "date box", "drop-down"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Ctrl+A").arg(box))) << box << "Ctrl+A"
                                                                             << "mnu_about";
            QTest::newRow(qPrintable(QStringLiteral("%1, Ctrl+X").arg(box))) << box << "Ctrl+X"
                                                                             << "mnu_exp_cats";
        }
    }
    void editingKeysBelongToTheTextBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, entry);
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111111");
        QVERIFY(f.activate());
        f.window->action("mnu_designations")->trigger();
        Screen* screen = f.window->openedScreen(keys::designations);
        QVERIFY(screen);
        // Boxes of every kind, inside the screen as a form holds them.
        QWidget* target = nullptr;
        // The spin, date and combo boxes edit through an inner QLineEdit, whose selection is read
        // below; the plain text editor has none.
        QLineEdit* line = nullptr; // where the box's text is edited
        if (box == "line edit" || box == "read-only line edit") {
            line = new QLineEdit(QStringLiteral("Dental"), screen);
            line->setReadOnly(box.startsWith("read-only"));
            target = line;
        } else if (box == "plain text") {
            target = new QPlainTextEdit(QStringLiteral("Dental"), screen);
        } else if (box == "spin box") {
            auto* spin = new QSpinBox(screen);
            spin->setRange(0, 999);
            spin->setValue(42);
            target = spin;
            line = spin->findChild<QLineEdit*>();
        } else if (box == "date box") {
            auto* date = new QDateEdit(QDate(2026, 3, 14), screen);
            target = date;
            line = date->findChild<QLineEdit*>();
        } else {
            auto* combo = new QComboBox(screen);
            combo->setEditable(true);
            combo->addItem(QStringLiteral("Dental"));
            target = combo;
            line = combo->lineEdit();
        }
        target->show();
        target->setFocus();
        // textBoxAt maps the focused widget, often an inner line edit, to the box that owns it,
        // which must be the target.
        QCOMPARE(QApplication::focusWidget() ? textBoxAt(QApplication::focusWidget()) : nullptr, target);
        QSignalSpy triggered(f.window->action(entry), &QAction::triggered);
        // Everything is selected first so Ctrl+X has text to cut.
        if (key == "Ctrl+X") // something to cut
            QTest::keySequence(target, QKeySequence(QKeySequence::SelectAll));
        QTest::keySequence(target, QKeySequence(key));
        // The entry with the same key must not fire, open a screen, raise a message or change the
        // open screen.
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(f.window->openedScreen(keys::expenseCategories), nullptr);
        QVERIFY(f.messenger().messages().isEmpty());
        QCOMPARE(f.window->openedScreen(keys::designations), screen);
        // And the box did what the key asks of it.
        const QString whole = textBoxText(target);
        auto* plain = qobject_cast<QPlainTextEdit*>(target);
        const QString selected = plain ? plain->textCursor().selectedText() : line->selectedText();
        if (key == "Ctrl+A") {
            QVERIFY(!whole.isEmpty());
            QCOMPARE(selected, whole);
        } else if (box == "line edit" || box == "plain text" || box == "drop-down") {
            QCOMPARE(whole, QString());
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Dental"));
        }
    }

    // Ctrl+F4 closes the active screen; Ctrl+W stays Access Rights.
    void ctrlF4ClosesTheActiveScreen()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        QVERIFY(f.activate());
        f.window->action("mnu_insurances")->trigger();
        Screen* screen = f.window->openedScreen(keys::insurances);
        QVERIFY(screen);
        QCOMPARE(f.window->action("mnu_close_screen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
        QCOMPARE(f.window->action("setpass")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        // A QPointer becomes null when the sub-window is deleted, which QTRY_VERIFY below waits
        // for.
        const QPointer<QMdiSubWindow> window = windowOf(screen);
        QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+F4")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::insurances));
        QTRY_VERIFY(!window);
        QVERIFY(f.window->openedScreens().isEmpty());
        QVERIFY(f.messenger().messages().isEmpty());
    }

    // Every way a screen closes asks first while it holds typed, unsaved input;
    // "No" keeps the screen and what was typed, and nothing else happens.
    void closingAScreenWithTypedInputAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        // Five ways of closing, each answered yes and no.
        for (const char* how : {"close button", "Ctrl+F4", "another screen", "Refresh", "main window"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Yes").arg(how))) << how << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, No").arg(how))) << how << false;
        }
    }
    void closingAScreenWithTypedInputAsks()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        QVERIFY(f.activate());
        f.window->action("mnu_insurances")->trigger();
        Screen* screen = f.window->openedScreen(keys::insurances);
        QVERIFY(screen);
        auto* name = test::child<QLineEdit>(screen, "ins_name");
        // The name box may stay disabled until Add is clicked; typing needs it enabled and
        // writable.
        if (!name->isEnabled())
            test::child<QPushButton>(screen, "cmd_add")->click();
        QVERIFY(name->isEnabled() && !name->isReadOnly());
        name->setFocus();
        QTest::keyClicks(name, "Gulf Care");
        QVERIFY(screen->hasUnsavedInput());
        f.messenger().clear();

        // The question names the screen by its window title.
        const QString question
            = QStringLiteral("%1 holds input that has not been saved.\nClose it and lose that input?")
                  .arg(screen->windowTitle());
        QStringList asked {question};
        if (how == "close button") {
            f.messenger().answer({answer});
            windowOf(screen)->close();
        } else if (how == "Ctrl+F4") {
            f.messenger().answer({answer});
            QTest::keySequence(name, QKeySequence(QStringLiteral("Ctrl+F4")));
        } else if (how == "another screen") {
            f.messenger().answer({answer});
            f.window->action("mnu_treatments")->trigger();
        } else if (how == "Refresh") {
            f.messenger().answer({answer});
            // F5 pressed in the text box still reaches Refresh.
            QTest::keyClick(name, Qt::Key_F5);
        } else {
            // No backup, Yes to leaving, then the screen's own question.
            f.messenger().answer({false, true, answer});
            f.window->close();
            asked = QStringList {
                "Do you want to BACKUP you database now???", "Do you want to exit the program?", question};
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.messenger().texts(), asked);
        QCOMPARE(f.messenger().last()->title, QStringLiteral("Halvern Software - Al Noor"));
        // Yes: refresh reopens a new, empty insurances screen, the other ways leave it closed;
        // treatments opens only on the other-screen path and the main window hides only when it is
        // the one closing.
        if (answer) {
            if (how == "Refresh") {
                QVERIFY(f.window->openedScreen(keys::insurances));
                QVERIFY(f.window->openedScreen(keys::insurances) != screen);
                QCOMPARE(
                    test::child<QLineEdit>(f.window->openedScreen(keys::insurances), "ins_name")->text(), QString());
            } else {
                QVERIFY(!f.window->openedScreen(keys::insurances));
            }
            QCOMPARE(f.window->openedScreen(keys::treatments) != nullptr, how == "another screen");
            QCOMPARE(f.window->isVisible(), how != "main window");
        } else {
            // No: the same screen stays open with its typed text, and no other screen opens.
            QCOMPARE(f.window->openedScreen(keys::insurances), screen);
            QCOMPARE(name->text(), QStringLiteral("Gulf Care"));
            QVERIFY(!f.window->openedScreen(keys::treatments));
            QVERIFY(f.window->isVisible());
            // Refresh stays with the screen that stayed.
            QCOMPARE(f.window->currentScreenKey(), keys::insurances);
        }
    }

    // A screen that closes itself (its Close button) takes its window with it.
    void aScreenClosingItselfTakesItsWindow()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        // The backup entry opens a screen with its own Close button.
        f.window->action("mnu_backup")->trigger();
        Screen* backup = f.window->openedScreen(keys::backup);
        QVERIFY(backup);
        // The sub-window count is taken before the button is clicked, so the check below can prove
        // one window went.
        const int windows = test::child<QMdiArea>(f.window.get(), "mdiArea")->subWindowList().size();
        const QPointer<QMdiSubWindow> window = windowOf(backup);
        test::child<QPushButton>(backup, "cmd_close")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::backup));
        QCOMPARE(test::child<QMdiArea>(f.window.get(), "mdiArea")->subWindowList().size(), windows - 1);
        QTRY_VERIFY(!window); // gone, not hidden
    }

    // A screen with nothing typed closes without a question, whichever way.
    void closingWithoutTypedInputAsksNothing()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        QVERIFY(f.activate());
        f.window->action("mnu_insurances")->trigger();
        // Insurances had nothing typed, so opening treatments closes it without asking.
        f.window->action("mnu_treatments")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::insurances));
        f.window->action("mnu_refresh")->trigger();
        // Refresh and then Close Screen with nothing typed both pass without a question and leave
        // no screen open.
        f.window->action("mnu_close_screen")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window->openedScreens().isEmpty());
        QVERIFY(f.messenger().messages().isEmpty());
    }

    // F10 opens the menu bar at its first menu; Alt and a menu's letter open that
    // menu, and the letter of an entry chooses it.
    void keysOpenTheMenus()
    {
        test::TestDatabase t("sqlite");
        MainWindowFixture f(t, "1111111");
        QVERIFY(f.activate());
        QMenuBar* bar = f.window->menuBar();
        QTest::keyClick(f.window.get(), Qt::Key_F10);
        QVERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->menu()->objectName(), QStringLiteral("mnu_sys_task"));
        QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
        // One Escape closes the open drop-down and a second leaves the menu bar.
        QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_VERIFY(!bar->activeAction() || !bar->activeAction()->menu()->isVisible());

        // Alt+M opens the Masters menu, whose object name is mnu_admin; C then chooses its clinic
        // data entry.
        QTest::keyClick(f.window.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(bar->activeAction() && bar->activeAction()->menu()->isVisible());
        QMenu* masters = bar->activeAction()->menu();
        QCOMPARE(masters->objectName(), QStringLiteral("mnu_admin"));
        QSignalSpy clinicData(f.window->action("mnu_setup"), &QAction::triggered);
        QTest::keyClick(masters, Qt::Key_C);
        QTRY_COMPARE(clinicData.count(), 1);
        QVERIFY(f.window->openedScreen(keys::setup));
    }

    // Each menu title and each entry of a drop-down has its own letter, and the
    // menu skin's instructions ({IMG:n}, {SIDEBAR:...}) still read as before.
    void mnemonicsAreUniqueAndCaptionsStillParse()
    {
        QSet<QChar> titles;
        for (const MenuDef& def : mainMenuTable()) {
            const QChar title = mnemonic(def.caption);
            QVERIFY2(!title.isNull(), qPrintable(def.name));
            // Top-level letters must differ, though a hidden menu may repeat one.
            QVERIFY2(!titles.contains(title) || def.hidden, qPrintable(def.name));
            titles.insert(title);
            QSet<QChar> letters;
            for (const MenuEntry& e : def.entries) {
                const MenuCaption parsed = MenuCaption::parse(e.caption);
                // Sidebars and separators are checked for their kind and then skipped, so they
                // take no letter.
                if (e.kind == MenuEntry::Kind::SideBar) {
                    QVERIFY(parsed.isSideBar());
                    QCOMPARE(parsed.sideBar().caption.size() > 0, true);
                    continue;
                }
                if (e.kind == MenuEntry::Kind::Separator) {
                    QVERIFY(parsed.isSeparator());
                    continue;
                }
                QCOMPARE(parsed.kind(), MenuCaption::Kind::Item);
                // A caption's letter must not be parsed as a shortcut.
                QVERIFY2(parsed.shortcut().isEmpty(), qPrintable(e.name)); // no letter read as a key
                // The icon number is the digits between "{IMG:" and the first "}", for example 9
                // in "{IMG:9}&Backup Database"; a caption without the prefix expects 0.
                const int icon = e.caption.startsWith("{IMG:") ? e.caption.mid(5).section(u'}', 0, 0).toInt() : 0;
                QCOMPARE(parsed.icon(), icon);
                QVERIFY2(!parsed.text().contains(u'{'), qPrintable(e.name));
                // Hidden entries keep their parsed form but need no letter of their own.
                if (e.hidden)
                    continue;
                const QChar letter = mnemonic(parsed.text());
                QVERIFY2(!letter.isNull(), qPrintable(e.name));
                QVERIFY2(!letters.contains(letter), qPrintable(e.name));
                letters.insert(letter);
            }
        }
    }

    // Yearly Figures closes the main screens when it opens and is closed by each
    // of them; a maximised screen leaves the next one as its entry has it.
    void yearlyFiguresCloseLikeAMainScreen()
    {
        const ScreenEntry* figures = findScreen(keys::yearlyFigures);
        QVERIFY(figures);
        for (const QString& key : mainScreenKeys()) {
            // Closing runs both ways: figures closes every main screen, and every main screen
            // closes figures.
            QVERIFY2(figures->closes.contains(key), qPrintable(key));
            const ScreenEntry* entry = findScreen(key);
            QVERIFY2(entry && entry->closes.contains(keys::yearlyFigures), qPrintable(key));
        }
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111111");
        f.window->resize(1366, 768);
        QVERIFY(f.activate());
        // The planner entry opens the yearly figures, and the planner itself must be closed.
        f.window->action("mnu_planner")->trigger();
        QVERIFY(f.window->openedScreen(keys::yearlyFigures));
        QVERIFY(!f.window->openedScreen(keys::planner));
        f.window->action("mnu_insurances")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::yearlyFigures));
        QMdiSubWindow* window = windowOf(f.window->openedScreen(keys::insurances));
        QVERIFY(window);
        // Insurances opens as its own entry has it, not maximised like the figures it replaced,
        // and keeps its title bar.
        QVERIFY(!window->isMaximized());
        QVERIFY(window->windowFlags() & Qt::WindowTitleHint);
    }

    // The photo viewer (maximised) closing back to the photo records leaves
    // those as their entry has them: a window of their own with a title bar.
    void closingAMaximisedScreenLeavesTheOtherAsItWas()
    {
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111111");
        f.window->resize(1366, 768);
        QVERIFY(f.activate());
        f.window->action("PPhoto")->trigger();
        QMdiSubWindow* entry = windowOf(f.window->openedScreen(keys::photos));
        QVERIFY(entry && !entry->isMaximized());
        f.window->openScreen(keys::photoViewer);
        QMdiSubWindow* viewer = windowOf(f.window->openedScreen(keys::photoViewer));
        // The viewer opens maximised while the photo records stay open underneath.
        QVERIFY(viewer && viewer->isMaximized());
        QCOMPARE(f.window->openedScreen(keys::photos) != nullptr, true);
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->openedScreen(keys::photoViewer));
        // After the viewer closes, the same photo-records window remains, still not maximised and
        // with its title bar.
        QCOMPARE(windowOf(f.window->openedScreen(keys::photos)), entry);
        QVERIFY(!entry->isMaximized());
        QVERIFY(entry->windowFlags() & Qt::WindowTitleHint);
    }

    void windowStatesDoNotLeak_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("firstStays");
        // In each row the first screen stays or goes by whether the next one's catalogue entry
        // closes it.
        QTest::newRow("diseases, then insurances") << "mnu_diseases"
                                                   << "mnu_insurances" << true;
        QTest::newRow("planner, then clinic data") << "mnu_appointments"
                                                   << "mnu_setup" << false;
        QTest::newRow("yearly figures, then invoices") << "mnu_planner"
                                                       << "mnu_invoices" << false;
        QTest::newRow("designations, then diseases") << "mnu_designations"
                                                     << "mnu_diseases" << true;
    }
    void windowStatesDoNotLeak()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(bool, firstStays);
        test::TestDatabase t("sqlite");
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        MainWindowFixture f(t, "1111111");
        f.window->resize(1366, 768);
        QVERIFY(f.activate());
        // Every main screen is closed first, so the first entry's screen is the only one open.
        f.window->closeScreens(mainScreenKeys());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.window->action(first)->trigger();
        QCOMPARE(f.window->openedScreens().size(), 1);
        Screen* before = f.window->openedScreens().first();
        f.window->action(next)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.window->openedScreens().contains(before), firstStays);
        for (Screen* s : f.window->openedScreens()) {
            const ScreenEntry* entry = findScreen(s->screenKey());
            QMdiSubWindow* w = windowOf(s);
            QVERIFY(entry && w);
            // Each screen left open must be maximised exactly when its catalogue entry says
            // Maximised.
            QVERIFY2(w->isMaximized() == (entry->window == ScreenWindow::Maximised), qPrintable(s->screenKey()));
            if (!w->isMaximized())
                QVERIFY2(w->windowFlags() & Qt::WindowTitleHint || !(w->windowFlags() & Qt::CustomizeWindowHint),
                    qPrintable(s->screenKey()));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

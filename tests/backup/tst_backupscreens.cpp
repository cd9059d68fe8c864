/*
 * Tests the backup screen, the restore screen, the folder chooser and the main window's entries
 * for them by driving real widgets that are looked up by object name. Each test builds a
 * TestDatabase and a Fixture. The Fixture gives the screen an AppContext with its own data folder,
 * a ScriptedMessenger that records messages instead of showing them, and a navigator that counts
 * reloads. Screens are opened on the heap through openScreen, and gone checks that they closed
 * themselves by flushing deferred deletes first. Backup and restore runs finish after the click
 * returns, so tests wait on a spy of the finished signal and then compare messages, the phase
 * texts recorded at each progress value, and the database dumped before and after.
 */
#include "BackupFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "app/MainWindow.h"
#include "backup/BackupFileCodec.h"
#include "backup/BackupScreen.h"
#include "backup/DatabaseBackup.h"
#include "backup/FolderPickerDialog.h"
#include "backup/RestoreScreen.h"

#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace halvern;
using namespace halvern::test;

namespace {

// Title that the screens' result messages carry; Fixture puts it into the globals so the tests can
// compare message titles against it.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// Adds a count of reloadScreens calls to what RecordingNavigator records, so restore tests can
// check how often the open screens were told to reload.
class ReloadingNavigator : public RecordingNavigator {
public:
    void reloadScreens() override { ++reloads; }
    int reloads = 0;
};

// A screen's surroundings with a data folder of its own, next to the test database.
struct Fixture {
    // Members are built in declaration order, so folder and messenger exist before ctx is built
    // from them; moving ctx above them would hand it unbuilt members.
    explicit Fixture(const TestDatabase& t)
        : folder(t.folder() + "/home")
        , ctx(t.db(), messenger, folder)
    {
        // Both the database folder and the backups folder exist from the start; tests that need a
        // missing path use names the fixture never creates, such as "unplugged stick".
        QDir().mkpath(folder.databaseFolder());
        QDir().mkpath(backups());
        ctx.globals().windowTitle = title;
        // Every right granted; mainWindowOpensTheScreens replaces this with zeros to show the
        // Tools entries need none.
        ctx.globals().rightsString = QStringLiteral("1111111");
        // The context gets the fixture's own navigator by address, so reload requests from screens
        // land in navigator.reloads.
        ctx.setNavigator(&navigator);
    }
    // Backup target under the data folder root; made in the constructor and refilled by
    // makeBackup.
    QString backups() const { return folder.root() + "/backups"; }
    DataFolder folder;
    ScriptedMessenger messenger;
    ReloadingNavigator navigator;
    AppContext ctx;
};

// Screens delete themselves on closing: they live on the heap, watched.
template <class S> QPointer<S> openScreen(Fixture& f)
{
    // The screen is created with new and never deleted here, because it frees itself on closing
    // and the QPointer is how tests notice that. A failed activation only warns, although the
    // Escape tests depend on keyboard focus.
    auto* s = new S(f.ctx);
    s->show();
    s->activateWindow();
    if (!QTest::qWaitForWindowActive(s))
        qWarning("the screen did not become the active window");
    return QPointer<S>(s);
}

template <class S> bool gone(const QPointer<S>& w)
{
    // deleteLater only takes effect when posted events run; flushing them here turns "scheduled
    // for deletion" into a null QPointer at once, without an event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

// Every text Label3 showed and every value the bar took, in order.
struct ProgressWatch {
    // Each valueChanged appends the value and the label text at that moment as a pair, so
    // texts.at(values.indexOf(100)) gives the phase shown when the bar reached 100. The connection
    // has no context object and lasts as long as the bar; in these tests the bar is deleted before
    // the watch leaves scope.
    ProgressWatch(QLabel* label, QProgressBar* bar)
    {
        QObject::connect(bar, &QProgressBar::valueChanged, [this, label](int v) {
            values << v;
            texts << label->text();
        });
    }
    QList<int> values;
    QStringList texts;
};

// A backup of the test database in `dir`, made without a screen.
void makeBackup(const TestDatabase& t, const Fixture& f)
{
    // Runs the same codec the screens use, synchronously and without widgets, into f.backups();
    // later tests open the result as clinic_backup.bk.
    DatabaseBackup job(DatabaseUrl::parse(t.url(), {}), f.folder);
    // QVERIFY returns only from this void helper, so a failed backup does not by itself stop the
    // test that called it.
    QVERIFY(job.backup(f.backups()).ok);
}

// Exact text match, first hit wins; returns -1 when no item matches, which clickFile turns into a
// failure naming the file.
int listRow(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text)
            return i;
    }
    return -1;
}

// Clicks the centre of the item's visual rect in the viewport, so the screen's own click handling
// runs as it would for a user, rather than the row being set directly.
void clickFile(RestoreScreen& s, const QString& name)
{
    const int row = listRow(test::child<QListWidget>(&s, "File1"), name);
    // As in makeBackup, this failure returns from the helper only.
    QVERIFY2(row >= 0, qPrintable(name));
    QListWidget* l = test::child<QListWidget>(&s, "File1");
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

} // namespace

// QTest runs each private slot as a test case; a slot ending in _data feeds its rows, here from
// addEngineRows, to the slot of the same name without the suffix.
class TestBackupScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the screen's title, key, object name, texts and starting state. The progress label
    // and bar start hidden, and the bar's maximum of 100 is the value later tests expect the bar
    // to reach.
    void backupScreenOpensAsDescribed()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<BackupScreen>(f);
        QCOMPARE(s->windowTitle(), QStringLiteral("Back up Database ..."));
        QCOMPARE(s->screenKey(), QStringLiteral("backup"));
        QCOMPARE(s->objectName(), QStringLiteral("FRM_BACK_UP"));
        QCOMPARE(test::child<QLabel>(s, "Label2")->text(), QStringLiteral("Select Path and Click on Create Backup."));
        QCOMPARE(s->findChild<QLabel*>("Label1(1)")->text(), QStringLiteral("Select Path Where to Store Backup"));
        QVERIFY(test::child<QLineEdit>(s, "Text2")->isReadOnly());
        QVERIFY(test::child<QLineEdit>(s, "Text2")->text().isEmpty());
        QCOMPARE(test::child<QPushButton>(s, "Command1")->text(), QStringLiteral("..."));
        QCOMPARE(test::child<QPushButton>(s, "but_gen_rpt")->text(), QStringLiteral("Create Backup"));
        QCOMPARE(test::child<QPushButton>(s, "cmd_close")->text(), QStringLiteral("Close"));
        QVERIFY(test::child<QLabel>(s, "Label3")->isHidden());
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isHidden());
        QCOMPARE(test::child<QProgressBar>(s, "ProgressBar1")->maximum(), 100);
        // Presence check by name for every control the other tests look up.
        for (const char* name : {"Label2", "Text2", "Command1", "ProgressBar1", "Label3", "but_gen_rpt", "cmd_close"})
            QVERIFY2(s->findChild<QWidget*>(name), name);
        s->close();
    }

    // With Text2 still empty, Create Backup shows only an information message and starts nothing.
    void backupWithoutAFolderAsksForOne()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<BackupScreen>(f);
        test::child<QPushButton>(s, "but_gen_rpt")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Select Backup File Path and then Click Create Backup Button..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Select Backup Path ..."));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QVERIFY(test::child<QLabel>(s, "Label3")->isHidden());
        QVERIFY(!s->isRunning());
        // Because gone flushes deferred deletes first, a screen that had scheduled its own closing
        // would fail here.
        QVERIFY(!gone(s));
        s->close();
    }

    // The screen's backup on both engines: the bar moves with the codec, the success message
    // shows, the screen closes, and the file restores to the data of that moment.
    void backupFromTheScreenRestores_data() { addEngineRows(); }
    void backupFromTheScreenRestores()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        // The sample is dumped before the backup; that dump is what the restore at the end must
        // bring back after changeSample.
        fillSample(t.db());
        const ClinicDump rows = dumpClinic(t.db());
        auto s = openScreen<BackupScreen>(f);
        // The chooser is replaced by a lambda returning the backups folder, so Command1 fills
        // Text2 without showing the dialog.
        s->setFolderChooser([&] { return f.backups(); });
        test::child<QPushButton>(s, "Command1")->click();
        QCOMPARE(test::child<QLineEdit>(s, "Text2")->text(), f.backups());

        ProgressWatch watch(test::child<QLabel>(s, "Label3"), test::child<QProgressBar>(s, "ProgressBar1"));
        QSignalSpy done(s.data(), &BackupScreen::backupFinished);
        QString lastPhase;
        // Runs on the same signal as the spy and reads Label3 at the moment of emission, capturing
        // the last phase text before the screen resets or closes.
        connect(s.data(), &BackupScreen::backupFinished, this,
            [&] { lastPhase = test::child<QLabel>(s, "Label3")->text(); });
        test::child<QPushButton>(s, "but_gen_rpt")->click();
        // isRunning is true right after the click, so the work carries on after the click handler
        // has returned.
        QVERIFY(s->isRunning());
        QVERIFY(test::child<QLabel>(s, "Label3")->isVisible());
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isVisible());
        QVERIFY(!test::child<QPushButton>(s, "but_gen_rpt")->isEnabled());
        // Escape and Close while the backup runs leave the screen to finish its work.
        test::child<QLineEdit>(s, "Text2")->setFocus();
        QTest::keyClick(test::child<QLineEdit>(s, "Text2"), Qt::Key_Escape);
        test::child<QPushButton>(s, "cmd_close")->click();
        QVERIFY(!gone(s));
        // wait returns false if the signal fired before waiting began; the isEmpty check accepts
        // that case.
        QVERIFY(done.wait(30000) || !done.isEmpty());
        QCOMPARE(done.first().at(0).toBool(), true);

        QCOMPARE(f.messenger.texts(),
            QStringList {"Your database is now Backed up and saved.\r\nRemember to Back your database everyday"});
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QVERIFY(watch.values.contains(100));
        QVERIFY(watch.texts.contains("Compressing Database"));
        // The bar reached 100 with "Compressing Database" shown, which then gave way.
        QCOMPARE(watch.texts.at(watch.values.indexOf(100)), QStringLiteral("Compressing Database"));
        QCOMPARE(lastPhase, QStringLiteral("Saving Compressed File ..."));
        // The bar's last value is 0, so it is reset after the run ends.
        QCOMPARE(watch.values.last(), 0);
        // After the success message the screen closes itself, although Close and Escape during the
        // run did not close it.
        QVERIFY(gone(s));

        // Changing the data and then restoring with the codec directly shows that the file holds
        // the snapshot taken before the changes.
        changeSample(t.db());
        DatabaseBackup job(DatabaseUrl::parse(t.url(), {}), f.folder);
        const DatabaseBackup::Outcome o = job.restore(f.backups() + "/clinic_backup.bk");
        QVERIFY2(o.ok, qPrintable(o.description));
        QCOMPARE(dumpClinic(t.db()), rows);
    }

    // A second start while one runs is refused: one backup, one message.
    void secondStartIsRefused()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<BackupScreen>(f);
        // Sets the path directly, bypassing the chooser, so Create Backup starts at once.
        test::child<QLineEdit>(s, "Text2")->setText(f.backups());
        QSignalSpy done(s.data(), &BackupScreen::backupFinished);
        test::child<QPushButton>(s, "but_gen_rpt")->click();
        QVERIFY(s->isRunning());
        // The handler itself refuses too, not only the disabled button.
        QMetaObject::invokeMethod(test::child<QPushButton>(s, "but_gen_rpt"), "clicked", Q_ARG(bool, false));
        // The folder button is also pressed during the run; it must start nothing either.
        test::child<QPushButton>(s, "Command1")->click();
        QVERIFY(done.wait(30000) || !done.isEmpty());
        // Gives a stray second finish time to arrive before the signals and messages are counted.
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        // The single message is the result of the one backup that ran.
        QCOMPARE(f.messenger.messages().size(), 1);
    }

    // A failed backup shows the codec's message with the exclamation icon; the screen closes as
    // after a success.
    void failedBackupShowsTheError()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<BackupScreen>(f);
        // A folder under the root that the fixture never creates, so the codec fails on the path.
        test::child<QLineEdit>(s, "Text2")->setText(f.folder.root() + "/unplugged stick");
        QSignalSpy done(s.data(), &BackupScreen::backupFinished);
        test::child<QPushButton>(s, "but_gen_rpt")->click();
        QVERIFY(done.wait(30000) || !done.isEmpty());
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(f.messenger.messages().size(), 1);
        // Only the start of the message is compared; the part after the opening parenthesis is not
        // checked.
        QVERIFY2(f.messenger.lastText().startsWith("76\r\nPath not found ("), qPrintable(f.messenger.lastText()));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QVERIFY(gone(s));
    }

    void escapeAndCloseCloseTheBackupScreen()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<BackupScreen>(f);
        // Focus goes to Text2 first so that the Escape key press reaches the screen through a
        // child widget.
        test::child<QLineEdit>(s, "Text2")->setFocus();
        QTest::keyClick(test::child<QLineEdit>(s, "Text2"), Qt::Key_Escape);
        QVERIFY(gone(s));
        auto s2 = openScreen<BackupScreen>(f);
        test::child<QPushButton>(s2, "cmd_close")->click();
        QVERIFY(gone(s2));
    }

    // The chooser starts at the program's data folder, follows the tree, falls back to the root
    // when a drive cannot be read, and only Ok closes it.
    void folderChooser()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        // Kept on the stack rather than opened with openScreen, since the test reads selectedPath
        // and result after Ok has hidden it.
        FolderPickerDialog chooser(f.ctx);
        chooser.show();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Select Path ..."));
        // No close button in the title bar, in line with Escape not closing the dialog below.
        QVERIFY(!(chooser.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(chooser.findChild<QLabel*>("Label1(0)")->text(), QStringLiteral("Current Selected Path ..."));
        QCOMPARE(test::child<QPushButton>(&chooser, "cmdok")->text(), QStringLiteral("&Ok"));
        // Starts at the data folder root, with the drive list showing "/".
        QCOMPARE(chooser.selectedPath(), f.folder.root());
        QCOMPARE(test::child<QComboBox>(&chooser, "Drive1")->currentData().toString(), QStringLiteral("/"));

        // A click in the tree makes that folder the chosen one.
        auto* model = qobject_cast<QFileSystemModel*>(test::child<QTreeView>(&chooser, "Dir1")->model());
        // The index comes from the dialog's own file model; it is valid only because the fixture
        // created the backups folder.
        const QModelIndex backups = model->index(f.backups());
        QVERIFY(backups.isValid());
        test::child<QTreeView>(&chooser, "Dir1")->setCurrentIndex(backups);
        QCOMPARE(chooser.selectedPath(), f.backups());

        // A drive that cannot be read: the message, then the file system's root.
        test::child<QComboBox>(&chooser, "Drive1")->addItem("/media/no medium", "/media/no medium");
        test::child<QComboBox>(&chooser, "Drive1")
            ->setCurrentIndex(test::child<QComboBox>(&chooser, "Drive1")->count() - 1);
        QCOMPARE(f.messenger.texts(), QStringList {"Drive Can not be Accessed ..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Drive not Accessed ..."));
        QCOMPARE(test::child<QComboBox>(&chooser, "Drive1")->currentData().toString(), QStringLiteral("/"));
        // The chooser falls back to "/", while the restore screen falls back to the program's data
        // folder.
        QCOMPARE(chooser.selectedPath(), QStringLiteral("/"));

        // Escape does not close it; Ok does.
        QTest::keyClick(&chooser, Qt::Key_Escape);
        QVERIFY(chooser.isVisible());
        // Sets the path from code after Escape; Ok then accepts the dialog with that path.
        chooser.chooseFolder(f.backups());
        test::child<QPushButton>(&chooser, "cmdok")->click();
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.selectedPath(), f.backups());
    }

    void restoreScreenOpensAsDescribed()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        // One backup file and one other file in the root; only the .bk file should be listed.
        writeBytes(f.folder.root() + "/monday.bk", "x");
        writeBytes(f.folder.root() + "/notes.txt", "x");
        auto s = openScreen<RestoreScreen>(f);
        QCOMPARE(s->windowTitle(), QStringLiteral("Restore Database ...."));
        QCOMPARE(s->screenKey(), QStringLiteral("restore"));
        QCOMPARE(s->objectName(), QStringLiteral("FRM_RESTORE"));
        QCOMPARE(s->findChild<QLabel*>("Label1(2)")->text(),
            QStringLiteral("Select Backed Up File and Click on  Restore Button"));
        QCOMPARE(s->findChild<QLabel*>("Label1(0)")->text(), QStringLiteral("Selected Back Up File Path"));
        // The chosen-file label starts empty, which is what makes Restore ask for a file.
        QVERIFY(s->findChild<QLabel*>("Label1(1)")->text().isEmpty());
        QCOMPARE(test::child<QPushButton>(s, "CMD_RESTORE")->text(), QStringLiteral("Restore It !"));
        QVERIFY(test::child<QLabel>(s, "Label3")->isHidden());
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isHidden());
        for (const char* name : {"Drive1", "Dir1", "File1", "Label3", "ProgressBar1", "CMD_RESTORE"})
            QVERIFY2(s->findChild<QWidget*>(name), name);
        // It starts in the program's data folder, listing only backup files.
        QCOMPARE(s->currentFolder(), f.folder.root());
        QCOMPARE(test::child<QComboBox>(s, "Drive1")->currentData().toString(), QStringLiteral("/"));
        QCOMPARE(test::child<QListWidget>(s, "File1")->count(), 1);
        QCOMPARE(test::child<QListWidget>(s, "File1")->item(0)->text(), QStringLiteral("monday.bk"));
        s->close();
    }

    // Choosing a file names it; changing the folder or the drive forgets it, so Restore asks again.
    void restoreScreenChoosesFiles()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        // Lower- and upper-case .bk both match, while a name that only contains ".bk" before
        // another extension does not, giving a count of 2.
        writeBytes(f.backups() + "/clinic_backup.bk", "x");
        writeBytes(f.backups() + "/OLD.BK", "x");
        writeBytes(f.backups() + "/clinic_backup.bk.txt", "x");
        auto s = openScreen<RestoreScreen>(f);
        auto* model = qobject_cast<QFileSystemModel*>(test::child<QTreeView>(s, "Dir1")->model());
        test::child<QTreeView>(s, "Dir1")->setCurrentIndex(model->index(f.backups()));
        QCOMPARE(s->currentFolder(), f.backups());
        QCOMPARE(test::child<QListWidget>(s, "File1")->count(), 2);
        QVERIFY(listRow(test::child<QListWidget>(s, "File1"), "OLD.BK") >= 0);
        clickFile(*s, "clinic_backup.bk");
        QCOMPARE(test::child<QLabel>(s, "Label1(1)")->text(), f.backups() + "/clinic_backup.bk");

        // The root holds no backup files in this test, so the list empties and the chosen file is
        // forgotten.
        test::child<QTreeView>(s, "Dir1")->setCurrentIndex(model->index(f.folder.root()));
        QVERIFY(test::child<QLabel>(s, "Label1(1)")->text().isEmpty());
        QCOMPARE(test::child<QListWidget>(s, "File1")->count(), 0);
        // Restore with no file chosen only shows a message; the bar stays hidden.
        test::child<QPushButton>(s, "CMD_RESTORE")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Select Backup File Path and then Click Restore Button..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Select Path ..."));
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isHidden());

        // Goes back to the backups folder from code to choose a file again.
        s->chooseFolder(f.backups());
        clickFile(*s, "OLD.BK");
        QVERIFY(!test::child<QLabel>(s, "Label1(1)")->text().isEmpty());
        // Looked up before the extra entry is added, to show the root entry is present.
        const int root = test::child<QComboBox>(s, "Drive1")->findData("/");
        // The entry's text and data differ; currentFolder follows the data, "/tmp", not the text.
        test::child<QComboBox>(s, "Drive1")->addItem("/tmp-elsewhere", "/tmp");
        test::child<QComboBox>(s, "Drive1")->setCurrentIndex(test::child<QComboBox>(s, "Drive1")->count() - 1);
        QVERIFY(test::child<QLabel>(s, "Label1(1)")->text().isEmpty());
        QCOMPARE(s->currentFolder(), QStringLiteral("/tmp"));
        QVERIFY(root >= 0);
        s->close();
    }

    // Drives and folders that cannot be read: the message, and back to the program's folder.
    void unreadableDrivesAndFolders()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        auto s = openScreen<RestoreScreen>(f);
        // Starts from the backups folder so the fallback below is seen as a change back to the
        // root.
        s->chooseFolder(f.backups());
        test::child<QComboBox>(s, "Drive1")->addItem("/media/no medium", "/media/no medium");
        test::child<QComboBox>(s, "Drive1")->setCurrentIndex(test::child<QComboBox>(s, "Drive1")->count() - 1);
        QCOMPARE(f.messenger.texts(), QStringList {"Drive Can not be Accessed ..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Drive not Accessed ..."));
        QCOMPARE(test::child<QComboBox>(s, "Drive1")->currentData().toString(), QStringLiteral("/"));
        // On an unreadable drive the list returns to "/" while the folder goes back to the data
        // folder root.
        QCOMPARE(s->currentFolder(), f.folder.root());

        // Cleared so the next comparison sees only the folder message.
        f.messenger.clear();
        // A folder that was never created; the message differs from the drive case but the title
        // is the same.
        s->chooseFolder(f.folder.root() + "/removed folder");
        QCOMPARE(f.messenger.texts(), QStringList {"Folder Can not be Accessed ..."});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Drive not Accessed ..."));
        QCOMPARE(s->currentFolder(), f.folder.root());
        s->close();
    }

    // The restore from the screen on both engines: no message, the screen closes, the open
    // screens are told to show the restored data, and the rows are those of the backup.
    void restoreFromTheScreen_data() { addEngineRows(); }
    void restoreFromTheScreen()
    {
        HALVERN_FRESH_DB(t);
        Fixture f(t);
        fillSample(t.db());
        const ClinicDump rows = dumpClinic(t.db());
        // The backup is taken from the filled sample, and changeSample then makes the restore's
        // effect visible.
        makeBackup(t, f);
        changeSample(t.db());

        auto s = openScreen<RestoreScreen>(f);
        s->chooseFolder(f.backups());
        clickFile(*s, "clinic_backup.bk");
        ProgressWatch watch(test::child<QLabel>(s, "Label3"), test::child<QProgressBar>(s, "ProgressBar1"));
        QSignalSpy done(s.data(), &RestoreScreen::restoreFinished);
        QString lastPhase;
        connect(s.data(), &RestoreScreen::restoreFinished, this,
            [&] { lastPhase = test::child<QLabel>(s, "Label3")->text(); });
        test::child<QPushButton>(s, "CMD_RESTORE")->click();
        QVERIFY(s->isRunning());
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isVisible());
        QVERIFY(!test::child<QPushButton>(s, "CMD_RESTORE")->isEnabled());
        QVERIFY(done.wait(30000) || !done.isEmpty());
        QCOMPARE(done.first().at(0).toBool(), true);

        // A successful restore shows no message at all.
        QCOMPARE(f.messenger.messages().size(), 0);
        QVERIFY(watch.texts.contains("Uncompressing Database"));
        QCOMPARE(watch.texts.at(watch.values.indexOf(100)), QStringLiteral("Uncompressing Database"));
        QCOMPARE(lastPhase, QStringLiteral("Restoring Uncompressed File ..."));
        QCOMPARE(watch.values.last(), 0);
        // Exactly one request to reload the open screens.
        QCOMPARE(f.navigator.reloads, 1);
        QVERIFY(gone(s));
        QCOMPARE(dumpClinic(t.db()), rows);
        // The restore leaves exactly one copy of the previous live database, matching this name
        // pattern, in the database folder.
        QCOMPARE(QDir(f.folder.databaseFolder()).entryList({"clinic_before_restore_*.db"}, QDir::Files).size(), 1);
    }

    // A corrupt backup: the error's description, the screen stays for another choice, and the live
    // database keeps every byte.
    void corruptBackupFromTheScreen()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        fillSample(t.db());
        makeBackup(t, f);
        QByteArray bytes = fileBytes(f.backups() + "/clinic_backup.bk");
        // One bit in byte 4 is flipped so the file no longer matches its checksum.
        bytes[4] = char(bytes[4] ^ 0x10);
        writeBytes(f.backups() + "/clinic_backup.bk", bytes);
        // Live database file and its bytes before the attempt, to show a failed restore leaves it
        // untouched.
        const QString live = t.folder() + "/clinic.db";
        const QByteArray liveBytes = fileBytes(live);

        auto s = openScreen<RestoreScreen>(f);
        s->chooseFolder(f.backups());
        clickFile(*s, "clinic_backup.bk");
        QSignalSpy done(s.data(), &RestoreScreen::restoreFinished);
        test::child<QPushButton>(s, "CMD_RESTORE")->click();
        QVERIFY(done.wait(30000) || !done.isEmpty());
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(
            f.messenger.texts(), QStringList {"The data might be corrupted (checksum did not match expected value)"});
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(f.navigator.reloads, 0);
        // Unlike after a success, the screen stays open and is ready for another choice.
        QVERIFY(!gone(s));
        QVERIFY(test::child<QProgressBar>(s, "ProgressBar1")->isHidden());
        QVERIFY(test::child<QPushButton>(s, "CMD_RESTORE")->isEnabled());
        QCOMPARE(fileBytes(live), liveBytes);
        // The database folder ends up with no entries, so a failed restore leaves no copy of the
        // previous database behind.
        QCOMPARE(entriesOf(f.folder.databaseFolder()), QStringList());
        s->close();
    }

    // The Tools entries open the two screens (no rights needed, the current key stays), and so
    // does Yes to the closing question.
    void mainWindowOpensTheScreens()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        // No rights at all, yet both menu entries stay enabled.
        f.ctx.globals().rightsString = QStringLiteral("0000000");
        MainWindow window(f.ctx, nullptr);
        window.load();
        // Recorded so the test can show that opening the two screens does not change the current
        // screen key.
        const QString key = window.currentScreenKey();
        QVERIFY(window.action("mnu_backup")->isEnabled());
        QVERIFY(window.action("mnu_restore")->isEnabled());
        window.action("mnu_backup")->trigger();
        QVERIFY(qobject_cast<BackupScreen*>(window.openedScreen("backup")));
        window.action("mnu_restore")->trigger();
        QVERIFY(qobject_cast<RestoreScreen*>(window.openedScreen("restore")));
        QCOMPARE(window.currentScreenKey(), key);
        QVERIFY(f.messenger.messages().isEmpty());

        // Deleting the screen is deferred, so the posted deletes are flushed before the check.
        window.closeScreens({"backup"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window.openedScreen("backup"));
        window.show();
        // Queues a Yes for the closing question; close then returns false and the window opens the
        // backup screen instead of closing.
        f.messenger.answer({true});
        QVERIFY(!window.close());
        QCOMPARE(f.messenger.texts(), QStringList {"Do you want to BACKUP you database now???"});
        QVERIFY(qobject_cast<BackupScreen*>(window.openedScreen("backup")));
        // Closes both screens and flushes their deletion before the window leaves scope.
        window.closeScreens({"backup", "restore"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // After a restore the main window opens the other screens again, so they show restored rows.
    void restoreReloadsTheOpenScreens()
    {
        TestDatabase t("sqlite");
        Fixture f(t);
        fillSample(t.db());
        makeBackup(t, f);
        // A row added after the backup, so the restore must remove it.
        sql::exec(t.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name) VALUES ('L', 'Later')");
        MainWindow window(f.ctx, nullptr);
        window.load();
        window.action("mnu_designations")->trigger();
        // Guarded pointer to the designations screen open before the restore; it becomes null once
        // that screen is replaced.
        QPointer<Screen> before = window.openedScreen("designations");
        QVERIFY(before);
        window.action("mnu_restore")->trigger();
        auto* restore = qobject_cast<RestoreScreen*>(window.openedScreen("restore"));
        QVERIFY(restore);
        restore->chooseFolder(f.backups());
        clickFile(*restore, "clinic_backup.bk");
        QSignalSpy done(restore, &RestoreScreen::restoreFinished);
        test::child<QPushButton>(restore, "CMD_RESTORE")->click();
        QVERIFY(done.wait(30000) || !done.isEmpty());
        QCOMPARE(done.first().at(0).toBool(), true);
        // The replaced screens are deleted late, so posted deletes run before the pointers are
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(before.isNull());
        // A new designations screen is open after the reload, and the restore screen has closed
        // itself.
        Screen* after = window.openedScreen("designations");
        QVERIFY(after);
        QVERIFY(!window.openedScreen("restore"));
        // The count matches the backup, so the row inserted after it is gone.
        QCOMPARE(rowCount(t.db(), "DESIGNATIONS"), 3);
    }
};

// QTEST_MAIN creates the application object and runs every test slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestBackupScreens)
#include "tst_backupscreens.moc"

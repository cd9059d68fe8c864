/*
 * Drives the photo entry and photo viewer screens through their child widgets, found by object
 * name. A ScriptedMessenger records every message box and answers the questions it is given, and a
 * RecordingNavigator records the screens opened and their arguments. PhotoClinic builds a
 * temporary data folder with its Images folder, an AppContext wired to both, and two patients.
 * Entry gathers the entry screen's widgets, and storedRows reads rxphotos with plain SQL, so
 * checks do not depend on the store under test. The tests follow saving, refused files, editing,
 * deleting, failed writes that must leave no picture, search, handover to the viewer, viewer
 * paging, thumbnails and preview, and a viewer with no photos.
 */
#include "AuditEvents.h"
#include "ClinicalFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "clinical/PhotoEntryScreen.h"
#include "clinical/PhotoRecordStore.h"
#include "clinical/PhotoViewerScreen.h"
#include "core/DataFolder.h"
#include "core/Handovers.h"
#include "core/ScreenKeys.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using test::child;

namespace {

// A clinic folder with its picture folder, patients and a scripted run.
struct PhotoClinic {
    // Members are built in declaration order: home must exist before folder takes its path, and
    // messenger and folder before ctx uses them.
    explicit PhotoClinic(const test::TestDatabase& t)
        : folder(home.path())
        , ctx(t.db(), messenger, folder)
    {
        // The Images folder is made up front so storedFiles can list it before anything is saved.
        QDir().mkpath(folder.imagesFolder());
        ctx.globals().windowTitle = QStringLiteral("Halvern Software - Test Clinic");
        ctx.globals().rightsString = QStringLiteral("1111111");
        // With the recording navigator set, screen openings are captured in navigator.opened and
        // navigator.arguments.
        ctx.setNavigator(&navigator);
        // Ann's surname holds an apostrophe, which the typed search "o'h" below must match; Bob's
        // 0502 is what the search test types.
        test::addPatient(t.db(), 1, "Ann", "O'Hara", "0501", "F1");
        test::addPatient(t.db(), 2, "Bob", "Stone", "0502", "F2");
    }
    // Writes a picture into a subfolder of home, so two pictures of one name can come from
    // different folders.
    QString picture(const QString& sub, const QString& name, QSize size = {60, 40}, QColor colour = Qt::red)
    {
        return test::writePicture(home.filePath(sub), name, size, colour);
    }
    // Lists only files, sorted by name, so comparisons do not depend on directory order.
    QStringList storedFiles() const { return QDir(folder.imagesFolder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir home;
    DataFolder folder;
    ScriptedMessenger messenger;
    test::RecordingNavigator navigator;
    AppContext ctx;
};

struct Entry {
    explicit Entry(PhotoEntryScreen& s)
        : patient(child<QLineEdit>(&s, "txtpat"))
        , candidates(child<RecordGrid>(&s, "patidatagrid"))
        , notes(child<QPlainTextEdit>(&s, "txtnotes"))
        , date(child<QDateEdit>(&s, "dtp1"))
        , picture(child<QLabel>(&s, "img_Photo"))
        , search(child<QLineEdit>(&s, "txtsearch"))
        , searchList(child<RecordGrid>(&s, "Searchdgrid"))
        , list(child<RecordGrid>(&s, "datagrid1"))
        , upload(child<QPushButton>(&s, "cmdupload"))
        , view(child<QPushButton>(&s, "cmdview"))
        , add(child<QPushButton>(&s, "cmdadd"))
        , edit(child<QPushButton>(&s, "cmdedit"))
        , save(child<QPushButton>(&s, "cmdsave"))
        , remove(child<QPushButton>(&s, "cmddelete"))
        , searchButton(child<QPushButton>(&s, "cmdsearch"))
    {
    }
    QLineEdit* patient;
    RecordGrid* candidates;
    QPlainTextEdit* notes;
    QDateEdit* date;
    QLabel* picture;
    QLineEdit* search;
    RecordGrid* searchList;
    RecordGrid* list;
    QPushButton *upload, *view, *add, *edit, *save, *remove, *searchButton;

    // Typing opens the candidate grid; the row whose column 0 holds first is clicked to pick that
    // patient.
    void pickPatient(const QString& typed, const QString& first)
    {
        QTest::keyClicks(patient, typed);
        QVERIFY(candidates->isVisible());
        QVERIFY(test::clickRowWhere(candidates, 0, first, 0));
    }
    // Each list row as name/number/notes from columns 0, 3 and 4, e.g. "Ann/1/one".
    QStringList rows() const
    {
        QStringList r;
        for (int i = 0; i < list->rowCount(); ++i)
            r << list->cell(i, 0) + u'/' + list->cell(i, 3) + u'/' + list->cell(i, 4);
        return r;
    }
};

struct Stored {
    qint64 patient;
    int number;
    QString path;
    QString notes;
};

// Ordered by patient, then photo number, so tests can index rows by position.
QList<Stored> storedRows(const QSqlDatabase& db)
{
    QSqlQuery q
        = sql::exec(db, "SELECT patientId, photonum, photopath, notes FROM rxphotos ORDER BY patientId, photonum");
    QList<Stored> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

} // namespace

class TestPhotoScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesAPhoto_data() { test::addEngineRows(); }
    void savesAPhoto()
    {
        HALVERN_FRESH_DB(t);
        PhotoClinic c(t);
        const QString chosen = c.picture("camera", "Knee X-ray.JPG");
        PhotoEntryScreen s(c.ctx);
        s.show();
        QString answer = chosen;
        // The chooser replaces the file dialog; answer is captured by reference, so assigning it
        // later changes the next pick.
        s.setFileChooser([&](QWidget*) { return answer; });
        Entry e(s);
        QCOMPARE(s.objectName(), QStringLiteral("frm_photoentry"));
        QCOMPARE(s.windowTitle(), QStringLiteral("Photos"));
        // Before a patient is picked, only Add is enabled.
        QVERIFY(!e.save->isEnabled() && !e.edit->isEnabled() && !e.remove->isEnabled() && e.add->isEnabled());
        QVERIFY(!e.candidates->isVisible());

        // The lower-case "o'h" still brings up Ann O'Hara.
        e.pickPatient("o'h", "Ann");
        QCOMPARE(e.patient->text(), QStringLiteral("Ann O'Hara"));
        QVERIFY(!e.candidates->isVisible());
        QVERIFY(e.save->isEnabled());
        QTest::keyClicks(e.notes, "Left knee's \"before\" view");
        e.date->setDate(QDate(2026, 4, 1));
        // No picture yet.
        e.save->click();
        QCOMPARE(c.messenger.texts(), QStringList {"Please upload then photo selected"});
        QCOMPARE(c.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(c.messenger.last()->title, QStringLiteral("Halvern Software")); // the application title
        QVERIFY(storedRows(t.db()).isEmpty());

        e.upload->click();
        QVERIFY(!e.picture->pixmap().isNull());
        e.save->click();
        QCOMPARE(c.messenger.lastText(), QStringLiteral("Photo saved"));
        const QList<Stored> rows = storedRows(t.db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().patient, 1);
        QCOMPARE(rows.first().number, 1);
        QCOMPARE(rows.first().notes, QStringLiteral("Left knee's \"before\" view")); // as typed
        // Exactly one file sits in Images, and it is the name the row holds.
        QCOMPARE(c.storedFiles(), QStringList {rows.first().path});
        // The stored name is built from the chosen one: "Knee X-ray.JPG" gives a name starting
        // "Knee_X-ray_" with a lower-case ".jpg".
        QVERIFY(rows.first().path.startsWith("Knee_X-ray_") && rows.first().path.endsWith(".jpg"));
        QCOMPARE(PhotoRecordStore(t.db()).find(1, 1)->date, QDate(2026, 4, 1));
        // Reset, and the list shows the new record.
        QVERIFY(e.patient->text().isEmpty() && e.notes->toPlainText().isEmpty());
        QVERIFY(e.picture->pixmap().isNull());
        QVERIFY(!e.save->isEnabled());
        QCOMPARE(e.rows(), QStringList {"Ann/1/Left knee's \"before\" view"});

        // A different picture of the same name never replaces the first.
        answer = c.picture("scanner", "Knee X-ray.JPG", {40, 60}, Qt::blue);
        // The patient is picked again because the save reset the form.
        e.pickPatient("Ann", "Ann");
        e.upload->click();
        e.save->click();
        const QList<Stored> two = storedRows(t.db());
        QCOMPARE(two.size(), 2);
        QCOMPARE(two.at(1).number, 2);
        QVERIFY(two.at(0).path != two.at(1).path);
        QCOMPARE(c.storedFiles().size(), 2);
        const PictureFolder pictures(c.folder.imagesFolder());
        // The sizes tell the files apart: 60 x 40 for the first picture, 40 x 60 for the second.
        QCOMPARE(pictures.load(two.at(0).path).size(), QSize(60, 40));
        QCOMPARE(pictures.load(two.at(1).path).size(), QSize(40, 60));
    }

    void refusesAFileThatIsNotAPicture()
    {
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        QFile fake(c.home.filePath("holiday.jpg"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("this is not a picture");
        fake.close();
        PhotoEntryScreen s(c.ctx);
        s.show();
        s.setFileChooser([&](QWidget*) { return fake.fileName(); });
        Entry e(s);
        e.pickPatient("Bob", "Bob");
        e.upload->click();
        // The refusal names the chosen file and uses the Information icon; no picture is shown.
        QCOMPARE(c.messenger.texts(), QStringList {"holiday.jpg is not a readable picture."});
        QCOMPARE(c.messenger.last()->icon, Messenger::Icon::Information);
        QVERIFY(e.picture->pixmap().isNull());
        e.save->click();
        QCOMPARE(c.messenger.lastText(), QStringLiteral("Please upload then photo selected"));
        QVERIFY(storedRows(t.db()).isEmpty());
        QVERIFY(c.storedFiles().isEmpty());
        // A cancelled dialog changes nothing.
        s.setFileChooser([](QWidget*) { return QString(); });
        e.upload->click();
        QCOMPARE(c.messenger.texts().size(), 2);
    }

    void editAndDeleteTheShownRecord_data() { test::addEngineRows(); }
    void editAndDeleteTheShownRecord()
    {
        HALVERN_FRESH_DB(t);
        PhotoClinic c(t);
        const PictureFolder pictures(c.folder.imagesFolder());
        // One stored file is named by both of Ann's records, which matters when one of them is
        // deleted.
        const QString kept = pictures.store(PictureFolder::pick(c.picture("in", "a.png")));
        PhotoRecordStore store(t.db());
        store.insert(1, QDate(2026, 1, 1), "one", kept);
        store.insert(1, QDate(2026, 1, 2), "two", kept);
        store.insert(2, QDate(2026, 1, 3), "bob", "");
        PhotoEntryScreen s(c.ctx);
        s.show();
        Entry e(s);
        QCOMPARE(e.rows(), (QStringList {"Ann/1/one", "Ann/2/two", "Bob/1/bob"}));
        QVERIFY(test::clickRowWhere(e.list, 4, "two", 0));
        // Showing a record writes a read audit event for rxphotos 1/2.
        QCOMPARE(test::lastAuditEvent(t.db()), QStringLiteral("read rxphotos 1/2 1"));
        QCOMPARE(e.patient->text(), QStringLiteral("Ann O'Hara"));
        QCOMPARE(e.notes->toPlainText(), QStringLiteral("two"));
        QCOMPARE(e.date->date(), QDate(2026, 1, 2));
        QVERIFY(!e.picture->pixmap().isNull());
        // A loaded record enables Edit and Delete, but not Save.
        QVERIFY(e.edit->isEnabled() && e.remove->isEnabled() && !e.save->isEnabled());
        QVERIFY(!e.candidates->isVisible());

        // Edit without a new picture keeps the stored one.
        e.notes->selectAll();
        QTest::keyClicks(e.notes, "two, it's healed");
        e.edit->click();
        QCOMPARE(c.messenger.lastText(), QStringLiteral("Photo Updated"));
        QCOMPARE(store.find(1, 2)->notes, QStringLiteral("two, it's healed"));
        QCOMPARE(store.find(1, 2)->path, kept);
        QCOMPARE(store.find(1, 1)->notes, QStringLiteral("one"));
        QVERIFY(!e.edit->isEnabled() && !e.remove->isEnabled());

        // Delete asks, and removes only the record shown, even after another
        // patient was picked in the search list.
        QVERIFY(test::clickRowWhere(e.list, 4, "one", 0));
        // Picking Bob in the search list must not change which record Delete acts on.
        QTest::keyClicks(e.search, "bob");
        QVERIFY(test::clickRowWhere(e.searchList, 0, "Bob", 0));
        // The queued "no" answers the confirmation, so the record count stays at 3.
        c.messenger.answer({false});
        e.remove->click();
        QCOMPARE(c.messenger.last()->text, QStringLiteral("Are You Sure You want to delete the Record?"));
        QCOMPARE(c.messenger.last()->title, QStringLiteral("Delete"));
        QVERIFY(c.messenger.last()->question);
        QCOMPARE(storedRows(t.db()).size(), 3);
        c.messenger.answer({true});
        e.remove->click();
        QCOMPARE(c.messenger.lastText(), QStringLiteral("Photo Deleted"));
        QVERIFY(!store.find(1, 1));
        QVERIFY(store.find(1, 2) && store.find(2, 1));
        // The file stays because record 1/2 still names it.
        QCOMPARE(c.storedFiles(), QStringList {kept}); // the file stays
        QVERIFY(!e.edit->isEnabled() && !e.remove->isEnabled() && !e.save->isEnabled());
    }

    // A record that cannot be written leaves no picture behind: a refused insert
    // (Save) or a record another workstation deleted (Edit with a new picture).
    void aRecordNotWrittenLeavesNoPicture_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("edit");
        // Engine rows are listed by hand because each also carries the edit flag.
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/save refused")) << engine << false;
            QTest::newRow(qPrintable(engine + "/edit of a deleted record")) << engine << true;
        }
    }
    void aRecordNotWrittenLeavesNoPicture()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, edit);
        PhotoClinic c(t);
        PhotoRecordStore store(t.db());
        if (edit)
            store.insert(2, QDate(2026, 1, 3), "bob", "");
        PhotoEntryScreen s(c.ctx);
        s.show();
        const QString chosen = c.picture("camera", "knee.jpg");
        s.setFileChooser([&](QWidget*) { return chosen; });
        Entry e(s);
        if (edit) {
            QVERIFY(test::clickRowWhere(e.list, 4, "bob", 0));
            // Every row is deleted behind the screen, so the following Edit targets a record that
            // is gone.
            sql::exec(t.db(), "DELETE FROM rxphotos");
        } else if (t.engine() == Engine::SQLite) {
            sql::exec(
                t.db(), "CREATE TRIGGER refuse BEFORE INSERT ON rxphotos BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            sql::exec(t.db(),
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"
                " LANGUAGE plpgsql");
            sql::exec(t.db(), "CREATE TRIGGER refuse BEFORE INSERT ON rxphotos FOR EACH ROW EXECUTE FUNCTION refuse()");
        }
        if (!edit)
            e.pickPatient("Bob", "Bob");
        e.upload->click();
        QVERIFY(!e.picture->pixmap().isNull());
        (edit ? e.edit : e.save)->click();
        QCOMPARE(c.messenger.texts().size(), 1);
        QCOMPARE(c.messenger.last()->icon, Messenger::Icon::Information);
        QVERIFY(storedRows(t.db()).isEmpty());
        QCOMPARE(c.storedFiles(), QStringList());
        // The form keeps what was entered.
        QCOMPARE(e.patient->text(), QStringLiteral("Bob Stone"));
        QVERIFY(!e.picture->pixmap().isNull());
    }

    // A record of the program's earliest days names a MacPaint (.pnt) picture;
    // Edit without a new picture keeps that name, as it keeps any picture's.
    void editKeepsAnOldPntPicture_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kept");
        QTest::newRow("pnt") << "OLDSCAN.PNT"
                             << "OLDSCAN.PNT";
        QTest::newRow("jpg") << "knee.jpg"
                             << "knee.jpg";
        QTest::newRow("no picture") << ""
                                    << "";
        // A stored name that is not a picture name is dropped on Edit, leaving an empty path.
        QTest::newRow("not a picture") << "notes.txt"
                                       << "";
    }
    void editKeepsAnOldPntPicture()
    {
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        PhotoRecordStore store(t.db());
        store.insert(1, QDate(2026, 1, 1), "old", stored);
        PhotoEntryScreen s(c.ctx);
        s.show();
        Entry e(s);
        // Editing only the notes keeps whatever picture name the record held, .pnt included.
        QVERIFY(test::clickRowWhere(e.list, 4, "old", 0));
        e.notes->selectAll();
        QTest::keyClicks(e.notes, "older");
        e.edit->click();
        QCOMPARE(c.messenger.lastText(), QStringLiteral("Photo Updated"));
        QCOMPARE(store.find(1, 1)->notes, QStringLiteral("older"));
        QCOMPARE(store.find(1, 1)->path, kept);
    }

    void searchListsOnePatient()
    {
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        PhotoRecordStore store(t.db());
        store.insert(1, QDate(2026, 1, 1), "ann", "");
        store.insert(2, QDate(2026, 1, 1), "bob", "");
        PhotoEntryScreen s(c.ctx);
        s.show();
        Entry e(s);
        // Typing Bob's 0502 lists him alone, and the grid's column 3 is headed "reg no".
        QTest::keyClicks(e.search, "0502");
        QVERIFY(e.searchList->isVisible());
        QCOMPARE(e.searchList->rowCount(), 1);
        QCOMPARE(test::headerText(e.searchList, 3), QStringLiteral("reg no"));
        test::clickRow(e.searchList, 0, 0);
        // Clicking the candidate puts the full name in the box and hides the list.
        QCOMPARE(e.search->text(), QStringLiteral("Bob Stone"));
        QVERIFY(!e.searchList->isVisible());
        e.searchButton->click();
        // Search lists only Bob's photos, then empties the box.
        QCOMPARE(e.rows(), QStringList {"Bob/1/bob"});
        QVERIFY(e.search->text().isEmpty());
        // Nothing matching shows no stale candidates.
        QTest::keyClicks(e.search, "zzz");
        QCOMPARE(e.searchList->rowCount(), 0);
        // Search with the box empty lists everyone again.
        e.search->clear();
        e.searchButton->click();
        // Search with an empty box lists both patients' photos.
        QCOMPARE(e.rows().size(), 2);
    }

    void viewPhotoHandsThePatientOver()
    {
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        PhotoEntryScreen s(c.ctx);
        s.show();
        Entry e(s);
        // View without a patient warns and opens nothing.
        e.view->click();
        QCOMPARE(c.messenger.texts(), QStringList {"Please select patient"});
        QVERIFY(c.navigator.opened.isEmpty());
        e.pickPatient("Bob", "Bob");
        e.view->click();
        QCOMPARE(c.navigator.opened, QStringList {keys::photoViewer});
        QVERIFY(c.navigator.arguments.first().canConvert<PhotoHandover>());
        // The viewer key is opened with a PhotoHandover that carries Bob's id, 2.
        QCOMPARE(c.navigator.arguments.first().value<PhotoHandover>().patientId, 2);
    }

    void viewerPages_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QList<int>>("perPage");
        // Twelve photos fit on one page, so 13 spill one onto a second page, and 25 fill two pages
        // with 1 left.
        QTest::newRow("12: one page") << 12 << false << QList<int> {12};
        QTest::newRow("13: two pages") << 13 << true << QList<int> {12, 1};
        QTest::newRow("25: three pages") << 25 << true << QList<int> {12, 12, 1};
    }
    void viewerPages()
    {
        QFETCH(int, photos);
        QFETCH(bool, next);
        QFETCH(QList<int>, perPage);
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        const PictureFolder pictures(c.folder.imagesFolder());
        PhotoRecordStore store(t.db());
        for (int i = 0; i < photos; ++i) {
            const QString name = pictures.store(PictureFolder::pick(
                c.picture("src", QStringLiteral("p%1.png").arg(i), {50 + i, 40}, QColor::fromHsv(i * 10, 200, 200))));
            // Photo i is dated Jan 1 plus i days, so the first slot of page p shows photo p × 12's
            // date.
            store.insert(1, QDate(2026, 1, 1).addDays(i), "", name);
        }
        // Patient 2's photo must never appear in patient 1's viewer.
        store.insert(2, QDate(2026, 1, 1), "", "");
        PhotoViewerScreen v(c.ctx);
        v.show();
        v.handOver(QVariant::fromValue(PhotoHandover {1}));
        QCOMPARE(v.objectName(), QStringLiteral("frmphotos"));
        QCOMPARE(v.windowTitle(), QStringLiteral("Treatment Photos"));
        auto* nextButton = child<QPushButton>(&v, "cmdnext");
        auto* prevButton = child<QPushButton>(&v, "cmdprev");
        QCOMPARE(nextButton->isVisible(), next);
        QVERIFY(!prevButton->isVisible());
        // Counts slots showing a picture and returns -1 if any slot has a picture without a date
        // or a date without a picture.
        auto filled = [&] {
            int n = 0;
            for (int i = 0; i < PhotoViewerScreen::placesPerPage; ++i) {
                const bool picture = !child<QLabel>(&v, QStringLiteral("Imgpreview_%1").arg(i))->pixmap().isNull();
                const bool date = !child<QLabel>(&v, QStringLiteral("lbldate_%1").arg(i))->text().isEmpty();
                if (picture != date)
                    return -1; // a date without its picture, or the other way round
                n += picture;
            }
            return n;
        };
        for (int page = 0; page < perPage.size(); ++page) {
            QCOMPARE(filled(), perPage.at(page));
            const int firstPhoto = page * 12;
            QCOMPARE(
                child<QLabel>(&v, "lbldate_0")->text(), QDate(2026, 1, 1).addDays(firstPhoto).toString("dd MMM yyyy"));
            if (page + 1 < perPage.size())
                nextButton->click();
        }
        // At the last page Next does nothing, and Prev goes back.
        if (next) {
            // Next at the last page stays there, and Prev then shows a full page of 12.
            nextButton->click();
            QCOMPARE(filled(), perPage.last());
            QVERIFY(prevButton->isVisible());
            prevButton->click();
            QCOMPARE(filled(), 12);
        }
        // Paging never raised a message.
        QVERIFY(c.messenger.texts().isEmpty());
    }

    void viewerThumbnailsAndPreview()
    {
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        const PictureFolder pictures(c.folder.imagesFolder());
        PhotoRecordStore store(t.db());
        // Landscape, portrait and square pictures, which give thumbnails of 96 x 80, 80 x 96 and
        // 96 x 96.
        const QSize sizes[] = {{300, 200}, {200, 300}, {250, 250}};
        for (int i = 0; i < 14; ++i) {
            const QString name = pictures.store(PictureFolder::pick(
                c.picture("src", QStringLiteral("t%1.png").arg(i), sizes[i % 3], QColor::fromHsv(i * 20, 255, 255))));
            store.insert(1, QDate(2026, 3, 1).addDays(i), "", name);
        }
        PhotoViewerScreen v(c.ctx);
        v.show();
        v.handOver(QVariant::fromValue(PhotoHandover {1}));
        QCOMPARE(child<QLabel>(&v, "Imgpreview_0")->pixmap().size(), QSize(96, 80));
        QCOMPARE(child<QLabel>(&v, "Imgpreview_1")->pixmap().size(), QSize(80, 96));
        QCOMPARE(child<QLabel>(&v, "Imgpreview_2")->pixmap().size(), QSize(96, 96));
        // A thumbnail of page 2 previews its own photo.
        child<QPushButton>(&v, "cmdnext")->click();
        // Slot 1 of page 2 is photo 13: dated Mar 1 plus 13 = Mar 14, sized sizes[13 % 3] = 200 x
        // 300.
        QTest::mouseClick(child<QLabel>(&v, "Imgpreview_1"), Qt::LeftButton);
        auto* preview = v.findChild<QDialog*>("frmpreview");
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Preview"));
        QCOMPARE(child<QLabel>(preview, "lblnotes")->text(), QDate(2026, 3, 14).toString("dd MMM yyyy"));
        // The preview shows the picture at its full size.
        QCOMPARE(child<QLabel>(preview, "Picture1")->pixmap().size(), sizes[13 % 3]);
        child<QPushButton>(preview, "cmdclose")->click();
        // The dialog disappears only after events are processed, so the check polls.
        QTRY_VERIFY(!v.findChild<QDialog*>("frmpreview"));
    }

    void viewerWithoutPhotos()
    {
        test::TestDatabase t("sqlite");
        PhotoClinic c(t);
        // Allocated with new and watched through QPointer, because with no photos the viewer
        // closes and deletes itself.
        auto* v = new PhotoViewerScreen(c.ctx);
        QPointer<PhotoViewerScreen> alive(v);
        v->show();
        // Patient 2 has no photos in this clinic, so the viewer reports it and closes.
        v->handOver(QVariant::fromValue(PhotoHandover {2}));
        QCOMPARE(c.messenger.texts(), QStringList {"No Photos to View"});
        QCOMPARE(c.messenger.last()->title, QStringLiteral("Photos Preview"));
        QCOMPARE(c.messenger.last()->icon, Messenger::Icon::Information);
        QTRY_VERIFY(alive.isNull()); // closed
    }
};

QTEST_MAIN(TestPhotoScreens)
#include "tst_photoscreens.moc"

/*
 * Tests the photo record store and the picture folder that holds the files the records name. Store
 * tests run on each engine row: photos are keyed by patient and a per-patient photo number, and
 * updates and removals are checked against a version. They also cover concurrent inserts from two
 * workstations, the notes length limit, and listing with paging. Folder tests need no database.
 * pick reads and checks a chosen file into a PickedPicture holding the original bytes and a
 * decoded image, and store writes those bytes under a name of the folder's own choosing. load
 * reads a stored name back, optionally reduced, and storeWithRecord keeps a file only if the
 * record callback that names it succeeds.
 */
#include "ClinicalFixture.h"
#include "Interleavings.h"
#include "PictureFiles.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include "clinical/PhotoRecordStore.h"
#include "clinical/PictureFolder.h"
#include "data/Database.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <sys/stat.h>

using namespace halvern;

class TestPhotoRecordStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two workstations change or delete the same photo record: the second is refused, nothing is lost.
    void twoWorkstationsOnOnePhoto_data() { test::addInterleavingRows(true); }
    void twoWorkstationsOnOnePhoto()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        // Two photos of patient 1 get numbers 1 and 2; the interleaving works on photo 2, so photo
        // 1 is the neighbour that must stay.
        PhotoRecordStore(t.db()).insert(1, QDate(2026, 5, 2), "first", "a.jpg");
        PhotoRecordStore(t.db()).insert(1, QDate(2026, 5, 2), "second", "b.jpg");
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) { return PhotoRecordStore(db).find(1, 2)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            // The mark is written as the notes, which stored reads back to see whose write won.
            return PhotoRecordStore(db).update(1, 2, version, QDate(2026, 5, 3), mark, "b.jpg");
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) { return PhotoRecordStore(db).remove(1, 2, version); };
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<PhotoRecord> p = PhotoRecordStore(db).find(1, 2))
                return p->notes;
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
        QCOMPARE(PhotoRecordStore(t.db()).find(1, 1)->notes, QStringLiteral("first")); // its neighbour untouched
    }

    void numbersPhotosPerPatient_data() { test::addEngineRows(); }
    void numbersPhotosPerPatient()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        test::addPatient(t.db(), 2, "Bob", "Stone");
        PhotoRecordStore store(t.db());
        const QDate day(2026, 5, 2);
        // insert returns the photo number it assigned, counting from 1 for each patient.
        QCOMPARE(store.insert(1, day, "first", "a.jpg"), 1);
        QCOMPARE(store.insert(1, day, "second", "b.jpg"), 2);
        // Patient 2's first photo is number 1 whatever patient 1 holds; empty notes and path are
        // accepted.
        QCOMPARE(store.insert(2, day, "", ""), 1);
        QCOMPARE(store.insert(1, day, "third", "c.jpg"), 3);
        // Deleting the highest number frees it for the next photo.
        QCOMPARE(store.remove(1, 3, store.find(1, 3)->version), sql::VersionedWrite::Written);
        // Removing the already-deleted photo again, even with version 1, reports Gone.
        QCOMPARE(store.remove(1, 3, 1), sql::VersionedWrite::Gone);
        QCOMPARE(store.insert(1, day, "again", "d.jpg"), 3);
        QCOMPARE(store.countOf(1), 3);
        QCOMPARE(store.countOf(2), 1);
        // find also returns the patient's first name.
        QCOMPARE(store.find(2, 1)->firstName, QStringLiteral("Bob"));
        QVERIFY(store.find(1, 1)); // deleting (1,3) touched nothing else
    }

    void numberIsMadeInsideTheInsert_data() { test::addEngineRows(); }
    // Two workstations add photos of one patient at the same moment: every insert
    // lands, each with a number of its own, and the numbers run without a gap.
    void numberIsMadeInsideTheInsert()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        // Two stations with 20 inserts each must yield exactly the numbers 1 to 40.
        constexpr int perStation = 20;
        QList<int> numbers;
        QMutex lock;
        // The callback runs once for each station, and the returned list holds any error raised in
        // a station.
        const QStringList errors = test::runAsWorkstations(t, 2, [&](const QSqlDatabase& db, int station) {
            PhotoRecordStore store(db);
            for (int i = 0; i < perStation; ++i) {
                const int n = store.insert(1, QDate(2026, 1, 1), QString::number(station), "");
                // numbers is shared by both stations' callbacks, so each append is guarded.
                const QMutexLocker locked(&lock);
                numbers << n;
            }
        });
        QCOMPARE(errors, QStringList());
        // Sorted, any duplicate or skipped number would break the match with 1..40.
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int n = 1; n <= 2 * perStation; ++n)
            expected << n;
        QCOMPARE(numbers, expected);
        QCOMPARE(PhotoRecordStore(t.db()).countOf(1), 2 * perStation);
    }

    void notesAsTyped_data() { test::addEngineRows(); }
    void notesAsTyped()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        PhotoRecordStore store(t.db());
        const QString notes = QStringLiteral("Patient's left knee, \"before\"");
        // Notes with an apostrophe and double quotes are stored as typed.
        store.insert(1, QDate(2026, 2, 3), notes, "k.png");
        QCOMPARE(store.find(1, 1)->notes, notes);
        QCOMPARE(store.find(1, 1)->date, QDate(2026, 2, 3));
        // A freshly inserted record has version 1; 50 characters of notes fit, and the path is
        // replaced.
        QCOMPARE(store.update(1, 1, 1, QDate(2026, 2, 4), QString(50, u'n'), "k2.png"), sql::VersionedWrite::Written);
        QCOMPARE(store.find(1, 1)->path, QStringLiteral("k2.png"));
        // 51 characters are refused on update, as on insert below, even with the current version
        // 2.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(1, 1, 2, QDate(2026, 2, 4), QString(51, u'n'), ""));
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(1, QDate(2026, 2, 4), QString(51, u'n'), ""));
        // Updating a photo number that does not exist throws DbError rather than returning Gone.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(1, 9, 1, QDate(2026, 2, 4), "", ""));
        // None of the refused calls added a row.
        QCOMPARE(store.countOf(1), 1);
    }

    void listsAndPages_data() { test::addEngineRows(); }
    void listsAndPages()
    {
        HALVERN_FRESH_DB(t);
        // Patient 1 (Zoe) is inserted before patient 2 (Adam), so list order cannot just follow
        // insertion.
        test::addPatient(t.db(), 1, "Zoe", "Lee");
        test::addPatient(t.db(), 2, "Adam", "Stone");
        PhotoRecordStore store(t.db());
        for (int i = 0; i < 3; ++i)
            store.insert(1, QDate(2026, 1, 1 + i), "", "");
        store.insert(2, QDate(2026, 1, 9), "", "");
        // Turns rows into "patient/number" keys such as "1/3".
        auto keys = [](const QList<PhotoRecord>& rows) {
            QStringList k;
            for (const PhotoRecord& r : rows)
                k << QStringLiteral("%1/%2").arg(r.patientId).arg(r.photoNum);
            return k;
        };
        // Patient 0 lists every patient: patient 2's photo comes before patient 1's, which run by
        // photo number.
        QCOMPARE(keys(store.list(0, 0, 100)), (QStringList {"2/1", "1/1", "1/2", "1/3"}));
        QCOMPARE(keys(store.list(1, 0, 100)), (QStringList {"1/1", "1/2", "1/3"}));
        // A negative patient id matches no photos.
        QCOMPARE(keys(store.list(-1, 0, 100)), QStringList {});
        // Offset 1 skips 2/1, and limit 2 then takes 1/1 and 1/2.
        QCOMPARE(keys(store.list(0, 1, 2)), (QStringList {"1/1", "1/2"}));
        // Offset 2 skips two of patient 1's three photos, leaving 1/3.
        QCOMPARE(keys(store.photosOf(1, 2, 12)), QStringList {"1/3"});
        QCOMPARE(keys(store.photosOf(1)), (QStringList {"1/1", "1/2", "1/3"}));
    }

    void picturesNeverReplaceEachOther()
    {
        QTemporaryDir dir;
        // The Images folder does not exist yet; store creates it.
        const PictureFolder folder(dir.filePath("Images"));
        // Two different pictures of the same name, from two folders.
        const QString red = test::writePicture(dir.filePath("a"), "knee.jpg", {40, 30}, Qt::red);
        const QString blue = test::writePicture(dir.filePath("b"), "knee.jpg", {40, 30}, Qt::blue);
        // The two files share the name knee.jpg but differ in content, so each gets a stored name
        // of its own, both built from knee_ and .jpg.
        const QString redName = folder.store(PictureFolder::pick(red));
        const QString blueName = folder.store(PictureFolder::pick(blue));
        QVERIFY(redName != blueName);
        QVERIFY(redName.startsWith("knee_") && redName.endsWith(".jpg"));
        // The pixel colours show that each name leads to its own picture.
        QCOMPARE(folder.load(redName).pixelColor(5, 5).red() > 200, true);
        QCOMPARE(folder.load(blueName).pixelColor(5, 5).blue() > 200, true);
        // The same picture again is kept once.
        QCOMPARE(folder.store(PictureFolder::pick(red)), redName);
        // A name that escapes the folder stays inside it.
        QCOMPARE(QFileInfo(folder.pathOf("../../etc/passwd")).absolutePath(),
            QFileInfo(dir.filePath("Images")).absoluteFilePath());
    }

    // A camera's 45-megapixel photo is accepted, shown and thumbnailed at reduced sizes, and
    // stored exactly as it came, for the owner alone.
    void largePhotosAreShownReducedAndKeptWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.jpg");
        QVERIFY(test::writeCameraPhoto(path));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        // pick keeps the file's bytes untouched, while the decoded image is reduced to 2560 x
        // 1707.
        const PickedPicture p = PictureFolder::pick(path);
        QCOMPARE(p.bytes, bytes);
        QCOMPARE(p.image.size(), QSize(2560, 1707));
        // The folder is two levels below the temporary directory, so store creates the missing
        // parents too.
        const PictureFolder folder(dir.filePath("home/Images"));
        const QString name = folder.store(p);
        QFile stored(folder.pathOf(name));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The stored file holds the very bytes that were chosen.
        QCOMPARE(stored.readAll(), bytes);
        // Neither group nor others may read or write the stored file, or read or enter the folder.
        QCOMPARE(stored.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        QCOMPARE(QFileInfo(dir.filePath("home/Images")).permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
        // Bounded by 96 x 80, the 2560 x 1707 picture scales to width 96, and 1707 × 96 / 2560 ≈
        // 64, which fits under 80, giving 96 x 64.
        QCOMPARE(folder.load(name, QSize(96, 80)).size(), QSize(96, 64));
        // Without a bound, load returns the 2560 x 1707 reduced size, not the full original.
        QCOMPARE(folder.load(name).size(), QSize(2560, 1707));
        // Nothing but the picture is left in the folder.
        QCOMPARE(QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
    }

    // A picture chosen through a link is the picture: the link is followed, its target stored.
    void aLinkToAPictureIsFollowed()
    {
        QTemporaryDir dir;
        const QString real = test::writePicture(dir.filePath("camera"), "knee.png", {40, 30}, Qt::red, "PNG");
        // QFile::link makes knee.png a symbolic link to the real picture in the camera folder.
        QVERIFY(QFile::link(real, dir.filePath("knee.png")));
        const PickedPicture p = PictureFolder::pick(dir.filePath("knee.png"));
        QCOMPARE(p.image.size(), QSize(40, 30));
        const PictureFolder folder(dir.filePath("Images"));
        const QString name = folder.store(p);
        // The stored copy is a regular file, not a link to the chosen one.
        QVERIFY(!QFileInfo(folder.pathOf(name)).isSymLink());
        QCOMPARE(folder.load(name).size(), QSize(40, 30));
    }

    // A stored name that names a pipe in the folder is not read (it would never end).
    void aPipeInTheFolderIsNoPicture()
    {
        QTemporaryDir dir;
        const PictureFolder folder(dir.path());
        // mkfifo returns 0 once the named pipe exists.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("knee.jpg")).constData(), 0600), 0);
        // load returns a null image for a pipe instead of blocking on it, and for "..", which
        // names a directory.
        QVERIFY(folder.load("knee.jpg").isNull());
        QVERIFY(folder.load("..").isNull());
    }

    // A picture is left in the folder only beside the record that names it.
    void aPictureWithoutItsRecordIsRemoved()
    {
        QTemporaryDir dir;
        const PictureFolder folder(dir.filePath("Images"));
        const PickedPicture red
            = PictureFolder::pick(test::writePicture(dir.filePath("a"), "knee.jpg", {40, 30}, Qt::red));
        // Stands for a record write that fails after the picture's name is known.
        const auto failing = [](const QString&) { throw std::runtime_error("the record could not be written"); };
        QString named;
        // The callback receives the stored name before its exception passes out of
        // storeWithRecord.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, folder.storeWithRecord(red, [&](const QString& n) {
            named = n;
            failing(n);
        }));
        QVERIFY(!named.isEmpty());
        // The file written for the failed record was removed again.
        QVERIFY(!QFileInfo::exists(folder.pathOf(named)));
        // Stored with its record, it stays; a later record of the same picture that
        // fails leaves the first record's file alone.
        QString kept;
        // The same picture gets the same name as in the failed attempt, and this time the file
        // stays.
        QCOMPARE(folder.storeWithRecord(red, [&](const QString& n) { kept = n; }), named);
        QCOMPARE(kept, named);
        QVERIFY(QFileInfo::exists(folder.pathOf(named)));
        // The picture is already kept for the earlier record, so this failure must not remove it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, folder.storeWithRecord(red, failing));
        QVERIFY(QFileInfo::exists(folder.pathOf(named)));
    }

    // keepableName accepts jpg, gif and pnt in any case, only as the final extension, and refuses
    // bmp and an empty name.
    void namesARecordKeeps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("jpg") << "knee.jpg" << true;
        QTest::newRow("capital GIF") << "KNEE.GIF" << true;
        QTest::newRow("old MacPaint") << "OLDSCAN.PNT" << true;
        QTest::newRow("pnt in lower case") << "oldscan.pnt" << true;
        QTest::newRow("bitmap") << "scan.bmp" << false;
        QTest::newRow("pnt inside the name only") << "scan.pnt.txt" << false;
        QTest::newRow("empty") << "" << false;
    }
    void namesARecordKeeps()
    {
        QFETCH(QString, name);
        QTEST(PictureFolder::keepableName(name), "kept");
    }

    void refusesWhatIsNotAPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Rows with a picture extension but unreadable content fail with "is not a readable
        // picture", while a bmp or a missing extension is refused by name.
        QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("just some text") << "is not a readable picture";
        QTest::newRow("truncated png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                       << "is not a readable picture";
        QTest::newRow("empty gif") << "empty.gif" << QByteArray() << "is not a readable picture";
        QTest::newRow("bitmap") << "scan.bmp" << QByteArray("BM") << "is not a picture: choose";
        QTest::newRow("no extension") << "photo" << QByteArray("x") << "is not a picture: choose";
        // A few dozen bytes claiming 900 megapixels: refused before anything is decoded.
        QTest::newRow("decompression bomb") << "bomb.png" << test::claimedPng(30000, 30000)
                                            << "is too large for a photo record (30000 x 30000 pixels; at most 120";
        // The bytes are unused here: this row's file is made as a named pipe below.
        QTest::newRow("pipe") << "pipe.jpg" << QByteArray() << "is not a readable picture";
    }
    void refusesWhatIsNotAPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        // A named pipe stands in for the file, so pick must refuse it without waiting to read it
        // all.
        if (name == "pipe.jpg") {
            // Reading a pipe would never end.
            QCOMPARE(::mkfifo(QFile::encodeName(f.fileName()).constData(), 0600), 0);
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
        }
        try {
            PictureFolder::pick(f.fileName());
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            // On a mismatch, QVERIFY2 prints the actual message.
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }

    void acceptsTheFourKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format"); // written by Qt, or
        QTest::addColumn<QByteArray>("bytes"); // these bytes as they are
        QTest::addColumn<QSize>("size");
        // Qt writes no GIF: a 1 x 1 picture by hand.
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
            35);
        QTest::newRow("jpg") << "a.jpg" << QByteArray("JPG") << QByteArray() << QSize(20, 10);
        QTest::newRow("JPEG capitals") << "B.JPEG" << QByteArray("JPG") << QByteArray() << QSize(20, 10);
        // This row writes the bytes above directly, since its format column is empty.
        QTest::newRow("gif") << "c.gif" << QByteArray() << gif << QSize(1, 1);
        QTest::newRow("png") << "d.PNG" << QByteArray("PNG") << QByteArray() << QSize(20, 10);
    }
    void acceptsTheFourKinds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QString path;
        // An empty bytes column means Qt writes a green picture of the given size in that format;
        // otherwise the bytes go to disk as they are.
        if (bytes.isEmpty()) {
            path = test::writePicture(dir.path(), name, size, Qt::green, format.constData());
        } else {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            path = f.fileName();
        }
        // Both the JPEG extension and capital extensions are accepted, and the decoded image keeps
        // its size.
        const PickedPicture p = PictureFolder::pick(path);
        QCOMPARE(p.image.size(), size);
        QCOMPARE(p.bytes.isEmpty(), false);
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestPhotoRecordStore)
#include "tst_photorecordstore.moc"

#include "ClinicalFixture.h"
#include "TestDatabase.h"

#include "clinical/PhotoRecordStore.h"
#include "clinical/PictureFolder.h"
#include "data/Database.h"
#include "data/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

class TestPhotoRecordStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbersPhotosPerPatient_data() { test::addEngineRows(); }
    void numbersPhotosPerPatient()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        test::addPatient(t.db(), 2, "Bob", "Stone");
        PhotoRecordStore store(t.db());
        const QDate day(2026, 5, 2);
        QCOMPARE(store.insert(1, day, "first", "a.jpg"), 1);
        QCOMPARE(store.insert(1, day, "second", "b.jpg"), 2);
        QCOMPARE(store.insert(2, day, "", ""), 1);
        QCOMPARE(store.insert(1, day, "third", "c.jpg"), 3);
        // Deleting the highest number frees it for the next photo.
        QVERIFY(store.remove(1, 3));
        QVERIFY(!store.remove(1, 3));
        QCOMPARE(store.insert(1, day, "again", "d.jpg"), 3);
        QCOMPARE(store.countOf(1), 3);
        QCOMPARE(store.countOf(2), 1);
        QCOMPARE(store.find(2, 1)->firstName, QStringLiteral("Bob"));
        QVERIFY(store.find(1, 1)); // deleting (1,3) touched nothing else
    }

    void numberIsMadeInsideTheInsert_data() { test::addEngineRows(); }
    void numberIsMadeInsideTheInsert()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        PhotoRecordStore store(t.db());
        // A second workstation inserts between two photos of this one.
        const QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), t.folder()), QStringLiteral("other"));
        PhotoRecordStore second(other);
        QCOMPARE(store.insert(1, QDate(2026, 1, 1), "", ""), 1);
        QCOMPARE(second.insert(1, QDate(2026, 1, 1), "", ""), 2);
        QCOMPARE(store.insert(1, QDate(2026, 1, 1), "", ""), 3);
        Database::close(QStringLiteral("other"));
    }

    void notesAsTyped_data() { test::addEngineRows(); }
    void notesAsTyped()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        PhotoRecordStore store(t.db());
        const QString notes = QStringLiteral("Patient's left knee, \"before\"");
        store.insert(1, QDate(2026, 2, 3), notes, "k.png");
        QCOMPARE(store.find(1, 1)->notes, notes);
        QCOMPARE(store.find(1, 1)->date, QDate(2026, 2, 3));
        store.update(1, 1, QDate(2026, 2, 4), QString(50, u'n'), "k2.png");
        QCOMPARE(store.find(1, 1)->path, QStringLiteral("k2.png"));
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(1, 1, QDate(2026, 2, 4), QString(51, u'n'), ""));
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(1, QDate(2026, 2, 4), QString(51, u'n'), ""));
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(1, 9, QDate(2026, 2, 4), "", ""));
        QCOMPARE(store.countOf(1), 1);
    }

    void listsAndPages_data() { test::addEngineRows(); }
    void listsAndPages()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Zoe", "Lee");
        test::addPatient(t.db(), 2, "Adam", "Stone");
        PhotoRecordStore store(t.db());
        for (int i = 0; i < 3; ++i)
            store.insert(1, QDate(2026, 1, 1 + i), "", "");
        store.insert(2, QDate(2026, 1, 9), "", "");
        auto keys = [](const QList<PhotoRecord>& rows) {
            QStringList k;
            for (const PhotoRecord& r : rows)
                k << QStringLiteral("%1/%2").arg(r.patientId).arg(r.photoNum);
            return k;
        };
        QCOMPARE(keys(store.list(0, 0, 100)), (QStringList {"2/1", "1/1", "1/2", "1/3"}));
        QCOMPARE(keys(store.list(1, 0, 100)), (QStringList {"1/1", "1/2", "1/3"}));
        QCOMPARE(keys(store.list(-1, 0, 100)), QStringList {});
        QCOMPARE(keys(store.list(0, 1, 2)), (QStringList {"1/1", "1/2"}));
        QCOMPARE(keys(store.photosOf(1, 2, 12)), QStringList {"1/3"});
        QCOMPARE(keys(store.photosOf(1)), (QStringList {"1/1", "1/2", "1/3"}));
    }

    void picturesNeverReplaceEachOther()
    {
        QTemporaryDir dir;
        const PictureFolder folder(dir.filePath("Images"));
        // Two different pictures of the same name, from two folders.
        const QString red = test::writePicture(dir.filePath("a"), "knee.jpg", {40, 30}, Qt::red);
        const QString blue = test::writePicture(dir.filePath("b"), "knee.jpg", {40, 30}, Qt::blue);
        const QString redName = folder.store(PictureFolder::pick(red));
        const QString blueName = folder.store(PictureFolder::pick(blue));
        QVERIFY(redName != blueName);
        QVERIFY(redName.startsWith("knee_") && redName.endsWith(".jpg"));
        QCOMPARE(folder.load(redName).pixelColor(5, 5).red() > 200, true);
        QCOMPARE(folder.load(blueName).pixelColor(5, 5).blue() > 200, true);
        // The same picture again is kept once.
        QCOMPARE(folder.store(PictureFolder::pick(red)), redName);
        // A name that escapes the folder stays inside it.
        QCOMPARE(QFileInfo(folder.pathOf("../../etc/passwd")).absolutePath(),
            QFileInfo(dir.filePath("Images")).absoluteFilePath());
    }

    void refusesWhatIsNotAPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("just some text") << "is not a readable picture";
        QTest::newRow("truncated png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                       << "is not a readable picture";
        QTest::newRow("empty gif") << "empty.gif" << QByteArray() << "is not a readable picture";
        QTest::newRow("bitmap") << "scan.bmp" << QByteArray("BM") << "is not a picture: choose";
        QTest::newRow("no extension") << "photo" << QByteArray("x") << "is not a picture: choose";
    }
    void refusesWhatIsNotAPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        try {
            PictureFolder::pick(f.fileName());
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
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
        if (bytes.isEmpty()) {
            path = test::writePicture(dir.path(), name, size, Qt::green, format.constData());
        } else {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            path = f.fileName();
        }
        const PickedPicture p = PictureFolder::pick(path);
        QCOMPARE(p.image.size(), size);
        QCOMPARE(p.bytes.isEmpty(), false);
    }
};

QTEST_MAIN(TestPhotoRecordStore)
#include "tst_photorecordstore.moc"

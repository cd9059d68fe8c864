// Patients' photos: where a stored name may lead, how copies are written, and how pictures
// of every size are shown.
#include "PatientFixture.h"
#include "PictureFiles.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/PrivateFiles.h"
#include "patients/PatientFileScreen.h"
#include "patients/PatientPhotos.h"
#include "ui/widgets/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace halvern;
using namespace halvern::test;

namespace {

QString writePng(const QString& folder, const QString& name, const QSize& size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path, "PNG");
    return path;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat s { };
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode & 0777 : 0;
}

struct PhotoScreen {
    explicit PhotoScreen(const TestDatabase& t)
        : ctx(t.db(), messenger, DataFolder(t.folder()))
    {
        ctx.globals().windowTitle = QStringLiteral("Halvern Software - Test Clinic");
        ctx.globals().rightsString = QStringLiteral("1111111");
        ctx.setNavigator(&navigator);
        ctx.setReports(&reports);
        doctor = addDoctor(t.db(), "Omar", "Haddad");
        setScheme(t.db(), 1);
    }
    ScriptedMessenger messenger;
    RecordingNavigator navigator;
    RecordingReportLauncher reports;
    AppContext ctx;
    qint64 doctor = 0;
};

} // namespace

class TestPatientPhotos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A stored name is a file name inside Images/, whatever it says.
    void storedNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file"); // inside the folder; empty for none
        QTest::newRow("plain") << "FACE.JPG"
                               << "FACE.JPG";
        QTest::newRow("climbing out") << "../../etc/x.jpg"
                                      << "x.jpg";
        QTest::newRow("absolute") << "/tmp/x.jpg"
                                  << "x.jpg";
        QTest::newRow("windows path") << "C:\\Clinic\\Images\\..\\x.jpg"
                                      << "x.jpg";
        QTest::newRow("parent alone") << ".."
                                      << "";
        QTest::newRow("folder only") << "photos/"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void storedNamesStayInTheFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        const QString images = QStringLiteral("/clinic/Images");
        QCOMPARE(PatientPhotos::storedPath(images, stored), file.isEmpty() ? QString() : images + u'/' + file);
    }

    // The copy in Images/ is the owner's alone, whatever the source allowed; the folder too.
    void copiesAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString source = writePng(dir.path(), "face.png", QSize(8, 8), Qt::red);
        QVERIFY(QFile::setPermissions(source, QFileDevice::Permissions(0x6644)));
        const QString images = dir.filePath("home/Images");
        QCOMPARE(PatientPhotos::store(images, source), QStringLiteral("FACE.PNG"));
        QCOMPARE(modeOf(images + "/FACE.PNG"), mode_t(0600));
        QCOMPARE(modeOf(images), mode_t(0700));
        QCOMPARE(bytesOf(images + "/FACE.PNG"), bytesOf(source));
        // Another picture of the name never replaces the first.
        const QString other = writePng(dir.filePath("home"), "FACE.png", QSize(8, 8), Qt::blue);
        QCOMPARE(PatientPhotos::store(images, other), QStringLiteral("FACE_2.PNG"));
        QCOMPARE(bytesOf(images + "/FACE.PNG"), bytesOf(source));
        QCOMPARE(modeOf(images + "/FACE_2.PNG"), mode_t(0600));
        // Nothing half-written is left beside them.
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A pipe is never read (it would never end): its name is kept without a copy.
        const QString pipe = dir.filePath("camera.jpg");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(PatientPhotos::store(images, pipe), QStringLiteral("CAMERA.JPG"));
        QVERIFY(!QFile::exists(images + "/CAMERA.JPG"));
    }

    // A camera's 45-megapixel photo shows reduced; a file claiming a picture past the stated
    // limit is refused as too large without being decoded; a pipe is not read at all.
    void picturesOfEverySize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("camera photo") << "camera" << true << false;
        QTest::newRow("bomb") << "bomb" << false << true;
        QTest::newRow("pipe") << "pipe" << false << false;
        QTest::newRow("not a picture") << "text" << false << false;
    }
    void picturesOfEverySize()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        QFETCH(bool, tooLarge);
        QTemporaryDir dir;
        QString path = dir.filePath("picture.jpg");
        if (kind == "camera") {
            QVERIFY(writeCameraPhoto(path));
        } else if (kind == "bomb") {
            // 30000 x 30000 is 900 megapixels, from a file of a few dozen bytes.
            path = dir.filePath("picture.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(claimedPng(30000, 30000));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("holiday notes");
        }
        const PatientPhotos::Shown result = PatientPhotos::show(path, QSize(340, 380));
        QCOMPARE(!result.image.isNull(), shown);
        QCOMPARE(result.tooLarge, tooLarge);
        if (shown) {
            QVERIFY(result.image.width() <= 340 && result.image.height() <= 380);
            QCOMPARE(result.image.width(), 340);
            QVERIFY(qAbs(result.image.height() - 340 * 5464 / 8192) <= 1);
        }
        QCOMPARE(PatientPhotos::refusal(result).contains("too large"), tooLarge);
    }

    // The photo named by a patient's row is looked for only inside Images/ and only as a
    // regular file: a name climbing out is not shown (nor copied in by Edit), and one naming
    // a pipe neither blocks the screen nor is read.
    void aStoredNameNeverLeadsOutOfImages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kept"); // what Edit stores
        QTest::newRow("climbing out") << "../outside.png"
                                      << "outside.png";
        QTest::newRow("absolute") << "%1/outside.png"
                                  << "outside.png";
        QTest::newRow("pipe") << "PIPE.JPG"
                              << "PIPE.JPG";
    }
    void aStoredNameNeverLeadsOutOfImages()
    {
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        TestDatabase t("sqlite");
        PhotoScreen f(t);
        const QDir home(t.folder());
        const QDir images(f.ctx.folder().imagesFolder());
        QVERIFY(files::makePrivateFolder(images.path()));
        // A picture beside Images/, which the stored name points at.
        writePng(home.path(), "outside.png", QSize(8, 8), Qt::red);
        QCOMPARE(::mkfifo(QFile::encodeName(images.filePath("PIPE.JPG")).constData(), 0600), 0);
        Patient p = patient("Anna", "Maria", f.doctor);
        p.image = stored.contains("%1") ? stored.arg(home.path()) : stored;
        const qint64 id = addPatient(t.db(), p);
        QVERIFY(id > 0);

        // Reading a pipe would hang: a hang ends the test here rather than at the suite's timeout.
        ::alarm(60);
        PatientFileScreen s(f.ctx);
        s.show();
        QTest::mouseClick(child<QPushButton>(&s, "cmd_search"), Qt::LeftButton);
        auto* list = child<RecordGrid>(&s, "patient_datagrid");
        QVERIFY(clickRowWhere(list, 1, "Anna"));
        QCOMPARE(f.messenger.texts(), QStringList {"Image not found at location"});
        QVERIFY(child<QLabel>(&s, "Image1")->pixmap().isNull());
        QTest::mouseClick(child<QPushButton>(&s, "cmd_modify"), Qt::LeftButton);
        ::alarm(0);
        QCOMPARE(
            f.messenger.lastText(), QStringLiteral("Selected Patient information has been Updated Successfully!!!"));
        QCOMPARE(PatientStore(t.db()).find(id)->image, kept);
        QVERIFY(!QFile::exists(images.filePath("outside.png")));
        QVERIFY(!QFile::exists(images.filePath("OUTSIDE.PNG")));
    }
};

QTEST_MAIN(TestPatientPhotos)
#include "tst_patientphotos.moc"

// Files the program writes are its owner's alone: new files written whole, settings too.
#include "core/Settings.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace halvern;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat s { };
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode & 0777 : 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOwnerFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new file is written whole under a temporary name and linked into place, never over
    // another.
    void writeNewNeverReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.bin");
        QCOMPARE(files::writeNew(path, "first"), files::NewFile::Written);
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(files::writeNew(path, "second"), files::NewFile::Exists);
        QCOMPARE(bytesOf(path), QByteArray("first"));
        QFile::link(dir.filePath("nowhere"), dir.filePath("dangling"));
        QCOMPARE(files::writeNew(dir.filePath("dangling"), "x"), files::NewFile::Exists);
        QString why;
        QCOMPARE(files::writeNew(dir.filePath("no/such/folder/a.bin"), "x", &why), files::NewFile::Failed);
        QVERIFY(!why.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    // The settings file holds where the clinic's database is: written by the program, it is
    // the owner's alone; a file only read keeps the mode it has.
    void settingsAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("halvern.conf");
        {
            Settings s(file);
            s.setDatabaseUrl("sqlite:Database/clinic.db");
        }
        QCOMPARE(modeOf(file), mode_t(0600));
        {
            Settings s(file);
            s.setInstallationName("Front desk");
            s.sync();
            QCOMPARE(modeOf(file), mode_t(0600));
        }
        QVERIFY(bytesOf(file).contains("Front desk"));
        const QString shared = dir.filePath("shared.conf");
        QFile f(shared);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[database]\nurl=sqlite:x.db\n");
        f.close();
        QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x6644)));
        {
            Settings s(shared);
            QCOMPARE(s.databaseUrl(), QStringLiteral("sqlite:x.db"));
        }
        QCOMPARE(modeOf(shared), mode_t(0644));
    }
};

QTEST_GUILESS_MAIN(TestOwnerFiles)
#include "tst_ownerfiles.moc"

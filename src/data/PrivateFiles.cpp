/*
 * Writes the clinic's files and folders so that only their owner can read them. It refuses to
 * write over anything that is not a regular file. New files appear under their name only when
 * complete.
 */
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace halvern::files {

QString outputProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No file was named.");
    const QFileInfo info(path);
    // exists() follows links: a link to a device is judged by the device.
    if (!info.exists()) {
        // exists() is false for a link whose target is missing, but the link itself is still
        // there.
        if (info.isSymLink())
            return QStringLiteral("%1 is a link to nothing; it is not replaced.").arg(path);
        return {};
    }
    if (!info.isFile())
        return QStringLiteral("%1 is not a regular file; it is not replaced.").arg(path);
    return {};
}

bool openPrivate(QSaveFile& file, QString* why, QIODevice::OpenMode mode)
{
    const QString problem = outputProblem(file.fileName());
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        return false;
    }
    if (!file.open(mode) || !file.setPermissions(ownerOnly)) {
        if (why)
            *why = file.errorString();
        // Drops the temporary file, so nothing partly written or with the wrong mode is committed.
        file.cancelWriting();
        return false;
    }
    return true;
}

bool createPrivate(const QString& path)
{
    // O_EXCL leaves an existing file and its mode untouched. EEXIST counts as success because the
    // name is already taken.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

NewFile writeNew(const QString& path, const QByteArray& bytes, QString* why)
{
    auto failed = [&](const QString& reason) {
        if (why)
            *why = reason;
        return NewFile::Failed;
    };
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return NewFile::Exists;
    // QTemporaryFile makes its file owner-only.
    QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.new-XXXXXX"));
    if (!temp.open())
        return failed(temp.errorString());
    // The bytes are flushed and synced before the name is linked, so a name that appears always
    // has complete content.
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return failed(temp.errorString());
    // link(2) fails when the name is taken, where rename(2) would replace the file.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return NewFile::Exists;
        return failed(QString::fromLocal8Bit(strerror(error)));
    }
    return NewFile::Written;
}

bool makePrivateFolder(const QString& path)
{
    const QString absolute = QDir(path).absolutePath();
    QStringList missing;
    // Walks up from the deepest missing folder and prepends each one, so they are made from the
    // top down. The loop stops at the root, whose parent is itself.
    for (QString p = absolute; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString& p : missing) {
        // A folder that appeared in the meantime, perhaps made by another process, still counts as
        // made.
        if (!QDir().mkdir(p) && !QFileInfo(p).isDir())
            return false;
        QFile::setPermissions(p, ownerOnlyFolder);
    }
    return QFileInfo(absolute).isDir();
}

bool openToOthers(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const auto p = info.permissions();
    return p & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

} // namespace halvern::files

#include "clinical/PictureFolder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <stdexcept>

namespace halvern {

namespace {

constexpr qint64 largestPicture = 64 * 1024 * 1024;

std::runtime_error userError(const QString& text) { return std::runtime_error(text.toStdString()); }

// The readable part of the original name: letters, digits, - and _, at most 40.
QString baseOf(const QString& sourcePath)
{
    QString base;
    for (const QChar c : QFileInfo(sourcePath).completeBaseName()) {
        if (base.size() >= 40)
            break;
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_')
            base.append(c);
        else if (!base.isEmpty() && !base.endsWith(u'_'))
            base.append(u'_');
    }
    while (base.endsWith(u'_'))
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("photo") : base;
}

} // namespace

bool PictureFolder::hasPictureExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"gif" || suffix == u"png";
}

QString PictureFolder::fileFilter()
{
    return QStringLiteral(
        "Picture Format (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;"
        "Gif (*.gif *.GIF);;Png (*.png *.PNG)");
}

PickedPicture PictureFolder::pick(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!hasPictureExtension(path))
        throw userError(QStringLiteral("%1 is not a picture: choose a .jpg, .jpeg, .gif or .png file.").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw userError(QStringLiteral("%1 could not be opened: %2").arg(name, file.errorString()));
    if (file.size() > largestPicture)
        throw userError(QStringLiteral("%1 is too large for a photo record (at most 64 MB).").arg(name));
    PickedPicture picked;
    picked.sourcePath = path;
    picked.bytes = file.readAll();
    QBuffer buffer(&picked.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "jpg" && format != "gif" && format != "png")
        throw userError(QStringLiteral("%1 is not a readable picture.").arg(name));
    picked.image = reader.read();
    if (picked.image.isNull())
        throw userError(QStringLiteral("%1 is not a readable picture: %2").arg(name, reader.errorString()));
    return picked;
}

bool PictureFolder::keepableName(const QString& fileName)
{
    return hasPictureExtension(fileName) || QFileInfo(fileName).suffix().toLower() == u"pnt";
}

QString PictureFolder::store(const PickedPicture& picture) const { return storeFile(picture, nullptr); }

QString PictureFolder::storeWithRecord(
    const PickedPicture& picture, const std::function<void(const QString& fileName)>& writeRecord) const
{
    bool written = false;
    const QString fileName = storeFile(picture, &written);
    try {
        writeRecord(fileName);
    } catch (...) {
        if (written)
            QFile::remove(pathOf(fileName));
        throw;
    }
    return fileName;
}

QString PictureFolder::storeFile(const PickedPicture& picture, bool* written) const
{
    if (picture.isNull())
        throw userError(QStringLiteral("No picture was chosen."));
    QString suffix = QFileInfo(picture.sourcePath).suffix().toLower();
    if (suffix == u"jpeg")
        suffix = QStringLiteral("jpg");
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(picture.bytes, QCryptographicHash::Sha256).toHex().left(20));
    if (!QDir().mkpath(m_folder))
        throw userError(QStringLiteral("The picture folder %1 could not be made.").arg(m_folder));
    const QString stem = baseOf(picture.sourcePath) + u'_' + hash;
    for (int n = 1;; ++n) {
        const QString fileName
            = n == 1 ? stem + u'.' + suffix : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(suffix);
        const QString target = pathOf(fileName);
        QFile existing(target);
        if (existing.exists()) {
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == picture.bytes)
                return fileName; // the same picture is already there
            continue; // another picture: never replaced
        }
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(picture.bytes) != picture.bytes.size() || !out.commit())
            throw userError(
                QStringLiteral("The picture could not be copied into %1: %2").arg(m_folder, out.errorString()));
        if (written)
            *written = true;
        return fileName;
    }
}

QString PictureFolder::pathOf(const QString& fileName) const
{
    // Only a plain name within the folder: a stored name never reaches elsewhere.
    return QDir(m_folder).filePath(QFileInfo(fileName).fileName());
}

QImage PictureFolder::load(const QString& fileName) const
{
    if (fileName.isEmpty())
        return {};
    QImageReader reader(pathOf(fileName));
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace halvern

/*
 * Checks picture files a user picks and copies them into the picture folder under a name made from
 * the original name and a hash of the bytes. pick reads the file once, checks extension, file
 * size, detected format and pixel count, and keeps the bytes and a decoded image in a
 * PickedPicture. store and storeWithRecord later write those same bytes through storeFile, which
 * never overwrites a different file, and storeWithRecord removes a newly written file when the
 * record write that follows it throws. pathOf and load map a stored file name back into the
 * folder.
 */
#include "clinical/PictureFolder.h"

#include "data/PrivateFiles.h"
#include "ui/widgets/PictureFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

namespace halvern {

namespace {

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
    // Lower-casing makes the test case-insensitive, so "IMG.JPG" passes.
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"gif" || suffix == u"png";
}

QString PictureFolder::fileFilter()
{
    return QCoreApplication::translate("PictureFolder",
        "Picture Format (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;"
        "Gif (*.gif *.GIF);;Png (*.png *.PNG)");
}

PickedPicture PictureFolder::pick(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Extension, regular file, opening and file size are all checked before any bytes are read.
    if (!hasPictureExtension(path))
        throw userError(QCoreApplication::translate(
            "PictureFolder", "%1 is not a picture: choose a .jpg, .jpeg, .gif or .png file.")
                            .arg(name));
    if (!picture::isRegularFile(path))
        throw userError(QCoreApplication::translate("PictureFolder", "%1 is not a readable picture.").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw userError(
            QCoreApplication::translate("PictureFolder", "%1 could not be opened: %2").arg(name, file.errorString()));
    // The size check uses the file's size before readAll, so an oversized file is never read into
    // memory; the message rounds largestFile down to whole MB.
    if (file.size() > largestFile)
        throw userError(
            QCoreApplication::translate("PictureFolder", "%1 is too large for a photo record (at most %2 MB).")
                .arg(name)
                .arg(largestFile / (1024 * 1024)));
    PickedPicture picked;
    picked.sourcePath = path;
    picked.bytes = file.readAll();
    QBuffer buffer(&picked.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the content, so a file of another type renamed to .jpg is
    // refused.
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format != "jpeg" && format != "jpg" && format != "gif" && format != "png")
        throw userError(QCoreApplication::translate("PictureFolder", "%1 is not a readable picture.").arg(name));
    // Rewinds the buffer so decoding starts at the first byte after format detection.
    buffer.seek(0);
    // Decoded to fit shownSize for display; a TooLarge outcome reports the picture's full pixel
    // size.
    const picture::Picture decoded = picture::read(&buffer, picture::fitIn(shownSize));
    if (decoded.outcome == picture::Outcome::TooLarge)
        throw userError(QCoreApplication::translate(
            "PictureFolder", "%1 is too large for a photo record (%2 x %3 pixels; at most %4 megapixels).")
                            .arg(name)
                            .arg(decoded.fullSize.width())
                            .arg(decoded.fullSize.height())
                            .arg(picture::maxPixels / 1'000'000));
    if (!decoded.isRead())
        throw userError(
            QCoreApplication::translate("PictureFolder", "%1 is not a readable picture: %2").arg(name, decoded.why));
    picked.image = decoded.image;
    return picked;
}

bool PictureFolder::keepableName(const QString& fileName)
{
    // Also accepts the pnt suffix, which pick refuses for new pictures.
    return hasPictureExtension(fileName) || QFileInfo(fileName).suffix().toLower() == u"pnt";
}

QString PictureFolder::store(const PickedPicture& picture) const { return storeFile(picture, nullptr); }

QString PictureFolder::storeWithRecord(
    const PickedPicture& picture, const std::function<void(const QString& fileName)>& writeRecord) const
{
    // Set only when storeFile wrote a new file; when an identical file was already there, a
    // failing writeRecord leaves that file in place.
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
        throw userError(QCoreApplication::translate("PictureFolder", "No picture was chosen."));
    QString suffix = QFileInfo(picture.sourcePath).suffix().toLower();
    // Files picked as .jpeg and .jpg are both stored as .jpg; the suffix comes from the source
    // name, not the detected format.
    if (suffix == u"jpeg")
        suffix = QStringLiteral("jpg");
    // The first 20 hex characters of the SHA-256 of the bytes; identical bytes give the same stem,
    // so storing the same picture twice finds the existing file.
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(picture.bytes, QCryptographicHash::Sha256).toHex().left(20));
    if (!files::makePrivateFolder(m_folder))
        throw userError(
            QCoreApplication::translate("PictureFolder", "The picture folder %1 could not be made.").arg(m_folder));
    const QString stem = baseOf(picture.sourcePath) + u'_' + hash;
    // Names are tried in order as stem.ext, stem-2.ext, stem-3.ext and so on until one is written
    // or found identical.
    for (int n = 1;; ++n) {
        const QString fileName
            = n == 1 ? stem + u'.' + suffix : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(suffix);
        const QString target = pathOf(fileName);
        QString why;
        switch (files::writeNew(target, picture.bytes, &why)) {
        case files::NewFile::Written:
            if (written)
                *written = true;
            return fileName;
        // A file of the same name is reused only when it is a regular file with exactly these
        // bytes; otherwise the next numbered name is tried.
        case files::NewFile::Exists: {
            QFile existing(target);
            if (picture::isRegularFile(target) && existing.open(QIODevice::ReadOnly)
                && existing.readAll() == picture.bytes)
                return fileName; // the same picture is already there
            continue; // another picture: never replaced
        }
        // A failed write breaks out of the switch to the throw, which reports the reason from
        // writeNew.
        case files::NewFile::Failed:
            break;
        }
        throw userError(QCoreApplication::translate("PictureFolder", "The picture could not be copied into %1: %2")
                            .arg(m_folder, why));
    }
}

QString PictureFolder::pathOf(const QString& fileName) const { return picture::pathIn(m_folder, fileName); }

QImage PictureFolder::load(const QString& fileName, const QSize& box) const
{
    const QString path = pathOf(fileName);
    // When pathOf yields an empty path, a null image is returned without any read.
    if (path.isEmpty())
        return {};
    return picture::readFile(path, picture::fitIn(box)).image;
}

} // namespace halvern

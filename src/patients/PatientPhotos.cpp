/*
 * Checks picture names by extension, decodes pictures for display through the picture helpers,
 * maps stored photo names to files, and copies a chosen picture into the images folder under a
 * name no existing file holds. The copy is capped in size, written only as a new file, and
 * numbered on a name clash.
 */
#include "patients/PatientPhotos.h"

#include "data/PrivateFiles.h"
#include "ui/widgets/PictureFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace halvern {

namespace {

// A photo file larger than this is no patient's photo.
constexpr qint64 largestFile = 64 * 1024 * 1024;

} // namespace

bool PatientPhotos::acceptedName(const QString& path)
{
    // The suffix after the last dot, lowered: "SCAN.JPEG" and "a.tar.png" are accepted, and
    // "photo" is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif")
        || suffix == QLatin1String("png");
}

PatientPhotos::Shown PatientPhotos::show(const QString& path, const QSize& box)
{
    const picture::Picture p = picture::readFile(path, picture::fitIn(box));
    // tooLarge is set only for the helper's TooLarge outcome; any other failure gives a null image
    // with tooLarge false, which refusal() reports as unreadable.
    return {p.image, p.outcome == picture::Outcome::TooLarge};
}

QString PatientPhotos::refusal(const Shown& shown)
{
    if (shown.tooLarge)
        return QCoreApplication::translate(
            "halvern::PatientPhotos", "The chosen picture is too large (more than %1 megapixels).")
            .arg(picture::maxPixels / 1'000'000);
    return QCoreApplication::translate("halvern::PatientPhotos", "The chosen file is not a picture that can be read.");
}

QString PatientPhotos::storedPath(const QString& imagesFolder, const QString& storedName)
{
    return picture::pathIn(imagesFolder, storedName);
}

QString PatientPhotos::store(const QString& imagesFolder, const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString name = source.fileName().toUpper();
    const QDir folder(imagesFolder);
    // A picture already inside the folder is not copied, and it keeps its own name without being
    // put in upper case.
    if (source.absoluteFilePath() == QFileInfo(folder.filePath(source.fileName())).absoluteFilePath())
        return source.fileName();
    // A source that is missing or not a regular file gives the upper-case name with no copy; so
    // does one that cannot be opened.
    if (!picture::isRegularFile(sourcePath))
        return name;
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return name;
    // Checked before readAll, so a huge file is never loaded into memory.
    if (in.size() > largestFile)
        throw std::runtime_error(
            QCoreApplication::translate("PatientPhotos", "The photo %1 is too large to copy (at most %2 MB).")
                .arg(source.fileName())
                .arg(largestFile / (1024 * 1024))
                .toStdString());
    const QByteArray bytes = in.readAll();
    // The folder is made only after the source was read in full.
    if (!files::makePrivateFolder(imagesFolder))
        throw std::runtime_error(QCoreApplication::translate("PatientPhotos", "Cannot create the folder %1.")
                                     .arg(imagesFolder)
                                     .toStdString());
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    // Candidates are "SCAN.JPG", then "SCAN_2.JPG", "SCAN_3.JPG" and so on up to "SCAN_9999.JPG".
    // The base keeps inner dots, so "A.B.JPG" becomes "A.B_2.JPG".
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
        const QString target = folder.filePath(candidate);
        QString why;
        // Never over another file: a name another workstation took a moment ago is
        // passed by, and the next name is tried.
        switch (files::writeNew(target, bytes, &why)) {
        case files::NewFile::Written:
            return candidate;
        case files::NewFile::Exists:
            continue;
        case files::NewFile::Failed:
            throw std::runtime_error(QCoreApplication::translate("PatientPhotos", "Cannot copy the photo to %1: %2")
                                         .arg(target, why)
                                         .toStdString());
        }
    }
    // Reached only when all 9999 candidate names already exist.
    throw std::runtime_error(
        QCoreApplication::translate("PatientPhotos", "Cannot find a free name for the photo in %1.")
            .arg(imagesFolder)
            .toStdString());
}

} // namespace halvern

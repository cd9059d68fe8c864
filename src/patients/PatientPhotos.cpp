#include "patients/PatientPhotos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

namespace halvern {

bool PatientPhotos::acceptedName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif")
        || suffix == QLatin1String("png");
}

bool PatientPhotos::readable(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && !reader.size().isEmpty();
}

QString PatientPhotos::store(const QString& imagesFolder, const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString name = source.fileName().toUpper();
    const QDir folder(imagesFolder);
    if (source.absoluteFilePath() == QFileInfo(folder.filePath(source.fileName())).absoluteFilePath())
        return source.fileName();
    if (!source.isFile())
        return name;
    if (!QDir().mkpath(imagesFolder))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(imagesFolder).toStdString());
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
        const QString target = folder.filePath(candidate);
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy never overwrites: a name another workstation took a moment
        // ago makes it fail, and the next name is tried.
        if (QFile::copy(sourcePath, target))
            return candidate;
        if (!QFileInfo::exists(target))
            throw std::runtime_error(QStringLiteral("Cannot copy the photo to %1.").arg(target).toStdString());
    }
    throw std::runtime_error(
        QStringLiteral("Cannot find a free name for the photo in %1.").arg(imagesFolder).toStdString());
}

} // namespace halvern

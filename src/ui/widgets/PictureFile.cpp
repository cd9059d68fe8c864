#include "ui/widgets/PictureFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>

namespace halvern::picture {

namespace {

// The decoder refuses images whose memory would pass its limit (128 MB by default, less than a
// 45-megapixel photo needs when decoded whole). Raised once, to what a picture of maxPixels needs.
void allowLargestPicture()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    Q_UNUSED(raised);
}

} // namespace

QSize fitted(const QSize& full, const QSize& box)
{
    if (full.isEmpty() || box.isEmpty())
        return full;
    if (full.width() <= box.width() && full.height() <= box.height())
        return full;
    return full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

SizeFor fitIn(const QSize& box)
{
    return [box](const QSize& full) { return fitted(full, box); };
}

Picture read(QIODevice* device, const SizeFor& sizeFor)
{
    allowLargestPicture();
    Picture p;
    QImageReader reader(device);
    reader.setAutoTransform(true);
    p.fullSize = reader.size();
    if (!p.fullSize.isValid() || p.fullSize.isEmpty()) {
        p.why = reader.errorString();
        return p;
    }
    if (qint64(p.fullSize.width()) * p.fullSize.height() > maxPixels) {
        p.outcome = Outcome::TooLarge;
        return p;
    }
    const QSize wanted = sizeFor ? sizeFor(p.fullSize) : p.fullSize;
    if (wanted.isValid() && !wanted.isEmpty() && wanted != p.fullSize)
        reader.setScaledSize(wanted);
    p.image = reader.read();
    if (p.image.isNull()) {
        p.why = reader.errorString();
        return p;
    }
    p.outcome = Outcome::Read;
    return p;
}

Picture readFile(const QString& path, const SizeFor& sizeFor)
{
    Picture p;
    if (!isRegularFile(path)) {
        p.why = QCoreApplication::translate("PictureFile", "not a regular file");
        return p;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        p.why = file.errorString();
        return p;
    }
    return read(&file, sizeFor);
}

bool isRegularFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat s { };
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 && S_ISREG(s.st_mode);
}

QString pathIn(const QString& folder, const QString& storedName)
{
    // Both separators: a name stored by a Windows workstation may use either.
    QString name = storedName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    return QDir(folder).filePath(name);
}

} // namespace halvern::picture

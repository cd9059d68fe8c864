#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

namespace halvern::picture {

// Pictures are decoded at the size they are shown in, never larger: a camera photo of
// 8192 x 5464 (45 megapixels) becomes a thumbnail of a few kilobytes, while its file is kept
// as it came. A picture of more than maxPixels is refused as too large without being decoded:
// no camera a clinic uses makes one (medium-format backs reach about 100 megapixels), and a
// small file that claims such a size is a decompression bomb. JPEG decodes straight at the
// reduced size; PNG and GIF are decoded whole first, so the decoder may allocate up to
// maxPixels * 4 bytes for one of them.
constexpr qint64 maxPixels = 120'000'000;

enum class Outcome { Read, Unreadable, TooLarge };

struct Picture {
    QImage image; // at the size asked for; null unless Read
    QSize fullSize; // the picture's own size, when its header could be read
    Outcome outcome = Outcome::Unreadable;
    QString why; // the decoder's reason when Unreadable
    bool isRead() const { return outcome == Outcome::Read; }
};

// Gives the size to decode at, from the picture's own size.
using SizeFor = std::function<QSize(const QSize& full)>;

// `full` scaled down (never up) to fit `box`, its proportions kept.
QSize fitted(const QSize& full, const QSize& box);
SizeFor fitIn(const QSize& box);

// Decodes the picture in `device` at sizeFor(its own size).
Picture read(QIODevice* device, const SizeFor& sizeFor);
// The same from a file. Only a regular file is opened: a pipe or a device would never end.
Picture readFile(const QString& path, const SizeFor& sizeFor);

// True for a regular file, or a link to one: not a pipe, device or folder.
bool isRegularFile(const QString& path);

// Where a picture stored under `storedName` lies in `folder`: the name's last part only, so a
// stored name never leads out of the folder ("../../x.jpg" and "/tmp/x.jpg" are x.jpg in it).
// Empty when nothing of the name is left.
QString pathIn(const QString& folder, const QString& storedName);

} // namespace halvern::picture

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace halvern {

// A picture chosen for a photo record: its bytes are read and checked once,
// when it is chosen, and written into the picture folder when the record is saved.
struct PickedPicture {
    QString sourcePath;
    QByteArray bytes; // the file as it came: stored unchanged
    QImage image; // for the screen, at most PictureFolder::shownSize
    bool isNull() const { return bytes.isEmpty(); }
};

// The clinic's picture folder (Images/). Pictures are stored under names made
// from their own content, so a picture never replaces a different one that
// happens to have the same file name, and the same picture saved twice is
// kept once.
class PictureFolder {
public:
    explicit PictureFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // The largest picture file accepted.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;
    // Pictures are shown at their own size up to this box, reduced to fit it beyond.
    static constexpr QSize shownSize {2560, 2560};

    // .jpg, .jpeg, .gif and .png, in any letter case.
    static bool hasPictureExtension(const QString& fileName);
    // The file dialog's filter list.
    static QString fileFilter();
    // Reads the file and decodes it for the screen; throws std::runtime_error with a message
    // for the user when it is not a readable picture of an accepted kind, or too large.
    static PickedPicture pick(const QString& path);

    // Writes the picture as a new owner-only file, never over another, and gives the file name
    // it is stored under. Throws std::runtime_error.
    QString store(const PickedPicture& picture) const;
    // Stores the picture, then writes the record that names it. When the record
    // cannot be written (whatever `writeRecord` throws is passed on), a file this
    // call put into the folder is removed again: no picture is left without its record.
    QString storeWithRecord(
        const PickedPicture& picture, const std::function<void(const QString& fileName)>& writeRecord) const;
    // A file name a record may keep: a picture kind this folder stores, or a
    // MacPaint picture (.pnt) of the program's earliest records.
    static bool keepableName(const QString& fileName);
    // The file of a stored name: its last part only, inside the folder (empty for none).
    QString pathOf(const QString& fileName) const;
    // The stored picture fitted into `box`, or a null image when it is missing, not a
    // regular file, unreadable or too large.
    QImage load(const QString& fileName, const QSize& box = shownSize) const;
    const QString& folder() const { return m_folder; }

private:
    QString storeFile(const PickedPicture& picture, bool* written) const;
    QString m_folder;
};

} // namespace halvern

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

namespace halvern {

// A picture chosen for a photo record: its bytes are read and checked once,
// when it is chosen, and written into the picture folder when the record is saved.
struct PickedPicture {
    QString sourcePath;
    QByteArray bytes;
    QImage image;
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

    // .jpg, .jpeg, .gif and .png, in any letter case.
    static bool hasPictureExtension(const QString& fileName);
    // The file dialog's filter list.
    static QString fileFilter();
    // Reads and decodes the file; throws std::runtime_error with a message for
    // the user when it is not a readable picture of an accepted kind.
    static PickedPicture pick(const QString& path);

    // Writes the picture (through a temporary file renamed into place) and
    // gives the file name it is stored under. Throws std::runtime_error.
    QString store(const PickedPicture& picture) const;
    // Stores the picture, then writes the record that names it. When the record
    // cannot be written (whatever `writeRecord` throws is passed on), a file this
    // call put into the folder is removed again: no picture is left without its record.
    QString storeWithRecord(
        const PickedPicture& picture, const std::function<void(const QString& fileName)>& writeRecord) const;
    // A file name a record may keep: a picture kind this folder stores, or a
    // MacPaint picture (.pnt) of the program's earliest records.
    static bool keepableName(const QString& fileName);
    QString pathOf(const QString& fileName) const;
    // The stored picture, or a null image when it is missing or unreadable.
    QImage load(const QString& fileName) const;
    const QString& folder() const { return m_folder; }

private:
    QString storeFile(const PickedPicture& picture, bool* written) const;
    QString m_folder;
};

} // namespace halvern

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace halvern {

// Patients' photos: copies of the chosen pictures in the data folder's Images/.
class PatientPhotos {
public:
    // .jpg, .jpeg, .gif or .png, in any case.
    static bool acceptedName(const QString& path);

    // A picture decoded to fit `box`, or why it cannot be shown.
    struct Shown {
        QImage image;
        bool tooLarge = false; // past the largest picture this program decodes
    };
    // Reads the picture in `path` (a regular file only) at most `box` large.
    static Shown show(const QString& path, const QSize& box);
    // What a refused picture is told: too large, or not a picture that can be read.
    static QString refusal(const Shown& shown);

    // The file a patient's stored photo name stands for: the name's last part inside
    // `imagesFolder`, so a stored name never leads elsewhere. Empty for an empty name.
    static QString storedPath(const QString& imagesFolder, const QString& storedName);

    // Copies the picture into `imagesFolder` (made when missing) as an owner-only file and
    // gives the name it is stored under: the file's name in upper case, or, when another
    // picture already has that name, the name with _2, _3 ... before its extension, so no
    // patient's photo is ever overwritten. A picture already in the folder keeps its name; a
    // source that no longer exists (or is no regular file) keeps its name without a copy.
    // Throws std::runtime_error when the folder or the copy cannot be made.
    static QString store(const QString& imagesFolder, const QString& sourcePath);
};

} // namespace halvern

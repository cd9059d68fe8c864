#pragma once

#include <QString>

namespace halvern {

// Patients' photos: copies of the chosen pictures in the data folder's Images/.
class PatientPhotos {
public:
    // .jpg, .jpeg, .gif or .png, in any case.
    static bool acceptedName(const QString& path);
    // The file holds a picture this program can read.
    static bool readable(const QString& path);
    // Copies the picture into `imagesFolder` (made when missing) and gives the name
    // it is stored under: the file's name in upper case, or, when another picture
    // already has that name, the name with _2, _3 ... before its extension, so no
    // patient's photo is ever overwritten. A picture already in the folder keeps
    // its name; a source that no longer exists keeps its name without a copy.
    // Throws std::runtime_error when the folder or the copy cannot be made.
    static QString store(const QString& imagesFolder, const QString& sourcePath);
};

} // namespace halvern

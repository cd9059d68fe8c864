#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

class QSaveFile;

namespace halvern::files {

// The clinic's files hold patient data: everything the program writes is for its owner alone.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnly | QFileDevice::ExeOwner;

// Why `path` must not be written through a temporary file renamed into place, or empty when it
// may: it does not exist yet, or it is a regular file. A device, pipe, socket or folder named as
// an output would otherwise be replaced by a file with our content.
QString outputProblem(const QString& path);

// Opens `file` for writing (after outputProblem()) and makes its temporary file owner-only, so
// the result never exists with wider access. False with `why` set when it cannot.
bool openPrivate(QSaveFile& file, QString* why, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// Makes an empty owner-only file at `path` when nothing is there: SQLite would make its file
// (and journals, which copy the file's mode) readable by every account. False when it cannot.
bool createPrivate(const QString& path);

enum class NewFile { Written, Exists, Failed };

// Writes `bytes` as a new owner-only file at `path`, never replacing a file that is there
// (Exists): the bytes go into a temporary file beside it, which is linked under the name only
// when complete, so no reader ever sees a part of them. Failed sets `why`.
NewFile writeNew(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// Makes `path` and any missing parents; the folders it makes are owner-only.
bool makePrivateFolder(const QString& path);

// True when accounts other than the owner may read or enter `path`.
bool openToOthers(const QString& path);

} // namespace halvern::files

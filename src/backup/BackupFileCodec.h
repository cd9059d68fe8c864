#pragma once

#include "backup/HuffmanCodec.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

namespace halvern {

// The backup codec: a whole database file into the compressed backup format and back.
//
// Every operation runs synchronously and emits progress(percent) from inside its loops whenever the
// percent changes. A screen either handles progress on its own thread and lets pending window
// events run there, or runs the operation in a worker thread (progress then arrives queued) and
// may stop it with cancel() from any thread.
//
// Failures never leave partial results: the byte array stays as it was and no file is written.
class BackupFileCodec : public QObject {
    Q_OBJECT

public:
    struct Error {
        quint32 number = 0; // 0 when the last operation succeeded
        QString source;
        QString description;
        HuffmanCodec::Status status = HuffmanCodec::Status::Ok;
    };

    // The message encodeFile leaves for the user; the screen shows it titled with the window title.
    struct Message {
        enum Icon { Information, Exclamation };
        QString text;
        Icon icon = Information;
    };

    // File errors carry fixed numbers, so each kind (a drive that is not ready above all) keeps
    // its own message.
    static constexpr quint32 OutOfMemoryNumber = 7;
    static constexpr quint32 DiskFullNumber = 61;
    static constexpr quint32 PermissionDeniedNumber = 70;
    static constexpr quint32 DriveNotReadyNumber = 71;
    static constexpr quint32 FileAccessNumber = 75;
    static constexpr quint32 PathNotFoundNumber = 76;

    explicit BackupFileCodec(QObject* parent = nullptr);

    // Replace the array's content (or its first `length` bytes) by the encoded / decoded form.
    bool encode(QByteArray& data);
    bool encode(QByteArray& data, qint64 length);
    bool decode(QByteArray& data);
    bool decode(QByteArray& data, qint64 length);

    // Reads the whole source file, encodes it straight into a temporary file and renames that into
    // place. Leaves its outcome for the user in encodeFileMessage().
    bool encodeFile(const QString& sourceFile, const QString& destinationFile);

    // Reads the whole source file and decodes it into a temporary file, which is renamed into place
    // only once the whole result has passed its checks. Putting the result in place of the live
    // database is the restore's business, after its own checks.
    bool decodeFile(const QString& sourceFile, const QString& destinationFile);

    // True when the file's length can be read: it exists and is not a folder.
    static bool fileFound(const QString& path);

    const Error& lastError() const { return m_error; }
    Message encodeFileMessage() const;

    // Stops the running operation at its next progress step; safe from any thread.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    static QString successMessageText();

Q_SIGNALS:
    void progress(int percent);

private:
    class Observer;
    friend class Observer;
    class FileBuffer;
    class SaveWriter;

    void begin();
    bool fail(HuffmanCodec::Status status);
    bool fail(quint32 number, const QString& source, const QString& description);
    bool failFile(int savedErrno, const QString& source, const QString& detail);
    bool run(bool encoding, QByteArray& data, qint64 length);
    bool readWhole(const QString& path, const QString& source, FileBuffer& data);
    bool streamFile(bool encoding, const QString& sourceFile, const QString& destinationFile, const QString& source);

    Error m_error;
    std::atomic<bool> m_cancel {false};
};

} // namespace halvern

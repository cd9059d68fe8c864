#pragma once

#include "backup/HuffmanCodec.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

// The backup codec: a whole database file into the compressed backup format and back.
//
// Every operation runs synchronously and emits Progress(Procent) from inside its loops whenever the
// percent changes. A screen either handles Progress on its own thread and lets pending window
// events run there, or runs the operation in a worker thread (Progress then arrives queued) and
// may stop it with cancel() from any thread.
//
// Failures never leave partial results: the byte array stays as it was and no file is written.
class clsHuffman : public QObject
{
    Q_OBJECT

public:
    struct Error {
        quint32 number = 0; // 0 when the last operation succeeded
        QString source;
        QString description;
        HuffmanCodec::Status status = HuffmanCodec::Status::Ok;
    };

    // The message EncodeFile leaves for the user; the screen shows it titled with the window title.
    struct Message {
        enum Icon { Information, Exclamation };
        QString text;
        Icon icon = Information;
    };

    // File errors carry the numbers staff know from the old program.
    static constexpr quint32 OutOfMemoryNumber = 7;
    static constexpr quint32 DiskFullNumber = 61;
    static constexpr quint32 PermissionDeniedNumber = 70;
    static constexpr quint32 DriveNotReadyNumber = 71;
    static constexpr quint32 FileAccessNumber = 75;
    static constexpr quint32 PathNotFoundNumber = 76;

    explicit clsHuffman(QObject *parent = nullptr);

    // Replace the array's content (or its first ByteLen bytes) by the encoded / decoded form.
    bool EncodeByte(QByteArray &ByteArray);
    bool EncodeByte(QByteArray &ByteArray, qint64 ByteLen);
    bool DecodeByte(QByteArray &ByteArray);
    bool DecodeByte(QByteArray &ByteArray, qint64 ByteLen);

    // Reads the whole source file, encodes it straight into a temporary file and renames that into
    // place. Leaves its outcome for the user in encodeFileMessage().
    bool EncodeFile(const QString &SourceFile, const QString &DestFile);

    // Reads the whole source file and decodes it into a temporary file, which is renamed into place
    // only once the whole result has passed its checks. Putting the result in place of the live
    // database is the restore's business, after its own checks.
    bool DecodeFile(const QString &SourceFile, const QString &DestFile);

    // True when the file's length can be read: it exists and is not a folder.
    static bool FileFound(const QString &Path);

    const Error &lastError() const { return m_error; }
    Message encodeFileMessage() const;

    // Stops the running operation at its next progress step; safe from any thread.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    static QString successMessageText();

Q_SIGNALS:
    void Progress(int Procent);

private:
    class Observer;
    friend class Observer;
    class FileBuffer;
    class SaveWriter;

    void begin();
    bool fail(HuffmanCodec::Status status);
    bool fail(quint32 number, const QString &source, const QString &description);
    bool failFile(int savedErrno, const QString &source, const QString &detail);
    bool run(bool encoding, QByteArray &data, qint64 length);
    bool readWhole(const QString &path, const QString &source, FileBuffer &data);
    bool streamFile(bool encoding, const QString &SourceFile, const QString &DestFile, const QString &source);

    Error m_error;
    std::atomic<bool> m_cancel{false};
};
